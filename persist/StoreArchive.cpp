/*
 * Reads and writes trees of Storable objects as one stream of nested, length-prefixed records.
 * Field data passes through RawRead and RawWrite, which work on a buffer window over the file or
 * memory block; LoadWindow and FlushWindow move that window. Each object starts with class id,
 * object length and section length, and a stack of open objects follows the nesting. The writer
 * leaves the lengths at 0 and patches them when a section or object ends, while the reader checks
 * them and uses them to jump over data it does not know. Errors collect as bits in m_errors, and
 * operations return early once the stream has stopped.
 */
#include "persist/StoreArchive.h"
#include "persist/ArchiveMonitor.h"
#include "persist/KeptRecord.h"
#include "persist/Storable.h"
#include "persist/StorableRegistry.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokHeap.h"

#include <windows.h>

#include <cstring>
#include <new>

namespace {

int32_t StoreArchiveBitCount(uint32_t bits)
{
    int32_t n = 0;
    // Each step clears the lowest set bit: 12 (binary 1100) becomes 8 and then 0, which counts 2.
    for (; bits; bits &= bits - 1)
        ++n;
    return n;
}

} // namespace

// ---- construction -----------------------------------------------------------

StoreArchive::StoreArchive(const char16_t* path, int32_t mode, int32_t version,
                           uint32_t silentErrors, const int32_t* acceptedVersions, bool compress,
                           int32_t textMode)
    : VokFile(nullptr)
{
    // Setup comes before anything that can fail, because the destructor also runs after a failed
    // open and frees the pointers that Setup nulls.
    Setup(mode, version, silentErrors, acceptedVersions, textMode);
    m_fileName.AssignStr(path);
    SetPath(path);
    if (mode != Reading && mode != Writing) {
        RaiseError(ErrorCannotCreate);
        return;
    }
    if (!OpenTheFile(compress))
        return;
    AllocateBuffer();
    if (IsReading())
        ReadHeader();
    else
        WriteHeader();
}

StoreArchive::StoreArchive(int32_t mode, int32_t version, uint32_t silentErrors,
                           const int32_t* acceptedVersions, int32_t textMode)
    : VokFile(nullptr)
{
    Setup(mode, version, silentErrors, acceptedVersions, textMode);
    // No header is transferred here. Each memory read or write handles its own header, so one
    // archive can process several blocks in turn.
    m_memory = 1;
    AllocateBuffer();
    uint32_t fileMode = mode == Writing ? VokFile::ModeWrite : VokFile::ModeRead;
    if ((mode != Reading && mode != Writing) || !OpenMemory(fileMode, nullptr, 0))
        RaiseError(mode == Reading ? ErrorNoFile : ErrorCannotCreate);
}

void StoreArchive::Setup(int32_t mode, int32_t version, uint32_t silentErrors,
                         const int32_t* acceptedVersions, int32_t textMode)
{
    m_stack = nullptr;
    m_depth = 0;
    m_stackCapacity = 0;
    // These three flags describe a stream without format markers; ReadHeader and WriteHeader set
    // them again from the markers read or written.
    m_sectionLengths = 0;
    m_floatDoubles = 1;
    m_utf16Texts = 0;
    m_textMode = textMode;
    m_fileVersion = 0;
    m_buffer = nullptr;
    m_bufferStart = 0;
    m_bufferSize = BufferSize;
    m_position = 0;
    m_shared = nullptr;
    m_sharedCount = 0;
    m_sharedCapacity = 0;
    m_sharedFrom = 0;
    m_errors = 0;
    m_silentErrors = silentErrors;
    m_version = version;
    m_fullContent = 1;
    m_accepted = nullptr;
    m_acceptedCount = 0;
    m_monitor = nullptr;
    m_mode = mode;
    m_memory = 0;
    m_errorClassId = 0;
    m_errorPosition = 0;

    if (mode == Writing && textMode == TextModeDefault)
        m_textMode = VokFile::WriteModeSetting(); // the user's "WriteMode": 0, 1 or 2

    int32_t n = 0;
    if (acceptedVersions) {
        while (acceptedVersions[n] >= 0)
            ++n;
    }
    m_accepted = static_cast<int32_t*>(VokHeap::Instance()->Alloc(uint64_t(n + 1) * 4));
    for (int32_t i = 0; i < n; ++i)
        m_accepted[i] = acceptedVersions[i];
    // The archive's own version goes last, where ErrorText looks for it. The list 3, 4, -1 with
    // version 5 becomes 3, 4, 5; a null list leaves just the own version.
    m_accepted[n] = version;
    m_acceptedCount = n + 1;
}

