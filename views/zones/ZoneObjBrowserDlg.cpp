/*
 * Shows the view's drawables in a tree, grouped by kind, and runs edit, select, isolate and
 * component commands on the nodes chosen there. Each container has one browser, kept in a slot
 * list; cancelling hides it and showing it again refills the tree. Object nodes carry the
 * drawable's address as data and group nodes a small index. Commands first gather the selection
 * from the tree, dropping objects the view no longer holds, and then act on the view. Zones also
 * supply the ids of their ceiling components, which one command uses to mark those nodes.
 */
#include "views/zones/ZoneObjBrowserDlg.h"

#include <windows.h>
#include <commctrl.h>

#include "core/UiText.h"
#include "gui/controls/Button.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/draw/ImageList.h"
#include "gui/menus/PopupMenu.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/oglDrawable.h"
#include "views/zones/ZoneCommands.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGridSystemInfo.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneUndo.h"
#include "views/zones/oglZone.h"

namespace {

constexpr int32_t kHiddenText = 4281;
constexpr int32_t kEditText = 1408;
constexpr int32_t kSelectText = 1805;
constexpr int32_t kIsolateText = 7035;
constexpr int32_t kComponentsText = 8112;
constexpr int32_t kEditUndoText = 6019;

const DialogTemplate* BrowserTemplate()
{
    // Filled on the first call only; a non-zero item count shows that it is ready, so every
    // browser shares one template.
    static DialogTemplate t;
    if (t.ItemCount() != 0)
        return &t;
    t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 204, 250,
            u"^8090");
    t.Item(u"SysTreeView32",
           TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP |
               TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
           7, 7, 190, 216, ZoneObjBrowserDlg::IdTree, u"");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 229, 50, 14,
           ZoneObjBrowserDlg::IdShowAll, u"^2025");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 147, 229, 50, 14, IDCANCEL,
           u"^1786");
    return &t;
}

struct BrowserEntry
{
    JobOpenGL3DViewContainer* container;
    ZoneObjBrowserDlg* browser;
};

// Entries stay where they are: a browser keeps the address of its slot.
DynPtrArray<BrowserEntry>& Browsers()
{
    static DynPtrArray<BrowserEntry> list(true);
    return list;
}

// Finds the container's slot, or adds an empty one when create is set. The result is null only
// without create.
ZoneObjBrowserDlg** SlotOf(JobOpenGL3DViewContainer* container, bool create)
{
    DynPtrArray<BrowserEntry>& list = Browsers();
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i)->container == container)
            return &list.At(i)->browser;
    if (!create)
        return nullptr;
    // Each entry is allocated on its own, so a growing list moves pointers and not the slots that
    // browsers point to.
    list.InsertAt(new BrowserEntry{container, nullptr}, -1);
    return &list.At(list.Count() - 1)->browser;
}

template <class T>
int32_t IndexIn(const DynPtrArray<T>& list, const T* item)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i] == item)
            return i;
    return -1;
}

ZoneObj* ZoneOf(oglDrawable* object)
{
    return object && object->GetKind() == oglDrawable::KindZone
               ? static_cast<oglZone*>(object)->Zone()
               : nullptr;
}

// Whether the view still holds the drawable: the view does not report
// every removal, so a node may outlive its object.
bool InView(JobOpenGL3DView* view, const oglDrawable* object)
{
    // Only addresses are compared and the object is never read, so the pointer may be that of a
    // deleted drawable. Callers test this before using a node's data.
    for (int32_t i = 0; view && object && i < view->GetDrawableCount(1); ++i)
        if (view->GetDrawable(i, 1) == object)
            return true;
    return false;
}

bool IsGroupData(void* data)
{
    // Group nodes hold an index below KindCount where object nodes hold an address, so a small
    // value means a group. Null counts as a group too.
    return reinterpret_cast<uintptr_t>(data) < uintptr_t(ZoneObjBrowserDlg::KindCount);
}

} // namespace

ZoneTreeView::ZoneTreeView(ZoneObjBrowserDlg* owner, int32_t controlId)
    : TreeView(owner, controlId), browser(owner)
{
}

int32_t ZoneTreeView::FillItemMenu(PopupMenu* menu, TreeViewItem* item)
{
    return browser ? browser->FillMenu(menu, item) : 0;
}

int32_t ZoneTreeView::OnActivate(TreeViewItem*)
{
    if (browser)
        browser->RunMenuCommand(ZoneObjBrowserDlg::CmdEdit);
    return 1;
}

