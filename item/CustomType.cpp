/*
 * Holds numbered entries in an owning list and finds them by id, name or content. Lookups that
 * return a pointer never give null: a miss yields one shared default entry that is reset at each
 * miss, while lookups that return a number give -1. New ids come from NextId, which goes past both
 * the highest id in use and a minimum set by the caller. Serialise stores the entries with the
 * default id, and on reading drops repeats among the ids below FirstUserId.
 */
#include "item/CustomType.h"

#include "core/UiText.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// The entry handed out for ids and positions not in a list.
CustomType* FreshDefaultType()
{
    static CustomType fallback;
    fallback = CustomType();
    return &fallback;
}

} // namespace

// ---- CustomType ------------------------------------------------------------------

CustomType::CustomType(int32_t idValue, const char16_t* nameValue) : id(idValue)
{
    if (nameValue)
        name = nameValue;
}

CustomType::CustomType(const CustomType& other) : Storable(other)
{
    Assign(other);
}

CustomType& CustomType::operator=(const CustomType& other)
{
    Assign(other);
    return *this;
}

CustomType::~CustomType() = default;

// The copy constructor, operator= and, through them, Clone all rely on this, so a field left out
// here is lost in every copy. The usage count is copied too.
void CustomType::Assign(const CustomType& other)
{
    if (&other == this)
        return;
    usageCount = other.usageCount;
    id = other.id;
    name = other.name;
    layer = other.layer;
    toggle = other.toggle;
    colour = other.colour;
    source = other.source;
    lineType = other.lineType;
    prefix = other.prefix;
    extraText = other.extraText;
    density = other.density;
    viscosity = other.viscosity;
    lineWeight = other.lineWeight;
}

uint32_t CustomType::ClassId() const
{
    return ClassIdValue;
}

Storable* CustomType::Create()
{
    return new CustomType();
}

// One sequence serves reading and writing, so the order is the stored layout. The usage count
// isn't stored; reading leaves it as it was.
void CustomType::Serialise(StoreArchive& archive)
{
    archive.Transfer(id);
    archive.TransferText(name);
    archive.TransferText(layer);
    archive.Transfer(colour);
    archive.Transfer(toggle);
    archive.TransferText(source);
    archive.TransferText(lineType);
    archive.TransferText(prefix);
    archive.TransferText(extraText);
    archive.TransferDouble(density);
    archive.TransferDouble(viscosity);
    archive.Transfer(lineWeight);
    archive.EndObject();
}

// With all three flags, id 7, prefix A, name Pipe and source S give "  7: A: Pipe (S)", the id
// padded to three places. An empty prefix or source leaves out its punctuation as well.
VokText CustomType::GetDisplayText(bool withId, bool withSource, bool withPrefix) const
{
    VokText text;
    if (withId)
        text.AppendFormat(u"%3i: ", id);
    if (withPrefix && !prefix.IsEmpty())
        text.AppendFormat(u"%s: ", prefix.CStr());
    text.Append(name);
    if (withSource && !source.IsEmpty())
        text.AppendFormat(u" (%s)", source.CStr());
    return text;
}

// Content here leaves out colour, line type, line weight, source and the reals, so entries that
// differ only in those are equal in mode 1. Use Matches for the finer test.
bool CustomType::Equals(const CustomType& other, int32_t mode) const
{
    if (mode != 1)
        return id == other.id;
    return name.Equals(other.name) && prefix.Equals(other.prefix) && layer.Equals(other.layer) &&
           toggle == other.toggle && extraText.Equals(other.extraText);
}

// The flags combine: 0 tests name and prefix alone, 10 runs both extra groups. The reals must be
// exactly equal, with no tolerance. Id and source are never compared.
bool CustomType::Matches(const CustomType& other, uint32_t flags) const
{
    if (!name.Equals(other.name) || !prefix.Equals(other.prefix))
        return false;
    if ((flags & 2) &&
        (colour != other.colour || !layer.Equals(other.layer) || !lineType.Equals(other.lineType) ||
         toggle != other.toggle || lineWeight != other.lineWeight || density != other.density ||
         viscosity != other.viscosity))
        return false;
    if ((flags & 8) && !extraText.Equals(other.extraText))
        return false;
    return true;
}

// ---- CustomTypeList ----------------------------------------------------------------

