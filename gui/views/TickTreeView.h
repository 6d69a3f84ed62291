// TickTreeView: a tree view whose nodes carry tick boxes bound to int
// variables of a dialog; Load shows the variables, Save writes the ticks.
#ifndef VOK_GUI_VIEWS_TICKTREEVIEW_H
#define VOK_GUI_VIEWS_TICKTREEVIEW_H

#include "gui/views/TreeView.h"

class TickTreeView : public TreeView
{
public:
    // TVS_SHOWSELALWAYS and TVS_CHECKBOXES are added to the style.
    TickTreeView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId);
    TickTreeView(DialogFrame* dialog, int32_t controlId);

    // Every root's subtree; both return 1.
    int32_t Save() override;
    int32_t Load() override;

private:
    // Filler, empty box, ticked box, grey box.
    void MakeStateImages();
};

#endif
