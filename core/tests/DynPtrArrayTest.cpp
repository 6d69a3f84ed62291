/*
 * Checks DynPtrArray, an array of pointers that deletes its objects only if it is told to own
 * them. Test objects write their ids to a shared record when destroyed, so the tests can check
 * which objects went, in what order and whether that happened once. Since ownership decides who
 * frees an object, each test has to delete by hand what a non-owning array holds or an owning one
 * gives back. Further tests cover capacity, bad indexes, moving ranges between arrays, and sorting
 * with a condition function.
 */
#include "testing/VokTest.h"
#include "core/UiMessage.h"
#include "core/DynPtrArray.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Objects that record their destruction, with a derived class to show that
// deleting goes through the virtual destructor.
struct PtrItem
{
    // Ids in the order of destruction, shared by all items and therefore cleared before a check
    // depends on it.
    static std::vector<int> destroyed;
    int id;
    explicit PtrItem(int i) : id(i) {}
    // A copy shows by its id: cloning item 1 gives 1001, while a shared pointer still reads 1.
    PtrItem(const PtrItem& o) : id(o.id + 1000) {}
    virtual ~PtrItem() { destroyed.push_back(id); }
};
std::vector<int> PtrItem::destroyed;

// The separate counter goes up only when the derived destructor runs, which the record in the base
// class could not show.
struct PtrItemDerived : PtrItem
{
    static int derivedDestroyed;
    explicit PtrItemDerived(int i) : PtrItem(i) {}
    ~PtrItemDerived() override { ++derivedDestroyed; }
};
int PtrItemDerived::derivedDestroyed = 0;

// Fills an array with new items of the given ids.
void PtrFill(DynPtrArray<PtrItem>& a, std::initializer_list<int> ids)
{
    // The array gets the sole pointer to each new object. An owning array frees it later; for
    // another the test must do so.
    for (int id : ids)
        a.InsertAt(new PtrItem(id), -1);
}

// A null slot is listed as -1, so that its position can be checked as well.
std::vector<int> PtrIds(DynPtrArray<PtrItem>& a)
{
    std::vector<int> out;
    for (int32_t k = 0; k < a.Count(); ++k)
        out.push_back(a.At(k) ? a.At(k)->id : -1);
    return out;
}

// Deletes what a non-owning test array still points to.
void PtrFree(DynPtrArray<PtrItem>& a)
{
    // Deleting a null slot has no effect. Clearing afterwards keeps the array from holding
    // pointers to freed objects.
    for (int32_t k = 0; k < a.Count(); ++k)
        delete a.At(k);
    a.Clear();
}

// The sort must accept conditions that say yes for equal ids and conditions that do not.
int PtrIdLessEqual(const PtrItem* a, const PtrItem* b) { return a->id <= b->id; }
int PtrIdLess(const PtrItem* a, const PtrItem* b) { return a->id < b->id; }

// A condition that notes how deep in the stack it is called.
uintptr_t g_ptrLowestStack;

// Keeps the lowest address of a local variable, which on a stack growing downwards belongs to the
// deepest call.
int PtrIdLessEqualNotingStack(const PtrItem* a, const PtrItem* b)
{
    char marker;
    uintptr_t here = reinterpret_cast<uintptr_t>(&marker);
    if (here < g_ptrLowestStack)
        g_ptrLowestStack = here;
    return a->id <= b->id;
}

std::vector<std::pair<std::u16string, std::u16string>> g_ptrNotices;

// Answers at once in place of a message box and keeps copies of the texts for the check.
int32_t PtrCaptureNotice(const UiMessageRequest& request)
{
    g_ptrNotices.emplace_back(request.text, request.caption);
    return 1; // IDOK
}

// The records are static and would otherwise carry over from the test that ran before.
class DynPtrArrayOwnership : public testing::Test
{
protected:
    void SetUp() override
    {
        PtrItem::destroyed.clear();
        PtrItemDerived::derivedDestroyed = 0;
    }
};

} // namespace

