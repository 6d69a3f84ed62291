// Menu entries: captions and mnemonics, measuring, drawing and invoking.

#include "gui/menus/MenuItem.h"

#include <commctrl.h>

#include "gui/dialogs/DialogFrame.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "gui/menus/Menu.h"

// ---- caption functions ----------------------------------------------------

int32_t FindMnemonicMarker(const VokText& text)
{
    // Pairs are consumed from the left, so "A&&B" has no marker, while in "A&&&B" the first two
    // form a pair and the third, at index 3, is the marker, which gives 4.
    const char16_t* s = text.CStr();
    int32_t n = text.Length();
    for (int32_t i = 0; i < n; ++i) {
        if (s[i] != u'&')
            continue;
        if (i + 1 >= n)
            return 0;
        if (s[i + 1] == u'&') {
            ++i;
            continue;
        }
        // The 1-based position of the '&' is also the 0-based index of the character after it, and
        // MnemonicOf relies on this. In "E&xit" the '&' is at index 1, the result is 2 and
        // character 2 is 'x'.
        return i + 1;
    }
    return 0;
}

namespace {

// The index is 0-based; one outside the text gives a full copy.
VokText WithoutCharAt(const VokText& text, int32_t index)
{
    VokText out;
    const char16_t* s = text.CStr();
    for (int32_t i = 0; i < text.Length(); ++i)
        if (i != index)
            out.AppendChar(s[i]);
    return out;
}

// Folds the letters a to z only; other characters come back unchanged, so PlaceMnemonicMarker
// looks for a digit as it stands.
char16_t UpperLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

char16_t LowerLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

int32_t IndexOfChar(const VokText& text, char16_t c)
{
    const char16_t* s = text.CStr();
    for (int32_t i = 0; i < text.Length(); ++i)
        if (s[i] == c)
            return i;
    return -1;
}

// The first '&' of any kind, for measuring.
VokText WithoutFirstAmpersand(const VokText& text)
{
    int32_t at = IndexOfChar(text, u'&');
    return at < 0 ? text : WithoutCharAt(text, at);
}

// Returns 0 when nothing is marked, the value that Menu::FindByMnemonicKey skips.
char16_t MnemonicOf(const VokText& caption)
{
    int32_t marker = FindMnemonicMarker(caption);
    return marker > 0 ? caption.CStr()[marker] : 0;
}

int32_t DluX(int32_t units)
{
    return DialogUnitsToPixels(DlgSize(units, 0)).x;
}

int32_t DluY(int32_t units)
{
    return DialogUnitsToPixels(DlgSize(0, units)).y;
}

RGBColour SysColour(int32_t index)
{
    return RGBColour(static_cast<uint32_t>(GetSysColor(index)));
}

// LineTo leaves out the end point, so (x1, y1) itself stays unpainted. The old pen goes back into
// the DC before the new one is deleted, because a pen must not be deleted while it is selected.
void Line(HDC dc, RGBColour colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour.Word());
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The fallback keeps an image column in menus that have no default image list.
SIZE CellOf(ImageList* list)
{
    return list ? list->CellSize() : SIZE{ 16, 16 };
}

// Mean of the three channels as a percentage, for choosing a readable text colour. Red 0, green
// 120, blue 215 has a mean of 111.7 and gives about 43.8; that is below the limit of 50 in
// MenuBarText::Draw, so the highlight text colour is taken.
double Lightness(RGBColour c)
{
    return (c.Red() + c.Green() + c.Blue()) / 3.0 / 255.0 * 100.0;
}

} // namespace

bool RemoveMnemonicMarker(VokText& text)
{
    int32_t marker = FindMnemonicMarker(text);
    if (marker <= 0)
        return false;
    text = WithoutCharAt(text, marker - 1);
    return true;
}

// With removeOld the old marker goes first, even if the call then returns false, so character 0
// simply clears it. For "Sa&ve as" and 's' the text becomes "Save as", 'S' is found at index 0 and
// the result is "&Save as".
bool PlaceMnemonicMarker(VokText& text, char16_t character, bool removeOld)
{
    if (removeOld)
        RemoveMnemonicMarker(text);
    if (!character)
        return false;
    // An upper-case match wins over an earlier lower-case one: 'a' in "Save As" marks the 'A' at
    // index 5.
    int32_t at = IndexOfChar(text, UpperLetter(character));
    if (at < 0)
        at = IndexOfChar(text, LowerLetter(character));
    if (at < 0)
        return false;
    VokText out;
    const char16_t* s = text.CStr();
    for (int32_t i = 0; i < text.Length(); ++i) {
        if (i == at)
            out.AppendChar(u'&');
        out.AppendChar(s[i]);
    }
    text = out;
    return true;
}

