// Job items' developed parts written as DXF files from the main frame: one
// file a piece into the folder the user picks, items without parts named
// and left out, and nothing written when the folder choice is cancelled.

#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/FolderBrowser.h"
#include "geometry/flat/StoredPart.h"
#include "gui/tests/ModalSteps.h"
#include "item/ItemStruct.h"
#include "shell/frame/LuneskFrame.h"
#include "shell/tests/FrameFixture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// Adds one developed item to the frame fixture. The item belongs to m_bench and is lent to the
// export, so it must outlive each call that gets it.
class FrameDxfExportTest : public FrameFixture
{
protected:
    // A developed fitting numbered as given.
    bool MakeDeveloped(const char16_t* number)
    {
        const std::vector<int32_t> numbers = BoundPatternNumbers();
        if (numbers.empty())
            return false;
        // Kept in the member before it is checked, so TearDown frees it even when a later step
        // fails. A test calls this once, as a second call would overwrite the pointer.
        m_bench = new BenchItem(numbers.front());
        if (!m_bench->IsMade())
            return false;
        m_bench->GetItem()->number = number;
        // An item that updates but yields no parts counts as a failure, because the tests would
        // then have nothing to export.
        return m_bench->GetItem()->UpdateItem(false, 0) &&
               m_bench->GetItem()->storedParts.Count() > 0;
    }
    void TearDown() override
    {
        // The item goes before the base class takes down the frame and the application it was made
        // under.
        delete m_bench;
        FrameFixture::TearDown();
    }

    int DxfFilesIn(const std::u16string& folder)
    {
        int count = 0;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(reinterpret_cast<LPCWSTR>((folder + u"*.DXF").c_str()), &data);
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        // The first match came with FindFirstFileW, so it is counted before the next one is asked
        // for.
        do
            ++count;
        while (FindNextFileW(find, &data));
        FindClose(find);
        return count;
    }

    BenchItem* m_bench = nullptr;
};

} // namespace

TEST_F(FrameDxfExportTest, DevelopedPartsGoIntoThePickedFolderAndAnItemWithoutPartsIsNamed)
{
    ASSERT_TRUE(StartFrame());
    ASSERT_TRUE(MakeDeveloped(u"A/1"));
    ItemStruct plain;
    plain.description = u"Plain";
    // The array only borrows its items: plain lives on the stack and the other belongs to m_bench.
    DynPtrArray<ItemStruct> items(false);
    items.InsertAt(m_bench->GetItem(), -1);
    items.InsertAt(&plain, -1);
    const std::u16string folder = m_folder.Path(u"out/");
    ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<LPCWSTR>(folder.c_str()), nullptr));

    bool reported = false, picked = false;
    // The steps are set up before the export because its dialogs block the call until they are
    // answered. They run in the order listed.
    ModalSteps steps({[&] {
                          // The report of the item left out comes first.
                          HWND report = ModalSteps::FindDialogWithItem(IDOK);
                          // The folder browser has an OK button too, so the missing path field is
                          // what tells the report from it.
                          reported = report && !GetDlgItem(report, ShellBrowser::PathEditId);
                          ModalSteps::Click(report, IDOK);
                      },
                      [&] {
                          HWND browser = ModalSteps::FindDialogWithItem(ShellBrowser::PathEditId);
                          picked = browser != nullptr;
                          SetDlgItemTextW(browser, ShellBrowser::PathEditId,
                                          reinterpret_cast<LPCWSTR>(folder.c_str()));
                          ModalSteps::Click(browser, IDOK);
                      }});
    Answer({IDOK});
    // Emptied here so that the count of boxes below covers the export alone.
    Boxes().clear();
    const int32_t written = m_frame->ExportItemsToDXF(items, 0);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(reported);
    EXPECT_TRUE(picked);
    // One file a piece, named after the item's number made safe for a file name.
    int32_t pieces = 0;
    // A part is written once for each unit of its quantity: parts with quantities 2 and 1 make 3
    // files.
    for (int32_t i = 0; i < m_bench->GetItem()->storedParts.Count(); ++i)
        pieces += m_bench->GetItem()->storedParts.Items()[i]->quantity;
    EXPECT_EQ(pieces, written);
    EXPECT_EQ(pieces, DxfFilesIn(folder));
    // The slash of "A/1" cannot stand in a file name and becomes an underscore. A single piece
    // gets no suffix; with more, the first ends in "-1".
    const std::u16string first = folder + (pieces > 1 ? u"A_1-1.DXF" : u"A_1.DXF");
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(reinterpret_cast<LPCWSTR>(first.c_str())));
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_NE(std::u16string::npos, Boxes()[0].find(u"out")) << VokTestNarrow(Boxes()[0].c_str());
}

TEST_F(FrameDxfExportTest, ACancelledFolderChoiceWritesNothing)
{
    ASSERT_TRUE(StartFrame());
    // The item has parts to write, so the 0 returned below comes from the cancel and not from an
    // empty export.
    ASSERT_TRUE(MakeDeveloped(u"B1"));
    DynPtrArray<ItemStruct> items(false);
    items.InsertAt(m_bench->GetItem(), -1);
    ModalSteps steps({[&] {
        ModalSteps::Click(ModalSteps::FindDialogWithItem(ShellBrowser::PathEditId), IDCANCEL);
    }});
    Boxes().clear();
    EXPECT_EQ(0, m_frame->ExportItemsToDXF(items, 0));
    EXPECT_FALSE(steps.Rescued());
    // Cancelling is silent: neither a report nor a closing message appears.
    EXPECT_TRUE(Boxes().empty());
}
