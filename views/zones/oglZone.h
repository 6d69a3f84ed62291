// oglZone: the scene object of one zone: it draws the zone's contours (and,
// once laid out, its ceiling grid lines) in the zone's plane, takes picks on
// them and opens the zone's dialog as its properties.
#ifndef VOK_VIEWS_ZONES_OGLZONE_H
#define VOK_VIEWS_ZONES_OGLZONE_H

#include "views/scene/oglDrawable.h"

class ZoneObj;
class oglBaseContainer;

class oglZone : public oglDrawable
{
public:
    oglZone(ZoneObj* zone, ManualNestJob* fromJob);
    ~oglZone() override;

    int32_t Build(JobOpenGL3DView* view, int32_t flag) override;
    int32_t GetPassCount(JobOpenGL3DView* view) override;
    int32_t Draw(JobOpenGL3DView* view, int32_t pass, int32_t drawStyle,
                 int32_t transparent) override;
    void DrawOutline(JobOpenGL3DView* view) override;
    int32_t GetKind() const override { return KindZone; }
    int32_t GetPickNameCount(JobOpenGL3DView* view) override { return 1; }
    // Runs the zone dialog; 1 on OK (the zone is laid out again).
    int32_t EditProperties(Window* window) override;
    VokText GetName() const override;
    int64_t GetObjectId() const override;
    Rect3D GetBounds(JobOpenGL3DView* view) override;
    int32_t IsEmpty() const override;
    oglDrawable* Clone(JobOpenGL3DView* view, int32_t flag) override;

    ZoneObj* Zone() const { return static_cast<ZoneObj*>(object); }
    // The point of the zone's plane, at the plane height, that the ray
    // from the eye through the job point meets; false when it runs along it.
    bool PickOnPlane(JobOpenGL3DView* view, const Point3D& jobPoint, Point2D& planePoint) const;

    // The height above the zone's plane at which the outline is drawn.
    double planeHeight = 0;
    // While set, the outline's points are drawn as markers.
    int32_t pointMarkers = 0;
    // How the last properties dialog closed: 0 plain, 1 fill, 2 clear.
    int32_t lastDialogResult = 0;

private:
    void CompileLists(JobOpenGL3DView* view);
};

#endif
