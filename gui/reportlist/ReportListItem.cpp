// Rows of the report list: texts per column and group header rows.

#include "gui/reportlist/ReportListItem.h"

#include <cstdarg>

#include "core/VokFormat.h"
#include "gui/reportlist/ReportListView.h"

// Holds the texts, image and state flags of single list rows and asks the owning view to repaint
// the cells a change touches. SetTextF formats its arguments and passes the result to the virtual
// SetText, which stores the text and calls RedrawColumn; SetImage calls RedrawColumn directly. A
// plain row stores column 0 only, while TextReportItem keeps a growing array for the later
// columns. With a null owner, changes are stored but nothing is repainted.
ReportListViewItem::ReportListViewItem(ReportListView* owner, const char16_t* text,
                                       int32_t image, uint64_t userData)
    : owner(owner), image(image), group(-1), userData(userData), text(text ? text : u""),
      colour(-1), shown(1), filtered(0)
{
}

ReportListViewItem::~ReportListViewItem() = default;

const char16_t* ReportListViewItem::GetText(int32_t column) const
{
    return column == 0 ? text.CStr() : u"";
}

void ReportListViewItem::RedrawColumn(int32_t column, int32_t redraw)
{
    if (redraw && owner)
        owner->InvalidateCells(this, column, column);
}

int32_t ReportListViewItem::SetText(int32_t column, const VokText& value, int32_t redraw)
{
    // A plain row has no storage for other columns: their value is dropped, yet the call still
    // returns 1.
    if (column == 0)
        text = value;
    RedrawColumn(column, redraw);
    return 1;
}

int32_t ReportListViewItem::SetImage(int32_t value)
{
    int32_t previous = image;
    image = value;
    RedrawColumn(0, 1);
    return previous;
}

int32_t ReportListViewItem::SetTextF(int32_t column, const char16_t* format, ...)
{
    char16_t buffer[1024];
    va_list args;
    va_start(args, format);
    VokFormatV(buffer, 1024, format, args);
    va_end(args);
    return SetText(column, VokText(buffer), 1);
}

ReportListViewGroup::ReportListViewGroup(ReportListView* owner, int32_t groupId,
                                         const char16_t* caption, int32_t image,
                                         uint64_t userData, int32_t expanded)
    : ReportListViewItem(owner, caption, image, userData), hasItems(0), expanded(expanded)
{
    // The base constructor starts group at -1, so the id is set here.
    group = groupId;
}

TextReportItem::TextReportItem(ReportListView* owner, const char16_t* text, int32_t image,
                               uint64_t userData)
    : ReportListViewItem(owner, text, image, userData)
{
}

TextReportItem::~TextReportItem() = default;

const char16_t* TextReportItem::GetText(int32_t column) const
{
    if (column == 0)
        return text.CStr();
    // Entry 0 belongs to column 1, so a count of 3 covers columns 1 to 3.
    if (column < 1 || column > m_columnTexts.Count())
        return u"";
    return const_cast<DynArray<VokText>&>(m_columnTexts).At(column - 1).CStr();
}

int32_t TextReportItem::SetText(int32_t column, const VokText& value, int32_t redraw)
{
    if (column < 0)
        return 0;
    if (column == 0) {
        text = value;
    } else {
        // Fills the gap with empty texts first. With 1 entry held and column 4, three are appended
        // and the value goes to entry 3.
        if (m_columnTexts.Count() < column)
            m_columnTexts.AppendCopies(column - m_columnTexts.Count(), VokText());
        m_columnTexts.At(column - 1) = value;
    }
    RedrawColumn(column, redraw);
    return 1;
}

void TextReportItem::ClearTexts()
{
    m_columnTexts.RemoveAll();
}
