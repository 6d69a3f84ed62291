/*
 * Holds specifications in a slot array in which an entry's number is its index plus one. Other
 * data refers to entries by that number, so a deleted entry leaves a null gap, copying and saving
 * keep the gaps, and just the gaps at the end are cut off. Deletion depends on use counts:
 * CountReferences clears them and counts the take-off defaults, and has to run before any pass
 * that raises them, while CountUses marks what the specifications themselves name. The same class
 * serves three sections, and kind decides its file name, section number and title.
 */
#include "database/SpecDatabase.h"

#include <initializer_list>
#include <new>

#include "core/UiText.h"
#include "database/DbValues.h"
#include "database/SectionFile.h"
#include "database/UsageReport.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

const int32_t kAcceptedVersions[] = {SpecDatabase::FileVersion, -1};

// Dictionary texts.
constexpr int32_t kTextSpecial = 184;
constexpr int32_t kTextMissing = 162;
constexpr int32_t kTextNewName = 136;
constexpr int32_t kTextNoFreeName = 251;

int32_t Truncated(double value)
{
    // The range test comes first because converting a double outside the int32 range is undefined
    // in C++. 3.9 gives 3 and -3.9 gives -3, while 3e9 gives 0, as does a NaN, which fails both
    // comparisons.
    return value > -2147483648.0 && value < 2147483648.0 ? int32_t(value) : 0;
}

bool IsShape(int32_t category)
{
    // These are the four categories that FindItemSpec makes from the shapes 1 to 4.
    return category == 2 || category == 4 || category == 8 || category == 16;
}

void MarkEntry(DbHolder& section, VokDatabase* database, int32_t number)
{
    // Entry numbers start at 1, so 0 and negative values name no entry and are passed over.
    if (number <= 0)
        return;
    if (DbEntry* entry = section.GetEntry(number, true))
        entry->MarkUsed(database, true);
}

// The material, when its slot holds one.
void MarkMaterial(VokDatabase* database, int32_t material)
{
    if (MaterialDef* m = database->materials.GetMaterial(material, true))
        ++m->useCount;
}

void MarkGauge(VokDatabase* database, int32_t material, int32_t gauge)
{
    // A gauge number has a meaning only within its material, so both are needed for the lookup.
    if (GaugeDef* g = database->materials.GetGauge(material, gauge))
        g->CountUsage(true);
}

} // namespace

SpecDatabase::SpecDatabase(int32_t k) : reserved(0), kind(k), placeholder(SpecInfo::KindNone) {}

SpecDatabase::~SpecDatabase() = default;

Storable* SpecDatabase::Create()
{
    // The kind given here is provisional: reading the stream replaces it with the stored one. The
    // result is null when memory runs out.
    return new (std::nothrow) SpecDatabase(KindItem);
}

const int32_t* SpecDatabase::AcceptedVersions() const
{
    return kAcceptedVersions;
}

const char16_t* SpecDatabase::FileNameOfKind(int32_t ofKind)
{
    // A kind that is not tested for falls through to the general specifications. SectionId and
    // Title choose in the same way, so a new kind has to be added to all three.
    if (ofKind == KindHanger)
        return u"HSpecs.VOK";
    if (ofKind == KindInsulation)
        return u"ISpecs.VOK";
    return u"Specs.VOK";
}

VokText SpecDatabase::FileName() const
{
    return SectionFile(FileNameOfKind(kind)).Path();
}

bool SpecDatabase::MaySave(const char16_t*, void*, bool)
{
    return SectionFile::MayWrite(false);
}

int32_t SpecDatabase::SectionId() const
{
    if (kind == KindHanger)
        return VokDatabase::SectionHangerSpecs;
    if (kind == KindInsulation)
        return VokDatabase::SectionInsulationSpecs;
    return VokDatabase::SectionSpecs;
}

bool SpecDatabase::Save()
{
    return StorableContainer::Save(nullptr, SectionFile::Compressed(), false);
}

