// The dim blocks of a fitting's repeated group of like ends: building them,
// their captions, groups and display positions, and removing a group again.
#include "patterns/base/Pattern.h"

#include <new>

#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

// Each list ends in -1. A dimension names an entry by a code: PatternDim::ChoiceBase for the
// first, ChoiceBase + 1 for the second. The methods below find an end's dimensions and options by
// arithmetic alone, as first index plus end index times stride, so they depend on the strides
// matching the blocks that were really added.
const int32_t kEndGroupsDepthChoices[] = {142, -1};
const int32_t kEndGroupsCornerChoices[] = {34, 385, -1};
const int32_t kEndGroupsOffsetChoices[] = {837, -1};
const int32_t kEndGroupsConnectorChoices[] = {553, -1};

} // namespace

// Builds the dimensions of end i as one packed block from d upward. Slots d to d + 4 are filled
// whatever the flags; the later ones depend on them, so rec.dimsPerEnd has to agree with the flags
// or the next end's block would start at the wrong index.
void Pattern::AddEndDims(EndLayout& rec, int32_t i, int32_t flags, double seventhDefault,
                         double factor)
{
    const int32_t d = rec.firstDim + i * rec.dimsPerEnd;
    const int32_t group = i + 1;
    // With a unit scale of 1 and a factor of 1 the size starts at 4, or at 0.4 for item kind 10.
    const double scale = GetUnitScale() / (IsItemKind10() ? 10.0 : 1.0);
    const double size = scale * 4.0 * factor;
    auto add = [this, group](int32_t at, double value, int32_t caption, int32_t unit,
                             const int32_t* choices) {
        PatternDim* dim = new (std::nothrow)
            PatternDim(at, value, caption, unit, PatternDim::Input, group);
        if (!dim)
            return;
        if (choices)
            dim->SetValueList(choices, false);
        AddDim(dim, group);
    };
    const int32_t length = PatternDim::UnitLength;
    add(d, size, 1386, length, nullptr);
    add(d + 1, PatternDim::ChoiceBase, 3856, length, kEndGroupsDepthChoices);
    add(d + 2, 0, 198, length, kEndGroupsCornerChoices);
    add(d + 3, 0, 1458, length, (flags & 0x1) ? kEndGroupsOffsetChoices : nullptr);
    add(d + 4, 0, 1459, length, (flags & 0x2) ? kEndGroupsOffsetChoices : nullptr);
    // Written after the adds because the slots must exist first. The second slot's choice code
    // gives way to half the size. 0x80 wins if both bits are set: the third slot takes the first
    // corner choice for 0x80 and the second for 0x100 alone.
    if (flags & (0x80 | 0x100)) {
        GetDimValue(d + 1) = size / 2;
        GetDimValue(d + 2) = (flags & 0x80) ? PatternDim::ChoiceBase : PatternDim::ChoiceBase + 1;
    }
    if (flags & 0x1)
        GetDimValue(d + 3) = PatternDim::ChoiceBase;
    if (flags & 0x2)
        GetDimValue(d + 4) = PatternDim::ChoiceBase;
    // k is the next free offset, so a dimension left out leaves no gap. With 0x10 alone
    // seventhDefault lands at d + 6; with 0x40 as well it moves down to d + 5.
    int32_t k = 5;
    if (!(flags & 0x40)) {
        add(d + 5, 50 * factor, 8806, length, (flags & 0x4) ? kEndGroupsConnectorChoices : nullptr);
        k = 6;
    }
    if (flags & 0x8)
        add(d + k++, 0, 8838, PatternDim::UnitNone, nullptr);
    if (flags & 0x10)
        add(d + k++, seventhDefault, 3, PatternDim::UnitNone, nullptr);
    if (flags & 0x20)
        add(d + k, 0, 8807, PatternDim::UnitNone, nullptr);
    // Visits the slots by index, so it has to wait until the whole block has been added.
    if ((flags & 0x200) && IsImperialForItem())
        for (int32_t j = d; j < d + rec.dimsPerEnd; ++j)
            if (PatternDim* dim = GetDim(j))
                dim->ScaleDefaultToInches();
    RelabelEndDims(rec);
}

