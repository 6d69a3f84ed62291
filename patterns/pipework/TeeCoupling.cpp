/*
 * Declares the coupling's dimensions and options, resolves them into the fields the 3D code draws
 * from, and checks them. A new item is declared at parameter version 2, and SetUpParameters brings
 * it and older items up to version 7. Calculate then turns the entered values into bores, lengths
 * and flags, and also sets end shapes and which inputs are open. CheckDims calls Calculate first,
 * because its tests read those fields.
 */
#include "patterns/pipework/TeeCoupling.h"

#include <new>

#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

const int32_t kTcYesNo[] = {65, 66, -1};
const int32_t kTcKinds[] = {113, 114, 115, -1};

} // namespace

TeeCoupling::TeeCoupling(int32_t patternNumber)
{
    for (Point3D& p : endPositions)
        p = Point3D(0, 0, 0);
    // Number 0 gives an item without parameters; SetUpParameters leaves it alone because it has no
    // dimensions.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    DeclareParameters();
}

// Adds only dims 0 to 10 and options 0 to 3, the set of version 2. Later additions belong in a new
// step of SetUpParameters, so that existing items receive them too.
void TeeCoupling::DeclareParameters()
{
    struct Row
    {
        double value;
        int32_t caption;
        int32_t group;
    };
    const Row rows[11] = {{100, 1087, 0}, {10, 10, 0}, {60, 97, 1}, {50, 97, 2}, {60, 97, 3},
                          {50, 97, 4},    {70, 3644, 1}, {10, 3644, 2}, {60, 3644, 3},
                          {70, 120, 1},   {25, 120, 2}};
    for (int32_t i = 0; i < 11; ++i)
        AddDim(new (std::nothrow) PatternDim(i, rows[i].value, rows[i].caption, PatternDim::UnitLength),
               rows[i].group);
    AddOption(new (std::nothrow) PatternSelectOption(0, 1, 1265, kTcYesNo), 0);
    AddOption(new (std::nothrow) PatternRealOption(1, 20, 0, 100000, 50), 0);
    AddOption(new (std::nothrow) PatternRealOption(2, 2, 0, 100000, 1), 1);
    AddOption(new (std::nothrow) PatternRealOption(3, 10, 0, 100000, 1), 2);
    paramVersion = 2;
    SetDimSingleChoice(8, false);
    GetDimValue(8) = PatternDim::ChoiceBase;
}

// Each step tests its own version and adds to what the steps before it left, so their order must
// stay. An item at version 5 gets dims 11 to 19, option 8 and the lug choice; one at version 7 is
// unchanged.
void TeeCoupling::SetUpParameters()
{
    if (GetDimCount() == 0)
        return;
    if (paramVersion < 2) {
        paramVersion = 2;
        SetDimSingleChoice(8, false);
    }
    if (paramVersion < 3) {
        paramVersion = 3;
        AddOption(new (std::nothrow) PatternSelectOption(4, 1, 112, kTcKinds), 0);
    }
    if (paramVersion < 4) {
        paramVersion = 4;
        AddOption(new (std::nothrow) PatternSelectOption(5, 0, 4968, kTcYesNo), 0);
        AddOption(new (std::nothrow) PatternSelectOption(6, 0, 2135, kTcYesNo), 0);
    }
    if (paramVersion < 5) {
        paramVersion = 5;
        AddOption(new (std::nothrow) PatternSelectOption(7, 0, 7932, kTcYesNo), 0);
    }
    if (paramVersion < 6) {
        paramVersion = 6;
        const double values[9] = {40, 20, 60, 50, 20, 30, 60, 0, 0};
        const int32_t captions[9] = {4861, 7464, 4861, 7464, 4861, 7464, 7464, 7235, 7997};
        const int32_t groups[9] = {1, 1, 2, 2, 3, 3, 4, 0, 0};
        for (int32_t k = 0; k < 9; ++k)
            AddDim(new (std::nothrow) PatternDim(11 + k, values[k], captions[k], PatternDim::UnitLength),
                   groups[k]);
        SetDimSingleChoice837(DimSidePosition, true);
        GetDimValue(DimSidePosition) = PatternDim::ChoiceBase;
        AddOption(new (std::nothrow) PatternSelectOption(8, 0, 3981, kTcYesNo), 0);
    }
    if (paramVersion < 7) {
        paramVersion = 7;
        SetDimSingleChoice7626(DimLugs, false);
    }
}

void TeeCoupling::SetUpConnectors()
{
    AddConnector(0, 0, 0, -1, nullptr, 1);
    AddConnector(0, 0, 0, -1, nullptr, 1);
    AddConnector(2, 2, 2, -1, nullptr, 1);
    AddConnector(2, 2, 2, -1, nullptr, 1);
    AddConnector(15, 15, 2, -1, nullptr, 1);
}

