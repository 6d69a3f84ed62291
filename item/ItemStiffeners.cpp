// What an item hands to its stiffener, support and decoiler records: the
// stiffened sections and their recalculation, the stiffener queries of the
// developing fittings, the support record's sizes and spacing and the coil
// figures of items cut from coil.
#include "item/ItemStruct.h"

#include <cmath>
#include <new>

#include "database/ConnectorInfo.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "item/ConnDef.h"
#include "item/DecoilerInfo.h"
#include "item/StiffenerDef.h"
#include "item/SupportDef.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/model/PatternDim.h"

namespace {

// Keeps an item's stiffener and support records in step with its pattern and connectors, and
// derives coil figures from its decoiler records. UpdateStiffeners refreshes the records through
// ApplyStiffener, has them recalculate, then replaces section data with the runs the pattern
// supplies; the stiffener queries read the positions left in the records. SyncSupport decides
// whether a support record exists and UpdateSupport fills it, a step SetSupportSpacing repeats
// before it counts supports. Connector indexes start at 0 while stored end numbers start at 1, so
// conversions between them add or subtract one.
constexpr int32_t kSupportPatternNumber = 838;

// One nonzero side is enough, so an end of 0 by 300 still counts as sized.
bool StiffenConnectorIsSized(const ConnDef* c)
{
    return c && c->endKind != 3 && c->shape != 0 && (c->width != 0 || c->depth != 0);
}

// Size B of a flat-oval end: the larger side less the smaller in its place.
Size2D StiffenSizeB(const Size2D& size, bool oval)
{
    if (!oval)
        return size;
    const double w = size.Width(), h = size.Height();
    // 600 by 200 gives 400 by 200, and 200 by 600 gives 200 by 400. Equal sides leave a zero
    // width.
    if (w >= h)
        return Size2D(w - h, h);
    return Size2D(w, h - w);
}

// The oval stiffener size of an end for mode 2 (size B) or mode 1 (size A),
// the larger side first, then turned back to the given order.
Size2D StiffenOvalSize(double width, double depth, int32_t mode)
{
    const bool widthSmaller = width < depth;
    const double larger = widthSmaller ? depth : width;
    const double smaller = widthSmaller ? width : depth;
    // For 200 by 600 in mode 2 this holds 400 by 200, and the return turns it to 200 by 400. Mode
    // 1 keeps the full 600 and returns 200 by 600.
    const Size2D size(mode == 2 ? larger - smaller : larger, smaller);
    return widthSmaller ? Size2D(size.Height(), size.Width()) : size;
}

// A missing connector or missing connector data counts as 0, so sums over both ends work for open
// or incomplete items.
double StiffenConnectorAllowance(ConnDef* c)
{
    const ConnectorInfo* info = c ? c->GetConnectorInfo() : nullptr;
    return info ? info->GetFirstAllowance() : 0;
}

} // namespace

// The result is compared directly with ConnDef::shape, so the two codings must stay equal. 0 means
// that ApplyStiffener does no sizing.
int32_t ItemStruct::GetStiffenerShape() const
{
    // Tested first, so a pipework or cable tray item gets 0 even when a shape bit is set as well.
    if (categoryFlags & (Pattern::CategoryPipework | Pattern::CategoryCableTray))
        return 0;
    if (categoryFlags & Pattern::CategoryRectangular)
        return 1;
    if (categoryFlags & Pattern::CategoryRound)
        return 2;
    if (categoryFlags & Pattern::CategoryFlatOval)
        return 3;
    return 0;
}

