// Button-code resolution through the lookup tables, the mapping report, the
// items a resolution gives for the working size, and the template refresh.
#include <windows.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ItemFileSummary.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemDef.h"
#include "database/services/TemplateRefresh.h"
#include "database/tests/ServiceTestFolders.h"
#include "persist/VokFile.h"
#include "testing/VokTest.h"

namespace {

// A template with a service; the cases of a table each build their own.
struct RefreshFixture
{
    // Tabs are numbered in the order of these calls, and that number is what Button takes. The
    // returned tab belongs to def; a case may still change it, for example to exclude it.
    ButtonTab* Tab(const char16_t* name)
    {
        return def.AddTab(name);
    }
    // Builds a button and appends it to an existing tab; the index is not checked, so Tab has to
    // run first. The order of the calls is the order in which direct results are expected.
    ScriptCmds* Button(int32_t tab, const char16_t* title, const char16_t* code)
    {
        ScriptCmds* b = new ScriptCmds(title);
        b->code = code;
        // The button keeps its own tab number besides sitting in the tab's list. The report reads
        // the number, so a case can make the two disagree.
        b->tabIndex = tab;
        def.tabs.Items()[tab]->buttons.InsertAt(b, -1);
        return b;
    }
    // One call makes one entry, and all codes of its list belong together: their results are
    // combined with each other, not offered as alternatives. A chain therefore needs one call per
    // level.
    ButtonLookupEntry* Lookup(const char16_t* code, std::vector<const char16_t*> list,
                              bool enabled = true)
    {
        ButtonLookupEntry* e = new ButtonLookupEntry();
        e->name = code;
        e->enabled = enabled ? 1 : 0;
        for (const char16_t* c : list)
            e->AddMapping(c);
        service.buttonLookups.entries.InsertAt(e, -1);
        return e;
    }
    // Resolves with the callers' budget; the budget left comes back.
    int32_t Resolve(const char16_t* code, DynPtrArray<ButtonMapping>& out, bool withService = true)
    {
        // Each call starts from a full budget, which the resolution changes by reference. A
        // returned value equal to the default means a completed run; a negative one means it was
        // aborted.
        int32_t budget = ButtonMapping::DefaultBudget;
        def.ResolveButtonCode(code, out, withService ? &service : nullptr, budget);
        return budget;
    }
    // Copies the text into a string object so that comparisons look at characters and not at
    // pointers.
    static std::u16string Text(const ButtonMapping* m) { return m->text.CStr(); }
    // Copies the button pointers in order, so comparing two lists checks both the identity and the
    // sequence of the buttons.
    static std::vector<ScriptCmds*> Buttons(const ButtonMapping* m)
    {
        return std::vector<ScriptCmds*>(m->buttons.Items(), m->buttons.Items() + m->buttons.Count());
    }