LRESULT ZoneTreeView::OnMessage(const WinMessage& message)
{
    // A zero lParam means the command comes from a menu and not from a control. The range test
    // needs the command ids to run on without gaps from CmdEdit to CmdComponents.
    if (message.message == WM_COMMAND && message.lParam == 0 && browser) {
        const int32_t id = LOWORD(message.wParam);
        if (id >= ZoneObjBrowserDlg::CmdEdit && id <= ZoneObjBrowserDlg::CmdComponents) {
            browser->RunMenuCommand(id);
            return 0;
        }
    }
    return TreeView::OnMessage(message);
}

ZoneObjBrowserDlg::ZoneObjBrowserDlg(JobOpenGL3DViewContainer* owner,
                                     ZoneObjBrowserDlg** slot)
    : FormDialog(owner, BrowserTemplate(), true, true), container(owner), ownerSlot(slot)
{
    // One empty place per kind, so that groupNodes can be indexed directly before any group
    // exists.
    for (int32_t i = 0; i < KindCount; ++i)
        groupNodes.InsertAt(nullptr, -1);
    // The first number is the index KindIndex gives, not the kind bit. An index left out, such as
    // 3, keeps an empty text, and AddObjectNode then shows no objects of that kind.
    const struct
    {
        int32_t index, text, image;
    } kinds[] = {{0, 38, -1}, {1, 808, 36}, {2, 6533, 35}, {4, 185, 84}, {5, 5924, 40},
                 {8, 7866, 83}};
    for (const auto& k : kinds) {
        kindTable[k.index].text = UiText(k.text);
        kindTable[k.index].image = k.image;
    }
    SetPlacementName(u"Zone Object Browser");
}

ZoneObjBrowserDlg::~ZoneObjBrowserDlg()
{
    // Frees the slot, so the next ShowZoneObjBrowser makes a new browser instead of using a
    // deleted one.
    if (ownerSlot && *ownerSlot == this)
        *ownerSlot = nullptr;
}

JobOpenGL3DView* ZoneObjBrowserDlg::View() const
{
    return container ? container->View() : nullptr;
}

LRESULT ZoneObjBrowserDlg::SetUpControls(const WinMessage&)
{
    new PushButton(this, IdShowAll);
    tree = new ZoneTreeView(this, IdTree);
    tree->SetMultiSelect(true);
    // Needs the tree made above; without one Rebuild returns at once.
    Rebuild();
    SetFlags(Flags() | CentreOnParentToo);
    return 0;
}

LRESULT ZoneObjBrowserDlg::OnCommand(const WinMessage& message)
{
    if (LOWORD(message.wParam) == IdShowAll && HIWORD(message.wParam) == BN_CLICKED) {
        ShowAll();
        return 1;
    }
    return FormDialog::OnCommand(message);
}

int32_t ZoneObjBrowserDlg::OnCancel()
{
    // The window is only hidden, so the browser and its slot live on until CloseZoneObjBrowser.
    if (Handle())
        ShowWindow(Handle(), SW_HIDE);
    return 1;
}

// Position of the lowest set bit, counted from 1, or 0 for kind 0: kind 8 is shifted three times
// to 1 and gives 4. Zero is handled first because the loop would never find a set bit in it.
int32_t ZoneObjBrowserDlg::KindIndex(int32_t kind)
{
    if (kind == 0)
        return 0;
    int32_t index = 1;
    while (!(kind & 1)) {
        kind = int32_t(uint32_t(kind) >> 1);
        ++index;
    }
    return index;
}

// A zone whose definition is hidden gets a suffix in brackets; RefreshZoneNames compares against
// this text to notice a change.
VokText ZoneObjBrowserDlg::NodeText(oglDrawable* object) const
{
    VokText name = object ? object->GetName() : VokText();
    ZoneObj* zone = ZoneOf(object);
    if (zone && zone->definition && zone->definition->hidden) {
        VokText suffix;
        suffix.Format(u" (%s)", UiText(kHiddenText));
        name += suffix;
    }
    return name;
}

TreeViewItem* ZoneObjBrowserDlg::NodeOf(oglDrawable* object) const
{
    return tree && object ? tree->FindItemByData(object) : nullptr;
}

