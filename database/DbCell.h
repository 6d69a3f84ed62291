// DatabaseCell: the base of the grid cells that hold a database choice; its
// editor is a drop-down combo made by the subclass, bound to the cell's
// value. DbCell: the generic cell over the records of one DbHolder.
#ifndef VOK_DATABASE_DBCELL_H
#define VOK_DATABASE_DBCELL_H

#include <windows.h>

#include <cstdint>

#include "core/VokText.h"
#include "gui/dataviews/ValueCells.h"

class DbHolder;
class ReportViewCombo;
class Window;

class DatabaseCell : public BoundCell
{
public:
    DatabaseCell(MultiBox* grid, int32_t* variable, int32_t tabOrder);
    DatabaseCell(MultiBox* grid, double* variable, int32_t tabOrder);
    DatabaseCell(MultiBox* grid, VokText* variable, int32_t tabOrder);
    ~DatabaseCell() override;

    // The text shown for the value, and the grey text after it.
    virtual VokText GetDisplayText() const { return VokText(); }
    virtual VokText GetTipText() const { return VokText(); }
    // The editor combo over the value; null when the cell has none.
    virtual ReportViewCombo* CreateEditor(Window* parent, int32_t controlId) { return nullptr; }

    HWND CreateControl(HWND grid, int32_t id) override;
    VokText DisplayText() const override { return GetDisplayText(); }
    bool OnControlNotify(int32_t code) override;

    // The rectangle of an editor over the cell, with room for its list.
    static RECT GetEditRect(const RECT& cell);
    ReportViewCombo* Editor() const { return m_editor; }
    // Bound to -100000 when made: the editor offers the varies item.
    bool varies;

protected:
    void ToControl() override;
    void FromControl() override;

    ReportViewCombo* m_editor;
    // The editor's bound value.
    int32_t m_editValue;
};

class DbCell : public DatabaseCell
{
public:
    DbCell(MultiBox* grid, int32_t* variable, DbHolder* holder, bool showDefault, bool showVaries,
           int32_t noneTextId, int32_t tabOrder);
    DbCell(MultiBox* grid, double* variable, DbHolder* holder, bool showDefault, bool showVaries,
           int32_t noneTextId, int32_t tabOrder);

    VokText GetDisplayText() const override;
    VokText GetTipText() const override;
    ReportViewCombo* CreateEditor(Window* parent, int32_t controlId) override;

    int32_t noneTextId;
    bool showDefault;
    bool showVaries;
    DbHolder* holder;
};

#endif
