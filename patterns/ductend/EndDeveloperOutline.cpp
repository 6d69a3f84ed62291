// The developed piece of the end developer: fold lines, the closed contour
// of its two seam edges and two end edges with their connectors, seams,
// corner sections and notches, and its final turn.
#include "patterns/ductend/EndDeveloper.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/ductend/DuctEnd.h"

namespace {

// Draws one flat piece as a closed contour from rowA and rowB, whose points with equal index face
// each other. DrawPiece runs from b0 to a0, up edge A, across to edge B and back down to the
// start. Edge A is therefore walked with rising indices and edge B with falling ones, which swaps
// the roles of arc starts and arc ends. Along the way CornerExit and StartEdgeSection split the
// edges into sections, while CornerNotchRules decides on notches point by point. These share
// pieceNumber, loadedEndNumber, cornerSections and notchCounter, so DrawPiece must set the first
// two before an edge begins.
const double kOutlineUnset = 2147483647.0;

Point2D OutlineRow(const DynArray<Point2D>& row, int32_t i)
{
    // An index outside the row yields a default point. The result is a copy, so the cast below
    // gives no caller a way to change the row.
    if (i < 0 || i >= row.Count())
        return Point2D();
    return const_cast<DynArray<Point2D>&>(row).At(i);
}

double OutlineAngle(const Point2D& p, const Point2D& q)
{
    return AngleOf(q.Y() - p.Y(), q.X() - p.X(), false, 0.01);
}

} // namespace

int32_t EndDeveloper::StartEdgeSection()
{
    const SeamOverride* o = seamOverride;
    // In the override, -1 matches any piece or corner section. Its piece counts from 0 while
    // pieceNumber counts from 1, so 0 there matches piece 1. The caller must have ended the
    // previous section and set loadedEndNumber.
    if (o && (o->piece == -1 || o->piece == pieceNumber - 1) && o->endNumber == loadedEndNumber &&
        (o->cornerSection == -1 || o->cornerSection == cornerSections)) {
        UseSeam(o->seamNumber, o->seamSide, 1, 0);
        StartSeamSection(1, 0, -1);
        return 1;
    }
    StartConnectorSection(1, 0);
    return 0;
}

int32_t EndDeveloper::CornerExit(int32_t i, bool edgeA)
{
    const int32_t x = BaseIndex(i, 0);
    // The edge leaves an arc at its end when walked upward (A) and at its start when walked
    // downward (B).
    const bool exits = edgeA ? pos.IsArcEnd(x) : pos.IsArcStart(x);
    if (!exits)
        return 0;
    // Counted before StartEdgeSection, which compares this number with the override's corner
    // section.
    ++cornerSections;
    const double sideAllowance = edgeA ? SideAllowanceA : SideAllowanceB;
    const double value = sideAllowance == kOutlineUnset ? 0 : sideAllowance;
    const DuctEnd& end = edgeA ? *EndA : *EndB;
    EndSection();
    if (end.Type == 1)
        AddNotch(ZeroDepthNotches ? 2 : 0, 2);
    else {
        AddReferencePoint(0, nullptr);
        notchCounter = 1;
    }
    // Returning 1 tells DrawPiece that the override seam took over; that section keeps its own
    // allowance.
    if (StartEdgeSection())
        return 1;
    if (Section* section = GetCurrentSection(0))
        section->SetAllowance(value, 0);
    return 0;
}

void EndDeveloper::SideMiddleStart(bool edgeA)
{
    // For an edge that begins in the middle of a side. Unlike CornerExit it leaves cornerSections
    // alone and sets the allowance even on an override section.
    EndSection();
    AddNotch(ZeroDepthNotches ? 2 : 0, 0);
    StartEdgeSection();
    const double sideAllowance = edgeA ? SideAllowanceA : SideAllowanceB;
    if (Section* section = GetCurrentSection(0))
        section->SetAllowance(sideAllowance == kOutlineUnset ? 0 : sideAllowance, 0);
}

void EndDeveloper::SeamCornerMark(const DuctEnd&, bool)
{
    // Marks in place of seam corner notches are drawn by the ends' fittings.
}

void EndDeveloper::AddPairNotch(const DuctEnd& end)
{
    int32_t category = 0;
    // Ends of equal type give category 0. With types 1 and 2, the notch gets 2 on the first edge
    // and 4 on the other.
    if (EndA->Type != EndB->Type)
        category = end.Type == 1 ? 2 : (end.Type == 3 || end.Type == 4) ? 8 : 4;
    AddNotch(ZeroDepthNotches ? 2 : 0, category);
}

