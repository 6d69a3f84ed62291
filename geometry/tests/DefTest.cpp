/*
 * Tests what the 2D elements have in common: default answers, flags, labels, comparison, snapping,
 * ray hits and storage. Geometry is checked against hand-worked figures, and the snap and ray
 * tests pass one result object through several calls to see how nearer candidates replace earlier
 * ones. Storage tests write an element to a block and read it into a new or an existing element,
 * which needs the stored classes registered first. The last test feeds shortened and altered
 * blocks to the same reader.
 */
#include "testing/VokTest.h"
#include "core/ByteBuffer.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/RectDef.h"
#include "geometry/profile/text/DefAnnotation.h"
#include "persist/StoreArchive.h"

#include <cstring>
#include <memory>

namespace {

bool WriteElement(Def& element, ByteBuffer& block)
{
    StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
    return out.WriteObjectToBuffer(&element, block);
}

// The caller owns the result and must check it for null. The archive returns the general stored
// type, so the cast relies on the block holding a 2D element.
std::unique_ptr<Def> ReadElement(const ByteBuffer& block)
{
    StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(block);
    return std::unique_ptr<Def>(static_cast<Def*>(made));
}

} // namespace

TEST(DefTest, PlainElementAnswersNothing)
{
    Def d;
    // The base class stands for no shape: points come back as the no-point value, radius and
    // coordinate as NoValue, and lengths, area and directions as 0.
    EXPECT_EQ(0, d.kind);
    EXPECT_TRUE(d.IsInvalid());
    EXPECT_EQ(0, d.boundsValid);
    Point2D p(1, 1);
    for (const Point2D& q : {d.StartPoint(), d.EndPoint(), d.MidPoint(), d.Centre(),
                             d.NearestPoint(p), d.ChordMidPoint()})
        EXPECT_TRUE(Def::IsNoPoint(q));
    EXPECT_EQ(Def::NoValue, d.Radius(5));
    EXPECT_EQ(Def::NoValue, d.CoordinateAt(p, 0));
    EXPECT_EQ(0, d.Length());
    EXPECT_EQ(0, d.PathLength());
    EXPECT_EQ(0, d.SignedArea());
    EXPECT_EQ(0, d.StartDirection());
    EXPECT_EQ(0, d.DirectionAt(p));
    EXPECT_FALSE(d.IsCircular());
    d.UpdateBounds();
    EXPECT_EQ(Def::EmptyMin, d.bounds.MinX());
    EXPECT_EQ(-Def::EmptyMin, d.bounds.MaxY());
}

TEST(DefTest, FlagsMarksAndAttributes)
{
    LineDef line(0, 0, 1, 0, 0);
    // The result tells whether anything changed, so setting a flag that is already set gives
    // false.
    EXPECT_TRUE(line.SetFlags(Def::FlagConsumed));
    EXPECT_FALSE(line.SetFlags(Def::FlagConsumed));
    // One set flag within the mask is enough for true; the next call finds nothing left to clear.
    EXPECT_TRUE(line.ClearFlags(Def::FlagConsumed | Def::FlagInvalid));
    EXPECT_FALSE(line.ClearFlags(Def::FlagConsumed));
    // The mark number wraps at 32, so 33 lands on bit 1.
    line.SetMark(33); // bit 1
    EXPECT_TRUE(line.TestMark(1));
    line.ClearMark(1);
    EXPECT_EQ(0u, line.markBits);

    line.annotation = new DefAnnotation(VokText(u"A1"));
    line.tag = 9;
    std::unique_ptr<Def> copy(line.Clone());
    ASSERT_TRUE(copy->annotation);
    // The label must be a separate object with equal text. A shared pointer would have two owners.
    EXPECT_NE(line.annotation, copy->annotation);
    EXPECT_TRUE(copy->annotation->text.Equals(VokText(u"A1")));
    {
        // Copy construction (kinds copying through the base) owns its label too.
        ArcDef arc(Point2D(0, 0), 1, 0, 90, 0);
        arc.annotation = new DefAnnotation(VokText(u"R1"));
        ArcDef same(arc);
        ASSERT_TRUE(same.annotation);
        EXPECT_NE(arc.annotation, same.annotation);
    }
    Def plain;
    plain.annotation = new DefAnnotation(VokText(u"gone"));
    Def bare;
    // Copying from an element without a label removes the target's label instead of keeping it. A
    // null target is accepted and ignored.
    bare.CopyAttributesTo(&plain);
    EXPECT_EQ(nullptr, plain.annotation);
    bare.CopyAttributesTo(nullptr);
}

