// The first step of every road: a user starts the program for the first time.
#include "testing/VokTest.h"
#include "testing/VokTestPicture.h"
#include "testing/road/RoadProgram.h"

#include <string>

#include "job/document/ManualNestJob.h"
#include "shell/frame/ProgramClasses.h"

namespace {

int CALLBACK CountFont(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return 1;
}

bool FontInstalled(const char16_t* face)
{
    LOGFONTW font = {};
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, reinterpret_cast<LPCWSTR>(face), LF_FACESIZE);
    int count = 0;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &font, CountFont, reinterpret_cast<LPARAM>(&count), 0);
    ReleaseDC(nullptr, screen);
    return count > 0;
}

std::string Narrow(const std::u16string& text)
{
    return VokTestNarrow(text.c_str());
}

// The main window with its pages and a job, and nothing else showing.
bool FrameReady(RoadProgram& program)
{
    return program.FindChild(u"SysTabControl32") && !program.HasOtherWindows() &&
           program.MainCaption().find(u" (") != std::u16string::npos;
}

} // namespace

TEST(StartRoad, TheProgramOpensItsMainWindowAndClosesCleanly)
{
    // Caption buttons of undecorated windows are drawn in Marlett: without
    // it they show as letters.
    EXPECT_TRUE(FontInstalled(u"Marlett"));

    RoadProgram program;
    ASSERT_EQ("", program.Install());
    ASSERT_TRUE(program.Start());
    // A fresh installation has no user system: no login is asked for.
    HWND main = program.WaitForMainWindow(60000);
    ASSERT_NE(nullptr, main) << "the program ended with " << program.ExitCode()
                             << " before showing its main window";
    ASSERT_TRUE(program.WaitFor(FrameReady, 60000)) << program.VisibleWindows();
    const std::string caption = Narrow(program.MainCaption());
    EXPECT_EQ(0u, caption.find("Kestrom 2013 (")) << caption;
    // The information bar and the item list of the job's page.
    EXPECT_NE(nullptr, program.FindChild(u"msctls_statusbar32"));
    EXPECT_NE(nullptr, program.FindChild(u"SysListView32"));
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(VokTestWritePicture(main, "road-start.png"));

    // An empty new job closes without a question.
    ASSERT_TRUE(program.CloseAndWait(30000)) << program.VisibleWindows();
    EXPECT_EQ(0u, program.ExitCode());
}

TEST(StartRoad, TheJobNamedOnTheCommandLineOpens)
{
    RoadProgram program;
    ASSERT_EQ("", program.Install());
    // A job file as an earlier run left it.
    RegisterProgramClasses();
    const std::u16string path = program.Folder() + u"Roadside Job.KVJ";
    {
        ManualNestJob job;
        job.SetLockEnabled(0);
        job.CreateNamed(program.Folder().c_str(), u"Roadside Job", 0, 0);
        job.isOpen = 1;
        ASSERT_TRUE(job.SaveAs(nullptr, ManualNestJob::PermitAll, path.c_str(), 0));
    }
    ASSERT_TRUE(program.Start(u"\"" + path + u"\" /l=English"));
    ASSERT_NE(nullptr, program.WaitForMainWindow(60000)) << program.ExitCode();
    ASSERT_TRUE(program.WaitFor(FrameReady, 60000)) << program.VisibleWindows();
    EXPECT_NE(std::string::npos, Narrow(program.MainCaption()).find("(Roadside Job)"))
        << Narrow(program.MainCaption());
    ASSERT_TRUE(program.CloseAndWait(30000)) << program.VisibleWindows();
    EXPECT_EQ(0u, program.ExitCode());
}
