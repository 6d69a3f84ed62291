/*
 * Turns the lines handed to the Init methods into one stored dimension. Each Init method picks a
 * kind and packs its lines into an array; Fill copies the ends and styles, derives the label
 * position and length from the first line, and ends by calling SetTextDirection. That last method
 * can also be called alone to turn the label later.
 */
#include "patterns/model3d/Dimension3D.h"

Dimension3D::Dimension3D()
    : Def3D(256, 0), kind(0), value(256), dimIndex(-1), lineStyles{0, 0, 0},
      measuredValue(0), zeroDirection(0), furtherFlag(0)
{
    for (double& s : scales)
        s = 1.0;
}

Point3D& Dimension3D::PointAt(int32_t i)
{
    // Indices 0 to 5 run start, end, start, end through the three lines: 3 gives lines[1][1], the
    // end of the second line. Index 6, like any index out of range, gives the text position.
    if (i >= 0 && i < 6)
        return lines[i / 2][i % 2];
    return textPosition;
}

void Dimension3D::Fill(int32_t newKind, int32_t index, int32_t newValue,
                       const Line3D* const* parts, int32_t count, const Point3D* direction)
{
    value = newValue;
    dimIndex = index;
    kind = newKind;
    SetViewMask(newValue);
    for (int32_t i = 0; i < 3; ++i) {
        // Slots past count are reset too, so refilling a three-line dimension as a linear one
        // leaves no old extension lines behind.
        const Line3D* line = i < count ? parts[i] : nullptr;
        lines[i][0] = line ? line->GetStart() : Point3D();
        lines[i][1] = line ? line->GetEnd() : Point3D();
        lineStyles[i] = line ? line->GetStyle() : 0;
    }
    const Point3D& a = lines[0][0];
    const Point3D& b = lines[0][1];
    textPosition = Point3D((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    // A line from (0, 0, 0) to (4, 0, 0) puts the text at (2, 0, 0) and measures 4. Moving a point
    // later through PointAt does not update this value.
    measuredValue = a.DistanceTo(b);
    SetTextDirection(direction);
}

void Dimension3D::InitLinear(int32_t index, int32_t newValue, const Line3D& line,
                             const Point3D* direction)
{
    const Line3D* parts[1] = {&line};
    Fill(KindLinear, index, newValue, parts, 1, direction);
}

void Dimension3D::InitLinearReversed(int32_t index, int32_t newValue, const Line3D& line,
                                     const Point3D* direction)
{
    const Line3D* parts[1] = {&line};
    Fill(KindLinearReversed, index, newValue, parts, 1, direction);
}

void Dimension3D::InitExtended(int32_t index, int32_t newValue, const Line3D& line,
                               const Line3D& first, const Line3D& second,
                               const Point3D* direction)
{
    const Line3D* parts[3] = {&line, &first, &second};
    Fill(KindExtended, index, newValue, parts, 3, direction);
}

void Dimension3D::InitExtendedBase(int32_t index, int32_t newValue, const Line3D& line,
                                   const Line3D& first, const Line3D& second,
                                   const Point3D* direction)
{
    const Line3D* parts[3] = {&line, &first, &second};
    Fill(KindExtendedBase, index, newValue, parts, 3, direction);
}

void Dimension3D::SetTextDirection(const Point3D* direction)
{
    // Cleared first, so a real direction given after a zero one drops the old mark.
    zeroDirection = 0;
    if (!direction) {
        textDirection = Point3D();
        return;
    }
    textDirection = *direction;
    if (textDirection.IsWithin(0.001))
        zeroDirection = 1;
}
