/*
 * Builds parts from short paths and runs the builder's checks for points where several paths meet
 * and for lines lying on each other. Findings are kept as groups in the builder, one per point or
 * pair. The return values run opposite ways: CheckMultiplePaths gives 1 when it found something,
 * CheckOverlays gives 1 when it found nothing.
 */
#include "testing/VokTest.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "geometry/tests/IslandSetupScope.h"

using islandtest::Path;
using islandtest::SetupScope;

TEST(IslandPathChecksTest, ThreeEndsAtAPointFormOneMultiplePathGroup)
{
    SetupScope scope(0.01, 1.0, 0);
    Part part;
    Path(part, {{0, 0}, {10, 0}});
    Path(part, {{10, 0}, {20, 0}});
    Path(part, {{10.004, 0}, {10, 10}});   // within the gap tolerance of the junction
    Path(part, {{0, 0}, {0, 10}});         // a plain junction of two ends
    IslandBuilder builder(&part);
    EXPECT_EQ(1, builder.CheckMultiplePaths());
    ASSERT_EQ(1, builder.MultiplePathCount());
    EXPECT_EQ(3, builder.MultiplePaths.At(0)->Count());
    // The grouped ends lie at 10 and 10.004, so the group's position is checked only to within the
    // tolerance.
    EXPECT_NEAR(10, builder.MultiplePaths.At(0)->position.X(), 0.01);
}

TEST(IslandPathChecksTest, ShortElementsAreRemovedBeforeTheMultiplePathCheck)
{
    SetupScope scope(0.01, 1.0, 0);
    Part part;
    Path(part, {{0, 0}, {10, 0}});
    Path(part, {{10, 0}, {20, 0}});
    // At 0.005 long this is below the tolerance of 0.01. If it stayed, it would bring a third end
    // to (10, 0) and form a group; once it is removed, a plain junction of two ends remains.
    Island* tiny = Path(part, {{10, 0}, {10.005, 0}});
    Path(part, {{50, 0}, {50.002, 0}, {60, 0}});
    IslandBuilder builder(&part);
    EXPECT_EQ(0, builder.CheckMultiplePaths());
    // The island of one short element is gone; the other lost its short one.
    ASSERT_EQ(3, part.Count());
    for (int32_t i = 0; i < part.Count(); ++i) {
        // Compares addresses only, since the removed island must no longer be dereferenced.
        EXPECT_NE(tiny, part.IslandAt(i));
        EXPECT_EQ(1, ElementCursor(0, part.IslandAt(i)).Count());
    }
}

TEST(IslandPathChecksTest, OverlaysAreFoundOncePerPairOfElements)
{
    SetupScope scope(0.01, 1.0, 0);
    struct Case { const char* name; Point2D a0, a1, b0, b1; int32_t overlays; } cases[] = {
        {"shared end only", {0, 0}, {10, 0}, {10, 0}, {20, 0}, 0},
        {"half overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, 1},
        {"stored twice", {0, 0}, {10, 0}, {0, 0}, {10, 0}, 1},
        {"twice, reversed", {0, 0}, {10, 0}, {10, 0}, {0, 0}, 1},
        {"crossing", {0, -5}, {0, 5}, {-5, 0}, {5, 0}, 0},
    };
    for (const Case& c : cases) {
        Part part;
        Path(part, {c.a0, c.a1});
        Path(part, {c.b0, c.b1});
        IslandBuilder builder(&part);
        EXPECT_EQ(c.overlays ? 0 : 1, builder.CheckOverlays()) << c.name;
        ASSERT_EQ(c.overlays, builder.OverlayCount()) << c.name;
        if (c.overlays) {
            DefGroup* group = builder.Overlays.At(0);
            ASSERT_EQ(2, group->Count());
            EXPECT_EQ(2u, group->entries.At(0)->endCode);
            // The two entries must come from different islands, so a line is not paired with
            // itself.
            EXPECT_NE(group->entries.At(0)->cursor->island, group->entries.At(1)->cursor->island);
        }
    }
}

TEST(IslandPathChecksTest, NotchConnectorAndSlitSectionsAreNeverOverlays)
{
    SetupScope scope(0.01, 1.0, 0);
    for (int32_t kind : {int32_t(Section::NotchConnector), int32_t(Section::SlitType)}) {
        Part part;
        Path(part, {{0, 0}, {10, 0}});
        Island* slit = Path(part, {{0, 0}, {10, 0}});
        // Without this kind the two identical lines would count as one overlay, like the "stored
        // twice" case above.
        slit->SectionAt(0)->joinKind = kind;
        IslandBuilder builder(&part);
        EXPECT_EQ(1, builder.CheckOverlays()) << kind;
    }
    // A builder made without a part returns 0, the same value as when overlays are found, so the
    // result alone does not tell the two apart.
    IslandBuilder empty(nullptr);
    EXPECT_EQ(0, empty.CheckOverlays());
}