bool SpecDatabase::Load(bool reportErrors)
{
    // Reading overwrites kind with the value in the file. The kind is put back afterwards, whether
    // the load worked or not, because the file name and section number of this object depend on
    // it.
    const int32_t keptKind = kind;
    // The container keeps a load quiet without a window and reports the
    // errors other than a missing or empty file with one; no window is used
    // beyond that.
    const bool ok = StorableContainer::Load(reportErrors ? static_cast<void*>(this) : nullptr, true);
    // A failed load can leave some entries read; they are dropped so that the section is either
    // complete or empty.
    if (!ok)
        DeleteAll();
    kind = keptKind;
    return ok;
}

// ---- stream ---------------------------------------------------------------

void SpecDatabase::Serialise(StoreArchive& archive)
{
    if (!archive.IsReading()) {
        // Gaps at the end carry no number that matters and are cut off first; gaps in the middle
        // are written as a flag alone. The slots A, gap, B give the count 3, then 0 and A, then 1,
        // then 0 and B, followed by kind and reserved.
        DropTrailingGaps();
        int32_t n = entries.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i) {
            SpecInfo* spec = entries.At(i);
            int32_t empty = spec ? 0 : 1;
            archive.Transfer(empty);
            if (spec)
                archive.TransferObject(spec);
        }
        archive.Transfer(kind);
        archive.Transfer(reserved);
        archive.EndObject();
        return;
    }

    DeleteAll();
    int32_t n = 0;
    archive.Transfer(n);
    // The count is tested before anything is allocated for it. Each slot takes at least its 4-byte
    // flag, which is the size handed to CountFits. Setting n to 0 keeps the loop below from
    // running.
    if (n < 0 || n > MaxSlots || !archive.CountFits(n, 4)) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        n = 0;
    }
    for (int32_t i = 0; i < n && archive.ErrorBits() == 0; ++i) {
        int32_t empty = 1;
        archive.Transfer(empty);
        // After a failed transfer the flag cannot be relied on, so the loop ends before using it.
        if (archive.ErrorBits() != 0)
            break;
        if (empty != 0) {
            entries.InsertAt(nullptr, -1);
            continue;
        }
        SpecInfo* spec = new (std::nothrow) SpecInfo(SpecInfo::KindNone);
        if (!spec) {
            archive.RaiseError(StoreArchive::ErrorDamaged);
            break;
        }
        // A file that ends before the stiffener basis gets it from the size
        // basis below.
        spec->stiffenerBasis = 0;
        archive.TransferObject(spec);
        // Until it is inserted the entry belongs to this loop alone, so it must be deleted here
        // when its reading fails.
        if (archive.ErrorBits() != 0) {
            delete spec;
            break;
        }
        // Bit 2 of the size basis decides: a sizeBasis of 3 has the bit and gives 2, a sizeBasis
        // of 1 lacks it and gives 1. A value that was read from the file is not 0 and stays as it
        // is.
        if (spec->kind == SpecInfo::KindItem && spec->stiffenerBasis == 0)
            spec->stiffenerBasis = (spec->sizeBasis & 2) ? 2 : 1;
        spec->NormaliseAllRules(true);
        entries.InsertAt(spec, -1);
    }
    int32_t storedKind = kind;
    archive.Transfer(storedKind);
    kind = storedKind;
    archive.Transfer(reserved);
    archive.EndObject();
}

// ---- numbers ----------------------------------------------------------------

