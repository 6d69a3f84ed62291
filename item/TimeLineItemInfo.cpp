/*
 * Stores an item's dated events and answers which status or placement holds at the viewed date.
 * Insert places new events newest first, but the lookups scan the whole list and compare dates, so
 * they do not depend on that order. Both lookups need viewKey and viewTime set beforehand, since
 * neither is stored or cloned. Reading rebuilds the list from the archive and keeps only the three
 * event classes.
 */
#include "item/TimeLineItemInfo.h"

#include <new>

#include "item/TimeLineOp.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

// The true makes ops the owner of its events; a zero viewKey means there is no view yet.
TimeLineItemInfo::TimeLineItemInfo() : viewKey(0), viewTime(false), ops(true) {}

TimeLineItemInfo::~TimeLineItemInfo() = default;

Storable* TimeLineItemInfo::Create()
{
    return new (std::nothrow) TimeLineItemInfo();
}

void TimeLineItemInfo::RegisterStoredClass()
{
    // Each id is tested first, so calling this again does not register a class twice.
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &TimeLineItemInfo::Create, ClassIdValue, u"TimeLineItemInfo");
    if (!registry->HasClass(TimeLineOp::ClassIdValue))
        RegisterStorableClass(registry, &TimeLineOp::Create, TimeLineOp::ClassIdValue, u"TimeLineOp");
    if (!registry->HasClass(TimeLineStatusOp::ClassIdValue))
        RegisterStorableClass(registry, &TimeLineStatusOp::Create, TimeLineStatusOp::ClassIdValue,
                              u"TimeLineStatusOp");
    if (!registry->HasClass(TimeLineMoveOp::ClassIdValue))
        RegisterStorableClass(registry, &TimeLineMoveOp::Create, TimeLineMoveOp::ClassIdValue,
                              u"TimeLineMoveOp");
}

TimeLineItemInfo* TimeLineItemInfo::Clone() const
{
    TimeLineItemInfo* copy = new (std::nothrow) TimeLineItemInfo();
    if (!copy)
        return nullptr;
    // Empty slots are left out, so positions in the copy can differ from those in the source.
    for (int32_t i = 0; i < ops.Count(); ++i)
        if (const TimeLineOp* op = ops.Items()[i])
            copy->ops.InsertAt(op->Clone(), -1);
    return copy;
}

int32_t TimeLineItemInfo::Insert(TimeLineOp* op)
{
    if (!op)
        return -1;
    wFileTime t = op->When();
    for (int32_t i = 0; i < ops.Count(); ++i) {
        TimeLineOp* other = ops.Items()[i];
        // The strict comparison puts an event after those of the same date. With events dated May,
        // March and January, a second March event goes in at position 2, before January.
        if (other && other->When().Compare(t) < 0) {
            ops.InsertAt(op, i);
            return i;
        }
    }
    int32_t n = ops.Count();
    ops.InsertAt(op, -1);
    return n;
}

namespace {

// The matching event latest in time (the later one in the list on equal
// times); events are not always listed in time order.
TimeLineOp* LatestTimeLineMatch(const DynPtrArray<TimeLineOp>& ops, uint32_t classId,
                                int32_t kind, uint64_t key, const wFileTime& viewTime)
{
    TimeLineOp* found = nullptr;
    wFileTime foundTime(false);
    for (int32_t i = 0; i < ops.Count(); ++i) {
        TimeLineOp* op = ops.Items()[i];
        // The class is tested as well as the kind, because kind is a plain field read from the
        // stream and the callers cast the result by class.
        if (!op || !op->IsClass(classId) || !op->Matches(kind, key, viewTime))
            continue;
        wFileTime t = op->When();
        // Taking equal times as well lets the later slot win, which is where Insert puts the newer
        // of two events with the same date.
        if (!found || t.Compare(foundTime) >= 0) {
            found = op;
            foundTime = t;
        }
    }
    return found;
}

} // namespace

int32_t TimeLineItemInfo::StatusAt() const
{
    if (!HasView())
        return -1;
    TimeLineOp* op = LatestTimeLineMatch(ops, TimeLineStatusOp::ClassIdValue,
                                         TimeLineOp::KindStatus, viewKey, viewTime);
    return op ? static_cast<TimeLineStatusOp*>(op)->status : -1;
}

Matrix3D* TimeLineItemInfo::PlacementAt() const
{
    if (!HasView())
        return nullptr;
    TimeLineOp* op = LatestTimeLineMatch(ops, TimeLineMoveOp::ClassIdValue, TimeLineOp::KindMove,
                                         viewKey, viewTime);
    // Points into the event itself, so the matrix lives only as long as that event stays in ops,
    // and changes made through it alter the stored placement.
    return op ? &static_cast<TimeLineMoveOp*>(op)->placement : nullptr;
}

void TimeLineItemInfo::Serialise(StoreArchive& archive)
{
    int32_t n = ops.Count();
    archive.Transfer(n);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < n; ++i) {
            TimeLineOp* op = ops.At(i);
            // Empty slots are written as a flag alone, which keeps the count and the slots in step
            // for the reader.
            int32_t empty = op ? 0 : 1;
            archive.Transfer(empty);
            if (op)
                archive.WriteObject(op);
        }
    } else {
        // The old events go first, so reading replaces the list even when the stored count is 0.
        ops.DeleteAll();
        // Each slot takes at least its flag.
        if (n != 0 && archive.CountFits(n, 4)) {
            for (int32_t i = 0; i < n && !archive.HasError(); ++i) {
                // Starting at 1 means a flag the archive leaves unset counts as an empty slot.
                int32_t empty = 1;
                archive.Transfer(empty);
                if (empty != 0)
                    continue;
                Storable* read = archive.ReadNewObject();
                // The cast below is valid only for these classes; an object of another class is
                // deleted here, as nothing else holds it.
                if (read && (read->IsClass(TimeLineOp::ClassIdValue) ||
                             read->IsClass(TimeLineStatusOp::ClassIdValue) ||
                             read->IsClass(TimeLineMoveOp::ClassIdValue)))
                    ops.InsertAt(static_cast<TimeLineOp*>(read), -1);
                else
                    delete read;
            }
        }
    }
    archive.EndObject();
}
