/*
 * Enters the stored estimating classes in the storable registry from one fixed table of id, name
 * and factory. Ids the registry already knows are passed over, so the function can run again
 * without entering a class twice.
 */
#include "estimating/EstimatingClasses.h"

#include "estimating/CostVariation.h"
#include "estimating/DbPriceLink.h"
#include "estimating/DiscountList.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/LabourRateInfo.h"
#include "estimating/LatheCutInfo.h"
#include "estimating/PriceList.h"
#include "estimating/ProductEntry.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTableDatabase.h"
#include "estimating/rates/GangRate.h"
#include "persist/StorableRegistry.h"

namespace {

// One row of the table; make points to the static Create function that returns a new, empty object
// of the class.
struct EstimatingClass
{
    uint32_t id;
    const char16_t* name;
    StorableFactory make;
};

// A further class is registered by adding a row. The ids are taken from the classes' own
// constants, so a changed id needs no second edit here. Ids must differ, because a later row with
// an id already registered is skipped.
const EstimatingClass kClasses[] = {
    {PriceList::ClassIdValue, u"PriceList", &PriceList::Create},
    {SupplierGroupDatabase::ClassIdValue, u"SupplierGroupDatabase", &SupplierGroupDatabase::Create},
    {SupplierGroup::ClassIdValue, u"SupplierGroup", &SupplierGroup::Create},
    {ProductEntry::ClassIdValue, u"ProductEntry", &ProductEntry::Create},
    {ProductEntryInfo::ClassIdValue, u"ProductEntryInfo", &ProductEntryInfo::Create},
    {DiscountList::ClassIdValue, u"DiscountList", &DiscountList::Create},
    {DiscountInfo::ClassIdValue, u"DiscountInfo", &DiscountInfo::Create},
    {TimesTable::ClassIdValue, u"TimesTable", &TimesTable::Create},
    {TimesTableDatabase::ClassIdValue, u"TimesTableDatabase", &TimesTableDatabase::Create},
    // Labour rates of the estimating set-up.
    {LabourRateInfo::ClassIdValue, u"LabourRateInfo", &LabourRateInfo::Create},
    // Gangs, and the estimating set-up that holds them.
    {GangDay::ClassIdValue, u"GangDay", &GangDay::Create},
    {GangElement::ClassIdValue, u"GangElement", &GangElement::Create},
    {GangRate::ClassIdValue, u"GangRate", &GangRate::Create},
    {EstimatingInfo::ClassIdValue, u"EstimatingInfo", &EstimatingInfo::Create},
    // Portable cost references of exported entries.
    {DbPriceLink::ClassIdValue, u"DbPriceLink", &DbPriceLink::Create},
    // The lathe cut a flat part carries.
    {LatheCutInfo::ClassIdValue, u"LatheCutInfo", &LatheCutInfo::Create},
    // A job's estimate variations.
    {CostVariation::ClassIdValue, u"CostVariation", &CostVariation::Create},
};

} // namespace

void RegisterEstimatingClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    for (const EstimatingClass& c : kClasses) {
        // An earlier registration of the same id stays in force.
        if (!registry->HasClass(c.id))
            RegisterStorableClass(registry, c.make, c.id, c.name);
    }
}
