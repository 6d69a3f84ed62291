// TestReportsFolder: a fresh folder set up as the program's configuration
// folder, its "Reports/" subfolder as the reports folder, for as long as the
// object lives.
#ifndef VOK_REPORTS_TESTS_TESTREPORTSFOLDER_H
#define VOK_REPORTS_TESTS_TESTREPORTSFOLDER_H

#include <windows.h>

#include "app/ProgramPaths.h"
#include "core/VokText.h"
#include "testing/VokTestFolder.h"

// Hands ProgramPaths a host whose callbacks are static members working on one static VokText, so
// objects alive at the same time would share one configuration folder. The constructor stores the
// folder, registers the host, looks up the reports path once and only then overrides it and
// creates the directory. The destructor drops the override first and the host second. Callers ask
// Made() before they use config or reports.
class TestReportsFolder
{
public:
    explicit TestReportsFolder(const char* prefix) : m_folder(prefix)
    {
        // Without a folder both paths stay empty and no host is registered.
        if (!m_folder.Made())
            return;
        config = VokText(m_folder.Folder().c_str());
        reports = config + u"Reports/";
        Current() = config;
        ProgramPaths::SetHost(&m_host);
        VokText loaded;
        ProgramPaths::Instance()->GetPath(loaded, ProgramPaths::KindReports, nullptr, false, false,
                                          false, false);
        ProgramPaths::Instance()->Override(ProgramPaths::KindReports, reports.CStr(), true);
        CreateDirectoryW(reports.CStr(), nullptr);
    }
    ~TestReportsFolder()
    {
        ProgramPaths::Instance()->Override(ProgramPaths::KindReports, u"", false);
        ProgramPaths::SetHost(nullptr);
    }
    // ProgramPaths gets the address of m_host, which a copy would not share.
    TestReportsFolder(const TestReportsFolder&) = delete;
    TestReportsFolder& operator=(const TestReportsFolder&) = delete;

    bool Made() const { return m_folder.Made(); }
    int FileCount() const { return m_folder.FileCount(); }

    VokText config;
    VokText reports;

private:
    static VokText& Current()
    {
        static VokText folder;
        return folder;
    }
    static VokText ConfigFolder() { return Current(); }
    static void SetConfigFolder(const char16_t* folder) { Current() = folder; }
    static VokText NoFolder() { return VokText(); }
    static void* NoWindow() { return nullptr; }

    VokTestFolder m_folder;
    ProgramPathsHost m_host = {ConfigFolder, SetConfigFolder, NoFolder, NoFolder, NoWindow};
};

#endif
