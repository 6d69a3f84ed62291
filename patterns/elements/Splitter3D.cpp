// Splitter: the vane in the owner's 3D model, and the sloped vanes of drop
// bends.
#include "patterns/elements/Splitter.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Steps in the XY plane only; z is kept, so the caller makes the far side of the vane separately
// with MinusZ.
Point3D SplitterPolarXY(const Point3D& from, double distance, double angle)
{
    return Point3D(from.x + distance * CosDeg(angle), from.y + distance * SinDeg(angle), from.z);
}

} // namespace

// Builds the vane in a local model and appends it to the target at the end. The path runs s, p1,
// p2, p3: inlet extension, arc, outlet extension. The points ending in 2 are the same path moved
// by depth along z.
void Splitter::Build3D(Pattern3D* model, const Point3D& origin, double depth, int32_t mirror,
                       double turnX, double turnY, double turnZ, int32_t sub)
{
    Pattern3D* target = model ? model : owner->model3D;
    if (!target)
        return;
    Pattern3D built(owner);
    const bool withFaces = true;
    const bool turned = turnX != 0 || turnY != 0 || turnZ != 0;
    if (sloped) {
        Build3DSloped(&built, turnX, turnY, turnZ, mirror, withFaces ? 1 : 0, sub);
        target->Append(&built, 1);
        return;
    }

    const double a = mirror ? 180 - startAngle : startAngle;
    const double b = mirror ? 180 - endAngle : endAngle;
    const double exit = mirror ? 90 - bendAngle : bendAngle + 90;
    // The arcs are handed over with rising angles. A mirrored 90 degree vane runs from 180 to 90,
    // so its ends are swapped to 90 and 180, and the arc then begins at the outlet.
    const double arcFrom = mirror ? b : a;
    const double arcTo = mirror ? a : b;

    // Distance from the throat to the vane's start. Offset 100, throat radius 100 and angle 0 give
    // 100. The absolute value is needed because the cosine turns negative when mirrored; the side
    // is chosen by the sign in the next step.
    const double k = std::fabs((offsetA + throatRadius) * CosDeg(a)) - throatRadius;
    Point3D s(origin.x + (mirror ? -k : k), origin.y, origin.z);
    if (useExtras)
        s.y -= extraA;
    s.y += setback;
    const Point3D p1 = s.PlusY(extensionA);
    // The centre lies one radius from the arc's start, opposite to the start angle, so the arc
    // continues from the inlet extension. With p1 at (100, 50) and radius 200 the centre is (-100,
    // 50), and an end angle of 90 puts p2 at (-100, 250).
    const Point3D m = SplitterPolarXY(p1, radius, a + 180);
    const Point3D p2 = SplitterPolarXY(m, radius, b);
    const Point3D p3 = SplitterPolarXY(p2, extensionB, exit);
    const Point3D s2 = s.MinusZ(depth), p12 = p1.MinusZ(depth), m2 = m.MinusZ(depth);
    const Point3D p22 = p2.MinusZ(depth), p32 = p3.MinusZ(depth);

    // The group takes the lines too, so that they turn with the faces.
    if (turned)
        built.BeginGroup();
    const int32_t n = GetCircleSegments();
    built.AddDef3D(new Arc3D(m, radius, arcFrom, arcTo, 9, n, 0, 32));
    built.AddDef3D(new Arc3D(m2, radius, arcFrom, arcTo, 9, n, 0, 32));
    built.AddLine(s, p1, 9, 32);
    built.AddLine(s2, p12, 9, 32);
    built.AddLine(p2, p3, 9, 32);
    built.AddLine(p22, p32, 9, 32);

    if (withFaces) {
        Pattern* main = owner->GetMainElement();
        const int32_t tag = main ? static_cast<int32_t>(main->BendSegmentTag(segment, sub)) : 0;
        Arc3D top(m, radius, arcFrom, arcTo, 35, n, 0, 0);
        Arc3D bottom(m2, radius, arcFrom, arcTo, 42, n, 0, 0);
        built.AddQuad(p2, p3, p32, p22, 2, -1, 0, 0, 0, -1, 0, 0, tag);
        if (mirror)
            built.AddQuad(s2, p12, p1, s, 8, -1, 0, 0, 0, -1, 0, 0, tag);
        else
            built.AddQuad(s, p1, p12, s2, 8, -1, 0, 0, 0, -1, 0, 0, tag);
        // The loft's end is closed only where no extension carries the face on. Since a mirrored
        // arc starts at the outlet, the two flags change places with it.
        const bool noInlet = s.IsNear(p1, 0.001);
        const bool noOutlet = p2.IsNear(p3, 0.001);
        Pattern3D::LoftOptions options;
        options.closeStart = (mirror ? noOutlet : noInlet) ? 1 : 0;
        options.closeEnd = (mirror ? noInlet : noOutlet) ? 1 : 0;
        options.tag = tag;
        built.AddLoft(&top, &bottom, options);
    }
    if (turned) {
        // The middle of the inlet extension's face, taken from two opposite corners. The rotation
        // must come before the group ends and before the model is appended.
        const Point3D pivot((s.x + p12.x) / 2, (s.y + p12.y) / 2, (s.z + p12.z) / 2);
        built.RotateGroup(pivot, turnX, turnY, turnZ, 0);
        built.EndGroup();
    }
    target->Append(&built, 1);
}

void Splitter::Build3DSloped(Pattern3D* model, double turnX, double turnY, double turnZ,
                             int32_t mirror, int32_t withFaces, int32_t sub)
{
    (void)model, (void)turnX, (void)turnY, (void)turnZ, (void)withFaces, (void)sub;
    // A size of 0 gives no ratio, so -1 is passed, which PrepareSloped rejects as outside 0 to 1.
    PrepareSloped(sizeA != 0 ? offsetA / sizeA : -1, GetCircleSegments(), mirror);
    FreeSlopedObjects();
}

void Splitter::DevelopSloped(int32_t mirror, int32_t tag)
{
    (void)tag;
    PrepareSloped(sizeA != 0 ? offsetA / sizeA : -1, GetDefaultNSC(), mirror);
    FreeSlopedObjects();
}

bool Splitter::PrepareSloped(double ratio, int32_t facets, int32_t mirror)
{
    (void)facets, (void)mirror;
    FreeSlopedObjects();
    // The range test is negated so that a NaN ratio is refused as well.
    if (!owner || !(ratio >= 0 && ratio <= 1))
        return false;
    // No pattern class answers the sloped arc and edge curves of a vane yet,
    // so there is nothing to develop between.
    return false;
}

void Splitter::FreeSlopedObjects() {}
