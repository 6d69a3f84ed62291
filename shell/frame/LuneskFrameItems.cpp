// LuneskFrame: items brought into the job from other windows, item files and
// dropped files.

#include "shell/frame/LuneskFrame.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "item/ItemStruct.h"
#include "geometry/flat/StoredPart.h"
#include "item/SubAssemblyInfo.h"
#include "job/document/JobObjects.h"
#include "job/events/JobEvents.h"
#include "job/jobviews/JobItemView.h"
#include "job/takeoff/TakeOffDialog.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/SelectProductDlg.h"
#include "database/services/SystemDef.h"
#include "database/services/SystemTabs.h"
#include "shell/frame/FrameDesignInterface.h"
#include "shell/frame/JobViewPage.h"

namespace {

// Brings items into the job from item files, collections, shell links and service buttons, and
// carries out requests to edit, delete or replace items and to switch views. Files are loaded by
// ReadItemFile; a single new item then goes through PlaceNewItem, which lets the view place it,
// while several are numbered and added together by AddItemsToJob. Ownership moves along this path,
// from the reader to the job or the view. Changes to the job set m_jobChanged and refresh the view
// container and the item list, either of which may be null.
const WCHAR* Wide(const char16_t* text)
{
    return reinterpret_cast<const WCHAR*>(text);
}

// The target of a shell link, empty when it cannot be read.
VokText ShellLinkTarget(const VokText& link)
{
    VokText target;
    IShellLinkW* shellLink = nullptr;
    // COM must already be initialised on this thread; otherwise the call fails and the target
    // stays empty.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        WCHAR path[MAX_PATH] = {};
        // A link to something that is not a file can succeed with an empty path, so the caller
        // gets an empty text in that case too.
        if (SUCCEEDED(file->Load(Wide(link.CStr()), STGM_READ)) &&
            SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0)))
            target = reinterpret_cast<const char16_t*>(path);
        file->Release();
    }
    shellLink->Release();
    return target;
}

// The files of the folder matching the pattern that are not hidden, in the
// order the folder lists them.
void ListVisibleFiles(const VokText& folder, const char16_t* pattern, DynPtrArray<VokText>& out)
{
    WIN32_FIND_DATAW data;
    // The pattern is joined on directly, so the folder must end in a separator.
    const VokText search = folder + pattern;
    HANDLE find = FindFirstFileW(Wide(search.CStr()), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        // In a do loop, continue jumps to the condition, so the next file is still fetched.
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN))
            continue;
        out.InsertAt(new VokText(folder + reinterpret_cast<const char16_t*>(data.cFileName)), -1);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// The file name without its folder and extension.
VokText BaseNameOf(const VokText& path)
{
    VokText name = FileNameOf(path.CStr(), false);
    // Positions count from 1: "Bend.ITM" has its dot at 5 and gives "Bend".
    const int32_t dot = name.FindCharBack(u'.');
    return dot > 1 ? name.Mid(1, dot - 1) : name;
}

// Kind bits that mark an item file as not one to add.
constexpr uint32_t RejectedKindMask = 0x1B39E;

} // namespace

// Adds each item to the job and passes those that were accepted to the view container. An item
// that AddItem refuses, with a result below 0, is not freed here. The views and commands are
// updated even when nothing was added.
void LuneskFrame::AddItemsToJob(DynPtrArray<ItemStruct>& items)
{
    DynPtrArray<Storable> added(false);
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.At(i);
        if (item && m_job.AddItem(item, true, 0, nullptr) >= 0)
            added.InsertAt(item, -1);
    }
    if (added.Count() > 0)
        m_jobChanged = true;
    if (m_viewContainer)
        m_viewContainer->RefreshObjects(0, &added, false);
    if (m_itemList)
        m_itemList->Refresh();
    OnUpdateCommands(WinMessage::MakeMessage(0));
}

