// PageView: the list view of one item-library folder: its collections,
// item files, shortcuts and catalogues as icons, a list or a report, with a
// picture per entry filled in by a background pass, lock marks, the folder's
// layout file and a monitor that follows changes to the folder.
#ifndef VOK_JOB_ITEMLIB_PAGEVIEW_H
#define VOK_JOB_ITEMLIB_PAGEVIEW_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "gui/views/ListView.h"
#include "job/itemlib/PageViewInfo.h"

class DialogThread;
class FileMonitor;
class ItemFolder;
class PageViewItem;
class PagePicturePass;
class wBitmap;

class PageView : public ListView
{
public:
    enum : uint32_t {
        MsgSelectionNotice = 32790, // to the top-level frame: 1 selected, 0 deselected
        MsgRefreshRow = 32791,      // from the picture pass: wParam the row
        MsgPassDone = 32792         // the picture pass has ended
    };
    enum : int32_t {
        CmdProperties = 5802, CmdHome = 5809, CmdLargeIcons = 5811, CmdSmallIcons = 5812,
        CmdList = 5813, CmdReport = 5814, CmdLineUp = 5815, CmdRefresh = 5816,
        CmdAutoArrange = 5819, CmdOpen = 5876, CmdSortFirst = 19000
    };
    static constexpr int32_t FixedImages = 5;
    static constexpr const char16_t* LayoutFileName = u"position.dat";

    PageView(Window* parent, StdSize* size, uint32_t style, int32_t controlId, ItemFolder* folder,
             int32_t isFolder, int32_t freePositions, uint32_t editFlags, int32_t showLocks);
    ~PageView() override;

    int32_t SetFolder(ItemFolder* folder, int32_t isFolder);
    void Refill(int32_t full);
    int32_t GoHome(int32_t apply);
    void OpenEntry();
    PageViewItem* GetSelectedEntry();
    PageViewItem* Entry(int32_t row);
    void RefreshRow(int32_t index, int32_t onlyUnread);
    int32_t RefreshSelectedRows(int32_t onlyUnread);
    int32_t FindEntry(const char16_t* pattern, int32_t fieldId, int32_t backwards, int32_t from);
    void MakeUniqueName(VokText& out, const char16_t* extension);

    // The folder's layout file; a damaged one is reported once and kept:
    // nothing is written over it while the view shows that folder.
    void SaveLayout(int32_t storeWidths);
    void LoadLayout();
    void SaveOrder(int32_t storeWidths);
    void LoadOrder();
    void StoreColumnWidths();
    void SetUpColumns();
    VokText LayoutPath() const;
    bool LayoutIsDamaged() const { return layoutDamaged != 0; }

    void StopThumbnailPass();
    void StartThumbnailPass(int32_t setUpColumns);
    void StartFolderMonitor();
    void StartFolderMonitorIfStopped();
    bool IsPassRunning() const { return thumbnailPass != nullptr; }
    FileMonitor* GetFolderMonitor() const { return folderMonitor; }

    VokText GetFolderPath() const { return folderPath; }
    ItemFolder* GetFolder() const { return folder; }
    int32_t HasFolder() const { return hasFolder; }
    void SetAutoSelect(int32_t flag) { autoSelect = flag; }
    void SetOpenOnActivate(int32_t flag) { openOnActivate = flag; }
    PageViewInfo& Layout() { return layout; }
    int32_t PlaceholderImage() const { return placeholderImage; }
    int32_t FixedImageCount() const { return fixedImageCount; }
    // -1 none, 0 the lock picture.
    int32_t GetLockMark(int32_t row);
    // The fixed images: 0-3 the kinds, 4 a sub-assembly, 5 the placeholder.
    static wBitmap* MakeFixedImage(int32_t index);

    // ListView and Window operations.
    void OnDestroy() override;
    void OnSysColorChange() override;
    LRESULT OnCommand(const WinMessage& message) override;
    void OnFocusDefault() override;
    void Refresh() override;
    LRESULT OnRowDeselected(const NMLISTVIEW* notification) override;
    LRESULT OnRowSelected(const NMLISTVIEW* notification) override;
    LRESULT OnActivate() override;
    int32_t CompareItems(ListViewItem* a, ListViewItem* b, int32_t column) override;
    VokText GetItemText(int32_t row, int32_t column) override;
    int32_t IsColumnSortOff() override { return thumbnailPass ? 1 : 0; }
    void SaveState() override {}

    // The picture pass body, run on its worker thread.
    static int32_t PassWork(void* context, std::atomic<int32_t>* stop, void* data);

private:
    int32_t LoadIcons();
    bool EntryStillThere(PageViewItem* entry);
    bool AppendRow(PageViewItem* entry);
    void SetViewCommand(int32_t mode);
    void NotifyFrame(WPARAM selected);
    void AskCommandRefresh();
    void PlayEntrySound(PageViewItem* entry);
    void ReportDamagedLayout(const VokText& path, const VokText& why);
    void ApplyViewMode(int32_t storedMode);
    void RestoreOrder();
    int32_t StoredViewMode();
    LRESULT OnRefreshRowMessage(const WinMessage& message);
    LRESULT OnPassDone(const WinMessage& message);
    LRESULT OnFolderChanged(const WinMessage& message);

    VokText folderPath;
    ItemFolder* folder = nullptr;
    int32_t hasFolder = 0;
    int32_t filled = 0;
    int32_t freePositions;
    int32_t imagesReady = 0;
    int32_t editContext = 0;
    int32_t autoSelect = 1;
    int32_t openOnActivate = 1;
    int32_t showLocks;
    int32_t placeholderImage = -1;
    int32_t fixedImageCount = 0;
    PagePicturePass* thumbnailPass = nullptr;
    FileMonitor* folderMonitor = nullptr;
    uint32_t editFlags;
    int32_t layoutDamaged = 0;
    uint32_t passSerial = 0;
    PageViewInfo layout;
};

#endif
