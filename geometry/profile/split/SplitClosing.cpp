// The closing half of a split: the pieces of a side joined with stretches of
// the cutter into closed contours, the side Parts built from them and the
// uncut contours, and the finishing of the result Parts.
#include "geometry/profile/split/SplitPart.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/profile/oversize/AutoSplitInfo.h"
#include "geometry/profile/split/RangeCopyState.h"
#include "manufacture/leads/LeadsInfo.h"

namespace {

// The cutter copy that orders the pieces of the side being closed.
Island* g_pieceReference = nullptr;

bool SamePointWithin(const Point2D& a, const Point2D& b, double tolerance)
{
    // The tolerance belongs to the point on which Equals is called, so it is set on a copy.
    Point2D p(a);
    p.SetTolerance(tolerance);
    return p.Equals(b);
}

Point2D StartOf(Island& island)
{
    Point2D p;
    island.GetStartPoint(p, SplitPart::FilterPath);
    return p;
}

Point2D EndOf(Island& island)
{
    Point2D p;
    island.GetEndPoint(p, SplitPart::FilterPath);
    return p;
}

// The Section of the first or last element of the piece (any filter).
Section* EndSection(Island& piece, bool last)
{
    ElementCursor walk(SplitPart::FilterAll, &piece);
    if (!walk.IsValid())
        return nullptr;
    if (last)
        walk.ToLast();
    return walk.IsValid() ? walk.CurrentSection() : nullptr;
}

void RefreshClosed(Island& island)
{
    // Needed after elements were added: the kept box and closed state describe the old contour.
    // GetBounds is called to work them out anew; the box itself is not used.
    island.ClearBoxCache(1);
    island.closedState = Island::ClosedUnknown;
    Box2D box;
    island.GetBounds(box, SplitPart::FilterPath);
}

// Split edge layer name of one side.
VokText SplitEdgeName(int32_t firstSide)
{
    const TakeOffInfo& takeOff = VokDatabase::Get()->takeOff;
    // A nonzero machine setting 17 gives both sides the same name, text 0; otherwise each side has
    // its own text.
    if (takeOff.GetMachineInt(17))
        return takeOff.GetMachineText(0);
    return takeOff.GetMachineText(firstSide ? 15 : 16);
}

bool StartsWithCode(const VokText& name, const VokText& code)
{
    // Only the first two characters count, so "AB12" starts with the code "AB3". A name or code
    // shorter than two characters does not match.
    if (code.Length() < 2 || name.Length() < 2)
        return false;
    return name.CStr()[0] == code.CStr()[0] && name.CStr()[1] == code.CStr()[1];
}

// Absolute signed area, larger first.
int LargerArea(const Island* a, const Island* b)
{
    // Equal areas also give 1.
    return std::fabs(const_cast<Island*>(a)->GetArea()) >=
                   std::fabs(const_cast<Island*>(b)->GetArea())
               ? 1
               : 0;
}

} // namespace

int32_t SplitPart::NextPieceAlong(DynPtrArray<Island>& open, Island& reference,
                                  const VokText& prefix, double at)
{
    // The list has to be sorted by PieceStartOrder, so that the first hit is also the nearest one
    // ahead. With starts at 10, 40 and 70 and at = 35, the piece at 40 is found. Pieces with
    // another tool prefix are passed over, and -1 means that none is left ahead.
    for (int32_t k = 0; k < open.Count(); ++k) {
        Island* n = open.Items()[k];
        if (!n || !ToolPrefix(*n).EqualsExact(prefix))
            continue;
        const Point2D f = StartOf(*n);
        if (reference.PathLengthTo(&f, FilterPath) >= at)
            return k;
    }
    return -1;
}

// ---- piece order and element splits ------------------------------------------------------------

void SplitPart::SetPieceReference(Island* cutterCopy)
{
    // The sort callback takes just two islands, so the cutter it measures along is handed over
    // through this variable. It has to be set before sorting and cleared before the cutter copy is
    // deleted, and only one side can be closed at a time.
    g_pieceReference = cutterCopy;
}

