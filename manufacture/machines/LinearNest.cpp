/*
 * Divides a list of lengths among stock bars, aiming at few bars. Run sorts Pool and Stock, has
 * NextBar fill bars one by one, then counts the bars that first-fit decreasing would need and
 * rebuilds the result that way when it needs fewer. An element belongs to Pool until it is placed,
 * then to its solution. Used-up stock records move to spent because solutions still point to them.
 * Elements, stock and reserved lengths must be set before Run, which uses up Pool and stock
 * counts, so a new job starts with Reset.
 */
#include "manufacture/machines/LinearNest.h"

#include <windows.h>

#include <new>

#include "core/DynArray.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "persist/DebugLog.h"

namespace {

double NowSeconds()
{
    LARGE_INTEGER count, frequency;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0 ||
        !QueryPerformanceCounter(&count))
        return 0;
    // The origin of the counter is arbitrary, so only the difference of two results means
    // anything.
    return double(count.QuadPart) / double(frequency.QuadPart);
}

double LinearTolerance()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

// Longest first; equal lengths keep the order they were added in.
bool LongerFirst(const LinearElement* a, const LinearElement* b)
{
    if (a->Length() != b->Length())
        return a->Length() > b->Length();
    // The order number decides ties, so equal lengths come out the same way on each run.
    return a->Order() < b->Order();
}

bool ShorterStockFirst(const LinearStock* a, const LinearStock* b)
{
    // Shortest first matters to StockFor and FirstFitDecreasingBars, which take the first record
    // that fits and thereby the shortest.
    return a->Length < b->Length;
}

// A stable insertion sort by a strict order.
template <class T>
void SortStrict(DynPtrArray<T>& list, bool (*before)(const T*, const T*))
{
    T** items = list.Items();
    for (int32_t i = 1; i < list.Count(); ++i) {
        T* moving = items[i];
        int32_t j = i;
        // The order must be strict, that is false for equal items, or equal items would be
        // swapped. Longest first, 3, 5, 4 becomes 5, 3, 4 and then 5, 4, 3.
        while (j > 0 && before(moving, items[j - 1])) {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = moving;
    }
}

// Length and count of a stock record before any bar is taken, so that Run can repeat the job on
// the same stock.
struct StockSnapshot
{
    double length;
    int32_t count;
};

} // namespace

// ---- LinearSolution ------------------------------------------------------------

LinearSolution::LinearSolution(LinearStock* stock, double initialReserved, double finalReserved,
                               double kerf)
    : Stock(stock), Elements(true), SubSolutions(true), InitialReserved(initialReserved),
      FinalReserved(finalReserved), Kerf(kerf)
{
}

LinearSolution::~LinearSolution()
{
    // Parts and markers are deleted with the solution; the stock record is not, as it belongs to
    // the nest.
    Elements.DeleteAll();
    SubSolutions.DeleteAll();
}

LinearElement* LinearSolution::Element(int32_t j) const
{
    return j >= 0 && j < Elements.Count() ? Elements.Items()[j] : nullptr;
}

double LinearSolution::UsedLength(bool withSub) const
{
    // Markers count too: reserves of 10 and 5, parts of 50 and 30 and one kerf of 2 give 97. A
    // sub-solution is added only when it is the single one, and its own sub-solutions are not.
    double sum = 0;
    for (int32_t i = 0; i < Elements.Count(); ++i)
        if (Elements.Items()[i])
            sum += Elements.Items()[i]->Length();
    if (withSub && SubSolutions.Count() == 1 && SubSolutions.Items()[0])
        sum += SubSolutions.Items()[0]->UsedLength(false);
    return sum;
}

int32_t LinearSolution::MergeSubSolution()
{
    if (SubSolutions.Count() != 1 || !SubSolutions.Items()[0])
        return 0;
    LinearSolution* sub = SubSolutions.Items()[0];
    // The sub-solution first takes in its own, so elements from deeper levels arrive here as well.
    sub->MergeSubSolution();
    Elements.MoveRange(sub->Elements, 0, sub->Elements.Count(), true);
    return 1;
}

// ---- LinearNest ----------------------------------------------------------------

LinearNest::LinearNest()
    : Status(StatusOk), Pool(true), Stock(true), Solutions(true), StartTime(0), EndTime(0),
      InitialReserved(0), FinalReserved(0), Kerf(0), spent(true), nextOrder(0), tooMany(0)
{
}

LinearNest::~LinearNest()
{
    Reset();
}

