/*
 * Builds and runs the dialog that edits one ScriptCmds button together with its ordered item
 * files. The constructor makes the working copy, SetUpControls binds the controls to its fields,
 * and OnCommand sends button clicks to the methods that change the list, the symbol or the script.
 * List rows and the items array are parallel: a row's index is the item's index and its userData
 * is the item pointer, and SelectedItem refuses a row where the two disagree. Changes reach the
 * caller's button through Assign, called from Accept and from RemoveAllItems. Item files on disk
 * are handled apart from that, loaded, locked and saved by RunItemCommand while the dialog is
 * still open.
 */
#include "database/services/GenericOrderList.h"

#include <commctrl.h>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/RelativePath.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/DbLockEditor.h"
#include "database/DbLocker.h"
#include "database/VokDatabase.h"
#include "database/services/BtnCodeEditor.h"
#include "database/services/CacheItem.h"
#include "database/services/EditSpecGroupDlg.h"
#include "database/services/ScriptCmdEditor.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "gui/controls/Button.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wBitmap.h"
#include "gui/views/GridEditSupport.h"
#include "gui/views/ListView.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ItemPropertyPages.h"

namespace {

constexpr int32_t kOrderNoBoundText = 38;
constexpr int32_t kOrderReadErrorCaption = 240;
// Runs parallel to kOrderKinds: entry i of the combo shows text i and stands for kind i of that
// table, so both must be changed together and keep KindCount entries.
constexpr int32_t kOrderKindTexts[GenericOrderList::KindCount] = {1604, 7757, 5982, 7758,
                                                                 7759, 7760, 7761, 8760};
// Entries and kinds differ from the seventh on: entry 6 is kind 8 and entry 7 is kind 9. Kinds 6
// and 7 have no entry, so code must convert through KindOfEntry and EntryOfKind instead of using
// the combo index as a kind.
constexpr int32_t kOrderKinds[GenericOrderList::KindCount] = {0, 1, 2, 3, 4, 5, 8, 9};
constexpr int32_t kOrderItemsKind = 36;
constexpr int32_t kOrderFileKindDxf = 1;
constexpr int32_t kOrderFileKindItem = 64;

// The items list: hands its right clicks and double clicks to the editor.
class OrderItemsView : public ListView
{
public:
    OrderItemsView(GenericOrderList* dialog, int32_t id) : ListView(dialog, id), m_owner(dialog) {}

    // Acts only on notifications sent by the list window itself; those from another window, such
    // as its header, go on to ListView. Returning 1 ends the handling here, so the base class does
    // not see these two clicks.
    LRESULT OnNotify(const WinMessage& message) override
    {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(message.lParam);
        if (header && m_handle && header->hwndFrom == m_handle) {
            if (header->code == NM_RCLICK) {
                m_owner->ShowItemMenu();
                return 1;
            }
            if (header->code == NM_DBLCLK) {
                m_owner->EditItemGroup();
                return 1;
            }
        }
        return ListView::OnNotify(message);
    }

private:
    GenericOrderList* m_owner;
};

// Every label shares the id 0xFFFF, so a label cannot be looked up by its id later.
void OrderLabel(DialogTemplate& t, int16_t x, int16_t y, int16_t cx, const char16_t* text)
{
    t.Item(DialogTemplate::StaticClass, SS_LEFT, x, y, cx, 8, 0xFFFF, text);
}

void OrderCheck(DialogTemplate& t, int16_t x, int16_t y, uint16_t id, const char16_t* text)
{
    t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, x, y, 110, 10, id, text);
}

