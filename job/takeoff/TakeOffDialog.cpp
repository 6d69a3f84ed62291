/*
 * Edits an item's dimensions, options and information on tabbed pages beside a 3D view. The
 * constructor chooses between a working copy and the given item, and SetUpControls builds pages
 * and view. Page changes, panel notices and OK go through Recalculate, which validates, stores the
 * pages into the item, calculates the pattern, refreshes the view and reloads the pages. snapshot
 * is a clone of the pattern as last shown; setting it to null forces the next recalculation to
 * rebuild the view. OnOk then hands the copy back, develops the parts and writes library files as
 * the mode asks.
 */
#include "job/takeoff/TakeOffDialog.h"

#include <commctrl.h>

#include <cmath>
#include <cstdlib>

#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/window/EdgeSizer.h"
#include "gui/window/VokMessages.h"
#include "item/ItemStruct.h"
#include "job/browser/AlterTabOrder.h"
#include "gui/window/StdSize.h"
#include "job/itemprops/ItemInfoPanel.h"
#include "job/takeoff/EnterPatternInfo.h"
#include "job/takeoff/TakeoffView3D.h"
#include "job/takeoff/ViewDevelopDialog.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternCache.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "reports/designers/EditCustomOrderList.h"
#include "views/jobview/JobOpenGL3DView.h"

namespace {

// Rows of the dimensions page, in dialog units.
constexpr int32_t kRowTop = 22;
constexpr int32_t kRowHeight = 13;
// With 16 rows the edits use ids first to first + 15 and the labels first + 50 to first + 65; more
// than 50 rows would make the two ranges overlap. The last row starts at 22 + 15 * 13 = 217 dialog
// units and ends at 229, above the panel's bottom at 248.
constexpr int32_t kMaxRows = 16;
// Label ids follow their edits' at this distance.
constexpr int32_t kLabelOffset = 50;
// The right to edit the pattern information of catalogue items.
constexpr uint32_t kTakeOffPatternInfoRight = 2048;
// F12 puts the split back.
constexpr int32_t kTakeOffResetSplit = 7546;
// A split is the position of the panel's left edge in percent of the client width.
constexpr double kTakeOffDefaultSplit = 60;
// Neither side of the split gets narrower than this, in dialog units.
constexpr int32_t kTakeOffMinSide = 60;

// The tabs the dialog has: page id, caption text, fallback caption.
struct TakeOffTabPage
{
    int32_t id;
    int32_t text;
    const char16_t* fallback;
};
// The pages BuildTabs can make a tab for. The tabs follow the user's stored page order, not the
// order here, and a stored id without an entry gets no tab.
const TakeOffTabPage kTakeOffTabPages[] = {{TakeOffDialog::PageDims, 185, u"Dimensions"},
                             {TakeOffDialog::PageOptions, 146, u"Options"},
                             {TakeOffDialog::PageItemInfo, 239, u"Item information"},
                             {TakeOffDialog::PagePatternInfo, 145, u"Pattern information"}};

const DialogTemplate* TakeOffTemplate()
{
    // Built on the first call and shared by later dialogs, so nothing that depends on one item may
    // go in here.
    static DialogTemplate t;
    if (!t.Get()) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 388, 274,
                u"", 8, u"MS Sans Serif");
        // This frame and the group box below are placeholders: SetUpControls reads their
        // rectangles for the view and the tabs and then hides them. Moving them here moves the
        // real windows.
        t.Item(DialogTemplate::StaticClass, SS_BLACKFRAME, 4, 4, 180, 248,
               TakeOffDialog::IdViewFrame, u"");
        t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 188, 4, 196, 244, TakeOffDialog::IdPanel,
               u"^185");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 4, 256, 17, 14,
               TakeOffDialog::IdCustomise, u"...");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 24, 259, 44, 8, TakeOffDialog::IdStatus, u"");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 72, 255, 54, 14,
               TakeOffDialog::IdPatternButton1, u"^1945");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 128, 255, 56, 14,
               TakeOffDialog::IdPatternButton2, u"^1946");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 188, 255, 46, 14,
               TakeOffDialog::IdApply, u"Apply");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 236, 255, 46, 14,
               TakeOffDialog::IdDevelopments, u"Parts");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 284, 255, 50, 14,
               TakeOffDialog::IdOk, u"OK");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 336, 255, 50, 14,
               TakeOffDialog::IdCancel, u"Cancel");
    }
    return &t;
}

RECT DialogUnitsRect(HWND dialog, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // MapDialogRect scales edges, not sizes, so width and height go in as the far corner.
    RECT r = {x, y, x + w, y + h};
    MapDialogRect(dialog, &r);
    return r;
}

// The path with its extension replaced.
VokText ItemPath(const VokText& path, const char16_t* extension)
{
    VokText out(path);
    // A dot counts as the start of an extension when it stands after the last slash. With .png,
    // C:\lib\duct.itm becomes C:\lib\duct.png, while C:\lib.v2\duct keeps its folder name and
    // becomes C:\lib.v2\duct.png.
    const int32_t dot = out.FindCharBack(u'.');
    const int32_t back = out.FindCharBack(u'\\'), forward = out.FindCharBack(u'/');
    const int32_t slash = back > forward ? back : forward;
    if (dot > 0 && dot > slash)
        out.KeepRange(1, dot - 1);
    out += extension;
    return out;
}

// The modes that end in an item file. They keep the fields editable even when read only, escape
// the catalogue restrictions set in SetUpControls, and make OnOk call SaveItemFile.
bool IsLibraryMode(int32_t mode)
{
    return mode == TakeOffDialog::ModeItemFile || mode == TakeOffDialog::ModeCatalogueFile ||
           mode == TakeOffDialog::ModeNewLibraryItem || mode == TakeOffDialog::ModeNewFromPattern;
}

// The modes whose item must have its parts developed before the dialog closes. ModeItemFile and
// ModeNewFromPattern are absent, so these items are saved without that step.
bool DevelopsOnOk(int32_t mode)
{
    return mode == TakeOffDialog::ModeCatalogueFile || mode == TakeOffDialog::ModeJobItem ||
           mode == TakeOffDialog::ModeNewLibraryItem || mode == TakeOffDialog::ModeAddToJob;
}

