/*
 * Reads and writes text and bytes in a plain file or a zip archive through one interface. Open
 * sets up one of three backends: handle for a plain file, unzip for reading an archive with a
 * single member, zip for writing an archive. RawRead and RawWrite hide the difference. Characters
 * are read through a window of bytes that Refill moves forward, with the read position at
 * windowStart + windowPos, while writing has no buffer here. When writing an archive, OpenEntry
 * must come before any data. Errors while writing collect in failed, and Close then returns 0.
 */
#include "exchange/toolkit/bFile.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "persist/VokFile.h"
#include "persist/ZipMinizip.h"

// The archive file under a zip reader or writer.
struct bZipStream
{
    // The callbacks get io.stream back as their void pointer, and it points to this same object,
    // so the object must stay in place until the reader or writer is closed.
    ZipStreamFunctions io;
    VokFile file;
    bool writing;
    bool failed;

    explicit bZipStream(const char16_t* path) : file(path), writing(false), failed(false) {}
};

namespace {

bZipStream* bZipOf(void* stream)
{
    return static_cast<bZipStream*>(stream);
}

bool bZipOpen(void* stream, bool write)
{
    bZipStream* s = bZipOf(stream);
    s->writing = write;
    return s->file.Open(write ? VokFile::ModeWrite : VokFile::ModeRead);
}

uint32_t bZipRead(void* stream, void* block, uint32_t n)
{
    bZipStream* s = bZipOf(stream);
    return uint32_t(s->file.Read(block, n));
}

uint32_t bZipWrite(void* stream, const void* block, uint32_t n)
{
    bZipStream* s = bZipOf(stream);
    const uint32_t done = uint32_t(s->file.Write(block, n));
    if (done != n)
        s->failed = true;
    return done;
}

uint64_t bZipTell(void* stream)
{
    return bZipOf(stream)->file.Position();
}

bool bZipSeek(void* stream, int64_t offset, int origin)
{
    bZipStream* s = bZipOf(stream);
    const uint32_t from = origin == 0 ? VokFile::SeekBegin
                        : origin == 1 ? VokFile::SeekCurrent : VokFile::SeekEnd;
    // The expected place is worked out before the move, because an offset from the current
    // position depends on it. With a file of 1000 bytes, origin 2 and offset -22, only 978 counts
    // as success.
    const uint64_t before = s->file.Size();
    uint64_t target = 0;
    if (origin == 0)
        target = uint64_t(offset);
    else if (origin == 1)
        target = uint64_t(int64_t(s->file.Position()) + offset);
    else
        target = uint64_t(int64_t(before) + offset);
    return s->file.Seek(offset, from) == target;
}

bool bZipClose(void* stream)
{
    bZipStream* s = bZipOf(stream);
    if (s->failed) {
        s->file.Abandon();
        return false;
    }
    return s->file.Close();
}

bool bZipFailed(void* stream)
{
    return bZipOf(stream)->failed;
}

bZipStream* bZipMake(const char16_t* path)
{
    bZipStream* s = new (std::nothrow) bZipStream(path);
    if (!s)
        return nullptr;
    s->io.open = &bZipOpen;
    s->io.read = &bZipRead;
    s->io.write = &bZipWrite;
    s->io.tell = &bZipTell;
    s->io.seek = &bZipSeek;
    s->io.close = &bZipClose;
    s->io.failed = &bZipFailed;
    s->io.stream = s;
    return s;
}

} // namespace

bFile::bFile(const char16_t* path, uint32_t flags)
    : handle(nullptr), unzip(nullptr), zip(nullptr), zipStream(nullptr), mode(0), filePos(0),
      windowStart(0), fileSize(0), windowPos(0), name(path), failed(false), entryOpen(false)
{
    window.Init(0);
    if (flags)
        Open(flags);
}

bFile::~bFile()
{
    if (IsOpen())
        Close();
    window.Free();
}

bool bFile::IsOpen() const
{
    return handle != nullptr || unzip != nullptr || zip != nullptr;
}

