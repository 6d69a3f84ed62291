/*
 * Holds the descriptive record of a job and converts between a job's file path and its parts.
 * SetFromPath splits a path into base folder, project path, name, kind and archive flag;
 * RebuildPath joins them again, and the lock path is derived from the result. Serialise stores the
 * parts in a fixed sequence of sections and rebuilds the path after reading. The object owns its
 * text lists, statuses and layers, so assignment copies their contents, while the lock members and
 * projectFolder stay with each object.
 */
#include "job/jobinfo/JobInfo.h"

#include <new>

#include "core/UiText.h"
#include "core/VokPath.h"
#include "persist/FileLock.h"
#include "persist/KeptRecord.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

// Most specification names a stored record may declare.
constexpr int32_t kJobInfoMaxSpecs = 1000000;

bool JobInfoExtensionIs(const VokText& extension, const char16_t* wanted)
{
    return extension.EqualsNoCase(wanted);
}

// The folder with '/' separators and one trailing '/'; empty stays empty.
VokText JobInfoAsFolder(const char16_t* folder)
{
    VokText text(folder);
    text.ReplaceChar(u'\\', u'/');
    if (!text.IsEmpty() && text.LastChar() != u'/')
        text.AppendChar(u'/');
    return text;
}

// Makes separate copies and keeps null entries, so positions in both lists agree. The target is
// emptied first, so the two must be different arrays.
void JobInfoCopyTexts(DynPtrArray<VokText>& to, const DynPtrArray<VokText>& from)
{
    to.DeleteAll();
    for (int32_t i = 0; i < from.Count(); ++i) {
        const VokText* text = from.Items()[i];
        to.InsertAt(text ? new VokText(*text) : nullptr, -1);
    }
}

bool JobInfoSameTexts(const DynPtrArray<VokText>& a, const DynPtrArray<VokText>& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int32_t i = 0; i < a.Count(); ++i) {
        const VokText* x = a.Items()[i];
        const VokText* y = b.Items()[i];
        // Two nulls match, a null and a text do not; texts are compared exactly and in order.
        if (!x || !y ? x != y : !x->EqualsExact(*y))
            return false;
    }
    return true;
}

} // namespace

// The extension alone decides, without regard to case. ".tqj" gives JobKindJob with archived 1,
// ".VNJ" gives its own kind and also archived 1, and an unknown extension or a null path falls
// through to an ordinary, unarchived job.
int32_t JobFileKindOf(const char16_t* jobPath, int32_t* archived)
{
    const VokText extension = ExtensionOf(jobPath ? jobPath : u"");
    int32_t kind = JobKindJob;
    int32_t isArchived = 0;
    if (JobInfoExtensionIs(extension, u".JOT")) {
        kind = JobKindTemplate;
    } else if (JobInfoExtensionIs(extension, u".QLJ")) {
        kind = JobKindLean;
    } else if (JobInfoExtensionIs(extension, u".VNJ")) {
        kind = JobKindLeanArchived;
        isArchived = 1;
    } else if (JobInfoExtensionIs(extension, u".TQJ")) {
        isArchived = 1;
    }
    if (archived)
        *archived = isArchived;
    return kind;
}

JobInfo::JobInfo(const char16_t* jobPath)
    : archive(0), fileKind(0), colour(0xFFFFFF), estimateNumber(0), restrictSpecs(0),
      layers(nullptr), projectLock(nullptr), estimateLock(nullptr), projectLockCount(0)
{
    RestartNumbering();
    for (int32_t& value : spareInts)
        value = 0;
    itemRatios[0] = itemRatios[1] = 0.0;
    // Only projectFolder is taken from the path here; name, kind and the other path parts are
    // filled by SetFromPath.
    if (jobPath && *jobPath)
        projectFolder = FolderOf(jobPath, true);
}

// The locks start out null and are not assigned, so a copy does not take over a lock file held by
// the original.
JobInfo::JobInfo(const JobInfo& other) : JobInfo(nullptr)
{
    *this = other;
}

