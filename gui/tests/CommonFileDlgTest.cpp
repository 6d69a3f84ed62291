/*
 * Checks how the file dialog forms prepare their OPENFILENAMEW record, read the chosen names back
 * from its buffer and adjust a name to the selected filter. Most tests pass false as the last
 * constructor argument, so no dialog opens and the record and helper methods can be examined
 * directly. The last test leaves that argument out, which makes the constructor run the system
 * dialog while a timer presses its buttons. The tests share a temporary folder with two empty
 * files, made before each test and removed after it.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include <dlgs.h>

#include "app/Application.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "gui/tests/CommonDialogDriver.h"
#include "gui/window/Window.h"

namespace {

// A filter is a run of zero-terminated strings closed by an extra zero, so an ordinary string
// conversion would stop after the first description. The caller must pass a filter that has this
// double zero, as nothing else ends the loop.
std::u16string FilterText(const char16_t* filter)
{
    // Up to and including the closing double zero.
    std::u16string text;
    for (size_t i = 0;; ++i) {
        text.push_back(filter[i]);
        // The test for i > 0 keeps the look back at the previous character from reading before the
        // start of the filter.
        if (filter[i] == 0 && i > 0 && filter[i - 1] == 0)
            return text;
    }
}

std::string Narrow(const VokText& text)
{
    return VokTestNarrow(text.CStr());
}

class CommonFileDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        char16_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        m_folder = temp;
        // The process id picks a letter from A to Z for the folder name: id 30 gives 30 % 26 = 4,
        // hence "VokFileDlgE". If the folder is already there, CreateDirectoryW fails and the
        // existing one is used.
        m_folder += u"VokFileDlg" + std::u16string(1, char16_t(u'A' + GetCurrentProcessId() % 26));
        CreateDirectoryW(W(m_folder), nullptr);
        m_folder += u"\\";
        for (const char16_t* name : {u"plan.dxf", u"a.dwg"})
            Touch(name);
    }

    void TearDown() override
    {
        // The files go first, since RemoveDirectoryW only removes an empty folder. pop_back then
        // takes off the backslash that SetUp appended.
        for (const std::u16string& file : m_files)
            DeleteFileW(W(file));
        m_folder.pop_back();
        RemoveDirectoryW(W(m_folder));
        delete m_app;
    }

    // The pointer belongs to the string passed in and is good only while that string lives
    // unchanged.
    static const WCHAR* W(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

    void Touch(const char16_t* name)
    {
        std::u16string path = m_folder + name;
        // CREATE_ALWAYS also empties a file left from before. The handle shares nothing, so it has
        // to be closed before the file can be opened or deleted again.
        HANDLE h = CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(h);
        m_files.push_back(path);
    }

    // The folder with forward slashes, as the program's paths come.
    std::u16string Slashed() const
    {
        std::u16string s = m_folder;
        for (char16_t& c : s)
            if (c == u'\\')
                c = u'/';
        return s;
    }

    Application* m_app = nullptr;
    std::u16string m_folder;
    std::vector<std::u16string> m_files;
};

const char16_t* const kDrawingFilters[] = {u"Drawings", u"*.dwg", u"Exchange", u"*.dxf",
                                           nullptr};

} // namespace

TEST_F(CommonFileDlgTest, FilterStringAndRecord)
{
    const char16_t* const filters[] = {u"CAD files", u"*.dwg;*.dxf", u"Text", u"*.txt", nullptr};
    FileOpenForm open(nullptr, u"Open", nullptr, filters, 2, false, false);
    // The length is given because the literal contains zeros: 9 + 1 + 11 + 1 + 4 + 1 + 5 + 1
    // characters and the closing zero make 34.
    EXPECT_EQ(std::u16string(u"CAD files\0*.dwg;*.dxf\0Text\0*.txt\0\0", 34),
              FilterText(open.FilterString()));
    EXPECT_EQ(2, open.GetPatternCount());
    EXPECT_EQ(2u, open.record.nFilterIndex);
    EXPECT_EQ(2, open.GetFilterIndex());
    // The size of the record depends on pointer width, so this value holds for a 64-bit build.
    EXPECT_EQ(152u, open.record.lStructSize);
    EXPECT_EQ(12u, open.record.Flags);
    EXPECT_EQ(1024u, open.record.nMaxFile);
    EXPECT_EQ(nullptr, open.record.lpstrCustomFilter);
    EXPECT_EQ(0, open.result);

    // Without filters the form supplies "All Files" itself, yet counts no patterns and resets the
    // requested index 3 to 0. The true argument goes with a name buffer of 65535 characters where
    // the form above has 1024.
    FileSaveAsForm all(nullptr, u"Save", nullptr, nullptr, 3, true, false);
    EXPECT_EQ(std::u16string(u"All Files (*.*)\0*.*\0\0", 21), FilterText(all.FilterString()));
    EXPECT_EQ(0, all.GetPatternCount());
    EXPECT_EQ(0u, all.record.nFilterIndex);
    EXPECT_EQ(524812u, all.record.Flags);
    EXPECT_EQ(65535u, all.record.nMaxFile);
}

TEST_F(CommonFileDlgTest, InitialPathSplitsIntoFolderAndName)
{
    std::u16string path = Slashed() + u"plan.dwg";
    // Only the folder has to exist: SetUp makes plan.dxf but no plan.dwg. The forward slashes come
    // back as backslashes, and the folder keeps its trailing one.
    FileOpenForm found(nullptr, u"Open", path.c_str(), nullptr, 0, false, false);
    ASSERT_NE(nullptr, found.record.lpstrInitialDir);
    EXPECT_EQ(Narrow(VokText(m_folder.c_str())),
              VokTestNarrow(reinterpret_cast<const char16_t*>(found.record.lpstrInitialDir)));
    EXPECT_EQ("plan.dwg", VokTestNarrow(reinterpret_cast<const char16_t*>(found.record.lpstrFile)));

    std::u16string missing = Slashed() + u"nowhere/plan.dwg";
    FileOpenForm elsewhere(nullptr, u"Open", missing.c_str(), nullptr, 0, false, false);
    // A folder that does not exist is dropped, but the file name is still offered.
    EXPECT_EQ(nullptr, elsewhere.record.lpstrInitialDir);
    EXPECT_EQ("plan.dwg",
              VokTestNarrow(reinterpret_cast<const char16_t*>(elsewhere.record.lpstrFile)));
}

TEST_F(CommonFileDlgTest, CollectingNames)
{
    FileOpenForm form(nullptr, u"Open", nullptr, nullptr, 0, true, false);
    // A copy of the record is pointed at prepared buffers, standing for what the system dialog
    // would have written. With OFN_ALLOWMULTISELECT a single string is a full path, while several
    // strings are a folder followed by names. Joining "C:\" and "a.dwg" must not double the
    // backslash, and without the flag whatever follows the first zero is ignored.
    OPENFILENAMEW r = form.record;
    struct Case
    {
        std::u16string buffer;
        DWORD flags;
        std::vector<std::string> names;
    } cases[] = {
        {std::u16string(u"C:\\d\\one.dwg\0\0", 14), OFN_ALLOWMULTISELECT, {"C:\\d\\one.dwg"}},
        {std::u16string(u"C:\\d\0a.dwg\0b.dwg\0c.dxf\0\0", 24), OFN_ALLOWMULTISELECT,
         {"C:\\d\\a.dwg", "C:\\d\\b.dwg", "C:\\d\\c.dxf"}},
        {std::u16string(u"C:\\\0a.dwg\0b.dwg\0\0", 17), OFN_ALLOWMULTISELECT,
         {"C:\\a.dwg", "C:\\b.dwg"}},
        {std::u16string(u"C:\\d\\x.dwg\0junk\0\0", 17), 0, {"C:\\d\\x.dwg"}},
        {std::u16string(u"\0\0", 2), OFN_ALLOWMULTISELECT, {}},
        {std::u16string(u"\0\0", 2), 0, {}},
    };
    for (const Case& c : cases) {
        std::u16string buffer = c.buffer;
        r.lpstrFile = reinterpret_cast<WCHAR*>(&buffer[0]);
        r.nMaxFile = DWORD(buffer.size());
        r.Flags = c.flags;
        r.nFilterIndex = 2;
        ASSERT_EQ(int32_t(c.names.size()), form.CollectNames(r));
        // Every call replaces the names of the one before: the case with three names is followed
        // by one that must report exactly two.
        EXPECT_EQ(int32_t(c.names.size()), form.GetFileCount());
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(c.names[i], Narrow(form.GetFileName(int32_t(i))));
        EXPECT_TRUE(form.GetFileName(int32_t(c.names.size())).IsEmpty());
        EXPECT_TRUE(form.GetFileName(-1).IsEmpty());
        EXPECT_EQ(2, form.GetFilterIndex());
    }

    // A buffer the dialog left without terminators is not read past its end.
    std::u16string unterminated(u"C:\\d\0a.dwg\0bbbb", 15);
    r.lpstrFile = reinterpret_cast<WCHAR*>(&unterminated[0]);
    r.nMaxFile = DWORD(unterminated.size());
    r.Flags = OFN_ALLOWMULTISELECT;
    // "bbbb" has no zero within the 15 characters given by nMaxFile, so it is dropped and only
    // a.dwg remains. The same rule leaves no name at all from "abcd".
    EXPECT_EQ(1, form.CollectNames(r));
    EXPECT_EQ("C:\\d\\a.dwg", Narrow(form.GetFileName(0)));
    std::u16string full(u"abcd", 4);
    r.lpstrFile = reinterpret_cast<WCHAR*>(&full[0]);
    r.nMaxFile = 4;
    r.Flags = 0;
    EXPECT_EQ(0, form.CollectNames(r));
}

TEST_F(CommonFileDlgTest, SaveAsGivesTheChosenFiltersExtension)
{
    FileSaveAsForm form(nullptr, u"Save", nullptr, kDrawingFilters, 1, false, false);
    // The chosen filter is *.dwg. "plan.dxf" has the extension of another filter in the list, so
    // it is replaced, while ".txt" belongs to none and is kept with ".dwg" added behind it. The
    // comparison respects case, so ".DWG" is treated like an unknown extension.
    struct Case { const char16_t* name; const char* expected; } cases[] = {
        {u"plan", "plan.dwg"},
        {u"plan.dxf", "plan.dwg"},
        {u"plan.dwg", "plan.dwg"},
        {u"plan.DWG", "plan.DWG.dwg"},
        {u"C:/jobs/plan.txt", "C:/jobs/plan.txt.dwg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Narrow(form.AdjustName(VokText(c.name)))) << Narrow(VokText(c.name));

    const char16_t* const wild[] = {u"Any", u"*.*", u"Several", u"*.abc;*.d?f;*.xyz", nullptr};
    FileSaveAsForm several(nullptr, u"Save", nullptr, wild, 2, false, false);
    // A name without extension takes the first pattern of the filter, and one that already fits a
    // later pattern stays as it is. A *.* filter, or index 0 for no filter, adds nothing.
    EXPECT_EQ("plan.abc", Narrow(several.AdjustName(VokText(u"plan"))));
    EXPECT_EQ("plan.xyz", Narrow(several.AdjustName(VokText(u"plan.xyz"))));
    FileSaveAsForm anyFilter(nullptr, u"Save", nullptr, wild, 1, false, false);
    EXPECT_EQ("plan", Narrow(anyFilter.AdjustName(VokText(u"plan"))));

    FileSaveAsForm none(nullptr, u"Save", nullptr, kDrawingFilters, 0, false, false);
    EXPECT_EQ("plan", Narrow(none.AdjustName(VokText(u"plan"))));
}

TEST_F(CommonFileDlgTest, OpenFindsAnExistingFileOfTheFilter)
{
    const char16_t* const filters[] = {u"Drawings", u"*.dwg;*.dxf", u"Text", u"*.txt", nullptr};
    FileOpenForm form(nullptr, u"Open", nullptr, filters, 1, false, false);
    std::u16string plan = m_folder + u"plan";
    // The filter's extensions are tried against the disk: plan.dwg does not exist but plan.dxf
    // does, so that name is returned. When no file is found, or no filter is chosen, the name
    // comes back unchanged.
    EXPECT_EQ(Narrow(VokText((plan + u".dxf").c_str())),
              Narrow(form.AdjustName(VokText(plan.c_str()))));
    std::u16string a = m_folder + u"a.dwg";
    EXPECT_EQ(Narrow(VokText(a.c_str())), Narrow(form.AdjustName(VokText(a.c_str()))));
    std::u16string none = m_folder + u"none";
    EXPECT_EQ(Narrow(VokText(none.c_str())), Narrow(form.AdjustName(VokText(none.c_str()))));

    FileOpenForm noFilter(nullptr, u"Open", nullptr, filters, 0, false, false);
    EXPECT_EQ(Narrow(VokText(plan.c_str())), Narrow(noFilter.AdjustName(VokText(plan.c_str()))));
}

// The system dialog, driven by a timer: cancel keeps nothing, a typed name
// with OK comes back; hot keys are suspended one level while it is open.
TEST_F(CommonFileDlgTest, RunningTheSystemDialog)
{
    Window owner;
    m_app->AddHotKey(&owner, 4711, 'Q', HotKeyCtrl);
    int levelSeen = -1;
    std::u16string start = Slashed() + u"a.dwg";
    {
        // The driver has to exist before the form, because the form's constructor does not return
        // until the dialog closes and the timer ticks arrive in the dialog's own message loop.
        CommonDialogDriver steps({{IDCANCEL, [this, &levelSeen](HWND dialog) {
            // Resuming once activates the key only when it was suspended once.
            levelSeen = m_app->ResumeHotKeys(nullptr);
            // Puts back the level just taken off, so that the form's own resume after closing
            // finds the count it expects.
            m_app->SuspendHotKeys(nullptr);
            ModalSteps::Click(dialog, IDCANCEL);
        }}});
        FileOpenForm cancelled(nullptr, u"Open", start.c_str(), kDrawingFilters, 1, false);
        EXPECT_TRUE(steps.AllDone());
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ(0, cancelled.result);
        EXPECT_EQ(0, cancelled.GetFileCount());
        EXPECT_TRUE(cancelled.GetFileName().IsEmpty());
    }
    EXPECT_EQ(1, levelSeen);
    // Resumed afterwards: suspending again suspends the key.
    EXPECT_EQ(1, m_app->SuspendHotKeys(nullptr));
    m_app->ResumeHotKeys(nullptr);

    std::u16string typed = m_folder + u"new.dwg";
    {
        // Both steps wait for a dialog with an OK button, and each tick runs one step at most, so
        // the name is in place before the click.
        CommonDialogDriver steps({{IDOK, [typed](HWND dialog) {
            // The name field is a combo box (cmb13) or an edit (edt1).
            SetDlgItemTextW(dialog, cmb13, W(typed));
            SetDlgItemTextW(dialog, edt1, W(typed));
        }}, {IDOK, CommonDialogDriver::Press(IDOK)}});
        FileSaveAsForm saved(nullptr, u"Save", start.c_str(), kDrawingFilters, 1, false);
        EXPECT_TRUE(steps.AllDone());
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ(1, saved.result);
        EXPECT_EQ(1, saved.GetFilterIndex());
        EXPECT_EQ(Narrow(VokText(typed.c_str())), Narrow(saved.GetFileName()));
    }
    // The window is a local of this test and is gone before TearDown deletes the application, so
    // its keys are removed here.
    m_app->RemoveHotKeysOf(&owner);
}
