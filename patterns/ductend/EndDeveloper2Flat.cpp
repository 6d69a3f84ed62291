// EndDeveloper2: draws each range of the unfolded strip as a flat Part (two
// side seams and two end edges with their notches and fold-line marks) and
// turns the Parts into their delivery position.
#include <cmath>
#include <new>

#include "geometry/elements/VNotchDef.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper2.h"

namespace {

// Distance below which two flat points count as the same point: steps shorter than this are not
// drawn, and fold lines this close to a side are skipped.
constexpr double kEd2FlatNear = 0.001;
constexpr double kEd2Degrees = 57.29577951308232;

// False without a notch definition, so a listed index alone doesn't mark a joint.
bool Ed2Listed(DynArray<int32_t>* list, int32_t i, const VNotchDef* notch)
{
    return list && notch && list->Find(i) >= 0;
}

// Direction of v in degrees, from 0 up to but not including 360; a vector pointing straight down
// gives 270, not -90.
double Ed2Direction(const Point2D& v)
{
    double d = std::atan2(v.Y(), v.X()) * kEd2Degrees;
    if (d < 0)
        d += 360;
    // A tiny negative angle can round to exactly 360 when 360 is added, so the upper end is folded
    // back to 0.
    return d >= 360 ? d - 360 : d;
}

}  // namespace

// Keeps where row point i landed on the current Part and marks it as set, so DrawFoldLines can
// tell points of this range from the untouched defaults. Indices outside the row are ignored.
void EndDeveloper2::StoreFlatPoint(int32_t end, int32_t i, const Point2D& p)
{
    DynArray<Point2D>& points = end == 1 ? flatFirst : flatSecond;
    DynArray<int32_t>& set = end == 1 ? flatFirstSet : flatSecondSet;
    if (i < 0 || i >= points.Count())
        return;
    points.At(i) = p;
    set.At(i) = 1;
}

// Steps along row end (1 first, 2 second) from a to b; zero-length steps are
// left out and pass their notch mark on to the next step.
void EndDeveloper2::CollectEdge(int32_t end, int32_t a, int32_t b, int32_t step)
{
    const DuctEnd* row = end == 1 ? firstEnd : secondEnd;
    DynArray<int32_t>* listed = end == 1 ? firstNotchList : secondNotchList;
    const VNotchDef* notch = end == 1 ? firstNotch : secondNotch;
    const int32_t g = row->Count();
    // Without flags bit 2 the x axis is mirrored. The steps themselves are stored unmirrored,
    // because DrawEndEdge passes the mirroring to DrawLineBy; sx is used here just to predict
    // where the pen will be.
    const double sx = (flags & 2) ? 1 : -1;
    double px = 0, py = 0;
    // The walk starts at the pen, so this has to run before DrawEndEdge moves it; the flat points
    // are computed ahead of the drawing.
    GetPen(&px, &py);
    Point2D at(px, py);
    int32_t carry = 0;
    // The guard ends the walk after one round of the ring if b is not met.
    for (int32_t guard = 0; guard <= g; ++guard) {
        // Adding g before the second modulo keeps the index valid when stepping backwards: with g
        // = 12, going from 0 by -1 gives 11.
        const int32_t f = ((a + step) % g + g) % g;
        StoreFlatPoint(end, a, at);
        const Point3D* pa = row->PointAt(a);
        const Point3D* pf = row->PointAt(f);
        const Point2D d(pf->x - pa->x, pf->y - pa->y);
        const bool aListed = Ed2Listed(listed, a, notch), fListed = Ed2Listed(listed, f, notch);
        if (d.Length() < kEd2FlatNear) {
            if (aListed || fListed)
                carry = 1;
        } else {
            steps.InsertAt(d, -1);
            // Bit 1 means the step's start is listed, bit 2 its end. With point 2 listed on a walk
            // from 0 to 4, the four steps get 0, 2, 1 and 0.
            stepMarks.InsertAt((aListed || carry ? 1 : 0) + (fListed ? 2 : 0), -1);
            stepIndices.InsertAt(a, -1);
            at = Point2D(at.X() + sx * d.X(), at.Y() + d.Y());
            carry = 0;
        }
        StoreFlatPoint(end, f, at);
        if (f == b)
            break;
        a = f;
    }
    // One index more than there are steps, so DrawEndEdge can read the joint after step k at k +
    // 1, the last step included.
    stepIndices.InsertAt(b, -1);
    const int32_t n = steps.Count();
    allJointsMarked = 0;
    if (n == 1) {
        stepMarks.At(0) = 0;
    } else if (n > 1) {
        // The two outer ends of the edge are corners of the Part, not joints between steps, so
        // their marks are dropped.
        stepMarks.At(0) &= ~1;
        stepMarks.At(n - 1) &= ~2;
        allJointsMarked = 1;
        // A joint counts as marked if either neighbouring step marks it. In the example of 0, 2,
        // 1, 0 the joints at points 1 and 3 are bare, so the result is 0.
        for (int32_t i = 1; i < n; ++i)
            if (!(stepMarks.At(i - 1) & 2) && !(stepMarks.At(i) & 1))
                allJointsMarked = 0;
    }
}

