/*
 * Works on the Windows shell namespace below one root folder: item lists are parsed, enumerated,
 * compared, joined and turned into paths, names and icons, with helpers for shortcuts, starting
 * programs and mail. The folder and allocator interfaces are fetched on need and shared by nested
 * calls through two lock counts. An acquire raises its count even when it fails, so it must be
 * matched by a release. Item lists handed to callers are theirs to free with FreePidl, except the
 * one from NextItemId, which points into its argument.
 */
#include "app/ShellTools.h"

#include <cstring>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <mapi.h>

#include "app/Application.h"
#include "core/AnsiText.h"
#include "core/DynPtrArray.h"
#include "core/UiMessage.h"
#include "core/VokPath.h"
#include "gui/window/Window.h"

namespace {

// The first item's byte count of a list.
uint16_t ShellToolsItemBytes(const ITEMIDLIST* list)
{
    // Items can have any byte length, so the next one may start at an odd address; memcpy reads
    // the count without needing alignment.
    uint16_t bytes;
    memcpy(&bytes, list, sizeof bytes);
    return bytes;
}

// Exact, case-sensitive equality.
bool ShellToolsSameUnits(const VokText& a, const VokText& b)
{
    if (a.Length() != b.Length())
        return false;
    const char16_t* p = a.CStr();
    const char16_t* q = b.CStr();
    for (int32_t i = 0; i < a.Length(); ++i) {
        if (p[i] != q[i])
            return false;
    }
    return true;
}

VokText ShellToolsSlashes(const char16_t* text)
{
    VokText result(text);
    result.ReplaceChar(u'\\', u'/');
    return result;
}

} // namespace

// Gives the form the shell expects: "C:/Data/Parts/" becomes "C:\Data\Parts".
VokText NormalisedPath(const char16_t* path)
{
    VokText result(path);
    result.ReplaceChar(u'/', u'\\');
    result.DropLastIf(u'\\');
    return result;
}

// The given window comes first, then the main frame; null is returned when there is neither, and a
// shell dialog then has no owner.
HWND__* OwnerWindowHandle(Window* window)
{
    if (window)
        return window->Handle();
    Application* application = *Application::Instance();
    if (application && application->MainFrame())
        return application->MainFrame()->Handle();
    return nullptr;
}

// Takes over the root list and frees it in the destructor; a null root means the desktop. No shell
// interface is fetched before the first acquire.
ShellTools::ShellTools(ITEMIDLIST* root)
    : m_folderLocks(0), m_malloc(nullptr), m_mallocLocks(0), m_root(root), m_folder(nullptr)
{
}

// Releases the interfaces whatever the lock counts say. An enumeration must be ended before this,
// because EndEnum still uses the object.
ShellTools::~ShellTools()
{
    if (m_root) {
        // The root came from the shell allocator; free it through the shell.
        CoTaskMemFree(m_root);
        m_root = nullptr;
    }
    if (m_folder)
        m_folder->Release();
    m_folder = nullptr;
    m_folderLocks = 0;
    if (m_malloc)
        m_malloc->Release();
    m_malloc = nullptr;
    m_mallocLocks = 0;
}

// The first lock fetches the interface and nested ones only count. After a failed fetch the
// pointer stays null, and the next acquire tries again even inside an outer lock.
bool ShellTools::AcquireFolder()
{
    if (m_folderLocks == 0 || !m_folder) {
        if (m_folder) {
            m_folder->Release();
            m_folder = nullptr;
        }
        IShellFolder* desktop = nullptr;
        if (SUCCEEDED(SHGetDesktopFolder(&desktop)) && desktop) {
            if (m_root) {
                IShellFolder* bound = nullptr;
                if (FAILED(desktop->BindToObject(m_root, nullptr, IID_IShellFolder,
                                                 reinterpret_cast<void**>(&bound))))
                    bound = nullptr;
                // The bound folder holds its own reference, so the desktop can go whether or not
                // the binding worked.
                desktop->Release();
                m_folder = bound;
            } else {
                m_folder = desktop;
            }
        }
    }
    ++m_folderLocks;
    return m_folder != nullptr;
}

