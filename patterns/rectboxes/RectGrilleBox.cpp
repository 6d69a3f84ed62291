/*
 * Keeps the parameters of a family of boxes with spigots and works out where the spigots sit. The
 * pattern number fixes how many ends, built-in spigots and body seams there are, and which dims
 * and options are open. Further spigots can be added by the user as blocks of seven dims and three
 * options after the built-in ones. Calculate frees the old spigot records and builds both lists
 * again from the dims, so a pointer to a record or its hole does not outlive the next calculation.
 * CheckDims then tests sizes and positions against the faces.
 */
#include "patterns/rectboxes/RectGrilleBox.h"

#include <cmath>
#include <new>
#include <utility>

#include "core/UiText.h"
#include "geometry/flat/Island.h"
#include "patterns/base/ResolvedEnd.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

constexpr int32_t kGbLength = PatternDim::UnitLength;

// An empty list matches nothing, which the option table in SetUpParameters relies on.
bool GbIsOneOf(int32_t n, std::initializer_list<int32_t> list)
{
    for (int32_t v : list)
        if (v == n)
            return true;
    return false;
}

// The numbers each option is in use for; an empty list: none.
struct GbOptionUse
{
    // The three conditions are joined by "or": an option is in use when any one of them holds for
    // the number.
    std::initializer_list<int32_t> numbers;
    bool allBut26;
    bool all;
};

} // namespace

RectGrilleBox::RectGrilleBox(int32_t patternNumber) : spigots(true), addedSpigots(true)
{
    // Number 0 stops before the dims and options are declared.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    SetCountsFromNumber();
    DeclareLayout();
}

RectGrilleBox::~RectGrilleBox()
{
    ClearSpigots();
}

void RectGrilleBox::SetCountsFromNumber()
{
    const int32_t n = number;
    // End 1 belongs to the box itself and the rest are spigots, so number 21 has 3 ends and 2
    // spigots, and number 26 has 6 ends and 5 spigots. A number not listed gets no ends and no
    // spigots.
    endCount = GbIsOneOf(n, {19, 31, 382, 956}) ? 2 : n == 21 ? 3 : n == 26 ? 6 : 0;
    spigotCount = endCount > 0 ? endCount - 1 : 0;
    grilleFace = GbIsOneOf(n, {19, 31, 956}) ? 5 : GbIsOneOf(n, {21, 382}) ? 3 : n == 26 ? 4 : 2;
}

void RectGrilleBox::DeclareLayout()
{
    AddDim(new (std::nothrow) PatternDim(0, 600, 50, kGbLength), 0);
    AddDim(new (std::nothrow) PatternDim(1, 400, 1, kGbLength), 0);
    AddDim(new (std::nothrow) PatternDim(2, 800, 120, kGbLength), 0);
    const double widths[5] = {100, 200, 200, 300, 100};
    const double xs[5] = {300, 200, 600, 400, 400};
    const double ys[5] = {200, 200, 400, 175, 475};
    // Five blocks are declared whatever the number, so dim indices are the same for all of them;
    // ApplySpigotDimSettings closes the blocks not needed. Within a block the order is width,
    // depth, corner radius, x, y, length and rotation, and the code below addresses them as s to s
    // + 6.
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t s = DimFirstSpigot + 7 * k;
        AddDim(new (std::nothrow) PatternDim(s, widths[k], 1386, kGbLength), 0);
        // The depth starts as a choice and not as a size. Round is the single choice offered
        // there, so a new spigot is round and takes its width as diameter.
        AddDim(new (std::nothrow) PatternDim(s + 1, PatternDim::ChoiceBase, 3856, kGbLength), 0);
        AddDim(new (std::nothrow) PatternDim(s + 2, 0, 198, kGbLength), 0);
        AddDim(new (std::nothrow) PatternDim(s + 3, xs[k], 1458, kGbLength), 0);
        AddDim(new (std::nothrow) PatternDim(s + 4, ys[k], 1459, kGbLength), 0);
        AddDim(new (std::nothrow) PatternDim(s + 5, 0, 8806, kGbLength), 0);
        AddDim(new (std::nothrow) PatternDim(s + 6, 0, 8807, PatternDim::UnitNone), 0);
    }
    ApplySpigotDimSettings();
    // Options before the first spigot option go into group 0; the spigot options follow in groups
    // counted from 1.
    for (int32_t i = 0; i < FirstAddedOption; ++i)
        AddOption(MakeDefaultOption(i), i < OptionFirstSpigot ? 0 : i - OptionFirstSpigot + 1);
    SetOptionSingleChoice(OptionNotchDepth, false);
    for (int32_t k = 0; k < 5; ++k)
        HideOption(OptionFirstSpigot + k, 3);
    paramVersion = CurrentVersion;
}

