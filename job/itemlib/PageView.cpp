#include "job/itemlib/PageView.h"

#include <windows.h>
#include <commctrl.h>

#include <atomic>

#include "app/DialogThread.h"
#include "app/FindData.h"
#include "app/FolderMonitor.h"
#include "app/ProductKey.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wBitmap.h"
#include "gui/window/VokMessages.h"
#include "item/ItemStruct.h"
#include "item/JobItemObject.h"
#include "job/itemlib/ItemFolder.h"
#include "job/itemlib/PageViewItem.h"
#include "persist/FolderList.h"
#include "persist/RegistryKey.h"
#include "persist/VokFile.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/DataDictionary.h"

namespace {

const char16_t* const kKindPatterns[4] = {u"*.COL", u"*.ITM", u"*.LNK", u"*.CAL"};
const char16_t* const kKindExtensions[4] = {u".COL", u".ITM", u".LNK", u".CAL"};
const COLORREF kTransparent = RGB(192, 192, 192);

uint32_t PageViewStyle(uint32_t style)
{
    RegistryKey key(GetProductRegistryKey(u"COMMON", true).CStr(), RegistryKey::ForReading);
    if (key.IsOpen())
        if (RegistryValue* value = key.FindValue(u"VirtualItemFolders"))
            if (value->Type() == RegistryValue::TypeDword && value->GetDword() != 0)
                style |= LVS_OWNERDATA;
    return style;
}

bool PageViewEntryExistsAs(const VokText& path, bool folder)
{
    WIN32_FIND_DATAW record;
    if (path.IsEmpty() || !GetFileInfo(record, path.CStr()))
        return false;
    return FindDataIsFolder(record) == folder;
}

VokText PageViewBareName(const VokText& path)
{
    const char16_t* s = path.CStr();
    int32_t start = 0;
    for (int32_t i = 0; s[i]; ++i)
        if (s[i] == u'/' || s[i] == u'\\')
            start = i + 1;
    VokText name(s + start);
    return PathWithExtension(name, u"");
}

VokText PageViewFolderText(const VokText& path)
{
    VokFile file(path.CStr());
    file.AsFolder();
    return file.Path();
}

// The kind pictures drawn in code: a silver (transparent) ground with a
// shape per kind.
void PageViewDrawFixedImage(HDC dc, int32_t index, int32_t size)
{
    RECT all = {0, 0, size, size};
    HBRUSH ground = CreateSolidBrush(kTransparent);
    FillRect(dc, &all, ground);
    DeleteObject(ground);
    const int32_t u = size / 16;
    HPEN pen = CreatePen(PS_SOLID, u > 1 ? u / 2 : 1, RGB(40, 40, 40));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    COLORREF fill = RGB(255, 255, 255);
    switch (index) {
    case 0: fill = RGB(240, 200, 80); break;   // collection: a folder
    case 1: fill = RGB(200, 225, 250); break;  // item file: a sheet
    case 2: fill = RGB(200, 225, 250); break;
    case 3: fill = RGB(150, 210, 150); break;  // catalogue: a book
    case 4: fill = RGB(230, 170, 120); break;  // sub-assembly: stacked boxes
    default: fill = RGB(235, 235, 235); break; // not read yet
    }
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    if (index == 0) {
        Rectangle(dc, 2 * u, 3 * u, 7 * u, 5 * u);
        Rectangle(dc, 2 * u, 4 * u, 14 * u, 13 * u);
    } else if (index == 1 || index == 2) {
        POINT sheet[] = {{3 * u, 2 * u}, {10 * u, 2 * u}, {13 * u, 5 * u}, {13 * u, 14 * u},
                         {3 * u, 14 * u}};
        Polygon(dc, sheet, 5);
        MoveToEx(dc, 5 * u, 8 * u, nullptr);
        LineTo(dc, 11 * u, 8 * u);
        MoveToEx(dc, 5 * u, 11 * u, nullptr);
        LineTo(dc, 11 * u, 11 * u);
    } else if (index == 3) {
        Rectangle(dc, 3 * u, 2 * u, 13 * u, 14 * u);
        MoveToEx(dc, 5 * u, 2 * u, nullptr);
        LineTo(dc, 5 * u, 14 * u);
    } else if (index == 4) {
        Rectangle(dc, 2 * u, 8 * u, 8 * u, 14 * u);
        Rectangle(dc, 8 * u, 8 * u, 14 * u, 14 * u);
        Rectangle(dc, 5 * u, 2 * u, 11 * u, 8 * u);
    } else {
        Rectangle(dc, 3 * u, 3 * u, 13 * u, 13 * u);
    }
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// A bitmap the size of a square cell in the screen's format.
HBITMAP PageViewScreenBitmap(int32_t size)
{
    HDC screen = GetDC(nullptr);
    HBITMAP handle = screen ? CreateCompatibleBitmap(screen, size, size) : nullptr;
    if (screen)
        ReleaseDC(nullptr, screen);
    return handle;
}

// The lock mark of the state list: a padlock.
wBitmap* PageViewMakeLockImage()
{
    HBITMAP handle = PageViewScreenBitmap(16);
    if (!handle)
        return nullptr;
    wBitmap* bitmap = new wBitmap(handle, true);
    BitmapDisplay surface(bitmap, nullptr);
    if (HDC dc = surface.GetDC()) {
        RECT all = {0, 0, 16, 16};
        HBRUSH ground = CreateSolidBrush(kTransparent);
        FillRect(dc, &all, ground);
        DeleteObject(ground);
        HBRUSH body = CreateSolidBrush(RGB(200, 0, 0));
        RECT box = {3, 7, 13, 15};
        FillRect(dc, &box, body);
        DeleteObject(body);
        HPEN pen = CreatePen(PS_SOLID, 2, RGB(80, 80, 80));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 5, 7, nullptr);
        LineTo(dc, 5, 3);
        LineTo(dc, 10, 3);
        LineTo(dc, 10, 7);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    surface.SetBitmap(nullptr);
    return bitmap;
}

} // namespace

// What the picture pass walks: the rows as they stood when it started.
struct PageViewPassRow
{
    ListViewItem* row;
    int32_t index;
    POINT position;
};

static int PageViewComparePassRows(const PageViewPassRow* a, const PageViewPassRow* b)
{
    if (a->position.y != b->position.y)
        return a->position.y < b->position.y ? -1 : 1;
    if (a->position.x != b->position.x)
        return a->position.x < b->position.x ? -1 : 1;
    return 0;
}

// The picture pass: a progress dialog that shows only after a minute, whose
// work sends the view one refresh message per row.
class PagePicturePass : public DialogThread
{
public:
    PagePicturePass(PageView* owner, uint32_t number)
        : DialogThread(owner, 60000), view(owner), serial(number)
    {
    }
    void OnWorkDone() override
    {
        if (view && view->Handle())
            PostMessageW(view->Handle(), PageView::MsgPassDone, serial, 0);
    }

