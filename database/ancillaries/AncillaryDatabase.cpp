/*
 * Keeps the ancillary parts as a list of owned pointers in which a part's number is its position
 * plus one and a null slot is a gap. Kits and other records refer to parts by number, so deleting
 * leaves a gap, adding fills one, and the parts in between are not shifted. Reading and writing
 * both pass through the kit repair, which keeps kits from containing kits. Compaction and loading
 * move whole lists between two sections, so that each part has one owner at a time.
 */
#include "database/ancillaries/AncillaryDatabase.h"

#include <new>
#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/DatabaseConverter.h"
#include "database/SectionFile.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

const char16_t* const AncillaryDatabase::OwnFile = u"ANCILLRY.VOK";
const int32_t AncillaryDatabase::ClassOrder[] = {1,      2,      3,      5,      0x8001, 0x8002,
                                                 0x8003, 0x8004, 0x8005, 0x8006, 0x8007, 0x8008};
const int32_t AncillaryDatabase::ClassOrderCount =
    int32_t(sizeof(ClassOrder) / sizeof(ClassOrder[0]));

namespace {

constexpr int32_t kAncillaryTitleText = 1416;

// The number in "(n)" right after a name's prefix of prefixLength; 0 without.
int32_t SuffixNumber(const VokText& name, int32_t prefixLength)
{
    // The name must be at least prefixLength long, which FindOrCreate ensures through
    // StartsWithNoCase. With the prefix Bolt, Bolt(3) gives 3, while Bolt and Bolt(x) give 0.
    const char16_t* s = name.CStr() + prefixLength;
    if (*s != u'(')
        return 0;
    int32_t value = 0;
    const char16_t* p = s + 1;
    if (*p < u'0' || *p > u'9')
        return 0;
    // The limit keeps the value at 999999999 or less, which fits an int32_t. A number such as
    // 1234567890 stops on its last digit instead of the bracket and gives 0.
    while (*p >= u'0' && *p <= u'9' && value < 100000000)
        value = value * 10 + (*p++ - u'0');
    return *p == u')' ? value : 0;
}

bool StartsWithNoCase(const VokText& text, const VokText& prefix)
{
    if (text.Length() < prefix.Length())
        return false;
    return text.Mid(1, prefix.Length()).Equals(prefix);
}

} // namespace

AncillaryDatabase::AncillaryDatabase()
    : DbHolderSection(ClassIdValue, CurrentVersion, VokDatabase::SectionAncillaries, kAncillaryTitleText,
                      OwnFile)
{
}

AncillaryDatabase::~AncillaryDatabase()
{
    DeleteAllEntries();
}

Storable* AncillaryDatabase::Create()
{
    return new (std::nothrow) AncillaryDatabase();
}

// The -1 ends the list, which carries no length of its own.
const int32_t* AncillaryDatabase::AcceptedVersions() const
{
    static const int32_t kAccepted[] = {1, -1};
    return kAccepted;
}

DbEntry* AncillaryDatabase::DefaultEntry()
{
    return &placeholder;
}

// Takes a position from 0, so callers subtract 1 from a number; number 0 becomes -1 and gives
// null. The cast is unchecked and relies on Serialise having removed records of other classes.
AncillaryPart* AncillaryDatabase::PartAt(int32_t index) const
{
    if (index < 0 || index >= entries.Count())
        return nullptr;
    return static_cast<AncillaryPart*>(entries.Items()[index]);
}

// ---- stream ---------------------------------------------------------------------

void AncillaryDatabase::Serialise(StoreArchive& archive)
{
    if (archive.IsWriting()) {
        RepairKits();
        DbHolder::Serialise(archive);
        return;
    }
    DbHolder::Serialise(archive);
    // Records of another class than a part never stay.
    for (int32_t i = 0; i < entries.Count(); ++i) {
        // This loop has to come before any use of PartAt, whose unchecked cast would misread a
        // foreign record. The slot is set to null and not taken out, so the numbers of later parts
        // stay valid.
        DbEntry*& slot = entries.At(i);
        if (slot && !dynamic_cast<AncillaryPart*>(slot)) {
            delete slot;
            slot = nullptr;
        }
    }
    for (int32_t i = 0; i < entries.Count(); ++i) {
        AncillaryPart* part = PartAt(i);
        if (part && part->classCode == AncillaryPart::ObsoleteClass) {
            delete part;
            entries.At(i) = nullptr;
        }
    }
    RepairKits();
}

