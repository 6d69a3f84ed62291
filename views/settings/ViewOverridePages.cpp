/*
 * Builds the take-off view's settings dialog and the pages for its common, viewport, colour and
 * style options. These pages edit private copies of their records and write back in Accept, after
 * the base class has taken in the controls. The common, style and colour pages share one
 * ViewerOverrides, so each writes back just its own part of it. The grid pages bind their rows to
 * the copy in BuildRows, while the style page has a fixed template and a sample that is redrawn
 * from its copy as controls change.
 */
#include "views/settings/ViewOverridePages.h"

#include <commctrl.h>

#include <cmath>
#include <initializer_list>
#include <new>

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/NumberFormatCombos.h"
#include "database/VokDatabase.h"
#include "gui/controls/Button.h"
#include "gui/controls/FontCombo.h"
#include "gui/controls/IntEdit.h"
#include "gui/controls/RealEdit.h"
#include "gui/controls/StaticText.h"
#include "gui/controls/TrackerBar.h"
#include "gui/dataviews/ChoiceCells.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dataviews/ValueListCell.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/draw/Display.h"
#include "gui/draw/wFont.h"
#include "gui/window/StdSize.h"
#include "views/settings/StylePickers.h"
#include "views/settings/ViewerOptionPages.h"

namespace {

VokText OverrideText(int32_t id)
{
    return VokText(UiText(id));
}

struct OverrideChoice
{
    int32_t value;
    VokText name;
};

ValueListCell* OverrideChoices(MultiBox* grid, int32_t* variable, std::initializer_list<OverrideChoice> list)
{
    // The variable is bound by address, so it must live as long as the grid; the callers pass
    // members of their page's working copy.
    ValueListCell* cell = new (std::nothrow) ValueListCell(grid, variable, -1);
    if (!cell)
        return nullptr;
    for (const OverrideChoice& c : list)
        cell->AddChoice(c.name, c.value);
    // The choices must be in the cell before it loads, so that the stored value can be matched to
    // a name.
    cell->DataStore::Load();
    return cell;
}

ValueListCell* OverrideYesNo(MultiBox* grid, int32_t* variable)
{
    return OverrideChoices(grid, variable, {{0, OverrideText(65)}, {1, OverrideText(66)}});
}

int32_t OverrideDecimals()
{
    // Without a database two places are used. The maximum is asked for only because the call
    // delivers both values.
    int32_t n = 2, most = 4;
    if (VokDatabase* db = VokDatabase::Get())
        db->setup.GetDecimalPlaces(n, most);
    // Lengths get at least one decimal place: a setting of 0 becomes 1.
    return n > 0 ? n : 1;
}

RealCell* OverrideLength(MultiBox* grid, double* variable)
{
    return new (std::nothrow) RealCell(grid, variable, 0, 2147483647.0, 0, OverrideDecimals(), false, -1);
}

// The render modes a viewport offers, named as the drawing-style words.
VokText OverrideRenderModeName(int32_t mode)
{
    switch (mode) {
    case 1: return VokText(u"Wireframe 2D");
    case 2: return VokText(u"Hidden line");
    case 4: return VokText(u"Shaded");
    case 6: return VokText(u"Shaded with lines");
    // Any other mode gets an empty name; the viewport page asks only for 1, 2, 4 and 6.
    default: return VokText();
    }
}

} // namespace

// ---- TOCommonOptions --------------------------------------------------------------------

TOCommonOptions::TOCommonOptions(PropertyDialog* dialog, ViewerOverrides* target)
    : MultiViewPage(dialog, UiText(7978)), m_target(target)
{
    if (m_target) {
        m_work.CopyFrom(*m_target);
        // BuildRows tests this flag in the copy to decide on the node rows, so it is carried over
        // explicitly. RunTakeoffSettingsDialog sets it in the record before the page is made.
        m_work.nodeOptionFlag = m_target->nodeOptionFlag;
    }
}

void TOCommonOptions::BuildRows()
{
    MultiBox* g = Grid();
    AddHeading(OverrideText(1860));
    AddRow(OverrideText(7453), OverrideYesNo(g, &m_work.firstViewSwitch));
    AddRow(OverrideText(8282), OverrideChoices(g, &m_work.viewChoice, {{0, OverrideText(7819)}, {1, OverrideText(7820)}, {2, OverrideText(6963)}}));
    AddRow(OverrideText(5828), OverrideYesNo(g, &m_work.thirdViewSwitch));
    // These rows would have no use with a single viewport. The values behind rows left out are
    // still written back by Accept, unchanged from when the page was made.
    if (m_work.ViewportCount() > 1) {
        AddHeading(OverrideText(8295));
        AddRow(OverrideText(8296), OverrideYesNo(g, &m_work.multiViewportSwitch));
        AddRow(OverrideText(8297), OverrideChoices(g, &m_work.multiViewportChoice, {{0, OverrideText(38)}, {1, OverrideText(1384)}}));
    }
    if (m_work.nodeOptionFlag) {
        AddHeading(OverrideText(8302));
        AddRow(OverrideText(8345), OverrideLength(g, &m_work.nodeSize));
    }
}

