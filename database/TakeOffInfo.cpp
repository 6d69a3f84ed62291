/*
 * Holds the take-off settings as one record and answers questions from it about default
 * specifications, hole pitches, straight lengths and machine values. The table kValues lists the
 * fields in stream order and drives both Serialise and Assign, while RunHook fills later fields
 * from earlier ones during reading. LoadFromFile reads into a copy and notes damage in loadFailed,
 * which SaveToFile checks before it writes. Machine queries turn first to the machine named by
 * kdMachineName and use this record when that machine has no take-off data of its own.
 * ApplyDefaultSpecs and RememberSpecs work together through lastCategory and the default
 * specification fields.
 */
#include "database/TakeOffInfo.h"

#include <windows.h>

#include <cmath>
#include <initializer_list>
#include <new>

#include "core/VokMath.h"
#include "database/CNotchInfo.h"
#include "database/ConnectorInfo.h"
#include "database/SeamInfo.h"
#include "database/SectionFile.h"
#include "database/VokDatabase.h"
#include "manufacture/machines/MachineInfo.h"
#include "persist/StoreArchive.h"

namespace {

using T = TakeOffInfo;

// Most straight lengths a stream may declare.
constexpr int32_t kMaxStraightLengths = 100000;

// Selects how a row of kValues is handled. Int, Double and Text each use their own member pointer,
// List stands for straightLengths, the reserved kinds move a value that no field keeps,
// NextSection moves the archive on, and Hook runs a seeding step.
enum class Kind { Int, Double, Text, List, ReservedInt, ReservedText, NextSection, Hook };

// Seeding steps between the values (see RunHook).
struct Hook
{
    // The enum is unscoped so that its values convert to the plain int32_t of Value::hook and of
    // RunHook's parameter.
    enum : int32_t { None, Retired, MarkerRows, Insulation, Straight4457, SetB, OversizeBefore,
                     OversizeAfter };
};

// One row of kValues. Only the member pointer that fits kind is set and the others are null;
// Serialise and Assign follow the pointer without a test, so kind and pointer must agree.
struct Value
{
    Kind kind;
    int32_t T::*i;
    double T::*d;
    VokText T::*t;
    int32_t hook;
};

// The record in stream order: 262 values in 14 sections, with the seeding
// steps where older files end early. It drives the stream and Assign.
const Value kValues[] = {
    {Kind::ReservedInt, nullptr, nullptr, nullptr, Hook::None},
    {Kind::ReservedText, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::patternSwitch3763, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::patternSwitch3767, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::patternSwitch3426, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::circleDivisions, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::patternSwitch3764, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::reserved48, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::markerNotch1a, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::markerNotch1b, nullptr, Hook::None},
    {Kind::Int, &T::defaultRectConnector, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::reserved0a, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::setASwitch1, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::setASwitch2, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::setASwitch3, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch3775, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::setASwitch4, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::setASwitch5, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::setASwitch6, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::retiredFlag, nullptr, nullptr, Hook::None},
    {Kind::Hook, nullptr, nullptr, nullptr, Hook::Retired},
    {Kind::Int, &T::markerNotchNotch1, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::markerNotchValue1, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::markerNotchValue2, nullptr, Hook::None},
    {Kind::Int, &T::dinOn, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::din2131Value, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::din40415051Value, nullptr, Hook::None},
    {Kind::Int, &T::dinOption5568, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch148, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::localOption7, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::defaultRoundConnector, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::seamValue1, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::seamValue2, nullptr, Hook::None},
    {Kind::Int, &T::seamChoice1, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::seamChoice2, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch3776, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::patternSwitch2969, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::patternSwitch2970, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch3778, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::markerNotchSpacing, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch3779, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch3777, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::insulationBase1, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::insulationBase2, nullptr, Hook::None},
    {Kind::Int, &T::patternSwitch142, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::patternSwitch385, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::patternSwitch3771, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::optionCount111, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::optionValue1343, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch2627, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::patternSwitch145, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch3780, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::localOption3, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::patternSwitch2651, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::optionChoice3753, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::connectorDefaultA, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::connectorDefaultB, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::connectorDefaultC, nullptr, Hook::None},
    {Kind::Hook, nullptr, nullptr, nullptr, Hook::MarkerRows},
    {Kind::Double, nullptr, &T::markerNotch2a, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::markerNotch2b, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::markerNotch3a, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::markerNotch3b, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::markerNotch4a, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::markerNotch4b, nullptr, Hook::None},
    {Kind::Int, &T::markerNotchRow4On, nullptr, nullptr, Hook::None},
    {Kind::Hook, nullptr, nullptr, nullptr, Hook::Insulation},
    {Kind::Double, nullptr, &T::insulation115Value1, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::insulation115Value2, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::insulation114Value1, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::insulation114Value2, nullptr, Hook::None},
    {Kind::Int, &T::insulation115Kind1, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::insulation115Kind2, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::insulation114Kind1, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::insulation114Kind2, nullptr, nullptr, Hook::None},
    {Kind::List, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::straightValue4216, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::straightValue4217, nullptr, Hook::None},
    {Kind::Int, &T::straightOption3731, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::straightValue3732, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::straightValue3733, nullptr, Hook::None},
    {Kind::Int, &T::straightChoice1050, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::straightChoice138, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::straightChoice1052, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::straightValue4456, nullptr, Hook::None},
    {Kind::Int, &T::straightOption3598, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::straightValue4218, nullptr, Hook::None},
    {Kind::Int, &T::markerNotchNotch2, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::patternLimit3336, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::optionValue4294a, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::optionValue4294b, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::optionAngle4294, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch5279, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::setASwitch7, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::straightValue4455, nullptr, Hook::None},
    {Kind::Hook, nullptr, nullptr, nullptr, Hook::Straight4457},
    {Kind::Double, nullptr, &T::straightValue4457, nullptr, Hook::None},
    {Kind::Int, &T::straightOption4499a, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::straightOption4499b, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::straightValue4503, nullptr, Hook::None},
    {Kind::Int, &T::straightOption4504, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::straightOption4500a, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::straightOption4500b, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::straightOption4501a, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::straightOption4501b, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::markerNotchSide, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::straightOption4504b, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::markerNotchOption4537, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::insulationValue186, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::seamValue4, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::seamValue3, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::lukaValue1, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::lukaValue2, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::straightValue4717, nullptr, Hook::None},
    {Kind::Int, &T::markerNotchOption7333, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::markerNotchOption7335, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch5280, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::machineCutStraights, nullptr, nullptr, Hook::None},
    {Kind::Hook, nullptr, nullptr, nullptr, Hook::SetB},
    {Kind::Int, &T::setBSwitch1, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::setBSwitch2, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::setBSwitch3, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::setBSwitch4, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::setBSwitch5, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::setBSwitch6, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::setBSwitch7, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::switchSetChoice, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch5281, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::machineCutStraightValue, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch5282, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::insulationOption5224, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::straightOption5277, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch1764, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::localOption5, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch2749, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::din1011Value1, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::din1011Value2, nullptr, Hook::None},
    {Kind::Int, &T::patternSwitch34, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::markerNotchOption7334, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::connectorDefaultD, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::connectorDefaultE, nullptr, Hook::None},
    {Kind::Int, &T::defaultOvalConnector, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::lukaChoice, nullptr, nullptr, Hook::None},
    {Kind::NextSection, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::defaultSpecRect, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::defaultSpecRound, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::defaultSpecOval, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::defaultSpecSheet, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::defaultSpecRectMix, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::defaultSpecPipework, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::removeConnectorNotches, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::removeVeeNotches, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::defaultSpecCableTray, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::straightOption5277, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::useCategoryDefaults, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch5579, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch6586, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch6641, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::defaultInsulSpecRect, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::defaultInsulSpecRound, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::defaultInsulSpecOval, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::defaultInsulSpecPipework, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch9446, nullptr, nullptr, Hook::None},
    {Kind::NextSection, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::oversizeDefault1, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::oversizeDefault2, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::oversizeDefault4, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::oversizeDefault8, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::oversizeDefault6, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::autoOversizeMode, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::autoOversizeValue, nullptr, Hook::None},
    {Kind::Int, &T::localOption2a, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::clipHole3792, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::clipHole3791, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::clipHole3790, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::clipHole3794a, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::clipHole3793a, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::clipHole3794b, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::clipHole3793b, nullptr, Hook::None},
    {Kind::Int, &T::localOption1, nullptr, nullptr, Hook::None},
    {Kind::ReservedInt, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch3781, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::localOption2c, nullptr, nullptr, Hook::None},
    {Kind::ReservedInt, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::fixingHoleDiameter, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::connectorHolePitch, nullptr, Hook::None},
    {Kind::Int, &T::connectorHoleCount, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch4207, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::doubleSkinValue34, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::doubleSkinValue142, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::doubleSkinValue143, nullptr, Hook::None},
    {Kind::ReservedInt, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch4275, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::localOption2b, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::doubleSkinOption6639, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::doubleSkinOption6640, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::oversizeDefault1b, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::oversizeDefault2b, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::oversizeDefault4b, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::oversizeDefault8b, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::oversizeDefault6b, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::autoOversizeChoice, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::autoOversizeCombo, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::reservedOne, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::reservedZero, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::fixingHoleCount, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::fixingHolePitch, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::fixingHoleOffset, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch8741, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::fixingHoleSide, nullptr, nullptr, Hook::None},
    {Kind::Hook, nullptr, nullptr, nullptr, Hook::OversizeBefore},
    {Kind::Int, &T::oversizeDefault10, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::oversizeDefault12, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::oversizeDefault10b, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::oversizeDefault12b, nullptr, nullptr, Hook::None},
    {Kind::Hook, nullptr, nullptr, nullptr, Hook::OversizeAfter},
    {Kind::NextSection, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::tailInt165, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::tailFlag1, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::tailFlag2, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::tailFlag3, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::tailFlag4, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::tailFlag5, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::tailInt0b, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::workingValue1, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::workingValue2, nullptr, Hook::None},
    {Kind::Int, &T::tailInt0a, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::lastRectConnector, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::lastRoundConnector, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::lastOvalConnector, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::lastSeam, nullptr, nullptr, Hook::None},
    {Kind::NextSection, nullptr, nullptr, nullptr, Hook::None},
    {Kind::NextSection, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::reservedThree, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::kdValue1587, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::kdValue1047, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::kdValue69, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::kdValue5691, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::kdValue5175, nullptr, Hook::None},
    {Kind::Text, nullptr, nullptr, &T::cutTypeCode, Hook::None},
    {Kind::Double, nullptr, &T::anfacaValue1, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::anfacaValue2, nullptr, Hook::None},
    {Kind::ReservedInt, nullptr, nullptr, nullptr, Hook::None},
    {Kind::ReservedInt, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::anfacaOption7264, nullptr, nullptr, Hook::None},
    {Kind::Text, nullptr, nullptr, &T::machineTextA, Hook::None},
    {Kind::Text, nullptr, nullptr, &T::machineTextB, Hook::None},
    {Kind::Text, nullptr, nullptr, &T::machineTextC, Hook::None},
    {Kind::Text, nullptr, nullptr, &T::machineTextD, Hook::None},
    {Kind::Text, nullptr, nullptr, &T::kdMachineName, Hook::None},
    {Kind::Double, nullptr, &T::machineLimitA, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::machineLimitB, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::machineLimitC, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::machineLimitD, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::kdMode, nullptr, Hook::None},
    {Kind::Int, &T::machineFlag18, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::machineFlag17, nullptr, nullptr, Hook::None},
    {Kind::Text, nullptr, nullptr, &T::machineTextE, Hook::None},
    {Kind::Text, nullptr, nullptr, &T::machineTextF, Hook::None},
    {Kind::Int, &T::machineFlag19, nullptr, nullptr, Hook::None},
    {Kind::NextSection, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::anfacaChoice, nullptr, nullptr, Hook::None},
    {Kind::NextSection, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::patternSwitch8645, nullptr, nullptr, Hook::None},
    {Kind::NextSection, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::treeSwitch8672, nullptr, nullptr, Hook::None},
    {Kind::NextSection, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::optionCombo8992, nullptr, nullptr, Hook::None},
    {Kind::NextSection, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::junctionValue1, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::junctionValue2, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::junctionValue3, nullptr, Hook::None},
    {Kind::NextSection, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::junctionValue4, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::junctionValue5, nullptr, Hook::None},
    {Kind::Int, &T::junctionDimsFirst, nullptr, nullptr, Hook::None},
    {Kind::NextSection, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Double, nullptr, &T::connStraightMinInnerRadius, nullptr, Hook::None},
    {Kind::NextSection, nullptr, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::tailValue1, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::tailValue2, nullptr, nullptr, Hook::None},
    {Kind::Int, &T::tailValue3, nullptr, nullptr, Hook::None},
};

// Stands in for a field when a category has none. The three functions that hand it out set it to 0
// first, so a caller reads 0, and a value written to it is lost at the next such call. All
// TakeOffInfo objects share it, so the reference should not be kept.
int32_t g_scratch = 0;

// Moves the count first and then the values. Writing returns early, before the part that clears
// the list and reads it afresh.
void TransferList(StoreArchive& archive, DynArray<double>& list)
{
    int32_t count = list.Count();
    archive.Transfer(count);
    if (!archive.IsReading()) {
        for (int32_t i = 0; i < count; ++i)
            archive.TransferDouble(list.At(i));
        return;
    }
    // Clearing comes before the error check, so a failed count leaves an empty list and not the
    // former values.
    list.RemoveAll();
    if (archive.HasError())
        return;
    // The count comes from the stream and is checked before it drives the loop. A negative count,
    // one above 100000, or one the archive says cannot fit marks the stream as damaged, and the
    // list stays empty.
    if (count < 0 || count > kMaxStraightLengths || !archive.CountFits(count, 4)) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        double v = 0;
        archive.TransferDouble(v);
        list.InsertAt(v, -1);
    }
}

