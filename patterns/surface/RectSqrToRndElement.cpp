/*
 * Turns the owner pattern's dimension and option values into the geometry of a transition from a
 * rectangular to a round end. The index setters record which owner value fills which role, and
 * Calculate reads through those indexes to derive offsets, length and round centre. Place,
 * BuildEnds and SurfaceArea work from these results, once the connector length has been applied
 * and TransitionLength updated. Several of these steps change Length and RectNeck in place, so
 * their order matters. Place fills the shared CornerPoints, which the turning and side methods
 * then use, while the two end profiles belong to the element and are replaced on each build.
 */
#include "patterns/surface/RectSqrToRndElement.h"

#include <cmath>
#include <memory>

#include "core/VokMath.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/Pattern3D.h"

// All indexes start at -1, so DimOf and OptionOf give 0 for a role until the index setters run.
// Pieces and Strips start at the values ReadPieces and ReadStrips use when they have no option.
RectSqrToRndElement::RectSqrToRndElement(Pattern* owner, int32_t rectEndNumber,
                                         int32_t roundEndNumber, int32_t sideSeam,
                                         int32_t innerSeam, int32_t neckInLength)
    : PatternElement(owner, 0), RectEndNumber(rectEndNumber), RoundEndNumber(roundEndNumber),
      SideSeam(sideSeam), InnerSeam(innerSeam), NeckInLength(neckInLength), WidthDim(-1),
      DepthDim(-1), DiameterDim(-1), LengthDim(-1), RectAngleDim(-1), OffsetXDim(-1),
      OffsetYDim(-1), RectNeckDim(-1), RoundNeckDim(-1), CornerRadiusDim(-1), RoundAngleDim(-1),
      RotationDim(-1), RiseDim(-1), TaperAngleDim(-1), PiecesOption(-1), StripsOption(-1),
      ConnectorTypeOption(-1), SeamPositionOption(-1), NotchStyleOption(-1), PercentOption(-1),
      LengthOrAngleOption(-1), OffsetXModeOption(-1), OffsetYModeOption(-1), SpareOption1(-1),
      SpareOption2(-1), SpareOption3(-1), CornerNotchOption(-1), Width(0), Depth(0),
      Diameter(0), Radius(0), Length(0), RectAngle(0), RoundAngle(0), Rotation(0), Rise(0),
      TaperAngle(0), RectNeck(0), RoundNeck(0), CornerRadius(0), OffsetX(0), OffsetY(0),
      OffsetX2(0), OffsetY2(0), RoundCentreY(0), RoundCentreZ(0), TransitionLength(0),
      Pieces(2), Strips(1), SeamPosition(0), StandardLayout(1), NSC(0), ConnectorNotchFirst(0),
      EndStyle3D(0), ReducingBendMode(0), SeamCornerNotch(0), JoinSeams(0), SnapToRound(0),
      ReliefLength(0), ReliefFraction(0), RectProfile(nullptr), RoundProfile(nullptr)
{
}

RectSqrToRndElement::~RectSqrToRndElement()
{
    DeleteEnds();
}

int32_t RectSqrToRndElement::GetSurfaceSegmentFlags(int32_t)
{
    return 8;
}

// Records owner dimension indexes and reads no values, so it must come before Calculate. An index
// of -1 marks a role this pattern does not have.
void RectSqrToRndElement::SetDimIndexes(int32_t width, int32_t depth, int32_t diameter,
                                        int32_t length, int32_t rectAngle, int32_t offsetX,
                                        int32_t offsetY, int32_t rectNeck, int32_t roundNeck,
                                        int32_t cornerRadius, int32_t roundAngle,
                                        int32_t rotation, int32_t rise, int32_t taperAngle)
{
    WidthDim = width;
    DepthDim = depth;
    DiameterDim = diameter;
    LengthDim = length;
    RectAngleDim = rectAngle;
    OffsetXDim = offsetX;
    OffsetYDim = offsetY;
    RectNeckDim = rectNeck;
    RoundNeckDim = roundNeck;
    CornerRadiusDim = cornerRadius;
    RoundAngleDim = roundAngle;
    RotationDim = rotation;
    RiseDim = rise;
    TaperAngleDim = taperAngle;
}

