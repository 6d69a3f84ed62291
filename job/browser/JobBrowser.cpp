/*
 * Shows the modal dialog that lists the job files of one folder and hands back the path of the row
 * the user picks. The constructor fixes the folder, the patterns and the first filter entry, and
 * SetUpControls later fills the combo, creates the list and loads it. A change of filter, by the
 * user or through SelectFilter, ends in Reload, which lists the folder anew. Accept turns the
 * single selected row into the result path, and a row activation is sent through the same OK
 * command.
 */
#include "job/browser/JobBrowser.h"

#include <windows.h>
#include <commctrl.h>

#include "core/UiText.h"
#include "core/VokPath.h"
#include "job/browser/JobBrowserView.h"
#include "job/browser/JobKinds.h"
#include "gui/window/VokMessages.h"

namespace {

// The controls share a margin of 7 units: the combo (263 + 150), the list (7 + 406) and the Cancel
// button (363 + 50) all end at 413 of the width of 420. The combo's height of 120 includes its
// opened list.
void JobBrowserBuildTemplate(DialogTemplate& t)
{
    t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 420, 240,
            u"^8750");
    t.Item(DialogTemplate::StaticClass, SS_LEFT | SS_PATHELLIPSIS, 7, 9, 250, 10,
           JobBrowser::IdFolder, u"");
    t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 263, 7, 150,
           120, JobBrowser::IdFilter, u"");
    t.Item(u"SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 24, 406,
           190, JobBrowser::IdView, u"");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 309, 220, 50, 14, IDOK,
           u"^47");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 363, 220, 50, 14, IDCANCEL,
           u"^48");
}

} // namespace

JobBrowser::JobBrowser(Window* parent, const char16_t* initialFolder, int32_t flags,
                       const char16_t* projectsFolder)
    : FormDialog(parent, &m_template, true, true), m_flags(flags)
{
    // The base class is constructed before m_template and gets only its address, so the contents
    // are filled in here.
    JobBrowserBuildTemplate(m_template);
    SetPlacementName(u"Job Browser");
    m_projectsFolder = projectsFolder && *projectsFolder ? VokText(projectsFolder)
                                                         : ProgramFolderOf(4);
    m_projectsFolder.ReplaceChar(u'\\', u'/');
    m_projectsFolder.EnsureLast(u'/', false);
    VokText initial(initialFolder ? initialFolder : u"");
    initial.ReplaceChar(u'\\', u'/');
    // PathInsideFolder is false for the folder itself, so the projects folder given as initial
    // folder needs the second comparison. Both tests work on normalised paths, so ".." parts
    // cannot lead out.
    const bool inside = !initial.IsEmpty() &&
        (PathInsideFolder(m_projectsFolder.CStr(), initial.CStr()) ||
         VokText::EqualsNoCase(NormaliseJobPath(m_projectsFolder.CStr()).CStr(),
                               NormaliseJobPath(initial.CStr())));
    m_currentFolder = inside ? initial : m_projectsFolder;
    m_currentFolder.EnsureLast(u'/', false);
    JobBrowserFilters(flags, m_patterns, m_lockPatterns);
    // Several kinds: the all-kinds entry at the end is chosen.
    m_filterIndex = m_patterns.Count() > 1 ? m_patterns.Count() : 0;
}

JobBrowser::~JobBrowser() = default;

bool JobBrowser::LeanOnly() const
{
    return JobFlagsLeanOnly(m_flags);
}

LRESULT JobBrowser::SetUpControls(const WinMessage&)
{
    HWND combo = GetDlgItem(Handle(), IdFilter);
    int32_t kindCount = 0;
    const JobBrowserKind* kinds = JobBrowserKinds(kindCount);
    DynPtrArray<VokText> patterns(true), locks(true);
    DynPtrArray<const JobBrowserKind> enabled(false);
    // The same flags give the same order as in the constructor, so a combo position equals an
    // index into m_patterns. With three kinds the entries 0 to 2 are the kinds and 3 is the
    // all-kinds entry.
    JobBrowserFilters(m_flags, patterns, locks, &enabled);
    (void)kinds;
    for (int32_t i = 0; i < enabled.Count(); ++i) {
        VokText caption;
        caption.Format(u"%s (%s)", UiText(enabled.At(i)->captionId), patterns.At(i)->CStr());
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption.CStr()));
    }
    if (enabled.Count() > 1)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(UiText(2955)));
    SendMessageW(combo, CB_SETCURSEL, WPARAM(m_filterIndex), 0);
    SetDlgItemTextW(Handle(), IdFolder, reinterpret_cast<const WCHAR*>(m_currentFolder.CStr()));

    m_view = new JobBrowserView(this, IdView, m_flags);
    // The patterns must be set before Reload, since the view lists nothing without them.
    m_view->SetPatterns(m_patterns, m_lockPatterns);
    m_view->AddHandler(Bind(this, &JobBrowser::OnRowActivated), VokEvtRowActivated);
    Reload();
    return 0;
}

void JobBrowser::Reload()
{
    if (!m_view)
        return;
    m_view->LoadFolder(m_currentFolder.CStr(), m_filterIndex);
    // Preselects the first row so that OK has a job to take at once; an empty folder leaves
    // nothing selected.
    if (m_view->GetItemCount() > 0 && m_view->GetSelectedCount() == 0)
        m_view->SelectOnly(0, true);
}

void JobBrowser::SelectFilter(int32_t index)
{
    if (index < 0 || index >= FilterCount())
        return;
    m_filterIndex = index;
    // CB_SETCURSEL sends no CBN_SELCHANGE, so OnCommand does not run for this change and the list
    // is reloaded here.
    SendMessageW(GetDlgItem(Handle(), IdFilter), CB_SETCURSEL, WPARAM(index), 0);
    Reload();
}

LRESULT JobBrowser::OnCommand(const WinMessage& message)
{
    if (LOWORD(message.wParam) == IdFilter && HIWORD(message.wParam) == CBN_SELCHANGE) {
        const LRESULT index = SendMessageW(GetDlgItem(Handle(), IdFilter), CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives -1 when nothing is chosen; the old filter then stays.
        if (index >= 0) {
            m_filterIndex = int32_t(index);
            Reload();
        }
        return 1;
    }
    return FormDialog::OnCommand(message);
}

int32_t JobBrowser::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    if (!m_view || m_view->GetSelectedCount() != 1) {
        MessageBeep(MB_ICONWARNING);
        // The base class's Accept has already run by now, so the accepted state is taken back
        // before refusing.
        m_accepted = 0;
        return 1;
    }
    m_resultPath = m_view->SelectedPath(0);
    if (m_resultPath.IsEmpty()) {
        MessageBeep(MB_ICONWARNING);
        m_accepted = 0;
        return 1;
    }
    return 0;
}

LRESULT JobBrowser::OnRowActivated(const WinMessage&)
{
    // Posted rather than sent, so that the list finishes handling its own notification before the
    // dialog acts on OK.
    PostMessageW(Handle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(Handle(), IDOK)));
    return 0;
}
