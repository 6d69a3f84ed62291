// Containment of one Island in another, assembly of contours from crossing
// pieces, and removal of self-crossing loops.
#include "geometry/flat/Island.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/ContourIndex.h"
#include "geometry/flat/ElementCrossing.h"
#include "geometry/flat/PocketControl.h"

namespace {

double Tolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

// Compares x and y separately, limits included, so this is a square and not a circle: with t =
// 0.1, points 0.1 apart in both directions are near although their distance is about 0.14.
bool Near(const Point2D& a, const Point2D& b, double t)
{
    return std::fabs(a.X() - b.X()) <= t && std::fabs(a.Y() - b.Y()) <= t;
}

// PieceAt hands over a new element, which is deleted here once measured. No element or no piece in
// front of the point gives 0, which sorts the crossing to the start of its element.
double LengthBefore(ElementCrossing* c)
{
    Point2D at(c->point);
    Def* piece = c->cursor.Current() ? c->cursor.Current()->PieceAt(at, true) : nullptr;
    const double length = piece ? piece->PathLength() : 0;
    delete piece;
    return length;
}

// Length along the Island from its first element to the crossing point on
// the crossing's own element.
double DistanceAlong(Island& island, ElementCrossing* c)
{
    double sum = 0;
    // The walk takes over the flags of the crossing's cursor, so both see the same elements. With
    // elements of 10 and 20 and a crossing 5 into the third, the result is 35. If the position is
    // never met, the length of the whole walk is returned.
    ElementCursor walk(c->cursor.GetFlags(), &island, 0);
    if (walk.IsValid()) {
        do {
            if (walk.IsSamePosition(c->cursor))
                return sum + LengthBefore(c);
            sum += walk.Current()->PathLength();
        } while (!walk.Next());
    }
    return sum;
}

// Orders two crossings by Section, element, then key.
bool Before(ElementCrossing* a, double ka, ElementCrossing* b, double kb)
{
    if (a->cursor.sectionIndex != b->cursor.sectionIndex)
        return a->cursor.sectionIndex < b->cursor.sectionIndex;
    if (a->cursor.elementIndex != b->cursor.elementIndex)
        return a->cursor.elementIndex < b->cursor.elementIndex;
    // The comparison is strict: equal crossings are not before each other, and this is what keeps
    // SortCrossings stable.
    return ka < kb;
}

// Stable insertion sort of the crossings by position and key.
void SortCrossings(CrossingList& list, DynArray<double>& keys)
{
    // keys must hold one value per crossing, in the same order; both arrays are shifted together
    // so that index i keeps meaning the same crossing.
    const int32_t n = list.Count();
    ElementCrossing** items = list.Items();
    for (int32_t i = 1; i < n; ++i) {
        ElementCrossing* c = items[i];
        const double k = keys.At(i);
        int32_t j = i - 1;
        while (j >= 0 && Before(c, k, items[j], keys.At(j))) {
            items[j + 1] = items[j];
            keys.At(j + 1) = keys.At(j);
            --j;
        }
        items[j + 1] = c;
        keys.At(j + 1) = k;
    }
}

// Returns a new element that the caller owns: the part up to the point with keepBefore, otherwise
// the part behind it. The result can be null, and the element itself is not changed.
Def* Piece(Def* element, const Point2D& point, bool keepBefore)
{
    if (!element)
        return nullptr;
    Point2D at(point);
    return element->PieceAt(at, keepBefore);
}

// The angle from the Island's own element to the other one at the crossing point: own direction 10
// and other direction 100 give 90. Both c->other and the cursor's element must exist, so
// BuildIslandsFromCrossings checks every crossing first.
double CrossingAngle(ElementCrossing* c)
{
    Point2D p1(c->point), p2(c->point);
    return NormaliseAngle(c->other->DirectionAt(p1) - c->cursor.Current()->DirectionAt(p2));
}

// Moves all Sections of from behind the last one of to.
void AppendSections(Island& to, Island& from)
{
    while (from.sections.Count() > 0) {
        Section* s = from.sections.Items()[0];
        // RemoveAt with false releases the Section without deleting it, since the other Island
        // takes it over. The source ends up without Sections and is left for the caller to delete.
        from.sections.RemoveAt(0, false);
        if (s)
            to.InsertSection(s, -1);
    }
}

// An Island without elements matches no point.
bool StartsAt(Island& island, const Point2D& p, double t)
{
    Point2D s;
    return island.HasElements(ElementCursor::SkipNotches) &&
           Near(island.GetStartPoint(s, ElementCursor::SkipNotches), p, t);
}

// Walks element slots of the Island in contour order, wrapping at the end.
bool StepSlot(Island& island, int32_t& s, int32_t& e)
{
    const int32_t sections = island.sections.Count();
    if (sections == 0)
        return false;
    // The indices count raw slots, including those that hold null, so a slot emptied by
    // RemoveLoops still counts as a step. With Sections of 3 and 2 slots, the step from (1, 1)
    // leads to (0, 0).
    ++e;
    int32_t guard = 0;
    while (!island.SectionAt(s) || e >= island.SectionAt(s)->Count()) {
        e = 0;
        s = (s + 1) % sections;
        // Ends the search when no Section has any slot, which would otherwise go round for ever.
        if (++guard > sections + 1)
            return false;
    }
    return true;
}

// Deletes the old element and takes ownership of the new one. A null leaves an empty slot instead
// of closing the gap, so the indices stored in other crossings stay valid while cutting goes on.
void ReplaceSlot(Island& island, int32_t s, int32_t e, Def* with)
{
    Section* section = island.SectionAt(s);
    if (!section || e < 0 || e >= section->Count())
        return;
    delete section->elements.Items()[e];
    section->elements.Items()[e] = with;
}

} // namespace

