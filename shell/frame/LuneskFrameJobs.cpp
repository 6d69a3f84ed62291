// LuneskFrame: opening, creating, saving and closing the job, its caption
// and the frame's execute commands.

#include "shell/frame/LuneskFrame.h"

#include <windows.h>

#include "app/Application.h"
#include "app/FindData.h"
#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/ProfileManager.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "item/ItemStruct.h"
#include "job/itemlib/ItemDirectories.h"
#include "job/itemlib/ItemFolderGui.h"
#include "job/jobviews/JobItemView.h"
#include "shell/frame/JobViewPage.h"

namespace {

// SaveJob compares this answer with the job's archive flag to see whether a save leaves the
// archive form; ".KVJ" and ".JOT" both give false.
bool IsArchiveKind(const VokText& extension)
{
    return extension.EqualsNoCase(u".PWJ") || extension.EqualsNoCase(u".TQJ");
}

// A folder path with forward slashes and a trailing slash.
VokText FolderForm(const VokText& path)
{
    VokText folder = FolderOf(path.CStr(), false);
    folder.ReplaceChar(u'\\', u'/');
    // An empty folder stays empty instead of turning into "/", while "C:\Jobs" becomes "C:/Jobs/".
    if (!folder.IsEmpty() && folder.CStr()[folder.Length() - 1] != u'/')
        folder.AppendChar(u'/');
    return folder;
}

} // namespace

// Settles mode and file first, then closes the present job, and only then creates or loads. The
// path is ignored for OpenAsk, and style matters for OpenAsk alone. Returns false when the choice
// is cancelled, when the present job stays open, when loading fails or when the mode is unknown.
bool LuneskFrame::OpenJob(int32_t mode, const char16_t* path, int32_t style)
{
    UpdateCaption();
    VokDatabase* database = VokDatabase::Get();
    if (style < 0)
        style = database ? database->userOptions.startMode : 0;
    VokText file = mode != OpenAsk && path ? VokText(path) : VokText();

    // New jobs start in the last job folder only while it lies in the
    // projects folder and exists.
    const VokText projects = ProgramFolderOf(4);
    VokText folder;
    // The length test comes before the prefix comparison, and an empty projects path is ruled out
    // because every folder would begin with it.
    if (m_lastJobFolder.Length() >= projects.Length() && !projects.IsEmpty() &&
        m_lastJobFolder.Mid(1, projects.Length()).EqualsNoCase(projects.CStr()) &&
        FileExists(m_lastJobFolder.CStr()))
        folder = m_lastJobFolder;

    // Filled during the job choice and read only for OpenNewFromInfo.
    JobInfo newInfo;
    if (mode == OpenAsk) {
        // Style 0 starts a new job straight away; at start-up the browser
        // style shows nothing.
        if (style == 0) {
            mode = OpenNew;
        } else {
            if (style == 2 && m_startingUp)
                return false;
            // The open job has not been touched yet, so backing out here leaves it as it was.
            if (!ChooseJobToOpen(style, mode, file, folder, newInfo)) {
                OnMenuOpening(WinMessage::MakeMessage(0));
                return false;
            }
        }
    }

    // CloseJob fails when the user cancels saving or the save itself fails; the old job then stays
    // and nothing new is opened.
    if (m_job.isOpen && !CloseJob(true, false))
        return false;

    bool result = false;
    switch (mode) {
    case OpenNew:
    case OpenNewFromInfo: {
        if (mode == OpenNewFromInfo) {
            m_job.CreateNamed(folder.CStr(), newInfo.name.CStr(), newInfo.archive, newInfo.fileKind);
            // CreateNamed receives only folder, name, archive flag and file kind, so the remaining
            // wizard entries are set on the job afterwards.
            m_job.info.reference = newInfo.reference;
            m_job.info.notes = newInfo.notes;
            m_job.info.customerAddress = newInfo.customerAddress;
        } else {
            m_job.CreateNamed(folder.CStr(), nullptr, 0, 0);
        }
        m_job.isOpen = 1;
        // A name other than the default one was given in the wizard.
        const VokText defaultName(UiText(136));
        // While this flag is false, SaveJob asks for a file name and JobChanged reports a change.
        // An empty default text also leaves it false.
        m_jobNamed = !defaultName.IsEmpty() && m_job.info.name.Find(defaultName) == 0;
        MarkJobSaved();
        RefreshItemViews();
        CheckJobItems();
        result = true;
        break;
    }
    case OpenFile:
    case OpenFileAgain: {
        if (m_job.OpenFile(this, ManualNestJob::PermitAll, file.CStr(), nullptr, 0, 1, 0, 0,
                           nullptr)) {
            // The item folders are read again only after a successful load.
            if (m_itemDirectories)
                m_itemDirectories->Reload();
            m_jobNamed = true;
            CheckJobItems();
            // The lock is released before the file name changes and taken again under the new
            // name. m_jobNamed stays true, so a plain save goes to SaveInPlace without a file
            // dialog.
            if (ExtensionOf(file.CStr()).EqualsNoCase(u".JOT")) {
                // A template opens as a new job of its own in its folder.
                m_job.Unlock();
                const VokText where = FolderForm(file);
                const VokText name = JobInfo::NewJobName(where.CStr(), m_job.workFolder.CStr());
                m_job.info.fileKind = 0;
                m_job.SetFileName(JobInfo::MakeJobPath(where.CStr(), nullptr, name.CStr(),
                                                       m_job.info.archive != 0, 0)
                                      .CStr());
                m_job.Lock(this);
            }
            // The recent list gets the path that was opened, which for a template is the template
            // itself and not the new job's path.
            AddRecentFile(file.CStr());
            m_lastJobFolder = FolderForm(file);
            SaveFrameState();
            MarkJobSaved();
            result = true;
        } else {
            // The previous job is already closed at this point, so a failed load drops the entry
            // from the recent list and leaves the frame with a cleared job.
            RemoveRecentFile(file.CStr());
            m_jobNamed = false;
            m_job.Clear(0);
        }
        RefreshItemViews();
        break;
    }
    case OpenViewsOnly:
        RefreshItemViews();
        m_jobNamed = false;
        result = true;
        break;
    default:
        break;
    }
    UpdateCaption();
    OnMenuOpening(WinMessage::MakeMessage(0));
    return result;
}