bool StoreArchive::OpenTheFile(bool compress)
{
    const bool reading = IsReading();
    // Looked up once before the loop, this answer later separates a file that is missing from one
    // that is there but cannot be opened.
    const bool exists = reading && Exists();
    for (;;) {
        uint32_t fileMode = reading ? VokFile::ModeRead : VokFile::ModeWrite;
        // Reading unpacks a compressed file; a plain one is read as it is.
        if (Open(fileMode, 0, NormalAttributes, exists, reading ? true : compress))
            return true;
        uint32_t bit;
        if (!reading)
            bit = ErrorCannotCreate;
        else if (GetLastError() == VokFile::ErrorDamaged)
            bit = ErrorDamaged;
        else
            bit = exists ? ErrorCannotOpen : ErrorNoFile;
        // The bit is set by hand because RaiseError would show a plain message without offering a
        // retry.
        m_errors |= bit;
        if (!ReportError(false, true))
            return false;
        // The user chose to retry, so the error is taken back before the next attempt; otherwise a
        // successful open would still count as failed.
        m_errors &= ~bit;
    }
}

bool StoreArchive::AllocateBuffer()
{
    m_bufferSize = BufferSize;
    m_buffer = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(m_bufferSize));
    if (!m_buffer)
        return false;
    memset(m_buffer, 0, m_bufferSize);
    return true;
}

StoreArchive::~StoreArchive()
{
    if (m_monitor)
        m_monitor->SetRangePos(1, 1);
    // A memory archive has no file to put in place, so CloseFile and its flush are left out for
    // it.
    if (!m_memory)
        CloseFile();
    if (IsReading())
        DeleteSharedObjects();
    VokHeap::Instance()->Free(m_shared);
    VokHeap::Instance()->Free(m_stack);
    VokHeap::Instance()->Free(m_buffer);
    VokHeap::Instance()->Free(m_accepted);
}

bool StoreArchive::CloseFile()
{
    // A second call only reports the error state, so the destructor may follow an explicit
    // CloseFile without writing again.
    if (!IsOpen())
        return HasError() == 0;
    bool ok = true;
    if (IsWriting() && m_buffer && !Stopped()) {
        // Moving the window start after the flush marks these bytes as written; FlushWindow does
        // nothing while the position is not beyond the start.
        if (FlushWindow())
            m_bufferStart = m_position;
        else
            ok = false;
    }
    // Stopped is asked a second time because the flush above may itself have raised an error.
    if (IsWriting() && Stopped()) {
        // A stream that went wrong never takes the place of the old file.
        Abandon();
        ok = false;
    } else if (!Close()) {
        RaiseError(ErrorWriteShort);
        ok = false;
    }
    return ok && HasError() == 0;
}

// ---- header -------------------------------------------------------------------

void StoreArchive::ResetStream()
{
    m_depth = 0;
    m_position = 0;
    m_bufferStart = 0;
    // The shared list is not emptied between blocks; only its starting index moves to the end, so
    // entries of earlier blocks stay listed. Error bits are not cleared here either.
    m_sharedFrom = m_sharedCount;
}

void StoreArchive::ReadHeader()
{
    m_position = 0;
    // The window has to be loaded explicitly: position 0 already lies inside a window that starts
    // at 0, so RawRead would take the buffer's old bytes as file data.
    LoadWindow(0);
    if (m_version != 0) {
        uint32_t word = 0;
        if (RawRead(&word, 4, true)) {
            bool found = false;
            for (int32_t i = 0; i < m_acceptedCount && !found; ++i)
                found = m_accepted[i] == int32_t(word);
            if (found) {
                // From here on m_version holds the version found in the stream, which may be an
                // older accepted one and not the version passed by the caller.
                m_version = int32_t(word);
            } else {
                m_fileVersion = int32_t(word);
                RaiseError(ErrorVersion);
            }
        }
    }
    static const uint32_t markers[3] = {MarkerSectionLengths, MarkerDoubles, MarkerUtf16};
    bool seen[3] = {false, false, false};
    // The markers are optional but have a fixed order. A word that does not match is handed back
    // by stepping 4 bytes back, and the next marker is tried on it. A versionless stream with just
    // the third marker is read from position 0 three times and then continues at 4.
    for (int32_t i = 0; i < 3 && m_position < Size(); ++i) {
        uint32_t word = 0;
        if (!RawRead(&word, 4))
            break;
        if (word == markers[i])
            seen[i] = true;
        else
            m_position -= 4;
    }
    m_sectionLengths = seen[0] ? 1 : 0;
    m_floatDoubles = seen[1] ? 0 : 1;
    m_utf16Texts = seen[2] ? 1 : 0;
}

void StoreArchive::WriteHeader()
{
    m_position = 0;
    m_bufferStart = 0;
    // Version 0 writes no word at all, so the reader must be set up with 0 too; otherwise it takes
    // the first marker for a version. With a version and all three markers the header is 16 bytes
    // long.
    if (m_version != 0)
        RawWrite32(uint32_t(m_version));
    RawWrite32(MarkerSectionLengths);
    m_sectionLengths = 1;
    RawWrite32(MarkerDoubles);
    m_floatDoubles = 0;
    if (m_textMode != TextModeAnsi) {
        RawWrite32(MarkerUtf16);
        m_utf16Texts = 1;
    } else {
        m_utf16Texts = 0;
    }
}

