// ContextHelp: the program's context-help table. Entries name a help topic
// for a control of a frame (by the frame's help context id, 0 for any
// frame); F1 (WM_HELP) shows the topic through the registered viewer.
#ifndef VOK_GUI_MENUS_CONTEXTHELP_H
#define VOK_GUI_MENUS_CONTEXTHELP_H

#include <windows.h>
#include <cstdint>

#include "core/VokText.h"

// Shows a topic; the viewer the program registers.
typedef void (*ContextHelpViewer)(const VokText& topic, const HELPINFO& info);

class ContextHelp
{
public:
    // Replaces the topic of an existing entry.
    static void Add(uint32_t frameContext, int32_t controlId, const char16_t* topic);
    static bool Remove(uint32_t frameContext, int32_t controlId);
    static void Clear();
    // The topic of the control in the frame (an entry for the frame first,
    // then one for any frame); false when there is none.
    static bool Find(uint32_t frameContext, int32_t controlId, VokText& topic);
    // Returns the previous viewer.
    static ContextHelpViewer SetViewer(ContextHelpViewer viewer);
    // WM_HELP: the frame's help context comes from the top-level window of the
    // item; 1 when an entry was found (and shown), else 0.
    static LRESULT Show(const HELPINFO* info);
};

#endif
