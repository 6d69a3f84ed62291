// Items brought into the job from the main frame and placed in its 3D view:
// the take-off dialog completes a new item, the first one goes where the
// user clicks and the next ones join the run at the current end; command
// words typed in the view run and are undone.
#include "testing/VokTest.h"

#include <windows.h>

#include <cmath>
#include <string>

#include "database/services/ScriptCmds.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "database/services/SelectProductDlg.h"
#include "gui/views/ListView.h"
#include "database/services/SystemButtonPane.h"
#include "database/services/SystemTabs.h"
#include "gui/tests/ModalSteps.h"
#include "item/ItemStruct.h"
#include "job/events/JobEvents.h"
#include "job/takeoff/TakeOffDialog.h"
#include "patterns/base/Pattern.h"
#include "shell/frame/LuneskFrame.h"
#include "shell/tests/FrameFixture.h"
#include "testing/VokTestPicture.h"
#include "testing/patternbench/PatternBench.h"
#include "views/container/NewItemAnnotations.h"
#include "views/commands/oglPlacementCommand.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/oglItem.h"

namespace {

void TypeInto(HWND edit, const char16_t* text)
{
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    for (const char16_t* c = text; *c; ++c)
        SendMessageW(edit, WM_CHAR, WPARAM(*c), 0);
}

TakeOffDialog* ShownTakeOff()
{
    HWND handle = ModalSteps::FindDialogWithItem(TakeOffDialog::IdOk);
    return handle ? static_cast<TakeOffDialog*>(Window::FromHandle(handle)) : nullptr;
}

HWND s_view = nullptr;
JobOpenGL3DViewContainer* s_container = nullptr;

// Escape typed in the view once the container waits for a point.
void CALLBACK EscapeWhenWaiting(HWND, UINT, UINT_PTR, DWORD)
{
    if (s_container && s_container->IsWaitingForInput()) {
        PostMessageW(s_view, WM_CHAR, 27, 0);
        s_container = nullptr;
    }
}

double Distance(const Point3D& a, const Point3D& b)
{
    return a.Minus(b).Length();
}

// Clicks the view once the container waits for a point: the wait runs in
// a loop of its own, so a thread timer does it, as a user's click would come.
class ClickWhenWaiting
{
public:
    ClickWhenWaiting(JobOpenGL3DViewContainer* container, int32_t x, int32_t y)
        : m_container(container), m_x(x), m_y(y)
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 25, Tick);
    }
    ~ClickWhenWaiting()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    bool Clicked() const { return m_clicked; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        ClickWhenWaiting* self = s_current;
        if (!self || self->m_clicked || !self->m_container->IsWaitingForInput())
            return;
        self->m_clicked = true;
        PostMessageW(self->m_container->View()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                     MAKELPARAM(self->m_x, self->m_y));
    }

    JobOpenGL3DViewContainer* m_container;
    int32_t m_x, m_y;
    bool m_clicked = false;
    UINT_PTR m_timer = 0;
    static inline ClickWhenWaiting* s_current = nullptr;
};

