// The item library's pieces: the folder layout record in its file and the
// library entries (reading, pictures, renaming).
#include "job/tests/JobTestSupport.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/UiText.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/wBitmap.h"
#include "item/ItemStruct.h"
#include "job/document/JobClasses.h"
#include "job/itemlib/PageViewInfo.h"
#include "job/itemlib/PageViewItem.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"
#include "reports/designers/ReportColumn.h"
#include "testing/patternbench/PatternBench.h"

namespace {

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

POINT NoPlace()
{
    return POINT{PageViewInfo::NoPosition, PageViewInfo::NoPosition};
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
        RECT inner = {16, 16, 48, 48};
        FillRect(surface.GetDC(), &inner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        surface.SetBitmap(nullptr);
    }
    return bitmap.SaveAs(VokText(path.c_str()).CStr(), 0);
}

// Moves the file's last-write time on, as a later save would.
void StampLater(const std::u16string& path, int seconds)
{
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), FILE_WRITE_ATTRIBUTES, 0,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart += uint64_t(seconds) * 10000000ull;
    now.dwLowDateTime = t.LowPart;
    now.dwHighDateTime = t.HighPart;
    SetFileTime(h, nullptr, nullptr, &now);
    CloseHandle(h);
}

WIN32_FIND_DATAW EntryRecord(const char16_t* fileName)
{
    WIN32_FIND_DATAW record = {};
    for (int i = 0; fileName[i] && i < MAX_PATH - 1; ++i)
        record.cFileName[i] = fileName[i];
    return record;
}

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
        m_oldTexts = SetUiTextSource(&ItemLibraryTestText);
        m_library = m_folder + u"Ducts/";
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(m_library.c_str()), nullptr);
    }
    void TearDown() override
    {
        SetUiTextSource(m_oldTexts);
        delete m_app;
        delete m_database;
        JobTestEnvironment::TearDown();
    }

    std::u16string WriteItem(const std::u16string& path, int32_t cid, const char16_t* alias)
    {
        ItemStruct item;
        item.cid = cid;
        item.alias = alias;
        item.quantity = 1;
        EXPECT_TRUE(item.SaveFile(VokText(path.c_str()).CStr(), 0));
        return path;
    }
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
    uint32_t ClassId() const override { return PageViewInfo::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        int32_t mode = 1, arrange = 0;
        archive.Transfer(mode);
        archive.Transfer(arrange);
        archive.NextSection();
        int32_t n = 3;
        archive.Transfer(n);
        for (const char16_t* name : {u"Bend", u"Tee", u"Cap"}) {
            VokText text(name);
            archive.TransferText(text);
        }
        const int32_t large[] = {-40, -10, 60, 5, PageViewInfo::NoPosition,
                                 PageViewInfo::NoPosition};
        archive.Transfer(n);
        for (int32_t v : large)
            archive.Transfer(v);
        const int32_t small[] = {3, 4, 10, 20, 30, 40};
        archive.Transfer(n);
        for (int32_t v : small)
            archive.Transfer(v);
        int32_t orders = 1;
        archive.Transfer(orders);
        int32_t first = 2;
        archive.Transfer(first);
        archive.NextSection();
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
    written.AddEntry(VokText(), NoPlace(), NoPlace(), -1);
    written.AddEntry(VokText(u"Tee"), POINT{200, 20}, POINT{30, 2}, 1);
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
        StoreArchive archive(VokText(path.c_str()).CStr(), StoreArchive::Writing, 3, 0, nullptr,
                             false, StoreArchive::TextModeDefault);
        archive.TransferObject(&earlier);
        ASSERT_TRUE(archive.CloseFile());
    }
    PageViewInfo old;
    ASSERT_EQ(PageViewInfo::ReadWhole, old.ReadFile(VokText(path.c_str()).CStr()));
    ASSERT_EQ(3, old.largePositions.Count());
    EXPECT_EQ(0, old.largePositions.At(0).x);
    EXPECT_EQ(0, old.largePositions.At(0).y);
    EXPECT_EQ(100, old.largePositions.At(1).x);
    EXPECT_EQ(15, old.largePositions.At(1).y);
    EXPECT_EQ(PageViewInfo::NoPosition, old.largePositions.At(2).x);
    EXPECT_EQ(3, old.smallPositions.At(0).x); // nothing negative: unmoved
    ASSERT_EQ(3, old.orders.Count());
    EXPECT_EQ(2, old.orders.At(0));
    EXPECT_EQ(-1, old.orders.At(2));
}