int32_t TOCommonOptions::Accept()
{
    const int32_t refused = MultiViewPage::Accept();
    // A refusal is passed on and nothing is written. A null target returns 0, which counts as
    // accepted.
    if (refused || !m_target)
        return refused;
    // Copied field by field because the style and colour pages write to the same record. Copying
    // all of m_work would overwrite their changes with the values from when this page was made.
    // The second view switch and the style name have no row here and go back as they came.
    m_target->firstViewSwitch = m_work.firstViewSwitch;
    m_target->secondViewSwitch = m_work.secondViewSwitch;
    m_target->styleName = m_work.styleName;
    m_target->viewChoice = m_work.viewChoice;
    m_target->multiViewportSwitch = m_work.multiViewportSwitch;
    m_target->multiViewportChoice = m_work.multiViewportChoice;
    m_target->thirdViewSwitch = m_work.thirdViewSwitch;
    m_target->nodeSize = m_work.nodeSize;
    return 0;
}

// ---- TOViewportOptions ------------------------------------------------------------------

namespace {

// A free function, because the caption is needed for the base class before the page's own members
// exist. Positions count from 0 and names from 1, so position 0 asks for name number 1; a null
// target gives an empty caption.
VokText OverrideViewportCaption(const ViewportInfo* target, int32_t position)
{
    return target ? target->DisplayName(position + 1) : VokText();
}

} // namespace

TOViewportOptions::TOViewportOptions(PropertyDialog* dialog, ViewportInfo* target,
                                     int32_t position)
    : MultiViewPage(dialog, OverrideViewportCaption(target, position).CStr()), m_target(target)
{
    if (m_target)
        m_work.CopyFrom(*m_target);
}

void TOViewportOptions::BuildRows()
{
    MultiBox* g = Grid();
    AddHeading(OverrideText(1860));
    ValueListCell* kinds = new (std::nothrow) ValueListCell(g, &m_work.viewKind, -1);
    if (kinds) {
        // The list order is the order on screen; what is stored is the kind itself, so 6 can stand
        // last without changing its meaning.
        for (int32_t kind : {0, 1, 102, 103, 104, 105, 106, 6})
            kinds->AddChoice(ViewKindName(kind), kind);
        kinds->DataStore::Load();
    }
    AddRow(OverrideText(285), kinds);
    ValueListCell* modes = new (std::nothrow) ValueListCell(g, &m_work.renderMode, -1);
    if (modes) {
        // These modes need to match the cases in OverrideRenderModeName, or an entry would appear
        // without a name.
        for (int32_t mode : {1, 2, 4, 6})
            modes->AddChoice(OverrideRenderModeName(mode), mode);
        modes->DataStore::Load();
    }
    AddRow(OverrideText(5913), modes);
    AddRow(OverrideText(7735), OverrideYesNo(g, &m_work.transparent));
    AddRow(OverrideText(9495), OverrideYesNo(g, &m_work.showHidden));
    AddRow(OverrideText(1930), OverrideYesNo(g, &m_work.viewportSwitch5));
    AddRow(OverrideText(1933), OverrideYesNo(g, &m_work.showAnnotations));
    AddRow(OverrideText(5894), OverrideYesNo(g, &m_work.showIndicators));
    AddRow(VokText(u"Max Connection Indicator Size"), OverrideLength(g, &m_work.maxIndicatorSize));
    AddRow(OverrideText(8281), new (std::nothrow) IntSpinCell(g, &m_work.symbolSize, 16, 512, 16, -1));
}

int32_t TOViewportOptions::Accept()
{
    const int32_t refused = MultiViewPage::Accept();
    if (refused || !m_target)
        return refused;
    // A full copy is right here, unlike on the other pages: each viewport page is given its own
    // entry of the viewports, and the common, style and colour pages don't write to those entries.
    m_target->CopyFrom(m_work);
    return 0;
}

// ---- TOColourOptions --------------------------------------------------------------------

TOColourOptions::TOColourOptions(PropertyDialog* dialog, ViewerOverrides* target)
    : MultiViewPage(dialog, UiText(1423)), m_target(target)
{
    if (m_target)
        m_work.CopyFrom(*m_target);
}

void TOColourOptions::BuildRows()
{
    // Each group is a heading's text id followed by the ids of the colours listed under it.
    struct Group
    {
        int32_t heading;
        std::initializer_list<int32_t> ids;
    };
    const Group groups[] = {{1860, {100, 101, 102}},
                            {808, {200, 201, 205}},
                            {185, {700, 701}},
                            {3762, {702, 703}}};
    for (const Group& group : groups) {
        AddHeading(OverrideText(group.heading));
        for (int32_t id : group.ids)
            if (ColourObject* colour = m_work.FindColour(id))
                AddRow(colour->name, new (std::nothrow) ColourCell(Grid(), &colour->colour, -1));
    }
}

