/*
 * Lets the user pick a service from a combo box and hands the choice back through the caller's
 * pointer. The combo is given the address of the prompt's own m_service, and Accept copies that
 * value out after the base form has accepted, so a refused or cancelled form leaves the caller's
 * number alone.
 */
#include "job/jobviews/SwapOutPrompt.h"

#include <windows.h>

#include "database/VokDatabase.h"
#include "database/services/ServiceCombo.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

const DialogTemplate* SwapOutPromptTemplate()
{
    static DialogTemplate t;
    // The static template is filled on the first call; a later call would otherwise append the
    // same items again.
    if (t.ItemCount() > 0)
        return &t;
    t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 186, 44, u"^5820");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 9, 50, 8, 0xFFFF, u"^5821");
    t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 7, 119,
           120, SwapOutPrompt::IdService, u"");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 75, 25, 50, 14, IDOK,
           u"^47");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 129, 25, 50, 14, IDCANCEL,
           u"^48");
    return &t;
}

} // namespace

SwapOutPrompt::SwapOutPrompt(Window* parent, int32_t* result)
    : FormDialog(parent, SwapOutPromptTemplate(), true, true), m_combo(nullptr),
      m_result(result), m_service(result ? *result : 0)
{
    SetPlacementName(u"Swap Out Prompt");
}

SwapOutPrompt::~SwapOutPrompt() = default;

LRESULT SwapOutPrompt::SetUpControls(const WinMessage&)
{
    VokDatabase* database = VokDatabase::Get();
    m_combo = new ServiceCombo(this, IdService, &m_service, database ? database->services : nullptr,
                               m_service == 0);
    m_combo->Load();
    SetFlags(Flags() | 4);
    return 0;
}

int32_t SwapOutPrompt::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    // The caller's variable must outlive the prompt, unless the pointer is null.
    if (m_result)
        *m_result = m_service;
    return 0;
}
