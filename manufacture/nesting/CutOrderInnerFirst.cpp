#include "manufacture/nesting/CutOrderInnerFirst.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/ValueArray.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/BoxTree.h"
#include "geometry/flat/Island.h"
#include "manufacture/nesting/CutOrderFacts.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/nesting/CutOrderSequencing.h"
#include "manufacture/nesting/NestIslands.h"

namespace {

bool QualifiesForInnerFirst(const CutOrderPos* step, const CutOrderFacts* facts)
{
    if (!step || !step->AttachedIsle)
        return false;
    if (const StepFacts* record = facts ? facts->Of(step) : nullptr)
        return record->innerFirstTool;
    const VokText code = nestisland::ToolCode(*step->AttachedIsle);
    return code.EqualsExact(VokText(u"CT")) || code.EqualsExact(VokText(u"BT"));
}

// B lies within A for the cut order: a Central path crossing an Outer
// contour, or an island inside a longer one.
bool EnclosesForCutting(Island& a, Island& b)
{
    if (&a == &b)
        return false;
    if (a.cutSide == Island::Outer && b.cutSide == Island::Central && nestisland::Crosses(a, b))
        return true;
    return nestisland::Contains(a, b) &&
           std::fabs(nestisland::CutLength(a)) > std::fabs(nestisland::CutLength(b));
}

bool IsControlled(const CutOrderPos& step, const CutOrderFacts* facts)
{
    if (const StepFacts* record = facts ? facts->Of(&step) : nullptr)
        return record->controlled;
    return nestisland::IsControlled(*step.AttachedIsle);
}

// EnclosesForCutting from the records: the tests of numbers first, the
// contour tests only where the boxes leave the answer open.
bool EnclosesByFacts(Island& a, const StepFacts& ra, Island& b, const StepFacts& rb, double reach)
{
    if (&a == &b)
        return false;
    if (ra.cutSide == Island::Outer && rb.cutSide == Island::Central && MayOverlap(ra, rb) &&
        nestisland::Crosses(a, b))
        return true;
    return std::fabs(ra.cutLength) > std::fabs(rb.cutLength) && MayContain(ra, rb, reach) &&
           nestisland::Contains(a, b);
}

// EnclosesForCutting, from the records where the facts hold both steps.
bool EnclosesStep(const CutOrderPos& outer, const CutOrderPos& inner, const CutOrderFacts* facts)
{
    const StepFacts* ra = facts ? facts->Of(&outer) : nullptr;
    const StepFacts* rb = ra ? facts->Of(&inner) : nullptr;
    if (rb)
        return EnclosesByFacts(*outer.AttachedIsle, *ra, *inner.AttachedIsle, *rb,
                               facts->ContainsReach());
    return EnclosesForCutting(*outer.AttachedIsle, *inner.AttachedIsle);
}

void MoveAfter(DynPtrArray<CutOrderPos>& steps, int32_t i, int32_t k)
{
    CutOrderPos* step = steps.RemoveAt(i, false);
    steps.InsertAt(step, k);
}

// The steps of an array in two box trees, so that the steps an island may
// enclose are found without testing every later step. An island inside
// another lies within its box (Encloses allows 100 tolerances), and a path
// that crosses a contour overlaps its profile box. Each step keeps its slot
// (its position when the index was made) and the index follows the moves.
class EnclosureIndex
{
public:
    EnclosureIndex(DynPtrArray<CutOrderPos>& list, const CutOrderFacts* facts)
        : steps(list), n(list.Count()), contained(n), profiles(nullptr), pathSlots(n), slotAt(n),
          positionOf(n), candidates(2 * n), boxes(2 * n), lengths(n), records(n), facts(facts),
          reach(100 * Def::LengthTolerance())
    {
        // With every step's record held, the enclosure tests read only the
        // records, and only a Central path can be enclosed without lying
        // within the contains box: the profile tree holds just the paths.
        bool allHeld = true;
        int32_t paths = 0;
        for (int32_t i = 0; i < n; ++i) {
            // The steps come in their own order and the records in the
            // facts' order: each record is asked for a few steps ahead.
            if (facts) {
                if (i + PlaceAhead < n)
                    facts->PrefetchPlace(steps.Items()[i + PlaceAhead]);
                if (i + RecordAhead < n)
                    facts->PrefetchRecord(steps.Items()[i + RecordAhead]);
            }
            slotAt.Items()[i] = i;
            positionOf.Items()[i] = i;
            if (lengths.Items())
                lengths.Items()[i] = NoLength;
            CutOrderPos* step = steps.Items()[i];
            if (const StepFacts* record = facts ? facts->Find(step) : nullptr) {
                if (records.Items())
                    records.Items()[i] = *record;
                SetFromRecord(i, *record);
                if (record->cutSide == Island::Central && pathSlots.Items())
                    pathSlots.Items()[paths++] = i;
                continue;
            }
            Island* island = step ? step->AttachedIsle : nullptr;
            if (!island) {
                // No island: never enclosed, so out of both trees.
                contained.SetNowhere(i);
                continue;
            }
            allHeld = false;
            Box2D kept(island->box), b;
            island->GetBounds(b, nestisland::FilterContains);
            contained.Set(i, b);
            if (boxes.Items())
                boxes.Items()[2 * i] = Kept(b);
            island->GetBounds(b, nestisland::FilterProfile);
            if (boxes.Items())
                boxes.Items()[2 * i + 1] = Kept(b);
            island->box.Assign(kept);
        }
        if (!allHeld && pathSlots.Items()) {
            paths = 0;
            for (int32_t i = 0; i < n; ++i)
                if (Held(i) || (steps.Items()[i] && steps.Items()[i]->AttachedIsle))
                    pathSlots.Items()[paths++] = i;
        }
        // The steps come spatially ordered (bands, or a part's own order), so
        // neighbours in the list lie near each other: the trees are built in
        // list order, in one pass, and find the same boxes.
        contained.BuildInOrder();
        if (!boxes.Items() || pathSlots.Count() != n)
            return;
        profiles = new (std::nothrow) BoxTree(paths);
        if (!profiles)
            return;
        for (int32_t k = 0; k < paths; ++k) {
            const KeptBox& b = boxes.Items()[2 * pathSlots.Items()[k] + 1];
            profiles->Set(k, b.x0, b.y0, b.x1, b.y1);
        }
        profiles->BuildInOrder();
    }

