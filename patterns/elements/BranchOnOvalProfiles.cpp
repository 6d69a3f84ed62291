// BranchOnOvalBaseElement: the branch piece, the body's hole and the branch
// surface from foot and free-end profiles made once, so that the branch and
// its hole follow the same intersection with the body.
#include "patterns/elements/BranchOnOval.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/elements/StraightElement.h"

// Foot and free end are joined point by point, so their counts must match and reach at least
// three. SetDevelopValues changes both ends, and ResetParts has already run when false is
// returned.
bool BranchOnOvalBaseElement::DevelopBranchOn(const DevelopPasser* passer, DuctEnd& foot,
                                              DuctEnd& free)
{
    ResetParts(0, 1);
    const int32_t n = free.Count();
    if (n < 3 || foot.Count() != n)
        return false;
    if (seamPoints.Count() == 0)
        seamPoints.InsertAt(0, -1);
    std::unique_ptr<DevelopPasser> own(passer ? passer->Clone() : new (std::nothrow) DevelopPasser());
    if (!own)
        return false;
    const double larger = std::max(width, depth);
    free.SetDevelopValues(1, larger, 0);
    foot.SetDevelopValues(0, larger, 0);
    OwnedElement<EndDeveloper> developer(
        new (std::nothrow) EndDeveloper(this, &free, &foot, &seamPoints, own.get()));
    if (!developer)
        return false;
    // Step length along a circle of the larger size: 300 by 200 with 36 points gives 300 * pi /
    // 36, about 26.2.
    developer->SegmentLength = larger * MathPi / n;
    developer->SegmentFlag = 1;
    developer->Develop(0, nullptr);
    developer.Output();
    return true;
}

Island* BranchOnOvalBaseElement::HoleIslandFromFoot(const DuctEnd& foot, bool girthAlongX,
                                                    double girthSign, double alongSign)
{
    if (foot.Count() < 3)
        return nullptr;
    double perimeter = 0;
    const double s0 = PerimeterPosition(surfacePoint.y, surfacePoint.z, &perimeter);
    if (!(perimeter > 0))
        return nullptr;
    auto unrolled = [&](const Point3D& p) {
        double u = PerimeterPosition(p.y, p.z, nullptr) - s0;
        // Takes the shorter way round from the surface point. With a perimeter of 1000 a raw 900
        // becomes -100, so an outline crossing the perimeter's zero does not jump a full turn.
        u -= perimeter * std::floor(u / perimeter + 0.5);
        u *= girthSign;
        const double along = alongSign * (p.x - surfacePoint.x);
        return girthAlongX ? Point2D(u, along) : Point2D(along, u);
    };
    // A drawing may be in progress: island, section and pen are set aside here and put back before
    // the null check below, so a failed island restores them too.
    Island* saved = currentIsland;
    currentIsland = nullptr;
    Section* savedSection = currentSection;
    currentSection = nullptr;
    const double savedX = penX, savedY = penY;
    StartIsland(Island::Inner, 1);
    StartSection(1, 0);
    ResetPen();
    const Point2D first = unrolled(foot.GetPoint(0));
    for (int32_t i = 1; i < foot.Count(); ++i) {
        const Point2D q = unrolled(foot.GetPoint(i));
        // Drawn relative to the first point because the pen starts at zero; Move(first) later puts
        // the outline back in its place round the surface point.
        DrawLineTo(q.X() - first.X(), q.Y() - first.Y());
    }
    DrawLineTo(0, 0);
    EndSection();
    Island* island = EndIsland(1, 0, 1);
    currentIsland = saved;
    currentSection = savedSection;
    penX = savedX;
    penY = savedY;
    if (!island)
        return nullptr;
    island->Move(first);
    // A hole winds against the outer contours.
    island->ClearBoxCache(1);
    if (island->GetArea() > 0)
        island->Reverse(1);
    island->ClearBoxCache(1);
    return island;
}

// The island stays owned here and is deleted on return; the body gets a bare pointer for the cut.
// False means the cut was not reached.
bool BranchOnOvalBaseElement::CutHoleFromFoot(const DuctEnd& foot, double allowance)
{
    if (!body)
        return false;
    std::unique_ptr<Island> island(HoleIslandFromFoot(foot));
    if (!island)
        return false;
    island->SetSectionValue(-allowance / 2, 0);
    if (body->IsRound()) {
        body->CutHole(island.get(), surfacePoint.x, offset, rotation);
        return true;
    }
    // The oval body places a hole by its turn round the body alone: the
    // outline moves by the offset's run round the perimeter.
    const double cr = CosDeg(rotation), sr = SinDeg(rotation);
    Point3D centre;
    // Finds where the branch direction without offset meets the body, rotation 0 pointing along +Y
    // and 90 along +Z. The offset's run is counted from this point's perimeter position.
    if (!HitBody(Point3D(0, cr, sr).Times(bodyWidth + bodyDepth), Point3D(0, cr, sr), &centre))
        return false;
    double perimeter = 0;
    double u = PerimeterPosition(surfacePoint.y, surfacePoint.z, &perimeter) -
               PerimeterPosition(centre.y, centre.z, nullptr);
    u -= perimeter * std::floor(u / perimeter + 0.5);
    island->Move(Point2D(0, u));
    island->ClearBoxCache(1);
    body->CutHole(island.get(), surfacePoint.x, 0, rotation);
    return true;
}

// Splits each strip between neighbouring points into two triangles along the diagonal b-c. No
// strip joins the last point to the first, so a closed profile has to repeat its first point to be
// counted whole; fewer than two points give 0.
double BranchOnOvalBaseElement::SurfaceBetween(const DuctEnd& foot, const DuctEnd& free)
{
    double area = 0;
    for (int32_t k = 0; k + 1 < free.Count() && k + 1 < foot.Count(); ++k) {
        const Point3D a = free.GetPoint(k), b = free.GetPoint(k + 1);
        const Point3D c = foot.GetPoint(k), d = foot.GetPoint(k + 1);
        area += a.TriangleArea(b, c) + b.TriangleArea(d, c);
    }
    return area;
}
