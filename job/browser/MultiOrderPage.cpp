/*
 * Shows a grid whose rows the user reorders by clicking the grip in column 0: one click picks a
 * row up, the next click on a grip drops it there. Fill builds the grid, taking its columns from
 * AddColumns and its rows from FillRow. OnCellActivated and OnCellClicked then share the drag
 * state: whether a row is picked, which one, and which row's next click must be ignored. A drop
 * goes to MoveElements first, and the grid follows when that succeeds.
 */
#include "job/browser/MultiOrderPage.h"

#include <new>

#include "core/UiText.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

const DialogTemplate* MultiOrderTemplate()
{
    static DialogTemplate t;
    static bool made = false;
    if (made)
        return &t;
    made = true;
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 274, 146, u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 5, 5, 264, 122, MultiOrderPage::IdGrid, u"");
    return &t;
}

// The grip takes the first of these, so AddColumns has seven left; AddColumn ignores any beyond
// that.
constexpr int32_t kMaxColumns = 8;

} // namespace

// Lives just while Fill collects the columns. Outside that time m_pending is null and AddColumn
// does nothing.
struct MultiOrderPage::PendingColumn
{
    MultiBoxColumn columns[kMaxColumns];
};

// Draws a 16 by 12 picture on the button face colour, in red for kinds 0 and 5 and in black for
// the others. Returns null on failure; otherwise the caller owns the bitmap and must delete it.
HBITMAP MakeOrderPicture(int32_t kind)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 12);
    ReleaseDC(nullptr, screen);
    if (!dc || !bitmap) {
        if (dc)
            DeleteDC(dc);
        if (bitmap)
            DeleteObject(bitmap);
        return nullptr;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all = {0, 0, 16, 12};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &all, face);
    DeleteObject(face);
    const COLORREF ink = kind == 0 || kind == 5 ? RGB(192, 0, 0) : RGB(0, 0, 0);
    HPEN pen = CreatePen(PS_SOLID, 1, ink);
    HBRUSH fill = CreateSolidBrush(ink);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    switch (kind) {
    case 0: {   // picked: a filled diamond
        POINT p[4] = {{8, 1}, {13, 6}, {8, 11}, {3, 6}};
        Polygon(dc, p, 4);
        break;
    }
    case 1:     // grip: three short bars
        for (int y : {3, 6, 9}) {
            MoveToEx(dc, 4, y, nullptr);
            LineTo(dc, 12, y);
        }
        break;
    case 2: {   // above: an arrow up
        POINT p[3] = {{8, 2}, {13, 9}, {3, 9}};
        Polygon(dc, p, 3);
        break;
    }
    case 3: {   // below: an arrow down
        POINT p[3] = {{3, 3}, {13, 3}, {8, 10}};
        Polygon(dc, p, 3);
        break;
    }
    case 4:     // unmarked: an open ring
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        Ellipse(dc, 4, 2, 12, 10);
        break;
    default:    // marked: a filled dot
        Ellipse(dc, 4, 2, 12, 10);
        break;
    }
    // The old objects go back first, because GDI does not delete a pen or brush that is still
    // selected, and the bitmap must be out of this context before another can select it.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(fill);
    DeleteObject(pen);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    return bitmap;
}

MultiOrderPage::MultiOrderPage(PropertyDialog* dialog, const char16_t* caption)
    : PropertyPage(dialog, MultiOrderTemplate(), caption ? caption : UiText(1221), nullptr),
      m_grid(nullptr), m_dragging(0), m_sourceColumn(-1), m_sourceRow(-1),
      m_swallowRow(-1), m_images{nullptr, nullptr, nullptr, nullptr}, m_pending(nullptr),
      m_pendingCount(0)
{
}

MultiOrderPage::~MultiOrderPage()
{
    for (HBITMAP& image : m_images) {
        if (image)
            DeleteObject(image);
        image = nullptr;
    }
    delete m_pending;
}

// May run again: pictures and grid are made just where they are lacking. The pictures come before
// Fill, which puts them on the grips, and the handlers after it, so the first filling cannot set
// them off.
LRESULT MultiOrderPage::SetUpControls(const WinMessage& message)
{
    const LRESULT result = PropertyPage::SetUpControls(message);
    for (int32_t kind = 0; kind < 4; ++kind)
        if (!m_images[kind])
            m_images[kind] = MakeOrderPicture(kind);
    if (m_grid)
        return result;
    m_grid = new (std::nothrow) MultiBox(this, IdGrid, nullptr);
    if (!m_grid)
        return result;
    SizerEntry rules[] = {{m_grid, 1, 1, 2, 2}, {nullptr, 0, 0, 0, 0}};
    ApplySizers(rules);
    Fill(false);
    m_grid->AddCellChangedHandler(
        [this](int32_t column, int32_t row) { OnCellClicked(column, row); });
    m_grid->AddCellActivatedHandler([this](int32_t column, int32_t row, int32_t value) {
        OnCellActivated(column, row, value);
    });
    return result;
}