int bFile::Open(uint32_t flags)
{
    if (IsOpen())
        Close();
    failed = false;
    filePos = windowStart = fileSize = windowPos = 0;
    window.Free();
    if ((flags & Zip) && (flags & Read)) {
        zipStream = bZipMake(name.CStr());
        if (!zipStream)
            return 0;
        unzip = ZipReaderOpen(&zipStream->io);
        uint64_t members = 0;
        ZipMemberInfo info;
        uint64_t size = 0;
        char entry[4];
        // Only an archive with exactly one member is accepted, so no member has to be chosen by
        // name; the name read into entry is not used.
        if (!unzip || !ZipReaderCount(unzip, &members) || members != 1 || ZipReaderFirst(unzip) != 1
            || !ZipReaderInfo(unzip, &info, &size, entry, sizeof entry) || !ZipReaderOpenMember(unzip)) {
            if (unzip)
                ZipReaderClose(unzip);
            unzip = nullptr;
            delete zipStream;
            zipStream = nullptr;
            return 0;
        }
        entryOpen = true;
        fileSize = size;
    } else if ((flags & Zip) && (flags & Write)) {
        zipStream = bZipMake(name.CStr());
        if (!zipStream)
            return 0;
        zip = ZipWriterOpen(&zipStream->io);
        if (!zip) {
            delete zipStream;
            zipStream = nullptr;
            return 0;
        }
    } else {
        uint32_t m = 0;
        if (flags & Read)
            m |= VokFile::ModeRead;
        if (flags & Write)
            m |= VokFile::ModeWrite;
        handle = new (std::nothrow) VokFile(name.CStr());
        if (!handle)
            return 0;
        if (!m || !handle->Open(m, (flags & Write) ? 0 : FILE_SHARE_READ)) {
            delete handle;
            handle = nullptr;
            return 0;
        }
        fileSize = (flags & Read) ? handle->Size() : 0;
    }
    mode = flags;
    if ((flags & Read) && (flags & Text)) {
        // The first window is loaded now to look for a byte order mark and step over it: FF FE
        // puts windowPos at 2, EF BB BF at 3. The mark does not change how characters are decoded.
        Refill();
        if (window.size >= 2 && window.At(0)[0] == 0xFF && window.At(0)[1] == 0xFE)
            windowPos = 2;
        else if (window.size >= 3 && window.At(0)[0] == 0xEF && window.At(0)[1] == 0xBB
                 && window.At(0)[2] == 0xBF)
            windowPos = 3;
    } else if ((flags & Write) && (flags & Text) && (flags & Wide)) {
        const uint8_t mark[2] = { 0xFF, 0xFE };
        // An archive has no member open yet, so RawWrite would fail here and mark the whole output
        // as failed.
        if (!zip)
            RawWrite(mark, 2);
    }
    return 1;
}

int bFile::Close()
{
    int result = 0;
    if (unzip) {
        if (entryOpen)
            ZipReaderCloseMember(unzip);
        result = ZipReaderClose(unzip) ? 1 : 0;
        unzip = nullptr;
    } else if (zip) {
        if (entryOpen && !ZipWriterEndMember(zip))
            failed = true;
        // Passed on before ZipWriterClose, so that bZipClose finds it and abandons the archive
        // instead of keeping it.
        if (failed)
            zipStream->failed = true;
        result = ZipWriterClose(zip) && !failed ? 1 : 0;
        zip = nullptr;
    } else if (handle) {
        if (failed || (mode & Write) == 0) {
            if (mode & Write)
                handle->Abandon();
            else
                handle->Close();
            result = failed ? 0 : 1;
        } else {
            result = handle->Close() ? 1 : 0;
        }
        delete handle;
        handle = nullptr;
    }
    delete zipStream;
    zipStream = nullptr;
    entryOpen = false;
    filePos = windowStart = fileSize = windowPos = 0;
    mode = 0;
    window.Free();
    return result;
}