// Records option indexes in the same way. The values are fetched when needed, so a changed option
// takes effect at the next read.
void RectSqrToRndElement::SetOptionIndexes(int32_t pieces, int32_t strips, int32_t connectorType,
                                           int32_t seamPosition, int32_t notchStyle,
                                           int32_t percent, int32_t lengthOrAngle,
                                           int32_t offsetXMode, int32_t offsetYMode,
                                           int32_t spare1, int32_t spare2, int32_t spare3,
                                           int32_t cornerNotch)
{
    PiecesOption = pieces;
    StripsOption = strips;
    ConnectorTypeOption = connectorType;
    SeamPositionOption = seamPosition;
    NotchStyleOption = notchStyle;
    PercentOption = percent;
    LengthOrAngleOption = lengthOrAngle;
    OffsetXModeOption = offsetXMode;
    OffsetYModeOption = offsetYMode;
    SpareOption1 = spare1;
    SpareOption2 = spare2;
    SpareOption3 = spare3;
    CornerNotchOption = cornerNotch;
}

double RectSqrToRndElement::DimOf(int32_t role)
{
    // A role without a dimension acts as a size of zero, which lets Calculate use its formulas
    // without testing each index.
    return role >= 0 ? owner->GetDimValue(role) : 0.0;
}

double RectSqrToRndElement::OptionOf(int32_t role)
{
    // Zero is also a real choice for an option, so callers that must tell the two apart test the
    // index themselves, as ReadPieces does.
    return role >= 0 ? owner->GetOptionValue(role) : 0.0;
}