// The caller owns the item returned. A link is followed one step, and its target must itself be an
// existing .ITM file; a link that cannot be read gives an empty path, which fails that test.
// takeOff selects load mode 3 instead of 2.
ItemStruct* LuneskFrame::ReadItemFile(const char16_t* path, bool takeOff)
{
    VokText file(path ? path : u"");
    if (ExtensionOf(file.CStr()).EqualsNoCase(u".LNK"))
        file = ShellLinkTarget(file);
    if (!ExtensionOf(file.CStr()).EqualsNoCase(u".ITM") || !FileExists(file.CStr()))
        return nullptr;
    ItemStruct* item = new ItemStruct();
    if (!item->LoadFile(file.CStr(), 0xFFFFFFFFu, takeOff ? 3 : 2, false, nullptr)) {
        delete item;
        return nullptr;
    }
    return item;
}

void LuneskFrame::AddItemFiles(const DynPtrArray<VokText>& paths)
{
    if (!m_job.isOpen)
        return;
    // Borrows the items, since the job or the view takes them on afterwards.
    DynPtrArray<ItemStruct> items(false);
    VokText rejected;
    BeginWaitCursor(this);
    for (int32_t i = 0; i < paths.Count(); ++i) {
        const VokText* entry = const_cast<DynPtrArray<VokText>&>(paths).At(i);
        if (!entry || entry->IsEmpty())
            continue;
        const VokText extension = ExtensionOf(entry->CStr());
        if (extension.EqualsNoCase(u".COL") || extension.EqualsNoCase(u".CAL")) {
            const VokText folder = *entry + u"/";
            DynPtrArray<VokText> members(true);
            ListVisibleFiles(folder, u"*.ITM", members);
            ListVisibleFiles(folder, u"*.LNK", members);
            for (int32_t k = 0; k < members.Count(); ++k)
                if (ItemStruct* item = ReadItemFile(members.At(k)->CStr(), true))
                    items.InsertAt(item, -1);
            continue;
        }
        ItemStruct* item = ReadItemFile(entry->CStr(), true);
        if (!item)
            continue;
        // Bits outside the mask are ignored, and an item is turned away when 16 or 128 is the only
        // masked bit left. Flags of 17 give 16 and are rejected; flags of 18 give 18 and pass.
        const uint32_t kinds = static_cast<uint32_t>(item->categoryFlags) & RejectedKindMask;
        if (!item->pattern || item->categoryFlags == 0 || kinds == 16 || kinds == 128) {
            VokText line;
            line.Format(u"\n\"%s\" %s", BaseNameOf(*entry).CStr(), UiText(7246));
            rejected.Append(line);
            delete item;
            continue;
        }
        item->fileName = BaseNameOf(*entry);
        items.InsertAt(item, -1);
    }
    EndWaitCursor(this);

    // One path that gave one item lets the user place it in the view, which also holds for a
    // collection with a single readable member. Otherwise the items are numbered first and join
    // the job together.
    if (paths.Count() == 1 && items.Count() == 1) {
        const VokText* path = const_cast<DynPtrArray<VokText>&>(paths).At(0);
        PlaceNewItem(items.At(0), path ? path->CStr() : u"", u"", 2);
    } else {
        for (int32_t i = 0; i < items.Count(); ++i)
            m_job.NumberItem(items.At(i));
        AddItemsToJob(items);
        m_job.NoteHighestNumbered(items);
    }
    if (!rejected.IsEmpty()) {
        VokText text;
        text.Format(u"%s\n%s", UiText(1727), rejected.CStr());
        UiMessageBox(text.CStr(), UiText(290), MB_ICONWARNING | MB_OK, 0, Handle());
    }
}

