// ListBox: a "LISTBOX" control bound to the selected index. Combo boxes wrap
// their drop-down list in one (control id -1, attached to the list window).
#ifndef VOK_GUI_CONTROLS_LISTBOX_H
#define VOK_GUI_CONTROLS_LISTBOX_H

#include "gui/controls/Control.h"

class DialogFrame;

class ListBox : public Control
{
public:
    // With control id -1 no window is made; Attach wraps an existing list.
    ListBox(Window* parent, int32_t controlId, int32_t* variable);
    // The list box item of the dialog's template.
    ListBox(DialogFrame* dialog, int32_t controlId, int32_t* variable);
    ~ListBox() override;

    int32_t Load() override;
    int32_t Save() override;

    int32_t GetCount();
    int32_t GetCurSel();
    int32_t SetCurSel(int32_t index);
};

#endif
