/*
 * Lists what one cost variation of a job changed on its items and lets the user undo single
 * changes, rename the variation, switch to another or add one. Fill builds m_rows and the list
 * from the items' entries for m_selected. Mark merely notes an undo and hides its row; Apply
 * carries out the marked undos and writes the texts, then empties m_rows. Switch and Add therefore
 * run Apply, change m_selected and call Fill, in that order. Accept applies as well and then sets
 * the job's current variation.
 */
#include "job/browser/EditVariations.h"

#include <windows.h>
#include <commctrl.h>

#include <cmath>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/UnitCode.h"
#include "database/VokDatabase.h"
#include "estimating/CostVariation.h"
#include "estimating/ItemCostVariation.h"
#include "gui/dialogs/DialogTemplate.h"
#include "item/ItemStruct.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "patterns/base/Pattern.h"

namespace {

// Unit code used both for the unit text beside a length and for converting a recorded length
// change before it is undone.
constexpr int32_t kLengthUnit = 256;
// Largest gap between the length asked for and the length the item then reports at which an undo
// still counts as done.
constexpr double kLengthMatch = 0.001;

const DialogTemplate* VariationsTemplate()
{
    // Filled on the first call and reused by later pages.
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 276, 170, u"^2971");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 4, 6, 50, 8, -1, u"^2972");
        t.Item(u"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 56, 4, 196,
               120, EditVariations::IdVariation, u"");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 256, 4, 16, 13,
               EditVariations::IdAdd, u"+");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 4, 22, 50, 8, -1, u"^1804");
        t.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 56, 20, 216, 12,
               EditVariations::IdDate, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 4, 37, 50, 8, -1, u"^173");
        t.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 56, 35, 216, 12,
               EditVariations::IdText, u"");
        t.Item(u"SysListView32", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER |
                                     WS_TABSTOP,
               4, 52, 268, 114, EditVariations::IdEntries, u"");
    }
    return &t;
}

VokText WindowText(HWND window)
{
    // The length is 0 for an empty control and for a missing window alike; both give an empty
    // text.
    const int32_t n = GetWindowTextLengthW(window);
    if (n <= 0)
        return VokText();
    std::u16string buffer(size_t(n) + 1, u'\0');
    GetWindowTextW(window, reinterpret_cast<LPWSTR>(&buffer[0]), n + 1);
    return VokText(buffer.c_str());
}

// The change an entry recorded, as the list names it.
int32_t ChangeTextId(const ItemVariationEntry& entry)
{
    // Kind 1 with -3 gives 9440, kind 2 with 0 gives 3043 and kind 2 with 5 gives 3042. Kind 1 has
    // to be tested first, or its negative values would get 3043.
    const double value = entry.costDifference;
    if (entry.kind == 1 && value < 0)
        return 9440;
    if (value < 0 || (value == 0 && entry.kind == 2))
        return 3043;
    return 3042;
}

// Null without a database; Fill then shows two decimal places and Apply takes a length change
// unconverted.
SetupInfo* Setup()
{
    VokDatabase* database = VokDatabase::Get();
    return database ? &database->setup : nullptr;
}

} // namespace

EditVariations::EditVariations(PropertyDialog* dialog, ManualNestJob* job)
    : PropertyPage(dialog, VariationsTemplate(), UiText(2971), nullptr), m_job(job),
      m_selected(job ? job->currentCostVariation : 0)
{
}

EditVariations::~EditVariations() = default;

// m_selected is both an index into costVariations and a position in the combo box. Out of range
// gives null, which Fill shows as empty, disabled fields and Apply takes as nothing to do.
CostVariation* EditVariations::Shown() const
{
    if (!m_job || m_selected < 0 || m_selected >= m_job->costVariations.Count())
        return nullptr;
    return m_job->costVariations.Items()[m_selected];
}

