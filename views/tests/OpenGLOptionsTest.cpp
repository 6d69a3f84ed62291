// The database editor's OpenGL page driven in its dialog: the user moves a
// slider, ticks compatibility mode, types a print resolution and switches a
// feature on in the advanced dialog; OK writes the records and their files,
// Cancel leaves both as they were.
#include "testing/VokTest.h"
#include "testing/VokTestPicture.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>

#include "app/Application.h"
#include "core/UiText.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/SettingsSandbox.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ChoiceCells.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/settings/OpenGLOptions.h"
#include "views/settings/ViewerOptionPages.h"

namespace {

// Carries the search through the single LPARAM of the enumeration: the window to pass over goes
// in, the page and its dialog come out.
struct PageSearch
{
    HWND besides;
    PropertyPage* found;
    HWND dialog;
};

BOOL CALLBACK SearchPage(HWND window, LPARAM p)
{
    PageSearch* s = reinterpret_cast<PageSearch*>(p);
    // Windows that are not property dialogs give null here and are passed over.
    auto* dialog = dynamic_cast<PropertyDialog*>(Window::FromHandle(window));
    if (window != s->besides && IsWindowVisible(window) && dialog) {
        s->found = dialog->GetCurrentPage();
        s->dialog = window;
    }
    // FALSE ends the enumeration at the first page found.
    return s->found ? FALSE : TRUE;
}

// The current page of the shown property dialog other than the given one,
// and that dialog.
template <class Page> Page* ShownPage(HWND besides, HWND& dialog)
{
    PageSearch search = {besides, nullptr, nullptr};
    // A nested dialog is a top-level window of the same thread, so it is found here although
    // another dialog owns it.
    EnumThreadWindows(GetCurrentThreadId(), SearchPage, reinterpret_cast<LPARAM>(&search));
    dialog = search.dialog;
    // Null when no other dialog is up or its page is of another type; the steps then return
    // without acting.
    return dynamic_cast<Page*>(search.found);
}

// Chooses the entry of a drop-down cell of a grid page as a user does.
void Choose(MultiViewPage* page, int32_t row, int32_t index)
{
    BoundCell* cell = dynamic_cast<BoundCell*>(page->Grid()->GetCell(1, row));
    // Without an edit control nothing is chosen, and the test's later checks fail instead of this
    // helper.
    if (!cell || !cell->Control())
        return;
    // CB_SETCURSEL does not notify the parent, so the selection change a user would cause is sent
    // to the grid by hand.
    SendMessageW(cell->Control(), CB_SETCURSEL, index, 0);
    SendMessageW(page->Grid()->Handle(), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(cell->Control()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(cell->Control()));
}

void ClickAt(HWND control)
{
    // Posted, so the click takes effect only when the message loop runs again after the step.
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
}

void TypeInto(HWND edit, const char16_t* text)
{
    // Selects the old text, which the first typed character then replaces. The characters are
    // posted and arrive in order once the step has returned.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (const char16_t* c = text; *c; ++c)
        PostMessageW(edit, WM_CHAR, WPARAM(*c), 0);
}

class OpenGLOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sandbox is a member, so it exists before the application is created and outlasts its
        // deletion in TearDown.
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        ViewerInfo::RegisterStoredClasses();
        OpenGLInfo::RegisterStoredClass();
        viewer.Normalise();
        // Known starting values: the tests count on ambient light 3, and on mesh acceleration
        // being on so that compatibility mode has something to switch off.
        openGL.ambientLight = 3;
        openGL.compatibilityMode = 0;
        openGL.overlayBuffers = 0;
        openGL.meshAcceleration = 1;
        openGL.printResolution = 0;
        // Compatibility mode clears entries in the shared OpenGLLib, so the whole table is copied
        // here and put back in TearDown.
        entries = OpenGLLib.entries;
        texts = SetUiTextSource(&DatabaseTestTexts);
    }
    void TearDown() override
    {
        // Compatibility mode forgets the extension entries of the process.
        OpenGLLib.entries = entries;
        SetUiTextSource(texts);
        delete app;
    }
    // Tells whether a settings file was written to the sandbox's user folder.
    bool Saved(const char16_t* file) { return SettingsSandbox::Exists(sandbox.UserFolder() + file); }

