/*
 * Runs the editing of one dim from opening to OK. The constructor copies the dim's name, link,
 * formula, table rows and view bits into members, SetUpControls builds controls that work on the
 * addresses of those members, and Accept puts the result back into the dim. Table rows live twice,
 * as entries and as rows of the table control in reverse order, so adding and deleting must change
 * both together. A delete button reaches DeleteRow by way of a posted message, and the tab bar
 * reaches ShowTab through OnTabChanged.
 */
#include "patterns/model/PatternDimPropertiesDlg.h"

#include <windows.h>
#include <commctrl.h>

#include "app/TextHolder.h"
#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "gui/controls/Button.h"
#include "gui/controls/CalcEdit.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/TextEdit.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/MessageBoxCall.h"
#include "gui/menus/TabBar.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "views/opengl/OpenGLInfo.h"

namespace {

const double kDimPropsLimit = 2147483647.0;
// The same bits as PatternDim::FlagNotAnnotated and, on the next line, PatternDim::FlagMaskFixed;
// they must stay equal to those.
const int32_t kDimPropsNotAnnotated = 0x100;
const int32_t kDimPropsStored = 0x80;
const int32_t kDimPropsDeleteBitmap = 2008;

const DialogTemplate* DimPropsTemplate()
{
    // Filled on the first call only and then shared by each later dialog, so nothing that depends
    // on a particular dim may go in here.
    static DialogTemplate t;
    if (t.ItemCount() > 0)
        return &t;
    t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 260, 214, u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 6, 8, 40, 8, 0xFFFF, u"^173");
    t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 6, 204, 12,
           PatternDimPropertiesDlg::IdName, u"");
    t.Item(u"SysTabControl32", WS_TABSTOP | WS_CLIPSIBLINGS, 6, 24, 248, 112,
           PatternDimPropertiesDlg::IdTabs, u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 12, 44, 60, 8, PatternDimPropertiesDlg::IdLabel,
           u"^7643");
    t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 74, 42, 120,
           100, PatternDimPropertiesDlg::IdLink, u"");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 198, 41, 50, 14,
           PatternDimPropertiesDlg::IdAddRow, u"^5442");
    t.Item(DialogTemplate::StaticClass, SS_BLACKFRAME, 12, 60, 236, 70,
           PatternDimPropertiesDlg::IdTable, u"");
    // Lies over the link list and the add button, at the same 74, 42 corner; ShowTab keeps one set
    // visible at a time.
    t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 74, 42, 174, 12,
           PatternDimPropertiesDlg::IdFormula, u"");
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 6, 140, 248, 52, 0xFFFF, u"^7644");
    const char16_t* texts[PatternDimPropertiesDlg::ViewCount] = {
        u"^1923", u"^7645", u"^1924", u"^7646", u"^1925", u"^7647", u"^1926"};
    // Two boxes to a column, filled downwards: i = 3 gives x = 12 + 1 * 60 = 72 and y = 152 + 1 *
    // 12 = 164, and i = 6 stands alone at 192, 152.
    for (int32_t i = 0; i < PatternDimPropertiesDlg::ViewCount; ++i)
        t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP,
               int16_t(12 + (i / 2) * 60), int16_t(152 + (i % 2) * 12), 58, 10,
               uint16_t(PatternDimPropertiesDlg::ViewIds[i]), texts[i]);
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 12, 176, 50, 12,
           PatternDimPropertiesDlg::IdCheckAll, u"^1801");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 66, 176, 50, 12,
           PatternDimPropertiesDlg::IdClearAll, u"^1803");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 150, 196, 50, 14, IDOK,
           u"^47");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 204, 196, 50, 14, IDCANCEL,
           u"^48");
    return &t;
}

} // namespace

// ViewIds, ViewBits, views and the texts in the template share one index, so a change of order
// must be made in all of them.
const int32_t PatternDimPropertiesDlg::ViewIds[ViewCount] = {3414, 3415, 3416, 3417,
                                                             3418, 3419, 3420};
// Not in rising order: index 1 is 0x08 and index 2 is 0x02. Together the bits make 0x7F, just
// below the stored mark 0x80.
const int32_t PatternDimPropertiesDlg::ViewBits[ViewCount] = {0x01, 0x08, 0x02, 0x10,
                                                              0x04, 0x20, 0x40};

