/*
 * Maintains a viewpoint with three perpendicular axes (forward, up, right) and turns them into an
 * OpenGL modelview matrix. SetPreset establishes a standard view; the turning methods change two
 * axes and rebuild the third by a cross product, so rounding errors do not build up into a skewed
 * view. Moves act on viewPoint, and Apply derives the actual eye from it according to the
 * projection. FlyStep advances speed, rotation and position by one time step, using those same
 * turning and moving methods. Many of the changing methods raise dirty to mark the view as
 * changed.
 */
#include "views/glshell/Camera3D.h"

#include <cmath>

#include "geometry/kernel/Rect3D.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"
#include "views/opengl/OpenGLLibrary.h"

namespace {

const double kPi = 3.14159265358979323846;

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// v turned right-handed by angle degrees about the unit axis.
Point3D Turned(const Point3D& v, Point3D axis, double angle)
{
    // axis is a by-value copy, so the caller's vector keeps its length. The formula in the return
    // line holds only for a unit axis.
    axis.Normalise(false);
    const double c = std::cos(Radians(angle)), s = std::sin(Radians(angle));
    const Point3D k = axis;
    const Point3D cross(k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x);
    // Rodrigues' rotation formula. Turning (1,0,0) by 90 degrees about (0,0,1) leaves just the
    // cross term, (0,1,0).
    return v.Times(c).Plus(cross.Times(s)).Plus(k.Times(k.Dot(v) * (1 - c)));
}

Point3D UnitCrossOf(Point3D a, const Point3D& b)
{
    return a.UnitCross(b);
}

Point3D Normalised(Point3D v)
{
    v.Normalise(false);
    return v;
}

const uint32_t kGLModelview = 0x1700;
const uint32_t kGLModelviewMatrix = 0x0BA6;

} // namespace

Camera3D::Camera3D()
    : pitch(0), yaw(0), roll(0), fieldOfView(90), zoom(1), accelTime(1.0), brakeTime(1.0),
      maxSpeed(0), coastTime(1.0), accelerateForward(0), accelerateBackward(0), preset(0),
      projection(Orthographic), viewSide(0), distance(1), annotationSize(0), viewerMode(-1),
      ownerValue(0), dirty(1), zoomMin(1.0), zoomMax(1.0), zoomMinOn(0), zoomMaxOn(0),
      zoomListener(nullptr), ownerStamp(0)
{
    StopFlying();
    // Gives the axes, pivot and viewPoint their first values: looking down -z from (0,0,1) with y
    // up.
    SetPreset(0, nullptr);
}

Camera3D::Camera3D(const Camera3D& other) : Camera3D()
{
    Assign(other, true);
}

Camera3D::~Camera3D() {}

Storable* Camera3D::Create()
{
    return new Camera3D();
}

void Camera3D::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &Camera3D::Create, ClassIdValue, u"Camera3D");
}

Camera3D& Camera3D::Assign(const Camera3D& other, bool withIdentity)
{
    if (&other == this)
        return *this;
    pitch = other.pitch;
    yaw = other.yaw;
    roll = other.roll;
    accelTime = other.accelTime;
    brakeTime = other.brakeTime;
    maxSpeed = other.maxSpeed;
    coastTime = other.coastTime;
    velocity = other.velocity;
    angularRate = other.angularRate;
    accelerateForward = other.accelerateForward;
    accelerateBackward = other.accelerateBackward;
    preset = other.preset;
    projection = other.projection;
    eye = other.eye;
    viewSide = other.viewSide;
    zoom = other.zoom;
    fieldOfView = other.fieldOfView;
    forward = other.forward;
    up = other.up;
    right = other.right;
    viewPoint = other.viewPoint;
    distance = other.distance;
    pivot = other.pivot;
    dirty = 1;
    // Identity means the name, the owner fields and the layer names. Without it this camera takes
    // over the view and motion but remains the same named camera.
    if (withIdentity) {
        name = other.name;
        ownerStamp = other.ownerStamp;
        ownerValue = other.ownerValue;
        // Cleared first so that repeated assignment does not pile up names; the new entries are
        // separate copies.
        layerNames.DeleteAll();
        for (int32_t i = 0; i < other.layerNames.Count(); ++i)
            layerNames.InsertAt(new VokText(*other.layerNames.Items()[i]), -1);
    }
    annotationSize = other.annotationSize;
    viewerMode = other.viewerMode;
    zoomMin = other.zoomMin;
    zoomMax = other.zoomMax;
    zoomMinOn = other.zoomMinOn;
    zoomMaxOn = other.zoomMaxOn;
    // The pointer is shared, so after this both cameras report zoom changes to the same listener.
    zoomListener = other.zoomListener;
    return *this;
}

