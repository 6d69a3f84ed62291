// OversizeSplitter: cutting the working Part into pieces along the split
// lines, seam shapes on the pieces and the hand-over to the item.
#include "geometry/profile/oversize/OversizeSplitter.h"

#include "core/DynPtrArray.h"
#include "core/Size2D.h"
#include "core/UiText.h"
#include "database/TakeOffInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "geometry/profile/split/SplitPart.h"
#include "gui/dialogs/MessageBoxCall.h"

namespace {

const uint32_t ErrorIcon = 0x10;
const int32_t ReplaceOptions = 259;

// The point of the Sections nearest p, with its distance.
double NearestOnSections(DynPtrArray<Section>& sections, const Point2D& p, Point2D& nearest)
{
    // Starts far above the reach used below, so with no elements the caller sees nothing near and
    // nearest stays untouched. Of equally near points the first found wins, because the comparison
    // is strict.
    double best = 2147483647.0;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        const Section* section = sections.At(s);
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            const Def* d = section->ElementAt(e);
            if (!d)
                continue;
            const Point2D q = d->NearestPoint(p);
            const double dist = q.DistanceTo(p);
            if (dist < best) {
                best = dist;
                nearest = q;
            }
        }
    }
    return best;
}

// Joins the ends of a piece's open contours to the seam Sections collected
// from it where they come close, with short lines.
void RejoinSeamSections(Part& piece, DynPtrArray<Section>& seamSections)
{
    if (seamSections.Count() == 0)
        return;
    // Without an Outer island the piece is left as it is; with one, each non-empty Central island
    // has both its ends checked.
    bool outer = false;
    for (int32_t i = 0; i < piece.Count() && !outer; ++i)
        outer = piece.IslandAt(i) && piece.IslandAt(i)->cutSide == Island::Outer;
    if (!outer)
        return;
    const double t = Def::LengthTolerance();
    // A gap up to t counts as closed already, and one beyond reach is left open. In a metric setup
    // a gap of 1.5 therefore stays, while one of exactly 1.0 is bridged if t is smaller.
    const double reach = VokDatabase::Get()->setup.IsMetric() ? 1.0 : 0.05;
    for (int32_t i = 0; i < piece.Count(); ++i) {
        Island* island = piece.IslandAt(i);
        if (!island || island->cutSide != Island::Central || island->Count() == 0)
            continue;
        Point2D start, end, to;
        island->GetStartPoint(start, OversizeSplitter::ContourFilter);
        island->GetEndPoint(end, OversizeSplitter::ContourFilter);
        double d = NearestOnSections(seamSections, start, to);
        if (d > t && d <= reach) {
            // The new line goes in front and runs from the seam to the old start, keeping the
            // contour's direction; the one at the other end is appended and runs from the old end
            // to the seam.
            if (Section* first = island->SectionAt(0))
                first->InsertElement(new LineDef(to, start), 0);
        }
        d = NearestOnSections(seamSections, end, to);
        if (d > t && d <= reach) {
            if (Section* last = island->SectionAt(island->Count() - 1))
                last->InsertElement(new LineDef(end, to));
        }
        // The added lines can enlarge the island, so a cached box would be out of date.
        island->ClearBoxCache(1);
    }
}

} // namespace

