/*
 * Lays out a straight duct of flat-oval or round-cornered section as a flat wrap, and places holes
 * in it. The constructor derives the quarter arc, the two flats and the girth. DevelopStraight
 * orders them into eight runs and a closing one, beginning at the seam, and DevelopWrap draws that
 * sequence for each piece. CutHole and SplitAtSeams read the seam values DevelopStraight leaves
 * behind, so they have to follow it. DevelopWithEndDeveloper takes another route, through two end
 * profiles. The function at the end chooses between this class and the round one.
 */
#include "patterns/elements/OvalStraightElement.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper2.h"
#include "patterns/elements/CircStraightElement.h"

namespace {

const double kOvalPi = 3.14159265358979323846;

} // namespace

OvalStraightElement::OvalStraightElement(Pattern* ownerPattern, double widthGiven,
                                         double depthGiven, double lengthGiven,
                                         double startGiven, double endGiven,
                                         const DevelopPasser* given, double cornerRadius,
                                         const Point3D* start, int32_t keepOrientation)
    : StraightElement(ownerPattern), profileWidth(0), profileDepth(0), quarterArc(0),
      seamPosition(0), seamOffset(0), lastRun(0), panelCount(0), seamAtFlatCorner(0),
      hasCornerRadius(0)
{
    for (int32_t i = 0; i < 8; ++i) {
        runs[i] = 0;
        notchAfterRun[i] = 1;
    }
    SetDevelopPasser(given);
    width = widthGiven;
    depth = depthGiven;
    length = lengthGiven;
    startExtension = startGiven;
    endExtension = endGiven;
    if (start)
        startPoint = *start;
    // Exactly -1 asks for the stock length less both extensions: stock 1500 with 50 and 30 leaves
    // 1420, and the result does not fall below zero.
    if (lengthGiven == -1) {
        // Refused (length 0) without a coil record, as for the round body.
        const int32_t a = passer ? passer->GetEndNumber(0) : 0;
        const int32_t b = passer ? passer->GetEndNumber(1) : 0;
        const double stock = GetStockStraightLength(a, b, 0, 0, 0);
        length = stock > 0 ? std::fmax(stock - startGiven - endGiven, 0.0) : 0;
    }
    // Unless the orientation is kept, the larger size becomes the width, so 200 x 600 is laid out
    // as 600 x 200.
    if (keepOrientation) {
        profileWidth = width;
        profileDepth = depth;
    } else {
        profileWidth = std::fmax(width, depth);
        profileDepth = std::fmin(width, depth);
    }
    // The value -1 means that no radius is given. The narrow sides then become full half rounds,
    // and their flats are zero.
    if (cornerRadius != -1) {
        radius = cornerRadius;
        hasCornerRadius = 1;
    } else {
        radius = std::fmin(width, depth) / 2;
    }
    quarterArc = radius * kOvalPi / 2;
    majorFlat = profileWidth - 2 * radius;
    minorFlat = profileDepth - 2 * radius;
    // Keeps majorFlat the longer flat when a deep section is not turned, as the run tables rely on
    // it.
    if (keepOrientation && profileDepth > profileWidth) {
        const double t = majorFlat;
        majorFlat = minorFlat;
        minorFlat = t;
    }
    // 600 x 200 without a given radius makes 4 x 157.08 + 2 x 400 = 1428.3. With radius 50 the
    // flats are 500 and 100 and the girth 1514.2.
    girth = 4 * quarterArc + 2 * majorFlat + 2 * minorFlat;
}

OvalStraightElement::~OvalStraightElement() = default;

bool OvalStraightElement::IsDeeperThanWide()
{
    return depth > width;
}

bool OvalStraightElement::IsWiderThanDeep()
{
    return width > depth;
}

int32_t OvalStraightElement::GetNSC()
{
    return GetNSCForDiameter(std::fmax(width, depth));
}

