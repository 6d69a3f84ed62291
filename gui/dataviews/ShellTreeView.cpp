// The shell folder tree.

#include "gui/dataviews/ShellTreeView.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <cstring>

#include "app/FolderMonitor.h"
#include "app/ShellTools.h"
#include "gui/draw/ImageList.h"
#include "core/VokPath.h"

namespace {

// These flags ask for the name as seen from the parent folder, so they go with an id list relative
// to that parent, as SetRoot and AddChildFor pass it.
const uint32_t kShellNameFlags = SHGDN_INFOLDER | SHGDN_FORADDRESSBAR;
const uint32_t kShellIconFlags = SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON;

// Archives that the shell shows as folders are not offered.
bool IsZipName(const VokText& name)
{
    // Only the last four characters count and only a to z is folded: "Data.Zip" has length 8, its
    // tail starts at index 4, and ".Zip" becomes ".ZIP". Names shorter than four characters never
    // match.
    int32_t n = name.Length();
    if (n < 4)
        return false;
    const char16_t* tail = name.CStr() + n - 4;
    const char16_t* zip = u".ZIP";
    for (int i = 0; i < 4; ++i) {
        char16_t c = tail[i] >= u'a' && tail[i] <= u'z' ? char16_t(tail[i] - 32) : tail[i];
        if (c != zip[i])
            return false;
    }
    return true;
}

// Linear search by pointer, not by folder; RefreshChildren uses it to tell which children it has
// already dealt with.
bool Holds(const DynPtrArray<VokTreeItem>& list, const VokTreeItem* item)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (const_cast<DynPtrArray<VokTreeItem>&>(list).At(i) == item)
            return true;
    return false;
}

// A list whose first size field is zero holds no ids, which is how the shell writes the desktop.
// Null is not an empty list and gives false.
bool IsEmptyList(const ITEMIDLIST* list)
{
    return list && reinterpret_cast<const SHITEMID*>(list)->cb == 0;
}

} // namespace

// The watch flag must be set before Init, because Init calls SetRoot and that decides there
// whether to make a monitor.
ShellTreeView::ShellTreeView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                             VokText* variable, const char16_t* startPath, bool watchChanges)
    : VokTreeView(parent, layout, style, controlId)
{
    m_watchChanges = watchChanges ? 1 : 0;
    Init(variable, startPath);
}

ShellTreeView::ShellTreeView(DialogFrame* dialog, int32_t controlId, VokText* variable,
                             const char16_t* startPath, bool watchChanges)
    : VokTreeView(dialog, controlId)
{
    m_watchChanges = watchChanges ? 1 : 0;
    Init(variable, startPath);
}

// Needs the constructor to have set m_watchChanges. The members SetRoot releases or compares are
// cleared first, and m_shell must exist before a path is parsed.
void ShellTreeView::Init(VokText* variable, const char16_t* startPath)
{
    m_rootIdList = nullptr;
    m_ownsRoot = 0;
    m_monitor = nullptr;
    SetInternalKind(DataKindText);
    BindText(variable);
    m_shell = new ShellTools();
    // The system's list is shared: the wrapper never destroys it.
    SetStateImageList(new ImageList(ShellTools::SmallSystemImageList(), false), true);
    // Without a start path, or when it cannot be parsed, root stays null and SetRoot falls back to
    // the desktop.
    ITEMIDLIST* root = nullptr;
    if (startPath) {
        VokText path(startPath);
        root = m_shell->ParsePath(this, &path);
    }
    SetRoot(root, true);
    // Loading comes after SetRoot, since restoring the bound path walks the tree from its top
    // item.
    Load();
}

// The order matters. With the monitor gone, OnDeleteItem has nothing to unregister, and it still
// needs m_shell to free the items' lists, so m_shell is deleted last.
ShellTreeView::~ShellTreeView()
{
    delete m_monitor;
    m_monitor = nullptr;
    ClearItems();
    if (m_ownsRoot && m_rootIdList)
        m_shell->FreePidl(&m_rootIdList);
    m_rootIdList = nullptr;
    delete m_shell;
    m_shell = nullptr;
}

// Each item keeps a pointer to its own absolute id list in its value. Null comes back for a null
// item or one whose value was cleared.
ITEMIDLIST* ShellTreeView::ListOf(const VokTreeItem* item)
{
    return item ? reinterpret_cast<ITEMIDLIST*>(item->Value()) : nullptr;
}

void ShellTreeView::ClearItems()
{
    DeleteAllItems();
}

