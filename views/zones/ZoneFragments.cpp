/*
 * Turns the cursor position into a target on a zone and draws that target while a command waits
 * for a click. Both fragments send the line of sight onto a plane of the zone with ZoneSightPoint,
 * match the hit against the grid or the outline, and keep the result as indices which the draw
 * methods read later. The cell fragment works at ceiling height and draws into the 3D scene; the
 * point fragment works on the floor and draws in window pixels. An index of -1 means no target,
 * and nothing is drawn for it.
 */
#include "views/zones/ZoneFragments.h"

#include <cmath>

#include "geometry/elements/Def.h"
#include "views/glshell/GLConstants.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZonePlane.h"
#include "views/zones/ZoneShape.h"
#include "views/zones/oglComponentWidget.h"
#include "views/zones/oglZone.h"

namespace {

constexpr GLbitfield kFragmentPolygonBit = 0x0008;

// Falls back to 0, the floor, when the zone or its definition is missing.
double FragmentCeilingHeight(oglZone* zone)
{
    ZoneObj* z = zone ? zone->Zone() : nullptr;
    return z && z->definition ? z->definition->height1 : 0;
}

} // namespace

bool ZoneSightPoint(JobOpenGL3DView* view, oglZone* item, const Point3D& jobPoint, double height,
                    Point2D& planePoint)
{
    ZoneObj* zone = item ? item->Zone() : nullptr;
    if (!view || !zone)
        return false;
    // The plane is taken from the world positions of the zone points (0,0), (1,0) and (0,1), so
    // the zone's placement is already included. The cross product of the two axes is the normal:
    // axes (1,0,0) and (0,1,0) give (0,0,1).
    const Point3D origin = ZonePlaneToWorld(*zone, Point2D(0, 0), height);
    const Point3D ux = ZonePlaneToWorld(*zone, Point2D(1, 0), height).Minus(origin);
    const Point3D uy = ZonePlaneToWorld(*zone, Point2D(0, 1), height).Minus(origin);
    const Point3D normal(ux.y * uy.z - ux.z * uy.y, ux.z * uy.x - ux.x * uy.z,
                         ux.x * uy.y - ux.y * uy.x);
    // Parallel sight lines in an orthographic view, from the eye otherwise.
    Camera3D& camera = view->CurrentCamera();
    Point3D ray = jobPoint.Minus(view->GetEyePoint());
    const Point3D sight = camera.Pivot().Minus(camera.Eye());
    // With eye and pivot at the same place the sight has no direction, so the ray from the eye
    // stays in use.
    if (camera.IsOrthographic() && sight.Length() > 0)
        ray = sight;
    const double along = normal.x * ray.x + normal.y * ray.y + normal.z * ray.z;
    // A value this close to 0 means the ray runs parallel to the plane, and the division below
    // would give a useless or infinite distance.
    if (std::fabs(along) < 1e-12)
        return false;
    const Point3D toPlane = origin.Minus(jobPoint);
    // For a level plane at height 2500, a job point at z = 0 and a ray with z = -1, t is 2500 / -1
    // = -2500 and the hit lies at z = 2500. A negative t is accepted, because the plane may lie on
    // the eye's side of the job point.
    const double t = (normal.x * toPlane.x + normal.y * toPlane.y + normal.z * toPlane.z) / along;
    planePoint = ZoneWorldToPlane(*zone, Point3D(jobPoint.x + ray.x * t, jobPoint.y + ray.y * t,
                                                 jobPoint.z + ray.z * t));
    return true;
}

// ---- oglCellDrawFragment ---------------------------------------------------------

oglCellDrawFragment::oglCellDrawFragment(oglZone* zoneItem, oglComponentWidget* palette)
    : zone(zoneItem), widget(palette)
{
}

// The fallback mode counts only when there is no widget.
int32_t oglCellDrawFragment::Mode() const
{
    return widget ? widget->SelectedKind() : fallbackMode;
}

// The mode is tested before the indices, since those of the other mode may still hold an earlier
// target. A kind that is neither cells nor edges has no target.
bool oglCellDrawFragment::HasTarget() const
{
    const int32_t mode = Mode();
    if (mode == ModeCells)
        return cellColumn != -1 && cellRow != -1;
    if (mode == ModeEdges)
        return contour >= 0 && edge >= 0;
    return false;
}

