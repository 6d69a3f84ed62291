// oglBaseContainer: the container's tool bars, the ids their buttons and the
// frame's menus send, and the pressed and enabled states of the buttons.

#include "views/container/oglBaseContainer.h"

#include <commctrl.h>

#include "core/UiText.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wBitmap.h"
#include "gui/menus/ToolBar.h"
#include "gui/menus/ToolBarPart.h"
#include "gui/window/StdSize.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/settings/ViewerInfo.h"

namespace {

// WM_COMMAND carries this id in its low word like a button's id, but what it means depends on the
// notification code, so OnCommand picks it out before RunCommandId sees it.
constexpr int32_t kColouringComboId = 6242;
// Stands in ButtonRow::id for a gap between buttons. RunCommandId refuses ids of zero and below,
// so the value cannot collide with a command.
constexpr int32_t kSeparator = -1;

// Interaction modes the bars switch and show.
constexpr int32_t kModeSelect = 1;
constexpr int32_t kModeOrbit = 4;
constexpr int32_t kModePan = 5;
constexpr int32_t kModeNavigate = 7;

// One entry of a bar as AddButtons reads it: the command id, the index into the bar's image list
// and the UiText number of the tip. Separator rows leave the last two at 0.
struct ButtonRow
{
    int32_t id;
    int32_t image;
    int32_t tip;
};

struct SnapRow
{
    uint32_t flag;
    int32_t id;
    int32_t image;
    int32_t tip;
};

// Table order is button order on the snap bar. Flag 256 (id 6042) has no row here because
// CreateSnapBar adds that button by itself behind a separator, whatever the mask says.
const SnapRow kSnapRows[] = {{1, 6043, 30, 5864},     {16, 6044, 49, 6214},
                             {2, 6045, 31, 5865},     {2048, 6076, 70, 7661},
                             {4096, 6077, 71, 7662},  {8192, 6078, 72, 7663},
                             {64, 6046, 32, 5866},    {1024, 6053, 21, 7664},
                             {0x4000, 6079, 19, 7665}, {0x8000, 6172, 91, 8959}};

// The snap flag each snap toggle id switches.
struct SnapToggle
{
    int32_t id;
    uint32_t flag;
};
// Ids 6039 and 6041 are left out on purpose: they exclude each other, so RunCommandId handles them
// in its switch instead of as plain toggles.
const SnapToggle kSnapToggles[] = {{6042, 256},  {6043, 1},     {6044, 16},    {6045, 2},
                                   {6046, 64},   {6053, 1024},  {6076, 2048},  {6077, 4096},
                                   {6078, 8192}, {6079, 0x4000}, {6172, 0x8000}};

// The view flag behind each view-option id.
const SnapToggle kViewFlagToggles[] = {{6009, 2},   {6010, 1},   {6011, 16},  {6012, 32},
                                       {6126, 8},   {6125, 128}, {6159, 4096}};

struct WordId
{
    int32_t id;
    const char16_t* word;
};
// These words run only with FeatureEditing. RunCommandId tests the feature again because the ids
// can also come from a menu, not just from a bar that was built under it.
const WordId kEditWords[] = {{5979, u"MIRROR"}, {6003, u"MOVE"}, {6004, u"ROTATE"},
                             {6005, u"EDIT"},   {6006, u"COPY"}, {6007, u"DELETE"}};
// Ids 6031 to 6037 follow the render styles 0 to 6, and both CreateDisplayStyleBar and
// UpdateBarStates compute 6031 + style. Keep that run unbroken and in order.
const WordId kPlainWords[] = {
    {6028, u"SETTINGS"},    {6030, u"TRANSPARENT"},  {6031, u"WIREFRAME"},
    {6032, u"WIREFRAME2D"}, {6033, u"WIREFRAMEHLR"}, {6034, u"SOLID"},
    {6035, u"SHADED"},      {6036, u"SOLIDLINES"},   {6037, u"SHADEDLINES"},
    {6049, u"ZOOMTOWINDOW"}, {6050, u"STORECAM"},    {6051, u"RESTORECAM"},
    {6054, u"VIV"},         {6069, u"STYLES"},       {6080, u"DLN"},
    {6081, u"DAL"},         {6082, u"DRD"},          {6083, u"DIA"},
    {6084, u"DAN"},         {6085, u"DLB"},          {6086, u"DOR"},
    {6087, u"DBAS"},        {6088, u"DPCD"},         {6196, u"ADDUNDERLAY"},
    {6197, u"COPYCLIP"},    {6198, u"CUTCLIP"},      {6199, u"PASTECLIP"},
    {6200, u"EXPORT2D"},    {6201, u"EXPORT3D"},     {6202, u"DORURAVEXPORT"},
    {6203, u"DORURAVVIEWER"}, {6233, u"PROCESSRUN"}, {6241, u"HIDDEN"},
    {6244, u"EXPORTRUN"}};

// Indexed by render style, in step with ids 6031 to 6037.
const char16_t* const kStyleNames[7] = {u"Wireframe",        u"2D Wireframe", u"Hidden Line",
                                        u"Solid",            u"Shaded",       u"Solid with Lines",
                                        u"Shaded with Lines"};

// The colouring modes of the display-style bar's list: text, mode.
const int32_t kColouringModes[7][2] = {{4761, 1}, {352, 2}, {2646, 3}, {134, 4},
                                       {1770, 0}, {5956, 5}, {3346, 7}};

// A glyph for each image index of a code-made strip: a tile in a colour of
// its own with the index's bits as dots, on the silver mask colour.
wBitmap* MakeGlyphStrip(int32_t count)
{
    // Must agree with the 16 x 16 cell size that MakeImageList gives to AddStrip, or the strip is
    // cut in the wrong places.
    const int32_t cell = 16;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cell * count;
    // A negative height makes the bitmap top-down, so row y starts at y * stride in the loop
    // below.
    info.bmiHeader.biHeight = -cell;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
        return nullptr;
    // Rows of a DIB are padded to four bytes. With 16 pixel cells a row is 48 * count bytes,
    // already a multiple of four, so the rounding matters only if the cell size changes.
    const int32_t stride = (cell * count * 3 + 3) & ~3;
    uint8_t* pixels = static_cast<uint8_t*>(bits);
    for (int32_t i = 0; i < count; ++i) {
        // Hues spread by a step prime to the count.
        const int32_t hue = (i * 47) % 360;
        // Integer hue-to-RGB conversion: the sector picks which channel is full and f is the ramp
        // of the second one. Index 10 gives hue 110, sector 1, f = 50 * 255 / 60 = 212, hence r =
        // 43, g = 255, b = 0.
        const int32_t sector = hue / 60, f = (hue % 60) * 255 / 60;
        int32_t r = 0, g = 0, b = 0;
        switch (sector) {
        case 0: r = 255; g = f; break;
        case 1: r = 255 - f; g = 255; break;
        case 2: g = 255; b = f; break;
        case 3: g = 255 - f; b = 255; break;
        case 4: r = f; b = 255; break;
        default: r = 255; b = 255 - f; break;
        }
        // Darkening to three quarters leaves at most 191 in a channel, so no tile or edge pixel
        // can equal the mask colour 192, 192, 192 and turn transparent. It also lets the white
        // dots stand out.
        r = r * 3 / 4;
        g = g * 3 / 4;
        b = b * 3 / 4;
        for (int32_t y = 0; y < cell; ++y)
            for (int32_t x = 0; x < cell; ++x) {
                uint8_t* p = pixels + y * stride + (i * cell + x) * 3;
                const bool edge = x == 1 || y == 1 || x == cell - 2 || y == cell - 2;
                const bool inside = x >= 1 && y >= 1 && x <= cell - 2 && y <= cell - 2;
                // Seven bits of the index as 2 x 2 dots in two rows.
                const int32_t bit = (y >= 4 && y < 6) ? (x - 2) / 3 : (y >= 9 && y < 11) ? 4 + (x - 2) / 3 : -1;
                // The x >= 2 test is needed because (x - 2) / 3 truncates to 0 for columns 0 and
                // 1, which would otherwise count as part of a dot. The range test on bit comes
                // before the shift, so -1 is not used as a shift count. Index 5 (binary 101)
                // lights columns 2-3 and 8-9 in rows 4-5.
                const bool dot = bit >= 0 && bit < 7 && (x - 2) % 3 < 2 && x >= 2 && ((i >> bit) & 1);
                uint8_t rgb[3] = {192, 192, 192};
                if (dot) {
                    rgb[0] = rgb[1] = rgb[2] = 255;
                } else if (edge) {
                    rgb[0] = uint8_t(r / 2);
                    rgb[1] = uint8_t(g / 2);
                    rgb[2] = uint8_t(b / 2);
                } else if (inside) {
                    rgb[0] = uint8_t(r);
                    rgb[1] = uint8_t(g);
                    rgb[2] = uint8_t(b);
                }
                // A 24-bit DIB stores blue first, while rgb[] holds red first.
                p[0] = rgb[2];
                p[1] = rgb[1];
                p[2] = rgb[0];
            }
    }
    return new wBitmap(bitmap, true);
}

// The count must exceed the highest image index the bars use: 125 for the main list (index 124 is
// on id 6241), 89 for dimensions, 11 for the clipboard bar. The caller owns the result unless it
// hands it to a bar as owned.
ImageList* MakeImageList(int32_t count)
{
    ImageList* list = new ImageList(SIZE{16, 16}, ILC_COLOR24 | ILC_MASK, 0, 8);
    // If the strip cannot be made the list is still returned, just without images, so callers need
    // no null check.
    if (wBitmap* strip = MakeGlyphStrip(count))
        list->AddStrip(strip, SIZE{16, 16}, 0, -1, true, RGBColour(192, 192, 192));
    return list;
}

// The count is passed by hand and must match the row array; nothing checks it. A row added to a
// table needs its call changed too.
void AddButtons(ToolBar* bar, const ButtonRow* rows, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (rows[i].id == kSeparator)
            bar->AddSeparator(true);
        else
            bar->AddButton(rows[i].id, rows[i].image, nullptr, 0, 0, nullptr, -1,
                           UiText(rows[i].tip));
    }
}