// Returns whether this call stopped the monitor, to be handed to ResumeMonitor. Nested pairs work
// that way: when Refresh has already paused it, the pause in OnDeleteItem gives false and its
// resume does not restart the monitor early.
bool ShellTreeView::PauseMonitor()
{
    if (!m_monitor || !m_monitor->IsRunning())
        return false;
    m_monitor->Stop(false);
    return true;
}

void ShellTreeView::ResumeMonitor(bool wasRunning)
{
    if (wasRunning && m_monitor)
        m_monitor->Start();
}

// Compares the bytes first, as that is cheap, and asks the shell only when they differ, since two
// lists may name one folder with different bytes. An empty list matches only another empty one,
// and null matches nothing, not even null.
bool ShellTreeView::SameList(const ITEMIDLIST* a, const ITEMIDLIST* b)
{
    if (!a || !b)
        return false;
    uint32_t size = m_shell->PidlSize(a);
    if (size == m_shell->PidlSize(b) && memcmp(a, b, size) == 0)
        return true;
    if (IsEmptyList(a) || IsEmptyList(b))
        return false;
    return m_shell->SamePidl(a, b);
}

// Replaces the whole tree. With owns true the list passes to the view, which frees it on the next
// SetRoot or on destruction; a null list means the desktop.
void ShellTreeView::SetRoot(ITEMIDLIST* idList, bool owns)
{
    delete m_monitor;
    m_monitor = nullptr;
    ClearItems();
    // Setting the same list again must not free it, as it is about to be stored once more.
    if (m_ownsRoot && m_rootIdList && m_rootIdList != idList)
        m_shell->FreePidl(&m_rootIdList);
    m_rootIdList = nullptr;
    // The monitor reports through messages to this view, so none is made while there is no window.
    if (m_watchChanges && m_handle) {
        m_monitor = new ShellMonitor(this, nullptr, 0, m_controlId);
        static_cast<Window*>(m_monitor)->AddHandler(Bind(this, &ShellTreeView::OnMonitorChange), MonitorChangeMessage);
    }
    if (idList) {
        m_rootIdList = idList;
        m_ownsRoot = owns ? 1 : 0;
    } else {
        LPITEMIDLIST desktop = nullptr;
        if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop)))
            desktop = nullptr;
        m_rootIdList = desktop;
        m_ownsRoot = 1;
    }
    if (!m_rootIdList)
        return;

    VokText text;
    // The desktop has no parent to name it, so it is asked for its own normal name. Other roots
    // are named by their parent folder, using the list relative to it.
    if (IsEmptyList(m_rootIdList)) {
        text = m_shell->GetDisplayName(m_rootIdList, SHGDN_NORMAL);
    } else {
        ShellTools parent(m_shell->ParentPidl(m_rootIdList));
        ITEMIDLIST* relative = parent.GetRoot()
                                   ? m_shell->RelativePidl(parent.GetRoot(), m_rootIdList)
                                   : m_shell->CopyPidl(m_rootIdList);
        if (relative) {
            text = parent.GetDisplayName(relative, kShellNameFlags);
            m_shell->FreePidl(&relative);
        }
    }
    int32_t icon = m_shell->GetIconIndex(m_rootIdList, kShellIconFlags);
    // The top item gets its own copy, because OnDeleteItem frees the item's list while
    // m_rootIdList is freed separately; sharing one would free it twice.
    ITEMIDLIST* copy = m_shell->CopyPidl(m_rootIdList);
    VokTreeItem* top =
        new VokTreeItem(text.CStr(), icon, nullptr, reinterpret_cast<intptr_t>(copy), -1, 1);
    if (!InsertItem(top, nullptr, false, true, true)) {
        m_shell->FreePidl(&copy);
        delete top;
        return;
    }
    if (m_monitor) {
        m_monitor->AddFolder(m_rootIdList, true);
        m_monitor->Start();
    }
}

// A null path or one that cannot be parsed leaves the present root and its items in place.
void ShellTreeView::SetRootPath(const char16_t* path)
{
    if (!path)
        return;
    VokText text(path);
    ITEMIDLIST* list = m_shell->ParsePath(this, &text);
    if (list)
        SetRoot(list, true);
}

