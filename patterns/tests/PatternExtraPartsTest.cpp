/*
 * Checks the flat parts developed in addition to a fitting's own body: collars, half collar
 * strips, damper blades and silencer infills. The tests put records on the item or pass sizes
 * directly, clear the part list with ResetParts, call a Develop method and then read the bounds,
 * notches, gauge and codes of the parts that result. Which parts and marks appear also depends on
 * switch sets shared by all patterns, which the fixture sets to their defaults before and after
 * each test. The helpers at the top reduce an outline to the x positions of its notches or lines
 * so that they can be compared with worked numbers.
 */
#include "testing/VokTest.h"

#include <algorithm>
#include <vector>

#include "core/Box2D.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/DamperDatabase.h"
#include "database/ancillaries/DamperInfo.h"
#include "database/silencers/SilencerCutList.h"
#include "database/silencers/SilencerDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/CollarDef.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/ItemStruct.h"
#include "item/SilencerDef.h"
#include "patterns/base/Pattern.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// The outline of a developed Part: of the Islands of its kind the one with
// the most Sections (notch markers come as Islands of one Section).
Island* ExtraOutline(Part* part, int32_t cutSide = 2)
{
    // A null part gives null because the loop tests it first. On equal counts the first Island
    // stays, as the comparison is strict. Fold marks are looked up with cutSide 0 instead of the
    // default 2.
    Island* found = nullptr;
    for (int32_t i = 0; part && i < part->Count(); ++i) {
        Island* island = part->IslandAt(i);
        if (island && island->cutSide == cutSide && (!found || island->Count() > found->Count()))
            found = island;
    }
    return found;
}

// Where along x the notches of a Section stand.
std::vector<double> ExtraNotchXs(const Section* section)
{
    std::vector<double> xs;
    // Only lines move x on, and a notch takes the x where the line before it ended: a line to 200,
    // a notch, a line to 300 and a notch give {200, 300}. Other elements, such as the reference
    // points of a seam edge, are passed over. A null section gives an empty list.
    double x = 0;
    for (int32_t i = 0; section && i < section->Count(); ++i) {
        const Def* element = section->ElementAt(i);
        if (element->kind == Def::KindVNotch)
            xs.push_back(x);
        else if (element->kind == Def::KindLine)
            x = element->EndPoint().X();
    }
    return xs;
}

// Gives one x for each element whatever its kind; used for the fold marks, where each element is
// one mark.
std::vector<double> ExtraLineXs(const Section* section)
{
    std::vector<double> xs;
    for (int32_t i = 0; section && i < section->Count(); ++i)
        xs.push_back(section->ElementAt(i)->StartPoint().X());
    return xs;
}

// The size check leaves this helper before the loop could read past the shorter list. It ends only
// the helper, so the calling test runs on.
void ExtraExpectNear(const std::vector<double>& want, const std::vector<double>& got)
{
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(want[i], got[i], 1e-6) << i;
}

// A fitting on the bench database whose item has a round first end and a
// rectangular second end.
class ExtraPartsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p = new ProbeStraight(500);
        // Deleting held in TearDown is the only clean-up; p and item are reached through it and
        // are not deleted on their own.
        held = new BenchItem(p);
        item = held->GetItem();
        item->material = bench.material;
        item->gauge = 0;
        // The order matters: the round connector becomes end index 0 and the rectangular one index
        // 1, and the damper records refer to the ends by these indexes.
        ConnDef* round = new ConnDef(bench.roundConnector);
        round->shape = 2;
        round->width = 300;
        item->connectors.InsertAt(round, -1);
        ConnDef* rect = new ConnDef(bench.rectangularConnector);
        rect->shape = 1;
        rect->width = 400;
        rect->depth = 200;
        item->connectors.InsertAt(rect, -1);
        // The switches are static members, so a value left by another test would change what is
        // developed here.
        Pattern::extraPartSwitches = Pattern::ExtraPartSwitches();
        Pattern::developSwitches = Pattern::DevelopSwitches();
    }
    void TearDown() override
    {
        delete held;
        Pattern::extraPartSwitches = Pattern::ExtraPartSwitches();
        Pattern::developSwitches = Pattern::DevelopSwitches();
    }
    // Clears the list first so that the count belongs to this collar alone. Null means that no
    // part, or more than one, was made. The tests fetch the part again after each call because the
    // list has been rebuilt.
    Part* DevelopOnly(int32_t collar)
    {
        p->ResetParts(0, 1);
        p->DevelopCollar(collar);
        return p->GetPartCount() == 1 ? p->GetPart(0) : nullptr;
    }

    BenchDatabase bench;
    ProbeStraight* p = nullptr;
    BenchItem* held = nullptr;
    ItemStruct* item = nullptr;
};

