/*
 * Checks the settings of Section: defaults, storing and reading back, conversion of older layouts,
 * copying and comparison. Current sections go through RoundTrip as they are, while OldSection
 * forges a stream field by field to bring in values that an older or damaged file may hold. The
 * copy tests separate the copy constructor, which takes some settings only, from Clone, which
 * takes the elements as well.
 */
#include "testing/VokTest.h"
#include "geometry/elements/DrawAttrib.h"
#include "geometry/tests/FlatTestParts.h"

#include <vector>

using flattest::Forged;
using flattest::RoundTrip;

namespace {

// Six points left open make five lines; the caller owns the section.
Section* FiveLines()
{
    const double pts[6][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {-5, 5}};
    return flattest::Polyline(pts, 6, false);
}

// The stored layout of a Section as an older writer may have left it.
struct OldSection
{
    // These five fields are what the tests vary, in the order used by their brace lists. The rest
    // of the layout is fixed in Make.
    int32_t joinKind = 0;
    int32_t joinIndex = 0;
    int32_t oldIndex = 0;
    int32_t oldSide = 0;
    int32_t elementCount = 0;

    Forged Make() const
    {
        // The lambda runs only when the Forged is written, after Make has returned, so it carries
        // its own copy of the values.
        OldSection s = *this;
        return Forged(Section::ClassIdValue, [s](StoreArchive& a) {
            VokText tool(u"PT4");
            // The transfer calls serve reading as well as writing and take variables, so even
            // constants need a name here.
            int32_t zero = 0, minus = -1, kerf = 2;
            double d0 = 0, allowance = 1.5, stitch = 2147483647.0, pocket = 1000001.0;
            int32_t count = s.elementCount, kind = s.joinKind, index = s.joinIndex;
            int32_t oi = s.oldIndex, os = s.oldSide;
            // Order and width of the fields are the format: one call missing or misplaced would
            // shift all that follow it.
            a.TransferText(tool);
            a.TransferInt32(zero);
            a.TransferInt32(zero);
            a.TransferInt32(kerf);
            // No elements are written after this, whatever the count says, which lets the damage
            // test claim elements that do not exist.
            a.TransferInt32(count);
            a.TransferInt32(kind);
            a.TransferInt32(index);
            a.TransferInt32(zero);
            a.TransferInt32(oi);
            a.TransferInt32(os);
            a.TransferInt32(zero);
            a.TransferDouble(d0);
            a.TransferDouble(d0);
            a.TransferInt32(zero);
            a.TransferInt32(minus);
            a.TransferDouble(allowance);
            a.TransferInt32(zero);
            a.TransferInt32(zero);
            a.TransferDouble(stitch);
            a.TransferInt32(zero);
            a.TransferInt32(zero);      // no attributes
            a.TransferInt32(zero);      // no tool list
            a.TransferInt32(zero);      // no allowance list
            a.TransferDouble(pocket);
        });
    }
};

} // namespace

TEST(SectionTest, NewSectionDefaults)
{
    Section s(nullptr, 1);
    // Even a null tool name yields one entry, an empty one, and there is one allowance of 0 to go
    // with it.
    EXPECT_EQ(1, s.toolNames.Count());
    EXPECT_TRUE(s.toolNames.At(0).IsEmpty());
    ASSERT_EQ(1, s.allowances.Count());
    EXPECT_EQ(0.0, s.allowances.At(0));
    EXPECT_EQ(-1, s.joinNumber);
    EXPECT_EQ(1000001.0, s.pocketValue);
    EXPECT_EQ(2147483647.0, s.stitchValue);
    EXPECT_EQ(-1, s.islandMark);
    // Taken from the second constructor argument.
    EXPECT_EQ(1, s.kerf);
}

