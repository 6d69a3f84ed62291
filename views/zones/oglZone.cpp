/*
 * Shows a zone in the 3D view from two display lists, one with the outline, opening strokes and
 * grid lines, the other with the filled ceiling components. Build compiles both from the zone's
 * current data and Draw only replays them, so changed geometry appears after another Build. Points
 * run from grid to zone plane to world coordinates and then lose the view's origin offset;
 * PickOnPlane goes the opposite way, from a point in the scene to plane coordinates. Selection and
 * the zone's own colour are applied in Draw and need no recompiling.
 */
#include "views/zones/oglZone.h"

#include <cmath>

#include "geometry/elements/Def.h"
#include "geometry/kernel/Matrix3D.h"
#include "views/glshell/GLConstants.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneDlg.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridComponents.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZonePlane.h"
#include "views/zones/SurfaceItem.h"
#include "views/zones/SurfaceTag.h"
#include "views/zones/ZoneShape.h"
#include "views/zones/ZoneSurfaces.h"

namespace {

// Offsets from listBase. CompileLists allocates kListCount lists, so a further list needs an
// offset below a raised count.
constexpr int32_t kListLines = 0;
constexpr int32_t kListComponents = 1;
constexpr int32_t kListCount = 2;
constexpr uint32_t kGLPoints = 0x0000;
constexpr uint32_t kGLPolygonBit = 0x0008;

// The offset is compiled into the lists, so every vertex has to lose the same one, and a view
// whose offset changes needs them compiled again.
void Vertex(OpenGLLibrary& gl, const Point3D& p, const Point3D& offset)
{
    gl.WRAP_glVertex3d(p.x - offset.x, p.y - offset.y, p.z - offset.z);
}

// The laid-out components in their mappings' colours, filled at the
// ceiling's height: tiles, runners and tees as boxes, trims as quads.
void CompileComponents(OpenGLLibrary& gl, ZoneObj& zone, const Point3D& offset)
{
    ZoneGridComponents* components = zone.components;
    ZoneGrid* grid = zone.grid;
    if (!components || !grid || !zone.definition)
        return;
    const double height = zone.definition->height1;
    gl.WRAP_glBegin(GL_QUADS);
    // The component id indexes the boxes, the quads and the colours alike; an id without boxes or
    // quads has a null entry and is skipped.
    for (int32_t id = 0; id < components->boxesById.Count(); ++id) {
        const uint32_t colour = components->ColourOf(id);
        gl.WRAP_glColor3ub(uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16));
        if (DynArray<Box2D>* boxes = components->boxesById.At(id))
            for (int32_t i = 0; i < boxes->Count(); ++i) {
                // GL_QUADS takes vertices in fours, so each outline has to give exactly four
                // corners or all later shapes would be joined wrongly.
                DynArray<Point2D> corners = BoxOutline(boxes->At(i));
                for (int32_t k = 0; k < corners.Count(); ++k)
                    Vertex(gl, ZonePlaneToWorld(zone, grid->GridPointToZone(corners.At(k)), height),
                           offset);
            }
        if (id < components->quadsById.Count())
            if (DynArray<GridQuad>* quads = components->quadsById.At(id))
                for (int32_t i = 0; i < quads->Count(); ++i)
                    for (int32_t k = 0; k < 4; ++k) {
                        Point2D corner = quads->At(i).corners[k];
                        Vertex(gl, ZonePlaneToWorld(zone, grid->GridPointToZone(corner), height),
                               offset);
                    }
    }
    gl.WRAP_glEnd();
}

} // namespace

oglZone::oglZone(ZoneObj* zone, ManualNestJob* fromJob) : oglDrawable(zone, fromJob) {}

oglZone::~oglZone()
{
    // Only a drawable that owns its zone, such as one made by Clone, deletes it. The pointer is
    // cleared before the base destructor runs, so that cannot reach a deleted zone.
    if (ownsObject)
        delete Zone();
    object = nullptr;
}

int32_t oglZone::Build(JobOpenGL3DView* view, int32_t)
{
    if (!view || !Zone())
        return 0;
    CompileLists(view);
    UpdateBounds(view);
    return 1;
}