class FrameAddTest : public FrameFixture
{
protected:
    void AddFiles(std::initializer_list<std::u16string> files)
    {
        JobAddItemFiles* event = new JobAddItemFiles();
        for (const std::u16string& file : files)
            event->paths.InsertAt(new VokText(file.c_str()), -1);
        ASSERT_TRUE(PostJobEvent(m_frame, event));
    }
    int32_t ItemCount() { return m_frame->Job().items.Count(); }
    ItemStruct* ItemAt(int32_t i) { return m_frame->Job().items.At(i); }
    // Types the line into the 3D view as the keyboard does and lets its
    // word run.
    void Type(const char16_t* line)
    {
        for (const char16_t* c = line; *c; ++c)
            PostMessageW(View()->Handle(), WM_CHAR, WPARAM(*c), 0);
        PostMessageW(View()->Handle(), WM_CHAR, WPARAM(u'\r'), 0);
        PumpUntil([&] {
            MSG msg;
            return !PeekMessageW(&msg, View()->Handle(), WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
                   !PeekMessageW(&msg, Container()->Handle(), VokMsgDeferredWord,
                                 VokMsgDeferredWord, PM_NOREMOVE);
        });
    }
    // The run goes on from a's end into b's end: same point, facing each other.
    void ExpectJoined(ItemStruct* a, int32_t aEnd, ItemStruct* b, int32_t bEnd)
    {
        Point3D pa, fa, wa, pb, fb, wb;
        ASSERT_TRUE(ItemEndFrame(a, aEnd, pa, fa, wa));
        ASSERT_TRUE(ItemEndFrame(b, bEnd, pb, fb, wb));
        EXPECT_LT(Distance(pa, pb), 1e-6);
        EXPECT_NEAR(-1.0, fa.Dot(fb), 1e-9);
        // b runs on away from a, not folded back over it.
        const Point3D aFar = a->GetEndPoint(a->GetOtherMainEnd(aEnd));
        const Point3D bFar = b->GetEndPoint(b->GetOtherMainEnd(bEnd));
        EXPECT_GT(Distance(aFar, bFar), Distance(aFar, pb));
    }
};

TEST_F(FrameAddTest, ItemFilesArePlacedEndToEndTheFirstWhereTheUserClicks)
{
    const std::u16string file = WriteItemFile(u"run.ITM");
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(StartFrame());
    ASSERT_NE(nullptr, View());
    // File New gives an empty job.
    PostCommand(804);
    ASSERT_TRUE(PumpUntil([&] { return m_frame->Job().isOpen && ItemCount() == 0; }));

    // The first item: the take-off dialog, where a changed dim is kept, then
    // the click that places it.
    int32_t dim = -1;
    double typed = 0;
    RECT client;
    GetClientRect(View()->Handle(), &client);
    const int32_t clickX = client.right / 3, clickY = client.bottom / 2;
    ModalSteps steps({[&] {
                          TakeOffDialog* dialog = ShownTakeOff();
                          ASSERT_NE(nullptr, dialog);
                          ASSERT_GT(dialog->DimRows().Count(), 0);
                          dim = dialog->DimAt(0);
                          typed = dialog->EditedItem()->pattern->GetDimValue(dim) * 1.25;
                          VokText text;
                          text.SetReal(typed, 0, 3);
                          TypeInto(dialog->DimEdit(0), text.CStr());
                          ModalSteps::Click(dialog->Handle(), TakeOffDialog::IdOk);
                      }});
    steps.WaitFor([&] { return ShownTakeOff() != nullptr; });
    // The view's camera stays as it is until the item joins the job.
    const Point3D clicked = View()->LevelPoint(clickX, clickY, 0.0);
    {
        ClickWhenWaiting click(Container(), clickX, clickY);
        AddFiles({ file });
        ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 1; }));
        EXPECT_TRUE(click.Clicked());
    }
    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(1, Container()->lastAddDialog);
    EXPECT_EQ(0, Container()->lastAddJoined);
    ItemStruct* first = ItemAt(0);
    ASSERT_GE(dim, 0);
    EXPECT_NEAR(typed, first->pattern->GetDimValue(dim), 1e-3);
    // Its first main end lies on the level plane under the click.
    int32_t start = 0, finish = 1;
    first->GetMainEnds(start, finish);
    EXPECT_LT(Distance(clicked, first->GetEndPoint(start)), 1e-3);
    EXPECT_EQ(first, Container()->CurrentEndItem());
    EXPECT_EQ(finish, Container()->CurrentEndIndex());

    // Two more join the run, with no dialog and no click.
    for (int32_t n = 2; n <= 3; ++n) {
        AddFiles({ file });
        ASSERT_TRUE(PumpUntil([&] { return ItemCount() == n; })) << n;
        EXPECT_EQ(0, Container()->lastAddDialog);
        EXPECT_EQ(1, Container()->lastAddJoined);
        ItemStruct* previous = ItemAt(n - 2);
        ItemStruct* added = ItemAt(n - 1);
        int32_t a0 = 0, a1 = 1, b0 = 0, b1 = 1;
        previous->GetMainEnds(a0, a1);
        added->GetMainEnds(b0, b1);
        ExpectJoined(previous, a1, added, b0);
        EXPECT_EQ(added, Container()->CurrentEndItem());
        EXPECT_EQ(b1, Container()->CurrentEndIndex());
        EXPECT_NE(nullptr, View()->FindDrawableForObject(added, 0, -1));
    }
    // The run is numbered through the job.
    for (int32_t n = 0; n < 3; ++n)
        EXPECT_EQ(std::to_string(n + 1), VokTestNarrow(ItemAt(n)->number.CStr()));
    Type(u"ZF");
    View()->RenderFrame(1, 1);
    int32_t w = 0, h = 0, stride = 0;
    const uint8_t* bits = View()->FramePixels(w, h, stride);
    EXPECT_TRUE(VokTestWritePicture(m_frame->Handle(), "frame-items-end-to-end.png",
                                    View()->Handle(), bits, w, h, stride));

    // Undo takes the camera step first, then the last item out of the job,
    // and the run's end goes back to the item before it.
    Type(u"U");
    EXPECT_EQ(3, ItemCount());
    Type(u"U");
    EXPECT_EQ(2, ItemCount());
    EXPECT_EQ(2, View()->GetDrawableCount(1));
    EXPECT_EQ(ItemAt(1), Container()->CurrentEndItem());
    // The end goes with its item.
    JobDeleteItems* deletion = new JobDeleteItems();
    deletion->items.InsertAt(1, -1);
    deletion->confirm = 0;
    deletion->outright = 1;
    ASSERT_TRUE(PostJobEvent(m_frame, deletion));
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 1; }));
    EXPECT_FALSE(Container()->HasCurrentEndItem());
}

