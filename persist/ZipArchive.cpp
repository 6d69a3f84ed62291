/*
 * Reads and writes zip archives with minizip, which reaches the disk through a table of functions
 * over a cached file stream. Open either lists the members or starts a temporary file beside the
 * target. For reading, a selection stores a destination in the entry, and extraction copies the
 * data to a temporary file that then replaces the destination. For writing, files are queued after
 * Open, WriteAll compresses them, and Close puts the result in place. A failed or cancelled
 * WriteAll sets m_writeFailed, which makes Close drop the new archive. Listing, extracting and
 * writing share one buffer, so they cannot overlap.
 */
#include "persist/ZipArchive.h"
#include "persist/VokFile.h"
#include "core/AnsiText.h"
#include "core/ByteBuffer.h"
#include "core/UiText.h"
#include "core/VokHeap.h"
#include "core/VokPath.h"

#include <windows.h>

#include <cstring>

// The archive file under minizip: a VokFile with a read cache, since the
// library reads its directory records in pieces of a few bytes.
struct ZipArchiveStream
{
    // The table handed to minizip. Its stream member points back at this object, so the object
    // must not be copied or moved while a reader or writer uses it.
    ZipStreamFunctions io;
    VokFile file;
    // Holds the file's bytes from cacheStart up to, but not including, cacheStart + cacheCount. A
    // count of 0 means nothing is cached.
    uint8_t* cache;
    uint64_t cacheStart;
    uint32_t cacheCount;
    // The position the library sees. The file's own position may differ, since filling the cache
    // reads ahead and a seek changes only this number.
    uint64_t position;
    bool writing;
    // Set by a failed move or a short write and kept until the next open, so closing reports the
    // error even when later writes succeed.
    bool failed;

    explicit ZipArchiveStream(const char16_t* path);
    ~ZipArchiveStream();
};

namespace {

const uint32_t kZipCacheSize = 65536;
// A zip record stores the length of a name in 16 bits, so the longest name of 65535 bytes fits
// together with its ending zero.
const uint32_t kZipNameSize = 65536;
const int32_t kZipTextWriting = 5379;
const int32_t kZipTextExtracting = 8748;
const uint32_t kZipUtf8Flag = 0x800;   // general purpose flag: name in UTF-8

// Win32 is handed backslashes.
VokText ZipSystemName(const VokText& path)
{
    VokText s(path);
    s.ReplaceChar(u'/', u'\\');
    return s;
}

// The pointer must not be used after the text is gone. Calls such as ZipWide(ZipSystemName(path))
// work because the temporary text lives until the whole expression ends.
LPCWSTR ZipWide(const VokText& s)
{
    return reinterpret_cast<LPCWSTR>(s.CStr());
}

bool ZipIsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

// A folder text: slashes, ending with a slash unless empty.
VokText ZipFolderForm(const char16_t* folder)
{
    VokText s(folder);
    s.ReplaceChar(u'\\', u'/');
    s.EnsureLast(u'/', false);
    return s;
}

// A drive letter and colon, or two leading separators.
bool ZipIsAbsolute(const VokText& name)
{
    // One leading separator alone is not absolute here, so FindEntry still puts the base folder in
    // front of such a name. "C:x" does count, although no separator follows the colon.
    const char16_t* s = name.CStr();
    if (name.Length() >= 2 && s[1] == u':' &&
        ((s[0] >= u'A' && s[0] <= u'Z') || (s[0] >= u'a' && s[0] <= u'z')))
        return true;
    return name.Length() >= 2 && ZipIsSeparator(s[0]) && ZipIsSeparator(s[1]);
}

// A member name that could lead outside the folder it is extracted to: a
// leading separator, a drive or any other colon, or a ".." part (Windows
// drops trailing dots and blanks, so "..." and ".. " count as "..").
bool ZipIsUnsafeName(const VokText& name)
{
    const char16_t* s = name.CStr();
    int32_t n = name.Length();
    if (n > 0 && ZipIsSeparator(s[0]))
        return true;
    if (name.FindChar(u':') > 0)
        return true;
    int32_t dots = 0;
    bool onlyDots = true;
    // Runs one step past the last character so that the final part is judged too. In "a/../b" the
    // separator at index 4 finds two dots and nothing else, so the name is refused; in "a..b" the
    // letters clear onlyDots and it passes. A single "." also passes.
    for (int32_t i = 0; i <= n; ++i) {
        if (i == n || ZipIsSeparator(s[i])) {
            if (onlyDots && dots >= 2)
                return true;
            dots = 0;
            onlyDots = true;
        } else if (s[i] == u'.') {
            ++dots;
        } else if (s[i] != u' ') {
            onlyDots = false;
        }
    }
    return false;
}

// The folder that stands for an empty folder argument: the main program folder.
VokText ZipProgramFolder()
{
    return ZipFolderForm(ResolvePath(u"%Main%", nullptr, nullptr).CStr());
}

// A path for display: more than 48 characters show as the first 22, "..."
// and the last 23.
VokText ZipShortPath(const VokText& path)
{
    if (path.Length() <= 48)
        return path;
    VokText s = path.Mid(1, 22);
    s.AppendStr(u"...");
    s.Append(path.Mid(path.Length() - 22, path.Length()));
    return s;
}

int32_t ZipPercent(uint64_t done, uint64_t total)
{
    // An empty file counts as complete, which also avoids dividing by zero. Otherwise the result
    // is rounded down: 2048000 of 6000000 bytes gives 34.
    if (total == 0)
        return 100;
    return int32_t(done * 100 / total);
}

// A new empty file with the prefix "VOK" in the folder; empty when none
// could be made.
VokText ZipTempFileIn(const VokText& folder)
{
    VokText where = folder.IsEmpty() ? VokText(u".") : ZipSystemName(folder);
    char16_t name[MAX_PATH + 1];
    // With 0 as the unique number Windows picks a free name and also creates the file, which
    // reserves it. The caller therefore has a real file to replace or delete, even if nothing is
    // ever written to it.
    if (!GetTempFileNameW(ZipWide(where), reinterpret_cast<LPCWSTR>(u"VOK"), 0,
                          reinterpret_cast<LPWSTR>(name)))
        return VokText();
    VokText path(name);
    path.ReplaceChar(u'\\', u'/');
    return path;
}

void ZipDeleteFile(const VokText& path)
{
    if (!path.IsEmpty())
        DeleteFileW(ZipWide(ZipSystemName(path)));
}

bool ZipLastWriteTime(const VokText& path, FILETIME* time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(ZipWide(ZipSystemName(path)), GetFileExInfoStandard, &data))
        return false;
    *time = data.ftLastWriteTime;
    return true;
}