void EndDeveloper::CornerNotchRules(int32_t i, const DuctEnd& end, bool edgeA)
{
    if (edgeA && (!NotchesOnA || (ParallelGenerators && !NotchesOnParallelA)))
        return;
    if (!edgeA && !NotchesOnB)
        return;
    const int32_t kind = EndPairKind();
    if (kind == 3 && !switches.branchNotches)
        return;
    // Listed positions win over all the rules below and leave notchCounter untouched.
    if (NotchPositions.Count() > 0 && NotchPositions.Find(i) >= 0) {
        AddPairNotch(end);
        return;
    }
    const int32_t x = BaseIndex(i, 0);
    const bool boundary = pos.IsArcStart(x) || pos.IsArcEnd(x);
    const double sideAllowance = edgeA ? SideAllowanceA : SideAllowanceB;
    // These pairs are notched along the arcs by counting points; all other pairs get notches at
    // arc boundaries only.
    if ((kind == 1 && end.Type == 2) || (kind == 9 && (end.Type == 4 || end.Type == 3))) {
        if (!pos.OnArc(x))
            return;
        // With a side allowance set, type 4 passes over the points between arcs 3 and 0 and
        // between 1 and 2, type 3 those between 2 and 3 and between 0 and 1. The counter is not
        // advanced there.
        if (sideAllowance != kOutlineUnset) {
            if (end.Type == 4 && (x == pos.arcEnd[3] || x == pos.s[0] || x == pos.arcStart[0] ||
                                  x == pos.arcEnd[1] || x == pos.s[2] || x == pos.arcStart[2]))
                return;
            if (end.Type == 3 && (x == pos.arcEnd[2] || x == pos.s[3] || x == pos.arcStart[3] ||
                                  x == pos.arcEnd[0] || x == pos.s[1] || x == pos.arcStart[1]))
                return;
        }
        // Counting restarts at each arc boundary.
        if (boundary) {
            if (ConnectorNotchFirst || CornerNotches)
                AddPairNotch(end);
            notchCounter = 1;
            return;
        }
        // With a spacing of 3, the third and sixth points after a boundary get a notch. Testing
        // for 0 first avoids a division by zero and means no notches inside the arc.
        if (notchSpacing != 0 && notchCounter % notchSpacing == 0 && CornerNotches)
            AddPairNotch(end);
        ++notchCounter;
        return;
    }
    if (!CornerNotches)
        return;
    const bool ovalCorners =
        kind == 8 || (kind == 6 && end.Type == 4) || (kind == 7 && end.Type == 3);
    if (ovalCorners) {
        // The unset marker is a large positive number, so it has to be tested before the
        // comparison with 0.
        if (boundary && (sideAllowance == kOutlineUnset || !(sideAllowance > 0)))
            AddPairNotch(end);
        return;
    }
    // The eight arc boundaries fall into two groups: this one lies between arcs 0 and 1 and
    // between 2 and 3, the next between 3 and 0 and between 1 and 2.
    const bool endOrStart = x == pos.arcEnd[0] || x == pos.arcStart[1] ||
                            x == pos.arcEnd[2] || x == pos.arcStart[3];
    const bool startOrEnd = x == pos.arcStart[0] || x == pos.arcEnd[1] ||
                            x == pos.arcStart[2] || x == pos.arcEnd[3];
    switch (end.Type) {
    case 5:
    case 7:
    case 3:
        if (endOrStart)
            AddPairNotch(end);
        break;
    case 6:
    case 4:
        // Type 4 of kind 6 has already returned above, so the wider rule for kind 6 only reaches
        // type 6 here.
        if ((kind == 6 && endOrStart) || startOrEnd)
            AddPairNotch(end);
        break;
    case 2:
        if ((kind == 6 || kind == 3) && startOrEnd)
            AddPairNotch(end);
        else if (kind == 10 && boundary)
            AddPairNotch(end);
        break;
    case 8:
    case 10:
        if (boundary)
            AddPairNotch(end);
        break;
    default:
        break;
    }
}

