/*
 * Tests the helpers beneath the pages: splitting and number reading, the library holder, the
 * lending scopes and the path building. The library tests load real resource libraries from the
 * setup folder and ask the system which modules are present, so they need the built files there.
 * No other holder may keep those libraries loaded, or the checks for their release would fail.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "setup/PageResourceIds.h"
#include "setup/PageText.h"
#include "setup/PluginModule.h"
#include "setup/ResourceLibrary.h"
#include "setup/SetupContext.h"
#include "setup/tests/SetupTestHost.h"

namespace {

// The brackets make empty pieces visible: a, nothing and b read "[a][][b]", while an empty list
// reads "".
std::string Joined(const std::vector<std::u16string>& pieces)
{
    std::string text;
    for (const std::u16string& piece : pieces)
        text += "[" + VokTestNarrow(piece.c_str()) + "]";
    return text;
}

} // namespace

TEST(SplitText, PiecesInOrder)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* delimiter;
        bool anyOf;
        bool trim;
        const char* pieces;
    };
    // With "::" as a whole, "a::b:c" splits once into a and b:c; with anyOf each colon splits,
    // which leaves an empty piece between the first two. Empty text is one empty piece unless trim
    // drops it, and an empty delimiter splits nothing.
    const Case cases[] = {
        {u"Tahoma;12", u";", false, true, "[Tahoma][12]"},
        {u" Segoe UI ;\t9 ", u";", false, true, "[Segoe UI][9]"},
        {u"a;;b;", u";", false, false, "[a][][b][]"},
        {u"a; ;b;", u";", false, true, "[a][b]"},
        {u"a::b:c", u"::", false, false, "[a][b:c]"},
        {u"a::b:c", u"::", true, false, "[a][][b][c]"},
        {u"a, b;c", u",;", true, true, "[a][b][c]"},
        {u"Tahoma", u";", false, true, "[Tahoma]"},
        {u"", u";", false, false, "[]"},
        {u"  ", u";", false, true, ""},
        {u"a;b", u"", false, false, "[a;b]"},
    };
    for (const Case& c : cases) {
        // The old entry must vanish: SplitText replaces the content of result and does not append
        // to it.
        std::vector<std::u16string> pieces = {u"left over"};
        SplitText(c.text, c.delimiter, c.anyOf, c.trim, pieces);
        EXPECT_EQ(c.pieces, Joined(pieces)) << VokTestNarrow(c.text) << " at "
                                            << VokTestNarrow(c.delimiter);
    }
}

TEST(SplitText, PointSizesReadAsDecimals)
{
    EXPECT_EQ(12, ParseDecimal(u"12"));
    EXPECT_EQ(9, ParseDecimal(u" 9pt"));
    EXPECT_EQ(-3, ParseDecimal(u"-3"));
    EXPECT_EQ(0, ParseDecimal(u"pt9"));
    EXPECT_EQ(0, ParseDecimal(u""));
    // A number too large for int stops at the greatest int.
    EXPECT_EQ(2147483647, ParseDecimal(u"99999999999999999999"));
}

TEST(ResourceLibrary, HoldsOneLibraryAndKeepsItForTheSameName)
{
    const std::u16string product = SetupFolder() + u"tomarinOrrick.dll";
    ResourceLibrary library;
    ASSERT_TRUE(library.Load(product));
    HMODULE held = library.Module();
    ASSERT_NE(nullptr, held);
    // GetModuleHandleW adds no reference, so these checks do not themselves keep a library loaded.
    ASSERT_EQ(held, GetModuleHandleW(u"tomarinOrrick.dll"));

    // The same library named in other letters is not loaded again.
    std::u16string upper = product;
    // Changes the folder part as well as the file name, in place.
    CharUpperW(&upper[0]);
    EXPECT_TRUE(library.Load(upper));
    EXPECT_EQ(held, library.Module());
    // Still the first spelling, since the second Load returned before storing a name.
    EXPECT_EQ(product, library.Name());

    // Another library takes its place; the first is let go.
    ASSERT_TRUE(library.Load(SetupFolder() + u"Orrick.dll"));
    EXPECT_EQ(GetModuleHandleW(u"Orrick.dll"), library.Module());
    EXPECT_EQ(nullptr, GetModuleHandleW(u"tomarinOrrick.dll"));

    library.Free();
    EXPECT_EQ(nullptr, library.Module());
    EXPECT_TRUE(library.Name().empty());
    EXPECT_EQ(nullptr, GetModuleHandleW(u"Orrick.dll"));
}

TEST(ResourceLibrary, ScopesLendTheirModuleForTexts)
{
    ResourceLibrary product;
    ResourceLibrary common;
    ASSERT_TRUE(product.Load(SetupFolder() + u"tomarinOrrick.dll"));
    ASSERT_TRUE(common.Load(SetupFolder() + u"Orrick.dll"));
    const HINSTANCE own = PluginModule::ResourceInstance();
    // The test program itself has no such string, so a text found below must come from a lent
    // module.
    EXPECT_TRUE(LoadResourceText(IDS_SHORTCUT_TITLE).empty());
    {
        ResourceInstanceScope outer(product.Module());
        EXPECT_EQ(u"Desktop shortcut", LoadResourceText(IDS_SHORTCUT_TITLE));
        {
            ResourceInstanceScope inner(common.Module());
            EXPECT_EQ(u"Tahoma; 12", LoadResourceText(IDS_PAGE_FONT));
            // Only the innermost module is searched; the outer one, which has this title, is not a
            // fallback.
            EXPECT_TRUE(LoadResourceText(IDS_SHORTCUT_TITLE).empty());
        }
        EXPECT_EQ(product.Module(), PluginModule::ResourceInstance());
    }
    EXPECT_EQ(own, PluginModule::ResourceInstance());
}

TEST(SetupContext, ResourceLibrariesLieBesideThePlugIn)
{
    // Linked into the tests, the plug-in's code lives in the test program.
    EXPECT_EQ(SetupFolder() + u"Orrick.dll",
              CSetupContext::Instance()->GetResDllPath(u"Orrick.dll"));
    // The path is handled as text only, so the file need not exist.
    EXPECT_EQ(u"C:\\setup\\Orrick.dll", ResourceLibraryPath(u"C:\\setup\\Orrick.dll"));
    EXPECT_EQ(SetupFolder() + u"Orrick.dll", ResourceLibraryPath(u"Orrick.dll"));
}