// The member's DOS date and time taken as it stands, without a time zone.
bool ZipMemberTime(const ZipMemberInfo& info, FILETIME* time)
{
    // WriteOne makes the DOS fields from the file's time without a zone shift either, so a time
    // survives writing and extracting apart from the coarser two-second step of the DOS format.
    return DosDateTimeToFileTime(info.dosDate, info.dosTime, time) != 0;
}

void ZipSetFileTimes(const VokText& path, const FILETIME& time)
{
    HANDLE h = CreateFileW(ZipWide(ZipSystemName(path)), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Setting the time is best effort: when the file cannot be opened it keeps the time it has,
    // and the extraction still counts as done.
    if (h == INVALID_HANDLE_VALUE)
        return;
    SetFileTime(h, &time, &time, &time);
    CloseHandle(h);
}

bool ZipCreateFolder(const VokText& folder)
{
    VokFile chain(folder.CStr());
    return chain.CreateFolder(true, nullptr);
}

// An archive without members is its end record alone, at offset 0, where the
// library does not look for it.
bool ZipIsEmptyArchive(const VokText& path)
{
    VokFile file(path.CStr());
    if (!file.Open(VokFile::ModeRead))
        return false;
    uint8_t end[22];
    if (file.Size() < sizeof(end) || file.Read(end, sizeof(end)) != sizeof(end))
        return false;
    static const uint8_t signature[4] = {0x50, 0x4B, 0x05, 0x06};
    if (memcmp(end, signature, 4) != 0)
        return false;
    // Disk numbers, member counts, directory size and offset all 0.
    for (int i = 4; i < 20; ++i) {
        if (end[i] != 0)
            return false;
    }
    // The comment length is stored low byte first, and the file must end right after the comment.
    // With bytes 5 and 0 the file must be 22 + 5 = 27 bytes long; any other size is not taken for
    // an empty archive.
    uint32_t comment = end[20] | (uint32_t(end[21]) << 8);
    return file.Size() == sizeof(end) + comment;
}

// ---- the stream functions minizip reaches through the bridge -------------

ZipArchiveStream* ZipStreamOf(void* stream)
{
    return static_cast<ZipArchiveStream*>(stream);
}

bool ZipStreamOpen(void* stream, bool write)
{
    ZipArchiveStream* s = ZipStreamOf(stream);
    if (s->file.IsOpen())
        return false;
    s->writing = write;
    s->failed = false;
    s->position = 0;
    s->cacheCount = 0;
    return s->file.Open(write ? VokFile::ModeWrite : VokFile::ModeRead);
}

// Moves the file to the stream's position before a transfer.
bool ZipStreamPlace(ZipArchiveStream* s)
{
    // Spares a seek when transfers follow one another, since the file then already stands at the
    // right place.
    if (s->file.Position() == s->position)
        return true;
    return s->file.SeekTo(s->position) == s->position;
}

uint32_t ZipStreamRead(void* stream, void* block, uint32_t n)
{
    ZipArchiveStream* s = ZipStreamOf(stream);
    uint8_t* p = static_cast<uint8_t*>(block);
    uint32_t done = 0;
    while (done < n) {
        // A request may span two fills. With bytes 0 to 65535 cached, reading 100 bytes at 65500
        // copies 36 here, moves to 65536, refills below and takes the remaining 64 in the next
        // round.
        if (s->cacheCount && s->position >= s->cacheStart &&
            s->position < s->cacheStart + s->cacheCount) {
            uint64_t have = s->cacheStart + s->cacheCount - s->position;
            uint32_t k = have < n - done ? uint32_t(have) : n - done;
            memcpy(p + done, s->cache + (s->position - s->cacheStart), k);
            done += k;
            s->position += k;
            continue;
        }
        if (!ZipStreamPlace(s)) {
            s->failed = true;
            break;
        }
        // A remainder at least as large as the cache goes straight to the caller's block, as does
        // every read when the cache could not be allocated. This is a single read, so at the end
        // of the file the count returned is smaller than n.
        if (!s->cache || n - done >= kZipCacheSize) {
            uint64_t got = s->file.Read(p + done, n - done);
            done += uint32_t(got);
            s->position += got;
            break;
        }
        s->cacheStart = s->position;
        s->cacheCount = uint32_t(s->file.Read(s->cache, kZipCacheSize));
        // Nothing more could be read, so the loop must end here or it would try the same fill
        // forever. The caller sees a count below n.
        if (s->cacheCount == 0)
            break;
    }
    return done;
}

uint32_t ZipStreamWrite(void* stream, const void* block, uint32_t n)
{
    ZipArchiveStream* s = ZipStreamOf(stream);
    // A stream opened for reading refuses writes, and the refusal is remembered in failed like any
    // other write error.
    if (!s->writing || !ZipStreamPlace(s)) {
        s->failed = true;
        return 0;
    }
    uint64_t put = s->file.Write(block, n);
    s->position += put;
    if (put != n)
        s->failed = true;
    return uint32_t(put);
}

uint64_t ZipStreamTell(void* stream)
{
    return ZipStreamOf(stream)->position;
}

bool ZipStreamSeek(void* stream, int64_t offset, int origin)
{
    ZipArchiveStream* s = ZipStreamOf(stream);
    int64_t base;
    if (origin == 0)
        base = 0;
    else if (origin == 1)
        base = int64_t(s->position);
    else if (origin == 2)
        base = int64_t(s->file.Size());
    else
        return false;
    // The sum is checked before it is stored, so an overflow or a target before the start leaves
    // the position unchanged. A target beyond the end is accepted, and the file itself moves only
    // at the next transfer.
    int64_t target;
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        return false;
    s->position = uint64_t(target);
    return true;
}

bool ZipStreamClose(void* stream)
{
    ZipArchiveStream* s = ZipStreamOf(stream);
    s->cacheCount = 0;
    bool closed = s->file.Close();
    // The file is closed in any case, but the result is also false when an earlier transfer
    // failed. This is how a lost write can still reach whoever closes the archive.
    return closed && !s->failed;
}

bool ZipStreamFailed(void* stream)
{
    return ZipStreamOf(stream)->failed;
}

} // namespace