// Stores the entry and rebuilds the section data the record is laid out from. It does not place
// stiffeners; the caller runs a recalculation afterwards.
void ItemStruct::ApplyStiffener(int32_t index, int32_t entry)
{
    StiffenerDef* record =
        index >= 0 && index < stiffeners.Count() ? stiffeners.Items()[index] : nullptr;
    if (!record)
        return;
    // A lock protects the chosen entry only. The geometry below is still refreshed.
    if (!record->locked)
        record->stiffenerEntry = entry;
    const int32_t shape = GetStiffenerShape();
    // Connector sizes describe the item as a whole, so only the first record takes them. Further
    // records can get their sections from the pattern runs in UpdateStiffeners.
    if (shape == 0 || index != 0)
        return;
    const bool oval = shape == 3;

    // Carried across the reset because a locked record is laid out by its quantity straight
    // afterwards.
    const int32_t kept = record->quantity;
    if (record->CanPlace()) {
        record->Reset();
    } else {
        // Positions that cannot be placed again stay as they were read.
        record->endSizesA.RemoveAll();
        record->endSizesB.RemoveAll();
        record->endNumbers.RemoveAll();
    }
    record->quantity = kept;
    const int32_t side = pattern ? pattern->GetStiffenerMode() : 1;
    const double length = pattern ? pattern->GetCentreLineLength() : 0;

    ConnDef* c0 = connectors.Count() == 2 ? connectors.Items()[0] : nullptr;
    ConnDef* c1 = connectors.Count() == 2 ? connectors.Items()[1] : nullptr;
    // With exactly two ends of the item's own shape, the sizes are stored as an ordered pair.
    // Other items fall through to the loop over the sized connectors.
    if (c0 && c1 && c0->shape == shape && c1->shape == shape) {
        const Size2D s0 = GetEndDimSize(0);
        const Size2D s1 = GetEndDimSize(1);
        // The end with the longer diagonal goes first. With 300 by 400 (500) at end 1 and 600 by
        // 100 (about 608) at end 2, the numbers are stored as 2, 1. Equal diagonals keep end 1
        // first.
        const bool secondFirst = std::hypot(s1.Width(), s1.Height()) >
                                 std::hypot(s0.Width(), s0.Height());
        const Size2D& first = secondFirst ? s1 : s0;
        const Size2D& other = secondFirst ? s0 : s1;
        record->endSizesA.InsertAt(first, -1);
        record->endSizesA.InsertAt(other, -1);
        record->endSizesB.InsertAt(StiffenSizeB(first, oval), -1);
        record->endSizesB.InsertAt(StiffenSizeB(other, oval), -1);
        // Must follow the same order as the sizes above, since the lists are matched by position.
        record->endNumbers.InsertAt(secondFirst ? 2 : 1, -1);
        record->endNumbers.InsertAt(secondFirst ? 1 : 2, -1);
        record->sectionLength = length;
        record->pieceLength = 0;
        if (decoiler && pattern && HasDecoilerCut()) {
            // The usable piece is the coil width less the allowances at both ends. A width of 1250
            // with two allowances of 25 gives 1200: a length of 1500 stores 1200, while a length
            // of 1000 leaves pieceLength at 0.
            const double piece = decoiler->coilWidth - pattern->GetConnectorFirstAllowance(1) -
                                 pattern->GetConnectorFirstAllowance(2);
            if (length >= piece)
                record->pieceLength = piece;
        }
        record->sideStiffening = side;
        return;
    }
    for (int32_t i = 0; i < connectors.Count(); ++i) {
        const ConnDef* c = connectors.Items()[i];
        if (!StiffenConnectorIsSized(c))
            continue;
        const Size2D size = GetEndDimSize(i);
        record->endSizesA.InsertAt(size, -1);
        record->endSizesB.InsertAt(StiffenSizeB(size, oval), -1);
        // An end of another shape still adds its sizes but no number, so endNumbers can be shorter
        // than the size lists here.
        if (c->shape == shape)
            record->endNumbers.InsertAt(i + 1, -1);
    }
    record->pieceLength = 0;
    record->sectionLength = length;
    record->sideStiffening = side;
}