TEST(DefTest, SameElementWithinTolerance)
{
    // Ends are compared in order, so the same line run backwards is not the same element.
    // Deviations of 0.0009 pass and 0.002 does not.
    LineDef a(0, 0, 10, 0, 0), reversed(10, 0, 0, 0, 0), close(0.0009, -0.0009, 10.0009, 0, 0),
        apart(0.002, 0, 10, 0, 0);
    EXPECT_TRUE(a.IsSame(a));
    EXPECT_FALSE(a.IsSame(reversed));
    EXPECT_TRUE(a.IsSame(close));
    EXPECT_FALSE(a.IsSame(apart));
    ArcDef arc(0, 0, 10, 0, 180, 0);
    // The half circle has the same start and end as the line; only the kind differs.
    EXPECT_FALSE(arc.IsSame(LineDef(10, 0, -10, 0, 0)));

    // An imperial setup compares more finely.
    VokDatabase imperial;
    imperial.setup.unitSystem = SetupInfo::UnitsImperial;
    // The current database is global and this one is a local variable, so it has to be cleared
    // again before the test ends.
    VokDatabase::SetCurrent(&imperial);
    EXPECT_FALSE(a.IsSame(close));
    VokDatabase::ClearCurrent();
}

TEST(DefTest, SnapListKeepsTheNearestOfEachKind)
{
    SnapList list;
    // Offer returns the slot used, or -1 if a nearer point of that kind is already held. The
    // direction is stored at unit length: (3, 4) / 5 gives 0.6 for x.
    EXPECT_EQ(0, list.Offer(1, Point2D(1, 1), Point2D(3, 4), 5));
    EXPECT_DOUBLE_EQ(0.6, list.At(0).direction.X());
    EXPECT_EQ(1, list.Offer(2, Point2D(2, 2), Point2D(0, 0), 5));
    EXPECT_EQ(-1, list.Offer(1, Point2D(9, 9), Point2D(1, 0), 6));
    // Distance 2 beats 5, so the point replaces the one in slot 0 and the count stays at 2.
    EXPECT_EQ(0, list.Offer(1, Point2D(7, 7), Point2D(1, 0), 2));
    EXPECT_EQ(2, list.Count());
    EXPECT_EQ(7, list.At(0).point.X());
}

