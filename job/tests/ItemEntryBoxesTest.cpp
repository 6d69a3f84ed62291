// The connector, seam and damper boxes of item entry, and the connectors
// page of the item property dialog that shows the first two.
#include "testing/VokTest.h"
#include "testing/VokTestPicture.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "database/ConnectorInfo.h"
#include "database/DbCombo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/DamperDatabase.h"
#include "database/ancillaries/DamperInfo.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dataviews/ValueListCell.h"
#include "gui/tests/ModalSteps.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "job/itemprops/ItemConnectorBox.h"
#include "job/itemprops/ItemDamperBox.h"
#include "job/itemprops/ItemEntryCells.h"
#include "job/itemprops/ItemPropertyOther.h"
#include "job/itemprops/ItemPropertyPages.h"
#include "job/itemprops/ItemSeamBox.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// Handles what is waiting for any window of this thread and returns when the queue is empty,
// without blocking. Posted keys take effect here.
void BoxesPump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Lets a message request pass with OK, so that no test stops to wait for a user.
int32_t BoxesQuietBox(const UiMessageRequest&)
{
    return IDOK;
}

// A fitting that can be double-walled.
class BoxesDoubleWallProbe : public ProbeStraight
{
public:
    using ProbeStraight::ProbeStraight;
    bool CanDoubleWall() override { return true; }
};

std::string BoxesText(MultiBox* box, int32_t column, int32_t row)
{
    BoundCell* cell = dynamic_cast<BoundCell*>(box->GetCell(column, row));
    return cell ? VokTestNarrow(cell->DisplayText().CStr()) : "<none>";
}

// Gives the tests a small database, a visible host window for the boxes and an item with a
// double-wall probe as its pattern. Tests add ends, seams and dampers to the item first and then
// build a box on it.
class ItemEntryBoxesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        RegisterItemClasses();
        RegisterProbe();
        previousBox = SetUiMessageHandler(&BoxesQuietBox);
        // The fixture's database takes over as the current one. TearDown must restore the earlier
        // pointer before this member is destroyed.
        previous = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        // Definitions refer to entries by number, counted from 1 in the order added: Slip 1, Drive
        // 2, Flange 3. The cells list them by name instead, so moving one entry in a cell need not
        // change the number by one.
        for (const char16_t* name : {u"Slip", u"Drive", u"Flange"})
            database.connectors.AddEntry(new RectangularConnector(name));
        CircularConnector* round = new CircularConnector(u"Spigot");
        database.connectors.AddEntry(round);
        for (const char16_t* name : {u"Pittsburgh", u"Button punch"})
            database.seams.AddEntry(new SeamInfo(name));
        for (const char16_t* name : {u"Blade", u"Iris"}) {
            DamperInfo* damper = new DamperInfo;
            damper->name = name;
            database.dampers->Add(damper);
        }
        host = new Pane(nullptr, StdSize::FromRect({40, 40, 520, 240}), WS_POPUP | WS_BORDER, 0);
        ShowWindow(host->Handle(), SW_SHOW);
        probe = new BoxesDoubleWallProbe(866);
        probe->SetItem(&item);
        // Item and probe point at each other. A test that swaps the probe has to renew both links.
        item.pattern = probe;
    }
    void TearDown() override
    {
        delete host;
        VokDatabase::SetCurrent(previous);
        SetUiMessageHandler(previousBox);
        delete app;
    }

    // Adds equal but separate definitions to the item and its skin, so row i means the same end in
    // both lists. The inner one is returned. Shape 0 makes an end that cannot be edited.
    ConnDef* AddEnd(int32_t shape, const char16_t* name, int32_t connector)
    {
        ConnDef* end = new ConnDef(connector, name, shape, 0);
        item.connectors.InsertAt(end, -1);
        item.skinConnectors.InsertAt(new ConnDef(connector, name, shape, 0), -1);
        return end;
    }
    // The flags go to the inner seam alone. Its skin partner keeps its defaults, so a fixed inner
    // seam can sit beside an editable skin seam.
    SeamDef* AddSeam(int32_t seam, const char16_t* name, int32_t flags)
    {
        SeamDef* def = new SeamDef(seam, 0, 1, name);
        def->flags = flags;
        item.seams.InsertAt(def, -1);
        SeamDef* skin = new SeamDef(seam, 0, 1, name);
        item.skinSeams.InsertAt(skin, -1);
        return def;
    }
    // Moves the entry chosen in a connector or seam cell (listed by name) up
    // by one, with the keyboard.
    static void ChoosePrevious(MultiBox* box, int32_t column, int32_t row)
    {
        // By name the connectors run Drive, Flange, Slip, so one step up from Slip (1) gives
        // Flange (3). For seams, Button punch stands before Pittsburgh, so the step leads from 1
        // to 2. The key is posted and then pumped, which lets the caller check the definition
        // right away.
        DatabaseCell* cell = dynamic_cast<DatabaseCell*>(box->GetCell(column, row));
        ASSERT_NE(nullptr, cell);
        ASSERT_NE(nullptr, cell->Editor());
        SetFocus(cell->Editor()->Handle());
        PostMessageW(cell->Editor()->Handle(), WM_KEYDOWN, VK_UP, 1);
        BoxesPump();
    }

    Application* app = nullptr;
    UiMessageHandler previousBox = nullptr;
    VokDatabase database;
    VokDatabase* previous = nullptr;
    Pane* host = nullptr;
    ItemStruct item;
    ProbeStraight* probe = nullptr;
};

} // namespace

