// The design straight's calculation, dim check, flat development, loss code
// and the ends the user adds on its walls.
#include "patterns/designitems/CADStraight.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "database/losses/FittingLoss.h"
#include "patterns/base/ResolvedEnd.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/elements/HoleForStraight.h"
#include "patterns/elements/rect/RectStraightElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// The fallback of 0.001 keeps the length check working when there is no database.
double LengthTolerance()
{
    const VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.GetTolerance() : 0.001;
}

} // namespace

int32_t CADStraight::AddedEndCount()
{
    if (endGroupCounts.Count() == 0)
        return 0;
    // The count comes from the file: only ends whose dims and options are
    // all there count.
    const int32_t stored = endGroupCounts.At(0);
    int32_t n = 0;
    // Testing the last dim and option stands for the whole block: the first end needs dim 28 and
    // option 24, the second dim 35 and option 26. Counting stops at the first gap.
    while (n < stored && GetDim(FirstEndDim + DimsPerEnd * n + DimsPerEnd - 1) &&
           GetOption(FirstEndOption + OptionsPerEnd * n + OptionsPerEnd - 1))
        ++n;
    return n;
}

// Choices and walls are numbered differently: choice 2, the -Y wall, is wall 3. A value other than
// 0 to 3 falls back to the top.
int32_t CADStraight::SideOfChoice(double choice)
{
    if (choice == 0)
        return 2;
    if (choice == 1)
        return 0;
    if (choice == 2)
        return 3;
    if (choice == 3)
        return 1;
    return 0;
}

void CADStraight::Calculate(int32_t)
{
    // Both lists are emptied first because the ends are built anew on each call; otherwise a
    // second calculation would double them.
    keyPoints.RemoveAll();
    holes.DeleteAll();
    EnsureSetUp();
    if (number != 535 && GetOptionValue(17) == 3)
        GetOptionValue(17) = 4;
    const int32_t ends = AddedEndCount();
    // A tray with added ends has to keep choice 2, so it is forced and its option hidden.
    // EditOptions lets new ends in on the same condition.
    if (number == 877 && ends > 0) {
        GetOptionValue(2) = 2;
        HideOption(2, PatternOption::KindPlain);
    }
    width = GetDimValue(0);
    depth = GetDimValue(1);
    length = GetDimValue(2);
    extension = number == 166 ? GetDimValue(3) : 0;
    if (GetOptionValue(2) == 3) {
        SetDimInput(11);
        SetDimInput(12);
        if (GetOptionValue(12) == 1) {
            const double module = IsDimUsed(9) ? GetDimValue(9) : 0;
            // The length snaps to whole modules plus dim 8. With L 1020, dim 9 at 100 and dim 8 at
            // 5, trunc(10.2 + 0.5) gives 10, so L becomes 1005; a further call finds 10 again and
            // leaves it. The tolerance test avoids dividing by a module of 0.
            if (module > LengthTolerance()) {
                GetDimValue(2) = std::trunc(length / module + 0.5) * module + GetDimValue(8);
                length = GetDimValue(2);
            }
        }
    } else {
        SetDimFixed(11, true);
        SetDimFixed(12, true);
    }
    if (number == 166)
        ShowOrHideOption(16, GetOptionValue(15) != 0, false, PatternOption::KindPlain);
    if (IsOptionUsed(0)) {
        const bool door = GetOptionValue(0) == 4;
        SetDimsInputOrFixed(13, 20, door);
        ShowOrHideOption(20, door, false, PatternOption::KindPlain);
    }
    // The added ends are placed from the middle of the run, so this has to follow the snapping of
    // the length.
    BuildHoles();
    faceCentres[0] = Point3D(length / 2, 0, depth / 2);
    faceCentres[1] = Point3D(length / 2, width / 2, 0);
    faceCentres[2] = Point3D(length / 2, 0, -depth / 2);
    faceCentres[3] = Point3D(length / 2, -width / 2, 0);
}

void CADStraight::BuildHoles()
{
    const int32_t ends = AddedEndCount();
    for (int32_t i = 0; i < ends; ++i) {
        ResolvedEnd end;
        ResolveEndSizes(endLayout, end, i, 11);
        SetDimInput(end.firstDim + 5);
        const int32_t side = SideOfChoice(GetOptionValue(end.firstOption));
        const double across = side == 0 || side == 2 ? width : depth;
        StraightHoleRecord record;
        record.width = end.width;
        record.depth = end.depth;
        record.cornerRadius = end.radius;
        // Offsets are given from the wall's middle but kept from its edges: L 1000 and offset1 100
        // give position 600, and a wall 400 across with offset2 50 gives 150.
        record.position = end.offset1 + length / 2;
        record.offset = across / 2 - end.offset2;
        record.value1 = end.extension;
        record.value2 = end.extraDim;
        if (HoleForStraight* hole = new (std::nothrow) HoleForStraight(this, record, side))
            holes.InsertAt(hole, -1);
    }
}

