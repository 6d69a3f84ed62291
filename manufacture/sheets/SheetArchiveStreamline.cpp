// SheetArchive: the derived nest in which the common lines of a
// profile-cutting nest are cut once.
#include "manufacture/sheets/SheetArchive.h"

#include <new>

#include "database/VokDatabase.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/simplify/CommonLineCutter.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/NestingOptions.h"

// Builds a second, derived nest from the islands of the cut order by running them through
// CommonLineCutter. CommonLineDistances turns part spacing and cut width into the gap and
// tolerance the cutter needs. StreamlineNest then hands over the islands with their part names,
// and on result 1 stores the output in derivedIslands and a matching cut order in
// derivedNestGroup. The positions are cloned from nestGroup, so the two groups do not share them.
void SheetArchive::CommonLineDistances(MachineInfo* machine, double& gap, double& tolerance)
{
    VokDatabase* db = VokDatabase::Get();
    const double spacing = db && db->nesting ? db->nesting->PartSpacing : NestingOptions().PartSpacing;
    const double least = db ? db->setup.GetTolerance() : 0.001;
    // A spacing of 10 gives a gap of 5 and a tolerance of 2.5. If the machine is pre-kerfed with a
    // half width of 1.5, they become 3.5 and 1.5.
    gap = spacing / 2;
    tolerance = gap / 2;
    double half = 0;
    if (machine && machine->preKerfed && machine->CutHalfWidth(half)) {
        if (half < tolerance)
            tolerance = half;
        gap = gap - half > 0 ? gap - half : 0;
    }
    // The lower limit comes last, so a very thin cut cannot push the tolerance below that of the
    // setup.
    if (tolerance < least)
        tolerance = least;
}

int32_t SheetArchive::StreamlineNest(MachineInfo* machine, ProgressMonitor* progress)
{
    if (!nestGroup.CutOrder.Options.ExtraOption) {
        // Drops an earlier result, which would otherwise outlive the option that asked for it.
        ClearDerived();
        return 0;
    }
    if (!machine) {
        VokDatabase* db = VokDatabase::Get();
        // The machine named by the sheet's tool work goes before one that the database supplies
        // for the same kind.
        machine = SheetMachine();
        if (!machine)
            machine = db ? db->GetMachine(MachineKind(), false) : nullptr;
    }
    if (!machine)
        return 0;

    CommonLineCutter cutter;
    double gap = 0, tolerance = 0;
    CommonLineDistances(machine, gap, tolerance);
    cutter.Setup(gap, tolerance, machine->preKerfed);
    if (sheetPart)
        cutter.TakeReferenceIslands(*sheetPart);

    // The islands of the cut order, each named by the part it belongs to.
    DynPtrArray<Island> islands(false);
    for (int32_t i = 0; i < nestGroup.CutOrder.GetCount(); ++i) {
        CutOrderPos* step = nestGroup.CutOrder.Positions.Items()[i];
        if (!step || !step->AttachedIsle)
            continue;
        islands.InsertAt(step->AttachedIsle, -1);
        // A slot for every island, so names stay beside their islands.
        VokText* name = cutter.partNames.InsertAt(new (std::nothrow) VokText(), -1);
        const int32_t index = step->PartIndex;
        if (name && index >= 0 && index < nestGroup.Positions.Count() &&
            nestGroup.Positions.Items()[index]) {
            *name = nestGroup.Positions.Items()[index]->SourceName();
            // A part without a source name is named by its index, such as #3. An index out of
            // range leaves the name empty.
            if (name->IsEmpty())
                name->Format(u"#%i", index);
        }
    }

    DynPtrArray<Island> output(true);
    const int32_t result = cutter.Run(islands, output, progress);
    // The former derived nest goes whatever the cutter returned, so a result other than 1 leaves
    // none behind.
    ClearDerived();
    if (result != 1)
        return result;
    derivedIslands = new (std::nothrow) Part();
    if (!derivedIslands) {
        output.DeleteAll();
        return 0;
    }
    for (int32_t i = 0; i < nestGroup.Positions.Count(); ++i)
        if (PartPosition* position = nestGroup.Positions.Items()[i])
            if (PartPosition* copy = position->Clone())
                derivedNestGroup.Positions.InsertAt(copy, -1);
    while (output.Count() > 0) {
        // Takes from the front to keep the cutter's order. The island leaves the output list here
        // because derivedIslands takes it over; the step below only points to it.
        Island* island = output.RemoveAt(0, false);
        if (!island)
            continue;
        derivedIslands->InsertIsland(island);
        CutOrderPos* step = new (std::nothrow) CutOrderPos();
        if (!step)
            continue;
        // Each derived step carries index 0, so it does not tell which part its island came from.
        step->PartIndex = 0;
        step->AttachedIsle = island;
        step->OrderKey = derivedNestGroup.CutOrder.GetCount();
        derivedNestGroup.CutOrder.Positions.InsertAt(step, -1);
    }
    return result;
}
