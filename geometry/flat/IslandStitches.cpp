/*
 * Keeps the stitches of an Island: each has a midpoint, a length and a bridge, which is a copy of
 * the profile stretch it covers. Settings come in through SetStitchCut or AdoptStitchCut,
 * DistributeStitches turns them into bare midpoints, and RebuildStitches replaces those with
 * finished stitches through AddStitch, MakeStitchAt and MakeStitch. The settings and the list of
 * stitches share one object, stitchCut, which the Island deletes and replaces and which may be
 * null. PruneStitches and ShareStitches carry stitches over to other geometry. Leads are made once
 * on a small probe Island, then copied, moved and turned for a place on the profile.
 */
#include "geometry/flat/Island.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/ProfileMeasure.h"
#include "geometry/flat/StitchCutInfo.h"
#include "manufacture/leads/LeadPlacer.h"

namespace {

// Serves both as the reserved value of a stitch that has none and as the distance from which
// NearestElement counts as having found nothing.
const double NoStitchValue = 2147483647.0;

double StitchTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

bool IsMetric()
{
    return VokDatabase::Get()->setup.IsMetric();
}

void ReverseList(DynPtrArray<StitchPos>& list)
{
    for (int32_t i = 0, j = list.Count() - 1; i < j; ++i, --j) {
        StitchPos* t = list.Items()[i];
        list.Items()[i] = list.Items()[j];
        list.Items()[j] = t;
    }
}

} // namespace

void Island::SetStitchCut(double stitchLength, int32_t count, int32_t atEnds, LeadsInfo* leadInfo,
                          double reservedValue, int32_t bySpacing, double spacing)
{
    ClearStitchCut();
    delete stitchCut;
    stitchCut = nullptr;
    // The negated comparison turns away a NaN length too. The old settings are already gone here,
    // so bad arguments leave the Island without stitches.
    if (!(stitchLength > 0) || (count <= 0 && !bySpacing))
        return;
    stitchCut = new (std::nothrow) StitchCutInfo(stitchLength, count, atEnds, leadInfo,
                                                 reservedValue);
    if (!stitchCut)
        return;
    stitchCut->SetSpacing(bySpacing, spacing);
    DistributeStitches();
}

void Island::AdoptStitchCut(StitchCutInfo* info)
{
    ClearStitchCut();
    // The caller may pass the object already held; deleting it would leave stitchCut dangling.
    if (stitchCut != info)
        delete stitchCut;
    stitchCut = info;
    DistributeStitches();
}

