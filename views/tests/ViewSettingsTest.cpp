// The remembered settings of a view container: reset values, the stored
// stream and its tolerance of other versions, and the container's file.
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/StorableFile.h"
#include "persist/StoreArchive.h"
#include "views/container/oglBaseContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/settings/JobOpenGLViewSettings.h"

namespace {

// Each test sends view settings through one file in the current directory and compares what comes
// back. The first tests use the settings object alone: its reset values, a round trip, then a
// stream with a longer first section written by a subclass. The last goes through a container,
// whose view and settings object both hold the flags. The fixture deletes the file before and
// after each test, so none of them reads another's data.
const char16_t* const kFile = u"view_settings_test.kvs";

// A later version's stream: more leading values than a reader takes,
// then fields of its own and the second section as this version has it.
class LaterSettings : public JobOpenGLViewSettings
{
public:
    void Serialise(StoreArchive& a) override
    {
        // The count comes first and the loop writes that many values, 1000 to 1011. They lie far
        // from the reset values, so one that leaked into a field would show.
        int32_t leading = 12;
        a.Transfer(leading);
        for (int32_t i = 0; i < leading; ++i) {
            int32_t value = 1000 + i;
            a.Transfer(value);
        }
        int32_t style = 5;
        a.Transfer(style);
        a.NextSection();
        // The order from here must match what the reader takes after the section break; a field
        // moved or left out would shift those behind it, the split included.
        a.TransferObject(&paneDocking);
        int32_t spare = 0;
        a.Transfer(spare);
        a.TransferObject(&tipColumns);
        double split = 33.0;
        a.TransferDouble(split);
        a.TransferObject(&maximisedDocking);
        a.TransferObject(&selectionFilterColumns);
        a.EndObject();
    }
};

class ViewSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JobOpenGLViewSettings::RegisterStoredClass();
        DeleteFileW(reinterpret_cast<LPCWSTR>(kFile));
    }
    void TearDown() override { DeleteFileW(reinterpret_cast<LPCWSTR>(kFile)); }
};

TEST_F(ViewSettingsTest, ANewObjectHasTheResetValues)
{
    JobOpenGLViewSettings s;
    EXPECT_EQ(0, s.DisplayStyle());
    EXPECT_EQ(0, s.GridShown());
    EXPECT_EQ(80.0, s.splitPercentage);
    EXPECT_EQ(512, s.underlayFileKind);
    EXPECT_EQ(-1, s.viewFlags);
    EXPECT_TRUE(s.pictureFolder.IsEmpty());
}

TEST_F(ViewSettingsTest, TheStreamKeepsTheFieldsAndClampsTheSplit)
{
    JobOpenGLViewSettings s;
    s.SetDisplayStyle(4);
    s.SetGridShown(1);
    s.underlayFolder = u"underlays\\plans";
    s.pictureFolder = u"C:\\pictures\\";
    s.exportFileName = u"run.dwg";
    s.underlayFileKind = 64;
    // The three export types get different values, so two fields swapped in the stream would fail
    // the test.
    s.exportType1 = 3;
    s.exportType2 = 7;
    s.listExportType = 2;
    s.viewFlags = 0x91;
    s.splitPercentage = 150;
    ASSERT_TRUE(WriteStorableFile(&s, kFile));

    // Reading resets first: what the object held before does not survive.
    JobOpenGLViewSettings r;
    r.exportType1 = 99;
    r.splitPercentage = 12;
    ASSERT_TRUE(ReadStorableFile(&r, kFile, false));
    EXPECT_EQ(4, r.DisplayStyle());
    EXPECT_EQ(1, r.GridShown());
    EXPECT_TRUE(r.underlayFolder.Equals(VokText(u"underlays\\plans")));
    EXPECT_TRUE(r.pictureFolder.Equals(VokText(u"C:\\pictures\\")));
    EXPECT_TRUE(r.exportFileName.Equals(VokText(u"run.dwg")));
    EXPECT_EQ(64, r.underlayFileKind);
    EXPECT_EQ(3, r.exportType1);
    EXPECT_EQ(7, r.exportType2);
    EXPECT_EQ(2, r.listExportType);
    EXPECT_EQ(0x91, r.viewFlags);
    EXPECT_EQ(100.0, r.splitPercentage);

    // An empty picture folder reads as the image folder.
    s.pictureFolder.Clear();
    // With 150 read back as 100 above, this covers the other end: -5 comes back as 0.
    s.splitPercentage = -5;
    ASSERT_TRUE(WriteStorableFile(&s, kFile));
    ASSERT_TRUE(ReadStorableFile(&r, kFile, false));
    EXPECT_EQ(0.0, r.splitPercentage);
    // This has to stop the test on failure, since the next line would index at -1 in an empty
    // text.
    ASSERT_FALSE(r.pictureFolder.IsEmpty());
    EXPECT_EQ(u'\\', r.pictureFolder.CStr()[r.pictureFolder.Length() - 1]);
}

TEST_F(ViewSettingsTest, ManyLeadingValuesLeaveTheFirstSectionAtItsResetValues)
{
    LaterSettings later;
    ASSERT_TRUE(WriteStorableFile(&later, kFile));
    JobOpenGLViewSettings r;
    // The 0 expected below is neither this 3 nor the 5 in the stream, so it can only come from the
    // reset.
    r.SetDisplayStyle(3);
    ASSERT_TRUE(ReadStorableFile(&r, kFile, false));
    EXPECT_EQ(0, r.DisplayStyle());
    EXPECT_EQ(512, r.underlayFileKind);
    // 33 is not the reset value of 80, which proves that the second section was still read.
    EXPECT_EQ(33.0, r.splitPercentage);
}

TEST_F(ViewSettingsTest, TheContainerKeepsTheViewsFlagsInItsFile)
{
    {
        oglBaseContainer container(nullptr, 0xFFFFFFFFu, JobOpenGL3DView::ModeSelect);
        EXPECT_EQ(&container.viewSettings, container.View()->settings);
        // Saving fails as long as no settings file is named.
        EXPECT_FALSE(container.SaveViewSettings());
        container.settingsFile = kFile;
        EXPECT_FALSE(container.LoadViewSettings());
        // Only the view's flags are set, so saving has to take them from the view.
        container.View()->viewFlags = 18;
        ASSERT_TRUE(container.SaveViewSettings());
    }
    oglBaseContainer next(nullptr, 0xFFFFFFFFu, JobOpenGL3DView::ModeSelect);
    next.settingsFile = kFile;
    ASSERT_TRUE(next.LoadViewSettings());
    EXPECT_EQ(18u, next.View()->viewFlags);
    EXPECT_EQ(18, next.viewSettings.viewFlags);
}

} // namespace
