// VokFile: the program's one file class. It names a file or folder by its
// path and gives buffered binary access to it, on disk or held in memory.
#ifndef VOK_PERSIST_VOKFILE_H
#define VOK_PERSIST_VOKFILE_H

#include <cstdint>

#include "core/VokText.h"

class ByteBuffer;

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

    explicit VokFile(const char16_t* path = nullptr);
    VokFile(const char16_t* path, uint32_t mode, uint32_t share, uint32_t attributes, bool retry);
    virtual ~VokFile();

    const VokText& Path() const { return m_path; }
    void SetPath(const char16_t* path) { m_path.AssignStr(path); }
    // The file really opened: the path, or a temporary file.
    const VokText& ActualName() const { return m_actualName; }

    // ---- opening and closing ----------------------------------------------
    bool Open(uint32_t mode, uint32_t share = 0, uint32_t attributes = NormalAttributes,
              bool retry = false, bool compress = false);
    bool OpenMemory(uint32_t mode, const void* block, uint64_t size);
    bool SetMemoryBlock(void* block, uint64_t size);
    void* TakeMemoryBlock(uint64_t* size);
    void CloseMemory(bool leaveMemoryMode);
    bool Close();
    bool IsOpen() const;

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

private:
    VokFile(const VokFile&) = delete;
    VokFile& operator=(const VokFile&) = delete;

    void Reset();
    bool OpenHandle(uint32_t access, uint32_t share, uint32_t creation, uint32_t attributes,
                    bool retry, bool needData);
    bool CheckTextStart();
    void DropReadAhead();
    bool FlushWriteBuffer();
    uint64_t SystemRead(void* block, uint64_t n);
    uint64_t SystemWrite(const void* block, uint64_t n);
    bool GrowMemory(uint64_t needed);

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
};

#endif
