// The plenum box's flat pieces: the wrapped body (or its two triangular
// sides when the small face has no depth), the two depth sides, and the
// outlet holes in the pieces that carry their faces.
#include "patterns/plenums/PlenumBox.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/elements/HoleOnFlat.h"

namespace {

// The point at distance rp from p and rq from q, to the right of the
// direction p to q; q when the two circles do not meet.
Point2D PbTriangulate(const Point2D& p, const Point2D& q, double rp, double rq)
{
    // Two circles are intersected: a is how far along p to q the foot of the perpendicular lies, h
    // how far off that line the point sits. With p (0,0), q (4,0), rp 3 and rq 5, a is (9 - 25 +
    // 16) / 8 = 0 and h is 3, which gives (0,-3).
    const double dx = q.X() - p.X(), dy = q.Y() - p.Y();
    const double d = std::hypot(dx, dy);
    if (!(d > 0))
        return q;
    const double a = (rp * rp - rq * rq + d * d) / (2 * d);
    double h2 = rp * rp - a * a;
    // A point that belongs exactly on the line can give a slightly negative h2 through rounding.
    // Within a billionth of the squared lengths it counts as zero; beyond that the circles do not
    // meet.
    if (h2 < 0) {
        if (h2 < -1e-9 * (rp * rp + d * d))
            return q;
        h2 = 0;
    }
    const double h = std::sqrt(h2);
    const double ux = dx / d, uy = dy / d;
    // (uy, -ux) is the direction turned a quarter clockwise, so the order in which a caller passes
    // p and q decides to which side a corner unfolds.
    return Point2D(p.X() + a * ux + h * uy, p.Y() + a * uy - h * ux);
}

Point2D PbMid2(const Point2D& a, const Point2D& b)
{
    return Point2D((a.X() + b.X()) / 2, (a.Y() + b.Y()) / 2);
}

double PbDirection(const Point2D& p, const Point2D& q)
{
    return RadToDeg(std::atan2(q.Y() - p.Y(), q.X() - p.X()));
}

} // namespace

// The seam allowance at the ends of the section just drawn is cut at the
// seam angle.
void PlenumBox::MarkSeamAngles(bool atStart, bool atEnd)
{
    // Callers run this after EndSection. They pass false for an end where, for example, a notch or
    // a seamed collar edge that carries on takes the place of the cut.
    if (atStart)
        AddSectionStartMarker(seamCutAngle, 0);
    if (atEnd)
        AddSectionEndMarker(seamCutAngle, 0);
}

void PlenumBox::DrawEdge(const Point2D& p, const Point2D& q)
{
    // Just the difference of the two points is used, so the pen must already stand at p. An
    // outline can therefore be drawn shifted from its computed points, as happens in the wrapped
    // body behind a spigot wall.
    DrawLineBy(q.X() - p.X(), q.Y() - p.Y());
}

void PlenumBox::AddOwnNotch(double size, double angle, double c)
{
    if (IsKnockDown())
        return;
    // Dividing by the cosine of half of c lengthens the notch: size 10 with c 120 gives 10 / 0.5 =
    // 20, and c 0 leaves 10. At c 180 the cosine vanishes, and the plain size avoids a division by
    // zero.
    const double cosine = std::fabs(CosDeg(c / 2));
    AddVNotch(cosine > 1e-9 ? size / cosine : size, angle, 0);
}

void PlenumBox::AddCornerNotch()
{
    if (IsKnockDown())
        return;
    if (ownNotches)
        AddOwnNotch(notchSizeB, notchAngleB, 0);
    else
        AddVNotch(-1, notchAngleB, 0);
}

void PlenumBox::AddNotchA(double c)
{
    if (IsKnockDown())
        return;
    // The angle c counts just for own notches; the other form passes -1 in place of a size and
    // leaves c out.
    if (ownNotches)
        AddOwnNotch(notchSizeA, notchAngleA, c);
    else
        AddVNotch(-1, notchAngleA, 0);
}

void PlenumBox::StartCollarSection()
{
    // Callers close this section with EndSection before they draw a connector edge, and open a new
    // one behind it where the collar goes on.
    if (seamedCollarEdges)
        StartSeamSection(1, 0, -1);
    else
        StartSection(1, 0);
}

void PlenumBox::DrawCollarConnector(double length, double angle, bool widthSide)
{
    ConnectorEdgeArgs edge;
    // Both uses belong to end 1. Width sides switch on the two corners and flag8, the z sides
    // leave them off.
    edge.length = length;
    edge.angle = angle;
    edge.end = 1;
    edge.startCorner = widthSide ? 1 : 0;
    edge.endCorner = widthSide ? 1 : 0;
    edge.startCornerValue = 1;
    edge.endCornerValue = 1;
    edge.allowanceOn = 1;
    edge.startCNotch = 1;
    edge.endCNotch = 1;
    edge.flag8 = widthSide ? 1 : 0;
    DrawConnectorEdge(edge);
}

