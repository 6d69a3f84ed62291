/*
 * Clips a contour to the outline of a Part by using it as the cutter of a split. The constructors
 * do the whole job: SetSource clones both objects, Run reduces the clone to its outer cut contours
 * and cuts them, and CloseSide, overridden here, gathers the stretches of the cutter between the
 * pieces instead of closing those pieces. The stretches end up in withinIslands, from which copies
 * go to the Part or to the caller's list. No result Parts are built, so the inherited piece lists
 * stay empty.
 */
#include "geometry/profile/split/WithinPart.h"

#include <new>

#include "core/VokText.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/profile/split/RangeCopyState.h"

namespace {

Point2D IslandStart(Island& island)
{
    Point2D p;
    island.GetStartPoint(p, SplitPart::FilterPath);
    return p;
}

Point2D IslandEnd(Island& island)
{
    Point2D p;
    island.GetEndPoint(p, SplitPart::FilterPath);
    return p;
}

// A tolerance of 0 leaves the one that Point2D itself brings.
bool WithinSamePoint(const Point2D& a, const Point2D& b, double tolerance)
{
    Point2D p(a);
    if (tolerance > 0)
        p.SetTolerance(tolerance);
    return p.Equals(b);
}

// Copies of the stretches, the i-th at index i of the Part or the list.
void InsertCopies(DynPtrArray<Island>& from, Part* part, DynPtrArray<Island>* list)
{
    for (int32_t i = 0; i < from.Count(); ++i) {
        Island* copy = from.Items()[i] ? Island::Clone(*from.Items()[i]) : nullptr;
        if (!copy)
            continue;
        // Inserting at the running index puts the stretches ahead of the existing Islands and
        // keeps their own order.
        if (part)
            part->InsertIsland(copy, i);
        else
            list->InsertAt(copy, i);
    }
}

} // namespace

WithinPart::WithinPart(Part& part, Island* contour, int32_t force)
    : SplitPart(0), withinIslands(true)
{
    // Leaving here changes nothing: the contour stays in the Part and is not deleted.
    if (!contour || (!force && IsCutOrBt(*contour)))
        return;
    // The contour has to leave the Part before SetSource clones it, or the clone would contain the
    // cutter as well. It is not deleted yet because SetSource still reads it.
    for (int32_t i = 0; i < part.islands.Count(); ++i) {
        if (part.islands.Items()[i] == contour) {
            part.islands.RemoveAt(i, false);
            break;
        }
    }
    part.Invalidate(true, true, false);
    SetSource(&part, contour, 0, 0);
    // The base class is complete by now, so the virtual CloseSide call inside Run reaches the
    // override of this class.
    Run();
    delete contour;
    InsertCopies(withinIslands, &part, nullptr);
}

WithinPart::WithinPart(Part& part, Island& contour, DynPtrArray<Island>& list)
    : SplitPart(0), withinIslands(true)
{
    SetSource(&part, &contour, 0, 0);
    Run();
    InsertCopies(withinIslands, nullptr, &list);
}

WithinPart::~WithinPart()
{
    withinIslands.DeleteAll(true);
}

bool WithinPart::IsCutOrBt(Island& contour)
{
    const VokText name = contour.GetCutToolName();
    // Names with fewer than two characters cannot carry the prefix and answer false.
    if (name.Length() < 2)
        return false;
    const char16_t prefix[3] = {name.CStr()[0], name.CStr()[1], 0};
    return VokText(u"CT,BT").Find(prefix, 1) > 0;
}

int32_t WithinPart::Run()
{
    if (!source)
        return 0;
    DynPtrArray<Island> aside(false);
    source->TakeInactiveIslands(aside);
    firstPieces.DeleteAll(true);
    secondPieces.DeleteAll(true);
    done = 0;
    if (source->HasElements(FilterAll) && cutterLength > 0) {
        // Goes backwards so that a removal does not shift the Islands still to be visited. These
        // are Islands of the working copy, so deleting them does not touch the caller's Part.
        for (int32_t i = source->islands.Count() - 1; i >= 0; --i) {
            Island* island = source->islands.Items()[i];
            if (!island || !IsCutOrBt(*island) || island->cutSide != Island::Outer)
                source->islands.RemoveAt(i, true);
        }
        source->Invalidate(true, true, false);
        // Overlaps have to go before the cut, since the cutter's path is what the pieces are
        // measured along afterwards.
        RemoveCutterOverlaps();
        CutSource();
        // The override ignores the side passed and chooses one itself.
        CloseSide(FirstSide);
    }
    source->InsertIslands(aside, false);
    done = 1;
    return 1;
}

