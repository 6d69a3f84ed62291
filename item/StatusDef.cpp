/*
 * Keeps an item's current status at the head of a linked chain of older ones. SetStatus moves the
 * old state into a new node behind the head, so the head object stays the same and pointers to it
 * remain valid. Each node owns the next older one, which is why copying is explicit and clearing
 * walks the chain. Serialise writes the direct predecessor as a nested object, preceded by a flag.
 */
#include "item/StatusDef.h"

#include <new>

#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

StatusDef::StatusDef() : value(0), userNumber(0), time(false), previous(nullptr) {}

StatusDef::StatusDef(const StatusDef& other, bool withHistory)
    : Storable(), value(other.value), userNumber(other.userNumber), time(other.time),
      previous(nullptr)
{
    if (withHistory)
        Assign(other);
}

StatusDef::~StatusDef()
{
    ClearHistory();
}

Storable* StatusDef::Create()
{
    return new (std::nothrow) StatusDef();
}

void StatusDef::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &StatusDef::Create, ClassIdValue, u"StatusDef");
}

void StatusDef::ClearHistory()
{
    // Iteratively, so that a long chain does not recurse once per entry.
    StatusDef* p = previous;
    // The chain is detached first, and each node is cut from its successor before it is deleted.
    // Its destructor calls ClearHistory again and then finds nothing to do.
    previous = nullptr;
    while (p) {
        StatusDef* next = p->previous;
        p->previous = nullptr;
        delete p;
        p = next;
    }
}

void StatusDef::Assign(const StatusDef& other)
{
    // Without this test, assigning a record to itself would delete the chain it is about to copy.
    if (&other == this)
        return;
    ClearHistory();
    value = other.value;
    userNumber = other.userNumber;
    time = other.time;
    StatusDef* tail = this;
    // Copies are added at the tail, which keeps the order newest first. If memory runs out the
    // copy ends early, with the newest entries kept.
    for (const StatusDef* p = other.previous; p; p = p->previous) {
        StatusDef* copy = new (std::nothrow) StatusDef(*p, false);
        if (!copy)
            break;
        tail->previous = copy;
        tail = copy;
    }
}

void StatusDef::SetStatus(int32_t newValue, const wSystemTime* when, int32_t user)
{
    // Setting the same value again refreshes only the time and user. From status 1, setting 2
    // twice leaves one history entry, for status 1. If the node cannot be allocated, the status
    // still changes but that step is not recorded.
    if (newValue != value) {
        StatusDef* old = new (std::nothrow) StatusDef(*this, false);
        if (old) {
            old->previous = previous;
            previous = old;
        }
    }
    value = newValue;
    time = when ? *when : wSystemTime::Current(false);
    if (user >= 0)
        userNumber = user;
}

void StatusDef::Clear()
{
    value = 0;
    userNumber = 0;
    time.Clear();
    ClearHistory();
}

int32_t StatusDef::GetHistoryCount() const
{
    // The current status is counted too, so the result is at least 1.
    int32_t n = 1;
    for (const StatusDef* p = previous; p; p = p->previous)
        ++n;
    return n;
}

StatusDef* StatusDef::GetHistoryEntry(int32_t n) const
{
    if (n < 0)
        return nullptr;
    const StatusDef* p = this;
    // An n of 0 returns this record itself. With two older entries, 2 gives the oldest and 3 gives
    // null.
    while (p && n-- > 0)
        p = p->previous;
    return const_cast<StatusDef*>(p);
}

bool StatusDef::SameHistory(const StatusDef& other) const
{
    const StatusDef* a = this;
    const StatusDef* b = &other;
    while (a && b) {
        if (a->value != b->value || a->userNumber != b->userNumber || !a->time.Equals(b->time))
            return false;
        a = a->previous;
        b = b->previous;
    }
    // Both chains must end together, so a history that merely begins like the other does not
    // match.
    return a == nullptr && b == nullptr;
}

void StatusDef::Serialise(StoreArchive& archive)
{
    archive.Transfer(value);
    archive.Transfer(time);
    archive.Transfer(userNumber);
    archive.NextSection();
    // The flag tells the reader whether a nested object comes next.
    int32_t follows = previous ? 1 : 0;
    archive.Transfer(follows);
    if (archive.IsWriting()) {
        if (previous)
            archive.WriteObject(previous);
    } else {
        // The old chain is released before the pointer is replaced. An object of another class is
        // deleted, leaving the history empty.
        ClearHistory();
        if (follows) {
            Storable* read = archive.ReadNewObject();
            if (read && read->IsClass(ClassIdValue))
                previous = static_cast<StatusDef*>(read);
            else
                delete read;
        }
    }
    archive.EndObject();
}
