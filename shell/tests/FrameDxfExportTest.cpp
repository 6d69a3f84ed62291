// The developed parts of job items and of item files written as DXF files
// by the main frame: the folder the user picks, the names of the files, what
// another program's reader makes of them, and the items left out.
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "exchange/tests/EzdxfProbe.h"
#include "geometry/flat/StoredPart.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/CommonDialogDriver.h"
#include "app/FolderBrowser.h"
#include "gui/window/VokMessages.h"
#include "item/ItemStruct.h"
#include "job/events/JobEvents.h"
#include "job/jobviews/JobItemView.h"
#include "shell/frame/LuneskFrame.h"
#include "shell/tests/FrameFixture.h"
#include "testing/VokTestPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

LPCWSTR Wide(const std::u16string& text)
{
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

std::u16string DialogText(HWND dialog, int id)
{
    WCHAR text[2048] = {};
    GetDlgItemTextW(dialog, id, text, 2047);
    return reinterpret_cast<const char16_t*>(text);
}

class FrameDxfExportTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(StartFrame());
        target = m_folder.Path(u"cut/");
        ASSERT_TRUE(CreateDirectoryW(Wide(target), nullptr));
        // The first test fitting whose development gives parts.
        for (int32_t number : BoundPatternNumbers()) {
            ItemStruct* item = Developed(number, u"probe", u"");
            const bool parts = item && Pieces(*item) > 0;
            delete item;
            if (parts) {
                pattern = number;
                break;
            }
        }
        ASSERT_NE(0, pattern) << "no test fitting develops parts";
    }
    // A developed item of the fitting, the caller's.
    static ItemStruct* Developed(int32_t number, const char16_t* itemNumber,
                                 const char16_t* description)
    {
        BenchItem bench(number);
        if (!bench.IsMade())
            return nullptr;
        ItemStruct* item = ItemStruct::Clone(bench.GetItem(), true, false);
        if (!item)
            return nullptr;
        item->number = itemNumber;
        item->description = description;
        item->RebuildItem(true, false, false, false, 0);
        return item;
    }
    ItemStruct* Developed(const char16_t* itemNumber, const char16_t* description)
    {
        return Developed(pattern, itemNumber, description);
    }
    static int32_t Pieces(const ItemStruct& item)
    {
        int32_t pieces = 0;
        for (int32_t i = 0; i < item.storedParts.Count(); ++i)
            if (const StoredPart* stored = item.storedParts.Items()[i])
                if (stored->part && stored->quantity > 0)
                    pieces += stored->quantity;
        return pieces;
    }
    static std::vector<std::u16string> FilesIn(const std::u16string& folder)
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
    static std::string Names(const std::vector<std::u16string>& names)
    {
        std::string text;
        for (const std::u16string& name : names)
            text += VokTestNarrow(name.c_str()) + " ";
        return text;
    }
    bool BoxSaid(const char16_t* piece)
    {
        for (const std::u16string& box : Boxes())
            if (box.find(piece) != std::u16string::npos)
                return true;
        return false;
    }
    // The folder browser's steps: the folder typed, then Select.
    static std::vector<std::pair<int, CommonDialogDriver::Action>> ChooseFolder(
        const std::u16string& folder)
    {
        return { { ShellBrowser::PathEditId,
                   [folder](HWND dialog) {
                       SetDlgItemTextW(dialog, ShellBrowser::PathEditId, Wide(folder));
                       ModalSteps::Click(dialog, IDOK);
                   } } };
    }
    // Adds the items to the job, selects every row of the item list and
    // posts the list's command as its menu does.
    JobItemView* ListWith(DynPtrArray<ItemStruct>& items)
    {
        m_frame->AddItemsToJob(items);
        JobItemView* list = m_frame->ItemList();
        if (!list || list->GetItemCount() != items.Count())
            return nullptr;
        list->SelectOnly(0, false);
        for (int32_t i = 1; i < list->GetItemCount(); ++i)
            list->Select(i, false);
        return list;
    }
    // Audits the DXF file with ezdxf; the number of entities, -1 when it
    // did not read or the audit found errors.
    int AuditedEntities(const std::u16string& path)
    {
        const std::u16string listing = m_folder.Path(u"listing.txt");
        DeleteFileW(Wide(listing));
        if (!ezdxf_probe::Run(m_folder.Folder(), { u"read", path, listing })) {
            ADD_FAILURE() << ezdxf_probe::LoadBytes(listing + u".failed");
            return -1;
        }
        const ezdxf_probe::Listing read = ezdxf_probe::Parse(ezdxf_probe::LoadBytes(listing));
        return read.errors == 0 ? int(read.entities.size()) : -1;
    }

    std::u16string target;
    int32_t pattern = 0;
};

} // namespace

