// The round tee with end reducers in 3D: the main body with the branch
// holes, the branch pipes and allowances, the reducers and run-end
// allowances, centre lines, end markers and annotations.
#include "patterns/pipework/CircTeeReducers.h"

#include <algorithm>
#include <cmath>

#include "core/DynArray.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/pipework/PipeMesh.h"

namespace {

const double kCtrPi = 3.14159265358979323846;

// A point of the branch in the final frame: branch 2 is laid out like
// branch 1 and turned 180 degrees about X.
Point3D CtrPlace(const Point3D& p, int32_t k)
{
    // Negating y and z together is a rotation and not a mirror, so facets placed through here keep
    // their winding. It works on points relative to the branch's axis base; callers add the base
    // afterwards.
    return k == 0 ? p : Point3D(p.x, -p.y, -p.z);
}

} // namespace

void CircTeeReducers::Build3D(Pattern3D* model)
{
    // Runs before the null test, so a call without a model still refreshes the geometry fields.
    ComputeGeometry();
    if (!model)
        return;
    const int32_t n = GetCircleSegments();
    const Point3D ey(0, 1, 0), ez(0, 0, 1);
    // Every run ring starts at +Y and turns towards +Z with the same n. The skins join points by
    // index, so a ring with another start would twist the surface.
    const auto ringAt = [&](const Point3D& c, double radius, DynArray<Point3D>& out) {
        PipeRing(c, ey, ez, radius, n, out);
    };
    // The body between the reducers, its faces left out where a branch
    // leaves it.
    const double from = reducerA2.x, to = reducerB2.x;
    const double length = to - from;
    // Rings about a quarter of the radius apart, at most 4000 of them.
    const double wanted = mainRadius > 0 ? std::ceil(length / mainRadius * 4) : 4;
    // The clamp comes before the cast, so a very long thin body can't overflow int32_t. Length 500
    // at radius 50 gives 40 steps, and length 20 gives the minimum of 4. A body of no length gets
    // 0 steps and the loop adds nothing.
    const int32_t steps = length > 0 ? int32_t(std::max(4.0, std::min(4000.0, wanted))) : 0;
    // Tells whether a wall point lies inside a branch's bore, by its distance from the branch
    // axis. The half turn undoes itself, so negating y and z again brings the point into the
    // second branch's own frame. With theta 90 and r 30, the point (20, 50, 0) lies 20 from the
    // axis and is left out. The point (20, -50, 0) has a negative along and stays, which keeps the
    // wall opposite the branch closed.
    const auto insideHole = [&](const Point3D& q) {
        for (int32_t k = 0; k < 2; ++k) {
            if (!branchBuilt[k] || !holes[k].meets)
                continue;
            const Point3D local = k == 0 ? q : Point3D(q.x - xOff, -q.y, -q.z);
            const double t = theta[k] * kCtrPi / 180;
            const Point3D u(std::cos(t), std::sin(t), 0);
            const double along = local.x * u.x + local.y * u.y;
            const Point3D foot = u.Times(along);
            if (along > 0 && local.Minus(foot).Length() < r[k])
                return true;
        }
        return false;
    };
    const int32_t maxSteps = steps;
    for (int32_t i = 0; i < maxSteps; ++i) {
        // Both ends are worked out from i and not summed up, so one strip's x1 is exactly the next
        // strip's x0 and no seam opens.
        const double x0 = from + length * i / maxSteps, x1 = from + length * (i + 1) / maxSteps;
        DynArray<Point3D> a, b;
        ringAt(Point3D(x0, 0, 0), mainRadius, a);
        ringAt(Point3D(x1, 0, 0), mainRadius, b);
        for (int32_t j = 0; j < n; ++j) {
            const int32_t jn = (j + 1) % n;
            const Point3D centre = a.At(j).Plus(a.At(jn)).Plus(b.At(jn)).Plus(b.At(j)).Times(0.25);
            // The face's centre taken out to the wall.
            const double rho = std::max(1e-12, std::hypot(centre.y, centre.z));
            const Point3D onWall(centre.x, centre.y * mainRadius / rho, centre.z * mainRadius / rho);
            if (!insideHole(onWall))
                model->AddQuad(a.At(j), a.At(jn), b.At(jn), b.At(j), 3);
        }
    }
    // Each branch: its pipe from the hole edge to the tip, then the allowance.
    for (int32_t k = 0; k < 2; ++k) {
        if (!branchBuilt[k] || !holes[k].meets)
            continue;
        const double t = theta[k] * kCtrPi / 180;
        // The branch's frame: u runs along its axis, v is square to it in the XY plane and w is Z.
        // At theta 90, u is +Y and v is -X.
        const Point3D u(std::cos(t), std::sin(t), 0), v(-std::sin(t), std::cos(t), 0), w(0, 0, 1);
        const Point3D base = k == 0 ? Point3D(0, 0, 0) : Point3D(xOff, 0, 0);
        DynArray<Point3D> edge, tip, face;
        for (int32_t j = 0; j < n; ++j) {
            const double phi = 2 * kCtrPi * j / n;
            // Index j stands for the same phi in all three rings, as PipeSkin needs to draw
            // straight lines along the branch.
            const Point3D round = v.Times(r[k] * std::cos(phi)).Plus(w.Times(r[k] * std::sin(phi)));
            const Point3D onEdge = CircBranchHole::EdgePoint(mainRadius, r[k], theta[k], phi);
            edge.InsertAt(CtrPlace(onEdge, k).Plus(base), -1);
            tip.InsertAt(CtrPlace(u.Times(h[k]).Plus(round), k).Plus(base), -1);
            face.InsertAt(CtrPlace(u.Times(h[k] + a[k]).Plus(round), k).Plus(base), -1);
        }
        PipeSkin(model, edge, tip, 5);
        if (a[k] > 0)
            PipeSkin(model, tip, face, 15);
        // The face centre is kept in the unturned layout, so it is turned about its axis base
        // here. For the first branch this changes nothing.
        model->AddLine(CtrPlace(faces[k].Minus(axisBases[k]), k).Plus(axisBases[k]), axisBases[k], 63, 4);
    }
    // The reducers and the run-end allowances.
    DynArray<Point3D> e2, a1, a2r, e3, b1, b2;
    // An end without a diameter of its own takes the main radius, so its reducer and allowance
    // become plain cylinders.
    const double end2 = d2 > 0 ? r2 : mainRadius, end3 = d3 > 0 ? r3 : mainRadius;
    ringAt(endFace2, end2, e2);
    ringAt(reducerA1, end2, a1);
    ringAt(reducerA2, mainRadius, a2r);
    ringAt(endFace3, end3, e3);
    ringAt(reducerB1, end3, b1);
    ringAt(reducerB2, mainRadius, b2);
    // Each skin names the ring nearer end 2 first, as the body's quads do, so the whole run is
    // wound the same way. A part of zero length adds no skin.
    if (l2 > 0)
        PipeSkin(model, a1, a2r);
    if (a2 > 0)
        PipeSkin(model, e2, a1);
    if (l3 > 0)
        PipeSkin(model, b2, b1);
    if (a3 > 0)
        PipeSkin(model, b1, e3);
    model->AddLine(endFace2, endFace3, 63, 4);
    // End markers, only for the ends the item declared.
    const auto marker = [&](const Point3D& p, double a, int32_t end, int32_t reverse, double turnX) {
        if (end > endCodes.Count())
            return;
        Pattern3D::EndInfoOptions options;
        options.reverse = reverse;
        options.angleX = turnX;
        model->AddEndInfo(p, a, end, options);
    };
    if (branchBuilt[0])
        marker(faces[0], theta[0] - 90, 1, 0, 0);
    marker(endFace2, 90, 2, 1, 0);
    marker(endFace3, -90, 3, 1, 0);
    // The second branch uses marker number 5, so it needs at least five end codes. Its position is
    // turned by CtrPlace, and the 180 passed as turnX turns the marker to match.
    if (branchCount == 2 && branchBuilt[1])
        marker(CtrPlace(faces[1].Minus(axisBases[1]), 1).Plus(axisBases[1]), theta[1] - 90, 5, 0, 180);
    model->AddEndLabels(0, -1, 0, 0, nullptr, 73);
    Add3DDimensions(model);
}

