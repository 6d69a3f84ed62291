// Item files the main frame writes for the job events of the item views:
// the name the user types in the save dialog, the names several items are
// written under, and what refusing, cancelling and overwriting leave behind.
#include "testing/VokTest.h"

#include <windows.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include "core/UiText.h"
#include "gui/tests/CommonDialogDriver.h"
#include "item/ItemStruct.h"
#include "gui/window/VokMessages.h"
#include "job/events/JobEvents.h"
#include "item/SubAssemblyInfo.h"
#include "job/itemlib/ItemDirectories.h"
#include "job/jobviews/JobItemView.h"
#include "shell/frame/LuneskFrame.h"
#include "shell/tests/FrameFixture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

LPCWSTR Wide(const std::u16string& text)
{
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

bool Exists(const std::u16string& path)
{
    return GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES;
}

// Types the path into the save dialog's name field and presses OK.
std::vector<std::pair<int, CommonDialogDriver::Action>> TypePath(std::u16string path)
{
    for (char16_t& c : path)
        if (c == u'/')
            c = u'\\';
    return { { IDOK, [path](HWND dialog) {
                  SetDlgItemTextW(dialog, cmb13, Wide(path));
                  SetDlgItemTextW(dialog, edt1, Wide(path));
              } },
             { IDOK, CommonDialogDriver::Press(IDOK) } };
}

class FrameItemFilesTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(StartFrame());
        items = std::u16string(ItemDirectories::ItemsFolder().CStr());
        ASSERT_FALSE(items.empty());
        if (items.back() != u'/' && items.back() != u'\\')
            items += u'/';
        const std::vector<int32_t> numbers = BoundPatternNumbers();
        ASSERT_FALSE(numbers.empty());
        pattern = numbers.front();
    }
    // A new item of the first test fitting, the caller's.
    ItemStruct* MakeItem(const char16_t* number, const char16_t* description)
    {
        BenchItem bench(pattern);
        if (!bench.IsMade())
            return nullptr;
        ItemStruct* item = ItemStruct::Clone(bench.GetItem(), true, false);
        if (item) {
            item->number = number;
            item->description = description;
        }
        return item;
    }
    // Posts the event and waits until the frame has freed it.
    bool Run(JobEventInfo* event)
    {
        if (!PostJobEvent(m_frame, event))
            return false;
        return PumpUntil([&] {
            MSG msg;
            return !PeekMessageW(&msg, m_frame->Handle(), VokMsgJobEvent, VokMsgJobEvent,
                                 PM_NOREMOVE);
        });
    }
    // The description of the item read back from the file; "-" when it does not read.
    std::string DescriptionIn(const std::u16string& path)
    {
        ItemStruct* item = m_frame->ReadItemFile(path.c_str(), false);
        const std::string text = item ? VokTestNarrow(item->description.CStr()) : "-";
        delete item;
        return text;
    }
    // The names of the files in the folder; the temporary files the
    // writer makes start with "VOK".
    std::vector<std::u16string> FilesIn(const std::u16string& folder)
    {
        std::vector<std::u16string> names;
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(Wide(folder + u"*"), &found);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(reinterpret_cast<const char16_t*>(found.cFileName));
        } while (FindNextFileW(find, &found));
        FindClose(find);
        return names;
    }
    bool BoxSaid(const char16_t* piece)
    {
        for (const std::u16string& box : Boxes())
            if (box.find(piece) != std::u16string::npos)
                return true;
        return false;
    }

    std::u16string items;
    int32_t pattern = 0;
};

// The item file made from the selection goes where the user names it in
// the item library, whole and without a temporary file left over.
TEST_F(FrameItemFilesTest, TheSelectionsItemFileIsWrittenUnderTheTypedName)
{
    const std::u16string target = items + u"Assembly.ITM";
    {
        CommonDialogDriver steps(TypePath(target));
        ASSERT_TRUE(Run(new JobCreateItemFiles(MakeItem(u"", u"Made"))));
        EXPECT_TRUE(steps.AllDone());
        EXPECT_FALSE(steps.Rescued());
    }
    EXPECT_EQ("Made", DescriptionIn(target));
    for (const std::u16string& name : FilesIn(items))
        EXPECT_NE(0u, name.find(u"VOK")) << VokTestNarrow(name.c_str());
}

