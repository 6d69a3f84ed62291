/*
 * Collects report content in one ordered stream of objects, cuts that stream into page ranges and
 * paints the current range. The adding and formatting methods append to the stream; Paginate then
 * lays the objects out, puts headers and footers at the page edges, splits or drops what does not
 * fit, and records a page as a pair of indexes. Because pages hold indexes and pagination rewrites
 * the stream itself, a changed stream needs a new Paginate before OnPaint can show it correctly.
 * Measuring and painting share the printer metrics and the pane font, so their positions agree.
 */
#include "reports/print/ReportPreviewPane.h"

#include <cstdarg>
#include <new>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "gui/draw/Display.h"
#include "gui/draw/wFont.h"
#include "reports/print/PrinterDisplay.h"
#include "reports/print/TablePrintObject.h"

namespace {

// Selects a font on the printer and, when another object, on the screen.
class PaneFontScope
{
public:
    // A screen equal to the printer is stored as null, so one display gets one push and one
    // matching pop. With a null font both ends do nothing. The font must outlive the scope.
    PaneFontScope(wFont* font, Display* printer, Display* screen)
        : m_font(font), m_printer(printer), m_screen(screen != printer ? screen : nullptr)
    {
        if (!m_font)
            return;
        if (m_printer)
            m_printer->PushFont(m_font);
        if (m_screen)
            m_screen->PushFont(m_font);
    }
    ~PaneFontScope()
    {
        if (!m_font)
            return;
        if (m_printer)
            m_printer->PopFont();
        if (m_screen)
            m_screen->PopFont();
    }

private:
    wFont* m_font;
    Display* m_printer;
    Display* m_screen;
};

}  // namespace

ReportPreviewPane::ReportPreviewPane(Window* parent, StdSize* layout, uint32_t style,
                                     PrinterDisplay* printer, bool)
    : PreviewPane(parent, layout, style, 512, printer)
{
    reportFont.faceName = u"Courier New";
    reportFont.pointSize = 12;
    reportFont.widthFactor = ReportFont::Normal;
    UpdateFont();
}

ReportPreviewPane::~ReportPreviewPane()
{
    delete paneFont;
}

// Builds the drawing font from reportFont, so it must run again after reportFont changes. It must
// not run inside a PaneFontScope, because the old font is deleted at once. Without a printer
// paneFont becomes null and the scopes select nothing.
void ReportPreviewPane::UpdateFont()
{
    delete paneFont;
    paneFont = m_printer ? reportFont.CreateFont(m_printer, true) : nullptr;
}

// Consecutive texts grow one text object; a new one starts when the stream is empty or ends in
// another kind, such as a table.
int32_t ReportPreviewPane::AddText(const char16_t* text)
{
    PrintObject* last = objects.Count() > 0 ? objects.At(objects.Count() - 1) : nullptr;
    if (last && last->kind == PrintObject::KindText)
        static_cast<TextPrintObject*>(last)->AddText(text);
    else
        objects.InsertAt(new TextPrintObject(text), -1);
    return 1;
}

// Index -1 appends. A null object is ignored, yet the result is still 1.
int32_t ReportPreviewPane::AddObject(PrintObject* object)
{
    if (object)
        objects.InsertAt(object, -1);
    return 1;
}

int32_t ReportPreviewPane::Printf(const char16_t* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    VokText text;
    text.FormatV(format, args);
    va_end(args);
    AddText(text.CStr());
    return text.Length();
}

// The cell goes to the table at the very end of the stream, as a body cell without colours, and
// the result is that column's cell count or -1. When the stream does not end in a table, nothing
// is stored and the text length is returned.
int32_t ReportPreviewPane::PrintfCell(int32_t column, int32_t cellFlags, const char16_t* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    VokText text;
    text.FormatV(format, args);
    va_end(args);
    PrintObject* last = objects.Count() > 0 ? objects.At(objects.Count() - 1) : nullptr;
    if (last && last->kind == PrintObject::KindTable)
        return static_cast<TablePrintObject*>(last)->AddCell(column, 0, cellFlags, text.CStr(),
                                                             nullptr, nullptr);
    return text.Length();
}

