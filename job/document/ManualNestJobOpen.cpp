// Opening job files: the permission of each kind, reading the job with the
// database part it carries, what runs after reading, the backup offer after
// a failed open, the lighter reads of the job browser and of linked jobs, and
// the small operations that start a job under a name.
#include "job/document/ManualNestJob.h"

#include <windows.h>

#include <new>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "app/UserInfo.h"
#include "database/DatabaseConverter.h"
#include "database/VokDatabase.h"
#include "geometry/flat/StoredPart.h"
#include "gui/dialogs/MessageBoxCall.h"
#include "gui/dialogs/PopupMsg.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/controls/StaticText.h"
#include "gui/window/Window.h"
#include "item/ItemStruct.h"
#include "item/SubAssemblyInfo.h"
#include "job/document/JobSupport.h"
#include "persist/ArchiveMonitor.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

// File-type words: the current one of each family and the older ones a
// full open accepts (ended by -1); the summary and linked reads accept fewer.
const int32_t kJobOlderVersions[] = {5, 6, 7, 8, -1};
// Lacks the 5 of the list above: a job with that version word is on the list OpenArchive hands
// over, but not on the one used by ReadSummary and LoadLinked.
const int32_t kJobRecentVersions[] = {7, 6, 8, -1};
const int32_t kLeanArchivedOlderVersions[] = {1008, -1};

// The progress bar of the message pane seen as the progress of a monitor.
class JobPaneProgress : public ArchiveProgress
{
public:
    // Turns the monitor's integer steps into the doubles the bar takes. It keeps no state of its
    // own, so it can be created and dropped around a single read.
    explicit JobPaneProgress(ProgressBar* bar) : m_bar(bar) {}
    void BeginStage(int32_t steps) override { m_bar->BeginStage(double(steps)); }
    void SetRangePos(double total, double position) override { m_bar->SetRangePos(total, position); }
    void SetStagePos(int32_t position) override { m_bar->SetStagePos(double(position)); }
    void Step() override { m_bar->Step(); }
    void EndStage() override { m_bar->EndStage(); }

private:
    // Borrowed from the pane and not deleted here. OpenArchive deletes this adapter before the
    // pane the bar came from.
    ProgressBar* m_bar;
};

// Errors that mean the job was not read whole, whatever the caller hides.
constexpr uint32_t kJobDamageBits =
    StoreArchive::ErrorNoFile | StoreArchive::ErrorCannotOpen | StoreArchive::ErrorVersion |
    StoreArchive::ErrorDamaged | StoreArchive::ErrorReadShort | StoreArchive::ErrorUnknownClass |
    StoreArchive::ErrorCancelled | StoreArchive::ErrorEncoding | StoreArchive::ErrorCannotCreate;

// ErrorEndOfFile is missing from the mask, and the reads in this file all pass it to StoreArchive
// as an error to ignore. A caller that must not accept an early end has to ask for that bit
// itself, as JobCarriedCopyIsWhole does.
bool JobReadFailed(StoreArchive& archive)
{
    return archive.HasError() != 0 || (archive.ErrorBits() & kJobDamageBits) != 0;
}

// A job object that claims more bytes than the file holds was damaged.
void JobCheckObjectEnd(StoreArchive& archive)
{
    // Tested only while no error stands, so an earlier cause is not covered by ErrorDamaged.
    // Ending exactly at the end is allowed, because a job without a database part does so: with a
    // size of 1000, position 1000 passes and 1004 raises the error.
    if (!archive.ErrorBits() && uint64_t(archive.StreamPosition()) > archive.Size())
        archive.RaiseError(StoreArchive::ErrorDamaged);
}

// The carried entries are the last object of a whole job file and end
// exactly at its end. The end of the file inside them is no short older job:
// the file was cut there.
bool JobCarriedCopyIsWhole(StoreArchive& archive)
{
    // Equality is asked for, so bytes left over after the entries fail the test just as missing
    // ones do. Call it only once the last object has been read.
    return !JobReadFailed(archive) && !(archive.ErrorBits() & StoreArchive::ErrorEndOfFile) &&
           uint64_t(archive.StreamPosition()) == archive.Size();
}

// The result points to a constant table that ends with -1; the caller neither counts nor frees it.
const int32_t* JobAcceptedVersions(int32_t kind, bool recentOnly)
{
    // Lean archived files number their versions separately, so recentOnly makes no difference to
    // them.
    if (kind == JobKindLeanArchived)
        return kLeanArchivedOlderVersions;
    return recentOnly ? kJobRecentVersions : kJobOlderVersions;
}

