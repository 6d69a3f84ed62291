// TimeLineOp: one dated event of an item's time line, keyed by the job
// time line it belongs to; TimeLineStatusOp and TimeLineMoveOp carry the
// status or the placement that holds from that date on.
#ifndef VOK_ITEM_TIMELINEOP_H
#define VOK_ITEM_TIMELINEOP_H

#include <cstdint>

#include "core/wSystemTime.h"
#include "geometry/kernel/Matrix3D.h"
#include "persist/Storable.h"

class wFileTime;

class TimeLineOp : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 20121002;
    enum : int32_t { KindStatus = 1, KindMove = 2 };

    explicit TimeLineOp(int32_t opKind = -1);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    virtual TimeLineOp* Clone() const;
    // Same kind and key, and dated not later than t.
    virtual bool Matches(int32_t matchKind, uint64_t matchKey, const wFileTime& t) const;
    // The date as a file time (zero when undated).
    wFileTime When() const;

    int32_t kind;
    wSystemTime when;
    uint64_t key;

protected:
    void CopyBaseTo(TimeLineOp* copy) const;
    // The fields after the base ones (second section).
    virtual void SerialiseMore(StoreArchive& archive);
};

class TimeLineStatusOp : public TimeLineOp
{
public:
    static constexpr uint32_t ClassIdValue = 20121004;

    explicit TimeLineStatusOp(int32_t statusValue = -1);
    uint32_t ClassId() const override { return ClassIdValue; }
    static Storable* Create();
    TimeLineOp* Clone() const override;

    int32_t status;

protected:
    void SerialiseMore(StoreArchive& archive) override;
};

class TimeLineMoveOp : public TimeLineOp
{
public:
    static constexpr uint32_t ClassIdValue = 20121003;

    TimeLineMoveOp();
    uint32_t ClassId() const override { return ClassIdValue; }
    static Storable* Create();
    TimeLineOp* Clone() const override;

    Matrix3D placement;

protected:
    void SerialiseMore(StoreArchive& archive) override;
};

#endif