// Works in two passes, and the order matters: ApplyStiffener writes section data for the first
// record, so the pattern runs have to come later or they would be overwritten.
void ItemStruct::UpdateStiffeners()
{
    for (int32_t i = 0; i < stiffeners.Count(); ++i) {
        StiffenerDef* record = stiffeners.Items()[i];
        if (!record)
            continue;
        // Passing the record's own entry back leaves the choice unchanged and refreshes only the
        // geometry.
        ApplyStiffener(i, record->stiffenerEntry);
        // A locked record keeps its number of stiffeners and is laid out from that; an unlocked
        // one is laid out from its spacing.
        if (record->locked)
            record->RecalcByQuantity(this);
        else
            record->RecalcBySpacing(this);
    }
    // Run i is written to record i, so the runs are used only when both counts agree.
    if (!pattern || pattern->GetStiffenerCount() != stiffeners.Count())
        return;
    const bool oval = GetStiffenerShape() == 3;
    for (int32_t i = 0; i < stiffeners.Count(); ++i) {
        StiffenerDef* record = stiffeners.Items()[i];
        StiffenerRun run;
        // A run that is refused or has lastFlag set leaves the record as the first pass made it.
        if (!pattern->GetStiffenerRun(i, run) || !record || run.lastFlag)
            continue;
        record->sectionLength = run.length;
        record->endNumbers.RemoveAll();
        record->endNumbers.InsertAt(run.fromEnd, -1);
        record->endNumbers.InsertAt(run.toEnd, -1);
        // Emptied first so that each list ends up with exactly two sizes, in the same from and to
        // order as the end numbers.
        record->endSizesA.RemoveAll();
        record->endSizesB.RemoveAll();
        const StiffenerEndSize* ends[2] = {&run.fromSize, &run.toSize};
        for (const StiffenerEndSize* end : ends) {
            if (oval) {
                record->endSizesB.InsertAt(StiffenOvalSize(end->width, end->depth, 2), -1);
                record->endSizesA.InsertAt(StiffenOvalSize(end->width, end->depth, 1), -1);
            } else {
                record->endSizesB.InsertAt(Size2D(end->width, end->depth), -1);
                record->endSizesA.InsertAt(Size2D(end->width, end->depth), -1);
            }
        }
    }
}

// With lock false, a record that is already locked stays locked. With lock true, the cleared entry
// persists, because ApplyStiffener does not replace the entry of a locked record.
void ItemStruct::ClearStiffeners(bool lock)
{
    for (int32_t i = 0; i < stiffeners.Count(); ++i) {
        StiffenerDef* record = stiffeners.Items()[i];
        if (!record)
            continue;
        record->stiffenerEntry = 0;
        record->ClearPositions();
        if (lock)
            record->locked = 1;
    }
}

// Uses the same filter as GetIntermediateStiffener, so the result is the highest n that names a
// separate stiffener there.
int32_t ItemStruct::CountIntermediateStiffeners()
{
    int32_t n = 0;
    for (int32_t i = 0; i < stiffeners.Count(); ++i) {
        StiffenerDef* record = stiffeners.Items()[i];
        for (int32_t k = 0; record && k < record->positions.Count(); ++k) {
            const StiffenerPos* p = record->positions.Items()[k];
            if (p && p->kind == StiffenerPos::KindIntermediate && p->HasStiffening())
                ++n;
        }
    }
    return n;
}

