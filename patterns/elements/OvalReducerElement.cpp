/*
 * Develops the body of a flat-oval fitting as a skin between two end profiles, and builds the same
 * body in 3D. The constructor turns the offsets into the shift of end B's centre, which
 * PositionEnds uses to make the two profiles with one segment count. Develop and Build3D each call
 * PositionEnds with their own count, so endA and endB hold the profiles of whichever ran last.
 * Develop then picks the cut points, runs an EndDeveloper and adds the collars. SurfaceArea makes
 * profiles of its own and leaves the element unchanged.
 */
#include "patterns/elements/OvalReducerElement.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "app/TextHolder.h"
#include "core/VokMath.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/elements/OvalStraightElement.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

const double kOrPi = 3.14159265358979323846;
// Piece names: every body piece, the two collars.
const int32_t kOrPieceText = 7267;
const int32_t kOrCollarAText = 1715;
const int32_t kOrCollarBText = 1714;
// More segments than a development ever takes make no profile.
const int32_t kOrMaxNSC = 2000;

// The flat-oval profile with the standard layout of N + 8 points, round
// where the sizes are equal.
DuctEnd* OrProfile(const Point3D& centre, double w, double h, int32_t n)
{
    // Half the smaller size makes one pair of flats vanish: 600 x 200 gives radius 100 and flats
    // of 400 and 0.
    const double r = std::fmin(w, h) / 2;
    return new (std::nothrow) DuctEnd(centre, w, h, r, r, 90, n, 0, 0, nullptr, -1, 0, 0);
}

double OrTriangle(const Point3D& a, const Point3D& b, const Point3D& c)
{
    // Half the length of the cross product of two sides is the area, which is zero where points
    // coincide.
    const Point3D u = b - a, v = c - a;
    const double x = u.y * v.z - u.z * v.y, y = u.z * v.x - u.x * v.z, z = u.x * v.y - u.y * v.x;
    return std::sqrt(x * x + y * y + z * z) / 2;
}

} // namespace

OvalReducerElement::OvalReducerElement(Pattern* ownerPattern, double width1, double depth1,
                                       double width2, double depth2, double bodyLength,
                                       double off1, double off2, double c1, double c2,
                                       double e1, double e2, int32_t concentric, double roll1,
                                       double roll2)
    : PatternElement(ownerPattern, 0), w1(width1), h1(depth1), w2(width2), h2(depth2),
      length(bodyLength), collar1(c1), collar2(c2), extension1(e1), extension2(e2),
      offset1(off1), offset2(off2), rollOption1(roll1), rollOption2(roll2)
{
    if (concentric) {
        offset1 = (w1 - w2) / 2;
        offset2 = (h1 - h2) / 2;
    }
    // offset1 is measured from the +Y side, offset2 from the -Z side. Widths 600 and 400 with
    // offset1 0 shift end B by 100, so both reach +300; concentric ends get offset1 100 and a
    // shift of 0.
    yOffset = w1 / 2 - offset1 - w2 / 2;
    zOffset = offset2 - h1 / 2 + h2 / 2;
    minA = std::fmin(w1, h1);
    minB = std::fmin(w2, h2);
}

OvalReducerElement::~OvalReducerElement()
{
    ClearEnds();
}

void OvalReducerElement::ClearEnds()
{
    delete endA;
    delete endB;
    endA = endB = nullptr;
}

int32_t OvalReducerElement::SetBodyLength(double value)
{
    length = value;
    return 1;
}

double OvalReducerElement::Girth(double w, double h)
{
    const double r = std::fmin(w, h) / 2;
    return 2 * kOrPi * r + 2 * (w - 2 * r) + 2 * (h - 2 * r);
}

int32_t OvalReducerElement::GetMinSizeNSC() const
{
    // The larger of the two small sizes decides for both ends, so the rounder end is not faceted
    // too coarsely.
    return GetNSCForDiameter(std::fmax(minA, minB));
}

