// FrameFixture: the main frame in the test program, started as the program
// starts it: the starter configuration copied into a fresh folder, the
// current user's registry redirected into a key of the test's own, the
// test fittings bound, and message boxes answered by
// the test. Commands reach the frame as posted messages.
#ifndef VOK_SHELL_TESTS_FRAMEFIXTURE_H
#define VOK_SHELL_TESTS_FRAMEFIXTURE_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

class Application;
class JobOpenGL3DView;
class JobOpenGL3DViewContainer;
class LuneskFrame;

class FrameFixture : public testing::Test
{
protected:
    FrameFixture() : m_folder("frame_") {}
    void SetUp() override;
    void TearDown() override;

    // Builds the frame with the file argument; false when it has no window.
    bool StartFrame(const std::u16string& fileArgument = std::u16string());
    // Runs the message loop until the condition holds; false on time-out.
    bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);
    // Posts a menu command as the menu does.
    void PostCommand(int32_t id);
    // Writes an item file of a test fitting; its full path.
    std::u16string WriteItemFile(const char16_t* name);
    // The answers the next questions get, in order (No when none is left;
    // an OK or Cancel box takes a queued OK or Cancel);
    // the texts of every box shown.
    void Answer(std::vector<int32_t> answers) { s_answers = answers; }
    static std::vector<std::u16string>& Boxes() { return s_boxes; }
    std::string Caption() const;
    // While on, what adding one item asks of the user is answered as a
    // user would: OK in the take-off dialog, a click in the middle of the
    // 3D view at the placement prompt.
    void AutoPlace(bool on);
    // The frame's 3D view container and its view, null without them.
    JobOpenGL3DViewContainer* Container() const;
    JobOpenGL3DView* View() const;
    // The bytes of the file; a UTF-16 file as its ASCII characters.
    static std::string ReadFile(const std::u16string& path);
    static void WriteFile(const std::u16string& path, const std::string& bytes);

    VokTestFolder m_folder;
    Application* m_app = nullptr;
    LuneskFrame* m_frame = nullptr;

private:
    static int32_t Handler(const struct UiMessageRequest& request);
    static void CALLBACK AutoPlaceTick(HWND, UINT, UINT_PTR, DWORD);
    static inline FrameFixture* s_placing = nullptr;
    UINT_PTR m_placeTimer = 0;
    HWND m_okedDialog = nullptr;
    bool m_clicked = false;
    static std::vector<int32_t> s_answers;
    static std::vector<std::u16string> s_boxes;
    HKEY m_user = nullptr;
    void* m_oldHandler = nullptr;
};

#endif