    PageView* view;
    // A stopped pass's late message is told apart by its number.
    uint32_t serial;
    DynArray<PageViewPassRow> rows;
};

wBitmap* PageView::MakeFixedImage(int32_t index)
{
    HBITMAP handle = PageViewScreenBitmap(64);
    if (!handle)
        return nullptr;
    wBitmap* bitmap = new wBitmap(handle, true);
    BitmapDisplay surface(bitmap, nullptr);
    if (HDC dc = surface.GetDC())
        PageViewDrawFixedImage(dc, index, 64);
    surface.SetBitmap(nullptr);
    return bitmap;
}

PageView::PageView(Window* parent, StdSize* size, uint32_t style, int32_t controlId,
                   ItemFolder* startFolder, int32_t isFolder, int32_t positionsFree,
                   uint32_t flags, int32_t locks)
    : ListView(parent, size, PageViewStyle(style), controlId), freePositions(positionsFree),
      showLocks(locks), editFlags(flags)
{
    AddPageViewFields();
    if (!freePositions || IsVirtual())
        SetAutoArrange(true, false);
    AddHandler(Bind(this, &PageView::OnRefreshRowMessage), MsgRefreshRow);
    AddHandler(Bind(this, &PageView::OnPassDone), MsgPassDone);

    SetNormalImageList(new ImageList(SIZE{64, 64}, ILC_COLOR16 | ILC_MASK, 0, 1), true);
    SetSmallImageList(new ImageList(SIZE{16, 16}, ILC_COLOR8 | ILC_MASK, 0, 1), true);
    if (showLocks) {
        ImageList* states = new ImageList(SIZE{16, 16}, ILC_MASK | ILC_COLOR4, 0, 1);
        if (wBitmap* lock = PageViewMakeLockImage())
            states->AddImage(lock, nullptr, true, RGBColour(192, 192, 192));
        SetStateImageList(states, true);
    }
    SetFolder(startFolder, isFolder);
}

PageView::~PageView()
{
    StopThumbnailPass();
    delete folderMonitor;
    folderMonitor = nullptr;
}

void PageView::OnDestroy()
{
    StopThumbnailPass();
    delete folderMonitor;
    folderMonitor = nullptr;
    ListView::OnDestroy();
}

PageViewItem* PageView::Entry(int32_t row)
{
    return static_cast<PageViewItem*>(GetItem(row));
}

void PageView::AskCommandRefresh()
{
    if (!Handle())
        return;
    HWND root = GetAncestor(Handle(), GA_ROOT);
    if (root)
        PostMessageW(root, VokMsgUpdateCommands, 0, 0);
}

void PageView::NotifyFrame(WPARAM selected)
{
    if (!Handle())
        return;
    HWND root = GetAncestor(Handle(), GA_ROOT);
    if (root && root != Handle())
        SendMessageW(root, MsgSelectionNotice, selected, reinterpret_cast<LPARAM>(this));
}

// ---- folders ----------------------------------------------------------------

int32_t PageView::SetFolder(ItemFolder* newFolder, int32_t isFolder)
{
    if ((!folder && !newFolder) ||
        (isFolder == hasFolder && newFolder && folderPath.EqualsExact(newFolder->path))) {
        folder = newFolder;
        return hasFolder;
    }
    if (hasFolder) {
        if (freePositions)
            SaveLayout(1);
        else
            SaveOrder(1);
    }
    StopThumbnailPass();
    delete folderMonitor;
    folderMonitor = nullptr;
    hasFolder = 0;
    folder = newFolder;
    layoutDamaged = 0;
    SelectOnly(-1, false);
    if (folder && isFolder) {
        folder->path = PageViewFolderText(folder->path);
        folderPath = folder->path;
        hasFolder = 1;
    } else {
        folderPath.Clear();
    }
    if (hasFolder)
        StartFolderMonitor();
    Refill(1);
    filled = 1;
    AskCommandRefresh();
    return hasFolder;
}

int32_t PageView::GoHome(int32_t apply)
{
    if (!hasFolder)
        return 0;
    if (!folder || folderPath.EqualsExact(PageViewFolderText(folder->path)))
        return 1;
    if (apply) {
        if (freePositions)
            SaveLayout(1);
        else
            SaveOrder(1);
        folderPath = PageViewFolderText(folder->path);
        layoutDamaged = 0;
        delete folderMonitor;
        folderMonitor = nullptr;
        StartFolderMonitor();
        Refill(1);
    }
    return 0;
}

void PageView::OpenEntry()
{
    if (GetSelectedCount() != 1)
        return;
    PageViewItem* entry = Entry(GetSelectedIndex(0));
    if (!entry || !(entry->IsCollection() || entry->IsCatalogue()))
        return;
    if (freePositions)
        SaveLayout(1);
    else
        SaveOrder(1);
    VokText name(entry->GetPath().CStr());
    folderPath = PageViewFolderText(name);
    layoutDamaged = 0;
    delete folderMonitor;
    folderMonitor = nullptr;
    StartFolderMonitor();
    Refill(1);
    AskCommandRefresh();
}

void PageView::StartFolderMonitor()
{
    if (folderPath.IsEmpty())
        return;
    VokText patterns(showLocks ? u"*.itm; *.col; *.cal; *.lok; *.bmp"
                               : u"*.itm; *.col; *.cal; *.bmp");
    patterns.AppendStr(u"; *.png");
    folderMonitor = new FileMonitor(this, folderPath.CStr(), patterns.CStr(), 1, 0);
    static_cast<MonitorWindow*>(folderMonitor)
        ->AddHandler(Bind(this, &PageView::OnFolderChanged), MonitorChangeMessage);
    folderMonitor->Start();
}

void PageView::StartFolderMonitorIfStopped()
{
    if (!folderMonitor)
        StartFolderMonitor();
}

LRESULT PageView::OnFolderChanged(const WinMessage&)
{
    if (hasFolder)
        Refill(0);
    return 1;
}

// ---- filling ------------------------------------------------------------------

int32_t PageView::LoadIcons()
{
    for (int32_t i = 0; i < FixedImages; ++i)
        if (wBitmap* picture = MakeFixedImage(i))
            AddBitmap(picture, true, RGBColour(192, 192, 192));
    return FixedImages;
}

bool PageView::AppendRow(PageViewItem* entry)
{
    if (IsVirtual()) {
        const int32_t at = GetItemCount();
        if (!InsertVirtualRow(at))
            return false;
        return PutVirtualItem(entry, at) >= 0;
    }
    return InsertItem(entry, -1) >= 0;
}

bool PageView::EntryStillThere(PageViewItem* entry)
{
    if (!entry)
        return false;
    const bool folderKind = entry->IsCollection() || entry->IsCatalogue();
    return PageViewEntryExistsAs(entry->GetPath(), folderKind);
}

void PageView::Refill(int32_t full)
{
    StopThumbnailPass();
    DynArray<VokText> selectedNames;
    if (full || !hasFolder) {
        GetSelectedTexts(selectedNames);
        if (filled) {
            DeleteAllItems(true);
            filled = 0;
            imagesReady = 0;
        }
        if (!hasFolder) {
            SetBackgroundColour(GetSysColor(COLOR_BTNFACE), true);
            return;
        }
    }
    SetBackgroundColour(GetSysColor(COLOR_WINDOW), true);
    if (!imagesReady) {
        fixedImageCount = LoadIcons();
        wBitmap* waiting = MakeFixedImage(5);
        placeholderImage = waiting ? AddBitmap(waiting, true, RGBColour(192, 192, 192)) : -1;
        imagesReady = 1;
    }
    BeginWaitCursor(this);
    const int32_t selectNew = GetItemCount() > 0 ? autoSelect : 0;

    for (int32_t row = GetItemCount() - 1; row >= 0; --row)
        if (!EntryStillThere(Entry(row)))
            DeleteItem(row);

    DynPtrArray<WIN32_FIND_DATAW> listed[4] = {DynPtrArray<WIN32_FIND_DATAW>(true),
                                               DynPtrArray<WIN32_FIND_DATAW>(true),
                                               DynPtrArray<WIN32_FIND_DATAW>(true),
                                               DynPtrArray<WIN32_FIND_DATAW>(true)};
    for (int32_t kind = 0; kind < 4; ++kind) {
        const bool folders = kind == 0 || kind == 3;
        ListFolder(listed[kind], folderPath.CStr(), kKindPatterns[kind], 0,
                   folders ? ListFolderFolders : 0, true, false);
    }

    const bool fresh = GetItemCount() == 0;
    int32_t remembered = -1;
    for (int32_t kind = 0; kind < 4; ++kind) {
        const bool folders = kind == 0 || kind == 3;
        for (int32_t i = 0; i < listed[kind].Count(); ++i) {
            const WIN32_FIND_DATAW* record = listed[kind].Items()[i];
            if (!record || FindDataIsFolder(*record) != folders)
                continue;
            const VokText path = folderPath + FindDataName(*record);
            bool known = false;
            for (int32_t row = 0; row < GetItemCount() && !known; ++row)
                known = Entry(row) && Entry(row)->GetPath().ComparePath(path.CStr()) == 0;
            if (known)
                continue;
            PageViewItem* entry = new PageViewItem(this, path, placeholderImage, kind, *record);
            if (AppendRow(entry) && selectNew)
                remembered = GetItemCount() - 1;
        }
    }
    filled = 1;
    int32_t setUp = 0;
    if (fresh) {
        if (freePositions) {
            LoadLayout();
        } else {
            LoadOrder();
            layout.ResetColumns();
        }
        setUp = 1;
    }
    if (!freePositions)
        Arrange();
    if (remembered >= 0 && !IsSelected(remembered))
        SelectOnly(remembered, false);

    int32_t show = remembered;
    for (int32_t row = 0; row < GetItemCount() && selectedNames.Count() > 0; ++row) {
        ListViewItem* item = GetItem(row);
        for (int32_t t = 0; item && t < selectedNames.Count(); ++t) {
            if (item->text.EqualsExact(selectedNames.At(t))) {
                if (!IsSelected(row))
                    Select(row, false);
                if (show < 0)
                    show = row;
                break;
            }
        }
    }
    if (show < 0)
        show = GetSelectedCount() > 0 ? GetSelectedIndex(0) : GetItemCount() > 0 ? 0 : -1;
    if (show >= 0)
        EnsureVisible(show, true);
    EndWaitCursor(this);
    StartThumbnailPass(setUp);
}

void PageView::Refresh()
{
    if (hasFolder)
        Refill(1);
}

void PageView::RefreshRow(int32_t index, int32_t onlyUnread)
{
    PageViewItem* entry = Entry(index);
    if (!entry)
        return;
    const bool unread =
        (entry->IsItemFile() || entry->IsShortcut()) && entry->GetTargetPath().IsEmpty();
    if (onlyUnread && !unread)
        return;
    if (entry->Refresh()) {
        if (IsVirtual()) {
            RedrawItem(index);
        } else {
            const int32_t columns = layout.columns.Count() > 0 ? layout.columns.Count() : 1;
            for (int32_t c = 0; c < columns; ++c)
                SetItemText(index, c, GetItemText(index, c).CStr());
        }
    }
    const int32_t current = GetItemImage(index);
    wBitmap* picture = entry->GetPicture(nullptr);
    if (current == placeholderImage) {
        int32_t image = -1;
        if (picture)
            image = AddBitmap(picture, false, RGBColour(192, 192, 192));
        if (image < 0)
            image = entry->GetKindImage();
        SetItemImage(index, image);
    } else if (picture) {
        if (current < fixedImageCount) {
            const int32_t image = AddBitmap(picture, false, RGBColour(192, 192, 192));
            if (image >= 0)
                SetItemImage(index, image);
        } else {
            ReplaceBitmap(current, picture, false, RGBColour(192, 192, 192));
            RedrawItem(index);
        }
    }
    delete picture;

    if (showLocks) {
        const VokText lock = PathWithExtension(entry->GetTargetPath(), u".LOK");
        const bool locked =
            !entry->GetTargetPath().IsEmpty() && PageViewEntryExistsAs(lock, false);
        const int32_t mark = locked ? 0 : -1;
        if (mark != entry->lockMark) {
            entry->lockMark = mark;
            SetTick(index, mark);
            RedrawItem(index);
        }
    }
}

int32_t PageView::GetLockMark(int32_t row)
{
    PageViewItem* entry = Entry(row);
    return entry ? entry->lockMark : -1;
}

PageViewItem* PageView::GetSelectedEntry()
{
    if (GetSelectedCount() != 1)
        return nullptr;
    const int32_t row = GetSelectedIndex(0);
    RefreshRow(row, 1);
    return Entry(row);
}

int32_t PageView::RefreshSelectedRows(int32_t onlyUnread)
{
    BeginWaitCursor(this);
    const int32_t n = GetSelectedCount();
    for (int32_t i = 0; i < n; ++i)
        RefreshRow(GetSelectedIndex(i), onlyUnread);
    EndWaitCursor(this);
    return n;
}

// ---- the picture pass ----------------------------------------------------------

void PageView::StopThumbnailPass()
{
    if (!thumbnailPass)
        return;
    PagePicturePass* pass = thumbnailPass;
    thumbnailPass = nullptr;
    if (wRemoteThread* worker = pass->GetWorker()) {
        worker->RequestStop();
        worker->WaitForEnd();
    }
    pass->view = nullptr;
    delete pass;
}

void PageView::StartThumbnailPass(int32_t setUpColumns)
{
    StopThumbnailPass();
    if (!hasFolder)
        return;
    if (setUpColumns)
        SetUpColumns();
    if (GetItemCount() == 0 || !Handle())
        return;
    PagePicturePass* pass = new PagePicturePass(this, ++passSerial);
    const int32_t style = GetViewStyle();
    const bool byPosition = (style == LVS_ICON || style == LVS_SMALLICON) && !IsAutoArranged();
    for (int32_t row = 0; row < GetItemCount(); ++row) {
        PageViewPassRow entry = {GetItem(row), row, {0, 0}};
        if (byPosition)
            entry.position = GetItemPosition(row);
        pass->rows.InsertAt(entry, -1);
    }
    if (byPosition) {
        pass->rows.SetCompare(&PageViewComparePassRows);
        pass->rows.QuickSort(0, pass->rows.Count() - 1);
    }
    pass->SetWork(this, &PageView::PassWork, 0);
    thumbnailPass = pass;
    if (!pass->Run(false)) {
        thumbnailPass = nullptr;
        delete pass;
    }
}

int32_t PageView::PassWork(void* context, std::atomic<int32_t>* stop, void* data)
{
    PageView* view = static_cast<PageView*>(context);
    PagePicturePass* pass = static_cast<PagePicturePass*>(data);
    if (!view || !pass)
        return 0;
    pass->SetCaption(UiText(261));
    const HWND window = view->Handle();
    const int32_t total = pass->rows.Count();
    for (int32_t i = 0; i < total; ++i) {
        if (stop && stop->load())
            break;
        pass->SetStatusF(u"%s", UiText(1405));
        const PageViewPassRow& row = pass->rows.At(i);
        SendMessageW(window, MsgRefreshRow, static_cast<WPARAM>(row.index),
                     reinterpret_cast<LPARAM>(row.row));
    }
    return 1;
}

LRESULT PageView::OnRefreshRowMessage(const WinMessage& message)
{
    if (!thumbnailPass)
        return 0;
    ListViewItem* wanted = reinterpret_cast<ListViewItem*>(message.lParam);
    int32_t row = static_cast<int32_t>(message.wParam);
    // Only a row that still belongs to the list.
    if (GetItem(row) != wanted)
        row = wanted ? IndexOfItem(wanted) : -1;
    if (row >= 0)
        RefreshRow(row, 0);
    return 1;
}

LRESULT PageView::OnPassDone(const WinMessage& message)
{
    PagePicturePass* pass = thumbnailPass;
    if (pass && pass->serial == static_cast<uint32_t>(message.wParam)) {
        thumbnailPass = nullptr;
        pass->view = nullptr;
        delete pass;
    }
    return 1;
}

// ---- columns and texts -------------------------------------------------------------

void PageView::SetUpColumns()
{
    DynPtrArray<ReportColumn>& columns = layout.columns.columns;
    layout.columns.BindContext();
    const int32_t wanted = columns.Count() > 0 ? columns.Count() : 1;
    for (int32_t i = GetColumnCount() - 1; i >= wanted; --i)
        if (!DeleteColumn(i))
            break;
    for (int32_t i = 0; i < wanted; ++i) {
        ReportColumn* column = i < columns.Count() ? columns.Items()[i] : nullptr;
        const VokText title = column ? column->GetTitle() : VokText(UiText(3000));
        const int32_t width = column ? static_cast<int32_t>(column->width * 100.0) : 160;
        const int32_t align = column ? column->GetAlignment() : -1;
        const int32_t format = i == 0 || align == -1 ? LVCFMT_LEFT
                               : align == 0          ? LVCFMT_CENTER
                                                     : LVCFMT_RIGHT;
        if (i >= GetColumnCount())
            InsertColumn(i, title.CStr(), format, width);
        else
            SetColumn(i, title.CStr(), format, width);
    }
}

void PageView::StoreColumnWidths()
{
    if (GetViewStyle() != LVS_REPORT)
        return;
    DynPtrArray<ReportColumn>& columns = layout.columns.columns;
    for (int32_t i = 0; i < columns.Count() && i < GetColumnCount(); ++i)
        if (ReportColumn* column = columns.Items()[i])
            column->width = GetColumnWidth(i) / 100.0;
}

VokText PageView::GetItemText(int32_t row, int32_t column)
{
    PageViewItem* entry = Entry(row);
    if (!entry)
        return VokText();
    if (IsVirtual() && (entry->IsItemFile() || entry->IsShortcut()) &&
        entry->GetTargetPath().IsEmpty())
        entry->Refresh();
    DynPtrArray<ReportColumn>& columns = layout.columns.columns;
    if ((entry->itemRead || column != 0) && column >= 0 && column < columns.Count() &&
        columns.Items()[column]) {
        if (!entry->GetItem())
            return VokText();
        layout.columns.BindContext();
        layout.columns.context.SetObject(entry->GetItem(), 0);
        return columns.Items()[column]->GetCurrentText();
    }
    if (column != 0)
        return VokText();
    return entry->text;
}

int32_t PageView::CompareItems(ListViewItem* a, ListViewItem* b, int32_t column)
{
    PageViewItem* first = static_cast<PageViewItem*>(a);
    PageViewItem* second = static_cast<PageViewItem*>(b);
    if (!first || !second)
        return 0;
    DynPtrArray<ReportColumn>& columns = layout.columns.columns;
    ReportColumn* field =
        column >= 0 && column < columns.Count() ? columns.Items()[column] : nullptr;
    if (!field || !first->GetItem() || !second->GetItem())
        return first->text.CompareNatural(second->text, true, false);
    layout.columns.BindContext();
    if (field->IsSortNumeric()) {
        layout.columns.context.SetObject(first->GetItem(), 0);
        const double x = field->GetValue(field->GetEntryIndex());
        layout.columns.context.SetObject(second->GetItem(), 0);
        const double y = field->GetValue(field->GetEntryIndex());
        return x < y ? -1 : x > y ? 1 : 0;
    }
    layout.columns.context.SetObject(first->GetItem(), 0);
    const VokText x = field->GetCurrentText();
    layout.columns.context.SetObject(second->GetItem(), 0);
    const VokText y = field->GetCurrentText();
    return x.CompareNatural(y, true, false);
}

// ---- commands and events -----------------------------------------------------------

void PageView::SetViewCommand(int32_t mode)
{
    if (mode <= 1) {
        RememberPositions();
        SetViewMode(mode);
        if (IsAutoArranged())
            Arrange();
        else
            RestorePositions();
    } else {
        SetViewMode(mode);
        Arrange();
    }
    AskCommandRefresh();
}

LRESULT PageView::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    switch (id) {
    case CmdLargeIcons: SetViewCommand(0); return 1;
    case CmdSmallIcons: SetViewCommand(1); return 1;
    case CmdList: SetViewCommand(2); return 1;
    case CmdReport:
        SetViewCommand(3);
        SetUpColumns();
        return 1;
    case CmdLineUp:
        SnapToGrid();
        return 1;
    case CmdRefresh: Refill(1); return 1;
    case CmdHome: GoHome(1); return 1;
    case CmdAutoArrange:
        if (!IsVirtual()) {
            const bool on = m_autoArrange == 0;
            SetAutoArrange(on, on);
        }
        return 1;
    case CmdOpen: OpenEntry(); return 1;
    case CmdProperties:
        if (PageViewItem* entry = GetSelectedEntry()) {
            StopThumbnailPass();
            entry->Edit(static_cast<int32_t>(editFlags), editContext);
            StartThumbnailPass(0);
        }
        return 1;
    default: break;
    }
    if (id >= CmdSortFirst && id < CmdSortFirst + 1000) {
        const bool wasRunning = thumbnailPass != nullptr;
        StopThumbnailPass();
        Arrange();
        Sort(id - CmdSortFirst, false, true);
        if (wasRunning)
            Refill(0);
        return 1;
    }
    return ListView::OnCommand(message);
}