// Reads the dimensions, settles both pairs of offsets, then the length or taper angle, and last
// the round centre, since each step uses the one before. With offsetXMode1As3 set, X offset mode 1
// is treated as mode 3.
void RectSqrToRndElement::Calculate(int32_t notifyOwner, int32_t offsetXMode1As3)
{
    Width = DimOf(WidthDim);
    Depth = DimOf(DepthDim);
    Diameter = owner->AdjustSizeForConnector(DimOf(DiameterDim), 1, ConnectorTypeOption,
                                             RoundEndNumber, 0);
    Length = DimOf(LengthDim);
    RectAngle = DimOf(RectAngleDim);
    RoundAngle = DimOf(RoundAngleDim);
    Rotation = DimOf(RotationDim);
    Rise = DimOf(RiseDim);
    // These are the extents of both ends across the X offset direction. A RectAngle of 90 leaves
    // the full width and a RoundAngle of 0 the full diameter; tilting either end shortens its
    // extent.
    const double pw = Width * SinDeg(RectAngle);
    const double pd = Diameter * CosDeg(RoundAngle);
    const bool variant = owner->variantCode != 0 || owner->number == 254;

    // A choice of 0, 1 or 2 fixes the offset without a typed value. Anything else, including -1
    // for no dimension, falls through to the typed value g.
    int32_t k = OffsetXDim >= 0 ? owner->GetDimChoice(OffsetXDim) : -1;
    double g = DimOf(OffsetXDim);
    // Pattern 1127 has its first two choices the other way round.
    if (owner->number == 1127 && (k == 0 || k == 1))
        k = 1 - k;
    // With extents of 400 and 300, choice 0 gives an offset of 100, choice 1 gives 0 and choice 2
    // centres the round end with 50.
    if (k == 0) {
        OffsetX = pw - pd;
    } else if (k == 1) {
        OffsetX = 0;
    } else if (k == 2) {
        OffsetX = (pw - pd) / 2;
    } else if (variant) {
        OffsetX = -g;
    } else {
        int32_t m = int32_t(OptionOf(OffsetXModeOption));
        if (m == 1 && offsetXMode1As3)
            m = 3;
        // With the same extents and g = 20, mode 1 gives -20, mode 2 gives 80, mode 3 gives 120
        // and any other mode 20.
        OffsetX = m == 1 ? -g : m == 2 ? pw - pd - g : m == 3 ? g + pw - pd : g;
    }
    if (OffsetXDim >= 0)
        owner->SetDimResolvedValue(OffsetXDim, OffsetX);

    k = OffsetYDim >= 0 ? owner->GetDimChoice(OffsetYDim) : -1;
    g = DimOf(OffsetYDim);
    if (k == 0) {
        OffsetY = Depth - Diameter;
    } else if (k == 1) {
        OffsetY = 0;
    } else if (k == 2) {
        OffsetY = (Depth - Diameter) / 2;
    } else if (variant) {
        OffsetY = g + Depth - Diameter;
    } else {
        const int32_t m = int32_t(OptionOf(OffsetYModeOption));
        // Modes 2 and 3 take g with the opposite sign to the X modes: depth 400, diameter 300 and
        // g = 20 give 120 for mode 2 and 80 for mode 3.
        OffsetY = m == 1 ? -g : m == 2 ? g + Depth - Diameter
                : m == 3 ? Depth - Diameter - g : g;
    }

    RectNeck = DimOf(RectNeckDim);
    RoundNeck = RoundNeckDim >= 0 ? owner->GetEndSize(RoundNeckDim, RoundEndNumber, 0, 0) : 0;
    CornerRadius = DimOf(CornerRadiusDim);
    // The second offset of each pair is what remains on the opposite side, so the two add up to
    // the difference of the extents: 80 leaves 20 out of 100. It turns negative when the round end
    // reaches past the rectangle.
    OffsetX2 = pw - OffsetX - pd;
    OffsetY2 = Depth - OffsetY - Diameter;

    if (LengthOrAngleOption >= 0 && owner->IsOptionUsed(LengthOrAngleOption)) {
        // The taper is measured on the side with the largest offset, whichever way it leans.
        const double m = std::max(std::max(std::fabs(OffsetY2), std::fabs(OffsetY)),
                                  std::max(std::fabs(OffsetX), std::fabs(OffsetX2)));
        // One of length and angle is the input and the other is derived from it and shown. Option
        // value 1 makes the angle the input.
        if (OptionOf(LengthOrAngleOption) != 1) {
            owner->SetDimInput(LengthDim);
            Length = DimOf(LengthDim);
            // Only the part between the necks slopes. A length of 500 with two necks of 50, both
            // counted in it, leaves 400.
            const double t = Length - RectNeck - (NeckInLength ? RoundNeck : 0);
            TaperAngle = AngleOf(m, t, false, 0.01);
            owner->SetDimDisplayValue(TaperAngleDim, TaperAngle);
        } else {
            owner->SetDimInput(TaperAngleDim);
            TaperAngle = DimOf(TaperAngleDim);
            // A taper angle of 0 has no length: the offsets are then taken
            // as reached straight away.
            const double tangent = TanDeg(TaperAngle);
            // This reverses the branch above: an offset of 100 at 45 degrees needs 100 of slope,
            // to which the necks are added.
            Length = (tangent > 0 && std::isfinite(tangent) ? m / tangent : 0) + RectNeck +
                     (NeckInLength ? RoundNeck : 0);
            owner->SetDimDisplayValue(LengthDim, Length);
        }
    }
    // From here on Length leaves out the round neck. This has to follow the block above, which
    // works with the full length.
    if (NeckInLength)
        Length -= RoundNeck;
    Radius = Diameter / 2;
    ReadStrips();
    ReadPieces();
    // Pattern 324 does not keep the entered length: it is worked out anew from the rise and the
    // tilt of the round end. With a RoundAngle of 0 both factors vanish and the length becomes 0.
    if (owner->number == 324) {
        const double cg = CosDeg(Rotation), sg = SinDeg(Rotation);
        const double cb = CosDeg(RoundAngle), sb = SinDeg(RoundAngle), tb = TanDeg(RoundAngle);
        RoundCentreZ = OffsetY - sg * Width - (cg * Depth - sg * Width) / 2;
        RoundCentreY = (sg * Depth + cg * Width) / 2 - cg * Width - OffsetX;
        Length = sb * Radius + tb * (sg * Depth + Rise - cb * Radius - OffsetX);
    } else {
        // Gives the round centre relative to the middle of the rectangle. For width 400, radius
        // 150 and no tilt, an OffsetX2 of 50 gives 0, which is centred, and 0 gives -50, which
        // puts the circle flush with the side at -200.
        RoundCentreY = OffsetX2 - (Width * SinDeg(RectAngle)) / 2 + Radius * CosDeg(RoundAngle);
        RoundCentreZ = OffsetY - Depth / 2 + Radius;
    }
    // The sense is inverted: option value 0 switches it on, and so does having no such option,
    // because OptionOf then returns 0.
    ConnectorNotchFirst = OptionOf(CornerNotchOption) == 0 ? 1 : 0;
    if (notifyOwner)
        owner->CopyGeometryFrom(this, 0);
}