Point2D PlenumBox::PlaceHoleOnPanel(int32_t i, const Point2D& origin, const Point2D& p,
                                    const Point2D& q, const Point2D& r, const Point2D& s)
{
    // The entry is not tested here, so callers must have ruled out a null hole.
    const HoleOnFlat* hole = holes.At(i);
    // The place starts at the middle between p and q, measured from origin, then moves by posX
    // along p to q and by posY along r to s. With p (0,0), q (10,0), origin (0,0) and posX 2 the
    // hole lands at (7,0).
    Point2D at(PbMid2(p, q).X() - origin.X(), PbMid2(p, q).Y() - origin.Y());
    auto along = [&at](const Point2D& from, const Point2D& to, double by) {
        const double dx = to.X() - from.X(), dy = to.Y() - from.Y();
        const double d = std::hypot(dx, dy);
        // Two coinciding points give no direction; the offset is then left out.
        if (d > 0)
            at = Point2D(at.X() + dx / d * by, at.Y() + dy / d * by);
    };
    if (std::fabs(hole->posX) > tolerance)
        along(p, q, hole->posX);
    if (std::fabs(hole->posY) > tolerance)
        along(r, s, hole->posY);
    return at;
}

void PlenumBox::AddHoleAt(int32_t i, const Point2D& at)
{
    HoleOnFlat* hole = holes.At(i);
    // This method deletes the island once it has been added. A null entry, or a hole that builds
    // no island, leaves the part unchanged.
    Island* island = hole ? hole->BuildIsland(0) : nullptr;
    if (!island)
        return;
    AddIslandToPart(island, at.X(), at.Y(), 0);
    delete island;
}

// b: B0'-B3'; a: A0'-A3'; h: H0-H3 (collar ends); l, m: the lip points.
void PlenumBox::WidthSidePoints(Point2D* b, Point2D* a, Point2D* h, Point2D* l, Point2D* m)
{
    const double sw = smallWidth, sd = smallDepth, d = depth, Lc = collarDevelopLength,
                 K = lipHeight;
    // The small face lies flat with B0 at the origin, its width towards -x and its depth towards
    // +y. The -y side unfolds from its right edge, the +y side from its left edge.
    b[0] = Point2D(0, 0);
    b[1] = Point2D(-sw, 0);
    b[2] = Point2D(0, sd);
    b[3] = Point2D(-sw, sd);
    // Corners A0 to A3 are numbered 0 to 3 and B0 to B3 are 4 to 7, so Gap(2, 4) is the length
    // from A2 to B0. Going up from B0 to B2 puts A2 on the right, outside the face; A0 then
    // follows from B2 and A2. Swapping the first two points would fold a corner back over the
    // face.
    a[2] = PbTriangulate(b[0], b[2], Gap(2, 4), Gap(2, 6));
    a[0] = PbTriangulate(b[2], a[2], Gap(0, 6), d);
    a[1] = PbTriangulate(b[3], b[1], Gap(1, 7), Gap(1, 5));
    a[3] = PbTriangulate(b[1], a[1], Gap(3, 5), d);
    // D is the diagonal of the collar strip, d by Lc, and sets h[2] square to the large edge: with
    // d 400 and Lc 30, D is about 401.1 and h[2] sits 30 out from A2. Without a collar these
    // points have no use, so the drawing code tests the length first.
    const double D = std::sqrt(d * d + Lc * Lc);
    h[2] = PbTriangulate(a[0], a[2], D, Lc);
    h[0] = PbTriangulate(a[2], h[2], D, d);
    h[1] = PbTriangulate(a[3], a[1], D, Lc);
    h[3] = PbTriangulate(a[1], h[1], D, d);
    // The lip points step in y by the lip height, then out in x by the collar length. With an
    // upright edge, d 400 and K 20, 360 is left between l[2] and l[0], the length given to the
    // connector edge.
    l[2] = Point2D(a[2].X(), a[2].Y() - K);
    m[2] = Point2D(l[2].X() + Lc, l[2].Y());
    l[0] = Point2D(a[0].X(), a[0].Y() + K);
    m[0] = Point2D(l[0].X() + Lc, l[0].Y());
    l[3] = Point2D(a[3].X(), a[3].Y() - K);
    m[3] = Point2D(l[3].X() - Lc, l[3].Y());
    l[1] = Point2D(a[1].X(), a[1].Y() + K);
    m[1] = Point2D(l[1].X() - Lc, l[1].Y());
}