// Takes over the item, or reads it from the path when none is given, and deletes it on every way
// out, so the caller must not use it afterwards. A result of 1 means the user accepted the dialog;
// 0 covers cancelling and failures.
int32_t LuneskFrame::EditItemFile(const char16_t* path, int32_t subItem, int32_t kind,
                                  bool keepType, ItemStruct* item)
{
    if (!item)
        item = ReadItemFile(path, true);
    if (!item)
        return 0;
    if (!item->CheckSpecification(Handle())) {
        delete item;
        return 0;
    }
    ItemStruct* target = item;
    // Sub-items count from 1: a subItem of 1 is index 0, and 0 or less means the item itself. A
    // number past the count leaves target null, which leads to the message below.
    if (subItem > 0) {
        target = item->IsSubAssembly() && subItem <= item->subAssembly->Count()
                     ? item->subAssembly->GetSubItem(subItem - 1)
                     : nullptr;
        if (!target)
            subItem = 0;
    }
    int32_t result = 0;
    if (!target || !target->pattern || (kind != 0 && kind != 2)) {
        UiMessageBox(UiText(750), UiText(290), MB_ICONINFORMATION | MB_OK, 0, Handle());
    } else {
        // keepType comes first: with it set, a catalogue item is opened in the new library item
        // mode as well.
        const int32_t mode = keepType ? TakeOffDialog::ModeNewLibraryItem
                             : target->IsCatalogueItem() ? TakeOffDialog::ModeCatalogueFile
                                                         : TakeOffDialog::ModeItemFile;
        const VokText file(path ? path : u"");
        if (target == item) {
            // The dialog writes the file when the user accepts.
            TakeOffDialog dialog(this, target, mode, file, 0, 0);
            dialog.Run(true);
            result = dialog.IsAcceptedItem() ? 1 : 0;
        } else {
            // A sub-item is edited in its item, and the whole item is
            // written: the file holds the item, not the sub-item alone.
            const bool locked = item->LockFile(nullptr, file.CStr());
            TakeOffDialog dialog(this, target, TakeOffDialog::ModeJobItem, file, 0, locked ? 0 : 1);
            dialog.Run(true);
            result = dialog.IsAcceptedItem() ? 1 : 0;
            // A failed save turns an accepted edit into 0.
            if (result && locked && !item->SaveFile(file.CStr(), 0))
                result = 0;
            // Must come before the item is deleted, and only when the lock was obtained.
            if (locked)
                item->UnlockFile();
        }
    }
    delete item;
    return result;
}

// Takes over the item: a kind other than 2 or 4 deletes it and gives 0. Kind 2 lets the user place
// the item in the view, and kind 4 cuts it in. Without a view container both kinds simply add it
// to the job.
int32_t LuneskFrame::PlaceNewItem(ItemStruct* item, const char16_t* filePath,
                                  const char16_t* secondText, int32_t kind)
{
    if (!item)
        return 0;
    if (kind != 2 && kind != 4) {
        delete item;
        return 0;
    }
    if (!m_viewContainer) {
        // No view to place it in: the item joins the job where it is.
        m_job.NumberItem(item);
        DynPtrArray<ItemStruct> one(false);
        one.InsertAt(item, -1);
        AddItemsToJob(one);
        m_job.NoteLastItem(item);
        return 1;
    }
    // The item is placed in the 3D view, so that tab has to be showing first.
    if (m_tab != Tab3DView)
        ShowTab(Tab3DView);
    return kind == 2 ? m_viewContainer->AddAndPlaceItem(item, filePath, secondText)
                     : m_viewContainer->CutInItem(item, filePath, secondText);
}

namespace {

// A product entry limited to some sizes or a product group.
bool HasConditions(const CacheItem* entry)
{
    // A limit of 0 counts as not set, and a null entry has no conditions.
    return entry && (entry->sizeUpTo > 0 || entry->sizeAbove > 0 || entry->productGroupId != 0);
}

} // namespace

// The message's wParam is the index of the button. The result is 1 whether or not a button was
// found.
LRESULT LuneskFrame::OnServiceButtonPressed(const WinMessage& message)
{
    ScriptCmds* button = m_serviceTabs ? m_serviceTabs->GetButton(int32_t(message.wParam)) : nullptr;
    if (button && m_design)
        m_design->DoButtonAction(0, button, -1);
    return 1;
}

