/*
 * Fills a combo box with the template names of a ScriptManager, each entry carrying its
 * templateId, so the bound value is an id and not a row. ItemTextOf leads from that id back to the
 * template through the same m_scripts pointer, which is not owned here.
 */
#include "database/services/EditableSystemCombo.h"

#include <windows.h>

#include "database/services/ScriptManager.h"
#include "database/services/SystemDef.h"

EditableSystemCombo::EditableSystemCombo(DialogFrame* dialog, int32_t controlId,
                                         int32_t* templateId, ScriptManager* scripts,
                                         bool editable)
    : ComboBox(dialog, controlId, templateId), m_scripts(scripts)
{
    SetItemDataBinding(1);
    SetEditableItems(editable ? 1 : 0);
}

// Unlike the dialog constructor, this one fills the list itself.
EditableSystemCombo::EditableSystemCombo(Window* parent, StdSize* sizer, uint32_t style,
                                         int32_t controlId, int32_t* templateId,
                                         ScriptManager* scripts, bool editable)
    : ComboBox(parent, sizer, style | (editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST) | WS_VSCROLL,
               controlId, templateId),
      m_scripts(scripts)
{
    SetItemDataBinding(1);
    SetEditableItems(editable ? 1 : 0);
    Fill(scripts);
}

EditableSystemCombo::~EditableSystemCombo() = default;

void EditableSystemCombo::Fill(ScriptManager* scripts)
{
    m_scripts = scripts;
    // Without a window only the collection is remembered, so Fill must run again once the window
    // exists.
    if (!Handle())
        return;
    SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    ResetContent();
    for (int32_t i = 0; m_scripts && i < m_scripts->templates.Count(); ++i)
        if (SystemDef* system = m_scripts->templates.At(i))
            AddItem(system->name.CStr(), system->templateId);
    // ResetContent dropped the selection, so the bound id is loaded again, after its entry exists.
    Load();
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
}

// Hands out the template's own name, not a copy, so writing to it renames the template.
VokText* EditableSystemCombo::ItemTextOf(intptr_t itemData)
{
    SystemDef* system = m_scripts ? m_scripts->FindTemplate(int32_t(itemData)) : nullptr;
    return system ? &system->name : nullptr;
}