// The template is a function static filled on the first call; the ItemCount test keeps later
// dialogs from adding the same controls again. The caller gets a pointer to this shared object and
// must not delete it.
const DialogTemplate* OrderListTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 400, 300, u"^5441");
        OrderLabel(t, 7, 9, 60, u"^173");
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 7, 150, 12,
               GenericOrderList::IdTitle, u"");
        OrderLabel(t, 7, 25, 60, u"^5627");
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 23, 150, 12,
               GenericOrderList::IdKeys, u"");
        OrderLabel(t, 7, 41, 60, u"^4838");
        t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
               70, 39, 150, 120, GenericOrderList::IdCode, u"");
        OrderLabel(t, 7, 57, 60, u"^7081");
        t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 70, 55, 150,
               120, GenericOrderList::IdKind, u"");
        t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
               70, 71, 150, 120, GenericOrderList::IdServiceText, u"");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 230, 7, 70, 14,
               GenericOrderList::IdSymbol, u"^5796...");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 310, 7, 83, 60, GenericOrderList::IdSymbolView,
               u"");
        OrderCheck(t, 7, 90, GenericOrderList::IdOption2198, u"^2198");
        OrderCheck(t, 7, 102, GenericOrderList::IdExclude, u"^5447");
        OrderCheck(t, 7, 114, GenericOrderList::IdScriptDefault, u"^5448");
        OrderCheck(t, 130, 90, GenericOrderList::IdOption7082, u"^7082");
        OrderCheck(t, 130, 102, GenericOrderList::IdOption8089, u"^8089");
        OrderCheck(t, 130, 114, GenericOrderList::IdOption9345, u"^9345");
        t.Item(u"SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP,
               7, 130, 340, 140, GenericOrderList::IdItems, u"");
        // The order here must match tips below, since one index picks the id, the caption and the
        // place. Buttons stand 18 units apart and are 14 high: the first starts at 130 and the
        // sixth at 130 + 5 * 18 = 220, which ends at 234, beside the list that runs from 130 to
        // 270.
        const uint16_t tools[6] = {GenericOrderList::IdAdd,        GenericOrderList::IdUp,
                                   GenericOrderList::IdDown,       GenericOrderList::IdProperties,
                                   GenericOrderList::IdRemove,     GenericOrderList::IdRemoveAll};
        const char16_t* tips[6] = {u"+", u"^1942", u"^1943", u"^264", u"^1946", u"-"};
        for (int i = 0; i < 6; ++i)
            t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 352, int16_t(130 + i * 18),
                   41, 14, tools[i], tips[i]);
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 7, 279, 70, 14,
               GenericOrderList::IdScript, u"^5443");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 289, 279, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 343, 279, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

// " 12.5 " or " <none> "; in brackets for a product group's bound.
VokText OrderBoundText(double bound, bool fromGroup)
{
    VokText text;
    // Zero and negative bounds both count as no bound, which is why ItemRowTexts can turn its
    // marker value into -1.
    if (bound > 0)
        text.Format(fromGroup ? u" (%3.1f) " : u" %3.1f ", bound);
    else
        text.Format(fromGroup ? u" (%s) " : u" %s ", UiText(kOrderNoBoundText));
    return text;
}

// Works on a copy with unified separators, so both "a\b.itm" and "a/b.itm" give "b.itm". A path
// without a separator is returned whole.
VokText OrderFileName(const VokText& path)
{
    VokText name(path);
    name.ReplaceChar(u'\\', u'/');
    const int32_t slash = name.FindCharBack(u'/');
    return slash > 0 ? name.Mid(slash + 1, name.Length()) : name;
}

// The path is worked out anew on each call, and the separator is added only where the folder does
// not already end in one.
VokText OrderIniPath()
{
    VokText path = ProgramPaths::Instance()->ConfigFolder();
    path.ReplaceChar(u'\\', u'/');
    path.EnsureLast(u'/', false);
    path.AppendStr(u"VOK.INI");
    return path;
}

VokText OrderIniRead(const char16_t* key, const char16_t* fallback)
{
    char16_t buffer[1024] = {};
    // The casts only change the pointer type, as both character types are 16 bits wide on Windows.
    // The temporary path text lives until the call returns, so its pointer stays valid. A value
    // too long for the buffer is cut by the API and still ends in a null.
    GetPrivateProfileStringW(reinterpret_cast<LPCWSTR>(u"GENERAL"), reinterpret_cast<LPCWSTR>(key),
                             reinterpret_cast<LPCWSTR>(fallback), reinterpret_cast<LPWSTR>(buffer),
                             1023, reinterpret_cast<LPCWSTR>(OrderIniPath().CStr()));
    return VokText(buffer);
}