// Finds the n-th stiffened intermediate position, counting from 1 across all records. The outputs
// are rewritten at each match, so an n past the end yields the last match, and with no match they
// keep the caller's values. A limit of 0 or less turns off the range test and the shift of origin.
int32_t ItemStruct::GetIntermediateStiffener(bool firstAxis, double* offset, int32_t* endNumber,
                                             double* size, bool* sizeSet, int32_t n,
                                             double limit)
{
    int32_t counted = 0;
    int32_t result = 0;
    for (int32_t i = 0; i < stiffeners.Count(); ++i) {
        StiffenerDef* record = stiffeners.Items()[i];
        if (!record)
            continue;
        double base = 0;
        // A positive limit below the piece length asks about a short piece at the far end of the
        // item. Unless the last position is a stiffened intermediate one, the whole call returns
        // 0.
        if (limit > 0 && limit < record->pieceLength) {
            const int32_t last = record->positions.Count() - 1;
            const StiffenerPos* p = last >= 0 ? record->positions.Items()[last] : nullptr;
            if (!p || p->kind != StiffenerPos::KindIntermediate || !p->HasStiffening())
                return 0;
            // Moves the origin to the start of the short piece. For a length of 3000 and a limit
            // of 600 the base is 2400, so a rod at 2700 is reported at 300.
            base = (pattern ? pattern->GetCentreLineLength() : 0) - limit;
        }
        for (int32_t k = 0; k < record->positions.Count(); ++k) {
            const StiffenerPos* p = record->positions.Items()[k];
            if (!p || p->kind != StiffenerPos::KindIntermediate || !p->HasStiffening())
                continue;
            // Counted before the range test, so a stiffener outside the piece still uses up a
            // number and n means the same for any piece.
            ++counted;
            const StiffenAxis& axis = firstAxis ? p->section.axis1 : p->section.axis2;
            const double at = p->offset + axis.rodOffset - base;
            if (size)
                *size = axis.holeDiameter;
            if (sizeSet)
                *sizeSet = axis.holeDiameter != StiffenAxis::NoHole;
            if (endNumber)
                *endNumber = p->endNumber;
            if (offset)
                *offset = at;
            // With the base of 2400 above, a rod at 2000 comes out at -400 and returns 0 rods,
            // though its outputs have been filled.
            result = at < 0 || (limit > 0 && at > limit) ? 0 : axis.rodCount;
            if (counted == n)
                return result;
        }
    }
    return result;
}

// Matches by the 1-based end number. If several records stiffen the same end, the last one wins;
// if none does, the outputs are left untouched.
int32_t ItemStruct::GetEndStiffener(int32_t end, bool firstAxis, double* position, double* size,
                                    bool* sizeSet)
{
    int32_t result = 0;
    for (int32_t i = 0; i < stiffeners.Count(); ++i) {
        StiffenerDef* record = stiffeners.Items()[i];
        for (int32_t k = 0; record && k < record->positions.Count(); ++k) {
            const StiffenerPos* p = record->positions.Items()[k];
            if (!p || p->kind != StiffenerPos::KindEnd || p->endNumber != end ||
                !p->HasStiffening())
                continue;
            const StiffenAxis& axis = firstAxis ? p->section.axis1 : p->section.axis2;
            if (size)
                *size = axis.holeDiameter;
            if (sizeSet)
                *sizeSet = axis.holeDiameter != StiffenAxis::NoHole;
            double at = axis.rodOffset;
            ConnDef* c = GetConnector(end - 1, false);
            if (const ConnectorInfo* info = c ? c->GetConnectorInfo() : nullptr) {
                const double value = firstAxis ? info->stiffenerOffset1 : info->stiffenerOffset2;
                // An offset given by the connector replaces the one from the stiffener section.
                // NoValue is the marker for none, so a connector offset of 0 still counts.
                if (value != ConnectorInfo::NoValue)
                    at = value;
            }
            if (position)
                *position = at;
            result = axis.rodCount;
        }
    }
    return result;
}

int32_t ItemStruct::GetEndStiffenerHoles(int32_t end, int32_t side, double* inset,
                                         double* diameter, bool* present)
{
    // These defaults are what the caller receives when the end has no stiffener: inset 0, diameter
    // NoHole and present false.
    double at = 0, size = StiffenAxis::NoHole;
    bool sizeSet = false;
    const int32_t count = GetEndStiffener(end, side != 0, &at, &size, &sizeSet);
    if (inset)
        *inset = at;
    if (diameter)
        *diameter = size;
    if (present)
        *present = sizeSet;
    return count;
}

