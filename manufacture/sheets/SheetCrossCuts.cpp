// SheetArchive: the cross cuts that chop the skeleton of a flat sheet, and
// the pieces of each cut line that lie between the parts.
#include "manufacture/sheets/SheetArchive.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/NestIslands.h"
#include "manufacture/sheets/SheetCuts.h"

namespace {

// Lays straight cut lines across a sheet and works out which stretches of each line run through
// the skeleton. BuildGridCuts creates the lines from the machine's web settings, ComputeSheetCuts
// fetches the outline once for the whole list, and ComputeSheetCut does the geometry for a single
// line. There the crossings with parts and outline are collected as records, filtered, sorted
// along the line and paired into pieces. The cuts live in the cut order of nestGroup, and the cut
// order's islands must still be attached when the pieces are computed.
struct CrossingRecord
{
    Point2D point;
    Island* island = nullptr;
    // Absolute area of the whole island, used to place containers before what they contain.
    double area = 0;
    // Distance from the start of the line, filled in only once the nested crossings are gone.
    double along = 0;
};

bool CutToolAllowed(Section* section, bool onlyCutting)
{
    if (!onlyCutting)
        return true;
    // A section with no tool is refused here, and only the first tool name is looked at.
    if (!section || section->toolNames.Count() == 0)
        return false;
    const VokText& name = section->ToolName(0);
    return name.Find(u"CT") == 1 || name.Find(u"BT") == 1;
}

// Every point where the line meets the island's elements.
void CollectCrossings(LineDef& line, Island& island, const Point2D& offset, bool onlyCutting,
                      DynArray<CrossingRecord>& out)
{
    ElementCursor walk(ElementCursor::CutProfile, &island, 0);
    if (!walk.IsValid())
        return;
    const double area = std::fabs(island.GetArea());
    do {
        // In a do-while loop, continue still evaluates the condition, so the walk moves on to the
        // next element.
        if (!CutToolAllowed(walk.CurrentSection(), onlyCutting))
            continue;
        Def* element = walk.Current();
        Def* moved = nullptr;
        if (offset.X() != 0 || offset.Y() != 0) {
            // Works on a copy, since moving the element itself would shift the island. With no
            // offset the copy is saved.
            moved = element->Clone();
            if (!moved)
                continue;
            moved->Move(offset);
            element = moved;
        }
        Point2D first, second;
        const int32_t hits = line.Intersect(*element, &first, &second, true);
        for (int32_t h = 0; h < hits && h < 2; ++h) {
            CrossingRecord record;
            record.point.Assign(h == 0 ? first : second);
            record.island = &island;
            record.area = area;
            out.InsertAt(record, -1);
        }
        delete moved;
    } while (!walk.Next());
}

bool IsMetricSetup()
{
    VokDatabase* db = VokDatabase::Get();
    // Without a database the setup counts as metric.
    return !db || !db->setup.IsImperial();
}

} // namespace

void SheetArchive::ClearAllSheetCutPieces()
{
    DynPtrArray<SheetCut>& cuts = nestGroup.CutOrder.SheetCuts;
    for (int32_t i = 0; i < cuts.Count(); ++i)
        if (cuts.Items()[i])
            cuts.Items()[i]->ClearPieces();
}

void SheetArchive::DeleteSheetCuts()
{
    nestGroup.CutOrder.SheetCuts.DeleteAll();
}

int32_t SheetArchive::AddSheetCut(SheetCut* cut)
{
    nestGroup.CutOrder.SheetCuts.InsertAt(cut, -1);
    // The cut was appended, so this is its index.
    return nestGroup.CutOrder.SheetCuts.Count() - 1;
}

