// The right-button menu's entries: how a tree of entries becomes a menu and
// how the chosen one is found again.
#include "testing/VokTest.h"

#include "gui/menus/Menu.h"
#include "gui/menus/MenuItem.h"
#include "views/scene/ContextMenuEntry.h"

// Turns lists of entries into menus and checks what the menu then holds. Building walks the list
// in order, gives each command the next id from a counter passed by reference, and returns the
// number of commands. The same ids then lead back from a menu choice to its entry, so a lookup
// makes sense only after building. Entries are compared by their command words, not by what the
// user sees.
TEST(ContextMenuEntryTest, SeparatorsOnlyStandBetweenEntriesThatShow)
{
    struct Case {
        const char* layout; // A..Z: entries, '-': separators
        const char* shown;  // what the menu holds, '-' for its separators
        int32_t commands;
    } cases[] = {
        {"-A--B-", "A-B", 2},
        {"---", "", 0},
        {"A", "A", 1},
        {"A-", "A", 1},
    };
    for (const Case& c : cases) {
        ContextMenuEntryList list;
        for (const char* p = c.layout; *p; ++p) {
            if (*p == '-') {
                list.AppendSeparator();
            } else {
                // A one-letter, zero-terminated string that serves as both caption and word.
                const char16_t name[2] = {char16_t(*p), 0};
                list.AppendEntry(name, name);
            }
        }
        Menu menu(-1, nullptr, false);
        int32_t counter = 23000;
        EXPECT_EQ(c.commands, list.BuildMenu(&menu, counter)) << c.layout;
        std::string shown;
        for (int32_t i = 0; i < menu.GetPartCount(); ++i) {
            const VokText text = menu.GetPartText(i, true);
            // A separator has no text, so an empty part is written as '-' to match the layout's
            // notation.
            shown += text.IsEmpty() ? "-" : VokTestNarrow(text.CStr());
        }
        EXPECT_EQ(c.shown, shown) << c.layout;
    }
}

TEST(ContextMenuEntryTest, IdsCountOnThroughSubMenusAndFindTheirEntries)
{
    ContextMenuEntryList list;
    list.AppendEntry(u"A", u"WORDA");
    list.AppendEntry(u"B", u"WORDB", ContextMenuEntry::StateGreyed | ContextMenuEntry::StateChecked);
    ContextMenuEntryList inner;
    inner.AppendEntry(u"X", u"WORDX");
    list.AppendSubMenu(u"Sub", inner);
    ContextMenuEntryList empty;
    empty.AppendSeparator();
    list.AppendSubMenu(u"Empty", empty);
    Menu menu(-1, nullptr, false);
    int32_t counter = 23000;
    EXPECT_EQ(3, list.BuildMenu(&menu, counter));
    // A gets 23000, B 23001 and X in the sub-menu 23002. The sub-menus themselves take no id, so
    // the counter stops at 23003.
    EXPECT_EQ(23003, counter);
    ASSERT_NE(nullptr, list.FindById(23002));
    EXPECT_EQ("WORDX", VokTestNarrow(list.FindById(23002)->word.CStr()));
    EXPECT_EQ(nullptr, list.FindById(23999));
    // A sub-menu of separators alone still shows, empty, and counts nothing.
    EXPECT_EQ(4, menu.GetPartCount());
    // 23001 is B, which was appended greyed.
    EXPECT_FALSE(menu.FindPart(23001)->IsEnabled());
}

TEST(ContextMenuEntryTest, SameCommandsComparesWordsWithTheirCase)
{
    ContextMenuEntry a(u"One", u"HIDE", 0, -1);
    // Differs from the first in caption and in both numbers, yet counts as the same command
    // because the word matches.
    ContextMenuEntry b(u"Other caption", u"HIDE", 1, 5);
    ContextMenuEntry c(u"One", u"hide", 0, -1);
    EXPECT_TRUE(ContextMenuEntry::SameCommands(a, b));
    EXPECT_FALSE(ContextMenuEntry::SameCommands(a, c));
    ContextMenuEntryList children;
    children.AppendEntry(u"X", u"HIDE");
    ContextMenuEntry sub(u"Sub", children);
    // A sub-menu is not the same as a plain entry, even if its only child carries that entry's
    // word.
    EXPECT_FALSE(ContextMenuEntry::SameCommands(sub, a));
    ContextMenuEntry copy(sub);
    EXPECT_TRUE(ContextMenuEntry::SameCommands(sub, copy));
}
