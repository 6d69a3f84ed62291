/*
 * Holds the materials as an array whose positions serve as their indexes, so a removed entry
 * leaves an empty slot and the materials behind it keep their numbers. Adding reuses the first
 * empty slot, and the loops here test each slot for null before using it. One routine both reads
 * and writes the section, so the order of its transfers is the file layout. The remaining methods
 * run over the same array to copy, hand over, count, clean up by note or report.
 */
#include "database/materials/MaterialDatabase.h"

#include "core/UiText.h"
#include "database/DbEntry.h"
#include "database/UsageReport.h"
#include "database/VokDatabase.h"
#include "database/materials/PointerListStream.h"
#include "estimating/SupplierGroupDatabase.h"
#include "persist/StoreArchive.h"

MaterialDatabase::MaterialDatabase() : formatFlag(1)
{
}

MaterialDatabase::~MaterialDatabase() = default;

uint32_t MaterialDatabase::ClassId() const
{
    return ClassIdValue;
}

Storable* MaterialDatabase::Create()
{
    return new MaterialDatabase();
}

void MaterialDatabase::Serialise(StoreArchive& archive)
{
    // Version 1 data takes the older list form and has no section break after the materials; the
    // rest of the layout is shared.
    const bool current = archive.Version() >= 2;
    TransferPointerList(archive, materials, current);
    if (current)
        archive.NextSection();
    // Two reserved integers keep their place in the stream: written as 0, and read only to move
    // past them.
    int32_t reserved = 0;
    archive.Transfer(reserved);
    reserved = 0;
    archive.Transfer(reserved);
    // Writing puts out 1 whatever the member held before; reading starts from 0 and takes what the
    // stream holds.
    if (archive.IsWriting())
        formatFlag = 1;
    else
        formatFlag = 0;
    archive.Transfer(formatFlag);
    archive.NextSection();
    TransferPointerList(archive, extras, true);
    archive.EndObject();
}

int32_t MaterialDatabase::AddMaterial(MaterialDef* material)
{
    if (!material)
        return -1;
    // With slots A, null, C the new material goes to index 1 and C stays at 2.
    for (int32_t i = 0; i < materials.Count(); ++i) {
        if (!materials.At(i)) {
            materials.At(i) = material;
            return i;
        }
    }
    materials.InsertAt(material, -1);
    return materials.Count() - 1;
}

bool MaterialDatabase::RemoveMaterial(int32_t index)
{
    if (index < 0 || index >= materials.Count() || !materials.At(index))
        return false;
    delete materials.At(index);
    materials.At(index) = nullptr;
    // Only empty slots at the end may go, since dropping one in the middle would renumber the
    // materials after it. Removing B from A, B, C leaves A, null, C.
    TrimTrailingNulls(materials);
    return true;
}

void MaterialDatabase::Clear()
{
    formatFlag = 1;
    materials.DeleteAll();
    extras.DeleteAll();
}

void MaterialDatabase::CreateDefault()
{
    // Each row gives one gauge number with its thickness in both unit systems; number 20 is 1.0 in
    // metric and 0.039 in imperial.
    struct DefaultGauge
    {
        int32_t number;
        double metric;
        double imperial;
    };
    static const DefaultGauge kGauges[] = {
        {24, 0.6, 0.024}, {22, 0.8, 0.032}, {20, 1.0, 0.039}, {18, 1.2, 0.047},
        {16, 1.6, 0.062}, {14, 2.0, 0.079}, {10, 3.0, 0.118},
    };
    // Emptying the array first puts the default material at index 0.
    materials.DeleteAll();
    const bool metric = VokDatabase::Get()->setup.IsMetric();
    MaterialDef* material = new MaterialDef(MaterialDef::KindSheet);
    material->name = UiText(134);
    for (const DefaultGauge& g : kGauges)
        material->AddGauge(new GaugeDef(metric ? g.metric : g.imperial, g.number));
    AddMaterial(material);
}

