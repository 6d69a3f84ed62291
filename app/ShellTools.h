// ShellTools: a helper over the Windows shell name space (item id lists,
// display names, paths, enumeration, special folders, shortcuts), and the
// services that start documents and send mail through the shell.
#ifndef VOK_APP_SHELLTOOLS_H
#define VOK_APP_SHELLTOOLS_H

#include <cstdint>

#include "core/VokText.h"

class Window;
template <class T> class DynPtrArray;
typedef struct _ITEMIDLIST ITEMIDLIST;
struct IMalloc;
struct IShellFolder;
struct IEnumIDList;
typedef struct _GUID GUID;
struct _IMAGELIST;
struct HWND__;

class ShellTools
{
public:
    // Takes ownership of the root (null: the desktop); nothing is acquired.
    explicit ShellTools(ITEMIDLIST* root = nullptr);
    ShellTools(const ShellTools&) = delete;
    ShellTools& operator=(const ShellTools&) = delete;
    // Frees the root and releases folder and allocator whatever the counts.
    ~ShellTools();

    // Counted locks on the shell folder (the root's, or the desktop) and on
    // the shell allocator. Acquire: true when one is held; release: true when
    // none is held afterwards.
    bool AcquireFolder();
    bool ReleaseFolder();
    bool AcquireMalloc();
    bool ReleaseMalloc();
    IShellFolder* Folder() const { return m_folder; }

    // Refused (with a message) while the folder is locked.
    bool SetRoot(ITEMIDLIST* root);
    ITEMIDLIST* GetRoot() const { return m_root; }

    // Frees the list and nulls the pointer; false for a null list.
    bool FreePidl(ITEMIDLIST** pidl);
    // Frees every list of the array and empties it; returns how many.
    int32_t FreePidlList(DynPtrArray<ITEMIDLIST>& list);

    int ComparePidls(const ITEMIDLIST* a, const ITEMIDLIST* b);
    bool SamePidl(const ITEMIDLIST* a, const ITEMIDLIST* b);
    uint32_t GetAttributes(const ITEMIDLIST* item, uint32_t mask);
    // True when the item is no file-system object or its path exists.
    bool PidlExists(const ITEMIDLIST* item);

    // Enumeration of the folder's items; the folder stays locked from
    // EnumObjects until EndEnum. A null window means no owner.
    IEnumIDList* EnumObjects(Window* window, uint32_t flags);
    ITEMIDLIST* NextItem(IEnumIDList* enumerator);
    void EndEnum(IEnumIDList** enumerator);

    // An interface of relative items (context menus); null on failure.
    void* GetUIObject(Window* window, DynPtrArray<ITEMIDLIST>& items, const GUID& iid);

    VokText GetDisplayName(const ITEMIDLIST* item, uint32_t flags);
    // The file-system path ('/' separators), empty for other items.
    VokText GetPath(const ITEMIDLIST* item);
    // The item id list of a path; the buffer comes back with '/' separators.
    ITEMIDLIST* ParsePath(Window* window, VokText* path);
    int32_t GetIconIndex(const ITEMIDLIST* item, uint32_t flags);
    static _IMAGELIST* SystemImageList();
    static _IMAGELIST* SmallSystemImageList();
    VokText GetSpecialFolderPath(Window* window, int32_t csidl);
    ITEMIDLIST* GetSpecialFolderPidl(Window* window, int32_t csidl);

    // Appends the folder's items that pass the patterns ("*.itm;*.bmp";
    // folders always pass) to the output, which owns them. Returns the count.
    int32_t EnumerateFiltered(Window* listWindow, DynPtrArray<ITEMIDLIST>& output,
                              const char16_t* patterns, uint32_t flags);

    bool CreateShortcut(Window* window, const char16_t* target, const char16_t* description,
                        const char16_t* linkPath);
    // The link's target ('/' separators), empty when it cannot be read;
    // attributes set only on success.
    VokText ResolveShortcut(const char16_t* linkPath, uint32_t* attributes);

    // Item id list helpers; results are allocated with the shell allocator.
    uint32_t PidlSize(const ITEMIDLIST* list);
    ITEMIDLIST* NextItemId(const ITEMIDLIST* list);
    ITEMIDLIST* CopyPidl(const ITEMIDLIST* list);
    ITEMIDLIST* ConcatPidls(const ITEMIDLIST* a, const ITEMIDLIST* b);
    ITEMIDLIST* ParentPidl(const ITEMIDLIST* list);
    ITEMIDLIST* RelativePidl(const ITEMIDLIST* parent, const ITEMIDLIST* child);
    ITEMIDLIST* AllocPidl(uint32_t bytes);

private:
    int32_t m_folderLocks;
    IMalloc* m_malloc;
    int32_t m_mallocLocks;
    ITEMIDLIST* m_root;
    IShellFolder* m_folder;
};

// Slashes made backslashes, one trailing backslash removed.
VokText NormalisedPath(const char16_t* path);
// The window's handle, or the main frame's, or null.
HWND__* OwnerWindowHandle(Window* window);

// Starts the file through the shell; "%APPFOLDER%", "%DATAFOLDER%" and
// "%CONFIGFOLDER%" are replaced by the program's folders. With wait, returns
// when the started program has ended.
bool ShellRun(Window* window, const char16_t* file, const char16_t* parameters,
              int32_t showCommand, const char16_t* verb, const char16_t* workingFolder,
              bool wait);

// Opens the mail program's compose window; a cancelled compose counts as
// success.
bool SendMail(Window* dialog, const char16_t* attachment, const char16_t* subject,
              const char16_t* body, const char16_t* recipient);
// The body as sent: trailing line feeds dropped, CR LF line ends.
VokText MailBodyText(const char16_t* body);

#endif
