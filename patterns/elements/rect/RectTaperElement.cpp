/*
 * Computes the 16 corner points of a rectangular taper from its sizes, then unfolds the four
 * sides, places splitter plates, measures the area and fills a 3D model from those points.
 * Calculate derives the corners, and the other steps read them either directly or through
 * SidePoints and SplitterCorners. DevelopPieces is the drawing path: ChoosePieces groups the
 * sides, DevelopChain unfolds and draws each group and cuts its outlets, and DevelopSplitter adds
 * the plates. The sizes are public fields, so after changing one, call Calculate before any const
 * query. RetryDevelop keeps its state in the caller's variables and decides whether a further pass
 * with fewer joined sides should follow.
 */
#include "patterns/elements/rect/RectTaperElement.h"

#include <cmath>

#include "core/Box2D.h"
#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/surface/DevelopTriStrip.h"

namespace {

// Rows of each side along the fitting (inlet, end of the inlet extension,
// start of the outlet extension, outlet): row A, then row B. Row B of side
// s is row A of side s + 1, the corner they share.
const int32_t kSideRows[4][2][4] = {
    {{0, 7, 6, 5}, {1, 2, 3, 4}},        // top
    {{1, 2, 3, 4}, {9, 10, 11, 12}},     // +Y
    {{9, 10, 11, 12}, {8, 15, 14, 13}},  // bottom
    {{8, 15, 14, 13}, {0, 7, 6, 5}},     // -Y
};

// Indexed by side in the order of kSideRows. Only pieces made of a single side take a name from
// here; joined pieces pass -1.
const int32_t kSideNames[4] = {1189, 1353, 1191, 1352};

// Twice the signed area of the triangle o, a, b. The sign tells on which side of the line from o
// to a the point b lies, and 0 means that it is on the line.
double RteCross(const Point2D& o, const Point2D& a, const Point2D& b)
{
    return (a.X() - o.X()) * (b.Y() - o.Y()) - (a.Y() - o.Y()) * (b.X() - o.X());
}

} // namespace

// The passer is not read. Calculate has to run last because slopes and corners get their values
// only there; called from a constructor, it is this class's version that runs, even for a derived
// object.
RectTaperElement::RectTaperElement(Pattern* ownerPattern, double w1, double d1, double w2,
                                   double d2, double fullLength, double e1, double e2,
                                   double plusY, double bottom, const DevelopPasser*,
                                   int32_t onePieceWish, int32_t twoPiecesWish,
                                   int32_t pieceLayout, int32_t seam)
    : PatternElement(ownerPattern, 1), width1(w1), depth1(d1), width2(w2), depth2(d2),
      length(fullLength), extension1(e1), extension2(e2), insetPlusY(plusY), insetMinusY(0),
      riseBottom(bottom), dropTop(0), taperLength(0), onePiece(onePieceWish),
      twoPieces(twoPiecesWish), layout(pieceLayout), seamChoice(seam), splitterCount(0),
      centralSplitter(0), steepSide(0)
{
    Calculate(0);
}

RectTaperElement::~RectTaperElement() {}

// Only the +Y inset and the bottom rise are given; the opposite offsets are what remains of the
// size change. With widths 400 and 300 and insetPlusY 20, insetMinusY is 80. An offset may be
// negative, which means that the side flares outwards.
void RectTaperElement::Calculate(int32_t)
{
    insetMinusY = width1 - width2 - insetPlusY;
    dropTop = depth1 - depth2 - riseBottom;
    taperLength = length - extension1 - extension2;
    // Same order as the sides: top, +Y, bottom, -Y.
    const double offsets[4] = {dropTop, insetPlusY, riseBottom, insetMinusY};
    for (int32_t s = 0; s < 4; ++s)
        slopes[s] = AngleOf(offsets[s], taperLength, false, 0.01);
    // The inlet is centred on the origin in Y and Z, and the fitting runs along +X. Points 0 to 7
    // go round the top face, and 8 to 15 lie straight below them, by depth1 at the inlet end and
    // depth2 at the outlet end. The four corners of a station share one x, which CutSideHoles
    // relies on.
    Point3D* p = corners;
    p[0] = Point3D(0, -width1 / 2, depth1 / 2);
    p[1] = Point3D(0, width1 / 2, depth1 / 2);
    p[2] = p[1].PlusX(extension1);
    p[3] = p[2] + Point3D(taperLength, -insetPlusY, -dropTop);
    p[4] = p[3].PlusX(extension2);
    p[5] = p[4].MinusY(width2);
    p[6] = p[5].MinusX(extension2);
    p[7] = p[0].PlusX(extension1);
    p[8] = p[0].MinusZ(depth1);
    p[9] = p[1].MinusZ(depth1);
    p[10] = p[2].MinusZ(depth1);
    p[15] = p[7].MinusZ(depth1);
    p[11] = p[3].MinusZ(depth2);
    p[12] = p[4].MinusZ(depth2);
    p[13] = p[5].MinusZ(depth2);
    p[14] = p[6].MinusZ(depth2);
}

