/*
 * Checks DynArray, a doubly linked list with index access and a cursor that remembers the last
 * node reached. Helpers read the nodes directly and compare the links, count and cursor with an
 * independent walk, so an edit that leaves one of them stale is caught. Indexes out of range give
 * a default cell, which must be fresh at each access and separate for each thread. Sorting and
 * swapping relink nodes instead of moving values, and therefore references to elements have to
 * stay good. Small functions record stack depth, live objects and reported messages for the tests.
 */
#include "testing/VokTest.h"
#include "core/UiMessage.h"
#include "core/DynArray.h"
#include "core/VokText.h"
#include "core/Point2D.h"

#include <windows.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Follows the nodes rather than calling At, which would move the cursor that many tests check
// afterwards.
std::vector<int> DynListValues(DynArray<int>& list)
{
    std::vector<int> out;
    for (DynArray<int>::Node* n = list.FirstNode(); n; n = n->next)
        out.push_back(n->value);
    return out;
}

// Index -1 appends, so the values end up in the order given and the cursor on the last one.
void DynListFill(DynArray<int>& list, std::initializer_list<int> values)
{
    for (int v : values)
        list.InsertAt(v, -1);
}

// The links must agree both ways with first, last and count.
void DynListCheckLinks(DynArray<int>& list)
{
    // After the loop prev holds the last node reached, or null for an empty list, which is just
    // what LastNode must return.
    int32_t n = 0;
    DynArray<int>::Node* prev = nullptr;
    for (DynArray<int>::Node* node = list.FirstNode(); node; node = node->next) {
        // A failure here leaves this helper alone; the calling test goes on.
        ASSERT_EQ(node->prev, prev);
        prev = node;
        ++n;
    }
    EXPECT_EQ(list.LastNode(), prev);
    EXPECT_EQ(n, list.Count());
}

// The cursor, when set, must be the node standing at its index.
void DynListCheckCursor(DynArray<int>& list)
{
    // No cursor means index -1 and a null node together; one without the other is an error.
    if (list.CurrentIndex() < 0) {
        EXPECT_EQ(list.CurrentNode(), nullptr);
        return;
    }
    // Counts from the first node without using the cursor, so that a wrong cursor can't confirm
    // itself.
    DynArray<int>::Node* node = list.FirstNode();
    for (int32_t k = 0; k < list.CurrentIndex() && node; ++k)
        node = node->next;
    EXPECT_EQ(list.CurrentNode(), node);
}

// The sort has to cope with both kinds of comparison: this one also says yes for equal values, the
// next one does not.
int DynLessEqual(const int* a, const int* b) { return *a <= *b; }
int DynLess(const int* a, const int* b) { return *a < *b; }

// The handler is a plain function and has no object to store into, so the captured texts live
// here. They are copied as strings and stay valid after the request is gone.
std::vector<std::pair<std::u16string, std::u16string>> g_dynNotices;

int32_t DynCaptureNotice(const UiMessageRequest& request)
{
    g_dynNotices.emplace_back(request.text, request.caption);
    return 1; // IDOK
}

// Counts the objects alive. Both constructors add one and the destructor takes one off, while
// assignment creates no object and leaves the count alone.
struct DynCounted
{
    static int alive;
    int v;
    DynCounted(int x = 0) : v(x) { ++alive; }
    DynCounted(const DynCounted& o) : v(o.v) { ++alive; }
    DynCounted& operator=(const DynCounted& o) = default;
    ~DynCounted() { --alive; }
    bool operator==(const DynCounted& o) const { return v == o.v; }
};
int DynCounted::alive = 0;

// Reports the address of the default cell as this thread sees it. The caller may compare the
// address but not read through it, since the thread has ended by then.
DWORD WINAPI DynCellOfThread(LPVOID p)
{
    DynArray<int> other;
    *static_cast<int**>(p) = &other.At(-1);
    return 0;
}

// A compare function that notes how deep in the stack it is called.
uintptr_t g_dynLowestStack;

// The address of a local variable shows the stack depth: the Windows stack grows downwards, so the
// lowest address seen marks the deepest call.
int DynLessEqualNotingStack(const int* a, const int* b)
{
    char marker;
    uintptr_t here = reinterpret_cast<uintptr_t>(&marker);
    if (here < g_dynLowestStack)
        g_dynLowestStack = here;
    return *a <= *b;
}

} // namespace

