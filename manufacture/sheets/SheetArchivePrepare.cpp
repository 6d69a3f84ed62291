// SheetArchive: preparation for NC output: the built nest shared by a use
// count, the sheet brought in line with a machine, its cut plan and sections.
#include "manufacture/sheets/SheetArchive.h"

#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/CutOrderInnerFirst.h"
#include "manufacture/nesting/CutOrderSequencing.h"
#include "manufacture/nesting/NestIslands.h"
#include "manufacture/sheets/SheetCuts.h"
#include "manufacture/sheets/SheetSection.h"
#include "manufacture/sheets/ToolWork.h"

namespace {

// The islands of the cut order's steps that lie in the section.
bool InsideSection(const Box2D& section, Island& island, double tol)
{
    // Only x is compared, because the sections divide the sheet along x and share its full height.
    // The tolerance lets a contour touch or barely cross a section edge.
    Box2D b;
    island.GetBounds(b, nestisland::FilterProfile);
    return section.MinX() - tol < b.MinX() && section.MaxX() + tol > b.MaxX();
}

// Order test for sorting: nonzero means a may stay in front of b. Equal edges and null entries
// count as already in order.
int SectionByLowX(const SheetSection* a, const SheetSection* b)
{
    return !a || !b || a->box.MinX() <= b->box.MinX();
}

int SectionByHighXDescending(const SheetSection* a, const SheetSection* b)
{
    return !a || !b || a->box.MaxX() >= b->box.MaxX();
}

} // namespace

// The first call builds the nest and later calls only raise the use count. The count also rises
// when 0 is returned for a differing mode, so each call needs its own ReleaseBuiltNest.
int32_t SheetArchive::BuildNest(int32_t mode, MachineInfo* machine, ProgressMonitor* progress)
{
    if (useCount > 0) {
        ++useCount;
        // Mode 1 in the low six bits accepts whatever nest is there; other modes must match
        // exactly.
        return mode == buildMode || (mode & 0x3F) == 1 ? 1 : 0;
    }
    useCount = 1;
    buildMode = mode;
    // The steps' islands may point into the old nest, so they are detached before it is deleted.
    nestGroup.DetachIslands();
    delete builtNest;
    builtNest = nullptr;
    // A tube sheet counts as built although it has no nest.
    if (kind == KindTube)
        return 1;
    // Only the low six bits choose the way of building: 0x45 counts as 5 and builds in cut order.
    if ((mode & 0x3F) > 4) {
        builtNest = nestGroup.BuildNestInCutOrder(mode, machine, materialIndex, gaugeIndex);
        if (kind == KindFlat) {
            ReplaceMissingCutTypes(machine);
            // Streamlining decides which nest group is current, and BuildSections files its
            // sections there, so the sections must come second.
            StreamlineNest(machine, progress);
            BuildSections(machine);
        }
    } else {
        builtNest = nestGroup.BuildNest(mode, nullptr, machine, false);
    }
    if (builtNest)
        builtNest->ClearBoxCache(true);
    return 1;
}

