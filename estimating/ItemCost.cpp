#include "estimating/ItemCost.h"

#include <new>

#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

ItemCost::ItemCost()
{
    Init();
}

ItemCost::ItemCost(const ItemCost& other) : Storable()
{
    *this = other;
}

ItemCost& ItemCost::operator=(const ItemCost& other)
{
    if (&other == this)
        return *this;
    for (int32_t i = 0; i < ValueCount; ++i)
        values[i] = other.values[i];
    for (int32_t i = 0; i < FactorCount; ++i)
        factors[i] = other.factors[i];
    locked = other.locked;
    invoiced = other.invoiced;
    supplierGroup = other.supplierGroup;
    length = other.length;
    lengthCosted = other.lengthCosted;
    costByMembers = other.costByMembers;
    spareInt = other.spareInt;
    count = other.count;
    operatingCost = other.operatingCost;
    lifeSpan = other.lifeSpan;
    return *this;
}

void ItemCost::Init()
{
    for (int32_t i = 0; i < ValueCount; ++i)
        values[i].Reset();
    for (int32_t i = 0; i < FactorCount; ++i)
        factors[i] = 1.0;
    locked = 0;
    invoiced = 0;
    supplierGroup = -1;
    length = 0;
    lengthCosted = -1;
    costByMembers = 0;
    spareInt = 0;
    count = 1;
    operatingCost = 0;
    lifeSpan = 0;
}

Storable* ItemCost::Create()
{
    return new (std::nothrow) ItemCost();
}

void ItemCost::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ItemCost::Create, ClassIdValue, u"ItemCost");
    if (!registry->HasClass(VokEstVal::ClassIdValue))
        RegisterStorableClass(registry, &VokEstVal::Create, VokEstVal::ClassIdValue, u"VokEstVal");
}

bool ItemCost::Equals(const ItemCost& other) const
{
    for (int32_t i = 0; i < ValueCount; ++i)
        if (!values[i].Equals(other.values[i]))
            return false;
    for (int32_t i = 0; i < FactorCount; ++i)
        if (factors[i] != other.factors[i])
            return false;
    return locked == other.locked && invoiced == other.invoiced &&
           supplierGroup == other.supplierGroup && length == other.length &&
           lengthCosted == other.lengthCosted && costByMembers == other.costByMembers &&
           spareInt == other.spareInt && count == other.count &&
           operatingCost == other.operatingCost && lifeSpan == other.lifeSpan;
}

void ItemCost::Serialise(StoreArchive& archive)
{
    for (int32_t i = 0; i < ValueCount; ++i)
        archive.TransferObject(&values[i]);
    archive.NextSection();
    for (int32_t i = 0; i < FactorCount; ++i)
        archive.TransferDouble(factors[i]);
    archive.Transfer(locked);
    archive.TransferDouble(invoiced);
    archive.NextSection();
    archive.Transfer(lengthCosted);
    archive.TransferDouble(length);
    archive.Transfer(count);
    archive.Transfer(supplierGroup);
    archive.Transfer(costByMembers);
    archive.TransferDouble(operatingCost);
    archive.TransferDouble(lifeSpan);
    archive.Transfer(spareInt);
    archive.EndObject();
}
