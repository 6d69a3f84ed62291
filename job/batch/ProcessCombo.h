// ProcessCombo: a combo box of batch process names; the bound int holds the
// chosen process's index (-1 for the "none" entry), and an entry edited in
// place renames its process.
#ifndef VOK_JOB_BATCH_PROCESSCOMBO_H
#define VOK_JOB_BATCH_PROCESSCOMBO_H

#include <cstdint>

#include "gui/controls/ComboBox.h"

class BatchList;

class ProcessCombo : public ComboBox
{
public:
    ProcessCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable, BatchList* list,
                 bool withNone);
    ProcessCombo(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                 int32_t* variable, BatchList* list, bool withNone);
    ~ProcessCombo() override;

    // One entry per process (item data its index), the none entry first when
    // asked; then the bound index is shown.
    void Fill(BatchList* list, bool withNone);
    // The name of the process at that index; null for none or a bad index.
    VokText* ItemTextOf(intptr_t itemData) override;
    BatchList* List() const { return m_list; }

private:
    BatchList* m_list;
};

#endif
