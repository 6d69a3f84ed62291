// StoreArchive: the object stream. Storable objects are written to or read
// from a file (or a memory block) with class ids, object and section lengths,
// so that older and newer readers can each skip what they do not know.
#ifndef VOK_PERSIST_STOREARCHIVE_H
#define VOK_PERSIST_STOREARCHIVE_H

#include <cstdint>
#include <type_traits>

#include "core/VokText.h"
#include "persist/VokFile.h"

class ArchiveMonitor;
class Box2D;
class ByteBuffer;
class Point2D;
class ScriptValue;
class Size2D;
class Storable;
class wFileTime;
class wSystemTime;
struct _FILETIME;
struct _SYSTEMTIME;
struct tagRECT;
template <class T> class DynPtrArray;

class StoreArchive : public VokFile
{
public:
    // Modes.
    static constexpr int32_t Writing = 1;
    static constexpr int32_t Reading = 2;

    // Requested text modes.
    static constexpr int32_t TextModeDefault = 0;
    static constexpr int32_t TextModeAnsi = 1;
    static constexpr int32_t TextModeUnicode = 2;

    // Header markers.
    static constexpr uint32_t MarkerSectionLengths = 17099701;
    static constexpr uint32_t MarkerDoubles = 2410100;
    static constexpr uint32_t MarkerUtf16 = 19020200;

    // Error bits.
    static constexpr uint32_t ErrorUnknownClass = 1;
    static constexpr uint32_t ErrorNoFile = 2;
    static constexpr uint32_t ErrorCannotCreate = 4;
    static constexpr uint32_t ErrorBeginOnRead = 8;
    static constexpr uint32_t ErrorHeaderOnWrite = 16;
    static constexpr uint32_t ErrorVersion = 32;
    static constexpr uint32_t ErrorDamaged = 64;
    static constexpr uint32_t ErrorReadShort = 128;
    static constexpr uint32_t ErrorWriteShort = 256;
    static constexpr uint32_t ErrorEndOfFile = 512;
    static constexpr uint32_t ErrorEncoding = 1024;
    static constexpr uint32_t ErrorCancelled = 2048;
    static constexpr uint32_t ErrorCannotOpen = 4096;

    static constexpr uint32_t BufferSize = 65536;
    // Offsets and lengths are 32-bit: no stream grows past this.
    static constexpr uint64_t MaxOffset = 0xFFFFFFFFu;
    // Deeper nesting than this is taken for a damaged file.
    static constexpr int32_t MaxNesting = 1024;

    // A file archive. acceptedVersions lists further versions a reader
    // accepts, ended by a negative value (null for none); the current version
    // is accepted too, and 0 means the file has no version word. Text mode 0
    // takes the user's "WriteMode" setting when writing.
    StoreArchive(const char16_t* path, int32_t mode, int32_t version, uint32_t silentErrors,
                 const int32_t* acceptedVersions, bool compress, int32_t textMode);
    // A memory archive: the header is read or written by the memory
    // operations below.
    StoreArchive(int32_t mode, int32_t version, uint32_t silentErrors,
                 const int32_t* acceptedVersions, int32_t textMode);
    ~StoreArchive() override;

    // ---- state ----------------------------------------------------------
    bool IsReading() const { return m_mode == Reading; }
    bool IsWriting() const { return m_mode == Writing; }
    bool TextsAreUtf16() const { return m_utf16Texts != 0; }
    bool HasSectionLengths() const { return m_sectionLengths != 0; }
    bool DoublesAreFloats() const { return m_floatDoubles != 0; }
    // Text, number and section layout of the stream, as one value.
    uint32_t FormatBits() const { return (m_utf16Texts ? 1u : 0u) | (m_floatDoubles ? 2u : 0u) | (m_sectionLengths ? 4u : 0u); }
    bool FullContent() const { return m_fullContent != 0; }
    void SetFullContent(bool full) { m_fullContent = full ? 1 : 0; }
    int32_t Version() const { return m_version; }
    void SetVersion(int32_t version) { m_version = version; }
    int32_t FileVersionFound() const { return m_fileVersion; }
    const VokText& FileName() const { return m_fileName; }
    uint32_t StreamPosition() const { return uint32_t(m_position); }

    // The error bits without the silent ones: non-zero means failure.
    uint32_t HasError() const { return m_errors & ~m_silentErrors; }
    // Every error bit, silent ones included.
    uint32_t ErrorBits() const { return m_errors; }
    uint32_t SilentErrors() const { return m_silentErrors; }

