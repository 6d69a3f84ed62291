// NCTransform: maps sheet coordinates to rounded machine coordinates of an
// NC generator (origin corner, offset, rotation, step, relative mode) and
// back, and keeps the current position in both systems.
#ifndef VOK_MANUFACTURE_NC_NCTRANSFORM_H
#define VOK_MANUFACTURE_NC_NCTRANSFORM_H

#include <cstdint>

class NCTransform
{
public:
    NCTransform();

    void Init(int32_t corner, double width, double height, double originX, double originY);
    double Round(double v) const;
    double SetStep(double step);
    double Step() const { return m_step; }

    void ToMachine(double x, double y, double* mx, double* my) const;
    void MoveTo(double x, double y);
    void ToSheet(double mx, double my, double* x, double* y) const;
    void SetOrigin(double x, double y, double rotation);
    void SetOriginAt(double x, double y);
    void SetOffset(double originX, double originY, double rotation);
    // Changes the rotation only; SetOrigin is the call that also converts the machine position.
    void SetRotation(double rotation) { m_rotation = rotation; }

    int32_t SetCorner(int32_t corner);
    int32_t Corner() const { return m_corner; }
    int32_t SwapCorner();
    int32_t SetAbsolute();
    int32_t SetRelative();
    bool IsAbsolute() const { return m_absolute != 0; }

    double Width() const { return m_width; }
    double Height() const { return m_height; }
    double SheetX() const { return m_sheetX; }
    double SheetY() const { return m_sheetY; }
    double MachineX() const { return m_machineX; }
    double MachineY() const { return m_machineY; }
    double OriginX() const { return m_originX; }
    double OriginY() const { return m_originY; }

    double AngleToMachine(double a) const;
    double AngleToSheet(double a) const;

    void SetTube(double diameter, double length);
    void SetTubeValues(double a, double b);
    void SetTubeAngleOffset(double a) { m_tubeAngleOffset = a; }
    void SetAxialKept(bool kept) { m_axialKept = kept ? 1 : 0; }
    void SetAngleReversed(bool reversed) { m_angleReversed = reversed ? 1 : 0; }
    void TubeToSpace(double axial, double angle, double* p, double* y, double* z) const;
    void SpaceToTube(double axial, double y, double z, double* p, double* angle) const;

private:
    void Orient(double x, double y, double* u, double* v) const;
    void Unorient(double u, double v, double* x, double* y) const;
    double CornerStep() const;

    // 1, 2 or 3; any other value leaves the axes as they are on the sheet.
    int32_t m_corner;
    double m_width;
    double m_height;
    // Smallest unit of the output; must stay above zero, since Round divides by it.
    double m_step;
    // The origin is held in oriented coordinates, after the corner is applied, not in sheet
    // coordinates.
    double m_originX;
    double m_originY;
    // In degrees, as it is added to the corner's 90, 180 or 270.
    double m_rotation;
    // Position measured from the origin along the rotated axes; relative output is the difference
    // from it.
    double m_machineX;
    double m_machineY;
    // The same position on the sheet, set by MoveTo from the rounded machine position.
    double m_sheetX;
    double m_sheetY;
    // 0 makes ToMachine and ToSheet work relative to the machine position.
    int32_t m_absolute;
    double m_tubeDiameter;
    double m_tubeRadius;
    double m_tubeLength;
    // Added to the angle after any reversal, in degrees.
    double m_tubeAngleOffset;
    double m_tubeValueA;
    double m_tubeValueB;
    // 0 measures the axial position from the other end: 100 on a length of 6000 becomes 5900.
    int32_t m_axialKept;
    // Nonzero counts the angle the other way round, as 360 less the angle.
    int32_t m_angleReversed;
};

#endif
