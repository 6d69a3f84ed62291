/*
 * Runs a table of saves over existing files and judges each by the disk steps it takes, as noted
 * by FileReplaceRecorder. A turn of either loop goes through Prepare, which makes the inputs and
 * the old target, then creates the recorder, runs the save and compares the target with what it
 * held before. One test lets the steps through and checks their order, another has the flush
 * refused and looks for traces of the failed save. The last one works without a recorder, on the
 * system's own steps.
 */
#include "testing/VokTest.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "persist/IniFile.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"
#include "persist/ZipArchive.h"
#include "persist/tests/FileReplaceRecorder.h"
#include "persist/tests/StoreTestSupport.h"
#include "persist/tests/VokFileTestFolder.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Answers at once, so that a message raised by a failing save cannot hold up the run waiting for a
// click.
int32_t ReplaceTestQuietBox(const UiMessageRequest&)
{
    return IDOK;
}

// One way of saving over an existing file: prepare makes the inputs (and
// may write the target), save writes the target and reports success.
struct ReplaceTestSave
{
    const char* what;
    // Relative to the test folder; PathOf makes the full path of it.
    const char16_t* target;
    // May be empty, so it has to be tested before the call: calling an empty std::function throws.
    std::function<void()> prepare;
    std::function<bool(const VokText& target)> save;
};

class FileReplaceTest : public VokFileTestFolder
{
protected:
    void SetUp() override
    {
        VokFileTestFolder::SetUp();
        m_previousBox = SetUiMessageHandler(ReplaceTestQuietBox);
    }
    void TearDown() override
    {
        SetUiMessageHandler(m_previousBox);
        VokFileTestFolder::TearDown();
    }

    // Every kind of save the file layer offers.
    std::vector<ReplaceTestSave> Saves()
    {
        // The closures take this copy by value and so do not depend on the fixture object.
        VokText folder = m_folder;
        return {
            {"a rewritten file", u"job.dat", nullptr,
             [](const VokText& target) {
                 VokFile f(target.CStr());
                 // Close belongs to the result: a failure that shows only while closing must make
                 // the save report false too.
                 return f.Open(VokFile::ModeWrite) && f.Write("new", 3) == 3 && f.Close();
             }},
            {"a rewritten compressed file", u"job.cmp", nullptr,
             [](const VokText& target) {
                 VokFile f(target.CStr());
                 return f.Open(VokFile::ModeWrite, 0, VokFile::NormalAttributes, false, true) &&
                        f.Write("new", 3) == 3 && f.Close();
             }},
            {"an object stream", u"store.dat", nullptr,
             [](const VokText& target) {
                 StoreArchive archive(target.CStr(), StoreArchive::Writing, 1, 0xFFFFFFFFu,
                                      nullptr, false, StoreArchive::TextModeDefault);
                 storetest::Forged object(4242, [](StoreArchive& a) {
                     int32_t value = 7;
                     a.Transfer(value);
                 });
                 archive.WriteObject(&object);
                 // The file is closed before the error bits are read, so that errors raised by
                 // closing count as well.
                 return archive.CloseFile() && !archive.ErrorBits();
             }},
            {"a compressed copy", u"packed.cmp",
             [folder]() { WriteRaw(folder + u"plain.txt", "new"); },
             [folder](const VokText& target) {
                 return CompressFile((folder + u"plain.txt").CStr(), target.CStr(), false);
             }},
            {"an unpacked copy", u"unpacked.txt",
             [folder]() {
                 WriteRaw(folder + u"plain.txt", "new");
                 // A failed ASSERT leaves just this lambda, which must return void for it; the
                 // test itself runs on.
                 ASSERT_TRUE(CompressFile((folder + u"plain.txt").CStr(),
                                          (folder + u"source.cmp").CStr(), false));
             },
             [folder](const VokText& target) {
                 return DecompressFileTo(target.CStr(), (folder + u"source.cmp").CStr(), false);
             }},
            {"a packed buffer", u"buffer.cmp", nullptr,
             [](const VokText& target) {
                 ByteBuffer buffer;
                 buffer.Assign("new", 3);
                 return WriteCompressedBuffer(buffer, target.CStr());
             }},
            {"a settings file", u"settings.ini",
             [folder]() {
                 // Writes the target itself, because ReplaceValue must find an existing Key to
                 // return 1. Prepare then sees the file and leaves it alone.
                 WriteRaw(folder + u"settings.ini", "[Main]\r\nKey=old\r\n");
             },
             [](const VokText& target) {
                 IniFile ini(target.CStr());
                 return ini.ReplaceValue(u"Main", u"Key", u"new") == 1 && ini.Write();
             }},
            {"a zip archive", u"archive.zip",
             [folder]() { WriteRaw(folder + u"member.txt", "new"); },
             [folder](const VokText& target) {
                 ZipArchive zip;
                 return zip.Open(target.CStr(), ZipArchive::ModeWriting) &&
                        zip.AddFile((folder + u"member.txt").CStr(), u"member.txt") == 1 &&
                        zip.WriteAll(2) && zip.Close();
             }},
            {"a member taken from a zip archive", u"out/member.txt",
             [folder]() {
                 WriteRaw(folder + u"member.txt", "new");
                 ZipArchive zip;
                 ASSERT_TRUE(zip.Open((folder + u"source.zip").CStr(), ZipArchive::ModeWriting));
                 zip.AddFile((folder + u"member.txt").CStr(), u"member.txt");
                 ASSERT_TRUE(zip.WriteAll(2));
                 ASSERT_TRUE(zip.Close());
                 // The target lies in this folder, which has to exist before Prepare can write the
                 // old out/member.txt.
                 CreateDirectoryW(Win(folder + u"out").c_str(), nullptr);
             },
             [folder](const VokText&) {
                 // The target parameter goes unused: the folder "out" and the member's own name
                 // "member.txt" add up to the same path.
                 ZipArchive zip;
                 return zip.Open((folder + u"source.zip").CStr(), ZipArchive::ModeReading) &&
                        zip.ExtractOne(0, (folder + u"out").CStr(), true, false);
             }},
        };
    }

