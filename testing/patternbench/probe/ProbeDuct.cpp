/*
 * Treats a rectangular straight as one flat wrap with holes, as an open 3D tube and as an area
 * formula, all read from the same dims by position. The hole count affects the development and the
 * area alike, so a change to the holes must be made in both; the 3D tube shows none.
 */
#include "testing/patternbench/probe/ProbeDuct.h"

#include <cmath>

#include "geometry/kernel/Point3D.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

ProbeDuct::ProbeDuct(int32_t patternNumber)
{
    number = patternNumber;
}

void ProbeDuct::SetUpParameters()
{
    // A fitting read from a stream keeps its dims.
    if (GetDimCount() > 0)
        return;
    AddNamedDim(u"Width", 500);
    AddNamedDim(u"Depth", 300);
    AddNamedDim(u"Length", 1200);
    AddProbeOption(ProbeHolesTextId, 0, 9);
    AppendEnd(0, 1, 1);
    AppendEnd(0, 1, 1);
}

// The index is returned even when the caller passes null for the value.
int32_t ProbeDuct::GetLengthDim(double* value)
{
    if (value)
        *value = GetDimValue(2);
    return 2;
}

const int32_t* ProbeDuct::CheckedDims() const
{
    static const int32_t checked[] = {0, 1, 2, -1};
    return checked;
}

// Each hole is taken off in full, which holds while the holes stay apart: nine along the default
// 1200 lie 120 apart against a diameter of 50.
double ProbeDuct::SurfaceArea()
{
    const double w = GetDimValue(0), d = GetDimValue(1), l = GetDimValue(2);
    const int32_t holes = int32_t(GetOptionValue(0));
    return 2 * (w + d) * l - holes * M_PI * HoleRadius * HoleRadius;
}

void ProbeDuct::Develop()
{
    const double w = GetDimValue(0), d = GetDimValue(1), l = GetDimValue(2);
    const int32_t holes = int32_t(GetOptionValue(0));
    ResetParts(0, 1);
    StartWrapPiece(u"Wrap", 2 * (w + d), l, 1, 2);
    // Holes spread along the middle of the first face.
    for (int32_t k = 0; k < holes; ++k) {
        // Dividing by holes + 1 keeps the holes off both ends: three on a length of 1200 sit at
        // 300, 600 and 900. AddRoundHole gets no coordinates, so the move must come first.
        MoveTo(w / 2, l * (k + 1) / (holes + 1));
        AddRoundHole(HoleRadius, 0, 0, 0, nullptr);
    }
    EndPart(0, 0, 1, -1);
}

void ProbeDuct::Build3D(Pattern3D* model)
{
    // Width and depth are halved to centre the tube on the z axis.
    const double w = GetDimValue(0) / 2, d = GetDimValue(1) / 2, l = GetDimValue(2);
    const Point3D a(-w, -d, 0), b(w, -d, 0), c(w, d, 0), e(-w, d, 0);
    const Point3D a1(-w, -d, l), b1(w, -d, l), c1(w, d, l), e1(-w, d, l);
    model->AddQuad(a, b, b1, a1, 15);
    model->AddQuad(b, c, c1, b1, 15);
    model->AddQuad(c, e, e1, c1, 15);
    model->AddQuad(e, a, a1, e1, 15);
    model->AddEndMarker(new CADEndInfo3D(0, Point3D(0, 0, 0), Point3D(0, 0, -1)));
    model->AddEndMarker(new CADEndInfo3D(1, Point3D(0, 0, l), Point3D(0, 0, 1)));
}
