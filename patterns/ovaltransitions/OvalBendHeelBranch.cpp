// OvalBend: the branch standing on the heel of the middle gore of the
// three-gore bend: its element on the gore's frame, its checks, its skin in
// the model, its piece and the hole it cuts in the developed middle gore.
#include "patterns/ovaltransitions/OvalBend.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "core/Box2D.h"
#include "core/Point2D.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/BranchOnOval.h"
#include "patterns/elements/SegmentBend.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

constexpr double kHbPi = 3.14159265358979323846;
constexpr double kHbChoice = 1000000;

// A joint line across a developed part, as points in drawing order.
struct HbCurve
{
    std::vector<Point2D> points;
    double meanY = 0;
};

// The value of the line at x, or false when it does not reach x.
bool HbAt(const HbCurve& curve, double x, double* y)
{
    for (size_t i = 0; i + 1 < curve.points.size(); ++i) {
        const Point2D& a = curve.points[i];
        const Point2D& b = curve.points[i + 1];
        const double lo = std::min(a.X(), b.X()), hi = std::max(a.X(), b.X());
        if (x < lo - 1e-9 || x > hi + 1e-9)
            continue;
        const double span = b.X() - a.X();
        *y = std::fabs(span) < 1e-12 ? std::max(a.Y(), b.Y())
                                     : a.Y() + (b.Y() - a.Y()) * (x - a.X()) / span;
        return true;
    }
    return false;
}

void HbAddSection(Section* section, HbCurve& curve)
{
    if (!section)
        return;
    for (int32_t e = 0; e < section->Count(); ++e) {
        Def* element = section->ElementAt(e);
        if (!element || element->kind != Def::KindLine)
            continue;
        if (curve.points.empty())
            curve.points.push_back(element->StartPoint());
        curve.points.push_back(element->EndPoint());
    }
}

// The lines of the joints and ends across a developed part of gores, from
// the lowest up: the connector edges of its outline and its marking lines,
// those that run the whole girth.
std::vector<HbCurve> HbJointCurves(Part& part, double* left, double* right)
{
    std::vector<HbCurve> found;
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        if (!island || island->cutSide == Island::Inner)
            continue;
        const bool open = island->closedState == 0;
        for (int32_t s = 0; s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            if (!section || (!open && !section->HasConnector()))
                continue;
            HbCurve curve;
            HbAddSection(section, curve);
            if (curve.points.size() >= 2)
                found.push_back(curve);
        }
    }
    double lo = 1e300, hi = -1e300;
    for (const HbCurve& c : found)
        for (const Point2D& p : c.points) {
            lo = std::min(lo, p.X());
            hi = std::max(hi, p.X());
        }
    std::vector<HbCurve> out;
    for (HbCurve& c : found) {
        double a = 1e300, b = -1e300, sum = 0;
        for (const Point2D& p : c.points) {
            a = std::min(a, p.X());
            b = std::max(b, p.X());
            sum += p.Y();
        }
        if (b - a < 0.999 * (hi - lo))
            continue;
        c.meanY = sum / c.points.size();
        out.push_back(c);
    }
    std::sort(out.begin(), out.end(),
              [](const HbCurve& a, const HbCurve& b) { return a.meanY < b.meanY; });
    *left = lo;
    *right = hi;
    return out;
}

} // namespace

Point3D OvalBend::HeelToBend(const Point3D& p) const
{
    return heelOrigin + heelAlong * p.x + Point3D(0, 0, -p.y) + heelOut * p.z;
}

void OvalBend::SetHeelPoints()
{
    if (number != 365 || !element || element->Gores() != 3 || GetDimCount() < 18)
        return;
    const double h = element->halfGoreAngle, rc = element->centreRadius;
    const double c = std::cos(h * kHbPi / 180);
    if (!(c > 0))
        return;
    const Point3D cn = origin + Point3D(rc, 0, 0);
    const double heel = (rc + width / 2) / c;
    heelPoints[0] = origin + Point3D(-width / 2, -extension2, 0);
    heelPoints[1] = cn.PolarXY(heel, 180 - h);
    heelPoints[2] = cn.PolarXY(heel, 180 - 3 * h);
    heelPoints[3] = cn.PolarXY(rc + width / 2, 180 - angle).PolarXY(extension3, 90 - angle);
    for (int32_t i = 0; i < 3; ++i) {
        const double length = (heelPoints[i + 1] - heelPoints[i]).Length();
        if (std::isfinite(length))
            GetDimValue(i == 0 ? 16 : i == 1 ? 15 : 17) = length;
    }
}