// True means that the interface is gone; inside an outer lock the result is false, which is no
// error.
bool ShellTools::ReleaseFolder()
{
    if (m_folderLocks > 0)
        --m_folderLocks;
    if (m_folderLocks == 0 && m_folder) {
        m_folder->Release();
        m_folder = nullptr;
    }
    return m_folder == nullptr;
}

// Follows AcquireFolder but has its own count, so allocating memory does not bind the folder.
bool ShellTools::AcquireMalloc()
{
    if (m_mallocLocks == 0 || !m_malloc) {
        if (m_malloc) {
            m_malloc->Release();
            m_malloc = nullptr;
        }
        if (FAILED(SHGetMalloc(&m_malloc)))
            m_malloc = nullptr;
    }
    ++m_mallocLocks;
    return m_malloc != nullptr;
}

bool ShellTools::ReleaseMalloc()
{
    if (m_mallocLocks > 0)
        --m_mallocLocks;
    if (m_mallocLocks == 0 && m_malloc) {
        m_malloc->Release();
        m_malloc = nullptr;
    }
    return m_malloc == nullptr;
}

// Refused while the folder is locked, because m_folder would still be bound to the old root. On
// true the list belongs to this object; on false it stays with the caller.
bool ShellTools::SetRoot(ITEMIDLIST* root)
{
    if (m_folderLocks != 0) {
        UiMessageBox(u"Shell Folder must be Unlocked to change its Root", u"", MB_ICONINFORMATION);
        return false;
    }
    if (m_root)
        FreePidl(&m_root);
    m_root = root;
    return true;
}

// Clears the caller's pointer, so a second call on it frees nothing and returns false.
bool ShellTools::FreePidl(ITEMIDLIST** pidl)
{
    if (!pidl || !*pidl)
        return false;
    // Both branches reach the COM task allocator, so the fallback can free the same blocks.
    if (AcquireMalloc())
        m_malloc->Free(*pidl);
    else
        CoTaskMemFree(*pidl);
    ReleaseMalloc();
    *pidl = nullptr;
    return true;
}

int32_t ShellTools::FreePidlList(DynPtrArray<ITEMIDLIST>& list)
{
    int32_t freed = 0;
    // The outer lock keeps one allocator for the whole loop instead of fetching it again for each
    // entry. Null entries are passed over and not counted.
    AcquireMalloc();
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (FreePidl(&list.At(i)))
            ++freed;
    }
    ReleaseMalloc();
    list.Clear();
    return freed;
}

// Usable as a sort order: null comes before any list, and two nulls are equal. Both lists are
// taken as relative to the root folder.
int ShellTools::ComparePidls(const ITEMIDLIST* a, const ITEMIDLIST* b)
{
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    int result = 0;
    if (AcquireFolder())
        result = static_cast<int16_t>(HRESULT_CODE(m_folder->CompareIDs(0, a, b)));
    ReleaseFolder();
    return result;
}

// Stricter than ComparePidls: two nulls do not match, and neither do lists whose comparison fails.
bool ShellTools::SamePidl(const ITEMIDLIST* a, const ITEMIDLIST* b)
{
    if (!a || !b)
        return false;
    bool same = false;
    if (AcquireFolder())
        same = m_folder->CompareIDs(0, a, b) == 0;
    ReleaseFolder();
    return same;
}

// Without a folder the mask comes back unchanged, so everything asked for counts as set; a failed
// query gives no attributes.
uint32_t ShellTools::GetAttributes(const ITEMIDLIST* item, uint32_t mask)
{
    if (!AcquireFolder()) {
        ReleaseFolder();
        return mask;
    }
    SFGAOF attributes = mask;
    LPCITEMIDLIST items[1] = { item };
    if (FAILED(m_folder->GetAttributesOf(1, items, &attributes)))
        attributes = 0;
    ReleaseFolder();
    return attributes;
}

// An item without a file path, such as a virtual folder, counts as existing because there is no
// file to look for.
bool ShellTools::PidlExists(const ITEMIDLIST* item)
{
    VokText path = GetPath(item);
    return path.IsEmpty() || FileExists(path.CStr());
}

