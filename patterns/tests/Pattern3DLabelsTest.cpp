/*
 * Checks the text annotations and end markers that Pattern3D adds to a model. Each test adds
 * labels or markers through the model, then reads them back from its primitive list or marker list
 * and compares text, position, mask and direction. The model keeps a running connector number, and
 * connector labels take their leader from a marker that was added earlier, so the order of the
 * calls matters. Ends are numbered from 1 in the calls but stored from 0 in the markers. The
 * fixture changes the shared pattern cache and database setup and restores them after each test.
 */
#include "testing/VokTest.h"
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "patterns/model/PatternCache.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/Annotate3D.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// The small tolerance absorbs the rounding left by turns, where the cosine of 90 degrees does not
// come out as exactly zero.
bool Near(const Point3D& a, const Point3D& b)
{
    return a.IsNear(b, 1e-9);
}

std::string Narrow(const VokText& text)
{
    return VokTestNarrow(text.CStr());
}

// Collects the text primitives in list order, skipping null entries. The pointers lead into the
// model's own list, so they are of use only while the model lives.
std::vector<const Annotate3D*> Texts(const Pattern3D& model)
{
    std::vector<const Annotate3D*> texts;
    const Pattern3D::PrimitiveList& list = model.Primitives();
    for (int32_t i = 0; i < list.Count(); ++i)
        if (const Def3D* d = list.At(i))
            if (d->GetKind() == Def3D::KindText)
                texts.push_back(static_cast<const Annotate3D*>(d));
    return texts;
}

int TextCount(const Pattern3D& model)
{
    return static_cast<int>(Texts(model).size());
}

// A probe pattern with lettered dims, cache switches off and a metric
// setup with one decimal; everything is put back afterwards.
class Pattern3DLabelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cache = PatternCache::Instance();
        savedCached = cache->cachedBuild;
        savedAnnotate = cache->annotateCached;
        cache->cachedBuild = 0;
        cache->annotateCached = 0;
        SetupInfo& setup = VokDatabase::Get()->setup;
        savedUnits = setup.unitSystem;
        savedDecimals = setup.decimalPlaces;
        setup.unitSystem = SetupInfo::UnitsMetric;
        setup.decimalPlaces = 0;
        // Letters follow the dim index, so dim 0 is labelled "A", which the decoration test relies
        // on.
        for (int32_t i = 0; i < pattern.GetDimCount(); ++i)
            pattern.GetDim(i)->letterIndex = i;
    }
    void TearDown() override
    {
        // Both the cache and the setup outlive the test, so a value left behind would change the
        // results of later tests.
        cache->cachedBuild = savedCached;
        cache->annotateCached = savedAnnotate;
        SetupInfo& setup = VokDatabase::Get()->setup;
        setup.unitSystem = savedUnits;
        setup.decimalPlaces = savedDecimals;
    }

    // Returns the newest text. The reference is to the primitive itself and not to the local
    // vector, so it stays usable after the return. A fatal assertion cannot be used in a function
    // that returns a value, so an empty list is reported and a static blank annotation is returned
    // instead.
    const Annotate3D& Last(const Pattern3D& model)
    {
        std::vector<const Annotate3D*> texts = Texts(model);
        EXPECT_FALSE(texts.empty());
        static const Annotate3D none;
        return texts.empty() ? none : *texts.back();
    }

    // GoogleTest builds a new fixture for each test, so changes to this pattern's dims or flags do
    // not reach the next test, unlike changes to the cache or setup.
    ProbeStraight pattern{1};
    PatternCache* cache = nullptr;
    int32_t savedCached = 0;
    int32_t savedAnnotate = 0;
    int32_t savedUnits = 0;
    int32_t savedDecimals = 0;
};

} // namespace

