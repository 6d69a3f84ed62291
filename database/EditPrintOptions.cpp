/*
 * Lays out a property page in memory and ties its controls to the fields of one SetupInfo. The
 * template goes to the PropertyPage constructor; SetUpControls then wraps the page's windows in
 * control objects, and the ids in the class's enum are what joins the two. A click on the second
 * switch reaches OnCommand, which has OnSwitchClicked work out again whether the radio buttons may
 * be used; other commands go on to the base class.
 */
#include "database/EditPrintOptions.h"

#include <windows.h>

#include <set>
#include <string>

#include "app/UserInfo.h"
#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "gui/controls/Button.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/RadioGroup.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

constexpr uint32_t kSetupRights = 2;

const DialogTemplate* PrintOptionsTemplate()
{
    static DialogTemplate t;
    // The template is static and filled on the first call only; an item count of zero means it is
    // not built yet. Later calls hand out the same object.
    if (t.ItemCount() == 0) {
        const uint32_t check = BS_AUTOCHECKBOX | WS_TABSTOP;
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 177, 197, u"^220");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 9, 40, 8, -1, u"Font");
        t.Item(u"COMBOBOX", CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
               50, 7, 120, 120, EditPrintOptions::IdFont, u"");
        const struct { int32_t id; const char16_t* caption; } switches[] = {
            { EditPrintOptions::IdSwitch1, u"Print option 1" },
            { EditPrintOptions::IdSwitch2, u"Print option 2" },
            { EditPrintOptions::IdSwitch7, u"Print option 7" },
            { EditPrintOptions::IdSwitch4, u"Print option 4" },
            { EditPrintOptions::IdSwitch5, u"Print option 5" },
            { EditPrintOptions::IdSwitch6, u"Print option 6" } };
        int16_t y = 26;
        // Six rows, 14 units apart from y = 26, end at 96 and leave y at 110 for the group box.
        // Its radio buttons then sit at 121 and 133, and the third switch at 154.
        for (const auto& s : switches) {
            t.Item(DialogTemplate::ButtonClass, check, 7, y, 163, 10, uint16_t(s.id), s.caption);
            y += 14;
        }
        t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 7, y, 163, 38,
               EditPrintOptions::IdChoiceGroup, u"");
        // WS_GROUP on the first radio button and again on the check box after the second one
        // bounds the group in which the automatic buttons clear each other.
        t.Item(DialogTemplate::ButtonClass, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14,
               int16_t(y + 11), 150, 10, EditPrintOptions::IdChoiceFirst, u"Choice 1");
        t.Item(DialogTemplate::ButtonClass, BS_AUTORADIOBUTTON, 14, int16_t(y + 23), 150, 10,
               EditPrintOptions::IdChoiceLast, u"Choice 2");
        y += 44;
        t.Item(DialogTemplate::ButtonClass, check | WS_GROUP, 7, y, 163, 10,
               EditPrintOptions::IdSwitch3, u"Print option 3");
    }
    return &t;
}

int CALLBACK CollectFont(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data)
{
    // Windows reports a face once for each character set it supports, so a set is used to keep one
    // entry per name.
    reinterpret_cast<std::set<std::u16string>*>(data)->insert(
        reinterpret_cast<const char16_t*>(font->lfFaceName));
    // Any value but zero keeps the enumeration going.
    return 1;
}

} // namespace

EditPrintOptions::EditPrintOptions(PropertyDialog* dialog, SetupInfo* setup)
    : PropertyPage(dialog, PrintOptionsTemplate(), UiText(220), nullptr), m_setup(setup)
{
}

EditPrintOptions::~EditPrintOptions() = default;

LRESULT EditPrintOptions::SetUpControls(const WinMessage&)
{
    if (!m_setup)
        return 0;
    HCURSOR before = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    std::set<std::u16string> fonts;
    HDC dc = GetDC(nullptr);
    // The empty face name together with DEFAULT_CHARSET asks for every face in every character
    // set.
    LOGFONTW wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &wanted, &CollectFont, reinterpret_cast<LPARAM>(&fonts), 0);
    ReleaseDC(nullptr, dc);
    ::SetCursor(before);
    // The font is typed or chosen: the combo's text is the field.
    ComboBox* font = new ComboBox(this, IdFont, &m_setup->printFont, nullptr);
    for (const std::u16string& name : fonts)
        font->AddItem(name.c_str(), 0);
    font->Load();

    const bool mayEdit = CurrentUser().HasRights(kSetupRights);
    const struct { int32_t id; int32_t* field; } switches[] = {
        { IdSwitch1, &m_setup->printSwitch1 }, { IdSwitch2, &m_setup->printSwitch2 },
        { IdSwitch7, &m_setup->printSwitch7 }, { IdSwitch4, &m_setup->printSwitch4 },
        { IdSwitch5, &m_setup->printSwitch5 }, { IdSwitch6, &m_setup->printSwitch6 },
        { IdSwitch3, &m_setup->printSwitch3 } };
    for (const auto& s : switches) {
        CheckBox* box = new CheckBox(this, s.id, s.field, 1);
        if (s.id == IdSwitch2)
            m_switch2 = box;
        if (!mayEdit)
            EnableWindow(box->Handle(), FALSE);
    }
    m_choice = new RadioGroup(this, IdChoiceGroup, IdChoiceFirst, IdChoiceLast,
                              &m_setup->printChoice);
    // No click has come yet, so the starting state is worked out here, after the loop because it
    // depends on the second switch.
    OnSwitchClicked();
    return 0;
}

void EditPrintOptions::OnSwitchClicked()
{
    // An automatic check box has already changed its mark when BN_CLICKED arrives, so the window
    // gives the new state.
    const BOOL on = CurrentUser().HasRights(kSetupRights) &&
                            IsDlgButtonChecked(Handle(), IdSwitch2) == BST_CHECKED
                        ? TRUE
                        : FALSE;
    // The loop relies on the choice ids being consecutive, 3152 and 3153; the group box has its
    // own id and is switched separately.
    for (int32_t id = IdChoiceFirst; id <= IdChoiceLast; ++id)
        EnableWindow(GetDlgItem(Handle(), id), on);
    EnableWindow(GetDlgItem(Handle(), IdChoiceGroup), on);
}

LRESULT EditPrintOptions::OnCommand(const WinMessage& message)
{
    if (LOWORD(message.wParam) == IdSwitch2 && HIWORD(message.wParam) == BN_CLICKED) {
        OnSwitchClicked();
        return 1;
    }
    return PropertyPage::OnCommand(message);
}
