// The item library's page view and its pieces: the folder layout record in
// its file, the library entries (reading, pictures, renaming) and the view
// of a folder driven under the X server.
#include "job/tests/JobTestSupport.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ShellTools.h"
#include "core/UiText.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/tests/ModalSteps.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/wBitmap.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"
#include "item/ItemStruct.h"
#include "job/document/JobClasses.h"
#include "job/events/JobEvents.h"
#include "job/itemlib/ItemFolder.h"
#include "job/itemlib/PageView.h"
#include "job/itemlib/PageViewInfo.h"
#include "job/itemlib/PageViewItem.h"
#include "app/ProductKey.h"
#include "persist/RegistryKey.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"
#include "reports/designers/ReportColumn.h"
#include "testing/VokTestPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// Supplies the interface texts the tests compare with, independent of any language file. Text 136
// is the base of the name New Item3 expected from MakeUniqueName, and 275 ends the warning about a
// name already taken. An id not listed gives an empty text.
const char16_t* ItemLibraryTestText(int32_t id)
{
    switch (id) {
    case 136: return u"New Item";
    case 271: return u"The name may not hold";
    case 272: return u"Rename";
    case 275: return u"already exists";
    case 3000: return u"Name";
    default: return u"";
    }
}

// The mark of an entry that was never placed. Both coordinates carry it, and the layout record
// must keep it apart from a real position.
POINT NoPlace()
{
    return POINT{PageViewInfo::NoPosition, PageViewInfo::NoPosition};
}

// Dispatches this thread's messages for the given time. Posted clicks and timer messages take
// effect only while somebody pumps. The loop body runs at least once, so even 0 ms handles what is
// already queued.
void PumpFor(DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (GetTickCount() < end);
}

// Pumps until the condition holds or the time is up. The condition is tested first, so one that is
// already met returns true without dispatching a message. It runs on the pumping thread, between
// rounds of messages, and can read window state directly.
template <class Done> bool PumpUntil(Done done, DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    MSG msg;
    while (!done()) {
        if (GetTickCount() > end)
            return false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
    return true;
}

// A picture file: a 64 x 64 square of one colour.
bool WritePicture(const std::u16string& path, COLORREF colour)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 64;
    info.bmiHeader.biHeight = 64;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!handle)
        return false;
    wBitmap bitmap(handle, true);
    {
        BitmapDisplay surface(&bitmap, nullptr);
        RECT all = {0, 0, 64, 64};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(surface.GetDC(), &all, brush);
        DeleteObject(brush);
        // A white square of 32 x 32 is laid inside the coloured one, leaving a 16 pixel border.
        // The stock brush belongs to the system and, unlike the brush above, is not deleted.
        RECT inner = {16, 16, 48, 48};
        FillRect(surface.GetDC(), &inner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Takes the bitmap out of the drawing surface before it is saved. GDI lets a bitmap be
        // selected into one device context at a time, so it must be free again when SaveAs reads
        // it.
        surface.SetBitmap(nullptr);
    }
    return bitmap.SaveAs(VokText(path.c_str()).CStr(), 0);
}

// Moves the file's last-write time on, as a later save would.
void StampLater(const std::u16string& path, int seconds)
{
    // The right to write attributes is enough for setting times; the contents are not opened for
    // writing. Without this step two saves in quick succession could carry the same time and look
    // like no change.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), FILE_WRITE_ATTRIBUTES, 0,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    // File times count units of 100 ns, so 5 seconds are 50,000,000 units. Adding to the joined
    // 64-bit value carries an overflow of the low half into the high half. The base is the present
    // time, not the file's old stamp, so a second call on the same file needs a larger number of
    // seconds.
    t.QuadPart += uint64_t(seconds) * 10000000ull;
    now.dwLowDateTime = t.LowPart;
    now.dwHighDateTime = t.HighPart;
    // The two null arguments leave the creation and last access times as they are.
    SetFileTime(h, nullptr, nullptr, &now);
    CloseHandle(h);
}

// Builds the directory record an entry is constructed from, with just the name filled in;
// attributes, size and times stay zero. Stopping at MAX_PATH - 1 keeps the last element as the
// terminator.
WIN32_FIND_DATAW EntryRecord(const char16_t* fileName)
{
    WIN32_FIND_DATAW record = {};
    for (int i = 0; fileName[i] && i < MAX_PATH - 1; ++i)
        record.cFileName[i] = fileName[i];
    return record;
}

// The common ground of the library tests: a bench database, an application object, fixed interface
// texts and an empty library folder below the test's own folder. PageViewTest adds a window on top
// of it.
class ItemLibraryTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        InstallPatternBench();
        RegisterJobClasses();
        m_database = new BenchDatabase(false);
        m_database->Database().SetArchived(false);
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        // The former text source is kept, since TearDown has to put it back for the tests that
        // follow.
        m_oldTexts = SetUiTextSource(&ItemLibraryTestText);
        // The path ends in a slash, so the tests append file names to it directly.
        m_library = m_folder + u"Ducts/";
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(m_library.c_str()), nullptr);
    }
    // Undoes SetUp in reverse: first the texts, then the application, then the database, and the
    // base environment last.
    void TearDown() override
    {
        SetUiTextSource(m_oldTexts);
        delete m_app;
        delete m_database;
        JobTestEnvironment::TearDown();
    }

    // Saves a minimal item and returns its path, replacing a file already there. The tests give
    // each file its own cid and read it back to tell which record was loaded. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::u16string WriteItem(const std::u16string& path, int32_t cid, const char16_t* alias)
    {
        ItemStruct item;
        item.cid = cid;
        item.alias = alias;
        item.quantity = 1;
        EXPECT_TRUE(item.SaveFile(VokText(path.c_str()).CStr(), 0));
        return path;
    }
    // True for a folder as well as for a file, as both have attributes.
    static bool Exists(const std::u16string& path)
    {
        return GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.c_str())) !=
               INVALID_FILE_ATTRIBUTES;
    }
    static void MakeFolder(const std::u16string& path)
    {
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(path.c_str()), nullptr);
    }

    BenchDatabase* m_database = nullptr;
    Application* m_app = nullptr;
    UiTextSource m_oldTexts = nullptr;
    std::u16string m_library;
};

