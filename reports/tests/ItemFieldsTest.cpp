/*
 * Checks what report fields print for one fully filled item and how the field dictionary is built.
 * ItemFieldsTest fills a test database, an item and a job that refer to its entries, ties both to
 * a ReportContext and builds the shared DataDictionary. A test then looks a field up by number,
 * gives it the context and compares its text or number, at times after changing the item, the job
 * or the ReportProperties. The DataDictionaryBuild tests work without that fixture and build the
 * dictionary themselves. The dictionary is one shared instance, so both kinds clear it when done.
 */
#include "testing/VokTest.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/UserInfo.h"
#include "core/RGBColour.h"
#include "core/UiText.h"
#include "core/wSystemTime.h"
#include "database/ItemSectionInfo.h"
#include "estimating/CostVariation.h"
#include "estimating/PriceList.h"
#include "estimating/ProductEntry.h"
#include "estimating/SupplierGroupDatabase.h"
#include "database/SectionDatabase.h"
#include "database/SpecInfo.h"
#include "database/ancillaries/FreeAncillaryEntry.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/tests/DatabaseTestSupport.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/tests/FlatTestParts.h"
#include "item/CadPosInfo.h"
#include "item/ConnDef.h"
#include "item/DecoilerInfo.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/JobItemObject.h"
#include "item/SeamDef.h"
#include "item/SilencerDef.h"
#include "job/document/ManualNestJob.h"
#include "patterns/base/Pattern.h"
#include "patterns/specials/HosePipe.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/ItemVariationObject.h"
#include "reports/layout/JobDataObjects.h"
#include "reports/layout/LayoutValueObjects.h"
#include "reports/layout/ReportContext.h"
#include "reports/layout/ReportProperties.h"

namespace {

// A pattern that answers fixed figures: lengths in mm, areas in mm².
class FigurePattern : public Pattern
{
public:
    // Field 286 is expected to give this number back.
    FigurePattern() { number = 866; }
    uint32_t ClassId() const override { return 97000077; }
    double GetArea() override { return 2.5e6; }
    double GetArea2() override { return 1.5e6; }
    // Each size code has its own figure, so a field that asks for the wrong code shows a wrong
    // number: code 4 gives 400 here and 40 from GetSize2.
    double GetSize(int32_t code) override { return 100.0 * code; }
    double GetSize2(int32_t code) override { return 10.0 * code; }
    const char16_t* GetShortName() override { return u"RB"; }
    double GetLength() override { return 1200; }
    double GetCentreLineLength() override { return 1250; }
    double GetAngle() override { return 45; }
    double GetLengthOrAngle(int32_t* isLength) override
    {
        // The caller may pass null when it does not care which kind it gets. With angleForm set
        // the answer is 30 flagged as an angle, otherwise 900 flagged as a length.
        if (isLength)
            *isLength = angleForm ? 0 : 1;
        return angleForm ? 30 : 900;
    }
    int32_t GetCategory2() override { return 3; }
    double GetVolume() override { return 0.75; }

