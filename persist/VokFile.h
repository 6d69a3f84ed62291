// VokFile: the program's one file class. It names a file or folder by its
// path and gives buffered binary access to it, on disk or held in memory.
#ifndef VOK_PERSIST_VOKFILE_H
#define VOK_PERSIST_VOKFILE_H

#include <cstdint>

#include "core/VokText.h"

class AnsiText;
class ByteBuffer;
class wFileTime;

class VokFile
{
public:
    // Mode bits.
    static constexpr uint32_t ModeWrite = 1;
    static constexpr uint32_t ModeRead = 2;
    static constexpr uint32_t ModeText = 4;
    static constexpr uint32_t ModeUtf16 = 8;

    // Seek origins, the system's FILE_BEGIN, FILE_CURRENT and FILE_END.
    static constexpr uint32_t SeekBegin = 0;
    static constexpr uint32_t SeekCurrent = 1;
    static constexpr uint32_t SeekEnd = 2;

    // Last-error codes of the compressed-file container.
    static constexpr uint32_t ErrorReadFailed = 0x20000001;
    static constexpr uint32_t ErrorWriteFailed = 0x20000002;
    static constexpr uint32_t ErrorNotCompressed = 0x20000003;
    static constexpr uint32_t ErrorDamaged = 0x20000004;

    static constexpr uint32_t NormalAttributes = 128; // FILE_ATTRIBUTE_NORMAL
    static constexpr uint64_t PieceSize = 0x40000000;  // largest single system transfer
    static constexpr uint64_t MemoryStep = 1048576;     // in-memory files grow in these
    static constexpr int32_t ReadAheadChars = 65536;
    static constexpr int32_t PrintfChars = 32768;     // longest text of one Printf

    // Compressed files: pieces of the original data are packed one by one.
    static constexpr uint64_t CompressedPieceSize = 33554432;
    static constexpr int CompressionLevel = 6;

    // Keys of GetVersionString, the standard names of the version resource.
    enum VersionKey {
        VersionComments = 1, VersionCompanyName, VersionFileDescription, VersionFileVersion,
        VersionInternalName, VersionLegalCopyright, VersionLegalTrademarks,
        VersionOriginalFilename, VersionProductName, VersionProductVersion,
        VersionPrivateBuild, VersionSpecialBuild
    };

    // The "WriteMode" setting of text files: WriteModeDefault when it is
    // missing or unknown (callers then write UTF-16).
    enum { WriteModeDefault = 0, WriteModeAnsi = 1, WriteModeUnicode = 2 };

    explicit VokFile(const char16_t* path = nullptr);
    VokFile(const char16_t* path, uint32_t mode, uint32_t share, uint32_t attributes, bool retry);
    virtual ~VokFile();

    const VokText& Path() const { return m_path; }
    void SetPath(const char16_t* path) { m_path.AssignStr(path); }
    // Turns every backslash of the path text into a slash.
    void NormaliseSlashes() { m_path.ReplaceChar(u'\\', u'/'); }
    // The file really opened: the path, or a temporary file.
    const VokText& ActualName() const { return m_actualName; }

    // ---- opening and closing ----------------------------------------------
    // Opening an existing file for writing only does not touch it: the data
    // goes to a temporary file beside it, which replaces it on a successful
    // Close. A file opened with compress is packed into the path on Close.
    bool Open(uint32_t mode, uint32_t share = 0, uint32_t attributes = NormalAttributes,
              bool retry = false, bool compress = false);
    // Opens the path for reading and writing as an empty file, written in
    // place: for the caller's own scratch files, whose old content is of no use.
    bool OpenScratch();
    bool OpenMemory(uint32_t mode, const void* block, uint64_t size);
    bool SetMemoryBlock(void* block, uint64_t size);
    void* TakeMemoryBlock(uint64_t* size);
    void CloseMemory(bool leaveMemoryMode);
    // False when data may not have reached the file: a failed write, flush,
    // close, compression or replacement of the previous file.
    bool Close();
    // Closes and drops what was written: a file replaced or compressed on
    // close keeps its previous content, a file this open created is deleted.
    // A file opened for reading and writing in place keeps what was written.
    bool Abandon();
    bool IsOpen() const;