// A record of the layout class in the earlier form: no marker after the
// columns.
class EarlierLayout : public Storable
{
public:
    // Carries the class id of PageViewInfo, so the reader takes the object for a layout record and
    // has to recognise the earlier form by its contents.
    uint32_t ClassId() const override { return PageViewInfo::ClassIdValue; }
    // The order of the transfers is the file format, so nothing here can be moved around. Transfer
    // takes its argument by reference for both directions, which is why even constants go through
    // a variable.
    void Serialise(StoreArchive& archive) override
    {
        int32_t mode = 1, arrange = 0;
        archive.Transfer(mode);
        archive.Transfer(arrange);
        archive.NextSection();
        // The same count of 3 precedes the names, the large positions and the small positions; the
        // arrays hold x and y alternately, so six numbers make three points.
        int32_t n = 3;
        archive.Transfer(n);
        for (const char16_t* name : {u"Bend", u"Tee", u"Cap"}) {
            VokText text(name);
            archive.TransferText(text);
        }
        // The negative first point forces a shift on reading, and the unplaced last one checks
        // that the mark takes no part in it. The small positions below have nothing negative and
        // must stay put.
        const int32_t large[] = {-40, -10, 60, 5, PageViewInfo::NoPosition,
                                 PageViewInfo::NoPosition};
        archive.Transfer(n);
        for (int32_t v : large)
            archive.Transfer(v);
        const int32_t small[] = {3, 4, 10, 20, 30, 40};
        archive.Transfer(n);
        for (int32_t v : small)
            archive.Transfer(v);
        // One order for three names: the reader has to fill in the other two itself.
        int32_t orders = 1;
        archive.Transfer(orders);
        int32_t first = 2;
        archive.Transfer(first);
        archive.NextSection();
        // With zero columns the object ends right after the count. The missing marker at this
        // place is what tells the earlier form from the present one.
        int32_t columns = 0;
        archive.Transfer(columns);
        archive.EndObject();
    }
};

} // namespace

// ---- the layout record -------------------------------------------------------

TEST_F(ItemLibraryTest, LayoutRecordReadsBackEqualAndTheEarlierFormIsMovedToTheOrigin)
{
    PageViewInfo written;
    written.viewMode = 3;
    written.autoArrange = 0;
    written.AddEntry(VokText(u"Bend"), POINT{10, 20}, POINT{1, 2}, 0);
    // An entry without name, position or order has to survive the round trip too, as a gap between
    // the two real ones.
    written.AddEntry(VokText(), NoPlace(), NoPlace(), -1);
    written.AddEntry(VokText(u"Tee"), POINT{200, 20}, POINT{30, 2}, 1);
    // The fields have to be registered before ResetColumns builds the columns from them. The check
    // that follows guards the access to column 0.
    AddPageViewFields();
    written.ResetColumns();
    ASSERT_GT(written.columns.Count(), 0);
    written.columns.At(0)->width = 2.5;
    const std::u16string path = m_library + u"position.dat";
    ASSERT_TRUE(written.WriteFile(VokText(path.c_str()).CStr()));

    PageViewInfo read;
    ASSERT_EQ(PageViewInfo::ReadWhole, read.ReadFile(VokText(path.c_str()).CStr()));
    EXPECT_TRUE(read.Equals(written));
    EXPECT_EQ(3, read.viewMode);
    EXPECT_DOUBLE_EQ(2.5, read.columns.At(0)->width);

    // The earlier form: placed positions move so the smallest is at the
    // origin, unplaced ones keep their mark, and every name gets an order.
    EarlierLayout earlier;
    {
        // The inner block ends the archive's life before the same file is read again, and
        // CloseFile reports whether everything was written.
        StoreArchive archive(VokText(path.c_str()).CStr(), StoreArchive::Writing, 3, 0, nullptr,
                             false, StoreArchive::TextModeDefault);
        archive.TransferObject(&earlier);
        ASSERT_TRUE(archive.CloseFile());
    }
    PageViewInfo old;
    ASSERT_EQ(PageViewInfo::ReadWhole, old.ReadFile(VokText(path.c_str()).CStr()));
    ASSERT_EQ(3, old.largePositions.Count());
    // The smallest coordinates are x = -40 and y = -10, so every placed point moves by (40, 10):
    // (-40, -10) becomes (0, 0) and (60, 5) becomes (100, 15). Had the mark counted as a
    // coordinate or been shifted, the third point would no longer read as unplaced.
    EXPECT_EQ(0, old.largePositions.At(0).x);
    EXPECT_EQ(0, old.largePositions.At(0).y);
    EXPECT_EQ(100, old.largePositions.At(1).x);
    EXPECT_EQ(15, old.largePositions.At(1).y);
    EXPECT_EQ(PageViewInfo::NoPosition, old.largePositions.At(2).x);
    EXPECT_EQ(3, old.smallPositions.At(0).x); // nothing negative: unmoved
    ASSERT_EQ(3, old.orders.Count());
    // The stored order 2 stays with the first name, and names beyond the stored orders get -1.
    EXPECT_EQ(2, old.orders.At(0));
    EXPECT_EQ(-1, old.orders.At(2));
}