void RectGrilleBox::ApplySpigotDimSettings()
{
    static const int32_t round[] = {142, -1};
    static const int32_t corners[] = {34, 385, -1};
    static const int32_t centred[] = {837, -1};
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t s = DimFirstSpigot + 7 * k;
        const int32_t captions[7] = {1386, 3856, 198, 1458, 1459, 8806,
                                     k < spigotCount ? 8838 : 8807};
        for (int32_t i = 0; i < 7; ++i) {
            SetDimCaption(s + i, captions[i]);
            if (PatternDim* dim = GetDim(s + i))
                dim->position = s + i;
        }
        SetDimChoices(s + 1, round, false);
        SetDimChoices(s + 2, corners, false);
        // Spigot 1 alone can have its position left to the middle of the face; the others need
        // numbers.
        if (k == 0) {
            SetDimChoices(s + 3, centred, false);
            SetDimChoices(s + 4, centred, false);
        }
        SetDimSingleChoice(s + 5, false);
        SetDimGroups(s, s + 6, k + 1);
        // Blocks beyond the spigot count stay in place but are taken out of use, so the indices
        // after them do not move.
        if (k >= spigotCount) {
            for (int32_t i : {s, s + 3, s + 4, s + 5})
                SetDimNotUsed(i, true);
            for (int32_t i : {s + 1, s + 2, s + 6})
                SetDimFixed(i, false);
        }
    }
}

void RectGrilleBox::ClearSpigots()
{
    for (DynPtrArray<Spigot>* list : {&spigots, &addedSpigots}) {
        // The hole is deleted by hand before the list lets go of the spigots, since its pointer is
        // lost afterwards. A hole that could not be allocated is null, and deleting null does
        // nothing.
        for (int32_t i = 0; i < list->Count(); ++i)
            if (Spigot* s = list->At(i))
                delete s->hole;
        list->DeleteAll();
    }
}

int32_t RectGrilleBox::AddedSpigotCount()
{
    return HeldEndGroupCount(FirstAddedDim, 7, FirstAddedOption, 3, MaxAddedSpigots);
}

int32_t RectGrilleBox::BodySeams() const
{
    // The body seams come first in the numbering, so the seam of built-in spigot k is BodySeams()
    // + k + 1, and those of added spigots follow.
    return GbIsOneOf(number, {31, 382, 956}) ? 1 : 2;
}

void RectGrilleBox::SetUpParameters()
{
    SetCountsFromNumber();
    UpgradeLayout();
    // The first entry holds the count of added spigots and must exist before AddSpigot writes to
    // it.
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, 0);
    const int32_t n = number;
    const GbOptionUse uses[17] = {
        {{19, 26}, false, false},          {{19, 21, 26, 382}, false, false},
        {{}, true, false},                 {{19, 21, 26}, false, false},
        {{21}, false, false},              {{}, false, true},
        {{}, false, true},                 {{382}, false, false},
        {{26}, false, false},              {{19}, false, false},
        {{21, 382}, false, false},         {{19, 31, 956}, false, false},
        {{31, 956}, false, false},         {{31, 956}, false, false},
        {{382}, false, false},             {{}, false, false},
        {{31, 382}, false, false},
    };
    // The row number in the table is the option index, so a change in the order of the options
    // needs the same change in the table. For 382 the options 1, 2, 5, 6, 7, 10, 14 and 16 stay
    // open; option 15 is fixed for every number.
    for (int32_t i = 0; i < 17; ++i) {
        const bool used = uses[i].all || (uses[i].allBut26 && n != 26) ||
                          GbIsOneOf(n, uses[i].numbers);
        if (!used)
            FixOption(i, true);
    }
    const int32_t added = AddedSpigotCount();
    if (GetItem()) {
        // Brings the seams of the item in line with the pattern, dropping surplus ones from the
        // end and appending those that lack. Number 21 with one added spigot wants 2 + 2 + 1 = 5.
        const int32_t wanted = BodySeams() + spigotCount + added;
        while (GetItemSeamCount() > wanted)
            RemoveSeam(GetItemSeamCount());
        for (int32_t s = GetItemSeamCount(); s < wanted; ++s) {
            VokText name;
            // The first seam after the body seams is #1. Connector 2 gets the same name below, so
            // a spigot's seam and connector can be matched.
            name.Format(u"#%i", s - BodySeams() + 1);
            AddSeam(s, s, name.CStr(), -1);
        }
        for (int32_t c = 2; c <= spigotCount + added + 1; ++c) {
            VokText name;
            name.Format(u"#%i", c - 1);
            SetConnectorName(c, name.CStr());
        }
    }
    // Added ends are numbered after the built-in ones, from endCount + 1. The layout must be set
    // before RefreshEndDims uses it.
    InitEndLayout(addedLayout, FirstAddedDim, 7, FirstAddedOption, 3, endCount + 1, -1, -1, 2);
    for (int32_t k = 0; k < added; ++k)
        SetDimGroups(FirstAddedDim + 7 * k, FirstAddedDim + 7 * k + 6, endCount + k);
    if (added > 0)
        RefreshEndDims(addedLayout);
}

