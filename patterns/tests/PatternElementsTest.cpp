#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>
#include <windows.h>

#include "core/Box2D.h"
#include "core/Point2D.h"
#include "core/UiMessage.h"
#include "database/AirturnInfo.h"
#include "database/SpecInfo.h"
#include "database/SplitterInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/DamperDatabase.h"
#include "database/ancillaries/DamperInfo.h"
#include "geometry/elements/CNotchDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/elements/VNotchDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/AirturnDef.h"
#include "item/CollarDef.h"
#include "item/DamperDef.h"
#include "item/ItemStruct.h"
#include "item/SplitterDef.h"
#include "patterns/base/Pattern.h"
#include "patterns/elements/Airturn.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/PatternElement.h"
#include "patterns/elements/RectDamperElement.h"
#include "patterns/elements/Splitter.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/model3d/Dimension3D.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PatternBench.h"

namespace {

const double kElemPi = 3.14159265358979323846;

int32_t ElemQuietBox(const UiMessageRequest&)
{
    return IDOK;
}

Box2D ElemBounds(Island& island)
{
    island.ClearBoxCache(1);
    Box2D box;
    island.GetBounds(box, 0);
    return box;
}

std::vector<Island*> ElemHoles(Part* part)
{
    std::vector<Island*> holes;
    for (int32_t i = 0; part && i < part->Count(); ++i)
        if (Island* island = part->IslandAt(i))
            if (island->cutSide == Island::Inner)
                holes.push_back(island);
    return holes;
}

// The tab Sections of an Island: each starts and ends with a tab marker.
std::vector<Section*> ElemTabs(Island* island)
{
    std::vector<Section*> tabs;
    for (int32_t i = 0; island && i < island->sections.Count(); ++i) {
        Section* section = island->sections.At(i);
        auto* first = section && section->Count() > 0
                          ? dynamic_cast<ReferencePointDef*>(section->ElementAt(0))
                          : nullptr;
        if (first && first->type == ReferencePointDef::TypePairA)
            tabs.push_back(section);
    }
    return tabs;
}

int32_t ElemCountSections(Island* island, int32_t joinKind)
{
    int32_t n = 0;
    for (int32_t i = 0; island && i < island->sections.Count(); ++i)
        if (island->sections.At(i) && island->sections.At(i)->joinKind == joinKind)
            ++n;
    return n;
}

int32_t ElemCountElements(Island* island, int32_t kind)
{
    int32_t n = 0;
    for (int32_t i = 0; island && i < island->sections.Count(); ++i)
        for (int32_t j = 0; island->sections.At(i) && j < island->sections.At(i)->Count(); ++j)
            if (Def* e = island->sections.At(i)->ElementAt(j))
                n += e->kind == kind ? 1 : 0;
    return n;
}

Island* ElemOuter(Part* part)
{
    for (int32_t i = 0; part && i < part->Count(); ++i)
        if (part->IslandAt(i) && part->IslandAt(i)->cutSide == Island::Outer)
            return part->IslandAt(i);
    return nullptr;
}

// Every face corner and primitive point within [min, max].
void ElemModelBox(const Pattern3D& model, Point3D& min, Point3D& max)
{
    min = Point3D(1e300, 1e300, 1e300);
    max = Point3D(-1e300, -1e300, -1e300);
    auto take = [&](const Point3D& q) {
        min = Point3D(std::fmin(min.x, q.x), std::fmin(min.y, q.y), std::fmin(min.z, q.z));
        max = Point3D(std::fmax(max.x, q.x), std::fmax(max.y, q.y), std::fmax(max.z, q.z));
    };
    for (int32_t i = 0; i < model.Faces().Count(); ++i)
        for (int32_t k = 0; k < 4; ++k)
            take(model.Faces().Items()[i]->GetCorner(k));
}

// A fitting on the bench database with one splitter, airturn and damper
// record; message boxes are answered quietly.
class ElementsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUiQuiet(true);
        previousSink = SetUiQuietSink(&ElemQuietBox);
        p = new ProbeStraight(500);
        held = new BenchItem(p);
        item = held->GetItem();
        item->material = bench.material;
        item->gauge = 0;
        Splitter::followSmallerSize = 0;
    }
    void TearDown() override
    {
        delete held;
        Splitter::followSmallerSize = 0;
        SetUiQuietSink(previousSink);
        SetUiQuiet(false);
    }

    // A splitter entry whose table gives the positions (percentages) for
    // every size up to 10000; the item's record 0 uses it.
    SplitterInfo* AddSplitterEntry(std::vector<double> percents)
    {
        SplitterInfo* info = new SplitterInfo();
        info->name = u"Vanes";
        info->breakpoints = new SpecInfo(SpecInfo::KindSplitter);
        SpecCauseEffect* rule = info->breakpoints->AddRule(-1);
        rule->GetCondition(SplitterInfo::FieldSizeLimit)->value = 10000;
        rule->GetResult(SplitterInfo::FieldCount)->number = double(percents.size());
        for (size_t i = 0; i < percents.size(); ++i)
            rule->AddNumberResult(SplitterInfo::FieldFirstPosition + int32_t(i), percents[i], -1);
        info->minAngle = 45;
        const int32_t number = bench.Database().splitters.AddEntry(info);
        item->splitters.DeleteAll(true);
        item->splitters.InsertAt(new SplitterDef(number), -1);
        return info;
    }

    BenchDatabase bench;
    ProbeStraight* p = nullptr;
    BenchItem* held = nullptr;
    ItemStruct* item = nullptr;
    UiMessageHandler previousSink = nullptr;
};

