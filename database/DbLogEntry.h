// DbLogEntry: one line of the database change report: an entry that a merge
// added to a section (DbLogAdd) or replaced by a newer one (DbLogReplace).
#ifndef VOK_DATABASE_DBLOGENTRY_H
#define VOK_DATABASE_DBLOGENTRY_H

#include <cstdint>

#include "core/VokText.h"

class DbLogEntry
{
public:
    static constexpr int32_t KindAdded = 1;
    static constexpr int32_t KindReplaced = 2;

    virtual ~DbLogEntry();
    // The text of the report line.
    virtual VokText Describe() const = 0;

    VokText section;
    int32_t kind;

protected:
    DbLogEntry(const char16_t* sectionText, int32_t entryKind);

private:
    DbLogEntry(const DbLogEntry&) = delete;
    DbLogEntry& operator=(const DbLogEntry&) = delete;
};

class DbLogAdd : public DbLogEntry
{
public:
    DbLogAdd(const char16_t* sectionText, const char16_t* entryText);
    VokText Describe() const override;

    VokText entry;
};

class DbLogReplace : public DbLogEntry
{
public:
    DbLogReplace(const char16_t* sectionText, const char16_t* oldEntryText,
                 const char16_t* newStateText);
    VokText Describe() const override;

    VokText oldEntry;
    VokText newState;
};

#endif
