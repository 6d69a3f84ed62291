// The item's attribute slots: connectors and seams in pairs (own sheet and
// second skin), record values set under their locks, list counts brought to
// the pattern's, lock flags and shape categories by attribute code.
#include "item/ItemStruct.h"

#include <initializer_list>
#include <new>

#include "database/ConnectorDatabase.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/DamperInfo.h"
#include "item/AirturnDef.h"
#include "item/CollarDef.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/SealantDef.h"
#include "item/SeamDef.h"
#include "item/SplitterDef.h"
#include "item/StiffenerDef.h"
#include "item/SupportDef.h"
#include "patterns/base/Pattern.h"

namespace {

// Written through by callers that got a bad index; reset on every use.
template <class T>
T** ItemSharedSlot()
{
    // There is one slot for each record type, shared by all callers. A record written through it
    // is forgotten at the next bad index, so it must not be used to keep anything.
    static T* slot = nullptr;
    slot = nullptr;
    return &slot;
}

// The result points into the list's own storage, so a caller can replace the entry. It is not
// meant to be held across changes to the list.
template <class T>
T** ItemSlotOf(DynPtrArray<T>& list, int32_t index)
{
    if (index < 0 || index >= list.Count())
        return ItemSharedSlot<T>();
    return &list.Items()[index];
}

// A bad index and an empty entry both give null, so callers need a single test for the two cases.
template <class T>
T* ItemRecordAt(DynPtrArray<T>& list, int32_t index)
{
    return index >= 0 && index < list.Count() ? list.Items()[index] : nullptr;
}

// 1-based n; 0, -1 or past the end: the last entry.
int32_t ItemPairIndex(int32_t n, int32_t count)
{
    // With 4 entries, n = 2 gives index 1, while 0, -1 and 9 give 3. An empty list would give -1,
    // so callers check the count first.
    if (n <= 0 || n > count)
        return count - 1;
    return n - 1;
}

int32_t ItemShapeCategory(int32_t shape)
{
    switch (shape) {
    case 1: return Pattern::CategoryRectangular;
    case 2: return Pattern::CategoryRound;
    case 3: return Pattern::CategoryFlatOval;
    default: return 0;
    }
}

} // namespace

// One set serves all items for as long as the program runs. RememberSkinDefaults writes it;
// AddConnector and InsertSeam read it for the second skin.
ItemStruct::SkinDefaults& ItemStruct::RememberedSkinDefaults()
{
    static SkinDefaults defaults;
    return defaults;
}

// The returned pointer is not null even for a bad index, but the entry it points to can be.
ConnDef** ItemStruct::GetConnectorSlot(int32_t index, bool skin)
{
    return ItemSlotOf(skin ? skinConnectors : connectors, index);
}

SeamDef** ItemStruct::GetSeamSlot(int32_t index, bool skin)
{
    return ItemSlotOf(skin ? skinSeams : seams, index);
}

// Without sizedOnly this is the plain list length, empty entries included. With it, one nonzero
// side is enough: an end of 600 by 0 counts, one of 0 by 0 does not.
int32_t ItemStruct::CountConnectors(bool skin, bool sizedOnly)
{
    DynPtrArray<ConnDef>& list = skin ? skinConnectors : connectors;
    if (!sizedOnly)
        return list.Count();
    int32_t n = 0;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const ConnDef* c = list.Items()[i];
        if (c && c->endKind != 3 && c->shape != 0 && (c->width != 0 || c->depth != 0))
            ++n;
    }
    return n;
}