TEST(DynPtrArraySize, CapacityGrowsInSteps)
{
    struct Case { int32_t n, capacity; };
    // The capacity lies above the count even when the count falls on a step: 64 gives 72 and 512
    // gives 640. The steps get wider as the array grows. Counts of zero or less need no room, and
    // the largest count stays as it is because a further step would overflow.
    const Case cases[] = {
        {0, 0}, {-3, 0}, {1, 4}, {3, 4}, {4, 8}, {8, 16}, {64, 72}, {65, 128}, {512, 640},
        {513, 1024}, {4096, 5120}, {4097, 8192}, {65536, 73728}, {65537, 131072},
        {500000, 524288}, {500001, 1000000}, {INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DynPtrArray<int>::SteppedCapacity(c.n), c.capacity) << c.n;

    DynPtrArray<int> a;
    EXPECT_EQ(a.Items(), nullptr);
    int x = 1, y = 2;
    a.SetSize(4);
    EXPECT_EQ(a.Capacity(), 8);
    a.At(0) = &x;
    a.At(3) = &y;
    // Going from 8 to 128 slots must carry the old pointers over and set the added slots to null.
    a.SetSize(70);
    EXPECT_EQ(a.Capacity(), 128);
    EXPECT_EQ(a.At(0), &x);
    EXPECT_EQ(a.At(3), &y);
    for (int32_t k = 4; k < 70; ++k)
        ASSERT_EQ(a.At(k), nullptr) << k;
    // The capacity shrinks with the size, and what lies below the new size is kept.
    a.SetSize(2);
    EXPECT_EQ(a.Capacity(), 4);
    EXPECT_EQ(a.At(0), &x);
    // Size zero also gives up the buffer, so the item pointer is null again.
    a.SetSize(0);
    EXPECT_EQ(a.Items(), nullptr);
    EXPECT_EQ(a.Capacity(), 0);
    EXPECT_EQ(a.Count(), 0);
}

TEST(DynPtrArrayAccess, BadIndexesGiveAFreshNullCell)
{
    DynPtrArray<int> a;
    int x = 5;
    EXPECT_EQ(a.At(0), nullptr);
    EXPECT_EQ(a.Last(), nullptr);
    // With no last element this writes to a default cell. It must neither add an element nor be
    // seen by the next access.
    a.Last() = &x;
    EXPECT_EQ(a.At(0), nullptr);
    a.InsertAt(&x, -1);
    EXPECT_EQ(a.Last(), &x);
    // Index 1 equals the count and is already out of range.
    for (int32_t bad : {-1, 1, 50}) {
        int*& cell = a.At(bad);
        EXPECT_EQ(cell, nullptr) << bad;
        cell = &x;
    }
    EXPECT_EQ(a.At(-1), nullptr);
    EXPECT_EQ(a.Count(), 1);
}

TEST(DynPtrArrayEdit, InsertAt)
{
    int v[5] = {0, 1, 2, 3, 4};
    // The array holds 0, 1, 2 and receives the 4. A negative index or one from the count upwards
    // puts it at the end.
    struct Case { int32_t index; std::vector<int> expected; };
    const Case cases[] = {
        {-1, {0, 1, 2, 4}}, {3, {0, 1, 2, 4}}, {40, {0, 1, 2, 4}}, {0, {4, 0, 1, 2}},
        {1, {0, 4, 1, 2}},
    };
    for (const Case& c : cases) {
        DynPtrArray<int> a;
        for (int k = 0; k < 3; ++k)
            a.InsertAt(&v[k], -1);
        // Preset to a value the call does not produce, so the check for 1 proves that it was
        // written.
        int32_t ok = 7;
        EXPECT_EQ(a.InsertAt(&v[4], c.index, &ok), &v[4]);
        EXPECT_EQ(ok, 1);
        std::vector<int> got;
        for (int32_t k = 0; k < a.Count(); ++k)
            got.push_back(*a.At(k));
        EXPECT_EQ(got, c.expected) << c.index;
    }

    DynPtrArray<int> a;
    // Returns the new count. A null pointer makes empty slots, and a negative number adds none.
    EXPECT_EQ(a.AppendSlots(2, &v[3]), 2);
    EXPECT_EQ(a.AppendSlots(2, nullptr), 4);
    EXPECT_EQ(a.AppendSlots(-1, &v[3]), 4);
    EXPECT_EQ(a.At(1), &v[3]);
    EXPECT_EQ(a.At(2), nullptr);
    EXPECT_EQ(a.At(3), nullptr);
}

TEST_F(DynPtrArrayOwnership, RemoveAtDeletesOnlyWhenOwningAndAsked)
{
    DynPtrArray<PtrItem> owning(true);
    owning.InsertAt(new PtrItem(1), -1);
    owning.InsertAt(new PtrItemDerived(2), -1);
    owning.InsertAt(new PtrItem(3), -1);

    // Without the delete flag even an owning array gives the object up, and the caller has to free
    // it.
    PtrItem* kept = owning.RemoveAt(0, false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->id, 1);
    delete kept;
    // The object is deleted, so null comes back instead of a dangling pointer.
    EXPECT_EQ(owning.RemoveAt(0, true), nullptr);
    // Item 1 was deleted by the test itself, item 2 by the array.
    EXPECT_EQ(PtrItem::destroyed, (std::vector<int>{1, 2}));
    EXPECT_EQ(PtrItemDerived::derivedDestroyed, 1);
    EXPECT_EQ(PtrIds(owning), (std::vector<int>{3}));

    DynPtrArray<PtrItem> plain;
    PtrFill(plain, {4});
    // The flag alone is not enough: a non-owning array returns the pointer and leaves the object
    // alive.
    PtrItem* p = plain.RemoveAt(0, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PtrItem::destroyed.size(), 2u);
    delete p;
}

TEST_F(DynPtrArrayOwnership, RemoveAtTakesTheLastForBadIndexes)
{
    // One below, one equal to the count and one far beyond all remove the last element, not
    // nothing.
    for (int32_t bad : {-1, 3, 99}) {
        DynPtrArray<PtrItem> a;
        PtrFill(a, {1, 2, 3});
        PtrItem* p = a.RemoveAt(bad, true);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->id, 3) << bad;
        EXPECT_EQ(PtrIds(a), (std::vector<int>{1, 2}));
        delete p;
        PtrFree(a);
    }
    DynPtrArray<PtrItem> empty(true);
    // An empty array has no last element to fall back on and returns null.
    EXPECT_EQ(empty.RemoveAt(0, true), nullptr);
    EXPECT_EQ(empty.RemoveAt(-1, false), nullptr);
}