void PageView::OnFocusDefault()
{
    if (autoSelect)
        ListView::OnFocusDefault();
}

void PageView::OnSysColorChange()
{
    SetBackgroundColour(GetSysColor(hasFolder ? COLOR_WINDOW : COLOR_BTNFACE), true);
}

void PageView::PlayEntrySound(PageViewItem* entry)
{
    VokDatabase* database = VokDatabase::Get();
    if (!database || !database->setup.playSounds)
        return;
    typedef BOOL(WINAPI * PlayFunction)(LPCWSTR, HMODULE, DWORD);
    static PlayFunction play = nullptr;
    if (!play) {
        HMODULE library = LoadLibraryW(u"winmm.dll");
        play = library ? reinterpret_cast<PlayFunction>(
                             reinterpret_cast<void*>(GetProcAddress(library, "PlaySoundW")))
                       : nullptr;
    }
    if (!play)
        return;
    const VokText sound = entry->GetSoundPath();
    if (!sound.IsEmpty() && PageViewEntryExistsAs(sound, false)) {
        if (!play(reinterpret_cast<LPCWSTR>(sound.CStr()), nullptr,
                  0x0001 | 0x0002 | 0x00020000 /* async, no default, file name */))
            MessageBeep(MB_ICONWARNING);
    } else {
        play(nullptr, nullptr, 0);
    }
}

