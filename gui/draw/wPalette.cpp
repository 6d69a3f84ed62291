/*
 * Makes an owned palette, either by copying the system palette through a temporary LOGPALETTE or
 * by taking over a given handle.
 */
#include "gui/draw/wPalette.h"

#include "core/VokHeap.h"

wPalette::wPalette(bool fromSystem) : wObject(false)
{
    if (!fromSystem)
        return;
    HDC screen = GetDC(nullptr);
    if (!screen)
        return;
    UINT count = GetSystemPaletteEntries(screen, 0, 0, nullptr);
    // LOGPALETTE already holds one entry, so there is room to spare: 256 entries take 8 + 1024 =
    // 1032 bytes.
    uint64_t bytes = sizeof(LOGPALETTE) + uint64_t(count) * sizeof(PALETTEENTRY);
    LOGPALETTE* palette = static_cast<LOGPALETTE*>(VokHeap::Instance()->Alloc(bytes));
    if (palette) {
        palette->palVersion = 0x300;
        palette->palNumEntries = WORD(count);
        if (count)
            GetSystemPaletteEntries(screen, 0, count, palette->palPalEntry);
        m_handle = CreatePalette(palette);
        // CreatePalette has copied the entries by now.
        VokHeap::Instance()->Free(palette);
    }
    ReleaseDC(nullptr, screen);
}

wPalette::wPalette(HPALETTE palette) : wObject(false)
{
    m_handle = palette;
}
