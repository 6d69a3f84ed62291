/*
 * Keeps two parallel lists in which equal indexes form a pair, and translates a value by finding
 * it instead of calculating. Lookup decides which list the caller's unit belongs to, converts the
 * value into that list's unit and answers with the entry at the same index of the other list. Both
 * units and then both lists are stored in a fixed order that reading shares with writing.
 */
#include "database/ConversionTable.h"

#include <cmath>
#include <new>

#include "database/UnitCode.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// The count goes first, then the values. Reading empties the list beforehand and checks the count
// before looping; a failure midway leaves the values read so far.
void TransferValues(StoreArchive& archive, DynArray<double>& values)
{
    int32_t count = values.Count();
    if (archive.IsReading()) {
        values.RemoveAll();
        count = 0;
    }
    if (!archive.Transfer(count))
        return;
    if (archive.IsReading()) {
        // Doubles take 8 bytes, or 4 in old files of floats.
        if (count < 0 || count > ConversionTable::MaxValues || !archive.CountFits(count, 4)) {
            archive.RaiseError(StoreArchive::ErrorDamaged);
            return;
        }
        for (int32_t i = 0; i < count; ++i) {
            double v = 0;
            if (!archive.TransferDouble(v))
                return;
            values.InsertAt(v, -1);
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        archive.TransferDouble(values.At(i));
}

} // namespace

ConversionTable::ConversionTable() : fromUnit(0), toUnit(0) {}

ConversionTable::~ConversionTable() {}

uint32_t ConversionTable::ClassId() const
{
    return ClassIdValue;
}

Storable* ConversionTable::Create()
{
    return new (std::nothrow) ConversionTable();
}

void ConversionTable::Serialise(StoreArchive& archive)
{
    archive.Transfer(fromUnit);
    archive.Transfer(toUnit);
    TransferValues(archive, fromValues);
    TransferValues(archive, toValues);
    archive.EndObject();
}

void ConversionTable::Clear()
{
    fromValues.RemoveAll();
    toValues.RemoveAll();
}

void ConversionTable::Assign(const ConversionTable& other)
{
    fromUnit = other.fromUnit;
    toUnit = other.toUnit;
    fromValues.Assign(other.fromValues);
    toValues.Assign(other.toValues);
}

int32_t ConversionTable::Lookup(double& value, int32_t a, int32_t b, double tolerance)
{
    UnitCode ua(a), ub(b);
    DynArray<double>* searched;
    DynArray<double>* answering;
    int32_t source, target;
    // The stored direction is tried first, so it wins when the units would fit both ways.
    if (ua.IsCompatible(UnitCode(fromUnit), 1) && ub.IsCompatible(UnitCode(toUnit), 1)) {
        searched = &fromValues;
        answering = &toValues;
        source = fromUnit;
        target = toUnit;
    } else if (ua.IsCompatible(UnitCode(toUnit), 1) && ub.IsCompatible(UnitCode(fromUnit), 1)) {
        searched = &toValues;
        answering = &fromValues;
        source = toUnit;
        target = fromUnit;
    } else {
        return 0;
    }
    SetupInfo& setup = VokDatabase::Get()->setup;
    // The search runs in the table's own unit, so the tolerance is measured in that unit and not
    // in the caller's.
    double x = setup.ConvertUnits(value, a, source, nullptr);
    int32_t n = searched->Count();
    for (int32_t i = 0; i < n; ++i) {
        // The first entry in list order wins, not the nearest: with 100 and 101 listed, tolerance
        // 1 and x = 100.9, the answer comes from 100. The comparison is strict, so a tolerance of
        // 0 matches nothing.
        if (tolerance > std::fabs(searched->At(i) - x)) {
            double partner = i < answering->Count() ? answering->At(i) : 0.0;
            value = setup.ConvertUnits(partner, target, b, nullptr);
            return 1;
        }
    }
    return 0;
}
