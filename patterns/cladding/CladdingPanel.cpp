/*
 * Declares the dims and options of a folded sheet panel, brings parameters saved in earlier
 * layouts up to date and appends rows of holes. The constructor declares just the two face sizes
 * and the four segment counts; SetUpParameters then runs the version steps in rising order, each
 * relying on the indices left by the one before. The fixed parameters end at dim 31 and option 15,
 * so the hole rows start at dim 32 and option 16, in blocks of six dims and four options. AddBlock
 * appends such a row, and UpdateBlocks fits the dims of the rows to their hole shapes.
 */
#include "patterns/cladding/CladdingPanel.h"

#include <new>

#include "app/TextHolder.h"
#include "core/VokMath.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

// Each list ends at -1. An option's value is an index into its list, so reordering a list changes
// what a stored value selects. In this list the index is also the number of flange segments, 0 to
// 3.
const int32_t kCpSegmentChoices[] = {6871, 990, 991, 1125, -1};
const int32_t kNotUsedChoice[] = {38, -1};
const int32_t kOldEdgeChoices[] = {1352, 1353, 1189, 1191, 7545, 7585, 2026, -1};
const int32_t kEdgeChoices[] = {7585, 1189, 1191, 7545, 1352, 1353, -1};
const int32_t kOldPartChoices[] = {990, 991, 1125, -1};
const int32_t kPartChoices[] = {1709, 990, 991, 1125, -1};
const int32_t kMirrorChoices[] = {553, 65, 66, -1};
const int32_t kTurnChoices[] = {553, 6871, 6872, 6873, 6874, -1};
const int32_t kCpYesNo[] = {65, 66, -1};
// The indices 0, 1 and 2 must stay in step with ModePlain, ModeNotch and ModeTab, because
// Calculate hands the option's value to the corner tools as their mode.
const int32_t kCornerChoices[] = {65, 1860, 144, -1};
const int32_t kBlockFirstChoices[] = {2592, 2593, -1};
const int32_t kHoleShapes[] = {142, 34, 385, -1};

// Length and fold-angle defaults and captions of the four edges' dims.
struct CpEdgeDims
{
    // Length and fold angle in turn for three segments, counted outwards from the face.
    double defaults[6];
    int32_t lengthCaption;
    int32_t angleCaption;
};
// The rows stand in the order top, bottom, left, right. The dim indices and the profile tables of
// the calculation count the edges the same way.
const CpEdgeDims kCpEdgeDims[4] = {
    {{42, 90, 40, -90, 10, -45}, 4, 6301},
    {{42, 90, 40, -90, 10, -45}, 5, 6303},
    {{48, 90, 40, 90, 10, 90}, 119, 6305},
    {{48, 90, 40, 90, 10, 90}, 77, 6307},
};

bool CpIsMetricSetup()
{
    VokDatabase* db = VokDatabase::Get();
    // Without a database the setup counts as metric.
    return !db || db->setup.IsMetric();
}

} // namespace

CladdingPanel::CladdingPanel(int32_t patternNumber)
{
    // Number 0 leaves the panel without dims, and SetUpParameters does nothing for such a panel.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    DeclareParameters();
    if (endGroupCounts.Count() == 1)
        endGroupCounts.At(0) = 0;
}

CladdingPanel::~CladdingPanel() = default;

void CladdingPanel::DeclareParameters()
{
    AddDim(new (std::nothrow) PatternDim(0, 500, 50, PatternDim::UnitLength), 0);
    AddDim(new (std::nothrow) PatternDim(1, 400, 1, PatternDim::UnitLength), 0);
    const int32_t captions[] = {6308, 6309, 4112, 4111};
    // These are indices into the segment choices, so a new panel has two segments on its top edge
    // and one on each other edge.
    const double defaults[] = {2, 1, 1, 1};
    for (int32_t i = 0; i < 4; ++i)
        AddOption(new (std::nothrow) PatternSelectOption(i, defaults[i], captions[i], kCpSegmentChoices), 0);
}

