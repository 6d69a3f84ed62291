/*
 * Shows one chosen row in a self-painted combo box and offers the rows in a popup pane with a
 * report list, optionally under headings that open and shut. m_rows owns the content and its
 * order; ShowRowsInList copies the shown rows into the list, each item carrying its row index plus
 * one. Clicks, keys and ids reach a row through SetSelection. DropDown, PlaceDropDown and CloseUp
 * run the pane, with m_closed as its state, while m_busy holds back notifications and closing
 * during the control's own focus changes and refills.
 */
#include "gui/dataviews/ReportViewCombo.h"

#include <windows.h>
#include <commctrl.h>

#include <initializer_list>

#include "app/Application.h"
#include "gui/draw/Display.h"
#include "gui/draw/wFont.h"
#include "gui/draw/ImageList.h"
#include "gui/views/ListView.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"

namespace {

// Glyphs in front of group captions in the list.
const char16_t* const RvcOpenGlyph = u"\u25BE ";
const char16_t* const RvcShutGlyph = u"\u25B8 ";

// Mixes each channel in whole numbers: percentToB 0 gives a and 100 gives b. A channel of 200
// blended 60 percent towards 100 gives 200 + (-100 * 60 / 100) = 140.
COLORREF RvcBlend(COLORREF a, COLORREF b, int percentToB)
{
    auto mix = [percentToB](int x, int y) { return x + (y - x) * percentToB / 100; };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
               mix(GetBValue(a), GetBValue(b)));
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

ReportViewCombo::ReportViewCombo(Window* parent, StdSize* sizer, uint32_t style,
                                 int32_t controlId, int32_t* variable, bool groupsEnabled,
                                 bool groupRowsSelectable)
    : Control(parent, sizer, style | CBS_DROPDOWNLIST | WS_BORDER, controlId, 0, 0)
{
    m_className = u"COMBOBOX";
    Control::Create();
    if (m_handle) {
        RECT rect;
        GetWindowRect(m_handle, &rect);
        // GetWindowRect answers in screen coordinates while MoveWindow wants those of the parent's
        // client area, so both corners are mapped before the height is corrected.
        MapWindowPoints(nullptr, GetParent(m_handle), reinterpret_cast<POINT*>(&rect), 2);
        FixHeight(rect);
        MoveWindow(m_handle, rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, FALSE);
    }
    SetInternalKind(DataKindInt);
    BindInt(variable);
    SetUp(groupsEnabled, groupRowsSelectable);
}

ReportViewCombo::ReportViewCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable,
                                 bool groupsEnabled, bool groupRowsSelectable)
    : Control(dialog, controlId, 0, 0)
{
    SetInternalKind(DataKindInt);
    BindInt(variable);
    SetUp(groupsEnabled, groupRowsSelectable);
}