int32_t TeeCoupling::GetSecondRunEnd()
{
    return GetOptionValue(OptionRunThrough) == 1 ? 2 : 1;
}

void TeeCoupling::Calculate(int32_t)
{
    EnsureSetUp();
    // The connector's adjusted size is used when it is positive, otherwise the entered size
    // stands.
    const auto bore = [&](int32_t dim, int32_t end) {
        const double size = GetDimValue(dim);
        const double actual = AdjustSizeForConnector(size, 1, 0, end, 0);
        return actual > 0 ? actual : size;
    };
    runBore = bore(DimRun, 1);
    outletBore = bore(DimOutlet, 3);
    wall = GetDimValue(DimWall);
    height = GetDimValue(DimHeight);
    crown = GetDimValue(DimCrown);
    lugs = GetDimValue(DimLugs);
    // The choice marker must be replaced before the comparison below. Lugs left to the choice take
    // the crown's length and so count as equal.
    if (lugs == PatternDim::ChoiceBase)
        lugs = crown;
    equalLengths = crown == lugs;
    for (int32_t k = 0; k < 9; ++k)
        spigot[k] = GetDimValue(DimSpigot1 + k);
    // Left to the choice, the side outlet sits halfway up the spigot's first two sections: with
    // lengths 20 and 50 that is 35.
    if (spigot[DimSidePosition - DimSpigot1] == PatternDim::ChoiceBase)
        spigot[DimSidePosition - DimSpigot1] = (GetDimValue(14) + GetDimValue(12)) / 2;
    lugDepth = GetOptionValue(OptionLugDepth);
    lugTip = GetOptionValue(OptionLugTip);
    lugSetBack = GetOptionValue(OptionLugSetBack);

    housingOn = GetOptionValue(OptionHousing) == 1;
    HideOption(OptionHousing, 3);
    crossOn = GetOptionValue(OptionCross) == 1;
    spigotOn = GetOptionValue(OptionSpigot) == 1;
    // A cross rules out the spigot. The option itself is set to 0, so the spigot stays off when
    // the cross is later turned off.
    if (crossOn) {
        SetEndShape(4, 2, 0);
        HideOption(OptionSpigot, 3);
        spigotOn = 0;
        GetOptionValue(OptionSpigot) = 0;
    } else {
        SetEndShape(4, 0, 0);
        ShowOption(OptionSpigot, 3);
    }
    if (spigotOn) {
        SetEndShape(3, 0, 0);
        SetEndShape(5, 2, 0);
        MakeDimsInput(11, 19, false);
    } else {
        SetEndShape(3, 2, 0);
        SetEndShape(5, 0, 0);
        SetDimsFixed(11, 19, false);
    }
    for (int32_t end : {1, 2}) {
        SetEndShape(end, equalLengths ? 2 : 0, 0);
        SetEndDims(end, 0, 0);
    }
    MakeDimInput(DimLugs, false);
    HideOption(4, 3);
    // Dim 8 is derived and not entered: bore 100 and wall 10 give 60.01.
    dim8Value = runBore / 2 + wall + 0.01;
    for (int32_t i : {3, 4, 5, 7, 8})
        SetDimFixed(i, false);
    SetDimResolvedValue(8, dim8Value);
}

// Returns the index of the first dimension that fails, or -1 when all pass.
int32_t TeeCoupling::CheckDims(int32_t)
{
    Calculate(0);
    for (int32_t i = 2; i <= 12; ++i)
        if (IsDimNumeric(i) && GetDimValue(i) < 0)
            return i;
    // A run bore of 0 or less has no housing to build round it.
    if (runBore <= 0)
        return DimRun;
    if (dim8Value < 0)
        return 8;
    if (wall < GetUnitScale() / 25)
        return DimWall;
    // The lug's tip and set-back must stay inside the housing's outer radius.
    if (housingOn && lugTip + lugSetBack >= runBore / 2 + wall)
        return DimWall;
    // The housing bulges from the lug length out to the crown length, so a crown shorter than the
    // lugs is refused.
    if (crown <= 0 || (housingOn && crown < lugs))
        return DimCrown;
    // The outlet must end beyond the housing: with bore 100 and wall 10, a height of 60 fails and
    // 70 passes.
    if (height <= runBore / 2 + wall)
        return DimHeight;
    if (spigotOn) {
        const double side = Spigot(DimSideOutlet);
        const double at = Spigot(DimSidePosition);
        // The whole side outlet must fit on the first two sections. With a diameter of 20 and
        // lengths 20 and 50, its centre may lie from 10 to 60.
        if (at < side / 2 || at > Spigot(14) + Spigot(12) - side / 2)
            return DimSidePosition;
        if (Spigot(11) > Spigot(13))
            return 13;
        if (side > outletBore || side > Spigot(11))
            return DimSideOutlet;
    }
    return -1;
}
