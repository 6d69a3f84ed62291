/*
 * Keeps a list of duct sizes and, beside it, named sets that hold a replacement size for each of
 * them in three end forms. Entry i and position i of each set belong together, so inserting,
 * deleting, sorting and reading change the list and the sets in step. The lookups take a
 * connector's set name and a nominal size, find the set and the entry, and fall back from form to
 * form when no value is given. Sizes are matched within the length tolerance of the database in
 * use.
 */
#include "database/OvalDiameters.h"

#include <cmath>
#include <new>

#include "database/ConnectorDatabase.h"
#include "database/VokDatabase.h"
#include "item/ConnDef.h"
#include "persist/StoreArchive.h"

namespace {

// Most sizes, sets or set positions a stream may declare.
constexpr int32_t kMaxCount = 100000;

double OvalLengthTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

// Reads a count and checks it against what the section can still hold; a
// count that cannot be right damages the stream and reads as 0.
int32_t ReadCount(StoreArchive& archive, uint32_t bytesEach)
{
    int32_t count = 0;
    archive.Transfer(count);
    if (count < 0 || count > kMaxCount || !archive.CountFits(count, bytesEach)) {
        if (!archive.HasError())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        return 0;
    }
    return count;
}

// Writes the count and then the objects. When reading, an object that fails or is of another class
// leaves its slot null instead of closing the gap, since the index is still needed:
// OvalDiameters::Serialise uses it to drop the same position from the sets.
template <class T>
void TransferObjects(StoreArchive& archive, DynPtrArray<T>& list)
{
    if (archive.IsWriting()) {
        int32_t count = list.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i)
            archive.WriteObject(list.At(i));
        return;
    }
    list.DeleteAll();
    const int32_t count = ReadCount(archive, 12);
    list.AppendSlots(count);
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        Storable* made = archive.ReadNewObjectSkipping();
        T* object = dynamic_cast<T*>(made);
        if (!object)
            delete made;
        list.At(i) = object;
    }
    // Only nulls at the end go here; inner ones stay for the caller. Slots A, null, B, null become
    // A, null, B.
    while (list.Count() > 0 && !list.Last())
        list.RemoveAt(list.Count() - 1, true);
}

} // namespace

// ---- OvalDiameterEntry -------------------------------------------------------

OvalDiameterEntry::OvalDiameterEntry() : number1(0), number2(0) {}

OvalDiameterEntry::OvalDiameterEntry(const OvalDiameterEntry& other)
    : Storable(), size(other.size), number1(other.number1), number2(other.number2),
      text1(other.text1), text2(other.text2)
{
}

Storable* OvalDiameterEntry::Create()
{
    return new (std::nothrow) OvalDiameterEntry();
}

OvalDiameterEntry* OvalDiameterEntry::Clone() const
{
    return new (std::nothrow) OvalDiameterEntry(*this);
}

void OvalDiameterEntry::Assign(const OvalDiameterEntry& other)
{
    size = other.size;
    number1 = other.number1;
    number2 = other.number2;
    text1 = other.text1;
    text2 = other.text2;
}

void OvalDiameterEntry::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(size.Width());
    archive.TransferDouble(size.Height());
    archive.TransferDouble(number1);
    archive.TransferDouble(number2);
    archive.TransferText(text1);
    archive.TransferText(text2);
    archive.EndObject();
}

// ---- OvalDiameterSet -----------------------------------------------------------

OvalDiameterSet::OvalDiameterSet() = default;

Storable* OvalDiameterSet::Create()
{
    return new (std::nothrow) OvalDiameterSet();
}

// The copy constructor is deleted, so each member is copied by hand; a new member has to be added
// here.
OvalDiameterSet* OvalDiameterSet::Clone() const
{
    OvalDiameterSet* copy = new (std::nothrow) OvalDiameterSet();
    if (!copy)
        return nullptr;
    copy->name = name;
    for (int32_t f = 0; f < EndForms; ++f)
        copy->sizes[f] = sizes[f];
    return copy;
}

const Size2D& OvalDiameterSet::GetValue(int32_t position, int32_t endForm) const
{
    if (endForm < 0 || endForm >= EndForms)
        return OvalDiameters::UnsetSize();
    return const_cast<DynArray<Size2D>&>(sizes[endForm]).At(position);
}

