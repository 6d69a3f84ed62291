/*
 * Lets a helper pattern do one piece of work for a fitting and hand back the result. The
 * constructor takes a snapshot of the owner's item and build flags; parts then gather in the
 * element's own list, and OutputParts clones them into the owner's, so the element can be deleted
 * afterwards. Category and double-wall questions still go to the owner at call time. The
 * stock-length methods divide a straight into coil lengths and write the outcome into the item's
 * coil records.
 */
#include "patterns/elements/PatternElement.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/UiText.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/profile/split/SplitPart.h"
#include "item/DecoilerInfo.h"
#include "item/ItemStruct.h"
#include "manufacture/machines/DuctBoardWorker.h"

// The owner must exist, as its fields are read here without a check. The flags are copied once, so
// a later change in the owner does not reach the element.
PatternElement::PatternElement(Pattern* ownerPattern, int32_t copyThicknessMode)
    : Pattern(nullptr), canRotary(0), owner(ownerPattern)
{
    item = owner->item;
    developRunActive = owner->developRunActive;
    secondSkinPass = owner->secondSkinPass;
    skinPieceMode = owner->skinPieceMode;
    forceInsulationThickness = owner->forceInsulationThickness;
    materialThicknessMode = owner->materialThicknessMode;
    inSkinCalculate = owner->inSkinCalculate;
    if (copyThicknessMode)
        sizesAdjusted = owner->sizesAdjusted;
    developPass = owner->developPass;
    skinCaseNone = owner->skinCaseNone;
    skinCaseOption = owner->skinCaseOption;
    skinCaseLagging = owner->skinCaseLagging;
    skinCaseBoth = owner->skinCaseBoth;
    skinCaseBits = owner->skinCaseBits;
    currentPart = nullptr;
    currentIsland = nullptr;
    currentSection = nullptr;
    parts = nullptr;
    canRotary = owner->CanRotary() ? 1 : 0;
    segmentMultiplierFlag = owner->segmentMultiplierFlag;
}

PatternElement::~PatternElement() = default;

bool PatternElement::UsesElement()
{
    return owner ? owner->UsesElement() : false;
}

Pattern* PatternElement::GetElementOrSelf()
{
    return UsesElement() ? owner : nullptr;
}

bool PatternElement::IsKD()
{
    return item && item->pattern ? item->pattern->IsKD() : false;
}

// The fitting's own set-up runs before its folds are read. Only bevel folds are taken, as clones,
// so the two workers do not share fold objects. Stopping when the item's pattern is this element
// keeps the call from recursing without end.
void PatternElement::SetUpDuctBoardWork()
{
    Pattern::SetUpDuctBoardWork();
    Pattern* fitting = item ? item->pattern : nullptr;
    if (!fitting || fitting == this)
        return;
    fitting->SetUpDuctBoardWork();
    DuctBoardWorker* from = fitting->boardWorker;
    if (!from)
        return;
    if (!boardWorker)
        boardWorker = new (std::nothrow) DuctBoardWorker();
    if (!boardWorker)
        return;
    for (int32_t i = 0; i < from->Count(); ++i) {
        DuctBoardInfo* fold = from->FoldAt(i);
        if (fold && fold->kind == DuctBoardInfo::Bevel)
            if (DuctBoardInfo* copy = fold->Clone(-1))
                boardWorker->folds.InsertAt(copy, -1);
    }
}

int32_t PatternElement::GetCategory()
{
    return owner->GetCategory();
}

bool PatternElement::CanDoubleWall()
{
    return owner->CanDoubleWall();
}

bool PatternElement::CanRotary()
{
    return canRotary != 0;
}

// Hands over nothing unless both part lists exist; startOwnerList makes the owner's list when it
// has none and leaves an existing one alone. A given name wins over the text, and with neither the
// clones keep their names. With lastToFirst, three parts go over in the order 2, 1, 0.
void PatternElement::OutputParts(int32_t textId, const VokText* name, int32_t lastToFirst,
                                 int32_t startOwnerList)
{
    VokText looked;
    if (textId != -1)
        if (const char16_t* text = UiText(textId))
            looked = text;
    if (startOwnerList && !owner->parts)
        owner->ResetParts(1, 0);
    if (!parts || !owner->parts)
        return;
    const int32_t count = parts->Count();
    for (int32_t k = 0; k < count; ++k) {
        const int32_t i = lastToFirst ? count - 1 - k : k;
        Part* part = parts->Items()[i];
        if (!part)
            continue;
        Part* copy = part->Clone(0);
        if (!copy)
            continue;
        if (name)
            copy->name = *name;
        else if (!looked.IsEmpty())
            copy->name = looked;
        owner->parts->InsertAt(copy, -1);
    }
}

