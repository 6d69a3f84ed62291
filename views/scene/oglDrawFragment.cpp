/*
 * Keeps a polyline's rubber band in step with the view's picked points and cursor, and draws it,
 * or a set of loose 3D lines, over the scene. Rebuild gathers the points and drops, refits or adds
 * segments until n points have n - 1 of them, the last one ending at the current point. Planar
 * segments hold work-plane coordinates, so the plane should be set before the first Rebuild; a
 * later change would move what is already built. For drawing, the points go back through the plane
 * to the world and then to window pixels, where WindowStrokes draws them.
 */
#include "views/scene/oglDrawFragment.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/model3d/Def3D.h"
#include "views/glshell/GLConstants.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"

namespace {

double DirectionAngle(double dx, double dy)
{
    return NormaliseAngle(std::atan2(dy, dx) * 180.0 / MathPi);
}

// Draws the strokes in window pixels: black and wide, then white and thin.
// Each stroke is a run of window points; dotted strokes are stippled.
struct WindowStrokes
{
    DynArray<double> xs, ys;
    DynArray<int32_t> starts;
    DynArray<int32_t> dotted;
    void Begin(bool dots)
    {
        // A stroke is stored only as the index of its first point; it ends where the next one
        // starts. Begin therefore has to come before the Add calls of its stroke.
        starts.InsertAt(xs.Count(), -1);
        dotted.InsertAt(dots ? 1 : 0, -1);
    }
    void Add(JobOpenGL3DView* view, const Point3D& world)
    {
        double x = 0, y = 0;
        // A point that cannot be projected is left out, and the stroke then joins its neighbours
        // directly.
        if (!view->WorldToScreen(world, x, y))
            return;
        xs.InsertAt(x, -1);
        ys.InsertAt(y, -1);
    }
    void Draw(JobOpenGL3DView* view)
    {
        if (xs.Count() == 0)
            return;
        OpenGLLibrary& gl = OpenGLLib;
        view->BeginWindowPixels();
        // The passes go round all strokes, not each stroke, so that no black edge covers the white
        // core of another stroke where they cross.
        for (int32_t pass = 0; pass < 2; ++pass) {
            gl.WRAP_glLineWidth(pass == 0 ? 3.0f : 1.0f);
            const GLubyte c = pass == 0 ? 0 : 255;
            gl.WRAP_glColor3ub(c, c, c);
            for (int32_t s = 0; s < starts.Count(); ++s) {
                const int32_t from = starts.At(s);
                // With starts 0 and 31 and 33 points in all, the first stroke takes points 0 to 30
                // and the second 31 and 32.
                const int32_t to = s + 1 < starts.Count() ? starts.At(s + 1) : xs.Count();
                if (dotted.At(s)) {
                    gl.WRAP_glEnable(GL_LINE_STIPPLE);
                    // Alternate pattern bits, each repeated 10 times, give 10 pixels drawn and 10
                    // left out. OpenGL takes this state only outside glBegin and glEnd.
                    gl.WRAP_glLineStipple(10, 0x5555);
                }
                gl.WRAP_glBegin(GL_LINE_STRIP);
                for (int32_t i = from; i < to; ++i)
                    gl.WRAP_glVertex2d(xs.At(i), ys.At(i));
                gl.WRAP_glEnd();
                if (dotted.At(s))
                    gl.WRAP_glDisable(GL_LINE_STIPPLE);
            }
        }
        view->EndWindowPixels();
    }
};

} // namespace

PolylineSegment::~PolylineSegment()
{
    delete element;
}

oglPolylineDrawFragment::oglPolylineDrawFragment(int32_t threeDimensional, int32_t withAxes)
    : threeD(threeDimensional), showAxes(withAxes)
{
}

oglPolylineDrawFragment::~oglPolylineDrawFragment() = default;

void oglPolylineDrawFragment::SetPlaneFromView(JobOpenGL3DView* view, const Point3D& start)
{
    if (threeD || !view)
        return;
    Point3D normal, up, right;
    view->ConstructionPlaneAxes(normal, up, right);
    // X, Y and (0, 0, -1) go onto right, up and the normal.
    plane = Matrix3D(right, up, normal.Negated());
    // Drops the start onto the plane through the world origin and uses the remaining offset as the
    // plane's origin. The plane then passes through the start, while local x and y are still
    // measured from the world origin: a start 5 along the normal moves the origin 5 along the
    // normal.
    Point3D local = start;
    plane.ToLocal(local);
    local.z = 0;
    const Point3D foot = plane.Transformed(local);
    plane.SetOrigin(start.Minus(foot));
    startPoint = start;
}

