// DevelopmentChecks: what every developed fitting must hold, whatever its
// shape: closed contours, holes winding against their outer contour, finite
// coordinates, the same parts from a second development and, where the
// surface is known, a developed area equal to it within the facet error.
#ifndef VOK_TESTING_PATTERNBENCH_DEVELOPMENTCHECKS_H
#define VOK_TESTING_PATTERNBENCH_DEVELOPMENTCHECKS_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/DynPtrArray.h"

class Island;
class Part;
class Pattern;
class Pattern3D;

struct DevelopmentCheckInput
{
    // The area of the surface the parts cover; 0 or below skips the check.
    double surfaceArea = 0;
    // The developed area may differ from it by this share.
    double facetError = 0.01;
    // Points closer than this count as one.
    double tolerance = 1e-6;
};

// The faults of parts already developed, one line each; empty when sound.
std::vector<std::string> CheckParts(DynPtrArray<Part>* parts, const DevelopmentCheckInput& input);
// Only the faults of coordinates that are not finite (for parts of bad
// dims, whose other faults are expected).
std::vector<std::string> NonFiniteFaults(DynPtrArray<Part>* parts);
// The faults as one text, a line each; empty when there are none.
std::string FaultText(const std::vector<std::string>& faults);
// Develops the pattern twice and checks the parts; the faults, one line each.
std::vector<std::string> CheckDevelopment(Pattern& pattern, const DevelopmentCheckInput& input);
// Where a class's surface is known: its area from the fitting's dims.
typedef double (*KnownSurfaceFunction)(Pattern& pattern);
// Replaces what the class had.
void RegisterKnownSurface(uint32_t classId, KnownSurfaceFunction surface);
// 0 when the class has none.
double KnownSurfaceArea(Pattern& pattern);
// Where a class makes no parts by design for some of its numbers (pipework
// that is bought in, not made): true for those.
typedef bool (*DevelopsNothingFunction)(Pattern& pattern);
void RegisterDevelopsNothing(uint32_t classId, DevelopsNothingFunction test);
bool DevelopsNothing(Pattern& pattern);
// Where a class's model has no faces by design (symbols, an empty
// placeholder): true for those.
void RegisterModelWithoutFaces(uint32_t classId, DevelopsNothingFunction test);
bool ModelHasNoFaces(Pattern& pattern);

// One edge of a part's outer contour: a run of Sections of one kind.
struct PartEdge
{
    int32_t kind = 0;     // 0 plain, 1 connector, 2 seam
    int32_t number = 0;   // connector or seam number
    int32_t side = 0;     // seam side
    double length = 0;
};
// The edges of the part's outer contour in drawing order; consecutive
// Sections of the same kind, number and side form one edge.
std::vector<PartEdge> OuterEdges(Part& part);
// The traced length of an island's contour.
double ContourLength(const Island& island);

// Outer contours less holes over every part.
double DevelopedArea(DynPtrArray<Part>* parts);
// Summed area of the model's faces.
double ModelSurfaceArea(const Pattern3D& model);

#endif