// A returned enumerator keeps the folder locked until EndEnum; with a null result the lock has
// already been given back.
IEnumIDList* ShellTools::EnumObjects(Window* window, uint32_t flags)
{
    IEnumIDList* enumerator = nullptr;
    if (AcquireFolder()) {
        HWND owner = window ? window->Handle() : nullptr;
        // S_FALSE is a success code that brings no enumerator, so only S_OK is accepted.
        if (m_folder->EnumObjects(owner, flags, &enumerator) != S_OK)
            enumerator = nullptr;
    }
    if (!enumerator)
        ReleaseFolder();
    return enumerator;
}

// Null marks the end and an error alike. The item is relative to the enumerated folder and is the
// caller's to free.
ITEMIDLIST* ShellTools::NextItem(IEnumIDList* enumerator)
{
    if (!enumerator)
        return nullptr;
    LPITEMIDLIST item = nullptr;
    ULONG fetched = 0;
    if (enumerator->Next(1, &item, &fetched) != S_OK || fetched != 1)
        return nullptr;
    return item;
}

// Null is accepted without touching the lock, which fits EnumObjects: it holds none after a null
// result.
void ShellTools::EndEnum(IEnumIDList** enumerator)
{
    if (!enumerator || !*enumerator)
        return;
    (*enumerator)->Release();
    *enumerator = nullptr;
    ReleaseFolder();
}

// The items are relative to the root folder, and iid chooses the interface, which the caller has
// to release. An empty list gives null.
void* ShellTools::GetUIObject(Window* window, DynPtrArray<ITEMIDLIST>& items, const GUID& iid)
{
    void* object = nullptr;
    if (AcquireFolder() && items.Count() > 0) {
        if (FAILED(m_folder->GetUIObjectOf(OwnerWindowHandle(window), items.Count(),
                                           const_cast<LPCITEMIDLIST*>(items.Items()), iid,
                                           nullptr, &object)))
            object = nullptr;
    }
    ReleaseFolder();
    return object;
}

// Brings the three forms in which the shell may return a name into one text; a failure gives an
// empty one.
VokText ShellTools::GetDisplayName(const ITEMIDLIST* item, uint32_t flags)
{
    VokText name;
    if (!AcquireFolder()) {
        ReleaseFolder();
        return name;
    }
    STRRET value;
    memset(&value, 0, sizeof value);
    if (SUCCEEDED(m_folder->GetDisplayNameOf(item, flags, &value))) {
        if (value.uType == STRRET_WSTR) {
            name.AssignStr(value.pOleStr);
            // The shell allocated this string for the caller, so it has to be freed once the name
            // is taken.
            CoTaskMemFree(value.pOleStr);
        } else if (value.uType == STRRET_OFFSET) {
            // The offset comes from the shell extension: read only inside the list.
            uint32_t size = PidlSize(item);
            if (item && value.uOffset < size) {
                const char* text = reinterpret_cast<const char*>(item) + value.uOffset;
                uint32_t n = 0;
                while (value.uOffset + n < size && text[n])
                    ++n;
                // A name with no zero before the end of the list is dropped. With a size of 52 and
                // an offset of 40 the zero must lie within the last 12 bytes.
                if (value.uOffset + n < size)
                    name = AnsiText(text).ToWide();
            }
        } else if (value.uType == STRRET_CSTR) {
            // Forces an end inside the fixed buffer before it is read as a string.
            value.cStr[sizeof value.cStr - 1] = 0;
            name = AnsiText(value.cStr).ToWide();
        }
    }
    ReleaseFolder();
    return name;
}

