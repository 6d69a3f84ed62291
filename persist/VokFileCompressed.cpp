// The compressed-file container: a 26-byte signature and zlib-packed pieces
// of the original data, each behind its 32-bit length.
#include "persist/VokFile.h"
#include "core/ByteBuffer.h"
#include "core/VokPath.h"
#include "core/wFileTime.h"

#include <windows.h>

#include <cstring>

namespace {

// Packs files and buffers into the compressed container and unpacks them again. Packing reads the
// source through one VokFile and writes the signature and the packed pieces to a temporary file in
// the destination's folder, which then replaces the destination. Unpacking classifies the first 26
// bytes, then sends the blocks to the caller's buffer or to a temporary file. The helpers share no
// state: they work on files that are already open and at the right position, and report errors as
// false plus the thread's last error. Cleanup code therefore saves that error before it deletes a
// file and restores it afterwards.
const int kCompressedSignatureSize = 26;
// The first 22 bytes are the same in both years.
const int kCompressedSignatureStem = 22;
// The extra element holds the zero that ends the literal; comparing and writing use 26 bytes and
// leave it out.
const uint8_t kCompressedSignature2005[kCompressedSignatureSize + 1] =
    "VOK Compressed File \xA9 2005";
const uint8_t kCompressedSignature2004[kCompressedSignatureSize + 1] =
    "VOK Compressed File \xA9 2004";

// A packed block ends with the marker byte and the 32-bit unpacked size.
const uint64_t kCompressedTrailerSize = 5;
// Packed pieces are a little larger than the piece itself at worst; a
// length far beyond that cannot be a block of this format.
const uint64_t kCompressedMaxBlock = 2 * VokFile::CompressedPieceSize + 65536;
// The one block of the older format records its size in 32 bits.
const uint64_t kCompressedMaxOldBlock = 0xFFFFFFFFull + kCompressedTrailerSize;

enum CompressedKind { CompressedPlain, CompressedDamaged, Compressed2004, Compressed2005 };

// Equal: that signature. More than 11 of the first 22 bytes equal and one
// of them not: a damaged signature. Anything else: not this signature.
CompressedKind CompressedCompare(const uint8_t* bytes, const uint8_t* signature,
                                 CompressedKind kind)
{
    int equal = 0;
    int differ = 0;
    for (int i = 0; i < kCompressedSignatureSize; ++i) {
        if (bytes[i] == signature[i])
            ++equal;
        else
            ++differ;
        // A wrong first byte with the rest right gives differ 1 and equal 12 at i = 12, so the
        // result is damaged. The year lies outside the stem: a 2005 file held against the 2004
        // signature has 25 equal bytes and one different at i = 25, and has to come out as plain
        // so that the other signature is tried.
        if (i < kCompressedSignatureStem && equal > 11 && differ > 0)
            return CompressedDamaged;
    }
    return differ == 0 ? kind : CompressedPlain;
}

CompressedKind CompressedClassify(const uint8_t* bytes)
{
    CompressedKind kind = CompressedCompare(bytes, kCompressedSignature2004, Compressed2004);
    // A damaged result can be returned at once: it is decided within the 22 shared bytes, so the
    // 2005 signature would give the same.
    if (kind != CompressedPlain)
        return kind;
    return CompressedCompare(bytes, kCompressedSignature2005, Compressed2005);
}

bool CompressedFail(uint32_t code)
{
    SetLastError(code);
    return false;
}

uint32_t CompressedGet32(const uint8_t* p)
{
    // Low byte first: 01 02 00 00 gives 1 + 2 * 256 = 513. The casts come before the shifts so
    // that the top byte is not shifted into the sign bit of an int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The unpacked size a packed block records in its trailer.
uint64_t CompressedRecordedSize(const ByteBuffer& block)
{
    // The block must hold at least 5 bytes, or the subtraction points before its start;
    // CompressedReadBlock checks this before it calls. The + 1 below steps over the marker byte.
    const uint8_t* trailer = block.Data() + block.Size() - kCompressedTrailerSize;
    return CompressedGet32(trailer + 1);
}

// Packs the pieces of an open source into an open destination: the 2005
// signature, then length and packed block per piece.
bool CompressedWritePieces(VokFile& in, uint64_t size, VokFile& out)
{
    if (out.Write(kCompressedSignature2005, kCompressedSignatureSize) != kCompressedSignatureSize)
        return CompressedFail(VokFile::ErrorWriteFailed);
    uint64_t remaining = size;
    // A size of two full pieces and 10 bytes gives three blocks, the last one made from 10 bytes.
    // A size of 0 skips the loop and leaves a file of just the 26 signature bytes.
    while (remaining >= 1) {
        uint64_t n = remaining < VokFile::CompressedPieceSize ? remaining
                                                              : VokFile::CompressedPieceSize;
        ByteBuffer piece(n);
        // The size was taken before the loop, so a source that has become shorter since then fails
        // here instead of giving a short piece.
        if (in.Read(piece.Data(), n) != n)
            return CompressedFail(VokFile::ErrorReadFailed);
        if (!piece.Pack(VokFile::CompressionLevel))
            return CompressedFail(VokFile::ErrorWriteFailed);
        // Pack has replaced the contents of the piece, so this is the packed length and no longer
        // n.
        uint32_t length = uint32_t(piece.Size());
        // Written byte by byte, low byte first, to match CompressedGet32 whatever the processor's
        // own order is.
        uint8_t prefix[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                             uint8_t(length >> 24)};
        if (out.Write(prefix, 4) != 4 || out.Write(piece.Data(), piece.Size()) != piece.Size())
            return CompressedFail(VokFile::ErrorWriteFailed);
        remaining -= n;
    }
    return true;
}

// Reads a packed block of n bytes at the position of the file and unpacks
// it into the buffer; sizes are checked before anything is allocated.
bool CompressedReadBlock(VokFile& in, uint64_t n, uint64_t maxUnpacked, ByteBuffer& block)
{
    // The lower bound keeps the trailer inside the block; the upper one stops a false length from
    // asking for more memory than the file has bytes left.
    if (n < kCompressedTrailerSize || n > in.Size() - in.Position())
        return CompressedFail(VokFile::ErrorDamaged);
    block.Resize(n);
    if (in.Read(block.Data(), n) != n) {
        block.Clear();
        return CompressedFail(VokFile::ErrorReadFailed);
    }
    // The recorded size can be tested only once the block is in memory, but it has to be tested
    // before Unpack, so that a small block claiming a huge size is refused before it is expanded.
    // Clearing on failure keeps packed bytes from being taken for data.
    if (CompressedRecordedSize(block) > maxUnpacked || !block.Unpack()) {
        block.Clear();
        return CompressedFail(VokFile::ErrorDamaged);
    }
    return true;
}

// The temporary output of an unpacking: the caller's file, or a new one.
bool CompressedOpenOutput(VokFile& out, VokText& tempPath, bool& made)
{
    // Called before each append: the first call opens the file and later ones return here, so the
    // blocks follow one another in the same output.
    if (out.IsOpen())
        return true;
    if (tempPath.IsEmpty()) {
        tempPath = VokFile::NewTempFile(nullptr);
        if (tempPath.IsEmpty())
            return CompressedFail(VokFile::ErrorWriteFailed);
        // Set before the file is opened, so that DecompressFile also removes it when opening
        // fails. A path supplied by the caller leaves this false, and the caller stays in charge
        // of that file.
        made = true;
    }
    out.SetPath(tempPath.CStr());
    if (!out.OpenScratch())
        return CompressedFail(VokFile::ErrorWriteFailed);
    return true;
}

bool CompressedAppend(VokFile& out, const ByteBuffer& data)
{
    if (out.Write(data.Data(), data.Size()) != data.Size())
        return CompressedFail(VokFile::ErrorWriteFailed);
    return true;
}

// Unpacks the file's blocks behind the signature.
bool CompressedUnpack(VokFile& in, CompressedKind kind, VokText& tempPath, ByteBuffer* memory,
                      VokFile& out, bool& made)
{
    ByteBuffer local;
    // The older format has no length prefix: everything behind the signature is one block,
    // unpacked straight into the caller's buffer if there is one.
    if (kind == Compressed2004) {
        uint64_t rest = in.Size() - in.Position();
        if (rest > kCompressedMaxOldBlock)
            return CompressedFail(VokFile::ErrorDamaged);
        ByteBuffer* block = memory ? memory : &local;
        if (!CompressedReadBlock(in, rest, 0xFFFFFFFFull, *block))
            return false;
        if (memory)
            return true;
        return CompressedOpenOutput(out, tempPath, made) && CompressedAppend(out, local);
    }

    bool first = true;
    while (in.Size() - in.Position() >= 1) {
        // One to three bytes left over cannot hold a length, so the file was cut off or has
        // something added at its end.
        if (in.Size() - in.Position() < 4)
            return CompressedFail(VokFile::ErrorDamaged);
        uint8_t prefix[4];
        if (in.Read(prefix, 4) != 4)
            return CompressedFail(VokFile::ErrorReadFailed);
        uint64_t length = CompressedGet32(prefix);
        if (length == 0)
            return CompressedFail(VokFile::ErrorReadFailed);
        if (length > kCompressedMaxBlock)
            return CompressedFail(VokFile::ErrorDamaged);
        // The only block of a file stays in memory when memory is asked for.
        bool only = first && memory && length == in.Size() - in.Position();
        // The position is already behind the prefix, so a length equal to the rest means that no
        // other block follows. With two or more blocks the data goes to the temporary file, and
        // the caller's buffer stays empty even though one was given.
        ByteBuffer* block = only ? memory : &local;
        if (!CompressedReadBlock(in, length, VokFile::CompressedPieceSize, *block))
            return false;
        if (!only
            && (!CompressedOpenOutput(out, tempPath, made) || !CompressedAppend(out, local)))
            return false;
        first = false;
    }
    // A file of no blocks holds nothing; without memory it still gets its
    // (empty) temporary file.
    if (first && !memory)
        return CompressedOpenOutput(out, tempPath, made);
    // For a file of no blocks and a given buffer, success means an empty buffer and no temporary
    // file.
    return true;
}

// Copies the times of one file to another.
bool CompressedKeepTimes(const VokText& from, const VokText& to, bool apply,
                         wFileTime* times)
{
    // One call does one half of the job: it reads the times of the first path or sets them on the
    // second. The halves are separate because the file is rewritten between them. The array holds
    // creation, last write and last access, in that order.
    VokFile file(apply ? to.CStr() : from.CStr());
    if (apply)
        return file.SetTimes(&times[0], &times[1], &times[2]);
    return file.GetTimes(&times[0], &times[1], &times[2]);
}

} // namespace

bool VokFile::PackInto(const VokText& source, const VokText& destination, bool retry,
                       bool refuseCompressed)
{
    VokFile in(source.CStr());
    if (!in.Open(ModeRead, 0, NormalAttributes, retry, false))
        return CompressedFail(ErrorReadFailed);
    if (refuseCompressed) {
        uint8_t start[kCompressedSignatureSize];
        // All 26 bytes must match, so a file shorter than that, or one with a damaged signature,
        // is packed like ordinary data.
        if (in.Read(start, kCompressedSignatureSize) == uint64_t(kCompressedSignatureSize)
            && (memcmp(start, kCompressedSignature2005, kCompressedSignatureSize) == 0
                || memcmp(start, kCompressedSignature2004, kCompressedSignatureSize) == 0))
            return CompressedFail(ErrorNotCompressed);
        // The test has moved the position; without going back, the first 26 bytes would be missing
        // from the packed data.
        in.SeekTo(0);
    }
    // The destination is replaced only by a complete file.
    VokText folder = FolderOf(destination.CStr(), false);
    VokText temp = NewTempFile(folder.IsEmpty() ? u"." : folder.CStr());
    if (temp.IsEmpty())
        return CompressedFail(ErrorWriteFailed);
    VokFile out(temp.CStr());
    bool ok = out.OpenScratch();
    if (!ok)
        SetLastError(ErrorWriteFailed);
    else
        ok = CompressedWritePieces(in, in.Size(), out);
    // Source and destination may be the same path, as when CompressTo is given no destination, so
    // the source is closed before it is replaced.
    in.Close();
    // Close runs whatever ok says, since the file must be closed before it is replaced or deleted.
    // Its failure is reported only if no earlier error is waiting to be returned.
    if (!out.Close() && ok)
        ok = CompressedFail(ErrorWriteFailed);
    if (ok && !ReplaceWithFile(temp.CStr(), destination.CStr()))
        ok = CompressedFail(ErrorWriteFailed);
    if (!ok) {
        DWORD error = GetLastError();
        // The copy made for the backslashes lives until the end of this statement, which is long
        // enough for the call to use its text.
        DeleteFileW(reinterpret_cast<LPCWSTR>(VokText(temp).ReplaceChar(u'/', u'\\').CStr()));
        SetLastError(error);
    }
    return ok;
}

bool CompressFile(const char16_t* source, const char16_t* destination, bool retry)
{
    if (!source || !*source || !destination || !*destination)
        return CompressedFail(VokFile::ErrorReadFailed);
    // The last argument refuses a source that already carries a full signature, so a file is not
    // packed twice.
    return VokFile::PackInto(VokText(source), VokText(destination), retry, true);
}

bool DecompressFile(const char16_t* path, VokText& tempPath, ByteBuffer* memory, bool retry)
{
    if (memory)
        memory->Clear();
    VokFile in(path);
    if (!in.Open(VokFile::ModeRead, 0, VokFile::NormalAttributes, retry, false))
        return CompressedFail(VokFile::ErrorReadFailed);
    // A file shorter than the signature is compared as it is, zeros after it.
    uint8_t start[kCompressedSignatureSize];
    // An empty file also reads 0 bytes, so the size tells it from a failed read.
    if (in.Read(start, kCompressedSignatureSize) == 0 && in.Size() > 0)
        return CompressedFail(VokFile::ErrorReadFailed);
    CompressedKind kind = CompressedClassify(start);
    if (kind == CompressedPlain)
        return CompressedFail(VokFile::ErrorNotCompressed);
    if (kind == CompressedDamaged || in.Size() < uint64_t(kCompressedSignatureSize))
        return CompressedFail(VokFile::ErrorDamaged);

    VokFile out;
    bool made = false;
    // The read above has left the position just behind the signature, which is where
    // CompressedUnpack expects the first block or length.
    bool ok = CompressedUnpack(in, kind, tempPath, memory, out, made);
    // The output is still closed here if the data stayed in memory. Otherwise it is closed even
    // after a failure, because the file may be deleted below.
    if (out.IsOpen() && !out.Close() && ok)
        ok = CompressedFail(VokFile::ErrorWriteFailed);
    if (ok)
        return true;
    DWORD error = GetLastError();
    // Only a file created during this call is removed, and its path is cleared so that the caller
    // does not look for it.
    if (made) {
        DeleteFileW(reinterpret_cast<LPCWSTR>(VokText(tempPath).ReplaceChar(u'/', u'\\').CStr()));
        tempPath.Clear();
    }
    if (memory)
        memory->Clear();
    SetLastError(error);
    return false;
}

bool DecompressFileTo(const char16_t* destination, const char16_t* source, bool retry)
{
    if (!source || !*source || !destination || !*destination)
        return CompressedFail(VokFile::ErrorReadFailed);
    // Unpacked beside the destination, which is replaced only by a complete file.
    VokText folder = FolderOf(destination, false);
    VokText temp = VokFile::NewTempFile(folder.IsEmpty() ? u"." : folder.CStr());
    if (temp.IsEmpty())
        return CompressedFail(VokFile::ErrorWriteFailed);
    // Without a buffer even a file of no blocks produces its output file, so there is something to
    // put in place. The path is not empty, so DecompressFile does not delete the file on failure;
    // that is done below.
    bool ok = DecompressFile(source, temp, nullptr, retry);
    if (ok && !VokFile::ReplaceWithFile(temp.CStr(), destination))
        ok = CompressedFail(VokFile::ErrorWriteFailed);
    if (!ok) {
        DWORD error = GetLastError();
        DeleteFileW(reinterpret_cast<LPCWSTR>(temp.ReplaceChar(u'/', u'\\').CStr()));
        SetLastError(error);
    }
    return ok;
}

bool UnpackRest(VokFile& file, ByteBuffer& buffer)
{
    buffer.Clear();
    uint64_t position = file.Position();
    // A position at or behind the end counts as nothing left instead of wrapping round to a huge
    // number. CompressedReadBlock then refuses the 0 bytes as damaged.
    uint64_t rest = file.Size() > position ? file.Size() - position : 0;
    if (rest > kCompressedMaxOldBlock)
        return CompressedFail(VokFile::ErrorDamaged);
    // Expects a bare block with neither signature nor length in front, running from the current
    // position to the end of the file.
    return CompressedReadBlock(file, rest, 0xFFFFFFFFull, buffer);
}

bool WriteCompressedBuffer(const ByteBuffer& buffer, const char16_t* path)
{
    if (!path || !*path)
        return CompressedFail(VokFile::ErrorWriteFailed);
    VokFile in;
    // The buffer is read through a memory file so that the piece loop for files serves here too.
    if (!in.OpenMemory(VokFile::ModeRead, buffer.Data(), buffer.Size()))
        return CompressedFail(VokFile::ErrorReadFailed);
    VokText folder = FolderOf(path, false);
    VokText temp = VokFile::NewTempFile(folder.IsEmpty() ? u"." : folder.CStr());
    if (temp.IsEmpty())
        return CompressedFail(VokFile::ErrorWriteFailed);
    VokFile out(temp.CStr());
    bool ok = out.OpenScratch();
    if (!ok)
        SetLastError(VokFile::ErrorWriteFailed);
    else
        ok = CompressedWritePieces(in, buffer.Size(), out);
    if (!out.Close() && ok)
        ok = CompressedFail(VokFile::ErrorWriteFailed);
    if (ok && !VokFile::ReplaceWithFile(temp.CStr(), path))
        ok = CompressedFail(VokFile::ErrorWriteFailed);
    if (!ok) {
        DWORD error = GetLastError();
        DeleteFileW(reinterpret_cast<LPCWSTR>(temp.ReplaceChar(u'/', u'\\').CStr()));
        SetLastError(error);
    }
    return ok;
}

bool VokFile::CompressTo(const char16_t* destination, bool keepTimes)
{
    if (IsOpen() || m_path.IsEmpty())
        return false;
    // Without a destination the file is packed in place.
    VokText target(destination && *destination ? destination : m_path.CStr());
    wFileTime times[3];
    // The times have to be read before packing: if the target is the source itself, its old times
    // are gone afterwards.
    if (keepTimes && !CompressedKeepTimes(m_path, target, false, times))
        return CompressedFail(ErrorReadFailed);
    if (!CompressFile(m_path.CStr(), target.CStr(), false))
        return false;
    // The result is not checked: the packed file is already in place, so times that cannot be set
    // do not make the call fail.
    if (keepTimes)
        CompressedKeepTimes(m_path, target, true, times);
    // From here on the object stands for the packed file; after a failure it still names the
    // source.
    m_path = target;
    return true;
}

bool VokFile::DecompressTo(const char16_t* destination, bool keepTimes)
{
    if (IsOpen() || m_path.IsEmpty())
        return false;
    VokText target(destination && *destination ? destination : m_path.CStr());
    wFileTime times[3];
    if (keepTimes && !CompressedKeepTimes(m_path, target, false, times))
        return CompressedFail(ErrorReadFailed);
    // A source without the signature fails here with ErrorNotCompressed, and the path and the
    // target stay as they were.
    if (!DecompressFileTo(target.CStr(), m_path.CStr(), false))
        return false;
    if (keepTimes)
        CompressedKeepTimes(m_path, target, true, times);
    m_path = target;
    return true;
}

bool VokFile::IsCompressed() const
{
    // A second VokFile does the reading, so the position and state of this one are not touched.
    VokFile file(m_path.CStr());
    if (!file.Open(ModeRead))
        return false;
    uint8_t start[kCompressedSignatureSize];
    // The length is tested first, so bytes that were not read are never compared. A damaged
    // signature gives false here, while DecompressFile reports it as damaged.
    return file.Read(start, kCompressedSignatureSize) == uint64_t(kCompressedSignatureSize)
           && (memcmp(start, kCompressedSignature2005, kCompressedSignatureSize) == 0
               || memcmp(start, kCompressedSignature2004, kCompressedSignatureSize) == 0);
}
