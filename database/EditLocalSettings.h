// EditLocalSettings: the database editor's page that chooses which of the
// shared settings this workstation keeps for itself.
#ifndef VOK_DATABASE_EDITLOCALSETTINGS_H
#define VOK_DATABASE_EDITLOCALSETTINGS_H

#include "core/DynArray.h"
#include "database/LocalSettings.h"
#include "gui/dialogs/PropertyDialog.h"

class StaticText;
class TickTreeView;

class EditLocalSettings : public PropertyPage
{
public:
    // changedSections is the editor's list of sections to save (not owned);
    // live is the local settings of the database in use.
    EditLocalSettings(PropertyDialog* dialog, DynArray<int32_t>* changedSections,
                      LocalSettings* live);
    ~EditLocalSettings() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    // Makes exactly the ticked settings local and asks for the file's save.
    int32_t Accept() override;

    TickTreeView* GetTree() const { return m_tree; }
    LocalSettings& WorkingCopy() { return m_working; }

private:
    DynArray<int32_t> m_ticks;     // one per setting id; the tree is bound to them
    LocalSettings m_working;
    LocalSettings* m_live;
    DynArray<int32_t>* m_changed;
    TickTreeView* m_tree;
    StaticText* m_label;
};

#endif
