/*
 * Tests a collection, a folder whose item files are shown and edited together on a property page.
 * The fixture makes an empty folder, tests save members into it, and the page or a bare
 * ViewCollection reads them back. Values that all members share are gathered into one ItemStruct
 * and later applied to each member. Tests with a page work on it from inside the dialog's modal
 * loop, since its windows exist only then. Messages are collected in a global list instead of
 * being shown, and a derived page supplies the picture file that a user would pick.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "core/VokPath.h"
#include "database/VokDatabase.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/draw/wBitmap.h"
#include "gui/tests/ModalSteps.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "job/itemprops/EnterCollection.h"
#include "job/itemprops/ViewCollection.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/VokTestFolder.h"
#include "testing/VokTestPicture.h"

namespace {

// Replaces the file if it exists. Returns false if it can't be opened or fewer bytes were written
// than given, so callers can assert on it.
bool CollectionWriteBytes(const std::u16string& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return written == bytes.size();
}

// A 2 by 2 pixel 24-bit bitmap file of one colour.
std::string CollectionBmp(uint8_t blue, uint8_t green, uint8_t red)
{
    // The 54 bytes of headers are followed by two rows. A row of two pixels is 6 bytes, padded to
    // 8 because bitmap rows end on a multiple of four: 54 + 2 x 8 = 70. Header fields not set
    // below stay zero.
    std::string bmp(70, '\0');
    // Copies the bytes in machine order, which on Windows is the little-endian order the format
    // asks for.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bmp[at], &v, 2); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, 70);
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    put16(26, 1);
    put16(28, 24);
    put32(34, 16);
    for (size_t row = 0; row < 2; ++row)
        for (size_t px = 0; px < 2; ++px) {
            // The step between rows is the padded 8, not 6. The second pixel of the second row
            // starts at 54 + 8 + 3 = 65, and the last two bytes are padding.
            const size_t at = 54 + row * 8 + px * 3;
            // A 24-bit pixel is stored as blue, green, red.
            bmp[at] = char(blue);
            bmp[at + 1] = char(green);
            bmp[at + 2] = char(red);
        }
    return bmp;
}

// The texts of the messages since SetUp, in order; a test can check both how many came and what
// they said.
std::vector<std::u16string> gCollectionErrors;

int32_t CollectionQuietBox(const UiMessageRequest& request)
{
    // A request may come without a text, and a string can't be built from null, so it is kept as
    // an empty one.
    gCollectionErrors.push_back(request.text ? request.text : u"");
    return IDOK;
}

// Puts a fixed answer in place of the file dialog, which would otherwise wait for a user. A test
// sets pick before each ChoosePicture; an empty pick acts as a cancelled dialog.
class PickingCollection : public EnterCollection
{
public:
    using EnterCollection::EnterCollection;
    std::u16string pick;
    int32_t pickFilter = 0;

protected:
    bool PickPictureFile(const VokText&, bool, VokText& chosen, int32_t& filter) override
    {
        if (pick.empty())
            return false;
        chosen = pick.c_str();
        filter = pickFilter;
        return true;
    }
};

// Each test gets a folder of its own with an empty collection Fans.COL in it. Messages go to
// gCollectionErrors, which starts empty.
class ItemCollectionTest : public ::testing::Test
{
protected:
    ItemCollectionTest() : folder("collection_") {}
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        RegisterItemClasses();
        RegisterProbe();
        VokDatabase::RegisterStoredClasses();
        previousBox = SetUiMessageHandler(&CollectionQuietBox);
        gCollectionErrors.clear();
        // A collection is a directory, and its members are the item files inside; it must exist
        // before AddMember can save into it.
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(CollectionPath().c_str()), nullptr);
    }
    void TearDown() override
    {
        SetUiMessageHandler(previousBox);
        delete app;
    }
    std::u16string CollectionPath() { return folder.Path(u"Fans.COL"); }
    // Saves a member through the item's own file format, so that the tests read real item files.
    // The notes are the same for each member, which gives the tests one shared value. A failed
    // assertion leaves only this helper and not the calling test, though the test is still marked
    // as failed.
    void AddMember(const char16_t* file, const char16_t* description, int32_t quantity,
                   const char16_t* order)
    {
        ItemStruct item;
        item.description = description;
        item.quantity = quantity;
        item.order = order;
        item.notes = u"Shared";
        const std::u16string path = CollectionPath() + u"/" + file;
        ASSERT_TRUE(item.SaveFile(path.c_str(), 0));
    }
    // Runs the step inside the modal loop and then clicks OK or Cancel. Without that click
    // dialog.Run would not return.
    void RunPage(EnterCollection& page, StandardPropertyDialog& dialog, bool ok,
                 const std::function<void()>& step)
    {
        ModalSteps steps({[&] {
            step();
            ModalSteps::Click(dialog.Handle(), ok ? IDOK : IDCANCEL);
        }});
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        (void)page;
    }

    Application* app = nullptr;
    UiMessageHandler previousBox = nullptr;
    VokTestFolder folder;
};

} // namespace

// Three members differ in their order and agree in their notes, so the order must be shown as
// empty and locked against typing, and the notes as they are. The file that is no item must not
// count as a member.
TEST_F(ItemCollectionTest, MembersAndTheValuesTheyShareShow)
{
    AddMember(u"a.ITM", u"Fan A", 2, u"O-1");
    AddMember(u"b.ITM", u"Fan B", 1, u"O-2");
    AddMember(u"c.ITM", u"Fan C", 1, u"");
    // Not an item file: left out.
    ASSERT_TRUE(CollectionWriteBytes(CollectionPath() + u"/broken.ITM", "not an item"));
    StandardPropertyDialog dialog(nullptr, u"Collection", 0, true, true, u"Page View Item Properties");
    EnterCollection* page = new EnterCollection(&dialog, VokText(CollectionPath().c_str()));
    dialog.AddPage(page, 0);
    // The members are read before the dialog runs, and the broken file is already left out.
    ASSERT_EQ(3, page->Members().Count());
    EXPECT_EQ(VokText(u"Fans.COL"), page->GetName());
    std::vector<VokText> lines;
    RunPage(*page, dialog, true, [&] {
        // The lines are copied out here because the list control can be asked only while the
        // dialog is open.
        ViewCollection* list = page->GetList();
        for (int32_t i = 0; i < list->LineCount(); ++i)
            lines.push_back(list->LineText(i));
        EXPECT_EQ(GetDlgItem(page->Handle(), EnterCollection::IdMembers), list->Handle());
        EXPECT_EQ(1, list->orderDiffers);
        EXPECT_EQ(0, list->notesDiffers);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page->Handle(), EnterCollection::IdOrder)));
        // Paints the dialog and its controls at once; otherwise the picture could be taken before
        // they are drawn.
        RedrawWindow(dialog.Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        VokTestWritePicture(dialog.Handle(), "item-collection.png");
    });
    ASSERT_EQ(3u, lines.size());
    // Position 0 means that the line begins with this text; the 2 is the quantity of Fan A.
    EXPECT_EQ(0u, VokTestNarrow(lines[0].CStr()).find("2 x Fans.COL-"));
    EXPECT_TRUE(page->SharedValues().order.IsEmpty());
    EXPECT_EQ(VokText(u"Shared"), page->SharedValues().notes);
    // The shared quantity is a multiplier for the members' own and therefore starts at 1, although
    // Fan A has 2.
    EXPECT_EQ(1, page->SharedValues().quantity);
}

// Applies shared values twice to the same three members, first with the differing order left empty
// and then with one typed in. The effects add up, so the second result builds on the first.
TEST_F(ItemCollectionTest, SharedValuesAreWrittenWhereSetAndTheQuantityMultiplies)
{
    DynPtrArray<ItemStruct> members(true);
    for (const char16_t* order : {u"O-1", u"O-2", u""}) {
        ItemStruct* item = new ItemStruct();
        item->order = order;
        item->quantity = 2;
        item->number = u"7";
        members.InsertAt(item, -1);
    }
    ViewCollection view(static_cast<Window*>(nullptr), -1);
    ItemStruct values;
    // Fills values from the members and notes in the view which fields differ. ApplyToItems needs
    // both: the mark tells an order that is empty because of differences from one to be written.
    CollectCommonItemValues(&view, members, values, 0);
    EXPECT_EQ(1, view.orderDiffers);
    EXPECT_TRUE(values.order.IsEmpty());
    EXPECT_EQ(0, view.sectionDiffers);

    // An empty order of differing members leaves each its own.
    values.quantity = 3;
    view.ApplyToItems(members, values, u"Fans");
    EXPECT_EQ(VokText(u"O-1"), members.At(0)->order);
    EXPECT_EQ(VokText(u""), members.At(2)->order);
    // The quantity is multiplied, not replaced: 2 x 3 = 6.
    EXPECT_EQ(6, members.At(0)->quantity);
    // The name given is put before the member's own number with a hyphen, so 7 becomes Fans-7.
    EXPECT_EQ(VokText(u"Fans-7"), members.At(0)->number);
    // A typed order goes to them all.
    values.order = u"O-9";
    values.quantity = 1;
    view.ApplyToItems(members, values, nullptr);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(VokText(u"O-9"), members.At(i)->order);
    // A multiplier of 1 leaves the 6 of the first call; the quantity does not go back to 2.
    EXPECT_EQ(6, members.At(0)->quantity);
}

TEST_F(ItemCollectionTest, AnEmptyOrMissingFolderListsNothing)
{
    ViewCollection view(static_cast<Window*>(nullptr), -1);
    // A folder that does not exist counts as empty and is no error.
    EXPECT_EQ(0, view.ListFolderFiles(VokText(folder.Path(u"none.COL").c_str()), nullptr));
    EXPECT_EQ(0, view.ListFolderFiles(VokText(CollectionPath().c_str()), nullptr));
    AddMember(u"a.ITM", u"Fan A", 1, u"");
    EXPECT_EQ(1, view.ListFolderFiles(VokText(CollectionPath().c_str()), nullptr));

    DynPtrArray<ItemStruct> none(true);
    ItemStruct values;
    // Set to something other than the expected result, to show that an empty list of members
    // resets the section to -1.
    values.section = 4;
    CollectCommonItemValues(&view, none, values, 0);
    EXPECT_EQ(-1, values.section);
}

// What belongs to the file, such as the description, is read anew, while order, number and section
// stay as the collection holds them. The member is named without its extension.
TEST_F(ItemCollectionTest, AReloadedMemberKeepsItsCollectionValues)
{
    AddMember(u"a.ITM", u"Fan A", 2, u"From file");
    ItemStruct member;
    member.quantity = 3;
    member.order = u"Kept";
    member.number = u"N-1";
    member.section = 2;
    ASSERT_TRUE(ReloadCollectionItem(member, VokText(CollectionPath().c_str()), VokText(u"a")));
    EXPECT_EQ(VokText(u"Fan A"), member.description);
    // The 2 in the file is multiplied by the 3 the member had.
    EXPECT_EQ(6, member.quantity);
    EXPECT_EQ(VokText(u"Kept"), member.order);
    EXPECT_EQ(VokText(u"N-1"), member.number);
    EXPECT_EQ(2, member.section);
    EXPECT_FALSE(ReloadCollectionItem(member, VokText(CollectionPath().c_str()), VokText(u"x")));
    // A reload that fails must leave the member as it was.
    EXPECT_EQ(VokText(u"Fan A"), member.description);
}

// The picture lies beside the collection folder under the same base name. The first dialog creates
// it and ends with OK; the second replaces it and ends with Cancel, which must bring back the very
// bytes of the first.
TEST_F(ItemCollectionTest, PictureIsReplacedUntilCancelAndABadFileKeepsThePrevious)
{
    const std::u16string picture = folder.Path(u"Fans.png");
    const std::u16string red = folder.Path(u"red.bmp");
    const std::u16string green = folder.Path(u"green.bmp");
    const std::u16string bad = folder.Path(u"bad.bmp");
    ASSERT_TRUE(CollectionWriteBytes(red, CollectionBmp(0, 0, 255)));
    ASSERT_TRUE(CollectionWriteBytes(green, CollectionBmp(0, 255, 0)));
    ASSERT_TRUE(CollectionWriteBytes(bad, "not a picture"));
    {
        // The first picture, kept by OK.
        StandardPropertyDialog dialog(nullptr, u"Collection", 0, true, true, u"Page View");
        PickingCollection* page = new PickingCollection(&dialog, VokText(CollectionPath().c_str()));
        dialog.AddPage(page, 0);
        RunPage(*page, dialog, true, [&] {
            page->pick = red;
            page->ChoosePicture();
            EXPECT_TRUE(page->HasPicture());
        });
    }
    // Loading it shows that the chosen bitmap became a readable picture, not merely that a file
    // exists. The caller owns the result.
    wBitmap* first = wBitmap::LoadFile(picture.c_str(), false, false);
    ASSERT_TRUE(first && first->IsValid());
    delete first;
    // No such file may be left once the dialog has been closed, here by OK and at the end by
    // Cancel.
    EXPECT_FALSE(FileExists(folder.Path(u"Fans.bub").c_str()));
    // Keeps the first bytes of the file, up to 4096, for comparison after Cancel.
    const std::string kept = [&] {
        HANDLE f = CreateFileW(reinterpret_cast<LPCWSTR>(picture.c_str()), GENERIC_READ, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        char buffer[4096];
        DWORD read = 0;
        ReadFile(f, buffer, sizeof buffer, &read, nullptr);
        CloseHandle(f);
        return std::string(buffer, read);
    }();
    // Without this, two failed reads would compare as equal at the end.
    ASSERT_FALSE(kept.empty());
    {
        // Replaced twice, a bad file between, then Cancel: the first stays.
        StandardPropertyDialog dialog(nullptr, u"Collection", 0, true, true, u"Page View");
        PickingCollection* page = new PickingCollection(&dialog, VokText(CollectionPath().c_str()));
        dialog.AddPage(page, 0);
        RunPage(*page, dialog, false, [&] {
            page->pick = green;
            page->ChoosePicture();
            page->pick = bad;
            page->ChoosePicture();
            // The bad file has just been refused, and the green picture from before it must still
            // be there.
            EXPECT_TRUE(page->HasPicture());
            page->pick = green;
            page->ChoosePicture();
        });
    }
    // The list covers both dialogs, so this also shows that the good pictures raised no message.
    ASSERT_EQ(1u, gCollectionErrors.size());
    EXPECT_NE(std::u16string::npos, gCollectionErrors[0].find(u"Not a valid bitmap file"));
    HANDLE f = CreateFileW(reinterpret_cast<LPCWSTR>(picture.c_str()), GENERIC_READ, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    char buffer[4096];
    DWORD read = 0;
    ReadFile(f, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(f);
    // A green picture left in place would differ from the red one kept above.
    EXPECT_EQ(kept, std::string(buffer, read));
    EXPECT_FALSE(FileExists(folder.Path(u"Fans.bub").c_str()));
}
