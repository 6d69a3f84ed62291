/*
 * Checks path handling with tables of names and expected results: splitting a path, resolving a
 * name against a folder, turning a path back into a %NAME% code, and cleaning file names. The code
 * under test reaches program folders, UI texts and message boxes through three registered hooks.
 * The fixture puts fakes in place before each of its tests and removes them afterwards, so the
 * plain TEST cases can check behaviour with none registered. The fake message handler writes to
 * one shared string, which the MakeFileName test reads back.
 */
#include "testing/VokTest.h"
#include "core/VokPath.h"
#include "core/UiText.h"
#include "core/UiMessage.h"

#include <windows.h>

#include <string>

namespace {

std::string PathTestText(const VokText& t) { return VokTestNarrow(t.CStr()); }

// A small program-path table: kind 4 "Project", kind 9 "Database", kind 5
// "Parts" without a folder; the configuration folder F:/CFG/.
VokText PathTestKindName(int kind)
{
    switch (kind) {
    case 4: return VokText(u"Project");
    case 5: return VokText(u"Parts");
    case 9: return VokText(u"Database");
    default: return VokText(u"ERROR");
    }
}

// Fills the caller's text and returns the same object. Kind 9 with "x.dat" gives G:/DB/x.dat; a
// kind other than 4 or 9 has an empty folder. The four flags are ignored, so these tests can't
// show what a caller passes in them.
VokText& PathTestProgramPath(VokText& out, int kind, const char16_t* fileName, bool, bool, bool, bool)
{
    out = kind == 4 ? u"G:/Jobs" : kind == 9 ? u"G:/DB" : u"";
    // A null file name leaves the bare folder without a closing slash, so a caller that joins a
    // name has to add one.
    if (fileName) {
        out.AppendChar(u'/');
        out.AppendStr(fileName);
    }
    return out;
}

VokText PathTestConfigFolder() { return VokText(u"F:/CFG/"); }

// Supplies the caption and the two labels of the MakeFileName message. An id outside the table
// gives an empty string, which would show as a gap in the recorded text.
const char16_t* PathTestUiText(int32_t id)
{
    switch (id) {
    case 274: return u"Name";
    case 3038: return u"Given";
    case 2478: return u"Used";
    default: return u"";
    }
}

// Holds the latest message only, since the handler assigns rather than appends. Empty means no
// message has come since SetUp.
std::string g_pathTestInformed;

// Flattens a message to "caption|text" on one line so that a single string compare covers it. The
// cast to char keeps ASCII intact, which is enough for the fake texts. The text must not be null,
// as the loop reads it at once.
int32_t PathTestInform(const UiMessageRequest& request)
{
    g_pathTestInformed = VokTestNarrow(request.caption) + "|";
    for (const char16_t* text = request.text; *text; ++text)
        g_pathTestInformed += *text == u'\n' ? '/' : char(*text);
    return 1; // IDOK
}

class VokPathServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PathServices services = {PathTestKindName, PathTestProgramPath, PathTestConfigFolder};
        SetPathServices(&services);
        SetUiTextSource(PathTestUiText);
        SetUiMessageHandler(PathTestInform);
        // The string outlives a single test, so a message left by an earlier one would fail the
        // checks for silence.
        g_pathTestInformed.clear();
    }
    // Without this, a plain TEST that ran later would still see the fakes: %DATABASE%/x.dat would
    // resolve to G:/DB/x.dat where ResolveAgainstAFolder expects x.dat.
    void TearDown() override
    {
        SetPathServices(nullptr);
        SetUiTextSource(nullptr);
        SetUiMessageHandler(nullptr);
    }
};

} // namespace

