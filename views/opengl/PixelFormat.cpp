/*
 * Chooses an OpenGL pixel format for a device context. ChooseBestPixelFormat first tries the
 * format number stored in the registry, then walks the device's formats and keeps the one
 * WeighPixelFormat values highest. Both routes go through the same weighing, so an override that
 * cannot be used falls back to the search. The functions share no state; the Windows version is
 * read once per choice and passed down.
 */
#include "views/opengl/PixelFormat.h"

#include "app/ProductKey.h"
#include "persist/DebugLog.h"
#include "persist/RegistryKey.h"

uint32_t PixelFormatWindowsVersion()
{
    // GetVersion keeps the major number in the lowest byte and the minor in the next, so they are
    // swapped here to compare as one number: 6.1 becomes 0x0601.
    const DWORD version = GetVersion();
    return (uint32_t(LOBYTE(LOWORD(version))) << 8) | HIBYTE(LOWORD(version));
}

// Hard requirements return 0; everything else only shifts a base of 1000. Each penalty costs 100
// while all bonuses together stay below that, so a format with fewer penalties beats one with
// more, whatever its extras. At most three penalties apply, which keeps a usable format at 700 or
// above and clear of the 0 that means rejected.
uint32_t WeighPixelFormat(const PIXELFORMATDESCRIPTOR& f, int32_t wantedColourBits,
                          int32_t softwareOnly, int32_t forBitmap, int32_t wantStencil,
                          int32_t wantedAuxBuffers, uint32_t windowsVersion)
{
    const DWORD flags = f.dwFlags;
    if (!(flags & PFD_SUPPORT_OPENGL))
        return 0;
    if (forBitmap) {
        if (!(flags & PFD_DRAW_TO_BITMAP))
            return 0;
    } else if (!(flags & PFD_DRAW_TO_WINDOW) || !(flags & PFD_DOUBLEBUFFER)) {
        return 0;
    }
    if (f.cDepthBits < 8)
        return 0;
    if (softwareOnly && !(flags & PFD_GENERIC_FORMAT))
        return 0;
    int32_t penalty = 0;
    int32_t score = 1000;
    if (f.iPixelType != PFD_TYPE_RGBA)
        ++penalty;
    if (f.cColorBits != wantedColourBits) {
        ++penalty;
        // Too many colour bits rank just above too few: 901 against 900 before bonuses.
        if (f.cColorBits > wantedColourBits)
            score = 1001;
    }
    // 0x600 is Windows Vista, the first version with desktop composition; bitmaps are not composed
    // on screen, so they are exempt.
    if (windowsVersion >= 0x600 && !forBitmap && !(flags & PFD_SUPPORT_COMPOSITION))
        ++penalty;
    if (wantStencil) {
        if (f.cStencilBits >= 8)
            score += 5;
    } else if (f.cStencilBits == 0) {
        score += 1;
    }
    if (wantedAuxBuffers) {
        if (f.cAuxBuffers == wantedAuxBuffers)
            score += 5;
        else if (f.cAuxBuffers > wantedAuxBuffers)
            score += 2;
    } else if (f.cAuxBuffers == 0) {
        score += 1;
    }
    // The depth steps add up: 32 bits earn 8, 24 earn 7, 16 earn 5 and 8 earn nothing.
    if (f.cDepthBits > 24)
        score += 1;
    if (f.cDepthBits > 16)
        score += 2;
    if (f.cDepthBits > 8)
        score += 5;
    // With a wanted 8-bit stencil, 24-bit depth, no auxiliary buffers and no penalty, a
    // non-generic format reaches 1000 + 5 + 1 + 7 + 50 = 1063.
    if (!softwareOnly && !(flags & PFD_GENERIC_FORMAT))
        score += 50;
    return uint32_t(score - 100 * penalty);
}