// SaveFileVersionOf in ManualNestJobSave.cpp makes the same choice. The two must change together,
// because the word written there is the one expected here.
int32_t JobFileVersionOf(int32_t kind)
{
    return kind == JobKindLeanArchived ? ManualNestJob::LeanArchivedFileVersion
                                       : ManualNestJob::FileVersion;
}

// Converts an item and the sub-items it owns.
void JobConvertItem(ItemStruct* item, DatabaseConverter& converter)
{
    // Callers hand over list slots and the default item unchecked, so an empty one ends here.
    if (!item)
        return;
    item->ConvertReferences(converter, item->product != nullptr);
    SubAssemblyInfo* sub = item->subAssembly;
    // Only owned sub-items are followed, and only one level deep: a member's own subAssembly is
    // not entered. A borrowed sub-item that is also in one of the job's lists would otherwise go
    // through the converter twice.
    if (!sub || !sub->ownsSubItems)
        return;
    for (int32_t i = 0; i < sub->Count(); ++i)
        if (ItemStruct* member = sub->GetSubItem(i))
            member->ConvertReferences(converter, member->product != nullptr);
}

} // namespace

// Plain jobs and templates share PermitJobs, and so does any kind added later that gets no test of
// its own here.
bool ManualNestJob::KindPermitted(int32_t kind, int32_t permitted)
{
    if (kind == JobKindLean)
        return (permitted & PermitLean) != 0;
    if (kind == JobKindLeanArchived)
        return (permitted & PermitLeanArchived) != 0;
    return (permitted & PermitJobs) != 0;
}

// The walk is the same for loading and saving; the direction lies in the converter. SaveArchive
// runs it twice, once before writing and once after Reverse, so an item list left out here would
// be wrong in both the written file and the live job.
void ManualNestJob::RemapDatabase(DatabaseConverter& converter, int32_t option)
{
    (void)option;
    for (int32_t i = 0; i < items.Count(); ++i)
        JobConvertItem(items.At(i), converter);
    for (int32_t i = 0; i < referenceItems.Count(); ++i)
        JobConvertItem(referenceItems.At(i), converter);
    JobConvertItem(defaultItem, converter);
}

void ManualNestJob::ApplyJobInfo(Window* owner, int32_t flags)
{
    (void)owner;
    (void)flags;
    // Builds the path from its parts once info has been filled. In OpenFile this comes after the
    // read, because the archive is opened by the path exactly as the caller gave it.
    info.RebuildPath();
}

// Reads the entries behind the job object into a temporary database, matches them to the database
// in use and then moves the job's items over to the matches. The archive must stand directly after
// the job object. A file with no entries gives false, which OpenArchive treats as a failed open.
bool ManualNestJob::ConvertDatabaseOnLoad(StoreArchive& archive, TableNameLinks* entryReceiver,
                                          int32_t conversionOption)
{
    VokDatabase* inUse = VokDatabase::Get();
    VokDatabase* carried = new (std::nothrow) VokDatabase();
    // With nothrow, a lack of memory arrives here as null and not as an exception. Deleting a null
    // pointer does nothing, so one exit serves both cases.
    if (!carried || !inUse) {
        delete carried;
        return false;
    }
    carried->InitDefaults();
    inUse->BeginChangeReport();
    bool converted = false;
    {
        // The surrounding block ends the converter before the carried database it works on is
        // deleted. A conversionOption of 0 is passed on as -1 and any other value as 0.
        DatabaseConverter converter(carried, inUse, DatabaseConverter::DirectionToCurrent,
                                    info.name.CStr(), conversionOption == 0 ? -1 : 0,
                                    entryReceiver);
        // The entry section follows the job; a file that ends before it was
        // cut short.
        if (uint64_t(archive.StreamPosition()) < archive.Size() &&
            converter.ReadDatabaseCopy(archive) && JobCarriedCopyIsWhole(archive)) {
            // Items are touched only after the entries were read to the exact end of the file, so
            // a copy that was cut short leaves their references as they were read.
            RemapDatabase(converter, conversionOption);
            converted = true;
        }
    }
    // Reached after success and failure alike, so the report begun above is closed in both cases.
    inUse->EndChangeReport(JobMainWindow(), UiText(1741));
    inUse->PostLoadFixup(false);
    delete carried;
    return converted;
}

