/*
 * Develops and models a flat ring in three kinds: plain, eccentric, and bridged, where holes sit
 * along the inner edge and short bridges interrupt its cut. Calculate turns the stored dimensions
 * and options into the working members, and checking, flat development, area and 3D all call it
 * first, so the helpers they use rely on those members being current. A ring may be divided into
 * equal sectors, by choice or because it does not fit a sheet. Angles are in degrees and are
 * converted just for the trigonometry.
 */
#include "patterns/ancillaries/CircFlange.h"

#include <cmath>
#include <new>

#include "core/DynArray.h"
#include "core/UiText.h"
#include "core/VokMath.h"
#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDatabase.h"
#include "geometry/flat/Island.h"
#include "core/Point2D.h"
#include "core/Size2D.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kCutPlain = 0;
// Arcs left as bridges go into sections of their own with this value, which keeps them apart from
// the plain cuts on the same circle.
constexpr int32_t kCutBridge = 6;

double Rad(double degrees)
{
    return degrees * kPi / 180.0;
}

double Deg(double radians)
{
    return radians * 180.0 / kPi;
}

Point3D Polar(double radius, double angle)
{
    return Point3D(radius * std::cos(Rad(angle)), radius * std::sin(Rad(angle)), 0);
}

} // namespace

// Number 0 leaves the pattern without dimensions, a state SetUpParameters recognises by the count.
// The left and top distances are added for all other kinds and merely marked unused unless the
// ring is eccentric, so dimension indexes mean the same in each kind.
CircFlange::CircFlange(int32_t patternNumber)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    AddDim(new (std::nothrow) PatternDim(DimOuter, 250, 165, PatternDim::UnitLength), 0);
    AddDim(new (std::nothrow) PatternDim(DimInner, 200, 166, PatternDim::UnitLength), 0);
    AddDim(new (std::nothrow) PatternDim(DimLeft, 110, 195, PatternDim::UnitLength), 0);
    AddDim(new (std::nothrow) PatternDim(DimTop, 110, 196, PatternDim::UnitLength), 0);
    if (number != Eccentric) {
        SetDimNotUsed(DimLeft, true);
        SetDimNotUsed(DimTop, true);
    }
}

CircFlange::~CircFlange() {}

int32_t CircFlange::GetCategory()
{
    return CategorySheetPart;
}

// The outer and inner diameters come from list positions 1 and 3, and the two offsets from 5 and 6
// when the ring is eccentric. A null list changes nothing and gives false.
bool CircFlange::SetFromValueList(const double* values)
{
    if (!values)
        return false;
    SetDimFromList(1, DimOuter, values);
    SetDimFromList(3, DimInner, values);
    if (number == Eccentric) {
        SetDimFromList(5, DimLeft, values);
        SetDimFromList(6, DimTop, values);
    }
    EnsureSetUp();
    return true;
}

// Brings a pattern up to date in steps. Each block raises paramVersion and adds what that step
// introduced, so a pattern stored at version 2 gets the pieces option, the band and the seams but
// not a second set of hole dimensions. New additions belong in a new block at the end, since the
// order of the blocks fixes the order of the dimensions and options.
void CircFlange::SetUpParameters()
{
    // A ring read from a stream without dims has nothing to set up.
    if (GetDimCount() < 4)
        return;
    if (paramVersion < 2) {
        paramVersion = 2;
        AddDim(new (std::nothrow) PatternDim(DimHole, 30, 194, PatternDim::UnitLength), 0);
        AddDim(new (std::nothrow) PatternDim(DimHoleCount, 8, 202, PatternDim::UnitNone), 0);
        AddDim(new (std::nothrow) PatternDim(DimBridge, 20, 109, PatternDim::UnitLength), 0);
        // These larger starting sizes are set inside the version block, so they are applied once
        // and do not overwrite diameters entered later.
        if (number == Bridged) {
            SetDimInputValue(DimOuter, 400);
            SetDimInputValue(DimInner, 350);
        }
    }
    if (paramVersion < 3) {
        paramVersion = 3;
        static const int32_t counts[] = {107, 990, 991, 1125, 992, -1};
        AddOption(new (std::nothrow) PatternSelectOption(OptionPieces, 1, 2356, counts), 0);
        AddDim(new (std::nothrow) PatternDim(DimBand, 50, 1156, PatternDim::UnitLength), 0);
    }
    // Runs on each call, outside the version blocks, and must come after them because the range
    // ends at DimBand, which the second block adds. It also relies on the indexes from DimHole to
    // DimBand being consecutive.
    if (number != Bridged)
        for (int32_t i = DimHole; i <= DimBand; ++i)
            SetDimNotUsed(i, true);
    // An eccentric ring is always one piece; Calculate returns for it before reading this option.
    if (number == Eccentric)
        FixOption(OptionPieces, true);
    if (paramVersion < 4) {
        paramVersion = 4;
        static const int32_t seams[] = {65, 66, -1};
        AddOption(new (std::nothrow) PatternSelectOption(OptionSeams, 0, 2808, seams), 0);
    }
    if (number != Bridged)
        FixOption(OptionSeams, true);
}

