// Design mode in the main frame: the menu command docks the design-mode
// pane beside the 3D view, a line is drawn there with clicks, undone, and the
// command again gives the view its whole page back.
#include "testing/VokTest.h"

#include <windows.h>

#include "design/DesignObj.h"
#include "shell/frame/JobViewPage.h"
#include "shell/frame/LuneskFrame.h"
#include "shell/tests/FrameFixture.h"
#include "testing/VokTestPicture.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/design/CamDesignInterface.h"
#include "views/design/DesignModePane.h"
#include "views/jobview/JobOpenGL3DView.h"

namespace {

// Helpers that reach the pane, the view and the current design object through the frame on each
// call, so none holds a pointer across a mode change. Input is posted, not sent, so nothing
// happens until PumpUntil runs the message loop.
class FrameDesignModeTest : public FrameFixture
{
protected:
    // Unlike the fixture's method of the same name, which it hides, this one does not check
    // m_frame, so StartFrame must have run. The other helpers use the result unchecked, which is
    // why the tests assert it is not null first.
    JobOpenGL3DViewContainer* Container()
    {
        JobViewPage* page = m_frame->ViewContainer();
        return page ? static_cast<JobOpenGL3DViewContainer*>(page->PageWindow()) : nullptr;
    }
    // Measured on the window rectangle in screen coordinates; the difference of its sides does not
    // depend on where the frame stands.
    int32_t ViewWidth()
    {
        RECT r;
        GetWindowRect(Container()->View()->Handle(), &r);
        return r.right - r.left;
    }
    // The position is in client pixels of the view, as mouse messages carry it.
    void Click(int32_t x, int32_t y)
    {
        HWND view = Container()->View()->Handle();
        PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    void Key(WPARAM key)
    {
        PostMessageW(Container()->View()->Handle(), WM_KEYDOWN, key, 1);
    }
    // Looked up by id afresh, because drawing and undo change the design between calls. Null while
    // there is no pane or no object has the pane's current id.
    DesignObj* Current()
    {
        DesignModePane* pane = m_frame->DesignPane();
        return pane ? m_frame->DesignTools()->FindDesignObject(pane->CurrentDesignId()) : nullptr;
    }
};

TEST_F(FrameDesignModeTest, TheMenuCommandDocksThePaneAndALineIsDrawnAndUndoneInTheView)
{
    ASSERT_TRUE(StartFrame());
    ASSERT_NE(nullptr, Container());
    PostCommand(LuneskFrame::DesignModeCommand);
    ASSERT_TRUE(PumpUntil([&] {
        return m_frame->DesignPane() && IsWindowVisible(m_frame->DesignPane()->Handle());
    }));
    DesignModePane* pane = m_frame->DesignPane();
    EXPECT_EQ(DesignModePane::ModeDesignLines, pane->GetMode());
    // The pane takes the right of the page; the view keeps the rest.
    RECT page, docked;
    GetClientRect(Container()->Handle(), &page);
    GetWindowRect(pane->Handle(), &docked);
    // The pane's rectangle is in screen coordinates and the page's in client ones. Passing the
    // RECT as two points converts both corners, so the right edges can be compared.
    MapWindowPoints(nullptr, Container()->Handle(), reinterpret_cast<POINT*>(&docked), 2);
    EXPECT_EQ(page.right, docked.right);
    EXPECT_EQ(page.right - DesignModePane::PaneWidth, ViewWidth());
    ASSERT_NE(nullptr, Current());

    // D on the pane starts drawing; two clicks and Enter make one line.
    Container()->View()->RenderFrame(1, 1);
    // Posted messages of one thread keep their order even when they go to different windows, so
    // the pane gets D before the view gets the clicks.
    PostMessageW(pane->Handle(), WM_KEYDOWN, 'D', 1);
    Click(120, 140);
    Click(260, 180);
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    // Waits for the command to end as well as for the section: the section alone could be seen
    // while drawing is still running. Two clicks give two nodes joined by one section.
    ASSERT_TRUE(PumpUntil([&] { return !pane->IsCommandRunning() && Current() &&
                                       Current()->sections.Count() == 1; }));
    EXPECT_EQ(2, Current()->nodes.Count());
    Container()->View()->RenderFrame(1, 1);
    int32_t w = 0, h = 0, stride = 0;
    const uint8_t* bits = Container()->View()->FramePixels(w, h, stride);
    EXPECT_TRUE(VokTestWritePicture(m_frame->Handle(), "shell-design-mode.png",
                                    Container()->View()->Handle(), bits, w, h, stride));

    // Undo from the pane takes the line back.
    PostMessageW(pane->Handle(), WM_KEYDOWN, 'U', 1);
    ASSERT_TRUE(PumpUntil([&] { return Current() && Current()->sections.Count() == 0; }));

    PostCommand(LuneskFrame::DesignModeCommand);
    // The pane is still used after the mode is off, so the command must hide it and not destroy
    // it.
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(pane->Handle()); }));
    EXPECT_EQ(DesignModePane::ModeIdle, pane->GetMode());
    GetClientRect(Container()->Handle(), &page);
    EXPECT_EQ(page.right, ViewWidth());
}

TEST_F(FrameDesignModeTest, CtrlDGoesToTheWorkingSizeOnlyWhileDesignModeIsOn)
{
    ASSERT_TRUE(StartFrame());
    ASSERT_NE(nullptr, Container());
    HWND view = Container()->View()->Handle();
    // Posting a key does not change the thread's key state, so Ctrl is set by hand in the state
    // table: 0x80 is the bit for a key held down.
    auto ctrlD = [&] {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        PostMessageW(view, WM_KEYDOWN, 'D', 1);
        PostMessageW(view, WM_KEYUP, 'D', 0xC0000001);
        // The condition never holds, so this runs the loop for the full 300 ms. Ctrl must stay
        // down until the posted D has been handled.
        PumpUntil([] { return false; }, 300);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    };
    PostCommand(LuneskFrame::DesignModeCommand);
    ASSERT_TRUE(PumpUntil([&] {
        return m_frame->DesignPane() && IsWindowVisible(m_frame->DesignPane()->Handle());
    }));
    DesignModePane* pane = m_frame->DesignPane();
    EXPECT_TRUE(pane->IsDesignKeyEnabled());
    // The keypad bits the pane keeps are the frame's.
    pane->SetKeypadShown(DesignModePane::KeypadSize, true);
    EXPECT_EQ(DesignModePane::KeypadSize, m_frame->DesignKeypads());
    // The focus starts in the view, so finding it in the width field afterwards proves that the
    // key moved it.
    SetFocus(view);
    ctrlD();
    HWND width = GetDlgItem(pane->Handle(), DesignModePane::IdWidth);
    EXPECT_EQ(width, GetFocus());
    // The start begins at 1, so the check for 0 fails unless the edit field really fills it in. A
    // selection from 0 to the text length means typing replaces the whole value.
    DWORD from = 1, to = 0;
    SendMessageW(width, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(0u, from);
    EXPECT_EQ(DWORD(GetWindowTextLengthW(width)), to);

    // Off again: the key is the pane's no more.
    PostCommand(LuneskFrame::DesignModeCommand);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(pane->Handle()); }));
    EXPECT_FALSE(pane->IsDesignKeyEnabled());
    SetFocus(view);
    ctrlD();
    // With the mode off the same key must leave the focus where it was put.
    EXPECT_EQ(view, GetFocus());
}

}  // namespace