TEST(SectionTest, StoredAndReadBackWithEveryStoredField)
{
    std::unique_ptr<Section> s(FiveLines());
    // Every field gets a value other than its default, so one lost in the stream cannot pass by
    // chance.
    s->toolNames.At(0) = u"CT1(plasma)";
    s->toolNames.InsertAt(VokText(u"MT2"), -1);
    s->allowances.At(0) = 2.5;
    s->allowances.InsertAt(-1.25, -1);
    s->mirrored = 1;
    s->type = Section::TypeLeadOut;
    s->kerf = 2;
    s->pocketValue = 3.5;
    // The first argument arrives in joinIndex, the fourth in connectorOption and the fifth in
    // joinNumber, as checked below.
    s->SetConnector(4, 1, 1, 2, 3, 1);
    s->spareValue1 = 7.5;
    s->spareValue2 = -8.5;
    s->stitchValue = 12;
    s->seamLetter = 3;
    s->holeMark = 1;
    s->notchTag = 9;
    s->connectorFirstOnly = 1;
    s->islandMark = 4;
    s->SetConnectorMark(17);
    s->SetBevel(Section::BevelBottom);
    DrawAttrib attrib;
    attrib.lineWeight = 35;
    attrib.lineStyle = u"DASHED";
    s->SetAttrib(attrib);

    std::unique_ptr<Section> r = RoundTrip<Section>(*s);
    ASSERT_TRUE(r);
    // This holds although notchTag and islandMark come back different, so Compare takes no account
    // of them here.
    EXPECT_TRUE(r->Compare(*s, false));
    ASSERT_EQ(5, r->Count());
    EXPECT_EQ(2, r->toolNames.Count());
    EXPECT_TRUE(r->toolNames.At(0) == VokText(u"CT1(plasma)"));
    EXPECT_TRUE(r->toolNames.At(1) == VokText(u"MT2"));
    EXPECT_EQ(-1.25, r->allowances.At(1));
    EXPECT_EQ(1, r->mirrored);
    EXPECT_EQ(Section::TypeLeadOut, r->type);
    EXPECT_EQ(2, r->kerf);
    EXPECT_EQ(3.5, r->pocketValue);
    EXPECT_EQ(Section::NotchConnector, r->joinKind);
    EXPECT_EQ(4, r->joinIndex);
    EXPECT_EQ(3, r->joinNumber);
    EXPECT_EQ(2, r->connectorOption);
    EXPECT_EQ(7.5, r->spareValue1);
    EXPECT_EQ(-8.5, r->spareValue2);
    EXPECT_EQ(12, r->stitchValue);
    EXPECT_EQ(3, r->seamLetter);
    EXPECT_EQ(1, r->holeMark);
    EXPECT_EQ(1, r->connectorFirstOnly);
    // The connector number sits above the lowest four bits: 17 << 4 is 0x110, and with bit 0 set
    // the whole is 0x111.
    EXPECT_EQ(0x1 | (17 << 4), r->marks);
    EXPECT_EQ(Section::BevelBottom, r->bevel);
    ASSERT_NE(nullptr, r->GetAttrib());
    EXPECT_TRUE(r->AttribEquals(attrib));
    // Not stored.
    EXPECT_EQ(0, r->notchTag);
    EXPECT_EQ(-1, r->islandMark);
}

TEST(SectionTest, OlderJoinKindsAndListsAreConverted)
{
    struct Case {
        // A stored kind of 9 is dropped to 0 and 4 becomes 2 with its index kept, while 5 and 2
        // stay. With kind 0 an old index of 7 and side of 2 turn into kind 1 with that index and
        // side.
        OldSection file;
        int32_t kind, index, side;
    } cases[] = {
        {{9, 0, 0, 0}, 0, 0, 0},
        {{4, 5, 0, 0}, 2, 5, 0},
        {{5, 5, 0, 0}, 5, 5, 0},
        {{0, 0, 7, 2}, 1, 7, 2},
        {{2, 3, 0, 0}, 2, 3, 0},
    };
    for (const Case& c : cases) {
        Forged f = c.file.Make();
        std::unique_ptr<Section> r = RoundTrip<Section>(f);
        ASSERT_TRUE(r);
        EXPECT_EQ(c.kind, r->joinKind) << c.file.joinKind;
        EXPECT_EQ(c.index, r->joinIndex);
        EXPECT_EQ(c.side, r->joinSide);
        // Empty lists fall back on the single tool and allowance.
        ASSERT_EQ(1, r->toolNames.Count());
        EXPECT_TRUE(r->toolNames.At(0) == VokText(u"PT4"));
        ASSERT_EQ(1, r->allowances.Count());
        EXPECT_EQ(1.5, r->allowances.At(0));
        EXPECT_EQ(0, r->marks);
    }
}