LRESULT PageView::OnRowSelected(const NMLISTVIEW* notification)
{
    const int32_t row = notification ? RowOf(notification) : -1;
    PageViewItem* entry = Entry(row);
    if (entry && !EntryStillThere(entry)) {
        DeleteItem(row);
        return 0;
    }
    if (entry)
        PlayEntrySound(entry);
    AskCommandRefresh();
    NotifyFrame(1);
    return 0;
}

LRESULT PageView::OnRowDeselected(const NMLISTVIEW*)
{
    AskCommandRefresh();
    NotifyFrame(0);
    return 0;
}

LRESULT PageView::OnActivate()
{
    if (!openOnActivate || GetSelectedCount() != 1)
        return 0;
    PageViewItem* entry = Entry(GetSelectedIndex(0));
    if (entry && (entry->IsCollection() || entry->IsCatalogue())) {
        OpenEntry();
        return 1;
    }
    return 0;
}

// ---- search and names -------------------------------------------------------------

int32_t PageView::FindEntry(const char16_t* pattern, int32_t fieldId, int32_t backwards,
                            int32_t from)
{
    const int32_t n = GetItemCount();
    if (n == 0 || !pattern)
        return -1;
    const int32_t step = backwards ? -1 : 1;
    int32_t row = from < 0 ? (backwards ? n - 1 : 0) : from + step;
    for (; row >= 0 && row < n; row += step) {
        PageViewItem* entry = Entry(row);
        if (!entry)
            continue;
        if (fieldId == 3) {
            const VokText name = PageViewBareName(entry->GetPath());
            if (name.WildcardMatch(pattern, true))
                return row;
        } else if (fieldId == 39 || fieldId == 107) {
            ItemStruct record;
            if (!record.ReadFile(entry->GetPath().CStr(), ~0u, 0))
                continue;
            VokText value;
            if (fieldId == 39)
                value.Format(u"%d", int(record.cid));
            else
                value = record.alias;
            if (value.WildcardMatch(pattern, true))
                return row;
        }
    }
    return -1;
}

