/*
 * Stores the lead values shared by chain and bridge joins, and gives each kind its class id and
 * factory.
 */
#include "manufacture/leads/ChainBridgeLeads.h"

#include <new>

#include "persist/StoreArchive.h"

JoinLeadInfo::~JoinLeadInfo() {}

void JoinLeadInfo::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(length);
    archive.TransferDouble(overcut);
    archive.EndObject();
}

uint32_t ChainLeadInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* ChainLeadInfo::Create()
{
    // Running out of memory yields null here, not an exception.
    return new (std::nothrow) ChainLeadInfo();
}

uint32_t BridgeLeadInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* BridgeLeadInfo::Create()
{
    return new (std::nothrow) BridgeLeadInfo();
}
