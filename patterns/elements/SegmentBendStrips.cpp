// Gore-group strips of a segmented bend: the gores of a group nested end to
// end in one flat part per piece, every second gore turned over so that
// neighbouring gores share one mitre cut line.
#include "patterns/elements/SegmentBend.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "geometry/flat/Part.h"
#include "patterns/elements/round/BranchDev.h"

namespace {

// Piece name of a strip of gores.
const int32_t kStripText = 7399;

} // namespace

// Splits the gores into one to three strips, written as first and last pairs, and returns the
// number of pairs. For gores 1 to 6 and a group of 3 to 4 the pairs are 1-2, 3-4 and 5-6. The
// group limits are put in order and clamped in the caller's variables.
int32_t SegmentBendBaseElement::GetGoreGroups(int32_t first, int32_t last, int32_t& groupFirst,
                                              int32_t& groupLast, DynArray<int32_t>& out)
{
    out.RemoveAll();
    if (groupLast < groupFirst) {
        const int32_t t = groupFirst;
        groupFirst = groupLast;
        groupLast = t;
    }
    // Has to be noted before clamping, which would turn a 0 into a real gore number. If either
    // limit is 0, all gores go into one strip.
    const bool bothGiven = groupFirst != 0 && groupLast != 0;
    if (groupFirst > last || groupFirst < first)
        groupFirst = first;
    if (groupLast > last)
        groupLast = last;
    if ((groupFirst == 1 && groupLast == last) || !bothGiven) {
        out.InsertAt(1, -1);
        out.InsertAt(last, -1);
    } else {
        if (first < groupFirst) {
            out.InsertAt(first, -1);
            out.InsertAt(groupFirst - 1, -1);
        }
        out.InsertAt(groupFirst, -1);
        out.InsertAt(groupLast, -1);
        if (groupLast < last) {
            out.InsertAt(groupLast + 1, -1);
            out.InsertAt(last, -1);
        }
    }
    return out.Count() / 2;
}

// Keeps two lists in step: each pair in goreGroups belongs to one entry in groupLengths. A failed
// allocation is entered as null to preserve that match, and SumGoreLengths accepts null.
DynArray<double>* SegmentBendBaseElement::AddGoreGroup(int32_t first, int32_t last)
{
    goreGroups.InsertAt(first, -1);
    goreGroups.InsertAt(last, -1);
    DynArray<double>* list = new (std::nothrow) DynArray<double>();
    groupLengths.InsertAt(list, -1);
    return list;
}

int32_t SegmentBendBaseElement::FindGroupOffset(int32_t, int32_t* offset)
{
    if (offset)
        *offset = 0;
    return 0;
}

// Length of a gore along one point line, allowances and cut width included. Since every second
// gore is turned over, odd ones use the cut height h and even ones t - h. With h = 3 and t = 10
// the cut adds 6 and then 14, so a neighbouring pair adds 20 on every line.
double SegmentBendBaseElement::GetGoreSideLength(int32_t gore, int32_t point)
{
    const int32_t n = Gores();
    const double h = cutDeveloper && point >= 0 && point <= facetCount + 8
                         ? cutDeveloper->Height(point)
                         : 0;
    const double t = TanDeg(halfGoreAngle) * width1;
    const double k = cutWidth;
    const double joints = jointConnectorAllowance0 + jointConnectorAllowance1;
    if (gore == 1)
        return throatHalfLength + startExtension + h + k / 2 + jointConnectorAllowance0 +
               GetConnectorAllowance(startConnector, 0);
    if (gore == n) {
        const double rest = throatHalfLength + endExtension + k / 2 + jointConnectorAllowance1 +
                            GetConnectorAllowance(endConnector, 0);
        // The last gore has only one mitre, so it takes the height once, again chosen by whether
        // its number is odd.
        return n % 2 == 1 ? rest + h : rest + (t - h);
    }
    if (gore % 2 == 1)
        return 2 * h + throatLength + k + joints;
    return 2 * (t - h) + throatLength + k + joints;
}

