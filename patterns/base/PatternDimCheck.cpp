// The dimension check with its message, the skin passes over working copies
// of the dims, and the skin tests that decide how many passes run.
#include "patterns/base/Pattern.h"

#include <windows.h>

#include "app/TextHolder.h"
#include "core/UiMessage.h"
#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/model/PatternDim.h"

// Runs the dimension check once or twice, one pass for each skin of the wall, and turns the
// resulting code into a message. CheckDimsAndReport takes the number of passes from HasSecondSkin
// and opens a SkinPassScope around each check. The scope swaps the dims for clones only when a
// pass adjusts sizes for thickness or adds connector allowances, and its destructor puts the
// originals back. A filled altDims means that originals are set aside, and that state keeps passes
// from nesting.
Pattern::SkinSwitches Pattern::skinSwitches;

namespace {

VokText DimCheckText(int32_t id)
{
    return VokText(TextHolder::GetText(id));
}

// The value shown in the message of an invalid dim.
VokText DimCheckValueText(Pattern& pattern, int32_t i)
{
    // A missing or unused dim reads as 0 here, so the message still gets a value.
    const double value = pattern.GetDimValue(i);
    const PatternDim* dim = pattern.GetDim(i);
    // A value from ChoiceBase up encodes a choice, the excess being its number: ChoiceBase + 2
    // shows the text of choice 2.
    if (value >= PatternDim::ChoiceBase)
        return dim ? PatternValues::ChoiceText(dim->choices, value - PatternDim::ChoiceBase) : VokText();
    const VokDatabase* db = VokDatabase::Get();
    VokText text;
    if (db)
        text.Format(db->setup.GetValueFormat(0, false).CStr(), value);
    else
        text.Format(u"%g", value);
    return text;
}

} // namespace

// ---- skin tests ---------------------------------------------------------------------

bool Pattern::IsDoubleWall()
{
    // CanDoubleWall is a veto: without it none of the reasons below counts.
    if (!CanDoubleWall())
        return false;
    return IsItemDoubleWalled() || HasLinerSkin() ||
           (GetItemInsulationStatus() != 0 && skinSwitches.insulationAsDoubleWall);
}

bool Pattern::HasSecondSkin()
{
    if (!IsDoubleWall())
        return false;
    if (IsItemDoubleWalled())
        return true;
    // Bit 2 asks for the skin by itself, bit 4 only while the doubleWallDisplay switch is on.
    // Without a thickness there is no second skin even when asked for.
    const bool asked = (flags & 2) || (skinSwitches.doubleWallDisplay && (flags & 4)) || HasLinerSkin();
    return asked && GetSkinThickness() != 0;
}

// The result is signed and the modes are tried in order: skin-piece mode hides material mode,
// which hides the double wall.
double Pattern::GetSkinThickness()
{
    if (skinPieceMode) {
        const double t = GetItemInsulationThickness();
        // Forced thickness is returned before the item and its status are looked at, so it is
        // always the plain, unsigned reading.
        if (forceInsulationThickness)
            return t;
        if (!item)
            return 0.0;
        // With a thickness of 25, status 2 gives 25, and status 1 gives -25, or 25 when there is a
        // liner skin. Any other status gives 0.
        switch (GetItemInsulationStatus()) {
        case 2: return t;
        case 1: return HasLinerSkin() ? t : -t;
        default: return 0.0;
        }
    }
    if (materialThicknessMode)
        return GetItemMaterialThickness();
    if (IsDoubleWall()) {
        if (IsItemDoubleWalled()) {
            // For a double-walled item the sign depends on the side the dims refer to, not on
            // insulation or liner.
            const double t = GetItemDoubleWallThickness();
            return GetItemDimSide() == 1 ? -t : t;
        }
        const double t = GetItemInsulationThickness();
        const int32_t status = GetItemInsulationStatus();
        if (status == 2 || (status == 1 && HasLinerSkin()))
            return t;
        return status == 1 ? -t : 0.0;
    }
    return 0.0;
}

