/*
 * Keeps a table of help topics keyed by a window's help context and a control id, and answers help
 * requests from it. Show takes the context from the item's top-level window, looks the topic up
 * with Find and hands it to the installed viewer. The table and the viewer are global to the
 * program.
 */
#include "gui/menus/ContextHelp.h"

#include "core/DynPtrArray.h"

namespace {

struct HelpEntry
{
    uint32_t frameContext;
    int32_t controlId;
    VokText topic;
};

DynPtrArray<HelpEntry>& Entries()
{
    static DynPtrArray<HelpEntry> entries(true);
    return entries;
}

ContextHelpViewer g_viewer = nullptr;

int32_t IndexOf(uint32_t frameContext, int32_t controlId)
{
    DynPtrArray<HelpEntry>& entries = Entries();
    for (int32_t i = 0; i < entries.Count(); ++i) {
        HelpEntry* e = entries.At(i);
        if (e->frameContext == frameContext && e->controlId == controlId)
            return i;
    }
    return -1;
}

} // namespace

void ContextHelp::Add(uint32_t frameContext, int32_t controlId, const char16_t* topic)
{
    int32_t i = IndexOf(frameContext, controlId);
    // An existing key gets the new topic instead of a second entry, so the first match in IndexOf
    // is the only one.
    if (i >= 0) {
        Entries().At(i)->topic = topic ? topic : u"";
        return;
    }
    HelpEntry* entry = new HelpEntry;
    entry->frameContext = frameContext;
    entry->controlId = controlId;
    entry->topic = topic ? topic : u"";
    Entries().InsertAt(entry, Entries().Count());
}

bool ContextHelp::Remove(uint32_t frameContext, int32_t controlId)
{
    int32_t i = IndexOf(frameContext, controlId);
    if (i < 0)
        return false;
    Entries().RemoveAt(i, true);
    return true;
}

void ContextHelp::Clear()
{
    Entries().DeleteAll();
}

bool ContextHelp::Find(uint32_t frameContext, int32_t controlId, VokText& topic)
{
    int32_t i = IndexOf(frameContext, controlId);
    // Context 0 serves as the fallback for all frames: control 5 in frame 7 tries (7, 5), then (0,
    // 5).
    if (i < 0 && frameContext != 0)
        i = IndexOf(0, controlId);
    if (i < 0)
        return false;
    topic = Entries().At(i)->topic;
    return true;
}

ContextHelpViewer ContextHelp::SetViewer(ContextHelpViewer viewer)
{
    ContextHelpViewer previous = g_viewer;
    g_viewer = viewer;
    return previous;
}

LRESULT ContextHelp::Show(const HELPINFO* info)
{
    if (!info)
        return 0;
    HWND item = static_cast<HWND>(info->hItemHandle);
    HWND frame = item ? GetAncestor(item, GA_ROOT) : nullptr;
    uint32_t frameContext = frame ? GetWindowContextHelpId(frame) : 0;
    VokText topic;
    if (!Find(frameContext, info->iCtrlId, topic))
        return 0;
    // A found topic counts as handled even when no viewer is set.
    if (g_viewer)
        g_viewer(topic, *info);
    return 1;
}
