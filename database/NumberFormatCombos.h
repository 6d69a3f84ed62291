// FormatCombo and PrecisionCombo: combos that choose a linear number format
// (1 scientific to 5 fractional) or a number of decimal places (0 to 8);
// -1 stands for the default in both. Each entry is a sample of its code.
#ifndef VOK_DATABASE_NUMBERFORMATCOMBOS_H
#define VOK_DATABASE_NUMBERFORMATCOMBOS_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/controls/ComboBox.h"

// The sample text of a format (kind 0) or precision (kind 1) code; empty
// for a code without one.
VokText NumberFormatSample(int32_t kind, int32_t code);

class FormatCombo : public ComboBox
{
public:
    FormatCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable);
    FormatCombo(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                int32_t* variable);
    void Fill();
};

class PrecisionCombo : public ComboBox
{
public:
    PrecisionCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable);
    PrecisionCombo(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                   int32_t* variable);
    void Fill();
};

#endif