// The number in the text; false for anything but one finite number.
bool ParseNumber(const VokText& text, double& value)
{
    VokText trimmed(text);
    trimmed.Trim(0, u' ');
    if (trimmed.IsEmpty())
        return false;
    char narrow[64] = {};
    if (trimmed.Length() >= int32_t(sizeof(narrow)) ||
        trimmed.CopyToNarrow(narrow, int32_t(sizeof(narrow))) <= 0)
        return false;
    const char* start = narrow;
    char* end = nullptr;
    // The whole text must be used up: "12.5 " passes once the blank is skipped, "12mm" stops at
    // the m and fails, and "1e999" overflows to infinity and fails the last test. value may be
    // written even when the result is false, so callers must test the result first.
    value = std::strtod(start, &end);
    while (end && *end == ' ')
        ++end;
    return end && end != start && *end == 0 && std::isfinite(value);
}

VokText WindowText(HWND window)
{
    VokText text;
    const int n = GetWindowTextLengthW(window);
    if (n <= 0)
        return text;
    // One character more than the length, for the terminating zero that GetWindowTextW writes.
    char16_t* buffer = new char16_t[size_t(n) + 1];
    GetWindowTextW(window, reinterpret_cast<LPWSTR>(buffer), n + 1);
    text = buffer;
    delete[] buffer;
    return text;
}

} // namespace

TakeOffDialog::TakeOffDialog(Window* parent, ItemStruct* given, int32_t entryMode,
                             const VokText& file, int32_t onCopy, int32_t readOnlyOption)
    : FormDialog(parent, TakeOffTemplate(), false, false), item(nullptr), sourceItem(nullptr),
      workOnCopy(onCopy), mode(entryMode), fileName(file), readOnly(readOnlyOption ? 1 : 0),
      editable(1), busy(0), cacheWasEnabled(-1), fileLocked(0), givenItem(given),
      snapshot(nullptr), view(nullptr),
      currentPage(PageDims), viewRect{0, 0, 0, 0}, panelRect{0, 0, 0, 0},
      splitGap(0), labelInset(0), splitter(nullptr), viewBuilds(0), patternInfoPage(nullptr),
      itemInfoPage(nullptr), itemInfoRestriction(0), patternInfoLocked(0), settingsSaved(0)
{
    SetPlacementName(u"TakeOff");
    TakeoffUserInfo::RegisterStoredClasses();
    settings.SetDialogDefaults();
    settingsPath = TakeoffUserInfo::DefaultPath();
    if (workOnCopy && given) {
        // The given item stays untouched until OnOk assigns the copy back to it. The copied
        // pattern is then pointed at the copy instead of the item it came from.
        sourceItem = given;
        item = new ItemStruct();
        item->Assign(*given, true, false);
        if (item->pattern)
            item->pattern->SetItem(item);
    } else {
        item = given;
        // While an item is edited in place no model is shared.
        PatternCache* cache = PatternCache::Instance();
        if (item && item->pattern)
            cache->Release(item->pattern);
        // The former state is kept for the destructor. On a copy it stays -1, which tells the
        // destructor that the cache was not touched.
        cacheWasEnabled = cache->enabled;
        cache->enabled = 0;
    }
    if (!fileName.IsEmpty())
        imagePath = ItemPath(fileName, u".png");
    // An item file is edited under its lock; held by another, it is read only.
    if ((mode == ModeItemFile || mode == ModeCatalogueFile) && givenItem && !fileName.IsEmpty()) {
        // fileLocked records that this dialog took the lock, so the destructor does not release
        // one held by somebody else.
        if (givenItem->LockFile(nullptr, fileName.CStr()))
            fileLocked = 1;
        else
            readOnly = 1;
    }
    // A read-only job item gets read-only fields. A read-only library item can still be changed on
    // the pages, but OK is disabled and OnOk stores nothing for it.
    editable = readOnly && !IsLibraryMode(mode) ? 0 : 1;
}

TakeOffDialog::~TakeOffDialog()
{
    // The sizer was given the view's edge and the view shows the item, so sizer, panes and view
    // are deleted in that order before the item.
    delete splitter;
    splitter = nullptr;
    // The pane refers to the item, which may go below.
    delete patternInfoPage;
    patternInfoPage = nullptr;
    delete itemInfoPage;
    itemInfoPage = nullptr;
    if (fileLocked && givenItem)
        givenItem->UnlockFile();
    delete view;
    view = nullptr;
    // Only a working copy belongs to the dialog; an item edited in place is the caller's, and for
    // it the cache gets its former state back.
    if (workOnCopy)
        delete item;
    else if (cacheWasEnabled >= 0)
        PatternCache::Instance()->enabled = cacheWasEnabled;
    delete snapshot;
}

