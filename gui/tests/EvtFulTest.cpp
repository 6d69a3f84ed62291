/*
 * Checks a list of message bindings: which ones match, the order in which they run, and what
 * happens when handlers change or destroy things during a dispatch. Matching bindings run newest
 * first until one returns non-zero. Targets that are themselves binding lists are tracked, so
 * destroying one removes its bindings elsewhere, while other targets must be removed by their
 * owner. The listeners write their ids into a shared call record, which is cleared before each
 * test and compared with the expected order.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/window/EvtFul.h"

namespace {

// Holds the ids in calling order: positive from Handle, negative from Other.
std::vector<int> g_calls;

// A target that is itself a binding list (tracked).
class Listener : public EvtFul
{
public:
    explicit Listener(int id, LRESULT result = 0) : m_id(id), m_result(result) {}
    LRESULT Handle(const WinMessage&)
    {
        g_calls.push_back(m_id);
        // The action runs after the id has been recorded, so a handler that destroys something
        // still appears in the record.
        if (m_action)
            m_action();
        // Read after the action, so an action must not delete its own listener.
        return m_result;
    }
    LRESULT Other(const WinMessage&)
    {
        // The minus sign tells the two handlers of one listener apart. An id of 0 has no sign, so
        // tests that use Other give the listener a non-zero id.
        g_calls.push_back(-m_id);
        return 0;
    }
    int m_id;
    LRESULT m_result;
    std::function<void()> m_action;
};

// A target that is not a binding list (untracked).
struct PlainTarget
{
    int hits = 0;
    LRESULT Handle(const WinMessage&)
    {
        ++hits;
        return 0;
    }
};

const uint32_t TestEvent = WM_APP + 40;

WinMessage Event(uint32_t id = TestEvent)
{
    return WinMessage::MakeMessage(id);
}

WinMessage Command(int id, int code, HWND sender)
{
    // The fields are filled in declaration order: window, lParam, wParam, message. As Windows does
    // for WM_COMMAND, the control id is in the low word, the code in the high word and the sender
    // in lParam.
    WinMessage m = { nullptr, reinterpret_cast<LPARAM>(sender),
                     static_cast<WPARAM>(MAKEWPARAM(id, code)), WM_COMMAND };
    return m;
}

class EvtFulTest : public testing::Test
{
protected:
    void SetUp() override { g_calls.clear(); }
};

} // namespace

TEST_F(EvtFulTest, EqualBindingIsRefusedAndRunsOnce)
{
    EvtFul list;
    Listener a(1);
    EXPECT_TRUE(list.AddHandler(Bind(&a, &Listener::Handle), TestEvent));
    // Same target, method and message as before, so the list refuses it; otherwise the handler
    // would run twice for one event.
    EXPECT_FALSE(list.AddHandler(Bind(&a, &Listener::Handle), TestEvent));
    // Any differing field makes another binding.
    EXPECT_TRUE(list.AddHandler(Bind(&a, &Listener::Other), TestEvent));
    EXPECT_TRUE(list.AddHandler(Bind(&a, &Listener::Handle), TestEvent + 1));
    EXPECT_EQ(3, list.BindingCount());

    EXPECT_EQ(0, list.DispatchEvent(Event()));
    // Other was bound after Handle and therefore runs first. The third binding is for another
    // message and stays silent.
    EXPECT_EQ((std::vector<int>{ -1, 1 }), g_calls);

    EXPECT_TRUE(list.RemoveHandler(Bind(&a, &Listener::Handle), TestEvent));
    EXPECT_FALSE(list.RemoveHandler(Bind(&a, &Listener::Handle), TestEvent));
    g_calls.clear();
    list.DispatchEvent(Event());
    EXPECT_EQ((std::vector<int>{ -1 }), g_calls);
}

TEST_F(EvtFulTest, NewestFirstUntilTheFirstNonZero)
{
    // Six matches: the snapshot spills past its fixed part.
    struct Case
    {
        // Listener 5 is bound last and runs first, so a stopper of 2 lets 5, 4, 3 and 2 run and
        // cuts off 1 and 0.
        int stopper;        // index of the listener returning non-zero, -1 none
        std::vector<int> calls;
        LRESULT result;
    };
    const Case cases[] = {
        { -1, { 5, 4, 3, 2, 1, 0 }, 0 },
        { 5, { 5 }, 99 },
        { 2, { 5, 4, 3, 2 }, 99 },
        { 0, { 5, 4, 3, 2, 1, 0 }, 99 },
    };
    for (const Case& c : cases) {
        EvtFul list;
        std::vector<Listener*> listeners;
        for (int i = 0; i < 6; ++i) {
            listeners.push_back(new Listener(i, i == c.stopper ? 99 : 0));
            list.AddHandler(Bind(listeners.back(), &Listener::Handle), TestEvent);
        }
        g_calls.clear();
        // The result is that of the handler that stopped the dispatch, or 0 if none did.
        EXPECT_EQ(c.result, list.DispatchEvent(Event())) << c.stopper;
        EXPECT_EQ(c.calls, g_calls) << c.stopper;
        for (Listener* l : listeners)
            delete l;
    }
}

TEST_F(EvtFulTest, HandlerRemovingALaterBindingSkipsIt)
{
    // The removed binding sits in the fixed part (index 1) or in the heap part (index 5).
    for (int victim : { 1, 5 }) {
        EvtFul list;
        Listener l[7] = { Listener(0), Listener(1), Listener(2), Listener(3),
                          Listener(4), Listener(5), Listener(6) };
        // Bound 6 first, 0 last: dispatch order 0, 1, ..., 6.
        for (int i = 6; i >= 0; --i)
            list.AddHandler(Bind(&l[i], &Listener::Handle), TestEvent);
        // Listener 0 runs first and swaps the victim's Handle binding for one to Other while the
        // dispatch is under way. Neither may run in this round: the first is gone, and the second
        // came too late.
        l[0].m_action = [&] {
            list.RemoveHandler(Bind(&l[victim], &Listener::Handle), TestEvent);
            // The freed record must not be taken for a new one in the same place.
            list.AddHandler(Bind(&l[victim], &Listener::Other), TestEvent);
        };
        g_calls.clear();
        list.DispatchEvent(Event());
        std::vector<int> expected;
        for (int i = 0; i < 7; ++i) {
            if (i != victim)
                expected.push_back(i);
        }
        EXPECT_EQ(expected, g_calls) << victim;

        l[0].m_action = nullptr;
        g_calls.clear();
        list.DispatchEvent(Event());
        // This second dispatch sees the binding to Other as the newest, so its negative id comes
        // first.
        EXPECT_EQ(-victim, g_calls.front()) << "the added binding runs first next time";
    }
}

TEST_F(EvtFulTest, HandlerRemovingItselfAndAddingOthersIsSafe)
{
    EvtFul list;
    Listener a(1), b(2);
    list.AddHandler(Bind(&b, &Listener::Handle), TestEvent);
    list.AddHandler(Bind(&a, &Listener::Handle), TestEvent);
    a.m_action = [&] {
        list.RemoveHandler(Bind(&a, &Listener::Handle), TestEvent);
        list.AddHandler(Bind(&b, &Listener::Other), TestEvent);
    };
    list.DispatchEvent(Event());
    // Removing the running binding does not end the round, since listener 2 still gets its call.
    // The binding to Other, added meanwhile, waits for the next dispatch.
    EXPECT_EQ((std::vector<int>{ 1, 2 }), g_calls);
    g_calls.clear();
    list.DispatchEvent(Event());
    EXPECT_EQ((std::vector<int>{ -2, 2 }), g_calls);
}

TEST_F(EvtFulTest, CommandBindingsAreNarrowedByIdCodeAndSender)
{
    // Made-up handles are enough, because the list compares them and no window is used.
    HWND button = reinterpret_cast<HWND>(0x1234);
    HWND other = reinterpret_cast<HWND>(0x5678);
    struct Binding
    {
        int id;
        int code;
        HWND sender;
    };
    const Binding bindings[] = {
        { -1, 0, nullptr },       // 0: every command
        { 7, 0, nullptr },        // 1: control 7, every code
        { 7, BN_DOUBLECLICKED, nullptr }, // 2
        { -5, 0, button },        // 3: any negative id, sender only
        { 8, 0, nullptr },        // 4
    };
    // The bindings are numbered by listener, and newest first means from 4 down to 0 in the
    // expected calls.
    EvtFul list;
    std::vector<Listener*> listeners;
    for (int i = 0; i < 5; ++i) {
        listeners.push_back(new Listener(i));
        list.AddHandler(Bind(listeners.back(), &Listener::Handle), WM_COMMAND, bindings[i].id,
                        bindings[i].code, bindings[i].sender);
    }
    struct Case
    {
        WinMessage message;
        std::vector<int> calls;
    };
    const Case cases[] = {
        { Command(7, BN_CLICKED, button), { 3, 1, 0 } },
        { Command(7, BN_DOUBLECLICKED, button), { 3, 2, 1, 0 } },
        { Command(7, BN_CLICKED, other), { 1, 0 } },
        { Command(8, BN_CLICKED, nullptr), { 4, 0 } },
        { Command(9, 1, nullptr), { 0 } },
    };
    for (const Case& c : cases) {
        g_calls.clear();
        // In the first case the button's click matches 3 by its sender, 1 by its id and 0 always.
        // Binding 2 wants a double click and 4 another id, which leaves 3, 1, 0.
        list.DispatchCommand(c.message);
        EXPECT_EQ(c.calls, g_calls) << LOWORD(c.message.wParam) << "/" << HIWORD(c.message.wParam);
    }
    // Only the plain binding is an event as well.
    g_calls.clear();
    list.DispatchEvent(Command(7, BN_CLICKED, button));
    EXPECT_EQ((std::vector<int>{ 0 }), g_calls);
    // Command bindings do not answer other messages.
    g_calls.clear();
    WinMessage notCommand = Command(7, 0, nullptr);
    // The same numbers under another message must match nothing, since even the unrestricted
    // binding 0 asks for WM_COMMAND.
    notCommand.message = WM_NOTIFY;
    list.DispatchNotify(notCommand);
    EXPECT_TRUE(g_calls.empty());
    for (Listener* l : listeners)
        delete l;
}

TEST_F(EvtFulTest, NotifyBindingsReadTheHeaderWithSignedCodes)
{
    HWND list1 = reinterpret_cast<HWND>(0x1111);
    EvtFul list;
    Listener any(0), click(1), id3(2), changed(3);
    list.AddHandler(Bind(&any, &Listener::Handle), WM_NOTIFY);
    // Notification codes such as NM_CLICK are negative but travel in an unsigned header field, so
    // the comparison has to treat them as signed. The id -1 accepts any control.
    list.AddHandler(Bind(&click, &Listener::Handle), WM_NOTIFY, -1, NM_CLICK);
    list.AddHandler(Bind(&id3, &Listener::Handle), WM_NOTIFY, 3, 0, list1);
    list.AddHandler(Bind(&changed, &Listener::Handle), WM_NOTIFY, 3, LVN_ITEMCHANGED);

    NMHDR header = { list1, 3, static_cast<UINT>(NM_CLICK) };
    WinMessage m = { nullptr, reinterpret_cast<LPARAM>(&header), 3, WM_NOTIFY };
    list.DispatchNotify(m);
    // The click from list1 with id 3 matches the binding for that id and sender, the one for
    // clicks and the open one. The binding for changed items has another code.
    EXPECT_EQ((std::vector<int>{ 2, 1, 0 }), g_calls);

    header.code = static_cast<UINT>(LVN_ITEMCHANGED);
    // Without a sender the binding tied to list1 drops out, while the one narrowed by id and code
    // still matches.
    header.hwndFrom = nullptr;
    g_calls.clear();
    list.DispatchNotify(m);
    EXPECT_EQ((std::vector<int>{ 3, 0 }), g_calls);

    // Without a header: id -1, code 0, no sender.
    m.lParam = 0;
    g_calls.clear();
    list.DispatchNotify(m);
    EXPECT_EQ((std::vector<int>{ 0 }), g_calls);
}

TEST_F(EvtFulTest, CopyBindingsSkipsEqualOnes)
{
    EvtFul from, to;
    Listener a(1), b(2);
    from.AddHandler(Bind(&a, &Listener::Handle), TestEvent);
    from.AddHandler(Bind(&b, &Listener::Handle), WM_COMMAND, 4, 0, nullptr);
    to.AddHandler(Bind(&a, &Listener::Handle), TestEvent);
    // The 2 returned is not the number added: the first binding was already there, and the command
    // binding alone is new.
    EXPECT_EQ(2, to.CopyBindings(from));
    EXPECT_EQ(2, to.BindingCount());
    // Copying a list into itself must end and add nothing, although the list is source and
    // destination at once.
    EXPECT_EQ(2, to.CopyBindings(to));
    EXPECT_EQ(2, to.BindingCount());
    to.DispatchCommand(Command(4, 0, nullptr));
    EXPECT_EQ((std::vector<int>{ 2 }), g_calls);
}

TEST_F(EvtFulTest, DestroyedTargetLeavesEveryList)
{
    EvtFul first, second;
    PlainTarget plain;
    Listener* target = new Listener(1);
    Listener keep(2);
    first.AddHandler(Bind(target, &Listener::Handle), TestEvent);
    first.AddHandler(Bind(target, &Listener::Other), WM_COMMAND, 3);
    first.AddHandler(Bind(&keep, &Listener::Handle), TestEvent);
    first.AddHandler(Bind(&plain, &PlainTarget::Handle), TestEvent);
    second.AddHandler(Bind(target, &Listener::Handle), TestEvent);
    // Bound into its own list as well.
    target->AddHandler(Bind(target, &Listener::Handle), TestEvent);

    // Takes two of the four bindings out of the first list, the one in the second, and must also
    // cope with the binding in the target's own list.
    delete target;
    EXPECT_EQ(2, first.BindingCount());
    EXPECT_EQ(0, second.BindingCount());
    first.DispatchEvent(Event());
    EXPECT_EQ((std::vector<int>{ 2 }), g_calls);
    EXPECT_EQ(1, plain.hits);

    // Untracked targets are removed by their owner.
    EXPECT_EQ(1, first.RemoveHandlersOf(&plain));
    EXPECT_EQ(1, first.BindingCount());
}

TEST_F(EvtFulTest, ListDestroyedBeforeItsTargetIsForgotten)
{
    Listener* target = new Listener(1);
    EvtFul* list = new EvtFul;
    EvtFul survivor;
    list->AddHandler(Bind(target, &Listener::Handle), TestEvent);
    list->AddHandler(Bind(target, &Listener::Other), TestEvent);
    survivor.AddHandler(Bind(target, &Listener::Handle), TestEvent);
    // Two bindings led from this list to the target, and the target has to forget both.
    delete list;
    // The target's destruction must touch only the surviving list.
    delete target;
    EXPECT_EQ(0, survivor.BindingCount());

    // A binding removed by hand leaves the target's record too.
    Listener* again = new Listener(2);
    EvtFul* other = new EvtFul;
    other->AddHandler(Bind(again, &Listener::Handle), TestEvent);
    other->RemoveHandler(Bind(again, &Listener::Handle), TestEvent);
    delete other;
    delete again;
    // Reaching this point is the result: a stale record of the destroyed list would have been
    // followed in the delete above.
    SUCCEED();
}

TEST_F(EvtFulTest, TargetDestroyedDuringDispatchIsNotCalled)
{
    EvtFul list;
    Listener* doomed = new Listener(2);
    Listener killer(1);
    // Bound first and so due to run last, which means that the killer destroys it while its call
    // is still pending.
    list.AddHandler(Bind(doomed, &Listener::Handle), TestEvent);
    list.AddHandler(Bind(&killer, &Listener::Handle), TestEvent);
    killer.m_action = [&] { delete doomed; };
    EXPECT_EQ(0, list.DispatchEvent(Event()));
    EXPECT_EQ((std::vector<int>{ 1 }), g_calls);
    EXPECT_EQ(1, list.BindingCount());
}

TEST_F(EvtFulTest, HandlerDestroyingTheListEndsTheDispatch)
{
    // Several matches, so the dispatch would go on after the first handler.
    Listener* list = new Listener(9);
    Listener first(1), second(2), third(3);
    list->AddHandler(Bind(&third, &Listener::Handle), TestEvent);
    list->AddHandler(Bind(&second, &Listener::Handle), TestEvent);
    list->AddHandler(Bind(&first, &Listener::Handle), TestEvent);
    first.m_action = [&] { delete list; };
    // After the first handler the dispatch must notice that its list is gone, touch none of its
    // members and return 0.
    EXPECT_EQ(0, list->DispatchEvent(Event()));
    EXPECT_EQ((std::vector<int>{ 1 }), g_calls);
    // The targets outlive the list and forgot it.
    second.m_action = nullptr;
}
