/*
 * Runs the tool combo box and the tool defaults page with real windows against an installed test
 * database. The box tests build machines with known tools, create boxes in different modes and
 * compare the listed codes, then load and save a bound text through the selection. The page test
 * opens a modal dialog, changes selections from a step that runs inside it, confirms with OK and
 * checks what reached the setup and the defaults. The application object is created before the
 * windows and database and deleted after them.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "database/VokDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/ModalSteps.h"
#include "gui/tests/WindowFixture.h"
#include "gui/window/StdSize.h"
#include "manufacture/leads/LeadsStyle.h"
#include "manufacture/machines/EditToolDefaults.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolComboBox.h"
#include "manufacture/machines/ToolDefaults.h"
#include "manufacture/machines/ToolInfo.h"
#include "testing/VokTestPicture.h"

namespace {

std::vector<std::u16string> Codes(const ToolComboBox& box)
{
    std::vector<std::u16string> out;
    // An entry without a code is written as a marker, so it shows up in a comparison instead of
    // crashing it.
    for (int32_t i = 0; i < box.EntryCount(); ++i)
        out.push_back(box.EntryCode(i) ? Text(*box.EntryCode(i)) : u"<null>");
    return out;
}

// A machine with two plasma tools and a 6 mm drill.
MachineInfo* CutterWithDrill(const char16_t* name)
{
    MachineInfo* machine = new MachineInfo();
    machine->name = name;
    machine->AddTool(u"Plasma", u"CT1");
    machine->AddTool(u"Fine", u"CT2");
    // Item TI133 carries the drill's diameter, which the box adds to the code as DT1(6.00).
    machine->AddTool(u"Drill", u"DT1")->SetItem(u"TI133", 6);
    return machine;
}

// Keeps an application and a parent window alive for the boxes of a test. The window is made after
// the application and deleted before it.
class ToolBoxHost
{
public:
    ToolBoxHost() : app(new Application(GetModuleHandleW(nullptr), nullptr))
    {
        window = new TestWindow(nullptr, "host");
    }
    ~ToolBoxHost()
    {
        delete window;
        delete app;
    }
    ToolComboBox* Box(VokText* bound, MachineInfo* machine, bool headers, bool kinds, bool nt)
    {
        // The caller owns the returned box and deletes it before the host takes down the parent
        // window.
        return new ToolComboBox(window, StdSize::FromRect(RECT{0, 0, 180, 200}),
                                CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD, 100, bound, machine,
                                headers, kinds, nt);
    }

    Application* app;
    TestWindow* window;
};

LeadsStyle* Named(const char16_t* name)
{
    LeadsStyle* style = new LeadsStyle();
    style->name = name;
    return style;
}

} // namespace

// The entries by mode: headers with each cut type's tools under it and the
// drill's diameter on its code; one entry per cut type that has tools in the
// kinds-only mode (per machine without a given one); codes listed once.
TEST(ToolComboBoxTest, EntriesFollowTheMode)
{
    ToolBoxHost host;
    InstalledDatabase installed;
    VokDatabase& db = installed.Database();
    MachineInfo* first = CutterWithDrill(u"A");
    MachineInfo* second = CutterWithDrill(u"B");
    db.machines.InsertAt(first, -1);
    db.machines.InsertAt(second, -1);
    db.setup.SetMachine(0, 0, first->name);
    VokText bound;

    ToolComboBox* headers = host.Box(&bound, first, true, false, false);
    // Headers appear even for cut types without tools, such as MT and PT; tools follow directly
    // under their own header.
    EXPECT_EQ((std::vector<std::u16string>{u"CT", u"CT1", u"CT2", u"MT", u"PT", u"BT", u"DT",
                                           u"DT1(6.00)", u"TT", u"GT", u"UT"}),
              Codes(*headers));
    // The drill does not bring in DT here, so CT is the only entry.
    ToolComboBox* kinds = host.Box(&bound, first, true, true, false);
    EXPECT_EQ((std::vector<std::u16string>{u"CT"}), Codes(*kinds));
    // With no machine given, both machines in the database contribute their own CT, and these are
    // not merged.
    ToolComboBox* everyMachine = host.Box(&bound, nullptr, true, true, false);
    EXPECT_EQ((std::vector<std::u16string>{u"CT", u"CT"}), Codes(*everyMachine));
    ToolComboBox* plain = host.Box(&bound, nullptr, false, false, false);
    // Both machines have the same three tools, yet each code is listed once.
    EXPECT_EQ((std::vector<std::u16string>{u"CT1", u"CT2", u"DT1(6.00)"}), Codes(*plain));

    // A bound code that no entry has: no selection, and saving empties it.
    bound = u"XX9";
    plain->Load();
    EXPECT_EQ(-1, plain->GetCurSel());
    plain->Save();
    EXPECT_TRUE(bound.IsEmpty());
    // CT2 is the second entry, so loading it selects index 1.
    bound = u"CT2";
    plain->Load();
    EXPECT_EQ(1, plain->GetCurSel());

    // A code without its diameter finds the entry that carries one, and a bare cut type finds its
    // first tool. MT has no tool in this list, so the answer is empty.
    EXPECT_EQ(u"DT1(6.00)", Text(plain->FindClosestCode(VokText(u"DT1"))));
    EXPECT_EQ(u"CT1", Text(plain->FindClosestCode(VokText(u"CT"))));
    EXPECT_TRUE(plain->FindClosestCode(VokText(u"MT")).IsEmpty());

    DynPtrArray<VokText> names(true), codes(true);
    for (const char16_t* n : {u"One", u"Two", u"Three"})
        names.InsertAt(new VokText(n), -1);
    for (const char16_t* c : {u"C1", u"C2"})
        codes.InsertAt(new VokText(c), -1);
    // Three names meet two codes: the list ends with the shorter one, and the third name gets no
    // entry. Fill must run before the box shows the fixed list.
    plain->SetFixedList(names, codes);
    plain->Fill();
    EXPECT_EQ((std::vector<std::u16string>{u"C1", u"C2"}), Codes(*plain));
    for (ToolComboBox* box : {headers, kinds, everyMachine, plain})
        delete box;
}

TEST(ToolComboBoxTest, ImperialDrillsCarryTheirDiameterFromAFiftieth)
{
    ToolBoxHost host;
    InstalledDatabase installed(true);
    MachineInfo machine;
    // 0.05 is shown with two decimals, while 0.04 leaves the code bare, so the limit lies above
    // 0.04 and no higher than 0.05.
    machine.AddTool(u"Big", u"DT1")->SetItem(u"TI133", 0.05);
    machine.AddTool(u"Small", u"DT2")->SetItem(u"TI133", 0.04);
    VokText bound;
    ToolComboBox* box = host.Box(&bound, &machine, false, false, false);
    EXPECT_EQ((std::vector<std::u16string>{u"DT1(0.05)", u"DT2"}), Codes(*box));
    delete box;
}

// On the page: a default tool chosen becomes the edited code; a style chosen
// writes the whole entry; OK stores the default tools in the setup and the
// edited defaults in the database's record.
TEST(ToolComboBoxTest, ToolDefaultsPageEditsTheChosenCode)
{
    // Created outside the block and deleted after it, so the dialog, page and database are gone
    // before the application is.
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        InstalledDatabase installed;
        VokDatabase& db = installed.Database();
        MachineInfo* machine = CutterWithDrill(u"Cutter");
        machine->AddTool(u"Pen", u"MT1");
        db.machines.InsertAt(machine, -1);
        db.setup.SetMachine(0, 0, machine->name);
        db.setup.toolText1 = u"CT1";
        LeadArray leads;
        for (const char16_t* name : {u"Soft", u"Hard"})
            leads.InsertStyle(Named(name), -1);
        ToolDefaultInfo defaults;
        defaults.leadsCollection = &leads;
        // The entry starts as Hard, Soft, Soft with kind 1. The step below changes only the third
        // style, so the first style and the kind must come through unchanged.
        defaults.AddEntry(VokText(u"MT1"), VokText(u"Hard"), VokText(u"Soft"), VokText(u"Soft"),
                          1, 0);

        StandardPropertyDialog dialog(nullptr, u"Database", 0, true, true, nullptr);
        EditToolDefaults* page = new EditToolDefaults(&dialog, &defaults, &leads);
        dialog.AddPage(page, 0);
        EXPECT_EQ(IdText(2763), Text(page->GetCaption()));
        std::u16string firstCode, chosenCode;
        int32_t kindShown = -1;
        // Run blocks until the dialog closes, so the page has to be worked from this step while
        // the dialog is open. Values seen there are kept in locals and compared afterwards.
        ModalSteps steps({[&] {
            firstCode = Text(page->EditedCode());
            // Default tool 2 becomes MT1: the page shows MT1's entry.
            ToolComboBox* second = page->DefaultBox(1);
            for (int32_t i = 0; i < second->EntryCount(); ++i)
                if (second->EntryCode(i)->EqualsExact(u"MT1"))
                    second->SetCurSel(i);
            // Setting a combo box selection from code sends no CBN_SELCHANGE, so the page would
            // not notice it. The notification is sent by hand, as it is again for the style below.
            SendMessageW(page->Handle(), WM_COMMAND,
                         MAKEWPARAM(IDC_TOOLDEF_DEFAULT2, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(second->Handle()));
            chosenCode = Text(page->EditedCode());
            // The kind shown comes from MT1's entry, which shows that the page loaded that entry
            // and did not merely change the code.
            kindShown = page->KindBox(0)->GetCurSel();
            // The third style becomes Hard.
            ComboBox* third = page->StyleBox(2);
            third->SelectString(u"Hard");
            SendMessageW(page->Handle(), WM_COMMAND, MAKEWPARAM(IDC_TOOLDEF_STYLE3, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(third->Handle()));
            EXPECT_TRUE(VokTestWritePicture(dialog.Handle(), "tool-defaults-page.png"));
            ModalSteps::Click(dialog.Handle(), IDOK);
        }});
        ASSERT_TRUE(dialog.Run(true));
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ(u"CT1", firstCode);
        EXPECT_EQ(u"MT1", chosenCode);
        EXPECT_EQ(1, kindShown);
        EXPECT_EQ(u"MT1", Text(db.setup.toolText2));
        VokText s1, s2, s3;
        // Starts at -1, so the 1 checked below can only come from the stored entry.
        int32_t kind = -1, spare = -1;
        defaults.GetEntry(VokText(u"MT1"), s1, s2, s3, kind, spare);
        EXPECT_EQ(u"Hard", Text(s1));
        EXPECT_EQ(u"Hard", Text(s3));
        EXPECT_EQ(1, kind);
    }
    delete app;
}
