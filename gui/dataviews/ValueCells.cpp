/*
 * Moves values between a bound variable, a held value and the child window that edits it.
 * DataStore links the variable to the held value, while each cell's ToControl and FromControl link
 * the held value to the window; BoundCell's Load and Save chain these steps in opposite
 * directions. A window exists only from the first shown Place until ReleaseControl or the
 * destructor, so the shared methods test m_control first. Notification handlers update the held
 * value and leave the variable to Save. ColourCell keeps its own colour and bypasses the DataStore
 * steps.
 */
#include "gui/dataviews/ValueCells.h"

#include <commdlg.h>

#include <new>

namespace {

// Copies each text, so a cell does not depend on the caller's array after construction. Null
// entries are skipped, which moves the later texts down one index.
void CopyTexts(const DynPtrArray<VokText>& from, DynPtrArray<VokText>& to)
{
    for (int32_t i = 0; i < from.Count(); ++i)
        if (const VokText* text = from.Items()[i])
            to.InsertAt(new (std::nothrow) VokText(*text), -1);
}

// Appends the texts to a combo box's list, in their order.
void AddComboTexts(HWND combo, const DynPtrArray<VokText>& texts)
{
    for (int32_t i = 0; i < texts.Count(); ++i)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts.Items()[i]->CStr()));
}

void DrawBitmapCentred(HDC dc, const RECT& rect, HBITMAP bitmap)
{
    BITMAP info = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info))
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // A 16 pixel wide bitmap in a cell from 0 to 30 starts at (0 + 30 - 16) / 2 = 7. One 40 wide
    // starts at -5 and sticks out equally on both sides.
    const int32_t x = (rect.left + rect.right - info.bmWidth) / 2;
    const int32_t y = (rect.top + rect.bottom - info.bmHeight) / 2;
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before that is deleted; it belongs to the caller and can
    // be selected into only one DC at a time.
    SelectObject(memory, old);
    DeleteDC(memory);
}

void DrawButtonFace(const DRAWITEMSTRUCT& item)
{
    RECT rect = item.rcItem;
    UINT state = DFCS_BUTTONPUSH;
    if (item.itemState & ODS_SELECTED)
        state |= DFCS_PUSHED;
    if (item.itemState & ODS_DISABLED)
        state |= DFCS_INACTIVE;
    DrawFrameControl(item.hDC, &rect, DFC_BUTTON, state);
}

void DrawMark(HDC dc, const RECT& rect, const char16_t* mark)
{
    RECT text = rect;
    // Transparent mode lets the button face drawn before show behind the mark.
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(mark), -1, &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

} // namespace

// ---- BoundCell ----------------------------------------------------------------

BoundCell::BoundCell(MultiBox* grid, int32_t internalKind, int32_t tabOrder)
    : Cell(KindPlain), DataStore(internalKind), m_grid(grid), m_control(nullptr),
      m_editorShown(1), m_readOnly(grid && grid->IsReadOnly() ? 1 : 0), m_tabOrder(tabOrder)
{
}

BoundCell::~BoundCell()
{
    // The grid's window may already have destroyed its children, hence the IsWindow test. Text not
    // yet taken over from the control is dropped here.
    if (m_control && IsWindow(m_control))
        DestroyWindow(m_control);
}

int32_t BoundCell::Load()
{
    // The held value has to be fresh before ToControl, which shows that value and not the
    // variable.
    const int32_t result = DataStore::Load();
    if (m_control)
        ToControl();
    return result;
}

int32_t BoundCell::Save()
{
    if (m_control)
        FromControl();
    return DataStore::Save();
}

bool BoundCell::Validate()
{
    // Takes over what the control shows first, so that the check covers an edit still in progress.
    if (m_control)
        FromControl();
    return DataStore::Validate();
}

VokText BoundCell::ControlText() const
{
    VokText text;
    if (!m_control)
        return text;
    // The length leaves out the terminator, so both the buffer and the copy need one more: "abc"
    // takes 4 characters.
    const int32_t length = GetWindowTextLengthW(m_control);
    if (!text.Reserve(length + 1, false))
        return text;
    GetWindowTextW(m_control, reinterpret_cast<LPWSTR>(text.CStr()), length + 1);
    // The window wrote straight into the buffer, so the text has to work out its length again.
    text.UpdateLength();
    return text;
}

void BoundCell::SetControlText(const VokText& text)
{
    if (m_control)
        SetWindowTextW(m_control, reinterpret_cast<LPCWSTR>(text.CStr()));
}

