/*
 * Exercises the tool names and allowances a Section holds, then the allowance an edge takes from a
 * seam or connector, and the search for a section by join kind. Most tests build a section with
 * WithTools, change it, and compare the whole lists through Names and Allowances, so a shifted or
 * extra entry shows up as well as a wrong value. The edge tests share a fixture that puts entries
 * into the database and takes them out again. Names and allowances are two separate lists matched
 * by index, and many cases turn on one being shorter than the other.
 */
#include "testing/VokTest.h"
#include "database/ConnectorInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/tests/FlatTestParts.h"

#include <string>
#include <vector>

namespace {

std::vector<std::u16string> Names(Section& s)
{
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < s.toolNames.Count(); ++i)
        out.push_back(s.toolNames.At(i).CStr());
    return out;
}

std::vector<double> Allowances(Section& s)
{
    std::vector<double> out;
    for (int32_t i = 0; i < s.allowances.Count(); ++i)
        out.push_back(s.allowances.At(i));
    return out;
}

// A section with the given tools and allowances, allowanceOn left at 0.
Section* WithTools(std::vector<const char16_t*> names, std::vector<double> values)
{
    // The caller owns the section; the tests hold it in a unique_ptr.
    Section* s = new Section(nullptr, 0);
    // Both lists are emptied first so that nothing the constructor may have put there counts. The
    // entries then go straight into the arrays, past the checks in AddTool, which allows lists of
    // unequal length.
    s->toolNames.RemoveAll();
    s->allowances.RemoveAll();
    // Position -1 appends, so the names keep the order given.
    for (const char16_t* n : names)
        s->toolNames.InsertAt(VokText(n), -1);
    for (double v : values)
        s->allowances.InsertAt(v, -1);
    return s;
}

using Texts = std::vector<std::u16string>;

} // namespace

TEST(SectionTools, ToolNameClampsAndCreatesTheFirstName)
{
    std::unique_ptr<Section> s(WithTools({u"CT1", u"CT2"}, {0, 0}));
    // An index out of range is moved to the nearest entry: with two names, 5 reads entry 1 and -3
    // reads entry 0.
    EXPECT_EQ(std::u16string(s->ToolName(5).CStr()), u"CT2");
    EXPECT_EQ(std::u16string(s->ToolName(-3).CStr()), u"CT1");
    // ToolName hands out the stored name itself, so assigning to the result changes the list.
    s->ToolName(1) = u"PT7";
    EXPECT_EQ(Names(*s), (Texts{u"CT1", u"PT7"}));

    s->toolNames.RemoveAll();
    // Even a read changes an empty list: an empty name is created, whatever the index, and the
    // count goes from 0 to 1.
    EXPECT_TRUE(s->ToolName(3).IsEmpty());
    EXPECT_EQ(s->toolNames.Count(), 1);
}

TEST(SectionTools, AddToolKeepsNamesAndAllowancesInStep)
{
    std::unique_ptr<Section> s(WithTools({u"CT2"}, {0}));
    s->AddTool(u"CT1", 2.5, -1);
    EXPECT_EQ(Names(*s), (Texts{u"CT2", u"CT1"}));
    EXPECT_EQ(Allowances(*s), (std::vector<double>{0, 2.5}));
    // WithTools left this at 0, so it is AddTool that switched it on.
    EXPECT_EQ(s->allowanceOn, 1);

    s->AddTool(u"ct1", 9, -1);     // already there, case ignored
    s->AddTool(u"X", 9, -1);       // too short
    EXPECT_EQ(Names(*s), (Texts{u"CT2", u"CT1"}));

    std::unique_ptr<Section> t(WithTools({u"CT2", u"CT1"}, {1, 2}));
    // Position 0 moves the old entries of both lists up by one, so CT2 keeps 1 and CT1 keeps 2.
    t->AddTool(u"NT0", 0, 0);
    EXPECT_EQ(Names(*t), (Texts{u"NT0", u"CT2", u"CT1"}));
    EXPECT_EQ(Allowances(*t), (std::vector<double>{0, 1, 2}));

    // A short allowance list is padded with zeros before the new entry.
    std::unique_ptr<Section> u(WithTools({u"CT1", u"CT2", u"CT3"}, {}));
    // The empty list first grows to {0, 0}, then 4 lands at index 2 beside CT4. CT3 moves to index
    // 3 and has no allowance entry.
    u->AddTool(u"CT4", 4, 2);
    EXPECT_EQ(Names(*u), (Texts{u"CT1", u"CT2", u"CT4", u"CT3"}));
    EXPECT_EQ(Allowances(*u), (std::vector<double>{0, 0, 4}));
}

