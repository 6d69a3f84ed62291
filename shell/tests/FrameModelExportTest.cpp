// The job's items written as an ifcXML model from the main frame's Export 3D
// command: the save dialog, the overwrite question, the file read back by
// the program's import, and failures reported rather than announced.
#include "testing/VokTest.h"

#include <windows.h>
#include <dlgs.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exchange/ifc/IfcXmlContext.h"
#include "geometry/shell/Shell3D.h"
#include "gui/tests/CommonDialogDriver.h"
#include "gui/tests/ModalSteps.h"
#include "item/ItemStruct.h"
#include "shell/frame/LuneskFrame.h"
#include "shell/tests/FrameFixture.h"
#include "testing/VokTestPicture.h"
#include "testing/patternbench/PatternBench.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"

namespace {

const int32_t kExport3D = 6201;

LPCWSTR Wide(const std::u16string& text)
{
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

bool Exists(const std::u16string& path)
{
    return GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES;
}

// The save dialog's steps: the path typed into the name field, then Save.
std::vector<std::pair<int, CommonDialogDriver::Action>> TypePath(std::u16string path)
{
    for (char16_t& c : path)
        if (c == u'/')
            c = u'\\';
    return { { IDOK, [path](HWND dialog) {
                  SetDlgItemTextW(dialog, cmb13, Wide(path));
                  SetDlgItemTextW(dialog, edt1, Wide(path));
              } },
             { IDOK, CommonDialogDriver::Press(IDOK) } };
}

class FrameModelExportTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(StartFrame());
        DynPtrArray<ItemStruct> items(false);
        const struct { int32_t pattern; const char16_t* number; } made[] = { { 1, u"S1" }, { 3, u"B2" } };
        for (const auto& m : made) {
            BenchItem bench(m.pattern);
            ASSERT_TRUE(bench.IsMade()) << m.pattern;
            ItemStruct* item = ItemStruct::Clone(bench.GetItem(), true, false);
            ASSERT_NE(nullptr, item);
            item->number = m.number;
            item->description = m.number;
            items.InsertAt(item, -1);
        }
        m_frame->AddItemsToJob(items);
        ASSERT_TRUE(PumpUntil([&] { return View() && View()->GetDrawableCount(0) >= 2; }));
        View()->SelectAll();
    }

    // Export 3D from the frame's menu with the dialog driven by the steps;
    // true once the export has answered (a box was shown or the dialog
    // was left).
    bool Export(std::vector<std::pair<int, CommonDialogDriver::Action>> steps)
    {
        Boxes().clear();
        CommonDialogDriver driver(steps);
        PostCommand(kExport3D);
        const bool done = PumpUntil([&] { return driver.AllDone() && !Boxes().empty(); });
        rescued = driver.Rescued();
        return done;
    }
    bool BoxSaid(const std::u16string& piece) const
    {
        for (const std::u16string& box : Boxes())
            if (box.find(piece) != std::u16string::npos)
                return true;
        return false;
    }

    bool rescued = false;
};

} // namespace

TEST_F(FrameModelExportTest, TheSelectedItemsAreWrittenAndReadBackAsProducts)
{
    const std::u16string path = m_folder.Path(u"model.ifcXML");
    ASSERT_TRUE(Export(TypePath(path)));
    EXPECT_FALSE(rescued);
    ASSERT_TRUE(Exists(path));
    EXPECT_TRUE(BoxSaid(u"model.ifcXML"));
    EXPECT_FALSE(Container()->lastExportPath.IsEmpty());
    VokTestWritePicture(m_frame->Handle(), "frame-model-export.png");

    VokText errors;
    Shell3D* root = IfcXmlImport(path.c_str(), &errors);
    ASSERT_NE(nullptr, root);
    EXPECT_TRUE(errors.IsEmpty()) << VokTestNarrow(errors.CStr());
    std::vector<std::string> tags;
    for (int32_t i = 0; i < root->SubShellCount(); ++i) {
        tags.push_back(VokTestNarrow(root->SubShellAt(i)->GetTag().CStr()));
        EXPECT_GT(root->SubShellAt(i)->FacetCount() + root->SubShellAt(i)->SubShellCount(), 0);
    }
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ((std::vector<std::string>{ "B2", "S1" }), tags);
    delete root;
}