// Both constructors end here. The fields get their values before the handle is tested, so without
// a window the pane and list stay null, which the other methods check for.
void ReportViewCombo::SetUp(bool groupsEnabled, bool groupRowsSelectable)
{
    m_pane = nullptr;
    m_list = nullptr;
    m_groupsEnabled = groupsEnabled ? 1 : 0;
    m_groupRowsSelectable = groupRowsSelectable ? 1 : 0;
    m_contentWidth = 0;
    m_sizeMoveDepth = 0;
    m_closed = 1;
    m_droppedIndex = -1;
    m_busy = 0;
    m_selected = -1;
    m_current = -1;
    m_columns = 1;
    m_notifyOnReselect = 0;
    m_images = nullptr;
    m_ownsImages = 0;
    m_typedTick = 0;
    m_topLevel = nullptr;
    m_savedDlgCode = m_dlgCode;
    // The native combo procedure is kept aside: unhandled messages go to
    // the default procedure.
    m_savedWindowProc = m_previousProc;
    m_previousProc = nullptr;
    if (!m_handle)
        return;
    RemoveStyle(WS_VSCROLL | WS_BORDER);
    // A changed frame style takes effect only when the frame is recalculated, which
    // SWP_FRAMECHANGED forces; the other flags keep place, size and order.
    SetWindowPos(m_handle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    m_topLevel = GetTopLevel();
    RECT none = {0, 0, 10, 10};
    m_pane = new Pane(m_topLevel ? m_topLevel : this, none, WS_POPUP | WS_CLIPCHILDREN,
                      WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    // The destructor deletes the pane itself, so it is taken out of the top-level window's
    // children.
    if (m_topLevel)
        m_topLevel->RemoveChild(m_pane);
    if (m_pane->Handle()) {
        m_list = new ListView(m_pane, new SizeWithParent(),
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | WS_VSCROLL |
                                  LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                                  LVS_SHOWSELALWAYS,
                              ListControlId);
        // A list that got no window is dropped at once, so a non-null m_list means that its window
        // was created.
        if (!m_list->Handle()) {
            delete m_list;
            m_list = nullptr;
        }
    }
    if (m_list) {
        m_list->InsertColumn(0, u"", LVCFMT_LEFT, 100);
        m_list->SetFullRowSelect(true);
        m_list->RemoveStyle(WS_EX_CLIENTEDGE, true);
        m_list->CopyFontFrom(this);
        EvtHandler mouse = Bind(this, &ReportViewCombo::OnListMouse);
        for (uint32_t message : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                                 WM_RBUTTONDBLCLK, WM_LBUTTONUP, WM_MOUSEACTIVATE})
            m_list->AddHandler(mouse, message);
        EvtHandler keys = Bind(this, &ReportViewCombo::OnListKey);
        for (uint32_t message : {WM_KEYDOWN, WM_SYSKEYDOWN, WM_KILLFOCUS})
            m_list->AddHandler(keys, message);
        // The pane needs only the activation message: OnListMouse answers it with MA_NOACTIVATE,
        // so a click on the popup does not take activation from the top-level window.
        m_pane->AddHandler(mouse, WM_MOUSEACTIVATE);
    }
    // These handlers are bound to this object but live in another window, so the destructor has to
    // take them off again.
    if (m_topLevel && m_topLevel != this) {
        EvtHandler sizing = Bind(this, &ReportViewCombo::OnTopLevelSizeMove);
        for (uint32_t message : {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_SIZE})
            m_topLevel->AddHandler(sizing, message);
    }
    SetDisplay(new Display(this));
    RECT client = GetClientRect();
    HotTracker::Attach(this, true, true);
    AddRegion(1, IntRect(client.left, client.top, client.right, client.bottom), nullptr,
              HotStateNormal);
    PlaceDropDown(false);
}

// The pane is closed while it still exists, and the hook and the top-level handlers are dropped so
// that nothing calls back into a dead object. m_list is only cleared, since it was created as a
// child of the pane. The kept window procedure goes back unless OnDestroy has already restored it.
ReportViewCombo::~ReportViewCombo()
{
    CloseUp();
    if (Application* app = *Application::Instance())
        app->RemoveMouseHookClient(this);
    if (m_topLevel && m_topLevel != this)
        m_topLevel->RemoveHandlersOf(this);
    delete m_pane;
    m_pane = nullptr;
    m_list = nullptr;
    if (m_ownsImages)
        delete m_images;
    if (!m_previousProc)
        m_previousProc = m_savedWindowProc;
}

// Ignores the bottom passed in and derives the height from the font: a text height of 16 with
// borders of 1 gives 16 + 2 + 6 = 24. Without a device context it falls back to 10 vertical dialog
// units.
void ReportViewCombo::FixHeight(RECT& rect)
{
    if (!m_handle)
        return;
    int32_t height = 0;
    HDC dc = GetDC(m_handle);
    if (dc) {
        wFont* font = GetFont();
        HGDIOBJ old = font ? SelectObject(dc, font->Handle()) : nullptr;
        SIZE size = {};
        GetTextExtentPoint32W(dc, u"X", 1, &size);
        if (old)
            SelectObject(dc, old);
        ReleaseDC(m_handle, dc);
        height = size.cy + 2 * GetSystemMetrics(SM_CYBORDER) + 6;
    } else {
        RECT units = {0, 0, 0, 10};
        MapDialogRect(GetParent(m_handle), &units);
        height = units.bottom;
    }
    rect.bottom = rect.top + height;
}

// ---------------------------------------------------------------------------
// Window operations

void ReportViewCombo::OnDestroy()
{
    // An open list is closed while the window still exists, because CloseUp moves the focus back
    // to it and leaves the mouse hook.
    CloseUp();
    if (!m_previousProc)
        m_previousProc = m_savedWindowProc;
    Control::OnDestroy();
}

// The caller's height is replaced by the one from the font. An open list is closed, as its pane
// was placed against the old position.
void ReportViewCombo::SetPosition(const RECT& rect, bool repaint, bool relayout)
{
    RECT fixed = rect;
    FixHeight(fixed);
    Control::SetPosition(fixed, repaint, relayout);
    CloseUp();
}

LRESULT ReportViewCombo::OnFocus(const WinMessage& message)
{
    Invalidate(nullptr, false);
    if (message.message == WM_KILLFOCUS) {
        HWND to = reinterpret_cast<HWND>(message.wParam);
        // The focus moving into the pane or its list is part of using the drop-down and must not
        // close it. A raised m_busy marks a focus change made by this control itself.
        bool intoPane = m_pane && m_pane->Handle() &&
                        (to == m_pane->Handle() || IsChild(m_pane->Handle(), to));
        if (!intoPane && !m_busy)
            CloseUp();
    } else {
        FillList();
    }
    return 0;
}

// lParam is read as a pointer to a PAINTSTRUCT, so painting must already have begun when this
// handler is called. Drawing is skipped when there is no device context.
LRESULT ReportViewCombo::OnPaint(const WinMessage& message)
{
    const PAINTSTRUCT* paint = reinterpret_cast<const PAINTSTRUCT*>(message.lParam);
    if (paint && paint->hdc)
        DrawCombo(paint->hdc);
    return 1;
}

LRESULT ReportViewCombo::OnMouseMove(const WinMessage& message)
{
    HotTracker::OnMouseMove(message);
    return 0;
}

LRESULT ReportViewCombo::OnButtonDown(const WinMessage& message)
{
    if (!HasFocus(true)) {
        // m_busy is raised round the focus change so that the messages it causes neither close the
        // list nor send a selection notice.
        ++m_busy;
        SetFocus();
        --m_busy;
    }
    if (message.message == WM_LBUTTONDOWN)
        ToggleDropDown();
    return 1;
}

// Windows reports the second press of a quick pair as a double click instead of a button-down.
// Toggling here as well makes every left press count.
LRESULT ReportViewCombo::OnButtonUp(const WinMessage& message)
{
    if (message.message == WM_LBUTTONDBLCLK)
        ToggleDropDown();
    return 1;
}

LRESULT ReportViewCombo::OnMouseWheel(const WinMessage& message)
{
    // The style is read from the live window, since a list view carries WS_VSCROLL only while its
    // rows need a scroll bar.
    if (!m_list || !m_list->Handle() ||
        !(GetWindowLongW(m_list->Handle(), GWL_STYLE) & WS_VSCROLL))
        return 0;
    DropDown();
    // The high word is signed: 0xFF88 becomes -120 and scrolls down. The size of the delta is not
    // used, so one message moves one line.
    int16_t delta = static_cast<int16_t>(HIWORD(message.wParam));
    SendMessageW(m_list->Handle(), WM_VSCROLL, delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
    return 1;
}

LRESULT ReportViewCombo::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case WM_MOVE:
    case WM_SIZE: {
        // The pane was placed for the old rectangle, so it is closed, and the hot region has to
        // follow the new client size.
        CloseUp();
        RECT client = GetClientRect();
        SetRegionRect(1, IntRect(client.left, client.top, client.right, client.bottom));
        Invalidate(nullptr, false);
        break;
    }
    case WM_ENABLE:
        Invalidate(nullptr, false);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (OnKey(message))
            return 1;
        break;
    // In a dialog, arrows and typed characters would otherwise go to dialog navigation. DropDown
    // adds DLGC_WANTALLKEYS for as long as the list is open.
    case WM_GETDLGCODE:
        return static_cast<LRESULT>(m_dlgCode | DLGC_WANTARROWS | DLGC_WANTCHARS);
    default:
        break;
    }
    return Control::OnMessage(message);
}

wFont* ReportViewCombo::CreateDefaultFont()
{
    LOGFONTW logFont;
    GetSystemLogFont(5, &logFont);
    return new wFont(logFont);
}

// ---------------------------------------------------------------------------
// Value exchange

int32_t ReportViewCombo::Load()
{
    if (!DataStore::Load())
        return 0;
    // SelectById does not call FillList, so the id is looked for only among rows already added. If
    // it is not there, the old selection stays and the result is 0.
    bool found = SelectById(static_cast<int64_t>(HeldInt()));
    Invalidate(nullptr, false);
    return found ? 1 : 0;
}

// With no selectable row chosen, the held value is saved as it stands. The row's id is cut to 32
// bits, so ids meant for the bound variable must fit an int32_t.
int32_t ReportViewCombo::Save()
{
    int32_t row = GetSelectedIndex();
    if (row >= 0)
        SetHeldInt(static_cast<int32_t>(m_rows.At(row)->id));
    return DataStore::Save();
}

