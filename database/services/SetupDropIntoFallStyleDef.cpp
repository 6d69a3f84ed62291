/*
 * Builds and runs the form for one style, working on a copy so that cancelling leaves the caller's
 * style untouched. The constructor fills the copy and the list of button names, SetUpControls ties
 * each control to a field of the copy, and Accept writes the copy back after the base class has
 * agreed. The number of decimals for the real edits comes from the database's setup, within fixed
 * limits.
 */
#include "database/services/SetupDropIntoFallStyleDef.h"

#include <windows.h>

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/RealEdit.h"
#include "gui/controls/StaticText.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

const DialogTemplate* DropIntoFallTemplate()
{
    // Filled on the first call and kept for the rest of the run, so the returned pointer stays
    // valid; the item count tells whether the filling has been done.
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 236, 96,
                u"Drop Into Fall Style");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 9, 100, 8, 0xFFFF, u"Style Name");
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 110, 7, 119, 12,
               SetupDropIntoFallStyleDef::IdName, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 25, 100, 8, 0xFFFF, u"Tee Button code");
        // The height of 80 includes the dropped-down list, not just the closed box.
        t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
               110, 23, 119, 80, SetupDropIntoFallStyleDef::IdTeeCode, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 41, 100, 8, 0xFFFF, u"Entry Angle (deg)");
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 110, 39, 60, 12,
               SetupDropIntoFallStyleDef::IdAngle, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 57, 100, 8, 0xFFFF,
               u"Entry Angle Tolerance (+/-deg)");
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 110, 55, 60, 12,
               SetupDropIntoFallStyleDef::IdTolerance, u"");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 125, 76, 50, 14, IDOK, u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 179, 76, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

} // namespace

int32_t LineStyleDecimals()
{
    // The starting values serve when there is no database. The result is held between 0 and 5: a
    // setup count of 7 gives 5, and -1 gives 0.
    int32_t n = 2;
    int32_t most = 5;
    VokDatabase* database = VokDatabase::Get();
    if (database)
        database->setup.GetDecimalPlaces(n, most);
    if (n > 5)
        n = 5;
    return n < 0 ? 0 : n;
}

SetupDropIntoFallStyleDef::SetupDropIntoFallStyleDef(Window* parent, DropIntoFallStyleDef* style,
                                                     const DynPtrArray<VokText>* buttonNames,
                                                     bool readOnly)
    : FormDialog(parent, DropIntoFallTemplate(), true, true), m_style(style), m_readOnly(readOnly)
{
    SetPlacementName(u"Setup Drop Into Fall Style Definition");
    // With a null style the form starts from a default working copy, and Accept has nothing to
    // write to.
    if (style)
        m_working.CopyFrom(*style);
    if (buttonNames) {
        // The cast only serves to call the accessors; the caller's array is not changed. Its texts
        // are copied and null slots skipped, so m_names does not depend on the caller's list
        // afterwards.
        DynPtrArray<VokText>& names = const_cast<DynPtrArray<VokText>&>(*buttonNames);
        for (int32_t i = 0; i < names.Count(); ++i)
            if (names.At(i))
                m_names.InsertAt(*names.At(i), -1);
    }
}

SetupDropIntoFallStyleDef::~SetupDropIntoFallStyleDef() = default;

LRESULT SetupDropIntoFallStyleDef::SetUpControls(const WinMessage&)
{
    const int32_t decimals = LineStyleDecimals();
    TextEdit* name = new TextEdit(this, IdName, &m_working.name);
    ComboBox* tee = new ComboBoxFull(this, IdTeeCode, &m_working.teeButtonCode, &m_names);
    // The limits lie slightly outside 0 to 90, so both end values fall within the range. The
    // tolerance below uses exactly 0 and 90.
    RealEdit* angle = new RealEdit(this, IdAngle, &m_working.entryAngle, 0, decimals, -0.001, 90.1, 0);
    RealEdit* tolerance =
        new RealEdit(this, IdTolerance, &m_working.entryAngleTolerance, 0, decimals, 0, 90.0, 0);
    // Comes after the controls are created, so that all four exist when they are loaded.
    LoadControls();
    if (m_readOnly) {
        name->SetReadOnly(true);
        angle->SetReadOnly(true);
        tolerance->SetReadOnly(true);
        tee->Enable(false);
    }
    return 0;
}

int32_t SetupDropIntoFallStyleDef::Accept()
{
    // The base class goes first; a result other than 0 is a refusal, which is passed on with the
    // style unchanged.
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    // A read-only form still accepts OK and returns 0, but writes nothing back.
    if (m_style && !m_readOnly)
        m_style->CopyFrom(m_working);
    return 0;
}
