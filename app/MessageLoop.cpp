// The main message loop, idle handlers, key hooks, the thread's mouse hook,
// key forwarding and the keyboard entry points of the pre-dispatch step.

#include "app/Application.h"

#include "app/ConsoleWindow.h"
#include "app/HotKeys.h"
#include "gui/menus/PopupNumPad.h"
#include "gui/window/Window.h"

namespace {

// The thread's mouse hook while at least one client is registered.
HHOOK g_loopMouseHook = nullptr;

} // namespace

// Waiting messages go before idle work: the queue is polled before each round of handlers, and the
// loop blocks once no handler wants another round. The result is the exit code carried by WM_QUIT.
int32_t Application::RunMessageLoop()
{
    MSG msg;
    memset(&msg, 0, sizeof(msg));
    for (;;) {
        bool taken = false;
        while (m_idleHandlers.Count() > 0) {
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                taken = true;
                break;
            }
            intptr_t more = 0;
            // A handler may remove itself (or others) while it runs.
            for (int32_t i = m_idleHandlers.Count() - 1; i >= 0; --i) {
                // The index is checked again after each call. If the handler at 2 of 3 removes two
                // entries, the count is 1, index 1 is skipped and index 0 still runs.
                if (i >= m_idleHandlers.Count())
                    continue;
                Window* handler = m_idleHandlers.At(i);
                // Each handler gets its turn in a round even after another has asked for more; a
                // single nonzero answer repeats the round for all.
                if (handler)
                    more |= handler->OnIdle(m_appActive != 0);
            }
            if (!more)
                break;
        }
        // Reached without a message when there are no idle handlers or none has work left, so the
        // thread sleeps here until one arrives.
        if (!taken)
            GetMessageW(&msg, nullptr, 0, 0);
        // Tested by hand because PeekMessageW, unlike GetMessageW, does not signal WM_QUIT through
        // its return value.
        if (msg.message == WM_QUIT)
            break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int32_t>(msg.wParam);
}

int32_t Application::AddIdleHandler(Window* window)
{
    if (window)
        m_idleHandlers.AddUnique(window);
    return m_idleHandlers.Count();
}

int32_t Application::RemoveIdleHandler(Window* window)
{
    for (int32_t i = 0; i < m_idleHandlers.Count(); ++i) {
        if (m_idleHandlers.At(i) == window) {
            m_idleHandlers.RemoveAt(i, false);
            break;
        }
    }
    return m_idleHandlers.Count();
}

void Application::OnAppActivated()
{
    m_appActive = 1;
}

void Application::OnAppDeactivated()
{
    // A repeated deactivation does nothing, so the pad is hidden once for each loss of activation.
    if (!m_appActive)
        return;
    m_appActive = 0;
    if (m_numPad)
        m_numPad->HidePad();
}

Window* Application::GetActiveProgramWindow() const
{
    if (!m_appActive)
        return nullptr;
    Window* window = Window::FromHandle(GetActiveWindow());
    return window && window->IsShown() ? window : nullptr;
}

uint32_t Application::KeyModifiers(const WinMessage& message)
{
    uint32_t modifiers = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= HotKeyShift;
    // Bit 29 of a key message tells whether Alt was down, so Alt comes from the message itself,
    // while Shift and Ctrl come from the key state.
    if (message.lParam & (1 << 29))
        modifiers |= HotKeyAlt;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= HotKeyCtrl;
    return modifiers;
}

// Forgets the hooked key if this message is about it. The result of 0 leaves the message to
// further handling.
intptr_t Application::ClearPendingKey(const WinMessage& message)
{
    if (m_pendingKey == (message.wParam & 0xFF))
        m_pendingKey = 0;
    return 0;
}

