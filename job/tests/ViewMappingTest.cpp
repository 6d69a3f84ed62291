/*
 * Checks how world coordinates are fitted to a device rectangle, how arrows and texts land on it,
 * and how annotation labels are built, merged and stored. Drawing is judged by its pixels: a test
 * makes a white Surface, fits a ViewMapping to its bitmap, draws, and then counts or bounds the
 * dark pixels near the place it worked out. Drawing needs Fit with a display first; without one
 * Fit changes nothing and an arrow head is refused. Labels are mostly compared by text and anchor
 * point without any surface, and the options go through an archive and back.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <memory>

#include "core/ByteBuffer.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"
#include "job/itemprops/AnnotationLabels.h"
#include "job/itemprops/ViewMapping.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

namespace {

// A white bitmap surface of one pixel per millimetre, drawing in black.
class Surface
{
public:
    // The order matters: painting on the screen begins before the bitmap is made from it, and the
    // white fill comes before the black brush is pushed. At scale 1 a distance in millimetres can
    // be read directly as a number of pixels.
    Surface(int32_t w, int32_t h)
    {
        screen.BeginPaint();
        bitmap = new BitmapDisplay(new wBitmap(SIZE{w, h}, &screen), &screen);
        bitmap->SetScale(1, 1);
        bitmap->BeginPaint();
        wBrush white(RGBColour(255, 255, 255));
        bitmap->FillRect(IntRect(0, 0, w, h), &white);
        bitmap->PushBrush(&black);
        width = w;
        height = h;
    }
    // Undoes the constructor backwards. The brush is popped while the bitmap is still painting,
    // and the bitmap goes before painting on the screen ends, because it was made from that
    // screen.
    ~Surface()
    {
        bitmap->PopBrush();
        bitmap->EndPaint();
        delete bitmap;
        screen.EndPaint();
    }
    // The three channels add up to 765 for white, so the limit of 300 means an average below 100.
    // A pale edge pixel from smoothing does not count; a mid grey of 128 gives 384 and does not
    // either.
    bool Dark(int32_t x, int32_t y)
    {
        IntPoint p(x, y);
        const RGBColour c = bitmap->GetPixel(p);
        return c.Red() + c.Green() + c.Blue() < 300;
    }
    // Dark pixels within r of (x, y).
    int32_t DarkNear(int32_t x, int32_t y, int32_t r)
    {
        int32_t n = 0;
        // A square of 2r + 1 pixels a side, 9 pixels for r = 1. Positions outside the surface are
        // skipped, so a point near the edge is allowed.
        for (int32_t j = y - r; j <= y + r; ++j)
            for (int32_t i = x - r; i <= x + r; ++i)
                if (i >= 0 && j >= 0 && i < width && j < height && Dark(i, j))
                    ++n;
        return n;
    }
    // Bounds of the dark pixels; empty when none.
    IntRect DarkBounds()
    {
        // Starts inside out, so the first dark pixel sets all four sides. The sides are inclusive:
        // a single pixel at (5, 7) gives 5, 7, 5, 7. Without ink right stays -1, and callers test
        // for right >= 0.
        IntRect r(width, height, -1, -1);
        for (int32_t j = 0; j < height; ++j)
            for (int32_t i = 0; i < width; ++i)
                if (Dark(i, j)) {
                    r.left = std::min(r.left, i);
                    r.top = std::min(r.top, j);
                    r.right = std::max(r.right, i);
                    r.bottom = std::max(r.bottom, j);
                }
        return r;
    }

    Display screen;
    BitmapDisplay* bitmap = nullptr;
    // A member, because the bitmap holds it on its brush stack from the constructor to the
    // destructor and it has to live that long.
    wBrush black{RGBColour(0, 0, 0)};
    int32_t width = 0, height = 0;
};

// Equal end points give a section without any element, which the label tests use as a section with
// no length. The caller takes over the section.
Section* LineSection(int32_t joinKind, double x1, double y1, double x2, double y2)
{
    Section* s = new Section(u"", 0);
    s->joinKind = joinKind;
    if (x1 != x2 || y1 != y2)
        s->InsertElement(new LineDef(x1, y1, x2, y2, 0));
    return s;
}

} // namespace

TEST(ViewMappingTest, FitUsesTheDirectionThatHasExtent)
{
    struct Case {
        Box2D box;
        // Box units per pixel, the larger of the two quotients, so that the whole box fits. For
        // the 10 x 10 box that is 10 / 100 = 0.1 against 10 / 200 = 0.05; a direction without
        // extent does not count.
        double scale;
    };
    // A 200 x 100 mm rectangle.
    const Case cases[] = {
        {Box2D(0, 0, 10, 10), 0.1},   // height decides
        {Box2D(0, 0, 0, 50), 0.5},    // no width: the height alone
        {Box2D(0, 0, 400, 0), 2.0},   // no height: the width alone
        {Box2D(5, 5, 5, 5), 1.0},     // no size: full size
    };
    for (const Case& c : cases) {
        Surface s(200, 100);
        ViewMapping m;
        m.Fit(s.bitmap, IntRect(0, 0, 200, 100), c.box);
        EXPECT_DOUBLE_EQ(c.scale, m.scale) << c.box.Width() << " x " << c.box.Height();
        // The box's centre lands on the rectangle's centre.
        const IntPoint centre = m.ToDevice(c.box.Centre());
        EXPECT_NEAR(100, centre.x, 1);
        EXPECT_NEAR(50, centre.y, 1);
    }
    // Without a display nothing changes.
    ViewMapping bare;
    // An origin that is not the default, so the check shows that Fit without a display leaves an
    // earlier mapping as it was.
    bare.SetOrigin(7, 8);
    bare.Fit(nullptr, IntRect(0, 0, 200, 100), Box2D(0, 0, 10, 10));
    EXPECT_EQ(IntPoint(7, 8), bare.ToDevice(0, 0));
    EXPECT_EQ(IntRect(), bare.deviceRect);
}

TEST(ViewMappingTest, OrientationsFlipTheAxesAndBoxesComeBackFromTheDevice)
{
    struct Case {
        int32_t orientation;
        int32_t flipX, flipY;
    };
    // Orientation 0 gives the same flips as 4: only Y is mirrored.
    const Case cases[] = {{1, 0, 0}, {2, 1, 1}, {3, 1, 0}, {4, 0, 1}, {0, 0, 1}};
    // The box is 80 x 40 and the rectangle 180 x 80, so the height decides: 40 / 80 = 0.5 per
    // pixel. The box takes up 160 x 80 pixels and must reach from 10 to 90 vertically under every
    // flip.
    const Box2D box(-20, 10, 60, 50);
    for (const Case& c : cases) {
        Surface s(200, 100);
        ViewMapping m;
        m.Fit(s.bitmap, IntRect(10, 10, 190, 90), box);
        // With true the mapping is fitted again after the flip; without that the box would no
        // longer lie centred in the rectangle.
        m.SetOrientation(c.orientation, true);
        EXPECT_EQ(c.flipX, m.mirrorX) << c.orientation;
        EXPECT_EQ(c.flipY, m.mirrorY) << c.orientation;
        // Refitted: the box still fills the rectangle's height, centred.
        const IntRect d = m.BoxToDevice(box, false);
        // A flip swaps the corners, but the rectangle must still come back with left below right
        // and top below bottom.
        EXPECT_LT(d.left, d.right) << c.orientation;
        EXPECT_LT(d.top, d.bottom) << c.orientation;
        EXPECT_NEAR(10, d.top, 1) << c.orientation;
        EXPECT_NEAR(90, d.bottom, 1) << c.orientation;
        const Box2D back = m.RectToWorld(d, false);
        // One pixel as a world length is the tolerance for the way back through whole pixels. It
        // is negative when X is mirrored, so the sign is taken off first.
        const double pixel = m.DeviceToLengthX(1) < 0 ? -m.DeviceToLengthX(1) : m.DeviceToLengthX(1);
        EXPECT_NEAR(box.MinX(), back.MinX(), pixel) << c.orientation;
        EXPECT_NEAR(box.MaxX(), back.MaxX(), pixel) << c.orientation;
        EXPECT_NEAR(box.MinY(), back.MinY(), pixel) << c.orientation;
        EXPECT_NEAR(box.MaxY(), back.MaxY(), pixel) << c.orientation;
        // The inclusive form takes in the last pixel; widening grows the world box.
        const IntRect inclusive = m.BoxToDevice(box, true);
        EXPECT_EQ(d.right + 1, inclusive.right);
        EXPECT_EQ(d.bottom + 1, inclusive.bottom);
        // With true the world rectangle is widened, so its lower edge lies below that of the plain
        // one.
        EXPECT_LT(m.RectToWorld(d, true).MinX(), back.MinX());
    }
}

TEST(ViewMappingTest, LengthsConvertBothWaysAndFollowTheFlips)
{
    ViewMapping m;
    // Gives X 4 / 2 = 2 device units per unit of length and Y 2 / 2 = 1. A length of 3 is then 6
    // across and 3 down, and back again 3 device units are 1.5 and 3.
    m.SetMapping(4, 2, 2);
    // Orientation 2 mirrors both axes, so lengths come out negative in both directions of the
    // conversion. The false leaves out the refit, which would replace the mapping set above.
    m.SetOrientation(2, false);
    EXPECT_DOUBLE_EQ(-6.0, m.LengthToDeviceX(3));
    EXPECT_DOUBLE_EQ(-3.0, m.LengthToDeviceY(3));
    EXPECT_DOUBLE_EQ(-1.5, m.DeviceToLengthX(3));
    EXPECT_DOUBLE_EQ(-3.0, m.DeviceToLengthY(3));
    m.SetOrientation(1, false);
    EXPECT_DOUBLE_EQ(6.0, m.LengthToDeviceX(3));
    EXPECT_DOUBLE_EQ(3.0, m.DeviceToLengthY(3));
}

TEST(ViewMappingTest, ArrowHeadsSitOnTheElementAtTheirDistance)
{
    // A 100 mm line across a 120 x 40 surface, full size, y up.
    LineDef line(0, 0, 100, 0, 0);
    struct Case {
        double distance;
        bool reverse;
        int32_t tipX;     // device x of the tip
        int32_t wingSide; // +1 wings behind to the right of the tip, -1 to the left
    };
    const Case cases[] = {
        {0, false, 10, -1},      // on the start
        {100, false, 110, -1},   // on the end
        {99.95, false, 110, -1}, // within 100 tolerances: the end
        {50, false, 60, -1},     // cut half way
        {0, true, 110, 1},       // reversed: measured from the end, pointing back
    };
    for (const Case& c : cases) {
        Surface s(120, 40);
        ViewMapping m;
        // Box and rectangle are both 100 x 40, so the scale is 1. World x = 0 lies at device x =
        // 10 and the line on row 20, so a distance of 50 puts the tip at 60.
        m.Fit(s.bitmap, IntRect(10, 0, 110, 40), Box2D(0, -20, 100, 20));
        ASSERT_DOUBLE_EQ(1.0, m.scale);
        EXPECT_TRUE(m.DrawArrowHead(&line, c.distance, c.reverse, 6));
        // Looks three pixels behind the tip, well within a head of size 6. The check after it
        // looks four pixels ahead, where only a head pointing the wrong way would leave ink.
        EXPECT_GT(s.DarkNear(c.tipX + c.wingSide * 3, 20, 1), 0) << c.distance;
        // Nothing on the far side of the tip.
        EXPECT_EQ(0, s.DarkNear(c.tipX - c.wingSide * 4, 20, 1)) << c.distance;
    }
    // No display: nothing drawn, false.
    ViewMapping bare;
    EXPECT_FALSE(bare.DrawArrowHead(&line, 50, false, 6));
}

TEST(ViewMappingTest, DirectionArrowsSkipNoToolIslandsAndDistancesPastTheEnd)
{
    struct Case {
        const char16_t* tool;
        double distance;
        bool drawn;
    };
    const Case cases[] = {
        {u"PLASMA", 30, true},
        {u"nT0", 30, false},
        {u"NT0", 30, false},
        {u"PLASMA", 150, false},   // beyond the 100 mm island
    };
    for (const Case& c : cases) {
        Surface s(120, 40);
        ViewMapping m;
        m.Fit(s.bitmap, IntRect(10, 0, 110, 40), Box2D(0, -20, 100, 20));
        Island island(Island::Outer);
        Section* section = LineSection(Section::Standard, 0, 0, 100, 0);
        // The tool name decides whether the island gets an arrow. NT0 stands for no tool in upper
        // or lower case, hence the two spellings.
        section->ToolName(0) = c.tool;
        island.sections.InsertAt(section, -1);
        m.DrawDirectionArrow(&island, c.distance, 5);
        EXPECT_EQ(c.drawn, s.DarkBounds().right >= 0) << VokTestNarrow(c.tool) << " " << c.distance;
        if (c.drawn) {
            // The island starts at device x = 10, so a distance of 30 lies at 40 on row 20.
            EXPECT_GT(s.DarkNear(10 + 30, 20, 2), 0);
        }
    }
}

TEST(ViewMappingTest, NestArrowsGoOnEveryIslandThatHasATool)
{
    Surface s(120, 60);
    ViewMapping m;
    // Box and rectangle are both 100 x 60, so one pixel is one millimetre and the two lines lie 40
    // pixels apart. The search squares below cannot overlap.
    m.Fit(s.bitmap, IntRect(10, 0, 110, 60), Box2D(0, -10, 100, 50));
    Nest nest;
    Part* part = new Part();
    const struct {
        const char16_t* tool;
        double y;
    } islands[] = {{u"PLASMA", 0}, {u"NT0", 40}};
    for (const auto& i : islands) {
        Island* island = new Island(Island::Outer);
        Section* section = LineSection(Section::Standard, 0, i.y, 100, i.y);
        section->ToolName(0) = i.tool;
        island->sections.InsertAt(section, -1);
        part->InsertIsland(island);
    }
    nest.AddPart(part);
    m.DrawNestArrows(&nest, 30, 5);
    const IntPoint cut = m.ToDevice(30, 0), none = m.ToDevice(30, 40);
    EXPECT_GT(s.DarkNear(cut.x, cut.y, 3), 0);
    // Searches wider than for the arrow that must be there, since the absence has to hold for the
    // whole area an arrow of size 5 could cover.
    EXPECT_EQ(0, s.DarkNear(none.x, none.y, 6));
}

TEST(ViewMappingTest, TextAlignmentsPlaceTheTextAroundThePoint)
{
    struct Case {
        int32_t horizontal, vertical;
        // These say where the ink begins, not where the text is anchored. Alignments 0 and 1 both
        // begin left of and above the point. -1 and 5 are outside the range and must behave like
        // 2.
        bool leftOfPoint, abovePoint;
    };
    const Case cases[] = {{0, 0, true, true}, {1, 1, true, true}, {2, 2, false, false},
                          {-1, 5, false, false}};
    for (const Case& c : cases) {
        Surface s(200, 100);
        ViewMapping m;
        m.Fit(s.bitmap, IntRect(0, 0, 200, 100), Box2D(0, 0, 200, 100));
        m.DrawTextAt(Point2D(100, 50), u"MMMM", c.horizontal, c.vertical);
        const IntRect ink = s.DarkBounds();
        ASSERT_GE(ink.right, 0);
        // The limits lie a little short of the point (100, 50), so that a small gap before the
        // first letter or a rounded pixel does not change the answer.
        EXPECT_EQ(c.leftOfPoint, ink.left < 98) << c.horizontal;
        EXPECT_EQ(c.abovePoint, ink.top < 49) << c.vertical;
    }
}

TEST(AnnotationLabelTest, EqualNeighboursMergeAtTheMidpointWithTheirLengthsAdded)
{
    std::unique_ptr<Section> a(LineSection(Section::LongSeam, 0, 0, 100, 0));
    std::unique_ptr<Section> b(LineSection(Section::LongSeam, 100, 0, 200, 0));
    // A label refers to its section without owning it: the unique_ptrs delete the sections, so
    // they must outlive the labels. The anchor is the middle of the section, 50 for the first and
    // 150 for the second.
    AnnotationLabel first(a.get()), second(b.get());
    EXPECT_EQ(a.get(), first.owner);
    EXPECT_DOUBLE_EQ(50, first.point.X());
    for (AnnotationLabel* l : {&first, &second})
        l->AddLine(AnnotationLine::KindText, VokText(u"S1"));
    first.AddLine(AnnotationLine::KindLength, VokText(u"100"));
    second.AddLine(AnnotationLine::KindLength, VokText(u"250.5"));
    // The lengths 100 and 250.5 differ and the labels are still equal: lengths do not count in the
    // comparison, since Merge adds them up. The anchor moves to (50 + 150) / 2 = 100.
    ASSERT_TRUE(first.Equals(second));
    first.Merge(second);
    EXPECT_DOUBLE_EQ(100, first.point.X());
    EXPECT_EQ(VokText(u"S1"), first.LineAt(0)->text);
    EXPECT_EQ(VokText(u"350.5"), first.LineAt(1)->text);

    // A different plain text, or a connector beside a seam, never merges.
    AnnotationLabel other(b.get());
    other.AddLine(AnnotationLine::KindText, VokText(u"S2"));
    other.AddLine(AnnotationLine::KindLength, VokText(u"1"));
    EXPECT_FALSE(first.Equals(other));
    std::unique_ptr<Section> c(LineSection(Section::EdgeConnector, 0, 0, 100, 0));
    AnnotationLabel connector(c.get());
    connector.AddLine(AnnotationLine::KindText, VokText(u"S1"));
    connector.AddLine(AnnotationLine::KindLength, VokText(u"7"));
    // Text and kinds of line match the seam's label, so only the kind of the section can make the
    // difference.
    EXPECT_FALSE(first.Equals(connector));

    // A section without length gives a label without owner at (0, 0).
    std::unique_ptr<Section> empty(LineSection(Section::LongSeam, 5, 5, 5, 5));
    AnnotationLabel none(empty.get());
    none.AddLine(AnnotationLine::KindText, VokText(u"S1"));
    none.AddLine(AnnotationLine::KindLength, VokText(u"0"));
    EXPECT_EQ(nullptr, none.owner);
    EXPECT_DOUBLE_EQ(0, none.point.X());
    EXPECT_FALSE(first.Equals(none));
    // A label without owner equals nothing, not even itself, so it can never be merged on the
    // strength of Equals.
    EXPECT_FALSE(none.Equals(none));
}

TEST(AnnotationLabelTest, MergedAnglesTakeTheShorterArc)
{
    struct Case {
        // 350 and 10 are 20 degrees apart through 0, so their mean is 0 and not the plain average
        // 180. 170 and 200 do not cross 0 and give 185.
        double a, b, mean;
    };
    const Case cases[] = {{350, 10, 0}, {10, 350, 0}, {80, 100, 90}, {170, 200, 185}};
    for (const Case& c : cases) {
        AnnotationLabel x(nullptr), y(nullptr);
        x.angle = c.a;
        y.angle = c.b;
        x.Merge(y);
        // Rounding may leave the result a hair under 360 instead of at 0. It is shifted by a full
        // turn so that both forms pass the narrow tolerance.
        const double got = x.angle >= 359.999 ? x.angle - 360 : x.angle;
        EXPECT_NEAR(c.mean, got, 1e-9) << c.a << " and " << c.b;
    }
}

TEST(AnnotationLabelTest, UprightLabelsJoinTheirLinesIntoOne)
{
    int32_t heights[2] = {0, 0};
    const double angles[2] = {90, 0};
    for (int32_t k = 0; k < 2; ++k) {
        Surface s(300, 120);
        ViewMapping m;
        m.Fit(s.bitmap, IntRect(0, 0, 300, 120), Box2D(0, 0, 300, 120));
        AnnotationLabel* label = new AnnotationLabel(nullptr);
        label->point = Point2D(150, 60);
        label->angle = angles[k];
        label->AddLine(AnnotationLine::KindText, VokText(u"S1"));
        label->AddLine(AnnotationLine::KindText, VokText(u"1250"));
        // The mapping takes the label over here; the test does not delete it.
        m.AddLabel(label);
        m.DrawLabels();
        const IntRect ink = s.DarkBounds();
        ASSERT_GE(ink.right, 0);
        // The upright label comes first, at index 0. The level one with two lines must be more
        // than half as high again: for 10 pixels of ink in the first, over 15 in the second.
        heights[k] = ink.Height();
        m.ClearLabels();
        EXPECT_EQ(0, m.LabelCount());
    }
    // One line at 90 degrees, two lines at 0.
    EXPECT_GT(heights[1], heights[0] * 3 / 2);
}

namespace {

// The stored form of options written before the last section existed.
class ShortOptions : public Storable
{
public:
    // Uses the class id of the real options, so the archive makes an AnnotationOptions from this
    // shorter record.
    uint32_t ClassId() const override { return AnnotationOptions::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        // Seven values in three sections of two, three and two. The calls to NextSection mark the
        // borders the reader follows, and the record ends where a fourth section would begin.
        int32_t values[7] = {0, 1, 0, 1, 1, 0, 1};
        archive.Transfer(values[0]);
        archive.Transfer(values[1]);
        archive.NextSection();
        archive.Transfer(values[2]);
        archive.Transfer(values[3]);
        archive.Transfer(values[4]);
        archive.NextSection();
        archive.Transfer(values[5]);
        archive.Transfer(values[6]);
        archive.EndObject();
    }
};

// Writes the object and has the archive make a new one from the class id in the stream. The caller
// owns the result, which is null when reading fails or yields another class.
AnnotationOptions* ReadOptions(Storable& written)
{
    // Has to come before reading, because the archive can only make objects of registered classes.
    AnnotationOptions::RegisterStoredClass();
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&written, block));
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(block);
    AnnotationOptions* options = dynamic_cast<AnnotationOptions*>(made);
    // An object of another class would have no owner after the failed cast, so it is deleted here.
    if (made && !options)
        delete made;
    return options;
}

} // namespace

TEST(AnnotationOptionsTest, StoredValuesComeBackAndOlderStreamsKeepTheDefaults)
{
    AnnotationOptions written;
    written.seamNames = 1;
    written.connectorValues = 1;
    written.sectionLengths = 1;
    // The default is 1, so a 0 that comes back was really read.
    written.detailedDrawing = 0;
    written.value17 = 7;
    written.value18 = 5;   // not stored
    std::unique_ptr<AnnotationOptions> back(ReadOptions(written));
    ASSERT_TRUE(back);
    EXPECT_EQ(1, back->seamNames);
    EXPECT_EQ(1, back->connectorValues);
    EXPECT_EQ(1, back->sectionLengths);
    EXPECT_EQ(0, back->detailedDrawing);
    EXPECT_EQ(7, back->value17);
    EXPECT_EQ(0, back->value18);

    ShortOptions old;
    std::unique_ptr<AnnotationOptions> older(ReadOptions(old));
    ASSERT_TRUE(older);
    EXPECT_EQ(0, older->seamNumbers);
    EXPECT_EQ(1, older->connectorValues);
    EXPECT_EQ(1, older->sectionLengths);
    // The last section was not there: its defaults stay.
    EXPECT_EQ(1, older->sectionLabels);
    EXPECT_EQ(1, older->detailedDrawing);
    EXPECT_EQ(-3, older->value17);

    // Unlike the stored form, Assign also copies value18, which came back from the stream as 0.
    AnnotationOptions copy;
    copy.Assign(written);
    EXPECT_EQ(5, copy.value18);
    std::unique_ptr<AnnotationOptions> clone(AnnotationOptions::Clone(written));
    EXPECT_EQ(7, clone->value17);
}

TEST(ViewMappingTest, SectionLabelsNameNumberedEdgesAndMergeEqualNeighbours)
{
    Part part;
    Island* island = new Island(Island::Outer);
    struct Edge {
        int32_t kind, number;
        double x1, y1, x2, y2;
    };
    const Edge edges[] = {
        {Section::LongSeam, 1, 0, 0, 100, 0},       // two halves of seam 1: one label
        {Section::LongSeam, 1, 100, 0, 200, 0},
        {Section::EdgeConnector, 2, 200, 0, 200, 100},
        {Section::LongSeam, -1, 200, 100, 0, 100},  // unnumbered: no label
        {Section::Standard, 4, 0, 100, 0, 0},       // plain edge: no label
    };
    for (const Edge& e : edges) {
        Section* s = LineSection(e.kind, e.x1, e.y1, e.x2, e.y2);
        s->joinNumber = e.number;
        island->sections.InsertAt(s, -1);
    }
    part.InsertIsland(island);
    AnnotationOptions options;
    ViewMapping m;
    // The last argument asks for merging. Both halves of seam 1 become one label S1 at (50 + 150)
    // / 2 = 100, and the connector gives C2. No Fit is needed, as labels are built in world
    // coordinates.
    EXPECT_EQ(2, m.BuildSectionLabels(&part, nullptr, options, true));
    ASSERT_EQ(2, m.LabelCount());
    EXPECT_EQ(VokText(u"S1"), m.LabelAt(0)->LineAt(0)->text);
    EXPECT_DOUBLE_EQ(100, m.LabelAt(0)->point.X());
    EXPECT_EQ(VokText(u"C2"), m.LabelAt(1)->LineAt(0)->text);
    // With lengths every edge has a label; unmerged, each half keeps its own.
    m.ClearLabels();
    options.sectionLengths = 1;
    // Five edges, five labels: the length alone is enough for the unnumbered seam and the plain
    // edge. The first label has two lines, the name and below it the length.
    EXPECT_EQ(5, m.BuildSectionLabels(&part, nullptr, options, false));
    EXPECT_EQ(2, m.LabelAt(0)->LineCount());
    // Cleared between the builds so that LabelAt(0) is the first label of the new set.
    m.ClearLabels();
    // Merged: the seam's halves add their lengths; the unnumbered seam and
    // the plain edge keep a length line of their own.
    EXPECT_EQ(4, m.BuildSectionLabels(&part, nullptr, options, true));
    VokText merged(m.LabelAt(0)->LineAt(1)->text);
    // Parsed back to a number, so the check holds for 100 + 100 however the text writes its
    // decimals.
    EXPECT_DOUBLE_EQ(200, merged.ParseLength(false, false, false));
}