    bool angleForm = false;
};

// Adds a sheet material with a single gauge and stores its database index in *index, the number by
// which the item refers to it. The note becomes the name plus " sheet", which the name-form test
// sees as the description: "Galv" gives "Galv sheet". The gauge goes into the material before the
// material goes into the database, so gauge index 0 is valid for each material made here.
GaugeDef* AddMaterial(VokDatabase& db, const char16_t* name, const char16_t* code, double thickness,
                      int32_t* index)
{
    MaterialDef* material = new MaterialDef(MaterialDef::KindSheet);
    material->name = name;
    material->code = code;
    material->category = u"Category";
    material->note = name;
    material->note += u" sheet";
    material->density = 8000;
    GaugeDef* gauge = new GaugeDef(thickness, 0);
    gauge->price = 2.5;
    material->AddGauge(gauge);
    *index = db.materials.AddMaterial(material);
    return gauge;
}

std::string Narrow(const VokText& text)
{
    return VokTestNarrow(text.CStr());
}

// Every item field of the dictionary over one item that has every record
// the fields read: two skins, insulation, ends, a seam, a coil record, a
// silencer, a position, a status history, a pattern and a job.
class ItemFieldsTest : public ::testing::Test
{
protected:
    // The database entries come first because the item stores the numbers they return. The costing
    // runs once the material, the part and the pattern are in place, since it works from the item
    // as it stands at that moment.
    void SetUp() override
    {
        RegisterItemClasses();
        VokDatabase& db = installed.Database();
        AddMaterial(db, u"Galv", u"G1", 1.0, &m_main);
        AddMaterial(db, u"Alu", u"A1", 0.8, &m_skin);
        AddMaterial(db, u"Wool", u"W1", 25, &m_wool);
        const int32_t spec = db.specs.Add(new SpecInfo(SpecDatabase::KindItem, u"Low pressure"));
        db.specs.GetSpec(spec, true)->text = u"LP text";
        const int32_t insSpec =
            db.insulationSpecs.Add(new SpecInfo(SpecDatabase::KindInsulation, u"Lagged"));
        const int32_t section = db.jobSections->AddSection();
        db.jobSections->GetSection(section, true)->name = u"Level 2";
        const int32_t service = db.services->services.AddNew();
        ServiceType* serviceEntry = db.services->services.FindService(service);
        serviceEntry->name = u"Supply";
        serviceEntry->prefix = u"SA";
        const int32_t status = db.services->statuses.AddNew(u"Issued", 1);
        const int32_t type = db.services->serviceTypes.AddNew(u"Air", 1);
        // AddNew returns an id, not a place in the list, so it goes through IndexOfId before At.
        // The density comes back in field 5303 as volume times density, 0.75 * 1.2 = 0.9.
        db.services->serviceTypes.At(db.services->serviceTypes.IndexOfId(type))->density = 1.2;

        item.description = u"Bend";
        item.alias = u"Alias";
        item.order = u"Order";
        item.comment = u"Comment";
        item.notes = u"Notes";
        item.pallet = u"Pallet 14";
        item.drawing = u"Drawing";
        item.zone = u"Zone";
        item.spool = u"Spool";
        item.eTag = u"Tag";
        item.cadBlock = u"Block";
        item.buttonAlias = u"Button";
        item.layer = u"Layer";
        item.fileName = u"bend";
        item.path = u"C:/items/";
        item.number = u"B-12";
        item.quantity = 3;
        item.material = m_main;
        item.gauge = 0;
        item.doubleWall = 1;
        item.skinMaterial = m_skin;
        item.skinGauge = 0;
        item.insulation.status = 1;
        item.insulation.material = m_wool;
        item.insulation.gauge = 0;
        item.specification = spec;
        item.insSpec = insSpec;
        item.section = section;
        item.service = service;
        item.serviceType = type;
        // Two bits are set so that field 41 has to join two names, which it prints as "#34/#142".
        item.categoryFlags = 0x2 | 0x4;
        item.cutType = 1;
        item.costType = 1;
        item.nestPriority = 1;
        item.box = 2;
        item.spoolColour = 3;
        item.scanCount = 4;
        item.itemVariant = 5;
        item.structureType = 6;
        item.systemGroupId = 7;
        item.systemProductId = 8;
        item.boughtOut = 1;
        item.fixRelative = 1;
        item.alternate = 2.5;
        item.optionBits = 1;
        item.extraOver = 1;
        item.handle = 0xabc123;
        item.databaseId = u"P-100";
        parent.number = u"P-1";
        parent.description = u"Parent";
        item.parentItem = &parent;
        item.parentHandle = 0x77;
        // SetUp adds no tables, price list or supplier group under the numbers 4 to 7, so the
        // fields fall back to the names kept on the item and print them between asterisks, as
        // "*Fab kept*" for field 282.
        item.fabTable = 4;
        item.fabTableName = u"Fab kept";
        item.installTable = 5;
        item.installTableName = u"Install kept";
        item.priceList = 6;
        item.priceListName = u"List kept";
        item.supplierGroup = 7;
        item.supplierGroupName = u"Group kept";
        item.created = 0x01d5000000000000ull;
        // Position -1 appends, so 500 is the first value and 300 the second. The other lists
        // filled below rely on the same rule for their order.
        item.savedDimValues.InsertAt(500, -1);
        item.savedDimValues.InsertAt(300, -1);
        // The four ends differ in name and width, so a field that reads the wrong end fails: the
        // last one is "Flange 3" with a width of 503, which fields 502 and 523 expect.
        for (int32_t end = 0; end < 4; ++end) {
            VokText name;
            name.Format(u"Flange %i", int(end));
            ConnDef* conn = new ConnDef(end + 1, name.CStr(), 1, 0);
            conn->width = 500 + end;
            conn->depth = 300;
            item.connectors.InsertAt(conn, -1);
        }
        item.seams.InsertAt(new SeamDef(1, 0, 1, u"Pittsburgh"), -1);
        item.decoiler = new DecoilerInfo();
        item.decoiler->standardQuantity = 2;
        item.decoiler->standardLength = 1500;
        item.decoiler->shortLength = 400;
        item.decoiler->coilWidth = 1250;
        item.silencer = new SilencerDef();
        item.silencer->material = m_wool;
        item.cadPosition = new CadPosInfo(Point3D(1000, 2000, 3000));
        FreeAncillaryEntry* ancillary = new FreeAncillaryEntry();
        ancillary->name = u"Hanger";
        item.ancillaries.InsertAt(ancillary, -1);
        wSystemTime when;
        when.Year(2026);
        when.Month(3);
        when.Day(4);
        when.Hour(10);
        item.status.SetStatus(status, &when, 9);
        item.locker.Change(2, 1, VokText(u"first"));
        Part* part = new Part();
        // The outline of one 1000 x 400 rectangle is 2 * (1000 + 400) = 2800, the figure of field
        // 80; field 141 multiplies it by the quantity of 3 and gives 8400.
        part->InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, 1000, 400));
        item.AddStoredPart(part, item.material, 0, 1, false, false, false, false);
        // The bit 0x1 is set as well but adds no letter: field 103 prints "GO" for 0x2 and 0x8
        // alone.
        item.storedParts.At(0)->checkFlags = 1 | 0x2 | 0x8;
        // The fixture keeps its own pointer besides the item's, because TearDown deletes the
        // pattern and some tests change it or swap it out for a while.
        pattern = new FigurePattern();
        item.pattern = pattern;
        item.CalculateCosts(nullptr);
        // Set after CalculateCosts, so that the costing cannot overwrite the 1.75.
        item.cost.Set(ItemCost::InsulationArea, 1.75);

        job.info.name = u"Job 7";
        job.info.projectPath = u"Project";
        job.info.reference = u"Ref";
        job.info.userField1 = u"Free 1";
        job.info.userField2 = u"Free 2";
        job.info.infoText6 = u"After data";
        job.info.estimateNumber = 11;
        job.info.numbering[1].current = 12;
        job.info.date.Year(2026);
        job.info.date.Month(12);
        job.info.date.Day(19);
        job.info.companyAddress.texts[0] = u"Company";
        job.info.companyAddress.texts[1] = u"Company street";
        job.info.customerAddress.texts[0] = u"Customer";
        job.info.customerAddress.texts[1] = u"Customer street";
        job.info.customerAddress.number = 12.5;
        // The levels are told apart by their place in the list: the first answers field 346 and
        // the fourth field 349.
        for (const char16_t* level : {u"L0", u"L1", u"L2", u"L3"})
            job.info.projectLevels.InsertAt(new VokText(level), -1);
        context.ResetForJob(&job);
        context.SetObject(&item, 0);
        // The word selects the groups of rows to build. A field whose row is not selected by these
        // bits makes Field return null, so a test for a new group needs its bit added here.
        BuildDataDictionary(0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x2000 | 0x1000000);
    }

    void TearDown() override
    {
        // The item is a member and outlives this method, so the pattern is taken off before it is
        // deleted; otherwise the item would be destroyed with a dangling pointer.
        item.pattern = nullptr;
        delete pattern;
        // The dictionary lives on after the fixture, while its objects may still point at the
        // fixture's context.
        DataDictionary::Instance().Clear();
    }

    // Looks a field up in the shared dictionary and points it at the fixture's context, so its
    // answers follow later changes to the item, the job or the context. An unknown number gives
    // null; FieldTextsOfTheItem asserts on that before it uses the object.
    TextObject* Field(int32_t id)
    {
        TextObject* object = DataDictionary::Instance().Find(id);
        if (object)
            object->SetContext(&context);
        return object;
    }

    // Declared first and therefore destroyed last, after the item and the job whose numbers refer
    // to its entries.
    InstalledDatabase installed;
    ItemStruct parent;
    ItemStruct item;
    FigurePattern* pattern = nullptr;
    ManualNestJob job;
    ReportContext context;
    // Indices handed out by AddMaterial. The item's main material, its skin and its insulation use
    // one each, and the silencer shares m_wool with the insulation.
    int32_t m_main = 0, m_skin = 0, m_wool = 0;
};