// Returns 0 when the stitches are placed, -1 when there is nothing to place or no room, and -2
// when the profile has no element to walk. The pending flag is cleared only on success, so a later
// call can try again after a failure.
int32_t Island::DistributeStitches()
{
    if (!stitchCut)
        return -1;
    StitchCutInfo& info = *stitchCut;
    const double tol = StitchTolerance();
    const double total = GetLength(0x2EF);
    int32_t n = info.count;
    const double least = IsMetric() ? 5 : 0.2;
    const bool bySpacing = info.bySpacing && info.spacing >= least;
    if (bySpacing) {
        n = int32_t(RoundTo(total / info.spacing, 0, 1));
        if (n == 0)
            return -1;
    }
    const bool closed = IsClosed(0);
    // Stitches at both ends of an open profile take at least two, which also keeps the division by
    // n - 1 below from failing.
    if (n == 1 && info.atEnds && !closed)
        n = 2;
    const double w = info.stitchLength;
    const double free = total - n * w;
    if (!info.pending || w < tol || n <= 0 || free <= 0)
        return -1;

    // g is the gap between two stitches, m the distance to the first midpoint reached by walking,
    // and k the number of midpoints the walk places. End stitches are added after the walk.
    double g, m;
    int32_t k;
    if (closed) {
        g = free / n;
        m = g + w;
        // With total 100, n = 4 and w = 5, g is 20 and midpoints are 25 apart. Halving m gives
        // 12.5, 37.5, 62.5 and 87.5, so the stretch across the start point is also 25.
        if (!info.atEnds) {
            m /= 2;
            k = n;
        } else {
            k = n - 1;
        }
    } else if (!info.atEnds) {
        // Both ends stay free, so there is one gap more than stitches: total 100, n = 4, w = 5
        // gives g = 16 and midpoints at 18.5, 39.5, 60.5 and 81.5.
        g = free / (n + 1);
        m = w / 2 + g;
        k = n;
    } else {
        // Total 100, n = 3, w = 5 gives g = 42.5 and one walked midpoint at 50, between the end
        // stitches at 2.5 and 97.5.
        g = free / (n - 1);
        m = 1.5 * w + g;
        k = n - 2;
    }
    double p = g + w;
    if (bySpacing) {
        p = m = info.spacing;
        // Truncated where n was rounded, so the walk stays within the profile: 110 at a spacing of
        // 30 gives n = 4 but k = 3, at 30, 60 and 90.
        k = int32_t(total / info.spacing);
    }

    ElementCursor walk(ElementCursor::CutProfile, this, 0);
    if (!walk.IsValid())
        return -2;
    Point2D at;
    GetStartPoint(at, 0x2EF);
    bool placed = walk.WalkAlong(m, at, closed ? 1 : 0);
    for (int32_t i = 0; i < k && placed; ++i) {
        if (StitchPos* position = new (std::nothrow) StitchPos(at, w, info.leads, NoStitchValue))
            info.positions.InsertAt(position, -1);
        if (i + 1 < k)
            placed = walk.WalkAlong(p, at, closed ? 1 : 0);
    }
    if (info.atEnds) {
        const Point2D last = ProfilePointAt(this, total - w / 2, 0x2EF);
        if (!closed) {
            const Point2D first = ProfilePointAt(this, w / 2, 0x2EF);
            if (StitchPos* position = new (std::nothrow) StitchPos(first, w, info.leads, NoStitchValue))
                info.positions.InsertAt(position, 0);
        }
        if (StitchPos* position = new (std::nothrow) StitchPos(last, w, info.leads, NoStitchValue))
            info.positions.InsertAt(position, -1);
    }
    RebuildStitches();
    info.pending = 0;
    return 0;
}

// Creates empty settings if the Island has none. When the Island must be turned, the caller's
// cursor is anchored before and found again after, so it stays on its element. Without a cursor
// nothing is turned here; RebuildStitches relies on that, as it turns the Island once for all its
// stitches.
void Island::AddStitch(Point2D point, double length, ElementCursor* cursor, double reservedValue)
{
    if (!stitchCut)
        stitchCut = new (std::nothrow) StitchCutInfo(0, 0, 0, nullptr, NoStitchValue);
    if (!stitchCut)
        return;
    bool turned = false;
    if (cursor && IsKerfWrong()) {
        cursor->SetAnchor();
        Reverse(0);
        cursor->FindAnchor();
        turned = true;
    }
    StitchPos* position = MakeStitchAt(point, length, cursor, reservedValue);
    if (turned)
        Reverse(0);
    if (position)
        stitchCut->positions.InsertAt(position, -1);
}

// The cursor only shows that there is an element to stitch; MakeStitch looks up the nearest
// element again from the point.
StitchPos* Island::MakeStitchAt(Point2D point, double length, ElementCursor* cursor,
                                double reservedValue)
{
    ElementCursor found(ElementCursor::CutProfile, this, 0);
    if (!cursor) {
        NearestElement(point, found, 0, ElementCursor::CutProfile);
        cursor = &found;
    }
    if (!cursor->IsValid())
        return nullptr;
    return MakeStitch(point, length, reservedValue);
}