// Changes the stored sizes, so without connectors each further call takes the lengths off again.
// An extension shorter than its connector makes the taper itself shorter. With length 500,
// extensions 100 and 20 and connectors of 30, the result is length 440, extensions 70 and 0, and a
// taper of 370 where it was 380. With connectors the length returns to 500 and the extensions
// become 100 and 30, but the taper stays 370.
void RectTaperElement::ApplyConnectorLengths(int32_t withConnectors)
{
    // Without an owner both connector lengths count as 0, so the sizes stay as they are unless an
    // extension is negative.
    const double c1 = owner ? owner->GetConnectorLength(1) : 0;
    const double c2 = owner ? owner->GetConnectorLength(2) : 0;
    length -= c1 + c2;
    extension1 = std::max(0.0, extension1 - c1);
    extension2 = std::max(0.0, extension2 - c2);
    if (withConnectors) {
        extension1 += c1;
        extension2 += c2;
        length += c1 + c2;
    }
    Calculate(0);
}

// The settings are only stored here. SplitterCorners turns them into plates, and it numbers the
// steep sides differently from the sides in kSideRows.
void RectTaperElement::SetSplitters(int32_t count, int32_t central, int32_t steep)
{
    // Plates sit at quarters across the duct: more than four is no count.
    splitterCount = count < 0 ? 0 : count > 4 ? 4 : count;
    centralSplitter = central;
    steepSide = steep;
}

// Returns 4, 6 or 8 points, two for each station. The rows alternate, so point 2i is on row A and
// point 2i + 1 on row B, the order a triangle strip needs.
int32_t RectTaperElement::SidePoints(int32_t side, Point3D out[8]) const
{
    int32_t n = 0;
    for (int32_t station = 0; station < 4; ++station) {
        // Without an extension its inner station falls on the end station. Keeping both would put
        // zero-length edges and empty triangles into the strip.
        if ((station == 1 && !(extension1 > 0)) || (station == 2 && !(extension2 > 0)))
            continue;
        out[n++] = corners[kSideRows[side][0][station]];
        out[n++] = corners[kSideRows[side][1][station]];
    }
    return n;
}

// Measures how far the two inner stations lie from the line between the corner's ends. A taper
// without extensions has its inner stations on the ends, so its corners count as straight even
// when the sides slope. An offset corner with an extension has a bend and fails.
bool RectTaperElement::IsCornerStraight(int32_t k) const
{
    // The mask wraps the index, so ChoosePieces can ask for k + 1 to k + 3 without wrapping it
    // itself.
    const int32_t* row = kSideRows[k & 3][0];
    const Point3D a = corners[row[0]];
    const Point3D d = corners[row[3]] - a;
    const double run = d.Length();
    if (!(run > 0))
        return false;
    // The tolerance grows with the size of the fitting: a run of 1000 with an inlet of 500 by 500
    // allows 2e-6.
    const double tolerance = 1e-9 * (run + width1 + depth1);
    for (int32_t i = 1; i < 3; ++i) {
        const Point3D v = corners[row[i]] - a;
        // The length of this cross product divided by the run is the distance of the station from
        // the line.
        const Point3D c(v.y * d.z - v.z * d.y, v.z * d.x - v.x * d.z, v.x * d.y - v.y * d.x);
        if (c.Length() / run > tolerance)
            return false;
    }
    return true;
}

