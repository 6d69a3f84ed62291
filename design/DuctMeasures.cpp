/*
 * Works out a section's flow area in two steps: the section version reads only the sizes its shape
 * uses, and the size version applies the formula, so the latter also serves sizes not yet on a
 * section.
 */
#include "design/DuctMeasures.h"

#include "core/VokMath.h"
#include "design/LineSection.h"

double DuctFlowAreaOf(int32_t shape, double width, double depth, double diameter)
{
    if (shape == LineSection::ShapeRound)
        return diameter > 0 ? MathPi * diameter * diameter / 4 : 0;
    if (shape == LineSection::ShapeFlatOval) {
        const double a = width < depth ? width : depth;
        const double b = width < depth ? depth : width;
        // For 300 by 100, a is 100 and b 300: 7854 for the two round ends plus 20000 between them.
        return MathPi * a * a / 4 + (b - a) * a;
    }
    return width * depth;
}

double DuctFlowArea(const LineSection& section)
{
    const int32_t shape = section.GetShape();
    if (shape == LineSection::ShapeRound) {
        int32_t isRound = 0;
        double diameter = 0;
        if (!section.GetRoundSize(isRound, diameter))
            return 0;
        return DuctFlowAreaOf(shape, 0, 0, diameter);
    }
    int32_t isRectangular = 0;
    double width = 0;
    double depth = 0;
    if (!section.GetRectangularSize(isRectangular, width, depth))
        return 0;
    return DuctFlowAreaOf(shape, width, depth, 0);
}
