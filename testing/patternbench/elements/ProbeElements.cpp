/*
 * Small fittings that each exercise one geometry element: a round straight, an oval straight, a
 * segmented bend and a branch on a round body. Each follows the same pattern: SetUpParameters adds
 * dims, options and ends; CheckedDims and CheckShape bound the input; Develop builds an element,
 * develops it and hands its parts over through Output; Build3D makes the matching model.
 * SurfaceArea works out the sheet area separately from the development, so the two can be held
 * against each other. Dims and options are read by index, in the order in which SetUpParameters
 * adds them.
 */
#include "testing/patternbench/elements/ProbeElements.h"

#include <cmath>
#include <memory>
#include <new>

#include "geometry/flat/Island.h"
#include "item/DecoilerInfo.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/BranchOnCirc.h"
#include "patterns/elements/CircStraightElement.h"
#include "patterns/elements/OvalStraightElement.h"
#include "patterns/elements/SegmentBend.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// The round straight fitting whose numbers divide straights into stock
// lengths; the probe stands in for it while its body develops.
constexpr int32_t kStockStraightNumber = 40;

// Joins two circular ends, at x = 0 and x = length, by a skin. The ends belong to this function
// and are freed on return, so they serve just for the one call.
void ProbeTube3D(Pattern3D& model, double diameter, double length, int32_t n)
{
    std::unique_ptr<DuctEnd> a(new CircEnd(Point3D(0, 0, 0), diameter, 90, n));
    std::unique_ptr<DuctEnd> b(new CircEnd(Point3D(length, 0, 0), diameter, 90, n));
    model.AddSkinBetweenEnds(a.get(), b.get(), Pattern3D::SkinOptions());
}

// Sum of the flat facets between two ends of equal layout.
double ProbeStripArea(const DuctEnd& a, const DuctEnd& b)
{
    // Half the length of the cross product of two sides: sides of 3 and 4 at a right angle give a
    // vector of length 12, hence an area of 6.
    auto triangle = [](const Point3D& p, const Point3D& q, const Point3D& r) {
        const Point3D u = q.Minus(p), v = r.Minus(p);
        return Point3D(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x)
                   .Length() /
               2;
    };
    // Each four-sided facet between points i and i + 1 is split along one diagonal into two
    // triangles, so a twisted facet is measured too. The last point is not joined to the first: a
    // closed outline must repeat its first point. End b needs at least as many points as a.
    double total = 0;
    for (int32_t i = 0; i + 1 < a.Count(); ++i)
        total += triangle(a.GetPoint(i), a.GetPoint(i + 1), b.GetPoint(i)) +
                 triangle(b.GetPoint(i + 1), b.GetPoint(i), a.GetPoint(i + 1));
    return total;
}

} // namespace

// ---- round straight -----------------------------------------------------------------

ProbeRoundStraight::ProbeRoundStraight(int32_t patternNumber)
{
    number = patternNumber;
}

void ProbeRoundStraight::SetUpParameters()
{
    // A repeated call must not append a second set, which would leave extra dims behind the ones
    // read by index. The indexes are 0 diameter, 1 length, 2 coil; the options are 0 holes, 1
    // seams.
    if (GetDimCount() > 0)
        return;
    AddNamedDim(u"Diameter", 300);
    AddNamedDim(u"Length", 2000);
    AddNamedDim(u"Coil", 0);
    AddProbeOption(ProbeHoleCountTextId, 2, 9);
    AddProbeOption(ProbeSeamCountTextId, 1, 4);
    AppendEnd(0, 0, 2);
    AppendEnd(0, 0, 2);
}

const int32_t* ProbeRoundStraight::CheckedDims() const
{
    // Dim indexes, closed by -1. Coil is left out because 0 is its normal value and means no coil.
    // The array is static so the returned pointer stays valid.
    static const int32_t checked[] = {0, 1, -1};
    return checked;
}

// Halfway between the first seam at 45 and the next one, so no hole lands on a seam line: one seam
// gives 225, two give 135, four give 90. It must follow the seam spacing used in Develop.
double ProbeRoundStraight::HoleAngle()
{
    const int32_t seams = std::max(1, int32_t(GetOptionValue(1)));
    return 45 + 180.0 / seams;
}

double ProbeRoundStraight::SurfaceArea()
{
    const double d = GetDimValue(0), l = GetDimValue(1);
    const int32_t holes = int32_t(GetOptionValue(0));
    // The cylinder wall less the holes, each counted as a flat circle, since that is its shape on
    // the developed sheet.
    return M_PI * d * l - holes * M_PI * HoleRadius * HoleRadius;
}