int SplitPart::PieceStartOrder(const Island* a, const Island* b)
{
    if (!g_pieceReference)
        return 1;
    // A piece without path elements has no start, so it is placed by a point made of NoValue.
    const Point2D unset(Def::NoValue, Def::NoValue);
    Island* x = const_cast<Island*>(a);
    Island* y = const_cast<Island*>(b);
    const Point2D sa = x->HasElements(FilterPath) ? StartOf(*x) : unset;
    const Point2D sb = y->HasElements(FilterPath) ? StartOf(*y) : unset;
    return g_pieceReference->PathLengthTo(&sa, FilterPath) <=
                   g_pieceReference->PathLengthTo(&sb, FilterPath)
               ? 1
               : 0;
}

int32_t SplitPart::SplitElementAtPoint(const Point2D& point, ElementCursor& cursor,
                                       int32_t markerType, int32_t stepBack)
{
    if (!cursor.IsValid())
        return 0;
    Def* element = cursor.Current();
    // Each PieceAt call gets its own copy of the point, so a change made by one does not reach the
    // other.
    Point2D a(point), b(point);
    Def* first = element->PieceAt(a, true);
    // The aim is a cursor standing on the element that begins at the point. A line from (0,0) to
    // (10,0) split at (4,0) becomes two lines, with the cursor on the one from (4,0). With no
    // first piece the element already begins there, and the cursor stays.
    if (first) {
        Def* second = element->PieceAt(b, false);
        if (second) {
            cursor.InsertAt(first, 0);
            cursor.ReplaceCurrent(second, 1);
        } else {
            delete first;
            // Without a second piece the point is the end of the element, so the cursor moves to
            // the next one. When that passes the end of an open contour, stepBack returns it to
            // the last element.
            if (cursor.Next() && stepBack && !cursor.island->IsClosed(0))
                cursor.Prev();
        }
    }
    // Type 1 leaves the cursor on the marker, type 2 on the element after it. CopyRange includes
    // its first element and leaves out its end, so type 1 suits a range start and type 2 a range
    // end: the marker is copied in both cases.
    if (markerType == 1 || markerType == 2) {
        ReferencePointDef* marker =
            new (std::nothrow) ReferencePointDef(point, u"", ReferencePointDef::TypePen, 0);
        if (marker && cursor.InsertAt(marker, 0)) {
            if (markerType == 1)
                --cursor.elementIndex;
        } else {
            // A marker that was not inserted still belongs to this method.
            delete marker;
        }
    }
    return 1;
}

int32_t SplitPart::SplitElementAt(Island& island, const Point2D& point, ElementCursor& cursor,
                                  int32_t markerType, int32_t stepBack)
{
    // The search is limited to contour elements, so a marker placed by an earlier split of the
    // same island is not picked as the nearest. The result is 0 when nothing is found, and the
    // island is then unchanged.
    cursor.SetIsland(&island, 0);
    cursor.anchor = nullptr;
    cursor.flags = FilterContour;
    if (island.NearestElement(point, cursor, 0, FilterContour) >= Def::NoValue)
        return 0;
    // the range copies that follow must see the markers
    cursor.flags = FilterAll;
    return SplitElementAtPoint(point, cursor, markerType, stepBack);
}

int32_t SplitPart::EndMarker(Island& piece)
{
    Section* section = EndSection(piece, true);
    if (!section)
        return 0;
    // The last Section of the piece decides which of the two mark settings applies. The result is
    // the marker type for the point where a cutter stretch begins.
    return (section->HasConnector() ? endMarkA : endMarkB) ? 1 : 0;
}

int32_t SplitPart::StartMarker(Island& piece)
{
    Section* section = EndSection(piece, false);
    if (!section)
        return 0;
    // Returns 2 and not 1 because this marker ends a cutter stretch; the cursor has to stand
    // behind it to have it copied.
    return (section->HasConnector() ? endMarkA : endMarkB) ? 2 : 0;
}

