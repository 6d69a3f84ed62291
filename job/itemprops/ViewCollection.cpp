/*
 * Shows the members of an item collection in a list box and moves shared values between the
 * members and one set of values. CollectCommonItemValues reduces the members to their common
 * values and records in the view which fields differed; ApplyToItems reads those flags when it
 * writes values back, so the gathering has to come first. The view holds plain pointers to members
 * owned elsewhere, which must outlive their stay in the list. Free functions reload a single
 * member from its file and choose a column table.
 */
#include "job/itemprops/ViewCollection.h"

#include <windows.h>

#include <algorithm>

#include "app/ShellTools.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/VokDatabase.h"
#include "item/ItemStruct.h"
#include "persist/FolderList.h"

namespace {

// The first n characters (the text's ranges count from 1).
VokText MembersLeft(const VokText& text, int32_t n)
{
    VokText result(text);
    if (n <= 0)
        result.Clear();
    else if (n < result.Length())
        result.KeepRange(1, n);
    return result;
}

const int32_t kCollectionNotCatalogue = 303;
// Switches of the maintained information that hand on the shared fields.
const int32_t kKeepPallet = 1;
const int32_t kKeepOrder = 3;
const int32_t kKeepNotes = 5;
const int32_t kKeepSection = 6;

const int32_t kQuickColumnsProduct[] = {3, 1, 28, 1, 20, 1, 29, 1, 8, 1, 0};
const int32_t kQuickColumns[] = {5310, 1, 28, 1, 151, 1, 20, 1, 29, 1, 19, 1,
                                 5171, 1, 5, 1,  9, 1,   8, 1,  33, 1, 0};

// Gives paths one form, with forward slashes and a closing slash: C:\jobs\A becomes C:/jobs/A/. An
// empty path stays empty, so a caller can still recognise it.
VokText CollectionFolder(const VokText& path)
{
    VokText folder(path);
    folder.ReplaceChar(u'\\', u'/');
    if (!folder.IsEmpty() && folder.CStr()[folder.Length() - 1] != u'/')
        folder.Append(u"/");
    return folder;
}

bool CollectionFolderExists(const VokText& folder)
{
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(folder.CStr()));
    // INVALID_FILE_ATTRIBUTES has all bits set, so the directory bit alone would also be found for
    // a missing path.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CollectionKept(int32_t keep)
{
    // Without a database nothing counts as kept.
    const VokDatabase* db = VokDatabase::Get();
    return db && db->setup.maintained.keep[keep] != 0;
}

// Gathers one text: the first member's value, emptied at the first that differs.
void CollectText(int32_t& differs, VokText& shared, const VokText& value, bool first)
{
    if (differs)
        return;
    if (first) {
        shared = value;
    } else if (!(shared == value)) {
        // The flag tells members that disagree from members that all have an empty text, since
        // shared is empty in both cases. Values A, B, A end as an empty text with differs at 1.
        differs = 1;
        shared.Clear();
    }
}

} // namespace

// The base class receives the address of selection before that member is initialised; its -1 is
// set once the base constructor has finished.
ViewCollection::ViewCollection(DialogFrame* dialog, int32_t controlId)
    : ListBox(dialog, controlId, &selection)
{
}

ViewCollection::ViewCollection(Window* parent, int32_t controlId)
    : ListBox(parent, controlId, &selection)
{
}

ViewCollection::~ViewCollection() = default;

void ViewCollection::Clear()
{
    if (Handle())
        SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    // The members are the page's; only an owning array deletes them.
    if (items.Owns())
        items.DeleteAll();
    else
        items.Clear();
    prefix.Clear();
    fileNames.DeleteAll();
}