void ReportPreviewPane::Clear(bool invalidate)
{
    // The pages go first because they index into objects.
    pages.DeleteAll(true);
    pages.Clear();
    objects.DeleteAll(true);
    objects.Clear();
    if (invalidate)
        Invalidate(nullptr, true);
}

// Fills one page at a time from start, chooses its last index, stores the range and goes on behind
// it. The old pages are dropped before the printer check, so a failed run returns 0 and leaves
// nothing to paint.
int32_t ReportPreviewPane::Paginate(ProgressPane*, bool showErrors)
{
    pages.DeleteAll(true);
    pages.Clear();
    m_flags = 0;
    if (!m_printer || !m_printer->GetDC()) {
        if (showErrors)
            UiMessageBox(UiText(1666), UiText(1667), MB_ICONERROR);
        return 0;
    }
    Display* screen = GetDisplay();
    if (screen && screen != m_printer)
        screen->BeginPaint();
    // The inner block pops the fonts before EndPaint runs on the screen.
    Display* printer = m_printer;
    {
        PaneFontScope fonts(paneFont, printer, screen);
        const IntRect printable = m_printer->GetPrintableRect();
        // Layout comes before any measuring, since wrapping a table adds rows and so changes its
        // height.
        for (int32_t i = 0; i < objects.Count(); ++i)
            if (PrintObject* object = objects.At(i))
                object->Layout(printer, printable, m_flags);

        PageHeaderObject* header = nullptr;
        PageHeaderObject* footer = nullptr;
        int32_t start = 0;
        // A header or footer found at a page start leaves the stream and waits in its pending
        // slot, replacing an earlier one of its kind. Its height is then taken off the space of
        // the page.
        while (start < objects.Count()) {
            PrintObject* o = objects.At(start);
            if (o && (o->kind == PrintObject::KindHeader || o->kind == PrintObject::KindFooter)) {
                PageHeaderObject*& pending = o->kind == PrintObject::KindHeader ? header : footer;
                delete pending;
                pending = static_cast<PageHeaderObject*>(objects.RemoveAt(start, false));
                continue;
            }
            const int32_t limit = printable.bottom - (header ? header->GetHeight(printer, screen) : 0) -
                                  (footer ? footer->GetHeight(printer, screen) : 0);
            int32_t used = printable.top;
            int32_t hard = -1, firstChoice = -1, secondChoice = -1, lastFitting = -1;
            int32_t lastPlaced = start;
            bool hasContent = false;
            // Objects are placed until one reaches the limit, a hard break is met or the stream
            // ends. The soft break candidates are overwritten as the scan proceeds, so the latest
            // one on the page wins.
            for (int32_t b = start; b < objects.Count() && used < limit && hard < 0; ++b) {
                PrintObject* object = objects.At(b);
                if (!object)
                    continue;
                if (object->kind == PrintObject::KindPageBreak) {
                    // A break before any content is passed over, so it cannot produce an empty
                    // page.
                    if (hasContent) {
                        const int32_t mode = static_cast<PageBreakObject*>(object)->value;
                        if (mode == 0)
                            hard = b;
                        else if (mode == 1)
                            firstChoice = b;
                        else if (mode == 2)
                            secondChoice = b;
                    }
                    continue;
                }
                // The object may use what is left, minus one to stay strictly below the limit:
                // with limit 1000 and used 400 it is offered 599, which ends at 999.
                object->FitHeight(printer, screen, limit - used - 1);
                used += object->GetHeight(printer, screen);
                if (used < limit)
                    lastFitting = b;
                lastPlaced = b;
                hasContent = true;
            }
            int32_t end = -1;
            // Everything placed fits, so soft breaks are ignored. The page ends at the hard break
            // or at the end of the stream.
            if (used < limit) {
                end = hard >= 0 ? hard : objects.Count() - 1;
            } else if (firstChoice >= 0) {
                end = firstChoice;
            } else if (secondChoice >= 0) {
                end = secondChoice;
            } else {
                // The page overflowed without a soft break. The height of the last placed object
                // is taken back to learn how much room it had, and a table or text is then split
                // at that point.
                PrintObject* p = objects.At(lastPlaced);
                const int32_t pHeight = p ? p->GetHeight(printer, screen) : 0;
                used -= pHeight;
                int32_t fit = -1;
                if (p && p->kind == PrintObject::KindTable)
                    fit = static_cast<TablePrintObject*>(p)->RowsThatFit(printer, limit - used,
                                                                         limit - printable.top);
                else if (p && p->kind == PrintObject::KindText)
                    fit = static_cast<TextPrintObject*>(p)->LinesThatFit(printer, limit - used);
                if (fit >= 1) {
                    PrintObject* rest =
                        p->kind == PrintObject::KindTable
                            ? static_cast<PrintObject*>(
                                  new TablePrintObject(static_cast<TablePrintObject*>(p), fit))
                            : static_cast<PrintObject*>(
                                  new TextPrintObject(static_cast<TextPrintObject*>(p), fit));
                    // The remainder follows directly behind its first part, so the next page
                    // starts with it.
                    objects.InsertAt(rest, lastPlaced + 1);
                    end = lastPlaced;
                } else {
                    // Without a split the page ends before the overflowing object. If nothing
                    // fitted at all, that object is deleted and flagged, and the same start is
                    // tried again; this keeps the loop from standing still.
                    end = lastFitting;
                    if (end < 0) {
                        objects.RemoveAt(lastPlaced, true);
                        m_flags |= 1;
                        continue;
                    }
                }
            }
            if (end >= start) {
                const int32_t number = pages.Count() + 1;
                // Inserting shifts the indexes, so end moves along. A page 5 to 9 with both
                // becomes header 5, content 6 to 10, footer 11, and the next start is 12. A
                // repeating one is cloned for the next page before the original goes into the
                // stream.
                if (header) {
                    header->SetPageNumber(number);
                    PageHeaderObject* next = header->Repeats()
                                                 ? static_cast<PageHeaderObject*>(header->Clone())
                                                 : nullptr;
                    objects.InsertAt(header, start);
                    ++end;
                    header = next;
                }
                if (footer) {
                    footer->SetPageNumber(number);
                    PageHeaderObject* next = footer->Repeats()
                                                 ? static_cast<PageHeaderObject*>(footer->Clone())
                                                 : nullptr;
                    objects.InsertAt(footer, end + 1);
                    ++end;
                    footer = next;
                }
                pages.InsertAt(new ReportPage{start, end}, -1);
                start = end + 1;
            }
        }
        // Clones left over after the last page never entered the stream and are freed here.
        delete header;
        delete footer;
    }
    if (screen && screen != m_printer)
        screen->EndPaint();
    lastPage = pages.Count();
    // The lower bound comes last: page 5 of 3 becomes 3, while with no pages the value goes to 0
    // and then to 1.
    if (currentPage > lastPage)
        currentPage = lastPage;
    if (currentPage < 1)
        currentPage = 1;
    if (m_flags != 0 && showErrors)
        UiMessageBox(UiText(1668), UiText(290), MB_ICONERROR);
    return pages.Count();
}

