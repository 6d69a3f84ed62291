// The job's life in the main frame, driven as the menu and the item pages
// drive it: posted commands and job events.
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <string>

#include "core/VokPath.h"
#include "gui/tests/CommonDialogDriver.h"
#include "gui/tests/ModalSteps.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"
#include "job/events/JobEvents.h"
#include "job/jobviews/JobItemView.h"
#include "gui/menus/TabBar.h"
#include "shell/frame/LuneskFrame.h"
#include "shell/tests/FrameFixture.h"
#include "testing/VokTestPicture.h"

namespace {

LPCWSTR Wide(const std::u16string& text)
{
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

// A dialog step that types the path into the name field and presses OK.
std::vector<std::pair<int, CommonDialogDriver::Action>> TypePath(std::u16string path)
{
    // The dialog takes no '/' in a name.
    for (char16_t& c : path)
        if (c == u'/')
            c = u'\\';
    return { { IDOK, [path](HWND dialog) {
                  SetDlgItemTextW(dialog, cmb13, Wide(path));
                  SetDlgItemTextW(dialog, edt1, Wide(path));
              } },
             { IDOK, CommonDialogDriver::Press(IDOK) } };
}

bool Exists(const std::u16string& path)
{
    return GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES;
}

// An event whose end the test sees.
class CountedEvent : public JobEventInfo
{
public:
    CountedEvent(int32_t code, int* deleted) : JobEventInfo(code), m_deleted(deleted) {}
    ~CountedEvent() override { ++*m_deleted; }

private:
    int* m_deleted;
};

class FrameJobTest : public FrameFixture
{
protected:
    // A single item file is placed in the 3D view as the user places it.
    void SetUp() override
    {
        FrameFixture::SetUp();
        AutoPlace(true);
    }
    // File New runs the new job wizard: Next, Next and Finish take the new
    // job as the wizard offers it.
    void NewJobThroughWizard()
    {
        HWND wizard = nullptr;
        auto press = [&](int id) {
            return [&, id] {
                wizard = ModalSteps::FindDialogWithItem(0x3024);
                if (wizard)
                    PostMessageW(wizard, PSM_PRESSBUTTON, id, 0);
            };
        };
        ModalSteps steps({press(PSBTN_NEXT), press(PSBTN_NEXT), press(PSBTN_FINISH), [] {}}, 150);
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(0x3024) != nullptr; });
        PostCommand(802);
        ASSERT_TRUE(PumpUntil([&] {
            return steps.Done() >= 3 && !ModalSteps::FindDialogWithItem(0x3024);
        }));
        EXPECT_TRUE(m_frame->Job().isOpen != 0);
        EXPECT_FALSE(steps.Rescued());
    }
    void AddFiles(std::initializer_list<std::u16string> files)
    {
        JobAddItemFiles* event = new JobAddItemFiles();
        for (const std::u16string& file : files)
            event->paths.InsertAt(new VokText(file.c_str()), -1);
        ASSERT_TRUE(PostJobEvent(m_frame, event));
    }
    int32_t ItemCount() { return m_frame->Job().items.Count(); }
    std::string ItemName(int32_t i)
    {
        ItemStruct* item = m_frame->Job().items.At(i);
        return item ? VokTestNarrow(item->description.CStr()) : std::string();
    }
    bool Asked()
    {
        for (const std::u16string& box : Boxes())
            if (box.find(u" ?") != std::u16string::npos)
                return true;
        return false;
    }
};

TEST_F(FrameJobTest, ANewJobTakesItemsIsSavedClosedAndOpenedAgain)
{
    const std::u16string a = WriteItemFile(u"first.ITM");
    const std::u16string b = WriteItemFile(u"second.ITM");
    ASSERT_FALSE(a.empty());
    ASSERT_TRUE(StartFrame());

    NewJobThroughWizard();
    // One file is placed on its own, two are added at once; in posting order.
    AddFiles({ a });
    AddFiles({ a, b });
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 3; }));
    EXPECT_EQ("first", ItemName(0));
    EXPECT_EQ("second", ItemName(2));
    // Placed or added at once, the items take the job's numbers in turn.
    for (int32_t n = 0; n < 3; ++n)
        EXPECT_EQ(std::to_string(n + 1), VokTestNarrow(m_frame->Job().items.At(n)->number.CStr()));
    m_frame->ShowTab(LuneskFrame::TabItemList);
    EXPECT_EQ(3, m_frame->ItemList()->GetItemCount());
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(VokTestWritePicture(m_frame->Handle(), "frame-job.png"));

    // The first save names the job.
    const std::u16string saved = m_folder.Path(u"round.KVJ");
    {
        CommonDialogDriver steps(TypePath(saved));
        PostCommand(805);
        ASSERT_TRUE(PumpUntil([&] { return Exists(saved) && m_frame->JobNamed(); }));
        EXPECT_FALSE(steps.Rescued());
    }
    EXPECT_NE(std::string::npos, Caption().find("round")) << Caption();

    // Closing a job saved as it is asks nothing.
    PostCommand(804);
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 0 && !m_frame->JobNamed(); }));
    EXPECT_FALSE(Asked());

    // A changed job is offered for saving: Cancel keeps it open, No drops it.
    AddFiles({ b });
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 1; }));
    Answer({ IDCANCEL });
    PostCommand(804);
    ASSERT_TRUE(PumpUntil([&] { return Asked(); }));
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(1, ItemCount());
    Boxes().clear();
    Answer({ IDNO });
    PostCommand(804);
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 0; }));
    EXPECT_TRUE(Asked());

    // Opening reads the saved job back with its items.
    {
        CommonDialogDriver steps(TypePath(saved));
        PostCommand(803);
        ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 3; }));
        EXPECT_FALSE(steps.Rescued());
    }
    EXPECT_EQ("first", ItemName(0));
    EXPECT_TRUE(m_frame->JobNamed());
    EXPECT_EQ(0, VokText(saved.c_str()).ComparePath(m_frame->GetRecentFile(0).CStr()));
}

