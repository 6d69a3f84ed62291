// Deleting items in the job's 3D view: a click selects, Delete asks and the
// items leave the job and the picture; undo puts the same items back.
#include "testing/VokTest.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Rect3D.h"
#include "gui/draw/ImageCodecs.h"
#include "item/ItemStruct.h"
#include "item/SubAssemblyInfo.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "patterns/base/Pattern.h"
#include "persist/StoreArchive.h"
#include "testing/patternbench/PatternBench.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/container/oglBaseContainer.h"
#include "views/glshell/LayerManager.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"
#include "gui/menus/Menu.h"
#include "views/scene/ContextMenuEntry.h"
#include "views/scene/oglDrawable.h"

namespace {

// The item's stored form as a string, so that an item restored by undo can be compared with the
// one deleted even though it may be another object in memory.
std::string ItemBytes(ItemStruct* item)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(item, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

// The questions asked, and the answer the user gives.
std::vector<std::u16string> s_questions;
// SetUp puts this back to Yes for each test, so an answer changed in one does not reach the next.
int32_t s_answer = IDYES;
// Stands in for the message box: it notes the text, with null as empty, and answers at once, so
// that no modal box stops the test. A yes/no question gets s_answer and other messages get OK.
int32_t Answer(const UiMessageRequest& request)
{
    s_questions.push_back(request.text ? request.text : u"");
    return (request.flags & MB_YESNO) == MB_YESNO ? s_answer : IDOK;
}

// The condition is tested before a message is taken, so one that already holds returns true
// without dispatching anything. False means that the time ran out.
template <class Condition> bool PumpUntil(Condition done, DWORD ms = 2000)
{
    const DWORD start = GetTickCount();
    MSG msg;
    while (!done()) {
        if (GetTickCount() - start > ms)
            return false;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            Sleep(1);
        }
    }
    return true;
}

// Lets the posted messages run out.
void Settle()
{
    // The condition is the passing of 150 ms, so messages that handlers post during that time are
    // dispatched too. The second limit is a mere backstop.
    const DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start > 150; }, 1000);
}

// The background is set to this known colour, so that a single pixel can tell whether an item is
// drawn there.
const RGBColour kBack(20, 30, 40);

// Steps run from a thread timer while a command loop waits, one per tick.
struct TimedSteps
{
    // A command that waits runs its own message loop, and the test's next statement is not reached
    // until it ends. The timer has no window, so its messages are dispatched by whichever loop of
    // the thread is running, and the steps get their turn inside the wait.
    std::vector<std::function<void()>> steps;
    size_t done = 0;
    UINT_PTR timer = 0;
    // A timer callback gets no pointer to its owner, so the running object is kept here. For that
    // reason just one TimedSteps may exist at a time.
    static inline TimedSteps* current = nullptr;
    explicit TimedSteps(std::vector<std::function<void()>> s) : steps(std::move(s))
    {
        current = this;
        timer = SetTimer(nullptr, 0, 60, Tick);
    }
    ~TimedSteps()
    {
        // The timer stops before the pointer is cleared, and a late tick finds null and does
        // nothing.
        KillTimer(nullptr, timer);
        current = nullptr;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        // The count goes up before the step is called. A step that dispatches messages itself is
        // therefore not started a second time by the next tick.
        if (current && current->done < current->steps.size())
            current->steps[current->done++]();
    }
};

class ViewDeleteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Loading happens once for the process, and later tests find the library there.
        ok = OpenGLLib.IsLoaded() || OpenGLLib.LoadOpenGL();
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        ItemStruct::RegisterStoredClass();
        // The job is filled before the container is made, and the check below expects a drawable
        // for each item in the list. As this is called from SetUp and not from a constructor, a
        // derived fixture's own FillJob is used.
        FillJob();
        host = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                               reinterpret_cast<LPCWSTR>(u"view"), WS_POPUP | WS_VISIBLE, 0, 0,
                               kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
        container = new JobOpenGL3DViewContainer(nullptr, nullptr, &job, 0xFFFFFFFFu);
        view = container->View();
        view->hasBackgroundColour = 1;
        view->backgroundColour = kBack;
        RECT rect = {0, 0, kWidth, kHeight};
        ok = ok && host && container->CreatePage(host, rect) && view->HasContext() &&
             view->GetDrawableCount(1) == job.ListCount(ListItems);
        ShowWindow(container->Handle(), SW_SHOW);
        previous = SetUiMessageHandler(&Answer);
        s_questions.clear();
        s_answer = IDYES;
        // Sets a known view by the typed command. It is also the last command when a test starts,
        // which the context menu test needs for its undo entry.
        if (ok)
            Type(u"VIEW1\r");
    }
    // The container goes before its host window, and the job, being a member, outlives both. The
    // application is removed only if this fixture made it.
    void TearDown() override
    {
        SetUiMessageHandler(previous);
        delete container;
        if (host)
            DestroyWindow(host);
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }

    // Three straights side by side, far enough apart to be told apart from
    // above.
    virtual void FillJob()
    {
        // The items get the x positions 0, 2000 and 4000 and the names Straight 1 to Straight 3.
        for (int32_t i = 0; i < 3; ++i)
            job.AddItem(Straight(i), true, 0, nullptr);
    }
    static ItemStruct* Straight(int32_t i)
    {
        // The bench item is local to this function, so the straight is cloned from it and the
        // clone is what the caller receives.
        BenchItem made(1);
        ItemStruct* item = ItemStruct::Clone(made.GetItem(), false, true);
        item->description.Format(u"Straight %d", i + 1);
        item->pattern->MakeModel3D();
        Matrix3D at;
        at.SetOrigin(Point3D(i * 2000.0, 0, 0));
        item->SetTransform(at);
        return item;
    }

    // Characters typed into the view, as the user types them.
    void Type(const char16_t* text)
    {
        // The characters are posted in one go and dispatched afterwards by Settle. A text that
        // ends in a carriage return runs as a command, one without it stays in the typed line.
        for (const char16_t* c = text; *c; ++c)
            PostMessageW(view->Handle(), WM_CHAR, WPARAM(*c), 0);
        Settle();
    }
    void PressKey(WPARAM key)
    {
        // Just the key-down message is posted. TranslateMessage in the pump makes the character
        // message from it, so Backspace arrives both as a key and as a character.
        PostMessageW(view->Handle(), WM_KEYDOWN, key, 0);
        Settle();
    }
    // Clicks the item's projected centre; true when it is selected then.
    bool Click(ItemStruct* item, bool shift = false)
    {
        int32_t x = 0, y = 0;
        Centre(item, x, y);
        PostMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | (shift ? MK_SHIFT : 0),
                     MAKELPARAM(x, y));
        // The drawable is looked up before the click is dispatched. Without one the condition
        // cannot become true and the result is false after the time limit.
        oglDrawable* d = Drawable(item);
        return PumpUntil([&] { return d && d->IsSelected(); });
    }
    // The item's box projected by the cameras of the last frame drawn.
    void Centre(ItemStruct* item, int32_t& x, int32_t& y)
    {
        // Drawing first makes the projection use the present cameras and not those of an earlier
        // view.
        view->RenderFrame(1, 1);
        int32_t rect[4];
        view->ProjectBox(rect, item->GetBox(false), 1);
        // The middle of the projected box: edges at 200 and 240 give 220.
        x = (rect[0] + rect[2]) / 2;
        y = (rect[1] + rect[3]) / 2;
    }
    RGBColour PixelAt(int32_t x, int32_t y)
    {
        view->RenderFrame(1, 1);
        int32_t w = 0, h = 0, stride = 0;
        const uint8_t* bits = view->FramePixels(w, h, stride);
        if (!bits || x < 0 || y < 0 || x >= w || y >= h)
            return RGBColour(0xFFFFFFFFu);
        // The rows are stored bottom row first, so with h = 360 the screen row y = 10 is row 349
        // of the bits.
        const uint8_t* p = bits + (h - 1 - y) * stride + x * 3;
        return RGBColour(p[2], p[1], p[0]);
    }
    // Gives null when the view shows nothing for the item.
    oglDrawable* Drawable(ItemStruct* item) { return view->FindDrawableForObject(item, 0, -1); }
    ItemStruct* At(int32_t i) { return static_cast<ItemStruct*>(job.ListAt(ListItems, i)); }
    // The handles in job order, so that a comparison covers which items are there and their places
    // too.
    std::vector<int64_t> Ids()
    {
        std::vector<int64_t> ids;
        for (int32_t i = 0; i < job.ListCount(ListItems); ++i)
            ids.push_back(int64_t(At(i)->handle));
        return ids;
    }
    void Lock(ItemStruct* item)
    {
        oglDrawable* d = Drawable(item);
        d->AddLayer(view, VokText(u"Locked"), 0xFF);
        // The lock is a bit in the state of the drawable's first layer, not a property of the
        // item. The context menu test clears the same bit to unlock.
        d->GetFirstLayer()->state |= LayerDef::Locked;
    }
    bool WritePicture(const char* fileName)
    {
        view->RenderFrame(1, 1);
        int32_t w = 0, h = 0, stride = 0;
        const uint8_t* bits = view->FramePixels(w, h, stride);
        if (!bits)
            return false;
        std::vector<uint8_t> rows(size_t(w) * 3 * size_t(h));
        for (int32_t y = 0; y < h; ++y)
            memcpy(&rows[size_t(y) * 3 * size_t(w)], bits + size_t(h - 1 - y) * size_t(stride),
                   size_t(w) * 3);
        ByteBuffer png;
        // The file is opened only after the encoding has succeeded, so a failure there leaves no
        // empty file.
        FILE* f = EncodePngImage(rows.data(), nullptr, nullptr, 0, w, h, png)
                      ? fopen(fileName, "wb")
                      : nullptr;
        if (!f)
            return false;
        const bool written = fwrite(png.At(0), 1, png.Size(), f) == png.Size();
        // Closing comes first in the condition, so the file does not stay open when the write was
        // short.
        return fclose(f) == 0 && written;
    }

    static constexpr int32_t kWidth = 480;
    static constexpr int32_t kHeight = 360;
    bool ok = false;
    Application* app = nullptr;
    HWND host = nullptr;
    ManualNestJob job;
    JobOpenGL3DViewContainer* container = nullptr;
    JobOpenGL3DView* view = nullptr;
    UiMessageHandler previous = nullptr;
};

