// Saving jobs: the archive is written to a temporary file in the job's folder
// and read back before it takes the place of the job file, with the old file
// kept as ".OLD" until the new one is in place. Save As, the copy in the
// work folder and the actions of job statuses build on it.
#include "job/document/ManualNestJob.h"

#include <windows.h>

#include <new>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/DatabaseConverter.h"
#include "database/VokDatabase.h"
#include "gui/dialogs/PopupMsg.h"
#include "gui/window/Window.h"
#include "item/ItemStruct.h"
#include "job/document/JobSupport.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

// Set by tests: the next save fails as a full disk would, after the job was
// written.
bool g_failNextJobWrite = false;

// An empty path counts as no file. SaveAs relies on this, since lock paths can be empty and so can
// the copies when there is no work folder.
bool SaveFileExists(const VokText& path)
{
    return !path.IsEmpty() && FileExists(path.CStr());
}

bool SaveDelete(const VokText& path)
{
    VokFile file(path.CStr());
    return file.Delete();
}

bool SaveRename(const VokText& from, const VokText& to)
{
    VokFile file(from.CStr());
    return file.Rename(to.CStr());
}

int32_t SaveFileVersionOf(int32_t kind)
{
    return kind == JobKindLeanArchived ? ManualNestJob::LeanArchivedFileVersion
                                       : ManualNestJob::FileVersion;
}

} // namespace

// Works for one write: SaveArchive resets the flag once it has written to an open archive. A save
// that stops earlier leaves it set for the next one.
void ManualNestJobFailNextWrite(bool fail)
{
    g_failNextJobWrite = fail;
}

// Writes the archive into the file; true when every byte was written.
bool ManualNestJob::SaveArchive(const VokText& file, bool archived, int32_t kind)
{
    // No error is ignored and no older version is listed, so a single error bit makes the save
    // fail.
    StoreArchive archive(file.CStr(), StoreArchive::Writing, SaveFileVersionOf(kind), 0, nullptr,
                         false, StoreArchive::TextModeDefault);
    bool ok = archive.IsOpen() && archive.ErrorBits() == 0;
    if (ok) {
        // Mode 1 prepares the references for writing and has to run before the job object is
        // transferred; OpenArchive uses mode 2 after reading.
        for (int32_t i = 0; i < items.Count(); ++i)
            if (items.At(i))
                items.At(i)->ResolveReferences(1, true, true);
        for (int32_t i = 0; i < referenceItems.Count(); ++i)
            if (referenceItems.At(i))
                referenceItems.At(i)->ResolveReferences(1, true, true);
        VokDatabase* inUse = VokDatabase::Get();
        if (archived) {
            // The job comes first and the database second, the order in which OpenArchive reads
            // them back.
            archive.TransferObject(this);
            inUse->SetArchived(true);
            if (g_failNextJobWrite)
                archive.RaiseError(StoreArchive::ErrorWriteShort);
            archive.TransferObject(inUse);
        } else {
            // Receives only the entries this job uses, so an ordinary job file does not carry the
            // whole database.
            VokDatabase* carried = new VokDatabase();
            {
                DatabaseConverter converter(inUse, carried, DatabaseConverter::DirectionToCopy,
                                            nullptr, -1, nullptr);
                // Moves the live items onto the entries of the copy, so the job object is written
                // with references that fit the entries behind it. Until the second remap the job
                // in memory points into the temporary database.
                RemapDatabase(converter, 0);
                archive.TransferObject(this);
                if (g_failNextJobWrite)
                    archive.RaiseError(StoreArchive::ErrorWriteShort);
                // After a failed job write the entries are skipped, but the way back below still
                // runs.
                if (archive.ErrorBits() == 0)
                    converter.WriteDatabaseCopy(archive);
                // Brings the live items back to the database in use. This must happen after a
                // failed write too and before the copy is deleted, or the open job would point to
                // freed entries.
                converter.Reverse();
                RemapDatabase(converter, 0);
            }
            delete carried;
        }
        g_failNextJobWrite = false;
        ok = archive.ErrorBits() == 0;
    }
    // Closing can still fail to bring the last bytes to disk, so its result and the error bits are
    // both asked once more.
    const bool closed = archive.CloseFile();
    return ok && closed && archive.ErrorBits() == 0;
}

