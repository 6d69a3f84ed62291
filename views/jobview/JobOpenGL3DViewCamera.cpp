// Viewport cameras, projection, the draw context, scene extents and the
// standard views of the 3D view.
#include "views/jobview/JobOpenGL3DView.h"

#include "views/glshell/CameraTransition.h"

#include <cmath>

#include "database/SetupInfo.h"
#include "views/glshell/GLConstants.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/scene/ViewSetup.h"
#include "views/scene/oglDrawable.h"

namespace {

// out = m * v for a column-major 4 x 4 matrix.
void Transform4(const double* m, const double v[4], double out[4])
{
    // Elements 12 to 14 hold the translation, the layout glGetDoublev delivers, so the matrices
    // kept in a viewport entry can be passed in without transposing.
    for (int32_t r = 0; r < 4; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r] * v[3];
}

} // namespace

// An active index outside the list falls back to the last viewport, so the list must hold at least
// one entry. The result is a reference: changes made through it act on the viewport's own camera.
Camera3D& JobOpenGL3DView::CurrentCamera()
{
    int32_t index = activeViewport;
    if (index < 0 || index >= viewports.Count())
        index = viewports.Count() - 1;
    return viewports.Items()[index]->camera;
}

void JobOpenGL3DView::GetViewportRect(int32_t out[4], int32_t index) const
{
    // Without viewer overrides every viewport fills the client area.
    for (int32_t i = 0; i < 4; ++i)
        out[i] = clientRect[i];
}

// Returns the index that was active before, so that a caller can switch back to it; an index
// outside the list changes nothing. With force the camera is applied again even when the viewport
// is already active.
int32_t JobOpenGL3DView::SetCurrentViewport(int32_t index, int32_t force, int32_t reset)
{
    const int32_t previous = activeViewport;
    if (index < 0 || index >= viewports.Count())
        return previous;
    if (index != activeViewport || force) {
        // Must come before the camera is applied, because ApplyViewportCamera and the functions it
        // calls work on activeViewport.
        activeViewport = index;
        ApplyViewportCamera(reset);
    }
    return previous;
}

