/*
 * Tests the connector record against a small database with one connector of each shape. The
 * fixture installs that database for each test and restores the previous one afterwards, and
 * records refer to its connectors by number. The tests change the shared connector objects
 * directly and then ask a record for the result, so they cover the lookup as well as the
 * arithmetic. Streaming, labels, perimeters, profile sides, draw values and ancillaries each have
 * their own test.
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>
#include <vector>

#include "core/ByteBuffer.h"
#include "database/ConnectorDatabase.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryPart.h"
#include "item/ConnDef.h"
#include "item/ItemClasses.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// A database with a rectangular (1), round (2) and oval (3) connector
// installed as the one in use.
class ConnDefTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = VokDatabase::GetCurrentOverride();
        // The stored classes are registered before a test reads or writes objects through an
        // archive.
        VokDatabase::RegisterStoredClasses();
        RegisterDatabaseClasses();
        RegisterItemClasses();
        m_database.InitDefaults();
        VokDatabase::SetCurrent(&m_database);
        // The order of the AddEntry calls fixes the numbers the tests use. The two additions
        // differ, so a length that takes the wrong one shows up.
        rect = new RectangularConnector(u"Flange");
        rect->widthAddition = 40;
        rect->depthAddition = 30;
        rect->holeStyle = 2;
        m_database.connectors.AddEntry(rect);
        round = new CircularConnector(u"Spigot");
        m_database.connectors.AddEntry(round);
        oval = new OvalConnector(u"Oval");
        m_database.connectors.AddEntry(oval);
    }
    // Runs before m_database is destroyed, so the current database never points at a dead fixture
    // member.
    void TearDown() override { VokDatabase::SetCurrent(m_previous); }

    VokDatabase m_database;
    VokDatabase* m_previous = nullptr;
    RectangularConnector* rect = nullptr;
    CircularConnector* round = nullptr;
    OvalConnector* oval = nullptr;
};

std::string Narrow(const VokText& text)
{
    std::string s;
    // Keeps only the narrow part of each character, which is enough for the plain ASCII names used
    // here; a null text gives an empty string.
    for (const char16_t* p = text.CStr(); p && *p; ++p)
        s += char(*p);
    return s;
}

} // namespace

TEST_F(ConnDefTest, StreamKeepsEveryFieldAndShortRecordsKeepDefaults)
{
    // The fields get values unlike the defaults where it matters, for example mainEnd 0 against 1
    // and perEnd 2 against 1, so a field that is skipped fails the comparison.
    ConnDef source(2, u"#1", 2, 1);
    source.locked = 1;
    source.spare = 9;
    source.material = 4;
    source.altName = u"alt";
    source.partOfMainBody = 1;
    source.width = 300;
    source.depth = 150;
    source.endSize = 298.5;
    source.sizeFixed = 1;
    source.perEnd = 2;
    source.offset = Point2D(1.5, -2);
    source.mainEnd = 0;

    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    // An ASSERT, because the read below has nothing to work on without the block.
    ASSERT_TRUE(out.WriteObjectToBuffer(&source, block));
    ConnDef back;
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    ASSERT_TRUE(in.ReadIntoObjectFromBuffer(&back, block));
    // The clone is made from the record read back, so one loop checks both streaming and Clone;
    // the message does not say which of the two failed.
    std::unique_ptr<ConnDef> copy(back.Clone());
    for (const ConnDef* d : {&back, copy.get()}) {
        EXPECT_EQ("#1", Narrow(d->name));
        EXPECT_EQ(2, d->connector);
        EXPECT_EQ(1, d->locked);
        EXPECT_EQ(2, d->shape);
        EXPECT_EQ(1, d->endKind);
        EXPECT_EQ(9, d->spare);
        EXPECT_EQ(4, d->material);
        EXPECT_EQ("alt", Narrow(d->altName));
        EXPECT_EQ(1, d->partOfMainBody);
        EXPECT_EQ(300.0, d->width);
        EXPECT_EQ(150.0, d->depth);
        EXPECT_EQ(298.5, d->endSize);
        EXPECT_EQ(1, d->sizeFixed);
        EXPECT_EQ(2, d->perEnd);
        EXPECT_EQ(1.5, d->offset.X());
        EXPECT_EQ(-2.0, d->offset.Y());
        EXPECT_EQ(0, d->mainEnd);
    }

    // A defaults-only record: material -1, main end 1, one per end.
    ConnDef fresh;
    EXPECT_EQ(-1, fresh.material);
    EXPECT_EQ(1, fresh.mainEnd);
    EXPECT_EQ(1, fresh.perEnd);
    EXPECT_EQ(ConnDef::NoEndSize, fresh.endSize);
}

TEST_F(ConnDefTest, LabelsAndPerimeters)
{
    ConnDef named(0, u"#1", 1, 1);
    // The label counts from 1 while the argument counts from 0: index 0 gives C1 and index 2 gives
    // C3. A name goes in front, separated by a space.
    EXPECT_EQ("#1 C1", Narrow(named.Label(0)));
    ConnDef plain(0, nullptr, 1, 1);
    EXPECT_EQ("C3", Narrow(plain.Label(2)));

    const double pi = 3.14159265358979323846;
    struct Case { int32_t shape; double w, d, expected; };
    // A flat oval of 600 x 300 has two straight parts of 600 - 300 = 300 and two half circles of
    // diameter 300, so 600 + 300 * pi; swapping width and depth changes nothing. Shape 5 has no
    // perimeter rule and gives 0.
    for (const Case& k : {Case{1, 400, 200, 1200}, Case{2, 300, 0, 300 * pi},
                          Case{3, 600, 300, 600 + 300 * pi}, Case{3, 300, 600, 600 + 300 * pi},
                          Case{5, 300, 300, 0}}) {
        ConnDef d(0, nullptr, k.shape, 1);
        d.SetEndSize(k.w, k.d);
        EXPECT_NEAR(k.expected, d.Perimeter(), 1e-9) << k.shape;
    }
}

TEST_F(ConnDefTest, ProfileSidesFollowTheLayout)
{
    ConnDef none(0, nullptr, 1, 1);
    // A record without a connector reports layout 6, with the primary profile on the depth sides.
    EXPECT_EQ(6, none.GetProfileLayout());
    EXPECT_FALSE(none.IsShared());
    EXPECT_FALSE(none.PrimaryOnWidthSides());
    EXPECT_TRUE(none.PrimaryOnDepthSides());

    struct Case { int32_t layout; double w, d; bool onWidth; double primary, secondary; };
    // Layout 3 puts the primary profile on the shorter side and layout 2 on the longer. On a 400 x
    // 400 end the tie goes to the depth sides for 3 and to the width sides for 2.
    const Case cases[] = {
        {3, 600, 300, false, 40 + 300, 30 + 600},
        {3, 300, 600, true, 40 + 300, 30 + 600},
        {3, 400, 400, false, 40 + 400, 30 + 400},
        {2, 600, 300, true, 40 + 600, 30 + 300},
        {2, 400, 400, true, 40 + 400, 30 + 400},
        {4, 300, 600, true, 40 + 300, 30 + 600},
        {5, 600, 300, false, 40 + 300, 30 + 600},
        {0, 300, 600, false, 30 + 300, 40 + 600},
        {0, 600, 300, false, 40 + 600, 30 + 300},
    };
    for (const Case& k : cases) {
        // Set on the connector in the database, which the record finds through number 1. In the
        // rows for layouts 2 to 5 the 40 goes with the primary profile; for layout 0 the primary
        // takes the width and the 40 goes to the longer side.
        rect->profileLayout = k.layout;
        ConnDef d(1, nullptr, 1, 1);
        d.SetEndSize(k.w, k.d);
        EXPECT_EQ(k.onWidth, d.PrimaryOnWidthSides()) << k.layout << " " << k.w << "x" << k.d;
        // The sums are whole numbers that a double holds exactly, so plain equality is enough.
        EXPECT_EQ(k.primary, d.GetPrimaryProfileLength()) << k.layout << " " << k.w;
        EXPECT_EQ(k.secondary, d.GetSecondaryProfileLength()) << k.layout << " " << k.w;
    }
}

TEST_F(ConnDefTest, EndSizeHolesAndDrawTests)
{
    ConnDef shapeless(1, nullptr, 0, 1);
    shapeless.SetEndSize(100, 0);
    // A depth of 0 with shape 0 counts as a size only when the argument is true.
    EXPECT_FALSE(shapeless.HasEndSize(false));
    EXPECT_TRUE(shapeless.HasEndSize(true));

    ConnDef rectEnd(1, nullptr, 1, 1);
    EXPECT_EQ(2, rectEnd.GetHoleStyle());
    // Only numbers 1 to 3 exist, so 9 has no entry and its queries give 0 or false.
    ConnDef missing(9, nullptr, 1, 1);
    EXPECT_TRUE(missing.IsConnectorMissing());
    EXPECT_EQ(0, missing.GetHoleStyle());
    EXPECT_FALSE(missing.HasDrawOffset());
    EXPECT_EQ(0.0, missing.GetDrawValue(5));

    // Round end 300: value 4 = 10, value 5 = 5 gives an offset; value 6 an inset.
    SpecCauseEffect* band = round->drawSpec.rules.At(0);
    // Value 1 is the largest end size the band covers: 300 falls within 1000, while the 2000 at
    // the end of the test does not.
    band->ValueOf(1) = 1000;
    band->ValueOf(4) = 10;
    band->ValueOf(5) = 5;
    band->ValueOf(6) = 2;
    band->ValueOf(10) = 7.9;
    ConnDef roundEnd(2, nullptr, 2, 1);
    roundEnd.SetEndSize(300, 0);
    EXPECT_TRUE(roundEnd.HasDrawOffset());
    EXPECT_TRUE(roundEnd.HasDrawInset());
    // The stored 7.9 comes back as 7, as GetDrawValue drops the fraction.
    EXPECT_EQ(7.0, roundEnd.GetDrawValue(10));
    EXPECT_TRUE(roundEnd.HasValue5());
    EXPECT_TRUE(roundEnd.HasValue6());
    // As a diameter, value 4 = 300 puts the piece on the duct: no offset.
    round->drawAbsolute = 1;
    band->ValueOf(4) = 300;
    EXPECT_FALSE(roundEnd.HasDrawOffset());
    // With style 3 the offset returns although value 4 still equals the end size, and value 6 no
    // longer counts.
    round->drawStyle = 3;
    EXPECT_TRUE(roundEnd.HasDrawOffset());
    EXPECT_FALSE(roundEnd.HasDrawInset());
    EXPECT_FALSE(roundEnd.HasValue6());
    roundEnd.SetEndSize(2000, 0);
    EXPECT_EQ(0.0, roundEnd.GetDrawValue(5)) << "no band fits";
}

TEST_F(ConnDefTest, CollectAncillariesInConnectorOrder)
{
    AncillaryDatabase parts;
    // The fixture's database now points at a local object, so the pointer has to be cleared before
    // this test ends.
    m_database.ancillaries = &parts;
    AncillaryPart* a[4];
    for (int i = 0; i < 4; ++i) {
        a[i] = new AncillaryPart(1, u"part");
        // Numbers follow the order of adding and start at 1, so a[i] is part i + 1.
        parts.AddAncillary(a[i]);
    }
    // Read in the order primary, secondary, corner, fixings, perimeter, the numbers 2, 0, 4, 99,
    // 1, 3 give a[1], a[3], a[0], a[2]; 0 names no part.
    rect->primaryProfile = 2;
    rect->secondaryProfile = 0;
    rect->cornerPiece = 4;
    rect->fixingA = 99;        // missing: left out
    rect->fixingB = 1;
    rect->perimeterAncillary = 3;
    round->primaryProfile = 1;
    round->fixingA = 4;

    struct Case { int32_t connector; std::vector<AncillaryPart*> expected; };
    const Case cases[] = {
        {1, {a[1], a[3], a[0], a[2]}},
        {2, {a[0], a[3]}},
        {0, {}},
        {42, {}},             // missing connector: the placeholder names nothing
    };
    for (const Case& c : cases) {
        DynPtrArray<AncillaryPart> list;
        ConnDef(c.connector).CollectAncillaries(list);
        // An ASSERT, since the loop below indexes the expected parts by the list's count.
        ASSERT_EQ(int32_t(c.expected.size()), list.Count()) << c.connector;
        for (int32_t i = 0; i < list.Count(); ++i)
            EXPECT_EQ(c.expected[i], list.Items()[i]) << c.connector << " " << i;
    }
    // Also checks that a connector with valid numbers collects nothing when there is no ancillary
    // database.
    m_database.ancillaries = nullptr;
    DynPtrArray<AncillaryPart> none;
    ConnDef(1).CollectAncillaries(none);
    EXPECT_EQ(0, none.Count());
}