bool OvalStraightElement::IsPlainCircle() const
{
    // A square section with a given corner radius still has bend lines to notch, so it does not
    // count as a circle.
    return std::fabs(width - depth) < 0.0001 && !hasCornerRadius;
}

void OvalStraightElement::AddRunNotch()
{
    if (!IsPlainCircle())
        AddNotch(0, 0);
}

// The closing run is the rest of the run that the seam cuts in two, so the table and last together
// make the whole girth.
void OvalStraightElement::SetRuns(const double table[8], double last)
{
    for (int32_t i = 0; i < 8; ++i)
        runs[i] = table[i];
    lastRun = last;
}

double OvalStraightElement::SeamCodeToAngle(double seam, int32_t flip)
{
    const int32_t code = static_cast<int32_t>(std::trunc(seam));
    if (code == 1001)
        return flip ? 180 : 0;
    if (code == 1002)
        return 90;
    if (code == 1000) {
        // As an angle the corner seam would look the same as code 1001, so the flag keeps the
        // difference for SplitAtSeams.
        seamAtFlatCorner = 1;
        return 0;
    }
    return seam;
}

void OvalStraightElement::SetUpGirthRuns(int32_t alternative)
{
    const double q = quarterArc, big = majorFlat, small = minorFlat, r = radius;
    double a = seamPosition;
    // The section repeats after half a turn, so a seam at 210 degrees is laid out like one at 30.
    if (a > 180)
        a -= 180;
    const double b = a - 90;
    const bool plain = !hasCornerRadius;
    if (!alternative && panelCount == 1) {
        // d is the piece of the quarter arc cut off by the seam, which moves to the end of the
        // wrap. At 30 degrees and radius 100 the first run is 157.08 - 52.36 = 104.72 and the last
        // 52.36.
        const double d = a < 90 ? ArcLength(a, r) : ArcLength(b, r);
        if (a < 90) {
            const double table[8] = {q - d, big, q, small, q, big, q, small};
            SetRuns(table, d);
            // Without a given radius the minor flat after these arcs is zero, so two quarter arcs
            // meet there with no bend line to mark.
            if (plain)
                notchAfterRun[2] = notchAfterRun[6] = 0;
        } else {
            const double table[8] = {q - d, small, q, big, q, small, q, big};
            SetRuns(table, d);
            if (plain)
                notchAfterRun[0] = notchAfterRun[4] = 0;
        }
        return;
    }
    if (!alternative) {
        // With more than one panel the wrap starts in the middle of a minor flat whatever the
        // angle, and seamOffset keeps that half flat for CutHole.
        const double table[8] = {small / 2, q, big, q, small, q, big, q};
        SetRuns(table, small / 2);
        seamOffset = small / 2;
        if (plain)
            notchAfterRun[3] = notchAfterRun[7] = 0;
        return;
    }
    seamOffset = 0;
    // The order of the flats is the reverse of the single-panel layout: below 90 degrees the minor
    // flat follows the first arc here, the major flat there.
    if (a < 90) {
        const double d = ArcLength(a, r);
        const double table[8] = {q - d, small, q, big, q, small, q, big};
        SetRuns(table, d);
        if (plain)
            notchAfterRun[0] = notchAfterRun[4] = 0;
    } else {
        const double d = ArcLength(b, r);
        const double table[8] = {q - d, big, q, small, q, big, q, small};
        SetRuns(table, d);
        if (plain)
            notchAfterRun[2] = notchAfterRun[6] = 0;
    }
}

