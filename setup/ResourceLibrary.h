// ResourceLibrary: a library loaded for its resources, held until it is freed
// or another is loaded. ResourceInstanceScope makes a module the plug-in's
// resource instance for the life of the scope.
#ifndef VOK_SETUP_RESOURCELIBRARY_H
#define VOK_SETUP_RESOURCELIBRARY_H

#include <windows.h>

#include <string>

// Loads a module by name; when that fails, the same name with ".so" appended
// (the file name of a Winelib module). Null with the system's error code set.
HMODULE LoadModuleByName(const std::u16string& name);

class ResourceLibrary
{
public:
    ResourceLibrary() = default;
    ~ResourceLibrary() { Free(); }
    ResourceLibrary(const ResourceLibrary&) = delete;
    ResourceLibrary& operator=(const ResourceLibrary&) = delete;

    // True when the library is held, also when it already was (the name
    // compared ignoring case). A library that does not load is tried six
    // times a second apart, then reported in a message box.
    bool Load(const std::u16string& name);
    void Free();

    HMODULE Module() const { return m_module; }
    const std::u16string& Name() const { return m_name; }

private:
    std::u16string m_name;
    HMODULE m_module = nullptr;
};

class ResourceInstanceScope
{
public:
    explicit ResourceInstanceScope(HMODULE module);
    ~ResourceInstanceScope();
    ResourceInstanceScope(const ResourceInstanceScope&) = delete;
    ResourceInstanceScope& operator=(const ResourceInstanceScope&) = delete;

private:
    HMODULE m_installed;
    HINSTANCE m_previous;
};

#endif
