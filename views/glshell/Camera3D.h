// Camera3D: how a 3D view looks at the scene: an orthonormal viewing frame,
// a view point and a pivot, an orthographic zoom or a perspective field of
// view, the standard presets and the fly state. Saved views, fly spots and
// undo steps keep copies of it.
#ifndef VOK_VIEWS_GLSHELL_CAMERA3D_H
#define VOK_VIEWS_GLSHELL_CAMERA3D_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class Rect3D;
class StoreArchive;

// Told of zoom changes; its answer becomes SetZoom's result.
class CameraZoomListener
{
public:
    virtual ~CameraZoomListener() {}
    virtual int32_t OnZoom(double zoom, double zoomMin, double zoomMax) = 0;
};

class Camera3D : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 22010701;
    static constexpr int32_t Orthographic = 1;
    static constexpr int32_t Perspective = 2;
    // The preset of a free turn.
    static constexpr int32_t FreePreset = 10;

    Camera3D();
    Camera3D(const Camera3D& other);
    Camera3D& operator=(const Camera3D& other) { return Assign(other, true); }
    ~Camera3D() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();
    Camera3D* Clone() const { return new Camera3D(*this); }

    Camera3D& Assign(const Camera3D& other, bool withIdentity);
    // The view alone, without marking the camera changed (replays).
    void CopyView(const Camera3D& other);

    const Point3D& Forward() const { return forward; }
    const Point3D& Up() const { return up; }
    const Point3D& Right() const { return right; }
    const Point3D& ViewPoint() const { return viewPoint; }
    void SetViewPoint(const Point3D& p) { viewPoint = p; dirty = 1; }
    const Point3D& Pivot() const { return pivot; }
    void SetPivot(const Point3D& p) { pivot = p; }
    const Point3D& Eye() const { return eye; }
    double Zoom() const { return zoom; }
    int32_t SetZoom(double z);
    double FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(double f) { fieldOfView = f; dirty = 1; }
    int32_t Projection() const { return projection; }
    int32_t SetProjection(int32_t p);
    bool IsOrthographic() const { return projection == Orthographic; }
    bool IsPerspective() const { return projection == Perspective; }
    int32_t Preset() const { return preset; }
    bool IsIsometricPreset() const { return (preset >= 6 && preset <= 10) || preset == 106; }
    // One of the axis and isometric presets, not a free turn.
    bool IsStandardView() const { return preset != FreePreset; }
    double Distance() const { return distance; }
    const VokText& Name() const { return name; }
    void SetName(const VokText& text) { name = text; }
    int32_t IsDirty() const { return dirty; }
    void ClearDirty() { dirty = 0; }
    const Matrix3D& ViewMatrix() const { return viewMatrix; }

    // ---- the frame ---------------------------------------------------------------
    void SetAxes(const Point3D& f, const Point3D& u);
    void SetUp(Point3D v);
    void SetForward(Point3D v);
    void RotateAbout(const Point3D& axis, double angle);
    void Pitch(double a);
    void Yaw(double a);
    void Roll(double a);
    // A standard view centred on the box (null: the origin, distance 1).
    void SetPreset(int32_t code, const Rect3D* box);

    // ---- the model-view ------------------------------------------------------------
    void ComputeEye(double d);
    // gluLookAt from the eye, the orthographic scale about the eye; the
    // caller has set up the projection.
    void Apply(double d);

    // ---- movement ------------------------------------------------------------------
    void Move(double r, double u, double f);
    void Walk(double r, double u, double f);
    void AddOrigin(const Point3D& v);
    void RemoveOrigin(const Point3D& v);
    void StopFlying();
    void FlyStep(double elapsedMs, bool walk, bool controlDown, double speedFactor);

    // Angles folded into [0, 360).
    static double NormaliseAngle(double a);

    // ---- fields, in order ------------------------------------------------------------
    double pitch, yaw, roll;
    double fieldOfView;
    double zoom;
    Point3D forward, up, right;
    Point3D viewPoint;
    double accelTime, brakeTime, maxSpeed, coastTime;
    Point3D velocity;
    Point3D angularRate;
    int32_t accelerateForward, accelerateBackward;
    int32_t preset;
    int32_t projection;
    int32_t viewSide;
    double distance;
    double annotationSize;
    int32_t viewerMode;
    int32_t ownerValue;
    int32_t dirty;
    Point3D eye;
    Point3D pivot;
    Matrix3D viewMatrix;
    VokText name;
    double zoomMin, zoomMax;
    int32_t zoomMinOn, zoomMaxOn;
    CameraZoomListener* zoomListener;
    DynPtrArray<VokText> layerNames{true};
    int64_t ownerStamp;
};

#endif