void OvalStraightElement::DevelopStraight(const DevelopPasser* given, double seam,
                                          int32_t panels, int32_t flip, int32_t alternative,
                                          int32_t convert)
{
    // Each layout clears a different pair of flags, so those of an earlier call have to be set
    // again first.
    for (int32_t i = 0; i < 8; ++i)
        notchAfterRun[i] = 1;
    panelCount = panels;
    seamPosition = seam;
    const double q = quarterArc, big = majorFlat, small = minorFlat;
    const bool plain = !hasCornerRadius;
    // Code 1000 starts at a corner, the next pair in the middle of a major flat and the last pair
    // in the middle of a minor one. A halved flat comes back as the closing run. Other values are
    // taken as angles.
    switch (static_cast<int32_t>(std::trunc(seam))) {
    case 1000: {
        const double table[8] = {q, small, q, big, q, small, q, big};
        SetRuns(table, 0);
        seamOffset = 0;
        if (plain)
            notchAfterRun[0] = notchAfterRun[4] = 0;
        break;
    }
    case 1001:
    case 1005: {
        const double table[8] = {big / 2, q, small, q, big, q, small, q};
        SetRuns(table, big / 2);
        seamOffset = big / 2;
        if (plain)
            notchAfterRun[1] = notchAfterRun[5] = 0;
        break;
    }
    case 1002:
    case 1004: {
        const double table[8] = {small / 2, q, big, q, small, q, big, q};
        SetRuns(table, small / 2);
        seamOffset = small / 2;
        if (plain)
            notchAfterRun[3] = notchAfterRun[7] = 0;
        break;
    }
    default:
        SetUpGirthRuns(alternative);
        break;
    }
    // The conversion has to wait until the runs are chosen: the switch needs the code, while
    // CutHole subtracts an angle.
    if (convert)
        seamPosition = SeamCodeToAngle(seamPosition, flip);
    SetDevelopPasser(given);
    pieceStarts.RemoveAll();
    pieceLengths.RemoveAll();
    if (!ResetParts(1, 0))
        return;
    const int32_t a = passer ? passer->GetEndNumber(0) : 0;
    const int32_t b = passer ? passer->GetEndNumber(1) : 0;
    int32_t count = 1;
    double remainder = 0;
    // The stock division may change length, so the body length is kept to be put back when the
    // layout is refused.
    const double bodyLength = length;
    if (owner->number == 120)
        DivideIntoStockLengths(length, a, b, count, remainder, nullptr, startExtension,
                               endExtension);
    const bool sized = std::isfinite(length) && length > 0 && std::isfinite(girth) &&
                       girth > 0 && std::isfinite(remainder);
    if (!sized || count > MaxStockPieces) {
        length = bodyLength;
        return;
    }
    // With length 1500, count 2 and remainder 500, the pieces start at 0, 1500 and 3000.
    for (int32_t i = 0; i < count; ++i) {
        NotePiece(i * length, length);
        DevelopWrap();
    }
    if (remainder != 0) {
        const double stock = length;
        NotePiece(count * stock, remainder);
        // DevelopWrap reads the length field, so it holds the remainder for this one wrap and then
        // the stock length again.
        length = remainder;
        DevelopWrap();
        length = stock;
    }
}

void OvalStraightElement::DevelopWrap()
{
    const int32_t a = passer ? passer->GetEndNumber(0) : 0;
    const int32_t b = passer ? passer->GetEndNumber(1) : 0;
    const int32_t seam = passer ? passer->GetEdgeCode(0) : 0;
    const double g = girth, l0 = length;
    const double p = girthAllowancePercent;
    // Comes to the given percentage of the girth: girth 1000 and 5 percent give 50. A zero length
    // is left out as it would be the divisor.
    const double allowance =
        p == 0 || l0 == 0 ? 0 : ((p + 100) / 100 * (l0 * g) - l0 * g) / l0;
    const bool notches = !IsPlainCircle();

    SetPieceName(GetPieceTextId());
    StartPart();
    SetPartDirection(90);
    StartIsland(2, 1);
    UseConnector(a, 0, 1, 0);
    StartConnectorSection(1, 0);
    // A zero run is skipped together with its notch, so a vanished flat does not mark the same
    // spot twice.
    for (int32_t i = 0; i < 8; ++i) {
        if (runs[i] > 0) {
            DrawLinePolar(runs[i], 90);
            if (notchAfterRun[i] && notches)
                AddNotch(0, 0);
        }
    }
    if (lastRun > 0)
        DrawLinePolar(lastRun, 90);
    SetSectionAllowance(startExtension);
    EndSection();
    DrawSeamEdge(l0, 0, seam, 0);
    if (allowance != 0)
        SetSectionAllowance(allowance);
    UseConnector(b, 0, 1, 0);
    StartConnectorSection(1, 0);
    // The far edge retraces the runs backwards, with each notch before its run instead of after
    // it. The notches on both edges so lie at the same height, and the contour can close.
    if (lastRun > 0)
        DrawLinePolar(lastRun, 270);
    for (int32_t i = 7; i >= 0; --i) {
        if (runs[i] > 0) {
            if (notchAfterRun[i] && notches)
                AddNotch(0, 0);
            DrawLinePolar(runs[i], 270);
        }
    }
    SetSectionAllowance(endExtension);
    EndSection();
    DrawSeamEdge(l0, 180, seam, 1);
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
}

