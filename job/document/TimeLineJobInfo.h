// TimeLineJobInfo: one step of a job's time line, a named period from a start
// to an end time; the items' own time lines refer to it by its id.
#ifndef VOK_JOB_DOCUMENT_TIMELINEJOBINFO_H
#define VOK_JOB_DOCUMENT_TIMELINEJOBINFO_H

#include <cstdint>

#include "core/VokText.h"
#include "core/wSystemTime.h"
#include "persist/Storable.h"

class TimeLineJobInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 20121005;

    explicit TimeLineJobInfo(const char16_t* stepName = nullptr);
    ~TimeLineJobInfo() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    TimeLineJobInfo* Clone() const;

    // Whole minutes from start to end, both counted; 0 unless start < end.
    int64_t GetMinutes() const;
    bool Equals(const TimeLineJobInfo& other) const;

    int64_t id;
    VokText name;
    wSystemTime start;      // local time
    wSystemTime end;
};

#endif