    // Declared first and so destroyed last: the folders outlive the template and the service.
    ServiceTestFolders folders;
    SystemDef def;
    ServiceType service;
};

// Inheriting the fixture lets simple cases call its helpers directly. Table-driven cases make a
// separate RefreshFixture per row instead, so no button or lookup leaks from one row into the
// next.
class TemplateRefreshTest : public ::testing::Test, public RefreshFixture
{
};

TEST_F(TemplateRefreshTest, DirectButtonsComeFirstThenLookupChains)
{
    Tab(u"Main");
    ScriptCmds* p1 = Button(0, u"P one", u"P");
    // The lower-case code must still be found by a search for upper-case P, since codes are
    // compared without regard to case.
    ScriptCmds* p2 = Button(0, u"P two", u"p");
    ScriptCmds* q = Button(0, u"Q", u"Q");
    Lookup(u"P", {u"Q"});

    DynPtrArray<ButtonMapping> out(true);
    // A lookup is followed here, yet the budget comes back full: what a level takes is given back
    // when it is done.
    EXPECT_EQ(ButtonMapping::DefaultBudget, Resolve(u"P", out));
    ASSERT_EQ(3, out.Count());
    EXPECT_EQ(u"P", Text(out.Items()[0]));
    EXPECT_EQ(std::vector<ScriptCmds*>{p1}, Buttons(out.Items()[0]));
    EXPECT_EQ(u"P", Text(out.Items()[1]));
    EXPECT_EQ(std::vector<ScriptCmds*>{p2}, Buttons(out.Items()[1]));
    // The text first names the step taken, P to Q, and after the double colon carries the text of
    // the nested result. Direct hits above show the bare code, in the spelling asked for.
    EXPECT_EQ(u"P -> Q : : Q", Text(out.Items()[2]));
    EXPECT_EQ(std::vector<ScriptCmds*>{q}, Buttons(out.Items()[2]));

    // Without a service only the buttons carrying the code are found.
    DynPtrArray<ButtonMapping> direct(true);
    // The lookup entry still exists in the service, but a null service keeps it out of reach,
    // which leaves p1 and p2.
    Resolve(u"P", direct, false);
    EXPECT_EQ(2, direct.Count());
}

TEST_F(TemplateRefreshTest, CodesOfAnEntryCombineLaterResultsOutermost)
{
    Tab(u"Main");
    ScriptCmds* q1 = Button(0, u"q1", u"Q");
    ScriptCmds* q2 = Button(0, u"q2", u"Q");
    ScriptCmds* r1 = Button(0, u"r1", u"R");
    ScriptCmds* r2 = Button(0, u"r2", u"R");
    Lookup(u"P", {u"Q", u"R"});

    DynPtrArray<ButtonMapping> out(true);
    EXPECT_EQ(ButtonMapping::DefaultBudget, Resolve(u"P", out));
    ASSERT_EQ(4, out.Count());
    // Two buttons for Q times two for R give four results. The first code varies fastest: q1 and
    // q2 are both paired with r1 before r2 has its turn. Within a result the buttons keep the
    // order of the codes in the entry.
    const std::vector<std::vector<ScriptCmds*>> expected = {{q1, r1}, {q2, r1}, {q1, r2}, {q2, r2}};
    for (int32_t i = 0; i < 4; ++i) {
        // The text names codes and not buttons, so it is the same for all four combinations.
        EXPECT_EQ(u"P -> Q :R : : Q", Text(out.Items()[i]));
        EXPECT_EQ(expected[i], Buttons(out.Items()[i])) << i;
    }
    // The results borrow the buttons: the tabs still own them.
    out.DeleteAll();
    EXPECT_EQ(u"q1", std::u16string(def.tabs.Items()[0]->buttons.Items()[0]->title.CStr()));
}

TEST_F(TemplateRefreshTest, WhatIsLeftOutOfAResolution)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // their fixture as the argument.
        void (*build)(RefreshFixture&);
        int32_t results;
    };
    const Case cases[] = {
        {"disabled lookup not followed",
         [](RefreshFixture& t) {
             t.Tab(u"Main");
             t.Button(0, u"Q", u"Q");
             t.Lookup(u"P", {u"Q"}, false);
         },
         0},
        {"excluded button not a direct result",
         [](RefreshFixture& t) {
             t.Tab(u"Main");
             // Only this button is excluded, so P2 with the same code remains as the single
             // result.
             t.Button(0, u"P", u"P")->excludeFromFill = 1;
             t.Button(0, u"P2", u"P");
         },
         1},
        {"button of an excluded tab not found",
         [](RefreshFixture& t) {
             t.Tab(u"Main")->excludeFromFill = 1;
             t.Button(0, u"P", u"P");
         },
         0},
        {"first code without result gives nothing",
         [](RefreshFixture& t) {
             t.Tab(u"Main");
             t.Button(0, u"R", u"R");
             // The order of the codes matters. The first code supplies the results that later ones
             // extend; with none to start from, the button found for R cannot make up a result on
             // its own.
             t.Lookup(u"P", {u"Nothing", u"R"});
         },
         0},
        {"later code without result leaves combinations",
         [](RefreshFixture& t) {
             t.Tab(u"Main");
             t.Button(0, u"Q", u"Q");
             // The reverse of the case before: Q already gave one result, and a later code that
             // finds nothing leaves it standing instead of wiping it out.
             t.Lookup(u"P", {u"Q", u"Nothing"});
         },
         1},
    };
    for (const Case& c : cases) {
        RefreshFixture t;
        c.build(t);
        DynPtrArray<ButtonMapping> out(true);
        // Leaving something out is a normal outcome and not an abort, so the budget has to be
        // untouched even where there are no results.
        EXPECT_EQ(ButtonMapping::DefaultBudget, t.Resolve(u"P", out)) << c.name;
        EXPECT_EQ(c.results, out.Count()) << c.name;
        // A code that found nothing must not add a placeholder button to the surviving result. The
        // count is tested first because some rows give no result to look at.
        if (out.Count() == 1 && out.Items()[0]->buttons.Count() > 0)
            EXPECT_EQ(1, out.Items()[0]->buttons.Count()) << c.name;
    }
}