TEST_F(ViewDeleteTest, DeletedItemLeavesJobAndPictureAndUndoPutsTheSameItemBack)
{
    ASSERT_TRUE(ok);
    ItemStruct* middle = At(1);
    const int64_t id = int64_t(middle->handle);
    // Handle and bytes are noted now because the pointer must not be used once the item has been
    // deleted.
    const std::string bytes = ItemBytes(middle);
    const std::vector<int64_t> ids = Ids();
    int32_t x = 0, y = 0;
    // The position is kept for the later pixel checks, as a deleted item can no longer be
    // projected.
    Centre(middle, x, y);
    ASSERT_NE(kBack.Word(), PixelAt(x, y).Word());

    const int32_t steps = view->UndoCount();
    ASSERT_TRUE(Click(middle));
    PressKey(VK_DELETE);
    ASSERT_EQ(1u, s_questions.size());
    // A single item is asked about by its name; index 1 carries the name Straight 2.
    EXPECT_NE(std::u16string::npos, s_questions[0].find(u"Straight 2"));
    ASSERT_EQ(2, job.ListCount(ListItems));
    EXPECT_EQ(-1, job.FindItemIndexById(id, 0));
    EXPECT_EQ(2, view->GetDrawableCount(1));
    EXPECT_EQ(kBack.Word(), PixelAt(x, y).Word());
    EXPECT_TRUE(WritePicture("views-deleted-item.png"));

    Type(u"U\r");
    ASSERT_EQ(ids, Ids());
    // Fetched from the job again, since undo need not bring the item back at its old address.
    ItemStruct* back = At(1);
    EXPECT_EQ(bytes, ItemBytes(back));
    oglDrawable* shown = Drawable(back);
    ASSERT_NE(nullptr, shown);
    // The job owns the item once more, so its drawable must not free it.
    EXPECT_EQ(0, shown->ownsObject);
    EXPECT_EQ(3, view->GetDrawableCount(1));
    EXPECT_NE(kBack.Word(), PixelAt(x, y).Word());
    // Deleting added a step and undo used it up, so the count is back where it was before the
    // click.
    EXPECT_EQ(steps, view->UndoCount());
}