void PageView::MakeUniqueName(VokText& out, const char16_t* extension)
{
    const VokText base(UiText(136));
    out = base;
    if (!hasFolder)
        return;
    for (int32_t i = 1; i <= 98; ++i) {
        VokText candidate = base;
        if (i > 1)
            candidate.Format(u"%s%i", base.CStr(), int(i));
        out = candidate;
        const VokText path = folderPath + candidate + (extension ? extension : u"");
        if (!FileExists(path.CStr()))
            return;
    }
}

// ---- the layout file ------------------------------------------------------------

VokText PageView::LayoutPath() const
{
    return folderPath.IsEmpty() ? VokText() : folderPath + LayoutFileName;
}

void PageView::ReportDamagedLayout(const VokText& path, const VokText& why)
{
    layoutDamaged = 1;
    VokText text;
    text.Format(u"%s\n\n%s", path.CStr(), why.CStr());
    UiMessageBox(text.CStr(), UiText(261), MB_ICONWARNING | MB_OK, 0, Handle());
}

int32_t PageView::StoredViewMode()
{
    switch (GetViewStyle()) {
    case LVS_SMALLICON: return 1;
    case LVS_LIST: return 2;
    case LVS_REPORT: return 3;
    default: return 0;
    }
}

void PageView::ApplyViewMode(int32_t storedMode)
{
    SetViewMode(storedMode >= 0 && storedMode <= 3 ? storedMode : 0);
}