// Takes over orientation, position and lens settings, leaving distance, pivot, flight state and
// zoom limits alone. The zoom is copied directly, so it is neither clamped to this camera's limits
// nor reported to the listener.
void Camera3D::CopyView(const Camera3D& other)
{
    pitch = other.pitch;
    yaw = other.yaw;
    roll = other.roll;
    preset = other.preset;
    projection = other.projection;
    eye = other.eye;
    viewSide = other.viewSide;
    zoom = other.zoom;
    fieldOfView = other.fieldOfView;
    forward = other.forward;
    up = other.up;
    right = other.right;
    viewPoint = other.viewPoint;
}

void Camera3D::Serialise(StoreArchive& archive)
{
    archive.TransferObject(&viewPoint);
    archive.TransferObject(&up);
    archive.TransferObject(&right);
    archive.TransferDouble(zoom);
    archive.TransferDouble(fieldOfView);
    archive.Transfer(preset);
    archive.TransferObject(&forward);
    archive.TransferDouble(pitch);
    archive.TransferDouble(yaw);
    archive.TransferDouble(roll);
    archive.Transfer(projection);
    archive.Transfer(viewSide);
    archive.TransferText(name);
    archive.TransferDouble(distance);
    archive.TransferBytes(&ownerStamp, 8);
    archive.Transfer(ownerValue);
    archive.NextSection();
    archive.TransferTextList(layerNames);
    archive.TransferDouble(annotationSize);
    archive.Transfer(viewerMode);
    archive.EndObject();
    // The pivot is not stored, so one left from before the read must not be mixed with the new
    // viewpoint.
    if (archive.IsReading())
        pivot.SetZero();
}

int32_t Camera3D::SetZoom(double z)
{
    const double old = zoom;
    dirty = 1;
    zoom = z;
    bool clamped = false;
    // With a minimum of 0.5 switched on, asking for 0.2 gives 0.5 and counts as clamped. The
    // maximum is tested second, so it wins if the two limits cross.
    if (zoomMinOn && zoom < zoomMin) {
        zoom = zoomMin;
        clamped = true;
    }
    if (zoomMaxOn && zoom > zoomMax) {
        zoom = zoomMax;
        clamped = true;
    }
    // A clamped request is reported even when the zoom ends up where it was, so the listener
    // learns that the limit was hit. Its return value then replaces the clamped flag as the
    // result.
    if (zoomListener && (zoom != old || clamped))
        return zoomListener->OnZoom(zoom, zoomMin, zoomMax);
    return clamped ? 1 : 0;
}

int32_t Camera3D::SetProjection(int32_t p)
{
    const int32_t old = projection;
    projection = p;
    dirty = 1;
    // The former projection is returned so that a caller can switch temporarily and restore it.
    return old;
}

double Camera3D::NormaliseAngle(double a)
{
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 below.
    a = std::fmod(a, 360.0);
    if (a < 0)
        a += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which this folds to 0 to keep the
    // range half-open.
    return a >= 360.0 ? 0 : a;
}

void Camera3D::SetAxes(const Point3D& f, const Point3D& u)
{
    // Stored as given: the caller must pass unit vectors at right angles, because only right is
    // computed here.
    forward = f;
    up = u;
    right = UnitCrossOf(forward, up);
    preset = FreePreset;
    dirty = 1;
}

