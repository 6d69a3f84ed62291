/*
 * Drives the address book page inside a real modal dialog with posted mouse and keyboard input,
 * then checks both the book in memory and the file on disk. The fixture gives the current user the
 * edit right and saves a book of three names; each test queues its steps in ModalSteps before
 * dialog.Run(true), since that call does not return until the dialog closes. The steps copy what
 * they see into locals, which are checked once Run is back. The last test edits a single customer
 * record instead of a book.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "app/UserInfo.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "job/browser/EditAddressBook.h"
#include "job/tests/JobTestSupport.h"

namespace {

// Clicks the middle of the client area, so an 80 by 24 button is hit at (40, 12). The messages are
// posted, not sent: the call returns before the control has reacted, and the effect can be read
// only in a later step.
void PostClickOn(HWND control)
{
    RECT r;
    GetClientRect(control, &r);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(control, WM_LBUTTONUP, 0, at);
}

// Selects and clears the old text first; otherwise the characters would go in at the caret and mix
// with it. Posted messages keep their order, so the clearing comes before the first character.
void PostTyping(HWND edit, const std::u16string& text)
{
    PostMessageW(edit, EM_SETSEL, 0, -1);
    PostMessageW(edit, WM_CLEAR, 0, 0);
    for (char16_t c : text)
        PostMessageW(edit, WM_CHAR, WPARAM(c), 1);
}

// Reads what the control shows, not the record behind it. The cast works because WCHAR is 16 bits
// wide on Windows, like char16_t.
std::string FieldText(HWND page, int32_t index)
{
    WCHAR text[128] = {};
    GetDlgItemTextW(page, EditAddressBook::ControlOfField(index), text, 127);
    return VokTestNarrow(reinterpret_cast<const char16_t*>(text));
}

class EditAddressBookTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        AddressBookDatabase::RegisterStoredClasses();
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        UserInfo admin(UserInfo::AdministratorId);
        // Saved before the right is granted, so that TearDown can put back the state found here.
        m_rights = CurrentUser().Rights();
        CurrentUser().SetRights(AddressBookDatabase::RightEditAddressBook,
                                AddressBookDatabase::RightEditAddressBook, admin);
        m_book.SetFileOverride(Path(u"address.vok").c_str());
        m_book.Load(nullptr, true);
        const char16_t* names[] = {u"Adams", u"Brown", u"Carter"};
        // The names take ids 1, 2 and 3 in this order, and the tests look them up by those
        // numbers.
        for (const char16_t* name : names)
            m_book.AddNew()->texts[0] = name;
        ASSERT_TRUE(m_book.Save(nullptr, false, true));
    }
    void TearDown() override
    {
        UserInfo admin(UserInfo::AdministratorId);
        CurrentUser().SetRights(m_rights, AddressBookDatabase::RightEditAddressBook, admin);
        delete m_app;
        JobTestEnvironment::TearDown();
    }

    Application* m_app = nullptr;
    AddressBookDatabase m_book;
    uint32_t m_rights = 0;
};

} // namespace

TEST_F(EditAddressBookTest, BookIsBrowsedEditedAndSavedOnOk)
{
    StandardPropertyDialog dialog(nullptr, u"Address Book", 0, true, true, u"Address Book");
    EditAddressBook* page = new EditAddressBook(&dialog, &m_book);
    dialog.AddPage(page, 0);
    std::string first, second;
    int32_t newId = 0, nextAfterDelete = 0;
    // Each reading sits in a step after the one that posted the click or text, because the posted
    // input is handled only between steps.
    ModalSteps steps({
        [&] {
            first = FieldText(page->Handle(), 0);
            PostClickOn(GetDlgItem(page->Handle(), EditAddressBook::IdNext));
        },
        [&] {
            second = FieldText(page->Handle(), 0);
            PostTyping(GetDlgItem(page->Handle(), EditAddressBook::IdAddress), u"2 Mill Lane");
        },
        [&] { PostClickOn(GetDlgItem(page->Handle(), EditAddressBook::IdNew)); },
        [&] {
            newId = page->CurrentId();
            PostClickOn(GetDlgItem(page->Handle(), EditAddressBook::IdDelete));
        },
        [&] {
            // Edits gather in the page's working copy; m_book receives them on OK.
            nextAfterDelete = page->WorkingCopy().nextId;
            PostClickOn(GetDlgItem(page->Handle(), EditAddressBook::IdNew));
        },
        [&] { PostTyping(GetDlgItem(page->Handle(), EditAddressBook::IdName), u"Davies"); },
        [&] { ModalSteps::Click(dialog.Handle(), IDOK); },
        [&] {},
    }, 100);
    dialog.Run(true);
    EXPECT_EQ("Adams", first);
    EXPECT_EQ("Brown", second);
    // The fixture used ids 1 to 3, so the first New gives 4. Deleting that record sets nextId back
    // from 5 to 4, and the second New, which becomes Davies, gets 4 too.
    EXPECT_EQ(4, newId);
    EXPECT_EQ(4, nextAfterDelete);   // the deleted last id is given again
    EXPECT_FALSE(Exists(Path(u"address.LOK")));

    // A second database reads the file afresh, so the checks below cover what was written and not
    // just what m_book holds.
    AddressBookDatabase read;
    read.SetFileOverride(Path(u"address.vok").c_str());
    ASSERT_TRUE(read.Load(nullptr, true));
    ASSERT_EQ(4, read.Count());
    EXPECT_EQ("2 Mill Lane", VokTestNarrow(read.FindById(2)->texts[1].CStr()));
    // The name was typed as Davies, so the lookup has to ignore case.
    EXPECT_EQ(4, read.FindIdByName(u"davies"));
    EXPECT_TRUE(read.Equals(m_book));
}

TEST_F(EditAddressBookTest, CancelAndReadOnlyLeaveTheDataAsItWas)
{
    const std::string before = ReadFile(Path(u"address.vok"));
    {
        StandardPropertyDialog dialog(nullptr, u"Address Book", 0, true, true, u"Address Book");
        EditAddressBook* page = new EditAddressBook(&dialog, &m_book);
        dialog.AddPage(page, 0);
        ModalSteps steps({
            [&] { PostTyping(GetDlgItem(page->Handle(), EditAddressBook::IdName), u"Changed"); },
            [&] { PostClickOn(GetDlgItem(page->Handle(), EditAddressBook::IdNew)); },
            [&] { ModalSteps::Click(dialog.Handle(), IDCANCEL); },
            [&] {},
        }, 100);
        dialog.Run(true);
    }
    EXPECT_EQ(3, m_book.Count());
    EXPECT_EQ("Adams", VokTestNarrow(m_book.FindById(1)->texts[0].CStr()));
    EXPECT_EQ(before, ReadFile(Path(u"address.vok")));

    // Without the right the page is read-only and saves nothing.
    UserInfo admin(UserInfo::AdministratorId);
    // The right is taken away before the page is made. TearDown still restores the rights saved in
    // SetUp.
    CurrentUser().SetRights(0, AddressBookDatabase::RightEditAddressBook, admin);
    StandardPropertyDialog dialog(nullptr, u"Address Book", 0, true, true, u"Address Book");
    EditAddressBook* page = new EditAddressBook(&dialog, &m_book);
    dialog.AddPage(page, 0);
    // Starts as true so that the check below fails if the step never runs.
    bool newEnabled = true;
    ModalSteps steps({
        [&] {
            newEnabled = IsWindowEnabled(GetDlgItem(page->Handle(), EditAddressBook::IdNew)) != 0;
            // OK is pressed here, not Cancel, so the unchanged file is due to the read-only page.
            ModalSteps::Click(dialog.Handle(), IDOK);
        },
        [&] {},
    }, 100);
    dialog.Run(true);
    EXPECT_TRUE(page->IsReadOnly());
    EXPECT_FALSE(newEnabled);
    EXPECT_EQ(before, ReadFile(Path(u"address.vok")));
}

TEST_F(EditAddressBookTest, RecordPageCopiesBackOnlyOnOk)
{
    AddressBookInfo customer(2);
    customer.texts[0] = u"Brown";
    customer.texts[1] = u"Old Road";
    // Both rounds share one customer, and Cancel goes first: it must leave Old Road in place
    // before the OK round replaces it.
    for (bool ok : {false, true}) {
        StandardPropertyDialog dialog(nullptr, u"Job", 0, true, true, u"Job Customer");
        EditAddressBook* page = new EditAddressBook(&dialog, &customer, u"Customer", false, 0);
        dialog.AddPage(page, 0);
        bool buttonsHidden = false;
        ModalSteps steps({
            [&] {
                buttonsHidden = !IsWindowVisible(GetDlgItem(page->Handle(), EditAddressBook::IdNew));
                PostTyping(GetDlgItem(page->Handle(), EditAddressBook::IdAddress), u"New Road");
            },
            [&] { ModalSteps::Click(dialog.Handle(), ok ? IDOK : IDCANCEL); },
            [&] {},
        }, 100);
        dialog.Run(true);
        EXPECT_TRUE(buttonsHidden);
        EXPECT_EQ(ok ? "New Road" : "Old Road", VokTestNarrow(customer.texts[1].CStr()));
        EXPECT_EQ(2, customer.id);
    }
}
