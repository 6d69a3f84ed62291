/*
 * Tests the connectors of the database: the choice of a drawing band for an end size, storage in a
 * stream and in a file, lookups, comparison and merging. MakeRectangular and MakeRound supply
 * filled connectors, and ExpectSameConnectors compares two databases slot by slot after a round
 * trip. Numbers of entries start at 1 and a removed entry leaves a gap, so the numbers after it
 * stay as they are. The file tests work in a temporary folder and go through SaveSection and
 * LoadAll, including a file that has been cut short.
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>
#include <vector>
#include <windows.h>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "database/ConnectorDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"

namespace {

// Global because the message handler is a plain function and has no object to store into. The
// fixture clears it before each test.
std::vector<std::string> g_connectorMessages;

// Answers every message with OK at once, so no box waits for a user while the tests run.
int32_t CaptureConnectorMessage(const UiMessageRequest& request)
{
    g_connectorMessages.push_back(VokTestNarrow(request.text));
    return IDOK;
}

// A band with limits (value 1, value 2) and drawing value 3.
void AddBand(ConnectorInfo& c, double limit1, double limit2, double value3)
{
    // The rule is appended and then filled through the pointer returned. Values are counted from
    // 1: the first two are limits and the third is the result looked up.
    SpecCauseEffect* band = c.drawSpec.AddRule(-1);
    band->ValueOf(1) = limit1;
    band->ValueOf(2) = limit2;
    band->ValueOf(3) = value3;
}

// The caller owns the connector. The numeric members mostly have different values, so one that is
// read back into the wrong place shows up in the comparison.
RectangularConnector* MakeRectangular()
{
    RectangularConnector* c = new RectangularConnector(u"Flange 30");
    c->group = u"Flanges";
    c->source = u"shop";
    c->allowance = 12.5;
    c->extraAllowance = 2;
    c->widthAddition = 40;
    c->depthAddition = 35;
    c->profileLayout = 3;
    c->primaryProfile = 4;
    c->secondaryProfile = 7;
    c->holeStyle = 2;
    c->holeSize = 9;
    c->endValue2 = 80;
    c->jointClass = u"TDC";
    c->gender = 1;
    c->shellText = u"corner";
    c->seamSetback = 6;
    c->stiffenerOffset2 = ConnectorInfo::NoStiffener;
    // Removes whatever bands a new connector has, so that just the two below remain and the count
    // of 2 after reading is exact.
    c->drawSpec.DeleteRules();
    // A size of 700 x 200 is over the first limit of 300 and falls into the band up to 1000, which
    // gives 40.
    AddBand(*c, 300, 300, 20);
    AddBand(*c, 1000, 99999, 40);
    return c;
}

CircularConnector* MakeRound()
{
    CircularConnector* c = new CircularConnector(u"Spigot");
    c->allowance1 = 25;
    c->allowance2 = 30;
    // NoValue together with a table name means the adjustment has to be looked up; a plain number
    // set here would be used instead.
    c->sizeAdjustment = ConnectorInfo::NoValue;
    c->sizeAdjustmentTable = u"Spigots";
    c->diameterSet = u"Standard";
    c->gender = 0;
    return c;
}

// Both databases must have the same count and the same gaps. The ASSERT lines leave just this
// helper, and the calling test carries on after a failure.
void ExpectSameConnectors(ConnectorDatabase& a, ConnectorDatabase& b)
{
    ASSERT_EQ(a.CountEntries(true), b.CountEntries(true));
    for (int32_t n = 1; n <= a.CountEntries(true); ++n) {
        // With true as second argument a gap gives null. Without it a placeholder would come back
        // and the gaps could not be told from entries.
        ConnectorInfo* left = a.GetConnector(n, true);
        ConnectorInfo* right = b.GetConnector(n, true);
        ASSERT_EQ(left == nullptr, right == nullptr) << "slot " << n;
        if (!left)
            continue;
        EXPECT_EQ(left->ClassId(), right->ClassId());
        EXPECT_EQ(1, left->Match(nullptr, right, 1, false)) << "slot " << n;
        EXPECT_TRUE(left->SameDetails(nullptr, right, 255)) << "slot " << n;
        // SameDetails does not look at every member (a changed auxText passes it), so these
        // members are compared one by one.
        EXPECT_EQ(Text(left->group), Text(right->group));
        EXPECT_EQ(Text(left->source), Text(right->source));
        EXPECT_EQ(left->seamSetback, right->seamSetback);
        EXPECT_EQ(left->GetProfileLayout(), right->GetProfileLayout());
        EXPECT_EQ(left->GetSizeAdjustmentTable() == right->GetSizeAdjustmentTable(), true);
    }
}

} // namespace

TEST(ConnectorDrawSpecTest, BandsGiveTheValuesForTheEndSize)
{
    InstalledDatabase db;
    // The bands are added out of order, 1000 before 300 and 600, so the right answer can't come
    // from their position.
    RectangularConnector rect;
    rect.drawSpec.DeleteRules();
    AddBand(rect, 1000, 100, 3);
    AddBand(rect, 300, 100, 1);
    AddBand(rect, 600, 100, 2);
    OvalConnector oval;
    oval.drawSpec.DeleteRules();
    AddBand(oval, 600, 200, 1);
    AddBand(oval, 600, 400, 2);
    AddBand(oval, 1000, 200, 3);
    CircularConnector round;
    round.drawSpec.DeleteRules();
    AddBand(round, 200, 0, 1);
    AddBand(round, 400, 0, 2);

    // Value 3 numbers the bands, so the expected number names the band chosen. For the oval, 500 x
    // 300 fails the 600 x 200 band on the second size and takes 600 x 400, number 2.
    struct Case { const ConnectorInfo* c; double w, d, expected; const char* what; };
    const Case cases[] = {
        {&rect, 450, 900, 3, "the larger side decides; value 2 limits play no part"},
        {&rect, 900, 450, 3, "the same end turned"},
        {&rect, 450, 200, 2, "smallest limit not below the size"},
        {&rect, 300.0004, 10, 1, "within tolerance of a limit"},
        {&rect, 1200, 10, 0, "no band fits"},
        {&oval, 500, 300, 2, "oval bands by both sizes"},
        {&oval, 500, 150, 1, "oval smaller second size"},
        {&oval, 800, 150, 3, "oval larger first size"},
        {&round, 250, 9999, 2, "round by the diameter only"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.expected, k.c->GetDrawValue(k.w, k.d, 3)) << k.what;
    // When no band fits, the result is 0 for other value numbers as well.
    EXPECT_EQ(0.0, rect.GetDrawValue(1200, 10, 9));
}

TEST(ConnectorDatabaseTest, StreamKeepsNumbersGapsAndEveryShape)
{
    InstalledDatabase db;
    RegisterDatabaseClasses();
    ConnectorDatabase source;
    source.AddEntry(MakeRectangular());
    source.AddEntry(new RectangularConnector(u"gap"));
    source.AddEntry(MakeRound());
    source.AddEntry(new OvalConnector(u"Oval slip"));
    // Empties slot 2 but keeps it, so the round and oval connectors stay at 3 and 4.
    source.SetEntry(2, nullptr);

    ConnectorDatabase back;
    // The target starts with an entry of its own. Reading has to replace it, or the counts and
    // slot 1 would differ.
    back.AddEntry(new CircularConnector(u"old"));
    ASSERT_EQ(0u, StoreRoundTrip(source, back));
    EXPECT_EQ(nullptr, back.GetConnector(2, true));
    ExpectSameConnectors(source, back);

    RectangularConnector* rect = dynamic_cast<RectangularConnector*>(back.GetConnector(1));
    ASSERT_NE(nullptr, rect);
    EXPECT_EQ(7, rect->secondaryProfile);
    EXPECT_EQ(9.0, rect->holeSize);
    EXPECT_EQ(80.0, rect->endValue2);
    EXPECT_EQ(ConnectorInfo::NoStiffener, rect->stiffenerOffset2);
    EXPECT_EQ(2, rect->drawSpec.rules.Count());
    EXPECT_EQ(40.0, rect->GetDrawValue(700, 200, 3));
    EXPECT_EQ(ConnectorInfo::ShapeOval, back.GetConnector(4)->shape);
    EXPECT_EQ(OvalConnector::ClassIdValue, back.GetConnector(4)->ClassId());

    // An entry stored without bands reads with one band open to every size.
    OvalConnector bare(u"bare");
    bare.drawSpec.DeleteRules();
    OvalConnector read(u"read");
    // Two bands are present before reading, to show that the stored state replaces them rather
    // than adding to them.
    AddBand(read, 10, 10, 1);
    AddBand(read, 20, 20, 2);
    ASSERT_EQ(0u, StoreRoundTrip(bare, read));
    ASSERT_EQ(1, read.drawSpec.rules.Count());
    EXPECT_EQ(99999.0, read.drawSpec.rules.At(0)->ValueOf(1));
    EXPECT_EQ(99999.0, read.drawSpec.rules.At(0)->ValueOf(2));
    // The open band takes even 5000 x 5000, and its value 3 is 0.
    EXPECT_EQ(0.0, read.GetDrawValue(5000, 5000, 3));
    EXPECT_EQ(SpecInfo::KindConnectorDrawing, read.drawSpec.kind);
}

TEST(ConnectorDatabaseTest, LookupsByNumberNameAndShape)
{
    InstalledDatabase db;
    ConnectorDatabase& base = db.Database().connectors;
    base.AddEntry(new CircularConnector(u"Slip"));
    RectangularConnector* a = new RectangularConnector(u"Slip");
    a->group = u"A";
    base.AddEntry(a);
    RectangularConnector* b = new RectangularConnector(u"slip");
    b->group = u"B";
    base.AddEntry(b);
    base.AddEntry(new OvalConnector(u"Oval"));

    const VokText groupB(u"b");
    const VokText groupC(u"C");
    // Names are matched without regard to case. Shape 1 is rectangular, so round entry 1 is passed
    // over and 2 is found.
    EXPECT_EQ(2, base.FindByName(VokText(u"SLIP"), 1, nullptr));
    // The group, also matched without case, picks entry 3 out of the two rectangular ones.
    EXPECT_EQ(3, base.FindByName(VokText(u"slip"), 1, &groupB));
    EXPECT_EQ(3, base.FindByName(VokText(u"slip"), 1, &groupC)) << "last of name and shape";
    // Shape 0 does not restrict the search to rectangular entries, so the round entry 1 comes
    // first.
    EXPECT_EQ(1, base.FindByName(VokText(u"slip"), 0, nullptr));
    EXPECT_EQ(0, base.FindByName(VokText(u"slip"), 3, nullptr));
    EXPECT_EQ(0, base.FindByName(VokText(), 0, nullptr));

    EXPECT_EQ(4, base.FindFirstOfShapes(ConnectorDatabase::ShapeMaskOval));
    // Masks can be combined, and the lowest number of either shape is returned.
    EXPECT_EQ(1, base.FindFirstOfShapes(ConnectorDatabase::ShapeMaskOval |
                                        ConnectorDatabase::ShapeMaskRound));
    // Sets the position from which FindNextOfShape goes on: 2 here, then 3, then 0. The scan then
    // stays at its end, even for another shape, until ResetScan.
    EXPECT_EQ(2, base.FindFirstOfShape(1, false));
    EXPECT_EQ(3, base.FindNextOfShape(1));
    EXPECT_EQ(0, base.FindNextOfShape(1));
    EXPECT_EQ(0, base.FindNextOfShape(2)) << "stays at the end";
    base.ResetScan();
    EXPECT_EQ(1, base.FindNextOfShape(2));

    // Missing numbers give the template entry, which has no layout.
    ConnectorInfo* none = base.GetConnector(0);
    EXPECT_EQ(DbEntry::FlagPlaceholder, none->flags);
    EXPECT_EQ(0, none->shape);
    EXPECT_EQ(6, none->GetProfileLayout());
    EXPECT_EQ(IdText(38), Text(none->name));
    base.SetEntry(2, nullptr);
    // An emptied slot within the range gives the same kind of placeholder with FlagMissing added.
    // With true as second argument the result is null, also for 99, which is past the end.
    EXPECT_EQ(DbEntry::FlagPlaceholder | DbEntry::FlagMissing, base.GetConnector(2)->flags);
    EXPECT_EQ(nullptr, base.GetConnector(2, true));
    EXPECT_EQ(nullptr, base.GetConnector(99, true));
}

TEST(ConnectorInfoTest, ComparisonGroupsAndCopies)
{
    InstalledDatabase db;
    std::unique_ptr<RectangularConnector> a(MakeRectangular());
    std::unique_ptr<DbEntry> copy(a->Clone());
    RectangularConnector* b = dynamic_cast<RectangularConnector*>(copy.get());
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(Text(a->source), Text(b->source));
    EXPECT_TRUE(a->SameDetails(nullptr, b, 255));

    b->auxText = u"only a note";
    EXPECT_TRUE(a->SameDetails(nullptr, b, 255));
    // The changes to b add up from here on. The hole size belongs to neither the geometry nor the
    // drawing group, the allowance counts as geometry, and colour2 counts as drawing.
    b->holeSize = 11;
    EXPECT_TRUE(a->SameDetails(nullptr, b, ConnectorInfo::CompareGeometry));
    b->allowance = 13;
    EXPECT_FALSE(a->SameDetails(nullptr, b, ConnectorInfo::CompareGeometry));
    EXPECT_TRUE(a->SameDetails(nullptr, b, ConnectorInfo::CompareDrawing));
    b->colour2 = 7;
    EXPECT_FALSE(a->SameDetails(nullptr, b, ConnectorInfo::CompareDrawing));
    b->jointClass = u"other";
    EXPECT_FALSE(a->SameDetails(nullptr, b, 0)) << "joint class whatever the flags";

    CircularConnector round(u"r");
    EXPECT_EQ(0, a->Match(nullptr, &round, 1, false)) << "shapes differ";

    // A merge from another shape changes only the common members.
    round.allowance1 = 99;
    // Unset numbers and empty texts in the source leave the target alone, so the gender stays 1
    // and the shell text stays "corner", while the end length of 5 is taken over.
    round.gender = ConnectorInfo::UnsetInt;
    round.shellText = VokText();
    round.endLength0 = 5;
    EXPECT_TRUE(a->CopyFrom(&round, true));
    EXPECT_EQ(12.5, a->allowance);
    EXPECT_EQ(1, a->gender);
    EXPECT_EQ("corner", VokTestNarrow(a->shellText.CStr()));
    EXPECT_EQ(5.0, a->endLength0);
    // The result tells whether anything changed, so repeating the same merge gives false.
    EXPECT_FALSE(a->CopyFrom(&round, true)) << "nothing left to change";

    // Layout predicates and the allowance line.
    struct Case { int32_t layout; bool shared, split; };
    for (const Case& k : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true},
                          Case{5, false, true}}) {
        a->profileLayout = k.layout;
        EXPECT_EQ(k.shared, a->IsShared()) << k.layout;
        EXPECT_EQ(k.split, a->IsSplitLayout()) << k.layout;
    }
    a->allowanceLine = 1;
    a->allowanceLineOffset1 = 6;
    // Offsets of 6 and 6.5 give no allowance line although the flag is set; with 6 and 6 there is
    // one.
    a->allowanceLineOffset2 = 6.5;
    EXPECT_FALSE(a->HasAllowanceLine());
    a->allowanceLineOffset2 = 6;
    EXPECT_TRUE(a->HasAllowanceLine());
    // 12.5 plus the extra allowance of 2. A round connector has a separate allowance for each
    // index instead: 25 for 0 and 30 for 1.
    EXPECT_EQ(14.5, a->GetAllowance(1));
    std::unique_ptr<CircularConnector> r(MakeRound());
    EXPECT_EQ(30.0, r->GetAllowance(1));
    EXPECT_EQ(25.0, r->GetAllowance(0));
    // Starting at 1 shows that the call really writes the zeros expected below.
    double first = 1, second = 1;
    r->GetSizeAdjustment(0, 0, first, second);
    EXPECT_EQ(0.0, first) << "no material table: (0, 0)";
    r->sizeAdjustment = 4;
    r->GetSizeAdjustment(0, 0, first, second);
    EXPECT_EQ(4.0, second);
}

namespace {

// The database folder pointed at a fresh temporary folder, the right to edit
// the database, and message boxes captured; all undone afterwards.
class ConnectorFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.reset(new DatabaseFolder(u"connectors_"));
        m_handler = SetUiMessageHandler(CaptureConnectorMessage);
        g_connectorMessages.clear();
        RegisterDatabaseClasses();
    }
    // Puts the earlier message handler back before the temporary folder is dropped, so later tests
    // find the state they started with.
    void TearDown() override
    {
        SetUiMessageHandler(m_handler);
        m_folder.reset();
    }
    std::string Read(const char16_t* name) const { return m_folder->Read(name); }
    void Write(const char16_t* name, const std::string& bytes) const { m_folder->Write(name, bytes); }

    std::unique_ptr<DatabaseFolder> m_folder;
    UiMessageHandler m_handler = nullptr;
};

} // namespace

TEST_F(ConnectorFileTest, SavedAndReloadedEqualAndDamagedFileKept)
{
    {
        InstalledDatabase source;
        source.Database().SetArchived(false);
        ConnectorDatabase& c = source.Database().connectors;
        c.AddEntry(MakeRectangular());
        c.AddEntry(new RectangularConnector(u"gap"));
        c.AddEntry(MakeRound());
        c.SetEntry(2, nullptr);
        ASSERT_TRUE(source.Database().SaveSection(VokDatabase::SectionConnectors));

        InstalledDatabase loaded;
        loaded.Database().LoadAll(nullptr);
        ExpectSameConnectors(c, loaded.Database().connectors);
        EXPECT_FALSE(loaded.Database().SectionFileDamaged(VokDatabase::SectionConnectors));
    }

    std::string damaged = Read(u"Connectr.VOK");
    // Read gives "<missing>" for a file that isn't there. Without this check, cutting that text
    // short would go on to write a file made of it.
    ASSERT_NE("<missing>", damaged);
    // Keeps the first two thirds, so 900 bytes would become 600 and the file ends in the middle of
    // its data.
    damaged.resize(damaged.size() * 2 / 3);
    Write(u"Connectr.VOK", damaged);

    InstalledDatabase loaded;
    loaded.Database().LoadAll(nullptr);
    EXPECT_TRUE(loaded.Database().SectionFileDamaged(VokDatabase::SectionConnectors));
    loaded.Database().connectors.AddEntry(new OvalConnector(u"new"));
    // A section whose file was found damaged may not be saved, even with a new entry in it. Saving
    // would overwrite what is left of the file, so its bytes are compared afterwards.
    EXPECT_FALSE(loaded.Database().SaveSection(VokDatabase::SectionConnectors));
    EXPECT_EQ(damaged, Read(u"Connectr.VOK"));
}
