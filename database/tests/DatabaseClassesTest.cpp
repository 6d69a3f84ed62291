/*
 * Checks that each database class is registered once under a fixed id and that the registry can
 * create it. A table drives the test: each row is looked up by id, created, and, if it has a
 * section number, checked as a DbHolderSection too.
 */
#include "testing/VokTest.h"

#include <memory>

#include "database/DbHolderSections.h"
#include "database/DbLocker.h"
#include "database/VokDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StorableRegistry.h"

TEST(DatabaseClassesTest, RegisteredOnceUnderTheirOwnIds)
{
    InstalledDatabase db;
    RegisterDatabaseClasses();
    // The second call must not add entries; the count of 1 below depends on it.
    RegisterDatabaseClasses();
    StorableRegistry* registry = StorableRegistry::Instance();
    struct Case { uint32_t id; const char* name; int32_t section; int32_t version; };
    // The ids are literal numbers, so changing a class's id fails here. A section of 0 marks a
    // class that is not checked as a section.
    const Case cases[] = {
        {3139801, "VokDatabase", 0, 0},
        {12049701, "SetupInfo", 0, 0},
        {18041101, "FacingDatabase", 40, 1},
        {10031297, "SeamDatabase", 4, 2},
        {11031297, "NotchDatabase", 6, 3},
        {9031297, "ConnectorDatabase", 3, 4},
        {23049802, "StiffenerDatabase", 13, 1},
        {22039902, "SupportDatabase", 14, 1},
        {16069803, "SplitterDatabase", 11, 1},
        {16069804, "AirturnDatabase", 10, 1},
        {903201001, "DbLockHistory", 0, 0},
        {803201001, "DbLocker", 0, 0},
        {11070501, "OpenGLInfo", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t registrations = 0;
        // Walks the whole list, because a lookup by id would not reveal a duplicate.
        for (StorableClassEntry* e = registry->First(); e; e = e->next)
            registrations += e->classId == c.id ? 1 : 0;
        EXPECT_EQ(1, registrations);
        EXPECT_EQ(c.name, VokTestNarrow(registry->ClassName(c.id).CStr()));
        std::unique_ptr<Storable> made(registry->Create(c.id));
        ASSERT_TRUE(made);
        EXPECT_EQ(c.id, made->ClassId());
        if (c.section) {
            DbHolderSection* section = dynamic_cast<DbHolderSection*>(made.get());
            ASSERT_NE(nullptr, section);
            EXPECT_EQ(c.section, section->SectionId());
            EXPECT_EQ(c.version, section->DataVersion());
            EXPECT_FALSE(section->UsesLockFile());
        }
    }
    // Lookup by name ignores case: the class is listed as DbLocker.
    std::unique_ptr<Storable> locker(registry->CreateByName(u"dblocker"));
    ASSERT_TRUE(locker);
    EXPECT_EQ(DbLocker::NoOwner, static_cast<DbLocker*>(locker.get())->GetOwner());
    EXPECT_TRUE(static_cast<DbLocker*>(locker.get())->IsEmpty(true));
}
