/*
 * Presents a disk file or a block of memory as one stream with a position, which can also be text
 * or compressed. The position is logical: a write buffer may hold bytes the system has not yet
 * received, so reads and seeks flush it first. A write-only open usually fills a temporary file
 * while the target is held open; closing flushes and then moves or packs the content into place,
 * provided that the writes succeeded. Abandoning skips that last step. Clean-up after a failed
 * open keeps the last-error value, so the caller sees the cause.
 */
#include "persist/VokFile.h"
#include "persist/TempFileName.h"
#include "core/ByteBuffer.h"
#include "core/VokPath.h"
#include "core/VokHeap.h"

#include <windows.h>

#include <cstring>

namespace {

const uint64_t kVokFileRetryPeriod = 5000; // ms
const DWORD kVokFileRetryPause = 100;       // ms

// Win32 is handed backslashes.
VokText VokFileSystemName(const VokText& name)
{
    VokText s(name);
    s.ReplaceChar(u'/', u'\\');
    return s;
}

// Deletes a file without disturbing the last-error value of the failure
// that is being reported.
void VokFileDeleteQuietly(const VokText& name)
{
    if (name.IsEmpty())
        return;
    DWORD error = GetLastError();
    DeleteFileW(reinterpret_cast<LPCWSTR>(VokFileSystemName(name).CStr()));
    SetLastError(error);
}

// The steps of a replacement as the system takes them.
bool VokFileFlushHandle(HANDLE h)
{
    // Takes over the handle and closes it. An invalid handle returns false at once, so a failed
    // CreateFileW can be passed straight in with its error code intact.
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = FlushFileBuffers(h) != 0;
    DWORD error = GetLastError();
    CloseHandle(h);
    if (!ok)
        SetLastError(error);
    return ok;
}

bool VokFileFlushFile(const char16_t* path)
{
    return VokFileFlushHandle(CreateFileW(reinterpret_cast<LPCWSTR>(path), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool VokFileMoveFile(const char16_t* from, const char16_t* to)
{
    // Copying is not allowed, so a move to another volume fails; ReplaceWithFile therefore needs
    // its temporary file on the target's volume. Write-through makes the call wait until the move
    // is on the disk.
    return MoveFileExW(reinterpret_cast<LPCWSTR>(from), reinterpret_cast<LPCWSTR>(to),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// A folder is flushed through a handle with write access (Wine then syncs
// the folder itself); false where the system cannot.
bool VokFileFlushFolder(const char16_t* folder)
{
    // Backup semantics is what lets CreateFileW open a folder at all.
    return VokFileFlushHandle(CreateFileW(reinterpret_cast<LPCWSTR>(folder), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                          nullptr));
}

FileReplaceSteps g_fileReplaceSteps = {VokFileFlushFile, VokFileMoveFile, VokFileFlushFolder};

// CreateFileW, tried every 100 ms for up to 5 s with retry. A reader that
// needs data waits for a file that is still being written.
HANDLE VokFileOpenWithRetry(const VokText& path, DWORD access, DWORD share, DWORD creation,
                            DWORD attributes, bool retry, bool needData)
{
    VokText name = VokFileSystemName(path);
    uint64_t start = GetTickCount64();
    for (;;) {
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(name.CStr()), access, share, nullptr,
                               creation, attributes, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            // needData counts only together with retry: without retry an empty file opens
            // normally.
            if (!retry || !needData)
                return h;
            LARGE_INTEGER size;
            if (GetFileSizeEx(h, &size) && size.QuadPart > 0)
                return h;
            CloseHandle(h);
            SetLastError(ERROR_HANDLE_EOF);
        }
        if (!retry || GetTickCount64() - start >= kVokFileRetryPeriod)
            return INVALID_HANDLE_VALUE;
        DWORD error = GetLastError();
        Sleep(kVokFileRetryPause);
        SetLastError(error);
    }
}

} // namespace

VokFile::VokFile(const char16_t* path)
    : m_readBuffer(nullptr), m_readIndex(0), m_readCount(0), m_writeBuffer(nullptr),
      m_writeFill(0), m_codePage(0), m_handle(INVALID_HANDLE_VALUE), m_mode(0), m_position(0),
      m_size(0), m_utf16Text(0), m_compress(0), m_memory(nullptr), m_memoryCapacity(0),
      m_inMemory(0), m_ownsMemory(0), m_path(path), m_guard(nullptr), m_createdNew(0),
      m_writeFailed(0)
{
}

VokFile::VokFile(const char16_t* path, uint32_t mode, uint32_t share, uint32_t attributes,
                 bool retry)
    : VokFile(path)
{
    // A constructor has no result, so the caller has to ask IsOpen().
    Open(mode, share, attributes, retry, false);
}

VokFile::~VokFile()
{
    // Closing here keeps the written data, replacement of the target included; to drop it,
    // Abandon() must come first.
    Close();
}

bool VokFile::IsOpen() const
{
    return m_inMemory || m_handle != INVALID_HANDLE_VALUE;
}

// Reading opens the file itself, or its unpacked form with compress. Writing alone puts the
// content in a temporary file that CloseFile later moves or packs over the target, unless the
// target is new and plain. Reading and writing together works on the file in place. A failure
// undoes what was created and leaves the object closed.
bool VokFile::Open(uint32_t mode, uint32_t share, uint32_t attributes, bool retry, bool compress)
{
    if (IsOpen() || m_path.IsEmpty() || mode == 0)
        return false;

    const bool reading = (mode & ModeRead) != 0;
    const bool writing = (mode & ModeWrite) != 0;
    DWORD access = 0;
    DWORD creation = OPEN_EXISTING;
    if (reading)
        access |= GENERIC_READ;
    if (writing) {
        access |= GENERIC_WRITE;
        creation = reading ? OPEN_ALWAYS : CREATE_ALWAYS;
    }
    DWORD shareMode;
    // A share of 2 lets others read, another nonzero value locks everyone out, and 0 chooses by
    // mode: readers allow other readers, writers allow nobody.
    if (share != 0)
        shareMode = share == 2 ? FILE_SHARE_READ : 0;
    else
        shareMode = writing ? 0 : FILE_SHARE_READ;

    m_utf16Text = 0;
    m_inMemory = 0;
    m_mode = 0;
    m_compress = compress ? 1 : 0;
    m_actualName.Clear();
    m_createdNew = 0;
    m_writeFailed = 0;

    VokText temp;
    if (compress && reading && !writing) {
        ByteBuffer memory;
        // The unpacked data comes back in memory or, when temp is named, in a temporary file.
        // ErrorNotCompressed is no failure: the plain file is then opened as if compress were off.
        if (DecompressFile(m_path.CStr(), temp, &memory, retry)) {
            if (temp.IsEmpty()) {
                uint64_t n = memory.Size();
                m_memory = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(n));
                if (n && !m_memory) {
                    m_compress = 0;
                    return false;
                }
                if (n)
                    memcpy(m_memory, memory.Data(), n);
                m_memoryCapacity = n;
                m_ownsMemory = 1;
                m_inMemory = 1;
                m_size = n;
                m_position = 0;
                m_mode = mode;
                m_utf16Text = (mode & ModeText) && (mode & ModeUtf16) ? 1 : 0;
                return true;
            }
            m_actualName = temp;
        } else if (GetLastError() != ErrorNotCompressed) {
            m_compress = 0;
            return false;
        }
    } else if (writing && !reading) {
        // The target is held, not cut, while the new content is written
        // elsewhere: it keeps its old content until the new one is complete.
        // A target that does not exist yet is created here.
        HANDLE target = VokFileOpenWithRetry(m_path, access, shareMode, OPEN_ALWAYS, attributes,
                                             retry, false);
        if (target == INVALID_HANDLE_VALUE) {
            m_compress = 0;
            return false;
        }
        // CreateFileW with OPEN_ALWAYS succeeds either way and tells the cases apart only by the
        // last error, so this must come before another system call.
        bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
        if (!compress && !existed) {
            // A new file is written in place.
            m_handle = target;
            m_createdNew = 1;
            m_actualName = m_path;
        } else {
            // Packed output gets its final form in PackInto, so its raw data may lie in the
            // system's temporary folder. A plain file is renamed over the target, which needs the
            // same volume, hence the target's own folder, or the current one for a bare name.
            if (compress) {
                temp = NewTempFile(nullptr);
            } else {
                VokText folder = FolderOf(m_path.CStr(), false);
                temp = NewTempFile(folder.IsEmpty() ? u"." : folder.CStr());
            }
            if (temp.IsEmpty()) {
                DWORD error = GetLastError();
                CloseHandle(target);
                if (!existed)
                    VokFileDeleteQuietly(m_path);
                m_compress = 0;
                SetLastError(compress ? ErrorWriteFailed : error);
                return false;
            }
            // Held until CloseFile, so the share mode chosen above keeps others off the target
            // while the temporary file is filled.
            m_guard = target;
            m_createdNew = existed ? 0 : 1;
            m_actualName = temp;
        }
    }
    // Still empty for a plain read, a file open for both, and a compressed read that met an
    // unpacked file.
    if (m_actualName.IsEmpty()) {
        VokFileDeleteQuietly(temp);
        m_compress = 0;
        m_actualName = m_path;
    }

    m_position = 0;
    m_size = 0;
    // A new plain target already has its handle. A read-only open passes needData, so with retry
    // it also waits for the file to be non-empty.
    if (m_handle == INVALID_HANDLE_VALUE
        && !OpenHandle(access, shareMode, creation, attributes, retry, reading && !writing)) {
        DWORD error = GetLastError();
        // The temporary file goes, the target is released, and it is deleted if this call created
        // it.
        if (m_actualName.ComparePath(m_path.CStr()) != 0)
            VokFileDeleteQuietly(m_actualName);
        if (m_guard) {
            CloseHandle(m_guard);
            m_guard = nullptr;
        }
        if (m_createdNew)
            VokFileDeleteQuietly(m_path);
        m_createdNew = 0;
        m_compress = 0;
        m_actualName.Clear();
        SetLastError(error);
        return false;
    }
    m_mode = mode;
    LARGE_INTEGER size;
    m_size = GetFileSizeEx(m_handle, &size) ? uint64_t(size.QuadPart) : 0;

    // When reading, the file's first bytes decide the text form and ModeUtf16 is not asked. A
    // write-only UTF-16 file gets its mark here, so the caller's text starts at position 2.
    if (reading && (mode & ModeText)) {
        CheckTextStart();
    } else if (writing && (mode & ModeText) && (mode & ModeUtf16)) {
        static const uint8_t mark[2] = {0xFF, 0xFE};
        m_utf16Text = 1;
        Write(mark, 2);
    }
    return true;
}

bool VokFile::OpenHandle(uint32_t access, uint32_t share, uint32_t creation, uint32_t attributes,
                         bool retry, bool needData)
{
    HANDLE h = VokFileOpenWithRetry(m_actualName, access, share, creation, attributes, retry,
                                    needData);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    m_handle = h;
    return true;
}

// Opens the named file itself, emptied, for reading and writing with no sharing. As the mode is
// not write-only, CloseFile has no replacement to make.
bool VokFile::OpenScratch()
{
    if (IsOpen() || m_path.IsEmpty())
        return false;
    m_utf16Text = 0;
    m_inMemory = 0;
    m_compress = 0;
    m_createdNew = 0;
    m_writeFailed = 0;
    m_actualName = m_path;
    m_position = 0;
    m_size = 0;
    if (!OpenHandle(GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, NormalAttributes, false,
                    false)) {
        m_actualName.Clear();
        return false;
    }
    m_mode = ModeRead | ModeWrite;
    return true;
}

VokText VokFile::NewTempFile(const char16_t* folder)
{
    if (!folder || !*folder)
        return TempFileName();
    VokText where = VokFileSystemName(VokText(folder));
    char16_t name[MAX_PATH + 1];
    // The 0 makes the system find a free name and create the empty file, so the name is taken from
    // then on. On failure the result is empty.
    if (!GetTempFileNameW(reinterpret_cast<LPCWSTR>(where.CStr()), reinterpret_cast<LPCWSTR>(u"VOK"),
                          0, reinterpret_cast<LPWSTR>(name)))
        return VokText();
    VokText made(name);
    made.ReplaceChar(u'\\', u'/');
    return made;
}

bool VokFile::ReplaceWithFile(const char16_t* temp, const char16_t* target)
{
    if (!temp || !*temp || !target || !*target)
        return false;
    VokText from = VokFileSystemName(VokText(temp));
    VokText to = VokFileSystemName(VokText(target));
    const FileReplaceSteps& steps = g_fileReplaceSteps;
    // The new data is on the disk before any name points at it. A file that
    // cannot be flushed is not put in place.
    if (!steps.flushFile(from.CStr()))
        return false;
    // One rename within the folder: the target is either the old file or the
    // new one, never a part of either.
    if (!steps.moveFile(from.CStr(), to.CStr()))
        return false;
    // The rename reaches the disk with the folder. Both files are whole by
    // now, so a folder that cannot be flushed (some shares refuse) leaves at
    // worst the old file after a crash, as a failed save would: the save
    // stands.
    VokText folder = VokFileSystemName(FolderOf(to.CStr(), false));
    if (folder.IsEmpty())
        folder = u".";
    else if (folder.Length() > 3 || folder.CStr()[1] != u':')
        folder.DropLastIf(u'\\');
    steps.flushFolder(folder.CStr());
    return true;
}

const FileReplaceSteps& SystemFileReplaceSteps()
{
    static const FileReplaceSteps steps = {VokFileFlushFile, VokFileMoveFile,
                                           VokFileFlushFolder};
    return steps;
}

// Null restores the system's steps. The returned table lets the caller put back what was set
// before.
FileReplaceSteps SetFileReplaceSteps(const FileReplaceSteps* steps)
{
    FileReplaceSteps previous = g_fileReplaceSteps;
    g_fileReplaceSteps = steps ? *steps : SystemFileReplaceSteps();
    return previous;
}

// A text file opened for reading is UTF-16 when it starts with the
// byte-order mark; the position then stays behind the mark.
bool VokFile::CheckTextStart()
{
    if (m_size == 0)
        return false;
    uint8_t mark[2];
    if (Read(mark, 2) == 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
        m_utf16Text = 1;
        return true;
    }
    SeekTo(0);
    return false;
}

// A block opened only for reading is used where it lies and must outlive the file; one opened for
// writing is copied. Without a block the file starts empty and grows as it is written.
bool VokFile::OpenMemory(uint32_t mode, const void* block, uint64_t size)
{
    if (IsOpen())
        return false;
    m_compress = 0;
    m_actualName.Clear();
    m_memory = nullptr;
    m_memoryCapacity = 0;
    m_size = 0;
    m_ownsMemory = 1;
    m_inMemory = 1;
    if (block && size) {
        if (mode & ModeWrite) {
            // A block that will be written is copied: only our own block
            // may be reallocated as the file grows.
            if (!GrowMemory(size)) {
                m_inMemory = 0;
                m_ownsMemory = 0;
                return false;
            }
            memcpy(m_memory, block, size);
        } else {
            m_memory = static_cast<uint8_t*>(const_cast<void*>(block));
            m_memoryCapacity = size;
            m_ownsMemory = 0;
        }
        m_size = size;
    }
    m_position = 0;
    m_mode = mode;
    m_utf16Text = (mode & ModeText) && (mode & ModeUtf16) ? 1 : 0;
    return true;
}

// The block stays the caller's and is not freed here. Writes within size change it directly; a
// longer one moves the content to a block of the file's own in GrowMemory.
bool VokFile::SetMemoryBlock(void* block, uint64_t size)
{
    if (!m_inMemory)
        return false;
    if (m_ownsMemory)
        VokHeap::Instance()->Free(m_memory);
    m_memory = static_cast<uint8_t*>(block);
    m_memoryCapacity = block ? size : 0;
    m_size = m_memoryCapacity;
    m_ownsMemory = 0;
    m_position = 0;
    return true;
}

// Trims an owned block to m_size and returns it, but m_ownsMemory does not change: the file still
// frees an owned block on close, and further growth may move it.
void* VokFile::TakeMemoryBlock(uint64_t* size)
{
    if (!m_inMemory) {
        if (size)
            *size = 0;
        return nullptr;
    }
    if (m_ownsMemory && m_memoryCapacity > m_size) {
        m_memory = static_cast<uint8_t*>(VokHeap::Instance()->Realloc(m_memory, m_size, m_size));
        m_memoryCapacity = m_memory ? m_size : 0;
    }
    if (size)
        *size = m_size;
    return m_memory;
}

// With leaveMemoryMode false the file stays open in memory, but empty.
void VokFile::CloseMemory(bool leaveMemoryMode)
{
    if (!m_inMemory)
        return;
    if (m_ownsMemory)
        VokHeap::Instance()->Free(m_memory);
    m_memory = nullptr;
    m_memoryCapacity = 0;
    m_ownsMemory = 1;
    m_size = 0;
    m_position = 0;
    if (leaveMemoryMode) {
        m_inMemory = 0;
        m_ownsMemory = 0;
        m_mode = 0;
        m_utf16Text = 0;
    }
}

bool VokFile::Close()
{
    return CloseFile(true);
}

bool VokFile::Abandon()
{
    return CloseFile(false);
}

// The order matters: waiting bytes go out, the handle closes, the guard is released, and only then
// can the target be replaced. Without keep the waiting bytes are dropped and a write-only target
// is not replaced. The result is success for Close() and, for Abandon(), whether a file was open.
bool VokFile::CloseFile(bool keep)
{
    const bool wasOpen = IsOpen();
    const bool writeOnly = (m_mode & (ModeRead | ModeWrite)) == ModeWrite;
    bool ok = false;
    bool onDisk = false;
    if (m_inMemory) {
        CloseMemory(true);
        ok = true;
    } else if (m_handle != INVALID_HANDLE_VALUE) {
        // Bytes that never reached the file make the close a failure.
        onDisk = true;
        bool flushed = keep ? FlushWriteBuffer() : true;
        VokHeap::Instance()->Free(m_readBuffer);
        m_readBuffer = nullptr;
        m_readIndex = m_readCount = 0;
        // CloseHandle stands first so that it runs even after a failed flush.
        ok = CloseHandle(m_handle) && flushed && !m_writeFailed;
        m_handle = INVALID_HANDLE_VALUE;
    }
    m_size = 0;
    m_position = 0;
    m_mode = 0;
    m_utf16Text = 0;
    delete m_writeBuffer;
    m_writeBuffer = nullptr;
    m_writeFill = 0;
    // An open handle that does not share deletion would block the rename.
    if (m_guard) {
        CloseHandle(m_guard);
        m_guard = nullptr;
    }

    const bool replaced = m_actualName.ComparePath(m_path.CStr()) != 0;
    // Packing or renaming starts only if the flush, the close and the earlier writes succeeded;
    // otherwise an existing target keeps its content.
    if (onDisk && writeOnly) {
        if (!keep)
            ok = false;
        else if (ok && m_compress)
            ok = PackInto(m_actualName, m_path, false, false);
        else if (ok && replaced && !ReplaceWithFile(m_actualName.CStr(), m_path.CStr()))
            ok = false;
        // A file that did not exist before the open does not outlive a
        // failed or dropped write.
        if (!ok && m_createdNew)
            VokFileDeleteQuietly(m_path);
    }
    // Also removes the unpacked copy made for reading. After a successful rename the temporary
    // name no longer exists and the delete has no effect.
    if (wasOpen && !m_actualName.IsEmpty() && replaced)
        VokFileDeleteQuietly(m_actualName);
    m_actualName.Clear();
    m_createdNew = 0;
    m_writeFailed = 0;
    m_compress = 0;
    return keep ? ok : wasOpen;
}

// With unread bytes buffered, the system's file pointer stands ahead of m_position; it is moved
// back so that the next system call starts at the logical position.
void VokFile::DropReadAhead()
{
    if (!m_readBuffer)
        return;
    if (m_handle != INVALID_HANDLE_VALUE && m_readIndex < m_readCount) {
        LARGE_INTEGER to;
        to.QuadPart = int64_t(m_position);
        SetFilePointerEx(m_handle, to, nullptr, FILE_BEGIN);
    }
    VokHeap::Instance()->Free(m_readBuffer);
    m_readBuffer = nullptr;
    m_readIndex = m_readCount = 0;
}

uint64_t VokFile::SystemRead(void* block, uint64_t n)
{
    uint8_t* p = static_cast<uint8_t*>(block);
    uint64_t total = 0;
    while (total < n) {
        // ReadFile takes a 32-bit count, so larger requests go in pieces. A short piece ends the
        // loop, and the number of bytes read so far is returned.
        uint64_t piece = n - total < PieceSize ? n - total : PieceSize;
        DWORD got = 0;
        if (!ReadFile(m_handle, p + total, DWORD(piece), &got, nullptr) || got == 0)
            break;
        total += got;
        if (got < piece)
            break;
    }
    return total;
}

// Works in pieces like SystemRead. A result below n means failure, which the callers record in
// m_writeFailed.
uint64_t VokFile::SystemWrite(const void* block, uint64_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(block);
    uint64_t total = 0;
    while (total < n) {
        uint64_t piece = n - total < PieceSize ? n - total : PieceSize;
        DWORD put = 0;
        if (!WriteFile(m_handle, p + total, DWORD(piece), &put, nullptr) || put == 0)
            break;
        total += put;
        if (put < piece)
            break;
    }
    return total;
}

uint64_t VokFile::Read(void* block, uint64_t n)
{
    if (!block || n == 0)
        return 0;
    // Bytes that cannot be read come back as 0 instead of old content.
    memset(block, 0, n);
    if (m_inMemory) {
        if (m_position >= m_size)
            return 0;
        uint64_t k = m_size - m_position < n ? m_size - m_position : n;
        memcpy(block, m_memory + m_position, k);
        m_position += k;
        return k;
    }
    if (m_handle == INVALID_HANDLE_VALUE)
        return 0;
    // Waiting bytes go out first so that the read sees them.
    if (!FlushWriteBuffer())
        return 0;
    DropReadAhead();
    uint64_t k = SystemRead(block, n);
    m_position += k;
    return k;
}

bool VokFile::GrowMemory(uint64_t needed)
{
    if (needed <= m_memoryCapacity)
        return true;
    // Rounds up to the next step above needed, with room to spare even for an exact multiple:
    // twice MemoryStep gives three times MemoryStep. Small writes then seldom reallocate.
    uint64_t capacity = (needed / MemoryStep + 1) * MemoryStep;
    uint8_t* block;
    if (m_ownsMemory) {
        block = static_cast<uint8_t*>(VokHeap::Instance()->Realloc(m_memory, capacity, m_size));
    } else {
        // The caller's block cannot be reallocated: move to a block of our own.
        block = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(capacity));
        if (block && m_size)
            memcpy(block, m_memory, m_size);
    }
    if (!block)
        return false;
    m_memory = block;
    m_memoryCapacity = capacity;
    m_ownsMemory = 1;
    return true;
}

uint64_t VokFile::Write(const void* block, uint64_t n)
{
    if (!block || n == 0)
        return 0;
    if (m_inMemory) {
        if (!(m_mode & ModeWrite) || n > UINT64_MAX - m_position)
            return 0;
        uint64_t end = m_position + n;
        if (!GrowMemory(end))
            return 0;
        // With size 10 and position 15, bytes 10 to 14 are set to 0; a 2-byte write then gives
        // size 17.
        if (m_position > m_size)
            memset(m_memory + m_size, 0, m_position - m_size); // a gap left by a seek
        memcpy(m_memory + m_position, block, n);
        m_position = end;
        if (end > m_size)
            m_size = end;
        return n;
    }
    if (m_handle == INVALID_HANDLE_VALUE || !(m_mode & ModeWrite))
        return 0;
    DropReadAhead();
    uint64_t written;
    if (m_writeBuffer) {
        uint64_t capacity = m_writeBuffer->Size();
        // A block as large as the buffer goes straight out, but behind the waiting bytes, which
        // come earlier in the file.
        if (n >= capacity) {
            if (!FlushWriteBuffer()) {
                m_writeFailed = 1;
                return 0;
            }
            written = SystemWrite(block, n);
        } else {
            // Capacity 100 with 90 waiting and 20 more: the 90 go out and the 20 wait. They count
            // as written now; if they fail later, m_writeFailed makes Close() return false.
            if (m_writeFill + n > capacity && !FlushWriteBuffer()) {
                m_writeFailed = 1;
                return 0;
            }
            memcpy(m_writeBuffer->Data() + m_writeFill, block, n);
            m_writeFill += n;
            written = n;
        }
    } else {
        written = SystemWrite(block, n);
    }
    if (written < n)
        m_writeFailed = 1;
    m_position += written;
    if (m_position > m_size)
        m_size = m_position;
    return written;
}

// A file open for both is appended to at its end and read anywhere before it, so overwriting
// stored data needs Write().
uint64_t VokFile::Transfer(void* block, uint64_t n)
{
    const bool reading = (m_mode & ModeRead) != 0;
    const bool writing = (m_mode & ModeWrite) != 0;
    if (reading && writing)
        return m_position >= m_size ? Write(block, n) : Read(block, n);
    if (reading)
        return Read(block, n);
    if (writing)
        return Write(block, n);
    return 0;
}

int VokFile::TransferInt32(int32_t& value)
{
    return Transfer(&value, 4) == 4 ? 1 : 0;
}

bool VokFile::TransferText(VokText& text, bool countTerminator, bool countEmpty)
{
    // The direction is decided once: a count read at the very end of a file
    // open for both must not turn the rest of the transfer into a write.
    const bool reading = (m_mode & ModeRead) != 0;
    const bool writing = (m_mode & ModeWrite) != 0 && (!reading || m_position >= m_size);
    if (writing) {
        // The text ab gives count 2 and 4 bytes, or 3 and 6 with countTerminator. An empty text
        // gives a bare 0 unless countTerminator and countEmpty both hold, then 1 and the
        // terminator.
        int32_t count = text.Length();
        if (countTerminator && (count > 0 || countEmpty))
            ++count;
        if (Write(&count, 4) != 4)
            return false;
        if (count == 0)
            return true;
        uint64_t bytes = uint64_t(count) * 2;
        return Write(text.CStr(), bytes) == bytes;
    }
    if (!reading)
        return false;
    text.Clear();
    int32_t count = 0;
    if (Read(&count, 4) != 4)
        return false;
    if (count == 0)
        return true;
    // Compared with what is left of the file before memory is reserved, so a damaged count fails
    // early.
    uint64_t bytes = uint64_t(count) * 2;
    if (count < 0 || m_position > m_size || bytes > m_size - m_position)
        return false;
    if (!text.Reserve(count, false))
        return false;
    char16_t* units = text.CStr();
    uint64_t got = Read(units, bytes);
    units[count] = 0;
    text.UpdateLength();
    return got == bytes;
}

uint64_t VokFile::Peek(void* block, uint64_t n)
{
    uint64_t from = m_position;
    uint64_t k = Read(block, n);
    SeekTo(from);
    return k;
}

uint64_t VokFile::Seek(int64_t offset, uint32_t origin)
{
    int64_t base;
    switch (origin) {
    case SeekBegin:
        base = 0;
        break;
    case SeekCurrent:
        base = int64_t(m_position);
        break;
    case SeekEnd:
        // Counts back from the end of the file.
        base = int64_t(m_size);
        // From the end, offset 10 in a file of 100 bytes gives 90; INT64_MIN has no positive
        // counterpart and is refused.
        if (offset == INT64_MIN)
            return m_position;
        offset = -offset;
        break;
    default:
        return m_position;
    }
    int64_t target;
    // An overflow or a place before the start leaves the position where it was. A target past the
    // end is allowed; in memory Write() fills the gap.
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        target = -1;
    if (m_inMemory) {
        if (target >= 0)
            m_position = uint64_t(target);
        return m_position;
    }
    if (m_handle == INVALID_HANDLE_VALUE)
        return m_position;
    // Waiting bytes belong where the handle stands now.
    FlushWriteBuffer();
    LARGE_INTEGER to;
    to.QuadPart = target;
    if (target >= 0 && SetFilePointerEx(m_handle, to, nullptr, FILE_BEGIN)) {
        m_position = uint64_t(target);
    } else {
        to.QuadPart = int64_t(m_position);
        SetFilePointerEx(m_handle, to, nullptr, FILE_BEGIN);
    }
    VokHeap::Instance()->Free(m_readBuffer);
    m_readBuffer = nullptr;
    m_readIndex = m_readCount = 0;
    return m_position;
}

bool VokFile::SetWriteBuffer(uint64_t bytes)
{
    // Waiting bytes could be lost by a change, so the buffer must be flushed first.
    if (m_writeFill != 0)
        return false;
    if (bytes == 0) {
        delete m_writeBuffer;
        m_writeBuffer = nullptr;
        return true;
    }
    if (!m_writeBuffer)
        m_writeBuffer = new ByteBuffer(bytes);
    else
        m_writeBuffer->Resize(bytes);
    return m_writeBuffer->Size() == bytes;
}

bool VokFile::FlushWriteBuffer()
{
    if (!m_writeBuffer || m_writeFill == 0 || m_handle == INVALID_HANDLE_VALUE)
        return true;
    uint64_t fill = m_writeFill;
    // Cleared before the write, so a failed block is not sent a second time; the loss is
    // remembered in m_writeFailed.
    m_writeFill = 0;
    if (SystemWrite(m_writeBuffer->Data(), fill) == fill)
        return true;
    m_writeFailed = 1;
    return false;
}

bool VokFile::Flush()
{
    // Hands the bytes to the system only; it does not force them to the disk.
    return FlushWriteBuffer();
}
