// The pattern information pane of the take-off dialog: its connector, seam
// and damper panels stacked by weight, focus and the owner's notices.
#include "testing/VokTest.h"

#include <windows.h>

#include <vector>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "database/ConnectorInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/DamperDatabase.h"
#include "database/ancillaries/DamperInfo.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "job/itemprops/ItemConnectorBox.h"
#include "job/itemprops/ItemDamperBox.h"
#include "job/itemprops/ItemSeamBox.h"
#include "job/takeoff/EnterPatternInfo.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// Handles what is queued and returns as soon as the queue is empty, without waiting. Posted
// messages take effect only when a test calls this.
void PatternInfoPump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The notices the pane's owner hears.
std::vector<WPARAM> g_notices;

// Stands in for the owner of the pane: it notes the wParam of each item-info message in g_notices
// and leaves other messages to Pane.
class NoticeHost : public Pane
{
public:
    NoticeHost() : Pane(nullptr, StdSize::FromRect({40, 40, 560, 480}), WS_POPUP | WS_BORDER, 0) {}
    LRESULT OnMessage(const WinMessage& message) override
    {
        if (message.message == EnterPatternInfo::MsgItemInfoChanged) {
            g_notices.push_back(message.wParam);
            return 1;
        }
        return Pane::OnMessage(message);
    }
};

// Gives the panel's place in the parent's client coordinates, or an all-zero rectangle when it is
// hidden, which is how the cases below write a missing panel. The two corners of the RECT are
// mapped as two points.
RECT PanelRect(MultiBox* panel, HWND parent)
{
    RECT r = {0, 0, 0, 0};
    if (!IsWindowVisible(panel->Handle()))
        return r;
    GetWindowRect(panel->Handle(), &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Holds one item with a probe pattern and a visible host window. Tests add ends, seams and dampers
// to the item before or after they build a pane on the host.
class EnterPatternInfoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        RegisterItemClasses();
        RegisterProbe();
        // Answers OK to every message, so that no box waits for a user.
        previousBox = SetUiMessageHandler([](const UiMessageRequest&) { return int32_t(IDOK); });
        previous = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        for (const char16_t* name : {u"Slip", u"Drive", u"Flange"})
            database.connectors.AddEntry(new RectangularConnector(name));
        database.seams.AddEntry(new SeamInfo(u"Pittsburgh"));
        // Two dampers are needed so that the Down key has a second one to move to.
        for (const char16_t* name : {u"Blade", u"Iris"}) {
            DamperInfo* damper = new DamperInfo;
            damper->name = name;
            database.dampers->Add(damper);
        }
        host = new NoticeHost();
        // IsWindowVisible is true only when the parents of a window are visible too, so without
        // this PanelRect would find each panel hidden.
        ShowWindow(host->Handle(), SW_SHOW);
        probe = new ProbeStraight(866);
        // Pattern and item are linked both ways: the probe gets its item here, and the item its
        // pattern on the next line.
        probe->SetItem(&item);
        item.pattern = probe;
        g_notices.clear();
    }
    void TearDown() override
    {
        // The host goes first, while the application and the current database it was made under
        // still exist.
        delete host;
        VokDatabase::SetCurrent(previous);
        SetUiMessageHandler(previousBox);
        delete app;
    }
    // Appends n connectors; the connector panel then shows one row for each.
    void AddEnds(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            item.connectors.InsertAt(new ConnDef(1, nullptr, 1, 0), -1);
    }
    void AddSeam() { item.seams.InsertAt(new SeamDef(1, 0, 1, nullptr), -1); }
    void AddDamper() { item.dampers.InsertAt(new DamperDef(1, 0, u"Volume"), -1); }

    Application* app = nullptr;
    UiMessageHandler previousBox = nullptr;
    VokDatabase database;
    VokDatabase* previous = nullptr;
    NoticeHost* host = nullptr;
    ItemStruct item;
    ProbeStraight* probe = nullptr;
};

} // namespace