void OvalStraightElement::CutHole(Island* island, double x, double lateralOffset, double angle)
{
    // An offset beyond the radius has no arcsine. The negated tests also refuse NaN.
    if (!island || !(radius > 0) || !(std::fabs(lateralOffset) <= radius))
        return;
    const double a0 = NormaliseAngle(angle);
    // Turns the sideways offset into an angle: 50 at radius 100 is 30 degrees, so a hole at 90
    // with the seam at 0 moves to 60.
    const double t = ArcSinDeg(std::fabs(lateralOffset), radius, false, 0);
    const int32_t s = SignWithin(lateralOffset, 0.01);
    double a = NormaliseAngle(a0 - t * s - seamPosition);
    // A hole that comes round to the seam from the second half belongs at the end of the girth,
    // not at its start.
    if (a0 > 180 && a == 0)
        a = 360;
    double y = seamOffset + std::fabs(ArcLength(a, radius));
    // The arc length leaves out the flats, so those passed are added. With radius 100, major flat
    // 400, seam angle 0 and seamOffset 200, a hole at 90 degrees lies at 357.1 and one at 270 at
    // 200 + 471.2 + 400 = 1071.2.
    if ((a0 > 180 && !(seamPosition > 180)) || (a0 < 180 && seamPosition > 180))
        y += majorFlat;
    else if (a > 180)
        y = 2 * majorFlat + y - seamOffset;
    // Rounding could leave a hole on the seam a hair off the edge, so it is set exactly on 0 or on
    // the girth.
    const double e = GetUnitScale() / 25000;
    if (std::fabs(y) < e)
        y = 0;
    if (std::fabs(y - girth) < e)
        y = girth;
    PlaceHoleIsland(island, x, y);
}

void OvalStraightElement::SplitAtSeams()
{
    // The cuts are measured from the seam along the wrap. Two panels need one cut; a higher count
    // gives three cuts whatever its value.
    if (panelCount >= 2 && GetPart(0)) {
        DynArray<double> cuts;
        const double q = quarterArc, big = majorFlat, small = minorFlat, g = girth;
        if (panelCount == 2) {
            cuts.InsertAt(g / 2, -1);
        } else if (seamAtFlatCorner || static_cast<int32_t>(seamPosition) == 1000) {
            if (hasCornerRadius) {
                // Follows the runs of code 1000, so each panel holds one corner and one flat. Arc
                // 78.54 with flats 100 and 500 is cut at 178.54, 757.08 and 935.62.
                cuts.InsertAt(small + q, -1);
                cuts.InsertAt(2 * q + small + big, -1);
                cuts.InsertAt(2 * small + 3 * q + big, -1);
            } else {
                // With the minor flat at zero, the cuts part the half rounds from the major flats:
                // 600 x 200 is cut at 314.16, 714.16 and 1028.32.
                cuts.InsertAt(2 * q + small, -1);
                cuts.InsertAt(2 * q + small + big, -1);
                cuts.InsertAt(2 * small + 4 * q + big, -1);
            }
        } else {
            cuts.InsertAt(g / 4, -1);
            cuts.InsertAt(g / 2, -1);
            cuts.InsertAt(3 * g / 4, -1);
        }
        SplitPartAlongLines(passer, cuts.Count(), nullptr, 0, &cuts);
    }
    if (parts)
        TagLastPartsRotated(this, this, parts->Count(), static_cast<int32_t>(seamPosition), 1,
                            0, 0);
}