int32_t TOColourOptions::Accept()
{
    const int32_t refused = MultiViewPage::Accept();
    if (refused || !m_target)
        return refused;
    // The target's list is replaced as a whole by new copies, so it shares no objects with m_work.
    // Pointers to the target's former colour objects are invalid after this; null entries are left
    // out.
    m_target->colours.DeleteAll();
    for (int32_t i = 0; i < m_work.colours.Count(); ++i)
        if (const ColourObject* c = m_work.colours.Items()[i])
            m_target->colours.InsertAt(new ColourObject(*c), -1);
    return 0;
}

// ---- TOStyleOptions -------------------------------------------------------------------

namespace {

void StyleLabel(DialogTemplate& t, int16_t x, int16_t y, int16_t cx, uint16_t id,
                const char16_t* text)
{
    t.Item(DialogTemplate::StaticClass, SS_LEFT, x, y, cx, 8, id, text);
}

const DialogTemplate* StyleOptionsTemplate()
{
    // Built on the first call and shared by later pages, so the captions stay those of the
    // language in use at that first call.
    static DialogTemplate t;
    static bool made = false;
    if (made)
        return &t;
    made = true;
    typedef TOStyleOptions P;
    const uint32_t list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    // Owner-drawn lists keep their strings here because StylePickerCombo::DrawItem fetches the
    // caption with CB_GETLBTEXT, which without CBS_HASSTRINGS would deliver the item data instead.
    const uint32_t drawn = list | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    const uint32_t check = BS_AUTOCHECKBOX | WS_TABSTOP;
    const uint32_t edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    const char16_t* slider = u"msctls_trackbar32";
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 324, 252, UiText(8431));
    t.Item(DialogTemplate::ComboBoxClass, drawn, 4, 4, 156, 30, P::IdFace, u"");
    StyleLabel(t, 4, 24, 90, 0xFFFF, UiText(7587));
    t.Item(DialogTemplate::ComboBoxClass, list, 96, 21, 64, 108, P::IdSize, u"");
    StyleLabel(t, 4, 40, 90, 0xFFFF, UiText(1887));
    t.Item(DialogTemplate::ComboBoxClass, list, 96, 38, 64, 30, P::IdDecimals, u"");
    StyleLabel(t, 4, 57, 90, 0xFFFF, UiText(498));
    t.Item(DialogTemplate::ComboBoxClass, list, 96, 55, 64, 30, P::IdFormat, u"");
    StyleLabel(t, 4, 75, 90, 0xFFFF, UiText(3866));
    t.Item(DialogTemplate::ComboBoxClass, list, 96, 72, 64, 96, P::IdRounding, u"");
    t.Item(DialogTemplate::ButtonClass, check, 6, 103, 150, 10, P::IdSmoothText, UiText(8830));
    t.Item(DialogTemplate::ButtonClass, check, 6, 115, 150, 10, P::IdDropZeros, UiText(7330));
    t.Item(DialogTemplate::ButtonClass, check, 6, 127, 150, 10, P::IdDimensionOption,
           UiText(8018));
    StyleLabel(t, 6, 147, 94, 3981, UiText(9040));
    t.Item(slider, TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, 102, 145, 60, 12, P::IdFitMargin, u"");
    // The labels of the right column have ids of their own because SetUpControls looks them up to
    // move them with the right edge. Labels that stay in place can do with 0xFFFF.
    StyleLabel(t, 164, 7, 92, 3876, UiText(5799));
    t.Item(DialogTemplate::ComboBoxClass, drawn, 260, 5, 60, 112, P::IdShape, u"");
    StyleLabel(t, 164, 26, 92, 3909, UiText(5662));
    t.Item(slider, TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, 258, 24, 62, 12, P::IdFrameMargin, u"");
    StyleLabel(t, 164, 43, 92, 3877, UiText(7184));
    t.Item(DialogTemplate::ComboBoxClass, drawn, 260, 41, 60, 100, P::IdLeaderEnd, u"");
    StyleLabel(t, 164, 59, 92, 3906, UiText(8429));
    t.Item(DialogTemplate::EditClass, edit | ES_NUMBER, 260, 57, 60, 12, P::IdArrowSize, u"");
    StyleLabel(t, 164, 79, 92, 3982, UiText(5663));
    t.Item(slider, TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, 258, 77, 60, 12, P::IdDimensionOffset,
           u"");
    StyleLabel(t, 162, 96, 154, 3983, UiText(5665));
    t.Item(DialogTemplate::ButtonClass, check, 192, 110, 64, 10, P::IdSwitch1, UiText(9041));
    t.Item(DialogTemplate::EditClass, edit, 264, 108, 54, 14, P::IdMinimum1, u"");
    t.Item(DialogTemplate::ButtonClass, check, 192, 128, 64, 10, P::IdSwitch2, UiText(9042));
    t.Item(DialogTemplate::EditClass, edit, 264, 126, 54, 14, P::IdMinimum2, u"");
    t.Item(DialogTemplate::ButtonClass, check, 192, 146, 64, 10, P::IdSwitch3, UiText(9177));
    t.Item(DialogTemplate::EditClass, edit, 264, 144, 54, 14, P::IdMinimum3, u"");
    // An empty frame in the template; SetUpControls puts the sample pane inside it.
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 6, 162, 310, 84, P::IdSampleFrame,
           UiText(1960));
    return &t;
}