// Side s lies between corners s and s + 1, so a piece starting at side k has its seam at corner k.
// Only corners inside a piece must be straight; a seam corner may bend. A wish that can't be met
// falls through to the next grouping, ending with four single sides. Only as many array entries
// are filled as the count returned.
int32_t RectTaperElement::ChoosePieces(int32_t firstSide[4], int32_t sideCount[4]) const
{
    // The seam corner is tried from the layout's choice round the girth.
    const int32_t start = layout >= 0 && layout <= 3 ? layout : 0;
    if (onePiece)
        for (int32_t t = 0; t < 4; ++t) {
            const int32_t k = (start + t) & 3;
            if (IsCornerStraight(k + 1) && IsCornerStraight(k + 2) && IsCornerStraight(k + 3)) {
                firstSide[0] = k;
                sideCount[0] = 4;
                return 1;
            }
        }
    if (twoPieces) {
        // Seams at opposite corners first, then at the two ends of one side.
        static const int32_t seamPairs[6][2] = {{0, 2}, {1, 3}, {0, 1}, {1, 2}, {2, 3}, {3, 0}};
        for (const auto& pair : seamPairs) {
            // With layout 2 the first pair gives k = 2 and m = 0: the first piece takes sides 2
            // and 3, the second sides 0 and 1. The pair 0, 1 with layout 0 gives one side and
            // three sides instead.
            const int32_t k = (pair[0] + start) & 3, m = (pair[1] + start) & 3;
            bool joinable = true;
            for (int32_t c = 0; c < 4 && joinable; ++c)
                if (c != k && c != m && !IsCornerStraight(c))
                    joinable = false;
            if (joinable) {
                firstSide[0] = k;
                sideCount[0] = (m - k) & 3;
                firstSide[1] = m;
                sideCount[1] = 4 - sideCount[0];
                return 2;
            }
        }
    }
    for (int32_t s = 0; s < 4; ++s) {
        firstSide[s] = s;
        sideCount[s] = 1;
    }
    return 4;
}