int32_t StoreArchive::PeekVersion()
{
    if (!IsReading() || !IsOpen())
        return -1;
    // Only the window moves; m_position stays, and RawRead loads again when the position falls
    // outside the window. A file shorter than 4 bytes is padded with zeros by LoadWindow.
    LoadWindow(0);
    uint32_t word;
    memcpy(&word, m_buffer, 4);
    // A stream without a version word starts directly with the section marker, which is reported
    // as version 0.
    return word == MarkerSectionLengths ? 0 : int32_t(word);
}

// ---- errors -------------------------------------------------------------------

void StoreArchive::RaiseError(uint32_t bit)
{
    // An error is reported when its bit is first set, so a broken stream does not bring up the
    // same message for every field that follows.
    if (m_errors & bit)
        return;
    m_errors |= bit;
    ReportError(false, false);
}

VokText StoreArchive::ErrorText(uint32_t bits) const
{
    VokText text;
    // Several bits at once get one general text; the cases below match only a single bit.
    if (StoreArchiveBitCount(bits) > 1) {
        text = UiText(250);
        return text;
    }
    switch (bits) {
    case ErrorUnknownClass:
        text.Format(u"%s [%i] %s [%i]", UiText(244), int32_t(m_errorClassId), UiText(245),
                    int32_t(m_errorPosition));
        break;
    case ErrorNoFile:
    case ErrorCannotCreate:
        text = UiText(240);
        break;
    case ErrorBeginOnRead:
        text.Format(u"%s %lx %s", UiText(246), uint32_t(m_errorPosition), UiText(247));
        break;
    case ErrorHeaderOnWrite:
        text.Format(u"%s %lx %s", UiText(248), uint32_t(m_errorPosition), UiText(247));
        break;
    case ErrorVersion:
        text.Format(u"%s - %i (%i)", UiText(249), m_fileVersion, m_accepted[m_acceptedCount - 1]);
        break;
    case ErrorDamaged:
        text = UiText(370);
        break;
    case ErrorReadShort:
        text = UiText(322);
        break;
    case ErrorWriteShort:
        text = UiText(325);
        break;
    case ErrorEndOfFile:
        text = UiText(4592);
        break;
    case ErrorEncoding:
        text = UiText(4593);
        break;
    case ErrorCancelled:
        text = UiText(4550);
        break;
    case ErrorCannotOpen:
        text = UiText(9794);
        break;
    default:
        break;
    }
    return text;
}

// Returns true only when the user chose to retry. The answer to a question is not in the return
// value but in m_errors, where Yes clears the reported bits.
bool StoreArchive::ReportError(bool question, bool retry)
{
    // Silenced errors show no message but stay set in m_errors, so callers still see the failure.
    // The code holds every unsilenced bit raised so far, not just the newest.
    uint32_t code = m_errors & ~m_silentErrors;
    if (code == 0)
        return false;
    VokText message;
    message.Format(u"%s \"%s\" -\n\n %s %i - %s", UiText(262), m_fileName.CStr(), UiText(251),
                   int32_t(code), ErrorText(code).CStr());
    // A monitor collects the message in any case; only a quiet one also suppresses the message
    // box, and then no retry is offered.
    if (m_monitor) {
        m_monitor->AddMessage(message, int32_t(code));
        if (m_monitor->IsQuiet())
            return false;
    }
    if (question) {
        // Without anyone to ask, the error stays: a damaged stream must not
        // pass for a good one.
        if (IsUiQuiet())
            return false;
        message.AppendFormat(u"\n\n%s?", UiText(1492));
        if (UiMessageBox(message.CStr(), UiText(252), MB_YESNO | MB_ICONWARNING) == IDYES)
            m_errors &= ~code;
        return false;
    }
    if (retry) {
        message.AppendFormat(u"\n\n%s?", UiText(3909));
        return UiMessageBox(message.CStr(), UiText(252), MB_RETRYCANCEL | MB_ICONWARNING) == IDRETRY;
    }
    UiMessageBox(message.CStr(), UiText(252), MB_OK | MB_ICONWARNING,
                 code == ErrorEncoding ? 1 : 0);
    return false;
}

// ---- buffer layer -------------------------------------------------------------

uint64_t StoreArchive::StreamSize() const
{
    uint64_t size = Size();
    // While writing, the newest bytes may still be in the window, so the position can be ahead of
    // the size that the file layer knows.
    if (IsWriting() && m_position > size)
        size = m_position;
    return size;
}