// Sets scissor, viewport and projection first, then the camera, and finally refreshes the draw
// context. Does nothing and returns 0 without a rendering context.
int32_t JobOpenGL3DView::ApplyViewportCamera(int32_t reset)
{
    if (!glContext)
        return 0;
    OpenGLLibrary& gl = OpenGLLib;
    int32_t r[4];
    GetViewportRect(r, activeViewport);
    const int32_t clientHeight = clientRect[3] - clientRect[1];
    // Window rectangles count y downwards and OpenGL counts it upwards, so the lower edge of the
    // rectangle becomes the viewport's y.
    int32_t x = r[0], y = clientHeight - r[3], w = r[2] - r[0], h = r[3] - r[1];
    gl.WRAP_glEnable(GL_SCISSOR_TEST);
    gl.WRAP_glScissor(x, y, activeViewport == 1 ? w - 1 : w, h);
    // The viewport becomes a square over the longer side, centred on the rectangle, so the
    // projections below can use an aspect of 1 without distortion. A client area of 800 x 600
    // gives y = -100 and w = h = 800; the scissor box, set before this, still limits drawing to
    // the real rectangle.
    if (h > w) {
        x += (w - h) / 2;
        w = h;
    } else if (w > h) {
        y += (h - w) / 2;
        h = w;
    }
    gl.WRAP_glViewport(x, y, w, h);
    int32_t square[4] = {x, y, w, h};
    gl.WRAP_glMatrixMode(GL_PROJECTION);
    gl.WRAP_glLoadIdentity();
    // The pick matrix must be multiplied in before the projection, to narrow the view to the pick
    // area around the cursor.
    if (renderMode == GL_SELECT)
        gl.WRAP_gluPickMatrix(pickPoint[0], clientHeight - pickPoint[1], pickSize[0], pickSize[1],
                              square);
    Camera3D& camera = CurrentCamera();
    // The sides stay at plus and minus the scene radius whatever the zoom; here only the far plane
    // follows it. Radius 500 and zoom 2 give a far plane of 4000.
    if (camera.IsOrthographic()) {
        const double radius = sceneRadius;
        farPlane = camera.Zoom() * radius * 4;
        nearPlane = 0;
        gl.WRAP_glOrtho(-radius, radius, -radius, radius, 0, farPlane);
    } else {
        const bool imperial = ViewSetup().IsImperial();
        // The far plane is the larger of the scene's diameter and twice the view point's distance
        // from the GL origin. The upper limit applies only when the diameter is the larger, so a
        // camera that is far away keeps its full depth.
        const double a = 2 * sceneRadius, b = 2 * camera.ViewPoint().Length();
        double farValue = a > b ? a : b;
        if (a > b && farValue > (imperial ? 36000.0 : 1000000.0))
            farValue = imperial ? 36000.0 : 1000000.0;
        farPlane = farValue;
        // The near plane moves out with the square of the far plane, to spare depth precision. In
        // metric units with 24 depth bits, a far plane of 1000000 gives about 63; with 16 bits and
        // 100000 the range is negative, the value becomes 0 and the lower limit of 1 applies.
        const double depthRange = std::pow(2.0, depthBits) - farValue;
        double nearValue = depthRange > 0 ? farValue * farValue / (depthRange * (imperial ? 36.0 : 1000.0)) : 0;
        const double floor = imperial ? 0.03125 : 1.0;
        nearPlane = nearValue < floor ? floor : nearValue;
        gl.WRAP_gluPerspective(camera.FieldOfView(), 1.0, nearPlane, farPlane);
    }
    camera.Apply(2 * sceneRadius);
    if (reset)
        camera.ClearDirty();
    // Only a normal render pass stores its matrices. A selection pass has the pick matrix in its
    // projection, and storing that would spoil later conversions between window and job points.
    if (renderMode == GL_RENDER) {
        ViewportEntry* entry = viewports.Items()[activeViewport];
        if (!entry->extra.IsIdentity(0.001)) {
            double m[16];
            entry->extra.ToGLMatrix(m, &originOffset);
            gl.WRAP_glMultMatrixd(m);
        }
        gl.WRAP_glGetDoublev(GL_MODELVIEW_MATRIX, entry->modelView);
        gl.WRAP_glGetDoublev(GL_PROJECTION_MATRIX, entry->projection);
        // The square is stored, not the client rectangle, since projecting and unprojecting must
        // use the viewport that belongs to the matrices.
        for (int32_t i = 0; i < 4; ++i)
            entry->viewport[i] = square[i];
        entry->navigationMode = (promptAllowed || !camera.IsStandardView()) ? defaultMode : 4;
    }
    // Comes last because the pixel size in the draw context is measured with the matrices just
    // stored.
    FillDrawContext();
    return 1;
}

void JobOpenGL3DView::FillDrawContext()
{
    Camera3D& camera = CurrentCamera();
    ViewportEntry* entry = viewports.Items()[activeViewport];
    renderState.orthographic = camera.IsOrthographic();
    GetViewportRect(renderState.viewportRect, activeViewport);
    for (int32_t i = 0; i < 4; ++i)
        renderState.windowRect[i] = clientRect[i];
    // Render targets 0 to 4 give the class and variant pairs 0/1, 1/1, 1/0, 3/1 and 3/0.
    renderState.outputClass = renderTarget == 0 ? 0 : (renderTarget <= 2 ? 1 : 3);
    renderState.targetVariant = (renderTarget == 2 || renderTarget == 4) ? 0 : 1;
    renderState.eyePoint = GetEyePoint();
    renderState.direction = camera.Forward();
    renderState.up = camera.Up();
    renderState.right = camera.Right();
    // Matrices, viewport and origin are passed as addresses into the viewport entry and the view,
    // so the entry must outlive any use of them through the draw context.
    renderState.modelView = entry->modelView;
    renderState.projection = entry->projection;
    renderState.viewport = entry->viewport;
    renderState.viewportIndex = activeViewport;
    renderState.origin = &originOffset;
    renderState.zoom = camera.Zoom();
    // Measuring over 64 pixels and dividing evens out rounding in the unprojected points.
    renderState.pixelSize = PixelSize(64) / 64;
    renderState.cameraKind = camera.Preset();
    renderState.picking = renderMode == GL_SELECT;
    OpenGLLib.SetBackgroundColour(GetStyleColour(100));
}

