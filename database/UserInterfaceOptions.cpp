/*
 * Keeps one user's options in memory and moves them to and from a small archive file. Load reads
 * into a fresh object and copies it over only on success, then notes whether the user's own file
 * was unreadable; Save consults that note before writing. Serialise handles both directions, and
 * the layout methods derive file paths in the configuration folder from layoutFile.
 */
#include "database/UserInterfaceOptions.h"

#include <memory>
#include <new>

#include "app/ProgramPaths.h"
#include "core/RelativePath.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/DatabaseUserFolder.h"
#include "persist/StoreArchive.h"

namespace {

const char16_t kUserOptionsFile[] = u"useropt.VOK";
const int32_t kLastLayoutNumber = 99998;

VokText OptionsConfigFolder()
{
    VokText folder = ProgramPaths::Instance()->ConfigFolder();
    // One separator style and a closing slash let callers append a file name directly and give the
    // relative path functions a uniform base.
    folder.ReplaceChar(u'\\', u'/');
    folder.EnsureLast(u'/', false);
    return folder;
}

} // namespace

UserInterfaceOptions::UserInterfaceOptions()
    : startMode(2), useCustomLayout(0), uiInt1(0), uiInt2(0), uiInt3(0), compressFiles(1),
      compressJobs(1), compressItems(1), compressDatabase(1), loadFailed(0)
{
}

UserInterfaceOptions::~UserInterfaceOptions() {}

uint32_t UserInterfaceOptions::ClassId() const
{
    return ClassIdValue;
}

Storable* UserInterfaceOptions::Create()
{
    return new (std::nothrow) UserInterfaceOptions();
}

// The order of the transfers and section breaks is the file format, so reading and writing must
// stay in step. loadFailed is left out because it describes the last load, not a user's choice.
void UserInterfaceOptions::Serialise(StoreArchive& archive)
{
    archive.Transfer(startMode);
    archive.Transfer(useCustomLayout);
    archive.Transfer(uiInt1);
    archive.Transfer(uiInt2);
    archive.Transfer(uiInt3);
    VokText stored;
    VokText folder = OptionsConfigFolder();
    // The layout is stored relative to the configuration folder and resolved against it on
    // reading, so the reference can follow that folder when it moves.
    if (archive.IsWriting() && !layoutFile.IsEmpty())
        stored = MakeRelativePath(layoutFile.CStr(), folder.CStr(), nullptr, false);
    if (archive.TransferText(stored) && archive.IsReading()) {
        if (stored.IsEmpty())
            layoutFile.Clear();
        else
            layoutFile = ResolvePath(stored.CStr(), folder.CStr(), nullptr);
    }
    archive.NextSection();
    archive.Transfer(compressFiles);
    archive.Transfer(compressJobs);
    archive.Transfer(compressItems);
    archive.Transfer(compressDatabase);
    archive.NextSection();
    int32_t count = hiddenOwners.Count();
    if (archive.Transfer(count)) {
        if (archive.IsReading()) {
            hiddenOwners.RemoveAll();
            // The count comes from the file, so it is checked before the loop: negative, above
            // 65536, or more two-byte entries than the archive can hold marks the file as damaged.
            if (count < 0 || count > MaxHiddenOwners || !archive.CountFits(count, 2)) {
                archive.RaiseError(StoreArchive::ErrorDamaged);
                return;
            }
            for (int32_t i = 0; i < count; ++i) {
                uint16_t owner = 0;
                if (!archive.Transfer(owner))
                    break;
                hiddenOwners.InsertAt(owner, -1);
            }
        } else {
            for (int32_t i = 0; i < count; ++i)
                archive.Transfer(hiddenOwners.At(i));
        }
    }
    archive.EndObject();
}

void UserInterfaceOptions::Assign(const UserInterfaceOptions& other)
{
    startMode = other.startMode;
    useCustomLayout = other.useCustomLayout;
    layoutFile = other.layoutFile;
    uiInt1 = other.uiInt1;
    uiInt2 = other.uiInt2;
    uiInt3 = other.uiInt3;
    compressFiles = other.compressFiles;
    compressJobs = other.compressJobs;
    compressItems = other.compressItems;
    compressDatabase = other.compressDatabase;
    hiddenOwners.Assign(other.hiddenOwners);
    loadFailed = other.loadFailed;
}

