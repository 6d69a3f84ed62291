// CADEndInfo3D: the marker of one end of a 3D model: its end number, the
// end's centre and the direction pointing out of the item.
#ifndef VOK_PATTERNS_CADENDINFO3D_H
#define VOK_PATTERNS_CADENDINFO3D_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"

class AffineTransform3D;
class Matrix3D;

class CADEndInfo3D
{
public:
    static constexpr int32_t KindValue = 8;

    CADEndInfo3D();
    CADEndInfo3D(int32_t endNumber, const Point3D& position, const Point3D& direction);

    int32_t GetKind() const { return KindValue; }
    int32_t GetEndNumber() const { return endNumber; }
    void SetEndNumber(int32_t n) { endNumber = n; }
    const Point3D& GetPosition() const { return position; }
    const Point3D& GetDirection() const { return direction; }
    // The point one unit out from the end along its direction.
    Point3D GetDirectionPoint() const { return position.Plus(direction); }

    CADEndInfo3D* Clone() const { return new CADEndInfo3D(*this); }
    void Translate(Point3D offset) { position.Add(offset); }
    // X, then Y, then Z about the pivot (origin: null); the direction turns too.
    void Rotate(const Point3D* pivot, double ax, double ay, double az);
    // Turns about the end's own axis through its position.
    void RotateAboutAxis(double angle);
    void Transform(const AffineTransform3D& t);
    // Extends (min, max) by the position under m (none: as it is).
    void ExtendBounds(Point3D& min, Point3D& max, const Matrix3D* m) const;
    bool IsFinite() const;

private:
    int32_t endNumber;
    Point3D position;
    Point3D direction;
};

#endif