int32_t WithinPart::CloseSide(int32_t)
{
    withinIslands.DeleteAll(true);
    if (!cutter)
        return 1;
    // The side with more open pieces is used, and the first side wins a tie.
    const int32_t side = firstOpen.Count() >= secondOpen.Count() ? FirstSide : SecondSide;
    DynPtrArray<Island>& open = Open(side);
    Island* reference = Island::Clone(*cutter);
    if (!reference)
        return 1;
    // For the first side the reference runs against the cutter, and all path lengths below are
    // measured along this reversed copy.
    if (side)
        reference->Reverse(1);
    // PieceStartOrder is static and finds the reference through this setting, so it must be in
    // place before the sort.
    SetPieceReference(reference);
    if (open.Count() >= 2)
        SortIslands(open, &SplitPart::PieceStartOrder);

    const double tolerance = Def::LengthTolerance();
    DynPtrArray<Island> used(true);
    // One stretch of the reference from `from` up to `to`, split there first.
    auto stretch = [&](const Point2D& from, const Point2D& to, bool fromFirst) {
        // Splitting changes the elements, so each stretch works on a fresh clone and the reference
        // keeps its path lengths.
        Island* copy = Island::Clone(*reference);
        if (!copy)
            return;
        ElementCursor a(FilterAll, copy), b(FilterAll, copy);
        // Both callers choose the order so that the point lying earlier along the reference is
        // split first.
        if (fromFirst) {
            SplitElementAt(*copy, from, a, 0, 0);
            SplitElementAt(*copy, to, b, 0, 0);
        } else {
            SplitElementAt(*copy, to, b, 0, 0);
            SplitElementAt(*copy, from, a, 0, 0);
        }
        Island* piece = new (std::nothrow) Island(reference->cutSide);
        if (piece) {
            RangeCopyState state;
            CopyRange(state, *piece, a, b);
            piece->ClearBoxCache(1);
            withinIslands.InsertAt(piece, -1);
        }
        delete copy;
    };

    while (open.Count() > 0) {
        Island* p = open.RemoveAt(0, false);
        if (!p)
            continue;
        used.InsertAt(p, -1);
        const VokText prefix = ToolPrefix(*p);
        Point2D s = IslandStart(*p), e = IslandEnd(*p);
        // A piece looks for a successor just while its end lies further along the reference than
        // its start.
        bool more = reference->PathLengthTo(&e, FilterPath) > reference->PathLengthTo(&s, FilterPath);
        while (more) {
            const double at = reference->PathLengthTo(&e, FilterPath);
            const int32_t found = NextPieceAlong(open, *reference, prefix, at);
            if (found < 0)
                break;
            Island* n = open.Items()[found];
            const Point2D f = IslandStart(*n);
            // With a piece from 10 to 20 and the next from 35 to 50, the stretch from 20 to 35 is
            // collected. The piece then absorbs its successor, reaches from 10 to 50, and the
            // search goes on from 50.
            if (!WithinSamePoint(f, e, tolerance))
                stretch(e, f, true);
            CopyWholeIsland(*p, *n);
            // Deletes the absorbed piece, so its content has to be copied before this.
            open.RemoveAt(found, true);
            s = IslandStart(*p);
            e = IslandEnd(*p);
            more = reference->PathLengthTo(&e, FilterPath) > reference->PathLengthTo(&s, FilterPath);
        }
        // A piece that ends where it starts gives no range of its own; the stretch then begins at
        // the start of the reference.
        if (WithinSamePoint(e, s, 0))
            e = IslandStart(*reference);
        if (!WithinSamePoint(e, s, 0)) {
            // With s at 10 and e at 40 the split at s comes first, while the copied range still
            // leads from e to s.
            const bool sFirst =
                reference->PathLengthTo(&s, FilterPath) < reference->PathLengthTo(&e, FilterPath);
            stretch(e, s, !sFirst);
        }
    }
    // Cleared before the deletion so that the static setting does not keep pointing at a dead
    // Island.
    SetPieceReference(nullptr);
    delete reference;
    return 1;
}
