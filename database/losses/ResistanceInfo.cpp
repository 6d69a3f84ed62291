/*
 * Keeps the pressure-loss tables as parallel lists in which one index means the same table
 * everywhere, and the count of names is the count of tables. AddTable and RemoveTable change all
 * the lists together, and Serialise ends with Repair, which evens out lists of unequal length.
 * Copies are built entry by entry through AppendCopy and descend into the variant sets, which are
 * objects of this same class. currentTable only points into tables, so it has to be reset or set
 * again whenever its table goes. The lookups scan from the front, so the order of the tables
 * decides between several matches.
 */
#include "database/losses/ResistanceInfo.h"

#include <cmath>
#include <new>

#include "database/BreakpointTable.h"
#include "persist/StoreArchive.h"

namespace {

// The cast lets const methods read through At; IntAt, its user, returns the element by value and
// changes nothing.
template <class T>
T& Cell(const DynArray<T>& list, int32_t index)
{
    return const_cast<DynArray<T>&>(list).At(index);
}

bool InRange(int32_t index, int32_t count)
{
    return index >= 0 && index < count;
}

// A bad index and a slot without a text look the same to the caller: both give an empty text.
VokText TextAt(const DynPtrArray<VokText>& list, int32_t index)
{
    if (!InRange(index, list.Count()))
        return VokText();
    VokText* text = const_cast<DynPtrArray<VokText>&>(list).At(index);
    return text ? VokText(*text) : VokText();
}

bool SetTextAt(DynPtrArray<VokText>& list, const char16_t* value, int32_t index)
{
    if (!InRange(index, list.Count()))
        return false;
    // Taken by reference, so that a text created for an empty slot lands in the list itself.
    VokText*& text = list.At(index);
    if (!text)
        text = new (std::nothrow) VokText();
    if (!text)
        return false;
    text->AssignStr(value ? value : u"");
    return true;
}

int32_t IntAt(const DynArray<int32_t>& list, int32_t index, int32_t fallback)
{
    return InRange(index, list.Count()) ? Cell(list, index) : fallback;
}

void RemovePointer(DynPtrArray<VokText>& list, int32_t index)
{
    if (InRange(index, list.Count()))
        list.RemoveAt(index, true);
}

void RemoveInt(DynArray<int32_t>& list, int32_t index)
{
    if (InRange(index, list.Count()))
        list.RemoveAt(index);
}

// Trailing entries without an object are dropped.
template <class T>
void DropTrailingNulls(DynPtrArray<T>& list)
{
    // A null between two objects stays, because removing it would move the later tables away from
    // their names.
    while (list.Count() > 0 && !list.Last())
        list.RemoveAt(list.Count() - 1, true);
}

template <class T>
void TrimTo(DynPtrArray<T>& list, int32_t count)
{
    // Cutting from the end leaves the remaining indexes as they were.
    if (list.Count() > count)
        list.RemoveRange(count, list.Count() - count, true);
}

void TrimTo(DynArray<int32_t>& list, int32_t count)
{
    while (list.Count() > count)
        list.RemoveAt(list.Count() - 1);
}

// A count read from a stream: bounded and backed by enough bytes, else the
// stream is taken for damaged and the count is 0.
bool ResistanceReadCount(StoreArchive& archive, int32_t& count, uint32_t bytesEach)
{
    count = 0;
    if (!archive.Transfer(count))
        return false;
    // Checked before a caller sizes or fills a list, so a damaged count cannot ask for a huge
    // allocation. bytesEach is the least one entry takes up: 4 for an int32_t or an object, 1 for
    // a text.
    if (count < 0 || count > ResistanceInfo::MaxStoredCount ||
        !archive.CountFits(count, bytesEach)) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        count = 0;
        return false;
    }
    return true;
}

void TransferTexts(StoreArchive& archive, DynPtrArray<VokText>& list)
{
    if (archive.IsWriting()) {
        int32_t n = list.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i) {
            // A slot without a text is written as an empty one, so the count just written still
            // matches what follows.
            VokText empty;
            VokText* text = list.At(i);
            archive.TransferText(text ? *text : empty);
        }
        return;
    }
    // The old entries go first, so a failed read leaves only what was read so far. The stream's
    // error bits tell the caller about it.
    list.DeleteAll();
    int32_t n = 0;
    if (!ResistanceReadCount(archive, n, 1))
        return;
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        VokText* text = new (std::nothrow) VokText();
        if (!text) {
            archive.RaiseError(StoreArchive::ErrorDamaged);
            return;
        }
        archive.TransferText(*text);
        list.InsertAt(text, -1);
    }
}