void OrderIniWrite(const char16_t* key, const VokText& value)
{
    WritePrivateProfileStringW(reinterpret_cast<LPCWSTR>(u"GENERAL"), reinterpret_cast<LPCWSTR>(key),
                               reinterpret_cast<LPCWSTR>(value.CStr()),
                               reinterpret_cast<LPCWSTR>(OrderIniPath().CStr()));
}

} // namespace

// With a null button the dialog edits a fresh ScriptCmds, and accepting it then changes only the
// working copy. The working copy must exist before the body runs, because the first combo entry is
// taken from its kind.
GenericOrderList::GenericOrderList(Window* parent, int32_t mode, ScriptCmds* button,
                                   SystemDef* systemDef, ServicingInfo* services)
    : FormDialog(parent, OrderListTemplate(), true, true), m_button(button),
      m_working(button ? button->Clone() : new ScriptCmds()), m_systemDef(systemDef),
      m_services(services), m_mode(mode)
{
    SetPlacementName(u"Generic Order List");
    if (!m_services) {
        VokDatabase* database = VokDatabase::Get();
        m_services = database ? database->services : nullptr;
    }
    // Becomes -1 when the button has a kind the combo does not offer; Accept then leaves that kind
    // as it was.
    m_kindEntry = EntryOfKind(m_working->buttonKind);
    // The built-in codes have no count: the loop stops at the first index for which BuiltInCode
    // gives null.
    for (int32_t i = 0; BtnCodeEditor::BuiltInCode(i); ++i)
        m_codes.InsertAt(VokText(BtnCodeEditor::BuiltInCode(i)), -1);
    if (m_services) {
        // The collected names are copied into m_styleNames because this array ends with the block,
        // while the combo box is given the address of the member.
        DynPtrArray<VokText> names(true);
        m_services->CollectTerminalStyleNames(names);
        for (int32_t i = 0; i < names.Count(); ++i)
            if (names.At(i))
                m_styleNames.InsertAt(*names.At(i), -1);
    }
}

// Only the working copy belongs to the dialog; the button, system definition and services are left
// to their owners.
GenericOrderList::~GenericOrderList()
{
    delete m_working;
}

// Accepts any integer, so the -1 that a combo reports for no selection comes back as kind -1.
int32_t GenericOrderList::KindOfEntry(int32_t entry)
{
    return entry >= 0 && entry < KindCount ? kOrderKinds[entry] : -1;
}

// The reverse search: kind 9 gives entry 7, while kind 6 is not in the table and gives -1.
int32_t GenericOrderList::EntryOfKind(int32_t kind)
{
    for (int32_t i = 0; i < KindCount; ++i)
        if (kOrderKinds[i] == kind)
            return i;
    return -1;
}

// Each control is given the address of the field it edits, in the working copy or in this dialog,
// so m_working must not be replaced while the dialog is open. Controls come first, then their
// values, then the states that depend on those values.
LRESULT GenericOrderList::SetUpControls(const WinMessage&)
{
    new TextEdit(this, IdTitle, &m_working->title);
    new TextEdit(this, IdKeys, &m_working->shortCutKeys);
    new ComboBoxFull(this, IdCode, &m_working->code, &m_codes);
    new ComboBoxFull(this, IdServiceText, &m_working->terminalStyleName, &m_styleNames);
    new CheckBox(this, IdOption2198, &m_working->option2198);
    new CheckBox(this, IdExclude, &m_working->excludeFromFill);
    new CheckBox(this, IdScriptDefault, &m_working->scriptIsDefault);
    new CheckBox(this, IdOption7082, &m_working->option7082);
    new CheckBox(this, IdOption8089, &m_working->option8089);
    new CheckBox(this, IdOption9345, &m_working->option9345);
    m_kindCombo = new ComboBox(this, IdKind, &m_kindEntry);
    for (int32_t i = 0; i < KindCount; ++i)
        m_kindCombo->AddString(UiText(kOrderKindTexts[i]));
    if (HWND view = GetDlgItem(m_handle, IdSymbolView))
        ShowWindow(view, SW_HIDE);

    m_list = new OrderItemsView(this, IdItems);
    m_list->SetFullRowSelect(true);
    SIZE cell = {32, 32};
    m_list->SetSmallImageList(new ImageList(cell, ILC_COLOR24 | ILC_MASK, 0, 4), true);
    m_list->InsertColumn(0, UiText(239), LVCFMT_LEFT, 100);
    m_list->InsertColumn(1, UiText(1538), LVCFMT_CENTER, 60);
    m_list->InsertColumn(2, UiText(5540), LVCFMT_CENTER, 100);
    m_list->InsertColumn(3, UiText(5541), LVCFMT_CENTER, 100);
    m_list->InsertColumn(4, UiText(1911), LVCFMT_LEFT, 100);
    // LoadControls has to run before OnKindChanged, which reads the selection from the combo
    // window and not from m_kindEntry. FillItems needs the list and its columns, which are set up
    // above.
    LoadControls();
    FillItems();
    OnKindChanged();
    return 0;
}

