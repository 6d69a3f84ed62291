/*
 * Runs the property page for tool defaults on a working copy, m_edit, with m_code naming the entry
 * on show. SetUpControls creates the controls and binds them to fields of the page. ShowCode
 * carries the entry from the copy to the controls, and WriteEntry carries it back after a style or
 * kind changes. Accept then copies the record to its target and the four default codes to the
 * setup. Whatever changes m_code or refills the style lists must call ShowCode afterwards.
 */
#include "manufacture/machines/EditToolDefaults.h"

#include <windows.h>

#include "app/ResourceTexts.h"
#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "gui/controls/ComboBox.h"
#include "gui/resources/VokResources.h"
#include "manufacture/leads/LeadsStyle.h"
#include "manufacture/machines/ToolComboBox.h"

namespace {

constexpr int32_t kEtdCaptionText = 2763;
constexpr int32_t kEtdDefaultStyleText = 38;
const int32_t kEtdDefaultIds[4] = {IDC_TOOLDEF_DEFAULT1, IDC_TOOLDEF_DEFAULT2,
                                   IDC_TOOLDEF_DEFAULT3, IDC_TOOLDEF_DEFAULT4};
const int32_t kEtdStyleIds[3] = {IDC_TOOLDEF_STYLE1, IDC_TOOLDEF_STYLE2, IDC_TOOLDEF_STYLE3};
const int32_t kEtdKindIds[2] = {IDC_TOOLDEF_KIND, IDC_TOOLDEF_SPAREKIND};
// Labels beside the controls, in the order of the label ids, and the
// three group boxes.
const int32_t kEtdLabelTexts[10] = {2764, 2765, 3600, 3601, 1324, 1906, 3391, 4328, 2764, 2765};
const int32_t kEtdGroupTexts[3] = {1905, 2763, 126};
const int32_t kEtdKindTexts[3] = {1520, 1521, 1522};

VokText* EtdSetupCode(SetupInfo& setup, int32_t k)
{
    // The pointer leads into the setup itself, so Accept can write through it; k must be 0 to 3.
    VokText* codes[4] = {&setup.toolText1, &setup.toolText2, &setup.toolText3, &setup.toolText4};
    return codes[k];
}

// The selected entry's text of a list; empty when none.
VokText EtdSelectedText(ComboBox* box)
{
    return box && box->Handle() ? box->GetItemText(-1) : VokText();
}

// The entry of the list whose text is the name, case ignored, else -1.
int32_t EtdFindName(ComboBox* box, const VokText& name)
{
    // A box that is missing or has no window counts as an empty list and gives -1.
    const int32_t n = box && box->Handle() ? box->GetCount() : 0;
    for (int32_t i = 0; i < n; ++i)
        if (box->GetItemText(i).EqualsNoCase(name.CStr()))
            return i;
    return -1;
}

} // namespace

EditToolDefaults::EditToolDefaults(PropertyDialog* dialog, ToolDefaultInfo* defaults,
                                   LeadArray* leads)
    : PropertyPage(dialog, ResourceRef(IDD_TOOL_DEFAULTS, GetGuiResourceModule().CStr()), u"",
                   nullptr),
      m_target(defaults), m_leads(leads)
{
    SetCaption(UiText(kEtdCaptionText));
    if (m_target)
        m_edit.Assign(*m_target);
    VokDatabase* db = VokDatabase::Get();
    if (!m_leads && db)
        m_leads = db->leads;
    // Set after Assign and after the fallback above, so the copy refers to the same collection
    // that fills the style lists.
    m_edit.leadsCollection = m_leads;
    if (db)
        for (int32_t k = 0; k < 4; ++k)
            m_defaults[k] = *EtdSetupCode(db->setup, k);
    m_code = m_defaults[0];
}

EditToolDefaults::~EditToolDefaults()
{
    DeleteControls();
}

