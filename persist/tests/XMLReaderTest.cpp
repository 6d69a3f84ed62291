/*
 * These tests feed XML bytes to XMLReader, from memory or from a file, and check the node tree,
 * the decoded text or the exact error message. Output of XMLWriter is compared byte for byte with
 * the expected file and then often read back. The fixture gives each test a folder of its own and
 * replaces the message box by a handler that appends to one global list, so a test can also check
 * how often a failure was shown. That list is shared by all tests: SetUp empties it, and a test
 * that wants to count afresh empties it again halfway.
 */
#include "testing/VokTest.h"
#include "persist/ArchiveMonitor.h"
#include "persist/XMLNode.h"
#include "persist/XMLReader.h"
#include "persist/XMLWriter.h"
#include "core/UiMessage.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Takes each byte as one character, so this suits ASCII and Latin-1 but not UTF-8. Going through
// uint8_t matters where char is signed: byte 0xE9 must become 0x00E9 and not the sign-extended
// 0xFFE9.
std::u16string XmlTestWide(const char* s)
{
    std::u16string w;
    while (*s)
        w += char16_t(uint8_t(*s++));
    return w;
}

// Works on its own copy, because the tests keep the path with forward slashes: the messages of
// reader and writer quote a path as it was passed in, and the expected texts are built from the
// same string.
std::u16string XmlTestWinName(std::u16string path)
{
    for (auto& c : path)
        if (c == u'/')
            c = u'\\';
    return path;
}

// Gives a standard string, so that the checks compare characters and not pointers and can take a
// u"" literal on the other side.
std::u16string XmlTestText(const VokText& t)
{
    return std::u16string(t.CStr());
}

std::string XmlTestNarrow(const VokText& t)
{
    return VokTestNarrow(t.CStr());
}

// Holds copies of the strings, so an entry can be checked long after the handler has returned.
struct XmlTestBox
{
    std::u16string text;
    std::u16string caption;
    uint32_t flags;
};

// Global because the handler is a plain function without a context argument through which a
// fixture could be reached.
std::vector<XmlTestBox> g_xmlTestBoxes;

// Answers at once as if OK had been pressed, so no window blocks the run. A null text or caption
// is stored as an empty string, since building a std::u16string from a null pointer is undefined.
int32_t XmlTestBoxHandler(const UiMessageRequest& request)
{
    g_xmlTestBoxes.push_back({request.text ? request.text : u"", request.caption ? request.caption : u"",
                              request.flags});
    return IDOK;
}

// With true as the last argument the result can be read without a call to Parse; the tests that
// want other flags pass false and call Parse themselves. Callers often pass a temporary string,
// which is gone by the time they look at the reader.
std::unique_ptr<XMLReader> XmlTestParse(const std::string& bytes, bool strict = false)
{
    return std::make_unique<XMLReader>(bytes.data(), uint64_t(bytes.size()), strict, true);
}

// Records what a parse reports to its progress display.
class XmlTestProgress : public ArchiveProgress
{
public:
    void BeginStage(int32_t steps) override { stages.push_back(steps); }
    void SetRangePos(double, double) override {}
    void SetStagePos(int32_t position) override { positions.push_back(position); }
    void Step() override {}
    void EndStage() override { ++ended; }

    std::vector<int32_t> stages;
    std::vector<int32_t> positions;
    // Counted apart from the stages begun, so a test can show that a cancelled parse closes its
    // stage too.
    int ended = 0;
};

// Drops every element named "drop" and counts the elements made.
class XmlTestFilter : public XMLReader
{
public:
    // The constructor must not parse here: while the base class is being constructed, virtual
    // calls do not reach the overrides below, and both hooks would be missed. The test calls Parse
    // once the object is complete.
    XmlTestFilter(const std::string& bytes) : XMLReader(bytes.data(), bytes.size(), false, false) {}
    void NodeCreated(XMLNode*) override { ++created; }
    // The name is recorded before the decision, so the list also shows the elements that are then
    // dropped, in the order in which they were offered.
    bool KeepNode(XMLNode* node) override
    {
        kept.push_back(XmlTestNarrow(node->GetName()));
        return !node->GetName().EqualsNoCase(u"drop");
    }

    int created = 0;
    std::vector<std::string> kept;
};

class XMLReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list outlives a single test, so entries of an earlier one would spoil the counts.
        g_xmlTestBoxes.clear();
        m_oldHandler = SetUiMessageHandler(XmlTestBoxHandler);

        char16_t temp[MAX_PATH + 1];
        // On Windows wchar_t and char16_t are distinct types of equal size, hence the cast. The
        // returned length leaves out the terminator, so it can be passed straight to assign.
        DWORD n = GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        ASSERT_GT(n, 0u);
        m_folder.assign(temp, n);
        for (auto& c : m_folder)
            if (c == u'\\')
                c = u'/';
        if (m_folder.back() != u'/')
            m_folder += u'/';
        // Process id and tick count keep apart test programs that run at the same time. A test
        // that starts within the same tick as the one before can reuse the name, because TearDown
        // has removed the folder by then; if it is still there, CreateDirectoryW fails and so does
        // the test.
        m_folder += XmlTestWide(("XMLReaderTest" + std::to_string(GetCurrentProcessId()) + "_" +
                                 std::to_string(GetTickCount64()))
                                    .c_str());
        ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<LPCWSTR>(XmlTestWinName(m_folder).c_str()), nullptr));
        // Added only after the folder is made. From here on m_folder ends in a slash, and names
        // are joined to it directly.
        m_folder += u'/';
    }

    // RemoveDirectoryW only removes an empty folder, so the files go first. Their names are all
    // collected before the first one is deleted, and the search is closed by then.
    void TearDown() override
    {
        for (const auto& name : FolderFiles())
            DeleteFileW(reinterpret_cast<LPCWSTR>((XmlTestWinName(m_folder) + name).c_str()));
        RemoveDirectoryW(reinterpret_cast<LPCWSTR>(XmlTestWinName(m_folder).c_str()));
        SetUiMessageHandler(m_oldHandler);
    }

    // Returns bare names without the folder. Comparing the whole list with the one expected name
    // is how tests show that no temporary file was left behind.
    std::vector<std::u16string> FolderFiles()
    {
        std::vector<std::u16string> names;
        std::u16string pattern = XmlTestWinName(m_folder) + u"*";
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.c_str()), &data);
        if (h != INVALID_HANDLE_VALUE) {
            // FindFirstFileW has already filled in the first result, so the loop body must run
            // once before the next one is fetched.
            do {
                std::u16string name(reinterpret_cast<const char16_t*>(data.cFileName));
                if (name != u"." && name != u"..")
                    names.push_back(name);
            } while (FindNextFileW(h, &data));
            FindClose(h);
        }
        return names;
    }

    std::u16string PathOf(const char* name) { return m_folder + XmlTestWide(name); }

    // An existing file is cut to zero length first, so no old tail remains. The assertions leave
    // only this helper and not the calling test, which goes on and fails at its own checks.
    void WriteRaw(const std::u16string& path, const std::string& bytes)
    {
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(XmlTestWinName(path).c_str()), GENERIC_WRITE, 0,
                               nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD put = 0;
        if (!bytes.empty())
            WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr);
        // Closed before the count is checked, since a failed assertion returns at once and an open
        // handle would keep TearDown from deleting the file.
        CloseHandle(h);
        ASSERT_EQ(put, bytes.size());
    }

    // An absent file gives "<missing>", which keeps it distinct from an empty file, whose result
    // is "".
    std::string ReadRaw(const std::u16string& path)
    {
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(XmlTestWinName(path).c_str()), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes;
        char buffer[4096];
        DWORD got = 0;
        // At the end of the file ReadFile succeeds with zero bytes, so success alone would loop
        // forever.
        while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got)
            bytes.append(buffer, got);
        CloseHandle(h);
        return bytes;
    }

    UiMessageHandler m_oldHandler = nullptr;
    std::u16string m_folder;
};

// The line breaks and tabs between the elements are part of the check: they must not turn into
// nodes, so a has exactly two children.
const char* const kXmlTestDocument =
    "<?xml version=\"1.0\"?>\r\n<a x=\"1\">\r\n\t<b>t</b>\r\n\t<c/>\r\n</a>\r\n";

} // namespace

