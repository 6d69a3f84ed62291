/*
 * Builds trees of menu entries, turns them into a Menu and maps a chosen id back to its entry.
 * BuildMenu writes the id it gives into each command entry, and FindById later searches for that
 * value, so both must work on the same tree, in that order. Sub-menus are handled by recursion in
 * copying, comparing, building and searching alike.
 */
#include "views/scene/ContextMenuEntry.h"

#include "gui/menus/Menu.h"

// Null texts become empty ones. An entry with neither caption nor word serves as a separator, and
// commandId stays -1 until BuildMenu numbers the entry.
ContextMenuEntry::ContextMenuEntry(const char16_t* entryCaption, const char16_t* entryWord,
                                   int32_t entryState, int32_t entryStyle)
    : caption(entryCaption ? entryCaption : u""), word(entryWord ? entryWord : u""),
      state(entryState), style(entryStyle), commandId(-1)
{
}

// The word stays empty because IsSubMenu() requires that along with at least one child; with an
// empty list the entry is built as a plain text item.
ContextMenuEntry::ContextMenuEntry(const char16_t* entryCaption,
                                   const ContextMenuEntryList& entries)
    : caption(entryCaption ? entryCaption : u""), state(0), style(-1), commandId(-1)
{
    children.AppendCopies(entries);
}

// Recurses through AppendCopies, so the whole subtree is duplicated. The command id is copied too
// and holds until the copy is built itself.
ContextMenuEntry::ContextMenuEntry(const ContextMenuEntry& other)
    : caption(other.caption), word(other.word), state(other.state), style(other.style),
      commandId(other.commandId)
{
    children.AppendCopies(other.children);
}

// Captions, states, styles and ids play no part, but the order of children does.
bool ContextMenuEntry::SameCommands(const ContextMenuEntry& a, const ContextMenuEntry& b)
{
    if (a.IsSubMenu() != b.IsSubMenu())
        return false;
    if (a.IsSubMenu()) {
        if (a.children.Count() != b.children.Count())
            return false;
        for (int32_t i = 0; i < a.children.Count(); ++i)
            if (!SameCommands(*a.children.Items()[i], *b.children.Items()[i]))
                return false;
        return true;
    }
    return a.word.EqualsExact(b.word);
}

ContextMenuEntry* ContextMenuEntryList::AppendEntry(const char16_t* caption, const char16_t* word,
                                                    int32_t state, int32_t style)
{
    return InsertAt(new ContextMenuEntry(caption, word, state, style), -1);
}

ContextMenuEntry* ContextMenuEntryList::AppendSeparator()
{
    return InsertAt(new ContextMenuEntry(nullptr, nullptr, 0, -1), -1);
}

ContextMenuEntry* ContextMenuEntryList::AppendSubMenu(const char16_t* caption,
                                                      const ContextMenuEntryList& entries)
{
    return InsertAt(new ContextMenuEntry(caption, entries), -1);
}

// The source must be another list: Count() is read on every pass, so appending a list to itself
// would not end.
void ContextMenuEntryList::AppendCopies(const ContextMenuEntryList& source)
{
    for (int32_t i = 0; i < source.Count(); ++i)
        InsertAt(new ContextMenuEntry(*source.Items()[i]), -1);
}

// The counter is shared by reference with the recursion, which keeps ids unique across the tree.
// From 100, the entries A, sub-menu (B, C), D get 100, 101, 102 and 103; the result is 4 and the
// counter ends at 104. The sub-menu entry itself takes no id.
int32_t ContextMenuEntryList::BuildMenu(Menu* menu, int32_t& counter)
{
    if (!menu)
        return 0;
    int32_t added = 0;
    // Starting as true drops leading separators, and setting it again after each separator drops
    // repeats: separator, A, separator, separator, B, separator gives A, separator, B.
    bool skipSeparators = true;
    for (int32_t i = 0; i < Count(); ++i) {
        ContextMenuEntry* entry = Items()[i];
        if (entry->IsSubMenu()) {
            Menu* sub = new Menu(-1, nullptr, false);
            added += entry->children.BuildMenu(sub, counter);
            menu->AddSubMenu(sub, entry->caption.CStr());
            skipSeparators = false;
        } else if (!entry->caption.IsEmpty()) {
            const int32_t id = counter++;
            menu->AddText(entry->caption.CStr(), id, entry->style);
            if (entry->state & ContextMenuEntry::StateChecked)
                menu->CheckItem(id, true);
            if (entry->state & ContextMenuEntry::StateGreyed)
                menu->EnableItem(id, false);
            entry->commandId = id;
            ++added;
            skipSeparators = false;
        } else if (!skipSeparators) {
            // A separator only before a later entry that shows text.
            for (int32_t k = i + 1; k < Count(); ++k)
                if (!Items()[k]->caption.IsEmpty()) {
                    menu->AddSeparator();
                    break;
                }
            skipSeparators = true;
        }
    }
    return added;
}

// Separators keep -1, so only ids handed out by BuildMenu identify a command. A sub-menu's own
// commandId is not compared.
ContextMenuEntry* ContextMenuEntryList::FindById(int32_t id) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        ContextMenuEntry* entry = Items()[i];
        if (entry->IsSubMenu()) {
            if (ContextMenuEntry* found = entry->children.FindById(id))
                return found;
        } else if (entry->commandId == id) {
            return entry;
        }
    }
    return nullptr;
}