// Returns the length in model units that the given number of pixels covers. The two points span a
// diagonal of 2 x pixels x 1.414, so half the length times 0.7071 leaves one side: at 2 units per
// pixel, 64 pixels give a diagonal of 362 and a result of 128.
double JobOpenGL3DView::PixelSize(int32_t pixels)
{
    int32_t r[4];
    GetViewportRect(r, activeViewport);
    const int32_t cx = (r[0] + r[2]) / 2, cy = (r[1] + r[3]) / 2;
    Point3D a = UnprojectPoint(cx - pixels, cy - pixels, 0);
    const Point3D b = UnprojectPoint(cx + pixels, cy + pixels, 0);
    Point3D d = b.Minus(a);
    Point3D along;
    // Takes out the part along the line of sight, so that only the distance across the screen
    // counts.
    d.SplitAlong(along, CurrentCamera().Forward());
    return d.Length() * 0.5 * 0.7071;
}

Point3D JobOpenGL3DView::UnprojectPoint(int32_t x, int32_t y, int32_t toJob)
{
    ViewportEntry* entry = viewports.Items()[activeViewport];
    const int32_t clientHeight = clientRect[3] - clientRect[1];
    double px = 0, py = 0, pz = 0;
    // A parallel view has the same scale at every depth, so the middle will do; a perspective view
    // uses the far plane, and sizes measured from such points hold for that depth.
    const double depth = CurrentCamera().IsPerspective() ? 1.0 : 0.5;
    OpenGLLib.WRAP_gluUnProject(x, clientHeight - y, depth, entry->modelView, entry->projection,
                                entry->viewport, &px, &py, &pz);
    // The matrices work relative to the origin offset; adding it turns the result into job
    // coordinates.
    Point3D point(px, py, pz);
    if (toJob)
        point.Add(originOffset);
    return point;
}

Point3D JobOpenGL3DView::LevelPoint(int32_t x, int32_t y, double height)
{
    ViewportEntry* entry = viewports.Items()[activeViewport];
    // The matrices are those of the last frame; before the first there are none.
    if (entry->viewport[2] <= 0 && HasContext())
        RenderFrame(1, 1);
    // Unprojects the cursor at the near and far planes and intersects the line through both with
    // the level plane.
    const int32_t clientHeight = clientRect[3] - clientRect[1];
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    OpenGLLib.WRAP_gluUnProject(x, clientHeight - y, 0.0, entry->modelView, entry->projection,
                                entry->viewport, &a[0], &a[1], &a[2]);
    OpenGLLib.WRAP_gluUnProject(x, clientHeight - y, 1.0, entry->modelView, entry->projection,
                                entry->viewport, &b[0], &b[1], &b[2]);
    Point3D from(a[0], a[1], a[2]), to(b[0], b[1], b[2]);
    from.Add(originOffset);
    to.Add(originOffset);
    const double dz = to.z - from.z;
    if (std::fabs(dz) < 1e-9)
        return UnprojectPoint(x, y, 1);
    // Not limited to 0..1, so a height outside the visible depth still gives a point on the
    // extended line. From z 1000 to z -1000, height 500 gives t = 0.25.
    const double t = (height - from.z) / dz;
    return Point3D(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, height);
}

