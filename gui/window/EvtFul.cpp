/*
 * Keeps a list of bindings and runs those that match a message, newest first, until one returns
 * non-zero. A tracked binding is known at both ends: the list holds the record and the target
 * notes the list in m_sources, so whichever is destroyed first can undo the link. Dispatch works
 * from a snapshot, because a handler may add or remove bindings or even destroy the object.
 * Records removed meanwhile wait in m_retired.
 */
#include "gui/window/EvtFul.h"

namespace {

bool MatchesPlain(const EvtBinding* b, const WinMessage& m)
{
    // A binding narrowed by id, code or sender does not match here, even when its message does.
    return b->message == m.message && b->controlId == -1 && b->code == 0 && b->sender == nullptr;
}

bool MatchesKeys(const EvtBinding* b, uint32_t message, int32_t id, int32_t code, HWND sender)
{
    return b->message == message && (b->controlId < 0 || b->controlId == id) &&
           (b->code == 0 || b->code == code) && (b->sender == nullptr || b->sender == sender);
}

} // namespace

EvtFul::~EvtFul()
{
    // Each running dispatch has a guard on its own stack frame; marking the whole chain stops
    // nested and outer ones alike.
    for (DispatchGuard* g = m_guards; g; g = g->outer)
        g->alive = false;
    // Bindings in other lists whose target is this object.
    while (m_sources.Count() > 0) {
        // m_sources holds one entry per tracked binding, so a list with three bindings to this
        // object appears three times. RemoveHandlersOf takes entries out through ForgetSource; the
        // inner loop drops leftovers, so the outer loop is sure to end.
        EvtFul* source = m_sources.At(0);
        if (source != this)
            source->RemoveHandlersOf(static_cast<const void*>(this));
        int32_t at;
        while ((at = m_sources.Find(source)) >= 0)
            m_sources.RemoveAt(at);
    }
    // Own bindings, last first; their tracked targets forget this list.
    for (int32_t i = m_bindings.Count() - 1; i >= 0; --i) {
        EvtBinding* b = m_bindings.At(i);
        EvtFul* target = b->handler.trackedTarget;
        if (target && target != this)
            target->ForgetSource(this);
        // Deleted directly rather than retired: the dispatches marked above will not look at their
        // snapshots again.
        delete b;
    }
    m_bindings.Clear();
    m_retired.DeleteAll(true);
}

bool EvtFul::AddHandler(const EvtHandler& handler, uint32_t message, int32_t controlId,
                        int32_t code, HWND sender)
{
    if (!handler.thunk)
        return false;
    for (int32_t i = 0; i < m_bindings.Count(); ++i) {
        if (m_bindings.At(i)->SameAs(handler, message, controlId, code, sender))
            return false;
    }
    EvtBinding* b = new EvtBinding;
    b->handler = handler;
    b->message = message;
    b->controlId = controlId;
    b->code = code;
    b->sender = sender;
    // The newest record goes to the end, which Dispatch reads first.
    m_bindings.InsertAt(b, -1);
    // One note per binding, matched by one ForgetSource when that binding is removed.
    if (handler.trackedTarget)
        handler.trackedTarget->NoteSource(this);
    return true;
}

bool EvtFul::RemoveHandler(const EvtHandler& handler, uint32_t message, int32_t controlId,
                           int32_t code, HWND sender)
{
    for (int32_t i = 0; i < m_bindings.Count(); ++i) {
        EvtBinding* b = m_bindings.At(i);
        if (b->SameAs(handler, message, controlId, code, sender)) {
            // Taken out without being deleted, since the record is still needed for ForgetSource
            // and may be in a running snapshot.
            m_bindings.RemoveAt(i, false);
            if (b->handler.trackedTarget)
                b->handler.trackedTarget->ForgetSource(this);
            Retire(b);
            return true;
        }
    }
    return false;
}

int32_t EvtFul::RemoveHandlersOf(const void* target)
{
    if (!target)
        return 0;
    int32_t removed = 0;
    // Runs backwards so that a removal does not shift entries still to be visited.
    for (int32_t i = m_bindings.Count() - 1; i >= 0; --i) {
        EvtBinding* b = m_bindings.At(i);
        // A tracked target may sit at another address than the object's own
        // (a base that is not the first one).
        if (b->handler.target != target &&
            static_cast<const void*>(b->handler.trackedTarget) != target)
            continue;
        m_bindings.RemoveAt(i, false);
        if (b->handler.trackedTarget)
            b->handler.trackedTarget->ForgetSource(this);
        Retire(b);
        ++removed;
    }
    return removed;
}