SpecInfo*& SpecDatabase::GetSpec(int32_t number, bool allowNull)
{
    // The result is a reference that the caller may write through, so the shared null slot is
    // cleared on each call; otherwise a pointer stored in it earlier would come back as an entry.
    nullSlot = nullptr;
    if (number == DbValue::SpecialSpec) {
        // The placeholder takes the kind of the section, so a caller's kind test lets it through.
        // The same object also answers for missing entries, so its contents hold until the next
        // call that needs it.
        placeholder.name = UiText(kTextSpecial);
        placeholder.kind = kind;
        placeholder.doubleWall = DbValue::SpecialSpec;
        placeholderSlot = &placeholder;
        return placeholderSlot;
    }
    const bool inRange = number >= 1 && number <= entries.Count();
    // With allowNull false the caller gets an object to read from in any case. In a section of 5
    // slots, number 6 gives the missing text with a star and 0 gives it without one. With
    // allowNull true, 6 gives the null slot.
    if (!allowNull && (!inRange || !entries.At(number - 1))) {
        placeholder.name = UiText(kTextMissing);
        if (number != 0)
            placeholder.name += u"*";
        placeholder.kind = kind;
        placeholderSlot = &placeholder;
        return placeholderSlot;
    }
    if (!inRange)
        return nullSlot;
    // This is the slot itself, not a copy: assigning to the result replaces the entry in the
    // array. It may hold null when allowNull is true.
    return entries.At(number - 1);
}

int32_t SpecDatabase::Count(bool includeEmpty) const
{
    // Counting the gaps gives the highest number in the array, which is what loops over numbers
    // need. The other count gives the entries that exist.
    if (includeEmpty)
        return entries.Count();
    int32_t n = 0;
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (entries.Items()[i])
            ++n;
    return n;
}

int32_t SpecDatabase::NumberOf(const SpecInfo* spec) const
{
    if (!spec)
        return 0;
    // Compares pointers, not contents, so an equal copy of an entry is not found and gives 0.
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (entries.Items()[i] == spec)
            return i + 1;
    return 0;
}

int32_t SpecDatabase::Add(SpecInfo* spec)
{
    if (!spec)
        return 0;
    // The lowest gap is filled first, and the section owns the entry from then on. With the slots
    // A, gap, C the first call returns 2 and the next one returns 4.
    for (int32_t i = 0; i < entries.Count(); ++i) {
        if (!entries.At(i)) {
            entries.At(i) = spec;
            return i + 1;
        }
    }
    entries.InsertAt(spec, -1);
    return entries.Count();
}

bool SpecDatabase::Delete(int32_t number)
{
    if (number < 1 || number > entries.Count())
        return false;
    SpecInfo*& slot = entries.At(number - 1);
    // Items, services and options that name the entry would silently take
    // whichever entry gets the number next.
    if (!slot || slot->useCount != 0)
        return false;
    // The slot is set to null before the gaps are dropped, since that is how a gap is recognised.
    // Deleting 3 from A, gap, C leaves A alone, and the next new entry gets number 2.
    delete slot;
    slot = nullptr;
    DropTrailingGaps();
    return true;
}

void SpecDatabase::DeleteAll()
{
    entries.DeleteAll();
}

void SpecDatabase::DropTrailingGaps()
{
    // Cuts from the end and stops at the first entry, so no remaining number changes. The removed
    // slots are null and need no deletion.
    while (entries.Count() > 0 && !entries.At(entries.Count() - 1))
        entries.RemoveAt(entries.Count() - 1, false);
}

bool SpecDatabase::SetKind(int32_t newKind)
{
    // The kind changes in either case; the result just tells whether the section has no slots, and
    // so no entries that were made under the former kind.
    kind = newKind;
    return entries.Count() == 0;
}

void SpecDatabase::Assign(const SpecDatabase& other)
{
    // Assigning to itself would delete the entries before they are copied.
    if (&other == this)
        return;
    kind = other.kind;
    reserved = other.reserved;
    DeleteAll();
    for (int32_t i = 0; i < other.entries.Count(); ++i) {
        const SpecInfo* from = other.entries.Items()[i];
        // Entries are copied one by one, so both sections own their own objects. A gap is copied
        // as null, and so is an entry for which memory runs out; either way the numbers after it
        // stay the same.
        SpecInfo* copy = from ? new (std::nothrow) SpecInfo(SpecInfo::KindNone) : nullptr;
        if (copy)
            copy->Assign(*from);
        entries.InsertAt(copy, -1);
    }
}