VokText MenuCaptionFromText(const char16_t* text, bool keepMarkers)
{
    VokText source(text ? text : u"");
    if (keepMarkers)
        return source;
    VokText out;
    const char16_t* s = source.CStr();
    int32_t n = source.Length();
    for (int32_t i = 0; i < n; ++i) {
        out.AppendChar(s[i]);
        if (s[i] != u'&' || i + 1 >= n)
            continue;
        // An existing pair is copied whole and stepped over, or its halves would be doubled again:
        // "A&B" becomes "A&&B", and "A&&B" stays as it is.
        if (s[i + 1] == u'&') {
            out.AppendChar(s[++i]);
            continue;
        }
        out.AppendChar(u'&');
    }
    return out;
}

// ---- MenuBarPart ------------------------------------------------------------

MenuBarPart::MenuBarPart(Menu* owner, int32_t commandId)
    : m_owner(owner), m_enabled(1), m_checked(0), m_commandId(commandId), m_subMenu(nullptr)
{
}

MenuBarPart::~MenuBarPart()
{
    m_owner = nullptr;
}

Display* MenuBarPart::GetDisplay() const
{
    return m_owner ? m_owner->GetDisplay() : nullptr;
}

void MenuBarPart::Draw(Display*, const IntRect&, uint32_t)
{
}

SIZE MenuBarPart::GetSize()
{
    return SIZE{ 0, 0 };
}

void MenuBarPart::SetText(const char16_t*, bool)
{
}

void MenuBarPart::SetMnemonic(char16_t)
{
}

// A sub-menu takes precedence over the command. The enabled state is tested only for the command,
// so Menu::OpenCurrent checks it before it calls here. Command -1 does nothing; 0 passes, but
// Menu::SendCommand then only closes the menu chain.
void MenuBarPart::Invoke(bool deferred)
{
    if (!m_owner)
        return;
    if (m_subMenu) {
        m_owner->OpenSubMenuOfPart(m_subMenu, this);
        return;
    }
    if (m_enabled && m_commandId >= 0)
        m_owner->SendCommand(m_commandId, deferred);
}

// The sub-menu is cloned, not shared, and the target's pointer is overwritten, so the target must
// not have a sub-menu yet.
void MenuBarPart::CopyStateTo(MenuBarPart* target) const
{
    target->m_commandId = m_commandId;
    target->m_enabled = m_enabled;
    target->m_checked = m_checked;
    if (m_subMenu) {
        target->m_subMenu = m_subMenu->Clone();
    }
}

MenuBarPart* MenuBarPart::Clone() const
{
    MenuBarPart* copy = new MenuBarPart(m_owner, m_commandId);
    CopyStateTo(copy);
    return copy;
}

// ---- MenuBarSeparator ---------------------------------------------------

MenuBarSeparator::MenuBarSeparator(Menu* owner) : MenuBarPart(owner, -1)
{
    // Disabled and with command -1, a separator sends nothing, and Menu::IsSelectable makes the
    // arrow keys step over it.
    m_enabled = 0;
}

SIZE MenuBarSeparator::GetSize()
{
    if (m_owner && m_owner->IsBar())
        return SIZE{ DluX(4), 0 };
    return SIZE{ 0, DluY(4) };
}

void MenuBarSeparator::Draw(Display* display, const IntRect& rect, uint32_t)
{
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc)
        return;
    if (m_owner && m_owner->IsBar()) {
        int32_t x = (rect.left + rect.right) / 2;
        Line(dc, SysColour(COLOR_BTNSHADOW), x, rect.top, x, rect.bottom);
        Line(dc, SysColour(COLOR_BTNHIGHLIGHT), x + 1, rect.top, x + 1, rect.bottom);
        return;
    }
    int32_t y = (rect.top + rect.bottom) / 2;
    SIZE cell = CellOf(m_owner ? m_owner->GetDefaultImageList() : nullptr);
    // The line starts past the image column, whose width of cell.cx + 8 matches the one in
    // MenuBarText::Draw. With 16-pixel cells that is 24 pixels plus four dialog units.
    int32_t x0 = rect.left + cell.cx + 8 + DluX(4);
    Line(dc, SysColour(COLOR_BTNSHADOW), x0, y, rect.right, y);
    Line(dc, SysColour(COLOR_BTNHIGHLIGHT), x0, y + 1, rect.right, y + 1);
}