// Enforces two rules: only kits have breaks, and a kit does not list another kit. Entries that
// point to an empty slot are left alone.
void AncillaryDatabase::RepairKits()
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        AncillaryPart* part = PartAt(i);
        if (!part)
            continue;
        if (!part->IsKit()) {
            part->kitBreaks.DeleteAll(true);
            part->kitBreaks.Clear();
            continue;
        }
        int32_t cleared = 0;
        for (int32_t b = 0; b < part->kitBreaks.Count(); ++b) {
            AncillaryKitBreak* kitBreak = part->kitBreaks.At(b);
            if (!kitBreak)
                continue;
            for (int32_t e = 0; e < kitBreak->entries.Count(); ++e) {
                AncillaryEntry* entry = kitBreak->entries.At(e);
                if (!entry)
                    continue;
                // An entry of 0 looks up position -1 and finds nothing, so it is not counted. A
                // kit that lists itself is caught too.
                const AncillaryPart* member = PartAt(entry->ancillaryIndex - 1);
                if (member && member->IsKit()) {
                    entry->ancillaryIndex = 0;
                    ++cleared;
                }
            }
        }
        if (cleared != 0) {
            VokText text;
            text.Format(u"WARNING! Ancillary Kit \"%s\" contained %i references to other kits! "
                        u"They have been set to 'None'",
                        part->DisplayName(false, true).CStr(), cleared);
            UiMessageBox(text.CStr(), UiText(1041), MB_ICONINFORMATION | MB_OK);
        }
    }
}

// ---- lookups ----------------------------------------------------------------------

AncillaryPart* AncillaryDatabase::GetAncillary(int32_t number)
{
    // Never returns null: a number without a part gives the shared placeholder, plain for 0 and
    // marked with an asterisk and FlagMissing for any other number. The next such call overwrites
    // it, so the result must not be kept or deleted.
    if (AncillaryPart* part = PartAt(number - 1))
        return part;
    // The name is set anew each time; otherwise the asterisks of earlier calls would pile up.
    placeholder.name = UiText(38);
    if (number != 0)
        placeholder.name += u'*';
    placeholder.SetFlags(number == 0 ? DbEntry::FlagPlaceholder
                                     : DbEntry::FlagPlaceholder | DbEntry::FlagMissing);
    return &placeholder;
}

// With allowEmpty a gap comes back as null, which the compaction needs in order to skip it.
AncillaryPart* AncillaryDatabase::GetAncillary(int32_t number, bool allowEmpty)
{
    if (allowEmpty)
        return PartAt(number - 1);
    return GetAncillary(number);
}

// The first match in number order wins. With kitsToo a kit of that name matches whatever class was
// asked for.
int32_t AncillaryDatabase::FindByName(const VokText& partName, int32_t classCode,
                                      bool kitsToo) const
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const AncillaryPart* part = PartAt(i);
        if (!part || !(part->classCode == classCode || (kitsToo && part->IsKit())))
            continue;
        if (part->name.Equals(partName))
            return i + 1;
    }
    return 0;
}

int32_t AncillaryDatabase::FindByClass(int32_t classCode) const
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const AncillaryPart* part = PartAt(i);
        if (part && part->classCode == classCode)
            return i + 1;
    }
    return 0;
}

int32_t AncillaryDatabase::FirstClass() const
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const AncillaryPart* part = PartAt(i);
        if (part && part->classCode != 0)
            return part->classCode;
    }
    return 0;
}

VokText AncillaryDatabase::AncillaryClassName(int32_t classCode)
{
    return VokText(UiText(AncillaryPart::ClassNameText(classCode)));
}

int32_t AncillaryDatabase::ListClass(int32_t classCode, bool sorted,
                                     DynPtrArray<AncillaryPart>& out) const
{
    // The list only borrows the parts; they stay with this section, and the pointers last no
    // longer than the parts do.
    out.SetOwns(false);
    out.Clear();
    for (int32_t i = 0; i < entries.Count(); ++i) {
        AncillaryPart* part = PartAt(i);
        if (part && part->classCode == classCode)
            out.InsertAt(part, -1);
    }
    if (sorted && out.Count() > 1) {
        out.SetCondition([](const AncillaryPart* a, const AncillaryPart* b) {
            return a->name.CompareNatural(b->name, true, false) < 0 ? 1 : 0;
        });
        out.SortAll();
    }
    return out.Count();
}

// ---- changes ----------------------------------------------------------------------

int32_t AncillaryDatabase::AddAncillary(AncillaryPart* part)
{
    if (!part)
        return 0;
    // The search runs from both ends to the middle, so it does not always find the lowest gap.
    // With 6 slots and numbers 3 and 5 free, it tests 1 and 6, then 2 and 5, and returns 5. The
    // list grows only when it has no gap. The section owns the part from here on.
    for (int32_t front = 0, back = entries.Count() - 1; front <= back; ++front, --back) {
        if (!entries.At(front)) {
            entries.At(front) = part;
            return front + 1;
        }
        if (!entries.At(back)) {
            entries.At(back) = part;
            return back + 1;
        }
    }
    entries.InsertAt(part, -1);
    return entries.Count();
}