void RectSqrToRndElement::ReadStrips()
{
    Strips = StripsOption >= 0 ? int32_t(OptionOf(StripsOption)) : 1;
    // A strip count read from a stored item is held to what a sheet takes.
    if (Strips < 1)
        Strips = 1;
    if (Strips > 64)
        Strips = 64;
}

void RectSqrToRndElement::ReadPieces()
{
    if (PiecesOption < 0) {
        Pieces = 2;
        return;
    }
    const int32_t v = int32_t(OptionOf(PiecesOption));
    // The option is a list position and not a count: 0, 1 and 3 stand for 2, 4 and 8 pieces, and
    // any other value, 2 included, for one piece.
    Pieces = v == 0 ? 2 : v == 1 ? 4 : v == 3 ? 8 : 1;
}

// Returns the position to use, while SeamPosition keeps the raw choice. Choices 2 and 3 depend on
// the proportions and are resolved afresh on each call, so they follow a change of size; other
// values pass through.
int32_t RectSqrToRndElement::ReadSeamPosition()
{
    if (SeamPositionOption >= 0)
        SeamPosition = int32_t(OptionOf(SeamPositionOption));
    // A depth of 500 and a width of 300 give 0 here, and 1 for choice 3 below.
    if (SeamPosition == 2)
        return Depth > Width ? 0 : 1;
    if (SeamPosition == 3)
        return Width > Depth ? 0 : 1;
    return SeamPosition;
}

int32_t RectSqrToRndElement::ReadNotchStyle()
{
    const int32_t v = int32_t(OptionOf(NotchStyleOption));
    return v == 1 ? 2 : v == 2 ? 3 : 0;
}

void RectSqrToRndElement::UpdateTransitionLength()
{
    // Apart from pattern 28, Length includes the rectangular neck, which is taken off here. This
    // must run again whenever Length or RectNeck changes.
    TransitionLength = owner->number == 28 ? Length : Length - RectNeck;
}

// Takes the connector length out of the length and the rectangular neck. With a connector of 10, a
// length of 500 and a neck of 50 become 490 and 40.
void RectSqrToRndElement::ApplyConnectorLength(int32_t restore)
{
    const double c = owner->GetConnectorLength(RectEndNumber);
    Length -= std::fabs(c);
    RectNeck = c < RectNeck ? RectNeck - c : 0;
    if (restore) {
        Length += c;
        // After the restore the neck is the larger of its old size and the connector length: a
        // neck of 50 comes back as 50, but one of 5 was cut to 0 and comes back as 10.
        RectNeck += c;
    }
}