    ~EnclosureIndex() { delete profiles; }
    EnclosureIndex(const EnclosureIndex&) = delete;
    EnclosureIndex& operator=(const EnclosureIndex&) = delete;

    bool Ready() const
    {
        return contained.Valid() && profiles && profiles->Valid() && pathSlots.Count() == n &&
               slotAt.Count() == n && positionOf.Count() == n && candidates.Count() == 2 * n &&
               boxes.Count() == 2 * n && lengths.Count() == n && records.Count() == n;
    }

    // The highest position above i whose step the island of the step at i
    // encloses for cutting, or -1; the same step a scan down from the last
    // would find. The island's boxes and cut lengths come from the index's own tables,
    // made when the index was: the steps move, their islands stay as they are.
    int32_t HighestEnclosed(int32_t i)
    {
        if (i < 0 || i >= n)
            return -1;
        int32_t found = 0;
        // A step the facts hold keeps its island.
        const int32_t slot = slotAt.Items()[i];
        const StepFacts* record = Held(slot);
        Island* own = record ? record->island : steps.Items()[i] ? steps.Items()[i]->AttachedIsle : nullptr;
        if (!own)
            return -1;
        Island& a = *own;
        if (record) {
            const double* c = record->containsBox;
            Collect(contained, nullptr, c[0] - reach, c[1] - reach, c[2] + reach, c[3] + reach, i, found);
            if (record->cutSide == Island::Outer) {
                const double* p = record->profileBox;
                Collect(*profiles, pathSlots.Items(), p[0], p[1], p[2], p[3], i, found);
            }
        } else {
            Box2D kept(a.box), b;
            BoxOf(a, slot, 0, b);
            Collect(contained, nullptr, b.MinX() - reach, b.MinY() - reach, b.MaxX() + reach,
                    b.MaxY() + reach, i, found);
            if (a.cutSide == Island::Outer) {
                BoxOf(a, slot, 1, b);
                Collect(*profiles, pathSlots.Items(), b.MinX(), b.MinY(), b.MaxX(), b.MaxY(), i, found);
            }
            a.box.Assign(kept);
        }
        int32_t* c = candidates.Items();
        std::sort(c, c + found, [](int32_t x, int32_t y) { return x > y; });
        for (int32_t k = 0; k < found; ++k) {
            if (k > 0 && c[k] == c[k - 1])
                continue;
            const int32_t otherSlot = slotAt.Items()[c[k]];
            if (const StepFacts* other = Held(otherSlot)) {
                if (Encloses(a, slot, *other->island, otherSlot))
                    return c[k];
                continue;
            }
            CutOrderPos* other = steps.Items()[c[k]];
            if (!other || !other->AttachedIsle)
                continue;
            if (Encloses(a, slot, *other->AttachedIsle, otherSlot))
                return c[k];
        }
        return -1;
    }

