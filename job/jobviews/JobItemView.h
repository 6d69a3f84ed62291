// JobItemView: the open job's items as a list, one row an item that the
// filters let through (hidden kinds, the current cost variation, collapsed
// sub-assemblies), with report columns from the data dictionary, kind icons,
// the item menu and the commands that hand the selection to the job's owner
// as job events.
#ifndef VOK_JOB_JOBVIEWS_JOBITEMVIEW_H
#define VOK_JOB_JOBVIEWS_JOBITEMVIEW_H

#include <cstdint>

#include "job/jobviews/JobListView.h"

class BatchList;
class OneShotTimer;
class ItemStruct;
class ManualNestJob;

// A row of the item view; its user data is the item.
class ItemListViewItem : public ListViewItem
{
public:
    ItemListViewItem(ListView* owner, ItemStruct* item, int32_t image);

    ItemStruct* Item() const { return static_cast<ItemStruct*>(userData); }

    int32_t expanded;
    int32_t subAssembly;
    VokText pictureKey;
    double sortNumber;
    VokText sortText;
    int32_t numericKey;
};

class JobItemView : public JobListView
{
public:
    enum : int32_t {
        CmdEdit = 7516, CmdShowParts = 7517, CmdCreateItemFiles = 7518, CmdDelete = 7519,
        CmdView = 7520, CmdDxfExport = 7521, CmdOversize = 7522, CmdCostBreakdown = 7548,
        CmdCheckPoa = 7549, CmdAutoNest = 7551, CmdExportData = 7553, CmdOmit = 7570,
        CmdDuplicate = 7571, CmdSpecifications = 7577, CmdPrint = 7590, CmdPrintDirect = 7591,
        CmdChangeQuantity = 7627, CmdNestLink = 7628, CmdOrganiseItems = 7635, CmdLockInfo = 7669,
        CmdCreateSubAssemblyFile = 7703, CmdToggleExpand = 7705, CmdSwapOut = 7790,
        CmdSynchronise = 7863, CmdScriptFirst = 7880, CmdScriptLast = 7899,
        CmdProcessFirst = 7900, CmdProcessLast = 7949, CmdNcFirst = 7950, CmdNcLast = 7998,
        CmdTakeOffScale = 8112, CmdDxfExportItems = 8513
    };
    // The feature flags of the main window's item view.
    static constexpr uint32_t MainWindowFeatures = 0x7EDEF6A5;
    static constexpr int32_t MaxProcessEntries = 50;

    JobItemView(Window* parent, int32_t controlId, uint32_t style, Window* owner,
                ManualNestJob* job, uint32_t options, BatchList* processes = nullptr);
    ~JobItemView() override;

    // Unfilled: filled; filled: brought in step with the job's items.
    void Refresh() override;
    void Refresh(bool sync);
    void SyncWithJob() override { UpdateItems(nullptr, true); }
    // Adds rows for the listed items (null: all the job's) that are shown and
    // have none, and removes the rows of items that left the job or are no
    // longer shown.
    void UpdateItems(const DynPtrArray<ItemStruct>* items, bool resort);
    // One new item at the end, selected alone.
    void AppendItem(ItemStruct* item);
    int32_t SelectItems(const DynPtrArray<ItemStruct>& items);
    int32_t CollectSelectedItems(DynPtrArray<ItemStruct>& items);
    int32_t ResetColumnsToDefaults();
    bool IsItemShown(const ItemStruct* item);
    int32_t CountShownItems();
    int32_t GetItemImage(const ItemStruct* item) const;
    ItemListViewItem* Row(int32_t row) { return static_cast<ItemListViewItem*>(GetItem(row)); }

    // The picture pass: one posted message a row, so the view stays
    // responsive; filling and the restart timer start one, the other
    // changes stop it.
    static constexpr uint32_t MsgRowPicture = 0x8000 + 30;
    static constexpr uint32_t RestartDelay = 2000;
    void StopPictures();
    void StartPictures();
    void UpdateRowPicture(int32_t row);
    bool PicturesRunning() const { return m_passRows > 0; }
    int32_t PicturePassesStarted() const { return m_passesStarted; }
    OneShotTimer* RestartTimer() const { return m_restartTimer; }