void oglPolylineDrawFragment::SetPlaneFromMatrix(JobOpenGL3DView* view, const Matrix3D& matrix,
                                                 Point3D* start)
{
    if (threeD)
        return;
    (void)view;
    if (start) {
        // Onto the plane through the matrix's origin along its normal.
        const Point3D normal = matrix.TransformedDirection(Point3D(0, 0, 1));
        // Dividing by the squared length lets the normal have any length but zero. With normal (0,
        // 0, 2) and d = (1, 1, 6), along is 12 / 4 = 3, and the start moves by (0, 0, 6). The
        // caller's point is changed too.
        const double length2 = normal.x * normal.x + normal.y * normal.y + normal.z * normal.z;
        if (length2 > 0) {
            const Point3D d = start->Minus(matrix.GetOrigin());
            const double along = (d.x * normal.x + d.y * normal.y + d.z * normal.z) / length2;
            *start = start->Minus(normal.Times(along));
        }
    }
    plane = matrix;
    startPoint = start ? *start : Point3D();
}

Point3D oglPolylineDrawFragment::ToPlane(const Point3D& world) const
{
    Point3D p = world;
    plane.ToLocal(p);
    return p;
}

int32_t oglPolylineDrawFragment::CollectPoints(JobOpenGL3DView* view, DynArray<Point3D>& out,
                                               const Point3D* current)
{
    // The current point comes last, after the picks in their order; Rebuild relies on this when it
    // takes the final pair as the open segment.
    out.RemoveAll();
    if (view)
        for (int32_t i = 0; i < view->pickedPoints.Count(); ++i)
            out.InsertAt(view->pickedPoints.At(i), -1);
    if (current)
        out.InsertAt(*current, -1);
    if (!threeD)
        for (int32_t i = 0; i < out.Count(); ++i)
            out.At(i) = ToPlane(out.At(i));
    return out.Count();
}

void oglPolylineDrawFragment::Rebuild(JobOpenGL3DView* view, const Point3D* point)
{
    currentPoint = point ? *point : (view ? view->cursorPoint : Point3D());
    const int32_t n = CollectPoints(view, points, &currentPoint);
    // With no pick there is only the cursor point, so no segment is wanted.
    const int32_t wanted = n > 1 ? n - 1 : 0;
    // Points were taken back. The mode follows the segment that is now last, so that it is rebuilt
    // below as the kind it was.
    if (segments.Count() > wanted) {
        while (segments.Count() > wanted)
            segments.RemoveAt(segments.Count() - 1, true);
        if (segments.Count() > 0) {
            const Def* last = segments.Items()[segments.Count() - 1]->element;
            arcMode = last && last->kind == Def::KindArc ? 1 : 0;
        }
    }
    // The segment that followed the cursor now ends at a given point: it is
    // built again to that point (a closing point need not be where the
    // cursor was).
    const int32_t grownFrom = segments.Count() < wanted ? segments.Count() - 1 : -1;
    if (grownFrom >= 0) {
        PolylineSegment* open = segments.Items()[grownFrom];
        const Point3D a = points.At(grownFrom), b = points.At(grownFrom + 1);
        // Must be read before the element is deleted. The old element decides the kind here, not
        // arcMode, which applies to the segment that will follow the cursor.
        const bool wasArc = open->element && open->element->kind == Def::KindArc;
        delete open->element;
        open->element = nullptr;
        open->points.RemoveAll();
        // The tangent arc looks at the segment before the one it builds.
        DynPtrArray<PolylineSegment> later(false);
        while (segments.Count() > grownFrom + 1)
            later.InsertAt(segments.RemoveAt(segments.Count() - 1, false), 0);
        if (threeD || !wasArc || !BuildTangentArc(open, a, b)) {
            open->element = threeD ? new LineDef(Point2D(0, 0), Point2D(0, 0))
                                   : new LineDef(Point2D(a.x, a.y), Point2D(b.x, b.y));
            open->points.InsertAt(threeD ? a : Point3D(a.x, a.y, 0), -1);
            open->points.InsertAt(threeD ? b : Point3D(b.x, b.y, 0), -1);
        }
        for (int32_t i = 0; i < later.Count(); ++i)
            segments.InsertAt(later.At(i), -1);
    }
    while (segments.Count() < wanted) {
        const int32_t k = segments.Count();
        PolylineSegment* segment = new PolylineSegment();
        const Point3D& a = points.At(k);
        const Point3D& b = points.At(k + 1);
        if (threeD) {
            segment->points.InsertAt(a, -1);
            segment->points.InsertAt(b, -1);
            // In 3D the element is only a zero-length line; the segment's points alone hold its
            // geometry. Its kind still tells DrawOverlay that it is no arc.
            segment->element = new LineDef(Point2D(0, 0), Point2D(0, 0));
        } else {
            segment->points.InsertAt(Point3D(a.x, a.y, 0), -1);
            segment->points.InsertAt(Point3D(b.x, b.y, 0), -1);
            segment->element = new LineDef(Point2D(a.x, a.y), Point2D(b.x, b.y));
        }
        segments.InsertAt(segment, -1);
    }
    if (segments.Count() == 0)
        return;
    // The last segment is built anew on every call, since the cursor or arcMode may have changed.
    // At least one segment means at least two points, so n - 2 is valid.
    PolylineSegment* last = segments.Items()[segments.Count() - 1];
    delete last->element;
    last->element = nullptr;
    last->points.RemoveAll();
    const Point3D a = points.At(n - 2);
    const Point3D b = points.At(n - 1);
    // On failure BuildTangentArc leaves the segment without element and points, so the straight
    // line below can fill it.
    if (!threeD && arcMode && BuildTangentArc(last, a, b))
        return;
    if (threeD) {
        last->element = new LineDef(Point2D(0, 0), Point2D(0, 0));
        last->points.InsertAt(a, -1);
        last->points.InsertAt(b, -1);
    } else {
        last->element = new LineDef(Point2D(a.x, a.y), Point2D(b.x, b.y));
        last->points.InsertAt(Point3D(a.x, a.y, 0), -1);
        last->points.InsertAt(Point3D(b.x, b.y, 0), -1);
    }
}