// Updates only the indices of the current mode. Without a zone or view they stay as they were.
bool oglCellDrawFragment::Track(JobOpenGL3DView* view, const Point3D& jobPoint)
{
    ZoneObj* z = zone ? zone->Zone() : nullptr;
    if (!z || !view)
        return false;
    Point2D point;
    const bool onPlane = ZoneSightPoint(view, zone, jobPoint, FragmentCeilingHeight(zone), point);
    const int32_t mode = Mode();
    if (mode == ModeCells) {
        int32_t column = -1, row = -1, flags = 0;
        Point2D inGrid = point;
        // A cell of kind 0 counts as no target, just like a point outside the grid. The order of
        // the tests matters: CellKind is asked only after CellOfPoint has supplied a column and
        // row.
        if (!onPlane || !z->grid || !z->grid->CellOfPoint(inGrid, column, row, &flags) ||
            z->grid->CellKind(column, row) == 0) {
            column = row = -1;
        }
        // Compared before storing, so that OnMouseMove repaints when the cursor enters another
        // cell but not while it moves within one.
        const bool changed = column != cellColumn || row != cellRow;
        cellColumn = column;
        cellRow = row;
        return changed;
    }
    if (mode == ModeEdges) {
        int32_t c = -1, e = -1;
        // Uses the same PixelSize(5) as the drawn band; the lower limit keeps the reach above 0.
        const double reach = std::max(view->PixelSize(5), 1e-6);
        if (!onPlane || !z->shape || !z->FindOutlineElement(point, reach, &c, &e))
            c = e = -1;
        const bool changed = c != contour || e != edge;
        contour = c;
        edge = e;
        return changed;
    }
    return false;
}

int32_t oglCellDrawFragment::OnMouseMove(JobOpenGL3DView* view)
{
    if (view && Track(view, view->cursorPoint))
        view->Repaint();
    return 0;
}

void oglCellDrawFragment::DrawScene(JobOpenGL3DView* view)
{
    ZoneObj* z = zone ? zone->Zone() : nullptr;
    if (!view || !z || !HasTarget())
        return;
    DynArray<Point2D> corners;
    if (Mode() == ModeCells && z->grid) {
        // The box is in grid coordinates. Its corners are converted one by one, because the cell
        // of a turned grid is not parallel to the zone's axes.
        const Box2D box = z->grid->CellBox(cellColumn, cellRow);
        DynArray<Point2D> inGrid = BoxOutline(box);
        for (int32_t i = 0; i < inGrid.Count() && i < 4; ++i)
            corners.InsertAt(z->grid->GridPointToZone(inGrid.At(i)), -1);
    } else if (Def* element = z->shape ? z->shape->Edge(contour, edge) : nullptr) {
        const double w = view->PixelSize(5);
        AppendQuad(LineBand(element->StartPoint(), element->EndPoint(), w, 0, nullptr), corners);
    }
    if (corners.Count() < 4)
        return;
    // Without a widget the view's own style colour is used at 0.9 opacity. The widget's colour is
    // drawn at 0.5, so more of the scene shows through.
    RGBColour colour = view->GetStyleColour(102);
    double alpha = 0.9;
    if (widget) {
        colour = RGBColour(widget->SelectedColour());
        alpha = 0.5;
    }
    OpenGLLibrary& gl = OpenGLLib;
    const double height = FragmentCeilingHeight(zone);
    const Point3D offset = view->OriginOffset();
    // Whatever the frame's style, the fill is drawn translucent and the
    // state goes back as it was.
    gl.WRAP_glPushAttrib(GL_ENABLE_BIT | kFragmentPolygonBit | GL_CURRENT_BIT |
                         GL_COLOR_BUFFER_BIT);
    gl.WRAP_glDisable(GL_LIGHTING);
    gl.WRAP_glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.WRAP_glEnable(GL_BLEND);
    gl.WRAP_glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.WRAP_glColor4f(float(colour.Red() / 255.0), float(colour.Green() / 255.0),
                      float(colour.Blue() / 255.0), float(alpha));
    gl.WRAP_glBegin(GL_QUADS);
    // Takes four corners per quad and ignores an incomplete rest: with 6 corners only the first 4
    // are drawn. The origin offset is subtracted from each one to match the shifted coordinates of
    // the scene.
    for (int32_t i = 0; i + 3 < corners.Count(); i += 4)
        for (int32_t k = 0; k < 4; ++k) {
            const Point3D p = ZonePlaneToWorld(*z, corners.At(i + k), height).Minus(offset);
            gl.WRAP_glVertex3d(p.x, p.y, p.z);
        }
    gl.WRAP_glEnd();
    gl.WRAP_glPopAttrib();
}