ZipArchiveStream::ZipArchiveStream(const char16_t* path)
    : file(path), cache(nullptr), cacheStart(0), cacheCount(0), position(0), writing(false),
      failed(false)
{
    io.open = ZipStreamOpen;
    io.read = ZipStreamRead;
    io.write = ZipStreamWrite;
    io.tell = ZipStreamTell;
    io.seek = ZipStreamSeek;
    io.close = ZipStreamClose;
    io.failed = ZipStreamFailed;
    io.stream = this;
    // Without the cache every read goes to the file.
    cache = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(kZipCacheSize));
}

ZipArchiveStream::~ZipArchiveStream()
{
    VokHeap::Instance()->Free(cache);
}

ZipEntry::ZipEntry() : size(0)
{
    // Both are plain records that can be cleared byte by byte. An entry queued by AddFile starts
    // with these zeros; its position and size are not filled in when it is written.
    memset(&info, 0, sizeof(info));
    memset(&position, 0, sizeof(position));
}

ZipArchive::ZipArchive()
    : m_buffer(nullptr), m_reader(nullptr), m_writer(nullptr), m_stream(nullptr), m_mode(ModeClosed),
      m_writeFailed(0), m_members(true)
{
}

ZipArchive::~ZipArchive()
{
    // Close comes before DropStream because the open reader or writer still uses the stream's
    // function table. For an archive being written this also publishes it, unless a write failed
    // or was cancelled.
    if (m_mode != ModeClosed)
        Close();
    DropStream();
    m_members.DeleteAll();
    m_selection.RemoveAll();
    delete m_buffer;
}

