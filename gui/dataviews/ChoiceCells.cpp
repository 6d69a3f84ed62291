/*
 * Builds grid cells for whole numbers, one typed and one filled with a list of choices when
 * constructed.
 */
#include "gui/dataviews/ChoiceCells.h"

#include <windows.h>

IntCell::IntCell(MultiBox* grid, int32_t* variable, int32_t minimum, int32_t maximum,
                 int32_t tabOrder)
    : TextCell(grid, nullptr, tabOrder)
{
    if (minimum != 0 || maximum != 0)
        SetRange(minimum, maximum);
    if (variable) {
        BindInt(variable);
        DataStore::Load();
    }
}

IntSpinCell::IntSpinCell(MultiBox* grid, int32_t* variable, int32_t minimum, int32_t maximum,
                         int32_t step, int32_t tabOrder)
    : ValueListCell(grid, variable, tabOrder)
{
    // A step below 1 would keep the loop from ending. From 1 to 10 in steps of 4 gives 1, 5 and 9.
    if (step < 1)
        step = 1;
    for (int32_t v = minimum; v <= maximum; v += step) {
        VokText text;
        text.Format(u"%i", v);
        AddChoice(text, v);
    }
}