// A label joins the end's name, C with the row counted from 1, and the alternative name in quotes,
// leaving out what is not set. Column 2 holds the connector and column 3 its lock. Choosing a
// connector must lock that end and no other.
TEST_F(ItemEntryBoxesTest, ConnectorRowsLabelEachEndAndChoosingOneLocksIt)
{
    AddEnd(1, u"Inlet", 1);
    ConnDef* second = AddEnd(1, nullptr, 1);
    ConnDef* blank = AddEnd(0, nullptr, 0);
    second->altName = u"north";
    ItemConnectorBox box(host, RECT{0, 0, 480, 200}, nullptr, 400, &item, false, true, false);
    ASSERT_EQ(3, box.RowCount());
    EXPECT_EQ(4, box.ColumnCount());
    EXPECT_EQ("Inlet C1", BoxesText(&box, 0, 0));
    EXPECT_EQ("C2 'north'", BoxesText(&box, 0, 1));
    EXPECT_EQ("C3", BoxesText(&box, 0, 2));
    EXPECT_EQ("Slip", BoxesText(&box, 2, 0));
    // An end without shape: read-only and without lock.
    EXPECT_FALSE(IsWindowEnabled(dynamic_cast<BoundCell*>(box.GetCell(2, 2))->Control()));
    EXPECT_EQ(nullptr, box.GetCell(3, 2));
    ASSERT_NE(nullptr, dynamic_cast<ToggleButtonCell*>(box.GetCell(3, 1)));

    ChoosePrevious(&box, 2, 1);
    EXPECT_EQ(3, second->connector);  // Flange, into the end at once
    EXPECT_EQ(1, second->locked);
    // The lock cell follows the choice without another Load.
    EXPECT_EQ(1, dynamic_cast<BoundCell*>(box.GetCell(3, 1))->HeldInt());
    EXPECT_EQ(0, item.connectors.Items()[0]->locked);
    EXPECT_EQ(0, blank->locked);
    EXPECT_TRUE(box.FocusFirstEditable());
    EXPECT_EQ(0, box.SelectedRow());
}

// The box takes the wall setting from the item when it loads, so a change made elsewhere shows
// after Load. The skin then adds a second group of four columns, making eight.
TEST_F(ItemEntryBoxesTest, DoubleWallGroupsFollowTheItemAndLockTheSkinConnector)
{
    AddEnd(1, nullptr, 1);
    AddEnd(1, nullptr, 1);
    ItemConnectorBox box(host, RECT{0, 0, 480, 200}, nullptr, 400, &item, false, true, false);
    EXPECT_FALSE(box.IsDoubleWall());
    item.doubleWall = 1;  // changed on another page
    box.Load();
    ASSERT_TRUE(box.IsDoubleWall());
    EXPECT_EQ(8, box.ColumnCount());

    // Connector materials move the skin group one column on.
    delete probe;
    // item.pattern still points at the deleted probe here, so the new one is linked both ways
    // before Load reads the item again.
    probe = new BoxesDoubleWallProbe(522);
    probe->SetItem(&item);
    item.pattern = probe;
    box.Load();
    ASSERT_EQ(9, box.ColumnCount());
    EXPECT_NE(nullptr, dynamic_cast<MaterialCell*>(box.GetCell(3, 0)));
    // The material column sits at 3 and moves the inner lock to 4. The skin group then starts at
    // 5, with its connector at 7 and its lock at 8.
    EXPECT_EQ(7, box.ConnectorColumn(true));
    ChoosePrevious(&box, 7, 1);
    ConnDef* skin = item.skinConnectors.Items()[1];
    EXPECT_EQ(3, skin->connector);
    EXPECT_EQ(1, skin->locked);
    EXPECT_EQ(0, item.connectors.Items()[1]->locked);
    EXPECT_EQ(1, dynamic_cast<BoundCell*>(box.GetCell(8, 1))->HeldInt());
}