void TransferInts(StoreArchive& archive, DynArray<int32_t>& list)
{
    if (archive.IsWriting()) {
        int32_t n = list.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.Transfer(list.At(i));
        return;
    }
    list.RemoveAll();
    int32_t n = 0;
    if (!ResistanceReadCount(archive, n, 4))
        return;
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        int32_t value = 0;
        // Only values that really arrived are added. A stream that breaks off leaves a shorter
        // list, which Repair fills up later.
        if (archive.Transfer(value))
            list.InsertAt(value, -1);
    }
}

// Objects of one class, each in its own record. A slot without an object is
// written as an empty one, so that the count and the records agree; a record
// of another class is damage.
template <class T>
void ResistanceTransferObjects(StoreArchive& archive, DynPtrArray<T>& list)
{
    if (archive.IsWriting()) {
        int32_t n = list.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i) {
            if (T* object = list.At(i)) {
                archive.WriteObject(object);
            } else {
                T empty;
                archive.WriteObject(&empty);
            }
        }
        return;
    }
    list.DeleteAll();
    int32_t n = 0;
    if (!ResistanceReadCount(archive, n, 4))
        return;
    // The slots are made up front so that object i sits at index i even if an earlier record
    // yields no object.
    list.SetSize(n);
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        Storable* read = archive.ReadNewObject();
        // The class is checked before the static_cast below, which checks nothing itself. A wrong
        // object belongs to no list yet and must be deleted here.
        if (read && read->ClassId() != T::ClassIdValue) {
            delete read;
            read = nullptr;
            archive.RaiseError(StoreArchive::ErrorDamaged);
        }
        list.At(i) = static_cast<T*>(read);
    }
    DropTrailingNulls(list);
}

} // namespace

ResistanceInfo::ResistanceInfo() : currentIndex(-1), currentTable(nullptr), loadFailed(0)
{
}

ResistanceInfo::~ResistanceInfo()
{
    Clear();
}

uint32_t ResistanceInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* ResistanceInfo::Create()
{
    return new (std::nothrow) ResistanceInfo();
}

// ---- tables ---------------------------------------------------------------

int32_t ResistanceInfo::AddTable(const char16_t* name, const char16_t* columnCaption,
                                 const char16_t* rowCaption, const char16_t* variantName,
                                 int32_t category, int32_t valueKind, int32_t status)
{
    // Each list gets exactly one entry, and a failed allocation still adds a null slot, so the
    // lists stay in step. Users of the entries therefore test for null.
    names.InsertAt(new (std::nothrow) VokText(name ? name : u""), -1);
    columnCaptions.InsertAt(new (std::nothrow) VokText(columnCaption ? columnCaption : u""), -1);
    rowCaptions.InsertAt(new (std::nothrow) VokText(rowCaption ? rowCaption : u""), -1);
    variantNames.InsertAt(new (std::nothrow) VokText(variantName ? variantName : u""), -1);
    tables.InsertAt(new (std::nothrow) BreakpointTable(), -1);
    // The constructor creates no tables, so a new variant set does not nest any further.
    variantSets.InsertAt(new (std::nothrow) ResistanceInfo(), -1);
    categories.InsertAt(category, -1);
    valueKinds.InsertAt(valueKind, -1);
    statuses.InsertAt(status, -1);
    return names.Count() - 1;
}

bool ResistanceInfo::RemoveTable(int32_t index)
{
    if (!InRange(index, names.Count()))
        return false;
    if (InRange(index, tables.Count())) {
        // Compared while the table still exists; after the removal the pointer would refer to a
        // deleted object.
        if (tables.At(index) == currentTable)
            currentTable = nullptr;
        tables.RemoveAt(index, true);
    }
    RemovePointer(names, index);
    RemovePointer(columnCaptions, index);
    RemovePointer(rowCaptions, index);
    RemovePointer(variantNames, index);
    if (InRange(index, variantSets.Count()))
        variantSets.RemoveAt(index, true);
    RemoveInt(categories, index);
    RemoveInt(valueKinds, index);
    RemoveInt(statuses, index);
    return true;
}