// Fills the window from start (nothing at or after the end of the file).
bool StoreArchive::LoadWindow(uint64_t start)
{
    m_bufferStart = start;
    uint64_t size = Size();
    uint64_t n = start < size ? size - start : 0;
    if (n > m_bufferSize)
        n = m_bufferSize;
    bool ok = true;
    if (n) {
        // The file pointer is not tied to m_position, since PatchWord moves it as well, so each
        // transfer seeks first.
        ok = SeekTo(start) == start && Read(m_buffer, n) == n;
        ProgressStep();
    }
    // The rest of the window is zeroed so that no bytes of an earlier window remain behind the end
    // of the data. A start at or after the end gives an all-zero window and is no error.
    memset(m_buffer + n, 0, m_bufferSize - n);
    if (!ok)
        RaiseError(ErrorReadShort);
    return ok;
}

// Writes the window's bytes up to the position at the window start.
bool StoreArchive::FlushWindow()
{
    // The window start is not moved here. The callers set m_bufferStart to m_position afterwards;
    // without that the next flush would write the same bytes again.
    if (!IsWriting() || !m_buffer || m_position <= m_bufferStart)
        return true;
    uint64_t n = m_position - m_bufferStart;
    bool ok = SeekTo(m_bufferStart) == m_bufferStart && Write(m_buffer, n) == n;
    ProgressStep();
    if (!ok)
        RaiseError(ErrorWriteShort);
    return ok;
}

bool StoreArchive::RawRead(void* block, uint32_t n, bool endAllowed)
{
    uint8_t* out = static_cast<uint8_t*>(block);
    uint64_t size = Size();
    if (m_position == size && endAllowed) {
        // Only a header read may start at the very end; its bytes are not
        // file data.
        memset(out, 0, n);
        // The position now lies beyond the size, which is how ReadRecord recognises the end of the
        // file after reading a class id of 0.
        m_position += n;
        return true;
    }
    // The position is compared first because the subtraction is unsigned and would wrap to a huge
    // number for a position past the end.
    if (m_position > size || size - m_position < n || !m_buffer) {
        // The caller's variable keeps its value.
        RaiseError(ErrorReadShort);
        return false;
    }
    // A block may span windows: with 10 bytes wanted and 4 left in the window, the first pass
    // copies 4, then a window is loaded at the new position and the other 6 follow.
    while (n) {
        if (m_position < m_bufferStart || m_position >= m_bufferStart + m_bufferSize) {
            if (!LoadWindow(m_position))
                return false;
        }
        uint64_t offset = m_position - m_bufferStart;
        uint32_t piece = uint32_t(m_bufferSize - offset);
        if (piece > n)
            piece = n;
        memcpy(out, m_buffer + offset, piece);
        out += piece;
        n -= piece;
        m_position += piece;
    }
    return true;
}

bool StoreArchive::RawWrite(const void* block, uint32_t n)
{
    if (!m_buffer)
        return false;
    // The limit is checked for the whole block before anything is copied, so a refused write
    // leaves position and window untouched.
    if (m_position + n > MaxOffset) {
        RaiseError(ErrorWriteShort);
        return false;
    }
    const uint8_t* in = static_cast<const uint8_t*>(block);
    bool ok = true;
    while (n) {
        uint64_t offset = m_position - m_bufferStart;
        uint32_t piece = uint32_t(m_bufferSize - offset);
        if (piece > n)
            piece = n;
        memcpy(m_buffer + offset, in, piece);
        in += piece;
        n -= piece;
        m_position += piece;
        // A full window is flushed at once, so the offset at the top of the loop stays below the
        // buffer size and each pass has room for at least one byte.
        if (m_position - m_bufferStart == m_bufferSize) {
            if (!FlushWindow())
                ok = false;
            // The start advances even after a failed flush; otherwise the window would stay full
            // and the loop could not get any further. The failure is kept in ok and in the error
            // bits.
            m_bufferStart = m_position;
        }
    }
    return ok;
}

// Overwrites a written length word. Bytes inside the window change there;
// bytes before it go straight to the file.
void StoreArchive::PatchWord(uint64_t offset, uint32_t value)
{
    uint8_t bytes[4];
    memcpy(bytes, &value, 4);
    // A word can straddle the window start. With the window at 1000 and a word at 998, two bytes
    // go to the file here and the loop below puts the other two at buffer positions 0 and 1.
    if (offset < m_bufferStart) {
        uint64_t n = m_bufferStart - offset;
        if (n > 4)
            n = 4;
        bool ok = SeekTo(offset) == offset && Write(bytes, n) == n;
        ProgressStep();
        if (!ok)
            RaiseError(ErrorWriteShort);
    }
    for (uint64_t i = 0; i < 4; ++i) {
        uint64_t at = offset + i;
        if (at >= m_bufferStart && at < m_bufferStart + m_bufferSize)
            m_buffer[at - m_bufferStart] = bytes[i];
    }
}