TEST_F(ViewDeleteTest, SeveralItemsGoAsOneStepAndComeBackInTheirPlaces)
{
    ASSERT_TRUE(ok);
    const std::vector<int64_t> ids = Ids();
    const std::string first = ItemBytes(At(0)), last = ItemBytes(At(2));
    ASSERT_TRUE(Click(At(0)));
    // Shift adds to the selection, where a plain click would leave the first item out.
    ASSERT_TRUE(Click(At(2), true));
    Type(u"DEL\r");
    // One question stands for both items, not one for each.
    ASSERT_EQ(1u, s_questions.size());
    // Several are counted, not named.
    EXPECT_NE(std::u16string::npos, s_questions[0].find(u" 2 "));
    // Just the middle item is left, so the undo that follows has to fill a place before it and one
    // after it.
    ASSERT_EQ(std::vector<int64_t>{ids[1]}, Ids());

    Type(u"UNDO\r");
    ASSERT_EQ(ids, Ids());
    EXPECT_EQ(first, ItemBytes(At(0)));
    EXPECT_EQ(last, ItemBytes(At(2)));
    EXPECT_EQ(3, view->GetDrawableCount(1));
}

TEST_F(ViewDeleteTest, NoLockedItemsOrNothingSelectedChangeNothing)
{
    ASSERT_TRUE(ok);
    const std::vector<int64_t> ids = Ids();
    const int32_t steps = view->UndoCount();

    // The user says No.
    s_answer = IDNO;
    ASSERT_TRUE(Click(At(0)));
    PressKey(VK_DELETE);
    // The question was asked and answered with No, which must leave both the job and the picture
    // alone.
    EXPECT_EQ(1u, s_questions.size());
    EXPECT_EQ(ids, Ids());
    EXPECT_EQ(3, view->GetDrawableCount(1));

    // A locked item alone: the key does nothing, not even ask.
    s_answer = IDYES;
    // The first item is still selected from the click above, so the keys below meet a selection
    // made up of a locked item.
    Lock(At(0));
    PressKey(VK_DELETE);
    PressKey(VK_BACK);
    EXPECT_EQ(1u, s_questions.size());
    EXPECT_EQ(ids, Ids());

    // With an unlocked one beside it, only the unlocked one goes.
    ASSERT_TRUE(Click(At(1), true));
    // Two items are selected, but the question names the unlocked one alone, because the locked
    // one does not count as something to delete.
    PressKey(VK_DELETE);
    ASSERT_EQ(2u, s_questions.size());
    EXPECT_NE(std::u16string::npos, s_questions[1].find(u"Straight 2"));
    EXPECT_EQ((std::vector<int64_t>{ids[0], ids[2]}), Ids());
    EXPECT_NE(nullptr, Drawable(At(0)));
    // Of the attempts so far only the last removed anything, so exactly one step was added.
    EXPECT_EQ(steps + 1, view->UndoCount());

    // Nothing selected: DELETE waits for a selection, and Escape ends it.
    view->SelectNone(1);
    bool waited = false;
    {
        // The typed command does not return while it waits for a selection, so the Escape that
        // ends it has to come from a timer step. Timer messages are delivered after posted ones,
        // so the word has been read by then.
        TimedSteps later({[&] {
            waited = container->IsWaitingForInput();
            PostMessageW(view->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        }});
        Type(u"DELETE\r");
        // Waits for the step as well as for the end of the command, before the timer is removed at
        // the end of the block.
        PumpUntil([&] { return later.done == 1 && !container->IsWaitingForInput(); });
    }
    EXPECT_TRUE(waited);
    EXPECT_FALSE(container->IsWaitingForInput());
    EXPECT_EQ(2u, s_questions.size());
    EXPECT_EQ((std::vector<int64_t>{ids[0], ids[2]}), Ids());
    EXPECT_EQ(steps + 1, view->UndoCount());
}

TEST_F(ViewDeleteTest, BackspaceWhileTypingTakesACharacterBackInsteadOfDeleting)
{
    ASSERT_TRUE(ok);
    ASSERT_TRUE(Click(At(0)));
    // Without a carriage return the text remains in the input line, and Backspace then belongs to
    // the typing although an item is selected.
    Type(u"VIEWX");
    // The key's character takes the X back.
    PressKey(VK_BACK);
    EXPECT_TRUE(s_questions.empty());
    EXPECT_EQ(3, job.ListCount(ListItems));
    EXPECT_TRUE(container->TypedLine().EqualsExact(VokText(u"VIEW")));
}

// An undo step of an item still in the job brings its former placement
// back into the job's own item, which keeps its place and one drawable.
TEST_F(ViewDeleteTest, UndoingAnEditOfAnItemInTheJobUpdatesTheJobsItem)
{
    ASSERT_TRUE(ok);
    ItemStruct* item = At(1);
    const std::string bytes = ItemBytes(item);
    // The step must be pushed before the item is moved, since it holds the state to go back to.
    ASSERT_EQ(1, container->PushUndoForObject(VokText(u"edit"), item));
    Matrix3D moved;
    moved.SetOrigin(Point3D(2000, 3000, 0));
    item->SetTransform(moved);
    Type(u"U\r");
    // The pointer stays the same here: the item is still in the job, so undo writes the old state
    // into it instead of putting another in its place.
    EXPECT_EQ(item, At(1));
    EXPECT_EQ(bytes, ItemBytes(item));
    EXPECT_EQ(3, view->GetDrawableCount(1));
    oglDrawable* shown = Drawable(item);
    ASSERT_NE(nullptr, shown);
    int32_t x = 0, y = 0;
    Centre(item, x, y);
    EXPECT_NE(kBack.Word(), PixelAt(x, y).Word());
}

// A plain straight, then a sub-assembly whose two sub-items the job holds
// after it.
class SubAssemblyDeleteTest : public ViewDeleteTest
{
protected:
    void FillJob() override
    {
        job.AddItem(Straight(0), true, 0, nullptr);
        ItemStruct* assembly = new ItemStruct();
        assembly->MakeSubAssembly(true);
        // The job holds the sub-items in its own list, so the assembly must not free them as well.
        assembly->subAssembly->ownsSubItems = 0;
        assembly->description = u"Assembly";
        for (int32_t i = 1; i < 3; ++i)
            assembly->subAssembly->AddSubItem(Straight(i));
        // Adding the assembly brings its two sub-items into the list behind it, which makes four
        // items in all.
        job.AddItem(assembly, true, 0, nullptr);
    }
    // The sub-assembly at 1 refers to the items at 2 and 3, and they to it.
    void ExpectLinked()
    {
        ASSERT_EQ(4, job.ListCount(ListItems));
        ItemStruct* assembly = At(1);
        ASSERT_TRUE(assembly->IsSubAssembly());
        ASSERT_EQ(2, assembly->subAssembly->Count());
        // Sub-item k of the assembly is the job's item at k + 2. The links are tested in both
        // directions, by pointer and by handle, since undo has to set up both.
        for (int32_t k = 0; k < 2; ++k) {
            EXPECT_EQ(At(k + 2), assembly->subAssembly->GetSubItem(k)) << k;
            EXPECT_EQ(assembly, At(k + 2)->parentItem) << k;
            EXPECT_EQ(assembly->handle, At(k + 2)->parentHandle) << k;
        }
        EXPECT_EQ(nullptr, At(0)->parentItem);
    }
    std::vector<std::string> Bytes()
    {
        std::vector<std::string> all;
        for (int32_t i = 0; i < job.ListCount(ListItems); ++i)
            all.push_back(ItemBytes(At(i)));
        return all;
    }
    void DeleteAssembly()
    {
        // The assembly is selected directly through its drawable, so no click position is
        // involved.
        view->SelectOnly(Drawable(At(1)));
        PressKey(VK_DELETE);
    }
};

TEST_F(SubAssemblyDeleteTest, ASubAssemblyGoesWithItsSubItemsAndOneUndoBringsAllBackLinked)
{
    ASSERT_TRUE(ok);
    ExpectLinked();
    const std::vector<int64_t> ids = Ids();
    const std::vector<std::string> bytes = Bytes();
    const int32_t steps = view->UndoCount();

    DeleteAssembly();
    ASSERT_EQ(1u, s_questions.size());
    // Three items will go, but one was selected, so the question names the assembly.
    EXPECT_NE(std::u16string::npos, s_questions[0].find(u"Assembly"));
    ASSERT_EQ(std::vector<int64_t>{ids[0]}, Ids());
    // The drawables of the sub-items must leave the view together with the assembly's.
    EXPECT_EQ(1, view->GetDrawableCount(1));
    EXPECT_EQ(steps + 1, view->UndoCount());

    Type(u"U\r");
    ASSERT_EQ(ids, Ids());
    EXPECT_EQ(bytes, Bytes());
    // Equal bytes would not show whether the pointers between the items were set again, so those
    // are tested separately.
    ExpectLinked();
    EXPECT_EQ(4, view->GetDrawableCount(1));
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NE(nullptr, Drawable(At(i))) << i;
    EXPECT_EQ(steps, view->UndoCount());

    // Deleting it again takes all three again.
    DeleteAssembly();
    EXPECT_EQ(std::vector<int64_t>{ids[0]}, Ids());
    EXPECT_EQ(1, view->GetDrawableCount(1));
    Type(u"U\r");
    ASSERT_EQ(ids, Ids());
    ExpectLinked();
}

TEST_F(SubAssemblyDeleteTest, ASubItemGoesAloneAndComesBackIntoItsEntry)
{
    ASSERT_TRUE(ok);
    const std::vector<int64_t> ids = Ids();
    ItemStruct* assembly = At(1);
    // The item at 3 is the assembly's second sub-item, its entry 1.
    ASSERT_TRUE(Click(At(3)));
    PressKey(VK_DELETE);
    ASSERT_EQ((std::vector<int64_t>{ids[0], ids[1], ids[2]}), Ids());
    // The entry keeps the handle and no pointer to the freed item.
    EXPECT_EQ(nullptr, assembly->subAssembly->GetSubItem(1));
    // The handle left in the entry still says which item belonged there, so the assembly stays
    // linked by number while the item is gone.
    EXPECT_EQ(uint64_t(ids[3]), assembly->subAssembly->subItems.At(1)->handle);

    Type(u"U\r");
    ASSERT_EQ(ids, Ids());
    // The assembly was not deleted, so it has to be the same object, with the returned sub-item
    // back in its entry.
    EXPECT_EQ(assembly, At(1));
    ExpectLinked();
}

// A document that records what the internal words hand it and stands its
// own object in for an added one.
class ProbeContainer : public oglBaseContainer
{
public:
    // Built with its own view and no page or window, which is enough here as the test calls the
    // words directly.
    ProbeContainer() : oglBaseContainer(nullptr, 0xFFFFFFFFu, JobOpenGL3DView::ModeSelect) {}
    int32_t AcceptObjects(DynPtrArray<Storable>& objects) override
    {
        // The entries of the caller's list are overwritten, which is how a document says which
        // object it took in: its own, or null for a refused one.
        for (int32_t i = 0; i < objects.Count(); ++i) {
            log += "accept ";
            objects.Items()[i] = refuse ? nullptr : &own;
        }
        return refuse ? 0 : objects.Count();
    }
    int32_t RemoveObjects(DynPtrArray<Storable>& objects) override
    {
        log += "remove" + std::to_string(objects.Count()) + " ";
        return objects.Count();
    }
    Storable* ReplaceObject(Storable*, Storable*) override
    {
        // The two parameters are not looked at; the log shows that the call was made, and the
        // result is again the probe's own object.
        log += "replace ";
        return &own;
    }
    // The calls in the order they came, with a space after each, so that one comparison covers
    // both which were made and in what order.
    std::string log;
    bool refuse = false;
    ItemStruct own;
};

TEST(InternalWordsTest, TheViewsPendingObjectsReachTheDocument)
{
    ItemStruct a, b, fresh;
    struct Case
    {
        const char* what;
        int32_t taken;          // objects the view took out: 0, 1 (a) or 2 (a, b)
        bool withNew;
        bool refuse;
        const char* log;
        int32_t answer;         // 0 none, 1 the document's own object
    };
    // In the case with old and new, the view holds a as taken out and fresh as pending. The
    // document is asked once to replace, and its own object then stands as pending in place of
    // fresh.
    const Case cases[] = {
        {"nothing", 0, false, false, "", 0},
        {"old only", 1, false, false, "remove1 ", 0},
        {"new only", 0, true, false, "accept ", 1},
        {"new refused", 0, true, true, "accept ", 0},
        {"old and new", 1, true, false, "replace ", 1},
        // Several taken out: the new one is added, nothing removed.
        {"two old and new", 2, true, false, "accept ", 1},
    };
    // A fresh container for each case starts with an empty log and nothing left over in its view.
    for (const Case& c : cases) {
        ProbeContainer container;
        JobOpenGL3DView* view = container.View();
        container.refuse = c.refuse;
        if (c.taken > 0)
            view->replacedObjects.InsertAt(&a, -1);
        if (c.taken > 1)
            view->replacedObjects.InsertAt(&b, -1);
        view->pendingObject = c.withNew ? &fresh : nullptr;
        // The answer is 1 for a refusal and for nothing to do as well; what happened shows in the
        // log and in the pending object.
        EXPECT_EQ(1, container.RunReplaceObject()) << c.what;
        EXPECT_EQ(c.log, container.log) << c.what;
        EXPECT_EQ(c.answer ? &container.own : nullptr, view->pendingObject) << c.what;
        // The objects live on the test's stack, so the list is emptied before the container goes.
        view->replacedObjects.Clear();
    }

    // ADDOBJ and REMOVEOBJS hand over what the view holds.
    ProbeContainer container;
    JobOpenGL3DView* view = container.View();
    view->pendingObject = &fresh;
    container.RunAddObject();
    EXPECT_EQ(&container.own, view->pendingObject);
    view->replacedObjects.InsertAt(&a, -1);
    view->replacedObjects.InsertAt(&b, -1);
    container.RunRemoveObjects();
    // The log keeps both calls in their order, and both taken-out objects reach the document in
    // one call.
    EXPECT_EQ("accept remove2 ", container.log);
    view->replacedObjects.Clear();
}

} // namespace