bool OvalDiameterSet::SetValue(int32_t position, int32_t endForm, const Size2D& value)
{
    if (endForm < 0 || endForm >= EndForms || position < 0 ||
        position >= sizes[endForm].Count())
        return false;
    sizes[endForm].At(position) = value;
    return true;
}

// Zero or a negative n changes nothing and still returns the count minus 1, so -1 for an empty
// set.
int32_t OvalDiameterSet::AppendEntries(int32_t n)
{
    if (n > 0)
        for (int32_t f = 0; f < EndForms; ++f)
            sizes[f].AppendCopies(n, OvalDiameters::UnsetSize());
    return GetEntryCount() - 1;
}

// Opens an unset position at the same index in all three forms, so that later positions move up
// together and a form left unset still falls back in LookupSize.
int32_t OvalDiameterSet::InsertEntry(int32_t position)
{
    for (int32_t f = 0; f < EndForms; ++f)
        sizes[f].InsertAt(OvalDiameters::UnsetSize(), position);
    return GetEntryCount() - 1;
}

bool OvalDiameterSet::RemoveEntry(int32_t position)
{
    if (position < 0 || position >= sizes[0].Count())
        return false;
    for (int32_t f = 0; f < EndForms; ++f)
        if (position < sizes[f].Count())
            sizes[f].RemoveAt(position);
    return true;
}

void OvalDiameterSet::CopyEntryFrom(const OvalDiameterSet& other, int32_t from, int32_t to)
{
    if (to < 0 || to >= GetEntryCount() || from < 0 || from >= other.GetEntryCount())
        return;
    for (int32_t f = 0; f < EndForms; ++f)
        SetValue(to, f, other.GetValue(from, f));
}

void OvalDiameterSet::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    for (int32_t f = 0; f < EndForms; ++f) {
        DynArray<Size2D>& list = sizes[f];
        if (archive.IsWriting()) {
            int32_t count = list.Count();
            archive.Transfer(count);
            for (int32_t i = 0; i < count; ++i)
                archive.TransferSize2D(list.At(i));
            continue;
        }
        list.RemoveAll();
        const int32_t count = ReadCount(archive, 24);
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            Size2D value;
            archive.TransferSize2D(value);
            list.InsertAt(value, -1);
        }
    }
    // Form 0 sets the length. With counts 4, 2 and 4, form 1 gets two unset sizes at its end, so a
    // lookup there falls back to form 0 instead of meeting a zero size.
    if (archive.IsReading())
        for (int32_t f = 1; f < EndForms; ++f)
            if (sizes[f].Count() < sizes[0].Count())
                sizes[f].AppendCopies(sizes[0].Count() - sizes[f].Count(),
                                      OvalDiameters::UnsetSize());
    archive.EndObject();
}

// ---- OvalDiameters --------------------------------------------------------------

const Size2D& OvalDiameters::UnsetSize()
{
    static Size2D unset;
    unset = Size2D(Unset, Unset);
    return unset;
}

OvalDiameters::OvalDiameters(int32_t shape) : connectorShape(shape) {}

// CopyFrom cannot change connectorShape, which is const, so it is taken over here.
OvalDiameters::OvalDiameters(const OvalDiameters& other)
    : Storable(), connectorShape(other.connectorShape)
{
    CopyFrom(other);
}

Storable* OvalDiameters::Create()
{
    return new (std::nothrow) OvalDiameters();
}

OvalDiameterEntry* OvalDiameters::GetEntry(int32_t i) const
{
    return i >= 0 && i < entries.Count() ? entries.Items()[i] : nullptr;
}

OvalDiameterSet* OvalDiameters::GetSet(int32_t i) const
{
    return i >= 0 && i < sets.Count() ? sets.Items()[i] : nullptr;
}

const Size2D& OvalDiameters::GetEntrySize(int32_t i) const
{
    if (const OvalDiameterEntry* entry = GetEntry(i))
        return entry->size;
    return ContainerDefaultCell<Size2D>();
}

// For a bad index the reference leads to a shared cell, so a value written there reaches no entry.
double& OvalDiameters::GetEntryNumber1(int32_t i)
{
    OvalDiameterEntry* entry = GetEntry(i);
    return entry ? entry->number1 : ContainerDefaultCell<double>();
}