// Each case fills the item, builds a pane 403 pixels high and compares the panels' places. With
// seams alone, the connectors take 3 x 79 = 237, the widened gap of 3 puts the seams at 240, and 2
// x 79 = 158 more ends them at 398. With all three, 3 x 56 = 168 is followed by panels at 171 and
// 286.
TEST_F(EnterPatternInfoTest, PanelsShareTheHeightByWeight)
{
    struct Case
    {
        const char* what;
        bool seams, dampers;
        RECT connectors, seamRect, damperRect;
    };
    // 403 pixels, 2-pixel gaps: with seams, 3 + 2 = 5 parts of 79 (399 / 5);
    // the 4 pixels left over widen each gap by 4 / 3 = 1.
    const Case cases[] = {
        {"connectors and seams", true, false, {0, 0, 480, 237}, {0, 240, 480, 398}, {0, 0, 0, 0}},
        {"connectors and dampers", false, true, {0, 0, 480, 237}, {0, 0, 0, 0}, {0, 240, 480, 398}},
        // 397 / 7 = 56: 168, 112 and 112, and 5 / 4 = 1 more for each gap.
        {"all three", true, true, {0, 0, 480, 168}, {0, 171, 480, 283}, {0, 286, 480, 398}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one item, so what the case before added must go; otherwise the seam of
        // the first would show in the second.
        item.connectors.DeleteAll();
        item.seams.DeleteAll();
        item.dampers.DeleteAll();
        AddEnds(2);
        if (c.seams)
            AddSeam();
        if (c.dampers)
            AddDamper();
        EnterPatternInfo pane(host, RECT{0, 0, 480, 403}, nullptr, 1);
        ShowWindow(pane.Handle(), SW_SHOW);
        // Set before the item, so that the layout made for the item already uses the 2-pixel gap.
        pane.SetGap(2);
        pane.SetItem(&item, 0);
        const RECT got[3] = {PanelRect(pane.ConnectorPanel(), pane.Handle()),
                             PanelRect(pane.SeamPanel(), pane.Handle()),
                             PanelRect(pane.DamperPanel(), pane.Handle())};
        const RECT want[3] = {c.connectors, c.seamRect, c.damperRect};
        for (int32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(want[i].top, got[i].top);
            EXPECT_EQ(want[i].bottom, got[i].bottom);
            EXPECT_EQ(want[i].right, got[i].right);
        }
        EXPECT_EQ(c.seams, IsWindowVisible(pane.SeamPanel()->Handle()) != 0);
        EXPECT_EQ(c.dampers, IsWindowVisible(pane.DamperPanel()->Handle()) != 0);
        EXPECT_EQ(2, pane.ConnectorPanel()->RowCount());
        // Resizing the pane stacks them again.
        MoveWindow(pane.Handle(), 0, 0, 480, 203, TRUE);
        // By the same sum, 203 pixels with two panels give 199 / 5 = 39 a part, so the connectors
        // shrink from 237 to 117.
        const RECT resized = PanelRect(pane.ConnectorPanel(), pane.Handle());
        EXPECT_LT(resized.bottom, want[0].bottom);
    }
}

// Taking the item away must empty the panel. Validation then succeeds because there is nothing to
// check, and saving and loading return 0, where a pane with an item returns 1.
TEST_F(EnterPatternInfoTest, WithoutAnItemEverythingIsEmptyAndSucceeds)
{
    AddEnds(2);
    EnterPatternInfo pane(host, RECT{0, 0, 480, 300}, &item, 1);
    EXPECT_EQ(2, pane.ConnectorPanel()->RowCount());
    EXPECT_EQ(1, pane.SetItem(nullptr, 0));
    EXPECT_EQ(0, pane.ConnectorPanel()->RowCount());
    EXPECT_FALSE(IsWindowVisible(pane.ConnectorPanel()->Handle()));
    EXPECT_TRUE(pane.ValidateAll());
    EXPECT_EQ(0, pane.SaveAll());
    EXPECT_EQ(0, pane.LoadAll());
    // The option, 1 as given to the constructor, outlives the item.
    EXPECT_EQ(1, pane.PanelOption());
}

// Covers two things: a pane given the focus passes it to its first panel, and the order of panels
// is connectors, seams, dampers in both directions.
TEST_F(EnterPatternInfoTest, FocusGoesToTheConnectorsAndPanelsFollowInOrder)
{
    AddEnds(2);
    AddSeam();
    AddDamper();
    EnterPatternInfo pane(host, RECT{0, 0, 480, 400}, &item, 1);
    ShowWindow(pane.Handle(), SW_SHOW);
    SetFocus(pane.Handle());
    PatternInfoPump();
    HWND focus = GetFocus();
    // The focus may rest on the panel itself or on a control inside it, so both are accepted.
    EXPECT_TRUE(focus == pane.ConnectorPanel()->Handle() ||
                IsChild(pane.ConnectorPanel()->Handle(), focus))
        << focus << " pane " << pane.Handle() << " connectors " << pane.ConnectorPanel()->Handle()
        << " seams " << pane.SeamPanel()->Handle();

    MultiBox* connectors = pane.ConnectorPanel();
    MultiBox* seams = pane.SeamPanel();
    MultiBox* dampers = pane.DamperPanel();
    // The second argument says whether to go round at the end. From the dampers, true leads back
    // to the connectors and false gives null; PrevPanel does the same from the connectors to the
    // dampers.
    EXPECT_EQ(seams, pane.NextPanel(connectors, false));
    EXPECT_EQ(connectors, pane.NextPanel(dampers, true));
    EXPECT_EQ(nullptr, pane.NextPanel(dampers, false));
    EXPECT_EQ(dampers, pane.PrevPanel(connectors, true));
    EXPECT_EQ(nullptr, pane.PrevPanel(connectors, false));
    // Without a panel to start from there is no next one, even when going round is allowed.
    EXPECT_EQ(nullptr, pane.NextPanel(nullptr, true));
    // Each move told the owner at once.
    EXPECT_EQ(6u, g_notices.size());
    for (WPARAM notice : g_notices)
        EXPECT_EQ(WPARAM(EnterPatternInfo::FocusMoved), notice);
}

// A choice made by keyboard must reach the item at once, without SaveAll, and be reported to the
// owner. The way back is then tried: a value changed in the item reaches the panel through
// LoadAll, without a notice.
TEST_F(EnterPatternInfoTest, AChosenDamperIsInTheItemAndTheOwnerHearsOfIt)
{
    AddEnds(1);
    AddDamper();
    EnterPatternInfo pane(host, RECT{0, 0, 480, 400}, &item, 1);
    ShowWindow(pane.Handle(), SW_SHOW);
    PatternInfoPump();
    // Drops what building and showing the pane may have sent, so that only the key press counts.
    g_notices.clear();
    // The first number is the column and the second the row. The cast gives null if the cell is of
    // another type, and the assertion then ends the test before the pointer is used.
    BoundCell* cell = dynamic_cast<BoundCell*>(pane.DamperPanel()->GetCell(1, 0));
    ASSERT_NE(nullptr, cell);
    SetFocus(cell->Control());
    // Posted and not sent, so that the key passes through the message loop as a real one does.
    // Down moves the choice from damper 1 to 2.
    PostMessageW(cell->Control(), WM_KEYDOWN, VK_DOWN, 1);
    PatternInfoPump();
    EXPECT_EQ(2, item.dampers.Items()[0]->damper);
    EXPECT_EQ(1, item.dampers.Items()[0]->locked);
    ASSERT_FALSE(g_notices.empty());
    // Only the last notice is compared, since the focus change before the key may add others.
    EXPECT_EQ(WPARAM(EnterPatternInfo::ValueChanged), g_notices.back());
    EXPECT_TRUE(pane.ValidateAll());
    EXPECT_EQ(1, pane.SaveAll());
    // Reloaded from the item, the panel shows the item's choice.
    item.dampers.Items()[0]->damper = 1;
    g_notices.clear();
    EXPECT_EQ(1, pane.LoadAll());
    EXPECT_TRUE(g_notices.empty());   // loading is no change of the user's
    EXPECT_EQ(1, dynamic_cast<BoundCell*>(pane.DamperPanel()->GetCell(1, 0))->HeldInt());
}

// The second argument of SetItem makes the panels read-only when it is 1. Column 3, the locks,
// then has no cell, and no cell can take the focus.
TEST_F(EnterPatternInfoTest, ReadOnlyPanelsOfferNoLocks)
{
    AddEnds(2);
    AddSeam();
    EnterPatternInfo pane(host, RECT{0, 0, 480, 400}, nullptr, 1);
    pane.SetItem(&item, 1);
    EXPECT_EQ(nullptr, pane.ConnectorPanel()->GetCell(3, 0));
    EXPECT_FALSE(pane.ConnectorPanel()->FocusFirstEditable());
    // The same pane turns editable again with the same item, so the cells must be built anew and
    // not only when the pane is made.
    pane.SetItem(&item, 0);
    EXPECT_NE(nullptr, pane.ConnectorPanel()->GetCell(3, 0));
}
