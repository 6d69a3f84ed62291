// EditTextPrompt: the small modal dialog that asks for one value (a text, a
// real number or an integer) with a prompt, an input control, OK and Cancel.
// The variable is written only when the user presses OK.
#ifndef VOK_GUI_CONTROLS_EDITTEXTPROMPT_H
#define VOK_GUI_CONTROLS_EDITTEXTPROMPT_H

#include "core/DynPtrArray.h"
#include "gui/dialogs/FormDialog.h"

class Control;

// One entry offered for a real question: a name and its value.
struct NamedValue
{
    VokText name;
    double value;
};

class EditTextPrompt : public FormDialog
{
public:
    // A text: choices may be null; allowTyping makes the list editable;
    // editHeight above 0 asks for a multi-line edit of that height in pixels.
    EditTextPrompt(Window* parent, const char16_t* caption, const char16_t* prompt,
                   VokText* variable, DynPtrArray<VokText>* choices, int32_t allowTyping,
                   int32_t editHeight, int32_t password);
    // An integer chosen from a list by position.
    EditTextPrompt(Window* parent, const char16_t* caption, const char16_t* prompt,
                   int32_t* variable, DynPtrArray<VokText>* choices);
    // A real number; bounds 0 and 0 mean no range.
    EditTextPrompt(Window* parent, const char16_t* caption, const char16_t* prompt,
                   double* variable, int32_t minDecimals, int32_t maxDecimals, double minimum,
                   double maximum);
    // An integer, typed or with a spinner (step 0 = none); bounds 0 and 0 mean no range.
    EditTextPrompt(Window* parent, const char16_t* caption, const char16_t* prompt,
                   int32_t* variable, int32_t minimum, int32_t maximum, int32_t spinStep);
    ~EditTextPrompt() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    // Drops the control objects when the dialog window goes.
    LRESULT OnMessage(const WinMessage& message) override;

    void AddOption(const char16_t* name, double value);
    void ClearOptions();
    int32_t OptionCount() const { return m_options.Count(); }

    // The input control while the dialog window exists, else null.
    Control* InputControl() const { return m_input; }

private:
    void Init(const char16_t* caption, const char16_t* prompt);
    // A made control joins the list of objects dropped with the window.
    Control* Keep(Control* control);
    void DeleteControls();
    void FitPrompt();

    VokText m_title;
    VokText m_prompt;
    VokText* m_textVariable;
    DynPtrArray<VokText>* m_choices;
    DynPtrArray<NamedValue> m_options;
    int32_t m_allowTyping;
    int32_t m_editHeight;
    double* m_realVariable;
    double m_realMinimum;
    double m_realMaximum;
    int32_t m_minDecimals;
    int32_t m_maxDecimals;
    int32_t* m_intVariable;
    int32_t m_intMinimum;
    int32_t m_intMaximum;
    int32_t m_spinStep;
    int32_t m_password;
    Control* m_input;
    DynPtrArray<Control> m_made;
};

#endif
