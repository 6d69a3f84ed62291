// CameraTransition: the poses between two cameras, for animating a change of
// camera: the eye swings round the point where the two sight lines come
// closest, the view direction turns with it and the up vector separately.
#ifndef VOK_VIEWS_GLSHELL_CAMERATRANSITION_H
#define VOK_VIEWS_GLSHELL_CAMERATRANSITION_H

#include "geometry/kernel/Point3D.h"

class CameraTransition
{
public:
    // distance: how far ahead of each eye its look-at point lies.
    CameraTransition(double distance, const Point3D& fromEye, const Point3D& fromDirection,
                     const Point3D& toEye, const Point3D& toDirection, const Point3D& fromUp,
                     const Point3D& toUp);

    // The pose at the fraction t, clamped to [0, 1].
    void Interpolate(double t, Point3D& eye, Point3D& direction, Point3D& up) const;
    // The angle from reference to v turning about axis, in [0, 360).
    static double AngleAbout(const Point3D& v, const Point3D& reference, const Point3D& axis);
    // v turned about axis by the angle, its length kept (v at right angles
    // to the axis).
    static Point3D RotateAbout(const Point3D& v, double angle, const Point3D& axis);

    Point3D fromEye, toEye;
    Point3D fromDirection, toDirection;
    Point3D fromUp, toUp;
    double distance;
};

#endif
