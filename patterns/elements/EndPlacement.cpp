/*
 * Works out where a short duct piece sits on a fitting and adds it to the fitting's 3D model. Set
 * fills a record, called by each constructor; the setters for axes, fixed transform, given
 * profiles and dimension numbers must come after it, because it clears what they store. Place then
 * derives a rotation and an axis vector, builds or takes the two end profiles, turns them, trims
 * the root one if there is a trim model, and adds skin, dimensions and end marker as the flags
 * ask. The file-local helpers supply the matrices, which act on column vectors.
 */
#include "patterns/elements/EndPlacement.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "patterns/base/Pattern.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// a x b: b applied first.
AffineTransform3D PlacementProduct(const AffineTransform3D& a, const AffineTransform3D& b)
{
    AffineTransform3D r;
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 4; ++j) {
            // Column 3 holds the translation. The fourth row of b is implied as 0 0 0 1, so a's
            // own translation enters once, for j = 3.
            double v = j == 3 ? a.m[i][3] : 0;
            for (int32_t k = 0; k < 3; ++k)
                v += a.m[i][k] * b.m[k][j];
            r.m[i][j] = v;
        }
    return r;
}

AffineTransform3D PlacementLinear(const double l[3][3])
{
    // Column 3 is not written below, so this relies on a default transform having no translation.
    AffineTransform3D t;
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
            t.m[i][j] = l[i][j];
    return t;
}

// Rx Ry Rz with order set, else Rz Ry Rx; Rx(a) turns points by -a about X.
AffineTransform3D PlacementRotationXYZ(double ax, double ay, double az, int32_t order)
{
    // Place passes its angles negated, which cancels the -a sense of these matrices: angleX 90
    // arrives as -90, so cx = 0 and sx = -1, and (0, L, 0) becomes (0, 0, L).
    const double cx = CosDeg(ax), sx = SinDeg(ax);
    const double cy = CosDeg(ay), sy = SinDeg(ay);
    const double cz = CosDeg(az), sz = SinDeg(az);
    const double lx[3][3] = {{1, 0, 0}, {0, cx, sx}, {0, -sx, cx}};
    const double ly[3][3] = {{cy, 0, -sy}, {0, 1, 0}, {sy, 0, cy}};
    const double lz[3][3] = {{cz, sz, 0}, {-sz, cz, 0}, {0, 0, 1}};
    const AffineTransform3D rx = ax != 0 ? PlacementLinear(lx) : AffineTransform3D();
    const AffineTransform3D ry = ay != 0 ? PlacementLinear(ly) : AffineTransform3D();
    const AffineTransform3D rz = az != 0 ? PlacementLinear(lz) : AffineTransform3D();
    return order ? PlacementProduct(PlacementProduct(rx, ry), rz)
                 : PlacementProduct(PlacementProduct(rz, ry), rx);
}

// The rotation carrying the orthonormal frame a onto b.
AffineTransform3D PlacementFrameToFrame(const Point3D a[3], const Point3D b[3])
{
    // Sums the outer products of b[k] and a[k], so a vector's component along a[k] comes out along
    // b[k]. Both frames must be orthonormal; if just one of them is left-handed, the result is a
    // mirror image.
    double l[3][3] = {};
    for (int32_t k = 0; k < 3; ++k) {
        const double bk[3] = {b[k].x, b[k].y, b[k].z};
        const double ak[3] = {a[k].x, a[k].y, a[k].z};
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t j = 0; j < 3; ++j)
                l[i][j] += bk[i] * ak[j];
    }
    return PlacementLinear(l);
}

// Turns by +angle about the axis (right hand); a zero axis gives the identity.
AffineTransform3D PlacementRotationAbout(Point3D k, double angle)
{
    // A piece of length 0 has a zero offset and so no axis to turn about; leaving here avoids
    // normalising a zero vector.
    if (k.Length() == 0)
        return AffineTransform3D();
    k.Normalise();
    // k is a copy, so the caller's offset keeps its length. With k = (0, 1, 0) and 90 degrees, c =
    // 0, s = 1 and t = 1, and (1, 0, 0) goes to (0, 0, -1).
    const double c = CosDeg(angle), s = SinDeg(angle), t = 1 - c;
    const double l[3][3] = {{t * k.x * k.x + c, t * k.x * k.y - s * k.z, t * k.x * k.z + s * k.y},
                            {t * k.x * k.y + s * k.z, t * k.y * k.y + c, t * k.y * k.z - s * k.x},
                            {t * k.x * k.z - s * k.y, t * k.y * k.z + s * k.x, t * k.z * k.z + c}};
    return PlacementLinear(l);
}

