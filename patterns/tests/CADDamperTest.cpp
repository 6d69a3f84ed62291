#include "testing/VokTest.h"

#include <string>

#include "core/VokText.h"
#include "database/BreakpointTable.h"
#include "database/losses/ResistanceInfo.h"
#include "item/ItemStruct.h"
#include "patterns/designitems/CADDamper.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PatternBench.h"

namespace {

CADDamper* CdOf(BenchItem& item)
{
    return static_cast<CADDamper*>(item.GetPattern());
}

bool CdOptionPlain(CADDamper& d, int32_t i)
{
    const PatternOption* option = d.GetOption(i);
    return !option || option->kind == PatternOption::KindPlain;
}

std::u16string CdText(VokText& text)
{
    const char16_t* s = text.CStr();
    return s ? std::u16string(s) : std::u16string();
}

} // namespace

// Each number makes the damper, set up to the last version with the dims
// its variant uses, and its casing worked out from them.
TEST(CADDamper, EveryNumberIsSetUpAndSizesItsCasing)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        int32_t category;
        bool belowFace;   // dim 6 in use
        bool pieces;      // dims 7 and 9 in use
        bool connection;  // dim 8 in use
        bool extras;      // dims 10-12 in use
        double casingWidth, casingHeight;
    };
    // Defaults: face 600 x 400, frame 50, above 100, below 50.
    const Case cases[] = {
        {501, 2, false, false, false, false, 700, 600},
        {502, 2, true, false, false, false, 700, 550},
        {509, 12, true, false, false, false, 700, 750},   // round: 600 x 600
        {533, 12, true, true, true, false, 1000, 850},    // 600 + 300, 400 + 300
        {914, 2, true, true, false, true, 700, 550},
        {4522, 2, false, false, false, false, 600, 400},  // no margins, pieces or extras
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        ASSERT_TRUE(item.IsMade());
        CADDamper* d = CdOf(item);
        d->Calculate(0);
        EXPECT_EQ(1326u, d->ClassId());
        EXPECT_EQ(c.category, d->GetCategory());
        EXPECT_EQ(CADDamper::CurrentVersion, d->paramVersion);
        EXPECT_EQ(c.belowFace, d->IsDimUsed(6));
        EXPECT_EQ(c.pieces, d->IsDimUsed(7) && d->IsDimUsed(9));
        EXPECT_EQ(c.connection, d->IsDimUsed(8));
        EXPECT_EQ(c.extras, d->IsDimUsed(10) && d->IsDimUsed(12));
        EXPECT_EQ(c.number == 509 || c.number == 533, d->IsDimUsed(13));
        EXPECT_DOUBLE_EQ(c.casingWidth, d->casingWidth);
        EXPECT_DOUBLE_EQ(c.casingHeight, d->casingHeight);
        EXPECT_DOUBLE_EQ(250, d->GetLength());
        EXPECT_EQ(-1, d->CheckDims(1));
        VokText caption;
        EXPECT_EQ(c.number != 914, d->GetCaption(caption));
        d->Develop();
        EXPECT_TRUE(!d->parts || d->parts->Count() == 0);
        EXPECT_EQ("", item.RoundTrip());
    }
}

// The rules Calculate applies by number and option.
TEST(CADDamper, CalculateAppliesItsRules)
{
    BenchDatabase database;
    // 509: round ends until a flat-oval height is typed; option 1 comes back.
    {
        BenchItem item(509);
        CADDamper* d = CdOf(item);
        for (double kind : {0.0, 1.0}) {
            d->GetOptionValue(1) = kind;
            d->Calculate(0);
            EXPECT_EQ(kind, d->GetOptionValue(1));
            EXPECT_EQ(0, d->ovalEnds);
            EXPECT_DOUBLE_EQ(d->faceWidth, d->faceHeight);
        }
        d->GetDimValue(13) = 250;
        d->Calculate(0);
        EXPECT_EQ(1, d->ovalEnds);
        EXPECT_DOUBLE_EQ(250, d->faceHeight);
    }
    // 533 oval: the face grows by the connection and the oval height.
    {
        BenchItem item(533);
        CADDamper* d = CdOf(item);
        d->GetDimValue(13) = 200;
        d->Calculate(0);
        EXPECT_DOUBLE_EQ(900, d->faceWidth);
        EXPECT_DOUBLE_EQ(600, d->faceHeight);
    }
    // Option 6 at 7 is kept only by 914.
    for (int32_t n : {502, 914}) {
        BenchItem item(n);
        CADDamper* d = CdOf(item);
        d->GetOptionValue(6) = 7;
        d->Calculate(0);
        EXPECT_EQ(n == 914 ? 7 : 0, d->GetOptionValue(6)) << n;
    }
    // The outlet sleeve follows the inlet sleeve while dim 14 holds its choice.
    {
        BenchItem item(914);
        CADDamper* d = CdOf(item);
        d->GetDimValue(9) = 80;
        d->Calculate(0);
        EXPECT_DOUBLE_EQ(80, d->outletSleeveLength);
        d->GetDim(14)->value = 30;
        d->Calculate(0);
        EXPECT_DOUBLE_EQ(30, d->outletSleeveLength);
    }
    // The actuator dims and options follow style 4; 4522 keeps only 1 and 15.
    {
        BenchItem item(502);
        CADDamper* d = CdOf(item);
        d->GetOptionValue(2) = 4;
        d->Calculate(0);
        EXPECT_TRUE(d->IsDimInput(15));
        EXPECT_FALSE(d->GetOption(12)->IsHidden());
        d->GetOptionValue(2) = 0;
        d->Calculate(0);
        EXPECT_FALSE(d->IsDimInput(15));
        EXPECT_TRUE(d->GetOption(12)->IsHidden());
    }
    {
        BenchItem item(4522);
        CADDamper* d = CdOf(item);
        d->Calculate(0);
        for (int32_t i : {0, 2, 5, 14})
            EXPECT_TRUE(CdOptionPlain(*d, i)) << i;
        EXPECT_FALSE(CdOptionPlain(*d, 1));
        EXPECT_FALSE(CdOptionPlain(*d, 15));
    }
}