bool RectGrilleBox::ResetsEndsOnAttach()
{
    // True as long as no spigot has been added.
    return AddedSpigotCount() == 0;
}

void RectGrilleBox::SetUpConnectors()
{
    SetCountsFromNumber();
    // The box comes first as connector 1, so built-in spigot k gets connector k + 2, the number
    // ResolveSpigots uses for its end.
    AddConnector(DimWidth, DimDepth, 1, -1, nullptr, 1);
    for (int32_t k = 0; k < spigotCount; ++k) {
        const int32_t s = DimFirstSpigot + 7 * k;
        // The width stands for both sizes at first; SetEnd in ResolveSpigots puts in the depth dim
        // when the spigot is not round.
        AddConnector(s, s, 2, -1, nullptr, 1);
    }
    for (int32_t i = 0; i < BodySeams(); ++i)
        AddSeam(0, 1, nullptr, -1);
}

double RectGrilleBox::GetLength()
{
    return GetDimValue(number == 21 ? DimWidth : DimLength);
}

int32_t RectGrilleBox::GetEndCode(int32_t)
{
    return number == 21 ? 0 : 2;
}

bool RectGrilleBox::GetCaption(VokText& caption)
{
    // The text is filled in for every number, but the result tells the caller to use it for three
    // of them.
    caption = UiText(2797);
    return GbIsOneOf(number, {31, 382, 956});
}

bool RectGrilleBox::CanDoubleWall()
{
    return GbIsOneOf(number, {19, 31, 382});
}

bool RectGrilleBox::CanHaveSupport()
{
    return GbIsOneOf(number, {31, 382}) && GetOptionValue(OptionSupport) == 1;
}

