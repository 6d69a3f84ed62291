// ModelPicture: a picture of a built 3D model for people who would rather
// look than read: an isometric view of every face outline (grey) and every
// line and arc of the model (black), written as a PNG file.
#ifndef VOK_TESTING_PATTERNBENCH_MODELPICTURE_H
#define VOK_TESTING_PATTERNBENCH_MODELPICTURE_H

#include <cstdint>

class Pattern3D;

// Into the current folder; false when there is nothing to draw or the file
// could not be written.
bool WriteModelPicture(const Pattern3D& model, const char* fileName, int32_t width = 1200,
                       int32_t height = 900);

#endif
