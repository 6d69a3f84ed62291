/*
 * Checks how a straight sets itself up per item number, derives its sizes, refuses bad dims, looks
 * up pressure loss, takes added ends and develops flat parts. A test opens a BenchDatabase first,
 * makes a BenchItem by number, and writes dims and options through the references the pattern
 * hands out. Calculate, Develop or a query then runs on those values, so inputs have to be written
 * before the call whose result is checked. The tests of the end dialog replace it through the
 * static CADStraight::chooseEndSide and talk to the replacement through globals, which keep their
 * values from one test to the next.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/VokText.h"
#include "database/BreakpointTable.h"
#include "database/losses/ResistanceInfo.h"
#include "geometry/flat/Part.h"
#include "item/ItemStruct.h"
#include "patterns/designitems/CADStraight.h"
#include "patterns/elements/HoleForStraight.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model/PatternOption.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

const int32_t kCsNumbers[] = {166, 507, 514, 518, 519, 535, 877};

// The cast is unchecked, so the item's number must be one that makes a CADStraight; the ClassId
// check in the first test backs this up.
CADStraight* CsOf(BenchItem& item)
{
    return static_cast<CADStraight*>(item.GetPattern());
}

// Shown is narrower than used: a dim can pass IsDimUsed and still not be an input, as dim 13 of
// 507 does while no door is chosen.
bool CsDimShown(CADStraight& s, int32_t i)
{
    const PatternDim* dim = s.GetDim(i);
    return dim && dim->status == PatternDim::Input;
}

// An option counts as offered when it exists, has a kind other than KindPlain and is not hidden.
// Calculate can change the answer, so ask after it.
bool CsOptionOffered(CADStraight& s, int32_t i)
{
    const PatternOption* option = s.GetOption(i);
    return option && option->kind != PatternOption::KindPlain && !option->IsHidden();
}

// A VokText may return a null pointer, and building a std::u16string from null is undefined, so
// null is read as empty text.
std::u16string CsText(VokText& text)
{
    const char16_t* s = text.CStr();
    return s ? std::u16string(s) : std::u16string();
}

} // namespace

// Each number makes the straight, set up to the last version with the dims
// and options its variant uses and no others.
TEST(CADStraight, EveryNumberIsMadeAndSetUpForItsVariant)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        int32_t category;
        bool extension;     // dim 3 an input
        bool trayDims;      // dims 4-10 in use
        bool lossSecond;    // dim 21 an input
        bool blades;        // option 4 offered
        bool facePattern;   // option 17 offered
    };
    const Case cases[] = {
        {166, 2, true, false, false, false, false}, {507, 2, false, false, true, true, false},
        {514, 2, false, false, true, true, false},  {518, 2, false, false, false, false, false},
        {519, 2, false, false, false, false, true}, {535, 2, false, false, false, false, true},
        {877, 512, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        ASSERT_TRUE(item.IsMade());
        CADStraight* s = CsOf(item);
        s->Calculate(0);
        EXPECT_EQ(1325u, s->ClassId());
        EXPECT_EQ(c.category, s->GetCategory());
        EXPECT_EQ(9, s->GetItemKind());
        EXPECT_EQ(CADStraight::CurrentVersion, s->paramVersion);
        EXPECT_EQ(c.extension, CsDimShown(*s, 3));
        // Samples the two ends of the 4-10 range rather than testing each dim in between.
        EXPECT_EQ(c.trayDims, s->IsDimUsed(4) && s->IsDimUsed(10));
        EXPECT_EQ(c.lossSecond, CsDimShown(*s, 21));
        EXPECT_EQ(c.blades, CsOptionOffered(*s, 4));
        EXPECT_EQ(c.facePattern, CsOptionOffered(*s, 17));
        EXPECT_EQ(c.number == 166, CsOptionOffered(*s, 15));
        EXPECT_EQ(c.number == 518, CsOptionOffered(*s, 8));
        EXPECT_FALSE(CsOptionOffered(*s, 14));
        // The door dims wait for the door of 507 and 514.
        EXPECT_FALSE(CsDimShown(*s, 13));
        // Dim 13 is in use on the numbers with blades even while it is not shown, so its status,
        // not its use, follows the door.
        EXPECT_EQ(c.blades, s->IsDimUsed(13));
        if (c.number == 166) {
            EXPECT_EQ(1047, s->GetDim(3)->captionTextId);
        }
        if (c.number == 535) {
            EXPECT_EQ(4, s->GetOptionValue(17));
        }
        // -1 means no dim was refused; otherwise the result is the index of the offending dim, as
        // BadDimsAreRefused checks.
        EXPECT_EQ(-1, s->CheckDims(1));
        EXPECT_DOUBLE_EQ(1000, s->GetLength());
    }
}

// The derived sizes and the rules Calculate applies.
TEST(CADStraight, CalculateDerivesSizesAndAppliesItsRules)
{
    BenchDatabase database;
    {
        BenchItem item(166);
        CADStraight* s = CsOf(item);
        s->GetDimValue(0) = 600;
        s->GetDimValue(1) = 300;
        s->GetDimValue(2) = 1200;
        s->GetDimValue(3) = 40;
        s->Calculate(0);
        EXPECT_DOUBLE_EQ(40, s->extension);
        // Order is top, +Y, bottom, -Y, the same as the side numbers of the holes. With W 600, D
        // 300 and L 1200 the centres lie at x = 1200 / 2, y = +-600 / 2 and z = +-300 / 2; the
        // extension of 40 does not shift x.
        const double expected[4][3] = {{600, 0, 150}, {600, 300, 0}, {600, 0, -150},
                                       {600, -300, 0}};
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(expected[i][0], s->faceCentres[i].x) << i;
            EXPECT_DOUBLE_EQ(expected[i][1], s->faceCentres[i].y) << i;
            EXPECT_DOUBLE_EQ(expected[i][2], s->faceCentres[i].z) << i;
        }
    }
    // The door dims follow the side feature: inputs for the door only.
    {
        BenchItem item(507);
        CADStraight* s = CsOf(item);
        s->GetOptionValue(0) = 4;
        s->Calculate(0);
        EXPECT_TRUE(CsDimShown(*s, 13));
        EXPECT_TRUE(CsOptionOffered(*s, 20));
        // Going from the door back to another side feature on the same object shows that Calculate
        // also hides what it revealed before.
        s->GetOptionValue(0) = 1;
        s->Calculate(0);
        EXPECT_FALSE(CsDimShown(*s, 13));
        EXPECT_FALSE(CsOptionOffered(*s, 20));
    }
    // A stored fine hatch stays only on 535.
    for (int32_t n : {519, 535}) {
        BenchItem item(n);
        CADStraight* s = CsOf(item);
        s->GetOptionValue(17) = 3;
        s->Calculate(0);
        // 519 replaces the stored 3 with 4, while 535 keeps it.
        EXPECT_EQ(n == 535 ? 3 : 4, s->GetOptionValue(17)) << n;
    }
    // The wire basket length rounded to whole pitches plus a wire.
    struct Rounding
    {
        double pitch;
        double expected;
    };
    // With a wire of 5 and a pitch of 150, 1010 becomes 7 pitches plus the wire: 7 * 150 + 5 =
    // 1055. A pitch of 0, or one as tiny as 0.0005, leaves the length at 1010, which avoids a
    // division by zero or an enormous pitch count.
    const Rounding roundings[] = {{150, 1055}, {0.0005, 1010}, {0, 1010}};
    for (const Rounding& r : roundings) {
        BenchItem item(877);
        CADStraight* s = CsOf(item);
        s->GetOptionValue(2) = 3;
        s->GetOptionValue(12) = 1;
        s->GetDimValue(2) = 1010;
        s->GetDimValue(8) = 5;
        s->GetDimValue(9) = r.pitch;
        s->Calculate(0);
        EXPECT_DOUBLE_EQ(r.expected, s->length) << r.pitch;
        // The rounded length is also written back to the dim, so the input and the derived length
        // agree.
        EXPECT_DOUBLE_EQ(r.expected, s->GetDimValue(2)) << r.pitch;
        EXPECT_TRUE(CsDimShown(*s, 11));
    }
}

// Dims 0-2 outside [unit scale / 5, largest] are refused by index.
TEST(CADStraight, BadDimsAreRefused)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t dim;
        double value;
    };
    // Not-a-number needs its own case because it compares false with both limits, so a plain "too
    // small or too large" test would let it through.
    const Case cases[] = {
        {"zero width", 0, 0},           {"negative depth", 1, -5},
        {"length not a number", 2, std::nan("")}, {"below a fifth of the unit", 0, 0.1},
        {"above the largest", 1, 1e12}, {"zero length", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(507);
        CADStraight* s = CsOf(item);
        // Turns the flat development on, so that the empty result below comes from the refused dim
        // and not from the option being off.
        s->GetOptionValue(19) = 1;
        s->GetDimValue(c.dim) = c.value;
        EXPECT_EQ(c.dim, s->CheckDims(1));
        EXPECT_FALSE(item.Check());
        // What the check refuses develops nothing.
        s->Develop();
        EXPECT_TRUE(!s->parts || s->parts->Count() == 0);
    }
}

// The loss code and value of the three loss variants, against a table
// filled by hand: row x, column y, at the nearer breakpoints.
TEST(CADStraight, PressureLossReadsItsTableAtTheNearestBreakpoints)
{
    BenchDatabase database;
    // A reference into the bench database, so the tables added here are the ones the pattern's
    // lookup finds.
    ResistanceInfo& set = database.Database().resistance;
    const struct
    {
        const char16_t* name;
        double base;
    } tables[] = {{u"CR9-3 Blades", 100}, {u"CR9-4 Alternate blades", 200},
                  {u"CR8-9 Screen", 300}};
    for (const auto& t : tables) {
        const int32_t i = set.AddTable(t.name, u"cols", u"rows", u"", 4869, 0, 1);
        BreakpointTable& table = *set.GetTable(i);
        for (double r : {0.0, 0.5, 1.0})
            table.InsertRow(-1, r);
        for (double c : {0.0, 100.0, 200.0})
            table.InsertColumn(-1, c);
        // The value spells out its cell: hundreds give the table, tens the row index, units the
        // column index. 211 is therefore the second table, row 1, column 1.
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t c = 0; c < 3; ++c)
                table.Value(r, c, 0) = t.base + 10 * r + c;
    }
    struct Case
    {
        int32_t number;
        double second;   // dim 21
        const char16_t* code;
        double loss;
    };
    // Dim 21 picks the column for 507 and 514: 140 is nearer to 100 than to 200 and gives column
    // 1, 160 gives column 2, and 60 goes to 100. 519 does not take dim 21 as an input, so its 150
    // has no effect and it reads row 0, column 0.
    const Case cases[] = {
        {507, 0, u"CR9-3", 110},   {507, 140, u"CR9-3", 111}, {507, 160, u"CR9-3", 112},
        {514, 60, u"CR9-4", 211},  {519, 150, u"CR8-9", 300}, {166, 0, u"", 0},
        {877, 0, u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        CADStraight* s = CsOf(item);
        // A non-zero expected loss doubles as the flag for having a loss at all, which works
        // because no table cell used here holds 0.
        EXPECT_EQ(c.loss != 0, s->HasPressureLoss());
        s->GetDimValue(21) = c.second;
        // Starts with other text to prove that the code is overwritten, and emptied for the
        // numbers without a loss.
        VokText code = u"old";
        EXPECT_DOUBLE_EQ(c.loss, s->GetPressureLoss(code, 1));
        EXPECT_EQ(std::u16string(c.code), CsText(code));
    }
    // An unknown table gives 0 and still names its code.
    set.Clear();
    BenchItem item(514);
    VokText code;
    EXPECT_DOUBLE_EQ(0, CsOf(item)->GetPressureLoss(code, 1));
    EXPECT_EQ(u"CR9-4", CsText(code));
}

namespace {

// The chooser is a plain function pointer and can carry no state, so its answers and what it saw
// pass through these globals. A test must set the ones it depends on.
int32_t gCsAnswer = -1;
bool gCsAccept = true;
int32_t gCsAsked = 0;
bool gCsNoticeOnly = false;

// A null list of sides means the dialog just shows a notice. The choice is filled in even when the
// answer is a cancel, so the caller has to go by the return value.
bool CsChooseSide(Window*, const int32_t* sides, int32_t& choice)
{
    ++gCsAsked;
    gCsNoticeOnly = sides == nullptr;
    choice = gCsAnswer;
    return gCsAccept;
}

// Clearing the pointer in the destructor also covers a failed ASSERT, which returns from the test
// early.
struct CsChooserScope
{
    CsChooserScope() { CADStraight::chooseEndSide = &CsChooseSide; }
    ~CsChooserScope() { CADStraight::chooseEndSide = nullptr; }
};

} // namespace

// Ends added on each wall become holes on that wall, placed from mid-length
// and across from the wall's centre line, and numbered ends of the item.
TEST(CADStraight, AddedEndsBecomeHolesOnTheirWalls)
{
    BenchDatabase database;
    CsChooserScope chooser;
    BenchItem item(507);
    item.GetItem()->RebuildEnds();
    CADStraight* s = CsOf(item);
    s->GetDimValue(0) = 600;
    s->GetDimValue(1) = 300;
    // Counted after RebuildEnds, so the difference checked below is due to the added ends alone.
    const int32_t before = s->endCodes.Count();
    // The dialog's choices are not in wall order: 0 is the bottom, 1 the top, 2 the -Y wall and 3
    // the +Y wall.
    const int32_t wallOfChoice[4] = {2, 0, 3, 1};
    for (int32_t choice = 0; choice < 4; ++choice) {
        gCsAnswer = choice;
        s->EditOptions(nullptr);
    }
    EXPECT_EQ(4, s->AddedEndCount());
    EXPECT_EQ(before + 4, s->endCodes.Count());
    // The second end moved along and across.
    const int32_t d = CADStraight::FirstEndDim + CADStraight::DimsPerEnd;
    s->GetDimValue(d + 3) = 100;
    s->GetDimValue(d + 4) = 50;
    s->Calculate(0);
    ASSERT_EQ(4, s->holes.Count());
    for (int32_t k = 0; k < 4; ++k) {
        const HoleForStraight* h = s->holes.At(k);
        EXPECT_EQ(wallOfChoice[k], h->side) << k;
        EXPECT_GT(h->width, 0) << k;
        EXPECT_DOUBLE_EQ(h->width - h->diameter, h->flatWidth) << k;
        if (k != 1) {
            EXPECT_DOUBLE_EQ(500, h->position) << k;
        }
    }
    // Mid-length 500 plus the 100 along.
    EXPECT_DOUBLE_EQ(600, s->holes.At(1)->position);
    EXPECT_DOUBLE_EQ(300 - 50, s->holes.At(1)->offset);   // top wall: W/2 - offset
    EXPECT_EQ("", item.RoundTrip());

    // Cancel and a side outside the four add nothing.
    gCsAccept = false;
    gCsAnswer = 1;
    s->EditOptions(nullptr);
    // Put back because the cable tray test relies on the chooser accepting and does not set this
    // itself.
    gCsAccept = true;
    // Called directly, without the dialog, so AddEnd itself must refuse the range outside 0-3.
    EXPECT_FALSE(s->AddEnd(4));
    EXPECT_FALSE(s->AddEnd(-1));
    EXPECT_EQ(4, s->AddedEndCount());
}

// Only a closed cable tray takes ends; once it has one its body stays closed.
TEST(CADStraight, CableTrayTakesEndsOnlyAsAClosedBox)
{
    BenchDatabase database;
    CsChooserScope chooser;
    BenchItem item(877);
    CADStraight* s = CsOf(item);
    gCsAnswer = 1;
    gCsAsked = 0;
    // The chooser accepts with a valid side here, yet nothing may be added, since an open tray
    // gets the notice alone.
    s->EditOptions(nullptr);
    EXPECT_EQ(1, gCsAsked);
    EXPECT_TRUE(gCsNoticeOnly);
    EXPECT_EQ(0, s->AddedEndCount());
    s->GetOptionValue(2) = 2;
    s->EditOptions(nullptr);
    EXPECT_FALSE(gCsNoticeOnly);
    ASSERT_EQ(1, s->AddedEndCount());
    EXPECT_FALSE(s->ResetsEndsOnAttach());
    // Asks for the wire basket although an end exists; Calculate must return the option to 2, the
    // closed box, and hide it.
    s->GetOptionValue(2) = 3;
    s->Calculate(0);
    EXPECT_EQ(2, s->GetOptionValue(2));
    EXPECT_TRUE(s->GetOption(2)->IsHidden());
}

// An end count read from a file beyond the ends stored is not trusted.
TEST(CADStraight, StoredEndCountBeyondTheStoredEndsIsBounded)
{
    BenchDatabase database;
    BenchItem item(514);
    CADStraight* s = CsOf(item);
    ASSERT_TRUE(s->AddEnd(0));
    // One end is stored, so a count of 1000000 must come down to 1 before Calculate loops over it;
    // the negative count below must give no holes.
    s->endGroupCounts.At(0) = 1000000;
    EXPECT_EQ(1, s->AddedEndCount());
    s->Calculate(0);
    EXPECT_EQ(1, s->holes.Count());
    s->endGroupCounts.At(0) = -3;
    s->Calculate(0);
    EXPECT_EQ(0, s->holes.Count());
}

// With the flat development chosen the straight develops as a plain
// rectangular straight: sound parts covering its four sides, the same twice;
// otherwise it develops nothing.
TEST(CADStraight, FlatDevelopmentIsAPlainRectangularStraight)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        double w, d, l;
    };
    const Case cases[] = {
        {"default", 507, 400, 400, 1000}, {"small", 519, 20, 10, 30},
        {"large", 166, 3000, 2500, 6000}, {"thin and deep", 514, 20, 3000, 400},
        {"tray", 877, 300, 100, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CADStraight* s = CsOf(item);
        s->GetDimValue(0) = c.w;
        s->GetDimValue(1) = c.d;
        s->GetDimValue(2) = c.l;
        // Runs with option 19 still at its default, which develops nothing.
        s->Develop();
        EXPECT_TRUE(!s->parts || s->parts->Count() == 0);
        s->GetOptionValue(19) = 1;
        ASSERT_TRUE(item.Develop());
        DevelopmentCheckInput input;
        // The four sides unrolled: 400 x 400 x 1000 gives 2 * 800 * 1000 = 1600000.
        input.surfaceArea = 2 * (c.w + c.d) * c.l;
        // Flat sides have no curves to approximate by facets, so the tolerance can be this tight.
        input.facetError = 1e-6;
        EXPECT_EQ("", FaultText(CheckDevelopment(*s, input)));
        std::string file = std::string("design_straight_") + std::to_string(c.number) + "_" +
                           c.name + ".png";
        for (char& ch : file)
            if (ch == ' ')
                ch = '_';
        EXPECT_TRUE(WritePartsPicture(s->parts, file.c_str()));
        EXPECT_EQ("", item.RoundTrip());
    }
}
