/*
 * Computes, checks, unfolds and models a breeches piece in which one round main end splits into
 * two round legs that meet along a crotch line. Calculate turns the dims into geometry through
 * BaseGeometry and Crotch, with the main end's centre at the origin, the left leg towards negative
 * x and y rising to the legs. Develop, Build3D and SurfaceArea each call Calculate first, stop
 * when GeometryUsable refuses the result, and then have BuildEnds make the outlines they join into
 * surfaces. Results pass between the methods in member fields, so those hold old values until
 * Calculate has run.
 */
#include "patterns/roundmultiways/CircBreeches.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "app/TextHolder.h"
#include "core/VokMath.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/roundmultiways/MultiwayProfiles.h"

namespace {

constexpr int32_t kCbrLength = PatternDim::UnitLength;
constexpr int32_t kCbrNone = PatternDim::UnitNone;

double CbrLen(double x, double y)
{
    return VectorLength3(x, y, 0);
}

// Takes the rise first and the run second, and works in degrees because the results go straight
// into SinDeg, CosDeg and TanDeg.
double CbrAngleOf(double dy, double dx)
{
    return AngleOf(dy, dx, false, 0.01);
}

bool CbrFinite(const Point3D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

// Ends owns its outlines, so a caller may return early after a partial build without leaking;
// deleting a null pointer does nothing.
CircBreeches::Ends::~Ends()
{
    delete main;
    delete left;
    delete right;
    delete crotch;
    delete leftMitre;
    delete rightMitre;
}

// BuildEnds allocates without throwing, so this must pass before an outline is dereferenced. The
// mitre outlines count only when mitred, since BuildEnds makes them for number 989 alone.
bool CircBreeches::Ends::Complete(bool mitred) const
{
    return main && left && right && crotch && (!mitred || (leftMitre && rightMitre));
}

// Number 0 leaves an instance without dims or options, which is why later methods test the counts
// before reading. Other numbers get the version 1 set of 15 dims and 4 options here, and
// DeclareParameters adds the later ones.
CircBreeches::CircBreeches(int32_t patternNumber)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    struct Row
    {
        double value;
        int32_t caption, unit;
    };
    // The row index is the dim number used everywhere else: 0 is the main diameter, 1 to 5 the
    // left leg's diameter, tilt, length, rise and offset, 6 to 10 the same for the right leg, 11
    // the crotch height and 12 to 14 the main, left and right extensions. A row inserted in the
    // middle would shift the meaning of those after it.
    const Row rows[15] = {
        {400, 96, kCbrLength},   {200, 1702, kCbrLength}, {45, 1183, kCbrNone},
        {300, 1704, kCbrLength}, {200, 1184, kCbrLength}, {200, 1706, kCbrLength},
        {200, 1701, kCbrLength}, {45, 1182, kCbrNone},    {300, 1703, kCbrLength},
        {200, 1185, kCbrLength}, {200, 1705, kCbrLength}, {400, 197, kCbrLength},
        {50, 1713, kCbrLength},  {50, 1715, kCbrLength},  {50, 1714, kCbrLength},
    };
    for (int32_t i = 0; i < 15; ++i)
        AddDim(new (std::nothrow) PatternDim(i, rows[i].value, rows[i].caption, rows[i].unit), 0);
    static const int32_t ends[] = {113, 114, 115, -1}, seams[] = {1352, 1353, 1709, 1710, -1};
    AddOption(new (std::nothrow) PatternSelectOption(0, 0, 103, ends), 0);
    AddOption(new (std::nothrow) PatternSelectOption(1, 0, 1708, ends), 0);
    AddOption(new (std::nothrow) PatternSelectOption(2, 0, 1707, ends), 0);
    AddOption(new (std::nothrow) PatternSelectOption(3, 0, 98, seams), 0);
    // Crotch works out the rises and offsets of numbers 99 and 100, so those dims are not asked
    // for.
    const int32_t n = number;
    if (n == 99 || n == 100)
        for (int32_t i : {4, 5, 9, 10})
            SetDimNotUsed(i, true);
    // Numbers 73, 869 and 989 place their legs by rise and offset, and 99 takes the main diameter
    // as leg length, so the length dims are off.
    if (n == 73 || n == 99 || n == 869 || n == 989) {
        SetDimNotUsed(3, true);
        SetDimNotUsed(8, true);
    }
    if (n != 100 && n != 863 && n != 989)
        SetDimNotUsed(11, true);
    paramVersion = 1;
}

CircBreeches::~CircBreeches() = default;

// Brings a parameter set up to version 4 one step at a time. Each step runs only below its own
// version and then raises it, so a second call changes nothing and an older set gets just the
// steps it lacks.
void CircBreeches::DeclareParameters()
{
    static const int32_t notches[] = {171, 2406, 38, -1};
    if (paramVersion < 2) {
        if (GetOptionCount() < 5)
            AddOption(new (std::nothrow) PatternSelectOption(4, 0, 2407, notches), 0);
        paramVersion = 2;
    }
    if (paramVersion < 3) {
        const double values[3] = {400, 0, 0};
        const int32_t captions[3] = {1014, 3397, 3399};
        // Starting at the present count keeps index and position equal: a set of 15 gains dims 15,
        // 16 and 17, a set of 16 only the last two, and one of 18 none. A set shorter than 15 is
        // left alone, because new dims would land on the wrong indices.
        for (int32_t i = GetDimCount(); i >= 15 && i < 18; ++i)
            AddDim(new (std::nothrow)
                       PatternDim(i, values[i - 15], captions[i - 15], kCbrLength),
                   0);
        paramVersion = 3;
    }
    if (paramVersion < 4) {
        if (number == 73) {
            SetDimCaption(2, 5905);
            SetDimCaption(7, 5906);
        }
        paramVersion = 4;
    }
}

void CircBreeches::SetUpParameters()
{
    if (GetDimCount() < 15 || GetOptionCount() < 4)
        return;
    const int32_t positions[] = {0, 1, 3, 5, 7, 9, 2, 4, 6, 8, 10, 11, 12, 13, 14, ListEnd};
    SetDimPositions(positions);
    if (number == 863) {
        // With dims 6 and 7 off, BaseGeometry gives the right leg the left one's diameter and
        // tilt, and Crotch then sets the same rise and offset for both legs.
        for (int32_t i = 4; i <= 10; ++i)
            SetDimNotUsed(i, true);
        SetDimCaption(3, 3395);
        SetDimCaption(8, 3644);
        SetDimCaption(11, 3645);
        SetDimCaption(1, 97);
        SetDimCaption(2, 3);
    }
    // This must come before the settings below, which touch dims 15 to 17 that a version 1 set
    // does not have yet.
    DeclareParameters();
    if (GetDimCount() < 18)
        return;
    // Number 869 has both leg ends level. Its right rise follows the left one and its right offset
    // comes from the centre distance in dim 15, so dims 9 and 10 are off.
    if (number == 869) {
        SetDimFixedValue(2, 0);
        SetDimFixedValue(7, 0);
        SetDimCaption(4, 197);
        SetDimNotUsed(9, true);
        SetDimNotUsed(10, true);
        SetDimSingleChoice837(5, false);
    } else {
        SetDimNotUsed(15, true);
    }
    // Only 73 and 869 let the legs stand out of the main end's plane; the depths of the other
    // numbers are held at 0.
    if (number != 73 && number != 869) {
        SetDimFixedValue(16, 0);
        SetDimFixedValue(17, 0);
    }
    // Choosing this entry instead of a typed value makes BaseGeometry copy the left depth to the
    // right leg.
    const int32_t same[] = {3973, -1};
    SetDimChoices(17, same, false);
    for (int32_t i : {12, 13, 14})
        SetDimSingleChoice(i, false);
}

void CircBreeches::SetUpConnectors()
{
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddConnector(1, 1, 2, -1, nullptr, 1);
    // Dim 6 is off in number 863 and both legs share dim 1, so the right leg's connector repeats
    // the left one's numbers.
    if (number == 863)
        AddConnector(1, 1, 2, -1, nullptr, 1);
    else
        AddConnector(6, 6, 2, -1, nullptr, 1);
    AddConnectorRole3(0, 0, 2, -1, nullptr);
    AddSeam(0, 3, nullptr, -1);
}

// Number 100 answers 11 for end 0 and also for an end above 2, whereas the other listed numbers
// give -1 there. Numbers not listed, such as 863, give -1 throughout.
int32_t CircBreeches::GetEndCode(int32_t end)
{
    switch (number) {
    case 100:
        return end == 1 ? 8 : end == 2 ? 3 : 11;
    case 73:
    case 869:
    case 989:
        return end == 0 ? 9 : end == 1 ? 4 : end == 2 ? 12 : -1;
    case 99:
        return end == 0 ? 14 : end == 1 ? 13 : end == 2 ? 12 : -1;
    default:
        return -1;
    }
}

// Ends 1 and 2 are the left and right legs with their tilt dims; the main end has no tilt, hence
// -1.
int32_t CircBreeches::GetAngleDim(int32_t end)
{
    return end == 1 ? 2 : end == 2 ? 7 : -1;
}

// In the alternate form of number 73, dims 3 and 8 hold the centre line lengths and dims 5 and 10
// hold their angles instead of the offsets. Without an item the ordinary form applies.
bool CircBreeches::UsesAlternateDims() const
{
    return number == 73 && item && item->GetFixCentreLine() != 0;
}

// Resolves the dims into working sizes. A right leg dim that is off falls back on the left leg or
// on a derived value. An offset runs from the main end's edge out to the leg's outer edge, so leg
// position, main radius and leg radius all enter the conversions.
void CircBreeches::BaseGeometry()
{
    const bool alternate = UsesAlternateDims();
    mainDiameter = AdjustSizeForConnector(GetDimValue(0), 1, 0, 1, 0);
    mainRadius = mainDiameter / 2;
    leftDiameter = AdjustSizeForConnector(GetDimValue(1), 2, 1, 2, 0);
    leftRadius = leftDiameter / 2;
    leftAngle = GetDimValue(2);
    leftLength = GetDimValue(3);
    // Length and angle reach the leg's centre, while the rise is that of its outer edge, lower by
    // sin(tilt) times the radius. A length of 426.3 at 39.4 degrees with tilt 45 and radius 100
    // gives 270.7 - 70.7 = 200.
    leftRise = alternate ? SinDeg(GetDimValue(5)) * leftLength - SinDeg(leftAngle) * leftRadius
                         : GetDimValue(4);
    rightDiameter = IsDimUsed(6) ? AdjustSizeForConnector(GetDimValue(6), 2, 2, 3, 0)
                                 : leftDiameter;
    rightRadius = rightDiameter / 2;
    if (alternate)
        leftOffset = CosDeg(GetDimValue(5)) * leftLength - mainRadius +
                     CosDeg(leftAngle) * leftRadius;
    else if (GetDimChoice(5) < 0)
        leftOffset = GetDimValue(5);
    else
        leftOffset = (GetDimValue(15) - leftRadius - rightRadius) / 2 + leftDiameter - mainRadius;
    SetDimResolvedValue(5, leftOffset);
    rightAngle = IsDimUsed(7) ? GetDimValue(7) : leftAngle;
    rightLength = GetDimValue(8);
    if (alternate)
        rightRise =
            SinDeg(GetDimValue(10)) * rightLength - SinDeg(rightAngle) * rightRadius;
    else
        rightRise = IsDimUsed(9) ? GetDimValue(9) : leftRise;
    if (alternate)
        rightOffset = CosDeg(GetDimValue(10)) * rightLength - mainRadius +
                      CosDeg(rightAngle) * rightRadius;
    else if (IsDimUsed(15))
        rightOffset = GetDimValue(15) + rightRadius + leftRadius - leftOffset - mainDiameter;
    else
        rightOffset = GetDimValue(10);
    crotchFlat = 0;
    crotchHeight = GetDimValue(11);
    crotchShift = 0;
    mainExtension = GetEndSize(12, 1, 0, 0);
    leftExtension = GetEndSize(13, 2, 0, 0);
    rightExtension = GetEndSize(14, 3, 0, 0);
    // Crotch needs the lengths, tilts, offsets and, for 863, the main extension set above, and it
    // may replace rises, offsets and crotch height. The crotch length and angle have to be taken
    // after it.
    Crotch();
    crotchLength = CbrLen(crotchHeight, crotchShift);
    crotchAngle = CbrAngleOf(crotchHeight, crotchShift);
    crotchByIntersection = number == 73 || number == 869 || number == 989;
    leftDepth = GetDimValue(16);
    rightDepth = GetDimChoice(17) < 0 ? GetDimValue(17) : leftDepth;
    SetDimResolvedValue(17, rightDepth);
}

// Finds the crotch point, and for some numbers the leg positions as well. The lines from each edge
// of the main end to the inner edge of the opposite leg cross at the crotch; m and c are their
// angles at the right and left edge.
void CircBreeches::Crotch()
{
    const double m =
        CbrAngleOf(SinDeg(leftAngle) * leftDiameter + leftRise,
                   leftOffset + mainDiameter - CosDeg(leftAngle) * leftDiameter);
    const double c =
        CbrAngleOf(SinDeg(rightAngle) * rightDiameter + rightRise,
                   rightOffset + mainDiameter - CosDeg(rightAngle) * rightDiameter);
    // Sine rule in the triangle standing on the main diameter; d is the side from the left edge to
    // the crossing. With m = c = 45 and diameter 400, d is 282.8, which puts the crotch at height
    // 200 and shift 0.
    const double d = SinDeg(m) * mainDiameter / SinDeg(180 - m - c);
    switch (number) {
    case 73:
    case 869:
        crotchHeight = SinDeg(c) * d;
        crotchShift = CosDeg(c) * d - mainRadius;
        break;
    // The height stays as entered in dim 11; only the sideways shift comes from the crossing.
    case 989:
        crotchShift = CosDeg(c) * d - mainRadius;
        break;
    // The inner side of each leg runs from the crotch point for the leg length, square to the leg
    // end. With tilt 45, length 300, crotch height 400, leg diameter 200 and main diameter 400,
    // the rise is 212.1 + 400 - 141.4 = 470.7 and the offset 141.4 + 212.1 - 200 = 153.6.
    case 100:
        leftRise = CosDeg(leftAngle) * leftLength + crotchHeight - SinDeg(leftAngle) * leftDiameter;
        leftOffset =
            CosDeg(leftAngle) * leftDiameter + SinDeg(leftAngle) * leftLength - mainRadius;
        rightRise =
            CosDeg(rightAngle) * rightLength + crotchHeight - SinDeg(rightAngle) * rightDiameter;
        rightOffset =
            CosDeg(rightAngle) * rightDiameter + SinDeg(rightAngle) * rightLength - mainRadius;
        break;
    case 863: {
        // Here dim 11 is the height at which the leg centre lines leave the main axis. It is
        // measured from the outer end of the main extension, so the extension comes off to bring
        // it to the origin's level.
        const double r = CosDeg(leftAngle) * leftLength - SinDeg(leftAngle) * leftRadius +
                         (GetDimValue(11) - mainExtension);
        const double o =
            CosDeg(leftAngle) * leftRadius + SinDeg(leftAngle) * leftLength - mainRadius;
        leftRise = rightRise = r;
        leftOffset = rightOffset = o;
        // The slope of the leg's outer side. The inner side mirrors it about the centre line: with
        // tilt 45 and w = 60 the outer side leans 30 degrees from upright and the inner one 2 * 45
        // + 60 - 90 = 60. Following the inner side down to the main axis gives the crotch height.
        const double w = CbrAngleOf(r, o);
        crotchHeight = SinDeg(leftAngle) * leftDiameter + r -
                       (SinDeg(leftAngle) * leftLength - CosDeg(leftAngle) * leftRadius) /
                           TanDeg(2 * leftAngle + w - 90);
        break;
    }
    case 99: {
        // The leg centre lines start on the axis one main radius up and are one main diameter
        // long. The crotch keeps a straight part of that radius, which MakeCrotchProfile takes off
        // its curved part.
        crotchFlat = mainRadius;
        leftRise = CosDeg(leftAngle) * mainDiameter + mainRadius - SinDeg(leftAngle) * leftRadius;
        leftOffset =
            SinDeg(leftAngle) * mainDiameter + CosDeg(leftAngle) * leftRadius - mainRadius;
        rightRise =
            CosDeg(rightAngle) * mainDiameter + mainRadius - SinDeg(rightAngle) * rightRadius;
        rightOffset =
            SinDeg(rightAngle) * mainDiameter + CosDeg(rightAngle) * rightRadius - mainRadius;
        // a1 and a2 are half the taper of each leg, the tilt less the lean of its outer side.
        const double a1 = leftAngle - CbrAngleOf(leftOffset, leftRise);
        const double a2 = rightAngle - CbrAngleOf(rightOffset, rightRise);
        // Sine rule from the leg's apex, which lies radius / tan(a1) beyond its end: f is how far
        // above the start of the centre lines the inner side meets the axis. With tilt 45, main
        // diameter 400 and leg diameter 200, a1 is about 24.6 and f about 275, so the crotch
        // stands near 475. The higher of the two legs decides.
        const double f = SinDeg(a1) * (leftRadius / TanDeg(a1) + mainDiameter) /
                         SinDeg(180 - a1 - leftAngle);
        const double k = SinDeg(a2) * (rightRadius / TanDeg(a2) + mainDiameter) /
                         SinDeg(180 - a2 - rightAngle);
        crotchHeight = std::max(f, k) + mainRadius;
        break;
    }
    default:
        break;
    }
}

// Places the leg ends in space from the resolved sizes. Each centre and inner edge is reached from
// the outer edge along the tilted diameter, so the right leg uses 180 less its angle as the mirror
// of the left.
void CircBreeches::Calculate(int32_t)
{
    EnsureSetUp();
    if (GetDimCount() < 18)
        return;
    BaseGeometry();
    const Point3D o(0, 0, 0);
    leftEdge = Point3D(-(leftOffset + mainRadius), leftRise, leftDepth);
    leftCentre = leftEdge.PolarXY(leftRadius, leftAngle);
    leftInnerEdge = leftEdge.PolarXY(leftDiameter, leftAngle);
    rightEdge = Point3D(rightOffset + mainRadius, rightRise, rightDepth);
    rightCentre = rightEdge.PolarXY(rightRadius, 180 - rightAngle);
    rightInnerEdge = rightEdge.PolarXY(rightDiameter, 180 - rightAngle);
    // The mitre plane halves the bend between the line from the origin to the leg centre and the
    // direction of the leg end. A left centre seen at 135 degrees with tilt 25 gives h = 10 and a
    // mitre angle of 35.
    if (number == 989) {
        double g = CbrAngleOf(leftCentre.y, leftCentre.x);
        double h = (g - 90 - leftAngle) / 2;
        leftMitreAngle = h + leftAngle;
        leftMitreCentre = leftCentre.PolarXY(TanDeg(std::fabs(h)) * leftRadius, leftAngle + 270);
        // Moved out only after the mitre centre has been taken from the old position. From here
        // the centre of number 989 includes the extension, so it must not be added as a collar
        // too.
        leftCentre = leftCentre.PolarXY(leftExtension, leftAngle + 90);
        g = CbrAngleOf(rightCentre.y, rightCentre.x);
        h = (90 - g - rightAngle) / 2;
        rightMitreAngle = h + rightAngle;
        rightMitreCentre =
            rightCentre.PolarXY(TanDeg(std::fabs(h)) * rightRadius, 270 - rightAngle);
        rightCentre = rightCentre.PolarXY(rightExtension, 90 - rightAngle);
    }
}

// Gate for the methods that build surfaces. Crotch divides by sines and tangents that can reach
// zero, so its results are tested for being finite, and a crotch at or below the main end is
// refused.
bool CircBreeches::GeometryUsable() const
{
    for (double v : {mainDiameter, leftDiameter, rightDiameter})
        if (!std::isfinite(v) || !(v > 0))
            return false;
    for (double v : {crotchHeight, crotchShift, crotchLength, crotchAngle, leftExtension,
                     rightExtension, mainExtension})
        if (!std::isfinite(v))
            return false;
    // The second test keeps the curved part of the crotch positive once the straight part is taken
    // off, and also keeps crotchLength from being a zero divisor in MakeCrotchProfile.
    if (!(crotchHeight > 0) || !(crotchLength - crotchFlat > 0))
        return false;
    for (const Point3D& p : {leftCentre, rightCentre, leftInnerEdge, rightInnerEdge})
        if (!CbrFinite(p))
            return false;
    if (number == 989 && !(CbrFinite(leftMitreCentre) && CbrFinite(rightMitreCentre)))
        return false;
    return true;
}

// Returns the first dim found out of range, -2 when each dim passes but together they give no
// usable geometry, and -1 when everything fits.
int32_t CircBreeches::CheckDims(int32_t)
{
    EnsureSetUp();
    if (GetDimCount() < 18)
        return 0;
    // Every size from the unit up, lengths and offsets finite, extensions
    // and depths not negative, tilts below a right angle: legs of no
    // diameter or leaning flat have no surface to develop.
    const double max = GetMaxDimValue(), unit = GetUnitScale();
    for (int32_t i : {0, 1, 6})
        if (!IsDimInRange(i, unit, max))
            return i;
    for (int32_t i : {2, 7})
        if (!IsDimInRange(i, 0, 89))
            return i;
    for (int32_t i : {3, 8})
        if (!IsDimInRange(i, unit, max))
            return i;
    if (!IsDimInRange(4, 0, max))
        return 4;
    // In the alternate form this dim is an angle and may not be negative; as an offset it may,
    // when the leg's outer edge lies inside the main end's edge.
    if (!IsDimInRange(5, UsesAlternateDims() ? 0 : -max, max))
        return 5;
    if (!IsDimInRange(9, 0, max))
        return 9;
    if (!IsDimInRange(10, UsesAlternateDims() ? 0 : -max, max))
        return 10;
    if (!IsDimInRange(11, unit, max))
        return 11;
    for (int32_t i : {12, 13, 14})
        if (!IsDimInRange(i, 0, max))
            return i;
    if (!IsDimInRange(15, unit, max))
        return 15;
    for (int32_t i : {16, 17})
        if (!IsDimInRange(i, -max, max))
            return i;
    Calculate(0);
    // The legs must rise clear of the main end and cross above it.
    if (!GeometryUsable())
        return -2;
    return -1;
}

// A diameter crosses the wall on both sides, so it changes by twice the thickness.
void CircBreeches::AdjustSizesForThickness()
{
    for (int32_t i : {0, 1, 6})
        AdjustDimByDoubleThickness(i, false);
}

// Makes the outline along which the two legs meet. The caller owns the result, and null means an
// allocation failed or the point counts did not match.
DuctEnd* CircBreeches::MakeCrotchProfile(int32_t nsc) const
{
    const Point3D o(0, 0, 0);
    if (number == 989)
        return new (std::nothrow)
            EllipticalEnd(o, GetDimNumber(11), mainRadius, crotchAngle, nsc, 0, 0);
    // The straight part is taken off the length and passed separately as its double; it is 0 for
    // numbers 100 and 863, and the main radius for 99.
    if (!crotchByIntersection)
        return new (std::nothrow) EllipticalEnd(o, crotchLength - crotchFlat, mainRadius,
                                                crotchAngle, nsc, 2 * crotchFlat, 0);
    // Where the generators of one leg cross the plane of the crotch: the
    // plane through the main end's centre, the crotch point and the depth.
    const bool right = crotchShift > 0;
    std::unique_ptr<DuctEnd> leg(
        right ? new (std::nothrow) CircEnd(rightCentre, rightDiameter, 180 - rightAngle, nsc)
              : new (std::nothrow) CircEnd(leftCentre, leftDiameter, leftAngle, nsc));
    std::unique_ptr<DuctEnd> main(new (std::nothrow)
                                      CircEnd(o, mainDiameter, right ? 180 : 0, nsc));
    std::unique_ptr<DuctEnd> profile(new (std::nothrow) CircEnd(o, mainDiameter, 90, nsc));
    if (!leg || !main || !profile || leg->Count() != main->Count() ||
        profile->Count() != main->Count())
        return nullptr;
    // Unit normal of the crotch plane, which passes through the origin, so the dot products below
    // are signed distances from it. For an upright crotch it is the x axis.
    const Point3D normal(crotchHeight / crotchLength, -crotchShift / crotchLength, 0);
    const int32_t half = nsc / 2 + 4;
    for (int32_t i = 0; i < profile->Count(); ++i) {
        const Point3D m = main->GetPoint(i);
        Point3D at = m;
        // Only the first half of the round crosses the crotch; the later points stay on the main
        // end.
        if (i <= half) {
            const Point3D l = leg->GetPoint(i);
            const double sl = normal.x * l.x + normal.y * l.y;
            const double sm = normal.x * m.x + normal.y * m.y;
            // Share of the way from the leg point to the main point at which the plane is met.
            // Distances of -150 and 50 give -150 / -200 = 0.75. The clamp keeps the point on the
            // generator, and a generator parallel to the plane falls back on the main point.
            const double t = sl != sm ? sl / (sl - sm) : 1;
            const double u = std::isfinite(t) ? std::min(1.0, std::max(0.0, t)) : 1;
            at = l + (m - l).Times(u);
        }
        if (Point3D* p = profile->PointAt(i))
            *p = at;
    }
    // The circle only supplied the point slots; its points no longer lie on it, so the angle is
    // set anew and the outline marked as free form.
    profile->Angle = crotchAngle;
    profile->FreeForm = 1;
    return profile.release();
}

// One nsc serves every outline, since MakeCrotchProfile pairs points by index. A failed allocation
// leaves a null that Complete reports.
void CircBreeches::BuildEnds(Ends& ends, int32_t nsc) const
{
    const Point3D o(0, 0, 0);
    ends.main = new (std::nothrow) CircEnd(o, mainDiameter, 180, nsc);
    ends.left = new (std::nothrow) CircEnd(leftCentre, leftDiameter, leftAngle, nsc);
    ends.right = new (std::nothrow) CircEnd(rightCentre, rightDiameter, 180 - rightAngle, nsc);
    ends.crotch = MakeCrotchProfile(nsc);
    if (number == 989) {
        // A round leg cut at a slant is an ellipse: the long half axis is the radius over the
        // cosine of the slant, so 100 at 10 degrees becomes 101.5, while the short one stays the
        // radius.
        ends.leftMitre = new (std::nothrow)
            EllipticalEnd(leftMitreCentre, leftRadius / CosDeg(std::fabs(leftAngle - leftMitreAngle)),
                          leftRadius, leftMitreAngle, nsc, 0, 0);
        ends.rightMitre = new (std::nothrow) EllipticalEnd(
            rightMitreCentre, rightRadius / CosDeg(std::fabs(rightAngle - rightMitreAngle)),
            rightRadius, 180 - rightMitreAngle, nsc, 0, 0);
    }
}

// Unfolds each leg between its end and a foot made of half the crotch and half the main end, then
// adds the straight pieces. End numbers are 1 main, 2 left, 3 right and 4 crotch.
void CircBreeches::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    if (!GeometryUsable())
        return;
    // The largest diameter sets the division for the whole piece, so the smaller ends are divided
    // at least as finely as it needs.
    const int32_t nsc = MultiwayNSC(
        GetNSCForDiameter(std::max(rightDiameter, std::max(leftDiameter, mainDiameter))));
    Ends ends;
    BuildEnds(ends, nsc);
    const bool mitred = number == 989;
    if (!ends.Complete(mitred))
        return;
    // Choice 0 keeps corner notches of kind 0, choice 1 keeps them with kind 2, and choice 2 turns
    // them off.
    int32_t notch = 0;
    if (IsOptionUsed(4))
        notch = GetOptionValue(4) == 1 ? 2 : GetOptionValue(4) == 2 ? 3 : 0;
    const double seamChoice = GetOptionValue(3);
    // Seam position as a point index at a quarter of the round: for nsc 32 the four choices give
    // 10, 30, 0 and 20.
    const int32_t b = seamChoice == 1 ? (3 * nsc + 24) / 4 : seamChoice == 2 ? 0
                    : seamChoice == 3 ? (nsc + 8) / 2 : (nsc + 8) / 4;
    DynArray<int32_t> split;
    split.InsertAt(b, -1);