void OvalBend::AddHeelBranchDimensions(Pattern3D* model)
{
    if (!model || number != 365 || !element || element->Gores() != 3)
        return;
    const int32_t colour = 127;
    if (IsDimAnnotated(16, false))
        model->AddDimension(16, heelPoints[0], heelPoints[1], colour);
    if (IsDimAnnotated(15, false))
        model->AddDimension(15, heelPoints[1], heelPoints[2], colour);
    if (IsDimAnnotated(17, false))
        model->AddDimension(17, heelPoints[2], heelPoints[3], colour);
    if (!heelBranch)
        return;
    // Along the heel from its middle to the branch, then across the bend.
    const Point3D middle = HeelToBend(Point3D(0, 0, width / 2));
    const Point3D along = HeelToBend(Point3D(heelBranch->surfacePoint.x, 0, width / 2));
    if (IsDimAnnotated(11, false) && branchAlong != 0)
        model->AddDimension(11, middle, along, colour);
    if (IsDimAnnotated(12, false) && branchAcross != 0)
        model->AddDimension(12, along, HeelToBend(heelBranch->surfacePoint), colour);
}

void OvalBend::MakeHeelBranch()
{
    if (number != 365 || !element || element->Gores() != 3 || !(branchWidth > 0) ||
        !(branchDepth > 0) || !std::isfinite(branchWidth + branchDepth + branchAlong +
                                             branchAcross + branchHeight))
        return;
    // The middle gore runs between the joints at 180 - h and 180 - 3h
    // about the bend centre, at the joints' radius rc / cos h.
    const double h = element->halfGoreAngle, rc = element->centreRadius;
    const double c = std::cos(h * kHbPi / 180);
    if (!(c > 0) || !(rc > 0))
        return;
    const Point3D cn = origin + Point3D(rc, 0, 0);
    const Point3D j1 = cn.PolarXY(rc / c, 180 - h), j2 = cn.PolarXY(rc / c, 180 - 3 * h);
    heelOrigin = cn.PolarXY(rc, 180 - 2 * h);
    const Point3D along = j2 - j1, out = heelOrigin - cn;
    const double la = along.Length(), lo = out.Length();
    if (!(la > 0) || !(lo > 0))
        return;
    heelAlong = along * (1 / la);
    heelOut = out * (1 / lo);
    // The branch's depth runs along the heel, its width across the bend's
    // plane; an offset along the heel moves it by a on both axes.
    const double shift = std::sqrt(2.0) * branchAlong;
    heelBranch = new (std::nothrow)
        StraightBranchOnOval(this, nullptr, depth, width, branchDepth, branchWidth, branchHeight,
                             shift - branchDepth / 2, branchAcross, 90, 90);
}

int32_t OvalBend::CheckHeelBranch()
{
    if (number != 365 || branchWidth == 0 || branchDepth == 0)
        return -1;
    if (!std::isfinite(branchAlong))
        return 11;
    if (!std::isfinite(branchAcross))
        return 12;
    // The branch stands out of the heel: a height of nothing is no branch.
    if (!(branchHeight > 0))
        return 11;
    DuctEnd* footMade = nullptr;
    if (!heelBranch || !heelBranch->BuildEnds(&footMade, nullptr, -1))
        return branchAcross != 0 ? 12 : 6;
    std::unique_ptr<DuctEnd> foot(footMade);
    // Every point of its foot lies on the middle gore, between its joints:
    // at a height z above the gore's centre line the gore is
    // (rc + z) tan h long on each side of its middle.
    const double t = std::tan(element->halfGoreAngle * kHbPi / 180);
    for (int32_t k = 0; k < foot->Count(); ++k) {
        const Point3D p = foot->GetPoint(k);
        if (std::fabs(p.x) > (element->centreRadius + p.z) * t + 1e-9)
            return branchAlong != 0 ? 11 : GetDimValue(13) != kHbChoice ? 13 : 6;
    }
    return -1;
}

void OvalBend::BuildHeelBranch(Pattern3D* model)
{
    if (!heelBranch || !model)
        return;
    DuctEnd* footMade = nullptr;
    DuctEnd* freeMade = nullptr;
    if (!heelBranch->BuildEnds(&footMade, &freeMade, GetCircleSegments()))
        return;
    std::unique_ptr<DuctEnd> foot(footMade), free(freeMade);
    for (DuctEnd* end : {foot.get(), free.get()}) {
        for (int32_t k = 0; k < end->Count(); ++k)
            if (Point3D* p = end->PointAt(k))
                *p = HeelToBend(*p);
        end->Centre = HeelToBend(end->Centre);
    }
    Pattern3D::SkinOptions options;
    model->AddSkinBetweenEnds(foot.get(), free.get(), options);
}

