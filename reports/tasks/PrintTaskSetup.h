// PrintTaskTree and PrintTaskSetup: the page of the print dialog on which
// the user ticks the print tasks to run, grouped by family in a tree, and
// edits the ticked task's sort order, page range, first page number and
// copies.
#ifndef VOK_REPORTS_TASKS_PRINTTASKSETUP_H
#define VOK_REPORTS_TASKS_PRINTTASKSETUP_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "gui/dialogs/PropertyDialog.h"
#include "gui/views/TickTreeView.h"

class JobPrintJob;

class PrintTaskTree : public TickTreeView
{
public:
    PrintTaskTree(DialogFrame* dialog, int32_t controlId, DynPtrArray<JobPrintJob>* tasks,
                  int32_t contextMask);

    // Items for the tasks that can be offered; a task that cannot is
    // unselected. The number of task items.
    int32_t Fill();
    // The root item of the kind's family, made when missing.
    TreeViewItem* GetGroup(int32_t kind);
    // The group a kind belongs to: kinds of one family share one.
    static int32_t GroupOf(int32_t kind);
    // The ticks become the tasks' selected flags.
    int32_t SaveSelection();
    // The tree's data: Save writes the ticks into the tasks, Load fills the
    // tree again from them (the items carry tasks, not tick variables).
    int32_t Save() override;
    int32_t Load() override;
    void CheckAll(bool on);
    JobPrintJob* TaskOf(TreeViewItem* item) const;
    TreeViewItem* ItemOfTask(const JobPrintJob* task) const;

private:
    DynPtrArray<JobPrintJob>* m_tasks;
    int32_t m_contextMask;
    DynPtrArray<TreeViewItem> m_groups{false};
    DynArray<int32_t> m_groupNumbers;
};

class PrintTaskSetup : public PropertyPage
{
public:
    enum : int32_t {
        IdTree = 4763, IdAllPages = 4764, IdFirstPage = 4765, IdLastPage = 4766, IdCopies = 4767,
        IdUncheckAll = 4768, IdCheckAll = 4769, IdFirstNumber = 5800, IdSortOrder = 6173,
        IdFrame = 6174
    };

    PrintTaskSetup(PropertyDialog* dialog, DynPtrArray<JobPrintJob>* tasks, const char16_t* caption,
                   int32_t contextMask);
    ~PrintTaskSetup() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    // Stores the edits and the ticks, writes changed sort orders into the
    // tasks' files; always accepts.
    int32_t Accept() override;

    // The right half follows the tree's selected item.
    void ShowTask();
    void OnAllPages();
    PrintTaskTree* Tree() const { return m_tree; }

private:
    LRESULT OnTreeChange(const WinMessage& message);
    // What the edits hold goes into the task they show.
    void StoreShown();
    void SetNumber(int32_t id, int32_t value);
    bool ReadNumber(int32_t id, int32_t& value) const;
    void Enable(int32_t id, bool on);

    DynPtrArray<JobPrintJob>* m_tasks;
    int32_t m_contextMask;
    DynArray<double> m_openingOrders;
    PrintTaskTree* m_tree = nullptr;
    // The task the edits show; ranges only when it is ticked.
    JobPrintJob* m_shown = nullptr;
    int32_t m_shownRanges = 0;
    int32_t m_allPages = 0;
    int32_t m_busy = 0;
};

#endif
