// SheetArchive: kind tests, counts and look-ups, areas, utilisation and
// bounds, the sheet's machine and sections, and the accessors of its tool work.
#include "manufacture/sheets/SheetArchive.h"

#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/NestIslands.h"
#include "manufacture/sheets/SheetSection.h"
#include "manufacture/sheets/ToolWork.h"

// Answers questions about one sheet from the placed parts in nestGroup, the outline in sheetPart
// and the parts in occupiedNest. The outline and the occupied nest may be null, and the area sums
// then count them as zero. The areas feed Utilisation and UnusablePercent, while the boxes feed
// UsedSize and StripWidth. Tool work hangs on the cut order of nestGroup, and its name leads
// SheetMachine to the machine in the database. OccupiedArea(true) is a query that also writes: it
// refreshes a flag on the occupied parts.
int32_t SheetArchive::PartCount() const
{
    return nestGroup.Positions.Count();
}

int32_t SheetArchive::CutPartCount() const
{
    // Copies count only in mode 2. Two positions with 3 and 2 copies give 5 there, but 2 in any
    // other mode, where a position counts once.
    if (multiTorch.Mode != 2)
        return PartCount();
    int32_t sum = 0;
    for (int32_t i = 0; i < nestGroup.Positions.Count(); ++i)
        if (const PartPosition* p = nestGroup.Positions.Items()[i])
            sum += p->Copies;
    return sum;
}

int32_t SheetArchive::HasContent() const
{
    // A remnant sheet counts as having content even with no part on it.
    if (PartCount() > 0 || IsRemnantSheet())
        return 1;
    return occupiedNest && occupiedNest->GetCount() > 0 ? 1 : 0;
}

StoredPart* SheetArchive::StoredPartAt(int32_t i) const
{
    const PartPosition* position = nestGroup.PositionAt(i);
    return position ? position->FirstStoredPart() : nullptr;
}

int32_t SheetArchive::HasEqualPosition(const PartPosition& position) const
{
    // Null slots are skipped, so they can never match, although PartCount still counts them.
    for (int32_t i = 0; i < nestGroup.Positions.Count(); ++i)
        if (const PartPosition* p = nestGroup.Positions.Items()[i])
            if (p->SamePlacement(position))
                return 1;
    return 0;
}

int32_t SheetArchive::SameLayout(const SheetArchive* other) const
{
    // The equal counts matter because the loop below looks only from this sheet to the other;
    // without them a sheet holding a subset of the other's positions would pass. An occupied nest
    // on either side rules out a match.
    if (!other || other->PartCount() != PartCount() || occupiedNest || other->occupiedNest ||
        other->kind != kind)
        return 0;
    if (kind != KindFlat)
        return 0;
    for (int32_t i = 0; i < nestGroup.Positions.Count(); ++i) {
        const PartPosition* p = nestGroup.Positions.Items()[i];
        if (!p || !other->HasEqualPosition(*p))
            return 0;
    }
    return 1;
}

MachineInfo* SheetArchive::SheetMachine() const
{
    // The name stored in the tool work is the only link to the machine, so a sheet without tool
    // work has none. The result belongs to the database and must not be deleted by the caller.
    const ToolWork* work = GetToolWork();
    VokDatabase* db = VokDatabase::Get();
    if (!work || !db)
        return nullptr;
    for (int32_t i = 0; i < db->machines.Count(); ++i) {
        MachineInfo* machine = db->machines.Items()[i];
        if (machine && machine->kind == MachineKind() && machine->name.EqualsExact(work->name))
            return machine;
    }
    return nullptr;
}

int32_t SheetArchive::RemovePosition(int32_t index, int32_t returnStock)
{
    return nestGroup.RemovePosition(index, returnStock);
}

int32_t SheetArchive::HoldsPart(const Part* part) const
{
    for (int32_t i = nestGroup.Positions.Count() - 1; i >= 0; --i) {
        const PartPosition* p = nestGroup.Positions.Items()[i];
        // The null test on p sits in the loop condition, so an empty slot simply runs no rounds.
        // Parts are compared by address, so an equal copy of a part does not count.
        for (int32_t k = 0; p && k < p->Stock.GetCount(); ++k)
            if (StoredPart* stored = p->Stock.GetPart(k))
                if (stored->part == part)
                    return 1;
    }
    return 0;
}

int32_t SheetArchive::SectionCount()
{
    // Sections come from CurrentNestGroup(), whereas the tool work accessors read nestGroup
    // directly; do not assume that both speak of the same group.
    return CurrentNestGroup().CutOrder.Sections.Count();
}

