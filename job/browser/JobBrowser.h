// JobBrowser: the modal dialog in which the user finds a job file in a
// project folder, filters by job kind, sorts by a column and chooses the job
// to open.
#ifndef VOK_JOB_BROWSER_JOBBROWSER_H
#define VOK_JOB_BROWSER_JOBBROWSER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/FormDialog.h"

class JobBrowserView;

class JobBrowser : public FormDialog
{
public:
    enum : int32_t { IdView = 7295, IdFilter = 7299, IdFolder = 7297 };

    // An initial folder outside the projects folder gives the projects
    // folder; an empty projects folder takes the program's.
    JobBrowser(Window* parent, const char16_t* initialFolder, int32_t flags,
               const char16_t* projectsFolder = nullptr);
    ~JobBrowser() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    // Exactly one row must be chosen; else a beep and the dialog stays.
    int32_t Accept() override;

    JobBrowserView* View() const { return m_view; }
    const VokText& ResultPath() const { return m_resultPath; }
    const VokText& CurrentFolder() const { return m_currentFolder; }
    const VokText& ProjectsFolder() const { return m_projectsFolder; }
    int32_t FilterIndex() const { return m_filterIndex; }
    int32_t FilterCount() const { return m_patterns.Count() + (m_patterns.Count() > 1 ? 1 : 0); }
    bool LeanOnly() const;
    void SelectFilter(int32_t index);

private:
    LRESULT OnRowActivated(const WinMessage& message);
    void Reload();

    DialogTemplate m_template;
    JobBrowserView* m_view = nullptr;
    int32_t m_flags;
    VokText m_currentFolder;
    VokText m_projectsFolder;
    int32_t m_filterIndex = 0;
    DynPtrArray<VokText> m_patterns{true};
    DynPtrArray<VokText> m_lockPatterns{true};
    VokText m_resultPath;
};

#endif