// Offers four filters and passes the chosen file to OpenJob. The result is 0 whether or not a job
// was opened.
int32_t LuneskFrame::OpenJobFileDialog()
{
    VokText all;
    all.Format(u"*%s;*%s;*%s;*%s", u".PWJ", u".KVJ", u".TQJ", u".JOT");
    VokText shared;
    shared.Format(u"*%s", u".PWJ");
    VokText jobs;
    jobs.Format(u"*%s;*%s", u".KVJ", u".TQJ");
    VokText templates;
    templates.Format(u"*%s", u".JOT");
    VokText descriptions[4];
    const VokText* patterns[4] = { &all, &shared, &jobs, &templates };
    const int32_t texts[4] = { 2955, 4793, 2955, 4390 };
    for (int32_t i = 0; i < 4; ++i)
        descriptions[i].Format(u"%s (%s)", UiText(texts[i]), patterns[i]->CStr());
    // Description and pattern alternate and a null pointer ends the list. The entries point into
    // the local texts, which must therefore outlive the form.
    const char16_t* filters[] = { descriptions[0].CStr(), all.CStr(),
                                  descriptions[1].CStr(), shared.CStr(),
                                  descriptions[2].CStr(), jobs.CStr(),
                                  descriptions[3].CStr(), templates.CStr(), nullptr };
    VokText initial = !m_lastJobFolder.IsEmpty() && FileExists(m_lastJobFolder.CStr())
                          ? m_lastJobFolder
                          : ProgramFolderOf(4) + u"\\";
    FileOpenForm form(this, UiText(787), initial.CStr(), filters, 1, false, true);
    if (form.result) {
        Update();
        OpenJob(OpenFile, form.GetFileName().CStr(), -1);
    }
    return 0;
}

