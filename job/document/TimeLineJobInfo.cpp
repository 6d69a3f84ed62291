/*
 * Copies, stores, compares and measures one time line step; Serialise makes the same calls for
 * reading and writing, so their order is the stored layout.
 */
#include "job/document/TimeLineJobInfo.h"

#include <new>

#include "core/wFileTime.h"
#include "persist/StoreArchive.h"

TimeLineJobInfo::TimeLineJobInfo(const char16_t* stepName) : id(0), name(stepName) {}

TimeLineJobInfo::~TimeLineJobInfo() = default;

Storable* TimeLineJobInfo::Create()
{
    return new (std::nothrow) TimeLineJobInfo(nullptr);
}

TimeLineJobInfo* TimeLineJobInfo::Clone() const
{
    // Null when memory runs out; otherwise the copy keeps the id too.
    TimeLineJobInfo* copy = new (std::nothrow) TimeLineJobInfo(name.CStr());
    if (copy) {
        copy->id = id;
        copy->start = start;
        copy->end = end;
    }
    return copy;
}

void TimeLineJobInfo::Serialise(StoreArchive& archive)
{
    archive.Transfer(id);
    archive.TransferText(name);
    archive.Transfer(start);
    archive.Transfer(end);
    archive.EndObject();
}

int64_t TimeLineJobInfo::GetMinutes() const
{
    // An invalid date counts as 0, so a step without a valid end gives 0 minutes.
    const uint64_t from = start.IsValidDate() ? wFileTime(start).Get() : 0;
    const uint64_t to = end.IsValidDate() ? wFileTime(end).Get() : 0;
    if (from >= to)
        return 0;
    // File times count 100 ns units, 600000000 to a minute; 08:00:00 to 08:30:00 gives 30 + 1 =
    // 31.
    return int64_t((to - from) / 600000000ull) + 1;
}

bool TimeLineJobInfo::Equals(const TimeLineJobInfo& other) const
{
    return id == other.id && name.EqualsExact(other.name) && start.Equals(other.start) &&
           end.Equals(other.end);
}
