/*
 * Fills a combo box with tools, cut types or a fixed list, and keeps entryCodes in step with it so
 * that a selected index leads straight to a code. Fill rebuilds both from the current options,
 * Load selects the entry whose code equals the bound text, and Save writes the selected code back.
 * Load searches what Fill produced, so Fill has to run first, as the constructors and SetOptions
 * do. SetMachine selects by a given code instead and saves at once.
 */
#include "manufacture/machines/ToolComboBox.h"

#include <windows.h>

#include <cstdlib>
#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

namespace {

constexpr int32_t kToolHeaderText = 1604;

// The code cut at its first "(" and trimmed.
VokText TcbBareCode(const VokText& code)
{
    VokText text(code);
    // Positions count from 1: in "AB12(3.00)" the bracket is at 5, so characters 1 to 4 remain. A
    // bracket at 1 leaves nothing to keep, hence the separate case.
    const int32_t open = text.FindChar(u'(');
    if (open == 1)
        text.Clear();
    else if (open > 1)
        text.KeepRange(1, open - 1);
    text.Trim();
    return text;
}

bool TcbStartsWith(const VokText& text, const VokText& prefix)
{
    // The length test comes first so the comparison stays inside the text. An empty prefix matches
    // everything.
    return prefix.Length() <= text.Length() &&
           std::char_traits<char16_t>::compare(text.CStr(), prefix.CStr(), prefix.Length()) == 0;
}

void TcbCopyTexts(DynPtrArray<VokText>& to, const DynPtrArray<VokText>& from, int32_t n)
{
    to.DeleteAll();
    for (int32_t i = 0; i < n; ++i) {
        const VokText* text = from.Items()[i];
        // A null source becomes an empty text, which keeps names and codes at matching indexes.
        to.InsertAt(new (std::nothrow) VokText(text ? *text : VokText()), -1);
    }
}

} // namespace

ToolComboBox::ToolComboBox(DialogFrame* dialog, int32_t controlId, VokText* bound,
                           MachineInfo* forMachine, bool headers, bool kinds, bool nt)
    : ComboBox(dialog, controlId), entryCodes(true), machine(forMachine),
      withHeaders(headers && !kinds ? 1 : 0), kindsOnly(kinds ? 1 : 0), fixedNames(true),
      fixedCodes(true), withNT(nt ? 1 : 0), m_bound(bound)
{
    Fill();
    Load();
}

ToolComboBox::ToolComboBox(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                           VokText* bound, MachineInfo* forMachine, bool headers, bool kinds,
                           bool nt)
    : ComboBox(parent, layout, style, controlId), entryCodes(true), machine(forMachine),
      withHeaders(headers && !kinds ? 1 : 0), kindsOnly(kinds ? 1 : 0), fixedNames(true),
      fixedCodes(true), withNT(nt ? 1 : 0), m_bound(bound)
{
    // The window must exist before Fill adds strings to it and Load selects one.
    Control::Create();
    Fill();
    Load();
}

ToolComboBox::ToolComboBox(DialogFrame* dialog, int32_t controlId, VokText* bound,
                           const DynPtrArray<VokText>& names, const DynPtrArray<VokText>& codes)
    : ComboBox(dialog, controlId), entryCodes(true), withHeaders(1), fixedNames(true),
      fixedCodes(true), m_bound(bound)
{
    // Sets fixedList, which Fill tests, so it has to come before Fill.
    SetFixedList(names, codes);
    Fill();
    Load();
}

ToolComboBox::~ToolComboBox() = default;

void ToolComboBox::SetFixedList(const DynPtrArray<VokText>& names,
                                const DynPtrArray<VokText>& codes)
{
    fixedList = 1;
    // Only complete pairs are kept: 3 names with 2 codes give 2 entries. The box itself changes at
    // the next Fill.
    const int32_t n = names.Count() < codes.Count() ? names.Count() : codes.Count();
    TcbCopyTexts(fixedNames, names, n);
    TcbCopyTexts(fixedCodes, codes, n);
}

void ToolComboBox::AddEntry(const VokText& text, const VokText& code)
{
    // Both additions belong together; the shared index holds as long as the control appends
    // strings rather than sorting them.
    AddString(text.CStr());
    entryCodes.InsertAt(new (std::nothrow) VokText(code), -1);
}

bool ToolComboBox::HasCode(const VokText& code) const
{
    for (int32_t i = 0; i < entryCodes.Count(); ++i)
        if (entryCodes.Items()[i] && entryCodes.Items()[i]->EqualsExact(code))
            return true;
    return false;
}

