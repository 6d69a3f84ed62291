// The design straight: construction, its parameters by version and its
// small queries.
#include "patterns/designitems/CADStraight.h"

#include <new>

#include "app/TextHolder.h"
#include "patterns/elements/HoleForStraight.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

// Sets up the design straight: the constructor gives a new object three dims, and SetUpParameters
// adds further dims and options in numbered steps up to 28, then closes what the pattern number
// does not use. The small queries answer mostly by number, with 877 as the cable tray. Indexes are
// fixed, so steps may be added at the end but not reordered. Several later parts test whether
// option 0 or 17 is still in use, and so depend on the fixing done before them. The pointer
// defined first is a hook for choosing an end side and stays null until something sets it.
bool (*CADStraight::chooseEndSide)(Window* parent, const int32_t* sides, int32_t& choice) =
    nullptr;

CADStraight::CADStraight(int32_t patternNumber)
{
    // Done before the test for number 0, so that an object made empty also has its first entry;
    // SetUpParameters repeats it for a list that is found empty later.
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    if (patternNumber == 0)
        return;
    number = patternNumber;
    AddDimAt(0, 400, 50);
    AddDimAt(1, 400, 1);
    AddDimAt(2, 1000, 120);
}

// The straight owns its holes, so they must not be deleted or shared elsewhere.
CADStraight::~CADStraight()
{
    holes.DeleteAll();
}

// Answers true once per step and object, raising the stored version as it does. From version 12
// the next step to run is 14, since no step 13 is asked for, and a stored 13 leads there too.
bool CADStraight::Step(int32_t n)
{
    if (paramVersion >= n)
        return false;
    paramVersion = n;
    return true;
}

void CADStraight::AddDimAt(int32_t i, double value, int32_t caption)
{
    AddDim(new (std::nothrow) PatternDim(i, value, caption, PatternDim::UnitLength), 0);
}

void CADStraight::AddOptionAt(PatternOption* option)
{
    if (option)
        AddOption(option, 0);
}

int32_t CADStraight::GetCategory()
{
    return number == 877 ? CategoryCableTray : CategoryRectangular;
}

bool CADStraight::HasPressureLoss()
{
    return number == 507 || number == 514 || number == 519;
}

// GetDimValue gives a reference, so the assignment writes into the dim itself. The value is taken
// as it comes, without a range check, and GetLength reads it back from the same dim.
bool CADStraight::SetStraightLength(double value)
{
    GetDimValue(2) = value;
    return true;
}

double CADStraight::GetLength()
{
    return GetDimValue(2);
}

bool CADStraight::GetCaption(VokText& caption)
{
    const char16_t* text = TextHolder::GetText(2797);
    // A missing text gives an empty caption, and the answer is still true.
    caption = text ? text : u"";
    return true;
}

// Added ends would be lost by a reset, so one of them is enough to rule it out; without them just
// the cable tray resets.
bool CADStraight::ResetsEndsOnAttach()
{
    if (AddedEndCount() > 0)
        return false;
    return number == 877;
}

// Both ends use dims 0 and 1, so a straight has the same section at either end.
void CADStraight::SetUpConnectors()
{
    AddConnector(0, 1, 1, -1, nullptr, 1);
    AddConnector(0, 1, 1, -1, nullptr, 1);
}