LRESULT EvtFul::DispatchEvent(const WinMessage& message)
{
    return Dispatch(message, PlainEvent);
}

LRESULT EvtFul::DispatchCommand(const WinMessage& message)
{
    return Dispatch(message, CommandEvent);
}

LRESULT EvtFul::DispatchNotify(const WinMessage& message)
{
    return Dispatch(message, NotifyEvent);
}

LRESULT EvtFul::Dispatch(const WinMessage& message, DispatchKind kind)
{
    int32_t id = -1;
    int32_t code = 0;
    HWND sender = nullptr;
    uint32_t bound = message.message;
    if (kind == CommandEvent) {
        bound = WM_COMMAND;
        // A wParam of 0x0001000A splits into id 10 and code 1.
        id = LOWORD(message.wParam);
        code = HIWORD(message.wParam);
        sender = reinterpret_cast<HWND>(message.lParam);
    } else if (kind == NotifyEvent) {
        bound = WM_NOTIFY;
        const NMHDR* header = reinterpret_cast<const NMHDR*>(message.lParam);
        if (header) {
            id = static_cast<int32_t>(static_cast<uint32_t>(header->idFrom));
            // Common notification codes are small negative numbers stored as unsigned; the cast
            // turns NM_CLICK back into -2, so bindings can be compared as signed values.
            code = static_cast<int32_t>(header->code);
            sender = header->hwndFrom;
        }
    }

    // Snapshot, newest first: four in place, the rest on the heap.
    EvtBinding* fixed[4];
    DynPtrArray<EvtBinding> more;
    int32_t count = 0;
    for (int32_t i = m_bindings.Count() - 1; i >= 0; --i) {
        EvtBinding* b = m_bindings.At(i);
        bool match = kind == PlainEvent ? MatchesPlain(b, message)
                                        : MatchesKeys(b, bound, id, code, sender);
        if (!match)
            continue;
        if (count < 4)
            fixed[count] = b;
        else
            more.InsertAt(b, -1);
        ++count;
    }
    if (count == 0)
        return 0;

    ++m_dispatchDepth;
    DispatchGuard guard = { m_guards, true };
    m_guards = &guard;
    LRESULT result = 0;
    for (int32_t k = 0; k < count; ++k) {
        // With six matches, the fifth and sixth sit at indexes 0 and 1 of the heap part.
        EvtBinding* b = k < 4 ? fixed[k] : more.At(k - 4);
        // An earlier handler may have removed it.
        if (k > 0 && !HoldsBinding(b))
            continue;
        result = b->handler.thunk(b->handler.target, b->handler.method, message);
        if (!guard.alive)
            return result; // the handler destroyed this list
        if (result != 0)
            break;
    }
    // The guard is on this stack frame and must be unlinked before the return.
    m_guards = guard.outer;
    if (--m_dispatchDepth == 0)
        m_retired.DeleteAll(true);
    return result;
}

int32_t EvtFul::CopyBindings(const EvtFul& other)
{
    // Bindings already present are skipped by AddHandler but still counted: copying three of which
    // one exists adds two and returns 3.
    int32_t n = other.m_bindings.Count();
    for (int32_t i = 0; i < n; ++i) {
        const EvtBinding* b = other.m_bindings.Items()[i];
        AddHandler(b->handler, b->message, b->controlId, b->code, b->sender);
    }
    return n;
}

bool EvtFul::HoldsBinding(const EvtBinding* binding) const
{
    EvtBinding** items = m_bindings.Items();
    for (int32_t i = 0; i < m_bindings.Count(); ++i) {
        if (items[i] == binding)
            return true;
    }
    return false;
}

void EvtFul::NoteSource(EvtFul* source)
{
    // Bindings to the list's own object need no note, because they are deleted with the list.
    if (source != this)
        m_sources.InsertAt(source, -1);
}

void EvtFul::ForgetSource(EvtFul* source)
{
    // Removes a single entry, so a source with two bindings stays noted until the second one goes.
    int32_t at = m_sources.Find(source);
    if (at >= 0)
        m_sources.RemoveAt(at);
}

void EvtFul::Retire(EvtBinding* binding)
{
    if (m_dispatchDepth > 0)
        m_retired.InsertAt(binding, -1);
    else
        delete binding;
}