// Cuts a clone of source with each line in turn, so source itself stays whole. Returns 1 when at
// least two pieces result and, if asked for, the hand-over succeeds. On 0 the pieces array may
// still hold objects, which the caller has to clear.
int32_t OversizeSplitter::CutPartAlongLines(Part& source, DynPtrArray<Def>& lines, int32_t seam,
                                            DynPtrArray<Part>& pieces, int32_t handOver,
                                            int32_t fromOwnBreaks, int32_t knockDown)
{
    const OversizeSettings settings = OversizeSettings::Read();
    Section* cutter = new Section(u"", 0);
    if (seam > 0)
        cutter->SetSeam(seam, 0, 1, -1, 0);
    pieces.InsertAt(source.Clone(0), -1);

    for (int32_t l = 0; l < lines.Count(); ++l) {
        const Def* line = lines.Items()[l];
        if (!line)
            continue;
        // The cutter gets a clone because its elements are deleted after each line, while lines is
        // still needed for the hand-over.
        cutter->InsertElement(line->Clone());
        for (int32_t j = 0; j < pieces.Count();) {
            SplitPart tool(knockDown);
            Part* first = nullptr;
            Part* second = nullptr;
            if (tool.SetSourceSection(pieces.At(j), cutter, settings.endMarkA, settings.endMarkB)) {
                tool.Split(1, 1, 1, 1);
                first = tool.GetFirstPiece(0, 1);
                second = tool.GetSecondPiece(0, 1);
            }
            if (first && second) {
                delete pieces.At(j);
                pieces.At(j) = first;
                pieces.InsertAt(second, j + 1);
                // Skips both halves, so a line does not cut its own results again. With pieces A
                // and B and A cut, the list becomes A1, A2, B and j moves from 0 to 2, which is B.
                j += 2;
            } else {
                // One half alone does not count as a cut: the piece stays in the list and a stray
                // half is deleted. Deleting null does nothing.
                delete first;
                delete second;
                ++j;
            }
        }
        cutter->elements.DeleteAll();
    }
    delete cutter;
    if (pieces.Count() < 2)
        return 0;

    IslandProcessor processor;
    processor.Init();
    for (int32_t p = 0; p < pieces.Count(); ++p) {
        Part* piece = pieces.At(p);
        if (!piece)
            continue;
        DynPtrArray<Section> seamSections(true);
        if (seam > 0)
            piece->CollectOversizeSeamSections(seamSections);
        for (int32_t i = 0; i < piece->Count(); ++i) {
            if (Island* island = piece->IslandAt(i))
                processor.ApplySplitSeams(island);
        }
        RejoinSeamSections(*piece, seamSections);
        piece->Invalidate(true, true, true);
        seamSections.DeleteAll();
    }

    int32_t result = 1;
    OversizeItemAccess* access = GetItemAccess();
    if (handOver && storedPart) {
        ItemStruct* item = storedPart->item;
        // A missing access object or item gives -1, which turns the result to 0 without calling
        // ReplaceStoredPart.
        const int32_t index = access && item ? access->IndexOfPart(item, storedPart) : -1;
        result = index >= 0 && access->ReplaceStoredPart(item, index, pieces, lines,
                                                         fromOwnBreaks, ReplaceOptions)
                     ? 1 : 0;
        // The item has deleted the stored part it replaced.
        if (result)
            storedPart = nullptr;
    }
    processor.Reset();
    return result;
}

int32_t OversizeSplitter::SplitOversizePart(const Size2D& sheet, Window* parent)
{
    if (sheet.Width() == 0 || sheet.Height() == 0)
        return 0;
    const OversizeSettings settings = OversizeSettings::Read();
    // With a spacing of 5 and a margin of 10 this is 30, so a sheet narrower or lower than 30 is
    // refused before the part is built. These early returns show no message.
    const double edge = 2 * (settings.partSpacing + settings.sheetMargin);
    if (edge > sheet.Width() || edge > sheet.Height() || !Prepare())
        return 0;

    int32_t category = 0, secondSet = 0, knockDown = 0;
    OversizeItemAccess* access = GetItemAccess();
    if (storedPart) {
        secondSet = storedPart->IsMaterialLocked() ? 1 : 0;
        if (ItemStruct* item = storedPart->item; item && access) {
            category = access->GetCategory(item);
            knockDown = access->IsKnockDown(item) ? 1 : 0;
        }
    }
    const int32_t seam = VokDatabase::Get()->takeOff.OversizeDefaultFor(category, secondSet);

    DynPtrArray<Def> lines(true);
    // Minus one means the part's own breaks gave the lines, a positive value counts grid cuts and
    // 0 means no split; the sign is passed on as fromOwnBreaks.
    const int32_t r = MakeSplitLines(settings.equalPieces, sheet, seam, settings.minimumPiece,
                                     lines, 1, 1);
    int32_t result = 0;
    if (r != 0) {
        DynPtrArray<Part> pieces(true);
        result = CutPartAlongLines(*part, lines, seam, pieces, 1, r < 0 ? 1 : 0, knockDown);
        pieces.DeleteAll();
    }
    if (!result && parent)
        MessageBoxCall(parent, UiText(1689), UiText(290), ErrorIcon);
    lines.DeleteAll();
    return result;
}