TEST_F(ElementsTest, HoleShapeFollowsItsSizes)
{
    struct Case
    {
        double width, depth, corner, slope;
        bool circle, rounded, sharp;
        double keptCorner, keptSlope;
    };
    const Case cases[] = {
        {100, 100, 50, 60, true, false, false, 50, 60},
        {100, 100, 40, 60, false, true, false, 40, 0},   // the slope is dropped
        {100, 60, 0, 0, false, false, true, 0, 0},
        {100, 60, -5, 0, false, false, true, 0, 0},      // a negative corner is none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        HoleOnFlat hole(p, c.width, c.depth, c.corner, 0, 0, 0, 0, -1, c.slope, 0);
        EXPECT_EQ(c.circle, hole.IsCircle());
        EXPECT_EQ(c.rounded, hole.IsRoundedRect());
        EXPECT_EQ(c.sharp, hole.IsSharpRect());
        EXPECT_DOUBLE_EQ(c.keptCorner, hole.cornerRadius);
        EXPECT_DOUBLE_EQ(c.keptSlope, hole.slope);
    }
    HoleOnFlat slot(p, 80, 40, 1, 0);
    EXPECT_DOUBLE_EQ(20, slot.cornerRadius);
    EXPECT_TRUE(slot.IsRoundedRect());

    // The record's turn applies unless the constructor is given one.
    HoleRecord record;
    record.width = 50;
    record.depth = 30;
    record.turn = 12;
    EXPECT_DOUBLE_EQ(12, HoleOnFlat(p, record, 1, 0, 0).turn);
    EXPECT_DOUBLE_EQ(5, HoleOnFlat(p, record, 1, 0, 5).turn);
}

TEST_F(ElementsTest, HoleIslandsHaveTheirSizeAndWindAgainstTheOutline)
{
    struct Case
    {
        double width, depth, corner, rotation, slope, turn;
        double boxWidth, boxHeight, area;
    };
    const double diagonal = 100 * std::cos(kElemPi / 4) + 60 * std::sin(kElemPi / 4);
    const Case cases[] = {
        {100, 100, 50, 0, 0, 0, 100, 100, kElemPi * 50 * 50},
        {100, 100, 50, 0, 60, 0, 200, 100, kElemPi * 100 * 50},   // an ellipse
        {100, 60, 0, 0, 0, 0, 100, 60, 6000},
        {100, 60, 0, 30, 0, 15, diagonal, diagonal, 6000},        // 45 degrees in all
        {100, 60, 10, 0, 0, 0, 100, 60, 6000 - (4 - kElemPi) * 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxWidth);
        HoleOnFlat hole(p, c.width, c.depth, c.corner, c.rotation, 0, 0, 0, -1, c.slope, c.turn);
        Island* island = hole.BuildIsland(1);
        ASSERT_NE(nullptr, island);
        EXPECT_EQ(Island::Inner, island->cutSide);
        EXPECT_EQ(1, island->cutFlag);
        const Box2D box = ElemBounds(*island);
        const double facets = c.slope != 0 ? 0.02 : 1e-6;   // a sloped circle is a polygon
        EXPECT_NEAR(c.boxWidth, box.MaxX() - box.MinX(), c.boxWidth * facets);
        EXPECT_NEAR(c.boxHeight, box.MaxY() - box.MinY(), c.boxHeight * facets);
        EXPECT_NEAR(0, box.MinX() + box.MaxX(), 1e-6);
        EXPECT_NEAR(0, box.MinY() + box.MaxY(), 1e-6);
        EXPECT_NEAR(c.area, std::fabs(island->GetArea()), c.area * facets);
        delete island;

        // Cut into a panel the hole is sound: closed and winding against it.
        p->ResetParts(1, 1);
        p->DevelopRectanglePart(400, 400);
        hole.posX = 200;
        hole.posY = 200;
        p->AddHoleToPartAt(0, &hole);
        ASSERT_EQ(1u, ElemHoles(p->GetPart(0)).size());
        EXPECT_EQ(std::vector<std::string>(), CheckParts(p->parts, DevelopmentCheckInput()));
    }

    // No size, no outline; a part index out of range takes nothing.
    HoleOnFlat empty(p, 0, 100, 0, 0, 0, 0, 0, -1, 0, 0);
    EXPECT_EQ(nullptr, empty.BuildIsland(0));
    Box2D untouched(1, 2, 3, 4);
    EXPECT_FALSE(empty.GetBox(untouched));
    EXPECT_DOUBLE_EQ(3, untouched.MaxX());
    HoleOnFlat hole(p, 40, 40, 20, 0, 10, 10, 0, -1, 0, 0);
    p->AddHoleToPartAt(1, &hole);
    p->AddHoleToPartAt(-1, &hole);
    EXPECT_EQ(1u, ElemHoles(p->GetPart(0)).size());
}

TEST_F(ElementsTest, HoleListsPlaceCopies)
{
    HoleOnFlat hole(p, 20, 20, 10, 0, 0, 0, 2, -1, 0, 0);
    DynPtrArray<HoleOnFlat> out(true);
    hole.MakeCircle(Point2D(0, 0), 100, 0, 90, 4, out);
    ASSERT_EQ(4, out.Count());
    const double where[4][2] = {{100, 0}, {0, 100}, {-100, 0}, {0, -100}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(where[i][0], out.At(i)->posX, 1e-9) << i;
        EXPECT_NEAR(where[i][1], out.At(i)->posY, 1e-9) << i;
        EXPECT_EQ(-1, out.At(i)->side);
        EXPECT_TRUE(out.At(i)->IsCircle());
    }
    out.DeleteAll();
    hole.MakeGrid(Point2D(10, 20), 50, 30, 3, 2, out);
    ASSERT_EQ(6, out.Count());
    EXPECT_DOUBLE_EQ(110, out.At(5)->posX);
    EXPECT_DOUBLE_EQ(50, out.At(5)->posY);
    EXPECT_EQ(2, out.At(5)->side);
    out.DeleteAll();
    hole.MakeRow(Point2D(0, 0), 40, 90, 0, out);
    hole.MakeRow(Point2D(0, 0), 40, 90, Pattern::HoleCountLimit + 1, out);
    EXPECT_EQ(0, out.Count());
}

