/*
 * Checks the nesting of straight pieces into stock bars: which status a run ends with, what each
 * bar holds, and how many bars are needed. A test adds stock and pieces, sets reserves and kerf
 * where it needs them, calls Run, and then reads the status and the solutions. Pieces that found
 * no bar are looked for in the pool. The last test compares the bar count with a separate simple
 * packing and with the bound given by the total length.
 */
#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "manufacture/machines/LinearNest.h"
#include "manufacture/tests/NestTestSupport.h"

namespace {

// Lists the owners of the real pieces in bar order. Kerf and reserve markers are elements of the
// bar too and carry marker values as owners, so they have to be skipped before owners are counted
// or compared.
std::vector<int32_t> PartsOf(const LinearSolution& solution)
{
    std::vector<int32_t> owners;
    for (int32_t j = 0; j < solution.ElementCount(); ++j)
        if (!solution.Element(j)->IsMarker())
            owners.push_back(solution.Element(j)->Owner());
    return owners;
}

// First-fit decreasing on one stock length, counted here on its own.
int32_t FirstFitDecreasing(std::vector<double> lengths, double stock, double kerf)
{
    // The lengths came by value, so sorting them leaves the caller's order alone.
    std::sort(lengths.begin(), lengths.end(), std::greater<double>());
    std::vector<std::pair<double, int>> bars;   // used length, pieces
    for (double l : lengths) {
        bool placed = false;
        for (auto& bar : bars) {
            // Kerf is charged only between pieces, so n pieces on a bar cost n - 1 cuts.
            const double extra = bar.second > 0 ? kerf : 0;
            // An exact fit counts. With stock 150 and no kerf, 100 opens a bar, 60 needs a second
            // one (160 is too long), and 50 goes back to the first, filling it to 150.
            if (bar.first + extra + l <= stock) {
                bar.first += extra + l;
                ++bar.second;
                placed = true;
                break;
            }
        }
        // A piece longer than the stock would also get a bar here, so callers must pass lengths
        // that fit.
        if (!placed)
            bars.push_back({l, 1});
    }
    return int32_t(bars.size());
}

} // namespace

TEST(LinearNestTest, EmptyPoolOrStockIsReported)
{
    nesttest::Database db;
    LinearNest nest;
    // With both stock and pieces lacking, the stock is reported first.
    EXPECT_EQ(0, nest.Run());
    EXPECT_EQ(LinearNest::StatusNoStock, nest.GetStatus());
    nest.AddStock(6000, 5);
    nest.Run();
    EXPECT_EQ(LinearNest::StatusNoElements, nest.GetStatus());
    // Reset drops the stock as well: the run after it has pieces but reports no stock.
    nest.Reset();
    nest.AddElements(100, 0, 1);
    nest.Run();
    EXPECT_EQ(LinearNest::StatusNoStock, nest.GetStatus());
}

TEST(LinearNestTest, TwoBarsForALongPieceAndTwoShortOnes)
{
    nesttest::Database db;
    LinearNest nest;
    nest.AddStock(6000, 2147483647);
    nest.AddElements(1500, 1, 2);
    nest.AddElements(4000, 0, 1);
    // The arguments are the initial reserve, the final reserve and the kerf. The first bar takes
    // 4000 + 5 + 1500 = 5505; another 1500 with its kerf would need 7010 of 6000, so it opens a
    // second bar. Reserves of zero add no marker.
    ASSERT_TRUE(nest.SetReserved(0, 0, 5));
    ASSERT_EQ(2, nest.Run());
    EXPECT_EQ(LinearNest::StatusOk, nest.GetStatus());
    const LinearSolution* first = nest.GetSolution(0);
    ASSERT_EQ(3, first->ElementCount());
    EXPECT_EQ(0, first->Element(0)->Owner());
    EXPECT_EQ(LinearElement::MarkerKerf, first->Element(1)->Owner());
    EXPECT_EQ(1, first->Element(2)->Owner());
    EXPECT_DOUBLE_EQ(5505, first->UsedLength(false));
    EXPECT_EQ(std::vector<int32_t>{1}, PartsOf(*nest.GetSolution(1)));
}

TEST(LinearNestTest, KerfBelowTheToleranceAndReservesAtTheEnds)
{
    nesttest::Database db;
    LinearNest nest;
    nest.AddStock(1000, 10);
    nest.AddElements(400, 0, 2);
    // A kerf of 0.0005 adds neither a marker nor length: 50 + 400 + 400 + 60 = 910, in four
    // elements.
    nest.SetReserved(50, 60, 0.0005);
    ASSERT_EQ(1, nest.Run());
    const LinearSolution* bar = nest.GetSolution(0);
    ASSERT_EQ(4, bar->ElementCount());
    EXPECT_EQ(LinearElement::MarkerInitialReserved, bar->Element(0)->Owner());
    EXPECT_EQ(LinearElement::MarkerFinalReserved, bar->Element(3)->Owner());
    EXPECT_DOUBLE_EQ(910, bar->UsedLength(false));
    // A negative reserve would overfill every bar: refused.
    EXPECT_FALSE(nest.SetReserved(-100, 0, 0));
    // The refused call must not have changed the reserve set before it.
    EXPECT_DOUBLE_EQ(50, nest.InitialReserved);
}

