// Island offset: a copy of the contour moved sideways with its corners
// rejoined, or null when the offset collapses.
#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"

namespace {

// Positions (Section, element) of the elements that pass the filter.
void CollectSlots(Island& island, int32_t filter, DynArray<int32_t>& sections,
                  DynArray<int32_t>& elements)
{
    // The two arrays run in parallel, in contour order. The positions hold only until an element
    // or Section is inserted or removed.
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            if (section->ElementAt(e) && island.Passes(s, e, filter)) {
                sections.InsertAt(s, -1);
                elements.InsertAt(e, -1);
            }
        }
    }
}

double Diagonal(const Box2D& box)
{
    return std::sqrt(box.Width() * box.Width() + box.Height() * box.Height());
}

} // namespace

// Works on a clone, so this contour keeps its shape; the caller owns the result. Elements are
// moved one by one, neighbours are rejoined, tiny remains are dropped, and the outcome is then
// checked for collapse.
Island* Island::OffsetCopy(double distance, int32_t filter)
{
    if (!HasElements(filter))
        return nullptr;
    const double length = GetLength(filter);
    const double area0 = GetArea();
    // Quick refusal before cloning. A square of side 10 has length 40 and area 100: distance 6
    // gives 120 and is refused, distance 5 gives 100 and goes on to the later tests.
    if (length / 2 * distance > std::fabs(area0))
        return nullptr;
    Island* copy = Clone(*this);
    if (!copy)
        return nullptr;
    LeadsInfo none;
    // Has to precede CollectSlots, since removing lead Sections shifts the positions.
    copy->SetLeads(none, 0, nullptr);
    copy->ClearBoxCache(1);

    DynArray<int32_t> ss, es;
    CollectSlots(*copy, filter, ss, es);
    const int32_t n = ss.Count();
    for (int32_t i = 0; i < n; ++i) {
        Section* section = copy->SectionAt(ss.At(i));
        // A reference, so that the chord takes the arc's place and the collected positions stay
        // valid.
        Def*& slot = section->elements.Items()[es.At(i)];
        if (slot->kind != Def::KindArc)
            continue;
        // Small left-turning arcs would vanish: take their chords.
        ArcDef* arc = static_cast<ArcDef*>(slot);
        if (arc->radius <= distance && !arc->clockwise) {
            LineDef* chord = new (std::nothrow) LineDef(arc->StartPoint(), arc->EndPoint());
            if (!chord) {
                delete copy;
                return nullptr;
            }
            arc->CopyAttributesTo(chord);
            if (section->elements.Owns())
                delete arc;
            slot = chord;
        }
    }

    const bool metric = VokDatabase::Get()->setup.IsMetric();
    // Elements shorter than half of this are dropped, and a whole contour shorter than this counts
    // as collapsed.
    const double minSize = metric ? 1 : 0.02;
    Box2D bounds;
    copy->GetBounds(bounds, ElementCursor::CutProfile);
    const double limit = Diagonal(bounds);
    for (int32_t i = 0; i < n; ++i)
        copy->SectionAt(ss.At(i))->ElementAt(es.At(i))->Offset(distance);
    // Joins cyclically, the last element with the first. A lone element, such as a full circle,
    // has no neighbour and is skipped.
    for (int32_t i = 0; n > 1 && i < n; ++i) {
        const int32_t j = (i + 1) % n;
        Section::JoinAtIntersection(copy->SectionAt(ss.At(i))->ElementAt(es.At(i)),
                                    copy->SectionAt(ss.At(j))->ElementAt(es.At(j)), limit);
    }
    // Backwards, because each removal shifts the later positions in its Section.
    for (int32_t i = n - 1; i >= 0; --i) {
        Section* section = copy->SectionAt(ss.At(i));
        if (section->ElementAt(es.At(i))->Length() < minSize / 2)
            section->elements.RemoveAt(es.At(i), section->elements.Owns());
    }
    // Close the gaps the removed elements left.
    DynArray<int32_t> ss2, es2;
    // The removals made the old positions stale. The second join runs only if something was
    // dropped, that is, if fewer than n elements are left.
    CollectSlots(*copy, filter, ss2, es2);
    for (int32_t i = 0; ss2.Count() > 1 && ss2.Count() < n && i < ss2.Count(); ++i) {
        const int32_t j = (i + 1) % ss2.Count();
        Section::JoinAtIntersection(copy->SectionAt(ss2.At(i))->ElementAt(es2.At(i)),
                                    copy->SectionAt(ss2.At(j))->ElementAt(es2.At(j)), limit);
    }
    copy->ClearBoxCache(1);

    if (!copy->HasElements(filter) || copy->GetLength(filter) < minSize) {
        delete copy;
        return nullptr;
    }
    // A copy that crosses itself is returned before the area and gap tests; its signed area mixes
    // loops of both directions.
    if (copy->FindSelfIntersections(filter, nullptr))
        return copy;
    // An offset taken past the middle turns the contour inside out.
    const double area1 = copy->GetArea();
    // An area of 100 that becomes -4 has turned over and is refused. With a starting area of zero
    // there is no sign to compare.
    if (area0 != 0 && (area1 == 0 || (area1 > 0) != (area0 > 0))) {
        delete copy;
        return nullptr;
    }
    if (copy->IsClosed(1))
        return copy;

    // A contour that is not closed is still accepted if its widest gap fits a right-angled corner
    // left unjoined: sides moved out by 5 end 7.07 apart, which is the square root of 2 times 5.
    double gap = 0;
    for (int32_t i = 0; i < ss2.Count(); ++i) {
        const int32_t j = (i + 1) % ss2.Count();
        const Point2D end = copy->SectionAt(ss2.At(i))->ElementAt(es2.At(i))->EndPoint();
        const Point2D start = copy->SectionAt(ss2.At(j))->ElementAt(es2.At(j))->StartPoint();
        gap = std::fmax(gap, end.DistanceTo(start));
    }
    if (gap <= std::sqrt(2.0) * std::fabs(distance))
        return copy;
    delete copy;
    return nullptr;
}
