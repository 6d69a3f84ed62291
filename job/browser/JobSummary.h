// JobTotalsInfo: the user's choice of job totals, kept in "jtotals.vok" of
// the per-user folder. JobSummary: the page that shows each chosen total of
// a job (over its items, its sheets, or of the job itself) and lets the user
// customise the choice.
#ifndef VOK_JOB_BROWSER_JOBSUMMARY_H
#define VOK_JOB_BROWSER_JOBSUMMARY_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"
#include "persist/Storable.h"
#include "reports/designers/CustomOrderList.h"

class ManualNestJob;

class JobTotalsInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 25110201;
    enum : int32_t { GroupItems = 0, GroupSheets = 1, GroupJob = 2 };

    JobTotalsInfo();
    ~JobTotalsInfo() override;
    JobTotalsInfo(const JobTotalsInfo&) = delete;
    JobTotalsInfo& operator=(const JobTotalsInfo&) = delete;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // "jtotals.vok" in the per-user folder.
    static VokText FilePath();
    // A file that does not read gives the default columns; false then.
    bool Load(const char16_t* path = nullptr);
    bool Save(const char16_t* path = nullptr);

    // Each column's total over the job: group 0 over the items the current
    // variation keeps, group 1 over the sheets, group 2 once for the job.
    void ComputeTotals(ManualNestJob& job, DynArray<double>& totals);

    CustomOrderList columns;
};

class JobSummary : public PropertyPage
{
public:
    enum : int32_t { IdCustomise = 4882, IdFrame = 4883, FirstRowId = 200 };

    JobSummary(PropertyDialog* dialog, ManualNestJob* job, JobTotalsInfo* totals);
    ~JobSummary() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    int32_t OnSetActive(int32_t pageIndex) override;

    void BuildRows();
    void ShowTotals();
    void LayOut();
    bool Customise();

    int32_t RowCount() const { return m_labels.Count(); }
    HWND Label(int32_t i) { return i >= 0 && i < m_labels.Count() ? m_labels.At(i) : nullptr; }
    HWND Value(int32_t i) { return i >= 0 && i < m_values.Count() ? m_values.At(i) : nullptr; }

private:
    void DestroyRows();

    ManualNestJob* m_job;
    JobTotalsInfo* m_totals;
    DynArray<HWND> m_labels;
    DynArray<HWND> m_values;
};

#endif
