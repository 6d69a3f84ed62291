// The hole an intersection end cuts in a developed round body.
#include "patterns/base/Pattern.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "patterns/ductend/DuctEnd.h"

// Unrolls the points of an intersection end into a flat inner contour: x stays the distance along
// the body, z becomes girth round it, both measured from the first point. The caller's Island,
// Section and pen are kept aside and put back before the new Island is returned.
Island* Pattern::DevelopHoleOfEnd(const DuctEnd& end, double bodyDiameter, int32_t close,
                                  int32_t markNotches)
{
    const double r = bodyDiameter / 2;
    const int32_t count = end.Count();
    if (!(r > 0) || count < 2)
        return nullptr;
    Island* saved = currentIsland;
    currentIsland = nullptr;
    Section* savedSection = currentSection;
    currentSection = nullptr;
    const double savedX = penX, savedY = penY;
    StartIsland(Island::Inner, 1);
    StartSection(1, 0);
    ResetPen();
    // Angle in degrees to arc length: 90 degrees at r = 100 gives 157.08.
    auto girth = [r](const Point3D& p) { return r * ArcCosDeg(p.z, r, false, 0) * MathPi / 180; };
    const Point3D first = end.GetPoint(0);
    const double y0 = girth(first);
    const int32_t halfway = (count - 1) / 2;
    for (int32_t i = 1; i < count; ++i) {
        const Point3D p = end.GetPoint(i);
        DrawLineTo(p.x - first.x, girth(p) - y0);
        // With 9 points halfway is 4; with 3 it is 1, so both tests share one notch.
        if (markNotches && (i == 1 || i == halfway))
            AddNotch(0, 0);
    }
    if (close)
        DrawLineTo(0, 0);
    EndSection();
    Island* island = EndIsland(1, 0, 1);
    // A hole winds against the outer contours, which run clockwise.
    if (island) {
        island->ClearBoxCache(1);
        if (island->GetArea() > 0)
            island->Reverse(1);
        island->ClearBoxCache(1);
    }
    currentIsland = saved;
    currentSection = savedSection;
    penX = savedX;
    penY = savedY;
    return island;
}