void ViewCollection::Fill(const DynPtrArray<ItemStruct>& members, const char16_t* prefixText)
{
    // The old list is emptied before the new one is copied, so members must not be this view's own
    // Members().
    Clear();
    for (int32_t i = 0; i < members.Count(); ++i)
        items.InsertAt(members.Items()[i], -1);
    prefix = prefixText ? prefixText : u"";
    // Without a window the members and the prefix are still stored; only the lines are left out.
    if (!Handle())
        return;
    int32_t widest = 0;
    HDC dc = GetDC(Handle());
    // A fresh device context does not carry the list box's font, so that font is selected for the
    // widths to match the drawn lines. The old one is put back before the release.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* member = items.At(i);
        if (!member)
            continue;
        VokText line;
        // Quantity 2, prefix A and name Bend give "2 x A-Bend"; a null prefix gives "2 x Bend".
        if (prefixText)
            line.Format(u"%i x %s-%s", member->quantity, prefix.CStr(),
                        member->GetDisplayName().CStr());
        else
            line.Format(u"%i x %s", member->quantity, member->GetDisplayName().CStr());
        if (!member->IsCatalogueItem())
            line.AppendFormat(u" - %s", UiText(kCollectionNotCatalogue));
        const LRESULT at = SendMessageW(Handle(), LB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(line.CStr()));
        // The line keeps its index into items, because null members get no line and line numbers
        // can therefore differ from member numbers. GetSelectedItem reads the index back.
        SendMessageW(Handle(), LB_SETITEMDATA, WPARAM(at), LPARAM(i));
        SIZE size = {0, 0};
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(line.CStr()), line.Length(), &size);
        widest = std::max<int32_t>(widest, size.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    // A list box does not work out its horizontal scroll range from its strings, so the widest
    // line is set here with 8 pixels to spare.
    SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, WPARAM(widest + 8), 0);
}

int32_t ViewCollection::LineCount()
{
    return Handle() ? int32_t(SendMessageW(Handle(), LB_GETCOUNT, 0, 0)) : 0;
}

VokText ViewCollection::LineText(int32_t line)
{
    if (!Handle() || line < 0 || line >= LineCount())
        return VokText();
    const LRESULT length = SendMessageW(Handle(), LB_GETTEXTLEN, WPARAM(line), 0);
    if (length <= 0)
        return VokText();
    // LB_GETTEXTLEN leaves out the terminating null, hence the extra character.
    char16_t* buffer = new char16_t[size_t(length) + 1];
    buffer[0] = 0;
    SendMessageW(Handle(), LB_GETTEXT, WPARAM(line), reinterpret_cast<LPARAM>(buffer));
    buffer[length] = 0;
    VokText text(buffer);
    delete[] buffer;
    return text;
}

ItemStruct* ViewCollection::GetSelectedItem()
{
    const int32_t line = GetCurSel();
    if (line < 0)
        return nullptr;
    const LRESULT at = SendMessageW(Handle(), LB_GETITEMDATA, WPARAM(line), 0);
    // The range test also catches LB_ERR, which is -1.
    return at >= 0 && at < items.Count() ? items.At(int32_t(at)) : nullptr;
}

void ViewCollection::ApplyToItems(DynPtrArray<ItemStruct>& members, const ItemStruct& values,
                                  const char16_t* prefixText)
{
    for (int32_t i = 0; i < members.Count(); ++i) {
        ItemStruct* member = members.Items()[i];
        if (!member)
            continue;
        // ChangeQuantity is given the increase, not the new total: a member with quantity 3 and a
        // multiplier of 4 passes 9, for 12 in all. A multiplier of 1 passes 0.
        member->ChangeQuantity(member->quantity * (values.quantity - 1), nullptr);
        // An empty text is skipped only where the members differed, so their separate notes
        // survive. Where they agreed, an empty text is written and clears the notes. Order and
        // pallet follow the same rule.
        if (!(notesDiffers && values.notes.IsEmpty()))
            member->notes = values.notes;
        if (!(orderDiffers && values.order.IsEmpty()))
            member->order = values.order;
        if (!(palletDiffers && values.pallet.IsEmpty()))
            member->pallet = values.pallet;
        // For the section a negative number plays the part of the empty text.
        if (!(sectionDiffers && values.section < 0))
            member->section = values.section;
        if (prefixText && *prefixText) {
            VokText number;
            // The prefix is added on each call: number 7 with prefix A becomes A-7, and a second
            // call would make it A-A-7.
            number.Format(u"%s-%s", prefixText, member->number.CStr());
            member->number = number;
        }
    }
}

int32_t ViewCollection::ListFolderFiles(const VokText& folderPath, ItemStruct* masterItem)
{
    fileNames.DeleteAll();
    const VokText folder = CollectionFolder(folderPath);
    if (folder.IsEmpty() || !CollectionFolderExists(folder))
        return 0;
    int32_t count = 0;
    for (const char16_t* pattern : {u"*.ITM", u"*.LNK"}) {
        // The array owns the find records, so each file name is copied into a new VokText that
        // fileNames owns.
        DynPtrArray<WIN32_FIND_DATAW> found(true);
        ListFolder(found, folder.CStr(), pattern, 0, 0, true, false);
        for (int32_t i = 0; i < found.Count(); ++i) {
            fileNames.InsertAt(
                new VokText(reinterpret_cast<const char16_t*>(found.Items()[i]->cFileName)), -1);
            ++count;
        }
    }
    if (masterItem) {
        // The folder's own item: folder/../<folder name>.ITM.
        const VokText bare = MembersLeft(folder, folder.Length() - 1);
        int32_t cut = 0;
        for (int32_t i = 0; i < bare.Length(); ++i)
            if (bare.CStr()[i] == u'/')
                cut = i + 1;
        VokText master(bare);
        master.Append(u"/");
        master.Append(bare.CStr() + cut);
        master.Append(u".ITM");
        if (FileExists(master.CStr()))
            masterItem->LoadFile(master.CStr(), ~0u, 0, false, nullptr);
    }
    return count;
}

