// ChoiceCells: grid cells for whole numbers: typed within a range, or
// chosen from a stepped range.
#ifndef VOK_GUI_DATAVIEWS_CHOICECELLS_H
#define VOK_GUI_DATAVIEWS_CHOICECELLS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dataviews/ValueListCell.h"

// A typed whole number; a range of both 0 means none.
class IntCell : public TextCell
{
public:
    IntCell(MultiBox* grid, int32_t* variable, int32_t minimum, int32_t maximum,
            int32_t tabOrder);
};

// A choice of the values from minimum to maximum in steps.
class IntSpinCell : public ValueListCell
{
public:
    IntSpinCell(MultiBox* grid, int32_t* variable, int32_t minimum, int32_t maximum,
                int32_t step, int32_t tabOrder);
};

#endif
