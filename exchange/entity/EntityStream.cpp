/*
 * Buffered byte I/O over a file handle or a memory block supplied by the caller, plus CapacityFor,
 * a growth rule for arrays. An open allocates the buffer; Read refills it through Fill, Write
 * empties it through Flush, and Close flushes what remains and frees it. m_bytesMoved holds the
 * file offset of the buffer's first byte, which lets WriteAt tell bytes still buffered from bytes
 * already in the file. Output goes to a .tmp file beside the requested path, and Rename can give
 * it its final name after Close.
 */
#include "exchange/entity/EntityStream.h"

#include <cstring>
#include <new>

namespace {

int StreamStrLen(const char16_t* s)
{
    int n = 0;
    while (s[n])
        ++n;
    return n;
}

}  // namespace

EntityStream::EntityStream() : m_buffer(nullptr)
{
    Clear();
}

EntityStream::EntityStream(const char16_t* path) : m_buffer(nullptr)
{
    Clear();
    SetPath(path);
}

EntityStream::~EntityStream()
{
    if (IsFileMode() || m_memory)
        Close();
    // An open that fails after allocating leaves a buffer but no handle, so Close above does not
    // run for it.
    FreeBuffer();
}

// Leaves m_buffer alone, which is why the constructors set it to null first.
void EntityStream::Clear()
{
    m_writeMode = 0;
    m_path[0] = 0;
    m_handle = INVALID_HANDLE_VALUE;
    m_position = 0;
    m_size = 0;
    m_memory = nullptr;
    m_memorySize = 0;
    m_bytesMoved = 0;
    m_bufferFill = 0;
    m_bufferPos = 0;
}

// A null path clears the stored one and succeeds; a path that does not fit with its terminator
// also clears it, but fails.
bool EntityStream::SetPath(const char16_t* path)
{
    if (!path) {
        m_path[0] = 0;
        return true;
    }
    int n = StreamStrLen(path);
    if (n >= PathCapacity) {
        m_path[0] = 0;
        return false;
    }
    memcpy(m_path, path, (n + 1) * sizeof(char16_t));
    return true;
}

bool EntityStream::ReplaceExtension(const char16_t* path, const char16_t* ext, char16_t* out,
                                    int capacity)
{
    if (!path || capacity <= 0)
        return false;
    // Dots count only after the last separator: "a.b\c" with "tmp" becomes "a.b\c.tmp", while
    // "a\b.dwg" becomes "a\b.tmp".
    int n = StreamStrLen(path);
    int nameStart = 0;
    for (int i = 0; i < n; ++i)
        if (path[i] == u'\\' || path[i] == u'/' || path[i] == u':')
            nameStart = i + 1;
    int end = n;
    for (int i = n - 1; i >= nameStart; --i)
        if (path[i] == u'.') {
            end = i;
            break;
        }
    int extLength = StreamStrLen(ext);
    // The result needs end + 1 + extLength units plus the terminator, hence >= rather than >.
    if (end + 1 + extLength >= capacity)
        return false;
    // memmove lets out be the same array as path.
    memmove(out, path, end * sizeof(char16_t));
    out[end] = u'.';
    memcpy(out + end + 1, ext, (extLength + 1) * sizeof(char16_t));
    return true;
}

bool EntityStream::AllocateBuffer()
{
    if (!m_buffer)
        m_buffer = new (std::nothrow) uint8_t[BufferCapacity];
    return m_buffer != nullptr;
}

void EntityStream::FreeBuffer()
{
    delete[] m_buffer;
    m_buffer = nullptr;
}