TEST(SectionTools, FindRemoveReplaceAndSet)
{
    std::unique_ptr<Section> s(WithTools({u"NT0", u"CT2", u"ct2(x)"}, {5, 6, 7}));
    EXPECT_EQ(s->FindToolName(u"CT2", true), 1);
    // With false the start of a name is enough, but case still counts: the search passes CT2 at
    // index 1 and stops at ct2(x).
    EXPECT_EQ(s->FindToolName(u"ct2", false), 2);
    EXPECT_EQ(s->FindToolName(u"PT", false), -1);

    // CT matches CT2 by its start. Name and allowance are replaced at the same index, so 6 becomes
    // 3 and the neighbours stay.
    EXPECT_TRUE(s->ReplaceTool(u"CT", u"PT1", 3, 0));
    EXPECT_EQ(Names(*s), (Texts{u"NT0", u"PT1", u"ct2(x)"}));
    EXPECT_EQ(Allowances(*s), (std::vector<double>{5, 3, 7}));
    EXPECT_FALSE(s->ReplaceTool(u"GT", u"GT1", 0, 0));

    // Valid indexes are 0 to 2 here; one past the end and -1 are both refused.
    EXPECT_FALSE(s->RemoveTool(3));
    EXPECT_FALSE(s->RemoveTool(-1));
    EXPECT_TRUE(s->RemoveTool(0));
    EXPECT_EQ(Names(*s), (Texts{u"PT1", u"ct2(x)"}));
    EXPECT_EQ(Allowances(*s), (std::vector<double>{3, 7}));

    // An allowance list shorter than the names loses its last entry.
    std::unique_ptr<Section> t(WithTools({u"CT1", u"CT2", u"CT3"}, {1}));
    EXPECT_TRUE(t->RemoveTool(2));
    EXPECT_EQ(t->allowances.Count(), 0);

    // Two tools are held at this point; SetTool drops both and leaves a single entry in each list.
    s->SetTool(u"MT3", 1.25);
    EXPECT_EQ(Names(*s), (Texts{u"MT3"}));
    EXPECT_EQ(Allowances(*s), (std::vector<double>{1.25}));
}

TEST(SectionTools, CountingAndListingSkipTheNoToolCode)
{
    std::unique_ptr<Section> s(WithTools({u"NT0", u"CT1", u"GTNT"}, {0, 0, 0}));
    EXPECT_EQ(s->CountTools(true), 3);
    // Only CT1 is left: GTNT is skipped as well as NT0, so the code also counts when it is not at
    // the start of a name.
    EXPECT_EQ(s->CountTools(false), 1);
    DynPtrArray<VokText> list(true);
    EXPECT_EQ(s->ListTools(list, false), 1);
    EXPECT_EQ(std::u16string(list.Items()[0]->CStr()), u"CT1");
    // ListTools appends without clearing: one entry from the first call and three from this one
    // make four.
    EXPECT_EQ(s->ListTools(list, true), 3);
    EXPECT_EQ(list.Count(), 4);
}

TEST(SectionTools, CuttingAndUncutNames)
{
    // For GT and NT the digits decide: GT3 cuts while GT4, GT5(x) and a bare GT do not, and NT1
    // cuts while NT07 does not. A bare CT is enough.
    const struct { const char16_t* name; bool cutting; } cases[] = {
        {u"CT4", true}, {u"GT3", true}, {u"NT1", true}, {u"NT07", false}, {u"BT2", false},
        {u"GT4", false}, {u"GT5(x)", false}, {u"GT", false}, {u"CT", true}};
    for (const auto& c : cases)
        EXPECT_EQ(Section::IsCuttingTool(c.name), c.cutting);

    // True needs exactly two names with the upper-case NT name first. Lower case, reversed order,
    // a lone name or a third name each give false.
    const struct { std::vector<const char16_t*> names; bool uncut; } sets[] = {
        {{u"NT0", u"CT1"}, true}, {{u"NT3", u"CT1"}, true}, {{u"nt0", u"CT1"}, false}, {{u"NT0"}, false},
        {{u"CT1", u"NT0"}, false}, {{u"NT0", u"CT1", u"CT2"}, false}};
    for (const auto& c : sets) {
        std::unique_ptr<Section> s(WithTools(c.names, {}));
        EXPECT_EQ(s->IsUncutWithOneTool(), c.uncut);
    }
}

