/*
 * Checks the static 2D helpers of Pattern against figures that can be worked out by hand. They
 * sort and merge intervals, solve triangles and saddle angles, cut arcs into chords, renumber
 * points round an end profile and find lines that cross a position. Results come back as return
 * values, through output pointers or in a list changed in place. Small converters turn the
 * program's lists into standard vectors, so that a whole list can be compared at once.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <vector>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "patterns/base/Pattern.h"
#include "patterns/ductend/DuctEnd.h"

namespace {

// X holds the start of an interval and Y its end.
IntervalList MakeIntervals(std::initializer_list<std::pair<double, double>> values)
{
    IntervalList list;
    for (const auto& v : values)
        list.InsertAt(Point2D(v.first, v.second), -1);
    return list;
}

std::vector<std::pair<double, double>> IntervalsOf(IntervalList& list)
{
    std::vector<std::pair<double, double>> out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.emplace_back(list.At(i).X(), list.At(i).Y());
    return out;
}

std::vector<int32_t> IndexesOf(DynArray<int32_t>& list)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.At(i));
    return out;
}

using Pairs = std::vector<std::pair<double, double>>;

}  // namespace

TEST(PatternConstruct2DTest, IntervalLists)
{
    IntervalList list = MakeIntervals({{5, 6}, {1, 2}, {1, 3}});
    Pattern::SortIntervalsByStart(list);
    EXPECT_EQ((Pairs{{1, 2}, {1, 3}, {5, 6}}), IntervalsOf(list));
    list = MakeIntervals({{5, 6}, {1, 9}, {2, 3}, {0, 2147483647.0}});
    Pattern::SortIntervalsByEnd(list);
    // An entry whose key is the "none" value is dropped.
    EXPECT_EQ((Pairs{{2, 3}, {5, 6}, {1, 9}}), IntervalsOf(list));

    // The gap of 0.000001 is below the tolerance of 0.00001, so the first two become {0, 2}. The
    // empty {4, 4} disappears, and {5, 6} stays apart.
    list = MakeIntervals({{0, 1}, {1.000001, 2}, {4, 4}, {5, 6}});
    Pattern::MergeTouchingIntervals(list, 1e-5);
    EXPECT_EQ((Pairs{{0, 2}, {5, 6}}), IntervalsOf(list));

    // {2, 4} lies inside {0, 10} and is removed; {8, 12} loses what is already covered and becomes
    // {10, 12}. Two entries change but the answer is 1, so it tells whether the list changed, not
    // how often.
    list = MakeIntervals({{0, 10}, {2, 4}, {8, 12}});
    EXPECT_EQ(1, Pattern::RemoveIntervalOverlaps(list));
    EXPECT_EQ((Pairs{{0, 10}, {10, 12}}), IntervalsOf(list));
    list = MakeIntervals({{0, 1}, {2, 3}});
    EXPECT_EQ(0, Pattern::RemoveIntervalOverlaps(list));
    EXPECT_EQ((Pairs{{0, 1}, {2, 3}}), IntervalsOf(list));
    // A later interval reaching into earlier ones is trimmed to the gap.
    list = MakeIntervals({{0, 4}, {5, 10}, {3, 6}});
    EXPECT_EQ(1, Pattern::RemoveIntervalOverlaps(list));
    EXPECT_EQ((Pairs{{0, 4}, {5, 10}, {4, 5}}), IntervalsOf(list));
    IntervalList empty;
    EXPECT_EQ(0, Pattern::RemoveIntervalOverlaps(empty));
}

TEST(PatternConstruct2DTest, ThroatSaddleAndCornerAngles)
{
    // Radii 3 and 4 with centres 5 apart: the 3-4-5 triangle.
    double r1, r2, a1, a2;
    Pattern::SolveThroatCircles(3, 1, 3, 0, 1, 2, 0, &r2, &a2, &r1, &a1);
    EXPECT_DOUBLE_EQ(3, r1);
    EXPECT_DOUBLE_EQ(4, r2);
    // Each angle lies between its circle's radius and the line of 5 between the centres, so its
    // cosine is 3 / 5 or 4 / 5: 53.13 and 36.87 degrees.
    EXPECT_NEAR(RadToDeg(std::acos(0.6)), a1, 1e-9);
    EXPECT_NEAR(RadToDeg(std::acos(0.8)), a2, 1e-9);

    struct Saddle { double radius, offset, run, offset2, angle; int32_t mode; double result; };
    // With angle 0 the answer is the arc cosine of k = (offset + offset2) / radius: 50 / 100 gives
    // 60. In the third row run / radius = 3 comes in, and the answer is 90 + 10 less the arc sine
    // of 3 * sin 10, about 68.6. The last two have k = 200 / 100 = 2, which has no arc cosine, and
    // the mode picks the value returned instead.
    const Saddle saddles[] = {
        {100, 0, 300, 0, 0, 0, 90},         // straight on: square to the body
        {100, 30, 300, 20, 0, 0, 60},       // k = 50 / 100
        {100, 0, 300, 0, 10, 0, 100 - RadToDeg(std::asin(3 * SinDeg(10)))},
        {100, 150, 300, 50, 0, 2, 2147483647.0},  // no solution
        {100, 150, 300, 50, 0, 1, 0},
    };
    for (const Saddle& s : saddles) {
        EXPECT_NEAR(s.result, Pattern::SaddleSideAngle(s.radius, s.offset, s.run, s.offset2,
                                                       s.angle, s.mode), 1e-9)
            << s.offset << " " << s.mode;
    }
    // k has the radius as its divisor, so a radius of 0 must still give a finite answer.
    EXPECT_TRUE(std::isfinite(Pattern::SaddleSideAngle(0, 10, 0, 0, 0, 0)));

    double angle1, angle2;
    EXPECT_NEAR(5, Pattern::CornerTriangle(3, &angle1, 4, &angle2, 90, 0), 1e-12);
    EXPECT_NEAR(RadToDeg(std::asin(0.6)), angle1, 1e-9);
    EXPECT_NEAR(RadToDeg(std::asin(0.8)), angle2, 1e-9);
    // At 270 degrees the cosine is 0 as at 90, so the third side is 5 again. The angles become 180
    // less the plain ones, less half of the 20.
    EXPECT_NEAR(5, Pattern::CornerTriangle(3, &angle1, 4, &angle2, 270, 20), 1e-12);
    EXPECT_NEAR(180 - RadToDeg(std::asin(0.6)) - 10, angle1, 1e-9);
    EXPECT_NEAR(180 - RadToDeg(std::asin(0.8)) - 10, angle2, 1e-9);
}

TEST(PatternConstruct2DTest, ArcsToChords)
{
    struct Case { double start, end; int32_t clockwise; std::vector<double> through; };
    // A step of 40 cuts this sweep of 90 every 20 degrees, and the last chord takes the 10 that
    // remain. The clockwise case counts down from 90 in the same way.
    const Case cases[] = {{0, 90, 0, {20, 40, 60, 80, 90}}, {90, 0, 1, {70, 50, 30, 10, 0}}};
    for (const Case& c : cases) {
        Section section(u"CT1", 1);
        // The line in front must stay as element 0; the arc alone is replaced, which makes 1 + 5 =
        // 6 elements.
        section.InsertElement(new LineDef(-5, 0, 10, 0, 0));
        section.InsertElement(new ArcDef(0, 0, 10, c.start, c.end, c.clockwise));
        EXPECT_EQ(5, Pattern::ArcToChords(&section, 1, 40));
        ASSERT_EQ(6, section.Count());
        Point2D from(10 * CosDeg(c.start), 10 * SinDeg(c.start));
        for (int32_t i = 0; i < 5; ++i) {
            Def* line = section.ElementAt(i + 1);
            ASSERT_EQ(Def::KindLine, line->kind);
            EXPECT_NEAR(from.X(), line->StartPoint().X(), 1e-9);
            EXPECT_NEAR(from.Y(), line->StartPoint().Y(), 1e-9);
            // Kept as the start of the next chord, so the loop also proves that the chords join
            // without gaps.
            from.Set(10 * CosDeg(c.through[i]), 10 * SinDeg(c.through[i]));
            EXPECT_NEAR(from.X(), line->EndPoint().X(), 1e-9) << c.through[i];
            EXPECT_NEAR(from.Y(), line->EndPoint().Y(), 1e-9) << c.through[i];
        }
    }

    // A circle runs all the way round, back to its start, either way.
    for (int32_t clockwise : {0, 1}) {
        Section section(u"CT1", 1);
        section.InsertElement(new CircleDef(5, 5, 10, 30, clockwise));
        const int32_t n = Pattern::ArcToChords(&section, 0, 45);
        EXPECT_GE(n, 8);
        ASSERT_EQ(n, section.Count());
        const Point2D start(5 + 10 * CosDeg(30), 5 + 10 * SinDeg(30));
        EXPECT_NEAR(0, section.ElementAt(n - 1)->EndPoint().DistanceTo(start), 0.01);
        // The second point goes the circle's way round.
        const double second = std::atan2(section.ElementAt(0)->EndPoint().Y() - 5,
                                         section.ElementAt(0)->EndPoint().X() - 5);
        // From the start at 30 one step of 45 leads to 75, or clockwise to 30 - 45 = -15.
        EXPECT_NEAR(clockwise ? -15 : 75, RadToDeg(second), 1e-6);
    }

    // Nothing to cut: a step of 0, an arc of no sweep, a line, a bad index.
    Section section(u"CT1", 1);
    section.InsertElement(new ArcDef(0, 0, 10, 0, 90, 0));
    section.InsertElement(new ArcDef(0, 0, 10, 45, 45, 0));
    section.InsertElement(new LineDef(0, 0, 1, 1, 0));
    EXPECT_EQ(0, Pattern::ArcToChords(&section, 0, 0));
    EXPECT_EQ(0, Pattern::ArcToChords(&section, 0, -5));
    EXPECT_EQ(0, Pattern::ArcToChords(&section, 1, 10));
    EXPECT_EQ(0, Pattern::ArcToChords(&section, 2, 10));
    EXPECT_EQ(0, Pattern::ArcToChords(&section, 7, 10));
    EXPECT_EQ(0, Pattern::ArcToChords(nullptr, 0, 10));
    EXPECT_EQ(3, section.Count());
}

TEST(PatternConstruct2DTest, ProfileIndexes)
{
    // S = 16: d = 4, e = 6.
    DynArray<int32_t> list;
    for (int32_t v : {19, 18, 7, 6, 3, 0})
        list.InsertAt(v, -1);
    DynArray<int32_t> deep(list);
    Pattern::RenumberProfileIndexes(deep, 16, 1, nullptr);
    // Indexes move up by multiples of d = 4: 3 stays, 6 becomes 10, 7 becomes 15, 18 becomes 30
    // and 19 becomes 35. With the flag at 0, as in the wide list, the steps fall elsewhere and 3
    // already becomes 7.
    EXPECT_EQ((std::vector<int32_t>{35, 30, 15, 10, 3, 0}), IndexesOf(deep));
    DynArray<int32_t> wide;
    for (int32_t v : {13, 12, 3, 0})
        wide.InsertAt(v, -1);
    Pattern::RenumberProfileIndexes(wide, 16, 0, nullptr);
    EXPECT_EQ((std::vector<int32_t>{25, 20, 7, 0}), IndexesOf(wide));

    DuctEnd end(32, 0);
    end.Width = 100;
    end.Depth = 200;
    DynArray<int32_t> kept(list);
    Pattern::RenumberProfileIndexes(kept, 16, 0, &end);
    EXPECT_EQ((std::vector<int32_t>{19, 18, 7, 6, 3, 0}), IndexesOf(kept));
    // With an end given, its own data decide. Without added points the list was left alone; with
    // them the base of 16 counts, not the 99 passed in. The result is that of the deep list
    // although the flag is 0, for an end whose Depth of 200 exceeds its Width of 100.
    end.Inserted.AddedPoints = 1;
    end.Inserted.BaseNSC = 16;
    Pattern::RenumberProfileIndexes(kept, 99, 0, &end);
    EXPECT_EQ(IndexesOf(deep), IndexesOf(kept));

    struct Fold { int32_t shape, spread, added; double width, depth;
                  std::vector<int32_t> indexes; int32_t count; };
    const Fold folds[] = {
        {Pattern::EndShapeSharp, 0, 0, 300, 200, {1, 5, 7, 11, 13, 17, 19, 23}, 2},
        {Pattern::EndShapeSharp, 1, 0, 300, 200, {3, 9, 15, 21}, 2},
        {Pattern::EndShapeFlatOval, 0, 0, 300, 200, {1, 11, 13, 23}, 8},
        {Pattern::EndShapeFlatOval, 0, 0, 200, 300, {5, 7, 17, 19}, 8},
        {Pattern::EndShapeFlatOval, 0, 1, 200, 300, {3, 9, 15, 21}, 8},
        {Pattern::EndShapeRounded, 0, 1, 300, 200, {2, 4, 8, 10, 14, 16, 20, 22}, 8},
        {Pattern::EndShapeRound, 0, 0, 200, 200, {}, 4},
    };
    for (const Fold& f : folds) {
        Pattern::EndProfileInfo profile;
        profile.shape = f.shape;
        profile.segments = 16;
        profile.width = f.width;
        profile.depth = f.depth;
        profile.sidesSpread = f.spread;
        profile.sidePointsAdded = f.added;
        DynArray<int32_t> out;
        // A stale entry, which the call has to clear before it fills the list; the round case
        // expects an empty one.
        out.InsertAt(99, -1);
        int32_t count = 0, style = 0;
        Pattern::GetEndFoldPoints(profile, out, &count, &style, false, false);
        EXPECT_EQ(f.indexes, IndexesOf(out)) << f.shape << " " << f.spread << f.added;
        EXPECT_EQ(f.count, count) << f.shape;
        EXPECT_EQ(3, style);
        Pattern::GetEndFoldPoints(profile, out, &count, &style, true, true);
        EXPECT_EQ(f.count == 4 ? 3 : 0, style) << f.shape;
    }

    Pattern::EndProfileInfo round;
    round.segments = 16;
    DynArray<int32_t> foldList, seams;
    EXPECT_EQ(1, Pattern::GetEndSeamPoints(round, 1, foldList, seams, nullptr));
    EXPECT_EQ((std::vector<int32_t>{5}), IndexesOf(seams));
    Pattern::EndProfileInfo sharp = round;
    sharp.shape = Pattern::EndShapeSharp;
    for (int32_t v : {3, 9, 15, 21})
        foldList.InsertAt(v, -1);
    DynArray<int32_t> sharpSeams;
    // Starts at 1 to show that the call adds the bit 0x20 and keeps the one already set.
    int32_t flags = 1;
    EXPECT_EQ(2, Pattern::GetEndSeamPoints(sharp, 1, foldList, sharpSeams, &flags));
    EXPECT_EQ((std::vector<int32_t>{3, 9}), IndexesOf(sharpSeams));
    EXPECT_EQ(0x21, flags);
    DynArray<int32_t> noFolds, first;
    EXPECT_EQ(1, Pattern::GetEndSeamPoints(sharp, 0, noFolds, first, nullptr));
    EXPECT_EQ((std::vector<int32_t>{0}), IndexesOf(first));
    // Nothing added to a list that already holds entries answers d.
    EXPECT_EQ(4, Pattern::GetEndSeamPoints(sharp, 0, foldList, sharpSeams, nullptr));
}

TEST(PatternConstruct2DTest, CrossingLines)
{
    // A 100 x 50 outline drawn from the origin, and one vertical line at x 50.
    Island island(Island::Outer);
    Section* section = new Section(u"CT1", 1);
    // The top edge is split at x 50, so at that position both of its halves touch, and with the
    // bottom edge that makes 3.
    const double xy[5][2] = {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {0, 50}};
    for (int32_t i = 0; i < 5; ++i)
        section->InsertElement(new LineDef(xy[i][0], xy[i][1], xy[(i + 1) % 5][0],
                                           xy[(i + 1) % 5][1], 0));
    island.InsertSection(section);
    DynPtrArray<ElementCursor> found(true);
    EXPECT_EQ(3, Pattern::FindCrossingLines(&island, 50, 0, found));
    ASSERT_EQ(3, found.Count());
    EXPECT_EQ(section->ElementAt(0), found.At(0)->Current());
    EXPECT_EQ(section->ElementAt(2), found.At(1)->Current());
    EXPECT_EQ(section->ElementAt(3), found.At(2)->Current());
    found.DeleteAll();
    // At 75 both the bottom edge and the right half of the top edge cross, yet with the flag at 1
    // the answer is 1.
    EXPECT_EQ(1, Pattern::FindCrossingLines(&island, 75, 1, found));
    EXPECT_EQ(0, Pattern::FindCrossingLines(&island, 150, 0, found));
    EXPECT_EQ(0, Pattern::FindCrossingLines(nullptr, 50, 0, found));
}

TEST(PatternConstruct2DTest, ThroatArcFit)
{
    // From (0, 100) to (100, 0) square to both ends: radius 100 about the
    // origin, and the end line x = 100 touches it only at (100, 0).
    double radius = 0, sweep = 0, target = 0;
    EXPECT_EQ(1, Pattern::FitThroatArc(0, 100, 0, 0, 90, -50, 100, 0, &radius, &sweep, &target,
                                       0, 0));
    EXPECT_NEAR(100, radius, 1e-9);
    EXPECT_NEAR(-180, sweep, 1e-9);
    EXPECT_EQ(0, target);

    // A target above the throat has no arc: the drop-leg values instead.
    target = 500;
    // rest starts at the same 500 as target, so that both calls are given equal input.
    // FitThroatArc must then answer 0 and hand back what DropLegGeometry worked out, the target
    // included.
    double q = 0, legAngle = 0, rest = 500;
    Pattern::DropLegGeometry(300, 100, 50, 20, -50, 100, 0, &q, &legAngle, &rest, 0);
    EXPECT_EQ(0, Pattern::FitThroatArc(300, 100, 50, 20, 90, -50, 100, 0, &radius, &sweep,
                                       &target, 0, 0));
    EXPECT_DOUBLE_EQ(q, radius);
    EXPECT_DOUBLE_EQ(legAngle, sweep);
    EXPECT_DOUBLE_EQ(rest, target);
}
