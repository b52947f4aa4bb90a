/*
 * Turns the bytes of a dialog resource into a DialogTemplate by reading the fields strictly in
 * stored order. Fields that are not kept are read all the same, because each read moves the shared
 * ByteReader on to the next field. The header comes first, then the font if the style announces
 * one, then the controls.
 */
#include "dialog_template.h"

#include "byte_reader.h"
#include "resource_bytes.h"

#include <cwctype>
#include <stdexcept>

namespace {

// A field that holds nothing, a 16-bit ordinal, or a string.
struct NameOrOrdinal {
    bool isOrdinal;
    WORD ordinal;
    std::wstring name;
};

NameOrOrdinal readNameOrOrdinal(ByteReader& in) {
    WORD first = in.read<WORD>();
    // The words FFFF 0080 give ordinal 0x80, which className turns into BUTTON.
    if (first == 0xFFFF) return {true, in.read<WORD>(), {}};
    // The word was already the string's first character, so step back over it; a 0 word is read
    // again as an empty string.
    in.seek(in.position() - sizeof first);
    return {false, 0, in.readString()};
}

std::wstring className(const NameOrOrdinal& field) {
    static const wchar_t* const predefined[] = {L"BUTTON",  L"EDIT",      L"STATIC",
                                                L"LISTBOX", L"SCROLLBAR", L"COMBOBOX"};
    if (field.isOrdinal) {
        // Ordinals 0x80 to 0x85 index the table, so 0x82 gives STATIC; others become "#" and the
        // decimal number.
        if (field.ordinal >= 0x80 && field.ordinal < 0x80 + 6)
            return predefined[field.ordinal - 0x80];
        return L"#" + std::to_wstring(field.ordinal);
    }
    std::wstring upper = field.name;
    for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
    return upper;
}

std::wstring text(const NameOrOrdinal& field) {
    return field.isOrdinal ? L"#" + std::to_wstring(field.ordinal) : field.name;
}

DialogRect readRect(ByteReader& in) {
    DialogRect rect;
    rect.x = in.read<short>();
    rect.y = in.read<short>();
    rect.cx = in.read<short>();
    rect.cy = in.read<short>();
    return rect;
}

DialogControl readControl(ByteReader& in) {
    in.alignToDword();
    DialogControl control;
    in.read<DWORD>();  // help id
    control.exStyle = in.read<DWORD>();
    control.style = in.read<DWORD>();
    control.rect = readRect(in);
    // An id stored as 0xFFFFFFFF becomes -1.
    control.id = static_cast<int>(in.read<DWORD>());
    control.className = className(readNameOrOrdinal(in));
    control.text = text(readNameOrOrdinal(in));
    WORD extraBytes = in.read<WORD>();
    // Creation data is skipped by its byte count, or the next control would be read from inside
    // it.
    in.seek(in.position() + extraBytes);
    return control;
}

}  // namespace

DialogTemplate loadDialogTemplate(int id) {
    ResourceBytes bytes = resourceBytes(RT_DIALOG, id);
    ByteReader in(bytes.data, bytes.size);
    if (in.read<WORD>() != 1 || in.read<WORD>() != 0xFFFF)
        throw std::runtime_error("dialog " + std::to_string(id) + " is not an extended template");
    DialogTemplate dialog;
    in.read<DWORD>();  // help id
    dialog.exStyle = in.read<DWORD>();
    dialog.style = in.read<DWORD>();
    WORD controlCount = in.read<WORD>();
    dialog.rect = readRect(in);
    readNameOrOrdinal(in);  // menu
    readNameOrOrdinal(in);  // window class
    dialog.caption = in.readString();
    dialog.pointSize = 0;
    // Without DS_SETFONT the template has no font fields, and reading them would eat into the
    // first control.
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = in.read<WORD>();
        in.read<WORD>();  // weight
        in.read<WORD>();  // italic, character set
        dialog.typeface = in.readString();
    }
    for (WORD i = 0; i < controlCount; ++i) dialog.controls.push_back(readControl(in));
    return dialog;
}
