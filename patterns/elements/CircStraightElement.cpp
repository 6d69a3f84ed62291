/*
 * Develops a round straight body as flat pieces, one for each stock length and one for any
 * remainder. DevelopStraight drives it: it settles the division, then draws each piece either as a
 * plain wrap or as a flat-sided outline and, for rotary cutting, attaches a pipe to it. The
 * drawing methods read the member length, which therefore holds the current piece's length while
 * they run. CutHole finds its piece and pipe from that result, so it comes after developing. It
 * also measures from the first seam angle, which SplitAtSeams removes from the list, so holes
 * belong before the split.
 */
#include "patterns/elements/CircStraightElement.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "core/VokText.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/profile/rotary/RotaryPipe.h"
#include "item/DamperDef.h"
#include "item/DecoilerInfo.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DevelopPasser.h"

namespace {

const double kCircStraightPi = 3.14159265358979323846;
// Piece name of the round body.
const int32_t kCircStraightPieceText = 1120;
// Stock pieces above this are refused: nothing is developed, as for a body
// without a finite size.
const int32_t kCircStraightMaxPieces = 10000;

// Patterns with other numbers skip the division: their body is developed as one piece with no
// remainder.
bool CircStraightDivides(int32_t number)
{
    return number == 40 || number == 2041 || number == 3041;
}

} // namespace

CircStraightElement::CircStraightElement(Pattern* ownerPattern, double diameterGiven,
                                         double lengthGiven, double startGiven, double endGiven,
                                         const DevelopPasser* given)
    : StraightElement(ownerPattern), diameter(diameterGiven), taper(0), startEdgeAllowance(0),
      flatDepth(0), flatPosition(270), plainStart(0), plainEnd(0), wholeLength(0)
{
    // Has to come first, because the stock length below depends on the passer's end numbers.
    SetDevelopPasser(given);
    width = diameterGiven;
    depth = diameterGiven;
    radius = diameterGiven / 2;
    length = lengthGiven;
    startExtension = startGiven;
    endExtension = endGiven;
    // A length of -1 asks for the stock length less both extensions: stock 1500 with 20 and 30
    // gives 1450.
    if (lengthGiven == -1) {
        // Without a coil record there is no stock length: the body is
        // refused (length 0 develops nothing) rather than made negative.
        const int32_t a = passer ? passer->GetEndNumber(0) : 0;
        const int32_t b = passer ? passer->GetEndNumber(1) : 0;
        const double stock = GetStockStraightLength(a, b, 0, 0, 0);
        length = stock > 0 ? std::fmax(stock - startGiven - endGiven, 0.0) : 0;
    }
}

CircStraightElement::~CircStraightElement()
{
    seamAngles.RemoveAll();
}

bool CircStraightElement::IsRound()
{
    return true;
}

void CircStraightElement::SetPlainEnds(int32_t start, int32_t end)
{
    plainStart = start;
    plainEnd = end;
}

// Negative and NaN depths become 0, the value that selects the plain wrap in DevelopStraight.
void CircStraightElement::SetFlatDepth(double flat)
{
    flatDepth = flat > 0 ? flat : 0;
}

// The full angle the flat spans at the centre: radius 100 and depth 50 give 2 * acos(0.5) = 120
// degrees.
double CircStraightElement::GetFlatAngle() const
{
    return 2 * ArcCosDeg(radius - flatDepth, radius, false, 0);
}

int32_t CircStraightElement::GetNSC()
{
    return GetDefaultNSC();
}

int32_t CircStraightElement::GetNSCForDiameter()
{
    return Pattern::GetNSCForDiameter(diameter);
}