void CladdingPanel::AddFlangeDimsAndOptions()
{
    for (int32_t e = 0; e < 4; ++e)
        for (int32_t k = 0; k < 6; ++k) {
            // Even k is a length and odd k the fold angle that goes with it. For example, e = 2
            // and k = 3 give dim 17, the angle of the left edge's second segment.
            const int32_t i = 2 + 6 * e + k;
            const int32_t caption = k % 2 ? kCpEdgeDims[e].angleCaption : kCpEdgeDims[e].lengthCaption;
            AddDim(new (std::nothrow) PatternDim(i, kCpEdgeDims[e].defaults[k], caption,
                                                 PatternDim::UnitLength), k / 2 + 1);
        }
    for (int32_t k = 0; k < 3; ++k) {
        AddDim(new (std::nothrow) PatternDim(26 + k, 100.0 * (k + 1), 4958, PatternDim::UnitLength),
               k + 1);
        SetDimChoices(26 + k, kNotUsedChoice, false);
    }
    AddDim(new (std::nothrow) PatternDim(29, 0, 1048, PatternDim::UnitLength), 0);
    AddDim(new (std::nothrow) PatternDim(30, 1, 7381, PatternDim::UnitLength), 0);
    for (int32_t k = 0; k < 4; ++k)
        AddOption(new (std::nothrow) PatternNotchOption(4 + k, 0, 171), k + 1);
    AddOption(new (std::nothrow) PatternNotchOption(8, 0, 4958), 0);
    AddOption(new (std::nothrow) PatternSelectOption(9, 0, 7584, kOldEdgeChoices), 0);
    AddOption(new (std::nothrow) PatternSelectOption(10, 0, 7586, kOldPartChoices), 0);
}

// The layout of version 1 held its flanges as running depths; they become
// segment lengths, and any hole rows it held move behind the new dims.
void CladdingPanel::UpgradeToVersion2()
{
    const int32_t dimCount = GetDimCount();
    // Exactly two dims mean that only the declared face sizes are present, so there is nothing to
    // convert. With more dims, caption 4958 on option 4 marks the version 1 layout; in the new
    // layout option 4 has caption 171, and such a panel is left alone.
    if (dimCount != 2) {
        PatternOption* o4 = GetOption(4);
        if (!o4 || o4->captionTextId != 4958)
            return;
    }
    DynPtrArray<PatternDim> oldDims(true);
    DynPtrArray<PatternOption> oldOptions(true);
    // The old entries are taken out before the new ones are added, so that the new dims can start
    // at index 2 and the new options at index 4. Removing at a fixed index and appending keeps
    // their order.
    if (dimCount > 2)
        while (dims.Count() > 2)
            oldDims.InsertAt(dims.RemoveAt(2, false), -1);
    if (GetOptionCount() > 4)
        while (options.Count() > 4)
            oldOptions.InsertAt(options.RemoveAt(4, false), -1);
    AddFlangeDimsAndOptions();
    if (dimCount > 2) {
        // Old dims 0 and 1 stayed in place; the rest count from 2.
        const auto old = [&](int32_t k) {
            const int32_t j = k - 2;
            return j >= 0 && j < oldDims.Count() && oldDims.At(j) ? oldDims.At(j)->value : 0.0;
        };
        const int32_t firstNew[4] = {2, 8, 14, 20};
        // For each edge: the old indices of the first, second and third depth at positions 0, 1
        // and 2, then those of the second and third angle. Depths of 10, 30 and 42 become the
        // lengths 10, 20 and 12; the first angle had no old dim and becomes 0.
        const int32_t firstOld[4][5] = {{3, 5, 2, 4, 6}, {8, 10, 7, 9, 11},
                                        {13, 15, 12, 14, 16}, {18, 20, 17, 19, 21}};
        for (int32_t e = 0; e < 4; ++e) {
            const int32_t b = firstNew[e];
            const int32_t* o = firstOld[e];
            GetDimValue(b) = old(o[0]);
            GetDimValue(b + 1) = 0;
            GetDimValue(b + 2) = old(o[1]) - old(o[0]);
            GetDimValue(b + 3) = old(o[3]);
            GetDimValue(b + 4) = old(o[2]) - old(o[1]);
            GetDimValue(b + 5) = old(o[4]);
        }
        for (int32_t k = 0; k < 3; ++k)
            GetDimValue(26 + k) = old(22 + k);
        // Hole rows: old dims from 25 and options from 6 follow the new ones.
        if (endGroupCounts.Count() && endGroupCounts.At(0) >= 1) {
            // The old dim list starts at dim 2, so old dim 25 is at index 23; the old option list
            // starts at option 4, so old option 6 is at index 2.
            while (oldDims.Count() > 23)
                dims.InsertAt(oldDims.RemoveAt(23, false), -1);
            while (oldOptions.Count() > 2)
                options.InsertAt(oldOptions.RemoveAt(2, false), -1);
        }
    }
}