// Runs the same checks on both constructors, so file and memory input have to give the same tree.
TEST_F(XMLReaderTest, ReadsElementsAttributesTextAndEmptyTags)
{
    std::u16string path = PathOf("doc.xml");
    WriteRaw(path, kXmlTestDocument);
    for (int fromMemory = 0; fromMemory < 2; ++fromMemory) {
        SCOPED_TRACE(fromMemory ? "memory" : "file");
        std::unique_ptr<XMLReader> reader =
            fromMemory ? XmlTestParse(kXmlTestDocument) : std::make_unique<XMLReader>(path.c_str(), false, true);
        XMLNode* a = reader->GetRoot();
        // The checks below use the pointer, so the test has to stop here if there is none; the
        // reader's own message is printed as the reason.
        ASSERT_NE(a, nullptr) << XmlTestNarrow(reader->GetError());
        EXPECT_EQ(XmlTestText(reader->GetDeclaration()), u"<?xml version=\"1.0\"?>");
        EXPECT_EQ(XmlTestText(a->GetName()), u"a");
        EXPECT_EQ(XmlTestText(a->GetAttribute(u"X")), u"1"); // attribute names ignore case
        // An attribute that is not there reads as empty text, so GetAttribute alone cannot tell it
        // from one with an empty value.
        EXPECT_EQ(XmlTestText(a->GetAttribute(u"y")), u"");
        ASSERT_EQ(a->Children().Count(), 2);
        XMLNode* b = a->Children().At(0);
        XMLNode* c = a->Children().At(1);
        EXPECT_EQ(XmlTestText(b->GetName()), u"b");
        EXPECT_EQ(XmlTestText(b->GetText()), u"t");
        EXPECT_EQ(b->Children().Count(), 0);
        EXPECT_EQ(XmlTestText(c->GetName()), u"c");
        EXPECT_EQ(XmlTestText(c->GetText()), u"");
        EXPECT_EQ(c->Children().Count(), 0);

        // The document shares the root with the reader and is made once: a second call gives the
        // same pointer.
        XMLDocument* document = reader->GetDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetRoot(), a);
        EXPECT_EQ(reader->GetDocument(), document);
    }
    EXPECT_TRUE(g_xmlTestBoxes.empty());
}