// True for the desktop, the drives and the network, whose children stay in the order the shell
// lists them; children of other folders are inserted sorted. A special folder that cannot be
// looked up is passed over.
bool ShellTreeView::KeepsShellOrder(const ITEMIDLIST* list)
{
    if (IsEmptyList(list))
        return true;
    const int32_t kinds[] = { CSIDL_DESKTOP, CSIDL_DRIVES, CSIDL_NETWORK };
    for (int32_t csidl : kinds) {
        LPITEMIDLIST special = nullptr;
        if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &special)) || !special)
            continue;
        bool same = SameList(list, special);
        CoTaskMemFree(special);
        if (same)
            return true;
    }
    return false;
}

// The entry is relative to the folder, so it is joined to the item's list to get the absolute one
// that the child keeps. The caller still owns and frees the entry. Null means nothing was added.
VokTreeItem* ShellTreeView::AddChildFor(VokTreeItem* item, ShellTools& folder,
                                        const ITEMIDLIST* entry, bool sorted)
{
    VokText name = folder.GetDisplayName(entry, kShellNameFlags);
    ITEMIDLIST* absolute = m_shell->ConcatPidls(ListOf(item), entry);
    if (!absolute)
        return nullptr;
    int32_t icon = m_shell->GetIconIndex(absolute, kShellIconFlags);
    // Asking whether there are subfolders lets the child show that it can open without reading its
    // contents now.
    bool subFolders = (folder.GetAttributes(entry, SFGAO_HASSUBFOLDER) & SFGAO_HASSUBFOLDER) != 0;
    VokTreeItem* child =
        new VokTreeItem(name.CStr(), icon, nullptr, reinterpret_cast<intptr_t>(absolute), -1, 1);
    if (!InsertItem(child, item, sorted, subFolders, false)) {
        m_shell->FreePidl(&absolute);
        delete child;
        return nullptr;
    }
    return child;
}

// Reads an item's folders when it has no children yet, and otherwise merges changes through
// RefreshChildren. Returns the number added, 0 after a merge or without a list, and 1 when the
// folder could not be enumerated.
int32_t ShellTreeView::PopulateChildren(VokTreeItem* item)
{
    ITEMIDLIST* list = ListOf(item);
    if (!list)
        return 0;
    if (item->ChildCount() > 0) {
        RefreshChildren(item, true);
        return 0;
    }
    bool running = PauseMonitor();
    ShellTools folder(IsEmptyList(list) ? nullptr : m_shell->CopyPidl(list));
    bool sorted = !KeepsShellOrder(list);
    BeginWaitCursor(this);
    int32_t added = 0;
    bool enumerated = false;
    IEnumIDList* items = folder.EnumObjects(this, SHCONTF_FOLDERS);
    if (items) {
        enumerated = true;
        while (ITEMIDLIST* entry = folder.NextItem(items)) {
            uint32_t attributes = folder.GetAttributes(entry, SFGAO_FOLDER);
            if ((attributes & SFGAO_FOLDER) &&
                !IsZipName(folder.GetDisplayName(entry, kShellNameFlags)) &&
                AddChildFor(item, folder, entry, sorted))
                ++added;
            CoTaskMemFree(entry);
        }
        folder.EndEnum(&items);
    }
    EndWaitCursor(this);
    RecalcContentWidth();
    // A folder that could not be read keeps its on-demand state, unlike one that was read and
    // found to hold no folders.
    if (!enumerated) {
        ResumeMonitor(running);
        return 1;
    }
    if (added == 0) {
        item->SetOnDemand(false);
        RedrawItemOf(item);
    }
    // The folder is registered while the monitor is still paused, and watching resumes afterwards.
    if (m_monitor)
        m_monitor->AddFolder(list, true);
    ResumeMonitor(running);
    return added;
}