// Brings tool work, torch spacing and cut plan in line with the machine. Without a machine it only
// clears old tool work; without options it stops after the torch spacing.
void SheetArchive::PrepareForMachine(MachineInfo* machine, MachiningOptions* options)
{
    if (GetToolWork()) {
        MachineInfo* own = SheetMachine();
        // Tool work and flange data hold for one machine only, so a machine of another name, or
        // none, discards both.
        if (!machine || !own || !own->name.EqualsExact(machine->name)) {
            DeleteToolWork();
            for (int32_t i = 0; i < nestGroup.Positions.Count(); ++i)
                if (PartPosition* p = nestGroup.Positions.Items()[i])
                    p->DeleteFlangeData();
        }
    }
    if (!machine)
        return;
    if (!GetToolWork())
        SetToolWork(new (std::nothrow) ToolWork(machine->name.CStr()));
    UpdateMultiTorch(machine);
    if (!options)
        return;
    // Planning needs islands attached to the cut steps. When none are, a nest is built for this
    // run alone and deleted at the end.
    Nest* temporary = nullptr;
    if (kind != KindTube && !nestGroup.HasAttachedIslands())
        temporary = nestGroup.BuildNestInCutOrder(5, machine, 0, 0);
    // The name goes into the caller's options first, so the copy kept in the cut order carries it
    // too.
    options->MachineName = machine->name;
    if (kind == KindFlat) {
        nestGroup.CutOrder.Options = *options;
        if (options->Reprocess || machine->fittedSections) {
            BuildCutPlan(machine);
        } else {
            // A cut order kept as it was still cuts every inner contour
            // before the contour that encloses it: a part cut free first
            // drops out before its holes are cut.
            DynPtrArray<CutOrderPos>& steps = nestGroup.CutOrder.Positions;
            // The order keys are renumbered after a change, because the sort below goes by them
            // and would otherwise bring back the old sequence.
            if (KeepInnerBeforeOuter(steps) > 0)
                for (int32_t i = 0; i < steps.Count(); ++i)
                    if (steps.Items()[i])
                        steps.Items()[i]->OrderKey = i;
            nestGroup.SortByCutOrder();
        }
        if (options->RebuildMarking)
            for (int32_t i = 0; i < nestGroup.Positions.Count(); ++i)
                if (PartPosition* p = nestGroup.Positions.Items()[i])
                    p->RefreshTexts(MarkedText::KindPartText);
    } else if (kind == KindShear) {
        BuildShearCuts(machine);
    }
    if (temporary) {
        // Nothing may keep pointing into the nest built for this run, on
        // any kind of sheet.
        nestGroup.DetachIslands();
        // Sections and pieces referred to the temporary nest.
        if (kind == KindFlat)
            nestGroup.CutOrder.Sections.DeleteAll();
        // The nest goes last, once no step or section refers to its islands. The sections removed
        // with it are made again when BuildNest builds a flat sheet in cut order.
        delete temporary;
    }
}

// Plans the cutting of a flat sheet from scratch; a shear sheet only gets its shear cuts and other
// kinds are left alone. The result is always 1.
int32_t SheetArchive::BuildCutPlan(MachineInfo* machine)
{
    if (kind == KindShear) {
        BuildShearCuts(machine);
        return 1;
    }
    if (kind != KindFlat)
        return 1;
    nestGroup.NumberCutOrder();
    // The nest moves to its corner before the cut order is built, so that the order is worked out
    // on the final positions.
    PlaceAtSheetCorner(machine);
    nestGroup.CutOrder.BuildCutOrder(machine, &nestGroup);
    nestGroup.SortByCutOrder();
    nestGroup.NumberCutOrder();
    BuildRipShears(machine);
    BuildGridCuts(machine);
    // Sections come last because they store step indexes, which the sorting and numbering above
    // would make stale.
    BuildSections(machine);
    return 1;
}

// Appends an empty section to the current nest group's cut order, which owns it, and returns its
// index, or -1 when memory runs out.
int32_t SheetArchive::AddSection(const Box2D& box)
{
    SheetSection* section = new (std::nothrow) SheetSection(box);
    if (!section)
        return -1;
    DynPtrArray<SheetSection>& sections = CurrentNestGroup().CutOrder.Sections;
    sections.InsertAt(section, -1);
    return sections.Count() - 1;
}

// Replaces the sheet's sections: several along x on a machine with section processing, otherwise
// one that covers the whole sheet and lists every step.
int32_t SheetArchive::BuildSections(MachineInfo* machine)
{
    DeleteSections();
    if (machine && machine->sectionProcessing) {
        Part* outline = nestGroup.CutOrder.GetSheetPiece();
        // The outline is deleted below, so the sheet part is cloned and never handed over itself.
        if (!outline && sheetPart)
            outline = sheetPart->Clone(0);
        Box2D box;
        if (outline)
            outline->GetBounds(box, 2220);
        delete outline;
        DeleteShearCuts();
        DivideIntoSections(machine, box);
        SortSections(machine);
        return 0;
    }
    const int32_t index = AddSection(SheetBounds());
    if (SheetSection* section = SectionAt(index)) {
        CutOrderList& order = CurrentNestGroup().CutOrder;
        // The section stores indexes and not pointers: three steps give 0, 1 and 2.
        for (int32_t i = 0; i < order.GetCount(); ++i)
            section->wholePositions.InsertAt(i, -1);
    }
    return 0;
}

