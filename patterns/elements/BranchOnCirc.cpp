/*
 * Makes branches that leave a round body at an angle: their 3D skin, the hole they need in the
 * body and their flat development. All three start from MakeEnds, which forms a root end and a
 * free end with matching points; the skin joins them, the hole is developed from the root and
 * EndDeveloper unrolls the pair. The base class holds the shared sizes, seam positions and body
 * placement. An angle outside 0 to 180 marks the straight branch as refused, and building, hole
 * and development then yield nothing.
 */
#include "patterns/elements/BranchOnCirc.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/ductend/BranchEnds.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/elements/CircStraightElement.h"
#include "patterns/elements/StraightElement.h"
#include "patterns/elements/round/BranchDev.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Both limits are excluded because the footprint and the axis length divide by the sine of the
// angle, which is 0 there.
bool BranchAngleUsable(double angle)
{
    return angle > 0 && angle < 180;
}

} // namespace

// ---- the base -----------------------------------------------------------------------

BranchOnCircBaseElement::BranchOnCircBaseElement(Pattern* ownerPattern)
    : PatternElement(ownerPattern, 0)
{
}

BranchOnCircBaseElement::~BranchOnCircBaseElement()
{
    seamPoints.RemoveAll();
}

void BranchOnCircBaseElement::AddBranchDimensions(Pattern3D*, const int32_t*, int32_t)
{
}

// The model is kept as a bare pointer and not deleted by the destructor, so it stays the caller's.
void BranchOnCircBaseElement::SetOvalBody(double w, double d, Pattern3D* model)
{
    ovalBodyWidth = w;
    ovalBodyDepth = d;
    ovalBodyModel = model;
}

void BranchOnCircBaseElement::CutHoleInBody(StraightElement* body, double allowance,
                                            int32_t extra)
{
    if (!body)
        return;
    // The outline comes from the branch class and is owned here; a null one means no hole is cut.
    std::unique_ptr<Island> island(MakeHoleIsland(body, allowance, extra));
    if (!island)
        return;
    island->SetSectionValue(-allowance / 2, 0);
    // The straight branch draws its outline with the far foot at x = 0 and the near one at
    // -footprint, so the far foot's place is passed. Position 100 and footprint 50 give 150, and
    // the hole covers 100 to 150.
    body->CutHole(island.get(), footprint + position, offset, rotation);
}

void BranchOnCircBaseElement::SetSeamPositions(double startAngle, int32_t count,
                                               int32_t segments)
{
    seamPoints.RemoveAll();
    // -1 asks for the count that the corner diameter gives. The corner sizes must be set by then,
    // as must width and depth for the codes below.
    if (segments == -1)
        segments = GetNSCForDiameter(cornerDiameter);
    // Start angles of 1000 to 1003 are codes, not degrees. Cutting off the fraction first means
    // that 1000.5 still counts as 1000.
    const int32_t code = static_cast<int32_t>(std::trunc(startAngle));
    if (code >= 1000 && code <= 1003) {
        SeamPointsForCode(code, count, seamPoints, segments, depth <= width ? 1 : 0, 0, 0, 0);
        return;
    }
    // The first seam is added whatever the count, so even a count of 0 leaves one seam.
    seamPoints.InsertAt(AngleToPointIndex(NormaliseAngle(startAngle), segments, 0), -1);
    for (int32_t i = 1; i < count; ++i) {
        // Seams are spread evenly: a start of 30 with count 4 asks for 30, 120, 210 and 300
        // degrees.
        const int32_t index =
            AngleToPointIndex(NormaliseAngle(startAngle + i * 360.0 / count), segments, 0);
        // With few segments two angles can fall on the same point. The repeat is dropped, so
        // seamPoints may hold fewer entries than count.
        if (seamPoints.Find(index) < 0)
            seamPoints.InsertAt(index, -1);
    }
}

