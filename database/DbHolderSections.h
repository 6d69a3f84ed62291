// The database sections that are plain entry containers (stiffeners,
// airturns and supports) and the insulation facings.
// Each keeps its own file in the database folder and takes no edit lock.
#ifndef VOK_DATABASE_DBHOLDERSECTIONS_H
#define VOK_DATABASE_DBHOLDERSECTIONS_H

#include "database/DbHolder.h"

// A holder section: class id, file version, section id, title and file name.
class DbHolderSection : public DbHolder
{
public:
    DbHolderSection(uint32_t classId, int32_t version, int32_t sectionId, int32_t titleText,
                    const char16_t* fileName);

    uint32_t ClassId() const override { return m_classId; }
    bool UsesLockFile() const override { return false; }
    int32_t DataVersion() const override { return m_version; }
    // The file in the database folder.
    VokText FileName() const override;
    int32_t SectionId() const override { return m_sectionId; }
    const char16_t* Title() const override;
    // The bare file name.
    const char16_t* OwnFileName() const { return m_fileName; }

private:
    uint32_t m_classId;
    int32_t m_version;
    int32_t m_sectionId;
    int32_t m_titleText;
    const char16_t* m_fileName;
};

#define VOK_HOLDER_SECTION(Name, id)                     \
    class Name : public DbHolderSection                  \
    {                                                    \
    public:                                              \
        static constexpr uint32_t ClassIdValue = id;     \
        Name();                                          \
        static Storable* Create();                       \
    };

VOK_HOLDER_SECTION(StiffenerDatabase, 23049802)
VOK_HOLDER_SECTION(AirturnDatabase, 16069804)
VOK_HOLDER_SECTION(SupportDatabase, 22039902)

#undef VOK_HOLDER_SECTION

class InsulationFacing;

// The insulation facings; a missing number reads as a default facing.
class FacingDatabase : public DbHolderSection
{
public:
    static constexpr uint32_t ClassIdValue = 18041101;
    FacingDatabase();
    ~FacingDatabase() override;
    static Storable* Create();
    DbEntry* DefaultEntry() override;
    // The facing of the 1-based number; a missing one gives the default
    // facing, or null with allowNull.
    InsulationFacing* GetFacing(int32_t number, bool allowNull = false);

private:
    FacingDatabase(const FacingDatabase&) = delete;
    FacingDatabase& operator=(const FacingDatabase&) = delete;
    InsulationFacing* m_default;
};

#endif