void LinearNest::Reset()
{
    Pool.DeleteAll();
    Solutions.DeleteAll();
    Stock.DeleteAll();
    spent.DeleteAll();
    // Status is not touched here; it keeps its last value until Run sets it.
    StartTime = EndTime = 0;
    InitialReserved = FinalReserved = Kerf = 0;
    nextOrder = 0;
    tooMany = 0;
}

int32_t LinearNest::AddElements(double length, int32_t owner, int32_t count)
{
    if (count <= 0)
        return Pool.Count();
    // The sum is formed in 64 bits so that a large count cannot overflow. A batch over the limit
    // is refused whole and makes Run report StatusTooMany; a length that is not positive, NaN
    // included, is just ignored.
    if (int64_t(Pool.Count()) + count > MaxElements || !(length > 0)) {
        tooMany = !(length > 0) ? tooMany : 1;
        return Pool.Count();
    }
    for (int32_t i = 0; i < count; ++i) {
        LinearElement* element = new (std::nothrow) LinearElement(length, owner, nextOrder++);
        // A partly added batch is treated like too many elements, so Run refuses it instead of
        // nesting an incomplete list.
        if (!element) {
            tooMany = 1;
            break;
        }
        Pool.InsertAt(element, -1);
    }
    return Pool.Count();
}

int32_t LinearNest::AddStock(double length, int32_t count)
{
    // Invalid stock is ignored without a status; the unchanged count is the only sign.
    if (count > 0 && length > 0)
        if (LinearStock* stock = new (std::nothrow) LinearStock(length, count))
            Stock.InsertAt(stock, -1);
    return Stock.Count();
}

bool LinearNest::SetReserved(double initial, double final, double kerf)
{
    // One negative value rejects all three, and the former settings stay. Zero is valid and means
    // none.
    if (initial < 0 || final < 0 || kerf < 0)
        return false;
    InitialReserved = initial;
    FinalReserved = final;
    Kerf = kerf;
    return true;
}

const char16_t* LinearNest::StatusText(int32_t status)
{
    switch (status) {
    case StatusNoElements: return UiText(601);
    case StatusNoStock: return UiText(9024);
    case StatusTooLong: return UiText(9025);
    case StatusStockUsedUp: return UiText(9026);
    default: return UiText(81);
    }
}

LinearSolution* LinearNest::GetSolution(int32_t i) const
{
    return i >= 0 && i < Solutions.Count() ? Solutions.Items()[i] : nullptr;
}

double LinearNest::Usable(const LinearStock& stock) const
{
    // A bar of 3000 with reserves of 20 and 30 leaves 2950 for parts. The result can be zero or
    // negative, and then no part fits.
    return stock.Length - InitialReserved - FinalReserved;
}

int32_t LinearNest::StockFor(double length) const
{
    for (int32_t i = 0; i < Stock.Count(); ++i) {
        const LinearStock* stock = Stock.Items()[i];
        // No kerf is added, because the first part on a bar needs none.
        if (stock && stock->Count > 0 && length <= Usable(*stock))
            return i;
    }
    return -1;
}