// A null dim leaves the members at their defaults; SetUpControls and Accept then skip their work.
// The third argument is ignored.
PatternDimPropertiesDlg::PatternDimPropertiesDlg(Window* parent, const char16_t* headingIn,
                                                 const char16_t*, PatternDim* dimIn,
                                                 Pattern* patternIn)
    : FormDialog(parent, DimPropsTemplate(), true, true), dim(dimIn), pattern(patternIn),
      heading(headingIn ? headingIn : u"")
{
    SetPlacementName(u"Pattern Dimension Properties");
    if (!dim)
        return;
    // Properties the dim lacks are made only when OK keeps something.
    if (const PatternDimProperties* own = dim->properties) {
        // Rows are copied as new objects, so edits that end in Cancel never reach the dim. Null
        // rows are dropped.
        for (int32_t i = 0; i < own->entries.Count(); ++i)
            if (const PatternDimDependentEntry* e = own->entries.Items()[i])
                entries.InsertAt(new PatternDimDependentEntry(e->key, e->result), -1);
        name = own->name;
        link = own->linkedDimId;
        formula = own->formula;
    }
    // With flags 0x81 only views[0] is on. With flags 0 the 0x80 mark is missing, so the last view
    // comes on by itself.
    for (int32_t i = 0; i < ViewCount; ++i)
        views[i] = (dim->flags & ViewBits[i]) ? 1 : 0;
    // Flags never stored by this dialog show the isometric view on.
    if (!(dim->flags & kDimPropsStored))
        views[ViewCount - 1] = 1;
    // No control edits this bit; it is held here so that Accept can put it back when it rebuilds
    // the flags.
    keptBit = dim->flags & kDimPropsNotAnnotated;
}

PatternDimPropertiesDlg::~PatternDimPropertiesDlg() = default;

// Null outside 0 to count - 1, which DeleteRow relies on to reject a row that does not exist.
PatternDimDependentEntry* PatternDimPropertiesDlg::Entry(int32_t i) const
{
    return i >= 0 && i < entries.Count() ? entries.Items()[i] : nullptr;
}