LRESULT EditVariations::SetUpControls(const WinMessage&)
{
    HWND combo = GetDlgItem(Handle(), IdVariation);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // A null variation still gets an empty line, because combo positions must equal the indices in
    // costVariations; leaving one out would shift every choice after it.
    for (int32_t i = 0; m_job && i < m_job->costVariations.Count(); ++i) {
        CostVariation* variation = m_job->costVariations.Items()[i];
        SendMessageW(combo, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(variation ? variation->name.CStr() : u""));
    }
    // Selecting from code sends no CBN_SELCHANGE, so Fill is called directly at the end.
    SendMessageW(combo, CB_SETCURSEL, WPARAM(m_selected), 0);
    HWND list = GetDlgItem(Handle(), IdEntries);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    RECT area;
    ::GetClientRect(list, &area);
    // Room is left for a vertical scroll bar, so that its appearance does not push the last column
    // out of view. A remaining width of 400 is split into 160, 120, 80 and 40.
    const int32_t width = area.right - area.left - GetSystemMetrics(SM_CXVSCROLL);
    const struct { int32_t share; int32_t text; int32_t format; } columns[] = {
        { 40, 173, LVCFMT_RIGHT }, { 30, 1804, LVCFMT_CENTER }, { 20, 9439, LVCFMT_LEFT },
        { 10, 0, LVCFMT_CENTER } };
    for (int32_t c = 0; c < 4; ++c) {
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        // The first column of a list view is always left aligned.
        column.fmt = c == 0 ? LVCFMT_LEFT : columns[c].format;
        column.cx = width * columns[c].share / 100;
        column.pszText = const_cast<LPWSTR>(
            reinterpret_cast<LPCWSTR>(columns[c].text ? UiText(columns[c].text) : u""));
        ListView_InsertColumn(list, c, &column);
    }
    Fill();
    return 0;
}

// Starts from nothing: marks not yet applied and a typed name not yet taken over are dropped here,
// so callers with pending edits run Apply first.
void EditVariations::Fill()
{
    HWND list = GetDlgItem(Handle(), IdEntries);
    m_rows.clear();
    m_noneRow = 0;
    m_nameTyped = 0;
    ListView_DeleteAllItems(list);
    CostVariation* variation = Shown();
    const BOOL on = variation ? TRUE : FALSE;
    SetDlgItemTextW(Handle(), IdDate, variation ? variation->date.CStr() : u"");
    SetDlgItemTextW(Handle(), IdText, variation ? variation->description.CStr() : u"");
    EnableWindow(GetDlgItem(Handle(), IdDate), on);
    EnableWindow(GetDlgItem(Handle(), IdText), on);
    if (!variation)
        return;
    HCURSOR before = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    SetupInfo* setup = Setup();
    int32_t places = 2, most = 2;
    if (setup)
        setup->GetDecimalPlaces(places, most);
    const VokText unit = UnitCode(kLengthUnit).GetText();
    for (int32_t i = 0; i < m_job->items.Count(); ++i) {
        ItemStruct* item = m_job->items.Items()[i];
        if (!item || !item->costVariation)
            continue;
        DynPtrArray<ItemVariationEntry>& entries = item->costVariation->entries;
        // One entry in a higher variation blocks the undo for all of this item's rows. With
        // entries in variations 1 and 2, the row shown for 1 is greyed and has no cross, while the
        // row shown for 2 can be undone.
        int32_t later = 0;
        for (int32_t k = 0; k < entries.Count(); ++k)
            if (entries.Items()[k] && entries.Items()[k]->variation > m_selected)
                later = 1;
        for (int32_t k = 0; k < entries.Count(); ++k) {
            ItemVariationEntry* entry = entries.Items()[k];
            // The entry's fourth field marks it undone.
            if (!entry || entry->variation != m_selected || entry->replacementFlag)
                continue;
            // At this point the index in m_rows equals the list row; the two part as soon as Mark
            // deletes a list row.
            m_rows.push_back(Row{ item, entry, 0, later });
            const int32_t row = int32_t(m_rows.size()) - 1;
            LVITEMW record = {};
            record.mask = LVIF_TEXT;
            record.iItem = row;
            const VokText name = item->GetDisplayName();
            record.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(name.CStr()));
            ListView_InsertItem(list, &record);
            VokText change(UiText(ChangeTextId(*entry)));
            VokText value;
            if (item->cost.IsCostedByLength()) {
                // The format is itself formatted first: with 2 places it becomes "%1.2f %s", so
                // 12.5 appears as 12.50 followed by the unit. A negative number of places counts
                // as 0.
                VokText format;
                format.Format(u"%%1.%if %%s", int(places < 0 ? 0 : places));
                value.Format(format.CStr(), entry->costDifference, unit.CStr());
            } else {
                value.Format(u"%i", int(std::lround(entry->costDifference)));
            }
            ListView_SetItemText(list, row, 1,
                                 const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(change.CStr())));
            ListView_SetItemText(list, row, 2,
                                 const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(value.CStr())));
            ListView_SetItemText(list, row, UndoColumn,
                                 const_cast<LPWSTR>(later ? u"" : u"\x00d7"));
        }
    }
    if (m_rows.empty()) {
        // The row inserted here has nothing behind it in m_rows. The flag makes RowOfShown answer
        // -1, so a click on it marks nothing.
        m_noneRow = 1;
        LVITEMW record = {};
        record.mask = LVIF_TEXT;
        record.pszText = const_cast<LPWSTR>(
            reinterpret_cast<LPCWSTR>(UiText(m_selected < 1 ? 3039 : 3931)));
        ListView_InsertItem(list, &record);
    }
    ::SetCursor(before);
}