MenuBarPart* MenuBarSeparator::Clone() const
{
    MenuBarSeparator* copy = new MenuBarSeparator(m_owner);
    CopyStateTo(copy);
    return copy;
}

// ---- MenuBarText --------------------------------------------------------

MenuBarText::MenuBarText(Menu* owner, const char16_t* caption, int32_t commandId,
                         int32_t imageIndex, Menu* subMenu)
    : MenuBarPart(owner, commandId), m_caption(caption ? caption : u""),
      m_imageIndex(imageIndex), m_mnemonic(0)
{
    // A width of 0 means not measured yet.
    m_size.cx = 0;
    m_size.cy = 0;
    m_mnemonic = MnemonicOf(m_caption);
    m_subMenu = subMenu;
}

MenuBarText::~MenuBarText()
{
    m_caption.Clear();
}

void MenuBarText::SetText(const char16_t* text, bool remeasure)
{
    m_caption = text ? text : u"";
    m_mnemonic = MnemonicOf(m_caption);
    // The cached size belongs to the old caption; without this GetSize would go on returning it.
    ResetSize();
    if (remeasure)
        GetSize();
}

void MenuBarText::SetMnemonic(char16_t character)
{
    // The character is kept even if the caption does not contain it, so the key still finds the
    // entry, only without an underline.
    m_mnemonic = character;
    PlaceMnemonicMarker(m_caption, character, true);
}

SIZE MenuBarText::GetSize()
{
    // The cached size holds until ResetSize. Both branches below add at least 4 to the width, so a
    // measured entry is not mistaken for an unmeasured one.
    if (m_size.cx != 0)
        return m_size;
    Display* display = GetDisplay();
    HDC screen = nullptr;
    if (display) {
        // A menu without a window is measured on the screen DC, which is released only after
        // EndPaint has finished with it.
        if (m_owner && m_owner->Handle()) {
            display->BeginPaint();
        } else {
            screen = ::GetDC(nullptr);
            display->BeginPaint(screen);
        }
    }
    VokText copy = WithoutFirstAmpersand(m_caption);
    int32_t tab = IndexOfChar(copy, u'\t');
    // The tab gives way to three X widths, the gap between caption and shortcut text; without a
    // tab one X is added as spare room.
    if (tab >= 0) {
        copy = WithoutCharAt(copy, tab);
        copy += u"XXX";
    } else {
        copy += u"X";
    }
    SIZE size = display ? display->GetTextExtent(copy.CStr()) : SIZE{ 0, 0 };
    SIZE cell = CellOf(m_owner ? m_owner->GetDefaultImageList() : nullptr);
    ImageList* items = m_owner ? m_owner->GetImageList() : nullptr;
    // Both image lists share one column, so the larger cell counts in each direction.
    if (items) {
        SIZE other = items->CellSize();
        cell.cx = cell.cx > other.cx ? cell.cx : other.cx;
        cell.cy = cell.cy > other.cy ? cell.cy : other.cy;
    }
    if (size.cy < cell.cy)
        size.cy = cell.cy;
    // A popup entry needs room for the image on the left and the sub-menu arrow on the right; a
    // bar entry has neither. An entry without an owner is measured like a popup entry.
    if (!m_owner || m_owner->IsPopup()) {
        size.cx += 2 * cell.cx + 4 + DluX(2) * 2;
        size.cy += DluY(2) * 2;
    } else {
        size.cx += 4;
    }
    if (display)
        display->EndPaint();
    if (screen)
        ::ReleaseDC(nullptr, screen);
    m_size = size;
    return size;
}

