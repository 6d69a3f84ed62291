/*
 * Runs the real frame inside the test process on a private registry key and folder, and undoes
 * this in TearDown. A test starts the frame, posts commands or input, then calls PumpUntil, which
 * dispatches them until a condition holds. Message boxes are diverted to Handler, which records
 * their texts in s_boxes and takes replies from s_answers. AutoPlace adds a timer whose ticks
 * answer the take-off dialog and the placement prompt while messages are being dispatched.
 */
#include "shell/tests/FrameFixture.h"

#include "app/Application.h"
#include "app/ProductKey.h"
#include "core/UiMessage.h"
#include "core/VokText.h"
#include "item/ItemStruct.h"
#include "persist/RegistryKey.h"
#include "gui/tests/ModalSteps.h"
#include "job/takeoff/TakeOffDialog.h"
#include "shell/frame/JobViewPage.h"
#include "shell/frame/LuneskFrame.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "shell/frame/ProgramClasses.h"
#include "testing/patternbench/PatternBench.h"

// Static because the message handler is a plain function without an object. SetUp empties both
// lists, so nothing carries over from the test before.
std::vector<int32_t> FrameFixture::s_answers;
std::vector<std::u16string> FrameFixture::s_boxes;

namespace {

const char16_t kTestRoot[] = u"Software\\VokShellFrameTest";

// The step through unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
// 0x00E9, not 0xFFE9.
std::u16string FromAscii(const char* s)
{
    std::u16string out;
    for (; *s; ++s)
        out += static_cast<char16_t>(static_cast<unsigned char>(*s));
    return out;
}

} // namespace

void FrameFixture::SetUp()
{
    ASSERT_TRUE(m_folder.Made());
    // Removes what an interrupted run left behind. The result is ignored, as usually there is no
    // such key.
    RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kTestRoot));
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kTestRoot), 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &m_user, nullptr));
    // Must come before the Application is built, so that its use of the current user's registry
    // already lands in the test key.
    ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_CURRENT_USER, m_user));
    s_answers.clear();
    s_boxes.clear();
    m_oldHandler = reinterpret_cast<void*>(SetUiMessageHandler(&FrameFixture::Handler));

    m_app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        RegistryKey common(GetProductRegistryKey(u"COMMON", true).CStr(), RegistryKey::ForWriting);
        ASSERT_TRUE(common.SetDword(u"WaitLockPeriod", 100));
    }
    const std::u16string config = m_folder.Path(u"config/");
    // Copied and not used in place, so changes a test makes stay in its own folder.
    ASSERT_TRUE(VokTestCopyTree(FromAscii(VOK_CONFIG_SOURCE) + u'/', config));
    ASSERT_TRUE(m_app->LoadProgramPaths(reinterpret_cast<const char16_t*>(config.c_str())));
    RegisterProgramClasses();
    InstallPatternBench();
}

void FrameFixture::TearDown()
{
    // Stopped first, because a later tick would reach a fixture and frame that are gone.
    AutoPlace(false);
    delete m_frame;
    m_frame = nullptr;
    delete m_app;
    m_app = nullptr;
    SetUiMessageHandler(reinterpret_cast<UiMessageHandler>(m_oldHandler));
    // The override must end before the delete below: while it holds, kTestRoot would be looked up
    // inside the test key itself.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    if (m_user)
        RegCloseKey(m_user);
    RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kTestRoot));
}

bool FrameFixture::StartFrame(const std::u16string& fileArgument)
{
    m_frame = new LuneskFrame(u"Kestrom", u"Kestrom", VokText(fileArgument.c_str()));
    return m_frame->Handle() != nullptr;
}

// The queue is emptied before the condition is tested, and the condition is tested before the
// time, so even a time-out of 0 handles waiting messages and checks once. A condition that is
// always false just runs the loop for the given time.
bool FrameFixture::PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (condition())
            return true;
        if (GetTickCount64() - start >= timeoutMs)
            return false;
        // Wakes for new messages or after 20 ms, so a condition that changes without a message is
        // noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