TEST_F(DynPtrArrayOwnership, RemoveRange)
{
    // The result is the count left over. A range reaching past the end is cut there, so 10 from
    // index 3 removes two, and objects are deleted from the back. Unlike RemoveAt, a bad start
    // removes nothing.
    struct Case { int32_t start, n, result; std::vector<int> left, destroyed; };
    const Case cases[] = {
        {1, 2, 2, {1, 4, 5}, {3, 2}},
        {3, 10, 2, {1, 2, 3}, {5, 4}},
        {0, 5, 5, {}, {5, 4, 3, 2, 1}},
        {5, 1, 5, {1, 2, 3, 4, 5}, {}},
        {-1, 1, 5, {1, 2, 3, 4, 5}, {}},
        {2, 0, 5, {1, 2, 3, 4, 5}, {}},
    };
    for (const Case& c : cases) {
        PtrItem::destroyed.clear();
        {
            DynPtrArray<PtrItem> a(true);
            PtrFill(a, {1, 2, 3, 4, 5});
            EXPECT_EQ(a.RemoveRange(c.start, c.n, true), c.result) << c.start << "+" << c.n;
            EXPECT_EQ(PtrIds(a), c.left) << c.start << "+" << c.n;
            EXPECT_EQ(PtrItem::destroyed, c.destroyed) << c.start << "+" << c.n;
            // Cleared once more, so that the check after the block sees just what the array's
            // destructor deletes.
            PtrItem::destroyed.clear();
        }
        EXPECT_EQ(PtrItem::destroyed.size(), c.left.size());
    }

    // Without the delete flag the pointers just leave the array.
    DynPtrArray<PtrItem> a(true);
    PtrFill(a, {1, 2, 3});
    // Fetched before the removal, as the array will no longer know this object and the test has to
    // free it.
    PtrItem* second = a.At(1);
    PtrItem::destroyed.clear();
    EXPECT_EQ(a.RemoveRange(1, 1, false), 1);
    EXPECT_TRUE(PtrItem::destroyed.empty());
    delete second;
}