// Takes job coordinates and uses the matrices of the last render pass. It fails, leaving the
// outputs untouched, only when the homogeneous w is 0; a point outside the viewport still gets
// coordinates.
bool JobOpenGL3DView::WorldToScreen(const Point3D& point, double& x, double& y, double* depth)
{
    ViewportEntry* entry = viewports.Items()[activeViewport];
    const Point3D p = point.Minus(originOffset);
    const double v[4] = {p.x, p.y, p.z, 1.0};
    double eyeSpace[4], clip[4];
    Transform4(entry->modelView, v, eyeSpace);
    Transform4(entry->projection, eyeSpace, clip);
    if (clip[3] == 0)
        return false;
    const double nx = clip[0] / clip[3], ny = clip[1] / clip[3];
    const int32_t* vp = entry->viewport;
    x = vp[0] + (nx + 1) * 0.5 * vp[2];
    // With the 800 square at y = -100 in a client height of 600, the centre lies 300 from the
    // bottom and so at y = 300 from the top.
    const double fromBottom = vp[1] + (ny + 1) * 0.5 * vp[3];
    y = (clientRect[3] - clientRect[1]) - fromBottom;
    if (depth)
        *depth = clip[2] / clip[3];
    return true;
}

void JobOpenGL3DView::ProjectBox(int32_t out[4], const Rect3D& box, int32_t inJob)
{
    // WorldToScreen subtracts the origin offset, so corners given in GL coordinates get it added
    // first.
    const Point3D shift = inJob ? Point3D() : originOffset;
    for (int32_t i = 0; i < 8; ++i) {
        double x = 0, y = 0;
        WorldToScreen(box.Corner(i).Plus(shift), x, y);
        // Rounding down keeps negative positions consistent: -0.5 becomes -1, where a plain cast
        // would give 0.
        const int32_t ix = int32_t(std::floor(x)), iy = int32_t(std::floor(y));
        if (i == 0) {
            out[0] = out[2] = ix;
            out[1] = out[3] = iy;
        } else {
            if (ix < out[0]) out[0] = ix;
            if (ix > out[2]) out[2] = ix;
            if (iy < out[1]) out[1] = iy;
            if (iy > out[3]) out[3] = iy;
        }
    }
}

Point3D JobOpenGL3DView::GetEyePoint()
{
    return CurrentCamera().Eye().Plus(originOffset);
}

Rect3D JobOpenGL3DView::ToGLCoordinates(const Rect3D& box) const
{
    Rect3D out(box);
    const Point3D shift = originOffset.Negated();
    out.Offset(&shift);
    return out;
}

// A full pass measures all shown drawables and can shrink the scene box; with changedOnly only
// those with changed bounds are measured and the old box is merged in, so it can only grow.
void JobOpenGL3DView::UpdateExtents(int32_t rebuild, int32_t changedOnly)
{
    Rect3D box;
    bool any = false;
    for (int32_t i = 0; i < workingSet.Count(); ++i) {
        oglDrawable* d = workingSet.Items()[i];
        if (!d || d->IsEmpty() || !IsShown(d, 1))
            continue;
        if (changedOnly && !d->TestDirty(oglDrawable::DirtyBounds))
            continue;
        const Rect3D& b = d->GetBoundsRef();
        // The first box is copied, not merged, so that the initial value of the local box has no
        // influence.
        if (!any) {
            box = b;
            any = true;
        } else {
            box.ExtendByBox(b);
        }
        d->SetDirty(0, oglDrawable::DirtyBounds);
    }
    if (changedOnly && any)
        box.ExtendByBox(sceneBox);
    // With nothing measured, a changedOnly pass leaves scene and cameras alone and skips the
    // rebuild; a full pass falls back to a box from -1000 to 1000 on each axis.
    if (!any) {
        if (changedOnly)
            return;
        box = Rect3D(1000, -1000, -1000, 1000, -1000, 1000);
    }
    const Point3D oldOffset = originOffset;
    sceneBox = box;
    sceneRadius = RadiusOf(box);
    originOffset = box.Centre();
    // Cameras stay where they were in job coordinates.
    const Point3D shift = oldOffset.Minus(originOffset);
    // If the offset goes from 100 to 300 in x, a view point at 50 moves to -150, which is still
    // 150 in the job. The pivot must move by the same amount.
    for (int32_t i = 0; i < viewports.Count(); ++i) {
        Camera3D& camera = viewports.Items()[i]->camera;
        camera.SetViewPoint(camera.ViewPoint().Plus(shift));
        camera.SetPivot(camera.Pivot().Plus(shift));
    }
    if (rebuild)
        Rebuild();
}

