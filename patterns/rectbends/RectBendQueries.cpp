// The rectangular bend's answers to its item: the vane records it keeps and
// its pressure loss from the elbow loss tables and its insulation pieces.
#include "patterns/rectbends/RectBend.h"

#include "database/losses/LossCoefficients.h"
#include "item/AirturnDef.h"
#include "item/ItemStruct.h"
#include "item/SplitterDef.h"

namespace {

// Sorts bends by pattern number to answer what the item asks about pressure loss, insulation,
// vanes and splitters. The same two number lists decide whether a loss exists and which elbow
// table supplies it, so HasPressureLoss and GetPressureLoss stay in step.
bool RbqIsOneOf(int32_t n, std::initializer_list<int32_t> list)
{
    for (int32_t v : list)
        if (v == n)
            return true;
    return false;
}

bool RbqSquareThroatLoss(int32_t n)
{
    return RbqIsOneOf(n, {3, 20, 430, 431, 819, 952});
}

bool RbqRadiusLoss(int32_t n)
{
    return RbqIsOneOf(n, {4, 17, 420, 421, 943, 953});
}

} // namespace

bool RectBend::HasPressureLoss()
{
    return RbqSquareThroatLoss(number) || RbqRadiusLoss(number);
}

double RectBend::GetPressureLoss(VokText& code, double /*flow*/)
{
    // Widths, depth, angle and throat radius passed to the tables are solved values, so this comes
    // first.
    Calculate(0);
    VokText working;
    // Returned unchanged for a number in neither list.
    double loss = 2147483647.0;
    ItemStruct* owner = GetItem();
    if (RbqSquareThroatLoss(number)) {
        const AirturnDef* vanes = GetItemAirturn(0);
        loss = GetRectSquareElbowLoss(working, width1, width2, depth, angle,
                                      vanes ? vanes->GetAirturnInfo() : nullptr,
                                      owner ? owner->flowKind : 0);
    } else if (RbqRadiusLoss(number)) {
        const SplitterDef* splitter = GetItemSplitter(0);
        // The table takes the centreline radius: width 200 with throat radius 100 gives 200.
        loss = GetRectRadiusElbowLoss(working, width1, depth, width1 / 2 + throatRadius, angle,
                                      splitter ? splitter->GetSplitterInfo() : nullptr);
    }
    code = working;
    return loss;
}

bool RectBend::CanDevelopInsulation() const
{
    return RbqIsOneOf(number, {3, 4, 17, 20, 22, 23});
}

bool RectBend::DevelopsInsulation()
{
    return CanDevelopInsulation() && GetOptionValue(26) > 0;
}

int32_t RectBend::GetSplitterCount()
{
    if (isMitredHeel || number == 354 || number == 526)
        return 0;
    // An entered throat or heel radius allows one splitter; GetAirturnCount reverses the test, so
    // a bend is never offered both.
    return IsDimInput(6) || IsDimInput(7) ? 1 : 0;
}

int32_t RectBend::GetAirturnCount()
{
    if (number == 354 || number == 526)
        return 0;
    return IsDimInput(6) || IsDimInput(7) ? 0 : 1;
}

bool RectBend::ResetsEndsOnAttach()
{
    return BranchCount() == 0;
}
