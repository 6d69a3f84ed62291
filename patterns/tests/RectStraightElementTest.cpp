/*
 * Checks the straight rectangular duct element by itself: how a construction groups the four sides
 * into flat pieces, which seam forms and offsets the sides get, where holes land, and how pieces
 * are cut to a coil width. The base fixture supplies an owner pattern and a shared passer, and
 * Make builds an element from them; a test then sets the element's fields and calls
 * DevelopStraight, which leaves the pieces in parts. The coil fixture adds a coil record to the
 * owner's item, and there the fold records are read back from the item and not from the element.
 * Field settings must therefore come before DevelopStraight, and the results are read after it.
 */
#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "item/DecoilerInfo.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/rect/RectStraightElement.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/tests/ElementTestOwner.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"

namespace {

// Invalidate comes before GetBounds so that the box is measured from the part as it is now.
Box2D RsBox(Part& part)
{
    part.Invalidate(true, true, true);
    Box2D box;
    part.GetBounds(box, 0);
    return box;
}

// Elements receive the address of passer, so they must not outlive the fixture. The tests keep
// them in local unique_ptrs, which are gone before the fixture is.
class RectStraightElementTest : public ElementOwnerTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, since the next line already uses the owner p.
        ElementOwnerTest::SetUp();
        p->AddItemSeam(1, 2, u"S", -1);
        passer.AddEndNumber(1);
        passer.AddEndNumber(2);
        passer.AddEdgeCode(1);
    }

    // Builds an element that the caller owns, on the owner and passer of the fixture. With the
    // defaults the pieces start at side 1, the 300 deep one for a 500 by 300 duct, and the run is
    // 1000.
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
    // For 500 by 300 the heights are sums of sides: the wrap is 2 * (500 + 300) = 1600, an L is
    // 800, and the U beside a 300 flat is 500 + 300 + 500 = 1300. With threeSided set a 500 side
    // drops out, leaving 1100 for the wrap and three flats in place of four.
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
        // The expected area is summed from the table and not from the element, so a wrong piece
        // cannot confirm itself.
        double total = 0;
        for (int32_t i = 0; i < element->parts->Count(); ++i) {
            // Pieces lie with the run along X and the girth along Y.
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
    // Two sets of kinds recur for wrap, flat and U: 3, 1, 4 and 0, 2, 3. Arrangement 0 gives the
    // first set to side 0 and the second to side 1, arrangement 1 the other way round, and
    // arrangement 7 gives side 0 neither of them.
    const Rule rules[] = {
        {0, 0, 3, 1, 4}, {0, 1, 0, 2, 3}, {1, 0, 0, 2, 3}, {1, 1, 3, 1, 4},
        {2, 1, 3, 1, 4}, {3, 1, 0, 2, 3}, {7, 0, 0, 0, 2},
    };
    // One element serves all rows because the kinds follow the arrangement it holds at the time of
    // the call.
    for (const Rule& r : rules) {
        element->seamArrangement = r.arrangement;
        EXPECT_EQ(r.wrap, element->WrapKind(r.side)) << r.arrangement << "/" << r.side;
        EXPECT_EQ(r.flat, element->FlatKind(r.side)) << r.arrangement << "/" << r.side;
        EXPECT_EQ(r.u, element->UKind(r.side)) << r.arrangement << "/" << r.side;
    }
    // MakePasser hands over a new passer that the caller has to delete.
    std::unique_ptr<DevelopPasser> kind3(element->MakePasser(3));
    EXPECT_EQ(1, kind3->GetSide(0));
    EXPECT_EQ(0, kind3->GetSide(1));

    // Four flats from side 1: 1, 3, 2, 0; two Ls from side 1: (1, 2), (3, 0).
    auto flats = Make(500, 300, RectStraightElement::FourFlats, 1);
    // Indexed by side, so it is the inverse of the order above: side 1 comes first and is piece 0,
    // side 0 comes last and is piece 3.
    const int32_t flatPieces[4] = {3, 0, 2, 1};
    for (int32_t s = 0; s < 4; ++s)
        EXPECT_EQ(flatPieces[s], flats->GetPieceOfSide(s)) << s;
    auto ls = Make(500, 300, RectStraightElement::TwoLs, 1);
    EXPECT_EQ(1, ls->GetPieceOfSide(0));
    EXPECT_EQ(0, ls->GetPieceOfSide(2));
    // Side 2 lies behind side 1 on the first L and so starts after its 300.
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
    // Counted before the hole is added; the same number is afterwards the index of the new island.
    const int32_t before = element->parts->At(1)->Count();
    element->AddHole(island.get(), 0, 400, 100);
    EXPECT_EQ(before + 1, element->parts->At(1)->Count());
    // The other L keeps its single island, so the hole went to one piece only.
    EXPECT_EQ(1, element->parts->At(0)->Count());
    // Side 0 starts 300 across the second L (after side 3).
    Island* found = element->parts->At(1)->IslandAt(before);
    Box2D box;
    found->ClearBoxCache(1);
    found->GetBounds(box, 0);
    // Along the run the hole stays at the 400 it was given. Across, the 400 is another sum: 300
    // for side 3 plus the 100 given on side 0.
    EXPECT_NEAR(400, (box.MinX() + box.MaxX()) / 2, 1e-6);
    EXPECT_NEAR(400, (box.MinY() + box.MaxY()) / 2, 1e-6);
}