// Selects the connector for an end edge. A connector outside the value list, or one whose entry is
// -1, gets value 0; the row flag at the section's first point goes along as the last argument, or
// 0 when there is none.
void EndDeveloper2::UseEndConnector(int32_t side, int32_t connector, int32_t index)
{
    const DynArray<int32_t>& rowFlags = side == 1 ? firstRowFlags : secondRowFlags;
    DynArray<int32_t>& values =
        const_cast<DynArray<int32_t>&>(side == 1 ? firstConnectorValues : secondConnectorValues);
    const int32_t value3 =
        index >= 0 && index < rowFlags.Count() ? const_cast<DynArray<int32_t>&>(rowFlags).At(index)
                                               : 0;
    int32_t value = 0;
    if (connector >= 0 && connector < values.Count() && values.At(connector) != -1)
        value = values.At(connector);
    UseConnector(connector, value, 1, value3);
}

// Opens the section of a side seam. A seamSection other than 0 and -1 takes precedence over
// sideSeam; with neither, a plain section is opened.
void EndDeveloper2::BeginSideSection(int32_t value)
{
    if (seamSection != -1 && seamSection != 0) {
        UseSeam(seamSection, value, 1, 0);
        StartSeamSection(1, 0, -1);
    } else if (sideSeam != 0) {
        UseSeam(sideSeam, value, 1, 0);
        StartSeamSection(1, 0, -1);
    } else {
        StartSection(1, 0);
    }
}

void EndDeveloper2::BeginEdgeSection(int32_t side, int32_t connector, int32_t edgeSeam,
                                     int32_t index, int32_t& seamed, int32_t& connected,
                                     double allowance)
{
    // Flags bit 21 turns the first end into an inner cut and bit 22 the second. This is tested
    // first, so such an edge ignores its connector and edge seam even when innerCutSeam is 0.
    const bool innerCut = (side == 1 && (flags & (1 << 21))) || (side == 2 && (flags & (1 << 22)));
    seamed = connected = 0;
    if (innerCut) {
        if (innerCutSeam != 0) {
            UseSeam(innerCutSeam, side == 1 ? innerCutFirstSide : innerCutSecondSide, 1, 0);
            StartSeamSection(1, 0, -1);
            seamed = 1;
        } else {
            StartSection(1, 0);
        }
    } else if (connector != 0) {
        UseEndConnector(side, connector, index);
        StartConnectorSection(1, 0);
        connected = 1;
    } else if (edgeSeam != 0) {
        // Flags bit 23 swaps the skin side; the negation also reduces a nonzero value to 0.
        int32_t skin = side == 1 ? firstSkinSide : secondSkinSide;
        if (flags & (1 << 23))
            skin = !skin;
        UseSeam(edgeSeam, skin, 1, 0);
        StartSeamSection(1, 0, -1);
        seamed = 1;
    } else {
        StartSection(1, 0);
    }
    // Applied after the section is opened, since it is set on the current section, whichever
    // branch opened it.
    if (allowance != 0)
        if (Section* s = GetCurrentSection(1))
            s->SetAllowance(allowance, -1);
}

// A missing notch, or one whose depth is to come from its neighbours, is replaced by the plain
// notch of type 0.
void EndDeveloper2::AddNotchOrDefault(VNotchDef* notch)
{
    if (!notch || notch->depth == VNotchDef::DepthFromNeighbours)
        AddNotch(0, 0);
    else
        AddDef(notch, 1, VokText(), 0);
}

