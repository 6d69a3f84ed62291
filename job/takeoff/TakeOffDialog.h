// TakeOffDialog: the modal dialog in which one item is taken off or edited:
// its dimensions beside a live 3D view of the item. Every change is checked
// and recalculated at once; the view is rebuilt only when the pattern really
// changed. In copy mode the caller's item changes only on OK.
#ifndef VOK_JOB_TAKEOFF_TAKEOFFDIALOG_H
#define VOK_JOB_TAKEOFF_TAKEOFFDIALOG_H

#include <windows.h>

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"
#include "job/takeoff/TakeoffUserInfo.h"

class EdgeSizer;
class EnterItemInfo;
class EnterPatternInfo;
class ItemStruct;
class Pattern;
class TakeoffView3D;

class TakeOffDialog : public FormDialog
{
public:
    enum : int32_t {
        IdViewFrame = 3069, IdPanel = 4011, IdStatus = 4012, IdApply = 2517,
        IdDevelopments = 2518, IdOk = 3456, IdCancel = 3457, IdTabs = 3080, IdPatternButton1 = 2519,
        IdPatternButton2 = 3898, IdCustomise = 3967, IdFirstDim = 5000,
        IdFirstOption = 5100
    };
    // Pages, by their ids in the tab order.
    enum : int32_t { PageDims = 1, PageOptions = 2, PageItemInfo = 3, PagePatternInfo = 4 };
    // Entry modes.
    enum : int32_t {
        ModeDesignFill = 0, ModeItemFile = 1, ModeCatalogueFile = 2, ModeJobItem = 3,
        ModeNewLibraryItem = 6, ModeAddToJob = 7, ModeNewFromPattern = 9
    };