// Goes back half the length from the nearest profile point to a, then forward the full length to
// b: w = 6 around a point 50 along the profile gives 47 and 53. Returns null if no element is
// found; the caller owns the result.
StitchPos* Island::MakeStitch(Point2D point, double w, double reservedValue)
{
    ElementCursor ea(ElementCursor::CutProfile, this, 0);
    if (NearestElement(point, ea, 0, ElementCursor::CutProfile) >= NoStitchValue || !ea.IsValid())
        return nullptr;
    const int32_t closed = IsClosed(0) ? 1 : 0;
    Point2D a = ea.Current()->NearestPoint(point);
    ea.WalkAlong(-w / 2, a, closed);

    // No lead styles are kept per tool: the stitch gets no leads of its own.
    StitchPos* position = new (std::nothrow) StitchPos(point, w, nullptr, reservedValue);
    if (!position)
        return nullptr;

    ElementCursor eb(ea);
    Point2D b(a);
    eb.WalkAlong(w, b, closed);
    // With both ends on one element, the part before a is cut off first and the part after b
    // second. The piece in between is temporary and is deleted here.
    if (ea.IsSamePosition(eb)) {
        Point2D from(a), to(b);
        if (Def* after = ea.Current()->PieceAt(from, false)) {
            Def* piece = after->PieceAt(to, true);
            delete after;
            if (piece)
                position->bridge.InsertAt(piece, -1);
        }
    } else {
        Point2D from(a), to(b);
        if (Def* first = ea.Current()->PieceAt(from, false))
            position->bridge.InsertAt(first, -1);
        ElementCursor between(ea);
        between.Next();
        // Ends the loop after one round of the profile even if the position of eb is not met.
        const int32_t limit = between.TotalElements();
        for (int32_t i = 0; i < limit && between.IsOtherPosition(eb); ++i) {
            if (Def* copy = between.Current()->Clone())
                position->bridge.InsertAt(copy, -1);
            between.Next();
        }
        if (Def* last = eb.Current()->PieceAt(to, true))
            position->bridge.InsertAt(last, -1);
    }

    if (position->leads) {
        MakeStitchLeads(position->leads);
        ElementCursor place(ElementCursor::CutProfile, this, 0);
        Section* leadOut = stitchLeadOut ? PlaceStitchLead(place, a, 2) : nullptr;
        Section* leadIn = stitchLeadIn ? PlaceStitchLead(place, b, 1) : nullptr;
        KeepStitchLeads(position, leadOut, leadIn);
    }
    for (int32_t i = 0; i < position->bridge.Count(); ++i) {
        if (Def* piece = position->bridge.Items()[i]) {
            piece->boundsValid = 0;
            piece->UpdateBounds();
        }
    }
    position->applied = position->bridge.Count() > 0 ? 1 : 0;
    return position;
}

// Makes each stitch anew from its midpoint and length against the present profile; old bridges and
// reserved values are not carried over. The old entries move to taken first, because AddStitch
// appends to the very list being read.
void Island::RebuildStitches()
{
    if (!stitchCut)
        return;
    DynPtrArray<StitchPos>& positions = stitchCut->positions;
    for (int32_t i = 0; i < positions.Count(); ++i) {
        StitchPos* position = positions.Items()[i];
        if (position && position->legacyPoint.Y() != 0) {
            ClearStitchCut();
            break;
        }
    }
    DynPtrArray<StitchPos> taken(true);
    while (positions.Count() > 0)
        taken.InsertAt(positions.RemoveAt(0, false), -1);
    const bool turned = IsKerfWrong();
    if (turned) {
        Reverse(0);
        ReverseList(taken);
    }
    positions.DeleteAll(true);
    for (int32_t i = 0; i < taken.Count(); ++i) {
        if (StitchPos* position = taken.Items()[i])
            AddStitch(position->midPoint, position->length, nullptr, NoStitchValue);
    }
    if (turned) {
        // Reversing the elements in each Section and then the order of the Sections reverses the
        // whole run: (1 2)(3) becomes (3)(2 1).
        for (int32_t s = 0; s < sections.Count(); ++s) {
            if (Section* section = sections.Items()[s])
                section->ReverseRange(0, section->Count() - 1);
        }
        for (int32_t i = 0, j = sections.Count() - 1; i < j; ++i, --j) {
            Section* t = sections.Items()[i];
            sections.Items()[i] = sections.Items()[j];
            sections.Items()[j] = t;
        }
        ClearBoxCache(1);
    }
    taken.DeleteAll(true);
}

