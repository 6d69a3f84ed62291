// The cladding panel's flat blank: fold lines, cut-outs, hole rows and the
// outline round the four corner shapes.
#include "patterns/cladding/CladdingPanel.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "database/CutoutDatabase.h"
#include "database/CutoutInfo.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Island.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/model/PatternDim.h"

// Draws a cladding panel's flat blank as one part: fold lines first, then cut-outs and hole rows,
// and the outline last. Develop recalculates the panel, opens the part and calls each step in
// turn; DevelopOutline closes the part, so nothing can be drawn after it. Fold lines and outline
// both go clockwise round the face and take their corner shapes from the same four corner tools.
// Cut-outs and holes turn an edge option into edge codes, and PlaceAlongEdge converts distances
// along and across a flange into points on the blank.
void CladdingPanel::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    // Each development places its points afresh: without a cut-out the
    // hole rows would otherwise add to the last run's entries every time.
    placedEdges.RemoveAll();
    StartPart();
    struct FoldRow
    {
        double x, y;
        CladdingCornerTool* start;
        CladdingCornerTool* end;
        double angle;
    };
    const double l = leftFlangeLength, r = rightFlangeLength, t = topFlangeLength,
                 b = bottomFlangeLength, w = blankWidth, h = blankHeight;
    // Each row starts at a face corner and follows one face edge clockwise: up the left, along the
    // top, down the right, back along the bottom. With l = 30 and b = 40 the left row starts at
    // (30, 40) and runs at 90 degrees.
    const FoldRow rows[4] = {
        {l, b, &toolBottomLeft, &toolTopLeft, 90},
        {l, h - t, &toolTopLeft, &toolTopRight, 0},
        {w - r, h - t, &toolTopRight, &toolBottomRight, 270},
        {w - r, b, &toolBottomRight, &toolBottomLeft, 180},
    };
    for (const FoldRow& row : rows) {
        // MoveBy is relative, so the pen goes back first; otherwise a row would start from
        // wherever the last fold line ended.
        ResetPen();
        MoveBy(row.x, row.y);
        DevelopFoldLines(*row.start, *row.end, row.angle);
    }
    DevelopCutouts();
    DevelopHoles();
    DevelopOutline();
}

// Expects the pen on the face corner where the edge starts. All fold lines of the flange run
// parallel to that edge, each in an island of its own.
void CladdingPanel::DevelopFoldLines(CladdingCornerTool& start, CladdingCornerTool& end,
                                     double edgeAngle)
{
    double px = 0, py = 0;
    GetPen(&px, &py);
    DynArray<double> lengths;
    DynArray<Point2D> offsets;
    // On a clockwise walk, the edge's direction plus 90 degrees points away from the face: the
    // left edge at 90 gives 180, towards the blank's left side.
    const int32_t n = start.GetFoldLines(end, edgeAngle + 90, lengths, offsets);
    for (int32_t i = 0; i < n; ++i) {
        // Offsets count from the face corner and not from the previous line, which is why the pen
        // position was saved before drawing moved it.
        MoveTo(px + offsets.At(i).X(), py + offsets.At(i).Y());
        StartIsland(0, 1);
        StartSection(0, 7);
        DrawLinePolar(lengths.At(i), edgeAngle);
        EndSection();
        EndIsland();
    }
}

namespace {

// The along-edge offset, in the flat, of the last point of a corner
// shape's incoming and outgoing sides: how far the flange's straight
// outline edge reaches past the face corner.
struct PanelCornerEnds
{
    double inEnd = 0;
    double outEnd = 0;
};

PanelCornerEnds PanelCornerReach(CladdingCornerTool& tool)
{
    PanelCornerEnds ends;
    // The local y of each side's last notch point, as the corner shape
    // measures it: along the edge, or along the tab's edge for a tab that
    // took the place of the first point.
    const auto lastY = [&](DynArray<Point3D>& notch, DynArray<Point3D>& fill, bool incoming) {
        // The shorter list limits the index, since notch and fill points are read in pairs. With
        // no pair the reach is 0 and the edge ends level with the face corner.
        const int32_t n = notch.Count() < fill.Count() ? notch.Count() : fill.Count();
        if (n == 0)
            return 0.0;
        const int32_t j = n - 1;
        // Either direction runs along the face edge towards the corner, so a positive result lies
        // past the corner and lengthens the edge, while a negative one shortens it.
        Point3D posdir = incoming ? tool.mCorner.Minus(tool.mPrev) : tool.mCorner.Minus(tool.mNext);
        // The direction changes for a single point on the side that carries the tab: the incoming
        // side when mTabOnOut is false, the outgoing side when it is true.
        if (j == 0 && tool.mMode == CladdingCornerTool::ModeTab) {
            if (incoming && !tool.mTabOnOut)
                posdir = tool.mNext.Minus(tool.mCorner);
            if (!incoming && tool.mTabOnOut)
                posdir = tool.mPrev.Minus(tool.mCorner);
        }
        const double len = posdir.Length();
        if (len == 0)
            return 0.0;
        const Point3D d = notch.At(j).Minus(fill.At(j));
        // Projects the notch point, taken relative to its fill point, onto the unit direction. A
        // direction of (0, 2, 0) and a difference of (3, -5, 0) give -10 / 2 = -5, an edge 5
        // shorter.
        return (d.x * posdir.x + d.y * posdir.y + d.z * posdir.z) / len;
    };
    ends.inEnd = lastY(tool.mInNotch, tool.mInNotchFill, true);
    ends.outEnd = lastY(tool.mOutNotch, tool.mOutNotchFill, false);
    return ends;
}

} // namespace