// Returns the number of the first connector whose shape equals kind. Numbers start at 1, which
// leaves 0 free to mean that there is none.
int32_t FirstConnectorOfKind(VokDatabase* database, int32_t kind)
{
    for (int32_t n = 1; n <= database->connectors.CountEntries(true); ++n) {
        const ConnectorInfo* entry =
            dynamic_cast<const ConnectorInfo*>(database->connectors.GetEntry(n, true));
        // The cast gives null for a missing entry or one of another class, and such numbers are
        // passed over.
        if (entry && entry->shape == kind)
            return n;
    }
    return 0;
}

} // namespace

TakeOffInfo::TakeOffInfo()
{
}

TakeOffInfo::~TakeOffInfo()
{
}

Storable* TakeOffInfo::Create()
{
    // With nothrow a failed allocation gives null instead of an exception, so the caller has to
    // check the result.
    return new (std::nothrow) TakeOffInfo();
}

// Called by Serialise between two rows of kValues. A step gives the fields of the following rows a
// value taken from rows already read, so a stream that ends early leaves them with something that
// fits the rest of the record, while a longer stream overwrites them at once. The place of a hook
// row in the table therefore matters as much as that of a value row.
void TakeOffInfo::RunHook(int32_t hook, bool reading)
{
    // This step runs in both directions. Its row follows that of retiredFlag, so whatever was read
    // there is replaced by 1.
    if (hook == Hook::Retired) {
        retiredFlag = 1;
        return;
    }
    // When writing, the other steps would overwrite fields whose rows are still to come, and the
    // user's values would be lost before they reached the stream.
    if (!reading)
        return;
    switch (hook) {
    // Rows 2 and 3 start as copies of row 1. Row 4 is not seeded and keeps what it had.
    case Hook::MarkerRows:
        markerNotch2a = markerNotch3a = markerNotch1a;
        markerNotch2b = markerNotch3b = markerNotch1b;
        break;
    // Only the four values are seeded from the base pair; the four kinds that follow them in the
    // stream are left as they were.
    case Hook::Insulation:
        insulation115Value1 = insulation114Value1 = insulationBase1;
        insulation115Value2 = insulation114Value2 = insulationBase2;
        break;
    case Hook::Straight4457:
        straightValue4457 = straightValue4456;
        break;
    // A stream without set B behaves as if both sets were the same. The hook's row stands after
    // setASwitch7, the last of the set A rows, so all seven sources have been read by then.
    case Hook::SetB:
        setBSwitch1 = setASwitch1;
        setBSwitch2 = setASwitch2;
        setBSwitch3 = setASwitch3;
        setBSwitch4 = setASwitch4;
        setBSwitch5 = setASwitch5;
        setBSwitch6 = setASwitch6;
        setBSwitch7 = setASwitch7;
        break;
    // The value -1 marks the four fields as not read, so that OversizeAfter can tell which of them
    // the stream did not supply.
    case Hook::OversizeBefore:
        oversizeDefault10 = oversizeDefault12 = oversizeDefault10b = oversizeDefault12b = -1;
        break;
    // Fields still at -1 borrow from a single shape: 10 takes the value of 2, and 12 that of 8. If
    // oversizeDefault2 is 3 and the stream ends before these rows, oversizeDefault10 becomes 3. A
    // -1 that was really stored is replaced in the same way.
    case Hook::OversizeAfter:
        if (oversizeDefault10 == -1)
            oversizeDefault10 = oversizeDefault2;
        if (oversizeDefault10b == -1)
            oversizeDefault10b = oversizeDefault2b;
        if (oversizeDefault12 == -1)
            oversizeDefault12 = oversizeDefault8;
        if (oversizeDefault12b == -1)
            oversizeDefault12b = oversizeDefault8b;
        break;
    default:
        break;
    }
}

