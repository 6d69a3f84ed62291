/*
 * Drives one item class through its four numbers and checks which options and dims each offers,
 * with most of the rules belonging to 996. Tests write options and dims, call Calculate and then
 * look at what has become an input, whereas the dim rules are checked directly on the values as
 * set. The loss test fills resistance tables in the bench database and points the program at a
 * temporary configuration folder, so the lookup depends on both a table cell and a setting read
 * from a file. That folder must be in place before the first loss is asked for.
 */
#include "testing/VokTest.h"

#include <string>

#include "app/ProgramPaths.h"
#include "core/DynArray.h"
#include "core/VokText.h"
#include "database/BreakpointTable.h"
#include "database/losses/ResistanceInfo.h"
#include "item/ItemStruct.h"
#include "patterns/designitems/CADGrille.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "persist/IniFile.h"
#include "persist/iniStruct.h"
#include "testing/VokTestFolder.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// The cast is unchecked and holds only for items made from this class's numbers.
CADGrille* CgOf(BenchItem& item)
{
    return static_cast<CADGrille*>(item.GetPattern());
}

// An option counts as offered only if it exists, is not plain and is not hidden, so a missing one
// reads as not offered instead of being dereferenced.
bool CgOffered(CADGrille& g, int32_t i)
{
    const PatternOption* option = g.GetOption(i);
    return option && option->kind != PatternOption::KindPlain && !option->IsHidden();
}

// The const_cast lets CStr be called on const text. A null pointer becomes an empty string, so
// unset and empty text compare equal.
std::u16string CgText(const VokText& text)
{
    const char16_t* s = const_cast<VokText&>(text).CStr();
    return s ? std::u16string(s) : std::u16string();
}

// The configuration folder of the program pointed at a fresh folder.
class CgConfigFolder
{
public:
    // The previous folder is saved while the members are initialised, before the body redirects
    // the program; reading it later would save the temporary path.
    CgConfigFolder() : m_folder("grille"), m_previous(ProgramPaths::Instance()->ConfigFolder())
    {
        ProgramPaths::Instance()->SetConfigFolder(m_folder.Folder().c_str());
    }
    // This body runs before the members are destroyed, so the program is pointed back while the
    // saved path and the temporary folder still exist.
    ~CgConfigFolder() { ProgramPaths::Instance()->SetConfigFolder(m_previous.CStr()); }
    std::u16string Path(const char16_t* name) const { return m_folder.Path(name); }

private:
    VokTestFolder m_folder;
    VokText m_previous;
};

} // namespace

// Each number sets up to the last version with the parts its variant has.
TEST(CADGrille, EveryNumberIsSetUpForItsVariant)
{
    BenchDatabase database;
    for (int32_t n : {503, 505, 983, 996}) {
        SCOPED_TRACE(n);
        BenchItem item(n);
        ASSERT_TRUE(item.IsMade());
        CADGrille* g = CgOf(item);
        g->Calculate(0);
        EXPECT_EQ(1329u, g->ClassId());
        EXPECT_EQ(CADGrille::CurrentVersion, g->paramVersion);
        EXPECT_EQ(24, g->GetOptionCount());
        EXPECT_EQ(57, g->GetDimCount());
        EXPECT_EQ(n == 996 ? 6 : 2, g->GetCategory());
        EXPECT_EQ(n == 996 ? 22 : 18, g->GetCategory2());
        // Comparing with a condition checks both sides: the option must be offered for the numbers
        // named and must not be for the others.
        EXPECT_EQ(n != 503, CgOffered(*g, 0));
        EXPECT_EQ(n != 996, CgOffered(*g, 2));
        EXPECT_EQ(n == 996, CgOffered(*g, 3));
        EXPECT_EQ(n == 996, CgOffered(*g, 5));
        EXPECT_EQ(n == 983, CgOffered(*g, 12));
        EXPECT_EQ(n == 505 || n == 996, CgOffered(*g, 23));
        EXPECT_EQ(n == 996, g->IsDimUsed(3));
        EXPECT_EQ(n == 996, g->IsDimUsed(6));
        EXPECT_TRUE(g->UsesModelReferencePoint());
        EXPECT_EQ(-1, g->CheckDims(1));
        g->Develop();
        EXPECT_TRUE(!g->parts || g->parts->Count() == 0);
        EXPECT_EQ("", item.RoundTrip());
    }
}