// Adds a record to both lists, so that an index means the same end on the own sheet and on the
// second skin.
void ItemStruct::AddConnector(int32_t shape, const char16_t* name, int32_t kind)
{
    int32_t first = 0;
    int32_t second = 0;
    // Defaults are held for shapes 1 to 3 only, at shape - 1. Other shapes are looked up in the
    // database, and without one both connectors stay 0.
    if (shape >= 1 && shape <= 3) {
        first = DefaultConnectorFor(shape);
        second = RememberedSkinDefaults().connector[shape - 1];
    } else if (VokDatabase* db = VokDatabase::Get()) {
        first = db->connectors.FindNextOfShape(shape);
        second = db->connectors.FindNextOfShape(shape);
    }
    ConnDef* own = new (std::nothrow) ConnDef(first, name, shape, kind);
    ConnDef* skinEnd = new (std::nothrow) ConnDef(second, name, shape, kind);
    // Both records are needed or neither is added. Deleting a null pointer does nothing, so this
    // frees whichever one was made.
    if (!own || !skinEnd) {
        delete own;
        delete skinEnd;
        return;
    }
    connectors.InsertAt(own, -1);
    skinConnectors.InsertAt(skinEnd, -1);
}

// n is 1-based. For -1 the result is the number of the connector just removed, so 4 when there
// were 4; any other n comes back unchanged, even where the last entry was taken instead.
int32_t ItemStruct::RemoveConnector(int32_t n)
{
    const int32_t count = connectors.Count();
    if (count > 0)
        connectors.RemoveAt(ItemPairIndex(n, count), true);
    // The index is worked out again from this list's own length, so a shorter skin list is not
    // read past its end.
    if (skinConnectors.Count() > 0)
        skinConnectors.RemoveAt(ItemPairIndex(n, skinConnectors.Count()), true);
    return n == -1 ? count : n;
}

// The own seam starts at 0 and the skin seam at the remembered default. As in AddConnector, both
// are inserted or neither is.
void ItemStruct::InsertSeam(int32_t firstEnd, int32_t lastEnd, const char16_t* name,
                            int32_t position)
{
    SeamDef* own = new (std::nothrow) SeamDef(0, firstEnd, lastEnd, name);
    SeamDef* skinSeam =
        new (std::nothrow) SeamDef(RememberedSkinDefaults().seam, firstEnd, lastEnd, name);
    if (!own || !skinSeam) {
        delete own;
        delete skinSeam;
        return;
    }
    seams.InsertAt(own, position);
    skinSeams.InsertAt(skinSeam, position);
}

// Follows the numbering and the result of RemoveConnector, with the skin list again measured by
// itself.
int32_t ItemStruct::RemoveSeam(int32_t n)
{
    const int32_t count = seams.Count();
    if (count > 0)
        seams.RemoveAt(ItemPairIndex(n, count), true);
    if (skinSeams.Count() > 0)
        skinSeams.RemoveAt(ItemPairIndex(n, skinSeams.Count()), true);
    return n == -1 ? count : n;
}

// Existing locks do not protect a connector here: each one is set to 0. Without lock, the lock
// state stays as it was.
void ItemStruct::ClearConnectors(bool lock)
{
    for (DynPtrArray<ConnDef>* list : {&connectors, &skinConnectors})
        for (int32_t i = 0; i < list->Count(); ++i)
            if (ConnDef* c = list->Items()[i]) {
                c->connector = 0;
                if (lock)
                    c->locked = 1;
            }
}

void ItemStruct::ClearSeams(bool lock)
{
    for (DynPtrArray<SeamDef>* list : {&seams, &skinSeams})
        for (int32_t i = 0; i < list->Count(); ++i)
            if (SeamDef* s = list->Items()[i]) {
                s->seam = 0;
                // Only the lock bit is added, so a seam that is switched off remains so.
                if (lock)
                    s->flags |= SeamDef::FlagLocked;
            }
}

void ItemStruct::DeleteConnectors()
{
    connectors.DeleteAll(true);
    connectors.Clear();
    skinConnectors.DeleteAll(true);
    skinConnectors.Clear();
}

void ItemStruct::SetSeamValue(int32_t index, int32_t value, bool skin)
{
    SeamDef* s = ItemRecordAt(skin ? skinSeams : seams, index);
    // Any flag blocks the change, so a switched-off seam refuses a value just as a locked one
    // does.
    if (!s || s->flags != 0)
        return;
    s->seam = value;
    // A length known for the former seam must not be taken for the new one's.
    s->lengthKnown = 0;
}