// Cuts the box into sections of the machine's length and hands each the contours it can cut, first
// the whole ones, then pieces of those that cross an edge.
void SheetArchive::DivideIntoSections(MachineInfo* machine, const Box2D& box)
{
    const double tol = Def::LengthTolerance();
    const bool fromHigh = machine->sectionReverse != 0;
    CutOrderList& order = nestGroup.CutOrder;
    // Sorting must precede the loop below, which records each step's index in the sorted order.
    if (fromHigh)
        order.SortByRight();
    else
        order.SortByLeft();
    // These two lists run in parallel: entry k of one belongs to entry k of the other, so they are
    // always shortened together.
    DynArray<int32_t> positions;
    DynPtrArray<Island> islands(false);
    for (int32_t i = 0; i < order.GetCount(); ++i) {
        CutOrderPos* step = order.Positions.Items()[i];
        if (step && step->AttachedIsle) {
            positions.InsertAt(i, -1);
            islands.InsertAt(step->AttachedIsle, -1);
        }
    }
    // Pieces made by the splits are owned here until a section takes them.
    DynPtrArray<Island> madePieces(false);
    // A section length of zero or less would keep the loops below from advancing, so the tolerance
    // is the least step.
    const double w = machine->sectionLength > tol ? machine->sectionLength : tol;
    const double width = box.Width();
    if (!fromHigh) {
        // For a width of 2500 and a length of 1000 this gives 0 to 1000, 1000 to 2000 and 2000 to
        // 3000. From the high side it is 1500 to 2500, 500 to 1500 and -500 to 500.
        for (double low = 0;; low += w) {
            AddSection(Box2D(low, box.MinY(), low + w, box.MaxY()));
            if (low + w >= width)
                break;
        }
    } else {
        for (double high = width;; high -= w) {
            AddSection(Box2D(high - w, box.MinY(), high, box.MaxY()));
            if (high - w <= 0)
                break;
        }
    }
    // Whole islands first.
    for (int32_t s = 0; s < SectionCount(); ++s) {
        SheetSection* section = SectionAt(s);
        for (int32_t k = 0; k < islands.Count();) {
            if (InsideSection(section->box, *islands.Items()[k], tol)) {
                section->wholePositions.InsertAt(positions.At(k), -1);
                islands.RemoveAt(k, false);
                positions.RemoveAt(k);
            } else {
                // The index advances only when nothing was removed, as a removal moves the next
                // island to k.
                ++k;
            }
        }
    }
    // Then pieces of the islands that cross section edges.
    for (int32_t s = 0; s < SectionCount(); ++s) {
        SheetSection* section = SectionAt(s);
        for (int32_t k = 0; k < islands.Count();) {
            Island* island = islands.Items()[k];
            Box2D b;
            island->GetBounds(b, nestisland::FilterProfile);
            if (InsideSection(section->box, *island, tol)) {
                if (fromHigh) {
                    // The three lists of a side are filled together, so one index describes one
                    // piece in all of them.
                    section->highPositions.InsertAt(positions.At(k), -1);
                    section->highLast.InsertAt(1, -1);
                    section->highIslands.InsertAt(island, -1);
                } else {
                    section->lowPositions.InsertAt(positions.At(k), -1);
                    section->lowLast.InsertAt(1, -1);
                    section->lowIslands.InsertAt(island, -1);
                }
                // The section owns the piece from here on.
                for (int32_t m = 0; m < madePieces.Count(); ++m)
                    if (madePieces.Items()[m] == island) {
                        madePieces.RemoveAt(m, false);
                        break;
                    }
                islands.RemoveAt(k, false);
                positions.RemoveAt(k);
                continue;
            }
            // An island is split in the section where it starts. With edges at 1000, one from 900
            // to 1200 starts in the first section, while one starting exactly at 1000 is left to
            // the second.
            const bool begins =
                fromHigh ? section->box.MaxX() + tol > b.MaxX() && section->box.MinX() + tol < b.MaxX()
                         : section->box.MinX() - tol < b.MinX() && section->box.MaxX() - tol > b.MinX();
            if (begins) {
                const int32_t before = islands.Count();
                // AddUnique serves as a membership test: 0 means the island was already a piece
                // made here. Otherwise it was just added and is taken out again, because the
                // nest's own islands must not be deleted below.
                const bool own = madePieces.AddUnique(island) == 0;
                if (!own)
                    madePieces.RemoveAt(madePieces.Count() - 1, false);
                if (section->SplitIsland(k, positions, islands, machine, fromHigh)) {
                    // A piece this run made is replaced by its own pieces.
                    if (own) {
                        for (int32_t m = 0; m < madePieces.Count(); ++m)
                            if (madePieces.Items()[m] == island) {
                                madePieces.RemoveAt(m, false);
                                delete island;
                                break;
                            }
                    }
                    // This relies on the split removing one entry and appending the pieces: with 5
                    // islands before and 6 after, the new ones are at 4 and 5.
                    for (int32_t m = before - 1; m < islands.Count(); ++m)
                        madePieces.AddUnique(islands.Items()[m]);
                    continue;
                }
            }
            ++k;
        }
    }
    // Pieces no section took are dropped.
    for (int32_t k = 0; k < islands.Count(); ++k)
        for (int32_t m = 0; m < madePieces.Count(); ++m)
            if (madePieces.Items()[m] == islands.Items()[k]) {
                madePieces.RemoveAt(m, false);
                delete islands.Items()[k];
                break;
            }
    // Only empty sections at the end are deleted; an empty one between filled ones stays.
    DynPtrArray<SheetSection>& sections = CurrentNestGroup().CutOrder.Sections;
    while (sections.Count() > 0 && sections.Last() && sections.Last()->IsEmpty())
        sections.RemoveAt(sections.Count() - 1, true);
}