SheetSection* SheetArchive::SectionAt(int32_t i)
{
    DynPtrArray<SheetSection>& sections = CurrentNestGroup().CutOrder.Sections;
    // An index out of range gives null, so callers may probe without asking SectionCount first.
    return i >= 0 && i < sections.Count() ? sections.Items()[i] : nullptr;
}

void SheetArchive::DeleteSections()
{
    CurrentNestGroup().CutOrder.Sections.DeleteAll();
}

void SheetArchive::ClearSections()
{
    DynPtrArray<SheetSection>& sections = CurrentNestGroup().CutOrder.Sections;
    // Empties the sections but keeps their objects and their number, unlike DeleteSections, which
    // empties the list itself.
    for (int32_t i = 0; i < sections.Count(); ++i)
        if (sections.Items()[i])
            sections.Items()[i]->Clear();
}

// ---- areas and bounds ----------------------------------------------------------

double SheetArchive::SheetArea() const
{
    return sheetPart ? sheetPart->GetArea() : 0;
}

double SheetArchive::SheetBoxArea() const
{
    if (!sheetPart)
        return 0;
    Box2D box;
    sheetPart->GetBounds(box, nestisland::FilterProfile);
    return box.Width() * box.Height();
}

int32_t SheetArchive::IsNearlyRectangular() const
{
    const double box = SheetBoxArea();
    // A box of 1000 by 2000 has an area of 2,000,000, so the outline must cover more than
    // 1,900,000. The zero test keeps a sheet without an outline from passing.
    return box != 0 && SheetArea() > 0.95 * box ? 1 : 0;
}

double SheetArchive::PartsArea()
{
    double sum = 0;
    for (int32_t i = 0; i < nestGroup.Positions.Count(); ++i)
        if (PartPosition* p = nestGroup.Positions.Items()[i])
            sum += p->GetArea(true);
    return sum;
}

double SheetArchive::OccupiedArea(bool test)
{
    if (!occupiedNest)
        return 0;
    // The plain total leaves the onSheet flags as they were; only the tested path below refreshes
    // them.
    if (!test || !sheetPart)
        return occupiedNest->GetArea();
    double sum = 0;
    for (int32_t i = 0; i < occupiedNest->GetCount(); ++i) {
        Part* part = occupiedNest->PartAt(i);
        if (!part)
            continue;
        Box2D sheet, placed;
        sheetPart->GetBounds(sheet, 2220);
        part->GetBounds(placed, 2220);
        // The flag outlives this call: ComputeSheetCut reads it to choose which occupied parts
        // interrupt a cut line. The test compares boxes only, and a part that overlaps the sheet
        // in part is counted with its whole area.
        part->onSheet = sheet.Overlaps(placed) ? 1 : 0;
        if (part->onSheet)
            sum += part->GetArea();
    }
    return sum;
}

double SheetArchive::Utilisation(bool withOccupied)
{
    const double area = SheetArea();
    // Guards the division below and covers a sheet without an outline.
    if (area == 0)
        return 0;
    double used = PartsArea();
    // Takes the whole occupied nest, without the overlap test of OccupiedArea(true). With a sheet
    // area of 10, parts of 6 and an occupied area of 1.5, the result is 60 without and 75 with the
    // occupied nest.
    if (withOccupied && occupiedNest)
        used += occupiedNest->GetArea();
    return 100 * used / area;
}

double SheetArchive::UnusablePercent(const Size2D& remnantSize)
{
    if (!sheetPart)
        return 0;
    double box = SheetArea();
    double lost = 0;
    // A given remnant size replaces the outline as the base, and what the outline lacks of that
    // rectangle counts as lost. An outline of 8 in a remnant of 5 by 2 loses 2; with 1 occupied
    // that makes 30 percent.
    if (remnantSize.Width() != 0 || remnantSize.Height() != 0) {
        box = remnantSize.Width() * remnantSize.Height();
        lost = box - SheetArea();
    }
    if (occupiedNest)
        lost += OccupiedArea(true);
    return box == 0 ? 0 : 100 * lost / box;
}

Box2D SheetArchive::SheetBounds() const
{
    Box2D box;
    if (sheetPart)
        sheetPart->GetBounds(box, 2220);
    return box;
}

Box2D& SheetArchive::UsableBox(Box2D& out, bool applyMargin) const
{
    out.Assign(SheetBounds());
    // The margin is taken off on flat sheets only. With a clearance of 10, a box from 0 to 3000
    // becomes 10 to 2990.
    if (applyMargin && kind == KindFlat) {
        const double margin = nestingoptions::Current().EdgeClearance;
        out.MinX() += margin;
        out.MinY() += margin;
        out.MaxX() -= margin;
        out.MaxY() -= margin;
    }
    return out;
}