// Rebuilds all rows from the working copy. A null item still gets a row, with no text and image
// -1, because leaving it out would shift every later row away from its item's index.
void GenericOrderList::FillItems()
{
    if (!m_list)
        return;
    m_list->DeleteAllItems(false);
    for (int32_t i = 0; i < m_working->items.Count(); ++i) {
        CacheItem* item = m_working->items.At(i);
        const int32_t image =
            item ? m_list->AddBitmap(item->LoadIconW(), true, RGBColour(255, 255, 255)) : -1;
        m_list->InsertItem(new ListViewItem(m_list, item ? OrderFileName(item->path) : VokText(),
                                            image, item));
        ShowItemRow(i);
    }
    UpdateControls();
}

// Own bounds come first and the product group's follow in brackets. With own bounds 10 and -1 and
// group bounds 5 and 20, the third text is " 10.0  (5.0) " and the fourth is the no-bound text
// followed by " (20.0) ". The item is not const because its bounds may be rewritten here.
void GenericOrderList::ItemRowTexts(CacheItem& item, SystemDef* systemDef, VokText texts[5])
{
    // The marker has to go before the tests below: 1000001 is greater than 0 and would be shown as
    // a real bound.
    if (item.sizeAbove == BoundNotSet)
        item.sizeAbove = -1;
    if (item.sizeUpTo == BoundNotSet)
        item.sizeUpTo = -1;
    // One positive bound is enough to show the pair, so the other column then carries the no-bound
    // text and not a blank.
    const bool own = item.sizeAbove > 0 || item.sizeUpTo > 0;
    const ProductGroupSpec* group = item.FindProductGroup(systemDef);
    const bool fromGroup = group && (group->sizeAbove > 0 || group->sizeUpTo > 0);
    texts[2].Clear();
    texts[3].Clear();
    if (own) {
        texts[2] = OrderBoundText(item.sizeAbove, false);
        texts[3] = OrderBoundText(item.sizeUpTo, false);
    }
    if (fromGroup) {
        texts[2].Append(OrderBoundText(group->sizeAbove, true));
        texts[3].Append(OrderBoundText(group->sizeUpTo, true));
    }
    // Without any bound on either side the plain text is used, without the spaces that
    // OrderBoundText puts around it.
    if (!own && !fromGroup) {
        texts[2] = UiText(kOrderNoBoundText);
        texts[3] = UiText(kOrderNoBoundText);
    }
    // The shown path may be empty. The name column then falls back to the stored path, while the
    // last column stays empty.
    const VokText full = item.GetShownPath(true);
    texts[0] = OrderFileName(full.IsEmpty() ? item.path : full);
    texts[1] = item.productText;
    texts[4] = full;
}

// Takes the item from the row's userData, not from the items array, so whoever moves items must
// update userData before calling this. It returns quietly when the list, the row or the item is
// absent.
void GenericOrderList::ShowItemRow(int32_t row)
{
    ListViewItem* entry = m_list ? m_list->GetItem(row) : nullptr;
    CacheItem* item = entry ? static_cast<CacheItem*>(entry->userData) : nullptr;
    if (!item)
        return;
    VokText texts[5];
    ItemRowTexts(*item, m_systemDef, texts);
    entry->text = texts[0];
    for (int32_t c = 0; c < 5; ++c)
        m_list->SetItemText(row, c, texts[c].CStr());
}