// Returns 1 when the branch can sit on the body, 0 otherwise, including for no body or an unusable
// angle. ignoreLength lifts only the check along the body, not the one across it.
int32_t BranchOnCircBaseElement::FitsOnBody(CircStraightElement* body, int32_t ignoreLength,
                                            int32_t withExtensions)
{
    if (!body || !BranchAngleUsable(angle))
        return 0;
    const double r = body->radius, l = body->length;
    const double from = withExtensions ? -body->startExtension : 0;
    const double to = withExtensions ? l + body->endExtension : l;
    int32_t fit = 1;
    // The drop of the body under the branch's far side, judged by the
    // offset's size whatever its sign.
    const double side = std::fabs(offset) - depth / 2;
    double e = 0;
    // Radius 100, offset 60 and depth 40 give side 40 and a drop of 100 - 91.65 = 8.35.
    if (side > 0)
        e = r - SafeSqrt(r * r - side * side);
    // Only a negative length can fail here: with a drop of 8.35, a length of -5 still fits and -10
    // does not.
    if (e + length < 0)
        fit = 0;
    if (!ignoreLength && (from > position || position + footprint > to))
        fit = 0;
    // The outer edge may touch the body's side but not pass it: offset 60 with depth 40 reaches 80
    // and fits radius 100, offset 90 reaches 110 and does not.
    if (r < std::fabs(offset) + depth / 2)
        return 0;
    return fit;
}

void BranchOnCircBaseElement::BuildOnBody(Point3D from, int32_t connector, int32_t endLabel,
                                          StraightElement* element, int32_t markerAtTipX,
                                          DynArray<int32_t>* seamLines,
                                          SurfaceSegmentInfo* faceTags)
{
    // Must be set before BuildBranch, which reads the body's flat and width from it. It stays set
    // after the call, so later builds use the same body until it is replaced.
    bodyElement = element;
    BuildBranchArgs args;
    args.origin = from;
    args.connector = connector;
    args.endLabel = endLabel;
    args.markerAtTipX = markerAtTipX;
    args.seamLines = seamLines;
    args.faceTags = faceTags;
    BuildBranch(args);
}

// Puts the end's centre where the line from endCentre to rootCentre meets the body surface at this
// offset. Both centres must already be set and not yet turned by the tilt, as the height is
// measured along Y.
void BranchOnCircBaseElement::CentreEndOnBody(DuctEnd& end, double bodyDiameter)
{
    if (offset == 0) {
        end.Centre = rootCentre;
        return;
    }
    const double r = std::fabs(bodyDiameter / 2);
    // The line passes beside the body and never meets it; leaving here also keeps the ratio given
    // to acos within 1.
    if (r < std::fabs(offset)) {
        end.Centre = Point3D();
        return;
    }
    // The surface height above the body axis at this offset: radius 100 and offset 60 give 80.
    const double h = r * SinDeg(RadToDeg(std::acos(std::fabs(offset) / r)));
    const Point3D a = endCentre, b = rootCentre;
    // A level line has no single crossing at height h, and the division below would be by 0.
    if (b.y == a.y) {
        end.Centre = b;
        return;
    }
    // With endCentre at height 300, rootCentre at 100 and h 80, t is 1.1: the point lies a little
    // beyond rootCentre, because the surface falls away to the side.
    const double t = (h - a.y) / (b.y - a.y);
    end.Centre = a.Plus(b.Minus(a).Times(t));
}

// ---- the straight branch --------------------------------------------------------------