// Fields whose records this program does not keep: product lists and
// their price-list entries, references, design records, placements,
// operating cost and life span, pattern list values, code lists, the third
// custom list, labour kinds, connector database lengths, the developed-area
// test; the times and costs no costing gives yet (stiffeners, airturns,
// support, seams, sealant, splitters); and the fields that print a plain 0.
const std::set<int32_t> kNoRecord = {
    135, 136, 148, 259, 285, 302, 303, 304, 306, 308, 411, 413, 447, 540, 541, 5012, 5029, 5034,
    5052, 5053, 5054, 5055, 5064, 5067, 5068, 5069, 5070, 5071, 5073, 5079, 5080, 5086, 5087, 5088, 5101, 5102, 5104, 5144, 5148, 5158, 5159, 5185, 5186, 5292, 5293, 5294, 5299, 5300, 5301, 5305, 5311, 5312, 5313, 5314, 5316, 5317,
    5318, 5319};

// Fields whose figure is 0 for this item: costing without rates or a
// machine gives no cutting, insulation or facing times; the section has no
// percentage; the item has no facings, no price list entry, no times tables and its pattern no
// model ends for the rise and slope of the run.
const std::set<int32_t> kZeroHere = {78,   226,  332,  341,  5032, 5033, 5187, 330,
                                     433,  5084, 5085, 5140, 5176, 5081, 5082, 5083};

}  // namespace

// Walks the whole dictionary instead of a list of numbers, so an item field added to the selected
// groups is covered without a change here. A field outside kNoRecord and kZeroHere must print
// something other than an empty or zero text. A listed field must stay empty or zero, so one that
// starts to give a figure has to be taken off its list.
TEST_F(ItemFieldsTest, EveryItemFieldPrintsTheValueTheItemHas)
{
    // Ids are gathered and reported together at the end, so one run names every offending field.
    std::vector<int32_t> missing;
    int32_t fields = 0;
    const DataDictionary& dictionary = DataDictionary::Instance();
    for (int32_t i = 0; i < dictionary.Count(); ++i) {
        TextObject* object = dictionary.At(i);
        if (!dynamic_cast<JobItemObject*>(object))
            continue;
        ++fields;
        object->SetContext(&context);
        const std::string text = Narrow(object->GetText(-1, 0, nullptr));
        if (kNoRecord.count(object->Id()) || kZeroHere.count(object->Id())) {
            // Passes an empty text and one made up of zeros, points and colons, such as "0.00" or
            // "0:00".
            EXPECT_TRUE(text.empty() || text.find_first_not_of("0.:") == std::string::npos)
                << object->Id() << " " << text;
            continue;
        }
        if (text.empty() || text == "0" || text == "0.00")
            missing.push_back(object->Id());
        object->SetContext(nullptr);
    }
    // Without this floor a dictionary that came out empty would pass, because the loop would have
    // compared nothing.
    EXPECT_GT(fields, 200);
    std::string list;
    for (int32_t id : missing)
        list += std::to_string(id) + " ";
    EXPECT_TRUE(missing.empty()) << list;
}

// Null properties ask each field for its default form. An expected text of "#" and a number is a
// UI text that the default text source answers by number, so "#115" means that field 9 chose text
// 115. A text between asterisks is a name kept on the item for an entry the database does not
// have.
TEST_F(ItemFieldsTest, FieldTextsOfTheItem)
{
    const struct { int32_t field; const char* text; } cases[] = {
        {3, "Bend"},
        {5, "Galv 1.0"},
        {5045, "Alu 0.8"},
        {9, "#115"},                     // double-wall: inside
        {19, "LP text: Low pressure"},   // the default name form
        {5146, "LP text"},
        {5171, "Lagged"},
        {22, "G1"},
        {5137, "Category"},
        {41, "#34/#142"},
        {103, "GO"},                     // bits 1 and 3 of the parts' flags
        {138, "Flange 2"},
        {500, "Flange 0"},
        {502, "Flange 3"},
        {520, "500.00x300.00"},
        {550, "Pittsburgh"},
        {174, "Pallet 14"},
        {175, "Wool 25.0"},
        {229, "Level 2"},
        {344, ""},                       // the date text is the locale's; see below
        {345, "Project"},
        {346, "L0"},
        {349, "L3"},
        {352, "Company"},
        {354, "Company street"},
        {355, "Customer"},
        {357, "Job 7"},
        {463, "After data"},
        {385, "500.00 300.00"},
        {5019, "Issued"},
        {5025, "Air"},
        {5026, "Supply"},
        {5096, "SA"},
        {5056, "Job 7/B-12"},
        {5133, "500.00 x 300.00"},
        {5167, "1000.00 2000.00 3000.00"},
        {5302, "Layer"},
        {5178, "8"},
        {5044, "P-100"},
        {5108, "P-1 (Parent)"},
        {5109, "P-1"},
        {282, "*Fab kept*"},
        {283, "*Install kept*"},
        {238, "*List kept*"},
        {284, "*Group kept*"},
    };
    for (const auto& c : cases) {
        TextObject* object = Field(c.field);
        ASSERT_NE(nullptr, object) << c.field;
        // Compared with DateText of the same date, so the check holds under different regional
        // settings.
        if (c.field == 344) {
            EXPECT_EQ(Narrow(job.info.date.DateText(false, false)), Narrow(object->GetText(-1, 0, nullptr)));
            continue;
        }
        EXPECT_EQ(c.text, Narrow(object->GetText(-1, 0, nullptr))) << c.field;
    }
}