TEST(SectionTools, CommonCutToolsTakeSharedCuttingNamesOnly)
{
    std::unique_ptr<Section> a(WithTools({u"CT1", u"BT2", u"GT3", u"PT1"}, {}));
    std::unique_ptr<Section> b(WithTools({u"gt3", u"ct1", u"BT2"}, {}));
    DynPtrArray<VokText> out(true);
    // A leftover entry shows that the call empties the output before filling it.
    out.InsertAt(new VokText(u"stale"), -1);
    EXPECT_TRUE(a->CommonCutTools(b.get(), out));
    ASSERT_EQ(out.Count(), 2);
    // Matching ignores case, while order and spelling follow the section asked, not the argument.
    // BT2 is shared but does not cut; PT1 is missing from the other section.
    EXPECT_EQ(std::u16string(out.Items()[0]->CStr()), u"CT1");
    EXPECT_EQ(std::u16string(out.Items()[1]->CStr()), u"GT3");

    std::unique_ptr<Section> none(WithTools({u"NT0"}, {}));
    EXPECT_FALSE(a->CommonCutTools(none.get(), out));
    EXPECT_EQ(out.Count(), 0);
    EXPECT_FALSE(a->CommonCutTools(nullptr, out));
}

TEST(SectionTools, SetAndGetAllowance)
{
    std::unique_ptr<Section> s(WithTools({u"CT1"}, {0.5}));
    // Index 3 lies past the single entry, so indexes 1 and 2 are filled with zeros.
    s->SetAllowance(1.5, 3);
    EXPECT_EQ(Allowances(*s), (std::vector<double>{0.5, 0, 0, 1.5}));
    EXPECT_EQ(s->allowanceOn, 1);
    // Index -1 writes the value to every entry, while -2 changes nothing.
    s->SetAllowance(2, -1);
    EXPECT_EQ(Allowances(*s), (std::vector<double>{2, 2, 2, 2}));
    s->SetAllowance(9, -2);
    EXPECT_EQ(Allowances(*s), (std::vector<double>{2, 2, 2, 2}));

    EXPECT_EQ(s->GetAllowance(3, true), 2);
    EXPECT_EQ(s->GetAllowance(4, false), 0);
    s->allowanceOn = 0;
    // With true the result is 0 while allowanceOn is 0; with false the stored 2 is returned
    // regardless.
    EXPECT_EQ(s->GetAllowance(0, true), 0);
    EXPECT_EQ(s->GetAllowance(0, false), 2);
}

// Supplies a seam with allowances 8 and 12, a seam with an oversize, and a connector with 10 plus
// 4. The numbers AddEntry returns are what the tests use as join indexes.
class SectionEdgeAllowance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VokDatabase* db = VokDatabase::Get();
        SeamInfo* seam = new SeamInfo(u"S1");
        seam->allowance1 = 8;
        seam->allowance2 = 12;
        seamNumber = db->seams.AddEntry(seam);
        SeamInfo* oversize = new SeamInfo(u"S2");
        oversize->SetOversize(new OversizeStruct());
        oversizeNumber = db->seams.AddEntry(oversize);
        RectangularConnector* connector = new RectangularConnector();
        connector->allowance = 10;
        connector->extraAllowance = 4;
        connectorNumber = db->connectors.AddEntry(connector);
    }
    // The entries must go after each test, because the database is reached through Get and would
    // carry them into later tests.
    void TearDown() override
    {
        VokDatabase* db = VokDatabase::Get();
        db->seams.RemoveEntry(oversizeNumber);
        db->seams.RemoveEntry(seamNumber);
        db->connectors.RemoveEntry(connectorNumber);
    }
    int32_t seamNumber = 0, oversizeNumber = 0, connectorNumber = 0;
};