// ---- cutter stretches ------------------------------------------------------------------------------

void SplitPart::MarkCutterEdges(Island& cutterCopy, int32_t side)
{
    // Runs on the cutter copy before any stretch is taken from it, so the stretches cloned later
    // carry the seam, role and tool set here.
    const int32_t s = side ? edgeSide : oppositeSide;
    VokDatabase* database = VokDatabase::Get();
    for (int32_t i = 0; i < cutterCopy.Count(); ++i) {
        Section* section = cutterCopy.SectionAt(i);
        if (!section)
            continue;
        if (edgeAttributeMode == 0)
            section->SetSeam(edgeSeamIndex, s, 1, edgePartner, edgeValue);
        if (!edgeTreatment)
            continue;
        const VokText name = SplitEdgeName(s == 1);
        // Side 1 gets no offset; the gauge value goes wholly to the other side.
        const double x = s == 1 ? 0 : gaugeValue;
        SetSplitRole(*section, s == 1 ? 2 : 1);
        section->SetTool(name.CStr(), x);
        VokText cutCode, markCode;
        database->GetCutTypeCode(cutCode, 0, 0);
        database->GetCutTypeCode(markCode, 1, 0);
        // The cut tool is added as a further tool when machine setting 18 asks for it, or when the
        // edge name begins with the code of cut type 1.
        if (database->takeOff.GetMachineInt(18) || StartsWithCode(name, markCode))
            section->AddTool(cutCode.CStr(), x, -1);
    }
}

int32_t SplitPart::NameBridgeSections(Island& island, const VokText& name, int32_t all)
{
    int32_t changed = 0;
    for (int32_t i = 0; i < island.Count(); ++i) {
        Section* section = island.SectionAt(i);
        // With all at 0 only Sections without a tool name are filled, so the names given by
        // MarkCutterEdges stay.
        if (!section || (!all && !section->ToolName(0).IsEmpty()))
            continue;
        section->ToolName(0) = name;
        changed = 1;
    }
    return changed;
}

int32_t SplitPart::CopySectionValue(Island& island, Island& from)
{
    // The first Section found in the other island is the model for the kerf of every Section here,
    // which makes a cutter stretch match the piece it joins.
    Section* model = nullptr;
    for (int32_t i = 0; i < from.Count() && !model; ++i)
        model = from.SectionAt(i);
    if (!model)
        return 0;
    int32_t changed = 0;
    for (int32_t i = 0; i < island.Count(); ++i) {
        Section* section = island.SectionAt(i);
        if (section && section->kerf != model->kerf) {
            section->kerf = model->kerf;
            changed = 1;
        }
    }
    return changed;
}

// ---- closing one side ----------------------------------------------------------------------------