TEST(DynArrayCursor, WalksForwardAndBackward)
{
    DynArray<int> list;
    const int n = 50000;
    for (int i = 0; i < n; ++i)
        list.InsertAt(i * 2, -1);

    // Every step of a walk moves the cursor by one; a walk that restarted
    // from an end each time would take minutes here.
    long long sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += list.At(i);
        ASSERT_EQ(list.CurrentIndex(), i);
    }
    // The second pass goes from the last element to the first and relies on the backward links.
    for (int i = n - 1; i >= 0; --i) {
        ASSERT_EQ(list.At(i), i * 2);
        ASSERT_EQ(list.CurrentIndex(), i);
    }
    // The sum of 2 * i for i below n is n * (n - 1). For 50000 that is 2499950000, more than an
    // int holds, hence the cast before multiplying.
    EXPECT_EQ(sum, (long long)n * (n - 1));
    DynListCheckCursor(list);
}

TEST(DynArrayCursor, SeekBeyondTheEndsLosesTheCursorOnly)
{
    DynArray<int> list;
    DynListFill(list, {10, 11, 12, 13, 14});
    list.At(2);
    // A failed Seek gives null and drops the cursor, but the elements stay: the next At has to
    // find its way again from an end.
    EXPECT_EQ(list.Seek(7), nullptr);
    EXPECT_EQ(list.CurrentIndex(), -1);
    EXPECT_EQ(list.CurrentNode(), nullptr);
    EXPECT_EQ(list.At(3), 13);
    list.At(1);
    EXPECT_EQ(list.Seek(-3), nullptr);
    EXPECT_EQ(list.CurrentIndex(), -1);
    EXPECT_EQ(list.At(2), 12);
    // Jumps to both ends, after which index and node must still agree.
    EXPECT_EQ(list.At(0), 10);
    EXPECT_EQ(list.At(4), 14);
    DynListCheckCursor(list);

    DynArray<int> empty;
    EXPECT_EQ(empty.Seek(0), nullptr);
    EXPECT_EQ(empty.CurrentIndex(), -1);
}

TEST(DynArrayDefaultCell, BadIndexesGiveAFreshDefault)
{
    DynArray<int> ints;
    DynListFill(ints, {1, 2, 3});
    // One below, one just past the end and one far beyond it; all three are answered with the
    // default cell.
    for (int32_t bad : {-1, 3, 100}) {
        int& cell = ints.At(bad);
        EXPECT_EQ(cell, 0) << bad;
        // The write goes to the cell. Neither the next bad access nor the list itself may show it.
        cell = 99;
    }
    EXPECT_EQ(ints.At(-1), 0);
    EXPECT_EQ(DynListValues(ints), (std::vector<int>{1, 2, 3}));

    DynArray<VokText> texts;
    VokText& t = texts.At(0);
    EXPECT_TRUE(t.IsEmpty());
    t = u"written";
    // The text written through the reference above must be gone, although the same call handed it
    // out.
    EXPECT_TRUE(texts.At(0).IsEmpty());
    texts.InsertAt(VokText(u"x"), -1);
    // Index 1 is just past the single element, so this write is lost as well.
    texts.At(1) = u"again";
    EXPECT_TRUE(texts.At(5).IsEmpty());

    DynArray<double*> pointers;
    double d = 1.0;
    pointers.At(0) = &d;
    EXPECT_EQ(pointers.At(0), nullptr);

    DynArray<DynArray<int>> lists;
    // Elements added to the cell have to go too, not just simple values.
    lists.At(0).InsertAt(5, -1);
    EXPECT_EQ(lists.At(-1).Count(), 0);

    // A point keeps its tolerance across assignment; the cell must not.
    DynArray<Point2D> points;
    // Resetting the cell by assigning a default point would leave the 0.5 behind.
    points.At(0).SetTolerance(0.5);
    points.At(0) = Point2D(1, 2);
    EXPECT_EQ(points.At(3).Tolerance(), 0.0);
    EXPECT_EQ(points.At(3).X(), 0.0);
}