void oglZone::CompileLists(JobOpenGL3DView* view)
{
    // Lists are allocated once; later builds compile into the same names, which replaces their
    // contents.
    if (listCount != uint32_t(kListCount))
        AllocateLists(view, kListCount);
    if (!listBase)
        return;
    ZoneObj& zone = *Zone();
    OpenGLLibrary& gl = OpenGLLib;
    const Point3D offset = view->OriginOffset();
    gl.WRAP_glNewList(listBase + uint32_t(kListLines), GL_COMPILE);
    if (zone.shape) {
        for (int32_t c = 0; c < zone.shape->ContourCount(); ++c) {
            DynArray<Point2D> points = zone.shape->ContourPoints(0, c);
            // The loop joins the last point to the first by itself, so the contour's points need
            // no repeated start.
            gl.WRAP_glBegin(GL_LINE_LOOP);
            for (int32_t i = 0; i < points.Count(); ++i)
                Vertex(gl, ZonePlaneToWorld(zone, points.At(i), planeHeight), offset);
            gl.WRAP_glEnd();
            if (pointMarkers) {
                // The point size cannot be set between glBegin and glEnd, so the markers come
                // after the outline is closed.
                gl.WRAP_glPointSize(5.0f);
                gl.WRAP_glBegin(kGLPoints);
                for (int32_t i = 0; i < points.Count(); ++i)
                    Vertex(gl, ZonePlaneToWorld(zone, points.At(i), planeHeight), offset);
                gl.WRAP_glEnd();
            }
        }
    }
    // Each opening on a wall as an upright stroke of its height, where it
    // stands along its edge.
    if (zone.shape && zone.surfaces) {
        gl.WRAP_glBegin(GL_LINES);
        for (int32_t c = 0; c < zone.shape->ContourCount(); ++c) {
            DynArray<Point2D> points = zone.shape->ContourPoints(0, c);
            for (int32_t e = 0; e < points.Count(); ++e) {
                SurfaceTag* tag = zone.surfaces->TagAt(c, e);
                const Point2D& a = points.At(e);
                // The last edge runs back to point 0.
                const Point2D& b = points.At(e + 1 < points.Count() ? e + 1 : 0);
                const double length = a.DistanceTo(b);
                // The tag is tested before its items are counted, and an edge of no length is left
                // out because the position is divided by the length.
                for (int32_t i = 0; tag && length > 0 && i < tag->items.Count(); ++i) {
                    const SurfaceItem& opening = tag->items.At(i);
                    // For an edge from (0,0) to (4000,0) and a position of 1000, t is 0.25 and the
                    // stroke stands at (1000,0). With elevation 900 and height 1200 it runs from
                    // 900 up to 2100.
                    const double t = opening.position / length;
                    const Point2D at(a.X() + (b.X() - a.X()) * t, a.Y() + (b.Y() - a.Y()) * t);
                    Vertex(gl, ZonePlaneToWorld(zone, at, opening.elevation), offset);
                    Vertex(gl, ZonePlaneToWorld(zone, at, opening.elevation + opening.height),
                           offset);
                }
            }
        }
        gl.WRAP_glEnd();
    }
    // The laid-out ceiling grid at the ceiling's height.
    if (zone.grid && zone.definition && zone.definition->kind != 0) {
        const double height = zone.definition->height1;
        gl.WRAP_glBegin(GL_LINES);
        for (int32_t i = 0; i < zone.grid->gridLines.Count(); ++i) {
            Def* line = zone.grid->gridLines.At(i);
            // A missing line is skipped with both its ends, which keeps the vertices paired.
            if (!line)
                continue;
            Point2D a = line->StartPoint(), b = line->EndPoint();
            Vertex(gl, ZonePlaneToWorld(zone, zone.grid->GridPointToZone(a), height), offset);
            Vertex(gl, ZonePlaneToWorld(zone, zone.grid->GridPointToZone(b), height), offset);
        }
        gl.WRAP_glEnd();
    }
    gl.WRAP_glEndList();
    // This list is compiled even when there is nothing to fill, so components from an earlier
    // layout do not remain in it.
    gl.WRAP_glNewList(listBase + uint32_t(kListComponents), GL_COMPILE);
    if (zone.definition && zone.definition->kind != 0 && zone.definition->gridInfo &&
        zone.definition->gridInfo->style != 0)
        CompileComponents(gl, zone, offset);
    gl.WRAP_glEndList();
}