    // The record of the step at the position, when the facts hold it.
    const StepFacts* RecordAt(int32_t position) const
    {
        return position >= 0 && position < n ? Held(slotAt.Items()[position]) : nullptr;
    }

    // MoveAfter on the array, with the positions kept.
    void MoveAfter(int32_t i, int32_t k)
    {
        ::MoveAfter(steps, i, k);
        int32_t* at = slotAt.Items();
        const int32_t moved = at[i];
        for (int32_t p = i; p < k; ++p) {
            at[p] = at[p + 1];
            positionOf.Items()[at[p]] = p;
        }
        at[k] = moved;
        positionOf.Items()[moved] = k;
    }

private:
    struct KeptBox
    {
        double x0, y0, x1, y1;
    };
    static constexpr double NoLength = -1;
    static const int32_t PlaceAhead = 16;
    static const int32_t RecordAhead = 8;

    const StepFacts* Held(int32_t slot) const
    {
        const StepFacts& record = records.Items()[slot];
        return record.island ? &record : nullptr;
    }

    static KeptBox Kept(const Box2D& b) { return KeptBox{b.MinX(), b.MinY(), b.MaxX(), b.MaxY()}; }

    void SetFromRecord(int32_t i, const StepFacts& record)
    {
        const double* c = record.containsBox;
        const double* p = record.profileBox;
        Box2D b;
        b.SetMin(c[0], c[1]);
        b.SetMax(c[2], c[3]);
        contained.Set(i, b);
        if (boxes.Items())
            boxes.Items()[2 * i] = KeptBox{c[0], c[1], c[2], c[3]};
        if (boxes.Items())
            boxes.Items()[2 * i + 1] = KeptBox{p[0], p[1], p[2], p[3]};
        if (lengths.Items())
            lengths.Items()[i] = record.cutLength;
    }

    // Box 0 (contains) or 1 (profile) of the island at the slot; measured
    // afresh for an island the index does not hold.
    void BoxOf(Island& a, int32_t slot, int32_t which, Box2D& out)
    {
        if (slot < 0 || !boxes.Items()) {
            a.GetBounds(out, which == 0 ? nestisland::FilterContains : nestisland::FilterProfile);
            return;
        }
        const KeptBox& k = boxes.Items()[2 * slot + which];
        out.SetMin(k.x0, k.y0);
        out.SetMax(k.x1, k.y1);
    }

    double LengthAt(Island& island, int32_t slot)
    {
        double& length = lengths.Items()[slot];
        if (length == NoLength)
            length = nestisland::CutLength(island);
        return length;
    }

    // EnclosesForCutting, with the cut lengths measured once per slot.
    bool Encloses(Island& a, int32_t slotA, Island& b, int32_t slotB)
    {
        const StepFacts* ra = Held(slotA);
        const StepFacts* rb = ra ? Held(slotB) : nullptr;
        if (rb)
            return EnclosesByFacts(a, *ra, b, *rb, facts->ContainsReach());
        if (&a == &b)
            return false;
        if (a.cutSide == Island::Outer && b.cutSide == Island::Central && nestisland::Crosses(a, b))
            return true;
        return nestisland::Contains(a, b) && std::fabs(LengthAt(a, slotA)) > std::fabs(LengthAt(b, slotB));
    }