void MultiOrderPage::AddColumn(int32_t width, int32_t alignment, const char16_t* caption)
{
    if (!m_pending || m_pendingCount >= kMaxColumns)
        return;
    MultiBoxColumn& column = m_pending->columns[m_pendingCount++];
    column.width = width;
    column.alignment = alignment;
    column.title = caption ? caption : u"";
}

ButtonCell* MultiOrderPage::Grip(int32_t row) const
{
    return m_grid ? dynamic_cast<ButtonCell*>(m_grid->GetCell(0, row)) : nullptr;
}

void MultiOrderPage::Fill(bool repaint)
{
    if (!m_grid)
        return;
    m_grid->SuspendRedraw(true);
    m_grid->Clear();
    delete m_pending;
    m_pending = new (std::nothrow) PendingColumn;
    m_pendingCount = 0;
    AddColumn(7, -1, u"+/-");
    AddColumns();
    if (m_pending)
        m_grid->SetColumns(m_pending->columns, m_pendingCount);
    delete m_pending;
    m_pending = nullptr;
    // Row numbers from before the refill mean nothing now, so a drag under way is dropped.
    m_dragging = 0;
    m_sourceColumn = m_sourceRow = m_swallowRow = -1;
    // Each row gets its grip before FillRow is asked, and the row it answers false for stays in
    // the grid: false at row 3 leaves four rows, 0 to 3.
    for (int32_t row = 0;; ++row) {
        m_grid->InsertRows(row, 1);
        m_grid->SetCell(0, row, new ButtonCell(m_grid, m_images[ImageGrip], 0));
        if (!FillRow(row, 1))
            break;
    }
    m_grid->LoadCells();
    m_grid->SuspendRedraw(false);
    if (repaint && m_grid->Handle())
        RedrawWindow(m_grid->Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Picks a row up, then marks the grips passed on the way to the drop. A button holds the mouse
// capture while it is pressed, which is how a press is told from mere focus. With row 2 picked,
// row 0 shows the picture for above and row 4 the one for below.
void MultiOrderPage::OnCellActivated(int32_t column, int32_t row, int32_t value)
{
    ButtonCell* cell = column == 0 ? Grip(row) : nullptr;
    if (!cell)
        return;
    if (!m_dragging) {
        // Only a press picks a row up, not the focus the page gives its
        // first grip as it opens.
        if (!value || !cell->Control() || GetCapture() != cell->Control())
            return;
        m_dragging = 1;
        m_sourceColumn = column;
        m_sourceRow = row;
        // The press that picked the row is not also its drop.
        m_swallowRow = row;
        cell->SetBitmap(m_images[ImagePicked]);
        return;
    }
    if (row == m_sourceRow) {
        // Once the picked row has been left, a later click on it is no longer ignored; it counts
        // as a drop on itself and ends the drag without a move.
        if (!value)
            m_swallowRow = -1;
        return;
    }
    if (!value)
        cell->SetBitmap(m_images[ImageGrip]);
    else
        cell->SetBitmap(m_images[row < m_sourceRow ? ImageAbove : ImageBelow]);
}

// A press on row 2 picks it up in OnCellActivated, and the click of that same press arrives here
// and is swallowed; a click on row 4 then drops it. When the grip already had the focus, the click
// itself does the picking and nothing is swallowed.
void MultiOrderPage::OnCellClicked(int32_t column, int32_t row)
{
    ButtonCell* cell = m_grid ? dynamic_cast<ButtonCell*>(m_grid->GetCell(column, row)) : nullptr;
    if (!cell)
        return;
    if (column != 0) {
        CellClicked(cell, column, row);
        return;
    }
    if (!m_dragging) {
        // A grip that had the focus already picks its row up with its click.
        m_dragging = 1;
        m_sourceColumn = column;
        m_sourceRow = row;
        cell->SetBitmap(m_images[ImagePicked]);
        return;
    }
    if (row == m_swallowRow) {
        m_swallowRow = -1;
        return;
    }
    m_swallowRow = -1;
    m_dragging = 0;
    const int32_t source = m_sourceRow;
    m_sourceColumn = m_sourceRow = -1;
    cell->SetBitmap(m_images[ImageGrip]);
    if (ButtonCell* picked = Grip(source))
        picked->SetBitmap(m_images[ImageGrip]);
    if (row == source)
        return;
    // Moving down, the target is the place below the clicked row; moving up, the clicked row's own
    // place. Row 1 dropped on row 3 gives 4, and row 3 dropped on row 1 gives 1.
    const int32_t target = row + (source < row ? 1 : 0);
    // The elements move before the grid row, so a refused move leaves the grid as it was.
    if (MoveElements(source, target, 1) && m_grid->MoveRow(source, target) && m_grid->Handle())
        RedrawWindow(m_grid->Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