LRESULT TakeOffDialog::SetUpControls(const WinMessage&)
{
    // The description is shown as it is, percent signs and all.
    VokText caption(item && !item->description.IsEmpty() ? item->description : VokText(u"Take-off"));
    if (readOnly) {
        const char16_t* text = UiText(9751);
        caption += u" [";
        caption += text && *text ? text : u"read only";
        caption += u"]";
    }
    SetWindowTextW(m_handle, reinterpret_cast<LPCWSTR>(caption.CStr()));
    // Loaded before any control is built: the page order, the split, the detail columns and the
    // view overrides are all used below.
    LoadSettings();
    currentPage = settings.pageOrder.GetFirstMarked();
    // Catalogue pipework and cable tray keep their catalogue information.
    if (item && !IsLibraryMode(mode) && item->product && (item->categoryFlags & (256 | 512))) {
        // 10 stands for the bits 2 and 8. MakeItemInfoPage passes the complement, so these two are
        // taken out of a mask that is otherwise full; 0 restricts nothing.
        itemInfoRestriction = 10;
        // Without the right the page can still be read, but ShowPage opens it read only and
        // StoreRows leaves it out.
        if (!CurrentUser().HasRights(kTakeOffPatternInfoRight))
            patternInfoLocked = 1;
    }
    if (item && item->pattern)
        item->pattern->letterLockedDims = IsLibraryMode(mode) ? 1 : 0;
    HWND panel = GetDlgItem(m_handle, IdPanel);
    RECT area;
    GetWindowRect(panel, &area);
    // GetWindowRect gives screen coordinates while child windows are placed in client ones; the 2
    // converts both corners of the rectangle at once.
    MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(&area), 2);
    ShowWindow(panel, SW_HIDE);
    panelRect = area;
    // The distance from the panel's edge at 188 to the labels at 194, in pixels. It is kept so
    // that the labels can follow the edge wherever the split puts it.
    labelInset = DialogUnitsRect(m_handle, 194, 0, 1, 1).left - DialogUnitsRect(m_handle, 188, 0, 1, 1).left;
    HWND tabs = CreateWindowExW(0, WC_TABCONTROLW, reinterpret_cast<LPCWSTR>(u""),
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, area.left,
                                area.top, area.right - area.left, area.bottom - area.top, m_handle,
                                reinterpret_cast<HMENU>(intptr_t(IdTabs)), GetModuleHandleW(nullptr),
                                nullptr);
    SendMessageW(tabs, WM_SETFONT, SendMessageW(m_handle, WM_GETFONT, 0, 0), 0);
    BuildTabs();
    CreateRows();
    LoadRows();
    // The pattern information pane fills the tab's page area.
    RECT page = {0, 0, area.right - area.left, area.bottom - area.top};
    // Asks the tab control for the area its captions leave free. The font and the tabs must be in
    // place by now, since they decide how high the captions are.
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    OffsetRect(&page, area.left, area.top);
    // Created without an item, which ShowPage binds when the page is first shown. Until then
    // ValidateAll passes and SaveAll does nothing.
    patternInfoPage = new EnterPatternInfo(this, page, nullptr, 1);
    if (patternInfoPage->Handle()) {
        // Panes and tab control are siblings, so a pane must lie above the tabs or it would be
        // covered by them.
        SetWindowPos(patternInfoPage->Handle(), HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ShowWindow(patternInfoPage->Handle(), SW_HIDE);
    }
    settings.pageOrder.SetWindow(PagePatternInfo, patternInfoPage, nullptr);
    // The dimensions and options are rows of the dialog itself.
    settings.pageOrder.SetWindow(PageDims, this, nullptr);
    settings.pageOrder.SetWindow(PageOptions, this, nullptr);
    MakeItemInfoPage(page);
    ShowPage(currentPage);

    HWND frame = GetDlgItem(m_handle, IdViewFrame);
    GetWindowRect(frame, &viewRect);
    MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(&viewRect), 2);
    ShowWindow(frame, SW_HIDE);
    // The distance between view and panel in the template; PlaceSplit keeps it at each position.
    splitGap = panelRect.left - viewRect.right;
    // The view is made at the size the user's split gives it.
    PlaceSplit(SplitPositionFor(settings.split));
    view = new TakeoffView3D(this, u"oglCADTOdetail.vok", 1, 1);
    if (view->Create(m_handle, viewRect, WS_CHILD | WS_VISIBLE | WS_BORDER)) {
        view->SetNotifyWindow(m_handle);
        view->SetViewerOverrides(&settings.viewOverrides);
        view->SetItem(item, nullptr, 0);
        ++viewBuilds;
        // Records the pattern as the view now shows it, for the comparison in Recalculate.
        if (item && item->pattern)
            snapshot = item->pattern->Clone(item);
    }
    // The pattern's own two actions, where it has them.
    for (int32_t n = 1; n <= 2; ++n) {
        HWND button = GetDlgItem(m_handle, n == 1 ? IdPatternButton1 : IdPatternButton2);
        VokText text;
        // The pattern answers whether it offers the action. One that offers it with an empty text
        // keeps the template's caption, and one that does not has the button hidden.
        const bool offered = item && item->pattern &&
                             (n == 1 ? item->pattern->GetCaption(text)
                                     : item->pattern->GetSecondCaption(text));
        if (offered && !text.IsEmpty())
            SetWindowTextW(button, reinterpret_cast<LPCWSTR>(text.CStr()));
        ShowWindow(button, offered ? SW_SHOW : SW_HIDE);
    }
    UpdatePatternButtons();
    // The edge beside the view moves the split; the dialog lays it out.
    splitter = new EdgeSizer(this);
    if (view && view->Handle())
        splitter->AddEdge(view, EdgeRight);
    splitter->AddHandler(Bind(this, &TakeOffDialog::OnSplitterMove), VokMsgEdgeSizerMove);
    AddHotKey(IdOk, VK_END, 0);
    AddHotKey(IdCancel, VK_ESCAPE, 0);
    AddHotKey(IdApply, VK_F7, 0);
    AddHotKey(IdDevelopments, VK_F8, 0);
    AddHotKey(kTakeOffResetSplit, VK_F12, 0);
    if (readOnly)
        EnableWindow(GetDlgItem(m_handle, IdOk), FALSE);
    if (currentPage == PageDims && RowEdit(PageDims, 0))
        ::SetFocus(RowEdit(PageDims, 0));
    return 0;
}

void TakeOffDialog::MakeItemInfoPage(const RECT& page)
{
    // The item information page shows the item's own take-off columns, less
    // those the dialog's other parts show, else the user's detail columns.
    if (!item)
        return;
    CustomOrderList ownColumns;
    const bool own = item->customTakeOff.Count() > 0;
    if (own) {
        ownColumns.ReadTakeOffInfo(item->customTakeOff);
        for (int32_t field : {28, 33, 259})
            ownColumns.RemoveField(field);
    }
    // Created with the item's own columns if it has any, and otherwise with the settings' list,
    // which Customise edits.
    itemInfoPage = new EnterItemInfo(this, StdSize::FromRect(page), nullptr, ~itemInfoRestriction,
                                     own ? &ownColumns : &settings.detailColumns, true, 1, 0, 0);
    if (itemInfoPage->Handle()) {
        SetWindowPos(itemInfoPage->Handle(), HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        itemInfoPage->SetItem(item, ~itemInfoRestriction, nullptr, nullptr);
        ShowWindow(itemInfoPage->Handle(), SW_HIDE);
        // A window that is disabled as a whole blocks its child controls too, so the cells need no
        // read-only state here.
        if (!editable)
            EnableWindow(itemInfoPage->Handle(), FALSE);
    }
    settings.pageOrder.SetWindow(PageItemInfo, itemInfoPage, nullptr);
}

void TakeOffDialog::Customise()
{
    // Recalculate is using the pages while busy is set, and this method may delete one of them.
    if (busy)
        return;
    StandardPropertyDialog dialog(this, UiText(4015), PSH_NOAPPLYNOW, true, true,
                                  u"Customise Takeoff Dialog");
    dialog.SetExtraButton(UiText(1604));
    dialog.AddPage(new AlterTabOrder(&dialog, &settings.pageOrder, UiText(1615)), 0);
    dialog.AddPage(new EditCustomOrderList(&dialog, &settings.detailColumns, UiText(1614), true,
                                           true),
                   0);
    if (!dialog.Run(true) || !dialog.AllPagesAccepted())
        return;
    // New columns make the item information page again, unless the item
    // keeps columns of its own.
    if (itemInfoPage && item && item->customTakeOff.Count() == 0 && itemInfoPage->Handle()) {
        // Values typed on the page go into the item first, or they would be lost with the page.
        // The new page takes over the old one's rectangle.
        itemInfoPage->Save();
        RECT page;
        GetWindowRect(itemInfoPage->Handle(), &page);
        MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(&page), 2);
        // The page order holds the page's pointer, so it is cleared before the page is deleted.
        settings.pageOrder.SetWindow(PageItemInfo, nullptr, nullptr);
        delete itemInfoPage;
        itemInfoPage = nullptr;
        MakeItemInfoPage(page);
    }
    // The order may have changed and the current page may have lost its tab; BuildTabs then picks
    // another, which ShowPage must bring up.
    BuildTabs();
    ShowPage(currentPage);
}

