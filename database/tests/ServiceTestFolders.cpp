/*
 * Makes a temporary folder tree and points three of the program's paths at it for as long as the
 * object lives. The constructor saves each old path before it overrides it, and the destructor
 * puts the old paths back before it deletes the tree. Path and Touch then name and create files
 * below the same root.
 */
#include "database/tests/ServiceTestFolders.h"

#include <string>
#include <windows.h>

#include "app/ProgramPaths.h"
#include "persist/VokFile.h"

void RegisterDatabaseClasses();

namespace {

// kKinds, kNames and m_previous go by the same index, so their order must match.
const int kKinds[3] = {ServiceTestFolders::ItemsKind, ServiceTestFolders::ImagesKind,
                       ServiceTestFolders::MainKind};
const char16_t* const kNames[3] = {u"ITEMS", u"IMAGES", u"MAIN"};

// The pointer is valid only as long as the string; a temporary lasts just for the call it is
// passed to.
const WCHAR* W(const std::u16string& s)
{
    return reinterpret_cast<const WCHAR*>(s.c_str());
}

} // namespace

ServiceTestFolders::ServiceTestFolders()
{
    RegisterDatabaseClasses();
    WCHAR base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    m_root = reinterpret_cast<const char16_t*>(base);
    m_root += u"svcrec";
    // Process id and tick count keep the folders of parallel runs apart.
    for (char c : std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount()))
        m_root += char16_t(c);
    CreateDirectoryW(W(m_root), nullptr);
    for (int i = 0; i < 3; ++i) {
        std::u16string folder = m_root + u"\\" + kNames[i];
        CreateDirectoryW(W(folder), nullptr);
        GetProgramPath(m_previous[i], kKinds[i]);
        ProgramPaths::Instance()->Override(kKinds[i], folder.c_str(), false);
    }
}

ServiceTestFolders::~ServiceTestFolders()
{
    for (int i = 0; i < 3; ++i)
        ProgramPaths::Instance()->Override(kKinds[i], m_previous[i].CStr(), false);
    VokFile::DeleteTree(m_root.c_str(), false);
}

VokText ServiceTestFolders::Path(const char16_t* name) const
{
    VokText full((m_root + u"/" + name).c_str());
    full.ReplaceChar(u'\\', u'/');
    return full;
}

VokText ServiceTestFolders::Touch(const char16_t* name) const
{
    VokText full = Path(name);
    std::u16string rest(name);
    // CreateDirectoryW makes one level at a time, so each parent is made in turn:
    // "ITEMS/bends/bend.itm" makes ITEMS, then ITEMS\bends. It fails for folders already there,
    // which is why its result is ignored.
    for (size_t slash = rest.find(u'/'); slash != std::u16string::npos; slash = rest.find(u'/', slash + 1))
        CreateDirectoryW(W(m_root + u"\\" + rest.substr(0, slash)), nullptr);
    HANDLE file = CreateFileW(reinterpret_cast<const WCHAR*>(full.CStr()), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, "x", 1, &written, nullptr);
        CloseHandle(file);
    }
    return full;
}