int32_t SplitPart::CloseSide(int32_t side)
{
    // Turns the open pieces of one side into closed contours: each piece is followed along the
    // cutter, later pieces with the same tool prefix are appended, and the spaces between are
    // filled with stretches of the cutter. Without a cutter there is nothing to join.
    if (!cutter)
        return 1;
    Island* reference = Island::Clone(*cutter);
    if (!reference)
        return 1;
    // The two sides are followed along the cutter in opposite directions.
    if (side)
        reference->Reverse(1);
    MarkCutterEdges(*reference, side);
    SetPieceReference(reference);

    DynPtrArray<Island>& open = Open(side);
    DynPtrArray<Island>& closed = Closed(side);
    for (int32_t i = 0; i < open.Count();) {
        Island* piece = open.Items()[i];
        // Central pieces are not closed; they move over as they are.
        if (piece && piece->cutSide == Island::Central) {
            open.RemoveAt(i, false);
            closed.InsertAt(piece, -1);
        } else {
            ++i;
        }
    }
    if (open.Count() >= 2)
        SortIslands(open, &SplitPart::PieceStartOrder);

    const double tolerance = Def::LengthTolerance();
    while (open.Count() > 0) {
        Island* p = open.RemoveAt(0, false);
        if (!p)
            continue;
        const VokText prefix = ToolPrefix(*p);
        const VokText fullName = FirstSectionName(*p);
        Point2D m = StartOf(*p), v = EndOf(*p);
        // An end further along the cutter than the start means that the piece has not come back
        // yet, so another piece may follow. If P runs from 20 to 50 and N from 70 to 10, the
        // stretch 50 to 70 and N are appended; the end is then 10, before 20, the loop stops, and
        // 10 to 20 closes the contour.
        bool more = reference->PathLengthTo(&v, FilterPath) > reference->PathLengthTo(&m, FilterPath);
        while (more) {
            const double at = reference->PathLengthTo(&v, FilterPath);
            const int32_t found = NextPieceAlong(open, *reference, prefix, at);
            if (found < 0)
                break;
            Island* n = open.Items()[found];
            const Point2D f = StartOf(*n);
            if (!SamePointWithin(f, v, tolerance)) {
                Island* bridge = Island::Clone(*reference);
                if (bridge) {
                    NameBridgeSections(*bridge, fullName, 0);
                    CopySectionValue(*bridge, *p);
                    ElementCursor from(FilterAll, bridge), to(FilterAll, bridge);
                    // The point nearer to the start of the cutter is split first. A split inserts
                    // elements, which would shift the index held by a cursor further on; here f
                    // lies at or beyond v, so the first cursor stays right.
                    SplitElementAt(*bridge, v, from, EndMarker(*p), 0);
                    SplitElementAt(*bridge, f, to, StartMarker(*n), 0);
                    RangeCopyState state;
                    CopyRange(state, *p, from, to);
                    delete bridge;
                }
            }
            // Copies are appended, so the original piece can be deleted with its slot; it must not
            // be used after that. Each pass removes one piece, which ends the loop.
            CopyWholeIsland(*p, *n);
            open.RemoveAt(found, true);
            m = StartOf(*p);
            v = EndOf(*p);
            more = reference->PathLengthTo(&v, FilterPath) > reference->PathLengthTo(&m, FilterPath);
        }
        if (!SamePointWithin(v, m, tolerance)) {
            Island* bridge = Island::Clone(*reference);
            if (bridge) {
                NameBridgeSections(*bridge, fullName, 0);
                CopySectionValue(*bridge, *p);
                ElementCursor from(FilterAll, bridge), to(FilterAll, bridge);
                // The order of the two splits depends on which point comes first, for the same
                // reason as above. When the start lies before the end, the range wraps: from 50 to
                // 20, CopyRange copies up to the last element of the cutter and then from its
                // first up to 20.
                if (reference->PathLengthTo(&m, FilterPath) < reference->PathLengthTo(&v, FilterPath)) {
                    SplitElementAt(*bridge, m, to, StartMarker(*p), 0);
                    SplitElementAt(*bridge, v, from, EndMarker(*p), 0);
                } else {
                    SplitElementAt(*bridge, v, from, EndMarker(*p), 0);
                    SplitElementAt(*bridge, m, to, StartMarker(*p), 0);
                }
                RangeCopyState state;
                CopyRange(state, *p, from, to);
                delete bridge;
            }
        }
        // The contour has grown since its closed state was last worked out, so that is renewed
        // before it is handed on.
        p->cutSide = Island::Outer;
        RefreshClosed(*p);
        closed.InsertAt(p, -1);
    }
    SetPieceReference(nullptr);
    delete reference;
    return 1;
}

// ---- side Parts ------------------------------------------------------------------------------------

