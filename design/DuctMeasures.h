// The flow area of a design-line section's cross-section by its shape, and
// the duct-section arithmetic the design lines size with.
#ifndef VOK_DESIGN_DUCTMEASURES_H
#define VOK_DESIGN_DUCTMEASURES_H

#include "job/itemprops/FlowCalc.h"

class LineSection;

// Round: pi d^2 / 4; flat oval: pi a^2 / 4 + (b - a) a with a the smaller
// side; otherwise width x depth. 0 for sizes that are not set.
double DuctFlowArea(const LineSection& section);
double DuctFlowAreaOf(int32_t shape, double width, double depth, double diameter);

#endif
