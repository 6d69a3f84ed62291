// EvtFul: a list of event bindings. A binding calls a member function of a
// target object for one message, optionally narrowed to a control id, a
// notification code and a sending window; dispatch runs the newest first.
#ifndef VOK_GUI_WINDOW_EVTFUL_H
#define VOK_GUI_WINDOW_EVTFUL_H

#include <windows.h>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "gui/window/WinMessage.h"

class EvtFul;

// A handler: a target object, a thunk that calls the member function and a
// copy of the member-function pointer. Made with Bind.
struct EvtHandler
{
    typedef LRESULT (*Thunk)(void* target, const void* method, const WinMessage& message);

    void* target = nullptr;
    Thunk thunk = nullptr;
    alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
    // The target's own binding list when the target is an EvtFul: bindings
    // of a target are removed when the target is destroyed.
    EvtFul* trackedTarget = nullptr;

    bool SameAs(const EvtHandler& other) const
    {
        return target == other.target && thunk == other.thunk &&
               std::memcmp(method, other.method, sizeof(method)) == 0;
    }
};

// Bind(object, &Class::Handler): the handler value for AddHandler and friends.
template <class T>
EvtHandler Bind(T* object, LRESULT (T::*handler)(const WinMessage&))
{
    typedef LRESULT (T::*Method)(const WinMessage&);
    static_assert(sizeof(Method) <= sizeof(EvtHandler::method), "member pointer too large");
    EvtHandler h;
    h.target = object;
    h.thunk = [](void* target, const void* method, const WinMessage& message) -> LRESULT {
        Method m;
        std::memcpy(&m, method, sizeof(m));
        return (static_cast<T*>(target)->*m)(message);
    };
    std::memcpy(h.method, &handler, sizeof(handler));
    if constexpr (std::is_base_of_v<EvtFul, T>)
        h.trackedTarget = static_cast<EvtFul*>(object);
    return h;
}

// One binding of a list; owned by the list.
struct EvtBinding
{
    EvtHandler handler;
    uint32_t message;
    int32_t controlId; // negative: every id
    int32_t code;      // 0: every code
    HWND sender;       // null: every sender

    bool SameAs(const EvtHandler& h, uint32_t msg, int32_t id, int32_t c, HWND s) const
    {
        return handler.SameAs(h) && message == msg && controlId == id && code == c && sender == s;
    }
};

class EvtFul
{
public:
    EvtFul() = default;
    EvtFul(const EvtFul&) = delete;
    EvtFul& operator=(const EvtFul&) = delete;
    // Deletes the bindings and removes, from every list it is bound into, the
    // bindings whose target is this object.
    virtual ~EvtFul();

    // False (nothing added) when an equal binding exists.
    bool AddHandler(const EvtHandler& handler, uint32_t message, int32_t controlId = -1,
                    int32_t code = 0, HWND sender = nullptr);
    // Removes the first equal binding; false when there is none.
    bool RemoveHandler(const EvtHandler& handler, uint32_t message, int32_t controlId = -1,
                       int32_t code = 0, HWND sender = nullptr);
    // Removes every binding whose target is the object; returns the count.
    int32_t RemoveHandlersOf(const void* target);

    // Plain bindings of the record's message (id -1, code 0, no sender).
    LRESULT DispatchEvent(const WinMessage& message);
    // WM_COMMAND bindings, narrowed by id (low word of wParam), code (high
    // word) and sender (lParam).
    LRESULT DispatchCommand(const WinMessage& message);
    // WM_NOTIFY bindings, narrowed by the NMHDR's idFrom, code and hwndFrom.
    LRESULT DispatchNotify(const WinMessage& message);

    // Adds every binding of the other list; returns the other list's count.
    int32_t CopyBindings(const EvtFul& other);
    int32_t BindingCount() const { return m_bindings.Count(); }

private:
    enum DispatchKind { PlainEvent, CommandEvent, NotifyEvent };
    LRESULT Dispatch(const WinMessage& message, DispatchKind kind);
    bool HoldsBinding(const EvtBinding* binding) const;
    void NoteSource(EvtFul* source);
    void ForgetSource(EvtFul* source);

    DynPtrArray<EvtBinding> m_bindings;
    // Lists that hold bindings targeting this object (tracked targets only).
    DynArray<EvtFul*> m_sources;
    // Bindings removed while a dispatch runs are freed when the outermost
    // dispatch ends, so a snapshot never mistakes a new record for an old one.
    int32_t m_dispatchDepth = 0;
    DynPtrArray<EvtBinding> m_retired;
    void Retire(EvtBinding* binding);
    // The running dispatches, innermost first; a handler that destroys the
    // list marks them, and they return without touching it again.
    struct DispatchGuard
    {
        DispatchGuard* outer;
        bool alive;
    };
    DispatchGuard* m_guards = nullptr;
};

#endif
