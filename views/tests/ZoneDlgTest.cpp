// The zone dialog driven as a user would: posted clicks and choices.
#include "testing/VokTest.h"

#include <windows.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/tests/DatabaseTestSupport.h"
#include "gui/tests/ModalSteps.h"
#include "persist/StoreArchive.h"
#include "testing/VokTestFolder.h"
#include "testing/patternbench/PatternBench.h"
#include "testing/VokTestPicture.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/GridSystemDlg.h"
#include "views/zones/GridSystemFile.h"
#include "views/zones/ZoneClasses.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneDlg.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"
#include "views/zones/ZoneObj.h"

namespace {

// Serialises the zone through a writing StoreArchive into memory and returns the raw bytes, so a
// test can compare two states of a zone with one ==. The length is passed explicitly because
// binary data may hold zero bytes, which would otherwise cut the string short.
std::string ZoneBytes(ZoneObj& zone)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&zone, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

// The cast holds because WCHAR is a 16-bit type on Windows, the same width as char16_t.
void SetText(HWND dialog, int id, const char16_t* text)
{
    SetDlgItemTextW(dialog, id, reinterpret_cast<const WCHAR*>(text));
}

// CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE a user's
// choice would cause is sent by hand. Without it the dialog would not react to the new choice.
void Choose(HWND dialog, int id, int index)
{
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, WPARAM(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != 0;
}

// No step runs before the dialog shows.
void WaitUntilShown(ModalSteps& steps, ZoneDlg&)
{
    steps.WaitFor([] { return ModalSteps::FindDialogWithItem(ZoneDlg::IdKind) != nullptr; });
}

// Looks the window up afresh on each call, by the same control that WaitUntilShown waits for, so
// no step has to keep a handle from an earlier one.
HWND Shown()
{
    return ModalSteps::FindDialogWithItem(ZoneDlg::IdKind);
}

std::u16string g_boxes;

// Stands in for message boxes and answers OK, so none waits for a user. The bar after each text
// leaves a trace even when the text is null, and the fixture's destructor expects no trace at all.
int32_t RecordBox(const UiMessageRequest& request)
{
    g_boxes += request.text ? request.text : u"";
    g_boxes += u"|";
    return IDOK;
}

struct ZoneDlgFixture
{
    ZoneDlgFixture() : previous(SetUiTextSource(DatabaseTestTexts))
    {
        // Creates an Application only when none exists yet. app stays null otherwise, which tells
        // the destructor to leave the existing one alone.
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        previousBoxes = SetUiMessageHandler(&RecordBox);
        // The record is global and outlives a fixture, so it must start empty for each one.
        g_boxes.clear();
        RegisterZoneClasses();
        ZoneDefinition definition;
        zone.reset(new ZoneObj(definition));
        // Zeroes the module size so that the 600 the tests later see must come from the ZoneDlg
        // constructor.
        zone->definition->gridInfo->moduleSize.Set(0, 0);
    }
    // Puts both global hooks back before checking the record, so the next fixture finds them as
    // this one did. The members are destroyed only after this body, and so after the Application
    // made here.
    ~ZoneDlgFixture()
    {
        SetUiTextSource(previous);
        SetUiMessageHandler(previousBoxes);
        EXPECT_EQ(u"", g_boxes);
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }

    // Declared first so that the text source is installed before the database member is
    // constructed, since members are initialised in declaration order.
    UiTextSource previous;
    UiMessageHandler previousBoxes = nullptr;
    BenchDatabase database;
    Application* app = nullptr;
    // Declared after database, so the zone is destroyed while the database still exists.
    std::unique_ptr<ZoneObj> zone;
};

} // namespace

TEST(ZoneDlgTest, ANewZoneTakesItsDefaultsAndCancelKeepsTheRestAsItWas)
{
    ZoneDlgFixture f;
    ASSERT_EQ(ZoneDefinition::kNoColour, f.zone->definition->colour1);
    std::string before;
    bool gridGreyed = false, gridEnabledAfterKind = false;
    {
        ZoneDlg dialog(nullptr, f.zone.get(), nullptr);
        // the defaults reach the zone itself
        EXPECT_EQ(0x00FF00u, f.zone->definition->colour1);
        EXPECT_EQ(0xFF0000u, f.zone->definition->colour2);
        EXPECT_EQ(600, f.zone->definition->gridInfo->moduleSize.X());
        // Taken after construction because the constructor already writes defaults into the zone.
        // Cancel is expected to keep those and drop only the later edits.
        before = ZoneBytes(*f.zone);
        // The steps are set up before Run, since they act on the dialog while Run is still busy
        // with it.
        ModalSteps steps({[&] {
            HWND h = Shown();
            gridGreyed = !Enabled(h, ZoneDlg::IdModuleX) && !Enabled(h, ZoneDlg::IdFill) &&
                         !Enabled(h, ZoneDlg::IdLoad);
            Choose(h, ZoneDlg::IdKind, 1);
            gridEnabledAfterKind = Enabled(h, ZoneDlg::IdModuleX) && Enabled(h, ZoneDlg::IdFill);
            SetText(h, ZoneDlg::IdName, u"Office 2.14");
            SetText(h, ZoneDlg::IdModuleX, u"1200");
            ModalSteps::Click(h, IDCANCEL);
        }});
        WaitUntilShown(steps, dialog);
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
    }
    EXPECT_TRUE(gridGreyed) << "a zone without a ceiling grid greys the grid controls";
    EXPECT_TRUE(gridEnabledAfterKind) << "a ceiling kind enables them at once";
    // Compared after the inner scope has destroyed the dialog, so a write made by its destructor
    // would show up too.
    EXPECT_EQ(before, ZoneBytes(*f.zone));
}

// The first step enters 140 per cent and clicks OK, which must be refused. The second finds the
// dialog still open, corrects the value to 60 and leaves through the fill button, which must store
// the edits as well.
TEST(ZoneDlgTest, OkWritesTheEditsAndARangeErrorKeepsTheDialogOpen)
{
    ZoneDlgFixture f;
    bool stayedOpen = false;
    ZoneDlg dialog(nullptr, f.zone.get(), nullptr);
    ModalSteps steps({[&] {
                          HWND h = Shown();
                          Choose(h, ZoneDlg::IdKind, 1);
                          SetText(h, ZoneDlg::IdName, u"Office 2.14");
                          SetText(h, ZoneDlg::IdHeight1, u"2700");
                          SetText(h, ZoneDlg::IdModuleY, u"1200");
                          SetText(h, ZoneDlg::IdPercentage, u"140");
                          ModalSteps::Click(h, IDOK);
                      },
                      [&] {
                          HWND h = Shown();
                          stayedOpen = IsWindow(h) && IsWindowVisible(h);
                          // The name was valid, yet it must not have reached the zone, because the
                          // refused OK may not write part of the edits.
                          EXPECT_NE(VokText(u"Office 2.14"), f.zone->definition->name);
                          SetText(h, ZoneDlg::IdPercentage, u"60");
                          VokTestWritePicture(h, "zone-dialog.png");
                          ModalSteps::Click(h, ZoneDlg::IdFill);
                      }});
    WaitUntilShown(steps, dialog);
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(stayedOpen) << "a percentage above 100 stops OK";
    EXPECT_EQ(ZoneDlg::ClosedForFill, dialog.resultCode);
    const ZoneDefinition& d = *f.zone->definition;
    EXPECT_EQ(VokText(u"Office 2.14"), d.name);
    EXPECT_EQ(1, d.kind);
    EXPECT_EQ(2700, d.height1);
    EXPECT_EQ(60, d.percentage);
    // X was never typed, so it keeps the default 600 beside the 1200 entered for Y.
    EXPECT_EQ(600, d.gridInfo->moduleSize.X());
    EXPECT_EQ(1200, d.gridInfo->moduleSize.Y());
}

TEST(ZoneDlgTest, AGridSystemFileLoadsIntoTheCopyOnlyUntilOk)
{
    ZoneDlgFixture f;
    VokTestFolder folder("zonedlg");
    ASSERT_TRUE(folder.Made());
    const std::u16string path = folder.Path(u"offices.cil");
    ZoneDefinition source;
    source.gridInfo->moduleSize.Set(300, 900);
    source.gridInfo->angle = 45;
    source.gridSystem->tileGap = 7;
    source.gridSystem->AddOrReplaceMapping(
        ComponentMapping(9, ComponentMapping::RoleTile, u"Light panel", 0, 0, u"Lights", u"LP"), 0);
    ASSERT_TRUE(WriteGridSystemFile(path.c_str(), source));
    f.zone->definition->kind = 1;
    // Differs from the 45 in the source definition, so an angle carried over by the load would be
    // noticed.
    f.zone->definition->gridInfo->angle = 10;

    // Both passes share one zone, so Cancel has to come first: the OK pass changes the zone for
    // good.
    for (bool ok : {false, true}) {
        ZoneDlg dialog(nullptr, f.zone.get(), nullptr);
        const std::string before = ZoneBytes(*f.zone);
        bool loaded = false;
        ModalSteps steps({[&] {
            loaded = dialog.TransferGridSystemPath(true, path.c_str());
            ModalSteps::Click(Shown(), ok ? IDOK : IDCANCEL);
        }});
        WaitUntilShown(steps, dialog);
        dialog.Run(true);
        EXPECT_TRUE(loaded);
        if (!ok) {
            EXPECT_EQ(before, ZoneBytes(*f.zone)) << "Cancel after a load";
            continue;
        }
        const ZoneDefinition& d = *f.zone->definition;
        EXPECT_EQ(7, d.gridSystem->tileGap);
        EXPECT_EQ(300, d.gridInfo->moduleSize.X());
        EXPECT_EQ(900, d.gridInfo->moduleSize.Y());
        EXPECT_EQ(10, d.gridInfo->angle) << "the file does not carry the angle";
        // Searches by name, so the test does not depend on where the loaded mapping lands in the
        // list.
        bool light = false;
        for (int32_t i = 0; i < d.gridSystem->mappings.Count(); ++i)
            light = light || d.gridSystem->mappings.At(i).name == VokText(u"Light panel");
        EXPECT_TRUE(light);
    }

    // a file that cannot be read leaves the copy as it was
    ZoneDlg dialog(nullptr, f.zone.get(), nullptr);
    const std::u16string missing = folder.Path(u"missing.cil");
    // Quiet covers just the load that is expected to fail.
    SetUiQuiet(true);
    EXPECT_FALSE(dialog.TransferGridSystemPath(true, missing.c_str()));
    SetUiQuiet(false);
    // This dialog is never run. Its copy starts from the zone the OK pass stored, hence the gap of
    // 7.
    EXPECT_EQ(7, dialog.Copy().gridSystem->tileGap);
}

TEST(ZoneDlgTest, TheGridSystemButtonEditsTheCopyThatOkWritesBack)
{
    for (bool ok : {false, true}) {
        // A new fixture for each pass, so both start from a gap of 3 whatever the other did.
        ZoneDlgFixture f;
        f.zone->definition->kind = 1;
        f.zone->definition->gridSystem->tileGap = 3;
        ZoneDlg dialog(nullptr, f.zone.get(), nullptr);
        const std::string before = ZoneBytes(*f.zone);
        double copyGap = 0;
        ModalSteps steps({[&] {
                              // Posted, not sent, so this step returns at once. The click opens a
                              // second dialog, and a sent message would hold the step inside the
                              // handler while that dialog is up.
                              PostMessageW(Shown(), WM_COMMAND,
                                           MAKEWPARAM(ZoneDlg::IdGridSystem, BN_CLICKED),
                                           reinterpret_cast<LPARAM>(
                                               GetDlgItem(Shown(), ZoneDlg::IdGridSystem)));
                          },
                          [&] {
                              HWND grid = ModalSteps::FindDialogWithItem(GridSystemDlg::IdTileGap);
                              ASSERT_NE(nullptr, grid);
                              SetText(grid, GridSystemDlg::IdTileGap, u"8");
                              ModalSteps::Click(grid, IDOK);
                          },
                          [&] {
                              // By now the inner OK has put 8 into the copy, while the zone must
                              // still hold 3.
                              copyGap = dialog.Copy().gridSystem->tileGap;
                              EXPECT_EQ(3, f.zone->definition->gridSystem->tileGap)
                                  << "the zone waits for the zone dialog's OK";
                              ModalSteps::Click(Shown(), ok ? IDOK : IDCANCEL);
                          }});
        WaitUntilShown(steps, dialog);
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        // copyGap began at 0, so 8 also proves that the last step ran.
        EXPECT_EQ(8, copyGap);
        if (ok)
            EXPECT_EQ(8, f.zone->definition->gridSystem->tileGap);
        else
            EXPECT_EQ(before, ZoneBytes(*f.zone));
    }
}
