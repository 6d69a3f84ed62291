// OptionRealEdit: an editable combo box for a real number. The list offers
// named values; the user picks one (its name is shown) or types a number
// (checked, formatted and shown in an extra custom entry). A change made by
// the user is announced as VokEvtValueChanged (control id, 0).
#ifndef VOK_GUI_CONTROLS_OPTIONREALEDIT_H
#define VOK_GUI_CONTROLS_OPTIONREALEDIT_H

#include "core/DynArray.h"
#include "gui/controls/TextEdit.h"

class RealEdit;

class OptionRealEdit : public Control
{
public:
    // The option-value slot of the custom entry holds this marker.
    static constexpr double CustomMarker = 654546945.0;

    // None of the constructors loads: add the options, then Load.
    OptionRealEdit(DialogFrame* dialog, int32_t controlId, double* variable,
                   int32_t minDecimals, int32_t maxDecimals, double minimum, double maximum,
                   int32_t imperial);
    OptionRealEdit(DialogFrame* dialog, int32_t controlId, int32_t* variable, double minimum,
                   double maximum);
    OptionRealEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                   double* variable, int32_t minDecimals, int32_t maxDecimals, double minimum,
                   double maximum, int32_t imperial);
    OptionRealEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                   int32_t* variable, double minimum, double maximum, int32_t imperial);
    ~OptionRealEdit() override;

    // --- Window and Control operations ---
    LRESULT OnCommand(const WinMessage& message) override;
    uint32_t SetDlgCode(uint32_t bits) override;
    int32_t SetRealValue(double value, int32_t relative) override;
    int32_t SetIntValue(int32_t value, int32_t relative) override;
    int32_t AddMessageHandler(const EvtHandler& handler, uint32_t message) override;
    int32_t RemoveMessageHandler(const EvtHandler& handler, uint32_t message) override;
    // The user typed into the edit field; the notification's result.
    virtual LRESULT OnEditUpdate();

    // --- DataStore ---
    bool IsInRange(int32_t value) override;
    bool IsInRange(double value) override;
    int32_t Save() override;
    int32_t Load() override;

    // --- Options ---
    int32_t AddOption(const char16_t* text, double value);
    int32_t InsertOption(const char16_t* text, double value, int32_t index);
    int32_t ResetOptions();
    void SetOptionsOnly(int32_t flag) { m_optionsOnly = flag; }
    int32_t GetOptionsOnly() const { return m_optionsOnly; }
    double GetOptionValue(int32_t index);
    VokText GetItemText(int32_t index);
    int32_t GetCurSel();
    int32_t GetCount();
    int32_t GetCustomEntry() const { return m_customEntry; }
    int32_t OptionValueCount() { return m_values.Count(); }

    // --- Edit field ---
    TextEdit* GetActiveEditor();
    RealEdit* GetRealEditor() const { return m_realEditor; }
    TextEdit* GetTextEditor() const { return m_textEditor; }
    bool IsTypedMode() const { return m_typedMode != 0; }
    VokText GetEditText();
    double GetTypedValue();
    bool SetEditSel(int32_t start, int32_t end);
    EditSel GetEditSel();
    void SetErrorColours(RGBColour background, RGBColour text);
    // Aligns the edit field's text: 0 centre, 1 right, other left. 0
    // without a window.
    int32_t SetAlignment(int32_t alignment);
    // Shows a number in typed mode (in the custom entry). Returns 1.
    int32_t SetShownValue(double value);
    // Shows an entry in option mode; the CB_SETCURSEL result.
    int32_t SelectEntry(int32_t index);

    // --- The change notification ---
    bool AddChangeHandler(const EvtHandler& handler);
    bool RemoveChangeHandler(const EvtHandler& handler);
    LRESULT NotifyChange();

    // Handlers.
    LRESULT OnSelChange(const WinMessage& message);
    LRESULT ForwardEditUpdate(const WinMessage& message);

    void AttachRealEditor();
    void AttachTextEditor();
    void EnsureCustomEntry();
    void ShowCustomValue(double value);
    void FitDropWidth();

private:
    void InitOption(int32_t minDecimals, int32_t maxDecimals, double minimum, double maximum,
                    int32_t imperial);
    void BindEditor(TextEdit* editor);
    void UnbindEditor(TextEdit* editor);
    void SelectEditText();
    VokText CustomLabel() const;

    RealEdit* m_realEditor;
    TextEdit* m_textEditor;
    HWND m_editChild;
    int32_t m_attached;
    int32_t m_customEntry;
    int32_t m_updating;
    int32_t m_optionsOnly;
    DynArray<double> m_values;
    int32_t m_typedMode;
};

#endif
