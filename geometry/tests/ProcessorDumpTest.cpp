/*
 * Checks the text that IslandProcessor::DumpIsland writes to the debug log. The fixture sends the
 * log to a temporary folder of its own, a test dumps one Island, and the file is read back and
 * compared as a whole, line ends included. A change of a column width or of the heading therefore
 * fails here.
 */
#include "testing/VokTest.h"
#include "core/VokPath.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "persist/DebugLog.h"
#include "persist/VokFile.h"

#include <windows.h>

#include <string>

namespace {

// Kept at file level because DebugLog asks for its folders through plain function pointers, which
// cannot reach a member of the fixture.
VokText g_dumpFolder;

VokText DumpFolder()
{
    return g_dumpFolder;
}

// The log as 8-bit text, line ends as written.
std::string ReadLog(const VokText& path)
{
    VokFile file(path.CStr());
    if (!file.Open(VokFile::ModeRead))
        return "(missing)";
    std::string bytes(size_t(file.Size()), '\0');
    file.Read(bytes.data(), bytes.size());
    // The bytes FF FE mark UTF-16 with the low byte first. Without them the bytes are returned
    // unchanged.
    if (bytes.size() < 2 || uint8_t(bytes[0]) != 0xFF || uint8_t(bytes[1]) != 0xFE)
        return bytes;
    std::string text;
    // Takes the low byte of each pair, which is enough for the plain ASCII text expected here, and
    // skips an odd byte at the end.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += char(uint8_t(bytes[i]));
    return text;
}

class ProcessorDump : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char16_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        g_dumpFolder = temp;
        g_dumpFolder.ReplaceChar(u'\\', u'/');
        g_dumpFolder.EnsureLast(u'/', false);
        // The process id keeps test runs that overlap out of each other's folder.
        g_dumpFolder.AppendFormat(u"ProcessorDump%u/", unsigned(GetCurrentProcessId()));
        // Clears what an earlier process with the same id may have left, since old log text would
        // spoil the comparison.
        VokFile::DeleteTree(g_dumpFolder.CStr(), false);
        DebugLogFolders folders = {&DumpFolder, &DumpFolder};
        DebugLog::SetFolders(&folders);
    }
    void TearDown() override
    {
        // The log is detached from the folder before the folder is deleted.
        DebugLog::SetFolders(nullptr);
        VokFile::DeleteTree(g_dumpFolder.CStr(), false);
    }
    std::string Log() { return ReadLog(g_dumpFolder + u"Debug.Log"); }
};

const char* const Heading = "\r\n\r\nIsland Section & Deftype Content\r\n";

} // namespace

TEST_F(ProcessorDump, ANullIslandGivesTheHeadingAndOneLine)
{
    IslandProcessor p;
    p.DumpIsland(nullptr);
    EXPECT_EQ(std::string(Heading) + "\r\nInvalid Island pointer", Log());
}

TEST_F(ProcessorDump, EachElementIsListedWithFlagsEndsPathAndDirection)
{
    Island island(Island::Outer);
    // An empty Section gives no line of its own but still counts, so the elements below are listed
    // under Section 1.
    island.InsertSection(new Section(u"CT1", 1));
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(0, 0, 10, 0, 0));
    Def* other = new LineDef(0, 0, 0, -2, 0);
    // The object remains a LineDef; the dump goes by its kind. It is listed as "Other Def" with
    // path 0.0 although its ends are 2 apart.
    other->kind = Def::KindReferencePoint;
    other->UseFlag = 3;
    s->InsertElement(other);
    // Placed in the element array directly to get a null slot, which must be listed and not
    // followed.
    s->elements.InsertAt(nullptr, -1);
    island.InsertSection(s);
    IslandProcessor p;
    p.DumpIsland(&island);
    EXPECT_EQ(std::string(Heading) +
                  "\r\n 1  0 DefLine    UseFlag 0  Start pt:   0.000 ,   0.000"
                  "  End pt:  10.000 ,   0.000  Path =  10.0 ,  Dir =   0"
                  "\r\n 1  1 Other Def  UseFlag 3  Start pt:   0.000 ,   0.000"
                  "  End pt:   0.000 ,  -2.000  Path =   0.0 ,  Dir =   0"
                  "\r\n 1  2 NULL def",
              Log());
}