double SheetArchive::StripWidth() const
{
    // Any mode other than 0 takes the torch distance, whatever the size of the sheet.
    if (multiTorch.Mode != 0)
        return multiTorch.TorchDistance;
    Box2D box;
    UsableBox(box, true);
    return box.Height();
}

Box2D& SheetArchive::PartsBounds(Box2D& out, bool skipFlagged)
{
    out.Clear();
    bool any = false;
    for (int32_t i = 0; i < nestGroup.Positions.Count(); ++i) {
        PartPosition* p = nestGroup.Positions.Items()[i];
        if (!p || (skipFlagged && p->Excluded))
            continue;
        // skipFlagged does two things: it leaves out excluded positions and it also turns the
        // argument of GetExtent to false.
        const Box2D b = p->GetExtent(!skipFlagged);
        if (b.IsPoint())
            continue;
        // The first real box replaces the cleared one instead of being united with it, so the
        // coordinates of the cleared box cannot stretch the result.
        out.Assign(any ? out.Union(b) : b);
        any = true;
    }
    return out;
}

Box2D& SheetArchive::OccupiedBounds(Box2D& out, bool withParts)
{
    out.Clear();
    if (occupiedNest)
        occupiedNest->GetBounds(out, nestisland::FilterNoNotches);
    if (withParts) {
        Box2D parts;
        PartsBounds(parts, false);
        // Without an occupied nest there is nothing to unite with, so the box of the parts is
        // taken alone.
        out.Assign(occupiedNest ? out.Union(parts) : parts);
    }
    return out;
}

Size2D SheetArchive::UsedSize()
{
    Box2D used;
    PartsBounds(used, false);
    if (occupiedNest) {
        Box2D occupied;
        occupiedNest->GetBounds(occupied, nestisland::FilterNoNotches);
        used.Assign(used.Union(occupied));
    }
    const double gap = nestingoptions::Current().PartSpacing;
    // One spacing is added on either side of the used box.
    double width = used.Width() + 2 * gap;
    double height = used.Height() + 2 * gap;
    const Box2D sheet = SheetBounds();
    const double grow = Def::LengthTolerance() + gap;
    // Clipping happens only if both sizes fit within the allowance; if one is too large, neither
    // is clipped. On a sheet of 1000 by 500 with a gap of 5, parts of 995 by 300 need 1005 by 310
    // and are reported as 1000 by 310.
    if (sheet.Width() + 2 * grow >= width && sheet.Height() + 2 * grow >= height) {
        width = width < sheet.Width() ? width : sheet.Width();
        height = height < sheet.Height() ? height : sheet.Height();
    }
    return Size2D(width, height);
}

double SheetArchive::UsedArea()
{
    const Size2D size = UsedSize();
    return size.Width() * size.Height();
}

// ---- tool work -------------------------------------------------------------------

ToolWork* SheetArchive::GetToolWork() const
{
    return nestGroup.CutOrder.Work;
}

void SheetArchive::SetToolWork(ToolWork* work)
{
    // Setting the same object again must do nothing, because the delete below would otherwise
    // leave the cut order pointing at freed memory. The cut order owns the work from here on.
    if (nestGroup.CutOrder.Work == work)
        return;
    delete nestGroup.CutOrder.Work;
    nestGroup.CutOrder.Work = work;
}

void SheetArchive::DeleteToolWork()
{
    SetToolWork(nullptr);
}

VokText SheetArchive::ToolWorkName() const
{
    const ToolWork* work = GetToolWork();
    return work ? work->name : VokText();
}

double SheetArchive::TotalToolTime(bool withTraverse) const
{
    const ToolWork* work = GetToolWork();
    return work ? work->TotalTime(withTraverse) : 0;
}

double SheetArchive::TotalCutDistance() const
{
    const ToolWork* work = GetToolWork();
    return work ? work->TotalDistance() : 0;
}

double SheetArchive::TraverseDistance() const
{
    const ToolWork* work = GetToolWork();
    return work ? work->traverseDistance : 0;
}

double SheetArchive::TraverseTime() const
{
    const ToolWork* work = GetToolWork();
    return work ? work->traverseTime : 0;
}

int32_t SheetArchive::ResetNcState()
{
    ToolWork* work = GetToolWork();
    if (!work)
        return 0;
    // The ToolWork object stays in place with its contents cleared, so pointers to it remain
    // valid; DeleteToolWork is the call that removes it.
    work->Clear();
    if (sheetPart)
        sheetPart->name = kind == KindShear ? VokText(UiText(4114)) : VokText();
    machineNames.DeleteAll();
    return 1;
}