// Must follow every change in the number of items. With none, the five row tools are hidden and
// only the add button remains; with one, the move buttons are visible but disabled, as there is
// nothing to swap with.
void GenericOrderList::UpdateControls()
{
    if (!m_handle)
        return;
    const int32_t count = m_working->items.Count();
    const int32_t rowTools[5] = {IdUp, IdDown, IdProperties, IdRemove, IdRemoveAll};
    for (int32_t id : rowTools)
        ShowWindow(GetDlgItem(m_handle, id), count > 0 ? SW_SHOW : SW_HIDE);
    EnableWindow(GetDlgItem(m_handle, IdUp), count > 1);
    EnableWindow(GetDlgItem(m_handle, IdDown), count > 1);
}

void GenericOrderList::OnKindChanged()
{
    if (!m_handle)
        return;
    // Asks the window directly because this runs on a selection change, before Accept has stored
    // the controls. With no selection the result is -1, which matches no kind and disables both
    // controls.
    const LRESULT entry = SendMessageW(GetDlgItem(m_handle, IdKind), CB_GETCURSEL, 0, 0);
    const int32_t kind = KindOfEntry(int32_t(entry));
    // The service text can be edited for kind 1 only, the option for kinds 1 and 5. Disabling
    // leaves their values in place.
    EnableWindow(GetDlgItem(m_handle, IdServiceText), kind == 1);
    EnableWindow(GetDlgItem(m_handle, IdOption9345), kind == 1 || kind == 5);
}

// Returns null unless exactly one row is selected and that row still points to the item at the
// same index. On failure row is not written, so callers that pass it set it to -1 first. Callers
// can use the returned index for both the list and the items array.
CacheItem* GenericOrderList::SelectedItem(int32_t* row)
{
    if (!m_list || m_list->GetSelectedCount() != 1)
        return nullptr;
    const int32_t index = m_list->GetSelectedIndex(0);
    ListViewItem* entry = m_list->GetItem(index);
    if (!entry || index < 0 || index >= m_working->items.Count() ||
        m_working->items.At(index) != entry->userData)
        return nullptr;
    if (row)
        *row = index;
    return m_working->items.At(index);
}

// The file dialog starts at the first item's path, or at a program path when there is none.
// Cancelling leaves the list as it was.
void GenericOrderList::AddItemFiles()
{
    VokText start;
    if (m_working->items.Count() > 0 && m_working->items.At(0))
        start = m_working->items.At(0)->path;
    else
        GetProgramPath(start, kOrderItemsKind);
    DynArray<VokText> files;
    if (!ChooseItemFiles(start, files))
        return;
    for (int32_t i = 0; i < files.Count(); ++i) {
        CacheItem* item = new CacheItem();
        item->path = files.At(i);
        // The item is read from its file before the icon and the row texts are taken from it.
        item->RefreshFromFile(false, nullptr, 1);
        // Each item goes into the array and the list in the same pass, which keeps both in the
        // same order.
        m_working->items.InsertAt(item, -1);
        const int32_t image = m_list->AddBitmap(item->LoadIconW(), true, RGBColour(255, 255, 255));
        const int32_t row = m_list->InsertItem(
            new ListViewItem(m_list, OrderFileName(item->path), image, item));
        ShowItemRow(row);
    }
    UpdateControls();
}

// Swaps the selected item with a neighbour, where step is -1 for up and 1 for down. A move past
// either end does nothing.
void GenericOrderList::MoveItem(int32_t step)
{
    int32_t row = -1;
    CacheItem* item = SelectedItem(&row);
    const int32_t other = row + step;
    // The item test cannot be left out: with no selection row stays -1, and a step of 1 would make
    // other 0, a valid index.
    if (!item || other < 0 || other >= m_working->items.Count())
        return;
    CacheItem* neighbour = m_working->items.At(other);
    m_working->items.At(other) = item;
    m_working->items.At(row) = neighbour;
    // The row pointers are swapped along with the array; otherwise SelectedItem would find a
    // mismatch and refuse both rows from then on.
    m_list->GetItem(row)->userData = neighbour;
    m_list->GetItem(other)->userData = item;
    ShowItemRow(row);
    ShowItemRow(other);
    // The selection follows the moved item, so pressing the same button again moves it further.
    m_list->SelectOnly(other, true);
}