TEST_F(TemplateRefreshTest, ResolutionAbortsOnTooManyResultsOrTooDeep)
{
    struct Case
    {
        const char* name;
        int32_t nestedButtons;  // buttons carrying Q
        int32_t chain;          // levels of lookups P -> C1 -> ... before the button
        bool aborts;
    };
    // The rows sit on both sides of each limit: 300 nested results pass and 301 abort, nine levels
    // pass and ten abort. A change to either limit shows up in exactly one pair.
    const Case cases[] = {
        {"300 nested results", 300, 1, false},
        {"301 nested results", 301, 1, true},
        {"nine further levels", 1, 9, false},
        {"ten further levels", 1, 10, true},
    };
    for (const Case& c : cases) {
        RefreshFixture t;
        t.Tab(u"Main");
        std::u16string previous = u"P";
        for (int32_t level = 1; level <= c.chain; ++level) {
            // The last level always leads to Q, the code of the buttons. A chain of 3 gives P to
            // C1, C1 to C2 and C2 to Q; a chain of 1 goes from P to Q directly. Names use one
            // digit, which is enough because level 10 is already Q.
            std::u16string next = level == c.chain ? u"Q" : u"C" + std::u16string(1, u'0' + level);
            t.Lookup(previous.c_str(), {next.c_str()});
            previous = next;
        }
        for (int32_t i = 0; i < c.nestedButtons; ++i)
            t.Button(0, u"q", u"Q");
        DynPtrArray<ButtonMapping> out(true);
        const int32_t budget = t.Resolve(u"P", out);
        EXPECT_EQ(c.aborts, budget < 0) << c.name;
        // After an abort only the negative budget is relied on; what the output list then holds is
        // deliberately not pinned down.
        if (!c.aborts) {
            EXPECT_EQ(ButtonMapping::DefaultBudget, budget) << c.name;
            EXPECT_EQ(c.nestedButtons, out.Count()) << c.name;
        }
    }
}

TEST_F(TemplateRefreshTest, CodeLeadingBackToItselfAborts)
{
    Tab(u"Main");
    Button(0, u"X", u"X");
    // The entry maps the code to itself, so following it never reaches an end. The budget has to
    // stop the recursion, even though a direct button for X exists as well.
    Lookup(u"X", {u"X"});
    DynPtrArray<ButtonMapping> out(true);
    EXPECT_LT(Resolve(u"X", out), 0);
}