TEST(DefTest, FindSnapsOnLinesAndArcs)
{
    LineDef line(0, 0, 10, 0, 0);
    SnapList list;
    // Stale bounds: the candidates are still found.
    EXPECT_EQ(3, line.FindSnaps(Point2D(9, 0.5), SnapList::EndPoint | SnapList::Nearest |
                                                      SnapList::MidOrCentre, list, 6, nullptr));
    EXPECT_EQ(10, list.At(list.IndexOfKind(SnapList::EndPoint)).point.X());
    EXPECT_EQ(9, list.At(list.IndexOfKind(SnapList::Nearest)).point.X());
    line.UpdateBounds();
    SnapList distant;
    EXPECT_EQ(0, line.FindSnaps(Point2D(5, 20), 0xFFFFFFFF, distant, 6, nullptr));

    // A clockwise arc through 0 degrees holds all four quadrant points.
    ArcDef arc(0, 0, 10, 300, 350, 1);
    SnapList quads;
    // The point at 0 degrees is taken, then replaced by the nearer one at 90.
    EXPECT_EQ(2, arc.FindSnaps(Point2D(0, 11), SnapList::Quadrant, quads, 100, nullptr));
    ASSERT_EQ(1, quads.Count());
    EXPECT_NEAR(10, quads.At(0).point.Y(), 1e-9);
    // Tangent of a clockwise arc at its top runs towards +x.
    EXPECT_NEAR(1, quads.At(0).direction.X(), 1e-9);
    int32_t offered = 0;
    // Every cursor lies one unit outside its own quadrant point, and the limit of 2 keeps the
    // others out of reach, so four hits mean that each point was found.
    for (const Point2D& cursor : {Point2D(11, 0), Point2D(0, 11), Point2D(-11, 0), Point2D(0, -11)}) {
        SnapList one;
        offered += arc.FindSnaps(cursor, SnapList::Quadrant, one, 2, nullptr);
    }
    EXPECT_EQ(4, offered);
    ArcDef quarter(0, 0, 10, 10, 80, 0);
    SnapList none;
    // The cursor sits exactly on the circle at 0 degrees, but the arc covers only 10 to 80, so
    // there is nothing to offer.
    EXPECT_EQ(0, quarter.FindSnaps(Point2D(10, 0), SnapList::Quadrant, none, 2, nullptr));

    // Centre beats midpoint when it is nearer.
    SnapList centre;
    // The centre is about 0.7 away; the arc's midpoint, about 9.3 away, is beyond the limit of 3.
    EXPECT_EQ(1, quarter.FindSnaps(Point2D(0.5, 0.5), SnapList::MidOrCentre, centre, 3, nullptr));
    EXPECT_NEAR(0, centre.At(0).point.X(), 1e-9);
}

TEST(DefTest, RayProbeRecordsTheNearestHit)
{
    LineDef nearLine(0, 5, 10, 5, 0), farLine(10, 8, 0, 8, 0), below(0, -3, 10, -3, 0);
    RayResult ray;
    // The ray goes up from (5, 0). The same result object is passed on, so later probes compete
    // with the hit already recorded.
    EXPECT_TRUE(RayProbe(&farLine, Point2D(5, 0), 0, ray));
    EXPECT_DOUBLE_EQ(8, ray.distance);
    EXPECT_TRUE(RayProbe(&nearLine, Point2D(5, 0), 0, ray));
    EXPECT_DOUBLE_EQ(5, ray.distance);
    EXPECT_EQ(&nearLine, ray.element);
    // The distance that was displaced is kept as the previous one. The far line probed again at 8
    // no longer beats 5 and is refused.
    EXPECT_DOUBLE_EQ(8, ray.previousDistance);
    EXPECT_FALSE(RayProbe(&farLine, Point2D(5, 0), 0, ray));
    EXPECT_FALSE(RayProbe(&below, Point2D(5, 0), 0, ray)); // behind the ray
    LineDef vertical(5, 0, 5, 9, 0);
    EXPECT_FALSE(RayProbe(&vertical, Point2D(5, 0), 0, ray)); // no width across the ray
    EXPECT_FALSE(RayProbe(&nearLine, Point2D(5, 0), 9, ray));

    CircleDef hole(5, 20, 2, 0, 0);
    RayResult up;
    EXPECT_TRUE(RayProbe(&hole, Point2D(5, 0), 0, up));
    // The near side of the circle counts: 20 - 2 = 18.
    EXPECT_NEAR(18, up.distance, 1e-9);
}