void ZoneObjBrowserDlg::AddObjectNode(oglDrawable* object)
{
    if (!tree || !object)
        return;
    // The index is checked before the table is read, as a high kind bit can lie beyond KindCount.
    const int32_t index = KindIndex(object->GetKind());
    if (index >= KindCount || kindTable[index].text.IsEmpty())
        return;
    // Unnamed objects are not listed, and an object already in the tree is not added twice.
    if (object->GetName().IsEmpty() || NodeOf(object))
        return;
    // A reference into groupNodes, so the group made for the first object of a kind is remembered
    // for the next ones.
    TreeViewItem*& group = groupNodes.At(index);
    if (!group)
        group = tree->AddItem(reinterpret_cast<void*>(intptr_t(index)),
                              kindTable[index].text.CStr(), kindTable[index].image, true,
                              nullptr, true);
    if (!group)
        return;
    TreeViewItem* node =
        tree->AddItem(object, NodeText(object).CStr(), kindTable[index].image, false, group, true);
    // Done after the node is added, so the group has a child to show when it opens.
    if (expandMask & object->GetKind())
        tree->Expand(group);
    if (node && ZoneOf(object) && IndexIn(zoneNodes, node) < 0)
        zoneNodes.InsertAt(node, -1);
}

bool ZoneObjBrowserDlg::RemoveObjectNode(oglDrawable* object)
{
    // Comes before the node lookup, so the object leaves the selection even when it has no node.
    const int32_t at = IndexIn(selection, object);
    if (at >= 0)
        selection.RemoveAt(at, false);
    TreeViewItem* node = NodeOf(object);
    if (!node)
        return false;
    // Parent and zone list entry are dealt with first, as the node cannot be used once it is
    // deleted.
    TreeViewItem* group = node->GetParent();
    const int32_t zoneAt = IndexIn(zoneNodes, node);
    if (zoneAt >= 0)
        zoneNodes.RemoveAt(zoneAt, false);
    tree->DeleteItem(node, true);
    // A group left without children goes as well, and its place is cleared so that AddObjectNode
    // makes a new one.
    if (group && !group->GetFirstChild()) {
        const int32_t index = int32_t(reinterpret_cast<intptr_t>(group->UserData()));
        // A group that comes back opens as it was.
        if (index > 0 && index < KindCount) {
            // Turns the index back into its kind bit, the form AddObjectNode tests: index 4 gives
            // 1 << 3 = 8.
            const int32_t bit = 1 << (index - 1);
            expandMask = group->IsExpanded() ? (expandMask | bit) : (expandMask & ~bit);
            groupNodes.At(index) = nullptr;
        }
        tree->DeleteItem(group, true);
    }
    return true;
}

// Refills the tree from the view while keeping the selection. All nodes are deleted, so the group
// and zone node lists are emptied first and only drawable addresses carry over.
void ZoneObjBrowserDlg::Rebuild()
{
    if (!tree)
        return;
    HCURSOR cursor = ::SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    // Starts as the whole selection, and each drawable still in the view is struck off. With A and
    // B selected and B and C in the view, A is left over and leaves the selection below.
    DynPtrArray<oglDrawable> gone(false);
    for (int32_t i = 0; i < selection.Count(); ++i)
        gone.InsertAt(selection.At(i), -1);
    for (int32_t i = 0; i < KindCount; ++i)
        groupNodes.At(i) = nullptr;
    zoneNodes.SetSize(0);
    tree->DeleteAllItems(true);
    if (JobOpenGL3DView* view = View())
        for (int32_t i = 0; i < view->GetDrawableCount(1); ++i) {
            oglDrawable* object = view->GetDrawable(i, 1);
            AddObjectNode(object);
            const int32_t at = IndexIn(gone, object);
            if (at >= 0)
                gone.RemoveAt(at, false);
        }
    for (int32_t i = 0; i < gone.Count(); ++i) {
        const int32_t at = IndexIn(selection, gone.At(i));
        if (at >= 0)
            selection.RemoveAt(at, false);
    }
    // The nodes are new, so the marks of the remaining selection have to be set again.
    for (int32_t i = 0; i < selection.Count(); ++i)
        if (TreeViewItem* node = NodeOf(selection.At(i)))
            node->Mark(false, true);
    ::SetCursor(cursor);
}

void ZoneObjBrowserDlg::RefreshZoneNames()
{
    for (int32_t i = 0; i < zoneNodes.Count(); ++i) {
        TreeViewItem* node = zoneNodes.At(i);
        oglDrawable* object = node ? static_cast<oglDrawable*>(node->UserData()) : nullptr;
        // NodeText reads the object, so a node whose drawable has left the view is passed over.
        if (!InView(View(), object))
            continue;
        const VokText text = NodeText(object);
        if (!(text == node->Text()))
            node->SetText(text.CStr());
    }
}