// Gathers the button's products, narrows them to one, builds an item from it and hands that to
// PlaceNewItem. It needs an open job and a current service with its template, and gives 0 without
// them.
int32_t LuneskFrame::TakeOffServiceProduct(ScriptCmds* button, int32_t productIndex, int32_t kind)
{
    SystemDef* buttons = m_design ? m_design->CurrentServiceTemplate() : nullptr;
    if (!m_design || !m_design->CurrentService() || !buttons || !button || !m_job.isOpen)
        return 0;
    // The high bit means the key is down. Holding Shift brings up the product list even when there
    // is only one candidate.
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;

    DynPtrArray<CacheItem> candidates(true);
    const int32_t count = button->items.Count();
    if (productIndex >= 0 && productIndex < count && button->items.Items()[productIndex]) {
        // The list owns its entries and frees them on return, so it gets copies and the button
        // keeps its own.
        candidates.InsertAt(button->items.Items()[productIndex]->Clone(), -1);
    } else {
        bool conditions = false;
        for (int32_t i = 0; i < count; ++i)
            conditions |= HasConditions(button->items.Items()[i]);
        // Several entries without conditions give nothing to choose by, so all of them are offered
        // to the user. With a single entry, or with a condition on one of them, the button does
        // the matching itself.
        if (count > 1 && !conditions) {
            for (int32_t i = 0; i < count; ++i)
                if (CacheItem* entry = button->items.Items()[i])
                    candidates.InsertAt(entry->Clone(), -1);
        } else {
            button->CollectMatchingItems(candidates, buttons, nullptr, nullptr);
        }
    }
    if (shift || candidates.Count() > 1) {
        SelectProductDlg dialog(this, &candidates);
        dialog.Run(true);
        CacheItem* chosen = dialog.GetChosen();
        if (!chosen)
            return 0;
        // The chosen entry is the first; the others go.
        while (candidates.Count() > 1)
            candidates.RemoveAt(1, true);
    }
    if (candidates.Count() == 0) {
        UiMessageBox(UiText(6109), UiText(251), MB_ICONERROR | MB_OK, 0, Handle());
        return 0;
    }
    CacheItem* entry = candidates.Items()[0];
    ItemStruct* item = m_design->CreateNodeItem(entry, buttons, nullptr);
    if (!item)
        return 0;
    if (!item->CheckSpecification(Handle())) {
        // The item has not been handed on yet, so it must be freed here.
        delete item;
        return 0;
    }
    // Named after its button when its file gives it no name; its number
    // is the job's, given as the view adds it.
    if (item->description.IsEmpty())
        item->description = button->title;
    if (item->buttonCode.IsEmpty())
        item->buttonCode = button->code;
    // Set every time, unlike the description and button code above, which keep what the item's
    // file gave them.
    item->alias = entry->productText;
    // The entry belongs to candidates, so its path and text stay valid until this call returns.
    return PlaceNewItem(item, entry->path.CStr(), entry->productText.CStr(), kind);
}

// Names no particular objects to the view container and does not mark the job as changed; the
// callers do that themselves.
void LuneskFrame::RefreshItemViews()
{
    if (m_viewContainer)
        m_viewContainer->RefreshObjects(0, nullptr, false);
    if (m_itemList)
        m_itemList->Refresh();
}

namespace {

// One stored part with a nested count above 0 is enough, and DeleteJobObjects then refuses to
// remove the items. A null item gives false.
bool HasNestedParts(ItemStruct* item)
{
    for (int32_t i = 0; item && i < item->storedParts.Count(); ++i) {
        StoredPart* stored = item->storedParts.Items()[i];
        if (stored && stored->nestedCount > 0)
            return true;
    }
    return false;
}

} // namespace