// Each argument ending in At is the slot, 0 to 3, that its option takes in end i's block; a value
// outside that range, such as -1, leaves the option out. Slots are visited in rising order, so
// options are added by ascending index. The return value is fixedSelectAt, unchanged.
int32_t Pattern::AddEndOptions(EndLayout& rec, int32_t i, int32_t fixedSelectAt,
                               int32_t sizeReferenceAt, int32_t largeValueAt,
                               int32_t hideLargeValue, int32_t listSelectAt,
                               const int32_t* listChoices, int32_t listDefault,
                               int32_t styleSelectAt, int32_t endStyle, int32_t angleAt,
                               int32_t signedValueAt)
{
    static const int32_t fixedChoices[] = {180, -1};
    static const int32_t sizeChoices[] = {113, 114, 115, -1};
    struct StyleChoices
    {
        int32_t ids[5];
        int32_t selected;
    };
    // Each row holds the captions offered and the zero-based entry selected at first. Style 4
    // offers the same three as row 0 but starts on 1190. Row 5 fills all five ids with its closing
    // -1, so a longer list needs a larger array.
    static const StyleChoices styles[] = {
        {{979, 980, 1190, -1}, 0},        // any other style
        {{980, 979, 1190, -1}, 1},        {{979, 7261, 1190, -1}, 0},
        {{979, 7262, 1190, -1}, 0},       {{979, 980, 1190, -1}, 2},
        {{979, 980, 7261, 1190, -1}, 3},  {{1189, 1191, 1190, -1}, 0},
    };
    const StyleChoices& style = styles[endStyle >= 1 && endStyle <= 6 ? endStyle : 0];
    const int32_t group = i + 1;
    for (int32_t j = 0; j < 4; ++j) {
        const int32_t o = rec.firstOption + i * rec.optionsPerEnd + j;
        auto select = [&](int32_t caption, const int32_t* list, double value) {
            AddOption(new (std::nothrow) PatternSelectOption(o, value, caption, list), group);
        };
        auto real = [&](int32_t caption, double minimum, double maximum) {
            PatternRealOption* option =
                new (std::nothrow) PatternRealOption(o, 0, minimum, maximum, caption);
            AddOption(option, group);
            return option;
        };
        if (fixedSelectAt == j) {
            select(180, fixedChoices, 0);
            SetOptionKindValue(o, PatternOption::KindPlain, 0);
        }
        if (sizeReferenceAt == j)
            select(112, sizeChoices, 0);
        if (largeValueAt == j) {
            PatternRealOption* large = real(1160, 0, 100000);
            if (large && hideLargeValue)
                large->hidden = 1;
        }
        if (listSelectAt == j)
            select(2438, listChoices, listDefault);
        if (signedValueAt == j)
            real(1733, -1000, 1000);
        if (styleSelectAt == j)
            select(2167, style.ids, style.selected);
        if (angleAt == j)
            real(1091, 0, 360);
    }
    return fixedSelectAt;
}

// Adds the skin thickness in place: twice to the first two dimensions of an end and, with 0x1,
// once to the third. With a thickness of 1.5, 100 becomes 103 and a third value of 10 becomes
// 11.5. Nothing records that this has run, so a second call adds the thickness again.
void Pattern::AdjustEndGroupSizesForThickness(const EndLayout& rec, int32_t count,
                                               int32_t flags)
{
    const double t = GetSkinThickness();
    for (int32_t j = 0; j < count; ++j) {
        const int32_t d = rec.firstDim + j * rec.dimsPerEnd;
        for (int32_t k = 0; k < 3; ++k) {
            if (k == 2 && !(flags & 0x1))
                break;
            PatternDim* dim = GetDim(d + k);
            if (!dim || !IsDimUsed(d + k))
                continue;
            // Choice codes start at 1000000.
            double& value = GetDimValue(d + k);
            // Zero and choice codes are not lengths: adding to them would turn an empty value into
            // a size, or one code into another.
            if (value > 0 && value < PatternDim::ChoiceBase)
                value += k == 2 ? t : 2 * t;
        }
    }
}