void CADStraight::SetUpParameters()
{
    static const int32_t yesNo[] = {65, 66, -1};
    const int32_t n = number;
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    // A straight read without its dims has nothing to set up.
    if (GetDimCount() < 3)
        return;

    // 1-3: the side feature, the symbol and the cable tray body.
    if (Step(2)) {
        static const int32_t first[] = {3980, 3981, 3982, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(0, 0, 16, first));
    }
    // The step adds the option with its first choices, and this longer list is then set on each
    // call, which brings stored objects up to date as well. It begins with the same three entries,
    // so a stored value keeps its meaning. Options 1 and 2 below work the same way.
    static const int32_t sideFeatures[] = {3980, 3981, 3982, 2427, 9299, -1};
    SetOptionChoices(0, sideFeatures, false);
    if (Step(3)) {
        static const int32_t first[] = {4050, 4051, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(1, 0, 16, first));
    }
    static const int32_t symbols[] = {4050, 4051, 38, 5181, -1};
    SetOptionChoices(1, symbols, false);
    if (Step(4)) {
        static const int32_t first[] = {4238, 4239, 4240, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(2, 0, 16, first));
    }
    static const int32_t bodies[] = {4238, 4239, 4240, 4614, 1920, 161, -1};
    SetOptionChoices(2, bodies, false);

    // 4: marker kind and blade count.
    if (Step(5)) {
        static const int32_t list[] = {237, 2601, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(3, 0, 16, list));
    }
    if (Step(6)) {
        static const int32_t list[] = {237, 3162, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(4, 1, 16, list));
    }

    // 5-6: the cable tray dims and the floor.
    if (Step(7)) {
        // Five dims at 3 to 7 with captions 4538 to 4542; the next step continues with dims 8 to
        // 10.
        const double values[5] = {25, 25, 25, 300, 300};
        for (int32_t i = 0; i < 5; ++i)
            AddDimAt(3 + i, values[i], 4538 + i);
    }
    if (Step(8)) {
        const double values[3] = {5, 150, 75};
        for (int32_t i = 0; i < 3; ++i)
            AddDimAt(8 + i, values[i], 4615 + i);
    }
    if (Step(9))
        AddOptionAt(new (std::nothrow) PatternSelectOption(5, 0, 1920, yesNo));
    if (Step(10)) {
        static const int32_t list[] = {65, 1920, 34, -1};
        // Option 5 began as a yes or no; its first value still has caption 65, while the second
        // now has 1920 and a third is added.
        SetOptionChoices(5, list, false);
        SetOptionCaption(5, 500);
        AddOptionAt(new (std::nothrow) PatternRealOption(6, 0, 0, 2147483647.0, 1934));
        AddOptionAt(new (std::nothrow) PatternRealOption(7, 0, 0, 2147483647.0, 1935));
    }

    // 7: the choices every set-up gives.
    static const int32_t floors[] = {65, 1920, 34, 587, 4055, -1};
    SetOptionChoices(5, floors, false);
    static const int32_t blades[] = {237, 3162, 2017, -1};
    SetOptionChoices(4, blades, false);

    // 8-9: end angles, chevrons, marker offsets, base box, pitch switches.
    if (Step(11)) {
        AddDimAt(11, 90, 1699);
        AddDimAt(12, 90, 1698);
    }
    if (Step(12))
        AddOptionAt(new (std::nothrow) PatternIntegerOption(8, 0, 0, 5, 4984));
    if (Step(14)) {
        AddOptionAt(new (std::nothrow) PatternRealOption(9, 0, -10000, 10000, 195));
        AddOptionAt(new (std::nothrow) PatternRealOption(10, 0, -10000, 10000, 196));
    }
    if (Step(15))
        AddOptionAt(new (std::nothrow) PatternRealOption(11, 0, 0, 10000, 4108));
    if (Step(16))
        AddOptionAt(new (std::nothrow) PatternSelectOption(12, 0, 5108, yesNo));
    if (Step(17))
        AddOptionAt(new (std::nothrow) PatternSelectOption(13, 0, 2135, yesNo));
    if (Step(18)) {
        static const int32_t list[] = {34, 553, -1};
        // The pointer is tested here and not left to AddOptionAt, because the value list has to be
        // set before the option is added.
        if (PatternOption* option = new (std::nothrow) PatternIntegerOption(14, 4, 2, 240, 3744)) {
            option->SetValueList(list, false, 0, true);
            AddOption(option, 0);
        }
    }

    // 10: what the number does not use.
    FixOption(14, true);
    // The fixing by number stands outside the steps and is repeated on each call. Option 0 is
    // among these, and the access door part further down relies on the result.
    if (n != 507 && n != 514)
        for (int32_t i : {0, 3, 4, 9, 10})
            FixOption(i, true);
    if (n != 518) {
        FixOption(1, true);
        FixOption(8, true);
    }
    if (n != 877) {
        for (int32_t i : {2, 5, 6, 7, 11})
            FixOption(i, true);
        // 166 keeps dim 3 for its own use, so its loop starts at 4; the other numbers apart from
        // 877 lose dims 3 to 12.
        for (int32_t i = n == 166 ? 4 : 3; i <= 12; ++i)
            SetDimNotUsed(i, true);
        FixOption(12, true);
        FixOption(13, true);
    }

    // 11-12: rings of 166 and the face pattern.
    if (Step(19)) {
        static const int32_t list[] = {553, 111, 1587, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(15, 0, 1920, list));
        AddOptionAt(new (std::nothrow) PatternRealOption(16, 10, 0, 100000, 1920));
    }
    // Options 15 and 16 exist only from step 19 on, which is why they are fixed here and not with
    // the others above.
    if (n != 166) {
        FixOption(15, true);
        FixOption(16, true);
    }
    if (Step(20)) {
        static const int32_t list[] = {4307, 8213, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(17, 0, 8214, list));
    }
    if (n != 519 && n != 535)
        FixOption(17, true);

    // 13: an extension dim of older files stood at 13.
    if (GetDimCount() > 13)
        if (const PatternDim* dim = GetDim(13))
            if (dim->captionTextId == 1047)
                RemoveDim(13, false);
    if (n == 166) {
        // Dim 3 was added as a cable tray dim with caption 4538; 166 uses it under its own
        // caption, set again on each call.
        SetDimInput(3);
        SetDimCaption(3, 1047);
    }

    // 14: captions and repeated dims of the added ends.
    if (Step(21)) {
        // The removal of the old extension dim has to stay ahead of this, as this step and step 24
        // both place dims from 13 on. Its caption test spares the dim with caption 6867 that step
        // 24 puts there.
        const int32_t ends = AddedEndCount();
        SetEndDimCaptions(13, 6, ends, -1, -1);
        AddRepeatedDims(13, 6, ends, 0, 0, 6.0);
    }

    // 15-16: the exact wire pitch and the flat development.
    if (Step(22))
        AddOptionAt(new (std::nothrow) PatternSelectOption(18, 0, 1688, yesNo));
    if (n != 877)
        FixOption(18, true);
    if (Step(23))
        AddOptionAt(new (std::nothrow) PatternSelectOption(19, 0, 8679, yesNo));

    // 17-18: the access door and its handle.
    if (Step(24)) {
        // Dims 13 to 15 are the door and 16 to 20 its handle, with captions 7231 to 7235, followed
        // by option 20.
        AddDimAt(13, 80, 6867);
        AddDimAt(14, 40, 6869);
        AddDimAt(15, 160, 6868);
        const double handle[5] = {40, 10, 10, 5, 100};
        for (int32_t i = 0; i < 5; ++i)
            AddDimAt(16 + i, handle[i], 7231 + i);
        AddOptionAt(new (std::nothrow) PatternIntegerOption(20, 6, 2, 11, 7236));
        SetDimsSingleChoiceRange(16, 19, 1);
        GetDimValue(20) = 0;
        ResetDimOrder();
    }
    // Option 0 was fixed above for numbers other than 507 and 514, so the door's dims and option
    // are closed for them. Moving this ahead of that part, or ahead of step 24, would break it.
    if (!IsOptionUsed(0)) {
        SetDimsNotUsed(13, 20);
        for (int32_t i = 13; i <= 20; ++i)
            SetDimNotUsed(i, true);
        FixOption(20, true);
    }

    // 19: the second coordinate of the loss lookup.
    if (Step(25))
        AddDimAt(21, 0, 7457);
    // Decided on each call and not in the step, so the dim follows the number: 507 and 514 can
    // enter it, and for the others it is fixed, 519 included although it has a pressure loss.
    SetDimInputOrFixed(21, n == 507 || n == 514);

    // 20-22: the hatch of the face patterns.
    if (Step(26)) {
        // Unlike options 0 to 2, the list of option 17 grows inside the steps, from two choices to
        // three here and five in step 28. The earlier entries keep their places, so stored values
        // stay valid.
        static const int32_t list[] = {4307, 8213, 1920, -1};
        SetOptionChoices(17, list, false);
    }
    if (Step(27)) {
        static const int32_t list[] = {111, 9521, 9522, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(21, 0, 9520, list));
        AddOptionAt(new (std::nothrow) PatternRealOption(22, 3, 0, 1000, 1920));
    }
    // The hatch depends on the face pattern: where option 17 was fixed above, for numbers other
    // than 519 and 535, its two options are closed too.
    if (!IsOptionUsed(17))
        FixOptions(21, 22);
    if (Step(28)) {
        static const int32_t list[] = {4307, 8213, 1920, 9523, 38, -1};
        SetOptionChoices(17, list, false);
        if (n == 535)
            SetOptionKind(17, PatternOption::KindSelect, 4);
    }

    // 23: the end layout of the added ends.
    InitEndLayout(endLayout, FirstEndDim, DimsPerEnd, FirstEndOption, OptionsPerEnd, 3, -1, 1,
                  -1);
    // Needs the layout filled in by the call just before, and both run on each set-up, after the
    // last step has added its dims and options.
    RefreshEndDims(endLayout);
}