int32_t oglZone::GetPassCount(JobOpenGL3DView*)
{
    return Zone() ? 1 : 0;
}

int32_t oglZone::Draw(JobOpenGL3DView* view, int32_t pass, int32_t, int32_t)
{
    // All early returns come before the name is pushed and the lighting changed, so there is
    // nothing to undo on them.
    if (!view || !Zone() || !listBase || pass != 0)
        return 0;
    if (Zone()->definition && Zone()->definition->hidden)
        return 0;
    OpenGLLibrary& gl = OpenGLLib;
    const bool picking = view->IsSelectionMode();
    if (picking)
        gl.WRAP_glPushName(GetList(0));
    const int32_t wasLit = view->lightingOn;
    if (wasLit > 0)
        gl.WRAP_glDisable(GL_LIGHTING);
    // A zone without a colour of its own draws green.
    uint32_t colour = Zone()->definition ? Zone()->definition->colour1 : ZoneDefinition::kNoColour;
    if (colour == ZoneDefinition::kNoColour)
        colour = RGBColour(0, 160, 0).Word();
    // While picking, the fill is left out, so the zone is hit by its lines and not by its ceiling
    // area. The fill sets colours of its own, so it has to come before the line colour is chosen
    // below.
    if (!picking && listCount > uint32_t(kListComponents)) {
        gl.WRAP_glPushAttrib(kGLPolygonBit);
        gl.WRAP_glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        gl.WRAP_glCallList(GetList(kListComponents));
        gl.WRAP_glPopAttrib();
    }
    view->SetGLColour(IsSelected() ? view->GetStyleColour(205) : RGBColour(colour), 1);
    gl.WRAP_glLineWidth(IsSelected() ? 3.0f : 2.0f);
    gl.WRAP_glCallList(GetList(kListLines));
    gl.WRAP_glLineWidth(1.0f);
    // Lighting is turned on again only if it was on at entry.
    if (wasLit > 0)
        gl.WRAP_glEnable(GL_LIGHTING);
    if (picking)
        gl.WRAP_glPopName();
    return 0;
}

// Sets neither colour nor line width, so the outline takes whatever the caller has set.
void oglZone::DrawOutline(JobOpenGL3DView* view)
{
    if (view && Zone() && listBase)
        OpenGLLib.WRAP_glCallList(GetList(kListLines));
}

int32_t oglZone::EditProperties(Window* window)
{
    ZoneObj* zone = Zone();
    if (!zone)
        return 0;
    ZoneDlg dialog(window, zone, nullptr);
    // Set before the dialog runs, so a cancelled edit does not leave the result of an earlier one.
    lastDialogResult = ZoneDlg::ClosedPlain;
    if (!dialog.Run(true) || !dialog.IsAccepted())
        return 0;
    lastDialogResult = dialog.resultCode;
    // The outline bounds and the grid layout depend on what the dialog may have edited, so both
    // marks are dropped and the drawable is set dirty.
    zone->ClearUpdateFlags(ZoneObj::OutlineBounds | ZoneObj::GridLaidOut);
    SetDirty(1, DirtyAll);
    return 1;
}

VokText oglZone::GetName() const
{
    return Zone() && Zone()->definition ? Zone()->definition->name : VokText();
}

// An id of 0 means the zone has none and is reported as -1.
int64_t oglZone::GetObjectId() const
{
    return Zone() && Zone()->GetId() != 0 ? int64_t(Zone()->GetId()) : -1;
}