// 1 when a notch counts as made at the joint.
int32_t EndDeveloper2::EdgeNotch(int32_t mark, int32_t free, int32_t seamed, int32_t index,
                                 int32_t side, int32_t connector, VNotchDef* notch)
{
    (void)connector;
    // Reporting the joint as done without drawing keeps DrawEndEdge from trying it again, so this
    // bit leaves seamed sections without notches.
    if (seamed && (flags2 & (1 << 8)))
        return 1;
    // On a seamed section the extra list overrides the marks. With type -1 nothing is drawn and
    // the joint is reported as not made.
    const bool listed = seamed && extraNotchList && extraNotchList->Find(index) >= 0;
    if (listed)
        return extraNotchType != -1 ? AddNotch(extraNotchType, 0) : 0;
    if (mark) {
        AddNotchOrDefault(notch);
        return 1;
    }
    // Unmarked joints get a notch at odd point indices only, and only where the caller allows free
    // notches.
    if (!free || !(index & 1))
        return 0;
    // Bits 17 and 19 ask for free notches on the first end, 18 and 20 on the second; 19 and 20
    // choose type 2 instead of 0.
    const int32_t any = side == 1 ? ((1 << 17) | (1 << 19)) : ((1 << 18) | (1 << 20));
    if (!(flags & any))
        return 0;
    const int32_t slit = side == 1 ? (1 << 19) : (1 << 20);
    return AddNotch((flags & slit) ? 2 : 0, side == 1 ? firstNotchValue : secondNotchValue);
}

// Draws the steps gathered by CollectEdge, opening and closing sections on the way. A joint may be
// offered to EdgeNotch twice, at the end of one step and at the start of the next; lastEndNotch
// prevents a second notch when the first call reports one.
void EndDeveloper2::DrawEndEdge(int32_t side)
{
    const double allowance = side == 1 ? firstEdgeAllowance : secondEdgeAllowance;
    const DuctEnd* row = side == 1 ? firstEnd : secondEnd;
    VNotchDef* notch = side == 1 ? firstNotch : secondNotch;
    const int32_t connector = side == 1 ? firstConnector : secondConnector;
    const int32_t edgeSeam = side == 1 ? firstEdgeSeam : secondEdgeSeam;
    const bool isRect = row->Type == 1 && row->RadW == 0 && row->RadD == 0;
    const int32_t n = steps.Count();
    int32_t newSection = 1, carryMark = 0, lastEndNotch = 0, seamed = 0, connected = 0;
    for (int32_t k = 0; k < n; ++k) {
        stepIndex = k;
        const bool first = k == 0, last = k == n - 1;
        const int32_t g = stepIndices.At(k), h = stepIndices.At(k + 1);
        if (newSection) {
            newSection = 0;
            BeginEdgeSection(side, connector, edgeSeam, g, seamed, connected, allowance);
        }
        int32_t mark = stepMarks.At(k) | (carryMark ? 1 : 0);
        if (!first && !lastEndNotch)
            EdgeNotch(mark & 1, !seamed, seamed, g, side, connector, notch);
        const Point2D& d = steps.At(k);
        DrawLineBy(d.X(), d.Y(), 1, 0, (flags & 2) ? 0 : 1);
        const int32_t next = last ? 0 : stepMarks.At(k + 1);
        lastEndNotch = 0;
        // When the next step marks its own start, the notch is left to that step.
        if (!(next & 1) && !last)
            lastEndNotch = EdgeNotch(mark & 2, 1, seamed, h, side, connector, notch);
        carryMark = 0;
        bool ends = last;
        if (!last) {
            // A given break list replaces all the other rules for ending a section. With flags bit
            // 29 the break also counts as a mark on the next step's start.
            if (sectionBreaks) {
                if (sectionBreaks->Find(h) >= 0) {
                    ends = true;
                    carryMark = (flags & (1 << 29)) ? 1 : 0;
                }
            } else {
                const bool own = side == 1 ? (flags & (1 << 14)) : (flags & (1 << 15));
                // The section ends at a marked joint of a rectangle without corner radii, after a
                // step marked at both ends unless all joints are marked, at each joint with bit 14
                // (first end) or 15 (second), and after an end-marked step with bit 16.
                const bool goesOn = (!(next & 1) || !isRect) && (mark != 3 || allJointsMarked) &&
                                    !own && (!(flags & (1 << 16)) || !(mark & 2));
                ends = !goesOn;
            }
        }
        if (ends) {
            EndSection();
            newSection = 1;
            seamed = connected = 0;
        }
    }
    // CollectEdge appends to these lists, so they must be empty before the other edge is
    // collected.
    steps.RemoveAll();
    stepMarks.RemoveAll();
    stepIndices.RemoveAll();
}