TEST_F(FrameAddTest, AJobCommandPostedWhileAnItemIsAddedWaitsForIt)
{
    const std::u16string file = WriteItemFile(u"wait.ITM");
    ASSERT_TRUE(StartFrame());
    ASSERT_NE(nullptr, View());
    // The close comes while the take-off dialog is open.
    ModalSteps steps({[&] {
        ASSERT_TRUE(PostJobEvent(m_frame, new JobExecuteCommand(2, -1)));
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(0, ItemCount());
        EXPECT_TRUE(m_frame->Job().isOpen);
        ModalSteps::Click(ShownTakeOff()->Handle(), TakeOffDialog::IdOk);
    }});
    steps.WaitFor([&] { return ShownTakeOff() != nullptr; });
    {
        ClickWhenWaiting click(Container(), 20, 20);
        AddFiles({ file });
        ASSERT_TRUE(PumpUntil([&] {
            return steps.AllDone() && click.Clicked() && !m_frame->Job().isOpen;
        }));
    }
    // The item joined the job before it was closed, not the closed job after.
    EXPECT_EQ(0, ItemCount());
    EXPECT_EQ(0, View()->GetDrawableCount(1));
}

TEST_F(FrameAddTest, CancelledTakeOffOrPromptAddsNothing)
{
    const std::u16string file = WriteItemFile(u"one.ITM");
    ASSERT_TRUE(StartFrame());
    ASSERT_NE(nullptr, View());
    // Cancel in the dialog.
    {
        ModalSteps steps({[&] {
            ModalSteps::Click(ShownTakeOff()->Handle(), TakeOffDialog::IdCancel);
        }});
        steps.WaitFor([&] { return ShownTakeOff() != nullptr; });
        AddFiles({ file });
        ASSERT_TRUE(PumpUntil([&] { return steps.AllDone() && !ShownTakeOff(); }));
        PumpUntil([] { return false; }, 200);
    }
    EXPECT_EQ(0, ItemCount());
    // Escape at the placement prompt.
    {
        ModalSteps steps({[&] { ModalSteps::Click(ShownTakeOff()->Handle(), TakeOffDialog::IdOk); }});
        steps.WaitFor([&] { return ShownTakeOff() != nullptr; });
        s_view = View()->Handle();
        s_container = Container();
        UINT_PTR timer = SetTimer(nullptr, 0, 25, EscapeWhenWaiting);
        AddFiles({ file });
        ASSERT_TRUE(PumpUntil([&] { return !s_container && !Container()->IsWaitingForInput(); }));
        KillTimer(nullptr, timer);
    }
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(0, ItemCount());
    EXPECT_EQ(0, View()->GetDrawableCount(1));
    EXPECT_FALSE(Container()->HasCurrentEndItem());
    // Both cancelled adds gave their numbers back: the item placed next is
    // the job's first.
    EXPECT_EQ(1, m_frame->Job().NextItemNumber());
    {
        ModalSteps steps({[&] { ModalSteps::Click(ShownTakeOff()->Handle(), TakeOffDialog::IdOk); }});
        steps.WaitFor([&] { return ShownTakeOff() != nullptr; });
        ClickWhenWaiting click(Container(), 20, 20);
        AddFiles({ file });
        ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 1; }));
    }
    EXPECT_EQ("1", VokTestNarrow(ItemAt(0)->number.CStr()));
    EXPECT_EQ(2, m_frame->Job().NextItemNumber());
}