bool AncillaryDatabase::DeleteAncillary(int32_t number)
{
    AncillaryPart* part = PartAt(number - 1);
    if (!part) {
        DropTrailingGaps();
        return false;
    }
    // Numbers that others still count as used stay.
    if (part->useCount > 0)
        return false;
    // Kits must forget the number before it is freed: AddAncillary may give it to another part,
    // which those kits would then list.
    for (int32_t i = 0; i < entries.Count(); ++i) {
        if (AncillaryPart* other = PartAt(i))
            other->RemoveKitReferences(number);
    }
    return RemoveEntry(number);
}

// Looks for a part of the class with the same values, whatever its name, and makes one only when
// there is none. Returns its number, or 0 when memory runs out.
int32_t AncillaryDatabase::FindOrCreate(const VokText& partName, int32_t classCode,
                                        double costEach, double costPerLength, double weightEach,
                                        double weightPerLength, double fabTimeEach,
                                        double fabTimePerLength, double installTimeEach,
                                        double installTimePerLength)
{
    bool nameTaken = false;
    int32_t highest = 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const AncillaryPart* part = PartAt(i);
        if (!part || part->classCode != classCode)
            continue;
        if (part->MatchesValues(classCode, costEach, costPerLength, weightEach, weightPerLength,
                                fabTimeEach, fabTimePerLength, installTimeEach,
                                installTimePerLength))
            return i + 1;
        // A longer name counts as taken as well. If Bolt and Bolt(3) exist with other values, the
        // new part becomes Bolt(4); if only Bolts exists, it becomes Bolt(1). Names in other
        // classes are not considered.
        if (StartsWithNoCase(part->name, partName)) {
            nameTaken = true;
            const int32_t n = SuffixNumber(part->name, partName.Length());
            if (n > highest)
                highest = n;
        }
    }
    AncillaryPart* made = new (std::nothrow) AncillaryPart(classCode, partName.CStr());
    if (!made)
        return 0;
    if (nameTaken)
        made->name.Format(u"%s(%i)", partName.CStr(), highest + 1);
    made->costEach = costEach;
    made->costPerLength = costPerLength;
    made->weightEach = weightEach;
    made->weightPerLength = weightPerLength;
    made->fabTimeEach = fabTimeEach;
    made->fabTimePerLength = fabTimePerLength;
    made->installTimeEach = installTimeEach;
    made->installTimePerLength = installTimePerLength;
    return AddAncillary(made);
}

void AncillaryDatabase::Assign(const AncillaryDatabase& other)
{
    if (&other == this)
        return;
    DeleteAllEntries();
    for (int32_t i = 0; i < other.entries.Count(); ++i) {
        const AncillaryPart* part = other.PartAt(i);
        // Gaps are copied as gaps, so each clone keeps its number.
        entries.InsertAt(part ? part->Clone() : nullptr, -1);
    }
}

// Moves the parts over with their numbers and leaves other empty. The result is the difference in
// slots, gaps included: 12 before and 9 after gives 3, and a longer list gives a negative number.
int32_t AncillaryDatabase::AdoptParts(AncillaryDatabase& other)
{
    if (&other == this)
        return 0;
    const int32_t before = entries.Count();
    DeleteAllEntries();
    for (int32_t i = 0; i < other.entries.Count(); ++i) {
        entries.InsertAt(other.entries.At(i), -1);
        // Set to null so that a part does not have two owners when other is destroyed.
        other.entries.At(i) = nullptr;
    }
    other.entries.Clear();
    return before - entries.Count();
}

int32_t AncillaryDatabase::PurgeByTag(int32_t action, const VokText& tag)
{
    // An empty tag would name every untagged part.
    if (tag.IsEmpty() || (action != PurgeDelete && action != PurgeClearTag))
        return 0;
    // With 5 slots and the tag on 2 and 5, deleting returns 2 and leaves 4 slots: number 2 stays
    // as a gap so that 3 and 4 keep theirs. ReleaseSource saves the section when the count is
    // above zero.
    int32_t touched = 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        AncillaryPart* part = PartAt(i);
        if (!part || !part->source.Equals(tag))
            continue;
        ++touched;
        if (action == PurgeDelete) {
            delete part;
            entries.At(i) = nullptr;
        } else {
            part->source.Clear();
        }
    }
    DropTrailingGaps();
    return touched;
}

// ---- references and use counts ------------------------------------------------------

