/*
 * Checks how a layer scheme turns a list of component codes and a separator into a CAD layer name,
 * and how a dialog page edits that scheme. The plain tests fill a CadLayerSources by hand or from
 * type and status lists and compose names from it. The page tests open a modal dialog, work its
 * controls through window messages, and compare the scheme before and after OK or Cancel. The page
 * changes a working copy, so the scheme itself must stay untouched until the dialog is accepted.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ByteBuffer.h"
#include "app/Application.h"
#include "database/services/CadLayerInfo.h"
#include "database/services/EditCadLayerScheme.h"
#include "database/tests/DatabaseTestSupport.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "item/CustomType.h"
#include "persist/StoreArchive.h"

namespace {

// Each source gets its own text, so a composed name shows which code produced which part: 0 is
// serviceLayer1, 2 the section, 3 the CAD type, 4 serviceLayer2 and 5 the status. The cadTypeFixed
// switch is not set here and is left to the caller.
CadLayerSources LayerSources(const char16_t* service, const char16_t* section)
{
    CadLayerSources s;
    s.serviceLayer1 = service;
    s.sectionName = section;
    s.serviceLayer2 = u"S2";
    s.cadTypeLayer = u"CENTRELINE";
    s.statusLayer = u"EXISTING";
    return s;
}

// The old codes are removed first, so the given ones become the whole order. Codes are appended in
// list order, which is the order of the parts in the name.
void SetScheme(CadLayerInfo& scheme, std::initializer_list<int32_t> codes, const char16_t* sep)
{
    scheme.components.RemoveAll();
    for (int32_t code : codes)
        scheme.components.InsertAt(code, -1);
    scheme.separator = sep;
}

} // namespace

TEST(CadLayerSchemeTest, LayerNamesJoinTheNonEmptyComponents)
{
    // For {0, 4, 3, 5} with "_" the name grows as SUP, SUP_S2, SUP_S2_CENTRELINE and
    // SUP_S2_CENTRELINE_EXISTING. An empty component adds neither text nor separator, and an empty
    // code list gives an empty name.
    struct Case
    {
        std::initializer_list<int32_t> codes;
        const char16_t* separator;
        const char16_t* service;
        const char16_t* section;
        // When set, the CAD type's layer is the whole name, and codes and separator are ignored.
        bool fixed;
        const char16_t* want;
    } cases[] = {
        {{0, 2}, u"-", u"SUPPLY", u"Level 1", false, u"SUPPLY-Level 1"},
        {{0, 2}, u"-", u"SUPPLY", u"", false, u"SUPPLY"},
        // The separator goes by position: an empty first component still
        // leaves it before the second.
        {{2, 0}, u"-", u"SUPPLY", u"", false, u"-SUPPLY"},
        {{0, 4, 3, 5}, u"_", u"SUP", u"", false, u"SUP_S2_CENTRELINE_EXISTING"},
        {{0, 1, 2}, u"-", u"A", u"B", false, u"A-B"},   // no code 1: an empty component
        {{0, 2}, u"-", u"SUP/RET", u"L:1", false, u"SUP#RET-L#1"},
        {{0, 2}, u"*", u"A", u"B", false, u"A#B"},     // a separator is cleaned too
        {{0, 2}, u"-", u"SUPPLY", u"Level 1", true, u"CENTRELINE"},
        {{}, u"-", u"SUPPLY", u"Level 1", false, u""},
    };
    for (const Case& c : cases) {
        CadLayerInfo scheme;
        SetScheme(scheme, c.codes, c.separator);
        CadLayerSources sources = LayerSources(c.service, c.section);
        sources.cadTypeFixed = c.fixed;
        EXPECT_EQ(std::u16string(c.want), Text(scheme.ComposeLayerName(sources)))
            << VokTestNarrow(c.want);
    }

    // The letters a to o enclose 14 characters that a layer name may not hold. Each is replaced in
    // place by one #, so the length stays the same and a mismatch shows which character slipped
    // through.
    VokText all(u"a\"b'c*d,e/f:g;h<i=j>k?l\\m`n|o");
    CadLayerInfo::ReplaceInvalidLayerChars(all);
    EXPECT_EQ(u"a#b#c#d#e#f#g#h#i#j#k#l#m#n#o", Text(all));
}

TEST(CadLayerSchemeTest, CadTypesAndStatusesGiveTheirLayerTexts)
{
    // SetEntry takes an id while entries.At takes a position: ids 2 and 3 land at positions 0 and
    // 1, and status 101 at position 0 of its own list. The Take calls below look up by id.
    CustomTypeList cadTypes;
    cadTypes.SetEntry(2, u"Insulation");
    cadTypes.entries.At(0)->layer = u"INS";
    cadTypes.SetEntry(3, u"Hangers");
    cadTypes.entries.At(1)->layer = u"HANGERS";
    // This switch makes the layer text of the type a fixed one, which TakeCadType passes on as
    // cadTypeFixed.
    cadTypes.entries.At(1)->toggle = 1;
    CustomTypeList statuses;
    statuses.SetEntry(101, u"New");
    statuses.entries.At(0)->layer = u"NEW";

    CadLayerInfo scheme;
    SetScheme(scheme, {0, 3, 5}, u"-");
    CadLayerSources s = LayerSources(u"SUP", u"");
    CadLayerInfo::TakeCadType(cadTypes, 2, s);
    CadLayerInfo::TakeStatus(statuses, 101, s);
    EXPECT_EQ(u"SUP-INS-NEW", Text(scheme.ComposeLayerName(s)));
    // A fixed-layer CAD type names the layer whatever the scheme.
    CadLayerInfo::TakeCadType(cadTypes, 3, s);
    EXPECT_EQ(u"HANGERS", Text(scheme.ComposeLayerName(s)));
    // Ids without entries: no CAD type text, switch off; no status text.
    CadLayerInfo::TakeCadType(cadTypes, 40, s);
    // The sources still hold texts from the earlier calls. Unknown ids must clear them, otherwise
    // the name would carry on with -NEW instead of ending at SUP.
    CadLayerInfo::TakeStatus(statuses, 7, s);
    EXPECT_FALSE(s.cadTypeFixed);
    EXPECT_EQ(u"SUP", Text(scheme.ComposeLayerName(s)));
}

TEST(CadLayerSchemeTest, SchemesCompareCopyAndStream)
{
    InstalledDatabase installed;
    CadLayerInfo a;
    CadLayerInfo b;
    SetScheme(a, {0, 2, 5}, u"-");
    SetScheme(b, {2, 0, 5}, u"-");
    EXPECT_FALSE(a.Equals(&installed.Database(), b, 0)) << "same codes, other order";
    // The copy takes over order and separator. Changing the separator of b afterwards must make
    // the two differ again, so a does not follow b.
    b.CopyFrom(a);
    EXPECT_TRUE(a.Equals(&installed.Database(), b, 0));
    b.separator = u"_";
    EXPECT_FALSE(a.Equals(&installed.Database(), b, 0));

    CadLayerInfo back;
    SetScheme(back, {4}, u"x");   // reading replaces the list
    EXPECT_EQ(0u, StoreRoundTrip(a, back));
    EXPECT_TRUE(a.Equals(&installed.Database(), back, 0));

    // Code 3 has a name in the text table. Code 1 has none, which fits the empty component it
    // gives in layer names.
    EXPECT_EQ(IdText(4790), Text(CadLayerInfo::GetComponentName(3)));
    EXPECT_EQ(u"", Text(CadLayerInfo::GetComponentName(1)));
}

namespace {

// Every test gets a new fixture, and with it a new Application and an empty list of changed
// sections.
class CadLayerSchemePageTest : public ::testing::Test
{
protected:
    CadLayerSchemePageTest() : m_app(new Application(GetModuleHandleW(nullptr), nullptr)) {}
    ~CadLayerSchemePageTest() override { delete m_app; }

    // Runs a dialog with the page on the scheme; true when accepted.
    bool RunPage(CadLayerInfo& scheme, bool readOnly,
                 std::function<void(EditCadLayerScheme*)> steps, bool ok)
    {
        StandardPropertyDialog dialog(nullptr, u"Services", 0, true, true, nullptr);
        EditCadLayerScheme* page =
            new EditCadLayerScheme(&dialog, &changed, &scheme, nullptr, readOnly);
        dialog.AddPage(page, 0);
        // The steps are set up before Run because Run returns only when the dialog has closed. The
        // first step does the test's work and the second presses the closing button.
        ModalSteps walk({[&] { steps(page); },
                         [&] { ModalSteps::Click(dialog.Handle(), ok ? IDOK : IDCANCEL); }});
        dialog.Run(true);
        EXPECT_FALSE(walk.Rescued());
        // Without this check a step that never ran would take its expectations with it unnoticed.
        EXPECT_TRUE(walk.AllDone());
        return dialog.AllPagesAccepted();
    }

    // Returns the entries in the order the list box shows them. LB_GETTEXT takes no buffer size,
    // so component names must stay below 128 characters.
    static std::vector<std::u16string> Entries(EditCadLayerScheme* page, int32_t id)
    {
        HWND list = GetDlgItem(page->Handle(), id);
        std::vector<std::u16string> out;
        const int32_t n = int32_t(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int32_t i = 0; i < n; ++i) {
            WCHAR text[128] = {};
            SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            out.push_back(reinterpret_cast<const char16_t*>(text));
        }
        return out;
    }
    // Gives -1 (LB_ERR) when nothing is selected.
    static int32_t Selected(EditCadLayerScheme* page, int32_t id)
    {
        return int32_t(SendMessageW(GetDlgItem(page->Handle(), id), LB_GETCURSEL, 0, 0));
    }
    static void Select(EditCadLayerScheme* page, int32_t id, int32_t index)
    {
        // LB_SETCURSEL sends no selection notice to the parent, so the buttons have to be
        // refreshed by hand.
        SendMessageW(GetDlgItem(page->Handle(), id), LB_SETCURSEL, WPARAM(index), 0);
        page->RefreshButtons();
    }
    static bool Enabled(EditCadLayerScheme* page, int32_t id)
    {
        return IsWindowEnabled(GetDlgItem(page->Handle(), id)) != 0;
    }
    static void Click(EditCadLayerScheme* page, int32_t id)
    {
        // The message goes straight to the page and is handled before the call returns, so a check
        // on the next line already sees the result.
        SendMessageW(page->Handle(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(page->Handle(), id)));
    }

    Application* m_app;
    DynArray<int32_t> changed;
};

std::string Codes(const CadLayerInfo& scheme)
{
    // The codes are only read; the cast gives access to the list of a const scheme. The result
    // looks like "4,2,0".
    DynArray<int32_t>& l = const_cast<DynArray<int32_t>&>(scheme.components);
    std::string out;
    for (int32_t i = 0; i < l.Count(); ++i)
        out += (i ? "," : "") + std::to_string(l.At(i));
    return out;
}

} // namespace

TEST_F(CadLayerSchemePageTest, ButtonsBuildTheOrderAndOkWritesTheScheme)
{
    InstalledDatabase installed;
    CadLayerInfo scheme;
    SetScheme(scheme, {2}, u"-");
    // The section is listed beforehand, so a count of 1 after OK shows that the page does not add
    // it twice.
    changed.InsertAt(VokDatabase::SectionServices, -1);
    const bool accepted = RunPage(scheme, false, [&](EditCadLayerScheme* page) {
        // The available list is sorted by name and misses the chosen code.
        std::vector<std::u16string> available = Entries(page, EditCadLayerScheme::IdAvailable);
        // Five components have names and code 2 is already chosen, so four remain.
        EXPECT_EQ((std::vector<std::u16string>{IdText(4786), IdText(4787), IdText(4789),
                                                IdText(4790)}), available);
        EXPECT_EQ(0, Selected(page, EditCadLayerScheme::IdAvailable));
        EXPECT_EQ(0, Selected(page, EditCadLayerScheme::IdChosen));
        // A single entry is first and last at once, so it can move neither way.
        EXPECT_FALSE(Enabled(page, EditCadLayerScheme::IdUp));
        EXPECT_FALSE(Enabled(page, EditCadLayerScheme::IdDown)) << "the only entry is the last";

        // With the last entry selected, an added one is appended.
        Click(page, EditCadLayerScheme::IdAdd);                  // 0 after 2
        EXPECT_EQ("2,0", Codes(page->WorkingCopy()));
        EXPECT_EQ(1, Selected(page, EditCadLayerScheme::IdChosen));
        // The selection is no longer on the last entry, so the next one goes in front of it and
        // 2,0 becomes 4,2,0.
        Select(page, EditCadLayerScheme::IdChosen, 0);
        Click(page, EditCadLayerScheme::IdAdd);                  // 4 before 2
        EXPECT_EQ("4,2,0", Codes(page->WorkingCopy()));
        // Each click moves one entry over, so the loop ends after the two that are left and the
        // chosen list holds all five.
        while (!Entries(page, EditCadLayerScheme::IdAvailable).empty())
            Click(page, EditCadLayerScheme::IdAdd);
        EXPECT_FALSE(Enabled(page, EditCadLayerScheme::IdAdd));
        EXPECT_EQ(5u, Entries(page, EditCadLayerScheme::IdChosen).size());

        // Down and up keep the moved entry selected.
        Select(page, EditCadLayerScheme::IdChosen, 0);
        const int32_t first = page->WorkingCopy().components.At(0);
        Click(page, EditCadLayerScheme::IdDown);
        EXPECT_EQ(first, page->WorkingCopy().components.At(1));
        EXPECT_EQ(1, Selected(page, EditCadLayerScheme::IdChosen));
        Click(page, EditCadLayerScheme::IdUp);
        EXPECT_EQ(first, page->WorkingCopy().components.At(0));

        // Removing the last entry selects the new last one and returns the
        // component to the available list, selected there.
        Select(page, EditCadLayerScheme::IdChosen, 4);
        // Read from the page because the loop above does not fix which component ended up last.
        const int32_t last = page->WorkingCopy().components.At(4);
        Click(page, EditCadLayerScheme::IdRemove);
        EXPECT_EQ(3, Selected(page, EditCadLayerScheme::IdChosen));
        EXPECT_EQ((std::vector<std::u16string>{Text(CadLayerInfo::GetComponentName(last))}),
                  Entries(page, EditCadLayerScheme::IdAvailable));
        EXPECT_EQ(0, Selected(page, EditCadLayerScheme::IdAvailable));
        EXPECT_TRUE(Enabled(page, EditCadLayerScheme::IdAdd));
        EXPECT_EQ("2", Codes(scheme)) << "the scheme waits for OK";
        SetDlgItemTextW(page->Handle(), EditCadLayerScheme::IdSeparator, u"_");
    }, true);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(4, scheme.components.Count());
    EXPECT_EQ(u"_", Text(scheme.separator));
    EXPECT_EQ(1, changed.Count()) << "the services section is listed once";
}

TEST_F(CadLayerSchemePageTest, CancelAndReadOnlyLeaveTheSchemeAsItWas)
{
    InstalledDatabase installed;
    CadLayerInfo scheme;
    SetScheme(scheme, {0, 2}, u"-");
    // Codes and separator are both altered before Cancel, so a page writing straight into the
    // scheme would fail the checks below.
    RunPage(scheme, false, [&](EditCadLayerScheme* page) {
        Click(page, EditCadLayerScheme::IdAdd);
        Click(page, EditCadLayerScheme::IdRemove);
        SetDlgItemTextW(page->Handle(), EditCadLayerScheme::IdSeparator, u"+");
    }, false);
    EXPECT_EQ("0,2", Codes(scheme));
    EXPECT_EQ(u"-", Text(scheme.separator));
    EXPECT_EQ(0, changed.Count());

    // This run ends with OK, so even an accepted read-only page must write nothing and list no
    // section.
    RunPage(scheme, true, [&](EditCadLayerScheme* page) {
        for (int32_t id : {EditCadLayerScheme::IdAdd, EditCadLayerScheme::IdRemove,
                           EditCadLayerScheme::IdUp, EditCadLayerScheme::IdDown,
                           EditCadLayerScheme::IdSeparator})
            EXPECT_FALSE(Enabled(page, id)) << id;
        // Called directly, past the disabled button, to show that the method itself refuses to
        // change a read-only scheme.
        page->AddSelected();
        EXPECT_EQ("0,2", Codes(page->WorkingCopy()));
    }, true);
    EXPECT_EQ("0,2", Codes(scheme));
    EXPECT_EQ(0, changed.Count());
}