TEST_F(Pattern3DLabelsTest, GateFollowsCacheAndModelSwitches)
{
    // The gate is open when the model shows annotations and either the build is not a cached one
    // or annotateCached is set. With 1, 0, 1 the build is cached and not let through, so nothing
    // is added; with 1, 1, 1 it opens again.
    struct Case
    {
        int32_t cachedBuild, annotateCached, show;
        bool open;
    } cases[] = {
        {0, 0, 1, true},
        {1, 0, 1, false},
        {1, 1, 1, true},
        {0, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cachedBuild << c.annotateCached << c.show);
        cache->cachedBuild = c.cachedBuild;
        cache->annotateCached = c.annotateCached;
        Pattern3D model(&pattern);
        model.SetShowAnnotations(c.show);
        // Five adders are called in a row, one text each, hence the expected count of 5 or 0. The
        // connector label passes -1 as its end, which makes it draw on the running number.
        model.AddText(u"free", Point3D(1, 2, 3), 63);
        model.AddNumberLabel(Point3D(), 4, 0);
        model.AddCoordinateLabel(Point3D(), 1, nullptr);
        model.AddConnectorLabel(Point3D(), 63, 0, 0, 0, -1, 0, 0);
        // The dim text is built either way; only the gate decides.
        EXPECT_TRUE(model.AddDimValueText(0, Point3D(), 63, 0, 0, 0, Pattern3D::DimValuePlain,
                                          Point3D(), Point3D()));
        EXPECT_EQ(c.open ? 5 : 0, TextCount(model));
        // The connector number advances only with a label taken.
        EXPECT_EQ(c.open ? 2 : 1, model.GetNextConnectorNumber());
    }
}

TEST_F(Pattern3DLabelsTest, FreeNumberAndCoordinateTexts)
{
    Pattern3D model(&pattern);
    model.AddText(u"note", Point3D(1, 2, 3), 9, 1, -1, 7);
    const Annotate3D& text = Last(model);
    EXPECT_EQ("note", Narrow(text.text));
    EXPECT_TRUE(Near(text.position, Point3D(1, 2, 3)));
    EXPECT_EQ(9, text.GetViewMask());
    EXPECT_EQ(1, text.alignH);
    EXPECT_EQ(-1, text.alignV);
    // A free text refers to no dim or end, which is stored as -1; 0 would be taken for the first
    // dim.
    EXPECT_EQ(-1, text.reference);
    EXPECT_EQ(Annotate3D::FreeText, text.annotationKind);
    EXPECT_EQ(7, text.surfaceTag);
    EXPECT_TRUE(text.secondText.IsEmpty());

    model.AddNumberLabel(Point3D(), 0, 0);
    EXPECT_EQ(1, TextCount(model)) << "number 0 adds nothing";
    model.AddNumberLabel(Point3D(5, 0, 0), 12, 3);
    EXPECT_EQ("#12", Narrow(Last(model).text));
    // The caller passes no view mask for a number label or a coordinate label; the model sets 63
    // for the first and 127 for the second.
    EXPECT_EQ(63, Last(model).GetViewMask());
    EXPECT_EQ(3, Last(model).surfaceTag);

    // The offset moves only where the text stands. The text still gives the original point: z
    // reads -4.000 while the label sits at -4 + 10 = 6.
    Point3D offset(0, 0, 10);
    model.AddCoordinateLabel(Point3D(1, 2.5, -4), 3, &offset);
    EXPECT_EQ("3:1.000,2.500,-4.000", Narrow(Last(model).text));
    EXPECT_TRUE(Near(Last(model).position, Point3D(1, 2.5, 6)));
    EXPECT_EQ(127, Last(model).GetViewMask());
    model.AddCoordinateLabel(Point3D(1, 2.5, -4), 3, nullptr);
    EXPECT_TRUE(Near(Last(model).position, Point3D(1, 2.5, -4)));
}