    // One developer run over copies of the ends (the developer turns its
    // ends to the seam).
    auto piece = [&](const DuctEnd& endA, const DuctEnd& endB, int32_t name,
                     std::initializer_list<int32_t> endNumbers, bool halves, int32_t mirror,
                     bool notches) {
        std::unique_ptr<DuctEnd> a(endA.Clone(1, -1, nullptr, 1));
        std::unique_ptr<DuctEnd> bEnd(endB.Clone(1, -1, nullptr, 1));
        if (!a || !bEnd)
            return;
        DevelopPasser passer;
        for (int32_t n : endNumbers)
            passer.AddEndNumber(n);
        passer.AddEdgeCode(1);
        EndDeveloper developer(this, a.get(), bEnd.get(), &split, &passer);
        developer.PieceNames.InsertAt(name, -1);
        developer.SplitHalvesB = halves ? 1 : 0;
        if (notches) {
            developer.CornerNotches = notch != 3 ? 1 : 0;
            developer.NotchKind = notch == 2 ? 2 : 0;
        } else {
            developer.NotchesOnA = developer.NotchesOnB = 0;
        }
        developer.Develop(mirror, nullptr);
        developer.OutputParts(-1, nullptr, 0, 0);
    };
    {
        std::unique_ptr<DuctEnd> foot(DuctEnd::JoinHalves(*ends.crotch, *ends.main));
        if (foot)
            piece(mitred ? *ends.rightMitre : *ends.right, *foot, 1191, {3, 1, 4}, true, 1, true);
    }
    // Turning the main end brings its other half into the join, so the same crotch outline closes
    // the left leg's foot. It is turned back afterwards.
    ends.main->TurnAround();
    {
        std::unique_ptr<DuctEnd> foot(DuctEnd::JoinHalves(*ends.crotch, *ends.main));
        if (foot)
            piece(mitred ? *ends.leftMitre : *ends.left, *foot, 1189, {2, 1, 4}, true, 0, true);
    }
    ends.main->TurnAround();
    if (mainExtension > 0)
        AddRoundCollar(mainDiameter, mainExtension, 1, TextHolder::GetText(1713), 0, 2);
    if (mitred) {
        // Each straight piece is opened at the seam of its leg piece.
        piece(*ends.rightMitre, *ends.right, 5344, {3}, false, 1, true);
        piece(*ends.leftMitre, *ends.left, 5343, {2}, false, 0, true);
    } else {
        if (leftExtension > 0)
            AddRoundCollar(leftDiameter, leftExtension, 2, TextHolder::GetText(1715), 0, 2);
        if (rightExtension > 0)
            AddRoundCollar(rightDiameter, rightExtension, 3, TextHolder::GetText(1714), 0, 2);
    }
}