TEST_F(DynPtrArrayOwnership, DeleteAllAndDestruction)
{
    {
        DynPtrArray<PtrItem> a(true);
        a.InsertAt(new PtrItem(1), -1);
        // A null slot must be passed over without an entry in the record.
        a.InsertAt(nullptr, -1);
        a.InsertAt(new PtrItemDerived(3), -1);
        a.DeleteAll();
        EXPECT_EQ(PtrItem::destroyed, (std::vector<int>{3, 1}));
        EXPECT_EQ(PtrItemDerived::derivedDestroyed, 1);
        EXPECT_EQ(a.Count(), 0);
        EXPECT_EQ(a.Items(), nullptr);

        // The array stays usable and still owns after DeleteAll, so its destructor deletes these
        // two, again from the back.
        PtrFill(a, {4, 5});
    }
    EXPECT_EQ(PtrItem::destroyed, (std::vector<int>{3, 1, 5, 4}));

    PtrItem::destroyed.clear();
    DynPtrArray<PtrItem> plain;
    // Lives on the stack, so a non-owning array that deleted it would do real damage.
    PtrItem item(6);
    plain.InsertAt(&item, -1);
    plain.DeleteAll();
    EXPECT_EQ(plain.Count(), 0);
    EXPECT_TRUE(PtrItem::destroyed.empty());

    PtrFill(plain, {7, 8});
    // The argument turns ownership on before deleting, and it stays on afterwards.
    plain.DeleteAll(true);
    EXPECT_TRUE(plain.Owns());
    EXPECT_EQ(PtrItem::destroyed, (std::vector<int>{8, 7}));
}

// A long list is deleted in runs with the heap's freed blocks merged
// between them: every object goes once, from the last, null slots skipped.
TEST_F(DynPtrArrayOwnership, DeleteAllOfALongListAcrossHeapMerges)
{
    // More than three MergeRun lengths beyond MergeListLength, so that several merges fall within
    // one deletion.
    const int n = VokHeap::MergeListLength + 3 * VokHeap::MergeRun + 7;
    DynPtrArray<PtrItem> a(true);
    std::vector<int> expected;
    for (int i = 0; i < n; ++i) {
        a.InsertAt(i % 5 == 4 ? nullptr : new PtrItem(i), -1);
        // Adding at the front builds the list in reverse, the order in which the objects must go.
        if (i % 5 != 4)
            expected.insert(expected.begin(), i);
    }
    a.DeleteAll();
    EXPECT_EQ(PtrItem::destroyed, expected);
    EXPECT_EQ(a.Count(), 0);
}

TEST_F(DynPtrArrayOwnership, AssignSharesAndAssignClonesCopies)
{
    DynPtrArray<PtrItem> source;
    PtrFill(source, {1, 2});
    source.InsertAt(nullptr, -1);

    DynPtrArray<PtrItem> target(true);
    target.SetCondition(&PtrIdLess);
    PtrFill(target, {9});
    // The target owned item 9 and deletes it, then takes the same pointers as the source. Its
    // ownership and condition stay its own.
    target.Assign(source);
    EXPECT_EQ(PtrItem::destroyed, (std::vector<int>{9}));
    EXPECT_EQ(target.At(0), source.At(0));
    EXPECT_EQ(target.Count(), 3);
    EXPECT_TRUE(target.Owns());
    EXPECT_EQ(target.Condition(), &PtrIdLess);
    // Assigning to itself must not delete the objects first, as the pointers would then refer to
    // freed memory.
    target.Assign(target);
    EXPECT_EQ(target.At(1), source.At(1));
    // Both arrays now point to the same objects, which are freed through the source below. A
    // target that still owned them would delete them a second time.
    target.SetOwns(false);

    DynPtrArray<PtrItem> clones(true);
    PtrFill(clones, {8});
    PtrItem::destroyed.clear();
    // Each object is copied into a new one owned by this array, and null stays null.
    clones.AssignClones(source);
    EXPECT_EQ(PtrItem::destroyed, (std::vector<int>{8}));
    EXPECT_EQ(PtrIds(clones), (std::vector<int>{1001, 1002, -1}));
    EXPECT_NE(clones.At(0), source.At(0));
    // A second round of cloning would turn 1001 into 2001, so unchanged ids show that nothing was
    // done.
    clones.AssignClones(clones);
    EXPECT_EQ(PtrIds(clones), (std::vector<int>{1001, 1002, -1}));
    PtrFree(source);
}