int32_t LinearNest::Run()
{
    StartTime = NowSeconds();
    Status = StatusOk;
    // The parts of earlier solutions are deleted with them and do not return to Pool.
    Solutions.DeleteAll();
    if (tooMany) {
        Status = StatusTooMany;
    } else {
        if (Pool.Count() == 0)
            Status = StatusNoElements;
        // When elements and stock are both missing, the missing stock is what gets reported.
        if (Stock.Count() == 0)
            Status = StatusNoStock;
    }
    if (Status == StatusOk) {
        // NextBar takes the first element for the longest, and the search for stock relies on
        // ascending lengths.
        SortStrict(Pool, &LongerFirst);
        SortStrict(Stock, &ShorterStockFirst);
        DynArray<StockSnapshot> snapshot;
        for (int32_t i = 0; i < Stock.Count(); ++i)
            snapshot.InsertAt(StockSnapshot{Stock.Items()[i]->Length, Stock.Items()[i]->Count}, -1);
        // A list that does not own its elements. It keeps them in sorted order for the comparison
        // below, after the bars have emptied Pool.
        DynPtrArray<LinearElement> all(false);
        all.AppendAll(Pool);

        // The loop ends because each call either places at least one element or sets an error
        // status.
        while (Status == StatusOk && Pool.Count() > 0)
            NextBar();

        // First-fit decreasing over the same stock is the floor this nest
        // never does worse than.
        if (Status == StatusOk) {
            DynPtrArray<LinearStock> saved(false);
            // The stock as the nest left it is set aside, and fresh records from the snapshot take
            // its place, so both methods start from equal stock.
            saved.MoveRange(Stock, 0, Stock.Count(), true);
            for (int32_t i = 0; i < snapshot.Count(); ++i)
                Stock.InsertAt(new (std::nothrow) LinearStock(snapshot.At(i).length,
                                                              snapshot.At(i).count), -1);
            // Without an output list this only counts bars and changes no stock; -1 means the
            // stock did not suffice.
            const int32_t ffd = FirstFitDecreasingBars(all, nullptr);
            // Only a strictly smaller count replaces the result: 4 bars against 5 do, 5 against 5
            // do not.
            if (ffd >= 0 && ffd < Solutions.Count()) {
                for (int32_t s = 0; s < Solutions.Count(); ++s) {
                    LinearSolution* solution = Solutions.Items()[s];
                    // The parts are detached before the solutions are deleted, or they would be
                    // deleted too while the rebuild still needs them. Markers go with the old
                    // solutions, since Finish makes new ones. Counting down keeps the remaining
                    // indexes valid.
                    for (int32_t e = solution->Elements.Count() - 1; e >= 0; --e)
                        if (!solution->Elements.Items()[e]->IsMarker())
                            solution->Elements.RemoveAt(e, false);
                }
                Solutions.DeleteAll();
                // The set-aside records pass to spent, which owns them from here; clearing saved
                // then drops just the pointers.
                spent.AppendAll(saved);
                saved.Clear();
                FirstFitDecreasingBars(all, &Solutions);
                // Stock records used up by the rebuilt bars stay for them.
                for (int32_t i = Stock.Count() - 1; i >= 0; --i)
                    if (Stock.Items()[i]->Count <= 0)
                        spent.InsertAt(Stock.RemoveAt(i, false), -1);
            } else {
                // The trial records can go, as no solution points to them. The set-aside records
                // return with their reduced counts.
                Stock.DeleteAll();
                Stock.MoveRange(saved, 0, saved.Count(), true);
            }
        }
        all.Clear();
    }
    EndTime = NowSeconds();
    // After an error status this can still be above zero: bars filled before the failure stay, and
    // unplaced elements remain in Pool.
    return Solutions.Count();
}

void LinearNest::NextBar()
{
    if (Pool.Count() == 0)
        return;
    if (Stock.Count() == 0) {
        Status = StatusStockUsedUp;
        return;
    }
    const double longest = Pool.Items()[0]->Length();
    const int32_t index = StockFor(longest);
    if (index < 0) {
        // Bars that would have taken it are used up; else it is too long.
        Status = StatusTooLong;
        // Tells the two causes apart. With 6000 used up and 3000 left, without reserves, a part of
        // 5000 gives StatusStockUsedUp and one of 7000 StatusTooLong.
        for (int32_t i = 0; i < spent.Count(); ++i)
            if (longest <= Usable(*spent.Items()[i]))
                Status = StatusStockUsedUp;
        return;
    }
    LinearStock* stock = Stock.Items()[index];
    LinearSolution* solution =
        new (std::nothrow) LinearSolution(stock, InitialReserved, FinalReserved, Kerf);
    if (!solution) {
        Status = StatusStockUsedUp;
        return;
    }
    FillBar(*solution, *stock);
    Solutions.InsertAt(solution, -1);
    // The record is moved rather than deleted, because the new solution keeps a pointer to it and
    // NextBar needs its length for the status.
    if (--stock->Count <= 0)
        spent.InsertAt(Stock.RemoveAt(index, false), -1);
}