// Stores the spacing even on a locked record, but such a record is still laid out by its quantity.
// A bad index or empty slot returns 0.
int32_t ItemStruct::SetStiffenerSpacing(int32_t index, double value)
{
    StiffenerDef* record =
        index >= 0 && index < stiffeners.Count() ? stiffeners.Items()[index] : nullptr;
    if (!record)
        return 0;
    record->spacing = value;
    return record->locked ? record->RecalcByQuantity(this) : record->RecalcBySpacing(this);
}

int32_t ItemStruct::SetStiffenerQuantity(int32_t index, int32_t n)
{
    StiffenerDef* record =
        index >= 0 && index < stiffeners.Count() ? stiffeners.Items()[index] : nullptr;
    if (!record)
        return 0;
    // n stiffeners split the section into n + 1 equal parts: 2 in a section of 3000 gives 1000. A
    // negative n uses the whole section, which also keeps -1 from dividing by zero.
    record->spacing = n < 0 ? record->sectionLength : record->sectionLength / (n + 1.0);
    // A locked record keeps its own quantity, and the recalculation below uses that instead of n.
    if (!record->locked)
        record->quantity = n;
    return record->RecalcByQuantity(this);
}

// Creates or deletes the support record so that it exists only while the item can have one. Call
// it after a change of category, connectors or pattern.
void ItemStruct::SyncSupport()
{
    const bool twoEndedBit = (categoryFlags & 0x20) != 0 && connectors.Count() == 2;
    if (!IsLengthItem() && !twoEndedBit && !(pattern && pattern->CanHaveSupport())) {
        delete support;
        // Cleared after the delete because the other support methods use null to mean that there
        // is nothing to update.
        support = nullptr;
        return;
    }
    // A failed allocation gives null, which UpdateSupport accepts by returning at once.
    if (!support)
        support = new (std::nothrow) SupportDef();
    UpdateSupport();
}

void ItemStruct::UpdateSupport()
{
    if (!support)
        return;
    if (ConnDef* first = GetConnector(0, false)) {
        support->width = first->width;
        support->depth = first->depth;
        support->shape = first->shape;
        // The inner size starts equal to the outer one and differs only when the insulation branch
        // below changes it.
        support->innerWidth = first->width;
        support->innerDepth = first->depth;
    }
    if (pattern && insulation.IsSet() && insulation.status == InsulationInfo::StatusOutside) {
        double w = 0, d = 0;
        pattern->GetInnerSizes(&w, &d);
        support->innerWidth = w;
        support->innerDepth = d;
        // If the pattern gives no usable inner size, the insulation thickness is taken off both
        // sides: a width of 500 with 25 of insulation leaves 450.
        if (w == 0 || d == 0) {
            VokDatabase* db = VokDatabase::Get();
            const GaugeDef* g = db ? db->materials.GetGauge(insulation.material, insulation.gauge)
                                   : nullptr;
            if (g) {
                const double t = insulation.Thickness();
                support->innerWidth = support->width - 2 * t;
                support->innerDepth = support->depth - 2 * t;
            }
        }
    }
    support->length = pattern ? pattern->GetCentreLineLength() : 0;
    // Reset on each update so that a drop from an earlier pattern does not remain.
    support->fixingDrop = 0;
    if (pattern && GetPatternNumber() == kSupportPatternNumber) {
        const int32_t dim = pattern->GetEndCode(0);
        if (pattern->GetDim(dim))
            support->fixingDrop = pattern->GetDimValue(dim);
    }
}

void ItemStruct::SetSupportSpacing(double spacing)
{
    if (!support)
        return;
    // Runs before the lock test, so a locked support still follows the item's size, and the count
    // below uses the current length.
    UpdateSupport();
    if (support->locked)
        return;
    VokDatabase* db = VokDatabase::Get();
    // This database setting turns off spacing on the item, which leaves a quantity of 0. The
    // special support pattern is exempt and keeps its own spacing.
    if (db && db->supportSpacingOnSupports && GetPatternNumber() != kSupportPatternNumber)
        spacing = 0;
    support->spacing = spacing;
    support->quantity = 0;
    if (spacing > 0) {
        // Counts one support at the start plus one for each full spacing: 3000 at 1200 gives 2 + 1
        // = 3.
        const double count = std::floor(support->length / spacing) + 1;
        // A tiny spacing can give a count beyond int32_t, and converting that would be undefined,
        // so it is capped first.
        support->quantity = count < 2147483647.0 ? int32_t(count) : 2147483647;
    }
}

