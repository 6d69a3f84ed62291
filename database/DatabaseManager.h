// DatabaseManager: the dialog that lists the content sources the database
// holds and the sections they occur in, removes or keeps (untags) the entries
// of ticked sources, and compacts the numbered sections.
#ifndef VOK_DATABASE_DATABASEMANAGER_H
#define VOK_DATABASE_DATABASEMANAGER_H

#include <cstdint>

#include "core/VokText.h"
#include "database/UsageReport.h"
#include "gui/dialogs/FormDialog.h"

class PushButton;
class StaticText;
class TickListView;
class ToolTipCtrl;
class VokDatabase;

class DatabaseManager : public FormDialog
{
public:
    enum : int32_t { IdInfo = 3404, IdList = 3405, IdCompact = 3406, IdKeep = 3665, IdRemove = 3666 };

    DatabaseManager(Window* parent, VokDatabase* database, bool allowCompact);
    ~DatabaseManager() override;

    // Rebuilds the report and the list; tells when there is nothing to do.
    void Refresh(bool tellWhenEmpty);
    int32_t OnCompact();
    int32_t OnRemove();
    int32_t OnKeep();

    const UsageReport& Report() const { return m_report; }
    // Entries were removed, untagged or renumbered.
    bool Changed() const { return m_changed; }

protected:
    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    // Every message and question of the dialog; returns the button pressed.
    virtual int32_t Tell(const VokText& text, int32_t titleText, uint32_t flags);
    TickListView* List() const { return m_list; }

private:
    int32_t Release(int32_t mode, int32_t questionText, int32_t doneText);
    void EnableButtons(bool remove, bool compact);

    VokDatabase* m_database;
    int32_t m_allowCompact;
    UsageReport m_report;
    StaticText* m_info = nullptr;
    TickListView* m_list = nullptr;
    PushButton* m_compact = nullptr;
    PushButton* m_remove = nullptr;
    PushButton* m_keep = nullptr;
    ToolTipCtrl* m_tips = nullptr;
    bool m_changed = false;
};

#endif
