// A fresh folder under the system's temporary folder for tests of VokFile,
// removed with everything in it, and raw access to the files there.
#ifndef VOK_PERSIST_TESTS_VOKFILETESTFOLDER_H
#define VOK_PERSIST_TESTS_VOKFILETESTFOLDER_H

#include "testing/VokTest.h"
#include "core/VokText.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

// Each test of a derived class works in its own folder: SetUp makes it, the static helpers read
// and write files in it, and TearDown deletes it. Paths are kept with forward slashes in VokText,
// and the helpers pass them through Win just before a system call. File access here goes straight
// to the Windows functions, so a test can prepare or check bytes without relying on the class it
// tests. m_folder ends in a slash, which PathOf counts on when it appends a name.
class VokFileTestFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char16_t temp[MAX_PATH + 1];
        DWORD n = GetTempPathW(MAX_PATH, temp);
        ASSERT_GT(n, 0u);
        m_folder = temp;
        m_folder.ReplaceChar(u'\\', u'/');
        m_folder.EnsureLast(u'/', false);
        // The serial keeps names apart when two tests of one process start within the same tick.
        // Process 4120 at tick 98765 gives VokFileT4120_98765_1/ for its first test.
        static int serial = 0;
        m_folder.AppendFormat(u"VokFileT%u_%llu_%d/", unsigned(GetCurrentProcessId()),
                              (unsigned long long)GetTickCount64(), ++serial);
        // CreateDirectoryW fails if the folder exists, so success also means that it starts empty.
        ASSERT_TRUE(CreateDirectoryW(Win(m_folder).c_str(), nullptr));
    }

    void TearDown() override { RemoveTree(m_folder); }

    // Backslashes for the system.
    static std::u16string Win(const VokText& path)
    {
        std::u16string s(path.CStr());
        for (auto& c : s)
            if (c == u'/')
                c = u'\\';
        return s;
    }

    static void RemoveTree(const VokText& folder)
    {
        VokText base(folder);
        base.EnsureLast(u'/', false);
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(Win(base + u"*").c_str(), &data);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                VokText name(data.cFileName);
                // Following these two entries would recurse into the folder itself and its parent.
                // The continue still runs FindNextFileW in the loop condition.
                if (name.Equals(VokText(u".")) || name.Equals(VokText(u"..")))
                    continue;
                VokText path = base + name;
                // Windows refuses to delete read-only entries, so that attribute is cleared first.
                SetFileAttributesW(Win(path).c_str(), FILE_ATTRIBUTE_NORMAL);
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(path);
                else
                    DeleteFileW(Win(path).c_str());
            } while (FindNextFileW(h, &data));
            // An open search handle keeps the folder in use, so it is closed before
            // RemoveDirectoryW.
            FindClose(h);
        }
        RemoveDirectoryW(Win(base).c_str());
    }

    VokText PathOf(const char16_t* name) const { return m_folder + name; }

    // Exact comparisons of texts (VokText::Equals ignores case).
    static std::u16string Text(const VokText& text) { return std::u16string(text.CStr()); }

    static void WriteRaw(const VokText& path, const std::string& bytes)
    {
        // Share mode 0 makes this fail while another handle to the file is open, so a test must
        // close its VokFile first. CREATE_ALWAYS discards earlier contents.
        HANDLE h = CreateFileW(Win(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << VokTestNarrow(path.CStr());
        DWORD put = 0;
        // Empty input still leaves an empty file, and put stays 0 to match the size below.
        if (!bytes.empty())
            WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr);
        CloseHandle(h);
        ASSERT_EQ(put, bytes.size());
    }

    // Reads with every kind of sharing allowed; "<missing>" when it cannot.
    static std::string ReadRaw(const VokText& path)
    {
        HANDLE h = CreateFileW(Win(path).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes;
        char buffer[65536];
        DWORD got = 0;
        while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got)
            bytes.append(buffer, got);
        CloseHandle(h);
        return bytes;
    }

    static bool Present(const VokText& path)
    {
        // True for folders as well as files.
        return GetFileAttributesW(Win(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // The names in a folder (default: the test folder), sorted.
    std::vector<std::string> Names(const VokText& folder = VokText()) const
    {
        VokText base(folder.IsEmpty() ? m_folder : folder);
        base.EnsureLast(u'/', false);
        std::vector<std::string> names;
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(Win(base + u"*").c_str(), &data);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::string name = VokTestNarrow(data.cFileName);
                if (name != "." && name != "..")
                    names.push_back(name);
            } while (FindNextFileW(h, &data));
            FindClose(h);
        }
        // The system's listing order depends on the file system, so sorting makes the result
        // comparable with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    VokText m_folder;
};

#endif