TEST_F(ElementsTest, ElementTakesTheOwnersStateAndHandsOverItsParts)
{
    p->sizesAdjusted = 1;
    p->skinPieceMode = 1;
    PatternElement plain(p, 0);
    PatternElement adjusted(p, 1);
    EXPECT_EQ(0, plain.sizesAdjusted);
    EXPECT_EQ(1, adjusted.sizesAdjusted);
    EXPECT_EQ(1, plain.skinPieceMode);
    EXPECT_EQ(item, plain.item);
    p->sizesAdjusted = 0;
    p->skinPieceMode = 0;

    auto develop = [](PatternElement& element) {
        element.ResetParts(1, 1);
        for (const char16_t* name : {u"A", u"B", u"C"}) {
            element.SetPieceNameText(VokText(name));
            element.DevelopRectanglePart(10, 20);
        }
    };
    auto names = [this]() {
        std::u16string all;
        for (int32_t i = 0; i < p->GetPartCount(); ++i)
            all += p->GetPart(i)->name.CStr();
        return all;
    };
    {
        PatternElement element(p, 0);
        develop(element);
        // The owner has no list and is not asked to start one.
        element.OutputParts(-1, nullptr, 0, 0);
        EXPECT_EQ(nullptr, p->parts);
        element.OutputParts(-1, nullptr, 0, 1);
        EXPECT_EQ(u"ABC", names());
        element.OutputParts(-1, nullptr, 1, 1);
        EXPECT_EQ(u"ABCCBA", names());
        const VokText given(u"N");
        element.OutputParts(5, &given, 0, 0);
        EXPECT_EQ(u"ABCCBANNN", names());
    }
    // The copies outlive the element.
    ASSERT_EQ(9, p->GetPartCount());
    EXPECT_EQ(1, p->GetPart(8)->Count());
}

TEST_F(ElementsTest, SplitterPlacesItsVaneAcrossTheBend)
{
    Splitter::followSmallerSize = 1;
    SplitterInfo* info = AddSplitterEntry({50});
    SplitterArgs args;
    args.sizeA = 400;
    args.sizeB = 600;
    args.throatRadius = 150;
    args.width = 300;
    {
        // Reference 400, position 200: the vane moves out at end B.
        Splitter vane(p, args, 0);
        EXPECT_DOUBLE_EQ(200, vane.offsetA);
        EXPECT_DOUBLE_EQ(300, vane.offsetB);
        EXPECT_NEAR(300 + 150 - 100, vane.radius, 1e-9);
        EXPECT_NEAR(100, vane.extensionA, 1e-9);
        EXPECT_DOUBLE_EQ(0, vane.extensionB);
        EXPECT_DOUBLE_EQ(0.5, vane.GetRatio());
    }
    // Equal ends and a setback trim both ends of the arc.
    info->splitterOffset = 10;
    args.sizeB = 400;
    Splitter trimmed(p, args, 0);
    const double trim = std::asin(10 / trimmed.radius) * 180 / kElemPi;
    EXPECT_NEAR(350, trimmed.radius, 1e-9);
    EXPECT_NEAR(trim, trimmed.startAngle, 1e-9);
    EXPECT_NEAR(90 - trim, trimmed.endAngle, 1e-9);
    EXPECT_DOUBLE_EQ(0, trimmed.extensionA);
    EXPECT_DOUBLE_EQ(0, trimmed.extensionB);

    // A vane with no position and a straight bend divide by nothing.
    args.bendAngle = 180;
    Splitter straight(p, args, 3);
    EXPECT_TRUE(std::isfinite(straight.radius));
    EXPECT_TRUE(std::isfinite(straight.extensionA));
}

TEST_F(ElementsTest, SplitterFixingsFollowTheLongestSpacing)
{
    SplitterInfo* info = AddSplitterEntry({50});
    SplitterArgs args;
    args.sizeA = args.sizeB = 500;
    args.throatRadius = 1800 / kElemPi - 250;   // an arc of 900
    args.width = 300;
    struct Case
    {
        double most;
        int32_t single;
        double spacing;
    };
    const Case cases[] = {
        {400, 0, 300},    // three intervals
        {2000, 0, 450},   // a short vane keeps two
        {2000, 1, 900},   // or one when the entry allows it
        {0, 0, 450},      // no spacing: no division by it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.most);
        info->holePitch = c.most;
        Splitter vane(p, args, 0);
        vane.SetSingleFixing(c.single);
        EXPECT_NEAR(c.spacing, vane.fixingSpacing, 1e-9);
    }
}

TEST_F(ElementsTest, BuildSplittersMakesOnePartPerBlade)
{
    SplitterInfo* info = AddSplitterEntry({25, 50, 75});
    info->developSplitter = 1;
    info->width1 = 20;
    info->width2 = 10;
    SplitterArgs args;
    args.sizeA = args.sizeB = 600;
    args.throatRadius = 100;
    args.width = 300;
    DynPtrArray<Splitter> vanes(true);
    ASSERT_EQ(3, p->BuildSplitters(vanes, args));
    ASSERT_EQ(3, vanes.Count());
    ASSERT_EQ(3, item->splitters.At(0)->positions.Count());
    EXPECT_DOUBLE_EQ(150, item->splitters.At(0)->positions.At(0).Y());
    EXPECT_NEAR(vanes.At(2)->GetDevelopedLength(), item->splitters.At(0)->positions.At(2).X(),
                1e-9);

    p->ResetParts(1, 1);
    for (int32_t j = 0; j < vanes.Count(); ++j) {
        vanes.At(j)->Develop(0, 1, 0, 0);
        vanes.At(j)->OutputParts(-1, nullptr, 0, 0);
    }
    ASSERT_EQ(3, p->GetPartCount());
    EXPECT_EQ(std::vector<std::string>(), CheckParts(p->parts, DevelopmentCheckInput()));
    // A piece is as long as its vane with the end folds, as wide as the
    // duct less the sheet with the side folds.
    Box2D box;
    p->GetPart(1)->GetBounds(box, 0);
    EXPECT_NEAR(vanes.At(1)->GetDevelopedLength() + 10, box.Height(), 1e-6);
    EXPECT_NEAR(300 - p->GetMaterialThickness() + 20, box.Width(), 1e-6);

    // A bend below the entry's angle, or a table of none, makes no vanes
    // and empties the record's list.
    args.bendAngle = 30;
    EXPECT_EQ(0, p->BuildSplitters(vanes, args));
    EXPECT_EQ(0, vanes.Count());
    EXPECT_EQ(0, item->splitters.At(0)->positions.Count());
    args.bendAngle = 90;
    AddSplitterEntry({});
    EXPECT_EQ(0, p->BuildSplitters(vanes, args));
    args.defIndex = 4;
    EXPECT_EQ(0, p->BuildSplitters(vanes, args));
}

