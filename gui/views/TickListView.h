// TickListView: a report list view whose rows carry tick boxes (state
// images), each row bound to an int variable of the dialog.
#ifndef VOK_GUI_VIEWS_TICKLISTVIEW_H
#define VOK_GUI_VIEWS_TICKLISTVIEW_H

#include "gui/views/ListView.h"

class TickListView : public ListView
{
public:
    TickListView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId);
    TickListView(DialogFrame* dialog, int32_t controlId);

    // A click on a row's box sets every selected row to the opposite of
    // the clicked row's tick.
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;

    int32_t Save() override;
    int32_t Load() override;

private:
    void MakeStateImages();
    // The row whose state image is under the message's point, else -1.
    int32_t TickBoxAt(const WinMessage& message);
};

#endif
