// SheetArchive: the trim cuts that cut unused strips off a flat sheet, kept
// as the nest group's rip-shear part (the islands before the parts first).
#include "manufacture/sheets/SheetArchive.h"

#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/nesting/NestIslands.h"
#include "manufacture/sheets/SheetCuts.h"

namespace {

// The distance by which trim ends are shifted at the sheet edge. It is 0 for a machine named "RIP
// SHEAR" in any case, and stays 0 when there is no "CT" tool.
double EdgeApproach(MachineInfo& machine)
{
    if (machine.name.EqualsNoCase(u"RIP SHEAR"))
        return 0;
    const int32_t index = machine.FindTool(u"CT", true);
    ToolInfo* tool = index >= 0 ? machine.ToolAt(index) : nullptr;
    double e = 0;
    if (tool)
        tool->GetItem(u"TI02", e);
    return e;
}

// One open island: the trim line cut with "CT", and when closing points are
// given an "NT0" run along the kept sheet back to the line's start.
Island* TrimIsland(const Point2D& from, const Point2D& to, const Point2D* closing,
                   int32_t closingCount)
{
    Island* island = new (std::nothrow) Island(Island::Central);
    Section* cut = island ? new (std::nothrow) Section(MachineInfo::CutTypeCode(0), 0) : nullptr;
    if (!cut) {
        delete island;
        return nullptr;
    }
    cut->InsertElement(new (std::nothrow) LineDef(from, to));
    island->InsertSection(cut);
    if (closingCount > 0) {
        Section* back = new (std::nothrow) Section(u"NT0", 0);
        if (back) {
            // The run is chained from the trim's end: closing points P and Q give the lines to-P,
            // P-Q and Q-from, one line more than there are points.
            Point2D at(to);
            for (int32_t i = 0; i < closingCount; ++i) {
                back->InsertElement(new (std::nothrow) LineDef(at, closing[i]));
                at = closing[i];
            }
            back->InsertElement(new (std::nothrow) LineDef(at, from));
            island->InsertSection(back);
        }
    }
    return island;
}

// The trim runs from the end nearer the machine's sheet corner.
void OrientTrim(Island& island, MachineInfo& machine)
{
    const Point2D corner = machine.nestCorner == 1   ? Point2D(0, machine.tableHeight)
                           : machine.nestCorner == 2 ? Point2D(machine.tableWidth, 0)
                           : machine.nestCorner == 3 ? Point2D(machine.tableWidth, machine.tableHeight)
                                                      : Point2D(0, 0);
    // The first section, which is the trim itself, decides; the closing run is not looked at. With
    // the corner at (0, 0), a trim from (3000, 500) to (800, 500) ends nearer and is reversed.
    // Equal distances leave it as it is.
    Section* first = island.SectionAt(0);
    if (!first || first->Count() == 0)
        return;
    const Point2D s = first->ElementAt(0)->StartPoint();
    const Point2D e = first->ElementAt(first->Count() - 1)->EndPoint();
    if (e.DistanceTo(corner) < s.DistanceTo(corner))
        island.Reverse(0);
}

} // namespace

// Rebuilds the trims from nothing: it finds the area used by the parts, keeps it off the edges to
// be cleared, then adds the early trims and after them the late ones. Returns 1 if either pass
// made a trim, and 0 without a machine or without outer contours.
int32_t SheetArchive::BuildRipShears(MachineInfo* machine)
{
    DeleteRipShearPart();
    ClearAllSheetCutPieces();
    if (!machine)
        return 0;
    Box2D used;
    bool any = false;
    CutOrderList& order = nestGroup.CutOrder;
    for (int32_t i = 0; i < order.GetCount(); ++i) {
        CutOrderPos* step = order.Positions.Items()[i];
        if (!step || !step->AttachedIsle || step->AttachedIsle->cutSide != Island::Outer)
            continue;
        Box2D b;
        step->AttachedIsle->GetBounds(b, nestisland::FilterProfile);
        // Copies of a step are stacked upwards in Y, so just the top edge moves: 3 copies at a
        // pitch of 100 add 200.
        const int32_t copies = step->GetCopies(&nestGroup, true);
        const double pitch = step->GetCopySpacing(&nestGroup, true);
        if (copies > 1)
            b.MaxY() += (copies - 1) * pitch;
        // The first box is taken as it is, so that the initial value of used does not enter the
        // union.
        used.Assign(any ? used.Union(b) : b);
        any = true;
    }
    if (!any)
        return 0;
    used.Inflate(nestingoptions::Current().PartSpacing);
    Box2D sheet = SheetBounds();
    // The strip width that is left at an edge to be cleared when the parts, with their spacing,
    // reach it. For a metric sheet with its top at 1500, a used top of 1502 is pulled back to
    // 1499.5. The strip of 0.5 is then still cut if it exceeds the machine's minimum.
    const double c = VokDatabase::Get() && VokDatabase::Get()->setup.IsImperial() ? 0.02 : 0.5;
    if (machine->remnantCutY && machine->remnantClearY) {
        if (machine->remnantYAtLowSide) {
            if (used.MinY() < sheet.MinY() + c)
                used.MinY() = sheet.MinY() + c;
        } else if (used.MaxY() > sheet.MaxY() - c) {
            used.MaxY() = sheet.MaxY() - c;
        }
    }
    if (machine->remnantCutX && machine->remnantClearX) {
        if (machine->remnantXAtHighSide) {
            if (used.MaxX() > sheet.MaxX() - c)
                used.MaxX() = sheet.MaxX() - c;
        } else if (used.MinX() < sheet.MinX() + c) {
            used.MinX() = sheet.MinX() + c;
        }
    }
    // AddRipShears overwrites both of its boxes, so the late pass gets a used box of its own. The
    // sheet box, however, is meant to carry over: the early pass shrinks it to what is left, and
    // the late pass measures its strips there.
    const Box2D usedBefore(used.Min(), used.Max());
    const int32_t before = BuildBeforeRipShears(machine, sheet, used);
    Box2D usedAfter(usedBefore.Min(), usedBefore.Max());
    const int32_t after = AddRipShears(
        machine, sheet, usedAfter, machine->remnantCutY && machine->remnantYLate,
        machine->remnantCutX && machine->remnantXLate, before);
    return before || after ? 1 : 0;
}