// Opens the file named by info.path, which the caller must set first. The job object is read, then
// its database part in one of three ways, and only a whole read goes on to resolve and prepare the
// items. Messages, the pane and the backup offer are handled here too, so callers only have to
// deal with the result.
bool ManualNestJob::OpenArchive(Window* owner, int32_t useDatabase, int32_t adoptName,
                                TableNameLinks* entryReceiver, int32_t checkProfile,
                                int32_t permitted, int32_t prepareItems, int32_t keepDatabase,
                                int32_t conversionOption, ArchiveMonitor* report)
{
    // A copy, because info is cleared and renamed further down while the messages and the backup
    // step still need the path that was asked for.
    const VokText path = info.path;
    int32_t archived = 0;
    const int32_t kind = JobFileKindOf(path.CStr(), &archived);
    // Checked before the file is opened, so a kind that is not permitted costs no read and leaves
    // info untouched.
    if (!KindPermitted(kind, permitted)) {
        VokText text;
        text.Format(u"%s: %s", UiText(7246), path.CStr());
        if (report)
            report->AddMessage(text, -1);
        // A quiet report gets the text as a message only; without a report, or with one that is
        // not quiet, the user sees the box as well.
        if (!report || !report->IsQuiet())
            UiMessageBox(text.CStr(), UiText(251), MB_ICONERROR | MB_OK, 0,
                         JobWindowHandle(owner));
        return false;
    }

    // Without the caller's report, a pane over the owner shows the progress.
    PopupMsg* pane = nullptr;
    JobPaneProgress* paneProgress = nullptr;
    ArchiveMonitor* paneReport = nullptr;
    VokText paneText;
    // A report from the caller takes precedence over a pane. With neither owner nor report, report
    // stays null, which is why later uses test it.
    if (owner && !report) {
        paneText.Format(u"%s %s", UiText(661), path.CStr());
        SIZE size = {360, 90};
        pane = new PopupMsg(owner, paneText.CStr(), size, 0, -1);
        pane->SetProgress(1.0, 0.0, true);
        if (ProgressBar* bar = pane->GetProgressBar())
            paneProgress = new JobPaneProgress(bar);
        paneReport = new ArchiveMonitor(paneProgress, nullptr,
                                        pane->GetTextControl() ? pane->GetTextControl()->Handle()
                                                               : nullptr);
        report = paneReport;
    }

    info.fileKind = kind;
    info.archive = archived;
    BeginWaitCursor(owner);

    bool ok = false;
    StoreArchive* archive =
        new StoreArchive(path.CStr(), StoreArchive::Reading, JobFileVersionOf(kind),
                         StoreArchive::ErrorEndOfFile, JobAcceptedVersions(kind, false), false,
                         StoreArchive::TextModeDefault);
    archive->SetMonitor(report);
    if (report) {
        // With prepareItems the bar gets an outer stage of two steps, reading the archive and then
        // preparing the items. The stage begun next is the reading itself.
        if (prepareItems)
            report->BeginStage(2);
        report->BeginStage(1);
        if (!archive->TextsAreUtf16()) {
            VokText status;
            status.Format(u"%s\n(%s)", paneText.CStr(), u"ANSI");
            report->SetStatus(status);
        }
    }
    // Errors raised while the archive was being opened already show here, and then no object is
    // read from it.
    if (!JobReadFailed(*archive)) {
        archive->TransferObject(this);
        JobCheckObjectEnd(*archive);
    }
    if (!keepDatabase && !JobReadFailed(*archive) && checkProfile)
        CheckProfile(owner);

    VokDatabase* inUse = VokDatabase::Get();
    // Without the database the job object alone decides the result, and whatever follows it in the
    // file is left unread.
    if (!useDatabase) {
        ok = !JobReadFailed(*archive);
    } else if (!JobReadFailed(*archive) && archived && !keepDatabase) {
        // An archived job carries a database of its own, which is read straight into the one in
        // use instead of being matched to it.
        inUse->SetArchived(true);
        // If the job object ends at 1000 in a file of 1000 bytes, no database follows.
        // ErrorReadShort is one of the damage bits, so the open then fails in the test below.
        if (uint64_t(archive->StreamPosition()) < archive->Size())
            archive->TransferObject(inUse);
        else
            archive->RaiseError(StoreArchive::ErrorReadShort);
        inUse->PostLoadFixup(false);
        ok = JobCarriedCopyIsWhole(*archive);
    } else {
        // An earlier archived job may have left its own database in use. The main one has to be
        // back before the conversion, since the carried entries are matched to whatever is in use
        // at that moment.
        if (inUse->IsArchived() && !keepDatabase)
            inUse->ReturnToMain(JobWindowHandle(owner));
        // The conversion is not tried on a job that failed to read, because the archive would not
        // stand at the start of the entries.
        ok = !JobReadFailed(*archive) &&
             ConvertDatabaseOnLoad(*archive, entryReceiver, conversionOption);
    }

    if (ok) {
        Refresh();
        if (report) {
            report->EndStage();
            if (prepareItems) {
                report->Step();
                VokText status;
                status.Format(u"%s %s", UiText(3300), path.CStr());
                report->SetStatus(status);
            }
        }
        // Comes after the database step, so references are resolved against the entries the items
        // now point to. The mode is 2 after a read; SaveArchive uses 1 before a write.
        for (int32_t i = 0; i < referenceItems.Count(); ++i)
            if (referenceItems.At(i))
                referenceItems.At(i)->ResolveReferences(2, true, true);
        for (int32_t i = 0; i < items.Count(); ++i)
            if (items.At(i))
                items.At(i)->ResolveReferences(2, true, true);
        if (prepareItems) {
            if (report)
                report->BeginStage(items.Count());
            for (int32_t i = 0; i < items.Count(); ++i) {
                if (report)
                    report->SetRangePos(items.Count(), i);
                // Without the database the loop only moves the progress forward.
                if (useDatabase && items.At(i))
                    items.At(i)->RefreshCatalogued(false, false, true);
            }
            if (report)
                report->EndStage();
        }
        // A template takes the name of its file even when the caller passes adoptName as 0, as
        // OpenWithLockCheck does.
        if (kind == JobKindTemplate || adoptName)
            info.SetFileName(path.CStr());
    } else if (report && prepareItems) {
        // A failed read ends its inner stage and skips the preparing step, which leaves the outer
        // stage to the common EndStage below.
        report->EndStage();
        report->Step();
    }

    // Done after a failed open too. It follows the database step, so material and gauge are
    // checked against the database that is now in use.
    if (defaultItem) {
        if (VokDatabase* db = VokDatabase::Get())
            db->materials.ValidateMaterialGauge(defaultItem->material, defaultItem->gauge);
    }
    // Covers a job that brought no default item, which the test above passes over.
    EnsureDefaultItem();
    archive->SetMonitor(nullptr);
    delete archive;
    if (report)
        report->EndStage();
    if (pane)
        pane->Close();
    // The order matters: the monitor was given the progress object, and that object holds the
    // pane's bar, so each goes before what it points to.
    delete paneReport;
    delete paneProgress;
    delete pane;
    EndWaitCursor(owner);
    // SaveAs and SaveToJobFolder refuse a job that does not have this flag.
    if (ok)
        isOpen = 1;

    if (ok || (report && report->IsQuiet()))
        return ok;
    // The open failed: a backup left by an interrupted save is offered.
    VokText backup = path;
    // Save uses the same name for its backup, so part.KVJ leads to part.OLD.
    ChangeExtension(u".OLD", backup);
    if (!FileExists(backup.CStr())) {
        UiMessageBox(path.CStr(), UiText(874), MB_ICONINFORMATION | MB_OK);
        return false;
    }
    VokText question;
    question.Format(u"%s\n\n  %s\n\n%s?", UiText(1402), path.CStr(), UiText(1650));
    question.AppendFormat(u"\n\n%s.", UiText(1651));
    if (UiMessageBox(question.CStr(), UiText(290), MB_ICONQUESTION | MB_YESNO, 0,
                     JobWindowHandle(owner)) != IDYES)
        return false;
    // One replacement: the damaged file gives way to the backup, or both
    // stay as they were.
    bool restored = VokFile::ReplaceWithFile(backup.CStr(), path.CStr());
    if (restored) {
        // The failed read may have left part of a job behind, so the object is emptied and its
        // name and archive flag are set again before the second try.
        Clear(1);
        info.archive = JobFileKindOf(path.CStr(), nullptr) == JobKindJob &&
                               ExtensionOf(path.CStr()).EqualsNoCase(u".TQJ")
                           ? 1
                           : 0;
        info.SetFileName(path.CStr());
        // PermitAll is enough here, as the same path passed the caller's permission at the top.
        // The profile check is left out and no entry receiver is passed on.
        restored = OpenArchive(owner, 1, 1, nullptr, 0, PermitAll, 1, 0, 0, nullptr);
    }
    if (!restored)
        MessageBoxCall::Inform(u"%s\n\n  %s", UiText(3339), FileNameOf(backup.CStr(), false).CStr());
    return restored;
}

