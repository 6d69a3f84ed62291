// Airturn: the turning vanes a rectangular fitting carries across a square
// corner on a diagonal rail: vane marks in the 3D model, and the rail's
// holes and centre line on the flat part being developed.
#ifndef VOK_PATTERNS_ELEMENTS_AIRTURN_H
#define VOK_PATTERNS_ELEMENTS_AIRTURN_H

#include <cstdint>

#include "patterns/elements/PatternElement.h"

class Point3D;

class Airturn : public PatternElement
{
public:
    // The vane and rail numbers the operations work with. A hole size of 0
    // or HoleNone makes no holes; the pierce codes make pierce marks.
    struct Rail
    {
        double vanePitch = 0;
        int32_t vaneCount = 0;
        double length = 0;
        double allowance = 0;          // insulation allowance of a lining
        double vaneHoleSize = HoleNone;
        double vaneHoleSpacing = 0;    // between the two holes of a vane
        double railHoleSize = HoleNone;
        double railHolePitch = 0;
        double railHoleSpacing = 0;    // between the two holes of a pair
        double startOffset = 0;
    };
    // No more vanes or rail holes than this are drawn.
    static constexpr int32_t VaneLimit = 10000;

    Airturn(Pattern* owner, double railX, double railY, double angle, double depth,
            int32_t index);
    ~Airturn() override;

    // The numbers of the item's airturn record and its entry.
    Rail ReadRail();
    double RailAngle(int32_t mirrorX, int32_t mirrorY) const;
    using Pattern::Build3D;
    void Build3D(Pattern3D* model, const Point3D& start, double height, int32_t mirrorX,
                 int32_t mirrorY);
    // Into the owner's current part, from its pen; the pen is kept.
    void DevelopRail(int32_t mirrorX, int32_t mirrorY);

    double railX;
    double railY;
    double tickAngle;
    int32_t defIndex;
    Rail rail;   // read at construction

private:
    void RailMark(double size);
};

#endif
