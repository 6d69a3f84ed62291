/*
 * Checks printer settings, their stored form and the drawing surface that uses them. Settings
 * travel through archives in memory, through definition files and through the legacy .PRD layout,
 * with damaged input at each stage. The fixture records messages instead of showing them and gives
 * each test its own folder. Results that depend on the installed printers are checked for either
 * outcome, and geometry runs on a memory context.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "core/DynPtrArray.h"
#include "core/UiMessage.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"
#include "reports/print/PrinterDisplay.h"
#include "reports/print/PrinterDisplaySettings.h"
#include "testing/VokStreamCuts.h"

namespace {

// Holds copies of the texts, so they can be checked long after the message call has returned.
struct Shown
{
    std::string text;
    std::string caption;
    uint32_t flags;
};

// Points at the fixture's list while one of its tests runs and is null otherwise; RecordBox then
// drops the message.
std::vector<Shown>* g_shown = nullptr;

int32_t RecordBox(const UiMessageRequest& request)
{
    if (g_shown)
        g_shown->push_back({VokTestNarrow(request.text), VokTestNarrow(request.caption),
                            request.flags});
    return IDOK;
}

// Messages are recorded, not shown; files go to a folder of their own.
class PrinterFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        g_shown = &shown;
        m_oldBox = SetUiMessageHandler(RecordBox);
        char16_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        folder = VokText(temp);
        VokText name;
        // The process id keeps two test runs at the same time out of each other's files.
        name.Format(u"vokprint%u\\", unsigned(GetCurrentProcessId()));
        folder += name;
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(folder.CStr()), nullptr);
    }

    void TearDown() override
    {
        // The old handler goes back before the list is unhooked, so no message is lost to an empty
        // recorder.
        SetUiMessageHandler(m_oldBox);
        g_shown = nullptr;
        // All tests of one process use the same folder name, so what one leaves behind would be
        // found by the next.
        VokFile::DeleteTree(folder.CStr(), false);
    }

    VokText PathOf(const char16_t* name) const { return folder + name; }

    // True for folders as well as files, which the check on keep.PRD relies on.
    bool FileThere(const VokText& path) const
    {
        return GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.CStr()))
               != INVALID_FILE_ATTRIBUTES;
    }

    void WriteBytes(const VokText& path, const std::vector<uint8_t>& bytes)
    {
        VokFile file(path.CStr());
        ASSERT_TRUE(file.Open(VokFile::ModeWrite));
        ASSERT_EQ(bytes.size(), file.Write(bytes.data(), bytes.size()));
        ASSERT_TRUE(file.Close());
    }

    std::vector<uint8_t> ReadBytes(const VokText& path) const
    {
        VokFile file(path.CStr());
        std::vector<uint8_t> bytes;
        // A file that cannot be opened gives an empty vector, the same as an empty file.
        if (!file.Open(VokFile::ModeRead))
            return bytes;
        bytes.resize(size_t(file.Size()));
        // Trims the buffer to what was really read, should that be less than the size.
        bytes.resize(file.Read(bytes.data(), bytes.size()));
        file.Close();
        return bytes;
    }

    bool Saw(const char* caption) const
    {
        for (const Shown& s : shown)
            if (s.caption == caption)
                return true;
        return false;
    }

    std::vector<Shown> shown;
    VokText folder;

private:
    UiMessageHandler m_oldBox = nullptr;
};

// A surface that can be given a device context of the test's own.
class TestSurface : public PrinterDisplay
{
public:
    // The cast picks the constructor that takes a text, as a surface can also be built from
    // another surface. UseDC is made public below for the geometry test.
    TestSurface() : PrinterDisplay(static_cast<const char16_t*>(nullptr)) {}
    using PrinterDisplay::UseDC;
};

void FillSettings(PrinterDisplaySettings& s)
{
    // The name has a character outside ASCII, and the four margins all differ, so lost characters
    // or swapped sides show up.
    s.deviceName = u"Plotter \u00e9 7";
    s.marginUnits = PrinterDisplaySettings::HundredthsOfInch;
    s.leftMargin = 11.5;
    s.rightMargin = 22.25;
    s.topMargin = 33.0;
    s.bottomMargin = 44.75;
    // 300 bytes are more than the 220 of a DEVMODEW, which leaves 80 for trimming. The pattern
    // wraps at 256: byte 40 is 280 - 256 = 24.
    uint8_t block[300];
    for (int i = 0; i < 300; ++i)
        block[i] = uint8_t(i * 7);
    s.SetDevMode(block, 300);
}

void ExpectSameSettings(const PrinterDisplaySettings& a, const PrinterDisplaySettings& b)
{
    EXPECT_EQ(VokTestNarrow(a.deviceName.CStr()), VokTestNarrow(b.deviceName.CStr()));
    EXPECT_EQ(a.marginUnits, b.marginUnits);
    EXPECT_DOUBLE_EQ(a.leftMargin, b.leftMargin);
    EXPECT_DOUBLE_EQ(a.rightMargin, b.rightMargin);
    EXPECT_DOUBLE_EQ(a.topMargin, b.topMargin);
    EXPECT_DOUBLE_EQ(a.bottomMargin, b.bottomMargin);
    // Equal sizes have to be certain before the comparison below, which reads that many bytes from
    // both blocks.
    ASSERT_EQ(a.devModeSize, b.devModeSize);
    if (a.devModeSize > 0) {
        ASSERT_NE(nullptr, b.devMode);
        EXPECT_EQ(0, memcmp(a.devMode, b.devMode, size_t(a.devModeSize)));
    }
}

// The legacy layout: optional version word, counted name, DEVMODE, units,
// margins left, top, right, bottom.
std::vector<uint8_t> LegacyFile(bool versionWord, const std::u16string& name, int32_t devSize,
                                int32_t units, const double margins[4])
{
    std::vector<uint8_t> out;
    auto put = [&out](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    if (versionWord) {
        // A character count here is at least 1, so a negative word cannot be mistaken for one.
        int32_t version = -2;
        put(&version, 4);
    }
    // Counts the closing zero: "Lab" gives 4 characters in 8 bytes, which puts the DEVMODE size at
    // offset 12 when there is no version word.
    int32_t count = int32_t(name.size()) + 1;
    put(&count, 4);
    put(name.c_str(), size_t(count) * 2);
    put(&devSize, 4);
    // Byte i holds i, so a block of 230 ends in 229 and a shifted read would be noticed.
    for (int32_t i = 0; i < devSize; ++i)
        out.push_back(uint8_t(i));
    put(&units, 4);
    for (int i = 0; i < 4; ++i)
        put(&margins[i], 8);
    return out;
}

// Writes the printer settings record with a DEVMODE size the bytes do not
// back up.
class ForgedSettings : public Storable
{
public:
    // Takes the id of the real settings class, so the reader accepts the record as one of its own.
    uint32_t ClassId() const override { return PrinterDisplaySettings::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        // Name, four margins, units and a new section follow the order of the real record. Reading
        // therefore gets as far as the size before anything is wrong.
        VokText name(u"Forged");
        double margin = 5;
        int32_t units = 0;
        archive.TransferText(name);
        for (int i = 0; i < 4; ++i)
            archive.TransferDouble(margin);
        archive.TransferInt32(units);
        archive.NextSection();
        // Announces 2147483392 bytes, while only the four of the next integer follow.
        int32_t size = 0x7FFFFF00;
        archive.TransferInt32(size);
        int32_t few = 0x01020304;
        archive.TransferInt32(few);
        archive.EndObject();
    }
};

} // namespace

TEST(PrinterDisplaySettings, DefaultsResetAssignAndTrim)
{
    PrinterDisplaySettings s;
    EXPECT_TRUE(s.deviceName.IsEmpty());
    EXPECT_EQ(nullptr, s.devMode);
    EXPECT_EQ(0, s.devModeSize);
    EXPECT_EQ(0, s.marginUnits);
    EXPECT_DOUBLE_EQ(20.0, s.leftMargin);
    EXPECT_DOUBLE_EQ(20.0, s.bottomMargin);
    // Unit 0 counts tenths of a millimetre, so 20 is 2 mm.
    EXPECT_DOUBLE_EQ(2.0, s.ToMm(s.leftMargin));
    EXPECT_EQ(9120501u, s.ClassId());

    FillSettings(s);
    // Clone hands over a new object that the caller has to delete.
    std::unique_ptr<PrinterDisplaySettings> clone(s.Clone());
    ExpectSameSettings(s, *clone);
    EXPECT_NE(s.devMode, clone->devMode);   // a copy of its own
    PrinterDisplaySettings copied(s);
    ExpectSameSettings(s, copied);

    // Margin units: tenths of a millimetre, hundredths of an inch, others 0.
    EXPECT_DOUBLE_EQ(20 * 0.254, s.ToMm(20));
    // Unit 2 is neither of the two known ones, so each margin counts as 0 instead of being read in
    // a wrong unit.
    s.marginUnits = 2;
    EXPECT_DOUBLE_EQ(0, s.ToMm(20));

    clone->TrimDevMode();
    // The 300 bytes shrink to the 220 of the public structure. The size fields end at offset 72,
    // so the 148 bytes from there on must be untouched, and the driver's extra size has to be 0 to
    // match the shorter block.
    EXPECT_EQ(220, clone->devModeSize);
    EXPECT_EQ(0, memcmp(s.devMode + 72, clone->devMode + 72, 220 - 72));
    EXPECT_EQ(0, reinterpret_cast<DEVMODEW*>(clone->devMode)->dmDriverExtra);
    clone->FreeDevMode();
    EXPECT_EQ(nullptr, clone->devMode);
    EXPECT_EQ(0, clone->devModeSize);

    // Compared with a new object, so a field that Reset forgets would differ.
    s.Reset();
    ExpectSameSettings(PrinterDisplaySettings(), s);
}

TEST(PrinterDisplaySettings, StoredAndReadBackAndRegistered)
{
    // Registration comes first, since the reader below has to create the object from its stored
    // class id.
    Application::RegisterClasses();
    StorableRegistry* registry = StorableRegistry::Instance();
    EXPECT_EQ("PrinterDisplaySettings", VokTestNarrow(registry->ClassName(9120501).CStr()));

    PrinterDisplaySettings saved;
    FillSettings(saved);
    ByteBuffer bytes;
    StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(writer.WriteObjectToBuffer(&saved, bytes));
    StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, 0);
    // The reader creates the object, and the test owns it from here on.
    std::unique_ptr<Storable> made(reader.ReadObjectFromBuffer(bytes));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(0u, reader.ErrorBits());
    auto* read = dynamic_cast<PrinterDisplaySettings*>(made.get());
    ASSERT_NE(nullptr, read);
    ExpectSameSettings(saved, *read);

    // Reading replaces what the object held, a DEVMODE included.
    PrinterDisplaySettings empty;
    ByteBuffer none;
    StoreArchive writer2(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(writer2.WriteObjectToBuffer(&empty, none));
    StoreArchive reader2(StoreArchive::Reading, 1, 0, nullptr, 0);
    EXPECT_TRUE(reader2.ReadIntoObjectFromBuffer(read, none));
    // The object held 300 bytes of DEVMODE before; none of them may survive reading a record
    // without one.
    ExpectSameSettings(empty, *read);
}

TEST_F(PrinterFixture, EightBitStreamKeepsNameAndMarginsButDropsDevMode)
{
    PrinterDisplaySettings saved;
    FillSettings(saved);
    // Plain ASCII, so the name comes through the 8-bit text mode whatever the code page.
    saved.deviceName = u"Office";
    ByteBuffer bytes;
    StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeAnsi);
    ASSERT_TRUE(writer.WriteObjectToBuffer(&saved, bytes));
    PrinterDisplaySettings read;
    StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, 0);
    reader.ReadIntoObjectFromBuffer(&read, bytes);
    EXPECT_EQ("Office", VokTestNarrow(read.deviceName.CStr()));
    EXPECT_DOUBLE_EQ(saved.rightMargin, read.rightMargin);
    EXPECT_EQ(saved.marginUnits, read.marginUnits);
    // A DEVMODE from an 8-bit stream is not kept, and the size goes to 0 with it. Name, margins
    // and units stay, and the user gets one message.
    EXPECT_EQ(nullptr, read.devMode);
    EXPECT_EQ(0, read.devModeSize);
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Problem Loading File", shown[0].caption);
    EXPECT_NE(std::string::npos, shown[0].text.find("Non-Unicode printer definition"));
    EXPECT_TRUE(shown[0].flags & MB_ICONERROR);
}

TEST_F(PrinterFixture, DevModeSizeBeyondTheStreamIsRefused)
{
    ForgedSettings forged;
    ByteBuffer bytes;
    StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(writer.WriteObjectToBuffer(&forged, bytes));
    PrinterDisplaySettings read;
    StoreArchive reader(StoreArchive::Reading, 1, ~0u, nullptr, 0);
    reader.ReadIntoObjectFromBuffer(&read, bytes);
    // The read must end in an error with pointer and size both cleared, so that no later user
    // trusts a size without a block.
    EXPECT_NE(0u, reader.ErrorBits());
    EXPECT_EQ(nullptr, read.devMode);
    EXPECT_EQ(0, read.devModeSize);
}

TEST_F(PrinterFixture, DefinitionFilesWrittenAndReadBack)
{
    struct Case { const char16_t* given; const char16_t* onDisk; } cases[] = {
        {u"MISPRINT", u"MISPRINT.PMD"},       // no extension: .PMD added
        {u"labels.cfg", u"labels.cfg"},        // any other extension: as named
        {u"Report.pmd", u"Report.pmd"},
    };
    for (const Case& c : cases) {
        TestSurface writer;
        FillSettings(*writer.Settings());
        ASSERT_TRUE(writer.SaveDefinitionAs(PathOf(c.given).CStr())) << VokTestNarrow(c.given);
        EXPECT_TRUE(FileThere(PathOf(c.onDisk))) << VokTestNarrow(c.onDisk);
        // The surface keeps the path as given; .PMD is added only for the file on disk.
        EXPECT_EQ(VokTestNarrow(PathOf(c.given).CStr()),
                  VokTestNarrow(writer.DefinitionPath().CStr()));

        TestSurface reader;
        // Starts from defaults, so that equal settings can only have come from the file.
        reader.Settings()->Reset();
        reader.SetDefinitionPath(PathOf(c.given).CStr());
        ASSERT_TRUE(reader.LoadDefinition()) << VokTestNarrow(c.given);
        ExpectSameSettings(*writer.Settings(), *reader.Settings());
    }

    // The file is always a UTF-16 stream, whatever the user's text mode.
    TestSurface reader;
    reader.SetDefinitionPath(PathOf(u"MISPRINT").CStr());
    shown.clear();
    ASSERT_TRUE(reader.LoadDefinition());
    // An 8-bit file would lose its DEVMODE and raise a message, so a block without a message shows
    // that the file is UTF-16.
    EXPECT_NE(nullptr, reader.DevMode());
    EXPECT_TRUE(shown.empty());

    // A missing file: false and no message; an empty path reads nothing.
    reader.SetDefinitionPath(PathOf(u"absent").CStr());
    EXPECT_FALSE(reader.LoadDefinition());
    reader.SetDefinitionPath(u"");
    EXPECT_FALSE(reader.LoadDefinition());
    EXPECT_FALSE(reader.SaveDefinition());
    EXPECT_TRUE(shown.empty());

    // A damaged file leaves defaults, not half-read settings.
    std::vector<uint8_t> junk = {1, 0, 0, 0, 0xB5, 0x49, 0x04, 0x01, 9, 9, 9};
    WriteBytes(PathOf(u"junk.PMD"), junk);
    // Filled first, so the check below can tell a reset to defaults from settings that were left
    // alone.
    FillSettings(*reader.Settings());
    reader.SetDefinitionPath(PathOf(u"junk").CStr());
    EXPECT_FALSE(reader.LoadDefinition());
    ExpectSameSettings(PrinterDisplaySettings(), *reader.Settings());
    // ... and is never saved over, though another file may still be written.
    EXPECT_FALSE(reader.SaveDefinition());
    EXPECT_TRUE(ReadBytes(PathOf(u"junk.PMD")) == junk);
    EXPECT_TRUE(reader.SaveDefinitionAs(PathOf(u"mended").CStr()));

    // Every cut and every damaged length word of a small definition.
    TestSurface small;
    FillSettings(*small.Settings());
    // Four bytes keep the file short, since each possible cut of it is tried.
    const uint8_t devMode[4] = {1, 2, 3, 4};
    small.Settings()->SetDevMode(devMode, 4);
    VokCheckStoredKind({"printer definition",
                        [&small](const std::u16string& path) {
                            return small.SaveDefinitionAs(path.c_str());
                        },
                        [&reader](const std::u16string& path) {
                            reader.SetDefinitionPath(path.c_str());
                            // Saving follows even a failed load, so each damaged copy also tests
                            // that it is not written over.
                            const bool ok = reader.LoadDefinition();
                            reader.SaveDefinition();
                            return ok;
                        }},
                       PathOf(u"cuts.PMD").CStr());
}

TEST_F(PrinterFixture, LegacyDefinitionRead)
{
    const double margins[4] = {10.0, 20.0, 30.0, 40.0};   // left, top, right, bottom
    for (bool versionWord : {true, false}) {
        // The extension alone marks a legacy file, in either case.
        VokText path = PathOf(versionWord ? u"old1.PRD" : u"old2.prd");
        WriteBytes(path, LegacyFile(versionWord, u"HP LaserJet", 230, 1, margins));
        TestSurface surface;
        surface.SetDefinitionPath(path.CStr());
        shown.clear();
        ASSERT_TRUE(surface.LoadDefinition()) << versionWord;
        const PrinterDisplaySettings& s = *surface.Settings();
        EXPECT_EQ("HP LaserJet", VokTestNarrow(s.deviceName.CStr()));
        // Has to hold before byte 229 is read below.
        ASSERT_EQ(230, s.devModeSize);
        EXPECT_EQ(229, s.devMode[229]);
        EXPECT_EQ(1, s.marginUnits);
        EXPECT_DOUBLE_EQ(10.0, s.leftMargin);
        EXPECT_DOUBLE_EQ(20.0, s.topMargin);
        // The file stores left, top, right, bottom, so the third number belongs to the right
        // margin. Reading in another order would swap 20 and 30.
        EXPECT_DOUBLE_EQ(30.0, s.rightMargin);
        EXPECT_DOUBLE_EQ(40.0, s.bottomMargin);
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(FileThere(path));
        // Never written back in the legacy form.
        EXPECT_FALSE(surface.SaveDefinition());
    }
}

TEST_F(PrinterFixture, BadLegacyDefinitionRefusedAndDeleted)
{
    const double margins[4] = {10.0, 20.0, 30.0, 40.0};
    std::vector<uint8_t> whole = LegacyFile(false, u"Lab", 8, 0, margins);
    // The first character is made of the bytes 41 4C, two 8-bit letters, so the name looks like
    // 8-bit text read as UTF-16.
    std::vector<uint8_t> eightBit = LegacyFile(false, u"\u4c41b", 0, 0, margins);
    // Drops 3 of the 8 bytes of the last margin; all that comes before is whole.
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 3);
    // Announces 0x40000000 characters with two bytes behind them. The size in bytes would be
    // 0x80000000, which no longer fits a signed 32-bit number.
    std::vector<uint8_t> hugeName = {0x00, 0x00, 0x00, 0x40, u'A', 0};
    std::vector<uint8_t> hugeDevMode = LegacyFile(false, u"Lab", 0, 0, margins);
    // Offset 12 follows the count (4 bytes) and "Lab" with its zero (8 bytes). The size becomes
    // 0x0FFFFFFF, or 268435455, far beyond the file.
    hugeDevMode[12] = 0xFF; hugeDevMode[13] = 0xFF; hugeDevMode[14] = 0xFF; hugeDevMode[15] = 0x0F;
    std::vector<uint8_t> negativeDevMode = hugeDevMode;
    // With the top byte changed as well, the size reads as -1.
    negativeDevMode[15] = 0xFF;
    // Two bytes are too few even for the first count.
    std::vector<uint8_t> tiny = {0xFF, 0xFF};
    const std::vector<uint8_t>* files[] = {&eightBit, &cut, &hugeName, &hugeDevMode,
                                           &negativeDevMode, &tiny};
    int n = 0;
    for (const std::vector<uint8_t>* bytes : files) {
        // The same name serves each round, as a refused file is deleted and then written anew.
        VokText path = PathOf(u"bad.PRD");
        WriteBytes(path, *bytes);
        TestSurface surface;
        FillSettings(*surface.Settings());
        surface.SetDefinitionPath(path.CStr());
        shown.clear();
        EXPECT_FALSE(surface.LoadDefinition()) << n;
        // One message for each bad file, with the path as its text; n tells in a failure which
        // file it was.
        ASSERT_EQ(1u, shown.size()) << n;
        EXPECT_EQ("Error loading file", shown[0].caption);
        EXPECT_EQ(VokTestNarrow(path.CStr()), shown[0].text);
        EXPECT_FALSE(FileThere(path)) << n;
        ExpectSameSettings(PrinterDisplaySettings(), *surface.Settings());
        ++n;
    }

    // A missing legacy file is refused in the same way.
    TestSurface surface;
    surface.SetDefinitionPath(PathOf(u"gone.PRD").CStr());
    shown.clear();
    // Unlike a missing .PMD file, which fails silently, a missing legacy file is reported.
    EXPECT_FALSE(surface.LoadDefinition());
    EXPECT_TRUE(Saw("Error loading file"));

    // A folder named like a definition is never deleted.
    VokText folderPath = PathOf(u"keep.PRD");
    CreateDirectoryW(reinterpret_cast<LPCWSTR>(folderPath.CStr()), nullptr);
    surface.SetDefinitionPath(folderPath.CStr());
    EXPECT_FALSE(surface.LoadDefinition());
    EXPECT_TRUE(FileThere(folderPath));
}

TEST_F(PrinterFixture, UnknownPrinterFailsCleanlyWithoutTheScreen)
{
    TestSurface surface;
    PrinterDisplaySettings wanted;
    wanted.deviceName = u"No Such Printer 4711";
    shown.clear();
    // The outcome depends on the machine: either the default printer takes over or there is none.
    // Both branches below are valid, but the message about the unknown printer has to come first
    // in each.
    bool opened = surface.CopySettingsFrom(&wanted);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ("Problem with printer settings", shown[0].caption);
    EXPECT_NE(std::string::npos, shown[0].text.find("No Such Printer 4711"));
    if (opened) {
        // A default printer took over: its context is a printer's.
        ASSERT_NE(nullptr, surface.GetDC());
        // A screen context would report DT_RASDISPLAY, and page geometry taken from it would be
        // wrong for paper.
        EXPECT_NE(DT_RASDISPLAY, GetDeviceCaps(surface.GetDC(), TECHNOLOGY));
    } else {
        EXPECT_TRUE(Saw("Unable to access the default system printer"));
        EXPECT_EQ(nullptr, surface.GetDC());
        // Drawing scopes do not fall back to the screen.
        surface.BeginPaint();
        EXPECT_EQ(nullptr, surface.GetDC());
        surface.EndPaint();
        // Without a context sizes and margins count as 0, and changes to orientation or paper are
        // refused.
        EXPECT_EQ(0, surface.GetPrintableRect().right);
        EXPECT_EQ(0, surface.GetPhysicalSize().cx);
        EXPECT_EQ(0, surface.MarginPixels(PrinterDisplay::Left));
        EXPECT_FALSE(surface.SetOrientation(true));
        EXPECT_FALSE(surface.SetPaperSize(210, 297, false));
        EXPECT_FALSE(surface.PrinterSetup(nullptr));
    }
    EXPECT_EQ(Display::KindPrinter, surface.Kind());
}

TEST_F(PrinterFixture, SelectPrinterSavesTheChoiceOrFailsWithoutOne)
{
    TestSurface surface;
    surface.SetDefinitionPath(PathOf(u"TASK").CStr());
    shown.clear();
    bool selected = surface.SelectPrinter(u"No Such Printer 4711");
    // The choice is only saved when a printer could be opened.
    EXPECT_EQ(selected, FileThere(PathOf(u"TASK.PMD")));
    EXPECT_TRUE(Saw("Problem with printer settings"));
}

TEST_F(PrinterFixture, GeometryOnAMemoryContext)
{
    TestSurface surface;
    // A memory context compatible with the screen gives real resolution figures on a machine
    // without printers.
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, dc);
    // The surface takes charge of the context from here; the test does not delete it.
    surface.UseDC(dc);
    ASSERT_EQ(dc, surface.GetDC());
    PrinterDisplaySettings& s = *surface.Settings();
    s.marginUnits = 0;
    s.leftMargin = s.rightMargin = s.topMargin = s.bottomMargin = 20.0;

    const int horz = GetDeviceCaps(dc, HORZRES);
    const int vert = GetDeviceCaps(dc, VERTRES);
    // Dots per inch over 25.4 gives pixels per millimetre. At 96 dpi that is about 3.78, and a 2
    // mm margin is cut from 7.56 to 7 pixels.
    const double perMmX = GetDeviceCaps(dc, LOGPIXELSX) / 25.4;
    const double perMmY = GetDeviceCaps(dc, LOGPIXELSY) / 25.4;

    // Default margins: 2 mm on every side.
    IntRect rect = surface.GetPrintableRect();
    EXPECT_EQ(int(perMmX * 2), rect.left);
    EXPECT_EQ(int(perMmY * 2), rect.top);
    EXPECT_EQ(horz - int(perMmX * 2), rect.right);
    EXPECT_EQ(vert - int(perMmY * 2), rect.bottom);
    EXPECT_EQ(int(perMmX * 2), surface.MarginPixels(PrinterDisplay::Right));

    double left, top, right, bottom;
    surface.GetMargins(left, top, right, bottom);
    EXPECT_DOUBLE_EQ(2.0, left);
    EXPECT_DOUBLE_EQ(2.0, top);
    // Right and bottom are positions measured from the left and top edge, not margin widths. A
    // width of 1920 pixels at 96 dpi gives 1921 / 3.78, about 508.26 mm, less 2.
    EXPECT_NEAR((horz + 1) / perMmX - 2.0, right, 1e-9);
    EXPECT_NEAR((vert + 1) / perMmY - 2.0, bottom, 1e-9);

    // Hundredths of an inch, and an unknown unit that counts every margin 0.
    s.marginUnits = 1;
    // 100 hundredths are one inch, or 25.4 mm.
    s.topMargin = 100;
    EXPECT_DOUBLE_EQ(25.4, surface.MarginMm(PrinterDisplay::Top));
    EXPECT_EQ(int(perMmY * 25.4), surface.GetPrintableRect().top);
    s.marginUnits = 2;
    // With all margins counted as 0 the printable area is the whole surface.
    rect = surface.GetPrintableRect();
    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(0, rect.top);
    EXPECT_EQ(horz, rect.right);
    EXPECT_EQ(vert, rect.bottom);
    EXPECT_DOUBLE_EQ(0, surface.MarginMm(PrinterDisplay::Bottom));

    // Without a DEVMODE neither orientation nor paper can change, and the
    // context stays.
    s.FreeDevMode();
    // Both changes would be made in the DEVMODE, so without one they are refused before the
    // context is touched.
    EXPECT_FALSE(surface.SetOrientation(true));
    EXPECT_FALSE(surface.SetPaperSize(100, 100, true));
    EXPECT_EQ(dc, surface.GetDC());

    // Close gives the context back and resets the settings.
    surface.Close();
    EXPECT_EQ(nullptr, surface.GetDC());
    EXPECT_EQ(0, surface.Depth());
    // The top margin was 100 just before, so 20 shows that closing restored the defaults.
    EXPECT_DOUBLE_EQ(20.0, surface.TopMargin());
}

TEST_F(PrinterFixture, SettingsCopiedBetweenSurfaces)
{
    TestSurface first;
    FillSettings(*first.Settings());
    // Taken before the second surface is built, so the comparison does not depend on what opening
    // a printer does to the settings.
    std::unique_ptr<PrinterDisplaySettings> kept(first.CloneSettings());
    // Whatever the printers here, the margins and units go with the copy.
    PrinterDisplay second(&first);
    EXPECT_DOUBLE_EQ(kept->leftMargin, second.LeftMargin());
    EXPECT_DOUBLE_EQ(kept->bottomMargin, second.BottomMargin());
    EXPECT_EQ(kept->marginUnits, second.MarginUnits());
    EXPECT_EQ(Display::KindPrinter, second.Kind());
    EXPECT_TRUE(second.DefinitionPath().IsEmpty());

    // Copying a surface's own settings onto itself keeps them.
    first.CopySettingsFrom(first.Settings());
    // Source and target are the same object here, so clearing the target before copying would lose
    // the values.
    EXPECT_DOUBLE_EQ(kept->rightMargin, first.RightMargin());
}

TEST(PrinterDisplayList, EnumerationAppendsNames)
{
    DynPtrArray<VokText> names(true);
    // An entry that is already there must survive at index 0, as the names are added behind it.
    names.InsertAt(new VokText(u"first"), 0);
    int32_t count = PrinterDisplay::EnumeratePrinters(names);
    EXPECT_GE(count, 0);
    // The result counts the added names only, hence the one more in the list. With no printers it
    // is 0 and the test still holds.
    ASSERT_EQ(count + 1, names.Count());
    EXPECT_EQ("first", VokTestNarrow(names.At(0)->CStr()));
    for (int32_t i = 1; i < names.Count(); ++i)
        EXPECT_FALSE(names.At(i)->IsEmpty());
}