void PlenumBox::DevelopWrapped()
{
    Point2D b[4], a[4], h[4], l[4], m[4];
    WidthSidePoints(b, a, h, l, m);
    const double sw = smallWidth, s = spigotLength, d = depth, Lc = collarDevelopLength,
                 K = lipHeight;
    const bool collar = Lc > tolerance;
    // True when three corners lie at one height within the tolerance. The outline then shows no
    // bend at the corner, and a notch marks it.
    auto level = [this](const Point2D& p, const Point2D& q, const Point2D& r) {
        return std::fabs(p.Y() - q.Y()) <= tolerance && std::fabs(q.Y() - r.Y()) <= tolerance;
    };
    StartPart();
    SetPieceName(4715);
    StartIsland(2, 1);
    UseSeam(1, 1, 1, 0);
    if (sw > tolerance) {
        StartSeamSection(1, 0, -1);
        if (level(a[0], b[0], b[1]))
            AddCornerNotch();
        // The outline is taken to begin at B0. The two spigot walls are part of this edge, so it
        // is longer than the face by 2 s, and what follows lies that much further towards -x than
        // the computed points.
        if (s > tolerance) {
            DrawLinePolar(s, 180);
            AddCornerNotch();
        }
        DrawLinePolar(Gap(12, 13), 180);
        if (s > tolerance) {
            AddCornerNotch();
            DrawLinePolar(s, 180);
        }
        if (level(b[0], b[1], a[1]))
            AddCornerNotch();
        EndSection();
        MarkSeamAngles(true, true);
    }
    // The +y side, its collar, back to the small face.
    StartSeamSection(1, 0, -1);
    DrawEdge(b[1], a[1]);
    // Seamed collar edges carry the seam on round the collar: this end gets a notch unless the
    // side is flush, and no angled cut. Plain collar edges get the cut and no notch.
    if (seamedCollarEdges && !flushPlusY)
        AddCornerNotch();
    EndSection();
    MarkSeamAngles(true, !seamedCollarEdges);
    StartCollarSection();
    if (collar) {
        // Without a lip the path is A1, h[1], h[3], A3; with one it is A1, l[1], m[1], m[3], l[3],
        // A3. The four variables let the same calls draw both, and last must be where the pen
        // stands before the closing edge.
        Point2D inner = a[1], first = h[1], second = h[3], last = h[3];
        if (hasLip) {
            DrawEdge(a[1], l[1]);
            if (seamedCollarEdges)
                AddCornerNotch();
            inner = l[1];
            first = m[1];
            second = m[3];
            last = l[3];
        }
        DrawEdge(inner, first);
        if (collarConnector) {
            // The connector edge replaces the outer collar edge and runs at a fixed 90 from the A1
            // end towards A3. A lip takes K off both ends of it.
            EndSection();
            DrawCollarConnector(hasLip ? d - 2 * K : d, 90, true);
            StartCollarSection();
        } else {
            AddCornerNotch();
            DrawEdge(first, second);
            AddCornerNotch();
        }
        if (hasLip) {
            DrawEdge(m[3], l[3]);
            if (seamedCollarEdges)
                AddCornerNotch();
        }
        DrawEdge(last, a[3]);
        if (seamedCollarEdges && !flushPlusY)
            AddCornerNotch();
    } else if (collarConnector) {
        EndSection();
        DrawCollarConnector(d, 90, true);
        StartCollarSection();
    } else {
        DrawEdge(a[1], a[3]);
    }
    EndSection();
    StartSeamSection(1, 0, -1);
    DrawEdge(a[3], b[3]);
    EndSection();
    MarkSeamAngles(!seamedCollarEdges, true);
    if (sw > tolerance) {
        StartSeamSection(1, 0, -1);
        if (level(a[3], b[3], a[2]))
            AddCornerNotch();
        // This edge runs back in +x past the same two walls, which cancels the earlier shift, so
        // the -y side lies at its computed coordinates.
        if (s > tolerance) {
            DrawLinePolar(s, 0);
            AddCornerNotch();
        }
        DrawLinePolar(Gap(15, 14), 0);
        if (s > tolerance) {
            AddCornerNotch();
            DrawLinePolar(s, 0);
        }
        if (level(b[3], a[2], b[2]))
            AddCornerNotch();
        EndSection();
        MarkSeamAngles(true, true);
    }
    // The -y side, its collar, back to the start.
    StartSeamSection(1, 0, -1);
    DrawEdge(b[2], a[2]);
    if (seamedCollarEdges && !flushMinusY)
        AddCornerNotch();
    EndSection();
    MarkSeamAngles(true, !seamedCollarEdges);
    StartCollarSection();
    if (collar) {
        // The same path on the other side runs from A2 down to A0, hence 270 for the connector
        // edge.
        Point2D inner = a[2], first = h[2], second = h[0], last = h[0];
        if (hasLip) {
            DrawEdge(a[2], l[2]);
            if (seamedCollarEdges)
                AddCornerNotch();
            inner = l[2];
            first = m[2];
            second = m[0];
            last = l[0];
        }
        DrawEdge(inner, first);
        if (collarConnector) {
            EndSection();
            DrawCollarConnector(hasLip ? d - 2 * K : d, 270, true);
            StartCollarSection();
        } else {
            AddCornerNotch();
            DrawEdge(first, second);
            AddCornerNotch();
        }
        if (hasLip) {
            DrawEdge(m[0], l[0]);
            if (seamedCollarEdges)
                AddCornerNotch();
        }
        DrawEdge(last, a[0]);
        if (seamedCollarEdges && !flushMinusY)
            AddCornerNotch();
    } else if (collarConnector) {
        EndSection();
        DrawCollarConnector(d, 270, true);
        StartCollarSection();
    } else {
        DrawEdge(a[2], a[0]);
    }
    EndSection();
    StartSeamSection(1, 0, -1);
    DrawEdge(a[0], b[0]);
    EndSection();
    MarkSeamAngles(!seamedCollarEdges, true);
    EndIsland(1, 0, 0);
    for (int32_t i = 0; i < holes.Count(); ++i) {
        const HoleOnFlat* hole = holes.At(i);
        if (!hole)
            continue;
        // The small face sits behind one spigot wall, so its centre moves by s: width 600 and s 50
        // give x = -300 - 50 = -350 before posX is added.
        if (hole->side == 0 && sw > tolerance)
            AddHoleAt(i, Point2D(-sw / 2 + hole->posX - s, smallDepth / 2 + hole->posY));
        else if (hole->side == 1)
            AddHoleAt(i, PlaceHoleOnPanel(i, b[0], PbMid2(a[0], a[2]), PbMid2(b[0], b[2]),
                                          PbMid2(a[0], b[0]), PbMid2(a[2], b[2])));
        else if (hole->side == 2) {
            // The point is computed without spigots, while the +y side was drawn 2 s further left,
            // so x is shifted to match. The -y side needs no shift.
            const Point2D at = PlaceHoleOnPanel(i, b[0], PbMid2(a[1], a[3]), PbMid2(b[1], b[3]),
                                                PbMid2(a[1], b[1]), PbMid2(a[3], b[3]));
            AddHoleAt(i, Point2D(at.X() - 2 * s, at.Y()));
        }
    }
    EndPart(0, 0, 1, -1);
}

