// Intersection routines of segments and circles shared by the element kinds.
#ifndef VOK_GEOMETRY_ELEMENTS_ELEMENTINTERSECT_H
#define VOK_GEOMETRY_ELEMENTS_ELEMENTINTERSECT_H

#include <cstdint>

class Point2D;

// 1 with the point and parameters when the segments cross within both; 0 when
// they do not; -1 when they lie on one line; -2 when parallel and apart.
int32_t SegmentIntersect(const Point2D& a1, const Point2D& a2, const Point2D& b1,
                         const Point2D& b2, Point2D* point, double* t, double* u);

// False when a equals b or the line misses the circle. p1 is the crossing at
// the larger parameter along a to b; with order the nearer to a comes first.
bool IntersectLineCircle(const Point2D& centre, double radius, const Point2D& a,
                         const Point2D& b, Point2D& p1, Point2D& p2, bool order);

// False unless |r1 - r2| < d < r1 + r2; otherwise the angles of both crossings
// seen from each centre.
bool IntersectCircles(const Point2D& c1, double r1, const Point2D& c2, double r2,
                      double& angle1On1, double& angle1On2, double& angle2On1,
                      double& angle2On2);

#endif