// Develops a rectangular, an oval and a round collar and follows their notches and fold marks
// through the switches, then the part code, the grain direction and the seam edge.
TEST_F(ExtraPartsTest, CollarNotchesAndFoldMarksFollowTheSetup)
{
    p->AddCollar(200, 100, 50, 2, u"Rect", 0, 0, 1, 0, 3);
    p->GetItemCollar(0)->size1 = 200;   // width first
    p->GetItemCollar(0)->size2 = 100;
    p->AddCollar(100, 300, 50, 1, u"Oval", 0, 0, 0, 0, 0);
    p->AddCollar(100, 100, 50, 1, u"Round", 0, 0, 0, 0, 0);
    // Half the girth of a circle of 100, about 157.08. The 100 x 300 oval consists of two such
    // arcs and two flats of 300 - 100 = 200, so its strip is 2 * g + 400 long; the round collar's
    // strip is 2 * g.
    const double g = 3.14159265358979323846 * 100 / 2;

    // Without the notch flags the edges are plain lines.
    Part* part = DevelopOnly(0);
    ASSERT_NE(nullptr, part);
    EXPECT_TRUE(ExtraNotchXs(ExtraOutline(part)->SectionAt(1)).empty());

    Pattern::extraPartSwitches.rectangularCollarNotches = 1;
    Pattern::extraPartSwitches.ovalCollarNotches = 1;
    Pattern::developSwitches.foldMarks = 1;
    struct Case
    {
        int32_t collar;
        double length;
        std::vector<double> top;
        std::vector<double> marks;
    };
    // Notches stand where one side meets the next, not at the two ends of the strip. For 200 x 100
    // the sides end at 200, 300, 500 and 600, and 600 is the strip's end. On the oval they stand
    // where arcs and flats meet; the round collar has no such places, so it gets neither notches
    // nor marks.
    const Case cases[] = {
        {0, 600, {200, 300, 500}, {200, 300, 500}},
        {1, 2 * g + 400, {g, g + 200, 2 * g + 200}, {g, g + 200, 2 * g + 200}},
        {2, 2 * g, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collar);
        part = DevelopOnly(c.collar);
        ASSERT_NE(nullptr, part);
        Box2D box;
        part->GetBounds(box, 0);
        EXPECT_NEAR(c.length, box.Width(), 1e-6);
        EXPECT_NEAR(50, box.Height(), 1e-9);
        Island* outline = ExtraOutline(part);
        ASSERT_NE(nullptr, outline);
        ASSERT_EQ(4, outline->Count());
        ExtraExpectNear(c.top, ExtraNotchXs(outline->SectionAt(1)));
        // The outline runs round the strip, so section 3 meets the same notches in the opposite
        // direction to section 1.
        std::vector<double> bottom = c.top;
        std::reverse(bottom.begin(), bottom.end());
        ExtraExpectNear(bottom, ExtraNotchXs(outline->SectionAt(3)));
        Island* marks = ExtraOutline(part, 0);
        if (c.marks.empty()) {
            EXPECT_EQ(nullptr, marks);
        } else {
            ASSERT_NE(nullptr, marks);
            ExtraExpectNear(c.marks, ExtraLineXs(marks->SectionAt(0)));
        }
    }

    // The role code carries the collar's second connector value.
    part = DevelopOnly(0);
    ASSERT_NE(nullptr, part);
    // The 3 given as the last argument of AddCollar stands in the code from bit 23 upwards.
    EXPECT_EQ(int32_t(3u << 23 | 0xc4000), part->developmentCode);
    EXPECT_EQ(0, part->grainFixed);
    Pattern::extraPartSwitches.collarDirection = 90;
    // While sizes are adjusted the top bit of the code is set as well. The constants are unsigned
    // so that this bit can be combined before the cast to int32_t. The grain is fixed only now
    // that a collar direction is given.
    p->sizesAdjusted = 1;
    part = DevelopOnly(0);
    ASSERT_NE(nullptr, part);
    EXPECT_EQ(int32_t(0x80000000u | 3u << 23 | 0xc4000), part->developmentCode);
    EXPECT_EQ(1, part->grainFixed);
    EXPECT_DOUBLE_EQ(90, part->grainAngle);
    p->sizesAdjusted = 0;

    // With a seam the top edge is a seam edge notched at the corners.
    Pattern::extraPartSwitches.rectangularCollarNotches = 0;
    // The notch switch is off at this point, so the notches at 200, 300 and 500 come with the
    // seam.
    p->GetItemCollar(0)->seam = bench.lockSeam;
    part = DevelopOnly(0);
    ASSERT_NE(nullptr, part);
    Section* top = ExtraOutline(part)->SectionAt(1);
    EXPECT_TRUE(top->HasSeam());
    ExtraExpectNear({200, 300, 500}, ExtraNotchXs(top));
    EXPECT_EQ(Def::KindReferencePoint, top->ElementAt(0)->kind);
    EXPECT_EQ(Def::KindReferencePoint, top->ElementAt(top->Count() - 1)->kind);

    // A kind the setup switches off develops nothing.
    Pattern::extraPartSwitches.rectangularCollars = 0;
    EXPECT_EQ(nullptr, DevelopOnly(0));
    // DevelopOnly answers null for any count other than one, so the count itself is checked to
    // show that nothing was made.
    EXPECT_EQ(0, p->GetPartCount());
}