// Turns about the model origin, not the profile's centre. Place therefore turns the profiles it
// builds while they are still centred on the origin, and moves them afterwards.
void PlacementTurnEnd(DuctEnd& end, const AffineTransform3D& t)
{
    for (int32_t i = 0; i < end.Count(); ++i)
        if (Point3D* p = end.PointAt(i))
            t.TransformPoint(*p);
    t.TransformPoint(end.Centre);
}

// The centre is stored apart from the points, so TrimRoot can shift the points and leave the
// centre where it is.
void PlacementMoveEnd(DuctEnd& end, const Point3D& v, bool moveCentre)
{
    for (int32_t i = 0; i < end.Count(); ++i)
        if (Point3D* p = end.PointAt(i))
            p->Add(v);
    if (moveCentre)
        end.Centre.Add(v);
}

} // namespace

EndPlacement::EndPlacement(const EndPlacementArgs& args)
{
    Set(args);
}

namespace {

// Changes its own copy of args. A hole with cut depth -1 gives a negative length, which Place
// raises to the minimum or, with no owner pattern to take a minimum from, treats as no piece.
EndPlacementArgs PlacementHoleArgs(const HoleOnFlat& hole, EndPlacementArgs args)
{
    args.length = hole.cutDepth;
    args.width = hole.width;
    args.depth = hole.depth;
    args.cornerRadius = hole.cornerRadius;
    return args;
}

} // namespace

EndPlacement::EndPlacement(const HoleOnFlat& hole, const Point3D& at, int32_t facetCount,
                           int32_t end, double ax, double ay, double az, int32_t order,
                           int32_t extraGiven)
{
    EndPlacementArgs args;
    args.position = at;
    args.facets = facetCount;
    args.endNumber = end;
    args.angleX = ax;
    args.angleY = ay;
    args.angleZ = az;
    args.rollAngle = hole.turn;
    args.angleOrder = order;
    args.extra = extraGiven;
    Set(PlacementHoleArgs(hole, args));
    // Has to follow Set, which clears this flag.
    atLeastMinimum = 1;
}

EndPlacement::EndPlacement(const HoleOnFlat& hole, const EndPlacementArgs& args)
{
    Set(PlacementHoleArgs(hole, args));
    atLeastMinimum = 1;
}

// Frees the kept profiles but not the given ones. HoleOnFlat::TakeEnds nulls the kept pointers
// when it takes them over, so they are not deleted twice.
EndPlacement::~EndPlacement()
{
    delete keptEndA;
    delete keptEndB;
}

void EndPlacement::Set(const EndPlacementArgs& args)
{
    trimModel = args.trimModel;
    givenEndA = nullptr;
    givenEndB = nullptr;
    connectorData = args.connectorData;
    position = args.position;
    offset = Point3D(0, 0, 0);
    axis = Point3D(0, 0, 0);
    up = Point3D(0, 0, 0);
    skinMode = args.skinMode;
    extra = args.extra;
    width = args.width;
    depth = args.depth;
    length = args.length;
    cornerRadius = args.cornerRadius;
    // No limit becomes a reach of 1000000, which TrimRoot can use like any other distance.
    trimDistance = args.trimDistance == -1 ? 1000000 : args.trimDistance;
    angleX = args.angleX;
    angleY = args.angleY;
    angleZ = args.angleZ;
    rollAngle = args.rollAngle;
    facets = args.facets;
    endNumber = args.endNumber;
    skinOption = args.skinOption;
    // -1 marks a number as not set; with all three at -1 Place adds no dimensions.
    dimNumbers[0] = dimNumbers[1] = dimNumbers[2] = -1;
    drawFlag = args.drawFlag;
    reverseSkin = args.reverseSkin;
    usesGivenEnds = 0;
    angleOrder = args.angleOrder;
    usesAxes = 0;
    usesFixedTransform = 0;
    atLeastMinimum = 0;
    keptEndA = nullptr;
    keptEndB = nullptr;
}

void EndPlacement::SetDimNumbersForEnd(const int32_t* block, int32_t n)
{
    if (!block)
        return;
    // With block {100, 10} and n = 2 the numbers are 120, 121 and 125.
    const int32_t first = block[0] + n * block[1];
    SetDimNumbers(first, first + 1, first + 5);
}

void EndPlacement::SetDimNumbers(int32_t a, int32_t b, int32_t c)
{
    dimNumbers[0] = a;
    dimNumbers[1] = b;
    dimNumbers[2] = c;
}

// Wins over axes and angles: Place looks for the fixed transform first, then the axes, then the
// angles.
void EndPlacement::SetTransform(const AffineTransform3D& transform)
{
    fixedTransform = transform;
    usesFixedTransform = 1;
}

