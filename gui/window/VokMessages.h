// Window messages and control events of the program's own range (WM_APP + n).
// Where one value carries two meanings it has two names; no window receives both.
#ifndef VOK_GUI_WINDOW_VOKMESSAGES_H
#define VOK_GUI_WINDOW_VOKMESSAGES_H

#include <cstdint>

enum : uint32_t {
    VokAppBase = 0x8000, // WM_APP

    // Control events, dispatched on the control's own bindings, never posted.
    VokEvtNewPosition = VokAppBase + 0,    // scroll bar, tracker bar, date tracker (position, control)
    VokEvtValueChanged = VokAppBase + 1,   // option real edit (control id, 0)
    VokEvtSelectionChanged = VokAppBase + 1, // list view (control id, changed row or 0)
    VokEvtTickChanged = VokAppBase + 1,    // tick box (control id, tick record)
    VokEvtRowActivated = VokAppBase + 2,   // list view (control id, row or -1)

    // Window messages.
    VokMsgThreadEnded = VokAppBase + 3,        // worker thread ended (result, thread)
    VokMsgPushCellClicked = VokAppBase + 3,    // grid column pane to its grid (column, row)
    VokMsgThreadStopRequest = VokAppBase + 4,  // worker thread asks before a stop (0, thread)
    VokMsgNotifyIcon = VokAppBase + 5,         // frame's notification-area icon (icon id, mouse message)
    VokMsgEdgeSizerMove = VokAppBase + 6,      // edge sizer may move a boundary (0, edge record)
    VokMsgProgressPump = VokAppBase + 9,       // pumping progress bar marker to the main frame
    VokMsgJobEvent = VokAppBase + 11,          // job event to the job's owner (code, event)
    VokMsgTreeFirst = VokAppBase + 12,         // tree view events to the nearest ancestor
    VokMsgTreeActivate = VokAppBase + 12,      // leaf activated, posted (control id, tree item)
    VokMsgTreeTick = VokAppBase + 13,          // tick box clicked, sent (control id, tree item)
    VokMsgTreeDragStart = VokAppBase + 14,     // drag started, posted (control id, dragged item)
    VokMsgTreeDrop = VokAppBase + 15,          // drag ended, sent (control id, target or 0)
    VokMsgTreeDragOver = VokAppBase + 16,      // drag reached an accepting node, sent (control id, node)
    VokMsgTreeLast = VokAppBase + 16,
    VokMsgMdiChildDestroyed = VokAppBase + 24, // (0, the child frame object)
    VokMsgMonitorChange = VokAppBase + 55,     // folder monitor found a change
    VokMsgProgressUpdate = VokAppBase + 56,    // (0, two doubles) across threads
    VokMsgTextCommand = VokAppBase + 57,       // (0, text command record)
    VokMsgProgressText = VokAppBase + 58,      // progress dialog (1 status, 2 caption; text)
    VokMsgMonitorSpoolTick = VokAppBase + 62,
    VokMsgProgressQuery = VokAppBase + 64,     // (0, two doubles) across threads
    VokMsgHoverTip = VokAppBase + 98,          // (0, hover-tip record)
    VokMsgUpdateCommands = VokAppBase + 100,   // refresh command states
    VokMsgToolBarClosed = VokAppBase + 101,    // a tool bar closed (bar id, 0)
    VokMsgRequestCommandUpdate = VokAppBase + 102, // deferred request for the refresh
    VokMsgOutOfMemory = VokAppBase + 103,      // sent by the heap before each retry
    VokMsgDeleteChild = VokAppBase + 104,      // (parent's window, child object)
    VokMsgModified = VokAppBase + 105,         // a window reports a change upward
    VokMsgMenuOpened = VokAppBase + 259        // to the owner frame
};

#endif