void Camera3D::SetUp(Point3D v)
{
    preset = FreePreset;
    v.Normalise(false);
    up = v;
    // Below 0.99 the axes are more than about 8 degrees apart, enough to keep the part of forward
    // that is perpendicular to the new up. Closer than that, the remainder would be too short to
    // give a reliable direction.
    if (std::fabs(forward.Dot(v)) < 0.99) {
        Point3D along;
        forward.SplitAlong(along, v);
        forward.Normalise(false);
    } else {
        // Uses the old right axis instead. Looking along (0,0,-1) with right (1,0,0), a new up of
        // (0,0,1) gives forward (0,1,0), and right comes out as (1,0,0) again.
        forward = UnitCrossOf(up, right);
    }
    right = UnitCrossOf(forward, up);
    dirty = 1;
}

void Camera3D::SetForward(Point3D v)
{
    preset = FreePreset;
    v.Normalise(false);
    forward = v;
    // Mirrors SetUp: here forward is fixed and up gives way. With right (1,0,0), looking straight
    // down y along (0,-1,0) gives up (0,0,-1).
    if (std::fabs(up.Dot(v)) < 0.99) {
        Point3D along;
        up.SplitAlong(along, v);
        up.Normalise(false);
    } else {
        up = UnitCrossOf(forward, right).Negated();
    }
    right = UnitCrossOf(forward, up);
    dirty = 1;
}

void Camera3D::RotateAbout(const Point3D& axis, double angle)
{
    // Finds which camera axis lies near the rotation axis, turns the other two and rebuilds that
    // one last. The order matters because callers pass members such as up or right by reference:
    // the member serving as the axis must not change until both turns are done. Preset, angles and
    // dirty are left to the caller.
    if (std::fabs(up.Dot(axis)) > 0.75) {
        forward = Normalised(Turned(forward, axis, angle));
        right = Normalised(Turned(right, axis, angle));
        up = UnitCrossOf(forward, right).Negated();
    } else if (std::fabs(forward.Dot(axis)) > 0.75) {
        up = Normalised(Turned(up, axis, angle));
        right = Normalised(Turned(right, axis, angle));
        forward = UnitCrossOf(up, right);
    } else {
        forward = Normalised(Turned(forward, axis, angle));
        up = Normalised(Turned(up, axis, angle));
        right = UnitCrossOf(forward, up);
    }
}

void Camera3D::Pitch(double a)
{
    preset = FreePreset;
    pitch = NormaliseAngle(pitch + a);
    // A positive angle tips forward towards up: from the default view, 90 degrees gives forward
    // (0,1,0) and up (0,0,1). Forward must be computed before up is replaced, and right is the
    // turning axis, so it stays.
    forward = Normalised(forward.Times(std::cos(Radians(a))).Plus(up.Times(std::sin(Radians(a)))));
    up = UnitCrossOf(forward, right).Negated();
    dirty = 1;
}

void Camera3D::Yaw(double a)
{
    preset = FreePreset;
    yaw = NormaliseAngle(yaw + a);
    // A positive angle turns to the left, away from right: from the default view, 90 degrees gives
    // forward (-1,0,0) and right (0,0,-1).
    forward =
        Normalised(forward.Times(std::cos(Radians(a))).Minus(right.Times(std::sin(Radians(a)))));
    right = UnitCrossOf(forward, up);
    dirty = 1;
}

void Camera3D::Roll(double a)
{
    preset = FreePreset;
    roll = NormaliseAngle(roll + a);
    // A positive angle lifts right towards up: from the default view, 90 degrees gives right
    // (0,1,0) and up (-1,0,0), while forward is unchanged.
    right = Normalised(right.Times(std::cos(Radians(a))).Plus(up.Times(std::sin(Radians(a)))));
    up = UnitCrossOf(forward, right).Negated();
    dirty = 1;
}