// Rebuilds selection and componentIds from the tree's selected nodes and returns the number of
// objects. Every menu command relies on it having just run.
int32_t ZoneObjBrowserDlg::CollectSelection()
{
    selection.SetSize(0);
    componentIds.RemoveAll();
    if (!tree)
        return 0;
    DynPtrArray<TreeViewItem> nodes(false);
    tree->GetSelectedItems(nodes);
    for (int32_t i = 0; i < nodes.Count(); ++i) {
        TreeViewItem* node = nodes.At(i);
        // A group stands for all its children. The duplicate test matters here: a group of 3 with
        // one child also selected still gives 3 objects.
        if (IsGroupData(node->UserData())) {
            for (TreeViewItem* child = node->GetFirstChild(); child; child = child->GetNextSibling())
                if (oglDrawable* object = static_cast<oglDrawable*>(child->UserData()))
                    if (InView(View(), object) && IndexIn(selection, object) < 0)
                        selection.InsertAt(object, -1);
            continue;
        }
        oglDrawable* object = static_cast<oglDrawable*>(node->UserData());
        if (!InView(View(), object))
            continue;
        if (IndexIn(selection, object) < 0)
            selection.InsertAt(object, -1);
        ZoneObj* zone = ZoneOf(object);
        // Component ids come only from zones selected by their own node; a zone reached through
        // its group adds none.
        if (zone && zone->definition && zone->definition->gridSystem) {
            DynArray<uint64_t>& linked = zone->definition->gridSystem->linkedObjectIds;
            for (int32_t k = 0; k < linked.Count(); ++k)
                componentIds.InsertAt(int64_t(linked.At(k)), -1);
        }
    }
    return selection.Count();
}

bool ZoneObjBrowserDlg::EditObject(oglDrawable* object)
{
    JobOpenGL3DView* view = View();
    if (!object || !view)
        return false;
    // The browser takes no input while the object is being edited, so no second edit can start
    // from it. There is no return between here and the enabling at the end.
    if (Handle())
        EnableWindow(Handle(), FALSE);
    if (!object->IsSelected())
        view->Select(object);
    // The undo step must be recorded before EditProperties so that it holds the state to go back
    // to. Zones have an undo class of their own; other drawables use the container's general step.
    if (ZoneObj* zone = ZoneOf(object)) {
        container->PushUndo(new ZoneChangeUndo(VokText(UiText(kEditUndoText)), container, *zone));
    } else {
        DynPtrArray<oglDrawable> one(false);
        one.InsertAt(object, -1);
        container->PushUndoStep(VokText(UiText(kEditUndoText)), &one);
    }
    object->EditProperties(container);
    if (ZoneOf(object))
        FollowZoneDialog(container, static_cast<oglZone*>(object));
    view->Repaint();
    DynPtrArray<oglDrawable> changed(false);
    changed.InsertAt(object, -1);
    ObjectsChanged(changed);
    if (Handle())
        EnableWindow(Handle(), TRUE);
    return true;
}

int32_t ZoneObjBrowserDlg::FillMenu(PopupMenu* menu, TreeViewItem* item)
{
    if (!menu || !item)
        return 0;
    // A menu opened on an item outside the selection first makes that item the selected one, so
    // the commands apply to what was clicked.
    if (!item->IsMarked() && !item->IsCaret()) {
        item->Mark(false, true);
        tree->SelectItem(item);
    }
    // Sets the count for the edit entry and fills componentIds, which decides whether the
    // component entry appears.
    const int32_t count = CollectSelection();
    menu->AddText(UiText(kEditText), CmdEdit);
    menu->AddSeparator();
    menu->AddText(UiText(kSelectText), CmdSelect);
    menu->AddText(UiText(kIsolateText), CmdIsolate);
    menu->SetDefaultCommand(CmdEdit);
    // Editing works on one object at a time, so the entry is disabled for two or more.
    menu->EnableItem(CmdEdit, count <= 1);
    if (componentIds.Count() > 0) {
        VokText text;
        text.Format(u"%s (%d)", UiText(kComponentsText), int(componentIds.Count()));
        menu->AddSeparator();
        menu->AddText(text.CStr(), CmdComponents);
        // Counts the command entries without separators: edit, select and isolate make 3,
        // components the fourth.
        return 4;
    }
    return 3;
}

