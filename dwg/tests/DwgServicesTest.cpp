/*
 * Tests the parts beneath the exported functions by calling them directly: the cleaning and
 * splitting of drawing texts, the text records the importer writes, the mesh settings read from an
 * ini file, and the host's file search and folders. The text tests go from plain strings through
 * multiline fragments to records written to an entity file and read back. Files are made in a test
 * folder of their own.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <windows.h>

#include <string>
#include <vector>

#include "dwg/DwgExchangeContext.h"
#include "dwg/DwgHostServices.h"
#include "dwg/DwgImport.h"
#include "exchange/entity/EntityRecords.h"

// Complete codes are replaced or dropped, and incomplete ones stay as they are. "\U+" takes
// exactly four digits, so the C in "\U+00B0C" is plain text, while "\U+00" is too short and is
// kept. "\H" needs a closing semicolon to count as a code. A doubled opening brace becomes one,
// and closing braces are dropped.
TEST(DwgText, CodesAreCleanedAndLinesSplit)
{
    struct Case {
        const char16_t* text;
        const char16_t* cleaned;
    } cases[] = {
        { u"%%c50", u"\u00D850" },
        { u"90%%d", u"90\u00B0" },
        { u"%%p0.5", u"\u00B10.5" },
        { u"A\\~B", u"A B" },
        { u"\\U+00B0C", u"\u00B0C" },
        { u"{\\fArial;Hello}", u"{Hello" },
        { u"\\C1;Red", u"Red" },
        { u"\\H2.5x and \\H", u"\\H2.5x and \\H" },
        { u"%%uUnder%%u \\Lline\\l", u"Under line" },
        { u"a{{b", u"a{b" },
        { u"\\{x\\}", u"{x" },
        { u"\\U+00", u"\\U+00" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DwgCleanTextCodes(c.text), std::u16string(c.cleaned))
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)).size();

    EXPECT_EQ(DwgSplitTextLines(u"One\\PTwo"), (std::vector<std::u16string>{ u"One", u"Two" }));
    // A break at the very end adds no empty line, but a break at the start does give an empty
    // first line.
    EXPECT_EQ(DwgSplitTextLines(u"One\\P"), (std::vector<std::u16string>{ u"One" }));
    EXPECT_EQ(DwgSplitTextLines(u"\\PTwo"), (std::vector<std::u16string>{ u"", u"Two" }));
}

TEST(DwgText, MultilineTextBecomesOneFragmentPerParagraph)
{
    DwgEntity mtext;
    mtext.type = DwgMText;
    // The first paragraph carries a font code with options after bars, of which only the name
    // "Arial" is kept as the font. The second has a colour code, which disappears, and a stacked
    // fraction, which becomes "1/2".
    mtext.text = u"{\\fArial|b1|i0|c0|p34;Top}\\P\\C1;Second \\S1^2; line";
    mtext.points[0] = DwgPoint{ 10, 20, 0 };
    mtext.axis = DwgPoint{ 1, 0, 0 };
    mtext.height = 3;
    mtext.attachment = 1;
    std::vector<DwgTextFragment> f = DwgSplitMText(mtext);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].text, u"Top");
    EXPECT_EQ(f[0].font, u"Arial");
    EXPECT_EQ(f[1].text, u"Second 1/2 line");
    // The insertion point is the top of the text, so the first line lies one height lower, 20 - 3
    // = 17. The second follows 5 further down, five thirds of the height, at 12.
    EXPECT_DOUBLE_EQ(f[0].location.y, 17);
    EXPECT_DOUBLE_EQ(f[1].location.y, 12);
    EXPECT_DOUBLE_EQ(f[0].capsHeight, 3);
}

// Writes records through the importer and reads them back with the same stream, which has to be
// closed in between.
TEST(DwgText, SingleLineTextRecordsArePlacedLineByLine)
{
    VokTestFolder folder("dwgtext");
    DwgExchangeContext context;
    DwgDrawing drawing;
    EntityStream stream;
    ASSERT_TRUE(stream.OpenWrite(folder.Path(u"text.tmp").c_str()));
    DwgImporter importer(context, drawing, stream);
    DwgEntity text;
    text.type = DwgText;
    text.text = u"One\\PTwo";
    text.height = 10;
    text.widthFactor = 1;
    DwgMatrix identity;
    EXPECT_EQ(importer.ConvertEntity(text, identity), 1);
    // Starts as a copy, so the width factor and the location at the origin stay the same, and only
    // the text, height and alignment differ.
    DwgEntity right = text;
    right.text = u"ABCD";
    right.height = 2;
    right.hAlign = 2;
    EXPECT_EQ(importer.ConvertEntity(right, identity), 1);
    stream.Close();

    ASSERT_TRUE(stream.OpenRead(folder.Path(u"text.tmp").c_str()));
    std::vector<EntityPoint> positions;
    std::vector<std::u16string> texts;
    for (;;) {
        Entity_Base header;
        if (!header.ReadHeader(stream))
            break;
        // Built from the header already read, because Read continues with the body that follows it
        // in the stream.
        Entity_Text record(header);
        ASSERT_EQ(header.m_kind, EntityKindText);
        ASSERT_EQ(record.Read(stream), 1);
        positions.push_back(record.m_position);
        texts.push_back(record.m_text);
        // The first record shows the size rule: a text height of 10 is stored as 15, one and a
        // half times as much.
        if (texts.size() == 1) {
            EXPECT_EQ(record.m_height, 15);
            EXPECT_EQ(record.m_intHeight, 15);
            EXPECT_EQ(record.m_hAlign, -1);
            EXPECT_EQ(record.m_vAlign, 0);
        }
    }
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], u"One");
    // The first line sits a quarter of the height below the origin, 10 / 4 = 2.5, and the second
    // one stored height of 15 lower, at -17.5.
    EXPECT_DOUBLE_EQ(positions[0].y, -2.5);
    EXPECT_EQ(texts[1], u"Two");
    EXPECT_DOUBLE_EQ(positions[1].y, -17.5);
    // Right-aligned text is moved back by its estimated width: 4 characters at height 2 give 8.
    EXPECT_DOUBLE_EQ(positions[2].x, -8);
}

TEST(DwgMeshSettings, DefaultsAndTheCommonSection)
{
    VokTestFolder folder("dwgmesh");
    DwgExchangeContext none;
    // The ini file does not exist yet, so this reads nothing but defaults. It has to run before
    // the first put creates the file.
    none.ReadMeshSettings(folder.Path(u"mesh.ini").c_str());
    for (int k = 0; k < MeshSurfaceKinds; ++k) {
        double angle = k == MeshPlane ? 90 : k == MeshNurbSurface ? 30 : 0;
        EXPECT_EQ(none.meshSettings[k].AngTol, angle) << k;
        EXPECT_EQ(none.meshSettings[k].DistTol, 0.5);
        EXPECT_EQ(none.meshSettings[k].MaxSubDivInV, 1000000u);
        EXPECT_EQ(none.meshSettings[k].MaxAspectRatio, 1000000);
    }
    std::u16string ini = folder.Path(u"mesh.ini");
    auto put = [&](const char16_t* section, const char16_t* key, const char16_t* value) {
        WritePrivateProfileStringW(reinterpret_cast<LPCWSTR>(section),
                                   reinterpret_cast<LPCWSTR>(key),
                                   reinterpret_cast<LPCWSTR>(value),
                                   reinterpret_cast<LPCWSTR>(ini.c_str()));
    };
    put(u"Common", u"AngTol", u"15");
    put(u"Common", u"MinSubDivInU", u"4");
    put(u"Cone", u"DistTol", u"0.12345678901234567890123");
    DwgExchangeContext set;
    set.ReadMeshSettings(ini.c_str());
    // The common angle of 15 reaches the sphere, whose default is 0, but the plane and the NURB
    // surface keep their own 90 and 30.
    EXPECT_EQ(set.meshSettings[MeshPlane].AngTol, 90);
    EXPECT_EQ(set.meshSettings[MeshNurbSurface].AngTol, 30);
    EXPECT_EQ(set.meshSettings[MeshSphere].AngTol, 15);
    EXPECT_EQ(set.meshSettings[MeshTorus].MinSubDivInU, 4u);
    // Text values keep their first 19 characters.
    EXPECT_DOUBLE_EQ(set.meshSettings[MeshCone].DistTol, 0.12345678901234567);
}

TEST(DwgHostServices, FileSearchAndRootFolders)
{
    HostApp host;
    char16_t out[MAX_PATH];
    // notepad.exe is in the system folders of every prefix.
    EXPECT_EQ(host.FindFile(out, MAX_PATH, u"notepad.exe", nullptr, DwgHintShape), DwgStatusOk);
    EXPECT_NE(std::u16string(out).find(u"notepad.exe"), std::u16string::npos);
    // With this hint no extension is tried, so the bare name does not match notepad.exe. The
    // unknown hint 12 below has the same result.
    EXPECT_EQ(host.FindFile(out, MAX_PATH, u"notepad", nullptr, DwgHintNoDefault),
              DwgStatusFileNotFound);
    EXPECT_EQ(host.FindFile(out, MAX_PATH, u"notepad", nullptr, 12), DwgStatusFileNotFound);
    // The name alone has 11 characters and cannot fit into 8, which is reported as not found.
    EXPECT_EQ(host.FindFile(out, 8, u"notepad.exe", nullptr, 0), DwgStatusFileNotFound);
    EXPECT_EQ(std::u16string(HostApp::DefaultExtension(DwgHintShape)), u".shx");
    EXPECT_EQ(HostApp::DefaultExtension(DwgHintNoDefault), nullptr);
    EXPECT_EQ(std::u16string(host.GetAlternateFont()), u"txt.shx");
    ASSERT_TRUE(host.GetFontMapFile());
    // No font map is expressed as an empty string, not as null.
    EXPECT_EQ(host.GetFontMapFile()[0], 0);
    const char16_t* first = nullptr;
    const char16_t* again = nullptr;
    EXPECT_EQ(host.GetRootFolder(first), DwgStatusOk);
    EXPECT_EQ(host.GetRootFolder(again), DwgStatusOk);
    // Compares the addresses, not the texts: both calls have to hand out the same stored string.
    EXPECT_EQ(first, again);
    EXPECT_NE(std::u16string(first).find(u"dwg_tests"), std::u16string::npos);
}