void ResistanceInfo::Clear()
{
    // The selection is dropped before the tables it points into are deleted.
    currentTable = nullptr;
    currentIndex = -1;
    tables.DeleteAll();
    names.DeleteAll();
    columnCaptions.DeleteAll();
    rowCaptions.DeleteAll();
    variantNames.DeleteAll();
    variantSets.DeleteAll();
    statuses.RemoveAll();
    categories.RemoveAll();
    valueKinds.RemoveAll();
}

void ResistanceInfo::AppendCopy(const ResistanceInfo& source, int32_t index)
{
    // The entry is first added with its texts and numbers, then its empty table and variant set
    // are filled. If the source has no table at this index, the new one stays empty.
    const int32_t added =
        AddTable(source.GetName(index).CStr(), source.GetColumnCaption(index).CStr(),
                 source.GetRowCaption(index).CStr(), source.GetVariantName(index).CStr(),
                 source.GetCategory(index), source.GetValueKind(index), source.GetStatus(index));
    const BreakpointTable* values = source.GetTable(index);
    BreakpointTable* target = tables.At(added);
    if (values && target)
        target->Assign(*values);
    ResistanceInfo* variants = variantSets.At(added);
    const ResistanceInfo* sourceVariants = source.GetVariants(index);
    // When a variant set is copied from the set that owns it, it meets itself among the source's
    // variants. Leaving that one out keeps the set from being copied into its own new child.
    if (variants && sourceVariants && sourceVariants != this)
        variants->CopyFrom(*sourceVariants);
}

void ResistanceInfo::CopyFrom(const ResistanceInfo& source)
{
    // Copying onto itself would clear the very tables that are to be copied.
    if (&source == this)
        return;
    Clear();
    for (int32_t i = 0; i < source.GetTableCount(); ++i)
        AppendCopy(source, i);
    // Set after the copying, because Clear resets the index to -1. The pointer is taken from this
    // object's own tables, since the source's table belongs to the source. loadFailed is not
    // copied.
    currentIndex = source.currentIndex;
    currentTable = InRange(currentIndex, tables.Count()) ? tables.At(currentIndex) : nullptr;
}

void ResistanceInfo::CopyCategory(const ResistanceInfo& source, int32_t category)
{
    if (&source == this)
        return;
    // Clear also drops the selection, and the chosen tables close up: source indexes 0, 3 and 5
    // become 0, 1 and 2.
    Clear();
    for (int32_t i = 0; i < source.GetTableCount(); ++i)
        if (source.GetCategory(i) == category)
            AppendCopy(source, i);
}

void ResistanceInfo::ReplaceCategory(const ResistanceInfo& source, int32_t category)
{
    if (&source == this)
        return;
    // Runs backwards so that a removal does not shift the tables still to be visited.
    for (int32_t i = GetTableCount() - 1; i >= 0; --i)
        if (GetCategory(i) == category)
            RemoveTable(i);
    for (int32_t i = 0; i < source.GetTableCount(); ++i)
        if (source.GetCategory(i) == category)
            AppendCopy(source, i);
}

// ---- accessors ---------------------------------------------------------------

VokText ResistanceInfo::GetName(int32_t index) const { return TextAt(names, index); }
VokText ResistanceInfo::GetColumnCaption(int32_t index) const { return TextAt(columnCaptions, index); }
VokText ResistanceInfo::GetRowCaption(int32_t index) const { return TextAt(rowCaptions, index); }
VokText ResistanceInfo::GetVariantName(int32_t index) const { return TextAt(variantNames, index); }

bool ResistanceInfo::SetName(const char16_t* text, int32_t index) { return SetTextAt(names, text, index); }
bool ResistanceInfo::SetColumnCaption(const char16_t* text, int32_t index) { return SetTextAt(columnCaptions, text, index); }
bool ResistanceInfo::SetRowCaption(const char16_t* text, int32_t index) { return SetTextAt(rowCaptions, text, index); }
bool ResistanceInfo::SetVariantName(const char16_t* text, int32_t index) { return SetTextAt(variantNames, text, index); }

