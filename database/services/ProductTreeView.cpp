/*
 * Shows item folders and their item files as a tree and lets the user drag entries out of it. A
 * node carries a DDFileObject that m_payloads also lists; the view frees it when the node is
 * deleted or the view is destroyed. Children are built when a folder is opened and removed when it
 * closes, so the files are read again at the next opening. A button press arms a drag, mouse
 * movement starts it with a copy of the selected node's payload, and the release drops it.
 */
#include "database/services/ProductTreeView.h"

#include <windows.h>
#include <commctrl.h>

#include "app/FindData.h"
#include "core/RGBColour.h"
#include "core/VokPath.h"
#include "database/services/ItemFileSummary.h"
#include "database/services/ServiceDragObjects.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wIcon.h"
#include "job/itemlib/ItemDirectories.h"
#include "job/itemlib/ItemFolder.h"
#include "persist/FolderList.h"
#include "persist/VokFile.h"

namespace {

int ProductTreeFileOrder(const WIN32_FIND_DATAW* a, const WIN32_FIND_DATAW* b)
{
    const VokText left(reinterpret_cast<const char16_t*>(a->cFileName));
    return left.CompareNaturalStr(reinterpret_cast<const char16_t*>(b->cFileName), true, false) <= 0;
}

// A folder path without its trailing separator, for comparing.
VokText ProductTreeBareFolder(const VokText& path)
{
    VokText bare(path);
    while (bare.Length() > 1 && (bare.LastChar() == u'/' || bare.LastChar() == u'\\'))
        bare.DropLast(1);
    return bare;
}

// The casts to signed 16 bits keep positions left of or above the client area negative, which
// occur while the mouse is captured: a low word of 0xFFFB is -5, not 65531.
POINT ProductTreePoint(LPARAM lParam)
{
    return POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

} // namespace

// TVS_DISABLEDRAGDROP stops the control's own begin-drag notices, since dragging runs through the
// mouse handlers added in SetUp.
ProductTreeView::ProductTreeView(Window* parent, StdSize* sizer, uint32_t style, int32_t controlId,
                                 ItemDirectories* folders)
    : TreeView(parent, sizer, style | TVS_DISABLEDRAGDROP, controlId), m_folders(folders)
{
    SetUp();
}

ProductTreeView::ProductTreeView(DialogFrame* dialog, int32_t controlId, ItemDirectories* folders)
    : TreeView(dialog, controlId), m_folders(folders)
{
    SetUp();
}

// The nodes' payload pointers are cleared before the payloads are deleted, so no node is left
// pointing at freed memory; m_closing makes OnItemDeleted do nothing meanwhile.
ProductTreeView::~ProductTreeView()
{
    // The nodes go with the control, which reports no deletions any more.
    m_closing = true;
    for (int32_t i = 0; i < ItemCount(); ++i)
        if (TreeViewItem* item = ItemAt(i))
            item->SetUserData(nullptr);
    for (int32_t i = 0; i < m_payloads.Count(); ++i)
        delete m_payloads.Items()[i];
    m_payloads.Clear();
}

void ProductTreeView::SetUp()
{
    AddHandler(Bind(this, &ProductTreeView::OnButtonDown), WM_LBUTTONDOWN);
    AddHandler(Bind(this, &ProductTreeView::OnMouseMove), WM_MOUSEMOVE);
    AddHandler(Bind(this, &ProductTreeView::OnButtonUp), WM_LBUTTONUP);
    if (Handle()) {
        BuildImages();
        BuildRoots();
    }
}

void ProductTreeView::BuildImages()
{
    if (GetNormalImageList())
        return;
    // The position in this table is the image index, so the order has to match the image
    // constants.
    static const int32_t icons[FixedImages] = {4012, 4007, 4008, 4009, 4011, 4010};
    ImageList* images = new ImageList(SIZE{16, 16}, ILC_COLOR24 | ILC_MASK, FixedImages, 8);
    HINSTANCE module = GetModuleHandleW(nullptr);
    for (int32_t i = 0; i < FixedImages; ++i) {
        HICON icon = static_cast<HICON>(
            LoadImageW(module, MAKEINTRESOURCEW(icons[i]), IMAGE_ICON, 16, 16, 0));
        if (icon)
            images->ReplaceIcon(i, new wIcon(icon, true), true);
        // A blank path for a fixed image, added even if its icon fails to load, keeps positions in
        // m_imagePaths equal to image indexes.
        m_imagePaths.InsertAt(new VokText(), -1);
    }
    delete SetNormalImageList(images);
}

void ProductTreeView::BuildRoots()
{
    if (!Handle())
        return;
    BuildImages();
    DeleteAllItems(true);
    if (!m_folders)
        return;
    for (int32_t i = 0; i < m_folders->topFolders.Count(); ++i)
        if (ItemFolder* folder = m_folders->topFolders.Items()[i])
            AddFolderNode(folder, nullptr);
}

// The payload joins m_payloads once the node exists; if adding fails, it is deleted here instead.
// The node is shown as expandable without a look into the folder, and OnExpanding takes that back
// when it adds nothing.
TreeViewItem* ProductTreeView::AddFolderNode(void* record, TreeViewItem* parent)
{
    ItemFolder* folder = static_cast<ItemFolder*>(record);
    DDFileObject* payload = new DDFileObject(folder->path.CStr(), folder);
    TreeViewItem* node = AddItem(payload, folder->name.CStr(), ImageFolder, true, parent, false);
    if (!node) {
        delete payload;
        return nullptr;
    }
    m_payloads.InsertAt(payload, -1);
    return node;
}

DDFileObject* ProductTreeView::PayloadOf(const TreeViewItem* item)
{
    return item ? static_cast<DDFileObject*>(item->UserData()) : nullptr;
}

bool ProductTreeView::IsPayloadListed(const DDFileObject* payload) const
{
    for (int32_t i = 0; payload && i < m_payloads.Count(); ++i)
        if (m_payloads.Items()[i] == payload)
            return true;
    return false;
}

// Loads every listed item file to choose its image, then drops the summary. A file that does not
// load still gets a node, with the unknown image. A folder missing on disk gives 0.
int32_t ProductTreeView::AddFileNodes(TreeViewItem* parent, const VokText& folderPath, void* folder)
{
    VokFile disk(folderPath.CStr());
    if (folderPath.IsEmpty() || !disk.Exists())
        return 0;
    BeginWaitCursor(this);
    DynPtrArray<WIN32_FIND_DATAW> files(true);
    ListFolder(files, folderPath.CStr(), u"*.itm", 0, 0, false, false);
    if (files.Count() >= 2) {
        files.SetCondition(&ProductTreeFileOrder);
        files.SortAll();
    }
    VokText base(folderPath);
    if (base.LastChar() != u'/' && base.LastChar() != u'\\')
        base.AppendChar(u'\\');
    int32_t added = 0;
    for (int32_t i = 0; i < files.Count(); ++i) {
        const WIN32_FIND_DATAW& found = *files.Items()[i];
        const char16_t* name = reinterpret_cast<const char16_t*>(found.cFileName);
        const VokText full = base + name;
        ItemFileSummary* item = ItemFileSummary::Load(full, 0, nullptr);
        const int32_t image = GetItemImage(item, full.CStr());
        delete item;
        DDFileObject* payload = new DDFileObject(name, found, folderPath.CStr(), folder);
        if (AddItem(payload, name, image, false, parent, false)) {
            m_payloads.InsertAt(payload, -1);
            ++added;
        } else {
            delete payload;
        }
    }
    EndWaitCursor(this);
    return added;
}

// A node that already has children is left alone, so nothing is added twice. A folder that is not
// enabled still shows its subfolders, but no files.
int32_t ProductTreeView::OnExpanding(TreeViewItem* item)
{
    DDFileObject* payload = PayloadOf(item);
    if (!payload || !payload->IsFolder() || item->GetFirstChild())
        return 0;
    ItemFolder* folder = static_cast<ItemFolder*>(const_cast<void*>(payload->FolderRecord()));
    if (!folder)
        return 0;
    int32_t added = 0;
    for (int32_t i = 0; i < folder->children.Count(); ++i)
        if (ItemFolder* child = folder->children.Items()[i])
            added += AddFolderNode(child, item) ? 1 : 0;
    if (folder->enabled)
        added += AddFileNodes(item, folder->path, folder);
    if (added == 0)
        SetHasChildren(item, false);
    return 0;
}

int32_t ProductTreeView::OnCollapsed(TreeViewItem* item)
{
    DDFileObject* payload = PayloadOf(item);
    if (!payload || !payload->IsFolder() || !item->GetFirstChild())
        return 0;
    DeleteChildren(item, true, true);
    // The next expansion builds the children again.
    TVITEMW record = {};
    record.mask = TVIF_STATE | TVIF_HANDLE;
    record.hItem = item->Handle();
    // With the expanded-once state left set, a tree control sends no expanding notice for
    // TVM_EXPAND, and the emptied folder would stay empty.
    record.stateMask = TVIS_EXPANDEDONCE | TVIS_EXPANDED;
    record.state = 0;
    SendMessageW(Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&record));
    return 0;
}