bool Island::Encloses(Island& inner, bool includeNoTool, int32_t boxFilter, bool allowOpen)
{
    return Encloses(inner, includeNoTool, boxFilter, allowOpen, nullptr);
}

// Tests each cut element of inner in two ways: it must not cross this contour away from its own
// ends, and rays from its middle point must show that it lies on the right side. The first element
// that fails ends the test. This Island must be active and, unless allowOpen is set, closed.
bool Island::Encloses(Island& inner, bool includeNoTool, int32_t boxFilter, bool allowOpen,
                      ContourIndex* index)
{
    if ((!allowOpen && !IsClosed(0)) || !IsActive())
        return false;
    const double tol = Tolerance();
    // The box test is a cheap way out and deliberately loose: with a tolerance of 0.01, inner may
    // stick out by 1 on each side before it is rejected.
    const double c = 100 * tol;
    Box2D a, b;
    GetBounds(a, boxFilter);
    inner.GetBounds(b, boxFilter);
    if (a.MinX() - c > b.MinX() || a.MinY() - c > b.MinY() || b.MaxX() > a.MaxX() + c ||
        b.MaxY() > a.MaxY() + c)
        return false;
    ElementCursor outer(ElementCursor::CutProfile, this, 0);
    ElementCursor walk(ElementCursor::CutProfile, &inner, 0);
    if (!outer.IsValid() || !walk.IsValid())
        return false;
    // An index made for another Island or not ready is ignored, and the full walk below is used
    // instead.
    if (index && (index->Of() != this || !index->Ready()))
        index = nullptr;
    do {
        Section* section = walk.CurrentSection();
        // Elements of NT0 Sections are passed over unless includeNoTool is set. If inner has no
        // others, nothing contradicts the containment and the result is true.
        if (!includeNoTool && section && section->toolNames.Count() > 0 &&
            section->ToolName(0).EqualsNoCase(u"NT0"))
            continue;
        Def* v = walk.Current();
        const Point2D mid = v->MidPoint();
        const Point2D vs = v->StartPoint();
        const Point2D ve = v->EndPoint();
        // A crossing away from the element's own ends puts it partly outside.
        auto crosses = [&](Def* edge) {
            Point2D p1, p2;
            // Touching within the tolerance of either end of v is allowed, so an element may begin
            // or end on the contour. The second point is considered only if there are two hits.
            const int32_t n = v->Intersect(*edge, &p1, &p2, true);
            return (n >= 1 && !Near(p1, vs, tol) && !Near(p1, ve, tol)) ||
                   (n == 2 && !Near(p2, vs, tol) && !Near(p2, ve, tol));
        };
        // One result for each direction. Directions 0 and 1 run along y and 2 and 3 along x, as
        // the split of the index queries below shows; both branches must feed the same directions.
        RayResult rays[4];
        if (index) {
            // Only elements near it can cross it, and only those across the
            // middle point's x or y can meet its rays, met in walk order.
            for (int32_t k = 0, hits = index->Near(*v); k < hits; ++k)
                if (crosses(index->At(index->Hit(k))))
                    return false;
            // Hit(k) refers to the latest query, so the hits of one query must be used up before
            // the next is made.
            for (int32_t k = 0, hits = index->AcrossX(mid.X()); k < hits; ++k)
                for (int32_t dir = 0; dir < 2; ++dir)
                    RayProbe(index->At(index->Hit(k)), mid, dir, rays[dir]);
            for (int32_t k = 0, hits = index->AcrossY(mid.Y()); k < hits; ++k)
                for (int32_t dir = 2; dir < 4; ++dir)
                    RayProbe(index->At(index->Hit(k)), mid, dir, rays[dir]);
        } else {
            ElementCursor o(ElementCursor::CutProfile, this, 0);
            do {
                Def* edge = o.Current();
                for (int32_t dir = 0; dir < 4; ++dir)
                    RayProbe(edge, mid, dir, rays[dir]);
                if (crosses(edge))
                    return false;
            } while (!o.Next());
        }
        bool enclosed = false;
        // One direction that has found an element is enough.
        for (const RayResult& r : rays)
            enclosed = enclosed || r.element != nullptr;
        // For a contour cut on the inner side the meaning is turned round: an element counts as
        // enclosed only if no ray result holds an element.
        if (cutSide == Inner)
            enclosed = !enclosed;
        if (!enclosed)
            return false;
    } while (!walk.Next());
    return true;
}