bool StyleColourSet(int64_t value)
{
    // A colour counts as not set when the value is negative or its low 32 bits are all ones. So -1
    // and 0xFFFFFFFF are not set, while 0, black, is a real colour.
    return value >= 0 && (value & 0xFFFFFFFF) != 0xFFFFFFFF;
}

} // namespace

// Keeps the pointer and not a copy, so a repaint shows the current settings; the style passed in
// must outlive the pane.
TOStyleSample::TOStyleSample(Window* parent, const RECT& rect, const ViewerOverrides* style)
    : Pane(parent, rect, WS_CHILD | WS_VISIBLE, 0), m_style(style)
{
}

LRESULT TOStyleSample::OnPaint(const WinMessage&)
{
    if (!m_display || !m_handle || !m_style || !m_display->GetDC())
        return 0;
    RECT c;
    ::GetClientRect(m_handle, &c);
    HDC dc = m_display->GetDC();
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(dc, &c, white);
    // The font is selected before Draw because Draw measures the text with whatever font the
    // device context holds. Without a font the context's own one is used.
    wFont* font = m_style->font.CreateFont(m_display, 0, 0, true);
    HGDIOBJ oldFont = font ? SelectObject(dc, font->Handle()) : nullptr;
    Draw(dc, SIZE{c.right - c.left, c.bottom - c.top}, *m_style);
    if (font) {
        // The font is taken out of the device context before it is deleted.
        SelectObject(dc, oldFont);
        delete font;
    }
    return 0;
}

VokText TOStyleSample::SampleText(const ViewerOverrides& style)
{
    const int32_t d = style.DecimalPlaces();
    const double factor = std::pow(10.0, d);
    // Scales so that rounding acts on the last place shown. With two places 100.5864 becomes
    // 10058.64: up and nearest give 100.59, down gives 100.58. With three places it becomes
    // 100586.4, where up gives 100.587 and the other two 100.586.
    double value = 100.5864 * factor;
    switch (style.rounding) {
    case 1: value = std::ceil(value); break;
    case 2: value = std::floor(value); break;
    default: value = std::floor(value + 0.5); break;
    }
    value /= factor;
    VokDatabase* db = VokDatabase::Get();
    // Without a database there is no number format to apply, so the value is written plainly with
    // a point and its trailing zeros.
    if (!db) {
        VokText text;
        text.SetReal(value, d, d, false, u'.');
        return text;
    }
    return db->setup.FormatLength(value, d, style.numberFormat, style.dropTrailingZeros != 0,
                                  false);
}

