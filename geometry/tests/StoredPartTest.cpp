/*
 * Checks stored parts: how they are built, copied, streamed, counted, named, attached to items and
 * turned into parts for nesting. A stored part sees its item and split records only as opaque
 * pointers and asks an installed access object about them; here those pointers lead to small fake
 * records that a test fills in directly. The fixture installs the access before each test and
 * removes it afterwards, since it is shared by the whole class. A second fixture adds a current
 * database with one material, so that the search for a fitting sheet has stock to work on.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <vector>

#include "core/Box2D.h"
#include "core/ByteBuffer.h"
#include "core/Point2D.h"
#include "geometry/flat/Section.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "geometry/flat/ItemIdentity.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/tests/FlatTestParts.h"

namespace {

// Stand-ins for the item and split records, reached through the access.
struct FakeSplit
{
    VokText name;
    // With more than one piece the count is appended to the name, as in "3-2"; with one it is left
    // off.
    int32_t pieces = 1;
    // Null marks the outermost split and ends the walk up the chain.
    FakeSplit* parent = nullptr;
    Part* kept = nullptr;
};

struct FakeItem
{
    // The six defaults run from 1 to 6 without a repeat, so a getter that returned its neighbour's
    // value would show up in the constructor test.
    int32_t quantity = 1;
    int32_t material = 2;
    int32_t gauge = 3;
    int32_t altMode = 4;
    int32_t altMaterial = 5;
    int32_t altGauge = 6;
    std::vector<const StoredPart*> parts;
    std::vector<FakeSplit*> splits;
    VokText number = u"A7";
    VokText patternId;
};

// Undoes AsItem. The pointer has to come from a live FakeItem, because the cast checks nothing and
// a real ItemStruct has a different type.
FakeItem* Fake(const ItemStruct* item)
{
    return reinterpret_cast<FakeItem*>(const_cast<ItemStruct*>(item));
}
ItemStruct* AsItem(FakeItem& item)
{
    return reinterpret_cast<ItemStruct*>(&item);
}
// The same pairing for splits; the overload is chosen by the pointer type, so the access methods
// can call Fake for both kinds of record.
FakeSplit* Fake(const ExpandedPart* e)
{
    return reinterpret_cast<FakeSplit*>(const_cast<ExpandedPart*>(e));
}
ExpandedPart* AsSplit(FakeSplit& e)
{
    return reinterpret_cast<ExpandedPart*>(&e);
}

// Holds no data of its own: answers come from the record behind the pointer or are constants. One
// object can therefore serve several items in a test.
class FakeAccess : public StoredPartItemAccess
{
public:
    int32_t GetQuantity(const ItemStruct* i) override { return Fake(i)->quantity; }
    int32_t GetMaterial(const ItemStruct* i) override { return Fake(i)->material; }
    int32_t GetGauge(const ItemStruct* i) override { return Fake(i)->gauge; }
    int32_t GetAltMaterialMode(const ItemStruct* i) override { return Fake(i)->altMode; }
    int32_t GetAltMaterial(const ItemStruct* i) override { return Fake(i)->altMaterial; }
    int32_t GetAltGauge(const ItemStruct* i) override { return Fake(i)->altGauge; }
    int32_t IndexOfPart(const ItemStruct* i, const StoredPart* p) override
    {
        // Parts are matched by address and not by content, so two equal plates in one item still
        // have their own index; a part the item does not list gives -1.
        const auto& v = Fake(i)->parts;
        for (size_t k = 0; k < v.size(); ++k)
            if (v[k] == p)
                return static_cast<int32_t>(k);
        return -1;
    }
    int32_t GetPartCount(const ItemStruct* i) override { return static_cast<int32_t>(Fake(i)->parts.size()); }
    int32_t GetExpandedCount(const ItemStruct* i) override { return static_cast<int32_t>(Fake(i)->splits.size()); }
    // The index is not checked here, so callers have to compare it with GetExpandedCount first.
    ExpandedPart* GetExpanded(const ItemStruct* i, int32_t k) override { return AsSplit(*Fake(i)->splits[k]); }
    VokText GetItemNumber(const ItemStruct* i) override { return Fake(i)->number; }
    VokText GetPatternId(const ItemStruct* i) override { return Fake(i)->patternId; }
    bool HasPattern(const ItemStruct*) override { return false; }
    uint32_t GetOptionBits(const ItemStruct*) override { return 0; }
    bool IsBoughtOut(const ItemStruct*) override { return false; }
    int32_t GetItemType(const ItemStruct*) override { return 1; }
    bool IsDevelopedFitting(const ItemStruct*) override { return false; }
    int32_t GetNestPriority(const ItemStruct*) override { return 0; }
    VokText GetExpandedName(const ExpandedPart* e) override { return Fake(e)->name; }
    int32_t GetPieceCount(const ExpandedPart* e) override { return Fake(e)->pieces; }
    ExpandedPart* GetParent(const ExpandedPart* e) override
    {
        return Fake(e)->parent ? AsSplit(*Fake(e)->parent) : nullptr;
    }
    Part* GetExpandedPart(const ExpandedPart* e) override { return Fake(e)->kept; }
    int32_t GetLatheKind(const Part*) override { return 0; }
    double GetRotaryDiameter(const Part*) override { return 0; }
    // With this answer and the next one fixed, the nestable cases further down depend only on
    // kind, quantity, item and alternative material mode.
    bool NestsOnSheets(int32_t) override { return true; }
    bool KeptOffSheets(int32_t, int32_t) override { return false; }
    bool NestPriorityOn() override { return false; }
    int32_t RunGroupCheck(Part*, bool whole) override { return whole ? 0x11 : 0x21; }
};

class StoredPartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StoredPart::RegisterStoredClass();
        // The access is held by the class, not by each stored part, so it has to be set before a
        // test builds a part that belongs to an item.
        StoredPart::SetItemAccess(&access);
    }
    // The access object is a member of the fixture and dies with it; leaving it installed would
    // give the next user a dangling pointer.
    void TearDown() override { StoredPart::SetItemAccess(nullptr); }

    // A stored part of a 200 x 100 plate.
    static StoredPart* Plate(ItemStruct* item = nullptr)
    {
        Part* part = new Part();
        part->InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, 200, 100));
        // Material 1 and gauge 2 are the values the stream and nest part tests expect back.
        // Callers delete the stored part and leave the inner Part to it.
        return new StoredPart(item, part, 1, 2, 0, 1, 1, 0);
    }

    FakeAccess access;
};

TEST_F(StoredPartTest, ConstructorsTakeItemMaterialAndPartSettings)
{
    StoredPart plain;
    // -1 stands for no material, gauge or split, as 0 is a valid index for each of them.
    EXPECT_EQ(plain.material, -1);
    EXPECT_EQ(plain.gauge, -1);
    EXPECT_EQ(plain.quantity, 1);
    EXPECT_EQ(plain.expandedIndex, -1);
    EXPECT_EQ(plain.angleFreedom, 360.0);
    EXPECT_EQ(plain.nestAngle, 360.0);
    EXPECT_EQ(plain.part, nullptr);

    FakeItem item;
    StoredPart main(AsItem(item), false);
    EXPECT_EQ(main.material, 2);
    EXPECT_EQ(main.gauge, 3);
    EXPECT_EQ(main.altMaterialMode, 0);
    // The flag selects the alternative set: material 5, gauge 6 and mode 4 where the main part
    // took 2, 3 and 0.
    StoredPart second(AsItem(item), true);
    EXPECT_EQ(second.material, 5);
    EXPECT_EQ(second.gauge, 6);
    EXPECT_EQ(second.altMaterialMode, 4);
    EXPECT_TRUE(second.IsMaterialLocked());

    Part* part = new Part();
    part->grainAngle = 30;
    part->grainFixed = 1;
    part->partKind = -2;
    part->rotation = 45;
    part->mirrored = 1;
    StoredPart made(nullptr, part, 7, 8, 0, 2, 6, 0);
    // A negative kind, here -2, is stored as 0.
    EXPECT_EQ(made.partKind, 0);
    // A fixed grain turns into a fixed nesting angle: the grain angle 30 is taken over and the
    // freedom drops from 360 to 0.
    EXPECT_EQ(made.fixedAngle, 30.0);
    EXPECT_EQ(made.angleFreedom, 0.0);
    EXPECT_EQ(made.nestAngle, 360.0);
    // The constructor changes the part it is given: its rotation of 45 and its mirroring are put
    // back to 0, so a caller that needs them has to read them beforehand.
    EXPECT_EQ(part->rotation, 0.0);
    EXPECT_EQ(part->mirrored, 0);
    EXPECT_EQ(made.GetNestRotation(), 30.0);
}

TEST_F(StoredPartTest, CopiesKeepWhatEachFormPromises)
{
    FakeItem source;
    FakeItem target;
    FakeSplit a, b, c, d;
    source.splits = {&a, &b};
    target.splits = {&c, &d};
    StoredPart* sp = Plate(AsItem(source));
    sp->number = 4;
    sp->note = u"left";
    sp->gaugeRange = 0.5;
    sp->nestedCount = 2;
    sp->expanded = AsSplit(b);
    sp->checkFlags = 1;

    // The copy constructor takes settings and counts but leaves behind what belongs to one
    // particular part: geometry, note, number, check flags and the split link.
    StoredPart settings(*sp);
    EXPECT_EQ(settings.part, nullptr);
    EXPECT_TRUE(settings.note.IsEmpty());
    EXPECT_EQ(settings.number, 0);
    EXPECT_EQ(settings.checkFlags, 0);
    EXPECT_EQ(settings.expanded, nullptr);
    EXPECT_EQ(settings.nestedCount, 2);
    EXPECT_EQ(settings.gaugeRange, 0.5);

    // Clone also copies the geometry and carries the split over by position: b is at index 1 in
    // the source item, so the clone points at d, index 1 in the target.
    StoredPart* clone = sp->Clone(AsItem(target));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone->part, nullptr);
    EXPECT_NE(clone->part, sp->part);
    EXPECT_EQ(clone->note, VokText(u"left"));
    EXPECT_EQ(clone->number, 4);
    EXPECT_EQ(clone->checkFlags, 1);
    EXPECT_EQ(clone->item, AsItem(target));
    EXPECT_EQ(clone->expanded, AsSplit(d));
    // Finding that position leaves its mark on the source, whose own index is now 1.
    EXPECT_EQ(sp->expandedIndex, 1);
    delete clone;
    delete sp;
}

TEST_F(StoredPartTest, StreamRoundTripAndExpandedIndex)
{
    FakeItem item;
    FakeSplit a, b;
    item.splits = {&a, &b};
    StoredPart* sp = Plate(AsItem(item));
    sp->number = 3;
    sp->nestedCount = 5;
    sp->remaining = 9;
    sp->gaugeRange = 1.5;
    sp->nestAngle = 90;
    sp->fixedAngle = 12;
    sp->angleFreedom = 0;
    sp->partKind = 3;
    sp->note = u"note";
    // A cached area is not part of the stored form, so 77 must come back as 0 and invalid instead
    // of being taken for a computed value.
    sp->area = 77;
    sp->areaValid = 1;
    sp->expanded = AsSplit(b);

    std::unique_ptr<StoredPart> back = flattest::RoundTrip<StoredPart>(*sp);
    ASSERT_TRUE(back);
    EXPECT_NE(back->part, nullptr);
    EXPECT_EQ(back->material, 1);
    EXPECT_EQ(back->gauge, 2);
    EXPECT_EQ(back->number, 3);
    EXPECT_EQ(back->nestedCount, 5);
    EXPECT_EQ(back->remaining, 9);
    EXPECT_EQ(back->gaugeRange, 1.5);
    EXPECT_EQ(back->nestAngle, 90.0);
    EXPECT_EQ(back->fixedAngle, 12.0);
    EXPECT_EQ(back->angleFreedom, 0.0);
    EXPECT_EQ(back->partKind, 3);
    EXPECT_EQ(back->note, VokText(u"note"));
    EXPECT_EQ(back->area, 0.0);
    EXPECT_EQ(back->areaValid, 0);
    EXPECT_EQ(back->expandedIndex, 1);
    // Pointers to the item and split cannot be stored. The stream carries only index 1, and
    // AttachToItem later turns it back into a pointer to b.
    EXPECT_EQ(back->item, nullptr);
    EXPECT_EQ(back->expanded, nullptr);
    back->AttachToItem(AsItem(item));
    EXPECT_EQ(back->expanded, AsSplit(b));

    // This split is not in the item's list, so it has no index and is stored as -1.
    FakeSplit stranger;
    sp->expanded = AsSplit(stranger);
    back = flattest::RoundTrip<StoredPart>(*sp);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->expandedIndex, -1);
    delete sp;
}

TEST_F(StoredPartTest, ReadsTheStoredLayout)
{
    // Old free-angle marker 720, an unknown drill record, reserved fields set.
    flattest::Forged record(StoredPart::StoredPartClassId, [](StoreArchive& ar) {
        int32_t i;
        double d;
        VokText text(u"kept");
        // The order and width of these transfers are the layout being tested; swapping two of
        // them, or changing a width, would shift the fields after them.
        i = 11; ar.TransferInt32(i);      // material
        i = 12; ar.TransferInt32(i);      // gauge
        i = 13; ar.TransferInt32(i);      // remaining
        i = 0; ar.TransferInt32(i);       // unlimited
        i = 0; ar.TransferInt32(i);       // no part
        i = 1; ar.TransferInt32(i);       // checkFlags
        i = 2; ar.TransferInt32(i);       // quantity
        d = 30; ar.TransferDouble(d);     // fixedAngle
        d = 720; ar.TransferDouble(d);    // angleFreedom
        i = 4; ar.TransferInt32(i);       // number
        i = 0; ar.TransferInt32(i);       // altMaterialMode
        // These five values have no counterpart in the checks below, but the reader has to consume
        // each at its own width for the nest angle after them to line up.
        i = 99; ar.TransferInt32(i);
        d = 99; ar.TransferDouble(d);
        i = 99; ar.TransferInt32(i);
        d = 99; ar.TransferDouble(d);
        d = 99; ar.TransferDouble(d);
        d = 200; ar.TransferDouble(d);    // nestAngle
        d = 0.25; ar.TransferDouble(d);   // gaugeRange
        i = 6; ar.TransferInt32(i);       // nestedCount
        ar.TransferText(text);
        ar.NextSection();
        i = 2; ar.TransferInt32(i);       // expandedIndex
        i = 1; ar.TransferInt32(i);       // drill list present...
        // The class id is not registered, so the reader cannot build the object and has to step
        // over its whole record.
        flattest::Forged unknown(4242424, [](StoreArchive& inner) {
            int32_t v = 1;
            inner.TransferInt32(v);
        });
        ar.WriteObject(&unknown);         // ...of a class nobody knows
        i = 7; ar.TransferInt32(i);       // partKind
    });
    std::unique_ptr<StoredPart> back = flattest::RoundTrip<StoredPart>(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->material, 11);
    EXPECT_EQ(back->gauge, 12);
    EXPECT_EQ(back->remaining, 13);
    EXPECT_EQ(back->checkFlags, 1);
    EXPECT_EQ(back->quantity, 2);
    EXPECT_EQ(back->number, 4);
    // The old marker 720 is turned into 360, the value now used for free turning.
    EXPECT_EQ(back->angleFreedom, 360.0);
    // The stored 200 is not kept; the nest angle comes back as the fixed angle 30.
    EXPECT_EQ(back->nestAngle, 30.0);
    EXPECT_EQ(back->gaugeRange, 0.25);
    EXPECT_EQ(back->nestedCount, 6);
    EXPECT_EQ(back->note, VokText(u"kept"));
    EXPECT_EQ(back->expandedIndex, 2);
    EXPECT_EQ(back->drillInfo, nullptr);
    // The kind follows the unknown record, so reading 7 shows that the archive found the end of
    // that record.
    EXPECT_EQ(back->partKind, 7);
    EXPECT_EQ(back->part, nullptr);
}

TEST_F(StoredPartTest, PlaceUnplaceAndAddQuantity)
{
    StoredPart sp;
    sp.remaining = 2;
    // A refused call changes nothing: 3 copies are asked for and only 2 remain, so the count stays
    // 0.
    EXPECT_FALSE(sp.Place(3, false));
    EXPECT_EQ(sp.nestedCount, 0);
    EXPECT_TRUE(sp.Place(2, false));
    EXPECT_EQ(sp.remaining, 0);
    EXPECT_FALSE(sp.HasRemaining());
    // The flag forces the placement with nothing left. The nested count rises to 3 while remaining
    // stops at 0, which is why taking those 3 back leaves exactly 3.
    EXPECT_TRUE(sp.Place(1, true));
    EXPECT_EQ(sp.nestedCount, 3);
    EXPECT_FALSE(sp.Unplace(4, false));
    EXPECT_TRUE(sp.Unplace(3, false));
    EXPECT_EQ(sp.remaining, 3);
    // Forced removal works with nothing nested: remaining grows from 3 to 5 and the nested count
    // stays at 0 instead of going negative.
    EXPECT_TRUE(sp.Unplace(2, true));
    EXPECT_EQ(sp.remaining, 5);
    EXPECT_EQ(sp.nestedCount, 0);

    StoredPart open;
    open.unlimited = 1;
    open.remaining = 0;
    // An unlimited part reports the largest 32-bit value, while its stored remaining stays at 0
    // through placing and unplacing.
    EXPECT_EQ(open.GetRemaining(), 2147483647);
    EXPECT_TRUE(open.Place(5, false));
    EXPECT_EQ(open.remaining, 0);
    EXPECT_TRUE(open.Unplace(5, false));
    EXPECT_EQ(open.remaining, 0);
    EXPECT_EQ(open.GetCutTotal(), 1);

    FakeItem item;
    item.quantity = 4;
    StoredPart perItem(AsItem(item), false);
    perItem.quantity = 2;
    // Counted per item: the quantity goes from 2 to 3, and with 4 items that makes 3 * 4 = 12
    // remaining.
    EXPECT_TRUE(perItem.AddQuantity(new Part(), 1, true));
    EXPECT_EQ(perItem.quantity, 3);
    EXPECT_EQ(perItem.remaining, 12);
    perItem.nestedCount = 1;
    // Once a copy is nested the per-item quantity is frozen at 3, though the call still returns
    // true.
    EXPECT_TRUE(perItem.AddQuantity(nullptr, 1, true));
    EXPECT_EQ(perItem.quantity, 3);
    // Added as plain copies and not multiplied by the item quantity, so remaining ends at 12 + 2 =
    // 14.
    EXPECT_TRUE(perItem.AddQuantity(nullptr, 2, false));
    EXPECT_EQ(perItem.remaining, 14);
}

TEST_F(StoredPartTest, AddQuantityKeepsItsOwnPart)
{
    StoredPart* sp = Plate();
    Part* own = sp->part;
    // The part handed in is the one already held. Deleting the old part before taking the new one
    // would leave the pointer aimed at freed memory, so its island count is read afterwards.
    sp->AddQuantity(own, 1, false);
    ASSERT_EQ(sp->part, own);
    EXPECT_EQ(sp->part->Count(), 1);
    delete sp;
}

TEST_F(StoredPartTest, Names)
{
    FakeItem item;
    FakeSplit split;
    split.name = u"3";
    split.pieces = 2;
    StoredPart* first = Plate(AsItem(item));
    StoredPart* piece = Plate(AsItem(item));
    item.parts = {first, piece};
    first->number = 1;
    piece->number = 2;
    piece->expanded = AsSplit(split);
    EXPECT_EQ(first->GetName(), VokText(u"1"));
    // A split part is named after its split and not by its own number 2.
    EXPECT_EQ(piece->GetName(), VokText(u"3-2"));
    EXPECT_EQ(first->GetFullName(), VokText(u"1/2"));
    EXPECT_EQ(piece->GetItemRef(), VokText(u"A7/2"));
    split.pieces = 1;
    EXPECT_EQ(piece->GetName(), VokText(u"3"));
    // Without an item there is nothing to build a name from, so both texts are empty.
    StoredPart loose;
    EXPECT_TRUE(loose.GetName().IsEmpty());
    EXPECT_TRUE(loose.GetItemRef().IsEmpty());
    delete first;
    delete piece;
}

TEST_F(StoredPartTest, AttachMarksInsulationPartsUpTheSplitChain)
{
    FakeItem item;
    FakeSplit outer, inner;
    // These stand on the stack and belong to the test; the stored part only reaches them through
    // the splits and must not delete them.
    Part outerPart, innerPart;
    outer.kept = &outerPart;
    inner.kept = &innerPart;
    inner.parent = &outer;
    item.splits = {&outer, &inner};
    StoredPart* sp = Plate();
    // A nonzero mode is what makes attaching mark the parts as insulation. Index 1 selects the
    // inner split, and the mark then goes up through its parent to the outer one.
    sp->altMaterialMode = 1;
    sp->expandedIndex = 1;
    sp->AttachToItem(AsItem(item));
    EXPECT_EQ(sp->expanded, AsSplit(inner));
    EXPECT_TRUE(sp->part->IsInsulationPart());
    EXPECT_TRUE(innerPart.IsInsulationPart());
    EXPECT_TRUE(outerPart.IsInsulationPart());
    // True climbs to the top of the chain and gives the outer split; false stays with the nearest
    // one.
    EXPECT_EQ(sp->GetExpandedPart(true), AsSplit(outer));
    EXPECT_EQ(sp->GetOriginalPart(false), &innerPart);
    EXPECT_EQ(sp->GetOriginalPart(true), &outerPart);
    // Only two splits exist, so index 5 has to be rejected before the access is asked, and the
    // earlier link is cleared rather than kept.
    sp->expandedIndex = 5;
    sp->AttachToItem(AsItem(item));
    EXPECT_EQ(sp->expanded, nullptr);
    delete sp;
}

TEST_F(StoredPartTest, NestPartTurnsByTheFixedAngle)
{
    StoredPart* sp = Plate();
    // With no freedom the fixed angle 90 counts and the nest angle 10 is ignored, so the 200 x 100
    // plate measures 100 x 200.
    sp->angleFreedom = 0;
    sp->fixedAngle = 90;
    sp->nestAngle = 10;
    Part* nest = sp->MakeNestPart(0, nullptr, false, nullptr);
    ASSERT_NE(nest, nullptr);
    Box2D box;
    nest->GetBounds(box, Part::CutProfile);
    EXPECT_NEAR(box.Width(), 100, 1e-6);
    EXPECT_NEAR(box.Height(), 200, 1e-6);
    // The turn is worked into the geometry itself. A rotation left at 90 as well would turn the
    // part twice.
    EXPECT_EQ(nest->rotation, 0.0);
    EXPECT_EQ(nest->material, 1);
    EXPECT_EQ(nest->gauge, 2);
    delete nest;
    EXPECT_EQ(sp->sizeValid, 0);

    // Mode 2 of a turned part leaves the caches; the size query does not turn.
    delete sp->MakeNestPart(2, nullptr, false, nullptr);
    EXPECT_EQ(sp->sizeValid, 0);
    const Point2D size = sp->GetSize();
    EXPECT_NEAR(size.X(), 200, 1e-6);
    EXPECT_NEAR(size.Y(), 100, 1e-6);
    EXPECT_EQ(sp->GetArea(), 0.0);
    // The area read 0 while the part was unchecked. After setting the bit the sizes are reset, so
    // the next query computes 200 * 100 = 20000.
    sp->checkFlags = StoredPart::CheckedBit;
    sp->ResetSizes(0);
    EXPECT_NEAR(std::fabs(sp->GetArea()), 20000, 1e-6);
    EXPECT_NEAR(std::fabs(sp->GetTotalArea(true, true)), 20000, 1e-6);
    delete sp;
}

TEST_F(StoredPartTest, NestPartModesCopiesAndMissingPart)
{
    StoredPart* sp = Plate();
    sp->remaining = 1;
    // This mode yields no part, and a failed request must not use up a copy.
    EXPECT_EQ(sp->MakeNestPart(6, nullptr, false, nullptr), nullptr);
    EXPECT_EQ(sp->remaining, 1);
    delete sp->MakeNestPart(StoredPart::NestTakeCopy, nullptr, false, nullptr);
    EXPECT_EQ(sp->remaining, 0);
    EXPECT_EQ(sp->nestedCount, 1);
    // The last copy is already taken, so the nested count stays at 1; delete accepts a null
    // result.
    delete sp->MakeNestPart(StoredPart::NestTakeCopy, nullptr, false, nullptr);
    EXPECT_EQ(sp->nestedCount, 1);
    delete sp;

    StoredPart empty;
    EXPECT_EQ(empty.MakeNestPart(2, nullptr, false, nullptr), nullptr);
    EXPECT_EQ(empty.GetArea(), 0.0);
    EXPECT_EQ(empty.CountCuts(), 0);
    // Both start at 1 so that the zeros below prove they were written even though there is no
    // part.
    double travel = 1, cut = 1;
    EXPECT_EQ(empty.GetPathLengths(travel, cut), 0.0);
    EXPECT_EQ(travel, 0.0);
    EXPECT_EQ(cut, 0.0);
}

TEST_F(StoredPartTest, NestableKindsAndCutCounts)
{
    FakeItem item;
    StoredPart* sp = Plate(AsItem(item));
    const double line[2][2] = {{10, 10}, {90, 10}};
    for (const char16_t* tool : {u"CT1", u"NT0"}) {
        Island* open = new Island(Island::Central);
        open->InsertSection(flattest::Polyline(line, 2, false, tool));
        sp->part->InsertIsland(open);
    }
    sp->quantity = 2;
    EXPECT_TRUE(sp->IsNestable());
    // The part holds an outline and two open lines, yet a quantity of 2 gives 4 cuts, so only two
    // of the three contours count for each part.
    EXPECT_EQ(sp->CountCuts(), 4);

    // Kinds 6 and 7 and a quantity of 0 rule nesting out. A part without an item is nestable only
    // with an alternative material mode or, as in the last row, with kind 3.
    struct Case { int32_t kind; int32_t quantity; bool withItem; int32_t altMode; bool nestable; };
    const Case cases[] = {
        {0, 1, true, 0, true},  {6, 1, true, 0, false}, {7, 1, true, 0, false},
        {0, 0, true, 0, false}, {0, 1, false, 0, false}, {0, 1, false, 1, true},
        {3, 1, false, 0, true},
    };
    for (const Case& c : cases) {
        sp->partKind = c.kind;
        sp->quantity = c.quantity;
        sp->item = c.withItem ? AsItem(item) : nullptr;
        sp->altMaterialMode = c.altMode;
        EXPECT_EQ(sp->IsNestable(), c.nestable) << c.kind << " " << c.quantity << " " << c.withItem;
    }
    sp->partKind = 6;
    sp->quantity = 1;
    sp->item = AsItem(item);
    // Kind 6 is a lathe part: it goes to machine kind 3 and has no cuts to count, although its
    // lines are still there.
    EXPECT_TRUE(sp->IsLathePart());
    EXPECT_EQ(sp->GetMachineKind(), 3);
    EXPECT_EQ(sp->CountCuts(), 0);
    delete sp;
}

TEST_F(StoredPartTest, PathLengthsAddTravelBetweenStarts)
{
    StoredPart* sp = Plate();
    sp->part->InsertIsland(flattest::Rectangle(Island::Inner, 50, 25, 100, 75));
    double travel = 0, cut = 0;
    const double total = sp->GetPathLengths(travel, cut);
    // The outline gives 2 * (200 + 100) = 600 and the hole 2 * (50 + 50) = 200.
    EXPECT_NEAR(cut, 600 + 200, 1e-6);
    // One move from (0, 0) to (50, 25), about 55.9; neither an approach to the first start nor a
    // return is added.
    EXPECT_NEAR(travel, std::hypot(50, 25), 1e-6);
    EXPECT_NEAR(total, travel + cut, 1e-9);
    delete sp;
}

TEST_F(StoredPartTest, SeamCodesListEachSideOnce)
{
    FakeItem item;
    StoredPart* sp = Plate(AsItem(item));
    Island* island = sp->part->islands.Items()[0];
    const double pts[3][2] = {{0, 0}, {0, 50}, {0, 100}};
    struct Seam { int32_t side; int32_t letter; };
    // Side 0 gives M and side 1 gives F, with letter 2 adding b and letter 0 adding nothing. The
    // repeated first pair is listed once and side 2 leaves no entry, hence "(M),(Fb)".
    const Seam seams[] = {{0, 0}, {1, 2}, {0, 0}, {2, 1}};
    for (const Seam& s : seams) {
        Section* section = flattest::Polyline(pts, 3, false);
        section->joinKind = Section::LongSeam;
        section->joinSide = s.side;
        section->seamLetter = s.letter;
        island->InsertSection(section);
    }
    EXPECT_EQ(sp->GetSeamCodes(), VokText(u"(M),(Fb)"));
    sp->item = nullptr;
    EXPECT_TRUE(sp->GetSeamCodes().IsEmpty());
    delete sp;
}

TEST_F(StoredPartTest, SameAsComparesAnglesRangeItemsAndParts)
{
    FakeItem item, other;
    StoredPart* a = Plate(AsItem(item));
    StoredPart* b = Plate(AsItem(item));
    EXPECT_TRUE(a->IsSameAs(*b));
    b->gaugeRange = 1;
    EXPECT_FALSE(a->IsSameAs(*b));
    b->gaugeRange = 0;
    b->nestAngle = 90;
    EXPECT_FALSE(a->IsSameAs(*b));
    // Back to the plate's own value, so that from here on only the items differ.
    b->nestAngle = 360;
    b->item = AsItem(other);
    item.patternId = u"P1";
    other.patternId = u"P2";
    EXPECT_FALSE(a->IsSameAs(*b));
    // Parts of different items can match when the pattern ids agree and the part numbers are
    // equal; either one differing is enough to tell them apart.
    other.patternId = u"P1";
    a->number = 2;
    b->number = 2;
    EXPECT_TRUE(a->IsSameAs(*b));
    b->number = 3;
    EXPECT_FALSE(a->IsSameAs(*b));
    b->item = AsItem(item);
    b->part->material = 9;
    EXPECT_FALSE(a->IsSameAs(*b));
    delete a;
    delete b;
}

// Material 0, gauge 0 with three stock sheets; the second is the default.
class StoredPartSheetTest : public StoredPartTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, because the squares built later read their item through the
        // access it installs.
        StoredPartTest::SetUp();
        VokDatabase::SetCurrent(&database);
        MaterialDef* material = new MaterialDef();
        GaugeDef* gauge = new GaugeDef(1.0, 1);
        gauge->AddSize(Size2D(2500, 1250), 0, 0);
        gauge->AddSize(Size2D(4000, 500), 0, 0);
        gauge->AddSize(Size2D(1000, 1000), 0, 0);
        // Selects index 1, the 4000 x 500 sheet, as the default. It is the longest but also the
        // narrowest, so a 900 square does not fit on it.
        gauge->Table(0)->selected = 1;
        material->gauges.InsertAt(gauge, -1);
        database.materials.materials.InsertAt(material, -1);
    }
    void TearDown() override
    {
        // The database is a member of this fixture, so it is withdrawn as the current one before
        // it is destroyed.
        VokDatabase::ClearCurrent();
        StoredPartTest::TearDown();
    }

    StoredPart* Square(double side)
    {
        Part* part = new Part();
        part->InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, side, side));
        return new StoredPart(AsItem(item), part, 0, 0, 0, 1, 1, 0);
    }

    VokDatabase database;
    FakeItem item;
};

TEST_F(StoredPartSheetTest, OversizeSearchTriesTheDefaultThenSmallerSheets)
{
    StoredPart* sp = Square(900);
    Size2D out;
    // Without the search flag only the default sheet is tried: 900 is more than its height of 500,
    // so the answer is 1 for oversize.
    EXPECT_EQ(sp->CheckOversize(false, &out, 0), 1);
    EXPECT_TRUE(sp->IsOversize());
    // With the search the other sheets are tried too. The 2500 x 1250 sheet would also hold the
    // square, but the smaller 1000 x 1000 one is returned.
    EXPECT_EQ(sp->CheckOversize(true, &out, 0), 0);
    EXPECT_EQ(out.Width(), 1000.0);
    EXPECT_EQ(out.Height(), 1000.0);

    // A placed copy is not tested: the default sheet comes back.
    sp->nestedCount = 1;
    EXPECT_EQ(sp->CheckOversize(true, &out, 0), 0);
    EXPECT_EQ(out.Width(), 4000.0);
    delete sp;

    StoredPart* huge = Square(5000);
    // A marker value: 5000 fits on none of the sheets, and in that case the output size must stay
    // untouched.
    out = Size2D(1, 1);
    EXPECT_EQ(huge->CheckOversize(true, &out, 0), 1);
    EXPECT_EQ(out.Width(), 1.0);
    delete huge;
}

TEST(ItemIdentityTest, EqualityNeedsAllFourValues)
{
    ItemIdentity blank;
    EXPECT_EQ(blank.index, -1);
    ItemIdentity a(u"x", u"y", u"12");
    ItemIdentity b;
    b = a;
    EXPECT_TRUE(a == b);
    // The assignment copied the index -1 as well, so changing it alone is enough to break
    // equality; the last check does the same with the third text.
    b.index = 0;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == ItemIdentity(u"x", u"y", u"13"));
}

} // namespace
