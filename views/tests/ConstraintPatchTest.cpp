// Constraint patches of a multiple-service line and their lists.
#include "testing/VokTest.h"

#include <vector>

#include "design/DesignConstraints.h"
#include "views/framelayout/ConstraintPatch.h"

namespace {

// Checks the functions that compare, copy and look up lists of ConstraintPatch, where a patch
// joins an object id to constraints. Equality must disregard order but pair patches one to one,
// while inserting and assigning must make copies and indexes out of range must be harmless. The
// helpers build lists from ids and shapes, the shape being the one constraint varied here.
DesignConstraints Shaped(int32_t shape)
{
    DesignConstraints constraints;
    constraints.SetShape(shape);
    return constraints;
}

struct PatchSpec
{
    int64_t id;
    int32_t shape;
};

void Fill(DynPtrArray<ConstraintPatch>& list, const std::vector<PatchSpec>& specs)
{
    // The lists are made with true and so own the patches put in here.
    for (const PatchSpec& s : specs)
        list.InsertAt(new ConstraintPatch(s.id, Shaped(s.shape)), -1);
}

} // namespace

TEST(ConstraintPatchTest, ListsAreEqualWhenEveryPatchHasItsOwnPartner)
{
    struct Case
    {
        const char* what;
        std::vector<PatchSpec> a;
        std::vector<PatchSpec> b;
        bool equal;
    };
    const Case cases[] = {
        {"both empty", {}, {}, true},
        {"other order", {{1, 1}, {2, 3}}, {{2, 3}, {1, 1}}, true},
        {"other length", {{1, 1}}, {{1, 1}, {1, 1}}, false},
        {"other constraints", {{1, 1}}, {{1, 3}}, false},
        // one id patched twice: each patch finds its own partner
        {"one id twice, reordered", {{1, 1}, {1, 3}}, {{1, 3}, {1, 1}}, true},
        {"a duplicate against two others", {{1, 1}, {1, 1}}, {{1, 1}, {1, 3}}, false},
        {"a duplicate against another id", {{1, 1}, {1, 1}}, {{1, 1}, {2, 1}}, false},
    };
    for (const Case& c : cases) {
        DynPtrArray<ConstraintPatch> a(true), b(true);
        Fill(a, c.a);
        Fill(b, c.b);
        EXPECT_EQ(c.equal, PatchListsEqual(a, b)) << c.what;
        // A search that didn't use up partners would find both {1, 1} patches in {{1, 1}, {1, 3}}
        // and call the lists equal, yet fail on {1, 3} when swapped. Both orders must give the
        // same answer.
        EXPECT_EQ(c.equal, PatchListsEqual(b, a)) << c.what << " (swapped)";
    }
}

TEST(ConstraintPatchTest, ListOperationsCopyAndAnswerOutOfRangeWithDefaults)
{
    DynPtrArray<ConstraintPatch> list(true);
    EXPECT_EQ(1, InsertPatchCopy(list, ConstraintPatch(5, Shaped(1)), -1));
    EXPECT_EQ(2, InsertPatchCopy(list, ConstraintPatch(6, Shaped(3)), 0));
    // An index past the end appends, as -1 does, and 0 puts the patch in front: the ids now run 6,
    // 5, 7. The result is the new count.
    EXPECT_EQ(3, InsertPatchCopy(list, ConstraintPatch(7, Shaped(1)), 99));
    EXPECT_EQ(6, PatchAt(list, 0).objectId);
    EXPECT_EQ(7, PatchAt(list, 2).objectId);

    // the shared out-of-range patch comes back as a default every time
    PatchAt(list, -1).objectId = 44;
    EXPECT_EQ(0, PatchAt(list, -1).objectId);
    EXPECT_EQ(0, PatchAt(list, 3).objectId);

    DynPtrArray<ConstraintPatch> copy(true);
    // Filled beforehand so that assigning has something to replace; appending would give four
    // patches.
    Fill(copy, {{9, 1}});
    AssignPatches(copy, list);
    ASSERT_EQ(3, copy.Count());
    EXPECT_NE(list.At(1), copy.At(1));
    EXPECT_TRUE(PatchListsEqual(list, copy));
    // Changes the copy alone: the patch with id 5 in the source must keep shape 1.
    copy.At(1)->constraints.SetShape(4);
    EXPECT_EQ(1, list.At(1)->constraints.GetShape());

    ConstraintPatch assigned;
    assigned = *list.At(0);
    EXPECT_EQ(6, assigned.objectId);
    EXPECT_TRUE(assigned.constraints.Equals(list.At(0)->constraints));

    DynPtrArray<DynPtrArray<ConstraintPatch>> lists(true);
    lists.InsertAt(new DynPtrArray<ConstraintPatch>(true), -1);
    AssignPatches(*lists.At(0), list);
    EXPECT_EQ(3, PatchListAt(lists, 0).Count());
    // Index 5 is out of range, so the patch goes into the spare list, which must be empty again at
    // the next such call.
    InsertPatchCopy(PatchListAt(lists, 5), ConstraintPatch(1, Shaped(1)), -1);
    EXPECT_EQ(0, PatchListAt(lists, -1).Count());
}