// Removes the same index from the array and the list, so that the rows after it still match their
// items. The file on disk is not touched.
void GenericOrderList::RemoveItem()
{
    int32_t row = -1;
    if (!SelectedItem(&row))
        return;
    m_working->items.RemoveAt(row, true);
    m_list->DeleteItem(row);
    UpdateControls();
}

// This is more than clearing the list: after a yes it hands the working copy to the button and
// closes the dialog, so Cancel can no longer take it back.
void GenericOrderList::RemoveAllItems()
{
    if (!ConfirmRemoveAll())
        return;
    // Accepted with an empty list; the controls are not stored.
    m_working->items.DeleteAll();
    if (m_button)
        m_button->Assign(*m_working);
    if (m_list)
        m_list->DeleteAllItems(false);
    // Set by hand because this way out does not pass through Accept.
    m_accepted = 1;
    // EndDialog is meant for modal dialog boxes only; a modeless one has to be closed by
    // destroying its window.
    if (IsModal())
        EndDialog(m_handle, IDOK);
    else
        DestroyWindow(m_handle);
}

// Loads the item file, opens one of two editors on it, and writes it back if allowed. Without the
// right, or when the lock cannot be taken, the editor still opens but read-only. A file that
// cannot be loaded is reported by its path and nothing opens.
void GenericOrderList::RunItemCommand(int32_t command)
{
    CacheItem* entry = SelectedItem(nullptr);
    if (!entry)
        return;
    const VokText path = entry->GetShownPath(true).IsEmpty() ? entry->path : entry->GetShownPath(true);
    ItemStruct item;
    if (!item.LoadFile(path.CStr(), 0xFFFFFFFFu, 0, false, nullptr)) {
        ShowError(path);
        return;
    }
    // Every way into an item file's properties asks for the same right.
    bool editable = CurrentUser().HasRights(RightEditItems);
    bool locked = false;
    if (editable) {
        // The lock is tried only for a user with the right. With the right but no lock, locked and
        // editable are both false, so the save and the unlock below are skipped.
        locked = item.LockFile(m_handle, path.CStr());
        editable = locked;
    }
    const bool accepted =
        command == CommandLock ? RunLockEditor(item, editable) : RunItemProperties(item, editable);
    if (editable && accepted)
        item.SaveFile(path.CStr(), 0);
    // Comes after the save so that the lock is held while the file is written. It also runs when
    // the editor was cancelled.
    if (locked)
        item.UnlockFile();
}

// The row is shown again on acceptance because its bound texts depend on the item's product group.
void GenericOrderList::EditItemGroup()
{
    int32_t row = -1;
    CacheItem* item = SelectedItem(&row);
    if (!item)
        return;
    EditSpecGroupDlg dialog(this, item, m_systemDef);
    if (dialog.Run(true) && dialog.IsAccepted())
        ShowItemRow(row);
}

// Builds the menu for the selected row, and needs the item file to be readable: when loading
// fails, the error is shown and no menu appears. The item loaded here serves only the lock text;
// RunItemCommand loads the file again for itself.
void GenericOrderList::ShowItemMenu()
{
    CacheItem* entry = SelectedItem(nullptr);
    if (!entry)
        return;
    // The lock command names the item's lock, read from its file.
    const VokText path = entry->GetShownPath(true).IsEmpty() ? entry->path : entry->GetShownPath(true);
    ItemStruct item;
    if (!item.LoadFile(path.CStr(), 0xFFFFFFFFu, 0, false, nullptr)) {
        ShowError(path);
        return;
    }
    HMENU menu = CreatePopupMenu();
    const VokText lockText = LockCommandText(item.locker);
    AppendMenuW(menu, MF_STRING, CommandLock, reinterpret_cast<LPCWSTR>(lockText.CStr()));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuCommand(menu, CommandRemove, 1946, true);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuCommand(menu, CommandProperties, 264, true);
    POINT at;
    GetCursorPos(&at);
    // TPM_RETURNCMD makes the call return the chosen id and send no WM_COMMAND, so these ids never
    // reach OnCommand from here. Closing the menu without a choice gives 0, which matches neither
    // branch below.
    const int32_t chosen =
        int32_t(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, m_handle, nullptr));
    DestroyMenu(menu);
    if (chosen == CommandRemove)
        RemoveItem();
    else if (chosen == CommandLock || chosen == CommandProperties)
        RunItemCommand(chosen);
}

