// Pixel format choice: every pixel format a device offers is weighed against
// what a view wants (a double-buffered window or a bitmap for printing), and
// the heaviest is taken unless the user names a format in the registry.
#ifndef VOK_VIEWS_OPENGL_PIXELFORMAT_H
#define VOK_VIEWS_OPENGL_PIXELFORMAT_H

#include <windows.h>

#include <cstdint>

// The chosen 1-based format index with its description, or 0 when no
// format is usable. The caller sets the format itself.
int32_t ChooseBestPixelFormat(HDC dc, int32_t wantedColourBits, int32_t softwareOnly,
                              int32_t forBitmap, int32_t wantStencil, int32_t wantedAuxBuffers,
                              PIXELFORMATDESCRIPTOR* out, int32_t log);
// The weight of a format; 0 for one that cannot be used. windowsVersion is
// major * 256 + minor.
uint32_t WeighPixelFormat(const PIXELFORMATDESCRIPTOR& format, int32_t wantedColourBits,
                          int32_t softwareOnly, int32_t forBitmap, int32_t wantStencil,
                          int32_t wantedAuxBuffers, uint32_t windowsVersion);
// One description line to the debug log.
void DescribePixelFormatToLog(const PIXELFORMATDESCRIPTOR& format);
// The Windows version as major * 256 + minor.
uint32_t PixelFormatWindowsVersion();

#endif
