#include "core/UiMessage.h"

#include <windows.h>

#include <atomic>

namespace {
std::atomic<UiMessageHandler> g_uiMessageHandler{nullptr};
std::atomic<bool> g_uiQuiet{false};
}

UiMessageHandler SetUiMessageHandler(UiMessageHandler handler)
{
    return g_uiMessageHandler.exchange(handler);
}

int32_t UiMessageBox(const char16_t* text, const char16_t* caption, uint32_t flags,
                     int32_t messageId, void* owner)
{
    if (g_uiQuiet.load())
        return (flags & MB_YESNO) ? IDYES : IDOK;
    UiMessageRequest request = {owner, text ? text : u"", caption ? caption : u"", flags, messageId};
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
