/*
 * Keeps the settings record of one decoiler and moves it between memory and a file named after it
 * in the database folder. Serialise handles both directions, so the order of its calls is the
 * stored layout. Load reads into a scratch record and passes it on to this one through a memory
 * buffer. It also sets loadFailed, which Save tests before it writes. Options are two parallel
 * lists that GetOption matches by position.
 */
#include "manufacture/machines/DecoilerMachine.h"

#include <new>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "core/RelativePath.h"
#include "core/VokPath.h"
#include "database/DatabaseIds.h"
#include "database/ProfileManager.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

void TransferIntList(StoreArchive& archive, DynArray<int32_t>& list)
{
    // The count goes first, then the values. When reading, the list is emptied beforehand, so a
    // failed count leaves it empty rather than holding old values.
    int32_t count = list.Count();
    if (archive.IsReading()) {
        list.RemoveAll();
        count = 0;
    }
    if (!archive.Transfer(count))
        return;
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < count; ++i)
            archive.Transfer(list.At(i));
        return;
    }
    // The count is checked before the loop, so a damaged one cannot drive it: 100000 passes the
    // first limit, 100001 or -1 raises the error and leaves the list empty.
    if (count < 0 || count > DecoilerMachine::MaxStoredCount || !archive.CountFits(count, 4)) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        if (!archive.Transfer(value))
            return;
        list.InsertAt(value, -1);
    }
}

void TransferTexts(StoreArchive& archive, DynPtrArray<VokText>& list)
{
    int32_t count = list.Count();
    if (archive.IsReading()) {
        list.DeleteAll();
        count = 0;
    }
    if (!archive.Transfer(count))
        return;
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < count; ++i) {
            VokText empty;
            // A null entry is written as an empty text, so the number of texts still matches the
            // count; it comes back as an empty text, not as null.
            VokText* text = list.At(i);
            archive.TransferText(text ? *text : empty);
        }
        return;
    }
    if (count < 0 || count > DecoilerMachine::MaxStoredCount || !archive.CountFits(count, 4)) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        VokText* text = new (std::nothrow) VokText();
        if (!text)
            return;
        archive.TransferText(*text);
        list.InsertAt(text, -1);
    }
}

// The base folder for linkedFile. Serialise uses it both to shorten the path for writing and to
// resolve it after reading, so both directions must take the same folder.
VokText DecoilerProgramFolder()
{
    VokText folder;
    GetProgramPath(folder, 3);
    folder.EnsureLast(u'/', false);
    return folder;
}

} // namespace

DecoilerMachine::DecoilerMachine(const char16_t* machineName)
    : name(machineName ? machineName : u"Default"), fileExtension(u"DEC"), useNCFolder(1),
      namingMode(1), switches{1, 1, 1, 1, 1}, values{0, 0, 0, 0, 0}, ints{0, 0, 0}, texts(true),
      coilKeys(true), sequenceNumber(0), loadFailed(0)
{
}

DecoilerMachine::~DecoilerMachine() {}

uint32_t DecoilerMachine::ClassId() const
{
    return ClassIdValue;
}

Storable* DecoilerMachine::Create()
{
    return new (std::nothrow) DecoilerMachine();
}

void DecoilerMachine::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    VokText linked;
    VokText programFolder = DecoilerProgramFolder();
    if (archive.IsWriting() && !linkedFile.IsEmpty())
        linked = MakeRelativePath(linkedFile.CStr(), programFolder.CStr(), nullptr, false);
    // The result is kept because linkedFile is assigned only at the end; when this transfer
    // returns false the old path stays.
    bool linkedRead = archive.TransferText(linked);
    archive.TransferText(outputFolder);
    archive.TransferText(fileExtension);
    archive.TransferText(fixedFileName);
    archive.Transfer(useNCFolder);
    archive.Transfer(namingMode);
    TransferIntList(archive, labelFields);
    TransferIntList(archive, list2);
    archive.NextSection();
    // Just four of the five switches belong here; the last follows optionKeys, and values and ints
    // are split in the same way. Joining the loops would change the layout and misread existing
    // files.
    for (int32_t i = 0; i < 4; ++i)
        archive.Transfer(switches[i]);
    for (int32_t i = 0; i < 3; ++i)
        archive.TransferDouble(values[i]);
    archive.Transfer(ints[0]);
    archive.TransferDouble(values[3]);
    archive.TransferDouble(values[4]);
    archive.Transfer(ints[1]);
    archive.Transfer(ints[2]);
    archive.NextSection();
    TransferIntList(archive, optionKeys);
    archive.Transfer(switches[4]);
    TransferIntList(archive, optionValues);
    TransferTexts(archive, texts);
    TransferTexts(archive, coilKeys);
    TransferIntList(archive, coilValues);
    if (archive.IsReading() && linkedRead)
        linkedFile = linked.IsEmpty() ? linked : ResolvePath(linked.CStr(), programFolder.CStr(),
                                                             nullptr);
    archive.EndObject();
}

