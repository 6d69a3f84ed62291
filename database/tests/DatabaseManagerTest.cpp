/*
 * Runs the database manager dialog for real and drives it from inside its own modal loop. Run
 * blocks until the dialog closes, so each test first queues its steps in ModalSteps; these read
 * the controls and click buttons, and the results are checked after Run returns. ManagerProbe
 * catches the dialog's messages, so that no box waits for an answer. The fixture supplies the
 * application, an installed database and a folder, which must be set up and taken down in a fixed
 * order.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "database/DatabaseManager.h"
#include "database/SeamInfo.h"
#include "database/UsageReport.h"
#include "database/services/ServicingInfo.h"
#include "database/tests/DatabaseTestSupport.h"
#include "gui/tests/ModalSteps.h"
#include "gui/views/TickListView.h"

namespace {

// The dialog with its messages recorded and every question answered Yes.
class ManagerProbe : public DatabaseManager
{
public:
    ManagerProbe(VokDatabase* database, bool allowCompact)
        : DatabaseManager(nullptr, database, allowCompact)
    {
    }
    void Tick(int32_t row) { List()->SetTick(row, 1); }

    std::vector<std::u16string> told;

protected:
    // Records the text and answers at once. MB_YESNO is 4 and MB_OK is 0, so the bit test
    // separates a question from a plain notice.
    int32_t Tell(const VokText& text, int32_t, uint32_t flags) override
    {
        told.push_back(Text(text));
        return (flags & MB_YESNO) ? IDYES : IDOK;
    }
};

// A missing control gives a null handle and so reads as disabled.
bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != 0;
}

int32_t Rows(HWND dialog)
{
    return int32_t(ListView_GetItemCount(GetDlgItem(dialog, DatabaseManager::IdList)));
}

// Answers messages that go through the general UI handler instead of the dialog's Tell.
int32_t QuietMessage(const UiMessageRequest&)
{
    return IDOK;
}

class DatabaseManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_installed.reset(new InstalledDatabase());
        m_folder.reset(new DatabaseFolder(u"dbmanager_"));
        m_handler = SetUiMessageHandler(QuietMessage);
        Db().SetArchived(false);
    }
    // Undoes SetUp in reverse. The explicit resets matter: left to the member destructors, the
    // database and the folder would go after the application had been deleted.
    void TearDown() override
    {
        SetUiMessageHandler(m_handler);
        m_folder.reset();
        m_installed.reset();
        delete m_app;
    }
    VokDatabase& Db() { return m_installed->Database(); }

    Application* m_app = nullptr;
    std::unique_ptr<InstalledDatabase> m_installed;
    std::unique_ptr<DatabaseFolder> m_folder;
    UiMessageHandler m_handler = nullptr;
};

TEST_F(DatabaseManagerTest, NothingToManageDisablesTheButtonsAndTellsOnce)
{
    ManagerProbe dialog(&Db(), true);
    // The starting values are the opposite of what is expected, so a step that never ran makes the
    // test fail.
    bool remove = true, keep = true, compact = true;
    int32_t rows = -1;
    ModalSteps steps({[&] {
        HWND h = dialog.Handle();
        rows = Rows(h);
        remove = Enabled(h, DatabaseManager::IdRemove);
        keep = Enabled(h, DatabaseManager::IdKeep);
        compact = Enabled(h, DatabaseManager::IdCompact);
        ModalSteps::Click(h, IDOK);
    }});
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(remove || keep || compact);
    EXPECT_EQ(dialog.told, std::vector<std::u16string>{IdText(4684)});
    EXPECT_FALSE(dialog.Changed());
}

TEST_F(DatabaseManagerTest, RemoveTickedSourceThenCompact)
{
    VokDatabase& db = Db();
    for (const char16_t* name : {u"A", u"B", u"C"}) {
        SeamInfo* seam = new SeamInfo(name);
        // Only B carries a source, and the dialog lists sources, so a single row is expected.
        seam->source = name[0] == u'B' ? u"Pack" : u"";
        db.seams.AddEntry(seam);
    }
    db.seams.AddEntry(new SeamInfo(u"D"));
    // Refers to seam 3, which is C; compacting has to keep this reference right.
    db.notches.AddEntry(new CNotchInfo(u"N", NotchKind::Profile, 3));

    ManagerProbe dialog(&db, true);
    int32_t rowsBefore = -1, rowsAfter = -1;
    bool compactEnabled = false;
    std::u16string caption;
    // One step for each state of the dialog: tick and remove, read the result and compact, then
    // close. The controls are read inside the steps because the window exists only while Run is
    // active.
    ModalSteps steps({[&] {
                          HWND h = dialog.Handle();
                          rowsBefore = Rows(h);
                          dialog.Tick(0);
                          ModalSteps::Click(h, DatabaseManager::IdRemove);
                      },
                      [&] {
                          HWND h = dialog.Handle();
                          rowsAfter = Rows(h);
                          compactEnabled = Enabled(h, DatabaseManager::IdCompact);
                          WCHAR text[128] = {};
                          GetDlgItemTextW(h, DatabaseManager::IdCompact, text, 128);
                          // WCHAR and char16_t are both 16 bits wide on Windows.
                          caption = reinterpret_cast<const char16_t*>(text);
                          ModalSteps::Click(h, DatabaseManager::IdCompact);
                      },
                      [&] { ModalSteps::Click(dialog.Handle(), IDOK); }});
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ(rowsBefore, 1);
    EXPECT_EQ(rowsAfter, 0);
    EXPECT_TRUE(compactEnabled);
    // One gap among five slots and the entries of the services' lists.
    UsageReport services;
    db.services->CollectSourceTags(services);
    // The five slots are the four seams and the notch. With 15 service entries the share would be
    // 100 / 20, or 5 percent. The services are counted after the dialog has closed, so the dialog
    // must not change their number.
    const VokText percent = UsageReport::PercentText(100.0 / (5 + services.entries));
    EXPECT_EQ(caption, IdText(4678) + u" (" + Text(percent) + u"% " + IdText(4725) + u")");
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(dialog.told.size(), 4u);
    EXPECT_EQ(dialog.told[0], IdText(6177) + u"\n\n" + IdText(6178));
    EXPECT_EQ(dialog.told[1], IdText(4686));
    EXPECT_EQ(dialog.told[3], IdText(6198));
    EXPECT_TRUE(dialog.Changed());

    // B is gone and the gap closed; the notch still names C.
    EXPECT_EQ(db.seams.CountEntries(true), 3);
    // Looked up by name, since compacting may have given C another number.
    const int32_t c = db.seams.FindByName(VokText(u"C"), nullptr);
    EXPECT_EQ(db.notches.GetNotch(1, true)->seam, c);
}

} // namespace
