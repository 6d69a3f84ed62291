// The arch's model (the two half-arch rings, the jambs, the crown piece and
// the crown edges) and its outer outline as a cut-out.
#include "patterns/walls/Arch.h"

#include <cmath>
#include <new>

#include "core/VokText.h"
#include "database/CutoutDatabase.h"
#include "database/CutoutInfo.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/model3d/Def3D.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/walls/AngleAnnotation.h"

// Adds one half of the ring as four strips between the four arcs: front, extrados, intrados and
// back. The ends at the springing and at the crown stay open. Place sets each arc point about
// centre with the given turn.
void Arch::AddHalfArch(Pattern3D* model, const Point3D& centre, double turn)
{
    if (!HasArcs())
        return;
    // The two masks differ only in the lowest bit, which facetEdges switches on.
    const int32_t edges = facetEdges ? 11 : 10;
    auto loft = [&](const Ellipse3D* a, const Ellipse3D* b) {
        // The shorter chain sets the number of quads, so PointAt(i + 1) stays within both arcs.
        const int32_t n = a->SegmentCount() < b->SegmentCount() ? a->SegmentCount() : b->SegmentCount();
        for (int32_t i = 0; i < n; ++i)
            model->AddQuad(Place(a->PointAt(i), centre, turn), Place(a->PointAt(i + 1), centre, turn),
                           Place(b->PointAt(i + 1), centre, turn), Place(b->PointAt(i), centre, turn),
                           edges);
    };
    // The order in each pair fixes the winding: an arc shared by two strips is run forwards in one
    // and backwards in the other. Swapping a single pair would turn that strip over.
    loft(innerFront, outerFront);
    loft(outerBack, innerBack);
    loft(innerBack, innerFront);
    loft(outerFront, outerBack);
}

// Draws a box on points 24 to 31, then the ring edges at the crown ends of both halves, which
// Build3D leaves to this method when there is a crown width.
void Arch::AddCrownBlock(Pattern3D* model)
{
    const Point3D* p = points;
    auto quad = [model, p](int32_t a, int32_t b, int32_t c, int32_t d, int32_t edges) {
        model->AddQuad(p[a], p[b], p[c], p[d], edges);
    };
    quad(24, 25, 27, 26, 15);
    quad(30, 31, 29, 28, 15);
    quad(25, 29, 31, 27, 5);
    quad(26, 30, 28, 24, 5);
    quad(31, 30, 26, 27, 0);
    quad(28, 29, 25, 24, 0);
    static const int32_t lines[6][2] = {{4, 5}, {6, 7}, {5, 7}, {12, 13}, {14, 15}, {13, 15}};
    for (const auto& e : lines)
        model->AddEdgeLine(p[e[0]], p[e[1]], 8);
}

void Arch::AddArchDimensions(Pattern3D* model)
{
    if (!WantsDimAnnotations())
        return;
    const Point3D* p = points;
    auto dim = [this, model](int32_t i, const Point3D& a, const Point3D& b) {
        if (IsDimAnnotated(i, false))
            model->AddDimension(i, a, b, 63);
    };
    // Both radii are dimensioned from one point, the ellipse centre, which lies radiusX in from
    // the springing point.
    Point3D e = p[0] - Point3D(radiusX, 0, 0);
    e.z = -depth / 2;
    dim(4, e, e + Point3D(radiusX, 0, 0));
    dim(5, e, e + Point3D(0, radiusY, 0));
    dim(0, p[24], p[24] + Point3D(crownWidth, 0, 0));
    dim(12, p[24], p[24] + Point3D(0, crownHeight, 0));
    // The projection on one face: a crownDepth of 300 on a depth of 200 gives 50.
    dim(13, p[25], p[25] - Point3D(0, 0, (crownDepth - depth) / 2));
    dim(2, Point3D(0, 0, depth / 2), Point3D(0, legHeight + rise, depth / 2));
    dim(1, p[16], p[16] - Point3D(openingWidth, 0, 0));
    dim(8, p[16], p[16] + Point3D(ringThickness, 0, 0));
    dim(7, p[23], p[23] - Point3D(0, 0, depth));
    dim(6, p[23], p[23] + Point3D(0, legHeight, 0));
    // The sweep, at the point where the line from the intrados crown end
    // back along the sweep meets the springing line.
    if (IsDimAnnotated(3, false)) {
        const double a = sweepAngle / 57.29577951308232;
        const Point3D d(-std::cos(a) * 1000000, -std::sin(a) * 1000000, 0);
        // A level sweep line does not meet the springing line, and d.y would be a zero divisor.
        if (std::fabs(d.y) > 0) {
            // With a sweep of 30 and p[4] 100 above the springing, d.y is -500000 and the factor
            // 0.0002, so the vertex lies 173.2 back in x and r is 200.
            Point3D at = p[4] + d * ((legHeight - p[4].y) / d.y);
            const double r = at.DistanceTo(p[4]);
            at.z = 0;
            AddAngleAnnotation(model, 3, at, Point3D(1, 0, 0), Point3D(std::cos(a), std::sin(a), 0), r, 63);
        }
    }
}