void StoreArchive::ProgressStep()
{
    if (!m_monitor)
        return;
    m_monitor->SetRangePos(double(StreamSize()), double(VokFile::Position()));
    // A cancel becomes an ordinary error bit. It is noticed only when data moves between window
    // and file or a word is patched in the file, not at each field.
    if (m_monitor->IsCancelled())
        RaiseError(ErrorCancelled);
}

// ---- objects ------------------------------------------------------------------

bool StoreArchive::Push(const OpenObject& record)
{
    // Capacity grows 16, 32, 64 and so on. Realloc may move the array, so a pointer from Top()
    // must not be used after a Push.
    if (m_depth == m_stackCapacity) {
        int32_t capacity = m_stackCapacity ? m_stackCapacity * 2 : 16;
        m_stack = static_cast<OpenObject*>(VokHeap::Instance()->Realloc(
            m_stack, uint64_t(capacity) * sizeof(OpenObject),
            uint64_t(m_depth) * sizeof(OpenObject)));
        m_stackCapacity = capacity;
    }
    m_stack[m_depth++] = record;
    return true;
}

void StoreArchive::Pop()
{
    if (m_depth > 0)
        --m_depth;
}

void StoreArchive::BeginObject(Storable* object)
{
    if (Stopped())
        return;
    if (!IsWriting()) {
        m_errorPosition = m_position;
        RaiseError(ErrorBeginOnRead);
        return;
    }
    // Nothing is written or pushed for a null object, so no EndObject may follow it.
    if (!object)
        return;
    // For an object begun at offset 100 the id is at 100, the object length at 104, the section
    // length at 108 and the data starts at 112. Both lengths are placeholders until they are
    // patched.
    OpenObject record;
    record.classId = object->ClassId();
    RawWrite32(record.classId);
    record.objectStart = m_position;
    record.objectLength = 0;
    RawWrite32(0);
    record.sectionStart = m_position;
    record.sectionLength = 0;
    RawWrite32(0);
    Push(record);
}

void StoreArchive::NextSection()
{
    if (Stopped() || m_depth == 0)
        return;
    OpenObject* record = Top();
    if (IsWriting()) {
        // The length leaves out its own 4 bytes: a section word at 108 and a position of 132 give
        // 20.
        PatchWord(record->sectionStart, uint32_t(m_position - record->sectionStart - 4));
        record->sectionStart = m_position;
        record->sectionLength = 0;
        RawWrite32(0);
        return;
    }
    // The jump uses the stored length and not the bytes consumed, so fields at the end of a
    // section that this reader does not know are passed over.
    m_position = record->sectionStart + record->sectionLength + 4;
    // With no further section in the object these values remain: an empty section at the current
    // position.
    record->sectionLength = 0;
    record->sectionStart = m_position;
    // The last section's length word ends exactly where the object ends.
    if (m_sectionLengths && m_position + 4 <= record->objectStart + 4 + record->objectLength) {
        uint32_t length = 0;
        if (!RawRead32(length))
            return;
        // A section that reaches beyond its object would let the reader run into the data of the
        // next one.
        if (m_position + length > record->objectStart + 4 + record->objectLength) {
            RaiseError(ErrorDamaged);
            return;
        }
        record->sectionLength = length;
    }
}

void StoreArchive::NextSections(int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        NextSection();
}

void StoreArchive::EndObject()
{
    if (Stopped() || m_depth == 0)
        return;
    OpenObject* record = Top();
    if (IsWriting()) {
        // The object length also covers the section length words. Begun at 100 with 20 bytes of
        // data, the object ends at 132, so its length is 132 - 104 - 4 = 24 and that of its only
        // section is 20.
        PatchWord(record->objectStart, uint32_t(m_position - record->objectStart - 4));
        PatchWord(record->sectionStart, uint32_t(m_position - record->sectionStart - 4));
    } else {
        const uint64_t end = record->objectStart + record->objectLength + 4;
        // The sections left unread must tile the rest of the object exactly,
        // as the writer leaves them: a length word that was damaged does not.
        if (m_sectionLengths && record->objectLength > 0 && !SectionsTile(*record, end)) {
            // The record is removed on this path too, so the stack depth keeps matching the
            // objects still open.
            Pop();
            RaiseError(ErrorDamaged);
            return;
        }
        // Reading continues behind the object however much of it was consumed, which is what lets
        // callers skip a record by opening and ending it.
        m_position = end;
    }
    Pop();
}

bool StoreArchive::SectionsTile(const OpenObject& record, uint64_t end)
{
    // A reader that asked for more sections than the object has is past them.
    if (record.sectionStart >= end)
        return true;
    // The walk goes from one length word to the next. A current section at 100 with length 36
    // leads to 140; a word of 56 there leads to 200. If the object ends at 200 this fits, while a
    // word of 57 would give 201 and fail.
    uint64_t next = record.sectionStart + 4 + uint64_t(record.sectionLength);
    while (next < end) {
        uint32_t length = 0;
        if (end - next < 4)
            return false;
        // The position only serves as a cursor here; EndObject sets it to the end of the object
        // when the check succeeds.
        m_position = next;
        if (!RawRead32(length))
            return false;
        next += 4 + uint64_t(length);
    }
    return next == end;
}