// Empties the job, opens the given path with its database and adopts the file's name. On failure
// the job is cleared again, so the caller gets either a whole job or an empty one.
bool ManualNestJob::OpenFile(Window* owner, int32_t permitted, const char16_t* path,
                             TableNameLinks* entryReceiver, int32_t checkProfile,
                             int32_t prepareItems, int32_t keepDatabase,
                             int32_t conversionOption, ArchiveMonitor* report)
{
    Clear(1);
    info.SetFileName(path);
    // The flag is 1 only for a plain job ending in .TQJ, in any case: a.tqj gives 1 and a.KVJ
    // gives 0. The path rebuilt below starts from it.
    info.archive = JobFileKindOf(path, nullptr) == JobKindJob &&
                           ExtensionOf(path ? path : u"").EqualsNoCase(u".TQJ")
                       ? 1
                       : 0;
    info.RebuildPath();
    // Model and drawing files open through their importers, which this
    // build does not hold; they are refused like a file that failed.
    const VokText extension = ExtensionOf(path ? path : u"");
    static const char16_t* const modelKinds[] = {u".DWG", u".DWF",    u".DWFX", u".IFCXML",
                                                 u".BIX", u".bIFC",   u".IFC",  u".IFCZIP",
                                                 u".V3D"};
    for (const char16_t* model : modelKinds) {
        // Compared without regard to case, so plan.dwg is refused like plan.DWG, before any
        // archive is opened.
        if (extension.EqualsNoCase(model)) {
            Clear(1);
            return false;
        }
    }
    // The path as given is opened, whatever its parts make of it.
    info.path = path;
    const bool ok = OpenArchive(owner, 1, 1, entryReceiver, checkProfile, permitted, prepareItems,
                                keepDatabase, conversionOption, report);
    if (!ok) {
        Clear(1);
        return false;
    }
    ApplyJobInfo(owner, 1);
    return true;
}

