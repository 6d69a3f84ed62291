/*
 * Checks how a line segment keeps service entries, and how an entry makes, reuses and gives up
 * sections in its design object. The calls build on each other: EnsureService creates the entry,
 * PlaceServiceSection gives it a base section, and JoinAtStart then moves section ends so that
 * linked segments meet. Entries refer to their sections by index into the design's list, where a
 * removed section can leave a null slot. Sections other than the base are spares, which serve as
 * bridges between lines that do not touch.
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>

#include "design/DesignConstraints.h"
#include "design/DesignObj.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "views/zones/LineSegment.h"
#include "views/zones/SegmentService.h"

namespace {

// The axes are compared one by one, so a failure shows which coordinate is off, and the label
// tells which line it belongs to.
void ExpectPoint(const Point3D& expected, const Point3D& p, const std::string& what)
{
    EXPECT_NEAR(expected.x, p.x, 1e-6) << what;
    EXPECT_NEAR(expected.y, p.y, 1e-6) << what;
    EXPECT_NEAR(expected.z, p.z, 1e-6) << what;
}

// Null slots are skipped, so this falls when a section is removed even if the list keeps its
// length.
int32_t LiveSections(DesignObj& design)
{
    int32_t n = 0;
    for (int32_t i = 0; i < design.sections.Count(); ++i)
        n += design.sections.At(i) ? 1 : 0;
    return n;
}

// Two level segments meeting at a corner, the second linked to the first.
struct Corner
{
    Corner() : first(Point3D(0, 0, 0), Point3D(1000, 0, 0)),
               second(Point3D(1000, 0, 0), Point3D(1000, 1000, 0))
    {
        // The links hold the addresses of this object's own members, so a Corner must not be
        // copied or moved.
        first.endLinks.InsertAt(&second, -1);
        second.startLinks.InsertAt(&first, -1);
    }
    ~Corner()
    {
        // The links are emptied before the members are destroyed, as each segment would otherwise
        // still point at the other while one of them is already gone.
        first.endLinks.Clear();
        second.startLinks.Clear();
    }
    LineSegment first;
    LineSegment second;
};

TEST(SegmentServiceTest, EntriesAreFoundByIdAndNameAndKeepTheirDesignObject)
{
    DesignObj a, b;
    a.SetId(11);
    b.SetId(12);
    LineSegment segment(Point3D(0, 0, 0), Point3D(1000, 0, 0));
    segment.EnsureService(&a, 3, u"Supply");
    segment.EnsureService(&a, 3, u"SUPPLY");
    segment.EnsureService(&a, 4, u"Return");
    // Three calls leave two entries. An entry is matched by id and name together, and the name
    // ignores case, so "Supply" and "SUPPLY" under id 3 are one.
    ASSERT_EQ(2, segment.services.Count());
    EXPECT_EQ(segment.services.At(0), segment.FindService(3, u"supply"));
    EXPECT_EQ(nullptr, segment.FindService(3, u"Return"));
    EXPECT_EQ(11u, segment.services.At(0)->designObjectId);

    // a section made for the entry goes when the entry moves to another
    // design object
    DesignConstraints constraints;
    ASSERT_NE(nullptr, segment.PlaceServiceSection(3, u"Supply", Point3D(0, 0, 0),
                                                   Point3D(1000, 0, 0), Point3D(), constraints));
    EXPECT_EQ(1, LiveSections(a));
    segment.EnsureService(&b, 3, u"Supply");
    // The move takes the section and both its end nodes out of the old design object. The entry
    // itself stays at index 0, and its base index of -1 says that it has no section in the new one
    // yet.
    EXPECT_EQ(0, LiveSections(a));
    EXPECT_EQ(1, a.removedSections.Count());
    EXPECT_EQ(2, a.removedNodes.Count());
    EXPECT_EQ(&b, segment.services.At(0)->design);
    EXPECT_EQ(-1, segment.services.At(0)->baseSectionIndex);

    // copies carry their entries
    LineSegment copy(segment);
    ASSERT_EQ(2, copy.services.Count());
    // The copy has entry objects of its own, so a change to one segment's entries does not reach
    // the other's.
    EXPECT_NE(segment.services.At(1), copy.services.At(1));
    EXPECT_EQ(4, copy.services.At(1)->serviceId);
}

TEST(SegmentServiceTest, BridgesAreSparesMadeLikeTheBaseSection)
{
    DesignObj design;
    design.SetId(5);
    LineSegment segment(Point3D(0, 0, 0), Point3D(1000, 0, 0));
    segment.EnsureService(&design, 1, u"");
    SegmentService& entry = *segment.services.At(0);
    EXPECT_EQ(nullptr, entry.NextSection());   // no base section yet
    DesignConstraints constraints;
    LineSection* base = segment.PlaceServiceSection(1, u"", Point3D(0, 0, 0), Point3D(1000, 0, 0),
                                                    Point3D(), constraints);
    ASSERT_NE(nullptr, base);
    // The base is changed before the first spare is asked for, because the spare takes its values
    // from it: justification 6 becomes 4 and the no-hangers flag is carried over.
    base->Justification = 6;
    base->Flags |= LineSection::FlagNoHangers;
    LineSection* bridge = entry.NextSection();
    ASSERT_NE(nullptr, bridge);
    EXPECT_EQ(4, bridge->Justification);
    EXPECT_EQ(1, bridge->IsNoHangers());
    EXPECT_EQ(bridge, entry.NextSection());   // the spare is handed out again
    ASSERT_EQ(1, entry.spareSectionIndices.Count());
    EXPECT_EQ(bridge, design.sections.At(entry.spareSectionIndices.At(0)));

    struct Case
    {
        int32_t justification, bridged;
    };
    // Justifications 1 and 2 become 9, 5 and 7 become 3, and 6 and 8 become 4. The values 9, 3 and
    // 0 come back unchanged.
    const Case cases[] = {{1, 9}, {2, 9}, {5, 3}, {7, 3}, {6, 4}, {8, 4}, {9, 9}, {3, 3}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.bridged, BridgeJustification(c.justification)) << c.justification;

    // a fill keeps the base by index and the handed-out sections as spares
    segment.BeginFillAll();
    EXPECT_EQ(base, entry.currentSection);
    ASSERT_EQ(1, entry.madeSections.Count());
    segment.EndFillAll();
    // During the fill the base is held by pointer in currentSection. Afterwards that is null and
    // the base is found through its index again, while the spare made earlier is still the only
    // one.
    EXPECT_EQ(nullptr, entry.currentSection);
    EXPECT_EQ(base, entry.GetBaseSection());
    ASSERT_EQ(1, entry.spareSectionIndices.Count());

    segment.ClearServices();
    EXPECT_EQ(0, segment.services.Count());
    EXPECT_EQ(0, LiveSections(design));
    // Clearing the entries withdraws the spare as well as the base, hence two removed sections.
    EXPECT_EQ(2, design.removedSections.Count());
}

TEST(SegmentServiceTest, PlacingAgainReusesTheSectionUnlessItMoved)
{
    DesignObj design;
    design.SetId(5);
    LineSegment segment(Point3D(0, 0, 0), Point3D(1000, 0, 0));
    segment.EnsureService(&design, 1, u"");
    DesignConstraints constraints, other;
    // The different name makes this a second set of constraints in the design, so the reused
    // section ends up with index 1 and the design with two sets.
    other.name = u"Other";
    LineSection* first = segment.PlaceServiceSection(1, u"", Point3D(0, 50, 0), Point3D(1000, 50, 0),
                                                     Point3D(), constraints);
    ASSERT_NE(nullptr, first);
    // along the same line: the same section with the new constraints
    EXPECT_EQ(first, segment.PlaceServiceSection(1, u"", Point3D(100, 50, 0), Point3D(900, 50, 0),
                                                 Point3D(), other));
    EXPECT_EQ(1, first->ConstraintIndex);
    EXPECT_EQ(2, design.constraints.Count());
    // moved sideways: a new section in the same slot
    LineSection* moved = segment.PlaceServiceSection(1, u"", Point3D(0, 80, 0), Point3D(1000, 80, 0),
                                                     Point3D(), other);
    ASSERT_NE(nullptr, moved);
    EXPECT_NE(first, moved);
    // Going from y = 50 to y = 80 leaves the old line, so the first section is moved to the
    // removed list. Its slot 0 is filled again, which keeps the entry's index valid.
    EXPECT_EQ(moved, design.sections.At(0));
    EXPECT_EQ(1, design.removedSections.Count());
    EXPECT_EQ(first, design.removedSections.At(0));
    ExpectPoint(Point3D(0, 80, 0), moved->GetStartPoint(), "moved start");
    // too short for a section
    EXPECT_EQ(nullptr, segment.PlaceServiceSection(1, u"", Point3D(5, 5, 5), Point3D(5, 5, 5),
                                                   Point3D(), other));
}

// The services share id 7 and differ by name and design object. Joining must pair each line with
// its own continuation round the corner, not with a neighbour's.
TEST(SegmentServiceTest, ThreeServicesAtACornerBecomeThreeJoinedDesignLines)
{
    Corner corner;
    DesignObj designs[3];
    DesignConstraints constraints;
    for (int32_t i = 0; i < 3; ++i) {
        designs[i].SetId(100 + i);
        // For i = 0 the offset is 100: the first line is placed from (0, 100) to (950, 100) and
        // the second from (900, 50) upwards. They cross at (900, 100), so both have to be cut back
        // to that point.
        const double o = 100.0 * (i + 1);
        const VokText name(i == 0 ? u"Supply" : i == 1 ? u"Return" : u"Chilled");
        corner.first.EnsureService(&designs[i], 7, name);
        corner.second.EnsureService(&designs[i], 7, name);
        // the services run side by side, on the inside of the corner
        corner.first.PlaceServiceSection(7, name, Point3D(0, o, 0), Point3D(1000 - 50, o, 0),
                                         Point3D(), constraints);
        corner.second.PlaceServiceSection(7, name, Point3D(1000 - o, 50, 0),
                                          Point3D(1000 - o, 1000, 0), Point3D(), constraints);
    }
    // The first segment has no start links, so this call must leave its lines' starts at x = 0.
    // The corner is joined by the second segment's call.
    corner.first.JoinAtStart();
    corner.second.JoinAtStart();
    for (int32_t i = 0; i < 3; ++i) {
        const double o = 100.0 * (i + 1);
        DesignObj& design = designs[i];
        const std::string what = "service " + std::to_string(i);
        // Lines at the same height meet by moving their ends, so no bridge may have been added.
        ASSERT_EQ(2, LiveSections(design)) << what;
        LineSection* along = corner.first.services.At(i)->GetBaseSection();
        LineSection* up = corner.second.services.At(i)->GetBaseSection();
        ASSERT_NE(nullptr, along);
        ASSERT_NE(nullptr, up);
        // the two lines meet where the service turns
        ExpectPoint(Point3D(1000 - o, o, 0), along->GetEndPoint(), what);
        ExpectPoint(Point3D(1000 - o, o, 0), up->GetStartPoint(), what);
        ExpectPoint(Point3D(0, o, 0), along->GetStartPoint(), what);
        ExpectPoint(Point3D(1000 - o, 1000, 0), up->GetEndPoint(), what);
    }
}

// Seen from above the lines cross at (900, 100), but they lie at heights 0 and 200. Both are cut
// back to the crossing, and a vertical section from (900, 100, 0) to (900, 100, 200) closes the
// gap.
TEST(SegmentServiceTest, LinesAtDifferentHeightsAreBridgedSquare)
{
    Corner corner;
    DesignObj design;
    design.SetId(9);
    DesignConstraints constraints;
    corner.first.EnsureService(&design, 2, u"");
    corner.second.EnsureService(&design, 2, u"");
    corner.first.PlaceServiceSection(2, u"", Point3D(0, 100, 0), Point3D(950, 100, 0), Point3D(),
                                     constraints);
    corner.second.PlaceServiceSection(2, u"", Point3D(900, 50, 200), Point3D(900, 1000, 200),
                                      Point3D(), constraints);
    corner.second.JoinAtStart();
    LineSection* along = corner.first.services.At(0)->GetBaseSection();
    LineSection* up = corner.second.services.At(0)->GetBaseSection();
    ExpectPoint(Point3D(900, 100, 0), along->GetEndPoint(), "lower line");
    ExpectPoint(Point3D(900, 100, 200), up->GetStartPoint(), "upper line");
    ASSERT_EQ(3, LiveSections(design));
    // The bridge is a spare of the second segment's entry, the one whose start was joined, and is
    // found through that entry's index list.
    ASSERT_EQ(1, corner.second.services.At(0)->spareSectionIndices.Count());
    LineSection* bridge = design.sections.At(corner.second.services.At(0)->spareSectionIndices.At(0));
    ASSERT_NE(nullptr, bridge);
    // The bridge shares its end nodes with the two lines and does not just touch them by position.
    // It takes its constraints from the upper line.
    EXPECT_EQ(along->EndNode, bridge->StartNode);
    EXPECT_EQ(up->StartNode, bridge->EndNode);
    EXPECT_EQ(up->ConstraintIndex, bridge->ConstraintIndex);

    // lines already meeting, and parallel lines apart, are left alone
    Corner straight;
    // Moving the end turns the corner into a straight run. The two lines are then parallel and 300
    // apart in height, with no crossing to cut back to, so no section is added and the lower line
    // keeps its end.
    straight.second.end = Point3D(2000, 0, 0);
    DesignObj line;
    line.SetId(10);
    straight.first.EnsureService(&line, 2, u"");
    straight.second.EnsureService(&line, 2, u"");
    straight.first.PlaceServiceSection(2, u"", Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(),
                                       constraints);
    straight.second.PlaceServiceSection(2, u"", Point3D(1000, 0, 300), Point3D(2000, 0, 300),
                                        Point3D(), constraints);
    straight.second.JoinAtStart();
    EXPECT_EQ(2, LiveSections(line));
    ExpectPoint(Point3D(1000, 0, 0), straight.first.services.At(0)->GetBaseSection()->GetEndPoint(),
                "parallel");
}

}  // namespace