void GenericOrderList::ChooseSymbol()
{
    VokText folder = OrderIniRead(u"SYMBOL DIR", u"");
    VokText type = OrderIniRead(u"SYMBOL TYPE", u"DXF");
    // Only "ITM", in any letter case, selects the item kind. Any other stored value counts as DXF,
    // and type is reset so that the filter built from it agrees with the kind.
    const int32_t kind = type.EqualsNoCase(u"ITM") ? kOrderFileKindItem : kOrderFileKindDxf;
    if (kind == kOrderFileKindDxf)
        type = u"DXF";
    VokText config = ProgramPaths::Instance()->ConfigFolder();
    folder = folder.IsEmpty() ? config : ResolvePath(folder.CStr(), config.CStr(), nullptr);
    VokText filter;
    filter.Format(u"*.%s", type.CStr());
    // A negative key state means that Ctrl is held down. The symbol is cleared before the file
    // dialog opens, so it stays cleared in the working copy even if that dialog is cancelled.
    if (GetKeyState(VK_CONTROL) < 0)
        m_working->SetSymbol(nullptr);
    VokText chosen;
    int32_t chosenKind = kind;
    if (!ChooseSymbolFile(folder, filter, kind, chosen, chosenKind))
        return;
    OrderIniWrite(u"SYMBOL TYPE", VokText(chosenKind == kOrderFileKindItem ? u"ITM" : u"DXF"));
    VokText chosenFolder(chosen);
    chosenFolder.ReplaceChar(u'\\', u'/');
    const int32_t slash = chosenFolder.FindCharBack(u'/');
    // Keeps the part before the last slash, so "C:/sym/a.dxf" gives "C:/sym". A name without a
    // folder gives an empty text.
    chosenFolder = slash > 1 ? chosenFolder.Mid(1, slash - 1) : VokText();
    VokText main;
    GetProgramPath(main, ProgramPaths::KindMain);
    main.ReplaceChar(u'\\', u'/');
    main.DropLastIf(u'/');
    OrderIniWrite(u"SYMBOL DIR", MakeRelativePath(chosenFolder.CStr(), main.CStr(), nullptr, false));
    // No reader of symbol drawings is built in yet: the button keeps its
    // symbol and the user is told.
    ShowError(chosen);
}

// The script editor is given the working copy, not the caller's button. Without services it gets a
// null list of command names.
void GenericOrderList::EditScript()
{
    const DynPtrArray<VokText>* names = m_services ? &m_services->scripts.commandNames : nullptr;
    ScriptCmdEditor editor(this, m_working, names);
    editor.Run(true);
}

LRESULT GenericOrderList::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    const int32_t code = HIWORD(message.wParam);
    // Has to be tested before the check below, which passes every code other than BN_CLICKED to
    // the base class.
    if (id == IdKind && code == CBN_SELCHANGE) {
        OnKindChanged();
        return 1;
    }
    if (code != BN_CLICKED)
        return FormDialog::OnCommand(message);
    switch (id) {
    case IdAdd:
        AddItemFiles();
        return 1;
    case IdUp:
        MoveItem(-1);
        return 1;
    case IdDown:
        MoveItem(1);
        return 1;
    case IdProperties:
        RunItemCommand(CommandProperties);
        return 1;
    case IdRemove:
        RemoveItem();
        return 1;
    case IdRemoveAll:
        RemoveAllItems();
        return 1;
    case IdSymbol:
        ChooseSymbol();
        return 1;
    case IdScript:
        EditScript();
        return 1;
    // OK and Cancel arrive here as clicks too and are left to FormDialog.
    default:
        return FormDialog::OnCommand(message);
    }
}