StraightBranchOnCirc::StraightBranchOnCirc(Pattern* ownerPattern, double body, double w,
                                           double d, double radius, double branchLength,
                                           double branchAngle, double at, double across,
                                           double turn, double ext, double factorAngle,
                                           double factor, int32_t raise, int32_t flange)
    : BranchOnCircBaseElement(ownerPattern), bodyDiameter(body), extension(ext),
      edgeFactorAngle(factorAngle), edgeFactor(factor), flangeGap(GetUnitScale() / 25),
      raiseRoot(raise), drawFlange(flange), refused(0)
{
    width = w;
    depth = d;
    // A radius of -1 takes the largest corner that fits. 300 by 200 gets radius 100, so widthFlat
    // is 100 and depthFlat 0; equal sizes leave no flats and the profile is a circle.
    cornerRadius = radius == -1 ? std::fmin(w, d) / 2 : radius;
    length = branchLength;
    angle = branchAngle;
    position = at;
    offset = across;
    rotation = turn;
    kind = 1;
    // An angle of 0 or 180 lies along the body: there is no footprint.
    if (!BranchAngleUsable(angle)) {
        refused = 1;
        footprint = 0;
    } else {
        // The cut through a slanted branch is longer than its width: width 100 at 30 degrees
        // covers 200 along the body.
        footprint = w / SinDeg(angle);
    }
    aroundAngle = ArcCosDeg(offset, body / 2, false, 0.01) - 90 + rotation;
    cornerDiameter = 2 * cornerRadius;
    widthFlat = w - cornerDiameter;
    depthFlat = d - cornerDiameter;
}

StraightBranchOnCirc::~StraightBranchOnCirc() = default;

int32_t StraightBranchOnCirc::GetBranchSegments()
{
    // The override holds for the 3D build only; the development asks for its own count.
    return segmentsOverride != -1 ? segmentsOverride : GetSegmentCount(cornerDiameter, 0);
}

int32_t StraightBranchOnCirc::GetBranchSegmentsForDevelopment()
{
    return GetSegmentCount(cornerDiameter, 1);
}

void StraightBranchOnCirc::SetDimensionNumbers(int32_t widthDim, int32_t lengthDim,
                                               int32_t angleDim, int32_t spare,
                                               int32_t positionDim, int32_t labelFlag,
                                               int32_t depthDim, int32_t extensionDim)
{
    // The stored order differs from the parameter order: the label flag comes first and the
    // extension sits between the angle and the spare.
    dimNumbers[0] = labelFlag;
    dimNumbers[1] = widthDim;
    dimNumbers[2] = lengthDim;
    dimNumbers[3] = angleDim;
    dimNumbers[4] = extensionDim;
    dimNumbers[5] = spare;
    dimNumbers[6] = positionDim;
    dimNumbers[7] = depthDim;
}

double StraightBranchOnCirc::SetEdgeDivision(double divisionLength, double divisionAngle,
                                             double third)
{
    // Only the first of the three values is handed back, so a caller cannot restore the other two
    // from the result.
    const double previous = edgeDivision[0];
    edgeDivision[0] = divisionLength;
    edgeDivision[1] = divisionAngle;
    edgeDivision[2] = third;
    return previous;
}

double StraightBranchOnCirc::SetCollar(double collar, double edgeA, double edgeB)
{
    const double previous = collarLength;
    collarLength = collar;
    collarEdgeA = edgeA;
    collarEdgeB = edgeB;
    return previous;
}

BranchOnRoundDev* StraightBranchOnCirc::MakeHoleDevelopment()
{
    // The caller owns the result, which is null when the allocation fails.
    return new (std::nothrow) BranchOnRoundDev(bodyDiameter, width, depth, cornerRadius, angle,
                                               offset, GetNSCForDiameter(cornerDiameter), 0, 90);
}