JobInfo::~JobInfo()
{
    // The loop releases only on reaching zero: a count of 3 runs through 2, 1 and 0 with one
    // release.
    while (projectLockCount > 0) {
        if (--projectLockCount == 0)
            ReleaseLockFile(projectLock);
    }
    if (projectLock)
        ReleaseLockFile(projectLock);
    if (estimateLock)
        ReleaseLockFile(estimateLock);
    delete layers;
}

JobInfo& JobInfo::operator=(const JobInfo& o)
{
    if (this == &o)
        return *this;
    Storable::operator=(o);
    // Stops before Numbering8, so that sequence keeps the target's own values; projectFolder and
    // the lock members are not assigned either.
    for (int32_t k = 0; k < Numbering8; ++k)
        numbering[k] = o.numbering[k];
    baseFolder = o.baseFolder;
    projectPath = o.projectPath;
    name = o.name;
    path = o.path;
    infoText1 = o.infoText1;
    infoText2 = o.infoText2;
    for (int32_t k = 0; k < 5; ++k)
        spareInts[k] = o.spareInts[k];
    archive = o.archive;
    fileKind = o.fileKind;
    JobInfoCopyTexts(projectLevels, o.projectLevels);
    date = o.date;
    secondDate = o.secondDate;
    infoText3 = o.infoText3;
    process = o.process;
    reference = o.reference;
    userField1 = o.userField1;
    userField2 = o.userField2;
    infoText4 = o.infoText4;
    infoText5 = o.infoText5;
    colour = o.colour;
    companyAddress = o.companyAddress;
    otherAddress = o.otherAddress;
    customData.Assign(o.customData);
    estimateNumber = o.estimateNumber;
    infoText6 = o.infoText6;
    restrictSpecs = o.restrictSpecs;
    JobInfoCopyTexts(projectSpecs, o.projectSpecs);
    notes = o.notes;
    projectText = o.projectText;
    customerAddress = o.customerAddress;
    statuses.DeleteAll();
    // Null statuses are skipped, unlike null texts, so the copy can have fewer entries than the
    // source.
    for (int32_t i = 0; i < o.statuses.Count(); ++i)
        if (const JobInfoStatus* status = o.statuses.Items()[i])
            statuses.InsertAt(new JobInfoStatus(*status), -1);
    delete layers;
    layers = CopyStoredObject(o.layers);
    profileName = o.profileName;
    itemRatios[0] = o.itemRatios[0];
    itemRatios[1] = o.itemRatios[1];
    userText = o.userText;
    return *this;
}

Storable* JobInfo::Create()
{
    return new (std::nothrow) JobInfo(nullptr);
}

void JobInfo::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &JobInfo::Create, ClassIdValue, u"JobInfo");
    AddressBookInfo::RegisterStoredClass();
    JobInfoStatus::RegisterStoredClass();
    CustomUniData::RegisterStoredClass();
}

JobInfo* JobInfo::Clone() const
{
    JobInfo* copy = new (std::nothrow) JobInfo(nullptr);
    if (copy)
        *copy = *this;
    return copy;
}