// Items are relative to the root, but the path call wants a list that starts at the desktop, so
// root and item are joined first. Without an item the root itself is meant, or the desktop folder
// when there is no root. Items that have no file path give an empty text.
VokText ShellTools::GetPath(const ITEMIDLIST* item)
{
    ITEMIDLIST* temporary = nullptr;
    const ITEMIDLIST* absolute = item;
    if (m_root && item)
        absolute = temporary = ConcatPidls(m_root, item);
    else if (m_root)
        absolute = m_root;
    else if (!item) {
        LPITEMIDLIST desktop = nullptr;
        if (SUCCEEDED(SHGetSpecialFolderLocation(OwnerWindowHandle(nullptr), CSIDL_DESKTOP,
                                                 &desktop)))
            absolute = temporary = desktop;
    }
    char16_t buffer[MAX_PATH + 1];
    memset(buffer, 0, sizeof buffer);
    if (absolute && !SHGetPathFromIDListW(absolute, buffer))
        buffer[0] = 0;
    buffer[MAX_PATH] = 0;
    // Only a list made here is freed; absolute may also point to the caller's item or to m_root.
    if (temporary)
        FreePidl(&temporary);
    return ShellToolsSlashes(buffer);
}

// The shell wants backslashes, so the caller's text is changed for the call and handed back with
// '/' throughout, even where it had backslashes before. The resulting list is relative to the root
// folder.
ITEMIDLIST* ShellTools::ParsePath(Window* window, VokText* path)
{
    if (!path)
        return nullptr;
    path->ReplaceChar(u'/', u'\\');
    LPITEMIDLIST list = nullptr;
    if (AcquireFolder()) {
        ULONG eaten = 0;
        if (FAILED(m_folder->ParseDisplayName(OwnerWindowHandle(window), nullptr, path->CStr(),
                                              &eaten, &list, nullptr)))
            list = nullptr;
    }
    ReleaseFolder();
    path->ReplaceChar(u'\\', u'/');
    return list;
}

int32_t ShellTools::GetIconIndex(const ITEMIDLIST* item, uint32_t flags)
{
    ITEMIDLIST* temporary = nullptr;
    const ITEMIDLIST* absolute = item;
    if (m_root && item)
        absolute = temporary = ConcatPidls(m_root, item);
    SHFILEINFOW info;
    memset(&info, 0, sizeof info);
    // The first argument is an item list passed as a path pointer, so flags must contain
    // SHGFI_PIDL. If the call fails, the cleared structure gives index 0.
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute), 0, &info, sizeof info, flags);
    if (temporary)
        FreePidl(&temporary);
    return info.iIcon;
}