// An old fitting that stops short of options 11 and 12 gets them in order.
TEST(CADGrille, OptionsElevenAndTwelveAreRepairedInOrder)
{
    BenchDatabase database;
    BenchItem item(983);
    CADGrille* g = CgOf(item);
    // As stored at version 8: options 0-10, dims 0-9.
    for (int32_t i = 23; i >= 11; --i)
        g->RemoveOption(i, false);
    // Removing from the end keeps the lower indexes in place while the loop runs. Indexes 56 down
    // to 10 go, which leaves dims 0 to 9.
    for (int32_t i = 56; i >= 10; --i)
        g->RemoveDim(i, false);
    ASSERT_EQ(11, g->GetOptionCount());
    ASSERT_EQ(10, g->GetDimCount());
    // The version must be wound back before SetUpParameters, so that the short lists are met
    // together with the version they belong to.
    g->paramVersion = 8;
    g->SetUpParameters();
    ASSERT_EQ(24, g->GetOptionCount());
    EXPECT_EQ(57, g->GetDimCount());
    // The count of 24 would also hold with the two options swapped, so their captions are compared
    // to prove the order.
    EXPECT_EQ(6858, g->GetOption(11)->captionTextId);
    EXPECT_EQ(5799, g->GetOption(12)->captionTextId);
    EXPECT_TRUE(CgOffered(*g, 12));
}

// The box's neck, plenum, style and depth rules.
TEST(CADGrille, CalculateAppliesTheBoxRules)
{
    BenchDatabase database;
    BenchItem item(996);
    CADGrille* g = CgOf(item);
    g->GetOptionValue(3) = 1;
    g->Calculate(0);
    EXPECT_TRUE(g->IsDimInput(5));
    EXPECT_EQ(50, g->GetDim(3)->captionTextId);
    // Option 3 is still 1 here, as the same item carries its settings from step to step.
    g->GetOptionValue(5) = 2;
    g->Calculate(0);
    EXPECT_TRUE(g->IsDimInput(6) && g->IsDimInput(9));
    // Going back to 0 must close dim 5 again and restore the caption of dim 3, so the rule has to
    // work in both directions.
    g->GetOptionValue(3) = 0;
    g->Calculate(0);
    EXPECT_FALSE(g->IsDimInput(5));
    EXPECT_EQ(76, g->GetDim(3)->captionTextId);

    struct Style
    {
        int32_t style;
        int32_t firstInput, lastInput;
        bool vanes;   // option 14 offered
    };
    // The styles own adjoining ranges of dims: 10-15, 16-19, 20-28 and 29-36.
    const Style styles[] = {{1, 10, 15, true}, {2, 16, 19, false}, {3, 20, 28, false},
                            {4, 29, 36, false}};
    for (const Style& s : styles) {
        SCOPED_TRACE(s.style);
        g->GetOptionValue(13) = s.style;
        g->Calculate(0);
        // The whole span is checked for each style because the item is reused: going from style 1
        // to style 2 must open 16-19 and also close 10-15.
        for (int32_t i = 10; i <= 36; ++i)
            EXPECT_EQ(i >= s.firstInput && i <= s.lastInput, g->IsDimInput(i)) << i;
        EXPECT_EQ(s.vanes, CgOffered(*g, 14));
        EXPECT_EQ(s.style == 4, CgOffered(*g, 22));
    }
    // Connection 5 switched off fixes its dims.
    g->GetOptionValue(18) = 0;
    // Option 13 is still 4 from the last row of the table, so the connections are checked under
    // that style. Dim 37 stays an input, which shows that only the dims of the connection switched
    // off are fixed.
    g->Calculate(0);
    EXPECT_TRUE(g->IsDimInput(37));
    EXPECT_FALSE(g->IsDimInput(41));

    g->GetOptionValue(0) = 3;
    g->Calculate(0);
    // The depth is signed, and option 0 at 3 must give a negative one.
    EXPECT_DOUBLE_EQ(-100, g->boxDepth);
    EXPECT_DOUBLE_EQ(50, g->spigotLength);

    // Option 12 is offered only by 983, so the oval face needs an item of that number.
    BenchItem oval(983);
    CgOf(oval)->GetOptionValue(12) = 1;
    CgOf(oval)->Calculate(0);
    EXPECT_EQ(1, CgOf(oval)->ovalFace);
}