// ---------------------------------------------------------------------------
// Filling

void ReportViewCombo::ResetContent(bool removeColumns)
{
    // Closing comes before the rows go, because CloseUp still looks up the selected and the
    // dropped row.
    CloseUp();
    m_rows.DeleteAll();
    m_selected = -1;
    m_current = -1;
    m_droppedIndex = -1;
    if (removeColumns)
        m_columns = 1;
    if (m_list) {
        m_list->DeleteAllItems(true);
        // Column 0 always stays: it was inserted during set-up and carries the first text of each
        // row.
        if (removeColumns)
            while (m_list->GetColumnCount() > 1)
                m_list->DeleteColumn(m_list->GetColumnCount() - 1);
    }
    // The images go with the rows, owned or not, so a caller that wants them has to set the image
    // list again after a reset.
    if (m_ownsImages)
        delete m_images;
    m_images = nullptr;
    m_ownsImages = 0;
    Invalidate(nullptr, false);
}

// Returns the index of the new column. Column 0 exists from the start, so the first call returns
// 1. The width of 1 lasts only until PlaceDropDown measures the texts.
int32_t ReportViewCombo::AddColumn(int32_t format)
{
    if (m_list)
        m_list->InsertColumn(m_columns, u"", format < 0 ? LVCFMT_LEFT : format, 1);
    return m_columns++;
}

// Returns the row index where the entry landed. With rows A, heading 1, B, an entry for group 1
// lands at index 3 and an ungrouped one at index 1. A group must be added before its entries: an
// unknown group id turns the entry into an ungrouped one.
int32_t ReportViewCombo::AddItem(const VokText& text, int32_t group, int64_t id, int32_t image)
{
    ReportComboRow* row = new ReportComboRow;
    row->texts.InsertAt(text, -1);
    row->id = id;
    row->group = group;
    row->image = image;
    // Ungrouped entries come before the first group, grouped ones at the
    // end of their group.
    int32_t at = m_rows.Count();
    if (group < 0 || GroupHeaderRow(group) < 0) {
        row->group = -1;
        for (int32_t i = 0; i < m_rows.Count(); ++i)
            if (m_rows.At(i)->isGroup) {
                at = i;
                break;
            }
    } else {
        at = GroupHeaderRow(group) + 1;
        while (at < m_rows.Count() && !m_rows.At(at)->isGroup)
            ++at;
    }
    m_rows.InsertAt(row, at);
    // Rows from the insertion point on move down by one, so both indices follow their row: a
    // selection at 2 becomes 3 after an insertion at 1.
    if (m_selected >= at)
        ++m_selected;
    if (m_current >= at)
        ++m_current;
    return at;
}

// Headings go to the end in the order added. The id matters only when heading rows are selectable,
// while groupId ties entries to their heading.
int32_t ReportViewCombo::AddGroup(const VokText& caption, int32_t groupId, int64_t id)
{
    ReportComboRow* row = new ReportComboRow;
    row->texts.InsertAt(caption, -1);
    row->id = id;
    row->group = groupId;
    row->isGroup = 1;
    m_rows.InsertAt(row, -1);
    return m_rows.Count() - 1;
}

// Fills the gap with empty texts: setting column 3 on a row with one text adds three entries and
// then writes the last. An unknown row or a negative column is ignored.
void ReportViewCombo::SetItemText(int32_t row, int32_t column, const VokText& text)
{
    if (row < 0 || row >= m_rows.Count() || column < 0)
        return;
    DynArray<VokText>& texts = m_rows.At(row)->texts;
    while (texts.Count() <= column)
        texts.InsertAt(VokText(), -1);
    texts.At(column) = text;
}

void ReportViewCombo::SetImageList(ImageList* images, bool owned)
{
    // An owned list is deleted only when a different one replaces it, so the same pointer can be
    // passed again just to change its ownership.
    if (m_ownsImages && m_images != images)
        delete m_images;
    m_images = images;
    m_ownsImages = owned ? 1 : 0;
    if (m_list)
        m_list->SetSmallImageList(images, false);
}

// Sorts each run between headings on its own, so no entry leaves its group. Only the row pointers
// move, and the strict comparison keeps equal texts in their old order. Because indices change,
// the selection is remembered by id and looked up again without a notice.
void ReportViewCombo::Sort()
{
    int64_t selectedId = GetSelectedId();
    bool hadSelection = m_selected >= 0;
    // Insertion sort of each run of entries between group headers.
    int32_t start = 0;
    while (start < m_rows.Count()) {
        if (m_rows.At(start)->isGroup) {
            ++start;
            continue;
        }
        int32_t end = start;
        while (end < m_rows.Count() && !m_rows.At(end)->isGroup)
            ++end;
        for (int32_t i = start + 1; i < end; ++i) {
            ReportComboRow* moving = m_rows.At(i);
            int32_t j = i;
            while (j > start && m_rows.At(j - 1)->texts.At(0).CompareNatural(
                                    moving->texts.At(0), true, false) > 0) {
                m_rows.At(j) = m_rows.At(j - 1);
                --j;
            }
            m_rows.At(j) = moving;
        }
        start = end;
    }
    m_selected = -1;
    m_current = -1;
    if (hadSelection)
        SelectById(selectedId);
}

// Returns the first heading with this id, or -1. Entries carry the same group number, so the
// isGroup test is what tells the heading from its members.
int32_t ReportViewCombo::GroupHeaderRow(int32_t groupId) const
{
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        ReportComboRow* row = const_cast<DynPtrArray<ReportComboRow>&>(m_rows).At(i);
        if (row->isGroup && row->group == groupId)
            return i;
    }
    return -1;
}

void ReportViewCombo::ExpandGroup(int32_t groupId)
{
    int32_t row = GroupHeaderRow(groupId);
    if (row < 0 || m_rows.At(row)->open)
        return;
    m_rows.At(row)->open = 1;
    // While the list is closed only the flag changes. An open list is refilled, then laid out with
    // relayoutOnly so that the pane keeps its place and just changes its height.
    if (!m_closed) {
        ShowRowsInList();
        PlaceDropDown(true);
    }
}

// The selection is left alone, so the selected row can end up hidden in the shut group and still
// be the one shown in the combo.
void ReportViewCombo::CollapseGroup(int32_t groupId)
{
    int32_t row = GroupHeaderRow(groupId);
    if (row < 0 || !m_rows.At(row)->open)
        return;
    m_rows.At(row)->open = 0;
    if (!m_closed) {
        ShowRowsInList();
        PlaceDropDown(true);
    }
}