TEST(LinearNestTest, TooLongPiecesAndUsedUpStockStopTheRun)
{
    nesttest::Database db;
    LinearNest tooLong;
    tooLong.AddStock(1000, 5);
    tooLong.AddElements(960, 0, 1);
    // The piece alone would fit, but 30 + 960 + 20 = 1010 exceeds 1000. It stays in the pool,
    // where the caller can still find it.
    tooLong.SetReserved(30, 20, 0);
    EXPECT_EQ(0, tooLong.Run());
    EXPECT_EQ(LinearNest::StatusTooLong, tooLong.GetStatus());
    EXPECT_EQ(1, tooLong.Pool.Count());

    LinearNest usedUp;
    usedUp.AddStock(1000, 1);
    usedUp.AddElements(600, 0, 3);
    // Two pieces of 600 do not fit in 1000, so the only bar takes one and two are left in the
    // pool.
    EXPECT_EQ(1, usedUp.Run());
    EXPECT_EQ(LinearNest::StatusStockUsedUp, usedUp.GetStatus());
    EXPECT_EQ(2, usedUp.Pool.Count());
    // The bar still knows the stock it was cut from.
    EXPECT_DOUBLE_EQ(1000, usedUp.GetSolution(0)->Stock->Length);
}

TEST(LinearNestTest, PiecesAreCutFromABarThatTakesThem)
{
    nesttest::Database db;
    // The longest piece needs the long stock; the short stock must not be
    // used up empty on the way.
    LinearNest nest;
    nest.AddStock(500, 3);
    nest.AddStock(3000, 3);
    nest.AddElements(2500, 0, 1);
    nest.AddElements(200, 1, 2);
    // The comma runs the nest before its status is read. The inner parentheses keep the macro from
    // taking the two calls as separate arguments.
    ASSERT_EQ(LinearNest::StatusOk, (nest.Run(), nest.GetStatus()));
    int32_t pieces = 0;
    for (int32_t i = 0; i < nest.SolutionCount(); ++i) {
        const std::vector<int32_t> parts = PartsOf(*nest.GetSolution(i));
        // A bar without pieces would mean that stock was spent on nothing.
        EXPECT_FALSE(parts.empty()) << i;
        pieces += int32_t(parts.size());
        EXPECT_LE(nest.GetSolution(i)->UsedLength(false), nest.GetSolution(i)->Stock->Length);
    }
    EXPECT_EQ(3, pieces);
}

TEST(LinearNestTest, HugeCountsAreRefusedAtOnce)
{
    nesttest::Database db;
    LinearNest nest;
    nest.AddStock(6000, 2147483647);
    // The refusal is remembered: AddElements answers 0, and the next Run reports too many pieces
    // rather than an empty pool.
    EXPECT_EQ(0, nest.AddElements(100, 0, 2000000000));
    EXPECT_EQ(0, nest.Run());
    EXPECT_EQ(LinearNest::StatusTooMany, nest.GetStatus());
}

TEST(LinearNestTest, NeverMoreBarsThanFirstFitDecreasing)
{
    nesttest::Database db;
    // A fixed seed repeats the same instances on each run with the same standard library, so a
    // failing instance number can be reproduced.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> pick(20, 100);
    for (int instance = 0; instance < 20; ++instance) {
        std::vector<double> lengths;
        LinearNest nest;
        nest.AddStock(150, 2147483647);
        double sum = 0;
        for (int i = 0; i < 120; ++i) {
            lengths.push_back(pick(random));
            // The index serves as owner, which makes each piece identifiable when the bars are
            // checked below.
            nest.AddElements(lengths.back(), i, 1);
            sum += lengths.back();
        }
        const int32_t bars = nest.Run();
        ASSERT_EQ(LinearNest::StatusOk, nest.GetStatus()) << instance;
        EXPECT_LE(bars, FirstFitDecreasing(lengths, 150, 0)) << instance;
        // No packing can beat the total length: a sum of 7210, for example, needs at least 49 bars
        // of 150.
        EXPECT_GE(bars, int32_t(std::ceil(sum / 150))) << instance;
        std::vector<int> seen(120, 0);
        for (int32_t b = 0; b < bars; ++b) {
            EXPECT_LE(nest.GetSolution(b)->UsedLength(false), 150) << instance;
            for (int32_t owner : PartsOf(*nest.GetSolution(b)))
                ++seen[owner];
        }
        // Exactly one sighting per owner rules out both lost pieces and pieces cut twice.
        for (int i = 0; i < 120; ++i)
            EXPECT_EQ(1, seen[i]) << instance << " " << i;
    }
}
