// The viewer option pages driven in their dialog: what each page shows,
// what OK writes back and what Cancel puts back.
#include "testing/VokTest.h"
#include "testing/VokTestPicture.h"

#include <windows.h>

#include <functional>
#include <memory>

#include "app/Application.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/tests/SettingsSandbox.h"
#include "gui/dataviews/ChoiceCells.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/OptionRealCell.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "views/settings/ViewerOptionPages.h"

namespace {

class ViewerOptionPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        ViewerInfo::RegisterStoredClasses();
        viewer.Normalise();
    }
    void TearDown() override { delete app; }

    // Runs a dialog with one page made by make; step runs on the shown
    // page, then the button is pressed.
    template <class Page>
    void RunPage(std::function<Page*(PropertyDialog*)> make, std::function<void(Page*)> step,
                  int button, const char* picture = nullptr)
    {
        StandardPropertyDialog dialog(nullptr, u"Viewer", 0, true, true, u"ViewerTest");
        Page* page = make(&dialog);
        dialog.AddPage(page, 0);
        ModalSteps steps({[&] {
            if (step)
                step(page);
            if (picture)
                VokTestWritePicture(dialog.Handle(), picture);
            ModalSteps::Click(dialog.Handle(), button);
        }});
        steps.WaitFor([&] { return page->Handle() && page->Grid(); });
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        accepted = dialog.AllPagesAccepted();
    }

    // Chooses the entry of a drop-down cell as a user does.
    static void Choose(MultiViewPage* page, int32_t column, int32_t row, int32_t index)
    {
        BoundCell* cell = dynamic_cast<BoundCell*>(page->Grid()->GetCell(column, row));
        ASSERT_NE(nullptr, cell);
        ASSERT_NE(nullptr, cell->Control());
        SendMessageW(cell->Control(), CB_SETCURSEL, index, 0);
        SendMessageW(page->Grid()->Handle(), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(cell->Control()), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(cell->Control()));
    }

    Application* app = nullptr;
    SettingsSandbox sandbox;
    ViewerInfo viewer;
    bool accepted = false;
};

} // namespace

// The short form leaves out the frame, navigation and video rows; a texture
// memory above 512 shows as 512 and is stored so; OK writes the page's
// fields and nothing else.
TEST_F(ViewerOptionPagesTest, OpenGLViewerPageFormsAndWriteBack)
{
    for (int32_t form : {OpenGLViewerOptions::ShortForm, OpenGLViewerOptions::FullForm}) {
        SCOPED_TRACE(form);
        viewer.textureMemory = 1024;
        viewer.lowerFrameRate = 33;
        viewer.farLength = 1234;   // not a field of this page
        int32_t rows = 0;
        RunPage<OpenGLViewerOptions>(
            [&](PropertyDialog* d) { return new OpenGLViewerOptions(d, &viewer, form); },
            [&](OpenGLViewerOptions* page) {
                rows = page->RowCount();
                page->WorkingCopy().farLength = 99;
            },
            IDOK, form ? "opengl-viewer-options.png" : nullptr);
        EXPECT_TRUE(accepted);
        EXPECT_EQ(form == OpenGLViewerOptions::ShortForm ? 23 : 39, rows);
        EXPECT_EQ(512, viewer.textureMemory);
        EXPECT_EQ(33, viewer.lowerFrameRate);
        EXPECT_EQ(1234, viewer.farLength);
    }
}

// Overlay restore is greyed while overlay buffers are off, at once.
TEST_F(ViewerOptionPagesTest, AdvancedPageGreysOverlayRestore)
{
    OpenGLInfo info;
    info.overlayBuffers = 0;
    bool greyedFirst = false, greyedAfter = true;
    RunPage<OpenGLAdvancedOptions>(
        [&](PropertyDialog* d) { return new OpenGLAdvancedOptions(d, &info); },
        [&](OpenGLAdvancedOptions* page) {
            greyedFirst = page->RowCell(2)->IsDisabled();
            Choose(page, 1, 1, 1);
            greyedAfter = page->RowCell(2)->IsDisabled();
        },
        IDOK);
    EXPECT_TRUE(greyedFirst);
    EXPECT_FALSE(greyedAfter);
    EXPECT_EQ(1, info.overlayBuffers);
}

// Colour rows only for the colours the table holds; the unset length
// choice names the unit default.
TEST_F(ViewerOptionPagesTest, ColourAndLengthRows)
{
    for (int32_t i = 0; i < viewer.colours.Count(); ++i)
        if (viewer.colours.Items()[i]->colourId == 103)
            viewer.colours.RemoveAt(i, true);
    int32_t rowsUnderFirst = 0;
    RunPage<ColourOptions>(
        [&](PropertyDialog* d) { return new ColourOptions(d, &viewer); },
        [&](ColourOptions* page) {
            for (int32_t row = 1; row < page->RowCount() && page->RowCell(row); ++row)
                ++rowsUnderFirst;
        },
        IDCANCEL);
    EXPECT_EQ(3, rowsUnderFirst);

    ASSERT_NE(nullptr, VokDatabase::Get());
    VokDatabase::Get()->setup.unitSystem = SetupInfo::UnitsMetric;
    viewer.pairLower = ViewerInfo::UnsetReal;
    VokText choice;
    RunPage<ViewerOptions>(
        [&](PropertyDialog* d) { return new ViewerOptions(d, &viewer); },
        [&](ViewerOptions* page) {
            // Row 4: the lower length of the pair.
            if (auto* cell = dynamic_cast<OptionRealCell*>(page->RowCell(4)))
                choice = cell->ChoiceText(0);
        },
        IDCANCEL);
    VokText expected(UiText(1604));
    expected += u" (10)";
    EXPECT_EQ(VokTestNarrow(expected.CStr()), VokTestNarrow(choice.CStr()));
}

// The paper colour page edits the settings at once; Cancel puts the old
// colour number and line style back, OK keeps the choice.
TEST_F(ViewerOptionPagesTest, PaperColoursCancelRestores)
{
    viewer.paperColours.Items()[5]->colourNumber = 3;
    int32_t during = -1;
    for (int button : {IDCANCEL, IDOK}) {
        RunPage<PaperColourOptions>(
            [&](PropertyDialog* d) { return new PaperColourOptions(d, &viewer); },
            [&](PaperColourOptions* page) {
                // The named choice: the object keeps its own colour.
                Choose(page, 1, 5, 0);
                during = viewer.paperColours.Items()[5]->colourNumber;
            },
            button, button == IDOK ? "paper-colour-options.png" : nullptr);
        EXPECT_EQ(256, during);
        // Cancel may put back new entries: look the entry up again.
        EXPECT_EQ(button == IDOK ? 256 : 3, viewer.paperColours.Items()[5]->colourNumber);
    }
}