TEST_F(ElementsTest, AirturnMarksVanesAndRail)
{
    AirturnInfo* entry = new AirturnInfo();
    entry->name = u"Vanes";
    entry->vanePitch = 100;
    item->airturns.InsertAt(new AirturnDef(bench.Database().airturns.AddEntry(entry)), -1);
    Airturn* airturn = nullptr;
    p->BuildAirturn(airturn, 300, 400, 90, 250, 0);
    ASSERT_NE(nullptr, airturn);
    EXPECT_DOUBLE_EQ(300, item->airturns.At(0)->sideA);
    EXPECT_DOUBLE_EQ(250, item->airturns.At(0)->angle);
    EXPECT_DOUBLE_EQ(500, airturn->rail.length);
    EXPECT_EQ(4, airturn->rail.vaneCount);

    Pattern3D model(p);
    airturn->Build3D(&model, Point3D(0, 0, 0), 50, 0, 0);
    EXPECT_EQ(4 * 4, model.Primitives().Count());

    // Rail holes: seven positions on 1000 at 150, the two end ones too close
    // to the ends for holes of 60.
    struct Case
    {
        double length, pitch, size;
        size_t holes;
    };
    const Case cases[] = {
        {1000, 150, 60, 5},
        {1000, 150, 40, 7},
        {250, 150, 40, 2},
        {1000, 0, 40, 0},   // no pitch: the centre line alone
        {1000, 150, Pattern::HoleNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        airturn->rail.length = c.length;
        airturn->rail.railHolePitch = c.pitch;
        airturn->rail.railHoleSize = c.size;
        p->ResetParts(1, 1);
        p->StartPart();
        p->MoveTo(5, 6);
        airturn->DevelopRail(0, 0);
        double x = 0, y = 0;
        p->GetPen(&x, &y);
        EXPECT_DOUBLE_EQ(5, x);
        EXPECT_DOUBLE_EQ(6, y);
        p->EndPart();
        Part* part = p->GetPart(0);
        ASSERT_NE(nullptr, part);
        EXPECT_EQ(c.holes, ElemHoles(part).size());
        EXPECT_EQ(int32_t(c.holes) + 1, part->Count()) << "and the centre line";
    }

    // A record without an entry leaves the slot empty.
    item->airturns.At(0)->airturn = 0;
    p->BuildAirturn(airturn, 300, 400, 90, 250, 0);
    EXPECT_EQ(nullptr, airturn);
    p->BuildAirturn(airturn, 300, 400, 90, 250, 3);
    EXPECT_EQ(nullptr, airturn);
}

TEST_F(ElementsTest, DamperSpindleHolesLandOnTheCollar)
{
    DamperInfo* entry = new DamperInfo();
    entry->name = u"Spindle";
    entry->holeSize1 = 20;
    entry->holeSize2 = 12;
    entry->holeOffset = 25;
    item->dampers.InsertAt(new DamperDef(bench.Database().dampers->Add(entry), 0), -1);
    p->AddRoundCollar(200, 50, 1, u"Collar", 0, 2);
    ASSERT_EQ(1, p->GetItemCollarCount());
    CollarDef* collar = p->GetItemCollar(0);

    p->AddDamperSpindleHoles(1, 0, 0);
    p->AddDamperSpindleHoles(0, 1, 0);
    EXPECT_EQ(0, collar->attached.Count()) << "indexes out of range";
    p->AddDamperSpindleHoles(-1, -1, 1);
    ASSERT_EQ(2, collar->attached.Count());
    HoleOnFlat* first = dynamic_cast<HoleOnFlat*>(collar->attached.At(0));
    HoleOnFlat* second = dynamic_cast<HoleOnFlat*>(collar->attached.At(1));
    ASSERT_TRUE(first && second);
    EXPECT_DOUBLE_EQ(12, first->width) << "swapped";
    EXPECT_DOUBLE_EQ(20, second->width);
    EXPECT_NEAR(kElemPi * 50, first->posX, 1e-9);
    EXPECT_NEAR(kElemPi * 150, second->posX, 1e-9);
    EXPECT_DOUBLE_EQ(25, first->posY);

    // The developed collar carries both holes where they were placed.
    p->ResetParts(1, 1);
    p->DevelopCollar(0);
    ASSERT_EQ(1, p->GetPartCount());
    const std::vector<Island*> holes = ElemHoles(p->GetPart(0));
    ASSERT_EQ(2u, holes.size());
    const Box2D box = ElemBounds(*holes[1]);
    EXPECT_NEAR(kElemPi * 150, (box.MinX() + box.MaxX()) / 2, 1e-6);
    EXPECT_NEAR(25, (box.MinY() + box.MaxY()) / 2, 1e-6);
    EXPECT_NEAR(20, box.MaxX() - box.MinX(), 1e-6);
}

TEST_F(ElementsTest, DamperBladeTakesHandleDefaultsAndMeetsTheWalls)
{
    const double d = RectDamperElement::DefaultSize;
    struct Case
    {
        int32_t kind;
        double width, section, reach;
    };
    const Case cases[] = {{1, 200, 10, 120}, {2, 80, 160, 30}, {3, d, d, d}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RectDamperElement damper(p, 0, 600, 400, 2, 10, 12, 0, 0, c.kind, d, d, d, 0);
        EXPECT_DOUBLE_EQ(c.width, damper.handleWidth);
        EXPECT_DOUBLE_EQ(c.section, damper.handleSection);
        EXPECT_DOUBLE_EQ(c.reach, damper.handleReach);
    }

    // Lying turned, the blade keeps its spindle along Y: its edges stand
    // clear of the walls by the clearance, its centre line is the spindle.
    RectDamperElement turned(p, 0, 600, 400, 0, 10, 12, 0, 1, 1, d, d, d, 0);
    Pattern3D model(p);
    turned.Build3D(&model, Point3D(0, 0, 100), 1);
    // Wall lines, blade, two spindle stubs and the lever's stem and bar.
    const int32_t n = Pattern::GetCircleSegments();
    EXPECT_EQ(16 + 6 + 2 * n + 12, model.Primitives().Count() + model.Faces().Count());
    EXPECT_DOUBLE_EQ(190, turned.bladePoints[2].x);
    EXPECT_DOUBLE_EQ(290, turned.bladePoints[2].y);
    EXPECT_DOUBLE_EQ(100.001, turned.bladePoints[2].z) << "an edge of no thickness";
    EXPECT_DOUBLE_EQ(106, turned.bladePoints[0].z);

    // A flat blade is a plate of the edge thickness; upright it turns onto Z.
    RectDamperElement flat(p, 1, 600, 400, 4, 10, 12, 0, 0, 1, d, d, d, 0);
    flat.Build3D(&model, Point3D(0, 0, 0), 0);
    EXPECT_NEAR(2, std::fabs(flat.bladePoints[0].y), 1e-9);
    EXPECT_NEAR(290, std::fabs(flat.bladePoints[0].z), 1e-9);
}

TEST_F(ElementsTest, SplitterMarksAndHolesOnTheCheek)
{
    SplitterInfo* info = AddSplitterEntry({50});
    info->holePitch = 200;
    info->holeSize = 10;
    SplitterArgs args;
    args.sizeA = args.sizeB = 500;
    args.throatRadius = 100;
    args.width = 300;
    Splitter vane(p, args, 0);
    ASSERT_NEAR(350, vane.radius, 1e-9);
    ASSERT_EQ(3, std::lround(vane.GetDevelopedLength() / vane.fixingSpacing));

    p->ResetParts(1, 1);
    p->StartPart();
    vane.MarkOnCheek(0);
    p->MoveTo(0, 0);
    vane.HolesInCheek(0);
    p->EndPart();
    Part* part = p->GetPart(0);
    ASSERT_NE(nullptr, part);
    // The centre line, and a fixing at both ends and between the intervals,
    // all on the vane's arc about the bend's centre behind the throat.
    ASSERT_EQ(5, part->Count());
    EXPECT_EQ(Island::Central, part->IslandAt(0)->cutSide);
    const std::vector<Island*> holes = ElemHoles(part);
    ASSERT_EQ(4u, holes.size());
    for (Island* hole : holes) {
        const Box2D box = ElemBounds(*hole);
        const double x = (box.MinX() + box.MaxX()) / 2 + 100;
        const double y = (box.MinY() + box.MaxY()) / 2;
        EXPECT_NEAR(350, std::sqrt(x * x + y * y), 1e-6);
        EXPECT_NEAR(10, box.MaxX() - box.MinX(), 1e-6);
    }

    // A vane trimmed away by its setback leaves the cheek alone.
    info->splitterOffset = 300;
    Splitter gone(p, args, 0);
    EXPECT_GT(gone.startAngle, gone.endAngle);
    p->ResetParts(1, 1);
    p->StartPart();
    gone.MarkOnCheek(0);
    gone.HolesInCheek(0);
    p->EndPart();
    EXPECT_TRUE(p->GetPartCount() == 0 || p->GetPart(0)->Count() == 0);
}

TEST_F(ElementsTest, DamperHolesOnEdgesArcsAndParts)
{
    DamperInfo* entry = new DamperInfo();
    entry->name = u"Spindle";
    entry->holeSize1 = 20;
    entry->holeSize2 = 12;
    entry->holeOffset = 25;
    entry->axisAngle = 90;
    item->dampers.InsertAt(new DamperDef(bench.Database().dampers->Add(entry), 0), -1);
    auto centres = [](Part* part) {
        std::vector<Point2D> out;
        for (Island* hole : ElemHoles(part)) {
            const Box2D box = ElemBounds(*hole);
            out.push_back(Point2D((box.MinX() + box.MaxX()) / 2, (box.MinY() + box.MaxY()) / 2));
        }
        return out;
    };
    auto pen = [this]() {
        double x = 0, y = 0;
        p->GetPen(&x, &y);
        return Point2D(x, y);
    };

    // Along an edge: a quarter turn in, then half the edge further, set off
    // the edge by the offsets; the pen stays.
    p->ResetParts(1, 1);
    p->StartPart();
    p->AddDamperHolesAlongEdge(1, 0, 400, 0, 5);
    p->AddDamperHolesAlongEdge(2, 0, 400, 0, 5);
    EXPECT_DOUBLE_EQ(0, pen().X());
    EXPECT_DOUBLE_EQ(0, pen().Y());
    // Round a sector from 90 to 0 whose centre lies 500 below the pen.
    p->MoveTo(0, 500);
    p->AddDamperHolesOnArc(1, 90, 0, 500, 0, 1, 0);
    EXPECT_DOUBLE_EQ(500, pen().Y());
    p->EndPart();
    std::vector<Point2D> got = centres(p->GetPart(0));
    ASSERT_EQ(4u, got.size());
    const double want[4][2] = {{100, -30},
                               {300, -30},
                               {525 * std::cos(67.5 * kElemPi / 180), 525 * std::sin(67.5 * kElemPi / 180)},
                               {525 * std::cos(22.5 * kElemPi / 180), 525 * std::sin(22.5 * kElemPi / 180)}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(want[i][0], got[i].X(), 1e-6) << i;
        EXPECT_NEAR(want[i][1], got[i].Y(), 1e-6) << i;
    }

    // Into a finished Part, only for a spindle angle in range.
    p->ResetParts(1, 1);
    p->DevelopRectanglePart(400, 400);
    p->AddDamperHoleToPart(0, 0, 100, 100, 0, 10, 80, 100, 90);
    p->AddDamperHoleToPart(0, 0, 100, 100, 0, 10, 180, 270, 0);
    p->AddDamperHoleToPart(0, 1, 100, 100, 80, 100, 0, 0, 0);
    p->AddDamperHoleToPart(1, 0, 100, 100, 80, 100, 0, 0, 0);
    got = centres(p->GetPart(0));
    ASSERT_EQ(1u, got.size());
    EXPECT_NEAR(100, got[0].X(), 1e-6);
    EXPECT_NEAR(125, got[0].Y(), 1e-6);
}

} // namespace