// The set returned still belongs to this object and is gone after RemoveTable or Clear.
ResistanceInfo* ResistanceInfo::GetVariants(int32_t index) const
{
    if (!InRange(index, variantSets.Count()))
        return nullptr;
    return const_cast<DynPtrArray<ResistanceInfo>&>(variantSets).At(index);
}

bool ResistanceInfo::SelectTable(int32_t index)
{
    // A refused index leaves the earlier selection in place.
    if (!InRange(index, names.Count()))
        return false;
    currentIndex = index;
    currentTable = GetTable(index);
    return true;
}

BreakpointTable* ResistanceInfo::GetTable(int32_t index) const
{
    // With nothing selected currentIndex is -1 as well, so the range check below still returns
    // null.
    if (index == -1)
        index = currentIndex;
    if (!InRange(index, tables.Count()))
        return nullptr;
    return const_cast<DynPtrArray<BreakpointTable>&>(tables).At(index);
}

int32_t ResistanceInfo::GetValueKind(int32_t index) const { return IntAt(valueKinds, index, 0); }
int32_t ResistanceInfo::GetCategory(int32_t index) const { return IntAt(categories, index, 0); }
int32_t ResistanceInfo::GetStatus(int32_t index) const { return IntAt(statuses, index, 0); }

bool ResistanceInfo::SetValueKind(int32_t kind, int32_t index)
{
    // An index past the end is refused; the list is not extended to reach it.
    if (!InRange(index, valueKinds.Count()))
        return false;
    valueKinds.At(index) = kind;
    return true;
}

// ---- lookups --------------------------------------------------------------

namespace {

bool IsCodeLetter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The length of s when it begins with prefix, else -1.
int32_t PrefixLength(const char16_t* s, const char16_t* prefix)
{
    // A text shorter than the prefix fails at its terminator, so the loop does not read past its
    // end. An empty prefix has length 0 and matches every text.
    int32_t n = 0;
    for (; prefix[n]; ++n)
        if (s[n] != prefix[n])
            return -1;
    return n;
}

} // namespace

bool ResistanceInfo::NameStartsWithCode(const VokText& name, const char16_t* code)
{
    // An empty code would otherwise count as the beginning of any name.
    if (!code || !*code)
        return false;
    const char16_t* s = name.CStr();
    if (!s)
        return false;
    const int32_t n = PrefixLength(s, code);
    if (n < 0)
        return false;
    // "CR3-1" must not find "CR3-10", "CR3-1A" or "CR3-1.5".
    const char16_t next = s[n];
    if (IsCodeLetter(next))
        return false;
    // A separator counts as part of the code only with a code character behind it, so "CR3-1-
    // Elbow" is still found by "CR3-1". The character after next is read only when next is a
    // separator, hence not past the terminator.
    if ((next == u'-' || next == u'.' || next == u'_' || next == u'/') && IsCodeLetter(s[n + 1]))
        return false;
    return true;
}

double ResistanceInfo::LeadingNumber(const char16_t* text)
{
    if (!text)
        return 0;
    const char16_t* p = text;
    double sign = 1;
    if (*p == u'+' || *p == u'-') {
        sign = *p == u'-' ? -1 : 1;
        ++p;
    }
    // Digits are gathered by hand: "-12.5x" builds 12, adds 5 * 0.1 and returns -12.5. Leading
    // spaces are not skipped, so " 30" gives 0.
    double value = 0;
    bool digits = false;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + (*p - u'0');
        digits = true;
    }
    // Only a point starts the decimals; "2,5" ends at the comma and gives 2.
    if (*p == u'.') {
        double scale = 0.1;
        for (++p; *p >= u'0' && *p <= u'9'; ++p) {
            value += (*p - u'0') * scale;
            scale /= 10;
            digits = true;
        }
    }
    return digits ? sign * value : 0;
}

int32_t ResistanceInfo::FindTable(const char16_t* code) const
{
    for (int32_t i = 0; i < names.Count(); ++i) {
        const VokText* name = const_cast<DynPtrArray<VokText>&>(names).At(i);
        // Null names are passed over, and a null or empty code matches none, which gives -1.
        if (name && NameStartsWithCode(*name, code))
            return i;
    }
    return -1;
}

