/*
 * Binds a run of radio buttons to one int and paints a captioned frame around them. A button's
 * index is its control id minus m_firstId, so the ids must be consecutive and in array order.
 * AddButton routes clicks and arrow keys to the group; a click goes through SetSelection and is
 * then announced under the group's own id. Load turns the held int into checks and Save takes
 * m_selection back, so the variable lags behind the screen until Save runs.
 */
#include "gui/controls/RadioGroup.h"

#include "core/IntRect.h"
#include "gui/controls/Button.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wPen.h"
#include "gui/window/StdSize.h"

RadioGroup::RadioGroup(DialogFrame* dialog, int32_t groupId, int32_t firstId, int32_t lastId,
                       int32_t* variable)
    : Control(dialog, groupId, -1, -1), m_buttons(false), m_firstId(firstId < lastId ? firstId : lastId),
      m_selection(-1)
{
    if (!m_display)
        SetDisplay(new Display(this));
    AddStyle(WS_CLIPSIBLINGS);
    m_kind = WindowKindRadioGroup;
    int32_t last = firstId < lastId ? lastId : firstId;
    // With firstId 105 and lastId 101 the loop still runs upward from 101 to 105, which gives five
    // buttons with 101 at index 0.
    for (int32_t id = m_firstId; id <= last; ++id)
        AddButton(new RadioButton(dialog, id));
    Finish(variable);
}

RadioGroup::RadioGroup(Window* parent, uint32_t style, const DynPtrArray<RadioButton>& buttons,
                       int32_t* variable, int32_t controlId)
    : Control(parent, new StdSize(), style | WS_VISIBLE | WS_CLIPSIBLINGS, controlId, -1, -1),
      m_buttons(false), m_firstId(0), m_selection(-1)
{
    if (!m_display)
        SetDisplay(new Display(this));
    m_kind = WindowKindRadioGroup;
    int32_t count = buttons.Count();
    if (count > 0 && const_cast<DynPtrArray<RadioButton>&>(buttons).At(0))
        m_firstId = const_cast<DynPtrArray<RadioButton>&>(buttons).At(0)->ControlId();
    for (int32_t i = 0; i < count; ++i)
        AddButton(const_cast<DynPtrArray<RadioButton>&>(buttons).At(i));
    Finish(variable);
}

RadioGroup::~RadioGroup()
{
    // The buttons are the dialog's or the caller's; only their bindings to
    // this group go (EvtFul removes bindings of a destroyed target).
    m_buttons.SetSize(0);
}

// A null button still takes its slot, which keeps the indexes of those after it equal to id minus
// m_firstId.
void RadioGroup::AddButton(RadioButton* button)
{
    m_buttons.InsertAt(button, -1);
    if (!button)
        return;
    button->AddCommandHandler(Bind(this, &RadioGroup::OnButtonClick), button->ControlId(),
                              BN_CLICKED, button->Handle());
    button->AddHandler(Bind(this, &RadioGroup::OnArrowKey), WM_KEYDOWN);
    button->AddHandler(Bind(this, &RadioGroup::OnArrowKey), WM_SYSKEYDOWN);
    // Without DLGC_WANTARROWS the dialog manager would use the arrow keys itself and OnArrowKey
    // would not see them.
    button->SetDlgCode(button->DlgCode() | DLGC_WANTARROWS);
}

// Runs after the buttons are added, because SetSelection turns an index past the button count into
// -1. The held value starts at -1, so nothing is checked unless loading supplies an index.
void RadioGroup::Finish(int32_t* variable)
{
    SetInternalKind(DataKindInt);
    SetHeldInt(-1);
    BindInt(variable);
    DataStore::Load();
    SetSelection(HeldInt());
}

RadioButton* RadioGroup::GetButton(int32_t index) const
{
    if (index < 0 || index >= m_buttons.Count())
        return nullptr;
    return const_cast<DynPtrArray<RadioButton>&>(m_buttons).At(index);
}

