/*
 * Runs an owner-drawn button that holds one colour and lets a click replace it. Both constructors
 * force the owner-draw style and meet in InitColorSel, which seeds the colour from the bound
 * variable and hooks up clicks, tooltip and hot tracking. A click goes through the preset menu,
 * the colour dialog or both, and a message follows if the held colour ends up different. Two
 * parallel arrays hold the preset colours and names, and their last entry leads to the dialog.
 * Painting uses the held colour, so the bound variable matters only when values are loaded or
 * saved.
 */
#include "gui/controls/ColorSelButton.h"

#include "core/IntRect.h"
#include "core/UiText.h"
#include "gui/controls/ToolTipCtrl.h"
#include "gui/dialogs/ColourChoice.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/draw/Display.h"
#include "gui/menus/MenuItem.h"
#include "gui/menus/PopupMenu.h"

namespace {

constexpr int32_t kColourSelMoreText = 145;
constexpr int32_t kColourSelUnnamedText = 1413;
constexpr int32_t kColourSelHotRegion = 1;

IntRect ColourSelClientRect(HWND window)
{
    // A null window gives an empty rectangle, so the hot region can be registered before there is
    // a size; OnSize supplies the real one.
    RECT r = {0, 0, 0, 0};
    if (window)
        ::GetClientRect(window, &r);
    return IntRect(r.left, r.top, r.right, r.bottom);
}

void ColourSelFill(HDC dc, const IntRect& rect, COLORREF colour)
{
    // The brush belongs to this call and must be deleted after use, or each paint would leak a GDI
    // object.
    HBRUSH brush = CreateSolidBrush(colour);
    ::FillRect(dc, rect.Raw(), brush);
    DeleteObject(brush);
}

} // namespace

ColorSelButton::ColorSelButton(DialogFrame* dialog, int32_t controlId, RGBColour* variable,
                               const char16_t* caption, ToolTipCtrl* tips)
    : PushButton(dialog, controlId)
{
    if (m_handle) {
        // The button type is a number in the low four bits, not a set of flags, so it is cleared
        // before BS_OWNERDRAW goes in. A BS_DEFPUSHBUTTON (1) from the dialog template becomes 0xB
        // and the other style bits stay.
        const LONG_PTR style = GetWindowLongPtrW(m_handle, GWL_STYLE);
        if ((style & BS_TYPEMASK) != BS_OWNERDRAW)
            SetWindowLongPtrW(m_handle, GWL_STYLE, (style & ~LONG_PTR(BS_TYPEMASK)) | BS_OWNERDRAW);
    }
    InitColorSel(variable, caption, tips);
}

// The type bits are masked out first because OR-ing alone could form another type: BS_RADIOBUTTON
// (4) with BS_OWNERDRAW (0xB) would give 0xF. The base gets no caption; InitColorSel sets it.
ColorSelButton::ColorSelButton(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                               RGBColour* variable, const char16_t* caption, ToolTipCtrl* tips)
    : PushButton(parent, layout, (style & ~uint32_t(BS_TYPEMASK)) | BS_OWNERDRAW, nullptr, controlId)
{
    InitColorSel(variable, caption, tips);
}

ColorSelButton::~ColorSelButton() = default;

void ColorSelButton::InitColorSel(RGBColour* variable, const char16_t* caption, ToolTipCtrl* tips)
{
    // With a null caption the window keeps the text it already has, such as that of a dialog
    // template.
    if (caption && m_handle) {
        BeginRedrawLock();
        SetWindowText(caption);
        EndRedrawLock(true, false);
    }
    // Only the pointer is kept, so the variable must live as long as it is bound;
    // SetColourVariable(nullptr) unbinds it.
    m_boundColour = variable;
    if (variable)
        m_colour = *variable;
    if (tips)
        tips->AddTool(this, nullptr);
    AddCommandHandler(::Bind(this, &ColorSelButton::OnClicked), -1, BN_CLICKED, nullptr);
    HotTracker::Attach(this, true, true);
    // One region covers the whole client area. OnRegionState repaints when its state changes, and
    // DrawButton asks for that state to draw the hot look.
    AddRegion(kColourSelHotRegion, ColourSelClientRect(m_handle), nullptr, HotStateNormal);
}