TEST(DefTest, ElementsReadBackEqual)
{
    Def::RegisterStoredClasses();
    LineDef line(1.5, -2, 1.0 / 3.0, 7, 0x12);
    line.tag = -4;
    line.SetFlags(Def::FlagConsumed);
    line.annotation = new DefAnnotation(VokText(u"Seam A"));
    ArcDef arc(3, 4, 5, 300, 20, 1);
    CircleDef circle(-1, 2, 0.25, 45, 1);
    RectDef rect(0, 0, 3, 2);
    Def plain;
    plain.tag = 11;
    Def* elements[] = {&line, &arc, &circle, &rect, &plain};
    for (Def* original : elements) {
        SCOPED_TRACE(original->kind);
        original->UpdateBounds();
        ByteBuffer block;
        ASSERT_TRUE(WriteElement(*original, block));
        std::unique_ptr<Def> back = ReadElement(block);
        ASSERT_TRUE(back);
        EXPECT_EQ(original->ClassId(), back->ClassId());
        EXPECT_EQ(original->kind, back->kind);
        EXPECT_EQ(original->tag, back->tag);
        EXPECT_EQ(original->UseFlag, back->UseFlag);
        EXPECT_EQ(original->markBits, back->markBits);
        // Bounds are computed before writing, yet the element read back reports them as not valid,
        // so they have to be updated again after reading.
        EXPECT_EQ(0, back->boundsValid);
        if (original != &plain && original != &rect) {
            EXPECT_TRUE(back->IsSame(*original));
        }
        EXPECT_EQ(original->annotation != nullptr, back->annotation != nullptr);
    }
    ByteBuffer block;
    ASSERT_TRUE(WriteElement(line, block));
    std::unique_ptr<Def> back = ReadElement(block);
    ASSERT_TRUE(back && back->annotation);
    EXPECT_TRUE(back->annotation->text.Equals(VokText(u"Seam A")));
    LineDef* readLine = static_cast<LineDef*>(back.get());
    // Compared exactly, since a third has no finite binary form and any rounding on the way
    // through the stream would show.
    EXPECT_EQ(1.0 / 3.0, readLine->x2);
    EXPECT_DOUBLE_EQ(line.length, readLine->length);

    // The block is used again, and reading it yields the element written last. The casts below
    // depend on that.
    ASSERT_TRUE(WriteElement(arc, block));
    back = ReadElement(block);
    ArcDef* readArc = static_cast<ArcDef*>(back.get());
    EXPECT_EQ(arc.startAngle, readArc->startAngle);
    EXPECT_EQ(arc.endAngle, readArc->endAngle);
    EXPECT_EQ(1, readArc->clockwise);

    ASSERT_TRUE(WriteElement(rect, block));
    back = ReadElement(block);
    EXPECT_EQ(3, static_cast<RectDef*>(back.get())->x2);

    // Reading into an element that had an annotation drops it.
    LineDef target(0, 0, 1, 1, 0);
    target.annotation = new DefAnnotation(VokText(u"old"));
    ASSERT_TRUE(WriteElement(arc, block));
    ByteBuffer lineBlock;
    LineDef bare(5, 5, 6, 6, 0);
    ASSERT_TRUE(WriteElement(bare, lineBlock));
    StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    // Reading into an existing element replaces its state completely, including what the stream
    // lacks: the stored line has no label, so the old one must go.
    ASSERT_TRUE(in.ReadIntoObjectFromBuffer(&target, lineBlock));
    EXPECT_EQ(nullptr, target.annotation);
    EXPECT_EQ(5, target.x1);
}

TEST(DefTest, DamagedStreamsAreRefusedWithoutCrash)
{
    Def::RegisterStoredClasses();
    LineDef line(1, 2, 3, 4, 0);
    line.annotation = new DefAnnotation(VokText(u"label"));
    ByteBuffer block;
    ASSERT_TRUE(WriteElement(line, block));
    const uint64_t size = block.Size();
    // Every truncation and single-byte corruption reads without crashing; what
    // comes back, if anything, is a line element.
    for (uint64_t cut = 0; cut < size; ++cut) {
        // Starts with an empty block and grows to one byte short of the full one, so that reading
        // breaks off at every possible position.
        ByteBuffer shorter;
        shorter.Assign(block.Data(), cut);
        std::unique_ptr<Def> back = ReadElement(shorter);
        if (back) {
            EXPECT_EQ(LineDef::ClassIdValue, back->ClassId());
        }
    }
    for (uint64_t at = 0; at < size; ++at) {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x7F)}) {
            // A fresh copy for each value keeps the damage to one byte at a time.
            ByteBuffer bad(block);
            bad.Data()[at] = value;
            std::unique_ptr<Def> back = ReadElement(bad);
            // A changed byte may still leave a readable element, so a result is allowed, but a
            // label it carries must be of the label class.
            if (back && back->annotation) {
                EXPECT_EQ(DefAnnotation::ClassIdValue, back->annotation->ClassId());
            }
        }
    }
}