// Finds the arc that leaves a along the previous segment's end direction and passes through b. The
// angle between tangent and chord is half the sweep. For a = (0, 0), b = (1, 1) and tangent 0, the
// chord lies at 45 degrees, so the sweep is 90, the radius 1 and the centre (0, 1).
bool oglPolylineDrawFragment::BuildTangentArc(PolylineSegment* segment, const Point3D& a,
                                              const Point3D& b)
{
    double d = 0.0;
    // The previous segment is taken as the one before the last, so the segment being built must be
    // last in the list. Without a previous one the tangent is 0, along the plane's x axis.
    if (segments.Count() > 1)
        if (const Def* previous = segments.Items()[segments.Count() - 2]->element)
            d = previous->EndDirection();
    const double c = DirectionAngle(b.x - a.x, b.y - a.y);
    double s = NormaliseAngle(d - 90), e = NormaliseAngle(c - 90);
    double sweep = 2 * AngleDifference(s, e, false);
    double half = sweep / 2;
    double endAngle = NormaliseAngle(e + half);
    int32_t clockwise = 0;
    // Chord at 315 degrees with tangent 0: the doubled difference is 630, so the start angle
    // becomes 90, the sweep 90 clockwise and the end angle 0.
    if (sweep >= 360) {
        // Behind the tangent: the arc turns the other way.
        s = NormaliseAngle(d + 90);
        e = NormaliseAngle(c + 90);
        sweep = 2 * AngleDifference(e, s, false);
        half = sweep / 2;
        endAngle = NormaliseAngle(e - half);
        clockwise = 1;
    }
    // A chord along the tangent gives a sweep near 0 and an ever larger radius, and one straight
    // back gives nearly a full circle; both are left to the caller's straight line. The negated
    // test also turns away NaN.
    if (!(sweep >= 0.001 && sweep <= double(359.999f) && sweep > 0 && sweep < 360))
        return false;
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    const double sinHalf = std::sin(half * MathPi / 180.0);
    if (!(chord > 0) || std::fabs(sinHalf) < 1e-12)
        return false;
    // The chord of an arc is 2 * radius * sin(sweep / 2), solved here for the radius.
    const double radius = chord / (2 * sinHalf);
    ArcDef* arc = new ArcDef(Point2D(a.x, a.y), radius, s, endAngle, clockwise);
    segment->element = arc;
    const double cx = a.x - radius * std::cos(s * MathPi / 180.0);
    const double cy = a.y - radius * std::sin(s * MathPi / 180.0);
    // Both ends are included, so 30 steps give 31 points; a clockwise arc counts its angle down.
    for (int32_t i = 0; i <= ArcSteps; ++i) {
        const double angle = (s + (clockwise ? -1 : 1) * sweep * i / ArcSteps) * MathPi / 180.0;
        segment->points.InsertAt(
            Point3D(cx + radius * std::cos(angle), cy + radius * std::sin(angle), 0), -1);
    }
    return true;
}