void Island::PruneStitches()
{
    if (!stitchCut)
        return;
    if (stitchCut->positions.Count() == 0)
        DistributeStitches();
    const double tol = StitchTolerance();
    Box2D bounds;
    GetBounds(bounds, 0x2EF);
    DynPtrArray<StitchPos>& positions = stitchCut->positions;
    // Runs backwards so that a removal does not shift entries still to be checked.
    for (int32_t i = positions.Count() - 1; i >= 0; --i) {
        StitchPos* position = positions.Items()[i];
        bool keep = position != nullptr;
        if (keep) {
            const Point2D& m = position->midPoint;
            keep = m.X() >= bounds.MinX() - tol && m.X() <= bounds.MaxX() + tol &&
                   m.Y() >= bounds.MinY() - tol && m.Y() <= bounds.MaxY() + tol;
        }
        if (keep) {
            int32_t s = -1, e = -1;
            // With a tolerance of 0.01, a midpoint may lie up to 1 away from the profile and still
            // be kept.
            keep = NearestSectionElement(position->midPoint, s, e) <= 100 * tol;
        }
        if (!keep)
            positions.RemoveAt(i, true);
    }
    if (positions.Count() == 0) {
        ClearStitchCut();
        delete stitchCut;
        stitchCut = nullptr;
    }
}

void Island::ShareStitches(Island* other, bool prune)
{
    if (!stitchCut) {
        if (!other || !other->stitchCut)
            return;
        stitchCut = other->stitchCut->Clone();
    } else if (other && other->stitchCut) {
        // Counted before the first loop appends, so copies just handed over do not come back: 2
        // here and 3 there give 5 in both.
        const int32_t theirs = other->stitchCut->positions.Count();
        for (int32_t i = 0; i < stitchCut->positions.Count(); ++i) {
            if (StitchPos* p = stitchCut->positions.Items()[i])
                other->stitchCut->positions.InsertAt(p->Clone(), -1);
        }
        for (int32_t i = 0; i < theirs; ++i) {
            if (StitchPos* p = other->stitchCut->positions.Items()[i])
                stitchCut->positions.InsertAt(p->Clone(), -1);
        }
    } else if (other) {
        other->stitchCut = stitchCut->Clone();
    }
    if (prune) {
        PruneStitches();
        if (other)
            other->PruneStitches();
    }
}

bool Island::RemoveStitchAt(Point2D point, double distance)
{
    const int32_t index = FindStitchPiece(point, distance);
    return index >= 0 && RemoveStitchPiece(index);
}

// Builds a half disc that starts and ends at the origin, with both straight sides running along
// positive x. Leads made there belong to direction 0, so PlaceStitchLead only has to move them and
// turn them by the profile's angle. The caller deletes the probe.
Island* Island::MakeLeadProbe(Section* settings)
{
    if (!settings) {
        ElementCursor first(ElementCursor::CutProfile, this, 0);
        settings = first.IsValid() ? SectionAt(first.sectionIndex) : nullptr;
    }
    Island* probe = new (std::nothrow) Island(cutSide);
    Section* section = settings ? new (std::nothrow) Section(*settings)
                                : new (std::nothrow) Section(u"", 0);
    if (!probe || !section) {
        delete probe;
        delete section;
        return nullptr;
    }
    const double r = IsMetric() ? 100 : 5;
    section->InsertElement(new (std::nothrow) LineDef(0, 0, r, 0, 0));
    section->InsertElement(new (std::nothrow) ArcDef(0, 0, r, 0, 180, 1));
    section->InsertElement(new (std::nothrow) LineDef(-r, 0, 0, 0, 0));
    probe->InsertSection(section);
    return probe;
}