// The template contributes codes from its buttons and the service from its offset rules. Codes
// shared by two buttons get one heading with two mappings below it.
TEST_F(TemplateRefreshTest, MappingReportListsEveryCodeOnce)
{
    Tab(u"Main");
    ScriptCmds* bend = Button(0, u"Long bend", u"Bend");
    bend->items.InsertAt(new CacheItem(), -1);
    bend->items.Items()[0]->path = folders.Path(u"ITEMS/bends/b1.itm");
    Button(0, u"Tee", u"MyTee");
    Button(0, u"Tee again", u"MyTee");
    Button(0, u"Hidden", u"Secret")->excludeFromFill = 1;
    // Maps to itself so that resolving it aborts. It gets into the report through the offset rule
    // of the same name further down, as no button carries this code.
    Lookup(u"Loop", {u"Loop"});
    OffsetBreakPoint* loop = new OffsetBreakPoint();
    loop->name = u"Loop";
    service.offsetRules.entries.InsertAt(loop, -1);
    service.offsetRules.entries.InsertAt(new OffsetBreakPoint(), -1);

    const std::u16string report = def.MappingReportText(&service).CStr();
    // Taken from the item itself, since the path depends on where the test folders lie.
    const std::u16string shown = bend->items.Items()[0]->GetShownPath(true).CStr();
    // A blank line precedes each code and each of its mappings. With a single tab a button line
    // shows the code and the title in brackets, followed by the item's path if it has one. The
    // aborted code gets a message in place of mappings.
    const std::u16string expected =
        u"\n\nBend\n\nBend\nBend [Long bend] : " + shown +
        u"\n\nMyTee\n\nMyTee\nMyTee [Tee]\n\nMyTee\nMyTee [Tee again]"
        u"\n\nLoop\nAborted processing - potentially too many mappings  or recursive reference"
        u"\n\n\n\nRedILTee";
    // Position 0 means that the report begins with this text; more codes may follow it. The narrow
    // copy serves only the failure message.
    EXPECT_EQ(0u, report.find(expected)) << std::string(report.begin(), report.end());
    EXPECT_EQ(std::u16string::npos, report.find(u"Secret"));
    // No button here carries codes such as RedILTee or DropIntoFall. They are listed all the same,
    // without this word.
    EXPECT_EQ(std::u16string::npos, report.find(u"Unresolved"));
    EXPECT_NE(std::u16string::npos, report.find(u"\n\nDropIntoFall"));
    // Kind 7 has a name; kind 20 has none.
    EXPECT_NE(std::u16string::npos, report.find(u"\n\nInline"));
}

TEST_F(TemplateRefreshTest, MappingReportNamesTabsWhenThereAreSeveral)
{
    Tab(u"First");
    Tab(u"Second");
    Button(1, u"Tee", u"MyTee");
    ScriptCmds* stray = Button(1, u"Stray", u"Stray");
    // There are only tabs 0 and 1, so number 7 names no tab. The line for this button falls back
    // to the bracketed title, while the one for Tee shows the tab name before the title.
    stray->tabIndex = 7;
    // The report also works without a service.
    const std::u16string report = def.MappingReportText(nullptr).CStr();
    EXPECT_NE(std::u16string::npos, report.find(u"\nMyTee : Second - Tee"));
    EXPECT_NE(std::u16string::npos, report.find(u"\nStray [Stray]"));
}

TEST_F(TemplateRefreshTest, MappingReportFileIsReplacedWhole)
{
    Tab(u"Main");
    Button(0, u"Tee", u"MyTee");
    const VokText path = folders.Path(u"MAIN/BtnCodes.txt");
    // Makes the target exist beforehand, so the write has to replace a file and not just create
    // one.
    folders.Touch(u"MAIN/BtnCodes.txt");
    ASSERT_TRUE(def.WriteMappingReport(path.CStr(), &service));

    VokFile file(path.CStr());
    ASSERT_TRUE(file.Open(VokFile::ModeRead | VokFile::ModeText));
    VokText line;
    std::u16string all;
    bool more = true;
    while (more) {
        // ReadLine returns false along with the last line, so its text is added before the loop
        // ends. The bar marks line ends: the two leading line breaks of the report turn into two
        // bars.
        more = file.ReadLine(line, 32, 255);
        all += line.CStr();
        all += u'|';
    }
    file.Close();
    EXPECT_EQ(0u, all.find(u"||MyTee||MyTee|MyTee [Tee]||Bend|"));

    // The folder is not created on the way; the write reports failure.
    EXPECT_FALSE(def.WriteMappingReport(folders.Path(u"MAIN/no such folder/x.txt").CStr(), &service));
}