void EditToolDefaults::DeleteControls()
{
    // The pointers are reset to null because this runs at each setup and again on destruction, and
    // other methods test them before use.
    for (ToolComboBox*& box : m_defaultBoxes) {
        delete box;
        box = nullptr;
    }
    delete m_codeBox;
    m_codeBox = nullptr;
    for (ComboBox*& box : m_styleBoxes) {
        delete box;
        box = nullptr;
    }
    for (ComboBox*& box : m_kindBoxes) {
        delete box;
        box = nullptr;
    }
}

LRESULT EditToolDefaults::SetUpControls(const WinMessage&)
{
    // Objects of an earlier opening lost their windows.
    DeleteControls();
    VokDatabase* db = VokDatabase::Get();
    MachineInfo* machine = db ? db->GetMachine(0, true) : nullptr;
    for (int32_t k = 0; k < 4; ++k)
        m_defaultBoxes[k] =
            new ToolComboBox(this, kEtdDefaultIds[k], &m_defaults[k], machine, true, false, true);
    m_codeBox = new ToolComboBox(this, IDC_TOOLDEF_CODE, &m_code, machine, true, false, true);
    for (int32_t k = 0; k < 3; ++k)
        m_styleBoxes[k] = new ComboBox(this, kEtdStyleIds[k], &m_styleIndex[k]);
    for (int32_t k = 0; k < 2; ++k) {
        m_kindBoxes[k] = new ComboBox(this, kEtdKindIds[k], &m_kinds[k]);
        // The position in the list is the stored kind, so the texts must stay in the order of the
        // values 0, 1 and 2.
        for (const int32_t text : kEtdKindTexts)
            m_kindBoxes[k]->AddString(UiText(text));
    }
    // The cast works because wchar_t is 16 bits wide on Windows, like char16_t.
    for (int32_t i = 0; i < 10; ++i)
        SetDlgItemTextW(Handle(), IDC_TOOLDEF_LABEL_FIRST + i,
                        reinterpret_cast<LPCWSTR>(UiText(kEtdLabelTexts[i])));
    for (int32_t i = 0; i < 3; ++i)
        SetDlgItemTextW(Handle(), IDC_TOOLDEF_GROUP_FIRST + i,
                        reinterpret_cast<LPCWSTR>(UiText(kEtdGroupTexts[i])));
    // The lists must be filled before ShowCode, which looks up the entry's names in them.
    FillStyleLists();
    for (int32_t k = 0; k < 3; ++k) {
        if (m_styleIndex[k] < 0 || m_styleIndex[k] >= m_styleBoxes[k]->GetCount())
            m_styleIndex[k] = 0;
    }
    ShowCode();
    return 0;
}

void EditToolDefaults::FillStyleLists()
{
    for (ComboBox* box : m_styleBoxes) {
        if (!box)
            continue;
        box->ResetContent();
        bool hasDefault = false;
        for (int32_t i = 0; m_leads && i < m_leads->StyleCount(); ++i) {
            LeadsStyle* style = *m_leads->StyleAt(i);
            // Unnamed styles are skipped, so a position in the list need not match one in the
            // collection; entries are therefore found by name.
            if (!style || style->name.IsEmpty())
                continue;
            box->AddString(style->name.CStr());
            hasDefault = hasDefault || style->name.EqualsNoCase(UiText(kEtdDefaultStyleText));
        }
        // The default style is offered even when the collection has none of that name, and is not
        // added twice when it has.
        if (!hasDefault)
            box->AddString(UiText(kEtdDefaultStyleText));
    }
}