void ZipArchive::SetError(const char16_t* format, ...)
{
    // The arguments are not type checked: %s needs a CStr() pointer, not a VokText, and %i a
    // 32-bit integer. The text stays until the next failure, so it means something only after a
    // call has failed.
    va_list args;
    va_start(args, format);
    m_error.FormatV(format, args);
    va_end(args);
}

void ZipArchive::ShowStatus(int32_t textId, const VokText& path)
{
    if (!m_monitor.StatusLine())
        return;
    VokText text(UiText(textId));
    text.AppendStr(u"\n\n");
    text.Append(ZipShortPath(path));
    m_monitor.SetStatus(text);
}

void ZipArchive::DropStream()
{
    delete m_stream;
    m_stream = nullptr;
}

bool ZipArchive::Open(const char16_t* path, uint32_t mode)
{
    if (m_mode != ModeClosed)
        Close();
    DropStream();
    m_path.AssignStr(path);
    m_selection.RemoveAll();
    m_members.DeleteAll();
    m_writeFailed = 0;
    if (!m_buffer)
        m_buffer = new ByteBuffer(BufferSize);
    // A buffer of another size means its memory could not be had. It is deleted so that the next
    // Open tries again.
    if (m_buffer->Size() != BufferSize) {
        delete m_buffer;
        m_buffer = nullptr;
        SetError(u"Out of Memory");
        return false;
    }
    if (mode == ModeReading)
        return OpenReading();
    if (mode == ModeWriting)
        return OpenWriting();
    // Any other mode fails without setting an error text, after the previous archive has been
    // closed and its lists emptied.
    return false;
}

bool ZipArchive::OpenReading()
{
    m_stream = new ZipArchiveStream(m_path.CStr());
    m_reader = ZipReaderOpen(&m_stream->io);
    if (!m_reader) {
        DropStream();
        // The library's refusal is not final: a valid archive without members is accepted with
        // m_reader left null, which Close allows for.
        if (ZipIsEmptyArchive(m_path)) {
            m_mode = ModeReading;
            return true;
        }
        SetError(u"Failed to Open \"%s\"", m_path.CStr());
        return false;
    }

    // The transfer buffer doubles as space for the names, because no member data is copied during
    // the listing.
    char* name = reinterpret_cast<char*>(m_buffer->Data());
    int32_t number = 1;
    int step = ZipReaderFirst(m_reader);
    while (step > 0) {
        ZipEntry* entry = new ZipEntry;
        // The position is saved so that CopyMember can later jump straight to this member instead
        // of walking the directory again.
        bool ok = ZipReaderGetPosition(m_reader, &entry->position) &&
                  ZipReaderOpenMember(m_reader);
        if (ok) {
            ok = ZipReaderInfo(m_reader, &entry->info, &entry->size, name, kZipNameSize);
            // Opening checked the local header; the data is checked when read.
            ZipReaderCloseMember(m_reader);
        }
        if (!ok) {
            delete entry;
            break;
        }
        AnsiText stored;
        // Without the flag the bytes are converted with the code page AnsiText starts with.
        if (entry->info.flags & kZipUtf8Flag)
            stored.SetCodePage(CP_UTF8);
        stored.AssignStr(name);
        entry->name = stored.ToWide();
        m_members.InsertAt(entry, -1);
        ++number;
        step = ZipReaderNext(m_reader);
    }
    // Only 0 means that the end of the directory was reached. A negative step is an error from the
    // library, and a member that failed above leaves the loop with step still positive, so both
    // end here. The number counts from 1: if moving on from the second member fails, the message
    // says 3.
    if (step != 0) {
        SetError(u"Corrupt File \"%s\" @ Index %i", m_path.CStr(), number);
        m_members.DeleteAll();
        ZipReaderClose(m_reader);
        m_reader = nullptr;
        DropStream();
        return false;
    }
    m_mode = ModeReading;
    return true;
}