// The same walk over kValues reads and writes, so the order of the rows is the file format: a row
// inserted or removed between others shifts every value behind it in its section for files already
// saved. The field straightOption5277 has a row in the first and in the second section, and on
// reading the later one wins.
void TakeOffInfo::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    for (const Value& v : kValues) {
        switch (v.kind) {
        case Kind::Int:
            archive.Transfer(this->*v.i);
            break;
        case Kind::Double:
            archive.TransferDouble(this->*v.d);
            break;
        case Kind::Text:
            archive.TransferText(this->*v.t);
            break;
        case Kind::List:
            TransferList(archive, straightLengths);
            break;
        // Written as 0 and thrown away on reading. The slot has to be moved all the same, or the
        // values after it would be read from the wrong place.
        case Kind::ReservedInt: {
            int32_t unused = 0;
            archive.Transfer(unused);
            break;
        }
        // The text counterpart of the reserved number: written empty, discarded on reading.
        case Kind::ReservedText: {
            VokText unused;
            archive.TransferText(unused);
            break;
        }
        case Kind::NextSection:
            archive.NextSection();
            break;
        case Kind::Hook:
            RunHook(v.hook, reading);
            break;
        }
    }
    archive.EndObject();
}

// Sets the connector fields and three of the text fields from the given database. Existing choices
// are overwritten, even by 0 when the database has no connector of that shape.
void TakeOffInfo::ApplyDatabaseDefaults(VokDatabase* database)
{
    if (!database)
        return;
    // Shapes 1, 2 and 3 supply the rectangular, round and oval defaults, and the last used
    // connector of each starts out the same as its default.
    defaultRectConnector = lastRectConnector = FirstConnectorOfKind(database, 1);
    defaultRoundConnector = lastRoundConnector = FirstConnectorOfKind(database, 2);
    defaultOvalConnector = lastOvalConnector = FirstConnectorOfKind(database, 3);
    database->GetCutTypeCode(cutTypeCode, 1, 0);
    database->GetCutTypeCode(machineTextE, 7, 0);
    // Both texts start from the one code fetched for cut type 7.
    machineTextF = machineTextE;
}