// Puts the sections in working order, from low x upwards or, on a reversing machine, from high x
// downwards. Fewer than two sections or no machine leaves them unsorted.
void SheetArchive::SortSections(MachineInfo* machine)
{
    DynPtrArray<SheetSection>& sections = CurrentNestGroup().CutOrder.Sections;
    if (sections.Count() < 2 || !machine)
        return;
    sections.SetCondition(machine->sectionReverse ? &SectionByHighXDescending : &SectionByLowX);
    sections.SortAll();
}

int32_t SheetArchive::RecordToolWork(MachineInfo* machine)
{
    ToolWork* work = GetToolWork();
    if (!work || !builtNest)
        return 0;
    work->Clear();
    const double rate = machine ? machine->traverseRate : 0;
    Point2D at(0, 0);
    // Books a move from the current place on row -1. A move of no length is not counted, and time
    // is added only with a known rate: 3000 at a rate of 6000 adds 30.
    auto traverse = [&](const Point2D& to) {
        const double d = at.DistanceTo(to);
        if (d <= 0)
            return;
        work->SelectIndex(-1);
        work->AddHits(1);
        work->AddDistance(d);
        if (rate != 0)
            work->AddTime(d * 60 / rate);
    };
    for (int32_t p = 0; p < builtNest->GetCount(); ++p) {
        Part* part = builtNest->PartAt(p);
        for (int32_t i = 0; part && i < part->Count(); ++i) {
            Island* island = part->IslandAt(i);
            // The tool starts raised on each island, so every contour that is cut costs at least
            // one hit.
            bool down = false;
            for (int32_t s = 0; island && s < island->Count(); ++s) {
                Section* section = island->SectionAt(s);
                if (!section || section->Count() == 0)
                    continue;
                const VokText tool = section->toolNames.Count() > 0 ? section->ToolName(0)
                                                                     : VokText();
                // A section without a cut raises the tool but leaves the current place alone, so
                // the next traverse is measured straight from the end of the last cut.
                if (tool.EqualsNoCase(u"NT0") || tool.IsEmpty()) {
                    down = false;
                    continue;
                }
                const Point2D start = section->ElementAt(0)->StartPoint();
                // This has to be asked before the traverse, which selects another row.
                const bool sameTool = work->InRowsNamed(tool);
                if (!down || !sameTool) {
                    traverse(start);
                    VokText name(tool);
                    // The tool's row is selected after the traverse so that the hit and the cut
                    // length land on it. Two joined sections of 100 and 50 with the same tool make
                    // one hit and a length of 150.
                    work->SelectOrAddTool(name.CStr());
                    work->AddHits(1);
                    down = true;
                }
                double length = 0;
                for (int32_t e = 0; e < section->Count(); ++e)
                    if (Def* element = section->ElementAt(e))
                        length += element->Length();
                work->AddDistance(length);
                at = section->ElementAt(section->Count() - 1)->EndPoint();
            }
        }
    }
    work->SelectIndex(-1);
    return 1;
}
