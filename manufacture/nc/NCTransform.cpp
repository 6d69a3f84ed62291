/*
 * Converts between sheet coordinates and the coordinates written into an NC program. A point is
 * oriented to the chosen corner, loses the origin, is rotated and rounded, and in relative mode
 * also loses the current machine position; ToSheet walks the same path backwards without rounding.
 * MoveTo records the position that relative values are measured from, so a caller asks ToMachine
 * for a move first and calls MoveTo afterwards. The tube functions stand apart and use only the
 * tube fields.
 */
#include "manufacture/nc/NCTransform.h"

#include <cmath>

#include "core/VokMath.h"
#include "manufacture/nc/NCAngle.h"

// The step starts above zero because Round divides by it.
NCTransform::NCTransform()
    : m_corner(0), m_width(3000.0), m_height(1500.0), m_step(0.001), m_originX(0.0), m_originY(0.0),
      m_rotation(0.0), m_machineX(0.0), m_machineY(0.0), m_sheetX(0.0), m_sheetY(0.0), m_absolute(0),
      m_tubeDiameter(0.0), m_tubeRadius(0.0), m_tubeLength(0.0), m_tubeAngleOffset(0.0),
      m_tubeValueA(0.0), m_tubeValueB(0.0), m_axialKept(0), m_angleReversed(0)
{
}

void NCTransform::Init(int32_t corner, double width, double height, double originX, double originY)
{
    m_corner = corner;
    m_width = width;
    m_height = height;
    m_step = 0.001;
    m_rotation = 0.0;
    m_machineX = 0.0;
    m_machineY = 0.0;
    m_absolute = 0;
    m_tubeDiameter = m_tubeRadius = m_tubeLength = m_tubeAngleOffset = 0.0;
    m_tubeValueA = m_tubeValueB = 0.0;
    m_axialKept = 0;
    m_angleReversed = 0;
    m_originX = 0.0;
    m_originY = 0.0;
    double ox = 0.0, oy = 0.0;
    // Origin, rotation and machine position are zero at this point, so ToMachine only orients and
    // rounds. At corner 3 of a 3000 by 1500 sheet the point (2900, 1400) becomes the origin (100,
    // 100).
    ToMachine(originX, originY, &ox, &oy);
    m_originX = ox;
    m_originY = oy;
}

// Nearest multiple of the step, halves away from zero; working on the absolute value treats both
// signs alike. With step 0.001, -1.2346 splits into 1.234 and a rest of 0.0006, which gives
// -1.235.
double NCTransform::Round(double v) const
{
    double a = std::fabs(v);
    double whole = std::floor(a / m_step) * m_step;
    double rest = a - whole;
    if (rest >= m_step / 2.0)
        whole += m_step;
    return v < 0.0 ? -whole : whole;
}

double NCTransform::SetStep(double step)
{
    double old = m_step;
    // Stored first, because Round below already has to use the new step, which must be above zero.
    m_step = step;
    m_width = Round(m_width);
    m_height = Round(m_height);
    return old;
}

// Corner 1 of a 1500 high sheet takes (100, 200) to (1300, 100).
void NCTransform::Orient(double x, double y, double* u, double* v) const
{
    switch (m_corner) {
    case 1:
        *u = m_height - y;
        *v = x;
        break;
    case 2:
        *u = y;
        *v = m_width - x;
        break;
    case 3:
        *u = m_width - x;
        *v = m_height - y;
        break;
    default:
        *u = x;
        *v = y;
        break;
    }
}

// Undoes Orient case by case: at corner 1, (1300, 100) gives (100, 200) again. A change to one
// switch needs its counterpart in the other.
void NCTransform::Unorient(double u, double v, double* x, double* y) const
{
    switch (m_corner) {
    case 1:
        *x = v;
        *y = m_height - u;
        break;
    case 2:
        *x = m_width - v;
        *y = u;
        break;
    case 3:
        *x = m_width - u;
        *y = m_height - v;
        break;
    default:
        *x = u;
        *y = v;
        break;
    }
}

void NCTransform::ToMachine(double x, double y, double* mx, double* my) const
{
    double u = 0.0, v = 0.0;
    Orient(x, y, &u, &v);
    u -= m_originX;
    v -= m_originY;
    RotatePoint(&u, &v, -m_rotation);
    // Rounded before the position is subtracted, so relative moves do not add up rounding errors.
    // Targets 0.3334, 0.6668 and 1.0002 give the moves 0.333, 0.334 and 0.333, together exactly
    // 1.000.
    u = Round(u);
    v = Round(v);
    if (!m_absolute) {
        u -= m_machineX;
        v -= m_machineY;
    }
    *mx = u;
    *my = v;
}

