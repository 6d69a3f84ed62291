// VokTestWritePicture: a test's picture of a window as it shows on the screen,
// written as a PNG file into the test program's build folder, for people who
// would rather look than read.
#ifndef VOK_TESTING_VOKTESTPICTURE_H
#define VOK_TESTING_VOKTESTPICTURE_H

#include <windows.h>

#include <cstdint>

// Captures the screen area of window (frame included) and writes it as
// fileName (e.g. "road-start.png") into the current folder. False when the
// window has no area or the file could not be written.
bool VokTestWritePicture(HWND window, const char* fileName);

// The same with the pixels of a child window laid over its area, for an
// OpenGL child that a screen capture shows black: 24 bits per pixel, rows
// bottom up, blue first, as a view's frame copy gives them.
bool VokTestWritePicture(HWND window, const char* fileName, HWND child, const uint8_t* childBits,
                         int childWidth, int childHeight, int childStride);

#endif
