// Island: moving the start of the cut to another element or point, splitting
// the element and its Section there.
#include "geometry/flat/Island.h"

#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/profile/processor/IslandProcessor.h"

namespace {

const uint32_t CutStartContourFilter = 0x2EF;
const uint32_t StartFilter = ElementCursor::SkipSpecialSections;

// Empty slots are ignored, and a Section without elements passes.
bool OnlyLinesAndArcs(const Section* section)
{
    for (int32_t e = 0; e < section->Count(); ++e) {
        const Def* d = section->ElementAt(e);
        if (d && d->kind != Def::KindLine && d->kind != Def::KindArc)
            return false;
    }
    return true;
}

} // namespace

// Makes p a border between two Sections. Afterwards the cursor stands on the element that begins
// at p with splitBefore, otherwise on the one that ends there. True means the cursor was usable,
// not that a new Section was needed. The work is done on a copy of the cursor, and just the two
// indices are written back.
bool Island::SplitSectionAt(ElementCursor& cursor, Point2D p, bool splitBefore)
{
    if (cursor.island != this || !cursor.IsValid())
        return false;
    ElementCursor r(cursor);
    p.SetTolerance(VokDatabase::Get()->setup.GetTolerance());
    Def* element = r.Current();
    if (element->kind != Def::KindCircle) {
        if (p.Equals(element->StartPoint())) {
            if (!splitBefore)
                r.Prev();
        } else if (p.Equals(element->EndPoint())) {
            if (splitBefore)
                r.Next();
        } else {
            Point2D at(p);
            // The rear part has to be taken before SetEndPoint shortens the element, or there
            // would be nothing left behind p.
            Def* after = element->PieceAt(at, false);
            if (after) {
                element->SetEndPoint(p);
                element->boundsValid = 0;
                if (!r.InsertAt(after, 1))
                    delete after;
                else if (splitBefore)
                    r.Next();
            }
        }
        const uint32_t saved = r.flags;
        r.flags = 0;
        Section* section = SectionAt(r.sectionIndex);
        const int32_t j = r.elementIndex;
        // First slot that goes to the new Section. With 5 elements and j = 2, splitBefore moves
        // slots 2 to 4 and the cursor goes to slot 0 of the new Section; otherwise slots 3 and 4
        // move and the cursor stays. If from is 0 or the count, the border already exists.
        const int32_t from = splitBefore ? j : j + 1;
        if (section && from > 0 && from < section->Count()) {
            Section* tail = new (std::nothrow) Section(*section);
            if (tail) {
                tail->elements.MoveRange(section->elements, from, section->Count() - from, true);
                InsertSection(tail, r.sectionIndex + 1);
                if (splitBefore) {
                    ++r.sectionIndex;
                    r.elementIndex = 0;
                }
            }
        }
        // A circle has no separate end to shorten, so it is replaced by two pieces, the second in
        // a Section of its own. If p is its start point, nothing needs to be cut.
        r.flags = saved;
    } else if (p.NotEquals(element->StartPoint())) {
        Point2D a(p), b(p);
        Def* before = element->PieceAt(a, true);
        Def* after = element->PieceAt(b, false);
        Section* section = SectionAt(r.sectionIndex);
        // Without both pieces and the new Section, the circle stays whole and the pieces are
        // deleted.
        Section* tail = before && after ? new (std::nothrow) Section(*section) : nullptr;
        if (tail) {
            section->elements.At(r.elementIndex) = before;
            delete element;
            tail->InsertElement(after);
            InsertSection(tail, r.sectionIndex + 1);
            if (splitBefore) {
                ++r.sectionIndex;
                r.elementIndex = 0;
            }
        } else {
            delete before;
            delete after;
        }
    }
    ClearBoxCache(1);
    cursor.sectionIndex = r.sectionIndex;
    cursor.elementIndex = r.elementIndex;
    return true;
}

