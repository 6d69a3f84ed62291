/*
 * Pins how a list of integer points allocates in steps, refuses a repeat of its last point, clones
 * itself and shifts its points. A set of such lists is then driven through NewList, AddList, Clone
 * and Append. New points go into the set's last list, so a further list is opened only once that
 * one holds something. Lists and sets made by Clone belong to the caller, who deletes them.
 */
#include "testing/VokTest.h"
#include "core/PointList.h"

TEST(PointList, GrowsInStepsAndSkipsRepeatedPoints)
{
    PointList list(16);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Points(), nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(list.AddPoint(IntPoint(i, 0)), 1);
    EXPECT_EQ(list.Capacity(), 16);
    list.AddPoint(IntPoint(16, 0));
    EXPECT_EQ(list.Capacity(), 32);
    EXPECT_EQ(list.Count(), 17);
    EXPECT_EQ(list.At(16), IntPoint(16, 0));
    // Index 17 is one past the last point and answers with a zero point.
    EXPECT_EQ(list.At(17), IntPoint(0, 0));

    PointList path(0);
    EXPECT_EQ(path.Step(), 1);
    EXPECT_EQ(path.AddPoint(IntPoint(5, 5)), 1);
    EXPECT_EQ(path.AddPoint(IntPoint(5, 5)), 0);
    EXPECT_EQ(path.AddPoint(IntPoint(6, 5)), 1);
    // (5, 5) is in the list already but is no longer the last point, so it is accepted again.
    EXPECT_EQ(path.AddPoint(IntPoint(5, 5)), 1);
    EXPECT_EQ(path.Count(), 3);

    path.Clear();
    EXPECT_EQ(path.Count(), 0);
    EXPECT_EQ(path.Capacity(), 0);
    EXPECT_EQ(path.Step(), 1);
}

TEST(PointList, CopiesCloneAndOffset)
{
    const IntPoint pts[] = { { 1, 2 }, { 3, 4 }, { 5, 6 } };
    PointList list(pts, 3, 0);
    EXPECT_EQ(list.Step(), 3);
    EXPECT_EQ(list.Capacity(), 6); // 3 x (3 / 3 + 1)
    list.Offset(IntPoint(10, 20));
    // Cloned while shifted, the copy keeps (5 + 10, 6 + 20) = (15, 26) after the original moves
    // back.
    PointList* copy = list.Clone();
    list.OffsetBack(IntPoint(10, 20));
    ASSERT_EQ(copy->Count(), 3);
    EXPECT_EQ(copy->Step(), 3);
    EXPECT_EQ(copy->At(2), IntPoint(15, 26));
    EXPECT_EQ(list.At(2), IntPoint(5, 6));
    delete copy;

    list.Reserve(0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Points(), nullptr);
}

TEST(PointListSet, StartsListsOnlyAfterPoints)
{
    PointListSet set(4);
    ASSERT_EQ(set.Count(), 1);
    set.NewList();
    set.NewList();
    EXPECT_EQ(set.Count(), 1);
    set.LastList()->AddPoint(IntPoint(1, 1));
    set.NewList();
    set.NewList();
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(set.LastList()->Step(), 4);

    set.Reset();
    EXPECT_EQ(set.Count(), 1);
    EXPECT_EQ(set.LastList()->Count(), 0);
}

TEST(PointListSet, AppendCloneAndOffset)
{
    PointListSet source(8);
    source.LastList()->AddPoint(IntPoint(1, 1));
    PointList* second = new PointList(2);
    second->AddPoint(IntPoint(2, 2));
    second->AddPoint(IntPoint(3, 3));
    // With true the set takes over the list itself, so the test never deletes it; with false it
    // stores a copy, as the stack object must stay outside.
    source.AddList(second, true);
    PointList outside(2);
    outside.AddPoint(IntPoint(9, 9));
    source.AddList(&outside, false);
    ASSERT_EQ(source.Count(), 3);
    EXPECT_NE(source.List(2), &outside);

    // The new set's empty list is dropped first.
    PointListSet* copy = PointListSet::Clone(source);
    // The clone keeps its own step of 128 instead of taking the source's 8.
    EXPECT_EQ(copy->Step(), 128);
    ASSERT_EQ(copy->Count(), 3);
    EXPECT_EQ(copy->List(1)->Count(), 2);
    copy->Offset(IntPoint(1, 0));
    EXPECT_EQ(copy->List(1)->At(1), IntPoint(4, 3));
    EXPECT_EQ(source.List(1)->At(1), IntPoint(3, 3));
    copy->OffsetBack(IntPoint(1, 0));
    EXPECT_EQ(copy->List(0)->At(0), IntPoint(1, 1));

    // Appending a set to itself doubles its lists.
    copy->Append(*copy);
    EXPECT_EQ(copy->Count(), 6);
    EXPECT_EQ(copy->List(5)->At(0), IntPoint(9, 9));
    delete copy;
}
