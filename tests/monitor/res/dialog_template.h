// An extended dialog template (DLGTEMPLATEEX) as the dialog manager reads it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct DialogRect {
    short x, y, cx, cy;
    bool operator==(const DialogRect& o) const {
        return x == o.x && y == o.y && cx == o.cx && cy == o.cy;
    }
};

struct DialogControl {
    int id;
    // Predefined classes given by ordinal are named; all names are upper
    // case, as the window system does not tell them apart.
    std::wstring className;
    // A resource ordinal as text (an icon control's icon) is "#<number>".
    std::wstring text;
    DialogRect rect;
    DWORD style;
    DWORD exStyle;
};

struct DialogTemplate {
    DWORD style;
    DWORD exStyle;
    DialogRect rect;
    std::wstring caption;
    WORD pointSize;
    std::wstring typeface;
    std::vector<DialogControl> controls;
};

// Throws std::runtime_error when the template is missing, is not an
// extended template, or is cut short.
DialogTemplate loadDialogTemplate(int id);