// The combo box of the display-style bar: a child of the container kept
// over its part's place on the bar.
class ComboPart : public ToolBarPart
{
public:
    // Keeps the combo's handle without owning it. The window is destroyed by DestroyBars, after
    // the bar that holds this part.
    ComboPart(ToolBar* owner, HWND combo, int32_t width) : ToolBarPart(owner), m_combo(combo), m_width(width) {}
    int32_t IsSeparator() const override { return 0; }
    SIZE GetSize() const override
    {
        RECT r = {0, 0, 0, 0};
        if (m_combo)
            GetWindowRect(m_combo, &r);
        // The height is that of the closed combo, which Windows derives from its font, not the 150
        // it was created with. Without a usable window it falls back to 22, the button height set
        // in NewBar.
        return SIZE{m_width, r.bottom - r.top > 0 ? r.bottom - r.top : 22};
    }
    void SetRect(const IntRect& rect) override
    {
        // The base class goes first because Follow reads m_rect and must see the new position.
        ToolBarPart::SetRect(rect);
        Follow();
    }
    void Offset(int32_t dx, int32_t dy) override
    {
        ToolBarPart::Offset(dx, dy);
        Follow();
    }
    // The combo paints itself, so drawing the part only puts the window back in place. That also
    // catches a bar that moved while the part's rectangle within it stayed the same.
    void Draw(Display*) override { Follow(); }

private:
    void Follow()
    {
        if (!m_combo || !GetOwner() || !GetOwner()->Handle())
            return;
        POINT at = {m_rect.left, m_rect.top};
        // m_rect is relative to the bar, but the combo is a child of the container, so the point
        // has to be converted. With the bar's client area at (0, 26) in the container, a part at
        // (180, 2) puts the combo at (180, 28).
        MapWindowPoints(GetOwner()->Handle(), GetParent(m_combo), &at, 1);
        // HWND_TOP raises the combo above its sibling windows. The zero size is ignored through
        // SWP_NOSIZE, and SWP_NOACTIVATE stops a layout or repaint from activating it.
        SetWindowPos(m_combo, HWND_TOP, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }

    HWND m_combo;
    int32_t m_width;
};

} // namespace

