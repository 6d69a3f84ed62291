// RectDamperElement: the single-blade damper in a rectangular duct drawn in
// 3D: a blade of diamond section on its spindle stubs, a lever or quadrant
// handle with its dimensions, and, when asked, the lines where the blade's
// outline meets the duct walls.
#ifndef VOK_PATTERNS_ELEMENTS_RECTDAMPERELEMENT_H
#define VOK_PATTERNS_ELEMENTS_RECTDAMPERELEMENT_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class RectDamperElement : public PatternElement
{
public:
    // A handle size of this takes the default of the handle kind.
    static constexpr double DefaultSize = 1000000.0;

    RectDamperElement(Pattern* owner, int32_t flatBlade, double span, double chord,
                      double edgeThickness, double clearance, double spindleDiameter,
                      double bladeAngle, int32_t rotated, int32_t handleKind, double handleWidth,
                      double handleSection, double handleReach, int32_t handleOnMinusSide);
    ~RectDamperElement() override;

    void SetDimNumbers(int32_t width, int32_t section, int32_t reach);
    using Pattern::Build3D;
    void Build3D(Pattern3D* model, const Point3D& origin, int32_t wallLines);

    Point3D bladePoints[12];
    Point3D centre;
    Point3D handlePoint;
    double span;
    double chord;
    double edgeThickness;
    double clearance;
    double spindleDiameter;
    double bladeAngle;
    double handleWidth;
    double handleSection;
    double handleReach;
    int32_t rotated;
    int32_t handleOnMinusSide;
    int32_t flatBlade;
    int32_t handleKind;
    int32_t dimWidth;
    int32_t dimSection;
    int32_t dimReach;

private:
    void BuildBlade(Pattern3D* model);
    // Handles on the side s (+1 or -1) of the spindle.
    void BuildLever(Pattern3D* model, double s);
    void BuildQuadrant(Pattern3D* model, double s);
    void AddHandleDims(Pattern3D* model, double s);
    void AddWallLines(Pattern3D* model);
};

#endif