// ---- oglShapePointFragment ---------------------------------------------------------

oglShapePointFragment::oglShapePointFragment(oglZone* zoneItem) : zone(zoneItem) {}

bool oglShapePointFragment::Track(JobOpenGL3DView* view, const Point3D& jobPoint)
{
    ZoneObj* z = zone ? zone->Zone() : nullptr;
    // Cleared before any test, so each early return leaves HasPoint false even though the points
    // below keep their former values.
    pointIndexA = pointIndexB = contourIndex = -1;
    Point2D floor;
    if (!view || !z || !z->shape || !ZoneSightPoint(view, zone, jobPoint, 0, floor))
        return false;
    cursorOnFloor = ZonePlaneToWorld(*z, floor, 0);
    int32_t contour = -1, edge = -1, next = -1;
    Point2D nearest;
    // No reach is passed here, unlike in the cell fragment, so the cursor need not be close to the
    // outline.
    z->shape->NearestEdge(floor, contour, edge, next, &nearest);
    Def* element = contour >= 0 ? z->shape->Edge(contour, edge) : nullptr;
    if (!element)
        return false;
    edgeStart = ZonePlaneToWorld(*z, element->StartPoint(), 0);
    edgeEnd = ZonePlaneToWorld(*z, element->EndPoint(), 0);
    nearestPoint = ZonePlaneToWorld(*z, nearest, 0);
    // The indices are set last, once the edge is known to exist. HasPoint is therefore true only
    // when the stored points belong to the same edge.
    pointIndexA = edge;
    pointIndexB = next;
    contourIndex = contour;
    return true;
}

// The drawn line ends at the cursor and changes with each move, so there is no comparison with the
// previous target as in the cell fragment.
int32_t oglShapePointFragment::OnMouseMove(JobOpenGL3DView* view)
{
    if (view)
        Track(view, view->cursorPoint);
    return 1;
}

void oglShapePointFragment::DrawOverlay(JobOpenGL3DView* view)
{
    if (!view || !HasPoint())
        return;
    double cx = 0, cy = 0, nx = 0, ny = 0;
    // Both ends need a screen position. This return comes before BeginWindowPixels, so the begin
    // and end calls stay paired.
    if (!view->WorldToScreen(cursorOnFloor, cx, cy) || !view->WorldToScreen(nearestPoint, nx, ny))
        return;
    OpenGLLibrary& gl = OpenGLLib;
    view->BeginWindowPixels();
    const RGBColour line = view->GetStyleColour(101);
    gl.WRAP_glColor3ub(line.Red(), line.Green(), line.Blue());
    gl.WRAP_glBegin(GL_LINES);
    gl.WRAP_glVertex2d(cx, cy);
    gl.WRAP_glVertex2d(nx, ny);
    gl.WRAP_glEnd();
    // A red box of 8 by 8 pixels with a black rim on the nearest point.
    gl.WRAP_glColor3ub(255, 0, 0);
    gl.WRAP_glBegin(GL_QUADS);
    gl.WRAP_glVertex2d(nx - 4, ny - 4);
    gl.WRAP_glVertex2d(nx + 4, ny - 4);
    gl.WRAP_glVertex2d(nx + 4, ny + 4);
    gl.WRAP_glVertex2d(nx - 4, ny + 4);
    gl.WRAP_glEnd();
    gl.WRAP_glColor3ub(0, 0, 0);
    // The rim uses the same corners as the box and is drawn after it, so the fill does not cover
    // it.
    gl.WRAP_glBegin(GL_LINE_LOOP);
    gl.WRAP_glVertex2d(nx - 4, ny - 4);
    gl.WRAP_glVertex2d(nx + 4, ny - 4);
    gl.WRAP_glVertex2d(nx + 4, ny + 4);
    gl.WRAP_glVertex2d(nx - 4, ny + 4);
    gl.WRAP_glEnd();
    view->EndWindowPixels();
}