int32_t ColorSelButton::AddPresetColour(RGBColour colour, const char16_t* name)
{
    // The first preset also creates the dialog entry, so the first call returns 2. Later presets
    // go in at the last index and push that entry on: [red, more] becomes [red, blue, more].
    if (m_presetColours.Count() == 0) {
        VokText more;
        more.Format(u"%s...", UiText(kColourSelMoreText));
        // Black is only a placeholder; ChooseFromUser overwrites this entry with the current
        // colour before each menu. Colours and names must be inserted at the same index to stay
        // paired.
        m_presetColours.InsertAt(RGBColour(0, 0, 0), -1);
        m_presetNames.InsertAt(new VokText(more), -1);
    }
    const int32_t last = m_presetColours.Count() - 1;
    m_presetColours.InsertAt(colour, last);
    m_presetNames.InsertAt(new VokText(name ? name : u""), last);
    return m_presetColours.Count();
}

// The result counts the colours added, not the entries: starting with no presets, PresetCount() is
// 9 afterwards because of the dialog entry.
int32_t ColorSelButton::AddStandardColours()
{
    static const struct
    {
        int32_t r, g, b, text;
    } kStandard[8] = {
        {0, 0, 0, 3322},       {255, 0, 0, 3327},   {255, 255, 0, 3324}, {0, 255, 0, 3326},
        {0, 255, 255, 3325},   {0, 0, 255, 3323},   {255, 0, 255, 3328}, {255, 255, 255, 3329},
    };
    for (const auto& c : kStandard)
        AddPresetColour(RGBColour(c.r, c.g, c.b), UiText(c.text));
    return 8;
}

// The index is not checked here. It should lie from 0 to PresetCount() - 1, where the last one is
// the dialog entry and not a true preset.
RGBColour ColorSelButton::PresetColour(int32_t index) const
{
    return const_cast<DynArray<RGBColour>&>(m_presetColours).At(index);
}

// Sends no change message and leaves the bound variable alone. With repaint false the old colour
// stays visible until the next paint.
void ColorSelButton::SetColour(RGBColour colour, bool repaint)
{
    m_colour = colour;
    if (repaint)
        Repaint();
}

bool ColorSelButton::AddColourChangedHandler(const EvtHandler& handler)
{
    return AddHandler(handler, ColourChangedMessage, -1, 0, nullptr);
}

bool ColorSelButton::RemoveColourChangedHandler(const EvtHandler& handler)
{
    return RemoveHandler(handler, ColourChangedMessage, -1, 0, nullptr);
}

void ColorSelButton::Repaint()
{
    if (!m_handle)
        return;
    // FALSE leaves the background unerased, which limits flicker, and UpdateWindow paints at once
    // instead of waiting for the message queue to run dry.
    InvalidateRect(m_handle, nullptr, FALSE);
    UpdateWindow(m_handle);
}

LRESULT ColorSelButton::OnClicked(const WinMessage&)
{
    ChooseFromUser();
    return 0;
}

bool ColorSelButton::ChooseFromUser()
{
    const RGBColour before = m_colour;
    const int32_t count = m_presetColours.Count();
    if (count == 0) {
        // The dialog works on a copy, so cancelling leaves m_colour as it was.
        RGBColour chosen = m_colour;
        if (ShowColourDialog(chosen))
            SetColour(chosen, true);
    } else {
        m_presetColours.At(count - 1) = m_colour;
        // With eight presets count is 9: commands 100 to 107 pick a preset, 108 opens the dialog,
        // and 0 for a cancelled menu gives -100, which matches neither branch.
        const int32_t index = ShowPresetMenu() - FirstPresetCommand;
        if (index >= 0 && index < count - 1) {
            SetColour(m_presetColours.At(index), true);
        } else if (index == count - 1) {
            RGBColour chosen = m_colour;
            if (ShowColourDialog(chosen))
                SetColour(chosen, true);
        }
    }
    // Colours are compared by value, so choosing the same one again sends nothing. SendMessageW
    // returns after the handlers have run.
    if (m_colour == before)
        return false;
    if (m_handle)
        SendMessageW(m_handle, ColourChangedMessage, 0, 0);
    return true;
}

