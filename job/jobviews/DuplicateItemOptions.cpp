/*
 * Runs the dialog that collects the options for duplicating items, working directly on variables
 * the caller passes by pointer. SetUpControls ties the controls to those variables and fills the
 * section list. From then on a click on a naming choice goes through UpdateMode, which decides
 * which of the two name edits is active, while a change to the copies or the name list goes to
 * UpdateCaption, which refreshes the count of names needed. FindInvalidField makes the same
 * comparison of names against copies and refuses a list that is too short. The caller's variables
 * must outlive the dialog.
 */
#include "job/jobviews/DuplicateItemOptions.h"

#include <windows.h>

#include "core/UiText.h"
#include "database/ItemSectionInfo.h"
#include "database/SectionDatabase.h"
#include "database/VokDatabase.h"
#include "core/UiMessage.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/IntEdit.h"
#include "gui/controls/RadioGroup.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

using D = DuplicateItemOptions;

const DialogTemplate* DuplicateItemOptionsTemplate()
{
    static DialogTemplate t;
    // The template is built once and shared; adding the items again would double the controls.
    if (t.ItemCount() > 0)
        return &t;
    const uint32_t edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 182, 181, u"^3264");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 9, 90, 8, 0xFFFF, u"^4257");
    t.Item(DialogTemplate::EditClass, edit, 100, 7, 75, 12, D::IdCopies, u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 25, 50, 8, 0xFFFF, u"^3267");
    t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 23, 115,
           120, D::IdSection, u"");
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 7, 40, 168, 86, D::IdNaming, u"^3268");
    // WS_GROUP on the first radio button opens the group, and the other two join it because
    // nothing between them carries the style. Setting it on an item in between would split the
    // choices, and two could then be checked at once.
    t.Item(DialogTemplate::ButtonClass, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 52, 150,
           10, D::IdKeepNames, u"^3265");
    t.Item(DialogTemplate::ButtonClass, BS_AUTORADIOBUTTON, 14, 65, 150, 10, D::IdOneName,
           u"^3266");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 24, 79, 40, 8, 0xFFFF, u"^3269");
    t.Item(DialogTemplate::EditClass, edit, 66, 77, 102, 12, D::IdName, u"");
    t.Item(DialogTemplate::ButtonClass, BS_AUTORADIOBUTTON, 14, 93, 155, 10, D::IdNameList,
           u"^4248");
    t.Item(DialogTemplate::EditClass, edit, 24, 106, 144, 12, D::IdNames, u"");
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 7, 130, 168, 26, 0xFFFF, u"^3842");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 14, 141, 80, 8, 0xFFFF, u"^3843");
    t.Item(DialogTemplate::EditClass, edit, 100, 139, 68, 12, D::IdFirstNumber, u"");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 71, 162, 50, 14, IDOK,
           u"^47");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 125, 162, 50, 14, IDCANCEL,
           u"^48");
    return &t;
}

} // namespace

DuplicateItemOptions::DuplicateItemOptions(Window* parent, uint32_t features, int32_t* section,
                                           int32_t* naming, VokText* name, int32_t* firstNumber,
                                           int32_t* copies, int32_t itemCount)
    : FormDialog(parent, DuplicateItemOptionsTemplate(), true, true), m_namingGroup(nullptr),
      m_nameEdit(nullptr), m_namesEdit(nullptr), m_firstNumberEdit(nullptr),
      m_copiesEdit(nullptr), m_sectionCombo(nullptr), m_naming(naming), m_section(section),
      m_firstNumber(firstNumber), m_features(features), m_copies(copies),
      m_itemCount(itemCount), m_name(name)
{
    SetPlacementName(u"Duplicate Item Options");
}

DuplicateItemOptions::~DuplicateItemOptions() = default;

// Skips everything before the first digit, a minus sign included, and stops at the next non-digit:
// "x12ab3" gives 12 and "-5" gives 5.
int32_t DuplicateItemOptions::FirstInteger(const VokText& text)
{
    const char16_t* s = text.CStr();
    while (*s && !(*s >= u'0' && *s <= u'9'))
        ++s;
    int64_t n = 0;
    // Digits are added only while n is below INT32_MAX, so the 64-bit value cannot overflow
    // however long the text is. "9999999999" ends above the limit and is returned as INT32_MAX.
    for (; *s >= u'0' && *s <= u'9'; ++s)
        if (n < INT32_MAX)
            n = n * 10 + (*s - u'0');
    return n < INT32_MAX ? int32_t(n) : INT32_MAX;
}

// Works on a copy, taking one piece off the front each time until nothing is left. "A,,B" yields
// three pieces, of which the empty one is not counted, so the result is 2.
int32_t DuplicateItemOptions::CountNames(const VokText& list)
{
    VokText rest = list;
    int32_t n = 0;
    while (!rest.IsEmpty()) {
        VokText piece;
        rest.TakeUntil(piece, u',', 0, true);
        if (!piece.IsEmpty())
            ++n;
    }
    return n;
}

