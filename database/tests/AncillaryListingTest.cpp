/*
 * Checks the printed listing of one ancillary class, read back from the objects that
 * PrintClassListing adds to the printer. Their order matters to the checks: a heading text first,
 * then the table, then a page break, with the table left out when the class has no parts. Row 0 of
 * the table is its header, so the parts start at row 1.
 */
#include "testing/VokTest.h"

#include <string>

#include "database/ancillaries/AncillaryDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "reports/print/ObjectProperties.h"
#include "reports/print/QuickPrinter.h"
#include "reports/print/TablePrintObject.h"

namespace {

std::u16string CellText(const TablePrintObject& table, int32_t column, int32_t row)
{
    const CellObject* cell = table.Column(column)->cells.Items()[row];
    return Text(cell->text);
}

int32_t CellFlags(const TablePrintObject& table, int32_t column, int32_t row)
{
    return table.Column(column)->cells.Items()[row]->flags;
}

// The first object has to be a text with at least one line, since the cast and the index take that
// as given.
std::u16string LastLine(const QuickPrinter& printer)
{
    const TextPrintObject* text = static_cast<const TextPrintObject*>(printer.At(0));
    return Text(*text->lines.Items()[text->lines.Count() - 1]);
}

TEST(AncillaryListingTest, ClassTableSortedWithValueColumns)
{
    InstalledDatabase installed;
    AncillaryDatabase& parts = *installed.Database().ancillaries;
    // The parts get the numbers 1 to 3 in this order, so number 3 below is B2, which the listing
    // sorts into row 2.
    for (const char16_t* name : {u"b10", u"a", u"B2"}) {
        AncillaryPart* part = new AncillaryPart(3, name);
        part->costEach = 12.5;
        part->weightEach = 0.25;
        parts.AddAncillary(part);
    }
    parts.GetAncillary(3, true)->supplierGroupIndex = -1;
    parts.GetAncillary(3, true)->priceListIndex = -1;
    parts.GetAncillary(3, true)->supplierGroupName = u"Group";
    parts.GetAncillary(3, true)->priceListName = u"List";
    // A part of another class must not add a row: the header and three parts make the 4 rows
    // counted below.
    parts.AddAncillary(new AncillaryPart(1, u"other class"));

    QuickPrinter printer(u"job");
    ASSERT_TRUE(parts.PrintClassListing(printer, 3));
    ASSERT_EQ(printer.Count(), 3);
    EXPECT_EQ(LastLine(printer), IdText(1410) + u": ");
    ASSERT_EQ(printer.At(1)->kind, PrintObject::KindTable);
    const TablePrintObject& table = *static_cast<const TablePrintObject*>(printer.At(1));
    EXPECT_EQ(printer.At(2)->kind, PrintObject::KindPageBreak);

    // Without labour: cost each and weight each.
    ASSERT_EQ(table.ColumnCount(), 3);
    EXPECT_EQ(table.Column(0)->width, 20.0);
    EXPECT_EQ(table.Column(1)->width, 40.0);
    EXPECT_EQ(table.fontScale, 1.0);
    EXPECT_EQ(table.headerCells, 3);
    ASSERT_EQ(table.GetRowCount(), 4);
    EXPECT_EQ(CellText(table, 0, 0), IdText(173));
    EXPECT_EQ(CellText(table, 1, 0), Text(AncillaryPart::ValueLabel(AncillaryPart::CostEach)));
    EXPECT_EQ(CellFlags(table, 0, 0), 7);
    const ObjectProperties* header = table.Column(0)->cells.Items()[0]->properties;
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->backColour.Word(), RGBColour(192, 192, 192).Word());

    EXPECT_EQ(CellText(table, 0, 1), u"a");
    EXPECT_EQ(CellText(table, 0, 2), u"B2");
    EXPECT_EQ(CellText(table, 0, 3), u"b10");
    EXPECT_EQ(CellText(table, 1, 1), u"12.50");
    EXPECT_EQ(CellText(table, 2, 1), u"0.25");
    // B2 has index -1 for group and list but still holds their names, so its cost cell shows those
    // names between stars instead of 12.50.
    EXPECT_EQ(CellText(table, 1, 2), u"*Group: List*");
    EXPECT_EQ(CellFlags(table, 1, 2), 4);
    EXPECT_EQ(CellFlags(table, 1, 3), 6);
}

TEST(AncillaryListingTest, LabourViewsWidenTheTableAndEmptyClassesSayNone)
{
    InstalledDatabase installed;
    AncillaryDatabase& parts = *installed.Database().ancillaries;
    parts.AddAncillary(new AncillaryPart(5, u"Damper blade"));

    QuickPrinter wide(u"job");
    // This view brings in the labour values: nine columns in place of three, with the font scale
    // down from 1.0 to 0.75.
    ASSERT_TRUE(parts.PrintClassListing(wide, 5, 0x10));
    const TablePrintObject& table = *static_cast<const TablePrintObject*>(wide.At(1));
    EXPECT_EQ(table.ColumnCount(), 9);
    EXPECT_EQ(table.fontScale, 0.75);
    EXPECT_EQ(CellText(table, 8, 0),
              Text(AncillaryPart::ValueLabel(AncillaryPart::InstallTimePerLength)));

    // A class without parts still prints and returns true, but leaves two objects instead of
    // three.
    QuickPrinter empty(u"job");
    ASSERT_TRUE(parts.PrintClassListing(empty, 2));
    ASSERT_EQ(empty.Count(), 2);
    EXPECT_EQ(LastLine(empty), IdText(1267) + u": " + IdText(38));
    EXPECT_EQ(empty.At(1)->kind, PrintObject::KindPageBreak);
}

} // namespace