void TakeOffDialog::BuildTabs()
{
    HWND tabs = GetDlgItem(m_handle, IdTabs);
    SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0);
    int32_t index = 0;
    bool currentShown = false;
    // A page named twice in a stored order gets one tab.
    bool added[sizeof(kTakeOffTabPages) / sizeof(kTakeOffTabPages[0])] = {};
    for (int32_t i = 0; i < settings.pageOrder.Count(); ++i) {
        const TabOrderElement* element = settings.pageOrder.At(i);
        for (size_t k = 0; k < sizeof(kTakeOffTabPages) / sizeof(kTakeOffTabPages[0]); ++k) {
            const TakeOffTabPage& p = kTakeOffTabPages[k];
            if (!element || element->id != p.id || added[k])
                continue;
            added[k] = true;
            const char16_t* text = UiText(p.text);
            TCITEMW tab = {};
            tab.mask = TCIF_TEXT | TCIF_PARAM;
            tab.pszText =
                reinterpret_cast<LPWSTR>(const_cast<char16_t*>(text && *text ? text : p.fallback));
            // The tab carries its page id, so TabPages can read the order back from the control
            // and no second list has to be kept in step.
            tab.lParam = p.id;
            SendMessageW(tabs, TCM_INSERTITEMW, WPARAM(index++), reinterpret_cast<LPARAM>(&tab));
            currentShown = currentShown || p.id == currentPage;
        }
    }
    // When the current page has no tab the first one takes its place, or PageDims if there are no
    // tabs at all. The callers run ShowPage afterwards, which makes the choice visible.
    if (!currentShown) {
        const DynArray<int32_t> pages = TabPages();
        currentPage = pages.Count() ? const_cast<DynArray<int32_t>&>(pages).At(0) : PageDims;
    }
}

DynArray<int32_t> TakeOffDialog::TabPages() const
{
    DynArray<int32_t> pages;
    HWND tabs = m_handle ? GetDlgItem(m_handle, IdTabs) : nullptr;
    const int32_t n = tabs ? int32_t(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
    for (int32_t i = 0; i < n; ++i) {
        TCITEMW tab = {};
        tab.mask = TCIF_PARAM;
        SendMessageW(tabs, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&tab));
        pages.InsertAt(int32_t(tab.lParam), -1);
    }
    return pages;
}

// Gives -1 for a page without a tab, in which case ShowPage leaves the tab selection alone.
int32_t TakeOffDialog::TabIndexOf(int32_t page) const
{
    const DynArray<int32_t> pages = TabPages();
    for (int32_t i = 0; i < pages.Count(); ++i)
        if (const_cast<DynArray<int32_t>&>(pages).At(i) == page)
            return i;
    return -1;
}

bool TakeOffDialog::LoadSettings()
{
    return settings.Load(settingsPath);
}

bool TakeOffDialog::SaveSettings()
{
    // A maximised view shows the split it had before; otherwise the split
    // is where the edge is (kept as given while it puts the edge there).
    if (!view || view->IsMaximised())
        settings.split = settings.savedSplit;
    else if (splitter && SplitPositionFor(settings.split) != panelRect.left)
        settings.split = SplitPercent();
    // The view puts its viewports away before the settings are written.
    if (view)
        view->StoreViewports();
    // Keeps OnClose from saving a second time. It is set whatever the result, so a failed save is
    // reported by the return value and is not tried again on closing.
    settingsSaved = 1;
    return settings.Save(settingsPath);
}

void TakeOffDialog::ResetSplit()
{
    MoveSplit(kTakeOffDefaultSplit);
}

int32_t TakeOffDialog::SplitPositionFor(double percent) const
{
    RECT client = {0, 0, 0, 0};
    if (m_handle)
        ::GetClientRect(m_handle, &client);
    // Written as a negation so that NaN, which fails each comparison, also falls back to the
    // default. In a client area 800 pixels wide, 60 percent gives 480.
    if (!(percent >= 0 && percent <= 100))
        percent = kTakeOffDefaultSplit;
    return client.left + int32_t(std::lround((client.right - client.left) * percent / 100.0));
}

double TakeOffDialog::SplitPercent() const
{
    RECT client = {0, 0, 0, 0};
    if (m_handle)
        ::GetClientRect(m_handle, &client);
    const int32_t width = client.right - client.left;
    // Without a width no percentage can be computed, so the stored one stands.
    if (width <= 0)
        return settings.split;
    return double(panelRect.left - client.left) * 100.0 / double(width);
}

void TakeOffDialog::MoveSplit(double percent)
{
    if (!(percent >= 0 && percent <= 100))
        return;
    // Stored even while the view is maximised; just the placing is left out then.
    settings.split = percent;
    if (!m_handle || (view && view->IsMaximised()))
        return;
    PlaceSplit(SplitPositionFor(percent));
    // A split that had to be kept clear of a side is stored where it went.
    if (SplitPositionFor(percent) != panelRect.left)
        settings.split = SplitPercent();
}

LRESULT TakeOffDialog::OnSplitterMove(const WinMessage& message)
{
    const EdgeSizerMove* move = reinterpret_cast<const EdgeSizerMove*>(message.lParam);
    // The dialog moves the edges itself, so the sizer's own move is refused.
    if (!move || (view && view->IsMaximised()))
        return 1;
    const int32_t wanted = panelRect.left + move->offset;
    PlaceSplit(wanted);
    // Dragging back to where the stored percentage already puts the edge keeps that percentage.
    // For 60.02 in a width of 800 the edge is at 480, which computed back would give 60 and lose
    // the fraction.
    settings.split = wanted == SplitPositionFor(settings.split) ? settings.split : SplitPercent();
    return 1;
}