TEST_F(ItemFieldsTest, NumbersOfTheItemInTheirOwnUnit)
{
    // Field 174 takes its 14 from the end of "Pallet 14", just as field 20 does with the item
    // number. Dates are packed as (year * 256 + month) * 256 + day: 2026, 12 and 19 give
    // 132779027, and a later date gives a larger number.
    const struct { int32_t field; double number; } cases[] = {
        {20, 12},          // trailing digits of the item number
        {174, 14},
        {23, 1.0},
        {5047, 0.8},
        {177, 25},
        {26, 500},
        {27, 300},
        {29, 3},
        {145, 1200},
        {146, 45},
        {147, 900},
        {300, 1250},
        {286, 866},
        {161, 500},
        {162, 300},
        {523, 503},
        {142, 2},
        {143, 1500},
        {164, 400},
        {5049, 1250},
        {5074, 0.75},
        {5303, 0.75 * 1.2},
        {5168, 1000},
        {5170, 3000},
        {5112, 2.5},
        {80, 2800},        // the 1000 x 400 part's outline
        {141, 2800 * 3},
        {448, 1},
        {104, 100},
        {344, (2026 * 256 + 12) * 256 + 19},
        {389, 12},
        {460, 11},
        {5295, 0},         // the newest entry first: the status set
    };
    for (const auto& c : cases) {
        TextObject* object = Field(c.field);
        ASSERT_NE(nullptr, object) << c.field;
        // The 0 in the table is not compared. This field is checked through its number of entries
        // and the text of the first one, and index 5 lies past the two entries there are.
        if (c.field == 5295) {
            EXPECT_EQ(2, object->GetValueCount(-1));
            EXPECT_EQ("Issued", Narrow(object->GetText(-1, 0, nullptr)));
            EXPECT_EQ("", Narrow(object->GetText(-1, 5, nullptr))) << "outside the history";
            continue;
        }
        EXPECT_NEAR(c.number, object->GetNumber(-1, 0, nullptr), 1e-9) << c.field;
    }
}

// Each unit the item fields declare, asked in another unit of its quantity.
TEST_F(ItemFieldsTest, EveryFieldWithAUnitConvertsToTheUnitAsked)
{
    // The factor is the number of asked units in one own unit, so 1200 mm times 0.001 is 1.2 m. In
    // these codes the last digit separates length, area and volume (0, 1 and 2), and 0x10000 marks
    // the weights.
    const struct { uint32_t own; uint32_t asked; double factor; } units[] = {
        {0x00000, 0x00100, 0.001},     // mm -> m
        {0x00101, 0x00001, 1e6},       // m² -> mm²
        {0x00102, 0x00002, 1e9},       // m³ -> mm³
        {0x10100, 0x10000, 1000},      // kg -> g
    };
    int32_t checked = 0;
    const DataDictionary& dictionary = DataDictionary::Instance();
    for (int32_t i = 0; i < dictionary.Count(); ++i) {
        TextObject* object = dictionary.At(i);
        if (!dynamic_cast<JobItemObject*>(object))
            continue;
        object->SetContext(&context);
        const uint32_t unit = object->GetUnit(-1);
        // The own units in the table differ, so at most one row matches a field; a field with
        // another unit is passed over without a comparison.
        for (const auto& u : units) {
            if (u.own != unit)
                continue;
            // Null properties leave the figure in the field's own unit, which makes it the base
            // for the expected value.
            const double own = object->GetNumber(-1, 0, nullptr);
            ReportProperties properties;
            properties.displayUnit = u.asked;
            // The tolerance used below grows with the value. A volume of 0.75 m³ becomes 7.5e8
            // mm³, where it allows about 0.75, while a value near 0 is still held to 1e-9.
            const double asked = object->GetNumber(-1, 0, &properties);
            // Field 230 carries a length unit, but its figure is a length only for an item costed
            // by length. Otherwise the factor must leave it alone, hence the exact comparison.
            if (object->Id() == 230 && !item.IsCostedByLength())
                EXPECT_EQ(own, asked) << "a count is never converted";
            else
                EXPECT_NEAR(own * u.factor, asked, 1e-9 * (1 + std::abs(own * u.factor)))
                    << object->Id();
            ++checked;
        }
        object->SetContext(nullptr);
    }
    // Makes sure the loop met enough fields with one of the four units; a change of unit codes
    // could otherwise skip them all unnoticed.
    EXPECT_GT(checked, 20);
}

// Fields the dictionary rows do not offer, asked through their own objects.
TEST_F(ItemFieldsTest, AncillaryAndPatternAreaFields)
{
    // These objects live on the stack and do not come from Field, so each one needs its own
    // SetContext before it can read the item.
    JobItemObject ancillary(5106, u"Ancillary", nullptr, 0x100000);
    ancillary.SetContext(&context);
    EXPECT_EQ(1, ancillary.GetValueCount(-1));
    EXPECT_EQ("Hanger", Narrow(ancillary.GetText(-1, 0, nullptr))) << "the name, not the cut type";
    EXPECT_EQ("#38", Narrow(ancillary.GetText(-1, 1, nullptr)));
    JobItemObject area(137, u"Area", nullptr, 0x111);
    area.SetContext(&context);
    EXPECT_NEAR(2.5, area.GetNumber(-1, 0, nullptr), 1e-12) << "mm² to m²";
    JobItemObject size(603, u"Size", nullptr, 0x111);
    size.SetContext(&context);
    ReportProperties metres;
    metres.displayUnit = 0x100;
    // The pattern gives 100 * 4 = 400 mm for size code 4, which is 0.4 m.
    EXPECT_NEAR(0.4, size.GetNumber(-1, 0, &metres), 1e-12);
}