// Frees the payload with its node, after taking it out of the list so that the destructor does not
// delete it a second time.
void ProductTreeView::OnItemDeleted(TreeViewItem* item)
{
    DDFileObject* payload = PayloadOf(item);
    if (!payload || m_closing)
        return;
    item->SetUserData(nullptr);
    for (int32_t i = 0; i < m_payloads.Count(); ++i) {
        if (m_payloads.Items()[i] == payload) {
            m_payloads.RemoveAt(i, false);
            break;
        }
    }
    delete payload;
}

int32_t ProductTreeView::GetItemImage(ItemFileSummary* item, const char16_t* path)
{
    if (!item)
        return ImageUnknown;
    const VokText picture = item->FindImagePath();
    // An item without a picture file takes its category image.
    if (!picture.IsEmpty()) {
        for (int32_t i = FixedImages; i < m_imagePaths.Count(); ++i) {
            const VokText* known = m_imagePaths.Items()[i];
            if (known && known->ComparePath(picture.CStr()) == 0)
                return i;
        }
        ImageList* images = GetNormalImageList();
        if (images) {
            if (wBitmap* bitmap = wBitmap::LoadFile(picture.CStr(), false, false)) {
                const int32_t index = images->AddImage(bitmap, nullptr, true, RGBColour(192, 192, 192));
                // The new index must be the next free position in m_imagePaths: with ten paths
                // listed, it has to be 10. Otherwise the two lists would fall out of step, so the
                // image is removed again and the category image used.
                if (index >= 0 && index == m_imagePaths.Count()) {
                    m_imagePaths.InsertAt(new VokText(picture), -1);
                    return index;
                }
                if (index >= 0)
                    images->Remove(index);
            }
        }
    }
    switch (item->Category()) {
    case 2: return ImageCategory2;
    case 4: return ImageCategory4;
    case 8: return ImageCategory8;
    case 256: return ImageCategory256;
    default: return ImageUnknown;
    }
}