void TakeOffDialog::PlaceSplit(int32_t x)
{
    HWND tabs = m_handle ? GetDlgItem(m_handle, IdTabs) : nullptr;
    if (!tabs)
        return;
    const int32_t least = DialogUnitsRect(m_handle, 0, 0, kTakeOffMinSide, 1).right;
    // The view may not get narrower than the least width, so its right edge plus the gap is the
    // lowest position; high keeps the same width for the panel. The lower limit is applied last
    // and wins in a dialog too narrow for both.
    const int32_t low = viewRect.left + least + splitGap;
    const int32_t high = panelRect.right - least;
    if (x > high)
        x = high;
    if (x < low)
        x = low;
    const int32_t shift = x - panelRect.left;
    panelRect.left = x;
    viewRect.right = x - splitGap;
    // WM_SETREDRAW with TRUE makes a hidden window visible, so the messages are left out while the
    // dialog is not on screen yet, as in SetUpControls.
    const bool shown = IsWindowVisible(m_handle) != FALSE;
    if (shown)
        SendMessageW(m_handle, WM_SETREDRAW, FALSE, 0);
    MoveWindow(tabs, panelRect.left, panelRect.top, panelRect.right - panelRect.left,
               panelRect.bottom - panelRect.top, TRUE);
    RECT page = {0, 0, panelRect.right - panelRect.left, panelRect.bottom - panelRect.top};
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    OffsetRect(&page, panelRect.left, panelRect.top);
    for (Window* pane : {static_cast<Window*>(patternInfoPage), static_cast<Window*>(itemInfoPage)})
        if (pane && pane->Handle())
            MoveWindow(pane->Handle(), page.left, page.top, page.right - page.left,
                       page.bottom - page.top, TRUE);
    // The edits stay where they are; just the labels' left ends follow the panel's edge. Without a
    // shift there is nothing to move.
    for (int32_t p = PageDims; shift && p <= PageOptions; ++p) {
        const int32_t count = p == PageDims ? dimRows.Count() : optionRows.Count();
        const int32_t first = p == PageDims ? IdFirstDim : IdFirstOption;
        for (int32_t row = 0; row < count; ++row) {
            HWND label = GetDlgItem(m_handle, first + kLabelOffset + row);
            RECT r;
            GetWindowRect(label, &r);
            MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(&r), 2);
            r.left = panelRect.left + labelInset;
            // A label pushed past its own right end shrinks to nothing rather than getting a
            // negative width.
            if (r.right < r.left)
                r.right = r.left;
            MoveWindow(label, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        }
    }
    // During SetUpControls there is no view yet. The call then does nothing, and the view is
    // created from the viewRect set above.
    PlaceView(view && view->IsMaximised());
    if (shown) {
        SendMessageW(m_handle, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(m_handle, nullptr, nullptr,
                     RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
}

void TakeOffDialog::CreateRows()
{
    Pattern* pattern = item ? item->pattern : nullptr;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(m_handle, WM_GETFONT, 0, 0));
    for (int32_t page = PageDims; pattern && page <= PageOptions; ++page) {
        // Each entry maps a row to its index in the pattern. If dimensions 0, 2 and 5 can be
        // edited, dimRows holds {0, 2, 5} and row 1 edits dimension 2.
        DynArray<int32_t>& rows = page == PageDims ? dimRows : optionRows;
        const int32_t count = page == PageDims ? pattern->GetDimCount() : pattern->GetOptionCount();
        for (int32_t i = 0; i < count && rows.Count() < kMaxRows; ++i) {
            VokText name;
            if (page == PageDims) {
                PatternDim* dim = pattern->GetDim(i);
                // A dimension gets a row when it is in use, typed in by the user, not locked and
                // numeric. Skipped ones take no row, so no gaps appear on the page.
                if (!dim || !dim->IsUsed() || !pattern->IsDimInput(i) || pattern->IsDimLocked(i) ||
                    !pattern->IsDimNumeric(i))
                    continue;
                name = dim->GetDisplayName(true);
            } else {
                PatternOption* option = pattern->GetOption(i);
                if (!option || !pattern->IsOptionUsed(i) || pattern->IsOptionHidden(i))
                    continue;
                name = option->GetDisplayName(true);
            }
            const int32_t row = rows.Count();
            const int32_t first = page == PageDims ? IdFirstDim : IdFirstOption;
            const int32_t y = kRowTop + row * kRowHeight;
            RECT label = DialogUnitsRect(m_handle, 194, y + 2, 110, 8);
            // The labels start by the panel, wherever the split put it.
            label.left = panelRect.left + labelInset;
            if (label.right < label.left)
                label.right = label.left;
            const RECT edit = DialogUnitsRect(m_handle, 306, y, 72, 12);
            // Label and edit are created without WS_VISIBLE; ShowPage shows those of the current
            // page.
            HWND l = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                                     reinterpret_cast<LPCWSTR>(name.CStr()), WS_CHILD,
                                     label.left, label.top, label.right - label.left,
                                     label.bottom - label.top, m_handle,
                                     reinterpret_cast<HMENU>(intptr_t(first + kLabelOffset + row)),
                                     GetModuleHandleW(nullptr), nullptr);
            HWND e = CreateWindowExW(WS_EX_CLIENTEDGE, reinterpret_cast<LPCWSTR>(u"EDIT"),
                                     reinterpret_cast<LPCWSTR>(u""),
                                     WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL |
                                         (editable ? 0 : ES_READONLY),
                                     edit.left, edit.top, edit.right - edit.left,
                                     edit.bottom - edit.top, m_handle,
                                     reinterpret_cast<HMENU>(intptr_t(first + row)),
                                     GetModuleHandleW(nullptr), nullptr);
            SendMessageW(e, WM_SETFONT, WPARAM(font), 0);
            SendMessageW(l, WM_SETFONT, WPARAM(font), 0);
            // Added after the windows are made, because their ids and position come from the count
            // before it.
            rows.InsertAt(i, -1);
        }
    }
}

HWND TakeOffDialog::RowEdit(int32_t page, int32_t row) const
{
    // PageDims selects the dimension rows and any other page the option rows. A row out of range
    // gives null, which callers use to test whether there is a first row to focus.
    const DynArray<int32_t>& rows = page == PageDims ? dimRows : optionRows;
    const int32_t first = page == PageDims ? IdFirstDim : IdFirstOption;
    return m_handle && row >= 0 && row < rows.Count() ? GetDlgItem(m_handle, first + row) : nullptr;
}

double TakeOffDialog::RowValue(int32_t page, int32_t row)
{
    Pattern* pattern = item ? item->pattern : nullptr;
    if (!pattern)
        return 0;
    return page == PageDims ? pattern->GetDimValue(dimRows.At(row))
                            : pattern->GetOptionValue(optionRows.At(row));
}

void TakeOffDialog::LoadRows()
{
    for (int32_t page = PageDims; item && item->pattern && page <= PageOptions; ++page) {
        const int32_t count = page == PageDims ? dimRows.Count() : optionRows.Count();
        for (int32_t row = 0; row < count; ++row) {
            VokText text;
            // StoreRows formats the value with the same arguments to find out whether the user
            // changed the text. The two calls must be altered together, or untouched rows would
            // count as edited.
            text.SetReal(RowValue(page, row), 0, 3);
            SetWindowTextW(RowEdit(page, row), reinterpret_cast<LPCWSTR>(text.CStr()));
        }
    }
}

bool TakeOffDialog::ValidatePage(int32_t page)
{
    if (page == PagePatternInfo)
        return !patternInfoPage || patternInfoPage->ValidateAll();
    if (page == PageItemInfo)
        return !itemInfoPage || itemInfoPage->Validate();
    const int32_t count = page == PageDims ? dimRows.Count() : optionRows.Count();
    for (int32_t row = 0; row < count; ++row) {
        double value = 0;
        // Stops at the first row that does not hold a number and selects its text, so that typing
        // replaces it.
        if (!ParseNumber(WindowText(RowEdit(page, row)), value)) {
            ::SetFocus(RowEdit(page, row));
            SendMessageW(RowEdit(page, row), EM_SETSEL, 0, -1);
            return false;
        }
    }
    return true;
}

void TakeOffDialog::StoreRows()
{
    Pattern* pattern = item ? item->pattern : nullptr;
    // Nothing is written when the fields are read only; this covers the item information and
    // pattern information pages as well.
    if (!pattern || !editable)
        return;
    // A locked page was shown for reading, so its grids are not written back.
    if (patternInfoPage && !patternInfoLocked)
        patternInfoPage->SaveAll();
    if (itemInfoPage)
        itemInfoPage->Save();
    for (int32_t page = PageDims; page <= PageOptions; ++page) {
        const int32_t count = page == PageDims ? dimRows.Count() : optionRows.Count();
        for (int32_t row = 0; row < count; ++row) {
            double value = 0;
            const VokText typed = WindowText(RowEdit(page, row));
            // A row that does not parse keeps its former value in the pattern. Recalculate has
            // validated the rows before it gets here.
            if (!ParseNumber(typed, value))
                continue;
            // Only a changed value is stored: a shown rounding leaves the value alone.
            VokText shown;
            shown.SetReal(RowValue(page, row), 0, 3);
            if (shown == typed)
                continue;
            if (page == PageDims)
                pattern->SetInputDimValue(dimRows.At(row), value);
            else
                pattern->GetOptionValue(optionRows.At(row)) = value;
        }
    }
}

void TakeOffDialog::ShowPage(int32_t page)
{
    currentPage = page;
    for (int32_t p = PageDims; p <= PageOptions; ++p) {
        const int32_t count = p == PageDims ? dimRows.Count() : optionRows.Count();
        const int32_t first = p == PageDims ? IdFirstDim : IdFirstOption;
        // A maximised view covers the pages, so the rows stay hidden even on the current page.
        const int show = p == page && !(view && view->IsMaximised()) ? SW_SHOW : SW_HIDE;
        for (int32_t row = 0; row < count; ++row) {
            ShowWindow(GetDlgItem(m_handle, first + row), show);
            ShowWindow(GetDlgItem(m_handle, first + kLabelOffset + row), show);
        }
    }
    if (patternInfoPage && patternInfoPage->Handle()) {
        const bool shown = page == PagePatternInfo && !(view && view->IsMaximised());
        if (shown) {
            // The item is bound at each showing, so the pane takes up the present item and
            // read-only state; LoadAll then reads the values again.
            patternInfoPage->SetItem(item, editable && !patternInfoLocked ? 0 : 1);
            patternInfoPage->LoadAll();
        }
        ShowWindow(patternInfoPage->Handle(), shown ? SW_SHOW : SW_HIDE);
        if (shown)
            ::SetFocus(patternInfoPage->Handle());
    }
    if (itemInfoPage && itemInfoPage->Handle()) {
        // Shown and loaded; the focus stays where it is.
        const bool shown = page == PageItemInfo && !(view && view->IsMaximised());
        if (shown)
            itemInfoPage->Load();
        ShowWindow(itemInfoPage->Handle(), shown ? SW_SHOW : SW_HIDE);
    }
    HWND tabs = GetDlgItem(m_handle, IdTabs);
    const int32_t index = TabIndexOf(page);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so this does not lead back into SelectPage.
    if (tabs && index >= 0 && int32_t(SendMessageW(tabs, TCM_GETCURSEL, 0, 0)) != index)
        SendMessageW(tabs, TCM_SETCURSEL, WPARAM(index), 0);
    if (page != PagePatternInfo && RowEdit(page, 0))
        ::SetFocus(RowEdit(page, 0));
}

bool TakeOffDialog::SelectPage(int32_t page)
{
    if (page == currentPage)
        return true;
    // Leaving a page stores and recalculates; a failure keeps the user there.
    if (!Recalculate()) {
        Flash(MB_ICONWARNING);
        // The tab control has already switched when its notice arrives; showing the current page
        // again puts its selection back.
        ShowPage(currentPage);
        return false;
    }
    ShowPage(page);
    return true;
}

LRESULT TakeOffDialog::OnNotify(const WinMessage& message)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(message.lParam);
    if (!header || int32_t(header->idFrom) != IdTabs || header->code != UINT(TCN_SELCHANGE))
        return 0;
    const int32_t index = int32_t(SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0));
    // A tab's position says nothing about its page, since the user can reorder the tabs, so the id
    // is looked up by index.
    const DynArray<int32_t> pages = TabPages();
    if (index >= 0 && index < pages.Count())
        SelectPage(const_cast<DynArray<int32_t>&>(pages).At(index));
    return 1;
}

