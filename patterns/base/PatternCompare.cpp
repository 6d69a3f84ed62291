// Comparison of two patterns' parameters (shared models, changed items), the
// flexible-duct test, the knock-down thickness model pass and the ids of the
// dims that size each end.
#include "patterns/base/Pattern.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

// Two values are equal when they differ by less than the setup's length
// tolerance.
bool CompareNear(double a, double b)
{
    const VokDatabase* db = VokDatabase::Get();
    const double tolerance = db ? db->setup.GetTolerance() : 0.001;
    return std::fabs(a - b) < tolerance;
}

} // namespace

bool Pattern::DimEquals(Pattern* other, int32_t i)
{
    const PatternDim* a = GetDim(i);
    const PatternDim* b = other ? other->GetDim(i) : nullptr;
    if (!a || !b)
        return false;
    return CompareNear(a->value, b->value) && CompareNear(GetDimNumber(i), other->GetDimNumber(i));
}

bool Pattern::OptionEquals(Pattern* other, int32_t i)
{
    if (!GetOption(i) || !other || !other->GetOption(i))
        return false;
    const double a = GetOptionValue(i);
    return CompareNear(a, other->GetOptionValue(i));
}

bool Pattern::Equals(Pattern* other)
{
    if (!other || GetDimCount() != other->GetDimCount() ||
        GetOptionCount() != other->GetOptionCount())
        return false;
    // Items keep no comparison of their records of their own: the
    // parameters decide for two items as well.
    for (int32_t i = 0; i < GetDimCount(); ++i)
        if (!DimEquals(other, i))
            return false;
    for (int32_t i = 0; i < GetOptionCount(); ++i)
        if (!OptionEquals(other, i))
            return false;
    return true;
}

bool Pattern::IsFlexible(int32_t check)
{
    if (number != 873 && number != 2873 && number != 3873)
        return false;
    return !check || GetOptionValue(5) > 0;
}

bool Pattern::IsSameForModel(Pattern* other)
{
    if (!other)
        return false;
    if (IsItemSubAssembly() && other->GetItem() && other->IsItemSubAssembly()) {
        const Pattern* a = GetItemPattern();
        const Pattern* b = other->GetItemPattern();
        if (!GetItemDescription().EqualsExact(other->GetItemDescription()) ||
            (a ? a->number : 0) != (b ? b->number : 0))
            return false;
    }
    if (IsFlexible(0) || number != other->number || !Equals(other))
        return false;
    if (!IsStraight() || !other->IsStraight())
        return true;
    return CompareNear(GetCentreLineLength(), other->GetCentreLineLength());
}

void Pattern::BuildKDThicknessModel(Pattern3D* model)
{
    // Dims already set aside are the user's: the pass would lose them.
    if (!IsKD() || sizesAdjusted || !skinSwitches.kdThicknessModel || altDims.Count() != 0)
        return;
    CopyDimsForSkinPass();
    {
        ScopedValue<int32_t> notLast(lastPass, 0);
        ScopedValue<int32_t> thickness(materialThicknessMode, 1);
        ScopedValue<int32_t> adjusted(sizesAdjusted, 1);
        AdjustSizesForThickness();
        Build3D(model);
    }
    materialThicknessMode = 0;
    sizesAdjusted = 0;
    RestoreDims();
}

int32_t Pattern::GetEndWidthDimId(int32_t end)
{
    const EndDimPair* pair = end >= 0 && end < endDimPairs.Count() ? endDimPairs.At(end) : nullptr;
    const PatternDim* dim = pair ? GetDim(pair->widthDim) : nullptr;
    return dim ? dim->id : -1;
}

int32_t Pattern::GetEndDepthDimId(int32_t end)
{
    const EndDimPair* pair = end >= 0 && end < endDimPairs.Count() ? endDimPairs.At(end) : nullptr;
    const PatternDim* dim = pair ? GetDim(pair->depthDim) : nullptr;
    return dim ? dim->id : -1;
}