// Tries several greedy passes over the remaining elements in varied order and keeps the one that
// fills the bar best. The winners then move from Pool to the solution. The caller has made sure
// that the longest element fits, so at least one is placed.
void LinearNest::FillBar(LinearSolution& solution, LinearStock& stock)
{
    const double length = Usable(stock);
    const double tolerance = LinearTolerance();
    // A kerf within the tolerance counts as none; Finish and FirstFitDecreasingBars apply the same
    // test, so lengths and markers agree.
    const bool withKerf = Kerf > tolerance;
    DynPtrArray<LinearElement> work(false);
    work.AppendAll(Pool);
    const int32_t n = work.Count();
    DynPtrArray<LinearElement> best(false), trial(false);
    double bestSum = 0;
    const int32_t passes = n < MaxPasses ? n : MaxPasses;
    // An exactly full bar ends the search early, as no later pass could beat it.
    for (int32_t r = 0; length > 0 && r < passes && bestSum < length; ++r) {
        trial.Clear();
        double sum = 0;
        int32_t pinned = 0;
        LinearElement* first = work.Items()[0];
        // An element longer than half the bar stays in front in each pass, and only the others
        // change places. With 100 usable, 60 is pinned but 50 is not.
        if (first->Length() > length / 2 && first->Length() <= length) {
            trial.InsertAt(first, -1);
            sum = first->Length();
            pinned = 1;
        }
        // Moves the last element to the front of the unpinned ones. With 100 usable, no kerf and
        // 60, 30, 20, 20, the first order reaches 90; rotated to 60, 20, 30, 20 it skips 30 and
        // reaches 100.
        if (r > pinned) {
            LinearElement* last = work.RemoveAt(n - 1, false);
            work.InsertAt(last, pinned);
        }
        for (int32_t i = pinned; i < n && sum < length; ++i) {
            LinearElement* candidate = work.Items()[i];
            // A kerf is due only between parts. With 100 usable and a kerf of 2, 50 and 49 do not
            // fit together, as they need 101.
            const double kerf = trial.Count() > 0 && withKerf ? Kerf : 0;
            if (candidate->Length() + sum + kerf <= length) {
                trial.InsertAt(candidate, -1);
                sum += candidate->Length() + kerf;
            }
        }
        // On a tie the earlier pass wins.
        if (sum > bestSum) {
            best.Clear();
            best.AppendAll(trial);
            bestSum = sum;
        }
    }
    // Elements are matched by pointer, not by length, since equal lengths are distinct parts. They
    // leave Pool without being deleted because the solution takes them over.
    for (int32_t i = 0; i < best.Count(); ++i)
        for (int32_t k = 0; k < Pool.Count(); ++k)
            if (Pool.Items()[k] == best.Items()[i]) {
                Pool.RemoveAt(k, false);
                break;
            }
    Finish(solution, best);
    work.Clear();
    best.Clear();
    trial.Clear();
}

// Lays out the bar in cutting order and hands the parts to the solution. Reserves of 10 and 5, a
// kerf of 2 and parts of 30 and 50 give 10, 50, 2, 30, 5. A reserve of zero gets no marker. The
// caller's list is sorted in place.
void LinearNest::Finish(LinearSolution& solution, DynPtrArray<LinearElement>& parts)
{
    SortStrict(parts, &LongerFirst);
    const bool withKerf = Kerf > LinearTolerance();
    if (InitialReserved > 0)
        solution.Elements.InsertAt(new (std::nothrow) LinearElement(
                                       InitialReserved, LinearElement::MarkerInitialReserved),
                                   -1);
    for (int32_t i = 0; i < parts.Count(); ++i) {
        if (i > 0 && withKerf)
            solution.Elements.InsertAt(
                new (std::nothrow) LinearElement(Kerf, LinearElement::MarkerKerf), -1);
        solution.Elements.InsertAt(parts.Items()[i], -1);
    }
    if (FinalReserved > 0)
        solution.Elements.InsertAt(new (std::nothrow) LinearElement(
                                       FinalReserved, LinearElement::MarkerFinalReserved),
                                   -1);
}

