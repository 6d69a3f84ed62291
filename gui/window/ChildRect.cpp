/*
 * Converts a window's screen rectangle to its parent's client coordinates by mapping both corners
 * as two points.
 */
#include "gui/window/ChildRect.h"

#include "gui/window/Window.h"

RECT ChildRectInParent(const Window* window)
{
    RECT rect = {0, 0, 0, 0};
    if (!window || !window->Handle())
        return rect;
    GetWindowRect(window->Handle(), &rect);
    MapWindowPoints(nullptr, GetParent(window->Handle()), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}
