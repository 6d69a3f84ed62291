// Cells of the item information panel beside the grid's own: a number with
// named choices (or a list of them only), a whole number, a switch and a
// specification that keeps the number it came with. Each holds its value
// while its editor is closed and is drawn by the panel.
#ifndef VOK_JOB_ITEMPROPS_ITEMINFOCELLS_H
#define VOK_JOB_ITEMPROPS_ITEMINFOCELLS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/SpecCombo.h"
#include "gui/dataviews/ValueCells.h"

// A real number, typed or picked; a choice stands for its own value. With
// pickOnly the value is one of the choices (a select list).
class InfoRealCell : public BoundCell
{
public:
    InfoRealCell(double* variable, double minimum, double maximum, int32_t minDecimals,
                   int32_t maxDecimals, bool feetInches, bool pickOnly = false);
    // The same over a whole number.
    InfoRealCell(int32_t* variable, double minimum, double maximum, int32_t decimals);

    void AddChoice(const VokText& text, double value);
    int32_t ChoiceCount() const { return m_values.Count(); }
    // The choice of the value, -1 when it has none.
    int32_t FindChoice(double value) const;
    void SetFeetInches(bool on) { SetImperial(on ? 1 : 0); }

    HWND CreateControl(HWND parent, int32_t id) override;
    int32_t DropHeight() const override { return m_values.Count() > 0 ? 100 : 0; }
    bool OnControlNotify(int32_t code) override;
    VokText DisplayText() const override;
    // A text that is neither a number nor a choice fails; so does a number
    // outside the range (choices pass).
    bool Validate() override;
    int32_t Save() override;

    // The value a text stands for; false for a text that is none.
    bool Parse(const VokText& text, double& out) const;
    VokText TextOf(double value) const;

protected:
    void ToControl() override;
    void FromControl() override;

private:
    DynArray<double> m_values;
    DynPtrArray<VokText> m_texts{true};
    int32_t m_pickOnly;
    int32_t m_valid;
};

// A whole number typed in an edit, within an optional range.
class IntSpinCell : public BoundCell
{
public:
    IntSpinCell(int32_t* variable, double minimum, double maximum);

    HWND CreateControl(HWND parent, int32_t id) override;
    bool OnControlNotify(int32_t code) override;
    VokText DisplayText() const override;
    bool Validate() override;
    int32_t Save() override;

protected:
    void ToControl() override;
    void FromControl() override;

private:
    int32_t m_valid;
};

// A check box that stores onValue when ticked and 0 otherwise.
class SwitchCell : public BoundCell
{
public:
    SwitchCell(int32_t* variable, const VokText& caption, int32_t onValue);

    HWND CreateControl(HWND parent, int32_t id) override;
    bool OnControlNotify(int32_t code) override;
    VokText DisplayText() const override { return m_caption; }
    bool IsOn() const { return HeldInt() == m_onValue; }

protected:
    void ToControl() override;
    void FromControl() override;

private:
    VokText m_caption;
    int32_t m_onValue;
};

// A specification chosen by number. The number the record came with passes
// validation even when the database lacks it or the filters leave it out,
// so a row over a missing entry keeps working and keeps its value.
class InfoSpecCell : public SpecCell
{
public:
    InfoSpecCell(MultiBox* grid, int32_t* variable, SpecDatabase* database, int32_t kind,
                 bool none, bool special);
    int32_t Load() override;
    bool Validate() override;

private:
    int32_t m_loaded;
};

#endif