TEST_F(ElementsTest, SplitterPieceCutsTabsAlongItsLongEdges)
{
    SplitterInfo* info = AddSplitterEntry({50});
    info->developSplitter = 1;
    info->width1 = 20;
    info->width2 = 10;
    info->holeSize = SplitterInfo::NoHole;
    info->holePitch = 400;
    info->valueA = 100;   // tab pitch
    info->valueC = 30;    // tab length
    info->valueD = 0;
    SplitterArgs args;
    args.sizeA = args.sizeB = 600;
    args.throatRadius = 100;
    args.width = 300;
    Splitter vane(p, args, 0);
    vane.Develop(0, 0, 0, 0);
    ASSERT_EQ(1, vane.GetPartCount());
    Part* part = vane.GetPart(0);
    EXPECT_EQ(1, part->partInPartPass);
    EXPECT_EQ(0, part->CheckInnerIslands(nullptr));
    EXPECT_DOUBLE_EQ(0, vane.GetEdgeOffset()) << "restored after the end edges";
    Island* outer = ElemOuter(part);
    ASSERT_NE(nullptr, outer);

    // The tabs sit symmetrically along each long edge at the pitch: the
    // leftover of whole pitches halved, raised by half a pitch.
    const double length = vane.arcLength;
    double u = (length - std::floor(length / 100) * 100) / 2;
    if (u < 50)
        u += 50;
    const int32_t perEdge = int32_t(std::floor((length - u - 30) / 100)) + 1;
    const std::vector<Section*> tabs = ElemTabs(outer);
    ASSERT_EQ(size_t(2 * perEdge), tabs.size());
    for (size_t i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(i);
        Section* tab = tabs[i];
        const Point2D a = tab->ElementAt(0)->StartPoint();
        const Point2D b = tab->ElementAt(tab->Count() - 1)->EndPoint();
        EXPECT_NEAR(30, std::hypot(b.X() - a.X(), b.Y() - a.Y()), 1e-6);
        EXPECT_NEAR(10, tab->GetAllowance(0, true), 1e-9);
        if (i % perEdge != 0) {
            const Point2D before = tabs[i - 1]->ElementAt(0)->StartPoint();
            EXPECT_NEAR(100, std::hypot(a.X() - before.X(), a.Y() - before.Y()), 1e-6);
        }
    }
    // The first tab of the first edge lies u down from the corner fold.
    const Point2D first = tabs[0]->ElementAt(0)->StartPoint();
    EXPECT_NEAR(-u, first.Y(), 1e-6);
    EXPECT_EQ(std::vector<std::string>(), CheckParts(vane.parts, DevelopmentCheckInput()));

    // Too long a tab for the edge cuts none.
    info->valueC = length + 1;
    Splitter plain(p, args, 0);
    plain.Develop(0, 0, 0, 0);
    EXPECT_TRUE(ElemTabs(ElemOuter(plain.GetPart(0))).empty());
}

