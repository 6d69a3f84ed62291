/*
 * Builds the page of an item folder from the disk. The constructor derives the name and the
 * picture path from the folder path and loads the item files and shortcut targets into ownItems;
 * SetUpControls then reduces those items to the shared values, binds the controls to them and
 * shows the picture. A new picture is written to disk as soon as it is chosen, with the former
 * file set aside under a .bub name. pictureBackupPath links the steps that follow: ChoosePicture
 * sets it, Cancel moves the backup back and Accept deletes it.
 */
#include "job/itemprops/EnterCollection.h"

#include <windows.h>

#include "app/ShellTools.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/ItemSectionInfo.h"
#include "database/NotesCombo.h"
#include "database/SectionDatabase.h"
#include "database/VokDatabase.h"
#include "gui/controls/Button.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/IntEdit.h"
#include "gui/controls/StaticIcon.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/draw/wBitmap.h"
#include "job/itemprops/ViewCollection.h"
#include "persist/FolderList.h"

namespace {

// The first n characters (the text's ranges count from 1).
VokText CollectionLeft(const VokText& text, int32_t n)
{
    VokText result(text);
    if (n <= 0)
        result.Clear();
    else if (n < result.Length())
        result.KeepRange(1, n);
    return result;
}

const SIZE kCollectionPictureSize = {64, 64};

void CollectionLabel(DialogTemplate& t, int16_t x, int16_t y, int16_t cx, int32_t text)
{
    // The label starts 2 units below its field: 8 high against a 12 high edit, that centres the
    // text, (12 - 8) / 2 = 2.
    t.Item(DialogTemplate::StaticClass, SS_LEFT, x, y + 2, cx, 8, 0xFFFF, UiText(text));
}

const DialogTemplate* EnterCollectionTemplate()
{
    static DialogTemplate t;
    static bool made = false;
    if (made)
        return &t;
    made = true;
    const uint32_t edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 212, 192, UiText(260));
    t.Item(DialogTemplate::StaticClass, SS_ICON, 6, 4, 24, 24, EnterCollection::IdPicture, u"");
    VokText choose(UiText(2263));
    choose.Append(u"...");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 40, 8, 70, 14,
           EnterCollection::IdChoosePicture, choose.CStr());
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 116, 10, 90, 8, 0xFFFF, UiText(2367));
    CollectionLabel(t, 6, 34, 44, 15);
    t.Item(DialogTemplate::EditClass, edit, 52, 34, 154, 12, EnterCollection::IdName, u"");
    CollectionLabel(t, 6, 50, 44, 1084);
    t.Item(DialogTemplate::EditClass, edit, 52, 50, 60, 12, EnterCollection::IdOrder, u"");
    CollectionLabel(t, 118, 50, 30, 111);
    t.Item(DialogTemplate::EditClass, edit | ES_NUMBER, 150, 50, 56, 12,
           EnterCollection::IdQuantity, u"");
    CollectionLabel(t, 6, 66, 44, 2646);
    t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 52, 66, 60,
           80, EnterCollection::IdSection, u"");
    CollectionLabel(t, 118, 66, 30, 1086);
    t.Item(DialogTemplate::EditClass, edit, 150, 66, 56, 12, EnterCollection::IdPallet, u"");
    CollectionLabel(t, 6, 82, 44, 172);
    t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
           52, 82, 154, 80, EnterCollection::IdNotes, u"");
    VokText members(UiText(791));
    members.Append(u":");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 6, 100, 200, 8, 4893, members.CStr());
    t.Item(DialogTemplate::ListBoxClass,
           LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP, 6, 110, 200, 76,
           EnterCollection::IdMembers, u"");
    return &t;
}

// Swaps the extension, or adds one where there is none. A separator resets dot, so a dot in a
// folder name does not count: "a.b/c" becomes "a.b/c.png", while "a/c.bmp" becomes "a/c.png".
VokText CollectionWithExtension(const VokText& path, const char16_t* extension)
{
    int32_t dot = -1;
    for (int32_t i = 0; i < path.Length(); ++i) {
        if (path.CStr()[i] == u'.')
            dot = i;
        else if (path.CStr()[i] == u'/' || path.CStr()[i] == u'\\')
            dot = -1;
    }
    VokText result = dot >= 0 ? CollectionLeft(path, dot) : path;
    result.Append(extension);
    return result;
}

bool CollectionEndsWith(const VokText& text, const char16_t* tail)
{
    // The length is tested first because the pointer sum would otherwise start before the text, as
    // with "a" against ".png". Case is ignored, so ".lnk" files match too.
    const VokText end(tail);
    return text.Length() >= end.Length() &&
           VokText(text.CStr() + text.Length() - end.Length()).EqualsNoCase(tail);
}

} // namespace

