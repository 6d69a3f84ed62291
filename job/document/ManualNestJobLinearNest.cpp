// ManualNestJob: the linear nesting of straights for a report that lists
// items by the stock bar they are cut from.
#include "job/document/ManualNestJob.h"

#include <cmath>
#include <new>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "item/ItemStruct.h"
#include "manufacture/machines/LinearNest.h"
#include "patterns/base/Pattern.h"

namespace {

// Stock lengths from this value up come from the gauge table.
constexpr double kStockFromGauge = 1000000.0;
constexpr int32_t kUnlimited = 2147483647;

// The mode picks the straights by pattern number. Any mode other than 1 or 2 takes none, and
// NestStraights then ends with 0 bars.
bool TakesPart(ItemStruct* item, int32_t mode)
{
    const int32_t number = item->GetPatternNumber();
    if (mode == 1)
        return number == 2040 || number == 2041;
    if (mode == 2)
        return number == 877;
    return false;
}

// Keeps the list ascending and free of repeats: adding 4 to 2, 5 gives 2, 4, 5, and an item with
// several pieces on one bar names it once.
void AddBar(ItemStruct& item, int32_t bar)
{
    int32_t at = 0;
    while (at < item.barList.Count() && item.barList.At(at) < bar)
        ++at;
    if (at < item.barList.Count() && item.barList.At(at) == bar)
        return;
    item.barList.InsertAt(bar, at);
}

}  // namespace

int32_t ManualNestJob::ClearBarLists(DynPtrArray<ItemStruct>& list)
{
    int32_t removed = 0;
    // Runs from the end because RemoveAt moves later entries down.
    for (int32_t i = list.Count() - 1; i >= 0; --i) {
        ItemStruct* item = list.Items()[i];
        if (!item)
            continue;
        // A negative tag marks an allowance piece made by NestStraights. Other items stay in the
        // list and merely lose their marks.
        if (item->barTag < 0) {
            // Allowance pieces belong to no job: they go whether or not the
            // list owns its items.
            list.RemoveAt(i, false);
            delete item;
            ++removed;
            continue;
        }
        item->barList.RemoveAll();
        item->barTag = 0;
    }
    return removed;
}

// The allowance pieces go into the out list, whose ClearBarLists frees them.
int32_t ManualNestJob::NestStraights(DynPtrArray<ItemStruct>& out, const StraightNestSettings& settings,
                                     int32_t first, int32_t end)
{
    const int32_t count = items.Count();
    // The range is half open: a negative first means the start, and a negative or too large end
    // means the end of the list.
    const int32_t from = first < 0 ? 0 : first;
    const int32_t to = end < 0 || end > count ? count : end;
    DynArray<int32_t> candidates;
    for (int32_t i = from; i < to; ++i) {
        ItemStruct* item = items.Items()[i];
        if (!item)
            continue;
        // Clears every item in the range, even those that take no part, so no bar numbers of an
        // earlier run remain.
        item->barList.RemoveAll();
        item->barTag = 0;
        // Candidates are item indexes, and these become the owners of the nested elements, so the
        // item list must not change during the run.
        if (TakesPart(item, settings.mode))
            candidates.InsertAt(i, -1);
    }
    if (candidates.Count() == 0)
        return 0;
    VokDatabase* database = VokDatabase::Get();
    const double tolerance = !database || database->setup.IsMetric() ? 1.0 : 0.05;
    const double minimumStock = settings.secondAllowance + settings.firstAllowance;
    const double markers[3] = {settings.firstAllowance, settings.secondAllowance,
                               settings.thirdAllowance};
    const int32_t markerTexts[3] = {9534, 9535, 126};
    VokText errors;
    int32_t bars = 0;
    int32_t barNumber = 0;
    // Each pass nests one group of like straights. Its first candidate is the reference and
    // matches itself, so every pass shortens the list and the loop ends.
    while (candidates.Count() > 0) {
        LinearNest nest;
        ItemStruct* reference = items.Items()[candidates.At(0)];
        double width = 0, depth = 0;
        reference->GetEndSize(0, width, depth);
        for (int32_t c = 0; c < candidates.Count();) {
            ItemStruct* item = items.Items()[candidates.At(c)];
            double w = 0, d = 0;
            item->GetEndSize(0, w, d);
            // End sizes are compared with the reference, not with each other, as the distance
            // between the two width and depth pairs.
            const bool same = item->material == reference->material &&
                              item->gauge == reference->gauge &&
                              std::hypot(w - width, d - depth) < tolerance;
            if (!same) {
                ++c;
                continue;
            }
            nest.AddElements(item->GetLength(), candidates.At(c), item->quantity);
            // The next candidate slides into this place, so c is not advanced.
            candidates.RemoveAt(c);
        }
        // No gauge table of stock lengths is kept: the setting stands.
        const double stock = settings.stockLength;
        // Stock is offered only if it is longer than the first two allowances together and below
        // the gauge table mark.
        if (stock > minimumStock && stock < kStockFromGauge)
            nest.AddStock(stock, kUnlimited);
        nest.SetReserved(settings.firstAllowance, settings.secondAllowance, settings.thirdAllowance);
        nest.Run();
        // A group with an error does not stop the others; the texts are gathered and shown in one
        // box at the end.
        if (nest.GetStatus() != LinearNest::StatusOk) {
            errors += LinearNest::StatusText(nest.GetStatus());
            errors += u"\n";
        }
        // Each group has at most one piece per allowance, shared by all its bars.
        ItemStruct* allowances[3] = {nullptr, nullptr, nullptr};
        // barNumber is not reset between groups, so each bar of the run has its own number,
        // counted from 0.
        for (int32_t k = 0; k < nest.SolutionCount(); ++k, ++barNumber) {
            LinearSolution* solution = nest.GetSolution(k);
            for (int32_t e = 0; solution && e < solution->ElementCount(); ++e) {
                LinearElement* element = solution->Element(e);
                if (!element)
                    continue;
                ItemStruct* item = nullptr;
                const int32_t owner = element->Owner();
                // Owners from 0 up are item indexes. Owners -1 to -3 stand for the allowances and
                // map to slots 0 to 2, so -3 gives slot 2.
                if (owner >= 0) {
                    item = owner < items.Count() ? items.Items()[owner] : nullptr;
                } else if (owner >= -3) {
                    ItemStruct*& piece = allowances[-owner - 1];
                    if (!piece) {
                        piece = ItemStruct::Clone(reference, true, false);
                        if (!piece)
                            continue;
                        piece->barList.RemoveAll();
                        piece->number = UiText(markerTexts[-owner - 1]);
                        if (piece->pattern)
                            piece->pattern->SetLength(markers[-owner - 1]);
                        piece->quantity = 1;
                        // The negative owner is kept as the tag by which ClearBarLists recognises
                        // the piece and frees it.
                        piece->barTag = owner;
                    }
                    item = piece;
                }
                if (!item)
                    continue;
                AddBar(*item, barNumber);
                // An item cut from several bars enters the list once, and its barList names them
                // all.
                out.AddUnique(item);
            }
        }
        bars += nest.SolutionCount();
    }
    if (!errors.IsEmpty())
        UiMessageBox(errors.CStr(), UiText(9023), MB_ICONERROR);
    return bars;
}