// A rectangular collar with rounded corners: the strip has to contain four flats and four quarter
// arcs, and the notches have to enclose each arc.
TEST_F(ExtraPartsTest, RoundedCollarDevelopsItsCornersAndFlats)
{
    p->AddCollar(50, 300, 40, 2, u"Rounded", 0, 0, 0, 0, 0);
    CollarDef* collar = p->GetItemCollar(0);
    ASSERT_NE(nullptr, collar);
    collar->size1 = 50;     // corner diameter
    collar->size2 = 300;    // width
    collar->SetThirdSize(200);

    Part* part = DevelopOnly(0);
    ASSERT_NE(nullptr, part);
    Box2D box;
    part->GetBounds(box, 0);
    // The corner diameter of 50 comes off both sides, leaving flats of 300 - 50 = 250 and 200 - 50
    // = 150. The four quarter arcs add up to one circle of 50, so the strip is 800 + 157.08 =
    // 957.08 long.
    const double developed = 2 * 250 + 2 * 150 + 3.14159265358979323846 * 50;
    EXPECT_NEAR(developed, box.Width(), 1e-6);
    EXPECT_NEAR(40, box.Height(), 1e-9);

    // Notches stand on both sides of every corner arc when asked.
    Pattern::extraPartSwitches.ovalCollarNotches = 1;
    part = DevelopOnly(0);
    ASSERT_NE(nullptr, part);
    // The strip starts in the middle of a 250 flat, hence the first notch at 125. One arc is about
    // 39.27 long; flats of 150, 250 and 150 follow between the arcs, and the last 125 closes the
    // strip.
    const double arc = 3.14159265358979323846 * 50 / 4;
    const double marks[] = {125, 125 + arc, 275 + arc, 275 + 2 * arc, 525 + 2 * arc,
                            525 + 3 * arc, 675 + 3 * arc, 675 + 4 * arc};
    ExtraExpectNear(std::vector<double>(marks, marks + 8),
                    ExtraNotchXs(ExtraOutline(part)->SectionAt(1)));

    // There is only collar 0, so index 4 is refused with 0; a collar that was developed answers 1.
    EXPECT_EQ(0, p->DevelopRoundedCollar(4));
    EXPECT_EQ(1, p->DevelopRoundedCollar(0));
}