TEST(DynPtrArrayEdit, AppendAllAndMoveRange)
{
    int v[6] = {0, 1, 2, 3, 4, 5};
    // Reads through every pointer and is therefore meant for arrays without null slots.
    auto values = [](DynPtrArray<int>& a) {
        std::vector<int> out;
        for (int32_t k = 0; k < a.Count(); ++k)
            out.push_back(*a.At(k));
        return out;
    };
    DynPtrArray<int> a, b;
    a.InsertAt(&v[0], -1);
    for (int k = 1; k < 6; ++k)
        b.InsertAt(&v[k], -1);

    a.AppendAll(b);
    EXPECT_EQ(values(a), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Appending an array to itself doubles it once: the six elements present at the start are
    // added, not those that arrive meanwhile.
    a.AppendAll(a);
    EXPECT_EQ(a.Count(), 12);
    EXPECT_EQ(*a.At(11), 5);

    // The result is the count of the receiving array, which starts with one element. The range is
    // cut at the end of the source, a bad start moves nothing, and without the remove flag the
    // source keeps its pointers.
    struct Case { int32_t start, n; bool remove; int32_t count; std::vector<int> moved, left; };
    const Case cases[] = {
        {1, 2, true, 3, {0, 2, 3}, {1, 4, 5}},
        {1, 2, false, 3, {0, 2, 3}, {1, 2, 3, 4, 5}},
        {3, 9, true, 3, {0, 4, 5}, {1, 2, 3}},
        {5, 1, true, 1, {0}, {1, 2, 3, 4, 5}},
        {-1, 1, true, 1, {0}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        DynPtrArray<int> to, from;
        to.InsertAt(&v[0], -1);
        for (int k = 1; k < 6; ++k)
            from.InsertAt(&v[k], -1);
        EXPECT_EQ(to.MoveRange(from, c.start, c.n, c.remove), c.count) << c.start;
        EXPECT_EQ(values(to), c.moved) << c.start;
        EXPECT_EQ(values(from), c.left) << c.start;
    }
}

TEST(DynPtrArrayEdit, AddUniqueAndRotate)
{
    int v[5] = {0, 1, 2, 3, 4};
    DynPtrArray<int> a;
    for (int k = 0; k < 4; ++k)
        a.InsertAt(&v[k], -1);
    // Returns 0 when the pointer is already there and 1 when it was added.
    EXPECT_EQ(a.AddUnique(&v[0]), 0);
    EXPECT_EQ(a.AddUnique(&v[3]), 0);
    EXPECT_EQ(a.AddUnique(&v[2], 100), 0);
    // The limit is the number of slots searched from the front: three slots cover indexes 0 to 2,
    // and this pointer stands at index 3.
    EXPECT_EQ(a.AddUnique(&v[3], 3), 1); // beyond the limit: appended again
    EXPECT_EQ(a.Count(), 5);
    // A negative limit searches the whole array, as the repeated call shows by finding the pointer
    // in the last slot.
    EXPECT_EQ(a.AddUnique(&v[4], -1), 1);
    EXPECT_EQ(a.AddUnique(&v[4], -1), 0);
    DynPtrArray<int> empty;
    EXPECT_EQ(empty.AddUnique(&v[0], 4), 1);
    EXPECT_EQ(empty.Count(), 1);

    struct Case { int32_t n; const char* expected; };
    // A positive count moves that many elements from the front to the end and wraps, so 4 acts
    // like 1 for three elements. A count of -1 brings the last to the front, but -5 changes
    // nothing, so negative counts do not wrap.
    const Case cases[] = {
        {-1, "cab"}, {1, "bca"}, {2, "cab"}, {3, "abc"}, {4, "bca"}, {0, "abc"},
        {-3, "abc"}, {-5, "abc"},
    };
    char letters[3] = {'a', 'b', 'c'};
    for (const Case& c : cases) {
        DynPtrArray<char> r;
        // The loop variable must be a reference: the array keeps the address, and a copy would be
        // gone after each step.
        for (char& ch : letters)
            r.InsertAt(&ch, -1);
        r.Rotate(c.n);
        std::string got;
        for (int32_t k = 0; k < r.Count(); ++k)
            got += *r.At(k);
        EXPECT_EQ(got, c.expected) << c.n;
    }
}

TEST(DynPtrArraySort, NoConditionReportsAndLeavesTheOrder)
{
    DynPtrArray<PtrItem> a(true);
    PtrFill(a, {3, 1, 2});
    g_ptrNotices.clear();
    UiMessageHandler previous = SetUiMessageHandler(&PtrCaptureNotice);
    // Each sort call without a condition reports once and returns, so the two calls make two
    // messages.
    a.SortAll();
    a.Sort(0, 1);
    SetUiMessageHandler(previous);
    // Stops here on a wrong number, since the checks below index into the list.
    ASSERT_EQ(g_ptrNotices.size(), 2u);
    EXPECT_EQ(VokTestNarrow(g_ptrNotices[0].first.c_str()), "Sort has no Condition defined");
    EXPECT_EQ(VokTestNarrow(g_ptrNotices[0].second.c_str()), "DynPtrArray Error");
    EXPECT_EQ(PtrIds(a), (std::vector<int>{3, 1, 2}));
}

TEST(DynPtrArraySort, AgreesWithAReferenceSort)
{
    std::mt19937 rng(11);
    for (auto condition : {&PtrIdLessEqual, &PtrIdLess}) {
        for (int round = 0; round < 40; ++round) {
            // Lengths 0 to 19 come first, one per round, followed by random ones below 500.
            int n = round < 20 ? round : int(rng() % 500);
            // Every third round draws from three ids only and so produces long groups of equal
            // elements.
            int range = (round % 3 == 0) ? 3 : 1000;
            std::vector<int> ids;
            DynPtrArray<PtrItem> a(true);
            a.SetCondition(condition);
            for (int i = 0; i < n; ++i) {
                ids.push_back(int(rng() % range));
                a.InsertAt(new PtrItem(ids.back()), -1);
            }
            a.SortAll();
            std::sort(ids.begin(), ids.end());
            ASSERT_EQ(PtrIds(a), ids) << "round " << round;
        }
    }

    // A part only; bounds beyond the ends are clamped. Sorted input of some
    // size finishes too.
    DynPtrArray<PtrItem> a(true);
    a.SetCondition(&PtrIdLessEqual);
    PtrFill(a, {9, 8, 7, 6, 5});
    // Both bounds are included: the three middle items are sorted, the outer two stay.
    a.Sort(1, 3);
    EXPECT_EQ(PtrIds(a), (std::vector<int>{9, 6, 7, 8, 5}));
    a.Sort(-2, 20);
    EXPECT_EQ(PtrIds(a), (std::vector<int>{5, 6, 7, 8, 9}));
}

TEST(DynPtrArraySort, SortedInputKeepsTheRecursionShallow)
{
    for (bool descending : {false, true}) {
        DynPtrArray<PtrItem> a(true);
        a.SetCondition(&PtrIdLessEqualNotingStack);
        const int n = 4000;
        // Ids run upwards from 0 or downwards from 4000, so the sorted array starts at 0 or at 1.
        for (int i = 0; i < n; ++i)
            a.InsertAt(new PtrItem(descending ? n - i : i), -1);
        char top;
        g_ptrLowestStack = reinterpret_cast<uintptr_t>(&top);
        a.SortAll();
        // One nested call per element would need far more than the roughly four bytes each that
        // this limit leaves for 4000 items.
        EXPECT_LT(reinterpret_cast<uintptr_t>(&top) - g_ptrLowestStack, 16384u);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(a.At(i)->id, descending ? i + 1 : i);
    }
}
