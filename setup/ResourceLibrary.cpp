/*
 * Loads modules by name and lends them out as the source of resources. A ResourceLibrary holds one
 * module under the name it was asked for. ResourceInstanceScope swaps a module into PluginModule
 * and puts the former one back at its end, so nested scopes must end in reverse order, and the
 * library must stay loaded while a scope lends it.
 */
#include "setup/ResourceLibrary.h"

#include "setup/PluginModule.h"

namespace {

const int LoadAttempts = 6;
const DWORD LoadRetryPause = 1000;

std::u16string DecimalText(long long value)
{
    std::u16string digits;
    // Subtracting from zero in unsigned arithmetic also works for the lowest value, whose signed
    // negation would overflow.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    // The body runs once even for zero, which gives "0".
    do {
        digits.insert(digits.begin(), char16_t(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        digits.insert(digits.begin(), u'-');
    return digits;
}

} // namespace

HMODULE LoadModuleByName(const std::u16string& name)
{
    if (name.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    HMODULE module = LoadLibraryW(name.c_str());
    if (module)
        return module;
    // Kept at once, because the second attempt overwrites it.
    DWORD error = GetLastError();
    module = LoadLibraryW((name + u".so").c_str());
    if (module)
        return module;
    // A module file that exists but fails says more than one not found.
    if (GetLastError() != ERROR_MOD_NOT_FOUND)
        error = GetLastError();
    SetLastError(error);
    return nullptr;
}

bool ResourceLibrary::Load(const std::u16string& name)
{
    if (m_module && lstrcmpiW(m_name.c_str(), name.c_str()) == 0)
        return true;
    // Let go before the first attempt, so a failed load leaves nothing held and the name empty.
    Free();
    DWORD error = 0;
    for (int attempt = 0; attempt < LoadAttempts; ++attempt) {
        if (attempt > 0)
            Sleep(LoadRetryPause);
        m_module = LoadModuleByName(name);
        if (m_module) {
            m_name = name;
            return true;
        }
        error = GetLastError();
    }
    const std::u16string message =
        u"Failed to load " + name + u" (" + DecimalText(static_cast<int>(error)) + u")!";
    MessageBoxW(nullptr, message.c_str(), u"Error", MB_OK);
    return false;
}

void ResourceLibrary::Free()
{
    if (m_module)
        FreeLibrary(m_module);
    m_module = nullptr;
    m_name.clear();
}

ResourceInstanceScope::ResourceInstanceScope(HMODULE module)
    : m_installed(module), m_previous(PluginModule::ExchangeResourceInstance(module))
{
}

ResourceInstanceScope::~ResourceInstanceScope()
{
    PluginModule::ExchangeResourceInstance(m_previous);
}