void Camera3D::SetPreset(int32_t code, const Rect3D* box)
{
    preset = 0;
    // Until a new maximum is set, the acceleration flags in FlyStep have no speed to build up to.
    maxSpeed = 0;
    velocity.SetZero();
    angularRate.SetZero();
    pitch = yaw = roll = 0;
    fieldOfView = 90;
    // The turns below are all relative to these starting axes, so the reset must come before the
    // switch.
    forward.Set(0, 0, -1);
    up.Set(0, 1, 0);
    right.Set(1, 0, 0);
    zoom = 1;
    if (box) {
        pivot = box->Centre();
        // Half the box diagonal: a flat box of 6 by 8 gives 5.
        distance = pivot.DistanceTo(box->MaxCorner());
    } else {
        pivot.SetZero();
        distance = 1;
    }
    switch (code) {
    case 0:
        viewSide = 0;
        break;
    case 1:
        RotateAbout(up, 180);
        viewSide = 0;
        break;
    case 2:
    case 102:
        // Tips the downward view up to look along +y with z up.
        RotateAbout(right, 90);
        viewSide = 1;
        break;
    case 3:
        RotateAbout(right, 90);
        RotateAbout(up, 180);
        viewSide = 1;
        break;
    case 103:
        RotateAbout(right, 270);
        viewSide = 1;
        break;
    case 4:
        RotateAbout(forward, 90);
        RotateAbout(right, 90);
        viewSide = 2;
        break;
    case 5:
        RotateAbout(forward, 270);
        RotateAbout(right, 90);
        viewSide = 2;
        break;
    case 104:
        RotateAbout(up, 270);
        viewSide = 2;
        break;
    case 105:
        RotateAbout(up, 90);
        viewSide = 2;
        break;
    case 6:
    case 10:
        // The second turn uses the right axis as already turned by the first, so the order cannot
        // be swapped. The result looks along about (0.61, 0.61, -0.5), which is 30 degrees below
        // the horizontal.
        RotateAbout(forward, 45);
        RotateAbout(right, 60);
        break;
    case 7:
        RotateAbout(forward, 315);
        RotateAbout(right, 60);
        break;
    case 8:
        RotateAbout(forward, 225);
        RotateAbout(right, 60);
        break;
    case 9:
        RotateAbout(forward, 135);
        RotateAbout(right, 60);
        break;
    case 106:
        RotateAbout(up, 315);
        RotateAbout(right, 330);
        break;
    default:
        break;
    }
    // Steps back from the pivot along the final view direction, so the pivot is in the centre of
    // the view.
    viewPoint = pivot.Minus(forward.Times(distance));
    preset = code;
    dirty = 1;
}

void Camera3D::ComputeEye(double d)
{
    eye = viewPoint;
    distance = d;
    // In an orthographic view, depth does not alter the picture, so the eye keeps just its
    // sideways offset from the pivot and is set d behind it. With the pivot at 0, forward
    // (0,0,-1), viewPoint (3,2,50) and d 10, the eye becomes (3,2,10).
    if (projection == Orthographic && d != 0) {
        Point3D side = viewPoint.Minus(pivot);
        Point3D along;
        side.SplitAlong(along, forward);
        eye = pivot.Minus(forward.Times(d)).Plus(side);
    }
}

void Camera3D::Apply(double d)
{
    ComputeEye(d);
    OpenGLLibrary& gl = OpenGLLib;
    gl.WRAP_glMatrixMode(kGLModelview);
    gl.WRAP_glLoadIdentity();
    const Point3D target = eye.Plus(forward);
    gl.WRAP_gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
    double m[16] = {};
    // Read back before the zoom is applied, so viewMatrix holds the pure rotation. OpenGL stores
    // matrices by column, hence the groups starting at 0, 4 and 8; the translation in 12 to 14 is
    // not taken.
    gl.WRAP_glGetDoublev(kGLModelviewMatrix, m);
    viewMatrix.axes[0].Set(m[0], m[1], m[2]);
    viewMatrix.axes[1].Set(m[4], m[5], m[6]);
    viewMatrix.axes[2].Set(m[8], m[9], m[10]);
    if (projection == Orthographic) {
        // Scales about the eye and not the world origin, so zooming does not shift the view
        // sideways. The last translation is the first to act on a vertex.
        gl.WRAP_glTranslated(eye.x, eye.y, eye.z);
        gl.WRAP_glScaled(zoom, zoom, zoom);
        gl.WRAP_glTranslated(-eye.x, -eye.y, -eye.z);
    }
}

void Camera3D::Move(double r, double u, double f)
{
    if (r != 0)
        viewPoint.Add(right.Times(r));
    if (u != 0)
        viewPoint.Add(up.Times(u));
    if (f != 0)
        viewPoint.Add(forward.Times(f));
    dirty = 1;
}

