/*
 * Sends each message box request down one of three ways: in quiet mode to the sink or a fixed
 * answer, otherwise to the registered handler, and without one to the system box. The handlers and
 * the quiet flag are process-wide atomics, so they can be exchanged while other threads show
 * messages.
 */
#include "core/UiMessage.h"

#include <windows.h>

#include <atomic>

namespace {
std::atomic<UiMessageHandler> g_uiMessageHandler{nullptr};
std::atomic<bool> g_uiQuiet{false};
std::atomic<UiMessageHandler> g_uiQuietSink{nullptr};
}

UiMessageHandler SetUiMessageHandler(UiMessageHandler handler)
{
    return g_uiMessageHandler.exchange(handler);
}

int32_t UiMessageBox(const char16_t* text, const char16_t* caption, uint32_t flags,
                     int32_t messageId, void* owner)
{
    // Null texts become empty strings here, so handlers and sinks need no null check.
    UiMessageRequest request = {owner, text ? text : u"", caption ? caption : u"", flags, messageId};
    if (g_uiQuiet.load()) {
        UiMessageHandler sink = g_uiQuietSink.load();
        return sink ? sink(request) : UiQuietAnswer(flags);
    }
    UiMessageHandler handler = g_uiMessageHandler.load();
    if (handler)
        return handler(request);
    return MessageBoxW(static_cast<HWND>(owner), reinterpret_cast<LPCWSTR>(request.text),
                       reinterpret_cast<LPCWSTR>(request.caption), flags);
}

void SetUiQuiet(bool quiet)
{
    g_uiQuiet.store(quiet);
}

bool IsUiQuiet()
{
    return g_uiQuiet.load();
}

int32_t UiQuietAnswer(uint32_t flags)
{
    // Only the button set decides; icon and default-button bits are masked off.
    switch (flags & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    case MB_RETRYCANCEL:
    case MB_CANCELTRYCONTINUE:
        return IDCANCEL;   // a retry loop with nobody to fix the cause never ends
    default:
        return IDOK;
    }
}

UiMessageHandler SetUiQuietSink(UiMessageHandler sink)
{
    return g_uiQuietSink.exchange(sink);
}
