// IntRect: geometry of integer rectangles with exclusive right and bottom.
#include "core/IntRect.h"

#include <windows.h>

#include <cstddef>

// Raw() reinterprets these structs as POINT and RECT, so their fields must keep order and size; a
// different size or a moved last Windows field stops the build.
static_assert(sizeof(IntPoint) == sizeof(POINT) && offsetof(POINT, y) == 4, "POINT layout");
static_assert(sizeof(IntRect) == sizeof(RECT) && offsetof(RECT, bottom) == 12, "RECT layout");

namespace {

int32_t RectMin(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

int32_t RectMax(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

} // namespace

bool IntRect::Contains(const IntPoint& p) const
{
    return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
}

bool IntRect::ContainsRect(const IntRect& r) const
{
    return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
}

bool IntRect::Intersects(const IntRect& r) const
{
    // Widths in 64 bits: coordinates far apart must not wrap around.
    const int64_t w = int64_t(RectMin(right, r.right)) - RectMax(left, r.left);
    const int64_t h = int64_t(RectMin(bottom, r.bottom)) - RectMax(top, r.top);
    // One of the two may be zero: (0,0,10,10) meets (10,0,20,10) with w = 0 and h = 10, but not
    // (10,10,20,20), where both are 0.
    return w >= 0 && h >= 0 && (w > 0 || h > 0);
}

IntRect IntRect::Intersect(const IntRect& r) const
{
    IntRect o(RectMax(left, r.left), RectMax(top, r.top), RectMin(right, r.right),
              RectMin(bottom, r.bottom));
    // Rectangles that only touch pass this test and give a rectangle of zero width or height where
    // they meet.
    if (o.right < o.left || o.bottom < o.top)
        return IntRect();
    return o;
}

// Empty rectangles are not skipped: an all-zero one still stretches the result to the point (0,0).
IntRect IntRect::Union(const IntRect& r) const
{
    return IntRect(RectMin(left, r.left), RectMin(top, r.top), RectMax(right, r.right),
                   RectMax(bottom, r.bottom));
}

bool IntRect::Equals(const IntRect& r) const
{
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
}

IntRect& IntRect::Offset(const IntPoint& p)
{
    left += p.x;
    right += p.x;
    top += p.y;
    bottom += p.y;
    return *this;
}

IntRect& IntRect::OffsetX(int32_t dx)
{
    left += dx;
    right += dx;
    return *this;
}

IntRect& IntRect::OffsetY(int32_t dy)
{
    top += dy;
    bottom += dy;
    return *this;
}

// Each side moves by a, so width and height change by 2 * a.
IntRect& IntRect::Inflate(int32_t a)
{
    left -= a;
    top -= a;
    right += a;
    bottom += a;
    return *this;
}

// Deflating by more than half the width leaves right below left, which IsEmpty reports: width 10
// and a = 6 give -2.
IntRect& IntRect::Deflate(int32_t a)
{
    return Inflate(-a);
}

IntRect& IntRect::MoveTo(const IntPoint& p)
{
    MoveToX(p.x);
    MoveToY(p.y);
    return *this;
}

// A left edge at 5 moved to 20 returns 15, and right has moved by the same 15.
int32_t IntRect::MoveToX(int32_t x)
{
    const int32_t d = x - left;
    OffsetX(d);
    return d;
}

int32_t IntRect::MoveToY(int32_t y)
{
    const int32_t d = y - top;
    OffsetY(d);
    return d;
}

// The top left corner stays fixed; a negative width or height gives a rectangle that IsEmpty
// reports.
IntRect& IntRect::SetSize(int32_t width, int32_t height)
{
    right = left + width;
    bottom = top + height;
    return *this;
}

IntRect& IntRect::SetWidth(int32_t width)
{
    right = left + width;
    return *this;
}

IntRect& IntRect::SetHeight(int32_t height)
{
    bottom = top + height;
    return *this;
}

IntRect& IntRect::Grow(int32_t width, int32_t height)
{
    right += width;
    bottom += height;
    return *this;
}

// Changes the width by amount once, unlike Inflate, which moves both sides.
IntRect& IntRect::Widen(int32_t amount)
{
    right += amount;
    return *this;
}

IntRect& IntRect::Heighten(int32_t amount)
{
    bottom += amount;
    return *this;
}
