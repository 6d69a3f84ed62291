// Bars and wire tray sections of a Pattern3D: a bar of rectangular section
// along X and a whole straight wire tray built of square bars.
#include "patterns/model3d/Pattern3D.h"

#include <cmath>

#include "core/VokMath.h"
#include "patterns/base/Pattern.h"

namespace {

// A cut angle strictly between 0 and 180; anything else counts as square.
double BarsCut(double angle)
{
    return angle > 0 && angle < 180 ? angle : 90;
}

// cot of a cut angle; a square end gives 0.
double BarsCot(double angle)
{
    const double s = SinDeg(angle);
    const double c = CosDeg(angle);
    if (std::fabs(c) < 1e-12 || s == 0)
        return 0;
    return c / s;
}

} // namespace

// The bar starts at p, the centre of its start section, and runs along +X until the final turn.
// linesOnly wins over bodyType and leaves one centre line; bodyType 7 draws no body, so only the
// end markers can appear. With bodyType -1 the side faces get all their edges, so allEdges and
// startEdges matter for the other types only.
void Pattern3D::AddBar(Point3D p, double width, double height, double length,
                       int32_t endMarkers, int32_t bodyType, double rotZ, double rotY,
                       double rotX, double startAngle, double endAngle, int32_t allEdges,
                       int32_t linesOnly, int32_t startEdges)
{
    Pattern3D bar(pattern);
    const double as = BarsCut(startAngle);
    const double ae = BarsCut(endAngle);
    if (linesOnly)
        bar.AddLine(p, p.PlusX(length), 63, 8);
    else if (bodyType == -1)
        bar.AddMitredBox(p, width, height, length, -1, 1, 0, 1, as, ae, 0, 0, 0, 0);
    else if (bodyType != 7)
        bar.AddMitredBox(p, width, height, length, bodyType, 1, 0, allEdges, as, ae, 0, 0,
                         startEdges, 0);
    if (endMarkers) {
        bar.AddRectStraight(0, p, width, height, 90, 3, 0, 0, 1, 1);
        bar.AddRectStraight(0, p.PlusX(length), width, height, 270, 3, 0, 0, 2, 1);
    }
    // The turn is about p, so the start point stays where the caller put it. Rotate takes X, Y, Z
    // while this method's own parameters run Z, Y, X.
    if (rotX != 0 || rotY != 0 || rotZ != 0)
        bar.Rotate(rotX, rotY, rotZ, &p);
    Append(&bar, 1);
}

void Pattern3D::AddPlainBar(Point3D p, double width, double height, double length,
                            int32_t endMarkers, int32_t bodyType, double rotZ, double rotY,
                            double rotX, double startAngle, double endAngle, int32_t startEdges)
{
    AddBar(p, width, height, length, endMarkers, bodyType, rotZ, rotY, rotX, startAngle,
           endAngle, 0, 0, startEdges);
}

