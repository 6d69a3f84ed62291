// ProbeFitting: the base of the bench's test fittings: named dims and
// options, and a wrap piece with connector edges at both ends and seam edges
// at both sides.
#ifndef VOK_TESTING_PATTERNBENCH_PROBE_PROBEFITTING_H
#define VOK_TESTING_PATTERNBENCH_PROBE_PROBEFITTING_H

#include "patterns/base/Pattern.h"

// Caption text ids of the probe options; the family registers their texts.
constexpr int32_t ProbeHolesTextId = 97201;
constexpr int32_t ProbeSegmentsTextId = 97202;

class ProbeFitting : public Pattern
{
public:
    // The surface the developed parts cover, from the dims.
    virtual double SurfaceArea() = 0;
    int32_t CheckDims(int32_t mode) override;

protected:
    // Returns the dim index.
    int32_t AddNamedDim(const char16_t* name, double value);
    // An integer option from 0 to maximum; returns the option index.
    int32_t AddProbeOption(int32_t captionTextId, double value, double maximum);
    // Dims that must be above 0 and below the limit, in check order; ends
    // with -1.
    virtual const int32_t* CheckedDims() const = 0;
    // A further check after the positive sizes; -1 when valid.
    virtual int32_t CheckShape() { return -1; }

    // Outer contours run clockwise (positive area), holes anticlockwise.
    // One piece run wide and rise high, clockwise from (run, 0): the edge of
    // end firstEnd along the bottom, seam edge, the edge of end secondEnd
    // along the top, seam edge; the part stays open for holes.
    void StartWrapPiece(const char16_t* name, double run, double rise, int32_t firstEnd,
                        int32_t secondEnd);
    // A connector edge of the end, a plain edge for end 0.
    void DrawProbeEnd(double length, double angle, int32_t end);
    // A rectangular hole centred on (x, y), drawn anticlockwise.
    void AddRectangleHole(double x, double y, double width, double height);
};

#endif