void EndDeveloper::DrawFoldLines(int32_t d)
{
    const double tolerance = GetUnitScale() / 2500;
    int32_t k = 1;
    for (int32_t i = 1; i <= d - 1; ++i) {
        const int32_t x = BaseIndex(i, 0);
        if (pos.IsSideMiddle(x) || x == n + 8)
            continue;
        Point2D a = OutlineRow(rowA, i), b = OutlineRow(rowB, i);
        if (i > 1) {
            const Point2D pa = OutlineRow(rowA, i - 1), pb = OutlineRow(rowB, i - 1);
            // A rung is skipped only if both ends repeat the previous one; a rung sharing one end
            // is still drawn.
            if (a.IsNear(pa, tolerance) && b.IsNear(pb, tolerance))
                continue;
        }
        StartIsland(0, 0);
        StartSection(0, 1);
        ResetPen();
        if (FoldLineWanted(i)) {
            // The direction alternates, A to B and then B to A, so the pen finishes near the start
            // of the next line. k also advances when the line is not wanted and its island stays
            // empty.
            const Point2D from = k % 2 == 1 ? a : b, to = k % 2 == 1 ? b : a;
            MoveToPoint(from);
            DrawLineTo(to.X(), to.Y());
        }
        EndSection();
        EndIsland(0, 0, 0);
        ++k;
    }
    ResetPen();
}

