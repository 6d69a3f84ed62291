// The round branch's development, insulation pieces, model and volume.
#include "patterns/roundbranches/CircBranchOnStraight.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/Box2D.h"
#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/elements/BranchOnCirc.h"
#include "patterns/elements/CircStraightElement.h"
#include "patterns/elements/round/CircReducerElement.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Filters out points with an infinite or NaN coordinate, which a division by a very small sine can
// produce.
bool Finite(const Point3D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

// The outline of branch i's hole in the flat body, in the branch's own
// frame; along is the extra distance along the body of an elliptical hole.
Island* CircBranchOnStraight::MakeBranchOutline(int32_t, CircBranchElement& branch, double* along)
{
    *along = 0;
    // Number 80 alone takes the elliptical profile and reports a distance along the body; for the
    // others along stays 0 and the branch element makes the outline from the body element.
    if (number == 80)
        return MakeEllipticalHole(branch, along);
    return branch.MakeHoleIsland(bodyElement, 0, 0);
}

// Returns an outline the caller owns, or null when none could be made. The distance along the body
// is reported through the optional last argument; Develop needs it to place the hole, while
// SurfaceArea leaves it out because the area does not depend on position.
Island* CircBranchOnStraight::MakeBodyHole(int32_t i, CircBranchElement& branch, double* along)
{
    double extra = 0;
    Island* outline = MakeBranchOutline(i, branch, &extra);
    if (along)
        *along = extra;
    // The circle is centred on the middle of the true outline's bounding box, so it stays in the
    // same frame: a box from x = 10 to x = 50 puts it at x = 30. The outline must be measured
    // before it is deleted.
    if (outline && IsHoleOnly()) {
        // A plain round hole of the branch's size where the branch stands.
        Box2D box;
        outline->GetBounds(box, 751);
        const double x = (box.MinX() + box.MaxX()) / 2, y = (box.MinY() + box.MaxY()) / 2;
        delete outline;
        outline = AddCircleIsland(branch.width / 2, 0, 1, x, y, 0, 1, 1);
    }
    return outline;
}

// Builds the ellipse above the body, projects it point by point onto the cylinder and hands the
// resulting curve over for unrolling. Returns null when the sizes or the angle make that
// impossible, and the callers then skip the hole.
Island* CircBranchOnStraight::MakeEllipticalHole(CircBranchElement& branch, double* along)
{
    // An elliptical profile about the branch's axis, its half-axes the
    // branch radius widened by half of option 21 (in the plane of the body
    // axis) and of option 22 (across), pushed along the axis onto the body
    // and unrolled. It starts at its far point along the body, which lies v
    // beyond the branch's own.
    const double h = branch.angle, r = branch.width / 2, R = bodyRadius;
    // A branch 200 wide with option 21 at 20 gives a = 100 + 10 = 110. Negative options narrow the
    // ellipse, down to the point where the next test rejects it.
    const double a = r + GetOptionValue(21) / 2, b = r + GetOptionValue(22) / 2;
    // Written as negated comparisons so that NaN is refused too. An angle strictly between 0 and
    // 180 keeps the sine positive, and the code below divides by it.
    if (!(a > 0) || !(b > 0) || !(h > 0 && h < 180) || !(R > 0))
        return nullptr;
    *along = (GetOptionValue(21) / 2) / SinDeg(h);
    // The widening is measured square to the branch axis, so along the body it grows by 1 / sin h:
    // option 21 at 20 and h = 30 give along = 10 / 0.5 = 20.
    const Point3D foot(-branch.footprint - *along, R, branch.offset);
    const Point3D axis(CosDeg(h), SinDeg(h), 0);
    // With h = 90, r = 100 and option 21 at 20, adding the footprint back leaves x at -10, and the
    // step of r at h + 90 puts the centre at x = -110. The half-axis of 110 then ends exactly at x
    // = 0.
    const Point3D centre = foot.PlusX(branch.footprint).Plus(axis.Times(branch.length))
                               .PolarXY(r, h + 90);
    const int32_t n = GetNSCForDiameter(branch.width);
    std::unique_ptr<DuctEnd> profile(new (std::nothrow) EllipticalEnd(centre, a, b, h + 90, n, 0, 0));
    if (!profile)
        return nullptr;
    // The start has to be shifted before the loop below, because root takes its points in the
    // profile's order and so inherits its starting point.
    profile->ShiftStart(-(n / 4 + 2), 0);
    DuctEnd root(n, 0, profile.get());
    for (int32_t i = 0; i < profile->Count(); ++i) {
        const Point3D q = profile->GetPoint(i);
        // Wider than the body: the hole cannot be cut.
        if (std::fabs(q.z) > R)
            return nullptr;
        // The distance from the profile point back along the branch axis to the upper half of the
        // cylinder. With R = 100, z = 60, y = 200 and h = 30 the surface lies at y = 80, so lambda
        // = 120 / 0.5 = 240.
        const double lambda = (q.y - std::sqrt(R * R - q.z * q.z)) / SinDeg(h);
        root.AppendPoint(q.Minus(axis.Times(lambda)));
    }
    return DevelopHoleOfEnd(root, bodyDiameter, 1, 1);
}

// Makes the flat parts in a fixed order: the body is developed whole, each hole is cut into it,
// and after the last hole it is split at its seams and output. Branches and hole plates are
// handled in the same loop as the holes, the reducer and damper blades after the body.
void CircBranchOnStraight::Develop()
{
    // Numbers above 2000 leave here with an empty part list; their insulation panels are made by
    // DevelopAlternative.
    if (IsPipework()) {
        ResetParts(1, 0);
        return;
    }
    Calculate(0);
    ResetParts(1, 0);
    // The body element is needed even by numbers without a body, since the branch outlines are
    // worked out against it.
    if (noBranchBuilt || !bodyElement)
        return;
    // Read before the body is split, so that a reducer without seams of its own starts at the same
    // angle as the body.
    const double firstSeam =
        bodyElement->seamAngles.Count() > 0 ? bodyElement->seamAngles.At(0) : 0;
    // When this is false no body is developed and no hole is cut, but the branches, hole plates
    // and reducer below are still made. SurfaceArea repeats this condition and has to change with
    // it.
    const bool body = bodyPieces != 0 && HasBody() && number != 70;
    if (body) {
        DevelopPasser passer;
        passer.AddEndNumber(casingForm ? 0 : 1);
        // With a reducer the far end of the straight is a joint and not the end of the run. For
        // number 160 it carries end number 5, the one DevelopReducer gives first for the cone.
        if (hasReducer) {
            passer.AddEndNumber(number == 160 || number == 2160 ? 5 : 2);
            passer.AddReal(1.0);
        } else {
            passer.AddEndNumber(casingForm ? 0 : 2);
        }
        passer.AddEdgeCode(1);
        bodyElement->DevelopStraight(&passer, casingForm ? GetOptionValue(10) : 0, 0, 0, 0, 0);
    }
    // A casing takes option 9 in full, other forms minus half of it: option 9 at 6 gives 6 or -3.
    const double holeValue = casingForm ? GetOptionValue(9) : -GetOptionValue(9) / 2;
    const bool holeOnly = IsHoleOnly();
    for (int32_t i = 0; i < branchElements.Count(); ++i) {
        CircBranchElement& branch = *branchElements.At(i);
        if (body) {
            double along = 0;
            std::unique_ptr<Island> outline(MakeBodyHole(i, branch, &along));
            if (outline) {
                outline->SetSectionValue(holeValue, 0);
                // The outline is placed by its far point along the body: position 300, footprint
                // 200 and along 10 put it at 510. Leaving out along would shift an elliptical hole
                // against its branch. The outline remains owned here.
                bodyElement->CutHole(outline.get(), branch.position + branch.footprint + along,
                                     branch.offset, branch.rotation);
            }
        }
        if (branchPieces != 0 && !holeOnly && !casingForm) {
            // The first branch uses end 3 and the second end 4; from the third on, and for all
            // branches of number 830, end 3 is shared. The edge codes follow the same pattern with
            // 2 and 3, unless option 19 is 1, which gives every branch edge code 1. Build3D uses
            // the same rule for its ends.
            const bool shared = number == 830 || i >= 2;
            DevelopPasser passer;
            passer.AddEndNumber(shared ? 3 : i + 3);
            passer.AddEndNumber(0);
            passer.AddEdgeCode(GetOptionValue(19) == 1 ? 1 : shared ? 2 : i + 2);
            passer.AddReal(GetOptionValue(10));
            // The seams have to be in place before the branch is developed, as its pieces are
            // divided there.
            branch.SetSeamPositions(GetOptionValue(11), branchPieces, -1);
            branch.DevelopBranch(&passer, nullptr);
            branch.OutputParts(-1, nullptr, 0, 0);
        }
        const double round = number == 70 ? GetDimValue(20) : plateMarginRound;
        // A choice of 0 or more in option 20 gives the plate one margin both ways: with 30 round
        // and 50 along, both become 30. Number 70 then replaces the margin along the body by the
        // branch position.
        double alongMargin = GetOptionChoice(20) >= 0 ? round : plateMarginAlong;
        if (number == 70)
            alongMargin = branch.position;
        // One positive margin is enough for a plate; an infinite or NaN margin suppresses it.
        if ((round > 0 || alongMargin > 0) && std::isfinite(round) && std::isfinite(alongMargin)) {
            double along = 0;
            // Uses the true branch outline and not MakeBodyHole, so the plate follows the branch
            // even where the body gets a plain round hole. A fresh outline is made because the
            // first one already carries the body's section value.
            std::unique_ptr<Island> plate(MakeBranchOutline(i, branch, &along));
            if (plate) {
                plate->SetSectionValue(-GetOptionValue(9) / 2, 0);
                DevelopHolePlate(plate.get(), alongMargin, round, GetOptionValue(14),
                                 GetOptionValue(16) == 0 ? 1 : 0, nullptr, 0);
            }
        }
    }
    // Splitting waits until the loop has cut every hole, so a hole that reaches over a seam is cut
    // while the body is still whole.
    if (body) {
        bodyElement->SplitAtSeams();
        bodyElement->OutputParts(-1, nullptr, 0, 0);
    }
    if (hasReducer && reducerElement && reducerPieces != 0)
        DevelopReducer(firstSeam);
    DevelopDamperBlades();
}

// Develops the cone with one split angle per piece, either from its own options or lined up with
// the body. The caller has already checked that the element exists and that there are pieces to
// make.
void CircBranchOnStraight::DevelopReducer(double firstSeam)
{
    DevelopPasser passer;
    passer.AddEndNumber(5);
    passer.AddEndNumber(2);
    passer.AddEdgeCode(1);
    // For three pieces with option 30 in use the angles come from options 31, 32 and 33. Otherwise
    // they are the body's first seam and options 2 and 3.
    const bool own = IsOptionUsed(30);
    // Angles left from an earlier development must go first, or they would add further splits.
    reducerElement->splitAngles.RemoveAll();
    reducerElement->splitAngles.InsertAt(own ? GetOptionValue(31) : firstSeam, -1);
    for (int32_t k = 1; k < reducerPieces; ++k) {
        const double a = GetOptionValue(own ? 31 + k : 1 + k);
        // A repeated angle is entered once, so equal options leave fewer split angles than
        // reducerPieces.
        if (reducerElement->splitAngles.Find(a) < 0)
            reducerElement->splitAngles.InsertAt(a, -1);
    }
    reducerElement->Develop(&passer, reducerElement->GetSplitNSC(reducerPieces), nullptr, 0, 1);
    reducerElement->OutputParts(-1, nullptr, 0, 0);
}

// ---- insulation ---------------------------------------------------------------------------

bool CircBranchOnStraight::DevelopsOutsideLagging()
{
    // This list includes 2875, which the similar lists in Build3D and GetVolume do not, so the
    // three cannot simply be merged.
    return (number == 2042 || number == 2044 || number == 2047 || number == 2160 ||
            number == 2875) &&
           GetItemInsulationStatus() == 2;
}

// Makes the insulation as flat panels: a rectangle for the body, a tapered panel for the reducer
// and a developed surface for each branch. The setting passed in has no effect.
void CircBranchOnStraight::DevelopAlternative(int32_t)
{
    Calculate(0);
    ResetParts(1, 0);
    if (noBranchBuilt)
        return;
    // The panel is as wide as the circumference and covers both end extensions: a body of 1000
    // with 50 at each end gives a length of 1100.
    if (bodyPieces != 0 && HasBody())
        DevelopNamedPanel(end1Extension + bodyLength + end2Extension, MathPi * bodyDiameter,
                          VokText(u"Body Insulation"));
    if (hasReducer) {
        DevelopNamedTaperedPanel(MathPi * bodyDiameter, MathPi * reducerDiameter, reducerLength,
                                 VokText(u"Reducer Insulation"), 0, 0, 0);
        RotatePart(90);
    }
    if (!HasBranchGeometry() || branchPieces == 0)
        return;
    for (int32_t k = 0; k < branchElements.Count(); ++k) {
        CircBranchElement& branch = *branchElements.At(k);
        DuctEnd* rootMade = nullptr;
        DuctEnd* freeMade = nullptr;
        // A branch whose ends cannot be made is left out. The names use the branch index, so the
        // third branch is still called Branch 3 when the second is missing.
        if (!branch.MakeEnds(&rootMade, &freeMade, 0, bodyStart, nullptr))
            continue;
        std::unique_ptr<DuctEnd> root(rootMade), free(freeMade);
        // Lengthens the branch by its extension before developing, so the panel covers that part
        // as well.
        free->MoveAwayFrom(*root, branch.extension);
        DevelopPasser passer;
        DynArray<int32_t> seams;
        seams.InsertAt(0, -1);
        // The developer works on raw pointers to the ends, seams and passer. They are declared
        // before it and therefore outlive it, which a reordering must preserve.
        OwnedElement<EndDeveloper> developer(
            new (std::nothrow) EndDeveloper(this, free.get(), root.get(), &seams, &passer, 0));
        if (!developer)
            continue;
        developer->Develop(0, nullptr);
        const int32_t before = GetPartCount();
        developer.Output();
        // The last part is renamed only if this branch really added one; otherwise the name would
        // land on the body, reducer or previous branch panel.
        if (GetPartCount() > before) {
            VokText text;
            text.Format(u"Branch %i Insulation", int(k + 1));
            if (Part* part = GetPart(GetPartCount() - 1))
                part->name = text;
        }
    }
}

// ---- the model ----------------------------------------------------------------------------

void CircBranchOnStraight::BuildBody3D(Pattern3D& model)
{
    // The end of the straight itself for now; with a reducer it is moved to the far end of the run
    // further down.
    bodyEnd = bodyStart + Point3D(bodyLength, 0, 0);
    startDiameter3D = endDiameter3D = GetDimValue(0);
    // An extension dim with a choice of 0 or more is recorded as 0 here, while the skin below is
    // still drawn with the calculated extension.
    end1Extension3D = GetDimChoice(2) >= 0 ? 0 : GetDimValue(2);
    end2Extension3D = GetDimChoice(3) >= 0 ? 0 : GetDimValue(3);
    const int32_t n = GetCircleSegments();
    const double d = bodyDiameter, r = bodyRadius;
    const Point3D start = bodyStart - Point3D(end1Extension, 0, 0);
    // With a reducer the second extension belongs beyond the cone. For a body of 1000, a reducer
    // of 300 and an extension of 50, the straight stops at 1000 and the run ends at 1350; without
    // the reducer it ends at 1050.
    const Point3D finish = hasReducer ? bodyEnd : bodyEnd + Point3D(end2Extension, 0, 0);
    {
        std::unique_ptr<DuctEnd> a(new (std::nothrow) CircEnd(start, d, 90, n));
        std::unique_ptr<DuctEnd> b(new (std::nothrow) CircEnd(finish, d, 90, n));
        if (a && b)
            model.AddSkinBetweenEnds(a.get(), b.get(), Pattern3D::SkinOptions());
    }
    // Markers are numbered from 0 and placed only when the end codes reach that far: end 0 needs
    // one code, the joint marker 4 needs five.
    if (endCodes.Count() > 0)
        model.AddEndMarker(new (std::nothrow) CADEndInfo3D(0, start, Point3D(-1, 0, 0)));
    if (hasReducer && reducerElement) {
        reducerElement->BuildCone3D(bodyEnd, 0, &model);
        const Point3D farEnd = bodyEnd + Point3D(reducerLength + end2Extension, 0, 0);
        if (endCodes.Count() > 1)
            model.AddEndMarker(new (std::nothrow) CADEndInfo3D(1, farEnd, Point3D(1, 0, 0)));
        // The joint between the straight and the reducer.
        if (endCodes.Count() > 4)
            model.AddEndMarker(new (std::nothrow) CADEndInfo3D(4, bodyEnd, Point3D(1, 0, 0)));
        startDiameter3D = bodyDiameter;
        endDiameter3D = reducerDiameter;
        bodyEnd = farEnd;
    } else if (endCodes.Count() > 1) {
        model.AddEndMarker(new (std::nothrow) CADEndInfo3D(1, finish, Point3D(1, 0, 0)));
    }
    if (!WantsDimAnnotations())
        return;
    const Point3D o = bodyStart;
    if (IsDimAnnotated(0, false))
        model.AddDimension(0, o + Point3D(0, -r, 0), o + Point3D(0, r, 0), 109);
    if (IsDimAnnotated(1, false))
        model.AddDimension(1, o + Point3D(0, -r, 0), o + Point3D(bodyLength, -r, 0), 109);
    if (IsDimAnnotated(2, false))
        model.AddDimension(2, o + Point3D(0, r, 0), o + Point3D(-end1Extension, r, 0), 127);
    // Left out with a reducer, because the second extension then does not start where the straight
    // ends.
    if (IsDimAnnotated(3, false) && !hasReducer)
        model.AddDimension(3, o + Point3D(bodyLength, r, 0),
                           o + Point3D(bodyLength + end2Extension, r, 0), 127);
    if (hasReducer) {
        const Point3D e = o + Point3D(bodyLength + reducerLength, 0, 0);
        if (IsDimAnnotated(18, false))
            model.AddDimension(18, e + Point3D(0, -reducerDiameter / 2, 0),
                               e + Point3D(0, reducerDiameter / 2, 0), 109);
        if (IsDimAnnotated(19, false))
            model.AddDimension(19, o + Point3D(bodyLength, -r, 0), e + Point3D(0, -r, 0), 109);
    }
    // Placed after the early return above, so the seam label appears only when dimension
    // annotations are wanted.
    model.AddSeamLabel(o + Point3D(bodyLength / 2, r, 0), 9, 0, 0, -1);
}

void CircBranchOnStraight::BuildCasing3D(Pattern3D& model)
{
    // The crossing duct along X, the casing across it tilted by dim 6.
    const double d0 = GetDimValue(0), d4 = GetDimValue(4), length = GetDimValue(5);
    const double tilt = GetDimValue(6);
    const int32_t n = GetCircleSegments();
    // The duct is twice the casing diameter long and the casing stands at its middle. With dim 4
    // at 300 the duct runs from 0 to 600 and an upright casing covers 150 to 450.
    bodyEnd = bodyStart + Point3D(2 * d4, 0, 0);
    {
        std::unique_ptr<DuctEnd> a(new (std::nothrow) CircEnd(bodyStart, d0, 90, n));
        std::unique_ptr<DuctEnd> b(new (std::nothrow) CircEnd(bodyEnd, d0, 90, n));
        if (a && b)
            model.AddSkinBetweenEnds(a.get(), b.get(), Pattern3D::SkinOptions());
    }
    if (endCodes.Count() > 0)
        model.AddEndMarker(new (std::nothrow) CADEndInfo3D(0, bodyStart, Point3D(-1, 0, 0)));
    const Point3D mid = bodyStart + Point3D(d4, 0, GetDimValue(8));
    // The group confines the rotation to the casing skin; the crossing duct added before it stays
    // in place. The casing is built upright, so a tilt of 90 turns it by 0 and a tilt of 60 by 30.
    model.BeginGroup();
    {
        std::unique_ptr<DuctEnd> a(
            new (std::nothrow) CircEnd(mid - Point3D(0, length / 2, 0), d4, 0, n));
        std::unique_ptr<DuctEnd> b(
            new (std::nothrow) CircEnd(mid + Point3D(0, length / 2, 0), d4, 0, n));
        if (a && b)
            model.AddSkinBetweenEnds(a.get(), b.get(), Pattern3D::SkinOptions());
    }
    model.RotateGroup(mid, 0, 0, 90 - tilt, 0);
    model.EndGroup();
    if (!WantsDimAnnotations())
        return;
    if (IsDimAnnotated(0, false))
        model.AddDimension(0, bodyStart + Point3D(0, -d0 / 2, 0), bodyStart + Point3D(0, d0 / 2, 0),
                           109);
    if (IsDimAnnotated(5, false))
        model.AddDimension(5, mid - Point3D(d4 / 2, length / 2, 0),
                           mid + Point3D(-d4 / 2, length / 2, 0), 91);
}

void CircBranchOnStraight::AddBranchAnnotations(Pattern3D& model)
{
    // Only the first branch is dimensioned and used for the insert point.
    if (branchElements.Count() == 0)
        return;
    CircBranchElement& b = *branchElements.At(0);
    const double R = bodyRadius, c = b.width;
    const Point3D foot = bodyStart + Point3D(b.position + b.footprint / 2, 0, 0);
    const Point3D axis(CosDeg(b.angle), SinDeg(b.angle), 0);
    // Where the branch axis meets the body axis.
    const double s = SinDeg(b.angle);
    const Point3D cross =
        s != 0 ? foot - axis.Times(R / s) + Point3D(0, 0, 0) : foot;
    // Set before the annotation test, because Build3D reads the insert point back for the branch
    // alone whether or not dimensions are shown.
    if (Finite(cross))
        model.SetInsertPoint(cross);
    if (!WantsDimAnnotations())
        return;
    const Point3D tip = foot + Point3D(0, R, b.offset) + axis.Times(b.length + (s != 0 ? 0 : 0));
    const Point3D across(-SinDeg(b.angle), CosDeg(b.angle), 0);
    // The points are worked out for a branch at rotation 90 and then turned about the body start:
    // rotation 90 leaves them alone, rotation 30 turns them by 60.
    auto turned = [&](Point3D p) {
        p.RotateAbout(&bodyStart, 90 - b.rotation, 0, 0);
        return p;
    };
    if (IsDimAnnotated(4, false))
        model.AddDimension(4, turned(tip + across.Times(-c / 2)), turned(tip + across.Times(c / 2)),
                           9);
    if (UsesCentreLineDims()) {
        if (IsDimAnnotated(5, false))
            model.AddDimension(5, turned(cross), turned(tip), 9);
        if (IsDimAnnotated(7, false) && GetDimChoice(7) < 0)
            model.AddDimension(7, bodyStart, cross, 9);
    } else {
        const Point3D out(0, 0, R);
        if (IsDimAnnotated(5, false))
            model.AddDimension(5, turned(foot + Point3D(0, R, 0) + out),
                               turned(tip + out), 9);
        if (IsDimAnnotated(7, false))
            model.AddDimension(7, bodyStart + Point3D(0, R, R),
                               bodyStart + Point3D(b.position, R, R), 9);
    }
}

void CircBranchOnStraight::BuildHolePlate3D(Pattern3D& model, CircBranchElement& branch)
{
    // The plate round the branch: the body surface between two rings moved
    // out by the margin along the body, over the angle of the round margin.
    const double along = GetOptionChoice(20) >= 0 ? plateMarginRound : plateMarginAlong;
    const double from = branch.position - along, to = branch.position + branch.footprint + along;
    // The second term is the angle taken up by half the branch: radius 50 on a body of radius 100
    // gives 30 degrees. The minimum keeps a branch wider than the body from exceeding the range of
    // the arc sine.
    const double half = 180 * plateMarginRound / (MathPi * bodyDiameter) +
                        ArcSinDeg(std::fmin(branch.width / 2, bodyRadius), bodyRadius, false, 0);
    const int32_t n = 24;
    // Raises the plate slightly off the body, since two surfaces at the same radius would show
    // through each other.
    const double lift = GetUnitScale() / 25;
    const double r = bodyRadius + lift;
    for (int32_t k = 0; k < n; ++k) {
        // The strips share their edges and span the whole angle: a half angle of 30 gives 24
        // strips of 2.5 degrees each. Angle 0 points along Z and 90 along Y, as for the hole
        // markers in Build3D.
        const double a0 = branch.aroundAngle - half + 2 * half * k / n;
        const double a1 = branch.aroundAngle - half + 2 * half * (k + 1) / n;
        const Point3D p0(from, r * SinDeg(a0), r * CosDeg(a0)), p1(from, r * SinDeg(a1), r * CosDeg(a1));
        const Point3D q0(to, p0.y, p0.z), q1(to, p1.y, p1.z);
        model.AddQuad(bodyStart + p0, bodyStart + p1, bodyStart + q1, bodyStart + q0, 15);
    }
}

// Recalculates from a body starting at the origin and fills the given model, or the pattern's own
// when none is given. The body comes before the branches, and the end labels are added last.
void CircBranchOnStraight::Build3D(Pattern3D* given)
{
    bodyStart = Point3D();
    Calculate(1);
    Pattern3D* target = given ? given : model3D;
    if (!target)
        return;
    Pattern3D& model = *target;
    if (casingForm) {
        if (!noBranchBuilt)
            BuildCasing3D(model);
        model.AddEndLabels(0, -1, 0, 0, nullptr, 73);
        return;
    }
    if (HasBody() && bodyElement && bodyLength > 0 && std::isfinite(bodyLength))
        BuildBody3D(model);
    else if (!HasBody())
        model.AdvanceEndNumber(2);
    if (!sizesAdjusted)
        branchOrigins.RemoveAll();
    if (HasBranchGeometry()) {
        const bool pipework = number == 2042 || number == 2044 || number == 2047 || number == 2160;
        bool endThreeBuilt = false;
        for (int32_t i = 0; i < branchElements.Count(); ++i) {
            CircBranchElement& branch = *branchElements.At(i);
            const bool shared = number == 830 || i >= 2;
            // For three branches the ends come out as 3, 4 and 0, and for number 830 as 3, 0, 0.
            // The value counts from 1, so end 3 needs three end codes; without them it falls back
            // to 0.
            int32_t end = shared ? 3 : i + 3;
            // Every branch of one shared end after the first builds without a marker.
            if (end == 3) {
                if (endThreeBuilt)
                    end = 0;
                endThreeBuilt = true;
            }
            if (end > endCodes.Count())
                end = 0;
            BuildBranchArgs args;
            args.origin = bodyStart;
            args.connector = end;
            args.endLabel = pipework ? i + 1 : 0;
            args.model = &model;
            // The branch needs the current body element before it is built, as it has to meet the
            // body's surface.
            branch.SetBodyElement(bodyElement);
            branch.BuildBranch(args);
            if (i == 0 && showPlate3D)
                BuildHolePlate3D(model, branch);
        }
        AddBranchAnnotations(model);
    } else {
        // Only the holes: the branch ends are marked where they open.
        for (int32_t i = 0; i < branchElements.Count() && i + 2 < endCodes.Count(); ++i) {
            CircBranchElement& branch = *branchElements.At(i);
            // The marker faces straight out from the body surface at the middle of the footprint:
            // rotation 0 faces Z, rotation 90 faces Y.
            const Point3D out(0, SinDeg(branch.rotation), CosDeg(branch.rotation));
            const Point3D at = bodyStart + Point3D(branch.position + branch.footprint / 2, 0, 0) +
                               out.Times(bodyRadius);
            model.AddEndMarker(new (std::nothrow) CADEndInfo3D(i + 2, at, out));
        }
    }
    // The branch alone marks the existing duct's ends where its axis meets
    // that duct's axis.
    if (!HasBody() && branchElements.Count() > 0 && endCodes.Count() > 1) {
        // Reads the point that AddBranchAnnotations set, so this must follow the branch block.
        // Both ends sit on that one point and face opposite ways.
        Point3D at;
        model.GetInsertPoint(at);
        model.AddEndMarker(new (std::nothrow) CADEndInfo3D(0, at, Point3D(-1, 0, 0)));
        model.AddEndMarker(new (std::nothrow) CADEndInfo3D(1, at, Point3D(1, 0, 0)));
    }
    model.AddEndLabels(0, -1, 0, 0, nullptr, 73);
}

// ---- volume and surface ---------------------------------------------------------------------

double CircBranchOnStraight::GetVolume()
{
    // Every other number uses the general volume of the base class.
    if (!(number == 2042 || number == 2044 || number == 2047 || number == 2160))
        return Pattern::GetVolume();
    volumeFailed = 0;
    // The flag applies to this one calculation and is cleared at once, so later calculations see
    // the normal sizes.
    plainSizes = 1;
    Calculate(0);
    plainSizes = 0;
    const double R = bodyRadius;
    double volume = 0;
    if (HasBody()) {
        // The second extension is added separately, because behind a reducer it has the reducer's
        // diameter.
        volume = MathPi * R * R * (end1Extension + bodyLength);
        if (hasReducer) {
            const double r2 = reducerDiameter / 2;
            // A cone frustum: radii 100 and 50 over a length of 300 give pi / 3 * 300 * 17500,
            // about 5.5 million. For equal radii the formula reduces to the plain cylinder.
            volume += std::fabs(R - r2) < 0.00001
                          ? MathPi * R * R * reducerLength
                          : MathPi / 3 * reducerLength * (R * R + R * r2 + r2 * r2);
            volume += MathPi * r2 * r2 * end2Extension;
        } else {
            volume += MathPi * R * R * end2Extension;
        }
    }
    if (HasBranchGeometry()) {
        for (int32_t i = 0; i < branchElements.Count(); ++i) {
            CircBranchElement& branch = *branchElements.At(i);
            DuctEnd* rootMade = nullptr;
            DuctEnd* freeMade = nullptr;
            // One branch without ends voids the whole volume instead of giving a partial sum. The
            // loop is left with break so that the elements are still deleted below.
            if (!branch.MakeEnds(&rootMade, &freeMade, 1, Point3D(), nullptr)) {
                volumeFailed = 1;
                break;
            }
            std::unique_ptr<DuctEnd> root(rootMade), free(freeMade);
            const Point3D c = free->Centre;
            // A free end centred on the origin within 0.001 is taken as a failed branch.
            if (std::fabs(c.x) < 0.001 && std::fabs(c.y) < 0.001 && std::fabs(c.z) < 0.001) {
                volumeFailed = 1;
                break;
            }
            const double rb = branch.width / 2;
            // The ends are not moved apart by the extension here, so it is added as a cylinder of
            // its own.
            volume += VolumeBetweenEnds(this, free.get(), root.get(), 0) +
                      MathPi * rb * rb * branch.extension;
        }
    }
    // The elements were built with plainSizes set and must not be reused, so anything that needs
    // them afterwards has to calculate again.
    DeleteElements();
    if (volumeFailed || !std::isfinite(volume))
        return 0;
    return StoreVolume(volume);
}

bool CircBranchOnStraight::CrossesFirstSeam(CircBranchElement& branch, Island& hole)
{
    // Where the body places the hole round its girth, as it cuts it.
    if (!bodyElement || !(bodyRadius > 0))
        return false;
    const double r = bodyRadius, y = branch.offset;
    // An offset of 50 on radius 100 swings the hole by 30 degrees. Limiting the ratio to 1 avoids
    // NaN for an offset beyond the radius, and offsets within 0.01 count as central.
    const double t = RadToDeg(std::asin(std::fmin(1.0, std::fabs(y) / r)));
    const double s = y > 0.01 ? 1 : y < -0.01 ? -1 : 0;
    const double first = bodyElement->seamAngles.Count() > 0 ? bodyElement->seamAngles.At(0) : 0;
    // The girth position measured from the first seam: rotation 90 less 30 with a seam at 0 leaves
    // 60 degrees, or 104.7 on radius 100. A hole reaching 110 below that point crosses the seam.
    const double at = NormaliseAngle(branch.rotation - t * s - first) * MathPi * r / 180;
    Box2D box;
    hole.GetBounds(box, 0);
    return at + box.MinY() < 0 || at + box.MaxY() > 2 * MathPi * r;
}

double CircBranchOnStraight::SurfaceArea()
{
    // Only the surfaces developed here: the body less its holes, the
    // branches and the reducer cone.
    Calculate(0);
    if (noBranchBuilt || !bodyElement)
        return 0;
    double area = 0;
    const bool body = bodyPieces != 0 && HasBody() && number != 70;
    if (body)
        area += MathPi * bodyDiameter * bodyLength;
    for (int32_t i = 0; i < branchElements.Count(); ++i) {
        CircBranchElement& branch = *branchElements.At(i);
        if (body) {
            // Uses the same hole as Develop, including the plain circle in hole-only mode, so the
            // area matches the cut part.
            std::unique_ptr<Island> hole(MakeBodyHole(i, branch));
            if (hole) {
                hole->ClearBoxCache(1);
                // A hole across the wrap's seam edge is cut whole from both
                // edges, and each copy takes its area from the part.
                area -= std::fabs(hole->GetArea()) * (CrossesFirstSeam(branch, *hole) ? 2 : 1);
            }
        }
        const double round = number == 70 ? GetDimValue(20) : plateMarginRound;
        const double alongMargin =
            number == 70 ? branch.position : GetOptionChoice(20) >= 0 ? round : plateMarginAlong;
        if (round > 0 && alongMargin > 0 && GetOptionValue(16) == 0) {
            double along = 0;
            std::unique_ptr<Island> hole(MakeBranchOutline(i, branch, &along));
            if (hole) {
                Box2D box;
                hole->GetBounds(box, 0);
                hole->ClearBoxCache(1);
                // The plate is the hole's bounding box widened by the margins, less the hole. A
                // round hole of 200 with margins of 30 gives 260 * 260 - 31416 = 36184.
                area += (box.MaxX() - box.MinX() + 2 * alongMargin) *
                            (box.MaxY() - box.MinY() + 2 * round) -
                        std::fabs(hole->GetArea());
            }
        }
        // These are the cases in which Develop makes no branch parts; the two conditions belong
        // together.
        if (branchPieces == 0 || IsHoleOnly() || casingForm)
            continue;
        DuctEnd* rootMade = nullptr;
        DuctEnd* freeMade = nullptr;
        if (!branch.MakeEnds(&rootMade, &freeMade, 0, Point3D(), nullptr))
            continue;
        std::unique_ptr<DuctEnd> root(rootMade), free(freeMade);
        // Each strip between neighbouring points of the two ends is measured as two triangles. The
        // loop stops at the shorter end, so neither is read past its last point.
        for (int32_t k = 0; k + 1 < free->Count() && k + 1 < root->Count(); ++k) {
            const Point3D a = free->GetPoint(k), b = free->GetPoint(k + 1);
            const Point3D c = root->GetPoint(k), d = root->GetPoint(k + 1);
            area += a.TriangleArea(b, c) + b.TriangleArea(d, c);
        }
    }
    if (hasReducer && reducerElement && reducerPieces != 0)
    {
        // The cone's slant surface without its ends: radii 100 and 60 over a length of 30 have a
        // slant of 50, giving pi * 160 * 50, about 25133.
        const double r1 = bodyRadius, r2 = reducerDiameter / 2;
        area += MathPi * (r1 + r2) * std::hypot(reducerLength, r1 - r2);
    }
    return area;
}
