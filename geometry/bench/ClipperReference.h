// Clipper's offsetting and containment test on flattened contours: the
// reference figures the contour benchmarks print beside their own. Only the
// benchmark program links Clipper; the program keeps its arc-aware operations.
#ifndef VOK_GEOMETRY_BENCH_CLIPPERREFERENCE_H
#define VOK_GEOMETRY_BENCH_CLIPPERREFERENCE_H

#include <cstddef>
#include <vector>

namespace clipperref {

// A closed polygon as x, y pairs in mm, the last vertex not repeated.
typedef std::vector<double> Polygon;

// Offsets the polygon by distance to the left of its travel, inwards for a
// counter-clockwise one, with mitred corners as the contour joins its offset
// elements at their intersections; the number of vertices made.
size_t Offset(const Polygon& polygon, double distance);
// Whether inner lies wholly inside outer: nothing of inner is left after
// taking outer away, and the point (x, y) lies inside outer.
bool Contains(const Polygon& outer, const Polygon& inner, double x, double y);

} // namespace clipperref

#endif
