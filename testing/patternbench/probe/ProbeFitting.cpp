/*
 * Supplies what the bench's fittings share: a size check steered by the derived class, and drawing
 * helpers that build a piece edge by edge from the current point. A derived Develop starts a wrap,
 * adds holes while the part is open, then ends the part itself.
 */
#include "testing/patternbench/probe/ProbeFitting.h"

#include "patterns/base/PatternArgs.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

// Larger sizes are taken for typing errors.
constexpr double ProbeSizeLimit = 100000.0;

} // namespace

// Returns the index of the first bad dim, or -1 when all pass. CheckShape runs last, so it can
// rely on the listed sizes being positive.
int32_t ProbeFitting::CheckDims(int32_t)
{
    for (const int32_t* i = CheckedDims(); i && *i >= 0; ++i) {
        const double v = GetDimValue(*i);
        // Written as a negated test so that NaN fails too.
        if (!(v > 0 && v < ProbeSizeLimit))
            return *i;
    }
    return CheckShape();
}

int32_t ProbeFitting::AddNamedDim(const char16_t* name, double value)
{
    AddDim(new PatternDim(-1, value, 0, PatternDim::UnitLength), 0);
    const int32_t i = GetDimCount() - 1;
    SetDimName(i, name);
    return i;
}

int32_t ProbeFitting::AddProbeOption(int32_t captionTextId, double value, double maximum)
{
    AddOption(new PatternIntegerOption(-1, value, 0, maximum, captionTextId), 0);
    return GetOptionCount() - 1;
}

void ProbeFitting::StartWrapPiece(const char16_t* name, double run, double rise,
                                  int32_t firstEnd, int32_t secondEnd)
{
    SetPieceNameText(VokText(name));
    StartPart();
    StartIsland(2, 1);
    MoveTo(run, 0);
    // From (run, 0) the contour goes left to the origin, up, right along the top and down again,
    // which makes it clockwise.
    DrawProbeEnd(run, 180, firstEnd);
    StartSeamSection(1, 0, -1);
    DrawLinePolar(rise, 90);
    EndSection();
    DrawProbeEnd(run, 0, secondEnd);
    StartSeamSection(1, 0, -1);
    DrawLinePolar(rise, 270);
    EndSection();
    EndIsland(1, 0, 0);
}

void ProbeFitting::DrawProbeEnd(double length, double angle, int32_t end)
{
    if (end > 0) {
        ConnectorEdgeArgs edge;
        edge.length = length;
        edge.angle = angle;
        edge.end = end;
        DrawConnectorEdge(edge);
        return;
    }
    StartSection(1, 0);
    DrawLinePolar(length, angle);
    EndSection();
}

void ProbeFitting::AddRectangleHole(double x, double y, double width, double height)
{
    StartIsland(1, 1);
    MoveTo(x - width / 2, y - height / 2);
    StartSection(1, 0);
    // Right, up, left, down from the lower left corner gives the anticlockwise turn that holes
    // need.
    DrawLineBy(width, 0);
    DrawLineBy(0, height);
    DrawLineBy(-width, 0);
    DrawLineBy(0, -height);
    EndSection();
    EndIsland(1, 0, 0);
}