void CircFlange::SetUpConnectors()
{
    AddSeam(0, 0, nullptr, -1);
}

// The bridge is a length measured along the inner circle, turned here into the angle it spans.
// With a diameter of 350 the circumference is about 1099.6, so a bridge of 20 spans 20 * 360 /
// 1099.6, about 6.55 degrees. A diameter of zero gives 0 and avoids the division.
double CircFlange::BridgeAngle() const
{
    return d > 0 ? bridge * 360.0 / (d * kPi) : 0;
}

// Gives 0 for a count that is negative or above the limit. The drawing methods use this and not
// holeCount, so their loops stay bounded even when CheckDims has not been asked first.
int32_t CircFlange::HolesDrawn() const
{
    return holeCount > 0 && holeCount <= HoleCountLimit ? holeCount : 0;
}

// Tells whether a rectangle fits one of the sheets for the item's material and gauge, either way
// round and with the shortest line as tolerance. Without a database there is nothing to compare
// with and the answer is true, which makes AutoPieces settle on one piece.
bool CircFlange::FitsSheet(double width, double height) const
{
    const VokDatabase* db = VokDatabase::Get();
    if (!db)
        return true;
    const MaterialDatabase& materials = db->materials;
    const int32_t material = GetItemMaterialIndex(), gauge = GetItemGaugeIndex();
    DynArray<Size2D> sheets;
    // The sheet size the database gives for this material and gauge is tried along with the
    // gauge's own list, so there is one size to test even when no gauge is found.
    sheets.InsertAt(materials.GetSheetSize(material, gauge, 0, nullptr, false, nullptr), -1);
    if (const GaugeDef* g = materials.GetGauge(material, gauge))
        for (int32_t i = 0; i < g->GetSizeCount(0); ++i)
            sheets.InsertAt(g->GetSize(i, 0), -1);
    const double tol = GetShortestLine();
    for (int32_t i = 0; i < sheets.Count(); ++i) {
        const double sw = sheets.At(i).Width(), sh = sheets.At(i).Height();
        if ((width <= sw + tol && height <= sh + tol) || (width <= sh + tol && height <= sw + tol))
            return true;
    }
    return false;
}

// Finds the smallest number of equal sectors that fit a sheet. A sector with half angle s is as
// wide as its outer chord, 2R sin s, and as high as R - inner * cos s. With R 1000 and inner 900,
// two pieces need 2000 x 1000 and three need about 1732 x 550. R, r and band must already be set.
// If no count up to the limit fits, the ring stays whole.
int32_t CircFlange::AutoPieces() const
{
    const double inner = number == Bridged ? r - band : r;
    for (int32_t i = 1; i <= MaxAutoPieces; ++i) {
        const double s = 180.0 / i;
        const double width = i == 1 ? D : 2 * R * std::sin(Rad(s));
        const double height = i == 1 ? D : R - inner * std::cos(Rad(s));
        if (FitsSheet(width, height))
            return i;
    }
    return 1;
}