TEST_F(ElementsTest, SplitterCornersAndFacetsFollowTheSetup)
{
    SplitterInfo* info = AddSplitterEntry({50});
    info->developSplitter = 1;
    info->width1 = 20;
    info->width2 = 10;
    SplitterArgs args;
    args.sizeA = args.sizeB = 600;
    args.throatRadius = 100;
    args.width = 300;
    ASSERT_NE(nullptr, VokDatabase::Get()->notches.GetNotch(32002, true));
    struct Case
    {
        int32_t code;
        double tabPitch;
        int32_t notches;
    };
    // Plain codes and tabs leave the folds square; any other code puts a
    // C-notch between the two folds of every corner.
    const Case cases[] = {{32000, 0, 0}, {32001, 0, 0}, {32002, 0, 4}, {32002, 200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Splitter::cornerCode = c.code;
        info->valueA = c.tabPitch;
        info->valueC = 0;
        Splitter vane(p, args, 0);
        vane.Develop(0, 0, 0, 0);
        Island* outer = ElemOuter(vane.GetPart(0));
        EXPECT_EQ(c.notches, ElemCountSections(outer, Section::JoinCNotch));
        EXPECT_EQ(c.notches, ElemCountElements(outer, Def::KindCNotch));
        Box2D box;
        vane.GetPart(0)->GetBounds(box, 0);
        EXPECT_NEAR(vane.GetDevelopedLength() + 10, box.Height(), 1e-6);
        EXPECT_NEAR(300 - p->GetMaterialThickness() + 20, box.Width(), 1e-6);
    }
    Splitter::cornerCode = 32000;
    info->valueA = 0;

    // Faceted: the arc's length in equal facets with a fold mark between
    // each two; shorter than one facet it stays one line.
    for (double facet : {100.0, 1e6}) {
        Splitter::facetLength = facet;
        Splitter vane(p, args, 0);
        const int32_t k = int32_t(std::floor(vane.arcLength / facet));
        vane.Develop(1, 0, 0, 0);
        Island* outer = ElemOuter(vane.GetPart(0));
        EXPECT_EQ(k > 1 ? 2 * (k - 1) : 0, ElemCountElements(outer, Def::KindVNotch));
        Box2D box;
        vane.GetPart(0)->GetBounds(box, 0);
        EXPECT_NEAR(vane.GetDevelopedLength() + 10, box.Height(), 1e-6);
    }
    Splitter::facetLength = 0;
}

TEST_F(ElementsTest, SectionSplitsIntoTabs)
{
    auto edge = [](double length) {
        Island* island = new Island(Island::Outer);
        Section* section = new Section(u"", 1);
        section->InsertElement(new LineDef(0, 0, length, 0, 0), -1);
        island->sections.InsertAt(section, -1);
        return island;
    };
    auto span = [](Section* s) {
        return std::make_pair(s->ElementAt(0)->StartPoint().X(),
                              s->ElementAt(s->Count() - 1)->EndPoint().X());
    };
    {
        // One spread tab is centred: gap, tab, gap.
        Island* island = edge(100);
        int32_t index = 0;
        ASSERT_TRUE(island->sections.At(0)->SplitIntoTabs(5, 20, 1, 90, 0, island->sections,
                                                          index, true));
        ASSERT_EQ(3, island->sections.Count());
        EXPECT_EQ(2, index);
        EXPECT_EQ(std::make_pair(0.0, 40.0), span(island->sections.At(0)));
        EXPECT_EQ(std::make_pair(40.0, 60.0), span(island->sections.At(1)));
        EXPECT_EQ(std::make_pair(60.0, 100.0), span(island->sections.At(2)));
        EXPECT_EQ(1, ElemTabs(island).size());
        EXPECT_DOUBLE_EQ(5, island->sections.At(1)->GetAllowance(0, true));
        delete island;
    }
    {
        // No tabs asked: unchanged; too short for one: one copy remains.
        Island* island = edge(10);
        int32_t index = 0;
        EXPECT_FALSE(island->sections.At(0)->SplitIntoTabs(5, 20, 0, 90, 0, island->sections,
                                                           index, false));
        EXPECT_TRUE(island->sections.At(0)->SplitIntoTabs(5, 20, 2, 90, 0, island->sections,
                                                          index, false));
        ASSERT_EQ(1, island->sections.Count());
        EXPECT_EQ(0, index);
        EXPECT_EQ(std::make_pair(0.0, 10.0), span(island->sections.At(0)));
        delete island;
    }
}

TEST_F(ElementsTest, SplitterVaneStandsInTheModel)
{
    AddSplitterEntry({50});
    SplitterArgs args;
    args.sizeA = args.sizeB = 600;
    args.throatRadius = 100;
    args.width = 300;
    Splitter vane(p, args, 0);
    ASSERT_NEAR(400, vane.radius, 1e-9);
    const int32_t n = Pattern::GetCircleSegments();
    struct Case
    {
        int32_t mirror;
        double centreX;
    };
    // The arc's centre is the bend's centre behind the throat; mirrored it
    // lies on the other side.
    for (const Case& c : {Case{0, -100}, Case{1, 100}}) {
        SCOPED_TRACE(c.mirror);
        Pattern3D model(p);
        vane.Build3D(&model, Point3D(0, 0, 0), 250, c.mirror, 0, 0, 0, 0);
        // Two arcs and four extension lines; the face between the arcs.
        ASSERT_EQ(6, model.Primitives().Count());
        EXPECT_EQ(Def3D::KindArc, model.Primitives().At(0)->GetKind());
        ASSERT_GE(model.Faces().Count(), 2 + n / 4);
        Point3D min, max;
        ElemModelBox(model, min, max);
        EXPECT_NEAR(-250, min.z, 1e-9);
        EXPECT_NEAR(0, max.z, 1e-9);
        for (int32_t i = 2; i < model.Faces().Count(); ++i)
            for (int32_t k = 0; k < 4; ++k) {
                const Point3D q = model.Faces().Items()[i]->GetCorner(k);
                EXPECT_NEAR(400, std::hypot(q.x - c.centreX, q.y), 1e-6);
            }
    }
    // A turn about Z takes the lines round with the faces.
    Pattern3D turned(p);
    vane.Build3D(&turned, Point3D(0, 0, 0), 250, 0, 0, 0, 180, 0);
    const Def3D* arc = turned.Primitives().At(0);
    const Point3D centre = arc->PointAt(arc->PointCount() - 1);
    EXPECT_NEAR(700, centre.x, 1e-6) << "turned about the inlet's middle";
    EXPECT_NEAR(0, centre.y, 1e-6);

    // A sloped vane on a bend that gives no sloped curves makes nothing.
    args.sloped = 1;
    SplitterInfo* info = AddSplitterEntry({50});
    info->developSplitter = 1;
    Splitter sloped(p, args, 0);
    Pattern3D model(p);
    sloped.Build3D(&model, Point3D(0, 0, 0), 250, 0, 0, 0, 0, 0);
    sloped.Develop(0, 0, 0, 0);
    EXPECT_EQ(0, model.Faces().Count() + model.Primitives().Count());
    EXPECT_EQ(0, sloped.GetPartCount());
    EXPECT_FALSE(sloped.PrepareSloped(1.5, n, 0));
    EXPECT_FALSE(sloped.PrepareSloped(0.5, n, 0));
}

TEST_F(ElementsTest, DamperHandlesStandOnTheirSpindle)
{
    const double d = RectDamperElement::DefaultSize;
    for (int32_t i = 0; i < 3; ++i)
        p->letteredDims.InsertAt(i, -1);
    ASSERT_TRUE(p->IsDimAnnotated(0, false) && p->IsDimAnnotated(1, false));
    const int32_t n = Pattern::GetCircleSegments();
    struct Case
    {
        int32_t kind;
        int32_t minusSide;
        int32_t handleFaces;
    };
    // Lever: stem and bar boxes; quadrant: body box and a knob capped at
    // its far end.
    const Case cases[] = {{1, 0, 12}, {1, 1, 12}, {2, 0, 6 + 2 * n}, {2, 1, 6 + 2 * n}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.minusSide);
        RectDamperElement damper(p, 0, 600, 400, 2, 10, 12, 0, 1, c.kind, d, d, d, c.minusSide);
        damper.SetDimNumbers(0, 1, 2);
        Pattern3D model(p);
        damper.Build3D(&model, Point3D(0, 0, 0), 0);
        EXPECT_EQ(6 + 2 * n + c.handleFaces, model.Faces().Count());
        const double s = c.minusSide ? -1 : 1;
        // The stubs span the clearance at each wall.
        for (int32_t i = 0; i < 2 * n; ++i)
            for (int32_t k = 0; k < 4; ++k) {
                const Point3D q = model.Faces().Items()[i]->GetCorner(k);
                EXPECT_NEAR(6, std::hypot(q.x, q.z), 1e-9);
                EXPECT_GE(std::fabs(q.y), 290 - 1e-9);
                EXPECT_LE(std::fabs(q.y), 300 + 1e-9);
            }
        // The handle stands outside its wall, reaching out by its reach.
        Pattern3D handle(p);
        for (int32_t i = 6 + 2 * n; i < model.Faces().Count(); ++i)
            handle.AddFace(model.Faces().Items()[i]->Clone());
        Point3D min, max;
        ElemModelBox(handle, min, max);
        // Lever: the stem ends a bar section short of the reach; quadrant:
        // the knob ends half a reach beyond the body.
        const double reach = c.kind == 1 ? 120 : 30;
        const double outer = c.kind == 1 ? 300 + reach - 10 : 300 + 1.5 * reach;
        EXPECT_NEAR(300, s > 0 ? min.y : -max.y, 1e-6);
        EXPECT_NEAR(outer, s > 0 ? max.y : -min.y, 1e-6);
        // Three handle dimensions, the reach one from the spindle outwards.
        std::vector<Dimension3D*> dims;
        for (int32_t i = 0; i < model.Primitives().Count(); ++i)
            if (auto* dim = dynamic_cast<Dimension3D*>(model.Primitives().At(i)))
                dims.push_back(dim);
        ASSERT_EQ(3u, dims.size());
        EXPECT_NEAR(reach, dims[2]->GetMeasuredValue(), 1e-9);
        EXPECT_NEAR(s * reach, dims[2]->LineEnd(0).y - dims[2]->LineStart(0).y, 1e-9);
    }

    // Sizes that leave nothing to draw are passed by, never divided by.
    RectDamperElement bare(p, 0, 600, 400, 2, 10, 0, 0, 1, 1, 0, 10, 10, 0);
    Pattern3D model(p);
    bare.Build3D(&model, Point3D(0, 0, 0), 0);
    EXPECT_EQ(6, model.Faces().Count()) << "the blade alone";
    RectDamperElement flat(p, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0);
    flat.Build3D(&model, Point3D(0, 0, 0), 1);
    for (int32_t i = 0; i < model.Faces().Count(); ++i)
        for (int32_t k = 0; k < 4; ++k) {
            const Point3D q = model.Faces().Items()[i]->GetCorner(k);
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
        }
}