bool ReportViewCombo::HasGroup(int32_t groupId) const
{
    return GroupHeaderRow(groupId) >= 0;
}

// ---------------------------------------------------------------------------
// Queries and selection

const ReportComboRow* ReportViewCombo::RowAt(int32_t row) const
{
    // Other methods rely on this check: they pass -1 for "none" and expect a null row back.
    if (row < 0 || row >= m_rows.Count())
        return nullptr;
    return const_cast<DynPtrArray<ReportComboRow>&>(m_rows).At(row);
}

bool ReportViewCombo::IsSelectable(int32_t row) const
{
    const ReportComboRow* r = RowAt(row);
    return r && (!r->isGroup || m_groupRowsSelectable);
}

// Headings and ungrouped entries are shown in any case. A member follows its heading's open flag,
// and one whose heading cannot be found counts as shown.
bool ReportViewCombo::IsShown(int32_t row) const
{
    const ReportComboRow* r = RowAt(row);
    if (!r)
        return false;
    if (r->isGroup || r->group < 0)
        return true;
    const ReportComboRow* header = RowAt(GroupHeaderRow(r->group));
    return !header || header->open;
}

// Makes sure the rows are filled first. Headings are left out, but entries in shut groups are
// counted.
int32_t ReportViewCombo::GetCount()
{
    FillList();
    int32_t count = 0;
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        if (!m_rows.At(i)->isGroup)
            ++count;
    return count;
}

// Fills the rows before searching, which SelectById and SelectByIdNotify do not do. Of rows with
// the same id the first selectable one is returned.
int32_t ReportViewCombo::IndexOfId(int64_t id)
{
    FillList();
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        if (IsSelectable(i) && m_rows.At(i)->id == id)
            return i;
    return -1;
}

// Takes any index, including the -1 that StepSelectable gives at the end of the rows, which is how
// NextId and PrevId report that there is no neighbour.
int64_t ReportViewCombo::IdAt(int32_t row) const
{
    return IsSelectable(row) ? RowAt(row)->id : -1;
}

// The search begins one step beyond from, so -1 with step 1 starts at row 0 and the row count with
// step -1 starts at the last row. It skips hidden and unselectable rows and does not wrap. The
// step must not be 0.
int32_t ReportViewCombo::StepSelectable(int32_t from, int32_t step) const
{
    for (int32_t i = from + step; i >= 0 && i < m_rows.Count(); i += step)
        if (IsSelectable(i) && IsShown(i))
            return i;
    return -1;
}

int64_t ReportViewCombo::NextId(int64_t id)
{
    int32_t row = IndexOfId(id);
    return row < 0 ? -1 : IdAt(StepSelectable(row, 1));
}

int64_t ReportViewCombo::PrevId(int64_t id)
{
    int32_t row = IndexOfId(id);
    return row < 0 ? -1 : IdAt(StepSelectable(row, -1));
}

void ReportViewCombo::DeleteId(int64_t id)
{
    int32_t row = IndexOfId(id);
    if (row < 0)
        return;
    m_rows.RemoveAt(row, true);
    // The three kept indices are corrected for the gap: after row 2 is deleted, 4 becomes 3 and 2
    // itself becomes -1. No selection notice is sent.
    for (int32_t* index : {&m_selected, &m_current, &m_droppedIndex}) {
        if (*index == row)
            *index = -1;
        else if (*index > row)
            --*index;
    }
    // Items in the list hold row indices, which are out of date once a row has gone, so an open
    // list is rebuilt.
    if (!m_closed)
        ShowRowsInList();
    Invalidate(nullptr, false);
}

// Rows with the id 0 are skipped, because 0 is also the answer when nothing is found.
int64_t ReportViewCombo::FirstShownId() const
{
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        if (IsSelectable(i) && IsShown(i) && RowAt(i)->id != 0)
            return RowAt(i)->id;
    return 0;
}

// m_selected can be -1 or stand on a heading that may not be chosen; both come out as -1 here.
int32_t ReportViewCombo::GetSelectedIndex() const
{
    return IsSelectable(m_selected) ? m_selected : -1;
}

int64_t ReportViewCombo::GetSelectedId() const
{
    int32_t row = GetSelectedIndex();
    return row < 0 ? -1 : RowAt(row)->id;
}

// An id of -1 asks for the selected row's text. Any other id gives the first selectable match, and
// an empty text when there is none.
VokText ReportViewCombo::GetText(int64_t id) const
{
    int32_t row = -1;
    if (id == -1) {
        row = GetSelectedIndex();
    } else {
        for (int32_t i = 0; i < m_rows.Count() && row < 0; ++i)
            if (IsSelectable(i) && RowAt(i)->id == id)
                row = i;
    }
    const ReportComboRow* r = RowAt(row);
    return r ? const_cast<ReportComboRow*>(r)->texts.At(0) : VokText();
}

// Moves the selection, brings an open list into line and then sends the notice if asked. A row of
// -1 clears the selection but leaves m_current, from which DrawCombo paints the last row greyed
// and the Down key goes on.
void ReportViewCombo::SetSelection(int32_t row, bool notify)
{
    int32_t before = GetSelectedIndex();
    m_selected = row;
    if (row >= 0)
        m_current = row;
    if (!m_closed && m_list) {
        ++m_busy;
        // A row in a shut group has no list item yet. Opening the group refills the list, so the
        // lookup that follows can find it.
        if (row >= 0 && !IsShown(row)) {
            ExpandGroup(RowAt(row)->group);
        }
        // Row 0 is stored as 1, so no item carries 0. A row of -1 therefore looks for 0, finds
        // nothing and leads to the deselection.
        int32_t listRow = m_list->FindItemByData(reinterpret_cast<void*>(intptr_t(row) + 1));
        if (listRow >= 0)
            m_list->SelectOnly(listRow, true);
        else
            m_list->Deselect(-1);
        --m_busy;
    }
    Invalidate(nullptr, false);
    // The notice has to wait until m_busy is lowered again, since NotifySelChange does nothing
    // while it is raised.
    if (notify && (GetSelectedIndex() != before || m_notifyOnReselect))
        NotifySelChange();
}

bool ReportViewCombo::SelectById(int64_t id)
{
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        if (IsSelectable(i) && m_rows.At(i)->id == id) {
            SetSelection(i, false);
            return true;
        }
    return false;
}

