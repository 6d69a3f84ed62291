// RadioGroup: radio buttons with consecutive control ids bound to an int that
// holds the index of the checked button (-1 for none). Its own window, when
// it has one, is the group frame drawn around them.
#ifndef VOK_GUI_CONTROLS_RADIOGROUP_H
#define VOK_GUI_CONTROLS_RADIOGROUP_H

#include <windows.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "gui/controls/Control.h"

class RadioButton;

class RadioGroup : public Control
{
public:
    // Wrappers for the items firstId..lastId (either order) of the dialog,
    // which owns them; groupId is the frame item (negative: none).
    RadioGroup(DialogFrame* dialog, int32_t groupId, int32_t firstId, int32_t lastId,
               int32_t* variable);
    // Takes existing buttons (not owned; the first one's id is the first
    // id); does not create the group's own window.
    RadioGroup(Window* parent, uint32_t style, const DynPtrArray<RadioButton>& buttons,
               int32_t* variable, int32_t controlId);
    ~RadioGroup() override;

    int32_t Load() override;
    int32_t Save() override;
    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT OnPaint(const WinMessage& message) override;
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;
    void Enable(bool enable) override;

    // An index outside the buttons becomes -1; true when one is selected.
    bool SetSelection(int32_t index);
    int32_t GetSelection() const { return m_selection; }
    int32_t GetCount() const { return m_buttons.Count(); }
    RadioButton* GetButton(int32_t index) const;
    int32_t FirstId() const { return m_firstId; }

    // BN_CLICKED of a button: select it, then tell the group's click handlers.
    LRESULT OnButtonClick(const WinMessage& message);
    // Arrow keys move the focus between the buttons.
    LRESULT OnArrowKey(const WinMessage& message);

private:
    void AddButton(RadioButton* button);
    void Finish(int32_t* variable);
    COLORREF BackColour();

    DynPtrArray<RadioButton> m_buttons;
    int32_t m_firstId;
    int32_t m_selection;
};

#endif
