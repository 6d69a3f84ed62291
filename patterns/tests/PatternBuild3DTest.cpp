/*
 * Checks how a pattern makes its 3D model, shares it through the model cache and validates its
 * dims beforehand. MakeModel3D answers 1 when it built a model and 2 when it took an equal one
 * from the cache, and many tests rest on that difference. When sizes need adjusting, the pattern
 * sets the user's dims aside in altDims, works on copies and puts the originals back. The probe
 * classes record what each step saw during such a pass, because the state is restored by the time
 * the call returns. Message boxes are caught as text, and the cache is purged around each test
 * since it is one shared instance.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <vector>

#include "core/UiMessage.h"
#include "app/TextHolder.h"
#include "core/VokMath.h"
#include "geometry/shell/Shell3D.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/model/PatternCache.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// The texts the check uses, as "T<id>".
void AddNumberedTexts()
{
    // Registering ids as their own text lets a box be compared with "T361" whatever the real
    // wording is. The three ids from 990310 up serve as the tests' own check message and choice
    // texts.
    for (int32_t id : {239, 351, 360, 361, 500, 2324, 8699, 990310, 990311, 990312}) {
        VokText text;
        text.Format(u"T%i", id);
        TextHolder::Instance()->AddText(text.CStr(), id);
    }
}

// The sink is a plain function without an object to write to, so the caught texts are kept in a
// global. Answering OK lets the caller carry on.
std::vector<VokText> g_boxes;
int32_t CaptureBox(const UiMessageRequest& request)
{
    g_boxes.push_back(VokText(request.text));
    return IDOK;
}

// The probe with a liner skin, so that its one pass works on adjusted
// copies of the dims; it records what each step saw.
class SkinProbe : public ProbeStraight
{
public:
    SkinProbe() : ProbeStraight(500) {}

    bool CanDoubleWall() override { return true; }
    bool HasLinerSkin() override { return liner; }
    bool CalculateBeforeAdjust() override { return true; }
    void Calculate(int32_t) override
    {
        // One sum tells both how often and in which mode this ran: 10 is a single marked call, 1 a
        // single ordinary one, 11 one of each.
        calculated += inSkinCalculate ? 10 : 1;
        if (failCalculation)
            RaiseMathError();
    }
    void AdjustSizesForThickness() override
    {
        adjustedWhileMarked = adjustingThickness;
        GetDimValue(0) += 50;  // a copy: the user's dim stays
    }
    int32_t CheckDims(int32_t) override
    {
        // Copies are recognised by the dim's address, not its value, so userDim has to hold the
        // original dim before the check runs.
        checkedCopies = GetDim(0) != userDim;
        checkedMarked = checkingDims;
        // The verdict is whatever the test put in code; -1 lets the dims pass.
        return code;
    }
    void ClearRunState() override { ++cleared; }
    void Build3D(Pattern3D* model) override
    {
        // The state is recorded before the base builds. A model taken from the cache never gets
        // here, which leaves the starting values in place.
        builtOnCopies = GetDim(0) != userDim;
        builtWidth = GetDimValue(0);
        ProbeStraight::Build3D(model);
    }
    // Draws nothing; it only notes whether dims were wanted at this point of the build.
    void Add3DDimensions(Pattern3D*) override { annotated = WantsDimAnnotations(); }

    bool liner = true;
    bool failCalculation = false;
    int32_t code = -1;
    PatternDim* userDim = nullptr;
    int32_t calculated = 0;
    int32_t adjustedWhileMarked = 0;
    // A start of -1 means the step has not run, which a test can tell apart from a recorded 0. The
    // same holds for builtOnCopies and annotated.
    int32_t checkedCopies = -1;
    int32_t checkedMarked = 0;
    int32_t cleared = 0;
    int32_t builtOnCopies = -1;
    double builtWidth = 0;
    int32_t annotated = -1;
};

class PatternBuild3DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProbe();
        cache = PatternCache::Instance();
        // A model left by an earlier test could equal the probe's and turn an expected build into
        // a cache hit.
        cache->Purge();
        cache->enabled = 1;
        cache->cachedBuild = 1;
        cache->annotateCached = 1;
        AddNumberedTexts();
        SetUiQuiet(true);
        // The earlier sink is kept so that TearDown can put it back before quiet mode ends.
        previousSink = SetUiQuietSink(&CaptureBox);
        g_boxes.clear();
        probe.userDim = probe.GetDim(0);
    }
    void TearDown() override
    {
        SetUiQuietSink(previousSink);
        SetUiQuiet(false);
        cache->Purge();
        // Some tests switch these off, and the cache outlives the fixture.
        cache->cachedBuild = 1;
        cache->annotateCached = 1;
    }

    PatternCache* cache = nullptr;
    UiMessageHandler previousSink = nullptr;
    SkinProbe probe;
};

TEST_F(PatternBuild3DTest, ProbeModelPassesTheModelChecks)
{
    ProbeStraight p(500);
    ASSERT_EQ(1, p.MakeModel3D());
    ASSERT_NE(nullptr, p.model3D);
    ModelCheckInput input;
    // The size is the probe's length of 1200, the same figure as the top of the bounding box
    // below.
    input.size = 1200;
    input.declaredEnds = 2;
    input.closed = true;
    ModelCheckResult result;
    CheckModel(*p.model3D, input, result);
    EXPECT_TRUE(result.Passed()) << result.nonFinite << " " << result.openEdges;
    EXPECT_EQ(6, p.model3D->Faces().Count());
    EXPECT_DOUBLE_EQ(1200.0, p.model3D->GetBoxMax().z);  // bounds computed after the build
    EXPECT_EQ(0, p.making3D);
}

TEST_F(PatternBuild3DTest, CacheSharesEqualPatternsAndRebuildsAChangedDimension)
{
    ProbeStraight a(500), b(500), c(500);
    // Only the length differs, which is enough to keep c out of the entry that a and b share.
    c.GetDim(2)->value = 1300;
    EXPECT_EQ(1, a.MakeModel3D());
    EXPECT_EQ(2, b.MakeModel3D());
    EXPECT_EQ(a.model3D, b.model3D);
    EXPECT_EQ(1, c.MakeModel3D());
    EXPECT_NE(a.model3D, c.model3D);
    EXPECT_DOUBLE_EQ(1300.0, c.model3D->GetBoxMax().z);
    // Alone in its entry, a second build gives up the entry and rebuilds.
    EXPECT_EQ(1, c.MakeModel3D());
    EXPECT_EQ(1, c.model3D->Faces().Count() ? 1 : 0);

    // Changing a dim of a member and building again leaves the shared entry.
    b.GetDim(0)->value = 700;
    EXPECT_EQ(1, b.MakeModel3D());
    EXPECT_NE(a.model3D, b.model3D);
    // The entries are a's unchanged pattern, c's with length 1300 and b's with width 700.
    EXPECT_EQ(3, cache->EntryCount());
}

TEST_F(PatternBuild3DTest, ShellWrapsTheModelWithAGroupPerEnd)
{
    MakeModelArgs shelled;
    shelled.withShell = 1;
    shelled.keepShellLayout = 1;   // the tidy step would drop empty groups
    ProbeStraight a(500), b(500), c(500);
    // The model without a shell has to be in the cache first, or b would have nothing to turn
    // down.
    EXPECT_EQ(1, a.MakeModel3D());
    // An equal model without a shell is not built into: b builds its own.
    EXPECT_EQ(1, b.MakeModel3D(shelled));
    ASSERT_NE(a.model3D, b.model3D);
    EXPECT_EQ(6, a.model3D->Faces().Count());
    Shell3D* shell = b.model3D->GetDisplayShell();
    ASSERT_NE(nullptr, shell);
    // Ends without a connector get groups 1000 + j.
    EXPECT_GE(shell->FindSubShellIndex(1000), 0);
    EXPECT_GE(shell->FindSubShellIndex(1001), 0);
    // Without a shell asked for, any equal model will do.
    EXPECT_EQ(2, c.MakeModel3D());
}

TEST_F(PatternBuild3DTest, SwitchesComeBackOnEveryReturn)
{
    // A private build without the cache, then a shared one: the shared model
    // must not be built with the annotate switch left on.
    cache->annotateCached = 0;
    MakeModelArgs privateBuild;
    privateBuild.privateModel = 1;
    privateBuild.useCache = 0;
    ProbeStraight first(500);
    EXPECT_EQ(1, first.MakeModel3D(privateBuild));
    EXPECT_EQ(0, cache->annotateCached);
    EXPECT_EQ(1, cache->cachedBuild);

    // The early return of a shared model found in the cache.
    ProbeStraight a(500), b(500);
    // This puts the model in the cache so that b returns early with 2.
    a.MakeModel3D();
    cache->annotateCached = 0;
    EXPECT_EQ(2, b.MakeModel3D());
    EXPECT_EQ(0, cache->annotateCached);
    EXPECT_EQ(1, cache->cachedBuild);
    EXPECT_EQ(0, b.making3D);

    // Sharing switched off by a caller stays off.
    cache->cachedBuild = 0;
    // An equal model from a is in the cache, yet c must build its own because sharing is off.
    ProbeStraight c(500);
    EXPECT_EQ(1, c.MakeModel3D());
    EXPECT_EQ(0, cache->cachedBuild);
    EXPECT_NE(a.model3D, c.model3D);
}

TEST_F(PatternBuild3DTest, AdjustedPassBuildsOnCopiesAndPutsTheDimsBack)
{
    // The addresses are kept because restored dims must be the same objects, not copies with equal
    // values.
    std::vector<PatternDim*> before;
    for (int32_t i = 0; i < probe.GetDimCount(); ++i)
        before.push_back(probe.GetDim(i));
    EXPECT_EQ(1, probe.MakeModel3D());
    EXPECT_EQ(1, probe.builtOnCopies);
    // The width is the user's 500 plus the 50 added by AdjustSizesForThickness.
    EXPECT_DOUBLE_EQ(550.0, probe.builtWidth);
    EXPECT_EQ(1, probe.adjustedWhileMarked);
    EXPECT_EQ(10, probe.calculated);     // once, marked as the skin calculation
    EXPECT_EQ(0, probe.annotated);       // no dims on adjusted sizes
    EXPECT_EQ(1, probe.cleared);
    EXPECT_EQ(0, probe.sizesAdjusted);
    EXPECT_EQ(0, probe.altDims.Count());
    ASSERT_EQ(int32_t(before.size()), probe.GetDimCount());
    for (int32_t i = 0; i < probe.GetDimCount(); ++i)
        EXPECT_EQ(before[size_t(i)], probe.GetDim(i)) << i;
    EXPECT_DOUBLE_EQ(500.0, probe.GetDim(0)->value);

    SkinProbe plain;
    plain.liner = false;
    // A width of 510 keeps this pattern from equalling the fixture's. A shared model would skip
    // Build3D and leave nothing recorded.
    plain.GetDim(0)->value = 510;
    plain.userDim = plain.GetDim(0);
    EXPECT_EQ(1, plain.MakeModel3D());
    EXPECT_EQ(0, plain.builtOnCopies);
    EXPECT_EQ(1, plain.annotated);
}

TEST_F(PatternBuild3DTest, SkinPassCopiesOnlyOnceAndRestoreIsSafeOutsideAPass)
{
    PatternDim* user = probe.GetDim(0);
    // During a pass altDims holds the user's dims while the pattern's own list holds the copies.
    ASSERT_EQ(1, probe.BeginSkinPass(false, true));
    EXPECT_EQ(user, probe.altDims.At(0));
    EXPECT_EQ(0, probe.BeginSkinPass(false, true));  // already in a pass
    // A second copy would put the first copies into altDims, and RestoreDims would then bring back
    // the wrong objects.
    probe.CopyDimsForSkinPass();                     // would lose the user's dims
    EXPECT_EQ(user, probe.altDims.At(0));
    EXPECT_DOUBLE_EQ(500.0, probe.GetDimValueOf(0, true));
    probe.RestoreDims();
    EXPECT_EQ(user, probe.GetDim(0));
    // With no pass open there is nothing to put back, so a second restore must leave the dims
    // alone.
    probe.RestoreDims();
    EXPECT_EQ(user, probe.GetDim(0));
    EXPECT_EQ(3, probe.GetDimCount());
    EXPECT_EQ(0, probe.BeginSkinPass(true, false));  // nothing to do
}

TEST_F(PatternBuild3DTest, CheckReportsEachCode)
{
    struct Case { int32_t code; int32_t number; bool result; const char16_t* box; };
    // Negative codes are verdicts on the whole fitting. Only -1 and -8 pass, and -8 still shows
    // its box, while -4 fails without one. Codes -6 to -8 show the text of checkMessageId, and -7
    // adds the number when it is not zero.
    const Case cases[] = {
        {-1, 0, true, nullptr},
        {-2, 0, false, u"T361"},
        {-3, 0, false, u"T2324"},
        {-4, 0, false, nullptr},
        {-5, 0, false, u"T8699"},
        {-6, 0, false, u"T990310"},
        {-7, 0, false, u"T990310"},
        {-7, 3, false, u"T990310 @ 3"},
        {-8, 0, true, u"T990310"},
        {-9, 0, false, u"T361"},
    };
    for (const Case& c : cases) {
        g_boxes.clear();
        probe.code = c.code;
        probe.checkMessageId = 990310;
        probe.checkMessageNumber = c.number;
        EXPECT_EQ(c.result, probe.CheckDimsAndReport(1, true, nullptr)) << c.code;
        // This stops the test before g_boxes[0] is read from an empty list.
        ASSERT_EQ(c.box ? 1u : 0u, g_boxes.size()) << c.code;
        if (c.box) {
            EXPECT_TRUE(g_boxes[0].EqualsExact(VokText(c.box))) << VokTestNarrow(g_boxes[0].CStr());
        }
        EXPECT_EQ(1, probe.checkedCopies);
        EXPECT_EQ(1, probe.checkedMarked);
        // The dims must be back after failing codes too, not just after a pass.
        EXPECT_EQ(probe.userDim, probe.GetDim(0)) << c.code;
        EXPECT_EQ(0, probe.altDims.Count());
        EXPECT_EQ(0, probe.checkingDims);
    }
    g_boxes.clear();
    // The second argument turns off the box but not the verdict.
    probe.code = -2;
    EXPECT_FALSE(probe.CheckDimsAndReport(1, false, nullptr));
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(PatternBuild3DTest, ValidCheckFailsWhenTheRecalculationFails)
{
    // The code is still -1, so the failure can only come from the math error raised in Calculate.
    // The flag has to be clear afterwards, or a later calculation would seem to fail.
    probe.failCalculation = true;
    EXPECT_FALSE(probe.CheckDimsAndReport(1, true, nullptr));
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_TRUE(g_boxes[0].EqualsExact(VokText(u"T361")));
    EXPECT_EQ(0, MathErrorFlag);
}

TEST_F(PatternBuild3DTest, DimMessageLettersTheDimAndShowsItsValue)
{
    probe.liner = false;
    // The letter follows the dim's position, so position 1 gives letter index 1, shown as B.
    for (int32_t i = 0; i < probe.GetDimCount(); ++i)
        probe.GetDim(i)->position = i;
    // A code that is not negative is the index of the offending dim.
    probe.code = 1;
    EXPECT_FALSE(probe.CheckDimsAndReport(1, true, nullptr));
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ(1, probe.GetDim(1)->letterIndex);
    EXPECT_EQ(1, g_boxes[0].Find(u"T351 B T360 (300")) << VokTestNarrow(g_boxes[0].CStr());

    // A choice value shows the choice's text.
    g_boxes.clear();
    probe.GetDim(1)->choices.InsertAt(990311, -1);
    probe.GetDim(1)->choices.InsertAt(990312, -1);
    probe.GetDim(1)->hasChoices = 1;
    // A value of ChoiceBase + n selects choice n counted from 0, so this one is the second choice,
    // id 990312, shown as T990312.
    probe.GetDim(1)->value = PatternDim::ChoiceBase + 1;
    EXPECT_FALSE(probe.CheckDimsAndReport(1, true, nullptr));
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_TRUE(g_boxes[0].EqualsExact(VokText(u"T351 B T360 (T990312)"))) << VokTestNarrow(g_boxes[0].CStr());
}

TEST_F(PatternBuild3DTest, KnockDownThicknessModelBuildsFirstOnAdjustedCopies)
{
    struct KDProbe : SkinProbe
    {
        bool IsKD() override { return true; }
        void Build3D(Pattern3D* model) override
        {
            // One record per build, taken before the base call, keeps the two passes apart; the
            // single fields of SkinProbe would show only the last.
            seen.push_back({materialThicknessMode, lastPass, GetDim(0) != userDim ? 1 : 0, inBuild3D});
            SkinProbe::Build3D(model);
        }
        struct Seen { int32_t thicknessMode, last, copies, inBuild; };
        std::vector<Seen> seen;
    };
    // The switch is static, so the scope puts it back even when an ASSERT leaves the test early.
    // That also covers the change to 0 further down.
    ScopedValue<int32_t> kd(Pattern::skinSwitches.kdThicknessModel, 1);
    KDProbe p;
    p.liner = false;
    // The fixture sets userDim for its own probe only.
    p.userDim = p.GetDim(0);
    EXPECT_EQ(1, p.MakeModel3D());
    ASSERT_EQ(2u, p.seen.size());
    EXPECT_EQ(1, p.seen[0].thicknessMode);
    EXPECT_EQ(0, p.seen[0].last);
    EXPECT_EQ(1, p.seen[0].copies);
    EXPECT_EQ(0, p.seen[1].thicknessMode);
    EXPECT_EQ(1, p.seen[1].last);
    EXPECT_EQ(0, p.seen[1].copies);
    EXPECT_EQ(1, p.seen[1].inBuild);
    EXPECT_EQ(p.userDim, p.GetDim(0));
    EXPECT_EQ(0, p.materialThicknessMode);
    EXPECT_EQ(0, p.sizesAdjusted);
    // The box has 6 faces, and two builds into one model make 12.
    EXPECT_EQ(12, p.model3D->Faces().Count());  // both builds went into the model

    // Without the switch only the fitting's own build runs.
    KDProbe q;
    q.liner = false;
    // A different width keeps q from finding p's model in the cache, which would leave no build to
    // count.
    q.GetDim(0)->value = 520;
    Pattern::skinSwitches.kdThicknessModel = 0;
    EXPECT_EQ(1, q.MakeModel3D());
    EXPECT_EQ(1u, q.seen.size());
}

TEST_F(PatternBuild3DTest, AFittingThatCannotBeDoubleWalledHasOneSkin)
{
    ProbeStraight single(500);
    // The flag value alone must not give the plain probe a second skin or a skin thickness.
    single.flags = 2;
    EXPECT_FALSE(single.IsDoubleWall());
    EXPECT_FALSE(single.HasSecondSkin());
    EXPECT_EQ(0.0, single.GetSkinThickness());
    EXPECT_TRUE(single.WantsDimAnnotations());
    // Adjusted sizes and the thickness mode each turn the dims off by themselves, so the first is
    // reset before the second is tried.
    single.sizesAdjusted = 1;
    EXPECT_FALSE(single.WantsDimAnnotations());
    single.sizesAdjusted = 0;
    single.materialThicknessMode = 1;
    EXPECT_FALSE(single.WantsDimAnnotations());
}

} // namespace
