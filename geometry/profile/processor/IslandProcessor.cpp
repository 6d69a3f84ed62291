/*
 * Sets up the processor's settings and hands back its Island. InitWith and SetMode make kerf and
 * allowance modes exclude each other, while Init leaves both off. The Island is borrowed, so Init
 * only drops the pointer.
 */
#include "geometry/profile/processor/IslandProcessor.h"

#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/Island.h"

void IslandProcessor::Init()
{
    offsetDistance = 0;
    island = nullptr;
    cornerPoints.RemoveAll();
    allowanceMode = 0;
    kerfMode = 0;
    maleNotchSwitch = 0;
    femaleNotchSwitch = 0;
    machine = nullptr;
    materialIndex = -1;
    gaugeIndex = -1;
    kerfSign = 1;
    chamferState = 0;
}

IslandProcessor& IslandProcessor::InitWith(int32_t mode, MachineInfo* machine_, int32_t material,
                                           int32_t gauge)
{
    Init();
    allowanceMode = mode;
    // Mode 0 gives kerf 1 and allowance 0; mode 3 keeps allowance 3 here, where SetMode would
    // store 1.
    kerfMode = mode == 0 ? 1 : 0;
    machine = machine_;
    materialIndex = material;
    gaugeIndex = gauge;
    return *this;
}

void IslandProcessor::Reset()
{
    cornerPoints.RemoveAll();
}

void IslandProcessor::SetMode(int32_t mode)
{
    allowanceMode = mode != 0 ? 1 : 0;
    kerfMode = mode != 0 ? 0 : 1;
}

Island* IslandProcessor::GetResult()
{
    if (!island)
        return nullptr;
    ElementCursor walk(PathFilter, island);
    return walk.IsValid() ? island : nullptr;
}
