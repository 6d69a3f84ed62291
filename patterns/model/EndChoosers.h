// The choosers fittings ask when the user adds an end: the shape of a new
// connector box end and the wall of a new design straight end, each picked
// in the select-combo dialog. Installed once at program start.
#ifndef VOK_PATTERNS_MODEL_ENDCHOOSERS_H
#define VOK_PATTERNS_MODEL_ENDCHOOSERS_H

#include <cstdint>

class Window;

bool ChooseBoxEndShape(Window* parent, const int32_t* shapes, int32_t& choice);
// Without sides only the notice that the straight takes no added ends is
// shown; false then.
bool ChooseStraightEndSide(Window* parent, const int32_t* sides, int32_t& choice);
void InstallEndChoosers();

#endif
