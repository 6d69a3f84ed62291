/*
 * Checks what an Island answers about its tools: which name it reports, how names are shortened,
 * matched and replaced, and how a pocket record takes the place of the Section names.
 * IslandWithTools sets up plain Islands with one tool per Section, while PocketSquare adds a
 * record with three different tools, so that an expected name shows which entry was used. The two
 * families of names, those that cut and those such as NT0 and NT3 that do not, are treated
 * differently by the individual searches.
 */
#include "testing/VokTest.h"
#include "geometry/elements/MultiPolylineDef.h"
#include "geometry/flat/PocketControl.h"
#include "geometry/tests/FlatTestParts.h"

#include <string>
#include <vector>

using flattest::Rectangle;

namespace {

// One Section of one line per tool, in order, along the x axis.
Island* IslandWithTools(const std::vector<const char16_t*>& tools)
{
    // The caller owns the result. An empty list gives an Island without Sections, which the cases
    // for the fallback names need.
    Island* island = new Island(Island::Central);
    double x = 0;
    for (const char16_t* tool : tools) {
        Section* s = new Section(tool, 0);
        s->InsertElement(new LineDef(x, 0, x + 10, 0, 0));
        island->InsertSection(s);
        x += 10;
    }
    return island;
}

std::u16string Text(const VokText& t)
{
    // A null text becomes an empty string, because building a std::u16string from a null pointer
    // is undefined. Comparing strings also makes the checks compare characters, not addresses.
    return std::u16string(t.CStr() ? t.CStr() : u"");
}

Island* PocketSquare()
{
    Island* island = Rectangle(Island::Inner, 0, 0, 20, 20);
    // control ends with this function, yet the tests read its tools afterwards, so they rest on
    // the Island holding its own copy of the record.
    PocketControl control(2.0, u"CT1", PocketControl::MethodContour, 0, 0);
    control.finishTool.AssignStr(u"CT2");
    control.roughTool.AssignStr(u"MT4(rough)");
    island->SetPocket(&control);
    return island;
}

} // namespace

