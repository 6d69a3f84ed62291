#include "core/Containers.h"
#include "core/UiText.h"
#include "core/DynArray.h"
#include "core/VokText.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<ContainerNotice::Handler> g_containerNoticeHandler{nullptr};

// Caption of the program's information notices.
const int32_t kContainerInformCaption = 1041;

void ContainerShowBox(const char16_t* text, const char16_t* caption, uint32_t flags)
{
    ContainerNotice::Handler handler = g_containerNoticeHandler.load();
    if (handler) {
        handler(text, caption, flags);
        return;
    }
    MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(text), reinterpret_cast<LPCWSTR>(caption),
                flags);
}

} // namespace

void ContainerNotice::Inform(const char16_t* text)
{
    ContainerShowBox(text, UiText(kContainerInformCaption), MB_ICONINFORMATION);
}

void ContainerNotice::Error(const char16_t* text, const char16_t* caption)
{
    ContainerShowBox(text, caption, MB_ICONERROR);
}

ContainerNotice::Handler ContainerNotice::SetHandler(Handler handler)
{
    return g_containerNoticeHandler.exchange(handler);
}

bool DynArraySame(const VokText& a, const VokText& b)
{
    return a.Equals(b);
}