    // A new empty file with the prefix "VOK" in the folder (null: the
    // system's temporary folder), named with slashes; empty when none was made.
    static VokText NewTempFile(const char16_t* folder);
    // Puts the file temp in the place of target (which may be missing);
    // false, with both files as they were, when that fails. Every save that
    // replaces a file goes through here: temp's data reaches the disk before
    // the rename, and the folder is flushed after it, so that a power cut
    // leaves the old file or the whole new one.
    static bool ReplaceWithFile(const char16_t* temp, const char16_t* target);

    uint32_t Mode() const { return m_mode; }
    bool IsInMemory() const { return m_inMemory != 0; }
    bool IsUtf16Text() const { return m_utf16Text != 0; }
    bool IsCompressing() const { return m_compress != 0; }
    uint64_t Position() const { return m_position; }
    uint64_t Size() const { return m_size; }
    uint32_t CodePage() const { return m_codePage; }
    void SetCodePage(uint32_t codePage) { m_codePage = codePage; }

    // ---- binary access ----------------------------------------------------
    uint64_t Read(void* block, uint64_t n);
    uint64_t Write(const void* block, uint64_t n);
    uint64_t Transfer(void* block, uint64_t n);
    int TransferInt32(int32_t& value);
    bool TransferText(VokText& text, bool countTerminator, bool countEmpty);
    uint64_t Peek(void* block, uint64_t n);

    uint64_t Seek(int64_t offset, uint32_t origin);
    uint64_t SeekTo(uint64_t offset) { return Seek(int64_t(offset), SeekBegin); }
    uint64_t SeekToEnd(uint64_t offset = 0) { return Seek(int64_t(offset), SeekEnd); }

    bool SetWriteBuffer(uint64_t bytes);
    bool Flush();

    // ---- compressed-file container ----------------------------------------
    // Packs or unpacks the path into the destination (null or empty: in
    // place); the path then names the result. Refused while open.
    bool CompressTo(const char16_t* destination, bool keepTimes);
    bool DecompressTo(const char16_t* destination, bool keepTimes);
    // True when the file starts with the signature of a compressed file.
    bool IsCompressed() const;

    // ---- text reading -----------------------------------------------------
    // Characters are bytes of 8-bit text or units of UTF-16 text; 0 at the end.
    char16_t GetChar();
    char16_t PeekChar();
    void SkipChar();
    void SkipChars(int32_t n);
    VokText ReadChars(int32_t n);
    VokText PeekChars(int32_t n);
    // True when less than one character is left.
    bool AtTextEnd() const;
    // One line without its end (CR, LF, CR LF or LF CR); tabs and characters
    // from lowest (and, in 8-bit text, up to highest) are kept. False when
    // the end of the file ended the line.
    bool ReadLine(VokText& line, char16_t lowest, char16_t highest);
    // Up to n lines joined with line feeds, each trimmed of blanks and tabs
    // when asked.
    VokText ReadLines(int32_t n, bool trim);
    // Reads up to the line equal to the text (ASCII case ignored, the lines
    // trimmed); true when it is found and more of the file follows.
    bool SeekLine(const char16_t* text, bool warn);
    // The rest of the first following line whose leading fields equal the
    // comma-separated keys; " " for a record without more; empty for none.
    VokText FindRecord(const char16_t* keys, char16_t separator, bool pathCompare);

    // ---- text writing -----------------------------------------------------
    // In text mode a line feed becomes CR LF and 8-bit files get the code
    // page's bytes; returns the bytes written.
    uint64_t WriteText(const VokText& text);
    uint64_t WriteAnsiText(const AnsiText& text);
    uint64_t Printf(const char16_t* format, ...);

    // The "WriteMode" value under the "COMMON" key of the product (or under
    // the given registry key path, read as it is).
    static int32_t WriteModeSetting(const char16_t* keyPath = nullptr);
    // Open mode for writing a text file as that setting asks: 8-bit text for
    // "ANSI", UTF-16 text with a byte-order mark otherwise.
    static uint32_t TextWriteMode();