TEST_F(ItemFieldsTest, SideBasisAndAngleRules)
{
    // The second skin of a single-wall item has nothing.
    ReportProperties second;
    // Side 2 asks for the second skin, so field 5 reads the skin material and prints "Alu 0.8"
    // instead of "Galv 1.0".
    second.materialSide = 2;
    TextObject* material = Field(5);
    EXPECT_EQ("Alu 0.8", Narrow(material->GetText(-1, 0, &second)));
    item.doubleWall = 0;
    EXPECT_EQ("", Narrow(material->GetText(-1, 0, &second)));
    // Field 29 gives 3 for the item as a whole, yet 0 for a skin that does not exist.
    EXPECT_EQ(0, Field(29)->GetNumber(-1, 0, &second));
    item.doubleWall = 1;

    // Own basis per unit (0x1000): the whole line multiplies by the
    // quantity; per costing unit (0x2000) by the costing length too; a
    // quantity of 0 leaves the value.
    TextObject* volume = Field(5074);
    ReportProperties whole;
    whole.valueBasis = 0x3000;
    // The value 0x3000 asks for the whole line, so the 0.75 of one unit becomes 0.75 * 3 = 2.25.
    EXPECT_NEAR(0.75 * 3, volume->GetNumber(-1, 0, &whole), 1e-9);
    const double weight = Field(30)->GetNumber(-1, 0, nullptr);
    // A weight of 0 would make the scaled comparison below hold whatever the factor was.
    ASSERT_NE(0, weight);
    EXPECT_NEAR(item.ScaleToItem(weight, true), Field(30)->GetNumber(-1, 0, &whole), 1e-9);
    // Field 139 starts from the whole line, so the conversion runs the other way: asked per
    // costing unit it gives back the weight of field 30, and asked per unit it divides by the
    // quantity of 3.
    TextObject* lineWeight = Field(139);
    ReportProperties perLength;
    perLength.valueBasis = 0x2000;
    EXPECT_NEAR(weight, lineWeight->GetNumber(-1, 0, &perLength), 1e-9);
    ReportProperties perUnit;
    perUnit.valueBasis = 0x1000;
    EXPECT_NEAR(lineWeight->GetNumber(-1, 0, nullptr) / 3, lineWeight->GetNumber(-1, 0, &perUnit), 1e-9);
    item.quantity = 0;
    EXPECT_NEAR(lineWeight->GetNumber(-1, 0, nullptr), lineWeight->GetNumber(-1, 0, &perUnit), 1e-9);
    item.quantity = 3;

    // An angle is neither converted nor printed as a length.
    pattern->angleForm = true;
    ReportProperties metres;
    metres.displayUnit = 0x100;
    TextObject* lengthOrAngle = Field(147);
    // Had the 30 been converted as millimetres, it would have come out as 0.03.
    EXPECT_EQ(30, lengthOrAngle->GetNumber(-1, 0, &metres));
    EXPECT_EQ(2, lengthOrAngle->NumberFormatOf(-1, 0));
}

// The form chooses the parts of a database name: 0 the name, 1 the description and the name, 2 the
// description and 3 nothing. For field 19 the default used without properties is the same as form
// 1, while form 0 prints the bare name of field 5078.
TEST_F(ItemFieldsTest, DatabaseNamesPrintInTheNameForm)
{
    const struct { int32_t field; int32_t form; const char* text; } cases[] = {
        {5078, 0, "Galv"},
        {5078, 1, "Galv sheet: Galv"},
        {5078, 2, "Galv sheet"},
        {5078, 3, ""},
        {5046, 1, "Alu sheet: Alu"},
        {19, 1, "LP text: Low pressure"},
        {19, 2, "LP text"},
        {5171, 1, "Lagged"},              // no description: the name alone
    };
    for (const auto& c : cases) {
        ReportProperties properties;
        properties.nameForm = c.form;
        EXPECT_EQ(c.text, Narrow(Field(c.field)->GetText(-1, 0, &properties)))
            << c.field << " form " << c.form;
    }
    // A specification number the database lacks prints the kept name.
    item.specification = 99;
    item.specName = u"Old spec";
    EXPECT_EQ("*Old spec*", Narrow(Field(19)->GetText(-1, 0, nullptr)));
}

// Adds the records that SetUp leaves out: a supplier group, a product list in it and one entry in
// that list. Fields 238 and 284 then print the real names instead of the kept ones. Fields 5081 to
// 5083 stand in kZeroHere because the item of SetUp finds no entry; here they give the code, the
// date and the status of one.
TEST_F(ItemFieldsTest, ThePriceListEntryOfTheProductCode)
{
    SupplierGroupDatabase& suppliers = *installed.Database().suppliers;
    SupplierGroup* group = new SupplierGroup();
    group->name = u"Trade";
    // The number returned replaces the 7 from SetUp, as the one from AddPriceList below replaces
    // the 6. Both must point at the new records, or the item would not find the entry.
    item.supplierGroup = suppliers.AddGroup(group);
    PriceList* list = new PriceList();
    list->name = u"Ductwork";
    list->kind = PriceList::KindProducts;
    item.priceList = group->AddPriceList(list);
    // The item's code is "P-100", so finding this entry shows that the lookup ignores case. Field
    // 5081 then prints the spelling of the entry, not that of the item.
    ProductEntry* entry = new ProductEntry(VokText(u"p-100"), 1);
    entry->Record(0).status = ProductEntryInfo::StatusDiscontinued;
    entry->Record(0).date.year = 2026;
    entry->Record(0).date.month = 5;
    entry->Record(0).date.day = 6;
    list->products.InsertAt(entry, -1);
    // Checked before the fields, so a failed lookup is not taken for a printing error.
    ASSERT_EQ(entry, item.GetPriceListProduct());
    EXPECT_EQ("Ductwork", Narrow(Field(238)->GetText(-1, 0, nullptr)));
    EXPECT_EQ("Trade", Narrow(Field(284)->GetText(-1, 0, nullptr)));
    EXPECT_EQ("p-100", Narrow(Field(5081)->GetText(-1, 0, nullptr)));
    wSystemTime date;
    date.Year(2026);
    date.Month(5);
    date.Day(6);
    EXPECT_EQ(Narrow(date.DateText(false, false)), Narrow(Field(5082)->GetText(-1, 0, nullptr)));
    EXPECT_EQ(1, Field(5083)->GetNumber(-1, 0, nullptr));
    EXPECT_EQ("#5475", Narrow(Field(5083)->GetText(-1, 0, nullptr)));
}

// The choices have an order of their own: choice 0 stands for no bit at all and choice 4 for 0x1,
// so a bit cannot be worked out from the choice by shifting. Both directions are checked for the
// ten choices. Field 29 has no such mapping and returns the choice number unchanged.
TEST_F(ItemFieldsTest, KindChoicesStandForBits)
{
    TextObject* kind = Field(41);
    ASSERT_EQ(10, kind->GetChoiceCount());
    const int32_t bits[] = {0, 0x2, 0x4, 0x8, 0x1, 0x10, 0x20, 0x40, 0x100, 0x200};
    for (int32_t choice = 0; choice < 10; ++choice) {
        EXPECT_EQ(bits[choice], kind->ChoiceToValue(choice)) << choice;
        EXPECT_EQ(choice, kind->ValueToChoice(bits[choice])) << choice;
    }
    EXPECT_EQ(0x80, kind->ValueToChoice(0x80)) << "a bit without a choice passes";
    EXPECT_EQ(7, Field(29)->ChoiceToValue(7));
}