bool ZipArchive::OpenWriting()
{
    // The new archive is written beside the target and put in its place by
    // Close, so the two lie on one volume.
    VokText folder = FolderOf(m_path.CStr(), false);
    m_tempPath = ZipTempFileIn(folder);
    if (m_tempPath.IsEmpty()) {
        SetError(u"Failed to Create \"%s\"", m_path.CStr());
        return false;
    }
    m_stream = new ZipArchiveStream(m_tempPath.CStr());
    m_writer = ZipWriterOpen(&m_stream->io);
    if (!m_writer) {
        DropStream();
        SetError(u"Failed to Create \"%s\"", m_tempPath.CStr());
        // The temporary file already exists at this point, so it must be removed, and only after
        // the stream that used it is gone.
        ZipDeleteFile(m_tempPath);
        m_tempPath.Clear();
        return false;
    }
    m_mode = ModeWriting;
    return true;
}

bool ZipArchive::Close()
{
    bool ok = false;
    if (m_mode == ModeReading) {
        // An empty archive is read without the library.
        ok = !m_reader || ZipReaderClose(m_reader);
        if (!ok)
            SetError(u"Failed to Close Zip File");
    } else if (m_mode == ModeWriting) {
        // Runs even after a failed write, since it ends the library's use of the stream. It must
        // also come before the replacement, because it writes the archive's closing records.
        bool closed = ZipWriterClose(m_writer);
        if (m_writeFailed) {
            // The reason is already in the error text; the old file stays.
        } else if (!closed) {
            SetError(u"Failed to Close ZIP File");
        } else if (!VokFile::ReplaceWithFile(m_tempPath.CStr(), m_path.CStr())) {
            SetError(u"Failed to Replace \"%s\"", m_path.CStr());
        } else {
            ok = true;
        }
        if (!ok)
            ZipDeleteFile(m_tempPath);
        m_tempPath.Clear();
    }
    // The entries are kept, so names can still be looked up after closing; the next Open deletes
    // them.
    m_reader = nullptr;
    m_writer = nullptr;
    DropStream();
    m_mode = ModeClosed;
    m_writeFailed = 0;
    return ok;
}

ZipEntry* ZipArchive::GetEntry(int32_t index)
{
    // The archive keeps ownership of the entry. The pointer is valid until the next Open or the
    // end of the archive.
    if (index < 0 || index >= m_members.Count())
        return nullptr;
    return m_members.At(index);
}

VokText ZipArchive::GetEntryName(int32_t index)
{
    ZipEntry* entry = GetEntry(index);
    return entry ? entry->name : VokText();
}

VokText ZipArchive::GetEntryFileName(int32_t index)
{
    ZipEntry* entry = GetEntry(index);
    return entry ? FileNameOf(entry->name.CStr(), false) : VokText();
}

VokText ZipArchive::GetEntryFolder(int32_t index)
{
    ZipEntry* entry = GetEntry(index);
    return entry ? FolderOf(entry->name.CStr(), false) : VokText();
}