void SheetArchive::BuildGridCuts(MachineInfo* machine)
{
    if (machine && machine->webCuts) {
        Part* outline = nestGroup.CutOrder.GetSheetPiece();
        // Both ways yield an object that this method deletes at the end, hence the clone rather
        // than sheetPart itself.
        if (!outline && sheetPart)
            outline = sheetPart->Clone(0);
        DeleteSheetCuts();
        DeleteShearCuts();
        // Smallest distance between two parallel lines, in the units of the setup.
        const double merge = IsMetricSetup() ? 25 : 1;
        // Shared by the islands of the outline, so that two islands do not each add nearly the
        // same line. In a metric setup, a line at 520 is dropped if 500 is taken.
        DynArray<double> horizontal, vertical;
        for (int32_t i = 0; outline && i < outline->Count(); ++i) {
            Island* island = outline->IslandAt(i);
            if (!island)
                continue;
            Box2D box;
            island->GetBounds(box, ElementCursor::CutProfile);
            // By count, a height of 1500 with webCountY 3 gives a pitch of 500. A count of 0 gives
            // pitch 0, which means no lines.
            const double b = machine->webByCount
                                 ? (machine->webCountY ? box.Height() / machine->webCountY : 0)
                                 : machine->webPitchY;
            const double c = machine->webByCount
                                 ? (machine->webCountX ? box.Width() / machine->webCountX : 0)
                                 : machine->webPitchX;
            auto grid = [&](double start, double end, double pitch, DynArray<double>& accepted,
                            int32_t direction) {
                // A zero pitch would never reach the limit; written this way, the test also turns
                // away a NaN.
                if (!(std::fabs(pitch) > 0))
                    return;
                // From 0 to 1500 with pitch 500 and an end clearance of 50, the limit is 1450 and
                // lines fall at 500 and 1000.
                const double limit = end - machine->webEndClearance;
                for (double at = start + pitch; at < limit; at += pitch) {
                    bool blocked = false;
                    for (int32_t k = 0; k < accepted.Count() && !blocked; ++k)
                        blocked = std::fabs(accepted.At(k) - at) < merge;
                    if (blocked)
                        continue;
                    accepted.InsertAt(at, -1);
                    AddSheetCut(new (std::nothrow) SheetCut(at, direction));
                    // A negative pitch runs away from the limit, so the loop has to end after the
                    // first accepted line.
                    if (pitch < 0)
                        break;
                }
            };
            grid(box.MinY(), box.MaxY(), b, horizontal, SheetCut::AlongX);
            grid(box.MinX(), box.MaxX(), c, vertical, SheetCut::AlongY);
        }
        delete outline;
    }
    // Runs even if the machine makes no web cuts, so cuts already in the list are recomputed too.
    ComputeSheetCuts(1);
    // A built nest still held by its users stays: the cut order's steps
    // point into it. Only a nest nobody holds is let go here.
    if (useCount == 0) {
        // Must follow ComputeSheetCuts, which still reads the attached islands. Detaching before
        // the delete keeps the steps from pointing into freed memory.
        nestGroup.DetachIslands();
        delete builtNest;
        builtNest = nullptr;
    }
}

int32_t SheetArchive::ComputeSheetCuts(int32_t force)
{
    Part* outline = nestGroup.CutOrder.GetSheetPiece();
    if (!outline && sheetPart)
        outline = sheetPart->Clone(0);
    int32_t any = 0;
    DynPtrArray<SheetCut>& cuts = nestGroup.CutOrder.SheetCuts;
    // The result is 1 if at least one cut got pieces in this run. Cuts skipped as already done add
    // nothing, so 0 does not prove that there are no pieces.
    for (int32_t i = 0; i < cuts.Count(); ++i)
        if (cuts.Items()[i] && ComputeSheetCut(*cuts.Items()[i], force, outline))
            any = 1;
    delete outline;
    return any;
}