// Needs an owner to draw on, and the corners between the sides of the chain must be straight, as
// ChoosePieces ensures. A bent corner would unfold differently on its two sides, and their inner
// stations would no longer meet.
void RectTaperElement::DevelopChain(int32_t first, int32_t count)
{
    Pattern& pen = *owner;
    // Each side unfolds on its own; the next is laid against the corner it
    // shares with the last one, on the far side of it.
    Point2D rowA[4][4], rowB[4][4];
    int32_t stations = 0;
    for (int32_t j = 0; j < count; ++j) {
        const int32_t side = (first + j) & 3;
        Point3D p[8];
        const int32_t n = SidePoints(side, p);
        stations = n / 2;
        DevelopTriStrip strip(owner, 0, 1);
        for (int32_t i = 0; i < n; ++i)
            strip.AddPoint(p[i]);
        strip.SetStripFlags(1, 1, 1, 0);
        DynArray<double> folds;
        strip.Develop(&folds);
        Point2D a[4], b[4];
        for (int32_t i = 0; i < stations; ++i) {
            const Point3D fa = strip.GetPoint(2 * i), fb = strip.GetPoint(2 * i + 1);
            a[i] = Point2D(fa.x, fa.y);
            b[i] = Point2D(fb.x, fb.y);
        }
        if (j > 0) {
            // Rigid move of a[0], a[last] onto the last side's b[0], b[last].
            const Point2D& t0 = rowB[j - 1][0];
            const Point2D& t1 = rowB[j - 1][stations - 1];
            const Point2D da = a[stations - 1] - a[0], dt = t1 - t0;
            const double from = std::atan2(da.Y(), da.X());
            const double to = std::atan2(dt.Y(), dt.X());
            const double c = std::cos(to - from), s = std::sin(to - from);
            // Turns the side about its own a[0] and shifts that point onto t0. The shared corner
            // is equally long on both sides, so the far end lands on t1 as well.
            auto place = [&](const Point2D& q) {
                const double x = q.X() - a[0].X(), y = q.Y() - a[0].Y();
                return Point2D(t0.X() + c * x - s * y, t0.Y() + s * x + c * y);
            };
            Point2D ma[4], mb[4];
            for (int32_t i = 0; i < stations; ++i) {
                ma[i] = place(a[i]);
                mb[i] = place(b[i]);
            }
            // The new side must lie across the corner from the last one.
            if (RteCross(t0, t1, rowA[j - 1][0]) * RteCross(t0, t1, mb[0]) > 0) {
                const double ux = std::cos(to), uy = std::sin(to);
                auto mirror = [&](Point2D& q) {
                    const double x = q.X() - t0.X(), y = q.Y() - t0.Y();
                    const double along = x * ux + y * uy;
                    q = Point2D(t0.X() + 2 * along * ux - x, t0.Y() + 2 * along * uy - y);
                };
                for (int32_t i = 0; i < stations; ++i) {
                    mirror(ma[i]);
                    mirror(mb[i]);
                }
            }
            for (int32_t i = 0; i < stations; ++i) {
                a[i] = ma[i];
                b[i] = mb[i];
            }
        }
        for (int32_t i = 0; i < stations; ++i) {
            rowA[j][i] = a[i];
            rowB[j][i] = b[i];
        }
    }

    // The outline: the first side's row A out, the outlet edges, the last
    // side's row B back, the inlet edges. kind 2 seam, 1 connector.
    Point2D ring[16];
    int32_t kinds[16], ends[16];
    int32_t n = 0;
    // kind and end describe the edge that leaves q for the next point of the ring, not the point
    // itself. End 1 is the inlet, 2 the outlet and 0 a seam.
    auto add = [&](const Point2D& q, int32_t kind, int32_t end) {
        ring[n] = q;
        kinds[n] = kind;
        ends[n++] = end;
    };
    for (int32_t i = 0; i + 1 < stations; ++i) {
        add(rowA[0][i], 2, 0);
    }
    for (int32_t j = 0; j < count; ++j) {
        add(rowA[j][stations - 1], 1, 2);
    }
    for (int32_t i = stations - 1; i > 0; --i) {
        add(rowB[count - 1][i], 2, 0);
    }
    for (int32_t j = count - 1; j >= 0; --j) {
        add(rowB[j][0], 1, 1);
    }
    // The shoelace sum gives the direction in which the ring runs. A positive ring is walked
    // backwards, so the outline is drawn one way round however the chain unfolded.
    double twiceArea = 0;
    for (int32_t i = 0; i < n; ++i) {
        const Point2D& p = ring[i];
        const Point2D& q = ring[(i + 1) % n];
        twiceArea += p.X() * q.Y() - q.X() * p.Y();
    }
    const bool reverse = twiceArea > 0;
    // Edge e of the drawing order: its start point and its record.
    auto startOf = [&](int32_t e) { return reverse ? ring[(n - e) % n] : ring[e]; };
    auto recordOf = [&](int32_t e) { return reverse ? n - 1 - e : e; };
    // Start where a seam run begins so that each run is drawn whole.
    int32_t first0 = 0;
    for (int32_t e = 0; e < n; ++e)
        if (kinds[recordOf(e)] == 2 && kinds[recordOf((e + n - 1) % n)] != 2) {
            first0 = e;
            break;
        }
    pen.SetPieceName(count == 1 ? kSideNames[first & 3] : -1);
    pen.StartPart();
    pen.StartIsland(2, 1);
    const Point2D s0 = startOf(first0);
    pen.MoveTo(s0.X(), s0.Y());
    bool seamOpen = false;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t e = (first0 + k) % n;
        const int32_t r = recordOf(e);
        const Point2D a = startOf(e), b = startOf((e + 1) % n);
        if (kinds[r] == 2 && !seamOpen) {
            pen.StartSeamSection(1, 0, -1);
            seamOpen = true;
        } else if (kinds[r] != 2 && seamOpen) {
            pen.EndSection();
            seamOpen = false;
        }
        if (kinds[r] == 1) {
            ConnectorEdgeArgs edge;
            edge.length = a.DistanceTo(b);
            edge.angle = (b - a).Direction();
            edge.end = ends[r];
            pen.DrawConnectorEdge(edge);
        } else {
            pen.DrawLineBy(b.X() - a.X(), b.Y() - a.Y(), 1);
        }
    }
    if (seamOpen)
        pen.EndSection();
    // The outline is ended before the outlets are cut, while the part stays open so that their
    // islands go into it.
    pen.EndIsland(1, 0, 0);
    for (int32_t j = 0; j < count; ++j)
        CutSideHoles((first + j) & 3, rowA[j], rowB[j], stations);
    pen.EndPart();
}