// Flags are only added here, not removed; SwitchSeamOn takes the switched-off bit away again.
void ItemStruct::MarkSeam(int32_t index, bool lock, bool switchOff)
{
    SeamDef* own = ItemRecordAt(seams, index);
    if (!own)
        return;
    own->seam = 0;
    if (switchOff)
        own->flags |= SeamDef::FlagSwitchedOff;
    if (lock)
        own->flags |= SeamDef::FlagLocked;
    if (SeamDef* skinSeam = ItemRecordAt(skinSeams, index)) {
        skinSeam->seam = 0;
        // The skin seam takes the whole flag word of the own seam, so flags it alone had are
        // replaced.
        skinSeam->flags = own->flags;
    }
}

// Only the switched-off bit goes. A lock stays, and so does the seam value of 0 that MarkSeam
// left.
void ItemStruct::SwitchSeamOn(int32_t index)
{
    for (DynPtrArray<SeamDef>* list : {&seams, &skinSeams})
        if (SeamDef* s = ItemRecordAt(*list, index))
            s->flags &= ~SeamDef::FlagSwitchedOff;
}

// The own sheet's seam answers for the pair, and a bad index reads as not switched off.
bool ItemStruct::IsSeamSwitchedOff(int32_t index)
{
    SeamDef* s = ItemRecordAt(seams, index);
    return s && (s->flags & SeamDef::FlagSwitchedOff) != 0;
}

void ItemStruct::SetCollarValue(int32_t index, int32_t value)
{
    if (CollarDef* c = ItemRecordAt(collars, index))
        c->connector = value;   // the collar's entry is its connector
}

void ItemStruct::SetSplitterValue(int32_t index, int32_t value)
{
    SplitterDef* s = ItemRecordAt(splitters, index);
    if (!s)
        return;
    // The lock counts only while the pattern has splitters. Without a pattern, or with none in it,
    // even a locked record goes to 0.
    if (pattern && pattern->GetSplitterCount() > 0) {
        if (!s->locked)
            s->splitter = value;
    } else {
        s->splitter = 0;
    }
}

void ItemStruct::SetAirturnValue(int32_t index, int32_t value)
{
    AirturnDef* a = ItemRecordAt(airturns, index);
    if (!a)
        return;
    // The same rule as for splitters: no airturns in the pattern means 0, whatever the lock says.
    if (!pattern || pattern->GetAirturnCount() <= 0)
        a->airturn = 0;
    else if (!a->locked)
        a->airturn = value;
}

// Copies the blade gauge of the damper's database entry into the record. It has to run after the
// damper number changes; if no entry is found, the former value stays.
void ItemStruct::RefreshDamperValue(int32_t index)
{
    DamperDef* d = ItemRecordAt(dampers, index);
    if (!d)
        return;
    if (DamperInfo* entry = d->GetDamperInfo())
        d->entryValue = entry->bladeGauge;
}

namespace {

template <class T>
void ItemSyncCount(DynPtrArray<T>& list, int32_t n)
{
    // A negative count is treated like 0 and empties the list.
    if (n <= 0) {
        list.DeleteAll(true);
        list.Clear();
        return;
    }
    while (list.Count() > n)
        list.RemoveAt(-1, true);
    // A list of 1 with n = 3 gains two default records. If memory runs out the list stays short,
    // which index-checked reads such as ItemRecordAt can cope with.
    while (list.Count() < n) {
        T* record = new (std::nothrow) T();
        if (!record)
            return;
        list.InsertAt(record, -1);
    }
}

} // namespace

// Without a pattern the list is left alone rather than emptied.
void ItemStruct::SyncSplitters()
{
    if (pattern)
        ItemSyncCount(splitters, pattern->GetSplitterCount());
}

void ItemStruct::SyncAirturns()
{
    if (pattern)
        ItemSyncCount(airturns, pattern->GetAirturnCount());
}