// Puts five damper records on the item, of which two yield a blade, and checks that the blade
// takes the shape of the end it sits in and loses the clearance once from each size.
TEST_F(ExtraPartsTest, DamperBladesByEndShape)
{
    DamperDatabase* dampers = bench.Database().dampers;
    ASSERT_NE(nullptr, dampers);
    DamperInfo* blade = new DamperInfo();
    blade->name = u"Blade";
    blade->bladeClearance = 10;
    blade->bladeGauge = 0.9;
    // The second entry leaves this at its default, and its record therefore makes no blade.
    blade->developBlade = 1;
    const int32_t withBlade = dampers->Add(blade);
    DamperInfo* bare = new DamperInfo();
    bare->name = u"Bare";
    const int32_t without = dampers->Add(bare);

    struct Record
    {
        int32_t entry, end;
        double size, value;
    };
    // The last field can hold a thickness, such as 0.9, or a gauge number, such as 24. The
    // clearance of 10 turns 300 into 290, and 400 x 200 into 390 x 190. The rectangular record
    // gives only 400; the 200 comes from the connector.
    const Record records[] = {
        {withBlade, 0, 300, 0.9},   // round end: a disc of 290
        {withBlade, 1, 400, 24},    // rectangular end: 390 x 190, gauge number 24
        {without, 0, 300, 0.9},     // the entry makes no blade
        {withBlade, 0, 0, 0.9},     // no size
        {withBlade, 5, 300, 0.9},   // no such end
    };
    for (const Record& r : records) {
        DamperDef* damper = new DamperDef(r.entry, r.end);
        damper->fittedSize = r.size;
        damper->entryValue = r.value;
        item->dampers.InsertAt(damper, -1);
    }
    p->ResetParts(0, 1);
    p->DevelopDamperBlades();
    // Records without a blade leave no gap: part 0 belongs to the first record and part 1 to the
    // second.
    ASSERT_EQ(2, p->GetPartCount());

    Part* disc = p->GetPart(0);
    Box2D box;
    disc->GetBounds(box, 0);
    EXPECT_NEAR(290, box.Width(), 1e-6);
    EXPECT_NEAR(290, box.Height(), 1e-6);
    // The part holds an index into the gauges of its material, not the thickness or the gauge
    // number: 0.9 was found at index 2, and gauge number 24 below is at index 1.
    EXPECT_EQ(2, disc->gauge) << "0.9 thick in the item's material";
    EXPECT_EQ(1, disc->noLining);
    EXPECT_EQ(int32_t(1u << 23 | 0x144000), disc->developmentCode);
    EXPECT_TRUE(disc->name.Find(u" 1", 1) > 0);

    Part* plate = p->GetPart(1);
    plate->GetBounds(box, 0);
    // The plate may lie either way round, so the larger and the smaller extent are compared.
    EXPECT_NEAR(390, std::max(box.Width(), box.Height()), 1e-6);
    EXPECT_NEAR(190, std::min(box.Width(), box.Height()), 1e-6);
    EXPECT_EQ(1, plate->gauge) << "gauge number 24";
    EXPECT_EQ(int32_t(2u << 23 | 0x144000), plate->developmentCode);

    // A clearance as large as a size leaves nothing to cut: the plate goes.
    blade->bladeClearance = 250;
    // The entry was changed after it was added and the change takes effect, so the database works
    // with this same object. The plate would be 400 - 250 = 150 by 200 - 250 = -50 and is dropped;
    // the disc keeps 300 - 250 = 50.
    p->ResetParts(0, 1);
    p->DevelopDamperBlades();
    EXPECT_EQ(1, p->GetPartCount());
}

TEST_F(ExtraPartsTest, HalfCollarStripsCarryTheirEdgeValues)
{
    p->ResetParts(0, 1);
    // Two strips go round together, so each is half the girth of a circle of 100: 3.14159 * 50,
    // about 157.08. The 5 goes to the two short edges, sections 0 and 2, the 7 to section 3, and
    // the 2 into the part code from bit 23 upwards.
    p->DevelopHalfCollarStrips(200, 100, 40, 2, 5, 7);
    ASSERT_EQ(2, p->GetPartCount());
    for (int32_t i = 0; i < 2; ++i) {
        Part* part = p->GetPart(i);
        Island* outline = ExtraOutline(part);
        ASSERT_NE(nullptr, outline);
        ASSERT_EQ(4, outline->Count());
        EXPECT_DOUBLE_EQ(5, outline->SectionAt(0)->GetAllowance(0, true));
        EXPECT_DOUBLE_EQ(5, outline->SectionAt(2)->GetAllowance(0, true));
        EXPECT_DOUBLE_EQ(7, outline->SectionAt(3)->GetAllowance(0, true));
        EXPECT_EQ(int32_t(2u << 23 | 0xc0000), part->developmentCode);
        Box2D box;
        part->GetBounds(box, 0);
        EXPECT_NEAR(3.14159265358979323846 * 50, box.Width(), 1e-6);
    }
    p->ResetParts(0, 1);
    // A first size of 0, or a third argument of 0, makes no strip at all, not even one of the two.
    p->DevelopHalfCollarStrips(0, 100, 40, 1, 0, 0);
    p->DevelopHalfCollarStrips(100, 100, 0, 1, 0, 0);
    EXPECT_EQ(0, p->GetPartCount());
}

} // namespace

