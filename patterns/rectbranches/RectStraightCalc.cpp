// The rectangular straight's calculation: its body sizes and length, the
// construction it is cut in, its elements and holes, the dim check and the
// length, area and size queries.
#include "patterns/rectbranches/RectStraight.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/VNotchDef.h"
#include "item/DecoilerInfo.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/rect/RectStraightElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

// Without a database this answers false, so the default sizes fall back to the metric ones.
bool RscImperial()
{
    const VokDatabase* database = VokDatabase::Get();
    return database && database->setup.IsImperial();
}

// Zero stands for a setting that was not filled in; any other value, negative ones included,
// passes through unchanged. RscDefault(0, 4000, 160) gives 4000 on a metric system and 160 on an
// imperial one.
double RscDefault(double value, double metric, double imperial)
{
    return value != 0 ? value : RscImperial() ? imperial : metric;
}

// The match is exact, with no tolerance: with 1500 in the list, 1500.01 is not standard. An empty
// list makes no length standard.
bool RscIsStandardLength(double v)
{
    const DynArray<double>& list = RectStraight::coilLine.standardLengths;
    for (int32_t i = 0; i < list.Count(); ++i)
        if (const_cast<DynArray<double>&>(list).At(i) == v)
            return true;
    return false;
}

} // namespace

// Codes 0 to 3 are the same for the element, 6 becomes 5, and everything else, 4 included, becomes
// 4.
int32_t RectStraight::ElementConstructionOf(int32_t c)
{
    if (c >= 0 && c <= 3)
        return c;
    return c == 6 ? 5 : 4;
}

