/*
 * Checks the Menu tree and its part lists without showing a menu on screen. Lookups by command id
 * start at the root and descend into sub-menus, while changes land in the menu that holds the
 * part. Captions flattens a part list into one string, so that order, separators and texts are
 * compared together. The tests build their trees after the fixture has created the Application and
 * delete them before it goes; deleting a root covers the sub-menus attached to it.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <string>

#include "app/Application.h"
#include "app/TextHolder.h"
#include "gui/draw/ResourceRef.h"
#include "gui/menus/Menu.h"
#include "gui/menus/MenuItem.h"
#include "gui/menus/PopupMenu.h"
#include "gui/resources/VokResources.h"

namespace {

std::string Narrow(const VokText& text)
{
    return VokTestNarrow(text.CStr());
}

// The captions of a menu, separators as "-".
std::string Captions(Menu* menu)
{
    std::string out;
    for (int32_t i = 0; i < menu->GetPartCount(); ++i) {
        MenuBarPart* part = menu->GetPart(i);
        out += part->IsSeparator() ? std::string("-") : Narrow(part->GetText());
        // Ends each part, the last one included: a text "A" and a separator give "A;-;", and an
        // empty menu gives an empty string.
        out += ";";
    }
    return out;
}

class MenuTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override { delete m_app; }

    Application* m_app;
};

} // namespace

TEST_F(MenuTest, CommandStatesAreFoundDeepInTheTreeAndMarkOnlyTheirMenu)
{
    Menu* root = new Menu;
    Menu* sub = new Menu;
    Menu* deep = new Menu;
    root->AddText(u"Top", 1);
    root->AddSubMenu(sub, u"Sub");
    sub->AddSubMenu(deep, u"Deep");
    deep->AddText(u"Leaf", 77);
    // Clears whatever building the tree has marked, so that a mark found later comes from the call
    // under test.
    root->ClearMarked();
    sub->ClearMarked();
    deep->ClearMarked();

    EXPECT_EQ(1, root->EnableItem(77, false));
    EXPECT_FALSE(deep->GetPart(0)->IsEnabled());
    EXPECT_TRUE(deep->IsMarked());
    EXPECT_FALSE(root->IsMarked());
    EXPECT_FALSE(sub->IsMarked());

    deep->ClearMarked();
    EXPECT_EQ(1, root->EnableItem(77, false));   // unchanged: found, nothing marked
    EXPECT_FALSE(deep->IsMarked());
    EXPECT_EQ(1, root->CheckItem(77, true));
    EXPECT_EQ(1, deep->GetPart(0)->Checked());
    // No menu in the tree holds id 78, so the result is 0 instead of 1.
    EXPECT_EQ(0, root->EnableItem(78, true));
    EXPECT_EQ(0, root->CheckItem(78, true));

    EXPECT_EQ(1, root->SetDefaultCommand(77));
    // The default is kept by the menu that holds the entry; the root, where the call was made,
    // still answers -1.
    EXPECT_EQ(77, deep->GetDefaultCommand());
    EXPECT_EQ(-1, root->GetDefaultCommand());
    EXPECT_EQ(1, root->SetItemText(77, u"Leaf 2"));
    EXPECT_EQ("Leaf 2", Narrow(root->GetItemText(77)));
    EXPECT_EQ(deep->GetPart(0), root->FindPart(77));
    EXPECT_TRUE(root->IsAncestorOf(deep));
    EXPECT_FALSE(deep->IsAncestorOf(root));
    EXPECT_EQ(root, deep->GetRoot());
    delete root;
}

TEST_F(MenuTest, CommandListsFillTheRunOfIds)
{
    Menu* root = new Menu;
    Menu* files = new Menu;
    root->AddSubMenu(files, u"File");
    files->AddText(u"Open", 10);
    files->AddText(u"(recent)", 100);
    files->GetPart(1)->SetEnabled(false);
    files->AddText(u"Exit", 11);

    DynPtrArray<VokText> texts(true);
    // With no texts the fallback caption takes the first id of the run, 100, and is disabled
    // although both flags are true.
    EXPECT_EQ(1, root->SetCommandList(100, 4, texts, u"No files", true, true));
    EXPECT_EQ("Open;No files;Exit;", Captions(files));
    EXPECT_EQ(100, files->GetPart(1)->CommandId());
    EXPECT_FALSE(files->GetPart(1)->IsEnabled());

    texts.InsertAt(new VokText(u"A&B.job"), 0);
    texts.InsertAt(new VokText(u""), 1);
    texts.InsertAt(new VokText(u"C.job"), 2);
    // The empty text becomes a separator. It counts in the result of 3 but uses up neither a
    // number nor an id, so "C.job" gets number 2 and id 101. The ampersand in a name is doubled to
    // keep it from becoming a marker.
    EXPECT_EQ(3, root->SetCommandList(100, 4, texts, nullptr, true, true));
    EXPECT_EQ("Open;1 A&&B.job;-;2 C.job;Exit;", Captions(files));
    EXPECT_EQ(100, files->GetPart(1)->CommandId());
    EXPECT_EQ(101, files->GetPart(3)->CommandId());
    EXPECT_EQ(0, files->GetPart(1)->GetMnemonic());

    // Refilled: the old run goes, up to the first missing id.
    const char16_t* names[] = { u"Only" };
    // Ids 100 and 101 are removed and the search ends at 102. The separator has no id in the run
    // and therefore stays behind "Only". With both flags false the entry is neither numbered nor
    // enabled.
    EXPECT_EQ(1, root->SetCommandListFromStrings(100, 4, names, 1, nullptr, false, false));
    EXPECT_EQ("Open;Only;-;Exit;", Captions(files));
    EXPECT_FALSE(files->GetPart(1)->IsEnabled());
    EXPECT_EQ(0, root->SetCommandList(999, 4, texts, nullptr, true, true));
    delete root;
}

TEST_F(MenuTest, DeletingAndTidyingSeparators)
{
    Menu* menu = new Menu;
    menu->AddText(u"A", 1);
    menu->AddSeparator();
    menu->AddText(u"B", 2);
    menu->AddSeparator();
    menu->AddText(u"C", 3);
    // False selects by command id. Without B two separators would meet, so one goes too, but the
    // result counts just the deleted entry.
    EXPECT_EQ(1, menu->DeletePart(2, false, true));
    EXPECT_EQ("A;-;C;", Captions(menu));
    // Id 1 is A. Its removal would leave the separator in front, so that is dropped as well.
    EXPECT_EQ(1, menu->DeletePart(1, false, true));
    EXPECT_EQ("C;", Captions(menu));
    EXPECT_EQ(0, menu->DeletePart(9, true, false));
    EXPECT_EQ(0, menu->DeletePart(42, false, true));

    menu->InsertSeparator(0);
    menu->AddSeparator();
    menu->AddSeparator();
    EXPECT_EQ("-;C;-;-;", Captions(menu));
    // The first call only merges neighbours, turning "-;C;-;-;" into "-;C;-;". The second also
    // takes the separators at both ends, hence 2.
    EXPECT_EQ(1, menu->RemoveRedundantSeparators(false, false));
    EXPECT_EQ(2, menu->RemoveRedundantSeparators(true, false));
    EXPECT_EQ("C;", Captions(menu));
    EXPECT_NE(nullptr, menu->AddSeparatorIfNeeded());
    // The last part is already a separator, so nothing is added and the result is null.
    EXPECT_EQ(nullptr, menu->AddSeparatorIfNeeded());
    EXPECT_EQ(1, menu->RemoveTrailingSeparator());
    EXPECT_EQ(0, menu->RemoveTrailingSeparator());
    delete menu;
}

TEST_F(MenuTest, MnemonicsAreGivenToPartsWithoutOne)
{
    Menu* menu = new Menu;
    menu->AddText(u"Open", 1);
    menu->AddText(u"Options", 2);
    menu->AddSeparator();
    menu->AddText(u"Exit", 3);
    menu->AddText(u"&Edit", 4);
    // Letters already marked are reserved first, even when they come later: "Open" takes O,
    // "Options" falls back to P, and "Exit" cannot have E because "&Edit" owns it. The separator
    // is skipped, which leaves 3.
    EXPECT_EQ(3, menu->AssignMnemonics());
    EXPECT_EQ(u'O', menu->GetPart(0)->GetMnemonic());
    EXPECT_EQ(u'P', menu->GetPart(1)->GetMnemonic());
    EXPECT_EQ(0, menu->GetPart(2)->GetMnemonic());
    EXPECT_EQ(u'X', menu->GetPart(3)->GetMnemonic());
    EXPECT_EQ("O&ptions", Narrow(menu->GetPart(1)->GetText()));
    EXPECT_EQ("E&xit", Narrow(menu->GetPart(3)->GetText()));
    delete menu;
}

TEST_F(MenuTest, BorrowedPartsStayWithTheirOwner)
{
    Menu* owner = new Menu;
    Menu* guest = new Menu;
    owner->AddText(u"Shared", 5);
    guest->AddText(u"Own", 6);
    guest->BorrowPart(owner, 0, 0);
    guest->BorrowPart(owner, 7, -1);   // no such part
    EXPECT_EQ("Shared;Own;", Captions(guest));
    MenuBarPart* shared = owner->GetPart(0);
    // Takes the part out of the guest's list without deleting it; the owner still holds the same
    // object.
    guest->RemovePartAt(0);
    EXPECT_EQ("Own;", Captions(guest));
    ASSERT_EQ(1, owner->GetPartCount());
    EXPECT_EQ(shared, owner->GetPart(0));
    EXPECT_EQ("Shared", Narrow(shared->GetText()));
    // Borrowed again so that the guest's destructor meets a borrowed part beside its own.
    guest->BorrowPart(owner, 0, -1);
    delete guest;   // drops the borrowed part only
    EXPECT_EQ("Shared", Narrow(owner->GetPart(0)->GetText()));
    delete owner;
}

TEST_F(MenuTest, ResourceMenusNestAndExpandTheirTexts)
{
    TextHolder* holder = TextHolder::Instance();
    ASSERT_NE(nullptr, holder);
    // Texts for the ids that the resource captions refer to. 9973 and 9974 are not added here, so
    // their references stay unexpanded as "^9973" and "^9974".
    holder->AddText(u"&Edit", 9971);
    holder->AddText(u"Cu&t", 9972);
    holder->AddText(u"&Insert", 9975);

    Menu* menu = new Menu(ResourceRef(IDM_TEXT_CONTEXT), nullptr, false);
    EXPECT_EQ(IDM_TEXT_CONTEXT, menu->GetMenuId());
    ASSERT_EQ(2, menu->GetPartCount());
    EXPECT_EQ("&Edit;&Insert;", Captions(menu));
    Menu* edit = menu->GetSubMenu(0);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(menu, edit->GetParentMenu());
    EXPECT_EQ("Cu&t\\u0009Ctrl+X;^9973\\u0009Ctrl+C;-;^9974;", Captions(edit));
    EXPECT_EQ(u't', edit->GetPart(0)->GetMnemonic());
    EXPECT_EQ(1, edit->GetPart(1)->Checked());
    EXPECT_FALSE(edit->GetPart(3)->IsEnabled());
    EXPECT_EQ(303, edit->GetPart(3)->CommandId());

    // The last pop-up ends with a pop-up: its final item closes three levels.
    Menu* insert = menu->GetSubMenu(1);
    ASSERT_NE(nullptr, insert);
    EXPECT_EQ("Date;Field;", Captions(insert));
    ASSERT_NE(nullptr, insert->GetSubMenu(1));
    EXPECT_EQ("Name;", Captions(insert->GetSubMenu(1)));
    EXPECT_EQ(menu->FindPart(321), insert->GetSubMenu(1)->GetPart(0));

    HMENU native = menu->GetNativeMenu();
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(2, GetMenuItemCount(native));
    // This is the Win32 function on a native handle, not the method of Menu.
    HMENU nativeEdit = GetSubMenu(native, 0);
    ASSERT_NE(nullptr, nativeEdit);
    EXPECT_EQ(4u, static_cast<uint32_t>(GetMenuItemCount(nativeEdit)));
    EXPECT_TRUE(GetMenuState(nativeEdit, 303, MF_BYCOMMAND) & MF_GRAYED);
    // Looked up by zero-based position, since a separator has no command id to find it by.
    EXPECT_TRUE(GetMenuState(nativeEdit, 2, MF_BYPOSITION) & MF_SEPARATOR);
    delete menu;

    // An id without a menu resource gives an empty menu, not a failure.
    Menu* missing = new Menu(ResourceRef(4321), nullptr, false);
    EXPECT_EQ(0, missing->GetPartCount());
    delete missing;
}
