// The PDF printer's output for the print tests: the spooler's PDF printer
// writes each document into $HOME/PDF, named after its title; the tests wait
// for the file and read it back with the poppler tools.
#ifndef VOK_REPORTS_TESTS_PDFOUTPUT_H
#define VOK_REPORTS_TESTS_PDFOUTPUT_H

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pdftest {

// The output of a shell command.
inline std::string Run(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

inline std::string Folder()
{
    const char* home = getenv("HOME");
    return std::string(home ? home : "/root") + "/PDF";
}

// The newest PDF whose name starts with the title (the spooler keeps letters,
// digits and a few signs of it), waited for up to timeoutMs; empty when none.
inline std::string WaitFor(const std::string& title, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    std::string found;
    while (GetTickCount() - start < timeoutMs) {
        found = Run("ls -t '" + Folder() + "'/" + title + "*.pdf 2>/dev/null | head -1");
        while (!found.empty() && (found.back() == '\n' || found.back() == '\r'))
            found.pop_back();
        // The file is complete once the spooler has no job left for it.
        if (!found.empty() && Run("lpstat -o PDF 2>/dev/null").empty())
            return found;
        Sleep(200);
    }
    return found;
}

inline std::string Text(const std::string& pdf)
{
    return Run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
}

// The text in the order it was drawn.
inline std::string RawText(const std::string& pdf)
{
    return Run("pdftotext -raw '" + pdf + "' - 2>/dev/null");
}

inline int PageCount(const std::string& pdf)
{
    const std::string info = Run("pdfinfo '" + pdf + "' 2>/dev/null | grep '^Pages:'");
    return info.empty() ? -1 : atoi(info.c_str() + 6);
}

inline bool Picture(const std::string& pdf, const std::string& pngBase)
{
    Run("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' '" + pngBase + "' 2>/dev/null");
    return !Run("ls '" + pngBase + ".png' 2>/dev/null").empty();
}

inline void Remove(const std::string& path)
{
    if (!path.empty())
        Run("rm -f '" + path + "'");
}

}  // namespace pdftest

#endif