int32_t ZipArchive::FindEntry(const char16_t* name, const char16_t* baseFolder)
{
    VokText wanted(name);
    VokText base = ZipFolderForm(baseFolder);
    // Three ways to compare, and the first match wins. With base "C:\data" the member "a/b.txt" is
    // compared as "C:/data/a/b.txt". Without a base, "b.txt" matches that member by its file name,
    // while "a/b.txt" needs the full member name.
    bool fileNameOnly = base.IsEmpty() && FolderOf(name, false).IsEmpty();
    for (int32_t i = 0; i < m_members.Count(); ++i) {
        const VokText& member = m_members.At(i)->name;
        VokText prepared;
        if (!base.IsEmpty()) {
            if (!ZipIsAbsolute(member))
                prepared = base;
            prepared.Append(member);
        } else if (fileNameOnly) {
            prepared = FileNameOf(member.CStr(), false);
        } else {
            prepared = member;
        }
        if (prepared.ComparePath(wanted.CStr()) == 0)
            return i;
    }
    return -1;
}

int32_t ZipArchive::SelectEntry(int32_t index, const char16_t* destination)
{
    ZipEntry* entry = GetEntry(index);
    if (!entry)
        return 0;
    // The destination belongs to the entry, not to the selection, so selecting a member again
    // changes where an earlier selection of it goes.
    entry->destination.AssignStr(destination);
    return m_selection.InsertAt(index, -1);
}

int32_t ZipArchive::SelectEntryToFolder(int32_t index, const char16_t* folder)
{
    ZipEntry* entry = GetEntry(index);
    if (!entry)
        return 0;
    VokText base = ZipFolderForm(folder);
    if (base.IsEmpty())
        base = ZipProgramFolder();

    VokText name(entry->name);
    // Checked on the name as stored, before anything is cut from it. The index is still selected,
    // so that ExtractMember can report the name.
    if (ZipIsUnsafeName(name)) {
        entry->destination.Clear();
        return m_selection.InsertAt(index, -1);
    }
    // Leading "./" parts name the folder itself.
    while (name.Length() >= 2 && name.CStr()[0] == u'.' && ZipIsSeparator(name.CStr()[1]))
        name.Cut(1, 2);
    if (name.EqualsNoCase(u"."))
        name.Clear();
    // The base ends with a slash, so the parts join directly: "out" and "./docs/a.txt" give
    // "out/docs/a.txt". A member named "." leaves the base alone, which ExtractMember treats as a
    // folder.
    entry->destination = base;
    entry->destination.Append(name);
    return m_selection.InsertAt(index, -1);
}

int32_t ZipArchive::SelectAllToFolder(const char16_t* folder)
{
    m_selection.RemoveAll();
    for (int32_t i = 0; i < m_members.Count(); ++i)
        SelectEntryToFolder(i, folder);
    return m_selection.Count();
}

int32_t ZipArchive::ClearSelection()
{
    int32_t n = m_selection.Count();
    m_selection.RemoveAll();
    return n;
}

int32_t ZipArchive::ExtractSelected(bool overwrite, bool onlyIfNewer)
{
    if (m_mode != ModeReading)
        return 0;
    int32_t n = m_selection.Count();
    int32_t handled = 0;
    m_monitor.BeginStage(n);
    for (int32_t k = 0; k < n; ++k) {
        // A failure does not end the loop. The return value then falls short of the selection
        // count, and only the last error text remains.
        if (ExtractMember(m_selection.At(k), overwrite, onlyIfNewer))
            ++handled;
        m_monitor.Step();
    }
    m_monitor.EndStage();
    return handled;
}

bool ZipArchive::ExtractOne(int32_t index, const char16_t* folder, bool overwrite, bool onlyIfNewer)
{
    // The caller's selection is set aside so that the count of 1 can only mean this member, and it
    // is put back whatever the outcome. The entry's destination keeps the new value.
    DynArray<int32_t> kept(m_selection);
    m_selection.RemoveAll();
    bool ok = SelectEntryToFolder(index, folder) == 1 && ExtractSelected(overwrite, onlyIfNewer) == 1;
    m_selection.Assign(kept);
    return ok;
}