void AncillaryDatabase::ResolveAllReferences(SupplierGroupDatabase* suppliers,
                                             TimesTableDatabase* fabTables,
                                             TimesTableDatabase* installTables)
{
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (AncillaryPart* part = PartAt(i))
            part->ResolveReferences(this, suppliers, fabTables, installTables);
}

// Mode 2 resolves the references; any other value refreshes their names. Compact makes the two
// calls around its conversion. The tables come from VokDatabase::Get(), whichever database owns
// this section, so that database has to exist.
void AncillaryDatabase::RefreshOrResolveAll(int32_t mode)
{
    VokDatabase* database = VokDatabase::Get();
    for (int32_t i = 0; i < entries.Count(); ++i) {
        AncillaryPart* part = PartAt(i);
        if (!part)
            continue;
        if (mode == 2)
            part->ResolveReferences(nullptr, database->suppliers, database->fabricationTimes,
                                    database->installationTimes);
        else
            part->RefreshReferenceNames(nullptr, database->suppliers, database->fabricationTimes,
                                        database->installationTimes);
    }
}

void AncillaryDatabase::ResetUseCounts()
{
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (AncillaryPart* part = PartAt(i))
            part->useCount = 0;
}

// Nothing is set to zero here; ResetUseCounts is a step of its own.
void AncillaryDatabase::CountAllUses(VokDatabase* database)
{
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (AncillaryPart* part = PartAt(i))
            part->CountUses(database, false);
}

// ---- conversion between databases ---------------------------------------------------

int32_t AncillaryDatabase::FindMatch(AncillaryDatabase* sourceDb, const AncillaryPart& sourcePart,
                                     int32_t mode, int32_t* matchLevel)
{
    // A match in the same group ends the search. Otherwise the first match in another group is
    // returned, except in mode 1. With matches at 2 in another group and at 6 in the same one the
    // result is 6; without the one at 6 it is 2, or 0 in mode 1.
    int32_t found = 0, level = 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const AncillaryPart* part = PartAt(i);
        if (!part)
            continue;
        const int32_t c = part->Matches(sourceDb, sourcePart, this, mode);
        if (c == 0)
            continue;
        if (part->group.EqualsExact(sourcePart.group)) {
            if (matchLevel)
                *matchLevel = c;
            return i + 1;
        }
        if (mode != 1 && found == 0) {
            found = i + 1;
            level = c;
        }
    }
    if (matchLevel)
        *matchLevel = found != 0 ? level : 0;
    return found;
}

int32_t AncillaryDatabase::RegisterAll(DatabaseConverter* converter)
{
    return ConvertAllEntries(converter);
}

int32_t AncillaryDatabase::RegisterAllOf(DatabaseConverter* converter, AncillaryDatabase& other)
{
    return ConvertEntriesOf(converter, &other);
}

bool AncillaryDatabase::MapAllKitReferences(DatabaseConverter* converter)
{
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (AncillaryPart* part = PartAt(i))
            part->MapKitReferences(converter);
    return true;
}

bool AncillaryDatabase::SameParts(VokDatabase* database, const AncillaryDatabase& other,
                                  int32_t flags) const
{
    // Each part of other needs a partner of its own here, and used holds the positions already
    // taken: two equal parts there are not matched by a single one here. Order and gaps do not
    // matter, and parts here without a partner do not change the result.
    DynArray<int32_t> used;
    for (int32_t j = 0; j < other.entries.Count(); ++j) {
        const AncillaryPart* wanted = other.PartAt(j);
        if (!wanted)
            continue;
        int32_t partner = -1;
        for (int32_t i = 0; i < entries.Count() && partner < 0; ++i) {
            const AncillaryPart* part = PartAt(i);
            if (part && used.Find(i) < 0 && part->SameAs(database, *wanted, flags))
                partner = i;
        }
        if (partner < 0)
            return false;
        used.InsertAt(partner, -1);
    }
    return true;
}

// ---- file -------------------------------------------------------------------------------

bool AncillaryDatabase::Load(void* window, bool reset)
{
    // The parts held stay aside until the file has been read whole.
    AncillaryDatabase kept;
    // The parts are moved, not copied, so the read starts from an empty list. When the function
    // ends, kept deletes whatever it still holds, which after a good read is the old parts.
    kept.AdoptParts(*this);
    const bool ok = DbHolderSection::Load(window, reset);
    // A false result alone does not bring the old parts back; LoadFailed must confirm it. Whatever
    // was read until then is deleted first.
    if (!ok && LoadFailed()) {
        DeleteAllEntries();
        AdoptParts(kept);
    }
    return ok;
}

bool AncillaryDatabase::Save()
{
    return StorableContainer::Save(nullptr, SectionFile::Compressed(), false);
}
