// Shared fixtures of the manufacture tests: a metric database with nesting
// options installed for one test, the stream classes registered, and a
// stream round trip.
#ifndef VOK_MANUFACTURE_TESTS_NESTTESTSUPPORT_H
#define VOK_MANUFACTURE_TESTS_NESTTESTSUPPORT_H

#include <memory>

#include "core/ByteBuffer.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/kernel/Point3D.h"
#include "manufacture/nesting/NestRecords.h"
#include "manufacture/nesting/NestingOptions.h"
#include "persist/StoreArchive.h"
#include "testing/VokTest.h"

namespace nesttest {

inline void RegisterClasses()
{
    Def::RegisterStoredClasses();
    Section::RegisterStoredClass();
    Island::RegisterStoredClass();
    Part::RegisterStoredClass();
    StitchCutInfo::RegisterStoredClasses();
    StoredPart::RegisterStoredClass();
    Point3D::RegisterStoredClass();
    nestrecords::RegisterStoredClasses();
}

// Writes the object and reads it back as a new object of its class; the
// read's error bits go to errors.
template <class T>
std::unique_ptr<T> RoundTrip(Storable& object, uint32_t* errors = nullptr)
{
    RegisterClasses();
    ByteBuffer bytes;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&object, bytes));
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(bytes);
    if (errors)
        *errors = in.ErrorBits();
    T* typed = dynamic_cast<T*>(made);
    if (!typed)
        delete made;
    return std::unique_ptr<T>(typed);
}

// A metric database with its own nesting options, current for one test.
class Database
{
public:
    Database() : previous(VokDatabase::GetCurrentOverride())
    {
        RegisterClasses();
        database.InitDefaults();
        database.setup.unitSystem = SetupInfo::UnitsMetric;
        database.nesting = &nesting;
        VokDatabase::SetCurrent(&database);
    }
    ~Database()
    {
        database.nesting = nullptr;
        VokDatabase::SetCurrent(previous);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    VokDatabase database;
    NestingOptions nesting;

private:
    VokDatabase* previous;
};

} // namespace nesttest


#include "geometry/tests/FlatTestParts.h"
#include "manufacture/nesting/CutOrderList.h"

namespace nesttest {

// Islands kept for the steps of a test (the steps only point at them).
struct IslandSet {
    Part holder;

    Island* Add(Island* island)
    {
        holder.InsertIsland(island);
        return island;
    }
    // A step for the island with the next link id (from 1).
    CutOrderPos* Step(CutOrderList& list, Island* island)
    {
        Add(island);
        list.AddPosition(NestLink(list.GetCount() + 1), island);
        CutOrderPos* step = list.Positions.Last();
        step->AttachedIsle = island;
        step->PartIndex = 0;
        return step;
    }
};

inline Island* Box(int cutSide, double x0, double y0, double x1, double y1)
{
    return flattest::Rectangle(cutSide, x0, y0, x1, y1);
}

} // namespace nesttest

#endif