bool LuneskFrame::OfferBackupJobs()
{
    // Restoring needs the backup-job dialog, which this build does not hold.
    return false;
}

// Returns 1 for a command that was taken, even if the user cancelled it, and 0 for an unknown
// command or while the views are busy. Opening a recent file also returns 0.
int32_t LuneskFrame::ExecuteCommand(int32_t command, int32_t argument)
{
    if (m_viewContainer && m_viewContainer->IsBusy()) {
        UiMessageBox(UiText(5858), UiText(290), MB_ICONERROR | MB_OK, 0, Handle());
        return 0;
    }
    switch (command) {
    case 1:
        if (argument >= 0 && argument < GetRecentFileCount()) {
            // The name is kept in a local text because OpenJob changes the recent list while it
            // works.
            const VokText file = GetRecentFile(argument);
            OpenJob(OpenFile, file.CStr(), -1);
        }
        return 0;
    case 2:
        // Closes without offering to save, so unsaved content is dropped.
        CloseJob(false, false);
        return 1;
    case 3:
        SaveJob(true, false, false);
        return 1;
    case 4:
        SaveJob(true, true, false);
        return 1;
    case 5:
        OpenJob(OpenAsk, nullptr, 1);
        return 1;
    case 6:
        OpenJobFileDialog();
        return 1;
    case 7:
        // Style -1 lets the user's start mode decide; command 5 fixes style 1 instead.
        OpenJob(OpenAsk, nullptr, -1);
        return 1;
    case 8:
        // A cancelled save keeps the present job and starts no new one.
        if (CloseJob(true, false))
            OpenJob(OpenNew, nullptr, -1);
        return 1;
    case 9:
        // Posting lets this command return before the window handles the close.
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        return 1;
    case 17:
        return 1;
    default:
        return 0;
    }
}

// Works only while the job has no content; otherwise the profile stays as it is. The result is 0
// in every case, so it does not tell whether the switch took place.
int32_t LuneskFrame::SwitchProfile(int32_t index)
{
    if (!m_job.IsEmpty() || !CloseJob(false, false))
        return 0;
    BeginWaitCursor(this);
    if (ProfileManager::Get().SetActive(index, true, this)) {
        if (m_itemDirectories)
            m_itemDirectories->Reload();
        if (m_itemFolders)
            m_itemFolders->Refresh();
        if (m_itemList)
            m_itemList->Refresh();
    }
    EndWaitCursor(this);
    // A new job is started even if SetActive failed, since the old one is closed by now.
    OpenJob(OpenNew, nullptr, -1);
    return 0;
}

