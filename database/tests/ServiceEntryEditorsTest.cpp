/*
 * Checks the dialog that edits one service entry and the list view that shows the entries of a
 * service. The dialog test runs the real modal dialog: steps queued in ModalSteps fill grid cells
 * and press a button while Run is waiting, and the entry is then compared with its earlier state.
 * The view tests swap the modal editor for the runEditor callback, so a new entry can be accepted
 * or refused without a second dialog. Those tests call the view's commands directly and check both
 * the service's own entry array and the text of the rows, since the two must stay in step.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "database/services/EditServiceEntry.h"
#include "database/services/ServiceEntry.h"
#include "database/services/ServiceType.h"
#include "database/services/ServiceTypeView.h"
#include "database/tests/DatabaseTestSupport.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "core/UiMessage.h"
#include "gui/tests/ControlFixture.h"
#include "gui/tests/ModalSteps.h"
#include "item/CustomType.h"

namespace {

HWND EntryCellControl(EditServiceEntry& dialog, int32_t row)
{
    // Column 1 holds the editable value. The cast gives null both for a missing cell and for a
    // cell that is not a BoundCell, so callers have one failure case to test.
    BoundCell* cell = dynamic_cast<BoundCell*>(dialog.Grid()->GetCell(1, row));
    return cell ? cell->Control() : nullptr;
}

void EntrySetCellText(EditServiceEntry& dialog, int32_t row, const char16_t* text)
{
    HWND control = EntryCellControl(dialog, row);
    // A fatal assertion returns from this helper only. The calling step carries on and still
    // reaches its button click, so a missing control does not leave the modal dialog open.
    ASSERT_NE(nullptr, control) << "row " << row;
    // WCHAR and char16_t are both 16 bits wide on Windows, so the text can be passed on without
    // conversion.
    SetWindowTextW(control, reinterpret_cast<const WCHAR*>(text));
}

ServiceEntry EntryFixture()
{
    // Type id 2 is the one the tests register as "Pipe", so this entry shows as "Pipe/SA-1" in the
    // view's first two columns.
    ServiceEntry entry(2);
    entry.firstLayer = u"SA-1";
    entry.secondLayer = u"SA-2";
    entry.thirdLayer = u"SA-3";
    entry.sizeBlockLayer = u"SIZES";
    entry.colour = 5;
    entry.lineWeight = 25;
    entry.flag = 1;
    return entry;
}

void ExpectSameEntry(const ServiceEntry& a, const ServiceEntry& b)
{
    // The type id and the size block layer are compared separately, so a difference in them is
    // reported whether or not Equals takes them into account.
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a.serviceTypeId, b.serviceTypeId);
    EXPECT_EQ(Text(a.sizeBlockLayer), Text(b.sizeBlockLayer));
}

} // namespace

TEST(ServiceEntryEditorsTest, CancelLeavesTheEntryAndOkTakesTheEdits)
{
    // Created before the inner block and deleted after it, so the database, the type list and the
    // dialogs are all destroyed while the application object still exists.
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        InstalledDatabase db;
        CustomTypeList types;
        types.SetEntry(1, u"Duct");
        types.SetEntry(2, u"Pipe");
        const ServiceEntry original = EntryFixture();
        ServiceEntry entry = original;

        // Every cell edited, then Cancel: the entry is as it was.
        {
            EditServiceEntry dialog(nullptr, &entry, &types, false);
            // The steps must be queued before Run, which does not return until the dialog is
            // closed. They capture the dialog by reference and so share its block.
            ModalSteps steps({[&] {
                EntrySetCellText(dialog, EditServiceEntry::RowFirstLayer, u"Changed");
                EntrySetCellText(dialog, EditServiceEntry::RowSizeBlock, u"Other");
                EntrySetCellText(dialog, EditServiceEntry::RowLineWeight, u"50");
                ModalSteps::Click(dialog.Handle(), IDCANCEL);
            }});
            dialog.Run(true);
            EXPECT_FALSE(steps.Rescued());
            EXPECT_FALSE(dialog.IsAccepted());
        }
        ExpectSameEntry(original, entry);

        // The same edits with OK reach the entry; the rest is kept.
        {
            // Starts from the unchanged fixture, because the cancelled edits were dropped. The
            // line weight goes from 25 to 50, while SA-2, colour 5, flag 1 and type 2 below are
            // still the fixture's values.
            EditServiceEntry dialog(nullptr, &entry, &types, false);
            ModalSteps steps({[&] {
                EntrySetCellText(dialog, EditServiceEntry::RowFirstLayer, u"Changed");
                EntrySetCellText(dialog, EditServiceEntry::RowSizeBlock, u"Other");
                EntrySetCellText(dialog, EditServiceEntry::RowLineWeight, u"50");
                ModalSteps::Click(dialog.Handle(), IDOK);
            }});
            dialog.Run(true);
            EXPECT_FALSE(steps.Rescued());
            EXPECT_TRUE(dialog.IsAccepted());
        }
        EXPECT_EQ(u"Changed", Text(entry.firstLayer));
        EXPECT_EQ(u"Other", Text(entry.sizeBlockLayer));
        EXPECT_EQ(50, entry.lineWeight);
        EXPECT_EQ(u"SA-2", Text(entry.secondLayer));
        EXPECT_EQ(5, entry.colour);
        EXPECT_EQ(1, entry.flag);
        EXPECT_EQ(2, entry.serviceTypeId);

        // Read-only: the grid is disabled and OK changes nothing.
        const ServiceEntry shown = entry;
        // Recorded inside the step, while the grid window exists, and asserted once the dialog has
        // closed.
        bool gridDisabled = false;
        {
            EditServiceEntry dialog(nullptr, &entry, &types, true);
            ModalSteps steps({[&] {
                gridDisabled = !IsWindowEnabled(dialog.Grid()->Handle());
                ModalSteps::Click(dialog.Handle(), IDOK);
            }});
            dialog.Run(true);
            EXPECT_FALSE(steps.Rescued());
        }
        EXPECT_TRUE(gridDisabled);
        ExpectSameEntry(shown, entry);
    }
    delete app;
}

namespace {

// A service entry view in a modeless dialog, the editor answered by the test.
class ServiceTypeViewTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        // The view is created as a child of m_dialog, so the base set-up and Open have to come
        // first.
        ControlFixture::SetUp();
        Open();
        types.SetEntry(1, u"Duct");
        types.SetEntry(2, u"Pipe");
        view = new ServiceTypeView(m_dialog, nullptr, WS_CHILD | WS_VISIBLE, 300, &types, false);
        // Stands in for the editor dialog. With accept false it returns before touching the entry,
        // as a cancelled dialog would; otherwise it fills in type 1 and layer NEW, which the view
        // lists as "Duct/NEW".
        view->runEditor = [this](ServiceEntry& entry) {
            ++edits;
            if (!accept)
                return false;
            entry.serviceTypeId = 1;
            entry.firstLayer = u"NEW";
            return true;
        };
    }

    // Joins the first two columns of each row with a slash and the rows with commas, for example
    // "Pipe/SA-1,Duct/D-1". A view without rows gives an empty string.
    std::string Rows()
    {
        std::string s;
        for (int32_t row = 0; row < view->GetItemCount(); ++row)
            s += (row ? "," : "") + VokTestNarrow(view->GetItemText(row, 0).CStr()) + "/" +
                 VokTestNarrow(view->GetItemText(row, 1).CStr());
        return s;
    }

    InstalledDatabase db;
    CustomTypeList types;
    ServiceTypeView* view = nullptr;
    int32_t edits = 0;
    bool accept = true;
};

} // namespace

TEST(ServiceTypeViewTexts, ColumnsShowTypeNamesSwitchAndLineWeights)
{
    InstalledDatabase db;
    CustomTypeList types;
    types.SetEntry(2, u"Pipe");
    ServiceEntry entry = EntryFixture();
    struct Case { int32_t column; int32_t lineWeight; int32_t colour; const char16_t* text; };
    // Positive line weights are hundredths of a millimetre: 25 shows as 0.25mm and 150 as 1.50mm.
    // The negative values -1 and -3 get a text of their own instead of a measurement. Columns that
    // depend on neither weight nor colour use the fixture's values.
    const Case cases[] = {
        {0, 25, 5, u"Pipe"},      {3, 25, 5, u"5"},         {3, 25, 256, u"256"},
        {5, 25, 5, u"#66"},       {6, 25, 5, u"SIZES"},     {7, 25, 5, u"0.25mm"},
        {7, 150, 5, u"1.50mm"},   {7, -1, 5, u"#3609"},     {7, -3, 5, u"#1604"},
    };
    for (const Case& c : cases) {
        entry.lineWeight = c.lineWeight;
        entry.colour = c.colour;
        EXPECT_EQ(std::u16string(c.text), Text(ServiceTypeView::CellText(entry, c.column, &types)))
            << "column " << c.column << " weight " << c.lineWeight;
    }
    // The fixture's flag of 1 gave "#66" in this column; 0 selects the other text.
    entry.flag = 0;
    EXPECT_EQ(u"#65", Text(ServiceTypeView::CellText(entry, 5, &types)));
    // Only id 2 is registered here, so an id without a name gives an empty cell rather than a
    // number or a failure.
    entry.serviceTypeId = 9;
    EXPECT_EQ(u"", Text(ServiceTypeView::CellText(entry, 0, &types)));
}

TEST_F(ServiceTypeViewTest, CutAndPasteCarryEntriesToAnotherServiceWithEveryField)
{
    ServiceType from(1, u"Supply");
    *from.entries.At(from.AddEntry(2)) = EntryFixture();
    // AddEntry returns a position in the entries array. This pointer is taken after both
    // additions, so growing the array cannot affect it.
    ServiceEntry* second = from.entries.At(from.AddEntry(1));
    second->firstLayer = u"D-1";
    second->lineWeight = -1;
    ServiceType to(2, u"Extract");
    to.AddEntry(2);

    view->SetService(&from);
    ASSERT_EQ("Pipe/SA-1,Duct/D-1", Rows());
    // Row -1 stands for all rows, which is why two entries are cut next.
    view->Select(-1, false);
    EXPECT_EQ(2, view->CutSelected());
    EXPECT_EQ(0, from.entries.Count());
    EXPECT_EQ("", Rows());

    // Pasting does not look at item types: the target gets a second "Pipe".
    view->SetService(&to);
    EXPECT_EQ(2, view->Paste());
    ASSERT_EQ(3, to.entries.Count());
    const ServiceEntry fixture = EntryFixture();
    ExpectSameEntry(fixture, *to.entries.At(1));
    EXPECT_EQ(-1, to.entries.At(2)->lineWeight);
    // The leading "Pipe/" is the entry the target already had, with no first layer. Pasted entries
    // follow it in the order they were cut.
    EXPECT_EQ("Pipe/,Pipe/SA-1,Duct/D-1", Rows());
    // The clipboard keeps its own copies.
    EXPECT_EQ(2, view->Clipboard().Count());
    EXPECT_NE(to.entries.At(1), view->Clipboard().Items()[0]);
}

TEST_F(ServiceTypeViewTest, NewCancelledLeavesNoEntryAndDeleteAsksFirst)
{
    ServiceType service(1, u"Supply");
    *service.entries.At(service.AddEntry(2)) = EntryFixture();
    view->SetService(&service);

    accept = false;
    // A refused editor must leave neither a half-made entry in the service nor an extra row in the
    // view.
    EXPECT_FALSE(view->NewEntry());
    EXPECT_EQ(1, service.entries.Count());
    EXPECT_EQ(1, view->GetItemCount());

    accept = true;
    EXPECT_TRUE(view->NewEntry());
    ASSERT_EQ(2, service.entries.Count());
    EXPECT_EQ("Pipe/SA-1,Duct/NEW", Rows());
    EXPECT_TRUE(view->IsSelected(1));

    // No at the confirmation keeps the entry; Yes deletes it.
    for (int32_t answer : {IDNO, IDYES}) {
        // A static can be read inside the handler without a capture, so the lambda stays free of
        // captures while its answer changes from one pass to the next.
        static int32_t s_answer;
        s_answer = answer;
        UiMessageHandler before = SetUiMessageHandler(
            [](const UiMessageRequest&) -> int32_t { return s_answer; });
        view->SelectOnly(0, false);
        const int32_t deleted = view->DeleteSelected(true);
        // Put back straight after the deletion, so the canned answer cannot reach any later
        // message.
        SetUiMessageHandler(before);
        EXPECT_EQ(answer == IDYES ? 1 : 0, deleted);
    }
    ASSERT_EQ(1, service.entries.Count());
    EXPECT_EQ(u"NEW", Text(service.entries.At(0)->firstLayer));
    EXPECT_EQ("Duct/NEW", Rows());

    // Read-only: only edit is offered.
    ServiceTypeView& shown = *new ServiceTypeView(m_dialog, nullptr, WS_CHILD, 301, &types, true);
    shown.SetService(&service);
    // Everything is selected first, so an empty selection cannot be the reason why Cut, Copy and
    // Delete are disabled.
    shown.Select(-1, false);
    EXPECT_TRUE(shown.IsCommandEnabled(ServiceTypeView::CmdEdit));
    for (int32_t command : {ServiceTypeView::CmdCut, ServiceTypeView::CmdCopy,
                            ServiceTypeView::CmdPaste, ServiceTypeView::CmdDelete,
                            ServiceTypeView::CmdNew})
        EXPECT_FALSE(shown.IsCommandEnabled(command)) << command;
    // Called directly, past the disabled commands: the methods themselves must refuse on a
    // read-only view as well.
    EXPECT_FALSE(shown.NewEntry());
    EXPECT_EQ(0, shown.CutSelected());
    EXPECT_EQ(1, service.entries.Count());
}