    // ---- folders, shell and file information --------------------------------
    // Windows are HWND values. Operations that change the disk refuse while
    // the file is open.
    void AsFolder();
    bool Exists(void* window = nullptr);
    bool IsFolder() const;
    bool GetAttributes(uint32_t& attributes) const;
    bool SetAttributes(uint32_t attributes);
    bool ChangeAttributes(uint32_t bits, bool set);
    bool CreateFolder(bool report, void* window = nullptr);
    bool Delete(bool throughShell = false, void* window = nullptr);
    static bool DeleteTree(const char16_t* path, bool throughShell);
    bool MoveTo(const char16_t* target, bool throughShell, void* window, bool report);
    bool Rename(const char16_t* name);
    bool ChangeExtensionTo(const char16_t* name);
    bool CopyTo(const char16_t* target, void* window);
#pragma push_macro("SearchPath")
#undef SearchPath
    bool SearchPath(VokText& found, bool adopt);
    // The Win32 headers turn SearchPath into SearchPathW; this keeps calls
    // compiled after them working.
    bool SearchPathW(VokText& found, bool adopt) { return SearchPath(found, adopt); }
#pragma pop_macro("SearchPath")
    bool IsShortcut() const;
    bool ResolveShortcut();
    VokText UniqueName(const char16_t* base, const char16_t* extension, int32_t limit,
                       bool fullPath, bool numberFirst);
    bool GetTimes(wFileTime* creation, wFileTime* lastWrite, wFileTime* lastAccess);
    bool SetTimes(const wFileTime* creation, const wFileTime* lastWrite,
                  const wFileTime* lastAccess);
    VokText GetVersionString(int32_t key);
    bool GetFileVersion(int32_t& major, int32_t& minor);

private:
    VokFile(const VokFile&) = delete;
    VokFile& operator=(const VokFile&) = delete;

    bool OpenHandle(uint32_t access, uint32_t share, uint32_t creation, uint32_t attributes,
                    bool retry, bool needData);
    bool CloseFile(bool keep);
    bool CheckTextStart();
    void DropReadAhead();
    bool FlushWriteBuffer();
    uint64_t SystemRead(void* block, uint64_t n);
    uint64_t SystemWrite(const void* block, uint64_t n);
    bool GrowMemory(uint64_t needed);
    bool TextUnit(char16_t& c, bool advance);
    bool FillReadAhead(int32_t bytes);

    // Packs the source into the destination through a temporary file beside it.
    static bool PackInto(const VokText& source, const VokText& destination, bool retry,
                         bool refuseCompressed);
    friend bool CompressFile(const char16_t* source, const char16_t* destination, bool retry);

    // Read-ahead buffer of the character and line readers: a VokHeap block
    // created on first use; while it holds unread data the handle stands ahead
    // of the logical position.
    uint8_t* m_readBuffer;
    int32_t m_readIndex;
    int32_t m_readCount;

    ByteBuffer* m_writeBuffer;
    uint64_t m_writeFill;
    uint32_t m_codePage;
    void* m_handle;
    uint32_t m_mode;
    uint64_t m_position;
    uint64_t m_size;
    uint32_t m_utf16Text;
    uint32_t m_compress;
    VokText m_actualName;
    uint8_t* m_memory;
    uint64_t m_memoryCapacity;
    uint32_t m_inMemory;
    uint32_t m_ownsMemory;
    VokText m_path;
    // The target held while a temporary file beside it is written.
    void* m_guard;
    // This open created the file at the path.
    uint32_t m_createdNew;
    // A write to the file fell short.
    uint32_t m_writeFailed;
};

// The system steps of VokFile::ReplaceWithFile, in the order it takes them,
// on names with backslashes. Tests put a recording layer in their place.
struct FileReplaceSteps
{
    // The file's data to the disk.
    bool (*flushFile)(const char16_t* path);
    // One rename over the target.
    bool (*moveFile)(const char16_t* from, const char16_t* to);
    // The folder's entries to the disk.
    bool (*flushFolder)(const char16_t* folder);
};
const FileReplaceSteps& SystemFileReplaceSteps();
// Installs the steps (null: the system's again) and returns those that were
// in place. Not for use while another thread saves.
FileReplaceSteps SetFileReplaceSteps(const FileReplaceSteps* steps);

// ---- compressed-file container --------------------------------------------
// Failures set the last-error value to one of VokFile's Error codes.

// Writes the container of the source into the destination (may be the source).
bool CompressFile(const char16_t* source, const char16_t* destination, bool retry);
// Unpacks a container into memory (when asked for and the file holds one
// piece) or else into the temporary file: the caller's, or a new one named
// in tempPath.
bool DecompressFile(const char16_t* path, VokText& tempPath, ByteBuffer* memory, bool retry);
bool DecompressFileTo(const char16_t* destination, const char16_t* source, bool retry);
// Reads the file from its position to the end and unpacks it as one block.
bool UnpackRest(VokFile& file, ByteBuffer& buffer);
// Writes the buffer packed as a container file.
bool WriteCompressedBuffer(const ByteBuffer& buffer, const char16_t* path);

#endif