void EndDeveloper2::DrawFoldLines()
{
    if (!(flags & 1))
        return;
    const Point2D& q2 = corners[0];
    const Point2D& q0 = corners[1];
    const Point2D& q1 = corners[2];
    const Point2D& q3 = corners[3];
    auto onSide = [&](const Point2D& a, const Point2D& b, const Point2D& p, const Point2D& q) {
        return (a.DistanceTo(p) < kEd2FlatNear && b.DistanceTo(q) < kEd2FlatNear) ||
               (a.DistanceTo(q) < kEd2FlatNear && b.DistanceTo(p) < kEd2FlatNear);
    };
    // The indices come in pairs, first row then second row.
    for (int32_t k = 0; k + 1 < foldLineIndices.Count(); k += 2) {
        const int32_t i = foldLineIndices.At(k), j = foldLineIndices.At(k + 1);
        if (i < 0 || i >= flatFirst.Count() || j < 0 || j >= flatSecond.Count())
            continue;
        // A fold line with an end outside the current range belongs to another Part.
        if (!flatFirstSet.At(i) || !flatSecondSet.At(j))
            continue;
        const Point2D a = flatFirst.At(i), b = flatSecond.At(j);
        // Rungs that coincide with a side of the Part are already drawn as its outline, in
        // whichever direction.
        if (onSide(a, b, q2, q0) || onSide(a, b, q3, q1) || a.DistanceTo(b) < kEd2FlatNear)
            continue;
        MoveToPoint(a);
        StartIsland(0, 0);
        StartSection(0, 1);
        DrawLineBetween(a, b);
        EndSection();
        EndIsland(1, 0, 0);
    }
}

// Draws one closed outline: from the second row to the first at a, along the first row to b,
// across to the second row, and back along it to a. Only x and y are used, so the rows must
// already be unfolded. With b below a no Part is made.
void EndDeveloper2::DevelopRange(int32_t a, int32_t b)
{
    if (b < a)
        return;
    const int32_t n = firstEnd->Count();
    flatFirst.RemoveAll();
    flatSecond.RemoveAll();
    flatFirstSet.RemoveAll();
    flatSecondSet.RemoveAll();
    flatFirst.AppendCopies(n, Point2D());
    flatSecond.AppendCopies(n, Point2D());
    flatFirstSet.AppendCopies(n, 0);
    flatSecondSet.AppendCopies(n, 0);

    const double sx = (flags & 2) ? 1 : -1;
    const Point3D& sa = *secondEnd->PointAt(a);
    const Point3D& fa = *firstEnd->PointAt(a);
    const Point3D& fb = *firstEnd->PointAt(b);
    const Point3D& sb = *secondEnd->PointAt(b);
    double px = 0, py = 0;
    auto pen = [&]() {
        GetPen(&px, &py);
        return Point2D(px, py);
    };
    auto side = [&](const Point3D& from, const Point3D& to) {
        const double dx = sx * (to.x - from.x), dy = to.y - from.y;
        if (std::hypot(dx, dy) > 1e-9)
            DrawLineBy(dx, dy, 1, 0, 0);
    };

    StartPart();
    StartIsland(2, 1);
    MoveTo(sx * sa.x, sa.y);
    // Bit 2 of pieceFlags describes the side just drawn: it is cleared before each side and set
    // again afterwards when the piece is divided off there, which may suppress the reference
    // points of the following edge.
    pieceFlags &= ~2;
    BeginSideSection(firstSideValue);
    corners[0] = pen();
    side(sa, fa);
    EndSection();
    if ((pieceFlags & 1) && !firstPiece)
        pieceFlags |= 2;
    const bool firstRefs = (flags & 4) && (!(flags2 & 2) || !(pieceFlags & 2));
    if (firstRefs)
        AddReferencePoint(0);
    corners[1] = pen();
    // Collecting comes before drawing because the flat points are reckoned from the pen at this
    // corner.
    CollectEdge(1, a, b, 1);
    DrawEndEdge(1);
    if (firstRefs)
        AddReferencePoint(1);

    pieceFlags &= ~2;
    BeginSideSection(secondSideValue);
    corners[2] = pen();
    side(fb, sb);
    EndSection();
    if ((pieceFlags & 1) && !lastPiece)
        pieceFlags |= 2;
    const bool secondRefs = (flags & 4) && (!(flags2 & 4) || !(pieceFlags & 2));
    if (secondRefs)
        AddReferencePoint(0);
    corners[3] = pen();
    // The second row is walked backwards so that the outline closes at its starting corner.
    CollectEdge(2, b, a, -1);
    DrawEndEdge(2);
    if (secondRefs)
        AddReferencePoint(1);
    EndIsland(1, 0, 0);
    // Needs the flat points of both rows, so it follows both edges, and it must precede EndPart to
    // land on this Part.
    DrawFoldLines();
    EndPart(0, 0, 1, -1);

    if (PartCorners* c = new (std::nothrow) PartCorners) {
        // The corners were stored in drawing order Q2, Q0, Q1, Q3 and are put in index order here.
        // OrientParts matches these records to the Parts by position.
        c->q[0] = corners[1];
        c->q[1] = corners[2];
        c->q[2] = corners[0];
        c->q[3] = corners[3];
        partCorners.InsertAt(c, -1);
    }
}

