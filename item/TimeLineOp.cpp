/*
 * Implements the dated events and their streaming. The base class writes the key, kind and date,
 * opens a second section and calls SerialiseMore, where the status and move events add their own
 * value. Matches decides whether an event applies at a given time, using the date that When
 * converts.
 */
#include "item/TimeLineOp.h"

#include <new>

#include "core/wFileTime.h"
#include "persist/StoreArchive.h"

TimeLineOp::TimeLineOp(int32_t opKind) : kind(opKind), when(false), key(0) {}

Storable* TimeLineOp::Create()
{
    // The default kind of -1 matches neither a status nor a move until a stream or a caller sets
    // it.
    return new (std::nothrow) TimeLineOp();
}

void TimeLineOp::CopyBaseTo(TimeLineOp* copy) const
{
    copy->kind = kind;
    copy->when = when;
    copy->key = key;
}

TimeLineOp* TimeLineOp::Clone() const
{
    TimeLineOp* copy = new (std::nothrow) TimeLineOp();
    if (copy)
        CopyBaseTo(copy);
    return copy;
}

wFileTime TimeLineOp::When() const
{
    // Year 0 stands for no date and is kept out of the conversion.
    if (when.year == 0)
        return wFileTime(false);
    return wFileTime(when);
}

bool TimeLineOp::Matches(int32_t matchKind, uint64_t matchKey, const wFileTime& t) const
{
    // The date itself counts: an event dated exactly t already applies.
    return kind == matchKind && key == matchKey && When().Compare(t) <= 0;
}

void TimeLineOp::SerialiseMore(StoreArchive&) {}

void TimeLineOp::Serialise(StoreArchive& archive)
{
    archive.Transfer(key);
    archive.Transfer(kind);
    archive.Transfer(when);
    // The base fields stay together in the first section; derived classes override only
    // SerialiseMore, so this order is the same for all three events.
    archive.NextSection();
    SerialiseMore(archive);
    archive.EndObject();
}

TimeLineStatusOp::TimeLineStatusOp(int32_t statusValue)
    : TimeLineOp(KindStatus), status(statusValue)
{
}

Storable* TimeLineStatusOp::Create()
{
    return new (std::nothrow) TimeLineStatusOp();
}

TimeLineOp* TimeLineStatusOp::Clone() const
{
    TimeLineStatusOp* copy = new (std::nothrow) TimeLineStatusOp(status);
    if (copy)
        CopyBaseTo(copy);
    return copy;
}

void TimeLineStatusOp::SerialiseMore(StoreArchive& archive)
{
    archive.Transfer(status);
}

TimeLineMoveOp::TimeLineMoveOp() : TimeLineOp(KindMove) {}

Storable* TimeLineMoveOp::Create()
{
    return new (std::nothrow) TimeLineMoveOp();
}

TimeLineOp* TimeLineMoveOp::Clone() const
{
    TimeLineMoveOp* copy = new (std::nothrow) TimeLineMoveOp();
    if (copy) {
        // Copies kind, date and key; the placement is not part of the base and needs its own line.
        CopyBaseTo(copy);
        copy->placement = placement;
    }
    return copy;
}

void TimeLineMoveOp::SerialiseMore(StoreArchive& archive)
{
    archive.TransferObject(&placement);
}