// Merges the folder's present contents into the item and keeps surviving children with their own
// subtrees. If the item has A and B and the folder now holds B and C, B is matched, C is added, A
// is deleted, and then B is refreshed in turn.
void ShellTreeView::RefreshChildren(VokTreeItem* item, bool expanded)
{
    ITEMIDLIST* list = ListOf(item);
    if (!list)
        return;
    ShellTools folder(IsEmptyList(list) ? nullptr : m_shell->CopyPidl(list));
    // When the enumeration cannot start, the method returns and the existing children stay as they
    // were.
    IEnumIDList* items = folder.EnumObjects(expanded ? this : nullptr, SHCONTF_FOLDERS);
    if (!items)
        return;
    // An item whose children were never read (and that is not open) only
    // needs to know whether it has any.
    bool loaded = item->ChildCount() > 0 || item->IsExpanded();
    bool sorted = !KeepsShellOrder(list);
    // Both lists only refer to items; the tree owns them.
    DynPtrArray<VokTreeItem> matched(false);
    DynPtrArray<VokTreeItem> added(false);
    bool seen = false;
    while (ITEMIDLIST* entry = folder.NextItem(items)) {
        uint32_t attributes = folder.GetAttributes(entry, SFGAO_FOLDER);
        if (!(attributes & SFGAO_FOLDER) ||
            IsZipName(folder.GetDisplayName(entry, kShellNameFlags))) {
            CoTaskMemFree(entry);
            continue;
        }
        seen = true;
        // One folder is enough to answer the question for an unread item. The entry is freed here
        // because the break skips the release at the end of the loop.
        if (!loaded) {
            CoTaskMemFree(entry);
            break;
        }
        ITEMIDLIST* absolute = m_shell->ConcatPidls(list, entry);
        VokTreeItem* found = nullptr;
        for (int32_t i = 0; i < item->ChildCount() && !found; ++i) {
            VokTreeItem* child = item->Child(i);
            if (!Holds(added, child) && SameList(ListOf(child), absolute))
                found = child;
        }
        m_shell->FreePidl(&absolute);
        if (found) {
            matched.InsertAt(found, -1);
        } else {
            VokTreeItem* child = AddChildFor(item, folder, entry, sorted);
            if (child)
                added.InsertAt(child, -1);
        }
        CoTaskMemFree(entry);
    }
    folder.EndEnum(&items);
    if (loaded) {
        // Runs backwards, as each deletion shifts the children behind it.
        for (int32_t i = item->ChildCount() - 1; i >= 0; --i) {
            VokTreeItem* child = item->Child(i);
            if (!Holds(matched, child) && !Holds(added, child))
                DeleteItem(child);
        }
        // Only matched children are visited; those just added have no children read yet.
        for (int32_t i = 0; i < matched.Count(); ++i)
            RefreshChildren(matched.At(i), false);
    }
    // The item can be opened if at least one folder was seen, even when its children are still
    // unread.
    item->SetOnDemand(seen);
    RedrawItemOf(item);
}

// Redrawing is held back and the monitor paused for the whole pass, so the many inserts and
// deletions show as one change and the monitor is not restarted for each of them.
void ShellTreeView::Refresh()
{
    VokTreeItem* top = TopItem();
    if (!top)
        return;
    if (m_handle)
        BeginRedrawLock();
    bool running = PauseMonitor();
    BeginWaitCursor(this);
    // Locations added beside the root's item are refreshed as well.
    for (int32_t i = 0; i < RootItem()->ChildCount(); ++i)
        RefreshChildren(RootItem()->Child(i), false);
    EndWaitCursor(this);
    ResumeMonitor(running);
    RecalcContentWidth();
    if (m_handle)
        EndRedrawLock(true, false);
}

// The message is not examined: whichever folder changed, the whole tree is brought up to date.
LRESULT ShellTreeView::OnMonitorChange(const WinMessage&)
{
    Refresh();
    return 1;
}

// Releases the item's list. The monitor must drop the folder while the list is still valid, and
// the value is cleared afterwards so that a second call finds null and returns.
void ShellTreeView::OnDeleteItem(VokTreeItem* item)
{
    ITEMIDLIST* list = ListOf(item);
    if (!list)
        return;
    bool running = PauseMonitor();
    if (m_monitor)
        m_monitor->RemoveFolder(list);
    m_shell->FreePidl(&list);
    item->SetValue(0);
    ResumeMonitor(running);
}

// Selects the item for an absolute list by opening the tree level by level; null stands for the
// root. The caller keeps the list. True says the walk was made, not that the folder was found.
bool ShellTreeView::SelectIdList(const ITEMIDLIST* idList)
{
    VokTreeItem* top = TopItem();
    if (!top)
        return false;
    if (!idList)
        idList = m_rootIdList;
    if (SameList(idList, m_rootIdList)) {
        SetSelection(top);
        EnsureVisible(top);
        return false;
    }
    // The chain of the list's ancestors below the root, outermost first.
    DynPtrArray<ITEMIDLIST> chain(false);
    for (ITEMIDLIST* link = m_shell->CopyPidl(idList); link;) {
        if (SameList(link, m_rootIdList)) {
            m_shell->FreePidl(&link);
            break;
        }
        chain.InsertAt(link, 0);
        link = m_shell->ParentPidl(link);
    }
    // Each level is opened before its children are searched, because unread children could not be
    // found.
    Expand(top, false, false);
    VokTreeItem* current = top;
    for (int32_t i = 0; i < chain.Count() && current; ++i) {
        VokTreeItem* next = nullptr;
        for (int32_t c = 0; c < current->ChildCount() && !next; ++c)
            if (SameList(ListOf(current->Child(c)), chain.At(i)))
                next = current->Child(c);
        // Folders on the way are opened, while the last one is only selected and scrolled into
        // view. A link without a matching child leaves next null, which ends the loop with the
        // selection untouched.
        if (next && i + 1 < chain.Count()) {
            Expand(next, false, false);
        } else if (next) {
            SetSelection(next);
            EnsureVisible(next);
        }
        current = next;
    }
    // The chain does not own its lists, so they are freed by hand, including those the walk did
    // not reach.
    for (int32_t i = 0; i < chain.Count(); ++i)
        m_shell->FreePidl(&chain.At(i));
    return true;
}