bool StraightBranchOnCirc::MakeEnds(DuctEnd** rootEnd, DuctEnd** freeEnd, int32_t forBuild,
                                    Point3D from, int32_t* segments)
{
    // Cleared first, so that each failure below leaves null in the caller's pointers.
    if (rootEnd)
        *rootEnd = nullptr;
    if (freeEnd)
        *freeEnd = nullptr;
    if (refused)
        return false;
    const int32_t n = forBuild ? GetBranchSegments() : GetSegmentCount(cornerDiameter, 1);
    if (segments)
        *segments = n;
    const Point3D s = from.Plus(Point3D(position, bodyDiameter / 2, offset));
    const Point3D f = s.PlusX(footprint);
    // From the far foot along the branch, then half the width across to the middle of the free
    // end. At 90 degrees with width 50, length 300 and the far foot at (150, 100), this goes to
    // (150, 400) and then (125, 400).
    const Point3D t = f.PolarXY(length, angle).PolarXY(width / 2, angle + 90);
    std::unique_ptr<DuctEnd> free(
        DuctEnd::MakeForSize(t, width, depth, cornerRadius, angle + 90, n, 0, nullptr));
    std::unique_ptr<DuctEnd> root;
    if (intersectRoot)
        root.reset(new (std::nothrow)
                       BranchOnCircEnd(f, bodyDiameter, width, depth, cornerRadius, angle,
                                       offset, n));
    else
        root.reset(DuctEnd::MakeForSize(t, width, depth, cornerRadius, angle + 90, n, 0,
                                        nullptr));
    // The skin and the development pair the ends point by point, so unequal counts cannot be used.
    if (!free || !root || free->Count() != root->Count())
        return false;
    free->CopySizesTo(*root);
    if (intersectRoot) {
        // Both ends are shifted by the same number, or point i of the root would no longer face
        // point i of the free end. An NSC of 32 gives -10.
        const int32_t turn = -(free->NSC / 4 + 2);
        free->ShiftStart(turn, 0);
        root->ShiftStart(turn, 0);
    }
    // Ownership passes only for an end that was asked for; the other is deleted on return.
    if (rootEnd)
        *rootEnd = root.release();
    if (freeEnd)
        *freeEnd = free.release();
    return true;
}

void StraightBranchOnCirc::BuildSkin(Pattern3D& model, DuctEnd& root, DuctEnd& free,
                                     DynArray<int32_t>* seamLines, SurfaceSegmentInfo* faceTags)
{
    Pattern3D::SkinOptions options;
    options.segments = faceTags;
    model.AddSkinBetweenEnds(&root, &free, options);
    if (seamLines && seamLines->Count() > 0)
        model.AddSeamLines(&root, &free, seamLines, 0, 0, 0, extension, 0);
}

void StraightBranchOnCirc::AddEndConnector(Pattern3D& model, DuctEnd& free, int32_t connector,
                                           int32_t n)
{
    // The straight beyond the free end with what the extension leaves.
    const Point3D along(CosDeg(angle), SinDeg(angle), 0);
    if (extension > 0) {
        // A copy is moved, not the free end itself, so the end handed back by BuildBranch stays
        // where the extension begins.
        std::unique_ptr<DuctEnd> to(free.Clone());
        if (to) {
            to->TranslateXYZ(along.x * extension, along.y * extension, 0, 1);
            Pattern3D::SkinOptions options;
            model.AddSkinBetweenEnds(&free, to.get(), options);
        }
    }
    (void)n;
    // Uses tip, so BuildBranch has to set that beforehand. A negative extension counts as 0 here
    // and does not pull the connector back.
    if (connector > 0)
        model.AddEndInfo(tip.Plus(along.Times(std::fmax(extension, 0.0))), angle - 90,
                         connector);
}