// Models the same surfaces as Develop, but with the display's circle division, doubled for numbers
// 100 and 863. Without a model argument the pattern's own one is used.
void CircBreeches::Build3D(Pattern3D* model)
{
    Calculate(0);
    Pattern3D* target = model ? model : model3D;
    if (!target || !GeometryUsable())
        return;
    int32_t nsc = GetCircleSegments();
    if (number == 100 || number == 863)
        nsc *= 2;
    nsc = MultiwayNSC(nsc);
    Ends ends;
    BuildEnds(ends, nsc);
    const bool mitred = number == 989;
    if (!ends.Complete(mitred))
        return;
    Pattern3D::SkinOptions options;
    {
        std::unique_ptr<DuctEnd> foot(DuctEnd::JoinHalves(*ends.crotch, *ends.main));
        if (foot) {
            if (mitred) {
                target->AddSkinBetweenEnds(foot.get(), ends.rightMitre, options);
                target->AddSkinBetweenEnds(ends.rightMitre, ends.right, options);
            } else {
                target->AddSkinBetweenEnds(foot.get(), ends.right, options);
            }
        }
    }
    ends.main->TurnAround();
    {
        std::unique_ptr<DuctEnd> foot(DuctEnd::JoinHalves(*ends.crotch, *ends.main));
        if (foot) {
            if (mitred) {
                target->AddSkinBetweenEnds(ends.leftMitre, foot.get(), options);
                target->AddSkinBetweenEnds(ends.left, ends.leftMitre, options);
            } else {
                target->AddSkinBetweenEnds(ends.left, foot.get(), options);
            }
        }
    }
    // End marks go up to number 4, so they are set only when that many end codes exist; otherwise
    // the extensions get 0.
    const bool marked = endCodes.Count() >= 4;
    const Point3D o(0, 0, 0);
    AddRoundExtension3D(*target, o, mainDiameter, 180, mainExtension, nsc, marked ? 1 : 0);
    // The mitred leg skins already reach the outer end of the extensions, so only the marks are
    // added here.
    if (mitred) {
        if (marked) {
            target->AddEndInfo(leftCentre, leftAngle, 2);
            target->AddEndInfo(rightCentre, 360 - rightAngle, 3);
        }
    } else {
        AddRoundExtension3D(*target, rightCentre, rightDiameter, 360 - rightAngle,
                            rightExtension, nsc, marked ? 3 : 0);
        AddRoundExtension3D(*target, leftCentre, leftDiameter, leftAngle, leftExtension, nsc,
                            marked ? 2 : 0);
    }
    // Marks the crotch at the middle of its line, turned square to it: an upright crotch at 90
    // degrees gives 180.
    if (marked)
        target->AddEndInfo(Point3D(crotchShift / 2, crotchHeight / 2, 0), crotchAngle + 90, 4);
    AddAnnotations(target);
    if (!IsSecondSkinOfDoubleWall()) {
        target->AddLine(o, leftCentre, 63, 4);
        target->AddLine(o, rightCentre, 63, 4);
    }
}

