// ButtonListDlg: every button of one service template in one grid, edited
// in place, with the template data exported to and imported from a CSV
// file. Edits go into the template it is given; callers hand it a copy.
#ifndef VOK_DATABASE_SERVICES_BUTTONLISTDLG_H
#define VOK_DATABASE_SERVICES_BUTTONLISTDLG_H

#include <windows.h>

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class BtnDataView;
class ServicingInfo;
class SystemDef;

class ButtonListDlg : public FormDialog
{
public:
    enum : int32_t { IdGrid = 8121, IdExport = 8440, IdImport = 8441 };

    // The template and services stay the caller's; services null: those of
    // the database in use.
    ButtonListDlg(Window* parent, SystemDef* systemDef, ServicingInfo* services, int32_t mode);
    ~ButtonListDlg() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    LRESULT ExportCsv(const WinMessage& message);
    LRESULT ImportCsv(const WinMessage& message);
    // The same with the file given; the rows written or updated, negative
    // on failure.
    int32_t ExportTo(const char16_t* path);
    int32_t ImportFrom(const char16_t* path);

    // "<configuration folder><template name>_TemplateData.csv".
    VokText DefaultExportName() const;

    BtnDataView* Grid() const { return m_grid; }
    bool IsChanged() const { return m_changed != 0; }

private:
    SystemDef* m_systemDef;
    ServicingInfo* m_services;
    int32_t m_mode;
    int32_t m_changed = 0;
    BtnDataView* m_grid = nullptr;
};

#endif
