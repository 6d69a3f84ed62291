/*
 * Checks a text element's measurements, transforms, copies and stored form against numbers worked
 * out by hand. Constructor arguments run text, x, y, height, justification, angle in degrees,
 * width factor and vertical alignment. No test hard-codes a text length: each one that needs it
 * reads Length() and states the expected points or box relative to it.
 */
#include "testing/VokTest.h"
#include "exchange/dxf/InsertInfo.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/TextDef.h"
#include "geometry/tests/FlatTestParts.h"

#include <cmath>

namespace {

void ExpectPoint(const Point2D& p, double x, double y)
{
    EXPECT_NEAR(p.X(), x, 1e-9);
    EXPECT_NEAR(p.Y(), y, 1e-9);
}

} // namespace

TEST(TextDef, LengthScalesWithHeightAndWidthFactor)
{
    TextDef a(VokText(u"ABC"), 0, 0, 10, -1, 0, 1, 0);
    const double l = a.Length();
    EXPECT_GT(l, 0);
    // Twice the height at half the width factor must give the same length, because 20 * 0.5 equals
    // 10 * 1.
    TextDef b(VokText(u"ABC"), 0, 0, 20, -1, 0, 0.5, 0);
    EXPECT_NEAR(b.Length(), l, 1e-9);
    TextDef flat(VokText(u"ABC"), 0, 0, 0, -1, 0, 1, 0);
    EXPECT_EQ(flat.Length(), 0);
    EXPECT_EQ(a.kind, Def::KindText);
    EXPECT_FALSE(a.HasFlags(Def::FlagInvalid));
    EXPECT_EQ(a.tag, -1);
}

TEST(TextDef, JustificationPlacesStartAndEnd)
{
    // start and end are offsets from the anchor at x = 10, in units of the text length.
    // Justification -1 begins at the anchor, 1 ends there, and both 0 and 3 centre on it.
    const struct { int32_t justification; double start; double end; } cases[] = {
        {-1, 0, 1}, {1, -1, 0}, {0, -0.5, 0.5}, {3, -0.5, 0.5}};
    for (const auto& c : cases) {
        TextDef t(VokText(u"Part 7"), 10, 0, 5, c.justification, 0, 1, 0);
        const double l = t.Length();
        ExpectPoint(t.StartPoint(), 10 + c.start * l, 0);
        ExpectPoint(t.EndPoint(), 10 + c.end * l, 0);
        ExpectPoint(t.MidPoint(), 10 + (c.start + c.end) / 2 * l, 0);
    }
}

TEST(TextDef, BoxAndNearestPoint)
{
    TextDef t(VokText(u"XY"), 10, 20, 4, 0, 90, 1, 0);
    const double l = t.Length();
    const Box2D& box = t.Bounds();
    // At 90 degrees the text runs along y, so its height of 4 spreads over x. Centred on the
    // anchor x = 10 that gives 8 to 12, while the length is centred on y = 20.
    EXPECT_NEAR(box.Min().X(), 8, 1e-9);
    EXPECT_NEAR(box.Max().X(), 12, 1e-9);
    EXPECT_NEAR(box.Min().Y(), 20 - l / 2, 1e-9);
    EXPECT_NEAR(box.Max().Y(), 20 + l / 2, 1e-9);
    // A point inside the box comes back unchanged; one outside is pulled to the nearest side, here
    // from x = 0 to x = 8.
    ExpectPoint(t.NearestPoint(Point2D(9, 20)), 9, 20);
    ExpectPoint(t.NearestPoint(Point2D(0, 20)), 8, 20);

    // The vertical line through x = 9 crosses the bottom and the top side.
    LineDef line(9, -100, 9, 100, 0);
    Point2D p1, p2;
    EXPECT_EQ(t.Intersect(line, &p1, &p2, true), 2);
}