void StraightBranchOnCirc::BuildBranch(const BuildBranchArgs& args)
{
    if (args.freeEnd)
        *args.freeEnd = nullptr;
    if (args.rootEnd)
        *args.rootEnd = nullptr;
    if (refused)
        return;
    // Everything is gathered in a local model and appended at the end, so an early return leaves
    // the target model unchanged.
    std::unique_ptr<Pattern3D> local(new (std::nothrow) Pattern3D(owner));
    if (!local)
        return;
    buildOrigin = args.origin;
    int32_t n = GetBranchSegments();
    // The branch is built upright on the +Y side and turned about the body axis afterwards; a
    // rotation of 90 needs no turn.
    tilt = 90 - rotation;
    if (tilt != 0)
        local->BeginGroup();
    origin = args.origin;
    // On a body with a flat, the round part that carries the branch is centred half the flat away
    // from the body's middle: a majorFlat of 100 moves the origin by 50, downwards for rotations
    // above 180.
    if (bodyElement)
        origin = origin.PlusY(rotation > 180 ? -bodyElement->majorFlat / 2
                                             : bodyElement->majorFlat / 2);
    DuctEnd* rootMade = nullptr;
    DuctEnd* freeMade = nullptr;
    if (!MakeEnds(&rootMade, &freeMade, 1, origin, &n))
        return;
    std::unique_ptr<DuctEnd> root(rootMade), free(freeMade);
    // The same foot points as in MakeEnds, worked out again to be kept as members; the two places
    // must change together.
    rootStart = origin.Plus(Point3D(position, bodyDiameter / 2, offset));
    rootFar = rootStart.PlusX(footprint);
    tip = rootFar.PolarXY(length, angle);
    // The point on the body axis level with the near foot, which serves as the pivot for the tilt.
    work[2] = rootStart.Plus(Point3D(0, -bodyDiameter / 2, -offset));
    rootCentre = Point3D::Point3DMidpoint(rootStart, rootFar);
    tip = tip.PolarXY(width / 2, angle + 90);
    tipX = tip.x;
    endCentre = free->Centre;
    axis = Point3D(1, 0, 0);
    // Needs rootCentre and endCentre from just above, and has to run before the end label is
    // placed at the root's centre.
    CentreEndOnBody(*root, bodyDiameter);
    if (!args.noModel) {
        BuildSkin(*local, *root, *free, args.seamLines, args.faceTags);
        AddEndConnector(*local, *free, args.connector, n);
    }
    // The distance from the free end's middle back along the branch to the body axis. Length 300,
    // width 100, 45 degrees and body radius 100 give 300 + 50 + 141.42 = 491.42.
    axisLength = length;
    // At 90 degrees the term is 0 but its tangent has no finite value, so it is left out.
    if (angle != 90)
        axisLength += (width / 2) / TanDeg(angle);
    axisLength += ((bodyElement ? bodyElement->width : bodyDiameter) / 2) / SinDeg(angle);
    axisCross = tip.PolarXY(axisLength, angle + 180);
    if (!args.noModel && !sizesAdjusted && args.endLabel > 0)
        local->AddEndNumberLabel(root->Centre, args.endLabel, 0);
    if (tilt != 0) {
        local->RotateGroup(work[2], tilt, 0, 0, 0);
        local->EndGroup();
        // The two centres are not part of the group and need their own turn. The members tip and
        // axisCross keep their values from before the tilt.
        rootCentre.RotateAbout(&work[2], tilt, 0, 0);
        endCentre.RotateAbout(&work[2], tilt, 0, 0);
        if (args.turnEnds) {
            root->Rotate(work[2], tilt, 0, 0, 0, 0);
            free->Rotate(work[2], tilt, 0, 0, 0, 0);
        }
    }
    if (args.rootEnd)
        *args.rootEnd = root.release();
    if (args.freeEnd)
        *args.freeEnd = free.release();
    if (!args.noModel) {
        // A model given by the caller takes precedence over the owner's; with neither, the local
        // pieces are dropped.
        Pattern3D* target = args.model ? args.model : owner->model3D;
        if (target)
            target->Append(local.get(), 1);
    }
}

Island* StraightBranchOnCirc::MakeHoleIsland(StraightElement*, double, int32_t)
{
    DuctEnd* rootMade = nullptr;
    DuctEnd* freeMade = nullptr;
    // This origin cancels the branch's position along the body, so the far foot lies at x = 0 as
    // CutHoleInBody expects. The caller owns the returned island.
    if (!MakeEnds(&rootMade, &freeMade, 0, Point3D(-position - footprint, 0, 0), nullptr))
        return nullptr;
    std::unique_ptr<DuctEnd> root(rootMade), free(freeMade);
    return DevelopHoleOfEnd(*root, bodyDiameter, 1, 1);
}