// Makes the trims that come before the parts. When it makes none, it leaves sheetBox and
// SheetSplit alone.
int32_t SheetArchive::BuildBeforeRipShears(MachineInfo* machine, Box2D& sheetBox,
                                           const Box2D& usedBox)
{
    Box2D copy(sheetBox.Min(), sheetBox.Max());
    Box2D used(usedBox.Min(), usedBox.Max());
    const int32_t made =
        AddRipShears(machine, copy, used, machine->remnantCutY && !machine->remnantYLate,
                     machine->remnantCutX && !machine->remnantXLate, 0);
    if (!made)
        return 0;
    Part* part = nestGroup.CutOrder.SheetPart;
    // The islands present now are those cut before the parts. The late pass appends behind them,
    // so this count separates the two groups.
    nestGroup.CutOrder.SheetSplit = part ? part->Count() : 0;
    if (part) {
        part->GetBounds(sheetBox, 2220);
        sheetBox.Inflate(EdgeApproach(*machine));
    }
    return made;
}

// p is the sheet and q the used area. A strip is trimmed when it is strictly wider than the
// machine's minimum. A nonzero after means that earlier trims exist, and single trims then get no
// closing run.
int32_t SheetArchive::AddRipShears(MachineInfo* machine, Box2D& p, Box2D& q, bool horizontal,
                                   bool vertical, int32_t after)
{
    if (!machine || (!horizontal && !vertical))
        return 0;
    const bool low = machine->remnantYAtLowSide != 0;
    const bool high = machine->remnantXAtHighSide != 0;
    // For a strip at the top, a sheet top of 1500 and a used top of 1100 give a strip of 400, cut
    // at Y 1100. At the low side the strip is measured from Y 0.
    const double fh = low ? q.MinY() : p.MaxY() - q.MaxY();
    const double y = low ? q.MinY() : q.MaxY();
    const double fv = high ? p.MaxX() - q.MaxX() : q.MinX();
    const double x = high ? q.MaxX() : q.MinX();
    const bool needH = horizontal && fh > machine->minRemnantY;
    const bool needV = vertical && fv > machine->minRemnantX;
    if (!needH && !needV)
        return 0;
    const double e = EdgeApproach(*machine);
    const double w = p.Width(), hp = p.Height();
    DynPtrArray<Island> made(false);
    if (needH && needV) {
        const Box2D whole = SheetBounds();
        // With both trims the horizontal one comes first and stops at the vertical line, while the
        // vertical one spans the sheet's height. On a 3000 by 1500 sheet with the X strip at the
        // high side, x 2500, y 1100 and no approach, the first runs between X 0 and 2500.
        const double xs = high ? e : whole.Width() + e;
        made.InsertAt(TrimIsland(Point2D(xs, y), Point2D(x, y), nullptr, 0), -1);
        const Point2D a = low ? Point2D(x, e) : Point2D(x, whole.Height() - e);
        const Point2D b = low ? Point2D(x, whole.Height() - e) : Point2D(x, e);
        const Point2D closing(high ? e : w - e, low ? hp - e : e);
        made.InsertAt(TrimIsland(a, b, &closing, 1), -1);
    } else if (needH) {
        // The closing run goes round the kept side. With the strip at the top, a 3000 by 1500
        // sheet, y 1100 and no approach, it leads from (3000, 1100) over (3000, 0) and (0, 0) back
        // to (0, 1100).
        const Point2D closing[2] = {low ? Point2D(w, hp) : Point2D(w, 0),
                                    low ? Point2D(0, hp) : Point2D(0, 0)};
        made.InsertAt(TrimIsland(Point2D(p.MinX() + e, y), Point2D(p.MaxX() - e, y),
                                 after ? nullptr : closing, after ? 0 : 2),
                      -1);
    } else {
        const Point2D closing[2] = {high ? Point2D(0, hp) : Point2D(w, hp),
                                    high ? Point2D(0, 0) : Point2D(w, 0)};
        made.InsertAt(TrimIsland(Point2D(x, p.MinY() + e), Point2D(x, p.MaxY() - e),
                                 after ? nullptr : closing, after ? 0 : 2),
                      -1);
    }
    // Both passes share one part, made by whichever first needs it.
    if (!nestGroup.CutOrder.SheetPart)
        nestGroup.CutOrder.SheetPart = new (std::nothrow) Part();
    Part* part = nestGroup.CutOrder.SheetPart;
    for (int32_t i = 0; i < made.Count(); ++i) {
        Island* island = made.Items()[i];
        if (!island)
            continue;
        OrientTrim(*island, *machine);
        if (part)
            part->InsertIsland(island);
        else
            delete island;
    }
    // A single trim leaves a closed outline of the kept sheet, whose bounds become the new sheet
    // box. A degenerate result is ignored and p stays as it was.
    if (part && !(needH && needV)) {
        Box2D kept;
        part->GetBounds(kept, 2220);
        if (!kept.IsPoint())
            p.Assign(kept);
    }
    q.Assign(p);
    return 1;
}
