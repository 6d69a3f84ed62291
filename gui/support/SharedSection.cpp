// SharedSection: page-file mappings opened or created by name.
#include "gui/support/SharedSection.h"

#include <windows.h>

#include "gui/support/IpcValue.h"

bool SharedSection::Open(const char16_t* name, int32_t size, bool create)
{
    Close();
    if (size < 1)
        return false;
    m_size = size;
    const WCHAR* wideName = reinterpret_cast<const WCHAR*>(name);
    HANDLE mapping = create ? CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                 DWORD(size), wideName)
                            : OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, wideName);
    if (!mapping) {
        m_size = 0;
        return false;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!view) {
        CloseHandle(mapping);
        m_size = 0;
        return false;
    }
    // An opened section may be smaller than asked for: the size kept is the
    // one the mapping really has, so that reads never pass its end.
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(view, &info, sizeof(info)) == sizeof(info) &&
        info.RegionSize < SIZE_T(size))
        m_size = int32_t(info.RegionSize);
    m_mapping = mapping;
    m_view = static_cast<uint8_t*>(view);
    m_view[0] = 255;
    return true;
}

void SharedSection::Close()
{
    if (m_view)
        UnmapViewOfFile(m_view);
    if (m_mapping)
        CloseHandle(m_mapping);
    m_view = nullptr;
    m_mapping = nullptr;
    m_size = 0;
}

void SharedSection::MarkEmpty()
{
    if (m_view)
        m_view[0] = 255;
}

bool SharedSection::ReadValue(IpcValue& value) const
{
    value.Clear();
    return m_view && value.Load(m_view, uint64_t(m_size)) > 0;
}

bool SharedSection::WriteValue(const IpcValue& value)
{
    return m_view && value.Store(m_view, uint64_t(m_size));
}