// The record's length is not derived from the two profiles, and Place still makes no piece if it
// is negative. A null root leaves the position as it was.
void EndPlacement::UseEnds(DuctEnd* root, DuctEnd* outer)
{
    usesGivenEnds = 1;
    givenEndA = root;
    givenEndB = outer;
    if (root)
        position = root->Centre;
}

// The two directions should be perpendicular: Place builds a frame from them and their cross
// product, and a skewed frame would distort the profiles.
void EndPlacement::SetAxes(const Point3D& axisGiven, const Point3D& upGiven)
{
    usesAxes = 1;
    axis = axisGiven;
    up = upGiven;
    axis.Normalise();
    up.Normalise();
}

// Pushes root back along the piece by the trim distance, then takes the points where the lines
// between outer and root cut the trim model as the new root points.
void EndPlacement::TrimRoot(DuctEnd& root, const DuctEnd& outer, int32_t flags)
{
    const Point3D v = offset.Unit().Times(trimDistance);
    const bool moveCentre = (flags & TrimMovesCentre) != 0;
    PlacementMoveEnd(root, v.Times(-1), moveCentre);
    // A failed allocation counts as no trim, and so does a cut with a different number of points.
    std::unique_ptr<DuctEnd> cut(new (std::nothrow) DuctEnd(facets, 0));
    bool whole = cut && trimModel->CutEndsWithModel(const_cast<DuctEnd*>(&outer), &root,
                                                     cut.get()) &&
                 cut->Count() == root.Count();
    // Every line must meet the body: a ring only partly on it is no trim.
    for (int32_t i = 0; whole && i < root.Count(); ++i) {
        const Point3D* a = cut->PointAt(i);
        const Point3D* b = root.PointAt(i);
        // A cut point that still coincides with the pushed-back root point is taken as a line that
        // met nothing.
        whole = a && b && a->DistanceTo(*b) > 1e-9;
    }
    if (!whole) {
        // Undoes the push with the same vector and the same choice about the centre.
        PlacementMoveEnd(root, v, moveCentre);
        return;
    }
    for (int32_t i = 0; i < root.Count(); ++i)
        *root.PointAt(i) = *cut->PointAt(i);
}

