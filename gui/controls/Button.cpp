/*
 * Implements buttons over the system's button window: check state translation, owner-drawn
 * painting, a flashing highlight, a command menu for a held button, and check boxes that edit bits
 * of an int. Painting runs from DrawItem to Draw, which uses the same face and caption helpers
 * that derived classes reach through DrawFace and DrawCaption. Two timers call static functions
 * with the button as argument; one flips the flash flag, the other opens the menu. The Button base
 * creates no window; the derived constructors that take a parent do so before the setup that needs
 * a handle.
 */
#include "gui/controls/Button.h"

#include "app/Timer.h"
#include "core/IntRect.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"

namespace {

constexpr int32_t ButtonSetFocus = BN_SETFOCUS;
constexpr int32_t ButtonKillFocus = BN_KILLFOCUS;

// The face of an owner-drawn button; rect becomes the content rectangle.
void DrawButtonFace(Display& display, HWND window, IntRect& rect, uint32_t state)
{
    bool pressed = (state & ODS_SELECTED) != 0;
    if (display.OpenTheme(window, u"BUTTON")) {
        // Pressed wins over hot and focus: selected with focus gives 3, focus alone 2, neither 1.
        int32_t themeState = pressed ? 3 : (state & (ODS_HOTLIGHT | ODS_FOCUS)) ? 2 : 1;
        display.DrawThemeBackground(1, themeState, rect);
        rect = display.GetThemeContentRect(1, themeState, rect);
        display.CloseTheme();
    } else {
        // DFCS_ADJUSTRECT makes DrawFrameControl reduce rect to the inside of the frame, matching
        // what the themed branch gets from GetThemeContentRect.
        UINT flags = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
        if (pressed)
            flags |= DFCS_PUSHED;
        if (state & ODS_DISABLED)
            flags |= DFCS_INACTIVE;
        DrawFrameControl(display.GetDC(), rect.Raw(), DFC_BUTTON, flags);
        if (state & ODS_FOCUS) {
            IntRect focus = rect;
            if (pressed)
                focus.Offset(IntPoint(1, 1));
            focus.right -= 1;
            focus.bottom -= 1;
            display.DrawFocusRect(focus);
        }
    }
    if (pressed)
        rect.Offset(IntPoint(1, 1));
}

// The caption centred in rect, embossed when disabled.
void DrawButtonCaption(Display& display, const VokText& text, IntRect rect, uint32_t state)
{
    int32_t mode = display.SetBkMode(TRANSPARENT);
    IntRect used;
    // The light copy goes one pixel right and down and is drawn first; the shadow copy lands on
    // top of it, which gives the embossed look.
    if (state & ODS_DISABLED) {
        RGBColour light(static_cast<uint32_t>(GetSysColor(COLOR_BTNHIGHLIGHT)));
        RGBColour shadow(static_cast<uint32_t>(GetSysColor(COLOR_BTNSHADOW)));
        IntRect moved = rect;
        moved.Offset(IntPoint(1, 1));
        display.DrawTextWrapped(used, text.CStr(), moved, 0, 0, &light);
        IntRect plain = rect;
        display.DrawTextWrapped(used, text.CStr(), plain, 0, 0, &shadow);
    } else {
        RGBColour colour(static_cast<uint32_t>(GetSysColor(COLOR_BTNTEXT)));
        IntRect plain = rect;
        display.DrawTextWrapped(used, text.CStr(), plain, 0, 0, &colour);
    }
    display.SetBkMode(mode);
}

} // namespace

// -------------------------------------------------------------------- Button

Button::Button(DialogFrame* dialog, int32_t controlId)
    : Control(dialog, controlId, ButtonSetFocus, ButtonKillFocus)
{
    m_className = u"BUTTON";
}

Button::Button(Window* parent, StdSize* layout, uint32_t style, int32_t controlId)
    : Control(parent, layout, style, controlId, ButtonSetFocus, ButtonKillFocus)
{
    m_className = u"BUTTON";
}

Button::~Button() = default;

bool Button::IsThreeState()
{
    // The button types are values, not separate bits, so the whole masked field is compared.
    uint32_t type = GetStyle() & BS_TYPEMASK;
    return type == BS_3STATE || type == BS_AUTO3STATE;
}

LRESULT Button::SetCheck(int32_t value)
{
    if (!m_handle)
        return 0;
    WPARAM state = BST_UNCHECKED;
    // CheckMixed cast to int32_t is negative, so CheckBox::Load reaches the indeterminate state
    // through this branch.
    if (value < 0)
        state = IsThreeState() ? BST_INDETERMINATE : BST_UNCHECKED;
    else if (value != 0)
        state = BST_CHECKED;
    return SendMessageW(m_handle, BM_SETCHECK, state, 0);
}

uint32_t Button::GetCheck()
{
    if (!m_handle)
        return 0;
    LRESULT state = SendMessageW(m_handle, BM_GETCHECK, 0, 0);
    if (state == BST_CHECKED)
        return 1;
    if (state == BST_INDETERMINATE)
        return CheckMixed;
    return 0;
}