// The window starts hidden, without WS_VISIBLE, and its 10 by 10 size only lasts until Place moves
// it. For a child window the menu argument carries the control id.
HWND BoundCell::MakeControl(HWND grid, int32_t id, const char16_t* windowClass, uint32_t style)
{
    return CreateWindowExW(0, reinterpret_cast<LPCWSTR>(windowClass),
                           reinterpret_cast<LPCWSTR>(u""),
                           WS_CHILD | style, 0, 0, 10, 10, grid,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

void BoundCell::Place(HWND grid, int32_t id, const RECT& rect, bool shown)
{
    if (!m_control) {
        // Editors are made as their rows come into view: a long grid
        // never holds a window per row.
        if (!shown)
            return;
        m_control = CreateControl(grid, id);
        if (!m_control)
            return;
        // A new window knows nothing of the cell, so the value and the read-only and disabled
        // states gathered so far are applied now.
        ToControl();
        SetReadOnly(m_readOnly != 0);
        if (IsDisabled())
            EnableWindow(m_control, FALSE);
    }
    // The id is set on each call, as the grid may pass another one for a control that already
    // exists.
    SetWindowLongPtrW(m_control, GWLP_ID, id);
    // A combo box's height includes its drop list: a cell 20 high with a DropHeight of 160 gives a
    // window 180 high.
    MoveWindow(m_control, rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top + DropHeight(), FALSE);
    // SW_SHOWNA shows the editor without activating it, so laying out rows does not pull the focus
    // away.
    ShowWindow(m_control, shown && m_editorShown && !IsDisabled() ? SW_SHOWNA : SW_HIDE);
}

void BoundCell::RestoreControl()
{
    if (m_control)
        ToControl();
}

void BoundCell::ReleaseControl()
{
    if (!m_control)
        return;
    FromControl();
    HWND control = m_control;
    // Cleared before the window goes, so that code reached by messages during the destruction
    // finds no control in this cell.
    m_control = nullptr;
    if (IsWindow(control))
        DestroyWindow(control);
}

bool BoundCell::Disable()
{
    // Read before the flag is set, so a second call in a row returns false.
    const bool was = !IsDisabled();
    SetDisabled(true);
    if (m_control)
        ShowWindow(m_control, SW_HIDE);
    return was;
}

void BoundCell::SetEditorShown(bool shown)
{
    // Set before the layout below, because Place reads the flag. Hiding can be done here, but
    // showing needs the grid, which knows the cell's rectangle and whether its row is in view.
    m_editorShown = shown ? 1 : 0;
    if (m_control && !shown)
        ShowWindow(m_control, SW_HIDE);
    else if (m_control && !IsDisabled() && m_grid)
        m_grid->LayoutRows();
}

void BoundCell::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly ? 1 : 0;
    // Read-only is done by disabling the window. Lifting it leaves the window of a disabled cell
    // disabled.
    if (m_control)
        EnableWindow(m_control, readOnly || IsDisabled() ? FALSE : TRUE);
}

// ---- TextCell -----------------------------------------------------------------

TextCell::TextCell(MultiBox* grid, VokText* variable, int32_t tabOrder)
    : BoundCell(grid, DataKindText, tabOrder)
{
    if (variable) {
        BindText(variable);
        // No window exists yet, so the base Load is enough to fill the held value.
        DataStore::Load();
    }
}

HWND TextCell::CreateControl(HWND grid, int32_t id)
{
    return MakeControl(grid, id, u"EDIT", WS_TABSTOP | ES_AUTOHSCROLL);
}

bool TextCell::OnControlNotify(int32_t code)
{
    // Typing reaches the held text only when the focus leaves; until then RestoreControl can still
    // bring back the old text.
    if (code != EN_KILLFOCUS)
        return false;
    FromControl();
    return true;
}

void TextCell::ToControl()
{
    SetControlText(HeldText());
}

void TextCell::FromControl()
{
    SetHeldText(ControlText());
}

// ---- RealCell -----------------------------------------------------------------

RealCell::RealCell(MultiBox* grid, double* variable, double minimum, double maximum,
                   int32_t minDecimals, int32_t maxDecimals, bool feetInches, int32_t tabOrder)
    : TextCell(grid, nullptr, tabOrder)
{
    // TextCell got a null variable, so nothing is loaded until the format and range are in place
    // and the double is bound.
    SetRealFormat(minDecimals, maxDecimals);
    SetImperial(feetInches ? 1 : 0);
    // A range of 0 to 10 is set, while 0 and 0 leaves the value without limits.
    if (minimum != 0 || maximum != 0)
        SetRange(minimum, maximum);
    if (variable) {
        BindDouble(variable);
        DataStore::Load();
    }
}

// ---- StaticTextCell -------------------------------------------------------------

StaticTextCell::StaticTextCell(MultiBox* grid, const char16_t* text)
    : BoundCell(grid, DataKindText, -1)
{
    SetHeldText(VokText(text ? text : u""));
}

// ---- TextSelectionCell ----------------------------------------------------------

TextSelectionCell::TextSelectionCell(MultiBox* grid, VokText* variable,
                                     const DynPtrArray<VokText>& texts, bool sorted,
                                     int32_t tabOrder)
    : BoundCell(grid, DataKindText, tabOrder), m_sorted(sorted ? 1 : 0)
{
    CopyTexts(texts, m_texts);
    if (variable) {
        BindText(variable);
        DataStore::Load();
    }
}

// Sorting the list is harmless to the binding, since the cell holds the text and not its index.
HWND TextSelectionCell::CreateControl(HWND grid, int32_t id)
{
    HWND combo = MakeControl(grid, id, u"COMBOBOX",
                             WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL |
                                 (m_sorted ? CBS_SORT : 0));
    if (!combo)
        return nullptr;
    AddComboTexts(combo, m_texts);
    return combo;
}

bool TextSelectionCell::OnControlNotify(int32_t code)
{
    if (code == CBN_SELCHANGE) {
        // The edit part shows the chosen text only after this notice.
        const LRESULT chosen = SendMessageW(m_control, CB_GETCURSEL, 0, 0);
        if (chosen == CB_ERR)
            return false;
        const LRESULT length = SendMessageW(m_control, CB_GETLBTEXTLEN, chosen, 0);
        VokText text;
        if (length < 0 || !text.Reserve(int32_t(length) + 1, false))
            return false;
        SendMessageW(m_control, CB_GETLBTEXT, chosen, reinterpret_cast<LPARAM>(text.CStr()));
        text.UpdateLength();
        // Puts the choice into the edit part now, so that a FromControl before Windows updates it
        // reads the new text and not the old one.
        SetControlText(text);
        SetHeldText(text);
        return true;
    }
    // Covers typed text, which need not be in the list.
    if (code == CBN_KILLFOCUS) {
        FromControl();
        return true;
    }
    return false;
}

void TextSelectionCell::ToControl()
{
    SetControlText(HeldText());
}

void TextSelectionCell::FromControl()
{
    SetHeldText(ControlText());
}

// ---- UnsortedCell ---------------------------------------------------------------

UnsortedCell::UnsortedCell(MultiBox* grid, int32_t* variable, const DynPtrArray<VokText>& texts,
                           int32_t tabOrder)
    : BoundCell(grid, DataKindInt, tabOrder)
{
    CopyTexts(texts, m_texts);
    if (variable) {
        BindInt(variable);
        DataStore::Load();
    }
}

HWND UnsortedCell::CreateControl(HWND grid, int32_t id)
{
    // CBS_SORT must stay out: the position in the list is the stored value and has to match the
    // index in m_texts.
    HWND combo = MakeControl(grid, id, u"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    if (!combo)
        return nullptr;
    AddComboTexts(combo, m_texts);
    return combo;
}

bool UnsortedCell::OnControlNotify(int32_t code)
{
    if (code != CBN_SELCHANGE)
        return false;
    FromControl();
    return true;
}

VokText UnsortedCell::DisplayText() const
{
    const int32_t i = HeldInt();
    return i >= 0 && i < m_texts.Count() ? *m_texts.Items()[i] : VokText();
}

void UnsortedCell::ToControl()
{
    const int32_t i = HeldInt();
    // An index outside the list, such as 3 with three texts, becomes -1, which clears the
    // selection and leaves the held value alone.
    SendMessageW(m_control, CB_SETCURSEL, i >= 0 && i < m_texts.Count() ? i : -1, 0);
}

void UnsortedCell::FromControl()
{
    const LRESULT chosen = SendMessageW(m_control, CB_GETCURSEL, 0, 0);
    // With nothing selected the held index stays, so an out-of-range value survives a Save.
    if (chosen != CB_ERR)
        SetHeldInt(int32_t(chosen));
}

// ---- ToggleButtonCell -----------------------------------------------------------

ToggleButtonCell::ToggleButtonCell(MultiBox* grid, int32_t* variable, HBITMAP off, HBITMAP on,
                                   int32_t tabOrder)
    : BoundCell(grid, DataKindInt, tabOrder), m_bitmaps{off, on}
{
    if (variable) {
        BindInt(variable);
        DataStore::Load();
    }
}

HWND ToggleButtonCell::CreateControl(HWND grid, int32_t id)
{
    return MakeControl(grid, id, u"BUTTON", WS_TABSTOP | BS_OWNERDRAW);
}

void ToggleButtonCell::DrawControl(const DRAWITEMSTRUCT& item)
{
    DrawButtonFace(item);
    // Any value other than 0 counts as on and indexes the second bitmap; the bitmap or mark is
    // chosen for each state separately.
    const int32_t on = HeldInt() ? 1 : 0;
    if (m_bitmaps[on])
        DrawBitmapCentred(item.hDC, item.rcItem, m_bitmaps[on]);
    else
        DrawMark(item.hDC, item.rcItem, on ? u"\u25CF" : u"\u25CB");
}

bool ToggleButtonCell::OnControlNotify(int32_t code)
{
    if (code != BN_CLICKED)
        return false;
    // A held 5 counts as on, so the click makes it 0 and the next one 1.
    SetHeldInt(HeldInt() ? 0 : 1);
    // An owner-drawn button does not know that its picture depends on the held value, so it must
    // be told to repaint.
    InvalidateRect(m_control, nullptr, TRUE);
    return true;
}

// ---- ColourCell -----------------------------------------------------------------

ColourCell::ColourCell(MultiBox* grid, RGBColour* variable, int32_t tabOrder)
    : BoundCell(grid, DataKindNone, tabOrder), m_variable(variable)
{
    if (variable)
        m_colour = *variable;
}

HWND ColourCell::CreateControl(HWND grid, int32_t id)
{
    return MakeControl(grid, id, u"BUTTON", WS_TABSTOP | BS_OWNERDRAW);
}

void ColourCell::DrawControl(const DRAWITEMSTRUCT& item)
{
    DrawButtonFace(item);
    RECT swatch = item.rcItem;
    InflateRect(&swatch, -4, -4);
    const uint32_t word = m_colour.Word();
    // The lowest byte is red: the word 0xFF8040 gives red 0x40, green 0x80 and blue 0xFF.
    HBRUSH brush = CreateSolidBrush(RGB(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF));
    FillRect(item.hDC, &swatch, brush);
    DeleteObject(brush);
}

bool ColourCell::OnControlNotify(int32_t code)
{
    if (code != BN_CLICKED)
        return false;
    // Static, so the custom colours mixed in the chooser are shared by all colour cells and last
    // while the program runs.
    static COLORREF custom[16] = {};
    CHOOSECOLORW choice = {};
    choice.lStructSize = sizeof(choice);
    // The top-level window is the owner, so the modal chooser blocks the whole window and not just
    // the button.
    choice.hwndOwner = GetAncestor(m_control, GA_ROOT);
    const uint32_t word = m_colour.Word();
    choice.rgbResult = RGB(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF);
    choice.lpCustColors = custom;
    choice.Flags = CC_RGBINIT | CC_FULLOPEN;
    // Cancelling or a failure keeps the colour and reports no change.
    if (!ChooseColorW(&choice))
        return false;
    m_colour = RGBColour(int32_t(GetRValue(choice.rgbResult)), int32_t(GetGValue(choice.rgbResult)),
                         int32_t(GetBValue(choice.rgbResult)));
    InvalidateRect(m_control, nullptr, TRUE);
    return true;
}

// Replaces the BoundCell version, because the colour lives in m_colour. The control has no text to
// set and only needs repainting.
int32_t ColourCell::Load()
{
    if (!m_variable)
        return 0;
    m_colour = *m_variable;
    if (m_control)
        InvalidateRect(m_control, nullptr, TRUE);
    return 1;
}

int32_t ColourCell::Save()
{
    if (m_variable)
        *m_variable = m_colour;
    return 1;
}

// ---- ButtonCell -----------------------------------------------------------------

ButtonCell::ButtonCell(MultiBox* grid, HBITMAP bitmap, int32_t command)
    : BoundCell(grid, DataKindNone, -1), m_bitmap(bitmap), m_command(command)
{
    // The held integer starts as the command; no variable is bound to it.
    SetHeldInt(command);
}

HWND ButtonCell::CreateControl(HWND grid, int32_t id)
{
    // BS_NOTIFY: the grid learns when the button takes the focus.
    return MakeControl(grid, id, u"BUTTON", BS_OWNERDRAW | BS_NOTIFY);
}

void ButtonCell::SetBitmap(HBITMAP bitmap)
{
    m_bitmap = bitmap;
    if (m_control)
        InvalidateRect(m_control, nullptr, TRUE);
}

void ButtonCell::DrawControl(const DRAWITEMSTRUCT& item)
{
    DrawButtonFace(item);
    if (m_bitmap)
        DrawBitmapCentred(item.hDC, item.rcItem, m_bitmap);
    else
        DrawMark(item.hDC, item.rcItem, u"\u00D7");
}

bool ButtonCell::OnControlNotify(int32_t code)
{
    // A click alters no value here. It is reported as a change so that the grid passes it on, and
    // focus notices are not.
    return code == BN_CLICKED;
}
