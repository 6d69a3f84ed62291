/*
 * Holds the lead styles and custom leads in memory, stores them in one file, and finds the style
 * that best matches an island. Each style carries three sets of settings, of which For picks one
 * by contour kind; BestStyleFor scores that set against the island's own leads. Load reads into a
 * temporary array and takes over its contents only on success, and it remembers a damaged file so
 * that Save can refuse to overwrite it.
 */
#include "manufacture/leads/LeadsStyle.h"

#include <new>

#include "database/LegacyFile.h"
#include "database/SectionFile.h"
#include "database/VokDatabase.h"
#include "database/cad/CustomLead.h"
#include "geometry/flat/Island.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"

namespace {

const int32_t kLeadFileVersion = 2;

// v lies strictly between 0.8 and 1.2 times w (two zeros score nothing).
bool Close(double v, double w)
{
    if (w > 0)
        return v > 0.8 * w && v < 1.2 * w;
    // For w = -10 the limits change sides: v must lie between -12 and -8.
    if (w < 0)
        return v < 0.8 * w && v > 1.2 * w;
    return false;
}

// A closed contour can reach 11 points, an open one 6, as corner and overcut are left out. The
// values of y are the reference for Close. With neither tool nor island given, from-tool lengths
// use the current machine's tool, and half-island lengths become 0, which never scores.
int32_t Score(const LeadsInfo& x, const LeadsInfo& y, bool closed)
{
    int32_t score = 0;
    score += x.leadInKind == y.leadInKind ? 2 : 0;
    score += x.leadOutKind == y.leadOutKind ? 2 : 0;
    if (closed)
        score += x.cornerKind == y.cornerKind ? 2 : 0;
    score += Close(x.EffectiveLeadIn(true, nullptr, nullptr), y.EffectiveLeadIn(true, nullptr, nullptr)) ? 1 : 0;
    score += Close(x.EffectiveLeadOut(true, nullptr, nullptr), y.EffectiveLeadOut(true, nullptr, nullptr)) ? 1 : 0;
    if (closed) {
        score += Close(x.EffectiveOvercut(true, nullptr, nullptr), y.EffectiveOvercut(true, nullptr, nullptr)) ? 1 : 0;
        score += Close(x.cornerSize, y.cornerSize) ? 1 : 0;
        score += Close(x.cornerAngle, y.cornerAngle) ? 1 : 0;
    }
    return score;
}

} // namespace

LeadsStyle::LeadsStyle(const LeadsStyle& other) : Storable(), name(other.name)
{
    externalLeads.Copy(other.externalLeads);
    internalLeads.Copy(other.internalLeads);
    openLeads.Copy(other.openLeads);
}

LeadsStyle::~LeadsStyle() {}

uint32_t LeadsStyle::ClassId() const
{
    return ClassIdValue;
}

Storable* LeadsStyle::Create()
{
    return new (std::nothrow) LeadsStyle();
}

// The name sits between the second and third set in the stored data, and this order must stay for
// existing files to read.
void LeadsStyle::Serialise(StoreArchive& archive)
{
    archive.TransferObject(&externalLeads);
    archive.TransferObject(&internalLeads);
    archive.TransferText(name);
    archive.TransferObject(&openLeads);
    archive.EndObject();
}

const LeadsInfo& LeadsStyle::For(int32_t islandKind) const
{
    if (islandKind == 0)
        return openLeads;
    return islandKind == 2 ? externalLeads : internalLeads;
}

void LeadsStyle::LeadsFor(int32_t islandKind, LeadsInfo& target) const
{
    target.Copy(For(islandKind));
}

// ---- LeadArray ---------------------------------------------------------------

LeadArray::LeadArray() : styles(true), customLeads(true), loadFailed(0) {}

LeadArray::~LeadArray()
{
    styles.DeleteAll();
    customLeads.DeleteAll();
}

uint32_t LeadArray::ClassId() const
{
    return ClassIdValue;
}

Storable* LeadArray::Create()
{
    return new (std::nothrow) LeadArray();
}

