// Built without the Win32 platform macros and outside unity builds: the
// minizip headers must see the same platform the library was built for.
// No Windows header may be included here.
#include "persist/ZipMinizip.h"

#include <minizip/ioapi.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstring>

namespace {

// One call to the caller's functions moves at most 0x40000000 bytes (1 GiB), so the count fits
// their uint32_t even where uLong has 64 bits.
const uLong kZipBridgePiece = 0x40000000;

// The opaque pointer is the record that ZipBridgeFill stored; every callback gets back to the
// caller's functions through it.
ZipStreamFunctions* ZipBridgeIo(voidpf opaque)
{
    return static_cast<ZipStreamFunctions*>(opaque);
}

// The callbacks minizip calls: plain functions forwarding to the caller's.
voidpf ZipBridgeOpen(voidpf opaque, const void* filename, int mode)
{
    ZipStreamFunctions* io = ZipBridgeIo(opaque);
    // Only the create bit decides the direction. ZipWriterOpen causes it through
    // APPEND_STATUS_CREATE, while a reader's open lacks it.
    bool write = (mode & ZLIB_FILEFUNC_MODE_CREATE) != 0;
    if (!io->open(io->stream, write))
        return nullptr;
    // This pointer becomes the handle minizip passes to the other callbacks. It must not be null,
    // because minizip takes a null handle as a failed open.
    return io->stream;
}

uLong ZipBridgeRead(voidpf opaque, voidpf stream, void* buf, uLong size)
{
    ZipStreamFunctions* io = ZipBridgeIo(opaque);
    uint8_t* p = static_cast<uint8_t*>(buf);
    uLong total = 0;
    // Splits a large request: 0x50000000 bytes go out as 0x40000000 and then 0x10000000. A short
    // piece ends the loop, and the smaller total tells minizip that the data ended or failed.
    while (total < size) {
        uLong piece = size - total < kZipBridgePiece ? size - total : kZipBridgePiece;
        uint32_t got = io->read(stream, p + total, uint32_t(piece));
        total += got;
        if (got < piece)
            break;
    }
    return total;
}

uLong ZipBridgeWrite(voidpf opaque, voidpf stream, const void* buf, uLong size)
{
    ZipStreamFunctions* io = ZipBridgeIo(opaque);
    const uint8_t* p = static_cast<const uint8_t*>(buf);
    uLong total = 0;
    while (total < size) {
        uLong piece = size - total < kZipBridgePiece ? size - total : kZipBridgePiece;
        // The cast cannot lose bits, since a piece is never above kZipBridgePiece. A short write
        // stops here, and minizip notices the total being smaller than the size it asked for.
        uint32_t put = io->write(stream, p + total, uint32_t(piece));
        total += put;
        if (put < piece)
            break;
    }
    return total;
}

ZPOS64_T ZipBridgeTell(voidpf opaque, voidpf stream)
{
    return ZipBridgeIo(opaque)->tell(stream);
}

long ZipBridgeSeek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin)
{
    int from;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        from = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        from = 1;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        from = 2;
        break;
    // An unknown origin fails before the stream is touched, so the position stays as it was.
    default:
        return -1;
    }
    // The results are turned round: the caller's functions return true for success, while minizip
    // expects 0 from seek and close.
    return ZipBridgeIo(opaque)->seek(stream, int64_t(offset), from) ? 0 : -1;
}

int ZipBridgeClose(voidpf opaque, voidpf stream)
{
    return ZipBridgeIo(opaque)->close(stream) ? 0 : -1;
}

int ZipBridgeError(voidpf opaque, voidpf stream)
{
    // Here nonzero means trouble, so true maps to 1, unlike in seek and close.
    return ZipBridgeIo(opaque)->failed(stream) ? 1 : 0;
}

void ZipBridgeFill(zlib_filefunc64_def* def, ZipStreamFunctions* io)
{
    def->zopen64_file = ZipBridgeOpen;
    def->zread_file = ZipBridgeRead;
    def->zwrite_file = ZipBridgeWrite;
    def->ztell64_file = ZipBridgeTell;
    def->zseek64_file = ZipBridgeSeek;
    def->zclose_file = ZipBridgeClose;
    def->zerror_file = ZipBridgeError;
    def->opaque = io;
}

// ZipReader is only declared, never defined: the pointer is minizip's own handle under another
// type. It must never be dereferenced or deleted, only cast back.
unzFile ZipBridgeUnz(ZipReader* reader)
{
    return reinterpret_cast<unzFile>(reader);
}

