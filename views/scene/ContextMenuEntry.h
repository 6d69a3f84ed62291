// ContextMenuEntry: one entry of a 3D view's right-click menu, as plain data:
// a caption, the command word the entry runs, its state and, for a sub-menu,
// its children. ContextMenuEntryList turns a tree of entries into a Menu with
// running command ids and finds the chosen entry by its id.
#ifndef VOK_VIEWS_SCENE_CONTEXTMENUENTRY_H
#define VOK_VIEWS_SCENE_CONTEXTMENUENTRY_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class Menu;
class ContextMenuEntry;

class ContextMenuEntryList : public DynPtrArray<ContextMenuEntry>
{
public:
    ContextMenuEntryList() : DynPtrArray<ContextMenuEntry>(true) {}

    ContextMenuEntry* AppendEntry(const char16_t* caption, const char16_t* word, int32_t state = 0,
                                  int32_t style = -1);
    ContextMenuEntry* AppendSeparator();
    ContextMenuEntry* AppendSubMenu(const char16_t* caption, const ContextMenuEntryList& entries);
    // Appends the entries to menu with ids from counter on (advanced past
    // the last one given); leading, repeated and trailing separators are
    // dropped. The number of command items added, sub-menus' included.
    int32_t BuildMenu(Menu* menu, int32_t& counter);
    // Depth first; null when no entry carries the id.
    ContextMenuEntry* FindById(int32_t id) const;
    // Appends deep copies of every entry of source.
    void AppendCopies(const ContextMenuEntryList& source);
};

class ContextMenuEntry
{
public:
    enum : int32_t { StateGreyed = 1, StateChecked = 2 };

    ContextMenuEntry(const char16_t* caption, const char16_t* word, int32_t state, int32_t style);
    // A sub-menu holding deep copies of the entries.
    ContextMenuEntry(const char16_t* caption, const ContextMenuEntryList& entries);
    ContextMenuEntry(const ContextMenuEntry& other);
    ContextMenuEntry& operator=(const ContextMenuEntry&) = delete;

    bool IsSubMenu() const { return word.IsEmpty() && children.Count() > 0; }
    bool IsSeparator() const { return caption.IsEmpty() && !IsSubMenu(); }
    // Two entries run the same commands: equal words (case counts), or
    // sub-menus whose children are the same one by one.
    static bool SameCommands(const ContextMenuEntry& a, const ContextMenuEntry& b);

    VokText caption;
    VokText word;
    int32_t state;
    int32_t style;
    ContextMenuEntryList children;
    int32_t commandId;
};

#endif