void Arch::Build3D(Pattern3D* model)
{
    if (!model)
        return;
    Calculate(0);
    // Also fills the points that the jambs, crown and dimensions read, so it must come before
    // them.
    ComputePoints(model);
    const Point3D* p = points;
    auto quad = [model, p](int32_t a, int32_t b, int32_t c, int32_t d) {
        model->AddQuad(p[a], p[b], p[c], p[d], 6);
    };
    // Each jamb gets four sides and no top or bottom face. At a leg height of 0 the sides would
    // have no area.
    if (legHeight != 0) {
        quad(10, 11, 23, 22);
        quad(9, 8, 20, 21);
        quad(11, 9, 21, 23);
        quad(8, 10, 22, 20);
        quad(1, 0, 16, 17);
        quad(2, 3, 19, 18);
        quad(0, 2, 18, 16);
        quad(3, 1, 17, 19);
    }
    if (crownWidth != 0)
        AddCrownBlock(model);
    const double crown = GetCrownAngle();
    // The joint between the halves is drawn as an edge up to 165 degrees; at 170 no line appears.
    // Without arcs the angle is -1 and fails the first test.
    if (crown >= 0 && crown <= 165 && crownWidth == 0) {
        model->AddEdgeLine(p[4], p[6], 8);
        model->AddEdgeLine(p[5], p[7], 8);
    }
    AddArchDimensions(model);
    // The arch's end lies on its base line, facing down.
    if (endCodes.Count() > 0)
        model->AddEndInfo(Point3D(), 180, 1);
    model->RotateXYZ(turnX, 0, 0, Point3D(), 0);
}

// Traces from the middle of the base to the left, up, over the crown and down the right side. It
// computes no sizes, so the arcs and points must be current on entry.
void Arch::DrawOutline()
{
    const double half = openingWidth / 2 + ringThickness;
    const Point3D right(crownWidth / 2, legHeight, 0);
    StartPart();
    ResetPen();
    StartIsland(Island::Outer, 1);
    auto by = [this](double dx, double dy) {
        StartSection(1, 0);
        DrawLineBy(dx, dy);
        EndSection();
    };
    auto to = [this](const Point3D& q) {
        StartSection(1, 0);
        DrawLineTo(q.x, q.y);
        EndSection();
    };
    by(-half, 0);
    if (legHeight != 0)
        by(0, legHeight);
    if (outerFront) {
        const int32_t n = outerFront->SegmentCount();
        // The left extrados: the right one mirrored, from the springing up.
        for (int32_t i = 1; i <= n; ++i) {
            Point3D q = Place(outerFront->PointAt(i), right, 0);
            q.x = -q.x;
            to(q);
        }
        // The gap between the two extrados ends. Within the tolerance they meet, and a line here
        // would have no length.
        const double d = points[5].x - points[15].x;
        if (d > 1e-9) {
            if (crownWidth == 0) {
                by(d, 0);
            } else {
                to(points[26]);
                to(points[27]);
                to(points[5]);
            }
        }
        // The pen already stands at point n, so the way down starts at n - 1.
        for (int32_t i = n - 1; i >= 0; --i)
            to(Place(outerFront->PointAt(i), right, 0));
    }
    if (legHeight != 0)
        by(0, -legHeight);
    to(Point3D());
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
}

// Returns the database's entry for the outline, or null with index left at -1 when a stage fails.
// The pattern's own part list serves as the drawing surface and is reset before and after.
CutoutInfo* Arch::GetOpening(int32_t* index, double* width, double* height)
{
    if (index)
        *index = -1;
    developing = 1;
    Calculate(0);
    developing = 0;
    if (width)
        *width = outerWidth;
    if (height)
        *height = outerHeight;
    ResetParts(1, 0);
    DrawOutline();
    Part* part = GetPartCount() > 0 ? GetPart(0) : nullptr;
    Island* island = part && part->Count() > 0 ? part->IslandAt(0) : nullptr;
    CutoutInfo* entry = nullptr;
    if (island) {
        VokText name;
        // Sizes are cut to whole numbers, so a width of 1400.7 is named 1400.
        name.Format(u"Arch%i_%i_%i_%i_%i", int32_t(outerWidth), int32_t(outerHeight), int32_t(depth),
                    int32_t(legHeight), int32_t(crownWidth));
        CutoutInfo cutout(name.CStr());
        if (cutout.TakeOutlineFrom(*island)) {
            CutoutDatabase& cutouts = VokDatabase::Get()->cutouts;
            const int32_t at = cutouts.AddUnique(cutout, true, false);
            if (at >= 0) {
                // The position is counted from 0, but GetCutout is asked for one more.
                entry = cutouts.GetCutout(at + 1, true);
                if (entry && index)
                    *index = at;
            }
        }
    }
    ResetParts(1, 0);
    return entry;
}
