// SplitterDatabase: the splitter entries of the shop in numbered slots, the
// database section saved as "splitter.VOK", with the values that entries
// stored without them take.
#ifndef VOK_DATABASE_ANCILLARIES_SPLITTERDATABASE_H
#define VOK_DATABASE_ANCILLARIES_SPLITTERDATABASE_H

#include <cstdint>

#include "database/DbHolderSections.h"
#include "database/SplitterInfo.h"

class SplitterDatabase : public DbHolderSection
{
public:
    static constexpr uint32_t ClassIdValue = 16069803;
    static constexpr int32_t CurrentVersion = 1;
    static constexpr int32_t SectionNumber = 11;
    static const char16_t* const OwnFile;   // "splitter.VOK"

    SplitterDatabase();
    ~SplitterDatabase() override;
    static Storable* Create();

    // The slot list, then the two default values.
    void Serialise(StoreArchive& archive) override;
    DbEntry* DefaultEntry() override { return &defaultEntry; }
    // Empty while the database in use is an archived copy.
    VokText FileName() const override;

    // The entry of the number; a gap, a number outside the slots or an entry
    // of another class gives null with allowNull, else the placeholder.
    SplitterInfo* GetSplitter(int32_t number, bool allowNull = false);
    // Deep copy of the entries keeping numbers and gaps, then the defaults.
    void CopyFrom(const SplitterDatabase& other);

    // Reads the own file. A file there that cannot be read leaves the
    // entries and defaults as they were and refuses saves over it until it
    // is read again; a missing file leaves the section empty.
    bool Load(void* window, bool reset = true);

    SplitterInfo defaultEntry;   // the placeholder, without a table
    double defaultValueA;
    double defaultValueB;

private:
    SplitterDatabase(const SplitterDatabase&) = delete;
    SplitterDatabase& operator=(const SplitterDatabase&) = delete;
};

#endif