// The user selects two rows of the job item list and makes an item file of
// them: one sub-assembly with a sub-item per unit, written where typed;
// or one item file per row into the folder chosen.
TEST_F(FrameItemFilesTest, TheItemListsSelectionBecomesOneSubAssemblyFile)
{
    DynPtrArray<ItemStruct> added(false);
    for (const char16_t* name : { u"Duct", u"Bend" }) {
        ItemStruct* item = new ItemStruct();
        item->description = name;
        item->quantity = name[0] == u'D' ? 2 : 1;
        added.InsertAt(item, -1);
    }
    m_frame->AddItemsToJob(added);
    JobItemView* list = m_frame->ItemList();
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2, list->GetItemCount());
    list->SelectOnly(0, false);
    list->Select(1, false);

    const std::u16string target = items + u"Selection.ITM";
    CommonDialogDriver steps(TypePath(target));
    PostMessageW(list->Handle(), WM_COMMAND, WPARAM(JobItemView::CmdCreateSubAssemblyFile), 0);
    ASSERT_TRUE(PumpUntil([&] { return steps.AllDone() && Exists(target); }));
    EXPECT_FALSE(steps.Rescued());
    ItemStruct* made = m_frame->ReadItemFile(target.c_str(), false);
    ASSERT_NE(nullptr, made);
    ASSERT_TRUE(made->IsSubAssembly());
    EXPECT_EQ(3, made->subAssembly->Count());
    delete made;
    EXPECT_EQ(2, m_frame->Job().items.Count());

    // Item files of the selection go into the folder of the name typed,
    // one per item under its description; Cancel there writes none.
    const std::u16string folder = items + u"Chosen/";
    ASSERT_TRUE(CreateDirectoryW(Wide(folder), nullptr));
    {
        CommonDialogDriver cancelled({ { IDCANCEL, CommonDialogDriver::Press(IDCANCEL) } });
        PostMessageW(list->Handle(), WM_COMMAND, WPARAM(JobItemView::CmdCreateItemFiles), 0);
        ASSERT_TRUE(PumpUntil([&] { return cancelled.AllDone(); }));
        PumpUntil([] { return false; }, 200);
    }
    EXPECT_TRUE(FilesIn(folder).empty());
    CommonDialogDriver chosen(TypePath(folder + u"anything.ITM"));
    PostMessageW(list->Handle(), WM_COMMAND, WPARAM(JobItemView::CmdCreateItemFiles), 0);
    ASSERT_TRUE(PumpUntil([&] { return chosen.AllDone() && FilesIn(folder).size() == 2; }));
    EXPECT_EQ("Duct", DescriptionIn(folder + u"Duct.ITM"));
    EXPECT_EQ("Bend", DescriptionIn(folder + u"Bend.ITM"));
}

// Cancel writes nothing; a name outside the item library is refused with
// a message and the dialog comes back, so nothing is written there either.
TEST_F(FrameItemFilesTest, CancelAndNamesOutsideTheLibraryWriteNothing)
{
    const size_t before = FilesIn(items).size();
    {
        CommonDialogDriver steps({ { IDCANCEL, CommonDialogDriver::Press(IDCANCEL) } });
        ASSERT_TRUE(Run(new JobCreateItemFiles(MakeItem(u"7", u"Cancelled"))));
        EXPECT_TRUE(steps.AllDone());
    }
    EXPECT_EQ(before, FilesIn(items).size());

    const std::u16string outside = m_folder.Path(u"outside.ITM");
    const std::u16string climbing = items + u"../climbed.ITM";
    for (const std::u16string& typed : { outside, climbing }) {
        Boxes().clear();
        auto actions = TypePath(typed);
        actions.push_back({ IDCANCEL, CommonDialogDriver::Press(IDCANCEL) });
        CommonDialogDriver steps(actions);
        ASSERT_TRUE(Run(new JobCreateItemFiles(MakeItem(u"8", u"Outside"))));
        EXPECT_TRUE(steps.AllDone()) << VokTestNarrow(typed.c_str());
        EXPECT_FALSE(steps.Rescued());
        EXPECT_FALSE(Exists(outside));
        EXPECT_FALSE(Exists(items + u"../climbed.ITM"));
        EXPECT_TRUE(BoxSaid(UiText(9871))) << VokTestNarrow(typed.c_str());
    }
    EXPECT_EQ(before, FilesIn(items).size());
}