void PageView::RestoreOrder()
{
    RestorePositions();
}

void PageView::LoadLayout()
{
    if (!freePositions || !hasFolder)
        return;
    layout.Clear(1);
    const VokText path = LayoutPath();
    const int32_t read = layout.ReadFile(path.CStr());
    if (read == PageViewInfo::ReadDamaged) {
        // Kept for whoever can mend it; the view starts from the defaults.
        ReportDamagedLayout(path, layout.lastError);
        layout.Clear(1);
    }
    if (layout.columns.Count() == 0 || read == PageViewInfo::ReadDamaged) {
        const int32_t mode = read == PageViewInfo::ReadWhole ? layout.viewMode : 0;
        const int32_t arrange = read == PageViewInfo::ReadWhole ? layout.autoArrange : 1;
        if (read != PageViewInfo::ReadWhole)
            layout.Clear(1);
        layout.viewMode = mode;
        layout.autoArrange = arrange;
        layout.ResetColumns();
    }
    for (int32_t row = 0; row < GetItemCount(); ++row)
        if (ListViewItem* item = GetItem(row))
            item->orderNumber = -1;
    ApplyViewMode(layout.viewMode);
    const bool arrange = IsVirtual() || layout.autoArrange;
    SetAutoArrange(arrange, false);
    DynArray<int32_t> taken;
    for (int32_t i = 0; i < layout.names.Count(); ++i) {
        const VokText* name = layout.names.Items()[i];
        if (!name)
            continue;
        for (int32_t row = 0; row < GetItemCount(); ++row) {
            ListViewItem* item = GetItem(row);
            if (!item || !item->text.EqualsExact(*name) || taken.Find(row) >= 0)
                continue;
            taken.InsertAt(row, -1);
            if (!arrange) {
                if (i < layout.largePositions.Count())
                    item->SetPosition(0, layout.largePositions.At(i));
                if (i < layout.smallPositions.Count())
                    item->SetPosition(2, layout.smallPositions.At(i));
            }
            if (i < layout.orders.Count())
                item->orderNumber = layout.orders.At(i);
            break;
        }
    }
    RestoreOrder();
}