// The scene radius of a scene box: half its diagonal with the margin, rounded
// up to the unit step.
double JobOpenGL3DView::RadiusOf(const Rect3D& box) const
{
    // Rounding acts on the diameter: a diagonal of 1234 with a margin of 0.1 gives 1357.4, with
    // step 10 then 1360, and a radius of 680. A step of 0 turns rounding off.
    double diagonal = box.MinCorner().DistanceTo(box.MaxCorner()) * (1 + extentMargin);
    const double step = extentRounding == -1 ? (ViewSetup().IsImperial() ? 1.0 : 10.0)
                                             : double(extentRounding);
    if (step > 0)
        diagonal = std::ceil(diagonal / step) * step;
    // A box without size still gets a positive radius, which the projection and the fit
    // calculation need.
    if (diagonal <= 0)
        diagonal = step > 0 ? step : 1.0;
    return diagonal / 2;
}

bool JobOpenGL3DView::TakeIntoScene(const Rect3D& box)
{
    // On the scene box's faces counts as inside.
    if (box.xMin >= sceneBox.xMin && box.xMax <= sceneBox.xMax && box.yMin >= sceneBox.yMin &&
        box.yMax <= sceneBox.yMax && box.zMin >= sceneBox.zMin && box.zMax <= sceneBox.zMax)
        return false;
    Rect3D grown = sceneBox;
    grown.ExtendByBox(box);
    const double oldRadius = sceneRadius;
    sceneBox = grown;
    sceneRadius = RadiusOf(grown);
    // A parallel camera shows twice the scene radius over its zoom across
    // the viewport: its zoom follows the radius so that the scale stays.
    const double scale = oldRadius > 0 ? sceneRadius / oldRadius : 1.0;
    // Growing from radius 500 to 750 takes zoom 2 to 3: the width shown stays 500 while the far
    // plane goes from 4000 to 9000. Perspective cameras need no change, as the radius does not
    // enter their field of view.
    for (int32_t i = 0; i < viewports.Count(); ++i) {
        Camera3D& camera = viewports.Items()[i]->camera;
        if (camera.IsOrthographic() && std::isfinite(scale) && scale > 0)
            camera.SetZoom(camera.Zoom() * scale);
    }
    Rebuild();
    return true;
}

void JobOpenGL3DView::SetStandardView(int32_t index, int32_t animate, int32_t fit, int32_t redraw)
{
    Camera3D& camera = CurrentCamera();
    // A start already kept is not overwritten, so several changes before AnimateCamera play as one
    // move from the first position.
    if (animate && !transitionPending) {
        transitionStart.Assign(camera, true);
        transitionPending = 1;
    }
    // Read before the preset is set, so that the user's zoom can be put back when no fit is
    // wanted.
    const double zoom = camera.Zoom();
    const Rect3D glBox = ToGLCoordinates(sceneBox);
    camera.SetPreset(index, &glBox);
    if (fit)
        ZoomToFit(0, 8);
    else
        camera.SetZoom(zoom);
    if (redraw)
        Rebuild();
}