bool BuildIslandsFromCrossings(Island& source, CrossingList& crossings, int32_t mode,
                               DynPtrArray<Island>& out)
{
    // Cuts the contour into stretches between neighbouring crossings, keeps those whose end
    // crossing turns the way the mode asks for, and joins them end to start into new Islands. The
    // source's elements are only copied, but the caller's crossing list is sorted in place. New
    // Islands are appended to out, which the caller must clean up.
    const int32_t count = crossings.Count();
    if (count == 0)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        ElementCrossing* c = crossings.Items()[i];
        if (!c || !c->other || !c->cursor.IsValid())
            return false;
    }
    DynArray<double> keys;
    // The length in front of the crossing orders several crossings on the same element.
    for (int32_t i = 0; i < count; ++i)
        keys.InsertAt(LengthBefore(crossings.Items()[i]), -1);
    SortCrossings(crossings, keys);
    // Angles are collected after sorting, so that index i means the same crossing in both lists.
    DynArray<double> angles;
    for (int32_t i = 0; i < count; ++i)
        angles.InsertAt(CrossingAngle(crossings.Items()[i]), -1);
    if (count < 2)
        return false;

    const double tol = Tolerance();
    const int32_t side = mode == 1 ? Island::Inner : mode;
    // This list does not own its entries: each piece is later joined to another and deleted,
    // deleted as too small, or handed to out.
    DynPtrArray<Island> working(false);
    for (int32_t j = 0; j < count; ++j) {
        // The modulo closes the ring: with 3 crossings the stretches are 0 to 1, 1 to 2 and 2 to
        // 0.
        const int32_t n = (j + 1) % count;
        // Mode 1 keeps a stretch whose end crossing has an angle below 180; other modes keep the
        // rest.
        if ((angles.At(n) < 180) != (mode == 1))
            continue;
        ElementCrossing* from = crossings.Items()[j];
        ElementCrossing* to = crossings.Items()[n];
        Section* section = new (std::nothrow) Section(*from->cursor.CurrentSection());
        if (!section)
            continue;
        Def* after = Piece(from->cursor.Current(), from->point, false);
        Def* closing = nullptr;
        // Both crossings lie on one element, so the part behind the first point is cut again at
        // the second, and the intermediate part is deleted.
        if (from->cursor.IsSamePosition(to->cursor)) {
            closing = Piece(after ? after : from->cursor.Current(), to->point, true);
            delete after;
        } else {
            // Parts no longer than ten tolerances are dropped, for example up to 0.1 with a
            // tolerance of 0.01. Such a gap can exceed the tolerance used for joining below.
            if (after && after->PathLength() > 10 * tol)
                section->InsertElement(after);
            else
                delete after;
            ElementCursor walk(from->cursor);
            // The limit ends the walk after one full round in case the position of the second
            // crossing is never met.
            const int32_t limit = walk.TotalElements() + 1;
            walk.Next();
            for (int32_t steps = 0; !walk.IsSamePosition(to->cursor) && steps < limit; ++steps) {
                if (Def* copy = walk.Current()->Clone())
                    section->InsertElement(copy);
                walk.Next();
            }
            closing = Piece(to->cursor.Current(), to->point, true);
        }
        if (closing && closing->PathLength() > 10 * tol)
            section->InsertElement(closing);
        else
            delete closing;
        if (section->Count() == 0) {
            delete section;
            continue;
        }
        Island* piece = new (std::nothrow) Island(side);
        if (!piece) {
            delete section;
            continue;
        }
        piece->SetPocket(source.pocket);
        piece->InsertSection(section);
        working.InsertAt(piece, -1);
    }

    while (working.Count() > 0) {
        Island* w = working.Items()[0];
        working.RemoveAt(0, false);
        w->ClearBoxCache(1);
        Point2D s, e;
        w->GetStartPoint(s, ElementCursor::SkipNotches);
        w->GetEndPoint(e, ElementCursor::SkipNotches);
        // The start stays fixed because Sections are only added at the end; just the end point has
        // to be read again after each join. The search stops when the contour closes or no piece
        // continues it.
        while (!Near(s, e, tol)) {
            int32_t found = -1;
            for (int32_t i = 0; i < working.Count() && found < 0; ++i) {
                if (StartsAt(*working.Items()[i], e, tol))
                    found = i;
            }
            if (found < 0)
                break;
            Island* next = working.Items()[found];
            working.RemoveAt(found, false);
            AppendSections(*w, *next);
            delete next;
            w->GetEndPoint(e, ElementCursor::SkipNotches);
        }
        w->IsClosed(1);
        w->ClearBoxCache(1);
        const double area = w->GetArea();
        const double length = w->GetLength(ElementCursor::SkipNotches);
        // Turns the sign so that one test serves both directions. With tolerance 0.01 in mode 1,
        // an area of -25 becomes 25 and is kept, while +25 becomes -25 and is deleted. Other modes
        // keep positive areas.
        const double g = mode == 1 ? -1 : 1;
        if (tol >= g * area || tol > length)
            delete w;
        else
            out.InsertAt(w, -1);
    }
    // Entries that were in out before the call count as well, so pass an empty list to learn
    // whether this call found anything.
    return out.Count() > 0;
}