    void EditSelected();
    int32_t DeleteSelected(bool omit);
    void ToggleExpanded();
    void Expand();
    void Collapse();
    void RunBatchProcess(int32_t index);
    // A new quantity for the one selected item: the owner replaces the item
    // by a copy with that quantity, or deletes it for 0.
    void ChangeQuantity();
    // The cost breakdown of the selected job items, shown modally.
    void ShowCostBreakdown();
    // A new total length for a length-costed item: the owner replaces the
    // item by a copy whose pieces share that length, or deletes it for 0.
    void ChangeLength(ItemStruct* item);
    // A new take-off scale for the selected items that have one; the items
    // that took it. Told to the user and, when any changed, to the owner.
    int32_t SetScale();
    // The selected items' content records in their editor; 1 when accepted.
    int32_t EditContentRecords();
    // The item organiser on the job; when it closes with OK the items it
    // changed are brought up to date. The number of changed items.
    int32_t OrganiseItems();
    // Whether a selected item has a take-off scale.
    bool HasTakeOffScale();
    // New specifications for the selected items with a pattern; an item
    // that cannot take them keeps its old ones and is reported. The number
    // of items that took them.
    int32_t EditSpecifications();
    // Copies of the selected job items (a sub-assembly with its sub-items)
    // as the duplicate options ask, handed to the owner in one event; the
    // number of copies.
    int32_t DuplicateSelected();
    // The selected items (a sub-item's parent in its place) replaced by
    // their equivalents in a service the user picks; the summary is always
    // shown. The number of items swapped.
    int32_t SwapOut();
    // A new sub-assembly holding a copy per unit of each selected item that
    // is not a sub-assembly, handed to the owner to be written as an item
    // file; the number of sub-items.
    int32_t CreateSubAssemblyFile();
    // Every hidden job item shows again; the number of items unhidden.
    int32_t ShowHiddenEntries() override;
    // Selects the items that pass a filter the user gives, hiding the others
    // when asked; the number selected.
    int32_t SelectByFilter() override;
    // The item fields the filter offers, ending with 0.
    static const int32_t* FilterFields();
    // The hidden mark of the job lists: an item status bit.
    static constexpr int32_t HiddenBit = 2;
    static bool IsHidden(const ItemStruct* item);
    static void SetHidden(ItemStruct* item, bool hidden);
    // The item takes the scale; a length-costed item keeps its drawn length
    // by scaling its length. False when it had that scale already.
    static bool SetItemScale(ItemStruct* item, double scale);
    // n above 0: the n-th recent script; 0: a script chosen in the file
    // dialog. The script is posted with the selection (for editing while
    // Shift is down) and moves to the front of the recent scripts.
    void RunScript(int32_t n);
    // The script's stored name goes in front of the recent scripts, once.
    void RememberScript(const VokText& path);
    void SetProcessList(BatchList* processes) { m_processes = processes; }
    BatchList* ProcessList() const { return m_processes; }
    // The owner's answer to the user-context question (0 without an owner).
    int32_t AskUserContext();

    void Rebuild(bool takeWidthsFirst) override;
    void SetUpColumns() override;
    void RefreshColumnHeaders(bool takeColumns) override;
    const char16_t* GetContentsName() override;
    void ShowResultWindow(bool show) override;

    VokText GetItemText(int32_t row, int32_t column) override;
    void PrepareSortKey(ListViewItem* row, int32_t column) override;
    int32_t CompareItems(ListViewItem* a, ListViewItem* b, int32_t column) override;
    void ReleaseSortKey(ListViewItem* row, int32_t column) override;
    LRESULT OnActivate() override;
    LRESULT OnDeleteKey(uint32_t key) override;
    int32_t FillItemMenu(Menu* menu) override;
    int32_t FillBackgroundMenu(Menu* menu) override;
    LRESULT OnCommand(const WinMessage& message) override;

private:
    void FillRows();
    bool IsJobItem(const ItemStruct* item) const;
    int32_t JobIndexOf(const ItemStruct* item) const;
    void JobIndexes(DynArray<int32_t>& indexes, bool withMissing);
    int32_t RowOfItem(const ItemStruct* item);
    bool RowIsExpanded(const ItemStruct* item);
    void SortRows();
    bool Has(uint32_t bit) const { return (m_features & bit) != 0; }
    bool VariationMode() const;
    ItemStruct* SingleSelected();
    void PostEvent(JobEventInfo* event);
    bool InsertRow(ItemStruct* item, int32_t index);

    LRESULT OnRowPicture(const WinMessage& message);
    static int32_t DoPostedRefresh(void* view);

    BatchList* m_processes;
    int32_t m_lastAnswer;
    OneShotTimer* m_restartTimer;
    int32_t m_passGeneration;
    int32_t m_passRows;
    int32_t m_passesStarted;
};

#endif