    // The inputs of the save and an old target to be replaced.
    void Prepare(const ReplaceTestSave& save, const VokText& target)
    {
        // The save's own preparation comes first, since it may write the target or make its
        // folder; the old content is put in just where no target exists yet.
        if (save.prepare)
            save.prepare();
        if (!Present(target))
            WriteRaw(target, "old content");
    }

    UiMessageHandler m_previousBox = nullptr;
};

} // namespace

TEST_F(FileReplaceTest, EverySaveFlushesTheFileBeforeTheRenameAndTheFolderAfter)
{
    for (const ReplaceTestSave& save : Saves()) {
        SCOPED_TRACE(save.what);
        VokText target = PathOf(save.target);
        Prepare(save, target);
        std::string before = ReadRaw(target);
        // Made after Prepare, whose own compressing and zipping would otherwise be recorded too.
        // It is destroyed at the end of the turn, so the next Prepare runs on the previous steps
        // again.
        FileReplaceRecorder recorder;
        EXPECT_TRUE(save.save(target));
        // For job.dat a passing list has the form "flush T/x", "move T/x > T/job.dat", "folder T".
        // A save may make several such triples, as long as the last one ends at the target.
        EXPECT_EQ(recorder.CheckReplacements(target.CStr()), "");
        EXPECT_NE(ReadRaw(target), before);
    }
}

TEST_F(FileReplaceTest, AFailedFlushLeavesTheTargetAsItWas)
{
    for (const ReplaceTestSave& save : Saves()) {
        SCOPED_TRACE(save.what);
        VokText target = PathOf(save.target);
        Prepare(save, target);
        std::string before = ReadRaw(target);
        // The folder of the target, not the test folder: for out/member.txt the names compared are
        // those in "out".
        VokText targetFolder = FolderOf(target.CStr(), false);
        std::vector<std::string> names = Names(targetFolder);
        FileReplaceRecorder recorder;
        recorder.failFlush = true;
        EXPECT_FALSE(save.save(target));
        EXPECT_EQ(ReadRaw(target), before);
        // Nothing was renamed, and no temporary file is left behind.
        EXPECT_FALSE(recorder.steps.empty());
        // An empty list would pass this loop, hence the check before it that the save got as far
        // as a step.
        for (const std::string& step : recorder.steps)
            EXPECT_EQ(step.rfind("move ", 0), std::string::npos) << recorder.Listed();
        EXPECT_EQ(Names(targetFolder), names);
    }
}

TEST_F(FileReplaceTest, SystemStepsFlushFilesAndFolders)
{
    VokText file = PathOf(u"file.dat");
    WriteRaw(file, "data");
    const FileReplaceSteps& system = SystemFileReplaceSteps();
    EXPECT_TRUE(system.flushFile(Win(file).c_str()));
    // A file that does not exist must give false.
    EXPECT_FALSE(system.flushFile(Win(PathOf(u"missing.dat")).c_str()));
    // Wine syncs a folder opened for writing.
    VokText folder = m_folder;
    // The folder is passed without its closing slash, the form CheckReplacements expects in a
    // recorded folder step too.
    folder.DropLastIf(u'/');
    EXPECT_TRUE(system.flushFolder(Win(folder).c_str()));

    // Without a recorder the replacement is the system's.
    VokText temp = PathOf(u"temp.dat");
    WriteRaw(temp, "new");
    WriteRaw(file, "old");
    // The first path gives the new content, the second is the file replaced. The first is gone
    // afterwards because it is renamed, not copied.
    EXPECT_TRUE(VokFile::ReplaceWithFile(temp.CStr(), file.CStr()));
    EXPECT_EQ(ReadRaw(file), "new");
    EXPECT_FALSE(Present(temp));
}
