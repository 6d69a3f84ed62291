/*
 * Builds the general page of an item's properties and keeps its picture display in step with the
 * item. The dialog template is made once and shared by the pages; SetUpControls then ties the
 * edits and combos to the fields of the ItemStruct, fills the lists and disables what may not be
 * changed. The two picture buttons arrive through OnCommand, change only the item's bitmap name
 * and call UpdatePicture, which looks the file up again through GetPicturePath. The controls are
 * given addresses inside the item, so it has to outlive them.
 */
#include "job/itemprops/ItemPropertyGeneral.h"

#include <windows.h>

#include <initializer_list>

#include "core/UiText.h"
#include "database/NotesCombo.h"
#include "gui/controls/Button.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/StaticIcon.h"
#include "gui/controls/IntEdit.h"
#include "gui/controls/TextEdit.h"
#include "gui/controls/ToolTipCtrl.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/draw/wBitmap.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ItemPropertyPages.h"

namespace {

const int32_t kGeneralCaption = 1860;
const SIZE kGeneralPictureSize = {64, 64};

// An empty path, a failed attribute query and a directory all count as no file.
bool GeneralFileExists(const VokText& path)
{
    if (path.IsEmpty())
        return false;
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.CStr()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Both kinds of slash separate, so "a/b\tee.bmp" gives "tee.bmp". A path without a slash comes
// back whole, and one ending in a slash gives an empty name.
VokText GeneralFileNamePart(const VokText& path)
{
    int32_t start = 0;
    for (int32_t i = 0; i < path.Length(); ++i)
        if (path.CStr()[i] == u'/' || path.CStr()[i] == u'\\')
            start = i + 1;
    return VokText(path.CStr() + start);
}

// The label is 8 units high and the edits beside it 12, so y + 2 centres it on a field placed at
// the same y. The id 0xFFFF marks a static that is not looked up later.
void GeneralLabel(DialogTemplate& t, int16_t x, int16_t y, int16_t cx, int32_t text)
{
    t.Item(DialogTemplate::StaticClass, SS_LEFT, x, y + 2, cx, 8, 0xFFFF, UiText(text));
}

// The template lives in a static and is filled on the first call only, so the interface texts are
// those in force at that moment. Every page gets the same pointer and must not alter it.
const DialogTemplate* ItemPropertyGeneralTemplate()
{
    static DialogTemplate t;
    static bool made = false;
    if (made)
        return &t;
    made = true;
    // Shared by the edit fields; those that start as display only add ES_READONLY.
    const uint32_t edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 210, 200, UiText(kGeneralCaption));
    t.Item(DialogTemplate::StaticClass, SS_ICON, 6, 4, 24, 24, ItemPropertyGeneral::IdPicture, u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 40, 4, 166, 8, ItemPropertyGeneral::IdHeader, u"");
    // The text is copied into a VokText so that the dots are added to the copy, not to the
    // interface text.
    VokText choose(UiText(2263));
    choose.Append(u"...");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 40, 16, 70, 14,
           ItemPropertyGeneral::IdChoosePicture, choose.CStr());
    VokText fallBack(UiText(1604));
    fallBack.Append(u"...");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 114, 16, 70, 14,
           ItemPropertyGeneral::IdDefaultPicture, fallBack.CStr());
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 4, 34, 202, 44, 4911, UiText(1910));
    GeneralLabel(t, 10, 46, 40, 1911);
    // The path and file name start read-only; SetUpControls lifts that for a product item without
    // a file.
    t.Item(DialogTemplate::EditClass, edit | ES_READONLY, 52, 46, 148, 12,
           ItemPropertyGeneral::IdPath, u"");
    GeneralLabel(t, 10, 61, 40, 490);
    t.Item(DialogTemplate::EditClass, edit | ES_READONLY, 52, 61, 148, 12,
           ItemPropertyGeneral::IdFileName, u"");
    GeneralLabel(t, 6, 84, 44, 2946);
    t.Item(DialogTemplate::EditClass, edit, 52, 84, 50, 12, ItemPropertyGeneral::IdCid, u"");
    t.Item(DialogTemplate::StaticClass, SS_CENTER, 106, 86, 100, 8,
           ItemPropertyGeneral::IdPattern, u"");
    GeneralLabel(t, 6, 100, 44, 173);
    t.Item(DialogTemplate::EditClass, edit, 52, 100, 154, 12,
           ItemPropertyGeneral::IdDescription, u"");
    GeneralLabel(t, 6, 116, 44, 1538);
    t.Item(DialogTemplate::EditClass, edit, 52, 116, 154, 12, ItemPropertyGeneral::IdAlias,
           u"");
    GeneralLabel(t, 6, 132, 44, 1871);
    t.Item(DialogTemplate::EditClass, edit | ES_READONLY, 52, 132, 60, 12,
           ItemPropertyGeneral::IdNumber, u"");
    GeneralLabel(t, 6, 148, 44, 16);
    t.Item(DialogTemplate::EditClass, edit | ES_READONLY, 52, 148, 154, 12,
           ItemPropertyGeneral::IdType, u"");
    GeneralLabel(t, 6, 164, 44, 2929);
    // For a combo box the height of 80 includes the dropped-down list, so it may reach past the
    // controls below. This one only allows a pick from the list, while the notes combo further
    // down also takes typed text.
    t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 52, 164,
           154, 80, ItemPropertyGeneral::IdExtraOver, u"");
    GeneralLabel(t, 6, 180, 44, 172);
    t.Item(DialogTemplate::ComboBoxClass,
           CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 52, 180, 154, 80,
           ItemPropertyGeneral::IdNotes, u"");
    return &t;
}

} // namespace

