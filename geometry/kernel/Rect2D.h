// Rect2D: a plain axis-aligned rectangle record (two corners and the centre)
// for openings and panels cut from flat bodies.
#ifndef VOK_GEOMETRY_KERNEL_RECT2D_H
#define VOK_GEOMETRY_KERNEL_RECT2D_H

struct Rect2D
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double cx = 0, cy = 0;

    Rect2D() = default;
    Rect2D(double ax0, double ay0, double ax1, double ay1)
        : x0(ax0), y0(ay0), x1(ax1), y1(ay1), cx((ax0 + ax1) / 2), cy((ay0 + ay1) / 2)
    {
    }
    void Centre()
    {
        cx = (x0 + x1) / 2;
        cy = (y0 + y1) / 2;
    }
    double Width() const { return x1 - x0; }
    double Height() const { return y1 - y0; }
    bool Holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

#endif
