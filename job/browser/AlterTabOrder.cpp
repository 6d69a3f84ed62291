/*
 * Shows the elements of a tab order as grid rows and lets the user move them and choose the one
 * that starts. The constructor fills m_working from the target and sets it aside; filling, moving
 * and clicking then act on that state. The default button and Accept both restore it first, and
 * the target is not written before Accept.
 */
#include "job/browser/AlterTabOrder.h"

#include "core/UiText.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"

namespace {

// One element moved within the list: it ends at to when to lies before it,
// else at to - 1. Refused out of range.
bool MoveWithin(DynPtrArray<TabOrderElement>& list, int32_t from, int32_t to, int32_t count)
{
    const int32_t n = list.Count();
    if (!list.Items() || count <= 0 || from == to || from < 0 || to < 0 || to > n ||
        from + count > n)
        return false;
    DynPtrArray<TabOrderElement> moving(false);
    // The index stays at from because the list closes up after each removal.
    for (int32_t i = 0; i < count; ++i)
        moving.InsertAt(list.RemoveAt(from, false), -1);
    // Taking the block out moves what lies behind it down by count. In a b c d e, from 1, to 4,
    // count 2 gives at 2 and so a d b c e.
    const int32_t at = to > from ? to - count : to;
    for (int32_t i = 0; i < count; ++i)
        list.InsertAt(moving.Items()[i], at + i);
    return true;
}

} // namespace

AlterTabOrder::AlterTabOrder(PropertyDialog* dialog, TabOrderInfo* target,
                             const char16_t* caption)
    : MultiOrderPage(dialog, caption ? caption : UiText(1615)), m_target(target),
      m_unmarked(MakeOrderPicture(4)), m_marked(MakeOrderPicture(5))
{
    if (m_target)
        m_working.Assign(*m_target);
    m_working.Synchronise();
    // Keeps the first start mark and clears later ones, so the page opens with at most one marked
    // row.
    bool seen = false;
    for (int32_t i = 0; i < m_working.Count(); ++i) {
        TabOrderElement* element = m_working.At(i);
        if (element->start && seen)
            element->start = 0;
        seen = seen || element->start;
    }
    m_working.SetAside();
}

AlterTabOrder::~AlterTabOrder()
{
    if (m_unmarked)
        DeleteObject(m_unmarked);
    if (m_marked)
        DeleteObject(m_marked);
}

int32_t AlterTabOrder::AddColumns()
{
    AddColumn(10, -1, UiText(1604));
    AddColumn(83, -1, UiText(173));
    return 2;
}

// Returns 1 while another row follows: with three elements, rows 0 and 1 give 1 and row 2 gives 0.
int32_t AlterTabOrder::FillRow(int32_t row, int32_t firstColumn)
{
    TabOrderElement* element = m_working.At(row);
    if (!element || !Grid())
        return 0;
    Grid()->SetCell(firstColumn, row,
                    new ButtonCell(Grid(), element->start ? m_marked : m_unmarked, 0));
    Grid()->SetCell(firstColumn + 1, row, new StaticTextCell(Grid(), element->name.CStr()));
    return row < m_working.Count() - 1 ? 1 : 0;
}

int32_t AlterTabOrder::MoveElements(int32_t from, int32_t to, int32_t count)
{
    return MoveWithin(m_working.elements, from, to, count) ? 1 : 0;
}

// Clears the old mark before setting the new one. A click on the marked row does nothing, so the
// mark can be moved but not clicked away.
int32_t AlterTabOrder::CellClicked(ButtonCell* cell, int32_t column, int32_t row)
{
    TabOrderElement* clicked = m_working.At(row);
    if (column != 1 || !cell || !clicked || !Grid())
        return 0;
    if (clicked->start)
        return 0;
    for (int32_t i = 0; i < m_working.Count(); ++i) {
        TabOrderElement* element = m_working.At(i);
        if (element->start) {
            element->start = 0;
            if (ButtonCell* marked = dynamic_cast<ButtonCell*>(Grid()->GetCell(1, i)))
                marked->SetBitmap(m_unmarked);
        }
    }
    clicked->start = 1;
    cell->SetBitmap(m_marked);
    return 1;
}

int32_t AlterTabOrder::OnExtraButton()
{
    // The reset works on the restored list; setting it aside again gives Fill the same state as
    // after construction.
    m_working.Restore();
    m_working.ResetToDefault();
    m_working.SetAside();
    Fill(true);
    return 1;
}

int32_t AlterTabOrder::Accept()
{
    const int32_t refused = MultiOrderPage::Accept();
    // A page never opened has nothing to write.
    if (refused || !m_target || !Grid())
        return refused;
    // Restored before the copy, so the target does not receive the set-aside state.
    m_working.Restore();
    m_target->Assign(m_working);
    return 0;
}