void JobInfo::Serialise(StoreArchive& a)
{
    const bool reading = a.IsReading();
    // Reading and writing share this one sequence, so its order is the stored layout and must stay
    // the same in both directions. The former texts stand for slots without a member: they are
    // written empty, and what is read from them is moved into the present fields at the end.
    VokText formerDate, formerCustomer, formerAddress, formerCompany, formerFourteen,
        formerThirteen;
    // Section 1.
    a.TransferText(baseFolder);
    a.TransferText(projectPath);
    a.TransferText(name);
    a.TransferText(formerDate);
    a.TransferText(process);
    a.TransferText(reference);
    a.TransferText(formerCustomer);
    a.TransferText(formerAddress);
    a.TransferText(formerCompany);
    for (int32_t& value : spareInts)
        a.Transfer(value);
    a.Transfer(archive);
    a.Transfer(colour);
    a.TransferText(userField1);
    a.TransferText(userField2);
    for (int32_t k = NumberingDefault; k <= Numbering5; ++k) {
        a.Transfer(numbering[k].first);
        a.Transfer(numbering[k].last);
        a.Transfer(numbering[k].current);
    }
    a.TransferObject(&customerAddress);
    a.TransferObject(&companyAddress);
    a.TransferObject(&customData);
    a.Transfer(date);
    a.Transfer(secondDate);
    // Holds the place of an address block with no member: an empty one is written, and what is
    // read is dropped.
    AddressBookInfo formerBlock(0);
    a.TransferObject(&formerBlock);
    a.TransferObject(&otherAddress);
    a.TransferText(formerFourteen);
    a.TransferText(formerThirteen);
    a.TransferText(infoText3);
    int32_t count = statuses.Count();
    // A failed count transfer while reading enters neither branch and leaves the present list
    // alone.
    if (a.Transfer(count) && reading) {
        statuses.DeleteAll();
        // The count comes from the data, so it is checked before any allocation; a negative or
        // unfitting one raises the damaged error and no status is read.
        if (count < 0 || !a.CountFits(count, 4)) {
            a.RaiseError(StoreArchive::ErrorDamaged);
            count = 0;
        }
        for (int32_t i = 0; i < count && !a.ErrorBits(); ++i) {
            JobInfoStatus* status = new JobInfoStatus(0);
            a.TransferObject(status);
            statuses.InsertAt(status, -1);
        }
    } else if (!reading) {
        for (int32_t i = 0; i < statuses.Count(); ++i)
            a.TransferObject(statuses.At(i));
    }
    a.Transfer(estimateNumber);
    a.TransferText(infoText6);
    a.TransferText(infoText4);
    a.TransferText(infoText5);
    a.TransferText(infoText1);
    a.TransferText(infoText2);
    a.Transfer(fileKind);
    a.NextSection();
    // Section 2.
    a.TransferText(notes);
    a.TransferText(projectText);
    a.NextSection();
    // Section 3.
    a.Transfer(restrictSpecs);
    count = projectSpecs.Count();
    if (a.Transfer(count) && reading) {
        projectSpecs.DeleteAll();
        if (count < 0 || count > kJobInfoMaxSpecs || !a.CountFits(count, 4)) {
            a.RaiseError(StoreArchive::ErrorDamaged);
            count = 0;
        }
        for (int32_t i = 0; i < count && !a.ErrorBits(); ++i) {
            VokText* spec = new VokText();
            a.TransferText(*spec);
            projectSpecs.InsertAt(spec, -1);
        }
    } else if (!reading) {
        for (int32_t i = 0; i < projectSpecs.Count(); ++i) {
            VokText* spec = projectSpecs.At(i);
            // A null entry goes out as an empty text, so the number of texts matches the count
            // already written; it comes back as an empty text, not as null.
            VokText none;
            a.TransferText(spec ? *spec : none);
        }
    }
    a.NextSection();
    // Section 4.
    TransferKeptObject(a, LayerManagerClassId, layers);
    a.NextSection();
    // Section 5.
    a.Transfer(numbering[Numbering12].first);
    a.Transfer(numbering[Numbering12].last);
    a.Transfer(numbering[Numbering12].current);
    a.NextSection();
    // Section 6: what the job keeps in its information beyond the browser's
    // record.
    a.TransferText(profileName);
    a.TransferText(userText);
    a.TransferDouble(itemRatios[0]);
    a.TransferDouble(itemRatios[1]);
    a.EndObject();

    // What follows converts former slots and applies only to data just read. projectLevels is not
    // stored and stays as it was; SetFromPath fills it.
    if (!reading)
        return;
    // A former customer name marks the older form of the addresses. Both blocks are cleared first
    // so that old and new fields cannot mix.
    if (!formerCustomer.IsEmpty()) {
        customerAddress.Clear();
        companyAddress.Clear();
        customerAddress.texts[AddressBookInfo::FieldName] = formerCustomer;
        customerAddress.texts[AddressBookInfo::FieldAddress] = formerAddress;
        companyAddress.texts[AddressBookInfo::FieldName] = formerCompany;
    }
    if (!formerDate.IsEmpty())
        date.Parse(formerDate.CStr(), false);
    if (!formerFourteen.IsEmpty())
        otherAddress.texts[14] = formerFourteen;
    if (!formerThirteen.IsEmpty())
        otherAddress.texts[13] = formerThirteen;
    // The path is not stored itself, so it has to be joined from the parts just read.
    RebuildPath();
}

// ---- path ----------------------------------------------------------------------