TEST_F(TemplateRefreshTest, ItemsOfAResultFollowTheWorkingSize)
{
    VokDatabase* db = VokDatabase::Get();
    // The working size lives in the shared database object, so it is saved here and put back at
    // the end for the tests that follow.
    const double savedWidth = db->workingWidth;
    const double savedDepth = db->workingDepth;
    db->workingWidth = db->workingDepth = 200;

    // Packs the kind and the second-shape mark into the flags. At the working size of 200 x 200, a
    // limit of 100 does not fit, while 0 sets no limit and fits.
    auto item = [](int32_t kind, double upTo, bool second) {
        CacheItem* c = new CacheItem();
        c->flags = (kind & CacheItem::KindMask) | (second ? CacheItem::SecondShapeFlag : 0);
        c->sizeUpTo = upTo;
        return c;
    };
    struct Case
    {
        const char* name;
        std::vector<std::vector<CacheItem*>> buttons;
        // Positions refer to the lists written in the case, not to the button's own list, which
        // gets an extra null entry in front.
        std::vector<std::pair<int32_t, int32_t>> taken;  // button, item
    };
    std::vector<Case> cases;
    cases.push_back({"fitting and non-fitting", {{item(2, 100, false), item(2, 0, false)}}, {{0, 1}}});
    // Item 0 is too small and stays out. Item 1 carries the second-shape mark, and from there on
    // size no longer counts: items 1 and 2 are taken despite their limit of 100.
    cases.push_back({"from the second-shape item on all",
                     {{item(2, 100, false), item(2, 100, true), item(2, 100, false)}},
                     {{0, 1}, {0, 2}}});
    // The kind 3 item does not fit by itself, but follows a taken item of kind 2. That item comes
    // from the previous button, so the rule reaches across buttons.
    cases.push_back({"reducer rides along after another kind",
                     {{item(2, 0, false)}, {item(3, 100, false)}},
                     {{0, 0}, {1, 0}}});
    cases.push_back({"reducer alone stays out",
                     {{item(3, 100, false), item(1, 100, false)}},
                     {}});
    // The first item is taken because it fits. The second does not fit, and what was taken before
    // it is also of kind 3, so it gets no exception.
    cases.push_back({"reducer after a reducer stays out",
                     {{item(3, 0, false), item(3, 100, false)}},
                     {{0, 0}}});

    for (Case& c : cases) {
        SystemDef owner;
        ButtonTab* tab = owner.AddTab(u"T");
        ButtonMapping result(u"code");
        for (auto& items : c.buttons) {
            ScriptCmds* b = new ScriptCmds(u"b");
            // A null entry at the front of every button must be skipped without ending the
            // collection.
            b->items.InsertAt(nullptr, -1);
            for (CacheItem* i : items)
                b->items.InsertAt(i, -1);
            tab->buttons.InsertAt(b, -1);
            // The same button goes into the tab and the result: the tab keeps it alive, the result
            // only refers to it. The comparison below therefore runs while owner still exists.
            result.buttons.InsertAt(b, -1);
        }
        DynPtrArray<CacheItem> list(false);
        result.CollectItems(list, owner);
        ASSERT_EQ(int32_t(c.taken.size()), list.Count()) << c.name;
        for (size_t k = 0; k < c.taken.size(); ++k)
            EXPECT_EQ(c.buttons[c.taken[k].first][c.taken[k].second], list.Items()[k]) << c.name;
    }
    db->workingWidth = savedWidth;
    db->workingDepth = savedDepth;
}

TEST_F(TemplateRefreshTest, DefaultScriptNeedsAnItem)
{
    Tab(u"Main");
    ScriptCmds* a = Button(0, u"a", u"A");
    ScriptCmds* b = Button(0, u"b", u"A");
    ButtonMapping m(u"A", a);
    m.buttons.InsertAt(b, -1);
    // The flag and the item have to meet in one button. First a has only the flag and b only an
    // item, which is not enough; setting the flag on b completes it.
    a->scriptIsDefault = 1;
    b->items.InsertAt(new CacheItem(), -1);
    EXPECT_FALSE(m.HasDefaultScriptItems());
    b->scriptIsDefault = 1;
    EXPECT_TRUE(m.HasDefaultScriptItems());
}