// Refreshes the working members from the dimensions and options. The fields of divided and bridged
// rings are cleared before the early return, so an eccentric ring does not keep values from an
// earlier state. It also changes how the band and seam inputs behave, so calling it is more than a
// read.
void CircFlange::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    D = GetDimValue(DimOuter);
    d = GetDimValue(DimInner);
    R = D / 2;
    r = d / 2;
    // The left and top values run from the outer circle's edges to the inner circle's centre.
    // Unused ones count as R, which puts both centres together. With an outer diameter of 250 and
    // 110 for both, ex is 110 - 125 = -15 and ey is 125 - 110 = 15, so the inner circle sits to
    // the left and above.
    c2 = IsDimUsed(DimLeft) ? GetDimValue(DimLeft) : R;
    c3 = IsDimUsed(DimTop) ? GetDimValue(DimTop) : R;
    ex = c2 - R;
    ey = R - c3;
    pieces = 1;
    band = 0;
    holeDiameter = bridge = 0;
    holeCount = 0;
    if (number == Eccentric)
        return;
    holeDiameter = GetDimValue(DimHole);
    // The count is stored as a double, and converting one outside the int32_t range is undefined,
    // hence the test before the cast. Fractions are cut off: 8.9 gives 8 holes.
    const double n = GetDimValue(DimHoleCount);
    // A count beyond what a ring can hold reads as none; CheckDims refuses it.
    holeCount = std::isfinite(n) && std::fabs(n) <= 2147483647.0 ? int32_t(n) : -1;
    bridge = GetDimValue(DimBridge);
    band = GetDimValue(DimBand);
    // Zero asks for the automatic count. A stored 0.5 is not zero but truncates to 0, and the
    // lower bound then makes it 1.
    const double chosen = GetOptionValue(OptionPieces);
    if (chosen != 0) {
        // A stored value outside the choices is held to them.
        pieces = std::isfinite(chosen) ? int32_t(chosen) : 1;
        if (pieces < 1)
            pieces = 1;
        if (pieces > MaxPieces)
            pieces = MaxPieces;
    } else if (D > 0 && std::isfinite(D)) {
        pieces = AutoPieces();
    }
    if (number == Bridged) {
        // The band matters just for a divided ring, so it is an input there and fixed otherwise.
        // GetOptionValue returns a reference, so the assignment writes the option itself, and it
        // does so again at each calculation.
        if (pieces < 2) {
            SetDimFixed(DimBand, false);
        } else {
            MakeDimInput(DimBand, false);
            GetOptionValue(OptionSeams) = 1;
        }
        HideOption(OptionSeams, 3);
    }
}

// Returns the index of the first dimension at fault, -2 when the circles cross and no single
// dimension is to blame, or -1 when all is well. The order matters: later tests divide by or
// compare with values the earlier ones have bounded.
int32_t CircFlange::CheckDims(int32_t)
{
    Calculate(0);
    const double unit = GetUnitScale();
    const double max = GetMaxDimValue();
    if (!IsDimInRange(DimOuter, unit, max))
        return DimOuter;
    if (!IsDimInRange(DimInner, 0, D - unit / 10))
        return DimInner;
    // The inner circle must lie inside the outer one, off centre or not: an
    // eccentric inner circle that crosses it leaves no ring to make.
    const double offset = std::hypot(R - c2, R - c3);
    // The offset is the distance between the two centres. For diameters 250 and 200 with 110 for
    // left and top it is about 21.2, and 21.2 + 100 stays within 125. With 100 for both it is
    // about 35.4, and 135.4 is refused. A concentric ring has offset 0.
    if (!std::isfinite(offset) || offset + r > R)
        return -2;
    if (number != Bridged)
        return -1;
    // The hole must be narrower than the inner radius, which also keeps the divisor r -
    // holeDiameter / 2 in the spacing test below above zero.
    if (r <= holeDiameter || holeDiameter < 0)
        return DimHole;
    if (holeCount < 0 || holeCount > HoleCountLimit)
        return DimHoleCount;
    // Neighbouring holes must not touch. Seen from the ring's centre, a hole spans twice asin(hole
    // radius / distance of its centre). With r 175 and holes of 30 that is twice asin(15 / 160),
    // about 10.76 degrees, so 8 holes at 45 degrees pass.
    if (holeCount != 0 &&
        360.0 / holeCount <= 2 * Deg(std::asin((holeDiameter / 2) / (r - holeDiameter / 2))) + 0.01)
        return DimHole;
    if (!IsDimInRange(DimBridge, unit / 25, max))
        return DimBridge;
    // Each bridge must end before the next hole's gap begins.
    if (holeCount != 0 && BridgeAngle() >= 360.0 / holeCount)
        return DimBridge;
    // The band of a divided ring lies inside the inner circle.
    if (pieces > 1 && !IsDimInRange(DimBand, 0, r))
        return DimBand;
    return -1;
}