// A null parent searches the top level. The folder test is needed because file payloads are
// created with the record of their folder too.
TreeViewItem* ProductTreeView::FindFolderChild(TreeViewItem* parent, const void* folder) const
{
    TreeViewItem* node = parent ? parent->GetFirstChild() : GetRootItem();
    for (; node; node = node->GetNextSibling()) {
        const DDFileObject* payload = PayloadOf(node);
        if (payload && payload->IsFolder() && payload->FolderRecord() == folder)
            return node;
    }
    return nullptr;
}

// Finds the folder record by path, opens the tree level by level down to it and then looks for the
// file's node. Gives false when the folder is not listed or the file has no node, as in a folder
// that is not enabled.
bool ProductTreeView::SelectItemFile(const char16_t* path)
{
    if (!m_folders || !path || !*path || !Handle())
        return false;
    const VokText wanted = ProductTreeBareFolder(FolderOf(path, false));
    ItemFolder* holder = nullptr;
    for (int32_t i = 0; i < m_folders->allFolders.Count() && !holder; ++i) {
        ItemFolder* folder = m_folders->allFolders.Items()[i];
        if (folder && ProductTreeBareFolder(folder->path).ComparePath(wanted.CStr()) == 0)
            holder = folder;
    }
    if (!holder)
        return false;
    DynPtrArray<ItemFolder> chain(false);
    for (ItemFolder* up = holder; up; up = up->parent) {
        // A parent loop would never end.
        if (chain.Count() > m_folders->allFolders.Count())
            return false;
        // Inserting at the front turns the upward walk into an order from the top folder down to
        // the holder.
        chain.InsertAt(up, 0);
    }
    TreeViewItem* node = nullptr;
    for (int32_t i = 0; i < chain.Count(); ++i) {
        // Child nodes do not exist until OnExpanding builds them, so a level is expanded before it
        // is searched.
        if (node && !node->GetFirstChild())
            Expand(node);
        node = FindFolderChild(node, chain.Items()[i]);
        if (!node)
            return false;
    }
    if (!node->GetFirstChild())
        Expand(node);
    for (TreeViewItem* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        const DDFileObject* payload = PayloadOf(child);
        if (payload && !payload->IsFolder() && payload->FullPath().ComparePath(path) == 0) {
            EnsureVisible(child, false);
            SelectItem(child);
            return true;
        }
    }
    return false;
}