bool EntityStream::OpenWrite(const char16_t* fullPath)
{
    char16_t path[PathCapacity];
    m_writeMode = 1;
    m_position = m_size = m_bytesMoved = 0;
    m_bufferPos = 0;
    m_bufferFill = BufferCapacity;
    if (!ReplaceExtension(fullPath, u"tmp", path, PathCapacity)) {
        m_path[0] = 0;
        return false;
    }
    SetPath(path);
    if (!AllocateBuffer())
        return false;
    m_handle = CreateFileW(reinterpret_cast<LPCWSTR>(m_path), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_handle != INVALID_HANDLE_VALUE;
}

// A null path reopens the stored one, for example the file just written or renamed.
bool EntityStream::OpenRead(const char16_t* path)
{
    if (path && !SetPath(path))
        return false;
    m_writeMode = 0;
    m_position = m_size = m_bytesMoved = 0;
    m_bufferPos = 0;
    m_bufferFill = BufferCapacity;
    if (!AllocateBuffer() || !m_path[0])
        return false;
    m_handle = CreateFileW(reinterpret_cast<LPCWSTR>(m_path), GENERIC_READ, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    m_size = GetFileSizeEx(m_handle, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
    // The first fill starts at offset 0.
    m_bufferFill = 0;
    m_bufferPos = 0;
    // The first block is read here because Fill takes an empty buffer as the end of the data and
    // would refuse.
    DWORD got = 0;
    if (!ReadFile(m_handle, m_buffer, BufferCapacity, &got, nullptr))
        got = 0;
    m_bufferFill = got;
    return true;
}

bool EntityStream::AttachMemory(void* block, uint64_t size)
{
    m_memory = static_cast<uint8_t*>(block);
    m_memorySize = block ? size : 0;
    m_position = 0;
    m_size = 0;
    return block != nullptr;
}

uint64_t EntityStream::GetSize() const
{
    return IsMemoryMode() ? m_memorySize : m_size;
}

bool EntityStream::Fill()
{
    if (!IsFileMode() || !m_buffer || m_bufferFill == 0)
        return false;
    // The old block's length is added before it is replaced, keeping m_bytesMoved equal to the
    // offset of the new block's first byte.
    m_bytesMoved += m_bufferFill;
    DWORD got = 0;
    if (!ReadFile(m_handle, m_buffer, BufferCapacity, &got, nullptr))
        got = 0;
    m_bufferFill = got;
    m_bufferPos = 0;
    return got != 0;
}

bool EntityStream::Flush()
{
    if (!IsFileMode() || !m_buffer || m_bufferPos == 0)
        return true;
    DWORD written = 0;
    BOOL ok = WriteFile(m_handle, m_buffer, m_bufferPos, &written, nullptr);
    bool whole = ok && written == m_bufferPos;
    m_bytesMoved += m_bufferPos;
    m_bufferPos = 0;
    return whole;
}

// Returns true only when all n bytes were delivered. At the end of the data the bytes that exist
// are still copied, and m_position advances by just that many.
bool EntityStream::Read(void* destination, uint64_t n)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t delivered = 0;
    if (IsFileMode()) {
        while (n > 0) {
            if (m_bufferPos + n <= m_bufferFill) {
                memcpy(out, m_buffer + m_bufferPos, n);
                m_bufferPos += static_cast<uint32_t>(n);
                delivered += n;
                n = 0;
                break;
            }
            if (m_bufferFill == 0)
                break;
            uint32_t rest = m_bufferFill - m_bufferPos;
            memcpy(out, m_buffer + m_bufferPos, rest);
            out += rest;
            n -= rest;
            delivered += rest;
            m_bufferPos = m_bufferFill;
            Fill();
        }
    } else if (m_memory) {
        uint64_t available = m_position < m_memorySize ? m_memorySize - m_position : 0;
        uint64_t take = n < available ? n : available;
        if (take)
            memcpy(out, m_memory + m_position, take);
        delivered = take;
        n -= take;
    }
    m_position += delivered;
    return n == 0;
}

bool EntityStream::Skip(uint64_t n)
{
    if (n == 0)
        return true;
    // Only the position moves here, with no bounds check; in a memory block, a later Read beyond
    // the end delivers nothing.
    if (!IsFileMode() || m_bufferFill == 0) {
        m_position += n;
        return true;
    }
    uint64_t passed = 0;
    // The >= also loads the next block when the skip ends exactly on the boundary: with fill 100,
    // position 90 and n 10, the ten bytes pass, Fill runs and n is 0. Skipping beyond the end of
    // the file stops there and returns false.
    while (m_bufferPos + n >= m_bufferFill && m_bufferFill != 0) {
        uint32_t rest = m_bufferFill - m_bufferPos;
        n -= rest;
        passed += rest;
        m_bufferPos = m_bufferFill;
        Fill();
    }
    bool ok = false;
    if (n == 0) {
        ok = true;
    } else if (m_bufferPos + n < m_bufferFill) {
        m_bufferPos += static_cast<uint32_t>(n);
        passed += n;
        ok = true;
    }
    m_position += passed;
    return ok;
}

bool EntityStream::Write(const void* source, uint64_t n)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    bool ok = true;
    uint64_t taken = 0;
    if (IsFileMode()) {
        while (n > 0) {
            // Strictly less, so a write that exactly fills the buffer goes on to Flush and the
            // buffer is never left full between calls.
            if (m_bufferPos + n < BufferCapacity) {
                memcpy(m_buffer + m_bufferPos, in, n);
                m_bufferPos += static_cast<uint32_t>(n);
                taken += n;
                break;
            }
            uint32_t room = BufferCapacity - m_bufferPos;
            memcpy(m_buffer + m_bufferPos, in, room);
            m_bufferPos = BufferCapacity;
            in += room;
            n -= room;
            taken += room;
            if (!Flush()) {
                ok = false;
                break;
            }
        }
    } else if (m_memory) {
        uint64_t room = m_position < m_memorySize ? m_memorySize - m_position : 0;
        taken = n < room ? n : room;
        if (taken)
            memcpy(m_memory + m_position, in, taken);
    }
    m_position += taken;
    m_size += taken;
    return ok;
}

// Overwrites bytes written earlier, such as a size known only afterwards, without changing
// m_position or m_size. The range must end before the last written position, m_size; one that
// reaches it is refused, as is one whose end overflows.
bool EntityStream::WriteAt(const void* source, uint64_t n, uint64_t offset)
{
    if (offset + n >= m_size || offset + n < offset)
        return false;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    if (IsFileMode()) {
        // Write flushes only full blocks, so while writing m_bytesMoved is a multiple of
        // BufferCapacity and can be compared with a block start.
        uint64_t blockStart = offset - offset % BufferCapacity;
        uint64_t within = offset - blockStart;
        if (blockStart == m_bytesMoved && within + n <= BufferCapacity) {
            memcpy(m_buffer + within, in, n);
            return true;
        }
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        SetFilePointerEx(m_handle, at, nullptr, FILE_BEGIN);
        DWORD written = 0;
        LARGE_INTEGER zero;
        zero.QuadPart = 0;
        // The range straddles the flushed part and the buffer: if 8 bytes start 3 before
        // m_bytesMoved, 3 go to the file and 5 to the front of the buffer.
        if (offset + n > m_bytesMoved) {
            uint64_t inFile = m_bytesMoved - offset;
            WriteFile(m_handle, in, static_cast<DWORD>(inFile), &written, nullptr);
            // Back to the end, since the next Flush writes at the file pointer.
            SetFilePointerEx(m_handle, zero, nullptr, FILE_END);
            memcpy(m_buffer, in + inFile, n - inFile);
        } else {
            WriteFile(m_handle, in, static_cast<DWORD>(n), &written, nullptr);
            SetFilePointerEx(m_handle, zero, nullptr, FILE_END);
        }
        return true;
    }
    if (m_memory) {
        if (offset + n > m_memorySize)
            return false;
        memcpy(m_memory + offset, in, n);
    }
    return true;
}

void EntityStream::Close()
{
    if (IsFileMode()) {
        // The last partial block exists only in the buffer, so it must be written before the
        // handle goes.
        if (m_writeMode == 1)
            Flush();
        CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        m_position = 0;
    }
    if (m_memory) {
        // The block belongs to the caller and is only detached, not freed.
        m_memory = nullptr;
        m_memorySize = 0;
    }
    FreeBuffer();
    m_bufferFill = 0;
    m_bufferPos = 0;
}

// Call after Close: the file is opened without sharing, so it cannot be moved while the handle is
// open. MoveFileW also fails if newPath already exists. On success the stored path follows the
// file, so Delete and a null-path OpenRead act on the new name.
bool EntityStream::Rename(const char16_t* newPath)
{
    if (!m_path[0] || !newPath || StreamStrLen(newPath) >= PathCapacity)
        return false;
    if (!MoveFileW(reinterpret_cast<LPCWSTR>(m_path), reinterpret_cast<LPCWSTR>(newPath)))
        return false;
    SetPath(newPath);
    return true;
}

bool EntityStream::Delete()
{
    if (!m_path[0])
        return false;
    return DeleteFileW(reinterpret_cast<LPCWSTR>(m_path)) != FALSE;
}

// Rounds a positive n up to a multiple of a step that grows with n, always leaving at least one
// spare element: 10 gives 10 * (1 + 1) = 20, 11 gives 20 * (0 + 1) = 20, and 100 gives 200. Zero
// and negative values come back unchanged.
int32_t CapacityFor(int32_t n)
{
    if (n <= 0)
        return n;
    int32_t step;
    if (n <= 10)
        step = 10;
    else if (n <= 50)
        step = 20;
    else if (n <= 100)
        step = 100;
    else if (n <= 200)
        step = 200;
    else if (n <= 500)
        step = 500;
    else if (n <= 1000)
        step = 1000;
    else if (n <= 5000)
        step = 2000;
    else if (n <= 10000)
        step = 5000;
    else if (n <= 25000)
        step = 20000;
    else if (n <= 50000)
        step = 50000;
    else if (n <= 100000)
        step = 100000;
    else
        step = 200000;
    return step * (n / step + 1);
}