TEST_F(ItemFieldsTest, JobFieldsAndAddressMembers)
{
    EXPECT_EQ("Job 7", Narrow(Field(59)->GetText(-1, 0, nullptr)));
    EXPECT_EQ("Company", Narrow(Field(4)->GetText(-1, 0, nullptr)));
    EXPECT_EQ("Customer street", Narrow(Field(44)->GetText(-1, 0, nullptr)));
    EXPECT_EQ("L2", Narrow(Field(337)->GetText(-1, 0, nullptr)));
    EXPECT_EQ(11, Field(459)->GetNumber(-1, 0, nullptr));
    // Field 1024 is the third record's first text; 1035 its value.
    EXPECT_EQ("Customer", Narrow(Field(1024)->GetText(-1, 0, nullptr)));
    TextObject* value = Field(1035);
    EXPECT_EQ(12.5, value->GetNumber(-1, 0, nullptr)) << "the own field gives its value";
    EXPECT_EQ("12.5", Narrow(value->GetText(-1, 0, nullptr)));
    // The object's own field is 1035, yet it also resolves the numbers of the other address
    // records, and the result points into the job's record rather than at a copy. The offset in a
    // record is not the index of the text: 1057 reaches texts[1], but 1088 + 9 reaches texts[13].
    EXPECT_EQ(&job.info.customerAddress.number, value->GetAddressMember(1035));
    EXPECT_EQ(&job.info.companyAddress.texts[1], value->GetAddressMember(1057));
    EXPECT_EQ(&job.info.otherAddress.texts[13], value->GetAddressMember(1088 + 9));
    // Covers two unused numbers within a record, the number just before the records, one after
    // them and an ordinary item field.
    for (int32_t field : {1039, 1055, 1023, 1120, 5})
        EXPECT_EQ(nullptr, value->GetAddressMember(field)) << field;
    // Without a job the fields still answer, with an empty text, 0 and a null member, so a report
    // can ask them before a job is set.
    context.ResetForJob(nullptr);
    EXPECT_EQ("", Narrow(Field(1024)->GetText(-1, 0, nullptr)));
    EXPECT_EQ(0, Field(1035)->GetNumber(-1, 0, nullptr));
    EXPECT_EQ(nullptr, Field(1035)->GetAddressMember(1035));
}

TEST_F(ItemFieldsTest, ColoursComeFromTheirSourceOrAreWhite)
{
    job.info.colour = 0x123456;
    // The components 1, 2 and 3 make 0x030201, which puts red in the lowest byte.
    installed.Database().jobSections->GetSection(item.section, true)->colour = RGBColour(1, 2, 3);
    JobInfo* entry = new JobInfo();
    entry->colour = 0x00ff00;
    job.sourceJobInfos.InsertAt(entry, -1);
    // The index is a place in sourceJobInfos: 0 is the entry just added, while the 4 used further
    // down is past the end of the list.
    item.fileRefIndex = 0;
    const struct { int32_t field; uint32_t colour; } cases[] = {
        {JobColorObject::FieldJob, 0x123456},
        {JobColorObject::FieldSection, 0x030201},
        {JobColorObject::FieldJobEntry, 0x00ff00},
        {5165, 0xffffff},
    };
    for (const auto& c : cases) {
        TextObject* object = Field(c.field);
        ASSERT_NE(nullptr, dynamic_cast<JobColorObject*>(object)) << c.field;
        EXPECT_EQ(double(c.colour), object->GetNumber(-1, 0, nullptr)) << c.field;
    }
    // The text is the colour in hexadecimal without a prefix, while GetNumber gives the same value
    // as a plain number.
    EXPECT_EQ("123456", Narrow(Field(JobColorObject::FieldJob)->GetText(-1, 0, nullptr)));
    // An item entry the job lacks falls back to white, not to another entry.
    item.fileRefIndex = 4;
    EXPECT_EQ(double(0xffffff), Field(JobColorObject::FieldJobEntry)->GetNumber(-1, 0, nullptr));
    // The job information fields of the item read its own job's entry.
    entry->name = u"Combined";
    item.fileRefIndex = 0;
    EXPECT_EQ("Combined", Narrow(Field(357)->GetText(-1, 0, nullptr)));
    // The missing entry that turned the colour white has another effect here: the name falls back
    // to the job itself.
    item.fileRefIndex = 4;
    EXPECT_EQ("Job 7", Narrow(Field(357)->GetText(-1, 0, nullptr))) << "a missing entry: the job's own";
}

// Each index stands for one status of the job. The status made with 1 prints "[X]" and its date;
// the one made with 0 and an impossible month prints a bare "[ ]" and gives 0 as its date. An
// index past the two entries prints nothing, and without a job there are no lines at all.
TEST_F(ItemFieldsTest, JobStatusesPrintOneLinePerEntry)
{
    JobInfoStatus* issued = new JobInfoStatus(1);
    issued->name = u"Issued";
    issued->lastActivated.Year(2026);
    issued->lastActivated.Month(2);
    issued->lastActivated.Day(3);
    JobInfoStatus* built = new JobInfoStatus(0);
    built->name = u"Built";
    built->lastActivated.Year(2026);
    built->lastActivated.Month(13);   // not a date
    built->lastActivated.Day(1);
    job.info.statuses.InsertAt(issued, -1);
    job.info.statuses.InsertAt(built, -1);
    // The expected date text comes from the same DateText call, because its format depends on the
    // locale.
    const std::string date = Narrow(issued->lastActivated.DateText(false, false));
    TextObject* mark = Field(JobStatusObject::FieldMark);
    ASSERT_EQ(2, mark->GetValueCount(-1));
    EXPECT_EQ(1, mark->IsMultiValued());
    EXPECT_EQ("[X] " + date, Narrow(mark->GetText(-1, 0, nullptr)));
    EXPECT_EQ("[ ]", Narrow(mark->GetText(-1, 1, nullptr)));
    EXPECT_EQ("", Narrow(mark->GetText(-1, 2, nullptr)));
    EXPECT_EQ("#4692", Narrow(Field(JobStatusObject::FieldState)->GetText(-1, 0, nullptr)));
    EXPECT_EQ("#4693", Narrow(Field(JobStatusObject::FieldState)->GetText(-1, 1, nullptr)));
    // Packed like the job's date: 2026, 2 and 3 give 132776451.
    EXPECT_EQ((2026 * 256 + 2) * 256 + 3, Field(JobStatusObject::FieldDate)->GetNumber(-1, 0, nullptr));
    EXPECT_EQ(0, Field(JobStatusObject::FieldDate)->GetNumber(-1, 1, nullptr));
    EXPECT_EQ("Built", Narrow(Field(JobStatusObject::FieldName)->GetText(-1, 1, nullptr)));
    context.ResetForJob(nullptr);
    EXPECT_EQ(0, mark->GetValueCount(-1));
}