int32_t SpecDatabase::TakeEntries(SpecDatabase& other)
{
    if (&other == this)
        return 0;
    // Going from 10 slots to 7 returns 3, and the result is negative when the section grows. The
    // kind is not taken over.
    const int32_t oldCount = entries.Count();
    DeleteAll();
    entries.Assign(other.entries);
    // The pointers now belong here: the other forgets them without deleting.
    other.entries.Clear();
    return oldCount - entries.Count();
}

// ---- search -------------------------------------------------------------------

VokText SpecDatabase::MakeUniqueName(const VokText& base) const
{
    // The plain name is tried first, then numbers from 2 on: if Duct and Duct #2 exist, Duct #3 is
    // returned. Case is ignored, as in FindByName, so a new name cannot be mistaken for an
    // existing one there. After 9999 attempts a fixed text is returned, which is not tested for
    // being free.
    const VokText stem = base.IsEmpty() ? VokText(UiText(kTextNewName)) : base;
    for (int32_t i = 0; i < 9999; ++i) {
        VokText candidate(stem);
        if (i > 0)
            candidate.AppendFormat(u" #%i", int(i + 1));
        bool taken = false;
        for (int32_t k = 0; k < entries.Count() && !taken; ++k) {
            const SpecInfo* spec = entries.Items()[k];
            taken = spec && VokText::EqualsNoCase(candidate.CStr(), spec->name);
        }
        if (!taken)
            return candidate;
    }
    return VokText(UiText(kTextNoFreeName));
}

int32_t SpecDatabase::FindByName(const VokText& findName, const VokText* findGroup) const
{
    // A match in name and group ends the search; otherwise the last match by name is kept as the
    // fallback. With the name at 2 in group X and at 5 in group Y, asking for X gives 2 and asking
    // for Z gives 5. Without a group the first match by name wins.
    int32_t byNameOnly = 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const SpecInfo* spec = entries.Items()[i];
        if (!spec || !VokText::EqualsNoCase(findName.CStr(), spec->name))
            continue;
        if (!findGroup || *findGroup == spec->group)
            return i + 1;
        byNameOnly = i + 1;
    }
    return byNameOnly;
}

int32_t SpecDatabase::FindFirstOfKind(int32_t ofKind, bool skipFiltered) const
{
    // The owner list is fetched before the loop, even if skipFiltered is false, so a VokDatabase
    // has to exist when this is called.
    DynArray<uint16_t>& hidden = VokDatabase::Get()->userOptions.hiddenOwners;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const SpecInfo* spec = entries.Items()[i];
        if (!spec || (ofKind != -1 && spec->kind != ofKind))
            continue;
        if (skipFiltered && spec->locker.HasOwner() && hidden.Find(spec->locker.GetOwner()) >= 0)
            continue;
        return i + 1;
    }
    return 0;
}

int32_t SpecDatabase::FindItemSpec(const VokText& findName, int32_t shape, int32_t material) const
{
    if (kind != KindItem)
        return 0;
    // Turns a shape number into its category: 1, 2, 3 and 4 become 2, 4, 8 and 16. Other shapes
    // become 0.
    const int32_t category = shape >= 1 && shape <= 4 ? (2 << (shape - 1)) : 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const SpecInfo* spec = entries.Items()[i];
        if (!spec || spec->kind != SpecInfo::KindItem)
            continue;
        // Category and material are asked for separately, so two different rules of the
        // specification may satisfy them.
        if (spec->HasRuleFor(SpecField::Category, category, false) &&
            spec->HasRuleFor(SpecField::Material, material, true) &&
            VokText::EqualsNoCase(findName.CStr(), spec->name))
            return i + 1;
    }
    return 0;
}

