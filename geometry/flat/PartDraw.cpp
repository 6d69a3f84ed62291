// Drawing of a whole Part.
#include "geometry/flat/Part.h"

#include <windows.h>

#include "geometry/flat/DrawRecord.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "job/itemprops/DefDrawContext.h"

void Part::Draw(DrawRecord& record, bool useQuantity)
{
    // The repeat values are changed only for this drawing and put back at the end, as the caller's
    // record serves beyond it.
    const int32_t keptCount = record.repeatCount;
    const double keptStep = record.repeatStep;
    if (useQuantity) {
        record.repeatCount = quantity;
        record.repeatStep = spacing;
    }
    const Box2D kept(box);
    Box2D extent;
    GetBounds(extent, record.layerFlags == 515 ? CutProfile : 0x8AC);
    // The repeats reach upwards: three with a step of 200 add 400 to the top, so visible copies
    // aren't lost to the clip test.
    if (record.repeatCount >= 2)
        extent.MaxY() += record.repeatStep * (record.repeatCount - 1);
    if (!record.clipBox || record.clipBox->Overlaps(extent)) {
        Display* display = record.context.GetDisplay();
        wBrush hollow(NULL_BRUSH);
        if (display)
            display->PushBrush(&hollow);
        // Drawn from last to first, so earlier Islands end up on top.
        for (int32_t i = islands.Count() - 1; i >= 0; --i) {
            if (Island* island = islands.Items()[i])
                island->Draw(record);
        }
        if (display)
            display->PopBrush();
    }
    record.repeatCount = keptCount;
    record.repeatStep = keptStep;
    box.Assign(kept);
}
