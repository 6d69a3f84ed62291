/*
 * Builds the property dialog of a job and carries a new name or archive flag over to the job's
 * file. The information page edits copies of the name and the flag, while its other fields are
 * bound straight to the job's own data. On Accept the page makes a path from the copies and
 * compares it with the job's path; when they differ and a file may be moved, it moves the file,
 * points the job at the new path and saves it, or moves the file back.
 */
#include "job/browser/JobProperties.h"

#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "gui/controls/Button.h"
#include "gui/controls/IntEdit.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"
#include "job/browser/EditAddressBook.h"
#include "job/browser/EditVariations.h"
#include "job/browser/JobFileMove.h"
#include "job/browser/JobKinds.h"
#include "job/document/ManualNestJob.h"

namespace {

// Filled on the first call and shared by later ones. Each row lies 16 units below the last: the
// five fields stand at 6, 22, 38, 54 and 70, which leaves y at 86 for the check box.
const DialogTemplate* JobInfoTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 276, 150, UiText(1860));
        struct Row { int32_t label; int32_t id; } rows[] = {
            {1989, JobInfoDlg::IdName}, {5596, JobInfoDlg::IdEstimate},
            {1205, JobInfoDlg::IdReference}, {4366, JobInfoDlg::IdUser1},
            {4367, JobInfoDlg::IdUser2}};
        int16_t y = 6;
        for (const Row& row : rows) {
            t.Item(DialogTemplate::StaticClass, SS_LEFT, 4, int16_t(y + 2), 70, 8, 0xFFFF,
                   UiText(row.label));
            // The estimate field is shorter to leave room for its button: it runs from 78 to 228
            // and the button from 232 to 272, the edge that the 194-wide fields reach.
            const int16_t width = row.id == JobInfoDlg::IdEstimate ? 150 : 194;
            t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 78, y,
                   width, 12, uint16_t(row.id), u"");
            if (row.id == JobInfoDlg::IdEstimate)
                t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 232, y, 40, 12,
                       JobInfoDlg::IdNextEstimate, u">");
            y = int16_t(y + 16);
        }
        t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 78, y, 194, 12,
               JobInfoDlg::IdArchive, UiText(2954));
    }
    return &t;
}

} // namespace

// ---- the job's own information ------------------------------------------------------

JobInfoDlg::JobInfoDlg(PropertyDialog* dialog, ManualNestJob* job, int32_t optionBits,
                       bool readOnly, bool renameAllowed)
    : PropertyPage(dialog, JobInfoTemplate(), UiText(1860), nullptr), archive(0), m_job(job),
      m_optionBits(optionBits), m_readOnly(readOnly), m_renameAllowed(renameAllowed)
{
    // The name and archive controls are bound to these copies, so the job keeps its old values
    // until Accept has settled what happens to the file.
    if (m_job) {
        name = m_job->info.name;
        archive = m_job->info.archive;
    }
}

JobInfoDlg::~JobInfoDlg() = default;

LRESULT JobInfoDlg::SetUpControls(const WinMessage&)
{
    if (!m_job)
        return 0;
    JobInfo& info = m_job->info;
    TextEdit* edits[] = {new TextEdit(this, IdName, &name),
                         new TextEdit(this, IdReference, &info.reference),
                         new TextEdit(this, IdUser1, &info.userField1),
                         new TextEdit(this, IdUser2, &info.userField2)};
    IntEdit* estimate = new IntEdit(this, IdEstimate, &info.estimateNumber, 0, 0);
    new CheckBox(this, IdArchive, &archive, 1);
    LoadControls();
    // Only an empty plain job may switch between job and archive job.
    const bool mayArchive = !m_readOnly && m_job->IsEmpty() && info.fileKind == JobKindJob;
    EnableWindow(GetDlgItem(Handle(), IdArchive), mayArchive);
    if (m_readOnly)
        for (TextEdit* edit : edits)
            edit->SetReadOnly(true);
    if (m_readOnly || info.fileKind == JobKindTemplate)
        estimate->SetReadOnly(true);
    const bool offerNumber = !m_readOnly && JobInfo::EstimateNumberingOn() &&
                             info.fileKind != JobKindTemplate && info.estimateNumber == 0;
    ShowWindow(GetDlgItem(Handle(), IdNextEstimate), offerNumber ? SW_SHOW : SW_HIDE);
    SetFocus(GetDlgItem(Handle(), IdName));
    return 0;
}

LRESULT JobInfoDlg::OnCommand(const WinMessage& message)
{
    if (LOWORD(message.wParam) == IdNextEstimate && HIWORD(message.wParam) == BN_CLICKED) {
        TakeNextEstimateNumber();
        return 1;
    }
    return PropertyPage::OnCommand(message);
}

// The number counts as taken when the call returns 1 and leaves a number other than 0. The button
// is then disabled, so a second click cannot use up another number.
bool JobInfoDlg::TakeNextEstimateNumber()
{
    if (!m_job || m_readOnly)
        return false;
    // A refused number leaves the number as it was and the button enabled.
    const int32_t before = m_job->info.estimateNumber;
    if (m_job->info.TakeNextEstimateNumber(Handle()) != 1 || m_job->info.estimateNumber == 0) {
        m_job->info.estimateNumber = before;
        return false;
    }
    LoadControls();
    EnableWindow(GetDlgItem(Handle(), IdNextEstimate), FALSE);
    return true;
}

