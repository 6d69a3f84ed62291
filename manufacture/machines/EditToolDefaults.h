// EditToolDefaults: the database editor's page for the tool defaults: the
// setup's four default tool codes, and for a chosen code its three leads
// styles and two section kinds. Edits go to a copy that OK writes back.
#ifndef VOK_MANUFACTURE_MACHINES_EDITTOOLDEFAULTS_H
#define VOK_MANUFACTURE_MACHINES_EDITTOOLDEFAULTS_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"
#include "manufacture/machines/ToolDefaults.h"

class ComboBox;
class LeadArray;
class ToolComboBox;

class EditToolDefaults : public PropertyPage
{
public:
    // defaults is the database's record (written back on OK); leads the
    // collection edited on the leads page (null: the database's).
    EditToolDefaults(PropertyDialog* dialog, ToolDefaultInfo* defaults, LeadArray* leads);
    ~EditToolDefaults() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    // The edited code's entry into the controls.
    void ShowCode();
    // The style lists filled again and the edited code shown.
    void Refresh();

    ToolDefaultInfo& EditCopy() { return m_edit; }
    const VokText& EditedCode() const { return m_code; }
    ToolComboBox* DefaultBox(int32_t k) const { return m_defaultBoxes[k]; }
    ToolComboBox* CodeBox() const { return m_codeBox; }
    ComboBox* StyleBox(int32_t k) const { return m_styleBoxes[k]; }
    ComboBox* KindBox(int32_t k) const { return m_kindBoxes[k]; }

private:
    void FillStyleLists();
    // The entry of the edited code from the style and kind controls.
    void WriteEntry();
    void DeleteControls();

    ToolDefaultInfo m_edit;
    ToolDefaultInfo* m_target;
    LeadArray* m_leads;
    VokText m_defaults[4];
    VokText m_code;
    int32_t m_styleIndex[3] = {0, 0, 0};
    int32_t m_kinds[2] = {0, 0};
    ToolComboBox* m_defaultBoxes[4] = {nullptr, nullptr, nullptr, nullptr};
    ToolComboBox* m_codeBox = nullptr;
    ComboBox* m_styleBoxes[3] = {nullptr, nullptr, nullptr};
    ComboBox* m_kindBoxes[2] = {nullptr, nullptr};
};

#endif