void CircStraightElement::DevelopStraight(const DevelopPasser* given, double value, int32_t,
                                          int32_t, int32_t, int32_t)
{
    // Zero means not given, so the start extension takes its place.
    startEdgeAllowance = value != 0 ? value : startExtension;
    SetDevelopPasser(given);
    const int32_t a = passer ? passer->GetEndNumber(0) : 0;
    const int32_t b = passer ? passer->GetEndNumber(1) : 0;

    int32_t count = 1;
    double remainder = 0;
    // The division leaves the length of one stock piece in length; this copy lets a refused body
    // get its whole length back.
    const double bodyLength = length;
    DecoilerInfo* coil = item ? item->GetDecoilerSlot(!secondSkinPass) : nullptr;
    if (CircStraightDivides(owner->number)) {
        if (wholeLength) {
            if (coil) {
                coil->coilWidth = GetConnectorAllowance(a, 0) + length +
                                  GetConnectorAllowance(b, 0) + startEdgeAllowance +
                                  endExtension;
                coil->widthFixed = 1;
            }
        } else {
            DivideIntoStockLengths(length, a, b, count, remainder, nullptr, startEdgeAllowance,
                                   endExtension);
        }
        if (wholeLength && coil) {
            coil->standardQuantity = 1;
            coil->shortLength = 0;
        }
    }

    // Emptied before ResetParts can fail, so pieces of an earlier development do not linger.
    pieceStarts.RemoveAll();
    pieceLengths.RemoveAll();
    if (!ResetParts(1, 0))
        return;
    girth = kCircStraightPi * diameter;
    // The sizes are checked after the division because length and remainder come out of it. NaN
    // and infinite values are refused here, before anything is drawn.
    const bool sized = std::isfinite(length) && length > 0 && std::isfinite(diameter) &&
                       diameter > 0 && std::isfinite(remainder);
    if (!sized || count > kCircStraightMaxPieces) {
        length = bodyLength;
        return;
    }
    // Every stock piece is a tube of its own on a rotary machine.
    const bool rotary = IsRotaryCut();
    for (int32_t i = 0; i < count; ++i) {
        // Pieces lie end to end: two of 1500 start at 0 and 1500, and a remainder of 200 follows
        // at 3000.
        NotePiece(i * length, length);
        if (flatDepth == 0)
            DevelopWrap();
        else
            DevelopFlatSided();
        if (rotary)
            BuildRotaryPipe(GetPart(-1));
    }
    if (remainder != 0) {
        const double stock = length;
        NotePiece(count * stock, remainder);
        // The remainder is drawn by lending its length to the member. The pipe must be built
        // before the stock length is put back, since BuildRotaryPipe reads the same member.
        length = remainder;
        if (flatDepth == 0)
            DevelopWrap();
        else
            DevelopFlatSided();
        if (rotary)
            BuildRotaryPipe(GetPart(-1));
        length = stock;
    }
}

void CircStraightElement::DevelopWrap()
{
    const int32_t a = passer ? passer->GetEndNumber(0) : 0;
    const int32_t b = passer ? passer->GetEndNumber(1) : 0;
    const int32_t seam = passer ? passer->GetEdgeCode(0) : 0;
    const int32_t plainSeam = passer ? passer->GetEdgeCode(1) : 0;
    const int32_t sideFar = passer && passer->GetReal(0) == 1 ? 1 : 0;
    const double g = girth, l0 = length;
    SetPieceName(kCircStraightPieceText);

    const double p = girthAllowancePercent;
    // The percentage of extra area is turned into a strip along the seam: 2 percent of a girth of
    // 1000 is a strip of 20, whatever the length. A zero length is kept out of the division.
    const double allowance =
        p == 0 || l0 == 0 ? 0 : ((p + 100) / 100 * (l0 * g) - l0 * g) / l0;
    // A positive taper narrows the end edge, a negative one the start edge, by h at each seam.
    // Taper 10 gives h = 15.7, so the end edge is 31.4 shorter than the girth.
    const double h = taper * kCircStraightPi / 2;
    const double m = h > 0 ? h : 0;
    const double l = h > 0 ? 0 : std::fabs(h);

    StartPart();
    SetPartDirection(90);
    if (taper == 0)
        SetPartLatheCut(diameter, 90, 0);

    // Holes are placed with the pen on their own edge, first at the start and then l0 further on.
    // ResetPen afterwards brings the outline back to the origin. Plain ends take no damper holes.
    if (!plainStart)
        AddEndDamperHoles(a, 90, g, 0, -startExtension);
    MovePolar(l0, 0);
    if (!plainEnd)
        AddEndDamperHoles(b, 90, g, 1, -endExtension);
    ResetPen();

    StartIsland(2, 1);
    if (plainStart) {
        DrawSeamEdge(g - 2 * l, 90, plainSeam, 0);
    } else {
        UseConnector(a, 0, 1, 0);
        StartConnectorSection(1, 0);
        DrawLinePolar(g - 2 * l, 90);
        SetSectionAllowance(startEdgeAllowance);
        EndSection();
    }
    // The seam's sideways step l - m absorbs the taper. Both seams take the same step, and with
    // the two edges the four moves add up to zero, closing the outline.
    DrawSeamEdgeBy(l0, l - m, seam, 0, 0, GetItemSectionTag());
    // Set on this seam alone, so the extra strip is added once and not at both sides.
    if (allowance != 0)
        SetSectionAllowance(allowance);
    if (plainEnd) {
        DrawSeamEdge(g - 2 * m, 270, plainSeam, 1);
    } else {
        UseConnector(b, sideFar, 1, 0);
        StartConnectorSection(1, 0);
        DrawLinePolar(g - 2 * m, 270);
        SetSectionAllowance(endExtension);
        EndSection();
    }
    DrawSeamEdgeBy(-l0, l - m, seam, 1, 0, GetItemSectionTag());
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
    SetPieceName(kCircStraightPieceText);
    TagLastParts(this, 1, 1, 0, nullptr, 0, 0);
}

