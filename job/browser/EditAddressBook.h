// EditAddressBook: the page through which address records are seen and
// changed: in mode 0 a working copy of the whole address book, browsed in
// id order, with new and delete, saved under the book's lock on OK; in mode
// 1 a local copy of one of the caller's address blocks, copied back on OK.
#ifndef VOK_JOB_BROWSER_EDITADDRESSBOOK_H
#define VOK_JOB_BROWSER_EDITADDRESSBOOK_H

#include <cstdint>

#include "gui/dialogs/PropertyDialog.h"
#include "job/browser/AddressBookDatabase.h"
#include "job/jobinfo/AddressBookInfo.h"

class EditAddressBook : public PropertyPage
{
public:
    enum : int32_t { ModeEditBook = 0, ModeEnterRecord = 1 };
    enum : int32_t { IdName = 3337, IdAddress = 3057, IdId = 3323, IdPrevious = 3053,
                     IdNext = 3052, IdNew = 3313, IdDelete = 3051 };
    // Control id of each field index shown (0 where the page has none).
    static int32_t ControlOfField(int32_t index);

    // Mode 0 over the book; read-only without the address-book right.
    EditAddressBook(PropertyDialog* dialog, AddressBookDatabase* book);
    // Mode 1 over the caller's record.
    EditAddressBook(PropertyDialog* dialog, AddressBookInfo* target, const char16_t* caption,
                    bool readOnly, int32_t sectionId);
    ~EditAddressBook() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    // Mode 0 browsing; each stores the fields into the record on show first.
    bool ShowRecord(int32_t id);
    bool Previous();
    bool Next();
    AddressBookInfo* NewRecord();
    bool DeleteRecord();

    int32_t Mode() const { return m_mode; }
    int32_t CurrentId() const { return m_currentId; }
    bool IsReadOnly() const { return m_readOnly; }
    AddressBookDatabase& WorkingCopy() { return m_working; }
    AddressBookInfo& LocalRecord() { return m_local; }

private:
    AddressBookInfo* CurrentRecord();
    void ShowFields(const AddressBookInfo* record);
    void StoreFields(AddressBookInfo* record);
    void UpdateButtons();

    int32_t m_mode;
    bool m_readOnly;
    int32_t m_currentId = 0;
    int32_t m_sectionId = 0;
    AddressBookDatabase* m_source = nullptr;
    AddressBookDatabase m_working;
    AddressBookInfo* m_target = nullptr;
    AddressBookInfo m_local;
};

#endif