// With three buttons, index 3 becomes -1, which unchecks the old button and returns false. An
// unchanged index touches no button. No handler is told from here; OnButtonClick does that.
bool RadioGroup::SetSelection(int32_t index)
{
    if (index < 0 || index >= m_buttons.Count())
        index = -1;
    if (index != m_selection) {
        if (RadioButton* old = GetButton(m_selection))
            old->SetCheck(0);
        m_selection = index;
        if (RadioButton* now = GetButton(m_selection))
            now->SetCheck(1);
    }
    return m_selection >= 0;
}

LRESULT RadioGroup::OnButtonClick(const WinMessage& message)
{
    // Bindings of code 0 see every notification; only a click selects.
    if (HIWORD(message.wParam) != BN_CLICKED)
        return 0;
    // With m_firstId 101, a click from control 103 gives index 2. The selection changes before the
    // dispatch below, so the group's handlers already read the new index.
    bool selected = SetSelection(static_cast<int32_t>(LOWORD(message.wParam)) - m_firstId);
    WinMessage click = { m_handle, reinterpret_cast<LPARAM>(m_handle),
                         static_cast<WPARAM>(MAKEWPARAM(m_controlId, BN_CLICKED)), WM_COMMAND };
    DispatchCommand(click);
    return selected ? 1 : 0;
}

LRESULT RadioGroup::OnArrowKey(const WinMessage& message)
{
    int32_t step = 0;
    switch (message.wParam) {
    case VK_LEFT:
    case VK_UP: step = -1; break;
    case VK_RIGHT:
    case VK_DOWN: step = 1; break;
    default: return 0;
    }
    // The step counts from the selected button and does not wrap: past either end GetButton
    // returns null and the focus stays. With no selection (-1), a forward key goes to index 0.
    if (RadioButton* target = GetButton(m_selection + step))
        target->SetFocus();
    return 1;
}

int32_t RadioGroup::Load()
{
    int32_t result = DataStore::Load();
    SetSelection(HeldInt());
    return result;
}

int32_t RadioGroup::Save()
{
    SetHeldInt(m_selection);
    return DataStore::Save();
}

void RadioGroup::Enable(bool enable)
{
    for (int32_t i = 0; i < m_buttons.Count(); ++i) {
        if (RadioButton* button = GetButton(i))
            button->Enable(enable);
    }
    if (m_handle)
        EnableWindow(m_handle, enable ? TRUE : FALSE);
}

// Mouse input that lands on the frame is passed to the first enabled child under the point, taken
// from the nearest ancestor that has a window. Left and right double clicks, and input over no
// such child, go to the base class.
LRESULT RadioGroup::OnMessage(const WinMessage& message)
{
    uint32_t id = message.message;
    bool mouse = id >= WM_MOUSEMOVE && id <= WM_MBUTTONUP && id != WM_LBUTTONDBLCLK &&
                 id != WM_RBUTTONDBLCLK;
    if (mouse && m_handle) {
        Window* live = nullptr;
        for (Window* w = m_parent; w; w = w->Parent()) {
            if (w->Handle()) {
                live = w;
                break;
            }
        }
        if (live) {
            // The coordinates are signed 16-bit values; without the casts, -5 would be read as
            // 65531.
            POINT point = { static_cast<int16_t>(LOWORD(message.lParam)),
                            static_cast<int16_t>(HIWORD(message.lParam)) };
            ::ClientToScreen(m_handle, &point);
            for (int32_t i = 0; i < live->ChildCount(); ++i) {
                Window* child = live->Child(i);
                HWND h = child ? child->Handle() : nullptr;
                // Other groups are skipped, which keeps two overlapping frames from sending a
                // message back and forth.
                if (!h || child == this || child->Kind() == WindowKindRadioGroup)
                    continue;
                if (!(GetWindowLongW(h, GWL_STYLE) & WS_CHILD) || !IsWindowEnabled(h))
                    continue;
                RECT area;
                ::GetClientRect(h, &area);
                POINT inChild = point;
                ::ScreenToClient(h, &inChild);
                if (inChild.x < area.left || inChild.x >= area.right || inChild.y < area.top ||
                    inChild.y >= area.bottom)
                    continue;
                SendMessageW(h, id, message.wParam, MAKELPARAM(inChild.x, inChild.y));
                return 0;
            }
        }
    }
    return Control::OnMessage(message);
}

