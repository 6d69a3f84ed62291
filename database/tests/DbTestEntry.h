// A record class for the tests of the entry container and the section
// files: one field of its own, compared by SameDetails, registered on demand.
#ifndef VOK_DATABASE_TESTS_DBTESTENTRY_H
#define VOK_DATABASE_TESTS_DBTESTENTRY_H

#include <new>
#include <string>

#include "database/DbHolder.h"
#include "database/VokDatabase.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "testing/VokTest.h"

// A record with one field of its own, compared by SameDetails.
class TestEntry : public DbEntry
{
public:
    static constexpr uint32_t Id = 7041190;
    explicit TestEntry(const char16_t* n = u"", const char16_t* g = u"", int32_t v = 0) : value(v)
    {
        name = n;
        group = g;
    }
    uint32_t ClassId() const override { return Id; }
    void Serialise(StoreArchive& archive) override
    {
        archive.Transfer(value);
        DbEntry::Serialise(archive);
    }
    DbEntry* Clone() const override { return new (std::nothrow) TestEntry(*this); }
    bool SameDetails(VokDatabase*, const DbEntry* other, int32_t) const override
    {
        return static_cast<const TestEntry*>(other)->value == value;
    }
    static Storable* Create() { return new (std::nothrow) TestEntry(); }

    int32_t value;

private:
    TestEntry(const TestEntry& other) : DbEntry(other), value(other.value) {}
};

// A record whose class the registry does not know.
class StrangeEntry : public TestEntry
{
public:
    StrangeEntry() : TestEntry(u"strange") {}
    uint32_t ClassId() const override { return 7041192; }
};

inline void RegisterTestEntry()
{
    RegisterDatabaseClasses();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(TestEntry::Id))
        RegisterStorableClass(registry, &TestEntry::Create, TestEntry::Id, u"TestEntry");
    // The bare holder is no registered class; its tests read it as one.
    if (!registry->HasClass(DbHolder::ClassIdValue))
        RegisterStorableClass(registry, []() -> Storable* { return new (std::nothrow) DbHolder(); },
                              DbHolder::ClassIdValue, u"DbHolder");
}

// The names of the slots, "-" for a gap.
inline std::string Names(DbHolder& holder)
{
    std::string s;
    for (int32_t n = 1; n <= holder.CountEntries(true); ++n) {
        DbEntry* e = holder.GetEntry(n, true);
        s += e ? VokTestNarrow(e->name.CStr()) : std::string("-");
        s += n < holder.CountEntries(true) ? "," : "";
    }
    return s;
}

#endif
