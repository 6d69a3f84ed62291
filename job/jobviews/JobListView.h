// JobListView: the base of the lists that show one open job's contents in a
// job window: view modes, the column set and its contents dialog, sorting by
// column, the selection commands, refresh, and the job events by which the
// view asks its owner to act on the job.
#ifndef VOK_JOB_JOBVIEWS_JOBLISTVIEW_H
#define VOK_JOB_JOBVIEWS_JOBLISTVIEW_H

#include <cstdint>

#include "gui/views/ListView.h"
#include "job/jobviews/JobViewDetails.h"

class JobEventInfo;
class ManualNestJob;
class TagDialog;

class JobListView : public ListView
{
public:
    enum : int32_t {
        CmdLargeIcons = 5811,
        CmdSmallIcons = 5812,
        CmdListMode = 5813,
        CmdDetails = 5814,
        CmdSnapToGrid = 5815,
        CmdAutoArrange = 5819,
        CmdRefresh = 5829,
        CmdEditColumns = 7523,
        CmdSelectByFilter = 5904,
        CmdShowHidden = 5940,
        CmdSelectAll = 1806,
        CmdSelectNone = 1807,
        CmdInvertSelection = 1808,
        CmdSortFirst = 19000,
        CmdSortLast = 19999
    };
    // Flags masked with SimpleMask equal SimpleValue in a simple view.
    static constexpr uint32_t SimpleMask = 0x418000;
    static constexpr uint32_t SimpleValue = 0x10000;

    JobListView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId, Window* owner,
                ManualNestJob* job, uint32_t features);
    JobListView(DialogFrame* dialog, int32_t controlId, Window* owner, ManualNestJob* job,
                uint32_t features);
    ~JobListView() override;

    LRESULT OnCommand(const WinMessage& message) override;
    // The view's own entries of the pop-up menu.
    int32_t FillBackgroundMenu(Menu* menu) override;

    virtual void SyncWithJob() {}
    virtual void RefreshColumnHeaders(bool) {}
    virtual void SetUpColumns() {}
    virtual const char16_t* GetContentsName() { return nullptr; }
    virtual void ShowResultWindow(bool) {}
    // Empties the control and sets the columns up again.
    virtual void Rebuild(bool takeWidthsFirst);
    virtual int32_t SelectByFilter() { return 0; }
    virtual int32_t ShowHiddenEntries() { return 0; }

    // Report widths into the columns (pixels / 100); only while filled in details.
    void StoreColumnWidths();
    // After the contents dialog; 0 while the view is not filled.
    int32_t ApplyColumnChange(bool changed);
    // The owner takes the event over, also when nothing is sent: without an
    // owner the event is deleted here. Synchronous: the owner's answer.
    intptr_t NotifyOwner(JobEventInfo* event, bool synchronous);
    bool IsSimpleView() const { return (m_features & SimpleMask) == SimpleValue; }
    // Runs the contents dialog; true when it was accepted.
    bool EditColumns();
    void RefreshResultWindow();

    DynPtrArray<ReportColumn>& Columns() { return m_details.columns.columns; }
    JobViewDetails& Details() { return m_details; }
    Window* Owner() const { return m_owner; }
    ManualNestJob* Job() const { return m_job; }
    uint32_t Features() const { return m_features; }
    bool IsFilled() const { return m_filled != 0; }
    TagDialog* ResultWindow() const { return m_resultWindow; }
    void SetResultWindow(TagDialog* window);

protected:
    int32_t m_filled;
    TagDialog* m_resultWindow;
    Window* m_owner;
    ManualNestJob* m_job;
    JobViewDetails m_details;
    uint32_t m_features;

private:
    void InitJobList();
};

#endif
