// Dimension3D: one annotated dimension of a model: its measured line (and
// extension or leg lines), where the label goes and which way it faces.
#ifndef VOK_PATTERNS_MODEL3D_DIMENSION3D_H
#define VOK_PATTERNS_MODEL3D_DIMENSION3D_H

#include <cstdint>

#include "core/VokText.h"
#include "patterns/model3d/Def3D.h"

class Dimension3D : public Def3D
{
public:
    static constexpr uint32_t ClassIdValue = 1511;
    enum : int32_t {
        KindLinear = 1, KindExtended = 2, KindExtendedBase = 3, KindAngleLines = 4,
        KindArc = 5, KindLinearReversed = 6
    };

    Dimension3D();
    int32_t GetKind() const override { return KindDimension; }
    Def3D* Clone() const override { return new Dimension3D(*this); }
    // The three lines' ends, then the text position.
    int32_t PointCount() const override { return 7; }
    Point3D& PointAt(int32_t i) override;
    using Def3D::PointAt;

    // Kind 1 (6 reversed): the line measured; the text at its middle.
    void InitLinear(int32_t index, int32_t value, const Line3D& line, const Point3D* direction);
    void InitLinearReversed(int32_t index, int32_t value, const Line3D& line,
                            const Point3D* direction);
    // Kinds 2 and 3: the dimension line and its two extension lines.
    void InitExtended(int32_t index, int32_t value, const Line3D& line, const Line3D& first,
                      const Line3D& second, const Point3D* direction);
    void InitExtendedBase(int32_t index, int32_t value, const Line3D& line, const Line3D& first,
                          const Line3D& second, const Point3D* direction);
    // None, or one within 0.001 of zero on every axis, faces no way.
    void SetTextDirection(const Point3D* direction);

    int32_t GetDimensionKind() const { return kind; }
    int32_t GetValue() const { return value; }
    int32_t GetDimIndex() const { return dimIndex; }
    const Point3D& GetTextPosition() const { return textPosition; }
    double GetMeasuredValue() const { return measuredValue; }
    const Point3D& GetTextDirection() const { return textDirection; }
    bool HasNoDirection() const { return zeroDirection != 0; }
    Point3D LineStart(int32_t line) const { return lines[Clamp(line)][0]; }
    Point3D LineEnd(int32_t line) const { return lines[Clamp(line)][1]; }
    int32_t LineStyle(int32_t line) const { return lineStyles[Clamp(line)]; }

    VokText label;
    int32_t option = 0;
    double arcStart = 0;        // angles of the arc a dimension may carry
    double arcEnd = 0;
    double scales[7];

private:
    Dimension3D(const Dimension3D&) = default;
    static int32_t Clamp(int32_t i) { return i < 0 ? 0 : (i > 2 ? 2 : i); }
    void Fill(int32_t newKind, int32_t index, int32_t newValue, const Line3D* const* parts,
              int32_t count, const Point3D* direction);

    int32_t kind;
    int32_t value;
    int32_t dimIndex;
    Point3D lines[3][2];
    int32_t lineStyles[3];
    Point3D textPosition;
    double measuredValue;
    Point3D textDirection;
    int32_t zeroDirection;
    int32_t furtherFlag;
};

#endif
