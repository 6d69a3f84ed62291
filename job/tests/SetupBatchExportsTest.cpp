// The export set-up of a batch process on a folder of template files: the
// kinds the job-kind flags offer, ticks from the process, check all and OK.
#include "gui/tests/ControlFixture.h"

#include <cstdio>
#include <string>

#include "gui/tests/ModalSteps.h"
#include "job/batch/BatchProcess.h"
#include "job/batch/SetupBatchExports.h"
#include "testing/VokTestFolder.h"

namespace {

class SetupBatchExportsTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        Open();
        for (const char16_t* name : { u"Sizes.iex", u"Sizes.aex", u"Sheets.nex", u"Plates.pex",
                                      u"Summary.jex", u"Other.iex" }) {
            HANDLE f = CreateFileW(reinterpret_cast<LPCWSTR>(folder.Path(name).c_str()),
                                   GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD done = 0;
            WriteFile(f, "x", 1, &done, nullptr);
            CloseHandle(f);
        }
        process.itemTemplates.InsertAt(new VokText(u"Sizes"), -1);
        process.itemTemplates.InsertAt(new VokText(u"Gone"), -1);
        process.nestTemplates.InsertAt(new VokText(u"Sheets"), -1);
    }
    static std::u16string Names(const DynPtrArray<VokText>& list)
    {
        std::u16string out;
        for (int32_t i = 0; i < list.Count(); ++i)
            out += std::u16string(list.Items()[i]->CStr()) + u";";
        return out;
    }
    bool Run(int32_t flags, int32_t button)
    {
        SetupBatchExports dialog(m_dialog, &process, flags);
        dialog.templateFolder = folder.Folder().c_str();
        ModalSteps steps({ [&] {
            HWND h = ModalSteps::FindDialogWithItem(SetupBatchExports::IdTree);
            if (button)
                ModalSteps::Click(h, button);
            ModalSteps::Click(h, IDOK);
        } });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(SetupBatchExports::IdTree) != nullptr; });
        const bool accepted = dialog.Run(true) && dialog.IsAccepted();
        EXPECT_TRUE(steps.AllDone());
        return accepted;
    }

    VokTestFolder folder{"BatchExports"};
    BatchConfig process{u"Exports"};
};

} // namespace

// Item and ancillary templates only: the ticked item template stays, a name
// without a file goes, and the lists of kinds not offered are emptied.
TEST_F(SetupBatchExportsTest, OnlyTheOfferedKindsAreKept)
{
    EXPECT_TRUE(Run(0x1, 0));
    EXPECT_EQ(u"Sizes;", Names(process.itemTemplates));
    EXPECT_EQ(u"", Names(process.ancillaryTemplates));
    EXPECT_EQ(u"", Names(process.nestTemplates));
    EXPECT_EQ(u"", Names(process.jobTemplates));
}

// Templates of the same name under two kinds are kept apart.
TEST_F(SetupBatchExportsTest, CheckAllStoresEveryListedTemplate)
{
    EXPECT_TRUE(Run(0x83, SetupBatchExports::IdCheckAll));
    EXPECT_EQ(2, process.itemTemplates.Count());
    EXPECT_EQ(u"Sizes;", Names(process.ancillaryTemplates));
    EXPECT_EQ(u"Sheets;", Names(process.nestTemplates));
    EXPECT_EQ(u"Plates;", Names(process.partTemplates));
    EXPECT_EQ(u"Summary;", Names(process.jobTemplates));
}