// The console key comes first, then the key hooks, then the hot keys; 1 means the key is used up.
// What is noted here in m_pendingKey and m_pressedHotKeys lets OnKeyUpOrChar swallow the character
// and release that follow.
intptr_t Application::OnKeyDown(const WinMessage& message)
{
    uint32_t key = static_cast<uint32_t>(message.wParam & 0xFF);
    uint32_t modifiers = KeyModifiers(message);

    if (m_consoleWindow && key != 0 && key == m_consoleToggleKey &&
        modifiers == m_consoleToggleModifiers) {
        m_consoleWindow->ToggleVisible();
        return 1;
    }

    intptr_t hooked = 0;
    // The hook added last is asked first, and the first nonzero answer ends the search. The index
    // is checked again because a hook may change the list.
    for (int32_t i = m_keyHooks.Count() - 1; i >= 0 && !hooked; --i) {
        if (i >= m_keyHooks.Count())
            continue;
        Window* hook = m_keyHooks.At(i);
        if (hook)
            hooked = hook->OnKeyHook(message);
    }
    if (hooked)
        m_pendingKey = key;
    // Modifier keys are passed on even if a hook took them, but only after the pending key has
    // been noted.
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU)
        return 0;
    if (hooked)
        return 1;

    bool matched = false;
    for (int32_t i = m_hotKeys.Count() - 1; i >= 0; --i) {
        if (i >= m_hotKeys.Count())
            continue;
        HotKeyRecord* record = m_hotKeys.At(i);
        // The modifiers must be equal, not just contained: a record for Ctrl+S does not fire on
        // Ctrl+Shift+S.
        if (!record || !record->active || record->virtualKey != key ||
            record->modifiers != modifiers)
            continue;
        // Set before the window is looked at, so a matching key is used up even if no window gets
        // the command or the command returns 0.
        matched = true;
        Window* window = record->window;
        if (!window)
            continue;
        WinMessage command;
        command.window = window->Handle();
        command.lParam = 0;
        // The high word 1 marks a command from an accelerator: command 100 is sent as 0x10064.
        command.wParam = static_cast<WPARAM>(record->commandId | 0x10000);
        command.message = WM_COMMAND;
        // Safe against a command that deletes the window.
        intptr_t result = Window::DeliverMessage(window, command);
        // The command may have removed this record (or others).
        if (IsHotKeyRegistered(record))
            m_pressedHotKeys.AddUnique(record);
        // A result of 0 lets the next matching record have its turn.
        if (result)
            break;
    }
    return matched ? 1 : 0;
}

intptr_t Application::OnKeyUpOrChar(const WinMessage& message, bool isCharacter)
{
    intptr_t hooked = 0;
    for (int32_t i = m_keyHooks.Count() - 1; i >= 0 && !hooked; --i) {
        if (i >= m_keyHooks.Count())
            continue;
        Window* hook = m_keyHooks.At(i);
        if (hook)
            hooked = hook->OnKeyHook(message);
    }

    // A character leaves the pending key set, since the release is still to come; the release
    // clears it. The hooks have already run by then, so they see both messages.
    if (m_pendingKey) {
        if (isCharacter) {
            SHORT scan = VkKeyScanW(static_cast<WCHAR>(message.wParam & 0xFFFF));
            if (static_cast<uint32_t>(static_cast<uint16_t>(scan)) == m_pendingKey)
                return 1;
        } else if ((message.wParam & 0xFF) == m_pendingKey) {
            m_pendingKey = 0;
            return 1;
        }
    }
    if (hooked)
        return hooked;

    uint32_t key;
    if (isCharacter) {
        SHORT scan = VkKeyScanW(static_cast<WCHAR>(message.wParam & 0xFF));
        key = static_cast<uint32_t>(scan) & 0xFF;
        // VkKeyScanW gives -1 for a character no key produces, which leaves 0xFF in the low byte.
        if (key == 0xFF)
            return 0;
    } else {
        key = static_cast<uint32_t>(message.wParam & 0xFF);
    }

    // Bit 31 is set for a key being released. Otherwise a match is swallowed, but the record stays
    // for the next message.
    bool releasing = (message.lParam & (static_cast<LPARAM>(1) << 31)) != 0;
    int32_t i = 0;
    while (i < m_pressedHotKeys.Count()) {
        HotKeyRecord* record = m_pressedHotKeys.At(i);
        // Tested before the record is read, because its hot key may have been removed while the
        // key was held. After a removal the index stays, as the next entry has moved into its
        // place.
        if (!IsHotKeyRegistered(record)) {
            m_pressedHotKeys.RemoveAt(i, false);
            continue;
        }
        // Modifiers are not compared: Ctrl may be let go before the letter, and the letter's
        // release must still be matched.
        if (record->active && record->virtualKey == key) {
            if (releasing)
                m_pressedHotKeys.RemoveAt(i, false);
            return 1;
        }
        ++i;
    }
    return 0;
}