LRESULT PatternDimPropertiesDlg::SetUpControls(const WinMessage&)
{
    if (!dim)
        return 1;
    SetWindowTextW(Handle(), reinterpret_cast<LPCWSTR>(dim->GetDisplayName(false).CStr()));
    tabBar = new TabBar(this, IdTabs);
    tabBar->InsertTab(TabBarItem(UiText(7668)), -1);
    tabBar->InsertTab(TabBarItem(UiText(7669)), -1);
    tabBar->SetCurSel(0);
    tabBar->OnSelChange(this, &PatternDimPropertiesDlg::OnTabChanged);
    // The tab control covers the area of the link list, table and formula edit, so it goes to the
    // bottom of the z-order to keep them in front.
    SetWindowPos(tabBar->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    new TextEdit(this, IdName, &name);

    // Items carry dim ids as their data, with -1 for no link, so link holds an id and not a
    // position in the list.
    linkList = new ComboBox(this, IdLink, &link);
    linkList->SetItemDataBinding(1);
    linkList->AddItem(UiText(38), -1);
    const bool includeFixed = dim->properties && dim->properties->includeFixed;
    // namesById is indexed by dim id, so it needs highest + 1 texts, whatever the number of dims.
    // Ids 0, 2 and 5 give six texts, with 1, 3 and 4 left empty.
    int32_t highest = -1;
    for (int32_t i = 0; pattern && i < pattern->GetDimCount(); ++i)
        if (PatternDim* other = pattern->GetDim(i))
            highest = other->id > highest ? other->id : highest;
    for (int32_t i = 0; i <= highest; ++i)
        namesById.InsertAt(new VokText, -1);
    for (int32_t i = 0; pattern && i < pattern->GetDimCount(); ++i) {
        PatternDim* other = pattern->GetDim(i);
        // A negative id would index before the start of namesById. Dims passed over here keep an
        // empty name there and cannot be linked.
        if (!other || other->id < 0 || !(other->IsShown() || (includeFixed && other->IsFixed())))
            continue;
        const VokText text = other->GetDisplayName(false);
        linkList->AddItem(text.CStr(), other->id);
        *namesById.Items()[other->id] = text;
    }

    formulaEdit = new CalcEdit(this, IdFormula, &formula, &namesById, 0, 0, false);
    // Hidden because the dialog opens on tab 0, the table.
    ShowWindow(formulaEdit->Handle(), SW_HIDE);

    table = new MultiBox(this, IdTable, nullptr);
    MultiBoxColumn columns[3];
    columns[0].title = u"<=";
    columns[0].width = 45;
    columns[0].alignment = -1;
    columns[1].title = UiText(135);
    columns[1].width = 45;
    columns[1].alignment = 1;
    columns[2].width = 10;
    columns[2].alignment = -1;
    table->SetColumns(columns, 3);
    // Posting lets the cell finish reporting its click before the row that holds it is removed.
    table->AddCellChangedHandler([this](int32_t column, int32_t row) {
        if (column == 2 && dynamic_cast<ButtonCell*>(table->GetCell(column, row)))
            PostMessageW(Handle(), DeleteRowMessage, WPARAM(row), 0);
    });
    // Each row goes in above the earlier ones, so the last entry ends up in row 0.
    for (int32_t i = 0; i < entries.Count(); ++i)
        AddTableRow(entries.Items()[i]);

    VokDatabase* db = VokDatabase::Get();
    // The view boxes can be changed only with OpenGL in use, for a dim that is Input or Display
    // and lacks the not-annotated bit. Disabled boxes still show the stored views.
    const bool canShow = db && db->openGL && db->openGL->useOpenGL && dim->IsShown() && !keptBit;
    for (int32_t i = 0; i < ViewCount; ++i) {
        CheckBox* box = new CheckBox(this, ViewIds[i], &views[i]);
        EnableWindow(box->Handle(), canShow ? TRUE : FALSE);
    }
    EnableWindow(GetDlgItem(Handle(), IdCheckAll), canShow ? TRUE : FALSE);
    EnableWindow(GetDlgItem(Handle(), IdClearAll), canShow ? TRUE : FALSE);
    SetFlags(Flags() | 8);
    LoadControls();
    return 1;
}

// The cells get the addresses of key and result inside the entry, so the entry must outlive its
// row. Entries are separate heap objects, so growth of the array does not move them.
void PatternDimPropertiesDlg::AddTableRow(PatternDimDependentEntry* entry)
{
    if (!table || !entry)
        return;
    // Three decimal places serve when there is no database.
    int32_t places = 3, most = 5;
    if (VokDatabase* db = VokDatabase::Get())
        db->setup.GetDecimalPlaces(places, most);
    // Loaded once and shared by the rows of every dialog, so it must not be destroyed along with a
    // row or a dialog.
    static HBITMAP deleteIcon =
        LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kDimPropsDeleteBitmap));
    // New rows go in at the top.
    const int32_t row = table->InsertRows(0, 1);
    table->SetCell(0, row, new RealCell(table, &entry->key, -kDimPropsLimit, kDimPropsLimit, 0,
                                        places, false, 0));
    table->SetCell(1, row, new RealCell(table, &entry->result, -kDimPropsLimit, kDimPropsLimit,
                                        0, places, false, 1));
    table->SetCell(2, row, new ButtonCell(table, deleteIcon, row));
    table->LayoutRows();
}

void PatternDimPropertiesDlg::AddRow()
{
    PatternDimDependentEntry* entry = new PatternDimDependentEntry(0, 0);
    // Appending at the end while the table row goes in at the top keeps the two orders mirrored.
    entries.InsertAt(entry, -1);
    AddTableRow(entry);
}

int32_t PatternDimPropertiesDlg::AskDelete(const VokText& text, const VokText& caption)
{
    MessageBoxCall box(this, text.CStr(), caption.CStr(), MB_ICONQUESTION | MB_YESNO);
    return box.Answer();
}

void PatternDimPropertiesDlg::DeleteRow(int32_t row)
{
    // With three entries, row 0 is index 2 and row 2 is index 0; row 3 gives -1, for which Entry
    // returns null and nothing is deleted.
    const int32_t index = entries.Count() - 1 - row;
    PatternDimDependentEntry* entry = Entry(index);
    if (!entry || !table)
        return;
    VokText text;
    VokDatabase* db = VokDatabase::Get();
    VokText format = db ? db->setup.GetValueFormat(0, false) : VokText(u"%1.2f");
    text.Format(format.CStr(), entry->key);
    VokText caption;
    caption.Format(u"%s ?", UiText(4506));
    if (AskDelete(text, caption) != IDYES)
        return;
    // The row goes first because its cells point into the entry; the other order would leave them
    // with addresses of a removed object.
    table->DeleteRow(row);
    entries.RemoveAt(index, true);
}