// The order matters: seams are set, the body is developed whole, the holes are cut into it, and
// then it is split and its parts are output.
void ProbeRoundStraight::Develop()
{
    const double d = GetDimValue(0), l = GetDimValue(1), coil = GetDimValue(2);
    const int32_t holes = int32_t(GetOptionValue(0));
    const int32_t seams = std::max(1, int32_t(GetOptionValue(1)));
    ResetParts(0, 1);
    if (item && coil > 0) {
        // The slot comes back as a reference, so a record made here is stored in the item itself
        // and remains after development. An existing record just gets the new width.
        DecoilerInfo*& record = item->GetDecoilerSlot(true);
        if (!record)
            record = new (std::nothrow) DecoilerInfo();
        if (record)
            record->coilWidth = coil;
    }
    // Declared ahead of the body, which is given its address; locals are destroyed in reverse
    // order, so the passer outlives the body.
    DevelopPasser passer;
    passer.AddEndNumber(1);
    passer.AddEndNumber(2);
    passer.AddEdgeCode(1);
    OwnedElement<CircStraightElement> body(
        new (std::nothrow) CircStraightElement(this, d, l, 0, 0, &passer));
    if (!body)
        return;
    // Seams are spread evenly from 45 on: three seams lie at 45, 165 and 285.
    for (int32_t i = 0; i < seams; ++i)
        body->seamAngles.InsertAt(45 + 360.0 * i / seams, -1);
    const int32_t own = number;
    // The swap lasts just for DevelopStraight and is undone straight after it, so the following
    // steps and the caller see the probe's own number again. Without a coil the number does not
    // change.
    number = coil > 0 ? kStockStraightNumber : own;
    body->DevelopStraight(nullptr, 0, 0, 0, 0, 0);
    number = own;
    // Holes divide the length evenly and keep clear of both ends: two holes on a length of 2000
    // sit at about 667 and 1333.
    for (int32_t k = 0; k < holes; ++k)
        body->CutRoundHole(HoleRadius, l * (k + 1) / (holes + 1), HoleAngle());
    body->SplitAtSeams();
    body.Output();
}

// The model is the plain tube, without holes or seams. The marker directions, -1 and +1 along x,
// point out of the tube at each end.
void ProbeRoundStraight::Build3D(Pattern3D* model)
{
    const double d = GetDimValue(0), l = GetDimValue(1);
    ProbeTube3D(*model, d, l, GetCircleSegments());
    model->AddEndMarker(new CADEndInfo3D(0, Point3D(0, 0, 0), Point3D(-1, 0, 0)));
    model->AddEndMarker(new CADEndInfo3D(1, Point3D(l, 0, 0), Point3D(1, 0, 0)));
}

// ---- oval straight ------------------------------------------------------------------

ProbeOvalStraight::ProbeOvalStraight(int32_t patternNumber)
{
    number = patternNumber;
}

void ProbeOvalStraight::SetUpParameters()
{
    if (GetDimCount() > 0)
        return;
    AddNamedDim(u"Width", 600);
    AddNamedDim(u"Depth", 300);
    AddNamedDim(u"Length", 1500);
    AddNamedDim(u"Radius", 0);
    AddProbeOption(ProbePanelsTextId, 1, 4);
    AppendEnd(0, 1, 3);
    AppendEnd(0, 1, 3);
}

const int32_t* ProbeOvalStraight::CheckedDims() const
{
    // Radius, index 3, is not listed because 0 is valid there; CheckShape tests it instead.
    static const int32_t checked[] = {0, 1, 2, -1};
    return checked;
}

// Returns the index of the radius dim when it is at fault, else -1. Two corner radii must fit into
// the shorter side, so 600 by 300 allows up to 150.
int32_t ProbeOvalStraight::CheckShape()
{
    const double r = GetDimValue(3);
    return r < 0 || 2 * r > std::min(GetDimValue(0), GetDimValue(1)) ? 3 : -1;
}