TEST_F(ItemLibraryTest, LayoutRecordTellsAMissingFileFromADamagedOne)
{
    const VokText path((m_library + u"position.dat").c_str());
    PageViewInfo info;
    // No file at all is an ordinary case for a folder not visited before, and has to differ from a
    // damaged one, which the view reports.
    EXPECT_EQ(PageViewInfo::ReadNone, info.ReadFile(path.CStr()));

    PageViewInfo written;
    for (int i = 0; i < 4; ++i)
        written.AddEntry(VokText(u"Entry"), POINT{i, i}, POINT{i, i}, i);
    ASSERT_TRUE(written.WriteFile(path.CStr()));
    std::string bytes = ReadFile(path.CStr());
    ASSERT_GT(bytes.size(), 40u);
    // A name count far beyond what the file holds.
    std::string damaged = bytes;
    // Four entries were written so that their count appears as the bytes 04 00 00 00. The length
    // is passed explicitly because the zero bytes would otherwise end the string after its first
    // character.
    const size_t at = damaged.find(std::string("\x04\x00\x00\x00", 4));
    ASSERT_NE(std::string::npos, at);
    // The count is stored low byte first, so changing the fourth byte turns 4 into 0x70000004,
    // about 1.9 billion. The reader must refuse it instead of trying to make room for that many
    // names.
    damaged[at + 3] = 0x70;
    WriteFile(path.CStr(), damaged);
    EXPECT_EQ(PageViewInfo::ReadDamaged, info.ReadFile(path.CStr()));
    EXPECT_FALSE(info.lastError.IsEmpty());
    // Cut short inside the entries.
    WriteFile(path.CStr(), bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(PageViewInfo::ReadDamaged, info.ReadFile(path.CStr()));
}

// ---- library entries ----------------------------------------------------------

TEST_F(ItemLibraryTest, EntryReadsItsRecordOnDemandAndAgainWhenTheFileChanges)
{
    const std::u16string file = WriteItem(m_library + u"Bend.ITM", 41, u"B1");
    PageViewItem entry(nullptr, VokText(file.c_str()), 5, PageViewItem::KindItemFile,
                       EntryRecord(u"Bend.ITM"));
    EXPECT_EQ(VokText(u"Bend"), entry.text);
    // Constructing an entry reads nothing from the item file; the record appears with the first
    // Refresh. Refresh returns 1 when it changed something and 0 when the entry was up to date.
    EXPECT_EQ(nullptr, entry.GetItem());
    EXPECT_EQ(1, entry.Refresh());
    ASSERT_NE(nullptr, entry.GetItem());
    EXPECT_EQ(1, entry.itemRead);
    EXPECT_EQ(41, entry.GetItem()->cid);
    EXPECT_EQ(VokText(u"Bend"), entry.GetDisplayName());
    EXPECT_EQ(0, entry.Refresh());

    WriteItem(file, 42, u"B2");
    StampLater(file, 5);
    EXPECT_EQ(1, entry.Refresh());
    EXPECT_EQ(42, entry.GetItem()->cid);

    // A file that does not read leaves no record and shows the label.
    WriteFile(file, "not an item");
    // Ten seconds, because the file already carries a stamp five seconds ahead; the new time must
    // differ from the one last seen.
    StampLater(file, 10);
    EXPECT_EQ(1, entry.Refresh());
    EXPECT_EQ(nullptr, entry.GetItem());
    EXPECT_EQ(0, entry.itemRead);
    EXPECT_EQ(1, entry.GetKindImage());

    // Collections get a placeholder record named after the folder.
    MakeFolder(m_library + u"Bends.COL");
    PageViewItem collection(nullptr, VokText((m_library + u"Bends.COL").c_str()), 5,
                            PageViewItem::KindCollection, EntryRecord(u"Bends.COL"));
    EXPECT_EQ(1, collection.Refresh());
    ASSERT_NE(nullptr, collection.GetItem());
    // A collection has a record although itemRead is 0, so a non-null GetItem does not prove that
    // an item file was read. Code that needs real item data has to look at itemRead.
    EXPECT_EQ(0, collection.itemRead);
    EXPECT_EQ(VokText(u"Bends"), collection.GetItem()->description);
    EXPECT_EQ(VokText(u"Bends"), collection.GetDisplayName());
}

TEST_F(ItemLibraryTest, PictureIsMadeOnceAndAgainAfterItsFileChanged)
{
    const std::u16string file = WriteItem(m_library + u"Tee.ITM", 1, u"");
    ASSERT_TRUE(WritePicture(m_library + u"Tee.png", RGB(0, 0, 200)));
    PageViewItem entry(nullptr, VokText(file.c_str()), 5, PageViewItem::KindItemFile,
                       EntryRecord(u"Tee.ITM"));
    entry.Refresh();
    // The caller owns the bitmap it gets, hence the unique_ptr.
    std::unique_ptr<wBitmap> first(entry.GetPicture(nullptr));
    ASSERT_NE(nullptr, first.get());
    EXPECT_EQ(64, first->GetSize().cx);
    // Null means nothing new since the last call, not that the entry has no picture. A caller has
    // to keep the first bitmap or what it made of it.
    EXPECT_EQ(nullptr, entry.GetPicture(nullptr));
    StampLater(m_library + u"Tee.png", 5);
    std::unique_ptr<wBitmap> again(entry.GetPicture(nullptr));
    EXPECT_NE(nullptr, again.get());

    // A catalogue without a picture beside it takes the one inside it.
    MakeFolder(m_library + u"Flanges.CAL");
    ASSERT_TRUE(WritePicture(m_library + u"Flanges.CAL/Flanges.png", RGB(0, 150, 0)));
    PageViewItem catalogue(nullptr, VokText((m_library + u"Flanges.CAL").c_str()), 5,
                           PageViewItem::KindCatalogue, EntryRecord(u"Flanges.CAL"));
    // ComparePath returns 0 for equal paths, so 0 is the match here and in the other path checks.
    EXPECT_EQ(0, catalogue.GetPicturePath().ComparePath(
                     VokText((m_library + u"Flanges.CAL/Flanges.png").c_str()).CStr()));
    std::unique_ptr<wBitmap> inside(catalogue.GetPicture(nullptr));
    EXPECT_NE(nullptr, inside.get());
}

TEST_F(ItemLibraryTest, RenameMovesTheEntryWithItsPictureAndSound)
{
    // The rows cover blanks and a tab trimmed from both ends, a change of case alone, characters a
    // file name may not hold, a name in use, and a name that is blank after trimming. The last is
    // refused without a warning, the two before it with one.
    struct Case
    {
        const char16_t* from;
        const char16_t* to;
        const char16_t* expectedName; // null: refused
        const char16_t* message;      // part of the warning, null: none
    } cases[] = {
        {u"Duct", u"  Riser\t", u"Riser", nullptr},
        {u"Duct", u"DUCT", u"DUCT", nullptr},
        {u"Duct", u"Bad?Na:me", nullptr, u"'?:'"},
        {u"Duct", u"Taken", nullptr, u"'Taken' already exists"},
        {u"Duct", u"   ", nullptr, nullptr},
    };
    int32_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        // Each case starts from an emptied folder, because a rename that succeeds leaves files
        // under the new name which would get in the way of the next case.
        VokFile::DeleteTree(VokText(m_library.c_str()).CStr(), false);
        MakeFolder(m_library);
        const std::u16string from = m_library + c.from;
        WriteItem(from + u".ITM", 7, u"");
        ASSERT_TRUE(WritePicture(from + u".png", RGB(200, 0, 0)));
        WriteFile(from + u".WAV", "RIFF");
        // Present in every case, so that the row renaming to Taken meets an existing file.
        WriteItem(m_library + u"Taken.ITM", 8, u"");
        Messages().clear();

        PageViewItem entry(nullptr, VokText((from + u".ITM").c_str()), 5,
                           PageViewItem::KindItemFile,
                           EntryRecord((std::u16string(c.from) + u".ITM").c_str()));
        entry.Refresh();
        const int32_t result = entry.Rename(VokText(c.to));
        if (c.expectedName) {
            const std::u16string to = m_library + c.expectedName;
            EXPECT_EQ(1, result);
            EXPECT_EQ(VokText(c.expectedName), entry.text);
            EXPECT_EQ(0, entry.GetPath().ComparePath(VokText((to + u".ITM").c_str()).CStr()));
            EXPECT_TRUE(Exists(to + u".png"));
            EXPECT_TRUE(Exists(to + u".WAV"));
            // Under a case-blind file system the old name is the new one.
            if (!VokText(c.from).EqualsNoCase(c.expectedName)) {
                EXPECT_FALSE(Exists(from + u".ITM"));
            }
        } else {
            // A refused rename must leave nothing half done: the item and its picture are both
            // still under the old name.
            EXPECT_EQ(0, result);
            EXPECT_TRUE(Exists(from + u".ITM"));
            EXPECT_TRUE(Exists(from + u".png"));
        }
        if (c.message) {
            ASSERT_EQ(1u, Messages().size());
            EXPECT_NE(std::u16string::npos, Messages()[0].find(c.message));
        } else {
            EXPECT_TRUE(Messages().empty());
        }
    }
}

