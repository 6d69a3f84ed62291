/*
 * Tests the typed values, name tables, node trees, XML files and plain file access of the toolkit.
 * Text is turned into typed values, tags and attributes are numbers from the document's name
 * table, and a tree that has been read is kept packed and visited through cursors. The XML tests
 * write or read a file in the test folder and then check the document through such cursors. Tag
 * numbers have meaning just together with the name table they came from.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <cstdio>
#include <string>

#include "exchange/toolkit/bCursor.h"
#include "exchange/toolkit/bFile.h"
#include "exchange/toolkit/bXMLFile.h"
#include "persist/VokFile.h"

namespace {

std::u16string S(const bText& t)
{
    return std::u16string(t.CStr());
}

// A failed assertion leaves this function alone; the calling test goes on and fails at its own
// checks.
void WriteBytes(const std::u16string& path, const std::string& bytes)
{
    VokFile f(path.c_str());
    ASSERT_TRUE(f.Open(VokFile::ModeWrite));
    f.Write(bytes.data(), bytes.size());
    ASSERT_TRUE(f.Close());
}

// Gives an empty string when the file cannot be opened, which does not match the expected content
// in the callers.
std::string ReadBytes(const std::u16string& path)
{
    VokFile f(path.c_str());
    if (!f.Open(VokFile::ModeRead))
        return std::string();
    std::string s(size_t(f.Size()), '\0');
    f.Read(&s[0], s.size());
    f.Close();
    return s;
}

class ToolkitTreeTest : public ::testing::Test
{
protected:
    VokTestFolder m_temp{"ToolkitTreeTest"};

    // Reads XML text through a file of the test folder.
    int ReadXml(const std::string& text, bXMLFile& xml)
    {
        // The file name is the same on each call, so a second read in one test replaces the first
        // text.
        const std::u16string path = m_temp.Path(u"in.xml");
        WriteBytes(path, text);
        xml.SetFileName(path.c_str());
        return xml.Read(true, false, nullptr);
    }
};

} // namespace

TEST(ToolkitValueTest, KindsAreRecognisedFromText)
{
    struct Case {
        const char16_t* text;
        uint8_t kind;
        const char16_t* form;
    };
    // An integer must fit in 32 bits: 2147483647 does, 2147483648 stays text. A real needs a
    // decimal point, so 1.5e3 is one and 1e3 is not. One real in a list makes all of it real,
    // which turns "1 2.5" into "1. 2.5". Booleans are case sensitive, and outer blanks are
    // ignored.
    const Case cases[] = {
        { u"007", bValue::KindInt, u"7" },           { u"2147483647", bValue::KindInt, u"2147483647" },
        { u"2147483648", bValue::KindText, u"2147483648" }, { u"1 -2 3", bValue::KindInts, u"1 -2 3" },
        { u"-1.5", bValue::KindReal, u"-1.5" },      { u"1.5e3", bValue::KindReal, u"1500." },
        { u"1e3", bValue::KindText, u"1e3" },        { u"1 2.5", bValue::KindReals, u"1. 2.5" },
        { u"true", bValue::KindBool, u"true" },      { u"True", bValue::KindText, u"True" },
        { u"+", bValue::KindText, u"+" },            { u" 12 ", bValue::KindInt, u"12" },
        { u"1a", bValue::KindText, u"1a" },
    };
    for (const Case& c : cases) {
        bValue v;
        v.SetFromText(c.text, false);
        // The text is narrowed to plain characters for the failure message.
        EXPECT_EQ(c.kind, v.Kind()) << std::string(c.text, c.text + 3).c_str();
        EXPECT_EQ(std::u16string(c.form), S(v.ToText(false)));
    }
    bValue ints;
    ints.SetFromText(u"1 -2 3", false);
    EXPECT_EQ(-2, ints.ToInt(1));
    // An index past the last number gives 0, which looks the same as a stored 0.
    EXPECT_EQ(0, ints.ToInt(3));
    // Reals keep double precision.
    bValue r;
    r.SetFromText(u"0.1", false);
    EXPECT_DOUBLE_EQ(0.1, r.ToReal());
}

TEST(ToolkitValueTest, ReferencesDecodeAllOrNothingAndEscapeBack)
{
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // An unknown name such as &foo; and a lone & stay as they are. Numbers may be hexadecimal or
    // decimal, so &#x41; and &#66; give A and B, and names match in either case, as &LT; shows.
    const Case cases[] = { { u"A&amp;B", u"A&B" }, { u"A&foo;B", u"A&foo;B" }, { u"&#x41;&#66;", u"AB" },
                           { u"A & B", u"A & B" }, { u"&LT;x&gt;", u"<x>" } };
    for (const Case& c : cases) {
        bValue v;
        v.SetText(c.in, true);
        EXPECT_EQ(std::u16string(c.out), S(v.ToText(false)));
    }
    bValue v;
    // With false the text is taken literally. ToText(true) then writes the tab and the accented
    // letter as hexadecimal references and the other two characters by name.
    v.SetText(u"\t\u00e9<'", false);
    EXPECT_EQ(std::u16string(u"&#x09;&#xe9;&lt;&apos;"), S(v.ToText(true)));

    bValue empty, emptyInts, one, oneInt, oneReal;
    emptyInts.SetInts(nullptr, 0);
    one.SetText(u"1", false);
    oneInt.SetInt(1);
    oneReal.SetReal(1);
    // Values compare by their text form and not by kind: an unset value and an empty integer list
    // both give no text, and the text "1" matches the integer 1.
    EXPECT_TRUE(empty.Equals(emptyInts));
    EXPECT_TRUE(one.Equals(oneInt));
    EXPECT_FALSE(oneReal.Equals(oneInt)); // "1." against "1"
}

TEST(ToolkitValueTest, NameTableIgnoresCaseOnlyWhenSetEmpty)
{
    bNameTable names;
    names.SetIgnoreCase(true);
    // Numbers are handed out from 0 in order of adding. Lookups ignore case here, but NameOf
    // returns the spelling that was added, and an unknown number gives an empty text.
    EXPECT_EQ(0, names.Add(u"IfcWall"));
    EXPECT_EQ(0, names.Find(u"IFCWALL"));
    EXPECT_EQ(1, names.FindOrAdd(u"IfcSlab"));
    EXPECT_EQ(std::u16string(u"IfcWall"), S(names.NameOf(0)));
    EXPECT_EQ(std::u16string(), S(names.NameOf(7)));

    bNameTable exact;
    exact.Add(u"a");
    exact.SetIgnoreCase(true); // too late: the table holds a name
    EXPECT_EQ(-1, exact.Find(u"A"));
    // An empty name is refused with -1, the same value a failed Find returns.
    EXPECT_EQ(-1, exact.Add(u""));
}

TEST(ToolkitValueTest, PackedNodesPinAndUnpin)
{
    bNode root(0);
    bNode* child = root.AddChild(1, u"12");
    child->SetAttribute(2, u"x", false);
    root.AddChild(1, u"13");
    // Packing moves the children into a stream, so ChildCount is 0 until they are unpacked. A
    // second Pack finds nothing to do and returns 0.
    ASSERT_EQ(1, root.Pack(false));
    EXPECT_EQ(0, root.ChildCount());
    EXPECT_EQ(0, root.Pack(false));
    // Pins are counted: two pins and one unpin leave one, so the children stay readable below.
    root.Pin();
    root.Pin();
    root.Unpin(false);
    ASSERT_EQ(2, root.ChildCount());
    EXPECT_EQ(12, root.ChildAt(0)->value.ToInt());
    EXPECT_EQ(std::u16string(u"x"), S(root.ChildAt(0)->FindAttribute(2)->value.ToText(false)));
    // A change made while pinned reaches the stream when repacked.
    root.AddChild(3, u"new");
    // This drops the last pin, and the true argument makes the stream take over the added child.
    // The next Pin therefore shows three children.
    root.Unpin(true);
    EXPECT_EQ(0, root.ChildCount());
    root.Pin();
    EXPECT_EQ(3, root.ChildCount());
    // Releasing the last pin folds the children away with false as well.
    root.Unpin(false);
    EXPECT_EQ(0, root.ChildCount());

    // A record whose length covers more than its content is skipped whole.
    bStream s;
    bNode a(5, u"1");
    s.AppendNodeRecord(a);
    const uint64_t extra = 0xABCD;
    // Eight more bytes are put behind the first record, and the length at its start is raised by 8
    // to cover them. This imitates a record that carries more data than the reader knows.
    s.Append(&extra, 8);
    uint64_t length = 0;
    uint64_t p = 0;
    s.ReadAt(&length, 8, p);
    length += 8;
    // The length sits in the first 8 bytes of the stream, so it can be overwritten in place.
    memcpy(s.block.data, &length, 8);
    bNode b(6);
    s.AppendNodeRecord(b);
    uint64_t at = 0;
    bNode* first = s.ReadNodeRecord(at);
    // This finds the second record only if the reader moved on by the stored length; otherwise it
    // would start at the extra bytes.
    bNode* second = s.ReadNodeRecord(at);
    EXPECT_EQ(5, first->tag);
    EXPECT_EQ(6, second->tag);
    // ReadNodeRecord creates new nodes that the caller has to delete.
    delete first;
    delete second;
}

TEST_F(ToolkitTreeTest, ReadsTypedValuesAttributesAndSkipsComments)
{
    bXMLFile xml;
    // The text mixes both quote styles, an empty attribute, a comment containing a > and
    // characters after the root's end tag. None of these may add a child or fail the read.
    ASSERT_EQ(1, ReadXml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root a=\"\" b='x' c=\"3\">"
                         "<n>12</n><!-- a > b --><r>1.0</r><t>true</t><s>A&amp;B</s><e/></root>tail",
                         xml));
    bXMLDoc* doc = xml.Document();
    // The root comes back packed, so its children are reached through a cursor.
    ASSERT_TRUE(doc->root && doc->root->IsPacked());
    EXPECT_DOUBLE_EQ(1.0, doc->decl->version.ToReal());
    bNameTable& names = doc->names;
    bCursor root(doc->root);
    ASSERT_TRUE(root.IsValid());
    EXPECT_EQ(5, root.ChildCount());
    bAttribute attr;
    ASSERT_EQ(1, root.FindAttribute(names.Find(u"a"), attr));
    EXPECT_TRUE(attr.value.IsEmpty());
    ASSERT_EQ(1, root.FindAttribute(names.Find(u"b"), attr));
    EXPECT_EQ(std::u16string(u"x"), S(attr.value.ToText(false)));
    struct Child {
        const char16_t* tag;
        uint8_t kind;
        const char16_t* text;
    };
    // Kinds come from the text: 1.0 is a real and prints as "1.", while the empty element gives an
    // empty text value.
    const Child children[] = { { u"n", bValue::KindInt, u"12" }, { u"r", bValue::KindReal, u"1." },
                               { u"t", bValue::KindBool, u"true" }, { u"s", bValue::KindText, u"A&B" },
                               { u"e", bValue::KindText, u"" } };
    for (int i = 0; i < 5; ++i) {
        bCursor c;
        ASSERT_EQ(1, root.ChildAt(i, c));
        EXPECT_EQ(names.Find(children[i].tag), c.Tag());
        bValue v;
        c.Value(v);
        EXPECT_EQ(children[i].kind, v.Kind());
        EXPECT_EQ(std::u16string(children[i].text), S(v.ToText(false)));
    }
    bCursor none;
    EXPECT_EQ(0, root.ChildAt(5, none));
    // The out-of-range lookup is repeated because cached offsets must not change its answer. Child
    // 4, the last of five, is still found.
    root.CacheChildOffsets();
    EXPECT_EQ(0, root.ChildAt(5, none));
    EXPECT_EQ(1, root.ChildAt(4, none));
}

TEST_F(ToolkitTreeTest, SyntaxErrorsLeaveNoRoot)
{
    struct Case {
        const char* text;
        const char16_t* message;
    };
    // The message names the tag and not the faulty attribute: both attribute errors mention 'a'.
    const Case cases[] = {
        { "<a><b></a>", u"Expected close tag for 'b' but got 'a'." },
        { "</a>", u"Got close tag 'a' without open tag." },
        { "<a x=1/>", u"Expected quoted string literal value for tag 'a'." },
        { "<a x/>", u"Invalid attribute for tag 'a'." },
    };
    for (const Case& c : cases) {
        bXMLFile xml;
        EXPECT_EQ(0, ReadXml(c.text, xml)) << c.text;
        // The document itself remains after an error, but no partly built tree is left in it.
        EXPECT_EQ(nullptr, xml.Document()->root);
        EXPECT_EQ(std::u16string(c.message), S(xml.ErrorText())) << c.text;
    }
    bXMLFile cut;
    EXPECT_EQ(0, ReadXml("<a><b/>", cut));
    const std::u16string error = S(cut.ErrorText());
    const std::u16string tail = u"Unexpected end of file";
    // Only the end of the message is compared. The length is checked first because the subtraction
    // below would wrap around if the message were shorter.
    ASSERT_GE(error.size(), tail.size());
    EXPECT_EQ(tail, error.substr(error.size() - tail.size()));
}

TEST_F(ToolkitTreeTest, WritesCompactTextZipAndBinaryForms)
{
    bXMLFile xml;
    bXMLDoc* doc = xml.Document();
    // Tags and attributes are numbered by this document's table, so the nodes must be written with
    // the same document.
    bNode* root = new bNode(doc->names.FindOrAdd(u"root"));
    doc->SetRoot(root);
    root->SetAttributeText(doc->names.FindOrAdd(u"a"), u"\u00e9");
    bNode* child = root->AddChild(doc->names.FindOrAdd(u"child"));
    child->SetAttributeInt(doc->names.FindOrAdd(u"id"), 7);
    root->AddChild(doc->names.FindOrAdd(u"v"), u"2.5");

    const std::u16string plain = m_temp.Path(u"out.xml");
    xml.SetFileName(plain.c_str());
    ASSERT_EQ(1, xml.Write(false, nullptr, false, nullptr));
    // This form puts a single carriage return between elements, without indentation and with none
    // at the end. The accented letter is written as a reference, and an element without content
    // closes itself.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<root a=\"&#xe9;\">\r<child id=\"7\"/>"
              "\r<v>2.5</v>\r</root>",
              ReadBytes(plain));

    const std::u16string zipped = m_temp.Path(u"out.zip");
    bXMLFile zipWriter;
    // Both writers use the same document, and xml saves it again below, so it must still be intact
    // after the zip is written.
    zipWriter.SetDocument(doc, false);
    zipWriter.SetFileName(zipped.c_str());
    ASSERT_EQ(1, zipWriter.Write(true, nullptr, true, nullptr));
    bXMLFile zipReader;
    zipReader.SetFileName(zipped.c_str());
    ASSERT_EQ(1, zipReader.Read(true, true, nullptr));
    bCursor zc(zipReader.Document()->root);
    EXPECT_EQ(2, zc.ChildCount());

    const std::u16string binary = m_temp.Path(u"out.bix");
    xml.SetFileName(binary.c_str());
    ASSERT_EQ(1, xml.SaveBinary());
    bXMLFile loaded;
    loaded.SetFileName(binary.c_str());
    ASSERT_EQ(1, loaded.LoadBinary());
    bXMLDoc* back = loaded.Document();
    // Nodes refer to names by number, so the loaded table has to give the same numbers as the
    // saved one.
    EXPECT_EQ(doc->names.Find(u"child"), back->names.Find(u"child"));
    bCursor c(back->root);
    ASSERT_EQ(2, c.ChildCount());
    bCursor first;
    ASSERT_EQ(1, c.FindChild(back->names.Find(u"child"), first));
    bAttribute id;
    ASSERT_EQ(1, first.FindAttribute(back->names.Find(u"id"), id));
    EXPECT_EQ(7, id.value.ToInt());

    // A plain XML file is no binary document.
    bXMLFile wrong;
    wrong.SetFileName(plain.c_str());
    EXPECT_EQ(0, wrong.LoadBinary());

    bXMLFile noRoot;
    noRoot.SetFileName(m_temp.Path(u"none.xml").c_str());
    EXPECT_EQ(0, noRoot.Write(false, nullptr, false, nullptr));
}

TEST_F(ToolkitTreeTest, CursorFollowsPathsAndIndexesIds)
{
    bXMLFile xml;
    // The tag is registered before reading, while the tree does not exist yet.
    xml.AddCompactTag(u"p");
    ASSERT_EQ(1, ReadXml("<uos><p id=\"i12\"><q>1</q></p><x id=\"x12\"/><p id=\"i7\"/><p id=\"i12\"/></uos>",
                         xml));
    bNameTable& names = xml.Document()->names;
    bCursor uos(xml.Document()->root);
    const int32_t p = names.Find(u"p"), x = names.Find(u"x");
    // The -1 ends the list and has no counter of its own. Three p and one x give a total of 4.
    const int32_t tags[] = { p, x, -1 };
    int32_t counts[2] = { 0, 0 };
    EXPECT_EQ(4, uos.BuildIndex(names.Find(u"id"), tags, counts));
    EXPECT_EQ(3, counts[0]);
    EXPECT_EQ(1, counts[1]);

    bCursor target;
    // The index uses the digits of the id, so "i12" and "x12" are both number 12. The tag decides
    // which of them is meant.
    ASSERT_EQ(1, uos.GotoIndexed(x, 12, target));
    EXPECT_EQ(x, target.Tag());
    ASSERT_EQ(1, uos.GotoIndexed(p, 12, target));
    // The first p of number 12 holds a child; the hint of a later lookup
    // finds the nearest one before it.
    bCursor q;
    bIntList path;
    path.Append(names.Find(u"q"));
    EXPECT_EQ(1, target.FindPath(path, q));
    bValue v;
    q.Value(v);
    EXPECT_EQ(1, v.ToInt());
    bIntList emptyPath;
    bCursor same;
    // An empty path succeeds and stays on the node itself.
    EXPECT_EQ(1, target.FindPath(emptyPath, same));
    EXPECT_EQ(p, same.Tag());
    EXPECT_EQ(0, uos.GotoIndexed(p, 99, target));

    // This node was never packed, so a cursor on it is invalid; asking it for children gives 0.
    bNode loose(0);
    bCursor invalid(&loose);
    EXPECT_FALSE(invalid.IsValid());
    EXPECT_EQ(0, invalid.ChildCount());
}

TEST_F(ToolkitTreeTest, FileSkipsMarksAndReadsStatements)
{
    const std::u16string path = m_temp.Path(u"t.txt");
    // The file starts with a UTF-8 byte order mark, which is skipped. The semicolon inside the
    // quotes does not end the statement, the line break in the string is dropped, and the one
    // between the statements is not returned with the second.
    WriteBytes(path, "\xEF\xBB\xBF#1=A('x;\r\ny');\r\n#2=B;");
    bFile f(path.c_str(), bFile::Read | bFile::Text);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(std::u16string(u"#1=A('x;y');"), S(f.ReadLine(u';')));
    EXPECT_EQ(std::u16string(u"#2=B;"), S(f.ReadLine(u';')));
    EXPECT_TRUE(f.AtEnd());
    // The same path is written again next, so the handle is closed first.
    f.Close();

    WriteBytes(path, "a\r\nb");
    bFile lines(path.c_str(), bFile::Read | bFile::Text);
    EXPECT_EQ(std::u16string(u"a"), S(lines.ReadLine(0)));
    // With 0 as the end character, the carriage return and the line feed each end a line, which
    // gives an empty one between a and b.
    EXPECT_EQ(std::u16string(u""), S(lines.ReadLine(0)));
    EXPECT_EQ(std::u16string(u"b"), S(lines.ReadLine(0)));

    // Eight-bit writing keeps the low byte of each character.
    const std::u16string out = m_temp.Path(u"w.txt");
    bFile w(out.c_str(), bFile::Write | bFile::Text);
    // The character 0x2013 keeps just its low byte, 0x13.
    w.WriteText(u"\u2013");
    EXPECT_EQ(1, w.Close());
    EXPECT_EQ(std::string("\x13"), ReadBytes(out));

    // An archive of two entries is not read.
    const std::u16string two = m_temp.Path(u"two.zip");
    bFile z(two.c_str(), bFile::Write | bFile::Zip);
    z.OpenEntry(u"a", -1);
    z.WriteText(u"1");
    z.OpenEntry(u"b", -1);
    z.WriteText(u"2");
    EXPECT_EQ(1, z.Close());
    bFile r(two.c_str());
    // Opening fails as a whole instead of picking one of the two entries.
    EXPECT_EQ(0, r.Open(bFile::Read | bFile::Text | bFile::Zip));
}
