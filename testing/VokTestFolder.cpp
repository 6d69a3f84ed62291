/*
 * Creates a uniquely named temporary folder, counts the files in it, copies folder trees and
 * deletes the folder again. The constructor sets m_made only once CreateDirectoryW has succeeded,
 * and the destructor deletes nothing without it, so a failed construction leaves other folders
 * alone. Folder paths carry a trailing '/' so that a name or the search pattern "*" can be
 * appended directly.
 */
#include "testing/VokTestFolder.h"

#include <windows.h>

namespace {

LPCWSTR Wide(const std::u16string& text)
{
    // The pointer belongs to text, so a temporary string may be passed only within the call that
    // uses the result.
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

// folder ends with '/'.
void DeleteFolderTree(const std::u16string& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(Wide(folder + u"*"), &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::u16string name(reinterpret_cast<const char16_t*>(data.cFileName));
            // Following these two entries would recurse without end or climb into the parent
            // folder.
            if (name == u"." || name == u"..")
                continue;
            std::u16string path = folder + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteFolderTree(path + u'/');
            } else {
                // DeleteFileW refuses a read-only file, and one file left behind would make
                // RemoveDirectoryW fail.
                SetFileAttributesW(Wide(path), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(Wide(path));
            }
        } while (FindNextFileW(h, &data));
        FindClose(h);
    }
    RemoveDirectoryW(Wide(folder.substr(0, folder.size() - 1)));
}

} // namespace

VokTestFolder::VokTestFolder(const char* prefix)
{
    char16_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
    // The result excludes the terminator; a larger value is the buffer size needed, with no usable
    // path in temp.
    if (n == 0 || n > MAX_PATH)
        return;
    m_folder.assign(temp, n);
    for (auto& c : m_folder)
        if (c == u'\\')
            c = u'/';
    if (m_folder.back() != u'/')
        m_folder += u'/';
    std::string name = std::string(prefix) + std::to_string(GetCurrentProcessId()) + "_" +
                       std::to_string(GetTickCount64());
    m_folder += std::u16string(name.begin(), name.end());
    // Two fixtures within one tick take the next free name.
    std::u16string base = m_folder;
    // If "t12_500" exists, "t12_500_1" is tried next; any error other than an existing name ends
    // the attempts.
    for (int i = 1; !CreateDirectoryW(Wide(m_folder), nullptr); ++i) {
        if (GetLastError() != ERROR_ALREADY_EXISTS || i > 1000)
            return;
        std::string tail = "_" + std::to_string(i);
        m_folder = base + std::u16string(tail.begin(), tail.end());
    }
    m_folder += u'/';
    m_made = true;
}

VokTestFolder::~VokTestFolder()
{
    if (m_made)
        DeleteFolderTree(m_folder);
}

int VokTestFolder::FileCount() const
{
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(Wide(m_folder + u"*"), &data);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++n;
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return n;
}

bool VokTestCopyTree(const std::u16string& from, const std::u16string& to)
{
    if (!CreateDirectoryW(Wide(to.substr(0, to.size() - 1)), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(Wide(from + u"*"), &data);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        std::u16string name(reinterpret_cast<const char16_t*>(data.cFileName));
        if (name == u"." || name == u"..")
            continue;
        // The copy stands before "&& ok" so that it still runs after an earlier failure, and one
        // failure keeps the result false.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = VokTestCopyTree(from + name + u'/', to + name + u'/') && ok;
        else
            ok = CopyFileW(Wide(from + name), Wide(to + name), FALSE) && ok;
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return ok;
}
