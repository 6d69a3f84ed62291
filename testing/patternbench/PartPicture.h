// PartPicture: a picture of developed parts for people who would rather look
// than read: the parts side by side, outer contours black, holes red, marks
// and fold lines blue, written as a PNG file.
#ifndef VOK_TESTING_PATTERNBENCH_PARTPICTURE_H
#define VOK_TESTING_PATTERNBENCH_PARTPICTURE_H

#include <cstdint>

#include "core/DynPtrArray.h"

class Part;

// Into the current folder; false when there is nothing to draw or the file
// could not be written.
bool WritePartsPicture(DynPtrArray<Part>* parts, const char* fileName, int32_t width = 1600,
                       int32_t height = 900);

#endif