VokText DecoilerMachine::FilePath(const char16_t* otherName) const
{
    VokText path = ProfileManager::Get().GetDatabaseFolder();
    // The slash is dropped first so that the folder gives the same path with or without one: "D/"
    // and the name "A" become "D/DECOILER/A.VOK".
    path.DropLastIf(u'/');
    path.AppendStr(u"/DECOILER/");
    if (otherName)
        path.AppendStr(otherName);
    else
        path.Append(name);
    path.AppendStr(u".VOK");
    return path;
}

bool DecoilerMachine::EnsureFolder() const
{
    VokText folder = ProfileManager::Get().GetDatabaseFolder();
    folder.DropLastIf(u'/');
    folder.AppendStr(u"/DECOILER/");
    VokFile file(folder.CStr());
    return file.Exists() || file.CreateFolder(false);
}

bool DecoilerMachine::Load(bool quiet)
{
    VokText kept = name;
    VokText path = FilePath();
    const uint32_t silent = quiet ? 0xFFFFFFFFu
                                  : StoreArchive::ErrorNoFile | StoreArchive::ErrorEndOfFile
                                        | StoreArchive::ErrorCannotOpen;
    // Read apart, so that a damaged file leaves the record as it was.
    DecoilerMachine read(kept.CStr());
    bool ok = false;
    {
        StoreArchive archive(path.CStr(), StoreArchive::Reading, 0, silent, nullptr, false,
                             StoreArchive::TextModeDefault);
        // An archive that already has an error after opening is not read from; ok covers both
        // opening and reading.
        if (archive.ErrorBits() == 0)
            archive.TransferObject(&read);
        ok = archive.ErrorBits() == 0;
    }
    // A missing file does not count as failed, so Save may create it. A file that exists but did
    // not read sets the flag until a later Load clears it.
    loadFailed = !ok && FileExists(path.CStr()) ? 1 : 0;
    if (!ok)
        return false;
    // The class cannot be copied, so the record is written to a buffer and read back. Fields that
    // Serialise leaves out, such as sequenceNumber, keep their values.
    ByteBuffer copy;
    StoreArchive out(StoreArchive::Writing, 0, 0xFFFFFFFFu, nullptr, StoreArchive::TextModeDefault);
    StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, StoreArchive::TextModeDefault);
    ok = out.WriteObjectToBuffer(&read, copy) && in.ReadIntoObjectFromBuffer(this, copy);
    // Serialise has just replaced the name with the stored one; the old name returns so that
    // FilePath still leads to the file that was read.
    name = kept;
    return ok;
}

bool DecoilerMachine::Save()
{
    // The tests run left to right, so no folder is created for a user without the right to edit.
    if (loadFailed || !CurrentUser().HasRights(kRightEditDatabase) || !EnsureFolder())
        return false;
    VokText path = FilePath();
    bool compress = VokDatabase::Get()->userOptions.GetFileCompression(3) != 0;
    StoreArchive archive(path.CStr(), StoreArchive::Writing, 0, 0, nullptr, compress,
                         StoreArchive::TextModeDefault);
    archive.WriteObject(this);
    // Closed explicitly so that an error raised while closing still reaches the result.
    bool closed = archive.CloseFile();
    return closed && !archive.HasError();
}

int32_t DecoilerMachine::GetOption(int32_t key) const
{
    DynArray<int32_t>& keys = const_cast<DynArray<int32_t>&>(optionKeys);
    DynArray<int32_t>& valueList = const_cast<DynArray<int32_t>&>(optionValues);
    int32_t result = 0;
    for (int32_t i = 0; i < keys.Count(); ++i) {
        if (keys.At(i) != key)
            continue;
        // A key without a partner in the value list counts as 0.
        result = i < valueList.Count() ? valueList.At(i) : 0;
        // A match at the first position lets a later equal key win.
        if (i > 0)
            break;
    }
    return result;
}