Rect3D oglZone::GetBounds(JobOpenGL3DView*)
{
    ZoneObj* zone = Zone();
    if (!zone || !zone->shape || zone->shape->ContourCount() == 0)
        return Rect3D();
    DynArray<Point2D> points = zone->shape->ContourPoints(0, 0);
    if (points.Count() == 0)
        return Rect3D();
    // The openings of all contours can raise the top: a ceiling at 2700 and an opening at 900 with
    // height 2100 give 3000. The edge loop has no count and ends when TagAt returns null past the
    // last tag.
    double top = zone->definition ? std::max(zone->definition->height1, planeHeight) : 0;
    // The openings on its walls may stand higher.
    for (int32_t c = 0; zone->surfaces && c < zone->surfaces->ContourCount(); ++c)
        for (int32_t e = 0; SurfaceTag* tag = zone->surfaces->TagAt(c, e); ++e)
            for (int32_t i = 0; i < tag->items.Count(); ++i)
                top = std::max(top, tag->items.At(i).elevation + tag->items.At(i).height);
    Point3D lo = ZonePlaneToWorld(*zone, points.At(0), 0), hi = lo;
    // Each point of contour 0 is taken at the base, the plane height and the top, with the
    // extremes kept per axis, because the zone's plane may be tilted and its up direction need not
    // be world z. Further contours do not widen the box.
    for (int32_t i = 0; i < points.Count(); ++i)
        for (double h : {0.0, planeHeight, top}) {
            const Point3D p = ZonePlaneToWorld(*zone, points.At(i), h);
            lo.Set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi.Set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    return Rect3D::Rect3DFromPoints(lo, hi);
}

int32_t oglZone::IsEmpty() const
{
    return Zone() && Zone()->shape && Zone()->shape->ContourCount() > 0 ? 0 : 1;
}

oglDrawable* oglZone::Clone(JobOpenGL3DView*, int32_t)
{
    if (!Zone())
        return nullptr;
    // The clone gets its own copy of the zone and must own it, since its destructor is what frees
    // it. The display lists are not carried over, so it has to be built before it draws.
    oglZone* clone = new oglZone(Zone()->Clone(0), linkedJob);
    clone->ownsObject = 1;
    clone->bounds = bounds;
    clone->planeHeight = planeHeight;
    return clone;
}

bool oglZone::PickOnPlane(JobOpenGL3DView* view, const Point3D& jobPoint,
                          Point2D& planePoint) const
{
    ZoneObj* zone = Zone();
    if (!view || !zone)
        return false;
    // The plane through the zone's origin lifted by the plane height.
    const Point3D origin = ZonePlaneToWorld(*zone, Point2D(0, 0), planeHeight);
    // The plane's axes come from mapping unit points to the world and taking off the origin; their
    // cross product is the normal. It is not scaled to length 1, as its length cancels out in t.
    const Point3D ux = ZonePlaneToWorld(*zone, Point2D(1, 0), planeHeight).Minus(origin);
    const Point3D uy = ZonePlaneToWorld(*zone, Point2D(0, 1), planeHeight).Minus(origin);
    Point3D normal(ux.y * uy.z - ux.z * uy.y, ux.z * uy.x - ux.x * uy.z,
                   ux.x * uy.y - ux.y * uy.x);
    const Point3D eye = view->GetEyePoint();
    const Point3D ray = jobPoint.Minus(eye);
    const double along = normal.x * ray.x + normal.y * ray.y + normal.z * ray.z;
    Point3D hit = jobPoint;
    // A ray parallel to the plane has no single meeting point; the result is then false and
    // planePoint is untouched.
    if (std::fabs(along) > 1e-12) {
        const Point3D toPlane = origin.Minus(eye);
        // With the eye at (0,0,10000), the point at (5000,0,0) and a level plane at 2000, t is
        // -8000 / -10000 = 0.8 and the hit is (4000,0,2000).
        const double t =
            (normal.x * toPlane.x + normal.y * toPlane.y + normal.z * toPlane.z) / along;
        hit.Set(eye.x + ray.x * t, eye.y + ray.y * t, eye.z + ray.z * t);
    } else {
        return false;
    }
    planePoint = ZoneWorldToPlane(*zone, hit);
    return true;
}