// Keeps clones, so later changes to the caller's holes have no effect here. The records go first
// because they point to the clones about to be deleted. The list must not be sideHoles itself,
// which is emptied before the list is read. Records without a hole are dropped.
void RectTaperElement::SetSideHoles(DynArray<TaperSideHole>& list)
{
    sideHoles.RemoveAll();
    ownedHoles.DeleteAll();
    for (int32_t i = 0; i < list.Count(); ++i) {
        TaperSideHole record = list.At(i);
        HoleOnFlat* copy = record.hole ? record.hole->Clone() : nullptr;
        if (!copy)
            continue;
        ownedHoles.InsertAt(copy, -1);
        record.hole = copy;
        sideHoles.InsertAt(record, -1);
    }
}

// An outlet is located by its x along the model, then carried over to the flat rows by the same
// fraction of its station interval. Thus along is measured on the fitting's axis, not on the
// sloping sheet. Outlets that don't fit are left out and counted in holesOutside.
void RectTaperElement::CutSideHoles(int32_t side, const Point2D* a, const Point2D* b,
                                    int32_t stations)
{
    Point3D p[8];
    if (SidePoints(side, p) != 2 * stations || stations < 2)
        return;
    for (int32_t h = 0; h < sideHoles.Count(); ++h) {
        const TaperSideHole& record = sideHoles.At(h);
        if (record.side != side || !record.hole || !record.hole->IsValid())
            continue;
        // The station interval that holds the outlet's centre.
        int32_t i = 0;
        // With stations at 0, 100, 400 and 500, an outlet at 300 stops at i = 1 and t becomes 200
        // / 300. The bound on i keeps the last interval for anything further on.
        while (i + 2 < stations && record.along > p[2 * i + 2].x)
            ++i;
        const double x0 = p[2 * i].x, x1 = p[2 * i + 2].x;
        const double halfLength = record.hole->width / 2;
        if (!(x1 > x0) || record.along - halfLength < 0 || record.along + halfLength > length) {
            ++holesOutside;
            continue;
        }
        const double t = (record.along - x0) / (x1 - x0);
        auto lerp = [t](const Point2D& u, const Point2D& v) {
            return Point2D(u.X() + t * (v.X() - u.X()), u.Y() + t * (v.Y() - u.Y()));
        };
        const Point2D fa = lerp(a[i], a[i + 1]), fb = lerp(b[i], b[i + 1]);
        const Point2D across = fb - fa;
        const double span = across.Length();
        // The room is measured on the flat row through the outlet's centre. With a span of 300 and
        // a depth of 100, across may go from -100 to 100; positive values lead towards row B.
        if (!(span > 0) || std::fabs(record.across) + record.hole->depth / 2 > span / 2) {
            ++holesOutside;
            continue;
        }
        const Point2D unit(across.X() / span, across.Y() / span);
        const Point2D centre(fa.X() + unit.X() * (span / 2 + record.across),
                             fa.Y() + unit.Y() * (span / 2 + record.across));
        // The hole's width runs along the fitting: square to the row across,
        // pointing from the inlet towards the outlet.
        Point2D along(-unit.Y(), unit.X());
        // Row A runs from inlet to outlet, so its direction settles which of the two
        // perpendiculars is taken.
        const Point2D forward = a[i + 1] - a[i];
        if (along.X() * forward.X() + along.Y() * forward.Y() < 0)
            along = Point2D(-along.X(), -along.Y());
        Island* island = record.hole->BuildIsland(0);
        if (!island)
            continue;
        island->Rotate(Point2D(0, 0), std::atan2(along.Y(), along.X()) * 180 / MathPi);
        owner->AddIslandToPart(island, centre.X(), centre.Y(), 0);
        delete island;
    }
}

