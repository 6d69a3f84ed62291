/*
 * Combines two nested block inserts into one: the inner point is scaled, turned and moved by the
 * outer insert.
 */
#include "exchange/dxf/InsertInfo.h"

#include <cmath>

void InsertInfo::Compose(const InsertInfo& outer, InsertInfo& inner)
{
    const double pi = 3.14159265358979323846;
    const double t = outer.angle * pi / 180.0;
    const double px = outer.xscale * inner.x;
    const double py = outer.yscale * inner.y;
    inner.x = px * std::cos(t) - py * std::sin(t) + outer.x;
    inner.y = px * std::sin(t) + py * std::cos(t) + outer.y;
    const double a = inner.angle * pi / 180.0;
    // At an inner angle of 90 degrees the inner x axis lies along the outer y axis and takes the
    // size of outer.yscale.
    inner.xscale *= std::hypot(std::cos(a) * outer.xscale, std::sin(a) * outer.yscale);
    inner.yscale *= std::hypot(std::cos(a) * outer.yscale, std::sin(a) * outer.xscale);
    inner.angle += outer.angle;
}