double PatternElement::GetStockStraightLength(int32_t a, int32_t b, int32_t useMachineMaximum,
                                              double extension1, double extension2)
{
    DecoilerInfo* first = item ? item->GetDecoilerSlot(true) : nullptr;
    if (!first)
        return 0;
    // No machine group gives a maximum piece length here.
    double stock = useMachineMaximum ? 0 : first->coilWidth;
    // The second skin's coil length is adjusted so that both skins get the same net length. With a
    // coil of 1200 and allowances of 20 for the first skin and 30 for the second, stock becomes
    // 1210, and 1210 - 30 equals 1200 - 20.
    if (secondSkinPass) {
        const double second = GetConnectorAllowance(a, 0) + GetConnectorAllowance(b, 0);
        // The pass flag is switched off just to measure the first skin's allowances. It must be
        // back at 1 before anything else runs, so no return may come between the two assignments.
        secondSkinPass = 0;
        const double firstSkin = GetConnectorAllowance(a, 0) + GetConnectorAllowance(b, 0);
        secondSkinPass = 1;
        stock = stock - firstSkin + second;
        if (DecoilerInfo* record = item->GetDecoilerSlot(false)) {
            record->coilWidth = stock;
            record->widthFixed = 1;
        }
    }
    if (!(stock > 0))
        return 0;
    // Can be zero or negative when allowances and extensions use up the coil length;
    // DivideIntoStockLengths treats that like having no stock length.
    return stock - (GetConnectorAllowance(a, 0) + GetConnectorAllowance(b, 0) + extension1 +
                    extension2);
}

void PatternElement::DivideIntoStockLengths(double& length, int32_t a, int32_t b,
                                            int32_t& count, double& remainder, void* unused,
                                            double extension1, double extension2)
{
    (void)unused;
    const double stock = GetStockStraightLength(a, b, 0, extension1, extension2);
    const double smallest = GetUnitScale() / 25;
    if (stock > 0) {
        const double pieces = std::trunc(length / stock);
        // Tested before the cast, because converting a double beyond the int32_t range is
        // undefined. The negated form also refuses a NaN.
        if (!(pieces <= MaxStockPieces)) {
            // A coil too short for the straight: refused, nothing is made.
            count = 0;
            remainder = 0;
        } else {
            count = static_cast<int32_t>(pieces);
            // A length of 5000 with stock 1180 gives 4 pieces and a remainder of 280. A length
            // below the stock gives count 0 and is itself the remainder, yet length still becomes
            // the stock length.
            remainder = length - count * stock;
            if (remainder < smallest)
                remainder = 0;
            length = stock;
        }
    } else {
        count = 0;
        remainder = length;
        if (remainder < smallest)
            remainder = 0;
    }
    // The first pass writes to the slot for true, the second to the slot for false, so one skin's
    // counts do not overwrite the other's. A refused straight is recorded as zeros.
    if (DecoilerInfo* record = item ? item->GetDecoilerSlot(!secondSkinPass) : nullptr) {
        record->standardQuantity = count;
        record->shortLength = remainder;
    }
}

// The values must not include NaN, which breaks the ordering std::stable_sort relies on.
void SortAscending(DynArray<double>& list)
{
    const int32_t count = list.Count();
    if (count < 2)
        return;
    std::vector<double> values;
    values.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        values.push_back(list.At(i));
    std::stable_sort(values.begin(), values.end());
    for (int32_t i = 0; i < count; ++i)
        list.At(i) = values[size_t(i)];
}

bool CutPartAlongLine(const Part& part, double y, double x0, double x1, int32_t seamIndex,
                      int32_t number, Part** above, Part** below)
{
    *above = *below = nullptr;
    Section* cutter = new (std::nothrow) Section(u"", 0);
    if (!cutter)
        return false;
    cutter->SetSeam(seamIndex, 1, 1, number, 0);
    cutter->InsertElement(new (std::nothrow) LineDef(x0, y, x1, y, 0));
    SplitPart split(0);
    if (split.SetSourceSection(&part, cutter, 0, 0)) {
        split.Split(1, 1, 1, 1);
        *above = split.GetFirstPiece(0, 1);
        *below = split.GetSecondPiece(0, 1);
    }
    delete cutter;
    if (*above && *below)
        return true;
    // One side alone counts as failure, so whichever piece did result is freed here; deleting the
    // null one does nothing.
    delete *above;
    delete *below;
    *above = *below = nullptr;
    return false;
}
