// The pattern factory: a new fitting by pattern number, and the start-up
// registration of the fitting and model classes by class id.
#ifndef VOK_PATTERNS_MODEL_PATTERNFACTORY_H
#define VOK_PATTERNS_MODEL_PATTERNFACTORY_H

#include <cstdint>

class Pattern;

// The sub-assembly pattern, made only when the caller allows it.
constexpr int32_t SubAssemblyPatternNumber = 937;
// Text of the trace line for a known number that gave no object.
constexpr int32_t PatternNotMadeTextId = 364;

// A new fitting of the number's class, constructed with the number. known
// is 1 for a number of the class table (also when no object came of it: no
// memory, its family is not built, or 937 without allowSubAssembly), else 0.
Pattern* CreatePatternByNumber(int32_t patternNumber, int32_t allowSubAssembly, int32_t& known);
// As CreatePatternByNumber, set up when asked; a known number without an
// object writes a trace line. The caller owns the result.
Pattern* CreatePattern(int32_t patternNumber, int32_t allowSubAssembly, int32_t setUp);

// Registers every fitting class that a built family bound to its creators;
// twice adds nothing.
void RegisterPatternClasses();
// Registers the classes of the pattern model and its 3D model that the
// build holds, and the take-off setting "ShowVolume".
void RegisterPatternModelClasses();

// The take-off setting "ShowVolume": 0 until the registered settings are
// read.
int32_t& PatternShowVolumeSetting();

#endif
