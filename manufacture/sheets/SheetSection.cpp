/*
 * Collects the cutting work that falls into one box of a flat sheet and turns it into a cut order
 * of its own. Work is held as positions in the sheet's cut order: whole steps by position alone,
 * split ones with an island for the piece inside the box. SplitIsland cuts a contour at the box's
 * left and right edges, keeps the middle and hands the rest back to the caller's lists.
 * BuildCutOrder then duplicates the sheet's steps, attaches the pieces and sorts them by nearness,
 * so the positions must be filled in first and must still match the sheet's order.
 */
#include "manufacture/sheets/SheetSection.h"

#include <new>

#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/profile/split/SplitPart.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/nesting/CutOrderSequencing.h"
#include "manufacture/nesting/NestIslands.h"
#include "manufacture/sheets/SheetArchive.h"

namespace {

// Splits part along the vertical line at x; the pieces left of the line go
// to low, those right of it to high. False when the line cuts nothing.
bool SplitAtX(Part& part, double x, double minY, double maxY, DynPtrArray<Island>& low,
              DynPtrArray<Island>& high)
{
    // The cutter reaches 1 beyond the given range at both ends, so it passes right through
    // contours that touch the limits.
    Section cutter(u"NT0", 0);
    cutter.InsertElement(new (std::nothrow) LineDef(x, minY - 1, x, maxY + 1, 0));
    SplitPart splitter(0);
    if (!splitter.SetSourceSection(&part, &cutter, 0, 0))
        return false;
    splitter.Split(1, 1, 1, 1);
    // With pieces on one side alone, the line misses the part and nothing is handed out.
    if (splitter.FirstCount() <= 0 || splitter.SecondCount() <= 0)
        return false;
    // The first side lies left of the rising cutter: the low X side.
    for (int32_t n = 0; n < splitter.FirstCount(); ++n)
        if (Part* piece = splitter.GetFirstPiece(n, 1)) {
            // The islands are detached without being deleted, so they outlive the piece that
            // carried them and belong to the caller's arrays from here on.
            while (piece->Count() > 0)
                if (Island* island = piece->islands.RemoveAt(0, false))
                    low.InsertAt(island, -1);
            delete piece;
        }
    for (int32_t n = 0; n < splitter.SecondCount(); ++n)
        if (Part* piece = splitter.GetSecondPiece(n, 1)) {
            while (piece->Count() > 0)
                if (Island* island = piece->islands.RemoveAt(0, false))
                    high.InsertAt(island, -1);
            delete piece;
        }
    return true;
}

} // namespace

SheetSection::SheetSection(const Box2D& box)
    : box(box.Min(), box.Max()), split(0), lowIslands(true), highIslands(true), cutOrder(nullptr)
{
}

SheetSection::~SheetSection()
{
    Clear();
}

// Copies the islands themselves, so both sections can delete their own. Null entries are copied as
// null to keep islands and positions in step. The cut order is not copied; the clone has none
// until BuildCutOrder is called.
SheetSection* SheetSection::Clone() const
{
    SheetSection* copy = new (std::nothrow) SheetSection(box);
    if (!copy)
        return nullptr;
    copy->split = split;
    copy->wholePositions = wholePositions;
    copy->lowPositions = lowPositions;
    copy->lowLast = lowLast;
    copy->highPositions = highPositions;
    copy->highLast = highLast;
    for (int32_t i = 0; i < lowIslands.Count(); ++i)
        copy->lowIslands.InsertAt(lowIslands.Items()[i] ? Island::Clone(*lowIslands.Items()[i])
                                                        : nullptr, -1);
    for (int32_t i = 0; i < highIslands.Count(); ++i)
        copy->highIslands.InsertAt(highIslands.Items()[i] ? Island::Clone(*highIslands.Items()[i])
                                                          : nullptr, -1);
    return copy;
}

void SheetSection::Clear()
{
    split = 0;
    wholePositions.RemoveAll();
    lowPositions.RemoveAll();
    lowLast.RemoveAll();
    highPositions.RemoveAll();
    highLast.RemoveAll();
    lowIslands.DeleteAll();
    highIslands.DeleteAll();
    delete cutOrder;
    cutOrder = nullptr;
}

bool SheetSection::IsEmpty() const
{
    return wholePositions.Count() == 0 && lowPositions.Count() == 0 && highPositions.Count() == 0;
}

int32_t SheetSection::PieceCount(bool withWhole) const
{
    return lowPositions.Count() + highPositions.Count() + (withWhole ? wholePositions.Count() : 0);
}

bool SheetSection::FindPosition(int32_t index, bool withWhole)
{
    if (lowPositions.Find(index, 0) >= 0 || highPositions.Find(index, 0) >= 0)
        return true;
    return withWhole && wholePositions.Find(index, 0) >= 0;
}