void CircBreeches::AddAnnotations(Pattern3D* model)
{
    if (!WantsDimAnnotations())
        return;
    const Point3D o(0, 0, 0);
    model->AddConnectorLabel(o, number == 863 ? 18 : 9, 0, 0, 1, 1, 0, 0);
    model->AddConnectorLabel(leftCentre, 9, 0, 0, 1, 2, 0, 0);
    model->AddConnectorLabel(rightCentre, 9, 0, 0, 1, 3, 0, 0);
    model->AddConnectorLabel(Point3D(0, crotchHeight / 2, 0), 9, 0, 0, 1, 4, 0, 0);
    // The main extension runs down from the origin, so the dimensions on the main end are drawn at
    // its outer edge.
    const Point3D e0(0, -mainExtension, 0);
    if (IsDimAnnotated(0, false))
        model->AddDimension(0, e0 - Point3D(mainRadius, 0, 0), e0 + Point3D(mainRadius, 0, 0), 9,
                            0);
    if (IsDimAnnotated(1, false)) {
        const Point3D p = leftCentre.PolarXY(leftExtension, leftAngle + 90)
                              .PolarXY(leftRadius, leftAngle);
        model->AddDimension(1, p, p.PolarXY(leftDiameter, leftAngle + 180), 9, 0);
    }
    if (IsDimAnnotated(6, false)) {
        const Point3D p = rightCentre.PolarXY(rightExtension, 90 - rightAngle)
                              .PolarXY(rightRadius, 180 - rightAngle);
        model->AddDimension(6, p, p.PolarXY(rightDiameter, -rightAngle), 9, 0);
    }
    if (IsDimAnnotated(4, false)) {
        const Point3D p(-(leftOffset + mainRadius), 0, 0);
        model->AddDimension(4, p, p + Point3D(0, leftRise, 0), 9);
    }
    if (IsDimAnnotated(9, false)) {
        const Point3D p(rightOffset + mainRadius, 0, 0);
        model->AddDimension(9, p, p + Point3D(0, rightRise, 0), 9);
    }
    if (IsDimAnnotated(5, false)) {
        const Point3D p = e0 - Point3D(mainRadius, 0, 0);
        model->AddDimension(5, p, p - Point3D(leftOffset, 0, 0), 9);
    }
    if (IsDimAnnotated(10, false)) {
        const Point3D p = e0 + Point3D(mainRadius, 0, 0);
        model->AddDimension(10, p, p + Point3D(rightOffset, 0, 0), 9);
    }
    if (IsDimAnnotated(11, false)) {
        // Moves the height line forward by the largest radius so that it is not hidden inside the
        // body.
        const double big = std::max(mainDiameter, std::max(leftDiameter, rightDiameter)) / 2;
        const Point3D p(0, 0, big);
        model->AddDimension(11, p, p + Point3D(0, crotchHeight, 0), 9);
    }
    if (IsDimAnnotated(16, false))
        model->AddDimension(16, leftCentre, leftCentre - Point3D(0, 0, leftDepth), 36);
    if (IsDimAnnotated(17, false))
        model->AddDimension(17, rightCentre, rightCentre - Point3D(0, 0, rightDepth), 36);
}