// The written file read back: its header and the whole job object.
static bool SaveCheckWritten(const VokText& file, int32_t kind)
{
    ManualNestJob scratch;
    // The scratch job shares its file kind with the real one but takes no part in locking or
    // saving.
    scratch.lockSuppressed = 1;
    scratch.info.fileKind = kind;
    // An empty list: only the current version word is accepted, since the file was written a
    // moment ago.
    const int32_t accepted[] = {-1};
    // All errors are passed as ignored here, so the checks below read ErrorBits directly.
    StoreArchive archive(file.CStr(), StoreArchive::Reading, SaveFileVersionOf(kind), 0xFFFFFFFFu,
                         accepted, false, StoreArchive::TextModeDefault);
    if (archive.ErrorBits())
        return false;
    archive.TransferObject(&scratch);
    // The database part is not read, so the position may lie before the end: a job object of 4000
    // bytes in a file of 9000 passes.
    return archive.ErrorBits() == 0 && uint64_t(archive.StreamPosition()) <= archive.Size();
}

// Writes the job to target, which may differ from info.path; the job's own name is not changed.
// Until the temporary file has been written and read back, a failure leaves an existing target as
// it was.
bool ManualNestJob::Save(Window* owner, const char16_t* target, int32_t makeBackup,
                         int32_t permitted)
{
    // Set by ReadSummary and LoadLinked, whose jobs may be incomplete.
    if (lockSuppressed)
        return false;
    void* window = JobWindowHandle(owner);
    if (!KindPermitted(info.fileKind, permitted)) {
        UiMessageBox(UiText(7246), UiText(251), MB_ICONERROR | MB_OK, 0, window);
        return false;
    }
    VokText path(target);
    path.ReplaceChar(u'\\', u'/');
    // A job whose file another user holds is never written: the lock was
    // refused to this job, or the target's lock belongs to someone else.
    if ((lockEnabled && lockCount > 0 && !lockHandle) || IsHeldElsewhere(path.CStr())) {
        VokText text;
        text.Format(u"%s\n\n%s", UiText(3596), path.CStr());
        UiMessageBox(text.CStr(), UiText(290), MB_ICONERROR | MB_OK, 0, window);
        return false;
    }
    PopupMsg* pane = nullptr;
    if (owner) {
        VokText text;
        text.Format(UiText(879), path.CStr());
        SIZE size = {360, 60};
        pane = new PopupMsg(owner, text.CStr(), size, 0, -1);
    }
    BeginWaitCursor(owner);

    // Written beside the job file, then read back.
    bool ok = false;
    // The temporary file shares the target's folder and therefore its volume, so it can take the
    // target's place without being copied again. A target without a folder uses the current one.
    const VokText folder = FolderOf(path.CStr(), false);
    const VokText temp = VokFile::NewTempFile(folder.IsEmpty() ? u"." : folder.CStr());
    if (!temp.IsEmpty()) {
        ok = SaveArchive(temp, info.archive != 0, info.fileKind) &&
             SaveCheckWritten(temp, info.fileKind);
        // The target has not been touched yet, so removing the temporary file is all the cleanup
        // needed.
        if (!ok)
            SaveDelete(temp);
    }
    if (pane) {
        pane->Close();
        delete pane;
    }

    // The old file is kept as ".OLD" while the new one takes its place.
    bool backupTaken = false;
    VokText backup = path;
    ChangeExtension(u".OLD", backup);
    if (ok && makeBackup && SaveFileExists(path)) {
        // A leftover .OLD would stand in the way of the rename, so it is deleted first; if that
        // fails, the rename is not tried.
        bool failed = SaveFileExists(backup) && !SaveDelete(backup);
        if (!failed)
            failed = !SaveRename(path, backup);
        // A failed backup is only a warning. The save goes on, and backupTaken stays false so that
        // the end of the method does not look for a backup.
        if (failed) {
            VokText text;
            text.Format(u"%s\n\n  %s\n->\n  %s", UiText(1649), path.CStr(), backup.CStr());
            UiMessageBox(text.CStr(), UiText(274), MB_ICONWARNING | MB_OK, 0, window);
        }
        backupTaken = !failed;
    }
    if (ok && !VokFile::ReplaceWithFile(temp.CStr(), path.CStr())) {
        VokText text;
        text.Format(u"%s\n\n%s\n\n%s!", UiText(738), path.CStr(), UiText(783));
        UiMessageBox(text.CStr(), UiText(251), MB_ICONERROR | MB_OK, 0, window);
        SaveDelete(temp);
        ok = false;
    }
    EndWaitCursor(owner);
    if (backupTaken) {
        if (ok) {
            // Removed after success, so a .OLD beside a job points to a save that did not finish.
            // OpenArchive offers it on that ground.
            SaveDelete(backup);
        } else if (SaveRename(backup, path)) {
            VokText text;
            text.Format(u"%s\n\n%s\n\n%s.", UiText(880), path.CStr(), UiText(3338));
            UiMessageBox(text.CStr(), UiText(274), MB_ICONWARNING | MB_OK, 0, window);
        }
    }
    return ok;
}

