// The application icon and the About menu string: what the monitor dialog
// loads besides its templates.
#include "byte_reader.h"
#include "resource_bytes.h"

#include "monitor/res/resource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The system keeps the low four bits of WM_SYSCOMMAND's command for itself,
// and commands from 0xF000 up are its own.
static_assert((IDM_ABOUTBOX & 0x000F) == 0 && IDM_ABOUTBOX < 0xF000,
              "the About command cannot be told apart in WM_SYSCOMMAND");

TEST(StringTable, AboutMenuText) {
    wchar_t text[64] = {};
    ASSERT_GT(LoadStringW(GetModuleHandleW(nullptr), 101, text, 64), 0);
    EXPECT_EQ(std::wstring(L"&About Tessivane..."), text);
}

// One entry of the icon group's directory (GRPICONDIRENTRY).
struct IconEntry {
    BYTE width, height, colourCount;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};

std::vector<IconEntry> readIconGroup(int id) {
    ResourceBytes group = resourceBytes(RT_GROUP_ICON, id);
    ByteReader in(group.data, group.size);
    EXPECT_EQ(0, in.read<WORD>());  // reserved
    EXPECT_EQ(1, in.read<WORD>());  // icons, not cursors
    std::vector<IconEntry> entries(in.read<WORD>());
    for (IconEntry& entry : entries) {
        entry.width = in.read<BYTE>();
        entry.height = in.read<BYTE>();
        entry.colourCount = in.read<BYTE>();
        in.read<BYTE>();  // reserved
        in.read<WORD>();  // planes
        entry.bitCount = in.read<WORD>();
        entry.bytes = in.read<DWORD>();
        entry.id = in.read<WORD>();
    }
    return entries;
}

size_t rowBytes(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// Each image must be a 16-colour bitmap of its size with its AND mask, and
// the system must pick it when asked for that size.
TEST(Icon, MainFrameHas32And16Pixel16ColourImages) {
    std::vector<IconEntry> entries = readIconGroup(128);
    ASSERT_EQ(2u, entries.size());
    const int sizes[] = {32, 16};
    for (size_t i = 0; i < entries.size(); ++i) {
        const int size = sizes[i];
        const IconEntry& entry = entries[i];
        SCOPED_TRACE(std::to_string(size) + " pixels");
        EXPECT_EQ(size, entry.width);
        EXPECT_EQ(size, entry.height);
        EXPECT_EQ(16, entry.colourCount);
        EXPECT_EQ(4, entry.bitCount);

        ResourceBytes image = resourceBytes(RT_ICON, entry.id);
        ASSERT_EQ(entry.bytes, image.size);
        ByteReader in(image.data, image.size);
        BITMAPINFOHEADER header = in.read<BITMAPINFOHEADER>();
        EXPECT_EQ(size, header.biWidth);
        EXPECT_EQ(2 * size, header.biHeight);  // colour bitmap and mask
        EXPECT_EQ(1, header.biPlanes);
        EXPECT_EQ(4, header.biBitCount);
        EXPECT_EQ(static_cast<DWORD>(BI_RGB), header.biCompression);
        const size_t palette = 16 * sizeof(RGBQUAD);
        EXPECT_EQ(sizeof header + palette + size * (rowBytes(size, 4) + rowBytes(size, 1)),
                  image.size);

        ResourceBytes group = resourceBytes(RT_GROUP_ICON, 128);
        EXPECT_EQ(entry.id, LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group.data), TRUE, size,
                                                        size, LR_DEFAULTCOLOR));
    }
}

}  // namespace