// ---- dragging ----------------------------------------------------------------------------

HWND ProductTreeView::DragWindow() const
{
    return Handle();
}

// The capture keeps moves and the release coming to this control when the mouse leaves it.
void ProductTreeView::ArmDrag()
{
    m_dragArmed = true;
    CaptureMouse();
}

// While no drag is active, a move tries to start one; later moves carry it along. If the start is
// refused, the copy is deleted and the next move tries again.
void ProductTreeView::DragMove(POINT screenPoint)
{
    if (!m_dragArmed)
        return;
    DragManager& manager = DragManager::Get();
    if (manager.IsActive()) {
        manager.MoveTo(screenPoint);
        return;
    }
    DDFileObject* payload = PayloadOf(GetSelectedItem());
    // The drag carries a copy: the node keeps its own payload.
    if (payload && IsPayloadListed(payload)) {
        DDObject* copy = payload->Copy();
        if (!manager.Start(this, copy, screenPoint))
            delete copy;
    }
}

// Drops the object only if this tree started the drag. Disarming, releasing the mouse and clearing
// the selection follow in either case.
void ProductTreeView::DragRelease(POINT screenPoint)
{
    if (!m_dragArmed)
        return;
    DragManager& manager = DragManager::Get();
    if (manager.IsActive() && manager.Source() == this)
        manager.DropAt(screenPoint);
    m_dragArmed = false;
    ReleaseMouse();
    SelectItem(nullptr);
}

// Deletes the copy that DragMove handed over. The handle is tested because the selection can be
// cleared only while the control exists.
void ProductTreeView::ReleaseDragObject(DDObject* object)
{
    delete object;
    if (Handle())
        SelectItem(nullptr);
}

LRESULT ProductTreeView::OnButtonDown(const WinMessage&)
{
    ArmDrag();
    return 0;
}

LRESULT ProductTreeView::OnMouseMove(const WinMessage& message)
{
    // The button state is tested as well, so that after a release that did not reach this control,
    // a later move does not start a drag.
    if (m_dragArmed && (message.wParam & MK_LBUTTON)) {
        POINT client = ProductTreePoint(message.lParam);
        DragMove(ClientToScreen(client));
    }
    return 0;
}

LRESULT ProductTreeView::OnButtonUp(const WinMessage& message)
{
    if (m_dragArmed) {
        POINT client = ProductTreePoint(message.lParam);
        DragRelease(ClientToScreen(client));
    }
    return 0;
}