int32_t OvalBend::CutHeelBranchHole()
{
    if (!heelBranch || !element)
        return 0;
    // The middle gore among the developed parts: each part holds its gores
    // from the lowest up, one fewer than its joint lines.
    int32_t gore = 0;
    for (int32_t i = 0; i < element->GetPartCount(); ++i) {
        Part* part = element->GetPart(i);
        if (!part)
            continue;
        double left = 0, right = 0;
        const std::vector<HbCurve> curves = HbJointCurves(*part, &left, &right);
        const int32_t regions = int32_t(curves.size()) - 1;
        if (regions < 1)
            continue;
        if (gore + regions < 2) {
            gore += regions;
            continue;
        }
        const HbCurve& lower = curves[1 - gore];
        const HbCurve& upper = curves[2 - gore];
        const double girth = right - left;
        // The heel is where the gore is longest: the middle of that run,
        // which may wrap round the seam edges.
        std::vector<double> xs;
        for (const HbCurve* c : {&lower, &upper})
            for (const Point2D& p : c->points)
                xs.push_back(p.X());
        std::sort(xs.begin(), xs.end());
        double best = -1e300;
        std::vector<double> lengths(xs.size(), -1e300);
        for (size_t k = 0; k < xs.size(); ++k) {
            double a = 0, b = 0;
            if (HbAt(lower, xs[k], &a) && HbAt(upper, xs[k], &b))
                lengths[k] = b - a;
            best = std::max(best, lengths[k]);
        }
        if (!(best > 0) || !(girth > 0))
            return 0;
        const double tolerance = 1e-6 * best;
        double first = 1e300, last = -1e300, gapStart = 0, gapEnd = 0, widest = -1;
        double previous = -1e300;
        for (size_t k = 0; k < xs.size(); ++k) {
            if (lengths[k] < best - tolerance)
                continue;
            if (previous > -1e300 && xs[k] - previous > widest) {
                widest = xs[k] - previous;
                gapStart = previous;
                gapEnd = xs[k];
            }
            previous = xs[k];
            first = std::min(first, xs[k]);
            last = std::max(last, xs[k]);
        }
        double x = (first + last) / 2;
        // A run touching both seam edges with a gap inside wraps round.
        if (first - left < tolerance + 1e-6 && right - last < tolerance + 1e-6 && widest > 0 &&
            widest > (last - first) / 2)
            x = (gapStart + gapEnd - girth) / 2;
        if (x < left)
            x += girth;
        double a = 0, b = 0;
        if (!HbAt(lower, x, &a) || !HbAt(upper, x, &b))
            return 0;
        DuctEnd* footMade = nullptr;
        if (!heelBranch->BuildEnds(&footMade, nullptr, heelBranch->GetBranchSegments()))
            return 0;
        std::unique_ptr<DuctEnd> foot(footMade);
        // The parts are seen from outside. A gore developed on its own runs
        // from its second joint up to its first, a strip of gores from its
        // first gore up; round the girth the branch frame's +Y (the bend's
        // -Z) then runs along +X or -X of the part.
        const double toSecond = element->goreByGore ? -1 : 1;
        std::unique_ptr<Island> hole(
            heelBranch->HoleIslandFromFoot(*foot, true, -toSecond, toSecond));
        if (!hole)
            return 0;
        double perimeter = 0;
        double u = heelBranch->PerimeterPosition(heelBranch->surfacePoint.y,
                                                 heelBranch->surfacePoint.z, &perimeter);
        u -= perimeter * std::floor(u / perimeter + 0.5);
        const double hx = x - toSecond * u;
        const double hy = (a + b) / 2 + toSecond * heelBranch->surfacePoint.x;
        hole->ClearBoxCache(1);
        Box2D box;
        hole->GetBounds(box, 172);
        const int32_t before = part->Count();
        element->AddIslandToPartAt(i, hole.get(), hx, hy, 0);
        // Across a seam edge the hole shows at both edges.
        if (hx + box.MinX() < left || hx + box.MaxX() > right) {
            const double other = hx + box.MinX() < left ? hx + girth : hx - girth;
            element->AddIslandToPartAt(i, hole.get(), other, hy, 0);
        }
        return part->Count() - before;
    }
    return 0;
}

void OvalBend::DevelopHeelBranch()
{
    if (!heelBranch || GetOptionValue(15) != 1)
        return;
    DevelopPasser passer;
    passer.AddEndNumber(4);
    passer.AddEndNumber(0);
    passer.AddEdgeCode(2);
    heelBranch->SetSeamPositions(0, 1);
    if (heelBranch->DevelopBranch(&passer))
        heelBranch->OutputParts(-1, nullptr, 0, 0);
}

double OvalBend::HeelBranchSurface()
{
    if (!heelBranch)
        return 0;
    double area = 0;
    if (GetOptionValue(15) == 1)
        area += heelBranch->BranchSurfaceArea();
    std::unique_ptr<Island> hole(heelBranch->MakeHoleIsland());
    if (hole) {
        hole->ClearBoxCache(1);
        area -= std::fabs(hole->GetArea()) * heelHoleCopies;
    }
    return area;
}
