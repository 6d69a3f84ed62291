// OffsetBreakPointTable: a service's offset rules: for each break point the
// limit on the distance between two close bends of a dog-leg and the name
// resolved into the fittings that replace them, applied in table order.
#ifndef VOK_DESIGN_OFFSETBREAKPOINTTABLE_H
#define VOK_DESIGN_OFFSETBREAKPOINTTABLE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class OffsetBreakPoint : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 9050601;

    // Limit kinds: a length, or a factor of a size of the run.
    static constexpr int32_t LimitLength = 0;
    static constexpr int32_t LimitDepthFactor = 1;
    static constexpr int32_t LimitWidthFactor = 2;

    OffsetBreakPoint() = default;
    OffsetBreakPoint(const OffsetBreakPoint& other);
    OffsetBreakPoint& operator=(const OffsetBreakPoint&) = delete;
    ~OffsetBreakPoint() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void Assign(const OffsetBreakPoint& other);
    // Names exact, same kind, values within 0.0001.
    bool Equals(const OffsetBreakPoint& other) const;
    bool Differs(const OffsetBreakPoint& other) const { return !Equals(other); }

    VokText name;
    double value = 0.0;
    int32_t limitKind = LimitLength;
};

// The display label of a limit kind; empty for an unknown kind.
VokText OffsetLimitKindLabel(int32_t limitKind);

class OffsetBreakPointTable : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 9050602;

    OffsetBreakPointTable() = default;
    OffsetBreakPointTable(const OffsetBreakPointTable& other);
    OffsetBreakPointTable& operator=(const OffsetBreakPointTable&) = delete;
    ~OffsetBreakPointTable() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void Assign(const OffsetBreakPointTable& other);
    int32_t Count() const { return entries.Count(); }
    OffsetBreakPoint* EntryAt(int32_t index) const;
    bool Equals(const OffsetBreakPointTable& other) const;
    bool Differs(const OffsetBreakPointTable& other) const { return !Equals(other); }

    DynPtrArray<OffsetBreakPoint> entries{true};
};

void RegisterOffsetBreakPointClasses();

#endif