// While the placement prompt waits: types the keyword, then clicks.
struct KeywordThenClick
{
    JobOpenGL3DViewContainer* container;
    int32_t x, y;
    int32_t stage = 0;
    UINT_PTR timer = 0;
    static inline KeywordThenClick* current = nullptr;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        KeywordThenClick* self = current;
        if (!self || !self->container->IsWaitingForInput())
            return;
        HWND view = self->container->View()->Handle();
        if (self->stage == 0) {
            PostMessageW(view, WM_CHAR, WPARAM(u'z'), 0);
            PostMessageW(view, WM_CHAR, WPARAM(u'\r'), 0);
        } else if (self->stage == 1) {
            PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(self->x, self->y));
        }
        ++self->stage;
    }
};

TEST_F(FrameAddTest, AKeywordAtThePlacementPromptTurnsTheItemAQuarter)
{
    const std::u16string file = WriteItemFile(u"turn.ITM");
    ASSERT_TRUE(StartFrame());
    ASSERT_NE(nullptr, View());
    // The item's first end as the file has it, unturned.
    ItemStruct* read = m_frame->ReadItemFile(file.c_str(), true);
    ASSERT_NE(nullptr, read);
    read->pattern->MakeModel3D();
    int32_t start = 0, finish = 1;
    read->GetMainEnds(start, finish);
    const Point3D facing = read->GetEndUpPoint(start).Unit();
    delete read;

    RECT client;
    GetClientRect(View()->Handle(), &client);
    KeywordThenClick driver{Container(), client.right / 2, client.bottom / 2};
    KeywordThenClick::current = &driver;
    driver.timer = SetTimer(nullptr, 0, 25, KeywordThenClick::Tick);
    ModalSteps steps({[&] { ModalSteps::Click(ShownTakeOff()->Handle(), TakeOffDialog::IdOk); }});
    steps.WaitFor([&] { return ShownTakeOff() != nullptr; });
    Boxes().clear();
    AddFiles({ file });
    const bool placed = PumpUntil([&] { return ItemCount() == 1; });
    KillTimer(nullptr, driver.timer);
    KeywordThenClick::current = nullptr;
    ASSERT_TRUE(placed);
    // The keyword went to the prompt, not to the command words.
    EXPECT_TRUE(Boxes().empty());
    // Turned a quarter about Z.
    const Point3D turned = ItemAt(0)->GetEndUpPoint(start).Unit();
    EXPECT_NEAR(-facing.y, turned.x, 1e-9);
    EXPECT_NEAR(facing.x, turned.y, 1e-9);
    EXPECT_NEAR(facing.z, turned.z, 1e-9);
    // The keywords are gone once the prompt is; unknown typed words say so.
    EXPECT_LT(Container()->FindCommandWord(VokText(u"Z")), 0);
    Type(u"Z");
    EXPECT_EQ(1u, Boxes().size());
}