void OvalStraightElement::MakeEnds(const Point3D& origin, int32_t n, DuctEnd** start,
                                   DuctEnd** farEnd) const
{
    // Passes -1 on when no corner radius was given. The caller owns the ends made, and a null
    // pointer skips that end.
    const double r = hasCornerRadius ? radius : -1;
    if (start)
        *start = DuctEnd::MakeForSize(origin, profileWidth, profileDepth, r, 90, n, 0, nullptr);
    if (farEnd)
        *farEnd = DuctEnd::MakeForSize(origin.PlusX(length), profileWidth, profileDepth, r, 90, n,
                                    0, nullptr);
}

void OvalStraightElement::DevelopWithEndDeveloper(int32_t panels, int32_t seam,
                                                  const DevelopPasser* given,
                                                  const DynArray<int32_t>* seamPoints,
                                                  EndDeveloper2** out)
{
    // Cleared first, so that an early return leaves the caller with null.
    if (out)
        *out = nullptr;
    const int32_t n = GetNSCForDiameter(std::fmax(width, depth));
    DuctEnd* start = nullptr;
    DuctEnd* farEnd = nullptr;
    MakeEnds(Point3D(), n, &start, &farEnd);
    std::unique_ptr<DuctEnd> holdStart(start), holdFar(farEnd);
    if (!start || !farEnd)
        return;
    EndDeveloper2* developer = new (std::nothrow) EndDeveloper2(this, start, farEnd);
    if (!developer)
        return;
    // The parts are reset only once both ends and the developer exist, so a failed allocation
    // leaves the earlier parts in place.
    ResetParts(1, 0);
    const bool fullRound = start->Width == start->Depth && start->RadW == start->Width / 2 &&
                           start->RadD == start->Width / 2;
    int32_t flags = (1 << 24) | (1 << 13) | (1 << 1);
    if (!fullRound)
        flags |= (1 << 26) | (1 << 25) | 1;
    if (panels == 0)
        flags |= 1 << 4;
    // A given passer goes before the element's own for this call and is not stored here.
    const DevelopPasser* p = given ? given : passer;
    developer->Develop(p ? p->GetEndNumber(0) : 0, p ? p->GetEndNumber(1) : 0,
                       p ? p->GetEdgeCode(0) : 0, seamPoints, nullptr, nullptr, nullptr,
                       GetPieceTextId(), flags, 0, 0, 0, nullptr, -1, startExtension,
                       endExtension, 0, 0, 0);
    developer->OutputParts(-1, nullptr, 0, 0);
    if (parts)
        TagLastPartsRotated(this, this, parts->Count(), seam, 1, 0, 1);
    // With out given, the caller takes over the developer and has to delete it.
    if (out)
        *out = developer;
    else
        delete developer;
}

void OvalStraightElement::BuildStraight3D()
{
}

StraightElement* MakeStraightElementForProfile(Pattern* owner, double width, double depth,
                                               double length, double startExtension,
                                               double endExtension, int32_t forceOval,
                                               int32_t* isOval)
{
    // The sizes are compared exactly, so 200 and 200.001 make an oval. isOval tells the choice
    // even if the allocation then fails and null is returned; otherwise the caller owns the
    // element.
    const bool oval = width != depth || forceOval;
    if (isOval)
        *isOval = oval ? 1 : 0;
    if (oval)
        return new (std::nothrow) OvalStraightElement(owner, width, depth, length,
                                                      startExtension, endExtension, nullptr, -1,
                                                      nullptr, 0);
    return new (std::nothrow)
        CircStraightElement(owner, width, length, startExtension, endExtension, nullptr);
}