// Asks if told to, gathers the items with their sub-items, looks for nested parts, and only then
// removes anything. Returns 1 when something was removed. The views are refreshed even when
// nothing changed, unless the user declined.
int32_t LuneskFrame::DeleteJobObjects(JobDeleteItems& request)
{
    // The order must match the job's list numbers, because the loop further down uses one index
    // both here and in RemoveFromList.
    DynArray<int32_t>* lists[JobObjectListCount] = {
        &request.items,  &request.designObjects, &request.schematicObjects,
        &request.dimensionObjects, &request.shells, &request.zoneObjects,
        &request.frameLayoutObjects, &request.serviceLineObjects};
    if (request.confirm) {
        // Counts what the request lists: 3 items and 2 shells ask about 5 objects. Sub-items found
        // later are not included.
        int32_t total = 0;
        for (DynArray<int32_t>* list : lists)
            total += list->Count();
        VokText question;
        question.Format(u"%s %i %s", UiText(266), total, UiText(6116));
        if (UiMessageBox(question.CStr(), UiText(268), MB_ICONWARNING | MB_YESNO, 0, Handle()) !=
            IDYES)
            return 0;
    }
    int32_t changed = 0;
    // Items, with the sub-items of listed sub-assemblies that the job holds.
    DynArray<int32_t> items;
    for (int32_t i = 0; i < request.items.Count(); ++i) {
        const int32_t index = request.items.At(i);
        ItemStruct* item = static_cast<ItemStruct*>(m_job.ListAt(ListItems, index));
        if (!item)
            continue;
        items.InsertAt(index, -1);
        if (!item->IsSubAssembly())
            continue;
        for (int32_t k = 0; k < item->subAssembly->Count(); ++k) {
            // A sub-item that the job does not hold gives a negative index and is skipped. All
            // indices are gathered before the first removal, which could shift them.
            const int32_t sub = m_job.ListIndexOf(ListItems, item->subAssembly->GetSubItem(k));
            if (sub >= 0)
                items.InsertAt(sub, -1);
        }
    }
    ItemStruct* blocked = nullptr;
    // Stops at the first item with nested parts, which is the one named in the message. That one
    // item keeps all the items in the job.
    for (int32_t i = 0; i < items.Count() && !blocked; ++i) {
        ItemStruct* item = static_cast<ItemStruct*>(m_job.ListAt(ListItems, items.At(i)));
        if (HasNestedParts(item))
            blocked = item;
    }
    if (blocked) {
        VokText problem;
        problem.Format(u"%s\n\n%s\n\n%s", UiText(6828), blocked->GetDisplayName().CStr(),
                       UiText(6829));
        UiMessageBox(problem.CStr(), u"Problem", MB_ICONERROR | MB_OK, 0, Handle());
    } else if (items.Count() > 0 && request.outright) {
        // Leaving items out of a variation only is not done here: they stay.
        changed |= m_job.RemoveFromList(ListItems, items) > 0 ? 1 : 0;
    }
    // The other lists are handled even when the items were held back.
    for (int32_t list = ListDesignObjects; list < JobObjectListCount; ++list)
        if (lists[list]->Count() > 0)
            changed |= m_job.RemoveFromList(list, *lists[list]) > 0 ? 1 : 0;
    if (changed)
        m_jobChanged = true;
    if (m_viewContainer)
        m_viewContainer->RefreshObjects(0, nullptr, request.refresh != 0);
    if (m_itemList)
        m_itemList->Refresh();
    OnUpdateCommands(WinMessage::MakeMessage(0));
    return changed;
}

// The replacement takes place inside the condition, as its third test: the pointers and the old
// item's place in the job are checked before it, and the new item's presence after it. The order
// of the tests must therefore stay.
int32_t LuneskFrame::ReplaceJobItem(JobReplaceItem& request)
{
    if (!request.oldItem || !request.newItem ||
        m_job.ListIndexOf(ListItems, request.oldItem) < 0 ||
        m_job.ReplaceObject(request.oldItem, request.newItem) < 0 ||
        m_job.ListIndexOf(ListItems, request.newItem) < 0)
        return 0;
    m_jobChanged = true;
    RefreshItemViews();
    return 1;
}

// Requests run in the order given, and that order matters: showing the item list and then
// selecting works, while a selection made on another tab is passed over.
void LuneskFrame::SyncViews(JobSyncEvent& request)
{
    for (int32_t i = 0; i < request.requests.Count(); ++i) {
        switch (request.requests.At(i)) {
        case JobSyncSelectItems:
            if (m_tab == TabItemList && m_itemList)
                m_itemList->SelectItems(request.items);
            break;
        case JobSyncShowItemList:
            if (m_itemList && m_tab != TabItemList)
                ShowTab(TabItemList);
            break;
        case JobSyncShow3DView:
            // Leaves only the item list; when another tab is showing, it stays.
            if (m_tab == TabItemList)
                ShowTab(Tab3DView);
            break;
        default:
            break;
        }
    }
}