TEST(IslandToolsTest, ToolSearchesPassOverTheNoToolNames)
{
    // GetToolName passes over NT3 while GetCutToolName accepts it, so NT3 with CT1 gives CT1 and
    // NT3. The lower-case row shows that HasNoTool ignores case and HasToolNT0 does not; there
    // GetToolName returns the stored spelling and GetCutToolName the standard NT0.
    struct Case {
        std::vector<const char16_t*> tools;
        const char16_t* toolName;
        const char16_t* cutToolName;
        bool noTool;
        bool nt0;
        bool nt3;
    } cases[] = {
        {{u"NT0", u"CT2", u"CT1"}, u"CT2", u"CT2", false, true, false},
        {{u"nt0"}, u"nt0", u"NT0", true, false, false},
        {{u"NT3", u"NT0"}, u"NT0", u"NT3", true, true, true},
        {{u"NT3", u"CT1"}, u"CT1", u"NT3", false, false, true},
        {{}, u"NT0", u"NT0", true, false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Island> island(IslandWithTools(c.tools));
        const std::string label = std::to_string(c.tools.size()) + " tools";
        EXPECT_EQ(std::u16string(c.toolName), Text(island->GetToolName())) << label;
        EXPECT_EQ(std::u16string(c.cutToolName), Text(island->GetCutToolName())) << label;
        EXPECT_EQ(c.noTool, island->HasNoTool()) << label;
        EXPECT_EQ(c.nt0, island->HasToolNT0()) << label;
        EXPECT_EQ(c.nt3, island->HasToolNT3()) << label;
    }
}

TEST(IslandToolsTest, LabelDropsThePartInParentheses)
{
    // The text is cut at the parenthesis, so CT1(3mm) becomes CT1. A name that starts with one is
    // kept whole, as nothing would be left of it. Without a cutting tool the label is NT.
    struct Case {
        std::vector<const char16_t*> tools;
        const char16_t* label;
    } cases[] = {
        {{u"PT2(plasma)"}, u"PT2"},
        {{u"NT0", u"CT1(3mm)"}, u"CT1"},
        {{u"(x)CT1"}, u"(x)CT1"},
        {{u"NT0"}, u"NT"},
        {{}, u"NT"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Island> island(IslandWithTools(c.tools));
        EXPECT_EQ(std::u16string(c.label), Text(island->GetToolLabel()));
    }
}

TEST(IslandToolsTest, RenamingLeavesUncutSectionsAlone)
{
    std::unique_ptr<Island> island(IslandWithTools({u"CT1", u"nt0", u"MT2"}));
    // The middle Section is recognised as uncut regardless of case and keeps its spelling, so a
    // rename cannot turn it into a cut one.
    island->SetToolName(u"CT3");
    EXPECT_EQ(u"CT3", Text(island->SectionAt(0)->ToolName(0)));
    EXPECT_EQ(u"nt0", Text(island->SectionAt(1)->ToolName(0)));
    EXPECT_EQ(u"CT3", Text(island->SectionAt(2)->ToolName(0)));
}

TEST(IslandToolsTest, HasToolLooksAtEveryNameOfSectionsWithElements)
{
    std::unique_ptr<Island> island(IslandWithTools({u"CT1", u"MT2"}));
    island->SectionAt(1)->toolNames.InsertAt(VokText(u"PT7(fine)"), -1);
    island->InsertSection(new Section(u"DT9", 0)); // no element: not looked at

    // With 1 the whole name must match but case is ignored; with 0 the part PT7 is enough but case
    // counts. The name searched for is the second one of its Section, so a search of first names
    // alone would miss it.
    EXPECT_TRUE(island->HasTool(u"pt7(FINE)", 1));
    EXPECT_FALSE(island->HasTool(u"PT7", 1));
    EXPECT_TRUE(island->HasTool(u"PT7", 0));
    EXPECT_FALSE(island->HasTool(u"pt7", 0));
    EXPECT_FALSE(island->HasTool(u"DT9", 1));
    EXPECT_FALSE(island->HasTool(nullptr, 1));
}

TEST(IslandToolsTest, ProcessedUnlessOnlyMarksWithoutTool)
{
    // NT0 alone does not make an Island unprocessed: the plain line here still counts, and only
    // the one holding nothing but a V notch is left out.
    std::unique_ptr<Island> line(IslandWithTools({u"NT0"}));
    EXPECT_TRUE(line->IsProcessed());

    std::unique_ptr<Island> notchOnly(new Island(Island::Central));
    Section* s = new Section(u"NT0", 0);
    LineDef* notch = new LineDef(0, 0, 0, 5, 0);
    notch->kind = Def::KindVNotch;
    s->InsertElement(notch);
    notchOnly->InsertSection(s);
    EXPECT_FALSE(notchOnly->IsProcessed());
}

TEST(IslandToolsTest, PocketTakesItsToolsFromThePocketRecord)
{
    std::unique_ptr<Island> island(PocketSquare());
    ASSERT_TRUE(island->IsPocket());
    // The rough tool answers all three queries, ahead of the CT1 given to the constructor and the
    // finish tool CT2.
    EXPECT_EQ(u"MT4(rough)", Text(island->GetToolName()));
    EXPECT_EQ(u"MT4(rough)", Text(island->GetCutToolName()));
    EXPECT_EQ(u"MT4", Text(island->GetToolLabel()));
}

TEST(IslandToolsTest, PocketOutlineIsOneCentralPolyline)
{
    std::unique_ptr<Island> island(PocketSquare());
    std::unique_ptr<Island> outline(island->MakePocketOutline());
    ASSERT_TRUE(outline);
    EXPECT_EQ(Island::Central, outline->cutSide);
    ASSERT_EQ(1, outline->Count());
    // The outline takes the finish tool, unlike the name queries, which report the rough one.
    EXPECT_EQ(u"CT2", Text(outline->SectionAt(0)->ToolName(0)));
    ASSERT_EQ(1, outline->SectionAt(0)->Count());
    Def* d = outline->SectionAt(0)->ElementAt(0);
    // The kind has to be settled before the cast, since static_cast does no check at run time.
    ASSERT_EQ(Def::KindMultiPolyline, d->kind);
    MultiPolylineDef* poly = static_cast<MultiPolylineDef*>(d);
    ASSERT_EQ(4, poly->PointCount());
    // the end points of the four sides, the start of the first left out
    EXPECT_TRUE(poly->PointAt(0).IsNear(Point2D(20, 0), 1e-9));
    EXPECT_TRUE(poly->PointAt(3).IsNear(Point2D(0, 0), 1e-9));

    std::unique_ptr<Island> plain(Rectangle(Island::Inner, 0, 0, 20, 20));
    // Without a pocket record there is no outline, so callers must expect null.
    EXPECT_EQ(nullptr, plain->MakePocketOutline());
}