TEST_F(ItemLibraryTest, RenameOverALeftOverPictureReplacesIt)
{
    WriteItem(m_library + u"Cap.ITM", 3, u"");
    ASSERT_TRUE(WritePicture(m_library + u"Cap.png", RGB(200, 0, 0)));
    ASSERT_TRUE(WritePicture(m_library + u"End.png", RGB(0, 0, 0)));
    // The picture's bytes are taken before the rename. The left-over End.png has another colour,
    // so equal bytes afterwards prove that the entry's own picture replaced it.
    const std::string own = ReadFile(m_library + u"Cap.png");
    PageViewItem entry(nullptr, VokText((m_library + u"Cap.ITM").c_str()), 5,
                       PageViewItem::KindItemFile, EntryRecord(u"Cap.ITM"));
    entry.Refresh();
    // Fetching the picture first lets the entry remember where it came from; the last check then
    // shows that the remembered path follows the rename.
    std::unique_ptr<wBitmap> picture(entry.GetPicture(nullptr));
    ASSERT_EQ(1, entry.Rename(VokText(u"End")));
    EXPECT_EQ(own, ReadFile(m_library + u"End.png"));
    EXPECT_FALSE(Exists(m_library + u"Cap.png"));
    EXPECT_EQ(0, entry.picturePath.ComparePath(VokText((m_library + u"End.png").c_str()).CStr()));
}

TEST_F(ItemLibraryTest, ShortcutFollowsItsTargetAndKeepsTheLastRecordWhenItGoes)
{
    // The target lies outside the library folder, so it can be reached through the link alone.
    const std::u16string target = WriteItem(m_folder + u"Elsewhere.ITM", 77, u"");
    const std::u16string link = m_library + u"Far.LNK";
    {
        ShellTools shell;
        ASSERT_TRUE(shell.CreateShortcut(nullptr, VokText(target.c_str()).CStr(), u"",
                                         VokText(link.c_str()).CStr()));
    }
    PageViewItem entry(nullptr, VokText(link.c_str()), 5, PageViewItem::KindShortcut,
                       EntryRecord(u"Far.LNK"));
    EXPECT_EQ(1, entry.Refresh());
    EXPECT_EQ(0, entry.GetTargetPath().ComparePath(VokText(target.c_str()).CStr()));
    ASSERT_NE(nullptr, entry.GetItem());
    EXPECT_EQ(77, entry.GetItem()->cid);
    // The name shown comes from the link file, not from its target Elsewhere.
    EXPECT_EQ(VokText(u"Far"), entry.GetDisplayName());
    // Not an item file: nothing to open for editing.
    EXPECT_EQ(nullptr, entry.OpenForEdit(3));

    DeleteFileW(reinterpret_cast<LPCWSTR>(target.c_str()));
    // The loss of the target counts as a change and returns 1, but the last record read is kept so
    // that the entry can still be shown. A null targetTime is the sign that the target is gone.
    EXPECT_EQ(1, entry.Refresh());
    EXPECT_TRUE(entry.targetTime.IsNull());
    ASSERT_NE(nullptr, entry.GetItem());
    EXPECT_EQ(77, entry.GetItem()->cid);
    Messages().clear();
    // Editing needs the target itself, so the kept record does not help: the call returns 0 and
    // gives a single warning.
    EXPECT_EQ(0, entry.Edit(0, 0));
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(u'!', Messages()[0].back());
}