// The shown dialog of this thread, other than the take-off dialog.
BOOL CALLBACK FindOtherDialog(HWND window, LPARAM found)
{
    WCHAR name[64] = {};
    GetClassNameW(window, name, 63);
    if (IsWindowVisible(window) &&
        (lstrcmpiW(name, reinterpret_cast<const WCHAR*>(u"#32770")) == 0 ||
         lstrcmpiW(name, reinterpret_cast<const WCHAR*>(u"VokDialogFrame")) == 0)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

HWND ShownDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindOtherDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

void HoldKey(int key, bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[key] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

TEST_F(FrameAddTest, ShiftAsksForAPlainItemInItsPropertyDialog)
{
    const std::u16string file = WriteItemFile(u"shift.ITM");
    ASSERT_TRUE(StartFrame());
    bool sawTakeOff = false, isPropertyDialog = false;
    ModalSteps steps({[&] {
        sawTakeOff = ShownTakeOff() != nullptr;
        HWND dialog = ShownDialog();
        isPropertyDialog =
            dynamic_cast<StandardPropertyDialog*>(Window::FromHandle(dialog)) != nullptr;
        ASSERT_NE(nullptr, dialog);
        if (sawTakeOff)
            ModalSteps::Click(dialog, TakeOffDialog::IdCancel);
        else
            ModalSteps::Click(dialog, IDCANCEL);
    }});
    steps.WaitFor([] { return ShownDialog() != nullptr; });
    // A placement prompt after Cancel would be escaped, and seen.
    s_view = View()->Handle();
    s_container = Container();
    UINT_PTR guard = SetTimer(nullptr, 0, 25, EscapeWhenWaiting);
    HoldKey(VK_SHIFT, true);
    AddFiles({ file });
    const bool done = PumpUntil([&] { return steps.AllDone() && !ShownDialog(); });
    HoldKey(VK_SHIFT, false);
    ASSERT_TRUE(done);
    PumpUntil([] { return false; }, 200);
    KillTimer(nullptr, guard);
    EXPECT_FALSE(sawTakeOff);
    EXPECT_TRUE(isPropertyDialog);
    EXPECT_EQ(2, Container()->lastAddDialog);
    // Cancel there ends the add: no placement prompt waited.
    EXPECT_NE(nullptr, s_container);
    s_container = nullptr;
    EXPECT_EQ(0, ItemCount());
}

TEST_F(FrameAddTest, TypedZoomAndStandardViewRunAndAreUndone)
{
    const std::u16string file = WriteItemFile(u"view.ITM");
    ASSERT_TRUE(StartFrame());
    ASSERT_NE(nullptr, View());
    JobAddItemFiles* event = new JobAddItemFiles();
    event->paths.InsertAt(new VokText(file.c_str()), -1);
    event->paths.InsertAt(new VokText(file.c_str()), -1);
    ASSERT_TRUE(PostJobEvent(m_frame, event));
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 2; }));
    const Point3D eye0 = View()->CurrentCamera().Eye();
    const int32_t view0 = Container()->CurrentView();

    const double zoom0 = View()->CurrentCamera().Zoom();
    Type(u"zi");
    const double zoom1 = View()->CurrentCamera().Zoom();
    EXPECT_NEAR(zoom0 * 1.25, zoom1, 1e-9);
    // The standard view by its word, typed with a slip taken back.
    PostMessageW(View()->Handle(), WM_CHAR, WPARAM(u'Q'), 0);
    PostMessageW(View()->Handle(), WM_CHAR, VK_BACK, 0);
    Type(u"VIEW1");
    EXPECT_EQ(0, Container()->CurrentView());
    EXPECT_NE(view0, 0);
    // Enter on an empty line repeats the last word.
    Type(u"");
    EXPECT_EQ(0, Container()->CurrentView());

    Type(u"U");
    Type(u"U");
    EXPECT_EQ(view0, Container()->CurrentView());
    EXPECT_NEAR(zoom1, View()->CurrentCamera().Zoom(), 1e-9);
    Type(u"U");
    EXPECT_NEAR(zoom0, View()->CurrentCamera().Zoom(), 1e-9);
    EXPECT_LT(Distance(eye0, View()->CurrentCamera().Eye()), 1e-6);
    // Nothing left to undo changes nothing.
    Type(u"U");
    EXPECT_NEAR(zoom0, View()->CurrentCamera().Zoom(), 1e-9);
    EXPECT_EQ(2, ItemCount());
}