// A single piece carries the plain name; pieces of a divided ring get a number counted from 1, so
// k 0 is piece 1.
void CircFlange::NamePiece(int32_t k)
{
    if (pieces < 2) {
        SetPieceName(766);
        return;
    }
    VokText name;
    name.Format(u"%s %i", UiText(766), k + 1);
    SetPieceNameText(name);
}

// Draws the ring as one part with the inner circle first. The pen is then shifted by the reverse
// of the eccentric offset to the outer circle's centre: with ex -15 and ey 15 it moves 15 right
// and 15 down. A concentric ring gives a shift of zero, and an inner radius of 0 leaves a plain
// disc.
void CircFlange::DevelopWhole()
{
    NamePiece(0);
    StartPart();
    if (r > 0) {
        StartIsland(Island::Inner, 1);
        StartSection(1, kCutPlain);
        DrawCircle(r, 90, 0);
        EndSection();
        EndIsland();
    }
    MoveBy(-ex, -ey);
    StartIsland(Island::Outer, 1);
    StartSection(1, kCutPlain);
    DrawCircle(R, 90, 1);
    EndSection();
    EndIsland();
    EndPart();
}

// Draws each sector as one closed contour: the inner arc with rising angle, out along the far
// edge, the outer arc back with falling angle, and in along the near edge. With three pieces s is
// 60, so the first runs from 0 to 120 degrees and the second from 120 to 240. An inner radius of 0
// drops the first arc, and the two straight edges meet at the centre.
void CircFlange::DevelopPlainPieces()
{
    const double s = 180.0 / pieces;
    for (int32_t k = 0; k < pieces; ++k) {
        const double a0 = 2 * k * s, a1 = 2 * (k + 1) * s;
        NamePiece(k);
        StartPart();
        StartIsland(Island::Outer, 1);
        StartSection(1, kCutPlain);
        if (r > 0)
            DrawArc(r, a0, a1, 0);
        DrawLinePolar(R - r, a1);
        DrawArc(R, a1, a0, 1);
        DrawLinePolar(R - r, a0 + 180);
        EndSection();
        EndIsland();
        EndPart();
    }
}

void CircFlange::DevelopBridgedWhole()
{
    NamePiece(0);
    const int32_t n = HolesDrawn();
    const double a = BridgeAngle();
    StartPart();
    StartIsland(Island::Inner, 1);
    if (n == 0) {
        // Without holes there are no bridges: the inner circle is cut whole.
        StartSection(1, kCutPlain);
        DrawCircle(r, 0, 0);
        EndSection();
    }
    // Each turn draws one hole, the cut to the next bridge, and the bridge. With 8 holes and a
    // bridge of 6.55 degrees the first cut runs from 0 to 38.45 and the bridge on to 45, where the
    // next hole starts.
    for (int32_t i = 0; i < n; ++i) {
        const double c = 360.0 * i / n, c1 = 360.0 * (i + 1) / n;
        StartSection(1, kCutPlain);
        if (holeDiameter > 0) {
            // The hole touches the inner circle from inside at angle c. Drawing it as two half
            // turns from that point brings the pen back to it, ready for the arc along the inner
            // circle.
            DrawArc(holeDiameter / 2, c, c + 180, 0);
            DrawArc(holeDiameter / 2, c + 180, c + 360, 0);
        }
        DrawArc(r, c, c1 - a, 0);
        EndSection();
        StartSection(1, kCutBridge);
        DrawArc(r, c1 - a, c1, 0);
        EndSection();
    }
    EndIsland(0);
    ResetPen();
    // With holes, the path above begins on the inner circle at angle 0, so the circle's centre
    // lies r away towards 180 degrees. The outer circle has to be drawn about that point.
    MovePolar(r, 180);
    StartIsland(Island::Outer, 1);
    StartSection(1, kCutPlain);
    DrawCircle(R, 90, 1);
    EndSection();
    EndIsland();
    EndPart();
}