void RectGrilleBox::ResolveSpigots()
{
    const int32_t n = number;
    for (int32_t k = 0; k < spigotCount; ++k) {
        const int32_t s = DimFirstSpigot + 7 * k;
        // The shared value is copied over each spigot's own option on every calculation, so a
        // value set there directly does not last.
        GetOptionValue(OptionFirstSpigot + k) = GetOptionValue(OptionSpigotValue);
        int32_t face = 0;
        if (GbIsOneOf(n, {19, 31, 956}))
            face = 4;
        else if (n == 21)
            face = 1;
        else if (n == 26)
            face = k == 0 ? 5 : k < 3 ? 0 : 2;
        else if (n == 382) {
            const int32_t o = int32_t(GetOptionValue(OptionSpigotFace));
            face = o == 1 ? 5 : o == 2 ? 1 : 0;
        }
        if (!IsDimUsed(s))
            continue;
        SetDimInput(s + 6);
        Spigot* spigot = new (std::nothrow) Spigot;
        if (!spigot)
            continue;
        double w = GetDimValue(s), d = GetDimValue(s + 1), r = GetDimValue(s + 2);
        const int32_t end = k + 2;
        int32_t shape = 1;
        // The round test must come first: a typed 200 by 200 with radius 100 is round, yet it
        // would also pass the oval test below. A depth given as a choice is replaced here before
        // it is used as a size.
        if (GetDimChoice(s + 1) == 0 || (w == d && r == w / 2)) {
            d = w;
            r = w / 2;
            shape = 2;
        } else if (GetDimChoice(s + 2) == 0 || r == 0) {
            r = 0;
        } else if (GetDimChoice(s + 2) == 1 || r == std::fmin(w, d) / 2) {
            // Half the smaller side as radius makes an oval, for example 300 by 200 with radius
            // 100. Any other typed radius is kept and the shape stays rectangular.
            r = std::fmin(w, d) / 2;
            shape = 3;
        }
        // A round spigot names its width dim twice, because its depth dim may hold a choice and no
        // size.
        int32_t widthDim = s, depthDim = shape == 2 ? s : s + 1;
        // 382 may take its end spigot's sizes the other way round.
        if (n == 382 && face == 5 && GetOptionValue(OptionSwapSizes) == 1) {
            std::swap(w, d);
            std::swap(widthDim, depthDim);
        }
        // An end without a positive width and depth gets shape 0.
        SetEnd(end, widthDim, depthDim, w > 0 && d > 0 ? shape : 0, -1, nullptr, 0, 0);
        double x = GetDimValue(s + 3), y = GetDimValue(s + 4);
        // On faces 0 to 3 x runs along the length, on 4 and 5 along the depth; y runs along the
        // depth on faces 1 and 3 and along the width elsewhere. The middle is taken accordingly.
        if (GetDimChoice(s + 3) == 0)
            x = face <= 3 ? length / 2 : depth / 2;
        if (GetDimChoice(s + 4) == 0)
            y = face == 1 || face == 3 ? depth / 2 : width / 2;
        // 382's spigots keep their place on the skin as its thickness is
        // taken off or put on.
        if (n == 382 && sizesAdjusted && (face == 0 || face == 1 || face == 5)) {
            // With a thickness of 25 and the skin side not outside, a typed x of 300 becomes 325
            // while a centred x stays. A centred y moves by half, 12.5, on faces 0 and 5 and not
            // at all on face 1.
            const double t = std::fabs(GetSkinThickness());
            const double st = (IsSkinSideOutside() ? -1 : 1) * t;
            const bool centredX = GetDimChoice(s + 3) == 0, centredY = GetDimChoice(s + 4) == 0;
            if (!centredX)
                x += st;
            if (face == 1)
                y += centredY ? 0 : st;
            else
                y += centredY ? st / 2 : st;
        }
        // Stored before 21 carries its position over to another face, so the dim keeps the running
        // position along the three faces.
        SetDimResolvedValue(s + 3, x);
        SetDimResolvedValue(s + 4, y);
        if (n == 21) {
            // The position runs on over the edges of face 1: above its top
            // onto face 0, below its bottom onto face 2.
            y = depth - y;
            // With a depth of 400, a typed y of 100 becomes 300 on face 1, 500 becomes -100 and so
            // 100 on face 0, and -50 becomes 450 and so 50 on face 2.
            if (y < 0) {
                face = 0;
                y = -y;
            } else if (y >= depth && depth > 0) {
                face = 2;
                y -= depth;
            }
        }
        spigot->width = w;
        spigot->depth = d;
        spigot->radius = r;
        spigot->x = x;
        spigot->y = y;
        spigot->face = face;
        // The record carries its own end and seam numbers because a skipped spigot leaves no gap
        // in the list, so the place in the list need not be k.
        spigot->end = end;
        spigot->seam = BodySeams() + k + 1;
        // A length given as a choice is taken from the connector on this end, a number is used as
        // typed. Whatever is not finite and positive ends as 0 below.
        spigot->length = GetDimChoice(s + 5) >= 0 ? GetConnectorLength(end) : GetDimValue(s + 5);
        if (n == 382 && sizesAdjusted)
            spigot->length += (IsSkinSideOutside() ? 1 : -1) * std::fabs(GetSkinThickness());
        if (!(spigot->length > 0) || !std::isfinite(spigot->length))
            spigot->length = 0;
        spigot->rotation = std::isfinite(GetDimValue(s + 6)) ? GetDimValue(s + 6) : 0;
        // The hole turns with the spigot about its own axis.
        spigot->hole =
            new (std::nothrow) HoleOnFlat(this, w, d, r, 0, x, y, face, -1, 0, spigot->rotation);
        // Appends the record, which holds the hole until ClearSpigots deletes both.
        spigots.InsertAt(spigot, -1);
    }
    const int32_t added = AddedSpigotCount();
    for (int32_t k = 0; k < added; ++k) {
        ResolvedEnd end;
        ResolveEndSizes(addedLayout, end, k, 11);
        const int32_t o = FirstAddedOption + 3 * k;
        GetOptionValue(o + 2) = GetOptionValue(OptionSpigotValue);
        Spigot* spigot = new (std::nothrow) Spigot;
        if (!spigot)
            continue;
        int32_t face = int32_t(GetOptionValue(o));
        // A face outside 0 to 5 falls back to face 0, as in EditOptions.
        spigot->face = face < 0 || face > 5 ? 0 : face;
        spigot->width = end.width;
        spigot->depth = end.depth;
        spigot->radius = end.radius;
        spigot->x = end.offset1;
        spigot->y = end.offset2;
        if (sizesAdjusted) {
            // Positions of added spigots are measured from the middle of the face. On 31 the
            // length changes by one thickness, so its middle moves by half of that.
            const double half = (IsSkinSideOutside() ? -1 : 1) * std::fabs(GetSkinThickness()) / 2;
            if (n == 31 && spigot->face <= 3)
                spigot->x -= half;
            else if (n == 382 && (spigot->face == 0 || spigot->face == 2 || spigot->face == 4))
                spigot->y += half;
            else if (n == 382 && spigot->face == 3)
                spigot->y -= half;
        }
        spigot->length = end.extension > 0 && std::isfinite(end.extension) ? end.extension : 0;
        spigot->rotation = std::isfinite(end.extraDim) ? end.extraDim : 0;
        // Added spigots continue the end and seam numbers after the built-in ones; for number 21
        // the first added spigot has end 4 and seam 5.
        spigot->end = endCount + 1 + k;
        spigot->seam = BodySeams() + spigotCount + k + 1;
        spigot->hole = new (std::nothrow) HoleOnFlat(this, end.width, end.depth, end.radius, 0,
                                                     spigot->x, spigot->y, spigot->face, -1,
                                                     0, spigot->rotation);
        addedSpigots.InsertAt(spigot, -1);
    }
}