int32_t ColorSelButton::ShowPresetMenu()
{
    if (runPresetMenu)
        return runPresetMenu(*this);
    // 0 reads as a cancelled menu in ChooseFromUser.
    if (!m_handle)
        return 0;
    const RECT screen = GetScreenRect();
    POINT below = {screen.left, screen.bottom};
    PopupMenu menu(this, &below, nullptr, false);
    const int32_t count = m_presetColours.Count();
    for (int32_t i = 0; i < count; ++i) {
        if (i == count - 1)
            menu.AddSeparator();
        const VokText* name = m_presetNames.At(i);
        menu.AddPart(new ColorMenuItem(m_presetColours.At(i), name ? name->CStr() : u""),
                     FirstPresetCommand + i);
    }
    // Below the button, unless it only fits above and there is more room there.
    uint32_t flags = 0;
    POINT at = below;
    MONITORINFO monitor = {};
    // GetMonitorInfoW fails unless cbSize is set; on failure the menu keeps its place below the
    // button.
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(m_handle, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const int32_t height = menu.CalcSize().cy;
        const int32_t roomBelow = monitor.rcWork.bottom - screen.bottom;
        const int32_t roomAbove = screen.top - monitor.rcWork.top;
        // With a work area from 0 to 1040, a button from 900 to 925 and a menu 200 high, there are
        // 115 pixels below and 900 above, so it opens upwards.
        if (height > roomBelow && roomAbove > roomBelow) {
            at.y = screen.top;
            flags |= 0x20;
        }
    }
    return menu.TrackModal(true, flags, &at);
}

bool ColorSelButton::ShowColourDialog(RGBColour& colour)
{
    if (runColourDialog)
        return runColourDialog(*this, colour);
    const ColourChoice choice = ChooseColour(this, COLORREF(colour.Word()), false, nullptr);
    if (!choice.chosen)
        return false;
    colour = RGBColour(uint32_t(choice.colour));
    return true;
}

// A caption "Fill" and a matching preset "Red" give "Fill: Red"; without a caption the name stands
// alone, and without presets the caption does. False means there is nothing to show.
bool ColorSelButton::GetTipText(VokText& text, POINT)
{
    text = GetWindowText();
    if (m_presetColours.Count() > 0) {
        VokText name;
        for (int32_t i = 0; i < m_presetColours.Count(); ++i) {
            // The first match wins, so of two presets with the same colour the earlier one gives
            // the name.
            if (m_presetColours.At(i) == m_colour) {
                if (const VokText* n = m_presetNames.At(i))
                    name = *n;
                break;
            }
        }
        // Covers both a colour that matches no entry and a preset added without a name.
        if (name.IsEmpty())
            name = UiText(kColourSelUnnamedText);
        if (text.IsEmpty())
            text = name;
        else
            text.AppendFormat(u": %s", name.CStr());
    }
    return !text.IsEmpty();
}

int32_t ColorSelButton::Save()
{
    if (!m_boundColour)
        return 0;
    *m_boundColour = m_colour;
    return 1;
}

int32_t ColorSelButton::Load()
{
    if (!m_boundColour)
        return 0;
    // An equal value skips the repaint, but the result is still 1 because a variable is bound.
    if (*m_boundColour != m_colour)
        SetColour(*m_boundColour, true);
    return 1;
}

void ColorSelButton::OnSysColorChange()
{
    Repaint();
}

LRESULT ColorSelButton::OnMouseMove(const WinMessage& message)
{
    HotTracker::OnMouseMove(message);
    return 0;
}

LRESULT ColorSelButton::OnSize(const WinMessage&)
{
    SetRegionRect(kColourSelHotRegion, ColourSelClientRect(m_handle));
    return 0;
}

int32_t ColorSelButton::OnRegionState(int32_t, const IntRect&, int32_t)
{
    Repaint();
    return 1;
}

LRESULT ColorSelButton::DrawItem(const WinMessage& message)
{
    const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam);
    if (!item || item->CtlType != ODT_BUTTON)
        return 0;
    DrawButton(*item);
    return 1;
}