namespace {

// Finds an entry by its command word, which does not depend on the caption shown. Gives null when
// the menu has no such entry.
const ContextMenuEntry* EntryOf(const ContextMenuEntryList& list, const char16_t* word)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i]->word.Equals(VokText(word)))
            return list.Items()[i];
    return nullptr;
}

// Called for one window after another. Returning FALSE ends the search at the first visible menu,
// whose handle is passed back through the parameter.
BOOL CALLBACK FindOpenMenu(HWND window, LPARAM param)
{
    WCHAR name[64] = {};
    GetClassNameW(window, name, 64);
    if (IsWindowVisible(window) &&
        std::u16string(reinterpret_cast<const char16_t*>(name)) == u"VokCustomMenuClass") {
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }
    return TRUE;
}

// The open pop-up menu of this thread.
Menu* OpenMenu()
{
    HWND found = nullptr;
    // Menus opened by other threads or programs are not seen, as just this thread's windows are
    // gone through.
    EnumThreadWindows(GetCurrentThreadId(), FindOpenMenu, reinterpret_cast<LPARAM>(&found));
    return found ? dynamic_cast<Menu*>(Window::FromHandle(found)) : nullptr;
}

} // namespace

TEST_F(ViewDeleteTest, TheRightButtonMenuOffersWhatCanRunAndDeletesTheSelection)
{
    ASSERT_TRUE(ok);
    ItemStruct* first = At(0);
    const int64_t id = int64_t(first->handle);
    {
        // The entries are asked for without opening a menu, so their state can be tested without a
        // menu loop.
        ContextMenuEntryList menu;
        EXPECT_GT(container->FillContextMenu(menu), 0);
        ASSERT_NE(nullptr, EntryOf(menu, u"DELETE"));
        // Nothing selected: nothing to delete or to clear.
        EXPECT_TRUE(EntryOf(menu, u"DELETE")->state & ContextMenuEntry::StateGreyed);
        EXPECT_TRUE(EntryOf(menu, u"SELECTNONE")->state & ContextMenuEntry::StateGreyed);
        EXPECT_FALSE(EntryOf(menu, u"SELECTALL")->state & ContextMenuEntry::StateGreyed);
        // The standard view typed in set-up is the last command and can be undone.
        EXPECT_FALSE(EntryOf(menu, u"UNDO")->state & ContextMenuEntry::StateGreyed);
        EXPECT_NE(nullptr, EntryOf(menu, u"VIEW1"));
    }
    ASSERT_TRUE(Click(first));
    {
        ContextMenuEntryList menu;
        container->FillContextMenu(menu);
        EXPECT_FALSE(EntryOf(menu, u"DELETE")->state & ContextMenuEntry::StateGreyed);
        Lock(first);
        // A new list is filled after locking, because the entries of the first one keep the state
        // they were made with.
        ContextMenuEntryList locked;
        container->FillContextMenu(locked);
        EXPECT_TRUE(EntryOf(locked, u"DELETE")->state & ContextMenuEntry::StateGreyed);
        // Unlocks the item again, since the part below has to be able to delete it.
        Drawable(first)->GetFirstLayer()->state &= ~LayerDef::Locked;
    }

    // The user right-clicks the selected item and picks Delete.
    bool menuShown = false;
    // The open menu waits in its own loop, so the choice is made from a timer step. The steps are
    // set up before the right click is posted; the timer message is not delivered until messages
    // are pumped.
    TimedSteps steps({[&] {
        Menu* menu = OpenMenu();
        menuShown = menu != nullptr;
        bool clicked = false;
        for (int32_t i = 0; menu && i < menu->GetPartCount(); ++i) {
            VokText caption = menu->GetPartText(i, true);
            caption.ReplaceAll(u"&", u"");
            // The caption comes from the text table, or is the command word when the table has no
            // text. The ampersand that marks the shortcut letter was removed above so that the two
            // can be equal.
            const char16_t* deleteText = UiText(266);
            if (!caption.EqualsExact(VokText(deleteText && *deleteText ? deleteText : u"DELETE")))
                continue;
            clicked = true;
            const IntRect r = menu->GetPartRect(i);
            const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            // The pointer is moved onto the entry before the button goes down and up, as a real
            // mouse would do it.
            PostMessageW(menu->Handle(), WM_MOUSEMOVE, 0, at);
            PostMessageW(menu->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageW(menu->Handle(), WM_LBUTTONUP, 0, at);
        }
        // A menu without the entry is closed rather than left waiting.
        if (menu && !clicked)
            PostMessageW(menu->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
    }});
    int32_t x = 0, y = 0;
    Centre(first, x, y);
    PostMessageW(view->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
    PostMessageW(view->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    // The whole chain has to run within this wait: menu, choice, question and deletion. It
    // therefore gets four seconds instead of the usual two.
    EXPECT_TRUE(PumpUntil([&] { return job.ListCount(ListItems) == 2; }, 4000));
    EXPECT_TRUE(menuShown);
    EXPECT_EQ(1u, s_questions.size());
    // The item is looked for by the handle noted at the start, because the pointer is no longer
    // valid.
    EXPECT_EQ(-1, job.FindItemIndexById(id, 0));
}