// Returns 0 and leaves the lists unchanged when the index has no island or neither edge of the box
// cuts it. Works on a clone until that is settled.
int32_t SheetSection::SplitIsland(int32_t index, DynArray<int32_t>& positions,
                                  DynPtrArray<Island>& islands, MachineInfo*, bool fromHighX)
{
    if (index < 0 || index >= islands.Count() || !islands.Items()[index])
        return 0;
    const int32_t position = positions.At(index);
    Part work;
    work.InsertIsland(Island::Clone(*islands.Items()[index]));
    DynPtrArray<Island> back(true);
    bool lowCut = false, highCut = false;
    {
        DynPtrArray<Island> low(false), high(false);
        // For a box from X 1000 to 2000 and an island from 800 to 2300, this cut gives 800 to 1000
        // back and leaves 1000 to 2300 in work. The second cut gives 2000 to 2300 back, and 1000
        // to 2000 is kept.
        if (SplitAtX(work, box.MinX(), box.MinY(), box.MaxY(), low, high)) {
            lowCut = true;
            back.AppendAll(low);
            // The uncut contour must go before the pieces right of the line replace it, or it
            // would be cut and kept a second time.
            work.islands.DeleteAll();
            for (int32_t i = 0; i < high.Count(); ++i)
                work.InsertIsland(high.Items()[i]);
        } else {
            low.DeleteAll(true);
            high.DeleteAll(true);
        }
    }
    {
        DynPtrArray<Island> low(false), high(false);
        if (SplitAtX(work, box.MaxX(), box.MinY(), box.MaxY(), low, high)) {
            highCut = true;
            back.AppendAll(high);
            work.islands.DeleteAll();
            for (int32_t i = 0; i < low.Count(); ++i)
                work.InsertIsland(low.Items()[i]);
        } else {
            low.DeleteAll(true);
            high.DeleteAll(true);
        }
    }
    if (!lowCut && !highCut)
        return 0;
    while (work.Count() > 0) {
        Island* piece = work.islands.RemoveAt(0, false);
        if (!piece)
            continue;
        // Splitting changed the contour, so its leads are reset, and a piece of a central cut
        // becomes an outer contour.
        piece->ResetLeads();
        if (piece->cutSide == Island::Central)
            piece->cutSide = Island::Outer;
        Box2D b;
        piece->GetBounds(b, nestisland::FilterProfile);
        // A cut at the right edge decides for the high lists, even if the left edge cut too. The
        // last flag marks a piece that ends inside the box: with fromHighX and a box from 1000 to
        // 2000, a piece from 1400 to 2000 gets 1, one from 1000 to 2000 gets 0.
        if (highCut) {
            highPositions.InsertAt(position, -1);
            highLast.InsertAt(fromHighX && b.MinX() > box.MinX() ? 1 : 0, -1);
            highIslands.InsertAt(piece, -1);
        } else {
            lowPositions.InsertAt(position, -1);
            lowLast.InsertAt(!fromHighX && box.MaxX() > b.MaxX() ? 1 : 0, -1);
            lowIslands.InsertAt(piece, -1);
        }
    }
    // The rest goes to the end of the caller's lists under the same position, which can therefore
    // occur several times. Appending leaves index valid for removing the original below.
    while (back.Count() > 0) {
        Island* piece = back.RemoveAt(0, false);
        if (!piece)
            continue;
        piece->ResetLeads();
        islands.InsertAt(piece, -1);
        positions.InsertAt(position, -1);
    }
    islands.RemoveAt(index, false);
    positions.RemoveAt(index);
    split = 1;
    return 1;
}

// The section keeps ownership of the returned order, and the next call or Clear deletes it. The
// result is an empty list for an empty section, and null when memory runs out.
CutOrderList* SheetSection::BuildCutOrder(CutOrderList& sheetCutOrder, SheetArchive&,
                                          MachineInfo* machine, const Point2D& start)
{
    delete cutOrder;
    cutOrder = new (std::nothrow) CutOrderList();
    if (!cutOrder || IsEmpty())
        return cutOrder;
    for (int32_t i = 0; i < wholePositions.Count(); ++i) {
        CutOrderPos* step = CutOrderPos::Duplicate(*sheetCutOrder.GetPos(wholePositions.At(i)));
        if (step)
            cutOrder->Positions.InsertAt(step, -1);
    }
    // Entry i of the positions belongs to entry i of the islands. The duplicated step gets the
    // piece in place of the full contour and refers to the section's own island.
    auto pieces = [&](DynArray<int32_t>& positions, DynPtrArray<Island>& islands) {
        for (int32_t i = 0; i < positions.Count(); ++i) {
            CutOrderPos* step = CutOrderPos::Duplicate(*sheetCutOrder.GetPos(positions.At(i)));
            if (!step)
                continue;
            step->AttachedIsle = islands.Items()[i];
            cutOrder->Positions.InsertAt(step, -1);
        }
    };
    pieces(lowPositions, lowIslands);
    pieces(highPositions, highIslands);
    for (int32_t i = 0; i < cutOrder->GetCount(); ++i) {
        CutOrderPos* step = cutOrder->Positions.Items()[i];
        if (step && step->AttachedIsle && step->AttachedIsle->cutSide == Island::Central)
            step->AttachedIsle->cutSide = Island::Outer;
    }
    Point2D current(start);
    // Whole and split steps are sorted together from the start point, so the grouping above does
    // not set the cutting sequence.
    cutorder::OrderByNearest(machine, cutOrder->Positions, current, false, false);
    return cutOrder;
}
