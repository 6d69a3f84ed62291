// EditTakeOffProperties: the dialog that edits one column of a property
// list: its caption and, for a field with several values, which value it
// shows (or all of them).
#ifndef VOK_REPORTS_DESIGNERS_EDITTAKEOFFPROPERTIES_H
#define VOK_REPORTS_DESIGNERS_EDITTAKEOFFPROPERTIES_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class IntEdit;
class RadioGroup;
class ReportColumn;
class TextEdit;

class EditTakeOffProperties : public FormDialog
{
public:
    enum : int32_t {
        IdAllValues = 5686,
        IdOneValue = 5687,
        IdCaption = 5688,
        IdValueChoice = 5689,
        IdValueNumber = 5690
    };

    EditTakeOffProperties(Window* parent, ReportColumn* column, bool entryIndexRequired);
    ~EditTakeOffProperties() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    // A caption the user did not type follows the chosen value.
    void UpdateDefaultCaption(bool fromControl);
    void UpdateControls(bool fromControl);

    const VokText& Caption() const { return m_caption; }
    int32_t ValueChoice() const { return m_valueChoice; }
    int32_t ValueNumber() const { return m_valueNumber; }

private:
    VokText DefaultCaption(int32_t entry) const;
    bool MultiValued() const;

    ReportColumn* m_column;
    VokText m_caption;
    int32_t m_valueChoice;
    int32_t m_valueNumber;
    int32_t m_entryIndexRequired;
    int32_t m_loading;
    TextEdit* m_captionEdit;
    RadioGroup* m_choice;
    IntEdit* m_numberEdit;
};

#endif