void PageView::SaveLayout(int32_t storeWidths)
{
    if (storeWidths)
        StoreColumnWidths();
    if (!hasFolder || !filled || !freePositions || layoutDamaged)
        return;
    layout.names.DeleteAll();
    layout.largePositions.RemoveAll();
    layout.smallPositions.RemoveAll();
    layout.orders.RemoveAll();
    layout.viewMode = StoredViewMode();
    // The flag itself: list and report views always arrange.
    const bool arrange = m_autoArrange != 0;
    layout.autoArrange = arrange ? 1 : 0;
    RememberPositions();
    const POINT none = {PageViewInfo::NoPosition, PageViewInfo::NoPosition};
    for (int32_t row = 0; row < GetItemCount(); ++row) {
        ListViewItem* item = GetItem(row);
        if (!item)
            continue;
        layout.AddEntry(item->text, arrange ? none : item->GetPosition(0),
                        arrange ? none : item->GetPosition(2), row);
    }
    layout.WriteFile(LayoutPath().CStr());
}

void PageView::LoadOrder()
{
    if (!hasFolder)
        return;
    PageViewInfo stored;
    const VokText path = LayoutPath();
    const int32_t read = stored.ReadFile(path.CStr());
    if (read == PageViewInfo::ReadDamaged)
        ReportDamagedLayout(path, stored.lastError);
    for (int32_t row = 0; row < GetItemCount(); ++row)
        if (ListViewItem* item = GetItem(row))
            item->orderNumber = -1;
    if (read == PageViewInfo::ReadWhole) {
        DynArray<int32_t> taken;
        for (int32_t i = 0; i < stored.names.Count(); ++i) {
            const VokText* name = stored.names.Items()[i];
            for (int32_t row = 0; name && row < GetItemCount(); ++row) {
                ListViewItem* item = GetItem(row);
                if (!item || !item->text.EqualsExact(*name) || taken.Find(row) >= 0)
                    continue;
                taken.InsertAt(row, -1);
                if (i < stored.orders.Count())
                    item->orderNumber = stored.orders.At(i);
                break;
            }
        }
    }
    RestoreOrder();
}