    void SetMonitor(ArchiveMonitor* monitor) { m_monitor = monitor; }
    ArchiveMonitor* Monitor() const { return m_monitor; }

    // Shows (or hands to the monitor) the unsilenced error bits. With the
    // question the user may clear them; with retry, true means retry.
    bool ReportError(bool question, bool retry);
    // Sets an error bit (reported once, as every error of the stream).
    void RaiseError(uint32_t bit);
    VokText ErrorText(uint32_t bits) const;

    // Reading only (else -1): the first word of the file, or 0 when it is
    // the first marker (no version word).
    int32_t PeekVersion();

    // Writes what is buffered and closes the file now (a written file then
    // replaces its target). False when anything failed: a failed close or
    // write raises 256.
    bool CloseFile();

    // ---- objects ----------------------------------------------------------
    void BeginObject(Storable* object);
    void NextSection();
    void NextSections(int32_t n);
    void EndObject();
    // Reading only. With create a new object of the class is returned;
    // without, the header of a registered class is left open for the
    // caller's own object (null is returned).
    Storable* ReadObjectHeader(bool create, bool skipUnregistered);
    void WriteObject(Storable* object);
    // The caller owns the object; it is returned also when reading its
    // fields failed (test HasError).
    Storable* ReadNewObject();
    Storable* ReadNewObjectSkipping();
    // As ReadNewObjectSkipping, but an object of an unknown class comes back
    // as a KeptRecord holding its bytes (when the stream has section lengths).
    Storable* ReadNewObjectKeeping();
    // Writing, right after BeginObject: the sections of a kept object.
    void WriteKeptBody(const uint8_t* body, uint32_t size, uint32_t lastSection);
    void TransferObject(Storable* object);
    void TransferObjectBrief(Storable* object);
    Storable* ReadNewObjectBrief(bool skipUnregistered);
    void SkipObjects(int32_t n);
    // Reading at the top level: passes over the next object, which must be
    // there with a whole header and lie inside the file. False, with the
    // error raised, when it does not.
    bool SkipTopObject();

    // Memory archives. The written block belongs to the archive and lives
    // until it is destroyed or writes again; a read block stays the caller's.
    void* WriteObjectToMemory(Storable* object, uint64_t* size);
    bool WriteObjectToBuffer(Storable* object, ByteBuffer& buffer);
    Storable* ReadObjectFromMemory(const void* block, uint64_t size);
    Storable* ReadObjectFromBuffer(const ByteBuffer& buffer);
    bool ReadIntoObjectFromMemory(Storable* object, const void* block, uint64_t size);
    bool ReadIntoObjectFromBuffer(Storable* object, const ByteBuffer& buffer);

    // ---- field transfers ------------------------------------------------
    // Each writes the field when writing and reads it when reading. A read
    // that does not fit the current section leaves the field as it was
    // (texts and lists are emptied first). They return true when bytes moved.
    bool Transfer(int8_t& value);
    bool Transfer(uint8_t& value);
    bool Transfer(int16_t& value);
    bool Transfer(uint16_t& value);
    bool Transfer(int32_t& value);
    bool Transfer(uint32_t& value);
    bool Transfer(int64_t& value);
    bool Transfer(uint64_t& value);
    bool Transfer(bool& value);      // stored as 32 bits
    bool Transfer(wFileTime& value);
    bool Transfer(_FILETIME& value);
    bool Transfer(wSystemTime& value);
    bool Transfer(_SYSTEMTIME& value);
    bool Transfer(tagRECT& value);
    // Enumerations are stored as 32 bits.
    template <class E, class = typename std::enable_if<std::is_enum<E>::value>::type>
    bool Transfer(E& value)
    {
        int32_t v = int32_t(value);
        if (!Transfer(v))
            return false;
        value = E(v);
        return true;
    }
    bool TransferInt32(int32_t& value) { return Transfer(value); }
    bool TransferBytes(void* block, uint32_t n);
    bool TransferDouble(double& value);
    bool TransferPoint2D(Point2D& point);
    bool TransferSize2D(Size2D& size);
    bool TransferBox2D(Box2D& box);
    bool TransferText(VokText& text);
    bool TransferChar(char16_t& c);
    bool TransferCharArray(char16_t* array, int32_t capacity);
    bool TransferRawText(VokText& text);
    bool TransferByteBuffer(ByteBuffer& buffer);
    bool TransferTextList(DynPtrArray<VokText>& list);
    bool TransferScriptValue(ScriptValue& value, bool nextSection);
    // Stores an object once per archive and refers to it afterwards. Objects
    // read so belong to the archive and are deleted with it.
    bool TransferSharedObject(Storable*& object, uint32_t checksumFlags);

