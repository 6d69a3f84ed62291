/*
 * Centres a label on a point by stepping back half its measured size; empty text draws nothing.
 */
#include "geometry/profile/text/DefAnnotation.h"

#include "gui/draw/Display.h"

void DefAnnotation::Draw(Display& display, const IntPoint& centre) const
{
    if (text.IsEmpty())
        return;
    const SIZE size = display.GetTextExtent(text.CStr());
    display.DrawText(IntPoint(centre.x - size.cx / 2, centre.y - size.cy / 2), text.CStr());
}