// Plates span only the taper between the extensions. On false, out is left untouched, so callers
// must test the result.
bool RectTaperElement::SplitterCorners(int32_t i, Point3D out[4]) const
{
    // A count of 4 stands for two plates, at one and three quarters: numbers 2 and 4 are passed
    // over. Counts 1 to 3 give that many plates.
    if (i < 1 || i > splitterCount || i == 4 || (splitterCount == 4 && i == 2))
        return false;
    // The fraction is measured from the steep side and applied to the size at each end. For steep
    // side 0 with depths 400 and 200, plate 1 starts 100 below the top and ends 50 below it.
    const double x = centralSplitter ? 0.5 : i / 4.0;
    const Point3D* p = corners;
    Point3D a, b, c, d;
    // 0 is the top, 1 the bottom, 2 the +Y side and anything else the -Y side, unlike the side
    // numbers, where 1 is +Y and 2 the bottom.
    switch (steepSide) {
    case 0:
        a = p[7] - Point3D(0, 0, x * depth1);
        b = p[6] - Point3D(0, 0, x * depth2);
        c = b + Point3D(0, width2, 0);
        d = a + Point3D(0, width1, 0);
        break;
    case 1:
        a = p[15] + Point3D(0, 0, x * depth1);
        b = p[14] + Point3D(0, 0, x * depth2);
        c = b + Point3D(0, width2, 0);
        d = a + Point3D(0, width1, 0);
        break;
    case 2:
        a = p[2] - Point3D(0, x * width1, 0);
        b = p[3] - Point3D(0, x * width2, 0);
        c = b - Point3D(0, 0, depth2);
        d = a - Point3D(0, 0, depth1);
        break;
    default:
        a = p[7] + Point3D(0, x * width1, 0);
        b = p[6] + Point3D(0, x * width2, 0);
        c = b - Point3D(0, 0, depth2);
        d = a - Point3D(0, 0, depth1);
        break;
    }
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
    return true;
}

void RectTaperElement::DevelopSplitter(int32_t i)
{
    Point3D q[4];
    if (!SplitterCorners(i, q))
        return;
    // The plate is a trapezoid: a-d and b-c run the same way across.
    const Point3D across = q[3] - q[0];
    const double w = across.Length();
    if (!(w > 0))
        return;
    const Point3D u = across * (1.0 / w);
    // y is the position along a-d and x the distance from that line, so the flat plate keeps its
    // true size. Corner a lands on 0, 0 and d on 0, w. The distance has no sign, which is enough
    // because b and c lie on the same side of a-d.
    auto flat = [&](const Point3D& v) {
        const Point3D r = v - q[0];
        const double y = r.Dot(u);
        const Point3D rest = r - u * y;
        return Point2D(rest.Length(), y);
    };
    const Point2D f[4] = {flat(q[0]), flat(q[1]), flat(q[2]), flat(q[3])};
    Pattern& pen = *owner;
    pen.SetPieceName(-1);
    pen.StartPart();
    pen.StartIsland(2, 1);
    // Outer contours run a, b, c, d here.
    pen.MoveTo(f[0].X(), f[0].Y());
    const int32_t order[4] = {1, 2, 3, 0};
    Point2D at = f[0];
    pen.StartSection(1, 0);
    for (int32_t k : order) {
        pen.DrawLineBy(f[k].X() - at.X(), f[k].Y() - at.Y(), 1);
        at = f[k];
    }
    pen.EndSection();
    pen.EndIsland(1, 0, 0);
    pen.EndPart();
}