// Unlike OpenFile it does not ask for the file's name to be adopted, and it looks at the job's
// lock file afterwards, even when the open failed.
bool ManualNestJob::OpenWithLockCheck(Window* owner, int32_t permitted, const char16_t* path,
                                      int32_t prepareItems)
{
    Clear(1);
    info.SetFileName(path);
    info.path = path;
    const bool ok = OpenArchive(owner, 1, 0, nullptr, 1, permitted, prepareItems, 0, 0, nullptr);
    info.RebuildPath();
    const VokText lockPath = info.GetLockPath();
    if (!lockPath.IsEmpty() && FileExists(lockPath.CStr())) {
        // A lock left by this user (or by nobody known) goes.
        VokFile lock(lockPath.CStr());
        VokText holder;
        if (lock.Open(VokFile::ModeRead | VokFile::ModeText))
            lock.ReadLine(holder, u' ', 0xFF);
        // Closed before the deletion below, as Windows can refuse to delete a file that is still
        // open.
        lock.Close();
        holder.Trim();
        const VokText me = CurrentUser().DisplayName();
        // A named user must match the holder exactly, letter case included. Without a display name
        // the holder is compared with a fixed text instead, so an empty name never matches an
        // empty lock by accident.
        if ((me.IsEmpty() && holder.EqualsNoCase(UiText(333))) ||
            holder.EqualsNoCase(UiText(251)) || (!me.IsEmpty() && holder.EqualsExact(me))) {
            VokFile stale(lockPath.CStr());
            stale.Delete();
        }
    }
    if (ok)
        ApplyJobInfo(owner, 1);
    else
        Clear(1);
    return ok;
}