Point3D EndPlacement::Place(Point3D& tip, Pattern3D* model, DuctEnd** outA, DuctEnd** outB,
                            int32_t flags, EndReference* reference, int32_t tag)
{
    // This stays the result when the length is negative and the placing below is skipped.
    tip = position;
    Pattern* ownerPattern = model ? model->GetPattern() : nullptr;
    if (atLeastMinimum && ownerPattern) {
        // A unit scale of 1000 gives a minimum of 4, or 0.4 for item kind 10. The raised length is
        // stored in the record, so the offset, dimensions and reference below use it too.
        double minimum = ownerPattern->GetUnitScale() / 250;
        if (ownerPattern->GetItemKind() == 10)
            minimum /= 10;
        if (length < minimum)
            length = minimum;
    }
    DuctEnd* root = nullptr;
    DuctEnd* outer = nullptr;
    bool madeHere = false;
    if (!(length < 0)) {
        if (usesFixedTransform) {
            rotation = fixedTransform;
            rotation2 = rotation;
        } else if (usesAxes) {
            // The frame (up, axis, axis x up) is left-handed, so rotation mirrors the profiles and
            // the skin order is flipped to match; rotation2 starts from a mirrored X and is a true
            // rotation for the marker. With axis Y and up X, rotation maps Z to -Z, while
            // rotation2 is a half turn about Y that the 180 degree marker turn brings back to the
            // identity.
            flags |= MarkerTurn180;
            reverseSkin = !reverseSkin;
            const Point3D c = axis.UnitCross(up);
            const Point3D to[3] = {up, axis, c};
            const Point3D from[3] = {Point3D(1, 0, 0), Point3D(0, 1, 0), Point3D(0, 0, 1)};
            const Point3D fromMirrored[3] = {Point3D(-1, 0, 0), Point3D(0, 1, 0),
                                             Point3D(0, 0, 1)};
            rotation = PlacementFrameToFrame(from, to);
            rotation2 = PlacementFrameToFrame(fromMirrored, to);
        } else {
            rotation = angleX == 0 && angleY == 0 && angleZ == 0
                           ? AffineTransform3D()
                           : PlacementRotationXYZ(-angleX, -angleY, -angleZ, angleOrder);
            rotation2 = rotation;
        }

        // Two given ends fix the axis by their centres; otherwise the piece runs for its length
        // along the rotated local Y.
        if (usesGivenEnds && givenEndA && givenEndB) {
            offset = givenEndB->Centre.Minus(givenEndA->Centre);
        } else {
            offset = Point3D(0, length, 0);
            rotation.TransformVector(offset);
        }

        if (rollAngle == 0) {
            roll = AffineTransform3D();
            rolledRotation = rotation;
            markerTransform = rotation2;
        } else {
            // The offset is already in model space, so the roll is multiplied on the left and acts
            // after the rotation.
            roll = PlacementRotationAbout(offset, rollAngle);
            rolledRotation = PlacementProduct(roll, rotation);
            markerTransform = PlacementProduct(roll, rotation2);
        }
        tip = position.Plus(offset);

        // With given ends nothing is built, even if one of them is null; the steps that need both
        // are then passed over.
        if (usesGivenEnds) {
            root = givenEndA;
            outer = givenEndB;
        } else {
            const Point3D origin(0, 0, 0);
            root = DuctEnd::MakeForSize(origin, width, depth, cornerRadius, 0, facets, 0,
                                        static_cast<const double*>(connectorData));
            outer = DuctEnd::MakeForSize(origin, width, depth, cornerRadius, 0, facets, 0,
                                         static_cast<const double*>(connectorData));
            madeHere = true;
        }
        // Both flags together leave the profiles unturned; with neither, they get the rotation and
        // then the roll.
        const bool rollOnly = flags & RollOnly, rotationOnly = flags & RotationOnly;
        if (!(rollOnly && rotationOnly)) {
            const AffineTransform3D& turn =
                rollOnly ? roll : rotationOnly ? rotation : rolledRotation;
            if (root)
                PlacementTurnEnd(*root, turn);
            if (outer)
                PlacementTurnEnd(*outer, turn);
        }
        if (madeHere) {
            if (root)
                PlacementMoveEnd(*root, position, true);
            if (outer)
                PlacementMoveEnd(*outer, tip, true);
        }

        // Needs both profiles in model coordinates, and has to come before the skin so that the
        // skin joins the trimmed root.
        if (trimModel && root && outer)
            TrimRoot(*root, *outer, flags);

        if (model && ownerPattern) {
            // Governs skin and dimensions; the marker below does not depend on it.
            const bool drawn =
                model->IsStraightBuildable(ownerPattern, width, depth, length, drawFlag);
            if (drawn && (flags & DrawSkin) && root && outer) {
                Pattern3D::SkinOptions options;
                options.surfaceTag = tag;
                options.sideMask = 15;
                options.roundSkinOption = skinOption;
                if (reverseSkin)
                    model->AddSkinBetweenEnds(root, outer, options);
                else
                    model->AddSkinBetweenEnds(outer, root, options);
            }
            const bool anyDim = dimNumbers[0] != -1 || dimNumbers[1] != -1 ||
                                dimNumbers[2] != -1;
            if (drawn && (flags & AddDimensions) && ownerPattern->WantsDimAnnotations() &&
                root && outer && anyDim)
                ownerPattern->AddEndPieceDimensions(model, root, outer, rolledRotation, length,
                                                    dimNumbers, flags);
            if ((flags & AddMarker) && endNumber > 0) {
                // The extra turns are about the piece's own axis. The shift to the tip goes in
                // last, because a turn multiplied on after it would swing the marker about the
                // origin.
                AffineTransform3D t = markerTransform;
                if (flags & MarkerTurn90) {
                    markerTurn90 = PlacementRotationAbout(offset, -90);
                    t = PlacementProduct(markerTurn90, t);
                }
                if (flags & MarkerTurn180) {
                    markerTurn180 = PlacementRotationAbout(offset, 180);
                    t = PlacementProduct(markerTurn180, t);
                }
                t.m[0][3] += tip.x;
                t.m[1][3] += tip.y;
                t.m[2][3] += tip.z;
                Pattern3D::EndInfoOptions options;
                options.transform = &t;
                model->AddEndInfo(Point3D(0, 0, 0), 0, endNumber, options);
            }
        }
    }

    // Nulling the local pointer keeps the delete below away from a profile that now belongs to the
    // caller. If no piece was made, the caller receives null.
    if (outA) {
        *outA = root;
        root = nullptr;
    }
    if (outB) {
        *outB = outer;
        outer = nullptr;
    }
    if (madeHere) {
        delete root;
        delete outer;
    }
    // reference->offset is an input: for a piece from (0, 0, 0) along Y and an offset of 50, the
    // point passed on is (0, 50, 0). The rotation passed on leaves out the roll.
    if (reference) {
        Pattern::FillEndPlacement(*reference,
                                  position.Plus(offset.Unit().Times(reference->offset)), rotation,
                                  length);
    }
    return tip;
}
