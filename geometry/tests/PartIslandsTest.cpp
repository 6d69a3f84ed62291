#include "testing/VokTest.h"

#include "core/VokMath.h"
#include "database/ColourInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/DrawAttrib.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::PlateWithHoles;
using flattest::Rectangle;

TEST(PartIslandsTest, ElementsAndLengthsOverAllIslands)
{
    std::unique_ptr<Part> plate(PlateWithHoles());
    EXPECT_TRUE(plate->HasElements(Part::CutProfile));
    // 600 + 200 + the circle.
    EXPECT_NEAR(800 + 2 * MathPi * 10, plate->GetLength(Part::CutProfile), 1e-6);

    Part leadOnly;
    Island* island = new Island(Island::Outer);
    Section* lead = new Section(u"CT1", 1);
    lead->type = Section::TypeLeadIn;
    lead->InsertElement(new LineDef(0, 0, 10, 0, 0));
    island->InsertSection(lead);
    leadOnly.InsertIsland(island);
    EXPECT_FALSE(leadOnly.HasElements(Part::CutProfile));
    EXPECT_TRUE(leadOnly.HasElements(0));

    Island* outer = nullptr;
    EXPECT_EQ(1, plate->CountOuterIslands(&outer));
    EXPECT_EQ(plate->IslandAt(0), outer);
}

TEST(PartIslandsTest, FindSectionAndElementCountAcrossIslands)
{
    std::unique_ptr<Part> plate(PlateWithHoles());
    plate->IslandAt(0)->SectionAt(0)->joinKind = Section::LongSeam;
    plate->IslandAt(2)->SectionAt(0)->joinKind = Section::LongSeam;
    Island* where = nullptr;
    EXPECT_EQ(plate->IslandAt(2)->SectionAt(0), plate->FindSection(Section::LongSeam, 1, &where));
    EXPECT_EQ(plate->IslandAt(2), where);
    EXPECT_EQ(nullptr, plate->FindSection(Section::LongSeam, 2, &where));
    EXPECT_EQ(nullptr, where);

    Section* section = nullptr;
    Def* circle = plate->FindElement(Section::LongSeam, Def::KindCircle, 0, &section, &where);
    EXPECT_EQ(plate->IslandAt(2)->SectionAt(0)->ElementAt(0), circle);
    EXPECT_EQ(plate->IslandAt(2), where);
    EXPECT_EQ(plate->IslandAt(0)->SectionAt(0)->ElementAt(3),
              plate->FindElement(Section::LongSeam, Def::KindLine, 3, &section, &where));
    EXPECT_EQ(nullptr, plate->FindElement(Section::LongSeam, Def::KindLine, 4, &section, &where));
}

TEST(PartIslandsTest, ContainsPointInTheMaterialAndInCopies)
{
    std::unique_ptr<Part> plate(PlateWithHoles());
    struct Case { double x, y; bool inside; } cases[] = {
        {20, 50, true}, {75, 50, false}, {150, 50, false}, {150, 65, true},
        {-1, 50, false}, {250, 50, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, plate->ContainsPoint(Point2D(c.x, c.y), false)) << c.x << "," << c.y;

    plate->quantity = 3;
    plate->spacing = 150;
    EXPECT_TRUE(plate->ContainsPoint(Point2D(20, 350), true));
    EXPECT_FALSE(plate->ContainsPoint(Point2D(75, 350), true));
    EXPECT_FALSE(plate->ContainsPoint(Point2D(20, 350), false));
}

TEST(PartIslandsTest, CrossesSkipsHolesWhenAsked)
{
    std::unique_ptr<Part> plate(PlateWithHoles());
    Part slug;
    slug.InsertIsland(Rectangle(Island::Outer, 0, 0, 10, 10));
    // The slug straddles the square hole's left edge.
    EXPECT_TRUE(plate->Crosses(slug, Point2D(45, 40), 0, false, false));
    EXPECT_FALSE(plate->Crosses(slug, Point2D(45, 40), 0, false, true));
    EXPECT_FALSE(plate->Crosses(slug, Point2D(300, 40), 0, false, false));
    EXPECT_TRUE(plate->Crosses(slug, Point2D(195, 40), 0, false, false));
}

TEST(PartIslandsTest, NearestStartReversesAnOpenContourAtItsEnd)
{
    Part part;
    const double pts[3][2] = {{0, 0}, {50, 0}, {100, 0}};
    Island* cut = new Island(Island::Central);
    cut->InsertSection(flattest::Polyline(pts, 3, false));
    part.InsertIsland(Rectangle(Island::Outer, 200, 200, 300, 300));
    part.InsertIsland(cut);
    int32_t index = -2;
    EXPECT_NEAR(110.0, part.NearestStart(Point2D(110, 0), &index, false), 1e-9);
    EXPECT_NEAR(10.0, part.NearestStart(Point2D(110, 0), &index, true), 1e-9);
    EXPECT_EQ(1, index);
    Point2D start;
    part.IslandAt(1)->GetStartPoint(start, Part::CutProfile);
    EXPECT_NEAR(100.0, start.X(), 1e-9);

    Part empty;
    EXPECT_EQ(2147483647.0, empty.NearestStart(Point2D(0, 0), &index, true));
    EXPECT_EQ(-1, index);
}

TEST(PartIslandsTest, TakeAndInsertIslands)
{
    std::unique_ptr<Part> plate(PlateWithHoles());
    DynPtrArray<Island> taken(false);
    EXPECT_EQ(0, plate->TakeInactiveIslands(taken));
    EXPECT_EQ(3, plate->Count());

    plate->IslandAt(1)->sections.DeleteAll();
    EXPECT_EQ(1, plate->TakeInactiveIslands(taken));
    EXPECT_EQ(2, plate->Count());
    EXPECT_EQ(1, plate->InsertIslands(taken, true));
    EXPECT_EQ(0, taken.Count());
    EXPECT_EQ(3, plate->Count());
    EXPECT_EQ(0, plate->IslandAt(0)->Count());
}

TEST(PartIslandsTest, CutColoursByToolAndSide)
{
    ColourInfo table;
    table.EnsureDefaults();
    ColourInfo* old = VokDatabase::Get()->colours;
    VokDatabase::Get()->colours = &table;
    std::unique_ptr<Part> plate(PlateWithHoles());
    plate->IslandAt(2)->SectionAt(0)->ToolName(0).AssignStr(u"NT0");
    plate->ApplyCutColours(false);
    VokDatabase::Get()->colours = old;
    EXPECT_EQ(RGBColour(0, 0, 255).Word(), plate->IslandAt(0)->SectionAt(0)->GetAttrib()->colour.Word());
    EXPECT_EQ(RGBColour(255, 0, 0).Word(), plate->IslandAt(1)->SectionAt(0)->GetAttrib()->colour.Word());
    EXPECT_EQ(RGBColour(255, 192, 192).Word(), plate->IslandAt(2)->SectionAt(0)->GetAttrib()->colour.Word());
    plate->ApplyCutColours(true);
    EXPECT_EQ(nullptr, plate->IslandAt(0)->SectionAt(0)->GetAttrib());
}