CustomTypeList::~CustomTypeList() = default;

uint32_t CustomTypeList::ClassId() const
{
    return ClassIdValue;
}

Storable* CustomTypeList::Create()
{
    return new CustomTypeList();
}

// A null slot is treated like a position out of range.
CustomType* CustomTypeList::At(int32_t position) const
{
    if (position >= 0 && position < entries.Count()) {
        if (CustomType* entry = const_cast<DynPtrArray<CustomType>&>(entries).At(position))
            return entry;
    }
    return FreshDefaultType();
}

int32_t CustomTypeList::IndexOfId(int32_t wanted) const
{
    DynPtrArray<CustomType>& own = const_cast<DynPtrArray<CustomType>&>(entries);
    for (int32_t i = 0; i < own.Count(); ++i) {
        if (own.At(i) && own.At(i)->id == wanted)
            return i;
    }
    return -1;
}

// The default entry has id 0, so a miss can't be told from the result alone in every case; use
// IndexOfId to ask whether an id exists.
CustomType* CustomTypeList::FindById(int32_t wanted) const
{
    const int32_t at = IndexOfId(wanted);
    return at >= 0 ? At(at) : FreshDefaultType();
}

// A null text is compared as an empty one and so finds the first entry without a name.
int32_t CustomTypeList::FindByName(const char16_t* text) const
{
    DynPtrArray<CustomType>& own = const_cast<DynPtrArray<CustomType>&>(entries);
    for (int32_t i = 0; i < own.Count(); ++i) {
        if (own.At(i) && own.At(i)->name.EqualsNoCase(text ? text : u""))
            return own.At(i)->id;
    }
    return -1;
}

// Returns the id of the first equal entry, not its position; the mode is passed on to Equals.
int32_t CustomTypeList::FindMatch(const CustomType& entry, int32_t mode) const
{
    DynPtrArray<CustomType>& own = const_cast<DynPtrArray<CustomType>&>(entries);
    for (int32_t i = 0; i < own.Count(); ++i) {
        if (own.At(i) && own.At(i)->Equals(entry, mode))
            return own.At(i)->id;
    }
    return -1;
}

// Starts at 0, so an empty list gives 0, as does one with only negative ids.
int32_t CustomTypeList::MaxId() const
{
    int32_t highest = 0;
    DynPtrArray<CustomType>& own = const_cast<DynPtrArray<CustomType>&>(entries);
    for (int32_t i = 0; i < own.Count(); ++i) {
        if (own.At(i) && own.At(i)->id > highest)
            highest = own.At(i)->id;
    }
    return highest;
}

// With ids 3 and 7 and a minimum of 99 the result is 100, the first user id; with ids 3 and 105 it
// is 106. Starting at -1 rather than 0 lets an empty list with minimum -1 begin at id 0.
int32_t CustomTypeList::NextId(int32_t minimumId) const
{
    int32_t highest = -1;
    DynPtrArray<CustomType>& own = const_cast<DynPtrArray<CustomType>&>(entries);
    for (int32_t i = 0; i < own.Count(); ++i) {
        if (own.At(i) && own.At(i)->id > highest)
            highest = own.At(i)->id;
    }
    return (minimumId > highest ? minimumId : highest) + 1;
}

// Only a null name gets the standard UI text; an empty name is kept empty. Returns the new id, not
// the position.
int32_t CustomTypeList::AddNew(const char16_t* newName, int32_t minimumId)
{
    const int32_t newId = NextId(minimumId);
    entries.InsertAt(new CustomType(newId, newName ? newName : UiText(136)), -1);
    return newId;
}

// The clone takes everything from the entry, including its usage count, and then gets its own id.
// The list owns the clone; the caller's entry is untouched.
int32_t CustomTypeList::AddCopy(const CustomType& entry, int32_t minimumId)
{
    const int32_t newId = NextId(minimumId);
    CustomType* copy = entry.Clone();
    copy->id = newId;
    entries.InsertAt(copy, -1);
    return newId;
}

int32_t CustomTypeList::SetEntry(int32_t wanted, const char16_t* newName)
{
    const int32_t at = IndexOfId(wanted);
    if (at >= 0) {
        if (newName && *newName)
            entries.At(at)->name = newName;
        return -1;
    }
    entries.InsertAt(new CustomType(wanted, newName), -1);
    return entries.Count() - 1;
}