// Builds a small silencer entry with two pods and checks that each line of its cut list becomes
// one rectangular part with the right sizes, quantity, material and type.
TEST_F(ExtraPartsTest, SilencerInfillsBecomeRectangularPartsByKind)
{
    SilencerDatabase* silencers = bench.Database().silencers;
    ASSERT_NE(nullptr, silencers);
    for (int32_t kind : {SilencerPodInfo::Outer, SilencerPodInfo::Inner}) {
        SilencerPodInfo* pod = new SilencerPodInfo();
        pod->Name = kind ? u"Out" : u"In";
        pod->Width = 100;
        pod->EndDepth = 50;
        pod->EndPieceWidth = 40;
        pod->Kind = kind;
        silencers->AddPod(pod);
    }
    SilencerInfo* entry = new SilencerInfo();
    entry->Name = u"S";
    // Pods are referred to by numbers that start at 1, in the order they were added: 1 is the
    // Outer pod and 2 the Inner one.
    entry->PodRefs[0] = entry->PodRefs[1] = 1;
    entry->PodRefs[2] = entry->PodRefs[3] = 2;
    entry->MaxWidth = 1000;
    silencers->AddSilencer(entry);
    silencers->SlabWidth = 500;
    silencers->SlabLength = 1000;
    silencers->MaxUnstrippedHeight = 10000;
    // Face sheet material and gauge are stored one higher than the index: the 2 here comes out as
    // gauge 1 on the part, and bench.material + 1 as bench.material.
    silencers->FaceSheetMaterial = bench.material + 1;
    silencers->FaceSheetGauge = 2;

    // No silencer, or one of entry 0, develops nothing.
    p->ResetParts(0, 1);
    p->DevelopSilencerInfills();
    EXPECT_EQ(0, p->GetPartCount());
    // Silencer entries are numbered from 1 too, so a record with 0 exists but names no entry.
    SilencerDef* record = p->SetItemSilencer(0);
    ASSERT_NE(nullptr, record);
    p->DevelopSilencerInfills();
    EXPECT_EQ(0, p->GetPartCount());

    // Three pods across 320, 600 high, 1100 long.
    record->silencer = 1;
    record->length = 320;
    record->SetSizes(0, 600, 1100);
    record->material = bench.material;
    // The expected parts come from the entry's own cut list for the same sizes, so what is tested
    // is the step from lines to parts. The fixed count of 12 keeps the loop below from passing on
    // an empty list.
    SilencerCutList list;
    entry->BuildCutList(list, 320, 600, 1100, false);
    ASSERT_EQ(12, list.Count());
    p->DevelopSilencerInfills();
    ASSERT_EQ(list.Count(), p->GetPartCount());
    for (int32_t i = 0; i < list.Count(); ++i) {
        const SilencerCutLine line = list.Line(i);
        Part* part = p->GetPart(i);
        Box2D box;
        part->GetBounds(box, 0);
        // The first value of a line lies along y and the second along x, so exchanging the two
        // would turn every part.
        EXPECT_NEAR(line.Value1, box.Height(), 1e-6) << i;
        EXPECT_NEAR(line.Value2, box.Width(), 1e-6) << i;
        EXPECT_EQ(line.Quantity, part->quantity) << i;
        EXPECT_EQ(1, part->infillMark) << i;
        EXPECT_EQ(6, part->partKind) << i;
        if (line.Kind == FaceSheet) {
            EXPECT_EQ(bench.material, part->material) << i;
            EXPECT_EQ(1, part->gauge) << i;
        } else if (line.Kind == InfillSlab) {
            EXPECT_EQ(bench.material, part->material) << i;
        }
    }
    // The setup's flag gives the other pieces their own part type.
    silencers->OtherPiecesTypeFlag = 1;
    // Cleared again so that the 12 parts counted next come from this call alone.
    p->ResetParts(0, 1);
    p->DevelopSilencerInfills();
    ASSERT_EQ(12, p->GetPartCount());
    // With the flag set an end piece changes from type 6 to 3, while the infill slab keeps 6.
    EXPECT_EQ(3, p->GetPart(0)->partKind) << "an end piece";
    EXPECT_EQ(6, p->GetPart(2)->partKind) << "an infill slab";
}

TEST_F(ExtraPartsTest, OffsetOvalCollarKeepsItsOffset)
{
    p->AddOffsetOvalCollar(150, 25, 50, 60, 1, u"Spigot", 5);
    ASSERT_EQ(1, item->collars.Count());
    const CollarDef* collar = item->collars.Items()[0];
    EXPECT_EQ(CollarDef::ShapeOval, collar->shape);
    EXPECT_EQ(100, collar->size1) << "the smaller size first";
    EXPECT_EQ(150, collar->size2);
    EXPECT_EQ(60, collar->length);
    // Whether there is an offset is stored apart from its value, and both have to be set.
    EXPECT_EQ(1, collar->hasOffset);
    EXPECT_EQ(25, collar->offset);
    // A clone has to carry the offset along; the copy belongs to the caller, who deletes it.
    CollarDef* copy = collar->Clone();
    EXPECT_EQ(25, copy->offset);
    delete copy;
}
