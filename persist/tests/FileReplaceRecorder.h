// A recording layer over the steps of VokFile::ReplaceWithFile: while one
// lives, every step is noted and passed on to the system, or, for a file
// flush asked to fail, refused without touching the disk.
#ifndef VOK_PERSIST_TESTS_FILEREPLACERECORDER_H
#define VOK_PERSIST_TESTS_FILEREPLACERECORDER_H

#include "testing/VokTest.h"
#include "core/VokPath.h"
#include "persist/VokFile.h"

#include <windows.h>

#include <string>
#include <vector>

class FileReplaceRecorder
{
public:
    FileReplaceRecorder()
    {
        Active() = this;
        static const FileReplaceSteps steps = {RecordFlush, RecordMove, RecordFolder};
        m_previous = SetFileReplaceSteps(&steps);
    }
    ~FileReplaceRecorder()
    {
        SetFileReplaceSteps(&m_previous);
        Active() = nullptr;
    }
    FileReplaceRecorder(const FileReplaceRecorder&) = delete;
    FileReplaceRecorder& operator=(const FileReplaceRecorder&) = delete;

    // "flush <file>", "move <from> > <to>", "folder <folder>"; slashes.
    std::vector<std::string> steps;
    bool failFlush = false;

    // Empty when the steps are whole replacements (a flush of a file, the
    // rename of that file and a flush of the folder of its new name), the
    // last of them putting a file in place of target; else what is wrong.
    std::string CheckReplacements(const char16_t* target) const
    {
        if (steps.empty() || steps.size() % 3 != 0)
            return "not whole replacements: " + Listed();
        std::string to;
        for (size_t i = 0; i < steps.size(); i += 3) {
            if (steps[i].rfind("flush ", 0) != 0)
                return "no flush first: " + Listed();
            std::string from = steps[i].substr(6);
            if (steps[i + 1].rfind("move " + from + " > ", 0) != 0)
                return "the flushed file is not the one renamed: " + Listed();
            to = steps[i + 1].substr(5 + from.size() + 3);
            std::string folder = Slashes(FolderOf(Wide(to).c_str(), false).CStr());
            if (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            if (steps[i + 2] != "folder " + folder)
                return "no flush of the folder after the rename: " + Listed();
        }
        if (!Same(to, Slashes(target)))
            return "the last replacement is not of the target: " + Listed();
        return std::string();
    }

    std::string Listed() const
    {
        std::string all;
        for (const std::string& step : steps)
            all += "\n  " + step;
        return all;
    }

    static std::string Slashes(const char16_t* path)
    {
        std::string s = VokTestNarrow(path);
        for (char& c : s)
            if (c == '\\')
                c = '/';
        return s;
    }

private:
    static FileReplaceRecorder*& Active()
    {
        static FileReplaceRecorder* active = nullptr;
        return active;
    }

    static bool RecordFlush(const char16_t* path)
    {
        Active()->steps.push_back("flush " + Slashes(path));
        if (Active()->failFlush) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        return Active()->m_previous.flushFile(path);
    }
    static bool RecordMove(const char16_t* from, const char16_t* to)
    {
        Active()->steps.push_back("move " + Slashes(from) + " > " + Slashes(to));
        return Active()->m_previous.moveFile(from, to);
    }
    static bool RecordFolder(const char16_t* folder)
    {
        Active()->steps.push_back("folder " + Slashes(folder));
        return Active()->m_previous.flushFolder(folder);
    }

    static std::u16string Wide(const std::string& s)
    {
        std::u16string w;
        for (char c : s)
            w += char16_t(uint8_t(c));
        return w;
    }
    static bool Same(const std::string& a, const std::string& b)
    {
        return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), int(a.size()),
                              b.c_str(), int(b.size())) == CSTR_EQUAL;
    }

    FileReplaceSteps m_previous;
};

#endif
