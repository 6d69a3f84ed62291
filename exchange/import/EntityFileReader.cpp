/*
 * Opens a file of entity records and hands them out one by one. The constructor reads a file below
 * the memory limit whole into a block and attaches the stream to it, or else opens the stream on
 * the path. Next takes each header, then its record, from that one stream, so both ways of reading
 * look alike to the caller, who owns the records.
 */
#include "exchange/import/EntityFileReader.h"

#include <windows.h>

#include <cstring>
#include <new>

EntityFileSource::EntityFileSource(const char16_t* path, uint64_t memoryLimit)
    : m_block(nullptr), m_size(0), m_open(false)
{
    m_path[0] = 0;
    if (!path)
        return;
    size_t n = 0;
    while (path[n])
        ++n;
    if (n >= EntityStream::PathCapacity)
        return;
    memcpy(m_path, path, (n + 1) * sizeof(char16_t));
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(reinterpret_cast<LPCWSTR>(path), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    m_size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // ReadFile takes a 32-bit length, so memoryLimit must stay within 4 GiB; a file exactly at the
    // limit is streamed.
    if (m_size < memoryLimit) {
        HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        // One byte is the least allocated, so an empty file still has a block to attach.
        m_block = new (std::nothrow) uint8_t[m_size ? m_size : 1];
        DWORD got = 0;
        bool ok = m_block && (m_size == 0 || (ReadFile(file, m_block, static_cast<DWORD>(m_size),
                                                       &got, nullptr) &&
                                              got == m_size));
        CloseHandle(file);
        if (!ok) {
            delete[] m_block;
            m_block = nullptr;
            return;
        }
        m_open = m_stream.AttachMemory(m_block, m_size);
        return;
    }
    m_open = m_stream.OpenRead(path);
    if (!m_open)
        m_stream.Close();
}

EntityFileSource::~EntityFileSource()
{
    m_stream.Close();
    delete[] m_block;
}

Entity_Base* EntityFileSource::Next(Entity_Base& header, uint32_t wanted)
{
    if (!m_open || !header.ReadHeader(m_stream))
        return nullptr;
    Entity_Base* record = NewEntityForHeader(header, wanted);
    if (!record)
        return nullptr;
    record->Read(m_stream);
    return record;
}

void EntityFileSource::DeleteEntityFile()
{
    m_stream.Close();
    m_open = false;
    if (m_path[0])
        ::DeleteFileW(reinterpret_cast<LPCWSTR>(m_path));
}