// Adds up both legs, each measured straight from the main end's edge to the leg's outer edge,
// without depth or extensions. Offset 100 and rise 200 count as 223.6.
double CircBreeches::GetCentreLineLength()
{
    Calculate(0);
    return CbrLen(rightOffset, rightRise) + CbrLen(leftOffset, leftRise);
}

// Sums the skins between the outlines at a fine division. Collars are not counted, but the leg
// extensions of number 989 are, being part of its straight pieces. The right foot must be joined
// before the main end is turned.
double CircBreeches::SurfaceArea()
{
    Calculate(0);
    if (!GeometryUsable())
        return 0;
    Ends ends;
    BuildEnds(ends, MultiwayFineNSC);
    const bool mitred = number == 989;
    if (!ends.Complete(mitred))
        return 0;
    double area = 0;
    std::unique_ptr<DuctEnd> right(DuctEnd::JoinHalves(*ends.crotch, *ends.main));
    ends.main->TurnAround();
    std::unique_ptr<DuctEnd> left(DuctEnd::JoinHalves(*ends.crotch, *ends.main));
    if (!right || !left)
        return 0;
    area += AreaBetweenEnds(mitred ? *ends.rightMitre : *ends.right, *right);
    area += AreaBetweenEnds(mitred ? *ends.leftMitre : *ends.left, *left);
    if (mitred)
        area += AreaBetweenEnds(*ends.rightMitre, *ends.right) +
                AreaBetweenEnds(*ends.leftMitre, *ends.left);
    return area;
}