// Shared set-up for every bar made here. Pass owned as true only for a list no other bar uses;
// DestroyBars deletes the shared lists itself. A drop-down bar must be stored in one of the fields
// DestroyBars walks, since it is not entered in bars.
ToolBar* oglBaseContainer::NewBar(int32_t captionText, ImageList* images, bool owned,
                                  bool dropDown)
{
    const SIZE button = {22, 22};
    ToolBar* bar = dropDown ? new ToolBar(this, &button)
                            : new ToolBar(this, StdSize::FromRect(RECT{0, 0, 100, 26}), 0, -1,
                                          &button);
    bar->SetGradient(0);
    if (captionText > 0)
        bar->SetText(UiText(captionText));
    bar->SetImageList(images, owned);
    bar->SetCommandTarget(this);
    // Only docked bars go into the list, because PlaceBarsAtTop lays out whatever is in it. The
    // order of insertion is the order on screen.
    if (!dropDown)
        bars.InsertAt(bar, -1);
    return bar;
}

void oglBaseContainer::CreateEditBar()
{
    // Safe to call again: an existing bar is kept. The other Create functions follow the same
    // pattern, so a changed feature flag shows only after DestroyBars and a new call.
    if (editBar || !(featureFlags & (FeatureEditing | FeatureClipboard)))
        return;
    // Several bars share this list, so whichever is created first makes it.
    if (!mainImages)
        mainImages = MakeImageList(125);
    editBar = NewBar(1819, mainImages, false, false);
    if (featureFlags & FeatureEditing) {
        const ButtonRow rows[] = {{6003, 23, 5909}, {6004, 39, 5910}, {5979, 94, 9059},
                                  {kSeparator, 0, 0}, {6005, 1, 4896}};
        AddButtons(editBar, rows, 5);
    }
    if (featureFlags & FeatureClipboard) {
        const ButtonRow rows[] = {{6006, 38, 5899}, {kSeparator, 0, 0}, {6007, 18, 2694}};
        AddButtons(editBar, rows, 3);
    }
}