// Reads the dims and options anew and rebuilds the sizes, the construction, the holes and the
// points. The order matters: the construction needs the sizes, and the holes may need GetLength,
// which builds elements from the sizes and the construction.
void RectStraight::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    // While this is set, GetLength does not call Calculate; the calls to it further down would
    // otherwise recurse without end.
    calculating = 1;
    lengthOverConnectors = GetOptionValue(16) == 1 ? 1 : 0;
    holes.DeleteAll();
    EnsureSetUp();
    width = GetDimValue(0);
    depth = GetDimValue(1);

    // The outlets' angle options.
    const int32_t n = OutletCount();
    for (int32_t k = 0; k < n; ++k) {
        // Each outlet takes four options and seven dims, so for k = 1 the angle option is
        // firstOption + 7 and its dim firstDim + 12.
        const int32_t o = endLayout.firstOption + 4 * k + 3;
        const int32_t d = endLayout.firstDim + 7 * k + 5;
        if (number == 1) {
            ShowOption(o, PatternOption::KindPlain);
        } else {
            // The hidden option is also zeroed, so that a value left in it cannot fix the dim in
            // the test that follows.
            HideOption(o, PatternOption::KindPlain);
            GetOptionValue(o) = 0;
        }
        if (GetOptionValue(o) == 0)
            SetDimInput(d);
        else {
            SetDimFixedValue(d, 0);
            SetEndShape(endLayout.endBase + k, 0, 0);
        }
    }
    // The option's value is added on both sides: a width of 500 with 10 becomes 520. The dims keep
    // the entered sizes, so code that reads dim 0 or 1 directly does not see the increase.
    if (IsOptionUsed(23)) {
        width += 2 * GetOptionValue(23);
        depth += 2 * GetOptionValue(23);
    }

    // The length.
    if (IsDimInput(2)) {
        // An automatic length is marked by -1, and GetLength later takes the real figure from the
        // element. The connector flag is cleared because there is no entered length to deduct
        // connectors from.
        if (GetDimValue(2) == PatternDim::ChoiceBase) {
            length = -1;
            lengthOverConnectors = 0;
        } else {
            length = GetDimValue(2);
            if (GetOptionValue(4) == 1)
                if (VokDatabase* database = VokDatabase::Get())
                    length = database->setup.ConvertUnits(length, 256, 0);
        }
    } else {
        // With dim 2 not an input, the length is the sum of the two ducts' lengths. Dims 20 and 21
        // are the inner duct's sizes: a depth of 300 with a gap of 25 gives 250.
        const double gap = GetOptionValue(15);
        length = GetDimValue(18);
        innerLength = GetDimValue(19);
        GetDimValue(2) = length + innerLength;
        GetDimValue(20) = depth - 2 * gap;
        GetDimValue(21) = width - 2 * gap;
    }

    if (number == 866)
        ChooseCoilLine866();
    else if (number == 924)
        ChooseCoilLine924();
    else
        ChooseConstruction();

    // The side openings of number 340.
    for (int32_t i = 1; i <= 3; ++i) {
        // Each opening has five dims in a row, starting at 3, 8 and 13.
        const int32_t b = 3 + 5 * (i - 1);
        if (!IsDimUsed(b))
            continue;
        double along = GetDimValue(b), across = GetDimValue(b + 1);
        const double w = GetDimValue(b + 2), h = GetDimValue(b + 3), r = GetDimValue(b + 4);
        // A position left as a choice is put at the middle. The resolved values are stored before
        // the skin thickness is added, so the dims show the position without it.
        if (along == PatternDim::ChoiceBase)
            along = GetLength() * 0.5;
        if (across == PatternDim::ChoiceBase)
            across = depth * 0.5;
        SetDimResolvedValue(b, along);
        SetDimResolvedValue(b + 1, across);
        if (secondSkinPass)
            across += GetSkinThickness();
        if (w == 0 || h == 0)
            continue;
        const int32_t sides = int32_t(GetOptionValue(i));
        // Option value 3 makes both holes, 1 or 2 makes one of them, and any other value none. A
        // failed allocation puts a null in the list, so loops over the holes must test each entry.
        if (sides == 1 || sides == 3)
            holes.InsertAt(new (std::nothrow) HoleOnFlat(this, w, h, r, 0, along, across, 3, -1, 0, 0),
                           -1);
        if (sides == 2 || sides == 3)
            holes.InsertAt(new (std::nothrow) HoleOnFlat(this, w, h, r, 0, along, across, 1, -1, 0, 0),
                           -1);
    }
    if (number != 340 && number != 972 && number != 1972)
        BuildOutletHoles();
    SetDimResolvedValue(2, GetLength());

    if (CanHaveInsulationPieces())
        ShowOption(28, PatternOption::KindPlain);
    else
        HideOption(28, PatternOption::KindPlain);
    insulationStyle = int32_t(GetOptionValue(28));
    // At 800 wide and 400 deep, option 1 gives 1 and the default gives 0. With equal sides both
    // comparisons give 0.
    switch (int32_t(GetOptionValue(29))) {
    case 1: insulationOnWidth = width > depth; break;
    case 2: insulationOnWidth = 1; break;
    case 3: insulationOnWidth = 0; break;
    default: insulationOnWidth = depth > width; break;
    }
    // This has to come before the flag is cleared, because BuildPoints calls GetLength when the
    // length is still -1.
    BuildPoints();
    calculating = 0;
}

// Adds the sides a piece spans to its seam allowances. With sides 600 and 400, a = 10 and b = 30,
// the results are 2040 for code 0, 1040 for 1, 1460 for 2, 660 for 3, 640 for 4 and 1060 for 6.
// Codes 3 and 6 count the larger allowance twice. Other codes return 0, which is below any
// positive limit.
double RectStraight::GetBlankWidth(int32_t c)
{
    const double large = std::fmax(width, depth), small = std::fmin(width, depth);
    const double a = GetSeamAllowanceBySide(1, 0), b = GetSeamAllowanceBySide(1, 1);
    switch (c) {
    case 0: return 2 * (small + large) + a + b;
    case 1: return small + large + a + b;
    case 2: return 2 * small + large + 2 * b;
    case 3: return b <= a ? large + 2 * a : large + 2 * b;
    case 4: return large + a + b;
    case 6: return small + large + 2 * std::fmax(a, b);
    default: return 0;
    }
}

double RectStraight::GetCoilWidth(int32_t flag)
{
    if (flag == 0)
        return RscDefault(coilLine.coilWidth1, 4000, 160);
    return RscDefault(coilLine.coilWidth2, 4000, 160);
}