void RectGrilleBox::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    SetCountsFromNumber();
    // Frees the records of the last calculation, since ResolveSpigots appends and would otherwise
    // double them.
    ClearSpigots();
    EnsureSetUp();
    width = GetDimValue(DimWidth);
    depth = GetDimValue(DimDepth);
    length = GetDimValue(DimLength);
    // These two numbers lie the other way round: the third dim is the width and the first the
    // length. The defaults 600, 400, 800 give width 800 and length 600.
    if (number == 21 || number == 382) {
        width = GetDimValue(DimLength);
        length = GetDimValue(DimWidth);
    }
    holeOffset = GetOptionValue(OptionHoleOffset);
    ResolveSpigots();
}

int32_t RectGrilleBox::CheckDims(int32_t)
{
    // Fills width, depth, length and the list of added spigots, which the tests below read.
    Calculate(0);
    // A box without size has no faces to develop.
    for (int32_t i = 0; i <= DimLength; ++i)
        if (!IsDimInRange(i, GetUnitScale() / 5, GetMaxDimValue()))
            return i;
    const int32_t n = number;
    const double W = width, D = depth, L = length;
    for (int32_t k = 0; k < spigotCount; ++k) {
        const int32_t s = DimFirstSpigot + 7 * k;
        if (!IsDimUsed(s))
            continue;
        const double hw = GetDimValue(s) / 2;
        const double hd = (GetDimChoice(s + 1) == 0 ? GetDimValue(s) : GetDimValue(s + 1)) / 2;
        // A size of 0 means there is no spigot here and the rest is skipped; a negative size or
        // one that is not a number is reported.
        if (!(hw > 0) || !(hd > 0)) {
            if (hw < 0 || hd < 0 || std::isnan(hw) || std::isnan(hd))
                return hw < 0 || std::isnan(hw) ? s : s + 1;
            continue;
        }
        const int32_t option7 = int32_t(GetOptionValue(OptionSpigotFace));
        double x = GetDimValue(s + 3), y = GetDimValue(s + 4);
        // A position at or above ChoiceBase is a choice and no length, so the middle of the face
        // is put in before the limits are tested.
        if (x >= PatternDim::ChoiceBase)
            x = (n == 26 && k == 0) || GbIsOneOf(n, {19, 31, 956}) || (n == 382 && option7 == 1)
                    ? D / 2 : L / 2;
        if (y >= PatternDim::ChoiceBase)
            y = n == 21 ? D / 2 : n == 956 ? W / 2 : option7 == 2 ? D / 2 : W / 2;
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        int32_t code = 0;
        if (GbIsOneOf(n, {19, 31, 956})) {
            code = 2;
            maxX = D;
            maxY = W;
        } else if (n == 21) {
            maxX = L;
            // For 21 the typed y is tested as it stands: below 0 it may go down to -W, from 0 to D
            // it is on the middle face, and beyond D the part past the edge may be at most W.
            if (y < 0) {
                code = 5;
                minY = -W;
            } else if (y < D) {
                code = 4;
                maxY = D;
            } else {
                code = 6;
                y -= D;
                maxY = W;
            }
        } else if (n == 26) {
            code = k == 0 ? 1 : k < 3 ? 6 : 5;
            maxX = k == 0 ? D : L;
            maxY = W;
        } else if (n == 382) {
            code = option7 == 0 ? 6 : option7 == 1 ? 5 : 1;
            maxX = option7 == 1 ? D : L;
            maxY = option7 == 2 ? D : W;
        }
        if (code != 0) {
            // On 31 and 956 the spigot's width lies along y and its depth along x, so the half
            // sizes change places.
            const bool turned = n == 31 || n == 956;
            const double ax = turned ? hd : hw, ay = turned ? hw : hd;
            // The whole spigot must lie on the face, not just its centre. Number 19 with the
            // defaults has x = 300 and half width 50, and 350 is within the depth of 400.
            if (!(x - ax >= minX) || !(x + ax <= maxX))
                return s + 3;
            if (!(y - ay >= minY) || !(y + ay <= maxY))
                return s + 4;
        }
    }
    if (GbIsOneOf(n, {31, 382, 956})) {
        // The comparison makes sense for typed numbers only, so it is left out when the depth or
        // the radius is a choice.
        const double d1 = GetDimValue(DimFirstSpigot + 1), r1 = GetDimValue(DimFirstSpigot + 2);
        if (d1 < PatternDim::ChoiceBase && r1 < PatternDim::ChoiceBase && r1 > d1 / 2)
            return DimFirstSpigot + 2;
    }
    // Added spigots stay on their faces.
    for (int32_t j = 0; j < addedSpigots.Count(); ++j) {
        const Spigot* a = addedSpigots.At(j);
        double tx = 0, ty = 0;
        if (a->face == 0 || a->face == 2) {
            tx = L / 2;
            ty = W / 2;
        } else if (a->face == 1 || a->face == 3) {
            tx = L / 2;
            ty = D / 2;
        } else {
            tx = D / 2;
            ty = W / 2;
        }
        // The offset counts from the middle in both directions. On a length of 800 a spigot 200
        // wide may stand up to 300 off the middle, because 300 + 100 = 400.
        if (!(std::fabs(a->x) + a->width / 2 <= tx))
            return FirstAddedDim + 7 * j + 3;
        if (!(std::fabs(a->y) + a->depth / 2 <= ty))
            return FirstAddedDim + 7 * j + 4;
    }
    return -1;
}