zipFile ZipBridgeZip(ZipWriter* writer)
{
    return reinterpret_cast<zipFile>(writer);
}

uint32_t ZipBridgeClamp(ZPOS64_T size)
{
    // Holding at the limit keeps a large size recognisable: 0x140000000 (5 GiB) gives 0xFFFFFFFF,
    // where a plain cast would give a believable 0x40000000.
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
}

} // namespace

ZipReader* ZipReaderOpen(ZipStreamFunctions* io)
{
    if (!io)
        return nullptr;
    // The table may live on the stack because minizip copies it into its handle. The record behind
    // io is not copied, only pointed to.
    zlib_filefunc64_def def;
    ZipBridgeFill(&def, io);
    // The name is only handed back to the open callback.
    return reinterpret_cast<ZipReader*>(unzOpen2_64(io, &def));
}

bool ZipReaderClose(ZipReader* reader)
{
    // Closing frees the handle, so the reader must not be used afterwards.
    return reader && unzClose(ZipBridgeUnz(reader)) == UNZ_OK;
}

bool ZipReaderCount(ZipReader* reader, uint64_t* count)
{
    unz_global_info64 global;
    // On failure the count is left unset, so callers must look at the result first.
    if (!reader || unzGetGlobalInfo64(ZipBridgeUnz(reader), &global) != UNZ_OK)
        return false;
    *count = global.number_entry;
    return true;
}

int ZipReaderFirst(ZipReader* reader)
{
    uint64_t count = 0;
    // This call also catches a null reader, which is why there is no separate test here.
    if (!ZipReaderCount(reader, &count))
        return -1;
    // An archive without members has no first directory record to read.
    if (count == 0)
        return 0;
    return unzGoToFirstFile(ZipBridgeUnz(reader)) == UNZ_OK ? 1 : -1;
}

int ZipReaderNext(ZipReader* reader)
{
    if (!reader)
        return -1;
    int result = unzGoToNextFile(ZipBridgeUnz(reader));
    if (result == UNZ_OK)
        return 1;
    // The end of the directory is the one code that becomes 0, so a loop over the members can tell
    // a normal end from damage.
    return result == UNZ_END_OF_LIST_OF_FILE ? 0 : -1;
}

bool ZipReaderGetPosition(ZipReader* reader, ZipMemberPosition* position)
{
    unz64_file_pos pos;
    if (!reader || unzGetFilePos64(ZipBridgeUnz(reader), &pos) != UNZ_OK)
        return false;
    position->directoryOffset = pos.pos_in_zip_directory;
    position->number = pos.num_of_file;
    return true;
}

bool ZipReaderGoTo(ZipReader* reader, const ZipMemberPosition* position)
{
    if (!reader)
        return false;
    unz64_file_pos pos;
    // Both numbers must come from ZipReaderGetPosition on the same archive. The offset selects the
    // directory record; the number restores the count by which ZipReaderNext recognises the last
    // member.
    pos.pos_in_zip_directory = position->directoryOffset;
    pos.num_of_file = position->number;
    return unzGoToFilePos64(ZipBridgeUnz(reader), &pos) == UNZ_OK;
}