void CircStraightElement::DevelopFlatSided()
{
    const int32_t seam = passer ? passer->GetEdgeCode(0) : 0;
    Def* notch = passer ? passer->GetNotch(0) : nullptr;
    const double d = diameter, l0 = length;
    SetPieceName(kCircStraightPieceText);

    const double f = GetFlatAngle();
    const double e = f / 2;
    // Half of the round part left beside the flat. Diameter 200 with a flat of 120 degrees: 628.3
    // less 209.4, halved, is 209.4.
    double h = (kCircStraightPi * d - f * kCircStraightPi / 180 * d / 2) / 2;
    double l = h;
    const double position = flatPosition;
    // At 270 the two halves are equal. Elsewhere one gains what the other loses, so their sum
    // stays fixed, and capping the shift at h keeps both from going negative. Position 300 in the
    // example above shifts 52.4: l becomes 261.8 and h 157.1.
    if (position != 270) {
        const double q = std::trunc(f) / 2;
        const double u = kCircStraightPi * d;
        if (position <= 90 - q) {
            const double s = std::fmin((position + 90) / 360 * u, h);
            l = h + s;
            h = h - s;
        } else if (position < q + 90) {
        } else if (position < 270) {
            const double s = std::fmin((180 - q - (position - (q + 90))) / 360 * u, h);
            l = h - s;
            h = h + s;
        } else {
            const double s = std::fmin((position - 270) / 360 * u, h);
            l = h + s;
            h = h - s;
        }
    }

    StartPart();
    SetPartDirection(90);
    StartIsland(2, 1);
    UseSeam(2, 0, 1, 0);
    StartSeamSection(1, 0, -1);
    DrawLinePolar(h, 90);
    if (notch)
        AddDef(notch, 1, VokText(), 0);
    DrawArc(d / 2, e + 180, 180 - e, 1);
    if (notch)
        AddDef(notch, 1, VokText(), 0);
    DrawLinePolar(l, 90);
    EndSection();
    DrawSeamEdge(l0, 0, seam, 0);

    UseSeam(2, 1, 1, 0);
    StartSeamSection(1, 0, -1);
    // The return edge runs the other way, so l comes before h here; that keeps equal lengths
    // facing each other across the piece.
    DrawLinePolar(l, 270);
    if (notch)
        AddDef(notch, 1, VokText(), 0);
    DrawArc(d / 2, e, 360 - e, 1);
    if (notch)
        AddDef(notch, 1, VokText(), 0);
    DrawLinePolar(h, 270);
    EndSection();
    DrawSeamEdge(l0, 180, seam, 1);
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
}

// Damper records count ends from 0 while end numbers count from 1, hence the + 1; end 0 or below
// has none. The first matching damper is the one used.
void CircStraightElement::AddEndDamperHoles(int32_t end, double edgeAngle, double edgeLength,
                                            int32_t side, double offset)
{
    if (end <= 0)
        return;
    for (int32_t i = 0; i < GetItemDamperCount(); ++i) {
        const DamperDef* record = GetItemDamper(i);
        if (record && record->end + 1 == end) {
            AddDamperHolesAlongEdge(i + 1, edgeAngle, edgeLength, side, offset);
            return;
        }
    }
}

void CircStraightElement::BuildStraight3D()
{
}

