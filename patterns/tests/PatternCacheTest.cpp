/*
 * Checks the cache that lets equal patterns use one 3D model between them. A probe pattern is
 * built through MakeModel3D, which answers 1 when it built a model and 2 when it joined one
 * already filed. The tests then compare model pointers, entry counts and build counts. The cache
 * is one shared instance, so the fixture purges it and resets its switches around each test.
 * Models that count their own deletion show that a shared model goes away once, when its last user
 * leaves or the cache is purged.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <memory>
#include <vector>

#include "database/VokDatabase.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/model/PatternCache.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/tests/ProbePattern.h"

namespace {

int g_modelsDeleted = 0;

// A model that counts its deletion.
class CountedModel : public Pattern3D
{
public:
    ~CountedModel() override { ++g_modelsDeleted; }
};

// The probe with a 3D build that records the cache switches it ran under.
class CacheProbe : public ProbeStraight
{
public:
    // Two probes made with the defaults are equal for the cache. The base starts from number 1
    // whatever n is, so probes differ only in the values set here.
    explicit CacheProbe(int32_t n = 500, double width = 500) : ProbeStraight(1)
    {
        number = n;
        GetDim(0)->value = width;
    }
    int32_t GetEndCode(int32_t end) override { return end == 0 ? endZeroDim : ProbeStraight::GetEndCode(end); }
    double GetCentreLineLength() override { return GetDim(2)->value; }
    void Build3D(Pattern3D* model) override
    {
        ++builds;
        PatternCache* cache = PatternCache::Instance();
        // Copied while the build runs, because a private MakeModel3D puts the switches back before
        // it returns.
        sharingSeen = cache->cachedBuild;
        annotateSeen = cache->annotateCached;
        model->AddTriangle(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(0, 1, 0), 7);
    }

    int32_t endZeroDim = 2;
    int32_t builds = 0;
    int32_t sharingSeen = -1;
    int32_t annotateSeen = -1;
};

class PatternCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProbe();
        cache = PatternCache::Instance();
        cache->Purge();
        cache->enabled = 1;
        cache->cachedBuild = 1;
        cache->annotateCached = 1;
        // Reset after the purge, since models still filed from earlier would count as deleted by
        // this test.
        g_modelsDeleted = 0;
    }
    void TearDown() override
    {
        cache->Purge();
        cache->enabled = 1;
        cache->cachedBuild = 1;
        cache->annotateCached = 1;
    }

    // Files a counted model for the pattern.
    void FileCounted(Pattern& p)
    {
        // The model has to be set before Register, which files the one the pattern holds. A failed
        // ASSERT leaves only this helper; the calling test goes on.
        p.model3D = new CountedModel;
        ASSERT_EQ(1, cache->Register(&p));
    }

    PatternCache* cache = nullptr;
};

TEST_F(PatternCacheTest, EqualBendsShareOneModelUntilTheLastLeaves)
{
    auto first = std::make_unique<CacheProbe>();
    auto second = std::make_unique<CacheProbe>();
    first->pathPoints.InsertAt(Point3D(1, 2, 3), -1);
    EXPECT_EQ(1, first->MakeModel3D());
    EXPECT_EQ(2, second->MakeModel3D());
    EXPECT_EQ(0, second->builds);
    ASSERT_NE(nullptr, first->model3D);
    EXPECT_EQ(first->model3D, second->model3D);
    ASSERT_EQ(1, cache->EntryCount());
    // The pattern that joined last is the owner, and the model points back to it. The entry
    // pointer is stale once both patterns are gone.
    PatternCacheEntry* entry = cache->EntryAt(0);
    EXPECT_EQ(second.get(), entry->Owner());
    EXPECT_EQ(second.get(), entry->model->GetPattern());
    ASSERT_EQ(1, second->pathPoints.Count());
    EXPECT_EQ(3.0, second->pathPoints.At(0).z);

    // Building again leaves and rejoins the entry without a build.
    EXPECT_EQ(2, second->MakeModel3D());
    EXPECT_EQ(2, entry->patterns.Count());

    // The owner goes first here. Owner and the model's back pointer must fall back to the
    // remaining user, or they would point to a deleted pattern.
    second.reset();
    ASSERT_EQ(1, cache->EntryCount());
    EXPECT_EQ(first.get(), entry->Owner());
    EXPECT_EQ(first.get(), first->model3D->GetPattern());
    first.reset();
    EXPECT_EQ(0, cache->EntryCount());
}

TEST_F(PatternCacheTest, LastUserDeletesTheSharedModelExactlyOnce)
{
    auto a = std::make_unique<CacheProbe>();
    auto b = std::make_unique<CacheProbe>();
    FileCounted(*a);
    // Lookup also enters b as a user; otherwise the release of a would leave the entry empty.
    b->model3D = cache->Lookup(b.get());
    ASSERT_EQ(a->model3D, b->model3D);
    // 0 means that others still use the model. Release clears the pointer in a, so destroying a
    // afterwards cannot delete the model under b.
    EXPECT_EQ(0, cache->Release(a.get()));
    EXPECT_EQ(nullptr, a->model3D);
    EXPECT_EQ(b.get(), cache->EntryAt(0)->First());
    a.reset();
    EXPECT_EQ(0, g_modelsDeleted);
    b.reset();
    EXPECT_EQ(1, g_modelsDeleted);
    EXPECT_EQ(0, cache->EntryCount());

    CacheProbe loose;
    EXPECT_EQ(-1, cache->Release(&loose));  // no model
    loose.model3D = new CountedModel;
    EXPECT_EQ(-1, cache->Release(&loose));  // a model of its own
}

TEST_F(PatternCacheTest, SharedModelSurvivesUsersBuildingWithSharingOff)
{
    CacheProbe a, b;
    FileCounted(a);
    EXPECT_EQ(2, b.MakeModel3D());
    cache->cachedBuild = 0;
    EXPECT_EQ(1, b.MakeModel3D());
    EXPECT_EQ(0, cache->cachedBuild);
    EXPECT_EQ(0, g_modelsDeleted);
    EXPECT_NE(a.model3D, b.model3D);
    ASSERT_EQ(1, cache->EntryCount());
    EXPECT_EQ(1, cache->EntryAt(0)->patterns.Count());
    EXPECT_EQ(nullptr, cache->FindEntry(b.model3D));  // b's own model, not filed
}

TEST_F(PatternCacheTest, PrivateBuildRestoresBothSwitches)
{
    struct Case { int32_t useCache, annotate; };
    // A private build sees useCache as cachedBuild and runs with annotation on in all four cases.
    // So {0, 0} records sharing 0 and annotation 1, and leaves cachedBuild at 1 and annotateCached
    // at 0.
    const Case cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const Case& c : cases) {
        cache->annotateCached = c.annotate;
        CacheProbe p;
        MakeModelArgs args;
        args.privateModel = 1;
        args.useCache = c.useCache;
        EXPECT_EQ(1, p.MakeModel3D(args));
        EXPECT_EQ(1, p.annotateSeen);
        EXPECT_EQ(c.useCache, p.sharingSeen);
        EXPECT_EQ(c.annotate, cache->annotateCached) << c.useCache;
        EXPECT_EQ(1, cache->cachedBuild);
        EXPECT_EQ(0, cache->EntryCount());  // private models are never filed
    }
    // A later shared build annotates only when asked to.
    cache->annotateCached = 0;
    CacheProbe shared;
    EXPECT_EQ(1, shared.MakeModel3D());
    EXPECT_EQ(0, shared.annotateSeen);
    EXPECT_EQ(1, cache->EntryCount());
}

TEST_F(PatternCacheTest, PrivateBuildKeepsTheSharedModelOfOthers)
{
    CacheProbe a, b;
    FileCounted(a);
    EXPECT_EQ(2, b.MakeModel3D());
    MakeModelArgs privateBuild;
    privateBuild.privateModel = 1;
    // b is a user of a's model at this point. It must drop out before its private build, which
    // leaves a as the one user and deletes nothing.
    EXPECT_EQ(1, b.MakeModel3D(privateBuild));
    EXPECT_EQ(0, g_modelsDeleted);
    EXPECT_EQ(1, cache->EntryAt(0)->patterns.Count());
}

TEST_F(PatternCacheTest, CacheableByKind)
{
    struct Case { int32_t number; double length; int32_t endDim; bool cacheable; };
    // Number 40 passes at 1000.0 and 1234.5 but not at 1000.05 or 1234.56, so its length must fall
    // on a tenth. Number 500 passes at 1000.05. The end codes -1 and 9 also rule number 40 out,
    // and the last five numbers fail at a plain 500.
    const Case cases[] = {
        {40, 1000.0, 2, true},   {40, 1000.05, 2, false}, {40, 1234.5, 2, true},
        {40, 1234.56, 2, false}, {40, 1000.0, -1, false}, {40, 1000.0, 9, false},
        {2041, 999.9, 2, true},  {500, 1000.05, 2, true}, {873, 500, 2, false},
        {2873, 500, 2, false},   {1108, 500, 2, false},   {3108, 500, 2, false},
        {1181, 500, 2, false},
    };
    for (const Case& c : cases) {
        CacheProbe p(c.number);
        p.GetDim(2)->value = c.length;
        p.endZeroDim = c.endDim;
        EXPECT_EQ(c.cacheable, p.IsCacheable()) << c.number << " " << c.length;
    }
    CacheProbe a(40), b(40);
    a.GetDim(2)->value = b.GetDim(2)->value = 1000.05;
    a.MakeModel3D();
    EXPECT_EQ(1, b.MakeModel3D());
    EXPECT_EQ(0, cache->EntryCount());
}

TEST_F(PatternCacheTest, KeyComparesNumberDimsAndOptions)
{
    CacheProbe a;
    CacheProbe sameNumberOtherWidth(500, 501);
    CacheProbe otherNumber(501);
    CacheProbe otherOption;
    otherOption.GetOption(0)->value = 3;
    CacheProbe extraDim;
    extraDim.dims.InsertAt(new PatternDim(-1, 1, 1), -1);
    EXPECT_TRUE(Pattern::SharesModelWith(&a, &a));
    EXPECT_FALSE(Pattern::SharesModelWith(&sameNumberOtherWidth, &a));
    EXPECT_FALSE(Pattern::SharesModelWith(&otherNumber, &a));
    EXPECT_FALSE(Pattern::SharesModelWith(&otherOption, &a));
    EXPECT_FALSE(Pattern::SharesModelWith(&extraDim, &a));
    EXPECT_FALSE(Pattern::SharesModelWith(nullptr, &a));
    CacheProbe flexA(873), flexB(873);
    EXPECT_FALSE(Pattern::SharesModelWith(&flexA, &flexB));
}

TEST_F(PatternCacheTest, ToleranceFollowsTheUnitSystem)
{
    VokDatabase* db = VokDatabase::Get();
    struct Case { int32_t units; int32_t builds; };
    // The widths 20.0 and 20.0005 count as equal in metric units, so b joins and builds nothing.
    // Imperial units have a tighter tolerance, so b builds once.
    const Case cases[] = {{SetupInfo::UnitsMetric, 0}, {SetupInfo::UnitsImperial, 1}};
    for (const Case& c : cases) {
        ScopedValue<int32_t> units(db->setup.unitSystem, c.units);
        cache->Purge();
        CacheProbe a(500, 20.0), b(500, 20.0005);
        a.MakeModel3D();
        b.MakeModel3D();
        EXPECT_EQ(c.builds, b.builds) << c.units;
    }
}

TEST_F(PatternCacheTest, ValuesOnEitherSideOfAnIndexBorderStillShare)
{
    // Near 499.7629 the index changes cell; the two widths are within the
    // metric tolerance of each other.
    const double widths[][2] = {{499.7625, 499.7633}, {499.7633, 499.7625}, {-0.2375, -0.2368}};
    // The first two pairs cross the border upward and downward, the third tries negative values. A
    // lookup that searched only the cell of its own width would miss the entry and answer 1.
    for (const auto& w : widths) {
        cache->Purge();
        CacheProbe a(500, w[0]), b(500, w[1]);
        a.MakeModel3D();
        EXPECT_EQ(2, b.MakeModel3D()) << w[0] << " " << w[1];
    }
}

TEST_F(PatternCacheTest, ChangedSegmentsPerCircleFileANewEntry)
{
    VokDatabase* db = VokDatabase::Get();
    CacheProbe a, b;
    a.MakeModel3D();
    {
        // b has the same dims as a, but a model made with another segment count must not be
        // reused, so both entries stand side by side.
        ScopedValue<int32_t> divisions(db->takeOff.circleDivisions, db->takeOff.circleDivisions + 12);
        EXPECT_EQ(1, b.MakeModel3D());
        EXPECT_EQ(2, cache->EntryCount());
    }
}

TEST_F(PatternCacheTest, DisableIsRefusedWhileAModelHasTwoUsers)
{
    CacheProbe a, b;
    a.MakeModel3D();
    // One user is no obstacle: Disable answers 1 and clears the switch. With b as second user it
    // answers 0 and leaves the switch on.
    EXPECT_EQ(1, cache->Disable());
    EXPECT_EQ(0, cache->enabled);
    cache->enabled = 1;
    b.MakeModel3D();
    EXPECT_EQ(0, cache->Disable());
    EXPECT_EQ(1, cache->enabled);

    // Switched off: nothing is filed or shared, but members still leave.
    cache->Release(&b);
    EXPECT_EQ(1, cache->Disable());
    CacheProbe c;
    EXPECT_EQ(1, c.MakeModel3D());
    EXPECT_EQ(0, cache->Register(&c));
    EXPECT_EQ(1, cache->EntryCount());
}

TEST_F(PatternCacheTest, InitReadsTheRegistrySwitch)
{
    const char16_t* sub = u"Software\\PatternCacheTest\\COMMON";
    const VokText path(u"HKEY_CURRENT_USER\\Software\\PatternCacheTest\\COMMON");
    // Removes a key left by an interrupted run, or the first check would not meet the missing-key
    // case.
    RegDeleteKeyW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(sub));
    cache->enabled = 0;
    cache->Init(path);
    EXPECT_EQ(1, cache->enabled);  // no key

    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(sub), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    struct Case { DWORD value; int32_t enabled; };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{7, 1}}) {
        RegSetValueExW(key, reinterpret_cast<LPCWSTR>(u"CachePatterns"), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&c.value), sizeof(c.value));
        cache->Init(path);
        EXPECT_EQ(c.enabled, cache->enabled) << c.value;
    }
    RegCloseKey(key);
    RegDeleteKeyW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(sub));
}

TEST_F(PatternCacheTest, ReportCountsPatternsAndSavings)
{
    CacheProbe a, b, c, d(501);
    a.MakeModel3D();
    b.MakeModel3D();
    c.MakeModel3D();
    d.MakeModel3D();
    d.model3D->AddTriangle(Point3D(0, 0, 0), Point3D(0, 0, 1), Point3D(0, 1, 0), 7);
    const VokText report = cache->FormatReport();
    // Three patterns of number 500 share a model of one face; 501 has its own of two. Four
    // patterns use two models, which saves 2 patterns and 2 faces. Efficiency is saved over total
    // plus saved: 2 / (4 + 2) = 33.3% and 2 / (3 + 2) = 40.0%.
    const VokText expected(u"\n  500  pats:     3    faces:     1     defs:    0"
                           u"\n  501  pats:     1    faces:     2     defs:    0"
                           u"\n\nTotals pats:       4  faces:       3   defs:      0"
                           u"\nSaved pats :       2  faces:       2   defs:      0"
                           u"\nEfficiency :    33.3% faces:    40.0%  defs:    0.0%");
    EXPECT_TRUE(report.EqualsExact(expected)) << VokTestNarrow(report.CStr());
    cache->Report();
}

TEST_F(PatternCacheTest, PurgeClearsMembersUnlessAJobIsOpen)
{
    CacheProbe a, b;
    FileCounted(a);
    b.MakeModel3D();
    // With true the purge leaves the entry alone. The plain call deletes the shared model once for
    // both users and clears both pointers.
    cache->Purge(true);
    EXPECT_EQ(1, cache->EntryCount());
    cache->Purge();
    EXPECT_EQ(0, cache->EntryCount());
    EXPECT_EQ(1, g_modelsDeleted);
    EXPECT_EQ(nullptr, a.model3D);
    EXPECT_EQ(nullptr, b.model3D);
}

TEST_F(PatternCacheTest, TenThousandDistinctPatternsFileAndShare)
{
    const int32_t n = 10000;
    std::vector<std::unique_ptr<CacheProbe>> built, equal;
    for (int32_t i = 0; i < n; ++i) {
        // Widths run from 100.0 to 5099.5 in steps of 0.5, far beyond the tolerance, so no two of
        // the first set may share.
        built.push_back(std::make_unique<CacheProbe>(500, 100.0 + i * 0.5));
        built.back()->MakeModel3D();
    }
    for (int32_t i = 0; i < n; ++i) {
        equal.push_back(std::make_unique<CacheProbe>(500, 100.0 + i * 0.5));
        ASSERT_EQ(2, equal.back()->MakeModel3D()) << i;
        ASSERT_EQ(built[size_t(i)]->model3D, equal.back()->model3D);
    }
    EXPECT_EQ(n, cache->EntryCount());
    equal.clear();
    built.clear();
    EXPECT_EQ(0, cache->EntryCount());
}

} // namespace
