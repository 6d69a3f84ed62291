// IntPoint and IntRect: integer points and rectangles in window or screen
// coordinates, laid out like the Windows POINT and RECT.
#ifndef VOK_CORE_INTRECT_H
#define VOK_CORE_INTRECT_H

#include <cstdint>

struct tagPOINT;
struct tagRECT;

struct IntPoint
{
    IntPoint() : x(0), y(0) {}
    IntPoint(int32_t px, int32_t py) : x(px), y(py) {}

    bool operator==(const IntPoint& p) const { return x == p.x && y == p.y; }
    bool operator!=(const IntPoint& p) const { return !(*this == p); }

    tagPOINT* Raw() { return reinterpret_cast<tagPOINT*>(this); }
    const tagPOINT* Raw() const { return reinterpret_cast<const tagPOINT*>(this); }

    int32_t x;
    int32_t y;
};

static_assert(sizeof(IntPoint) == 8, "IntPoint is one POINT");

// Right and bottom are exclusive; a rectangle whose right is below its left
// or whose bottom is below its top is empty.
struct IntRect
{
    IntRect() : left(0), top(0), right(0), bottom(0) {}
    IntRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right < left || bottom < top; }

    bool Contains(const IntPoint& p) const;
    // The other rectangle lies inside or on the edges.
    bool ContainsRect(const IntRect& r) const;
    // Overlap or a shared edge; a shared corner alone does not count.
    bool Intersects(const IntRect& r) const;
    // The overlap; all zero when it has a negative width or height.
    IntRect Intersect(const IntRect& r) const;
    IntRect Union(const IntRect& r) const;
    bool Equals(const IntRect& r) const;
    bool operator==(const IntRect& r) const { return Equals(r); }
    bool operator!=(const IntRect& r) const { return !Equals(r); }

    IntRect& Offset(const IntPoint& p);
    IntRect& OffsetX(int32_t dx);
    IntRect& OffsetY(int32_t dy);
    IntRect& Inflate(int32_t a);
    IntRect& Deflate(int32_t a);
    // Moves the top left corner, keeping the size.
    IntRect& MoveTo(const IntPoint& p);
    // Move the left (top) edge to the coordinate keeping the width (height);
    // return the distance moved.
    int32_t MoveToX(int32_t x);
    int32_t MoveToY(int32_t y);
    IntRect& SetSize(int32_t width, int32_t height);
    IntRect& SetWidth(int32_t width);
    IntRect& SetHeight(int32_t height);
    // Adds to right and bottom.
    IntRect& Grow(int32_t width, int32_t height);
    IntRect& Widen(int32_t amount);
    IntRect& Heighten(int32_t amount);

    tagRECT* Raw() { return reinterpret_cast<tagRECT*>(this); }
    const tagRECT* Raw() const { return reinterpret_cast<const tagRECT*>(this); }

    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

static_assert(sizeof(IntRect) == 16, "IntRect is one RECT");

#endif