// Takes the construction from option 0, or picks one by blank width if that is automatic, and then
// holds it against the sheet width limit. A fixed construction is not replaced by the option but
// is still tested against the limit.
void RectStraight::ChooseConstruction()
{
    if (skinPieceMode)
        return;
    // Develop fixes the construction after its first Calculate, so that the one NextConstruction
    // picked is not overwritten by the option on the next attempt.
    if (!constructionFixed)
        construction = int32_t(GetOptionValue(0));
    ignoreWidthLimit = GetOptionValue(12) == 1 ? 1 : 0;
    // -1 means no limit, and it is what the elements receive when option 11 is unused or left at
    // its base choice.
    sheetWidthLimit = -1;
    if (!IsOptionUsed(11))
        return;
    const double setting = GetOptionValue(11);
    if (setting == PatternOption::ChoiceBase) {
        if (construction == AutomaticConstruction)
            construction = 0;
        return;
    }
    // The second choice code takes the configured coil width, by whether the length runs over the
    // connectors; any other value is itself the limit.
    const double limit = setting == PatternOption::ChoiceBase + 1
                             ? GetCoilWidth(lengthOverConnectors ? 0 : 1)
                             : setting;
    sheetWidthLimit = limit;
    double blank;
    // The tries go from one piece to narrower ones. With sides 600 and 400 and allowances 10 and
    // 30, a limit of 1250 refuses 2040 and takes construction 1 at 1040; a limit of 1000 ends at
    // construction 4 with 640.
    if (construction == AutomaticConstruction) {
        const double large = std::fmax(width, depth), small = std::fmin(width, depth);
        const double a = GetSeamAllowanceBySide(1, 0), b = GetSeamAllowanceBySide(1, 1);
        if (GetBlankWidth(0) <= limit) {
            construction = 0;
            blank = GetBlankWidth(0);
        } else if (small + large + a + b <= limit) {
            construction = 1;
            blank = small + large + a + b;
        } else {
            construction = 4;
            blank = large + a + b;
        }
    } else {
        blank = GetBlankWidth(construction);
    }
    // A blank equal to the limit still fits. NoConstruction is what makes CheckDims return -2.
    if (blank > limit && !ignoreWidthLimit)
        construction = NoConstruction;
}