    TakeOffDialog(Window* parent, ItemStruct* item, int32_t mode, const VokText& fileName,
                  int32_t workOnCopy, int32_t readOnly);
    ~TakeOffDialog() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    LRESULT OnClose(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT OnNotify(const WinMessage& message) override;

    // Checks and stores the dims, recalculates the pattern, runs its dim
    // check and rebuilds the view when the pattern changed.
    bool Recalculate();
    bool Apply() { return Recalculate(); }
    // Recalculates, develops the item and shows its parts.
    bool ShowDevelopments();
    // Recalculates and, when the item passes, hands it back.
    void OnOk();
    // The pattern's first or second own action, when it agrees; the pages
    // are rebuilt from the pattern after it.
    bool OnPatternButton(int32_t n);
    void UpdatePatternButtons();
    // The user's order of the pages (and the page shown first) and the
    // detail columns, in a dialog of their own; the tabs follow at once and
    // the settings keep them for the next time.
    void Customise();

    // Whether OK handed the item back.
    bool IsAcceptedItem() const { return m_accepted != 0; }
    ItemStruct* EditedItem() const { return item; }
    TakeoffView3D* View() const { return view; }
    int32_t IsReadOnly() const { return readOnly; }
    // The dims shown, in row order (indexes into the pattern's dims).
    const DynArray<int32_t>& DimRows() const { return dimRows; }
    int32_t DimAt(int32_t row) const
    {
        return row >= 0 && row < dimRows.Count() ? const_cast<DynArray<int32_t>&>(dimRows).At(row) : -1;
    }
    HWND DimEdit(int32_t row) const { return RowEdit(PageDims, row); }
    const DynArray<int32_t>& OptionRows() const { return optionRows; }
    int32_t OptionAt(int32_t row) const
    {
        return row >= 0 && row < optionRows.Count()
                   ? const_cast<DynArray<int32_t>&>(optionRows).At(row)
                   : -1;
    }
    HWND RowEdit(int32_t page, int32_t row) const;
    EnterPatternInfo* PatternInfoPage() const { return patternInfoPage; }
    EnterItemInfo* ItemInfoPage() const { return itemInfoPage; }
    // A catalogue item of pipework or cable tray: its item information is
    // restricted, and its pattern information is read only for a user
    // without the right to edit it.
    int32_t IsPatternInfoLocked() const { return patternInfoLocked; }
    int32_t ItemInfoRestriction() const { return itemInfoRestriction; }
    // The page ids of the tabs, in tab order.
    DynArray<int32_t> TabPages() const;
    int32_t CurrentPage() const { return currentPage; }
    // Leaves the page shown for another as a click on its tab does; false
    // when the page shown does not pass its check.
    bool SelectPage(int32_t page);
    // Counts the view rebuilds, for the test of the snapshot rule.
    int32_t ViewBuilds() const { return viewBuilds; }
    // A failed dim check shows its message box unless this is clear.
    int32_t showCheckMessages = 1;

    // Writes the given item to its item file (modes 1, 2, 6 and 9); a new
    // library item (6 and 9) goes where the user chooses, with its picture.
    bool SaveItemFile();
    // The item's 64-pixel picture; not for items of category 32.
    bool SaveIcon(const VokText& path);
    const VokText& FileName() const { return fileName; }

    // The user's layout; read when the controls are made, written on close.
    TakeoffUserInfo& Settings() { return settings; }
    // Where the layout is kept (the per-user folder unless set before Run).
    void SetSettingsPath(const VokText& path) { settingsPath = path; }
    const VokText& SettingsPath() const { return settingsPath; }
    bool LoadSettings();
    bool SaveSettings();
    // F12: the split goes back to its default.
    void ResetSplit();
    // The split: where the pages' panel starts, in percent of the client
    // width. Dragging the edge beside the view moves it; so does this.
    double SplitPercent() const;
    void MoveSplit(double percent);
    // The panel's left edge, in client pixels.
    int32_t SplitPosition() const { return panelRect.left; }
    EdgeSizer* Splitter() const { return splitter; }
    const VokText& ImagePath() const { return imagePath; }
    int32_t IsFileLocked() const { return fileLocked; }

protected:
    // Runs the development dialog modally on the developed copy (tests replace it).
    virtual void RunDevelopDialog(ItemStruct* developed);
    // The path of a new library item; false when the user cancelled.
    virtual bool ChooseLibraryPath(VokText& path);
    // Whether an existing picture beside the new item file is replaced.
    virtual bool ConfirmReplacePicture(const VokText& path);

private:
    bool ValidatePage(int32_t page);
    void StoreRows();
    void LoadRows();
    void CreateRows();
    void ShowPage(int32_t page);
    void BuildTabs();
    void MakeItemInfoPage(const RECT& page);
    int32_t TabIndexOf(int32_t page) const;
    void RebuildRows();
    double RowValue(int32_t page, int32_t row);
    void OnViewMaximised(int32_t state);
    void PlaceView(bool full);
    LRESULT OnSplitterMove(const WinMessage& message);
    // Puts the panel's left edge at x (kept clear of both sides) and lays
    // out the view, the tabs, the pages and the labels of the rows by it.
    void PlaceSplit(int32_t x);
    int32_t SplitPositionFor(double percent) const;

    ItemStruct* item;
    ItemStruct* sourceItem;
    int32_t workOnCopy;
    int32_t mode;
    VokText fileName;
    VokText imagePath;
    int32_t readOnly;
    int32_t editable;
    int32_t busy;
    int32_t cacheWasEnabled;
    int32_t fileLocked;
    ItemStruct* givenItem;
    Pattern* snapshot;
    TakeoffView3D* view;
    DynArray<int32_t> dimRows;
    DynArray<int32_t> optionRows;
    int32_t currentPage;
    RECT viewRect;
    RECT panelRect;
    // Between the view's right edge and the panel; from the panel to the
    // labels of the rows.
    int32_t splitGap;
    int32_t labelInset;
    EdgeSizer* splitter;
    int32_t viewBuilds;
    TakeoffUserInfo settings;
    VokText settingsPath;
    EnterPatternInfo* patternInfoPage;
    EnterItemInfo* itemInfoPage;
    int32_t itemInfoRestriction;
    int32_t patternInfoLocked;
    int32_t settingsSaved;
};

#endif
