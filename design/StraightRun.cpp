/*
 * Shifts length between the straights of a run and then writes the outcome to their items.
 * Optimise picks pairwise balancing or merging, which work on lengths and positions alone, and
 * then calls Finalise, which applies them, drops emptied items and lays the rest end to end.
 * Evaluate runs the same two methods on clones for their count. Straights are addressed by index
 * in run order, because the indexes decide what lies between a pair and has to move with it; null
 * slots are skipped.
 */
#include "design/StraightRun.h"

#include <algorithm>
#include <cmath>

#include "design/DesignInterface.h"
#include "design/LineNode.h"
#include "item/ItemStruct.h"

namespace {

bool RunNearly(double a, double b)
{
    return std::fabs(a - b) < DesignLengthTolerance();
}

} // namespace

// The list is held by reference: it must outlive this object, and Optimise changes the caller's
// own straights.
StraightRun::StraightRun(DesignInterface* di, DynPtrArray<LineStraight>& straights)
    : m_designInterface(di), m_straights(straights)
{
}

// A straight longer than standard also counts as short; BalancePairs passes it over later because
// its room is negative. An emptied one does not count.
bool StraightRun::IsShort(const LineStraight* s)
{
    if (!s)
        return false;
    if (RunNearly(s->measuredLength, s->standardLength) || RunNearly(s->length, s->standardLength))
        return false;
    if (s->item && IsFixedInlineItem(s->item))
        return false;
    return s->length > DesignLengthTolerance();
}

void StraightRun::Optimise(int32_t mode)
{
    // Modes 2 and 3 shift nothing and only finalise. An unknown mode balances here, while Evaluate
    // answers 0 for it.
    if (mode == 1)
        MergeToStandard(nullptr);
    else if (mode != 2 && mode != 3)
        BalancePairs(nullptr);
    Finalise();
}

int32_t StraightRun::Evaluate(int32_t mode)
{
    if (mode == 2 || mode == 3)
        return -1;
    if (mode != 0 && mode != 1)
        return 0;
    // This list owns the clones and frees them on return. Null slots are kept so that the indexes
    // match the real run.
    DynPtrArray<LineStraight> clones(true);
    for (int32_t i = 0; i < m_straights.Count(); ++i) {
        LineStraight* s = m_straights.Items()[i];
        clones.InsertAt(s ? s->Clone() : nullptr, -1);
    }
    // Balancing answers one less than the straights left, merging the list's count less the
    // emptied ones, so the two results are not directly comparable.
    return mode == 0 ? BalancePairs(&clones) : MergeToStandard(&clones);
}

// Changes nothing; it is asked first because Transfer can stop halfway with lengths already
// changed.
bool StraightRun::CanTransfer(DynPtrArray<LineStraight>& list, int32_t g, int32_t s, double c)
{
    if (g == s || g < 0 || s < 0 || g >= list.Count() || s >= list.Count())
        return false;
    LineStraight* grow = list.Items()[g];
    LineStraight* shrink = list.Items()[s];
    if (!grow || !shrink || !grow->CanChangeLength(c) || !shrink->CanChangeLength(-c))
        return false;
    const double move = g < s ? c : -c;
    for (int32_t k = std::min(g, s) + 1; k < std::max(g, s); ++k)
        if (list.Items()[k] && !list.Items()[k]->CanMove(move))
            return false;
    return true;
}

bool StraightRun::Transfer(DynPtrArray<LineStraight>& list, int32_t g, int32_t s, double c)
{
    if (g == s || g < 0 || s < 0 || g >= list.Count() || s >= list.Count())
        return false;
    LineStraight* grow = list.Items()[g];
    LineStraight* shrink = list.Items()[s];
    if (!grow || !shrink || !grow->ChangeLength(c, false) || !shrink->ChangeLength(-c, false))
        return false;
    // What follows the earlier straight shifts, up to and including the later one. With lengths
    // 600 and 900 and c = 300, the first grows to 900 while the second starts 300 further on and
    // shrinks to 600, so the pair's far end stays put.
    if (g < s) {
        for (int32_t k = g + 1; k <= s; ++k)
            if (list.Items()[k] && !list.Items()[k]->MoveBy(c))
                return false;
    } else {
        for (int32_t k = s + 1; k <= g; ++k)
            if (list.Items()[k] && !list.Items()[k]->MoveBy(-c))
                return false;
    }
    return true;
}