// Draws the sectors of a divided bridged ring. Their outline reaches inwards past the cut circle
// by the band, so the material holding the holes stays on the piece. Points are absolute with the
// ring's centre as origin, and so each contour starts with MoveToPoint and does not depend on
// where the previous one ended.
void CircFlange::DevelopBridgedPieces()
{
    const double e = 360.0 / pieces;
    const int32_t n = HolesDrawn();
    const double a = BridgeAngle();
    const double inner = r - band;
    // Holes are drawn as polygons here, because one that lies across a piece's edge has to be
    // clipped. A default segment count of 2 or less cannot form a polygon, and 36 is used instead.
    const int32_t segments = GetDefaultNSC() > 2 ? GetDefaultNSC() : 36;
    for (int32_t k = 0; k < pieces; ++k) {
        const double t0 = k * e, t1 = (k + 1) * e;
        NamePiece(k);
        StartPart();
        // Outer contour: the band's arc, a seam, the outer arc, the other seam.
        StartIsland(Island::Outer, 1);
        MoveToPoint(Point2D(inner * std::cos(Rad(t0)), inner * std::sin(Rad(t0))));
        StartSection(1, kCutPlain);
        if (inner > 0)
            DrawArc(inner, t0, t1, 0);
        EndSection();
        // The seam has to be chosen before the section it applies to. The outline is split into
        // sections so that the two radial edges are seam sections while the arcs stay plain.
        UseSeam(1, 0, 0, 0);
        StartSeamSection(1, kCutPlain);
        DrawLinePolar(R - inner, t1);
        EndSection();
        StartSection(1, kCutPlain);
        DrawArc(R, t1, t0, 1);
        EndSection();
        UseSeam(1, 1, 0, 0);
        StartSeamSection(1, kCutPlain);
        DrawLinePolar(R - inner, t0 + 180);
        EndSection();
        EndIsland();

        // Holes in the band, clipped at the piece's edges.
        if (band > 0 && holeDiameter > 0) {
            // Hole centres lie one hole radius inside the inner circle, so a hole touches that
            // circle and reaches towards the band's inner edge.
            const double hr = holeDiameter / 2, centre = r - hr;
            auto polarAngle = [](const Point2D& p) {
                // atan2 answers from -180 to 180, while the piece limits run from 0 to 360, so
                // negative angles are moved up by a turn: -90 becomes 270.
                double t = Deg(std::atan2(p.Y(), p.X()));
                return t < 0 ? t + 360 : t;
            };
            auto angleIn = [&](double t) {
                // The last piece ends at 360, which reads as 0.
                if (t1 >= 360 - 1e-9 && t < 1e-9)
                    t = 360;
                return t >= t0 - 1e-9 && t <= t1 + 1e-9;
            };
            auto inside = [&](const Point2D& p) {
                // A point belongs to the piece when it is between the band's inner edge and the
                // outer circle and within the piece's angles. The small tolerance keeps points
                // that lie on an edge.
                const double dist = std::hypot(p.X(), p.Y());
                return dist >= inner - 1e-9 && dist <= R + 1e-9 && angleIn(polarAngle(p));
            };
            // Finds where a polygon side from an inside point to an outside one leaves the piece.
            // The first argument must be the inside point.
            auto crossing = [&](const Point2D& in, const Point2D& out) {
                const double din = std::hypot(in.X(), in.Y()), dout = std::hypot(out.X(), out.Y());
                if (angleIn(polarAngle(out)) && dout < inner) {
                    // The side leaves through the band's inner arc. The share of its length is
                    // taken from the two distances to the centre: with inner 140 and distances 142
                    // and 138, f is 2 / 4, the middle of the side. Over such a short side this
                    // comes close to the true crossing.
                    const double f = (din - inner) / (din - dout);
                    return Point2D(in.X() + f * (out.X() - in.X()), in.Y() + f * (out.Y() - in.Y()));
                }
                // The radial line the edge leaves by.
                double to = polarAngle(out);
                // Picks the nearer of the two radial edges, with differences taken around the
                // circle. For a piece from 0 to 120 and a point at 359, the distances are 1 and
                // 121, so the edge at 0 is chosen and not the one at 120.
                const bool first = !(to >= t0 && to <= t1) &&
                                   std::fabs(std::remainder(to - t0, 360.0)) <
                                       std::fabs(std::remainder(to - t1, 360.0));
                const double lt = first ? t0 : t1;
                const double ux = std::cos(Rad(lt)), uy = std::sin(Rad(lt));
                // Where the edge meets the line through the centre at angle lt.
                const double cin = in.X() * uy - in.Y() * ux, cout = out.X() * uy - out.Y() * ux;
                // The cross products are the signed distances of both ends from the radial line,
                // so their ratio gives the share of the side before it: 2 and -1 give f = 2/3.
                // Equal distances mean a parallel side, where f = 0 returns the inside point and
                // avoids a division by zero.
                const double f = cin != cout ? cin / (cin - cout) : 0;
                return Point2D(in.X() + f * (out.X() - in.X()), in.Y() + f * (out.Y() - in.Y()));
            };
            for (int32_t j = 0; j < n; ++j) {
                const double ha = 360.0 * j / n;
                const Point2D hc(centre * std::cos(Rad(ha)), centre * std::sin(Rad(ha)));
                DynArray<Point2D> v;
                for (int32_t m = 0; m < segments; ++m) {
                    const double t = ha + 360.0 * m / segments;
                    v.InsertAt(Point2D(hc.X() + hr * std::cos(Rad(t)), hc.Y() + hr * std::sin(Rad(t))),
                               -1);
                }
                int32_t insideCount = 0;
                for (int32_t m = 0; m < segments; ++m)
                    insideCount += inside(v.At(m)) ? 1 : 0;
                // A hole with no corner on this piece is left to its neighbours, and one with all
                // corners on it is drawn whole. The clipping below deals just with the mixed case.
                if (insideCount == 0)
                    continue;
                if (insideCount == segments) {
                    StartIsland(0, 1);
                    MoveToPoint(v.At(0));
                    StartSection(1, kCutPlain);
                    // Running to m equal to segments, with the index taken modulo, draws the last
                    // side back to the first corner and closes the hole.
                    for (int32_t m = 1; m <= segments; ++m)
                        DrawLineToPoint(v.At(m % segments));
                    EndSection();
                    EndIsland();
                    continue;
                }
                // Start at a vertex inside whose predecessor lies outside.
                int32_t start = 0;
                // Some corners are inside and some outside here, so such a corner exists. Starting
                // at it keeps a run of inside corners from being split at the start of the walk.
                for (int32_t m = 0; m < segments; ++m)
                    if (inside(v.At(m)) && !inside(v.At((m + segments - 1) % segments))) {
                        start = m;
                        break;
                    }
                bool open = false;
                for (int32_t step = 0; step < segments; ++step) {
                    const Point2D& p = v.At((start + step) % segments);
                    const Point2D& q = v.At((start + step + 1) % segments);
                    const bool pin = inside(p), qin = inside(q);
                    if (pin && !open) {
                        StartIsland(0, 1);
                        MoveToPoint(step == 0 ? crossing(p, v.At((start + segments - 1) % segments))
                                              : p);
                        StartSection(1, kCutPlain);
                        if (step == 0)
                            DrawLineToPoint(p);
                        open = true;
                    }
                    if (pin && qin) {
                        DrawLineToPoint(q);
                    } else if (pin && !qin) {
                        // The side leaves the piece, so the path stops at the edge and is ended
                        // there, still open.
                        DrawLineToPoint(crossing(p, q));
                        EndSection();
                        EndIsland();
                        open = false;
                    } else if (!pin && qin) {
                        StartIsland(0, 1);
                        MoveToPoint(crossing(q, p));
                        StartSection(1, kCutPlain);
                        DrawLineToPoint(q);
                        open = true;
                    }
                }
                if (open) {
                    EndSection();
                    EndIsland();
                }
            }
        }

        // The inner circle: cut arcs and bridges from hole angle to hole angle.
        StartIsland(0, 1);
        MoveToPoint(Point2D(r * std::cos(Rad(t0)), r * std::sin(Rad(t0))));
        if (n == 0) {
            StartSection(1, kCutPlain);
            DrawArc(r, t0, t1, 0);
            EndSection();
        } else {
            // Holes stand at multiples of the pitch around the whole ring, not from the piece's
            // own start, so the pattern of cuts and bridges runs on across the joints.
            const double pitch = 360.0 / n;
            double t = t0;
            // Bounded by the holes the piece spans, plus the partial ones.
            for (int32_t guard = 0; t < t1 - 1e-9 && guard <= n + 2; ++guard) {
                // Takes the next hole angle beyond t. With 8 holes and three pieces, the second
                // piece starts at 120, so next is 135; with a bridge of 6.55 degrees it cuts to
                // 128.45 and leaves the rest as bridge. The small addition keeps a t that rounding
                // left just under a multiple from giving a step of almost nothing.
                double next = (std::floor(t / pitch + 1e-9) + 1) * pitch;
                double cutEnd = next - a;
                // A piece can begin inside a bridge. The cut is then empty, and the remaining
                // bridge is drawn from t.
                if (cutEnd < t)
                    cutEnd = t;
                if (cutEnd > t1)
                    cutEnd = t1;
                if (next > t1)
                    next = t1;
                // Both arcs are tested for length, so a cut or bridge that clipping has reduced to
                // nothing does not open an empty section.
                if (cutEnd > t + 1e-9) {
                    StartSection(1, kCutPlain);
                    DrawArc(r, t, cutEnd, 0);
                    EndSection();
                }
                if (next > cutEnd + 1e-9) {
                    StartSection(1, kCutBridge);
                    DrawArc(r, cutEnd, next, 0);
                    EndSection();
                }
                t = next;
            }
        }
        EndIsland();
        EndPart();
    }
}

