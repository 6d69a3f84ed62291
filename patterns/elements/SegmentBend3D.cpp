// The 3D side of a segmented bend: joint profiles made one by one (and kept
// when asked), gore skins between consecutive joints, seam lines and the
// straight extensions at both ends.
#include "patterns/elements/SegmentBend.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/model3d/SurfaceSegmentInfo.h"

namespace {

// A straight of the section from the profile at `from` (width along the
// profile angle) outwards along profileAngle + 90.
void BendStraight3D(Pattern3D& model, const SegmentBendBaseElement& bend, const Point3D& from,
                    double profileAngle, double width, double depth, double sideRadius,
                    double length, int32_t facets, DynArray<int32_t>* seams)
{
    // Written as a negated test so that a NaN length is turned away along with zero and negative
    // ones.
    if (!(length > 0))
        return;
    // Outwards is a quarter turn on from the profile angle: the start profile at 180 gives 270
    // (-Y), and the end of a 90 degree bend at 270 gives 360 (+X).
    const Point3D to = from.PolarXY(length, profileAngle + 90);
    std::unique_ptr<DuctEnd> a(
        DuctEnd::MakeForSize(from, width, depth, sideRadius, profileAngle, facets, 0, nullptr));
    std::unique_ptr<DuctEnd> b(
        DuctEnd::MakeForSize(to, width, depth, sideRadius, profileAngle, facets, 0, nullptr));
    if (!a || !b)
        return;
    Pattern3D::SkinOptions options;
    model.AddSkinBetweenEnds(a.get(), b.get(), options);
    if (seams && seams->Count() > 0)
        model.AddSeamLines(a.get(), b.get(), seams, 0, bend.seam, 0, 0, 0);
}

} // namespace

void SegmentBendBaseElement::ClearGoreGroups()
{
    goreGroups.RemoveAll();
    groupLengths.DeleteAll(true);
}

// With reset 0 the keep flags survive, which lets BuildJoints drop the results of an earlier run
// and still honour what its caller asked to be kept; a nonzero reset also switches those flags
// off.
void SegmentBendBaseElement::ClearJoints(int32_t reset)
{
    if (reset) {
        // Ownership is switched back on before DeleteAll below, so that the profiles go with the
        // list.
        joints.SetOwns(true);
        keepJoints = 0;
        keepCentres = 0;
        collectReferencePoints = 0;
    }
    joints.DeleteAll();
    centres.RemoveAll();
    referencePoints.RemoveAll();
    ClearGoreGroups();
}

// Reduces each kept joint to one point in the XY plane. Empty joints are skipped, so the index of
// a point can differ from its joint number.
void SegmentBendBaseElement::CollectJointReferencePoints()
{
    referencePoints.RemoveAll();
    for (int32_t i = 0; i < joints.Count(); ++i) {
        DuctEnd* end = joints.Items()[i];
        if (!end || end->Count() == 0)
            continue;
        Point3D left = end->GetPoint(0), top = end->GetPoint(0);
        for (int32_t k = 1; k < end->Count(); ++k) {
            const Point3D p = end->GetPoint(k);
            if (p.x < left.x)
                left = p;
            if (p.y > top.y)
                top = p;
        }
        // The leftmost point wins unless it shares its x with the topmost one, as on an upright
        // edge: with x 10 and 10.00005 the topmost is taken.
        Point3D point = std::fabs(left.x - top.x) < 0.0001 ? top : left;
        point.z = 0;
        referencePoints.InsertAt(point, -1);
    }
}

// Maps seam indices to the ring of a profile with pointCount points, mirroring first and then
// applying the half turn. Both steps apply only to nested development; gore by gore, the positions
// pass through unchanged. Order and count are preserved.
void SegmentBendBaseElement::ConvertSeamPositions(const DynArray<int32_t>& positions,
                                                  int32_t pointCount, int32_t parity,
                                                  DynArray<int32_t>& out)
{
    out.RemoveAll();
    DynArray<int32_t>& list = const_cast<DynArray<int32_t>&>(positions);
    // The angle is read here as a whole-number code, with the fraction cut off: 2.7 counts as 2.
    const int32_t code = static_cast<int32_t>(seamAngle);
    for (int32_t i = 0; i < list.Count(); ++i) {
        int32_t p = list.At(i);
        if (IsOval() && !goreByGore && (code == 2 || code == 3) && list.Count() != 4)
            p = MirrorRingIndex(p, pointCount);
        if (!goreByGore && parity)
            p = HalfTurnRingIndex(p, 1, pointCount, 1);
        out.InsertAt(p, -1);
    }
}