// Decides between a coil line duct and a fitting, then sets the construction, the item kind and
// the area class to match. The duct branch can still hand over to the fitting branch when no
// construction fits, which is why the choice is kept in two flags.
void RectStraight::ChooseCoilLine866()
{
    if (skinPieceMode)
        return;
    if (!constructionFixed)
        construction = int32_t(GetOptionValue(0));
    const CoilLineSettings& s = coilLine;
    const double large = std::fmax(width, depth), small = std::fmin(width, depth);
    const double v = GetDimValue(2);
    const bool automatic = v == PatternDim::ChoiceBase;
    // With the construction fixed, the earlier outcome is kept: a duct is left as it is, while a
    // fitting runs the fitting branch again without a new choice of construction.
    bool fitting = constructionFixed != 0 && !IsStraightDuct();
    bool done = constructionFixed != 0 && !fitting;
    if (!constructionFixed) {
        if ((v < s.minimumLength && !automatic) || large < s.minLargerSide ||
            small < s.minSmallerSide || large > s.maxLargerSide) {
            lengthOverConnectors = 0;
            fitting = true;
        } else {
            const bool standard = RscIsStandardLength(v);
            // Only an entered length that is standard, or any entered length if the settings allow
            // it, is counted over the connectors.
            lengthOverConnectors = automatic || (!s.anyLength && !standard) ? 0 : 1;
            // Such a length uses the second coil width and the settings for other lengths. With
            // anyLength off and only 1500 in the list, 1200 comes here and 1500 does not.
            const bool other = !automatic && !standard && !s.anyLength;
            const double limit = GetCoilWidth(other ? 1 : 0);
            const bool allow2 = other ? s.allow2Other : s.allow2Standard;
            const bool allow34 = other ? s.allow34Other : s.allow34Standard;
            // The first allowed construction in this order wins, and its blank must be strictly
            // below the limit, unlike in ChooseConstruction. With sides 600 and 400, allowances 10
            // and 30 and a limit of 1250, codes 0 (2040) and 2 (1460) fail and 1 (1040) is taken.
            const int32_t order[5] = {0, 2, 1, 3, 4};
            construction = NoConstruction;
            for (int32_t c : order) {
                if ((c == 2 && !allow2) || ((c == 3 || c == 4) && !allow34))
                    continue;
                if (GetBlankWidth(c) < limit) {
                    construction = c;
                    break;
                }
            }
            // The settings are written into the options because both the tests below and
            // BuildElements read them from there.
            GetOptionValue(12) = s.option12Value;
            GetOptionValue(13) = RscDefault(s.lineCoilWidth, 1430, 56);
            GetOptionValue(14) = s.minimumSide;
            if (large < s.narrowLimit && (construction == 0 || construction == 2))
                construction = 1;
            if (construction != NoConstruction) {
                // Only one of the two corrections runs. With u = 1430, m = 200 and sides 1600 and
                // 150, construction 0 becomes 1 and stays there, while a construction already at 1
                // becomes 3, or none if 3 is not allowed.
                const double u = GetOptionValue(13), m = GetOptionValue(14);
                if ((construction == 0 || construction == 2) && (large > u || small < m))
                    construction = 1;
                else if ((construction == 1 || construction == 6) && large > u &&
                         (small < m || small > u))
                    construction = allow34 ? 3 : NoConstruction;
            }
            if (construction == 3 && s.construction3As4)
                construction = 4;
            // Option 12 at 1 brings a failed choice back to construction 0, but not when the
            // length is counted over the connectors.
            if (GetOptionValue(12) == 1 && construction == NoConstruction &&
                !lengthOverConnectors)
                construction = 0;
            if (construction == NoConstruction &&
                (other ? s.fallBackOther : s.fallBackStandard)) {
                fitting = true;
            } else {
                // These fields belong together: 1, 2 and 10 for a duct, against 0, 1 and 11 in the
                // fitting branch.
                endGroupCounts.At(0) = 1;
                itemKindOverride = 2;
                areaClass = 10;
                done = true;
            }
        }
    }
    if (fitting && !done) {
        // A wide limit of 0 switches the width test off, and the configured fitting construction
        // is used at all sizes.
        if (!constructionFixed)
            construction = s.wideLimit > 0 && large > s.wideLimit ? 3 : s.fittingConstruction;
        GetOptionValue(5) = s.option5Value;
        GetOptionValue(6) = s.option6Value;
        if (s.splitConstruction3 && construction == 3)
            construction = 4;
        endGroupCounts.At(0) = 0;
        itemKindOverride = 1;
        areaClass = 11;
    }
    // Option 17 counts from one, so 1 gives construction 0 and 5 gives 4, while 6 stays 6. It
    // comes last and overrides every choice above, a fixed construction included.
    if (GetOptionValue(17) > 0)
        construction = GetOptionValue(17) == 6 ? 6 : int32_t(GetOptionValue(17)) - 1;
    const int32_t kind = int32_t(GetOptionValue(25));
    if (kind >= 1 && kind <= 3)
        itemKindOverride = kind == 3 ? 8 : kind;
}