void OvalReducerElement::PositionEnds(const Point3D& at, int32_t n)
{
    ClearEnds();
    origin = at;
    farCentre = at + Point3D(BodyLength(), yOffset, zOffset);
    // One sum tests all the values, as a NaN or an infinity in one term carries through to the
    // result.
    const bool sized = w1 > 0 && h1 > 0 && w2 > 0 && h2 > 0 &&
                       std::isfinite(w1 + h1 + w2 + h2 + BodyLength() + yOffset + zOffset);
    if (!sized || n < 4 || n > kOrMaxNSC)
        return;
    endA = OrProfile(origin, w1, h1, n);
    endB = OrProfile(farCentre, w2, h2, n);
    // Either both ends exist or neither does, which lets the callers give up on one null test.
    if (!endA || !endB)
        ClearEnds();
}

void OvalReducerElement::SetSplitIndexes(int32_t pieces, double seam, int32_t n)
{
    splitIndexes.RemoveAll();
    // The layout's point count, with n cut down to a multiple of 4: both 32 and 34 give 40.
    const int32_t p = n - n % 4 + 8;
    if (pieces < 1)
        pieces = 1;
    int32_t start = 0;
    const bool deep = h1 > w1;
    switch (static_cast<int32_t>(seam)) {
    case 1000:
        // With 40 points a wide section starts at 1 and a deep one at 9, beside the quarter point
        // 10.
        start = deep ? p / 4 - 1 : 1;
        break;
    case 1001:
        start = deep ? p / 4 : 0;
        break;
    case 1002:
        start = deep ? 0 : p / 4;
        break;
    default: {
        // An angle: the nearest point of the layout, clockwise from the top.
        const double a = NormaliseAngle(seam);
        // Just below 360 the rounding can reach p itself, which the remainder takes back to point
        // 0. With 40 points, 90 degrees gives point 10.
        start = static_cast<int32_t>(std::lround(a / 360 * p)) % p;
        break;
    }
    }
    // Cuts are spread evenly by point index, not by girth: 40 points and 4 pieces from 1 give 1,
    // 11, 21 and 31, while 3 pieces from 0 give 0, 13 and 26.
    for (int32_t k = 0; k < pieces; ++k)
        splitIndexes.InsertAt((start + k * p / pieces) % p, -1);
}

void OvalReducerElement::SetPieceNames(int32_t count)
{
    pieceNames.RemoveAll();
    for (int32_t i = 0; i < count; ++i)
        pieceNames.InsertAt(kOrPieceText, -1);
}

void OvalReducerElement::Develop(const DevelopPasser* passer, int32_t pieces, double seam,
                                 int32_t collarEnds, int32_t noExtensionA, int32_t noExtensionB)
{
    ResetParts(1, 0);
    nsc = GetMinSizeNSC();
    PositionEnds(Point3D(0, 0, 0), nsc);
    if (!endA || !endB || !(BodyLength() > 0))
        return;
    SetSplitIndexes(pieces, seam, nsc);
    SetPieceNames(pieces);
    DevelopPasser empty;
    EndDeveloper developer(this, endA, endB, &splitIndexes, passer ? passer : &empty, 0, 0, 0, 0,
                           1);
    developer.SetAlternateSeamSides(pieceAlternation);
    const double e1 = noExtensionA ? 0 : extension1, e2 = noExtensionB ? 0 : extension2;
    // The collar counts only where its end is developed with the body: extension 50 and collar 30
    // then give 80, otherwise 50.
    developer.SetEndAllowance(e1 + ((collarEnds & 1) ? collar1 : 0), 1);
    developer.SetEndAllowance(e2 + ((collarEnds & 2) ? collar2 : 0), 2);
    // The facet width on a circle of the end's smaller size: 200 with 32 segments gives about
    // 19.6.
    developer.RowStepA = minA * kOrPi / nsc;
    developer.RowStepB = minB * kOrPi / nsc;
    developer.SetPieceNames(pieceNames);
    developer.Develop(0, nullptr);
    developer.OutputParts(-1, nullptr, 0, 0);
    // The collars carry the ends' connectors even where the body's edge
    // carries none (an extension lies between).
    AddCollars(collarEnds, 1, 2);
}