// Tells which skin the dims were entered for. CheckDimsAndReport follows the same rule: when this
// is true pass 1 is the adjusted one, otherwise pass 2.
bool Pattern::DimsOnSecondSkin()
{
    if (IsDoubleWall() && IsItemDoubleWalled())
        return GetItemDimSide() == GetItemSkinSide();
    return HasLinerSkin();
}

// The item reads and RefreshItemEndSizes live with the other item accessors
// (PatternItem.cpp).

// ---- working copies of the dims ----------------------------------------------------

void Pattern::CopyDimsForSkinPass()
{
    // Dims already set aside are the user's: a nested copy would lose them.
    if (altDims.Count() != 0)
        return;
    // Clones first: when one cannot be made the dims stay as they are.
    DynPtrArray<PatternDim> clones(false);
    for (int32_t i = 0; i < dims.Count(); ++i) {
        const PatternDim* dim = dims.Items()[i];
        // Null slots are copied as null, so each clone keeps the index of its original.
        PatternDim* copy = dim ? dim->Clone() : nullptr;
        if (dim && !copy) {
            // altDims is still empty here, which is how BeginSkinPass notices that no copies were
            // made.
            clones.DeleteAll(true);
            return;
        }
        clones.InsertAt(copy, -1);
    }
    altDims.MoveRange(dims, 0, dims.Count(), true);
    dims.MoveRange(clones, 0, clones.Count(), true);
}

void Pattern::RestoreDims()
{
    // Outside a pass there is nothing set aside: the dims are the user's.
    if (altDims.Count() == 0 && dims.Count() != 0)
        return;
    // The working copies go first, then the originals take their indexes again. A pointer or value
    // reference taken from a copy must not be kept past this point.
    dims.DeleteAll();
    dims.MoveRange(altDims, 0, altDims.Count(), true);
}

// Returns 1 only when the pass has been set up on working copies; the caller must then call
// RestoreDims. On 0 neither the thickness nor the allowances have been applied.
int32_t Pattern::BeginSkinPass(bool secondSkin, bool adjust)
{
    const bool allowances =
        secondSkin && GetItemSkinSide() == 1 && skinSwitches.outsideSkinAllowances != 0;
    if (adjust) {
        // Runs before the dims are copied, so anything it writes to them reaches the originals and
        // the clones alike. It is skipped while the sizes are already adjusted.
        if (!sizesAdjusted && CalculateBeforeAdjust()) {
            ScopedValue<int32_t> calculating(inSkinCalculate, 1);
            Calculate(0);
        }
    } else if (!allowances) {
        return 0;
    }
    // The comma expression copies only when nothing is set aside and there are dims, then tests
    // whether altDims was filled. A pattern with no dims passes on, having nothing to copy.
    if (altDims.Count() != 0 || (dims.Count() != 0 && (CopyDimsForSkinPass(), altDims.Count() == 0)))
        return 0;  // already in a pass, or no copies could be made
    sizesAdjusted = adjust ? 1 : 0;
    if (adjust) {
        ScopedValue<int32_t> adjusting(adjustingThickness, 1);
        AdjustSizesForThickness();
    }
    // Comes after the thickness step, so the allowances are added to sizes already adjusted.
    if (allowances)
        AddConnectorAllowances();
    return 1;
}

SkinPassScope::SkinPassScope(Pattern& pattern, bool secondSkin, bool adjust)
    : m_pattern(pattern), m_switched(pattern.BeginSkinPass(secondSkin, adjust))
{
}

SkinPassScope::~SkinPassScope()
{
    // Cleared even when no copies were made, while the dims are put back only if this scope
    // swapped them.
    m_pattern.sizesAdjusted = 0;
    if (m_switched)
        m_pattern.RestoreDims();
}

// ---- the check -----------------------------------------------------------------------