LRESULT DuplicateItemOptions::SetUpControls(const WinMessage&)
{
    m_copiesEdit = new IntSpinEdit(this, IdCopies, m_copies, 0, 0, 1);
    m_copiesEdit->AddChangeHandler(Bind(this, &DuplicateItemOptions::OnCountChange));
    // The three radio ids are consecutive and in the order of KeepNames, NameSeries and
    // NamesFromList, so the selection index serves as the mode. Keep both enums in step.
    m_namingGroup = new RadioGroup(this, IdNaming, IdKeepNames, IdNameList, m_naming);
    m_namingGroup->AddClickHandler(Bind(this, &DuplicateItemOptions::OnNamingClick));
    m_nameEdit = new TextEdit(this, IdName);
    m_namesEdit = new TextEdit(this, IdNames);
    // Both edits start with the same text because they share one variable; UpdateMode later binds
    // it to the one in use.
    if (m_name) {
        m_nameEdit->SetText(m_name->CStr());
        m_namesEdit->SetText(m_name->CStr());
    }
    m_namesEdit->AddChangeHandler(Bind(this, &DuplicateItemOptions::OnCountChange));

    m_sectionCombo = new ComboBox(this, IdSection, m_section);
    m_sectionCombo->SetItemDataBinding(1);
    // The entry for the items' own section is offered only when the caller starts with -1.
    if (m_section && *m_section == -1)
        m_sectionCombo->AddItem(UiText(38), -1);
    VokDatabase* database = VokDatabase::Get();
    // Section ids run from 1 to the count, and an id without a section is skipped. Without a
    // database the list gets no sections from here.
    if (SectionDatabase* sections = database ? database->jobSections : nullptr)
        for (int32_t id = 1; id <= sections->Count(true); ++id)
            if (ItemSectionInfo* info = sections->GetSection(id, true))
                m_sectionCombo->AddItem(info->GetDescription(false, true).CStr(), id);
    // A section the list does not contain is added under its bare number, for example "7", so that
    // the caller's value still has an entry to be matched with.
    if (m_section && m_sectionCombo->FindItemData(*m_section) < 0)
        m_sectionCombo->AddItem(VokText().Format(u"%i", int(*m_section)).CStr(), *m_section);
    // Comes after all entries are in, since the current section can only be selected from what the
    // list holds.
    m_sectionCombo->Load();

    m_firstNumberEdit = new IntSpinEdit(this, IdFirstNumber, m_firstNumber, 0, 2147483647, 1);
    m_firstNumberEdit->Enable((m_features & 0x10) != 0);
    // Brings the edits and the caption in line with the starting mode; until then both edits are
    // enabled.
    UpdateMode();
    SetFlags(Flags() | 4);
    return 0;
}

// Without a radio group, or with nothing selected, the mode counts as KeepNames, so callers need
// not handle a negative value.
int32_t DuplicateItemOptions::CurrentMode() const
{
    const int32_t mode = m_namingGroup ? m_namingGroup->GetSelection() : KeepNames;
    return mode < 0 ? KeepNames : mode;
}

// Reads the edit rather than *m_copies, which does not change until OK, so the caption and the
// check follow what is being typed.
int32_t DuplicateItemOptions::CopiesShown() const
{
    return m_copiesEdit ? FirstInteger(m_copiesEdit->GetWindowText()) : 0;
}

LRESULT DuplicateItemOptions::OnNamingClick(const WinMessage&)
{
    UpdateMode();
    return 0;
}

LRESULT DuplicateItemOptions::OnCountChange(const WinMessage&)
{
    UpdateCaption();
    return 0;
}

void DuplicateItemOptions::UpdateMode()
{
    if (!m_nameEdit || !m_namesEdit)
        return;
    const int32_t mode = CurrentMode();
    // The edit that is not in use keeps what it shows but stores nothing;
    // the text moves to the one that is.
    TextEdit* from = mode == NameSeries ? m_namesEdit : m_nameEdit;
    TextEdit* to = mode == NameSeries ? m_nameEdit : m_namesEdit;
    // Must run before the Enable calls below, because the enabled states still describe the
    // previous mode. Going from NameSeries to NamesFromList carries the text over; clicking the
    // current mode again does not, as its edit is already enabled. Coming from KeepNames both
    // edits are disabled, and each keeps its own text.
    if (mode != KeepNames && !IsWindowEnabled(to->Handle()) && IsWindowEnabled(from->Handle()))
        to->SetText(from->GetWindowText().CStr());
    m_nameEdit->BindText(mode == NameSeries ? m_name : nullptr);
    m_namesEdit->BindText(mode == NamesFromList ? m_name : nullptr);
    m_nameEdit->Enable(mode == NameSeries);
    m_namesEdit->Enable(mode == NamesFromList);
    UpdateCaption();
}

// Rewrites the text of the name list's radio button. With 3 copies of 4 items the total is 12; in
// list mode with 10 names entered it shows 10/12, in the other modes just 12.
void DuplicateItemOptions::UpdateCaption()
{
    // The change handler of the copies edit is attached before these controls are created, so a
    // call during set-up has to be harmless.
    if (!m_namingGroup || !m_namesEdit)
        return;
    // Widened before multiplying, since the copies alone can be as large as INT32_MAX.
    const int64_t total = int64_t(CopiesShown()) * m_itemCount;
    VokText caption;
    if (CurrentMode() == NamesFromList)
        caption.Format(u"%s (%i/%lld %s)", UiText(4248),
                       int(CountNames(m_namesEdit->GetWindowText())), (long long)total,
                       UiText(4249));
    else
        caption.Format(u"%s (%lld %s)", UiText(4248), (long long)total, UiText(4250));
    SetDlgItemTextW(Handle(), IdNameList, reinterpret_cast<LPCWSTR>(caption.CStr()));
}

// Too few names is an error, surplus names are accepted: 3 copies of 4 items need 12, so 11 are
// refused with a message and 13 pass. The base class check runs only once this one has passed.
Window* DuplicateItemOptions::FindInvalidField()
{
    if (CurrentMode() == NamesFromList && m_namesEdit &&
        CountNames(m_namesEdit->GetWindowText()) < int64_t(CopiesShown()) * m_itemCount) {
        UiMessageBox(UiText(4251), UiText(251), MB_OK | MB_ICONERROR, 0, Handle());
        return m_namesEdit;
    }
    return FormDialog::FindInvalidField();
}
