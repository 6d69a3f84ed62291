// VokFile as a name in the file system: folders, moving, copying and
// deleting (directly or through the shell), shortcuts, attributes, times and
// the version information of programs.
#include "persist/VokFile.h"
#include "core/DynArray.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokHeap.h"
#include "core/VokPath.h"
#include "core/wFileTime.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>

namespace {

// Carries out file system operations on the path that a VokFile holds. Paths are turned into
// copies with backslashes for the Windows calls, while paths taken back from the system get
// forward slashes. One attribute query serves both as the test for existence and as the test for
// folders. Deleting and moving go either straight to Windows or through the shell, whose outcome
// is checked by looking at the paths afterwards. Moving, resolving a shortcut and searching change
// the held path only after they have succeeded.
const char16_t kVokFolderCreateCaption[] = u"Unable to Create Folder";

VokText VokFolderSystemName(const VokText& name)
{
    // Works on a copy, so the caller's path keeps its own slashes.
    VokText s(name);
    s.ReplaceChar(u'/', u'\\');
    return s;
}

LPCWSTR VokFolderWin(const VokText& name)
{
    // The pointer belongs to the text passed in. Given a temporary, as in
    // VokFolderWin(VokFolderSystemName(path)), it is good only until the end of that statement and
    // must not be stored.
    return reinterpret_cast<LPCWSTR>(name.CStr());
}

DWORD VokFolderAttributes(const VokText& path)
{
    // An empty path gives the same answer as a missing file, so callers need one test for both.
    if (path.IsEmpty())
        return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(VokFolderWin(VokFolderSystemName(path)));
}

bool VokFolderIsDirectory(const VokText& path)
{
    DWORD attributes = VokFolderAttributes(path);
    // The first test is needed: INVALID_FILE_ATTRIBUTES has all bits set, so a missing path would
    // otherwise pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The box of a folder or move failure: the name and the system's text for
// the last error.
void VokFolderReportError(const VokText& name, void* window)
{
    // Fetched before anything else, because the calls below may set a new last error.
    DWORD error = GetLastError();
    char16_t* reason = nullptr;
    // The system allocates the text, which is why LocalFree releases it below. Inserts are ignored
    // because no arguments are passed for placeholders in the message. If there is no text, the
    // box shows the name alone.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER
                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<LPWSTR>(&reason), 0, nullptr);
    VokText message;
    message.Format(u"\"%s\"\n\n%s", name.CStr(), reason ? reason : u"");
    if (reason)
        LocalFree(reason);
    UiMessageBox(message.CStr(), kVokFolderCreateCaption, MB_ICONINFORMATION, 0, window);
}

// A shell operation on one path (and one target). Without a window the
// shell asks nothing and shows nothing.
int VokFolderShellOperation(UINT function, const VokText& from, const VokText* to, void* window,
                         FILEOP_FLAGS flags, bool* aborted)
{
    // Lists of one path each: backslashes, no trailing one, two zeros.
    auto makeList = [](const VokText& path) {
        VokText s = VokFolderSystemName(path);
        if (s.Length() > 3)
            s.DropLastIf(u'\\');
        int32_t n = s.Length();
        // Room for the characters and two zeros, at 2 bytes each: C:/a/ becomes C:\a with n = 4
        // and takes 12 bytes. The second zero ends the list; without it the shell would read on
        // for another path.
        char16_t* list = static_cast<char16_t*>(VokHeap::Instance()->Alloc(uint64_t(n + 2) * 2));
        memcpy(list, s.CStr(), size_t(n) * 2);
        list[n] = 0;
        list[n + 1] = 0;
        return list;
    };
    char16_t* source = makeList(from);
    char16_t* target = to ? makeList(*to) : nullptr;
    SHFILEOPSTRUCTW op;
    memset(&op, 0, sizeof op);
    op.hwnd = static_cast<HWND>(window);
    op.wFunc = function;
    op.pFrom = reinterpret_cast<LPCWSTR>(source);
    op.pTo = reinterpret_cast<LPCWSTR>(target);
    op.fFlags = flags;
    // Without a window the confirmation flag answers yes to everything, so an existing target is
    // overwritten without a question.
    if (!window)
        op.fFlags |= FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    // Zero means success, but a cancelled operation is reported separately in the aborted field,
    // so a caller that cares has to look at both.
    int result = SHFileOperationW(&op);
    if (aborted)
        *aborted = op.fAnyOperationsAborted != FALSE;
    VokHeap::Instance()->Free(source);
    VokHeap::Instance()->Free(target);
    return result;
}

// Lists the folder's entries of one kind: files, or sub-folders without
// "." and "..". The callback returns false to stop the walk.
template <class Visit>
bool VokFolderWalk(const VokText& folder, bool folders, Visit visit)
{
    VokText pattern = VokFolderSystemName(folder);
    pattern.EnsureLast(u'\\', true);
    VokText base = pattern;
    pattern.AppendChar(u'*');
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(VokFolderWin(pattern), &data);
    // No match at all counts as a finished walk, as an empty drive root has not even the dot
    // entries. Other errors, such as a missing folder, give false.
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_NO_MORE_FILES;
    bool ok = true;
    do {
        const char16_t* name = reinterpret_cast<const char16_t*>(data.cFileName);
        bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // In this loop continue goes on to the FindNextFileW condition, so a skipped entry does
        // not end the walk.
        if (isFolder != folders)
            continue;
        if (isFolder && (VokText(name).Equals(VokText(u".")) || VokText(name).Equals(VokText(u".."))))
            continue;
        // The visitor gets the full path with backslashes, ready to be passed to a Windows call.
        // Stopping goes through break so that the search handle is still closed.
        if (!visit(base + name, data.dwFileAttributes)) {
            ok = false;
            break;
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return ok;
}

// The shell folder of a path, or null when the shell cannot open it.
IShellFolder* VokFolderShellOpen(const VokText& path, HWND window)
{
    // COM must already be initialized on this thread; VokFolderReconnect does that. The caller has
    // to release the folder that is returned.
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop)
        return nullptr;
    VokText name = VokFolderSystemName(path);
    LPITEMIDLIST item = nullptr;
    IShellFolder* folder = nullptr;
    if (SUCCEEDED(desktop->ParseDisplayName(window, nullptr,
                                            reinterpret_cast<LPWSTR>(name.CStr()), nullptr,
                                            &item, nullptr))
        && item) {
        if (FAILED(desktop->BindToObject(item, nullptr, IID_IShellFolder,
                                         reinterpret_cast<void**>(&folder))))
            folder = nullptr;
        // The shell allocates the id list with the COM task allocator, so it is freed the same
        // way, whether or not the binding worked.
        CoTaskMemFree(item);
    }
    desktop->Release();
    return folder;
}

// Walks up from the path until the shell can open a level and lists that
// level: this lets the system reconnect a network location.
void VokFolderReconnect(const VokText& path, HWND window)
{
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    VokText level(path);
    level.ReplaceChar(u'\\', u'/');
    level.EnsureLast(u'/', false);
    // Starting at //srv/share/dir/, the levels tried are that one, //srv/share/ and //srv/; what
    // remains is // with 2 characters, which ends the loop. A path on a drive ends after C:/, when
    // no slash is left.
    while (level.Length() > 2) {
        IShellFolder* folder = VokFolderShellOpen(level, window);
        if (folder) {
            IEnumIDList* items = nullptr;
            // EnumObjects can succeed without giving an enumerator, hence the second test.
            if (SUCCEEDED(folder->EnumObjects(window, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS,
                                              &items))
                && items) {
                LPITEMIDLIST item = nullptr;
                // The entries themselves are not used; each is freed as soon as it has been
                // fetched.
                while (items->Next(1, &item, nullptr) == S_OK) {
                    CoTaskMemFree(item);
                    item = nullptr;
                }
                items->Release();
            }
            folder->Release();
            break;
        }
        // One level up: drop the trailing slash and the last name.
        level.DropLast(1);
        // Positions count from 1, and 0 means not found. In //srv/share/dir the last slash is at
        // 12 of 15, so dropping 3 characters leaves //srv/share/ with its slash.
        int32_t slash = level.FindCharBack(u'/');
        if (slash == 0)
            break;
        level.DropLast(level.Length() - slash);
    }
    // Only a successful CoInitializeEx is balanced. It fails if the thread already uses another
    // threading model, and then there is nothing of ours to undo.
    if (SUCCEEDED(com))
        CoUninitialize();
}

// The text of a version resource value; false when there is none.
bool VokFolderVersionValue(const VokText& path, int32_t key, VokText& value)
{
    static const char16_t* const names[] = {
        u"Comments", u"CompanyName", u"FileDescription", u"FileVersion", u"InternalName",
        u"LegalCopyright", u"LegalTrademarks", u"OriginalFilename", u"ProductName",
        u"ProductVersion", u"PrivateBuild", u"SpecialBuild",
    };
    // Keys count from 1 in the order of the table, so key 4 asks for FileVersion.
    if (key < 1 || key > int32_t(sizeof names / sizeof names[0]) || path.IsEmpty())
        return false;
    VokText name = VokFolderSystemName(path);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(VokFolderWin(name), &handle);
    if (size == 0)
        return false;
    // The block is longer than the resource and zeroed, so a text that runs to the very end still
    // meets a zero.
    uint64_t bytes = uint64_t(size) + 10;
    void* block = VokHeap::Instance()->Alloc(bytes);
    memset(block, 0, bytes);
    bool found = false;
    if (GetFileVersionInfoW(VokFolderWin(name), 0, size, block)) {
        WORD* pairs = nullptr;
        UINT length = 0;
        // The length is in bytes, so 4 means one pair of language and code page. Further pairs are
        // not looked at.
        if (VerQueryValueW(block, reinterpret_cast<LPCWSTR>(u"\\VarFileInfo\\Translation"),
                           reinterpret_cast<void**>(&pairs), &length)
            && pairs && length >= 4) {
            VokText query;
            // The pair 0409 and 04b0 with key 4 gives \StringFileInfo\040904b0\FileVersion.
            query.Format(u"\\StringFileInfo\\%04x%04x\\%s", unsigned(pairs[0]), unsigned(pairs[1]),
                         names[key - 1]);
            char16_t* text = nullptr;
            if (VerQueryValueW(block, VokFolderWin(query), reinterpret_cast<void**>(&text), &length)
                && text) {
                // The text lies inside the block, so it has to be taken over before the block is
                // freed.
                value.AssignStr(text);
                found = true;
            }
        }
    }
    VokHeap::Instance()->Free(block);
    return found;
}

// The number at the front of the text.
int32_t VokFolderLeadingNumber(const char16_t* s)
{
    while (*s == u' ' || *s == u'\t')
        ++s;
    int64_t n = 0;
    // Stopping at the limit keeps the 64-bit sum from overflowing on long runs of digits:
    // 9999999999 ends the loop and comes out as 2147483647. Text without a leading digit gives 0.
    while (*s >= u'0' && *s <= u'9' && n < 0x7fffffff)
        n = n * 10 + (*s++ - u'0');
    return int32_t(n > 0x7fffffff ? 0x7fffffff : n);
}

} // namespace

void VokFile::AsFolder()
{
    if (m_path.IsEmpty())
        return;
    m_path.ReplaceChar(u'\\', u'/');
    // Turns C:\Data into C:/Data/. An empty path has returned above, because a lone slash would
    // name a root folder.
    m_path.EnsureLast(u'/', false);
}

bool VokFile::Exists(void* window)
{
    if (m_inMemory)
        return m_memory != nullptr;
    if (m_path.IsEmpty())
        return false;
    if (FileExists(m_path.CStr()))
        return true;
    // Reconnecting can be slow and may involve the user, so it is tried only for a caller that
    // passes a window.
    if (!window)
        return false;
    VokFolderReconnect(m_path, static_cast<HWND>(window));
    return FileExists(m_path.CStr());
}

bool VokFile::IsFolder() const
{
    return VokFolderIsDirectory(m_path);
}

bool VokFile::GetAttributes(uint32_t& attributes) const
{
    DWORD found = VokFolderAttributes(m_path);
    // The caller's value is left alone when the path is missing or empty.
    if (found == INVALID_FILE_ATTRIBUTES)
        return false;
    attributes = found;
    return true;
}

bool VokFile::SetAttributes(uint32_t attributes)
{
    if (m_path.IsEmpty())
        return false;
    // Replaces the whole set of attributes; use ChangeAttributes to keep the others.
    return SetFileAttributesW(VokFolderWin(VokFolderSystemName(m_path)), attributes) != 0;
}

bool VokFile::ChangeAttributes(uint32_t bits, bool set)
{
    uint32_t attributes = 0;
    if (!GetAttributes(attributes))
        return false;
    // With attributes 0x21 and bits 0x01, clearing gives 0x20 and setting leaves 0x21.
    attributes = set ? attributes | bits : attributes & ~bits;
    return SetAttributes(attributes);
}

bool VokFile::CreateFolder(bool report, void* window)
{
    if (m_path.IsEmpty() || IsOpen())
        return false;
    VokText level(m_path);
    level.Trim(0, 0);
    level.ReplaceChar(u'\\', u'/');
    // The levels that are missing, the top one first. The last name of a
    // path without a trailing slash is a file name and is not created.
    DynArray<VokText> missing;
    for (;;) {
        int32_t slash = level.FindCharBack(u'/');
        if (slash == 0)
            break;
        // Drops the last name together with its slash: C:/a/b/file.txt becomes C:/a/b and, if that
        // is missing, C:/a. A path with a trailing slash loses only the slash, so its last folder
        // is created too.
        level.DropLast(level.Length() - slash + 1);
        // Drive roots (C:) and the start of network names are never created.
        if (level.FindChar(u'/', 3) == 0)
            break;
        DWORD attributes = VokFolderAttributes(level);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            // CreateDirectoryW makes one level at a time, so putting parents in front ensures that
            // they exist when their children are made.
            missing.InsertAt(level, 0);
            continue;
        }
        // The first folder found ends the search, since everything above it must exist as well.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            break;
        if (report)
            UiMessageBox(level.CStr(), kVokFolderCreateCaption, MB_ICONINFORMATION, 0, window);
        // Set after the box, which could itself change the last error. A file stands where a
        // folder is needed.
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    for (int32_t i = 0; i < missing.Count(); ++i) {
        const VokText& folder = missing.At(i);
        if (CreateDirectoryW(VokFolderWin(VokFolderSystemName(folder)), nullptr))
            continue;
        // Made by someone else meanwhile is as good.
        if (GetLastError() == ERROR_ALREADY_EXISTS && VokFolderIsDirectory(folder))
            continue;
        if (report)
            VokFolderReportError(folder, window);
        // Levels created before the failure are left in place.
        return false;
    }
    return true;
}

bool VokFile::Delete(bool throughShell, void* window)
{
    if (IsOpen() || m_path.IsEmpty())
        return false;
    if (throughShell) {
        // FOF_ALLOWUNDO is not passed, so the shell does not put the file in the recycle bin. Its
        // result is ignored: what counts is whether the path is gone.
        VokFolderShellOperation(FO_DELETE, m_path, nullptr, window, FOF_SIMPLEPROGRESS, nullptr);
        return VokFolderAttributes(m_path) == INVALID_FILE_ATTRIBUTES;
    }
    // DeleteFileW does not remove folders, so they go to DeleteTree, which empties them first.
    if (VokFolderIsDirectory(m_path))
        return DeleteTree(m_path.CStr(), false);
    return DeleteFileW(VokFolderWin(VokFolderSystemName(m_path))) != 0;
}

bool VokFile::DeleteTree(const char16_t* path, bool throughShell)
{
    VokText folder(path);
    if (folder.IsEmpty() || !VokFolderIsDirectory(folder))
        return false;
    if (throughShell) {
        VokFolderShellOperation(FO_DELETE, folder, nullptr, nullptr, FOF_SIMPLEPROGRESS, nullptr);
        return VokFolderAttributes(folder) == INVALID_FILE_ATTRIBUTES;
    }
    // Files go first, then sub-folders, and the folder itself last, because RemoveDirectoryW takes
    // only empty ones. The first failure stops the work, so the tree may be left partly deleted.
    bool ok = VokFolderWalk(folder, false, [](const VokText& file, DWORD) {
        return DeleteFileW(VokFolderWin(file)) != 0;
    });
    if (ok) {
        ok = VokFolderWalk(folder, true, [](const VokText& sub, DWORD attributes) {
            // A linked folder is removed as a link: what it points at stays.
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                return RemoveDirectoryW(VokFolderWin(sub)) != 0;
            return DeleteTree(sub.CStr(), false);
        });
    }
    return ok && RemoveDirectoryW(VokFolderWin(VokFolderSystemName(folder))) != 0;
}

bool VokFile::MoveTo(const char16_t* target, bool throughShell, void* window, bool report)
{
    VokText to(target);
    if (to.IsEmpty() || IsOpen() || VokFolderAttributes(m_path) == INVALID_FILE_ATTRIBUTES)
        return false;
    // A folder as the target means the same name inside it.
    const bool intoFolder = VokFolderIsDirectory(to);
    if (intoFolder) {
        if (to.LastChar() != u'/' && to.LastChar() != u'\\')
            to.AppendChar(u'/');
        // Moving C:/a/b/ into D:/c has to give D:/c/b, so the trailing slash goes before the name
        // is taken.
        VokText name(m_path);
        if (!name.DropLastIf(u'/'))
            name.DropLastIf(u'\\');
        to.Append(FileNameOf(name.CStr(), false));
    }
    if (throughShell) {
        bool aborted = false;
        // The target is already a full name, and FOF_MULTIDESTFILES tells the shell to take it as
        // the new name and not as a folder to move into.
        int result = VokFolderShellOperation(FO_MOVE, m_path, &to, window,
                                          FOF_NOCONFIRMMKDIR | FOF_SIMPLEPROGRESS
                                              | FOF_MULTIDESTFILES,
                                          &aborted);
        // A zero result is not enough, as the user may have cancelled. The source must be gone and
        // the target present before the path is changed.
        if (result != 0 || aborted || VokFolderAttributes(m_path) != INVALID_FILE_ATTRIBUTES
            || VokFolderAttributes(to) == INVALID_FILE_ATTRIBUTES)
            return false;
        m_path = to;
        return true;
    }
    if (VokFolderAttributes(to) != INVALID_FILE_ATTRIBUTES) {
        if (report)
            UiMessageBox(to.CStr(), intoFolder ? u"Path Already Exists" : u"File Already Exists",
                         MB_ICONINFORMATION, 0, window);
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    // MoveFileW can take a file to another volume, but not a folder; such a move ends in the
    // failure branch.
    if (!MoveFileW(VokFolderWin(VokFolderSystemName(m_path)), VokFolderWin(VokFolderSystemName(to)))) {
        if (report)
            VokFolderReportError(to, window);
        return false;
    }
    m_path = to;
    return true;
}

bool VokFile::Rename(const char16_t* name)
{
    VokText target = FolderOf(m_path.CStr(), false);
    // Only the file name part is used, so a folder given with the name does not move the file
    // elsewhere.
    target.Append(FileNameOf(name, false));
    return MoveTo(target.CStr(), false, nullptr, false);
}

bool VokFile::ChangeExtensionTo(const char16_t* name)
{
    VokText candidate(m_path);
    ChangeExtension(name, candidate);
    // A file that already has the new extension is adopted as it is: nothing is moved, and the old
    // file stays where it was. Otherwise the current file is renamed.
    if (VokFolderAttributes(candidate) != INVALID_FILE_ATTRIBUTES) {
        m_path = candidate;
        return true;
    }
    if (VokFolderAttributes(m_path) == INVALID_FILE_ATTRIBUTES)
        return false;
    return MoveTo(candidate.CStr(), false, nullptr, false);
}

bool VokFile::CopyTo(const char16_t* target, void* window)
{
    VokText to(target);
    if (IsOpen() || m_path.IsEmpty() || to.IsEmpty())
        return false;
    // The held path stays on the source. Without a window an existing target is overwritten
    // silently.
    return VokFolderShellOperation(FO_COPY, m_path, &to, window,
                                FOF_NOCONFIRMMKDIR | FOF_SIMPLEPROGRESS, nullptr)
           == 0;
}

#pragma push_macro("SearchPath")
#undef SearchPath
// The Windows headers define SearchPath as a macro, which would rewrite the name of this method;
// hence the macro is put aside around it.
bool VokFile::SearchPath(VokText& found, bool adopt)
{
    found.Clear();
    // Just the name is looked up along the system's search path; the folder in the held path plays
    // no part.
    VokText name = FileNameOf(m_path.CStr(), true);
    if (name.IsEmpty())
        return false;
    char16_t fixed[MAX_PATH];
    char16_t* buffer = fixed;
    DWORD size = MAX_PATH;
    DWORD n = ::SearchPathW(nullptr, VokFolderWin(name), nullptr, size, reinterpret_cast<LPWSTR>(buffer),
                          nullptr);
    // On success the result is the length without the final zero; if the buffer is too small, it
    // is the size needed with it. A path of 300 characters thus gives 301 first, is tried again
    // with room for 302, and then gives 300.
    if (n >= size) {
        size = n + 1;
        buffer = static_cast<char16_t*>(VokHeap::Instance()->Alloc(uint64_t(size) * 2));
        n = ::SearchPathW(nullptr, VokFolderWin(name), nullptr, size, reinterpret_cast<LPWSTR>(buffer),
                        nullptr);
        // The answer may have changed between the two calls; a buffer that is still too small
        // counts as not found, because its contents cannot be used.
        if (n >= size)
            n = 0;
    }
    if (n > 0) {
        found.AssignStr(buffer);
        found.ReplaceChar(u'\\', u'/');
    }
    if (buffer != fixed)
        VokHeap::Instance()->Free(buffer);
    if (found.IsEmpty())
        return false;
    if (adopt)
        m_path = found;
    return true;
}
#pragma pop_macro("SearchPath")

bool VokFile::IsShortcut() const
{
    // Goes by the extension alone, in upper or lower case; the contents are not looked at.
    return ExtensionOf(m_path.CStr()).EqualsNoCase(u".LNK");
}

bool VokFile::ResolveShortcut()
{
    if (!IsShortcut() || !FileExists(m_path.CStr()))
        return false;
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    VokText target;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))
        && link) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))
            && file) {
            VokText name = VokFolderSystemName(m_path);
            // Loading reads the stored target without searching for it, so the path that comes out
            // may name a file that no longer exists.
            if (SUCCEEDED(file->Load(VokFolderWin(name), 0))) {
                char16_t buffer[MAX_PATH + 1];
                WIN32_FIND_DATAW data;
                memset(&data, 0, sizeof data);
                // A shortcut to something that is not a file can give no path; the buffer then
                // stays empty and the method returns false.
                buffer[0] = 0;
                if (SUCCEEDED(link->GetPath(reinterpret_cast<LPWSTR>(buffer), MAX_PATH, &data,
                                            SLGP_UNCPRIORITY)))
                    target.AssignStr(buffer);
            }
            file->Release();
        }
        link->Release();
    }
    // Runs after the link objects have been released, as they must not be used once COM is closed.
    if (SUCCEEDED(com))
        CoUninitialize();
    if (target.IsEmpty())
        return false;
    target.ReplaceChar(u'\\', u'/');
    m_path = target;
    return true;
}

