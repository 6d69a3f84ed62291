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
#include "job/jobviews/JobItemView.h"
#include "shell/frame/JobViewPage.h"

namespace {

const WCHAR* Wide(const char16_t* text)
{
    return reinterpret_cast<const WCHAR*>(text);
}

// The target of a shell link, empty when it cannot be read.
VokText ShellLinkTarget(const VokText& link)
{
    VokText target;
    IShellLinkW* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        WCHAR path[MAX_PATH] = {};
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
    const VokText search = folder + pattern;
    HANDLE find = FindFirstFileW(Wide(search.CStr()), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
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
    const int32_t dot = name.FindCharBack(u'.');
    return dot > 1 ? name.Mid(1, dot - 1) : name;
}

// Kind bits that mark an item file as not one to add.
constexpr uint32_t RejectedKindMask = 0x1B39E;

} // namespace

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

    if (paths.Count() == 1 && items.Count() == 1) {
        const VokText* path = const_cast<DynPtrArray<VokText>&>(paths).At(0);
        PlaceNewItem(items.At(0), path ? path->CStr() : u"", u"", 2);
    } else {
        AddItemsToJob(items);
    }
    if (!rejected.IsEmpty()) {
        VokText text;
        text.Format(u"%s\n%s", UiText(1727), rejected.CStr());
        UiMessageBox(text.CStr(), UiText(290), MB_ICONWARNING | MB_OK, 0, Handle());
    }
}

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
        DynPtrArray<ItemStruct> one(false);
        one.InsertAt(item, -1);
        AddItemsToJob(one);
        return 1;
    }
    if (m_tab != Tab3DView)
        ShowTab(Tab3DView);
    return kind == 2 ? m_viewContainer->AddAndPlaceItem(item, filePath, secondText)
                     : m_viewContainer->CutInItem(item, filePath, secondText);
}

void LuneskFrame::RefreshItemViews()
{
    if (m_viewContainer)
        m_viewContainer->RefreshObjects(0, nullptr, false);
    if (m_itemList)
        m_itemList->Refresh();
}