// Reads only what TransferObjectBrief takes from the job. The database part is not touched, and
// the position is not compared with the file size.
bool ManualNestJob::ReadSummary(const char16_t* path, uint32_t ignoredErrors, int32_t permitted)
{
    Clear(1);
    // Save returns false while this is set, so a job that was read only in part cannot be written
    // over its file.
    lockSuppressed = 1;
    int32_t archived = 0;
    const int32_t kind = JobFileKindOf(path, &archived);
    info.fileKind = kind;
    info.archive = archived;
    if (!KindPermitted(kind, permitted))
        return false;
    StoreArchive archive(path, StoreArchive::Reading, JobFileVersionOf(kind),
                         ignoredErrors | StoreArchive::ErrorEndOfFile,
                         JobAcceptedVersions(kind, true), false, StoreArchive::TextModeDefault);
    if (!JobReadFailed(archive))
        archive.TransferObjectBrief(this);
    // Errors the caller chose to ignore still count here if they are damage bits, because
    // JobReadFailed looks at those bits directly.
    const bool ok = !JobReadFailed(archive);
    if (ok) {
        isOpen = 1;
        info.SetFileName(path);
    }
    return ok;
}

// Reads a job for use by another one, with its entries going into the caller's database and not
// the one in use. With a null database only the job object is read.
bool ManualNestJob::LoadLinked(const char16_t* path, VokDatabase* database, int32_t permitted,
                               ArchiveMonitor* report)
{
    Clear(1);
    lockSuppressed = 1;
    int32_t archived = 0;
    const int32_t kind = JobFileKindOf(path, &archived);
    info.fileKind = kind;
    info.archive = archived;
    if (!KindPermitted(kind, permitted))
        return false;
    StoreArchive archive(path, StoreArchive::Reading, JobFileVersionOf(kind),
                         StoreArchive::ErrorEndOfFile, JobAcceptedVersions(kind, true), false,
                         StoreArchive::TextModeDefault);
    archive.SetMonitor(report);
    if (!JobReadFailed(archive)) {
        archive.TransferObject(this);
        JobCheckObjectEnd(archive);
    }
    if (database && !JobReadFailed(archive)) {
        if (archived) {
            archive.TransferObject(database);
        } else {
            // The same database is source and target here, so the carried entries are read into
            // the one the caller gave.
            DatabaseConverter converter(database, database, DatabaseConverter::DirectionToCurrent,
                                        info.name.CStr(), 2, nullptr);
            // A job that ends the file has no entries, and that is accepted: position and size are
            // equal, so the final test still passes. ConvertDatabaseOnLoad refuses the same file.
            if (uint64_t(archive.StreamPosition()) < archive.Size())
                converter.ReadDatabaseCopy(archive);
        }
    }
    for (int32_t i = 0; i < items.Count(); ++i)
        if (items.At(i))
            items.At(i)->storedParts.DeleteAll();
    // Together with the loop above this drops the stored parts and sheet archives, so a linked job
    // holds its items without them.
    sheetArchives.DeleteAll();
    archive.SetMonitor(nullptr);
    // When a database was asked for, the read must end exactly at the end of the file. Without
    // one, the unread part behind the job is expected and only errors count.
    const bool ok = database ? JobCarriedCopyIsWhole(archive) : !JobReadFailed(archive);
    if (ok) {
        isOpen = 1;
        info.SetFileName(path);
    }
    return ok;
}

// Changes the flag and the name together, so a.KVJ becomes a.TQJ and back. No file on disk is
// renamed or written.
void ManualNestJob::SetArchived(int32_t flag)
{
    info.archive = flag ? 1 : 0;
    VokText path = info.path;
    ChangeExtension(flag ? u".TQJ" : u".KVJ", path);
    info.SetFileName(path.CStr());
}

bool ManualNestJob::StartNew(const JobInfo& jobInfo)
{
    // Cleared before the assignment, so that nothing it resets can undo the info passed in.
    Clear(1);
    info = jobInfo;
    ApplyJobInfo(nullptr, 0);
    return true;
}

// Sets up name and path only; no file is written here. A null and an empty argument count the
// same: the folder falls back to a program folder and the name to a new one chosen for that
// folder.
bool ManualNestJob::CreateNamed(const char16_t* folder, const char16_t* jobName, int32_t archived,
                                int32_t kind)
{
    Clear(1);
    VokText where = folder && *folder ? VokText(folder) : ProgramFolderOf(4);
    VokText name = jobName && *jobName ? VokText(jobName)
                                       : JobInfo::NewJobName(where.CStr(), workFolder.CStr());
    info.SetFileName(JobInfo::MakeJobPath(where.CStr(), nullptr, name.CStr(), archived != 0, kind)
                         .CStr());
    ApplyJobInfo(nullptr, 0);
    return true;
}