LRESULT ReportPreviewPane::OnPaint(const WinMessage&)
{
    if (pages.Count() == 0 || !m_printer)
        return 0;
    Display* output = GetDisplay();
    if (!output)
        return 0;
    PaneFontScope fonts(paneFont, m_printer, output);
    if (currentPage < 0)
        currentPage = 1;
    if (currentPage >= 1 && currentPage <= lastPage && currentPage <= pages.Count()) {
        const IntRect printable = m_printer->GetPrintableRect();
        IntPoint position(printable.left, printable.top);
        const ReportPage* page = pages.At(currentPage - 1);
        // The index is also checked against the stream, which may have become shorter since
        // pagination.
        for (int32_t i = page->first; i <= page->last && i < objects.Count(); ++i) {
            PrintObject* object = objects.At(i);
            if (!object)
                continue;
            object->Print(m_printer, output, position);
            position.y += object->GetHeight(m_printer, output);
        }
    }
    return 1;
}

void ReportPreviewPane::OnPrintDone()
{
    // Posting returns at once; the parent handles the message later and finds the handle of this
    // pane in lParam.
    if (Window* parent = Parent())
        if (parent->Handle())
            PostMessageW(parent->Handle(), PrintFinishedMessage, 0, reinterpret_cast<LPARAM>(Handle()));
}