// An unknown id clears the selection and returns false, whereas SelectById would keep it.
// NotifySelChange sends nothing for an empty selection, so clearing is silent.
bool ReportViewCombo::SelectByIdNotify(int64_t id)
{
    int32_t row = -1;
    for (int32_t i = 0; i < m_rows.Count() && row < 0; ++i)
        if (IsSelectable(i) && m_rows.At(i)->id == id)
            row = i;
    SetSelection(row, true);
    return row >= 0;
}

bool ReportViewCombo::SelectIndex(int32_t row, bool notify)
{
    if (!IsSelectable(row))
        return false;
    SetSelection(row, notify);
    return true;
}

void ReportViewCombo::NotifySelChange()
{
    if (m_busy || GetSelectedIndex() < 0 || !m_handle)
        return;
    Invalidate(nullptr, false);
    HWND target = FindAncestorHandle();
    if (target)
        SendMessageW(target, WM_COMMAND, MAKEWPARAM(m_controlId, SelChangeCode),
                     reinterpret_cast<LPARAM>(m_handle));
    // The handler has run inside SendMessageW and may have destroyed the window, hence the second
    // test of the handle.
    if (m_handle)
        UpdateWindow(m_handle);
}

bool ReportViewCombo::AddSelChangeHandler(const EvtHandler& handler)
{
    return AddCommandHandler(handler, m_controlId, SelChangeCode, m_handle);
}

bool ReportViewCombo::RemoveSelChangeHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, SelChangeCode, m_handle);
}

// ---------------------------------------------------------------------------
// Drop-down

void ReportViewCombo::ShowRowsInList()
{
    if (!m_list)
        return;
    // Filling and selecting must not look like a user's choice or close the list, so m_busy stays
    // raised for the whole rebuild.
    ++m_busy;
    m_list->DeleteAllItems(false);
    while (m_list->GetColumnCount() < m_columns)
        m_list->InsertColumn(m_list->GetColumnCount(), u"", LVCFMT_LEFT, 1);
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        // Hidden rows are left out, so list positions and row indices drift apart; the item data
        // is the way back to the row.
        if (!IsShown(i))
            continue;
        ReportComboRow* row = m_rows.At(i);
        VokText text = row->texts.At(0);
        if (row->isGroup) {
            text = VokText(row->open ? RvcOpenGlyph : RvcShutGlyph);
            text += row->texts.At(0);
        }
        int32_t at = m_list->InsertItem(
            new ListViewItem(m_list, text, row->image, reinterpret_cast<void*>(intptr_t(i) + 1)));
        for (int32_t c = 1; c < row->texts.Count() && c < m_columns; ++c)
            m_list->SetItemText(at, c, row->texts.At(c).CStr());
        if (i == m_selected)
            m_list->SelectOnly(at, true);
    }
    --m_busy;
}

void ReportViewCombo::DropDown()
{
    if (!m_closed || !m_list || !m_pane)
        return;
    // A fill that reports failure leaves the drop-down closed with nothing changed.
    if (!FillList())
        return;
    int32_t selected = GetSelectedIndex();
    // With a selection, the list opens with just that row's group unfolded. Without one, the
    // groups keep the state they had.
    if (selected >= 0 && m_groupsEnabled) {
        for (int32_t i = 0; i < m_rows.Count(); ++i)
            if (m_rows.At(i)->isGroup)
                m_rows.At(i)->open = 0;
        if (m_rows.At(selected)->group >= 0) {
            int32_t header = GroupHeaderRow(m_rows.At(selected)->group);
            if (header >= 0)
                m_rows.At(header)->open = 1;
        }
    }
    SetDlgCode(m_savedDlgCode | DLGC_WANTALLKEYS);
    // m_closed has to be cleared before PlaceDropDown, which does no placing while it is set. The
    // dropped index is kept so that CloseUp can bring the selection back.
    m_closed = 0;
    m_droppedIndex = selected;
    ShowRowsInList();
    PlaceDropDown(false);
    Invalidate(nullptr, false);
    // Keeps the title bar of the top-level window painted as active while the popup is in use.
    if (m_topLevel && m_topLevel->Handle())
        SendMessageW(m_topLevel->Handle(), WM_NCACTIVATE, TRUE, 0);
    // PlaceDropDown can close the list again, for instance during a window resize, so m_closed is
    // checked before the hook is joined.
    if (Application* app = *Application::Instance(); app && !m_closed)
        app->AddMouseHookClient(this);
}