TEST_F(ItemLibraryTest, AnItemFileOpenedForEditIsLockedUntilSavedBack)
{
    const std::u16string file = WriteItem(m_library + u"Damper.ITM", 5, u"");
    PageViewItem entry(nullptr, VokText(file.c_str()), 5, PageViewItem::KindItemFile,
                       EntryRecord(u"Damper.ITM"));
    entry.Refresh();
    // Hands out a separate record that belongs to the caller. The lock is a .LOK file beside the
    // item with the same base name, and it exists from here until SaveAndUnlock.
    ItemStruct* record = entry.OpenForEdit(3);
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(Exists(m_library + u"Damper.LOK"));
    record->cid = 6;
    EXPECT_EQ(1, entry.SaveAndUnlock(record));
    // SaveAndUnlock writes the record and removes the lock but does not free the record, so it is
    // deleted here.
    delete record;
    EXPECT_FALSE(Exists(m_library + u"Damper.LOK"));
    // Moves the time on so that Refresh sees the saved file as changed and reads the new cid.
    StampLater(file, 5);
    entry.Refresh();
    EXPECT_EQ(6, entry.GetItem()->cid);
}

// ---- the page view ---------------------------------------------------------------

namespace {

// The frame of the view: keeps the selection notices and adds an activated
// item file to the job, as the main frame's item page does.
class LibraryFrame : public DialogFrame
{
public:
    explicit LibraryFrame(const DialogTemplate* dialogTemplate)
        : DialogFrame(nullptr, dialogTemplate, false, false)
    {
        AddHandler(Bind(this, &LibraryFrame::OnNotice), PageView::MsgSelectionNotice);
        AddHandler(Bind(this, &LibraryFrame::OnJobEvent), VokMsgJobEvent);
    }
    LRESULT OnNotice(const WinMessage& message)
    {
        notices.push_back(int(message.wParam));
        return 1;
    }
    LRESULT OnJobEvent(const WinMessage& message)
    {
        // The event arrives as a pointer in lParam and passes into the ownership of this frame.
        // Keeping it in events lets a test look at it after the message has been handled.
        JobEventInfo* event = reinterpret_cast<JobEventInfo*>(message.lParam);
        if (event)
            events.emplace_back(event);
        return 1;
    }
    // Runs when an entry is activated in the view. Entries that are not item files, such as a
    // collection, get 0 and no job event; an item file is announced through an event that comes
    // back to OnJobEvent by way of the message queue.
    LRESULT OnActivated(const WinMessage&)
    {
        PageViewItem* entry = view ? view->GetSelectedEntry() : nullptr;
        if (!entry || !entry->IsItemFile())
            return 0;
        // Not freed here: the pointer travels with the posted event and ends up in the events
        // list.
        JobAddItemFiles* event = new JobAddItemFiles();
        event->paths.InsertAt(new VokText(entry->GetTargetPath()), -1);
        PostJobEvent(this, event);
        return 1;
    }

    // Not owned. It stays null until MakeView sets it, which is why OnActivated checks it.
    PageView* view = nullptr;
    std::vector<int> notices;
    std::vector<std::unique_ptr<JobEventInfo>> events;
};

} // namespace

// Adds the frame window and the folder object to the library fixture. The view is left to each
// test, because MakeView's arguments differ and some settings have to be in place before the view
// is made.
class PageViewTest : public ItemLibraryTest
{
protected:
    void SetUp() override
    {
        ItemLibraryTest::SetUp();
        m_template.Begin(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 400, 240, u"Item library");
        frame.reset(new LibraryFrame(&m_template));
        frame->Run(false);
        MoveWindow(frame->Handle(), 0, 0, 700, 420, TRUE);
        folder.reset(new ItemFolder(u"Ducts", VokText(m_library.c_str()).CStr(), 1, nullptr));
    }
    // The view goes before its parent frame, since destroying a parent window destroys its
    // children too. Both go before the base class deletes the application and the database they
    // work with.
    void TearDown() override
    {
        delete view;
        view = nullptr;
        frame.reset();
        ItemLibraryTest::TearDown();
    }
    // freePositions 1 lets entries keep their own places and 0 gives the ordered mode; showLocks
    // turns on the lock marks. The view made here replaces the pointer but does not delete an
    // earlier view, so a test that calls this twice has to delete the first one itself.
    PageView* MakeView(int32_t freePositions, int32_t showLocks)
    {
        view = new PageView(frame.get(), new SizeWithParent(0), WS_CHILD | WS_VISIBLE | LVS_ICON,
                            7301, nullptr, 0, freePositions, 0, showLocks);
        MoveWindow(view->Handle(), 0, 0, 680, 380, TRUE);
        frame->view = view;
        view->AddActivateHandler(Bind(frame.get(), &LibraryFrame::OnActivated));
        return view;
    }
    // Returns false if the picture pass is still running after ten seconds. Images and lock marks
    // are filled in by that pass, so tests wait here before they check them.
    bool WaitForPictures()
    {
        return PumpUntil([&] { return !view->IsPassRunning(); }, 10000);
    }
    // Finds the row by its exact label, or -1. Tests ask again each time instead of keeping a
    // number, because refills, sorting and removed entries move the rows.
    int32_t RowOf(const char16_t* label)
    {
        for (int32_t row = 0; row < view->GetItemCount(); ++row)
            if (view->Entry(row) && view->Entry(row)->text.EqualsExact(VokText(label)))
                return row;
        return -1;
    }
    POINT CentreOf(int32_t row)
    {
        // Aims at the icon and not at the whole row, whose middle may fall between icon and label.
        // The point is relative to the view, as mouse messages expect.
        RECT r = view->GetItemRect(row, LVIR_ICON);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The messages are posted, not sent, so the button release is already queued when the view
    // handles the press; a handler that waits for the release inside the press would otherwise
    // wait in vain. A double click is press, release, double click, release, the sequence Windows
    // itself produces.
    void Click(int32_t row, bool twice)
    {
        const POINT at = CentreOf(row);
        const LPARAM where = MAKELPARAM(at.x, at.y);
        PostMessageW(view->Handle(), WM_MOUSEMOVE, 0, where);
        PostMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, where);
        PostMessageW(view->Handle(), WM_LBUTTONUP, 0, where);
        if (twice) {
            PostMessageW(view->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, where);
            PostMessageW(view->Handle(), WM_LBUTTONUP, 0, where);
        }
        PumpFor(100);
    }

