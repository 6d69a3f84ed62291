/*
 * Loads small trace plug-ins through PostProcessorHost and checks what the host reports and which
 * plug-in calls were made. The plug-in writes its calls to a text file whose path it takes from
 * the environment, so a TraceSetting has to exist before Load. The text is compared whole, which
 * shows a missing, repeated or misplaced call. Destroy is written when the host lets the module
 * go, so the tests that expect it end or unload the host before reading the trace.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/AnsiText.h"
#include "core/UiMessage.h"
#include "manufacture/nc/DataPasser.h"
#include "manufacture/nc/PostProcessorHost.h"
#include "testing/VokTestFolder.h"

namespace {

// Returns a string of its own, because the pointer from CStr belongs to a local text that ends
// with this function.
std::u16string PphWide(const char* s)
{
    AnsiText text(s);
    VokText wide = text.ToWide();
    return std::u16string(wide.CStr());
}

// The plug-in folder of the build, as a machine's configured folder.
std::u16string PluginPath(const char* name) { return PphWide((std::string(VOK_POSTPROCESSOR_FOLDER) + name).c_str()); }

// A file that can't be opened reads as empty text. The tests use this: an expected trace of ""
// means that no plug-in code wrote a line.
std::string ReadText(const std::string& path)
{
    std::string out;
    // Other readers are allowed but writers are not, so the open also fails while some handle can
    // still write to the file.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return "";
    char buffer[4096];
    DWORD done = 0;
    // At the end of the file ReadFile succeeds with zero bytes, so the loop needs the count as
    // well as the result.
    while (ReadFile(f, buffer, sizeof(buffer), &done, nullptr) && done > 0)
        out.append(buffer, done);
    CloseHandle(f);
    // The expected texts end their lines with a bare line feed, so carriage returns are dropped
    // before comparing.
    for (size_t at; (at = out.find('\r')) != std::string::npos;)
        out.erase(at, 1);
    return out;
}

// Points the trace plug-in at a fresh trace file and a refusal mode.
class TraceSetting
{
public:
    // The variables belong to the whole process, so two settings alive at once would overwrite
    // each other.
    explicit TraceSetting(const char* mode) : m_folder("PPTrace")
    {
        m_path = AnsiText(m_folder.Path(u"trace.txt").c_str()).CStr();
        SetEnvironmentVariableA("VOK_PPL_TRACE", m_path.c_str());
        SetEnvironmentVariableA("VOK_PPL_TRACE_MODE", mode);
    }
    ~TraceSetting()
    {
        // A null value removes the variable, so a later test does not inherit this path or mode.
        SetEnvironmentVariableA("VOK_PPL_TRACE", nullptr);
        SetEnvironmentVariableA("VOK_PPL_TRACE_MODE", nullptr);
    }
    std::string Trace() const { return ReadText(m_path); }

private:
    VokTestFolder m_folder;
    std::string m_path;
};

} // namespace

// The 64 goes between stem and extension unless the stem already ends in it. A dot in a folder
// name does not count as an extension: C:\m.x\name becomes C:\m.x\name64.
TEST(PostProcessorHost, ModuleNamesTakeThe64Stem)
{
    struct Case {
        const char16_t* given;
        const char16_t* loaded;
    } cases[] = {
        {u"C:\\m\\name.dll", u"C:\\m\\name64.dll"},
        {u"C:\\m\\name64.dll", u"C:\\m\\name64.dll"},
        {u"C:\\m\\NAME64.DLL", u"C:\\m\\NAME64.DLL"},
        {u"C:\\m.x\\name", u"C:\\m.x\\name64"},
        {u"/m/post.vpl", u"/m/post64.vpl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(c.loaded), std::u16string(PostProcessorHost::ModuleFileName(c.given).CStr()));
}

TEST(PostProcessorHost, LoadsCreatesAndDestroysOnce)
{
    TraceSetting trace("");
    {
        // The inner block ends the host first, since its destructor is what adds the Destroy line.
        PostProcessorHost host;
        ASSERT_TRUE(host.Load(PluginPath("VokTrace.dll").c_str(), u"C:\\machines\\m1", false, nullptr));
        EXPECT_TRUE(host.IsLoaded());
        EXPECT_EQ(std::u16string(u"Call trace"), std::u16string(host.Description().CStr()));
        EXPECT_EQ(std::u16string(u"trc"), std::u16string(host.Extension().CStr()));
        ASSERT_NE(nullptr, host.Passer());
        EXPECT_STREQ("C:\\machines\\m1", host.Passer()->Text);
        host.Library()->PPLLineTo(1, 2);
    }
    EXPECT_EQ("FileVersion\nCreate passer\nPPLLineTo 1 2\nDestroy\n", trace.Trace());
}

// A refused module writes nothing: no generator is made, or the one made
// is not used, and nothing falls back to another module.
TEST(PostProcessorHost, RefusedModulesAreNotLoaded)
{
    struct Case {
        const char* file;
        const char* mode;
        // The number the plug-in's create call answered. Here 0 leaves no passer, while 2 is
        // refused as well but leaves one, which is then destroyed exactly once.
        int32_t created;
        bool message;
        const char* trace;
    } cases[] = {
        {"VokTrace.dll", "version15", 0, true, "FileVersion\n"},
        {"VokTrace.dll", "create0", 0, false, "FileVersion\nCreate passer\n"},
        {"VokTrace.dll", "create2", 2, false, "FileVersion\nCreate passer\nDestroy\n"},
        {"VokTraceAnon.dll", "", 0, true, ""},
        {"VokMissing.dll", "", 0, true, ""},
    };
    for (const Case& c : cases) {
        TraceSetting trace(c.mode);
        {
            PostProcessorHost host;
            EXPECT_FALSE(host.Load(PluginPath(c.file).c_str(), nullptr, false, nullptr)) << c.file << c.mode;
            EXPECT_FALSE(host.IsLoaded());
            EXPECT_EQ(c.created, host.Created()) << c.file << c.mode;
            EXPECT_EQ(c.message, !host.LastMessage().IsEmpty()) << c.file << c.mode;
            EXPECT_EQ(c.created != 0, host.Passer() != nullptr) << c.file << c.mode;
        }
        EXPECT_EQ(c.trace, trace.Trace()) << c.file << c.mode;
    }
}

TEST(PostProcessorHost, OnlyAFullPathIsLoaded)
{
    TraceSetting trace("");
    char16_t old[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, old);
    // With the plug-in folder current, a relative name could be found by the system, so the
    // refusal has to come from the host itself.
    SetCurrentDirectoryW(reinterpret_cast<LPCWSTR>(PphWide(VOK_POSTPROCESSOR_FOLDER).c_str()));
    PostProcessorHost host;
    EXPECT_FALSE(host.Load(u"VokTrace.dll", nullptr, false, nullptr));
    EXPECT_FALSE(host.Load(u"..\\manufacture\\VokTrace.dll", nullptr, false, nullptr));
    EXPECT_EQ(nullptr, host.Library());
    // The current directory is shared by the process and is put back for later tests.
    SetCurrentDirectoryW(old);
    EXPECT_EQ("", trace.Trace());
}

TEST(PostProcessorHost, MissingEntriesAreListedOnceAndParkFallsBack)
{
    TraceSetting trace("");
    PostProcessorHost host;
    ASSERT_TRUE(host.Load(PluginPath("VokTraceNoPark.dll").c_str(), nullptr, false, nullptr));
    LibraryHandle* library = host.Library();
    library->SetListMissing(true);
    // A thousand calls to the same absent entry must add one line to the list, not a thousand.
    for (int i = 0; i < 1000; ++i)
        library->PPLToolDeselect();
    // The absent park entry is replaced by a remark and a traverse to the same point, and it does
    // not appear among the missing entries.
    library->PPLPark(10, 20);
    // A list-form query the module lacks answers the caller's preset.
    EXPECT_EQ(1, library->PPLToolRaise());
    EXPECT_EQ(std::u16string(u"PPLToolDeselect\nPPLToolRaise\n"), std::u16string(library->MissingEntries().CStr()));
    EXPECT_EQ(std::u16string(u"CT1,MT1"), std::u16string(library->PPLToolSupport().CStr()));
    EXPECT_EQ(2, library->PPLMaxDecimalPlaces());
    // Unloading here puts Destroy in the trace while the host is still in scope; library must not
    // be used afterwards.
    host.Unload();
    EXPECT_EQ("FileVersion\nCreate passer\nPPLRemark PARK\nPPLTraverseTo 10 20\nPPLMaxDecimalPlaces 3\nDestroy\n",
              trace.Trace());
}