TEST_F(FrameJobTest, TheFileOfTheCommandLineOpens)
{
    const std::u16string item = WriteItemFile(u"one.ITM");
    ASSERT_FALSE(item.empty());
    // A job file written by a frame of its own.
    const std::u16string job = m_folder.Path(u"given.KVJ");
    {
        ASSERT_TRUE(StartFrame());
        AddFiles({ item });
        ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 1; }));
        ASSERT_EQ(LuneskFrame::SaveDone, [&] {
            CommonDialogDriver steps(TypePath(job));
            return m_frame->SaveJob(true, false, false);
        }());
        delete m_frame;
        m_frame = nullptr;
        // The program would end here: its quit message goes unseen.
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    // The run sequence has taken the quotes off.
    ASSERT_TRUE(StartFrame(job));
    EXPECT_EQ(1, ItemCount());
    EXPECT_TRUE(m_frame->JobNamed());
    EXPECT_EQ(0, VokText(job.c_str()).ComparePath(m_frame->GetRecentFile(0).CStr()));
    EXPECT_NE(std::string::npos, Caption().find("given")) << Caption();
}

TEST_F(FrameJobTest, AMissingCommandLineFileGivesANewJob)
{
    ASSERT_TRUE(StartFrame(m_folder.Path(u"nowhere.KVJ")));
    EXPECT_TRUE(m_frame->Job().isOpen);
    EXPECT_FALSE(m_frame->JobNamed());
    EXPECT_EQ(0, m_frame->GetRecentFileCount());
}

TEST_F(FrameJobTest, SavedAsATemplateTheJobStaysOnItsFile)
{
    const std::u16string item = WriteItemFile(u"one.ITM");
    ASSERT_TRUE(StartFrame());
    AddFiles({ item });
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 1; }));
    const std::u16string job = m_folder.Path(u"kept.KVJ");
    const std::u16string model = m_folder.Path(u"model.JOT");
    {
        CommonDialogDriver steps(TypePath(job));
        ASSERT_EQ(LuneskFrame::SaveDone, m_frame->SaveJob(true, false, false));
    }
    Boxes().clear();
    {
        CommonDialogDriver steps(TypePath(model));
        ASSERT_EQ(LuneskFrame::SaveDone, m_frame->SaveJob(true, true, false));
    }
    EXPECT_TRUE(Exists(model));
    // Told so, the job goes on with its own file; the template is recent.
    EXPECT_EQ(1u, Boxes().size());
    EXPECT_EQ(0, VokText(job.c_str()).ComparePath(m_frame->Job().FilePath().CStr()));
    EXPECT_EQ(0, VokText(model.c_str()).ComparePath(m_frame->GetRecentFile(0).CStr()));
    EXPECT_TRUE(m_frame->JobNamed());
}

TEST_F(FrameJobTest, ACollectionAddsItsVisibleItemsAndRefusedFilesAreReported)
{
    // A collection is a folder of item files; hidden ones are not members.
    const std::u16string folder = m_folder.Path(u"set.COL");
    ASSERT_TRUE(CreateDirectoryW(Wide(folder), nullptr));
    const std::u16string first = WriteItemFile(u"set.COL/a.ITM");
    const std::u16string hidden = WriteItemFile(u"set.COL/b.ITM");
    ASSERT_FALSE(hidden.empty());
    SetFileAttributesW(Wide(hidden), FILE_ATTRIBUTE_HIDDEN);
    // An item file without a fitting is refused with a line in the report.
    const std::u16string bare = m_folder.Path(u"bare.ITM");
    {
        ItemStruct item;
        ASSERT_TRUE(item.SaveFile(bare.c_str(), ~0u));
    }
    ASSERT_TRUE(StartFrame());
    AddFiles({ folder, bare, m_folder.Path(u"missing.ITM") });
    ASSERT_TRUE(PumpUntil([&] { return !Boxes().empty(); }));
    EXPECT_EQ(1, ItemCount());
    EXPECT_EQ("a", ItemName(0));
    EXPECT_NE(std::u16string::npos, Boxes()[0].find(u"\"bare\"")) << VokTestNarrow(Boxes()[0].c_str());
    EXPECT_EQ(std::u16string::npos, Boxes()[0].find(u"missing"));
}