void PlenumBox::DevelopSidesOnly()
{
    const double d = depth, Lc = collarDevelopLength;
    for (int32_t side = 0; side < 2; ++side) {
        // +y: Q2 stands for A1, Q3 for A3; -y: Q2 for A2, Q3 for A0.
        const Point2D q0(0, 0), q1(-d, 0), q3(-d, Lc), q2(0, Lc);
        // Running in -x from q2 to q3 makes +y the right-hand side, so the tip rises away from the
        // collar. With no depth at the small face its two corners on a side coincide, and one of
        // them serves for both lengths.
        const Point2D tip = side == 0 ? PbTriangulate(q2, q3, Gap(1, 7), Gap(3, 7))
                                      : PbTriangulate(q2, q3, Gap(2, 4), Gap(0, 4));
        StartPart();
        SetPieceName(side == 0 ? 1518 : 1519);
        StartIsland(2, 1);
        UseSeam(1, 1, 1, 0);
        // The edges are relative, so the pen has to be set on q2 first. With d 400 and Lc 30 the
        // path is (0,30), (0,0), (-400,0), (-400,30), then the tip and back.
        MoveTo(q2.X(), q2.Y());
        StartSection(1, 0);
        if (Lc > tolerance) {
            DrawEdge(q2, q0);
            DrawEdge(q0, q1);
            DrawEdge(q1, q3);
        } else {
            DrawEdge(q2, q3);
        }
        EndSection();
        StartSeamSection(1, 0, -1);
        DrawEdge(q3, tip);
        EndSection();
        MarkSeamAngles(true, true);
        StartSeamSection(1, 0, -1);
        DrawEdge(tip, q2);
        EndSection();
        MarkSeamAngles(true, true);
        EndIsland(1, 0, 0);
        EndPart(0, 0, 1, -1);
    }
}