// Reads the fields ComputeGeometry filled and does not refresh them, so that must have run for the
// current sizes.
void CircTeeReducers::Add3DDimensions(Pattern3D* model)
{
    if (!model || !WantsDimAnnotations())
        return;
    const double big = mainRadius;
    const auto note = [&](int32_t dim, const Point3D& p, const Point3D& q) {
        if (IsDimAnnotated(dim, false))
            model->AddDimension(dim, p, q, 63);
    };
    // An end's diameter is annotated only where it differs from the main one and a reducer is
    // present. The same flag moves the main diameter's line to the body side of the reducer, where
    // the pipe has its full size.
    const bool endTwo = d2 != mainDiameter && l2 != 0;
    if (endTwo)
        note(4, endFace2.PlusY(r2), endFace2.MinusY(r2));
    if (d3 != mainDiameter && l3 != 0)
        note(9, endFace3.PlusY(r3), endFace3.MinusY(r3));
    const Point3D mainAt = (endTwo ? reducerA2 : endFace2).Plus(Point3D(0, big, big));
    note(0, mainAt, mainAt.MinusY(mainDiameter));
    note(7, Point3D(reducerA1.x, 0, big), Point3D(reducerA2.x, 0, big));
    note(8, Point3D(reducerA1.x, r2, holes[0].zLeft), Point3D(endFace2.x, r2, holes[0].zLeft));
    note(12, Point3D(reducerB1.x, 0, big), Point3D(reducerB2.x, 0, big));
    note(13, Point3D(reducerB1.x, r3, holes[0].zRight), Point3D(endFace3.x, r3, holes[0].zRight));
    for (int32_t k = 0; k < 2; ++k) {
        if (!branchBuilt[k])
            continue;
        const int32_t* dims = BranchDims[k];
        const double t = theta[k] * kCtrPi / 180;
        const Point3D u(std::cos(t), std::sin(t), 0), across(-std::sin(t), std::cos(t), 0);
        // The centre of the branch's outer face relative to its axis base, still unturned. The
        // place lambda turns such points and adds the base back.
        const Point3D centre = tips[k].Plus(allowanceVectors[k]).Minus(axisBases[k]);
        const auto place = [&](const Point3D& p) { return CtrPlace(p, k).Plus(axisBases[k]); };
        note(dims[0], place(centre.Plus(across.Times(r[k]))), place(centre.Minus(across.Times(r[k]))));
        note(dims[1], place(Point3D(0, 0, big)),
             place(Point3D(0, 0, big).Plus(branchVectors[k]).Plus(withAllowances ? allowanceVectors[k] : Point3D(0, 0, 0))));
        // The gaps are measured from the hole's extremes outwards and include the run-end
        // allowance when allowances are on. With xLeft -30, s 70 and a2 10 the line runs from -30
        // to -110 before the base is added. It lies on the wall opposite the branch.
        note(dims[4], place(Point3D(holes[k].xLeft, -big, 0)),
             place(Point3D(holes[k].xLeft - s[k] - (withAllowances ? a2 : 0), -big, 0)));
        note(dims[6], place(Point3D(holes[k].xRight, -big, 0)),
             place(Point3D(holes[k].xRight + e[k] + (withAllowances ? a3 : 0), -big, 0)));
    }
}