// Returns the number of loops cut out, or 0 when the Island is left as it was. It works only on
// contours that use the cut tool.
int32_t Island::RemoveLoops()
{
    VokText cutCode;
    VokDatabase::Get()->GetCutTypeCode(cutCode, 0, 0);
    if (cutCode.IsEmpty() || !HasTool(cutCode.CStr(), 0))
        return 0;
    CrossingList crossings(true);
    if (!FindSelfIntersections(ElementCursor::CutProfile, &crossings))
        return 0;
    // Runs from the back so that a removal does not shift crossings still to be looked at. Entries
    // without a Section get -1 and are removed too.
    for (int32_t i = crossings.Count() - 1; i >= 0; --i) {
        ElementCrossing* c = crossings.Items()[i];
        Section* section = c ? c->cursor.CurrentSection() : nullptr;
        const int32_t join = section ? section->joinKind : -1;
        if (join != Section::Standard && join != Section::LongSeam && join != Section::CrossSeam)
            crossings.RemoveAt(i, true);
    }
    if (crossings.Count() == 0)
        return 0;

    // A loop of negative area means the crossings are not a plain curl.
    Island* copy = Island::Clone(*this);
    if (copy) {
        DynPtrArray<Island> loops(true);
        // Only the answer matters here, so the loops are deleted at once. The call reorders
        // crossings, which does no harm because they are sorted again below.
        const bool any = BuildIslandsFromCrossings(*copy, crossings, 1, loops);
        loops.DeleteAll();
        delete copy;
        if (any)
            return 0;
    }

    const double tol = Tolerance();
    // From here until pairing is finished, crossings and keys run in parallel; every shift, swap
    // and removal has to be made in both.
    DynArray<double> keys;
    for (int32_t i = 0; i < crossings.Count(); ++i)
        keys.InsertAt(crossings.Items()[i]->other->PathLength(), -1);
    SortCrossings(crossings, keys);
    // Everything before k consists of finished pairs at 2 equal points each. Points in the order A
    // B B A become A A B B: the partner from position 3 moves up to 1, and the others shift back
    // by one.
    for (int32_t k = 0; k < crossings.Count();) {
        ElementCrossing* first = crossings.Items()[k];
        int32_t partners = 0, partner = -1;
        for (int32_t i = k + 1; i < crossings.Count(); ++i) {
            if (Near(crossings.Items()[i]->point, first->point, tol)) {
                ++partners;
                partner = i;
            }
        }
        if (partners == 1) {
            ElementCrossing* second = crossings.Items()[partner];
            double keySecond = keys.At(partner);
            for (int32_t i = partner; i > k + 1; --i) {
                crossings.Items()[i] = crossings.Items()[i - 1];
                keys.At(i) = keys.At(i - 1);
            }
            crossings.Items()[k + 1] = second;
            keys.At(k + 1) = keySecond;
            if (Before(second, keySecond, first, keys.At(k))) {
                crossings.Items()[k] = second;
                crossings.Items()[k + 1] = first;
                keys.At(k + 1) = keys.At(k);
                keys.At(k) = keySecond;
            }
            k += 2;
            continue;
        }
        // No partner, or several: nothing is cut at this point.
        const Point2D at = first->point;
        // The point was copied because the crossing that holds it is deleted in this loop. k is
        // not advanced, since the next crossing moves into its place.
        for (int32_t i = crossings.Count() - 1; i >= k; --i) {
            if (i == k || Near(crossings.Items()[i]->point, at, tol)) {
                crossings.RemoveAt(i, true);
                keys.RemoveAt(i);
            }
        }
    }
    const int32_t n = crossings.Count();
    if (n < 2)
        return 0;

    // Decides which side of the crossings is the loop: the shorter part goes. With a total of 100
    // and one pair at 10 and 90, the stretch is 80 against 20, so shift becomes 1 and the cut runs
    // from 90 over the start to 10.
    double stretch = 0;
    for (int32_t k = 0; k + 1 < n; k += 2) {
        ElementCrossing* a = crossings.Items()[k];
        ElementCrossing* b = crossings.Items()[k + 1];
        stretch += DistanceAlong(*this, b) - DistanceAlong(*this, a);
    }
    const double total = GetLength(ElementCursor::CutProfile);
    int32_t shift = 0;
    if (stretch > total - stretch)
        shift = 1;

    int32_t cut = 0;
    for (int32_t k = 0; k + 1 < n; k += 2) {
        ElementCrossing* p = crossings.Items()[(k + shift) % n];
        ElementCrossing* q = crossings.Items()[(k + 1 + shift) % n];
        const int32_t ps = p->cursor.sectionIndex, pe = p->cursor.elementIndex;
        const int32_t qs = q->cursor.sectionIndex, qe = q->cursor.elementIndex;
        if (ps == qs && pe == qe)
            continue;
        // A slot emptied by an earlier cut gives null here, and the pair is skipped.
        Def* pElement = SectionAt(ps) ? SectionAt(ps)->ElementAt(pe) : nullptr;
        Def* qElement = SectionAt(qs) ? SectionAt(qs)->ElementAt(qe) : nullptr;
        if (!pElement || !qElement)
            continue;
        // Both pieces must be made before any slot is replaced, because ReplaceSlot deletes the
        // elements they are cut from.
        Def* before = Piece(pElement, p->point, true);
        Def* after = Piece(qElement, q->point, false);
        ReplaceSlot(*this, ps, pe, before);
        int32_t s = ps, e = pe;
        const int32_t limit = p->cursor.TotalElements() + 1;
        // Empties all slots strictly between the two crossings, going over the end of the contour
        // if need be.
        for (int32_t steps = 0; StepSlot(*this, s, e) && !(s == qs && e == qe) && steps < limit;
             ++steps)
            ReplaceSlot(*this, s, e, nullptr);
        ReplaceSlot(*this, qs, qe, after);
        ++cut;
    }
    if (cut > 0) {
        // The slots can be closed up only now, as the remaining crossings relied on their indices
        // until the last cut.
        RemoveEmptySlots(1);
        ClearBoxCache(1);
    }
    return cut;
}