void CircStraightElement::CutHole(Island* island, double x, double lateralOffset, double angle)
{
    // An offset beyond the radius misses the body.
    if (!island || !(radius > 0) || !(std::fabs(lateralOffset) <= radius))
        return;
    const double turn = NormaliseAngle(angle);
    const double t = ArcSinDeg(std::fabs(lateralOffset), radius, false, 0);
    const int32_t s = SignWithin(lateralOffset, 0.01);
    const double firstSeam = seamAngles.Count() > 0 ? seamAngles.At(0) : 0;
    // The offset's angle is taken off the turn and the result counted from the first seam, where
    // the flat piece begins. Turn 90, offset 50 on radius 100 and a seam at 0 give 90 - 30 = 60
    // degrees, or 104.7 along the girth.
    const double a = NormaliseAngle(turn - t * s - firstSeam);
    const double y = std::fabs(ArcLength(a, radius));
    AddWrappedIsland(island, x, y, true);
    // The pipe of the piece records the hole at its angle from the seam.
    double start = 0;
    const int32_t piece = FindStockPiece(x, &start);
    RotaryPipe* pipe = IsRotaryCut() ? GetRotaryPipe(piece) : nullptr;
    if (pipe && island->Count() > 0) {
        // The pipe's length includes the start extension, so the hole is measured from there: x
        // 1700 in a piece starting at 1500 with an extension of 20 lies at 220.
        const Point2D inset(x - start + startExtension, a);
        pipe->AddHole(new (std::nothrow) RotaryHole(island, &inset));
        GetPart(piece)->areaValid = 0;
    }
}

void CircStraightElement::BuildRotaryPipe(Part* part)
{
    if (!part)
        return;
    delete part->rotaryPipe;
    // Cleared straight after the delete, so a failed allocation leaves the part without a pipe and
    // not with a dangling pointer.
    part->rotaryPipe = nullptr;
    RotaryPipe* pipe = new (std::nothrow) RotaryPipe();
    if (!pipe)
        return;
    const int32_t n = GetDefaultNSC();
    pipe->SetSize(diameter, startExtension + length + endExtension, n);
    const int32_t a = passer ? passer->GetEndNumber(0) : 0;
    const int32_t b = passer ? passer->GetEndNumber(1) : 0;
    pipe->End1.Type = RotaryEnd::Flat;
    pipe->End2.Type = RotaryEnd::Flat;
    pipe->End1.SetConnector(a, 2, 0);
    pipe->End2.SetConnector(b, 2, 0);
    pipe->ExtendEnd(1, GetConnectorAllowance(a, 0));
    pipe->ExtendEnd(2, GetConnectorAllowance(b, 0));
    DynArray<double> square;
    // One zero for each segment round the pipe describes an end cut square.
    if (n > 0)
        square.AppendCopies(n, 0.0);
    pipe->SetEndProfile(1, square);
    pipe->SetEndProfile(2, square);
    part->rotaryPipe = pipe;
    part->areaValid = 0;
}

void CircStraightElement::SplitAtSeams()
{
    double developed = girth;
    if (flatDepth != 0 && flatDepth < radius) {
        const double c = radius - flatDepth;
        const double w = std::acos(c / radius);
        // Half the circle, the two arcs between it and the flat, and the flat's chord. Radius 100
        // and depth 50: 314.2 + 104.7 + 173.2 = 592.1. A flat as deep as the radius or deeper
        // keeps the full girth.
        developed = girth / 2 + 2 * ArcLength(90 - w * 57.29577951308232, radius) +
                    2 * std::sqrt(radius * radius - c * c);
    }
    const double first = seamAngles.Count() > 0 ? seamAngles.At(0) : 0;
    // The first seam is already the edge of the piece, so it makes no cut; the others are counted
    // from it and sorted. Seams at 30, 170 and 120 leave cuts at 90 and 140. A single seam splits
    // nothing, but the parts are still tagged.
    if (seamAngles.Count() > 0)
        seamAngles.RemoveAt(0);
    if (seamAngles.Count() > 0) {
        for (int32_t i = 0; i < seamAngles.Count(); ++i)
            seamAngles.At(i) = NormaliseAngle(seamAngles.At(i) - first);
        SortAscending(seamAngles);
        SplitPartAlongLines(passer, seamAngles.Count(), &seamAngles, developed, nullptr);
    }
    if (parts && parts->Count() > 0)
        TagLastParts(this, parts->Count(), 1, 0, nullptr, 0, 0);
}