// Gives each end block a corner dimension at offset 2 and turns the end's shape option into choice
// codes. dimsPerEnd is the stride before the new entries go in, and working from the last end back
// keeps the indexes of earlier blocks valid. With firstDim 0, a stride of 5 and two ends, the new
// dimensions go to 7 and then to 2.
void Pattern::UpgradeEndDims(int32_t firstDim, int32_t dimsPerEnd, int32_t firstOption,
                             int32_t optionsPerEnd, int32_t count, int32_t shapeOptionOffset,
                             int32_t coding, int32_t extensionChoice)
{
    for (int32_t j = count - 1; j >= 0; --j) {
        const int32_t a = firstDim + dimsPerEnd * j + 2;
        const int32_t o = firstOption + optionsPerEnd * j + shapeOptionOffset;
        // The stored value, whatever the option's state.
        const PatternOption* shape = GetOption(o);
        // A missing option counts as 0.
        int32_t v = shape ? int32_t(shape->value) : 0;
        PatternDim* radius = new (std::nothrow)
            PatternDim(a, 0, 198, PatternDim::UnitLength, PatternDim::Input, j + 1);
        if (!radius)
            continue;
        AddDim(radius, j + 1);
        if (PatternDim* depth = GetDim(a - 1))
            depth->SetValueList(kEndGroupsDepthChoices, false);
        radius->SetValueList(kEndGroupsCornerChoices, false);
        // Coding 2 numbers the same shapes differently: 0, 1 and 2 become 1, 2 and 0, and other
        // values pass unchanged. A stored 2 thus becomes 0 and puts the corner on its first
        // choice.
        if (coding == 2)
            v = v == 0 ? 1 : (v == 1 ? 2 : (v == 2 ? 0 : v));
        if (v == 0)
            radius->value = PatternDim::ChoiceBase;
        else if (v == 1 && GetDim(a - 1))
            GetDim(a - 1)->value = PatternDim::ChoiceBase;
        else if (v == 2)
            radius->value = PatternDim::ChoiceBase + 1;
        // a + 3 is offset 5 of the block, counted with the new corner dimension already in place.
        if (extensionChoice)
            if (PatternDim* extension = GetDim(a + 3))
                extension->SetValueList(kEndGroupsConnectorChoices, false);
    }
}

// The fixed offsets are those AddEndDims fills when 0x40 is clear. offsetA and offsetB count from
// the start of the block, and -1 skips that caption.
void Pattern::SetEndDimCaptions(int32_t firstDim, int32_t stride, int32_t count,
                                int32_t offsetA, int32_t offsetB)
{
    for (int32_t j = 0; j < count; ++j) {
        const int32_t e = firstDim + j * stride;
        SetDimCaption(e + 3, 1458);
        SetDimCaption(e + 4, 1459);
        SetDimCaption(e + 5, 8806);
        if (offsetA != -1)
            SetDimCaption(e + offsetA, 1388);
        if (offsetB != -1)
            SetDimCaption(e + offsetB, 8807);
    }
}

// Extends each block by one dimension, and only when position equals the stride, which is the slot
// just past the block. Going from the last end back keeps the earlier indexes valid: two blocks of
// six from index 0 get theirs at 12 and then at 6, which makes blocks of seven.
void Pattern::AddRepeatedDims(int32_t firstDim, int32_t stride, int32_t count,
                              int32_t fixedCount, int32_t use8838, double position)
{
    if (double(stride) != position)
        return;
    for (int32_t j = count - 1; j >= 0; --j) {
        const int32_t at = firstDim + stride * j + int32_t(position);
        PatternDim* dim = new (std::nothrow) PatternDim(
            at, 0, use8838 ? 8838 : 8807, PatternDim::UnitLength, PatternDim::Input, j + 1);
        if (!dim)
            continue;
        AddDim(dim, j + 1);
        // The loop runs backwards, so fixedCount applies to the last ends: with three ends and a
        // count of 1, only the third becomes Fixed. The comparison confirms that the slot holds
        // the new dimension.
        if (fixedCount > 0) {
            if (GetDim(at) == dim)
                dim->status = PatternDim::Fixed;
            --fixedCount;
        }
    }
    AssignDimLetters(false);
}

