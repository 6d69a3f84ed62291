/*
 * Fills a combo box with the names of a batch list, giving each row its process's index as item
 * data, so the bound int and ItemTextOf refer to the same process. Binding by item data is set
 * before Fill, because Fill ends by loading the bound value.
 */
#include "job/batch/ProcessCombo.h"

#include "core/UiText.h"
#include "job/batch/BatchProcess.h"

ProcessCombo::ProcessCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable,
                           BatchList* list, bool withNone)
    : ComboBox(dialog, controlId, variable), m_list(nullptr)
{
    SetItemDataBinding(1);
    Fill(list, withNone);
}

ProcessCombo::ProcessCombo(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                           int32_t* variable, BatchList* list, bool withNone)
    : ComboBox(parent, layout, style, controlId, variable), m_list(nullptr)
{
    SetItemDataBinding(1);
    Fill(list, withNone);
}

ProcessCombo::~ProcessCombo() = default;

void ProcessCombo::Fill(BatchList* list, bool withNone)
{
    ResetContent();
    m_list = list;
    // A null process gets a blank row, and a null list adds no processes.
    if (m_list)
        for (int32_t i = 0; i < m_list->Count(); ++i)
            AddItem(m_list->At(i) ? m_list->At(i)->name.CStr() : u"", i);
    if (withNone) {
        const char16_t* none = UiText(38);
        InsertItem(none && *none ? none : u"None", -1, 0);
    }
    Load();
}

VokText* ProcessCombo::ItemTextOf(intptr_t itemData)
{
    BatchConfig* process = m_list ? m_list->At(static_cast<int32_t>(itemData)) : nullptr;
    return process ? &process->name : nullptr;
}
