// EditPrintOptions: the property page of a set-up record's print options:
// the print font, the print switches and the print choice, bound directly
// to the record's fields and stored when the page is accepted.
#ifndef VOK_DATABASE_EDITPRINTOPTIONS_H
#define VOK_DATABASE_EDITPRINTOPTIONS_H

#include <cstdint>

#include "gui/dialogs/PropertyDialog.h"

class CheckBox;
class RadioGroup;
class SetupInfo;

class EditPrintOptions : public PropertyPage
{
public:
    enum : int32_t {
        IdFont = 3372, IdSwitch1 = 2975, IdSwitch2 = 3095, IdSwitch7 = 3414, IdSwitch4 = 3474,
        IdSwitch5 = 2976, IdSwitch6 = 3076, IdChoiceGroup = 3154, IdChoiceFirst = 3152,
        IdChoiceLast = 3153, IdSwitch3 = 3214
    };

    EditPrintOptions(PropertyDialog* dialog, SetupInfo* setup);
    ~EditPrintOptions() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;

private:
    // The choice is offered only while the second switch is on, and only to
    // users who may change the set-up.
    void OnSwitchClicked();

    SetupInfo* m_setup;
    CheckBox* m_switch2 = nullptr;
    RadioGroup* m_choice = nullptr;
};

#endif