void EndDeveloper::DrawPiece(int32_t piece, int32_t count)
{
    // d is the index of the last point; with fewer than two points no part is started at all.
    const int32_t d = rowA.Count() - 1;
    if (d < 1)
        return;
    const int32_t startMark = count == 0 ? 0 : piece;
    const int32_t endMark = count == 0 ? 0 : piece == count ? 1 : piece + 1;
    (void)startMark;
    (void)endMark;
    // StartEdgeSection compares both values with the override, so they are reset for each piece
    // before an edge is drawn.
    cornerSections = 0;
    pieceNumber = piece;
    StartPart();
    if (switches.foldLines)
        DrawFoldLines(d);

    const Point2D a0 = OutlineRow(rowA, 0), b0 = OutlineRow(rowB, 0);
    const Point2D ad = OutlineRow(rowA, d), bd = OutlineRow(rowB, d);
    const double closeBy = GetUnitScale() / 2500;
    const int32_t tag = GetItemSectionTag();
    const bool seamNotches = SideAllowanceA != kOutlineUnset && SeamCornerNotch;

    StartIsland(2, 1);
    MoveToPoint(b0);
    // A seam edge of no length draws nothing and leaves the pen where the
    // next edge starts; the edges are drawn to absolute points, so nothing
    // drifts.
    DrawSeamEdge(b0.DistanceTo(a0), OutlineAngle(b0, a0), SeamStart, SideStart, 0, tag, 0,
                 seamNotches ? 1 : 0, RefPointStart, 0);
    SeamCornerMark(*EndA, SideAllowanceA != kOutlineUnset);

    // Edge A, from the start seam to the end seam.
    UseConnector(EndNumberA, SideA, 1, 0);
    // Must be set before StartEdgeSection, which looks for an override of this end.
    loadedEndNumber = EndNumberA;
    StartEdgeSection();
    if (AllowanceA != 0)
        SetSectionAllowance(AllowanceA);
    // Edge A is split at its corners only when no allowance covers the whole edge and a side
    // allowance is given.
    const bool cornerA = IsCornered(*EndA) && AllowanceA == 0 && SideAllowanceA != kOutlineUnset;
    for (int32_t i = 1; i <= d; ++i) {
        int32_t halves = 0;
        if (cornerA) {
            // Runs for the point being left, before its segment is drawn. If the override seam
            // starts here, its notchValue sends this one segment through DrawLineBetween.
            if (CornerExit(i - 1, true) && seamOverride)
                halves = seamOverride->notchValue;
            if (i == 1 && pos.IsSideMiddle(BaseIndex(0, 0)))
                SideMiddleStart(true);
        }
        const Point2D to = OutlineRow(rowA, i);
        int32_t drawn;
        if (halves) {
            const Point2D from(penX, penY);
            drawn = DrawLineBetween(from, to, 0, 0, 1);
            // Puts the pen on the segment's end, where the next one starts.
            MoveToPoint(to);
        } else {
            drawn = DrawLineTo(to.X(), to.Y());
        }
        // No notch where nothing was drawn, nor at or very near the end seam corner.
        if (drawn && i < d && to.DistanceTo(ad) > closeBy)
            CornerNotchRules(i, *EndA, true);
        if (cornerA) {
            // Arriving at an arc start closes the straight section; the matching split at the arc
            // end is made by CornerExit on the next pass.
            if (pos.IsArcStart(BaseIndex(i, 0))) {
                EndSection();
                if (EndA->Type == 1)
                    AddNotch(ZeroDepthNotches ? 2 : 0, 2);
                else {
                    AddReferencePoint(0, nullptr);
                    notchCounter = 1;
                }
                StartEdgeSection();
            }
            if (i == d && pos.IsSideMiddle(BaseIndex(d, 0))) {
                EndSection();
                AddNotch(ZeroDepthNotches ? 2 : 0, 0);
                StartEdgeSection();
            }
        }
    }
    EndSection();
    SeamCornerMark(*EndA, SideAllowanceA != kOutlineUnset);

    // The end seam edge down to edge B.
    DrawSeamEdge(ad.DistanceTo(bd), OutlineAngle(ad, bd), SeamStart, SideEnd, 0, tag,
                 seamNotches ? 1 : 0, 0, RefPointEnd, 0);
    SeamCornerMark(*EndB, SideAllowanceB != kOutlineUnset);

    // Edge B, back to the start seam.
    if (SplitHalvesB) {
        // Edge B starts at its last point, so the last panel decides which half's connector is
        // loaded first.
        if (BaseIndex(d - 1, 0) > pos.s[2]) {
            UseConnector(EndNumberB, SideB1, 1, 0);
            loadedEndNumber = EndNumberB;
        } else {
            UseConnector(EndNumberB2, SideB2, 1, 0);
            loadedEndNumber = EndNumberB2;
        }
    } else {
        UseConnector(EndNumberB, SideB, 1, 0);
        loadedEndNumber = EndNumberB;
    }
    StartEdgeSection();
    if (HalfAllowancesB) {
        const int32_t x = BaseIndex(d, 0);
        // Only the allowance at the starting point is chosen here; the loop changes it at the
        // arcs.
        SetSectionAllowance(x == pos.s[0] || x == pos.s[2] ? AllowanceB : AllowanceB2);
    } else if (AllowanceB != 0) {
        SetSectionAllowance(AllowanceB);
    }
    const bool cornerB = IsCornered(*EndB) && AllowanceB == 0 && SideAllowanceB != kOutlineUnset;
    for (int32_t i = d; i >= 1; --i) {
        if (cornerB) {
            CornerExit(i, false);
            if (i == d && pos.IsSideMiddle(BaseIndex(d, 0)))
                SideMiddleStart(false);
        }
        const int32_t x = BaseIndex(i, 0);
        // Walking downward, the connector changes at these two positions: below 0 the indices wrap
        // to the upper half, which uses SideB1, and below pos.s[2] comes the half with SideB2.
        if (SplitHalvesB && (x == 0 || x == pos.s[2])) {
            EndSection();
            UseConnector(x == 0 ? EndNumberB : EndNumberB2, x == 0 ? SideB1 : SideB2, 1, 0);
            loadedEndNumber = x == 0 ? EndNumberB : EndNumberB2;
            StartEdgeSection();
        }
        if (HalfAllowancesB) {
            // Going down, AllowanceB holds from an end of arc 0 or 2 until the start of arc 3 or
            // 1; AllowanceB2 covers the stretches from there to the next such arc end.
            if (x == pos.arcEnd[0] || x == pos.arcEnd[2]) {
                EndSection();
                StartEdgeSection();
                SetSectionAllowance(AllowanceB);
            } else if (x == pos.arcStart[1] || x == pos.arcStart[3]) {
                EndSection();
                StartEdgeSection();
                SetSectionAllowance(AllowanceB2);
            }
        }
        const Point2D to = OutlineRow(rowB, i - 1);
        const int32_t drawn = DrawLineTo(to.X(), to.Y());
        if (drawn && to.DistanceTo(a0) > closeBy && i - 1 > 0)
            CornerNotchRules(i - 1, *EndB, false);
        if (cornerB) {
            // The mirror of edge A: walking downward, an arc is entered at its end.
            if (pos.IsArcEnd(BaseIndex(i - 1, 0))) {
                EndSection();
                if (EndB->Type == 1)
                    AddNotch(ZeroDepthNotches ? 2 : 0, 2);
                else {
                    AddReferencePoint(0, nullptr);
                    notchCounter = 1;
                }
                StartEdgeSection();
            }
            if (i == 1 && pos.IsSideMiddle(BaseIndex(0, 0))) {
                EndSection();
                AddNotch(ZeroDepthNotches ? 2 : 0, 0);
                StartEdgeSection();
            }
        }
    }
    EndSection();
    SeamCornerMark(*EndB, SideAllowanceB != kOutlineUnset);
    EndIsland(1, 0, 0);

    // Listed pieces turn until the chord from b0 to bd lies along x; a chord at 45 degrees turns
    // by -45. Others turn by half the difference from 90, so a generatorAngle of 30 gives -30 and
    // 90 gives no turn.
    if (Strips < 2 && !KeepOrientation) {
        if (RotatedPieces.Find(piece) >= 0)
            RotatePart(-OutlineAngle(b0, bd));
        else
            RotatePart((generatorAngle - 90) / 2);
        SetPartDirection(0);
    }
    EndPart(0, 0, 1, -1);
}