bool CircBreeches::SetFromValueList(const double* values)
{
    EnsureSetUp();
    // Pairs of list place and dim. Places 3 and 13 each feed both a leg length and a rise, because
    // numbers differ in which they use: 100 has the length and 73 in its ordinary form the rise.
    // Locked dims keep their value.
    const int32_t places[][2] = {{1, 0},  {2, 1},  {5, 2},   {3, 3},   {3, 4},
                                 {4, 5},  {12, 6}, {15, 7},  {13, 8},  {13, 9},
                                 {14, 10}, {8, 11}, {17, 12}, {18, 13}, {19, 14}};
    for (const auto& p : places)
        if (!IsDimLocked(p[1]))
            SetDimFromList(p[0], p[1], values);
    // Number 100 has the seam choice at the head of its list, which moves the end choices one
    // place on; the others leave the seam option as it is.
    if (number == 100) {
        SetOptionFromList(2, 0, values);
        SetOptionFromList(3, 1, values);
        SetOptionFromList(4, 2, values);
        SetOptionFromListGroup1(1, 3, values);
    } else {
        SetOptionFromList(1, 0, values);
        SetOptionFromList(2, 1, values);
        SetOptionFromList(3, 2, values);
    }
    return true;
}

// Rewrites rise and offset as the length and angle of the line from the origin to the leg centre.
// Calculate supplies the main radius, tilts and leg radii, which do not depend on the form in use.
void CircBreeches::ToAlternateDims()
{
    if (number != 73)
        return;
    Calculate(0);
    auto leg = [this](int32_t lengthDim, int32_t riseDim, int32_t offsetDim, double tilt,
                      double r) {
        // x is the height of the leg centre and y its distance from the axis. Rise 200, offset
        // 200, main radius 200, tilt 45 and leg radius 100 give 270.7 and 329.3, hence length
        // 426.3 and angle 39.4. Both are taken before the offset dim is overwritten with the
        // angle.
        const double x = SinDeg(tilt) * r + GetDimValue(riseDim);
        const double y = GetDimValue(offsetDim) + mainRadius - CosDeg(tilt) * r;
        MakeDimInput(lengthDim, false);
        GetDimValue(lengthDim) = CbrLen(x, y);
        GetDimValue(offsetDim) = CbrAngleOf(x, y);
        SetDimNotUsed(riseDim, false);
    };
    leg(3, 4, 5, leftAngle, leftRadius);
    leg(8, 9, 10, rightAngle, rightRadius);
    SetDimCaption(5, 1183);
    SetDimCaption(10, 1182);
}

// The inverse of ToAlternateDims, which also puts back the constructor's captions for dims 5 and
// 10.
void CircBreeches::FromAlternateDims()
{
    if (number != 73)
        return;
    Calculate(0);
    auto leg = [this](int32_t lengthDim, int32_t riseDim, int32_t offsetDim, double tilt,
                      double r) {
        // Read first, because the angle's dim receives the offset below. Length 426.3 at 39.4
        // degrees goes back to rise 200 and offset 200.
        const double l = GetDimValue(lengthDim), a = GetDimValue(offsetDim);
        MakeDimInput(riseDim, false);
        GetDimValue(riseDim) = SinDeg(a) * l - SinDeg(tilt) * r;
        GetDimValue(offsetDim) = CosDeg(a) * l - mainRadius + CosDeg(tilt) * r;
        SetDimNotUsed(lengthDim, false);
    };
    leg(3, 4, 5, leftAngle, leftRadius);
    leg(8, 9, 10, rightAngle, rightRadius);
    SetDimCaption(5, 1706);
    SetDimCaption(10, 1705);
}