// Clears the old parts before testing the radius, so an unusable outer diameter returns with
// nothing drawn. The negated comparison also catches a value that is not a number. Eccentric rings
// reach DevelopWhole because Calculate holds them to one piece.
void CircFlange::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    if (!(R > 0) || !std::isfinite(R))
        return;
    if (number == Bridged)
        pieces < 2 ? DevelopBridgedWhole() : DevelopBridgedPieces();
    else if (number == Plain && pieces > 1)
        DevelopPlainPieces();
    else
        DevelopWhole();
}

// Area between the outer circle and the innermost outline, which for a divided bridged ring is the
// band's edge. Diameters of 250 and 200 give pi * (15625 - 10000), about 17671. An off-centre
// inner circle takes away the same area, and the holes are not deducted.
double CircFlange::MaterialArea()
{
    Calculate(0);
    const double inner = number == Bridged && pieces > 1 ? r - band : r;
    return kPi * (R * R - inner * inner);
}

// Builds the ring as lines in the plane z = 0, then adds faces if a solid model is wanted and
// finally the dimensions. The working members are refreshed even when there is no model to fill.
void CircFlange::Build3D(Pattern3D* model)
{
    Calculate(0);
    if (!model)
        return;
    const int32_t segments = GetCircleSegments();
    const Point3D origin;
    const int32_t n = HolesDrawn();
    if (number == Bridged && n > 0) {
        const double a = BridgeAngle();
        for (int32_t i = 0; i < n; ++i) {
            const double c = 360.0 * i / n;
            if (holeDiameter > 0)
                model->AddCircle(holeDiameter / 2, Polar(r - holeDiameter / 2, c), 63, segments);
            // The arc stops short of the next hole by the bridge angle, so bridges show as gaps in
            // the inner circle, matching the flat development.
            if (r > 0)
                model->AddArc(origin, r, c, 360.0 * (i + 1) / n - a);
        }
    } else {
        model->AddCircle(r, Point3D(ex, ey, 0), 63, segments);
    }
    if (pieces > 1) {
        const double from = number == Bridged ? r - band : r;
        if (number == Bridged)
            model->AddCircle(r - band, origin, 63, segments);
        for (int32_t k = 0; k < pieces; ++k) {
            // The joint lines stand at the same angles at which the development divides the ring,
            // from the innermost outline to the outer circle.
            const double t = 360.0 * k / pieces;
            model->AddLine(Polar(from, t), Polar(R, t), 63, 1);
        }
    }
    model->AddCircle(R, origin, 63, segments);
    // A solid model faces the ring between its inner and outer circle.
    if (HasSolidModel() && segments > 2) {
        // This local flag hides the member of the same name, hence this->band on the next line.
        const bool band = number == Bridged && pieces > 1;
        const double ri = band ? r - this->band : r;
        const Point3D ci = band ? origin : Point3D(ex, ey, 0);
        for (int32_t i = 0; i < segments; ++i) {
            const double t0 = 360.0 * i / segments, t1 = 360.0 * (i + 1) / segments;
            // A face joins points at equal angles on the two circles, going forward along the
            // outer one and back along the inner one. The inner points are taken about their own
            // centre, so the same loop serves an eccentric ring. With an inner radius of 0 two
            // corners would coincide, and a triangle to the centre is used.
            const Point3D a = Polar(R, t0), b = Polar(R, t1);
            const Point3D c = ci + Polar(ri, t1), e = ci + Polar(ri, t0);
            if (ri > 0)
                model->AddQuad(a, b, c, e, 63, -1, 1);
            else
                model->AddTriangle(a, b, ci, 63);
        }
    }
    Add3DDimensions(model);
}