void EditToolDefaults::ShowCode()
{
    // The values saved here do not reach m_edit. An edit that WriteEntry has not stored is lost
    // once the entry is loaded below.
    for (ComboBox* box : m_styleBoxes)
        if (box)
            box->Save();
    for (ComboBox* box : m_kindBoxes)
        if (box)
            box->Save();
    VokText names[3];
    m_edit.GetEntry(m_code, names[0], names[1], names[2], m_kinds[0], m_kinds[1]);
    for (int32_t k = 0; k < 2; ++k) {
        // A kind outside the list is shown as the first one, for example 5 as 0; the copy keeps
        // its value until WriteEntry runs.
        if (m_kinds[k] < 0 || m_kinds[k] > 2)
            m_kinds[k] = 0;
        if (m_kindBoxes[k])
            m_kindBoxes[k]->Load();
    }
    for (int32_t k = 0; k < 3; ++k) {
        ComboBox* box = m_styleBoxes[k];
        if (!box || !box->Handle())
            continue;
        int32_t found = EtdFindName(box, names[k]);
        // A name the collection no longer has is added to the box, so it is shown and kept on the
        // next write. An empty name leaves -1, which selects nothing.
        if (found < 0 && !names[k].IsEmpty())
            found = box->AddString(names[k].CStr());
        m_styleIndex[k] = found;
        box->SetCurSel(found);
    }
}

void EditToolDefaults::Refresh()
{
    FillStyleLists();
    ShowCode();
}

void EditToolDefaults::WriteEntry()
{
    VokText names[3];
    int32_t kinds[2] = {0, 0};
    // Starts from the stored entry, because SetEntry replaces all five values: a box without a
    // selection then keeps what was stored.
    m_edit.GetEntry(m_code, names[0], names[1], names[2], kinds[0], kinds[1]);
    for (int32_t k = 0; k < 3; ++k) {
        const VokText chosen = EtdSelectedText(m_styleBoxes[k]);
        if (!chosen.IsEmpty())
            names[k] = chosen;
    }
    for (int32_t k = 0; k < 2; ++k) {
        if (m_kindBoxes[k] && m_kindBoxes[k]->Handle()) {
            const int32_t selected = m_kindBoxes[k]->GetCurSel();
            if (selected >= 0)
                kinds[k] = selected;
        }
        m_kinds[k] = kinds[k];
    }
    m_edit.SetEntry(m_code, names[0], names[1], names[2], kinds[0], kinds[1]);
}

LRESULT EditToolDefaults::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    const int32_t code = HIWORD(message.wParam);
    // Dropping down a default box counts as well as changing it, so opening the list is enough to
    // bring its tool up for editing.
    if (code != CBN_SELCHANGE && code != CBN_DROPDOWN)
        return PropertyPage::OnCommand(message);
    for (int32_t k = 0; k < 4; ++k) {
        if (id != kEtdDefaultIds[k] || !m_defaultBoxes[k])
            continue;
        m_defaultBoxes[k]->Save();
        // An empty default box leaves the edited code as it was.
        if (!m_defaults[k].IsEmpty())
            m_code = m_defaults[k];
        if (m_codeBox)
            m_codeBox->Load();
        ShowCode();
        return 1;
    }
    // For the remaining controls opening the list has no effect here, so it goes to the base
    // class.
    if (code != CBN_SELCHANGE)
        return PropertyPage::OnCommand(message);
    if (id == IDC_TOOLDEF_CODE && m_codeBox) {
        m_codeBox->Save();
        ShowCode();
        return 1;
    }
    for (const int32_t styleId : kEtdStyleIds)
        if (id == styleId) {
            WriteEntry();
            return 1;
        }
    for (const int32_t kindId : kEtdKindIds)
        if (id == kindId) {
            WriteEntry();
            return 1;
        }
    return PropertyPage::OnCommand(message);
}

int32_t EditToolDefaults::Accept()
{
    const int32_t result = FormDialog::Accept();
    // A nonzero result means the base class did not accept, and the record is then left untouched.
    if (!result && m_target)
        m_target->Assign(m_edit);
    // The default tools go to the setup also when a control refused.
    if (VokDatabase* db = VokDatabase::Get())
        for (int32_t k = 0; k < 4; ++k) {
            if (m_defaultBoxes[k])
                m_defaultBoxes[k]->Save();
            // An empty box does not erase the code in the setup.
            if (!m_defaults[k].IsEmpty())
                *EtdSetupCode(db->setup, k) = m_defaults[k];
        }
    return result;
}