double ProbeOvalStraight::SurfaceArea()
{
    const double w = GetDimValue(0), d = GetDimValue(1), l = GetDimValue(2);
    const double given = GetDimValue(3);
    const double r = given > 0 ? given : std::min(w, d) / 2;
    // Perimeter times length: four quarter circles plus the straight rests of both pairs of sides.
    // For 600 by 300 without a given radius, r is 150, the perimeter 942.5 + 600 + 0 = 1542.5, and
    // a length of 1500 gives about 2,313,700.
    return (2 * M_PI * r + 2 * (std::max(w, d) - 2 * r) + 2 * (std::min(w, d) - 2 * r)) * l;
}

void ProbeOvalStraight::Develop()
{
    const double w = GetDimValue(0), d = GetDimValue(1), l = GetDimValue(2);
    const double given = GetDimValue(3);
    const int32_t panels = std::max(1, int32_t(GetOptionValue(0)));
    ResetParts(0, 1);
    DevelopPasser passer;
    passer.AddEndNumber(1);
    passer.AddEndNumber(2);
    passer.AddEdgeCode(1);
    // A radius of 0 is passed on as -1, here and in Build3D; SurfaceArea takes half the shorter
    // side in that case. The three must keep agreeing on this.
    OwnedElement<OvalStraightElement> body(new (std::nothrow) OvalStraightElement(
        this, w, d, l, 0, 0, &passer, given > 0 ? given : -1, nullptr, 0));
    if (!body)
        return;
    // The panel option maps to the two arguments like this: 1 gives 1001 and 1, 2 gives 1001 and
    // 2, 3 also gives 1001 and 2, and 4 gives 1002 and 4.
    body->DevelopStraight(nullptr, panels == 4 ? 1002 : 1001, panels == 3 ? 2 : panels, 0, 0,
                          1);
    body->SplitAtSeams();
    body.Output();
}

void ProbeOvalStraight::Build3D(Pattern3D* model)
{
    const double w = GetDimValue(0), d = GetDimValue(1), l = GetDimValue(2);
    const double given = GetDimValue(3);
    OvalStraightElement body(this, w, d, l, 0, 0, nullptr, given > 0 ? given : -1, nullptr, 0);
    DuctEnd* a = nullptr;
    DuctEnd* b = nullptr;
    body.MakeEnds(Point3D(), GetCircleSegments(), &a, &b);
    // MakeEnds hands back ends that the caller must free. The holders take them over at once, even
    // if just one was made, and the skin is added when both exist.
    std::unique_ptr<DuctEnd> holdA(a), holdB(b);
    if (a && b)
        model->AddSkinBetweenEnds(a, b, Pattern3D::SkinOptions());
    model->AddEndMarker(new CADEndInfo3D(0, Point3D(0, 0, 0), Point3D(-1, 0, 0)));
    model->AddEndMarker(new CADEndInfo3D(1, Point3D(l, 0, 0), Point3D(1, 0, 0)));
}

// ---- segmented bend -----------------------------------------------------------------

ProbeSegmentBend::ProbeSegmentBend(int32_t patternNumber)
{
    number = patternNumber;
}

void ProbeSegmentBend::SetUpParameters()
{
    // Guards against a second set as in the other probes. Dims are 0 width, 1 depth, 2 throat, 3
    // angle, 4 extension; options are 0 gores, 1 pieces, 2 strips.
    if (GetDimCount() > 0)
        return;
    AddNamedDim(u"Width", 300);
    AddNamedDim(u"Depth", 300);
    AddNamedDim(u"Throat", 200);
    AddNamedDim(u"Angle", 90);
    AddNamedDim(u"Extension", 100);
    AddProbeOption(ProbeGoresTextId, 5, 12);
    AddProbeOption(ProbePiecesTextId, 1, 4);
    AddProbeOption(ProbeStripsTextId, 0, 1);
    AppendEnd(0, 1, 2);
    AppendEnd(0, 1, 2);
}

const int32_t* ProbeSegmentBend::CheckedDims() const
{
    static const int32_t checked[] = {0, 1, 3, -1};
    return checked;
}

// A throat of 0 passes and a negative one does not, which is why CheckedDims leaves it out. At
// least two gores are required because SurfaceArea divides by gores - 1.
int32_t ProbeSegmentBend::CheckShape()
{
    if (GetDimValue(2) < 0)
        return 2;
    if (GetDimValue(3) >= 180)
        return 3;
    if (GetOptionValue(0) < 2)
        return 0;
    return -1;
}