void Camera3D::Walk(double r, double u, double f)
{
    // Movement follows the horizontal direction of the view, and normalising keeps the pace the
    // same when looking up or down: forward (0.6, 0, -0.8) becomes (1,0,0), so f of 2 moves 2
    // along x. Height changes follow world z, not the camera's up.
    Point3D flatForward(forward.x, forward.y, 0), flatRight(right.x, right.y, 0);
    flatForward.Normalise(false);
    flatRight.Normalise(false);
    viewPoint.Add(flatForward.Times(f));
    viewPoint.Add(flatRight.Times(r));
    viewPoint.Add(Point3D(0, 0, 1).Times(u));
    dirty = 1;
}

void Camera3D::AddOrigin(const Point3D& v)
{
    viewPoint.Add(v);
    dirty = 1;
    // Replaced, not shifted: the pivot becomes the origin v itself, and RemoveOrigin puts it back
    // to zero.
    pivot = v;
}

void Camera3D::RemoveOrigin(const Point3D& v)
{
    viewPoint.Subtract(v);
    dirty = 1;
    pivot.SetZero();
}

void Camera3D::StopFlying()
{
    accelerateForward = accelerateBackward = 0;
    velocity.SetZero();
    angularRate.SetZero();
}

namespace {

// A decayed speed stops at 0 when it crosses it; values within 0.01 of 0
// count as not positive.
double Decayed(double speed, double coastTime, double t)
{
    const bool wasPositive = speed > 0.01;
    // Loses the fraction t / coastTime per step: speed 2 with a coast time of 1 drops to 1.8 after
    // 0.1 s. A step longer than the coast time would reverse the sign, which the next test turns
    // into a stop. coastTime must not be 0, which FlyStep checks.
    const double next = speed - speed / coastTime * t;
    if (next == 0 || (next > 0) != wasPositive)
        return 0;
    return next;
}

} // namespace

void Camera3D::FlyStep(double elapsedMs, bool walk, bool controlDown, double speedFactor)
{
    const double t = elapsedMs / 1000.0;
    // A coast time of 0 leaves the speeds constant; the rotation and movement below still take
    // place.
    if (coastTime != 0) {
        double brake = maxSpeed / brakeTime, accel = maxSpeed / accelTime, top = maxSpeed;
        if (controlDown) {
            brake *= 10 * speedFactor;
            accel *= 10 * speedFactor;
            top *= 10 * speedFactor;
        }
        double& speed = velocity.z;
        const int s = speed > 0.01 ? 1 : (speed < -0.01 ? -1 : 0);
        if (accelerateForward) {
            // Against the present motion the camera brakes first. On reaching 0 the flag is
            // cleared, so it halts there and sets off in the new direction only when the flag is
            // set again.
            if (s < 0) {
                speed = std::fmin(0.0, speed + brake * t);
                if (speed == 0)
                    accelerateForward = 0;
            } else {
                // At maxSpeed 5 and accelTime 1, a step of 0.1 s adds 0.5 until 5 is reached. When
                // the control key is released, top shrinks and a higher speed is cut to it at
                // once.
                speed = std::fmin(top, speed + accel * t);
            }
        } else if (accelerateBackward) {
            if (s <= 0) {
                speed = std::fmax(-top, speed - accel * t);
            } else {
                speed = std::fmax(0.0, speed - brake * t);
                if (speed == 0)
                    accelerateBackward = 0;
            }
        } else if (speed != 0) {
            speed = Decayed(speed, coastTime, t);
        }
        if (velocity.x != 0)
            velocity.x = Decayed(velocity.x, coastTime, t);
        if (velocity.y != 0)
            velocity.y = Decayed(velocity.y, coastTime, t);
    }
    // Negligible rates are skipped, since even a tiny turn would change preset to FreePreset. The
    // turns come before the movement, so the step follows the new axes.
    if (!angularRate.IsWithin(0.001)) {
        Roll(t * angularRate.z);
        Yaw(t * angularRate.y);
        Pitch(t * angularRate.x);
    }
    if (walk) {
        Walk(t * velocity.x, t * velocity.y, t * velocity.z);
    } else {
        Move(t * velocity.x, 0, 0);
        Move(0, t * velocity.y, 0);
        Move(0, 0, t * velocity.z);
    }
}
