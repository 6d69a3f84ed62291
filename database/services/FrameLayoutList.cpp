/*
 * Keeps frame layouts that are addressed by their entryNumber, not by position, and draws new
 * numbers from a counter. Lookups scan the array from the front, skip null slots and report the
 * first match. Copying, adding, removing and loading all run RaiseIdCounter, which keeps the
 * counter above the numbers in use.
 */
#include "database/services/FrameLayoutList.h"

#include "persist/StoredObjectList.h"
#include "persist/StoreArchive.h"
#include "views/framelayout/FrameLayoutObj.h"

FrameLayoutList::FrameLayoutList() = default;

FrameLayoutList::~FrameLayoutList() = default;

uint32_t FrameLayoutList::ClassId() const
{
    return ClassIdValue;
}

Storable* FrameLayoutList::Create()
{
    return new FrameLayoutList();
}

FrameLayoutObj*& FrameLayoutList::GetAt(int32_t index)
{
    if (index >= 0 && index < layouts.Count())
        return layouts.At(index);
    // The result is a reference, so a bad index needs a real slot to refer to. It is shared and
    // nulled on each such call, so whatever a caller stored there is dropped.
    static FrameLayoutObj* emptySlot = nullptr;
    emptySlot = nullptr;
    return emptySlot;
}

int32_t FrameLayoutList::IndexOf(int32_t layoutId) const
{
    DynPtrArray<FrameLayoutObj>& own = const_cast<DynPtrArray<FrameLayoutObj>&>(layouts);
    for (int32_t i = 0; i < own.Count(); ++i) {
        if (own.At(i) && own.At(i)->entryNumber == layoutId)
            return i;
    }
    return -1;
}

FrameLayoutObj* FrameLayoutList::Find(int32_t layoutId) const
{
    const int32_t at = IndexOf(layoutId);
    return at >= 0 ? const_cast<DynPtrArray<FrameLayoutObj>&>(layouts).At(at) : nullptr;
}

// Moves the counter past the ids present: with counter 5 and ids 3 and 7 it becomes 8. INT32_MAX
// is passed over because adding 1 would overflow.
void FrameLayoutList::RaiseIdCounter()
{
    for (int32_t i = 0; i < layouts.Count(); ++i) {
        FrameLayoutObj* layout = layouts.At(i);
        if (layout && layout->entryNumber >= m_nextLayoutId && layout->entryNumber < INT32_MAX)
            m_nextLayoutId = layout->entryNumber + 1;
    }
    if (m_nextLayoutId < 1)
        m_nextLayoutId = 1;
}

int32_t FrameLayoutList::AddNew()
{
    RaiseIdCounter();
    const int32_t id = m_nextLayoutId;
    layouts.InsertAt(new FrameLayoutObj(id, FrameProperties()), -1);
    m_nextLayoutId = id + 1;
    return id;
}

int32_t FrameLayoutList::Remove(int32_t layoutId)
{
    // The counter keeps the removed id from being handed out again.
    RaiseIdCounter();
    const int32_t at = IndexOf(layoutId);
    if (at < 0)
        return 0;
    layouts.RemoveAt(at, true);
    return 1;
}

// Ignores case and takes a null name as empty. A null fileTime matches on the name alone;
// otherwise the time stamp must be equal too. Returns the id, or -1.
int32_t FrameLayoutList::FindByName(const char16_t* name, const wFileTime* fileTime) const
{
    DynPtrArray<FrameLayoutObj>& own = const_cast<DynPtrArray<FrameLayoutObj>&>(layouts);
    for (int32_t i = 0; i < own.Count(); ++i) {
        FrameLayoutObj* layout = own.At(i);
        if (!layout || !layout->Properties().name.EqualsNoCase(name ? name : u""))
            continue;
        if (fileTime && layout->timeStamp.Get() != fileTime->Get())
            continue;
        return layout->entryNumber;
    }
    return -1;
}

int32_t FrameLayoutList::FindEqual(const FrameLayoutObj& wanted, int32_t mode) const
{
    DynPtrArray<FrameLayoutObj>& own = const_cast<DynPtrArray<FrameLayoutObj>&>(layouts);
    for (int32_t i = 0; i < own.Count(); ++i) {
        FrameLayoutObj* layout = own.At(i);
        if (layout && layout->IsSameEntry(&wanted, mode))
            return layout->entryNumber;
    }
    return -1;
}

// The counter stays as it is, so ids given out earlier are not reused after clearing.
void FrameLayoutList::Clear()
{
    layouts.DeleteAll();
}

void FrameLayoutList::Copy(const FrameLayoutList& other)
{
    // Copying onto itself would delete the source layouts before they are cloned.
    if (&other == this)
        return;
    layouts.DeleteAll();
    DynPtrArray<FrameLayoutObj>& from = const_cast<DynPtrArray<FrameLayoutObj>&>(other.layouts);
    for (int32_t i = 0; i < from.Count(); ++i) {
        if (from.At(i))
            layouts.InsertAt(from.At(i)->Clone(), -1);
    }
    // The higher counter wins, so ids already used up in either list stay retired.
    if (other.m_nextLayoutId > m_nextLayoutId)
        m_nextLayoutId = other.m_nextLayoutId;
    RaiseIdCounter();
}

void FrameLayoutList::Serialise(StoreArchive& archive)
{
    TransferStoredObjectList(archive, layouts);
    // The id counter, after the layouts: readers that know none skip it, and
    // files without it start from the ids they hold.
    archive.NextSection();
    int32_t counter = archive.IsReading() ? 0 : m_nextLayoutId;
    archive.Transfer(counter);
    archive.EndObject();
    if (archive.IsReading()) {
        // A counter still at 0 becomes 1, and loaded layouts 2 and 5 then raise it to 6. Unlike
        // Copy, loading replaces the previous counter even when that was higher.
        m_nextLayoutId = counter < 1 ? 1 : counter;
        RaiseIdCounter();
    }
}