void PageView::SaveOrder(int32_t storeWidths)
{
    if (storeWidths)
        StoreColumnWidths();
    if (!hasFolder || !filled || layoutDamaged)
        return;
    PageViewInfo stored;
    const VokText path = LayoutPath();
    const int32_t read = stored.ReadFile(path.CStr());
    if (read == PageViewInfo::ReadDamaged) {
        ReportDamagedLayout(path, stored.lastError);
        return;
    }
    if (read != PageViewInfo::ReadWhole) {
        stored.Clear(1);
    }
    for (int32_t i = 0; i < stored.orders.Count(); ++i)
        stored.orders.At(i) = -1;
    while (stored.orders.Count() < stored.names.Count())
        stored.orders.InsertAt(-1, -1);
    const POINT none = {PageViewInfo::NoPosition, PageViewInfo::NoPosition};
    for (int32_t row = 0; row < GetItemCount(); ++row) {
        ListViewItem* item = GetItem(row);
        if (!item)
            continue;
        const int32_t at = stored.FindEntry(item->text);
        if (at >= 0)
            stored.orders.At(at) = row;
        else
            stored.AddEntry(item->text, none, none, row);
    }
    for (int32_t i = stored.names.Count() - 1; i >= 0; --i) {
        if (i < stored.orders.Count() && stored.orders.At(i) >= 0)
            continue;
        stored.names.RemoveAt(i, true);
        if (i < stored.largePositions.Count())
            stored.largePositions.RemoveAt(i);
        if (i < stored.smallPositions.Count())
            stored.smallPositions.RemoveAt(i);
        if (i < stored.orders.Count())
            stored.orders.RemoveAt(i);
    }
    stored.WriteFile(path.CStr());
}