void CladdingPanel::DevelopOutline()
{
    CladdingCornerTool* tools[4] = {&toolTopLeft, &toolTopRight, &toolBottomRight, &toolBottomLeft};
    // For each corner, the direction of the edge that leaves it and then of the edge that arrives:
    // at the top left the walk leaves at 0 and arrives at 90.
    const double turns[4][2] = {{0, 90}, {270, 0}, {180, 270}, {90, 180}};
    DynArray<double> lengths[4], angles[4];
    for (int32_t i = 0; i < 4; ++i)
        tools[i]->GetNotchOutline(turns[i][0], turns[i][1], lengths[i], angles[i]);

    ResetPen();
    StartIsland(2, 1);
    MoveBy(0, bottomFlangeLength - toolBottomLeft.GetOutAdjust());
    // Each straight edge runs between the ends of the corner shapes at its
    // two corners: the face edge plus how far each shape reaches past its
    // corner along the edge. (A tab that takes the place of a single
    // segment's point reaches past by the tab's width.)
    struct Edge
    {
        CladdingCornerTool* start;
        CladdingCornerTool* end;
        double faceLength;
        double angle;
    };
    const Edge edges[4] = {
        {&toolBottomLeft, &toolTopLeft, faceHeight, 90},
        {&toolTopLeft, &toolTopRight, faceWidth, 0},
        {&toolTopRight, &toolBottomRight, faceHeight, 270},
        {&toolBottomRight, &toolBottomLeft, faceWidth, 180},
    };
    // Edge e ends at tools[e], so the corner drawn after it has the same index. Changing the order
    // of tools or edges means changing this table too.
    const int32_t cornerAfter[4] = {0, 1, 2, 3};
    for (int32_t e = 0; e < 4; ++e) {
        const Edge& edge = edges[e];
        // A face edge of 1000 with reaches of -5 and 20 gives a line of 1015. The pen is never
        // repositioned between edges, so an error here shifts the rest of the outline.
        const double length =
            edge.faceLength + PanelCornerReach(*edge.start).outEnd + PanelCornerReach(*edge.end).inEnd;
        StartSection(1, 0);
        DrawLinePolar(length, edge.angle);
        EndSection();
        const int32_t c = cornerAfter[e];
        StartSection(1, 0);
        for (int32_t i = 0; i < lengths[c].Count(); ++i)
            DrawLinePolar(lengths[c].At(i), angles[c].At(i));
        EndSection();
    }
    EndIsland();
    // Ends the part that Develop started.
    EndPart();
}