int32_t CADStraight::CheckDims(int32_t)
{
    EnsureSetUp();
    // The result is the index of the first refused dim, or -1 when W, D and L all pass; Build3D
    // and Develop stop on anything else.
    const double smallest = GetUnitScale() / 5;
    for (int32_t i = 0; i < 3; ++i) {
        // The range check lets values in the choice codes through; these
        // dims have no choices, so a value above the largest is refused.
        const PatternDim* dim = GetDim(i);
        const bool used = dim && dim->status != PatternDim::NotUsed;
        if (!IsDimInRange(i, smallest, GetMaxDimValue()) ||
            (used && !(GetDimValue(i) <= GetMaxDimValue())))
            return i;
    }
    return -1;
}

void CADStraight::AdjustSizesForThickness()
{
    Calculate(0);
    AdjustDimByDoubleThickness(0, false);
    AdjustDimByDoubleThickness(1, false);
    AdjustEndGroupSizesForThickness(endLayout, AddedEndCount(), 0);
}

void CADStraight::Develop()
{
    // Old pieces go first, so that the early returns below leave the item without any.
    ResetParts(0, 0);
    if (GetOptionValue(19) != 1)
        return;
    Calculate(0);
    // Sizes the check refuses make no pieces.
    if (CheckDims(0) != -1)
        return;
    DevelopPasser passer;
    passer.AddEndNumber(1);
    passer.AddEndNumber(2);
    for (int32_t code : {1, 0, 0, 2})
        passer.AddEdgeCode(code);
    std::unique_ptr<RectStraightElement> body(new (std::nothrow) RectStraightElement(
        this, width, depth, length, &passer, 4, 0, -1.0, 0, 0.0, 0.0));
    if (!body)
        return;
    body->DevelopStraight(nullptr, 0);
    body->OutputParts(-1, nullptr, 0, 0);
}

// The flow is not used. 507 and 514 look up their tables with 0.5 and dim 21, 519 with two zeros;
// the other numbers give an empty code and no loss.
double CADStraight::GetPressureLoss(VokText& code, double)
{
    Calculate(0);
    const char16_t* table = nullptr;
    double x = 0, y = 0;
    if (number == 507 || number == 514) {
        table = number == 507 ? u"CR9-3" : u"CR9-4";
        x = 0.5;
        y = GetDimValue(21);
    } else if (number == 519) {
        table = u"CR8-9";
    }
    if (!table) {
        code = u"";
        return 0;
    }
    return LookupFittingLoss(code, table, nullptr, x, y, NoLossValue);
}

void CADStraight::EditOptions(Window* parent)
{
    if (!chooseEndSide)
        return;
    int32_t choice = -1;
    if (number == 877 && GetOptionValue(2) != 2) {
        // Only a closed tray takes added ends: the notice, its answer unused.
        chooseEndSide(parent, nullptr, choice);
        return;
    }
    static const int32_t sides[] = {1353, 1352, 1709, 1710, 2147483647};
    if (chooseEndSide(parent, sides, choice) && AddEnd(choice))
        AssignDimLetters(false);
}

bool CADStraight::AddEnd(int32_t sideChoice)
{
    if (sideChoice < 0 || sideChoice > 3)
        return false;
    EnsureSetUp();
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    // The new block goes right after the last complete one, whatever the stored count says. With 3
    // stored but 2 complete, k is 2, the count becomes 3 and the block starts at dim 36 and option
    // 27.
    const int32_t k = AddedEndCount();
    endGroupCounts.At(0) = k + 1;
    AddEndDims(endLayout, k, 527, 90.0, 1.0);
    if (number == 877)
        GetDimValue(FirstEndDim + DimsPerEnd * k + 5) = 0;
    static const int32_t sides[] = {1353, 1352, 1709, 1710, -1};
    AddEndOptions(endLayout, k, -1, 1, -1, 0, 0, sides, sideChoice, -1, 0, -1, -1);
    AddNumberedConnector(endLayout, k, 0, 1);
    return true;
}