// Refused sizes develop nothing; the solid is a closed box of finite points.
TEST_F(RectStraightElementTest, BadSizesDevelopNothingAndTheSolidIsFinite)
{
    // NaN is listed because each ordered comparison with it is false, so a test such as width <= 0
    // would let it through.
    for (double bad : {0.0, -5.0, double(NAN)}) {
        auto element = Make(bad, 300, RectStraightElement::OneWrap);
        element->DevelopStraight(nullptr, 0);
        EXPECT_TRUE(!element->parts || element->parts->Count() == 0) << bad;
    }
    auto noLength = Make(500, 300, RectStraightElement::OneWrap, 1, 0);
    noLength->DevelopStraight(nullptr, 0);
    EXPECT_TRUE(!noLength->parts || noLength->parts->Count() == 0);

    std::unique_ptr<Pattern3D> model(new Pattern3D());
    // BuildSolid writes into the model its owner points at. The pointer is cleared afterwards
    // because the model ends with this test body, before the fixture and its owner do.
    p->model3D = model.get();
    auto element = Make(500, 300, RectStraightElement::OneWrap);
    element->BuildSolid(Point3D(0, 0, 0), -1, 1, 0, 0, 0, 0);
    p->model3D = nullptr;
    // Four sides of the run make 1600000, with nothing counted for the ends.
    EXPECT_NEAR(2 * (500 + 300) * 1000, ModelSurfaceArea(*model), 1e-6);
    // Corner 4 already belongs to the far end of the run, and corner 2 lies half the depth, 150,
    // below the axis.
    EXPECT_NEAR(1000, element->corners[4].x, 1e-9);
    EXPECT_NEAR(-150, element->corners[2].z, 1e-9);
}

} // namespace

namespace {

class RectStraightCoilTest : public RectStraightElementTest
{
protected:
    void SetUp() override
    {
        RectStraightElementTest::SetUp();
        // With the code from the base SetUp the passer now holds four edge codes in the order 1,
        // 0, 0, 1.
        passer.AddEdgeCode(0);
        passer.AddEdgeCode(0);
        passer.AddEdgeCode(1);
        // Made on the coil line: a coil record and a decoiler cut.
        ItemStruct* item = p->GetItem();
        item->cutType = 2;
        // The slot is taken as a reference to the pointer, so a new record is stored in the item
        // itself; a plain pointer copy would leave the slot empty.
        DecoilerInfo*& record = item->GetDecoilerSlot(true);
        if (!record)
            record = new DecoilerInfo();
        record->coilWidth = 1250;
    }