// Takes ownership of both profiles and deletes them on every path, early returns included, so the
// caller must pass two separate heap objects and not use them afterwards.
void SegmentBendBaseElement::DrawSeamLines3D(Pattern3D* model, int32_t mirror, DuctEnd* a,
                                             DuctEnd* b)
{
    std::unique_ptr<DuctEnd> holdA(a), holdB(b);
    if (!model || !a || !b || seamPositions.Count() == 0)
        return;
    int32_t parity = 0;
    if (mirror) {
        a->RotateAboutCentre(0, 0, 180, 0);
        b->RotateAboutCentre(0, 0, 180, 0);
        // Only an even gore count asks for the half turn: 4 gores give 1, 5 give 0.
        parity = Gores() % 2 == 0 ? 1 : 0;
    }
    DynArray<int32_t> converted;
    ConvertSeamPositions(seamPositions, a->Count(), parity, converted);
    model->AddSeamLines(a, b, &converted, 0, seam, 0, 0, 0);
}

// Skins one gore between its two joint profiles, which stay the caller's. Kind 0 marks the first
// gore, 2 the last and 1 those between.
void SegmentBendBaseElement::BuildGore3D(Pattern3D* model, DuctEnd* a, DuctEnd* b, int32_t kind,
                                         int32_t gore, int32_t secondMode, int32_t goreFlags,
                                         const SegmentJointOverride* override,
                                         SurfaceSegmentInfo* segments)
{
    (void)secondMode;
    (void)goreFlags;
    if (!model || !a || !b)
        return;
    // -1 means the model's primitive setting was not touched, so nothing is put back at the end.
    int32_t restorePrimitives = -1;
    if (override && override->facesOnly) {
        restorePrimitives = model->GetUsePrimitives();
        model->SetUsePrimitives(0);
    }
    int32_t tag = gore;
    if (owner && (owner->number == 523 || owner->number == 857 || owner->number == 2857))
        tag = 0;
    if (!goreTags)
        tag = 0;
    if (kind == 0)
        firstGoreNumber = gore;
    if (kind == 2)
        lastGoreNumber = gore;
    Pattern3D::SkinOptions options;
    options.surfaceTag = tag;
    options.segments = segments;
    model->AddSkinBetweenEnds(a, b, options);
    if (!segments && seamPositions.Count() > 0) {
        DynArray<int32_t> converted;
        ConvertSeamPositions(seamPositions, a->Count(), 0, converted);
        // The last argument is -1 gore by gore, otherwise the gore's zero-based index: gore 3
        // passes 2.
        model->AddSeamLines(a, b, &converted, 0, seam, 0, 0, goreByGore ? -1 : gore - 1);
    }
    if (restorePrimitives != -1)
        model->SetUsePrimitives(restorePrimitives);
}

// Walks the joints in order, holding one profile back: gore i is skinned from the opening profile
// of joint i - 1 to the closing profile of joint i. A null model still places the joints and fills
// the kept lists, but skins nothing.
void SegmentBendBaseElement::BuildJoints(Pattern3D* model, Point3D origin, int32_t facets,
                                         int32_t firstGore, int32_t lastJoint,
                                         Point3D& centreOut, int32_t noGores, int32_t goreFlags,
                                         const SegmentJointOverride* override,
                                         SurfaceSegmentInfo* segments)
{
    ClearJoints(0);
    jointOverride = override;
    facetCount = facets;
    const int32_t n = Gores();
    if (n < 2)
        return;
    if (model && primitiveFlag)
        model->SetUsePrimitives(0);
    DuctEnd* previous = nullptr;
    GetJointProfile(model, 0, origin, centreOut, nullptr, &previous, nullptr);
    // Must come before the first insertion, since the reference points are read from the kept
    // joints.
    if (collectReferencePoints)
        keepJoints = 1;
    // Tells whether the joints list already holds previous; deleting it here as well would free it
    // twice. Only joint 0 can be in that state, because opening profiles are never put in the
    // list.
    bool previousKept = false;
    if (keepJoints && previous) {
        joints.InsertAt(previous, -1);
        previousKept = true;
    }
    if (keepCentres)
        centres.InsertAt(endCentre, -1);
    if (shortBendChamfer != -1)
        GetShortBendJoints();
    // Inner joints only; joint N is handled after the loop. With 5 gores and lastJoint 5 this runs
    // 1 to 4, while lastJoint 3 stops after gore 3 and leaves the end out.
    for (int32_t i = 1; i <= lastJoint && i < n; ++i) {
        DuctEnd* closing = nullptr;
        DuctEnd* opening = nullptr;
        GetJointProfile(model, i, origin, centreOut, nullptr, &closing, &opening);
        bool closingKept = false;
        if (keepJoints && closing) {
            joints.InsertAt(closing, -1);
            closingKept = true;
        }
        if (keepCentres)
            centres.InsertAt(centreOut, -1);
        // Joints before firstGore are still computed, so previous is right when the first wanted
        // gore comes up.
        if (model && i >= firstGore && !noGores) {
            const int32_t kind = i == 1 ? 0 : 1;
            const int32_t second =
                kind == 0 ? endGoreSkinMode : (endGoreSkinMode || reducing ? 1 : 0);
            BuildGore3D(model, previous, closing, kind, i, second, goreFlags, override,
                        segments);
        }
        if (!previousKept)
            delete previous;
        if (!closingKept)
            delete closing;
        previous = opening;
        previousKept = false;
    }
    if (lastJoint >= n) {
        DuctEnd* first = nullptr;
        DuctEnd* second = nullptr;
        GetJointProfile(model, n, origin, centreOut, nullptr, &first, &second);
        // At the end joint the second profile is the one kept; the first only closes the last gore
        // and is always deleted.
        if (keepJoints && second)
            joints.InsertAt(second, -1);
        else
            delete second;
        if (keepCentres)
            centres.InsertAt(centreOut, -1);
        if (model && !noGores)
            BuildGore3D(model, previous, first, 2, n, endGoreSkinMode, goreFlags, override,
                        segments);
        delete first;
    }
    if (collectReferencePoints)
        CollectJointReferencePoints();
    if (!previousKept)
        delete previous;
}

