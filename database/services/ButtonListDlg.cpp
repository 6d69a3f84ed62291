/*
 * Shows the buttons of a service template in a grid dialog and moves its data to and from a CSV
 * file. SetUpControls creates the grid; edits and imports land in the SystemDef that the caller
 * handed in, and m_changed records that something was altered. The two button handlers ask for a
 * file name and pass it to ExportTo or ImportFrom, which can also be called directly with a path.
 */
#include "database/services/ButtonListDlg.h"

#include <commctrl.h>

#include "app/ProgramPaths.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/BtnDataView.h"
#include "database/services/SystemDef.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

constexpr int32_t kButtonListUpdatedText = 4917;

// Filled on the first call and reused afterwards; the item count tells whether that has been done.
// Being static, the template outlives the dialogs that are given its address.
const DialogTemplate* ButtonListTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 460, 260,
                u"^7082");
        t.Item(u"SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 7, 446,
               224, ButtonListDlg::IdGrid, u"");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 7, 239, 60, 14,
               ButtonListDlg::IdExport, u"Export...");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 71, 239, 60, 14,
               ButtonListDlg::IdImport, u"Import...");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 349, 239, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 403, 239, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

// Label and pattern alternate, and the null pointer ends the list.
const char16_t* const kButtonListFilters[] = {u"Comma Delimited Text", u"*.CSV", nullptr};

} // namespace

ButtonListDlg::ButtonListDlg(Window* parent, SystemDef* systemDef, ServicingInfo* services,
                             int32_t mode)
    : FormDialog(parent, ButtonListTemplate(), true, true), m_systemDef(systemDef),
      m_services(services), m_mode(mode)
{
    SetPlacementName(u"Button List");
    // m_services stays null when no database is in use either, and the grid is then created with
    // null.
    if (!m_services) {
        VokDatabase* database = VokDatabase::Get();
        m_services = database ? database->services : nullptr;
    }
}

ButtonListDlg::~ButtonListDlg() = default;

LRESULT ButtonListDlg::SetUpControls(const WinMessage&)
{
    m_grid = new BtnDataView(this, m_systemDef, m_services, m_mode);
    m_grid->Load();
    m_grid->FillTexts();
    m_grid->SetFullRowSelect(true);
    ShowWindow(m_grid->Handle(), SW_SHOW);
    BindButton(this, &ButtonListDlg::ExportCsv, IdExport);
    BindButton(this, &ButtonListDlg::ImportCsv, IdImport);
    return 0;
}

int32_t ButtonListDlg::Accept()
{
    if (m_grid) {
        // An open cell edit is ended first, so that its change is in the grid when IsChanged is
        // asked.
        m_grid->EndEdit(true);
        if (m_grid->IsChanged())
            m_changed = 1;
    }
    return FormDialog::Accept();
}

VokText ButtonListDlg::DefaultExportName() const
{
    VokText path = ProgramPaths::Instance()->ConfigFolder();
    path.ReplaceChar(u'\\', u'/');
    path.EnsureLast(u'/', false);
    VokText name;
    // A template named Duct gives a name ending in "Duct_TemplateData.csv"; without a template the
    // part before the underscore is empty.
    name.Format(u"%s%s_TemplateData.csv", path.CStr(), m_systemDef ? m_systemDef->name.CStr() : u"");
    return name;
}

int32_t ButtonListDlg::ExportTo(const char16_t* path)
{
    if (!m_systemDef)
        return -1;
    if (m_grid)
        m_grid->EndEdit(true);
    return BtnDataView::ExportCsv(*m_systemDef, path, TemplateCsvFormat::Current());
}

int32_t ButtonListDlg::ImportFrom(const char16_t* path)
{
    if (!m_systemDef)
        return -1;
    // Ended before the import, so that a half-typed cell is not written over the imported values
    // later.
    if (m_grid)
        m_grid->EndEdit(true);
    VokText updated;
    const int32_t rows =
        BtnDataView::ImportCsv(*m_systemDef, path, TemplateCsvFormat::Current(), &updated);
    // Zero rows or a negative result leaves m_changed and the grid alone and shows no message.
    // Otherwise the grid is refilled, because the import went into the SystemDef and not through
    // the grid.
    if (rows > 0) {
        m_changed = 1;
        if (m_grid)
            m_grid->FillTexts();
        if (!IsUiQuiet())
            UiMessageBox(updated.CStr(), UiText(kButtonListUpdatedText), MB_ICONINFORMATION, 0,
                         m_handle);
    }
    return rows;
}

LRESULT ButtonListDlg::ExportCsv(const WinMessage&)
{
    if (!m_systemDef)
        return 0;
    VokText title;
    title.Format(u"Export Service Template Data : %s", m_systemDef->name.CStr());
    const VokText initial = DefaultExportName();
    FileSaveAsForm form(this, title.CStr(), initial.CStr(), kButtonListFilters, 0, false);
    if (form.result == 1)
        ExportTo(form.GetFileName().CStr());
    return 1;
}

LRESULT ButtonListDlg::ImportCsv(const WinMessage&)
{
    VokText folder = ProgramPaths::Instance()->ConfigFolder();
    folder.EnsureLast(u'/', false);
    FileOpenForm form(this, u"Import Service Template Data", folder.CStr(), kButtonListFilters, 0,
                      false);
    if (form.result == 1)
        ImportFrom(form.GetFileName().CStr());
    return 1;
}