void CollectCommonItemValues(ViewCollection* view, const DynPtrArray<ItemStruct>& members,
                             ItemStruct& values, int32_t fromFolder)
{
    values.pallet.Clear();
    values.order.Clear();
    values.notes.Clear();
    values.section = -1;
    int32_t pallet = 0, notes = 0, order = 0, section = 0;
    // The database switches count only when fromFolder is 1. A kept field is not gathered: its
    // value stays cleared and its flag stays 0.
    const bool keepPallet = fromFolder == 1 && CollectionKept(kKeepPallet);
    const bool keepNotes = fromFolder == 1 && CollectionKept(kKeepNotes);
    const bool keepOrder = fromFolder == 1 && CollectionKept(kKeepOrder);
    const bool keepSection = fromFolder == 1 && CollectionKept(kKeepSection);
    for (int32_t i = 0; i < members.Count(); ++i) {
        const ItemStruct* member = members.Items()[i];
        if (!member)
            continue;
        const bool first = i == 0;
        if (!keepPallet)
            CollectText(pallet, values.pallet, member->pallet, first);
        if (!keepNotes)
            CollectText(notes, values.notes, member->notes, first);
        if (!keepOrder)
            CollectText(order, values.order, member->order, first);
        // Once two sections differ, the remaining members are not compared. Sections 2, 2, 5 end
        // as -1 with the flag set, which tells them from members that all have section -1.
        if (!keepSection && !section) {
            if (first) {
                values.section = member->section;
            } else if (values.section != member->section) {
                section = 1;
                values.section = -1;
            }
        }
    }
    // The view may be null when only the values are wanted. Otherwise all four flags are replaced,
    // so nothing remains from an earlier gathering.
    if (view) {
        view->palletDiffers = pallet;
        view->notesDiffers = notes;
        view->orderDiffers = order;
        view->sectionDiffers = section;
    }
}

bool ReloadCollectionItem(ItemStruct& item, const VokText& folderPath, const VokText& itemName)
{
    // These values are copied first because LoadFile fills the same item with what the file holds.
    const int32_t quantity = item.quantity;
    const VokText notes = item.notes;
    const VokText order = item.order;
    const VokText pallet = item.pallet;
    const VokText number = item.number;
    const int32_t section = item.section;

    // itemName comes without an extension; the .ITM file is tried first and the .LNK shortcut only
    // if that is missing.
    VokText path = CollectionFolder(folderPath);
    path.Append(itemName.CStr());
    VokText file(path);
    file.Append(u".ITM");
    if (!FileExists(file.CStr())) {
        VokText link(path);
        link.Append(u".LNK");
        file.Clear();
        if (FileExists(link.CStr())) {
            ShellTools shell;
            file = shell.ResolveShortcut(link.CStr(), nullptr);
        }
    }
    // When no file is found, LoadFile is not reached and the item stays as it was.
    if (file.IsEmpty() || !FileExists(file.CStr()) ||
        !item.LoadFile(file.CStr(), ~0u, 0, false, nullptr))
        return false;
    // The item now has the file's quantity, and the difference to the product is passed: 3 before
    // and 2 in the file give 3 * 2 - 2 = 4, for 6 in all.
    item.ChangeQuantity(quantity * item.quantity - item.quantity, nullptr);
    // A text that was empty before the reload gives way to the one from the file. The number below
    // is put back in either case.
    if (!notes.IsEmpty())
        item.notes = notes;
    if (!order.IsEmpty())
        item.order = order;
    if (!pallet.IsEmpty())
        item.pallet = pallet;
    if (section >= 0)
        item.section = section;
    item.number = number;
    return true;
}

const int32_t* GetQuickTakeoffColumnTable(int32_t kind)
{
    // Any kind other than 2 gets the general table. Both are static arrays, so the caller must not
    // free the result.
    return kind == 2 ? kQuickColumnsProduct : kQuickColumns;
}