ItemPropertyGeneral::ItemPropertyGeneral(PropertyDialog* dialog, ItemStruct* itemIn,
                                         bool editableIn, const VokText& filePath,
                                         int32_t modeIn)
    : PropertyPage(dialog, ItemPropertyGeneralTemplate(), UiText(kGeneralCaption), nullptr),
      mode(modeIn), item(itemIn), itemFilePath(filePath), editable(editableIn ? 1 : 0)
{
    // Forward slashes are the form used for paths throughout this page; GetPicturePath and
    // OnChoosePicture convert theirs the same way.
    itemFilePath.ReplaceChar(u'\\', u'/');
}

ItemPropertyGeneral::~ItemPropertyGeneral() = default;

LRESULT ItemPropertyGeneral::SetUpControls(const WinMessage&)
{
    // A page without an item stays empty; the picture methods and OnCommand allow for that too.
    if (!item)
        return 0;
    // In a dialog of another class the cast gives null, and the page then counts as writable.
    ItemPropertyPages* pages = dynamic_cast<ItemPropertyPages*>(GetDialog());
    const bool readOnly = pages && pages->IsReadOnly();

    TextEdit* pathEdit = new TextEdit(this, IdPath, &item->path);
    TextEdit* nameEdit = new TextEdit(this, IdFileName, &item->fileName);
    // A product item without its own file yet may be given a place.
    if (item->product && !readOnly && !GeneralFileExists(item->GetFileName())) {
        pathEdit->SetReadOnly(false);
        nameEdit->SetReadOnly(false);
    }
    new TextEdit(this, IdAlias, &item->alias);
    new IntEdit(this, IdCid, &item->cid, 0, 0);
    new TextEdit(this, IdDescription, &item->description);
    // A page that is not editable locks just these three fields. A read-only dialog also locks the
    // combos and picture buttons at the end of this method.
    if (!editable || readOnly) {
        for (int32_t id : {IdAlias, IdCid, IdDescription})
            EnableWindow(GetDlgItem(Handle(), id), FALSE);
    }

    typeText = item->GetCategoryNames();
    SetDlgItemTextW(Handle(), IdType, reinterpret_cast<LPCWSTR>(typeText.CStr()));
    SetDlgItemTextW(Handle(), IdNumber, reinterpret_cast<LPCWSTR>(UiText(333)));
    // Without a pattern the field keeps the empty text from the template.
    if (item->HasPattern()) {
        VokText text;
        text.Format(u"(%s %i)", UiText(2563), item->GetPatternNumber());
        SetDlgItemTextW(Handle(), IdPattern, reinterpret_cast<LPCWSTR>(text.CStr()));
    }

    ComboBox* extraOver = new ComboBox(this, IdExtraOver, &item->extraOver);
    extraOver->SetItemDataBinding(1);
    // The list is filled before LoadControls runs, so the item's value has a row to match.
    FillExtraOver(extraOver);
    new NotesCombo(this, IdNotes, &item->notes, nullptr);
    LoadControls();
    picture = new StaticIcon(this, IdPicture, static_cast<wIcon*>(nullptr), true);
    chooseButton = new PushButton(this, IdChoosePicture);
    tips = new ToolTipCtrl(this);
    tips->AddTool(chooseButton, u"");
    // This has to follow the creation of picture, chooseButton and tips, because UpdatePicture
    // writes to all three.
    UpdatePicture();
    if (readOnly) {
        for (int32_t id : {IdExtraOver, IdNotes, IdChoosePicture, IdDefaultPicture})
            EnableWindow(GetDlgItem(Handle(), id), FALSE);
    }
    return 0;
}

// The number given with each text is the extraOver value it stands for. When choice 1 is left out,
// the row for 2 moves up to second place, so a row's position cannot be used as the value.
void ItemPropertyGeneral::FillExtraOver(ComboBox* combo)
{
    combo->ResetContent();
    // The choice is open only with an item file path and the ModeExtraOver bit in mode. Otherwise
    // the combo gets other texts for the same three values and is disabled, so it shows the value
    // without letting it change.
    if (!itemFilePath.IsEmpty() && (mode & ItemPropertyPages::ModeExtraOver) != 0) {
        combo->AddItem(UiText(184), 0);
        // A straight priced by length is the reference, never priced from one.
        if (item->extraOver == 1 || !item->IsCostedByLength())
            combo->AddItem(UiText(3544), 1);
        combo->AddItem(UiText(3849), 2);
        return;
    }
    combo->AddItem(UiText(184), 0);
    combo->AddItem(UiText(3208), 1);
    combo->AddItem(UiText(3599), 2);
    EnableWindow(combo->Handle(), FALSE);
}