// The path only serves to make the call, whose return value is the image list itself. That list
// belongs to the system and must not be destroyed.
_IMAGELIST* ShellTools::SystemImageList()
{
    SHFILEINFOW info;
    memset(&info, 0, sizeof info);
    return reinterpret_cast<_IMAGELIST*>(
        SHGetFileInfoW(u"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX));
}

_IMAGELIST* ShellTools::SmallSystemImageList()
{
    SHFILEINFOW info;
    memset(&info, 0, sizeof info);
    return reinterpret_cast<_IMAGELIST*>(
        SHGetFileInfoW(u"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

VokText ShellTools::GetSpecialFolderPath(Window* window, int32_t csidl)
{
    char16_t buffer[MAX_PATH + 1];
    memset(buffer, 0, sizeof buffer);
    // SHGFP_TYPE_DEFAULT asks for the default place of the folder, not for one to which the user
    // has redirected it.
    if (FAILED(SHGetFolderPathW(OwnerWindowHandle(window), csidl, nullptr, SHGFP_TYPE_DEFAULT,
                                buffer)))
        return VokText();
    buffer[MAX_PATH] = 0;
    return ShellToolsSlashes(buffer);
}

// This list starts at the desktop, not at the root of this object.
ITEMIDLIST* ShellTools::GetSpecialFolderPidl(Window* window, int32_t csidl)
{
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(OwnerWindowHandle(window), csidl, &list)))
        return nullptr;
    return list;
}

// Kept items go to output and belong to the caller, while rejected ones are freed here. Folders
// pass any filter, and without patterns everything is kept. The result counts the items added by
// this call, not those already in output.
int32_t ShellTools::EnumerateFiltered(Window* listWindow, DynPtrArray<ITEMIDLIST>& output,
                                      const char16_t* patterns, uint32_t flags)
{
    DynPtrArray<VokText> extensions(true);
    VokText rest(patterns);
    while (!rest.IsEmpty()) {
        VokText piece;
        // For "*.dxf; *.dwg" the pieces are "*.dxf" and " *.dwg"; trimming and the cut at the dot
        // leave ".dxf" and ".dwg".
        rest.TakeUntil(piece, u';', 0, true);
        if (rest.FirstChar() == u';')
            rest.KeepRange(2, rest.Length());
        piece.Trim();
        if (piece.IsEmpty())
            continue;
        // Positions count from 1: "*.dxf" has its dot at 2 and is cut, ".dxf" has it at 1 and
        // stays. "*.*" becomes ".*", which the loop below takes as a match for every file.
        int32_t dot = piece.FindChar(u'.');
        if (dot > 1)
            piece.KeepRange(dot, piece.Length());
        extensions.InsertAt(new VokText(piece), -1);
    }

    // Held over the whole loop, so that the calls inside it reuse one folder and one allocator.
    AcquireFolder();
    AcquireMalloc();
    int32_t count = 0;
    IEnumIDList* enumerator = EnumObjects(listWindow, flags);
    while (ITEMIDLIST* item = NextItem(enumerator)) {
        VokText path = GetPath(item);
        uint32_t attributes =
            GetAttributes(item, SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_LINK);
        bool isFolder = (attributes & SFGAO_FOLDER) != 0;
        // A link is judged by its target: one to a folder counts as a folder, and one to a file is
        // filtered by that file's extension. The item that is kept is still the link.
        if ((attributes & SFGAO_LINK) && (attributes & SFGAO_FILESYSTEM) && !isFolder) {
            uint32_t targetAttributes = 0;
            path = ResolveShortcut(path.CStr(), &targetAttributes);
            if (targetAttributes & FILE_ATTRIBUTE_DIRECTORY)
                isFolder = true;
        }
        VokText extension = ExtensionOf(path.CStr());
        // The shell can present ZIP archives as folders; treating them as files puts them through
        // the filter.
        if (isFolder && (attributes & SFGAO_FILESYSTEM) && extension.EqualsNoCase(u".ZIP"))
            isFolder = false;
        bool kept = true;
        if (extensions.Count() > 0 && !isFolder) {
            kept = false;
            for (int32_t i = 0; i < extensions.Count() && !kept; ++i) {
                const VokText& pattern = *extensions.At(i);
                kept = ShellToolsSameUnits(pattern, VokText(u".*")) ||
                       ShellToolsSameUnits(pattern, extension);
            }
        }
        if (kept) {
            output.InsertAt(item, -1);
            ++count;
        } else {
            FreePidl(&item);
        }
    }
    EndEnum(&enumerator);
    ReleaseMalloc();
    ReleaseFolder();
    return count;
}

// COM must be initialised on the calling thread, or no link object is made and the result is
// false. A target that the shell cannot parse gives false as well.
bool ShellTools::CreateShortcut(Window* window, const char16_t* target, const char16_t* description,
                                const char16_t* linkPath)
{
    AcquireFolder();
    AcquireMalloc();
    VokText targetPath(target);
    ITEMIDLIST* list = ParsePath(window, &targetPath);
    bool done = false;
    IShellLinkW* link = nullptr;
    if (list && SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkW, reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        VokText linkName = NormalisedPath(linkPath);
        // Each step runs only if the one before succeeded and saving comes last, so a half-filled
        // link is not written.
        if (SUCCEEDED(link->SetIDList(list)) &&
            SUCCEEDED(link->SetDescription(description ? description : u"")) &&
            SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            done = SUCCEEDED(file->Save(linkName.CStr(), TRUE));
        }
        if (file)
            file->Release();
        link->Release();
    }
    // The link does not take over the list, so it is freed here; after a failed parse it is null
    // and FreePidl does nothing.
    FreePidl(&list);
    ReleaseMalloc();
    ReleaseFolder();
    return done;
}

// Reads the stored target without searching for it, so the returned path may no longer exist.
// Attributes are written only on success, so the caller has to give them a starting value, as
// EnumerateFiltered does.
VokText ShellTools::ResolveShortcut(const char16_t* linkPath, uint32_t* attributes)
{
    VokText result;
    if (!linkPath || !FileExists(linkPath))
        return result;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return result;
    IPersistFile* file = nullptr;
    VokText linkName = NormalisedPath(linkPath);
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(linkName.CStr(), 0))) {
        char16_t buffer[MAX_PATH + 1];
        memset(buffer, 0, sizeof buffer);
        WIN32_FIND_DATAW data;
        memset(&data, 0, sizeof data);
        // S_FALSE means a link without a file path, so the test is for S_OK and not for success in
        // general.
        if (link->GetPath(buffer, MAX_PATH, &data, SLGP_UNCPRIORITY) == S_OK && buffer[0]) {
            buffer[MAX_PATH] = 0;
            result = ShellToolsSlashes(buffer);
            if (attributes)
                *attributes = data.dwFileAttributes;
        }
    }
    if (file)
        file->Release();
    link->Release();
    return result;
}

// Each item starts with a two-byte count that includes itself, and a zero count ends the list.
// Items of 20 and 30 bytes give 50 + 2 = 52; a null list gives 0.
uint32_t ShellTools::PidlSize(const ITEMIDLIST* list)
{
    if (!list)
        return 0;
    uint32_t size = 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(list);
    for (;;) {
        uint16_t bytes = ShellToolsItemBytes(reinterpret_cast<const ITEMIDLIST*>(p));
        if (bytes == 0)
            break;
        size += bytes;
        p += bytes;
    }
    return size + 2;
}

// After the last item the result points to the terminator and is not null, so a walk ends at a
// zero count or at the null returned for it.
ITEMIDLIST* ShellTools::NextItemId(const ITEMIDLIST* list)
{
    if (!list)
        return nullptr;
    uint16_t bytes = ShellToolsItemBytes(list);
    if (bytes == 0)
        return nullptr;
    return reinterpret_cast<ITEMIDLIST*>(
        const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(list) + bytes));
}

