// Clipper works in integer coordinates: contours are scaled to 0.1 micron.
#include "geometry/bench/ClipperReference.h"

#include <cmath>

#include <polyclipping/clipper.hpp>

namespace {

const double Scale = 10000;

ClipperLib::Path ToPath(const clipperref::Polygon& polygon)
{
    ClipperLib::Path path;
    path.reserve(polygon.size() / 2);
    // An unpaired last coordinate is left out. Rounding keeps each vertex within half a unit:
    // 1.23456 mm becomes 12346.
    for (size_t i = 0; i + 1 < polygon.size(); i += 2)
        path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(std::llround(polygon[i] * Scale)),
                                            ClipperLib::cInt(std::llround(polygon[i + 1] * Scale))));
    return path;
}

} // namespace

size_t clipperref::Offset(const Polygon& polygon, double distance)
{
    // At Clipper's default mitre limit of 2, sharper corners would be squared off, adding vertices
    // to the count.
    ClipperLib::ClipperOffset offset(1000);
    offset.AddPath(ToPath(polygon), ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths out;
    // A negative delta shrinks a closed polygon, so 5 mm inwards is passed as -50000.
    offset.Execute(out, -distance * Scale);
    size_t vertices = 0;
    for (const ClipperLib::Path& p : out)
        vertices += p.size();
    return vertices;
}

bool clipperref::Contains(const Polygon& outer, const Polygon& inner, double x, double y)
{
    const ClipperLib::Path o = ToPath(outer);
    ClipperLib::Clipper clipper;
    clipper.AddPath(ToPath(inner), ClipperLib::ptSubject, true);
    clipper.AddPath(o, ClipperLib::ptClip, true);
    ClipperLib::Paths left;
    clipper.Execute(ClipperLib::ctDifference, left, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    const ClipperLib::IntPoint p(ClipperLib::cInt(std::llround(x * Scale)),
                                 ClipperLib::cInt(std::llround(y * Scale)));
    // An inner polygon without area also leaves nothing, so the point has to lie inside as well;
    // on the edge PointInPolygon gives -1, which does not count.
    return left.empty() && ClipperLib::PointInPolygon(p, o) == 1;
}
