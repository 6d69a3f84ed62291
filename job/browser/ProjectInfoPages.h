// ProjectInfoGeneral: the page of a job's or project folder's project part:
// whether only listed specifications may be used, that list, the notes and
// the project text, edited on a working copy and written back on OK.
// EditProjectInfo: the project dialog of a project folder's project file,
// with that page and the customer's address block.
#ifndef VOK_JOB_BROWSER_PROJECTINFOPAGES_H
#define VOK_JOB_BROWSER_PROJECTINFOPAGES_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "job/jobinfo/JobInfo.h"

class ProjectInfoGeneral : public PropertyPage
{
public:
    enum : int32_t { IdRestrict = 5545, IdAvailable = 5542, IdChosen = 5541, IdAdd = 5543,
                     IdRemove = 5544, IdNotes = 5546, IdText = 5635 };

    ProjectInfoGeneral(PropertyDialog* dialog, JobInfo* target, bool readOnly);
    ~ProjectInfoGeneral() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    // The specification names on offer, in database order (the item
    // specifications of the database in use unless set).
    void SetSpecNames(const DynPtrArray<VokText>& names);
    void FillLists();
    void AddSelected();
    void RemoveSelected();
    JobInfo& Working() { return m_working; }

private:
    void OnRestrict();
    void OnSelection();

    JobInfo m_working;
    JobInfo* m_target;
    bool m_readOnly;
    bool m_updating = false;
    DynPtrArray<VokText> m_names{true};
};

class EditProjectInfo : public StandardPropertyDialog
{
public:
    EditProjectInfo(Window* owner, JobInfo* record, bool readOnly);
    ~EditProjectInfo() override;

    ProjectInfoGeneral* GeneralPage() const { return m_general; }

    // Edits the project file of the folder under its lock: read, run, and on
    // OK write back through a temporary file. False when cancelled, locked
    // elsewhere or not written.
    static bool EditFolder(Window* owner, const char16_t* folder, bool readOnly);

private:
    ProjectInfoGeneral* m_general;
};

#endif