// Returns at once when the construction is fixed, so the kind, area class and flags of the first
// pass stay in force during Develop's search.
void RectStraight::ChooseCoilLine924()
{
    if (skinPieceMode || constructionFixed)
        return;
    construction = int32_t(GetOptionValue(0));
    const CoilLineSettings& s = coilLine;
    const double v = GetDimValue(2);
    const double c = RscDefault(s.lineCoilWidth, 1430, 56), m = s.minimumSide;
    const double a = RscDefault(s.maxBlank1, 4000, 160), b = RscDefault(s.maxBlank2, 4000, 160);
    const double w = width, d = depth;
    int32_t mode = 1;   // 1 straight duct, 0 fitting
    int32_t kind = 1;
    // The tests run from special to general. With c = 1430 and m = 200, a length that is neither
    // short nor standard gives construction 4 at 1000 by 600 (1600 > 1430), 1 at 500 by 400 (1800
    // > 1430) and 0 at 300 by 300.
    if (v < s.minimumLength) {
        construction = 1;
        mode = 0;
    } else if (RscIsStandardLength(v)) {
        if (m > w || m > d)
            construction = 1;
        else if (w > a || d > a)
            construction = NoConstruction;
        else
            construction = 0;
    } else if (w > c || d > c) {
        if (w > b || d > b) {
            mode = 0;
            kind = 7;
        } else {
            // A side wider than the line's coil but within the second blank limit is still made as
            // a duct. Option 12 at 1 makes BuildElements ask the element to split to the coil
            // width.
            ignoreWidthLimit = 1;
            GetOptionValue(12) = 1;
            GetOptionValue(13) = c;
            GetOptionValue(14) = m;
            construction = 1;
        }
    } else if (w + d > c) {
        construction = 4;
    } else if (2 * (w + d) > c) {
        construction = 1;
    } else if (w >= m && d >= m) {
        construction = 0;
    } else if (w >= m || d >= m) {
        construction = 1;
    } else {
        construction = 1;
        mode = 0;
    }
    if (mode == 1) {
        endGroupCounts.At(0) = 1;
        itemKindOverride = 2;
        areaClass = 10;
        lengthOverConnectors = 1;
    } else {
        endGroupCounts.At(0) = 0;
        itemKindOverride = kind;
        areaClass = 11;
        lengthOverConnectors = 0;
    }
    // Here 6 becomes 5 and values from 7 up are kept, whereas ChooseCoilLine866 keeps 6 as 6.
    if (GetOptionValue(17) > 0)
        construction = GetOptionValue(17) >= 7 ? int32_t(GetOptionValue(17))
                                               : int32_t(GetOptionValue(17)) - 1;
}

// Replaces both elements from the sizes, length and construction that Calculate left, so Calculate
// must have run. Pointers to the old elements are dead after this call.
void RectStraight::BuildElements(int32_t)
{
    delete element;
    element = nullptr;
    delete innerElement;
    innerElement = nullptr;
    elementConstruction = ElementConstructionOf(construction);

    DevelopPasser passer;
    auto notch = [this, &passer](int32_t on, int32_t size, int32_t angle) {
        // An unused notch still adds a null entry, which keeps the second notch in second place.
        if (GetOptionValue(on) != 1 || IsKD()) {
            passer.AddNotch(nullptr);
            return;
        }
        const double s = GetOptionValue(size);
        const double a = GetOptionValue(angle);
        // Choice codes are not sizes: a size left as a choice is passed as -2 and an angle as 0.
        VNotchDef made(s >= PatternOption::ChoiceBase ? -2 : s,
                       a >= PatternOption::ChoiceBase ? 0 : a, 1, 1, 0);
        passer.AddNotch(&made);
    };
    notch(8, 9, 10);
    notch(18, 19, 20);
    passer.AddEndNumber(1);
    if (number != 412)
        passer.AddEndNumber(2);
    for (int32_t code : {1, 0, 0, 2})
        passer.AddEdgeCode(code);

    // Connectors are taken off a length that includes them: 1500 with allowances of 30 and -30
    // leaves 1440. The automatic marker -1 must reach the element unchanged.
    double e = length;
    if (lengthOverConnectors && e != -1)
        e -= std::fabs(GetConnectorAllowance(1, 0)) + std::fabs(GetConnectorAllowance(2, 0));
    element = new (std::nothrow)
        RectStraightElement(this, width, depth, e, &passer, elementConstruction,
                            number != 340 ? 1 : 0, sheetWidthLimit, 0, 0, 0);
    auto handOn = [this](RectStraightElement* made) {
        if (!made)
            return;
        made->secondSkinPass = secondSkinPass;
        made->lengthFromStandard = lengthOverConnectors;
        made->splitToCoilWidth = GetOptionValue(12) == 1 ? 1 : 0;
        // A choice code is not handed on as a width, so the element then keeps its own value.
        if (IsOptionUsed(13) && GetOptionValue(13) < PatternOption::ChoiceBase)
            made->coilWidth = GetOptionValue(13);
        if (IsOptionUsed(14) && GetOptionValue(14) < PatternOption::ChoiceBase)
            made->minimumStrip = GetOptionValue(14);
        if (IsOptionUsed(5))
            made->seamArrangement = int32_t(GetOptionValue(5));
        if (IsOptionUsed(6))
            made->flatAndURule = int32_t(GetOptionValue(6));
        made->insulationPass = HasInsulationPieces() && skinPieceMode ? 1 : 0;
    };
    handOn(element);
    if (number == 412) {
        DevelopPasser inner;
        inner.AddEndNumber(0);
        inner.AddEndNumber(2);
        for (int32_t code : {1, 0, 0})
            inner.AddEdgeCode(code);
        const double g = GetOptionValue(15);
        innerElement = new (std::nothrow)
            RectStraightElement(this, width - 2 * g, depth - 2 * g, innerLength, &inner,
                                elementConstruction, 1, sheetWidthLimit, 0, 0, 0);
        handOn(innerElement);
    }
}

