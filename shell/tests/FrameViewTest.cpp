// The job's 3D view on the main frame's first page: items added to the job
// show in it, a new one is placed where the user clicks, closing empties it.
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "core/RGBColour.h"
#include "geometry/kernel/Rect3D.h"
#include "item/ItemStruct.h"
#include "item/SubAssemblyInfo.h"
#include "job/document/ManualNestJob.h"
#include "gui/menus/Menu.h"
#include "gui/menus/MenuItem.h"
#include "gui/menus/TabBar.h"
#include "gui/window/VokMessages.h"
#include "job/events/JobEvents.h"
#include "job/itemlib/ItemFolderGui.h"
#include "shell/frame/JobViewPage.h"
#include "shell/frame/LuneskFrame.h"
#include "shell/tests/FrameFixture.h"
#include "testing/VokTestPicture.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/oglDrawable.h"

namespace {

// The three channels differ, so a pixel read with red and blue swapped would not compare equal to
// this colour.
const RGBColour kBack(20, 30, 40);

class FrameViewTest : public FrameFixture
{
protected:
    // Posts one event that carries all the paths. The items arrive only while messages are
    // dispatched, so callers follow this with PumpUntil on ItemCount. An ASSERT that fails in here
    // leaves just this helper, not the calling test.
    void AddFiles(std::initializer_list<std::u16string> files)
    {
        JobAddItemFiles* event = new JobAddItemFiles();
        for (const std::u16string& file : files)
            event->paths.InsertAt(new VokText(file.c_str()), -1);
        ASSERT_TRUE(PostJobEvent(m_frame, event));
    }
    int32_t ItemCount() { return m_frame->Job().items.Count(); }
    // Renders a new frame on each call, so the pixel shows the view as it is now. x and y count
    // from the top left corner; without pixels, or outside the picture, the result is built from
    // 0xFFFFFFFF and the buffer is not read.
    RGBColour PixelAt(int32_t x, int32_t y)
    {
        View()->RenderFrame(1, 1);
        int32_t w = 0, h = 0, stride = 0;
        const uint8_t* bits = View()->FramePixels(w, h, stride);
        if (!bits || x < 0 || y < 0 || x >= w || y >= h)
            return RGBColour(0xFFFFFFFFu);
        // The rows are stored bottom up with three bytes to a pixel, blue first. In a picture 100
        // high, the pixel x = 2, y = 0 is in row 99 at byte 6 of that row.
        const uint8_t* p = bits + (h - 1 - y) * stride + x * 3;
        return RGBColour(p[2], p[1], p[0]);
    }
    // Each item of the job has a drawable, drawn where its box projects.
    void ExpectItemsShown()
    {
        for (int32_t i = 0; i < ItemCount(); ++i) {
            oglDrawable* d = View()->FindDrawableForObject(m_frame->Job().items.At(i), 0, -1);
            ASSERT_NE(nullptr, d) << "item " << i;
            int32_t rect[4];
            View()->ProjectBox(rect, d->GetBoundsRef(), 1);
            // Samples the middle of the projected rectangle: 100, 50, 200, 90 gives the pixel 150,
            // 70. The background must already be kBack, or the comparison tells nothing.
            EXPECT_NE(kBack.Word(), PixelAt((rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2).Word())
                << "item " << i;
        }
        // The corner has to stay background, so a picture filled all over with some other colour
        // does not pass as items shown.
        EXPECT_EQ(kBack.Word(), PixelAt(1, 1).Word());
    }
};

TEST_F(FrameViewTest, ItemsOfTheJobShowInThe3DPageAndANewOneIsPlacedWhereTheUserClicks)
{
    const std::u16string a = WriteItemFile(u"first.ITM");
    const std::u16string b = WriteItemFile(u"second.ITM");
    const std::u16string c = WriteItemFile(u"third.ITM");
    ASSERT_FALSE(a.empty());
    ASSERT_TRUE(StartFrame());
    ASSERT_NE(nullptr, View());
    ASSERT_TRUE(View()->HasContext());
    EXPECT_EQ(LuneskFrame::Tab3DView, m_frame->CurrentTab());
    EXPECT_TRUE(IsWindowVisible(View()->Handle()));
    // The view fills the page.
    RECT page, tabs;
    // One rectangle is in screen coordinates and the other starts at 0, so the page is measured by
    // its differences and the tabs by right and bottom alone.
    GetWindowRect(View()->Handle(), &page);
    GetClientRect(m_frame->Tabs()->Handle(), &tabs);
    EXPECT_GT(page.right - page.left, tabs.right / 2);
    EXPECT_GT(page.bottom - page.top, tabs.bottom / 2);
    // So does each other page when shown, though the item list comes first.
    m_frame->ShowTab(LuneskFrame::TabItemFolders);
    GetWindowRect(m_frame->ItemFolders()->Handle(), &page);
    EXPECT_GT(page.right - page.left, tabs.right / 2);
    EXPECT_FALSE(IsWindowVisible(View()->Handle()));
    m_frame->ShowTab(LuneskFrame::Tab3DView);
    // Set before the first picture is examined, since ExpectItemsShown tells an item from empty
    // space by this colour.
    View()->hasBackgroundColour = 1;
    View()->backgroundColour = kBack;

    AddFiles({ a, b, c });
    // The post returns before the job has changed; the count reaches 3 when the frame has handled
    // the event.
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 3; }));
    EXPECT_EQ(3, View()->GetDrawableCount(1));
    ExpectItemsShown();

    // One file is placed on its own where the user clicks.
    AutoPlace(true);
    AddFiles({ b });
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 4; }));
    AutoPlace(false);
    // The new item goes to the end of the list, so index 3 is the one just placed. Its transform
    // is what shows that it was given a position.
    ItemStruct* placed = m_frame->Job().items.At(3);
    ASSERT_NE(nullptr, placed->transform);
    ASSERT_TRUE(Container()->ExecuteCommand(VokText(u"VIEW7")));
    // Waits until no deferred command word is left for the container. PM_NOREMOVE only looks at
    // the queue, so the word is still there to be dispatched by the pump.
    ASSERT_TRUE(PumpUntil([&] {
        MSG msg;
        return !PeekMessageW(&msg, Container()->Handle(), VokMsgDeferredWord, VokMsgDeferredWord,
                             PM_NOREMOVE);
    }));
    // Views are named from 1 but counted from 0, so VIEW7 is the current view 6.
    EXPECT_EQ(6, m_frame->ViewContainer()->CurrentView());
    ExpectItemsShown();

    View()->RenderFrame(1, 1);
    int32_t w = 0, h = 0, stride = 0;
    const uint8_t* bits = View()->FramePixels(w, h, stride);
    EXPECT_TRUE(VokTestWritePicture(m_frame->Handle(), "frame-3d-view.png", View()->Handle(), bits,
                                    w, h, stride));

    // Closing the job empties the view.
    Answer({ IDNO });
    PostCommand(804);
    // The answer to the question was set up before the command was posted, because the box can
    // come up while this wait dispatches messages.
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 0; }));
    EXPECT_EQ(0, View()->GetDrawableCount(1));
}