// The loss codes of 509 and 914 from tables filled by hand.
TEST(CADDamper, PressureLossReadsItsTable)
{
    BenchDatabase database;
    ResistanceInfo& set = database.Database().resistance;
    const struct
    {
        const char16_t* name;
        double base;
    } tables[] = {{u"CD9-1 Butterfly", 100}, {u"CR9-5 Opposed blades", 200}};
    for (const auto& t : tables) {
        BreakpointTable& table = *set.GetTable(set.AddTable(t.name, u"c", u"r", u"", 4869, 0, 1));
        for (double r : {0.0, 0.8, 1.0})
            table.InsertRow(-1, r);
        for (double c : {0.0, 30.0, 60.0})
            table.InsertColumn(-1, c);
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t c = 0; c < 3; ++c)
                table.Value(r, c, 0) = t.base + 10 * r + c;
    }
    const struct
    {
        int32_t number;
        const char16_t* code;
        double loss;
    } cases[] = {{509, u"CD9-1", 111}, {914, u"CR9-5", 200}, {501, u"", 0}, {502, u"", 0},
                 {533, u"", 0},        {4522, u"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        CADDamper* d = CdOf(item);
        EXPECT_EQ(c.loss != 0, d->HasPressureLoss());
        VokText code = u"old";
        EXPECT_DOUBLE_EQ(c.loss, d->GetPressureLoss(code, 1));
        EXPECT_EQ(std::u16string(c.code), CdText(code));
    }
}

namespace {

int32_t gCdAnswer = 0;
bool gCdAccept = true;

bool CdChooseKind(Window*, const int32_t*, int32_t& choice)
{
    choice = gCdAnswer;
    return gCdAccept;
}

} // namespace

// Added connections become holes on the face of their kind and ends of the
// item; Cancel adds nothing; a stored count beyond the stored ends is bounded.
TEST(CADDamper, AddedConnectionsBecomeHolesOnTheirFaces)
{
    BenchDatabase database;
    CADDamper::chooseConnectionKind = &CdChooseKind;
    BenchItem item(501);
    item.GetItem()->RebuildEnds();
    CADDamper* d = CdOf(item);
    EXPECT_TRUE(d->ResetsEndsOnAttach());
    const int32_t faces[6] = {0, 2, 8, 9, 1, 3};
    for (int32_t kind = 0; kind < 6; ++kind) {
        gCdAnswer = kind;
        d->EditOptions(nullptr);
    }
    gCdAccept = false;
    d->EditOptions(nullptr);
    gCdAccept = true;
    CADDamper::chooseConnectionKind = nullptr;
    EXPECT_FALSE(d->AddConnection(6));
    ASSERT_EQ(6, d->AddedEndCount());
    EXPECT_FALSE(d->ResetsEndsOnAttach());
    EXPECT_FALSE(d->RecalculateOnAttach());
    d->Calculate(0);
    ASSERT_EQ(6, d->holes.Count());
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(faces[k], d->holes.At(k)->side) << k;
    EXPECT_EQ("", item.RoundTrip());

    d->endGroupCounts.At(0) = 1000000;
    d->Calculate(0);
    EXPECT_EQ(6, d->holes.Count());
}

// The casing model is finite for defaults and extreme sizes, and absent for
// sizes that make no casing.
TEST(CADDamper, CasingModelIsFiniteOrAbsent)
{
    BenchDatabase database;
    const struct
    {
        const char* name;
        int32_t number;
        double width, height, length;
        bool built;
    } cases[] = {{"default", 502, 600, 400, 250, true},   {"large", 914, 4000, 3000, 2000, true},
                 {"thin", 501, 10, 3000, 5, true},       {"no length", 502, 600, 400, 0, false},
                 {"no face", 4522, 0, 0, 250, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CADDamper* d = CdOf(item);
        d->GetDimValue(0) = c.width;
        d->GetDimValue(1) = c.height;
        d->GetDimValue(2) = c.length;
        Pattern3D* model = item.Build3D();
        if (!c.built) {
            EXPECT_TRUE(!model || ModelSurfaceArea(*model) == 0);
            continue;
        }
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_GT(ModelSurfaceArea(*model), 0);
    }
}