bool TakeOffInfo::LoadFromFile(bool reportErrors, const char16_t* folder)
{
    const SectionFile file = SectionFile::OwnOrLegacy(OwnFileName, LegacyFileName, folder);
    // Values a shorter stream does not carry stay as they are.
    TakeOffInfo copy;
    // The copy starts from the current settings, so whatever the stream lacks keeps its present
    // value. Reading into it also means that a file which fails half way leaves this object
    // unchanged.
    copy.Assign(*this);
    const SectionFile::ReadResult read = file.ReadObject(
        FileVersion, nullptr, reportErrors, [&](StoreArchive& a) { copy.Serialise(a); });
    if (read == SectionFile::Read)
        Assign(copy);
    // A file that is there but unreadable is kept for the user to mend.
    loadFailed = read == SectionFile::Damaged ? 1 : 0;
    // A file that is simply not there also returns false, but it leaves loadFailed at 0, so a
    // later save is not held back by it.
    return read == SectionFile::Read;
}

bool TakeOffInfo::SaveToFile(const char16_t* folder)
{
    // After a damaged load loadFailed is 1, and MayWrite decides whether the file on disk may be
    // replaced. The flag has no row in kValues, so Assign does not pass it on to another object.
    if (!SectionFile::MayWrite(loadFailed != 0))
        return false;
    // Writing uses the own file name even when the settings were loaded from the legacy file.
    return SectionFile(OwnFileName, folder).WriteObject(FileVersion, this,
                                                        [&](StoreArchive& a) { Serialise(a); });
}