TEST_F(ElementsTest, DimensionsMeasureWhatTheyLabel)
{
    const double value = p->GetDimValue(0);
    struct Case
    {
        int32_t index;
        double length;
        int32_t check;
        int32_t added;
    };
    const Case cases[] = {
        {0, value, 1, 1},           // spans its value
        {0, value + 0.001, 1, 0},   // does not
        {0, value + 5, 0, 1},       // not checked
        {-1, 10, 1, 1},             // unlabelled
        {p->GetDimCount(), 10, 0, 0},
        {0, 0.0005, 0, 0},          // points that coincide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index * 1000 + c.length);
        Pattern3D model(p);
        model.AddDimension(c.index, Point3D(0, 0, 0), Point3D(c.length, 0, 0), 63, 0, nullptr,
                           nullptr, c.check);
        ASSERT_EQ(c.added, model.Primitives().Count());
        if (!c.added)
            continue;
        auto* dim = dynamic_cast<Dimension3D*>(model.Primitives().At(0));
        ASSERT_NE(nullptr, dim);
        EXPECT_EQ(Dimension3D::KindLinear, dim->GetDimensionKind());
        EXPECT_NEAR(c.length, dim->GetMeasuredValue(), 1e-9);
        EXPECT_NEAR(c.length / 2, dim->GetTextPosition().x, 1e-9);
        EXPECT_EQ(c.index < 0, dim->label.IsEmpty());
    }
    // A closed gate adds nothing.
    Pattern3D quiet(p);
    quiet.SetShowAnnotations(0);
    quiet.AddDimension(0, Point3D(0, 0, 0), Point3D(value, 0, 0), 63);
    EXPECT_EQ(0, quiet.Primitives().Count());
}