// At most 4 bytes are left of the enclosing object or of its section.
bool StoreArchive::AtEnclosingEnd() const
{
    const OpenObject* parent = Top();
    return m_position >= parent->objectStart + parent->objectLength ||
           m_position >= parent->sectionStart + parent->sectionLength;
}

// Reads a class id and the lengths and checks them. False with an error
// raised, or with quietEnd when the header ends exactly at the end of the
// file and announces nothing more.
bool StoreArchive::ReadRecord(OpenObject& record, bool& quietEnd)
{
    quietEnd = false;
    uint64_t size = Size();
    record.classId = 0;
    if (!RawRead(&record.classId, 4, true))
        return false;
    record.objectStart = m_position;
    // Reached when nothing was left and the id read as 0, and also when the id was the last thing
    // in the file.
    if (m_position >= size) {
        RaiseError(ErrorEndOfFile);
        return false;
    }
    if (!RawRead32(record.objectLength))
        return false;
    if (m_sectionLengths) {
        record.sectionStart = m_position;
        if (!RawRead32(record.sectionLength))
            return false;
    } else {
        // Without section words the whole object is treated as one section, so the bounds checks
        // and NextSection work for both formats.
        record.sectionStart = record.objectStart;
        record.sectionLength = record.objectLength;
    }
    if (m_position == size) {
        // A header that ends the file is not read. When it announces data,
        // the data is missing: the file was cut short.
        bool announcesData = m_sectionLengths ? record.objectLength > 4 || record.sectionLength > 0
                                              : record.objectLength > 0;
        // An object without content still has an object length of 4, for its one empty section
        // word, so that value alone does not mean data is missing.
        if (announcesData) {
            RaiseError(ErrorDamaged);
            return false;
        }
        quietEnd = true;
        return false;
    }
    // An object that runs past the end of the file was cut short.
    if (record.sectionLength > record.objectLength || record.sectionLength > size - m_position ||
        uint64_t(record.objectLength) + 4 > size - record.objectStart) {
        RaiseError(ErrorDamaged);
        return false;
    }
    if (m_depth > 0) {
        // A nested object lies inside the current section of its parent.
        const OpenObject* parent = Top();
        // The sum is built in 64 bits; in 32 bits a damaged length near the maximum would wrap to
        // a small end and pass the comparison.
        uint64_t end = record.objectStart + 4 + uint64_t(record.objectLength);
        if (end > parent->sectionStart + 4 + uint64_t(parent->sectionLength) ||
            end > parent->objectStart + 4 + uint64_t(parent->objectLength)) {
            RaiseError(ErrorDamaged);
            return false;
        }
        // Nested objects are read by recursive Serialise calls, so the limit keeps a damaged
        // stream from using up the call stack.
        if (m_depth >= MaxNesting) {
            RaiseError(ErrorDamaged);
            return false;
        }
    }
    return true;
}

// The result tells who has to close the record. HeaderNone leaves nothing open; HeaderEmpty leaves
// an empty record that must be ended; HeaderOpen and HeaderCreated leave the record for the
// object's Serialise to end. A created object is handed over through made.
StoreArchive::HeaderResult StoreArchive::ReadHeaderRecord(bool create, bool skipUnregistered,
                                                          Storable** made)
{
    *made = nullptr;
    if (Stopped())
        return HeaderNone;
    if (!IsReading()) {
        m_errorPosition = m_position;
        RaiseError(ErrorHeaderOnWrite);
        return HeaderNone;
    }
    OpenObject record = {0, 0, m_position, 0, m_position};
    if (m_depth > 0 && AtEnclosingEnd()) {
        // The enclosing object or section holds no further object: an empty
        // record that reads as empty and is closed by EndObject.
        Push(record);
        return HeaderEmpty;
    }
    // Saved because ReadRecord moves the position, and the message about an unknown class should
    // name the start of the record.
    uint64_t headerPosition = m_position;
    bool quietEnd;
    if (!ReadRecord(record, quietEnd))
        return HeaderNone;
    Push(record);
    if (record.classId != 0) {
        if (create) {
            // A factory that returns null is handled like an unregistered class: the record is
            // skipped or reported below.
            Storable* object = StorableRegistry::Instance()->Create(record.classId);
            if (object) {
                *made = object;
                return HeaderCreated;
            }
        } else if (StorableRegistry::Instance()->HasClass(record.classId)) {
            return HeaderOpen;
        }
    }
    if (skipUnregistered) {
        // Ending the record just pushed moves the position behind it, so the caller can go on with
        // the next object.
        EndObject();
        return HeaderNone;
    }
    m_errorClassId = record.classId;
    m_errorPosition = headerPosition;
    RaiseError(ErrorUnknownClass);
    return HeaderOpen;
}