TEST_F(FrameAddTest, AnItemFileOpensInTheTakeOffDialogAndAcceptedIsWrittenBack)
{
    const std::u16string file = WriteItemFile(u"edit.ITM");
    ASSERT_TRUE(StartFrame());
    int32_t dim = -1;
    double typed = 0;
    ModalSteps steps({[&] {
        TakeOffDialog* dialog = ShownTakeOff();
        ASSERT_NE(nullptr, dialog);
        dim = dialog->DimAt(0);
        typed = dialog->EditedItem()->pattern->GetDimValue(dim) * 1.25;
        VokText text;
        text.SetReal(typed, 0, 3);
        TypeInto(dialog->DimEdit(0), text.CStr());
        ModalSteps::Click(dialog->Handle(), TakeOffDialog::IdOk);
    }});
    steps.WaitFor([&] { return ShownTakeOff() != nullptr; });
    ASSERT_TRUE(PostJobEvent(m_frame, new JobEditItemFile(VokText(file.c_str()))));
    ASSERT_TRUE(PumpUntil([&] { return steps.AllDone() && !ShownTakeOff(); }));
    EXPECT_FALSE(steps.Rescued());
    // The file holds the change; the job is not touched.
    ItemStruct* read = m_frame->ReadItemFile(file.c_str(), true);
    ASSERT_NE(nullptr, read);
    ASSERT_GE(dim, 0);
    EXPECT_NEAR(typed, read->pattern->GetDimValue(dim), 1e-3);
    delete read;
    EXPECT_EQ(0, ItemCount());

    // A kind other than 0 and 2 only says so; a missing file gives nothing.
    Boxes().clear();
    EXPECT_EQ(0, m_frame->EditItemFile(file.c_str(), 0, 1, false, nullptr));
    EXPECT_EQ(1u, Boxes().size());
    EXPECT_EQ(0, m_frame->EditItemFile(m_folder.Path(u"none.ITM").c_str(), 0, 0, false, nullptr));
    EXPECT_EQ(1u, Boxes().size());
}

} // namespace

namespace {

class FrameServiceTest : public FrameAddTest
{
protected:
    // Clicks the button of the service pane as the mouse does.
    void Press(int32_t index)
    {
        SystemButtonPane* pane = m_frame->ServiceTabs()->GetPane();
        const RECT r = pane->ButtonRect(index);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PostMessageW(pane->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(pane->Handle(), WM_LBUTTONUP, 0, at);
    }
};

TEST_F(FrameServiceTest, AServiceButtonPlacesItsItemAndTheNextPressJoinsTheRun)
{
    ASSERT_TRUE(StartFrame());
    ASSERT_NE(nullptr, View());
    ASSERT_NE(nullptr, m_frame->ServiceTabs());
    SystemButtonPane* pane = m_frame->ServiceTabs()->GetPane();
    ASSERT_GT(pane->ButtonCount(), 0);
    ScriptCmds* button = m_frame->ServiceTabs()->GetButton(0);
    ASSERT_NE(nullptr, button);
    ASSERT_EQ(1, button->items.Count());

    // The first press asks for the item and where it goes.
    AutoPlace(true);
    Press(0);
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 1; }));
    AutoPlace(false);
    EXPECT_EQ(1, Container()->lastAddDialog);
    // The item is numbered by the job, not named by its button.
    EXPECT_EQ("1", VokTestNarrow(ItemAt(0)->number.CStr()));
    // The next presses continue the run from its far end, with no question,
    // and the items get the annotations new items get.
    for (int32_t kind = 1; kind <= 6; ++kind)
        Container()->newItemAnnotations.SetOn(kind, true);
    Press(0);
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 2; }));
    oglDrawable* second = View()->FindDrawableForObject(ItemAt(1), 0, -1);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(6, static_cast<oglItem*>(second)->Annotations().Count());
    Press(0);
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 3; }));
    EXPECT_EQ("2", VokTestNarrow(ItemAt(1)->number.CStr()));
    EXPECT_EQ("3", VokTestNarrow(ItemAt(2)->number.CStr()));
    for (int32_t n = 1; n < 3; ++n) {
        int32_t a0 = 0, a1 = 1, b0 = 0, b1 = 1;
        ItemAt(n - 1)->GetMainEnds(a0, a1);
        ItemAt(n)->GetMainEnds(b0, b1);
        ExpectJoined(ItemAt(n - 1), a1, ItemAt(n), b0);
        EXPECT_NE(nullptr, View()->FindDrawableForObject(ItemAt(n), 0, -1));
    }
    // Every item of the run is developed, the joined ones as the first.
    for (int32_t n = 0; n < 3; ++n)
        EXPECT_LT(0, ItemAt(n)->storedParts.Count()) << n;
    EXPECT_EQ(0, Container()->lastAddDialog);
    EXPECT_EQ(ItemAt(2), Container()->CurrentEndItem());
    Type(u"ZF");
    View()->RenderFrame(1, 1);
    int32_t w = 0, h = 0, stride = 0;
    const uint8_t* bits = View()->FramePixels(w, h, stride);
    EXPECT_TRUE(VokTestWritePicture(m_frame->Handle(), "frame-service-run.png", View()->Handle(),
                                    bits, w, h, stride));
}