// Appends a block of dims and options, a connector and a seam for one more spigot, with the given
// face preset. At the limit it does nothing.
void RectGrilleBox::AddSpigot(int32_t face)
{
    EnsureSetUp();
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, 0);
    const int32_t k = AddedSpigotCount();
    if (k >= MaxAddedSpigots)
        return;
    InitEndLayout(addedLayout, FirstAddedDim, 7, FirstAddedOption, 3, endCount + 1, -1, -1, 2);
    // The new spigot takes index k, the old count; the raised count is what AddedSpigotCount
    // starts from afterwards.
    endGroupCounts.At(0) = k + 1;
    AddEndDims(addedLayout, k, 0x20F, 0, 0.5);
    // Six captions for faces 0 to 5 in order, ended by -1.
    static const int32_t faces[] = {1709, 1191, 1189, 1353, 1352, 193, -1};
    AddEndOptions(addedLayout, k, -1, 1, 2, 1, 0, faces, face, -1, 0, -1, -1);
    AddNumberedConnector(addedLayout, k, spigotCount, 2);
    VokText name;
    // The number goes on from the built-in spigots, as in SetUpParameters: the first one added to
    // number 21 is #3.
    name.Format(u"#%i", spigotCount + k + 1);
    AddSeam(BodySeams() + spigotCount + k + 1, endCount + 1 + k, name.CStr(), -1);
    AssignDimLetters(false);
}

