// ValueListCell: a grid cell that chooses one of a list of named integer
// values (database numbers, codes) in a drop-down list, bound to the value.
#ifndef VOK_GUI_DATAVIEWS_VALUELISTCELL_H
#define VOK_GUI_DATAVIEWS_VALUELISTCELL_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "gui/dataviews/ValueCells.h"

class ValueListCell : public BoundCell
{
public:
    ValueListCell(MultiBox* grid, int32_t* variable, int32_t tabOrder);

    // Offered in the order added.
    void AddChoice(const VokText& text, int32_t value);
    // Drops every choice (an open list empties too); the value stays.
    void ClearChoices();
    int32_t ChoiceCount() const { return m_values.Count(); }
    // -1 when the value names no choice.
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

#endif
