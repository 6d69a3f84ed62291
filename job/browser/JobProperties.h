// JobProperties: the tabbed dialog of a job's information: its summary, its
// name, estimate number, reference, user fields and archive flag, and its
// three address blocks. JobInfoDlg renames, moves or archives the job file
// on OK, and leaves the job where it was when that fails. EditAddressBook
// (mode 1) edits each address block of the job.
#ifndef VOK_JOB_BROWSER_JOBPROPERTIES_H
#define VOK_JOB_BROWSER_JOBPROPERTIES_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "job/browser/JobSummary.h"

class AddressBookInfo;
class ManualNestJob;

class JobInfoDlg : public PropertyPage
{
public:
    enum : int32_t { IdName = 4554, IdEstimate = 5595, IdNextEstimate = 6237, IdReference = 4555,
                     IdUser1 = 5321, IdUser2 = 5322, IdArchive = 5226 };

    JobInfoDlg(PropertyDialog* dialog, ManualNestJob* job, int32_t optionBits, bool readOnly,
               bool renameAllowed);
    ~JobInfoDlg() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    Window* FindInvalidField() override;
    int32_t Accept() override;

    // The path the job takes with the typed name and archive flag.
    VokText CandidatePath() const;
    // A name the job file may take: none of " ; : / \ > < ? * + |.
    static bool NameAllowed(const char16_t* name);
    bool TakeNextEstimateNumber();

    VokText name;
    int32_t archive;

private:
    bool Refuse(int32_t textId, const VokText& detail);

    ManualNestJob* m_job;
    int32_t m_optionBits;
    bool m_readOnly;
    bool m_renameAllowed;
};

class JobProperties : public StandardPropertyDialog
{
public:
    JobProperties(Window* owner, ManualNestJob* job, bool withSummary, bool renameAllowed,
                  int32_t optionBits, bool readOnly = false);
    ~JobProperties() override;

    JobInfoDlg* InfoPage() const { return m_infoPage; }
    JobSummary* SummaryPage() const { return m_summaryPage; }
    JobTotalsInfo& Totals() { return m_totals; }

private:
    JobTotalsInfo m_totals;
    JobInfoDlg* m_infoPage = nullptr;
    JobSummary* m_summaryPage = nullptr;
};

#endif