void CladdingPanel::SetUpParameters()
{
    if (GetDimCount() == 0)
        return;
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    blockFirstDim = 32;
    blockFirstOption = 16;
    blockDimCount = 6;
    blockOptionCount = 4;
    if (paramVersion < 2) {
        paramVersion = 2;
        UpgradeToVersion2();
    }
    for (int32_t i = 4; i <= 7; ++i)
        FixOption(i, true);
    if (paramVersion < 3) {
        paramVersion = 3;
        // Keeps an insert position within the options held: position 13 becomes 12 while only 12
        // options exist.
        const auto insertAt = [&](int32_t position) {
            return position < GetOptionCount() ? position : GetOptionCount();
        };
        AddOption(new (std::nothrow) PatternSelectOption(insertAt(11), 0, 8151, kMirrorChoices), 0);
        AddOption(new (std::nothrow) PatternSelectOption(insertAt(13), 0, 8152, kMirrorChoices), 0);
        AddOption(new (std::nothrow) PatternSelectOption(insertAt(12), 0, 8153, kTurnChoices), 0);
        AddOption(new (std::nothrow) PatternSelectOption(insertAt(14), 0, 8154, kTurnChoices), 0);
        AddDim(new (std::nothrow) PatternDim(31, 1, 7381, PatternDim::UnitLength), 0);
        // Dim 30 was created with caption 7381 and the default 1, which dim 31 now takes over. As
        // dim 30 now serves as the second cut offset, that default is cleared.
        if (GetDimCount() > 30 && GetDimValue(30) == 1)
            GetDimValue(30) = 0;
    }
    if (paramVersion < 4) {
        paramVersion = 4;
        // The value is read before the option is removed, so that the replacement of another type
        // starts with it.
        const double cutout = GetOptionValue(8);
        const int32_t at = GetOptionCount() > 8 ? 8 : GetOptionCount() - 1;
        if (at >= 0)
            options.RemoveAt(at, true);
        AddOption(new (std::nothrow) PatternCutoutOption(8, cutout, 4958), 0);
        const int32_t old = TruncInt32(GetOptionValue(9));
        // Maps an index of the old edge list to the same text in the new one: old 0 is 1352, which
        // is now at index 4. Old 5 is 7585, now at index 0, so it rightly takes the fallback.
        const int32_t renumbered[] = {4, 5, 1, 2, 3};
        GetOptionValue(9) = old >= 0 && old <= 4 ? renumbered[old] : 0;
        if (PatternOption* o = GetOption(9))
            o->SetChoices(kEdgeChoices);
        // The new part list has one more entry in front, so each old index moves up by one.
        GetOptionValue(10) += 1;
        if (PatternOption* o = GetOption(10))
            o->SetChoices(kPartChoices);
    }
    if (paramVersion < 5) {
        paramVersion = 5;
        AddOption(new (std::nothrow) PatternSelectOption(15, 0, 8679, kCpYesNo), 0);
    }
    if (paramVersion < 6) {
        paramVersion = 6;
        if (PatternOption* o = GetOption(15)) {
            o->SetChoices(kCornerChoices);
            o->captionTextId = 8770;
        }
    }
}