// ---- refresh ------------------------------------------------------------------------

ItemFileSummary* RefreshFailingLoader(const VokText& path, int32_t, void*)
{
    // Printing the path shows which log receives output while an item is being loaded. The
    // instance pointer is tested at both levels because a loader may be called without an
    // application.
    if (Application::Instance() && *Application::Instance())
        (*Application::Instance())->ConsolePrint(u"\nloader: %s", path.CStr());
    // Null tells the caller that the load failed.
    return nullptr;
}

// Adds a running application, a log standing for the caller's, and a loader that fails each time,
// so a refresh can be followed without real item files.
class TemplateRefreshRunTest : public TemplateRefreshTest
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_app->SetConsoleCapture(&callerLog);
        // The loader is one setting shared by the whole program; the former one is kept for
        // TearDown.
        m_previousLoader = ItemFileSummary::SetLoader(&RefreshFailingLoader);
    }
    void TearDown() override
    {
        // Undone in reverse order: the application must still exist when its capture is cleared,
        // and the capture must not point to callerLog after this fixture is gone.
        ItemFileSummary::SetLoader(m_previousLoader);
        m_app->SetConsoleCapture(nullptr);
        delete m_app;
    }
    CacheItem* AddItem(ScriptCmds* b, const VokText& path)
    {
        CacheItem* c = new CacheItem();
        c->path = path;
        b->items.InsertAt(c, -1);
        return c;
    }

    Application* m_app = nullptr;
    VokText callerLog;
    ItemFileSummary::Loader m_previousLoader = nullptr;
};

TEST_F(TemplateRefreshRunTest, FailuresAndLogLinesGoUnderTheirButton)
{
    def.name = u"Tpl";
    Tab(u"Main");
    Tab(u"Other");
    ScriptCmds* a = Button(0, u"Alpha", u"A");
    const VokText gone = folders.Path(u"ITEMS/gone.itm");
    // This file exists, so its refresh gets as far as the loader and leaves a log line. The other
    // path was only composed and never created.
    const VokText bad = folders.Touch(u"ITEMS/bad.itm");
    AddItem(a, gone);
    AddItem(a, bad);
    // A button without items and the null entry after it must both pass without a heading in the
    // report.
    Button(1, u"Empty", u"E");
    def.tabs.Items()[1]->buttons.InsertAt(nullptr, -1);

    VokText report;
    EXPECT_EQ(2, def.Refresh(false, nullptr, &report, nullptr, 0));
    // One heading names template, tab and button. Both failures follow in item order, and the log
    // text comes last, although the loader printed before the refresh of its item was known to
    // have failed. Only the existing file has a loader line.
    const std::u16string expected = u"\nTpl Main Alpha\nFailed to refresh : " +
                                    std::u16string(gone.CStr()) + u"\nFailed to refresh : " +
                                    bad.CStr() + u"\nloader: " + bad.CStr();
    EXPECT_EQ(expected, std::u16string(report.CStr()));
    // The caller's log is back and got none of the button lines.
    EXPECT_EQ(&callerLog, m_app->ConsoleCapture());
    EXPECT_TRUE(callerLog.IsEmpty());
}

TEST_F(TemplateRefreshRunTest, WithoutReportTheLogTextStays)
{
    Tab(u"Main");
    ScriptCmds* a = Button(0, u"Alpha", u"A");
    AddItem(a, folders.Touch(u"ITEMS/bad.itm"));
    // With no report to move the text into, the loader's line has to end up in the caller's log.
    // The return value still counts the one failure.
    EXPECT_EQ(1, def.Refresh(true, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(&callerLog, m_app->ConsoleCapture());
    EXPECT_NE(std::u16string::npos, std::u16string(callerLog.CStr()).find(u"loader:"));
}

} // namespace