// A seam with FlagSwitchedOff has no lock cell and cannot be chosen, while an open seam gets
// FlagLocked as soon as an entry is picked. The skin seam in the same row must stay untouched.
TEST_F(ItemEntryBoxesTest, SeamsLockWhenChosenAndFixedSeamsStayAsTheyAre)
{
    SeamDef* fixed = AddSeam(1, u"Long", SeamDef::FlagSwitchedOff);
    SeamDef* open = AddSeam(1, nullptr, 0);
    item.doubleWall = 1;
    ItemSeamBox box(host, RECT{0, 0, 480, 200}, nullptr, 401, &item, false, true, false);
    ASSERT_TRUE(box.IsDoubleWall());
    EXPECT_EQ("Long  S1", BoxesText(&box, 0, 0));
    EXPECT_EQ("S2", BoxesText(&box, 0, 1));
    EXPECT_EQ(nullptr, box.GetCell(3, 0));
    // The inner seam of row 0 is fixed: the skin seam of that row comes first.
    ASSERT_TRUE(box.FocusFirstEditable());
    EXPECT_EQ(0, box.SelectedRow());
    // Four columns of the inner group plus 2 for the seam within the skin group give 6.
    EXPECT_EQ(6, box.SelectedColumn());

    ChoosePrevious(&box, 2, 1);
    EXPECT_EQ(2, open->seam);
    EXPECT_EQ(SeamDef::FlagLocked, open->flags);
    EXPECT_EQ(SeamDef::FlagSwitchedOff, fixed->flags);
    EXPECT_EQ(0, item.skinSeams.Items()[1]->flags);
}

// Builds the three boxes read-only first and then an editable damper box on the same item.
TEST_F(ItemEntryBoxesTest, ReadOnlyBoxesShowNoLocksAndDampersLockWhenChosen)
{
    AddEnd(1, nullptr, 1);
    AddSeam(1, nullptr, 0);
    DamperDef* damper = new DamperDef(1, 0, u"Volume");
    item.dampers.InsertAt(damper, -1);
    {
        // The inner block destroys the read-only boxes before the editable damper box is created
        // on the same host with the same id, 402.
        ItemConnectorBox connectors(host, RECT{0, 0, 480, 90}, nullptr, 400, &item, true, true,
                                    false);
        ItemSeamBox seams(host, RECT{0, 100, 480, 190}, nullptr, 401, &item, true, true, false);
        ItemDamperBox dampers(host, RECT{0, 100, 480, 190}, nullptr, 402, &item, true, true);
        EXPECT_EQ(4, connectors.ColumnCount());  // the lock column stays, empty
        EXPECT_EQ(nullptr, connectors.GetCell(3, 0));
        EXPECT_EQ(nullptr, seams.GetCell(3, 0));
        // Dampers have no lock column at all. Choosing one still sets locked in the definition, as
        // the end of this test checks.
        EXPECT_EQ(2, dampers.ColumnCount());
        EXPECT_FALSE(IsWindowEnabled(dynamic_cast<BoundCell*>(connectors.GetCell(2, 0))->Control()));
        EXPECT_FALSE(connectors.FocusFirstEditable());
    }
    ItemDamperBox dampers(host, RECT{0, 0, 480, 190}, nullptr, 402, &item, false, true);
    EXPECT_EQ("Volume  D1", BoxesText(&dampers, 0, 0));
    EXPECT_EQ("Blade", BoxesText(&dampers, 1, 0));
    ValueListCell* cell = dynamic_cast<ValueListCell*>(dampers.GetCell(1, 0));
    ASSERT_NE(nullptr, cell);
    SetFocus(cell->Control());
    // Dampers are listed as Blade, then Iris, so one step down changes the number from 1 to 2.
    PostMessageW(cell->Control(), WM_KEYDOWN, VK_DOWN, 1);
    BoxesPump();
    EXPECT_EQ(2, damper->damper);
    EXPECT_EQ(1, damper->locked);
}

// Opens the whole dialog on an item with two ends and one seam. The counts are taken inside the
// modal step and compared after Run has returned. Starting at -1, they fail if the step did not
// get that far.
TEST_F(ItemEntryBoxesTest, ConnectorsPageShowsBothGroupsOfADoubleWalledItem)
{
    AddEnd(1, u"Inlet", 1);
    AddEnd(1, u"Outlet", 2);
    AddSeam(1, u"Long", 0);
    item.doubleWall = 1;
    item.description = u"Straight";
    delete probe;
    item.pattern = nullptr;  // a plain item: the dialog shows its pages
    item.cid = -1;           // several items may be double-walled
    ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
    ASSERT_NE(nullptr, dialog.ConnectionsPage());
    int32_t connectorRows = -1, seamRows = -1, columns = -1;
    ModalSteps steps({[&] {
        ItemPropertyOther* page = dialog.ConnectionsPage();
        ASSERT_NE(nullptr, page->ConnectorBox());
        connectorRows = page->ConnectorBox()->RowCount();
        columns = page->ConnectorBox()->ColumnCount();
        seamRows = page->SeamBox()->RowCount();
        VokTestWritePicture(dialog.Handle(), "item-connectors-page.png");
        ModalSteps::Click(dialog.Handle(), IDCANCEL);
    }});
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ(2, connectorRows);
    // Two groups of four columns, one for the inner wall and one for the skin, with no material
    // column.
    EXPECT_EQ(8, columns);
    EXPECT_EQ(1, seamRows);
}