// Copies every field that has a row in kValues, so a new field with a row is covered without a
// change here. A field without a row needs its own line, as lastCategory has.
TakeOffInfo& TakeOffInfo::Assign(const TakeOffInfo& other)
{
    // Without this test, assigning an object to itself would empty straightLengths before it is
    // copied.
    if (&other == this)
        return *this;
    for (const Value& v : kValues) {
        switch (v.kind) {
        case Kind::Int:
            this->*v.i = other.*v.i;
            break;
        case Kind::Double:
            this->*v.d = other.*v.d;
            break;
        case Kind::Text:
            this->*v.t = other.*v.t;
            break;
        case Kind::List:
            straightLengths.RemoveAll();
            for (int32_t i = 0; i < other.straightLengths.Count(); ++i)
                straightLengths.InsertAt(
                    const_cast<DynArray<double>&>(other.straightLengths).At(i), -1);
            break;
        // Reserved and section rows have no field behind them. Hooks are left out as well, because
        // the other record's later fields are copied as they are and need no seeding.
        default:
            break;
        }
    }
    // The last category is not streamed, so no row covers it. Copying it here also lets it survive
    // LoadFromFile, whose copy takes it from this object and hands it back.
    lastCategory = other.lastCategory;
    return *this;
}

// Compares only some of the settings, not the whole record: two records with different default
// specifications can still be equal. The straight length settings are compared in every case. Bit
// 1 of flags adds reserved48 and the first marker notch pair, bit 2 adds circleDivisions, and 3
// asks for both.
bool TakeOffInfo::Equals(const TakeOffInfo& other, int32_t flags) const
{
    if (machineCutStraights != other.machineCutStraights ||
        straightValue4216 != other.straightValue4216 ||
        straightOption3598 != other.straightOption3598 ||
        straightLengths.Count() != other.straightLengths.Count())
        return false;
    // The lengths are compared in order and exactly, so the same lengths in another order count as
    // different. The counts were found equal above, which makes one index valid for both lists.
    for (int32_t i = 0; i < straightLengths.Count(); ++i) {
        if (const_cast<DynArray<double>&>(straightLengths).At(i) !=
            const_cast<DynArray<double>&>(other.straightLengths).At(i))
            return false;
    }
    if ((flags & 1) && (reserved48 != other.reserved48 || markerNotch1a != other.markerNotch1a ||
                        markerNotch1b != other.markerNotch1b))
        return false;
    if ((flags & 2) && circleDivisions != other.circleDivisions)
        return false;
    return true;
}

// Passes the mark on to the seams and notches this record refers to by number. Numbers for which
// the database returns nothing are skipped.
void TakeOffInfo::MarkUsed(VokDatabase* database)
{
    if (!database)
        return;
    for (int32_t number : {seamChoice1, seamChoice2, lastSeam}) {
        if (SeamInfo* seam = database->seams.GetSeam(number, true))
            seam->MarkUsed(database, true);
    }
    for (int32_t number : {markerNotchNotch1, markerNotchNotch2}) {
        // Zero and the numbers from FixedBothSides upwards are not looked up in the notch
        // database, so there is no entry to mark for them.
        if (number == 0 || number >= NotchDatabase::FixedBothSides)
            continue;
        if (CNotchInfo* notch = database->notches.GetNotch(number, true))
            notch->MarkUsed(database, true);
    }
}

// ---- queries ----------------------------------------------------------------------