TEST_F(FrameServiceTest, ABoxOfSeveralProductsLetsTheUserChooseOrCancel)
{
    const std::u16string a = WriteItemFile(u"first choice.ITM");
    const std::u16string b = WriteItemFile(u"second choice.ITM");
    ASSERT_TRUE(StartFrame());
    ScriptCmds button(u"Choice");
    button.AddItemFile(a.c_str(), 0);
    button.AddItemFile(b.c_str(), 0);
    auto chooser = [](int32_t row, int id) {
        return [row, id] {
            HWND handle = ModalSteps::FindDialogWithItem(SelectProductDlg::IdList);
            ASSERT_NE(nullptr, handle);
            SelectProductDlg* dialog = static_cast<SelectProductDlg*>(Window::FromHandle(handle));
            ASSERT_EQ(2, dialog->List()->GetItemCount());
            dialog->List()->SelectOnly(row, false);
            ModalSteps::Click(handle, id);
        };
    };
    {
        ModalSteps steps({chooser(1, IDCANCEL)});
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(SelectProductDlg::IdList); });
        EXPECT_EQ(0, m_frame->TakeOffServiceProduct(&button, -1, 2));
        EXPECT_TRUE(steps.AllDone());
    }
    EXPECT_EQ(0, ItemCount());
    AutoPlace(true);
    ModalSteps steps({chooser(1, IDOK)});
    steps.WaitFor([] { return ModalSteps::FindDialogWithItem(SelectProductDlg::IdList); });
    EXPECT_EQ(1, m_frame->TakeOffServiceProduct(&button, -1, 2));
    AutoPlace(false);
    ASSERT_EQ(1, ItemCount());
    EXPECT_EQ("second choice.ITM", VokTestNarrow(ItemAt(0)->description.CStr()));
    // The cancelled choice took no number.
    EXPECT_EQ("1", VokTestNarrow(ItemAt(0)->number.CStr()));
    // An index names the product at once, without the box.
    Boxes().clear();
    PostJobEvent(m_frame, new JobServiceTakeoff(button.Clone(), 0, 2));
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 2; }));
    EXPECT_EQ("first choice.ITM", VokTestNarrow(ItemAt(1)->description.CStr()));
    EXPECT_EQ("2", VokTestNarrow(ItemAt(1)->number.CStr()));
}

TEST_F(FrameServiceTest, AnItemWhoseFileGivesItNoNameIsNamedAfterItsButton)
{
    const std::u16string file = WriteItemFile(u"unnamed.ITM");
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(StartFrame());
    ItemStruct* read = m_frame->ReadItemFile(file.c_str(), true);
    ASSERT_NE(nullptr, read);
    read->description.Clear();
    ASSERT_TRUE(read->SaveFile(file.c_str(), ~0u));
    delete read;
    ScriptCmds button(u"Elbow");
    button.AddItemFile(file.c_str(), 0);
    AutoPlace(true);
    EXPECT_EQ(1, m_frame->TakeOffServiceProduct(&button, 0, 2));
    AutoPlace(false);
    ASSERT_EQ(1, ItemCount());
    EXPECT_EQ("Elbow", VokTestNarrow(ItemAt(0)->description.CStr()));
    EXPECT_EQ("1", VokTestNarrow(ItemAt(0)->number.CStr()));
}