void PlenumBox::DevelopZSide(bool plusZ)
{
    // This overwrites the collar length used for the width sides. Code that draws a width side
    // afterwards must set the member again, as Develop and DevelopSplit do.
    collarDevelopLength = zSideCollarAllowance + collarLength;
    const double w = width, sw = smallWidth, s = spigotLength, Lc = collarDevelopLength,
                 K = lipHeight;
    // -z: P1 A3, P2 A2, P3 B2, P4 B3; +z: P1 A0, P2 A1, P3 B1, P4 B0.
    const int32_t c1 = plusZ ? 0 : 3, c2 = plusZ ? 1 : 2, c3 = plusZ ? 5 : 6, c4 = plusZ ? 4 : 7;
    const Point2D p1(0, Lc), p2(-w, Lc);
    // The panel unfolds from the large edge P1 to P2. P4 is placed at the small width from P3, so
    // with sw 0 it falls on P3 and the panel becomes a triangle.
    const Point2D p3 = PbTriangulate(p1, p2, Gap(c1, c3), Gap(c2, c3));
    const Point2D p4 = PbTriangulate(p2, p3, Gap(c2, c4), sw);
    const double m = squareSpigotNotch ? 180 : notchAngleA + 90;
    const bool f1 = plusZ ? flushPlusY : flushMinusY;
    const bool f2 = plusZ ? flushMinusY : flushPlusY;
    const bool fz = plusZ ? flushMinusZ : flushPlusZ;
    StartPart();
    SetPieceName(plusZ ? 1352 : 1353);
    StartIsland(2, 1);
    UseSeam(1, 0, 1, 0);
    MoveTo(p1.X(), p1.Y());
    if (hasLip || seamedCollarEdges)
        StartSeamSection(1, 0, -1);
    else
        StartSection(1, 0);
    // The lip adds to the collar: the pen goes down K and Lc here, and comes up Lc and K on the
    // other side to end at P2. Plain collar edges need their own section next to the seamed lip;
    // with seamed ones a notch marks the change.
    if (hasLip) {
        DrawLinePolar(K, 270);
        if (Lc > tolerance) {
            if (seamedCollarEdges)
                AddNotch(0, 0);
            else {
                EndSection();
                MarkSeamAngles(false, true);
                StartSection(1, 0);
            }
        }
    }
    if (Lc > 0)
        DrawLinePolar(Lc, 270);
    EndSection();
    if ((hasLip || Lc > tolerance) && seamedCollarEdges)
        MarkSeamAngles(false, true);
    if (collarConnector) {
        DrawCollarConnector(w, 180, false);
    } else {
        StartCollarSection();
        DrawLinePolar(w, 180);
        EndSection();
        MarkSeamAngles(true, true);
    }
    StartCollarSection();
    if (Lc > tolerance)
        DrawLinePolar(Lc, 90);
    if (hasLip) {
        if (Lc > tolerance) {
            if (seamedCollarEdges)
                AddNotch(0, 0);
            else {
                EndSection();
                StartSeamSection(1, 0, -1);
            }
        }
        DrawLinePolar(K, 90);
    }
    EndSection();
    if (hasLip || Lc != 0)
        MarkSeamAngles(true, false);
    // The lean of the side from upright, positive when it leans inwards: a direction of 75 gives
    // 15. For the other side g2 is turned round, so 105 gives 15 there.
    const double g1 = 90 - PbDirection(p2, p3);
    StartSeamSection(1, 0, -1);
    // Remembers whether the corner at P2 took a notch. The last edge, back to P1, follows it in
    // choosing between a notch and an angled cut.
    bool notched = false;
    if (seamedCollarEdges || hasLip) {
        if (!f1) {
            AddNotchA(g1);
            notched = true;
        } else if (!fz || hasLip) {
            AddNotch(0, 0);
            notched = true;
        }
    }
    DrawEdge(p2, p3);
    EndSection();
    if (!notched)
        MarkSeamAngles(true, false);
    // The wall goes up by s here and comes down by s behind the small edge, so the last edge
    // starts at P4.
    if (s > tolerance) {
        StartSeamSection(1, 0, -1);
        if (!f1)
            AddNotchA(g1);
        else if (!fz)
            AddNotch(0, 0);
        DrawLinePolar(s, 90);
        EndSection();
    }
    if (!ownNotches)
        MarkSeamAngles(false, true);
    StartSeamSection(1, 0, -1);
    // At a spigot c is 90, so a notch of 10 grows to 10 / cos 45, about 14.1. Without a spigot the
    // lean of the side is taken off the 90.
    if (ownNotches)
        AddOwnNotch(notchSizeA, m, s > 0 ? 90 : 90 - g1);
    DrawLinePolar(sw, 0);
    const double g2 = PbDirection(p1, p4) - 90;
    if (ownNotches)
        AddOwnNotch(notchSizeA, m, s > 0 ? 90 : 90 - g2);
    EndSection();
    if (!ownNotches)
        MarkSeamAngles(true, true);
    if (s > tolerance) {
        StartSeamSection(1, 0, -1);
        DrawLinePolar(s, 270);
        if (!f2)
            AddNotchA(g2);
        else if (!fz)
            AddNotch(0, 0);
        EndSection();
        if (!ownNotches)
            MarkSeamAngles(true, false);
    }
    StartSeamSection(1, 0, -1);
    DrawEdge(p4, p1);
    if (notched) {
        if (!f2)
            AddNotchA(g2);
        else if (!fz || hasLip)
            AddNotch(0, 0);
    }
    EndSection();
    MarkSeamAngles(!(s > tolerance) && !ownNotches, !notched);
    EndIsland(1, 0, 0);
    const int32_t face = plusZ ? 4 : 3;
    for (int32_t i = 0; i < holes.Count(); ++i)
        if (holes.At(i) && holes.At(i)->side == face) {
            // The second offset runs from the -y corner of the large face
            // towards the +y one.
            const Point2D r = plusZ ? p1 : p2, q = plusZ ? p2 : p1;
            // MoveTo put the outline on P1, so the points and the drawing share one origin and no
            // spigot shift is needed.
            const Point2D at = PlaceHoleOnPanel(i, Point2D(0, 0), PbMid2(p1, p2), PbMid2(p3, p4),
                                                r, q);
            AddHoleAt(i, at);
        }
    EndPart(0, 0, 1, -1);
}