// The tray is built unturned along +X from p, with p at half width and half height, and is turned
// about p as a whole at the end. Angles come in the order X, Y, Z here, the reverse of AddBar.
void Pattern3D::AddWireTraySection(Point3D p, double width, double height, double length,
                                   double bar, double crossSpacing, double longSpacing,
                                   double rotX, double rotY, double rotZ, int32_t centred,
                                   double startAngle, double endAngle, int32_t linesOnly,
                                   int32_t fixedSpacing, int32_t sides, int32_t lastAtEnd)
{
    Pattern3D tray(pattern);
    const double u = bar / 2;
    const double a1 = BarsCut(startAngle);
    const double a2 = BarsCut(endAngle);
    // Moving p back by half the length against the rotZ direction puts the tray's middle on the
    // given point once it has turned about the new p. With length 1000 and rotZ 90, p.y drops by
    // 500.
    if (centred)
        p = Point3D(p.x + length / 2 * CosDeg(rotZ + 180), p.y + length / 2 * SinDeg(rotZ + 180),
                    p.z);
    // Slants shorter than this are treated as square below. Without a pattern the limit is 25 /
    // 2500 = 0.01.
    const double shortest = (pattern ? pattern->GetUnitScale() : 25.0) / 2500;
    // BarsCut keeps both angles inside 0 to 180, so the sine is never zero. After the halving, e1
    // and e2 are how far a slanted end reaches past the centreline's end, and equally how far it
    // cuts back: width 300 at 45 degrees gives 150.
    double e1 = width * std::fabs(CosDeg(a1)) / SinDeg(a1);
    double e2 = width * std::fabs(CosDeg(a2)) / SinDeg(a2);
    if (e1 < shortest)
        e1 = 0;
    if (e2 < shortest)
        e2 = 0;
    e1 /= 2;
    e2 /= 2;
    auto addBar = [&](Point3D from, double barLength, double turnZ, double turnY) {
        tray.AddBar(from, bar, bar, barLength, 0, -1, turnZ, turnY, 0, 90, 90, 0, linesOnly, 0);
    };

    // Cross bars across the width, with their uprights.
    const double span = e1 + length + e2 - bar;
    const double counted = crossSpacing > 0 ? std::trunc(span / crossSpacing + 1) : 0;
    // The count is tested as a double, so a huge value never reaches the integer cast.
    if (counted >= 1 && counted <= MaxSymbolCount) {
        const int32_t n = static_cast<int32_t>(counted);
        double spacing = crossSpacing;
        if (!fixedSpacing && n > 1)
            spacing = span / (n - 1);
        Point3D t(p.x + u - e1, p.y - width / 2, p.z - height / 2);
        for (int32_t k = 0; k < n; ++k) {
            // The second pass is for the last bar only: with lastAtEnd it adds one more bar flush
            // with the end, unless one is there already. At a fixed spacing of 100 in the case
            // above, the bars stop at 902.5 and the extra one stands at 997.5.
            for (int32_t again = 0; again < 2; ++again) {
                const double x = t.x - p.x;
                double s = width, offset = 0;
                double uprights[2] = {u, width - u};
                int32_t upCount = 2;
                // Inside the slanted start a cross bar spans only from one side to the cut, and
                // has one upright, on that side. With 45 degrees and e1 = 150, a bar at x = 0 is
                // 150 long. A square end has e1 = 0, so the tangent of 90 is not taken.
                if (x < e1) {
                    const double a = a1 < 90 ? a1 : 180 - a1;
                    s = std::fabs(TanDeg(a) * (x + e1));
                    offset = a1 >= 90 ? width - s : 0;
                    uprights[0] = a1 >= 90 ? width - u : u;
                    upCount = 1;
                } else if (x > length - e2) {
                    const double a = a2 < 90 ? a2 : 180 - a2;
                    s = std::fabs(TanDeg(a) * (length + e2 - x));
                    offset = a2 <= 90 ? width - s : 0;
                    uprights[0] = a2 <= 90 ? width - u : u;
                    upCount = 1;
                }
                addBar(Point3D(t.x, t.y + offset, t.z + u), s, 90, 0);
                if (sides)
                    for (int32_t j = 0; j < upCount; ++j)
                        addBar(Point3D(t.x, t.y + uprights[j], t.z), height, 0, 270);
                const bool last = k == n - 1;
                if (!last || !lastAtEnd) {
                    t.x += spacing;
                    break;
                }
                const double endX = p.x + length - u;
                if (again == 1 || std::fabs(t.x - endX) <= 0.0001)
                    break;
                t.x = endX;
            }
        }
    }

    // Long bars along the floor.
    const double inner = width - bar;
    const double longCount =
        longSpacing > 0 ? std::trunc(inner / longSpacing) + (fixedSpacing ? 0 : 1) : 0;
    if (longCount >= 1 && longCount <= MaxSymbolCount) {
        const int32_t n = static_cast<int32_t>(longCount);
        // The room left over is split evenly between both sides. Width 300, bar 5 and spacing 50
        // give six bars with m = 22.5, or five with m = 47.5 when fixedSpacing is set.
        const double m = (inner - (n - 1) * longSpacing) / 2;
        // fixedSpacing lowers the long bars by one bar thickness, beneath the cross bars instead
        // of level with them; the rails move outwards by the same amount.
        Point3D r(p.x, p.y - width / 2 + u + m, p.z - height / 2 + u - (fixedSpacing ? bar : 0));
        const double c1 = BarsCot(a1), c2 = BarsCot(a2);
        for (int32_t j = 0; j < n; ++j) {
            const double k = width / 2 - m - j * longSpacing;
            // Start and end follow their own cuts, so equal cut angles shift a bar without
            // changing its length.
            addBar(r.MinusX(k * c1), length + k * c1 - k * c2, 0, 0);
            r.y += longSpacing;
        }
    }

    // Side rails at mid-height and at the top.
    if (sides) {
        // The two sides shift in opposite directions: at 45 degrees and width 300, the rails on
        // the +Y side start 150 later and those on the -Y side 150 earlier.
        const double t1 = width / 2 * BarsCot(a1);
        const double t2 = width / 2 * BarsCot(a2);
        const double y = width / 2 - u + (fixedSpacing ? bar : 0);
        addBar(Point3D(p.x + t1, p.y + y, p.z), length + t2 - t1, 0, 0);
        addBar(Point3D(p.x + t1, p.y + y, p.z + height / 2 - u), length + t2 - t1, 0, 0);
        addBar(Point3D(p.x - t1, p.y - y, p.z), length + t1 - t2, 0, 0);
        addBar(Point3D(p.x - t1, p.y - y, p.z + height / 2 - u), length + t1 - t2, 0, 0);
    }
    if (rotX != 0 || rotY != 0 || rotZ != 0)
        tray.Rotate(rotX, rotY, rotZ, &p);
    Append(&tray, 1);
}