MachineInfo* TakeOffInfo::FindTakeOffMachine() const
{
    // An empty name means that no machine is chosen, and the queries below then answer from this
    // record.
    if (kdMachineName.IsEmpty())
        return nullptr;
    VokDatabase* db = VokDatabase::Get();
    const int32_t index = db->FindMachineByName(kdMachineName.CStr(), 0);
    // Machine indices start at 0 and a negative one means not found, unlike connector numbers,
    // where 0 means none.
    return index >= 0 ? db->machines.At(index) : nullptr;
}

VokText TakeOffInfo::GetMachineText(int32_t type) const
{
    VokText text;
    if (const MachineInfo* machine = FindTakeOffMachine()) {
        // A machine with its own take-off data answers alone. A type it has no slot for gives an
        // empty text, and the fields of this record are not tried as a substitute.
        if (machine->ownTakeOff) {
            const int32_t slot = MachineInfo::TakeOffTextSlot(type);
            if (slot >= 0)
                text = machine->takeOffTexts[slot];
            return text;
        }
    }
    // Types 0, 1 and 2 are fetched from the database as the codes of cut types 7, 0 and 1. Types
    // 11 to 16 come from this record, but not in letter order: 11 and 12 are C and D, while 13 and
    // 14 are A and B.
    switch (type) {
    case 0:
        VokDatabase::Get()->GetCutTypeCode(text, 7, 0);
        break;
    case 1:
        VokDatabase::Get()->GetCutTypeCode(text, 0, 0);
        break;
    case 2:
        VokDatabase::Get()->GetCutTypeCode(text, 1, 0);
        break;
    case 11: text = machineTextC; break;
    case 12: text = machineTextD; break;
    case 13: text = machineTextA; break;
    case 14: text = machineTextB; break;
    case 15: text = machineTextE; break;
    case 16: text = machineTextF; break;
    default: break;
    }
    return text;
}

// Follows the same path as GetMachineText and uses the same pairing of types 11 to 14 with the
// letters C, D, A and B. A type without a value gives 0, which a caller cannot tell from a stored
// 0.
double TakeOffInfo::GetMachineLimit(int32_t type) const
{
    if (const MachineInfo* machine = FindTakeOffMachine()) {
        if (machine->ownTakeOff) {
            const int32_t slot = MachineInfo::TakeOffValueSlot(type);
            return slot >= 0 ? machine->takeOffValues[slot] : 0;
        }
    }
    switch (type) {
    case 11: return machineLimitC;
    case 12: return machineLimitD;
    case 13: return machineLimitA;
    case 14: return machineLimitB;
    default: return 0;
    }
}

// Follows the path of GetMachineLimit for the whole-number types 17 to 19.
int32_t TakeOffInfo::GetMachineInt(int32_t type) const
{
    if (const MachineInfo* machine = FindTakeOffMachine()) {
        if (machine->ownTakeOff) {
            const int32_t slot = MachineInfo::TakeOffIntSlot(type);
            return slot >= 0 ? machine->takeOffInts[slot] : 0;
        }
    }
    switch (type) {
    case 17: return machineFlag17;
    case 18: return machineFlag18;
    case 19: return machineFlag19;
    default: return 0;
    }
}

double TakeOffInfo::GetMachineSwitchSize(int32_t kind) const
{
    const MachineInfo* machine = FindTakeOffMachine();
    // The switch size is read from the machine whether or not ownTakeOff is set. Without a
    // machine, or for a kind other than 0, the result is 0.
    return machine && kind == 0 ? machine->switchSize : 0;
}

void TakeOffInfo::PushDefaultsToMachine()
{
    MachineInfo* machine = FindTakeOffMachine();
    // A machine with its own take-off data keeps it; copying here would overwrite those values
    // with the general ones.
    if (!machine || machine->ownTakeOff)
        return;
    const VokText* texts[6] = {&machineTextA, &machineTextB, &machineTextC, &machineTextD,
                               &machineTextE, &machineTextF};
    // Each type belongs to the text at the same index above, and the pairing must agree with
    // GetMachineText: machineTextC stands third and has type 11 in both places.
    const int32_t textTypes[6] = {13, 14, 11, 12, 15, 16};
    // The slot is used as an index without a test, so a type added to the list must be one that
    // TakeOffTextSlot knows.
    for (int32_t i = 0; i < 6; ++i)
        machine->takeOffTexts[MachineInfo::TakeOffTextSlot(textTypes[i])] = *texts[i];
    const double limits[4] = {machineLimitA, machineLimitB, machineLimitC, machineLimitD};
    // Runs parallel to limits in the same way and must agree with the cases of GetMachineLimit.
    const int32_t limitTypes[4] = {13, 14, 11, 12};
    for (int32_t i = 0; i < 4; ++i)
        machine->takeOffValues[MachineInfo::TakeOffValueSlot(limitTypes[i])] = limits[i];
    machine->takeOffInts[MachineInfo::TakeOffIntSlot(17)] = machineFlag17;
    machine->takeOffInts[MachineInfo::TakeOffIntSlot(18)] = machineFlag18;
}