// Adds one point per position for a single edge: 1 is left, 2 right, 4 top and 5 bottom. Positions
// count from the face corner along the edge, offsets run across the flange, and the right and
// bottom edges use the second offset.
void CladdingPanel::PlaceAlongEdge(DynArray<double>& positions, int32_t edge, int32_t part,
                                   DynArray<Point2D>& points, double offsetFirst,
                                   double offsetSecond)
{
    double q = edge == 2 || edge == 5 ? offsetSecond : offsetFirst;
    const double l = leftFlangeLength, r = rightFlangeLength, t = topFlangeLength,
                 b = bottomFlangeLength, w = blankWidth, h = blankHeight;
    // The developed width between the blank's edge and the chosen part's
    // reference line.
    int32_t first = 0;
    // Finds the first of the edge's flange dims; any other edge code adds no points.
    switch (edge) {
    case 1: first = 14; break;
    case 2: first = 20; break;
    case 4: first = 2; break;
    case 5: first = 8; break;
    default: return;
    }
    const double s3 = SegmentLength3(first + 4, first + 5);
    const double s2 = SegmentLength2(first + 2, first + 3, first + 5);
    // Turns q into a distance from the blank's edge. Part 0 starts at the face, so it adds the
    // whole flange; part 1 skips the two outer segments, part 2 the outermost, and part 3 starts
    // at the blank's edge and adds nothing.
    if (part == 0)
        q += edge == 1 ? l : edge == 2 ? r : edge == 4 ? t : b;
    else if (part == 1)
        q += s3 + s2;
    else if (part == 2)
        q += s3;
    for (int32_t i = 0; i < positions.Count(); ++i) {
        const double p = positions.At(i);
        Point2D at;
        switch (edge) {
        // With b = 40, p = 100 and q = 25 the left edge gives (25, 140); the right edge mirrors it
        // to (w - 25, 140).
        case 1: at = Point2D(q, b + p); break;
        case 2: at = Point2D(w - q, b + p); break;
        case 4: at = Point2D(l + p, h - q); break;
        default: at = Point2D(l + p, q); break;
        }
        points.InsertAt(at, -1);
        // Stored together with the point, so that placedEdges.At(i) names the edge of
        // points.At(i); DevelopCutouts relies on this.
        placedEdges.InsertAt(edge, -1);
    }
}

// The outermost segment has one fold, hence one setback. An inactive length dim gives 0, without
// the setback.
double CladdingPanel::SegmentLength3(int32_t lengthDim, int32_t angleDim)
{
    return IsDimActive(lengthDim) ? GetDimValue(lengthDim) + FoldSetback(angleDim) : 0;
}

// The middle segment lies between two folds and so takes a setback from each.
double CladdingPanel::SegmentLength2(int32_t lengthDim, int32_t angleDim1, int32_t angleDim2)
{
    return IsDimActive(lengthDim)
               ? GetDimValue(lengthDim) + FoldSetback(angleDim1) + FoldSetback(angleDim2)
               : 0;
}

namespace {

// Edge codes of an edge option: 0 and 3 give two edges.
int32_t PanelEdgesOf(int32_t option, int32_t* out)
{
    // The caller's array needs room for two codes. An unknown option returns 0 and leaves the
    // array unwritten.
    switch (option) {
    case 0: out[0] = 1, out[1] = 2; return 2;
    case 1: out[0] = 1; return 1;
    case 2: out[0] = 2; return 1;
    case 3: out[0] = 4, out[1] = 5; return 2;
    case 4: out[0] = 4; return 1;
    case 5: out[0] = 5; return 1;
    default: return 0;
    }
}

} // namespace

void CladdingPanel::DevelopCutouts()
{
    const int32_t c = TruncInt32(GetOptionValue(OptionCutout));
    VokDatabase* db = VokDatabase::Get();
    if (c <= 0 || !db)
        return;
    CutoutInfo* entry = db->cutouts.GetCutout(c, true);
    if (!entry)
        return;
    std::unique_ptr<Island> island(entry->MakeIsland(Point2D(0, 0)));
    if (!island || !island->HasElements(0))
        return;
    // Cleared just before points is filled from empty, so both lists start at index 0 together.
    placedEdges.RemoveAll();
    const int32_t e = TruncInt32(GetOptionValue(OptionCutEdges));
    const int32_t part = TruncInt32(GetOptionValue(OptionCutPart));
    // When just one of the two offsets is entered, it serves both edges.
    const double offsetFirst = IsDimInput(29) ? GetDimValue(29) : GetDimValue(30);
    const double offsetSecond = IsDimInput(30) ? GetDimValue(30) : GetDimValue(29);
    DynArray<Point2D> points;
    int32_t edges[2];
    const int32_t n = PanelEdgesOf(e, edges);
    for (int32_t i = 0; i < n; ++i)
        PlaceAlongEdge(cutPositions, edges[i], part, points, offsetFirst, offsetSecond);
    for (int32_t i = 0; i < points.Count(); ++i) {
        std::unique_ptr<Island> copy(Island::Clone(*island));
        if (!copy)
            continue;
        const int32_t code = placedEdges.At(i);
        const bool second = code == 2 || code == 5;
        const int32_t mirrorOption = TruncInt32(GetOptionValue(second ? 13 : 11));
        const int32_t turnOption = TruncInt32(GetOptionValue(second ? 14 : 12));
        // Option value 2 mirrors on either edge; 0 mirrors on the second edge alone, so that a
        // pair of edges comes out symmetrical.
        const bool mirror = mirrorOption == 2 || (mirrorOption == 0 && second);
        double turn;
        if (turnOption != 0) {
            // Option values count from 1 in quarter turns: 1 is 0 degrees, 2 is 90, 4 is 270.
            turn = (turnOption - 1) * 90.0;
        } else {
            // The automatic turn follows the edge and takes off the rotation the entry already
            // has: on the top edge with an entry rotation of 90 it is 270 - 90 = 180.
            const double base = code == 4 ? 270 : code == 5 ? 90 : 0;
            turn = NormaliseAngle(base - entry->GetRotation());
        }
        // Turning has to come before mirroring; in the other order the same angle would turn the
        // shape the opposite way.
        if (turn != 0)
            copy->Rotate(Point2D(0, 0), turn);
        if (mirror)
            copy->MirrorX(Point2D(0, 0));
        AddIslandToPart(copy.get(), points.At(i).X(), points.At(i).Y(), 0);
    }
}