    // The user's changes on the page and in the advanced dialog, then the
    // button; true when the page was accepted.
    bool EditAndPress(int button, const char* picture)
    {
        StandardPropertyDialog dialog(nullptr, u"Database", 0, true, true, u"OpenGLOptionsTest");
        page = new OpenGLOptions(&dialog, &openGL, &viewer);
        dialog.AddPage(page, 0);
        HWND pageWindow = nullptr;
        // Each step runs inside the modal loop started by Run below, and input posted by one step
        // is handled before a later step relies on it. The lambdas capture locals by reference, so
        // those must stay alive until Run returns.
        ModalSteps steps({[&] {
                              pageWindow = page->Handle();
                              HWND ambient = GetDlgItem(pageWindow, OpenGLOptions::IdAmbientLight);
                              SetFocus(ambient);
                              // Two steps to the right take the slider from 3 to 5.
                              PostMessageW(ambient, WM_KEYDOWN, VK_RIGHT, 0);
                              PostMessageW(ambient, WM_KEYDOWN, VK_RIGHT, 0);
                              ClickAt(GetDlgItem(pageWindow, OpenGLOptions::IdCompatibility));
                              HWND combo = GetDlgItem(pageWindow, OpenGLOptions::IdPrintResolution);
                              // The first child of the combo box is its edit field, which receives
                              // the typing.
                              TypeInto(FindWindowExW(combo, nullptr, nullptr, nullptr), u"150");
                          },
                          [&] {
                              // Posted: the advanced dialog runs its own loop.
                              PostMessageW(pageWindow, WM_COMMAND,
                                           MAKEWPARAM(OpenGLOptions::IdAdvanced, BN_CLICKED), 0);
                          },
                          [&] {
                              HWND shown = nullptr;
                              auto* advanced =
                                  ShownPage<OpenGLAdvancedOptions>(dialog.Handle(), shown);
                              if (!advanced)
                                  return;
                              // Overlay buffers on.
                              Choose(advanced, 1, 1);
                              // Read before OK, while the advanced dialog and its working copy
                              // still exist.
                              advancedSeen = advanced->WorkingCopy().overlayBuffers == 1;
                              ModalSteps::Click(shown, IDOK);
                          },
                          [&] {
                              PostMessageW(pageWindow, WM_COMMAND,
                                           MAKEWPARAM(OpenGLOptions::IdSettings, BN_CLICKED), 0);
                          },
                          [&] {
                              HWND shown = nullptr;
                              auto* settings =
                                  ShownPage<OpenGLViewerOptions>(dialog.Handle(), shown);
                              if (!settings)
                                  return;
                              // Hover tracking: the other choice.
                              Choose(settings, 1, viewer.hoverTracking ? 0 : 1);
                              ModalSteps::Click(shown, IDOK);
                          },
                          [&] {
                              // The page's working copies are read before the button is pressed,
                              // so they show what the sub-dialogs handed back, whether the page is
                              // then accepted or cancelled.
                              hoverAfterSettings = page->WorkingViewer().hoverTracking;
                              shownFont = page->FontText();
                              overlayAfterAdvanced = page->WorkingOpenGL().overlayBuffers;
                              if (picture)
                                  VokTestWritePicture(dialog.Handle(), picture);
                              ModalSteps::Click(dialog.Handle(), button);
                          }},
                         60);
        // The page's window does not exist until the dialog shows it, and the first step needs its
        // handle.
        steps.WaitFor([&] { return page->Handle() != nullptr; });
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        // Cancel always gives false, even if the pages had nothing to object to.
        return dialog.AllPagesAccepted() && button == IDOK;
    }

    Application* app = nullptr;
    SettingsSandbox sandbox;
    OpenGLInfo openGL;
    ViewerInfo viewer;
    OpenGLLibrary::Entries entries;
    UiTextSource texts = nullptr;
    OpenGLOptions* page = nullptr;
    bool advancedSeen = false;
    // Starts at -1, which is neither off nor on, so a step that never ran cannot pass for a
    // result.
    int32_t overlayAfterAdvanced = -1;
    int32_t hoverAfterSettings = -1;
    VokText shownFont;
};

} // namespace