// Divides a length into equal gaps of about the given pitch and returns the size of one gap. A
// length of 1000 with a pitch of 300 and a tolerance of 0.01 gives q = 3.32, which rounds up to 4
// gaps of 250. The pitch must not be zero; GetSeamHolePitch deals with that case before it calls.
double TakeOffInfo::EvenSpacing(double length, double pitch, double tolerance)
{
    if (length < tolerance)
        return 0;
    // Taking the tolerance off the quotient stops a slight excess from adding a gap. With the same
    // pitch and tolerance, 901 gives 2.993 and so 3 gaps of 300.33, a little more than the pitch,
    // where plain rounding up would give 4.
    const double q = length / pitch - tolerance;
    double n = std::floor(std::fabs(q));
    // The small margin absorbs floating-point noise: a quotient of 3.00000001 counts as 3 and does
    // not gain a fourth gap.
    if (std::fabs(q) - n > 1e-7)
        n += 1;
    // An edge too short for one full gap keeps its whole length.
    if (n < 1)
        return length;
    return length / n;
}

// Gives the distance between fixing holes along a seam, from the pitch if one is set and otherwise
// from the number of holes. A length below the tolerance gives 0, meaning no spacing.
double TakeOffInfo::GetSeamHolePitch(double length) const
{
    const double t = VokDatabase::Get()->setup.GetTolerance();
    if (length < t)
        return 0;
    if (std::fabs(fixingHolePitch) < t) {
        // Holes sit at both ends, so there is one gap fewer than holes: 5 holes over 1000 are 250
        // apart. A count of 2 or less, including 0, gives a single gap over the whole length.
        const int32_t gaps = fixingHoleCount > 2 ? fixingHoleCount - 1 : 1;
        return length / gaps;
    }
    return EvenSpacing(length, fixingHolePitch, t);
}

double TakeOffInfo::GetConnectorHolePitch(double length) const
{
    const double t = VokDatabase::Get()->setup.GetTolerance();
    // A pitch that is set is returned as it stands, before the length is looked at. It is not
    // evened out over the length as the seam pitch is.
    if (std::fabs(connectorHolePitch) >= t)
        return connectorHolePitch;
    if (length < t)
        return 0;
    // The length is divided by the count itself, not by one less as for seams: 4 holes over 1000
    // give 250. Counts below 2 divide by 1, which also rules out a division by zero.
    return length / (connectorHoleCount > 1 ? connectorHoleCount : 1);
}

double TakeOffInfo::GetStraightValue() const
{
    // Zero means not set and selects the fallback for the unit system in use. The stored value is
    // returned without conversion.
    if (straightValue3732 != 0)
        return straightValue3732;
    return VokDatabase::Get()->setup.IsImperial() ? 56 : 1430;
}

double TakeOffInfo::GetStraightLimit(int32_t second) const
{
    // A nonzero second selects the other field. As in GetStraightValue, zero stands for not set,
    // so a limit of zero cannot be expressed.
    const double value = second ? straightValue4457 : straightValue4456;
    if (value != 0)
        return value;
    return VokDatabase::Get()->setup.IsImperial() ? 160 : 4000;
}

// Returns the field itself, so that a caller can read or change the default through one function.
// A nonzero second selects the b fields.
int32_t& TakeOffInfo::OversizeDefaultFor(int32_t category, int32_t second)
{
    // The mask drops some bits and the rest must match a case exactly. Category 34 loses the bit
    // 32 and is treated as 2, whereas 258 keeps the bit 256, matches nothing and gets the scratch
    // value. The sums 6, 10 and 12 are mixed shapes with fields of their own.
    switch (category & 0x1B39F) {
    case 1:
    case 16: return second ? oversizeDefault1b : oversizeDefault1;
    case 2: return second ? oversizeDefault2b : oversizeDefault2;
    case 4: return second ? oversizeDefault4b : oversizeDefault4;
    case 6: return second ? oversizeDefault6b : oversizeDefault6;
    case 8: return second ? oversizeDefault8b : oversizeDefault8;
    case 10: return second ? oversizeDefault10b : oversizeDefault10;
    case 12: return second ? oversizeDefault12b : oversizeDefault12;
    default:
        g_scratch = 0;
        return g_scratch;
    }
}

int32_t& TakeOffInfo::DefaultSpecFor(int32_t category)
{
    // No mask is applied here, so the caller has to strip extra bits first, as ApplyDefaultSpecs
    // does. The mixed categories 6 and 10 share one field, and 12 uses the oval one.
    switch (category) {
    case 1:
    case 16: return defaultSpecSheet;
    case 2: return defaultSpecRect;
    case 4: return defaultSpecRound;
    case 6:
    case 10: return defaultSpecRectMix;
    case 8:
    case 12: return defaultSpecOval;
    case 256: return defaultSpecPipework;
    case 512: return defaultSpecCableTray;
    default:
        g_scratch = 0;
        return g_scratch;
    }
}