TEST_F(FrameModelExportTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes)
{
    const std::u16string path = m_folder.Path(u"kept.ifcXML");
    WriteFile(path, "old");
    const int32_t kind = Container()->exportKind3D;

    Answer({ IDNO });
    ASSERT_TRUE(Export(TypePath(path)));
    EXPECT_EQ("old", ReadFile(path));
    EXPECT_EQ(1u, Boxes().size()) << "only the question";
    EXPECT_TRUE(Container()->lastExportFolder.IsEmpty());
    EXPECT_EQ(kind, Container()->exportKind3D);

    Answer({ IDYES });
    ASSERT_TRUE(Export(TypePath(path)));
    ASSERT_TRUE(PumpUntil([&] { return Boxes().size() >= 2; }));
    EXPECT_EQ(0u, ReadFile(path).find("<?xml"));
    EXPECT_FALSE(Container()->lastExportFolder.IsEmpty());
}

TEST_F(FrameModelExportTest, AFileThatIsNotWrittenIsReportedAndNeverAnnounced)
{
    // The ifcXML kind with a STEP name: no STEP writer, no file.
    const std::u16string step = m_folder.Path(u"model.IFC");
    ASSERT_TRUE(Export(TypePath(step)));
    EXPECT_FALSE(Exists(step));
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_NE(std::u16string::npos, Boxes()[0].find(u"not written")) << VokTestNarrow(Boxes()[0].c_str());
    EXPECT_TRUE(Container()->lastExportPath.IsEmpty());

    // A target another program holds open cannot be replaced: it keeps what
    // it held.
    const std::u16string held = m_folder.Path(u"held.ifcXML");
    WriteFile(held, "old");
    HANDLE other = CreateFileW(Wide(held), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, other);
    Answer({ IDYES });
    const bool answered = Export(TypePath(held)) && PumpUntil([&] { return Boxes().size() >= 2; });
    CloseHandle(other);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(ReadFile(held) == "old") << "the held file was changed";
    EXPECT_NE(std::u16string::npos, Boxes()[1].find(u"could not")) << VokTestNarrow(Boxes()[1].c_str());
    EXPECT_TRUE(Container()->lastExportPath.IsEmpty());
}

TEST_F(FrameModelExportTest, CancelInTheDialogOrAtTheSelectionPromptWritesNothing)
{
    Boxes().clear();
    {
        CommonDialogDriver driver({ { IDOK, CommonDialogDriver::Press(IDCANCEL) } });
        PostCommand(kExport3D);
        ASSERT_TRUE(PumpUntil([&] { return driver.AllDone(); }));
        PumpUntil([] { return false; }, 500);
    }
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Container()->lastExportFolder.IsEmpty());

    // Nothing selected: the export asks for a selection; Escape there ends
    // it before any dialog.
    View()->SelectNone(1);
    bool dialogShown = false;
    CommonDialogDriver driver({ { IDOK, [&](HWND dialog) {
                                     dialogShown = true;
                                     ModalSteps::Click(dialog, IDCANCEL);
                                 } } });
    // The prompt waits in a loop of its own: the user's Escape comes on a tick.
    ModalSteps escape({ [&] { Container()->CancelInput(); } });
    escape.WaitFor([&] { return Container()->IsWaitingForInput(); });
    PostCommand(kExport3D);
    ASSERT_TRUE(PumpUntil([&] { return escape.AllDone() && !Container()->IsWaitingForInput(); }));
    PumpUntil([] { return false; }, 500);
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Container()->lastExportPath.IsEmpty());
}
