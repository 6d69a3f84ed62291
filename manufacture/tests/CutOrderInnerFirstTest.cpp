/*
 * Checks inner-before-outer ordering by running the list's passes and a slow reference on the same
 * random sheets and comparing the results. The reference works on a plain vector of step pointers,
 * where one scan finds the last later step that an island encloses and one move puts the step
 * behind it. Each round tries the first pass and then the guard on a new shuffle of the same
 * steps. A separate test checks the containment rule that the ordering rests on.
 */
#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "geometry/elements/LineDef.h"
#include "geometry/tests/FlatTestParts.h"
#include "geometry/flat/Section.h"
#include "manufacture/nesting/CutOrderInnerFirst.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/nesting/NestIslands.h"
#include "manufacture/tests/NestTestSupport.h"

using nesttest::Box;

namespace {

bool Encloses(Island& a, Island& b)
{
    // The crossing rule makes a cut path that runs over an outline count as enclosed, so it is cut
    // before the outline frees the part.
    if (&a == &b)
        return false;
    if (a.cutSide == Island::Outer && b.cutSide == Island::Central && nestisland::Crosses(a, b))
        return true;
    // The strict comparison means two islands of equal length never enclose each other here, so
    // they cannot keep jumping over one another.
    return nestisland::Contains(a, b) &&
           std::fabs(nestisland::CutLength(a)) > std::fabs(nestisland::CutLength(b));
}

void MoveAfter(std::vector<CutOrderPos*>& steps, int i, int k)
{
    // Expects k > i. Erasing shifts the later steps down by one, so inserting at k lands directly
    // behind the step that was at k. With A B C D, i = 0 and k = 2, erasing leaves B C D and
    // inserting gives B C A D.
    CutOrderPos* step = steps[i];
    steps.erase(steps.begin() + i);
    steps.insert(steps.begin() + k, step);
}

int LastEnclosed(std::vector<CutOrderPos*>& steps, Island& a, int i)
{
    // Scanning from the end makes the first hit the last enclosed step, so one move takes the
    // outer step past all those it encloses.
    for (int k = int(steps.size()) - 1; k > i; --k)
        if (Encloses(a, *steps[k]->AttachedIsle))
            return k;
    return -1;
}

// Inner before outer by scanning every later step, as it was defined.
void PlainCutInnerFirst(std::vector<CutOrderPos*>& steps)
{
    const int n = int(steps.size());
    for (int i = 0; i < n; ++i) {
        // After a move another step has slid into place i, so the same place is examined again.
        // The cap of 2n examinations ends the loop even if steps keep trading places.
        for (int examined = 0; examined < 2 * n; ++examined) {
            Island& a = *steps[i]->AttachedIsle;
            const VokText code = nestisland::ToolCode(a);
            if (!(code.EqualsExact(VokText(u"CT")) || code.EqualsExact(VokText(u"BT"))) ||
                nestisland::IsControlled(a) || i == n - 1)
                break;
            const int k = LastEnclosed(steps, a, i);
            if (k < 0)
                break;
            MoveAfter(steps, i, k);
        }
    }
}

void PlainKeepInnerBeforeOuter(std::vector<CutOrderPos*>& steps)
{
    // Unlike the pass above, this one ignores tool codes and control and skips only Central
    // islands. It repeats until a whole pass moves nothing, at most n times.
    const int n = int(steps.size());
    for (int pass = 0; pass < n; ++pass) {
        bool changed = false;
        for (int i = 0; i < n; ++i) {
            if (steps[i]->AttachedIsle->cutSide == Island::Central)
                continue;
            const int k = LastEnclosed(steps, *steps[i]->AttachedIsle, i);
            if (k >= 0) {
                MoveAfter(steps, i, k);
                changed = true;
                // The step that slid into place i has not been examined yet, so this cancels the
                // loop's increment.
                --i;
            }
        }
        if (!changed)
            break;
    }
}

Island* Path(double x0, double y0, double x1, double y1)
{
    Island* island = new Island(Island::Central);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(x0, y0, x1, y1, 0));
    island->InsertSection(s);
    return island;
}

