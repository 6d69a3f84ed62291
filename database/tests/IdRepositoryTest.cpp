#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/ProgramPaths.h"
#include "app/StorableFile.h"
#include "database/services/IdRepository.h"
#include "database/tests/ServiceTestFolders.h"

namespace {

// The service folders with the database folder of the program pointed at
// "DATABASE" below them; the files are written there.
class IdRepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetProgramPath(m_previous, IdRepository::DatabaseFolderKind);
        m_folder = m_folders.Path(u"DATABASE");
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(m_folder.CStr()), nullptr);
        ProgramPaths::Instance()->Override(IdRepository::DatabaseFolderKind, m_folder.CStr(),
                                           false);
    }
    void TearDown() override
    {
        ProgramPaths::Instance()->Override(IdRepository::DatabaseFolderKind, m_previous.CStr(),
                                           false);
    }

    VokText FilePath(const char16_t* name) { return m_folder + u"/" + name; }

    void WriteText(const char16_t* name, const std::string& content)
    {
        VokText path = FilePath(name);
        HANDLE file = CreateFileW(reinterpret_cast<const WCHAR*>(path.CStr()), GENERIC_WRITE, 0,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        WriteFile(file, content.data(), DWORD(content.size()), &written, nullptr);
        CloseHandle(file);
    }

    ServiceTestFolders m_folders;
    VokText m_folder;
    VokText m_previous;
};

std::u16string RepoEntryName(const VokText& text)
{
    return std::u16string(text.CStr());
}

} // namespace

TEST_F(IdRepositoryTest, TextFilesFillTheListsWhenThereIsNoCatalogue)
{
    WriteText(u"products.dat",
              "Duct = 7\n"                       // before any section: ignored
              "; comment\n"
              "  [products]  \n"
              "\tSpiral duct = 12\n"
              "; Hidden = 14\n"
              "= 15\n"                           // no name
              "Elbow = no 40 here\n"
              "[Groups]\n"
              "3000000 = Round\n"
              "ID 4000000 =\n"                   // no name
              "x5000000 = Flat oval\n");
    WriteText(u"buttons.dat",
              "[GROUPS]\r\n"
              "2000000 = Fittings\r\n"
              "[PRODUCTS]\r\n"
              "Tee = 2000005\r\n");

    IdRepository repository;
    EXPECT_TRUE(repository.Load());

    ASSERT_EQ(2, repository.products.Count());
    EXPECT_EQ(12, repository.products.At(0)->id);
    EXPECT_EQ(u"Spiral duct", RepoEntryName(repository.products.At(0)->name));
    EXPECT_NE(0, repository.products.At(0)->date.Year());
    EXPECT_EQ(40, repository.products.At(1)->id);
    ASSERT_EQ(2, repository.productGroups.Count());
    EXPECT_EQ(3000000, repository.productGroups.At(0)->id);
    EXPECT_EQ(5000000, repository.productGroups.At(1)->id);
    EXPECT_EQ(u"Flat oval", RepoEntryName(repository.productGroups.At(1)->name));

    // A group line adds a group, not a button.
    ASSERT_EQ(1, repository.buttonGroups.Count());
    EXPECT_EQ(2000000, repository.buttonGroups.At(0)->id);
    EXPECT_EQ(u"Fittings", RepoEntryName(repository.buttonGroups.At(0)->name));
    ASSERT_EQ(1, repository.buttons.Count());
    EXPECT_EQ(2000000, IdEntry::GroupOf(repository.buttons.At(0)->id));

    EXPECT_EQ(u"Spiral duct", RepoEntryName(repository.GetProductName(12)));
    EXPECT_EQ(u"*00000013*", RepoEntryName(repository.GetProductName(13)));
    EXPECT_EQ(u"Tee", RepoEntryName(repository.GetButtonName(2000005)));
    EXPECT_EQ(u"*00000012*", RepoEntryName(repository.GetButtonName(12)));
    EXPECT_EQ(u"00000042", RepoEntryName(IdRepository::FormatId(42)));

    // Without a buttons file the load answers false and keeps the products.
    DeleteFileW(reinterpret_cast<const WCHAR*>(FilePath(u"buttons.dat").CStr()));
    EXPECT_FALSE(repository.Load());
    EXPECT_EQ(0, repository.buttons.Count());
    EXPECT_EQ(2, repository.products.Count());
}

TEST_F(IdRepositoryTest, CatalogueFileIsReadBackAndTakesPrecedence)
{
    WriteText(u"buttons.dat", "[PRODUCTS]\nText button = 1\n");
    WriteText(u"products.dat", "[PRODUCTS]\nText product = 2\n");

    IdRepository written;
    written.products.InsertAt(new IdEntry(12, u"Spiral", true), -1);
    written.productGroups.InsertAt(new IdEntry(0, u"General", false), -1);
    written.buttons.InsertAt(new IdEntry(3000001, u"Bend", false), -1);
    written.buttons.InsertAt(new IdEntry(3000002, u"Reducer", false), -1);
    written.buttonGroups.InsertAt(new IdEntry(3000000, u"Round", false), -1);
    ASSERT_TRUE(WriteStorableFile(&written, FilePath(IdRepository::FileName).CStr()));

    IdRepository read;
    EXPECT_TRUE(read.Load());
    ASSERT_EQ(2, read.buttons.Count());
    EXPECT_EQ(u"Reducer", RepoEntryName(read.GetButtonName(3000002)));
    EXPECT_EQ(u"Spiral", RepoEntryName(read.GetProductName(12)));
    EXPECT_TRUE(read.products.At(0)->date.Equals(written.products.At(0)->date));
    EXPECT_EQ(0, read.buttonGroups.At(0)->date.Year());
    EXPECT_EQ(u"Round", RepoEntryName(read.buttonGroups.At(0)->name));
    EXPECT_EQ(nullptr, read.FindProduct(2));

    // A catalogue that reads without error but holds no buttons answers false
    // and does not fall back to the text files.
    IdRepository noButtons;
    noButtons.products.InsertAt(new IdEntry(5, u"Only product", false), -1);
    ASSERT_TRUE(WriteStorableFile(&noButtons, FilePath(IdRepository::FileName).CStr()));
    EXPECT_FALSE(read.Load());
    EXPECT_EQ(0, read.buttons.Count());
    ASSERT_EQ(1, read.products.Count());
    EXPECT_EQ(5, read.products.At(0)->id);

    // A cut-off catalogue falls back to the text files.
    IdRepository full;
    full.products.InsertAt(new IdEntry(5, u"P", false), -1);
    full.buttons.InsertAt(new IdEntry(6, u"B", false), -1);
    ASSERT_TRUE(WriteStorableFile(&full, FilePath(u"copy.vok").CStr()));
    HANDLE file = CreateFileW(reinterpret_cast<const WCHAR*>(FilePath(u"copy.vok").CStr()),
                              GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD got = 0;
    ReadFile(file, &bytes[0], DWORD(bytes.size()), &got, nullptr);
    CloseHandle(file);
    WriteText(IdRepository::FileName, bytes.substr(0, bytes.size() - 12));
    EXPECT_TRUE(read.Load());
    ASSERT_EQ(1, read.buttons.Count());
    EXPECT_EQ(u"Text button", RepoEntryName(read.buttons.At(0)->name));
    EXPECT_EQ(u"Text product", RepoEntryName(read.GetProductName(2)));

    // A path given is read in place of the database folder's file.
    EXPECT_TRUE(read.Load(FilePath(u"copy.vok").CStr()));
    EXPECT_EQ(u"B", RepoEntryName(read.GetButtonName(6)));
}
