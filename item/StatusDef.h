// StatusDef: an item's status with its history: the status id, when and by
// whom it was set, and the status it replaced (newest first, owned).
#ifndef VOK_ITEM_STATUSDEF_H
#define VOK_ITEM_STATUSDEF_H

#include <cstdint>

#include "core/wSystemTime.h"
#include "persist/Storable.h"

class StatusDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 19070201;

    StatusDef();
    // With history the whole chain is copied; without, previous stays null.
    StatusDef(const StatusDef& other, bool withHistory);
    ~StatusDef() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // Deletes the own history, copies the other's status and its chain.
    void Assign(const StatusDef& other);
    // A changed value pushes the current status into the history. A null
    // time takes the current UTC time; a negative user keeps the user.
    void SetStatus(int32_t newValue, const wSystemTime* when = nullptr, int32_t user = -1);
    void Clear();
    void ClearHistory();
    int32_t GetValue() const { return value; }
    int32_t GetHistoryCount() const;
    // n steps back along the chain; null past its end.
    StatusDef* GetHistoryEntry(int32_t n) const;
    // Same value, time and user along the whole chain.
    bool SameHistory(const StatusDef& other) const;

    int32_t value;
    int32_t userNumber;
    wSystemTime time;       // UTC; all zero when not set
    StatusDef* previous;    // owned

private:
    StatusDef(const StatusDef&) = delete;
    StatusDef& operator=(const StatusDef&) = delete;
};

#endif