EnterCollection::EnterCollection(PropertyDialog* dialog, const VokText& folderPath)
    : PropertyPage(dialog, EnterCollectionTemplate(), u"", nullptr)
{
    // The path is brought to one form first, with forward slashes and no trailing ones, because
    // the name is what follows the last slash and the picture lies beside the folder:
    // "C:\Jobs\Set\" gives the name "Set" and the picture "C:/Jobs/Set.png".
    VokText folder(folderPath);
    folder.ReplaceChar(u'\\', u'/');
    while (folder.Length() > 1 && folder.CStr()[folder.Length() - 1] == u'/')
        folder = CollectionLeft(folder, folder.Length() - 1);
    int32_t cut = 0;
    for (int32_t i = 0; i < folder.Length(); ++i)
        if (folder.CStr()[i] == u'/')
            cut = i + 1;
    name = VokText(folder.CStr() + cut);
    picturePath = CollectionWithExtension(folder, u".png");

    VokText prefix(folder);
    prefix.Append(u"/");
    ShellTools shell;
    for (const char16_t* pattern : {u"*.ITM", u"*.LNK"}) {
        DynPtrArray<WIN32_FIND_DATAW> found(true);
        ListFolder(found, prefix.CStr(), pattern, 0, 0, true, false);
        for (int32_t i = 0; i < found.Count(); ++i) {
            VokText path(prefix);
            path.Append(reinterpret_cast<const char16_t*>(found.Items()[i]->cFileName));
            if (CollectionEndsWith(path, u".LNK"))
                path = shell.ResolveShortcut(path.CStr(), nullptr);
            // For a shortcut, path is by now its target; one that did not resolve or whose target
            // is gone is passed over without a message.
            if (path.IsEmpty() || !FileExists(path.CStr()))
                continue;
            ItemStruct* member = new ItemStruct();
            // A file that does not load stays out of the collection.
            if (!member->LoadFile(path.CStr(), ~0u, 0, false, nullptr)) {
                delete member;
                continue;
            }
            ownItems.InsertAt(member, -1);
        }
    }
    SetCaption(name.CStr());
}

EnterCollection::~EnterCollection()
{
    delete picture;
}

LRESULT EnterCollection::SetUpControls(const WinMessage&)
{
    values.quantity = 1;
    itemList = new ViewCollection(this, IdMembers);
    // values has to be complete before LoadControls runs, since the controls are bound to its
    // fields. It is the page's own ItemStruct, so the edit controls are not bound to any of the
    // member items.
    CollectCommonItemValues(itemList, ownItems, values, 0);
    itemList->Fill(ownItems, name.CStr());

    new TextEdit(this, IdName, &name);
    new IntEdit(this, IdQuantity, &values.quantity, 1, 2147483647);
    new TextEdit(this, IdOrder, &values.order);
    new TextEdit(this, IdPallet, &values.pallet);
    ComboBox* sections = new ComboBox(this, IdSection, &values.section);
    // The binding goes by the number stored with an entry, not by its place in the list. The entry
    // for -1 comes first and ids without a section are skipped, so with ids 0, 1 and 4 present, id
    // 4 stands at place 3.
    sections->SetItemDataBinding(1);
    sections->AddItem(UiText(184), -1);
    if (VokDatabase* db = VokDatabase::Get()) {
        if (SectionDatabase* list = db->jobSections) {
            for (int32_t id = 0; id < list->Count(true); ++id)
                if (ItemSectionInfo* section = list->GetSection(id, true))
                    sections->AddItem(section->GetDescription(false, true).CStr(), id);
        }
    }
    new NotesCombo(this, IdNotes, &values.notes, nullptr);
    LoadControls();
    // Disabled after loading, so the shared values can be read but not typed over; the member list
    // and the picture button stay usable.
    for (int32_t id : {IdName, IdQuantity, IdOrder, IdPallet, IdSection, IdNotes})
        EnableWindow(GetDlgItem(Handle(), id), FALSE);

    pictureIcon = new StaticIcon(this, IdPicture, static_cast<wIcon*>(nullptr), true);
    LoadPicture();
    return 0;
}

LRESULT EnterCollection::OnCommand(const WinMessage& message)
{
    if (LOWORD(message.wParam) == IdChoosePicture && HIWORD(message.wParam) == BN_CLICKED) {
        ChoosePicture();
        return 1;
    }
    return PropertyPage::OnCommand(message);
}

// Reads the picture afresh from disk. picture ends up null when the file is missing, cannot be
// read or is not a valid image, and the icon is updated then too, so an old image does not stay on
// show. ChoosePicture judges the file it has written by this.
void EnterCollection::LoadPicture()
{
    delete picture;
    picture = nullptr;
    if (!picturePath.IsEmpty() && FileExists(picturePath.CStr()))
        picture = wBitmap::LoadFile(picturePath.CStr(), false, false);
    if (picture && !picture->IsValid()) {
        delete picture;
        picture = nullptr;
    }
    if (pictureIcon)
        pictureIcon->SetIconFromBitmap(picture, false, kCollectionPictureSize,
                                       RGBColour(192, 192, 192));
}

