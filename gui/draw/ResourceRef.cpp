/*
 * Each ResourceModule counts its own uses of one module handle. The text of the name decides both
 * how Acquire obtains the handle and whether Release frees it. The name must therefore stay the
 * same between the two, and SetResource refuses a change while the count is above zero.
 */
#include "gui/draw/ResourceRef.h"

#include "app/Application.h"

namespace {

HMODULE ResourceOwnModule()
{
    Application* app = *Application::Instance();
    return app ? app->ModuleInstance() : GetModuleHandleW(nullptr);
}

bool ResourceNameIsHandle(const VokText& name)
{
    return name.Length() >= 2 && name.CStr()[0] == u'0' && name.CStr()[1] == u'x';
}

} // namespace

ResourceRef::ResourceRef(int32_t number, const char16_t* moduleName)
    : m_moduleName(moduleName), m_number(number)
{
}

ResourceRef::ResourceRef(const ResourceRef& other)
    : m_moduleName(other.m_moduleName), m_number(other.m_number)
{
}

ResourceRef& ResourceRef::Assign(const ResourceRef& other)
{
    m_moduleName.Assign(other.m_moduleName);
    m_number = other.m_number;
    return *this;
}

ResourceModule::ResourceModule() : m_module(nullptr), m_uses(0), m_resource(-1)
{
}

ResourceModule::ResourceModule(const ResourceRef& resource)
    : m_module(nullptr), m_uses(0), m_resource(resource)
{
}

ResourceModule::~ResourceModule()
{
    // Setting the count to one makes a single Release free the library, however many uses were
    // still held.
    if (m_uses > 0) {
        m_uses = 1;
        Release();
    }
}

bool ResourceModule::SetResource(const ResourceRef& resource)
{
    if (m_uses > 0)
        return false;
    m_resource = resource;
    return true;
}

HMODULE ResourceModule::Acquire()
{
    if (m_resource.Number() < 0)
        return nullptr;
    if (m_uses == 0) {
        const VokText& name = m_resource.ModuleName();
        m_module = nullptr;
        if (ResourceNameIsHandle(name)) {
            VokText digits(name.CStr() + 2);
            m_module = reinterpret_cast<HMODULE>(uintptr_t(digits.TakeHex()));
        } else if (!name.IsEmpty()) {
            m_module = LoadLibraryW(name.CStr());
        }
        // Values up to 32 count as a failed load, so the name "0x10" (16) also ends up as the
        // program's module.
        if (name.IsEmpty() || uintptr_t(m_module) <= 32)
            m_module = ResourceOwnModule();
    }
    ++m_uses;
    return m_module;
}

void ResourceModule::Release()
{
    if (m_uses == 1) {
        const VokText& name = m_resource.ModuleName();
        // Only a handle that came from LoadLibraryW is freed; handle values and the program's
        // module were not loaded here.
        if (m_module && !name.IsEmpty() && m_module != ResourceOwnModule() &&
            !ResourceNameIsHandle(name))
            FreeLibrary(m_module);
        m_module = nullptr;
    }
    if (m_uses > 0)
        --m_uses;
}
