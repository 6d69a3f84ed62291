// LayoutHeaderObject: the page header or footer of a report drawn from a
// zone layout: every page's copy hands the layout's page, title and
// sort-order objects the pane's page numbers as they are when it is drawn.
#ifndef VOK_REPORTS_PRINT_LAYOUTHEADEROBJECT_H
#define VOK_REPORTS_PRINT_LAYOUTHEADEROBJECT_H

#include <cstdint>

#include "core/VokText.h"
#include "reports/print/PrintObject.h"

class ReportContext;
class ZoneLayout;

class LayoutHeaderObject : public PageHeaderObject
{
public:
    // The page references point into the owning pane, which outlives every
    // copy, as do the context and the title. kind: KindHeader or KindFooter.
    LayoutHeaderObject(int32_t lines, const ZoneLayout& source, ReportContext* context,
                       const int32_t* firstPage, const int32_t* currentPage,
                       const int32_t* lastPage, int32_t firstNumber, const VokText* title,
                       int32_t kind, double sortOrder);
    ~LayoutHeaderObject() override;

    PrintObject* Clone() const override;
    int32_t Print(Display* measure, Display* output, const IntPoint& position) override;
    int32_t GetHeight(Display* measure, Display* output) override;

    // The page and count a page's copy shows.
    int32_t ShownPage() const;
    int32_t ShownCount() const;

    int32_t lineCount;

private:
    ZoneLayout* m_layout;   // owned
    ReportContext* m_context;
    const int32_t* m_firstPage;
    const int32_t* m_currentPage;
    const int32_t* m_lastPage;
    int32_t m_firstNumber;
    double m_sortOrder;
    const VokText* m_title;
};

#endif