// ---- delivery position ------------------------------------------------------------------

void EndDeveloper2::TurnPart(PartCorners& c, Part& part, double angle)
{
    if (angle == 0)
        return;
    const Point2D centre = c.q[2];
    for (Point2D& q : c.q)
        q.RotateAbout(centre, angle);
    part.Rotate(centre, angle, false);
}

void EndDeveloper2::MirrorPart(PartCorners& c, Part& part)
{
    const Point2D axis(0, 0);
    for (Point2D& q : c.q)
        q.MirrorXAbout(axis);
    part.Mirror(axis, false);
}

void EndDeveloper2::OrientPart(PartCorners& c, Part& part)
{
    bool rotated = false;
    if (flags2 & (1 << 4)) {
        TurnPart(c, part, Ed2Direction(c.q[1] - c.q[0]) - 270);
        rotated = true;
    }
    if (flags & (1 << 6)) {
        double d = Ed2Direction(c.q[3] - c.q[2]);
        // Brings directions just below the x axis to small negative values: 350 becomes -10, so
        // the Part turns by 10 and not by -350.
        if (d >= 270)
            d -= 360;
        // A second row within half a degree of horizontal, pointing either way, is left alone but
        // still counts as oriented, which skips the default turn below.
        if (std::fabs(d) > 0.5 && std::fabs(d - 180) > 0.5)
            TurnPart(c, part, -d);
        rotated = true;
    }
    if (flags & (1 << 7)) {
        // Brings the side from Q2 to Q0 upright, measured after the turns above.
        TurnPart(c, part, 90 - Ed2Direction(c.q[0] - c.q[2]));
        return;
    }
    if (rotated)
        return;
    const double du = Ed2Direction(c.q[0] - c.q[2]);
    const double dw = Ed2Direction(c.q[1] - c.q[3]);
    // Without a requested direction, the mean of the two side directions is made vertical. For
    // sides at 70 and 50 the mean is 60; the arc cosine of its sine gives 30, and turning by 30
    // brings it to 90.
    const double mid = (dw + (du - dw) / 2) / kEd2Degrees;
    const double sx = std::cos(mid), sy = std::sin(mid);
    double a = std::acos(std::fmax(-1.0, std::fmin(1.0, sy))) * kEd2Degrees;
    // The arc cosine has no sign, so a mean leaning left, such as 120, needs the turn negated to
    // -30.
    if (sx < 0)
        a = -a;
    if (flags & (1 << 8))
        a = -a;
    TurnPart(c, part, a);
    double r = 0;
    // Tested after the turn above, since it compares the corners' final heights: bit 5 turns the
    // Part over when Q2 is above Q0, bit 6 when Q0 is above Q2.
    if (((flags2 & (1 << 5)) && c.q[2].Y() > c.q[0].Y()) ||
        ((flags2 & (1 << 6)) && c.q[0].Y() > c.q[2].Y()))
        r = 180;
    TurnPart(c, part, r);
}

void EndDeveloper2::OrientParts()
{
    if (!parts)
        return;
    // Each Part is mirrored first unless bit 13 is set, then oriented, so that the angles are read
    // from the mirrored corners. The mirror of bit 9 and the extra rotation come last because
    // OrientPart would otherwise undo or alter them.
    for (int32_t i = 0; i < parts->Count() && i < partCorners.Count(); ++i) {
        Part* part = parts->Items()[i];
        PartCorners* c = partCorners.Items()[i];
        if (!part || !c)
            continue;
        if (!(flags & (1 << 13)))
            MirrorPart(*c, *part);
        if (flags & (1 << 11))
            part->CheckDirections();
        if (flags & (1 << 12))
            part->SetStartNear(Point2D(0, 0));
        OrientPart(*c, *part);
        if (flags & (1 << 9))
            MirrorPart(*c, *part);
        if ((flags & (1 << 10)) && rotation != 0)
            TurnPart(*c, *part, rotation);
    }
}