// The base class goes first because it stores the controls, m_kindEntry among them, and may
// refuse. Its non-zero result is passed on and the caller's button stays unchanged.
int32_t GenericOrderList::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    const int32_t kind = KindOfEntry(m_kindEntry);
    // Entry -1 gives kind -1, and the kind the button came with is kept.
    if (kind >= 0)
        m_working->buttonKind = kind;
    if (m_button)
        m_button->Assign(*m_working);
    return 0;
}

// ---- what the editor asks of the rest of the program ----------------------------

bool GenericOrderList::ChooseItemFiles(const VokText& start, DynArray<VokText>& files)
{
    // The filters are pairs of shown text and pattern, ended by a null pointer.
    const char16_t* const filters[] = {UiText(5543), ItemStruct::ItemFileKind(true), nullptr};
    FileOpenForm form(this, UiText(5543), start.CStr(), filters, 0, true);
    if (form.result != 1)
        return false;
    for (int32_t i = 0; i < form.GetFileCount(); ++i)
        files.InsertAt(form.GetFileName(i), -1);
    return files.Count() > 0;
}

// Returns true only if the pages ran, all were accepted, at least one was opened and applying them
// succeeded; RunItemCommand saves the file on that answer. ApplyToItems is not called when an
// earlier condition fails.
bool GenericOrderList::RunItemProperties(ItemStruct& item, bool editable)
{
    VokText title;
    title.Format(u"%s \"%s\"", UiText(1396), item.description.CStr());
    if (item.product)
        title.AppendFormat(u" (%s)", UiText(1395));
    ItemPropertyPages* pages =
        new ItemPropertyPages(this, &item, title.CStr(), 0, u"", 0, 0, m_mode);
    pages->SetReadOnly(!editable);
    bool accepted = false;
    if (pages->Run(true) && pages->AllPagesAccepted() && pages->HasOpenedPage())
        accepted = pages->ApplyToItems(this) != 0;
    delete pages;
    return accepted;
}

bool GenericOrderList::RunLockEditor(ItemStruct& item, bool editable)
{
    // The editor gets the address of the item's own locker, so RunItemCommand can save the same
    // item afterwards. The read-only flag is the reverse of editable.
    DbLockEditor dialog(this, &item.locker, !editable, 0);
    return dialog.Run(true) && dialog.IsAccepted();
}

VokText GenericOrderList::LockCommandText(const DbLocker& locker)
{
    VokText text;
    text.Format(u"%s...", UiText(8623));
    const VokText lock = locker.Describe();
    // The space is added only together with a description, so an item without one ends in the
    // three dots.
    if (!lock.IsEmpty()) {
        text += u' ';
        text += lock;
    }
    return text;
}

bool GenericOrderList::ChooseSymbolFile(const VokText& folder, const VokText& filter, int32_t kind,
                                        VokText& chosen, int32_t& chosenKind)
{
    // The pattern serves as its own shown text. The pointers refer to the caller's filter, which
    // outlives the form.
    const char16_t* const filters[] = {filter.CStr(), filter.CStr(), nullptr};
    VokText start(folder);
    // The closing slash makes the start path a folder and keeps its last part from being taken for
    // a file name.
    start.EnsureLast(u'/', false);
    FileOpenForm form(this, UiText(1625), start.CStr(), filters, 0, false);
    if (form.result != 1)
        return false;
    chosen = form.GetFileName();
    chosenKind = kind;
    return !chosen.IsEmpty();
}

bool GenericOrderList::ConfirmRemoveAll()
{
    return UiMessageBox(UiText(5542), UiText(274), MB_YESNO | MB_ICONQUESTION, 0, m_handle) == IDYES;
}

void GenericOrderList::ShowError(const VokText& text)
{
    // The callers in this dialog pass a file path, so the message is the path itself under a
    // general caption.
    UiMessageBox(text.CStr(), UiText(kOrderReadErrorCaption), MB_ICONERROR, 0, m_handle);
}
