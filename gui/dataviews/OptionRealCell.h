// OptionRealCell: a grid cell that edits a double either as a typed number
// or by choosing one of a list of named values (choice codes), in an
// editable drop-down.
#ifndef VOK_GUI_DATAVIEWS_OPTIONREALCELL_H
#define VOK_GUI_DATAVIEWS_OPTIONREALCELL_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "gui/dataviews/ValueCells.h"

class OptionRealCell : public BoundCell
{
public:
    // A range of both 0 means none; decimals as for RealCell.
    OptionRealCell(MultiBox* grid, double* variable, double minimum, double maximum,
                   int32_t minDecimals, int32_t maxDecimals, bool feetInches, int32_t tabOrder);

    // Offered in the order added.
    void AddChoice(const VokText& text, double value);
    int32_t ChoiceCount() const { return m_values.Count(); }
    // -1 when the value names no choice.
    int32_t FindChoice(double value) const;
    double ChoiceValue(int32_t i) const;
    const VokText& ChoiceText(int32_t i) const;

    HWND CreateControl(HWND grid, int32_t id) override;
    int32_t DropHeight() const override { return 160; }
    bool OnControlNotify(int32_t code) override;
    VokText DisplayText() const override;

    // A named value is in range whatever the range.
    using DataStore::IsInRange;
    bool IsInRange(double value) override;

    // The value the text stands for: a choice's text (case ignored) or a
    // number; false, and value left alone, when it is neither.
    bool ParseText(const VokText& text, double& value) const;

protected:
    void ToControl() override;
    void FromControl() override;

private:
    DynArray<VokText> m_texts;
    DynArray<double> m_values;
};

#endif