// ---- coil figures ------------------------------------------------------------------------

double ItemStruct::GetEndAllowances(bool skin)
{
    return StiffenConnectorAllowance(GetConnector(0, skin)) +
           StiffenConnectorAllowance(GetConnector(1, skin));
}

// net takes the allowances of both ends off the stored width. Without a decoiler record the result
// is 0.
double ItemStruct::GetCoilWidth(bool net, bool skin)
{
    const DecoilerInfo* record = skin ? skinDecoiler : decoiler;
    if (!record)
        return 0;
    return net ? record->coilWidth - GetEndAllowances(skin) : record->coilWidth;
}

double ItemStruct::GetSmallLength(bool asStored, bool skin)
{
    const DecoilerInfo* record = skin ? skinDecoiler : decoiler;
    if (!record)
        return 0;
    // A stored 0 means there is no short piece. It is returned as it stands, since adding
    // allowances would make one appear.
    if (asStored || record->shortLength == 0)
        return record->shortLength;
    return record->shortLength + GetEndAllowances(skin);
}

// Returns the short piece's share of the length, or the remaining share when ratio is false. A
// short length of 600 in 3000 gives 0.2 or 0.8.
double ItemStruct::GetSmallLengthRatio(bool ratio, bool skin)
{
    const DecoilerInfo* record = skin ? skinDecoiler : decoiler;
    if (record && HasDecoilerCut() &&
        (record->shortLength > 0 || record->standardQuantity > 0)) {
        const double length = GetLength();
        // Guards the division, and written this way it also catches a length that is not a number.
        // Both forms then return 1.
        if (!(length > 0))
            return 1;
        return ratio ? record->shortLength / length : (length - record->shortLength) / length;
    }
    // An item without a coil cut is treated as one single piece: its share is 1 and the remainder
    // 0.
    return ratio ? 1 : 0;
}

double ItemStruct::GetDecoilerFold(int32_t index, bool skin) const
{
    const DecoilerInfo* record = skin ? skinDecoiler : decoiler;
    if (!record || index < 0 || index >= record->folds.Count())
        return 0;
    const DecoilerFolds* fold = record->folds.Items()[index];
    return fold ? fold->length : 0;
}

// Gives lengths when display is true and piece counts otherwise. Either way smallLength selects
// the short piece, and false selects the standard pieces.
double ItemStruct::GetCoilFigure(bool smallLength, bool display, bool skin)
{
    if (!IsLengthItem())
        return 0;
    const DecoilerInfo* found = skin ? skinDecoiler : decoiler;
    // A decoiler record counts only if the item is cut and has at least one piece; otherwise the
    // item is handled as uncut.
    const DecoilerInfo* record =
        found && HasDecoilerCut() && (found->shortLength > 0 || found->standardQuantity > 0)
            ? found
            : nullptr;
    VokDatabase* db = VokDatabase::Get();
    if (display) {
        double figure = 0;
        if (record)
            figure = smallLength ? record->shortLength
                                 : GetCoilWidth(true, skin) * record->standardQuantity;
        else if (smallLength)
            figure = GetLength();
        return db ? db->setup.ConvertUnits(figure, 0x100, 0) : figure;
    }
    // An uncut item counts as one small piece and no standard pieces.
    if (!record)
        return smallLength ? 1 : 0;
    if (!smallLength)
        return record->standardQuantity;
    // A remainder within the tolerance is not counted as a piece. Without a database, 0.001 is
    // used.
    const double tolerance = db ? db->setup.GetTolerance() : 0.001;
    return record->shortLength > tolerance ? 1 : 0;
}