TEST(DynArrayDefaultCell, EachThreadHasItsOwnCell)
{
    DynArray<int> list;
    int* mine = &list.At(-1);
    int* theirs = nullptr;
    HANDLE thread = CreateThread(nullptr, 0, &DynCellOfThread, &theirs, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The wait makes sure the thread has stored its address before it is read.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    // Without this check a thread that never wrote its result would pass the comparison below.
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
}

TEST(DynArrayEdit, InsertAt)
{
    // A negative index and any index from the count upwards append. In each case the new node
    // becomes the current one.
    struct Case { int32_t index; std::vector<int> expected; int32_t current; };
    const Case cases[] = {
        {100, {1, 2, 3, 9}, 3},
        {-1, {1, 2, 3, 9}, 3},
        {3, {1, 2, 3, 9}, 3},
        {0, {9, 1, 2, 3}, 0},
        {1, {1, 9, 2, 3}, 1},
        {2, {1, 2, 9, 3}, 2},
    };
    for (const Case& c : cases) {
        DynArray<int> list;
        DynListFill(list, {1, 2, 3});
        list.At(2); // cursor somewhere else first
        // The return value is the new count.
        EXPECT_EQ(list.InsertAt(9, c.index), 4) << c.index;
        EXPECT_EQ(DynListValues(list), c.expected) << c.index;
        EXPECT_EQ(list.CurrentIndex(), c.current) << c.index;
        EXPECT_EQ(list.CurrentNode()->value, 9) << c.index;
        DynListCheckLinks(list);
    }

    DynArray<int> list;
    // In an empty list every index leads to the first place.
    EXPECT_EQ(list.InsertAt(7, 5), 1);
    EXPECT_EQ(list.CurrentIndex(), 0);
    EXPECT_EQ(list.AppendCopies(3, 4), 4);
    EXPECT_EQ(DynListValues(list), (std::vector<int>{7, 4, 4, 4}));
    // Asking for no copies changes nothing and still returns the count.
    EXPECT_EQ(list.AppendCopies(0, 1), 4);
}

TEST(DynArrayEdit, RemoveAt)
{
    // An index outside the list removes the last element. The cursor moves to the node that took
    // over the freed place, or to the new last node when there is none: removing index 2 leaves it
    // on value 4, removing index 4 leaves it on index 3.
    struct Case { int32_t index; std::vector<int> expected; int32_t current; int currentValue; };
    const Case cases[] = {
        {-1, {1, 2, 3, 4}, 3, 4},
        {5, {1, 2, 3, 4}, 3, 4},
        {50, {1, 2, 3, 4}, 3, 4},
        {4, {1, 2, 3, 4}, 3, 4},
        {0, {2, 3, 4, 5}, 0, 2},
        {2, {1, 2, 4, 5}, 2, 4},
    };
    for (const Case& c : cases) {
        DynArray<int> list;
        DynListFill(list, {1, 2, 3, 4, 5});
        list.At(1);
        EXPECT_EQ(list.RemoveAt(c.index), 4) << c.index;
        EXPECT_EQ(DynListValues(list), c.expected) << c.index;
        EXPECT_EQ(list.CurrentIndex(), c.current) << c.index;
        EXPECT_EQ(list.CurrentNode()->value, c.currentValue) << c.index;
        DynListCheckLinks(list);
    }

    DynArray<int> list;
    EXPECT_EQ(list.RemoveAt(0), 0);
    list.InsertAt(1, -1);
    // Removing the only element must clear both ends and the cursor.
    EXPECT_EQ(list.RemoveAt(0), 0);
    EXPECT_EQ(list.FirstNode(), nullptr);
    EXPECT_EQ(list.LastNode(), nullptr);
    EXPECT_EQ(list.CurrentIndex(), -1);
    EXPECT_EQ(list.RemoveAt(-1), 0);
}

TEST(DynArrayEdit, ValuesAreCopiedInAndDestroyedWithTheirNodes)
{
    // The counter is static and outlives a test, so it starts from a known value.
    DynCounted::alive = 0;
    {
        DynArray<DynCounted> list;
        DynCounted v(1);
        // Four copies in the nodes and the local object make five.
        list.AppendCopies(4, v);
        EXPECT_EQ(DynCounted::alive, 5);
        list.RemoveAt(1);
        EXPECT_EQ(DynCounted::alive, 4);
        DynArray<DynCounted> copy;
        // Three elements are left in the list, and their copies raise the count from 4 to 7.
        copy.Assign(list);
        EXPECT_EQ(DynCounted::alive, 7);
        // Emptying the copy must not touch the objects of the list it was made from.
        copy.RemoveAll();
        EXPECT_EQ(DynCounted::alive, 4);
    }
    EXPECT_EQ(DynCounted::alive, 0);
}

TEST(DynArrayFind, StartIndexAndEquality)
{
    DynArray<int> list;
    DynListFill(list, {4, 7, 4, 9});
    // The start index is included in the search. A negative start searches from the beginning, and
    // a start at or beyond the count finds nothing.
    struct Case { int value; int32_t start; int32_t expected; };
    const Case cases[] = {
        {4, 0, 0}, {4, 1, 2}, {4, 3, -1}, {9, -5, 3}, {9, 4, -1}, {9, 100, -1}, {5, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.Find(c.value, c.start), c.expected) << c.value << " from " << c.start;

    EXPECT_EQ(list.Find(7, 0), 1);
    // A hit also moves the cursor to the element found.
    EXPECT_EQ(list.CurrentIndex(), 1);
    DynListCheckCursor(list);

    DynArray<VokText> texts;
    texts.InsertAt(VokText(u"xyz"), -1);
    texts.InsertAt(VokText(u"abc"), -1);
    // Find uses the equality of the element type, which ignores case for VokText but does not
    // accept a mere beginning.
    EXPECT_EQ(texts.Find(VokText(u"ABC"), 0), 1);
    EXPECT_EQ(texts.Find(VokText(u"ab"), 0), -1);
}

TEST(DynArrayAssign, CopiesValuesAndKeepsCompare)
{
    DynArray<VokText> a, b;
    a.InsertAt(VokText(u"one"), -1);
    a.InsertAt(VokText(u"two"), -1);
    b.InsertAt(VokText(u"old"), -1);
    // The list keeps its own compare function when it takes over the contents of another, so it
    // needs one that can be recognised.
    b.SetCompare([](const VokText*, const VokText*) { return 1; });
    auto compare = b.Compare();
    b.Assign(a);
    EXPECT_EQ(b.Count(), 2);
    EXPECT_EQ(b.CurrentIndex(), 0);
    EXPECT_EQ(b.Compare(), compare);
    // A change in the source after the assignment must not reach the copy.
    a.At(0) = u"changed";
    EXPECT_EQ(VokTestNarrow(b.At(0).CStr()), "one");
    EXPECT_EQ(VokTestNarrow(b.At(1).CStr()), "two");

    // Clearing the target first would destroy the source here, since both are the same list.
    b.Assign(b);
    EXPECT_EQ(b.Count(), 2);
    EXPECT_EQ(VokTestNarrow(b.At(1).CStr()), "two");

    DynArray<VokText> empty;
    b.Assign(empty);
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(b.CurrentIndex(), -1);
}

TEST(DynArraySort, SwapNodesRelinks)
{
    // Covers both ends, neighbours in the middle and at either end, and nodes with one between
    // them, because each needs different links changed. Equal indexes or one out of range leave
    // the order alone.
    struct Case { int32_t a, b; std::vector<int> expected; };
    const Case cases[] = {
        {0, 4, {5, 2, 3, 4, 1}},
        {4, 0, {5, 2, 3, 4, 1}},
        {1, 2, {1, 3, 2, 4, 5}},
        {3, 4, {1, 2, 3, 5, 4}},
        {0, 1, {2, 1, 3, 4, 5}},
        {1, 3, {1, 4, 3, 2, 5}},
        {2, 2, {1, 2, 3, 4, 5}},
        {-1, 2, {1, 2, 3, 4, 5}},
        {2, 5, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        DynArray<int> list;
        DynListFill(list, {1, 2, 3, 4, 5});
        // A bad index would give a reference to the default cell, so those rows hold the first
        // element instead.
        int& held = list.At(c.a < 0 || c.a > 4 ? 0 : c.a);
        int heldValue = held;
        // The cursor stays at index 1 through the swap. When that place is one of the two swapped,
        // its node must be exchanged too.
        list.At(1);
        list.SwapNodes(c.a, c.b);
        EXPECT_EQ(DynListValues(list), c.expected) << c.a << "," << c.b;
        EXPECT_EQ(list.CurrentIndex(), 1);
        DynListCheckCursor(list);
        DynListCheckLinks(list);
        // Had the values been exchanged instead of the nodes, this reference would now show the
        // other value.
        EXPECT_EQ(held, heldValue);
    }
}

TEST(DynArraySort, QuickSortMovesNodes)
{
    DynArray<int> list;
    DynListFill(list, {5, 3, 5, 1});
    // These references follow their nodes: after sorting, the one taken at the end refers to the
    // first element and still reads 1.
    int& first = list.At(0);
    int& last = list.At(3);
    list.SetCompare(&DynLessEqual);
    list.QuickSort(0, list.Count() - 1);
    EXPECT_EQ(DynListValues(list), (std::vector<int>{1, 3, 5, 5}));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(&list.At(0), &last);
    DynListCheckLinks(list);

    // A part of the list; bounds beyond the ends are clamped.
    DynArray<int> part;
    DynListFill(part, {9, 8, 7, 6, 5});
    part.SetCompare(&DynLess);
    // Both bounds are included, so 8, 7 and 6 are sorted while 9 and 5 stay in place.
    part.QuickSort(1, 3);
    EXPECT_EQ(DynListValues(part), (std::vector<int>{9, 6, 7, 8, 5}));
    part.QuickSort(-4, 40);
    EXPECT_EQ(DynListValues(part), (std::vector<int>{5, 6, 7, 8, 9}));

    // No compare function: nothing moves.
    DynArray<int> none;
    DynListFill(none, {2, 1});
    none.QuickSort(0, 1);
    EXPECT_EQ(DynListValues(none), (std::vector<int>{2, 1}));
}

TEST(DynArraySort, QuickSortAgreesWithAReferenceSort)
{
    // The fixed seed gives the same lists on every run, so a failing round can be repeated.
    std::mt19937 rng(7);
    for (auto compare : {&DynLessEqual, &DynLess}) {
        for (int round = 0; round < 40; ++round) {
            // The first twenty rounds take each length from 0 to 19, where errors at the bounds
            // would show; later ones are random below 400.
            int n = round < 20 ? round : int(rng() % 400);
            int range = (round % 3 == 0) ? 3 : 1000; // many equal values or few
            std::vector<int> values;
            DynArray<int> list;
            list.SetCompare(compare);
            for (int i = 0; i < n; ++i) {
                values.push_back(int(rng() % range));
                list.InsertAt(values.back(), -1);
            }
            // Leaves the cursor in the middle, so the check after sorting covers one that was set
            // beforehand.
            list.At(n / 2);
            // For an empty list the upper bound is -1, and the call must do nothing.
            list.QuickSort(0, n - 1);
            std::sort(values.begin(), values.end());
            ASSERT_EQ(DynListValues(list), values) << "round " << round;
            DynListCheckLinks(list);
            DynListCheckCursor(list);
        }
    }
}

TEST(DynArraySort, SortedInputKeepsTheRecursionShallow)
{
    // Sorted input splits off one element per partition; recursing into the
    // larger part would nest once per element.
    for (bool descending : {false, true}) {
        DynArray<int> list;
        list.SetCompare(&DynLessEqualNotingStack);
        const int n = 4000;
        for (int i = 0; i < n; ++i)
            list.InsertAt(descending ? n - i : i, -1);
        char top;
        // Starts at the level of this function, so that comparisons can only lower it.
        g_dynLowestStack = reinterpret_cast<uintptr_t>(&top);
        list.QuickSort(0, n - 1);
        // For 4000 elements this allows about four bytes each, less than one nested call per
        // element would take.
        EXPECT_LT(reinterpret_cast<uintptr_t>(&top) - g_dynLowestStack, 16384u);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(list.At(i), descending ? i + 1 : i);
    }
}

TEST(DynArrayConstruct, NonZeroArgumentIsReported)
{
    g_dynNotices.clear();
    UiMessageHandler previous = SetUiMessageHandler(&DynCaptureNotice);
    DynArray<int> good;
    DynArray<int> bad(3);
    // Put back before the first ASSERT, which could leave the test and keep the capturing handler
    // installed.
    SetUiMessageHandler(previous);
    // One message for two lists: the one built without an argument reports nothing.
    ASSERT_EQ(g_dynNotices.size(), 1u);
    EXPECT_EQ(VokTestNarrow(g_dynNotices[0].first.c_str()),
              "DynArray Constructor - passed a value");
    // The value is reported but otherwise ignored, and the result is an ordinary empty list.
    EXPECT_EQ(bad.Count(), 0);
    EXPECT_EQ(bad.FirstNode(), nullptr);
    EXPECT_EQ(bad.CurrentIndex(), -1);
}
