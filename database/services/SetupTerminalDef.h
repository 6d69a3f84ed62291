// SetupTerminalDef: the dialog that edits one terminal style (name, its own
// button and length range, the flag and the three code lists) on a working
// copy, written back to the style only when OK succeeds.
#ifndef VOK_DATABASE_SERVICES_SETUPTERMINALDEF_H
#define VOK_DATABASE_SERVICES_SETUPTERMINALDEF_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/services/DesignLineStyles.h"
#include "gui/dialogs/FormDialog.h"

class BtnCodeEditor;
class CheckBox;
class ComboBox;
class OptionRealEdit;
class RealEdit;

class SetupTerminalDef : public FormDialog
{
public:
    enum : int32_t {
        IdName = 3845, IdUsesButton = 3862, IdButtonCode = 3851, IdMinimum = 3901,
        IdMaximum = 3848, IdFlag = 3900, IdFirstCodes = 3846, IdSecondCodes = 3847,
        IdAfterCodes = 3849
    };

    SetupTerminalDef(Window* parent, TerminalStyleDef* style, const DynPtrArray<VokText>* buttonNames,
                     bool readOnly);
    ~SetupTerminalDef() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    // The uses-a-button check box changed: puts the code aside or back.
    void OnUsesButtonChanged();

    TerminalStyleDef& WorkingCopy() { return m_working; }
    // 0 first, 1 second, 2 after-terminal code list; null before set-up.
    BtnCodeEditor* CodeEditor(int32_t i) const { return i >= 0 && i < 3 ? m_editors[i] : nullptr; }
    bool UsesButton() const { return m_usesButton != 0; }

private:
    void EnableButtonControls(bool enable);

    TerminalStyleDef* m_style;
    TerminalStyleDef m_working;
    DynPtrArray<VokText> m_promptNames{true};
    DynArray<VokText> m_names;
    bool m_readOnly;
    int32_t m_usesButton = 0;
    VokText m_setAside;
    CheckBox* m_usesButtonBox = nullptr;
    ComboBox* m_buttonCombo = nullptr;
    RealEdit* m_minimum = nullptr;
    OptionRealEdit* m_maximum = nullptr;
    CheckBox* m_flag = nullptr;
    BtnCodeEditor* m_editors[3] = {nullptr, nullptr, nullptr};
};

#endif