TEST_F(SectionEdgeAllowance, SeamEdgesTakeTheSideAllowance)
{
    std::unique_ptr<Section> s(WithTools({u"CT1"}, {1, 2}));
    s->SetSeam(seamNumber, 1, 1, 3, 0);
    // This side takes the seam's allowance2, 12. With true the section's own entry is added: 12 +
    // 2 = 14 at index 1, and nothing at index 7, which has no entry.
    EXPECT_EQ(s->GetEdgeAllowance(false, 0), 12);
    EXPECT_EQ(s->GetEdgeAllowance(true, 1), 14);
    EXPECT_EQ(s->GetEdgeAllowance(true, 7), 12);
    // Side 2 gets nothing from the seam, so only the section's own 1 remains.
    s->joinSide = 2;
    EXPECT_EQ(s->GetEdgeAllowance(false, 0), 0);
    EXPECT_EQ(s->GetEdgeAllowance(true, 0), 1);
    s->allowanceOn = 0;
    EXPECT_EQ(s->GetActiveEdgeAllowance(true, 0), 0);

    EXPECT_FALSE(s->HasSeamOversize());
    s->joinIndex = oversizeNumber;
    EXPECT_TRUE(s->HasSeamOversize());
    s->joinIndex = oversizeNumber + 5;     // not held: placeholder, no oversize
    EXPECT_FALSE(s->HasSeamOversize());
    // A number that is not held still yields an object instead of null.
    ASSERT_NE(s->GetSeamInfo(), nullptr);
    EXPECT_EQ(s->GetEdgeAllowance(false, 0), 0);
}

TEST_F(SectionEdgeAllowance, ConnectorEdgesTakeTheConnectorAllowance)
{
    std::unique_ptr<Section> s(WithTools({u"CT1"}, {1}));
    s->SetConnector(connectorNumber, 0, 1, 0, 2, 0);
    // Both connector parts and the section's own entry add up: 10 + 4 + 1 = 15.
    EXPECT_EQ(s->GetEdgeAllowance(true, 0), 15);
    EXPECT_EQ(s->GetConnectorFirstAllowance(), 10);
    EXPECT_EQ(s->GetConnectorSecondAllowance(), 4);
    // This flag drops the extra 4, leaving 10.
    s->connectorFirstOnly = 1;
    EXPECT_EQ(s->GetEdgeAllowance(false, 0), 10);
    EXPECT_EQ(s->GetConnectorSecondAllowance(), 0);

    // A plain edge asks no database.
    std::unique_ptr<Section> plain(WithTools({u"CT1"}, {1}));
    // Setting the index alone does not make the edge a connector edge, so only its own 1 counts.
    plain->joinIndex = connectorNumber;
    EXPECT_EQ(plain->GetEdgeAllowance(true, 0), 1);
    EXPECT_EQ(plain->GetConnectorFirstAllowance(), 0);
}

TEST(SectionTools, FindSectionByJoinKind)
{
    Island island(Island::Outer);
    const double a[2][2] = {{0, 0}, {10, 0}};
    const double b[3][2] = {{10, 0}, {10, 10}, {0, 10}};
    Section* first = flattest::Polyline(a, 2, false);
    first->SetSeam(1, 0, 1, 1, 0);
    Section* second = flattest::Polyline(b, 3, false);
    second->SetSeam(1, 0, 1, 2, 0);
    Section* third = flattest::Polyline(a, 2, false);
    third->SetSeam(2, 0, 1, 3, 0);
    island.InsertSection(first);
    island.InsertSection(second);
    island.InsertSection(third);

    EXPECT_EQ(island.FindSectionByJoinKind(Section::LongSeam, 1, nullptr, 0), second);
    Def* element = nullptr;
    // The index that gave second before now gives third, because a line is asked for; its element
    // comes back through the pointer.
    EXPECT_EQ(island.FindSectionByJoinKind(Section::LongSeam, 1, &element, Def::KindLine), third);
    EXPECT_EQ(element, third->ElementAt(0));
    EXPECT_EQ(island.FindSectionByJoinKind(Section::LongSeam, 2, &element, 0), nullptr);
    // This failed search leaves the pointer as it was, whereas the failed search for an arc below
    // sets it to null.
    EXPECT_EQ(element, third->ElementAt(0));
    EXPECT_EQ(island.FindSectionByJoinKind(Section::LongSeam, 0, &element, Def::KindArc), nullptr);
    EXPECT_EQ(element, nullptr);
}
