// JobBrowserView: the list of job files of one folder in the job browser,
// one row per file with its kind and lock image and, in the details mode,
// columns filled from each job's information.
#ifndef VOK_JOB_BROWSER_JOBBROWSERVIEW_H
#define VOK_JOB_BROWSER_JOBBROWSERVIEW_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/views/ListView.h"
#include "job/jobinfo/JobInfo.h"

class DialogFrame;

class JobBrowserItem : public ListViewItem
{
public:
    JobBrowserItem(ListView* owner, const VokText& fileName, int32_t image, const VokText& fullPath);

    VokText path;
    JobInfo info;
    // The job's information could be read.
    bool read;
};

class JobBrowserView : public ListView
{
public:
    enum Column : int32_t { ColumnName = 0, ColumnProject, ColumnReference, ColumnDate,
                            ColumnCustomer, ColumnCount };

    JobBrowserView(DialogFrame* dialog, int32_t controlId, int32_t flags);
    ~JobBrowserView() override;

    void SetPatterns(const DynPtrArray<VokText>& patterns, const DynPtrArray<VokText>& locks);
    // Lists the job files of the folder fitting the filter entry (an index
    // past the kinds' entries stands for all of them), sorted by the sort
    // code in use. Returns the number of rows.
    int32_t LoadFolder(const char16_t* folder, int32_t filterIndex);
    // The image of a row's kind, locked when its lock file exists.
    void UpdateImage(int32_t row);
    bool SelectByPath(const char16_t* path);
    VokText SelectedPath(int32_t n);
    VokText RowPath(int32_t row);
    const VokText& Folder() const { return m_folder; }

    int32_t CompareItems(ListViewItem* first, ListViewItem* second, int32_t column) override;

    // The text a column shows for a job's information.
    static VokText ColumnText(const JobInfo& info, int32_t column);

private:
    void AddFile(const VokText& folder, const char16_t* fileName);

    int32_t m_flags;
    VokText m_folder;
    DynPtrArray<VokText> m_kindPatterns{true};
    DynPtrArray<VokText> m_kindLockPatterns{true};
};

#endif