// Draws one mitre cut shared by two gores, from left to right if forward and otherwise back. The
// pen ends on the opposite side, and callers rely on this to zigzag up the strip without
// returning.
void SegmentBendBaseElement::DrawCut(int32_t forward)
{
    StartIsland(0, 1);
    UseConnector(jointConnector, 0, 0, 0);
    StartConnectorSection(1, 0);
    const bool corners = !tabMode;
    if (forward) {
        if (corners) {
            // The slanted corner climbs by exactly this drop, so the curve starts at the height
            // where the pen stood. The second corner's climb is taken back after the section for
            // the same reason.
            MoveBy(0, -cornerDrop1);
            DrawLinePolar(cornerLength1, cornerAngle1);
        }
        if (cutDeveloper)
            cutDeveloper->OutputDevelopment(*this, 1, 0, pieceFirstPoint, pieceLastPoint, 1, 0,
                                            0);
        if (corners)
            DrawLinePolar(cornerLength2, cornerAngle2);
        EndSection();
        if (corners)
            MoveBy(0, -cornerDrop2);
    } else {
        if (corners) {
            MoveBy(0, -cornerDrop2);
            DrawLinePolar(cornerLength2, 180 - cornerAngle2);
        }
        if (cutDeveloper)
            cutDeveloper->OutputDevelopment(*this, 0, 0, pieceFirstPoint, pieceLastPoint, 1, 0,
                                            0);
        if (corners)
            DrawLinePolar(cornerLength1, 180 - cornerAngle1);
        EndSection();
        if (corners)
            MoveBy(0, -cornerDrop1);
    }
    EndIsland(0, 0, 0);
    if (stitchLength != 0 && stitchCount != 0)
        SetCurrentIslandStitch(stitchLength, stitchCount, 1);
}

// Draws a strip edge that lies on a mitre: the far edge from left to right, the near edge from
// right to left. The corners slope the other way for an even, turned gore: with a cornerAngle1 of
// 30 the far edge starts at 30 or at 330. Their climb is not taken back here, so the side lengths
// have to allow for it.
void SegmentBendBaseElement::DrawGroupEnd(int32_t farEdge, int32_t invert, int32_t gore)
{
    const bool corners = !tabMode;
    const bool odd = gore % 2 == 1;
    if (corners) {
        if (farEdge)
            DrawLinePolar(cornerLength1, odd ? cornerAngle1 : 360 - cornerAngle1);
        else
            DrawLinePolar(cornerLength2, odd ? 180 - cornerAngle2 : 180 + cornerAngle2);
    }
    if (cutDeveloper)
        cutDeveloper->OutputDevelopment(*this, farEdge, invert, pieceFirstPoint, pieceLastPoint,
                                        0, 0, 0);
    if (corners) {
        if (farEdge)
            DrawLinePolar(cornerLength2, odd ? cornerAngle2 : 360 - cornerAngle2);
        else
            DrawLinePolar(cornerLength1, odd ? 180 - cornerAngle1 : 180 + cornerAngle1);
    }
}

void SegmentBendBaseElement::DrawGroupSide(int32_t, int32_t, int32_t, double, double)
{
    // The seam's hole rows along a side go only on items whose sections
    // carry a tag; nothing is drawn into the outline itself.
}

// Draws one fold tab per gore along a side. The right side is drawn downwards and so starts with
// the last copy and last gore; the left side runs upwards in the opposite order. Each tab ends on
// the fold line, and together they must add up to the plain side length.
void SegmentBendBaseElement::DrawFoldTabs(int32_t firstSide, int32_t first, int32_t last,
                                          double lengthA, double lengthB)
{
    const int32_t n = Gores();
    const double k = cutWidth;
    const int32_t copies = repeatCount > 0 ? repeatCount : 1;
    auto goreLength = [&](int32_t g, int32_t copy) {
        double length;
        if (g == 1 || g == n) {
            length = GetGoreSideLength(g, firstSide ? pieceLastPoint : pieceFirstPoint);
            // Where two copies meet, the end gore also takes half a cut width, as a joint between
            // gores would.
            if ((g == n && copy < copies - 1) || (g == 1 && copy > 0))
                length += k / 2;
        } else {
            const bool odd = g % 2 == 1;
            length = firstSide ? (odd ? lengthB : lengthA) : (odd ? lengthA : lengthB);
        }
        if (g == first && g != 1)
            length -= k / 2;
        if (g == last && g != n)
            length -= k / 2;
        return length;
    };
    if (firstSide) {
        for (int32_t c = copies - 1; c >= 0; --c)
            for (int32_t g = last; g >= first; --g) {
                const double length = goreLength(g, c);
                DrawLinePolar(cornerLength2, 360 - cornerAngle2);
                // The two slanted lines already cover a drop each: for a length of 100 and a drop
                // of 5 the straight part is 90.
                DrawLinePolar(length - 2 * cornerDrop2, 270);
                DrawLinePolar(cornerLength2, 180 + cornerAngle2);
            }
    } else {
        for (int32_t c = 0; c < copies; ++c)
            for (int32_t g = first; g <= last; ++g) {
                const double length = goreLength(g, c);
                DrawLinePolar(cornerLength1, 180 - cornerAngle1);
                DrawLinePolar(length - 2 * cornerDrop1, 90);
                DrawLinePolar(cornerLength1, cornerAngle1);
            }
    }
}