bool EnterCollection::PickPictureFile(const VokText& start, bool pngFirst, VokText& chosen,
                                      int32_t& filter)
{
    // The filters are pairs of text and pattern, and the filter index counts the pairs from 0: 0
    // is bitmap, 1 is PNG. An index other than 1 is reported as bitmap.
    const char16_t* const filters[] = {u"Bitmap Files (*.bmp)", u"*.bmp", u"PNG Files (*.png)",
                                       u"*.png", nullptr};
    FileOpenForm form(this, UiText(2566), start.CStr(), filters, pngFirst ? 1 : 0, false);
    if (form.result != 1)
        return false;
    chosen = form.GetFileName();
    filter = form.GetFilterIndex() == 1 ? 1 : 0;
    return !chosen.IsEmpty();
}

void EnterCollection::ShowError(const VokText& text)
{
    UiMessageBox(text.CStr(), UiText(290), MB_ICONERROR | MB_OK, 0, Handle());
}

void EnterCollection::ChoosePicture()
{
    if (picturePath.IsEmpty())
        return;
    VokText chosen;
    int32_t filter = 0;
    if (!PickPictureFile(picturePath, CollectionEndsWith(picturePath, u".png"), chosen, filter))
        return;
    chosen.ReplaceChar(u'\\', u'/');
    // The extension follows the filter, whatever was typed: "logo" picked under the PNG filter is
    // looked for as "logo.png".
    chosen = CollectionWithExtension(chosen, filter == 1 ? u".png" : u".bmp");
    if (!FileExists(chosen.CStr()) || chosen.ComparePath(picturePath.CStr()) == 0)
        return;
    // The picture that was there when the page opened is kept once.
    if (pictureBackupPath.IsEmpty()) {
        // The path is set even when there is no picture to copy. RestorePicture then deletes the
        // new picture and finds no backup to move, which brings back the state without a picture.
        pictureBackupPath = CollectionWithExtension(picturePath, u".bub");
        if (FileExists(picturePath.CStr()))
            CopyFileW(reinterpret_cast<LPCWSTR>(picturePath.CStr()),
                      reinterpret_cast<LPCWSTR>(pictureBackupPath.CStr()), FALSE);
    }
    // The picture is read by its extension: a chosen bitmap is written as
    // the PNG the picture name says, a chosen PNG is copied.
    bool written = false;
    if (CollectionEndsWith(chosen, u".png")) {
        written = CopyFileW(reinterpret_cast<LPCWSTR>(chosen.CStr()),
                            reinterpret_cast<LPCWSTR>(picturePath.CStr()), FALSE) != FALSE;
    } else {
        wBitmap* source = wBitmap::LoadFile(chosen.CStr(), false, false);
        if (source && source->IsValid()) {
            written = source->SaveAs(picturePath.CStr(), 0);
        } else {
            // Not an image: it is copied and then found invalid like any other.
            written = CopyFileW(reinterpret_cast<LPCWSTR>(chosen.CStr()),
                                reinterpret_cast<LPCWSTR>(picturePath.CStr()), FALSE) != FALSE;
        }
        delete source;
    }
    if (!written) {
        VokText text;
        text.Format(u"Unable to copy file\n  %s\nto\n  %s", chosen.CStr(), picturePath.CStr());
        ShowError(text);
        return;
    }
    LoadPicture();
    if (!picture) {
        VokText text;
        text.Format(u"Not a valid bitmap file:\n\n  %s", picturePath.CStr());
        ShowError(text);
        // The bad file already stands in place of the picture, so it is removed and the backup
        // moved back. That is the picture from before the first replacement, even if a choice in
        // between was good. A restore that works clears the backup path, so the next choice makes
        // a new backup.
        DeleteFileW(reinterpret_cast<LPCWSTR>(picturePath.CStr()));
        RestorePicture();
        LoadPicture();
    }
}

int32_t EnterCollection::RestorePicture()
{
    if (pictureBackupPath.IsEmpty())
        return 1;
    // MoveFileW does not overwrite, so the picture has to be gone before the backup can take its
    // name. If the move fails, pictureBackupPath stays set and a later call can try again.
    if (!picturePath.IsEmpty()) {
        if (FileExists(picturePath.CStr()))
            DeleteFileW(reinterpret_cast<LPCWSTR>(picturePath.CStr()));
        if (FileExists(pictureBackupPath.CStr()) &&
            !MoveFileW(reinterpret_cast<LPCWSTR>(pictureBackupPath.CStr()),
                       reinterpret_cast<LPCWSTR>(picturePath.CStr())))
            return 0;
    }
    pictureBackupPath.Clear();
    return 1;
}

int32_t EnterCollection::DropPictureBackup()
{
    if (!pictureBackupPath.IsEmpty() && FileExists(pictureBackupPath.CStr()))
        DeleteFileW(reinterpret_cast<LPCWSTR>(pictureBackupPath.CStr()));
    return pictureBackupPath.IsEmpty() || !FileExists(pictureBackupPath.CStr()) ? 1 : 0;
}

int32_t EnterCollection::Accept()
{
    // A result other than 0 is a refusal; the backup is kept then, because the user may still
    // cancel.
    const int32_t refused = PropertyPage::Accept();
    if (refused)
        return refused;
    DropPictureBackup();
    return 0;
}

int32_t EnterCollection::OnCancel()
{
    RestorePicture();
    return PropertyPage::OnCancel();
}