double& OvalDiameters::GetEntryNumber2(int32_t i)
{
    OvalDiameterEntry* entry = GetEntry(i);
    return entry ? entry->number2 : ContainerDefaultCell<double>();
}

VokText& OvalDiameters::GetEntryText1(int32_t i)
{
    OvalDiameterEntry* entry = GetEntry(i);
    return entry ? entry->text1 : ContainerDefaultCell<VokText>();
}

VokText& OvalDiameters::GetEntryText2(int32_t i)
{
    OvalDiameterEntry* entry = GetEntry(i);
    return entry ? entry->text2 : ContainerDefaultCell<VokText>();
}

const VokText& OvalDiameters::GetSetName(int32_t i) const
{
    if (const OvalDiameterSet* set = GetSet(i))
        return set->name;
    return ContainerDefaultCell<VokText>();
}

// The entry is checked here because the set itself answers a bad position with a zero size.
// LookupSize would take zero for a real value, while the unset size makes it fall back.
const Size2D& OvalDiameters::GetSetValue(int32_t entry, int32_t set, int32_t endForm) const
{
    const OvalDiameterSet* s = GetSet(set);
    if (!s || entry < 0 || entry >= entries.Count())
        return UnsetSize();
    return s->GetValue(entry, endForm);
}

// Both differences must be strictly below the tolerance: with 0.01, 12 x 6 matches 12.005 x 6 but
// not 12.02 x 6. If several entries match, the lowest index wins.
int32_t OvalDiameters::FindEntry(const Size2D& size) const
{
    const double t = OvalLengthTolerance();
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const OvalDiameterEntry* entry = entries.Items()[i];
        if (entry && std::fabs(entry->size.Width() - size.Width()) < t &&
            std::fabs(entry->size.Height() - size.Height()) < t)
            return i;
    }
    return -1;
}

// With duplicate names the first set wins; AddSet does not refuse a name already present.
int32_t OvalDiameters::FindSet(const VokText& name) const
{
    for (int32_t i = 0; i < sets.Count(); ++i) {
        const OvalDiameterSet* set = sets.Items()[i];
        if (set && set->name.Length() == name.Length() && set->name.EqualsNoCase(name.CStr()))
            return i;
    }
    return -1;
}

int32_t OvalDiameters::ListSetNames(DynPtrArray<VokText>& names) const
{
    for (int32_t i = 0; i < sets.Count(); ++i)
        names.InsertAt(new VokText(GetSetName(i)), -1);
    return sets.Count();
}

int32_t OvalDiameters::InsertEntry(const Size2D& size, int32_t position)
{
    OvalDiameterEntry* entry = new (std::nothrow) OvalDiameterEntry();
    if (!entry)
        return entries.Count() - 1;
    entry->size = size;
    // The position is settled before either list changes, because entries and sets must get the
    // same index; anything out of range means the end.
    if (position < 0 || position > entries.Count())
        position = entries.Count();
    entries.InsertAt(entry, position);
    for (int32_t s = 0; s < sets.Count(); ++s)
        if (OvalDiameterSet* set = sets.At(s))
            set->InsertEntry(position);
    return entries.Count() - 1;
}

bool OvalDiameters::DeleteEntry(int32_t i)
{
    if (i < 0 || i >= entries.Count())
        return false;
    entries.RemoveAt(i, true);
    for (int32_t s = 0; s < sets.Count(); ++s) {
        OvalDiameterSet* set = sets.At(s);
        if (set && i < set->GetEntryCount())
            set->RemoveEntry(i);
    }
    return true;
}

// The new set starts with one unset position per entry; without them SetValue would refuse every
// position.
int32_t OvalDiameters::AddSet(const VokText& name)
{
    OvalDiameterSet* set = new (std::nothrow) OvalDiameterSet();
    if (!set)
        return sets.Count() - 1;
    set->name = name;
    set->AppendEntries(entries.Count());
    sets.InsertAt(set, -1);
    return sets.Count() - 1;
}