// Pairs a short straight with the later short ones. Shortness is tested afresh at each search, so
// straights settled by an earlier transfer drop out.
int32_t StraightRun::BalancePairs(DynPtrArray<LineStraight>* given)
{
    DynPtrArray<LineStraight>& list = given ? *given : m_straights;
    const int32_t n = list.Count();
    const double tol = DesignLengthTolerance();
    auto nextShort = [&](int32_t from) {
        for (int32_t i = std::max(from, 0); i < n; ++i)
            if (IsShort(list.Items()[i]))
                return i;
        return -1;
    };
    int32_t a = -1;
    for (int32_t pass = 0; pass <= n; ++pass) {
        a = nextShort(a + 1);
        if (a < 0)
            break;
        LineStraight* r = list.Items()[a];
        int32_t c = a;
        for (int32_t pairs = 0; pairs <= n; ++pairs) {
            const int32_t d = nextShort(c + 1);
            if (d < 0)
                break;
            LineStraight* ds = list.Items()[d];
            if (ds != r) {
                // The smallest clearances among the node straights from a to d, both included,
                // limit the shift in either direction; without such a straight the huge starting
                // values impose no limit.
                double G = 2147483647.0, H = 2147483647.0;
                for (int32_t k = a; k <= d; ++k) {
                    const LineStraight* s = list.Items()[k];
                    if (s && s->IsNodeStraight()) {
                        const NodeStraight* ns = static_cast<const NodeStraight*>(s);
                        G = std::min(G, ns->startClearance);
                        H = std::min(H, ns->finishClearance);
                    }
                }
                const double Lr = r->length, Ld = ds->length;
                const double roomR = r->standardLength - Lr;
                const double roomD = ds->standardLength - Ld;
                if (roomR > tol && roomD > tol) {
                    auto attempt = [&](int32_t grow, int32_t shrink, double amount) {
                        return CanTransfer(list, grow, shrink, amount) &&
                               Transfer(list, grow, shrink, amount);
                    };
                    // The first success ends the tries, since the lengths read above are then
                    // stale. With standard 1500, lengths 600 and 700 become 1300 and 0; lengths
                    // 1000 and 900 have room for only 500 and become 1500 and 400. The last two
                    // tries matter when a clearance is too small for the other's whole length but
                    // larger than the room.
                    if (!(G > Ld && attempt(a, d, std::min(roomR, Ld))) &&
                        !(H > Lr && attempt(d, a, std::min(roomD, Lr))) &&
                        !(roomR < Ld && roomR < G && attempt(a, d, roomR)))
                        (void)(roomD < Lr && roomD < H && attempt(d, a, roomD));
                }
            }
            c = d;
        }
    }
    // Three straights left give 2, none gives -1.
    int32_t left = 0;
    for (int32_t i = 0; i < n; ++i)
        if (list.Items()[i] && list.Items()[i]->length > tol)
            ++left;
    return left - 1;
}

// Lets a straight absorb the followers ending within standard length of its start. With standard
// 1500 and straights of 400, 500 and 700 end to end, the far ends lie at 900 and 1600: the first
// grows to 900, the second is emptied and the result is 2.
int32_t StraightRun::MergeToStandard(DynPtrArray<LineStraight>* given)
{
    DynPtrArray<LineStraight>& list = given ? *given : m_straights;
    const int32_t count = list.Count();
    if (count == 0 || !list.Items()[0])
        return count;
    // The first straight's standard length serves the whole run.
    const double S = list.Items()[0]->standardLength;
    int32_t result = count;
    int32_t c = 0;
    while (c < count - 1) {
        LineStraight* p = list.Items()[c];
        if (!p || p->IsNodeStraight() || (p->item && IsFixedInlineItem(p->item))) {
            ++c;
            continue;
        }
        const Point3D P = p->startPoint;
        const double L = p->finishPoint.Minus(P).ComponentAlong(p->direction);
        if (RunNearly(L, S) || L > S) {
            ++c;
            continue;
        }
        DynArray<double> reach;
        DynArray<int32_t> reached;
        int32_t i = c;
        for (int32_t k = c + 1; k < count; ++k) {
            const LineStraight* s = list.Items()[k];
            if (!s)
                continue;
            // Taking the larger of both ends measures a straight drawn against the direction to
            // its far end too.
            const double r = std::max(s->startPoint.Minus(P).ComponentAlong(p->direction),
                                      s->finishPoint.Minus(P).ComponentAlong(p->direction));
            if (r >= S)
                break;
            reach.InsertAt(r, -1);
            reached.InsertAt(k, -1);
            i = k;
        }
        // A fixed-length item never closes a merge; a straight carrying a
        // branch opening is never emptied into another.
        for (int32_t k = 0; k < reached.Count(); ++k)
            if (list.Items()[reached.At(k)]->IsNodeStraight()) {
                // Both arrays are cut together so that their last entries keep describing the same
                // straight; i falling back to c means no merge.
                while (reached.Count() > k) {
                    reach.RemoveAt(reach.Count() - 1);
                    reached.RemoveAt(reached.Count() - 1);
                }
                i = reached.Count() > 0 ? reached.At(reached.Count() - 1) : c;
                break;
            }
        while (i > c && list.Items()[i] && list.Items()[i]->item &&
               IsFixedInlineItem(list.Items()[i]->item)) {
            reach.RemoveAt(reach.Count() - 1);
            reached.RemoveAt(reached.Count() - 1);
            i = reached.Count() > 0 ? reached.At(reached.Count() - 1) : c;
        }
        if (i > c) {
            const double last = reach.Count() > 0 ? reach.At(reach.Count() - 1) : 0;
            // The new length covers the whole distance to the last far end, gaps included. Emptied
            // straights stay in the list until Finalise.
            p->ChangeLength(last - p->length, true);
            for (int32_t j = c + 1; j <= i; ++j)
                if (LineStraight* s = list.Items()[j]) {
                    s->ChangeLength(-s->measuredLength, true);
                    --result;
                }
        }
        // With nothing absorbed i equals c, so the walk still advances.
        c = i + 1;
    }
    return result;
}