TEST_F(Pattern3DLabelsTest, DimValueTextsOfHiddenOrZeroDimsAreRefused)
{
    struct Case
    {
        const char* what;
        void (*change)(PatternDim&);
    } cases[] = {
        {"value 0", [](PatternDim& d) { d.value = 0; }},
        {"locked", [](PatternDim& d) { d.lockInfo.locked = 1; }},
        {"not used", [](PatternDim& d) { d.status = PatternDim::NotUsed; }},
        {"fixed", [](PatternDim& d) { d.status = PatternDim::Fixed; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own probe, since the change is made to the dim itself and would
        // otherwise carry over into the next case.
        ProbeStraight probe(1);
        c.change(*probe.GetDim(1));
        Pattern3D model(&probe);
        EXPECT_FALSE(model.AddDimValueText(1, Point3D(), 63, 0, 0, 0, 0, Point3D(), Point3D()));
        EXPECT_EQ(0, TextCount(model));
    }
    Pattern3D model(&pattern);
    // An index below zero or past the last dim is refused with false, just like a hidden dim, and
    // adds no text.
    EXPECT_FALSE(model.AddDimValueText(-1, Point3D(), 63, 0, 0, 0, 0, Point3D(), Point3D()));
    EXPECT_FALSE(model.AddDimValueText(3, Point3D(), 63, 0, 0, 0, 0, Point3D(), Point3D()));
    EXPECT_EQ(0, TextCount(model));
}

TEST_F(Pattern3DLabelsTest, DimValueTextsAreDecoratedByKind)
{
    // The dim's value is 500 in each row and only the decoration differs: a sign after it for
    // angle and diameter, an R before it for radius. A diameter has no annotation kind of its own
    // and is stored as DimValue.
    struct Case
    {
        int32_t valueKind;
        const char16_t* shown;
        int32_t annotationKind;
    } cases[] = {
        {Pattern3D::DimValuePlain, u"500", Annotate3D::DimValue},
        {Pattern3D::DimValueAngle, u"500\u00B0", Annotate3D::DimAngle},
        {Pattern3D::DimValueRadius, u"R500", Annotate3D::DimRadius},
        {Pattern3D::DimValueDiameter, u"500\u00D8", Annotate3D::DimValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valueKind);
        Pattern3D model(&pattern);
        // Position, anchor and second point are given different x values, so a mix-up between them
        // would show. The letter goes into text and the value into secondText.
        ASSERT_TRUE(model.AddDimValueText(0, Point3D(1, 0, 0), 63, 1, 1, 0, c.valueKind,
                                          Point3D(2, 0, 0), Point3D(3, 0, 0)));
        ASSERT_EQ(1, TextCount(model));
        const Annotate3D& text = Last(model);
        EXPECT_EQ("A", Narrow(text.text));
        // The angle and diameter signs lie outside ASCII, so this compares VokText with VokText
        // instead of narrowing first.
        EXPECT_TRUE(text.secondText.Equals(VokText(c.shown)));
        EXPECT_EQ(c.annotationKind, text.annotationKind);
        EXPECT_EQ(0, text.reference);
        EXPECT_TRUE(Near(text.anchor, Point3D(2, 0, 0)));
        EXPECT_TRUE(Near(text.secondPoint, Point3D(3, 0, 0)));
    }
}

TEST_F(Pattern3DLabelsTest, ChoiceDimsShowTheirResolvedValueOrTheFallback)
{
    PatternDim* dim = pattern.GetDim(2);
    dim->hasChoices = 1;
    // A value counted up from ChoiceBase stands for a choice and not for a length, so the label
    // must take its number from somewhere else.
    dim->value = PatternDim::ChoiceBase + 2;
    // A resolved value equal to ChoiceBase counts as unresolved and the caller's fallback is used,
    // giving 250. When the fallback is ChoiceBase too, the label is still added but its value
    // stays empty. A real resolved value such as 321.5 wins over the fallback.
    struct Case
    {
        double resolved, fallback;
        const char* shown;
    } cases[] = {
        {PatternDim::ChoiceBase, PatternDim::ChoiceBase, ""},
        {PatternDim::ChoiceBase, 250, "250"},
        {321.5, 250, "321.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        dim->resolvedValue = c.resolved;
        Pattern3D model(&pattern);
        ASSERT_TRUE(model.AddDimValueText(2, Point3D(), 63, 0, 0, c.fallback, 0, Point3D(),
                                          Point3D()));
        EXPECT_EQ(c.shown, Narrow(Last(model).secondText));
    }
}

TEST_F(Pattern3DLabelsTest, AFixedDimMaskWinsOtherwiseTheDimTakesTheCallers)
{
    PatternDim* dim = pattern.GetDim(0);
    Pattern3D model(&pattern);
    // With the fixed flag the dim's own mask 0x09 is used although the caller passes 127, and the
    // flags stay as they were.
    dim->flags = PatternDim::FlagMaskFixed | 0x09;
    model.AddDimValueText(0, Point3D(), 127, 0, 0, 0, 0, Point3D(), Point3D());
    EXPECT_EQ(0x09, Last(model).GetViewMask());
    EXPECT_EQ(PatternDim::FlagMaskFixed | 0x09, dim->flags);

    // Without the fixed flag the call writes to the dim as well: the caller's 0x21 replaces 0x09
    // in the mask bits, while FlagNotAnnotated is kept. Adding a label can therefore change the
    // pattern.
    dim->flags = PatternDim::FlagNotAnnotated | 0x09;
    model.AddDimValueText(0, Point3D(), 0x21, 0, 0, 0, 0, Point3D(), Point3D());
    EXPECT_EQ(0x21, Last(model).GetViewMask());
    EXPECT_EQ(PatternDim::FlagNotAnnotated | 0x21, dim->flags);
}

TEST_F(Pattern3DLabelsTest, ConnectorLabelsNumberTheEndsAndLeadOutOfTheMarker)
{
    Pattern3D model(&pattern);
    const Point3D at(10, 20, 30);
    // An end of -1 takes the running number, here 1, and moves it on to 2. No marker exists yet,
    // so the second point stays at the origin.
    model.AddConnectorLabel(at, 63, 0, 0, 5, -1, 0, 1);
    const Annotate3D& first = Last(model);
    EXPECT_EQ("C1", Narrow(first.text));
    EXPECT_EQ(1, first.reference);
    EXPECT_EQ(Annotate3D::ConnectorLabel, first.annotationKind);
    EXPECT_EQ(5, first.extra);
    EXPECT_EQ(1, first.flag);
    EXPECT_TRUE(Near(first.anchor, at));
    EXPECT_TRUE(Near(first.secondPoint, Point3D())) << "no marker: no leader";
    EXPECT_EQ(2, model.GetNextConnectorNumber());

    // End 2's marker faces +Y; its direction need not be a unit vector.
    model.AddEndMarker(new CADEndInfo3D(1, at, Point3D(0, 3, 0)));
    // The marker was made with 1, which is end 2. Its direction (0, 3, 0) is reduced to unit
    // length and the leader is 1000 long in metric units, so y becomes 20 + 1000 = 1020.
    model.AddConnectorLabel(at, 63, 0, 0, 0, 2, 0, 0);
    EXPECT_EQ("C2", Narrow(Last(model).text));
    EXPECT_TRUE(Near(Last(model).secondPoint, Point3D(10, 1020, 30)));
    EXPECT_EQ(2, model.GetNextConnectorNumber()) << "an explicit end leaves the counter";

    // The units are read when the label is added. In imperial units the leader is 40 long, so the
    // same marker gives y = 20 + 40 = 60. TearDown puts the unit system back.
    VokDatabase::Get()->setup.unitSystem = SetupInfo::UnitsImperial;
    model.AddConnectorLabel(at, 63, 0, 0, 0, 2, 0, 0);
    EXPECT_TRUE(Near(Last(model).secondPoint, Point3D(10, 60, 30)));
}

TEST_F(Pattern3DLabelsTest, RecordTextsNeedAPatternAndItsRecords)
{
    // A model without a pattern has no dims, connectors or ends to describe. Each of these calls
    // must return quietly, add nothing and leave the running number at 1.
    Pattern3D loose;
    EXPECT_FALSE(loose.AddDimValueText(0, Point3D(), 63, 0, 0, 0, 0, Point3D(), Point3D()));
    loose.AddConnectorLabel(Point3D(), 63, 0, 0, 0, -1, 0, 0);
    loose.AddSeamLabel(Point3D(), 63, 0, 0, -1);
    loose.AddEndLabels(0, -1, 1, 1, nullptr, 63);
    EXPECT_EQ(0, TextCount(loose));
    EXPECT_EQ(1, loose.GetNextConnectorNumber());
    EXPECT_EQ(nullptr, loose.AddEndInfo(Point3D(), 0, 1));
    EXPECT_EQ(0, loose.EndMarkers().Count());

    // The probe has no item: no seam record, so no seam label and no count.
    Pattern3D model(&pattern);
    model.AddSeamLabel(Point3D(), 63, 0, 0, -1);
    model.AddSeamLabel(Point3D(), 63, 0, 0, 1);
    // This adds a marker for end 1, and AddEndLabels still produces no text for it.
    model.AddEndInfo(Point3D(), 0, 1);
    model.AddEndLabels(0, -1, 1, 1, nullptr, 63);
    EXPECT_EQ(0, TextCount(model));
    EXPECT_EQ(1, model.GetNextSeamNumber());
}

// ---- end markers -------------------------------------------------------------

TEST_F(Pattern3DLabelsTest, EndMarkersFaceOutAlongTheEndAnglePlusNinety)
{
    Pattern3D model(&pattern);
    const Point3D p(100, 0, 0);
    Pattern3D::EndInfoOptions offset;
    offset.offset = 1;
    // The end angle plus 90 gives the outward direction: 0 becomes 90, which is +Y, and 90 becomes
    // 180, which is -X.
    CADEndInfo3D* a = model.AddEndInfo(p, 0, 1, offset);
    CADEndInfo3D* b = model.AddEndInfo(p, 90, 2);
    ASSERT_TRUE(a && b);
    // The calls number ends from 1 and the marker stores them from 0. GetEndMarker takes the
    // number counted from 1 again, so end 2 returns b.
    EXPECT_EQ(0, a->GetEndNumber());
    EXPECT_EQ(1, b->GetEndNumber());
    EXPECT_TRUE(Near(a->GetPosition(), p)) << "no connector record: no move out";
    EXPECT_TRUE(Near(a->GetDirection(), Point3D(0, 1, 0)));
    EXPECT_TRUE(Near(b->GetDirection(), Point3D(-1, 0, 0)));
    EXPECT_EQ(model.GetEndMarker(2), b);
}

TEST_F(Pattern3DLabelsTest, EndMarkersTurnAboutTheirOwnPosition)
{
    const Point3D p(5, 5, 5);
    Pattern3D model(&pattern);
    Pattern3D::EndInfoOptions turn;
    // The turn is made about the marker's own point. About the origin, a quarter turn would carry
    // (5, 5, 5) to (-5, 5, 5); here the position stays and only the direction goes from +Y to -X.
    turn.angleZ = 90;
    CADEndInfo3D* m = model.AddEndInfo(p, 0, 1, turn);
    ASSERT_TRUE(m);
    EXPECT_TRUE(Near(m->GetPosition(), p));
    EXPECT_TRUE(Near(m->GetDirection(), Point3D(-1, 0, 0)));

    // X then Y against Z, Y, X: the order shows in the result.
    Pattern3D::EndInfoOptions xy;
    xy.angleX = 90;
    xy.angleY = 90;
    Pattern3D::EndInfoOptions stepwise = xy;
    stepwise.stepwise = 1;
    // The direction starts at +Y. Turning about X first brings it onto the Z axis and the turn
    // about Y then moves it onto the X axis. With Y first, that turn leaves +Y alone and the turn
    // about X ends on the Z axis, so the two results must differ.
    Point3D plain = model.AddEndInfo(p, 0, 2, xy)->GetDirection();
    Point3D steps = model.AddEndInfo(p, 0, 3, stepwise)->GetDirection();
    EXPECT_FALSE(Near(plain, steps));

    AffineTransform3D shift;
    // Only the X offset is set, so the marker moves from x = 5 to 15 and keeps its y and z. The
    // options hold a pointer, so the transform must live until the call is done.
    shift.m[0][3] = 10;
    Pattern3D::EndInfoOptions moved;
    moved.transform = &shift;
    EXPECT_TRUE(Near(model.AddEndInfo(p, 0, 4, moved)->GetPosition(), Point3D(15, 5, 5)));

    // Later turns: Z first, then X; a missing end is left alone.
    model.RotateEndInfo(1, -90, 90);
    EXPECT_TRUE(Near(model.GetEndMarker(1)->GetDirection(), Point3D(0, 0, 1)));
    model.RotateEndInfo(9, 90, 0);
    model.TiltEndInfo(9, 90);
    // Four markers were added above. Turning or tilting end 9, which does not exist, must not
    // create a fifth.
    EXPECT_EQ(4, model.EndMarkers().Count());
}

TEST_F(Pattern3DLabelsTest, EndMarkerAxesFollowKindReverseAndTilt)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        int32_t reverse;
        Point3D second;
        Point3D third;
    };
    // End angle 0: outward is +Y.
    const Case cases[] = {
        {"along the end", 0, 0, Point3D(1, 0, 0), Point3D(0, 0, -1)},
        {"reversed", 0, 1, Point3D(-1, 0, 0), Point3D(0, 0, 1)},
        {"down", 1, 0, Point3D(0, 0, -1), Point3D(-1, 0, 0)},
        {"up", 2, 0, Point3D(0, 0, 1), Point3D(1, 0, 0)},
    };
    const Point3D p(10, 20, 30);
    for (const Case& c : cases) {
        Pattern3D model(&pattern);
        Pattern3D::EndInfoOptions o;
        o.kind = c.kind;
        o.reverse = c.reverse;
        o.extra = 42;
        CADEndInfo3D* m = model.AddEndInfo(p, 0, 1, o);
        ASSERT_TRUE(m) << c.name;
        EXPECT_TRUE(Near(m->GetOutward(true), Point3D(0, 1, 0))) << c.name;
        EXPECT_TRUE(Near(m->GetSecondAxis(), c.second)) << c.name;
        EXPECT_TRUE(Near(m->GetThirdAxis(), c.third)) << c.name;
        EXPECT_TRUE(Near(m->GetBasePoint(), p)) << c.name;
        EXPECT_EQ(42, m->GetExtra()) << c.name;
        // A marker added this way belongs to no member, which is stored as -1.
        EXPECT_EQ(-1, m->GetMemberIndex()) << c.name;
    }

    // A tilt turns the side axes about the outward axis and leaves the
    // position and outward point where they were.
    Pattern3D model(&pattern);
    CADEndInfo3D* m = model.AddEndInfo(p, 0, 1);
    // The side axes start at +X and -Z. A quarter turn about the outward +Y takes +X to -Z and -Z
    // to -X.
    model.TiltEndInfo(1, 90);
    EXPECT_TRUE(Near(m->GetPosition(), p));
    EXPECT_TRUE(Near(m->GetOutward(true), Point3D(0, 1, 0)));
    EXPECT_TRUE(Near(m->GetSecondAxis(), Point3D(0, 0, -1)));
    EXPECT_TRUE(Near(m->GetThirdAxis(), Point3D(-1, 0, 0)));

    // Whole-model moves carry every point of the marker.
    model.Translate(Point3D(1, 0, 0));
    // The order counts: the marker is first moved to (11, 20, 30) and then swings about p to (10,
    // 21, 30). The outward axis goes from +Y to -X, while the second axis lies along the turning
    // axis and stays the same.
    model.Rotate(0, 0, 90, &p);
    EXPECT_TRUE(Near(m->GetSecondAxis(), Point3D(0, 0, -1)));
    EXPECT_TRUE(Near(m->GetOutward(true), Point3D(-1, 0, 0)));
    EXPECT_TRUE(Near(m->GetBasePoint(), m->GetPosition()));

    // Explicit axes are kept as unit vectors.
    CADEndInfo3D* axes = model.AddEndInfoAxes(Point3D(), Point3D(0, 0, 2), Point3D(3, 0, 0),
                                              Point3D(0, -5, 0), 2);
    ASSERT_TRUE(axes);
    EXPECT_TRUE(Near(axes->GetSecondAxis(), Point3D(1, 0, 0)));
    EXPECT_TRUE(Near(axes->GetThirdAxis(), Point3D(0, -1, 0)));
}

TEST_F(Pattern3DLabelsTest, SecondSkinPassSkipsMarkersThatAskForIt)
{
    pattern.secondSkinPass = 1;
    Pattern3D model(&pattern);
    Pattern3D::EndInfoOptions skip;
    skip.skipInSecondSkin = 1;
    // Both conditions are needed for a refusal: the pattern must be in its second skin pass and
    // the marker must ask to be skipped. End 2 does not ask and is added.
    EXPECT_EQ(nullptr, model.AddEndInfo(Point3D(), 0, 1, skip));
    EXPECT_NE(nullptr, model.AddEndInfo(Point3D(), 0, 2));
    EXPECT_EQ(1, model.EndMarkers().Count());
    // The model is the same one as before, so the pass is read from the pattern at each call and
    // not when the model is made.
    pattern.secondSkinPass = 0;
    EXPECT_NE(nullptr, model.AddEndInfo(Point3D(), 0, 1, skip));
}

TEST_F(Pattern3DLabelsTest, MarkersThatCannotBePlacedAreRefused)
{
    Pattern3D model(&pattern);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN in the position or in the direction gives a null result and leaves the marker list
    // empty, so callers must check the pointer before using it.
    EXPECT_EQ(nullptr, model.AddEndInfo(Point3D(nan, 0, 0), 0, 1));
    EXPECT_EQ(nullptr, model.AddEndInfoAxes(Point3D(), Point3D(0, nan, 0), Point3D(),
                                            Point3D(), 1));
    EXPECT_EQ(0, model.EndMarkers().Count());

    CADEndInfo3D* m = model.AddEndInfoAxes(Point3D(1, 1, 1), Point3D(0, 0, 4),
                                           Point3D(1, 0, 0), Point3D(0, 1, 0), 3);
    ASSERT_TRUE(m);
    EXPECT_EQ(2, m->GetEndNumber());
    EXPECT_TRUE(Near(m->GetPosition(), Point3D(1, 1, 1)));
    EXPECT_TRUE(Near(m->GetDirection(), Point3D(0, 0, 1)));
}

TEST_F(Pattern3DLabelsTest, EdgeMarkersMoveByModeAndGoToTheTarget)
{
    // The marker moves along its outward direction, +Y, by a share of the 100 passed in: half for
    // mode 0, all of it for mode 2 and nothing for mode 1. The last row shows that noMove
    // overrides the mode.
    struct Case
    {
        int32_t mode, noMove;
        double y;
    } cases[] = {
        {0, 0, 50},
        {2, 0, 100},
        {1, 0, 0},
        {2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.noMove);
        Pattern3D caller(&pattern);
        Pattern3D target(&pattern);
        caller.AddEndInfoAtEdge(&target, 100, Point3D(1, 0, 0), 0, 1, c.mode, 0, c.noMove, 0);
        // The marker goes to the target model passed in, not to the model the method is called on.
        EXPECT_EQ(0, caller.EndMarkers().Count());
        ASSERT_EQ(1, target.EndMarkers().Count());
        EXPECT_TRUE(Near(target.EndMarkers().Items()[0]->GetPosition(), Point3D(1, c.y, 0)));
    }
}