// Names are compared as in FindSet, so a connector counts here when its lookup would accept this
// name. A collection of shape 0 reports no users, which lets DeleteSet remove any of its sets.
int32_t OvalDiameters::CountSetUsers(int32_t i) const
{
    const OvalDiameterSet* set = GetSet(i);
    if (!set || connectorShape == 0)
        return 0;
    ConnectorDatabase& connectors = VokDatabase::Get()->connectors;
    const int32_t n = connectors.CountEntries(true);
    int32_t users = 0;
    for (int32_t number = 1; number <= n; ++number) {
        const ConnectorInfo* connector = connectors.GetConnector(number, true);
        if (!connector || connector->shape != connectorShape)
            continue;
        const VokText named = connector->GetDiameterSet();
        if (named.Length() == set->name.Length() && named.EqualsNoCase(set->name.CStr()))
            ++users;
    }
    return users;
}

bool OvalDiameters::DeleteSet(int32_t i)
{
    if (!GetSet(i) || CountSetUsers(i) > 0)
        return false;
    sets.RemoveAt(i, true);
    return true;
}

// Sets are paired by index, not by name, so both collections need the same sets in the same order.
// The target's size is overwritten too, and the checks come before the first change.
bool OvalDiameters::CopyEntryFrom(const OvalDiameters& other, int32_t from, int32_t to)
{
    if (other.sets.Count() != sets.Count())
        return false;
    const OvalDiameterEntry* source = other.GetEntry(from);
    OvalDiameterEntry* target = GetEntry(to);
    if (!source || !target)
        return false;
    target->Assign(*source);
    for (int32_t s = 0; s < sets.Count(); ++s) {
        OvalDiameterSet* mine = sets.At(s);
        const OvalDiameterSet* theirs = other.sets.Items()[s];
        if (mine && theirs)
            mine->CopyEntryFrom(*theirs, from, to);
    }
    return true;
}

void OvalDiameters::CopyFrom(const OvalDiameters& other)
{
    // If both were the same object, DeleteAll would empty the source as well.
    if (&other == this)
        return;
    entries.DeleteAll();
    sets.DeleteAll();
    for (int32_t i = 0; i < other.entries.Count(); ++i) {
        const OvalDiameterEntry* entry = other.entries.Items()[i];
        // A null slot is copied as null, since dropping it would shift the later entries against
        // their set positions.
        entries.InsertAt(entry ? entry->Clone() : nullptr, -1);
    }
    for (int32_t i = 0; i < other.sets.Count(); ++i) {
        const OvalDiameterSet* set = other.sets.Items()[i];
        sets.InsertAt(set ? set->Clone() : nullptr, -1);
    }
}

// Builds a second collection by inserting the entries one by one at their sorted place, then
// copies it back. Null entries are dropped together with their set values. Of two equal sizes the
// later one ends up first.
void OvalDiameters::Sort()
{
    const double t = OvalLengthTolerance();
    OvalDiameters sorted;
    // The sets are made first because CopyEntryFrom refuses collections with different numbers of
    // sets.
    for (int32_t s = 0; s < sets.Count(); ++s)
        sorted.AddSet(GetSetName(s));
    for (int32_t j = 0; j < entries.Count(); ++j) {
        if (!entries.Items()[j])
            continue;
        const Size2D size = entries.Items()[j]->size;
        // c is the index to insert at, -1 for the end; d and e are the first index and the width
        // of the group of equal width. With 10 x 4, 12 x 6 and 14 x 4 in place, 12 x 8 passes
        // index 0, opens the group at 1 without settling, and gets c = 2 because 14 is past the
        // group.
        int32_t c = -1;
        int32_t d = -1;
        double e = 0;
        for (int32_t k = 0; k < sorted.entries.Count() && c < 0; ++k) {
            const Size2D& other = sorted.entries.Items()[k]->size;
            if (size.Width() > other.Width() + t)
                continue;
            if (d >= 0 && std::fabs(other.Width() - e) > t) {
                c = k;   // past the group of equal width
            } else if (std::fabs(size.Width() - other.Width()) < t) {
                if (d < 0) {
                    d = k;
                    e = other.Width();
                }
                if (size.Height() <= other.Height() + t)
                    c = k;
            } else {
                c = k;
            }
        }
        sorted.InsertEntry(size, c);
        // InsertEntry took -1 as the end, so the copy below needs the index the entry really got.
        if (c < 0)
            c = sorted.entries.Count() - 1;
        sorted.CopyEntryFrom(*this, j, c);
    }
    CopyFrom(sorted);
}

