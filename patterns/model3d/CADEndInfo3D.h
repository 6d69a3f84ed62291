// CADEndInfo3D: the marker of one end of a 3D model: its end number, the
// end's position and base point, and the points one unit along its outward,
// second and third axes, all in model coordinates.
#ifndef VOK_PATTERNS_CADENDINFO3D_H
#define VOK_PATTERNS_CADENDINFO3D_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"

class AffineTransform3D;
class ConnDef;
class Matrix3D;

class CADEndInfo3D
{
public:
    static constexpr int32_t KindValue = 8;

    CADEndInfo3D();
    // Outward along direction; second and third axes unknown (at the position).
    CADEndInfo3D(int32_t endNumber, const Point3D& position, const Point3D& direction);
    // The end at position with end angle a: outward along a + 90 degrees in
    // the XY plane; second axis along a (a - 180 reversed) for kind 0, down
    // for kind 1, up for kind 2; third axis outward x second.
    CADEndInfo3D(const Point3D& position, double a, int32_t endNumber, const Point3D& basePoint,
                 int32_t reverse, int32_t axisKind, int32_t extra);

    int32_t GetKind() const { return KindValue; }
    int32_t GetEndNumber() const { return endNumber; }
    void SetEndNumber(int32_t n) { endNumber = n; }
    const Point3D& GetPosition() const { return position; }
    const Point3D& GetBasePoint() const { return basePoint; }
    int32_t GetAxisKind() const { return axisKind; }
    int32_t IsReversed() const { return reverse; }
    int32_t GetExtra() const { return extra; }
    int32_t GetMemberIndex() const { return memberIndex; }
    void SetMemberIndex(int32_t i) { memberIndex = i; }
    int32_t GetConnectorIndex() const { return connectorIndex; }
    void SetConnectorIndex(int32_t i) { connectorIndex = i; }

    // Outward point less the position, as stored (not normalised).
    Point3D GetDirection() const { return outwardPoint.Minus(position); }
    const Point3D& GetDirectionPoint() const { return outwardPoint; }
    // The outward point, or with unit the unit outward vector.
    Point3D GetOutward(bool unit) const;
    // Unit vectors from the position to the stored axis points.
    Point3D GetSecondAxis() const;
    Point3D GetThirdAxis() const;
    const Point3D& GetSecondPoint() const { return secondPoint; }
    const Point3D& GetThirdPoint() const { return thirdPoint; }

    // v is a vector; with relative the current position is added.
    void SetPosition(const Point3D& p) { position = p; }
    void SetOutwardPoint(const Point3D& v, bool relative);
    void SetSecondPoint(const Point3D& v, bool relative);
    void SetThirdPoint(const Point3D& v, bool relative);

    CADEndInfo3D* Clone() const { return new CADEndInfo3D(*this); }
    void Translate(Point3D offset);
    // X, then Y, then Z about the pivot (origin: null); every point turns.
    void Rotate(const Point3D* pivot, double ax, double ay, double az);
    // Turns the marker by angle degrees about the line through its position
    // and its outward point.
    void RotateAboutAxis(double angle);
    void Transform(const AffineTransform3D& t);
    // Where a connecting part meets this end with the connector fitted
    // (moved along the outward axis by the connector's draw values); the
    // position without a connector. half adds half the connector length.
    Point3D GetConnectionPoint(const ConnDef* connector, bool half) const;
    // Extends (min, max) by the position under m (none: as it is).
    void ExtendBounds(Point3D& min, Point3D& max, const Matrix3D* m) const;
    bool IsFinite() const;

private:
    int32_t endNumber;
    Point3D position;
    Point3D outwardPoint;
    Point3D secondPoint;
    Point3D thirdPoint;
    Point3D basePoint;
    int32_t axisKind;
    int32_t reverse;
    int32_t extra;
    int32_t memberIndex;      // -1: the item itself
    int32_t connectorIndex;   // -1: none
};

#endif
