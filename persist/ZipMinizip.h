// Plain bridge to the minizip library: reading and writing zip archives over
// stream functions that the caller supplies. No Windows or minizip type crosses it.
#ifndef VOK_PERSIST_ZIPMINIZIP_H
#define VOK_PERSIST_ZIPMINIZIP_H

#include <cstdint>

// The archive file as the library sees it. The functions use the plain
// calling convention; each gets the stream pointer given with them. The
// record must stay in place while a reader or writer made over it is open.
struct ZipStreamFunctions
{
    // Opens the archive file, for writing or for reading; true when open.
    bool (*open)(void* stream, bool write);
    // The number of bytes moved; fewer than asked means end or failure.
    uint32_t (*read)(void* stream, void* block, uint32_t n);
    uint32_t (*write)(void* stream, const void* block, uint32_t n);
    uint64_t (*tell)(void* stream);
    // Origin 0 from the start, 1 from the position, 2 from the end.
    bool (*seek)(void* stream, int64_t offset, int origin);
    bool (*close)(void* stream);
    // True once a transfer of the stream has failed.
    bool (*failed)(void* stream);
    void* stream;
};

// The file record of a member, 80 bytes in the library's 32-bit layout.
struct ZipMemberInfo
{
    uint32_t versionMadeBy;
    uint32_t versionNeeded;
    uint32_t flags;
    uint32_t method;
    uint16_t dosTime;
    uint16_t dosDate;
    uint32_t crc;
    // Sizes above 32 bits read as 0xFFFFFFFF here; the full size is given apart.
    uint32_t compressedSize;
    uint32_t uncompressedSize;
    uint32_t nameLength;
    uint32_t extraLength;
    uint32_t commentLength;
    uint32_t diskNumber;
    uint32_t internalAttributes;
    uint32_t externalAttributes;
    // Broken-down date: month 0 to 11, the year in full.
    uint32_t second;
    uint32_t minute;
    uint32_t hour;
    uint32_t day;
    uint32_t month;
    uint32_t year;
};

static_assert(sizeof(ZipMemberInfo) == 80, "the member record keeps its 80-byte layout");

// Where a member's directory record lies, for going back to it.
struct ZipMemberPosition
{
    uint64_t directoryOffset;
    uint64_t number;
};

struct ZipReader;
struct ZipWriter;

// ---- reading ----------------------------------------------------------------
// Null when the file cannot be opened or is no zip archive.
ZipReader* ZipReaderOpen(ZipStreamFunctions* io);
bool ZipReaderClose(ZipReader* reader);
// The number of members the archive declares.
bool ZipReaderCount(ZipReader* reader, uint64_t* count);
// 1 when a member became current, 0 when there is none (left), -1 when the
// directory is damaged.
int ZipReaderFirst(ZipReader* reader);
int ZipReaderNext(ZipReader* reader);
bool ZipReaderGetPosition(ZipReader* reader, ZipMemberPosition* position);
bool ZipReaderGoTo(ZipReader* reader, const ZipMemberPosition* position);
// The current member's record, its full uncompressed size and its name as
// stored (zero-terminated, cut to the buffer).
bool ZipReaderInfo(ZipReader* reader, ZipMemberInfo* info, uint64_t* size, char* name,
                   uint32_t nameSize);
bool ZipReaderOpenMember(ZipReader* reader);
// Bytes of member data read; 0 at its end, -1 when the data is damaged.
int32_t ZipReaderRead(ZipReader* reader, void* block, uint32_t n);
// False when the data read in full does not match its check value.
bool ZipReaderCloseMember(ZipReader* reader);

// ---- writing ----------------------------------------------------------------
// Creates a new archive (never appends); null on failure.
ZipWriter* ZipWriterOpen(ZipStreamFunctions* io);
// Starts a member: the time from the record's DOS date and time and broken-down
// date, its internal and external attributes; method 0 stores, 8 deflates.
// Large asks for the 64-bit size fields a member of 4 GiB or more needs.
bool ZipWriterBeginMember(ZipWriter* writer, const char* name, const ZipMemberInfo* info,
                          int method, int level, bool large);
bool ZipWriterWrite(ZipWriter* writer, const void* block, uint32_t n);
bool ZipWriterEndMember(ZipWriter* writer);
// Writes the directory and closes the file; false when any of it failed.
bool ZipWriterClose(ZipWriter* writer);

#endif