int32_t StraightRun::Finalise()
{
    const double tol = DesignLengthTolerance();
    DynPtrArray<LineStraight> pending(false);
    for (int32_t i = 0; i < m_straights.Count(); ++i) {
        LineStraight* s = m_straights.Items()[i];
        if (!s)
            continue;
        if (s->item && IsFixedInlineItem(s->item)) {
            pending.InsertAt(s, -1);
            s->Apply();
        } else {
            // Fixed items wait in pending for the next ordinary straight: if that is empty, they
            // are set to no length and applied again, otherwise they stay.
            if (s->length < tol) {
                for (int32_t k = 0; k < pending.Count(); ++k) {
                    pending.Items()[k]->length = 0;
                    pending.Items()[k]->Apply();
                }
            }
            s->Apply();
            pending.Clear();
        }
        if (s->deferDelete && s->item) {
            removed.InsertAt(s->item, -1);
            // Without its item the straight is skipped when the run is laid again below.
            s->item = nullptr;
        }
    }
    if (m_designInterface && removed.Count() > 0) {
        DynArray<int64_t> ids;
        for (int32_t i = 0; i < removed.Count(); ++i)
            ids.InsertAt(int64_t(removed.Items()[i]->handle), -1);
        m_designInterface->DeleteJobItems(ids);
        removed.Clear();
    }
    // Lay the run again from its rearmost start.
    LineStraight* first = nullptr;
    double m = 0;
    for (int32_t i = 0; i < m_straights.Count(); ++i) {
        LineStraight* s = m_straights.Items()[i];
        if (!s)
            continue;
        // The first straight seeds m, so positions 500 and 200 give 200; starting from 0 would
        // pull the run back to the anchor.
        if (!first || s->position < m)
            m = s->position;
        if (!first)
            first = s;
    }
    if (!first)
        return 0;
    Point3D base = first->anchor.Plus(first->direction.Times(m));
    for (int32_t i = 0; i < m_straights.Count(); ++i) {
        LineStraight* s = m_straights.Items()[i];
        if (!s || !s->item)
            continue;
        s->MoveStartTo(base);
        base = s->GetFinishPoint();
    }
    return 0;
}

// Extents are taken from the first straight's start and may go below 0: straights at 0 to 1000 and
// -200 to 0 give 1200.
double StraightRun::MeasureSpan(DynArray<double>* lows, DynArray<double>* highs)
{
    const LineStraight* first = nullptr;
    for (int32_t i = 0; i < m_straights.Count() && !first; ++i)
        first = m_straights.Items()[i];
    if (!first)
        return 0;
    const Point3D P0 = first->startPoint;
    const Point3D P1 = first->finishPoint;
    // Ends that nearly coincide give no usable direction, so the stored one steps in.
    const Point3D D = P0.DistanceTo(P1) > DesignLengthTolerance() ? P1.Minus(P0).Unit()
                                                                 : first->direction;
    double lo = 0, hi = P1.Minus(P0).ComponentAlong(D);
    for (int32_t i = 0; i < m_straights.Count(); ++i) {
        const LineStraight* s = m_straights.Items()[i];
        if (!s)
            continue;
        for (const Point3D& q : {s->startPoint, s->finishPoint}) {
            const double t = q.Minus(P0).ComponentAlong(D);
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
        double a, b;
        if (lows && highs && s->GetBranchInterval(P0, D, a, b)) {
            bool merged = false;
            for (int32_t k = 0; k < lows->Count() && !merged; ++k) {
                // Intervals 100 to 300 and 250 to 400 become 100 to 400; ones that merely touch
                // stay apart. Entries the caller left in the lists take part too.
                if (std::min(b, highs->At(k)) - std::max(a, lows->At(k)) > DesignLengthTolerance()) {
                    lows->At(k) = std::min(a, lows->At(k));
                    highs->At(k) = std::max(b, highs->At(k));
                    merged = true;
                }
            }
            if (!merged) {
                lows->InsertAt(a, -1);
                highs->InsertAt(b, -1);
            }
        }
    }
    return hi - lo;
}
