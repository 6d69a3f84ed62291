// Test fixture of the control tests: an Application and a modeless dialog
// made from an in-memory template.
#ifndef VOK_GUI_TESTS_CONTROLFIXTURE_H
#define VOK_GUI_TESTS_CONTROLFIXTURE_H

#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/dialogs/DialogTemplate.h"

class ControlFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_template.Begin(WS_POPUP | WS_CAPTION, 0, 200, 120, u"Controls");
    }

    void TearDown() override
    {
        delete m_dialog;
        delete m_app;
    }

    // Creates the dialog from the items added to m_template so far.
    DialogFrame* Open()
    {
        m_dialog = new DialogFrame(nullptr, &m_template, false, false);
        m_dialog->Run(false);
        return m_dialog;
    }

    HWND Item(int id) const { return GetDlgItem(m_dialog->Handle(), id); }

    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // Keys as GetKeyState sees them on this thread.
    static void SetShift(bool down)
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    Application* m_app = nullptr;
    DialogFrame* m_dialog = nullptr;
    DialogTemplate m_template;
};

// Counts the calls of a bound handler and keeps the last record.
struct HandlerProbe
{
    LRESULT OnEvent(const WinMessage& message)
    {
        ++calls;
        last = message;
        return result;
    }

    int calls = 0;
    WinMessage last = {};
    LRESULT result = 1;
};

#endif
