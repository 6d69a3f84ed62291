// The wrapper of a rectangular fitting's throat or heel (lead-in, arc or
// chord, lead-out developed as one side), the plate or ring round a
// developed hole, and the bends the development records on its parts.
#include "patterns/base/Pattern.h"

#include <cmath>

#include "core/Box2D.h"
#include "core/VokMath.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/ductend/DevelopPasser.h"

namespace {

constexpr double kThroatPi = 3.14159265358979323846;
constexpr uint32_t kRoleHolePlate = 0x204000;

void ThroatMarkPartRole(Pattern& pattern, int32_t feature)
{
    Part* part = pattern.GetWorkPart(-1);
    if (!part)
        return;
    // The low byte of feature fills bits 23 to 30, clear of the role bits below it and of bit 31,
    // which records sizesAdjusted. Feature 3 gives 0x01A04000, or 0x81A04000 with adjusted sizes.
    uint32_t value = (uint32_t(feature) & 0xFF) << 23 | kRoleHolePlate;
    if (pattern.sizesAdjusted)
        value |= 0x80000000u;
    part->developmentCode = int32_t(value);
}

// A copy of the hole with no V-notches and no allowances, as an outside
// contour; the caller owns it.
Island* ThroatPlainOutline(const Island& hole)
{
    Island* copy = Island::Clone(hole);
    if (!copy)
        return nullptr;
    for (int32_t i = 0; i < copy->Count(); ++i) {
        Section* section = copy->SectionAt(i);
        if (!section)
            continue;
        // Walks backwards so that a removal doesn't shift the elements still to be visited. Each
        // notch leaves the list before it is deleted, so the list never holds a dead pointer.
        for (int32_t j = section->elements.Count() - 1; j >= 0; --j) {
            Def* element = section->elements.Items()[j];
            if (element && (element->kind == Def::KindVNotch || element->kind == Def::KindSplitVNotch)) {
                section->elements.RemoveAt(j, false);
                delete element;
            }
        }
        for (int32_t k = 0; k < section->allowances.Count(); ++k)
            section->SetAllowance(0, k);
    }
    copy->cutSide = Island::Outer;
    copy->ClearBoxCache(1);
    return copy;
}

} // namespace

void Pattern::AddBend(double radius, double angle, int32_t value)
{
    Part* part = GetWorkPart(-1);
    if (!part)
        return;
    // Only a radius of exactly 0 makes a plain bend; any other value, however small, is recorded
    // as a bend of the second kind with its radius.
    if (radius != 0)
        part->AddSecondKindBend(radius, angle, value);
    else
        part->AddBend(0, angle, value, 0, 0);
}

// Treats the throat as one side of three panels (lead-in, middle, lead-out) and lets DevelopSide
// draw it. Returns the sum of the three widths, or 0 when the passer is refused.
double Pattern::DevelopThroatWrapper(double radius, double angle, int32_t chordForm,
                                     double leadIn, double leadOut, double depth,
                                     DevelopPasser* passer, double extra, int32_t seamEntry,
                                     Point2D* startMiddle, Point2D* endMiddle, int32_t split)
{
    // A passer of the wrong shape develops nothing and leaves the edge state.
    if (!passer || passer->Check(u"ThroatWrapper", 2, 1, 0, 1, 0) != 0)
        return 0;
    // A result other than -1 puts edgeState at 5 while the side is developed; it goes back to 0
    // before returning.
    const int32_t rule = GetThroatSeamEntry(radius, 0, angle, leadIn, leadOut, chordForm);
    if (rule != -1)
        edgeState = 5;
    const int32_t seam = passer->GetEdgeCode(0);

    // Radius 100 and angle 90 give a chord of 141.42 or an arc of 157.08.
    double middle = chordForm ? 2 * radius * std::sin(DegToRad(angle) / 2)
                              : radius * kThroatPi * NormaliseAngle(angle) / 180.0;
    // With a middle panel, the seam deduction and the extra both go into it. Without one, as at
    // radius 0, half the extra goes to each lead, so an extra of 10 still lengthens the whole by
    // 10, and no seam is deducted.
    if (middle > 0) {
        middle = middle - GetSeamThicknessMultiple(seam) + extra;
    } else {
        middle = 0;
        leadIn += extra / 2;
        leadOut += extra / 2;
    }
    DynArray<double> widths;
    widths.InsertAt(leadIn, -1);
    widths.InsertAt(middle, -1);
    widths.InsertAt(leadOut, -1);
    passer->AddFoldNotchMode(!chordForm && radius != 0 ? 1 : 0);
    passer->AddSide(1);
    passer->AddSide(1);
    // An entry given by the caller wins; -1 means take the one looked up from the sizes.
    if (seamEntry == -1)
        seamEntry = rule;

    SideDevelopRecord record;
    record.flags = split ? 1 : 0;
    record.panelIndex = -1;
    SideDevelopArgs args;
    args.depth = depth;
    args.widths = &widths;
    args.passer = passer;
    args.connectorFlag = 0;
    args.seamEntry = seamEntry;
    args.endSeamSide = 2;
    args.closing = middle == 0 ? 1 : 0;
    args.startPart = 1;
    args.endPart = 1;
    args.pieceTextId = -1;
    args.foldMarks = 0;
    args.side = &record;
    DevelopSide(args);
    // The middles are known only once DevelopSide has filled the record; either pointer may be
    // null when the caller doesn't need that point.
    if (startMiddle)
        *startMiddle = Point2D(record.startMiddleX, record.startMiddleY);
    if (endMiddle)
        *endMiddle = Point2D(record.endMiddleX, record.endMiddleY);

    const int32_t firstEnd = passer->GetEndNumber(0);
    // A split wrapper with a radius under 0.001 takes AddBendAt. Otherwise a sharp corner or a
    // true arc records a bend, while the chord form with a radius records none here.
    if (split && std::fabs(radius) < 0.001)
        AddBendAt(0, angle, firstEnd, 0);
    else if (radius == 0 || !chordForm)
        AddBend(radius, angle, firstEnd);
    edgeState = 0;
    return widths.At(0) + widths.At(1) + widths.At(2);
}