// The user selects the rows of the job item list and picks Export to DXF:
// the folder is chosen, every piece of a developed item gets its own file,
// named after the item with the characters a file name cannot hold
// replaced, and the files read back cleanly. An item without developed
// parts is named in the report of the items left out.
TEST_F(FrameDxfExportTest, TheItemListsSelectionIsWrittenIntoTheChosenFolder)
{
    DynPtrArray<ItemStruct> items(false);
    ItemStruct* bend = Developed(u"A/1", u"Bend");
    ItemStruct* twin = Developed(u"A/1", u"Twin");
    ItemStruct* up = Developed(u"../Up", u"Climbing");
    ItemStruct* bare = new ItemStruct();
    bare->description = u"Bare";
    ASSERT_NE(nullptr, bend);
    ASSERT_NE(nullptr, twin);
    ASSERT_NE(nullptr, up);
    const int32_t pieces = Pieces(*bend);
    ASSERT_LT(0, pieces);
    items.InsertAt(bend, -1);
    items.InsertAt(bare, -1);
    items.InsertAt(twin, -1);
    items.InsertAt(up, -1);
    JobItemView* list = ListWith(items);
    ASSERT_NE(nullptr, list);

    std::u16string leftOut;
    auto steps = ChooseFolder(target);
    // The report is pictured once it has been laid out, with its details shown.
    steps.insert(steps.begin(),
                 { { IDC_REPORT_DETAILS_EDIT,
                     [&](HWND dialog) { ModalSteps::Click(dialog, IDC_REPORT_DETAILS); } },
                   { IDC_REPORT_DETAILS_EDIT, [](HWND) {} },
                   { IDC_REPORT_DETAILS_EDIT, [&](HWND dialog) {
                        leftOut = DialogText(dialog, IDC_REPORT_DETAILS_EDIT);
                        VokTestWritePicture(dialog, "frame-dxf-left-out.png");
                        ModalSteps::Click(dialog, IDOK);
                    } } });
    Boxes().clear();
    CommonDialogDriver driver(steps);
    PostMessageW(list->Handle(), WM_COMMAND, WPARAM(JobItemView::CmdDxfExport), 0);
    ASSERT_TRUE(PumpUntil([&] { return driver.AllDone() && BoxSaid(target.c_str()); }));
    EXPECT_FALSE(driver.Rescued());
    EXPECT_NE(std::u16string::npos, leftOut.find(u"\"Bare\"")) << VokTestNarrow(leftOut.c_str());
    EXPECT_EQ(std::u16string::npos, leftOut.find(u"Bend"));

    // One file a piece, the twin's beside the first one's; nothing above
    // the folder, no temporary file left.
    const std::vector<std::u16string> files = FilesIn(target);
    EXPECT_EQ(size_t(3 * pieces), files.size()) << Names(files);
    int twins = 0;
    for (const std::u16string& name : files) {
        EXPECT_TRUE(name.find(u"A_1") == 0 || name.find(u".._Up") == 0)
            << VokTestNarrow(name.c_str());
        twins += name.find(u"A_1_2") == 0;
    }
    EXPECT_EQ(pieces, twins) << Names(files);
    for (const std::u16string& name : FilesIn(m_folder.Folder()))
        EXPECT_EQ(std::u16string::npos, name.find(u"Up")) << VokTestNarrow(name.c_str());
    const std::u16string first = target + (pieces > 1 ? u"A_1-1.DXF" : u"A_1.DXF");
    EXPECT_LT(0, AuditedEntities(first)) << Names(files);
    EXPECT_EQ(4, m_frame->Job().items.Count());
}