bool TakeOffDialog::Recalculate()
{
    // Storing or loading a page can send a notice that calls this method again. The nested call
    // reports success and does nothing, and the outer one finishes the work.
    if (busy)
        return true;
    busy = 1;
    // The current page is checked first, so an error the user can see takes the focus before one
    // on another page. Nothing is stored unless every page passes.
    if (!ValidatePage(currentPage) || !ValidatePage(PageDims) || !ValidatePage(PageOptions) ||
        !ValidatePage(PageItemInfo) || !ValidatePage(PagePatternInfo)) {
        Flash(MB_ICONWARNING);
        busy = 0;
        return false;
    }
    StoreRows();
    Pattern* pattern = item ? item->pattern : nullptr;
    bool ok = true;
    if (pattern) {
        pattern->Calculate(1);
        ok = pattern->CheckDimsAndReport(1, showCheckMessages != 0, this);
        // The model goes to the view again when the pattern differs from the one last shown or the
        // snapshot was dropped. The fresh clone then becomes the next reference.
        if (!snapshot || pattern->Differs(snapshot)) {
            if (view) {
                view->SetItem(item, nullptr, 0);
                ++viewBuilds;
            }
            delete snapshot;
            snapshot = pattern->Clone(item);
        }
    }
    if (view && view->View()) {
        // When the dimension check fails the inner view is merely invalidated, not rebuilt, and
        // the false result stops OnOk, a page change or the developments.
        if (ok)
            view->View()->Rebuild();
        else
            InvalidateRect(view->View()->Handle(), nullptr, FALSE);
    }
    // The calculation may have changed values the user did not type, so the pages are read back
    // from the item. busy is still set, which keeps the reloading from starting another round.
    LoadRows();
    if (patternInfoPage && patternInfoPage->Item())
        patternInfoPage->LoadAll();
    if (itemInfoPage)
        itemInfoPage->Load();
    busy = 0;
    return ok;
}