// CloseJob relies on the three results: SaveNothing and SaveDone let it go on, SaveCancelled stops
// it. An empty job, or one held elsewhere, gives SaveNothing without a question.
int32_t LuneskFrame::SaveJob(bool withoutAsking, bool underNewName, bool forceArchive)
{
    if (m_closeWithoutSaving)
        return SaveNothing;
    int32_t result = SaveNothing;
    // Taken before any saving, because the old path is needed again after a save under another
    // name.
    const VokText path = m_job.FilePath();
    if (!m_job.IsEmpty() && !m_job.IsHeldElsewhere(path.CStr())) {
        int32_t answer = IDYES;
        if (!withoutAsking) {
            VokText question;
            question.Format(u"%s %s ?", UiText(777), path.CStr());
            answer = UiMessageBox(question.CStr(), UiText(778), MB_ICONQUESTION | MB_YESNOCANCEL,
                                  0, Handle());
        }
        if (answer == IDNO)
            result = SaveNothing;
        else if (answer != IDYES)
            result = SaveCancelled;
        else if (!m_jobNamed || underNewName) {
            VokText patterns[3];
            VokText descriptions[3];
            const char16_t* extensions[3] = { u".PWJ", u".KVJ", u".TQJ" };
            const int32_t texts[3] = { 4793, 1177, 2954 };
            for (int32_t i = 0; i < 3; ++i) {
                patterns[i].Format(u"*%s", extensions[i]);
                descriptions[i] = UiText(texts[i]);
            }
            const char16_t* filters[] = { descriptions[0].CStr(), patterns[0].CStr(),
                                          descriptions[1].CStr(), patterns[1].CStr(),
                                          descriptions[2].CStr(), patterns[2].CStr(), nullptr };
            // The dialog starts at the job's own path if that folder still exists, otherwise at
            // the same file name in the projects folder.
            const VokText initial = FileExists(FolderOf(path.CStr(), false).CStr())
                                        ? path
                                        : ProgramFolderOf(4) + FileNameOf(path.CStr(), false);
            const VokText current = forceArchive ? VokText(u".TQJ") : ExtensionOf(path.CStr());
            int32_t filter = 0;
            // Filter numbers start at 1, and 0 means no match: for an archive job with ".TQJ" the
            // third pattern fits and gives 3. Other jobs keep 0.
            if (m_job.info.archive) {
                for (int32_t i = 0; i < 3 && !filter; ++i)
                    if (patterns[i].Find(current.CStr()) > 0)
                        filter = i + 1;
            }
            FileSaveAsForm form(this, UiText(779), initial.CStr(), filters, filter, false, true);
            if (!form.result) {
                result = SaveCancelled;
            } else {
                const VokText chosen = form.GetFileName();
                const VokText oldPath = path;
                // Read before SaveAs so that the later comparison uses the state from before the
                // save.
                const bool wasArchive = m_job.info.archive != 0;
                const VokText extension = ExtensionOf(chosen.CStr());
                const bool archive = IsArchiveKind(extension);
                const bool jobText = extension.EqualsNoCase(u".JOT");
                if (!m_job.SaveAs(this, ManualNestJob::PermitAll, chosen.CStr(), 0)) {
                    result = SaveCancelled;
                } else {
                    m_projectDir = FolderForm(chosen);
                    AddRecentFile(chosen.CStr());
                    SaveFrameState();
                    // A template, or an archive job written as a non-archive such as ".PWJ" to
                    // ".KVJ", counts as a copy: the user is told, and the job goes back to its old
                    // file name.
                    if (jobText || (wasArchive && !archive)) {
                        VokText note;
                        note.Format(u"%s\n\n%s", UiText(6958), UiText(6959));
                        UiMessageBox(note.CStr(), UiText(1041), MB_ICONINFORMATION | MB_OK, 0,
                                     Handle());
                        m_job.SetFileName(oldPath.CStr());
                    } else {
                        m_jobNamed = true;
                    }
                    MarkJobSaved();
                    UpdateCaption();
                    result = SaveDone;
                }
            }
        } else {
            // A failed save is reported as SaveCancelled, which keeps CloseJob from discarding the
            // job.
            result = m_job.SaveInPlace(this, ManualNestJob::PermitAll) ? SaveDone : SaveCancelled;
            if (result == SaveDone)
                MarkJobSaved();
        }
    }
    if (Handle()) {
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        OnUpdateCommands(WinMessage::MakeMessage(0));
    }
    return result;
}

// Returns 1 when the job is closed or none was open, and 0 only when an offered save was cancelled
// or failed.
int32_t LuneskFrame::CloseJob(bool offerSave, bool removeBackup)
{
    if (!m_job.isOpen)
        return 1;
    // Only a job with unsaved content is offered for saving.
    const bool content = !m_job.IsEmpty();
    if (offerSave && content && JobChanged()) {
        switch (SaveJob(false, false, false)) {
        case SaveDone:
            AddRecentFile(m_job.FilePath().CStr());
            m_projectDir = FolderForm(m_job.FilePath());
            SaveFrameState();
            break;
        case SaveCancelled:
            // The job stays open, so the views are refreshed and nothing is cleared.
            if (m_viewContainer)
                m_viewContainer->RefreshObjects(0, nullptr, false);
            return 0;
        default:
            break;
        }
    }
    if (removeBackup) {
        // The backup's name comes from the job's path, so this must happen before the job is
        // cleared.
        const VokText backup = ProgramFolderOf(38) + FileNameOf(m_job.FilePath().CStr(), false);
        if (FileExists(backup.CStr()))
            DeleteFileW(reinterpret_cast<LPCWSTR>(backup.CStr()));
    }
    BeginWaitCursor(this);
    // The views are reset while the job's objects still exist; clearing the job first would pull
    // them away from under the views.
    if (m_viewContainer)
        m_viewContainer->ResetContents(0);
    m_job.Clear(0);
    m_jobNamed = false;
    EndWaitCursor(this);
    RefreshItemViews();
    UpdateCaption();
    return 1;
}