    // For counts a class reads before it makes room for them: reading, true
    // when count items of at least bytesEach bytes can still follow in the
    // current section; a count that cannot damages the stream (64). Always
    // true when writing.
    bool CountFits(int64_t count, uint32_t bytesEach);

private:
    struct OpenObject
    {
        uint32_t classId;
        uint32_t objectLength;
        uint64_t objectStart;   // offset of the object length word
        uint32_t sectionLength;
        uint64_t sectionStart;  // offset of the current section length word
    };

    struct SharedObject
    {
        uint32_t classId;
        Storable* object;
        uint32_t key[3];        // byte count, low and high half of the checksum
    };

    // What ReadHeaderRecord left behind.
    enum HeaderResult { HeaderNone, HeaderEmpty, HeaderOpen, HeaderCreated };

    StoreArchive(const StoreArchive&) = delete;
    StoreArchive& operator=(const StoreArchive&) = delete;

    void Setup(int32_t mode, int32_t version, uint32_t silentErrors,
               const int32_t* acceptedVersions, int32_t textMode);
    bool OpenTheFile(bool compress);
    bool AllocateBuffer();
    void ReadHeader();
    void WriteHeader();
    void ResetStream();

    bool Stopped() const { return m_errors != 0; }

    // Buffer layer.
    uint64_t StreamSize() const;
    bool LoadWindow(uint64_t start);
    bool FlushWindow();
    // Moves n bytes at the position. A read that would pass the end of the
    // file raises 128; only header reads may start right at the end (zeros).
    bool RawRead(void* block, uint32_t n, bool endAllowed = false);
    bool RawWrite(const void* block, uint32_t n);
    bool RawRead32(uint32_t& value) { return RawRead(&value, 4); }
    bool RawWrite32(uint32_t value) { return RawWrite(&value, 4); }
    void PatchWord(uint64_t offset, uint32_t value);
    void ProgressStep();

    // Object records.
    OpenObject* Top() const { return m_depth > 0 ? &m_stack[m_depth - 1] : nullptr; }
    bool Push(const OpenObject& record);
    void Pop();
    bool AtEnclosingEnd() const;
    bool SectionsTile(const OpenObject& record, uint64_t end);
    bool ReadRecord(OpenObject& record, bool& quietEnd);
    HeaderResult ReadHeaderRecord(bool create, bool skipUnregistered, Storable** made);

    // Checked transfer of every field.
    bool CanTransfer() const { return !Stopped() && m_depth > 0; }
    bool Fits(uint64_t n) const;
    bool CheckedTransfer(void* block, uint32_t n);
    // Reading: true when n more bytes of the current section can be read;
    // a size that cannot be damages the stream (64, or 128 past the file).
    bool SizeFits(uint64_t n);

    bool TransferWideText(VokText& text, bool raw);
    bool TransferAnsiText(VokText& text);
    bool TransferRawAnsiText(VokText& text);
    bool TransferDoubles(double* values, int32_t count);

    bool IsSharedObject(const Storable* object) const;
    bool AddSharedObject(uint32_t classId, Storable* object, const uint32_t key[3]);
    void DeleteSharedObjects();

    VokText m_fileName;
    OpenObject* m_stack;
    int32_t m_depth;
    int32_t m_stackCapacity;
    uint32_t m_sectionLengths;
    uint32_t m_floatDoubles;
    uint32_t m_utf16Texts;
    int32_t m_textMode;
    int32_t m_fileVersion;
    uint8_t* m_buffer;
    uint64_t m_bufferStart;
    uint32_t m_bufferSize;
    uint64_t m_position;
    SharedObject* m_shared;
    int32_t m_sharedCount;
    int32_t m_sharedCapacity;
    int32_t m_sharedFrom;       // first entry of the current memory operation
    uint32_t m_errors;
    uint32_t m_silentErrors;
    int32_t m_version;
    uint32_t m_fullContent;
    int32_t* m_accepted;
    int32_t m_acceptedCount;
    ArchiveMonitor* m_monitor;
    int32_t m_mode;
    uint32_t m_memory;          // a memory archive
    uint32_t m_errorClassId;    // for the text of error 1
    uint64_t m_errorPosition;   // for the texts of errors 1, 8 and 16
};

#endif
