/*
 * Prints a zone layout as a page header at the given position, or as a footer set against the
 * bottom of the printable area. Each object owns its own copy of the layout and its zone objects,
 * while the page numbers, title and context stay borrowed pointers. Print puts the current values
 * into the zone objects, sets the area and binds the context before it draws.
 */
#include "reports/print/LayoutHeaderObject.h"

#include <new>

#include "gui/draw/Display.h"
#include "reports/layout/LayoutValueObjects.h"
#include "reports/layout/ZoneLayout.h"
#include "reports/print/PrinterDisplay.h"

LayoutHeaderObject::LayoutHeaderObject(int32_t lines, const ZoneLayout& source,
                                       ReportContext* context, const int32_t* firstPage,
                                       const int32_t* currentPage, const int32_t* lastPage,
                                       int32_t firstNumber, const VokText* title, int32_t kind,
                                       double sortOrder)
    : PageHeaderObject(kind == KindFooter ? KindFooter : KindHeader, 1, Repeat, u"%i"),
      lineCount(lines), m_layout(new (std::nothrow) ZoneLayout()), m_context(context),
      m_firstPage(firstPage), m_currentPage(currentPage), m_lastPage(lastPage),
      m_firstNumber(firstNumber), m_sortOrder(sortOrder), m_title(title)
{
    if (m_layout) {
        m_layout->CopyFrom(source);
        // CopyFrom leaves the zone objects out, so they are built here; without them Print would
        // have nothing to fill or draw.
        m_layout->BuildZoneObjects();
    }
}

LayoutHeaderObject::~LayoutHeaderObject()
{
    delete m_layout;
}

PrintObject* LayoutHeaderObject::Clone() const
{
    // The constructor takes the layout by reference, so an object whose layout could not be
    // allocated has nothing to clone from.
    if (!m_layout)
        return nullptr;
    return new (std::nothrow)
        LayoutHeaderObject(lineCount, *m_layout, m_context, m_firstPage, m_currentPage,
                           m_lastPage, m_firstNumber, m_title, kind, m_sortOrder);
}

int32_t LayoutHeaderObject::ShownPage() const
{
    // With first page 3, current page 5 and first number 1 this shows 5 - 3 + 1 = 3. A null
    // pointer counts as page 1.
    return (m_currentPage ? *m_currentPage : 1) - (m_firstPage ? *m_firstPage : 1) + m_firstNumber;
}

int32_t LayoutHeaderObject::ShownCount() const
{
    // This is the number shown on the last page, not the count of pages: pages 3 to 7 numbered
    // from 10 give 14.
    return (m_lastPage ? *m_lastPage : 1) - (m_firstPage ? *m_firstPage : 1) + m_firstNumber;
}

int32_t LayoutHeaderObject::GetHeight(Display* measure, Display*)
{
    return measure ? lineCount * LineHeight(measure) : 0;
}

int32_t LayoutHeaderObject::Print(Display* measure, Display* output, const IntPoint& position)
{
    if (!m_layout || !output || !measure)
        return 0;
    const RGBColour oldColour = output->SetTextColour(RGBColour(0, 0, 0));
    // Only a printer knows its printable area; for another display the whole surface is used.
    PrinterDisplay* printer = dynamic_cast<PrinterDisplay*>(measure);
    const SIZE size = measure->GetSize();
    const IntRect printable = printer ? printer->GetPrintableRect() : IntRect(0, 0, size.cx, size.cy);
    const int32_t height = GetHeight(measure, output);
    // A footer ignores position.y: with the bottom at 3000 and a height of 200 it starts at 2800.
    const int32_t top = kind == KindFooter ? printable.bottom - height : position.y;
    m_layout->SetPageNumbers(ShownPage(), ShownCount());
    m_layout->SetObjectPointer(StringObject::FieldTitle, m_title);
    m_layout->SetObjectReal(m_sortOrder);
    const SIZE x = measure->GetTextExtent(u"X");
    // The size of an X on the measuring display is the unit by which each zone's font is scaled.
    const Point2D scale(x.cx, x.cy);
    m_layout->SetArea(IntRect(position.x, top, printable.right, top + lineCount * x.cy));
    m_layout->BindZoneObjects(m_context);
    m_layout->Draw(output, nullptr, &scale, measure);
    // The output is shared with the caller, so its earlier text colour is put back.
    output->SetTextColour(oldColour);
    return 1;
}
