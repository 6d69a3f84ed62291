/*
 * Fills the class registry with the id, name and factory of each record class in one table, so
 * that stored records can be made again from their ids. RegisterItemClasses also hooks the end
 * stiffener query into Pattern, installs the item record summaries and lets some record classes
 * add properties that the registry answers. The hook lets a pattern reach its owning item through
 * a plain function pointer. The table's classes and the hook are checked before they are set, so a
 * repeated call leaves those already in place alone.
 */
#include "item/ItemClasses.h"

#include "database/StiffenPos.h"
#include "geometry/kernel/Point3D.h"
#include "item/AirturnDef.h"
#include "item/CollarDef.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/DecoilerInfo.h"
#include "item/DisplayableInformation.h"
#include "item/FlowInfo.h"
#include "item/InsulationInfo.h"
#include "item/ItemRecordSummary.h"
#include "item/ItemStruct.h"
#include "item/SealantDef.h"
#include "item/SeamDef.h"
#include "item/SilencerDef.h"
#include "item/SplitterDef.h"
#include "item/StiffenerDef.h"
#include "item/SupportDef.h"
#include "item/OverrideAttributes.h"
#include "patterns/base/Pattern.h"
#include "persist/StorableRegistry.h"

namespace {

struct ItemClass
{
    // The key the registry is asked for before a row is added, so it must be unique: once one row
    // is registered, a later row with the same id is skipped.
    uint32_t id;
    const char16_t* name;
    StorableFactory make;
};

// The item's attribute records.
const ItemClass kItemClasses[] = {
    {ConnDef::ClassIdValue, u"ConnDef", &ConnDef::Create},
    {SeamDef::ClassIdValue, u"SeamDef", &SeamDef::Create},
    {SplitterDef::ClassIdValue, u"SplitterDef", &SplitterDef::Create},
    {AirturnDef::ClassIdValue, u"AirturnDef", &AirturnDef::Create},
    {SupportDef::ClassIdValue, u"SupportDef", &SupportDef::Create},
    {DamperDef::ClassIdValue, u"DamperDef", &DamperDef::Create},
    {SilencerDef::ClassIdValue, u"SilencerDef", &SilencerDef::Create},
    {SealantDef::ClassIdValue, u"SealantDef", &SealantDef::Create},
    {CollarDef::ClassIdValue, u"CollarDef", &CollarDef::Create},
    {FlowInfo::ClassIdValue, u"FlowInfo", &FlowInfo::Create},
    {DisplayableInformation::ClassIdValue, u"DisplayableInformation", &DisplayableInformation::Create},
    {DisplayableInformationByLayout::ClassIdValue, u"DisplayableInformationByLayout",
     &DisplayableInformationByLayout::Create},
    {StiffenerDef::ClassIdValue, u"StiffenerDef", &StiffenerDef::Create},
    {StiffenerPos::ClassIdValue, u"StiffenerPos", &StiffenerPos::Create},
    {DecoilerInfo::ClassIdValue, u"DecoilerInfo", &DecoilerInfo::Create},
    {DecoilerFolds::ClassIdValue, u"DecoilerFolds", &DecoilerFolds::Create},
    {InsulationInfo::ClassIdValue, u"InsulationInfo", &InsulationInfo::Create},
    // Display overrides of an item drawn in a 3D view.
    {OverrideAttributes::ClassIdValue, u"OverrideAttributes", &OverrideAttributes::Create},
};

// The owning item's end stiffener answers the pattern's edge hole rows.
bool ItemClassesEndStiffenerHoles(const Pattern* pattern, int32_t end, int32_t side,
                                  int32_t* count, double* diameter, double* inset)
{
    // A missing pattern or a pattern without an item answers false, and the caller's outputs stay
    // untouched.
    ItemStruct* item = pattern ? pattern->GetItem() : nullptr;
    if (!item)
        return false;
    bool present = false;
    // The results go into locals first, so the outputs are written only when the answer is true.
    double d = 0, at = 0;
    // The item hands back the inset before the diameter, the reverse of this function's own
    // parameters. Both are doubles, so a swap would compile unnoticed.
    const int32_t n = item->GetEndStiffenerHoles(end, side, &at, &d, &present);
    // Both conditions must hold: a count of 4 with present still false counts as no holes.
    if (n <= 0 || !present)
        return false;
    // Each output is optional; a caller passes null for what it does not need.
    if (count)
        *count = n;
    if (diameter)
        *diameter = d;
    if (inset)
        *inset = at;
    return true;
}

} // namespace

void RegisterItemClasses()
{
    // A hook that is already set is kept, whoever set it.
    if (!Pattern::endStiffenerHoles)
        Pattern::endStiffenerHoles = &ItemClassesEndStiffenerHoles;
    // The item cache reads item files through item records.
    ItemRecordSummary::Install();
    StorableRegistry* registry = StorableRegistry::Instance();
    for (const ItemClass& c : kItemClasses) {
        if (!registry->HasClass(c.id))
            RegisterStorableClass(registry, c.make, c.id, c.name);
    }
    // The item's own class is registered by itself and has no row in the table.
    ItemStruct::RegisterStoredClass();
    // Properties the class registry answers for the records.
    DamperDef::RegisterProperties();
    SplitterDef::RegisterProperties();
    AirturnDef::RegisterProperties();
    InsulationInfo::RegisterProperties();
    // Nested objects the records store.
    Point3D::RegisterStoredClass();
    StiffenPos::RegisterStoredClasses();
}
