/*
 * Sends and posts messages to real windows and checks in which order bindings, virtual handlers,
 * parents and controls are asked, and what happens when a handler resizes or deletes its own
 * window. The handlers append short marks to a string, so one comparison shows both who ran and in
 * what order. A zero result from a handler passes the message on and a nonzero one ends the
 * search. Posted messages take effect only once Pump empties the thread's queue. The fixture
 * creates the Application before a test body runs and deletes it after the test's local windows
 * are gone.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/tests/WindowFixture.h"
#include "gui/window/EvtFul.h"
#include "gui/window/VokMessages.h"
#include "gui/window/Window.h"

namespace {

const uint32_t TestMessage = WM_APP + 500;

int32_t g_dispatchBoxes = 0;

int32_t DispatchTestBox(const UiMessageRequest&)
{
    ++g_dispatchBoxes;
    return IDOK;
}

// Handlers that log their name and answer a fixed result.
struct Recorder : EvtFul
{
    explicit Recorder(std::string* log) : m_log(log) {}
    LRESULT A(const WinMessage&) { *m_log += "A"; return m_a; }
    LRESULT B(const WinMessage&) { *m_log += "B"; return m_b; }
    LRESULT C(const WinMessage&) { *m_log += "C"; return m_c; }
    std::string* m_log;
    // The results are read at the time of the call, so a test can change them between two messages
    // without binding again.
    LRESULT m_a = 0;
    LRESULT m_b = 0;
    LRESULT m_c = 0;
};

// Resizes itself from its size handler.
class ResizingWindow : public TestWindow
{
public:
    ResizingWindow() : TestWindow(nullptr, "resizing") {}
    LRESULT OnSize(const WinMessage&) override
    {
        ++m_sizes;
        // The width grows with the count, so it differs from the current one and Windows would
        // send another WM_SIZE from inside this call. Without a guard in the dispatcher the
        // handler would recurse without end.
        SetWindowPos(m_handle, nullptr, 0, 0, 300 + m_sizes, 200, SWP_NOMOVE | SWP_NOZORDER);
        return 0;
    }
    int m_sizes = 0;
};

// Counts the WM_SETREDRAW messages it receives.
class RedrawCounter : public TestWindow
{
public:
    explicit RedrawCounter(Window* parent) : TestWindow(parent, "redraw") {}
    LRESULT OnMessage(const WinMessage& message) override
    {
        if (message.message == WM_SETREDRAW)
            m_log += message.wParam ? "on;" : "off;";
        return 0;
    }
    // Hides the pointer of the same name in TestWindow. That pointer stays null here, so the base
    // destructor logs nothing.
    std::string m_log;
};

// Logs WM_COMMAND; answers with m_result.
class CommandWindow : public TestWindow
{
public:
    CommandWindow(Window* parent, const char* name, std::string* log)
        : TestWindow(parent, name, WS_VISIBLE, log)
    {
    }
    LRESULT OnCommand(const WinMessage& message) override
    {
        *m_log += m_name + ":" + std::to_string(LOWORD(message.wParam)) + ";";
        return m_result;
    }
    LRESULT m_result = 0;
};

// Deletes the object named in the command's low word from its handler.
class DeletingParent : public TestWindow
{
public:
    DeletingParent() : TestWindow(nullptr, "parent") {}
    LRESULT OnCommand(const WinMessage& message) override
    {
        if (HIWORD(message.wParam) == BN_CLICKED && m_victim) {
            Window* victim = m_victim;
            // Cleared before the delete, so a further command that arrives while the control is
            // being destroyed finds null and cannot delete it twice.
            m_victim = nullptr;
            delete victim;
            ++m_deleted;
        }
        return 0;
    }
    Window* m_victim = nullptr;
    int m_deleted = 0;
};

// Logs WM_COMMAND of hot keys and the characters that reach it.
class HotKeyWindow : public TestWindow
{
public:
    HotKeyWindow() : TestWindow(nullptr, "hotkeys") {}
    LRESULT OnCommand(const WinMessage& message) override
    {
        m_log += "C" + std::to_string(LOWORD(message.wParam)) + "/" +
                 std::to_string(HIWORD(message.wParam)) + ";";
        return 1;
    }
    LRESULT OnChar(const WinMessage& message) override
    {
        m_log += "char" + std::string(1, char(message.wParam)) + ";";
        return 0;
    }
    std::string m_log;
};

// Deletes itself from its own handler and asks for the default procedure.
class SelfDeleting : public TestWindow
{
public:
    explicit SelfDeleting(std::string* log) : TestWindow(nullptr, "self", WS_VISIBLE, log) {}
    LRESULT OnMessage(const WinMessage& message) override
    {
        if (message.message == TestMessage) {
            // No member may be used after this. The zero result still asks for the default
            // procedure, although the window no longer exists when the dispatcher receives it.
            delete this;
            return 0;
        }
        return 0;
    }
};

// Without translation no character messages are added to the queue.
void Pump(bool translate = true)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (translate)
            TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

class WindowDispatchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The box handler is replaced before the Application is created and restored after it is
        // deleted, so a message box raised in its constructor or destructor cannot block the run
        // either.
        m_oldBox = SetUiMessageHandler(DispatchTestBox);
        g_dispatchBoxes = 0;
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override
    {
        delete m_app;
        SetUiMessageHandler(m_oldBox);
    }

    Application* m_app;
    UiMessageHandler m_oldBox;
};

} // namespace

TEST_F(WindowDispatchTest, BindingsRunNewestFirstAndStopAtTheFirstHandled)
{
    std::string log;
    TestWindow window(nullptr, "w");
    ASSERT_NE(nullptr, window.Handle());
    Recorder r(&log);
    window.AddHandler(Bind(&r, &Recorder::A), TestMessage);
    window.AddHandler(Bind(&r, &Recorder::B), TestMessage);
    window.AddHandler(Bind(&r, &Recorder::C), TestMessage);

    // In the second row C answers 0 and passes the message on, B answers 7 and ends the search,
    // and A is never reached: the log is CB and the result 7. In the first row nobody answers and
    // the result is the zero of the default procedure.
    struct { LRESULT a, b, c; const char* order; LRESULT result; } cases[] = {
        {0, 0, 0, "CBA", 0},
        {0, 7, 0, "CB", 7},
        {0, 0, 3, "C", 3},
        {5, 0, 0, "CBA", 5},
    };
    for (auto& c : cases) {
        log.clear();
        r.m_a = c.a;
        r.m_b = c.b;
        r.m_c = c.c;
        EXPECT_EQ(c.result, SendMessageW(window.Handle(), TestMessage, 0, 0));
        EXPECT_EQ(c.order, log);
    }
}

TEST_F(WindowDispatchTest, SizeHandlerThatResizesItsWindowIsNotReentered)
{
    ResizingWindow window;
    ASSERT_NE(nullptr, window.Handle());
    window.m_sizes = 0;
    SetWindowPos(window.Handle(), nullptr, 0, 0, 250, 180, SWP_NOMOVE | SWP_NOZORDER);
    // The resize calls the handler with the count going to 1, which asks for a width of 301. The
    // size message of that inner resize must not call the handler again, or the count would pass
    // 1.
    EXPECT_EQ(1, window.m_sizes);
    RECT rect;
    GetWindowRect(window.Handle(), &rect);
    EXPECT_EQ(301, rect.right - rect.left);
    // The guard is down again afterwards.
    SetWindowPos(window.Handle(), nullptr, 0, 0, 260, 180, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(2, window.m_sizes);
}

TEST_F(WindowDispatchTest, DeletingAParentDeletesItsChildrenLastFirst)
{
    std::string log;
    TestWindow* parent = new TestWindow(nullptr, "p", WS_VISIBLE, &log);
    TestWindow* a = new TestWindow(parent, "a", WS_VISIBLE, &log);
    new TestWindow(parent, "b", WS_VISIBLE, &log);
    TestWindow* c = new TestWindow(parent, "c", WS_VISIBLE, &log);
    new TestWindow(c, "c1", WS_VISIBLE, &log);
    HWND aHandle = a->Handle();
    // A child deleted earlier has left the list.
    delete a;
    EXPECT_FALSE(IsWindow(aHandle));
    EXPECT_EQ(2, parent->ChildCount());
    log.clear();
    HWND parentHandle = parent->Handle();
    // The destructor of TestWindow logs first, then the base class deletes the children from the
    // end of the list. So p is followed by c, c takes c1 with it, and b comes last; a is missing
    // because it went before the log was cleared.
    delete parent;
    // Each test window logs before its children go.
    EXPECT_EQ("~p;~c;~c1;~b;", log);
    EXPECT_FALSE(IsWindow(parentHandle));
}

TEST_F(WindowDispatchTest, RedrawLocksNestAndSendOnlyAtTheOutermostLevel)
{
    TestWindow top(nullptr, "top");
    // Declared after top and so destroyed before it, which takes it out of the child list. In the
    // reverse order top would delete an object that lives on the stack.
    RedrawCounter window(&top);
    window.EndRedrawLock(true, false);
    EXPECT_EQ("", window.m_log);
    EXPECT_FALSE(window.IsRedrawLocked());

    window.BeginRedrawLock();
    window.BeginRedrawLock();
    EXPECT_TRUE(window.IsRedrawLocked());
    EXPECT_EQ("off;", window.m_log);
    EXPECT_EQ(1, window.EndRedrawLock(true, true));
    EXPECT_EQ("off;", window.m_log);
    window.EndRedrawLock(true, true);
    EXPECT_EQ("off;on;", window.m_log);
    EXPECT_FALSE(window.IsRedrawLocked());

    // A hidden window stays hidden: WM_SETREDRAW TRUE would show it.
    TestWindow hidden(&top, "hidden", 0);
    hidden.BeginRedrawLock();
    EXPECT_TRUE(hidden.IsRedrawLocked());
    hidden.EndRedrawLock(true, true);
    EXPECT_FALSE(hidden.IsRedrawLocked());
    EXPECT_EQ(0, GetWindowLongPtrW(hidden.Handle(), GWL_STYLE) & WS_VISIBLE);
}

TEST_F(WindowDispatchTest, AttachSubclassesForeignWindowsOnly)
{
    // A framework window keeps its procedure and its user data.
    TestWindow owner(nullptr, "owner");
    Window other;
    // The handle is taken over, but false reports that the window was not subclassed: it already
    // runs WindowProc, and its user data must go on naming owner, or messages would reach the
    // wrong object.
    EXPECT_FALSE(other.Attach(owner.Handle()));
    EXPECT_EQ(owner.Handle(), other.Handle());
    EXPECT_EQ(&owner, Window::FromHandle(owner.Handle()));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(WindowProc),
              GetWindowLongPtrW(owner.Handle(), GWLP_WNDPROC));
    EXPECT_TRUE(other.Attach(owner.Handle()));
    other.DetachHandle();

    // A system control is subclassed; its own procedure still runs.
    HWND edit = CreateWindowExW(0, u"EDIT", u"text", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20,
                                owner.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, edit);
    LONG_PTR original = GetWindowLongPtrW(edit, GWLP_WNDPROC);
    Window* wrapper = new Window(&owner);
    EXPECT_TRUE(wrapper->Attach(edit));
    EXPECT_EQ(wrapper, Window::FromHandle(edit));
    SetWindowTextW(edit, u"changed");
    WCHAR text[16] = {};
    GetWindowTextW(edit, text, 16);
    EXPECT_EQ(std::u16string(u"changed"), std::u16string(reinterpret_cast<char16_t*>(text)));
    EXPECT_TRUE(wrapper->DetachHandle());
    EXPECT_EQ(original, GetWindowLongPtrW(edit, GWLP_WNDPROC));
    EXPECT_EQ(nullptr, Window::FromHandle(edit));
    EXPECT_FALSE(wrapper->DetachHandle());
    // Deleting a Window that still holds a handle destroys the window too, as the button test
    // below shows. Detached first, the wrapper leaves the edit control alive.
    delete wrapper;
    EXPECT_TRUE(IsWindow(edit));
}

TEST_F(WindowDispatchTest, FocusNextWrapsOnlyInTheOutermostTabGroup)
{
    // The tab order is first, inner with innerA and innerB, then last. Both groups navigate by
    // their own NextChild and PrevChild in list order.
    TabGroupWindow outer(nullptr, "outer", true);
    TestWindow* first = new TestWindow(&outer, "first");
    TabGroupWindow* inner = new TabGroupWindow(&outer, "inner", true);
    TestWindow* innerA = new TestWindow(inner, "innerA");
    TestWindow* innerB = new TestWindow(inner, "innerB");
    TestWindow* last = new TestWindow(&outer, "last");
    SetForegroundWindow(outer.Handle());

    ::SetFocus(last->Handle());
    ASSERT_EQ(last->Handle(), GetFocus());
    EXPECT_EQ(0, outer.FocusNext());
    EXPECT_EQ(first->Handle(), GetFocus());
    EXPECT_EQ(0, outer.FocusPrev());
    EXPECT_EQ(last->Handle(), GetFocus());

    // The inner group ends without wrapping; the outer level moves on.
    ::SetFocus(innerB->Handle());
    EXPECT_NE(0, inner->FocusNext());
    EXPECT_EQ(innerB->Handle(), GetFocus());
    // The start is innerB, the end of its group. The inner level finds nothing, so the outer one
    // continues after inner and reaches last.
    EXPECT_EQ(0, outer.FocusNext());
    EXPECT_EQ(last->Handle(), GetFocus());

    // Inside the inner group the focus moves within it.
    ::SetFocus(innerA->Handle());
    EXPECT_EQ(0, outer.FocusNext());
    EXPECT_EQ(innerB->Handle(), GetFocus());

    // A hidden child is skipped.
    first->Show(SW_HIDE);
    ::SetFocus(last->Handle());
    EXPECT_EQ(0, outer.FocusNext());
    // The wrapped search passes over first and stops at the group window itself, not at its first
    // child.
    EXPECT_EQ(inner->Handle(), GetFocus());
}

TEST_F(WindowDispatchTest, CommandsGoToTheParentFirstThenToTheSendingControl)
{
    std::string log;
    CommandWindow parent(nullptr, "parent", &log);
    CommandWindow* control = new CommandWindow(&parent, "control", &log);
    WPARAM wParam = MAKEWPARAM(42, BN_CLICKED);
    LPARAM sender = reinterpret_cast<LPARAM>(control->Handle());

    EXPECT_EQ(0, SendMessageW(parent.Handle(), WM_COMMAND, wParam, sender));
    EXPECT_EQ("parent:42;control:42;", log);

    log.clear();
    control->m_result = 9;
    EXPECT_EQ(9, SendMessageW(parent.Handle(), WM_COMMAND, wParam, sender));
    EXPECT_EQ("parent:42;control:42;", log);

    // A parent that handles it hides it from the control.
    log.clear();
    parent.m_result = 1;
    EXPECT_EQ(1, SendMessageW(parent.Handle(), WM_COMMAND, wParam, sender));
    EXPECT_EQ("parent:42;", log);

    // The parent's command bindings come before the control.
    log.clear();
    parent.m_result = 0;
    control->m_result = 0;
    Recorder r(&log);
    r.m_a = 4;
    parent.AddCommandHandler(Bind(&r, &Recorder::A), 42);
    // The order is the parent's OnCommand, which answers 0, then the binding for 42, which answers
    // 4. That ends the search, so the control logs nothing.
    EXPECT_EQ(4, SendMessageW(parent.Handle(), WM_COMMAND, wParam, sender));
    EXPECT_EQ("parent:42;A", log);
}

TEST_F(WindowDispatchTest, DeleteChildMessageDeletesOnlyChildrenStillListed)
{
    // Declared before parent: the child left at the end of the test is deleted with it and still
    // writes to this string.
    std::string log;
    TestWindow parent(nullptr, "parent");
    TestWindow* child = new TestWindow(&parent, "child", WS_VISIBLE, &log);
    TestWindow* other = new TestWindow(&parent, "other", WS_VISIBLE, &log);

    EXPECT_TRUE(Window::DeleteLater(child));
    EXPECT_EQ(2, parent.ChildCount());
    Pump();
    EXPECT_EQ("~child;", log);
    ASSERT_EQ(1, parent.ChildCount());
    EXPECT_EQ(other, parent.Child(0));

    // A child that has left the list is not touched again.
    log.clear();
    // child is a dangling pointer here. The receiver may compare it with the entries of its list
    // but must not read through it.
    SendMessageW(parent.Handle(), VokMsgDeleteChild, reinterpret_cast<WPARAM>(parent.Handle()),
                 reinterpret_cast<LPARAM>(child));
    EXPECT_EQ("", log);
    EXPECT_EQ(1, parent.ChildCount());

    // Without a live parent nothing is posted.
    Window loose;
    Window* orphan = new Window(&loose);
    EXPECT_FALSE(Window::DeleteLater(orphan));
    EXPECT_FALSE(Window::DeleteLater(nullptr));
}

TEST_F(WindowDispatchTest, CommandHandlerThatDeletesItsSenderDoesNotCrash)
{
    DeletingParent parent;
    HWND button = CreateWindowExW(0, u"BUTTON", u"press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                  5, 5, 60, 20, parent.Handle(), reinterpret_cast<HMENU>(77),
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, button);
    Window* control = new Window(&parent);
    ASSERT_TRUE(control->Attach(button));
    // The click passes through the subclassed procedure to the button's own, which sends
    // WM_COMMAND to the parent. OnCommand then deletes the control while both procedures are still
    // on the stack, so nothing may use the object on the way back.
    parent.m_victim = control;

    // The click runs inside the button's own procedure.
    SendMessageW(button, BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(1, parent.m_deleted);
    EXPECT_EQ(0, parent.ChildCount());
    EXPECT_FALSE(IsWindow(button));
}

TEST_F(WindowDispatchTest, WindowThatDeletesItselfInItsHandlerIsLeftAlone)
{
    std::string log;
    SelfDeleting* window = new SelfDeleting(&log);
    HWND hwnd = window->Handle();
    EXPECT_EQ(0, SendMessageW(hwnd, TestMessage, 0, 0));
    EXPECT_EQ("~self;", log);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowDispatchTest, DeletionRequestedWhileBusyWaitsForTheDispatchToEnd)
{
    // A handler of the child runs a nested loop that receives the request.
    struct Busy : TestWindow
    {
        Busy(Window* parent, std::string* log) : TestWindow(parent, "busy", WS_VISIBLE, log) {}
        LRESULT OnMessage(const WinMessage& message) override
        {
            if (message.message != TestMessage)
                return 0;
            // The request goes to the parent, and the nested Pump delivers it while this method is
            // still running. If it were carried out there, the line after Pump would write through
            // a deleted object.
            Window::DeleteLater(this);
            Pump();
            *m_log += "still;";
            return 1;
        }
    };
    std::string log;
    TestWindow parent(nullptr, "parent");
    Busy* busy = new Busy(&parent, &log);
    // No Pump follows: the deletion put off by the dispatcher has happened by the time
    // SendMessageW returns, and the handler's result of 1 still arrives.
    EXPECT_EQ(1, SendMessageW(busy->Handle(), TestMessage, 0, 0));
    EXPECT_EQ("still;~busy;", log);
    EXPECT_EQ(0, parent.ChildCount());
}

TEST_F(WindowDispatchTest, HotKeySendsItsCommandAndSwallowsTheCharacter)
{
    HotKeyWindow window;
    EXPECT_TRUE(window.AddHotKey(300, 'Q', 0));
    PostMessageW(window.Handle(), WM_KEYDOWN, 'Q', 1);
    // The character that belongs to the hot key must vanish, while the later w must arrive: the
    // log holds the command and charw, but no charq.
    PostMessageW(window.Handle(), WM_CHAR, 'q', 1);
    PostMessageW(window.Handle(), WM_KEYUP, 'Q', static_cast<LPARAM>(0xC0000001u));
    PostMessageW(window.Handle(), WM_CHAR, 'w', 1);
    // Translating the posted WM_KEYDOWN would add a character message of its own to those posted
    // by hand.
    Pump(false);
    EXPECT_EQ("C300/1;charw;", window.m_log);
    EXPECT_TRUE(window.RemoveHotKey(300));
    EXPECT_FALSE(window.RemoveHotKey(300));
}

TEST_F(WindowDispatchTest, FrameworkMessages)
{
    std::string log;
    CommandWindow window(nullptr, "w", &log);
    window.SetCommandTarget(true);
    // Has no window of its own, so the path from inner up to window passes a level that cannot
    // receive messages.
    Window* spacer = new Window(&window);
    CommandWindow* inner = new CommandWindow(spacer, "inner", &log);

    // A refresh request is posted once and reaches the whole tree.
    struct Updates : EvtFul
    {
        LRESULT Count(const WinMessage&) { ++count; return 0; }
        int count = 0;
    } updates;
    inner->AddHandler(Bind(&updates, &Updates::Count), VokMsgUpdateCommands);
    EXPECT_TRUE(Window::RequestCommandUpdate(inner));
    // The second request finds the first still queued and adds nothing, but reports success all
    // the same; the handler therefore runs once.
    EXPECT_TRUE(Window::RequestCommandUpdate(inner));
    Pump();
    EXPECT_EQ(1, updates.count);
    Window lonely;
    EXPECT_FALSE(Window::RequestCommandUpdate(&lonely));

    // No-duplicate posting compares with the same message only: a queued
    // refresh request does not hold back another message.
    const uint32_t other = VokMsgModified;
    struct Others : EvtFul
    {
        LRESULT Count(const WinMessage&) { ++count; return 0; }
        int count = 0;
    } others;
    window.AddHandler(Bind(&others, &Others::Count), other);
    EXPECT_TRUE(Window::RequestCommandUpdate(inner));
    WinMessage post = WinMessage::MakeMessage(other);
    EXPECT_EQ(1, Window::PostCustomMessage(&window, post, true));
    EXPECT_EQ(0, Window::PostCustomMessage(&window, post, true));
    Pump();
    EXPECT_EQ(1, others.count);
    window.RemoveHandler(Bind(&others, &Others::Count), other);

    // A change report climbs until someone answers.
    struct Answer : EvtFul
    {
        LRESULT Take(const WinMessage&) { return 5; }
    } answer;
    EXPECT_EQ(0, Window::NotifyModified(inner));
    window.AddHandler(Bind(&answer, &Answer::Take), VokMsgModified);
    // inner and spacer give no answer, so the report reaches the binding on window, whose 5 comes
    // back to the caller.
    EXPECT_EQ(5, Window::NotifyModified(inner));

    // A text command's result lands in the record.
    struct Texts : TestWindow
    {
        Texts() : TestWindow(nullptr, "texts") {}
        LRESULT OnTextCommand(TextCommandRecord* record) override
        {
            return std::u16string(record->text) == u"zoom" ? 1 : 0;
        }
    } texts;
    TextCommandRecord record = {nullptr, u"zoom", 0};
    SendMessageW(texts.Handle(), VokMsgTextCommand, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(1, record.handled);
    record.text = u"pan";
    SendMessageW(texts.Handle(), VokMsgTextCommand, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(0, record.handled);
}

TEST_F(WindowDispatchTest, MainFrameRefusesToCloseWhilePrintJobsRun)
{
    AppFrame* frame = new AppFrame(u"main");
    ASSERT_TRUE(frame->Create());
    ASSERT_EQ(frame, m_app->MainFrame());
    int job = 0;
    m_app->AddPrintJob(&job);
    frame->Show(SW_HIDE);
    EXPECT_EQ(1, SendMessageW(frame->Handle(), WM_CLOSE, 0, 0));
    EXPECT_EQ(1, g_dispatchBoxes);
    EXPECT_TRUE(IsWindow(frame->Handle()));
    // The frame was shown again to say why.
    EXPECT_TRUE(IsWindowVisible(frame->Handle()));
    // Removed before job goes out of scope, and the frame is deleted by hand because the close was
    // refused; TearDown then deletes the Application with neither left.
    m_app->RemovePrintJob(&job);
    delete frame;
}
