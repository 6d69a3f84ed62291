// The view's right-button menu, gathered from its container.
#include "views/jobview/JobOpenGL3DView.h"

#include "gui/menus/PopupMenu.h"
#include "views/container/oglBaseContainer.h"
#include "views/scene/ContextMenuEntry.h"

// Turns a right click or the menu key into a modal menu whose entries come from the container.
// ShowContextMenu collects them in a local list through three requests, tracks the menu and sends
// the chosen entry's command line back to the container. While a view command runs, no menu opens.
LRESULT JobOpenGL3DView::OnContextMenu(const WinMessage& message)
{
    // The casts keep the sign, as screen coordinates can be negative: a low word of 0xFFF6 is -10.
    POINT at = {int16_t(LOWORD(message.lParam)), int16_t(HIWORD(message.lParam))};
    // From the keyboard the menu opens at the cursor.
    if (at.x == -1 && at.y == -1)
        GetCursorPos(&at);
    // A right click ends a running view command instead.
    if (currentCommands.Count() > 0) {
        NotifyContainer(oglBaseContainer::RequestEndWait, 2);
        return 1;
    }
    ShowContextMenu(at);
    return 1;
}

void JobOpenGL3DView::ShowContextMenu(POINT screenPoint)
{
    contextMenuOpen = 1;
    ContextMenuEntryList entries;
    // The container receives a pointer to a local list, so it must be finished with it when the
    // call returns.
    NotifyContainer(oglBaseContainer::RequestContextMenu, reinterpret_cast<LPARAM>(&entries));
    entries.AppendSeparator();
    NotifyContainer(oglBaseContainer::RequestContainerCommands,
                    reinterpret_cast<LPARAM>(&entries));
    entries.AppendSeparator();
    NotifyContainer(oglBaseContainer::RequestSelectionCommands,
                    reinterpret_cast<LPARAM>(&entries));
    PopupMenu* menu = new PopupMenu(this, &screenPoint, nullptr, false);
    int32_t counter = 23000;
    const int32_t chosen =
        entries.BuildMenu(menu, counter) > 0 ? menu->TrackModal(true, 0, &screenPoint) : 0;
    delete menu;
    // The entry belongs to the list, not to the deleted menu, so it can still be read here. An
    // empty or cancelled menu gives 0 and executes nothing.
    if (ContextMenuEntry* entry = chosen > 0 ? entries.FindById(chosen) : nullptr) {
        VokText line = entry->word;
        NotifyContainer(oglBaseContainer::RequestExecute, reinterpret_cast<LPARAM>(&line));
    }
    contextMenuOpen = 0;
}