TEST_F(ElementsTest, DamperOperatorsStandBesideTheDamper)
{
    const int32_t n = Pattern::GetCircleSegments();
    DamperInfo entry;
    entry.extraLength = 60;             // G
    entry.extraSize = DamperInfo::NotSet;   // H: G / 6
    entry.bladeClearance = 40;          // the spindle line falls short by it
    struct Case
    {
        int32_t kind;
        int32_t faces;
    };
    // Base box, then lever, knob box, ball, crank of three bars; 6 the base
    // alone; push-pull its open blade and rod without the base.
    const Case cases[] = {{0, 0},  {1, 12}, {2, 12}, {3, 6 + n * n},
                          {4, 24}, {6, 6},  {5, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        entry.kind = c.kind;
        entry.extraFlag = 1;
        Pattern3D model(p);
        model.AddDamperOperator(Point3D(0, 0, 0), 400, 300, Point3D(1, 0, 0), Point3D(0, 1, 0),
                                &entry, 7);
        EXPECT_EQ(c.faces, model.Faces().Count());
        ASSERT_EQ(c.kind == 0 ? 0 : 1, model.Primitives().Count());
        if (c.kind == 0)
            continue;
        // The spindle line: the damper's width less the clearance, turned
        // 20 degrees about its middle.
        const Def3D* line = model.Primitives().At(0);
        const Point3D a = line->PointAt(0), b = line->PointAt(1);
        EXPECT_NEAR(360, a.DistanceTo(b), 1e-9);
        EXPECT_NEAR(std::tan(20 * kElemPi / 180), std::fabs((b.x - a.x) / (b.y - a.y)), 1e-9);
        if (c.kind == 6) {
            // The base: H 10 (h/2 5) by G 60, from the damper's side outwards.
            Point3D min, max;
            ElemModelBox(model, min, max);
            EXPECT_NEAR(200, min.y, 1e-9);
            EXPECT_NEAR(260, max.y, 1e-9);
            EXPECT_NEAR(5, max.x - min.x, 1e-9);
            EXPECT_NEAR(5, max.z - min.z, 1e-9);
            EXPECT_EQ(7, model.Faces().Items()[0]->GetTag());
        }
    }

    // Handle symbols are sized by the unit scale: a wide damper's cube stops
    // at four units; an x offset moves the spindle bar in by a quarter unit.
    const double s = p->GetUnitScale();
    Pattern3D symbol(p);
    symbol.AddDamperHandleSymbol(Point3D(0, 0, 0), 0, 1000, 200, 0, 0);
    EXPECT_EQ(0, symbol.Faces().Count());
    symbol.AddDamperHandleSymbol(Point3D(0, 0, 0), 2, 1000, 200, 3, 0);
    ASSERT_EQ(12, symbol.Faces().Count());
    Pattern3D bar(p), cube(p);
    for (int32_t i = 0; i < 12; ++i)
        (i < 6 ? bar : cube).AddFace(symbol.Faces().Items()[i]->Clone());
    Point3D min, max;
    ElemModelBox(bar, min, max);
    EXPECT_NEAR(3 + 500 - s / 4, (min.x + max.x) / 2, 1e-9);
    ElemModelBox(cube, min, max);
    EXPECT_NEAR(2 * 4 * s, max.x - min.x, 1e-9);
    EXPECT_NEAR(4 * s, max.z - min.z, 1e-9);
}
