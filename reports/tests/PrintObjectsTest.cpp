/*
 * Tests the objects that a report is built from before it is laid out on pages: running text, page
 * breaks and tables. Text arrives in pieces and is split into lines, with the last line left open
 * for the next piece, and QuickPrinter builds on this until another object comes in between. Table
 * cells are added column by column, so columns may differ in length, and the tests check how rows,
 * borders and copies deal with that.
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>
#include <vector>

#include "reports/print/ObjectProperties.h"
#include "reports/print/QuickPrinter.h"
#include "reports/print/TablePrintObject.h"

namespace {

// Copies the lines into plain strings so that a whole text can be compared in one step.
std::vector<std::u16string> Lines(const TextPrintObject& text)
{
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < text.lines.Count(); ++i)
        out.push_back(text.lines.Items()[i]->CStr());
    return out;
}

TEST(PrintObjectsTest, TextPiecesJoinTheOpenLine)
{
    // A line break closes a line and opens an empty one, which the next piece fills. So "a\n"
    // followed by "b" gives two lines, while "a\nb" followed by "c" gives "a" and "bc".
    struct Case {
        std::vector<const char16_t*> texts;
        std::vector<std::u16string> lines;
    } cases[] = {
        {{u"a\nb", u"c"}, {u"a", u"bc"}},
        {{u"a\n", u"b"}, {u"a", u"b"}},
        {{u"\nName: ", u"none"}, {u"", u"Name: none"}},
        {{u"", u"x"}, {u"x"}},
    };
    for (const Case& c : cases) {
        TextPrintObject text;
        for (const char16_t* piece : c.texts)
            text.AddText(piece);
        EXPECT_EQ(Lines(text), c.lines);
    }
    TextPrintObject counted;
    EXPECT_EQ(counted.AddText(u"a\nb\nc"), 3);
    EXPECT_EQ(counted.AddText(nullptr), 0);
}

TEST(PrintObjectsTest, QuickPrinterKeepsTextTogetherBetweenObjects)
{
    QuickPrinter printer(u"Title");
    printer.PrintText(u"\n%s: ", u"Bolts");
    printer.PrintText(u"%i", 3);
    // An object in between closes the running text, so the text after it starts a new object:
    // three in all for three texts and a break.
    printer.Add(new PageBreakObject(1));
    printer.PrintText(u"next");
    ASSERT_EQ(printer.Count(), 3);
    EXPECT_EQ(Lines(*static_cast<TextPrintObject*>(printer.At(0))),
              (std::vector<std::u16string>{u"", u"Bolts: 3"}));
    EXPECT_EQ(static_cast<PageBreakObject*>(printer.At(1))->value, 1);
    EXPECT_EQ(printer.At(2)->kind, PrintObject::KindText);
}

TEST(PrintObjectsTest, TableCellsRowsAndBorders)
{
    TablePrintObject table;
    // Without columns a cell is refused with -1, and there is no last row to give borders to.
    EXPECT_EQ(table.AddCellText(0, u"no column"), -1);
    EXPECT_EQ(table.SetLastRowBorders(2), 0);
    table.AddColumn(new TableColumn(50, -1, -3));
    table.AddColumn(new TableColumn(50, 1, 0));
    EXPECT_EQ(table.Column(0)->margin, 1);

    const RGBColour grey(192, 192, 192);
    // The result is the number of cells now in that column, so the first cell in either column
    // gives 1 and the second in column 0 gives 2. A column that does not exist gives -1.
    EXPECT_EQ(table.AddCell(0, 1, 7, u"Name", &grey, nullptr), 1);
    EXPECT_EQ(table.AddCell(1, 1, 7, u"Cost", nullptr, nullptr), 1);
    EXPECT_EQ(table.AddCell(0, 0, 4, u"a", nullptr, nullptr), 2);
    EXPECT_EQ(table.AddCell(2, 0, 4, u"bad", nullptr, nullptr), -1);
    EXPECT_EQ(table.headerCells, 2);
    EXPECT_EQ(table.GetRowCount(), 2);

    const CellObject* header = table.Column(0)->cells.Items()[0];
    // A cell has properties of its own once a colour is given; the colour left out takes the
    // default. Without colours the pointer stays null, so it must be checked before use.
    ASSERT_NE(header->properties, nullptr);
    EXPECT_EQ(header->properties->backColour.Word(), grey.Word());
    EXPECT_EQ(header->properties->textColour.Word(), ObjectProperties().textColour.Word());
    EXPECT_EQ(table.Column(1)->cells.Items()[0]->properties, nullptr);

    // The short column has no cell in the last row.
    EXPECT_EQ(table.SetLastRowBorders(CellObject::Bottom), 1);
    EXPECT_EQ(table.Column(0)->cells.Items()[1]->flags, 6);
    EXPECT_EQ(table.Column(1)->cells.Items()[0]->flags, 7);
    EXPECT_TRUE(table.CloseColumns());

    CellObject* cell = table.Column(0)->cells.At(1);
    // SetBorders returns the flags it replaces, here 6, and does not take over the separator bit.
    EXPECT_EQ(cell->SetBorders(CellObject::Top | CellObject::Separator), 6);
    EXPECT_EQ(cell->flags, CellObject::Top);

    table.SetTitle(u"Listing", 7, nullptr, nullptr);
    std::unique_ptr<TablePrintObject> copy(static_cast<TablePrintObject*>(table.Clone()));
    ASSERT_EQ(copy->ColumnCount(), 2);
    EXPECT_EQ(copy->headerCells, 2);
    EXPECT_EQ(std::u16string(copy->title->text.CStr()), u"Listing");
    // The copy is deep: it has cells of its own with the same content.
    EXPECT_NE(copy->Column(0)->cells.Items()[0], table.Column(0)->cells.Items()[0]);
    EXPECT_EQ(copy->Column(0)->cells.Items()[0]->properties->backColour.Word(), grey.Word());
    table.SetTitle(u"", 0, nullptr, nullptr);
    EXPECT_EQ(table.title, nullptr);
}

} // namespace