int32_t EditVariations::ShownRows() const
{
    int32_t n = m_noneRow;
    for (const Row& row : m_rows)
        if (!row.marked)
            ++n;
    return n;
}

// Turns a row of the list control into an index in m_rows, where marked rows remain. With rows 0
// to 3 and row 1 marked, shown row 1 is row 2: the test stops at a marked row before it counts
// down.
int32_t EditVariations::RowOfShown(int32_t shownRow) const
{
    if (m_noneRow || shownRow < 0)
        return -1;
    for (int32_t i = 0; i < int32_t(m_rows.size()); ++i)
        if (!m_rows[size_t(i)].marked && shownRow-- == 0)
            return i;
    return -1;
}

bool EditVariations::IsGreyed(int32_t shownRow) const
{
    const int32_t row = RowOfShown(shownRow);
    return row >= 0 && m_rows[size_t(row)].later != 0;
}

// Leaves the job alone; the undo itself waits for Apply. A greyed row or the row saying there are
// none is refused.
bool EditVariations::Mark(int32_t shownRow)
{
    const int32_t row = RowOfShown(shownRow);
    if (row < 0 || m_rows[size_t(row)].later)
        return false;
    m_rows[size_t(row)].marked = 1;
    ListView_DeleteItem(GetDlgItem(Handle(), IdEntries), shownRow);
    return true;
}

// Returns the length the item reports afterwards, which the caller compares with the one it asked
// for. Without a pattern nothing is set and the present length comes back; without an item, 0.
double EditVariations::SetItemLength(ItemStruct* item, double length)
{
    if (!item || !item->pattern)
        return item ? item->GetLength() : 0.0;
    item->pattern->SetLength(length);
    return item->GetLength();
}

// Writes the fields into the variation still selected, then works through the marked rows. Without
// a window or a variation nothing is touched.
void EditVariations::Apply()
{
    if (!Handle() || !m_job)
        return;
    CostVariation* variation = Shown();
    if (!variation)
        return;
    variation->date = WindowText(GetDlgItem(Handle(), IdDate));
    variation->description = WindowText(GetDlgItem(Handle(), IdText));
    if (m_nameTyped) {
        variation->name = m_typedName;
        m_nameTyped = 0;
        HWND combo = GetDlgItem(Handle(), IdVariation);
        m_updating = 1;
        // The line is replaced at its own position, so combo positions go on matching
        // costVariations.
        SendMessageW(combo, CB_DELETESTRING, WPARAM(m_selected), 0);
        SendMessageW(combo, CB_INSERTSTRING, WPARAM(m_selected),
                     reinterpret_cast<LPARAM>(variation->name.CStr()));
        m_updating = 0;
    }
    SetupInfo* setup = Setup();
    // Items are collected here and taken out after the loop, because a later row may belong to the
    // same item and still needs it.
    std::vector<ItemStruct*> removed;
    for (Row& row : m_rows) {
        if (!row.marked)
            continue;
        row.marked = 0;
        ItemVariationEntry* entry = row.entry;
        ItemStruct* item = row.item;
        const double value = entry->costDifference;
        // Negative values and kind 2 are undone through the entry; a zero or positive value of
        // another kind is an addition, undone by removing its item.
        if (value < 0 || entry->kind == 2) {
            if (entry->kind == 1) {
                bool undone = false;
                if (item->cost.IsCostedByLength()) {
                    const double change = setup ? setup->ConvertUnits(value, kLengthUnit, 0) : value;
                    // Subtracting a negative change lengthens the item again: at length 10 with a
                    // change of -2 the asked length is 12. The undo counts only if the item
                    // reaches it within kLengthMatch.
                    const double asked = item->GetLength() - change;
                    undone = std::fabs(SetItemLength(item, asked) - asked) <= kLengthMatch;
                } else {
                    // A recorded -3 asks for 3 more.
                    undone = item->ChangeQuantity(int32_t(std::lround(-value)), nullptr);
                }
                if (undone) {
                    // Fill skips flagged entries, so the row does not come back. After a failed
                    // undo the entry is unchanged and the next Fill lists it again.
                    entry->costDifference = 0;
                    entry->replacementFlag = 1;
                }
            } else {
                // For kinds other than 1 the entry is taken out of the item's list, and the item's
                // length and quantity are not touched.
                DynPtrArray<ItemVariationEntry>& entries = item->costVariation->entries;
                for (int32_t k = 0; k < entries.Count(); ++k)
                    if (entries.Items()[k] == entry) {
                        entries.RemoveAt(k, true);
                        break;
                    }
            }
        } else {
            removed.push_back(item);
        }
    }
    // An undone addition takes the item out of the job, once.
    for (ItemStruct* item : removed) {
        const int32_t index = m_job->ListIndexOf(ListItems, item);
        if (index >= 0)
            m_job->RemoveFromList(ListItems, index);
    }
    // The rows may point at entries and items just taken out, so none is kept; a page that stays
    // open needs Fill next.
    m_rows.clear();
}