void CladdingPanel::SetUpConnectors()
{
    AddConnector(0, 1, 0, -1, nullptr, 1);
}

bool CladdingPanel::GetCaption(VokText& caption)
{
    const char16_t* text = TextHolder::GetText(3943);
    caption = text ? text : u"";
    return true;
}

void CladdingPanel::EditOptions(Window*)
{
    AddBlock(0);
}

int32_t CladdingPanel::GetEndGroupIndex(const EndLayout&)
{
    // The hole rows form the single end group, whose count is endGroupCounts.At(0).
    return 0;
}

int32_t CladdingPanel::BlockCount() const
{
    return HeldEndGroupCount(blockFirstDim, blockDimCount, blockFirstOption, blockOptionCount,
                             MaxBlocks);
}

void CladdingPanel::AddBlock(int32_t firstOptionDefault)
{
    EnsureSetUp();
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    // A count read from a file may claim rows it does not hold: the new row
    // goes after the ones held.
    const int32_t held = BlockCount();
    if (held >= MaxBlocks)
        return;
    // Writing held + 1 also corrects a count that claimed too much. If the count says 5 but two
    // rows are held, it becomes 3, and the new row starts at dim 44 and option 24.
    endGroupCounts.At(0) = held + 1;
    const int32_t n = endGroupCounts.At(0);
    AddBlockDims(n);
    AddBlockOptions(n, firstOptionDefault);
}

void CladdingPanel::AddBlockDims(int32_t n)
{
    const bool metric = CpIsMetricSetup();
    const int32_t b = blockFirstDim + (n - 1) * blockDimCount;
    const double size = metric ? 10 : 0.5;
    // The first value is the number of holes, which CheckDims limits to MaxHolesPerRow.
    const double values[6] = {2, size, size / 2, PatternDim::ChoiceBase, metric ? 50.0 : 2.5,
                              metric ? 100.0 : 5.0};
    const int32_t captions[6] = {202, 194, 3856, 1048, 2621, 1587};
    for (int32_t k = 0; k < 6; ++k) {
        AddDim(new (std::nothrow) PatternDim(b + k, values[k], captions[k], PatternDim::UnitLength), n);
        if (k == 3)
            SetDimSingleChoice837(b + 3, false);
    }
}

void CladdingPanel::AddBlockOptions(int32_t n, int32_t firstOptionDefault)
{
    const int32_t b = blockFirstOption + (n - 1) * blockOptionCount;
    AddOption(new (std::nothrow) PatternSelectOption(b, firstOptionDefault, 2689, kBlockFirstChoices), n);
    AddOption(new (std::nothrow) PatternSelectOption(b + 1, 0, 1730, kHoleShapes), n);
    AddOption(new (std::nothrow) PatternSelectOption(b + 2, 0, 9164, kPartChoices), n);
    AddOption(new (std::nothrow) PatternSelectOption(b + 3, 0, 9165, kEdgeChoices), 0);
}

void CladdingPanel::UpdateBlocks()
{
    const int32_t count = BlockCount();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t d = blockFirstDim + i * blockDimCount;
        const int32_t o = blockFirstOption + i * blockOptionCount;
        HideOption(o, 3);
        SetDimCaption(d + 3, 1048);
        SetDimCaption(d + 4, 2621);
        const double shape = GetOptionValue(o + 1);
        // Shape 0 needs one size, so the second size dim is fixed; shapes 1 and 2 take both as
        // input. Another value leaves the two size dims as they are.
        if (shape == 0) {
            SetDimCaption(d + 1, 76);
            SetDimFixed(d + 2, false);
        } else if (shape == 1 || shape == 2) {
            SetDimCaption(d + 1, 1386);
            MakeDimInput(d + 2, false);
        }
    }
}
