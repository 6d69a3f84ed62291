/*
 * Tests a whole print run: text goes into a preview pane, is divided into pages, sent to the PDF
 * printer and read back from the file.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "core/UiMessage.h"
#include "gui/window/Window.h"
#include "reports/print/PrintJob.h"
#include "reports/print/PrinterDisplay.h"
#include "reports/print/ReportPreviewPane.h"
#include "reports/print/TablePrintObject.h"
#include "reports/tests/PdfOutput.h"

namespace {

// Makes a title that differs between runs, since the PDF is looked up by the start of its name.
std::string UniqueTitle(const char* what)
{
    return std::string(what) + "_" + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(GetTickCount());
}

std::u16string Wide(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

} // namespace

TEST(PrintRunTest, PagesReachThePdfPrinter)
{
    PrinterDisplay printer(static_cast<const char16_t*>(nullptr));
    ASSERT_TRUE(printer.SelectPrinter(u"PDF"));
    ASSERT_NE(nullptr, printer.GetDC());
    // The pane is given a pointer to the printer, which is declared first and so outlives it.
    ReportPreviewPane pane(nullptr, nullptr, WS_POPUP, &printer, false);
    for (int i = 0; i < 120; ++i)
        pane.Printf(u"Line %i of the sample\n", i + 1);
    const int32_t pages = pane.Paginate(nullptr, false);
    // 120 lines have to run past one page, or the page count would prove little.
    ASSERT_GE(pages, 2);
    const std::string title = UniqueTitle("VokRun");
    ASSERT_TRUE(pane.Print(Wide(title).c_str(), false, nullptr));
    const std::string pdf = pdftest::WaitFor(title, 30000);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(pages, pdftest::PageCount(pdf));
    const std::string text = pdftest::Text(pdf);
    EXPECT_NE(std::string::npos, text.find("Line 1 of the sample"));
    EXPECT_NE(std::string::npos, text.find("Line 120 of the sample"));
    pdftest::Remove(pdf);
}