// A first offset left as a choice becomes half the length, which may make GetLength rebuild the
// elements. A second offset of 0 means the middle of the face, as BuildOutletHoles measures it
// from there.
void RectStraight::ResolveOutlet(RectStraightOutlet& record, int32_t k)
{
    ResolveEndSizes(endLayout, record, k, 10);
    record.face = FaceOfChoice(GetOptionValue(endLayout.firstOption + 4 * k));
    if (record.offset1 == PatternDim::ChoiceBase || record.offset1IsChoice)
        record.offset1 = GetLength() * 0.5;
    if (record.offset2IsChoice)
        record.offset2 = 0;
}

int32_t RectStraight::ResolveEnd(ResolvedEnd* end, int32_t n)
{
    if (!end)
        return 0;
    RectStraightOutlet record;
    ResolveOutlet(record, n);
    *end = record;
    return 1;
}

void RectStraight::BuildOutletHoles()
{
    const int32_t n = OutletCount();
    for (int32_t k = 0; k < n; ++k) {
        // Stops at the first outlet whose last dim or option lies past the end of the lists, since
        // both are read by index.
        if (endLayout.firstDim + 7 * k + 6 >= GetDimCount() ||
            endLayout.firstOption + 4 * k + 3 >= GetOptionCount())
            break;
        RectStraightOutlet record;
        ResolveOutlet(record, k);
        const double side = record.face == 1 || record.face == 3 ? depth : width;
        HoleRecord hole;
        hole.width = record.width;
        hole.depth = record.depth;
        hole.cornerRadius = record.radius;
        hole.x = record.offset1;
        // The offset is measured from the face's middle but the hole's y from its edge: on a side
        // of 400 an offset of 50 gives 150.
        hole.y = side * 0.5 - record.offset2;
        const int32_t angleOption = endLayout.firstOption + 4 * k + 3;
        HoleOnFlat* made =
            new (std::nothrow) HoleOnFlat(this, hole, record.face, 0, GetOptionValue(angleOption));
        if (!made)
            continue;
        // Only a circular outlet can have an angle. The hole was built with the option's old
        // value, so its turn is cleared along with the option.
        if (!made->IsCircle()) {
            HideOption(angleOption, PatternOption::KindPlain);
            GetOptionValue(angleOption) = 0;
            made->turn = 0;
        }
        if (made->turn != 0)
            SetEndShape(endLayout.endBase + k, 0, 0);
        holes.InsertAt(made, -1);
    }
}

// Compares bounding boxes of holes on the same face, so corner radii do not count. Touching is no
// overlap: two openings 200 wide at 300 and 500 are exactly 200 apart and pass.
bool RectStraight::OpeningsOverlap()
{
    for (int32_t i = 0; i < holes.Count(); ++i)
        for (int32_t j = i + 1; j < holes.Count(); ++j) {
            const HoleOnFlat* a = holes.At(i);
            const HoleOnFlat* b = holes.At(j);
            if (!a || !b || a->side != b->side)
                continue;
            if (std::fabs(a->posX - b->posX) < (a->width + b->width) / 2 &&
                std::fabs(a->posY - b->posY) < (a->depth + b->depth) / 2)
                return true;
        }
    return false;
}