    // Appends the positions above i of the tree's hits; the tree numbers
    // the slots through the map when there is one.
    void Collect(BoxTree& tree, const int32_t* map, double x0, double y0, double x1, double y1,
                 int32_t i, int32_t& found)
    {
        const int32_t hits = tree.Query(x0, y0, x1, y1, false);
        for (int32_t h = 0; h < hits && found < 2 * n; ++h) {
            const int32_t hit = tree.Hit(h);
            const int32_t position = positionOf.Items()[map ? map[hit] : hit];
            if (position > i)
                candidates.Items()[found++] = position;
        }
    }

    DynPtrArray<CutOrderPos>& steps;
    const int32_t n;
    BoxTree contained;
    BoxTree* profiles;             // owned; over the slots pathSlots lists
    ValueArray<int32_t> pathSlots;
    ValueArray<int32_t> slotAt;
    ValueArray<int32_t> positionOf;
    ValueArray<int32_t> candidates;
    ValueArray<KeptBox> boxes;     // by slot: contains, profile
    ValueArray<double> lengths;    // by slot, NoLength until measured
    ValueArray<StepFacts> records;   // by slot, copied; no island where the facts do not hold it
    const CutOrderFacts* facts;
    const double reach;
};

// Below this many steps the plain scan is quicker than making the index.
const int32_t IndexFrom = 24;

// An index for the steps when there are enough of them, else null.
EnclosureIndex* IndexFor(DynPtrArray<CutOrderPos>& steps, const CutOrderFacts* facts)
{
    if (steps.Count() < IndexFrom)
        return nullptr;
    EnclosureIndex* index = new (std::nothrow) EnclosureIndex(steps, facts);
    if (index && !index->Ready()) {
        delete index;
        index = nullptr;
    }
    return index;
}

// The highest position above i whose step a encloses, by the plain scan.
int32_t ScanEnclosed(DynPtrArray<CutOrderPos>& steps, int32_t i, const CutOrderFacts* facts)
{
    const CutOrderPos& step = *steps.Items()[i];
    for (int32_t k = steps.Count() - 1; k > i; --k) {
        CutOrderPos* other = steps.Items()[k];
        if (other && other->AttachedIsle && EnclosesStep(step, *other, facts))
            return k;
    }
    return -1;
}

} // namespace

int32_t CutInnerFirst(CutOrderList& list, MachineInfo*, DynPtrArray<CutOrderPos>& steps)
{
    const int32_t n = steps.Count();
    if (n < 2)
        return 1;
    const CutOrderFacts* facts = list.Facts;
    EnclosureIndex* index = IndexFor(steps, facts);
    for (int32_t i = 0; i < n; ++i) {
        int32_t examined = 0;
        while (examined++ < 2 * n) {
            CutOrderPos* step = steps.Items()[i];
            const StepFacts* record = index ? index->RecordAt(i) : nullptr;
            if (record ? !record->innerFirstTool || record->controlled || i == n - 1
                       : !QualifiesForInnerFirst(step, facts) || IsControlled(*step, facts) ||
                             i == n - 1)
                break;
            const int32_t found = index ? index->HighestEnclosed(i) : ScanEnclosed(steps, i, facts);
            if (found < 0)
                break;
            if (index)
                index->MoveAfter(i, found);
            else
                MoveAfter(steps, i, found);
        }
    }
    delete index;
    return 1;
}

int32_t OuterAfterInner(DynPtrArray<CutOrderPos>& steps, CutOrderList& list)
{
    const int32_t n = steps.Count();
    for (int32_t i = 0; i < n; ++i) {
        CutOrderPos* step = steps.Items()[i];
        if (!QualifiesForInnerFirst(step, nullptr) || step->Incomplete ||
            step->AttachedIsle->HasToolNT3() || i == n - 1)
            continue;
        const int32_t c = step->FirstId();
        Island* reference = list.FindIslandById(c);
        if (!reference)
            reference = step->AttachedIsle;
        for (int32_t k = n - 1; k > i; --k) {
            CutOrderPos* other = steps.Items()[k];
            if (!other || !other->AttachedIsle)
                continue;
            Island& b = *other->AttachedIsle;
            const bool enclosed =
                (reference->cutSide == Island::Outer && b.cutSide == Island::Central &&
                 nestisland::Crosses(*reference, b)) ||
                nestisland::Contains(*reference, b) ||
                list.FindIslandById(other->FirstId()) == reference;
            if (enclosed) {
                MoveAfter(steps, i, k);
                break;
            }
        }
    }
    return 1;
}