// The block is cleared, so items copied without their terminator still form a complete list;
// ParentPidl depends on this.
ITEMIDLIST* ShellTools::AllocPidl(uint32_t bytes)
{
    void* block = nullptr;
    if (AcquireMalloc()) {
        block = m_malloc->Alloc(bytes);
        if (block)
            memset(block, 0, bytes);
    }
    ReleaseMalloc();
    return static_cast<ITEMIDLIST*>(block);
}

ITEMIDLIST* ShellTools::CopyPidl(const ITEMIDLIST* list)
{
    if (!list)
        return nullptr;
    uint32_t size = PidlSize(list);
    ITEMIDLIST* copy = AllocPidl(size);
    if (copy)
        memcpy(copy, list, size);
    return copy;
}

// Drops the terminator of a and keeps that of b: sizes 52 and 32 give 50 + 32 = 82 bytes. With a
// null a the result is a copy of b.
ITEMIDLIST* ShellTools::ConcatPidls(const ITEMIDLIST* a, const ITEMIDLIST* b)
{
    if (!b)
        return nullptr;
    uint32_t first = a ? PidlSize(a) - 2 : 0;
    uint32_t second = PidlSize(b);
    ITEMIDLIST* list = AllocPidl(first + second);
    if (!list)
        return nullptr;
    uint8_t* p = reinterpret_cast<uint8_t*>(list);
    if (first)
        memcpy(p, a, first);
    memcpy(p + first, b, second);
    return list;
}

// Copies all items but the last. A list with fewer than two items gives null, which also stands
// for the desktop as parent.
ITEMIDLIST* ShellTools::ParentPidl(const ITEMIDLIST* list)
{
    if (!list)
        return nullptr;
    // Find where the last item starts.
    const uint8_t* start = reinterpret_cast<const uint8_t*>(list);
    const uint8_t* last = nullptr;
    const uint8_t* p = start;
    int32_t items = 0;
    for (;;) {
        uint16_t bytes = ShellToolsItemBytes(reinterpret_cast<const ITEMIDLIST*>(p));
        if (bytes == 0)
            break;
        last = p;
        p += bytes;
        ++items;
    }
    if (items < 2)
        return nullptr;
    uint32_t kept = uint32_t(last - start);
    ITEMIDLIST* parent = AllocPidl(kept + 2);
    if (parent)
        memcpy(parent, list, kept);
    return parent;
}