// Makes either a rectangular plate with the hole in it or a ring that follows the hole's contour.
// The plate needs both margins above 0; asking for it with one margin missing falls through to the
// ring.
void Pattern::DevelopHolePlate(Island* hole, double marginA, double marginB, double corner,
                               int32_t plate, const VokText* name, int32_t feature)
{
    if (!hole)
        return;
    const bool bothMargins = marginA > 0 && marginB > 0;
    if (plate && bothMargins) {
        Box2D box;
        hole->GetBounds(box, 0);
        StartPart();
        if (name && !name->IsEmpty())
            SetPieceNameText(*name);
        // The pen goes to the top left corner of the hole's box grown by marginA in X and marginB
        // in Y. A 200 by 100 box with margins 30 and 20 gives a plate 260 wide and 140 high.
        MoveBy(box.MinX() - marginA, box.MaxY() + marginB);
        AddRoundedRectangle(box.MaxY() - box.MinY() + 2 * marginB,
                            box.MaxX() - box.MinX() + 2 * marginA, 1, corner, 0, 0, 0, 0, 0, 0);
        AddIslandToPart(hole, 0, 0, 0);
        EndPart(0, 0, 1, -1);
        ThroatMarkPartRole(*this, feature);
        return;
    }
    // With both margins present the ring takes marginB, otherwise the larger of the two: margins 0
    // and 25 give 25. Nothing is made when neither is positive.
    const double offset = bothMargins ? marginB : (marginA > marginB ? marginA : marginB);
    if (!(offset > 0))
        return;
    // The offset is taken from a stripped copy so that the hole's V-notches and allowances don't
    // show up in the ring's outer contour. The hole itself keeps them.
    Island* outline = ThroatPlainOutline(*hole);
    if (!outline)
        return;
    // The offset goes to the contour's left: outwards is the side whose
    // result holds the hole.
    Box2D holeBox;
    hole->GetBounds(holeBox, 0);
    Island* ring = outline->OffsetCopy(offset, 0);
    Box2D ringBox;
    // Comparing the right-hand extents is enough to tell inside from outside. A failed first
    // offset also leads to the try on the other side.
    if (!ring || ring->GetBounds(ringBox, 0).MaxX() < holeBox.MaxX()) {
        delete ring;
        ring = outline->OffsetCopy(-offset, 0);
    }
    delete outline;
    if (!ring)
        return;
    ring->cutSide = Island::Outer;
    StartPart();
    if (name && !name->IsEmpty())
        SetPieceNameText(*name);
    AddIslandToPart(hole, 0, 0, 0);
    AddIslandToPart(ring, 0, 0, 0);
    EndPart(0, 0, 1, -1);
    // The ring is still owned here after being added to the part, as is the outline it was made
    // from, which went earlier.
    delete ring;
    ThroatMarkPartRole(*this, feature);
}

// Supplies count, diameter and inset for one side of an end and returns false when there are no
// holes. While it is null, AddConnectorEdgeHoles does nothing.
bool (*Pattern::endStiffenerHoles)(const Pattern* pattern, int32_t end, int32_t side,
                                   int32_t* count, double* diameter, double* inset) = nullptr;

// Places a row of holes beside an edge, then puts the pen, island and section back so that the
// contour being drawn can go on. developValue is not restored: it takes part in the inset and ends
// at 0.
void Pattern::AddConnectorEdgeHoles(int32_t end, int32_t side, double length, double angle)
{
    int32_t count = 0;
    double diameter = 0, inset = 0;
    if (!endStiffenerHoles || !endStiffenerHoles(this, end, side, &count, &diameter, &inset) ||
        count <= 0 || count > HoleCountLimit)
        return;
    Island* island = currentIsland;
    Section* section = currentSection;
    const double x = penX, y = penY;
    // The open contour is set aside so that the holes don't become part of it.
    currentIsland = nullptr;
    currentSection = nullptr;
    // Dividing by count + 1 leaves the same gap before the first hole and after the last: length
    // 400 with 3 holes puts them at 100, 200 and 300.
    const double gap = length / (count + 1);
    MovePolar(inset - developValue, angle - 90);
    MovePolar(gap, angle);
    AddHoleRow(diameter / 2, count, gap, gap, angle, 1, 0);
    developValue = 0;
    currentIsland = island;
    currentSection = section;
    penX = x;
    penY = y;
}