TEST_F(OpenGLOptionsTest, CancelLeavesTheRecordsAndOkWritesThem)
{
    // No step edits the frame rate, so 21 must come through the final save unchanged.
    viewer.lowerFrameRate = 21;
    viewer.hoverTracking = 0;
    // This run must leave the records as they were, since the second one repeats the same edits
    // from the same starting values.
    ASSERT_FALSE(EditAndPress(IDCANCEL, nullptr));
    EXPECT_TRUE(advancedSeen);
    // The sub-dialogs' OK reached the page's copies only.
    EXPECT_EQ(1, overlayAfterAdvanced);
    EXPECT_EQ(1, hoverAfterSettings);
    EXPECT_EQ(0, viewer.hoverTracking);
    EXPECT_EQ(3, openGL.ambientLight);
    EXPECT_EQ(0, openGL.compatibilityMode);
    EXPECT_EQ(0, openGL.overlayBuffers);
    EXPECT_EQ(0, openGL.printResolution);
    EXPECT_FALSE(Saved(u"OPENGL.VOK"));
    EXPECT_FALSE(Saved(u"CADVIEW.VOK"));

    // Still true from the cancelled run; cleared so the second run has to reach the advanced
    // dialog itself.
    advancedSeen = false;
    ASSERT_TRUE(EditAndPress(IDOK, "opengl-options.png"));
    EXPECT_TRUE(advancedSeen);
    // The start value 3 plus two key presses.
    EXPECT_EQ(5, openGL.ambientLight);
    EXPECT_EQ(1, openGL.compatibilityMode);
    EXPECT_EQ(150, openGL.printResolution);
    // Compatibility mode takes overlay buffers and mesh acceleration back,
    // though the advanced dialog switched the buffers on.
    EXPECT_EQ(0, openGL.overlayBuffers);
    EXPECT_EQ(0, openGL.meshAcceleration);
    EXPECT_EQ(21, viewer.lowerFrameRate);
    EXPECT_EQ(1, viewer.hoverTracking);
    EXPECT_TRUE(Saved(u"OPENGL.VOK"));
    EXPECT_TRUE(Saved(u"CADVIEW.VOK"));
}

TEST_F(OpenGLOptionsTest, TheViewFontIsShownByFaceSizeAndStyle)
{
    openGL.viewFont.face = u"Arial";
    // Height is in tenths of a point and is cut, not rounded: 125 shows as 12.
    openGL.viewFont.height = 125;
    openGL.viewFont.bold = 1;
    openGL.viewFont.italic = 0;
    StandardPropertyDialog dialog(nullptr, u"Database", 0, true, true, nullptr);
    OpenGLOptions* shown = new OpenGLOptions(&dialog, &openGL, &viewer);
    dialog.AddPage(shown, 0);
    VokText text;
    WCHAR onPage[128] = {};
    // Both texts are copied out while the dialog is up, because its controls are gone once Run
    // returns.
    ModalSteps steps({[&] {
        text = shown->FontText();
        GetDlgItemTextW(shown->Handle(), OpenGLOptions::IdFontText, onPage, 127);
        ModalSteps::Click(dialog.Handle(), IDCANCEL);
    }});
    steps.WaitFor([&] { return shown->Handle() != nullptr; });
    dialog.Run(true);
    VokText expected(u"Arial, 12, ");
    // The style word comes from the same text source the page uses, here for bold without italic.
    expected += UiText(2031);
    EXPECT_EQ(VokTestNarrow(expected.CStr()), VokTestNarrow(text.CStr()));
    EXPECT_EQ(VokTestNarrow(expected.CStr()),
              VokTestNarrow(reinterpret_cast<const char16_t*>(onPage)));
}

TEST_F(OpenGLOptionsTest, APrintResolutionBelowTheRangeKeepsThePageOpen)
{
    StandardPropertyDialog dialog(nullptr, u"Database", 0, true, true, nullptr);
    page = new OpenGLOptions(&dialog, &openGL, &viewer);
    dialog.AddPage(page, 0);
    bool stillOpen = false;
    // Typing, OK and the check are separate steps, so the posted characters are in the field
    // before OK is pressed, and the dialog has reacted before its visibility is read.
    ModalSteps steps({[&] {
                          HWND combo = GetDlgItem(page->Handle(), OpenGLOptions::IdPrintResolution);
                          TypeInto(FindWindowExW(combo, nullptr, nullptr, nullptr), u"50");
                      },
                      [&] { ModalSteps::Click(dialog.Handle(), IDOK); },
                      [&] {
                          // A refused OK leaves the dialog visible; had the page been accepted, it
                          // would be closed by now.
                          stillOpen = IsWindowVisible(dialog.Handle()) != FALSE;
                          // Cancel ends the modal loop, which the refused OK left running.
                          ModalSteps::Click(dialog.Handle(), IDCANCEL);
                      }},
                     60);
    steps.WaitFor([&] { return page->Handle() != nullptr; });
    dialog.Run(true);
    EXPECT_TRUE(stillOpen);
    // The rejected 50 reached neither the record nor the file.
    EXPECT_EQ(0, openGL.printResolution);
    EXPECT_FALSE(Saved(u"OPENGL.VOK"));
}