bool Island::SetStartAtCursor(ElementCursor& cursor, bool keep)
{
    if (cursor.island != this)
        return false;
    // The copy gets its own filter and no anchor, so a and n count the same elements whatever the
    // caller's cursor was set to.
    ElementCursor work(cursor);
    work.anchor = nullptr;
    work.flags = StartFilter;
    int32_t a = work.IndexOf();
    const int32_t n = work.Count();
    if (a < 0 || a >= n || n <= 1)
        return false;
    const bool closed = IsClosed(0);
    // An open contour can start only at one of its two ends. With n = 7, an index below 3 leaves
    // the start alone, and 3 or more selects the last element and reverses the contour.
    if (!closed) {
        if (a < n / 2)
            return true;
        a = n - 1;
    }
    if (a == 0)
        return true;

    // The leads are taken off while the Sections are rearranged and set again for the new start.
    LeadsInfo kept;
    kept.Copy(leads);
    ResetLeads();

    if (closed) {
        // The Section and slot are looked up after ResetLeads, since that may have changed them; a
        // counts contour elements only.
        work.MoveToIndex(a);
        const int32_t k = work.sectionIndex;
        const int32_t j = work.elementIndex;
        const int32_t m = sections.Count();
        // Equal settings and nothing but lines and arcs in the first and last Section mean that
        // the start merely divides one Section, so the two may be joined.
        if (!startSplit && m > 1) {
            Section* first = sections.Items()[0];
            Section* last = sections.Items()[m - 1];
            if (first && last && first->SameSettings(*last) && OnlyLinesAndArcs(first) &&
                OnlyLinesAndArcs(last))
                startSplit = 1;
        }
        // Brings Section k to the front, one place per round. With A B C D, D continuing A and k =
        // 2, the first round gives B C DA and the second C DA B. D's elements come first in the
        // joined Section, so slot j is also right when k was D itself.
        for (int32_t i = 0; i < k; ++i) {
            const int32_t count = sections.Count();
            if (i == 0 && startSplit && count > 1) {
                // the last Section continues the first: join them at the end
                Section* first = sections.Items()[0];
                Section* last = sections.Items()[count - 1];
                DynPtrArray<Def> joined(false);
                joined.MoveRange(last->elements, 0, last->Count(), true);
                joined.MoveRange(first->elements, 0, first->Count(), true);
                first->elements.MoveRange(joined, 0, joined.Count(), true);
                sections.RemoveAt(count - 1, true);
                sections.RemoveAt(0, false);
                sections.InsertAt(first, -1);
                startSplit = 0;
            } else {
                sections.Rotate(1);
            }
        }
        if (j > 0) {
            Section* first = sections.Items()[0];
            if (sections.Count() == 1) {
                first->elements.Rotate(j);
            } else {
                // The start falls inside the front Section, so its first j elements move behind
                // the last one. Unless the last Section already continues the first, a new one
                // with the same settings is added for them, and startSplit records this.
                if (!startSplit) {
                    Section* tail = new (std::nothrow) Section(*first);
                    if (tail) {
                        sections.InsertAt(tail, -1);
                        startSplit = 1;
                    }
                }
                Section* last = sections.Items()[sections.Count() - 1];
                last->elements.MoveRange(first->elements, 0, j, true);
            }
        }
        // Adds up the shifts of repeated calls, counted round the contour: with n = 10, a shift of
        // 7 and a = 5 give 12 and so 2.
        startShift += a;
        if (startShift >= n)
            startShift -= n;
    } else {
        Reverse(1);
        // Reversing twice restores the first direction, so the shift switches between 0 and the
        // last index.
        startShift = startShift == 0 ? a : 0;
    }
    if (!keep) {
        startShift = 0;
        startSplit = 0;
    }
    ClearBoxCache(1);
    SetLeads(kept, 0, nullptr);
    // The old indices no longer fit the rearranged Sections, so the caller's cursor is set up
    // anew.
    cursor.SetIsland(this, 0);
    return true;
}

bool Island::SetStartAt(int32_t sectionIndex, int32_t elementIndex, bool keep)
{
    // With flags 0, the indices are taken as they are; a position without an element is refused.
    ElementCursor cursor(0, this, 0);
    cursor.sectionIndex = sectionIndex;
    cursor.elementIndex = elementIndex;
    if (!cursor.IsValid())
        return false;
    return SetStartAtCursor(cursor, keep);
}

// Uses the given cursor's element or, without one, the element nearest to p. A machine is
// required, since the kerf decides how close to an element's end a cut may be made.
bool Island::SetStartPoint(Point2D p, ElementCursor* cursor, bool keep, MachineInfo* machine,
                           int32_t material, int32_t gauge)
{
    ElementCursor at(CutStartContourFilter, this, 0);
    if (cursor) {
        if (cursor->island != this || !cursor->IsValid())
            return false;
        at.sectionIndex = cursor->sectionIndex;
        at.elementIndex = cursor->elementIndex;
        if (!at.IsValid())
            return false;
    } else if (NearestElement(p, at, 0, CutStartContourFilter) == Def::NoValue) {
        return false;
    }
    if (!machine)
        machine = VokDatabase::Get()->GetMachine(0, false);
    if (!machine)
        return false;
    Def* element = at.Current();
    IslandProcessor processor;
    processor.InitWith(1, machine, material, gauge);
    // A point nearer to an end than twice the kerf is moved to that end, so no tiny element is
    // split off: with a kerf of 0.2, a point 0.3 away moves and one 0.5 away stays.
    const double w = 2 * processor.SectionKerf(*at.CurrentSection());
    Point2D h = element->NearestPoint(p);
    const Point2D e = element->NearerEnd(p);
    if (w > e.DistanceTo(h))
        h = e;
    if (cutSide != Central && !HasChainSection()) {
        if (!SplitSectionAt(at, h, true))
            return false;
        // The split has left the cursor on the element that begins at h, so this makes h the
        // start.
        SetStartAtCursor(at, keep);
        if (cursor)
            cursor->SetIsland(this, 0);
        return true;
    }
    const double tol = VokDatabase::Get()->setup.GetTolerance();
    // Central cuts and contours with a chain Section are not split. The start either stays, when h
    // is at or nearer to it, or moves to the last element.
    ElementCursor last(CutStartContourFilter, this, 0);
    last.ToLast();
    Point2D s;
    GetStartPoint(s, CutStartContourFilter);
    Point2D t = last.Current()->EndPoint();
    h.SetTolerance(tol);
    if (h.Equals(s))
        return true;
    if (h.NotEquals(t) && h.DistanceTo(t) > h.DistanceTo(s))
        return true;
    return SetStartAtCursor(last, keep);
}