// Paints from back to front: highlight and check frame, then the image, then caption and arrow, so
// the blocks must keep this order. Colours, image lists and the choice between bar and popup
// layout come from the owner, so nothing is drawn without one.
void MenuBarText::Draw(Display* display, const IntRect& rect, uint32_t flags)
{
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc || !m_owner)
        return;
    const bool popup = m_owner->IsPopup();
    HFONT boldFont = nullptr;
    HGDIOBJ oldFont = nullptr;
    // Only the weight of the DC's current font is changed, so a default entry keeps the face and
    // size of its neighbours.
    if (flags & MenuDrawDefault) {
        LOGFONTW lf;
        HFONT current = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
        if (current && GetObjectW(current, sizeof(lf), &lf)) {
            lf.lfWeight = FW_BOLD;
            boldFont = CreateFontIndirectW(&lf);
            oldFont = SelectObject(dc, boldFont);
        }
    }
    ImageList* defaults = m_owner->GetDefaultImageList();
    SIZE cell = CellOf(defaults);
    const int32_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    IntRect imageBox(0, 0, 0, 0), textBox(L, T, R, B - 2), arrowBox(0, 0, 0, 0);
    if (popup) {
        // With 16-pixel cells W is 24. In a popup from 0 to 200 the image box runs from 1 to 23,
        // the text from 26 to 176 and the arrow from 177 to 200.
        int32_t W = cell.cx + 8;
        imageBox = IntRect(L + 1, T, L + W - 1, B);
        textBox = IntRect(L + W + 2, T, R - W, B);
        arrowBox = IntRect(R - W + 1, T, R, B);
    }
    const bool highlighted = (flags & (MenuDrawHot | MenuDrawSelected)) != 0;
    const bool checkBox = m_checked && imageBox.right > imageBox.left;
    bool connected = false;
    // A selected bar entry is joined to its sub-menu only if that menu has no dialog frame;
    // otherwise it gets the closed highlight box.
    if (!popup && (flags & MenuDrawSelected) && m_subMenu)
        connected = (m_subMenu->GetStyle() & WS_DLGFRAME) == 0;

    RGBColour brushColour = m_owner->GetBackColour();
    RGBColour penColour = SysColour(COLOR_HIGHLIGHT);
    if (connected) {
        brushColour = m_owner->GetBackColour();
    } else if (m_enabled) {
        brushColour = SysColour(COLOR_HIGHLIGHT);
        brushColour.Blend(SysColour(COLOR_WINDOW), 75.0);
    } else {
        penColour = SysColour(COLOR_BTNSHADOW);
        brushColour = SysColour(COLOR_WINDOW);
    }
    if (highlighted || checkBox) {
        HPEN pen = CreatePen(PS_SOLID, 1, penColour.Word());
        HBRUSH brush = CreateSolidBrush(brushColour.Word());
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        if (highlighted) {
            int32_t b = popup ? B : B - 2;
            // The side facing the sub-menu stays open, so that entry and menu look like one shape.
            // The last point lies one pixel further out because GDI does not paint the end of a
            // line.
            if (connected && m_subMenu->GetOpenSide() == MenuOpenBelow) {
                RECT fill = { L, T, R, b + 1 };
                FillRect(dc, &fill, brush);
                POINT pts[] = { { L, b }, { L, T }, { R, T }, { R, b + 1 } };
                Polyline(dc, pts, 4);
            } else if (connected && m_subMenu->GetOpenSide() == MenuOpenAbove) {
                RECT fill = { L, T, R, b };
                FillRect(dc, &fill, brush);
                POINT pts[] = { { L, T }, { L, b }, { R, b }, { R, T - 1 } };
                Polyline(dc, pts, 4);
            } else {
                Rectangle(dc, L, T, R, b);
            }
        }
        if (checkBox)
            Rectangle(dc, imageBox.left, imageBox.top, imageBox.right, imageBox.bottom);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }

    if (popup) {
        ImageList* items = m_owner->GetImageList();
        ImageList* list = nullptr;
        int32_t index = -1;
        // The entry's own image takes precedence over the check mark; such an entry shows that it
        // is checked by the frame drawn above.
        if (items && m_imageIndex >= 0) {
            list = items;
            index = m_imageIndex;
        } else if (checkBox) {
            list = defaults;
            index = MenuCheckImage;
        }
        if (list && index >= 0 && list->Handle()) {
            SIZE c = list->CellSize();
            // Centres the image: in a box from 1 to 23 a 16-pixel image starts at 1 + (23 - 16 -
            // 1) / 2 = 4.
            int32_t x = imageBox.left + (imageBox.right - c.cx - imageBox.left) / 2;
            int32_t y = imageBox.top + (imageBox.bottom - c.cy - imageBox.top) / 2;
            // A disabled image appears only in its mask form. An enabled one that is highlighted
            // but unchecked gets that form one pixel right and down as a shadow, then the image
            // one pixel left and up, so it looks raised.
            if (m_enabled && (!highlighted || checkBox)) {
                ImageList_Draw(list->Handle(), index, dc, x, y, ILD_NORMAL);
            } else {
                COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
                int32_t sx = m_enabled ? x + 1 : x, sy = m_enabled ? y + 1 : y;
                ImageList_DrawEx(list->Handle(), index, dc, sx, sy, 0, 0, CLR_NONE, CLR_NONE,
                                 ILD_MASK | ILD_BLEND50);
                SetTextColor(dc, oldText);
                if (m_enabled)
                    ImageList_Draw(list->Handle(), index, dc, x - 1, y - 1, ILD_NORMAL);
            }
        }
    }

    VokText text = m_caption;
    // DrawTextW underlines the character after a single '&', so the marker has to leave the text
    // when cues are not wanted.
    if (!(flags & MenuDrawCues) && m_mnemonic)
        RemoveMnemonicMarker(text);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    const UINT single = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
    RGBColour textColour;
    if (popup) {
        if (!m_enabled)
            textColour = SysColour(COLOR_BTNSHADOW);
        else if (highlighted)
            textColour = SysColour(Lightness(brushColour) < 50 ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        else
            textColour = SysColour(COLOR_WINDOWTEXT);
        SetTextColor(dc, textColour.Word());
        int32_t tab = IndexOfChar(text, u'\t');
        RECT box = { textBox.left, textBox.top, textBox.right, textBox.bottom };
        if (tab >= 0) {
            // Range is given 1-based positions while tab is a 0-based index. For "Copy\tCtrl+C"
            // tab is 4, so the left part is 1 to 4 and the right part 6 to 11.
            VokText left = text.Range(1, tab);
            VokText right = text.Range(tab + 2, text.Length());
            DrawTextW(dc, reinterpret_cast<const WCHAR*>(left.CStr()), -1, &box, single | DT_LEFT);
            DrawTextW(dc, reinterpret_cast<const WCHAR*>(right.CStr()), -1, &box, single | DT_RIGHT);
        } else {
            DrawTextW(dc, reinterpret_cast<const WCHAR*>(text.CStr()), -1, &box, single | DT_LEFT);
        }
        if (m_subMenu && defaults && defaults->Handle()) {
            int32_t x = arrowBox.left + (arrowBox.right - cell.cx - arrowBox.left) / 2;
            int32_t y = arrowBox.top + (arrowBox.bottom - cell.cy - arrowBox.top) / 2;
            ImageList_Draw(defaults->Handle(), MenuArrowImage, dc, x, y, ILD_NORMAL);
        }
    } else {
        RECT box = { textBox.left, textBox.top, textBox.right, textBox.bottom };
        const UINT centred = single | DT_CENTER;
        if (!m_enabled) {
            // Disabled bar text is drawn twice, first a light copy one pixel right and down, then
            // the shadow colour over it, for an engraved look.
            RECT shifted = { box.left + 1, box.top + 1, box.right + 1, box.bottom + 1 };
            SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
            DrawTextW(dc, reinterpret_cast<const WCHAR*>(text.CStr()), -1, &shifted, centred);
            SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        } else if (highlighted && !connected) {
            SetTextColor(dc, GetSysColor(Lightness(brushColour) < 50 ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        } else {
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        }
        DrawTextW(dc, reinterpret_cast<const WCHAR*>(text.CStr()), -1, &box, centred);
    }
    SetBkMode(dc, oldMode);
    if (boldFont) {
        SelectObject(dc, oldFont);
        DeleteObject(boldFont);
    }
}

MenuBarPart* MenuBarText::Clone() const
{
    // The sub-menu is passed as null because CopyStateTo supplies a clone. The copy starts
    // unmeasured.
    MenuBarText* copy = new MenuBarText(m_owner, m_caption.CStr(), m_commandId, m_imageIndex,
                                        nullptr);
    // Copied separately, since SetMnemonic may have stored a character that the caption does not
    // mark.
    copy->m_mnemonic = m_mnemonic;
    CopyStateTo(copy);
    return copy;
}

// ---- ColorMenuItem ------------------------------------------------------

ColorMenuItem::ColorMenuItem(RGBColour colour, const char16_t* caption)
    : MenuBarText(nullptr, caption, -1, -1, nullptr), m_colour(colour)
{
}

void ColorMenuItem::Draw(Display* display, const IntRect& rect, uint32_t flags)
{
    // The base goes first, or its highlight would cover the swatch. The constructor sets no owner,
    // so nothing appears until SetOwner is called.
    MenuBarText::Draw(display, rect, flags);
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc || !m_owner)
        return;
    SIZE cell = CellOf(m_owner->GetDefaultImageList());
    int32_t cx = GetSystemMetrics(SM_CXMENUCHECK), cy = GetSystemMetrics(SM_CYMENUCHECK);
    // Centres the swatch in the image column: with 16-pixel cells and a 15-pixel check size the
    // offset is (16 - 15 + 8) / 2 = 4.
    int32_t x = rect.left + (cell.cx - cx + 8) / 2;
    int32_t y = rect.top + (rect.bottom - rect.top - cy) / 2;
    HBRUSH fill = CreateSolidBrush(m_colour.Word());
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    Rectangle(dc, x, y, x + cx, y + cy);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(fill);
}