bool SpecDatabase::AcceptsItem(const SpecItem* item, int32_t number, bool withMaterial)
{
    if (kind != KindItem && kind != KindInsulation)
        return false;
    // The special number is sorted out first, because GetSpec would answer it with the placeholder
    // even though null is allowed, and the item would then be tested against that.
    const SpecInfo* spec = number != DbValue::SpecialSpec ? GetSpec(number, true) : nullptr;
    return spec && spec->AcceptsItem(item, withMaterial);
}

// ---- use counts -------------------------------------------------------------------

void SpecDatabase::ClearUseCounts()
{
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (SpecInfo* spec = entries.At(i))
            spec->useCount = 0;
}

void SpecDatabase::CountUses(VokDatabase* database)
{
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (SpecInfo* spec = entries.At(i))
            spec->MarkUsed(database, false);
}

void SpecDatabase::CountReferences(VokDatabase* database)
{
    if (!database)
        return;
    // All three sections are cleared before the first count, so that calling this again does not
    // add to older counts.
    database->specs.ClearUseCounts();
    database->hangerSpecs.ClearUseCounts();
    database->insulationSpecs.ClearUseCounts();
    // The take-off options' default specifications by category.
    for (int32_t category : {1, 2, 4, 6, 8, 256, 512}) {
        // Each category counts by itself: a specification that is the default for two of them gets
        // 2. Categories without a default, or whose entry is gone, give null and are passed over.
        if (SpecInfo* spec = database->specs.GetSpec(database->takeOff.DefaultSpecFor(category), true))
            ++spec->useCount;
    }
    for (int32_t category : {2, 4, 8, 256}) {
        const int32_t number = database->takeOff.DefaultInsulSpecFor(category);
        if (SpecInfo* spec = database->insulationSpecs.GetSpec(number, true))
            ++spec->useCount;
    }
}

int32_t SpecDatabase::RemoveTag(int32_t mode, const VokText& tagText)
{
    // Mode 1 deletes the entries that carry the tag, mode 2 keeps them and takes the tag off.
    // Other modes change nothing.
    if (mode != 1 && mode != 2)
        return 0;
    int32_t changed = 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        SpecInfo*& spec = entries.At(i);
        if (!spec || !VokText::EqualsNoCase(tagText.CStr(), spec->tag))
            continue;
        if (mode == 2) {
            spec->tag.Clear();
        } else {
            // Same rule as in Delete: an entry in use keeps its number. It also keeps its tag and
            // is not part of the result.
            if (spec->useCount != 0)
                continue;   // still named elsewhere
            delete spec;
            spec = nullptr;
        }
        ++changed;
    }
    // Done after the loop, once all deletions have left their gaps; gaps between entries stay so
    // that the other numbers hold.
    DropTrailingGaps();
    return changed;
}