// The box's dim rules by style, by index of the first offending dim.
TEST(CADGrille, BoxDimRulesReportTheFirstOffendingDim)
{
    BenchDatabase database;
    // One dim to overwrite; dims not listed in a case keep their defaults.
    struct Set
    {
        int32_t dim;
        double value;
    };
    struct Case
    {
        const char* name;
        int32_t style;
        std::vector<Set> sets;
        int32_t expected;
    };
    // The index reported need not be the dim that was changed: 700 in dim 20 is reported as dim 0,
    // while 950 in dim 21 is reported as dim 21. A result of -1 means no rule is broken.
    const Case cases[] = {
        {"neck wider than the face", 0, {{3, 700}}, 3},
        {"style 1 inner above outer", 1, {{10, 600}}, 10},
        {"style 1 negative size", 1, {{15, -1}}, 15},
        {"style 1 outer beyond the face", 1, {{11, 650}}, 11},
        {"style 2 wider than the face", 2, {{16, 700}}, 16},
        {"style 2 far side too long", 2, {{19, 700}}, 19},
        {"style 3 ring beyond the face", 3, {{20, 700}}, 0},
        {"style 3 rings out of order", 3, {{21, 950}}, 21},
        {"style 3 defaults", 3, {}, -1},
        {"style 4 face beyond its box", 4, {{31, 500}}, 31},
        {"style 4 connection too close", 4, {{39, 5}}, 39},
        {"style 4 connection off the side", 4, {{40, 600}}, 40},
        {"style 4 defaults", 4, {}, -1},
        {"style 4 plenum beyond", 4, {{5, 300}, {29, 400}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(996);
        CADGrille* g = CgOf(item);
        g->GetOptionValue(13) = c.style;
        for (const Set& s : c.sets)
            g->GetDimValue(s.dim) = s.value;
        // Calculate is not called first, so the rules must work from the dims and options as they
        // were set.
        EXPECT_EQ(c.expected, g->CheckDims(1));
    }
    // The plenum sizes count only with the spigot on a side above 1.
    BenchItem item(996);
    CADGrille* g = CgOf(item);
    g->GetOptionValue(13) = 4;
    // The last row of the table passed with 400 in dim 29 because option 5 was left at its
    // default. With option 5 at 2 the size counts, and dim 29 is reported.
    g->GetOptionValue(5) = 2;
    g->GetDimValue(29) = 500;
    EXPECT_EQ(29, g->CheckDims(1));
    // Other numbers pass whatever the dims.
    BenchItem plain(505);
    CgOf(plain)->GetDimValue(0) = -5;
    EXPECT_EQ(-1, CgOf(plain)->CheckDims(1));
}

// The box's loss code by flow kind at the vane angle of "DESIGN.INI", which
// gets its missing keys written with their defaults.
TEST(CADGrille, PressureLossUsesTheFlowKindAndTheVaneAngle)
{
    BenchDatabase database;
    // Declared before any lookup, so the settings are read from and written to the temporary
    // folder, and the old folder returns at the end of the test.
    CgConfigFolder config;
    ResistanceInfo& set = database.Database().resistance;
    const struct
    {
        const char16_t* name;
        double base;
    } tables[] = {{u"ED1-4 Exhaust", 100}, {u"SD2-1 Supply", 200}};
    for (const auto& t : tables) {
        BreakpointTable& table = *set.GetTable(set.AddTable(t.name, u"c", u"r", u"", 4869, 0, 1));
        for (double r : {0.0, 0.1, 1.0})
            table.InsertRow(-1, r);
        for (double c : {0.0, 30.0, 45.0, 60.0})
            table.InsertColumn(-1, c);
        // Within a table each cell gets its own value, and the bases keep the tables apart, so a
        // result names the cell it came from: 112 is base 100, row index 1 and column index 2.
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t c = 0; c < 4; ++c)
                table.Value(r, c, 0) = t.base + 10 * r + c;
    }
    BenchItem item(996);
    CADGrille* g = CgOf(item);
    VokText code;
    item.GetItem()->flowKind = 1;
    // Flow kind 1 picks the supply table and lands on its first cell. The code returned is the
    // leading word of the table's name.
    EXPECT_DOUBLE_EQ(200, g->GetPressureLoss(code, 1));
    EXPECT_EQ(u"SD2-1", CgText(code));
    item.GetItem()->flowKind = 2;
    EXPECT_DOUBLE_EQ(112, g->GetPressureLoss(code, 1));   // row 0.1, column 45
    EXPECT_EQ(u"ED1-4", CgText(code));

    // Read back only after the lookups above, since they are what writes the missing keys.
    IniFile ini(config.Path(u"DESIGN.INI").c_str());
    const char16_t* keys[] = {u"ROUGHNESS", u"DENSITY", u"DAMPERVANEANGLE"};
    const double defaults[] = {0.15, 1.2, 45};
    for (int32_t k = 0; k < 3; ++k) {
        DynArray<VokText> values;
        ini.ListEntries(u"DUCT_PROPERTIES", keys[k], values);
        ASSERT_EQ(1, values.Count()) << k;
        const std::u16string text = CgText(values.At(0));
        // The text is narrowed character by character, which is enough for plain digits, and
        // compared as a number so that its formatting does not matter.
        EXPECT_DOUBLE_EQ(defaults[k], std::stod(std::string(text.begin(), text.end()))) << k;
    }
    // A vane angle of the file is used.
    double angle = 30;
    // The entry is given the address of the local angle, so that variable has to stay in scope
    // until Write has run.
    ini.Add(new iniReal(u"DUCT_PROPERTIES", u"DAMPERVANEANGLE", &angle, 45));
    ini.Write();
    // The same item now reads column 30 instead of 45, so 112 becomes 111; the angle must be taken
    // from the file again and not kept from the earlier call.
    EXPECT_DOUBLE_EQ(111, g->GetPressureLoss(code, 1));

    for (int32_t n : {503, 505, 983}) {
        BenchItem other(n);
        // The old text makes it visible that a number without a loss clears the code as well as
        // returning 0.
        code = u"old";
        EXPECT_DOUBLE_EQ(0, CgOf(other)->GetPressureLoss(code, 1)) << n;
        EXPECT_EQ(u"", CgText(code)) << n;
    }
}