void OvalReducerElement::AddCollars(int32_t collarEnds, int32_t endNumberA, int32_t endNumberB)
{
    // Collar records go to the owning pattern, or to this element when it has no owner.
    Pattern* fitting = owner ? owner : this;
    if (collarEnds & 1)
        DevelopCollarHalves(w1, h1, extension1 + collar1, endNumberA);
    else
        fitting->AddCollar(w1, h1, collar1, 1, TextHolder::GetText(kOrCollarAText), 0, 0, 0, 0,
                           0);
    if (collarEnds & 2)
        DevelopCollarHalves(w2, h2, extension2 + collar2, endNumberB);
    else
        fitting->AddCollar(w2, h2, collar2, 2, TextHolder::GetText(kOrCollarBText), 0, 0, 0, 0,
                           0);
}

void OvalReducerElement::DevelopCollarHalves(double w, double h, double collarLength,
                                             int32_t endNumber)
{
    // Written as a negation so that a NaN length is refused along with zero and negative ones.
    if (!(collarLength > 0))
        return;
    // A straight wrap of the collar's length in two halves round the girth.
    DevelopPasser passer;
    passer.AddEndNumber(endNumber);
    passer.AddEndNumber(0);
    passer.AddEdgeCode(1);
    OvalStraightElement collar(this, w, h, collarLength, 0, 0, &passer, -1, nullptr, 0);
    // Code 1001 starts the wrap in the middle of a major flat, so the cut at half the girth falls
    // in the middle of the opposite one. The parts must be output before the local element is
    // destroyed.
    collar.DevelopStraight(nullptr, 1001, 2, 0, 0, 0);
    collar.SplitAtSeams();
    collar.OutputParts(-1, nullptr, 0, 0);
}

double OvalReducerElement::SurfaceArea() const
{
    const int32_t n = 400;
    std::unique_ptr<DuctEnd> a(OrProfile(Point3D(0, 0, 0), w1, h1, n));
    std::unique_ptr<DuctEnd> b(OrProfile(Point3D(BodyLength(), yOffset, zOffset), w2, h2, n));
    if (!a || !b || a->Count() != b->Count())
        return 0;
    double area = 0;
    for (int32_t i = 0; i + 1 < a->Count(); ++i) {
        const Point3D p = a->GetPoint(i), q = a->GetPoint(i + 1);
        const Point3D s = b->GetPoint(i), t = b->GetPoint(i + 1);
        // The four points need not lie in one plane, so the quad is measured as two triangles
        // sharing the diagonal from p to t.
        area += OrTriangle(p, q, t) + OrTriangle(p, t, s);
    }
    return area;
}

void OvalReducerElement::Build3D(Pattern3D* model, const Point3D& at, int32_t endNumberA,
                                 int32_t endNumberB)
{
    if (!model)
        return;
    PositionEnds(at, GetCircleSegments());
    if (!endA || !endB)
        return;
    Pattern3D::SkinOptions options;
    model->AddSkinBetweenEnds(endA, endB, options);
    // A straight from the end's profile out along the axis.
    auto straight = [&](DuctEnd* end, double from, double to) {
        if (!(to > from))
            return;
        const Point3D a(from, 0, 0), b(to, 0, 0);
        std::unique_ptr<DuctEnd> inner(end->Clone(1, -1, &a, 1));
        std::unique_ptr<DuctEnd> outer(end->Clone(1, -1, &b, 1));
        if (inner && outer)
            model->AddSkinBetweenEnds(inner.get(), outer.get(), options);
    };
    // A negative collar counts as zero. Extension 50 and collar 30 make one straight of 80 outside
    // end A's profile, with the end marker at its outer edge.
    const double a1 = extension1 + std::fmax(collar1, 0.0);
    const double b2 = extension2 + std::fmax(collar2, 0.0);
    straight(endA, -a1, 0);
    straight(endB, 0, b2);
    // End numbers count from 1 but the markers from 0, and the marker directions point away from
    // the body.
    if (endNumberA > 0)
        model->AddEndMarker(new (std::nothrow)
                                CADEndInfo3D(endNumberA - 1, origin - Point3D(a1, 0, 0),
                                             Point3D(-1, 0, 0)));
    if (endNumberB > 0)
        model->AddEndMarker(new (std::nothrow)
                                CADEndInfo3D(endNumberB - 1, farCentre + Point3D(b2, 0, 0),
                                             Point3D(1, 0, 0)));
}