// What a specification names in the other sections. Every entry counts, with
// or without an owner, so that nothing a specification names can be deleted.
void SpecInfo::MarkUsed(VokDatabase* database, bool raise)
{
    // True when something else names this specification, false when CountUses merely goes through
    // the section.
    if (raise)
        ++useCount;
    if (!database)
        return;
    // Item and insulation specifications are followed further; for another kind, such as hangers,
    // nothing beyond the own count is raised.
    if (kind == KindItem) {
        // Zero passes as a material number here, unlike the entry numbers in MarkEntry, which
        // start at 1.
        if (defaultMaterial >= 0)
            MarkMaterial(database, defaultMaterial);
        for (int32_t r = 0; r < rules.Count(); ++r) {
            const SpecCauseEffect* rule = rules.Items()[r];
            if (!rule)
                continue;
            const int32_t c = Truncated(rule->ValueOf(SpecField::Category));
            const bool shape = IsShape(c);
            // The condition itself is fetched, not just its value, to tell a rule without a
            // material from one that names a material. Without it there is no material in which a
            // gauge could be looked up.
            const SpecCause* materialCondition = rule->GetCondition(SpecField::Material);
            const int32_t material = materialCondition ? Truncated(materialCondition->value) : -1;
            if (materialCondition)
                MarkMaterial(database, material);
            for (int32_t k = 0; k < rule->results.Count(); ++k) {
                const SpecEffect* result = rule->results.Items()[k];
                if (!result)
                    continue;
                const int32_t n = Truncated(result->GetNumber());
                if (n == 0)
                    continue;
                // The category decides which results count. A rule for category 4 marks
                // connectors, both seams and the support, but no stiffener, splitter or airturn.
                // Category 2 marks those three, yet not the second seam. A new result field that
                // names an entry needs a case here, or that entry could be deleted while in use.
                switch (result->field) {
                case SpecField::Connector:
                case SpecField::OtherConnector:
                    // NotGiven is a marker and not an entry number, so it must not reach the
                    // lookup.
                    if (n != int32_t(DbValue::NotGiven))
                        MarkEntry(database->connectors, database, n);
                    break;
                case SpecField::Seam:
                    if (shape)
                        MarkEntry(database->seams, database, n);
                    break;
                case SpecField::SecondSeam:
                    if (shape && c != 2)
                        MarkEntry(database->seams, database, n);
                    break;
                case SpecField::Gauge:
                    if (materialCondition)
                        MarkGauge(database, material, n);
                    break;
                case SpecField::Stiffener:
                    if (c == 2 || c == 8)
                        MarkEntry(database->stiffeners, database, n);
                    break;
                case SpecField::Splitter:
                    if (c == 2)
                        MarkEntry(database->splitters, database, n);
                    break;
                case SpecField::Airturn:
                    if (c == 2)
                        MarkEntry(database->airturns, database, n);
                    break;
                case SpecField::Support:
                    if (shape || c == 256)
                        MarkEntry(database->supports, database, n);
                    break;
                default:
                    break;   // ancillaries join once their section exists
                }
            }
        }
    } else if (kind == KindInsulation) {
        for (int32_t r = 0; r < rules.Count(); ++r) {
            const SpecCauseEffect* rule = rules.Items()[r];
            if (!rule)
                continue;
            // Insulation rules name two materials, and each gauge is looked up under its own one.
            // Here the values are used without a category test; numbers that lead to no entry are
            // dropped by the helpers.
            const int32_t material = Truncated(rule->ValueOf(SpecField::InsulationMaterial));
            const int32_t skin = Truncated(rule->ValueOf(SpecField::SkinMaterial));
            MarkMaterial(database, material);
            MarkGauge(database, material, Truncated(rule->ValueOf(SpecField::InsulationGauge)));
            MarkMaterial(database, skin);
            MarkGauge(database, skin, Truncated(rule->ValueOf(SpecField::SkinGauge)));
            MarkEntry(database->connectors, database,
                      Truncated(rule->ValueOf(SpecField::SkinConnector)));
            MarkEntry(database->seams, database, Truncated(rule->ValueOf(SpecField::SkinSeam)));
        }
    }
}

// ---- usage report ------------------------------------------------------------------

const char16_t* SpecDatabase::Title() const
{
    if (kind == KindHanger)
        return UiText(6643);
    if (kind == KindInsulation)
        return UiText(7671);
    return UiText(1446);
}

int32_t SpecDatabase::ReportTags(UsageReport& report) const
{
    const char16_t* title = Title();
    int32_t held = 0;
    int32_t gaps = 0;
    int32_t added = 0;
    // Gaps are counted beside the entries, so held and gaps together give the number of slots: A,
    // gap, C reports 2 and 1. The result is a different figure, the number of tags for which
    // AddSource returned true.
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const SpecInfo* spec = entries.Items()[i];
        if (!spec) {
            ++gaps;
            continue;
        }
        ++held;
        if (!spec->tag.IsEmpty() && report.AddSource(spec->tag.CStr(), 1, title))
            ++added;
    }
    report.AddSection(title, held, gaps);
    return added;
}
