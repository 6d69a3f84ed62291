// The first step of every road: a user starts the program for the first time.
#include "testing/VokTest.h"
#include "testing/VokTestPicture.h"
#include "testing/road/RoadProgram.h"

#include <string>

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

} // namespace

TEST(StartRoad, TheProgramOpensItsMainWindowAndClosesCleanly)
{
    // Caption buttons of undecorated windows are drawn in Marlett: without
    // it they show as letters.
    EXPECT_TRUE(FontInstalled(u"Marlett"));

    RoadProgram program;
    ASSERT_EQ("", program.Install());
    ASSERT_TRUE(program.Start());
    HWND main = program.WaitForMainWindow(60000);
    ASSERT_NE(nullptr, main) << "the program ended with " << program.ExitCode()
                             << " before showing its main window";
    char16_t caption[128] = {};
    GetWindowTextW(main, reinterpret_cast<LPWSTR>(caption), 128);
    EXPECT_EQ(u"Kestrom", std::u16string(caption).substr(0, 7));
    // Let the intro screen go and the frame paint.
    Sleep(1500);
    EXPECT_TRUE(VokTestWritePicture(main, "road-start.png"));

    ASSERT_TRUE(program.CloseAndWait(30000)) << program.VisibleWindows();
    EXPECT_EQ(0u, program.ExitCode());
}
