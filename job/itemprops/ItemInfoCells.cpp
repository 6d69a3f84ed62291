/*
 * Implements value cells that keep a held value apart from both the bound variable and the Win32
 * editor. Load fills the held value from the variable, ToControl and FromControl move it to and
 * from the editor window, and in the number cells Save validates before the base class writes the
 * variable. Those cells also keep m_valid, which remembers whether the last text read made sense;
 * bad text leaves the held value as it was. Focus loss, a click or a list pick reaches
 * OnControlNotify, which reports a change to its caller.
 */
#include "job/itemprops/ItemInfoCells.h"

#include <windows.h>

#include <cmath>
#include <new>

namespace {

// Creates the child window hidden, since WS_VISIBLE is left out, and at a token 10 by 10 size, so
// whoever places the cell must size and show it. For a child window the menu argument carries the
// control id.
HWND MakeEditor(HWND parent, int32_t id, const char16_t* windowClass, uint32_t style,
                const char16_t* text)
{
    return CreateWindowExW(0, reinterpret_cast<LPCWSTR>(windowClass),
                           reinterpret_cast<LPCWSTR>(text ? text : u""),
                           WS_CHILD | WS_TABSTOP | style, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

VokText WindowTextOf(HWND window)
{
    VokText text;
    if (!window)
        return text;
    // The length excludes the terminator, so one more character is reserved and passed;
    // UpdateLength must follow because the API writes straight into the buffer.
    const int32_t length = GetWindowTextLengthW(window);
    if (!text.Reserve(length + 1, false))
        return text;
    GetWindowTextW(window, reinterpret_cast<LPWSTR>(text.CStr()), length + 1);
    text.UpdateLength();
    return text;
}

bool SameValue(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

} // namespace

// ---- InfoRealCell ---------------------------------------------------------------

InfoRealCell::InfoRealCell(double* variable, double minimum, double maximum,
                               int32_t minDecimals, int32_t maxDecimals, bool feetInches,
                               bool pickOnly)
    : BoundCell(nullptr, DataKindReal, 0), m_pickOnly(pickOnly ? 1 : 0), m_valid(1)
{
    SetRealFormat(minDecimals, maxDecimals);
    SetImperial(feetInches ? 1 : 0);
    // Two zeros mean no limit at all, so a range of exactly 0 to 0 cannot be asked for.
    if (minimum != 0 || maximum != 0)
        SetRange(minimum, maximum);
    if (variable) {
        BindDouble(variable);
        DataStore::Load();
    }
}

InfoRealCell::InfoRealCell(int32_t* variable, double minimum, double maximum,
                               int32_t decimals)
    : InfoRealCell(static_cast<double*>(nullptr), minimum, maximum, decimals, decimals, false)
{
    if (variable) {
        BindInt(variable);
        DataStore::Load();
    }
}

void InfoRealCell::AddChoice(const VokText& text, double value)
{
    // Both arrays grow together, because a choice's index in one is its index in the other and in
    // the combo list.
    m_values.InsertAt(value, -1);
    m_texts.InsertAt(new (std::nothrow) VokText(text), -1);
}

int32_t InfoRealCell::FindChoice(double value) const
{
    DynArray<double>& values = const_cast<DynArray<double>&>(m_values);
    for (int32_t i = 0; i < values.Count(); ++i)
        if (SameValue(values.At(i), value))
            return i;
    return -1;
}

VokText InfoRealCell::TextOf(double value) const
{
    const int32_t choice = FindChoice(value);
    if (choice >= 0 && m_texts.Items()[choice])
        return *m_texts.Items()[choice];
    VokText text;
    if (m_pickOnly)
        return text;
    text.SetFeetInches(value, MinDecimals(), MaxDecimals(), false, IsImperial() != 0, true);
    return text;
}

// Named choices are tried before numbers and without regard to case, so a choice wins over a
// number spelled the same way. A pick-only cell stops there. On false the caller must not use out,
// which may be untouched or not finite.
bool InfoRealCell::Parse(const VokText& typed, double& out) const
{
    VokText text(typed);
    text.Trim();
    for (int32_t i = 0; i < m_texts.Count(); ++i) {
        const VokText* choice = m_texts.Items()[i];
        if (choice && choice->EqualsNoCase(text.CStr())) {
            out = const_cast<DynArray<double>&>(m_values).At(i);
            return true;
        }
    }
    if (m_pickOnly || text.IsEmpty() || !IsValidRealText(text))
        return false;
    out = text.ParseLength(IsImperial() != 0, false, true);
    return std::isfinite(out);
}

VokText InfoRealCell::DisplayText() const
{
    return TextOf(HeldReal());
}

HWND InfoRealCell::CreateControl(HWND parent, int32_t id)
{
    // The editor class is settled by the choices present now, so they have to be added before the
    // editor opens.
    if (m_values.Count() == 0)
        return MakeEditor(parent, id, u"EDIT", ES_AUTOHSCROLL, nullptr);
    // Without CBS_SORT the list keeps insertion order, which lets CB_GETCURSEL index m_values
    // directly.
    HWND combo = MakeEditor(parent, id, u"COMBOBOX",
                            WS_VSCROLL | (m_pickOnly ? CBS_DROPDOWNLIST
                                                     : CBS_DROPDOWN | CBS_AUTOHSCROLL),
                            nullptr);
    for (int32_t i = 0; combo && i < m_texts.Count(); ++i)
        SendMessageW(combo, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(m_texts.Items()[i]->CStr()));
    return combo;
}

bool InfoRealCell::OnControlNotify(int32_t code)
{
    if (code == CBN_SELCHANGE) {
        // The edit part of the combo still holds the old text when this message comes, so the
        // value is taken by list index.
        const LRESULT chosen = SendMessageW(Control(), CB_GETCURSEL, 0, 0);
        if (chosen < 0 || chosen >= m_values.Count())
            return false;
        SetHeldReal(m_values.At(int32_t(chosen)));
        m_valid = 1;
        return true;
    }
    if (code == EN_KILLFOCUS || code == CBN_KILLFOCUS) {
        const double before = HeldReal();
        FromControl();
        return m_valid && !SameValue(before, HeldReal());
    }
    return false;
}

void InfoRealCell::ToControl()
{
    m_valid = 1;
    HWND control = Control();
    if (m_pickOnly) {
        // A value without a choice gives -1, which clears the selection.
        SendMessageW(control, CB_SETCURSEL, WPARAM(FindChoice(HeldReal())), 0);
        return;
    }
    const VokText text = TextOf(HeldReal());
    SetWindowTextW(control, reinterpret_cast<LPCWSTR>(text.CStr()));
}

void InfoRealCell::FromControl()
{
    HWND control = Control();
    if (!control)
        return;
    if (m_pickOnly) {
        const LRESULT chosen = SendMessageW(control, CB_GETCURSEL, 0, 0);
        if (chosen >= 0 && chosen < m_values.Count())
            SetHeldReal(m_values.At(int32_t(chosen)));
        m_valid = 1;
        return;
    }
    double value = 0;
    m_valid = Parse(WindowTextOf(control), value) ? 1 : 0;
    if (m_valid)
        SetHeldReal(value);
}

bool InfoRealCell::Validate()
{
    if (Control()) {
        FromControl();
        if (!m_valid)
            return false;
    }
    // Choices are checked before the range so marker values get through: with a range of 0 to
    // 2147483647 and a choice at -100000, -100000 passes while a typed -5 fails.
    if (FindChoice(HeldReal()) >= 0)
        return true;
    return !HasRange() || IsInRange(HeldReal());
}

int32_t InfoRealCell::Save()
{
    if (!Validate())
        return 0;
    return DataStore::Save();
}

// ---- IntSpinCell ------------------------------------------------------------------

IntSpinCell::IntSpinCell(int32_t* variable, double minimum, double maximum)
    : BoundCell(nullptr, DataKindInt, 0), m_valid(1)
{
    if (minimum != 0 || maximum != 0)
        SetRange(minimum, maximum);
    if (variable) {
        BindInt(variable);
        DataStore::Load();
    }
}

HWND IntSpinCell::CreateControl(HWND parent, int32_t id)
{
    return MakeEditor(parent, id, u"EDIT", ES_AUTOHSCROLL, nullptr);
}

bool IntSpinCell::OnControlNotify(int32_t code)
{
    if (code != EN_KILLFOCUS)
        return false;
    const int32_t before = HeldInt();
    FromControl();
    return m_valid && before != HeldInt();
}

VokText IntSpinCell::DisplayText() const
{
    VokText text;
    text.SetInteger(HeldInt());
    return text;
}

void IntSpinCell::ToControl()
{
    m_valid = 1;
    const VokText text = DisplayText();
    SetWindowTextW(Control(), reinterpret_cast<LPCWSTR>(text.CStr()));
}

// Accepts an optional sign and digits only; an empty text or a lone sign has no digits and is
// invalid. The cut-off at 10000000000 keeps a long entry from overflowing while leaving it above
// the 2147483647 limit: 99999999999999 stops growing at 99999999999 and is refused.
void IntSpinCell::FromControl()
{
    VokText text = WindowTextOf(Control());
    text.Trim();
    const char16_t* s = text.CStr();
    int32_t i = (text.Length() > 0 && (s[0] == u'-' || s[0] == u'+')) ? 1 : 0;
    bool digits = i < text.Length();
    int64_t value = 0;
    for (; i < text.Length() && digits; ++i) {
        digits = s[i] >= u'0' && s[i] <= u'9';
        if (digits && value < 10000000000LL)
            value = value * 10 + (s[i] - u'0');
    }
    m_valid = digits && value <= 2147483647LL ? 1 : 0;
    if (m_valid)
        SetHeldInt(int32_t(s[0] == u'-' ? -value : value));
}

bool IntSpinCell::Validate()
{
    if (Control()) {
        FromControl();
        if (!m_valid)
            return false;
    }
    return !HasRange() || IsInRange(HeldInt());
}

int32_t IntSpinCell::Save()
{
    if (!Validate())
        return 0;
    return DataStore::Save();
}

// ---- SwitchCell -------------------------------------------------------------------

SwitchCell::SwitchCell(int32_t* variable, const VokText& caption, int32_t onValue)
    : BoundCell(nullptr, DataKindInt, 0), m_caption(caption), m_onValue(onValue)
{
    if (variable) {
        BindInt(variable);
        DataStore::Load();
    }
}

HWND SwitchCell::CreateControl(HWND parent, int32_t id)
{
    return MakeEditor(parent, id, u"BUTTON", BS_AUTOCHECKBOX, m_caption.CStr());
}

bool SwitchCell::OnControlNotify(int32_t code)
{
    if (code != BN_CLICKED)
        return false;
    // BS_AUTOCHECKBOX has already flipped the mark by the time BN_CLICKED arrives, so reading it
    // back is enough.
    FromControl();
    return true;
}

void SwitchCell::ToControl()
{
    // A held value other than m_onValue shows as unticked, and becomes 0 or m_onValue only once
    // the box is read.
    SendMessageW(Control(), BM_SETCHECK, IsOn() ? BST_CHECKED : BST_UNCHECKED, 0);
}

void SwitchCell::FromControl()
{
    if (Control())
        SetHeldInt(SendMessageW(Control(), BM_GETCHECK, 0, 0) == BST_CHECKED ? m_onValue : 0);
}

// ---- InfoSpecCell -----------------------------------------------------------------

InfoSpecCell::InfoSpecCell(MultiBox* grid, int32_t* variable, SpecDatabase* database,
                           int32_t kind, bool none, bool special)
    : SpecCell(grid, variable, database, kind, none, special, 0), m_loaded(HeldInt())
{
}

int32_t InfoSpecCell::Load()
{
    const int32_t result = SpecCell::Load();
    // Taken after the base load so that the number just read, and not an earlier one, is the one
    // Validate lets through.
    m_loaded = HeldInt();
    return result;
}

bool InfoSpecCell::Validate()
{
    return SpecCell::Validate() || HeldInt() == m_loaded;
}