CutOrderList& ImproveByInsertion(CutOrderList& list, DynPtrArray<CutOrderPos>& steps,
                                 Point2D& point)
{
    if (steps.Count() == 0)
        return list;
    SortByNearest(steps, point);
    const double t0 = cutorder::OrientAndMeasure(steps, point);
    DynPtrArray<CutOrderPos> route(false);
    CutOrderPos* first = steps.RemoveAt(0, false);
    route.InsertAt(first, -1);
    SortByOpenLength(steps);
    DynPtrArray<CutOrderPos> rest(false);
    rest.AppendAll(steps);
    for (int32_t r = 0; r < rest.Count(); ++r) {
        CutOrderPos* step = rest.Items()[r];
        double best = 2147483647.0;
        int32_t bestAt = 0;
        Point2D startThen;
        for (int32_t at = 0; at <= route.Count(); ++at) {
            route.InsertAt(step, at);
            const double travel = cutorder::OrientAndMeasure(route, point);
            if (travel < best) {
                best = travel;
                bestAt = at;
                if (step->AttachedIsle)
                    startThen = nestisland::StartPoint(*step->AttachedIsle, nestisland::FilterProfileCut);
            }
            route.RemoveAt(at, false);
        }
        if (Island* island = step->AttachedIsle) {
            const Point2D s = nestisland::StartPoint(*island, nestisland::FilterProfileCut);
            const Point2D e = nestisland::EndPoint(*island, nestisland::FilterProfileCut);
            if (e.DistanceTo(startThen) < s.DistanceTo(startThen)) {
                island->Reverse(1);
                const int32_t code = nestisland::ProcessCode(*island);
                if (code == 1 || code == 2)
                    nestisland::SetProcessCode(*island, 3 - code);
            }
        }
        route.InsertAt(step, bestAt);
    }
    rest.Clear();
    const double t1 = cutorder::OrientAndMeasure(route, point);
    steps.Clear();
    if (t0 > t1) {
        steps.AppendAll(route);
    } else {
        for (int32_t i = 0; i < route.Count(); ++i)
            if (route.Items()[i] != first)
                steps.InsertAt(route.Items()[i], -1);
        steps.InsertAt(first, -1);
        SortByNearest(steps, point);
    }
    route.Clear();
    CutOrderPos* last = steps.Count() > 0 ? steps.Last() : nullptr;
    if (last && last->AttachedIsle)
        point = nestisland::EndPoint(*last->AttachedIsle, nestisland::FilterProfileCut);
    return list;
}

int32_t KeepInnerBeforeOuter(DynPtrArray<CutOrderPos>& steps, const CutOrderFacts* facts)
{
    const int32_t n = steps.Count();
    int32_t moved = 0;
    if (n < 2)
        return 0;
    // Each pass moves an enclosing step behind the last step it encloses;
    // enclosure is a strict order, so the passes end; the bound only guards.
    const int64_t most = int64_t(n) * n + 1;
    EnclosureIndex* index = IndexFor(steps, facts);
    for (int32_t pass = 0; pass < n && moved < most; ++pass) {
        bool changed = false;
        for (int32_t i = 0; i < n; ++i) {
            CutOrderPos* step = steps.Items()[i];
            const StepFacts* record = index ? index->RecordAt(i) : facts ? facts->Find(step) : nullptr;
            if (!record && (!step || !step->AttachedIsle))
                continue;
            if ((record ? record->cutSide : step->AttachedIsle->cutSide) == Island::Central)
                continue;
            const int32_t found = index ? index->HighestEnclosed(i) : ScanEnclosed(steps, i, facts);
            if (found >= 0 && moved < most) {
                if (index)
                    index->MoveAfter(i, found);
                else
                    MoveAfter(steps, i, found);
                ++moved;
                changed = true;
                --i;
            }
        }
        if (!changed)
            break;
    }
    delete index;
    return moved;
}