Storable* StoreArchive::ReadObjectHeader(bool create, bool skipUnregistered)
{
    Storable* made;
    ReadHeaderRecord(create, skipUnregistered, &made);
    return made;
}

void StoreArchive::WriteObject(Storable* object)
{
    if (!object)
        return;
    BeginObject(object);
    // There is no EndObject here because Serialise ends with it; a second one would close the
    // parent.
    object->Serialise(*this);
}

Storable* StoreArchive::ReadNewObject()
{
    Storable* made;
    if (ReadHeaderRecord(true, false, &made) == HeaderEmpty) {
        // No object exists whose Serialise could end the empty record, so it is closed here.
        EndObject();
        return nullptr;
    }
    if (made)
        made->Serialise(*this);
    // The object is returned even when its Serialise raised an error, so the caller receives it in
    // both cases and has to look at the error state.
    return made;
}

Storable* StoreArchive::ReadNewObjectSkipping()
{
    Storable* made;
    // Null can also mean that an unregistered class was passed over; the stream then stands at the
    // next object and reading can continue.
    if (ReadHeaderRecord(true, true, &made) == HeaderEmpty) {
        EndObject();
        return nullptr;
    }
    if (made)
        made->Serialise(*this);
    return made;
}

Storable* StoreArchive::ReadNewObjectKeeping()
{
    if (Stopped())
        return nullptr;
    uint64_t start = m_position;
    Storable* made;
    HeaderResult result = ReadHeaderRecord(true, true, &made);
    if (result == HeaderEmpty) {
        EndObject();
        return nullptr;
    }
    if (made) {
        made->Serialise(*this);
        return made;
    }
    // An unknown class was skipped: its record lies between start and here.
    if (result != HeaderNone || Stopped() || !m_sectionLengths || m_position < start + 12)
        return nullptr;
    uint64_t end = m_position;
    uint32_t classId = 0;
    uint32_t length = 0;
    // Second pass over the skipped record: the position returns to its start to fetch id and
    // length, and the body must end exactly where the skip ended.
    m_position = start;
    if (!RawRead32(classId) || !RawRead32(length) || m_position + length != end) {
        m_position = end;
        return nullptr;
    }
    // The sections must tile the body exactly.
    KeptRecord* kept = new (std::nothrow) KeptRecord(classId, FormatBits());
    if (!kept) {
        // Going back to the end of the record keeps the stream usable for the objects after it,
        // although this one is lost.
        m_position = end;
        return nullptr;
    }
    kept->body.Resize(length);
    if (length && !RawRead(kept->body.Data(), length)) {
        delete kept;
        return nullptr;
    }
    uint64_t at = 0;
    // For a body of 24 bytes with two sections of 8 the words are at 0 and 12: at goes 0, 12, 24
    // and lastSection ends as 12. WriteKeptBody needs that offset.
    while (at + 4 <= length) {
        uint32_t piece;
        memcpy(&piece, kept->body.Data() + at, 4);
        if (piece > length - at - 4)
            break;
        kept->lastSection = uint32_t(at);
        at += 4 + uint64_t(piece);
    }
    if (at != length) {
        delete kept;
        RaiseError(ErrorDamaged);
        return nullptr;
    }
    return kept;
}

void StoreArchive::WriteKeptBody(const uint8_t* body, uint32_t size, uint32_t lastSection)
{
    // The caller must have an object open from BeginObject, with nothing written to it yet. The
    // body has to hold at least one section word, and lastSection must leave room for a whole
    // word.
    if (Stopped() || m_depth == 0 || !IsWriting() || size < 4 || lastSection > size - 4)
        return;
    OpenObject* record = Top();
    uint64_t first = record->sectionStart;
    uint32_t firstLength;
    memcpy(&firstLength, body, 4);
    // The first 4 bytes are left out because BeginObject has already written a word for the first
    // section; the patch below fills it with the kept length.
    if (!RawWrite(body + 4, size - 4))
        return;
    PatchWord(first, firstLength);
    // EndObject patches the last section with the length it already has.
    record->sectionStart = first + lastSection;
}

Storable* StoreArchive::ReadNewObjectBrief(bool skipUnregistered)
{
    Storable* made;
    if (ReadHeaderRecord(true, skipUnregistered, &made) == HeaderEmpty) {
        EndObject();
        return nullptr;
    }
    if (made)
        made->SerialiseEnd(*this);
    return made;
}