void NCTransform::MoveTo(double x, double y)
{
    double u = 0.0, v = 0.0;
    Orient(x, y, &u, &v);
    u -= m_originX;
    v -= m_originY;
    if (m_rotation != 0.0)
        RotatePoint(&u, &v, -m_rotation);
    m_machineX = Round(u);
    m_machineY = Round(v);
    // Goes back from the rounded values, so the stored sheet position is the place the machine
    // reaches, not the one asked for.
    u = m_machineX;
    v = m_machineY;
    if (m_rotation != 0.0)
        RotatePoint(&u, &v, m_rotation);
    Unorient(u + m_originX, v + m_originY, &m_sheetX, &m_sheetY);
}

void NCTransform::ToSheet(double mx, double my, double* x, double* y) const
{
    if (!m_absolute) {
        mx += m_machineX;
        my += m_machineY;
    }
    RotatePoint(&mx, &my, m_rotation);
    Unorient(mx + m_originX, my + m_originY, x, y);
}

void NCTransform::SetOrigin(double x, double y, double rotation)
{
    // The machine position is taken back to oriented coordinates with the old origin and rotation,
    // then expressed in the new ones, so it still names the same place. Unrotated at corner 0,
    // machine X 10 with origin 5 becomes -5 when the origin moves to 20.
    double u = m_machineX, v = m_machineY;
    RotatePoint(&u, &v, m_rotation);
    u += m_originX;
    v += m_originY;
    Orient(x, y, &m_originX, &m_originY);
    m_rotation = rotation;
    u -= m_originX;
    v -= m_originY;
    RotatePoint(&u, &v, -m_rotation);
    m_machineX = u;
    m_machineY = v;
}

void NCTransform::SetOriginAt(double x, double y)
{
    double ox = 0.0, oy = 0.0;
    ToMachine(x, y, &ox, &oy);
    m_originX = ox;
    m_originY = oy;
}

// Takes the origin as already oriented and leaves the machine position alone, unlike SetOrigin.
void NCTransform::SetOffset(double originX, double originY, double rotation)
{
    m_originX = originX;
    m_originY = originY;
    m_rotation = rotation;
}

int32_t NCTransform::SetCorner(int32_t corner)
{
    int32_t old = m_corner;
    m_corner = corner;
    return old;
}

int32_t NCTransform::SwapCorner()
{
    int32_t old = m_corner;
    // Exchanges 0 with 3 and 1 with 2, which reverses both axes.
    m_corner = 3 - m_corner;
    return old;
}

int32_t NCTransform::SetAbsolute()
{
    int32_t old = m_absolute;
    m_absolute = 1;
    return old;
}

int32_t NCTransform::SetRelative()
{
    int32_t old = m_absolute;
    m_absolute = 0;
    return old;
}

// The turn of the oriented frame against the sheet, taken from the corner
// table: corner 1 turns directions by 90, corner 2 by 270 and corner 3 by 180.
double NCTransform::CornerStep() const
{
    switch (m_corner) {
    case 1:
        return 90.0;
    case 2:
        return 270.0;
    case 3:
        return 180.0;
    default:
        return 0.0;
    }
}

// With corner 1 and a rotation of 30, a direction of 45 becomes 45 + 90 - 30 = 105.
double NCTransform::AngleToMachine(double a) const
{
    return NormaliseDegrees(a + CornerStep() - m_rotation);
}

// The result is not normalised: 0 at corner 2 without rotation gives -270.
double NCTransform::AngleToSheet(double a) const
{
    return a - CornerStep() + m_rotation;
}

void NCTransform::SetTube(double diameter, double length)
{
    m_tubeDiameter = diameter;
    m_tubeLength = length;
    m_tubeRadius = diameter / 2.0;
}

void NCTransform::SetTubeValues(double a, double b)
{
    m_tubeValueA = a;
    m_tubeValueB = b;
}

void NCTransform::TubeToSpace(double axial, double angle, double* p, double* y, double* z) const
{
    *p = m_axialKept ? axial : m_tubeLength - axial;
    // The reversal comes before the offset: angle 30 with offset 10 gives 340 when reversed. Angle
    // and offset are in degrees.
    double t = (m_angleReversed ? 360.0 - angle : angle) + m_tubeAngleOffset;
    *y = m_tubeRadius * SinDeg(t);
    *z = m_tubeRadius * CosDeg(t);
}

void NCTransform::SpaceToTube(double axial, double y, double z, double* p, double* angle) const
{
    *p = m_axialKept ? axial : m_tubeLength - axial;
    // Takes the offset out before the reversal, the opposite order to TubeToSpace: 340 less 10 is
    // 330, and reversed that is 30.
    double a = DirectionAngle(y, z) - m_tubeAngleOffset;
    *angle = m_angleReversed ? 360.0 - a : a;
}