void CladdingPanel::DevelopHoles()
{
    const int32_t blocks = BlockCount();
    for (int32_t n = 1; n <= blocks; ++n) {
        // Each block owns a fixed run of dims and options, so block n starts n - 1 runs after the
        // first.
        const int32_t d = blockFirstDim + (n - 1) * blockDimCount;
        const int32_t o = blockFirstOption + (n - 1) * blockOptionCount;
        const int32_t count = TruncInt32(GetDimValue(d));
        double w = GetDimValue(d + 1), h = GetDimValue(d + 2), f = GetDimValue(d + 3);
        const double p0 = GetDimValue(d + 4), pitch = GetDimValue(d + 5);
        const int32_t shape = TruncInt32(GetOptionValue(o + 1));
        const int32_t part = TruncInt32(GetOptionValue(o + 2));
        const int32_t e = TruncInt32(GetOptionValue(o + 3));
        double radius;
        if (shape == 0) {
            h = w;
            radius = w / 2;
        } else if (shape == 1) {
            radius = 0;
        } else if (shape == 2) {
            // A slot with fully rounded ends whichever side is longer: 30 by 10 gets a radius of
            // 5.
            radius = (w < h ? w : h) / 2;
        } else {
            radius = h / 2;
        }
        // The offset is set to the middle of the chosen part. The range test comes first because e
        // indexes the tables below.
        if (f == PatternDim::ChoiceBase) {
            if (e < 0 || e > 5 || part < 0 || part > 3) {
                f = 0;
            } else {
                static const int32_t single[6] = {0, 14, 20, 0, 2, 8};
                static const int32_t pair[6] = {20, 0, 0, 8, 0, 0};
                if (part == 0) {
                    f = GetDimValue(e <= 2 ? DimWidth : DimHeight);
                } else {
                    const int32_t first = (e == 0 ? 14 : e == 3 ? 2 : single[e]) + 2 * (part - 1);
                    f = GetDimValue(first);
                    if (e == 0 || e == 3) {
                        // One offset serves both edges of a pair, so the shorter segment decides:
                        // for left and right with part 2, dims 16 and 22 of 40 and 30 give 30 / 2
                        // = 15.
                        const double other = GetDimValue(pair[e] + 2 * (part - 1));
                        f = other < f ? other : f;
                    }
                }
                f /= 2;
            }
        }
        // Tested after the shape has set h, so a round hole needs only its width.
        if (count <= 0 || w <= 0 || h <= 0)
            continue;
        HoleOnFlat hole(this, w, h, radius, 0, 0, 0, -1, -1.0, 0, 0);
        std::unique_ptr<Island> island(hole.BuildIsland(0));
        if (!island)
            continue;
        DynArray<double> positions;
        // The row never holds more holes than its dims can place.
        const int32_t holes = count < MaxHolesPerRow ? count : MaxHolesPerRow;
        // A first position of 50 and a pitch of 100 place three holes at 50, 150 and 250.
        for (int32_t i = 0; i < holes; ++i)
            positions.InsertAt(p0 + i * pitch, -1);
        DynArray<Point2D> points;
        int32_t edges[2];
        const int32_t ne = PanelEdgesOf(e, edges);
        for (int32_t i = 0; i < ne; ++i)
            PlaceAlongEdge(positions, edges[i], part, points, f, f);
        for (int32_t i = 0; i < points.Count(); ++i)
            AddIslandToPart(island.get(), points.At(i).X(), points.At(i).Y(), 0);
    }
}