// Measures the rows, sizes the pane and shows it. With relayoutOnly the visible pane keeps the
// edge next to the combo and works even while m_busy is raised; otherwise the side is chosen
// afresh. It may also end in CloseUp, so callers must check m_closed afterwards if they depend on
// an open list.
void ReportViewCombo::PlaceDropDown(bool relayoutOnly)
{
    if ((!relayoutOnly && m_busy) || !m_pane || !m_list || !m_handle) {
        Invalidate(nullptr, false);
        return;
    }
    if (m_sizeMoveDepth > 0) {
        CloseUp();
        Invalidate(nullptr, false);
        return;
    }
    if (m_closed) {
        Invalidate(nullptr, false);
        return;
    }
    m_list->CopyFontFrom(this);
    RECT anchor;
    GetWindowRect(m_handle, &anchor);
    HWND parent = GetParent(m_handle);
    if (parent) {
        RECT inParent = anchor;
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&inParent), 2);
        RECT parentClient, overlap;
        ::GetClientRect(parent, &parentClient);
        // A combo scrolled wholly out of its parent's client area has nothing for the pane to hang
        // on, so the list closes.
        if (!IntersectRect(&overlap, &inParent, &parentClient)) {
            CloseUp();
            Invalidate(nullptr, false);
            return;
        }
    }
    // Column widths from the texts.
    const int32_t thumb = GetSystemMetrics(SM_CXHTHUMB);
    RECT marginRect = {0, 0, 4, 0};
    if (parent)
        MapDialogRect(parent, &marginRect);
    // The margin is 4 horizontal dialog units turned into pixels. Without a parent the 4 is used
    // as pixels, and 6 stands in for a result that is not positive.
    const int32_t margin = marginRect.right > 0 ? marginRect.right : 6;
    int32_t content = 0;
    for (int32_t c = 0; c < m_columns; ++c) {
        int32_t widest = margin;
        // Hidden rows are measured too, so the width does not jump when a group opens. Headings
        // count only for column 0, with their glyph and 4 pixels more.
        for (int32_t i = 0; i < m_rows.Count(); ++i) {
            ReportComboRow* row = m_rows.At(i);
            if (c >= row->texts.Count() || (row->isGroup && c > 0))
                continue;
            VokText text = row->texts.At(c);
            if (row->isGroup) {
                text = VokText(RvcOpenGlyph);
                text += row->texts.At(0);
            }
            int32_t width = margin + m_list->MeasureText(text).cx + (row->isGroup ? 4 : 0);
            if (width > widest)
                widest = width;
        }
        m_list->SetColumnWidth(c, widest);
        content += widest;
    }
    if (m_images) {
        int32_t cx = 0, cy = 0;
        ImageList_GetIconSize(m_images->Handle(), &cx, &cy);
        content += cx + 4;
    }
    m_contentWidth = thumb + 8 + content;
    RECT client = GetClientRect();
    int32_t width = m_contentWidth;
    // The pane is at least as wide as the combo less the thumb. With a thumb of 17 and content of
    // 120 the need is 145; a client width of 200 gives 183 instead, and 185 after the 2 for the
    // border.
    if (client.right - client.left - thumb > width)
        width = client.right - client.left - thumb;
    width += 2;
    int32_t shown = 0;
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        if (IsShown(i))
            ++shown;
    int32_t rowHeight = 16;
    if (m_list->GetItemCount() > 0) {
        RECT r = m_list->GetItemRect(0, LVIR_BOUNDS);
        if (r.bottom > r.top)
            rowHeight = r.bottom - r.top;
    }
    // An empty list still gets the height of one row: with the fallback of 16 that is 18.
    int32_t height = (shown < 1 ? 1 : shown) * rowHeight + 2;
    MONITORINFO monitor = {sizeof(MONITORINFO)};
    GetMonitorInfoW(MonitorFromRect(&anchor, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT work = monitor.rcWork;
    if (width > work.right - work.left)
        width = work.right - work.left;
    if (height > work.bottom - work.top)
        height = work.bottom - work.top;
    RECT place;
    RECT current = {};
    GetWindowRect(m_pane->Handle(), &current);
    if (relayoutOnly && IsWindowVisible(m_pane->Handle())) {
        place = current;
        place.right = place.left + width;
        // A pane above the combo has to keep its bottom edge: one from 300 to 500 that now needs
        // 120 gets its top at 380.
        if (current.top < anchor.top)
            place.top = current.bottom - height;
        place.bottom = place.top + height;
    } else {
        const int32_t below = work.bottom - anchor.bottom;
        const int32_t above = anchor.top - work.top;
        place.left = anchor.left;
        place.right = anchor.left + width;
        // Below is taken when the list fits there or when there is more room than above. A height
        // of 300 with 100 below and 400 above goes above; with 200 below and 150 above it goes
        // below and is cut later.
        if (height <= below || above < below) {
            place.top = anchor.bottom;
        } else {
            place.top = anchor.top - height;
        }
        place.bottom = place.top + height;
    }
    // Into the work area sideways, then cut to it.
    if (place.right > work.right) {
        // With the work area ending at 1920, a pane from 1800 to 2000 moves to 1720 and keeps its
        // width of 200.
        place.left -= place.right - work.right;
        place.right = work.right;
    }
    if (place.left < work.left) {
        place.right += work.left - place.left;
        place.left = work.left;
    }
    if (place.right > work.right)
        place.right = work.right;
    if (place.top < work.top)
        place.top = work.top;
    if (place.bottom > work.bottom)
        place.bottom = work.bottom;
    SetWindowPos(m_pane->Handle(), HWND_TOPMOST, place.left, place.top,
                 place.right - place.left, place.bottom - place.top,
                 SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    MoveWindow(m_list->Handle(), 0, 0, place.right - place.left, place.bottom - place.top, TRUE);
    // Scrolling to the selected row happens only on a full placement, so opening a group does not
    // shift the list under the user.
    if (!relayoutOnly) {
        int32_t listRow = m_list->FindItemByData(reinterpret_cast<void*>(intptr_t(m_selected) + 1));
        if (m_selected >= 0 && listRow >= 0)
            m_list->EnsureVisible(listRow, false);
    }
    SetDlgCode(m_savedDlgCode | DLGC_WANTALLKEYS);
    Invalidate(nullptr, false);
}

void ReportViewCombo::CloseUp()
{
    if (m_closed || !m_pane)
        return;
    int32_t wasBusy = m_busy;
    m_busy = 1;
    // Set before the pane is hidden and the focus moved, because the messages this causes can call
    // CloseUp again, which then returns at once.
    m_closed = 1;
    // Read before the pane is hidden, since hiding a window can take the focus away from it.
    bool focused = HasFocus(true) || m_pane->HasFocus(true);
    if (m_pane->Handle())
        SetWindowPos(m_pane->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW | SWP_NOOWNERZORDER |
                         SWP_NOACTIVATE);
    SetDlgCode(m_savedDlgCode);
    if (focused && m_handle && GetFocus() != m_handle)
        ::SetFocus(m_handle);
    // If the selection was lost while the list was open, the row selected at opening returns,
    // without a notice.
    if (GetSelectedIndex() < 0 && m_droppedIndex >= 0 && IsSelectable(m_droppedIndex)) {
        m_selected = m_droppedIndex;
        m_current = m_droppedIndex;
    }
    // The former value is restored instead of 0, as a caller may have raised m_busy itself.
    m_busy = wasBusy;
    Invalidate(nullptr, false);
    if (Application* app = *Application::Instance())
        app->RemoveMouseHookClient(this);
}

void ReportViewCombo::ToggleDropDown()
{
    if (m_closed)
        DropDown();
    else
        CloseUp();
}

// ---------------------------------------------------------------------------
// Keys and mouse

void ReportViewCombo::TypeSearch(char16_t character)
{
    DWORD now = GetTickCount();
    // A pause of more than 1000 milliseconds starts a new search text.
    if (now - m_typedTick > 1000)
        m_typed = VokText();
    m_typedTick = now;
    char16_t one[2] = {character, 0};
    m_typed += VokText(one);
    const int32_t length = m_typed.Length();
    // The first character searches from the row after the selection, so typing it again after a
    // pause goes on to the next match. Further characters start at the selected row: with row 4
    // selected, "a" starts at 5 and "ab" at 4, which lets the row stay while it still fits.
    const int32_t start = length > 1 && m_selected >= 0 ? m_selected : m_selected + 1;
    for (int32_t k = 0; k < m_rows.Count(); ++k) {
        // The search wraps: with 10 rows and row 9 selected it starts at 10 and so looks at row 0
        // first. With no rows the loop does not run, so the division by the count is not reached.
        int32_t i = (start + k) % m_rows.Count();
        if (!IsSelectable(i) || !IsShown(i))
            continue;
        VokText head = m_rows.At(i)->texts.At(0).Mid(1, length);
        if (head.Equals(m_typed)) {
            SetSelection(i, true);
            return;
        }
    }
}

// Handles keys from both the combo and the list, the latter through OnListKey. A result of 1 means
// the key is used up; 0 lets it go on to the usual handling.
LRESULT ReportViewCombo::OnKey(const WinMessage& message)
{
    if (message.message == WM_CHAR) {
        // Codes below 32 are control characters such as Enter, Tab and Escape and take no part in
        // the search.
        if (message.wParam >= 32)
            TypeSearch(static_cast<char16_t>(message.wParam));
        return 0;
    }
    // Bit 31 of lParam is set when a key is released, and only presses count here.
    if (message.lParam & (1u << 31))
        return 0;
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return 0;
    const uint32_t key = static_cast<uint32_t>(message.wParam);
    // When the list itself has the key, only Escape is taken; the list view handles the others.
    if (m_list && message.window == m_list->Handle()) {
        if (key == VK_ESCAPE) {
            CloseUp();
            return 1;
        }
        return 0;
    }
    // Bit 29 is set while Alt is held: Alt+Up closes an open list, Alt+Down opens a closed one,
    // and other Alt keys pass through.
    if (message.lParam & (1 << 29)) {
        if (key == VK_UP && !m_closed) {
            CloseUp();
            return 1;
        }
        if (key == VK_DOWN && m_closed) {
            DropDown();
            return 1;
        }
        return 0;
    }
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_SUBTRACT:
    case VK_MULTIPLY: {
        // Does nothing if the list is already open, so one arrow press on a closed combo both
        // opens it and moves. The selection is read afterwards, because opening fills the rows.
        DropDown();
        const int32_t before = GetSelectedIndex();
        int32_t row = -1;
        const int32_t page = 8;
        switch (key) {
        case VK_UP:
            row = before < 0 ? StepSelectable(m_rows.Count(), -1) : StepSelectable(before, -1);
            break;
        case VK_DOWN:
            // Without a selection, Down goes on from the remembered row, or from row 0 when
            // m_current is -1. Up begins at the last row instead.
            row = StepSelectable(before < 0 ? m_current : before, 1);
            break;
        case VK_HOME:
            row = StepSelectable(-1, 1);
            break;
        case VK_END:
            row = StepSelectable(m_rows.Count(), -1);
            break;
        case VK_PRIOR:
        case VK_NEXT: {
            const int32_t step = key == VK_NEXT ? 1 : -1;
            row = before;
            // Moves over up to eight selectable rows and stops at the end: from row 3 with row 6
            // the last, Page Down takes three steps and stays on 6.
            for (int32_t n = 0; n < page; ++n) {
                int32_t next = StepSelectable(row < 0 ? -1 : row, step);
                if (next < 0)
                    break;
                row = next;
            }
            break;
        }
        case VK_LEFT:
        case VK_SUBTRACT:
        case VK_RIGHT:
        case VK_MULTIPLY: {
            // Shut or open the group of the current row.
            const ReportComboRow* r = RowAt(before >= 0 ? before : m_current);
            // Headings carry their own group number, so this works from a heading as well as from
            // one of its entries. Ungrouped rows have nothing to fold.
            if (r && r->group >= 0) {
                if (key == VK_LEFT || key == VK_SUBTRACT)
                    CollapseGroup(r->group);
                else
                    ExpandGroup(r->group);
            }
            break;
        }
        }
        if (row >= 0 && row != before)
            SetSelection(row, true);
        Invalidate(nullptr, false);
        return 1;
    }
    case VK_SPACE:
        if (message.message == WM_KEYDOWN)
            ToggleDropDown();
        return 0;
    // Escape is used up only when it closes the list; otherwise it is left to the usual handling.
    case VK_ESCAPE:
        if (!m_closed) {
            CloseUp();
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT ReportViewCombo::OnListKey(const WinMessage& message)
{
    // The list losing the focus always closes the drop-down, wherever the focus goes.
    if (message.message == WM_KILLFOCUS) {
        CloseUp();
        return 0;
    }
    return OnKey(message);
}

LRESULT ReportViewCombo::OnListMouse(const WinMessage& message)
{
    if (message.message == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    if (!m_list)
        return 0;
    // A press in the pane hands the focus back to the combo, with m_busy raised so that the change
    // does not close the list before the click is handled.
    if (m_handle && !HasFocus(true)) {
        ++m_busy;
        ::SetFocus(m_handle);
        --m_busy;
    }
    if (message.message != WM_LBUTTONDOWN && message.message != WM_LBUTTONDBLCLK)
        return 1;
    POINT point = {static_cast<int16_t>(LOWORD(message.lParam)),
                   static_cast<int16_t>(HIWORD(message.lParam))};
    LVHITTESTINFO hit = {};
    hit.pt = point;
    int32_t listRow = static_cast<int32_t>(
        SendMessageW(m_list->Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // The plain hit test may miss the further columns, so the sub-item test is tried before the
    // click counts as outside the rows.
    if (listRow < 0) {
        listRow = static_cast<int32_t>(
            SendMessageW(m_list->Handle(), LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (listRow < 0)
            return 1;
    }
    ListViewItem* item = m_list->GetItem(listRow);
    if (!item)
        return 1;
    const int32_t row = static_cast<int32_t>(reinterpret_cast<intptr_t>(item->userData)) - 1;
    const ReportComboRow* r = RowAt(row);
    if (!r)
        return 1;
    // A heading that cannot be chosen folds or unfolds instead, and the list stays open. The
    // refill deletes the list items, so item must not be used after this.
    if (r->isGroup && !m_groupRowsSelectable) {
        if (r->open)
            CollapseGroup(r->group);
        else
            ExpandGroup(r->group);
        return 1;
    }
    // The choice is made before closing; otherwise CloseUp could bring back the row selected at
    // opening.
    SetSelection(row, true);
    CloseUp();
    return 1;
}

// Sees mouse presses while the list is open and closes it for those outside. It returns 0 in every
// case, so the click still reaches its target.
LRESULT ReportViewCombo::OnMouseHook(const WinMessage& message)
{
    switch (message.message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        break;
    default:
        return 0;
    }
    const MOUSEHOOKSTRUCT* data = reinterpret_cast<const MOUSEHOOKSTRUCT*>(message.lParam);
    if (!data || m_closed || !m_handle)
        return 0;
    RECT rect;
    if (m_pane && m_pane->Handle() && GetWindowRect(m_pane->Handle(), &rect) &&
        PtInRect(&rect, data->pt))
        return 0;
    // A press on the combo itself is left to OnButtonDown. Closing here first would make the
    // toggle there open the list again.
    if (GetWindowRect(m_handle, &rect) && PtInRect(&rect, data->pt))
        return 0;
    // The deepest shown window under the point, disabled ones included.
    HWND under = WindowFromPoint(data->pt);
    // WindowFromPoint passes over disabled windows, so the search goes on down through the
    // children until no deeper one is found.
    while (under) {
        POINT local = data->pt;
        ::ScreenToClient(under, &local);
        HWND child = ChildWindowFromPointEx(under, local, CWP_SKIPINVISIBLE);
        if (!child || child == under)
            break;
        under = child;
    }
    // A press on a disabled window leaves the list open.
    if (!under || IsWindowEnabled(under))
        CloseUp();
    return 0;
}

LRESULT ReportViewCombo::OnTopLevelSizeMove(const WinMessage& message)
{
    if (m_busy)
        return 0;
    switch (message.message) {
    case WM_ENTERSIZEMOVE:
        // With the depth above 0, PlaceDropDown closes an open list, so it is not dragged along
        // while the window is moved or resized.
        ++m_sizeMoveDepth;
        PlaceDropDown(false);
        break;
    case WM_EXITSIZEMOVE:
        // An enter message can have been skipped while m_busy was raised, so the depth is kept
        // from falling below 0.
        if (m_sizeMoveDepth > 0)
            --m_sizeMoveDepth;
        PlaceDropDown(false);
        break;
    case WM_SIZE:
        // A size change outside a drag, such as one made by code, only lays out an open list
        // again.
        if (m_sizeMoveDepth == 0 && !m_closed)
            PlaceDropDown(true);
        break;
    default:
        break;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Painting

void ReportViewCombo::DrawCombo(HDC dc)
{
    if (!m_list)
        return;
    RECT client = GetClientRect();
    const bool enabled = IsWindowEnabled(m_handle) != FALSE;
    const bool focused = HasFocus(true);
    int32_t row = GetSelectedIndex();
    bool greyed = false;
    // With nothing selected, the last current row is painted in grey as a reminder of where the
    // keys will go on.
    if (row < 0 && m_current >= 0 && RowAt(m_current)) {
        row = m_current;
        greyed = true;
    }
    RECT inside = client;
    // DFCS_ADJUSTRECT shrinks the rectangle to the inside of the frame, and the text and button
    // areas are cut from that.
    DrawFrameControl(dc, &inside, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED | DFCS_ADJUSTRECT);
    FillRect(dc, &inside, GetSysColorBrush(COLOR_WINDOW));
    const int32_t thumb = GetSystemMetrics(SM_CXHTHUMB);
    RECT button = inside;
    button.left = button.right - thumb;
    RECT text = inside;
    text.left += 2;
    text.right = button.left - 2;
    COLORREF textColour = GetSysColor(!enabled || greyed ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
    COLORREF backColour = GetSysColor(COLOR_WINDOW);
    // The highlight is drawn only while the list is closed; an open list shows the selection
    // itself. A greyed row gets a highlight mixed 60 percent with the window colour.
    if (m_closed && focused) {
        RECT fill = inside;
        fill.right = button.left;
        InflateRect(&fill, -1, -1);
        backColour = GetSysColor(COLOR_HIGHLIGHT);
        if (greyed)
            backColour = RvcBlend(backColour, GetSysColor(COLOR_WINDOW), 60);
        HBRUSH brush = CreateSolidBrush(backColour);
        FillRect(dc, &fill, brush);
        DeleteObject(brush);
        textColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    DrawFrameControl(dc, &button, DFC_BUTTON,
                     DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (m_closed ? 0 : DFCS_PUSHED) |
                         (enabled ? 0 : DFCS_INACTIVE));
    {
        // The arrow moves one pixel right and down while the list is open, to match the pushed
        // button. Around a centre of 50, 10 its corners are 47, 8 and 53, 8 and 50, 11.
        const int32_t shift = m_closed ? 0 : 1;
        const int32_t cx = (button.left + button.right) / 2 + shift;
        const int32_t cy = (button.top + button.bottom) / 2 + shift;
        POINT arrow[3] = {{cx - 3, cy - 2}, {cx + 3, cy - 2}, {cx, cy + 1}};
        HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Polygon(dc, arrow, 3);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
    }
    const ReportComboRow* r = RowAt(row);
    if (!r)
        return;
    wFont* font = GetFont();
    HGDIOBJ oldFont = font ? SelectObject(dc, font->Handle()) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColour);
    ReportComboRow* rowData = const_cast<ReportComboRow*>(r);
    const VokText& first = rowData->texts.At(0);
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(first.CStr()), -1, &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (rowData->texts.Count() > 1) {
        VokText rest;
        // The further columns are joined with single blanks, empty ones left out, and drawn
        // right-aligned in the space that the first text leaves.
        for (int32_t c = 1; c < rowData->texts.Count(); ++c) {
            if (rowData->texts.At(c).IsEmpty())
                continue;
            if (!rest.IsEmpty())
                rest += VokText(u" ");
            rest += rowData->texts.At(c);
        }
        SIZE firstSize = {};
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(first.CStr()), first.Length(),
                              &firstSize);
        RECT restRect = text;
        restRect.left += firstSize.cx;
        if (!rest.IsEmpty() && restRect.left < restRect.right) {
            // Halfway between text and background colour, so the further columns look weaker than
            // the first on either background.
            SetTextColor(dc, RvcBlend(textColour, backColour, 50));
            DrawTextW(dc, reinterpret_cast<LPCWSTR>(rest.CStr()), -1, &restRect,
                      DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    if (m_closed && focused) {
        RECT focus = text;
        DrawFocusRect(dc, &focus);
    }
}

// Keeps the order of first appearance and adds a group only if no exactly equal text is in the
// list yet.
void ReportViewCombo::AddDistinctGroup(DynArray<VokText>& groups, const VokText& group)
{
    for (int32_t g = 0; g < groups.Count(); ++g)
        if (groups.At(g).EqualsExact(group))
            return;
    groups.InsertAt(group, -1);
}

// Sorts in place by swapping neighbours. Only a strictly greater text moves, so equal ones keep
// their order.
void ReportViewCombo::SortGroupsNaturally(DynArray<VokText>& groups)
{
    // Insertion sort: heading lists are short.
    for (int32_t i = 1; i < groups.Count(); ++i)
        for (int32_t j = i; j > 0 && groups.At(j - 1).CompareNatural(groups.At(j), true, false) > 0;
             --j) {
            VokText swap = groups.At(j);
            groups.At(j) = groups.At(j - 1);
            groups.At(j - 1) = swap;
        }
}