// Reading creates objects through the registry, so these classes must be known before a file is
// read; repeated calls add nothing.
void LeadArray::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry)
        return;
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &LeadArray::Create, ClassIdValue, u"LeadArray");
    if (!registry->HasClass(LeadsStyle::ClassIdValue))
        RegisterStorableClass(registry, &LeadsStyle::Create, LeadsStyle::ClassIdValue,
                              u"LeadsStyle");
    LeadsInfo::RegisterStoredClass();
    CustomLead::RegisterStoredClass();
}

void LeadArray::Serialise(StoreArchive& archive)
{
    // Objects of unknown classes inside the lists keep their places.
    TransferStoredObjectList(archive, styles, StoredListSlots::KeepSlots);
    TransferStoredObjectList(archive, customLeads, StoredListSlots::KeepSlots);
    archive.EndObject();
}

LeadsStyle** LeadArray::StyleAt(int32_t i)
{
    static LeadsStyle* none = nullptr;
    // Resets the shared slot, so that a pointer written through it earlier doesn't show up in a
    // later call.
    none = nullptr;
    if (i < 0 || i >= styles.Count())
        return &none;
    return &styles.Items()[i];
}

void LeadArray::InsertStyle(LeadsStyle* style, int32_t position)
{
    if (position < 0 || position > styles.Count())
        position = -1;
    styles.InsertAt(style, position);
}

void LeadArray::RemoveStyle(int32_t i)
{
    if (styles.Count() == 0)
        return;
    // With three styles, -1 becomes 2, while 3 stays as it is and fails the next test, so nothing
    // is removed.
    if (i < 0 || i >= styles.Count())
        i = i < 0 ? styles.Count() - 1 : i;
    if (i < styles.Count())
        styles.RemoveAt(i, true);
}

void LeadArray::ReplaceStyles(const LeadArray& from)
{
    if (&from == this)
        return;
    styles.DeleteAll();
    for (int32_t i = 0; i < from.styles.Count(); ++i) {
        const LeadsStyle* style = from.styles.Items()[i];
        // A null slot is kept as null so that the indexes match those of the source.
        styles.InsertAt(style ? new (std::nothrow) LeadsStyle(*style) : nullptr, -1);
    }
}

int32_t LeadArray::BestStyleFor(Island& island) const
{
    const int32_t kind = island.cutSide;
    const bool closed = kind != Island::Central;
    int32_t best = 0;
    int32_t bestScore = 0;
    for (int32_t i = 0; i < styles.Count(); ++i) {
        const LeadsStyle* style = styles.Items()[i];
        if (!style)
            continue;
        const int32_t score = Score(island.leads, style->For(kind), closed);
        // Only a higher score replaces the best, so a tie goes to the earlier style. An empty
        // array also gives 0, so the result is no proof that a style exists there.
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

bool LeadArray::Load(bool reportErrors)
{
    RegisterStoredClasses();
    SectionFile file(FileName);
    VokText path(file.Path());
    const bool otherFile = MigrateLegacyFile(path, u".INF");
    SectionFile source = otherFile ? SectionFile::AtPath(path.CStr()) : file;
    LeadArray copy;
    const SectionFile::ReadResult read = source.ReadObject(
        kLeadFileVersion, nullptr, reportErrors, [&](StoreArchive& a) { copy.Serialise(a); });
    // Only a damaged file sets the flag that Save checks; other unsuccessful results just make
    // Load return false.
    loadFailed = read == SectionFile::Damaged ? 1 : 0;
    if (read != SectionFile::Read)
        return false;
    styles.DeleteAll();
    customLeads.DeleteAll();
    // The objects are moved out of the temporary array, whose destructor deletes whatever it still
    // holds.
    styles.MoveRange(copy.styles, 0, copy.styles.Count(), true);
    customLeads.MoveRange(copy.customLeads, 0, copy.customLeads.Count(), true);
    return true;
}

bool LeadArray::Save() const
{
    if (!SectionFile::MayWrite(loadFailed != 0))
        return false;
    // Serialise can't be const because it also reads; here it is used for writing only. The target
    // is always FileName, even if Load read from another path.
    LeadArray* self = const_cast<LeadArray*>(this);
    return SectionFile(FileName).WriteObject(kLeadFileVersion, self,
                                             [&](StoreArchive& a) { self->Serialise(a); });
}