// A handled click returns 1. Everything else, including clicks on a page without an item, goes on
// to the base class.
LRESULT ItemPropertyGeneral::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    if (HIWORD(message.wParam) == BN_CLICKED && item) {
        if (id == IdChoosePicture) {
            OnChoosePicture();
            return 1;
        }
        if (id == IdDefaultPicture) {
            OnDefaultPicture();
            return 1;
        }
    }
    return PropertyPage::OnCommand(message);
}

// The path the page was opened with takes precedence over the item's own file name as the starting
// point of the search. The result is either an existing file with forward slashes or empty, so
// callers need only test for empty.
VokText ItemPropertyGeneral::GetPicturePath() const
{
    if (!item)
        return VokText();
    const VokText name = itemFilePath.IsEmpty() ? item->GetFileName() : itemFilePath;
    VokText found = item->FindImageFile(name);
    found.ReplaceChar(u'\\', u'/');
    return GeneralFileExists(found) ? found : VokText();
}

void ItemPropertyGeneral::UpdatePicture()
{
    // Without a window there is no header or icon to write to.
    if (!item || !Handle())
        return;
    const VokText path = GetPicturePath();
    wBitmap* bitmap = path.IsEmpty() ? nullptr : wBitmap::LoadFile(path.CStr(), false, false);
    // A file that does not load counts as no picture.
    if (bitmap && !bitmap->IsValid()) {
        delete bitmap;
        bitmap = nullptr;
    }
    VokText header;
    if (bitmap) {
        if (picture)
            picture->SetIconFromBitmap(bitmap, false, kGeneralPictureSize,
                                       RGBColour(192, 192, 192));
        // The bitmap belongs to this method and is deleted right after the call above, so the icon
        // control must not hold on to the pointer.
        delete bitmap;
        // The header tells four cases apart: a picture shown or not, each with or without a name
        // stored in the item. A shown picture without a stored name is given by its bare file
        // name.
        if (!item->bitmap.IsEmpty())
            header.Format(u"%s: \"%s\"", UiText(1413), item->bitmap.CStr());
        else
            header.Format(u"%s: %s", UiText(1604), GeneralFileNamePart(path).CStr());
    } else {
        if (picture)
            picture->SetIconFromBitmap(nullptr, false, kGeneralPictureSize,
                                       RGBColour(192, 192, 192));
        if (!item->bitmap.IsEmpty())
            header.Format(u"%s: \"%s\"", UiText(251), item->bitmap.CStr());
        else
            header = UiText(2368);
    }
    SetDlgItemTextW(Handle(), IdHeader, reinterpret_cast<LPCWSTR>(header.CStr()));
    if (tips && chooseButton) {
        VokText tip;
        // path is kept even when the file did not load, so the tip still tells which file was
        // tried; it is empty when none was found.
        tip.Format(u"Current: %s", path.CStr());
        tips->UpdateToolText(chooseButton, tip.CStr());
    }
}

// Relies on OnCommand having checked item. Cancelling the dialog returns before the item is
// touched, so the old name survives.
void ItemPropertyGeneral::OnChoosePicture()
{
    VokText chosen;
    if (!ChoosePictureFile(GetPicturePath(), chosen) || chosen.IsEmpty())
        return;
    chosen.ReplaceChar(u'\\', u'/');
    // The picture beside the item file needs no name; any other is named.
    item->bitmap.Clear();
    // The name must be cleared before this call, so that the search gives the picture the item has
    // without one. If that is "C:/items/tee.png" and the same file was chosen, the name stays
    // empty; choosing "C:/other/tee.png" stores that full path.
    const VokText standard = GetPicturePath();
    if (standard.IsEmpty() || standard.ComparePath(chosen.CStr()) != 0)
        item->bitmap = chosen;
    UpdatePicture();
}

void ItemPropertyGeneral::OnDefaultPicture()
{
    // With no name stored, UpdatePicture falls back to whatever the search finds for the item
    // file, or to no picture.
    item->bitmap.Clear();
    UpdatePicture();
}

// Returns true only with a non-empty path in chosen; when the dialog is cancelled chosen is left
// as it was.
bool ItemPropertyGeneral::ChoosePictureFile(const VokText& current, VokText& chosen)
{
    // Pairs of description and pattern, closed by a null pointer.
    const char16_t* const filters[] = {UiText(4371), u"*.bmp", UiText(5336), u"*.png", nullptr};
    // The length test keeps the pointer from starting before the text. For "tee.PNG" the last four
    // characters match regardless of case, so the dialog opens on the second pair; a bitmap or an
    // empty path opens on the first.
    const bool png = current.Length() >= 4 &&
                     VokText(current.CStr() + current.Length() - 4).EqualsNoCase(u".png");
    FileOpenForm form(this, UiText(2564), current.CStr(), filters, png ? 1 : 0, false);
    if (form.result != 1)
        return false;
    chosen = form.GetFileName();
    return !chosen.IsEmpty();
}
