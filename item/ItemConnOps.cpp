// What a fitting asks of its item while it sets itself up: names and shapes
// of ends on both connector lists, seam names, dampers by end, and the
// sealant record kept for the sheet-metal families.
#include "item/ItemStruct.h"

#include <new>

#include "database/ConnectorDatabase.h"
#include "database/VokDatabase.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/SealantDef.h"
#include "item/SeamDef.h"
#include "patterns/base/Pattern.h"

// Shapes 1 to 3 take their connector from the take-off settings; other shapes are looked up among
// the database's connectors. Without a database the answer is 0.
int32_t ItemStruct::DefaultConnectorFor(int32_t shape)
{
    VokDatabase* db = VokDatabase::Get();
    if (!db)
        return 0;
    switch (shape) {
    case 1: return db->takeOff.defaultRectConnector;
    case 2: return db->takeOff.defaultRoundConnector;
    case 3: return db->takeOff.defaultOvalConnector;
    default: return db->connectors.FindNextOfShape(shape);
    }
}

// The end is 1-based here and the lists are 0-based, so end 1 names entry 0 of both. Both entries
// must exist, otherwise neither is renamed and the two lists stay in step.
void ItemStruct::SetConnectorName(int32_t end, const char16_t* name)
{
    ConnDef* own = GetConnector(end - 1, false);
    ConnDef* skin = GetConnector(end - 1, true);
    if (!own || !skin)
        return;
    own->name = name;
    skin->name = name;
}

void ItemStruct::SetSeamName(int32_t seamNumber, const char16_t* name)
{
    SeamDef* own = GetSeam(seamNumber - 1, false);
    SeamDef* skin = GetSeam(seamNumber - 1, true);
    if (!own || !skin)
        return;
    own->name = name;
    skin->name = name;
}

// Takes a 0-based index, unlike SetConnectorName.
int32_t ItemStruct::GetEndKind(int32_t i)
{
    const ConnDef* c = GetConnector(i, false);
    return c ? c->endKind : 0;
}

namespace {

// true when the connector was changed.
bool ItemConnOpsReshape(ConnDef* c, int32_t shape, const char16_t* name, bool force,
                        int32_t entry)
{
    if (!c || (c->shape == shape && !force))
        return false;
    if (name)
        c->name = name;
    // Only a real change of shape replaces the connector entry. A forced call with the same shape
    // keeps the entry but still takes the name and clears the lock.
    if (c->shape != shape)
        c->connector = entry;
    c->shape = shape;
    c->locked = 0;
    return true;
}

} // namespace

// Reshapes the connector at a 0-based index on both lists. The result speaks for the main list
// only: 1 when it was changed, otherwise the connector's lock value, and 0 when there is no
// connector.
int32_t ItemStruct::SetConnectorShape(int32_t i, int32_t shape, const char16_t* name, bool force)
{
    ConnDef* own = GetConnector(i, false);
    int32_t result = 0;
    if (own) {
        const bool changed =
            ItemConnOpsReshape(own, shape, name, force, DefaultConnectorFor(shape));
        result = changed ? 1 : own->locked;
    }
    // The second list uses the remembered skin defaults for shapes 1 to 3, stored from index 0, so
    // shape 2 reads connector[1].
    const int32_t skinEntry = shape >= 1 && shape <= 3
                                  ? RememberedSkinDefaults().connector[shape - 1]
                                  : DefaultConnectorFor(shape);
    ItemConnOpsReshape(GetConnector(i, true), shape, name, force, skinEntry);
    return result;
}

void ItemStruct::AddDamper(int32_t entry, int32_t end, const char16_t* name)
{
    DamperDef* damper = new (std::nothrow) DamperDef(entry, end, name);
    if (damper)
        dampers.InsertAt(damper, -1);
}

// Dampers store a 0-based end while the caller asks with a 1-based one: a damper with end 0
// answers for end 1. The result is the 1-based position of the first match, which leaves 0 free
// for none.
int32_t ItemStruct::FindDamperAtEnd(int32_t end)
{
    for (int32_t i = 0; i < dampers.Count(); ++i) {
        const DamperDef* d = dampers.Items()[i];
        if (d && d->end + 1 == end)
            return i + 1;
    }
    return 0;
}

void ItemStruct::UpdateSealant()
{
    const int32_t main = GetMainCategory();
    if (pattern && (main == Pattern::CategoryRectangular || main == Pattern::CategoryRound ||
                    main == Pattern::CategoryFlatOval)) {
        // An existing record is kept, so repeated calls do not lose its values.
        if (!sealant)
            sealant = new (std::nothrow) SealantDef();
        return;
    }
    // Other categories, and items without a pattern, drop the record. The pointer is cleared so
    // that a later call can create a new one.
    delete sealant;
    sealant = nullptr;
}