bool ZipArchive::ExtractMember(int32_t index, bool overwrite, bool onlyIfNewer)
{
    ZipEntry* entry = GetEntry(index);
    if (!entry)
        return false;
    const VokText& destination = entry->destination;
    if (destination.IsEmpty()) {
        SetError(u"Unsafe Name \"%s\" in \"%s\"", entry->name.CStr(), m_path.CStr());
        return false;
    }

    // A folder member only needs its folder.
    if (ZipIsSeparator(destination.LastChar())) {
        if (FileExists(destination.CStr()) || ZipCreateFolder(destination))
            return true;
        SetError(u"Unable to Create Path \"%s\"", destination.CStr());
        return false;
    }

    FILETIME memberTime;
    // Without a usable time in the archive, onlyIfNewer has no effect and an existing file is
    // overwritten if that is allowed.
    bool haveTime = ZipMemberTime(entry->info, &memberTime);
    if (FileExists(destination.CStr())) {
        if (!overwrite)
            return true;
        FILETIME existing;
        // Only a strictly newer file is left alone; with equal times the member is extracted
        // again.
        if (onlyIfNewer && haveTime && ZipLastWriteTime(destination, &existing) &&
            CompareFileTime(&existing, &memberTime) > 0)
            return true;
    }

    VokText folder = FolderOf(destination.CStr(), false);
    if (!folder.IsEmpty() && !FileExists(folder.CStr()) && !ZipCreateFolder(folder)) {
        SetError(u"Unable to Create Path \"%s\"", folder.CStr());
        return false;
    }
    // The member is read into a file beside its destination, which it then
    // replaces, so a failure leaves an existing file as it was.
    VokText tempPath = ZipTempFileIn(folder);
    if (tempPath.IsEmpty()) {
        SetError(u"Failed to Create \"%s\"", destination.CStr());
        return false;
    }
    if (!CopyMember(index, entry, tempPath)) {
        ZipDeleteFile(tempPath);
        return false;
    }
    // Done while the file still has its temporary name and CopyMember has closed it, so the time
    // is set before the file takes its final place.
    if (haveTime)
        ZipSetFileTimes(tempPath, memberTime);
    if (!VokFile::ReplaceWithFile(tempPath.CStr(), destination.CStr())) {
        SetError(u"Unable to Replace File \"%s\"", destination.CStr());
        ZipDeleteFile(tempPath);
        return false;
    }
    return true;
}