// Makes one flat part for each piece round the girth, first the cuts between gores, then the
// outline. The seam points of the piece and the corner sizes are left in fields, because DrawCut,
// DrawGroupEnd and DrawFoldTabs read them from there. Each piece adds its gore lengths to the same
// list, one piece after another.
void SegmentBendBaseElement::DevelopGoreGroup(int32_t first, int32_t last,
                                              DynArray<double>* lengths)
{
    if (!cutDeveloper)
        return;
    const int32_t n = Gores();
    const double k = cutWidth;
    const bool atEnd = last == n, atStart = first == 1, several = last > first;
    const int32_t copies = repeatCount > 0 ? repeatCount : 1;
    for (int32_t i = 0; i < pieceCount; ++i) {
        if (flatCheeks && ((i % 2 == 0 && flatDepth1 > 0) || (i % 2 == 1 && flatWidth1 > 0)))
            continue;
        pieceFirstPoint = i < seamPositions.Count() ? seamPositions.At(i) : 0;
        // The last piece ends at the first seam one full ring later, so that its points still
        // count upwards. With 32 facets and seams at 0, 10, 20 and 30 it runs from 30 to 40.
        pieceLastPoint = i + 1 < pieceCount
                             ? (i + 1 < seamPositions.Count() ? seamPositions.At(i + 1) : 0)
                             : (seamPositions.Count() > 0 ? seamPositions.At(0) : 0) +
                                   facetCount + 8;
        const int32_t p0 = pieceFirstPoint, p1 = pieceLastPoint;
        double d = SumGoreLengths(first, last, p0, lengths);
        double s = SumGoreLengths(first, last, p1, nullptr);
        // Middle gores differ in length only by odd or even number, so gores 3 and 2 stand for all
        // of them. The values are taken on both seam lines, as the pen and the two sides need
        // them.
        const double e = GetGoreSideLength(3, p0), f = GetGoreSideLength(2, p1);
        const double g = GetGoreSideLength(2, p0), o = GetGoreSideLength(3, p1);
        double total = 0;
        for (int32_t p = p0 + 1; p <= p1; ++p)
            total += cutDeveloper->GetStepLength(p);
        // A piece without girth, as when two seams coincide, makes no part.
        if (!(total > 0.0001))
            continue;
        double u = seamAllowance0 + total + seamAllowance1;
        if (tabMode) {
            // With tabs the allowance lies in the tabs outside the fold lines, so the strip is
            // only as wide as its developed girth.
            cornerAngle1 = cornerAngle2 = tabValue / 2;
            u = total;
        } else {
            cornerAngle1 = cutDeveloper->GetEdgeAngle(p0, 0);
            cornerAngle2 = cutDeveloper->GetEdgeAngle(p1, 1);
        }
        // Long enough for the slanted corner to reach across the whole allowance: 10 at an angle
        // of 60 gives a length of 20 and a drop of about 17.3.
        cornerLength1 = std::fabs(seamAllowance1 / CosDeg(cornerAngle1));
        cornerLength2 = std::fabs(seamAllowance0 / CosDeg(cornerAngle2));
        cornerDrop1 = SinDeg(cornerAngle1) * cornerLength1;
        cornerDrop2 = SinDeg(cornerAngle2) * cornerLength2;
        const double drop1 = tabMode ? 0 : cornerDrop1, drop2 = tabMode ? 0 : cornerDrop2;
        // Makes up for the corners that DrawGroupEnd leaves uncorrected. At an odd first gore with
        // drops of 2 and 3, the near edge climbs, so the left side loses 2 and the right side
        // gains 3; an even gore reverses both signs. Edges at the bend's own ends are straight and
        // need nothing.
        if (!tabMode) {
            if (first > 1) {
                if (first % 2 == 1) {
                    d -= cornerDrop1;
                    s += cornerDrop2;
                } else {
                    d += cornerDrop1;
                    s -= cornerDrop2;
                }
            }
            if (last < n) {
                if (last % 2 == 1) {
                    s += cornerDrop2;
                    d -= cornerDrop1;
                } else {
                    s -= cornerDrop2;
                    d += cornerDrop1;
                }
            }
        }

        SetPieceName(kStripText);
        StartPart();
        SetPartDirection(0);
        if (pieceCount == 1 && flatWidth1 == 0 && flatDepth1 == 0 && flatWidth2 == 0 &&
            flatDepth2 == 0 && stripSideShift == 0)
            SetPartLatheCut(width1, atEnd && !atStart ? 180 : 0,
                            !atEnd && !atStart ? 1 : 0);
        ResetPen();
        const double heightDelta = cutDeveloper->Height(p1) - cutDeveloper->Height(p0);
        for (int32_t j = 1; j <= copies; ++j) {
            if (j > 1) {
                // Copies are parted by a straight cut drawn to the left, which also brings the pen
                // back to the side where the next copy starts.
                StartIsland(0, 1);
                UseConnector(startConnector, 0, 1, 0);
                StartConnectorSection(1, 0);
                DrawLinePolar(u, 180);
                EndSection();
                EndIsland(0, 0, 0);
            }
            if (several) {
                if (atStart) {
                    MoveBy(0, GetGoreSideLength(1, p0) + (j > 1 ? k / 2 : 0));
                    DrawCut(1);
                } else if (first % 2 == 0) {
                    // A group that begins with an even gore needs its first cut drawn from right
                    // to left, so the pen crosses over first, allowing for the height difference
                    // between the two seam lines.
                    MoveBy(u, heightDelta);
                }
            }
            // The pen stands on the left before an odd gore and on the right before an even one,
            // hence e from the first seam line and f from the last. The last gore has no cut above
            // it and is left to the code below.
            for (int32_t m = atStart ? 2 : first; m < last - (atEnd ? 1 : 0); ++m) {
                if (m % 2 == 1) {
                    MoveBy(0, e);
                    DrawCut(1);
                } else {
                    MoveBy(0, f);
                    DrawCut(0);
                }
            }
            if (atEnd) {
                if (n % 2 == 1) {
                    MoveBy(0, f);
                    DrawCut(0);
                    MoveBy(u, GetGoreSideLength(n, p0));
                } else {
                    // In a whole bend of two gores, the only cut was already drawn above gore 1.
                    if (!(atStart && n == 2)) {
                        MoveBy(0, e);
                        DrawCut(1);
                    }
                    MoveBy(0, GetGoreSideLength(n, p1));
                }
                if (j < copies)
                    MoveBy(0, k / 2);
            } else if (last % 2 == 1) {
                MoveBy(u, e - k / 2 + heightDelta - drop1);
                if (!tabMode)
                    MoveBy(0, drop1 + drop2);
            } else {
                MoveBy(0, f - k / 2 - drop2);
            }
        }

        // The outline, clockwise from the upper right corner.
        const double v = stripSideShift * MathPi / 2;
        StartIsland(2, 1);
        if (flatCheeks)
            UseSeam(seam, 1, 0, 0);
        else
            UseSeam(seam, 0, seamDeficit0 != 0 ? 1 : 0, 0);
        DrawGroupSide(1, first, last, f, o);
        StartSeamSection(1, 0, -1);
        if (tabMode)
            DrawFoldTabs(1, first, last, f, o);
        else if (v != 0) {
            MoveBy(-v, 0);
            DrawLineBy(v, -(copies * s + (copies - 1) * k));
        } else
            DrawLinePolar(copies * s + (copies - 1) * k, 270);
        EndSection();
        UseConnector(atStart ? startConnector : jointConnector, 0, 1, 0);
        StartConnectorSection(1, 0);
        if (atStart)
            DrawLinePolar(u, 180);
        else
            DrawGroupEnd(0, first % 2 == 0, first);
        EndSection();
        UseSeam(seam, 1, seamDeficit1 != 0 ? 1 : 0, 0);
        DrawGroupSide(0, first, last, e, g);
        StartSeamSection(1, 0, -1);
        if (tabMode)
            DrawFoldTabs(0, first, last, e, g);
        else if (v != 0)
            DrawLineBy(v, copies * d + (copies - 1) * k);
        else
            DrawLinePolar(copies * d + (copies - 1) * k, 90);
        EndSection();
        // An end seam, if there is one, takes the place of the connector on the far edge.
        if (endSeam) {
            UseSeam(endSeam, 0, 1, 0);
            StartSeamSection(1, 0, -1);
        } else {
            UseConnector(atEnd ? endConnector : jointConnector, 0, 1, 0);
            StartConnectorSection(1, 0);
        }
        if (atEnd)
            DrawLinePolar(u - 2 * v, 0);
        else
            DrawGroupEnd(1, last % 2 == 0, last);
        EndSection();
        EndIsland(1, 0, 0);
        EndPart(0, 0, 1, -1);
    }
}
