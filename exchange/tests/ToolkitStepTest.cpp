/*
 * Exercises the STEP model from text to store and back. The fixture writes small files into a test
 * folder, the model reads them, and the tests look at parsed parameters, error results, rewritten
 * text, the zipped form and the binary form. Instances are borrowed with GetInstance and given
 * back with ReleaseInstance. The store test works without files: it adds instances by number and
 * watches when blocks of 1000 numbers are packed and unpacked.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <string>

#include "exchange/toolkit/bStepModel.h"
#include "persist/VokFile.h"

namespace {

std::u16string S(const bText& t)
{
    return std::u16string(t.CStr());
}

// The test framework builds a new fixture object for each test, so m_temp is not shared between
// tests as an object.
class ToolkitStepTest : public ::testing::Test
{
protected:
    VokTestFolder m_temp{"ToolkitStepTest"};

    // Uses EXPECT and not ASSERT because a fatal assertion returns without a value, which a
    // function returning a path cannot do.
    std::u16string Write(const char16_t* name, const std::string& bytes)
    {
        const std::u16string path = m_temp.Path(name);
        VokFile f(path.c_str());
        EXPECT_TRUE(f.Open(VokFile::ModeWrite));
        f.Write(bytes.data(), bytes.size());
        EXPECT_TRUE(f.Close());
        return path;
    }

    // A file that cannot be opened gives an empty string, so the searches for expected text in the
    // caller then fail.
    std::string Read(const std::u16string& path)
    {
        VokFile f(path.c_str());
        if (!f.Open(VokFile::ModeRead))
            return std::string();
        std::string s(size_t(f.Size()), '\0');
        f.Read(&s[0], s.size());
        f.Close();
        return s;
    }

    // Wraps instance lines in a complete file. The data must end with its own line break, since
    // ENDSEC; is appended directly to it.
    static std::string File(const std::string& data)
    {
        return "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;\n" + data
               + "ENDSEC;\nEND-ISO-10303-21;\n";
    }
};

} // namespace

TEST_F(ToolkitStepTest, ParsesEveryParameterKind)
{
    bStepModel model;
    // Instance 11 runs over two lines and has a semicolon inside a string, so neither a line end
    // nor the first semicolon may end the statement.
    const std::u16string path = Write(u"a.ifc", File("#10=IFCDIRECTION((1.,0.,0.));\n"
                                                     "#11=IfcWall('2x',#10,$,*,.T.,(),IFCLABEL('a;b'),\n"
                                                     "  -2.5E-1,3);\n#12=IFCWALL();\n"));
    ASSERT_EQ(1, model.Read(path.c_str(), nullptr, nullptr, nullptr));
    bStepInstance* dir = model.GetInstance(10);
    ASSERT_TRUE(dir);
    ASSERT_EQ(1, dir->ParamCount());
    EXPECT_EQ(bStepParam::List, dir->Param(0)->kind);
    EXPECT_EQ(3, dir->Param(0)->members.Count());
    model.ReleaseInstance(dir);

    bStepInstance* wall = model.GetInstance(11);
    ASSERT_TRUE(wall);
    // In parameter order: '2x' is Simple, #10 Reference, $ Unset, * Derived, .T. Enumeration, ()
    // an empty List, IFCLABEL('a;b') Typed, and the two numbers Simple.
    const int32_t kinds[] = { bStepParam::Simple, bStepParam::Reference, bStepParam::Unset,
                              bStepParam::Derived, bStepParam::Enumeration, bStepParam::List,
                              bStepParam::Typed, bStepParam::Simple, bStepParam::Simple };
    ASSERT_EQ(9, wall->ParamCount());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(kinds[i], wall->Param(i)->kind) << i;
    // A reference keeps the number after the #, and an enumeration loses its dots: #10 gives 10
    // and .T. gives T.
    EXPECT_EQ(10, wall->Param(1)->value.ToInt());
    EXPECT_EQ(std::u16string(u"T"), S(wall->Param(4)->ValueText()));
    EXPECT_EQ(0, wall->Param(5)->members.Count());
    EXPECT_EQ(std::u16string(u"a;b"), S(wall->Param(6)->typed->Param(0)->ValueText()));
    EXPECT_DOUBLE_EQ(-0.25, wall->Param(7)->value.ToReal());
    // Both spellings share one type id, written in the first one's form.
    bStepInstance* second = model.GetInstance(12);
    ASSERT_TRUE(second);
    EXPECT_EQ(wall->type, second->type);
    // Instance 12 was spelt IFCWALL, but IfcWall in #11 came first and is the spelling written.
    EXPECT_EQ(std::u16string(u"#12=IfcWall();"), S(model.InstanceText(second)));
    model.ReleaseInstance(second);
    model.ReleaseInstance(wall);
}

TEST_F(ToolkitStepTest, SyntaxErrorsAndMissingSectionsEmptyTheModel)
{
    struct Case {
        const char* text;
        int result;
    };
    // The second and third cases differ just in the blank between ) and ;, which alone turns the
    // result from 1 to 0. Blanks elsewhere in the statement are accepted.
    const Case cases[] = {
        { "DATA;\n#1=A(1);\n", 0 },                               // no ENDSEC;
        { "DATA;\n#12 = IFCX ( 1 , 2 ) ;\nENDSEC;\n", 0 },          // blank before ;
        { "DATA;\n#12 = IFCX ( 1 , 2 );\nENDSEC;\n", 1 },
        { "DATA;\n#1=A(abc);\nENDSEC;\n", 0 },                      // lower-case word
        { "DATA;\n#1=A('x);\nENDSEC;\n", 0 },                       // unclosed string (the ; inside it)
        { "HEADER;\nENDSEC;\n", 0 },                                // no DATA;
    };
    for (const Case& c : cases) {
        bStepModel model;
        const std::u16string path = Write(u"e.ifc", c.text);
        EXPECT_EQ(c.result, model.Read(path.c_str(), nullptr, nullptr, nullptr)) << c.text;
        // The error flag has to agree with the result in both directions, so the accepted case
        // must leave it clear.
        EXPECT_EQ(c.result == 0, model.error) << c.text;
        if (!c.result) {
            EXPECT_EQ(0, model.Capacity());
        }
    }
    bStepModel cancelled;
    const std::u16string path = Write(u"c.ifc", File("#1=A(1);\n"));
    // The callback stops the read by setting *cancel. It captures nothing, which lets it convert
    // to a plain function pointer. The file is valid, so the 0 below comes from the cancelling.
    auto cancelAtOnce = [](double, int32_t* cancel, void*) { *cancel = 1; };
    EXPECT_EQ(0, cancelled.Read(path.c_str(), nullptr, cancelAtOnce, nullptr));
    EXPECT_EQ(0, cancelled.Capacity());
}

TEST_F(ToolkitStepTest, WritesWhatItReadsWithoutLoss)
{
    bStepModel model;
    // An escaped apostrophe, an e acute in both escape forms and a UTF-8 one,
    // and reals that single precision would round.
    const std::u16string in = Write(u"in.ifc", File("#1=IFCLABEL('it''s \\X\\E9 \\X2\\00E9\\X0\\ \xC3\xA9');\n"
                                                    "#2=IFCPOINT((0.1,1234.56789012345,-7));\n"));
    ASSERT_EQ(1, model.Read(in.c_str(), nullptr, nullptr, nullptr));
    bStepInstance* label = model.GetInstance(1);
    ASSERT_TRUE(label);
    // All three spellings of e acute decode to the same character, and the doubled apostrophe
    // becomes one.
    EXPECT_EQ(std::u16string(u"it's \u00e9 \u00e9 \u00e9"), S(label->Param(0)->ValueText()));
    model.ReleaseInstance(label);

    const std::u16string out = m_temp.Path(u"out.ifc");
    ASSERT_EQ(1, model.Write(out.c_str(), nullptr, nullptr, nullptr));
    const std::string text = Read(out);
    EXPECT_NE(std::string::npos, text.find("#2=IFCPOINT((0.1,1234.56789012345,-7));\n"));
    EXPECT_NE(std::string::npos, text.find("FILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;\n#1="));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix of
    // the file.
    EXPECT_EQ(0u, text.rfind("ISO-10303-21;\n", 0));
    EXPECT_NE(std::string::npos, text.find("ENDSEC;\nEND-ISO-10303-21;\n"));

    // Reading the output again checks the escaped text by its meaning, whichever escape form the
    // writer chose.
    bStepModel again;
    ASSERT_EQ(1, again.Read(out.c_str(), nullptr, nullptr, nullptr));
    bStepInstance* back = again.GetInstance(1);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::u16string(u"it's \u00e9 \u00e9 \u00e9"), S(back->Param(0)->ValueText()));
    again.ReleaseInstance(back);

    // The zipped form holds one entry named after the path.
    const std::u16string zipped = m_temp.Path(u"model.ifczip");
    ASSERT_EQ(1, model.Write(zipped.c_str(), u".IFC", nullptr, nullptr));
    bStepModel fromZip;
    ASSERT_EQ(1, fromZip.Read(zipped.c_str(), u".IFC", nullptr, nullptr));
    // Numbers 1 and 2 both fall in the first block, and one block spans 1000 numbers, hence a
    // capacity of 1000 with two instances.
    EXPECT_EQ(1000, fromZip.Capacity());

    // A target that cannot be made is reported.
    EXPECT_EQ(0, model.Write(m_temp.Path(u"missing/x.ifc").c_str(), nullptr, nullptr, nullptr));
}

TEST(ToolkitStepStoreTest, BlocksPackAndTheRecentListPagesThemOut)
{
    bStepModel model;
    // Number 5000 belongs to block 5000 / 1000 = 5, so blocks 0 to 5 must exist: six in all, with
    // one instance in the last.
    model.AddInstance(new bStepInstance(5000, 0));
    EXPECT_EQ(6, model.store.blocks.Count());
    EXPECT_EQ(1, model.store.blocks.At(5)->count);
    // Number 7000 lies beyond the last block, while 5001 is an unused place in block 5. Both give
    // null.
    EXPECT_EQ(nullptr, model.GetInstance(7000));
    EXPECT_EQ(nullptr, model.GetInstance(5001));
    EXPECT_EQ(1, model.store.recentCount);

    bStepModel full;
    // Numbers 0 to 998 leave the block one short of full. Adding 999 completes it, and that
    // triggers the packing.
    for (int32_t i = 0; i < 999; ++i)
        full.AddInstance(new bStepInstance(i, 0));
    EXPECT_FALSE(full.store.blocks.At(0)->isPacked);
    full.AddInstance(new bStepInstance(999, 0));
    EXPECT_TRUE(full.store.blocks.At(0)->isPacked);
    // Replacing keeps the count.
    full.AddInstance(new bStepInstance(3, 1));
    EXPECT_EQ(1000, full.store.blocks.At(0)->count);

    bStepModel many;
    // One instance per block: the numbers 0, 1000 and so on to 100000 fill 101 blocks. None is
    // full, so they are packed by hand before the lookups.
    for (int32_t b = 0; b < 101; ++b)
        many.AddInstance(new bStepInstance(b * 1000, 0));
    for (int32_t b = 0; b < 101; ++b)
        many.store.blocks.At(b)->Pack(true);
    for (int32_t b = 0; b < 101; ++b) {
        bStepInstance* i = many.GetInstance(b * 1000);
        ASSERT_TRUE(i);
        many.ReleaseInstance(i);
    }
    // Visiting 101 blocks in order is enough to push the oldest, block 0, out of the recent list
    // and pack it again. The last one visited stays open until ReleaseAll.
    EXPECT_TRUE(many.store.blocks.At(0)->isPacked);
    EXPECT_FALSE(many.store.blocks.At(100)->isPacked);
    many.ReleaseAll();
    EXPECT_TRUE(many.store.blocks.At(100)->isPacked);
}

TEST_F(ToolkitStepTest, BinaryModelKeepsNamesAndInstances)
{
    bStepModel model;
    const std::u16string in = Write(u"b.ifc", File("#1=IFCWALL('w',#2);\n#2=IFCSLAB(1.5);\n#3000=IFCWALL($);\n"));
    ASSERT_EQ(1, model.Read(in.c_str(), nullptr, nullptr, nullptr));
    const std::u16string bin = m_temp.Path(u"b.bIFC");
    ASSERT_EQ(1, model.SaveBinary(bin.c_str()));

    bStepModel loaded;
    ASSERT_EQ(1, loaded.LoadBinary(bin.c_str()));
    EXPECT_EQ(model.names.Find(u"IFCSLAB"), loaded.names.Find(u"ifcslab"));
    const int32_t wall = loaded.names.Find(u"IFCWALL");
    // A type index starts empty even though the instances are loaded; BuildTypeIndexes fills it.
    // Its entries are instance numbers, here 1 and 3000.
    bStepTypeIndex* walls = loaded.AddTypeIndex(wall);
    EXPECT_EQ(0, walls->Count());
    loaded.BuildTypeIndexes();
    ASSERT_EQ(2, walls->Count());
    EXPECT_EQ(3000, walls->At(1));
    bStepInstance* a = model.GetInstance(1);
    bStepInstance* b = loaded.GetInstance(1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(S(model.InstanceText(a)), S(loaded.InstanceText(b)));
    model.ReleaseInstance(a);
    loaded.ReleaseInstance(b);

    // The explicit length 4 is needed because the string would otherwise end at the first zero
    // byte.
    const std::u16string bad = Write(u"bad.bIFC", std::string("\x01\0\0\0", 4));
    bStepModel refused;
    EXPECT_EQ(0, refused.LoadBinary(bad.c_str()));
    EXPECT_TRUE(refused.error);
}
