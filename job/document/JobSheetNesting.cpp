/*
 * Places the sheet parts that still have copies to nest and adds the resulting sheets to the job.
 * Run first gathers the parts of the given items into groups of one material and gauge, then finds
 * sheet sizes for each group, nests it and names its sheets. The groups only borrow the parts,
 * which stay with their items. The counters and the problem text are reset at the start of a run
 * and describe it afterwards.
 */
#include "job/document/JobSheetNesting.h"

#include <new>

#include "core/DynArray.h"
#include "core/Size2D.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/NestingOptions.h"
#include "manufacture/nesting/ShelfNester.h"
#include "manufacture/sheets/SheetArchive.h"

namespace {

// The stored parts of one material and gauge.
struct PartGroup {
    int32_t material;
    int32_t gauge;
    DynPtrArray<StoredPart> parts{false};
};

bool IsSheetPart(const StoredPart& part)
{
    return part.part && part.part->islands.Count() > 0 && part.quantity > 0 &&
           !part.IsLathePart() && !part.IsRotaryPart();
}

bool HasCopiesToNest(const StoredPart& part)
{
    // An unlimited part is measured against its quantity: with 4 wanted and 3 nested it still
    // counts, with 4 nested it does not. Its remaining count is not looked at.
    return part.unlimited ? part.nestedCount < part.quantity : part.remaining > 0;
}

bool SameSize(const Size2D& a, const Size2D& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height();
}

// The stock sizes of the gauge the machine takes, the gauge's selected one
// first; without any the largest sheet of the machine.
void SheetSizes(VokDatabase& database, int32_t material, int32_t gauge, MachineInfo* machine,
                DynArray<Size2D>& sizes)
{
    DynArray<Size2D> listed;
    // The selected size is looked up in the list and not added by itself, so it leads only if the
    // list holds it. With 2500 x 1250 and 3000 x 1500 listed and the second selected, the result
    // is 3000 x 1500, then 2500 x 1250.
    const Size2D chosen =
        database.materials.GetSheetSize(material, gauge, 0, machine, false, &listed);
    for (int32_t i = 0; i < listed.Count(); ++i)
        if (SameSize(listed.At(i), chosen)) {
            sizes.InsertAt(listed.At(i), -1);
            break;
        }
    for (int32_t i = 0; i < listed.Count(); ++i) {
        const Size2D& s = listed.At(i);
        if (s.Width() > 0 && s.Height() > 0 && !(sizes.Count() > 0 && SameSize(s, sizes.At(0))))
            sizes.InsertAt(s, -1);
    }
    // Without a machine there is nothing to fall back on; the list stays empty and Run reports the
    // group.
    if (sizes.Count() > 0 || !machine)
        return;
    // The machine's sheet limit counts only while it is switched on; otherwise the table size
    // stands in for it.
    const Size2D own = machine->sheetLimitOn
                           ? Size2D(machine->maxSheetLength, machine->maxSheetWidth)
                           : Size2D(machine->tableWidth, machine->tableHeight);
    if (own.Width() > 0 && own.Height() > 0)
        sizes.InsertAt(own, -1);
}

VokText MaterialText(VokDatabase& database, int32_t material, int32_t gauge)
{
    VokText group, name;
    double thickness = 0;
    if (!database.materials.GetMaterialGaugeValues(material, gauge, group, name, thickness))
        return VokText(u"?");
    VokText text;
    // %g drops trailing zeros, so a thickness of 0.80 reads 0.8.
    text.Format(u"%s %g", name.CStr(), thickness);
    return text;
}

} // namespace

JobSheetNesting::JobSheetNesting(ManualNestJob& job, VokDatabase& database)
    : m_job(job), m_database(database)
{
}

int32_t JobSheetNesting::Run(const DynPtrArray<ItemStruct>& items)
{
    placed = 0;
    newSheets = 0;
    developedParts = 0;
    partsToNest = 0;
    developedItems = false;
    problems.Clear();

    DynPtrArray<PartGroup> groups(true);
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.Items()[i];
        bool inJob = false;
        // Items are matched by address, so a null entry, or a copy of a job item, is passed over.
        for (int32_t k = 0; item && k < m_job.items.Count() && !inJob; ++k)
            inJob = m_job.items.Items()[k] == item;
        if (!inJob)
            continue;
        // A fitting set down without its take-off dialog has not developed yet.
        if (item->pattern && item->storedParts.Count() == 0 && item->UpdateItem(false, 0) &&
            item->storedParts.Count() > 0)
            developedItems = true;
        for (int32_t p = 0; p < item->storedParts.Count(); ++p) {
            StoredPart* part = item->storedParts.Items()[p];
            if (!part || !IsSheetPart(*part))
                continue;
            // Counted before the check for copies left, so that a caller can tell items without
            // sheet parts from items whose parts are all nested already.
            ++developedParts;
            if (!HasCopiesToNest(*part))
                continue;
            ++partsToNest;
            PartGroup* group = nullptr;
            for (int32_t g = 0; g < groups.Count() && !group; ++g)
                if (groups.Items()[g]->material == part->material &&
                    groups.Items()[g]->gauge == part->gauge)
                    group = groups.Items()[g];
            if (!group) {
                group = new (std::nothrow) PartGroup{part->material, part->gauge};
                if (!group)
                    continue;
                groups.InsertAt(group, -1);
            }
            group->parts.InsertAt(part, -1);
        }
    }

    // One machine serves all groups. It may be null, which SheetSizes allows for.
    MachineInfo* machine = m_database.GetMachine(0, false);
    // The options of the database the run nests for, which need not be the one in use.
    ShelfNester nester(m_database.nesting ? *m_database.nesting : nestingoptions::Current());
    for (int32_t g = 0; g < groups.Count(); ++g) {
        PartGroup& group = *groups.Items()[g];
        const VokText material = MaterialText(m_database, group.material, group.gauge);
        DynArray<Size2D> sizes;
        SheetSizes(m_database, group.material, group.gauge, machine, sizes);
        if (sizes.Count() == 0) {
            // A group without a size is reported and left out; the other groups are still nested.
            problems.AppendFormat(u"%s: no sheet size is set for it or its machine.\n",
                                  material.CStr());
            continue;
        }
        // Does not own its sheets: they pass to the job's list below and must outlive this one.
        DynPtrArray<SheetArchive> sheets(false);
        placed += nester.Nest(group.parts, sizes, group.material, group.gauge, machine, sheets);
        // Read before the next group is nested, since the message pairs each refused part with
        // this group's material.
        for (int32_t r = 0; r < nester.Refused().Count(); ++r)
            problems.AppendFormat(u"%s: larger than every sheet of %s.\n",
                                  nester.Refused().Items()[r]->GetFullName().CStr(),
                                  material.CStr());
        for (int32_t s = 0; s < sheets.Count(); ++s) {
            SheetArchive* sheet = sheets.Items()[s];
            VokText name;
            // The number comes from the job's sheet count, so each sheet must be inserted before
            // the next is named: with 4 sheets present the new ones become S5, S6 and so on.
            name.Format(u"S%i", m_job.sheetArchives.Count() + 1);
            sheet->SetName(name.CStr(), true, nullptr);
            m_job.sheetArchives.InsertAt(sheet, -1);
            ++newSheets;
        }
    }
    return placed;
}