    DialogTemplate m_template;
    std::unique_ptr<LibraryFrame> frame;
    std::unique_ptr<ItemFolder> folder;
    PageView* view = nullptr;
};

// The folder's entries come kind by kind with their pictures; clicking one
// selects it, double-clicking an item file adds it to the job, and a file
// put into the folder shows up by itself.
TEST_F(PageViewTest, ListsTheFolderWithPicturesSelectsOpensAndFollowsTheFolder)
{
    WriteItem(m_library + u"A.ITM", 11, u"first");
    ASSERT_TRUE(WritePicture(m_library + u"A.png", RGB(30, 90, 200)));
    WriteItem(m_library + u"Target.ITM", 12, u"");
    MakeFolder(m_library + u"C.COL");
    MakeFolder(m_library + u"D.CAL");
    // A collection must be a folder and an item must be a file, so X.COL and Y.ITM are left out
    // despite their endings. The hidden H.ITM is left out too, and five of the eight entries
    // remain.
    WriteFile(m_library + u"X.COL", "a file, not a collection");
    MakeFolder(m_library + u"Y.ITM");
    WriteItem(m_library + u"H.ITM", 13, u"");
    SetFileAttributesW(reinterpret_cast<LPCWSTR>((m_library + u"H.ITM").c_str()),
                       FILE_ATTRIBUTE_HIDDEN);
    {
        ShellTools shell;
        const VokText target((m_library + u"Target.ITM").c_str());
        ASSERT_TRUE(shell.CreateShortcut(nullptr, target.CStr(), u"",
                                         VokText((m_library + u"B.LNK").c_str()).CStr()));
    }

    MakeView(1, 1);
    view->SetFolder(folder.get(), 1);
    ASSERT_EQ(5, view->GetItemCount());
    // Kinds come in the order collection, item file, shortcut, catalogue, and by name within a
    // kind: A stands before Target, while C leads the list.
    const char16_t* order[] = {u"C", u"A", u"Target", u"B", u"D"};
    const int32_t kinds[] = {0, 1, 1, 2, 3};
    for (int32_t row = 0; row < 5; ++row) {
        EXPECT_EQ(VokText(order[row]), view->Entry(row)->text) << row;
        EXPECT_EQ(kinds[row], view->Entry(row)->kind) << row;
    }
    ASSERT_TRUE(WaitForPictures());
    // Images made from picture files are numbered after the fixed ones. An entry without a picture
    // shows a fixed image instead, here the one whose number equals its kind.
    EXPECT_GE(view->GetItemImage(RowOf(u"A")), view->FixedImageCount() + 1);
    EXPECT_EQ(1, view->GetItemImage(RowOf(u"Target")));
    EXPECT_EQ(0, view->GetItemImage(RowOf(u"C")));
    EXPECT_EQ(3, view->GetItemImage(RowOf(u"D")));
    PageViewItem* shortcut = view->Entry(RowOf(u"B"));
    EXPECT_EQ(0, shortcut->GetTargetPath().ComparePath(
                     VokText((m_library + u"Target.ITM").c_str()).CStr()));
    ASSERT_NE(nullptr, shortcut->GetItem());
    EXPECT_EQ(12, shortcut->GetItem()->cid);

    Click(RowOf(u"A"), false);
    ASSERT_EQ(1, view->GetSelectedCount());
    EXPECT_EQ(RowOf(u"A"), view->GetSelectedIndex(0));
    ASSERT_FALSE(frame->notices.empty());
    EXPECT_EQ(1, frame->notices.back());

    Click(RowOf(u"A"), true);
    ASSERT_TRUE(PumpUntil([&] { return !frame->events.empty(); }, 3000));
    JobAddItemFiles* added = static_cast<JobAddItemFiles*>(frame->events.back().get());
    ASSERT_EQ(JobEventAddItemFiles, added->code);
    ASSERT_EQ(1, added->paths.Count());
    EXPECT_EQ(0, added->paths.At(0)->ComparePath(VokText((m_library + u"A.ITM").c_str()).CStr()));

    UpdateWindow(frame->Handle());
    PumpFor(100);
    EXPECT_TRUE(VokTestWritePicture(frame->Handle(), "item-page-view.png"));

    // A file saved into the folder from outside joins the list, selected.
    WriteItem(m_library + u"E.ITM", 14, u"");
    // Nobody calls Refill here. The view has to notice the new file by itself, and up to eight
    // seconds are allowed for it.
    ASSERT_TRUE(PumpUntil([&] { return view->GetItemCount() == 6; }, 8000));
    // The newcomer is appended as row 5 and not sorted in after the item A, so the existing rows
    // keep their numbers.
    EXPECT_EQ(VokText(u"E"), view->Entry(5)->text);
    ASSERT_EQ(1, view->GetSelectedCount());
    EXPECT_EQ(5, view->GetSelectedIndex(0));

    // Double-clicking a collection opens it.
    Click(RowOf(u"C"), true);
    const VokText opened((m_library + u"C.COL/").c_str());
    EXPECT_EQ(0, view->GetFolderPath().ComparePath(opened.CStr()));
    EXPECT_EQ(0, view->GetItemCount());
    // Argument 0 merely asks whether the view is in its home folder, 1 goes there. The call with 1
    // returns 0 because the view was still inside the collection when it was made; the next
    // question is answered with 1.
    EXPECT_EQ(0, view->GoHome(0));
    EXPECT_EQ(0, view->GoHome(1));
    EXPECT_EQ(1, view->GoHome(0));
    EXPECT_EQ(6, view->GetItemCount());
}

