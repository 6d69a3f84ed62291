// ChainLeadInfo and BridgeLeadInfo: the lead length and overcut of a join
// where two contours are chain-cut or bridged into one cut.
#ifndef VOK_MANUFACTURE_LEADS_CHAINBRIDGELEADS_H
#define VOK_MANUFACTURE_LEADS_CHAINBRIDGELEADS_H

#include <cstdint>

#include "persist/Storable.h"

class JoinLeadInfo : public Storable
{
public:
    JoinLeadInfo() = default;
    JoinLeadInfo(const JoinLeadInfo& other) : Storable(), length(other.length), overcut(other.overcut) {}
    JoinLeadInfo& operator=(const JoinLeadInfo& other)
    {
        length = other.length;
        overcut = other.overcut;
        return *this;
    }
    ~JoinLeadInfo() override;

    void Serialise(StoreArchive& archive) override;
    bool Equals(const JoinLeadInfo& other) const
    {
        return length == other.length && overcut == other.overcut;
    }

    double length = 2.0;
    // A negative value leaves a gap of its size.
    double overcut = 0.5;
};

class ChainLeadInfo : public JoinLeadInfo
{
public:
    static constexpr uint32_t ClassIdValue = 14059802;
    uint32_t ClassId() const override;
    static Storable* Create();
};

class BridgeLeadInfo : public JoinLeadInfo
{
public:
    static constexpr uint32_t ClassIdValue = 14059801;
    uint32_t ClassId() const override;
    static Storable* Create();
};

#endif
