// TimeLineItemInfo: the dated events of one item (status and placement
// changes per job time line) and the date being viewed.
#ifndef VOK_ITEM_TIMELINEITEMINFO_H
#define VOK_ITEM_TIMELINEITEMINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/wFileTime.h"
#include "persist/Storable.h"

class Matrix3D;
class TimeLineOp;

class TimeLineItemInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 20121001;

    TimeLineItemInfo();
    ~TimeLineItemInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();
    // Clones of every event in order; no view.
    TimeLineItemInfo* Clone() const;

    // Before the first event dated earlier; returns the insert position.
    int32_t Insert(TimeLineOp* op);
    // The status (placement) of the matching event latest in time; -1 (null)
    // without a view or a matching event.
    int32_t StatusAt() const;
    Matrix3D* PlacementAt() const;

    uint64_t viewKey;           // not stored
    wFileTime viewTime;         // not stored
    DynPtrArray<TimeLineOp> ops;   // owning

private:
    TimeLineItemInfo(const TimeLineItemInfo&) = delete;
    TimeLineItemInfo& operator=(const TimeLineItemInfo&) = delete;
    bool HasView() const { return viewKey != 0 && !viewTime.IsNull(); }
};

#endif