// Gives the part of child that lies below parent. A null parent returns a full copy; the same
// folder, a child elsewhere and a failed allocation return null.
ITEMIDLIST* ShellTools::RelativePidl(const ITEMIDLIST* parent, const ITEMIDLIST* child)
{
    if (!child)
        return nullptr;
    if (!parent)
        return CopyPidl(child);
    if (SamePidl(parent, child))
        return nullptr;
    // The parent's items must lead the child, item for item; a list from
    // elsewhere has no relative part. The leading items are compared by the
    // shell, not byte for byte: an item carries its folder's dates and
    // attributes as they were when it was parsed, which a change in the
    // folder between two parses makes differ.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(parent);
    const uint8_t* c = reinterpret_cast<const uint8_t*>(child);
    // Both lists advance together, each by its own item sizes, since matching items may differ in
    // length. A child that runs out first cannot lie below the parent.
    for (uint16_t cb; (cb = *reinterpret_cast<const uint16_t*>(p)) != 0; p += cb) {
        const uint16_t childCb = *reinterpret_cast<const uint16_t*>(c);
        if (childCb == 0)
            return nullptr;
        c += childCb;
    }
    if (*reinterpret_cast<const uint16_t*>(c) == 0)
        return nullptr;
    const uint32_t leadBytes = static_cast<uint32_t>(c - reinterpret_cast<const uint8_t*>(child));
    // Cuts the leading items of the child into a list of their own, because the shell compares
    // whole lists and not parts of them.
    ITEMIDLIST* lead = AllocPidl(leadBytes + 2);
    if (!lead)
        return nullptr;
    memcpy(lead, child, leadBytes);
    memset(reinterpret_cast<uint8_t*>(lead) + leadBytes, 0, 2);
    const bool below = SamePidl(parent, lead);
    FreePidl(&lead);
    if (!below)
        return nullptr;
    // The remainder includes the child's terminator: 82 bytes with 50 leading ones leave 32.
    const uint32_t bytes = PidlSize(child) - leadBytes;
    ITEMIDLIST* relative = AllocPidl(bytes);
    if (relative)
        memcpy(relative, c, bytes);
    return relative;
}

// Placeholders are replaced in the file text only; the parameters go through as given. Without
// wait the result tells that the start worked, and with wait that the process has ended, whatever
// its exit code.
bool ShellRun(Window* window, const char16_t* file, const char16_t* parameters,
              int32_t showCommand, const char16_t* verb, const char16_t* workingFolder,
              bool wait)
{
    VokText target(file);
    VokText folder(workingFolder);
    Application* application = *Application::Instance();
    if (application) {
        target.ReplaceAll(u"%APPFOLDER%", application->ProgramFolder().CStr(), true);
        target.ReplaceAll(u"%DATAFOLDER%", application->UserDataFolder().CStr(), true);
        target.ReplaceAll(u"%CONFIGFOLDER%", application->ConfigFolder().CStr(), true);
        // Programs started without a working folder run in the configuration folder. If there is
        // no application object either, the text stays empty and the shell gets null.
        if (!workingFolder || !*workingFolder)
            folder = application->ConfigFolder();
    }
    target.ReplaceChar(u'/', u'\\');
    folder.ReplaceChar(u'/', u'\\');
    const char16_t* action = verb && *verb ? verb : u"open";
    const char16_t* start = folder.IsEmpty() ? nullptr : folder.CStr();
    if (wait) {
        SHELLEXECUTEINFOW info;
        memset(&info, 0, sizeof info);
        info.cbSize = sizeof info;
        // Keeps the process handle open for the wait below; it then has to be closed here.
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.hwnd = window ? window->Handle() : nullptr;
        info.lpVerb = action;
        info.lpFile = target.CStr();
        info.lpParameters = parameters;
        info.lpDirectory = start;
        info.nShow = showCommand;
        // A document passed to a program that is already running may bring no process handle.
        // There is nothing to wait for then, and the result is false.
        if (!ShellExecuteExW(&info) || !info.hProcess)
            return false;
        // Blocks the calling thread without a time limit until the process ends.
        WaitForSingleObject(info.hProcess, INFINITE);
        CloseHandle(info.hProcess);
        return true;
    }
    HINSTANCE result = ShellExecuteW(OwnerWindowHandle(window), action, target.CStr(), parameters,
                                     start, showCommand);
    // The returned value is no real module handle: numbers up to 32 are error codes.
    return reinterpret_cast<intptr_t>(result) > 32;
}

