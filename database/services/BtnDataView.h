// BtnDataView: the grid of every service button of one template, one row a
// button with its tab, title, code, flags, icon and first four items. Some
// cells edit their field in place; the grid also writes the template's
// buttons to a CSV file and takes changed fields back from one.
#ifndef VOK_DATABASE_SERVICES_BTNDATAVIEW_H
#define VOK_DATABASE_SERVICES_BTNDATAVIEW_H

#include <windows.h>

#include <cstdint>

#include "core/VokText.h"
#include "gui/views/ListView.h"

class ScriptCmds;
class ServicingInfo;
class SystemDef;

// How the template data file is written: the field separator and the
// decimal point of the numbers it shows.
struct TemplateCsvFormat
{
    char16_t separator = u',';
    char16_t decimal = u'.';
    // ',' and '.', or the user's list and decimal separators when the
    // "RegionalCSV" setting is on.
    static TemplateCsvFormat Current();
};

class BtnDataView : public ListView
{
public:
    enum : int32_t { ControlId = 8121, EditorId = 1900, ColumnCount = 21, ItemColumns = 4 };
    enum : int32_t { CommandEditButton = 101 };

    BtnDataView(DialogFrame* dialog, SystemDef* systemDef, ServicingInfo* services, int32_t mode);
    ~BtnDataView() override;

    // Rows for every button, tab by tab (each button's tab index set),
    // then the list's own load; the row count.
    int32_t Load() override;
    // The shown texts of every row.
    void FillTexts();
    ScriptCmds* ButtonAt(int32_t row);

    // The in-place editor of a cell; false when the cell has none.
    bool EditCell(int32_t row, int32_t column);
    // Ends the open editor, storing its value when asked.
    void EndEdit(bool store);
    HWND EditorWindow() const { return m_editor; }

    // The button editor on the row's button; true when it changed it.
    bool EditButtonOrder(int32_t row);

    bool IsChanged() const { return m_changed != 0; }

    // ---- the template's buttons as a table (no window needed) ------------
    static VokText ColumnTitle(int32_t column);
    // The text shown in the cell: paths relative, a missing file marked "*".
    static VokText CellText(const SystemDef& systemDef, ScriptCmds& button, int32_t column,
                            const VokText& itemsFolder, const VokText& imagesFolder,
                            char16_t decimal = u'.');
    // The text a CSV file carries: as shown, but paths full and unmarked,
    // so that reading the file back keeps them.
    static VokText ExportText(const SystemDef& systemDef, ScriptCmds& button, int32_t column,
                              const VokText& itemsFolder, const VokText& imagesFolder,
                              char16_t decimal);
    // Whether the cell edits its field; item cells only for items present.
    static bool HasEditor(ScriptCmds& button, int32_t column);
    // Stores a text into the cell's field; true when the field changed.
    static bool StoreCellText(ScriptCmds& button, int32_t column, const VokText& text);
    // Row order under a column: <0, 0, >0; columns that do not sort give 0.
    static int32_t CompareButtons(const SystemDef& systemDef, ScriptCmds& a, ScriptCmds& b,
                                  int32_t column);

    // One line of titles, then one line a button; fields quoted where they
    // hold the separator, a quote or a line end. The buttons written, -1
    // when the file could not be written (the target is left as it was).
    static int32_t ExportCsv(SystemDef& systemDef, const char16_t* path,
                             const TemplateCsvFormat& format);
    // Needs the title line; matches lines to buttons by tab, title and code
    // and stores every other editable cell. The buttons updated, -1 when the
    // file cannot be read, -2 when its titles differ. Lines of the fields
    // changed go to updated when given.
    static int32_t ImportCsv(SystemDef& systemDef, const char16_t* path,
                             const TemplateCsvFormat& format, VokText* updated);
    // Splits one record into fields; a field that starts with a quote runs
    // to its closing quote, doubled quotes inside it kept once.
    static void SplitCsvLine(const VokText& line, char16_t separator, DynArray<VokText>& fields);

    // ---- ListView hooks ------------------------------------------------------
    int32_t CompareItems(ListViewItem* a, ListViewItem* b, int32_t column) override;
    LRESULT OnNotify(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT OnActivate() override;

private:
    LRESULT OnEditorCommand(const WinMessage& message);

    SystemDef* m_systemDef;
    ServicingInfo* m_services;
    int32_t m_mode;
    int32_t m_changed = 0;
    VokText m_itemsFolder;
    VokText m_imagesFolder;
    HWND m_editor = nullptr;
    int32_t m_editRow = -1;
    int32_t m_editColumn = -1;
    int32_t m_editorChanged = 0;
};

#endif