// Any index but 1 counts as the table tab. Only visibility changes, so what was entered on the
// hidden tab is kept and still saved on OK.
void PatternDimPropertiesDlg::ShowTab(int32_t newTab)
{
    tab = newTab == 1 ? 1 : 0;
    const int formulaShown = tab == 1 ? SW_SHOW : SW_HIDE;
    const int tableShown = tab == 0 ? SW_SHOW : SW_HIDE;
    if (formulaEdit)
        ShowWindow(formulaEdit->Handle(), formulaShown);
    for (HWND control : {GetDlgItem(Handle(), IdAddRow), linkList ? linkList->Handle() : nullptr,
                         table ? table->Handle() : nullptr})
        if (control)
            ShowWindow(control, tableShown);
    SetDlgItemTextW(Handle(), IdLabel,
                    reinterpret_cast<LPCWSTR>(UiText(tab == 1 ? 7669 : 7643)));
}

LRESULT PatternDimPropertiesDlg::OnTabChanged(const WinMessage&)
{
    ShowTab(tabBar ? tabBar->GetCurSel() : 0);
    return 0;
}

// Sets the buttons on screen only; views, from which Accept builds the flags, is not touched here.
void PatternDimPropertiesDlg::SetAllViews(bool on)
{
    for (int32_t i = 0; i < ViewCount; ++i)
        CheckDlgButton(Handle(), ViewIds[i], on ? BST_CHECKED : BST_UNCHECKED);
}

LRESULT PatternDimPropertiesDlg::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    // Other notifications from these ids, and all other commands, go on to FormDialog.
    if (HIWORD(message.wParam) == BN_CLICKED) {
        if (id == IdAddRow) {
            AddRow();
            return 1;
        }
        if (id == IdCheckAll || id == IdClearAll) {
            SetAllViews(id == IdCheckAll);
            return 1;
        }
    }
    return FormDialog::OnCommand(message);
}

LRESULT PatternDimPropertiesDlg::OnMessage(const WinMessage& message)
{
    if (message.message == DeleteRowMessage) {
        DeleteRow(int32_t(message.wParam));
        return 1;
    }
    return FormDialog::OnMessage(message);
}

int32_t PatternDimPropertiesDlg::Accept()
{
    // A refusal keeps the dialog open and the dim as it was.
    const int32_t refused = FormDialog::Accept();
    if (refused || !dim)
        return refused;
    // Must come before the entries are copied below, so that values still held in the cells reach
    // the entries first.
    if (table)
        table->SaveCells();
    if (!dim->properties)
        dim->properties = new PatternDimProperties;
    PatternDimProperties* props = dim->properties;
    props->linkedDimId = link;
    // A name that equals the dim's caption, case ignored, is no override: for a caption "Width",
    // typing "width" stores an empty name.
    if (name.EqualsNoCase(TextHolder::GetText(dim->captionTextId)))
        props->name.Clear();
    else
        props->name = name;
    props->formula = formula;
    if (formula.IsEmpty())
        props->includeFixed = 0;
    // The dim's table is replaced as a whole with fresh copies, so the dialog and the dim never
    // own the same row.
    props->entries.DeleteAll();
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (const PatternDimDependentEntry* e = entries.Items()[i])
            props->entries.InsertAt(new PatternDimDependentEntry(e->key, e->result), -1);
    // Without a link or a formula the value has no other source. Rows alone do not keep the
    // properties: they go too, unless a name is set.
    if (props->linkedDimId < 0 && props->formula.IsEmpty()) {
        if (props->name.IsEmpty()) {
            delete props;
            dim->properties = nullptr;
        }
        // With an empty choice list the only codes left were those for table and formula, which
        // now stand for nothing. A value of 1100001 becomes 0, while 250 stays.
        if (dim->choices.Count() == 0 && dim->hasChoices) {
            dim->hasChoices = 0;
            if (dim->value >= PatternDim::ChoiceBase)
                dim->value = 0;
        }
    }
    // The flags are built anew, so bits other than the mark, the kept bit and the views are lost.
    // Views 0 and 6 give 0x80 | 0x01 | 0x40 = 0xC1, or 0x1C1 with the kept bit.
    int32_t word = kDimPropsStored | keptBit;
    for (int32_t i = 0; i < ViewCount; ++i)
        if (views[i])
            word |= ViewBits[i];
    dim->flags = word;
    return 0;
}
