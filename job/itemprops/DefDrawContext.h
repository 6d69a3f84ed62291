// DefDrawContext: maps world coordinates of flat geometry to device pixels
// of a Display at one scale, with optional axis mirroring, for the 2D
// definition panes and everything else that draws elements.
#ifndef VOK_JOB_ITEMPROPS_DEFDRAWCONTEXT_H
#define VOK_JOB_ITEMPROPS_DEFDRAWCONTEXT_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/IntRect.h"
#include "core/Point2D.h"

class Display;
class Def;

class DefDrawContext
{
public:
    DefDrawContext();
    explicit DefDrawContext(Display* display);

    Display* GetDisplay() const { return display; }
    void SetDisplay(Display* d) { display = d; }

    // Device pixels per millimetre and world units per millimetre; a scale
    // that is not above 0 counts as 1.
    void SetMapping(double resolutionX, double resolutionY, double scale);
    void SetOrigin(int32_t x, int32_t y) { originX = x; originY = y; }
    void SetMirrored(bool x, bool y) { mirrorX = x ? 1 : 0; mirrorY = y ? 1 : 0; }

    // Centres the world box in the device rectangle at the largest scale at
    // which it fits both ways; the resolution is read from the display.
    // Nothing without a display.
    void Fit(const IntRect& rect, const Box2D& box);

    // origin + (mirrored) coordinate times resolution / scale, rounded half up.
    IntPoint ToDevice(double x, double y) const;
    IntPoint ToDevice(const Point2D& p) const { return ToDevice(p.X(), p.Y()); }
    // A world length along x in device units, unrounded; negative when x is mirrored.
    double LengthToDevice(double length) const;
    // The world point of a device point.
    Point2D ToWorld(const IntPoint& p) const;

    // The element draws itself with no clip box and no offset; nothing
    // without a display or element.
    void Draw(Def* element);

    Display* display;
    double scale;
    double resolutionX;
    double resolutionY;
    int32_t originX;
    int32_t originY;
    int32_t mirrorX;
    int32_t mirrorY;

private:
    double FactorX() const;
    double FactorY() const;
};

// v rounded to the nearest integer, halves upwards, held to the 32-bit range.
int32_t RoundHalfUpToDevice(double v);

#endif