// Several items go into one folder under their numbers (or descriptions),
// each with its picture;
// a number cannot lead out of the folder, and No to replacing a file that
// is there already, then Cancel, keeps the old file as it was.
TEST_F(FrameItemFilesTest, SeveralItemsAreNamedByNumberAndKeepExistingFilesOnNo)
{
    const std::u16string folder = items + u"Several/";
    ASSERT_TRUE(CreateDirectoryW(Wide(folder), nullptr));
    const std::u16string existing = folder + u"12.ITM";
    WriteFile(existing, "old");

    JobCreateItemFiles* event = new JobCreateItemFiles();
    std::vector<ItemStruct*> owned = { MakeItem(u"", u"Plain"), MakeItem(u"../Up", u"Escaping"),
                                       MakeItem(u"12", u"Twelve") };
    for (ItemStruct* item : owned)
        event->items.InsertAt(item, -1);
    event->target = VokText(folder.c_str());
    event->options[0] = 1;
    event->options[1] = 1;
    Answer({ IDNO });
    {
        CommonDialogDriver steps({ { IDCANCEL, CommonDialogDriver::Press(IDCANCEL) } });
        ASSERT_TRUE(Run(event));
        EXPECT_TRUE(steps.AllDone());
    }
    EXPECT_EQ("Plain", DescriptionIn(folder + u"Plain.ITM"));
    EXPECT_EQ("Escaping", DescriptionIn(folder + u".._Up.ITM"));
    // Each written item has its picture beside it: a 64 x 64 PNG.
    const std::string picture = ReadFile(folder + u"Plain.png");
    ASSERT_GE(picture.size(), 24u);
    EXPECT_EQ("\x89PNG", picture.substr(0, 4));
    EXPECT_EQ(std::string("\0\0\0\x40\0\0\0\x40", 8), picture.substr(16, 8));
    EXPECT_FALSE(Exists(items + u"Up.ITM"));
    EXPECT_EQ("old", ReadFile(existing));
    EXPECT_TRUE(BoxSaid(u"12.ITM"));
    for (ItemStruct* item : owned)
        delete item;

    // A folder outside the library takes no file at all.
    const std::u16string elsewhere = m_folder.Path(u"elsewhere/");
    ASSERT_TRUE(CreateDirectoryW(Wide(elsewhere), nullptr));
    DynPtrArray<ItemStruct> list(true);
    list.InsertAt(MakeItem(u"1", u"One"), -1);
    list.InsertAt(MakeItem(u"2", u"Two"), -1);
    EXPECT_EQ(0, m_frame->WriteItemFiles(list, VokText(elsewhere.c_str()), false, true, false,
                                         false));
    EXPECT_TRUE(FilesIn(elsewhere).empty());
}

// Names made from item numbers keep to the folder.
TEST(FrameItemFileNames, NumbersAndDescriptionsBecomePlainFileNames)
{
    struct Case { const char16_t* number; const char16_t* description; const char* name; };
    const Case cases[] = {
        { u"A-12", u"Bend", "A-12" },
        { u"", u"Bend", "Bend" },
        { u"..\\..\\evil", u"", ".._.._evil" },
        { u"..", u"", "__" },
        { u"a:b*c", u"", "a_b_c" },
        { u"", u"", nullptr },  // the text of an item
    };
    for (const Case& c : cases) {
        ItemStruct item;
        item.number = c.number;
        item.description = c.description;
        EXPECT_EQ(c.name ? std::string(c.name) : VokTestNarrow(UiText(239)),
                  VokTestNarrow(LuneskFrame::ItemFileNameOf(item).CStr()));
    }
}

} // namespace
