/*
 * Tests the dialog that edits a record's owner, version and change history, and the one that picks
 * owners for a filter list. The dialogs really run: ModalSteps is given a lambda that works the
 * controls while Run is active, results are kept in locals, and the record is checked after the
 * dialog has closed. Message boxes are caught by a handler and collected instead of shown. Owners
 * and versions change through DbLocker::Change, which pushes the old state and a comment onto the
 * history.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ProductKey.h"
#include "core/ByteBuffer.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/UiMessage.h"
#include "database/DbLockEditor.h"
#include "database/DbLocker.h"
#include "database/SelectOwnerFilters.h"
#include "database/tests/DatabaseTestSupport.h"
#include "gui/tests/ModalSteps.h"
#include "gui/views/TickTreeView.h"
#include "persist/StoreArchive.h"

namespace {

// The owner is set at construction, so the single Change alters only the version and leaves one
// history entry, "made". The entry counts in the tests start from that 1.
DbLocker LockEdMake(uint16_t owner, int32_t version)
{
    DbLocker locker(owner);
    locker.Change(version, DbLocker::KeepValue, VokText(u"made"));
    return locker;
}

// Compares a record by its stored form, so an unwanted history entry shows as well as a changed
// owner or version.
std::string LockEdBytes(Storable& object)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&object, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

std::u16string LockEdItemText(HWND dialog, int id)
{
    // The zeroed buffer holds 511 characters and a terminator; longer text would be cut.
    char16_t text[512] = {};
    GetDlgItemTextW(dialog, id, reinterpret_cast<LPWSTR>(text), 511);
    return text;
}

void LockEdSetText(HWND dialog, int id, const char16_t* text)
{
    SetDlgItemTextW(dialog, id, reinterpret_cast<LPCWSTR>(text));
}

bool LockEdVisible(HWND dialog, int id)
{
    // Reads the control's own style bit. IsWindowVisible would also be false whenever the dialog
    // itself is hidden.
    return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Selects the owner entry whose item data is the owner number.
void LockEdPickOwner(HWND dialog, int32_t owner)
{
    HWND combo = GetDlgItem(dialog, DbLockEditor::IdOwner);
    // CB_SETCURSEL sends no CBN_SELCHANGE to the dialog. If no entry carries the owner number, the
    // selection stays as it was.
    const int n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (int32_t(SendMessageW(combo, CB_GETITEMDATA, i, 0)) == owner)
            SendMessageW(combo, CB_SETCURSEL, i, 0);
}

// Global because the message handler is a plain function and cannot carry state; SetUp empties it
// for each test.
std::vector<std::u16string> g_lockEdBoxes;

// Records text and caption joined by "|" and answers OK at once, so no box waits for a user.
int32_t LockEdBox(const UiMessageRequest& request)
{
    g_lockEdBoxes.push_back(std::u16string(request.text ? request.text : u"") + u"|" +
                            (request.caption ? request.caption : u""));
    return IDOK;
}

// The db member is built before SetUp and destroyed after TearDown, so the installed database is
// there for the whole life of the Application. The former message handler comes back only after
// the Application is deleted.
class DbLockEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_lockEdBoxes.clear();
        m_previousBox = SetUiMessageHandler(&LockEdBox);
        app = new Application(GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override
    {
        delete app;
        SetUiMessageHandler(m_previousBox);
    }

    InstalledDatabase db;
    Application* app = nullptr;

private:
    UiMessageHandler m_previousBox = nullptr;
};

} // namespace

TEST_F(DbLockEditorTest, HistoryTextListsTheChangesNewestFirstWithTheirComments)
{
    DbLocker record;
    record.Change(3, 2, VokText(u"first"));
    record.Change(5, DbLocker::KeepValue, VokText(u"second"));
    record.Change(DbLocker::KeepValue, 4, VokText(u"third"));
    // The history is linked from newest to oldest, so next leads to the earlier change.
    const DbLockHistory* third = record.History();
    const DbLockHistory* second = third->next;
    const DbLockHistory* first = second->next;
    const std::u16string dunmore = Text(ContentOwnerName(2));
    // Each entry holds the state before its change, so the new value comes from the next newer
    // entry: the second holds version 3 and the third holds 5, giving "3 -> 5". A change of just
    // the owner or just the version has its own form, while the first change altered both and
    // shows the version in brackets after the owner.
    const std::u16string expected =
        u"#8629 #8620 " + dunmore + u" -> " + Text(ContentOwnerName(4)) + u" @ " +
        Text(third->ChangedText()) + u" :\r\n third\r\n\r\n" +
        u"#8629 #717 3 -> 5 @ " + Text(second->ChangedText()) + u" :\r\n second\r\n\r\n" +
        u"#8629 " + Text(ContentOwnerName(DbLocker::NoOwner)) + u" (0) -> " + dunmore + u" (3) @ " +
        Text(first->ChangedText()) + u" :\r\n first\r\n";
    EXPECT_EQ(expected, Text(DbLockEditor::BuildHistoryText(record)));
    EXPECT_EQ(u"", Text(DbLockEditor::BuildHistoryText(DbLocker())));
}

TEST_F(DbLockEditorTest, AcceptedIncrementRecordsTheOldStateWithTheComment)
{
    DbLocker record = LockEdMake(2, 4);
    std::u16string shownVersion, versionLabel, shownHistory;
    bool ownerEnabled = true, collapsedAtOpen = false, openedPanel = false, closedAgain = false;
    int heightGrown = 0;
    {
        // The last argument is the step added to the version: the record is at 4 and the dialog
        // opens with 5. The false before it leaves the record editable.
        DbLockEditor dialog(nullptr, &record, false, 1);
        ModalSteps steps({[&] {
            HWND h = dialog.Handle();
            shownVersion = LockEdItemText(h, DbLockEditor::IdVersion);
            versionLabel = LockEdItemText(h, DbLockEditor::IdVersionLabel);
            ownerEnabled = IsWindowEnabled(GetDlgItem(h, DbLockEditor::IdOwner)) != 0;
            collapsedAtOpen = !dialog.IsHistoryShown() && !LockEdVisible(h, DbLockEditor::IdHistory) &&
                              LockEdVisible(h, DbLockEditor::IdHistoryButton);
            RECT before, after;
            // The height is measured on both sides of the click, since opening the history panel
            // must enlarge the dialog as well as show the control.
            GetWindowRect(h, &before);
            ModalSteps::Click(h, DbLockEditor::IdHistoryButton);
            GetWindowRect(h, &after);
            heightGrown = (after.bottom - after.top) - (before.bottom - before.top);
            openedPanel = dialog.IsHistoryShown() && LockEdVisible(h, DbLockEditor::IdHistory);
            shownHistory = LockEdItemText(h, DbLockEditor::IdHistory);
            ModalSteps::Click(h, DbLockEditor::IdHistoryButton);
            closedAgain = !LockEdVisible(h, DbLockEditor::IdHistory);
            LockEdSetText(h, DbLockEditor::IdComment, u"bumped");
            ModalSteps::Click(h, IDOK);
        }});
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        EXPECT_TRUE(dialog.IsAccepted());
    }
    EXPECT_EQ(u"5", shownVersion);
    EXPECT_EQ(u"#8628", versionLabel);
    EXPECT_FALSE(ownerEnabled) << "an owned record keeps its owner while the version steps";
    EXPECT_TRUE(collapsedAtOpen);
    EXPECT_TRUE(openedPanel);
    EXPECT_GT(heightGrown, 0);
    EXPECT_TRUE(closedAgain);
    EXPECT_NE(std::u16string::npos, shownHistory.find(u" made\r\n"));
    EXPECT_EQ(0u, g_lockEdBoxes.size());

    EXPECT_EQ(2, record.GetOwner());
    EXPECT_EQ(5, record.GetVersion());
    // One entry from LockEdMake and one from the accepted edit. The newest keeps version 4 and
    // owner 2, the state before the step, with the typed comment.
    ASSERT_EQ(2, record.HistoryCount());
    EXPECT_EQ(4, record.History()->version);
    EXPECT_EQ(2, record.History()->owner);
    EXPECT_EQ(u"bumped", Text(record.History()->info));
}

TEST_F(DbLockEditorTest, CancelUnchangedOkAndReadOnlyLeaveTheRecord)
{
    DbLocker record = LockEdMake(DbLocker::NoOwner, 7);
    // All three dialogs below are checked against these bytes, so none of them may leave a trace
    // in the record.
    const std::string before = LockEdBytes(record);
    std::u16string ownerShown;
    int ownerEntry = -1;
    {
        DbLockEditor dialog(nullptr, &record, false, 0);
        ModalSteps steps({[&] {
            HWND h = dialog.Handle();
            HWND owner = GetDlgItem(h, DbLockEditor::IdOwner);
            ownerEntry = int(SendMessageW(owner, CB_GETCURSEL, 0, 0));
            ownerShown = LockEdItemText(h, DbLockEditor::IdOwner);
            // Owner, version and comment are all altered before Cancel, so a write of any of the
            // three would be noticed.
            LockEdPickOwner(h, 3);
            LockEdSetText(h, DbLockEditor::IdVersion, u"9");
            LockEdSetText(h, DbLockEditor::IdComment, u"dropped");
            ModalSteps::Click(h, IDCANCEL);
        }});
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        EXPECT_FALSE(dialog.IsAccepted());
    }
    EXPECT_EQ(0, ownerEntry) << "no owner is the first entry";
    EXPECT_EQ(u"#6504", ownerShown);
    EXPECT_EQ(before, LockEdBytes(record)) << "Cancel";

    {
        DbLockEditor dialog(nullptr, &record, false, 0);
        ModalSteps steps({[&] {
            // A comment alone is no change. OK then brings up the message with text 8630 and
            // caption 251, closes as accepted and adds no history entry.
            LockEdSetText(dialog.Handle(), DbLockEditor::IdComment, u"nothing");
            ModalSteps::Click(dialog.Handle(), IDOK);
        }});
        dialog.Run(true);
        EXPECT_TRUE(dialog.IsAccepted());
    }
    // The list holds exactly one box, which also shows that the cancelled dialog before raised
    // none.
    EXPECT_EQ(std::vector<std::u16string>{u"#8630|#251"}, g_lockEdBoxes);
    EXPECT_EQ(before, LockEdBytes(record)) << "OK without a change";

    bool versionEnabled = true, commentEnabled = true;
    {
        DbLockEditor dialog(nullptr, &record, true, 0);
        ModalSteps steps({[&] {
            HWND h = dialog.Handle();
            versionEnabled = IsWindowEnabled(GetDlgItem(h, DbLockEditor::IdVersion)) != 0;
            commentEnabled = IsWindowEnabled(GetDlgItem(h, DbLockEditor::IdComment)) != 0;
            // A sent message reaches a combo box even when it is disabled, so OK is pressed with
            // another owner selected and must still write nothing.
            LockEdPickOwner(h, 1);
            ModalSteps::Click(h, IDOK);
        }});
        dialog.Run(true);
        EXPECT_TRUE(dialog.IsAccepted());
    }
    EXPECT_FALSE(versionEnabled);
    EXPECT_FALSE(commentEnabled);
    EXPECT_EQ(before, LockEdBytes(record)) << "read-only OK";
}

TEST_F(DbLockEditorTest, SeveralRecordsShowWhatDiffersAndChangeOnlyTheEditedField)
{
    DbLocker a = LockEdMake(1, 3);
    DbLocker b = LockEdMake(1, 3);
    DbLocker c = LockEdMake(5, 4);
    // The records are local variables, so the array must not delete them; it holds pointers, and
    // the dialog edits the originals.
    DynPtrArray<DbLocker> records(false);
    records.InsertAt(&a, -1);
    records.InsertAt(&b, -1);
    records.InsertAt(&c, -1);
    std::u16string ownerShown, versionShown;
    bool versionEditShown = true, historyButtonShown = true;
    {
        DbLockEditor dialog(nullptr, records, false, 0);
        EXPECT_TRUE(dialog.IsMulti());
        ModalSteps steps({[&] {
            HWND h = dialog.Handle();
            // Owners 1, 1, 5 and versions 3, 3, 4 both differ, so both fields show text 2463. The
            // version is then read from a combo box, and the plain edit field stays hidden.
            ownerShown = LockEdItemText(h, DbLockEditor::IdOwner);
            versionShown = LockEdItemText(h, DbLockEditor::IdVersionCombo);
            versionEditShown = LockEdVisible(h, DbLockEditor::IdVersion);
            historyButtonShown = LockEdVisible(h, DbLockEditor::IdHistoryButton) ||
                                 LockEdVisible(h, DbLockEditor::IdHistory);
            LockEdPickOwner(h, 5);
            LockEdSetText(h, DbLockEditor::IdComment, u"moved");
            ModalSteps::Click(h, IDOK);
        }});
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        EXPECT_TRUE(dialog.IsAccepted());
    }
    EXPECT_EQ(u"#2463", ownerShown);
    EXPECT_EQ(u"#2463", versionShown);
    EXPECT_FALSE(versionEditShown);
    EXPECT_FALSE(historyButtonShown);

    struct Expect { DbLocker* record; int32_t version; int32_t entries; };
    // Picking owner 5 changes a and b, which gain a second entry. The third record had owner 5
    // already, so its history stays at one entry, and the untouched version field leaves 3, 3 and
    // 4 alone.
    for (const Expect& e : {Expect{&a, 3, 2}, Expect{&b, 3, 2}, Expect{&c, 4, 1}}) {
        EXPECT_EQ(5, e.record->GetOwner());
        EXPECT_EQ(e.version, e.record->GetVersion()) << "the version differed: each keeps its own";
        EXPECT_EQ(e.entries, e.record->HistoryCount()) << "an entry only where the owner changed";
    }
    EXPECT_EQ(u"moved", Text(a.History()->info));
    EXPECT_EQ(1, a.History()->owner);
    EXPECT_EQ(u"made", Text(c.History()->info));

    // A common version set on records whose owners differ keeps each owner.
    {
        DbLocker d = LockEdMake(2, 4);
        DynPtrArray<DbLocker> two(false);
        two.InsertAt(&a, -1);
        two.InsertAt(&d, -1);
        // Brings a from version 3 to 4 so that both records agree. It must happen before the
        // dialog is built, so that it opens with the plain version field that the step writes to.
        a.Change(4, DbLocker::KeepValue, VokText());
        DbLockEditor dialog(nullptr, two, false, 0);
        ModalSteps steps({[&] {
            LockEdSetText(dialog.Handle(), DbLockEditor::IdVersion, u"8");
            ModalSteps::Click(dialog.Handle(), IDOK);
        }});
        dialog.Run(true);
        // The owners, 5 and 2, were shown as differing and not edited, so each record keeps its
        // own while both versions become 8.
        EXPECT_EQ(5, a.GetOwner());
        EXPECT_EQ(2, d.GetOwner());
        EXPECT_EQ(8, a.GetVersion());
        EXPECT_EQ(8, d.GetVersion());
    }

    // An increment has no common version to step from: it shows as differing.
    {
        // With versions 3 and 6 the step of 1 is not applied to either: OK without an edit leaves
        // both versions and the history unchanged.
        DbLocker e = LockEdMake(2, 3);
        DbLocker f = LockEdMake(2, 6);
        DynPtrArray<DbLocker> two(false);
        two.InsertAt(&e, -1);
        two.InsertAt(&f, -1);
        DbLockEditor dialog(nullptr, two, false, 1);
        ModalSteps steps({[&] {
            versionShown = LockEdItemText(dialog.Handle(), DbLockEditor::IdVersionCombo);
            ModalSteps::Click(dialog.Handle(), IDOK);
        }});
        dialog.Run(true);
        EXPECT_EQ(u"#2463", versionShown);
        EXPECT_EQ(3, e.GetVersion());
        EXPECT_EQ(6, f.GetVersion());
        EXPECT_EQ(1, f.HistoryCount());
    }
}

TEST_F(DbLockEditorTest, OwnerFilterTicksFollowTheListAndOkBringsItInLine)
{
    DynArray<uint16_t> offered;
    for (uint16_t owner : {0, 2, 5})
        offered.InsertAt(owner, -1);
    // Owner 7 is in the filter but not among the offered ones. It has no row in the tree and must
    // survive every OK.
    DynArray<uint16_t> filter;
    for (uint16_t owner : {7, 2})
        filter.InsertAt(owner, -1);
    auto listOf = [](DynArray<uint16_t>& list) {
        std::vector<int> out;
        for (int32_t i = 0; i < list.Count(); ++i)
            out.push_back(list.At(i));
        return out;
    };
    // Ticks the offered owners by their place in the tree.
    auto run = [&](const std::vector<bool>& ticks, int ending, std::vector<std::u16string>* names) {
        SelectOwnerFilters dialog(nullptr, offered, &filter);
        ModalSteps steps({[&] {
            HWND h = dialog.Handle();
            TickTreeView* tree =
                dynamic_cast<TickTreeView*>(Window::FromHandle(GetDlgItem(h, SelectOwnerFilters::IdOwners)));
            ASSERT_NE(nullptr, tree);
            size_t i = 0;
            // The top-level rows stand in the order of the offered list, so the position alone
            // tells which owner a tick belongs to.
            for (TreeViewItem* item = tree->GetRootItem(); item; item = item->GetNextSibling(), ++i) {
                if (names)
                    names->push_back(Text(item->Text()));
                if (i < ticks.size())
                    item->SetTick(ticks[i], false);
            }
            ModalSteps::Click(h, ending);
        }});
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        std::vector<int> shown;
        for (int32_t i = 0; i < offered.Count(); ++i)
            shown.push_back(dialog.Tick(i));
        return shown;
    };

    std::vector<std::u16string> names;
    // The extra brackets keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ((std::vector<int>{0, 1, 0}), run({false, true, false}, IDCANCEL, &names))
        << "read from the list; Cancel";
    EXPECT_EQ((std::vector<std::u16string>{Text(ContentOwnerName(0)), Text(ContentOwnerName(2)),
                                           Text(ContentOwnerName(5))}),
              names);
    EXPECT_EQ((std::vector<int>{7, 2}), listOf(filter));

    // From {7, 2}, ticking 0 and 2 leaves the present 2 in place and appends 0 at the end.
    run({true, true, false}, IDOK, nullptr);
    EXPECT_EQ((std::vector<int>{7, 2, 0}), listOf(filter)) << "a listed owner is not added twice";

    // Unticking 0 and 2 takes both out, and the newly ticked 5 is appended behind 7.
    run({false, false, true}, IDOK, nullptr);
    EXPECT_EQ((std::vector<int>{7, 5}), listOf(filter)) << "owners not offered stay";
    EXPECT_EQ((std::vector<int>{0, 0, 1}), run({false, false, true}, IDCANCEL, nullptr));
}