// With an unchanged path this is a save with backup. With a new path the lock, the job file, its
// attached file and the work folder copy first move to the new name, and then the job is written
// there.
bool ManualNestJob::SaveAs(Window* owner, int32_t permitted, const char16_t* newPath,
                           int32_t forceCopy)
{
    if (!isOpen)
        return false;
    // A template is written straight to the given path; the open job keeps its name and lock, and
    // no backup is taken.
    if (ExtensionOf(newPath ? newPath : u"").EqualsNoCase(u".JOT"))
        return Save(owner, newPath, 0, permitted);
    const VokText extension = ExtensionOf(newPath ? newPath : u"");
    const int32_t archived =
        extension.EqualsNoCase(u".TQJ") || extension.EqualsNoCase(u".VNJ") ? 1 : 0;
    // The new path goes through the same parts and rebuilding as the job's own, so the comparison
    // below is between two paths formed alike.
    JobInfo target(nullptr);
    target.SetFileName(newPath);
    target.archive = archived;
    target.RebuildPath();
    const VokText path = target.path;
    if (path.ComparePath(info.path.CStr()) != 0) {
        const VokText newLock = target.GetLockPath();
        const VokText oldLock = info.GetLockPath();
        const VokText oldCopy =
            workFolder.IsEmpty() ? VokText() : workFolder + FileNameOf(info.path.CStr(), false);
        const VokText newCopy =
            workFolder.IsEmpty() ? VokText() : workFolder + FileNameOf(path.CStr(), false);
        void* window = JobWindowHandle(owner);
        // A lock at the new path that is not this job's own means the target is held, and nothing
        // has been changed yet.
        if (SaveFileExists(newLock) && newLock.ComparePath(oldLock.CStr()) != 0) {
            UiMessageBox(UiText(3596), UiText(290), MB_ICONERROR | MB_OK, 0, window);
            return false;
        }
        if (SaveFileExists(path)) {
            VokText text;
            text.Format(u"%s\n\n  %s\n\n%s", UiText(780), path.CStr(), UiText(781));
            if (UiMessageBox(text.CStr(), UiText(779), MB_ICONQUESTION | MB_YESNO, 0, window) !=
                IDYES)
                return false;
        }
        StampProfile();
        // The lock belongs to the old path, so it is given up before the rename and taken again
        // once info holds the new name.
        Unlock();
        // A change between plain and archived form counts as a copy. Going from a.KVJ to b.KVJ
        // renames the old file, while going to b.TQJ leaves a.KVJ where it is.
        const bool copy = archived != info.archive || forceCopy;
        const VokText oldPath = info.path;
        if (!copy) {
            VokFile file(oldPath.CStr());
            if (SaveFileExists(oldPath))
                file.Rename(path.CStr());
            RenameAttachedFile(oldPath.CStr(), path.CStr());
        }
        // The work folder copy follows the new name even when the job file itself is kept as a
        // copy.
        if (!oldCopy.IsEmpty() && oldCopy.ComparePath(newCopy.CStr()) != 0 &&
            SaveFileExists(oldCopy)) {
            VokFile working(oldCopy.CStr());
            working.Rename(newCopy.CStr());
        }
        info.archive = archived;
        info.SetFileName(path.CStr());
        Lock(owner);
    }
    info.SetFileName(info.path.CStr());
    // The job is now written under its new name, over the renamed file if there was one, with that
    // file as backup.
    return Save(owner, info.path.CStr(), 1, permitted);
}