void ToolComboBox::Fill()
{
    ResetContent();
    entryCodes.DeleteAll();
    VokDatabase* db = VokDatabase::Get();
    // Used only to decide whether there is anything to list. The tools below come from the given
    // machine or, when it is null, from all machines of the database.
    MachineInfo* working = machine ? machine : db ? db->GetMachine(0, true) : nullptr;
    if (fixedList) {
        for (int32_t i = 0; i < fixedNames.Count(); ++i) {
            const VokText* code = i < fixedCodes.Count() ? fixedCodes.Items()[i] : nullptr;
            AddEntry(fixedNames.Items()[i] ? *fixedNames.Items()[i] : VokText(),
                     code ? *code : VokText());
        }
        return;
    }
    if (!working)
        return;
    const bool metric = !db || db->setup.IsMetric();
    const int32_t last = kindsOnly ? 1 : MachineInfo::CutTypeCount - 1;
    for (int32_t t = 0; t <= last; ++t) {
        if (t == MachineInfo::CutTypeNone && !withNT)
            continue;
        const VokText bare(MachineInfo::CutTypeCode(t));
        VokText header(UiText(kToolHeaderText));
        header += u" ";
        header += MachineInfo::CutTypeName(t);
        // Added before any tool is looked at, so a cut type without tools still shows its header.
        // The header can be selected and yields the bare cut-type code.
        if (withHeaders)
            AddEntry(header, bare);
        const int32_t machineCount = machine ? 1 : db ? db->machines.Count() : 0;
        for (int32_t m = 0; m < machineCount; ++m) {
            MachineInfo* from = machine ? machine : db->machines.At(m);
            for (int32_t i = 0; from && i < from->tools.Count(); ++i) {
                ToolInfo* tool = from->tools.At(i);
                // A tool belongs to the cut type when the first two characters of its code match;
                // the length test guards those two reads.
                if (!tool || tool->code.Length() < 2 || tool->code.CStr()[0] != bare.CStr()[0] ||
                    tool->code.CStr()[1] != bare.CStr()[1])
                    continue;
                // One matching tool is enough to list the kind, so the rest of this machine's
                // tools are passed over.
                if (kindsOnly) {
                    AddEntry(header, bare);
                    break;
                }
                VokText code(tool->code);
                if (t == 4) {
                    double diameter = 0;
                    if (!tool->GetItem(u"TI133", diameter))
                        diameter = 0;
                    // The suffix tells apart tools that share a code but differ in diameter. A
                    // diameter of 3 gives "(3.00)"; 0.5 gets no suffix in metric, but "(0.50)"
                    // otherwise.
                    if (diameter >= (metric ? 1.0 : 0.05)) {
                        VokText suffix;
                        suffix.Format(u"(%1.2f)", diameter);
                        code += suffix;
                    }
                }
                // Tested with the suffix in place, so equal codes of different diameter both stay.
                // When machines share a code, the first one's tool name is shown.
                if (HasCode(code))
                    continue;
                VokText text;
                if (withHeaders) {
                    text = u"   ";
                    text += tool->name;
                } else {
                    // Without headers, the cut type has to appear in the entry itself.
                    text.Format(u"%s %s", tool->name.CStr(), MachineInfo::CutTypeName(t).CStr());
                }
                AddEntry(text, code);
            }
        }
    }
}

int32_t ToolComboBox::Save()
{
    // Without a window or a selection the index is -1, EntryCode returns null and the bound text
    // is emptied.
    const int32_t selected = Handle() ? GetCurSel() : -1;
    const VokText* code = EntryCode(selected);
    if (m_bound)
        *m_bound = code ? *code : VokText();
    return 0;
}

int32_t ToolComboBox::Load()
{
    if (!Handle())
        return 0;
    int32_t found = -1;
    for (int32_t i = 0; m_bound && i < entryCodes.Count() && found < 0; ++i)
        if (entryCodes.Items()[i] && entryCodes.Items()[i]->EqualsExact(*m_bound))
            found = i;
    // An index of -1 clears the selection.
    SetCurSel(found);
    return 0;
}

void ToolComboBox::SetOptions(MachineInfo* forMachine, bool headers, bool kinds, bool nt)
{
    machine = forMachine;
    withHeaders = headers && !kinds ? 1 : 0;
    kindsOnly = kinds ? 1 : 0;
    withNT = nt ? 1 : 0;
    Fill();
    // Selects from the bound text, so a choice not yet saved is lost here.
    Load();
}

void ToolComboBox::SetMachine(MachineInfo* forMachine, const char16_t* code)
{
    // A null machine changes nothing here, whereas SetOptions takes it to mean all machines.
    if (!forMachine)
        return;
    machine = forMachine;
    Fill();
    int32_t found = -1;
    if (code) {
        const VokText wanted(code);
        for (int32_t i = 0; i < entryCodes.Count() && found < 0; ++i) {
            const VokText* entry = entryCodes.Items()[i];
            // A wanted text of one or two characters matches anywhere in a code, and the first
            // such entry wins: "AB" can select "AB12". Longer texts must match exactly.
            if (entry && (entry->EqualsExact(wanted) ||
                          (wanted.Length() < 3 && !wanted.IsEmpty() && entry->Find(wanted) > 0)))
                found = i;
        }
    }
    if (Handle())
        SetCurSel(found >= 0 ? found : 0);
    // Also stores the fallback, so after an unknown code the bound text holds the code of entry 0.
    Save();
}

VokText ToolComboBox::FindClosestCode(const VokText& text) const
{
    for (int32_t i = 0; i < entryCodes.Count(); ++i)
        if (entryCodes.Items()[i] && entryCodes.Items()[i]->EqualsExact(text))
            return *entryCodes.Items()[i];
    for (int32_t i = 0; i < entryCodes.Count(); ++i)
        if (entryCodes.Items()[i] && TcbBareCode(*entryCodes.Items()[i]).EqualsExact(text))
            return *entryCodes.Items()[i];
    // Last resort, where either text may be the prefix of the other. For "AB123", "AB1" differs by
    // 2 and "AB12(3.00)", cut to "AB12", by 1, so the latter is returned with its suffix. On a tie
    // the earlier entry stays.
    int32_t best = -1, bestDifference = 0;
    for (int32_t i = 0; i < entryCodes.Count(); ++i) {
        if (!entryCodes.Items()[i])
            continue;
        const VokText cut = TcbBareCode(*entryCodes.Items()[i]);
        if (!TcbStartsWith(cut, text) && !TcbStartsWith(text, cut))
            continue;
        const int32_t difference = std::abs(cut.Length() - text.Length());
        if (best < 0 || difference < bestDifference) {
            best = i;
            bestDifference = difference;
        }
    }
    return best >= 0 ? *entryCodes.Items()[best] : VokText();
}