TEST_F(PageViewTest, SelectionSurvivesARefillAndVanishedEntriesAndLocksShow)
{
    WriteItem(m_library + u"P.ITM", 1, u"");
    WriteItem(m_library + u"Q.ITM", 2, u"");
    WriteItem(m_library + u"R.ITM", 3, u"");
    MakeView(1, 1);
    view->SetFolder(folder.get(), 1);
    ASSERT_TRUE(WaitForPictures());
    // -1 stands for no mark and 0 for a lock, so this value must not be tested as true or false.
    EXPECT_EQ(-1, view->GetLockMark(RowOf(u"P")));

    view->SelectOnly(RowOf(u"Q"), false);
    view->Refill(1);
    ASSERT_EQ(1, view->GetSelectedCount());
    EXPECT_EQ(RowOf(u"Q"), view->GetSelectedIndex(0));

    // The existence of the file makes the lock, whatever its text. The mark follows with the next
    // pass, so each change of the lock file is followed by a new pass and a wait.
    WriteFile(m_library + u"P.LOK", "someone");
    view->StartThumbnailPass(0);
    ASSERT_TRUE(WaitForPictures());
    EXPECT_EQ(0, view->GetLockMark(RowOf(u"P")));
    EXPECT_EQ(0, view->GetTick(RowOf(u"P")));
    DeleteFileW(reinterpret_cast<LPCWSTR>((m_library + u"P.LOK").c_str()));
    view->StartThumbnailPass(0);
    ASSERT_TRUE(WaitForPictures());
    EXPECT_EQ(-1, view->GetLockMark(RowOf(u"P")));

    // Selecting an entry deleted outside the program drops its row.
    DeleteFileW(reinterpret_cast<LPCWSTR>((m_library + u"R.ITM").c_str()));
    // The file is already gone, but its row may still be listed; the click makes the view check
    // the entry and take the row out.
    Click(RowOf(u"R"), false);
    EXPECT_EQ(-1, RowOf(u"R"));
    EXPECT_EQ(2, view->GetItemCount());

    VokText name;
    WriteItem(m_library + u"New Item.ITM", 4, u"");
    WriteItem(m_library + u"New Item2.ITM", 5, u"");
    // New Item and New Item2 both exist, so the first free name is New Item3. The base comes from
    // interface text 136.
    view->MakeUniqueName(name, u".ITM");
    EXPECT_EQ(VokText(u"New Item3"), name);

    EXPECT_EQ(RowOf(u"Q"), view->FindEntry(u"q", 3, 0, -1));
    // Q was written with cid 2 and P with 1, so 2 finds Q. The last argument is the row after
    // which the search begins: -1 starts at the top, and starting from Q's own row finds no
    // further match.
    EXPECT_EQ(RowOf(u"Q"), view->FindEntry(u"2", 39, 0, -1));
    EXPECT_EQ(-1, view->FindEntry(u"2", 39, 0, RowOf(u"Q")));
}

// Leaving a folder writes its layout; coming back restores it. A layout
// file that does not read is reported and left as it is.
TEST_F(PageViewTest, LayoutIsKeptPerFolderAndADamagedFileIsNeverWrittenOver)
{
    WriteItem(m_library + u"P.ITM", 1, u"");
    WriteItem(m_library + u"Q.ITM", 2, u"");
    ItemFolder other(u"Other", VokText((m_folder + u"Other/").c_str()).CStr(), 1, nullptr);
    MakeFolder(m_folder + u"Other/");

    MakeView(1, 0);
    view->SetFolder(folder.get(), 1);
    WaitForPictures();
    PostMessageW(view->Handle(), WM_COMMAND, PageView::CmdAutoArrange, 0);
    PumpFor(50);
    // Automatic arranging has been switched off just before; with it on, a list view moves its
    // icons back into the grid and the position would not last.
    view->SetItemPosition(RowOf(u"Q"), POINT{300, 40});
    PostMessageW(view->Handle(), WM_COMMAND, PageView::CmdReport, 0);
    PumpFor(50);
    // Changing the folder is what writes the layout, so the file is looked for after this call.
    view->SetFolder(&other, 1);
    const std::u16string layoutFile = m_library + u"position.dat";
    ASSERT_TRUE(Exists(layoutFile));
    PageViewInfo stored;
    ASSERT_EQ(PageViewInfo::ReadWhole, stored.ReadFile(VokText(layoutFile.c_str()).CStr()));
    EXPECT_EQ(3, stored.viewMode);
    EXPECT_EQ(0, stored.autoArrange);
    ASSERT_EQ(2, stored.EntryCount());
    EXPECT_GT(stored.columns.Count(), 0);

    // Back in the folder: report view and the stored entries.
    view->SetFolder(folder.get(), 1);
    EXPECT_EQ(3, view->GetViewMode());
    EXPECT_TRUE(view->Layout().Equals(stored));
    // Leaves the folder before its file is damaged. Otherwise the view would be in it with a whole
    // layout and could write that over the damaged bytes on leaving.
    view->SetFolder(&other, 1);

    // Damaged: reported once, and the bytes stay as they were.
    std::string bytes = ReadFile(layoutFile);
    bytes.resize(bytes.size() - 12);
    WriteFile(layoutFile, bytes);
    Messages().clear();
    // The damage costs the stored layout but not the contents: the message is given once and both
    // items are still listed.
    view->SetFolder(folder.get(), 1);
    EXPECT_EQ(1u, Messages().size());
    EXPECT_TRUE(view->LayoutIsDamaged());
    EXPECT_EQ(2, view->GetItemCount());
    view->SetFolder(&other, 1);
    EXPECT_EQ(bytes, ReadFile(layoutFile));

    // Ordered mode too keeps its hands off it.
    delete view;
    view = nullptr;
    MakeView(0, 0);
    view->SetFolder(folder.get(), 1);
    view->SetFolder(&other, 1);
    EXPECT_EQ(bytes, ReadFile(layoutFile));
}

