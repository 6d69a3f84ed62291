// The database compared with another section by section, and the use counts
// of its entries recounted from what the sections refer to.
#include "database/VokDatabase.h"

#include "database/SectionDatabase.h"
#include "database/cad/MelquorInfo.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/materials/MaterialDef.h"
#include "database/services/ServicingInfo.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTableDatabase.h"

namespace {

// Every material of the other has a material here of its own.
bool MaterialsContainAll(const MaterialDatabase& mine, const MaterialDatabase& theirs,
                         int32_t flags)
{
    // One flag for each material here: 0 is free, 1 is already matched. If the other holds two
    // equal materials and only one here fits, the first claims it, the second finds none and the
    // result is false.
    DynArray<int32_t> taken;
    taken.AppendCopies(mine.Count(), 0);
    for (int32_t j = 0; j < theirs.Count(); ++j) {
        const MaterialDef* wanted = theirs.GetMaterial(j, true);
        // A null entry asks for nothing and is passed over.
        if (!wanted)
            continue;
        bool found = false;
        for (int32_t i = 0; i < mine.Count() && !found; ++i) {
            const MaterialDef* material = mine.GetMaterial(i, true);
            if (material && taken.At(i) == 0 && material->Compare(*wanted, flags, true)) {
                taken.At(i) = 1;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    // Also reached when the other holds no materials at all.
    return true;
}

} // namespace

// The material test runs one way: with A and B here and only A in the other it passes, but with
// the two swapped it fails. Extra materials here never count as a difference.
bool VokDatabase::IsSameAs(const VokDatabase& other, int32_t flags) const
{
    // The section comparisons take a database that is not const, hence the cast.
    VokDatabase* theirs = const_cast<VokDatabase*>(&other);
    // Flags 4 and 2 switch on the ancillary and CAD comparisons, so 6 asks for both and 0 for
    // neither. A section that is null on either side is skipped, not treated as different.
    if ((flags & 4) && ancillaries && other.ancillaries &&
        !ancillaries->SameParts(theirs, *other.ancillaries, flags))
        return false;
    if ((flags & 2) && cadInfo && other.cadInfo && !cadInfo->Matches(theirs, *other.cadInfo, flags))
        return false;
    if (!takeOff.Equals(other.takeOff, flags))
        return false;
    if (!MaterialsContainAll(materials, other.materials, flags))
        return false;
    // Entries are paired by position, so both arrays need the same order, and the loop limit of 3
    // must follow their length.
    const DbHolder* mine[] = {&facings, &connectors, &airturns};
    const DbHolder* others[] = {&other.facings, &other.connectors, &other.airturns};
    for (int32_t i = 0; i < 3; ++i)
        if (!mine[i]->ContainsAllOf(theirs, others[i], flags))
            return false;
    if (!specs.Contains(theirs, other.specs, flags) ||
        !hangerSpecs.Contains(theirs, other.hangerSpecs, flags) ||
        !insulationSpecs.Contains(theirs, other.insulationSpecs, flags))
        return false;
    if (services && other.services &&
        !services->ContainsAll(theirs, *other.services, uint32_t(flags)))
        return false;
    // Job sections.
    if (jobSections && other.jobSections && !jobSections->Equals(*other.jobSections, flags))
        return false;
    return true;
}

// Cut-outs, dampers and silencers are not touched here or in CountUses.
void VokDatabase::ClearUseCounts()
{
    if (ancillaries)
        ancillaries->ResetUseCounts();
    materials.ResetUsage();
    DbHolder* holders[] = {&facings,    &notches,  &connectors, &seams,
                           &stiffeners, &airturns, &supports,   &splitters};
    for (DbHolder* holder : holders)
        holder->ClearUseCounts();
    specs.ClearUseCounts();
    hangerSpecs.ClearUseCounts();
    insulationSpecs.ClearUseCounts();
    if (estimating)
        estimating->ClearRateUses();
    if (suppliers)
        suppliers->ResetUseCounts();
    if (fabricationTimes)
        fabricationTimes->ResetUseCounts();
    if (installationTimes)
        installationTimes->ResetUseCounts();
    if (services)
        services->ClearMarks();
}

void VokDatabase::CountUses()
{
    // Everything is cleared before any section counts, because one section's pass can add to
    // entries of another. This also makes a second run give the same totals instead of doubled
    // ones.
    ClearUseCounts();
    if (ancillaries)
        ancillaries->CountAllUses(this);
    materials.CountPriceListUsage(this);
    // The same eight sections as in ClearUseCounts; one listed only here would add to its old
    // counts on each run.
    DbHolder* holders[] = {&facings,    &notches,  &connectors, &seams,
                           &stiffeners, &airturns, &supports,   &splitters};
    for (DbHolder* holder : holders)
        holder->MarkUses(this);
    specs.CountUses(this);
    hangerSpecs.CountUses(this);
    insulationSpecs.CountUses(this);
    // Estimating, suppliers and the times tables are cleared above but start no pass of their own
    // here.
    if (services)
        services->CountReferences(this);
}