bool ManualNestJob::SaveInPlace(Window* owner, int32_t permitted)
{
    // Given the job's own path, SaveAs has nothing to rename and goes on to Save.
    return SaveAs(owner, permitted, info.path.CStr(), 0);
}

bool ManualNestJob::SaveToJobFolder()
{
    if (!isOpen || workFolder.IsEmpty() || !FileExists(workFolder.CStr()))
        return false;
    StampProfile();
    // Joined without a separator, so workFolder has to end in one. info.path is not changed, and
    // the copy is written without a backup or a pane.
    const VokText copy = workFolder + FileNameOf(info.path.CStr(), false);
    return Save(nullptr, copy.CStr(), 0, PermitAll);
}

bool ManualNestJob::RunStatusActions(JobInfoStatus& status, int32_t permitted, Window* owner)
{
    bool failed = false;
    VokText message;
    if (status.optionA && !status.exportTemplate.IsEmpty()) {
        // Export templates are not held by this build: the export fails.
        failed = true;
        message.Format(u"%s \"%s\"", UiText(4330), status.exportTemplate.CStr());
    }
    if (status.mode != JobInfoStatus::ActionNone && !status.folder.IsEmpty()) {
        VokText destination = status.folder;
        destination.ReplaceChar(u'\\', u'/');
        // The file name is appended directly, so D:/done and D:/done/ both lead to D:/done/a.KVJ.
        if (!destination.IsEmpty() && destination.LastChar() != u'/')
            destination.AppendChar(u'/');
        destination += FileNameOf(info.path.CStr(), false);
        // The copy or move works on the file on disk, so the job is saved first when the status
        // asks for it or when no file exists yet.
        if (status.modeOption || !SaveFileExists(info.path))
            failed = !SaveAs(owner, permitted, info.path.CStr(), 0);
        if (!failed && SaveFileExists(destination)) {
            VokText lock = destination;
            ChangeExtension(info.GetLockExtension().CStr(), lock);
            // A lock beside the destination blocks the action before the user is asked about
            // replacing the file. Without a lock extension there is nothing to look for.
            if (!info.GetLockExtension().IsEmpty() && SaveFileExists(lock)) {
                failed = true;
                message.Format(u"%s\n\n%s", UiText(3596), destination.CStr());
            } else {
                VokText question;
                question.Format(u"%s\n\n%s", destination.CStr(), UiText(753));
                if (UiMessageBox(question.CStr(), UiText(274), MB_ICONWARNING | MB_YESNO, 0,
                                 JobWindowHandle(owner)) == IDYES) {
                    if (!SaveDelete(destination)) {
                        failed = true;
                        message.Format(u"%s\n\n%s", UiText(2354), destination.CStr());
                    }
                } else {
                    // Answering no stops the action, but the empty message keeps the error box
                    // below from appearing.
                    failed = true;
                    message.Clear();
                }
            }
        }
        if (!failed) {
            VokFile file(info.path.CStr());
            bool done = true;
            if (status.mode == JobInfoStatus::ActionCopy) {
                done = file.CopyTo(destination.CStr(), JobWindowHandle(owner));
            } else if (status.mode == JobInfoStatus::ActionMove) {
                done = file.MoveTo(destination.CStr(), true, JobWindowHandle(owner), true);
                // After a move the job lives at the destination, so the lock moves from the old
                // path to the new one. A copy leaves the job and its lock where they were.
                if (done) {
                    Unlock();
                    info.SetFileName(destination.CStr());
                    Lock(owner);
                }
            }
            if (!done) {
                failed = true;
                message.Format(u"%s \"%s\" to \"%s\"", UiText(4331), info.path.CStr(),
                               destination.CStr());
            }
        }
    }
    if (failed && owner && !message.IsEmpty())
        UiMessageBox(message.CStr(), UiText(251), MB_ICONERROR | MB_OK, 0, JobWindowHandle(owner));
    // Switched off only after success, so a status whose action failed stays active.
    if (!failed && status.optionB)
        status.active = 0;
    return !failed;
}
