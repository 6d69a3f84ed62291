/*
 * Tests the dialog that edits the drawing bands of a connector. The dialog works on a copy of the
 * bands, and Accept sorts that copy and stores it in the connector, so leaving without Accept
 * changes nothing. DrawSpecProbe replaces questions and clipboard, which lets most tests call the
 * dialog's methods without opening a window. Rows count from 0 and values from 1, with values 1
 * and 2 as limits. The last test runs the real window and clicks its buttons.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/Application.h"

#include "database/ConnectorInfo.h"
#include "database/EditConnDrawSpec.h"
#include "database/tests/DatabaseTestSupport.h"
#include "gui/tests/ModalSteps.h"
#include "gui/views/ListView.h"

namespace {

// The dialog without its window: questions are answered and the clipboard
// is a text of its own.
class DrawSpecProbe : public EditConnDrawSpec
{
public:
    DrawSpecProbe(ConnectorInfo* connector, bool readOnly = false)
        : EditConnDrawSpec(nullptr, connector, readOnly)
    {
    }

    // Questions are kept in the order asked, and all of them get the same answer until a test
    // changes it.
    std::vector<std::u16string> questions;
    bool answer = true;
    VokText clipboard;

protected:
    bool AskYesNo(const VokText& text, int32_t, uint32_t) override
    {
        questions.push_back(Text(text));
        return answer;
    }
    VokText ReadClipboard() const override { return clipboard; }
    void WriteClipboard(const VokText& text) override { clipboard = text; }
};

// Bands with limits (value 1, value 2); value 3 numbers them.
void SetBands(ConnectorInfo& c, std::initializer_list<std::pair<double, double>> limits)
{
    // Clears the bands first, so that row 0 is the first pair passed in.
    c.drawSpec.DeleteRules();
    double n = 1;
    for (const auto& limit : limits) {
        SpecCauseEffect* band = c.drawSpec.AddRule(-1);
        band->ValueOf(1) = limit.first;
        band->ValueOf(2) = limit.second;
        // Numbers the bands from 1 in the order given. After a sort, value 3 still tells which
        // band a row came from.
        band->ValueOf(3) = n++;
    }
}

std::vector<int32_t> Columns(const EditConnDrawSpec& dialog)
{
    DynArray<int32_t> columns(dialog.Columns());
    std::vector<int32_t> out;
    for (int32_t i = 0; i < columns.Count(); ++i)
        out.push_back(columns.At(i));
    return out;
}

// Value 1 of each row from top to bottom, which is enough to check the order of the table.
std::vector<double> FirstLimits(const EditConnDrawSpec& dialog)
{
    std::vector<double> out;
    for (int32_t row = 0; row < dialog.RowCount(); ++row)
        out.push_back(dialog.ValueAt(row, 1));
    return out;
}

std::vector<int32_t> Selected(const EditConnDrawSpec& dialog)
{
    DynArray<int32_t> rows;
    dialog.GetSelectedRows(rows);
    std::vector<int32_t> out;
    for (int32_t i = 0; i < rows.Count(); ++i)
        out.push_back(rows.At(i));
    return out;
}

// Passes the rows on in the order given, which matters to CopyRows: it writes them in that order
// and not from top to bottom.
void Select(EditConnDrawSpec& dialog, std::initializer_list<int32_t> rows)
{
    DynArray<int32_t> chosen;
    for (int32_t row : rows)
        chosen.InsertAt(row, -1);
    dialog.SelectRows(chosen);
}

} // namespace

TEST(ConnectorDrawSpecEditTest, ColumnsFollowShapeAndStyle)
{
    InstalledDatabase db;
    RectangularConnector rect;
    CircularConnector round;
    OvalConnector oval;
    // The numbers are those of the values shown, from left to right. A round connector has no
    // column for value 2, its second limit, and shows value 9 instead; the oval has both. Style 5
    // puts value 10 after value 3 on the rectangular one, and style 3 takes 6 and 7 from the round
    // one.
    struct Case { ConnectorInfo* c; int32_t style; std::vector<int32_t> columns; };
    const Case cases[] = {
        {&rect, 0, {1, 2, 3, 4, 5, 6, 7}},
        {&rect, 5, {1, 2, 3, 10, 4, 5, 6, 7}},
        {&round, 0, {1, 9, 3, 4, 5, 8, 6, 7}},
        {&round, 3, {1, 9, 3, 4, 5, 8}},
        {&oval, 1, {1, 2, 9, 3, 4, 5, 8, 6, 7}},
    };
    for (const Case& k : cases) {
        k.c->drawStyle = k.style;
        DrawSpecProbe dialog(k.c);
        EXPECT_EQ(Columns(dialog), k.columns) << "shape " << k.c->shape << " style " << k.style;
    }
    rect.drawStyle = 2;
    EXPECT_EQ(EditConnDrawSpec::CaptionOf(&rect, 6), 5339);
    EXPECT_EQ(EditConnDrawSpec::CaptionOf(&rect, 7), 1047);
    round.drawStyle = 4;
    EXPECT_EQ(EditConnDrawSpec::CaptionOf(&round, 8), 5341);

    EXPECT_EQ(Text(EditConnDrawSpec::SideMaskText(0)), u"#38");
    EXPECT_EQ(Text(EditConnDrawSpec::SideMaskText(15)), u"#2026");
    // Each bit stands for one side. The pairs 5 (1 + 4) and 10 (2 + 8) have a text of their own,
    // as do none and all four; 3 (1 + 2) and 12 (4 + 8) are put together from two texts.
    EXPECT_EQ(Text(EditConnDrawSpec::SideMaskText(5)), u"#2593");
    EXPECT_EQ(Text(EditConnDrawSpec::SideMaskText(10)), u"#2592");
    EXPECT_EQ(Text(EditConnDrawSpec::SideMaskText(3)), u"#1189+#1352");
    EXPECT_EQ(Text(EditConnDrawSpec::SideMaskText(12)), u"#1191+#1353");
}

TEST(ConnectorDrawSpecEditTest, CancelLeavesTheConnectorAndOkStoresTheCopy)
{
    InstalledDatabase db;
    RectangularConnector rect;
    SetBands(rect, {{600, 0}, {300, 0}});
    {
        DrawSpecProbe dialog(&rect);
        dialog.AddRow();
        dialog.SetValueAt(2, 1, 1000);
        EXPECT_EQ(dialog.RowCount(), 3);
        // Cancel: the dialog goes without Accept.
    }
    // The added row existed in the dialog's copy. The connector still has two bands, and in their
    // unsorted order with 600 first.
    EXPECT_EQ(rect.drawSpec.rules.Count(), 2);
    EXPECT_EQ(rect.drawSpec.rules.At(0)->ValueOf(1), 600);

    DrawSpecProbe dialog(&rect);
    dialog.AddRow();
    // Adding sorts first, then appends a band of zeros and selects it.
    EXPECT_EQ(FirstLimits(dialog), (std::vector<double>{300, 600, 0}));
    EXPECT_EQ(Selected(dialog), (std::vector<int32_t>{2}));
    // The new band has to get a limit, as a band with limits of 0 would sort to the top and fit no
    // real size.
    dialog.SetValueAt(2, 1, 1000);
    dialog.SetValueAt(2, 4, 7.5);
    EXPECT_EQ(dialog.Accept(), 0);
    EXPECT_TRUE(dialog.questions.empty());
    ASSERT_EQ(rect.drawSpec.rules.Count(), 3);
    EXPECT_EQ(rect.drawSpec.kind, SpecInfo::KindConnectorDrawing);
    // 900 is over 600 and falls into the new band up to 1000, which has 7.5 as value 4. Next, 500
    // falls into the band of 600, the first one set, so its value 3 is 1.
    EXPECT_EQ(rect.GetDrawValue(900, 100, 4), 7.5);
    EXPECT_EQ(rect.GetDrawValue(500, 100, 3), 1);
}

TEST(ConnectorDrawSpecEditTest, DuplicateBandsAskBeforeOk)
{
    InstalledDatabase db;
    CircularConnector round;
    // The limits 200 and 200.0004 are equal within the tolerance, and value 2 does not separate
    // bands of a round connector. The first and third band therefore count as duplicates.
    SetBands(round, {{200, 20}, {400, 0}, {200.0004, 10}});
    DrawSpecProbe refused(&round);
    refused.answer = false;
    EXPECT_EQ(refused.Accept(), 1);
    ASSERT_EQ(refused.questions.size(), 1u);
    EXPECT_EQ(refused.questions[0], u"#6498\n\n#1492?");
    // The table was sorted before the check, so the duplicates now stand next to each other in
    // rows 0 and 1 and are selected for the user.
    EXPECT_EQ(Selected(refused), (std::vector<int32_t>{0, 1}));
    EXPECT_FALSE(refused.IsAccepted());
    // After a refusal the connector keeps its old order, with 400 still in second place.
    EXPECT_EQ(round.drawSpec.rules.At(0)->ValueOf(1), 200);
    EXPECT_EQ(round.drawSpec.rules.At(1)->ValueOf(1), 400);

    DrawSpecProbe confirmed(&round);
    EXPECT_EQ(confirmed.Accept(), 0);
    EXPECT_EQ(confirmed.questions.size(), 1u);
    // Equal first limits are ordered by value 2, so the band with 10 comes first and the one with
    // 20 second.
    EXPECT_EQ(round.drawSpec.rules.At(1)->ValueOf(2), 20);

    // The same limits on a rectangular connector differ in value 2.
    RectangularConnector rect;
    SetBands(rect, {{200, 20}, {200, 10}});
    DrawSpecProbe plain(&rect);
    EXPECT_EQ(plain.Accept(), 0);
    EXPECT_TRUE(plain.questions.empty());
    EXPECT_EQ(rect.drawSpec.rules.At(0)->ValueOf(2), 10);
}

TEST(ConnectorDrawSpecEditTest, CopyAndPasteRowsAsText)
{
    InstalledDatabase db;
    db.Setup().decimalPlaces = 1;
    RectangularConnector rect;
    SetBands(rect, {{300, 200}, {600, 400}, {900, 0}});
    // Makes each row differ in values 4 to 7: row 2 gets 4.5, 5.5, 6.5 and 7.5.
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t n = 4; n <= 7; ++n)
            rect.drawSpec.rules.At(row)->ValueOf(n) = n + row / 4.0;

    DrawSpecProbe dialog(&rect);
    Select(dialog, {2, 0});
    dialog.CopyRows();
    // Numbers have one decimal more than the setup asks for, so 1 gives "900.00". Row 2 comes
    // first because it was selected first.
    EXPECT_EQ(Text(dialog.clipboard),
              u"900.00, 0.00, 3.00, 4.50, 5.50, 6.50, 7.50, \n"
              u"300.00, 200.00, 1.00, 4.00, 5.00, 6.00, 7.00, \n");

    // Pasting into a filled table appends unsorted and selects the new rows.
    dialog.clipboard = u"700, 50, 9\r\n\r\n100,\"20\"\n";
    // The blank line is skipped, quotes around a number are dropped, and values not given stay 0.
    // Two bands are added and the count is returned.
    EXPECT_EQ(dialog.PasteText(dialog.clipboard), 2);
    EXPECT_EQ(FirstLimits(dialog), (std::vector<double>{300, 600, 900, 700, 100}));
    EXPECT_EQ(Selected(dialog), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(dialog.ValueAt(3, 3), 9);
    EXPECT_EQ(dialog.ValueAt(4, 2), 20);
    EXPECT_EQ(dialog.ValueAt(4, 3), 0.0);

    // Into an empty table the pasted bands are sorted.
    RectangularConnector empty;
    // The bands of a new connector are removed, as sorting on paste depends on the table being
    // empty.
    empty.drawSpec.DeleteRules();
    DrawSpecProbe fresh(&empty);
    EXPECT_EQ(fresh.PasteText(VokText(u"900, 0, 1\n300, 0, 2\n600, 0, 3")), 3);
    EXPECT_EQ(FirstLimits(fresh), (std::vector<double>{300, 600, 900}));
    EXPECT_EQ(fresh.ValueAt(0, 3), 2);
    EXPECT_EQ(Selected(fresh), (std::vector<int32_t>{0, 1, 2}));
}

TEST(ConnectorDrawSpecEditTest, DeleteAsksWithLimitsOrCount)
{
    InstalledDatabase db;
    db.Setup().decimalPlaces = 0;
    RectangularConnector rect;
    SetBands(rect, {{300, 200}, {600, 400}, {900, 0}, {1200, 0}});
    DrawSpecProbe dialog(&rect);

    // One row is asked about by its limits, several rows by their count.
    Select(dialog, {1});
    dialog.answer = false;
    dialog.DeleteRows(true);
    ASSERT_EQ(dialog.questions.size(), 1u);
    EXPECT_EQ(dialog.questions[0], u"#1598 <= 600.0 x 400.0\n\n#1492?");
    EXPECT_EQ(dialog.RowCount(), 4);

    dialog.answer = true;
    // The rows are chosen out of order. Row 1 with 600 must be the one left, so deleting one row
    // may not shift the others still to be deleted.
    Select(dialog, {3, 0, 2});
    dialog.DeleteRows(true);
    EXPECT_EQ(dialog.questions.back(), u"#266 3 #1957");
    EXPECT_EQ(FirstLimits(dialog), (std::vector<double>{600}));

    // Cut copies first and does not ask.
    Select(dialog, {0});
    dialog.CutRows();
    EXPECT_EQ(dialog.questions.size(), 2u);
    EXPECT_EQ(dialog.RowCount(), 0);
    EXPECT_EQ(Text(dialog.clipboard), u"600.0, 400.0, 2.0, 0.0, 0.0, 0.0, 0.0, \n");
    // The dialog's table is empty by now, but without Accept the connector keeps its four bands.
    EXPECT_EQ(rect.drawSpec.rules.Count(), 4);
}

TEST(ConnectorDrawSpecEditTest, ReadOnlyChangesNothing)
{
    InstalledDatabase db;
    RectangularConnector rect;
    SetBands(rect, {{600, 0}, {300, 0}});
    DrawSpecProbe dialog(&rect, true);
    dialog.AddRow();
    dialog.PasteText(VokText(u"100, 0, 1\n"));
    Select(dialog, {0});
    dialog.DeleteRows(true);
    // None of the calls above may have an effect. Row 0 still holds band 1, so AddRow did not even
    // sort.
    dialog.SetValueAt(0, 3, 42);
    EXPECT_EQ(dialog.RowCount(), 2);
    EXPECT_EQ(dialog.ValueAt(0, 3), 1);
    EXPECT_TRUE(dialog.questions.empty());
    EXPECT_FALSE(dialog.CanChange());
    EXPECT_TRUE(dialog.CanCopy());
    // Accept succeeds so that the dialog can close, but it stores nothing: the connector still
    // starts with 600, not the sorted 300.
    EXPECT_EQ(dialog.Accept(), 0);
    EXPECT_EQ(rect.drawSpec.rules.At(0)->ValueOf(1), 600);
}

TEST(ConnectorDrawSpecEditTest, WindowShowsTheBandsAndCancelKeepsTheConnector)
{
    // Made before the inner block and deleted after it, so that the database and the dialogs are
    // gone before the application is.
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        InstalledDatabase db;
        RectangularConnector rect(u"Flange");
        rect.drawStyle = 5;
        SetBands(rect, {{600, 0}, {300, 0}, {900, 0}});
        // The steps store what they see here, and the checks follow once the dialog has closed.
        std::u16string title;
        int32_t rows = -1;
        int32_t columns = -1;
        std::vector<double> sorted;
        {
            DrawSpecProbe dialog(&rect);
            // Set up before Run, which does not return until the dialog closes; the steps act on
            // the window in the meantime. The last click has to close it.
            ModalSteps steps({[&] {
                HWND h = dialog.Handle();
                WCHAR text[128] = {};
                GetWindowTextW(h, text, 128);
                // WCHAR and char16_t are both 16 bits wide on Windows, so the text can be taken
                // over as it is.
                title = reinterpret_cast<const char16_t*>(text);
                HWND grid = GetDlgItem(h, EditConnDrawSpec::IdGrid);
                rows = int32_t(ListView_GetItemCount(grid));
                columns = int32_t(Header_GetItemCount(ListView_GetHeader(grid)));
                ModalSteps::Click(h, EditConnDrawSpec::IdSort);
                sorted = FirstLimits(dialog);
                ModalSteps::Click(h, IDCANCEL);
            }});
            dialog.Run(true);
            EXPECT_FALSE(steps.Rescued());
            EXPECT_FALSE(dialog.IsAccepted());
        }
        EXPECT_EQ(title, u"#132 \"Flange\" #5126");
        EXPECT_EQ(rows, 3);
        // Eight columns, as a rectangular connector of style 5 also shows value 10.
        EXPECT_EQ(columns, 8);
        EXPECT_EQ(sorted, (std::vector<double>{300, 600, 900}));
        EXPECT_EQ(rect.drawSpec.rules.At(0)->ValueOf(1), 600) << "Cancel keeps the connector";

        DrawSpecProbe dialog(&rect);
        // The step refers to the dialog, so the dialog is declared first and outlives it.
        ModalSteps steps({[&] { ModalSteps::Click(dialog.Handle(), IDOK); }});
        dialog.Run(true);
        EXPECT_TRUE(dialog.IsAccepted());
        // OK stores the bands sorted even though the sort button was not clicked this time.
        EXPECT_EQ(rect.drawSpec.rules.At(0)->ValueOf(1), 300);
    }
    delete app;
}