VokText Pattern::GetCheckMessage(int32_t code, bool* valid)
{
    VokText message;
    // Stays false for every code except -1, the plain pass, and -8, which passes but carries a
    // warning text.
    bool ok = false;
    // Codes from 0 up are the index of the dim that failed.
    if (code >= 0) {
        PatternDim* dim = GetDim(code);
        // A negative letterIndex means the letters were not handed out yet. A dim that is missing
        // altogether shows as a question mark.
        if (dim && dim->letterIndex < 0)
            AssignDimLetters(false);
        const char16_t letter = dim ? dim->GetLetter() : u'?';
        const VokText invalid(DimCheckText(351)), of(DimCheckText(360));
        message.Format(u"%s %c %s (%s)", invalid.CStr(), letter, of.CStr(),
                       DimCheckValueText(*this, code).CStr());
    } else if (code == -1) {
        ok = true;
    } else if (code == -3) {
        message = DimCheckText(2324);
    } else if (code == -4) {
    } else if (code == -5) {
        message = DimCheckText(8699);
    } else if (code == -6 || code == -8) {
        message = DimCheckText(checkMessageId);
        ok = code == -8;
    } else if (code == -7) {
        message = DimCheckText(checkMessageId);
        // A number of 12 adds " @ 12" to the text; 0 adds nothing.
        if (checkMessageNumber != 0)
            message.AppendFormat(u" @ %i", checkMessageNumber);
    } else {
        message = DimCheckText(361);
    }
    if (valid)
        *valid = ok;
    return message;
}

bool Pattern::CheckDimsAndReport(int32_t mode, bool showMessage, Window* parent)
{
    // Values are resolved before anything is read from the dims, including the tests that decide
    // the number of passes.
    ResolveDimValues();
    if (mode == 0)
        RefreshItemEndSizes(1);
    const int32_t passes = HasSecondSkin() ? 2 : 1;
    const bool doubleWalled = IsDoubleWall() && IsItemDoubleWalled();
    bool result = true;
    // The first failing pass ends the loop, so the user sees one failure and not one for each
    // skin.
    for (int32_t pass = 1; pass <= passes && result; ++pass) {
        bool adjust;
        // Only the skin that the dims were not entered for is adjusted. With dims and skin on the
        // same side that is pass 1, otherwise pass 2.
        if (doubleWalled)
            adjust = GetItemDimSide() != GetItemSkinSide() ? pass == 2 : pass == 1;
        else
            adjust = HasLinerSkin() ? pass == 1 : pass == 2;
        // Pass 1 keeps the value that was set by the caller; the old value returns at the end of
        // each turn.
        ScopedValue<int32_t> second(secondSkinPass, pass == 2 ? 1 : secondSkinPass);
        // Set before the scope opens, so that the adjustment and the check both run in skin-piece
        // mode. It is reset at the end of the turn.
        if (adjust && !IsItemDoubleWalled() && GetItemInsulationStatus() != 0 && HasSplitters()) {
            skinPieceMode = 1;
            developPass = 0;
        }
        int32_t code;
        VokText message;
        bool valid = false;
        {
            // Stays open over the check, the message and the trial calculation, so the value shown
            // is the one that was checked.
            SkinPassScope skinPass(*this, pass == 2, adjust);
            {
                ScopedValue<int32_t> checking(checkingDims, 1);
                code = CheckDims(mode);
            }
            message = GetCheckMessage(code, &valid);
            if (code == -1) {
                // Passing the check is not enough: the pattern must also calculate without a math
                // error. The first TakeMathError drops an older error so that it is not blamed on
                // this run.
                RefreshItemEndSizes(0);
                TakeMathError();
                Calculate(0);
                if (TakeMathError()) {
                    valid = false;
                    message = DimCheckText(361);
                }
            }
            if (!valid)
                result = false;
            // Code -4 fails without a box, and -8 shows its box although the result stays true.
            if (showMessage && code != -4 && (!result || code == -8)) {
                VokText caption;
                const VokText number = GetItemNumberText();
                if (!number.IsEmpty())
                    caption.Format(u" %s:-%s", DimCheckText(239).CStr(), number.CStr());
                caption.AppendFormat(u"  %s:-%s", DimCheckText(500).CStr(),
                                     GetItemDescription().CStr());
                // The box is owned by the main frame; parent names no window
                // handle below the window framework.
                (void)parent;
                UiMessageBox(message.CStr(), caption.CStr(), MB_ICONWARNING);
            }
        }
        ClearRunState();
        skinPieceMode = 0;
    }
    // Drops an error left by the last pass so that a later reader does not pick it up.
    TakeMathError();
    return result;
}
