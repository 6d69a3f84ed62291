// EditableSystemCombo: a combo box of the service templates of a collection,
// by name, bound to a template id. Built editable, the text typed over the
// selected entry renames that template when the combo commits.
#ifndef VOK_DATABASE_SERVICES_EDITABLESYSTEMCOMBO_H
#define VOK_DATABASE_SERVICES_EDITABLESYSTEMCOMBO_H

#include <cstdint>

#include "gui/controls/ComboBox.h"

class ScriptManager;

class EditableSystemCombo : public ComboBox
{
public:
    EditableSystemCombo(DialogFrame* dialog, int32_t controlId, int32_t* templateId,
                        ScriptManager* scripts, bool editable);
    EditableSystemCombo(Window* parent, StdSize* sizer, uint32_t style, int32_t controlId,
                        int32_t* templateId, ScriptManager* scripts, bool editable);
    ~EditableSystemCombo() override;

    // The entries again from the collection, the bound id reloaded.
    void Fill(ScriptManager* scripts);
    // The name of the template with the id, or null.
    VokText* ItemTextOf(intptr_t itemData) override;

private:
    ScriptManager* m_scripts;
};

#endif
