/*
 * Develops a rectangular bend as flat pieces, builds the same shape in 3D and gives its area by
 * formula, all from the same four dims and with the arcs centred on the origin. The dims are
 * addressed by position, so their order in SetUpParameters binds the other methods. The segment
 * count shapes just the 3D model; the flat arcs and the area stay exact.
 */
#include "testing/patternbench/probe/ProbeBend.h"

#include <cmath>

#include "geometry/kernel/Point3D.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

double ProbeBendRadians(double degrees)
{
    return degrees * M_PI / 180.0;
}

} // namespace

ProbeBend::ProbeBend(int32_t patternNumber)
{
    number = patternNumber;
}

void ProbeBend::SetUpParameters()
{
    if (GetDimCount() > 0)
        return;
    AddNamedDim(u"Width", 400);
    AddNamedDim(u"Depth", 300);
    AddNamedDim(u"Radius", 200);
    AddNamedDim(u"Angle", 90);
    AddProbeOption(ProbeSegmentsTextId, 12, 90);
    AppendEnd(0, 1, 1);
    AppendEnd(0, 1, 1);
}

const int32_t* ProbeBend::CheckedDims() const
{
    static const int32_t checked[] = {0, 1, 2, 3, -1};
    return checked;
}

// Returns the index of the angle dim when it reaches 360; CheckDims has already ruled out zero and
// negative angles.
int32_t ProbeBend::CheckShape()
{
    return GetDimValue(3) < 360 ? -1 : 3;
}

// Two annulus sectors of a / 2 * (ro² - ri²) each, plus throat and heel of arc length times depth.
// The defaults give ro = 600 and a = π/2, so about 502655 + 376991 = 879646.
double ProbeBend::SurfaceArea()
{
    const double w = GetDimValue(0), d = GetDimValue(1), ri = GetDimValue(2);
    const double ro = ri + w, a = ProbeBendRadians(GetDimValue(3));
    return a * (ro * ro - ri * ri) + a * (ri + ro) * d;
}

void ProbeBend::Develop()
{
    const double w = GetDimValue(0), d = GetDimValue(1), ri = GetDimValue(2);
    const double ro = ri + w, angle = GetDimValue(3);
    ResetParts(0, 1);
    // Two cheeks: the annulus sector below the x axis, clockwise.
    for (int32_t cheek = 0; cheek < 2; ++cheek) {
        SetPieceNameText(VokText(u"Cheek"));
        StartPart();
        StartIsland(2, 1);
        MoveTo(ri, 0);
        DrawProbeEnd(w, 0, 1);
        StartSeamSection(1, 0, -1);
        DrawArc(ro, 0, -angle, 1);
        EndSection();
        // At the far end the inward direction is 180 - angle: for 90 degrees the edge runs
        // straight up from (0, -600) to (0, -200), and the inner arc then closes the contour at
        // (ri, 0).
        DrawProbeEnd(w, 180 - angle, 2);
        StartSeamSection(1, 0, -1);
        DrawArc(ri, -angle, 0, 0);
        EndSection();
        EndIsland(1, 0, 0);
        EndPart(0, 0, 1, -1);
    }
    const double a = ProbeBendRadians(angle);
    StartWrapPiece(u"Throat", a * ri, d, 1, 2);
    EndPart(0, 0, 1, -1);
    StartWrapPiece(u"Heel", a * ro, d, 1, 2);
    EndPart(0, 0, 1, -1);
}

void ProbeBend::Build3D(Pattern3D* model)
{
    const double w = GetDimValue(0), d = GetDimValue(1), ri = GetDimValue(2);
    const double ro = ri + w, a = ProbeBendRadians(GetDimValue(3));
    int32_t n = int32_t(GetOptionValue(0));
    // The option may be 0, which would leave the model without any faces.
    if (n < 1)
        n = 1;
    auto at = [](double r, double t, double z) {
        return Point3D(r * std::cos(t), r * std::sin(t), z);
    };
    for (int32_t k = 0; k < n; ++k) {
        const double t0 = a * k / n, t1 = a * (k + 1) / n;
        model->AddQuad(at(ri, t0, 0), at(ro, t0, 0), at(ro, t1, 0), at(ri, t1, 0), 15);
        model->AddQuad(at(ri, t0, d), at(ri, t1, d), at(ro, t1, d), at(ro, t0, d), 15);
        model->AddQuad(at(ri, t0, 0), at(ri, t1, 0), at(ri, t1, d), at(ri, t0, d), 15);
        model->AddQuad(at(ro, t0, 0), at(ro, t0, d), at(ro, t1, d), at(ro, t1, 0), 15);
    }
    const double rm = (ri + ro) / 2;
    // Markers count ends from 0, while the connector edges in Develop count from 1 because 0 there
    // means a plain edge.
    model->AddEndMarker(new CADEndInfo3D(0, at(rm, 0, d / 2), Point3D(0, -1, 0)));
    model->AddEndMarker(new CADEndInfo3D(
        1, at(rm, a, d / 2), Point3D(-std::sin(a), std::cos(a), 0)));
}