int32_t JobOpenGL3DView::AnimateCamera(double durationMs)
{
    if (!transitionPending)
        return 0;
    transitionPending = 0;
    Camera3D& camera = CurrentCamera();
    Camera3D to;
    // The current camera is itself moved for each frame, so the target has to be copied first.
    to.Assign(camera, true);
    Camera3D from;
    from.Assign(transitionStart, true);
    const double distance = sceneRadius > 0 ? 2 * sceneRadius : 1.0;
    const CameraTransition move(distance, from.ViewPoint(), from.Forward(), to.ViewPoint(),
                                to.Forward(), from.Up(), to.Up());
    LARGE_INTEGER frequency, start, now;
    const bool precise = QueryPerformanceFrequency(&frequency) && QueryPerformanceCounter(&start);
    const DWORD startTicks = GetTickCount();
    int32_t frames = 0;
    for (;;) {
        double elapsed = double(GetTickCount() - startTicks);
        if (precise && QueryPerformanceCounter(&now))
            elapsed = double(now.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
        // Progress follows elapsed time, so slow drawing gives fewer frames, not a longer move. A
        // duration of 0 or less goes straight to the end in one pass.
        const double t = durationMs > 0 ? std::fmin(1.0, elapsed / durationMs) : 1.0;
        Point3D eye, direction, up;
        move.Interpolate(t, eye, direction, up);
        camera.SetViewPoint(eye);
        camera.SetAxes(direction, up);
        camera.SetZoom(from.Zoom() + (to.Zoom() - from.Zoom()) * t);
        if (Handle() && glContext)
            RenderFrame(1, 1);
        ++frames;
        if (t >= 1 || (GetAsyncKeyState(VK_ESCAPE) & 0x8000))
            break;
    }
    // Sets the exact target, also when Escape stopped the move halfway.
    camera.Assign(to, true);
    return frames;
}

void JobOpenGL3DView::RecentreOnCursor()
{
    Camera3D& camera = CurrentCamera();
    const Point3D target = cursorPoint.Minus(originOffset);
    Point3D shift = target.Minus(camera.Pivot());
    Point3D along;
    shift.SplitAlong(along, camera.Forward());
    // Pivot and view point move by the same sideways shift, so viewing direction and distance stay
    // as they were.
    camera.SetPivot(camera.Pivot().Plus(shift));
    camera.SetViewPoint(camera.ViewPoint().Plus(shift));
    Repaint();
}

void JobOpenGL3DView::ZoomToFit(int32_t animate, int32_t marginPixels)
{
    Camera3D& camera = CurrentCamera();
    if (animate && !transitionPending) {
        transitionStart.Assign(camera, true);
        transitionPending = 1;
    }
    const Rect3D glBox = ToGLCoordinates(sceneBox);
    const Point3D centre = glBox.Centre();
    // Half extents are measured along the camera's own right and up axes, so the fit works for any
    // orientation.
    double halfX = 0, halfY = 0;
    for (int32_t i = 0; i < 8; ++i) {
        const Point3D v = glBox.Corner(i).Minus(centre);
        halfX = std::fmax(halfX, std::fabs(v.Dot(camera.Right())));
        halfY = std::fmax(halfY, std::fabs(v.Dot(camera.Up())));
    }
    camera.SetPivot(centre);
    camera.SetViewPoint(centre.Minus(camera.Forward().Times(2 * sceneRadius)));
    int32_t r[4];
    GetViewportRect(r, activeViewport);
    const double w = r[2] - r[0], h = r[3] - r[1];
    // The longer side counts because the square viewport maps the scene diameter onto it.
    const double side = w > h ? w : h;
    // A window too small for the margins keeps its zoom; the camera has been centred by then.
    if (side <= 2 * marginPixels)
        return;
    const double usableW = w - 2 * marginPixels, usableH = h - 2 * marginPixels;
    // The tighter direction decides. For 800 x 600, margin 8, radius 680 and half extents 400 and
    // 300, the width allows 1.67 and the height 1.65, so 1.65 is used. A direction without extent
    // sets no limit.
    double zoom = 1e30;
    if (halfX > 1e-9)
        zoom = std::fmin(zoom, sceneRadius * usableW / (side * halfX));
    if (halfY > 1e-9)
        zoom = std::fmin(zoom, sceneRadius * usableH / (side * halfY));
    if (zoom >= 1e30)
        zoom = 1;
    camera.SetZoom(zoom);
    Repaint();
}

void JobOpenGL3DView::ZoomBy(double factor)
{
    // Zero or a negative factor would leave a zoom from which no valid parallel projection can be
    // built.
    if (factor <= 0)
        return;
    Camera3D& camera = CurrentCamera();
    camera.SetZoom(camera.Zoom() * factor);
    Repaint();
}