int32_t UserInterfaceOptions::GetFileCompression(int32_t kind) const
{
    // The general switch overrides the settings per kind: with compressFiles 0, a job gets 0 even
    // if compressJobs is 1.
    if (compressFiles == 0)
        return 0;
    switch (kind) {
    case KindJob: return compressJobs;
    case KindItem: return compressItems;
    case KindDatabase: return compressDatabase;
    default: return 0;
    }
}

bool UserInterfaceOptions::Load()
{
    VokText path = DatabaseUserFolder();
    if (!path.IsEmpty())
        path += kUserOptionsFile;
    const bool userFile = !path.IsEmpty() && FileExists(path.CStr());
    // The shared file is only a fallback for a missing user file. A user file that exists but is
    // damaged is still the one tried, and the load then fails.
    if (!userFile) {
        VokText shared;
        GetProgramPath(shared, 9, kUserOptionsFile);
        if (!shared.IsEmpty())
            path = shared;
    }
    // Saves go to the user's file: only a damaged one of those blocks them.
    loadFailed = 0;
    if (path.IsEmpty())
        return false;
    bool ok = false;
    std::unique_ptr<Storable> read;
    {
        StoreArchive archive(path.CStr(), StoreArchive::Reading, FileVersion, 0xFFFFFFFFu,
                             nullptr, false, StoreArchive::TextModeDefault);
        if (archive.ErrorBits() == 0)
            read.reset(archive.ReadNewObject());
        // The class id check is what makes the static_cast below valid, since the archive may hold
        // another kind of Storable.
        ok = archive.ErrorBits() == 0 && read && read->ClassId() == ClassIdValue;
    }
    if (ok)
        Assign(*static_cast<UserInterfaceOptions*>(read.get()));
    // Set after Assign, which copies this field too. A failing shared file leaves it 0, so the
    // next Save can still create the user's own file.
    loadFailed = !ok && userFile ? 1 : 0;
    return ok;
}

bool UserInterfaceOptions::Save()
{
    VokText path = DatabaseUserFolder();
    // After a failed load of the user's file, Save refuses until a later Load clears the flag, so
    // defaults do not replace contents that might be recovered.
    if (path.IsEmpty() || loadFailed)
        return false;
    path += kUserOptionsFile;
    StoreArchive archive(path.CStr(), StoreArchive::Writing, FileVersion, 0, nullptr,
                         GetFileCompression(KindDatabase) != 0, StoreArchive::TextModeDefault);
    archive.WriteObject(this);
    // Closed explicitly rather than by the destructor, so that a failure while closing reaches the
    // return value.
    bool closed = archive.CloseFile();
    return closed && !archive.HasError();
}

VokText UserInterfaceOptions::GetLayoutFilePath() const
{
    // Without a chosen layout the default name from text 1604 is used; GetLayoutFileTitle falls
    // back to the same text, so path and title agree.
    if (!layoutFile.IsEmpty())
        return layoutFile;
    VokText path = OptionsConfigFolder();
    path.AppendStr(UiText(1604));
    path.AppendStr(u".CJL");
    return path;
}

VokText UserInterfaceOptions::GetLayoutFileTitle() const
{
    VokText title = FileNameOf(layoutFile.CStr(), false);
    title.TakeExtension();
    if (title.IsEmpty())
        title = UiText(1604);
    return title;
}

VokText UserInterfaceOptions::NewLayoutFilePath()
{
    // The previous choice is dropped first, so an empty result means that no name was free.
    layoutFile.Clear();
    VokText folder = OptionsConfigFolder();
    for (int32_t i = 1; i <= kLastLayoutNumber; ++i) {
        VokText candidate = folder;
        candidate.AppendStr(UiText(136));
        // The first candidate has no number and the second ends in "#2"; "#1" does not occur. No
        // file is created here, so a second call before the layout is written yields the same
        // name.
        if (i > 1)
            candidate.AppendFormat(u"#%i", i);
        candidate.AppendStr(u".CJL");
        if (!FileExists(candidate.CStr())) {
            layoutFile = candidate;
            break;
        }
    }
    return layoutFile;
}