void oglBaseContainer::CreateViewBars(int32_t withViewOptions, int32_t withWidgetButton)
{
    if (viewBar)
        return;
    if (!mainImages)
        mainImages = MakeImageList(125);
    // The drop-down is built and filled first because AddPopupButton on viewBar takes a pointer to
    // it.
    viewSwitchDrop = NewBar(0, mainImages, false, true);
    viewSwitchDrop->AddButton(6008, 29, nullptr, 0, 0, nullptr, -1, UiText(5828));
    if (withWidgetButton)
        viewSwitchDrop->AddButton(6013, 21, nullptr, 0, 0, nullptr, -1, UiText(1473));
    if (withViewOptions) {
        const ButtonRow rows[] = {{kSeparator, 0, 0}, {6009, 35, 5879}, {6010, 36, 5880},
                                  {6011, 40, 5970},   {6012, 52, 6734}, {6126, 84, 2612},
                                  {6125, 83, 8099},   {6159, 103, 9060}};
        AddButtons(viewSwitchDrop, rows, 8);
    }

    viewBar = NewBar(285, mainImages, false, false);
    // Ids 6014 to 6019 are camera presets 0 to 5 on the bar itself; the loop below adds presets 6
    // to 9 as 6020 to 6023 to the drop-down. RunCommandId and UpdateBarStates rely on the ten ids
    // being consecutive.
    if (featureFlags & FeatureStandardViews) {
        const ButtonRow rows[] = {{6014, 2, 5243}, {6015, 3, 1353}, {6016, 4, 1709},
                                  {6017, 5, 1710}, {6018, 6, 1189}, {6019, 7, 1191}};
        AddButtons(viewBar, rows, 6);
        standardViewsDrop = NewBar(0, mainImages, false, true);
        for (int32_t n = 0; n < 4; ++n)
            standardViewsDrop->AddButton(6020 + n, 57 + n, nullptr, 0, 0, nullptr, -1,
                                         UiText(7165 + n));
        viewBar->AddPopupButton(6020, standardViewsDrop, 6020);
        viewBar->AddSeparator(false);
    }
    if (featureFlags & FeatureFlyModes) {
        flyModeDrop = NewBar(0, mainImages, false, true);
        const ButtonRow rows[] = {{6024, 33, 5878}, {6025, 62, 7187}, {6026, 63, 7189},
                                  {kSeparator, 0, 0}, {6027, 64, 7249}};
        AddButtons(flyModeDrop, rows, 5);
        // The popup button starts out showing the viewer's stored navigation mode. Without a view,
        // or with a value outside 1 to 3, it shows 6024.
        const int32_t mode = view ? view->Viewer().navigationMode : 0;
        const int32_t shown = mode == 1 ? 6025 : mode == 2 ? 6026 : mode == 3 ? 6027 : 6024;
        viewBar->AddPopupButton(shown, flyModeDrop, shown);
    }
    viewBar->AddSeparator(true);
    // The shown id has to be one the drop-down holds: 6010 is there only with the view options,
    // 6008 in both cases.
    const int32_t switchShown = withViewOptions ? 6010 : 6008;
    viewBar->AddPopupButton(switchShown, viewSwitchDrop, switchShown);
    const ButtonRow rows[] = {{kSeparator, 0, 0}, {6028, 37, 8480}, {6029, 44, 6016},
                              {kSeparator, 0, 0}, {6069, 69, 6678}};
    AddButtons(viewBar, rows, 5);
}

void oglBaseContainer::CreateSnapBar()
{
    if (snapBar)
        return;
    if (!mainImages)
        mainImages = MakeImageList(125);
    snapBar = NewBar(5834, mainImages, false, false);
    const ButtonRow head[] = {{6039, 26, 5835}, {6041, 28, 5836}, {6204, 115, 7678},
                              {kSeparator, 0, 0}};
    AddButtons(snapBar, head, 4);
    // The mask is applied just once, when the bar is built. A mask of 3, for instance, yields the
    // buttons 6043 and 6045.
    for (const SnapRow& row : kSnapRows)
        if (row.flag & snapButtonMask)
            snapBar->AddButton(row.id, row.image, nullptr, 0, 0, nullptr, -1, UiText(row.tip));
    const ButtonRow tail[] = {{kSeparator, 0, 0}, {6042, 45, 6121}};
    AddButtons(snapBar, tail, 2);
}

void oglBaseContainer::CreateSelectionBar(int32_t withViv)
{
    if (selectionBar || !(featureFlags & FeatureCameras))
        return;
    if (!mainImages)
        mainImages = MakeImageList(125);
    selectionBar = NewBar(5235, mainImages, false, false);
    const ButtonRow head[] = {{6052, 114, 2124}, {6047, 20, 5838}, {6225, 51, 7687}};
    AddButtons(selectionBar, head, 3);
    if (withViv)
        selectionBar->AddButton(6054, 113, nullptr, 0, 0, nullptr, -1, UiText(8545));
    const ButtonRow tail[] = {{kSeparator, 0, 0}, {6048, 19, 3296}, {6049, 46, 6173},
                              {kSeparator, 0, 0}, {6050, 53, 6973}, {6051, 54, 6974}};
    AddButtons(selectionBar, tail, 6);
}