bool TakeOffDialog::ShowDevelopments()
{
    if (!item || !item->pattern || (item->categoryFlags & 32))
        return false;
    // The clone below must hold what the pages show, and values that fail the check are not
    // developed.
    if (!Recalculate())
        return false;
    // The parts are developed on a copy: the item keeps the parts it had.
    ItemStruct* developed = ItemStruct::Clone(item, false, false);
    if (!developed)
        return false;
    // The dialog runs only when the update succeeds. The clone is deleted afterwards in either
    // case.
    const bool ok = developed->pattern && developed->UpdateItem(true, 0);
    if (ok)
        RunDevelopDialog(developed);
    delete developed;
    return ok;
}

void TakeOffDialog::RunDevelopDialog(ItemStruct* developed)
{
    ViewDevelopDialog dialog(this, developed);
    dialog.Run(true);
}

void TakeOffDialog::OnOk()
{
    if (!ValidatePage(currentPage) || !ValidatePage(PageDims) || !ValidatePage(PageOptions)) {
        Flash(MB_ICONWARNING);
        return;
    }
    if (readOnly) {
        // Nothing is applied or stored.
        m_accepted = 1;
        PostMessageW(m_handle, WM_CLOSE, 0, 0);
        return;
    }
    if (!Recalculate())
        return;
    ItemStruct* target = item;
    if (workOnCopy && sourceItem && item) {
        // The source's old pattern is released from the cache before Assign replaces it; the new
        // one is then pointed at the source rather than at the copy.
        if (sourceItem->pattern)
            PatternCache::Instance()->Release(sourceItem->pattern);
        sourceItem->Assign(*item, true, false);
        if (sourceItem->pattern)
            sourceItem->pattern->SetItem(sourceItem);
        target = sourceItem;
    }
    // The item handed back develops and takes its parts over.
    if (target && target->pattern && DevelopsOnOk(mode) && !target->UpdateItem(true, 0))
        return;
    // Comes after the copy has been assigned back, because the file is written from the given
    // item. A cancelled file choice or a failed save leaves the dialog open.
    if (IsLibraryMode(mode) && !SaveItemFile())
        return;
    // Set before the close is posted, so the dialog already counts as accepted when WM_CLOSE
    // arrives.
    m_accepted = 1;
    PostMessageW(m_handle, WM_CLOSE, 0, 0);
}

bool TakeOffDialog::ChooseLibraryPath(VokText& path)
{
    // path goes in as the proposed name and comes out as the chosen one; cancelling leaves it as
    // it was.
    const char16_t* const filters[] = {u"Items (*.ITM)", u"*.ITM", nullptr};
    FileSaveAsForm form(this, UiText(752), path.CStr(), filters, 0, false, false);
    if (!form.Show())
        return false;
    path = form.GetFileName();
    return !path.IsEmpty();
}

bool TakeOffDialog::ConfirmReplacePicture(const VokText& path)
{
    VokText text;
    text.Format(u"%s\n\n%s", UiText(8478), path.CStr());
    return UiMessageBox(text.CStr(), UiText(274), MB_YESNO | MB_ICONWARNING) == IDYES;
}

bool TakeOffDialog::SaveIcon(const VokText& path)
{
    // Items with the category bit 32 get no picture, just as ShowDevelopments gives them no
    // developments.
    if (!view || !item || (item->categoryFlags & 32))
        return false;
    return view->SaveIcon(path);
}

bool TakeOffDialog::SaveItemFile()
{
    if (!givenItem)
        return false;
    // New items ask for their file first, with fileName as the proposal; the other modes write
    // straight to fileName.
    if (mode == ModeNewLibraryItem || mode == ModeNewFromPattern) {
        if (mode == ModeNewLibraryItem)
            givenItem->catalogue = 1;
        VokText chosen(fileName);
        if (!ChooseLibraryPath(chosen))
            return false;
        // The extension is forced: both duct and duct.xyz are saved as duct.ITM, and the picture
        // gets the same name with .png.
        fileName = ItemPath(chosen, u".ITM");
        if (!givenItem->IsSubAssembly()) {
            imagePath = ItemPath(chosen, u".png");
            // A bitmap of the same name also counts as an existing picture, so the user is asked
            // before a .png joins it.
            const VokText bitmap = ItemPath(chosen, u".bmp");
            const bool exists = GetFileAttributesW(reinterpret_cast<LPCWSTR>(imagePath.CStr())) !=
                                    INVALID_FILE_ATTRIBUTES ||
                                GetFileAttributesW(reinterpret_cast<LPCWSTR>(bitmap.CStr())) !=
                                    INVALID_FILE_ATTRIBUTES;
            // Declining keeps the old picture; the item file is written all the same.
            if (!exists || ConfirmReplacePicture(imagePath))
                SaveIcon(imagePath);
        }
    }
    return givenItem->SaveFile(fileName.CStr(), 0);
}

void TakeOffDialog::UpdatePatternButtons()
{
    Pattern* pattern = item ? item->pattern : nullptr;
    if (!pattern || !m_handle)
        return;
    // SetUpControls decides whether the buttons are visible. Here they are just enabled or greyed,
    // as an action can change what the pattern allows.
    EnableWindow(GetDlgItem(m_handle, IdPatternButton1), pattern->IsFirstActionEnabled());
    EnableWindow(GetDlgItem(m_handle, IdPatternButton2), pattern->IsSecondActionEnabled());
}