// Apply has to come before m_selected changes, or the date, text and typed name would go into the
// newly chosen variation. With no line chosen the selection stays and the same variation is listed
// again.
void EditVariations::Switch()
{
    if (m_updating)
        return;
    Apply();
    const LRESULT chosen = SendDlgItemMessageW(Handle(), IdVariation, CB_GETCURSEL, 0, 0);
    if (chosen != CB_ERR)
        m_selected = int32_t(chosen);
    Fill();
}

void EditVariations::Add()
{
    // Pending edits are applied before the question, so they stay even if the answer is no; Fill
    // then rebuilds the rows that Apply cleared.
    Apply();
    VokText question;
    question.Format(u"%s?", UiText(3040));
    if (UiMessageBox(question.CStr(), UiText(3041), MB_YESNO | MB_ICONWARNING, 0, Handle()) !=
        IDYES) {
        Fill();
        return;
    }
    m_selected = m_job->NewVariation();
    CostVariation* made = Shown();
    HWND combo = GetDlgItem(Handle(), IdVariation);
    m_updating = 1;
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(made ? made->name.CStr() : u""));
    SendMessageW(combo, CB_SETCURSEL, WPARAM(m_selected), 0);
    m_updating = 0;
    Fill();
}

LRESULT EditVariations::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    const int32_t code = HIWORD(message.wParam);
    if (id == IdVariation && code == CBN_SELCHANGE) {
        Switch();
        return 1;
    }
    if (id == IdVariation && code == CBN_EDITCHANGE) {
        // Held until Apply writes it into the variation; the list is not refilled while the user
        // types.
        m_nameTyped = 1;
        m_typedName = WindowText(GetDlgItem(Handle(), IdVariation));
        return 1;
    }
    if (id == IdAdd && code == BN_CLICKED) {
        Add();
        return 1;
    }
    return PropertyPage::OnCommand(message);
}

LRESULT EditVariations::OnNotify(const WinMessage& message)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(message.lParam);
    if (!header || int32_t(header->idFrom) != IdEntries)
        return PropertyPage::OnNotify(message);
    if (header->code == NM_CLICK) {
        const NMITEMACTIVATE* click = reinterpret_cast<const NMITEMACTIVATE*>(message.lParam);
        LVHITTESTINFO hit = {};
        hit.pt = click->ptAction;
        // Finds the row and column under the click; a hit outside the undo column marks nothing.
        ListView_SubItemHitTest(header->hwndFrom, &hit);
        if (hit.iItem >= 0 && hit.iSubItem == UndoColumn)
            Mark(hit.iItem);
        return 1;
    }
    if (header->code == NM_CUSTOMDRAW) {
        NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(message.lParam);
        // The list reports single rows only if asked to at this stage; without this answer no row
        // would be greyed.
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && IsGreyed(int32_t(draw->nmcd.dwItemSpec))) {
            // Changed again later: shown greyed, not to be undone here.
            draw->clrText = GetSysColor(COLOR_BTNSHADOW);
            draw->clrTextBk = GetSysColor(COLOR_WINDOW);
            return CDRF_NEWFONT;
        }
        return CDRF_DODEFAULT;
    }
    return PropertyPage::OnNotify(message);
}

int32_t EditVariations::Accept()
{
    // A refusal by the base page ends the call before any undo is applied.
    const int32_t refused = PropertyPage::Accept();
    if (refused || !m_job || !Handle())
        return refused;
    Apply();
    CostVariation* variation = Shown();
    if (m_selected != m_job->currentCostVariation && variation) {
        VokText question;
        question.Format(u"%s -> \"%s\"?\n\n%s", UiText(3044), variation->name.CStr(), UiText(3045));
        // Answering no still returns 0: what Apply wrote stays, and just the job's current
        // variation is left as it was.
        if (UiMessageBox(question.CStr(), UiText(3046), MB_YESNO | MB_ICONWARNING, 0, Handle()) !=
            IDYES)
            return 0;
    }
    m_job->SetCurrentVariation(m_selected);
    return 0;
}