// Starts a member, first ending the one still open. A name that does not fit 1024 bytes in UTF-8,
// terminator included, returns 0 without marking the output as failed.
int bFile::OpenEntry(const char16_t* entryName, int level)
{
    if (!zip)
        return 0;
    if (entryOpen)
        CloseEntry();
    char utf8[1024];
    const int n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(entryName ? entryName : u""),
                                      -1, utf8, sizeof utf8, nullptr, nullptr);
    if (n <= 0)
        return 0;
    ZipMemberInfo info;
    std::memset(&info, 0, sizeof info);
    SYSTEMTIME now;
    GetSystemTime(&now);
    FILETIME ft;
    WORD dosDate = 0, dosTime = 0;
    if (SystemTimeToFileTime(&now, &ft))
        FileTimeToDosDateTime(&ft, &dosDate, &dosTime);
    info.dosDate = dosDate;
    info.dosTime = dosTime;
    info.second = now.wSecond;
    info.minute = now.wMinute;
    info.hour = now.wHour;
    info.day = now.wDay;
    // Months count from 0 here: March, 3 in SYSTEMTIME, becomes 2.
    info.month = now.wMonth ? now.wMonth - 1u : 0u;
    info.year = now.wYear;
    // Method 0 stores the data and 8 is deflate, so level 0 writes it uncompressed.
    if (!ZipWriterBeginMember(zip, utf8, &info, level == 0 ? 0 : 8, level, false)) {
        failed = true;
        return 0;
    }
    entryOpen = true;
    return 1;
}

int bFile::CloseEntry()
{
    if (!zip || !entryOpen)
        return 0;
    // Cleared before the member is ended, so that after a failure Close does not try to end it
    // again.
    entryOpen = false;
    if (!ZipWriterEndMember(zip)) {
        failed = true;
        return 0;
    }
    return 1;
}

uint64_t bFile::RawRead(void* buffer, uint64_t count)
{
    if (unzip) {
        uint64_t done = 0;
        while (done < count) {
            // The reader reports its count as a signed 32-bit number, so a request is cut to at
            // most 1 GiB: 2.5 GiB goes as 1, 1 and 0.5.
            const uint32_t piece = count - done > 0x40000000u ? 0x40000000u : uint32_t(count - done);
            const int32_t got = ZipReaderRead(unzip, static_cast<uint8_t*>(buffer) + done, piece);
            if (got <= 0)
                break;
            done += uint64_t(got);
        }
        return done;
    }
    if (handle)
        return handle->Read(buffer, count);
    return 0;
}

bool bFile::RawWrite(const void* buffer, uint64_t count)
{
    bool ok = false;
    if (zip) {
        ok = entryOpen;
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        for (uint64_t done = 0; ok && done < count;) {
            const uint32_t piece = count - done > 0x40000000u ? 0x40000000u : uint32_t(count - done);
            ok = ZipWriterWrite(zip, p + done, piece);
            done += piece;
        }
    } else if (handle) {
        ok = handle->Write(buffer, count) == count;
    }
    if (!ok)
        failed = true;
    else
        filePos += count;
    return ok;
}

// Moves a block without going through the window, then empties the window at filePos so that the
// next ReadChar loads from there. A write counts in full or as 0.
uint64_t bFile::Transfer(void* buffer, uint64_t count)
{
    uint64_t moved = 0;
    if (mode & Read) {
        if (handle && handle->Position() != filePos)
            handle->SeekTo(filePos);
        moved = RawRead(buffer, count);
        filePos += moved;
    } else if (mode & Write) {
        moved = RawWrite(buffer, count) ? count : 0;
    }
    window.Free();
    windowStart = filePos;
    windowPos = 0;
    return moved;
}

void bFile::WriteText(const char16_t* text)
{
    WriteText(bText(text));
}