bool TakeOffDialog::OnPatternButton(int32_t n)
{
    Pattern* pattern = item ? item->pattern : nullptr;
    bool ran = false;
    if (pattern && (n == 1 ? pattern->ConfirmFirstAction(this) : pattern->ConfirmSecondAction(this))) {
        // The pattern edits what the pages hold: they are stored first and
        // rebuilt after, and the view is rebuilt at the next recalculation.
        if (ValidatePage(PageDims) && ValidatePage(PageOptions))
            StoreRows();
        if (n == 1)
            pattern->EditOptions(this);
        else
            pattern->RunSecondAction(this);
        // Without a snapshot the recalculation below rebuilds the view even if the clone would
        // have shown no difference.
        delete snapshot;
        snapshot = nullptr;
        // The action may have changed which dimensions and options are in use, so reloading the
        // old rows would not be enough.
        RebuildRows();
        Recalculate();
        ran = true;
    }
    UpdatePatternButtons();
    return ran;
}

void TakeOffDialog::RebuildRows()
{
    for (int32_t page = PageDims; page <= PageOptions; ++page) {
        const int32_t count = page == PageDims ? dimRows.Count() : optionRows.Count();
        const int32_t first = page == PageDims ? IdFirstDim : IdFirstOption;
        for (int32_t row = 0; row < count; ++row) {
            // The old windows go before the lists are emptied, because the counts say which ids
            // exist, and before CreateRows, which gives out the same ids again.
            DestroyWindow(GetDlgItem(m_handle, first + row));
            DestroyWindow(GetDlgItem(m_handle, first + kLabelOffset + row));
        }
    }
    dimRows.RemoveAll();
    optionRows.RemoveAll();
    CreateRows();
    LoadRows();
    // The new rows are created hidden, so the page has to be shown again.
    ShowPage(currentPage);
}

LRESULT TakeOffDialog::OnCommand(const WinMessage& message)
{
    const int32_t code = HIWORD(message.wParam);
    // Clicks and accelerators, whose code is 1, pass. Other notices from the controls, such as
    // edits in the rows, end here.
    if (code != BN_CLICKED && code != 1)
        return 0;
    switch (LOWORD(message.wParam)) {
    case IdApply:
        Apply();
        return 1;
    case IdDevelopments:
        ShowDevelopments();
        return 1;
    case IdOk:
        OnOk();
        return 1;
    case IdPatternButton1:
        OnPatternButton(1);
        return 1;
    case IdPatternButton2:
        OnPatternButton(2);
        return 1;
    case kTakeOffResetSplit:
        ResetSplit();
        return 1;
    case IdCustomise:
        Customise();
        return 1;
    case IdCancel:
    case IDCANCEL:
        // Posted rather than closed on the spot, so the way out leads through OnClose, which may
        // first have to end a view command.
        PostMessageW(m_handle, WM_CLOSE, 0, 0);
        return 1;
    default:
        return 0;
    }
}

LRESULT TakeOffDialog::OnClose(const WinMessage&)
{
    // A view command waiting for input ends first; then the close comes again.
    if (view && (view->IsWaitingForInput() || !view->RunningWord().IsEmpty())) {
        view->CancelInput();
        // The close is posted again so that the cancelled command can unwind first; returning 1
        // ends this attempt.
        PostMessageW(m_handle, WM_CLOSE, 0, 0);
        return 1;
    }
    if (!settingsSaved)
        SaveSettings();
    return 0;
}

LRESULT TakeOffDialog::OnMessage(const WinMessage& message)
{
    if (message.message == TakeoffView3D::MsgViewMaximised) {
        // While the view is edited Escape ends the view's command, not the dialog.
        if (message.wParam)
            RemoveHotKey(IdCancel);
        else
            AddHotKey(IdCancel, VK_ESCAPE, 0);
        OnViewMaximised(int32_t(message.wParam));
        return 1;
    }
    // A panel of the pattern information page let the focus go or changed
    // an end, seam or damper of the item: the item is recalculated. The
    // snapshot holds only dims and options, so a changed value rebuilds the
    // view whatever the snapshot says.
    if (message.message == EnterPatternInfo::MsgItemInfoChanged && patternInfoPage &&
        message.lParam == reinterpret_cast<LPARAM>(patternInfoPage)) {
        // FocusMoved takes the same path but keeps the snapshot, so the view is rebuilt just when
        // the pattern differs.
        if (message.wParam == EnterPatternInfo::ValueChanged) {
            delete snapshot;
            snapshot = nullptr;
        }
        Recalculate();
        return 1;
    }
    return FormDialog::OnMessage(message);
}

void TakeOffDialog::OnViewMaximised(int32_t state)
{
    ShowWindow(GetDlgItem(m_handle, IdTabs), state ? SW_HIDE : SW_SHOW);
    if (state) {
        // With a split of 60, maximising stores 60 in savedSplit and sets split to 100, and the
        // way back restores 60. The test keeps a repeated notice from overwriting savedSplit with
        // 100.
        if (settings.split < 100)
            settings.savedSplit = settings.split;
        settings.split = 100;
    } else {
        settings.split = settings.savedSplit;
        PlaceSplit(SplitPositionFor(settings.split));
    }
    if (patternInfoPage && patternInfoPage->Handle())
        ShowWindow(patternInfoPage->Handle(),
                   !state && currentPage == PagePatternInfo ? SW_SHOW : SW_HIDE);
    if (itemInfoPage && itemInfoPage->Handle())
        ShowWindow(itemInfoPage->Handle(), !state && currentPage == PageItemInfo ? SW_SHOW : SW_HIDE);
    if (!state) {
        // Back from editing the view: the pages show the item as it is now.
        delete snapshot;
        snapshot = nullptr;
        LoadRows();
    }
    // PlaceSplit above asked the view for its state, which is still the old one, so the view is
    // placed once more for the state given in the notice.
    PlaceView(state != 0);
    // The view's state is set after this notice: the rows follow the new one.
    const int32_t page = currentPage;
    for (int32_t p = PageDims; p <= PageOptions; ++p) {
        const int32_t count = p == PageDims ? dimRows.Count() : optionRows.Count();
        const int32_t first = p == PageDims ? IdFirstDim : IdFirstOption;
        for (int32_t row = 0; row < count; ++row) {
            const int show = p == page && !state ? SW_SHOW : SW_HIDE;
            ShowWindow(GetDlgItem(m_handle, first + row), show);
            ShowWindow(GetDlgItem(m_handle, first + kLabelOffset + row), show);
        }
    }
}

void TakeOffDialog::PlaceView(bool full)
{
    if (!view || !view->Handle())
        return;
    RECT r = viewRect;
    if (full) {
        // The full view reaches to the right edge of the tab control, which keeps its rectangle
        // while hidden. viewRect itself stays unchanged, so the normal size is there for the way
        // back.
        RECT panel;
        GetWindowRect(GetDlgItem(m_handle, IdTabs), &panel);
        MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(&panel), 2);
        r.right = panel.right;
    }
    MoveWindow(view->Handle(), r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}