void ZoneObjBrowserDlg::ShowAll()
{
    JobOpenGL3DView* view = View();
    if (!view)
        return;
    const int64_t layout = view->CurrentLayoutId();
    // Hiding is kept per layout, so only the current layout is taken off each object's list;
    // objects hidden in other layouts stay hidden there.
    for (int32_t i = 0; i < view->GetDrawableCount(1); ++i)
        view->GetDrawable(i, 1)->RemoveHiddenLayout(layout);
    view->Repaint();
    view->SelectNone(0);
}

void ZoneObjBrowserDlg::RunMenuCommand(int32_t id)
{
    JobOpenGL3DView* view = View();
    if (!view)
        return;
    // Gathered anew for each command, since activating a node comes here without FillMenu having
    // run.
    const int32_t count = CollectSelection();
    switch (id) {
    case CmdEdit:
        if (count == 1)
            EditObject(selection.At(0));
        break;
    case CmdSelect:
        if (count == 0)
            break;
        // The high bit says that Shift is down; the objects then join the view's selection instead
        // of replacing it.
        if (!(GetKeyState(VK_SHIFT) & 0x8000))
            view->SelectNone(0);
        for (int32_t i = 0; i < count; ++i)
            view->Select(selection.At(i));
        view->Repaint();
        break;
    case CmdIsolate: {
        if (count == 0)
            break;
        // Brings back everything hidden in this layout first, so a selected object hidden by an
        // earlier isolate shows again. The loop then hides all that is not selected.
        ShowAll();
        const int64_t layout = view->CurrentLayoutId();
        for (int32_t i = 0; i < view->GetDrawableCount(1); ++i) {
            oglDrawable* object = view->GetDrawable(i, 1);
            if (IndexIn(selection, object) >= 0)
                continue;
            object->AddHiddenLayout(layout);
            // A hidden object must not stay selected in the view.
            view->Deselect(object);
        }
        view->Repaint();
        break;
    }
    case CmdComponents: {
        // The ids were gathered above, so the marks they came from can now be cleared to leave
        // only the components marked.
        tree->ClearMarks(false);
        DynArray<TreeViewItem*> expanded;
        for (int32_t i = 0; i < componentIds.Count(); ++i) {
            oglDrawable* object = view->FindDrawableById(componentIds.At(i), 1);
            // An id whose drawable is gone gives null here, and an unlisted one has no node; both
            // are skipped.
            TreeViewItem* node = NodeOf(object);
            if (!node)
                continue;
            node->Mark(false, true);
            TreeViewItem* group = node->GetParent();
            // Components often share a group, so the groups already opened are remembered and each
            // is expanded once.
            bool seen = false;
            for (int32_t k = 0; k < expanded.Count() && !seen; ++k)
                seen = expanded.At(k) == group;
            if (group && !seen) {
                tree->Expand(group);
                expanded.InsertAt(group, -1);
            }
        }
        break;
    }
    default:
        break;
    }
}

ZoneObjBrowserDlg* ZoneObjBrowserOf(JobOpenGL3DViewContainer* container)
{
    ZoneObjBrowserDlg** slot = SlotOf(container, false);
    return slot ? *slot : nullptr;
}

ZoneObjBrowserDlg* ShowZoneObjBrowser(JobOpenGL3DViewContainer* container)
{
    if (!container)
        return nullptr;
    ZoneObjBrowserDlg** slot = SlotOf(container, true);
    // An empty slot means there is no browser yet. The expand mask is set before Run, so that the
    // zone group opens when the tree is first filled.
    if (!*slot) {
        *slot = new ZoneObjBrowserDlg(container, slot);
        (*slot)->expandMask = oglDrawable::KindZone;
        if (!(*slot)->Run(false)) {
            // The destructor empties the slot, so a later call can try again; the list entry
            // itself stays.
            delete *slot;
            return nullptr;
        }
    } else {
        (*slot)->Rebuild();
    }
    ZoneObjBrowserDlg* browser = *slot;
    if (browser->Handle())
        ShowWindow(browser->Handle(), SW_SHOW);
    return browser;
}

void CloseZoneObjBrowser(JobOpenGL3DViewContainer* container)
{
    ZoneObjBrowserDlg** slot = SlotOf(container, false);
    if (slot && *slot) {
        // Kept apart from the slot, because the destructor sets the slot to null.
        ZoneObjBrowserDlg* browser = *slot;
        if (browser->Handle())
            DestroyWindow(browser->Handle());
        delete browser;
    }
    // The entry goes only after the browser, whose destructor still writes to the slot inside it.
    DynPtrArray<BrowserEntry>& list = Browsers();
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i)->container == container) {
            list.RemoveAt(i, true);
            // SlotOf adds at most one entry per container, so the search can end here.
            break;
        }
}
