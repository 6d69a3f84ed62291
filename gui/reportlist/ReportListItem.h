// ReportListViewItem and its kinds: the rows of a ReportListView. A plain row
// keeps the text of column 0, a TextReportItem one text per column and a
// ReportListViewGroup is a group header row. The view owns and draws them.
#ifndef VOK_GUI_REPORTLIST_REPORTLISTITEM_H
#define VOK_GUI_REPORTLIST_REPORTLISTITEM_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"

class ReportListView;

class ReportListViewItem
{
public:
    ReportListViewItem(ReportListView* owner, const char16_t* text, int32_t image,
                       uint64_t userData);
    ReportListViewItem(const ReportListViewItem&) = delete;
    ReportListViewItem& operator=(const ReportListViewItem&) = delete;
    virtual ~ReportListViewItem();

    virtual int32_t IsGroup() const { return 0; }
    // Column 0 is the row's text; other columns are empty for a plain row.
    virtual const char16_t* GetText(int32_t column) const;
    // A nonzero redraw repaints the row's cells of that column.
    virtual int32_t SetText(int32_t column, const VokText& text, int32_t redraw);
    virtual void ClearTexts() {}

    // Returns the previous image; repaints column 0.
    int32_t SetImage(int32_t image);
    int32_t SetTextF(int32_t column, const char16_t* format, ...);
    int32_t IsShown() const { return shown != 0 && filtered == 0; }
    int32_t BelongsTo(const ReportListView* view) const { return owner == view; }

    ReportListView* owner;
    int32_t image;
    int32_t group;
    uint64_t userData;
    VokText text;
    int32_t colour;
    int32_t shown;
    int32_t filtered;

protected:
    void RedrawColumn(int32_t column, int32_t redraw);
};

class ReportListViewGroup : public ReportListViewItem
{
public:
    ReportListViewGroup(ReportListView* owner, int32_t groupId, const char16_t* caption,
                        int32_t image, uint64_t userData, int32_t expanded);

    int32_t IsGroup() const override { return 1; }

    int32_t hasItems;
    int32_t expanded;
};

class TextReportItem : public ReportListViewItem
{
public:
    TextReportItem(ReportListView* owner, const char16_t* text, int32_t image, uint64_t userData);
    ~TextReportItem() override;

    const char16_t* GetText(int32_t column) const override;
    int32_t SetText(int32_t column, const VokText& text, int32_t redraw) override;
    void ClearTexts() override;
    // Entries held for columns 1, 2, ...
    int32_t ColumnTextCount() const { return m_columnTexts.Count(); }

private:
    DynArray<VokText> m_columnTexts;
};

#endif