// Returns -1 when all is well, the index of the dim to blame when there is one, and -2 or -6 for a
// refusal that concerns no single dim. On the way it recalculates and rebuilds the elements.
int32_t RectStraight::CheckDims(int32_t flag)
{
    EnsureSetUp();
    const double scale = GetUnitScale();
    // Width and depth have no choices: a value in the choice codes' range
    // is a size too large, not a choice.
    for (int32_t i = 0; i < 2; ++i)
        if (!IsDimInRange(i, scale / 5, GetMaxDimValue()) ||
            !(GetDimValue(i) < PatternDim::ChoiceBase))
            return i;
    const double shortest = GetOptionValue(4) == 1 ? scale / 500 : scale / 5;
    const double run = GetDimValue(2);
    // The base choice code itself passes as the automatic length; an entered value above it is
    // refused, and so is a value that is not a number.
    if (!IsDimInRange(2, shortest, GetMaxDimValue()) || std::isnan(run) ||
        (run > PatternDim::ChoiceBase && IsDimInput(2)))
        return 2;
    if (number == 412) {
        for (int32_t i : {18, 19})
            if (!IsDimInRange(i, scale / 5, GetMaxDimValue()))
                return i;
        // The inner duct must keep a body inside the gap.
        const double gap = GetOptionValue(15);
        // The tests are negated so that a value that is not a number fails as well.
        if (!(GetDimValue(0) - 2 * gap >= scale / 5) || !(GetDimValue(1) - 2 * gap >= scale / 5))
            return -2;
    }
    Calculate(0);
    if (!std::isfinite(width) || !std::isfinite(depth) || !(width > 0) || !(depth > 0))
        return 0;
    if (construction == NoConstruction)
        return -2;
    BuildElements(0);
    // A minimum strip wider than the coil cannot be cut; a choice code in option 14 is no real
    // width and is let through.
    if (GetOptionValue(12) == 1 && IsOptionUsed(14) && IsOptionUsed(13) &&
        GetOptionValue(14) > GetOptionValue(13) &&
        GetOptionValue(14) < PatternOption::ChoiceBase)
        return -2;
    if (IsStraightDuct() && GetItem()) {
        if (!flag && !secondSkinPass)
            GetItem()->ApplySpecifications(true);
        BuildElements(0);
    }
    // A straight whose length comes to nothing (an automatic length without
    // a coil length) has no body to make.
    if (!(GetLength() >= scale / 5))
        return 2;
    for (int32_t i = 0; i < holes.Count(); ++i) {
        const HoleOnFlat* hole = holes.At(i);
        if (!hole || !(hole->width > 0) || !(hole->depth > 0))
            continue;
        const double side = hole->side == 1 || hole->side == 3 ? depth : width;
        const double run = GetLength();
        // A hole may touch the edge: on a side of 400, a hole 200 deep centred at 100 starts at 0
        // and passes.
        if (hole->posX - hole->width / 2 < 0 || hole->posX + hole->width / 2 > run ||
            hole->posY - hole->depth / 2 < 0 || hole->posY + hole->depth / 2 > side)
            return -2;
    }
    if (number == 340 && OpeningsOverlap()) {
        checkMessageId = 9528;
        return -6;
    }
    return -1;
}

// The nominal sizes must be saved first, because the adjustments change the same dims.
void RectStraight::AdjustSizesForThickness()
{
    nominalWidth = GetDimValue(0);
    nominalDepth = GetDimValue(1);
    AdjustDimByDoubleThickness(0, false);
    AdjustDimByDoubleThickness(1, false);
    for (int32_t k = 0; k < OutletCount(); ++k) {
        const int32_t d = endLayout.firstDim + 7 * k;
        AdjustDimByDoubleThicknessIfSet(d, false);
        AdjustDimByDoubleThicknessIfSet(d + 1, false);
    }
}

void RectStraight::AddConnectorAllowances()
{
    // The double-wall end gap is not kept by this system: no gap to add.
}

// A duct's length comes from its element once there is one, and an automatic length always does;
// otherwise the stored length is returned. Outside Calculate this recalculates first, and it may
// replace the elements, so don't hold an element pointer across the call.
double RectStraight::GetLength()
{
    if (!calculating)
        Calculate(0);
    if (!IsStraightDuct() && length != -1)
        return length;
    if (length != -1 && !element)
        return length;
    const int32_t wasCalculating = calculating;
    // Keeps a GetLength call made while the elements are built from starting Calculate; the old
    // value is put back because the caller may be Calculate itself.
    calculating = 1;
    BuildElements(0);
    calculating = wasCalculating;
    return element ? element->length : 0;
}

