// Shared fixtures of the flat-part tests: contours built from lines and
// circles, and a stream round trip.
#ifndef VOK_GEOMETRY_TESTS_FLATTESTPARTS_H
#define VOK_GEOMETRY_TESTS_FLATTESTPARTS_H

#include <cmath>
#include <functional>
#include <memory>

#include "core/ByteBuffer.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "persist/StoreArchive.h"
#include "persist/tests/StoreTestSupport.h"

namespace flattest {

// A Section of lines through the points, closed back to the first when asked.
inline Section* Polyline(const double (*xy)[2], int n, bool close, const char16_t* tool = u"CT1")
{
    Section* s = new Section(tool, 1);
    for (int i = 0; i + 1 < n + (close ? 1 : 0); ++i) {
        const double* a = xy[i];
        const double* b = xy[(i + 1) % n];
        s->InsertElement(new LineDef(a[0], a[1], b[0], b[1], 0));
    }
    return s;
}

// Rectangle (x0, y0)-(x1, y1): clockwise (y up) for Outer, counter-clockwise
// otherwise.
inline Island* Rectangle(int cutSide, double x0, double y0, double x1, double y1)
{
    Island* island = new Island(cutSide);
    if (cutSide == Island::Outer) {
        const double pts[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        island->InsertSection(Polyline(pts, 4, true));
    } else {
        const double pts[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        island->InsertSection(Polyline(pts, 4, true));
    }
    return island;
}

inline Island* RoundHole(double cx, double cy, double r)
{
    Island* island = new Island(Island::Inner);
    Section* s = new Section(u"CT1", 2);
    s->InsertElement(new CircleDef(cx, cy, r, 0, 0));
    island->InsertSection(s);
    return island;
}

// 200 x 100 outline with a 50 x 50 square hole and a round hole of radius 10.
inline Part* PlateWithHoles()
{
    Part* part = new Part();
    part->InsertIsland(Rectangle(Island::Outer, 0, 0, 200, 100));
    part->InsertIsland(Rectangle(Island::Inner, 50, 25, 100, 75));
    part->InsertIsland(RoundHole(150, 50, 10));
    return part;
}

template <class T>
std::unique_ptr<T> RoundTrip(Storable& object, uint32_t* errors = nullptr)
{
    Part::RegisterStoredClass();
    ByteBuffer bytes;
    StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&object, bytes));
    return storetest::ReadTyped<T>(bytes, errors);
}

using storetest::Forged;

inline bool SameBox(const Box2D& b, double x0, double y0, double x1, double y1)
{
    const double t = 1e-9;
    return std::abs(b.MinX() - x0) < t && std::abs(b.MinY() - y0) < t &&
           std::abs(b.MaxX() - x1) < t && std::abs(b.MaxY() - y1) < t;
}

// The box of the elements the filter shows, from fresh element boxes.
inline Box2D ContourBounds(Island& island, uint32_t filter = ElementCursor::CutProfile)
{
    Box2D box;
    island.ClearBoxCache(1);
    island.GetBounds(box, filter);
    return box;
}

// Every element the filter shows ends where the next one (wrapping) starts.
inline bool IsClosedChain(Island& island, uint32_t filter = ElementCursor::CutProfile,
                          double eps = 1e-6)
{
    ElementCursor c(filter, &island);
    if (!c.IsValid())
        return false;
    do {
        ElementCursor next(c);
        next.Next();
        if (c.Current()->EndPoint().DistanceTo(next.Current()->StartPoint()) > eps)
            return false;
    } while (!c.Next());
    return true;
}

} // namespace flattest

#endif