void PlenumBox::DevelopSplitSide(bool plusY, const Point2D* b, const Point2D* a,
                                 const Point2D* h, const Point2D* l, const Point2D* m)
{
    // -y: B2', A2', A0', B0'; +y: B1', A1', A3', B3'.
    const int32_t start = plusY ? 1 : 2, nearCorner = plusY ? 1 : 2, farCorner = plusY ? 3 : 0,
                  back = plusY ? 3 : 0;
    const bool flush = plusY ? flushPlusY : flushMinusY;
    const double d = depth, Lc = collarDevelopLength, K = lipHeight, s = spigotLength;
    auto along = [](const Point2D& p, const Point2D& q, double by) {
        const double dx = q.X() - p.X(), dy = q.Y() - p.Y(), n = std::hypot(dx, dy);
        return n > 0 ? Point2D(p.X() + dx / n * by, p.Y() + dy / n * by) : p;
    };
    StartPart();
    SetPieceName(plusY ? 1519 : 1518);
    StartIsland(2, 1);
    UseSeam(1, 1, 1, 0);
    StartSeamSection(1, 0, -1);
    DrawEdge(b[start], a[nearCorner]);
    if (seamedCollarEdges && !flush)
        AddCornerNotch();
    EndSection();
    MarkSeamAngles(true, !seamedCollarEdges);
    StartCollarSection();
    if (Lc > tolerance) {
        // The place where the collar ends and the allowance begins is notched. A collar of 30 with
        // an allowance of 10 is 40 deep in all, and N lies 30 out from the corner on the way to h.
        if (GetOptionValue(OptionWidthAllowance) > tolerance && collarLength > tolerance) {
            // The collar allowance begins at N, a collar length out.
            const Point2D nNear = along(a[nearCorner], h[nearCorner], collarLength);
            const Point2D nFar = along(a[farCorner], h[farCorner], collarLength);
            DrawEdge(a[nearCorner], nNear);
            AddNotch(0, 0);
            if (hasLip && !plusY) {
                DrawEdge(nNear, l[nearCorner]);
                AddNotch(0, 0);
                DrawEdge(l[nearCorner], m[nearCorner]);
                DrawEdge(m[nearCorner], m[farCorner]);
                DrawEdge(m[farCorner], l[farCorner]);
                AddNotch(0, 0);
                DrawEdge(l[farCorner], nFar);
            } else {
                DrawEdge(nNear, h[nearCorner]);
                DrawEdge(h[nearCorner], h[farCorner]);
                DrawEdge(h[farCorner], nFar);
            }
            AddNotch(0, 0);
            DrawEdge(nFar, a[farCorner]);
        } else {
            Point2D inner = a[nearCorner], first = h[nearCorner], second = h[farCorner], last = h[farCorner];
            if (hasLip) {
                DrawEdge(a[nearCorner], l[nearCorner]);
                if (seamedCollarEdges)
                    AddCornerNotch();
                inner = l[nearCorner];
                first = m[nearCorner];
                second = m[farCorner];
                last = l[farCorner];
            }
            DrawEdge(inner, first);
            if (collarConnector) {
                EndSection();
                DrawCollarConnector(hasLip ? d - 2 * K : d, plusY ? 90 : 270, true);
                StartCollarSection();
            } else {
                DrawEdge(first, second);
            }
            if (hasLip) {
                DrawEdge(m[farCorner], l[farCorner]);
                if (seamedCollarEdges)
                    AddCornerNotch();
            }
            DrawEdge(last, a[farCorner]);
            if (seamedCollarEdges && !flush)
                AddCornerNotch();
        }
    } else {
        DrawEdge(a[nearCorner], a[farCorner]);
    }
    EndSection();
    UseSeam(1, 1, 1, 0);
    StartSeamSection(1, 0, -1);
    DrawEdge(a[farCorner], b[back]);
    EndSection();
    MarkSeamAngles(!seamedCollarEdges, true);
    // The spigot's wall on this side folds up from the small edge.
    if (s > tolerance) {
        UseSeam(1, 1, 1, 0);
        StartSeamSection(1, 0, -1);
        // The wall is drawn away from the side's body, towards -x for -y and +x for +y. The same
        // length behind the small edge leads back to the start corner.
        DrawLinePolar(s, plusY ? 0 : 180);
        EndSection();
        MarkSeamAngles(true, true);
    }
    // The small edge uses seam 2, like the two depth edges of the small face in DevelopSplit; the
    // second argument is 0 here and 1 there.
    UseSeam(2, 0, 1, 0);
    StartSeamSection(1, 0, -1);
    DrawLinePolar(smallDepth, plusY ? 270 : 90);
    EndSection();
    MarkSeamAngles(true, true);
    if (s > tolerance) {
        UseSeam(1, 1, 1, 0);
        StartSeamSection(1, 0, -1);
        DrawLinePolar(s, plusY ? 180 : 0);
        EndSection();
        MarkSeamAngles(true, true);
    }
    EndIsland(1, 0, 0);
    const int32_t face = plusY ? 2 : 1;
    for (int32_t i = 0; i < holes.Count(); ++i)
        if (holes.At(i) && holes.At(i)->side == face) {
            // Placed from the piece's own start corner, where its outline
            // begins.
            if (plusY)
                AddHoleAt(i, PlaceHoleOnPanel(i, b[1], PbMid2(a[1], a[3]), PbMid2(b[1], b[3]),
                                              PbMid2(b[1], a[1]), PbMid2(b[3], a[3])));
            else
                AddHoleAt(i, PlaceHoleOnPanel(i, b[2], PbMid2(a[0], a[2]), PbMid2(b[0], b[2]),
                                              PbMid2(b[0], a[0]), PbMid2(b[2], a[2])));
        }
    EndPart(0, 0, 1, -1);
}