// Drops line feeds at the end and puts a carriage return before each line feed that lacks one:
// "a\nb\n\n" becomes "a\r\nb", and "a\r\nb" stays as it is.
VokText MailBodyText(const char16_t* body)
{
    VokText text(body);
    while (text.LastChar() == u'\n')
        text.DropLast(1);
    VokText result;
    char16_t previous = 0;
    for (const char16_t* p = text.CStr(); *p; ++p) {
        if (*p == u'\n' && previous != u'\r')
            result.AppendChar(u'\r');
        result.AppendChar(*p);
        previous = *p;
    }
    return result;
}

bool SendMail(Window* dialog, const char16_t* attachment, const char16_t* subject,
              const char16_t* body, const char16_t* recipient)
{
    VokText attachmentPath(attachment);
    attachmentPath.ReplaceChar(u'/', u'\\');
    VokText note = MailBodyText(body);

    // Loaded on demand, so a system without the mail library only makes this call fail.
    HMODULE mapi = LoadLibraryW(u"mapi32.dll");
    if (!mapi)
        return false;
    // The MAPI structures below hold bare pointers into these texts, so the texts must live until
    // the send call has returned.
    AnsiText subjectText(subject ? subject : u"");
    AnsiText noteText(note.CStr());
    AnsiText pathText(attachmentPath.CStr());
    AnsiText fileText(FileNameOf(attachmentPath.CStr(), false).CStr());
    VokText address(recipient);
    AnsiText nameText(address.CStr());
    AnsiText addressText((VokText(u"SMTP:") + address).CStr());

    MapiFileDesc fileDesc;
    memset(&fileDesc, 0, sizeof fileDesc);
    // The value -1 says that the attachment has no fixed character position in the body.
    fileDesc.nPosition = static_cast<ULONG>(-1);
    fileDesc.lpszPathName = pathText.CStr();
    fileDesc.lpszFileName = fileText.CStr();
    MapiRecipDesc recipientDesc;
    memset(&recipientDesc, 0, sizeof recipientDesc);
    recipientDesc.ulRecipClass = MAPI_TO;
    recipientDesc.lpszName = nameText.CStr();
    recipientDesc.lpszAddress = addressText.CStr();

    MapiMessage message;
    memset(&message, 0, sizeof message);
    message.lpszSubject = subjectText.CStr();
    message.lpszNoteText = noteText.CStr();
    // The counts stay zero for an empty attachment or recipient, so the filled descriptors are
    // then left out of the message.
    if (!attachmentPath.IsEmpty()) {
        message.nFileCount = 1;
        message.lpFiles = &fileDesc;
    }
    if (!address.IsEmpty()) {
        message.nRecipCount = 1;
        message.lpRecips = &recipientDesc;
    }

    bool sent = false;
    LPMAPISENDMAIL sendMail = reinterpret_cast<LPMAPISENDMAIL>(
        reinterpret_cast<void (*)()>(GetProcAddress(mapi, "MAPISendMail")));
    if (sendMail) {
        HWND owner = dialog ? dialog->Handle() : nullptr;
        // With MAPI_DIALOG the user sees the message and can change or drop it before it goes out.
        ULONG result = sendMail(0, reinterpret_cast<ULONG_PTR>(owner), &message,
                                MAPI_LOGON_UI | MAPI_DIALOG, 0);
        // Closing the mail window without sending also counts as true, so callers do not report
        // the user's own choice as an error.
        sent = result == SUCCESS_SUCCESS || result == MAPI_USER_ABORT;
    }
    FreeLibrary(mapi);
    return sent;
}