// Swaps captions by matching their present id, so other captions stay and a repeated call finds
// nothing more to change. The number of ends comes from endGroupCounts; a group that is not found,
// or has no stored count, is left alone.
void Pattern::RelabelEndDims(const EndLayout& rec)
{
    const int32_t g = GetEndGroupIndex(rec);
    if (g == -1)
        return;
    const int32_t n = g >= 0 && g < endGroupCounts.Count() ? endGroupCounts.At(g) : 0;
    for (int32_t j = 0; j < n; ++j) {
        const int32_t e = rec.firstDim + j * rec.dimsPerEnd;
        if (PatternDim* dim = GetDim(e)) {
            if (dim->captionTextId == 1386)
                dim->captionTextId = 9002;
            else if (dim->captionTextId == 194)
                dim->captionTextId = 9003;
        }
        PatternDim* extra = number != 970 ? GetDim(e + 6) : nullptr;
        if (extra && extra->captionTextId == 8807)
            extra->captionTextId = 8838;
    }
}

// Makes the same swap at offset 6 as RelabelEndDims, but for a count the caller gives and whatever
// the pattern's number.
void Pattern::RelabelEndExtraDims(const EndLayout& rec, int32_t count)
{
    for (int32_t j = 0; j < count; ++j) {
        PatternDim* dim = GetDim(rec.firstDim + j * rec.dimsPerEnd + 6);
        if (dim && dim->captionTextId == 8807)
            dim->captionTextId = 8838;
    }
}

// Renumbers only when two dimensions share a display position; gaps alone do not trigger it.
// Positions outside 0 to count - 1 are passed over, since they would index beyond seen.
void Pattern::RefreshEndDims(const EndLayout& rec)
{
    const int32_t count = dims.Count();
    bool clash = false;
    if (count > 0) {
        // The trailing parentheses clear the array to false. If the allocation fails the loop does
        // not run and no clash is reported.
        bool* seen = new (std::nothrow) bool[count]();
        for (int32_t i = 0; seen && i < count; ++i) {
            const PatternDim* dim = GetDim(i);
            if (!dim || dim->position < 0 || dim->position >= count)
                continue;
            if (seen[dim->position])
                clash = true;
            seen[dim->position] = true;
        }
        delete[] seen;
    }
    if (clash)
        NormaliseDimPositions();
    RelabelEndDims(rec);
}

// Sets each position to its index, but changes nothing if a position is lower than the one before
// it, because the display order then differs from the index order. Positions 0, 1, 1, 2 become 0,
// 1, 2, 3, while 0, 2, 1, 1 stay as they are.
void Pattern::NormaliseDimPositions()
{
    for (int32_t i = 1; i < dims.Count(); ++i) {
        const PatternDim* before = GetDim(i - 1);
        const PatternDim* dim = GetDim(i);
        if (before && dim && dim->position < before->position)
            return;
    }
    for (int32_t i = 0; i < dims.Count(); ++i)
        if (PatternDim* dim = GetDim(i))
            dim->position = i;
}

// Follows the same rule as NormaliseDimPositions: equal neighbours are spread out, and one
// descending pair stops the whole renumbering.
void Pattern::NormaliseOptionPositions()
{
    for (int32_t i = 1; i < options.Count(); ++i) {
        const PatternOption* before = GetOption(i - 1);
        const PatternOption* option = GetOption(i);
        if (before && option && option->position < before->position)
            return;
    }
    for (int32_t i = 0; i < options.Count(); ++i)
        if (PatternOption* option = GetOption(i))
            option->position = i;
}

// Numbers the blocks consecutively from the position the first dimension already has: starting at
// 4, two ends of six get 4 to 15. p also advances past a missing dimension, so the others keep
// their relative places.
void Pattern::NumberEndDimPositions(const EndLayout& rec, int32_t count)
{
    const PatternDim* first = count > 0 ? GetDim(rec.firstDim) : nullptr;
    if (!first)
        return;
    int32_t p = first->position;
    for (int32_t j = 0; j < count * rec.dimsPerEnd; ++j, ++p)
        if (PatternDim* dim = GetDim(rec.firstDim + j))
            dim->position = p;
}