double ProbeSegmentBend::SurfaceArea()
{
    const double w = GetDimValue(0), d = GetDimValue(1), throat = GetDimValue(2);
    const double angle = GetDimValue(3), ext = GetDimValue(4);
    const int32_t gores = int32_t(GetOptionValue(0));
    const double r = std::min(w, d) / 2;
    // With equal width and depth the straight terms vanish and this is the girth of a circle, so
    // one formula serves both element classes.
    const double girth = 2 * M_PI * r + 2 * (w - 2 * r) + 2 * (d - 2 * r);
    // Half the turn at one joint, in radians. For 90 degrees and 5 gores there are 4 joints of
    // 22.5, so h is 11.25 degrees. With a throat of 200 and a width of 300 the centre line radius
    // is 350, the gores add 8 * 350 * tan(h), about 557, and two extensions of 100 bring the
    // length to 757.
    const double h = angle / (gores - 1) / 2 * M_PI / 180;
    return girth * (2 * (gores - 1) * (throat + w / 2) * std::tan(h) + 2 * ext);
}

void ProbeSegmentBend::Develop()
{
    const double w = GetDimValue(0), d = GetDimValue(1), throat = GetDimValue(2);
    const double angle = GetDimValue(3), ext = GetDimValue(4);
    const int32_t gores = int32_t(GetOptionValue(0));
    ResetParts(0, 1);
    // Equal width and depth select the circular bend, anything else the oval one with the same
    // size at both ends. Build3D makes the same choice with the same arguments; change both
    // together, or model and parts will describe different bends.
    OwnedElement<SegmentBendBaseElement> bend(
        w == d ? static_cast<SegmentBendBaseElement*>(new (std::nothrow) CircSegmentBend(
                     this, w, w, throat, angle, ext, ext, 0, gores, 0, 0, 0))
               : new (std::nothrow) OvalSegmentBend(this, w, d, w, d, throat, angle, ext, ext, 0,
                                                    gores, 0, -1, -1));
    if (!bend)
        return;
    DevelopPasser passer;
    passer.AddEndNumber(0);
    passer.AddEndNumber(1);
    passer.AddEndNumber(2);
    BendDevelopArgs args;
    args.passer = &passer;
    args.pieceCount = std::max(1, int32_t(GetOptionValue(1)));
    // The flag is the reverse of the option: strips switched on clears goreByGore.
    args.goreByGore = GetOptionValue(2) != 0 ? 0 : 1;
    bend->Develop(args);
    bend.Output();
}

void ProbeSegmentBend::Build3D(Pattern3D* model)
{
    const double w = GetDimValue(0), d = GetDimValue(1), throat = GetDimValue(2);
    const double angle = GetDimValue(3), ext = GetDimValue(4);
    const int32_t gores = int32_t(GetOptionValue(0));
    std::unique_ptr<SegmentBendBaseElement> bend(
        w == d ? static_cast<SegmentBendBaseElement*>(
                     new CircSegmentBend(this, w, w, throat, angle, ext, ext, 0, gores, 0, 0, 0))
               : new OvalSegmentBend(this, w, d, w, d, throat, angle, ext, ext, 0, gores, 0, -1,
                                     -1));
    // Unlike the straight probes, no end markers are added here; the bend receives codes for its
    // two ends instead.
    BendModelArgs args;
    args.startCode = 1;
    args.endCode = 2;
    bend->BuildInto(model, args);
}

// ---- branch on a round body -----------------------------------------------------------

ProbeBranchOnRound::ProbeBranchOnRound(int32_t patternNumber)
{
    number = patternNumber;
}

void ProbeBranchOnRound::SetUpParameters()
{
    if (GetDimCount() > 0)
        return;
    AddNamedDim(u"Body", 600);
    AddNamedDim(u"Length", 1500);
    AddNamedDim(u"Branch", 250);
    AddNamedDim(u"Branch length", 400);
    AddNamedDim(u"Angle", 90);
    AddNamedDim(u"Position", 500);
    AddNamedDim(u"Offset", 0);
    AddNamedDim(u"Rotation", 90);
    AppendEnd(0, 0, 2);
    AppendEnd(0, 0, 2);
    // The third end belongs to the branch; Develop and Build3D refer to it by the number 3.
    AppendEnd(2, 2, 2);
}

const int32_t* ProbeBranchOnRound::CheckedDims() const
{
    // Position, offset and rotation are not listed; whether the branch fits where they put it is
    // left to CheckShape.
    static const int32_t checked[] = {0, 1, 2, 3, 4, -1};
    return checked;
}

