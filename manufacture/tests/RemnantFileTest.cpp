/*
 * Saves, loads, damages and takes stock from remnant files in a temporary folder. RemnantStock
 * prepares the ground: a material with two gauges, the registered classes, path 33 pointing at
 * that folder, and a handler that counts message boxes. Files are written and loaded by full path,
 * while TakeRemnant is given just a name in the sheet and has to find the file through the
 * configured folder. The quantity stored in the file is the state that takers share, and a .LOK
 * file beside it guards the change.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <memory>
#include <string>

#include "app/ProgramPaths.h"
#include "core/UiMessage.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "manufacture/sheets/RemnantInfo.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/tests/NestTestSupport.h"
#include "persist/FileLock.h"
#include "persist/VokFile.h"
#include "testing/VokStreamCuts.h"
#include "testing/VokTestFolder.h"

namespace {

// Kept outside the fixture because the handler is a plain function without access to an object.
// Each RemnantStock sets it back to 0.
int32_t g_remnantBoxes = 0;

// Answers No at once, so a test that raises a box does not wait for a user.
int32_t CountRemnantBox(const UiMessageRequest&)
{
    ++g_remnantBoxes;
    return IDNO;
}

// A metric database holding one material, a remnant folder of the test's
// own, and message boxes counted instead of shown.
struct RemnantStock {
    nesttest::Database db;
    VokTestFolder folder{"RemnantFiles"};
    // The folder and the handler in force before the test, put back by the destructor because both
    // are settings of the whole process.
    VokText keptFolder;
    UiMessageHandler keptBox;
    int32_t steel;

    RemnantStock()
    {
        MaterialDef* material = new MaterialDef();
        material->name = u"Steel";
        // The order matters: 1.5 becomes gauge index 0 and 3 becomes index 1, the one the tests
        // store and expect back.
        material->AddGauge(new GaugeDef(1.5, 16));
        material->AddGauge(new GaugeDef(3, 11));
        steel = db.database.materials.AddMaterial(material);
        RemnantInfo::RegisterStoredClass();
        RegisterDatabaseClasses();
        // The old path has to be read before the override below replaces it.
        ProgramPaths::Instance()->GetPath(keptFolder, 33, nullptr, false, false, false, false);
        std::u16string path = folder.Folder();
        path.pop_back();
        ProgramPaths::Instance()->Override(33, path.c_str(), false);
        g_remnantBoxes = 0;
        keptBox = SetUiMessageHandler(CountRemnantBox);
    }
    // This body runs before the members are destroyed, so path 33 no longer points at the test
    // folder when the folder object goes.
    ~RemnantStock()
    {
        SetUiMessageHandler(keptBox);
        ProgramPaths::Instance()->Override(33, keptFolder.CStr(), false);
    }

    // Takes the bare remnant name: R7 gives the path of R7.rem in the test folder.
    std::u16string File(const char16_t* name) const
    {
        return folder.Path((std::u16string(name) + u".rem").c_str());
    }

    // Writes a 1200 x 800 remnant of the second gauge with the quantity.
    bool Write(const char16_t* name, int32_t quantity)
    {
        SheetArchive sheet;
        sheet.materialIndex = steel;
        sheet.gaugeIndex = 1;
        sheet.sheetPart = new Part();
        sheet.sheetPart->InsertIsland(nesttest::Box(Island::Outer, 0, 0, 1200, 800));
        RemnantInfo info(sheet);
        // The record made from a sheet starts with quantity 1, so the wanted stock is set
        // afterwards and before saving.
        info.Quantity = quantity;
        return SaveRemnantFile(sheet, File(name).c_str(), &info) == 1;
    }

    // Answers -1 when the file can't be read, which keeps a failed read apart from a stock that is
    // used up at 0.
    int32_t StoredQuantity(const char16_t* name)
    {
        RemnantInfo info;
        return ReadRemnantFile(File(name).c_str(), &info, 0) ? info.Quantity : -1;
    }
};

} // namespace

TEST(RemnantFileTest, RecordSheetAndMaterialComeBackFromTheFile)
{
    RemnantStock stock;
    SheetArchive sheet;
    sheet.materialIndex = stock.steel;
    sheet.gaugeIndex = 1;
    sheet.sheetPart = new Part();
    sheet.sheetPart->InsertIsland(nesttest::Box(Island::Outer, 0, 0, 1200, 800));
    sheet.sheetPart->InsertIsland(nesttest::Box(Island::Inner, 100, 100, 300, 300));

    RemnantInfo info(sheet);
    EXPECT_EQ(1, info.Quantity);
    // Without a source size the sheet's own outline is the reference.
    EXPECT_EQ(0.0, info.UsedPercent);
    info.UnitCost = 2.5;
    info.SourceSize = Size2D(2500, 1250);
    info.Text1 = u"Rack 3";
    info.Text6 = u"Offcut";
    // The document need not exist; just its path is stored. It is compared as a path further down,
    // not as exact text.
    const std::u16string document = stock.folder.Path(u"notes.txt");
    info.DocumentPath = document.c_str();
    const std::u16string path = stock.File(u"R7");
    ASSERT_EQ(1, SaveRemnantFile(sheet, path.c_str(), &info));
    // Saving must not disturb the sheet's own material and gauge indexes.
    EXPECT_EQ(stock.steel, sheet.materialIndex);
    EXPECT_EQ(1, sheet.gaugeIndex);
    // Nothing but the file is left in the folder.
    EXPECT_EQ(1, stock.folder.FileCount());

    // Both objects start blank, so the values checked below come from the file.
    RemnantInfo back;
    SheetArchive loaded;
    // The last argument asks for errors to be shown, so the zero box count that follows means that
    // loading had nothing to report.
    ASSERT_EQ(1, loaded.LoadRemnantFile(path.c_str(), &back, 1));
    EXPECT_EQ(0, g_remnantBoxes);
    EXPECT_EQ(std::u16string(u"Steel"), std::u16string(back.MaterialName.CStr()));
    EXPECT_EQ(3.0, back.GaugeValue);
    EXPECT_EQ(stock.steel, back.Material);
    EXPECT_EQ(1, back.Gauge);
    EXPECT_EQ(1200.0, back.Size.Width());
    EXPECT_EQ(800.0, back.Size.Height());
    EXPECT_EQ(2500.0, back.SourceSize.Width());
    EXPECT_EQ(2.5, back.UnitCost);
    EXPECT_EQ(std::u16string(u"Rack 3"), std::u16string(back.Text1.CStr()));
    EXPECT_EQ(std::u16string(u"Offcut"), std::u16string(back.Text6.CStr()));
    EXPECT_EQ(0, VokText(document.c_str()).ComparePath(back.DocumentPath.CStr()));
    // A date never set reads back as the first of January 2000.
    EXPECT_EQ(2000, back.Date.wYear);
    EXPECT_EQ(1, back.Date.wMonth);
    EXPECT_EQ(1, back.Date.wDay);
    // No name was given to the record or the sheet before saving, so R7 can only stem from the
    // file's name.
    EXPECT_EQ(std::u16string(u"R7"), std::u16string(back.Name.CStr()));

    EXPECT_EQ(std::u16string(u"R7"), std::u16string(loaded.sourceRemnant.CStr()));
    ASSERT_NE(nullptr, loaded.sheetPart);
    EXPECT_EQ(std::u16string(u"R7"), std::u16string(loaded.sheetPart->name.CStr()));
    EXPECT_EQ(stock.steel, loaded.materialIndex);
    EXPECT_EQ(1, loaded.gaugeIndex);
    EXPECT_DOUBLE_EQ(sheet.SheetArea(), loaded.SheetArea());

    // Writing over the file replaces it whole.
    back.Quantity = 4;
    // What was loaded is saved again, which shows that a sheet and record read from a file are
    // complete enough to write.
    ASSERT_EQ(1, SaveRemnantFile(loaded, path.c_str(), &back));
    EXPECT_EQ(4, stock.StoredQuantity(u"R7"));
    EXPECT_EQ(1, stock.folder.FileCount());
}

TEST(RemnantFileTest, DamagedOrMissingFilesFailWhetherOrNotErrorsAreShown)
{
    RemnantStock stock;
    // The undamaged file supplies the bytes for the cut cases and is loaded itself at the end as a
    // control.
    ASSERT_TRUE(stock.Write(u"Whole", 2));
    std::string bytes;
    {
        VokFile in(stock.File(u"Whole").c_str());
        ASSERT_TRUE(in.Open(VokFile::ModeRead));
        bytes.resize(size_t(in.Size()));
        ASSERT_EQ(in.Size(), in.Read(&bytes[0], in.Size()));
        in.Close();
    }
    // A file this long keeps the cuts meaningful, and size() - 8 below can't wrap round.
    ASSERT_GT(bytes.size(), 64u);
    struct Case {
        const char16_t* name;
        std::string content;
        bool write;
    };
    // For a file of 1000 bytes, Cut keeps 500 and NoDatabase keeps 992, so the second loses just
    // its tail. Missing is never written, and Noise has nothing of the format in it.
    const Case cases[] = {
        {u"Missing", "", false},
        {u"Cut", bytes.substr(0, bytes.size() / 2), true},
        {u"NoDatabase", bytes.substr(0, bytes.size() - 8), true},
        {u"Noise", std::string(200, '\x5a'), true},
    };
    for (const Case& c : cases) {
        if (c.write) {
            VokFile out(stock.File(c.name).c_str());
            ASSERT_TRUE(out.Open(VokFile::ModeWrite));
            out.Write(c.content.data(), c.content.size());
            // The close is checked too, so a case can't pass merely because its damaged file was
            // not finished.
            ASSERT_TRUE(out.Close());
        }
        for (int32_t report = 0; report <= 1; ++report) {
            SheetArchive sheet;
            // The name and the quantity 9 are marks that occur in none of the files. If a failed
            // load had already copied something, one of them would have changed.
            sheet.sourceRemnant = u"Before";
            RemnantInfo info;
            info.Quantity = 9;
            EXPECT_EQ(0, sheet.LoadRemnantFile(stock.File(c.name).c_str(), &info, report))
                << VokTestNarrow(c.name) << " report " << report;
            // What failed to read leaves the sheet and the record alone.
            EXPECT_EQ(std::u16string(u"Before"), std::u16string(sheet.sourceRemnant.CStr()));
            EXPECT_EQ(nullptr, sheet.sheetPart);
            EXPECT_EQ(9, info.Quantity);
        }
    }
    // The same reader accepts the whole file, so the failures above come from the damage and not
    // from the setup.
    RemnantInfo info;
    EXPECT_EQ(1, ReadRemnantFile(stock.File(u"Whole").c_str(), &info, 0));
    EXPECT_EQ(2, info.Quantity);
}

TEST(RemnantFileTest, EveryCutOrDamagedFileFailsAndNothingIsTakenFromIt)
{
    RemnantStock stock;
    // Taking a remnant reads its file and writes the lowered stock back.
    VokCheckStoredKind({"remnant file",
                        [&stock](const std::u16string&) { return stock.Write(u"Cut", 3); },
                        [](const std::u16string& path) {
                            // The verdict is that of the load alone. The take that follows runs
                            // the reading and writing back on the same damaged file, and its
                            // answer is not looked at.
                            SheetArchive read;
                            RemnantInfo info;
                            const bool ok = read.LoadRemnantFile(path.c_str(), &info, 0) == 1;
                            SheetArchive taker;
                            // Taking goes by name, so this must match the file that the writer
                            // above produces and that is passed to the check below.
                            taker.sourceRemnant = u"Cut";
                            taker.TakeRemnant(nullptr);
                            return ok;
                        }},
                       stock.File(u"Cut"));
}

TEST(RemnantFileTest, TakingLowersTheStockOnceAndOnlyUnderTheLock)
{
    RemnantStock stock;
    ASSERT_TRUE(stock.Write(u"R1", 1));

    // The stock goes from 1 to 0, and remnantStockUpdated then marks this sheet as having taken
    // its share. The mark belongs to the sheet, while the used-up stock is what stops another one.
    SheetArchive first;
    first.sourceRemnant = u"R1";
    EXPECT_EQ(1, first.TakeRemnant(nullptr));
    EXPECT_EQ(1, first.remnantStockUpdated);
    EXPECT_EQ(0, stock.StoredQuantity(u"R1"));
    // A second take from the same sheet takes nothing more.
    EXPECT_EQ(0, first.TakeRemnant(nullptr));
    // Another sheet finds the stock used up.
    SheetArchive second;
    second.sourceRemnant = u"R1";
    EXPECT_EQ(0, second.TakeRemnant(nullptr));
    EXPECT_EQ(0, second.remnantStockUpdated);

    // While another holder has the file's lock, nothing is taken.
    ASSERT_TRUE(stock.Write(u"R2", 3));
    // The lock for R2.rem is the file R2.LOK in the same folder: the star in the pattern stands
    // for the remnant's name.
    VokFile* held = CreateLockFile(stock.File(u"R2").c_str(), nullptr, u"*.LOK", u"Other");
    ASSERT_NE(nullptr, held);
    SheetArchive blocked;
    // This time the name is in offcutRemnant, which TakeRemnant must honour as it does
    // sourceRemnant.
    blocked.offcutRemnant = u"R2";
    EXPECT_EQ(0, blocked.TakeRemnant(nullptr));
    EXPECT_EQ(0, blocked.remnantStockUpdated);
    EXPECT_EQ(3, stock.StoredQuantity(u"R2"));
    ReleaseLockFile(held);
    // The blocked attempt left remnantStockUpdated at 0, so the same sheet may try again once the
    // lock is free, and the stock falls from 3 to 2.
    EXPECT_EQ(1, blocked.TakeRemnant(nullptr));
    EXPECT_EQ(2, stock.StoredQuantity(u"R2"));
    // The lock is given back.
    EXPECT_FALSE(VokFile(stock.folder.Path(u"R2.LOK").c_str()).Exists());

    // A remnant recorded as not kept is taken without a file.
    SheetArchive unkept;
    unkept.sourceRemnant = u"Gone";
    unkept.remnantWithoutFile = 1;
    EXPECT_EQ(1, unkept.TakeRemnant(nullptr));
    EXPECT_EQ(1, unkept.remnantStockUpdated);
    // The mark is used up by the take, and remnantStockUpdated stands in its place.
    EXPECT_EQ(0, unkept.remnantWithoutFile);
    // A missing file is reported and nothing is taken.
    SheetArchive missing;
    missing.sourceRemnant = u"Nowhere";
    EXPECT_EQ(0, missing.TakeRemnant(nullptr));
    // One box in the whole test: the used-up stock, the held lock and the remnant without a file
    // were passed over silently.
    EXPECT_EQ(1, g_remnantBoxes);
}

TEST(RemnantFileTest, TheLockIsCountedAndNotCopied)
{
    RemnantStock stock;
    const std::u16string path = stock.File(u"R3");
    const std::u16string lockFile = stock.folder.Path(u"R3.LOK");
    // No remnant file is written in this test, so a lock needs just the path and not an existing
    // file.
    RemnantInfo info(stock.steel, 0, Size2D(2000, 1000), 2);
    EXPECT_EQ(2000.0, info.SourceSize.Width());
    EXPECT_EQ(0.0, info.UsedPercent);
    // This constructor fills in the date, whereas the record made from a sheet leaves it unset.
    EXPECT_NE(0, info.Date.wYear);
    ASSERT_TRUE(info.Lock(path.c_str(), nullptr));
    // The second call by the same holder raises the count to 2. The first Unlock below brings it
    // to 1 and the lock file stays; the second brings it to 0 and the file goes.
    EXPECT_TRUE(info.Lock(path.c_str(), nullptr));
    RemnantInfo copy(info);
    // A copy that shared the lock would give it back on its own destruction while the first record
    // still relied on it.
    EXPECT_FALSE(copy.IsLocked());
    EXPECT_EQ(2, copy.Quantity);
    info.Unlock();
    EXPECT_TRUE(VokFile(lockFile.c_str()).Exists());
    info.Unlock();
    EXPECT_FALSE(VokFile(lockFile.c_str()).Exists());
    // A record destroyed while locked gives its lock back.
    {
        RemnantInfo held;
        ASSERT_TRUE(held.Lock(path.c_str(), nullptr));
        EXPECT_TRUE(VokFile(lockFile.c_str()).Exists());
    }
    EXPECT_FALSE(VokFile(lockFile.c_str()).Exists());
}