int32_t SheetArchive::ComputeSheetCut(SheetCut& cut, int32_t force, Part* parts)
{
    if (!sheetPart)
        return 0;
    if (cut.piecesDone && !force)
        return 0;
    if (force)
        cut.ClearPieces();
    Box2D sheet;
    sheetPart->GetBounds(sheet, 2220);
    // The line sticks out by 100 at both ends so that it crosses the outline fully. Its ends are
    // counted from zero and not from the box's minimum, so the sheet is expected to start near the
    // origin.
    LineDef line = cut.direction == SheetCut::AlongX
                       ? LineDef(-100, cut.offset, sheet.Width() + 100, cut.offset, 0)
                       : LineDef(cut.offset, -100, cut.offset, sheet.Height() + 100, 0);
    DynArray<CrossingRecord> records;
    CutOrderList& order = nestGroup.CutOrder;
    for (int32_t i = 0; i < order.GetCount(); ++i) {
        CutOrderPos* step = order.Positions.Items()[i];
        if (!step || !step->AttachedIsle || step->AttachedIsle->cutSide != Island::Outer)
            continue;
        CollectCrossings(line, *step->AttachedIsle, Point2D(0, 0), true, records);
        const int32_t copies = step->GetCopies(&nestGroup, true);
        const double pitch = step->GetCopySpacing(&nestGroup, true);
        // Starts at 1 because the original was handled above; the copies lie at multiples of the
        // pitch along Y.
        for (int32_t k = 1; k < copies; ++k)
            CollectCrossings(line, *step->AttachedIsle, Point2D(0, k * pitch), true, records);
    }
    for (int32_t p = 0; occupiedNest && p < occupiedNest->GetCount(); ++p) {
        Part* part = occupiedNest->PartAt(p);
        // Relies on the onSheet flag as OccupiedArea(true) last left it; it is not refreshed here.
        for (int32_t i = 0; part && part->onSheet && i < part->Count(); ++i)
            if (Island* island = part->IslandAt(i))
                CollectCrossings(line, *island, Point2D(0, 0), true, records);
    }
    // Largest island first; crossings with islands inside an earlier
    // record's island are dropped.
    for (int32_t i = 1; i < records.Count(); ++i) {
        const CrossingRecord moving = records.At(i);
        int32_t j = i;
        while (j > 0 && records.At(j - 1).area < moving.area) {
            // Insertion sort by falling area. The filter below needs this order, since it only
            // looks for containers among earlier records.
            records.At(j) = records.At(j - 1);
            --j;
        }
        records.At(j) = moving;
    }
    for (int32_t i = 0; i < records.Count(); ++i)
        for (int32_t k = records.Count() - 1; k > i; --k)
            if (records.At(k).island != records.At(i).island &&
                nestisland::Contains(*records.At(i).island, *records.At(k).island))
                records.RemoveAt(k);
    // The outline joins only after the filter; as the container of the parts it would have removed
    // their crossings. It counts whatever its tool, so onlyCutting is false.
    for (int32_t i = 0; parts && i < parts->Count(); ++i)
        if (Island* island = parts->IslandAt(i))
            CollectCrossings(line, *island, Point2D(0, 0), false, records);
    const Point2D start = line.StartPoint();
    for (int32_t i = 0; i < records.Count(); ++i)
        records.At(i).along = records.At(i).point.DistanceTo(start);
    for (int32_t i = 1; i < records.Count(); ++i) {
        const CrossingRecord moving = records.At(i);
        int32_t j = i;
        while (j > 0 && records.At(j - 1).along > moving.along) {
            records.At(j) = records.At(j - 1);
            --j;
        }
        records.At(j) = moving;
    }
    const double tol = Def::LengthTolerance();
    for (int32_t i = 0; i + 1 < records.Count();) {
        // Coinciding points go as a pair, which keeps the in and out rhythm intact. Parts from 400
        // to 600 and from 600 to 800 thus act as one from 400 to 800. Stepping back compares the
        // neighbours that have just met.
        if (nestisland::SamePoint(records.At(i).point, records.At(i + 1).point, tol)) {
            records.RemoveAt(i + 1);
            records.RemoveAt(i);
            if (i > 0)
                --i;
            continue;
        }
        ++i;
    }
    // Pairs neighbours: with the outline at 100 and 1100 and a part at 400 and 600, the pieces are
    // 100 to 400 and 600 to 1100. An odd last crossing is left out.
    for (int32_t i = 0; i + 1 < records.Count(); i += 2)
        cut.pieces.InsertAt(new (std::nothrow) LineDef(records.At(i).point, records.At(i + 1).point),
                            -1);
    // Set even if no piece was found, so later calls without force skip this cut.
    cut.piecesDone = 1;
    return records.Count() >= 2 ? 1 : 0;
}
