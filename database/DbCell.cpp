/*
 * Ties grid cells to a drop-down of database records. A numeric cell loads the bound variable into
 * its held value, and CreateControl copies that into m_editValue, the integer the combo is bound
 * to. ToControl and FromControl carry the value between the two, and OnControlNotify fetches it as
 * soon as the selection changes. DbCell draws its texts and its combo from one holder.
 */
#include "database/DbCell.h"

#include "core/UiText.h"
#include "database/DbCombo.h"
#include "database/DbEntry.h"
#include "database/DbHolder.h"
#include "gui/window/StdSize.h"

// ---- DatabaseCell -------------------------------------------------------------

DatabaseCell::DatabaseCell(MultiBox* grid, int32_t* variable, int32_t tabOrder)
    : BoundCell(grid, DataKindInt, tabOrder), varies(false), m_editor(nullptr), m_editValue(0)
{
    if (variable) {
        BindInt(variable);
        DataStore::Load();
    }
    varies = variable && *variable == DbValueVaries;
}

// The cell holds the value as an integer even though the variable is a double, so the editor and
// the record lookup work as for an int32_t. The varies test reads the caller's variable, which
// must be exactly -100000.0.
DatabaseCell::DatabaseCell(MultiBox* grid, double* variable, int32_t tabOrder)
    : BoundCell(grid, DataKindInt, tabOrder), varies(false), m_editor(nullptr), m_editValue(0)
{
    if (variable) {
        BindDouble(variable);
        DataStore::Load();
    }
    varies = variable && *variable == double(DbValueVaries);
}

DatabaseCell::DatabaseCell(MultiBox* grid, VokText* variable, int32_t tabOrder)
    : BoundCell(grid, DataKindText, tabOrder), varies(false), m_editor(nullptr), m_editValue(0)
{
    if (variable) {
        BindText(variable);
        DataStore::Load();
    }
}

DatabaseCell::~DatabaseCell()
{
    // The editor is a window object of the grid: it goes with its window.
    delete m_editor;
    m_editor = nullptr;
    m_control = nullptr;
}

HWND DatabaseCell::CreateControl(HWND host, int32_t id)
{
    // An editor whose window was destroyed when the cell let it go is made
    // again.
    if (m_editor && !m_editor->Handle()) {
        delete m_editor;
        m_editor = nullptr;
    }
    if (m_editor)
        return m_editor->Handle();
    // Outside a grid the editor is a child of the window that hosts the cell.
    Window* parent = m_grid ? static_cast<Window*>(m_grid) : Window::FromHandle(host);
    if (!parent)
        return nullptr;
    // Must precede CreateEditor: DbCombo fills itself while it is constructed and reads this value
    // to decide whether to offer the varies row.
    m_editValue = HeldInt();
    m_editor = CreateEditor(parent, id);
    // An editor without a window is dropped at once, so the next call starts over.
    if (m_editor && !m_editor->Handle()) {
        delete m_editor;
        m_editor = nullptr;
    }
    return m_editor ? m_editor->Handle() : nullptr;
}

bool DatabaseCell::OnControlNotify(int32_t code)
{
    if (code != ReportViewCombo::SelChangeCode || !m_editor)
        return false;
    FromControl();
    return true;
}

void DatabaseCell::ToControl()
{
    if (!m_editor || InternalKind() != DataKindInt)
        return;
    m_editValue = HeldInt();
    m_editor->Load();
}

void DatabaseCell::FromControl()
{
    if (!m_editor || InternalKind() != DataKindInt)
        return;
    // Save writes the combo's choice into m_editValue; only then can it be passed on to the held
    // value.
    m_editor->Save();
    SetHeldInt(m_editValue);
}

RECT DatabaseCell::GetEditRect(const RECT& cell)
{
    RECT out = cell;
    // Starts one pixel higher and makes room for 13 rows: a cell from 100 to 120 gives top 99 and
    // bottom 99 + 22 * 13 = 385.
    out.top = cell.top - 1;
    out.bottom = out.top + (cell.bottom - out.top + 1) * 13;
    return out;
}

// ---- DbCell ---------------------------------------------------------------------

DbCell::DbCell(MultiBox* grid, int32_t* variable, DbHolder* holder, bool showDefault,
               bool showVaries, int32_t noneTextId, int32_t tabOrder)
    : DatabaseCell(grid, variable, tabOrder), noneTextId(noneTextId), showDefault(showDefault),
      showVaries(showVaries), holder(holder)
{
}

DbCell::DbCell(MultiBox* grid, double* variable, DbHolder* holder, bool showDefault,
               bool showVaries, int32_t noneTextId, int32_t tabOrder)
    : DatabaseCell(grid, variable, tabOrder), noneTextId(noneTextId), showDefault(showDefault),
      showVaries(showVaries), holder(holder)
{
}

VokText DbCell::GetDisplayText() const
{
    if (!holder)
        return VokText();
    const int32_t value = HeldInt();
    // A positive number whose record is gone falls through to the none text with "*" added, so a
    // dangling 7 looks different from a plain 0.
    if (value > 0)
        if (DbEntry* entry = holder->GetEntry(value, true))
            return entry->Label(DbEntry::LabelSource);
    if (value == DbValueVaries)
        return VokText(UiText(2463));
    if (value == DbValueDefault)
        return VokText(UiText(44));
    VokText text = DbCombo::NoneText(noneTextId);
    if (value != DbValueNone)
        text += VokText(u"*");
    return text;
}

VokText DbCell::GetTipText() const
{
    if (!holder || !holder->UsesOwnership() || HeldInt() <= 0)
        return VokText();
    // The raw lookup returns null for a gap, so a placeholder never supplies an owner.
    DbEntry* entry = holder->GetEntry(HeldInt(), true);
    return entry ? entry->OwnerLabel() : VokText();
}

ReportViewCombo* DbCell::CreateEditor(Window* parent, int32_t controlId)
{
    // The combo keeps the address of m_editValue, so the cell has to outlive its editor.
    return new DbCombo(parent, StdSize::FromRect(RECT{0, 0, 10, 10}), 0x40000100, controlId,
                       &m_editValue, holder, true, showDefault, showVaries, noneTextId);
}