TEST_F(FrameViewTest, TheViewMenuRunsTheViewsCommandsAndMarksTheViewAndStyle)
{
    ASSERT_TRUE(StartFrame());
    ASSERT_NE(nullptr, View());
    // Front view and the wireframe style from the menu, as a user picks them.
    PostCommand(6016);
    // Waits for the camera before posting the style, so that each command is seen to have its own
    // effect.
    ASSERT_TRUE(PumpUntil([&] { return View()->CurrentCamera().Preset() == 2; }));
    PostCommand(6031);
    ASSERT_TRUE(PumpUntil([&] { return View()->GetRenderStyle() == 0; }));
    // Sent, not posted: the marks are brought up to date before the next line reads them.
    SendMessageW(m_frame->Handle(), VokMsgUpdateCommands, 0, 0);
    Menu* menu = m_frame->GetMenu();
    ASSERT_NE(nullptr, menu);
    for (int32_t id : { 6014, 6016, 6020, 6031, 6034 }) {
        MenuBarPart* part = menu->FindPart(id);
        ASSERT_NE(nullptr, part) << id;
        // Only the two picked commands may carry a mark; the other three must be unmarked, yet
        // enabled like them.
        EXPECT_EQ(id == 6016 || id == 6031, part->Checked() != 0) << id;
        EXPECT_TRUE(part->IsEnabled()) << id;
    }
    // Undo of the camera step brings the first view back.
    ASSERT_TRUE(Container()->ExecuteCommand(VokText(u"UNDO")));
    // A single undo has to reach the camera although the style was changed after it, so the style
    // change must not use up that step.
    ASSERT_TRUE(PumpUntil([&] { return View()->CurrentCamera().Preset() != 2; }));
}