void StoreArchive::TransferObject(Storable* object)
{
    if (!object)
        return;
    if (IsWriting()) {
        BeginObject(object);
        object->Serialise(*this);
        return;
    }
    Storable* made;
    // No header was left open (the file ended): the object keeps its values
    // and must not read into, or end, its parent.
    if (ReadHeaderRecord(false, false, &made) == HeaderNone && !Stopped())
        return;
    // An empty record comes here as well: Serialise then runs on a record without data, and its
    // EndObject removes that record.
    object->Serialise(*this);
}

void StoreArchive::TransferObjectBrief(Storable* object)
{
    if (!object)
        return;
    if (IsWriting()) {
        BeginObject(object);
        object->SerialiseEnd(*this);
        return;
    }
    Storable* made;
    // As in TransferObject, returning here keeps SerialiseEnd from ending the parent when no
    // header was opened.
    if (ReadHeaderRecord(false, false, &made) == HeaderNone && !Stopped())
        return;
    object->SerialiseEnd(*this);
}

void StoreArchive::SkipObjects(int32_t n)
{
    if (!IsReading() || Stopped() || m_depth == 0)
        return;
    for (int32_t i = 0; i < n; ++i) {
        // Having fewer than n objects left is not an error; the loop simply stops at the end of
        // the enclosing object or section.
        if (AtEnclosingEnd())
            return;
        OpenObject record;
        bool quietEnd;
        if (!ReadRecord(record, quietEnd))
            return;
        // Opening and ending the record moves past it and still checks its sections. The class is
        // not looked up, so unregistered classes can be skipped too.
        Push(record);
        EndObject();
    }
}

bool StoreArchive::SkipTopObject()
{
    if (!IsReading() || Stopped() || m_depth != 0)
        return false;
    if (m_position >= Size()) {
        RaiseError(ErrorEndOfFile);
        return false;
    }
    OpenObject record;
    bool quietEnd;
    if (!ReadRecord(record, quietEnd)) {
        // A header alone at the end is not an object either.
        if (quietEnd)
            RaiseError(ErrorDamaged);
        return false;
    }
    Push(record);
    EndObject();
    // True therefore means that the whole record was there and its sections passed the check in
    // EndObject.
    return !Stopped();
}

// ---- memory archives ----------------------------------------------------------

void* StoreArchive::WriteObjectToMemory(Storable* object, uint64_t* size)
{
    if (size)
        *size = 0;
    if (!m_memory || !IsWriting() || Stopped() || !object)
        return nullptr;
    CloseMemory(false);
    // Each block starts at position 0 with its own header, so it can be read back on its own by
    // another archive.
    ResetStream();
    WriteHeader();
    WriteObject(object);
    // The end of the data is still in the window at this point; a block taken without the flush
    // would lack it.
    FlushWindow();
    m_bufferStart = m_position;
    // A depth other than 0 means that some object was not ended and its lengths are still
    // placeholders, so no block is handed out.
    if (Stopped() || m_depth != 0)
        return nullptr;
    uint64_t n = 0;
    void* block = TakeMemoryBlock(&n);
    if (size)
        *size = n;
    return block;
}

bool StoreArchive::WriteObjectToBuffer(Storable* object, ByteBuffer& buffer)
{
    uint64_t n = 0;
    void* block = WriteObjectToMemory(object, &n);
    if (!block)
        return false;
    buffer.Assign(block, n);
    return true;
}

Storable* StoreArchive::ReadObjectFromMemory(const void* block, uint64_t size)
{
    // Errors are not reset between blocks, so an archive that has stopped refuses further ones.
    if (!m_memory || !IsReading() || Stopped())
        return nullptr;
    if (size > MaxOffset) {
        RaiseError(ErrorDamaged);
        return nullptr;
    }
    SetMemoryBlock(const_cast<void*>(block), block ? size : 0);
    // The position must be back at 0 before ReadHeader, and the header must be read before the
    // object because its flags decide how the records are laid out.
    ResetStream();
    ReadHeader();
    return ReadNewObject();
}

Storable* StoreArchive::ReadObjectFromBuffer(const ByteBuffer& buffer)
{
    return ReadObjectFromMemory(buffer.Data(), buffer.Size());
}

bool StoreArchive::ReadIntoObjectFromMemory(Storable* object, const void* block, uint64_t size)
{
    if (!m_memory || !IsReading() || Stopped())
        return false;
    if (size > MaxOffset) {
        RaiseError(ErrorDamaged);
        return false;
    }
    SetMemoryBlock(const_cast<void*>(block), block ? size : 0);
    ResetStream();
    ReadHeader();
    // The existing object is filled in place and none is created; StorableContainer::Load uses
    // this to put the kept content back after a failed read.
    TransferObject(object);
    return HasError() == 0;
}

bool StoreArchive::ReadIntoObjectFromBuffer(Storable* object, const ByteBuffer& buffer)
{
    return ReadIntoObjectFromMemory(object, buffer.Data(), buffer.Size());
}
