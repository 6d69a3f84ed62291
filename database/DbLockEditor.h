// DbLockEditor: the modal dialog that edits the owner and version of one
// ownership record, or of several at once, takes a comment for the change and
// shows a single record's history. Records change only on OK.
#ifndef VOK_DATABASE_DBLOCKEDITOR_H
#define VOK_DATABASE_DBLOCKEDITOR_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class DbLocker;

class DbLockEditor : public FormDialog
{
public:
    enum : int32_t {
        IdOwner = 3888, IdVersionLabel = 3894, IdVersion = 3889, IdVersionCombo = 3825,
        IdCommentLabel = 3893, IdComment = 3890, IdHistoryLabel = 3892, IdHistory = 3891,
        IdHistoryButton = 3895
    };
    // An owner or version that differs between the edited records.
    static constexpr int32_t Differs = -100000;

    // One record. The record stays the caller's and must outlive the dialog.
    DbLockEditor(Window* parent, DbLocker* record, bool readOnly, int32_t versionIncrement);
    // Several records (pointers copied, not owned); one behaves as above.
    DbLockEditor(Window* parent, const DynPtrArray<DbLocker>& records, bool readOnly,
                 int32_t versionIncrement);
    ~DbLockEditor() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    // Opens or closes the history panel, moving the buttons and resizing.
    LRESULT ToggleHistory(const WinMessage& message);

    // The history text of one record, newest change first.
    static VokText BuildHistoryText(const DbLocker& record);

    int32_t Owner() const { return m_owner; }
    int32_t Version() const { return m_version; }
    const VokText& HistoryText() const { return m_historyText; }
    bool IsHistoryShown() const { return m_historyShown != 0; }
    bool IsMulti() const { return m_record == nullptr; }

private:
    void ApplyToRecords();

    int32_t m_versionIncrement;
    int32_t m_owner;
    int32_t m_ownerAtOpen;
    int32_t m_version;
    int32_t m_versionAtOpen;
    VokText m_info;
    VokText m_historyText;
    int32_t m_readOnly;
    DbLocker* m_record;
    DynPtrArray<DbLocker> m_records;
    int32_t m_historyShown;
    int32_t m_historyHeight;
};

#endif