// The base line stands for the item itself, with kind 1, text 3039 as its name and one unit scaled
// to the item as its quantity. The next test, where the item has variation entries, expects no
// such line.
TEST_F(ItemFieldsTest, AnItemWithoutVariationsHasItsBaseLine)
{
    TextObject* kind = Field(ItemVariationObject::FieldKind);
    ASSERT_NE(nullptr, kind);
    EXPECT_EQ(1, kind->GetValueCount(-1));
    EXPECT_EQ(1, kind->GetNumber(-1, 0, nullptr));
    EXPECT_EQ("#3039", Narrow(Field(ItemVariationObject::FieldName)->GetText(-1, 0, nullptr)));
    EXPECT_NEAR(item.ScaleToItem(1, true),
                Field(ItemVariationObject::FieldQuantity)->GetNumber(-1, 0, nullptr), 1e-9);
}

// Variations are numbered from 1 in the order of the job's list, so 1 is "Var A" and 2 is "Var B".
// The added entry has kind 1 and keeps its amount of 4; the removal has kind 2 and a negative
// quantity. The item holds the numbers and amounts, while names and descriptions come from the
// job.
TEST_F(ItemFieldsTest, VariationLinesFollowTheJobsVariations)
{
    for (const char16_t* name : {u"Var A", u"Var B"}) {
        CostVariation* variation = new CostVariation();
        variation->name = name;
        variation->description = VokText(name);
        variation->description += u" text";
        job.costVariations.InsertAt(variation, -1);
    }
    // Removed in the second variation with no amount; added in the first.
    item.AddCostVariation(1, 4, 0);
    item.AddCostVariationRemoval(2, 0, 0);
    TextObject* kind = Field(ItemVariationObject::FieldKind);
    ASSERT_EQ(2, kind->GetValueCount(-1)) << "no base line: the first entry is a variation";
    EXPECT_EQ(1, kind->GetNumber(-1, 0, nullptr));
    EXPECT_EQ(2, kind->GetNumber(-1, 1, nullptr));
    EXPECT_EQ("Var B", Narrow(Field(ItemVariationObject::FieldName)->GetText(-1, 1, nullptr)));
    EXPECT_EQ("Var A text", Narrow(Field(ItemVariationObject::FieldText)->GetText(-1, 0, nullptr)));
    TextObject* quantity = Field(ItemVariationObject::FieldQuantity);
    EXPECT_EQ(4, quantity->GetNumber(-1, 0, nullptr));
    EXPECT_NEAR(-item.ScaleToItem(1, true), quantity->GetNumber(-1, 1, nullptr), 1e-9)
        << "a removal without an amount takes the whole line off";
    EXPECT_EQ(0, Field(ItemVariationObject::FieldAddedCost)->GetNumber(-1, 1, nullptr));
    EXPECT_EQ("", Narrow(kind->GetText(-1, 2, nullptr)));
    // The item is set again after the reset, so the job is what this check takes away; without its
    // list the entries give no lines.
    context.ResetForJob(nullptr);
    context.SetObject(&item, 0);
    EXPECT_EQ(0, kind->GetValueCount(-1));
}

// FindClone hands over a separate object that the caller owns, hence the unique_ptrs. The fixed
// text and the value 2.5 come along, but the page numbers do not: the dictionary's object is at 3
// of 4 while the clone prints "0/0" until its own SetPage.
TEST(DataDictionaryBuild, ClonesOfTheValueObjects)
{
    InstalledDatabase installed;
    BuildDataDictionary(0x80);
    const DataDictionary& dictionary = DataDictionary::Instance();
    const VokText title(u"Panels");
    // The object is given the address of title, so title has to stay alive for as long as the
    // object may print it.
    static_cast<StringObject*>(dictionary.Find(StringObject::FieldTitle))->fixedText = &title;
    static_cast<RealObject*>(dictionary.Find(RealObject::FieldSortOrder))->SetValue(2.5);
    static_cast<PageObject*>(dictionary.Find(PageObject::FieldPageOfCount))->SetPage(3, 4);
    std::unique_ptr<TextObject> text(dictionary.FindClone(StringObject::FieldTitle));
    std::unique_ptr<TextObject> real(dictionary.FindClone(RealObject::FieldSortOrder));
    std::unique_ptr<TextObject> page(dictionary.FindClone(PageObject::FieldPageOfCount));
    EXPECT_EQ("Panels", Narrow(text->GetText(-1, 0, nullptr)));
    EXPECT_EQ(2.5, static_cast<RealObject*>(real.get())->value) << "a clone keeps the value";
    EXPECT_EQ("0/0", Narrow(page->GetText(-1, 0, nullptr))) << "a clone starts without pages";
    static_cast<PageObject*>(page.get())->SetPage(2, 5);
    EXPECT_EQ("2/5", Narrow(page->GetText(-1, 0, nullptr)));
    EXPECT_EQ(0x112u, page->formatFlags);
    DataDictionary::Instance().Clear();
}

// A text source that answers "@" and the number, so 173 gives "@173". The text sits in one static
// string that the next call overwrites, so a caller has to copy it before asking again.
const char16_t* OtherLanguage(int32_t id)
{
    static std::u16string text;
    text = u"@";
    for (char c : std::to_string(id))
        text += char16_t(c);
    return text.c_str();
}

TEST(DataDictionaryBuild, ARebuildTakesTheTextsOfTheLanguageLoaded)
{
    InstalledDatabase installed;
    const DataDictionary& dictionary = DataDictionary::Instance();
    BuildDataDictionary(0x81);
    // The ids are recorded in order, because a rebuild in another language must change the texts
    // but neither the rows nor their places.
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < dictionary.Count(); ++i)
        ids.push_back(dictionary.At(i)->Id());
    EXPECT_EQ("#1212", Narrow(dictionary.Find(3)->Name()));
    const UiTextSource previous = SetUiTextSource(OtherLanguage);
    BuildDataDictionary(0x81);
    // Rows keep the texts fetched during the build, so the names below still read "@1212" although
    // the old source is back. Putting it back before the assertions also keeps a failed ASSERT
    // from leaving the other source in place for later tests.
    SetUiTextSource(previous);
    ASSERT_EQ(ids.size(), size_t(dictionary.Count()));
    for (int32_t i = 0; i < dictionary.Count(); ++i)
        EXPECT_EQ(ids[i], dictionary.At(i)->Id()) << i;
    EXPECT_EQ("@1212", Narrow(dictionary.Find(3)->Name()));
    EXPECT_EQ("@173", Narrow(dictionary.Find(3)->caption));
    EXPECT_EQ("Color", Narrow(dictionary.Find(333)->caption)) << "a fixed text stays";
    DataDictionary::Instance().Clear();
}

