// VokTestWritePicture: a test's picture of a window as it shows on the screen,
// written as a PNG file into the test program's build folder, for people who
// would rather look than read.
#ifndef VOK_TESTING_VOKTESTPICTURE_H
#define VOK_TESTING_VOKTESTPICTURE_H

#include <windows.h>

// Captures the screen area of window (frame included) and writes it as
// fileName (e.g. "road-start.png") into the current folder. False when the
// window has no area or the file could not be written.
bool VokTestWritePicture(HWND window, const char* fileName);

#endif