int32_t SplitPart::BuildSidePart(int32_t side)
{
    Part* part = NewResultPart();
    if (!part)
        return 0;
    DynPtrArray<Island>& closed = Closed(side);
    for (int32_t i = 0; i < closed.Count(); ++i) {
        Island* k = closed.Items()[i];
        if (!k)
            continue;
        k->ApplyToolLeads(nullptr);
        // The position is noted before the contour goes in, so the uncut contours it encloses are
        // placed ahead of it. As they are visited from the last to the first and inserted at the
        // same position, they keep their order.
        const int32_t at = part->islands.Count();
        part->InsertIsland(k);
        // The Part owns the contour now; the slot is emptied so that Clear does not reach it.
        closed.At(i) = nullptr;
        for (int32_t u = uncutIslands.Count() - 1; u >= 0; --u) {
            Island* inner = uncutIslands.Items()[u];
            // Open contours stay in the uncut list and are left to AddUncutIslands.
            if (!inner || !inner->IsClosed(0))
                continue;
            if (k->Encloses(*inner, true, FilterCutIslands, false)) {
                uncutIslands.RemoveAt(u, false);
                part->InsertIsland(inner, at);
            }
        }
    }
    closed.Clear();
    // A Part without contours is dropped, and the 0 tells that none was added for this side.
    if (part->islands.Count() == 0) {
        delete part;
        return 0;
    }
    Pieces(side).InsertAt(part, -1);
    return 1;
}

int32_t SplitPart::ApplyGaugeValue(int32_t side)
{
    if (!edgeTreatment)
        return 0;
    int32_t changed = 0;
    DynPtrArray<Part>& pieces = Pieces(side);
    for (int32_t i = 0; i < pieces.Count(); ++i) {
        Part* part = pieces.Items()[i];
        for (int32_t k = 0; part && k < part->islands.Count(); ++k) {
            if (Island* island = part->islands.Items()[k])
                changed |= ApplySplitGauge(*island, gaugeValue);
        }
    }
    return changed;
}

void SplitPart::AddUncutIslands(int32_t side, int32_t partExists, int32_t allToThisSide)
{
    if (!cutter)
        return;
    DynPtrArray<Part>& pieces = Pieces(side);
    // The last Part of the side takes the contours if there is one; otherwise a new Part is made,
    // which is kept only if it receives something.
    Part* target = partExists && pieces.Count() > 0 ? pieces.Items()[pieces.Count() - 1] : nullptr;
    const bool made = target == nullptr;
    if (made) {
        target = NewResultPart();
        if (!target)
            return;
        if (carryAutoSplitInfo && source && source->autoSplit)
            target->autoSplit = source->autoSplit->Clone();
    }
    // Contours from this index on are the ones added below; the earlier ones keep their leads.
    const int32_t before = target->islands.Count();

    Island* test = Island::Clone(*cutter);
    if (!test) {
        if (made)
            delete target;
        return;
    }
    if (test->Count() == 1) {
        Section* only = test->SectionAt(0);
        // A cutter of one element encloses nothing, so the side alone sets its cut side. A longer
        // one is closed by a straight line from its end to its start and can then be tested as an
        // outline.
        if (only->Count() < 2) {
            test->cutSide = side ? Island::Inner : Island::Outer;
        } else {
            if (LineDef* closing = new (std::nothrow) LineDef(only->GetEndPoint(),
                                                              only->GetStartPoint()))
                only->InsertElement(closing);
            test->cutSide = Island::Outer;
            // The closing line changes the outline, so box and closed state are reset before the
            // area is asked for. Its sign then sets the cut side.
            test->ClearBoxCache(1);
            test->closedState = Island::ClosedUnknown;
            test->cutSide = test->GetArea() < 0 ? Island::Inner : Island::Outer;
        }
    } else {
        test->cutSide = side ? Island::Inner : Island::Outer;
    }
    test->ClearBoxCache(1);

    for (int32_t i = 0; i < uncutIslands.Count();) {
        Island* u = uncutIslands.Items()[i];
        bool take = allToThisSide != 0;
        if (u && !take) {
            // The centre alone decides, so a contour goes whole to one side: side 0 takes those
            // inside, the other side the rest. allToThisSide skips the test.
            const bool inside = test->ContainsPoint(u->GetCentre(FilterPath), nullptr);
            take = side ? !inside : inside;
        }
        if (u && take) {
            uncutIslands.RemoveAt(i, false);
            target->InsertIsland(u);
        } else {
            ++i;
        }
    }
    delete test;

    // Runs backwards so that a removal does not shift the indices still to be compared with
    // before. Contours without elements are deleted even if the Part already had them.
    for (int32_t i = target->islands.Count() - 1; i >= 0; --i) {
        Island* island = target->islands.Items()[i];
        if (!island || !island->HasElements(FilterAll)) {
            target->islands.RemoveAt(i, true);
            continue;
        }
        if (i < before)
            continue;
        if (island->leads.leadInKind || island->leads.leadOutKind) {
            // The leads are copied first, since SetLeads would otherwise be given the very object
            // it is about to change.
            LeadsInfo copy;
            copy.Copy(island->leads);
            island->SetLeads(copy, 0, nullptr);
        } else {
            island->ApplyToolLeads(nullptr);
        }
    }
    if (made) {
        if (target->islands.Count() > 0)
            pieces.InsertAt(target, -1);
        else
            delete target;
    }
}