void PlenumBox::DevelopSplit()
{
    // Must be set before WidthSidePoints, which reads the member for the collar points.
    collarDevelopLength = collarLength + GetOptionValue(OptionWidthAllowance);
    Point2D b[4], a[4], h[4], l[4], m[4];
    WidthSidePoints(b, a, h, l, m);
    // The points are kept in blocks of four: b from 0, a from 4, h from 8, l from 12 and m from
    // 16. A1, for example, is entry 5.
    for (int32_t i = 0; i < 4; ++i) {
        flatPoints[i] = b[i];
        flatPoints[4 + i] = a[i];
        flatPoints[8 + i] = h[i];
        flatPoints[12 + i] = l[i];
        flatPoints[16 + i] = m[i];
    }
    StartPart();
    SetPieceName(1190);
    StartIsland(2, 1);
    // The corner numbers do not follow the outline: 0, 1, 3, 2 walks round the rectangle, while 0,
    // 1, 2, 3 would cross it.
    const int32_t order[5] = {0, 1, 3, 2, 0};
    for (int32_t k = 0; k < 4; ++k) {
        UseSeam(k % 2 == 0 ? 1 : 2, 1, 1, 0);
        StartSeamSection(1, 0, -1);
        DrawEdge(b[order[k]], b[order[k + 1]]);
        EndSection();
        MarkSeamAngles(true, true);
    }
    EndIsland(1, 0, 0);
    // This piece carries no spigot walls, so unlike in the wrapped body the centre is not shifted
    // by s.
    for (int32_t i = 0; i < holes.Count(); ++i)
        if (holes.At(i) && holes.At(i)->side == 0)
            AddHoleAt(i, Point2D(-smallWidth / 2 + holes.At(i)->posX,
                                 smallDepth / 2 + holes.At(i)->posY));
    EndPart(0, 0, 1, -1);
    DevelopSplitSide(false, b, a, h, l, m);
    DevelopSplitSide(true, b, a, h, l, m);
}

