// AddressBookInfo: one contact record of the address book, and the type of
// every address block of a job: a name, an address, detail texts addressed
// by field index (0-10, 12-14) and a number (index 11).
#ifndef VOK_JOB_JOBINFO_ADDRESSBOOKINFO_H
#define VOK_JOB_JOBINFO_ADDRESSBOOKINFO_H

// FindText is a macro of the dialog headers: included here, one name everywhere.
#include <windows.h>
#include <commdlg.h>

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class AddressBookInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1210501;
    static constexpr int32_t FieldCount = 15;
    static constexpr int32_t FieldName = 0;
    static constexpr int32_t FieldAddress = 1;
    static constexpr int32_t FieldNumber = 11;

    explicit AddressBookInfo(int32_t id = 0);
    AddressBookInfo(const AddressBookInfo& other);
    AddressBookInfo& operator=(const AddressBookInfo& other);
    ~AddressBookInfo() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // The text of a field index; index 11 gives the number with up to five
    // decimals; any other index an empty text.
    VokText GetText(int32_t index) const;
    // The text member of an index other than 11; null otherwise.
    VokText* TextAt(int32_t index);
    // The first field that holds every word of the search text, tried in the
    // order 0, 10, 1-5, 9, 12, 6-8, 13, 14; -1 when none. With nameOnly just
    // the name is tried (0 or -1).
    int32_t FindText(const char16_t* search, bool nameOnly) const;
    bool Equals(const AddressBookInfo& other) const;
    bool Differs(const AddressBookInfo& other) const { return !Equals(other); }
    // Id 0, every text empty, number 0.
    void Clear();
    void Copy(const AddressBookInfo& from) { *this = from; }
    AddressBookInfo* Clone() const;

    int32_t id;
    VokText texts[FieldCount];      // by field index; texts[11] is unused
    VokText extraText;
    double number;
};

#endif
