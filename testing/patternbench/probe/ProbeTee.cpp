/*
 * Models a rectangular run with a rectangular branch on the middle of its top, as two flat wraps,
 * a 3D model and an area formula. The opening ties them together: its size is the branch's width
 * across the run and the branch's depth along it, and it is cut from the run's wrap, left free in
 * the 3D top and subtracted from the area. CheckShape keeps it inside the top face, which the
 * other methods take for granted.
 */
#include "testing/patternbench/probe/ProbeTee.h"

#include "geometry/kernel/Point3D.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// The enumerators serve as dim indices, so they must keep the order of the AddNamedDim calls.
enum ProbeTeeDim { TeeWidth, TeeDepth, TeeLength, TeeBranchWidth, TeeBranchDepth, TeeBranchLength };

} // namespace

ProbeTee::ProbeTee(int32_t patternNumber)
{
    number = patternNumber;
}

void ProbeTee::SetUpParameters()
{
    if (GetDimCount() > 0)
        return;
    AddNamedDim(u"Width", 600);
    AddNamedDim(u"Depth", 300);
    AddNamedDim(u"Length", 1000);
    AddNamedDim(u"Branch width", 300);
    AddNamedDim(u"Branch depth", 200);
    AddNamedDim(u"Branch length", 250);
    // The order fixes the end numbers: the run's two ends come first and the branch last, drawn as
    // edges 1, 2 and 3 and marked in 3D as 0, 1 and 2.
    AppendEnd(TeeWidth, TeeDepth, 1);
    AppendEnd(TeeWidth, TeeDepth, 1);
    AppendEnd(TeeBranchWidth, TeeBranchDepth, 1);
}

const int32_t* ProbeTee::CheckedDims() const
{
    static const int32_t checked[] = {TeeWidth,       TeeDepth,       TeeLength,
                                      TeeBranchWidth, TeeBranchDepth, TeeBranchLength, -1};
    return checked;
}

// The comparisons are strict, so a branch as wide as the run is refused, and some of the top
// remains on all four sides of the opening.
int32_t ProbeTee::CheckShape()
{
    if (!(GetDimValue(TeeBranchWidth) < GetDimValue(TeeWidth)))
        return TeeBranchWidth;
    if (!(GetDimValue(TeeBranchDepth) < GetDimValue(TeeLength)))
        return TeeBranchDepth;
    return -1;
}

double ProbeTee::SurfaceArea()
{
    const double w = GetDimValue(TeeWidth), d = GetDimValue(TeeDepth), l = GetDimValue(TeeLength);
    const double bw = GetDimValue(TeeBranchWidth), bd = GetDimValue(TeeBranchDepth);
    const double bl = GetDimValue(TeeBranchLength);
    // With the defaults: 1800000 for the run, less 60000 for the opening, plus 250000 for the
    // branch, 1990000 in all.
    return 2 * (w + d) * l - bw * bd + 2 * (bw + bd) * bl;
}

// The run's wrap goes round bottom, right side, top, left side; the opening
// sits in the middle of the top.
void ProbeTee::Develop()
{
    const double w = GetDimValue(TeeWidth), d = GetDimValue(TeeDepth), l = GetDimValue(TeeLength);
    const double bw = GetDimValue(TeeBranchWidth), bd = GetDimValue(TeeBranchDepth);
    const double bl = GetDimValue(TeeBranchLength);
    ResetParts(0, 1);
    StartWrapPiece(u"Run", 2 * (w + d), l, 1, 2);
    // The top starts after the bottom and right side, at w + d. With the defaults it spans 900 to
    // 1500, so the centre is (1200, 500) and the hole covers 1050 to 1350 by 400 to 600. It must
    // be drawn before EndPart closes the run.
    AddRectangleHole(w + d + w / 2, l / 2, bw, bd);
    EndPart(0, 0, 1, -1);
    // End 0 gives the branch a plain bottom edge where it meets the run; just its free edge is a
    // connector.
    StartWrapPiece(u"Branch", 2 * (bw + bd), bl, 0, 3);
    EndPart(0, 0, 1, -1);
}

void ProbeTee::Build3D(Pattern3D* model)
{
    // Cross sizes are halved because the run is centred on the z axis; lengths stay whole.
    const double w = GetDimValue(TeeWidth) / 2, d = GetDimValue(TeeDepth) / 2;
    const double l = GetDimValue(TeeLength);
    const double bw = GetDimValue(TeeBranchWidth) / 2, bd = GetDimValue(TeeBranchDepth) / 2;
    const double bl = GetDimValue(TeeBranchLength);
    const double z0 = l / 2 - bd, z1 = l / 2 + bd;
    // The run: bottom and both sides whole, the top round the opening.
    model->AddQuad(Point3D(-w, -d, 0), Point3D(w, -d, 0), Point3D(w, -d, l), Point3D(-w, -d, l), 15);
    model->AddQuad(Point3D(w, -d, 0), Point3D(w, d, 0), Point3D(w, d, l), Point3D(w, -d, l), 15);
    model->AddQuad(Point3D(-w, d, 0), Point3D(-w, -d, 0), Point3D(-w, -d, l), Point3D(-w, d, l), 15);
    // Two strips run the full length beside the opening, and two patches fill the width between
    // them before z0 and after z1, by default 0 to 400 and 600 to 1000.
    model->AddQuad(Point3D(w, d, 0), Point3D(bw, d, 0), Point3D(bw, d, l), Point3D(w, d, l), 15);
    model->AddQuad(Point3D(-bw, d, 0), Point3D(-w, d, 0), Point3D(-w, d, l), Point3D(-bw, d, l), 15);
    model->AddQuad(Point3D(bw, d, 0), Point3D(-bw, d, 0), Point3D(-bw, d, z0), Point3D(bw, d, z0), 15);
    model->AddQuad(Point3D(bw, d, z1), Point3D(-bw, d, z1), Point3D(-bw, d, l), Point3D(bw, d, l), 15);
    // The branch rises from the opening.
    const double top = d + bl;
    const Point3D p[4] = {Point3D(-bw, d, z0), Point3D(bw, d, z0), Point3D(bw, d, z1),
                          Point3D(-bw, d, z1)};
    for (int32_t k = 0; k < 4; ++k) {
        const Point3D& a = p[k];
        // The modulo joins the last corner back to the first, closing the fourth wall.
        const Point3D& b = p[(k + 1) % 4];
        model->AddQuad(a, b, Point3D(b.x, top, b.z), Point3D(a.x, top, a.z), 15);
    }
    model->AddEndMarker(new CADEndInfo3D(0, Point3D(0, 0, 0), Point3D(0, 0, -1)));
    model->AddEndMarker(new CADEndInfo3D(1, Point3D(0, 0, l), Point3D(0, 0, 1)));
    model->AddEndMarker(new CADEndInfo3D(2, Point3D(0, top, l / 2), Point3D(0, 1, 0)));
}