    DecoilerInfo* Record() { return p->GetItem()->GetDecoilerSlot(true); }
    double Allowance(int32_t side) { return p->GetSeamEdgeAllowance(1, side); }
};

// Without a split each piece of the construction gets its fold record.
TEST_F(RectStraightCoilTest, PiecesRecordTheirFolds)
{
    auto element = Make(500, 300, RectStraightElement::OneWrap);
    element->lengthFromStandard = 1;
    element->DevelopStraight(nullptr, 0);
    ASSERT_EQ(1, Record()->folds.Count());
    const double e = Allowance(0), f = Allowance(1);
    DecoilerFolds* wrap = Record()->folds.At(0);
    // The wrap is measured with both seam allowances, 1600 + e + f. Four sides have three folds
    // between them, and the first lies behind allowance f and side 1, which is 300 deep.
    EXPECT_NEAR(2 * (500 + 300) + e + f, wrap->length, 1e-9);
    ASSERT_EQ(3, wrap->foldPositions.Count());
    EXPECT_NEAR(f + 300, wrap->foldPositions.At(0), 1e-9);

    auto flats = Make(500, 300, RectStraightElement::FourFlats);
    flats->lengthFromStandard = 1;
    flats->DevelopStraight(nullptr, 0);
    // Four and not five: the records of the second development replace the wrap's record on the
    // same item.
    EXPECT_EQ(4, Record()->folds.Count());
}

// Split to the coil width, every strip fits the coil, the strips cover the
// piece and each has its fold record; a coil too narrow for any strip
// leaves the piece whole instead of looping.
TEST_F(RectStraightCoilTest, PiecesAreCutIntoStripsOfTheCoilWidth)
{
    struct Case
    {
        double coil;
        int32_t minParts;
    };
    // A girth of 1600 needs at least three strips from a coil of 700 and two from 1000, and fits
    // whole on 5000. The coil of 1 is the one that must not loop.
    for (const Case& c : {Case{700, 3}, Case{1000, 2}, Case{5000, 1}, Case{1, 1}}) {
        SCOPED_TRACE(c.coil);
        auto element = Make(500, 300, RectStraightElement::OneWrap);
        element->lengthFromStandard = 1;
        element->splitToCoilWidth = 1;
        element->coilWidth = c.coil;
        element->DevelopStraight(nullptr, 0);
        ASSERT_NE(nullptr, element->parts);
        EXPECT_GE(element->parts->Count(), c.minParts);
        double across = 0;
        for (int32_t i = 0; i < element->parts->Count(); ++i) {
            const Box2D box = RsBox(*element->parts->At(i));
            const double height = box.MaxY() - box.MinY();
            // The limit holds only for pieces that were cut; the piece left whole for the coil of
            // 1 is 1600 high.
            if (element->parts->Count() > 1) {
                EXPECT_LE(height, c.coil + 1e-6) << "strip " << i;
            }
            across += height;
        }
        EXPECT_NEAR(1600, across, 1e-6);
        DevelopmentCheckInput input;
        input.surfaceArea = 1600 * 1000;
        EXPECT_EQ("", FaultText(CheckParts(element->parts, input)));
        if (element->parts->Count() > 1) {
            EXPECT_EQ(element->parts->Count(), Record()->folds.Count());
        }
    }
    auto strips = Make(500, 300, RectStraightElement::OneWrap);
    strips->lengthFromStandard = 1;
    strips->splitToCoilWidth = 1;
    strips->coilWidth = 700;
    strips->DevelopStraight(nullptr, 0);
    EXPECT_TRUE(WritePartsPicture(strips->parts, "rect_straight_coil_strips.png"));
}

// The coil-line layout: two channels of the long panel and strips for the
// short sides; too narrow a coil falls back to the construction.
TEST_F(RectStraightCoilTest, CoilLineLaysOutChannelsAndStrips)
{
    const int32_t own = p->number;
    // Number 924 on the owner, together with the split, leads to the coil-line layout. It has to
    // be in place before DevelopStraight runs.
    p->number = 924;
    auto element = Make(500, 300, RectStraightElement::OneWrap);
    element->lengthFromStandard = 1;
    element->splitToCoilWidth = 1;
    element->coilWidth = 1000;
    element->minimumStrip = 50;
    element->DevelopStraight(nullptr, 0);
    ASSERT_NE(nullptr, element->parts);
    EXPECT_EQ(4, element->parts->Count());
    DevelopmentCheckInput input;
    input.surfaceArea = 1600 * 1000;
    EXPECT_EQ("", FaultText(CheckParts(element->parts, input)));
    EXPECT_EQ(4, Record()->folds.Count());

    auto narrow = Make(500, 300, RectStraightElement::OneWrap);
    narrow->lengthFromStandard = 1;
    narrow->splitToCoilWidth = 1;
    // A coil of 520 leaves only 20 beside the 500 panel, less than the minimum strip of 50.
    narrow->coilWidth = 520;
    narrow->minimumStrip = 50;
    narrow->DevelopStraight(nullptr, 0);
    // The number goes back before the next ASSERT, which could leave the test early.
    p->number = own;
    ASSERT_NE(nullptr, narrow->parts);
    double across = 0;
    for (int32_t i = 0; i < narrow->parts->Count(); ++i) {
        const Box2D box = RsBox(*narrow->parts->At(i));
        across += box.MaxY() - box.MinY();
    }
    // Whatever layout was used, the pieces together must still cover the girth.
    EXPECT_NEAR(1600, across, 1e-6);
}

} // namespace
