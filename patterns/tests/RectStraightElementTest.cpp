#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/rect/RectStraightElement.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/tests/ElementTestOwner.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"

namespace {

Box2D RsBox(Part& part)
{
    part.Invalidate(true, true, true);
    Box2D box;
    part.GetBounds(box, 0);
    return box;
}

class RectStraightElementTest : public ElementOwnerTest
{
protected:
    void SetUp() override
    {
        ElementOwnerTest::SetUp();
        p->AddItemSeam(1, 2, u"S", -1);
        passer.AddEndNumber(1);
        passer.AddEndNumber(2);
        passer.AddEdgeCode(1);
    }

    std::unique_ptr<RectStraightElement> Make(double w, double d, int32_t construction,
                                              int32_t start = 1, double length = 1000)
    {
        return std::unique_ptr<RectStraightElement>(new RectStraightElement(
            p, w, d, length, &passer, construction, start, -1, 0, 0, 0));
    }

    DevelopPasser passer;
};

// The panel sizes across each piece, the piece order and the developed area
// for every construction; the pieces pass the development checks.
TEST_F(RectStraightElementTest, ConstructionsGroupTheSidesIntoPieces)
{
    struct Case
    {
        int32_t construction, start, threeSided;
        std::vector<double> across;   // piece heights, in order
    };
    const double w = 500, d = 300, l = 1000;
    const Case cases[] = {
        {RectStraightElement::OneWrap, 1, 0, {1600}},
        {RectStraightElement::OneWrap, 1, 1, {1100}},
        {RectStraightElement::TwoLs, 1, 0, {800, 800}},
        {RectStraightElement::TwoLsByForm, 0, 0, {800, 800}},
        // Flat-and-U rule 0, wider than deep: the flat is side 1.
        {RectStraightElement::FlatAndU, 0, 0, {300, 1300}},
        {RectStraightElement::FourFlats, 0, 0, {500, 500, 300, 300}},
        {RectStraightElement::FourFlats, 1, 1, {300, 300, 500}},
        {RectStraightElement::FourPlainFlats, 2, 0, {500, 500, 300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "construction " << c.construction << " start "
                                        << c.start << " three-sided " << c.threeSided);
        auto element = Make(w, d, c.construction, c.start, l);
        element->threeSided = c.threeSided;
        element->DevelopStraight(nullptr, 0);
        ASSERT_NE(nullptr, element->parts);
        ASSERT_EQ(int32_t(c.across.size()), element->parts->Count());
        double total = 0;
        for (int32_t i = 0; i < element->parts->Count(); ++i) {
            const Box2D box = RsBox(*element->parts->At(i));
            EXPECT_NEAR(l, box.MaxX() - box.MinX(), 1e-6) << "piece " << i;
            EXPECT_NEAR(c.across[size_t(i)], box.MaxY() - box.MinY(), 1e-6) << "piece " << i;
            total += c.across[size_t(i)] * l;
        }
        DevelopmentCheckInput input;
        input.surfaceArea = total;
        EXPECT_EQ("", FaultText(CheckParts(element->parts, input)));
    }
    auto four = Make(w, d, RectStraightElement::FourFlats, 0);
    four->DevelopStraight(nullptr, 0);
    EXPECT_TRUE(WritePartsPicture(four->parts, "rect_straight_four_flats.png"));
}

// The seam-form kinds of the arrangement rules and where each side lies.
TEST_F(RectStraightElementTest, SeamFormsAndSidePlacesFollowTheRules)
{
    auto element = Make(500, 300, RectStraightElement::OneWrap);
    // Equal sizes: only even sides count as larger.
    auto square = Make(400, 400, RectStraightElement::OneWrap);
    EXPECT_TRUE(square->IsSideLarger(0));
    EXPECT_FALSE(square->IsSideLarger(1));
    EXPECT_TRUE(element->IsSideLarger(2));
    EXPECT_FALSE(element->IsSideLarger(3));
    struct Rule
    {
        int32_t arrangement, side, wrap, flat, u;
    };
    const Rule rules[] = {
        {0, 0, 3, 1, 4}, {0, 1, 0, 2, 3}, {1, 0, 0, 2, 3}, {1, 1, 3, 1, 4},
        {2, 1, 3, 1, 4}, {3, 1, 0, 2, 3}, {7, 0, 0, 0, 2},
    };
    for (const Rule& r : rules) {
        element->seamArrangement = r.arrangement;
        EXPECT_EQ(r.wrap, element->WrapKind(r.side)) << r.arrangement << "/" << r.side;
        EXPECT_EQ(r.flat, element->FlatKind(r.side)) << r.arrangement << "/" << r.side;
        EXPECT_EQ(r.u, element->UKind(r.side)) << r.arrangement << "/" << r.side;
    }
    std::unique_ptr<DevelopPasser> kind3(element->MakePasser(3));
    EXPECT_EQ(1, kind3->GetSide(0));
    EXPECT_EQ(0, kind3->GetSide(1));

    // Four flats from side 1: 1, 3, 2, 0; two Ls from side 1: (1, 2), (3, 0).
    auto flats = Make(500, 300, RectStraightElement::FourFlats, 1);
    const int32_t flatPieces[4] = {3, 0, 2, 1};
    for (int32_t s = 0; s < 4; ++s)
        EXPECT_EQ(flatPieces[s], flats->GetPieceOfSide(s)) << s;
    auto ls = Make(500, 300, RectStraightElement::TwoLs, 1);
    EXPECT_EQ(1, ls->GetPieceOfSide(0));
    EXPECT_EQ(0, ls->GetPieceOfSide(2));
    EXPECT_DOUBLE_EQ(300, ls->GetSideOffset(2));
    EXPECT_DOUBLE_EQ(0, ls->GetSideOffset(1));
}

// A hole lands on the piece of its side, shifted by the side's offset.
TEST_F(RectStraightElementTest, HolesGoToThePieceOfTheirSide)
{
    auto element = Make(500, 300, RectStraightElement::TwoLs, 1);
    element->DevelopStraight(nullptr, 0);
    ASSERT_EQ(2, element->parts->Count());
    std::unique_ptr<HoleOnFlat> hole(new HoleOnFlat(p, 40, 40, 1, 0));
    std::unique_ptr<Island> island(hole->BuildIsland(0));
    ASSERT_TRUE(island);
    const int32_t before = element->parts->At(1)->Count();
    element->AddHole(island.get(), 0, 400, 100);
    EXPECT_EQ(before + 1, element->parts->At(1)->Count());
    EXPECT_EQ(1, element->parts->At(0)->Count());
    // Side 0 starts 300 across the second L (after side 3).
    Island* found = element->parts->At(1)->IslandAt(before);
    Box2D box;
    found->ClearBoxCache(1);
    found->GetBounds(box, 0);
    EXPECT_NEAR(400, (box.MinX() + box.MaxX()) / 2, 1e-6);
    EXPECT_NEAR(400, (box.MinY() + box.MaxY()) / 2, 1e-6);
}

// Refused sizes develop nothing; the solid is a closed box of finite points.
TEST_F(RectStraightElementTest, BadSizesDevelopNothingAndTheSolidIsFinite)
{
    for (double bad : {0.0, -5.0, double(NAN)}) {
        auto element = Make(bad, 300, RectStraightElement::OneWrap);
        element->DevelopStraight(nullptr, 0);
        EXPECT_TRUE(!element->parts || element->parts->Count() == 0) << bad;
    }
    auto noLength = Make(500, 300, RectStraightElement::OneWrap, 1, 0);
    noLength->DevelopStraight(nullptr, 0);
    EXPECT_TRUE(!noLength->parts || noLength->parts->Count() == 0);

    std::unique_ptr<Pattern3D> model(new Pattern3D());
    p->model3D = model.get();
    auto element = Make(500, 300, RectStraightElement::OneWrap);
    element->BuildSolid(Point3D(0, 0, 0), -1, 1, 0, 0, 0, 0);
    p->model3D = nullptr;
    EXPECT_NEAR(2 * (500 + 300) * 1000, ModelSurfaceArea(*model), 1e-6);
    EXPECT_NEAR(1000, element->corners[4].x, 1e-9);
    EXPECT_NEAR(-150, element->corners[2].z, 1e-9);
}

} // namespace