// The properties of the selected item file open on its record under its
// lock; Cancel leaves the file as it was and gives the lock back.
TEST_F(PageViewTest, PropertiesOfTheSelectedItemLockItsFileAndCancelLeavesIt)
{
    const std::u16string file = WriteItem(m_library + u"Shoe.ITM", 21, u"S");
    MakeView(1, 1);
    view->SetFolder(folder.get(), 1);
    ASSERT_TRUE(WaitForPictures());
    const std::string before = ReadFile(file);
    Click(RowOf(u"Shoe"), false);
    ASSERT_EQ(1, view->GetSelectedCount());

    bool lockedMeanwhile = false;
    bool found = false;
    // The step has to be prepared before the command is sent, because SendMessage does not return
    // until the dialog has closed. The step runs meanwhile, inside the dialog's own message loop.
    ModalSteps steps({[&] {
        HWND dialog = ModalSteps::FindDialogWithItem(IDCANCEL);
        // The search goes by a control id, so the result is checked not to be the test's own
        // frame.
        found = dialog && dialog != frame->Handle();
        // Looked up while the dialog is open, as Cancel takes the lock file away again; the
        // outcome is checked after the call.
        lockedMeanwhile = Exists(m_library + u"Shoe.LOK");
        if (found)
            ModalSteps::Click(dialog, IDCANCEL);
    }});
    SendMessageW(view->Handle(), WM_COMMAND, PageView::CmdProperties, 0);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(found);
    EXPECT_TRUE(lockedMeanwhile);
    EXPECT_FALSE(Exists(m_library + u"Shoe.LOK"));
    EXPECT_EQ(before, ReadFile(file));
    // The pass runs again afterwards.
    EXPECT_TRUE(WaitForPictures());
}

// The view commands switch the style; sorting by a column orders numbers
// in names as numbers.
TEST_F(PageViewTest, ViewCommandsSwitchTheStyleAndSortingIsNatural)
{
    // Written in the order plain text comparison would give, where Bend10 comes before Bend2, so
    // the expected order cannot arise from the names alone.
    for (const char16_t* name : {u"Bend1", u"Bend10", u"Bend2"})
        WriteItem(m_library + name + u".ITM", 1, u"");
    MakeView(1, 0);
    view->SetFolder(folder.get(), 1);
    ASSERT_TRUE(WaitForPictures());
    // The view starts with large icons. That mode comes last in the table so that its command,
    // too, has a real change to make.
    const struct { int32_t command; int32_t mode; } cases[] = {
        {PageView::CmdSmallIcons, 1}, {PageView::CmdList, 2}, {PageView::CmdReport, 3},
        {PageView::CmdLargeIcons, 0}};
    for (const auto& c : cases) {
        SendMessageW(view->Handle(), WM_COMMAND, c.command, 0);
        EXPECT_EQ(c.mode, view->GetViewMode()) << c.command;
    }
    SendMessageW(view->Handle(), WM_COMMAND, PageView::CmdSortFirst, 0);
    const char16_t* sorted[] = {u"Bend1", u"Bend2", u"Bend10"};
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_EQ(VokText(sorted[row]), view->Entry(row)->text) << row;
}

// With the per-user switch the control holds only the row count; the rows
// and their pictures come just the same.
TEST_F(PageViewTest, VirtualFoldersKeepTheRowsInTheView)
{
    {
        // Written before MakeView, since the view is expected to be virtual as soon as it exists.
        // The block closes the key before the view is made.
        RegistryKey key(GetProductRegistryKey(u"COMMON", true).CStr(), RegistryKey::ForWriting);
        ASSERT_TRUE(key.SetDword(u"VirtualItemFolders", 1));
    }
    WriteItem(m_library + u"A.ITM", 1, u"");
    ASSERT_TRUE(WritePicture(m_library + u"A.png", RGB(30, 90, 200)));
    WriteItem(m_library + u"B.ITM", 2, u"");
    MakeView(1, 0);
    ASSERT_TRUE(view->IsVirtual());
    view->SetFolder(folder.get(), 1);
    ASSERT_EQ(2, view->GetItemCount());
    // Asks the control itself and not the view: both counts must agree, also after the refill
    // below, because the control requests its rows by number from the view.
    EXPECT_EQ(2, ListView_GetItemCount(view->Handle()));
    ASSERT_TRUE(WaitForPictures());
    EXPECT_GE(view->GetItemImage(RowOf(u"A")), view->FixedImageCount() + 1);
    EXPECT_EQ(1, view->GetItemImage(RowOf(u"B")));
    EXPECT_EQ(VokText(u"B"), view->GetItemText(RowOf(u"B"), 0));

    WriteItem(m_library + u"C.ITM", 3, u"");
    view->Refill(0);
    EXPECT_EQ(3, view->GetItemCount());
    EXPECT_EQ(3, ListView_GetItemCount(view->Handle()));
}