TEST(VokPath, Extensions)
{
    // The last dot after the last separator decides, so the dot in "jobs.old" belongs to the
    // folder and "ARCHIVE.TAR.GZ" gives only ".GZ". A leading dot counts, a lone final dot is an
    // extension of its own, and null acts as empty.
    struct { const char16_t* name; const char* extension; } cases[] = {
        {u"C:/jobs.old/plan", ""}, {u"C:\\jobs.old\\plan", ""}, {u"ARCHIVE.TAR.GZ", ".GZ"},
        {u".LBL", ".LBL"}, {u"x.", "."}, {u"", ""}, {nullptr, ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(PathTestText(ExtensionOf(c.name)), c.extension) << VokTestNarrow(c.name);

    // TakeExtension cuts the extension off the text itself. The second call finds nothing, because
    // the one dot left is in the folder "a.b".
    VokText t(u"a.b/plan.job");
    EXPECT_EQ(PathTestText(t.TakeExtension()), ".job");
    EXPECT_EQ(PathTestText(t), "a.b/plan");
    EXPECT_EQ(PathTestText(t.TakeExtension()), "");
    EXPECT_EQ(PathTestText(t), "a.b/plan");
}

TEST(VokPath, ChangeExtension)
{
    // The new extension is taken from the first argument, which may be a bare extension or a whole
    // file name; "noext" has none and so strips the old one. The result tells whether both
    // extensions were equal apart from case, yet the path is rewritten even then: plan.lbl returns
    // true and becomes plan.LBL.
    struct { const char16_t* name; const char16_t* path; const char* result; bool same; } cases[] = {
        {u".LBL", u"C:/x/plan.job", "C:/x/plan.LBL", false},
        {u".LBL", u"C:/x/plan.lbl", "C:/x/plan.LBL", true},
        {u"other.txt", u"a.TXT", "a.txt", true},
        {u"noext", u"a.b", "a", false},
        {u"", u"a", "a", true},
        {u".job", u"d.x/plan", "d.x/plan.job", false},
    };
    for (auto& c : cases) {
        VokText path(c.path);
        EXPECT_EQ(ChangeExtension(c.name, path), c.same) << VokTestNarrow(c.path);
        EXPECT_EQ(PathTestText(path), c.result);
    }
}

TEST(VokPath, FolderFileNameAndDrive)
{
    // The folder keeps its closing slash and gets forward slashes, so folder plus file name gives
    // the full path again. Trimming takes blanks and tabs off both ends before the split; without
    // it they stay in the pieces.
    struct { const char16_t* name; bool trim; const char* folder; const char* file; } cases[] = {
        {u"C:\\JOBS\\A\\plan.job", false, "C:/JOBS/A/", "plan.job"},
        {u"plan.job", false, "", "plan.job"},
        {u"C:/JOBS/", false, "C:/JOBS/", ""},
        {u" \t/x/y \t", true, "/x/", "y"},
        {u" /x/y ", false, " /x/", "y "},
    };
    for (auto& c : cases) {
        EXPECT_EQ(PathTestText(FolderOf(c.name, c.trim)), c.folder) << VokTestNarrow(c.name);
        EXPECT_EQ(PathTestText(FileNameOf(c.name, c.trim)), c.file) << VokTestNarrow(c.name);
    }

    // For a network path the drive is the server alone, without the share, and its slashes keep
    // their direction. Leading blanks are skipped, and a single leading slash names no drive.
    struct { const char16_t* name; const char* drive; } drives[] = {
        {u"\\\\server\\share\\x", "\\\\server"}, {u"//server", "//server"}, {u"D:/x", "D:"},
        {u"  C:x", "C:"}, {u"x/y", ""}, {u"/x", ""}, {u"", ""},
    };
    for (auto& d : drives)
        EXPECT_EQ(PathTestText(DriveOf(d.name)), d.drive) << VokTestNarrow(d.name);
}

TEST(VokPath, ResolveAgainstAFolder)
{
    // The start of the name picks the rule. A plain name goes to the preferred folder if there is
    // one, else to the given folder. "../" climbs from the given folder and stops at the drive, so
    // two steps up from C:/DATA still give C:/x.dat. A leading slash means the root of that
    // folder's drive. A name with its own drive comes back untouched, backslashes included. An
    // unknown %NAME% is dropped with its slash and no folder is put in front, while an unclosed %
    // leaves the name as it is.
    struct { const char16_t* name; const char16_t* folder; const char16_t* preferred; const char* full; } cases[] = {
        {u"x.dat", u"C:\\DATA", nullptr, "C:/DATA/x.dat"},
        {u"sub\\x.dat", u"C:/DATA/", nullptr, "C:/DATA/sub/x.dat"},
        {u"", u"C:\\DATA", nullptr, "C:/DATA/"},
        {u"x.dat", u"C:\\DATA", u"E:\\P", "E:/P/x.dat"},
        {u"x.dat", nullptr, nullptr, "x.dat"},
        {u"../x.dat", u"C:\\DATA", nullptr, "C:/x.dat"},
        {u"../../x.dat", u"C:\\DATA", nullptr, "C:/x.dat"},
        {u"../x.dat", u"C:\\DATA", u"E:\\P", "C:/x.dat"}, // the preferred folder is for plain names
        {u"..\\..\\y\\x.dat", u"C:/DATA/A/B", nullptr, "C:/DATA/y/x.dat"},
        {u"./../x", u"C:/DATA/SUB", nullptr, "C:/DATA/x"},
        {u"/x.dat", u"C:\\DATA", nullptr, "C:/x.dat"},
        {u".", u"C:\\DATA", nullptr, "C:/DATA/"},
        {u"./", u"C:\\DATA", nullptr, "C:/DATA/"},
        {u"./x.dat", u"C:\\DATA", nullptr, "C:/DATA/x.dat"},
        {u" ./x.dat ", u"C:\\DATA", nullptr, "C:/DATA/ ./x.dat "}, // a blank first: a plain name
        {u"../../../x", u"//srv/share/dir", nullptr, "//srv/x"},
        {u"/x", u"\\\\srv\\share", nullptr, "//srv/x"},
        {u"D:\\OTHER\\x.dat", u"C:\\DATA", nullptr, "D:\\OTHER\\x.dat"},
        {u"\\\\srv\\share\\x", u"C:\\DATA", nullptr, "\\\\srv\\share\\x"},
        {u"C:x.dat", u"C:\\DATA", nullptr, "C:x.dat"},
        {u"%NOSUCH%/x.dat", u"C:\\DATA", nullptr, "x.dat"},
        {u"%open/x.dat", u"C:\\DATA", nullptr, "%open/x.dat"},
        {u"%DATABASE%/x.dat", u"C:\\DATA", nullptr, "x.dat"}, // no program paths registered
        {u"./x.dat", nullptr, nullptr, "x.dat"},               // no configuration folder either
    };
    for (auto& c : cases)
        EXPECT_EQ(PathTestText(ResolvePath(c.name, c.folder, c.preferred)), c.full)
            << VokTestNarrow(c.name) << " in " << VokTestNarrow(c.folder);
}

TEST_F(VokPathServicesTest, ResolveProgramPathCodesAndConfigurationFolder)
{
    // Codes match in any case, win over a given folder and need no slash after the closing %. With
    // a null folder, names starting with "./", "../" or "/" start from the configuration folder:
    // "../x.dat" climbs out of F:/CFG/ to F:/x.dat.
    struct { const char16_t* name; const char16_t* folder; const char* full; } cases[] = {
        {u"%DATABASE%/ducts.dat", nullptr, "G:/DB/ducts.dat"},
        {u"%database%\\sub\\ducts.dat", nullptr, "G:/DB/sub/ducts.dat"},
        {u"%Project%x.job", u"C:/DATA", "G:/Jobs/x.job"},
        {u"%NOSUCH%/x.dat", nullptr, "x.dat"},
        {u"./x.dat", nullptr, "F:/CFG/x.dat"},
        {u"../x.dat", nullptr, "F:/x.dat"},
        {u"/x.dat", nullptr, "F:/x.dat"},
        {u"./x.dat", u"C:/DATA", "C:/DATA/x.dat"}, // a given folder wins
        {u"x.dat", nullptr, "x.dat"},             // plain names never use it
    };
    for (auto& c : cases)
        EXPECT_EQ(PathTestText(ResolvePath(c.name, c.folder, nullptr)), c.full) << VokTestNarrow(c.name);
}

TEST_F(VokPathServicesTest, EncodePath)
{
    // The list is passed without a length, so -1 marks its end.
    const int kinds[] = {5, 4, 9, -1};
    // A folder matches in any case but must end at a separator, which is why G:/Jobsx is not taken
    // for G:/Jobs. The code is the kind's name in capitals between percent signs.
    struct { const char16_t* path; const char* encoded; } cases[] = {
        {u"g:/db/x.dat", "%DATABASE%/x.dat"},
        {u"G:/Jobs/a/b.job", "%PROJECT%/a/b.job"},
        {u"G:/Jobs/", "%PROJECT%/"},
        {u"G:/Jobsx/a", "G:/Jobsx/a"},
        {u"H:/x", "H:/x"}, // kind 5 has no folder and matches nothing
    };
    for (auto& c : cases) {
        VokText encoded = EncodePath(c.path, kinds);
        EXPECT_EQ(PathTestText(encoded), c.encoded);
        // Stored and read back, the name comes home.
        EXPECT_EQ(ResolvePath(encoded.CStr(), u"C:/ELSEWHERE", nullptr).ComparePath(c.path), 0)
            << c.encoded;
    }
    EXPECT_EQ(PathTestText(EncodePath(u"G:/DB/x", nullptr)), "G:/DB/x");
}

TEST(VokPath, RelativeToFolder)
{
    // Empty stands both for a path outside the folder and for the folder itself, so a caller can't
    // tell these apart by the result.
    struct { const char16_t* folder; const char16_t* path; const char* rest; } cases[] = {
        {u"C:\\Data", u"c:/data/sub/x", "sub/x"},
        {u"C:/Data/", u"C:\\Data\\x", "x"},
        {u"C:/Data", u"C:/Database/x", ""},
        {u"C:/Data", u"C:/Data", ""},
        {u"C:/Data", u"D:/x", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(PathTestText(RelativeToFolder(c.folder, c.path)), c.rest) << VokTestNarrow(c.path);
}

TEST(VokPath, FileExists)
{
    char16_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
    ASSERT_GT(n, 0u);
    VokText folder(temp);
    folder.ReplaceChar(u'\\', u'/');
    // GetTempPathW ends its result with a backslash, so the file name can follow directly.
    VokText file = folder + u"VokPathTest.tmp";
    VokText winFile(file);
    winFile.ReplaceChar(u'/', u'\\');
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(winFile.CStr()), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The handle was opened without sharing; left open, it would make DeleteFileW below fail.
    CloseHandle(h);

    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_FALSE(FileExists(u""));
    // A folder counts as existing too, even with its closing slash.
    EXPECT_TRUE(FileExists(folder.CStr()));
    EXPECT_TRUE(FileExists(temp)); // backslashes as the system gave them
    EXPECT_TRUE(FileExists(file.CStr()));
    EXPECT_FALSE(FileExists((folder + u"VokPathTest.none").CStr()));
    EXPECT_FALSE(FileExists(u"Q:/no/such/drive"));

    DeleteFileW(reinterpret_cast<LPCWSTR>(winFile.CStr()));
    // Asking again after the delete shows that the answer follows the disk and is not remembered.
    EXPECT_FALSE(FileExists(file.CStr()));
}

TEST(VokPath, ForbiddenAndBadNameChars)
{
    // True means nothing forbidden was found. Found characters are added to the set once each, in
    // order of appearance: "a<b>c<" gives "<>". One already in the set is not added again but
    // still makes the result false.
    struct { const char16_t* text; const char16_t* before; bool clean; const char* after; } cases[] = {
        {u"plan", u"", true, ""},
        {u"a<b>c<", u"", false, "<>"},
        {u"abc*", u"", false, "*"}, // the last character counts too
        {u"\"x%y,z;|\\/?:", u"", false, "\"%,;|\\/?:"},
        {u"a<b", u"<", false, "<"},
        {u"a+b=c'", u"", true, ""},
    };
    for (auto& c : cases) {
        VokText set(c.before);
        EXPECT_EQ(VokText(c.text).FindForbiddenChars(set), c.clean) << VokTestNarrow(c.text);
        EXPECT_EQ(PathTestText(set), c.after) << VokTestNarrow(c.text);
    }

    // This list differs from the one above: the apostrophe and '=' are replaced here though
    // FindForbiddenChars lets them pass. '+' stays.
    VokText name(u"a\"b'c*d,e/f:g;h<i=j>k?l\\m`n|o+p");
    EXPECT_TRUE(name.ReplaceBadNameChars());
    EXPECT_EQ(PathTestText(name), "a#b#c#d#e#f#g#h#i#j#k#l#m#n#o+p");
}

TEST_F(VokPathServicesTest, MakeFileName)
{
    // Each bad character becomes one underscore, so the length is kept: "<" gives one and ">:"
    // gives two. '+' is replaced here, unlike in ReplaceBadNameChars. The true flag keeps the call
    // silent even when characters change.
    struct { const char16_t* name; const char* clean; } cases[] = {
        {u"a<b>:c", "a_b__c"},
        {u"x+y/z\\w?v*u|t\"s", "x_y_z_w_v_u_t_s"},
        {u"plain name.job", "plain name.job"},
        {u"", ""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(PathTestText(MakeFileName(c.name, true)), c.clean);
        EXPECT_EQ(g_pathTestInformed, "");
    }

    EXPECT_EQ(PathTestText(MakeFileName(u"plain", false)), "plain");
    EXPECT_EQ(g_pathTestInformed, ""); // nothing replaced: nothing to tell
    EXPECT_EQ(PathTestText(MakeFileName(u"a:b", false)), "a_b");
    EXPECT_EQ(g_pathTestInformed, "Name|Given:/  a:b/ Used:/  a_b"); // '/' for each line feed
}