// Hands out the address of the flag, so the caller can both read and set it. Null means an unknown
// code or a record that is not there. For list records the address lasts only as long as the
// record.
int32_t* ItemStruct::GetLockFlag(int32_t code, int32_t index, bool skin)
{
    switch (code) {
    case 1098: return &insSpecLock;
    case 1099: return &specLock;
    case 2000: {
        ConnDef* c = ItemRecordAt(skin ? skinConnectors : connectors, index);
        return c ? &c->locked : nullptr;
    }
    case 2001: {
        SeamDef* s = ItemRecordAt(skin ? skinSeams : seams, index);
        // This is the seam's whole flag word, not a plain lock: the switched-off bit lives in it
        // as well.
        return s ? &s->flags : nullptr;
    }
    case 3001: return &gaugeLock;
    case 3002: {
        StiffenerDef* s = ItemRecordAt(stiffeners, index);
        return s ? &s->locked : nullptr;
    }
    case 3005: {
        SplitterDef* s = ItemRecordAt(splitters, index);
        return s ? &s->locked : nullptr;
    }
    case 3006: {
        AirturnDef* a = ItemRecordAt(airturns, index);
        return a ? &a->locked : nullptr;
    }
    case 3007: return sealant ? &sealant->locked : nullptr;
    case 3009: return &cost.values[ItemCost::SheetArea].locked;
    case 3010: return &cost.values[ItemCost::MetalWeight].locked;
    case 3011: return &cost.values[ItemCost::MaterialValue].locked;
    case 3012: return &cost.values[ItemCost::InstallCost].locked;
    case 3013: return &cost.values[ItemCost::FabCost].locked;
    // An item has a single support, so only index 0 is accepted.
    case 3014: return support && index == 0 ? &support->locked : nullptr;
    case 3016: {
        DamperDef* d = ItemRecordAt(dampers, index);
        return d ? &d->locked : nullptr;
    }
    case 3500: return &insulation.materialLock;
    case 3502: return &skinMaterialLock;
    case 3506: return &dimSideLock;
    case 3507: return &insulation.statusLock;
    case 3508: return &doubleWallLock;
    case 3509: return &facingLock;
    case 3510: return &insulation.facingLock;
    default: return nullptr;
    }
}

int32_t ItemStruct::GetCategoryFor(int32_t code, int32_t index)
{
    // Pipework and cable tray are decided by the item before any connector is looked at. Otherwise
    // the connector's shape decides, and a missing connector gives 0 instead of the item's
    // category.
    if (code == 2000 || code == 3504) {
        if (categoryFlags & Pattern::CategoryPipework)
            return Pattern::CategoryPipework;
        if (categoryFlags & Pattern::CategoryCableTray)
            return Pattern::CategoryCableTray;
        ConnDef* c = ItemRecordAt(code == 3504 ? skinConnectors : connectors, index);
        return c ? ItemShapeCategory(c->shape) : 0;
    }
    // A collar that does not exist falls through to the item's own category.
    if (code == 2002) {
        if (CollarDef* c = ItemRecordAt(collars, index))
            return c->IsOval() ? Pattern::CategoryFlatOval : Pattern::CategoryRound;
    }
    return categoryFlags & Pattern::CategoryMask;
}

void ItemStruct::RememberSkinDefaults()
{
    // A single-walled item leaves the remembered defaults untouched.
    if (!pattern || !doubleWall)
        return;
    SkinDefaults& defaults = RememberedSkinDefaults();
    bool seen[3] = {false, false, false};
    for (int32_t i = 0; i < skinConnectors.Count(); ++i) {
        const ConnDef* c = skinConnectors.Items()[i];
        // The first connector of each shape wins. With shapes 1, 2, 1 the first two are
        // remembered, the third is passed over, and the default for shape 3 keeps its former
        // value.
        if (c && c->shape >= 1 && c->shape <= 3 && !seen[c->shape - 1]) {
            seen[c->shape - 1] = true;
            defaults.connector[c->shape - 1] = c->connector;
        }
    }
    if (skinSeams.Count() > 0 && skinSeams.Items()[0])
        defaults.seam = skinSeams.Items()[0]->seam;
}

bool ItemStruct::IsConnectorPartOfMainBody(int32_t index, bool skin)
{
    ConnDef* c = ItemRecordAt(skin ? skinConnectors : connectors, index);
    return c && c->partOfMainBody != 0;
}