bool ZipReaderInfo(ZipReader* reader, ZipMemberInfo* info, uint64_t* size, char* name,
                   uint32_t nameSize)
{
    // A nameSize of 0 must be refused here, as nameSize - 1 would wrap to a huge length below.
    if (!reader || !name || nameSize == 0)
        return false;
    unz_file_info64 file;
    // The library leaves a name that fills the buffer unterminated.
    if (unzGetCurrentFileInfo64(ZipBridgeUnz(reader), &file, name, nameSize - 1, nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return false;
    // With a 16-byte buffer and a 20-character name, 15 characters are copied and the zero lands
    // at index 15. nameLength still reports 20, so the caller can detect the cut.
    name[file.size_filename < nameSize - 1 ? file.size_filename : nameSize - 1] = 0;

    memset(info, 0, sizeof(*info));
    info->versionMadeBy = uint32_t(file.version);
    info->versionNeeded = uint32_t(file.version_needed);
    info->flags = uint32_t(file.flag);
    info->method = uint32_t(file.compression_method);
    // The library packs both values into one number, the date in the high half: 0x58655000 splits
    // into date 0x5865 (5 March 2024) and time 0x5000 (10:00).
    info->dosTime = uint16_t(file.dosDate & 0xFFFF);
    info->dosDate = uint16_t((file.dosDate >> 16) & 0xFFFF);
    info->crc = uint32_t(file.crc);
    info->compressedSize = ZipBridgeClamp(file.compressed_size);
    info->uncompressedSize = ZipBridgeClamp(file.uncompressed_size);
    info->nameLength = uint32_t(file.size_filename);
    info->extraLength = uint32_t(file.size_file_extra);
    info->commentLength = uint32_t(file.size_file_comment);
    info->diskNumber = uint32_t(file.disk_num_start);
    info->internalAttributes = uint32_t(file.internal_fa);
    info->externalAttributes = uint32_t(file.external_fa);
    info->second = file.tmu_date.tm_sec;
    info->minute = file.tmu_date.tm_min;
    info->hour = file.tmu_date.tm_hour;
    info->day = file.tmu_date.tm_mday;
    info->month = file.tmu_date.tm_mon;
    info->year = file.tmu_date.tm_year;
    // The size pointer is optional; it is the way to get the true length when uncompressedSize is
    // held at 0xFFFFFFFF.
    if (size)
        *size = file.uncompressed_size;
    return true;
}

bool ZipReaderOpenMember(ZipReader* reader)
{
    return reader && unzOpenCurrentFile(ZipBridgeUnz(reader)) == UNZ_OK;
}

int32_t ZipReaderRead(ZipReader* reader, void* block, uint32_t n)
{
    // The library returns the byte count as an int, so a larger request could not be told from a
    // negative error code.
    if (!reader || n > 0x7FFFFFFFu)
        return -1;
    int got = unzReadCurrentFile(ZipBridgeUnz(reader), block, n);
    return got < 0 ? -1 : int32_t(got);
}

bool ZipReaderCloseMember(ZipReader* reader)
{
    // After a partial read the library skips the CRC comparison, so true then says nothing about
    // the data.
    return reader && unzCloseCurrentFile(ZipBridgeUnz(reader)) == UNZ_OK;
}

ZipWriter* ZipWriterOpen(ZipStreamFunctions* io)
{
    if (!io)
        return nullptr;
    zlib_filefunc64_def def;
    ZipBridgeFill(&def, io);
    return reinterpret_cast<ZipWriter*>(zipOpen2_64(io, APPEND_STATUS_CREATE, nullptr, &def));
}

bool ZipWriterBeginMember(ZipWriter* writer, const char* name, const ZipMemberInfo* info,
                          int method, int level, bool large)
{
    if (!writer || !info)
        return false;
    zip_fileinfo file;
    memset(&file, 0, sizeof(file));
    file.tmz_date.tm_sec = info->second;
    file.tmz_date.tm_min = info->minute;
    file.tmz_date.tm_hour = info->hour;
    file.tmz_date.tm_mday = info->day;
    file.tmz_date.tm_mon = info->month;
    file.tmz_date.tm_year = info->year;
    // Reverses the split made in ZipReaderInfo. Widening before the shift keeps the high bits. The
    // library uses this value when it is nonzero and only otherwise builds the time from the
    // broken-down date.
    file.dosDate = (uLong(info->dosDate) << 16) | info->dosTime;
    file.internal_fa = info->internalAttributes;
    file.external_fa = info->externalAttributes;
    // Sizes, CRC and versions in the record are not passed on; the library derives them itself
    // while the member is written.
    return zipOpenNewFileInZip64(ZipBridgeZip(writer), name, &file, nullptr, 0, nullptr, 0,
                                 nullptr, method, level, large ? 1 : 0) == ZIP_OK;
}

bool ZipWriterWrite(ZipWriter* writer, const void* block, uint32_t n)
{
    // Works only between ZipWriterBeginMember and ZipWriterEndMember; without an open member the
    // library returns an error.
    return writer && zipWriteInFileInZip(ZipBridgeZip(writer), block, n) == ZIP_OK;
}

bool ZipWriterEndMember(ZipWriter* writer)
{
    // The library goes back to the member's local header to fill in the CRC and sizes, so the
    // caller's stream must support seeking while writing.
    return writer && zipCloseFileInZip(ZipBridgeZip(writer)) == ZIP_OK;
}

bool ZipWriterClose(ZipWriter* writer)
{
    // The handle is freed whatever the result, so a failed close cannot be repeated.
    return writer && zipClose(ZipBridgeZip(writer), nullptr) == ZIP_OK;
}