TEST_F(FrameServiceTest, AButtonWithoutAnEntryThatAppliesSaysSoAndAddsNothing)
{
    ASSERT_TRUE(StartFrame());
    ScriptCmds empty(u"Nothing");
    Boxes().clear();
    EXPECT_EQ(0, m_frame->TakeOffServiceProduct(&empty, -1, 2));
    EXPECT_EQ(1u, Boxes().size());
    // An entry whose file is gone makes no item, silently.
    ScriptCmds missing(u"Missing");
    missing.AddItemFile(m_folder.Path(u"gone.ITM").c_str(), 0);
    EXPECT_EQ(0, m_frame->TakeOffServiceProduct(&missing, 0, 2));
    EXPECT_EQ(1u, Boxes().size());
    // Without a button nothing happens at all.
    EXPECT_EQ(0, m_frame->TakeOffServiceProduct(nullptr, -1, 2));
    EXPECT_EQ(0, ItemCount());
}

} // namespace

namespace {

TEST_F(FrameAddTest, NewItemsGetTheAnnotationsSwitchedOnAndARunLeavesOutRepeats)
{
    ASSERT_TRUE(StartFrame());
    // The starter straight, with its connectors.
    ItemStruct* item =
        m_frame->ReadItemFile(m_folder.Path(u"config/ITEMS/Rectangular/Straight.itm").c_str(), true);
    ASSERT_NE(nullptr, item);
    ASSERT_NE(nullptr, item->pattern);
    item->pattern->MakeModel3D();
    int32_t a = 0, b = 1;
    item->GetMainEnds(a, b);
    ASSERT_NE(nullptr, item->GetEndConnDef(a, false));
    const double w = item->GetEndConnWidth(a), d = item->GetEndConnDepth(a);
    ASSERT_EQ(w, item->GetEndConnWidth(b));

    NewItemAnnotations all;
    for (int32_t kind = 1; kind <= 6; ++kind)
        all.SetOn(kind, true);
    all.sizeWhenChanged = all.elevationWhenSloped = true;
    // Turned about a level axis across the run, it slopes.
    const Point3D along = item->GetEndPoint(b).Minus(item->GetEndPoint(a));
    Matrix3D sloped;
    sloped.SetRotationAboutAxis(Point3D(-along.y, along.x, 0).Unit(), 10.0);
    struct Case
    {
        const char* name;
        bool run;
        double width;
        bool slope;
        std::vector<int32_t> kinds;
    };
    const Case cases[] = {
        {"outside a run every kind", false, w, false, {1, 4, 5, 6, 2, 3}},
        {"a level run of the working size", true, w, false, {1, 4, 5, 6}},
        {"a run of another width", true, w + 10, false, {1, 4, 5, 6, 2}},
        {"a sloping run", true, w, true, {1, 4, 5, 6, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.slope)
            item->SetTransform(sloped);
        else
            item->SetTransform(Matrix3D());
        DynArray<int32_t> kinds;
        all.KindsFor(item, c.run, c.width, d, kinds);
        std::vector<int32_t> got;
        for (int32_t i = 0; i < kinds.Count(); ++i)
            got.push_back(kinds.At(i));
        EXPECT_EQ(c.kinds, got);
    }
    // Without the switches for runs every kind stays; with none on, none.
    NewItemAnnotations plain = all;
    plain.sizeWhenChanged = plain.elevationWhenSloped = false;
    DynArray<int32_t> kinds;
    plain.KindsFor(item, true, w, d, kinds);
    EXPECT_EQ(6, kinds.Count());
    DynArray<int32_t> none;
    NewItemAnnotations().KindsFor(item, false, w, d, none);
    EXPECT_EQ(0, none.Count());
    delete item;
}

} // namespace