int32_t& TakeOffInfo::DefaultInsulSpecFor(int32_t category)
{
    // Bits are tested in turn and the first hit wins, so a mixed category falls to one of its
    // parts: 6 gives the rectangular field, because 2 is tested before 4. DefaultSpecFor has a
    // separate field for the same category.
    if (category & 256)
        return defaultInsulSpecPipework;
    if (category & 2)
        return defaultInsulSpecRect;
    if (category & 4)
        return defaultInsulSpecRound;
    if (category & 8)
        return defaultInsulSpecOval;
    g_scratch = 0;
    return g_scratch;
}

// ---- default specifications -------------------------------------------------------

int32_t TakeOffSpecItem::MainCategory() const
{
    const int32_t flags = CategoryFlags();
    // The order of this list is the order of precedence. Flags 6 give 2 and flags 258 give 256.
    // The bit 1 is not listed, so an item with that bit alone has the main category 0.
    for (int32_t bit : {512, 256, 2, 4, 8, 16})
        if (flags & bit)
            return bit;
    return 0;
}

// Fills in the specification (index 0) and the insulation specification (index 1) of an item where
// they are still unset, and returns whether either was set. Values in any other state are left
// alone. For both, the default of the last used category comes first if useCategoryDefaults is on
// and it fits the item; otherwise the item's own category decides.
bool TakeOffInfo::ApplyDefaultSpecs(TakeOffSpecItem& item)
{
    bool set = false;
    int32_t state = 0;
    item.GetSpec(0, state);
    const int32_t main = item.MainCategory();
    if (state == TakeOffSpecItem::StateUnset) {
        // The first item handled sets the category for those that follow, until RememberSpecs
        // records another one. This happens only when the item's specification is unset.
        if (lastCategory == 0)
            lastCategory = main;
        bool done = false;
        if (lastCategory != 0 && useCategoryDefaults) {
            const int32_t n = DefaultSpecFor(lastCategory);
            if (n != 0 && item.SpecFits(0, n)) {
                // The default state sets this value apart from a user's choice, so RememberSpecs
                // does not learn it back unless it is forced to.
                item.SetSpec(0, n, TakeOffSpecItem::StateDefault);
                set = done = true;
            }
        }
        if (!done) {
            // The mask is that of OversizeDefaultFor without the bit 1, so flags 3 are looked up
            // as 2, and flags 1 alone become 0 and find no default.
            const int32_t mask = item.CategoryFlags() & 0x1B39E;
            int32_t n = DefaultSpecFor(mask);
            // When the default of a mixed category names a specification the item does not have,
            // the main category is tried instead: flags 6 first give the mixed default and then
            // the rectangular one. With mask equal to main, a second lookup would only return the
            // same number.
            if (n != 0 && !item.SpecExists(0, n) && mask != main)
                n = DefaultSpecFor(main);
            if (n != 0) {
                item.SetSpec(0, n, TakeOffSpecItem::StateDefault);
                set = true;
            }
        }
    }
    int32_t insulationState = 0;
    item.GetSpec(1, insulationState);
    // Insulation is decided separately from the specification. If it already has a state, the
    // result still reports whether the first part set something.
    if (insulationState != TakeOffSpecItem::StateUnset)
        return set;
    if (lastCategory != 0 && useCategoryDefaults) {
        const int32_t n = DefaultInsulSpecFor(lastCategory);
        if (n != 0 && item.SpecFits(1, n)) {
            item.SetSpec(1, n, TakeOffSpecItem::StateDefault);
            return true;
        }
    }
    // The insulation fallback goes by the main category, and unlike the attempt above it is set
    // without asking SpecFits.
    const int32_t n = DefaultInsulSpecFor(main);
    if (n == 0)
        return set;
    item.SetSpec(1, n, TakeOffSpecItem::StateDefault);
    return true;
}

// Stores what the user chose on an item as the defaults that ApplyDefaultSpecs gives out later.
// Only values in the user state count, unless force is set, which stores both numbers whatever
// their state.
void TakeOffInfo::RememberSpecs(const TakeOffSpecItem& item, bool force)
{
    int32_t state = 0;
    int32_t insulationState = 0;
    const int32_t spec = item.GetSpec(0, state);
    const int32_t insulation = item.GetSpec(1, insulationState);
    const bool userSpec = state == TakeOffSpecItem::StateUser;
    const bool userInsulation = insulationState == TakeOffSpecItem::StateUser;
    // This has to come before the two writes below, since both pick their field by lastCategory.
    // If neither value is the user's and force is off, the former category stays.
    if (userSpec || userInsulation || force)
        lastCategory = item.MainCategory();
    // The assignment goes through the returned reference straight into the field. The main
    // category is a single bit, so an item with flags 6 updates the rectangular default and not
    // the mixed one. With category 0 the number lands in the scratch value and is not kept.
    if (userSpec || force)
        DefaultSpecFor(lastCategory) = spec;
    // Sheet and cable tray categories have no insulation field, so for 16 and 512 this write goes
    // to the scratch value as well.
    if (userInsulation || force)
        DefaultInsulSpecFor(lastCategory) = insulation;
}