void ColorSelButton::DrawButton(const DRAWITEMSTRUCT& item)
{
    if (!item.hDC)
        return;
    IntRect rect(item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
    uint32_t state = item.itemState;
    // The hot state comes from the tracked region, so it is merged into a copy of the state
    // Windows passed.
    if (IsRegionActive(kColourSelHotRegion))
        state |= ODS_HOTLIGHT;
    Display display(this);
    display.BeginPaint(item.hDC);
    DrawFace(display, m_handle, rect, state);
    display.EndPaint();
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    HDC dc = item.hDC;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;

    if (m_presetColours.Count() > 0) {
        // Centres a downward triangle six pixels high: in a rectangle 22 high from top 0, its base
        // lies at 8 and its tip at 14.
        const int32_t m = rect.top + (rect.Height() - 6) / 2;
        POINT points[3] = {{rect.right - 8, m}, {rect.right - 5, m + 6}, {rect.right - 2, m}};
        const COLORREF ink = GetSysColor(disabled ? COLOR_BTNSHADOW : COLOR_BTNTEXT);
        HPEN pen = CreatePen(PS_SOLID, 1, ink);
        HBRUSH brush = CreateSolidBrush(ink);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        Polygon(dc, points, 3);
        // The old pen and brush must be back in the DC before the new ones are deleted, since GDI
        // objects should not be deleted while selected.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
        // Keeps the swatch and caption clear of the triangle.
        rect.right -= 9;
    }

    IntRect swatch = rect;
    const VokText caption = GetWindowText();
    if (!caption.IsEmpty()) {
        const DlgSize swatchSize = DialogUnitsToPixels(DlgSize(16, 8));
        // The caption must be measured in the font it is drawn with, as the layout below depends
        // on its size.
        HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(m_handle, WM_GETFONT, 0, 0)));
        SIZE text = {0, 0};
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(caption.CStr()), caption.Length(), &text);
        IntRect textRect;
        UINT format = 0;
        bool shown = true;
        // Tries the caption under the swatch, then beside it. For a 32 by 16 swatch and 40 by 16
        // text, stacking needs more than 36 in height; side by side needs a width over 84.
        if (swatchSize.x < rect.Width() && text.cy + 4 + swatchSize.y < rect.Height()) {
            swatch.bottom = rect.top + swatchSize.y;
            textRect = IntRect(rect.left, rect.top + swatchSize.y + 2, rect.right, rect.bottom);
            format = DT_CENTER | DT_TOP | DT_SINGLELINE;
        } else if (rect.Width() > text.cx + 12 + swatchSize.x && rect.Height() > text.cy) {
            // In a rectangle from 0 to 100 with text 40 wide, the swatch ends at 48 and the text
            // starts at 50.
            swatch.right = rect.right - 12 - text.cx;
            textRect = IntRect(swatch.right + 2, rect.top, rect.right, rect.bottom);
            format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
        } else {
            // With no room for both, the caption is dropped and the swatch takes the whole
            // rectangle.
            shown = false;
        }
        if (shown) {
            const int oldMode = SetBkMode(dc, TRANSPARENT);
            const COLORREF oldInk = SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
            DrawTextW(dc, reinterpret_cast<LPCWSTR>(caption.CStr()), caption.Length(),
                      textRect.Raw(), format);
            SetTextColor(dc, oldInk);
            SetBkMode(dc, oldMode);
        }
        SelectObject(dc, oldFont);
    }

    const IntRect box(swatch.left + 2, swatch.top + 2, swatch.right - 3, swatch.bottom - 3);
    if (box.Width() <= 0 || box.Height() <= 0)
        return;
    ColourSelFill(dc, box, COLORREF(m_colour.Word()));
    const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    // A swatch in the window text colour would swallow its own outline, so the window background
    // colour is used then.
    const COLORREF outline = COLORREF(m_colour.Word()) == windowText ? GetSysColor(COLOR_WINDOW)
                                                                     : windowText;
    HBRUSH frame = CreateSolidBrush(outline);
    ::FrameRect(dc, box.Raw(), frame);
    DeleteObject(frame);
}