// connectorShape is not stored, so an object from Create has shape 0 whatever collection was
// written.
void OvalDiameters::Serialise(StoreArchive& archive)
{
    TransferObjects(archive, entries);
    TransferObjects(archive, sets);
    if (archive.IsReading()) {
        // A size or set that could not be read back is dropped, and with a
        // size its position in every set, so that the sets stay aligned.
        for (int32_t s = sets.Count() - 1; s >= 0; --s)
            if (!sets.At(s))
                sets.RemoveAt(s, true);
        // Goes backwards so that a removal does not shift indexes still to be visited. The null
        // sets are already gone, which is why the sets are used without a check from here on.
        for (int32_t i = entries.Count() - 1; i >= 0; --i) {
            if (entries.At(i))
                continue;
            entries.RemoveAt(i, true);
            for (int32_t s = 0; s < sets.Count(); ++s)
                sets.At(s)->RemoveEntry(i);
        }
        // Evens out what is left, such as positions whose entries TransferObjects cut from the
        // end. With 3 entries, a set of 5 positions loses the last two and a set of 2 gains an
        // unset one.
        const int32_t n = entries.Count();
        for (int32_t s = 0; s < sets.Count(); ++s) {
            OvalDiameterSet* set = sets.At(s);
            if (set->GetEntryCount() < n)
                set->AppendEntries(n - set->GetEntryCount());
            while (set->GetEntryCount() > n)
                set->RemoveEntry(set->GetEntryCount() - 1);
        }
    }
    archive.EndObject();
}

// ---- lookups --------------------------------------------------------------------

Size2D OvalDiameters::LookupSize(int32_t endForm, const ConnectorInfo* connector,
                                 const Size2D& nominal) const
{
    // A null connector, an unknown set and an unknown size all leave the result unset and so take
    // the same fallback path. An end form outside 0-2 has no fallback and gives the unset size.
    Size2D result = UnsetSize();
    if (connector) {
        const int32_t s = FindSet(connector->GetDiameterSet());
        const int32_t e = FindEntry(nominal);
        result = GetSetValue(e, s, endForm);
    }
    // If only form 0 holds a value for 12 x 6, say 12.5 x 6.5, form 2 asks form 1, which asks form
    // 0 and gets it; with nothing set, 12 x 6 comes back. Forms 1 and 2 fall back only when both
    // parts are unset, while for form 0 an unset width is enough.
    const bool bothUnset = IsUnset(result.Width()) && IsUnset(result.Height());
    if (bothUnset && endForm == 2)
        return LookupSize(1, connector, nominal);
    if (bothUnset && endForm == 1)
        return LookupSize(0, connector, nominal);
    if (IsUnset(result.Width()) && endForm == 0)
        return nominal;
    return result;
}

// A null record or an unknown connector gives the unset size, not the nominal one that LookupSize
// gives form 0 for a null connector.
Size2D OvalDiameters::LookupConnectorSize(int32_t endForm, const ConnDef* slot) const
{
    if (!slot)
        return UnsetSize();
    const ConnectorInfo* connector =
        VokDatabase::Get()->connectors.GetConnector(slot->connector, true);
    if (!connector)
        return UnsetSize();
    return LookupSize(endForm, connector, Size2D(slot->width, slot->depth));
}

// Only the record's width and depth decide; a -1 from FindEntry becomes null through GetEntry.
const OvalDiameterEntry* OvalDiameters::SlotEntry(const ConnDef* slot) const
{
    if (!slot)
        return nullptr;
    return GetEntry(FindEntry(Size2D(slot->width, slot->depth)));
}

// A result of 0 can mean that no entry matches or that the entry holds 0.
double OvalDiameters::GetConnectorNumber1(const ConnDef* slot) const
{
    const OvalDiameterEntry* entry = SlotEntry(slot);
    return entry ? entry->number1 : 0;
}

double OvalDiameters::GetConnectorNumber2(const ConnDef* slot) const
{
    const OvalDiameterEntry* entry = SlotEntry(slot);
    return entry ? entry->number2 : 0;
}

// Returns a copy, so changing the result does not change the entry.
VokText OvalDiameters::GetConnectorText1(const ConnDef* slot) const
{
    const OvalDiameterEntry* entry = SlotEntry(slot);
    return entry ? entry->text1 : VokText();
}

VokText OvalDiameters::GetConnectorText2(const ConnDef* slot) const
{
    const OvalDiameterEntry* entry = SlotEntry(slot);
    return entry ? entry->text2 : VokText();
}