BreakpointTable* ResistanceInfo::FindVariant(const char16_t* text) const
{
    if (!text)
        return nullptr;
    for (int32_t i = 0; i < variantNames.Count(); ++i) {
        const VokText* name = const_cast<DynPtrArray<VokText>&>(variantNames).At(i);
        // This is a plain prefix test without the end-of-code check of FindTable, so "Cs" also
        // matches a variant named "Cs2".
        if (!name || !name->CStr() || PrefixLength(name->CStr(), text) < 0)
            continue;
        // A matching name without a table does not end the search; a later match may have one.
        if (BreakpointTable* table = GetTable(i))
            return table;
    }
    return nullptr;
}

BreakpointTable* ResistanceInfo::FindVariantNearest(const char16_t* text, double value) const
{
    if (!text)
        return nullptr;
    double best = 2147483647.0;
    int32_t bestIndex = 0;
    bool found = false;
    for (int32_t i = 0; i < variantNames.Count(); ++i) {
        const VokText* name = const_cast<DynPtrArray<VokText>&>(variantNames).At(i);
        const char16_t* s = name ? name->CStr() : nullptr;
        const int32_t n = s ? PrefixLength(s, text) : -1;
        if (n < 0)
            continue;
        // The number must follow the text directly: "Angle60" searched with "Angle" is read as 60.
        // A space before the number has to be part of the text searched for.
        const double distance = std::fabs(LeadingNumber(s + n) - value);
        // Strictly less, so the first of equals wins: with 30 and 60 at hand, a value of 45 keeps
        // 30 if it comes first.
        if (distance < best) {
            best = distance;
            bestIndex = i;
        }
        found = true;
    }
    return found ? GetTable(bestIndex) : nullptr;
}

// ---- stored form -----------------------------------------------------------

void ResistanceInfo::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    if (reading) {
        // Reset before the tables are replaced, so the old pointer does not outlast its table and
        // a failed read leaves no selection.
        currentTable = nullptr;
        currentIndex = -1;
    }
    // Reading and writing share this one sequence, so the order of the transfers is the stored
    // layout. Moving a line would make existing files unreadable.
    archive.Transfer(currentIndex);
    ResistanceTransferObjects(archive, tables);
    TransferTexts(archive, names);
    TransferTexts(archive, columnCaptions);
    TransferTexts(archive, rowCaptions);
    TransferTexts(archive, variantNames);
    ResistanceTransferObjects(archive, variantSets);
    TransferInts(archive, categories);
    TransferInts(archive, valueKinds);
    TransferInts(archive, statuses);
    archive.EndObject();
    // Evens out the lists before the selection is looked up. A stored index beyond the tables then
    // gives a null currentTable.
    Repair();
    if (reading)
        currentTable = GetTable(currentIndex);
}

void ResistanceInfo::Repair()
{
    // The names set the length. With 5 names, 3 value kinds and 6 categories, two zeros are added
    // to the kinds and the last category is dropped.
    const int32_t n = names.Count();
    // Missing entries take the defaults of a new table; entries beyond the
    // names belong to no table and would shift every table added later.
    while (columnCaptions.Count() < n)
        columnCaptions.InsertAt(new (std::nothrow) VokText(), -1);
    while (rowCaptions.Count() < n)
        rowCaptions.InsertAt(new (std::nothrow) VokText(), -1);
    while (variantNames.Count() < n)
        variantNames.InsertAt(new (std::nothrow) VokText(), -1);
    while (variantSets.Count() < n)
        variantSets.InsertAt(new (std::nothrow) ResistanceInfo(), -1);
    while (categories.Count() < n)
        categories.InsertAt(CategoryFittings, -1);
    while (valueKinds.Count() < n)
        valueKinds.InsertAt(0, -1);
    while (statuses.Count() < n)
        statuses.InsertAt(1, -1);
    // Missing tables get slots but no BreakpointTable, so users of GetTable must be ready for
    // null.
    if (tables.Count() < n)
        tables.AppendSlots(n - tables.Count());
    TrimTo(tables, n);
    TrimTo(columnCaptions, n);
    TrimTo(rowCaptions, n);
    TrimTo(variantNames, n);
    TrimTo(variantSets, n);
    TrimTo(categories, n);
    TrimTo(valueKinds, n);
    TrimTo(statuses, n);
}