VokText JobInfo::MakeFolderPath(const char16_t* folder, const char16_t* subPath,
                                const char16_t* jobName)
{
    // Folder "C:\jobs", sub path "a/b" and name "x" give "C:/jobs/a/b/x"; without the name it is
    // "C:/jobs/a/b/". The sub path is used as it stands, so it should carry no trailing slash.
    VokText result = JobInfoAsFolder(folder);
    if (subPath && *subPath) {
        result += subPath;
        result += u"/";
    }
    if (jobName && *jobName)
        result += jobName;
    return result;
}

VokText JobInfo::MakeJobPath(const char16_t* folder, const char16_t* subPath,
                             const char16_t* jobName, bool archived, int32_t kind)
{
    VokText result = MakeFolderPath(folder, subPath, jobName);
    switch (kind) {
    case JobKindTemplate:
        result += u".JOT";
        break;
    case JobKindLean:
        result += u".QLJ";
        break;
    case JobKindLeanArchived:
        result += u".VNJ";
        break;
    default:
        // The archived flag counts only here, since the other cases have a fixed extension. The
        // model kind ends up here too: plan.DWG yields a path ending in plan.KVJ.
        result += archived ? u".TQJ" : u".KVJ";
        break;
    }
    return result;
}

void JobInfo::SetFromPath(const char16_t* jobPath)
{
    VokText full(jobPath ? jobPath : u"");
    if (full.IsEmpty())
        archive = 0;
    full.ReplaceChar(u'\\', u'/');
    // Brought to the same form as full, with '/' separators and a trailing '/', so the prefix test
    // below ends at a whole folder name: "C:/jobs2/x" is not taken as inside "C:/jobs/".
    const VokText projects = JobInfoAsFolder(ProgramFolderOf(4).CStr());
    const VokText extension = ExtensionOf(full.CStr());
    static const char16_t* const modelKinds[] = {u".IFCXML", u".IFCZIP", u".BIX",
                                                 u".DWG",    u".DWF",    u".DWFX"};
    // Models are tested first because JobFileKindOf would report their extensions as ordinary
    // jobs.
    bool model = false;
    for (const char16_t* kind : modelKinds)
        model = model || extension.EqualsNoCase(kind);
    if (model) {
        fileKind = JobKindModel;
        archive = 0;
    } else {
        fileKind = JobFileKindOf(full.CStr(), &archive);
    }
    projectLevels.DeleteAll();
    // Text positions count from 1. With projects "C:/jobs/" (8 characters) and full
    // "C:/jobs/a/b/x.TQJ", the first 8 match and the rest from position 9 is "a/b/x.TQJ":
    // projectPath "a/b", name "x". The match is case-sensitive; a differently cased folder takes
    // the other branch.
    if (!projects.IsEmpty() && full.Length() >= projects.Length() &&
        full.Mid(1, projects.Length()).EqualsExact(projects)) {
        baseFolder = projects;
        VokText rest = full.Mid(projects.Length() + 1, full.Length());
        VokText folder = FolderOf(rest.CStr(), false);
        folder.DropLastIf(u'/');
        projectPath = folder;
        name = FileNameOf(rest.CStr(), false);
        name.TakeExtension();
        VokText levels = projectPath;
        // Takes levels off the end and inserts each at the front, which restores their order:
        // "a/b" gives "b", then "a", and the list reads a, b. A level without a slash clears the
        // text and ends the loop.
        while (!levels.IsEmpty()) {
            const int32_t slash = levels.FindCharBack(u'/');
            VokText level = slash > 0 ? levels.Mid(slash + 1, levels.Length()) : levels;
            if (slash > 0)
                levels.KeepRange(1, slash - 1);
            else
                levels.Clear();
            projectLevels.InsertAt(new VokText(level), 0);
        }
    } else {
        baseFolder = FolderOf(full.CStr(), false);
        projectPath.Clear();
        name = FileNameOf(full.CStr(), false);
        name.TakeExtension();
    }
    RebuildPath();
}

// Call after changing baseFolder, projectPath, name, archive or fileKind; path is not updated by
// itself, and GetLockPath works from it.
void JobInfo::RebuildPath()
{
    path = MakeJobPath(baseFolder.CStr(), projectPath.CStr(), name.CStr(), archive != 0, fileKind);
}