MaterialDatabase& MaterialDatabase::Assign(const MaterialDatabase& other)
{
    // Without this test the DeleteAll below would destroy the very materials about to be cloned.
    if (&other == this)
        return *this;
    formatFlag = other.formatFlag;
    materials.DeleteAll();
    for (int32_t i = 0; i < other.materials.Count(); ++i) {
        const MaterialDef* m = other.materials.Items()[i];
        // Empty slots are copied as well, so an index means the same material in both databases.
        materials.InsertAt(m ? m->Clone() : nullptr, -1);
    }
    extras.DeleteAll();
    for (int32_t i = 0; i < other.extras.Count(); ++i) {
        const DbEntry* e = other.extras.Items()[i];
        extras.InsertAt(e ? e->Clone() : nullptr, -1);
    }
    return *this;
}

// The result is negative when the list grows: 10 materials replaced by 7 give 3, and 7 replaced by
// 10 give -3. The extras stay where they are.
int32_t MaterialDatabase::TakeOver(MaterialDatabase& other)
{
    if (&other == this)
        return 0;
    const int32_t before = materials.Count();
    materials.DeleteAll();
    materials.MoveRange(other.materials, 0, other.materials.Count(), true);
    other.materials.Clear();
    return before - materials.Count();
}

void MaterialDatabase::ResetUsage()
{
    for (int32_t i = 0; i < materials.Count(); ++i)
        if (MaterialDef* m = materials.At(i))
            m->ResetUsage();
}

void MaterialDatabase::CountPriceListUsage(VokDatabase* database)
{
    SupplierGroupDatabase* suppliers = database ? database->suppliers : nullptr;
    if (!suppliers)
        return;
    for (int32_t i = 0; i < materials.Count(); ++i) {
        MaterialDef* m = materials.At(i);
        if (!m || !m->locker.HasOwner())
            continue;
        if (SupplierGroup* group = suppliers->GetGroup(m->supplierGroupNumber, true)) {
            // Uses are added to the counts already there, so a second run without a reset counts
            // them twice.
            ++group->useCount;
            if (PriceList* list = group->GetPriceList(m->priceListNumber, true))
                ++list->useCount;
        }
    }
}

void MaterialDatabase::UpdateSupplierReferences(VokDatabase* database, int32_t mode)
{
    for (int32_t i = 0; i < materials.Count(); ++i)
        if (MaterialDef* m = materials.At(i))
            m->UpdateSupplierReferences(database, mode);
}

// Returns the number of matches in every mode; a mode other than 1 or 2 only counts. Deleted
// materials leave empty slots, even at the end, so indexes hold.
int32_t MaterialDatabase::RemoveByNote(int32_t mode, const VokText& text)
{
    int32_t n = 0;
    for (int32_t i = 0; i < materials.Count(); ++i) {
        MaterialDef* m = materials.At(i);
        if (!m || !m->note.EqualsNoCase(text.CStr()))
            continue;
        ++n;
        if (mode == 1) {
            delete m;
            materials.At(i) = nullptr;
        } else if (mode == 2) {
            m->note.Clear();
        }
    }
    return n;
}

// ---- usage report ------------------------------------------------------------------

namespace {

constexpr int32_t kInsulationTitle = 1217;
constexpr int32_t kMaterialsTitle = 1867;

} // namespace

int32_t MaterialDatabase::ReportNotes(UsageReport& report) const
{
    int32_t held = 0;
    int32_t gaps = 0;
    int32_t added = 0;
    for (int32_t i = 0; i < materials.Count(); ++i) {
        const MaterialDef* m = materials.Items()[i];
        if (!m) {
            ++gaps;
            continue;
        }
        ++held;
        if (m->note.IsEmpty())
            continue;
        const int32_t title =
            m->GetKind() == MaterialDef::KindInsulation ? kInsulationTitle : kMaterialsTitle;
        if (report.AddSource(m->note.CStr(), 1, UiText(title)))
            ++added;
    }
    // Slots A, null, B report 2 held and 1 gap. Insulation is counted here too, although its notes
    // go under their own title.
    report.AddSection(UiText(kMaterialsTitle), held, gaps);
    return added;
}