bool ZipArchive::CopyMember(int32_t index, ZipEntry* entry, const VokText& tempPath)
{
    VokFile out(tempPath.CStr());
    if (!out.Open(VokFile::ModeWrite)) {
        SetError(u"Failed to Create \"%s\"", tempPath.CStr());
        return false;
    }
    if (!ZipReaderGoTo(m_reader, &entry->position) || !ZipReaderOpenMember(m_reader)) {
        SetError(u"Corrupt File \"%s\" @ %i", m_path.CStr(), index);
        // The output file is closed on every way out once it was opened, because the caller next
        // deletes or replaces it.
        out.Close();
        return false;
    }

    m_monitor.BeginStage(100);
    ShowStatus(kZipTextExtracting, entry->destination);
    // The size in the directory is only compared with what the data gives;
    // the library stops at it and checks the data's CRC.
    uint8_t* block = m_buffer->Data();
    uint64_t total = 0;
    bool ok = true;
    for (;;) {
        // A negative count is an error and 0 is the end of the data; anything else is the number
        // of bytes now in the block.
        int32_t got = ZipReaderRead(m_reader, block, BufferSize);
        if (got < 0) {
            SetError(u"Error Reading File \"%s\"", m_path.CStr());
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (out.Write(block, uint64_t(got)) != uint64_t(got)) {
            SetError(u"Error Writing to File \"%s\"", tempPath.CStr());
            ok = false;
            break;
        }
        total += uint64_t(got);
        m_monitor.SetStagePos(ZipPercent(total, entry->size));
    }
    // Catches data that ended early without a read error, which would otherwise leave a shortened
    // file that looks complete.
    if (ok && total != entry->size) {
        SetError(u"Error Reading File \"%s\"", m_path.CStr());
        ok = false;
    }
    // minizip reports a wrong CRC when the member is closed, so this result decides too. The call
    // stands first so that it runs after an error as well, while the test of ok keeps the first
    // error text.
    if (!ZipReaderCloseMember(m_reader) && ok) {
        SetError(u"Error Reading File \"%s\"", m_path.CStr());
        ok = false;
    }
    m_monitor.EndStage();
    if (!out.Close() && ok) {
        SetError(u"Error Writing to File \"%s\"", tempPath.CStr());
        ok = false;
    }
    return ok;
}

int32_t ZipArchive::AddFile(const char16_t* source, const char16_t* name)
{
    ZipEntry* entry = new ZipEntry;
    // The source path goes into the destination field, where WriteOne looks for it. Files must be
    // queued after Open, which empties the list, and nothing is read until WriteAll.
    entry->destination.AssignStr(source);
    entry->name.AssignStr(name);
    m_members.InsertAt(entry, -1);
    return 1;
}

bool ZipArchive::WriteAll(int32_t level)
{
    if (m_mode != ModeWriting || !m_writer)
        return false;
    int32_t n = m_members.Count();
    bool stop = false;
    m_monitor.BeginStage(n);
    for (int32_t i = 0; i < n && !stop; ++i) {
        // Cancelling takes effect between files; a file already started is written to its end.
        if (m_monitor.IsCancelled())
            break;
        WriteOne(m_members.At(i), i + 1, level, stop);
        m_monitor.Step();
    }
    m_monitor.EndStage();
    // Tested again because the flag may be raised during the last file, after the check in the
    // loop. An error that already stopped the writing keeps its own text.
    if (!stop && m_monitor.IsCancelled()) {
        SetError(u"Writing \"%s\" Cancelled", m_path.CStr());
        stop = true;
    }
    // Close publishes nothing after this.
    if (stop)
        m_writeFailed = 1;
    return !stop;
}

// Adds one queued file. A member that cannot be started is reported and
// skipped; a read or write failure sets stop.
bool ZipArchive::WriteOne(ZipEntry* entry, int32_t number, int32_t level, bool& stop)
{
    const VokText& source = entry->destination;
    VokFile in(source.CStr());
    FILETIME lastWrite;
    if (!ZipLastWriteTime(source, &lastWrite) || !in.Open(VokFile::ModeRead)) {
        SetError(u"Unable to Open File \"%s\"", source.CStr());
        stop = true;
        return false;
    }

    ZipMemberInfo info;
    memset(&info, 0, sizeof(info));
    WORD dosDate = 0, dosTime = 0;
    FileTimeToDosDateTime(&lastWrite, &dosDate, &dosTime);
    info.dosDate = dosDate;
    info.dosTime = dosTime;
    SYSTEMTIME broken;
    if (FileTimeToSystemTime(&lastWrite, &broken)) {
        info.second = broken.wSecond;
        info.minute = broken.wMinute;
        info.hour = broken.wHour;
        info.day = broken.wDay;
        // Windows counts months from 1 and this record from 0, so March is stored as 2.
        info.month = broken.wMonth - 1;
        info.year = broken.wYear;
    }
    entry->info = info;

    AnsiText stored(entry->name.CStr());
    uint64_t size = in.Size();
    // Method 8 is deflate and 0 is stored. The last argument asks for 64-bit sizes from 4294967295
    // bytes on, since that value in a 32-bit size field is the zip64 marker and cannot stand for a
    // real size.
    if (!ZipWriterBeginMember(m_writer, stored.CStr(), &info, level ? 8 : 0, level,
                              size >= 0xFFFFFFFFu)) {
        SetError(u"Error Adding File \"%s\" (%i) to \"%s\"", entry->name.CStr(), number,
                 m_tempPath.CStr());
        return false;
    }

    m_monitor.BeginStage(100);
    ShowStatus(kZipTextWriting, source);
    uint8_t* block = m_buffer->Data();
    uint64_t done = 0;
    while (done < size) {
        // A file of 5000000 bytes goes in pieces of 2048000, 2048000 and 904000, showing 40, 81
        // and 100 percent. The size was taken at the start, so a file that shrinks meanwhile gives
        // a short read and stops the writing; an empty file skips the loop.
        uint32_t chunk = size - done < BufferSize ? uint32_t(size - done) : BufferSize;
        if (in.Read(block, chunk) != chunk) {
            SetError(u"Error Reading from File \"%s\"", source.CStr());
            stop = true;
            break;
        }
        if (!ZipWriterWrite(m_writer, block, chunk)) {
            SetError(u"Error Writing File \"%s\" to \"%s\"", source.CStr(), m_tempPath.CStr());
            stop = true;
            break;
        }
        done += chunk;
        m_monitor.SetStagePos(ZipPercent(done, size));
    }
    m_monitor.EndStage();
    // The member is ended even after an error, since the call is evaluated first. The test of stop
    // only keeps the earlier error text from being replaced.
    if (!ZipWriterEndMember(m_writer) && !stop) {
        SetError(u"Error Writing File \"%s\" to \"%s\"", source.CStr(), m_tempPath.CStr());
        stop = true;
    }
    in.Close();
    return !stop;
}