// With next id 5 and 3 objects the stamp is 5242883; removing one gives 5242882. Removing one and
// adding another restores the count but not the id. Edits to existing objects leave it unchanged,
// which is why m_jobChanged exists.
int64_t LuneskFrame::JobStamp() const
{
    // Every object added takes a new id; a removal lowers the count.
    int64_t count = m_job.items.Count();
    for (int32_t list = 1; list < 8; ++list)
        count += m_job.ListCount(list);
    return (m_job.nextObjectId << 20) ^ count;
}

// Call this after the last change made by opening or saving, or the job will at once count as
// changed.
void LuneskFrame::MarkJobSaved()
{
    m_jobChanged = false;
    m_savedStamp = JobStamp();
}

// An unnamed job always counts as changed; CloseJob also checks for content, so an empty new job
// raises no question.
bool LuneskFrame::JobChanged() const
{
    return m_jobChanged || !m_jobNamed || JobStamp() != m_savedStamp;
}

VokText LuneskFrame::JobCaptionPart(const VokText& project, const VokText& name)
{
    VokText part = project;
    if (!part.IsEmpty())
        part.AppendStr(u" - ");
    part.Append(name);
    // A long text loses its middle: with 100 characters, 1 to 30 and 68 to 100 remain around the
    // dots.
    if (part.Length() > 64)
        part = part.Mid(1, 30) + u"..." + part.Mid(part.Length() - 32, part.Length());
    return part;
}

// Builds the title from m_caption anew each time, so parts from an earlier job, profile or user
// never pile up.
void LuneskFrame::UpdateCaption()
{
    VokText caption = m_caption;
    Application* app = *Application::Instance();
    const bool named = m_job.isOpen && !m_job.info.name.IsEmpty();
    if (named) {
        caption.AppendStr(u" (");
        caption.Append(JobCaptionPart(m_job.info.projectPath, m_job.info.name));
        caption.AppendStr(u")");
    }
    const VokText profile = ProfileManager::Get().GetActiveName(true);
    VokText piece;
    piece.Format(u" - %s \"%s\"", UiText(158), profile.IsEmpty() ? UiText(4810) : profile.CStr());
    caption.Append(piece);
    const UserInfo& user = CurrentUser();
    if (!user.Name().IsEmpty() && !UserStore::Instance()->IsInactive()) {
        piece.Format(u" - %s \"%s\"", UiText(1871), user.Name().CStr());
        caption.Append(piece);
    }
    if (Handle())
        SetWindowTextW(Handle(), reinterpret_cast<LPCWSTR>(caption.CStr()));
    if (app)
        app->SetDocumentName(named ? m_job.FilePath().CStr() : nullptr);
}

// Gathers the items without a pattern into one warning instead of one box per item. Returns 1 if
// there are none; OpenJob ignores the result and keeps the job either way.
int32_t LuneskFrame::CheckJobItems()
{
    VokText report;
    for (int32_t i = 0; i < m_job.items.Count(); ++i) {
        ItemStruct* item = m_job.items.At(i);
        if (!item || item->pattern)
            continue;
        VokText line;
        line.Format(u"\n\"%s\" %s", item->GetDisplayName().CStr(), UiText(1723));
        report.Append(line);
    }
    if (report.IsEmpty())
        return 1;
    VokText text;
    text.Format(u"%s \"%s\" %s\n\n%s%s", UiText(1725), m_job.info.name.CStr(), UiText(1724),
                UiText(1726), report.CStr());
    UiMessageBox(text.CStr(), UiText(274), MB_ICONWARNING | MB_OK, 0, Handle());
    return 0;
}