COLORREF RadioGroup::BackColour()
{
    bool sheet = false;
    Display* display = GetDisplay();
    // Opening the theme only tests whether one is available. The climb then stops at the first
    // window that is not a child or has no parent.
    if (display && display->OpenTheme(m_handle, u"BUTTON")) {
        display->CloseTheme();
        Window* top = this;
        while (top->Parent() && (GetWindowLongW(top->Handle(), GWL_STYLE) & WS_CHILD))
            top = top->Parent();
        sheet = top->Kind() == WindowKindPropertySheet;
    }
    return GetSysColor(sheet ? COLOR_WINDOW : COLOR_BTNFACE);
}

LRESULT RadioGroup::OnEraseBkgndDisplay(const WinMessage& message)
{
    Display* display = GetDisplay();
    if (!display || !display->GetDC())
        return 0;
    RECT client = GetClientRect();
    wBrush brush(RGBColour(static_cast<uint32_t>(BackColour())));
    display->FillRect(IntRect(client.left, client.top, client.right, client.bottom), &brush);
    return 1;
}

LRESULT RadioGroup::OnPaint(const WinMessage& message)
{
    Display* display = GetDisplay();
    if (!display || !display->GetDC() || !m_handle)
        return 0;
    RECT c = GetClientRect();
    IntRect client(c.left, c.top, c.right, c.bottom);
    if (client.Width() < 2 || client.Height() < 2)
        return 0;
    bool enabled = IsWindowEnabled(m_handle) != FALSE;
    display->PushFont(GetFont());
    int32_t h = display->GetTextExtent(u"X").cy;
    if (display->OpenTheme(m_handle, u"BUTTON")) {
        IntRect frame = client;
        // The frame starts half a text line down, so the caption drawn at the top sits across its
        // upper edge: with a text height of 16 the edge is at 8.
        frame.top += h / 2;
        display->DrawThemeBackground(4, enabled ? 1 : 2, frame);
        display->CloseTheme();
    } else {
        IntRect frame = client;
        frame.Deflate(2);
        frame.top += h / 2;
        wPen light(RGBColour(static_cast<uint32_t>(GetSysColor(COLOR_BTNHIGHLIGHT))));
        wPen shadow(RGBColour(static_cast<uint32_t>(GetSysColor(COLOR_BTNSHADOW))));
        display->PushPen(&light);
        display->DrawOutline(frame);
        display->PopPen();
        frame.Offset(IntPoint(-1, -1));
        display->PushPen(&shadow);
        display->DrawOutline(frame);
        display->PopPen();
    }
    if (client.Width() > 8 && client.Height() > 8) {
        // Opaque text on the group's back colour blanks the frame line behind the caption. The old
        // mode and colours are put back for later drawing on the same Display.
        int32_t mode = display->SetBkMode(OPAQUE);
        RGBColour text(static_cast<uint32_t>(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW)));
        RGBColour previousText = display->SetTextColour(text);
        RGBColour previousBack = display->SetBkColour(RGBColour(static_cast<uint32_t>(BackColour())));
        VokText caption = GetWindowText();
        display->DrawText(IntPoint(client.left + 8, client.top), caption.CStr());
        display->SetTextColour(previousText);
        display->SetBkColour(previousBack);
        display->SetBkMode(mode);
    }
    display->PopFont();
    return 1;
}