void TOStyleSample::Draw(HDC dc, SIZE size, const ViewerOverrides& style)
{
    if (!dc)
        return;
    const VokText text = SampleText(style);
    // Points into text, which therefore has to stay alive and unchanged until TextOutW below.
    const LPCWSTR wide = reinterpret_cast<LPCWSTR>(text.CStr());
    SIZE extent = {0, 0};
    GetTextExtentPoint32W(dc, wide, text.Length(), &extent);
    const int32_t w = extent.cx, h = extent.cy;
    // Centres the text in the pane; the rest of the drawing is placed around this box.
    RECT textBox = {size.cx / 2 - w / 2, size.cy / 2 - h / 2, 0, 0};
    textBox.right = textBox.left + w;
    textBox.bottom = textBox.top + h;
    // The margin follows the font's described character size, in pixels.
    const int32_t dpi = GetDeviceCaps(dc, LOGPIXELSY);
    // Font sizes are tenths of a point, 720 to the inch: a height of 120 at 96 dpi is 16 pixels.
    // The vertical resolution is used for the width as well.
    double charWidth = style.font.width * dpi / 720.0;
    // The height may be negative, as in a Windows LOGFONT, so its absolute value is taken.
    double charHeight = std::fabs(double(style.font.height)) * dpi / 720.0;
    // A width or height of 0 says nothing about the size, so the other one stands in for it. If
    // both are 0, the margin is 0 too.
    if (charWidth == 0)
        charWidth = charHeight;
    if (charHeight == 0)
        charHeight = charWidth;
    // Each step of the frame margin is a tenth of a character: a margin of 5 with 16-pixel
    // characters adds 8 pixels on each side.
    const int32_t mx = int32_t(style.frameMargin * 0.1 * charWidth);
    const int32_t my = int32_t(style.frameMargin * 0.1 * charHeight);
    const RECT box = {textBox.left - mx, textBox.top - my, textBox.right + mx, textBox.bottom + my};
    // The setting is a divisor, so a larger number makes a smaller arrow. Text 16 pixels high with
    // a setting of 2 gives a = 8, an arrow 16 long and 8 high. A setting of 0 uses the full text
    // height and avoids the division.
    const int32_t a = style.arrowSize ? h / style.arrowSize : h;

    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    HPEN pen = CreatePen(PS_SOLID, 1, ink);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const int64_t fillValue = style.GetColourValue(703);
    // Colour 703 fills the frame. When it is not set, the stock null brush leaves the frame
    // hollow, and as a stock object it isn't deleted at the end.
    HBRUSH fill = StyleColourSet(fillValue) ? CreateSolidBrush(COLORREF(fillValue & 0xFFFFFF))
                                            : nullptr;
    HGDIOBJ oldBrush =
        SelectObject(dc, fill ? static_cast<HGDIOBJ>(fill) : GetStockObject(NULL_BRUSH));
    // The outer ends of the frame at the height of the leader lines. Shapes that reach beyond the
    // box move them outwards, so that the lines meet the shape and not the text box.
    int32_t xl = box.left, xr = box.right;
    const int32_t y = (box.top + box.bottom) / 2;
    switch (style.frameShape) {
    case 0: {
        const double bw = box.right - box.left, bh = box.bottom - box.top;
        // Half the box's diagonal, so the circle passes through its corners: a box of 60 by 80
        // gives a radius of 50.
        const int32_t r = int32_t(std::sqrt(bw * bw + bh * bh) / 2);
        const int32_t cx = (box.left + box.right) / 2;
        Ellipse(dc, cx - r, y - r, cx + r, y + r);
        xl = cx - r;
        xr = cx + r;
        break;
    }
    // A box with a half circle at each side, drawn as one polygon so that a single call gives both
    // the fill and the outline.
    case 1: {
        const int32_t r = (box.bottom - box.top) / 2;
        int32_t n = 24;
        if (VokDatabase* db = VokDatabase::Get())
            n = db->takeOff.circleDivisions;
        // Kept between 4 and 360, which rules out a division by zero and a negative step, and
        // limits the number of points.
        if (n < 4)
            n = 4;
        if (n > 360)
            n = 360;
        DynArray<POINT> outline;
        const double step = 360.0 / n;
        // Runs round the left half from top to bottom, as y is subtracted on a screen that counts
        // downwards. The next loop goes up the right half and Polygon closes the shape. The small
        // addition keeps rounding errors from losing the last point: 24 divisions give a step of
        // 15 and 13 points for each half.
        for (double angle = 90; angle <= 270 + 1e-9; angle += step) {
            const double rad = angle * M_PI / 180;
            outline.InsertAt(POINT{LONG(box.left + r * std::cos(rad)), LONG(y - r * std::sin(rad))}, -1);
        }
        for (double angle = 270; angle <= 450 + 1e-9; angle += step) {
            const double rad = angle * M_PI / 180;
            outline.InsertAt(POINT{LONG(box.right + r * std::cos(rad)), LONG(y - r * std::sin(rad))}, -1);
        }
        if (outline.Count() > 2)
            Polygon(dc, &outline.At(0), outline.Count());
        xl = box.left - r;
        xr = box.right + r;
        break;
    }
    case 2:
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
        break;
    default:
        break;
    }
    // Value 13 draws no leader lines. Of the other line ends the sample shows only 9, the filled
    // arrow; the rest appear as plain lines of 75 pixels.
    if (style.leaderEnd != 13) {
        if (style.leaderEnd == 9) {
            HBRUSH arrow = CreateSolidBrush(ink);
            HGDIOBJ previous = SelectObject(dc, arrow);
            // The tips lie at the outer ends of the lines and point away from the frame, with the
            // base 2 * a further in.
            const int32_t lt = xl - 75, rt = xr + 75;
            POINT left[3] = {{lt, y}, {lt + 2 * a, y + a / 2}, {lt + 2 * a, y - a / 2}};
            POINT right[3] = {{rt, y}, {rt - 2 * a, y + a / 2}, {rt - 2 * a, y - a / 2}};
            Polygon(dc, left, 3);
            Polygon(dc, right, 3);
            SelectObject(dc, previous);
            DeleteObject(arrow);
        }
        MoveToEx(dc, xl - 75, y, nullptr);
        LineTo(dc, xl, y);
        MoveToEx(dc, xr + 75, y, nullptr);
        LineTo(dc, xr, y);
    }
    // With the option off, an upright stroke as high as the text box marks each outer end,
    // whatever the line end is.
    if (!style.dimensionOption) {
        MoveToEx(dc, xl - 75, box.bottom, nullptr);
        LineTo(dc, xl - 75, box.top);
        MoveToEx(dc, xr + 75, box.bottom, nullptr);
        LineTo(dc, xr + 75, box.top);
    }
    // The text is drawn after the frame, whose fill would otherwise cover it, and transparently,
    // so that the fill shows behind the letters.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldInk = SetTextColor(dc, ink);
    TextOutW(dc, textBox.left, textBox.top, wide, text.Length());
    SetTextColor(dc, oldInk);
    SetBkMode(dc, oldMode);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HPEN redPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(dc, red);
    SelectObject(dc, redPen);
    // A dot 8 pixels across marks the centre of the pane, over the text.
    Ellipse(dc, size.cx / 2 - 4, size.cy / 2 - 4, size.cx / 2 + 4, size.cy / 2 + 4);
    // oldBrush and oldPen are what the context held before the first selections. Putting them back
    // releases the red objects as well as the earlier ones, so those can be deleted below.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(redPen);
    DeleteObject(red);
    DeleteObject(pen);
    if (fill)
        DeleteObject(fill);
}

