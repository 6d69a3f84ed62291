/*
 * Tests how specifications reach an item, and how an item gets its product table back from its own
 * file. The first fixture fills a database with rules, builds items on a rectangular probe and
 * checks what updating, checking and fitting do to gauge, connectors and insulation. Message boxes
 * go to a handler that records them and answers at once, so no test waits for a user. The second
 * fixture adds a temporary folder in which items are saved and read again. Database and message
 * handler are shared state that each test must hand back.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "core/UiMessage.h"
#include "database/DbValues.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/cad/CatItemEntry.h"
#include "database/cad/CatLibList.h"
#include "database/cad/DimOptDef.h"
#include "design/DesignEndRecord.h"
#include "design/ProductRegistry.h"
#include "item/ConnDef.h"
#include "item/DecoilerInfo.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// A rectangular straight whose two ends are declared with the item's set-up.
class SpecProbe : public ProbeStraight
{
public:
    explicit SpecProbe(int32_t n = 4714) : ProbeStraight(n)
    {
        // The ends are declared by SetUpConnectors when the item is set up, so none may be left
        // over from the base probe.
        DeleteEndDimPairs();
        endCodes.RemoveAll();
        category = CategoryRectangular;
    }
    bool ResetsEndsOnAttach() override { return true; }
    void SetUpConnectors() override
    {
        AddConnector(0, 1, 1, 11, u"End", 1);
        AddConnector(0, 1, 1, 12, u"End", 1);
    }
};

// A rule for items of the category up to width wide in material 0.
SpecCauseEffect* SpecTestRule(SpecInfo& spec, int32_t category, double width,
                              std::vector<std::pair<int32_t, double>> values)
{
    // The rule belongs to the specification that created it; the caller gets the pointer only for
    // further changes.
    SpecCauseEffect* rule = spec.AddRule(-1);
    rule->ValueOf(SpecField::Category) = category;
    rule->ValueOf(SpecField::Width) = width;
    // GetCondition returns a pointer that can be null, so the material is set only where the rule
    // has such a condition.
    if (SpecCause* m = rule->GetCondition(SpecField::Material))
        m->value = 0;
    for (const auto& v : values)
        rule->ValueOf(v.first) = v.second;
    return rule;
}

// The handler is a plain function without a context argument, so what it records has to live
// outside the fixture.
std::vector<UiMessageRequest> specTestBoxes;
std::vector<std::u16string> specTestBoxTexts;

int32_t SpecTestAnswerBox(const UiMessageRequest& request)
{
    specTestBoxes.push_back(request);
    // The request holds only a pointer to its text, which need not outlive the call, so the
    // characters are copied. A null text is stored as an empty string to keep both vectors the
    // same length.
    specTestBoxTexts.push_back(request.text ? request.text : u"");
    return IDOK;
}

class ItemSpecTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = VokDatabase::GetCurrentOverride();
        // Setting a handler returns the one it replaces, which TearDown needs to put it back.
        previousBox = SetUiMessageHandler(&SpecTestAnswerBox);
        VokDatabase::RegisterStoredClasses();
        RegisterItemClasses();
        RegisterProbe();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        // The vectors outlive the fixture, so entries of an earlier test have to go before this
        // one starts.
        specTestBoxes.clear();
        specTestBoxTexts.clear();
    }
    void TearDown() override
    {
        VokDatabase::SetCurrent(previous);
        SetUiMessageHandler(previousBox);
    }

    // An item of material 0 on a 500 x 300 probe, set up once.
    static ItemStruct* MakeItem(int32_t specification)
    {
        // The caller owns the item and deletes it.
        ItemStruct* item = new ItemStruct();
        item->pattern = new SpecProbe();
        item->pattern->SetItem(item);
        item->material = 0;
        item->gauge = 0;
        item->specification = specification;
        return item;
    }

    // Returns the index to store in an item's specification. The default category 2 fits the
    // rectangular probe, and the limit of 1000 covers its width of 500. The database list takes
    // the new object; the tests do not delete it.
    int32_t AddItemSpec(std::vector<std::pair<int32_t, double>> values, int32_t category = 2)
    {
        SpecInfo* spec = new SpecInfo(SpecInfo::KindItem, u"Galv");
        SpecTestRule(*spec, category, 1000, std::move(values));
        return database.specs.Add(spec);
    }

    VokDatabase database;
    VokDatabase* previous = nullptr;
    UiMessageHandler previousBox = nullptr;
};

} // namespace

TEST_F(ItemSpecTest, UpdateGivesTheItemWhatItsSpecificationDemands)
{
    // Neither 2 nor 7 is what the item starts with, so both have to come from the rule. The update
    // first declares the ends and then applies the specification, which is why both connectors
    // already exist to receive the 7.
    const int32_t spec = AddItemSpec({{SpecField::Gauge, 2}, {SpecField::Connector, 7}});
    ItemStruct* item = MakeItem(spec);
    ASSERT_TRUE(item->UpdateItem(false, 0));
    EXPECT_EQ(2, item->gauge);
    ASSERT_EQ(2, item->connectors.Count());
    EXPECT_EQ(7, item->connectors.Items()[0]->connector);
    EXPECT_EQ(7, item->connectors.Items()[1]->connector);

    // Another specification on the next update; locked values stay.
    const int32_t other = AddItemSpec({{SpecField::Gauge, 3}, {SpecField::Connector, 9}});
    // The new rule asks for gauge 3 and connector 9. The locked gauge stays at 2 and the locked
    // second connector at 7, so only the first connector moves to 9.
    item->specification = other;
    item->gaugeLock = 1;
    item->connectors.Items()[1]->locked = 1;
    ASSERT_TRUE(item->UpdateItem(false, 0));
    EXPECT_EQ(2, item->gauge);
    EXPECT_EQ(9, item->connectors.Items()[0]->connector);
    EXPECT_EQ(7, item->connectors.Items()[1]->connector);
    // The connectors still carry the pattern's end sizes.
    EXPECT_DOUBLE_EQ(500, item->connectors.Items()[0]->width);
    EXPECT_DOUBLE_EQ(300, item->connectors.Items()[0]->depth);
    delete item;
}

TEST_F(ItemSpecTest, CheckAgainstTheSpecification)
{
    const int32_t fits = AddItemSpec({{SpecField::Gauge, 2}});
    // Category 4 does not fit the rectangular probe, so this specification has no rule for the
    // item.
    const int32_t roundOnly = AddItemSpec({{SpecField::Gauge, 2}}, 4);
    // Only the address is used, as a recognisable owner for the message box; nothing here treats
    // it as a real window.
    int window = 0;
    struct Case {
        int32_t specification;
        void* window;
        bool passes;
        bool box;
    };
    const Case cases[] = {
        {0, nullptr, true, false},               // no specification
        {fits, nullptr, true, false},
        {roundOnly, nullptr, false, false},      // refused, no window: fails
        {roundOnly + 5, nullptr, false, false},  // missing entry
        {roundOnly, &window, true, true},        // shown on the window, passes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.specification);
        ItemStruct* item = MakeItem(c.specification);
        // The ends must be declared first, because the connector of end 0 is read just below.
        ASSERT_TRUE(item->SetUpFromPattern(false, false));
        item->description = u"Duct A";
        const int32_t gauge = item->gauge;
        const int32_t connector = item->connectors.Items()[0]->connector;
        // Emptied right before the check, so that the count covers this call alone and not earlier
        // cases or the set-up.
        specTestBoxes.clear();
        specTestBoxTexts.clear();
        // With a window the refusal is reported in a box and the check passes; without one the
        // caller learns of it only by the false result.
        EXPECT_EQ(c.passes, item->CheckSpecification(c.window));
        ASSERT_EQ(c.box ? 1u : 0u, specTestBoxes.size());
        if (c.box) {
            EXPECT_EQ(4, specTestBoxes[0].messageId);
            EXPECT_EQ(&window, specTestBoxes[0].owner);
            EXPECT_NE(0u, specTestBoxes[0].flags & MB_ICONWARNING);
            EXPECT_NE(std::u16string::npos,
                      specTestBoxTexts[0].find(item->GetDisplayName().CStr()));
        }
        // A check never changes the item.
        EXPECT_EQ(c.specification, item->specification);
        EXPECT_EQ(gauge, item->gauge);
        EXPECT_EQ(connector, item->connectors.Items()[0]->connector);
        delete item;
    }
}

TEST_F(ItemSpecTest, FittingAppliesTheSpecificationItTakes)
{
    const int32_t spec = AddItemSpec({{SpecField::Gauge, 4}});
    struct Case {
        const char* what;
        int32_t ends;
        bool taken;
    };
    const Case cases[] = {
        {"end count differs: nothing taken", 3, false},
        {"second end of another shape: taken and kept", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemStruct* item = MakeItem(0);
        ASSERT_TRUE(item->UpdateItem(false, 0));
        const double width = item->pattern->GetDim(0)->value;
        DesignEndRecord d;
        d.specification = spec;
        d.specLock = 3;
        for (int32_t i = 0; i < c.ends; ++i)
            d.AddEnd(i, Size2D(800, 400), i == 1 ? 2 : 1, 0);
        // The call returns false in both cases, so the result does not tell whether the
        // specification was taken. With three ends against the item's two nothing changes; with
        // matching counts but a different second shape the specification and its gauge 4 stay on
        // the item.
        EXPECT_FALSE(item->FitToDescription(d, nullptr));
        EXPECT_EQ(c.taken ? spec : 0, item->specification);
        EXPECT_EQ(c.taken ? 4 : 0, item->gauge);
        // The description asks for 800 x 400, but a fit that fails must leave the pattern's own
        // width as it was.
        EXPECT_DOUBLE_EQ(width, item->pattern->GetDim(0)->value);
        delete item;
    }
}

TEST_F(ItemSpecTest, SpecialInsulationNumberTakesTheInsulationOff)
{
    for (const bool materialLocked : {false, true}) {
        SCOPED_TRACE(materialLocked);
        ItemStruct* item = MakeItem(0);
        // This number stands for no entry in the database; applying it clears the insulation and
        // the skin.
        item->insSpec = DbValue::SpecialSpec;
        item->insulation.status = InsulationInfo::StatusInside;
        item->insulation.material = 3;
        item->insulation.gauge = 1;
        item->insulation.materialLock = materialLocked ? 1 : 0;
        item->skinMaterial = 2;
        item->ApplySpecifications(true);
        EXPECT_EQ(0, item->doubleWall);
        EXPECT_EQ(-1, item->skinMaterial);
        EXPECT_EQ(InsulationInfo::StatusOff, item->insulation.status);
        // The material lock protects the material only: 3 survives, while the status still goes to
        // off.
        EXPECT_EQ(materialLocked ? 3 : -1, item->insulation.material);
        delete item;
    }
}

TEST_F(ItemSpecTest, DecoilerWidthOnlyForCoilMadeItems)
{
    struct Case {
        int32_t patternNumber;
        double width;
        bool force;
        bool fixedBefore;
        bool record;
        double expected;
    };
    const Case cases[] = {
        {1, 900, false, false, true, 900},    // a straight takes it
        {33, 900, false, false, true, 900},   // and the coil patterns
        {1, 900, false, true, true, 400},     // a fixed width stays
        {1, 900, true, true, true, 900},      // unless forced
        {1, 0, false, false, false, 0},       // no width: the record goes
        {4714, 900, false, false, false, 0},  // another fitting: the record goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patternNumber);
        ItemStruct item;
        item.pattern = new SpecProbe(c.patternNumber);
        item.pattern->SetItem(&item);
        item.decoiler = new DecoilerInfo();
        // The old width of 400 differs from the 900 asked for, so the result shows whether the new
        // width was taken or the old one kept.
        item.decoiler->coilWidth = 400;
        item.decoiler->widthFixed = c.fixedBefore ? 1 : 0;
        item.SetDecoilerWidth(c.width, false, c.force);
        // Without a width, or for a pattern that is not made from coil, the whole record is taken
        // away and the pointer becomes null, so the fields may be read only when a record is
        // expected.
        ASSERT_EQ(c.record, item.decoiler != nullptr);
        if (c.record) {
            EXPECT_DOUBLE_EQ(c.expected, item.decoiler->coilWidth);
            // The conditional binds more loosely than the or, so 1 is expected when either flag is
            // set. In the forced row the width changes from 400 to 900 and remains fixed.
            EXPECT_EQ(c.force || c.fixedBefore ? 1 : 0, item.decoiler->widthFixed);
        }
    }
}

// ---- the product from the item's own file ---------------------------------------------------

namespace {

CatLibList* SpecTestProductTable()
{
    CatLibList* list = new CatLibList();
    list->revision = u"R1";
    // The table has one dimension, so the template and each entry carry exactly one value for it.
    // Position -1 appends, which makes "Grille 200" entry 0 and "Grille 300" entry 1.
    list->templateEntry.dimValues.InsertAt(0.0, -1);
    list->dimDefs.InsertAt(new DimOptDef(4, 1), -1);
    for (double width : {200.0, 300.0}) {
        CatItemEntry* entry = new CatItemEntry();
        // The cast is required, since %i reads an integer and the width is a double.
        entry->name.Format(u"Grille %i", int32_t(width));
        entry->dimValues.InsertAt(width, -1);
        list->entries.InsertAt(entry, -1);
    }
    return list;
}

class ItemProductFileTest : public ItemSpecTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because saving and loading items needs the registered
        // classes and the current database.
        ItemSpecTest::SetUp();
        char16_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, reinterpret_cast<WCHAR*>(temp));
        folder = temp;
        folder.ReplaceChar(u'\\', u'/');
        // The process id keeps test runs going on at the same time out of each other's folder. The
        // closing slash lets a file name be appended directly.
        folder.AppendFormat(u"itemspec_test_%u/", unsigned(GetCurrentProcessId()));
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(folder.CStr()), nullptr);
    }
    void TearDown() override
    {
        // RemoveDirectoryW removes only an empty folder, so the files go first. Names a test never
        // wrote simply fail to delete, so one list serves all tests.
        for (const char16_t* name : {u"Grille.ITM", u"Plain.ITM", u"Cut.ITM"}) {
            const VokText file = folder + name;
            DeleteFileW(reinterpret_cast<const WCHAR*>(file.CStr()));
        }
        RemoveDirectoryW(reinterpret_cast<const WCHAR*>(folder.CStr()));
        ItemSpecTest::TearDown();
    }

    // Saves an item of that name, product-linked with a table when asked.
    void SaveItem(const char16_t* name, bool linked, bool withProduct)
    {
        // A local item, gone when the helper returns, so it no longer uses the product when the
        // file is read back.
        ItemStruct item;
        item.description = u"Grille 200";
        item.productLinked = linked ? 1 : 0;
        if (withProduct)
            item.SetProduct(SpecTestProductTable(), false);
        ASSERT_TRUE(item.SaveFile((folder + name).CStr(), 0));
    }

    // A product-linked item without a product that names the file.
    void PointAt(ItemStruct& item, const char16_t* name)
    {
        item.productLinked = 1;
        item.description = u"Grille 200";
        item.path = folder;
        // The tests pass the name without extension, although the file on disk ends in .ITM; the
        // loading side has to add it.
        item.fileName = name;
    }

    VokText folder;
};

} // namespace

TEST_F(ItemProductFileTest, TheItemFileGivesTheProductBack)
{
    SaveItem(u"Grille.ITM", true, true);
    ItemStruct item;
    PointAt(item, u"Grille");
    // The item starts with no product, so the two entries found below can only come from the saved
    // file.
    ASSERT_TRUE(item.RefreshProductFromFile());
    ASSERT_NE(nullptr, item.product);
    EXPECT_EQ(2, item.product->EntryCount());
    EXPECT_EQ(VokText(u"Grille 200"), item.product->GetEntry(0)->name);
    // The loaded copy is gone: the item holds the only use.
    EXPECT_EQ(1, ProductRegistry::Instance().UseCount(item.product));

    // An update fetches a missing product before it looks the entry up.
    ItemStruct updated;
    PointAt(updated, u"Grille");
    updated.UpdateItem(false, 0);
    ASSERT_NE(nullptr, updated.product);
    // Comparing addresses is intended: equal tables loaded by two items are shared through the
    // registry and not held twice.
    EXPECT_EQ(item.product, updated.product);   // the pooled table
}

TEST_F(ItemProductFileTest, NoProductFromAFileThatGivesNone)
{
    SaveItem(u"Grille.ITM", true, true);
    SaveItem(u"Plain.ITM", false, true);   // the file's item is not linked
    // A damaged copy of the good file.
    {
        HANDLE in = CreateFileW(reinterpret_cast<const WCHAR*>((folder + u"Grille.ITM").CStr()),
                                GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, in);
        // The string serves as a plain byte buffer, sized beforehand because ReadFile writes into
        // it directly.
        std::string bytes(GetFileSize(in, nullptr), '\0');
        DWORD n = 0;
        ReadFile(in, bytes.data(), DWORD(bytes.size()), &n, nullptr);
        CloseHandle(in);
        HANDLE out = CreateFileW(reinterpret_cast<const WCHAR*>((folder + u"Cut.ITM").CStr()),
                                 GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, out);
        // Writing only half of the bytes gives a file that starts correctly and breaks off in the
        // middle.
        WriteFile(out, bytes.data(), DWORD(bytes.size() / 2), &n, nullptr);
        // The handle was opened with share mode 0, so the file could not be opened for loading
        // while it is still held here.
        CloseHandle(out);
    }
    struct Case {
        const char16_t* file;
        bool linked;
        const char* why;
    };
    const Case cases[] = {
        {u"None", true, "missing"},
        {u"Cut", true, "damaged"},
        {u"Plain", true, "the file's item has no product link"},
        {u"Grille", false, "this item has no product link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ItemStruct item;
        PointAt(item, c.file);
        item.productLinked = c.linked ? 1 : 0;
        // A marker value: if a failed refresh copied anything of the loaded item into this one,
        // the 5 would be lost.
        item.material = 5;
        EXPECT_FALSE(item.RefreshProductFromFile());
        EXPECT_EQ(nullptr, item.product);
        EXPECT_EQ(VokText(u"Grille 200"), item.description);
        EXPECT_EQ(5, item.material);
        // A missing or damaged file is not noted on the item either; the false result is the only
        // sign.
        EXPECT_TRUE(item.loadFailedPath.IsEmpty());
    }
}