// Groups count from 1, as in AddEndDims, so the end at index j belongs to group j + 1.
void Pattern::SetEndDimGroups(const EndLayout& rec, int32_t count)
{
    for (int32_t j = 0; j < count; ++j)
        for (int32_t k = 0; k < rec.dimsPerEnd; ++k)
            if (PatternDim* dim = GetDim(rec.firstDim + j * rec.dimsPerEnd + k))
                dim->group = j + 1;
}

void Pattern::SetEndOptionGroups(const EndLayout& rec, int32_t count)
{
    for (int32_t j = 0; j < count; ++j)
        for (int32_t k = 0; k < rec.optionsPerEnd; ++k)
            if (PatternOption* option = GetOption(rec.firstOption + j * rec.optionsPerEnd + k))
                option->group = j + 1;
}

// Removes entries from the highest index down, so that a removal does not shift those still to go:
// with firstDim 2 and two ends of six, that is 13 down to 2. Returns 0 after removing, or the
// count passed in when it is not positive.
int32_t Pattern::RemoveEndGroup(const EndLayout& rec, int32_t count)
{
    if (count <= 0)
        return count;
    // Indexes that name nothing remove nothing: never the last entry instead.
    for (int32_t j = rec.firstDim + count * rec.dimsPerEnd - 1; j >= rec.firstDim; --j)
        if (j >= 0 && j < dims.Count())
            RemoveDim(j, false);
    for (int32_t j = rec.firstOption + count * rec.optionsPerEnd - 1; j >= rec.firstOption; --j)
        if (j >= 0 && j < options.Count())
            RemoveOption(j, false);
    // From the last end of the group back, so that each number still names
    // its own end.
    if (item && rec.endBase >= 1)
        for (int32_t k = count - 1; k >= 0; --k)
            RemoveEndAndConnector(rec.endBase + k);
    AssignDimLetters(false);
    return 0;
}

// last is included, and a last below first changes nothing.
void Pattern::SetDimsSingleChoiceRange(int32_t first, int32_t last, int32_t select)
{
    for (int32_t i = first; i <= last; ++i)
        if (PatternDim* dim = GetDim(i))
            dim->SetValueList(kEndGroupsConnectorChoices, select != 0);
}

// Turns a choice code into a length: with a = 100 and b = 40, the first three codes give 0, 60 and
// 30. A plain value, a higher code, or the value of a dimension that uses its resolved value comes
// back as stored.
double Pattern::GetDimChoiceSpan(int32_t i, double a, double b)
{
    const double v = GetDimValue(i);
    if (v >= PatternDim::ChoiceBase && !GetDim(i)->UsesResolvedValue()) {
        switch (int32_t(v - PatternDim::ChoiceBase)) {
        case 0: return 0.0;
        case 1: return a - b;
        case 2: return (a - b) / 2;
        default: break;
        }
    }
    return v;
}

// Counts the complete blocks present in both lists; integer division drops a partial one. Twenty
// dimensions from index 2 in sixes make 3, nine options from index 1 in fours make 2, so the
// result is 2. The checks on the block sizes also keep zero out of the divisions.
int32_t Pattern::HeldBlocks(int32_t firstDim, int32_t dimsEach, int32_t firstOption,
                            int32_t optionsEach) const
{
    const int32_t byDims =
        dimsEach > 0 && GetDimCount() > firstDim ? (GetDimCount() - firstDim) / dimsEach : 0;
    const int32_t byOptions = optionsEach > 0 && GetOptionCount() > firstOption
                                  ? (GetOptionCount() - firstOption) / optionsEach
                                  : 0;
    return byDims < byOptions ? byDims : byOptions;
}

// Limits the first stored count to the complete blocks held and to most, so that a loop over the
// result does not run past the lists. A stored 5 with 3 blocks held and a most of 4 gives 3; a
// negative count gives 0.
int32_t Pattern::HeldEndGroupCount(int32_t firstDim, int32_t dimsEach, int32_t firstOption,
                                   int32_t optionsEach, int32_t most) const
{
    if (endGroupCounts.Count() == 0)
        return 0;
    const int32_t n = const_cast<DynArray<int32_t>&>(endGroupCounts).At(0);
    const int32_t held = HeldBlocks(firstDim, dimsEach, firstOption, optionsEach);
    if (held < most)
        most = held;
    return n < 0 ? 0 : n > most ? most : n;
}
