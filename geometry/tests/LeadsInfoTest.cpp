/*
 * Checks that LeadsInfo values survive copying, scaling and storing, above all the custom lead
 * Sections held by pointer. LeadSection supplies those Sections, and Equals serves as the main
 * measure after a Copy or a round trip.
 */
#include "testing/VokTest.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::RoundTrip;

namespace {

Section* LeadSection(double length)
{
    Section* s = new Section(u"CT1", 1);
    s->type = Section::TypeLeadIn;
    // The line ends at the origin, so the length alone sets where it starts.
    s->InsertElement(new LineDef(-length, 0, 0, 0, 0));
    return s;
}

} // namespace

TEST(LeadsInfoTest, DefaultsCopyAndScale)
{
    LeadsInfo a, b;
    EXPECT_EQ(90.0, a.cornerAngle);
    EXPECT_TRUE(a.Equals(b));

    // A source side below the custom kinds leaves the target's custom lead.
    LeadsInfo target;
    target.leadInKind = 100;
    target.customLeadIn = LeadSection(5);
    target.customLeadInName = u"Hook";
    LeadsInfo source;
    source.leadInKind = 2;
    source.leadInLength = 8;
    target.Copy(source);
    EXPECT_EQ(2, target.leadInKind);
    ASSERT_NE(nullptr, target.customLeadIn);
    EXPECT_TRUE(target.customLeadInName == VokText(u"Hook"));

    source.leadInKind = 101;
    source.customLeadIn = LeadSection(7);
    // Kind 101 is a custom one, so this time the Section is taken over, as a copy with its own
    // address. Moving the source line by 1 then makes the two unequal, which shows that Equals
    // compares the geometry inside.
    target.Copy(source);
    ASSERT_NE(nullptr, target.customLeadIn);
    EXPECT_NE(source.customLeadIn, target.customLeadIn);
    EXPECT_TRUE(target.Equals(source));
    source.customLeadIn->ElementAt(0)->Move(Point2D(0, 1));
    EXPECT_FALSE(target.Equals(source));

    LeadsInfo scaled;
    scaled.leadInLength = LeadsInfo::ValueFromTool;
    scaled.overcut = 1.5;
    // Lengths are doubled, so 1.5 becomes 3, while the angle keeps its 90 degrees.
    scaled.Scale(2);
    EXPECT_EQ(2000000.0, scaled.leadInLength);
    EXPECT_EQ(3.0, scaled.overcut);
    EXPECT_EQ(90.0, scaled.cornerAngle);
}

TEST(LeadsInfoTest, StoredWithCustomLeads)
{
    LeadsInfo leads;
    leads.leadInKind = 100;
    leads.leadOutKind = 3;
    leads.leadOutLength = 4.5;
    leads.overcut = -1;
    leads.cornerKind = 2;
    leads.cornerSize = 6;
    leads.cornerAngle = 60;
    leads.leadInArcsAsLines = 1;
    leads.customLeadIn = LeadSection(12);
    leads.customLeadInName = u"Long";

    std::unique_ptr<LeadsInfo> r = RoundTrip<LeadsInfo>(leads);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Equals(leads));
    EXPECT_EQ(1, r->leadInArcsAsLines);
    // The lead-out has a kind below the custom ones and no Section, and it must come back as null,
    // not as an empty Section.
    EXPECT_EQ(nullptr, r->customLeadOut);
    ASSERT_NE(nullptr, r->customLeadIn);
    EXPECT_EQ(1, r->customLeadIn->Count());
    EXPECT_TRUE(r->customLeadInName == VokText(u"Long"));
}
