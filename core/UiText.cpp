/*
 * Passes a text id to the registered lookup and turns a missing source or null result into an
 * empty string.
 */
#include "core/UiText.h"

#include <atomic>

namespace {
std::atomic<UiTextSource> g_uiTextSource{nullptr};
}

UiTextSource SetUiTextSource(UiTextSource source)
{
    return g_uiTextSource.exchange(source);
}

const char16_t* UiText(int32_t id)
{
    UiTextSource source = g_uiTextSource.load();
    const char16_t* text = source ? source(id) : nullptr;
    return text ? text : u"";
}
