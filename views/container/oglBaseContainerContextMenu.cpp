// The view's right-button menu: the last command, undo, the view sub-menu,
// the hide, selection, clipboard and print groups, and the entries the
// selected objects offer.
#include "views/container/oglBaseContainer.h"

#include "core/UiText.h"
#include "views/commands/oglCommand.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/ContextMenuEntry.h"
#include "views/scene/oglDrawable.h"

namespace {

constexpr uint32_t FeatureHideGroup = 0x1;
constexpr uint32_t FeatureClipboardGroup = 0x4;
constexpr uint32_t FeaturePrintGroup = 0x4000;

int32_t Greyed(bool greyed)
{
    return greyed ? ContextMenuEntry::StateGreyed : 0;
}

// The command word of a line: up to its first blank, after trimming.
VokText WordOf(const VokText& line)
{
    VokText word = line;
    word.Trim(0, u' ');
    const int32_t blank = word.FindChar(u' ', 2);
    if (blank > 0)
        word.KeepRange(1, blank - 1);
    return word;
}

// The entry's caption; its word when the dictionary has no text for it, so
// that the entry never turns into a separator.
const char16_t* Caption(int32_t textId, const char16_t* word)
{
    const char16_t* text = UiText(textId);
    return text && *text ? text : word;
}

} // namespace

int32_t oglBaseContainer::AddContainerCommands(ContextMenuEntryList&)
{
    return 0;
}

int32_t oglBaseContainer::FillViewSubmenu(ContextMenuEntryList&)
{
    return 0;
}

int32_t oglBaseContainer::FillContextMenu(ContextMenuEntryList& menu)
{
    const int32_t before = menu.Count();
    int32_t submenuEntries = 0;
    if (view && !view->lastCommandText.IsEmpty()) {
        VokText caption;
        caption.Format(u"%s %s", UiText(5890), view->lastCommandText.CStr());
        menu.AppendEntry(caption.CStr(), view->lastCommandText.CStr());
        menu.AppendSeparator();
    }
    oglCommand* undo = view ? view->TopUndo() : nullptr;
    if (undo) {
        VokText caption = undo->GetName();
        if (caption.IsEmpty())
            caption = Caption(6114, u"UNDO");
        menu.AppendEntry(caption.CStr(), u"UNDO", 0, 5);
    } else {
        menu.AppendEntry(Caption(1030, u"UNDO"), u"UNDO", ContextMenuEntry::StateGreyed, 5);
    }
    ContextMenuEntryList sub;
    if (FillViewSubmenu(sub) > 0 && sub.Count() > 0) {
        menu.AppendSeparator();
        menu.AppendSubMenu(Caption(1819, u"VIEW"), sub);
        submenuEntries = sub.Count();
    }
    menu.AppendSeparator();

    const bool anySelected = view && view->AnySelected();
    const bool anyObjects = view && view->GetDrawableCount(1) > 0;
    if (featureFlags & FeatureHideGroup) {
        bool anyHidden = false;
        for (int32_t i = 0; view && i < view->GetDrawableCount(1) && !anyHidden; ++i)
            if (oglDrawable* d = view->GetDrawable(i, 1))
                anyHidden = d->IsHiddenIn(view, 0) != 0;
        menu.AppendSeparator();
        menu.AppendEntry(Caption(6367, u"HIDE"), u"HIDE", Greyed(!anySelected));
        menu.AppendEntry(Caption(7035, u"ISOLATE"), u"ISOLATE", Greyed(!anySelected));
        menu.AppendEntry(Caption(6108, u"UNHIDEALL"), u"UNHIDEALL", Greyed(!anyHidden));
        menu.AppendSeparator();
        menu.AppendEntry(Caption(1803, u"SELECTNONE"), u"SELECTNONE", Greyed(!anySelected));
        menu.AppendEntry(Caption(1802, u"SELECTINV"), u"SELECTINV", Greyed(!anyObjects));
        menu.AppendEntry(Caption(1801, u"SELECTALL"), u"SELECTALL", Greyed(!anyObjects));
    }
    if (featureFlags & FeatureClipboardGroup) {
        // Locked objects can be neither cut nor deleted.
        const bool anyUnlocked = view && view->HasSelection(0, 0);
        menu.AppendSeparator();
        menu.AppendEntry(Caption(1621, u"CUTCLIP"), u"CUTCLIP", Greyed(!anyUnlocked), 7);
        menu.AppendEntry(Caption(2687, u"COPYCLIP"), u"COPYCLIP", Greyed(!anySelected), 8);
        // The view keeps no paste buffer.
        menu.AppendEntry(Caption(1169, u"PASTECLIP"), u"PASTECLIP", Greyed(true), 9);
        menu.AppendSeparator();
        menu.AppendEntry(Caption(266, u"DELETE"), u"DELETE", Greyed(!anyUnlocked), 10);
    }
    if (featureFlags & FeaturePrintGroup) {
        menu.AppendSeparator();
        menu.AppendEntry(Caption(154, u"PRINT GO"), u"PRINT GO", 0, 4);
        menu.AppendEntry(Caption(513, u"PRINT"), u"PRINT", 0, 23);
    }
    // An entry whose word this container does not run would only be told
    // off as unknown: it shows greyed.
    for (int32_t i = before; i < menu.Count(); ++i) {
        ContextMenuEntry* entry = menu.Items()[i];
        if (!entry->IsSubMenu() && !entry->word.IsEmpty() &&
            FindCommandWord(WordOf(entry->word)) < 0)
            entry->state |= ContextMenuEntry::StateGreyed;
    }
    // The sub-menu counts as the entries it holds.
    const int32_t added = menu.Count() - before;
    return submenuEntries > 0 ? added - 1 + submenuEntries : added;
}

int32_t oglBaseContainer::AddSelectionCommands(ContextMenuEntryList& menu)
{
    if (!view || !view->AnySelected())
        return 0;
    const int32_t first = menu.Count();
    ContextMenuEntryList offered;
    for (int32_t n = 0; n < view->CountSelected(); ++n)
        if (oglDrawable* d = view->GetSelected(n))
            d->AddContextCommands(offered);
    int32_t appended = 0;
    for (int32_t i = 0; i < offered.Count(); ++i) {
        const ContextMenuEntry* entry = offered.Items()[i];
        if (entry->IsSeparator())
            continue;
        // Only words this container runs, and each command once.
        if (!entry->IsSubMenu() && FindCommandWord(WordOf(entry->word)) < 0)
            continue;
        bool repeated = false;
        for (int32_t k = first; k < menu.Count() && !repeated; ++k)
            repeated = ContextMenuEntry::SameCommands(*menu.Items()[k], *entry);
        if (repeated)
            continue;
        menu.InsertAt(new ContextMenuEntry(*entry), -1);
        ++appended;
    }
    return appended;
}