bool ShellTreeView::SelectPath(const char16_t* path)
{
    if (!path)
        return false;
    // "C:\Work\" becomes "C:/Work/" and is parsed as "C:/Work", whereas "C:/" has length 3 and
    // stays as it is.
    VokText text(path);
    text.ReplaceChar(u'\\', u'/');
    // A drive root keeps its slash; other folders are parsed without one.
    if (text.Length() > 3)
        text.DropLastIf(u'/');
    ITEMIDLIST* list = m_shell->ParsePath(this, &text);
    if (!list)
        return false;
    SelectIdList(list);
    m_shell->FreePidl(&list);
    return true;
}

// Gives the path with forward slashes and one at the end, such as "C:/Work/". It is empty without
// a selection or for a shell folder that has no path.
VokText ShellTreeView::GetSelectedPath()
{
    VokText path;
    VokTreeItem* item = GetFocusOrFirstSelected();
    ITEMIDLIST* list = ListOf(item);
    if (!list)
        return path;
    VokText folder = m_shell->GetPath(list);
    // A folder shortcut is a folder holding target.lnk, so the path it points to is preferred. If
    // there is no such file, or it does not resolve, the folder itself is used.
    if (!folder.IsEmpty()) {
        VokText link(folder);
        link.ReplaceChar(u'\\', u'/');
        link.EnsureLast(u'/', false);
        link.AppendStr(u"target.lnk");
        if (FileExists(link.CStr()))
            path = m_shell->ResolveShortcut(link.CStr(), nullptr);
    }
    if (path.IsEmpty() && !folder.IsEmpty() &&
        (m_shell->GetAttributes(list, SFGAO_FOLDER) & SFGAO_FOLDER))
        path = folder;
    if (!path.IsEmpty()) {
        path.ReplaceChar(u'\\', u'/');
        path.EnsureLast(u'/', false);
    }
    return path;
}

// Adds a location beside the root's item and takes over idList: OnDeleteItem frees it later, or it
// is freed here when the insert fails. A null text means the shell's own name.
VokTreeItem* ShellTreeView::AddFolderItem(ITEMIDLIST* idList, const char16_t* text)
{
    if (!idList)
        return nullptr;
    VokText name(text ? text : u"");
    if (!text)
        name = m_shell->GetDisplayName(idList, kShellNameFlags);
    int32_t icon = m_shell->GetIconIndex(idList, kShellIconFlags);
    VokTreeItem* item =
        new VokTreeItem(name.CStr(), icon, nullptr, reinterpret_cast<intptr_t>(idList), -1, 1);
    if (!InsertItem(item, nullptr, false, false, true)) {
        // The value is cleared first so the item being deleted no longer refers to the list, which
        // is freed on its own.
        item->SetValue(0);
        delete item;
        m_shell->FreePidl(&idList);
        return nullptr;
    }
    return item;
}

VokTreeItem* ShellTreeView::AddSpecialFolderItem(int32_t csidl, const char16_t* text)
{
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(OwnerWindowHandle(this), csidl, &list)) || !list)
        return nullptr;
    // The list is handed over, so it must not be freed here.
    return AddFolderItem(list, text);
}

// The selection is turned into the held text first, as that is what the base class then stores.
int32_t ShellTreeView::Save()
{
    SetHeldText(GetSelectedPath());
    return DataStore::Save();
}

// Selects the stored folder after the base class has read it. An empty text leaves the selection
// alone, and a path that cannot be parsed does not change the result.
int32_t ShellTreeView::Load()
{
    int32_t result = DataStore::Load();
    if (result && !HeldText().IsEmpty())
        SelectPath(HeldText().CStr());
    return result;
}
