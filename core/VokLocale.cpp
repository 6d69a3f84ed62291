/*
 * Keeps three separators in independent atomics with relaxed ordering, so each read is whole, but
 * a reader running during Reset may see some already restored and others not.
 */
#include "core/VokLocale.h"

#include <atomic>

namespace {

// Set at start-up, read from every thread afterwards.
std::atomic<char16_t> g_localeDecimal(u'.');
std::atomic<char16_t> g_localeThousands(0);
std::atomic<char16_t> g_localeTime(u':');

} // namespace

char16_t VokLocale::Decimal()
{
    return g_localeDecimal.load(std::memory_order_relaxed);
}

void VokLocale::SetDecimal(char16_t c)
{
    g_localeDecimal.store(c ? c : u'.', std::memory_order_relaxed);
}

char16_t VokLocale::Thousands()
{
    return g_localeThousands.load(std::memory_order_relaxed);
}

void VokLocale::SetThousands(char16_t c)
{
    // Zero is stored unchanged, because here it is a meaningful setting and not a request for a
    // default.
    g_localeThousands.store(c, std::memory_order_relaxed);
}

char16_t VokLocale::Time()
{
    return g_localeTime.load(std::memory_order_relaxed);
}

void VokLocale::SetTime(char16_t c)
{
    g_localeTime.store(c ? c : u':', std::memory_order_relaxed);
}

void VokLocale::Reset()
{
    SetDecimal(u'.');
    SetThousands(0);
    SetTime(u':');
}