// Besides the characters a Windows file name cannot hold, this refuses two that it could, the
// semicolon and the plus sign, so "a+b" fails here. IsSafeJobName then deals with the rest, such
// as ".." or a trailing dot.
bool JobInfoDlg::NameAllowed(const char16_t* text)
{
    if (!text || !*text)
        return false;
    for (const char16_t* p = text; *p; ++p)
        switch (*p) {
        case u'"': case u';': case u':': case u'/': case u'\\': case u'>': case u'<':
        case u'?': case u'*': case u'+': case u'|':
            return false;
        default:
            break;
        }
    return IsSafeJobName(text);
}

VokText JobInfoDlg::CandidatePath() const
{
    if (!m_job)
        return VokText();
    const JobInfo& info = m_job->info;
    VokText path = JobInfo::MakeFolderPath(info.baseFolder.CStr(), info.projectPath.CStr(), nullptr);
    path.EnsureLast(u'/', false);
    path += name;
    // The typed flag picks the extension of a plain job: "Door" becomes "Door.TQJ" with it set and
    // "Door.KVJ" without. Other kinds keep the extension of their present path, or get none when
    // that path is of no known kind.
    if (info.fileKind != JobKindJob) {
        const JobBrowserKind* kind = JobBrowserKindOfPath(info.path.CStr());
        path += kind ? kind->extension : u"";
    } else {
        path += archive ? u".TQJ" : u".KVJ";
    }
    return path;
}

bool JobInfoDlg::Refuse(int32_t textId, const VokText& detail)
{
    VokText text(UiText(textId));
    if (!detail.IsEmpty()) {
        text += u"\n\n";
        text += detail;
    }
    UiMessageBox(text.CStr(), UiText(3037), MB_ICONWARNING | MB_OK, 0, Handle());
    return false;
}

Window* JobInfoDlg::FindInvalidField()
{
    if (Window* invalid = PropertyPage::FindInvalidField())
        return invalid;
    return nullptr;
}

// Returns 1 when the page refuses and 0 when it is done. The name and the target are checked
// before the file, the lock or the path is touched, so a refusal up to there has nothing to undo.
int32_t JobInfoDlg::Accept()
{
    if (ValidateControls())
        return 1;
    if (m_readOnly || !m_job)
        return 0;
    JobInfo& info = m_job->info;
    const VokText target = CandidatePath();
    if (target.EqualsExact(info.path))
        return 0;
    HWND nameEdit = GetDlgItem(Handle(), IdName);
    if (!NameAllowed(name.CStr())) {
        Refuse(3038, name);
        SetFocus(nameEdit);
        return 1;
    }
    if (FileExists(target.CStr())) {
        Refuse(782, target);
        SetFocus(nameEdit);
        return 1;
    }
    const bool onDisk = !info.path.IsEmpty() && FileExists(info.path.CStr());
    if (onDisk && m_renameAllowed) {
        // The file moves first and in one step; the job follows only when it
        // did, and goes back when its save under the new name fails.
        const VokText old = info.path;
        // The lock goes with the path, so it is given up before the move and taken again under
        // whichever path the job ends with, but only if it was held at the start.
        const bool locked = m_job->HoldsLock();
        if (locked)
            m_job->Unlock();
        const JobMoveResult moved =
            RelocateJobFile(old.CStr(), target.CStr(), info.baseFolder.CStr());
        if (moved != JobMoved) {
            if (locked)
                m_job->Lock(nullptr);
            Refuse(272, old + u"\n->\n" + target);
            SetFocus(nameEdit);
            return 1;
        }
        if (info.fileKind == JobKindJob)
            info.archive = archive;
        info.SetFromPath(target.CStr());
        if (locked)
            m_job->Lock(nullptr);
        // The moved file still holds the job as it was last saved, so it is written again with its
        // new information.
        if (!m_job->SaveInPlace(nullptr, -1)) {
            // Undone in reverse order: the lock under the new path goes first, then the file and
            // the path go back, and the lock is taken again last.
            if (locked)
                m_job->Unlock();
            RelocateJobFile(target.CStr(), old.CStr(), info.baseFolder.CStr());
            info.SetFromPath(old.CStr());
            if (locked)
                m_job->Lock(nullptr);
            Refuse(272, old + u"\n->\n" + target);
            return 1;
        }
        return 0;
    }
    // Reached when the job has no file on disk or the page may not rename: no file is moved and
    // just the job's information takes the new path.
    if (info.fileKind == JobKindJob)
        info.archive = archive;
    info.SetFromPath(target.CStr());
    info.name = name;
    return 0;
}

// ---- the dialog ---------------------------------------------------------------------

JobProperties::JobProperties(Window* owner, ManualNestJob* job, bool withSummary,
                             bool renameAllowed, int32_t optionBits, bool readOnly)
    : StandardPropertyDialog(owner, UiText(864), PSH_NOAPPLYNOW, true, true, u"Job Properties")
{
    // The totals are loaded before the page gets a pointer to them. They are a member of the
    // dialog, so the page must not be used after the dialog is gone.
    if (withSummary) {
        m_totals.Load();
        m_summaryPage = new JobSummary(this, job, &m_totals);
        AddPage(m_summaryPage, 0);
    }
    m_infoPage = new JobInfoDlg(this, job, optionBits, readOnly, renameAllowed);
    // The number given with each page does not depend on the summary: this page is 1 with or
    // without it.
    AddPage(m_infoPage, 1);
    if (job) {
        AddPage(new EditAddressBook(this, &job->info.companyAddress, UiText(865), readOnly, 0), 2);
        AddPage(new EditAddressBook(this, &job->info.customerAddress, UiText(866), readOnly, 0), 3);
        AddPage(new EditAddressBook(this, &job->info.otherAddress, UiText(4421), readOnly, 0), 4);
        if (optionBits & 8)
            AddPage(new EditVariations(this, job), 8);
    }
}

JobProperties::~JobProperties() = default;
