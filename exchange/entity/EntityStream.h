// EntityStream: the buffered binary stream that moves entity records to and
// from an entity file (1 MiB blocks) or a block of memory. Writers patch the
// body size of each record with WriteAt once its body is written.
#ifndef VOK_EXCHANGE_ENTITY_ENTITYSTREAM_H
#define VOK_EXCHANGE_ENTITY_ENTITYSTREAM_H

#include <windows.h>

#include <cstdint>

class EntityStream
{
public:
    static constexpr uint32_t BufferCapacity = 0x100000;
    static constexpr int PathCapacity = 262;

    EntityStream();
    explicit EntityStream(const char16_t* path);
    ~EntityStream();
    EntityStream(const EntityStream&) = delete;
    EntityStream& operator=(const EntityStream&) = delete;

    // Every member back to idle with an empty path; an open file is not closed.
    void Clear();

    // Creates the file at the path with its extension replaced by "tmp".
    bool OpenWrite(const char16_t* fullPath);
    // Opens the stream's own path, or the given one, for exclusive reading.
    bool OpenRead(const char16_t* path = nullptr);
    // Reads and writes the caller's block (not owned); true for a block.
    bool AttachMemory(void* block, uint64_t size);

    bool Read(void* destination, uint64_t n);
    bool Write(const void* source, uint64_t n);
    bool Skip(uint64_t n);
    // Overwrites n bytes written earlier at the stream offset; the range must
    // end before the last byte written.
    bool WriteAt(const void* source, uint64_t n, uint64_t offset);

    uint64_t GetPosition() const { return m_position; }
    // The block size in memory mode, else the file size or the bytes written.
    uint64_t GetSize() const;
    void Close();

    // Work on the stream's path, open or not.
    bool Rename(const char16_t* newPath);
    bool Delete();

    const char16_t* GetPath() const { return m_path; }
    bool IsFileMode() const { return m_handle != INVALID_HANDLE_VALUE; }
    bool IsMemoryMode() const { return !IsFileMode() && m_memory; }

    // The path with its extension (after the last dot of the file name)
    // replaced by ext (without dot); false when the result does not fit.
    static bool ReplaceExtension(const char16_t* path, const char16_t* ext, char16_t* out,
                                 int capacity);

private:
    bool Fill();
    bool Flush();
    bool AllocateBuffer();
    void FreeBuffer();
    bool SetPath(const char16_t* path);

    int32_t m_writeMode;
    char16_t m_path[PathCapacity];
    HANDLE m_handle;
    uint64_t m_position;
    uint64_t m_size;
    uint8_t* m_memory;
    uint64_t m_memorySize;
    uint8_t* m_buffer;
    uint64_t m_bytesMoved;
    uint32_t m_bufferFill;
    uint32_t m_bufferPos;
};

// The program's name for the same stream.
typedef EntityStream BufferedFile;

// Capacity to allocate for n entries: the next multiple above n of a step
// that grows with n; n <= 0 gives n.
int32_t CapacityFor(int32_t n);

#endif