TEST(TextDef, TransformsMoveTheAnchor)
{
    TextDef t(VokText(u"A"), 10, 0, 2, -1, 0, 1, 0);
    // Height takes the y factor, 2 * 4 = 8, and widthFactor takes the ratio of the factors, 2 / 4
    // = 0.5. Height times widthFactor therefore grows by the x factor alone, from 2 to 4.
    t.Scale(2, 4);
    EXPECT_EQ(t.x, 20);
    EXPECT_EQ(t.height, 8);
    EXPECT_EQ(t.widthFactor, 0.5);
    // With a y factor of zero the ratio 2 / 0 is unusable, so widthFactor keeps its earlier 0.5.
    t.Scale(2, 0);
    EXPECT_EQ(t.height, 0);
    EXPECT_EQ(t.widthFactor, 0.5);

    TextDef r(VokText(u"A"), 10, 0, 2, -1, 30, 1, 0);
    r.MirrorX(0);
    EXPECT_EQ(r.x, -10);
    EXPECT_EQ(r.angle, 30);
    r.MirrorY(5);
    EXPECT_EQ(r.y, 0);
    // Turning about the origin carries the anchor from (-10, 0) to (0, -10) and adds 90 to the
    // text's own angle of 30.
    r.Rotate(Point2D(0, 0), 90);
    EXPECT_NEAR(r.x, 0, 1e-9);
    EXPECT_NEAR(r.y, -10, 1e-9);
    EXPECT_EQ(r.angle, 120);

    TextDef s(VokText(u"A"), 0, 0, 10, -1, 0, 1, 0);
    s.SetStartPoint(Point2D(3, 4));
    ExpectPoint(s.StartPoint(), 3, 4);
}

TEST(TextDef, ShiftToLineSpacesABlock)
{
    // In a block of 3 lines with height 10 the line step is 12. The middle line stays on the
    // anchor and the others move by (1 - line) * 12.
    const struct { int32_t line; double dy; } cases[] = {{0, 12}, {1, 0}, {2, -12}};
    for (const auto& c : cases) {
        TextDef t(VokText(u"A"), 0, 0, 10, 0, 0, 1, 0);
        t.ShiftToLine(c.line, 3);
        EXPECT_NEAR(t.x, 0, 1e-9);
        EXPECT_NEAR(t.y, c.dy, 1e-9);
    }
}

TEST(TextDef, CopiesAndInserts)
{
    TextDef t(VokText(u"Name"), 5, 6, 10, 1, 45, 0.8, 3);
    t.tag = 17;
    t.fontName = u"Courier";
    std::unique_ptr<Def> c(t.Clone());
    TextDef* copy = dynamic_cast<TextDef*>(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tag, 17);
    EXPECT_EQ(std::u16string(copy->fontName.CStr()), u"Courier");
    EXPECT_EQ(copy->justification, 1);
    EXPECT_EQ(copy->verticalAlignment, 3);

    std::unique_ptr<InsertInfo> insert(t.MakeInsert());
    // The x scale is the y scale times the width factor: 0.1 * 0.8 = 0.08.
    EXPECT_DOUBLE_EQ(insert->xscale, 0.08);
    EXPECT_DOUBLE_EQ(insert->yscale, 0.1);
    EXPECT_EQ(insert->angle, 45);
    EXPECT_EQ(insert->xint, 5);
    EXPECT_EQ(insert->yint, 6);

    DefPlacement placement;
    placement.scaleX = 2;
    placement.scaleY = 3;
    placement.rotation = 90;
    placement.targetX = 100;
    std::unique_ptr<Def> moved(t.TransformedCopy(placement));
    TextDef* m = dynamic_cast<TextDef*>(moved.get());
    ASSERT_NE(m, nullptr);
    // Scaling comes first, then rotation, then the shift: (5, 6) becomes (10, 18), then (-18, 10),
    // then (82, 10). The angles add up to 45 + 90 = 135, but the height ignores both scales.
    EXPECT_NEAR(m->x, 100 - 18, 1e-9);
    EXPECT_NEAR(m->y, 10, 1e-9);
    EXPECT_EQ(m->angle, 135);
    EXPECT_EQ(m->height, 10);
}

TEST(TextDef, StoredFormRoundTrips)
{
    Def::RegisterStoredClasses();
    TextDef t(VokText(u"Label"), 1, 2, 3, -1, 30, 0.9, 1);
    t.fontName = u"Courier";
    t.tag = 5;
    std::unique_ptr<TextDef> back = flattest::RoundTrip<TextDef>(t);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::u16string(back->text.CStr()), u"Label");
    EXPECT_EQ(back->x, 1);
    EXPECT_EQ(back->y, 2);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->justification, -1);
    EXPECT_EQ(back->angle, 30);
    EXPECT_EQ(back->widthFactor, 0.9);
    EXPECT_EQ(back->verticalAlignment, 1);
    EXPECT_EQ(std::u16string(back->fontName.CStr()), u"Courier");
    // The tag is not part of the stored form: the 5 set above is lost and the object read back has
    // -1, as a newly built one does.
    EXPECT_EQ(back->tag, -1);
}