void SplitPart::AlignStartPoints(int32_t side)
{
    if (!source)
        return;
    // Both lists here are made not owning: the contours stay with their Parts when the lists go
    // out of scope.
    DynPtrArray<Island> sources(false);
    for (int32_t i = 0; i < source->islands.Count(); ++i) {
        Island* island = source->islands.Items()[i];
        if (island && island->HasElements(FilterContour))
            sources.InsertAt(island, -1);
    }
    // With the larger contours first and the strict comparison below, the larger source contour
    // wins when two are equally near.
    SortIslands(sources, &LargerArea);
    if (sources.Count() == 0)
        return;

    DynPtrArray<Part>& pieces = Pieces(side);
    for (int32_t i = 0; i < pieces.Count(); ++i) {
        Part* part = pieces.Items()[i];
        if (!part || !part->HasElements(FilterAll))
            continue;
        DynPtrArray<Island> results(false);
        for (int32_t k = 0; k < part->islands.Count(); ++k) {
            Island* island = part->islands.Items()[k];
            if (island && island->HasElements(FilterContour))
                results.InsertAt(island, -1);
        }
        SortIslands(results, &LargerArea);
        for (int32_t k = 0; k < results.Count(); ++k) {
            Island* result = results.Items()[k];
            // The source contour nearest to the present start of the result is taken as its
            // origin. NoValue is the starting distance, so a search that finds nothing cannot win.
            Point2D s;
            result->GetStartPoint(s, FilterContour);
            Island* nearest = nullptr;
            double best = Def::NoValue;
            for (int32_t j = 0; j < sources.Count(); ++j) {
                ElementCursor c(FilterContour, sources.Items()[j]);
                const double d = sources.Items()[j]->NearestElement(s, c, 0, FilterContour);
                if (d < best) {
                    best = d;
                    nearest = sources.Items()[j];
                }
            }
            if (!nearest)
                continue;
            Point2D t;
            nearest->GetStartPoint(t, FilterContour);
            // Only existing element starts are candidates; no element is split. For a source start
            // at (0,0) and element starts at (10,0), (1,1) and (5,5), the distances are 10, 1.41
            // and 7.07, so the contour will start at (1,1).
            ElementCursor walk(FilterContour, result), chosen(FilterContour, result);
            double closest = Def::NoValue;
            while (walk.IsValid()) {
                const double d = walk.Current()->StartPoint().DistanceTo(t);
                if (d < closest) {
                    closest = d;
                    chosen = walk;
                }
                if (walk.Next())
                    break;
            }
            if (chosen.IsValid())
                result->SetStartAtCursor(chosen, true);
        }
    }
}
