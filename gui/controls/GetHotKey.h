// GetHotKey: a read-only edit that captures one key press with its modifier
// keys (1 Alt, 2 Ctrl, 4 Shift) and shows it as text, e.g. "Ctrl + F5".
#ifndef VOK_GUI_CONTROLS_GETHOTKEY_H
#define VOK_GUI_CONTROLS_GETHOTKEY_H

#include "gui/controls/TextEdit.h"

class GetHotKey : public TextEdit
{
public:
    GetHotKey(DialogFrame* dialog, int32_t controlId, int32_t* keyVariable,
              int32_t* modifiersVariable);
    GetHotKey(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
              int32_t* keyVariable, int32_t* modifiersVariable);
    ~GetHotKey() override;

    int32_t Load() override;
    int32_t Save() override;
    // The field takes its value from key presses, so its read-only style
    // (which keeps typed characters out) does not keep it from being stored.
    bool IsReadOnly() const override { return false; }

    // Binds the key variable and replaces the modifiers variable.
    void Bind(int32_t* keyVariable, int32_t* modifiersVariable);
    // Shows the held key ("None" when there is none).
    void ShowKey();
    int32_t Key() const { return HeldInt(); }
    int32_t Modifiers() const { return m_modifiers; }

    // WM_KEYDOWN and WM_SYSKEYDOWN: captures the key; always 1.
    LRESULT OnKeyDown(const WinMessage& message);

private:
    void InitHotKey(int32_t* keyVariable, int32_t* modifiersVariable);

    int32_t* m_modifiersVariable;
    int32_t m_modifiers;
};

#endif