// Fills CornerPoints and gives the round centre through outRoundCentre; the return value is half
// the depth. Build3D sets skipRotation and turns the points later.
double RectSqrToRndElement::Place(const Point3D& p, Point3D* outRoundCentre,
                                  int32_t quarterTurns, int32_t skipRotation)
{
    // When StandardLayout is 0, quarter turns are left out here and in Build3D, which reads the
    // flag after calling this method.
    StandardLayout = owner->variantCode != 0 || owner->number == 254 ? 0 : 1;
    if (owner->HasSecondSkin() && !owner->secondSkinPass)
        StandardLayout = 0;
    ApplyConnectorLength(1);
    UpdateTransitionLength();
    Point3D q = p + Point3D(TransitionLength, RoundCentreY, RoundCentreZ);
    const double w = Width / 2, d = Depth / 2;
    // Corners 0 to 3 run round the rectangle, 4 to 7 are the same corners moved back by the neck,
    // and 8 to 11 are the circle's points at +Y, +Z, -Y and -Z. SideTriangle relies on this
    // numbering.
    CornerPoints[0].Set(0, w, d);
    CornerPoints[1].Set(0, -w, d);
    CornerPoints[2].Set(0, -w, -d);
    CornerPoints[3].Set(0, w, -d);
    for (int32_t i = 0; i < 4; ++i)
        CornerPoints[4 + i] = CornerPoints[i].MinusX(RectNeck);
    CornerPoints[8] = q.PlusY(Radius);
    CornerPoints[9] = q.PlusZ(Radius);
    CornerPoints[10] = q.MinusY(Radius);
    CornerPoints[11] = q.MinusZ(Radius);
    if (!skipRotation) {
        RotateCorners(&p, Rotation, 0, 0);
        if (StandardLayout && quarterTurns != 0) {
            q.RotateZ(90.0 * quarterTurns);
            for (Point3D& c : CornerPoints)
                c.RotateZ(90.0 * quarterTurns);
        }
    }
    if (outRoundCentre)
        *outRoundCentre = q;
    return Depth / 2;
}

void RectSqrToRndElement::RotateCorners(const Point3D* centre, double ax, double ay, double az)
{
    for (Point3D& c : CornerPoints)
        c.RotateAbout(centre, ax, ay, az);
}

void RectSqrToRndElement::MoveCorners(Point3D offset)
{
    for (Point3D& c : CornerPoints)
        c += offset;
}

void RectSqrToRndElement::TurnQuarters(Pattern3D* model, Point3D* roundCentre, int32_t quarters)
{
    // The same angle goes to model, centre and corner points; turning one alone would pull them
    // apart. Three quarters make 270 degrees.
    const double angle = 90.0 * quarters;
    if (model)
        model->RotateXYZ(0, 0, angle, Point3D(), 0);
    if (roundCentre)
        roundCentre->RotateZ(angle);
    for (Point3D& c : CornerPoints)
        c.RotateZ(angle);
}

// Builds the flat triangle of one side, from a point on the circle to the two rectangle corners
// facing it. The caller owns the result, which is null for a side outside 0 to 3. Place must have
// filled CornerPoints.
Facet3D* RectSqrToRndElement::SideTriangle(int32_t side)
{
    // Side 0 joins the circle's +Z point to corners 0 and 1, which share the +Z edge; sides 1, 2
    // and 3 do the same at -Z, -Y and +Y.
    static const int32_t corners[4][3] = {{9, 0, 1}, {11, 2, 3}, {10, 1, 2}, {8, 3, 0}};
    if (side < 0 || side > 3)
        return nullptr;
    Facet3D* face = new Facet3D();
    face->SetTriangle(&CornerPoints[corners[side][0]], &CornerPoints[corners[side][1]],
                      &CornerPoints[corners[side][2]]);
    return face;
}

// Works out how far a side's triangle is tilted by turning it into a common position and measuring
// one corner there. Either output may be null, and both stay untouched for a side outside 0 to 3.
void RectSqrToRndElement::SideOrientation(int32_t side, Matrix3D* outMatrix, double* outAngle)
{
    if (side < 0 || side > 3)
        return;
    static const double turns[4] = {0, 180, -90, 90};
    const double a = turns[side];
    std::unique_ptr<Facet3D> face(SideTriangle(side));
    face->RelativeTo(0);
    Matrix3D m;
    m.SetRotationAboutAxis(Point3D(0, 0, 1), 90);
    face->Transform(m);
    m.SetRotationAboutAxis(Point3D(0, 1, 0), a);
    face->Transform(m);
    Point3D corner = face->GetCorner(1);
    // Dropping x leaves the corner's direction in the YZ plane, so the angle is a pure turn about
    // the X axis.
    corner.x = 0;
    double d = Point3D(0, -1, 0).AngleTo(corner);
    // The sign comes from the side of z on which the corner lies, and sides 2 and 3 use the
    // opposite test to sides 0 and 1.
    if (((side == 0 || side == 1) && corner.z > 0) || ((side == 2 || side == 3) && corner.z < 0))
        d = -d;
    if (outMatrix) {
        Matrix3D rx, ry;
        rx.SetRotationAboutAxis(Point3D(1, 0, 0), d);
        ry.SetRotationAboutAxis(Point3D(0, 1, 0), a);
        *outMatrix = ry.MultiplyAxes(rx);
    }
    if (outAngle)
        *outAngle = d;
}

