/*
 * Keeps a fall as a kind code and a number, copies and archives the pair untouched, and converts
 * it to a gradient only on request.
 */
#include "design/FallData.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

FallData::~FallData() = default;

Storable* FallData::Create()
{
    return new FallData();
}

FallData* FallData::Clone() const
{
    return new (std::nothrow) FallData(Kind, Value);
}

double FallData::GetGradient() const
{
    switch (Kind) {
    case KindGradient:
        return Value;
    case KindRatio:
        // A ratio of 1 in 40 gives 0.025, while a value within the tolerance of zero skips the
        // division, and zero itself takes the positive limit.
        if (std::fabs(Value) > VokDatabase::Get()->setup.GetTolerance())
            return 1.0 / Value;
        return Value < 0 ? -2147483647.0 : 2147483647.0;
    case KindAngle:
        return TanDeg(Value);
    default:
        return 0;
    }
}

void FallData::Serialise(StoreArchive& archive)
{
    archive.Transfer(Kind);
    archive.TransferDouble(Value);
    archive.EndObject();
}
