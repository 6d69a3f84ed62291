/*
 * Saves and loads the OpenGL display settings through real OPENGL.VOK files in a sandbox and
 * compares fields and raw bytes. Loading takes the user's file if there is one and otherwise the
 * shared file in folder 9, while saving goes to the user's folder. A load that returns false does
 * not say why: LoadFailed() separates a damaged file, which also blocks the next save, from an
 * absent one, which does not.
 */
#include "testing/VokTest.h"
#include "views/opengl/OpenGLInfo.h"

#include "database/VokDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/SettingsSandbox.h"
#include "persist/VokFile.h"

namespace {

// A file that cannot be opened gives "<missing>", so it cannot be mistaken for an empty file,
// which gives an empty string.
std::string FileBytes(const VokText& path)
{
    VokFile file(path.CStr());
    if (!file.Open(VokFile::ModeRead))
        return "<missing>";
    std::string bytes(size_t(file.Size()), '\0');
    file.Read(bytes.data(), bytes.size());
    file.Close();
    return bytes;
}

} // namespace

TEST(OpenGLSettingsTest, TheDatabaseOwnsOneInstance)
{
    VokDatabase db;
    ASSERT_NE(nullptr, db.openGL);
    EXPECT_EQ(1, db.openGL->useOpenGL);
    EXPECT_EQ(0, db.openGL->modelDetail);
}

TEST(OpenGLSettingsTest, SharedFileServesUntilTheUserHasOwnAndSavesGoToTheUser)
{
    SettingsSandbox box;
    InstalledDatabase db;
    const VokText userFile = box.UserFolder() + u"OPENGL.VOK";
    const VokText database = SettingsSandbox::Folder(9);
    SettingsSandbox::MakeFolder(database);

    OpenGLInfo shared;
    shared.useOpenGL = 0;
    shared.lineWidth = 3;
    shared.printResolution = 600;
    ASSERT_TRUE(SaveOpenGLSettings(shared));
    VokFile own(userFile.CStr());
    // Saving reaches only the user's folder, so the shared file is made there and then moved.
    // After the move the user has no file and the next load has to fall back to folder 9.
    ASSERT_TRUE(own.MoveTo((database + u"OPENGL.VOK").CStr(), false, nullptr, false));

    OpenGLInfo read;
    read.showNormals = 1;
    ASSERT_TRUE(LoadOpenGLSettings(read, false));
    EXPECT_EQ(0, read.useOpenGL);
    EXPECT_EQ(3, read.lineWidth);
    EXPECT_EQ(600, read.printResolution);
    EXPECT_EQ(1, read.showNormals);     // not stored: kept

    // The program-wide instance keeps the OpenGL path on.
    OpenGLInfo* live = VokDatabase::GetDefault()->openGL;
    ASSERT_NE(nullptr, live);
    OpenGLInfo kept;
    // The instance is program-wide, so its values are copied here and put back after the checks.
    // Otherwise lineWidth 3 would leak into whatever uses it next.
    kept.CopyFrom(*live);
    ASSERT_TRUE(LoadOpenGLSettings(*live, false));
    EXPECT_EQ(1, live->useOpenGL);
    EXPECT_EQ(3, live->lineWidth);
    live->CopyFrom(kept);

    // Saving writes the user's file and leaves the shared one alone.
    const std::string sharedBytes = FileBytes(database + u"OPENGL.VOK");
    read.lineWidth = 2;
    ASSERT_TRUE(SaveOpenGLSettings(read));
    EXPECT_TRUE(SettingsSandbox::Exists(userFile));
    EXPECT_EQ(sharedBytes, FileBytes(database + u"OPENGL.VOK"));
    OpenGLInfo again;
    ASSERT_TRUE(LoadOpenGLSettings(again, false));
    EXPECT_EQ(2, again.lineWidth);
    EXPECT_TRUE(SettingsSandbox::Messages().empty());
}

TEST(OpenGLSettingsTest, DamagedUserFileKeepsTheValuesAndIsNotWrittenOver)
{
    SettingsSandbox box;
    InstalledDatabase db;
    const VokText userFile = box.UserFolder() + u"OPENGL.VOK";
    SettingsSandbox::WriteText(userFile, "not a settings file");

    OpenGLInfo settings;
    settings.lineWidth = 4;
    EXPECT_FALSE(LoadOpenGLSettings(settings, false));
    EXPECT_EQ(4, settings.lineWidth);
    EXPECT_TRUE(settings.LoadFailed());
    EXPECT_FALSE(SaveOpenGLSettings(settings));
    EXPECT_EQ("not a settings file", FileBytes(userFile));
    EXPECT_TRUE(SettingsSandbox::Messages().empty());

    // No file at all: defaults stay and saving is allowed.
    OpenGLInfo fresh;
    VokFile(userFile.CStr()).Delete();
    EXPECT_FALSE(LoadOpenGLSettings(fresh, false));
    EXPECT_FALSE(fresh.LoadFailed());
    EXPECT_EQ(1, fresh.lineWidth);
    EXPECT_TRUE(SaveOpenGLSettings(fresh));
}