void Island::MakeStitchLeads(LeadsInfo* leadInfo)
{
    if (!leadInfo || stitchLeadIn || stitchLeadOut)
        return;
    ElementCursor first(ElementCursor::CutProfile, this, 0);
    Section* settings = first.IsValid() ? SectionAt(first.sectionIndex) : nullptr;
    Island* probe = MakeLeadProbe(settings);
    if (!probe)
        return;
    Section* own = probe->SectionAt(0);
    ElementCursor at(ElementCursor::CutProfile, probe, 0);
    const bool right = own->kerf == 2 || reversed;
    LeadPlacer placer(at, *leadInfo, right, nullptr, false, true);
    placer.PlaceAtToolChange();
    // A lead-out lies behind the probe's own Section and a lead-in before it. The last one is
    // taken first, while index n - 1 still holds, and both are detached so that they outlive the
    // probe.
    const int32_t n = probe->Count();
    if (n > 0 && probe->SectionAt(n - 1) != own)
        stitchLeadOut = probe->sections.RemoveAt(n - 1, false);
    if (probe->Count() > 0 && probe->SectionAt(0) != own)
        stitchLeadIn = probe->sections.RemoveAt(0, false);
    delete probe;
}

// Type 1 places the lead-in where cutting resumes after a stitch, type 2 the lead-out where it
// stops. Returns a copy owned by the caller, or null without a template or element.
Section* Island::PlaceStitchLead(ElementCursor& cursor, Point2D point, int32_t type)
{
    const double tol = StitchTolerance();
    if (NearestElement(point, cursor, 0, ElementCursor::CutProfile) >= NoStitchValue ||
        !cursor.IsValid())
        return nullptr;
    Def* e = cursor.Current();
    Section* tmpl = type == 1 ? stitchLeadIn : type == 2 ? stitchLeadOut : nullptr;
    Def* before = nullptr;
    Def* behind = nullptr;
    Def* pieceBefore = nullptr;
    Def* pieceAfter = nullptr;
    ElementCursor step(cursor);
    // At an element's end a lead-in looks to the next element, and at its start a lead-out looks
    // to the previous one. Pieces are cut only in between, and only those are deleted below.
    if (type == 1 && e->EndPoint().DistanceTo(point) <= tol) {
        before = e;
        step.Next();
        behind = step.Current();
    } else if (type == 2 && e->StartPoint().DistanceTo(point) <= tol) {
        behind = e;
        step.Prev();
        before = step.Current();
    } else if (type == 1 || type == 2) {
        Point2D p1(point), p2(point);
        before = pieceBefore = e->PieceAt(p1, true);
        behind = pieceAfter = e->PieceAt(p2, false);
    }
    // -1 means no usable direction. A piece no longer than the tolerance gives no reliable angle,
    // so the angle of the other side is borrowed.
    double a = before && before->Length() > tol ? before->EndDirection() : -1;
    double b;
    if (behind && behind->Length() > tol) {
        b = behind->StartDirection();
        if (b < 0 && a > 0)
            b = a;
    } else {
        b = a > 0 ? a : -1;
    }
    if (a < 0 && b > 0)
        a = b;
    delete pieceBefore;
    delete pieceAfter;
    if (!tmpl)
        return nullptr;
    Section* copy = Section::Clone(*tmpl);
    if (!copy)
        return nullptr;
    copy->Move(point);
    const double turn = type == 1 ? b : a;
    if (turn >= 0) {
        for (int32_t i = 0; i < copy->Count(); ++i) {
            if (Def* d = copy->ElementAt(i))
                d->Rotate(point, turn);
        }
    }
    return copy;
}