VokText VokFile::UniqueName(const char16_t* base, const char16_t* extension, int32_t limit,
                            bool fullPath, bool numberFirst)
{
    // This changes the held path itself, which ends in a slash from now on, even if no name is
    // found.
    AsFolder();
    if (!VokFolderIsDirectory(m_path))
        return VokText();
    // For Doc, .txt and a limit of 4 the names tried are Doc.txt, Doc2.txt and Doc3.txt, or
    // Doc1.txt, Doc2.txt and Doc3.txt with numberFirst. The limit itself is not tried, so a limit
    // of 1 gives an empty text.
    for (int32_t i = 1; i < limit; ++i) {
        VokText name(base);
        if (i > 1 || numberFirst) {
            VokText number;
            number.SetInteger(i);
            name.Append(number);
        }
        VokText full = m_path + name;
        full.AppendStr(extension);
        // The short form is returned without the extension. Nothing is created, so the name is
        // free only at the moment of the test.
        if (!FileExists(full.CStr()))
            return fullPath ? full : name;
    }
    return VokText();
}

bool VokFile::GetTimes(wFileTime* creation, wFileTime* lastWrite, wFileTime* lastAccess)
{
    if (m_inMemory)
        return false;
    bool opened = false;
    // A closed file is opened just for this call and closed again. One that is already open is
    // used as it is, provided its mode allows reading.
    if (!IsOpen()) {
        if (!Open(ModeRead))
            return false;
        opened = true;
    } else if (!(m_mode & ModeRead)) {
        return false;
    }
    // Windows takes the access time before the write time, the other way round from this method's
    // parameters. A null pointer leaves that time out.
    bool ok = GetFileTime(m_handle, creation ? creation->Raw() : nullptr,
                          lastAccess ? lastAccess->Raw() : nullptr,
                          lastWrite ? lastWrite->Raw() : nullptr)
              != 0;
    if (opened)
        Close();
    return ok;
}