// A sheet in a random order: frames holding parts holding holes, touching
// and overlapping boxes, marking-tool steps that never move, and cut paths
// across outlines.
void RandomSheet(std::mt19937& random, nesttest::IslandSet& islands, CutOrderList& list)
{
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Island*> made;
    for (int f = 0; f < 3; ++f) {
        const double fx = f * 400;
        made.push_back(Box(Island::Outer, fx, 0, fx + 380, 380));
        for (int p = 0; p < 6; ++p) {
            // The random shift stays below 20 while columns are 120 apart and parts 90 wide, so
            // neighbours keep at least 10 between them and every part stays inside its frame.
            const double x = fx + 10 + (p % 3) * 120 + unit(random) * 20, y = 10 + (p / 3) * 180;
            Island* part = Box(Island::Outer, x, y, x + 90, y + 150);
            // The guard has no tool test, so it can still move these parts.
            if (unit(random) < 0.3)
                part->SectionAt(0)->ToolName(0) = u"MT1";
            made.push_back(part);
            for (int h = 0; h < 3; ++h)
                made.push_back(Box(Island::Inner, x + 10 + h * 25, y + 20, x + 30 + h * 25, y + 40 + unit(random) * 60));
            if (unit(random) < 0.5)
                made.push_back(Path(x - 5, y + 75, x + 20, y + 75));
        }
    }
    std::shuffle(made.begin(), made.end(), random);
    for (Island* island : made)
        islands.Step(list, island);
}

} // namespace

// On sheets large enough for the box index, inner-before-outer and the final
// guard give the order the plain scans give.
TEST(CutInnerFirstTest, IndexedOrderMatchesThePlainScan)
{
    nesttest::Database db;
    std::mt19937 random(31);
    int moved = 0;
    for (int round = 0; round < 12; ++round) {
        nesttest::IslandSet islands;
        CutOrderList list;
        RandomSheet(random, islands, list);
        // Three frames, 18 parts and 54 holes already make 75 islands before any cut path is
        // added.
        ASSERT_GT(list.GetCount(), 40);
        std::vector<CutOrderPos*> before(list.Positions.Items(), list.Positions.Items() + list.GetCount());

        std::vector<CutOrderPos*> plain(before);
        PlainCutInnerFirst(plain);
        CutInnerFirst(list, nullptr, list.Positions);
        std::vector<CutOrderPos*> indexed(list.Positions.Items(), list.Positions.Items() + list.GetCount());
        EXPECT_EQ(plain, indexed) << "round " << round;
        moved += plain != before;

        // The guard on a fresh shuffle, where it has work to do.
        std::shuffle(before.begin(), before.end(), random);
        // The same pointers go back in another order, so the list still holds each step once.
        for (int i = 0; i < list.GetCount(); ++i)
            list.Positions.Items()[i] = before[i];
        // This reorders the shuffled vector itself, which then serves as the expected result.
        PlainKeepInnerBeforeOuter(before);
        KeepInnerBeforeOuter(list.Positions);
        std::vector<CutOrderPos*> guarded(list.Positions.Items(), list.Positions.Items() + list.GetCount());
        EXPECT_EQ(before, guarded) << "round " << round;
    }
    // Every round must have changed its order; otherwise two passes that both did nothing would
    // also agree.
    EXPECT_EQ(12, moved);
}

TEST(CutInnerFirstTest, AnOutlineHoldsItsHolesWhicheverWayItRuns)
{
    // An outline turned for cutting still encloses the hole inside it, and
    // never one beside it.
    for (bool turned : {false, true}) {
        std::unique_ptr<Island> outline(flattest::Rectangle(Island::Outer, 0, 0, 200, 100));
        if (turned)
            outline->Reverse(1);
        std::unique_ptr<Island> inside(flattest::RoundHole(100, 50, 10));
        std::unique_ptr<Island> beside(flattest::RoundHole(300, 50, 10));
        EXPECT_TRUE(nestisland::Contains(*outline, *inside)) << turned;
        EXPECT_FALSE(nestisland::Contains(*outline, *beside)) << turned;
        // Containment runs one way only, so the hole must not claim the outline around it.
        EXPECT_FALSE(nestisland::Contains(*inside, *outline)) << turned;
    }
}
