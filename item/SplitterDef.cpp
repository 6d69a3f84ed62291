/*
 * Stores the splitters of an item as a database number plus a list of points, where x is a
 * splitter's length and y its position across. Serialise checks a stored count before it fills the
 * list, and FixingCount adds up the fixings from the lengths. Script access is split: LOCKED is
 * served by two callbacks that RegisterProperties adds to the class's registry entry, and VALUE by
 * the class itself once the base class has not handled the key.
 */
#include "item/SplitterDef.h"

#include <new>

#include "database/SplitterInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/SplitterDatabase.h"
#include "item/RecordKeys.h"
#include "persist/ScriptValue.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// The cast relies on the callback being registered under SplitterDef's own class id, as
// RegisterProperties does.
ScriptValue& SplitterLockedGet(Storable* object, ScriptValue& result)
{
    result.SetBool(static_cast<SplitterDef*>(object)->locked != 0);
    return result;
}

void SplitterLockedSet(Storable* object, const ScriptValue& value)
{
    static_cast<SplitterDef*>(object)->locked = value.IsTrue() ? 1 : 0;
}

// A double and a double per position.
constexpr uint32_t kSplitterPositionBytes = 16;
constexpr int32_t kSplitterMaxPositions = 100000;

} // namespace

SplitterDef::SplitterDef(int32_t splitterNumber) : splitter(splitterNumber), locked(0)
{
}

Storable* SplitterDef::Create()
{
    return new (std::nothrow) SplitterDef();
}

SplitterDef* SplitterDef::Clone() const
{
    SplitterDef* copy = new (std::nothrow) SplitterDef(splitter);
    if (!copy)
        return nullptr;
    copy->positions = positions;
    copy->locked = locked;
    return copy;
}

void SplitterDef::Serialise(StoreArchive& archive)
{
    // When reading, the count starts at 0 and is replaced by the stored one.
    int32_t count = archive.IsReading() ? 0 : positions.Count();
    archive.Transfer(count);
    if (archive.IsReading()) {
        positions.RemoveAll();
        if (count < 0 || count > kSplitterMaxPositions)
            archive.RaiseError(StoreArchive::ErrorDamaged);
        // The count is checked against the data before the loop: 10 positions need 160 bytes. On
        // failure the object is closed with an empty list, and splitter and locked keep their
        // former values.
        if (archive.HasError() || !archive.CountFits(count, kSplitterPositionBytes)) {
            archive.EndObject();
            return;
        }
        for (int32_t i = 0; i < count; ++i) {
            double x = 0;
            double y = 0;
            archive.TransferDouble(x);
            archive.TransferDouble(y);
            positions.InsertAt(Point2D(x, y), -1);
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            Point2D& p = positions.At(i);
            archive.TransferDouble(p.X());
            archive.TransferDouble(p.Y());
        }
    }
    archive.Transfer(splitter);
    archive.Transfer(locked);
    archive.EndObject();
}

SplitterInfo* SplitterDef::GetSplitterInfo() const
{
    return VokDatabase::Get()->splitters.GetSplitter(splitter, false);
}

VokText SplitterDef::EntryName() const
{
    SplitterInfo* entry = GetSplitterInfo();
    return entry ? entry->MarkedName() : VokText();
}

int32_t SplitterDef::FixingCount() const
{
    // The flag is true so that a missing number gives null and counts as 0 fixings, instead of
    // being worked out from a placeholder.
    SplitterInfo* entry = VokDatabase::Get()->splitters.GetSplitter(splitter, true);
    if (!entry)
        return 0;
    int64_t total = 0;
    DynArray<Point2D>& list = const_cast<DynArray<Point2D>&>(positions);
    // The sum is kept in 64 bits, and the loop stops once it reaches 2147483647. The result is
    // then capped there, so a long list cannot wrap round to a negative count.
    for (int32_t i = 0; i < list.Count() && total < 2147483647; ++i)
        total += entry->FixingsFor(list.At(i).X());
    return total < 2147483647 ? int32_t(total) : 2147483647;
}

ScriptValue SplitterDef::GetProperty(const char16_t* key, const char16_t* index)
{
    // The base class goes first, and a value it has set is returned unchanged. VALUE is tried only
    // when it leaves the result unset.
    ScriptValue value = Storable::GetProperty(key, index);
    if (value.IsSet())
        return value;
    if (RecordKeys::Is(key, u"VALUE"))
        value.Set(EntryName(), ScriptValue::KindText);
    return value;
}

bool SplitterDef::SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index)
{
    if (Storable::SetProperty(value, key, index))
        return true;
    if (RecordKeys::Is(key, u"VALUE"))
        return RecordKeys::SetEntryNumber(value, splitter, &VokDatabase::Get()->splitters);
    return false;
}

void SplitterDef::RegisterProperties()
{
    StorableClassEntry* entry = StorableRegistry::Instance()->FindById(ClassIdValue);
    // The lookup by name keeps a repeated call from adding the property twice. Without a registry
    // entry for the class nothing is added, so the class has to be registered first.
    if (entry && !entry->FindProperty(u"LOCKED"))
        entry->AddProperty(u"LOCKED", &SplitterLockedGet, &SplitterLockedSet);
}