TEST(SectionTest, DamagedElementCountIsRefused)
{
    // One count below zero and one far beyond the data that follows.
    for (int32_t count : {-1, 40000000}) {
        OldSection file;
        file.elementCount = count;
        Forged f = file.Make();
        uint32_t errors = 0;
        std::unique_ptr<Section> r = RoundTrip<Section>(f, &errors);
        EXPECT_NE(0u, errors & StoreArchive::ErrorDamaged) << count;
        // Whether an object is returned is left open, but one that is returned must hold no
        // elements.
        if (r) {
            EXPECT_EQ(0, r->Count());
        }
    }
}

TEST(SectionTest, CloneCopiesElementsButSettingsCopyDoesNot)
{
    std::unique_ptr<Section> s(FiveLines());
    s->stitchValue = 4;
    s->notchTag = 2;
    s->joinNumber = 6;
    s->islandMark = 3;
    DrawAttrib attrib;
    attrib.lineWeight = 10;
    s->SetAttrib(attrib);

    // The copy constructor leaves out the elements, the attributes, stitchValue and notchTag,
    // which start at their defaults, but carries over joinNumber and islandMark.
    Section settings(*s);
    EXPECT_EQ(0, settings.Count());
    EXPECT_EQ(2147483647.0, settings.stitchValue);
    EXPECT_EQ(0, settings.notchTag);
    EXPECT_EQ(nullptr, settings.GetAttrib());
    EXPECT_EQ(6, settings.joinNumber);
    EXPECT_EQ(3, settings.islandMark);

    std::unique_ptr<Section> clone(Section::Clone(*s));
    ASSERT_EQ(5, clone->Count());
    // Elements and attributes are duplicated, not shared, so changing or deleting one section
    // cannot reach the other.
    EXPECT_NE(s->ElementAt(0), clone->ElementAt(0));
    EXPECT_EQ(4, clone->stitchValue);
    EXPECT_EQ(2, clone->notchTag);
    ASSERT_NE(nullptr, clone->GetAttrib());
    EXPECT_NE(s->GetAttrib(), clone->GetAttrib());
    EXPECT_TRUE(clone->Equals(*s));
    // Moving one line by one unit is enough to break equality, so Equals looks at the elements and
    // not only at the settings.
    clone->ElementAt(2)->Move(Point2D(1, 0));
    EXPECT_FALSE(clone->Equals(*s));
}

TEST(SectionTest, SameSettingsRules)
{
    Section a(u"CT1", 1), b(u"CT1", 1);
    EXPECT_TRUE(a.SameSettings(b));
    // A difference of 0.0004 is within the tolerance, 0.01 is not.
    b.pocketValue = a.pocketValue + 0.0004;
    EXPECT_TRUE(a.SameSettings(b));
    b.pocketValue = a.pocketValue + 0.01;
    EXPECT_FALSE(a.SameSettings(b));
    // Put back so that the connector mark is the only difference left.
    b.pocketValue = a.pocketValue;
    b.SetConnectorMark(2);
    EXPECT_FALSE(a.SameSettings(b));
    EXPECT_FALSE(b.SameSettings(a));
    // Tool names compare case-sensitively.
    Section c(u"ct1", 1);
    EXPECT_FALSE(a.SameSettings(c));
    DrawAttrib attrib;
    Section d(u"CT1", 1);
    d.SetAttrib(attrib);
    // Default attributes still differ from having none.
    EXPECT_FALSE(a.SameSettings(d));
}

TEST(SectionTest, UncutWithOneTool)
{
    struct Case {
        // True needs exactly two tools with the NT one first; the same pair in reverse, a lone NT0
        // or a third tool gives false.
        std::vector<const char16_t*> tools;
        bool uncut;
    } cases[] = {
        {{u"NT0", u"CT1"}, true},
        {{u"NT3", u"CT1"}, true},
        {{u"NT0"}, false},
        {{u"CT1", u"NT0"}, false},
        {{u"NT0", u"CT1", u"CT2"}, false},
    };
    for (const Case& c : cases) {
        Section s(c.tools[0], 0);
        // Starts at 1 because the constructor has already stored the first tool.
        for (size_t i = 1; i < c.tools.size(); ++i)
            s.toolNames.InsertAt(VokText(c.tools[i]), -1);
        EXPECT_EQ(c.uncut, s.IsUncutWithOneTool()) << VokTestNarrow(c.tools[0]) << c.tools.size();
    }
}