void bFile::WriteText(const bText& text)
{
    if (unzip || !(mode & Write))
        return;
    const int32_t n = text.Length();
    // Init(0) leaves data null, which the test below would take for a lack of memory.
    if (n == 0)
        return;
    const char16_t* s = text.CStr();
    if (Is16Bit()) {
        bBlock bytes;
        bytes.Init(uint64_t(n) * 2);
        if (!bytes.data) {
            failed = true;
            return;
        }
        uint8_t* p = bytes.At(0);
        for (int32_t i = 0; i < n; ++i) {
            // Low byte first, as the FF FE mark announces: 0x20AC is written as AC 20.
            p[2 * i] = uint8_t(s[i]);
            p[2 * i + 1] = uint8_t(s[i] >> 8);
        }
        RawWrite(p, bytes.size);
        bytes.Free();
    } else {
        bBlock bytes;
        bytes.Init(uint64_t(n));
        if (!bytes.data) {
            failed = true;
            return;
        }
        uint8_t* p = bytes.At(0);
        for (int32_t i = 0; i < n; ++i)
            p[i] = uint8_t(s[i]);
        RawWrite(p, bytes.size);
        bytes.Free();
    }
}

bool bFile::Refill()
{
    if (!(mode & Read) && !(unzip || handle))
        return false;
    // The window is expected to be used up: it moves on by its whole size, and unread bytes would
    // be lost. Shrinking it to got afterwards makes window.size the number of valid bytes, so that
    // callers can test windowPos against it.
    windowStart += window.size;
    windowPos = 0;
    if (handle && handle->Position() != windowStart)
        handle->SeekTo(windowStart);
    window.Resize(WindowSize);
    if (!window.data)
        return false;
    const uint64_t got = RawRead(window.data, WindowSize);
    filePos = windowStart + got;
    window.Resize(got);
    return got > 0;
}

bool bFile::AtEnd()
{
    if (zip)
        return false;
    if (windowPos < window.size)
        return false;
    // For an archive member the test is to load the next window, which loses nothing as the
    // current one is used up.
    if (unzip)
        return !Refill();
    return windowStart + windowPos >= fileSize;
}

// Returns 0 at the end, which looks the same as a zero in the data, so callers ask AtEnd first.
char16_t bFile::ReadChar()
{
    if (windowPos >= window.size && !Refill())
        return 0;
    const uint8_t low = window.At(0)[windowPos++];
    if (!Is16Bit())
        return char16_t(low);
    // The two bytes can fall into different windows, hence a second check; an odd last byte is
    // returned as it is.
    if (windowPos >= window.size && !Refill())
        return char16_t(low);
    const uint8_t high = window.At(0)[windowPos++];
    return char16_t(low | (high << 8));
}

uint64_t bFile::ReadBytes(void* buffer, uint64_t count)
{
    uint64_t done = 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (done < count) {
        if (windowPos >= window.size && !Refill())
            break;
        uint64_t n = window.size - windowPos;
        if (n > count - done)
            n = count - done;
        std::memcpy(out + done, window.At(0) + windowPos, size_t(n));
        windowPos += n;
        done += n;
    }
    return done;
}

// Ends at terminator, or at CR or LF when terminator is 0, but not between single quotes: with ';'
// the text A('x;y'); comes back whole, its last ';' included. Characters below 32 are dropped, and
// CR LF ends two lines, the second one empty.
bText bFile::ReadLine(char16_t terminator)
{
    bText line;
    bool inString = false;
    while (!AtEnd()) {
        const char16_t c = ReadChar();
        if (c == u'\'')
            inString = !inString;
        if (c >= 32)
            line.AppendChar(c);
        if (!inString) {
            if (terminator ? c == terminator : (c == u'\r' || c == u'\n'))
                break;
        }
    }
    return line;
}

bText bFile::ReadChars(int32_t n)
{
    bText text;
    for (int32_t i = 0; i < n && !AtEnd(); ++i)
        text.AppendChar(ReadChar());
    return text;
}

void bFile::SeekTo(uint64_t offset)
{
    // Inside the window, its end included, only windowPos moves: with a window starting at 4096,
    // offset 4100 gives 4. Outside it an archive member has no handle to seek with, so the call
    // changes nothing.
    if (offset >= windowStart && offset <= windowStart + window.size) {
        windowPos = offset - windowStart;
        return;
    }
    if (!handle)
        return;
    window.Free();
    windowStart = offset;
    windowPos = 0;
    handle->SeekTo(offset);
    filePos = offset;
}