TEST_F(ItemLibraryTest, LayoutRecordTellsAMissingFileFromADamagedOne)
{
    const VokText path((m_library + u"position.dat").c_str());
    PageViewInfo info;
    EXPECT_EQ(PageViewInfo::ReadNone, info.ReadFile(path.CStr()));

    PageViewInfo written;
    for (int i = 0; i < 4; ++i)
        written.AddEntry(VokText(u"Entry"), POINT{i, i}, POINT{i, i}, i);
    ASSERT_TRUE(written.WriteFile(path.CStr()));
    std::string bytes = ReadFile(path.CStr());
    ASSERT_GT(bytes.size(), 40u);
    // A name count far beyond what the file holds.
    std::string damaged = bytes;
    const size_t at = damaged.find(std::string("\x04\x00\x00\x00", 4));
    ASSERT_NE(std::string::npos, at);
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
    std::unique_ptr<wBitmap> first(entry.GetPicture(nullptr));
    ASSERT_NE(nullptr, first.get());
    EXPECT_EQ(64, first->GetSize().cx);
    EXPECT_EQ(nullptr, entry.GetPicture(nullptr));
    StampLater(m_library + u"Tee.png", 5);
    std::unique_ptr<wBitmap> again(entry.GetPicture(nullptr));
    EXPECT_NE(nullptr, again.get());

    // A catalogue without a picture beside it takes the one inside it.
    MakeFolder(m_library + u"Flanges.CAL");
    ASSERT_TRUE(WritePicture(m_library + u"Flanges.CAL/Flanges.png", RGB(0, 150, 0)));
    PageViewItem catalogue(nullptr, VokText((m_library + u"Flanges.CAL").c_str()), 5,
                           PageViewItem::KindCatalogue, EntryRecord(u"Flanges.CAL"));
    EXPECT_EQ(0, catalogue.GetPicturePath().ComparePath(
                     VokText((m_library + u"Flanges.CAL/Flanges.png").c_str()).CStr()));
    std::unique_ptr<wBitmap> inside(catalogue.GetPicture(nullptr));
    EXPECT_NE(nullptr, inside.get());
}

TEST_F(ItemLibraryTest, RenameMovesTheEntryWithItsPictureAndSound)
{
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
        VokFile::DeleteTree(VokText(m_library.c_str()).CStr(), false);
        MakeFolder(m_library);
        const std::u16string from = m_library + c.from;
        WriteItem(from + u".ITM", 7, u"");
        ASSERT_TRUE(WritePicture(from + u".png", RGB(200, 0, 0)));
        WriteFile(from + u".WAV", "RIFF");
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
    const std::string own = ReadFile(m_library + u"Cap.png");
    PageViewItem entry(nullptr, VokText((m_library + u"Cap.ITM").c_str()), 5,
                       PageViewItem::KindItemFile, EntryRecord(u"Cap.ITM"));
    entry.Refresh();
    std::unique_ptr<wBitmap> picture(entry.GetPicture(nullptr));
    ASSERT_EQ(1, entry.Rename(VokText(u"End")));
    EXPECT_EQ(own, ReadFile(m_library + u"End.png"));
    EXPECT_FALSE(Exists(m_library + u"Cap.png"));
    EXPECT_EQ(0, entry.picturePath.ComparePath(VokText((m_library + u"End.png").c_str()).CStr()));
}