double RectStraight::GetArea()
{
    double x = 0;
    if (areaClass >= 10 && areaClass <= 12)
        x = (GetSize(1) + GetSize(2)) * 2 * GetLength();
    return ApplyMinimumAreaByCode(x, areaClass);
}

// Reads the dims as entered, without the increase from option 23. A choice code gives the resolved
// length for code 10 and 0 for the sides.
double RectStraight::GetSize2(int32_t code)
{
    int32_t i;
    switch (code) {
    case 1: i = 0; break;
    case 4: i = 1; break;
    case 10: i = 2; break;
    default: return 0;
    }
    const double v = GetDimValue(i);
    if (v >= PatternDim::ChoiceBase)
        return i == 2 ? GetLength() : 0;
    return v;
}

// Short pieces count as 400 long, and lengths up to and including 900 are charged half as much
// again. 500 by 300 at length 350 gives 800 * 2 * 400 = 640000, then 960000.
double RectStraight::GetArea2()
{
    const double w = GetSize2(1), d = GetSize2(4);
    const double l = std::fmax(GetSize2(10), 400);
    const double area = (w + d) * 2 * l;
    return l <= 900 ? area * 1.5 : area;
}

double RectStraight::GetReportArea()
{
    return (GetDimValue(1) + GetDimValue(0)) * 2 * GetLength();
}

// Part 0 is the outer duct, part 1 the inner one, and other parts below the count give the sum.
// For number 412 at 500 by 300 with a gap of 25 and an inner length of 1000, the inner area is 2 *
// (450 + 250) * 1000 = 1400000.
double RectStraight::GetMeasuredArea(int32_t part)
{
    if (part >= GetMeasuredPartCount())
        return 0;
    Calculate(0);
    double run = length;
    if (IsStraightDuct() || length == -1) {
        BuildElements(0);
        run = element ? element->length : 0;
    }
    const double outer = 2 * (width + depth) * run;
    double inner = 0;
    if (number == 412) {
        const double g = GetOptionValue(15);
        inner = 2 * (width - 2 * g + depth - 2 * g) * innerLength;
    }
    if (part == 0)
        return outer;
    if (part == 1)
        return inner;
    return outer + inner;
}

// Fills 32 points: 0 to 7 are the body's corners, 8 to 15 lie one skin thickness along the edges
// from the corners at x = 0, 16 to 23 repeat those at the far end, and 24 to 31 are the corners
// moved slightly outwards.
void RectStraight::BuildPoints()
{
    const double w = width, d = depth, l = length > 0 ? length : GetLength();
    const double t = std::fabs(GetSkinThickness());
    Point3D* p = points;
    p[0] = Point3D(0, -w / 2, d / 2);
    p[1] = Point3D(l, -w / 2, d / 2);
    p[2] = Point3D(l, -w / 2, -d / 2);
    p[3] = Point3D(0, -w / 2, -d / 2);
    for (int32_t i = 0; i < 4; ++i)
        p[4 + i] = Point3D(p[i].x, w / 2, p[i].z);
    // Two points that coincide give back the first, which avoids a division by zero.
    auto towards = [t](const Point3D& a, const Point3D& b) {
        const Point3D step = b - a;
        const double s = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
        return s > 0 ? a + step * (t / s) : a;
    };
    p[8] = towards(p[0], p[3]);
    p[9] = towards(p[0], p[4]);
    p[10] = towards(p[3], p[0]);
    p[11] = towards(p[3], p[7]);
    p[12] = towards(p[4], p[0]);
    p[13] = towards(p[4], p[7]);
    p[14] = towards(p[7], p[3]);
    p[15] = towards(p[7], p[4]);
    for (int32_t i = 0; i < 8; ++i)
        p[16 + i] = p[8 + i] + Point3D(l, 0, 0);
    const double v = RscImperial() ? 0.002 : 0.05;
    // Moves a coordinate away from the axis, -250 to -250.05 in metric; zero has no outward side
    // and stays.
    auto away = [v](double c) { return c < 0 ? c - v : c > 0 ? c + v : c; };
    for (int32_t i = 0; i < 8; ++i)
        p[24 + i] = Point3D(p[i].x, away(p[i].y), away(p[i].z));
}