TEST_F(XMLReaderTest, AttributeForms)
{
    // One tag with five spellings: double quotes inside single ones, an apostrophe inside double
    // ones, no quotes, blanks around the equals sign, and a line break and tab between attributes.
    auto reader = XmlTestParse("<a s='one \"two\"' d=\"x'y\" u=bare n = \"spaced\"\n\tlast=\"1\"/>");
    XMLNode* a = reader->GetRoot();
    ASSERT_NE(a, nullptr) << XmlTestNarrow(reader->GetError());
    EXPECT_EQ(XmlTestText(a->GetAttribute(u"s")), u"one \"two\"");
    EXPECT_EQ(XmlTestText(a->GetAttribute(u"d")), u"x'y");
    EXPECT_EQ(XmlTestText(a->GetAttribute(u"u")), u"bare");
    EXPECT_EQ(XmlTestText(a->GetAttribute(u"n")), u"spaced");
    EXPECT_EQ(XmlTestText(a->GetAttribute(u"last")), u"1");
    EXPECT_EQ(a->Attributes().Count(), 5);

    // A '>' inside a quoted value does not end the tag; an unquoted value
    // ends before "/>".
    reader = XmlTestParse("<a v=\"1>2\"><b w=7/></a>");
    ASSERT_NE(reader->GetRoot(), nullptr) << XmlTestNarrow(reader->GetError());
    EXPECT_EQ(XmlTestText(reader->GetRoot()->GetAttribute(u"v")), u"1>2");
    XMLNode* b = reader->GetRoot()->Children().At(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(XmlTestText(b->GetAttribute(u"w")), u"7");
    // A single child shows that "/>" closed b; had the slash been read into the value, the
    // following end tag would have met b still open.
    EXPECT_EQ(reader->GetRoot()->Children().Count(), 1);
}

TEST_F(XMLReaderTest, DeclarationNeededOnlyByStrictReader)
{
    // The text holds no "?>", so a strict reader that looks for the end of the declaration runs
    // off the end. The document tried further down does contain "?>", and there the error names
    // the first two characters instead.
    const char* bare = "<a x=\"1\"><b>t</b><c/></a>";
    auto lenient = XmlTestParse(bare, false);
    ASSERT_NE(lenient->GetRoot(), nullptr) << XmlTestNarrow(lenient->GetError());
    EXPECT_EQ(lenient->GetRoot()->Children().Count(), 2);
    EXPECT_EQ(XmlTestText(lenient->GetDeclaration()), u""); // nothing kept from the failed declaration

    auto strict = XmlTestParse(bare, true);
    EXPECT_EQ(strict->GetRoot(), nullptr);
    EXPECT_EQ(XmlTestText(strict->GetError()), u"Unexpected end of file.");
    EXPECT_EQ(strict->GetDocument(), nullptr);
    // One box for the strict failure, although root, error and document were all asked for. It
    // also shows that the lenient reader before it passed over the absent declaration without a
    // box.
    ASSERT_EQ(g_xmlTestBoxes.size(), 1u);
    EXPECT_EQ(g_xmlTestBoxes[0].text, u"Unexpected end of file.");
    EXPECT_EQ(g_xmlTestBoxes[0].caption, u"XML Import Error");

    // Something other than a declaration in front, with "?>" further on.
    auto other = XmlTestParse("<a><?pi x?></a>", true);
    EXPECT_EQ(other->GetRoot(), nullptr);
    EXPECT_EQ(XmlTestText(other->GetError()), u"Expected <? but got <a");
    auto otherLenient = XmlTestParse("<a><?pi x?></a>", false);
    EXPECT_NE(otherLenient->GetRoot(), nullptr) << XmlTestNarrow(otherLenient->GetError());
}

// The cases fix these rules: the CDATA keyword is accepted in any case, only "]]>" ends a section,
// references inside it stay as written, and a comment vanishes with the text on both sides joined.
// Zero, a lone surrogate such as D800, numbers above 10FFFF and unknown names are kept literally.
// 1F600 becomes two units: minus 10000 it is F600, whose upper ten bits 3D give D83D and whose
// lower ten bits 200 give DE00.
TEST_F(XMLReaderTest, TextCdataAndReferences)
{
    struct Case
    {
        const char* xml;
        const char16_t* text;
    } cases[] = {
        {"<a><![CDATA[<x>]]></a>", u"<x>"},
        {"<a><![cdata[a]]b]]></a>", u"a]]b"},
        {"<a>p&amp;<![CDATA[&amp;]]>q</a>", u"p&&amp;q"},
        {"<a>&lt;&gt;&amp;&quot;&apos;</a>", u"<>&\"'"},
        {"<a>&#65;&#x42;&#X43;&#x1F600;</a>", u"ABC\U0001F600"},
        {"<a>&nbsp; &#0; &#xD800; &#x110000; &#; &amp & b</a>", u"&nbsp; &#0; &#xD800; &#x110000; &#; &amp & b"},
        {"<a>one\r\n two<!-- <b>note</b> --> three</a>", u"one\r\n two three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        auto reader = XmlTestParse(c.xml);
        ASSERT_NE(reader->GetRoot(), nullptr) << XmlTestNarrow(reader->GetError());
        EXPECT_EQ(XmlTestText(reader->GetRoot()->GetText()), c.text);
    }

    // References are decoded once only: the "&amp;" produced from "&amp;amp;" is not looked at
    // again.
    auto attr = XmlTestParse("<a v=\"&lt;&#x263A;&amp;amp;\"/>");
    ASSERT_NE(attr->GetRoot(), nullptr);
    EXPECT_EQ(XmlTestText(attr->GetRoot()->GetAttribute(u"v")), u"<\u263A&amp;");

    // Without CDATA recognition line breaks are left out.
    std::string bytes = "<a>x\r\ny</a>";
    // Made without parsing, so that the call below can choose its flags. In the table above the
    // same "\r\n" stays in the text.
    XMLReader plain(bytes.data(), bytes.size(), false, false);
    ASSERT_TRUE(plain.Parse(false, false, nullptr, nullptr));
    EXPECT_EQ(XmlTestText(plain.GetRoot()->GetText()), u"xy");
}

TEST_F(XMLReaderTest, EncodingsBecomeUtf16)
{
    // Four UTF-16 units, as the last character takes a surrogate pair: E9, 20AC, D83D, DE00.
    const char16_t* expected = u"\u00E9\u20AC\U0001F600";
    struct Case
    {
        const char* name;
        // A std::string and not a char pointer, because the UTF-16 cases contain zero bytes. They
        // are built with their length of 24: a 2-byte mark, 6 bytes for the start tag, 8 for the
        // text and 8 for the end tag. Without the length the first zero would cut them short.
        std::string bytes;
    } cases[] = {
        {"utf8", "<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a>"},
        {"utf8 mark", "\xEF\xBB\xBF<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a>"},
        {"utf16le", std::string("\xFF\xFE<\0a\0>\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE<\0/\0a\0>\0", 24)},
        {"utf16be", std::string("\xFE\xFF\0<\0a\0>\0\xE9\x20\xAC\xD8\x3D\xDE\x00\0<\0/\0a\0>", 24)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = XmlTestParse(c.bytes);
        ASSERT_NE(reader->GetRoot(), nullptr) << XmlTestNarrow(reader->GetError());
        EXPECT_EQ(XmlTestText(reader->GetRoot()->GetText()), expected);
    }

    // Bytes that are no UTF-8 are taken one by one as 8-bit characters.
    auto latin = XmlTestParse("<a n=\"M\xFCller\">\xE9t\xE9 \xC3(</a>");
    // The pair C3 followed by "(" cannot be UTF-8, since 28 is no continuation byte, so C3 has to
    // come out as the character C3.
    ASSERT_NE(latin->GetRoot(), nullptr);
    EXPECT_EQ(XmlTestText(latin->GetRoot()->GetText()), u"\u00E9t\u00E9 \u00C3(");
    EXPECT_EQ(XmlTestText(latin->GetRoot()->GetAttribute(u"n")), u"M\u00FCller");
}

// Each message is compared in full, so a change of wording in the reader shows up here. Text after
// a child element is refused, and the message then shows an empty name for the open element. An
// unclosed quote swallows the rest of the document as the value.
TEST_F(XMLReaderTest, MalformedDocumentsFailWithTheirMessage)
{
    struct Case
    {
        const char* xml;
        const char16_t* error;
    } cases[] = {
        {"<a><b></a>", u"Expected close tag for 'b' but got 'a'."},
        {"</a>", u"Got close tag 'a' without open tag."},
        {"<a x></a>", u"Invalid attribute for tag 'a'."},
        {"<a x=\"1\" y></a>", u"Invalid attribute for tag 'a'."},
        {"<a>text<b/>more</a>", u"Expected close tag for '' but got 'a'."},
        {"<a><![CDATA[x</a>", u"Unexpected end of file."},
        {"<a><!-- x </a>", u"Unexpected end of file."},
        {"<a x=\"1></a>", u"Unexpected end of file."},
        {"<a", u"Unexpected end of file."},
        {"x", u"Expected < but got x"},
        {"<a>", u""}, // ends inside an element: reported by GetDocument
        {"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        auto reader = XmlTestParse(c.xml);
        // The root is the only reliable sign of failure: for the empty document and for an element
        // left open it is null while the error text is empty.
        EXPECT_EQ(reader->GetRoot(), nullptr);
        EXPECT_EQ(XmlTestText(reader->GetError()), c.error);
    }

    // The table above may have filled the list; the count below is to cover this one file only.
    g_xmlTestBoxes.clear();
    std::u16string path = PathOf("open.xml");
    WriteRaw(path, "<?xml version=\"1.0\"?><a><b>");
    XMLReader reader(path.c_str(), true, true);
    EXPECT_EQ(reader.GetDocument(), nullptr);
    ASSERT_EQ(g_xmlTestBoxes.size(), 1u);
    // Here the reader had no message of its own, so the box names the file, with the path spelled
    // as the caller gave it.
    EXPECT_EQ(g_xmlTestBoxes[0].text, u"Failed to parse data from file " + path + u".");
}

TEST_F(XMLReaderTest, EveryTruncationFailsSafely)
{
    // Holds a byte order mark, a declaration, a DOCTYPE with an inner part, a comment, CDATA,
    // references and an unquoted value, so that the cuts fall inside each of these at some point.
    const std::string full =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE r [<!ENTITY e \"x\">]>\n"
        "<r k='v&amp;w'><!-- c --><s>\xC3\xA9&#x263A;</s><t><![CDATA[<>]]></t><u a=b/></r>";
    // The full text has to parse, or the failures in the loop would prove nothing about the cuts.
    // The comment does not count as a child, which leaves s, t and u.
    auto whole = XmlTestParse(full, true);
    ASSERT_NE(whole->GetRoot(), nullptr) << XmlTestNarrow(whole->GetError());
    EXPECT_EQ(whole->GetRoot()->Children().Count(), 3);
    // Runs from the empty document up to the one that lacks just the final '>'. Even that last cut
    // must give no tree, in both modes.
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        for (int strict = 0; strict < 2; ++strict) {
            auto reader = XmlTestParse(full.substr(0, n), strict != 0);
            EXPECT_EQ(reader->GetRoot(), nullptr);
            EXPECT_EQ(reader->GetDocument(), nullptr);
        }
    }
}

TEST_F(XMLReaderTest, DeepNestingNeedsNoDeepStack)
{
    // For depth 2 this gives "<e><e>x</e></e>", or "<e><e>x" when not closed.
    auto nested = [](int depth, bool closed) {
        std::string xml;
        for (int i = 0; i < depth; ++i)
            xml += "<e>";
        xml += "x";
        for (int i = 0; closed && i < depth; ++i)
            xml += "</e>";
        return xml;
    };
    // Read and deleted without recursion.
    auto deep = XmlTestParse(nested(300000, true));
    // A default Windows stack of 1 MB would leave less than 4 bytes for each of the 300000 levels,
    // so one call per level anywhere in reading would overflow it.
    ASSERT_NE(deep->GetRoot(), nullptr) << XmlTestNarrow(deep->GetError());
    // Deletes the tree at this point, which tests the destruction by itself and frees its memory
    // before the next big one is read.
    deep.reset();
    // Unclosed, the whole open chain is dropped.
    auto open = XmlTestParse(nested(300000, false));
    EXPECT_EQ(open->GetRoot(), nullptr);

    // Written (one tab per level on every line) and read back.
    const int depth = 2000;
    // The depth is far smaller here because the indentation grows with its square: 2000 levels
    // already take about four million tabs, and 300000 would take about ninety billion.
    std::u16string path = PathOf("deep.xml");
    {
        auto reader = XmlTestParse(nested(depth, true));
        ASSERT_NE(reader->GetRoot(), nullptr) << XmlTestNarrow(reader->GetError());
        XMLWriter writer(path.c_str(), reader->GetDocument());
        // Closed by hand, since the destructor could not report a failure to the test.
        EXPECT_TRUE(writer.Close());
    }
    XMLReader back(path.c_str(), true, true);
    XMLNode* node = back.GetRoot();
    ASSERT_NE(node, nullptr) << XmlTestNarrow(back.GetError());
    int levels = 1;
    // Goes down in a loop as well. The innermost element has text but no child and ends it; the
    // count starts at 1 for the root.
    while (node->Children().Count() == 1) {
        node = node->Children().At(0);
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(XmlTestText(node->GetText()), u"x");
}

TEST_F(XMLReaderTest, KeepNodeFiltersAndProgressAndCancel)
{
    std::string xml = "<r><drop><x/></drop><keep><drop>y</drop></keep><drop/></r>";
    XmlTestFilter filter(xml);
    XmlTestProgress progress;
    // The call is made on the finished object, so it reaches the two overrides.
    ASSERT_TRUE(filter.Parse(true, true, &progress, nullptr)) << XmlTestNarrow(filter.GetError());
    XMLNode* r = filter.GetRoot();
    // An empty-element tag has no end tag and is not offered to KeepNode.
    ASSERT_EQ(r->Children().Count(), 2);
    EXPECT_EQ(XmlTestText(r->Children().At(0)->GetName()), u"keep");
    // The "drop" inside keep was removed before keep itself was offered, so keep arrives empty.
    EXPECT_EQ(r->Children().At(0)->Children().Count(), 0);
    EXPECT_EQ(XmlTestText(r->Children().At(1)->GetName()), u"drop");
    // The six are r, drop, x, keep, drop, drop: nodes dropped later count too, and so do
    // empty-element tags.
    EXPECT_EQ(filter.created, 6);
    // Children come before their parent, as the question is asked at the end tag. The root has an
    // end tag but is not offered, so a filter cannot drop it this way.
    EXPECT_EQ(filter.kept, (std::vector<std::string>{"drop", "drop", "keep"}));
    // There is one stage, measured in bytes of input, and the last position has to reach its full
    // length.
    ASSERT_EQ(progress.stages, std::vector<int32_t>{int32_t(xml.size())});
    EXPECT_EQ(progress.ended, 1);
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.back(), int32_t(xml.size()));
    for (size_t i = 1; i < progress.positions.size(); ++i)
        EXPECT_LE(progress.positions[i - 1], progress.positions[i]);

    // The flag is already set when the parse starts. The same reader is used again, so the test
    // also shows that a failed parse leaves no root over from the successful one.
    int32_t cancel = 1;
    XmlTestProgress cancelled;
    EXPECT_FALSE(filter.Parse(true, true, &cancelled, &cancel));
    EXPECT_EQ(filter.GetRoot(), nullptr);
    EXPECT_EQ(cancelled.ended, 1);
}

TEST_F(XMLReaderTest, NodeEditingAndPaths)
{
    auto reader = XmlTestParse("<a><b><c>1</c><C>2</C></b><b2/></a>");
    XMLDocument* document = reader->GetDocument();
    ASSERT_NE(document, nullptr);
    XMLNode* a = document->GetRoot();
    // FindChild splits its path at backslashes only, so "b/c" is one name to it and finds nothing,
    // while FindNode accepts the forward slash.
    EXPECT_EQ(XmlTestText(a->FindChild(u"b\\c")->GetText()), u"1");
    EXPECT_EQ(XmlTestText(a->FindChild(u"b\\C")->GetText()), u"2"); // names keep their case
    EXPECT_EQ(a->FindChild(u"b/c"), nullptr);
    EXPECT_EQ(XmlTestText(a->FindNode(u"b/c")->GetText()), u"1");
    EXPECT_EQ(a->FindNode(u"b/x"), nullptr);
    EXPECT_EQ(a->FindNode(u"b"), a->Children().At(0));
    EXPECT_EQ(XmlTestText(document->FindNode(u"a/b/C")->GetText()), u"2");
    EXPECT_EQ(XmlTestText(document->FindNode(u"a\\b2")->GetName()), u"b2");
    // A path given to the document starts with the root's name, and that name alone finds nothing;
    // at least one step below it is needed.
    EXPECT_EQ(document->FindNode(u"a"), nullptr);
    EXPECT_EQ(document->FindNode(u"A/b"), nullptr);

    XMLNode* b = a->FindChild(u"b");
    b->SetAttribute(u"k", u"1");
    // Attribute names ignore case, so this replaces the value of "k" and adds no second attribute.
    b->SetAttribute(u"K", u"2");
    EXPECT_EQ(b->Attributes().Count(), 1);
    EXPECT_EQ(XmlTestText(b->GetAttribute(u"k")), u"2");

    XMLNode* c = b->FindChild(u"c");
    // Returns the index the node had, or -1 when it is not a child. With false the node must stay
    // alive, as it is put under another parent just below.
    EXPECT_EQ(b->RemoveChild(c, false), 0);
    EXPECT_EQ(b->RemoveChild(c, false), -1);
    // Returns the new index: a still holds b and b2, so c lands at 2. A node cannot be added to
    // itself, and null is refused; both give -1.
    EXPECT_EQ(a->AddChild(c), 2);
    EXPECT_EQ(a->AddChild(a), -1);
    EXPECT_EQ(a->AddChild(nullptr), -1);
    EXPECT_EQ(a->RemoveChild(a->Children().At(1), true), 1);
    EXPECT_EQ(a->Children().Count(), 2);
    // With b2 gone from index 1, c has moved up from 2 to 1.
    EXPECT_EQ(a->Children().At(1), c);
}

TEST_F(XMLReaderTest, ReadEditWriteRoundTrip)
{
    std::u16string path = PathOf("round.xml");
    WriteRaw(path, kXmlTestDocument);
    XMLReader reader(path.c_str(), true, true);
    XMLDocument* document = reader.GetDocument();
    ASSERT_NE(document, nullptr);
    XMLNode* a = document->GetRoot();
    // The line feed in the attribute must be written as "&#10;", because XML readers may turn a
    // plain one into a blank. In element text the line break and the tab are written as they are.
    a->SetAttribute(u"x", u"\"q\" & <r>\n");
    a->FindChild(u"b")->SetText(u"caf\u00E9 \U0001F600 1<2 & 3>2\r\nnext\tline\x01");
    XMLAttributeList attributes(true);
    // The attribute is given as a number here and reads back as the text "5".
    attributes.InsertAt(new XMLAttribute(u"n", 5), -1);
    a->AddChild(new XMLNode(u"d", u"new", &attributes));
    a->RemoveChild(a->FindChild(u"c"), true);

    {
        // Writes over the very file the document was read from, so the reader must not hold it
        // open. The expected bytes below show the order of the edits: d comes last and c is gone.
        XMLWriter writer(path.c_str(), document);
        EXPECT_TRUE(writer.Close());
    }
    EXPECT_EQ(ReadRaw(path),
              "<?xml version=\"1.0\"?>\r\n"
              "<a x=\"&quot;q&quot; &amp; &lt;r&gt;&#10;\">\r\n"
              "\t<b>caf\xC3\xA9 \xF0\x9F\x98\x80 1&lt;2 &amp; 3&gt;2\r\nnext\tline&#1;</b>\r\n"
              "\t<d n=\"5\">new</d>\r\n"
              "</a>\r\n");
    EXPECT_EQ(FolderFiles(), std::vector<std::u16string>{u"round.xml"}); // no temporary left

    XMLReader back(path.c_str(), true, true);
    XMLNode* a2 = back.GetRoot();
    ASSERT_NE(a2, nullptr) << XmlTestNarrow(back.GetError());
    EXPECT_EQ(XmlTestText(a2->GetAttribute(u"x")), u"\"q\" & <r>\n");
    // Even the control character 1 survives, because the writer puts it out as "&#1;" and this
    // reader turns that back into the character.
    EXPECT_EQ(XmlTestText(a2->FindChild(u"b")->GetText()), XmlTestText(a->FindChild(u"b")->GetText()));
    EXPECT_EQ(XmlTestText(a2->FindChild(u"d")->GetAttribute(u"n")), u"5");
    EXPECT_EQ(a2->FindChild(u"c"), nullptr);
    EXPECT_TRUE(g_xmlTestBoxes.empty());
}

TEST_F(XMLReaderTest, WriterSectionsElementsAndComments)
{
    std::u16string path = PathOf("out.xml");
    // Without a document the caller writes piece by piece, and no line breaks are added: the
    // expected file is a single line, with the two tabs from Indent just where it was called.
    XMLWriter writer(path.c_str());
    ASSERT_TRUE(writer.IsOpen());
    XMLAttributeList attributes(true);
    attributes.InsertAt(new XMLAttribute(u"id", u"a&b"), -1);
    writer.BeginSection(u"r", &attributes);
    writer.Indent(2);
    writer.WriteElementInt(u"i", -42);
    writer.WriteElementReal(u"f", 2.5);
    // Whole numbers lose their decimal point: 3.0 is written as "3".
    writer.WriteElementReal(u"g", 3.0);
    writer.WriteElementReal(u"h", -0.125);
    // XML forbids "--" inside a comment, so this one is refused with a box and leaves nothing in
    // the file. It does not spoil the output: Close still succeeds.
    EXPECT_FALSE(writer.WriteComment(u"a--b"));
    // Allowed because the writer puts blanks around the text; without one at the end the comment
    // would close with "--->", which XML forbids.
    EXPECT_TRUE(writer.WriteComment(u"-x-"));
    writer.EndSection(u"r");
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(ReadRaw(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r id=\"a&amp;b\">\t\t<i>-42</i>"
                             "<f>2.5</f><g>3</g><h>-0.125</h><!--  -x- --></r>");
    ASSERT_EQ(g_xmlTestBoxes.size(), 1u);
    EXPECT_EQ(g_xmlTestBoxes[0].text, u"XML Comment can not include \"--\"");
    EXPECT_TRUE(g_xmlTestBoxes[0].flags & MB_ICONINFORMATION);

    auto reader = XmlTestParse(ReadRaw(path), true);
    ASSERT_NE(reader->GetRoot(), nullptr) << XmlTestNarrow(reader->GetError());
    EXPECT_EQ(XmlTestText(reader->GetRoot()->GetAttribute(u"id")), u"a&b");
    // Only the four elements count; the comment makes no node.
    EXPECT_EQ(reader->GetRoot()->Children().Count(), 4);
}

TEST_F(XMLReaderTest, BadlyFormedOutputLeavesTheTargetAlone)
{
    std::u16string path = PathOf("keep.xml");
    WriteRaw(path, "old");
    {
        XMLWriter writer(path.c_str());
        writer.BeginSection(u"a");
        writer.BeginSection(u"b");
        // Names a while b is still the innermost open section, which marks the whole output as bad
        // for good.
        writer.EndSection(u"a");
        EXPECT_FALSE(writer.Close());
        // Closing again gives the same answer but shows nothing more: the first box comes from
        // EndSection, the second from the first Close.
        EXPECT_FALSE(writer.Close());
    }
    EXPECT_EQ(ReadRaw(path), "old");
    ASSERT_EQ(g_xmlTestBoxes.size(), 2u);
    EXPECT_EQ(g_xmlTestBoxes[0].text,
              u"Badly formed XML : EndSection called out of place - a - " + path);
    EXPECT_EQ(g_xmlTestBoxes[1].text, u"Badly formed XML : Sections left open at close - " + path);

    // Left open and closed by the destructor.
    g_xmlTestBoxes.clear();
    {
        // Nothing calls Close here, so the destructor has to notice the open section, show its
        // single box and leave the old file in place.
        XMLWriter writer(path.c_str());
        writer.BeginSection(u"a");
    }
    EXPECT_EQ(ReadRaw(path), "old");
    EXPECT_EQ(g_xmlTestBoxes.size(), 1u);
    EXPECT_EQ(FolderFiles(), std::vector<std::u16string>{u"keep.xml"});

    // A new file that comes out badly formed is not left behind.
    {
        XMLWriter writer(PathOf("new.xml").c_str());
        writer.EndSection(u"a");
    }
    EXPECT_EQ(FolderFiles(), std::vector<std::u16string>{u"keep.xml"});

    // A folder that does not exist: nothing to write into, nothing made.
    XMLWriter nowhere(PathOf("none/x.xml").c_str());
    EXPECT_FALSE(nowhere.IsOpen());
    // Writing to a writer that could not open must do nothing, so callers need not test each call;
    // the failure still comes out at Close.
    nowhere.WriteElement(u"a", u"b");
    EXPECT_FALSE(nowhere.Close());
    EXPECT_EQ(ReadRaw(PathOf("none/x.xml")), "<missing>");
}

// The output is UTF-8, so a declaration is kept only if it agrees with that, whatever its letter
// case. One that names another encoding is replaced, and a document without one gets the default.
TEST_F(XMLReaderTest, WriterDeclarations)
{
    struct Case
    {
        const char* xml;
        const char* declaration;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", "<?xml version=\"1.0\" encoding=\"utf-8\"?>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {"<a/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
    };
    std::u16string path = PathOf("decl.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        auto reader = XmlTestParse(c.xml);
        ASSERT_NE(reader->GetDocument(), nullptr);
        XMLWriter writer(path.c_str(), reader->GetDocument());
        EXPECT_TRUE(writer.Close());
        // With a document the writer puts a line break after the declaration, and an empty element
        // comes out as a start and an end tag, never in the short form.
        EXPECT_EQ(ReadRaw(path), std::string(c.declaration) + "\r\n<a></a>\r\n");
    }

    // A document without a root is not written.
    WriteRaw(path, "old");
    // Has neither declaration nor root. Close refuses, and the target keeps its bytes.
    XMLDocument empty(nullptr, nullptr);
    XMLWriter writer(path.c_str(), &empty);
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(ReadRaw(path), "old");
}
