// IntEdit: a TextEdit bound to an int that lets only an optional sign and
// digits be typed; IntSpinEdit adds a spinner (the edit's own vertical bar)
// that steps the value within its range.
#ifndef VOK_GUI_CONTROLS_INTEDIT_H
#define VOK_GUI_CONTROLS_INTEDIT_H

#include "gui/controls/TextEdit.h"

class IntEdit : public TextEdit
{
public:
    // Bounds 0 and 0 mean no range; a null format means "%i".
    IntEdit(DialogFrame* dialog, int32_t controlId, int32_t* variable, double minimum,
            double maximum, const char16_t* format = nullptr);
    IntEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
            int32_t* variable, double minimum, double maximum, const char16_t* format = nullptr);
    ~IntEdit() override;

    int32_t CheckText(VokText& text, EditSel& selection) override;
    // Shows the value (or the value plus the shown one); the variable waits
    // for the next store. Returns 1.
    int32_t SetIntValue(int32_t value, int32_t relative) override;

protected:
    // The shared end of the constructors: format, range, binding and display.
    void SetUp(double minimum, double maximum, const char16_t* format);
    // Shows the bound value: load, CR LF, window text, focus default.
    void ShowLoaded();
};

class IntSpinEdit : public IntEdit
{
public:
    IntSpinEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                int32_t* variable, int32_t minimum, int32_t maximum, int32_t step);
    IntSpinEdit(DialogFrame* dialog, int32_t controlId, int32_t* variable, int32_t minimum,
                int32_t maximum, int32_t step);
    // Bound to a double, shown and stepped as a whole number.
    IntSpinEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                double* variable, int32_t minimum, int32_t maximum, int32_t step);
    IntSpinEdit(DialogFrame* dialog, int32_t controlId, double* variable, int32_t minimum,
                int32_t maximum, int32_t step);
    ~IntSpinEdit() override;

    bool Attach(HWND handle) override;

    void SetStep(int32_t step);
    int32_t Step() const { return m_step; }

    // The spinner moved.
    LRESULT OnSpin(const WinMessage& message);

private:
    void SetUpSpinner();

    int32_t m_busy;
    int32_t m_step;
};

#endif