double PlenumBox::OutletPerimeter(const HoleOnFlat& hole) const
{
    const double w = hole.width, d = hole.depth;
    double r = hole.cornerRadius;
    if (hole.IsCircle())
        return std::acos(-1.0) * w;
    if (!(r > 0))
        return 2 * (w + d);
    // The radius is cut to half the shorter side, so the straight parts cannot turn negative. For
    // w 300, d 200 and r 50 they are 400 and 200, and the corners add 314.2, about 914.2 in all.
    if (r > w / 2)
        r = w / 2;
    if (r > d / 2)
        r = d / 2;
    return 2 * (w - 2 * r) + 2 * (d - 2 * r) + 2 * std::acos(-1.0) * r;
}

double PlenumBox::OutletHoleArea(const HoleOnFlat& hole) const
{
    const double w = hole.width, d = hole.depth, pi = std::acos(-1.0);
    if (hole.IsCircle())
        return pi * w * w / 4;
    double r = hole.cornerRadius > 0 ? hole.cornerRadius : 0;
    if (r > w / 2)
        r = w / 2;
    if (r > d / 2)
        r = d / 2;
    // The four corners together lose (4 - pi) times r squared: 300 by 200 with r 50 leaves 60000 -
    // 2146 = 57854.
    return w * d - (4 - pi) * r * r;
}

void PlenumBox::DevelopOutletSpigots()
{
    for (int32_t i = 0; i < holes.Count(); ++i) {
        const HoleOnFlat* hole = holes.At(i);
        const double s = GetDimValue(DimFirstOutlet + 7 * i + 5);
        if (!hole || !hole->IsValid() || !(s > tolerance))
            continue;
        const double around = OutletPerimeter(*hole);
        const int32_t end = endLayout.endBase + i;
        const int32_t seam = endLayout.seamBase + i;
        VokText name;
        name.Format(u"#%i", i + 1);
        StartPart();
        SetPieceNameText(name);
        StartIsland(2, 1);
        StartSection(1, 0);
        // The spigot is a flat strip as long as the outlet's outline. Its two short edges meet
        // when the strip is bent round, so they share one seam number, with 0 and 1 as the last
        // argument.
        DrawLinePolar(around, 0);
        EndSection();
        DrawSeamEdge(s, 90, seam, 0);
        ConnectorEdgeArgs edge;
        edge.length = around;
        edge.angle = 180;
        edge.end = end;
        DrawConnectorEdge(edge);
        DrawSeamEdge(s, 270, seam, 1);
        EndIsland(1, 0, 0);
        EndPart(0, 0, 1, -1);
    }
}

void PlenumBox::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    if (GetOptionValue(OptionSplit) != 0) {
        DevelopSplit();
    } else {
        // Set before either branch below, because both read it for the collar. The z sides are
        // drawn afterwards and overwrite it.
        collarDevelopLength = collarLength + GetOptionValue(OptionWidthAllowance);
        if (smallDepth > tolerance)
            DevelopWrapped();
        else
            DevelopSidesOnly();
    }
    DevelopZSide(false);
    DevelopZSide(true);
    DevelopOutletSpigots();
}

double PlenumBox::DevelopedSurfaceArea()
{
    Calculate(0);
    // The face is split along the diagonal from a to c, so the corners must be passed in order
    // round it. Two triangles also cope with four corners that do not lie in one plane.
    auto quad = [this](int32_t a, int32_t b, int32_t c, int32_t d) {
        return Corner(a).TriangleArea(Corner(b), Corner(c)) +
               Corner(a).TriangleArea(Corner(c), Corner(d));
    };
    const double body = quad(2, 6, 4, 0) + quad(1, 5, 7, 3) + quad(3, 7, 6, 2) + quad(0, 4, 5, 1);
    // The small face plus four spigot walls: 600 by 400 with length 50 gives 240000 + 2 * 50 *
    // 1000 = 340000.
    const double spigot = smallWidth * smallDepth + 2 * spigotLength * (smallWidth + smallDepth);
    const double widthCollar = collarLength + GetOptionValue(OptionWidthAllowance);
    // Both collar lengths are worked out here, since collarDevelopLength holds the value of the
    // side developed last.
    const double zCollar = collarLength + zSideCollarAllowance;
    double outlets = 0;
    for (int32_t i = 0; i < holes.Count(); ++i) {
        const HoleOnFlat* hole = holes.At(i);
        if (!hole || !hole->IsValid())
            continue;
        const double s = GetDimValue(DimFirstOutlet + 7 * i + 5);
        if (s > tolerance)
            outlets += OutletPerimeter(*hole) * s;
        // The opening is taken off even where the outlet has no spigot, so outlets can be
        // negative.
        outlets -= OutletHoleArea(*hole);
    }
    return body + spigot + 2 * depth * widthCollar + 2 * width * zCollar + outlets;
}