void oglBaseContainer::CreateDisplayStyleBar()
{
    if (displayStyleBar || !(featureFlags & FeatureDrawingStyles))
        return;
    if (!mainImages)
        mainImages = MakeImageList(125);
    displayStyleBar = NewBar(5646, mainImages, false, false);
    // Image indices by render style; they skip 10, so they cannot be computed from the style as
    // the ids are.
    const int32_t images[7] = {8, 9, 11, 12, 13, 14, 15};
    for (int32_t s = 0; s < 7; ++s)
        displayStyleBar->AddButton(6031 + s, images[s], nullptr, 0, 0, nullptr, -1,
                                   kStyleNames[s]);
    const ButtonRow rows[] = {{kSeparator, 0, 0}, {6030, 16, 5644}, {6241, 124, 9495},
                              {kSeparator, 0, 0}};
    AddButtons(displayStyleBar, rows, 4);
    displayStyleBar->AddText(UiText(8444), -1, 2);
    // Taken over from the view before the combo exists, so that the SetColouringMode call below
    // selects the current mode rather than overwriting it with an old one.
    colouringMode = view ? view->colouringMode : 0;
    // The container is the parent, which brings the combo's notifications to OnCommand. Its window
    // must already exist: creating a WS_CHILD window without a parent fails, and the bar is then
    // left without a combo. The height of 150 is for the opened list.
    colouringCombo = CreateWindowExW(
        0, reinterpret_cast<LPCWSTR>(u"COMBOBOX"), reinterpret_cast<LPCWSTR>(u""), WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 100,
        150, m_handle, reinterpret_cast<HMENU>(intptr_t(kColouringComboId)),
        GetModuleHandleW(nullptr), nullptr);
    if (colouringCombo) {
        // The font is set before the part is inserted because it decides the combo's height, which
        // ComboPart::GetSize measures.
        SendMessageW(colouringCombo, WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        displayStyleBar->InsertPart(new ComboPart(displayStyleBar, colouringCombo, 100), -1,
                                    true);
        // Fills the list as well as selecting the entry. With a view present this also rebuilds it
        // once.
        SetColouringMode(colouringMode);
    }
    displayVariantDrop = NewBar(0, mainImages, false, true);
    // The button order is not the id order. RunCommandId stores id - 6098, so these three choose
    // variants 0, 2 and 1.
    const ButtonRow variants[] = {{6098, 78, 7819}, {6100, 79, 6963}, {6099, 80, 7820}};
    AddButtons(displayVariantDrop, variants, 3);
    displayStyleBar->AddPopupButton(6098, displayVariantDrop, 6098);
}

void oglBaseContainer::CreateDimensionBar()
{
    if (dimensionBar)
        return;
    // This bar counts its images from its own list: index 62 here is a different picture from
    // index 62 in mainImages.
    if (!dimensionImages)
        dimensionImages = MakeImageList(89);
    dimensionBar = NewBar(185, dimensionImages, false, false);
    const ButtonRow rows[] = {{6080, 62, 2623}, {6081, 63, 2624}, {6082, 64, 2625},
                              {6083, 87, 76},   {6084, 65, 2626}, {6086, 88, 7658},
                              {6085, 66, 2743}};
    AddButtons(dimensionBar, rows, 7);
}

void oglBaseContainer::CreateClipboardBar()
{
    if (clipboardBar || !(featureFlags & (FeatureClipboard | FeatureExport)))
        return;
    // The bar owns its images.
    clipboardBar = NewBar(9185, MakeImageList(11), true, false);
    const uint32_t f = featureFlags;
    if (f & FeatureClipboard) {
        const ButtonRow rows[] = {{kSeparator, 0, 0}, {6198, 0, 6292}, {6197, 1, 6291},
                                  {6199, 2, 6293}};
        AddButtons(clipboardBar, rows, 4);
    }
    if (f & FeatureExport) {
        const ButtonRow rows[] = {{kSeparator, 0, 0}, {6200, 4, 9115}, {6201, 5, 9116}};
        AddButtons(clipboardBar, rows, 3);
    }
    // FeatureRunExport adds buttons but does not create the bar by itself; the test at the top
    // wants clipboard or export as well. Each button in this group depends on one of those two
    // again.
    if (f & FeatureRunExport) {
        clipboardBar->AddSeparator(true);
        if (f & FeatureExport)
            clipboardBar->AddButton(6202, 6, nullptr, 0, 0, nullptr, -1, UiText(8110));
        if (f & FeatureClipboard)
            clipboardBar->AddButton(6203, 7, nullptr, 0, 0, nullptr, -1, UiText(8971));
        clipboardBar->AddSeparator(true);
        if (f & FeatureExport)
            clipboardBar->AddButton(6244, 10, nullptr, 0, 0, nullptr, -1, UiText(9781));
        if (f & FeatureClipboard)
            clipboardBar->AddButton(6233, 9, nullptr, 0, 0, nullptr, -1, UiText(7885));
    }
}

// Returns the container to the state before any Create call, so bars can be built again
// afterwards. The order matters: drop-downs, bars, combo, then the image lists the bars were
// using.
void oglBaseContainer::DestroyBars()
{
    // Drop-down bars first: their owners' buttons point at them.
    for (ToolBar** drop : {&viewSwitchDrop, &standardViewsDrop, &flyModeDrop, &displayVariantDrop}) {
        delete *drop;
        *drop = nullptr;
    }
    // This also deletes bars that came in through AdoptBar, so adopting hands over ownership.
    for (int32_t i = 0; i < bars.Count(); ++i)
        delete bars.Items()[i];
    bars.Clear();
    // These fields point at objects the loop has just deleted, so they are cleared, not deleted a
    // second time.
    editBar = viewBar = snapBar = selectionBar = displayStyleBar = dimensionBar = clipboardBar =
        nullptr;
    // As a child window the combo may already be gone together with the container's window, hence
    // the IsWindow test.
    if (colouringCombo && IsWindow(colouringCombo))
        DestroyWindow(colouringCombo);
    colouringCombo = nullptr;
    delete mainImages;
    mainImages = nullptr;
    delete dimensionImages;
    dimensionImages = nullptr;
}

void oglBaseContainer::AdoptBar(ToolBar* bar)
{
    // A bar entered twice would be placed twice and deleted twice by DestroyBars.
    if (!bar || HasBar(bar))
        return;
    bars.InsertAt(bar, -1);
    if (Handle())
        OnSize(WinMessage::MakeMessage(0));
}

bool oglBaseContainer::HasBar(const ToolBar* bar) const
{
    for (int32_t i = 0; i < bars.Count(); ++i)
        if (bars.Items()[i] == bar)
            return bar != nullptr;
    return false;
}

// Lays the bars out left to right and wraps to a new row when one does not fit; the result is the
// height used. At width 500, bars of 300, 150 and 200 by 26 put the third at (0, 26), since 450 +
// 200 exceeds 500, and 52 is returned.
int32_t oglBaseContainer::PlaceBarsAtTop(int32_t width)
{
    int32_t x = 0, y = 0, rowHeight = 0;
    for (int32_t i = 0; i < bars.Count(); ++i) {
        ToolBar* bar = bars.Items()[i];
        // A bar without a window takes up no room.
        if (!bar->Handle())
            continue;
        const SIZE need = bar->FitDockSize(SIZE{width > 0 ? width : 2000, 400});
        // The x > 0 test keeps a bar wider than the container in the row it would start, instead
        // of leaving an empty row above it.
        if (x > 0 && x + need.cx > width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        bar->SetPosition(RECT{x, y, x + need.cx, y + need.cy}, true, true);
        bar->Realize();
        x += need.cx;
        // The tallest bar sets the distance to the next row.
        if (need.cy > rowHeight)
            rowHeight = need.cy;
    }
    return y + rowHeight;
}

// The one place where the container, the view and the combo are brought to the same mode. The mode
// is kept even without a view, and the view is rebuilt on each call, also when the mode is
// unchanged.
void oglBaseContainer::SetColouringMode(int32_t mode)
{
    colouringMode = mode;
    if (view) {
        view->colouringMode = mode;
        view->Rebuild();
    }
    if (!colouringCombo)
        return;
    // The texts are added anew each time, so the list must be emptied first or it would grow by
    // seven entries per call.
    SendMessageW(colouringCombo, CB_RESETCONTENT, 0, 0);
    int32_t chosen = -1;
    for (int32_t i = 0; i < 7; ++i) {
        SendMessageW(colouringCombo, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(UiText(kColouringModes[i][0])));
        if (kColouringModes[i][1] == mode)
            chosen = i;
    }
    // List positions equal table rows because the combo is created without sorting; mode 4 selects
    // entry 3. A mode not in the table sends -1, which clears the selection. CB_SETCURSEL raises
    // no CBN_SELCHANGE, so this does not loop back through OnCommand.
    SendMessageW(colouringCombo, CB_SETCURSEL, WPARAM(chosen), 0);
}

// Gives another window the view keys and routes their commands to the container. The handlers are
// bound to the container, so it has to outlive their use by the window.
void oglBaseContainer::BindViewKeys(oglBaseContainer* container, Window* window,
                                    const DynArray<int32_t>* keyFilter)
{
    if (!window || !container)
        return;
    const int32_t keys[][2] = {{6130, VK_F2}, {6131, VK_F3}, {6132, VK_F4}, {6048, VK_F5},
                               {6049, 0},     {6039, VK_F8}, {6041, VK_F9}};
    for (const auto& row : keys) {
        if (row[1]) {
            // A key missing from the filter loses its command handler too, not just the hot key.
            // Row 6049 has no key, so the filter does not touch it. The cast is there because Find
            // is called through a const pointer.
            if (keyFilter &&
                const_cast<DynArray<int32_t>*>(keyFilter)->Find(row[1]) < 0)
                continue;
            window->AddHotKey(uint32_t(row[0]), uint32_t(row[1]), 0);
        }
        window->AddCommandHandler(Bind(container, &oglBaseContainer::OnCommand), row[0]);
    }
}

// ---- commands --------------------------------------------------------------------------

LRESULT oglBaseContainer::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    if (id == kColouringComboId) {
        // Other combo notifications, such as focus changes, end here without effect.
        if (HIWORD(message.wParam) == CBN_SELCHANGE && colouringCombo) {
            const LRESULT at = SendMessageW(colouringCombo, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives -1 when nothing is selected, which must not index the table.
            if (at >= 0 && at < 7)
                SetColouringMode(kColouringModes[at][1]);
        }
        return 0;
    }
    RunCommandId(id);
    return 0;
}

// Returns 1 when the command was carried out and 0 when it was unknown, refused or had nothing to
// do. Words and standard views are tried before the check for a view, so they reach ExecuteCommand
// even without one; everything after it works on the view directly.
int32_t oglBaseContainer::RunCommandId(int32_t id)
{
    if (id <= 0)
        return 0;
    for (const WordId& w : kEditWords)
        if (w.id == id)
            return (featureFlags & FeatureEditing) && ExecuteCommand(VokText(w.word)) ? 1 : 0;
    for (const WordId& w : kPlainWords)
        if (w.id == id)
            return ExecuteCommand(VokText(w.word)) ? 1 : 0;
    if (id >= 6014 && id <= 6023) {
        VokText word;
        // The words count from 1 while the presets count from 0: id 6014 gives VIEW1 and id 6023
        // gives VIEW10.
        word.Format(u"VIEW%d", id - 6013);
        return ExecuteCommand(word) ? 1 : 0;
    }
    if (!view)
        return 0;
    const int32_t mode = view->GetMode();
    switch (id) {
    case 6008:
    case 6013:
    case 6040:
        view->SetViewSwitch(id, !view->GetViewSwitch(id));
        view->Repaint();
        RequestCommandUpdate(this);
        return 1;
    case 6024:
    case 6025:
    case 6026:
    case 6027:
        // While navigation runs, pressing any of the four buttons ends it; it does not change over
        // to the other mode. A second press is needed to start that one.
        if (mode == kModeNavigate || (id == 6027 && navigating)) {
            EndInputWait(0);
            return 1;
        }
        return ExecuteCommand(VokText(id == 6024   ? u"FLY"
                                      : id == 6025 ? u"GLIDE"
                                      : id == 6026 ? u"WALK"
                                                   : u"NAV"))
                   ? 1
                   : 0;
    case 6029:
        if (view->Handle())
            SetFocus(view->Handle());
        return ExecuteCommand(VokText(u"HELP")) ? 1 : 0;
    case 6039:
    case 6041: {
        // Flags 4 and 32 exclude each other. Switching one on removes the other, switching it off
        // leaves the other alone. With flags 33 (32 + 1), id 6039 sets 4 and clears 32, leaving 5.
        const uint32_t own = id == 6039 ? 4 : 32, other = id == 6039 ? 32 : 4;
        const bool on = !(view->GetSnapFlags() & own);
        view->SetSnapFlagsOnOff(own, on);
        if (on)
            view->RemoveSnapFlags(other);
        RequestCommandUpdate(this);
        return 1;
    }
    case 6047:
    case 6052:
    case 6225: {
        const int32_t target = id == 6047 ? kModeOrbit : id == 6052 ? kModeSelect : kModePan;
        if (mode == target)
            return 0;
        // A pending input wait is ended when going to select mode or when leaving orbit or pan.
        // Starting orbit or pan from any other mode leaves the wait open, so the command in
        // progress can go on afterwards.
        if (IsWaitingForInput() &&
            (target == kModeSelect || mode == kModeOrbit || mode == kModePan))
            EndInputWait(0);
        return ExecuteCommand(VokText(id == 6047 ? u"ORBIT" : id == 6052 ? u"SELECT" : u"PAN"))
                   ? 1
                   : 0;
    }
    case 6048:
        // The extents are brought up to date first because the fit is computed for the view's
        // contents.
        view->UpdateExtents(0, 0);
        view->ZoomToFit(0, 8);
        return 1;
    case 6098:
    case 6099:
    case 6100:
        view->displayVariant = id - 6098;
        view->Rebuild();
        RequestCommandUpdate(this);
        view->Repaint();
        return 1;
    case 6130:
        view->RecentreOnCursor();
        return 1;
    case 6131:
    case 6132:
        // The two factors are reciprocal, so one step in and one step out restore the scale, apart
        // from rounding.
        view->ZoomBy(id == 6131 ? 1.5 : 1.0 / 1.5);
        return 1;
    case 6204:
        setupSnapSwitch = !setupSnapSwitch;
        RequestCommandUpdate(this);
        return 1;
    default:
        break;
    }
    for (const SnapToggle& t : kSnapToggles)
        if (t.id == id) {
            // Each press inverts just its own bit: with flags 5, id 6043 (flag 1) leaves 4. No
            // repaint follows, unlike the view flags below, which change the picture.
            view->SetSnapFlagsOnOff(t.flag, !(view->GetSnapFlags() & t.flag));
            RequestCommandUpdate(this);
            return 1;
        }
    for (const SnapToggle& t : kViewFlagToggles)
        if (t.id == id) {
            view->SetViewFlag(t.flag, !view->TestViewFlag(t.flag));
            view->Repaint();
            RequestCommandUpdate(this);
            return 1;
        }
    return 0;
}

LRESULT oglBaseContainer::OnUpdateCommands(const WinMessage&)
{
    UpdateBarStates();
    return 0;
}

// Button states are read from the view on every call, not remembered from clicks, so they also
// follow changes made by typed commands or other code. Any bar may be missing and is tested before
// use.
void oglBaseContainer::UpdateBarStates()
{
    if (!view)
        return;
    const int32_t mode = view->GetMode();
    if (selectionBar) {
        selectionBar->CheckCommand(6052, mode == kModeSelect);
        selectionBar->CheckCommand(6047, mode == kModeOrbit);
        selectionBar->CheckCommand(6225, mode == kModePan);
    }
    const int32_t preset = view->CurrentCamera().Preset();
    // Both bars get all ten ids, because a preset from the drop-down can also be the one shown on
    // the bar's popup button.
    for (ToolBar* bar : {viewBar, standardViewsDrop})
        if (bar)
            for (int32_t n = 0; n < 10; ++n)
                bar->CheckCommand(6014 + n, preset == n);
    if (viewBar) {
        for (ToolBar* bar : {viewBar, viewSwitchDrop}) {
            if (!bar)
                continue;
            bar->CheckCommand(6013, view->GetViewSwitch(6013));
            bar->CheckCommand(6008, view->GetViewSwitch(6008));
            for (const SnapToggle& t : kViewFlagToggles)
                bar->CheckCommand(t.id, view->TestViewFlag(t.flag));
        }
        viewBar->CheckCommand(6024, mode == kModeNavigate);
    }
    if (flyModeDrop) {
        // A fly mode outside 0 to 3 counts as 0, which keeps 6024 + fly within the drop-down's
        // four ids.
        const int32_t fly = view->flyMode >= 0 && view->flyMode <= 3 ? view->flyMode : 0;
        for (int32_t n = 0; n < 4; ++n)
            flyModeDrop->CheckCommand(6024 + n, mode == kModeNavigate && n == fly);
        if (mode == kModeNavigate && viewBar) {
            flyModeDrop->EnableCommand(6024 + fly, 1);
            // Makes the bar's popup button show the mode that is running; fly mode 2 brings up
            // 6026. It is enabled first, so that the button taken over is a usable one.
            viewBar->AdoptFromPopup(flyModeDrop, 6024 + fly);
        }
    }
    if (displayStyleBar) {
        const int32_t style = view->GetRenderStyle();
        for (int32_t s = 0; s < 7; ++s)
            displayStyleBar->CheckCommand(6031 + s, style == s);
        displayStyleBar->CheckCommand(6030, view->GetTransparency());
        // Transparency can be chosen only for the styles from Solid (3) upwards, hidden lines only
        // for Hidden Line (2). The pressed state is set all the same, so a greyed button still
        // shows the stored setting.
        displayStyleBar->EnableCommand(6030, style > 2);
        displayStyleBar->CheckCommand(6241, view->GetHiddenLines());
        displayStyleBar->EnableCommand(6241, style == 2);
        displayStyleBar->EnableCommand(6033, view->hiddenLineAllowed);
        for (ToolBar* bar : {displayStyleBar, displayVariantDrop})
            if (bar) {
                // Variants 1 and 2 are unavailable in the Hidden Line style; 6098, variant 0, is
                // not restricted here.
                bar->EnableCommand(6099, style != 2);
                bar->EnableCommand(6100, style != 2);
            }
    }
    if (snapBar) {
        const uint32_t snap = view->GetSnapFlags();
        snapBar->CheckCommand(6039, (snap & 4) != 0);
        snapBar->CheckCommand(6041, (snap & 32) != 0);
        snapBar->CheckCommand(6040, view->GetViewSwitch(6040));
        // Inverted on purpose of the display: the button is pressed while setupSnapSwitch is
        // false.
        snapBar->CheckCommand(6204, !setupSnapSwitch);
        // Runs over the whole table, including rows that snapButtonMask kept off the bar.
        for (const SnapRow& row : kSnapRows)
            snapBar->CheckCommand(row.id, (snap & row.flag) != 0);
        snapBar->CheckCommand(6042, (snap & 256) != 0);
    }
}