// For plain jobs this switches between .KVJ and .TQJ; templates and lean jobs take their extension
// from fileKind, so the flag leaves their path as it is.
void JobInfo::SetArchive(bool flag)
{
    archive = flag ? 1 : 0;
    RebuildPath();
}

VokText JobInfo::GetLockExtension() const
{
    switch (fileKind) {
    case JobKindJob:
        return VokText(archive ? u".TLK" : u".KLK");
    case JobKindLean:
        return VokText(u".QLK");
    case JobKindLeanArchived:
        return VokText(u".VLK");
    // Templates and models have no lock extension, which GetLockPath passes on as an empty path.
    default:
        return VokText();
    }
}

VokText JobInfo::GetLockPath() const
{
    const VokText extension = GetLockExtension();
    if (extension.IsEmpty())
        return VokText();
    return LockFileName(path.CStr(), extension.CStr());
}

VokText JobInfo::NewJobName(const char16_t* folder, const char16_t* secondFolder)
{
    const VokText first =
        JobInfoAsFolder(folder && *folder ? folder : ProgramFolderOf(4).CStr());
    const VokText second = JobInfoAsFolder(secondFolder);
    const bool useSecond = !second.IsEmpty() && FileExists(second.CStr());
    // Lock files count as taken too, so a number is skipped even when only its lock exists. With a
    // prefix of "Job", existing Job1.KVJ and Job2.KLK lead to Job3.
    static const char16_t* const taken[] = {u".TQJ", u".TLK", u".KVJ", u".KLK",
                                            u".QLJ", u".QLK", u".VNJ", u".VLK"};
    for (int32_t i = 1; i <= 9999; ++i) {
        VokText candidate;
        candidate.Format(u"%s%i", UiText(136), i);
        bool free = true;
        for (const char16_t* extension : taken)
            free = free && !FileExists((first + candidate + extension).CStr());
        if (free && useSecond)
            free = !FileExists((second + candidate + u".KVJ").CStr()) &&
                   !FileExists((second + candidate + u".TQJ").CStr());
        if (free)
            return candidate;
    }
    // Reached when all 9999 numbers are taken, so callers have to handle an empty name. The method
    // only tests for files and creates none, so a returned name is not reserved.
    return VokText();
}

VokText JobInfo::GetProjectLevel(int32_t index) const
{
    if (index < 0 || index >= projectLevels.Count() || !projectLevels.Items()[index])
        return VokText();
    return *projectLevels.Items()[index];
}

bool JobInfo::IsSpecAllowed(const char16_t* specName) const
{
    // Without the restriction every name passes. With it, an empty list allows none, and the
    // comparison is case-sensitive.
    if (!restrictSpecs)
        return true;
    const VokText wanted(specName);
    for (int32_t i = 0; i < projectSpecs.Count(); ++i) {
        const VokText* spec = projectSpecs.Items()[i];
        if (spec && spec->EqualsExact(wanted))
            return true;
    }
    return false;
}

// ---- contents --------------------------------------------------------------------

void JobInfo::Clear()
{
    // A partial reset: numbering, dates, company address, infoText2, archive, fileKind and path
    // keep their values, so path still shows the old location until RebuildPath runs.
    // ResetForNewJob goes further.
    baseFolder.Clear();
    projectPath.Clear();
    name.Clear();
    projectLevels.DeleteAll();
    infoText6.Clear();
    infoText4.Clear();
    infoText5.Clear();
    infoText1.Clear();
    infoText3.Clear();
    notes.Clear();
    projectText.Clear();
    restrictSpecs = 0;
    projectSpecs.DeleteAll();
    customerAddress.Clear();
    otherAddress.Clear();
    statuses.DeleteAll();
}

void JobInfo::ResetForNewJob()
{
    // Assigning a fresh object resets what assignment covers. Numbering8 is outside that and is
    // reset separately below; the lock members are untouched.
    const JobInfo fresh(nullptr);
    const VokText keepFolder = projectFolder;
    *this = fresh;
    projectFolder = keepFolder;
    numbering[Numbering8] = fresh.numbering[Numbering8];
}