// Only pointers move, so entries stay valid while their positions change. Null slots sort as id 0.
void CustomTypeList::SortById()
{
    const int32_t n = entries.Count();
    if (n < 2)
        return;
    // Stable insertion sort: equal ids keep their order.
    for (int32_t i = 1; i < n; ++i) {
        CustomType* moving = entries.At(i);
        const int32_t key = moving ? moving->id : 0;
        int32_t j = i - 1;
        // The strict comparison is what keeps equal ids in order; with >= they would swap.
        while (j >= 0 && (entries.At(j) ? entries.At(j)->id : 0) > key) {
            entries.At(j + 1) = entries.At(j);
            --j;
        }
        entries.At(j + 1) = moving;
    }
}

void CustomTypeList::Clear()
{
    entries.DeleteAll();
    defaultId = 0;
}

void CustomTypeList::Assign(const CustomTypeList& other)
{
    // Without this test, assigning a list to itself would delete the entries before they could be
    // copied.
    if (&other == this)
        return;
    entries.DeleteAll();
    DynPtrArray<CustomType>& from = const_cast<DynPtrArray<CustomType>&>(other.entries);
    for (int32_t i = 0; i < from.Count(); ++i) {
        if (from.At(i))
            entries.InsertAt(from.At(i)->Clone(), -1);
    }
    defaultId = other.defaultId;
}

void CustomTypeList::ClearUsage()
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        if (entries.At(i))
            entries.At(i)->usageCount = 0;
    }
}

// Case is ignored, and a null name selects the entries with an empty source. A mode other than 1
// or 2 only counts the matches.
int32_t CustomTypeList::RemoveSource(int32_t mode, const char16_t* sourceName)
{
    int32_t affected = 0;
    for (int32_t i = 0; i < entries.Count();) {
        CustomType* entry = entries.At(i);
        if (!entry || !entry->source.EqualsNoCase(sourceName ? sourceName : u"")) {
            ++i;
            continue;
        }
        ++affected;
        if (mode == 1) {
            // The next entry moves into this position, so i must not advance.
            entries.RemoveAt(i, true);
            continue;
        }
        if (mode == 2)
            entry->source.Clear();
        ++i;
    }
    return affected;
}

void CustomTypeList::Serialise(StoreArchive& archive)
{
    if (archive.IsReading()) {
        entries.DeleteAll();
        int32_t n = 0;
        archive.Transfer(n);
        if (n < 0 || !archive.CountFits(n, 4)) {
            if (!archive.ErrorBits())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            // A bad count skips the entries but still runs through the default id and EndObject.
            n = 0;
        }
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            CustomType read;
            archive.TransferObject(&read);
            entries.InsertAt(read.Clone(), -1);
        }
        // The default id follows the entries in both branches, so it has to be transferred after
        // the loop.
        archive.Transfer(defaultId);
        // A built-in id read twice keeps its first entry.
        for (int32_t i = 0; i < entries.Count();) {
            const int32_t id = entries.At(i)->id;
            bool repeated = false;
            // Ids 1, 2, 1, 105, 105 become 1, 2, 105, 105: repeats from FirstUserId upwards stay.
            // Only earlier entries are searched, which makes the first one the survivor.
            for (int32_t k = 0; k < i && !repeated && id < FirstUserId; ++k)
                repeated = entries.At(k)->id == id;
            if (repeated)
                entries.RemoveAt(i, true);
            else
                ++i;
        }
    } else {
        int32_t n = entries.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i) {
            // A null slot is written as a default entry so that the number of objects still agrees
            // with the count already written.
            CustomType empty;
            archive.TransferObject(entries.At(i) ? entries.At(i) : &empty);
        }
        archive.Transfer(defaultId);
    }
    archive.EndObject();
}

// Has to run before an archive can create these classes by id; repeated calls register nothing
// twice.
void RegisterCustomTypeClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(CustomType::ClassIdValue))
        RegisterStorableClass(registry, &CustomType::Create, CustomType::ClassIdValue,
                              u"CustomType");
    if (!registry->HasClass(CustomTypeList::ClassIdValue))
        RegisterStorableClass(registry, &CustomTypeList::Create, CustomTypeList::ClassIdValue,
                              u"CustomTypeList");
}