// Puts each element on the first open bar with room and opens a new one when none has. With 100
// usable and no kerf, 60, 50, 40, 30 give two bars: 60 with 40, and 50 with 30. The elements must
// come longest first, as nothing is sorted here.
int32_t LinearNest::FirstFitDecreasingBars(const DynPtrArray<LinearElement>& elements,
                                           DynPtrArray<LinearSolution>* out)
{
    const double tolerance = LinearTolerance();
    const double kerf = Kerf > tolerance ? Kerf : 0;
    // These lists run in parallel, with the bar number as the index; stockOf gives the position of
    // the bar's record in Stock.
    DynArray<double> used;
    DynArray<int32_t> counts;
    DynArray<int32_t> stockOf;
    DynPtrArray<DynPtrArray<LinearElement>> contents(true);
    DynArray<int32_t> left;
    // Bars are taken from this copy of the counts, so a run that only counts leaves Stock as it
    // was.
    for (int32_t i = 0; i < Stock.Count(); ++i)
        left.InsertAt(Stock.Items()[i]->Count, -1);
    for (int32_t e = 0; e < elements.Count(); ++e) {
        const LinearElement* element = elements.Items()[e];
        int32_t bar = -1;
        for (int32_t b = 0; b < used.Count(); ++b) {
            const double extra = counts.At(b) > 0 ? kerf : 0;
            if (used.At(b) + extra + element->Length() <= Usable(*Stock.Items()[stockOf.At(b)])) {
                bar = b;
                break;
            }
        }
        if (bar < 0) {
            int32_t record = -1;
            for (int32_t i = 0; i < Stock.Count(); ++i)
                if (left.At(i) > 0 && element->Length() <= Usable(*Stock.Items()[i])) {
                    record = i;
                    break;
                }
            if (record < 0)
                return -1;
            --left.At(record);
            used.InsertAt(0.0, -1);
            counts.InsertAt(0, -1);
            stockOf.InsertAt(record, -1);
            contents.InsertAt(new (std::nothrow) DynPtrArray<LinearElement>(false), -1);
            bar = used.Count() - 1;
        }
        used.At(bar) += (counts.At(bar) > 0 ? kerf : 0) + element->Length();
        ++counts.At(bar);
        if (contents.Items()[bar])
            contents.Items()[bar]->InsertAt(const_cast<LinearElement*>(element), -1);
    }
    if (out) {
        for (int32_t b = 0; b < used.Count(); ++b) {
            LinearStock* stock = Stock.Items()[stockOf.At(b)];
            LinearSolution* solution =
                new (std::nothrow) LinearSolution(stock, InitialReserved, FinalReserved, Kerf);
            if (!solution)
                continue;
            Finish(*solution, *contents.Items()[b]);
            // Real counts fall only when solutions are built. Records that reach zero stay in
            // Stock, so stockOf remains valid, and Run moves them afterwards.
            --stock->Count;
            out->InsertAt(solution, -1);
        }
    }
    for (int32_t b = 0; b < contents.Count(); ++b)
        if (contents.Items()[b])
            contents.Items()[b]->Clear();
    return used.Count();
}

int32_t LinearNest::KeepLongestSolution(double& best)
{
    int32_t kept = -1;
    for (int32_t i = 0; i < Solutions.Count(); ++i) {
        const double used = Solutions.Items()[i]->UsedLength(true);
        // The caller's value is the mark to beat: with best at 90 and solutions of 80, 95 and 95,
        // the first 95 stays and best becomes 95. When none is longer, all solutions are deleted
        // and 0 is returned.
        if (used > best) {
            best = used;
            kept = i;
        }
    }
    // Taken out without deletion, so that DeleteAll below spares it.
    LinearSolution* keep = kept >= 0 ? Solutions.RemoveAt(kept, false) : nullptr;
    Solutions.DeleteAll();
    if (keep)
        Solutions.InsertAt(keep, -1);
    return keep ? 1 : 0;
}

void LinearNest::Results() const
{
    DebugLog* log = DebugLog::Instance();
    log->Printf(u"LinearNest::Results - Solutions=%i\n", Solutions.Count());
    int32_t elements = 0;
    for (int32_t i = 0; i < Solutions.Count(); ++i) {
        const LinearSolution* solution = Solutions.Items()[i];
        log->Printf(u"Solution[%i]- %i elements\n", i, solution->ElementCount());
        for (int32_t j = 0; j < solution->ElementCount(); ++j) {
            const LinearElement* e = solution->Element(j);
            // The owner number doubles as the kind of element, so an owner given to AddElements
            // must differ from the marker constants.
            switch (e->Owner()) {
            case LinearElement::MarkerKerf:
                log->Printf(u"Element[%i]- length=%1.2f, RESERVEDKERF\n", j, e->Length());
                break;
            case LinearElement::MarkerFinalReserved:
                log->Printf(u"Element[%i]- length=%1.2f, FINALRESERVEDLENGTH\n", j, e->Length());
                break;
            case LinearElement::MarkerInitialReserved:
                log->Printf(u"Element[%i]- length=%1.2f, INITIALRESERVEDLENGTH\n", j, e->Length());
                break;
            default:
                log->Printf(u"Element[%i]- length=%1.2f, owner index=%i\n", j, e->Length(),
                            e->Owner());
                break;
            }
        }
        // Markers are included in this count, as they are elements of the solution.
        elements += solution->ElementCount();
        log->Printf(u"------------------------------------------------\n");
        log->Printf(u"Total length used=%1.2f\n", solution->UsedLength(false));
        log->Printf(u"------------------------------------------------\n");
    }
    log->Printf(u"Number of Elements nested=%i, Time Taken=%1.6f\n", elements, EndTime - StartTime);
    log->Printf(u"------------------------------------------------\n\n");
}