// Builds the gores and straight extensions in a temporary model, turns them as one group and
// appends the result to the owner's model.
void SegmentBendBaseElement::BuildBendModel(const BendModelArgs& args)
{
    const int32_t n = Gores();
    if (n < 2 || !std::isfinite(halfGoreAngle))
        return;
    std::unique_ptr<Pattern3D> model(new (std::nothrow) Pattern3D(owner));
    if (!model)
        return;
    facetCount = args.facetCount != -1 ? args.facetCount : GetCircleSegments();
    const int32_t lastJoint = args.lastJoint == -1 ? n : args.lastJoint;
    const bool turned = args.rotX != 0 || args.rotY != 0 || args.rotZ != 0;
    // The group has to open before any geometry is added, so that the rotation below takes in
    // gores, extensions and end marks alike.
    if (turned)
        model->BeginGroup();
    if (args.segments)
        keepJoints = 1;
    Point3D centre;
    // Without intoOwner the joints are placed but no gores skinned, and the temporary model is
    // later dropped instead of appended.
    BuildJoints(args.intoOwner ? model.get() : nullptr, args.origin, facetCount,
                args.firstJoint, lastJoint, centre, 0, args.goreOption, nullptr, args.segments);
    if (!args.noExtensions) {
        DynArray<int32_t>* seams = drawSeamLines3D ? &seamPositions : nullptr;
        // The centre is that of the last joint placed, so it marks the bend's end only when the
        // build reached joint N.
        if (lastJoint == n) {
            BendStraight3D(*model, *this, centre, 360 - angle, width2, depth2, sideRadius2,
                           endExtension, facetCount, seams);
            if (args.endCode > 0)
                model->AddEndInfo(centre.PolarXY(std::fmax(endExtension, 0.0), 90 - angle),
                                  360 - angle, args.endCode);
        }
        if (args.firstJoint == 1) {
            BendStraight3D(*model, *this, args.origin, 180, width1, depth1, sideRadius1,
                           startExtension, facetCount, seams);
            if (args.startCode > 0)
                model->AddEndInfo(args.origin.PolarXY(std::fmax(startExtension, 0.0), 270),
                                  180, args.startCode);
        }
    }
    if (turned) {
        model->RotateGroup(args.origin, args.rotX, args.rotY, args.rotZ, 0);
        model->EndGroup();
    }
    if (args.intoOwner && owner->model3D)
        owner->model3D->Append(model.get(), 1);
    // This centre is in the unturned frame; the group rotation is not applied to it.
    if (args.centreOut)
        *args.centreOut = centre;
}

// Redirects the build by swapping the owner's model for the given one. BuildBendModel appends to
// whatever the owner holds, so intoOwner is forced on, and the former model is put back
// afterwards.
void SegmentBendBaseElement::BuildInto(Pattern3D* model, const BendModelArgs& args)
{
    Pattern3D* previous = owner->model3D;
    owner->model3D = model;
    BendModelArgs into = args;
    into.intoOwner = 1;
    BuildBendModel(into);
    owner->model3D = previous;
}