bool RectGrilleBox::SetFromValueList(const double* values)
{
    // Without a list nothing is changed.
    if (!values)
        return false;
    const bool n26 = number == 26;
    SetDimFromList(1, DimWidth, values);
    SetDimFromList(2, DimDepth, values);
    SetDimFromList(n26 ? 3 : 5, DimLength, values);
    // Spigot 1 width, X, Y; 26 lists every spigot three places apart.
    const int32_t s = DimFirstSpigot;
    SetDimFromList(n26 ? 4 : 3, s, values);
    SetDimFromList(n26 ? 5 : 9, s + 3, values);
    SetDimFromList(n26 ? 6 : 8, s + 4, values);
    if (!n26)
        SetDimFromList(17, s + 5, values);
    for (int32_t k = 2; k <= 5; ++k) {
        // For 26 spigot k has its width, x and y at places 3k + 1 to 3k + 3, so spigot 3 reads 10,
        // 11 and 12.
        const int32_t d = DimFirstSpigot + 7 * (k - 1);
        SetDimFromList(3 * k + 1, d, values);
        SetDimFromList(3 * k + 2, d + 3, values);
        SetDimFromList(3 * k + 3, d + 4, values);
    }
    if (n26) {
        const double seams = values[20];
        PatternOption* o = GetOption(OptionSeams);
        // An absent value leaves the option alone. Otherwise 0 stays 0 and any other number
        // selects value 3.
        if (o && o->kind != PatternOption::KindPlain && seams != ValueListAbsent)
            o->value = seams != 0 ? 3 : 0;
    } else {
        SetOptionFromListGroup1(1, OptionSeams, values);
    }
    SetOptionFromList(3, OptionCornerNotch, values);
    EnsureSetUp();
    return true;
}

void RectGrilleBox::AdjustSizesForThickness()
{
    SetCountsFromNumber();
    const double t = GetSkinThickness();
    // A dim holding a choice is passed over, because adding a thickness to it would change the
    // choice itself.
    auto byThickness = [this, t](int32_t i) {
        if (IsDimUsed(i) && GetDimValue(i) < PatternDim::ChoiceBase)
            GetDimValue(i) += t;
    };
    // Width and depth have a wall on both sides and change by two thicknesses; the length changes
    // by one.
    AdjustDimByDoubleThickness(DimWidth, false);
    AdjustDimByDoubleThickness(DimDepth, false);
    byThickness(DimLength);
    for (int32_t k = 0; k < spigotCount && k < 5; ++k) {
        const int32_t s = DimFirstSpigot + 7 * k;
        AdjustDimByDoubleThickness(s, false);
        if (k == 0)
            AdjustDimByDoubleThickness(s + 1, false);
        if (number == 31) {
            // The positions on 31 count from an edge of the face, so they move by one thickness
            // along with it.
            byThickness(s + 3);
            byThickness(s + 4);
        }
    }
    const int32_t added = AddedSpigotCount();
    for (int32_t k = 0; k < added; ++k) {
        AdjustDimByDoubleThickness(FirstAddedDim + 7 * k, false);
        AdjustDimByDoubleThickness(FirstAddedDim + 7 * k + 1, false);
    }
}

bool RectGrilleBox::SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode)
{
    if (flag == 0 && mode == 1) {
        // Roles 0, 1 and 3 are the width, depth and length dims. Any other role, flag or mode goes
        // to the base class.
        const int32_t dim = role == 0   ? DimWidth
                            : role == 1 ? DimDepth
                            : role == 3 ? DimLength
                                        : -1;
        if (dim >= 0)
            return SetInputDimValue(dim, value) != 0;
    }
    return Pattern::SetSizeByRole(role, value, flag, mode);
}

void RectGrilleBox::EditOptions(Window*)
{
    // A chosen face outside 0 to 5 counts as face 0.
    AddSpigot(chosenFace < 0 || chosenFace > 5 ? 0 : chosenFace);
}