void FrameFixture::PostCommand(int32_t id)
{
    PostMessageW(m_frame->Handle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
}

// Returns an empty string when no fitting is bound, the item cannot be made or the save fails. The
// description is set to the file name, so a test can recognise the item later.
std::u16string FrameFixture::WriteItemFile(const char16_t* name)
{
    const std::vector<int32_t> numbers = BoundPatternNumbers();
    if (numbers.empty())
        return std::u16string();
    BenchItem bench(numbers.front());
    if (!bench.IsMade())
        return std::u16string();
    const std::u16string path = m_folder.Path(name);
    bench.GetItem()->description = name;
    if (!bench.GetItem()->SaveFile(path.c_str(), ~0u))
        return std::u16string();
    return path;
}

std::string FrameFixture::Caption() const
{
    WCHAR text[512] = {};
    GetWindowTextW(m_frame->Handle(), text, 512);
    return VokTestNarrow(reinterpret_cast<const char16_t*>(text));
}

// A file that cannot be opened and an empty one both give an empty string.
std::string FrameFixture::ReadFile(const std::u16string& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    // A UTF-16 file reads as its ASCII characters.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::string narrow;
        // Starts after the two-byte mark and takes low byte, then high byte. The bytes 41 00 3A 04
        // give "A?", as the second character is not ASCII; an odd last byte is dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            narrow += bytes[i + 1] == 0 ? bytes[i] : '?';
        return narrow;
    }
    return bytes;
}

void FrameFixture::WriteFile(const std::u16string& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (file != INVALID_HANDLE_VALUE) {
        ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
}

int32_t FrameFixture::Handler(const UiMessageRequest& request)
{
    s_boxes.push_back(request.text ? request.text : u"");
    // The low four bits of the flags hold the kind of buttons.
    const uint32_t buttons = request.flags & 0xF;
    // An OK or Cancel box takes a queued OK or Cancel; any other answer
    // waits for its question.
    if (buttons == MB_OKCANCEL && !s_answers.empty() &&
        (s_answers.front() == IDOK || s_answers.front() == IDCANCEL)) {
        // With Yes and Cancel queued, an OK or Cancel box gets OK by default and leaves both; the
        // next Yes or No box takes Yes, and a following OK or Cancel box takes Cancel.
        const int32_t answer = s_answers.front();
        s_answers.erase(s_answers.begin());
        return answer;
    }
    // These boxes use up no answer. Retry or Cancel gets Cancel, so a failing operation is not
    // repeated without end.
    if (buttons != MB_YESNO && buttons != MB_YESNOCANCEL)
        return buttons == MB_RETRYCANCEL ? IDCANCEL : IDOK;
    if (s_answers.empty())
        return IDNO;
    const int32_t answer = s_answers.front();
    s_answers.erase(s_answers.begin());
    return answer;
}

JobOpenGL3DViewContainer* FrameFixture::Container() const
{
    JobViewPage* page = m_frame ? m_frame->ViewContainer() : nullptr;
    return page ? static_cast<JobOpenGL3DViewContainer*>(page->PageWindow()) : nullptr;
}

JobOpenGL3DView* FrameFixture::View() const
{
    return Container() ? Container()->View() : nullptr;
}

void FrameFixture::AutoPlace(bool on)
{
    // An earlier timer is stopped even when switching on, so repeated calls never leave two
    // running. A timer without a window gets its id from SetTimer, which is why it is stored.
    if (m_placeTimer) {
        KillTimer(nullptr, m_placeTimer);
        m_placeTimer = 0;
    }
    s_placing = on ? this : nullptr;
    if (on)
        m_placeTimer = SetTimer(nullptr, 0, 30, AutoPlaceTick);
}

// The callback carries no object, so it finds the fixture through s_placing. Each tick does at
// most one thing: press OK in a new dialog or click at a new prompt.
void CALLBACK FrameFixture::AutoPlaceTick(HWND, UINT, UINT_PTR, DWORD)
{
    FrameFixture* self = s_placing;
    if (!self || !self->m_frame)
        return;
    HWND dialog = ModalSteps::FindDialogWithItem(TakeOffDialog::IdOk);
    // A later dialog may come with the handle of one gone.
    if (!dialog)
        self->m_okedDialog = nullptr;
    // Remembering the handle prevents a second OK when the dialog takes longer than one tick to
    // close.
    if (dialog && dialog != self->m_okedDialog) {
        self->m_okedDialog = dialog;
        ModalSteps::Click(dialog, TakeOffDialog::IdOk);
        return;
    }
    JobOpenGL3DViewContainer* container = self->Container();
    // Once the prompt is over the flag is cleared, so the next prompt gets its own click.
    if (!container || !container->IsWaitingForInput()) {
        self->m_clicked = false;
        return;
    }
    if (!self->m_clicked && self->View()) {
        self->m_clicked = true;
        RECT client;
        // A client rectangle starts at 0, 0, so half of right and bottom is the middle: 800 by 600
        // gives 400, 300.
        GetClientRect(self->View()->Handle(), &client);
        PostMessageW(self->View()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                     MAKELPARAM(client.right / 2, client.bottom / 2));
    }
}