// ---------------------------------------------------------------- PushButton

PushButton::PushButton(DialogFrame* dialog, int32_t controlId)
    : Button(dialog, controlId), m_flashTimer(nullptr), m_popupTimer(nullptr), m_flashOn(0)
{
    InitPushButton();
}

PushButton::PushButton(Window* parent, StdSize* layout, uint32_t style, const char16_t* text,
                       int32_t controlId)
    : Button(parent, layout, style, controlId), m_flashTimer(nullptr), m_popupTimer(nullptr),
      m_flashOn(0)
{
    Control::Create();
    if (text)
        SetWindowText(text);
    InitPushButton();
}

PushButton::~PushButton()
{
    // Both timers call back with this button as their argument, so they must not outlive it.
    delete m_flashTimer;
    delete m_popupTimer;
}

void PushButton::InitPushButton()
{
    if (!m_handle)
        return;
    m_dlgCode |= DLGC_WANTARROWS | DLGC_WANTCHARS;
    if ((GetStyle() & 0xB) == 0)
        m_dlgCode |= DLGC_DEFPUSHBUTTON;
}

LRESULT PushButton::OnMessage(const WinMessage& message)
{
    // Releasing the button before the delay ends stops the timer, so a short click opens no menu.
    // The message goes on to Control either way.
    if (m_popupTimer) {
        if (message.message == WM_LBUTTONDOWN)
            m_popupTimer->Start(false);
        else if (message.message == WM_LBUTTONUP)
            m_popupTimer->Stop();
    }
    return Control::OnMessage(message);
}

void PushButton::DrawFace(Display& display, HWND window, IntRect& rect, uint32_t state)
{
    DrawButtonFace(display, window, rect, state);
}

void PushButton::DrawCaption(Display& display, const VokText& text, const IntRect& rect,
                             uint32_t state)
{
    DrawButtonCaption(display, text, rect, state);
}

LRESULT PushButton::DrawItem(const WinMessage& message)
{
    const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam);
    if (!item || item->CtlType != ODT_BUTTON)
        return 0;
    Draw(*item);
    return 1;
}

void PushButton::Draw(const DRAWITEMSTRUCT& item)
{
    if (!item.hDC)
        return;
    IntRect rect(item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
    Display display(this);
    display.BeginPaint(item.hDC);
    DrawButtonFace(display, m_handle, rect, item.itemState);
    if (m_flashOn) {
        // Filled after the face and before the caption, so the text stays on top of the highlight.
        wBrush highlight(RGBColour(static_cast<uint32_t>(GetSysColor(COLOR_HIGHLIGHT))));
        display.FillRect(rect, &highlight);
    }
    wFont* font = GetFont();
    display.PushFont(font);
    DrawButtonCaption(display, GetWindowText(), rect, item.itemState);
    display.PopFont();
    display.EndPaint();
}

int32_t PushButton::ToggleFlash(void* button)
{
    PushButton* self = static_cast<PushButton*>(button);
    self->m_flashOn = self->m_flashOn ? 0 : 1;
    self->Invalidate(nullptr, true);
    return 1;
}

void PushButton::StartFlash(uint32_t period)
{
    // A restart keeps the current phase and replaces only the timer. A first start lights the
    // button at once; the timer then turns it off after one period and on again after two.
    if (m_flashTimer) {
        delete m_flashTimer;
        m_flashTimer = nullptr;
    } else {
        m_flashOn = 1;
        Invalidate(nullptr, true);
    }
    m_flashTimer = new Timer(this, &PushButton::ToggleFlash, period, u"PushButton::ToggleFlash",
                             true);
}

void PushButton::StopFlash()
{
    if (!m_flashTimer)
        return;
    delete m_flashTimer;
    m_flashTimer = nullptr;
    if (m_flashOn) {
        m_flashOn = 0;
        Invalidate(nullptr, true);
    }
}

int32_t PushButton::AddPopupItem(const char16_t* text, int32_t commandId)
{
    // Texts and ids are parallel arrays, so they must grow and be cleared together. Id 0 marks a
    // separator and cannot serve as a command, because TrackPopupMenuEx also returns 0 when
    // nothing is chosen.
    m_popupTexts.InsertAt(VokText(text ? text : u""), -1);
    return m_popupIds.InsertAt(commandId, -1);
}

int32_t PushButton::AddPopupSeparator()
{
    return AddPopupItem(u"", 0);
}

void PushButton::ClearPopupItems()
{
    m_popupIds.RemoveAll();
    m_popupTexts.RemoveAll();
}

void PushButton::SetPopupDelay(uint32_t milliseconds)
{
    // The old timer goes first, so a press already being timed is dropped. With 0 the pointer
    // stays null and OnMessage starts nothing.
    delete m_popupTimer;
    m_popupTimer = nullptr;
    if (milliseconds)
        m_popupTimer = new OneShotTimer(this, &PushButton::PopupTimer, milliseconds,
                                        u"PushButton::ShowPopup", false);
}

int32_t PushButton::PopupTimer(void* button)
{
    static_cast<PushButton*>(button)->ShowPopup();
    return 1;
}

void PushButton::ShowPopup()
{
    int32_t count = m_popupIds.Count();
    if (count == 0 || !m_handle)
        return;
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = m_popupIds.At(i);
        if (id == 0)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(id),
                        reinterpret_cast<const WCHAR*>(m_popupTexts.At(i).CStr()));
    }
    // Below the button, left edges aligned; above it when there is less room.
    RECT button;
    GetWindowRect(m_handle, &button);
    TPMPARAMS params = { sizeof(TPMPARAMS), button };
    // TPM_RETURNCMD hands back the chosen id and TPM_NONOTIFY silences the menu's own
    // notifications, so the command is sent once, by the loop below. The call returns only when
    // the menu has closed.
    int32_t chosen = static_cast<int32_t>(TrackPopupMenuEx(
        menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL | TPM_RETURNCMD | TPM_NONOTIFY,
        button.left, button.bottom, m_handle, &params));
    DestroyMenu(menu);
    if (chosen == 0)
        return;
    // Ancestors without a live window are passed over and the first live one ends the walk. The id
    // travels in the low word of wParam, so it must fit in 16 bits; the zero high word equals
    // BN_CLICKED, as for a click.
    for (Window* w = m_parent; w; w = w->Parent()) {
        if (w->Handle()) {
            WinMessage command = { w->Handle(), reinterpret_cast<LPARAM>(m_handle),
                                   static_cast<WPARAM>(MAKEWPARAM(chosen, 0)), WM_COMMAND };
            Window::SendCustomMessage(w, command);
            break;
        }
    }
}