// Replaces both profiles, so pointers to earlier ones become invalid. The rectangular end can come
// back null, which callers have to test; the round end is always made.
void RectSqrToRndElement::BuildEnds(const Point3D& p, const Point3D& q, int32_t nsc,
                                    int32_t markRectangular)
{
    DeleteEnds();
    RectProfile = DuctEnd::MakeForSize(p, Width, Depth, CornerRadius, 180 - RectAngle, nsc, 0,
                                       nullptr);
    RoundProfile = new CircEnd(q, Diameter, 90, nsc);
    if (RectProfile) {
        if (Rotation != 0)
            RectProfile->Rotate(p, Rotation, 0, 0, 0, 0);
        if (markRectangular)
            RectProfile->Type = 1;
    }
    // Each end turns about its own centre. The round end also takes its tilt, so it needs turning
    // even when Rotation is 0.
    if (Rotation != 0 || RoundAngle != 0)
        RoundProfile->Rotate(q, Rotation, 0, -RoundAngle, 0, 0);
    if (!SnapToRound || !RectProfile)
        return;
    const int32_t s = ReadSeamPosition();
    const int32_t n = RectProfile->Count(), m = RoundProfile->Count();
    if (s == 0) {
        const double y = RoundProfile->GetPoint(0).y;
        // The rectangle's points on the seam line move to the circle's y so that the seam runs
        // straight. This happens only while y lies strictly between the corners, or the points
        // would pass them.
        if (y > -Width / 2 && y < Width / 2)
            for (int32_t i : {0, n - 1, n / 2})
                if (Point3D* pt = RectProfile->PointAt(i))
                    pt->y = y;
    } else if (s == 1) {
        const double z = RoundProfile->GetPoint(m / 4).z;
        // The same for seams at the quarter points: with 33 points, 8 and 24 take the circle's z.
        if (z > -Depth / 2 && z < Depth / 2)
            for (int32_t i : {n / 4, 3 * (n / 4)})
                if (Point3D* pt = RectProfile->PointAt(i))
                    pt->z = z;
    }
}

void RectSqrToRndElement::DeleteEnds()
{
    delete RectProfile;
    delete RoundProfile;
    // Clearing the pointers lets this run repeatedly, as it does from BuildEnds, the methods that
    // use the ends and the destructor.
    RectProfile = nullptr;
    RoundProfile = nullptr;
}

// Sums the surface between the two ends. It recalculates first because earlier calls may have
// changed Length and RectNeck, and it leaves both reduced by the connector, so Calculate is due
// again before they are used as full sizes.
double RectSqrToRndElement::SurfaceArea(int32_t nsc)
{
    Length = DimOf(LengthDim);
    Calculate(0, 0);
    ApplyConnectorLength(0);
    UpdateTransitionLength();
    BuildEnds(Point3D(), Point3D(TransitionLength, RoundCentreY, RoundCentreZ), nsc, 1);
    double area = 0;
    // Points are paired by index, which needs equal counts; a missing rectangular end or unequal
    // counts give an area of 0.
    if (RectProfile && RectProfile->Count() == RoundProfile->Count())
        for (int32_t i = 0; i + 1 < RectProfile->Count(); ++i) {
            const Point3D a0 = RectProfile->GetPoint(i), a1 = RectProfile->GetPoint(i + 1);
            const Point3D b0 = RoundProfile->GetPoint(i), b1 = RoundProfile->GetPoint(i + 1);
            // Each strip between neighbouring point pairs is split along the diagonal from a0 to
            // b1, since its four corners need not lie in one plane.
            area += a0.TriangleArea(a1, b1) + a0.TriangleArea(b1, b0);
        }
    DeleteEnds();
    return area;
}