intptr_t Application::ForwardKeys(const WinMessage& message, bool isCharacter)
{
    for (int32_t i = 0; i < m_keyForwards.Count(); ++i) {
        KeyForwardRecord* record = m_keyForwards.At(i);
        if (!record || record->suspensionCount != 0 || !record->target)
            continue;
        HWND target = record->target->Handle();
        // A message already meant for the target is not sent to it a second time.
        if (target == message.window)
            continue;
        bool alt;
        // The high byte of VkKeyScanW holds the shift state, where 4 stands for Alt, hence 0x400.
        // Keys and characters with Alt are not forwarded.
        if (isCharacter)
            alt = (VkKeyScanW(static_cast<WCHAR>(message.wParam & 0xFF)) & 0x400) != 0;
        else
            alt = (message.lParam & (1 << 29)) != 0;
        if (alt)
            continue;
        // The first target with a nonzero answer ends the forwarding.
        intptr_t result = SendMessageW(target, message.message, message.wParam, message.lParam);
        if (result)
            return result;
    }
    return 0;
}

// Duplicates are not filtered: a window added twice is entered twice, and RemoveKeyHook takes out
// one entry per call.
void Application::AddKeyHook(Window* window)
{
    m_keyHooks.InsertAt(window, m_keyHooks.Count());
}

int32_t Application::RemoveKeyHook(Window* window)
{
    for (int32_t i = 0; i < m_keyHooks.Count(); ++i) {
        if (m_keyHooks.At(i) == window) {
            m_keyHooks.RemoveAt(i, false);
            return i;
        }
    }
    return -1;
}

LRESULT CALLBACK Application::MouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    Application* app = *Instance();
    // Codes other than HC_ACTION go straight to the next hook. For a mouse hook, wParam is the
    // message number and lParam points to the hook data, which the clients receive unchanged.
    if (code == HC_ACTION && app && lParam) {
        MOUSEHOOKSTRUCT* data = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam);
        WinMessage message;
        message.window = data->hwnd;
        message.lParam = lParam;
        message.wParam = 0;
        message.message = static_cast<uint32_t>(wParam);
        DynPtrArray<Window>& clients = app->m_mouseHookClients;
        for (int32_t i = clients.Count() - 1; i >= 0; --i) {
            if (i >= clients.Count())
                continue;
            Window* client = clients.At(i);
            // A nonzero return keeps the mouse message from its window, and neither the remaining
            // clients nor the next hook are asked.
            if (client && client->OnMouseHook(message))
                return 1;
        }
    }
    return CallNextHookEx(g_loopMouseHook, code, wParam, lParam);
}

void Application::AddMouseHookClient(Window* window)
{
    if (!window)
        return;
    for (int32_t i = 0; i < m_mouseHookClients.Count(); ++i) {
        if (m_mouseHookClients.At(i) == window)
            return;
    }
    // The first client installs the hook, limited to the calling thread; later clients share it.
    if (m_mouseHookClients.Count() == 0 && !g_loopMouseHook)
        g_loopMouseHook = SetWindowsHookExW(WH_MOUSE, MouseHookProc, nullptr, GetCurrentThreadId());
    m_mouseHookClients.InsertAt(window, m_mouseHookClients.Count());
}

void Application::RemoveMouseHookClient(Window* window)
{
    for (int32_t i = 0; i < m_mouseHookClients.Count(); ++i) {
        if (m_mouseHookClients.At(i) == window) {
            m_mouseHookClients.RemoveAt(i, false);
            break;
        }
    }
    // The hook goes with the last client, and the cleared handle lets AddMouseHookClient install
    // it again.
    if (m_mouseHookClients.Count() == 0 && g_loopMouseHook) {
        UnhookWindowsHookEx(g_loopMouseHook);
        g_loopMouseHook = nullptr;
    }
}

bool Application::HasMouseHook() const
{
    return g_loopMouseHook != nullptr;
}

int32_t Application::AddKeyForward(Window* owner, Window* target)
{
    // The list owns the record until RemoveKeyForwards deletes it. A count of 0 means forwarding
    // is active at once.
    KeyForwardRecord* record = new KeyForwardRecord;
    record->owner = owner;
    record->target = target;
    record->suspensionCount = 0;
    m_keyForwards.InsertAt(record, m_keyForwards.Count());
    return 1;
}

int32_t Application::RemoveKeyForwards(Window* owner)
{
    int32_t removed = 0;
    int32_t i = 0;
    while (i < m_keyForwards.Count()) {
        KeyForwardRecord* record = m_keyForwards.At(i);
        if (record && record->owner == owner) {
            // RemoveAt hands back the pointer, which is deleted here. The index stays because the
            // next record moves up, so neighbouring records of one owner are all found.
            delete m_keyForwards.RemoveAt(i, false);
            ++removed;
        } else {
            ++i;
        }
    }
    return removed;
}