bool VokFile::SetTimes(const wFileTime* creation, const wFileTime* lastWrite,
                       const wFileTime* lastAccess)
{
    if (m_inMemory)
        return false;
    bool opened = false;
    if (!IsOpen()) {
        if (!Open(ModeRead | ModeWrite))
            return false;
        opened = true;
    } else if (!(m_mode & ModeWrite)) {
        return false;
    }
    // Bytes still waiting would change the last-write time afterwards.
    bool ok = Flush();
    // The call stands in front of ok, so the times are set even if the flush failed; the result is
    // still false then.
    ok = SetFileTime(m_handle, creation ? creation->Raw() : nullptr,
                     creation && lastAccess ? lastAccess->Raw() : nullptr,
                     lastWrite ? lastWrite->Raw() : nullptr)
             != 0
         && ok;
    // A failed close also counts, but only for a file that was opened here.
    if (opened && !Close())
        ok = false;
    return ok;
}

VokText VokFile::GetVersionString(int32_t key)
{
    VokText value;
    // A missing value is replaced by a text of the user interface, so callers cannot use the
    // result to test whether there is one.
    if (!VokFolderVersionValue(m_path, key, value))
        value.AssignStr(UiText(38));
    return value;
}

bool VokFile::GetFileVersion(int32_t& major, int32_t& minor)
{
    major = 0;
    minor = 0;
    VokText value;
    if (!VokFolderVersionValue(m_path, VersionFileVersion, value))
        return false;
    major = VokFolderLeadingNumber(value.CStr());
    // For 6.1.7601 the position is 2, counted from 1, so adding it to the start lands just behind
    // the point and minor becomes 1. Without a point minor stays 0.
    int32_t point = value.FindChar(u'.');
    if (point > 0)
        minor = VokFolderLeadingNumber(value.CStr() + point);
    return true;
}
