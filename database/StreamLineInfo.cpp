/*
 * Keeps three tolerances and an angle, streams them, and converts between them and the positions
 * of seven-step sliders. BuildSteps fills both step tables for the unit system in use, and
 * ToleranceStep, the Nearest methods and the Apply methods read them. The constructor leaves the
 * tables at zero, and neither Serialise nor Assign carries them, so BuildSteps or Validate has to
 * run before a step is looked up or applied.
 */
#include "database/StreamLineInfo.h"

#include <new>

#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

StreamLineInfo::StreamLineInfo() : fourth(20.0), enabled(1), stepsImperial(false)
{
    // These start values lie above the last step of both unit systems, so a first Validate
    // replaces them with the middle step: 0.1 in metric, 1/128 in imperial.
    limits[0] = limits[1] = limits[2] = 2147483647.0;
    for (int32_t i = 0; i < StepCount; ++i)
        toleranceSteps[i] = angleSteps[i] = 0;
}

StreamLineInfo::~StreamLineInfo() {}

uint32_t StreamLineInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* StreamLineInfo::Create()
{
    return new (std::nothrow) StreamLineInfo();
}

void StreamLineInfo::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(limits[0]);
    archive.TransferDouble(limits[1]);
    archive.TransferDouble(limits[2]);
    // The second limit is stored twice; the later copy wins.
    archive.TransferDouble(limits[1]);
    archive.TransferDouble(fourth);
    archive.Transfer(enabled);
    archive.EndObject();
}

void StreamLineInfo::Assign(const StreamLineInfo& other)
{
    for (int32_t i = 0; i < 3; ++i)
        limits[i] = other.limits[i];
    fourth = other.fourth;
    enabled = other.enabled;
}

void StreamLineInfo::BuildSteps()
{
    static const double metric[StepCount] = {0.001, 0.01, 0.05, 0.1, 0.2, 0.5, 1.0};
    static const double imperial[StepCount] = {25400, 1000, 500, 128, 64, 32, 16};
    static const double angles[StepCount] = {0, 5, 10, 15, 20, 30, 45};
    VokDatabase* db = VokDatabase::Get();
    // Without a database the metric table is used.
    stepsImperial = db && !db->setup.IsMetric();
    for (int32_t i = 0; i < StepCount; ++i) {
        toleranceSteps[i] = stepsImperial ? imperial[i] : metric[i];
        angleSteps[i] = angles[i];
    }
}

double StreamLineInfo::ToleranceStep(int32_t i) const
{
    // A zero entry means the tables are not built yet; returning 0 also keeps the imperial branch
    // from dividing by zero.
    if (i < 0 || i >= StepCount || toleranceSteps[i] == 0)
        return 0;
    return stepsImperial ? 1.0 / toleranceSteps[i] : toleranceSteps[i];
}

void StreamLineInfo::Validate()
{
    // The tables must match the current unit before the limits are compared with their ends.
    BuildSteps();
    const double low = ToleranceStep(0);
    const double high = ToleranceStep(StepCount - 1);
    for (int32_t i = 0; i < 3; ++i) {
        if (limits[i] < low || limits[i] > high)
            limits[i] = ToleranceStep(MiddleStep);
    }
    if (fourth < 0 || fourth > 45)
        fourth = 15;
}

namespace {

// Index of the value nearest to target; the lower index on a tie.
int32_t Nearest(const double* values, int32_t count, double target)
{
    int32_t best = 0;
    for (int32_t i = 1; i < count; ++i) {
        const double d = values[i] > target ? values[i] - target : target - values[i];
        const double b = values[best] > target ? values[best] - target : target - values[best];
        // The strict comparison keeps the lower index on a tie: an angle of 7.5 is as near to 5 as
        // to 10 and gives index 1.
        if (d < b)
            best = i;
    }
    return best;
}

} // namespace

int32_t StreamLineInfo::NearestToleranceStep() const
{
    double steps[StepCount];
    for (int32_t i = 0; i < StepCount; ++i)
        steps[i] = ToleranceStep(i);
    return Nearest(steps, StepCount, (limits[0] + limits[1] + limits[2]) / 3);
}

int32_t StreamLineInfo::NearestAngleStep() const
{
    return Nearest(angleSteps, StepCount, fourth);
}

void StreamLineInfo::ApplyToleranceStep(int32_t i)
{
    if (i < 0 || i >= StepCount)
        return;
    limits[0] = limits[1] = limits[2] = ToleranceStep(i);
}

void StreamLineInfo::ApplyAngleStep(int32_t i)
{
    if (i >= 0 && i < StepCount)
        fourth = angleSteps[i];
}