// Places the dimension lines from the members Calculate has set; Build3D calls it last. Just the
// dimensions in use are shown.
void CircFlange::Add3DDimensions(Pattern3D* model)
{
    if (!model || !WantsDimAnnotations())
        return;
    if (IsDimUsed(DimOuter))
        model->AddDimension(DimOuter, Point3D(-R, R, 0), Point3D(R, R, 0), 127);
    if (IsDimUsed(DimInner) && r > 0)
        model->AddDimension(DimInner, Point3D(ex - r, ey - R, 0), Point3D(ex + r, ey - R, 0), 127);
    // The lines run from the inner circle's centre to the outer circle's extremes: ex - c2 equals
    // -R and ey + c3 equals R. For example, -15 - 110 is -125 for an outer diameter of 250.
    if (number == Eccentric) {
        if (IsDimUsed(DimLeft))
            model->AddDimension(DimLeft, Point3D(ex, ey, 0), Point3D(ex - c2, ey, 0), 127);
        if (IsDimUsed(DimTop))
            model->AddDimension(DimTop, Point3D(ex, ey, 0), Point3D(ex, ey + c3, 0), 127);
    }
    if (number == Bridged) {
        const double h = holeDiameter;
        if (IsDimUsed(DimHole))
            model->AddDimension(DimHole, Point3D(r - h, h / 2, 0), Point3D(r, h / 2, 0), 127);
        const int32_t n = HolesDrawn();
        if (IsDimUsed(DimBridge) && n > 0) {
            // Measures the first bridge, which ends at the second hole's angle; with a single hole
            // that angle is 360, the first hole again.
            const double t = 360.0 / n;
            model->AddDimension(DimBridge, Polar(r, t), Polar(r, t - BridgeAngle()), 127);
        }
        if (IsDimUsed(DimBand) && pieces > 1)
            model->AddDimension(DimBand, Point3D(0, -r, 0), Point3D(0, -(r - band), 0), 127);
    }
}
