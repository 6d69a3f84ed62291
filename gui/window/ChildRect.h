// ChildRectInParent: where a child window sits in its parent's client area.
#ifndef VOK_GUI_WINDOW_CHILDRECT_H
#define VOK_GUI_WINDOW_CHILDRECT_H

#include <windows.h>

class Window;

// The child's rectangle in its parent's client coordinates; empty without a window.
RECT ChildRectInParent(const Window* window);

#endif