void DescribePixelFormatToLog(const PIXELFORMATDESCRIPTOR& f)
{
    const bool generic = (f.dwFlags & PFD_GENERIC_FORMAT) != 0;
    const bool accelerated = (f.dwFlags & PFD_GENERIC_ACCELERATED) != 0;
    const char16_t* device = generic ? (accelerated ? u"Mini-Driver" : u"Software")
                                     : (accelerated ? u"Unspecified" : u"Hardware");
    const bool window = (f.dwFlags & PFD_DRAW_TO_WINDOW) != 0;
    const bool bitmap = (f.dwFlags & PFD_DRAW_TO_BITMAP) != 0;
    const char16_t* outputText = window && bitmap ? u"[Screen][Bitmap]"
                                 : window         ? u"[Screen]"
                                 : bitmap         ? u"[Bitmap]"
                                                  : u"Unknown";
    DebugLog::Instance()->Printf(
        u"\n Device=%s, Output=%s, Color=%i, Depth=%i, Stencil=%i, Aux=%i, DoubleBuffered=%s, "
        u"Composition=%s",
        device, outputText, int(f.cColorBits), int(f.cDepthBits), int(f.cStencilBits),
        int(f.cAuxBuffers), (f.dwFlags & PFD_DOUBLEBUFFER) ? u"Yes" : u"No",
        (f.dwFlags & PFD_SUPPORT_COMPOSITION) ? u"Yes" : u"No");
}

int32_t ChooseBestPixelFormat(HDC dc, int32_t wantedColourBits, int32_t softwareOnly,
                              int32_t forBitmap, int32_t wantStencil, int32_t wantedAuxBuffers,
                              PIXELFORMATDESCRIPTOR* out, int32_t log)
{
    const uint32_t version = PixelFormatWindowsVersion();
    PIXELFORMATDESCRIPTOR format;
    {
        VokText keyPath = GetProductRegistryKey(nullptr, true);
        keyPath += u"OPENGL";
        RegistryKey key(keyPath.CStr(), RegistryKey::ForReading);
        const int32_t chosen =
            key.IsOpen() ? int32_t(key.GetDword(forBitmap ? u"PIXELFORMAT_PRINT"
                                                          : u"PIXELFORMAT_DISPLAY"))
                         : 0;
        if (chosen > 0) {
            const bool described = DescribePixelFormat(dc, chosen, sizeof format, &format) != 0;
            // The override only has to be usable; it is not compared with other formats, so it may
            // carry penalties.
            if (described && WeighPixelFormat(format, wantedColourBits, softwareOnly, forBitmap,
                                              wantStencil, wantedAuxBuffers, version) != 0) {
                if (out)
                    *out = format;
                if (log) {
                    DebugLog::Instance()->Printf(u"\nOverride Pixel format (%i):", chosen);
                    DescribePixelFormatToLog(format);
                }
                return chosen;
            }
            if (log)
                DebugLog::Instance()->Printf(u"\nOverridden Pixel format %i is not Valid!", chosen);
        }
    }
    // On success DescribePixelFormat returns the highest format index of the device, so describing
    // format 1 also gives the loop its bound.
    const int32_t count = DescribePixelFormat(dc, 1, sizeof format, &format);
    if (count <= 0)
        return 0;
    int32_t best = 0;
    uint32_t bestWeight = 0;
    for (int32_t index = 1; index <= count; ++index) {
        if (!DescribePixelFormat(dc, index, sizeof format, &format))
            continue;
        const uint32_t weight = WeighPixelFormat(format, wantedColourBits, softwareOnly, forBitmap,
                                                 wantStencil, wantedAuxBuffers, version);
        if (log) {
            DebugLog::Instance()->Printf(u"\nWeigh Pixel format %i (%i):", index, int(weight));
            DescribePixelFormatToLog(format);
        }
        // The strict comparison keeps the lowest index among equal weights, and starting from 0
        // keeps rejected formats out.
        if (weight > bestWeight) {
            bestWeight = weight;
            best = index;
        }
    }
    if (best == 0)
        return 0;
    // After the loop format holds the last one described, so the winner has to be read again.
    DescribePixelFormat(dc, best, sizeof format, &format);
    if (out)
        *out = format;
    if (log) {
        DebugLog::Instance()->Printf(u"\nBest Pixel format (%i):", best);
        DescribePixelFormatToLog(format);
    }
    return best;
}
