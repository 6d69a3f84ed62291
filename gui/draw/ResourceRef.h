// ResourceRef names a resource by number and module (empty: the program);
// ResourceModule turns it into a module handle, loading a named module at
// the first Acquire and freeing it at the last Release.
#ifndef VOK_GUI_RESOURCEREF_H
#define VOK_GUI_RESOURCEREF_H

#include <windows.h>
#include <cstdint>

#include "core/VokText.h"

class ResourceRef
{
public:
    explicit ResourceRef(int32_t number, const char16_t* moduleName = nullptr);
    ResourceRef(const ResourceRef& other);
    ResourceRef& operator=(const ResourceRef& other) { return Assign(other); }
    ResourceRef& Assign(const ResourceRef& other);

    const VokText& ModuleName() const { return m_moduleName; }
    int32_t Number() const { return m_number; }

private:
    VokText m_moduleName;
    int32_t m_number;
};

class ResourceModule
{
public:
    ResourceModule();
    explicit ResourceModule(const ResourceRef& resource);
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;
    // A held use counts as the last one.
    ~ResourceModule();

    // The module of the resource: a name "0x<hex>" is a handle value, any
    // other name is loaded; an empty name or a failed load gives the
    // program's module. Null for a negative resource number.
    HMODULE Acquire();
    void Release();

    // Names another resource; false (nothing changed) while a use is held.
    bool SetResource(const ResourceRef& resource);

    HMODULE Handle() const { return m_module; }
    int32_t UseCount() const { return m_uses; }
    const ResourceRef& Resource() const { return m_resource; }

private:
    HMODULE m_module;
    int32_t m_uses;
    ResourceRef m_resource;
};

#endif