// Cancel in the folder browser writes nothing and says nothing was written;
// a selection without developed parts asks for no folder at all, and the
// report names every item.
TEST_F(FrameDxfExportTest, CancelAndItemsWithoutPartsWriteNothing)
{
    DynPtrArray<ItemStruct> items(false);
    ItemStruct* developed = Developed(u"K1", u"Kept");
    ASSERT_NE(nullptr, developed);
    items.InsertAt(developed, -1);
    JobItemView* list = ListWith(items);
    ASSERT_NE(nullptr, list);
    Boxes().clear();
    {
        CommonDialogDriver driver(
            { { ShellBrowser::PathEditId, CommonDialogDriver::Press(IDCANCEL) } });
        PostMessageW(list->Handle(), WM_COMMAND, WPARAM(JobItemView::CmdDxfExportItems), 0);
        ASSERT_TRUE(PumpUntil([&] { return driver.AllDone(); }));
        PumpUntil([] { return false; }, 300);
    }
    EXPECT_TRUE(FilesIn(target).empty()) << Names(FilesIn(target));
    EXPECT_TRUE(Boxes().empty());

    // Nothing to export: the stored parts gone, an item never developed and
    // a fitting that is not a fixed item.
    developed->storedParts.DeleteAll();
    DynPtrArray<ItemStruct> more(false);
    ItemStruct* plain = new ItemStruct();
    plain->number = u"P7";
    more.InsertAt(plain, -1);
    ItemStruct* loose = Developed(u"F3", u"Loose");
    ASSERT_NE(nullptr, loose);
    loose->catalogue = 0;
    more.InsertAt(loose, -1);
    m_frame->AddItemsToJob(more);
    ASSERT_EQ(3, list->GetItemCount());
    list->SelectOnly(0, false);
    list->Select(1, false);
    list->Select(2, false);
    std::u16string leftOut;
    bool browserShown = false;
    CommonDialogDriver driver(
        { { IDC_REPORT_DETAILS_EDIT, [&](HWND dialog) {
                leftOut = DialogText(dialog, IDC_REPORT_DETAILS_EDIT);
                ModalSteps::Click(dialog, IDOK);
            } } });
    PostMessageW(list->Handle(), WM_COMMAND, WPARAM(JobItemView::CmdDxfExport), 0);
    ASSERT_TRUE(PumpUntil([&] { return driver.AllDone(); }));
    PumpUntil([&] {
        browserShown = browserShown || ModalSteps::FindDialogWithItem(ShellBrowser::PathEditId);
        return browserShown;
    }, 500);
    EXPECT_FALSE(browserShown);
    for (const char16_t* name : { u"\"K1 (Kept)\"", u"\"P7", u"\"F3 (Loose)\"" })
        EXPECT_NE(std::u16string::npos, leftOut.find(name)) << VokTestNarrow(leftOut.c_str());
    EXPECT_TRUE(FilesIn(target).empty());
}

// Item files and a collection folder: each item read gives its files; the
// collection's items are named after the collection; an empty collection
// is reported; the items read never enter the job.
TEST_F(FrameDxfExportTest, ItemFilesAndCollectionsGiveTheirItemsParts)
{
    const std::u16string single = m_folder.Path(u"Single.ITM");
    const std::u16string fans = m_folder.Path(u"Fans.COL");
    const std::u16string empty = m_folder.Path(u"Empty.COL");
    ASSERT_TRUE(CreateDirectoryW(Wide(fans), nullptr));
    ASSERT_TRUE(CreateDirectoryW(Wide(empty), nullptr));
    struct { std::u16string path; const char16_t* number; const char16_t* description; } files[] = {
        { single, u"S1", u"Single" },
        { fans + u"/One.ITM", u"", u"Fan" },
    };
    int32_t pieces = 0;
    for (const auto& file : files) {
        ItemStruct* item = Developed(file.number, file.description);
        ASSERT_NE(nullptr, item);
        pieces = Pieces(*item);
        ASSERT_TRUE(item->SaveFile(file.path.c_str(), ~0u));
        delete item;
    }

    JobDXFExport* event = new JobDXFExport();
    for (const std::u16string& path : { single, fans, empty })
        event->itemFiles.InsertAt(new VokText(path.c_str()), -1);
    event->option = 0;
    Boxes().clear();
    CommonDialogDriver driver(ChooseFolder(target));
    ASSERT_TRUE(PostJobEvent(m_frame, event));
    ASSERT_TRUE(PumpUntil([&] { return driver.AllDone() && BoxSaid(target.c_str()); }));
    EXPECT_TRUE(BoxSaid(u"Empty - ")) << "the empty collection was not reported";

    const std::vector<std::u16string> written = FilesIn(target);
    EXPECT_EQ(size_t(2 * pieces), written.size()) << Names(written);
    int single1 = 0, fan = 0;
    for (const std::u16string& name : written) {
        single1 += name.find(u"S1") == 0;
        fan += name.find(u"[Fans] _Fan_") == 0;
    }
    EXPECT_EQ(pieces, single1) << Names(written);
    EXPECT_EQ(pieces, fan) << Names(written);
    EXPECT_EQ(0, m_frame->Job().items.Count());
    const std::u16string first = target + (pieces > 1 ? u"S1-1.DXF" : u"S1.DXF");
    EXPECT_LT(0, AuditedEntities(first)) << Names(written);
}