// Builds both elements just to ask whether the branch fits on the body, without developing
// anything. A misfit is reported as 2, the index of the branch diameter.
int32_t ProbeBranchOnRound::CheckShape()
{
    CircStraightElement body(this, GetDimValue(0), GetDimValue(1), 0, 0, nullptr);
    CircBranchElement branch(this, GetDimValue(0), GetDimValue(2), GetDimValue(3), GetDimValue(4),
                             GetDimValue(5), GetDimValue(6), GetDimValue(7), 0, 0, 0);
    return branch.FitsOnBody(&body, 0, 0) ? -1 : 2;
}

double ProbeBranchOnRound::SurfaceArea()
{
    const double bodyDiameter = GetDimValue(0), l = GetDimValue(1);
    CircBranchElement branch(this, bodyDiameter, GetDimValue(2), GetDimValue(3), GetDimValue(4),
                             GetDimValue(5), GetDimValue(6), GetDimValue(7), 0, 0, 0);
    DuctEnd* root = nullptr;
    DuctEnd* free = nullptr;
    if (!branch.MakeEnds(&root, &free, 0, Point3D(), nullptr))
        return 0;
    std::unique_ptr<DuctEnd> holdRoot(root), holdFree(free);
    // The hole is measured from the same island shape the element produces, not from a formula,
    // because its outline depends on angle, offset and both diameters.
    std::unique_ptr<Island> hole(branch.MakeHoleIsland(nullptr, 0, 0));
    double holeArea = 0;
    if (hole) {
        hole->ClearBoxCache(1);
        // The sign is dropped so that the direction in which the contour runs does not matter.
        holeArea = std::fabs(hole->GetArea());
    }
    // Body wall less the hole, plus the branch wall summed as flat facets between its free end and
    // its root on the body. The branch share is therefore slightly approximate, depending on how
    // finely the ends are divided.
    return M_PI * bodyDiameter * l - holeArea + ProbeStripArea(*free, *root);
}

void ProbeBranchOnRound::Develop()
{
    const double bodyDiameter = GetDimValue(0), l = GetDimValue(1);
    ResetParts(0, 1);
    DevelopPasser bodyEnds;
    bodyEnds.AddEndNumber(1);
    bodyEnds.AddEndNumber(2);
    bodyEnds.AddEdgeCode(1);
    OwnedElement<CircStraightElement> body(
        new (std::nothrow) CircStraightElement(this, bodyDiameter, l, 0, 0, &bodyEnds));
    OwnedElement<CircBranchElement> branch(new (std::nothrow) CircBranchElement(
        this, bodyDiameter, GetDimValue(2), GetDimValue(3), GetDimValue(4), GetDimValue(5),
        GetDimValue(6), GetDimValue(7), 0, 0, 0));
    // Both elements are made before either is output, so a failed allocation leaves no body
    // without its branch.
    if (!body || !branch)
        return;
    body->seamAngles.InsertAt(270, -1);
    body->DevelopStraight(nullptr, 0, 0, 0, 0, 0);
    // The hole has to be cut after the body is developed, when there is a sheet to cut, and before
    // it is split at the seam and output.
    branch->CutHoleInBody(body.get(), 0, 0);
    body->SplitAtSeams();
    body.Output();
    DevelopPasser branchEnds;
    // The branch gets a passer of its own, so its edge carries end number 3 while ends 1 and 2
    // stay with the body.
    branchEnds.AddEndNumber(3);
    branch->SetSeamPositions(0, 1, -1);
    branch->DevelopBranch(&branchEnds, nullptr);
    branch.Output();
}

void ProbeBranchOnRound::Build3D(Pattern3D* model)
{
    const double bodyDiameter = GetDimValue(0), l = GetDimValue(1);
    // The body is drawn as a full tube with no opening under the branch. Its two ends get their
    // markers here, while the third end is passed to BuildBranch through args.
    ProbeTube3D(*model, bodyDiameter, l, GetCircleSegments());
    model->AddEndMarker(new CADEndInfo3D(0, Point3D(0, 0, 0), Point3D(-1, 0, 0)));
    model->AddEndMarker(new CADEndInfo3D(1, Point3D(l, 0, 0), Point3D(1, 0, 0)));
    CircBranchElement branch(this, bodyDiameter, GetDimValue(2), GetDimValue(3), GetDimValue(4),
                             GetDimValue(5), GetDimValue(6), GetDimValue(7), 0, 0, 0);
    BuildBranchArgs args;
    args.connector = 3;
    args.model = model;
    branch.BuildBranch(args);
}