TEST_F(FrameJobTest, TheFrameFreesEveryEventItGets)
{
    ASSERT_TRUE(StartFrame());
    int deleted = 0;
    // A code the frame does not know is still freed.
    ASSERT_TRUE(PostJobEvent(m_frame, new CountedEvent(99, &deleted)));
    ASSERT_TRUE(PumpUntil([&] { return deleted == 1; }));
    // A sent user-context event lets the sender carry on.
    EXPECT_EQ(0x40000004, SendJobEvent(m_frame, new CountedEvent(JobEventUserContext, &deleted)));
    EXPECT_EQ(2, deleted);
    // Without a receiver the event never leaves the sender, which frees it.
    EXPECT_FALSE(PostJobEvent(nullptr, new CountedEvent(JobEventExecuteCommand, &deleted)));
    EXPECT_EQ(3, deleted);
    // A recent-file command beyond the list does nothing.
    EXPECT_EQ(0, m_frame->ExecuteCommand(1, 3));
    EXPECT_EQ(1, m_frame->ExecuteCommand(17, -1));
}

} // namespace

TEST_F(FrameJobTest, DeleteReplaceAndSyncEventsActOnTheJobAndItsList)
{
    const std::u16string a = WriteItemFile(u"first.ITM");
    const std::u16string b = WriteItemFile(u"second.ITM");
    ASSERT_TRUE(StartFrame());
    NewJobThroughWizard();
    AddFiles({ a, b, a });
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 3; }));
    m_frame->ShowTab(LuneskFrame::Tab3DView);

    // No to the question deletes nothing; the question counts every list.
    auto deletion = [](std::initializer_list<int32_t> items, int32_t outright, int32_t confirm) {
        JobDeleteItems* event = new JobDeleteItems;
        for (int32_t index : items)
            event->items.InsertAt(index, -1);
        event->outright = outright;
        event->confirm = confirm;
        return event;
    };
    Boxes().clear();
    Answer({ IDNO });
    ASSERT_TRUE(PostJobEvent(m_frame, deletion({ 1 }, 1, 1)));
    ASSERT_TRUE(PumpUntil([&] { return !Boxes().empty(); }));
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(3, ItemCount());
    EXPECT_NE(std::u16string::npos, Boxes()[0].find(u" 1 ")) << VokTestNarrow(Boxes()[0].c_str());

    // Left out of the variation only: the items stay in the job.
    ASSERT_TRUE(PostJobEvent(m_frame, deletion({ 0 }, 0, 0)));
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(3, ItemCount());

    // An item with a part placed in a nest keeps every listed item.
    ItemStruct* nested = m_frame->Job().items.At(0);
    StoredPart* placed = new StoredPart(nested);
    placed->nestedCount = 1;
    nested->storedParts.InsertAt(placed, -1);
    Boxes().clear();
    ASSERT_TRUE(PostJobEvent(m_frame, deletion({ 1, 0 }, 1, 0)));
    ASSERT_TRUE(PumpUntil([&] { return !Boxes().empty(); }));
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(3, ItemCount());
    nested->storedParts.RemoveAt(nested->storedParts.Count() - 1, true);

    // Without the question; an index listed twice and one outside go once and not at all.
    ItemStruct* kept = m_frame->Job().items.At(2);
    ASSERT_TRUE(PostJobEvent(m_frame, deletion({ 1, 1, 7, -1 }, 1, 0)));
    ASSERT_TRUE(PumpUntil([&] { return ItemCount() == 2; }));
    EXPECT_EQ(kept, m_frame->Job().items.At(1));
    EXPECT_EQ(2, m_frame->ItemList()->GetItemCount());

    // A replacement whose old item is not in the job changes nothing.
    ItemStruct stranger;
    ItemStruct* other = new ItemStruct;
    ASSERT_TRUE(PostJobEvent(m_frame, new JobReplaceItem(&stranger, other, 1)));
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(2, ItemCount());
    EXPECT_EQ(kept, m_frame->Job().items.At(1));
    delete other;

    // Requests 2 then 1: the list is shown first, then the item is selected there.
    JobSyncEvent* sync = new JobSyncEvent;
    sync->items.InsertAt(kept, -1);
    sync->requests.InsertAt(JobSyncShowItemList, -1);
    sync->requests.InsertAt(JobSyncSelectItems, -1);
    ASSERT_TRUE(PostJobEvent(m_frame, sync));
    ASSERT_TRUE(PumpUntil([&] { return m_frame->CurrentTab() == LuneskFrame::TabItemList; }));
    PumpUntil([] { return false; }, 100);
    ASSERT_EQ(1, m_frame->ItemList()->GetSelectedCount());
    EXPECT_EQ(kept, m_frame->ItemList()->GetSelectedItem(0)->userData);
    EXPECT_TRUE(VokTestWritePicture(m_frame->Handle(), "frame-item-list-synced.png"));
}