void JobInfo::RestartNumbering()
{
    for (Numbering& sequence : numbering) {
        sequence.first = 1;
        sequence.last = 0;
        sequence.current = 1;
    }
}

int32_t JobInfo::FindStatus(const char16_t* statusName) const
{
    for (int32_t i = 0; i < statuses.Count(); ++i) {
        const JobInfoStatus* status = statuses.Items()[i];
        if (status && status->name.EqualsNoCase(statusName))
            return i;
    }
    return -1;
}

void JobInfo::CopyProjectInfo(const JobInfo& other)
{
    restrictSpecs = other.restrictSpecs;
    JobInfoCopyTexts(projectSpecs, other.projectSpecs);
    notes = other.notes;
    projectText = other.projectText;
}

void JobInfo::CopyProjectInfoAndCustomer(const JobInfo& other)
{
    CopyProjectInfo(other);
    customerAddress = other.customerAddress;
}

bool JobInfo::SameProjectInfo(const JobInfo& other) const
{
    if (restrictSpecs != other.restrictSpecs || customerAddress.Differs(other.customerAddress) ||
        !notes.EqualsExact(other.notes) || !projectText.EqualsExact(other.projectText))
        return false;
    if (!restrictSpecs)
        return true;
    // Specifications are matched regardless of position, so A, B equals B, A. Both sides are
    // restricted at this point, so IsSpecAllowed really searches the other list.
    if (projectSpecs.Count() != other.projectSpecs.Count())
        return false;
    for (int32_t i = 0; i < projectSpecs.Count(); ++i) {
        const VokText* spec = projectSpecs.Items()[i];
        if (spec && !other.IsSpecAllowed(spec->CStr()))
            return false;
    }
    return true;
}

// Leaves out path, which follows from the compared parts, and also projectLevels, projectFolder,
// layers, the locks and Numbering8; a change in those alone does not count as a difference.
// Statuses must match in order.
bool JobInfo::Equals(const JobInfo& o) const
{
    for (int32_t k = 0; k < NumberingCount; ++k)
        if (k != Numbering8 && (numbering[k].first != o.numbering[k].first ||
                                numbering[k].last != o.numbering[k].last ||
                                numbering[k].current != o.numbering[k].current))
            return false;
    for (int32_t k = 0; k < 5; ++k)
        if (spareInts[k] != o.spareInts[k])
            return false;
    if (statuses.Count() != o.statuses.Count())
        return false;
    for (int32_t i = 0; i < statuses.Count(); ++i) {
        const JobInfoStatus* a = statuses.Items()[i];
        const JobInfoStatus* b = o.statuses.Items()[i];
        if (!a || !b ? a != b : !a->Equals(*b))
            return false;
    }
    return baseFolder.EqualsExact(o.baseFolder) && projectPath.EqualsExact(o.projectPath) &&
           name.EqualsExact(o.name) && infoText1.EqualsExact(o.infoText1) &&
           infoText2.EqualsExact(o.infoText2) && archive == o.archive &&
           fileKind == o.fileKind && date.Equals(o.date) && secondDate.Equals(o.secondDate) &&
           infoText3.EqualsExact(o.infoText3) && process.EqualsExact(o.process) &&
           reference.EqualsExact(o.reference) && userField1.EqualsExact(o.userField1) &&
           userField2.EqualsExact(o.userField2) && infoText4.EqualsExact(o.infoText4) &&
           infoText5.EqualsExact(o.infoText5) && colour == o.colour &&
           companyAddress.Equals(o.companyAddress) && otherAddress.Equals(o.otherAddress) &&
           customData.Equals(o.customData) && estimateNumber == o.estimateNumber &&
           infoText6.EqualsExact(o.infoText6) && restrictSpecs == o.restrictSpecs &&
           JobInfoSameTexts(projectSpecs, o.projectSpecs) && notes.EqualsExact(o.notes) &&
           projectText.EqualsExact(o.projectText) && customerAddress.Equals(o.customerAddress) &&
           profileName.EqualsExact(o.profileName) && userText.EqualsExact(o.userText) &&
           itemRatios[0] == o.itemRatios[0] && itemRatios[1] == o.itemRatios[1];
}
