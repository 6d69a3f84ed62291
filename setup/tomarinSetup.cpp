// The installer plug-in's entry: the desktop shortcut page.
#include <new>

#include "setup/PluginModule.h"
#include "setup/tomarinShortcutPanel.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        PluginModule::SetInstance(instance);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

// The page built over the product resource library, its window made under
// desc->parent; null when the library or the page cannot be had.
extern "C" IConfigPage* WINAPI tomarinShortcutPanel(ConfigPageDesc* desc)
{
    if (!desc)
        return nullptr;
    const std::u16string path = ResourceLibraryPath(u"tomarinOrrick.dll");
    ResourceLibrary library;
    if (!library.Load(path))
        return nullptr;
    ResourceInstanceScope scope(library.Module());
    desc->resourceLibraryPath = path;
    CtomarinShortcutPanel* page = new (std::nothrow) CtomarinShortcutPanel(*desc);
    if (!page)
        return nullptr;
    if (!page->Create(desc->parent)) {
        page->Destroy();
        return nullptr;
    }
    return page;
}