TOStyleOptions::TOStyleOptions(PropertyDialog* dialog, ViewerOverrides* target)
    : PropertyPage(dialog, StyleOptionsTemplate(), UiText(8431), nullptr), m_target(target),
      m_fontSize(0), m_faceIndex(0), m_busy(0), m_sizes(nullptr), m_sample(nullptr),
      m_neededSize{0, 0}
{
    if (m_target)
        m_work.CopyFrom(*m_target);
    // The size list is bound to m_fontSize and not to the font's height. The two are therefore
    // kept in step by hand, here, in the change handlers and in Accept.
    m_fontSize = m_work.font.height;
}

TOStyleOptions::~TOStyleOptions() = default;

LRESULT TOStyleOptions::SetUpControls(const WinMessage&)
{
    // Holds off the change handlers while the controls are made and loaded; it is cleared at the
    // end of the method.
    m_busy = 1;
    FontCombo* face = new FontCombo(this, IdFace, &m_work.font.face, &m_faceIndex);
    m_sizes = new FontSizesCombo(this, IdSize, &m_work.font.face, &m_fontSize);
    PrecisionCombo* decimals = new PrecisionCombo(this, IdDecimals, &m_work.decimalPlaces);
    FormatCombo* format = new FormatCombo(this, IdFormat, &m_work.numberFormat);
    ComboBox* rounding = new ComboBox(this, IdRounding, &m_work.rounding);
    // The order matters: SampleText takes 0 as nearest, 1 as up and 2 as down.
    rounding->AddString(UiText(3867));
    rounding->AddString(UiText(3868));
    rounding->AddString(UiText(3869));
    CheckBox* smooth = new CheckBox(this, IdSmoothText, &m_work.smoothText);
    CheckBox* zeros = new CheckBox(this, IdDropZeros, &m_work.dropTrailingZeros);
    CheckBox* option = new CheckBox(this, IdDimensionOption, &m_work.dimensionOption);
    TrackerBar* fit = new TrackerBar(this, IdFitMargin, &m_work.fitMargin, 0, 30);
    ShapeCombo* shape = new ShapeCombo(this, IdShape, &m_work.frameShape);
    TrackerBar* margin = new TrackerBar(this, IdFrameMargin, &m_work.frameMargin, 0, 10);
    LineEndCombo* leader = new LineEndCombo(this, IdLeaderEnd, &m_work.leaderEnd, false);
    IntSpinEdit* arrow = new IntSpinEdit(this, IdArrowSize, &m_work.arrowSize, 1, 8, 1);
    TrackerBar* offset = new TrackerBar(this, IdDimensionOffset, &m_work.dimensionOffset, 0, 30);
    CheckBox* switch1 = new CheckBox(this, IdSwitch1, &m_work.dimensionSwitch1);
    CheckBox* switch2 = new CheckBox(this, IdSwitch2, &m_work.dimensionSwitch2);
    CheckBox* switch3 = new CheckBox(this, IdSwitch3, &m_work.dimensionSwitch3);
    const int32_t d = m_work.DecimalPlaces();
    // 1 when the database uses imperial units, otherwise 0. The second and third minimum get it,
    // the first is always given 0.
    const int32_t feet = [] {
        VokDatabase* db = VokDatabase::Get();
        return db && db->setup.IsImperial() ? 1 : 0;
    }();
    RealEdit* minimum1 =
        new RealEdit(this, IdMinimum1, &m_work.dimensionMinimum1, 0, d, 0, 2147483647.0, 0);
    RealEdit* minimum2 =
        new RealEdit(this, IdMinimum2, &m_work.dimensionMinimum2, 0, d, 0, 2147483647.0, feet);
    RealEdit* minimum3 =
        new RealEdit(this, IdMinimum3, &m_work.dimensionMinimum3, 0, d, 0, 2147483647.0, feet);
    // Loads before the handlers are attached, so filling the controls from m_work doesn't count as
    // a change by the user.
    LoadControls();

    face->AddSelChangeHandler(Bind(this, &TOStyleOptions::OnFontChanged));
    m_sizes->AddSelChangeHandler(Bind(this, &TOStyleOptions::OnSizeChanged));
    // One handler serves these controls because it takes in the whole page anyway. The offset bar,
    // the three switches and their minimums have none, as Draw doesn't read them.
    const EvtHandler refresh = Bind(this, &TOStyleOptions::OnRefreshSample);
    AddCommandHandler(refresh, IdArrowSize, EN_CHANGE, arrow->Handle());
    fit->AddChangeHandler(refresh);
    for (ComboBox* combo : {static_cast<ComboBox*>(leader), static_cast<ComboBox*>(shape),
                            rounding, static_cast<ComboBox*>(decimals),
                            static_cast<ComboBox*>(format)})
        combo->AddSelChangeHandler(refresh);
    for (CheckBox* box : {zeros, option, smooth})
        box->AddClickHandler(refresh);
    // The frame margin changes the sample too.
    margin->AddChangeHandler(refresh);

    if (HWND frame = GetDlgItem(Handle(), IdSampleFrame)) {
        RECT r;
        GetWindowRect(frame, &r);
        // GetWindowRect gives screen coordinates, but a child pane is placed in those of the page.
        // The insets below keep the sample inside the frame, with more room at the top for the
        // caption.
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
        RECT inner = {r.left + 6, r.top + 14, r.right - 6, r.bottom - 6};
        m_sample = new TOStyleSample(this, inner, &m_work);
        // Above the frame, which would otherwise paint over it.
        if (m_sample->Handle())
            SetWindowPos(m_sample->Handle(), HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    // The left column stays, the right one follows the right edge and the
    // sample takes what is left.
    const intptr_t N = EdgeNear, F = EdgeFar;
    SizerEntry rules[40];
    int32_t n = 0;
    // Null windows are left out, and one of the 40 places is kept for the closing entry. At
    // present there are at most 28 rules.
    auto rule = [&](Window* w, intptr_t l, intptr_t t, intptr_t r, intptr_t b) {
        if (w && n < 39)
            rules[n++] = SizerEntry{w, l, t, r, b};
    };
    for (Window* w : std::initializer_list<Window*>{face, m_sizes, decimals, format, rounding,
                                                    smooth, zeros, option, fit})
        rule(w, N, N, N, N);
    for (Window* w : std::initializer_list<Window*>{shape, margin, leader, arrow, offset, switch1,
                                                    minimum1, switch2, minimum2, switch3,
                                                    minimum3})
        rule(w, F, N, F, N);
    // The labels come from the template and have no window object yet; each is wrapped in one here
    // because a rule needs a Window.
    for (int32_t label : {3876, 3909, 3877, 3906, 3982, 3983})
        rule(new StaticText(this, label), F, N, F, N);
    rule(new StaticFrame(this, IdSampleFrame), N, N, F, F);
    rule(m_sample, N, N, F, F);
    // The entry with a null window ends the list for ApplySizers, which is given no count.
    rules[n] = SizerEntry{nullptr, 0, 0, 0, 0};
    RECT client;
    ::GetClientRect(Handle(), &client);
    // Taken before the rules are applied. FitDialog later compares the page's actual size with it.
    m_neededSize = SIZE{client.right - client.left, client.bottom - client.top};
    ApplySizers(rules);
    m_busy = 0;
    return 0;
}

namespace {

// Posted by the style page to itself once the dialog has laid it out.
const UINT kStyleFitMessage = WM_APP + 0x3F1;

} // namespace

int32_t TOStyleOptions::OnSetActive(int32_t pageIndex)
{
    // Posted and not called directly, so that FitDialog runs after this activation has returned,
    // when the page has its final size.
    if (Handle())
        PostMessageW(Handle(), kStyleFitMessage, 0, 0);
    return PropertyPage::OnSetActive(pageIndex);
}

LRESULT TOStyleOptions::OnMessage(const WinMessage& message)
{
    if (message.message == kStyleFitMessage) {
        FitDialog();
        return 1;
    }
    return PropertyPage::OnMessage(message);
}

void TOStyleOptions::FitDialog()
{
    // A dialog smaller than the page grows to show all of it.
    RECT client;
    HWND root = Handle() ? GetAncestor(Handle(), GA_ROOT) : nullptr;
    // Gives up when the page has no dialog above it or has no width yet, since the difference
    // worked out below would then mean nothing.
    if (!root || root == Handle() || !::GetClientRect(Handle(), &client) || client.right <= 0)
        return;
    const LONG wider = m_neededSize.cx - (client.right - client.left);
    const LONG taller = m_neededSize.cy - (client.bottom - client.top);
    // Only a shortfall counts; a dialog that is large enough is not made smaller.
    if (wider <= 0 && taller <= 0)
        return;
    RECT frame;
    GetWindowRect(root, &frame);
    // The outer frame grows by what the page lacks: if the page needs 480 pixels and has 440, the
    // dialog becomes 40 wider. This relies on the dialog passing its growth on to the page.
    SetWindowPos(root, nullptr, 0, 0, frame.right - frame.left + (wider > 0 ? wider : 0),
                 frame.bottom - frame.top + (taller > 0 ? taller : 0),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TOStyleOptions::RepaintSample()
{
    // Only marks the pane for painting; OnPaint then reads the settings as they are at that time.
    if (m_sample && m_sample->Handle())
        InvalidateRect(m_sample->Handle(), nullptr, TRUE);
}

LRESULT TOStyleOptions::OnFontChanged(const WinMessage&)
{
    // Changes made by the handlers themselves can send further notices; the flag keeps those from
    // running the work again.
    if (m_busy)
        return 0;
    m_busy = 1;
    // The new face is saved first because the size list reads the same variable when it is
    // refilled below.
    if (DataStore* face = StoreOf(FromHandle(GetDlgItem(Handle(), IdFace))))
        face->Save();
    if (m_sizes)
        m_sizes->FillSizes();
    ValidateControls();
    m_busy = 0;
    RepaintSample();
    return 0;
}

LRESULT TOStyleOptions::OnSizeChanged(const WinMessage& message)
{
    if (m_busy)
        return 0;
    if (m_sizes) {
        m_sizes->Save();
        // The sample's font is made from m_work, so the size just saved to m_fontSize has to be
        // copied there.
        m_work.font.height = m_fontSize;
    }
    // The busy flag is not set at this point, so the call goes through and takes in the other
    // controls as well.
    return OnRefreshSample(message);
}

LRESULT TOStyleOptions::OnRefreshSample(const WinMessage&)
{
    if (m_busy)
        return 0;
    m_busy = 1;
    // Brings the controls' values into m_work, from which the sample is drawn. The flag is up
    // meanwhile, so notices sent during the check are ignored.
    ValidateControls();
    m_work.font.height = m_fontSize;
    m_busy = 0;
    RepaintSample();
    return 0;
}

int32_t TOStyleOptions::Accept()
{
    const int32_t refused = PropertyPage::Accept();
    if (refused || !m_target)
        return refused;
    // Written field by field for the same reason as on the common page: the colours and common
    // options in m_work may be out of date by now.
    m_target->font.CopyFrom(m_work.font);
    // Set after the font is copied, so that the size from the list decides even if m_work still
    // holds an earlier height.
    m_target->font.height = m_fontSize;
    m_target->frameShape = m_work.frameShape;
    m_target->frameMargin = m_work.frameMargin;
    m_target->arrowSize = m_work.arrowSize;
    m_target->rounding = m_work.rounding;
    m_target->decimalPlaces = m_work.decimalPlaces;
    m_target->numberFormat = m_work.numberFormat;
    m_target->leaderEnd = m_work.leaderEnd;
    m_target->dropTrailingZeros = m_work.dropTrailingZeros;
    m_target->dimensionOption = m_work.dimensionOption;
    m_target->smoothText = m_work.smoothText;
    m_target->fitMargin = m_work.fitMargin;
    m_target->dimensionOffset = m_work.dimensionOffset;
    m_target->dimensionSwitch1 = m_work.dimensionSwitch1;
    m_target->dimensionSwitch2 = m_work.dimensionSwitch2;
    m_target->dimensionSwitch3 = m_work.dimensionSwitch3;
    m_target->dimensionMinimum1 = m_work.dimensionMinimum1;
    m_target->dimensionMinimum2 = m_work.dimensionMinimum2;
    m_target->dimensionMinimum3 = m_work.dimensionMinimum3;
    return 0;
}

// ---- the take-off view's dialog ------------------------------------------------------

bool RunTakeoffSettingsDialog(Window* parent, ViewerOverrides* overrides, int32_t nodeOption,
                              int32_t maximiseButton)
{
    if (!overrides)
        return false;
    // Both flags must be in the record before the pages are made, since the common page copies the
    // node flag in its constructor. They stay set even when the dialog is cancelled.
    overrides->nodeOptionFlag = nodeOption ? 1 : 0;
    overrides->maximiseButton = maximiseButton ? 1 : 0;
    VokDatabase* db = VokDatabase::Get();
    // Without a database there is no viewer record; the OpenGL page is then left out and nothing
    // is saved at the end.
    ViewerInfo* viewer = db ? db->viewer : nullptr;
    StandardPropertyDialog dialog(parent, UiText(7842), 0, true, true, u"Takeoff Settings");
    dialog.SetMinimumSize(SIZE{250, 190});
    dialog.AddPage(new (std::nothrow) TOCommonOptions(&dialog, overrides), 0);
    dialog.AddPage(new (std::nothrow) TOStyleOptions(&dialog, overrides), 0);
    dialog.AddPage(new (std::nothrow) TOColourOptions(&dialog, overrides), 0);
    // One page for each viewport, each editing that viewport's entry in the record itself.
    for (int32_t i = 0; i < overrides->ViewportCount(); ++i)
        dialog.AddPage(new (std::nothrow)
                           TOViewportOptions(&dialog, overrides->viewports.Items()[i], i),
                       0);
    if (viewer)
        dialog.AddPage(new (std::nothrow) OpenGLViewerOptions(&dialog, viewer,
                                                              OpenGLViewerOptions::ShortForm),
                       0);
    // Success needs both a confirmed dialog and the acceptance of its pages; otherwise the viewer
    // settings are not saved.
    if (!dialog.Run(true) || !dialog.AllPagesAccepted())
        return false;
    // Just the viewer settings are saved here. The overrides are changed in memory, and the result
    // tells the caller that they were accepted.
    if (viewer)
        SaveViewerSettings(*viewer);
    return true;
}
