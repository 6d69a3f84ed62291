// The installer's side of a configuration page plug-in: the product object
// with its property store, the page description that the installer hands to a
// page entry, and the page interface through which it drives the page.
#ifndef VOK_SETUP_INSTALLERINTERFACES_H
#define VOK_SETUP_INSTALLERINTERFACES_H

#include <windows.h>

#include <string>
#include <vector>

// The installer's product: reads and writes the installer properties of the
// product being installed. Both answer ERROR_SUCCESS or a system error code.
class CProduct
{
public:
    // length: in, the buffer's size in characters; out, the value's length.
    virtual UINT GetMsiProperty(LPCWSTR name, LPWSTR buffer, DWORD* length) = 0;
    virtual UINT SetMsiProperty(LPCWSTR name, LPCWSTR value, BOOL flag) = 0;

protected:
    ~CProduct() = default;
};

struct ConfigPageDesc;

// A page hook: called with a hook record, a page description of its own.
typedef int (*PageHook)(ConfigPageDesc* record);
typedef std::vector<PageHook> PageHookList;

// What the installer tells a page entry. A hook record has the same layout,
// with the page's window as parent and no texts or lists.
struct ConfigPageDesc
{
    HWND parent = nullptr;
    CProduct* product = nullptr;
    DWORD handOnFirst = 0;      // handed on to the hooks unchanged
    PageHookList firstInitHooks;
    PageHookList secondInitHooks;
    PageHookList leaveHooks;
    DWORD handOnSecond = 0;     // handed on to the hooks unchanged
    std::u16string resourceLibraryPath; // filled by the page entry
};

// A configuration page as the installer drives it.
class IConfigPage
{
public:
    // Stores the page's settings; false keeps the installer on the page.
    virtual bool Apply() = 0;
    virtual HWND GetWindow() = 0;
    // Deletes the page object; its window belongs to the installer.
    virtual void Destroy() = 0;
    // The page's client height when it was set up.
    virtual int GetHeight() = 0;
    virtual void Reserved() = 0;

protected:
    ~IConfigPage() = default;
};

// The entry a page plug-in exports for each of its pages: the page built and
// its window created under desc->parent, or null.
typedef IConfigPage* (WINAPI* ConfigPageEntry)(ConfigPageDesc* desc);

#endif
