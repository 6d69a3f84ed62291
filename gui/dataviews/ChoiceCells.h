// ChoiceCells: grid cells for whole numbers: typed within a range, chosen
// from a stepped range, or chosen from named values.
#ifndef VOK_GUI_DATAVIEWS_CHOICECELLS_H
#define VOK_GUI_DATAVIEWS_CHOICECELLS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "gui/dataviews/ValueCells.h"

// A typed whole number; a range of both 0 means none.
class IntCell : public TextCell
{
public:
    IntCell(MultiBox* grid, int32_t* variable, int32_t minimum, int32_t maximum,
            int32_t tabOrder);
};

// A drop-down of named values bound to an int; a value no entry names
// shows empty and is kept until another is chosen.
class ValueChoiceCell : public BoundCell
{
public:
    ValueChoiceCell(MultiBox* grid, int32_t* variable, int32_t tabOrder);
    // Offered in the order added.
    void AddChoice(const VokText& text, int32_t value);
    int32_t ChoiceCount() const { return m_values.Count(); }
    // -1 when the value names no entry.
    int32_t FindChoice(int32_t value) const;

    HWND CreateControl(HWND grid, int32_t id) override;
    int32_t DropHeight() const override { return 160; }
    bool OnControlNotify(int32_t code) override;
    VokText DisplayText() const override;

protected:
    void ToControl() override;
    void FromControl() override;

private:
    DynArray<VokText> m_texts;
    DynArray<int32_t> m_values;
};

// A choice of the values from minimum to maximum in steps.
class IntSpinCell : public ValueChoiceCell
{
public:
    IntSpinCell(MultiBox* grid, int32_t* variable, int32_t minimum, int32_t maximum,
                int32_t step, int32_t tabOrder);
};

#endif