// The bits of the word select groups of rows, and some rows need two bits: 460 comes with 0x40 and
// 0x8 together but not with 0x40 alone. A build replaces the rows of the one before, so after a
// build with 0x1 the first row is 107 and no longer 83.
TEST(DataDictionaryBuild, WordsChooseTheRowsInBuildOrder)
{
    InstalledDatabase installed;
    const DataDictionary& dictionary = DataDictionary::Instance();
    BuildDataDictionary(0);
    EXPECT_EQ(0, dictionary.Count());

    BuildDataDictionary(0x80);
    ASSERT_EQ(83, dictionary.Count());
    // This 83 is the field number of the first row and has nothing to do with the row count of 83
    // above.
    EXPECT_EQ(83, dictionary.At(0)->Id());
    EXPECT_EQ("#1195", Narrow(dictionary.At(0)->Name()));
    EXPECT_EQ("#1194", Narrow(dictionary.At(0)->caption));
    EXPECT_EQ(0x10u, dictionary.At(0)->formatFlags);
    EXPECT_EQ(459, dictionary.At(82)->Id());
    TextObject* equals = dictionary.Find(38);
    EXPECT_EQ("=", Narrow(equals->caption));
    EXPECT_EQ(0x111u, equals->formatFlags);
    for (int32_t id : {24, 25, 109})
        EXPECT_EQ(Narrow(dictionary.Find(id)->caption), Narrow(dictionary.Find(id)->Name())) << id;
    EXPECT_EQ("Color", Narrow(dictionary.Find(333)->caption));

    BuildDataDictionary(0x1);
    EXPECT_EQ(107, dictionary.At(0)->Id());
    EXPECT_EQ("#2362 #1886", Narrow(dictionary.Find(5146)->Name()));
    EXPECT_EQ("#2362 #1886", Narrow(dictionary.Find(5146)->caption));

    // Variation rows need 0x8; the rows of 0x10 alone do not come with it.
    const struct { uint32_t word; int32_t present; int32_t absent; } cases[] = {
        {0x1 | 0x8, 292, 236},
        {0x1 | 0x10, 236, 292},
        {0x1 | 0x8, 76, 0},
        {0x1 | 0x10, 76, 0},
        {0x40 | 0x8, 460, 0},
        {0x40, 344, 460},
        {0x1 | 0x2, 78, 0},
        {0x1, 3, 78},
        {0x1 | 0x20 | 0x2000, 492, 0},
        {0x1 | 0x20, 5029, 492},
        {0x1 | 0x20, 259, 0},
        {0x1, 3, 259},
        {0x1 | 0x4000, 3, 0},
    };
    // Row 76 stands in the table twice because either 0x8 or 0x10 brings it in beside 0x1, whereas
    // 292 needs the first and 236 the second.
    for (const auto& c : cases) {
        BuildDataDictionary(c.word);
        EXPECT_TRUE(dictionary.Knows(c.present)) << c.word << " " << c.present;
        // An absent number of 0 means that the case checks presence only.
        if (c.absent) {
            EXPECT_FALSE(dictionary.Knows(c.absent)) << c.word << " " << c.absent;
        }
    }
    // Ignored bits leave the build as it was.
    BuildDataDictionary(0x1);
    const int32_t plain = dictionary.Count();
    BuildDataDictionary(0x1 | 0x4000 | 0x80000000u);
    EXPECT_EQ(plain, dictionary.Count());

    // The start-up and language words differ only in the rows of 0x8.
    BuildDataDictionary(0x7edef6ad);
    const int32_t startup = dictionary.Count();
    EXPECT_TRUE(dictionary.Knows(292));
    // The words end in 0xad and 0xa5, binary 1010 1101 and 1010 0101, so 0x8 is the one bit that
    // changes. Neither has 0x10, which is why row 76 disappears together with 292.
    BuildDataDictionary(0x7edef6a5);
    EXPECT_FALSE(dictionary.Knows(292));
    EXPECT_FALSE(dictionary.Knows(76));
    EXPECT_LT(dictionary.Count(), startup);
    DataDictionary::Instance().Clear();
}

// The bend rows of a hose: one row per bend, each field the bend's own value;
// a fitting without bends has no rows.
TEST_F(ItemFieldsTest, BendRowsComeFromTheFittingsBends)
{
    JobItemObject none(5314, u"Radius", nullptr, 0x111);
    none.SetContext(&context);
    EXPECT_EQ(0, none.GetValueCount(-1));

    HosePipe* hose = new HosePipe(1108);
    hose->SetItem(&item);
    // The three legs run along x, y and z and are 1000, 1000 and 1500 long. They meet in two right
    // angles, which gives the two rows each field has to count.
    const Point3D route[] = {Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 1000, 0),
                             Point3D(1000, 1000, 1500)};
    for (int32_t i = 0; i < 4; ++i)
        hose->InsertRoutePoint(i, route[i], -1, -1);
    hose->GetOptionValue(0) = 3;
    hose->GetOptionValue(4) = 1;
    // The bends are worked out from the route and the options, so this call has to follow both and
    // come before the fields are read.
    hose->Calculate(0);
    item.pattern = hose;
    // Both bends have a radius of 300 and an angle of 90. The 700 is what is left of the first
    // leg: a right-angle bend of radius 300 takes 300 off the 1000.
    const struct
    {
        int32_t field;
        int32_t row;
        double value;
    } cases[] = {{5314, 0, 300}, {5314, 1, 300}, {5311, 0, 90}, {5318, 1, 90}, {5312, 0, 700}};
    for (const auto& c : cases) {
        JobItemObject row(c.field, u"Bend", nullptr, 0x111);
        row.SetContext(&context);
        EXPECT_EQ(2, row.GetValueCount(-1)) << c.field;
        EXPECT_NEAR(c.value, row.GetNumber(-1, c.row, nullptr), 1e-6) << c.field << " " << c.row;
    }
    // The fixture's pattern goes back on the item before the hose is deleted, so the item is not
    // left with a freed pointer.
    item.pattern = pattern;
    delete hose;
}