void oglPolylineDrawFragment::CopyElements(DynPtrArray<Def>& out) const
{
    // The last segment still follows the cursor, so it is not handed out. Clones are given because
    // Rebuild deletes and replaces the elements it holds.
    for (int32_t i = 0; i + 1 < segments.Count(); ++i)
        if (const Def* element = segments.Items()[i]->element)
            out.InsertAt(element->Clone(), -1);
}

int32_t oglPolylineDrawFragment::OnMouseMove(JobOpenGL3DView* view)
{
    Rebuild(view, nullptr);
    return 1;
}

void oglPolylineDrawFragment::DrawOverlay(JobOpenGL3DView* view)
{
    if (!view || segments.Count() == 0)
        return;
    WindowStrokes strokes;
    strokes.Begin(false);
    for (int32_t s = 0; s < segments.Count(); ++s) {
        const PolylineSegment* segment = segments.Items()[s];
        // From the second segment on, point 0 is skipped: it repeats the end of the segment before
        // in the same stroke.
        for (int32_t i = s > 0 ? 1 : 0; i < segment->points.Count(); ++i) {
            const Point3D& p = const_cast<DynArray<Point3D>&>(segment->points).At(i);
            strokes.Add(view, threeD ? p : plane.Transformed(p));
        }
    }
    const PolylineSegment* last = segments.Items()[segments.Count() - 1];
    // Under an open arc its chord is shown dotted. Arcs exist only in planar fragments, so the
    // plane can be applied without asking threeD.
    if (last->element && last->element->kind == Def::KindArc && last->points.Count() > 1) {
        DynArray<Point3D>& p = const_cast<DynArray<Point3D>&>(last->points);
        strokes.Begin(true);
        strokes.Add(view, plane.Transformed(p.At(0)));
        strokes.Add(view, plane.Transformed(p.At(p.Count() - 1)));
    }
    strokes.Draw(view);
}

void oglPolylineDrawFragment::DrawScene(JobOpenGL3DView* view)
{
    if (!view || view->pickedPoints.Count() == 0 || threeD || !showAxes)
        return;
    OpenGLLibrary& gl = OpenGLLib;
    gl.WRAP_glPushMatrix();
    // The scene is drawn relative to the view's origin offset, so the start point has to be
    // reduced by it.
    const Point3D at = startPoint.Minus(view->OriginOffset());
    gl.WRAP_glTranslated(at.x, at.y, at.z);
    double m[16];
    plane.ToGLMatrix(m);
    // Clears the matrix's translation: glTranslated has already put the axes at the start point,
    // and the plane's origin would shift them a second time.
    m[12] = m[13] = m[14] = 0;
    gl.WRAP_glMultMatrixd(m);
    gl.WRAP_glLineWidth(2.0f);
    gl.WRAP_glBegin(GL_LINES);
    const double size = 200;
    const GLubyte colours[3][3] = {{255, 0, 0}, {0, 200, 0}, {0, 0, 255}};
    for (int32_t axis = 0; axis < 3; ++axis) {
        gl.WRAP_glColor3ub(colours[axis][0], colours[axis][1], colours[axis][2]);
        gl.WRAP_glVertex3d(0, 0, 0);
        gl.WRAP_glVertex3d(axis == 0 ? size : 0, axis == 1 ? size : 0, axis == 2 ? size : 0);
    }
    gl.WRAP_glEnd();
    gl.WRAP_glLineWidth(1.0f);
    gl.WRAP_glPopMatrix();
}

ogl3DLinesDrawFragment::~ogl3DLinesDrawFragment() = default;

void ogl3DLinesDrawFragment::AddLine(Line3D* line)
{
    if (line)
        lines.InsertAt(line, -1);
}

void ogl3DLinesDrawFragment::DrawOverlay(JobOpenGL3DView* view)
{
    if (!view || lines.Count() == 0)
        return;
    WindowStrokes strokes;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        // Each line gets its own stroke, or the end of one would be joined to the start of the
        // next.
        strokes.Begin(stippled != 0);
        strokes.Add(view, lines.Items()[i]->GetStart());
        strokes.Add(view, lines.Items()[i]->GetEnd());
    }
    strokes.Draw(view);
}