// The frame deletes a sub-assembly's sub-items with it; one undo in the view
// brings all of them back, each linked to the items the job holds again.
TEST_F(FrameViewTest, ASubAssemblyDeletedInTheViewComesBackWithItsSubItemsOnUndo)
{
    const std::u16string a = WriteItemFile(u"first.ITM");
    ASSERT_TRUE(StartFrame());
    ASSERT_NE(nullptr, View());
    // The same file three times gives three separate items. The first stays outside the assembly
    // and shows later that the deletion takes no more than it should.
    AddFiles({ a, a, a });
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 3; }));
    ManualNestJob& job = m_frame->Job();
    ItemStruct* assembly = new ItemStruct();
    assembly->MakeSubAssembly(true);
    // The sub-items remain entries of the job's list, so the assembly must not count them as its
    // own to delete.
    assembly->subAssembly->ownsSubItems = 0;
    assembly->description = u"Assembly";
    assembly->subAssembly->AddSubItem(job.items.At(1));
    assembly->subAssembly->AddSubItem(job.items.At(2));
    job.AddItem(assembly, true, 0, nullptr);
    // The assembly went straight into the job without an event, so the views have to be told
    // before the drawables are counted.
    m_frame->RefreshItemViews();
    ASSERT_EQ(4, ItemCount());
    ASSERT_EQ(4, View()->GetDrawableCount(1));
    // Items are remembered by handle, because pointers taken before the deletion cannot be relied
    // on after it.
    std::vector<uint64_t> ids;
    for (int32_t i = 0; i < ItemCount(); ++i)
        ids.push_back(job.items.At(i)->handle);
    auto idsNow = [&] {
        std::vector<uint64_t> now;
        for (int32_t i = 0; i < ItemCount(); ++i)
            now.push_back(job.items.At(i)->handle);
        return now;
    };

    Answer({ IDYES });
    // Only the assembly is selected, so the drop from 4 items to 1 comes from its two sub-items
    // going with it.
    View()->SelectOnly(View()->FindDrawableForObject(assembly, 0, -1));
    PostMessageW(View()->Handle(), WM_KEYDOWN, VK_DELETE, 0);
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 1; }));
    EXPECT_EQ(1, View()->GetDrawableCount(1));

    ASSERT_TRUE(Container()->ExecuteCommand(VokText(u"UNDO")));
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 4; }));
    // Compares order as well as content: each item must be back at its old index with its old
    // handle.
    EXPECT_EQ(ids, idsNow());
    // Fetched anew from the job; the assembly pointer from before the deletion is not used again.
    ItemStruct* back = job.items.At(3);
    ASSERT_TRUE(back->IsSubAssembly());
    for (int32_t k = 0; k < 2; ++k) {
        // Sub-item 0 is the job's item 1 and sub-item 1 its item 2. The link is checked in both
        // directions, down from the assembly and up through parentItem.
        EXPECT_EQ(job.items.At(k + 1), back->subAssembly->GetSubItem(k)) << k;
        EXPECT_EQ(back, job.items.At(k + 1)->parentItem) << k;
    }
    EXPECT_EQ(4, View()->GetDrawableCount(1));

    // Deleting it again takes all three again.
    Answer({ IDYES });
    View()->SelectOnly(View()->FindDrawableForObject(back, 0, -1));
    PostMessageW(View()->Handle(), WM_KEYDOWN, VK_DELETE, 0);
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 1; }));
    // The item left over is the one that never belonged to the assembly.
    EXPECT_EQ(ids[0], job.items.At(0)->handle);
}

} // namespace