// Recalculates first so that changed sizes take effect, and clears holesOutside so that it counts
// this development alone. The result leaves out the splitter plates.
int32_t RectTaperElement::DevelopPieces(int32_t)
{
    Calculate(0);
    holesOutside = 0;
    int32_t firstSide[4], sideCount[4];
    const int32_t pieces = ChoosePieces(firstSide, sideCount);
    for (int32_t k = 0; k < pieces; ++k)
        DevelopChain(firstSide[k], sideCount[k]);
    for (int32_t i = 1; i <= splitterCount; ++i)
        DevelopSplitter(i);
    return pieces;
}

// Without a database or pattern the result is a default Size2D.
Size2D RectTaperElement::ItemSheet(Pattern* pattern)
{
    const VokDatabase* db = VokDatabase::Get();
    if (!db || !pattern)
        return Size2D();
    return db->materials.GetSheetSize(pattern->GetItemMaterialIndex(),
                                      pattern->GetItemGaugeIndex(), 0, nullptr, false, nullptr);
}

int32_t RectTaperElement::CountOversizePieces(Pattern* pattern, const Size2D& sheet)
{
    return pattern ? pattern->CountPartsOutsideSheet(sheet, nullptr) : 0;
}

// True means that the caller should develop again with the changed wishes. With both wishes given
// and pieces that never fit, pass 0 drops the one-piece wish, pass 1 the two-piece wish, and pass
// 2 restores both and sets pass to 3, where the next call stops. Start with pass 0 and with one
// and two equal to the given wishes.
bool RectTaperElement::RetryDevelop(Pattern* pattern, int32_t& pass, int32_t& one, int32_t& two,
                                    int32_t givenOne, int32_t givenTwo, const Size2D& sheet)
{
    // The pass that gave the wishes back is the last, whatever it made.
    if (pass >= MaxDevelopPasses - 1 || CountOversizePieces(pattern, sheet) == 0)
        return false;
    if (one) {
        one = 0;
        ++pass;
        return true;
    }
    if (two) {
        two = 0;
        ++pass;
        return true;
    }
    // Nothing left to drop. The wishes come back for one last pass; without
    // any wish that pass would only repeat this one.
    if (!givenOne && !givenTwo)
        return false;
    one = givenOne;
    two = givenTwo;
    // Jumping to the last pass number ends the retries even when fewer wishes were dropped on the
    // way; otherwise the restored wishes would be dropped again.
    pass = MaxDevelopPasses - 1;
    return true;
}

// Each run of three neighbouring strip points is one triangle, so a side with 8 points adds 6. The
// extensions are included, each plate counts with one face, and outlets are not deducted.
double RectTaperElement::SurfaceArea()
{
    Calculate(0);
    double area = 0;
    for (int32_t side = 0; side < 4; ++side) {
        Point3D p[8];
        const int32_t n = SidePoints(side, p);
        for (int32_t i = 0; i + 2 < n; ++i)
            area += p[i].TriangleArea(p[i + 1], p[i + 2]);
    }
    for (int32_t i = 1; i <= splitterCount; ++i) {
        Point3D q[4];
        if (SplitterCorners(i, q))
            area += q[0].TriangleArea(q[1], q[2]) + q[0].TriangleArea(q[2], q[3]);
    }
    return area;
}

// Adds one quad for each station interval of a side. The inlet and outlet stay open, and outlets
// in the sides are not shown.
void RectTaperElement::BuildModel(Pattern3D* model, const Point3D& at, int32_t withSplitters)
{
    if (!model)
        return;
    Calculate(0);
    for (int32_t side = 0; side < 4; ++side) {
        Point3D p[8];
        const int32_t n = SidePoints(side, p);
        // The points go round the quad: along row A, across, and back along row B. In strip order
        // the quad would cross itself.
        for (int32_t i = 0; i + 3 < n; i += 2)
            model->AddQuad(at + p[i], at + p[i + 2], at + p[i + 3], at + p[i + 1], 15);
    }
    if (!withSplitters)
        return;
    for (int32_t i = 1; i <= splitterCount; ++i) {
        Point3D q[4];
        if (SplitterCorners(i, q))
            model->AddQuad(at + q[0], at + q[1], at + q[2], at + q[3], 15);
    }
}