void StraightBranchOnCirc::DevelopBranch(const DevelopPasser* passer, Pattern* tagPattern)
{
    ResetParts(0, 1);
    if (refused)
        return;
    const int32_t n = GetNSCForDiameter(cornerDiameter);
    // The arc between neighbouring points: a corner diameter of 200 with 32 points gives 19.63.
    const double segment = cornerDiameter * MathPi / n;
    DuctEnd* rootMade = nullptr;
    DuctEnd* freeMade = nullptr;
    if (!MakeEnds(&rootMade, &freeMade, 0, Point3D(), nullptr))
        return;
    std::unique_ptr<DuctEnd> root(rootMade), free(freeMade);
    // Without any seam set, one at point 0 is added, and it remains in seamPoints for later calls.
    if (seamPoints.Count() == 0)
        seamPoints.InsertAt(0, -1);
    const int32_t firstEnd = passer ? passer->GetEndNumber(0) : 0;
    const int32_t seamCount = seamPoints.Count();
    // A copy is used so that the extension set below does not change the caller's passer.
    std::unique_ptr<DevelopPasser> own(passer ? passer->Clone() : new (std::nothrow) DevelopPasser());
    if (!own)
        return;
    own->SetReal(2, extension);
    free->SetDevelopValues(1, cornerDiameter, 0);
    root->SetDevelopValues(0, cornerDiameter, 0);
    // Declared after the ends and the passer whose plain pointers it receives, so it is destroyed
    // before them.
    OwnedElement<EndDeveloper> developer(new (std::nothrow) EndDeveloper(
        this, free.get(), root.get(), &seamPoints, own.get(), depthFlat > 0 ? n / 2 - 2 : 0));
    if (!developer)
        return;
    developer->SetValues(edgeDivision[0], edgeDivision[1], edgeDivision[2]);
    if (collarLength > 0) {
        developer->FreeEndValue = collarLength;
        developer->CollarFlag = 0;
    }
    if (edgeFactorAngle > 0) {
        developer->EdgeFactorOn = 1;
        developer->EdgeFactor = edgeFactor;
        // The factor covers the points from the angle round to its mirror image: an angle of 90
        // runs from 90 to 270.
        developer->EdgeFactorFrom = AngleToPointIndex(edgeFactorAngle, n, 0);
        developer->EdgeFactorTo = AngleToPointIndex(360 - edgeFactorAngle, n, 0);
    }
    developer->SegmentLength = segment;
    developer->SegmentFlag = 1;
    developer->Develop(0, nullptr);
    developer.Output();
    if (tagPattern)
        tagPattern->TagLastSides(this, firstEnd, seamCount, 0);
    // The lathe cut is set only for a full circle with a single seam, and only if the development
    // left a part.
    if (seamCount == 1 && widthFlat == 0 && depthFlat == 0 && GetPart(-1))
        SetPartLatheCut(cornerDiameter, 180, 0);
}

// ---- the two profiles -------------------------------------------------------------------

CircBranchElement::CircBranchElement(Pattern* ownerPattern, double body, double diameter,
                                     double branchLength, double branchAngle, double at,
                                     double across, double turn, double ext, double factorAngle,
                                     double factor)
    : StraightBranchOnCirc(ownerPattern, body, diameter, diameter, -1, branchLength, branchAngle,
                           at, across, turn, ext, factorAngle, factor, 0, 0)
{
}

// The radius of -1 makes the shorter side fully round, so only the longer one keeps a flat. The
// edge factor is fixed at 0.
OvalBranchElement::OvalBranchElement(Pattern* ownerPattern, double body, double w, double d,
                                     double branchLength, double branchAngle, double at,
                                     double across, double turn, double ext,
                                     double factorAngle, int32_t raise, int32_t flange)
    : StraightBranchOnCirc(ownerPattern, body, w, d, -1, branchLength, branchAngle, at, across,
                           turn, ext, factorAngle, 0, raise, flange)
{
}
