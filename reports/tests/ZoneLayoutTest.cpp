/*
 * Checks the zone layouts of reports: splitting an area by lines, finding and joining zones, and
 * saving and loading the files. Zones refer to shared lines by index, so a split or a removal must
 * keep lines, zones and their joinable marks in step. File tests cover the current form and an
 * older binary one, which OldFile builds byte by byte. Loading the older form asks whether to
 * write the file again; the fixture installs a message handler that records the question's caption
 * and gives the answer held in a global.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/UiMessage.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/LayoutValueObjects.h"
#include "reports/layout/ZoneLayout.h"
#include "reports/print/ObjectProperties.h"
#include "testing/VokStreamCuts.h"
#include "testing/VokTestFolder.h"

namespace {

// The handler is a free function without a context argument, so the caption list and the answer
// reach it through globals. The answer is not reset between tests; a test that depends on it sets
// it first.
std::vector<std::string>* g_seen = nullptr;
int32_t g_answer = IDNO;

int32_t Answer(const UiMessageRequest& request)
{
    if (g_seen)
        g_seen->push_back(VokTestNarrow(request.caption ? request.caption : u""));
    return g_answer;
}

// Reads at most 64 KiB. A file that cannot be opened gives an empty string, the same as an empty
// file.
std::string FileBytes(const std::u16string& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(file, &bytes[0], DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

// CREATE_ALWAYS drops the former content, so a shorter version leaves no tail of the longer one.
// The file is opened without sharing and must be closed before a layout loads it.
void WriteBytes(const std::u16string& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// The old binary form, built field by field.
struct OldFile
{
    std::string bytes;
    // Appends the four bytes as they lie in memory, low byte first on Windows.
    void Int(int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
    void Float(float v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
    void Side(int32_t list, int32_t index, int32_t joinable)
    {
        Int(list);
        Int(index);
        Int(joinable);
    }
    // Sides come in the order left, top, right, bottom, each as an index and a joinable flag. An
    // index from 0 up picks a line; -1, -2, -3 and -4 stand for the left, top, right and bottom
    // edge of the area.
    void Zone(const int32_t sides[4][2], int32_t objectId)
    {
        // The list word is 1 for left and right, which lie on vertical lines, and 0 for top and
        // bottom.
        for (int32_t s = 0; s < 4; ++s)
            Side(s == 0 || s == 2, sides[s][0], sides[s][1]);
        Int(objectId);
        Int(0);                  // not used
        Int(1);                  // bold
        Int(0);
        Int(0);
        // The face name is stored as a count of characters and then two bytes for each, without a
        // terminator: 5 and 10 bytes.
        Int(5);                  // "Arial"
        bytes.append("A\0r\0i\0a\0l\0", 10);
        Float(1.5f);
        Float(2.25f);
        Int(0x0000FF);
        Int(0xFFFFFF);
        Int(0);
        Int(0);
        Int(1);
    }
};

class ZoneLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PageZoneLayout::RegisterStoredClasses();
        BuildDataDictionary(0x80);
        g_seen = &seen;
        // The former handler is kept and put back in TearDown. There g_seen is cleared too, since
        // it points at a member that goes away with the fixture.
        m_old = SetUiMessageHandler(Answer);
        ASSERT_TRUE(folder.Made());
    }
    void TearDown() override
    {
        SetUiMessageHandler(m_old);
        g_seen = nullptr;
        DataDictionary::Instance().Clear();
    }

    std::vector<std::string> seen;
    VokTestFolder folder{"ZoneLayouts"};

private:
    UiMessageHandler m_old = nullptr;
};

} // namespace

TEST_F(ZoneLayoutTest, SplitsTileTheAreaAndKeepTheirJoins)
{
    ZoneLayout layout;
    // An area without width cannot be scaled, and the result is the point (0, 0), not one at the
    // area's left edge of 100.
    layout.SetArea(IntRect(100, 0, 100, 50));
    EXPECT_EQ(IntPoint(0, 0), layout.PercentToPixel(Point2D(50, 50)));
    layout.SetArea(IntRect(0, 0, 1000, 500));
    // The first split makes two zones, the new (lower) one first.
    ASSERT_TRUE(layout.SplitAtY(IntPoint(300, 200), false));
    ASSERT_EQ(2, layout.zones.Count());
    EXPECT_EQ(IntRect(0, 200, 1000, 500), layout.ZonePixelRect(0));
    EXPECT_EQ(IntRect(0, 0, 1000, 200), layout.ZonePixelRect(1));
    // On a zone's own edge nothing happens.
    EXPECT_FALSE(layout.SplitAtY(IntPoint(300, 200), true));
    // Lines at 200 and 400 now cut the height of 500 into three zones.
    ASSERT_TRUE(layout.SplitAtY(IntPoint(300, 400), false));
    ASSERT_EQ(2, layout.horizontal.Count());
    // Each line is joinable on both its sides; no left or right side is.
    for (int32_t line = 0; line < 2; ++line) {
        // Counts the zones that end at the line with side 3, their bottom, and those that begin
        // there with side 1, their top. One of each means that the line has a single joinable
        // neighbour above and below.
        int32_t above = 0, below = 0;
        for (int32_t z = 0; z < layout.zones.Count(); ++z) {
            const ZoneRect* zone = layout.zones.At(z);
            above += zone->lineIndex[3] == line && zone->joinable[3];
            below += zone->lineIndex[1] == line && zone->joinable[1];
            EXPECT_EQ(0, zone->joinable[0] + zone->joinable[2]);
        }
        EXPECT_EQ(1, above) << line;
        EXPECT_EQ(1, below) << line;
    }
    // A point on a zone's bottom edge belongs to the zone below it.
    EXPECT_EQ(layout.ZoneAt(IntPoint(10, 250)), layout.ZoneAt(IntPoint(10, 200)));
    // At 500, the bottom edge of the whole area, no zone follows below, so the point belongs to
    // none.
    EXPECT_EQ(-1, layout.ZoneAt(IntPoint(10, 500)));
}

// Saves a page layout and reads it back, then loads a file holding a single zone layout as a page.
TEST_F(ZoneLayoutTest, FilesRoundTripAndAZoneFileIsAPageHeader)
{
    PageZoneLayout page;
    page.header.SetArea(IntRect(0, 0, 1000, 1000));
    // A split at 400 of 1000 is stored as 40 percent, the position expected after loading.
    ASSERT_TRUE(page.header.SplitAtX(IntPoint(400, 10), true));
    page.header.zones.At(0)->objectId = StringObject::FieldTitle;
    page.header.zones.At(0)->properties = new ObjectProperties();
    page.header.zones.At(0)->properties->faceName = u"Arial";
    page.headerHeight = 3;
    page.footerHeight = 2;
    const std::u16string pagePath = folder.Path(u"page.HZN");
    ASSERT_TRUE(page.Save(pagePath.c_str()));
    PageZoneLayout back;
    ASSERT_TRUE(back.Load(pagePath.c_str(), true));
    EXPECT_EQ(3, back.headerHeight);
    EXPECT_EQ(2, back.footerHeight);
    ASSERT_EQ(2, back.header.zones.Count());
    EXPECT_EQ(StringObject::FieldTitle, back.header.zones.At(0)->objectId);
    ASSERT_NE(nullptr, back.header.zones.At(0)->properties);
    EXPECT_EQ("Arial", VokTestNarrow(back.header.zones.At(0)->properties->faceName.CStr()));
    EXPECT_DOUBLE_EQ(40.0, back.header.vertical.At(0)->position);

    const std::u16string zonePath = folder.Path(u"labels.LZN");
    ASSERT_TRUE(page.header.Save(zonePath.c_str(), true));
    PageZoneLayout asPage;
    ASSERT_TRUE(asPage.Load(zonePath.c_str(), true));
    // A zone file has no page heights of its own: the page takes its zones as the header with a
    // height of 8 and gets no footer.
    EXPECT_EQ(8, asPage.headerHeight);
    EXPECT_EQ(0, asPage.footerHeight);
    EXPECT_EQ(2, asPage.header.zones.Count());
    EXPECT_EQ(0, asPage.footer.zones.Count());
    // Only the two files: the temporary files are gone.
    EXPECT_EQ(2, folder.FileCount());
}

// Goes through one old file with the answers No and Yes, with two damaged versions in between.
TEST_F(ZoneLayoutTest, OldFilesAreReadWithEveryCountChecked)
{
    OldFile old;
    // The opening words are 129, two horizontal lines, one vertical line and three zones. The
    // positions follow in that order: 30 and 60 horizontal, 50 vertical.
    old.Int(129);
    old.Int(2);
    old.Int(1);
    old.Int(3);
    old.Float(30);
    old.Float(60);
    old.Float(50);
    const int32_t top[4][2] = {{-1, 0}, {-2, 0}, {-3, 0}, {0, 1}};
    // A side entry -3 binds the side to the right edge whatever its list.
    const int32_t middle[4][2] = {{-1, 0}, {0, 1}, {0, 1}, {1, 1}};
    const int32_t bottom[4][2] = {{-1, 0}, {1, 1}, {-3, 0}, {-4, 0}};
    old.Zone(top, PageObject::FieldPage);
    old.Zone(middle, 999999);   // unknown to the dictionary
    old.Zone(bottom, StringObject::FieldTitle);
    old.Int(129);
    const std::u16string path = folder.Path(u"old.LZN");
    WriteBytes(path, old.bytes);

    ZoneLayout layout;
    g_answer = IDNO;
    ASSERT_TRUE(layout.Load(path.c_str()));
    ASSERT_EQ(2, layout.horizontal.Count());
    EXPECT_DOUBLE_EQ(30.0, layout.horizontal.At(0)->position);
    EXPECT_DOUBLE_EQ(60.0, layout.horizontal.At(1)->position);
    ASSERT_EQ(3, layout.zones.Count());
    layout.SetArea(IntRect(0, 0, 100, 100));
    EXPECT_EQ(IntRect(0, 0, 100, 30), layout.ZonePixelRect(0));
    EXPECT_EQ(IntRect(0, 30, 50, 60), layout.ZonePixelRect(1));
    ASSERT_NE(nullptr, layout.zones.At(0)->properties);
    EXPECT_DOUBLE_EQ(2.25, layout.zones.At(0)->properties->fontScale.Y());
    EXPECT_EQ(1, layout.zones.At(0)->properties->bold);
    // An object id the dictionary does not know keeps its zone but gets no properties.
    EXPECT_EQ(nullptr, layout.zones.At(1)->properties);
    // No: the old file stays as it was.
    EXPECT_EQ(old.bytes, FileBytes(path));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ("File Version conflict", seen.back());

    // Cut short inside the zones, or with counts the file cannot hold:
    // nothing is loaded and the file is left alone.
    const std::string cut = old.bytes.substr(0, old.bytes.size() - 60);
    std::string huge = old.bytes;
    const int32_t many = 0x40000000;
    // Offset 12 holds the number of zones, the fourth word of the file.
    std::memcpy(&huge[12], &many, 4);
    for (const std::string& damaged : {cut, huge}) {
        WriteBytes(path, damaged);
        seen.clear();
        EXPECT_FALSE(layout.Load(path.c_str()));
        // The layout held three zones from the load before; a failed load leaves it empty and does
        // not keep the old ones.
        EXPECT_EQ(0, layout.zones.Count());
        EXPECT_EQ(0, layout.horizontal.Count());
        EXPECT_EQ(damaged, FileBytes(path));
        // A damaged file must not bring up the offer to write it again, which would replace it.
        for (const std::string& caption : seen)
            EXPECT_NE("File Version conflict", caption);
    }

    // Yes writes the layout again in the current form, which then loads
    // without the question.
    WriteBytes(path, old.bytes);
    g_answer = IDYES;
    ASSERT_TRUE(layout.Load(path.c_str()));
    EXPECT_NE(old.bytes, FileBytes(path));
    seen.clear();
    ZoneLayout again;
    ASSERT_TRUE(again.Load(path.c_str()));
    EXPECT_EQ(3, again.zones.Count());
    EXPECT_TRUE(seen.empty());
}

// Each layout file kind, cut at every offset or with a length word or count
// damaged, fails, and the layout that failed does not save over its file.
TEST_F(ZoneLayoutTest, EveryCutOrDamagedFileFailsAndIsNeverSavedOver)
{
    // Makes two zones, only one of them with an object, so that both cases are in the file.
    auto split = [](ZoneLayout& layout) {
        layout.SetArea(IntRect(0, 0, 1000, 1000));
        layout.SplitAtX(IntPoint(400, 10), true);
        layout.zones.At(0)->objectId = StringObject::FieldTitle;
    };
    // The first function writes a whole file, the second reads one and reports whether that
    // worked.
    VokCheckStoredKind({"zone layout",
                        [&split](const std::u16string& path) {
                            ZoneLayout layout;
                            split(layout);
                            return layout.Save(path.c_str(), false);
                        },
                        [](const std::u16string& path) {
                            ZoneLayout layout;
                            const bool read = layout.Load(path.c_str());
                            // Runs whether or not the load worked: after a failed load this save
                            // is the call that must leave the file alone.
                            layout.Save(path.c_str(), false);
                            return read;
                        }},
                       folder.Path(u"cut.LZN"));
    VokCheckStoredKind({"page zone layout",
                        [&split](const std::u16string& path) {
                            PageZoneLayout page;
                            // Header and footer are both split, so that cuts fall into the zones
                            // of either one.
                            split(page.header);
                            split(page.footer);
                            page.footerHeight = 2;
                            return page.Save(path.c_str());
                        },
                        [](const std::u16string& path) {
                            PageZoneLayout page;
                            const bool read = page.Load(path.c_str(), false);
                            page.Save(path.c_str());
                            return read;
                        }},
                       folder.Path(u"cut.HZN"));

    // The old binary form: the counts of lines and zones are its only
    // framing; a whole read offers to write the file again, and Yes does.
    g_answer = IDYES;
    VokCheckStoredKind({"old zone layout",
                        [](const std::u16string& path) {
                            OldFile old;
                            // The three words after 129 lie at offsets 4, 8 and 12: one horizontal
                            // line, no vertical line and two zones. These are the offsets handed
                            // over below as the counts to damage.
                            old.Int(129);
                            old.Int(1);
                            old.Int(0);
                            old.Int(2);
                            old.Float(40);
                            const int32_t top[4][2] = {{-1, 0}, {-2, 0}, {-3, 0}, {0, 1}};
                            const int32_t bottom[4][2] = {{-1, 0}, {0, 1}, {-3, 0}, {-4, 0}};
                            old.Zone(top, PageObject::FieldPage);
                            old.Zone(bottom, StringObject::FieldTitle);
                            old.Int(129);
                            WriteBytes(path, old.bytes);
                            return true;
                        },
                        [](const std::u16string& path) {
                            ZoneLayout layout;
                            const bool read = layout.Load(path.c_str());
                            layout.Save(path.c_str(), false);
                            return read;
                        },
                        [](const std::string&) { return std::vector<uint32_t>{4, 8, 12}; }},
                       folder.Path(u"old.LZN"));
}

// A zone can be removed only across a line with a single zone on the other side, which then takes
// over its space. A line no zone uses any longer goes as well.
TEST_F(ZoneLayoutTest, RemovingZonesJoinsThemAcrossTheirLine)
{
    ZoneLayout layout;
    layout.SetArea(IntRect(0, 0, 1000, 500));
    ASSERT_TRUE(layout.SplitAtY(IntPoint(300, 200), false));
    // A line moves only strictly between the far sides of its zones.
    EXPECT_FALSE(layout.CanMoveHorizontalLine(0, 500));
    EXPECT_TRUE(layout.CanMoveHorizontalLine(0, 499));
    EXPECT_FALSE(layout.CanMoveHorizontalLine(0, 0));
    EXPECT_TRUE(layout.CanMoveHorizontalLine(0, 1));
    // Removing one of two zones leaves the layout whole again.
    ASSERT_TRUE(layout.RemoveZone(0, nullptr));
    // An undivided layout has no zones at all, not one zone covering the area.
    EXPECT_EQ(0, layout.zones.Count());
    EXPECT_EQ(0, layout.horizontal.Count());

    // Upper and lower zone, the lower one split across: the upper zone is
    // joinable below only while one zone lies below it.
    ASSERT_TRUE(layout.SplitAtY(IntPoint(300, 200), false));
    // The point lies in the lower zone, so only that one is split, and the upper zone now borders
    // on two zones.
    ASSERT_TRUE(layout.SplitAtX(IntPoint(600, 300), false));
    const int32_t upper = layout.ZoneAt(IntPoint(10, 10));
    ASSERT_GE(upper, 0);
    EXPECT_EQ(0, layout.zones.At(upper)->joinable[3]);
    // A refused removal must leave all three zones in place.
    EXPECT_FALSE(layout.RemoveZone(upper, nullptr));
    EXPECT_EQ(3, layout.zones.Count());
    // Joining the two lower zones opens the join below the upper one again.
    const int32_t right = layout.ZoneAt(IntPoint(900, 300));
    ASSERT_TRUE(layout.RemoveZone(right, nullptr));
    ASSERT_EQ(2, layout.zones.Count());
    EXPECT_EQ(0, layout.vertical.Count());
    // Zones are looked up by point again, since an index found before a removal need not fit
    // afterwards.
    const int32_t lower = layout.ZoneAt(IntPoint(900, 300));
    ASSERT_GE(lower, 0);
    // The remaining lower zone has grown over the full width again.
    EXPECT_EQ(IntRect(0, 200, 1000, 500), layout.ZonePixelRect(lower));
    EXPECT_EQ(1, layout.zones.At(layout.ZoneAt(IntPoint(10, 10)))->joinable[3]);
}
