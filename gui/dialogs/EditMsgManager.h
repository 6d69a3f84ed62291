// EditMsgManager: the page that lists every question the user may switch
// off, with a tick each; accepting the page writes every state back.
#ifndef VOK_GUI_DIALOGS_EDITMSGMANAGER_H
#define VOK_GUI_DIALOGS_EDITMSGMANAGER_H

#include "core/DynArray.h"
#include "gui/dialogs/PropertyDialog.h"

class StaticText;
class TickTreeView;

class EditMsgManager : public PropertyPage
{
public:
    explicit EditMsgManager(PropertyDialog* dialog);
    ~EditMsgManager() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    int32_t GetCount() const { return m_ids.Count(); }
    TickTreeView* GetTree() const { return m_tree; }

private:
    DynArray<int32_t> m_ids;
    // 1 = shown; the tree's ticks are bound to these entries.
    DynArray<int32_t> m_states;
    TickTreeView* m_tree;
    StaticText* m_label;
};

#endif