// ------------------------------------------------------------------ CheckBox

CheckBox::CheckBox(DialogFrame* dialog, int32_t controlId, int32_t* variable, uint32_t mask)
    : Button(dialog, controlId), m_mask(mask)
{
    InitCheckBox(variable, mask);
}

CheckBox::CheckBox(Window* parent, StdSize* layout, uint32_t style, const char16_t* text,
                   int32_t* variable, int32_t controlId, uint32_t mask)
    : Button(parent, layout, style | BS_CHECKBOX, controlId), m_mask(mask)
{
    Control::Create();
    if (text)
        SetWindowText(text);
    InitCheckBox(variable, mask);
}

CheckBox::~CheckBox() = default;

void CheckBox::InitCheckBox(int32_t* variable, uint32_t mask)
{
    m_mask = mask;
    // Kind and variable are set before Load reads through them. Load is named with its class
    // because a derived override is not active during construction.
    SetInternalKind(DataKindInt);
    BindInt(variable);
    CheckBox::Load();
}

int32_t CheckBox::Load()
{
    int32_t result = DataStore::Load();
    if (result) {
        uint32_t value = static_cast<uint32_t>(HeldInt());
        // Only the exact value CheckMixed means indeterminate. Otherwise the mask decides: with
        // mask 4, a value of 6 shows checked and 3 unchecked.
        if (value == CheckMixed)
            SetCheck(static_cast<int32_t>(CheckMixed));
        else
            SetCheck((value & m_mask) ? 1 : 0);
    }
    return result;
}

int32_t CheckBox::Save()
{
    // Start from the variable as it is now: other boxes on the same int may
    // have stored their bits since this one was loaded.
    DataStore::Load();
    uint32_t value = static_cast<uint32_t>(HeldInt());
    uint32_t check = GetCheck();
    if (check == CheckMixed) {
        // The mixed value is the whole variable's; bits of other boxes stay.
        uint32_t others = value & ~m_mask & ~CheckMixed;
        // With mask 4, a variable of 4 has no other bits and becomes CheckMixed, while 3 stays 3
        // because its bits belong to other boxes.
        if (value == CheckMixed || others == 0)
            value = CheckMixed;
    } else {
        // The mixed mark is removed first; otherwise a variable holding CheckMixed would, with
        // mask 1, become 0x80000001 instead of 1.
        value &= ~CheckMixed;
        // With mask 4, checking turns 3 into 7 and clearing turns 7 into 3. A mask of several bits
        // is written whole: with mask 6 a value of 2 shows checked and is saved as 6.
        if (check)
            value |= m_mask;
        else
            value &= ~m_mask;
    }
    SetHeldInt(static_cast<int32_t>(value));
    return DataStore::Save();
}

// --------------------------------------------------------------- RadioButton

RadioButton::RadioButton(DialogFrame* dialog, int32_t controlId) : Button(dialog, controlId) {}

RadioButton::RadioButton(Window* parent, StdSize* layout, uint32_t style, const char16_t* text,
                         int32_t controlId)
    : Button(parent, layout, style | BS_RADIOBUTTON, controlId)
{
    // Unlike CheckBox, no variable is bound here: the check state lives in the window and is
    // reached through SetCheck and GetCheck.
    Control::Create();
    if (text)
        SetWindowText(text);
}

RadioButton::~RadioButton() = default;
