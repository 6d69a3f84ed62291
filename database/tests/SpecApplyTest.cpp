/*
 * Checks what applying a specification to an item writes, and what it leaves alone. A fake item
 * reports fixed inputs through the SpecItem interface and stores what the setters receive in plain
 * public fields. A test creates an InstalledDatabase, gives a specification its rules, applies it
 * to the fake item and then compares the fields. Fields that hold results start at a marker value,
 * so a skipped setter can be told from one that wrote 0. Later tests cover the choice of
 * connector, pipe end values, length conditions, insulation, the material check and access by
 * number through SpecDatabase.
 */
#include "testing/VokTest.h"

#include <map>
#include <utility>
#include <vector>

#include "database/SpecDatabase.h"
#include "database/SpecItem.h"
#include "database/tests/DatabaseTestSupport.h"

namespace {

// Marks a field that no setter has written. It has to differ from every value a test expects to be
// written, and 0 and -1 are both among those: a refused splitter gets 0 and removed insulation
// material gets -1.
constexpr int32_t kUnset = -99;

// Shape, alt, locked and width are inputs the item reports; connector and pipeValue are results
// written by the setters. The same struct serves the main ends and the second-skin ends.
struct TestEnd
{
    int32_t shape = 1;
    VokText alt;
    bool locked = false;
    int32_t connector = kUnset;
    double pipeValue = kUnset;
    double width = 300;
};

struct TestSeam
{
    VokText alt;
    bool locked = false;
    int32_t seam = kUnset;
};

// The length is an input: when the specification gives a number of stiffeners, the spacing is
// worked out from it. With 3 stiffeners, 1200 is divided into 4 gaps of 300.
struct TestStiffener
{
    bool locked = false;
    int32_t entry = kUnset;
    double spacing = kUnset;
    int32_t count = kUnset;
    double length = 1200;
};

// Shared by splitters, airturns and dampers. Accepted is reported for splitters and airturns,
// while resized counts calls for dampers.
struct TestChoice
{
    bool locked = false;
    bool accepted = true;
    int32_t entry = kUnset;
    int32_t resized = 0;
};

// An item of plain fields: what the procedures write is kept for the test
// to read.
class TestItem : public SpecItem
{
public:
    int32_t CategoryBit() const override { return categoryBit; }
    int32_t CategoryMask() const override { return categoryMask; }
    bool IsPipework() const override { return pipework; }
    bool IsCableTray() const override { return false; }
    bool HasPattern() const override { return true; }
    int32_t PatternNumber() const override { return patternNumber; }
    int32_t ItemKind() const override { return 0; }
    bool IsCoilItemBySetup() const override { return false; }
    int32_t SpecNumber() const override { return specNumber; }
    int32_t Material() const override { return material; }
    void SetMaterial(int32_t m) override { material = m; }
    bool MaterialFixed() const override { return materialFixed; }
    int32_t Gauge() const override { return gauge; }
    void SetGauge(int32_t g) override { gauge = g; }
    bool GaugeLocked() const override { return gaugeLocked; }
    // Starts from the item's own size and then overrides it for two fields. An end replaces the
    // width alone and keeps the item's depth; an index past the last end falls back to the item's
    // width. An airturn replaces both values.
    void GetSize(int32_t field, int32_t index, double& w, double& d) const override
    {
        w = width;
        d = depth;
        if (field == SpecField::Connector && index < int32_t(ends.size()))
            w = ends[index].width;
        if (field == SpecField::Airturn) {
            w = airturnWidth;
            d = airturnDepth;
        }
    }
    double Length() const override { return length; }
    bool LengthFromSpec() const override { return lengthFromSpec; }
    int32_t FirstRunEnd() const override { return 0; }
    bool IsThicknessAdjusted() const override { return adjusted; }
    bool ThicknessTest() const override { return thicknessTest; }
    // Returns 2 for the double wall form and 1 otherwise. The caller has to hand this value back
    // to LeaveThicknessAdjusted, which keeps it in left, so a test can tell which form was entered
    // and that the pair was closed.
    int32_t EnterThicknessAdjusted(bool doubleWallForm) override
    {
        ++entered;
        adjusted = true;
        return doubleWallForm ? 2 : 1;
    }
    void LeaveThicknessAdjusted(int32_t restore) override
    {
        left = restore;
        adjusted = false;
    }
    bool AcceptsSplitter(int32_t i) const override { return splitters[i].accepted; }
    bool AcceptsAirturn(int32_t i) const override { return airturns[i].accepted; }

    // Selects the main or the second-skin list, and the end methods with a skin flag go through
    // it. The same index therefore means a different end depending on the flag, and a write to one
    // list can't show up in the other.
    std::vector<TestEnd>& Ends(bool skin) { return skin ? skinEnds : ends; }
    const std::vector<TestEnd>& Ends(bool skin) const { return skin ? skinEnds : ends; }
    std::vector<TestSeam>& Seams(bool skin) { return skin ? skinSeams : seams; }
    const std::vector<TestSeam>& Seams(bool skin) const { return skin ? skinSeams : seams; }
    int32_t EndCount(bool skin) const override { return int32_t(Ends(skin).size()); }
    void RefreshEnd(bool, int32_t) override { ++refreshed; }
    int32_t EndShape(bool skin, int32_t i) const override { return Ends(skin)[i].shape; }
    VokText EndAltName(bool skin, int32_t i) const override { return Ends(skin)[i].alt; }
    bool EndLocked(bool skin, int32_t i) const override { return Ends(skin)[i].locked; }
    void SetEndConnector(bool skin, int32_t i, int32_t c) override { Ends(skin)[i].connector = c; }
    // Has no skin flag, so the value always goes to a main end.
    void SetEndPipeworkValue(int32_t i, double v) override { ends[i].pipeValue = v; }
    int32_t SeamCount(bool skin) const override { return int32_t(Seams(skin).size()); }
    VokText SeamAltName(bool skin, int32_t i) const override { return Seams(skin)[i].alt; }
    bool SeamLocked(bool skin, int32_t i) const override { return Seams(skin)[i].locked; }
    void SetSeam(bool skin, int32_t i, int32_t s) override { Seams(skin)[i].seam = s; }
    int32_t SeamElementCount() const override { return int32_t(elementSeams.size()); }
    bool SeamElementIsOval(int32_t) const override { return false; }
    void SetSeamElementSeam(int32_t i, int32_t s) override { elementSeams[i] = s; }
    int32_t StiffenerCount() const override { return int32_t(stiffeners.size()); }
    bool StiffenerLocked(int32_t i) const override { return stiffeners[i].locked; }
    void SetStiffener(int32_t i, int32_t s) override { stiffeners[i].entry = s; }
    double StiffenedLength(int32_t i) const override { return stiffeners[i].length; }
    void SetStiffenerSpacing(int32_t i, double s) override { stiffeners[i].spacing = s; }
    void SetStiffenerCount(int32_t i, int32_t n) override { stiffeners[i].count = n; }
    // Only counts the call. The spacing and count a test sees are those passed to the setters, not
    // the outcome of a layout.
    void LayOutStiffeners() override { ++laidOut; }
    bool SupportLocked() const override { return supportLocked; }
    void SetSupport(int32_t s) override { support = s; }
    void SetSupportSpacing(double s) override { supportSpacing = s; }
    int32_t SplitterCount() const override { return int32_t(splitters.size()); }
    bool SplitterLocked(int32_t i) const override { return splitters[i].locked; }
    void SetSplitter(int32_t i, int32_t s) override { splitters[i].entry = s; }
    int32_t AirturnCount() const override { return int32_t(airturns.size()); }
    bool AirturnLocked(int32_t i) const override { return airturns[i].locked; }
    void SetAirturn(int32_t i, int32_t a) override { airturns[i].entry = a; }
    int32_t DamperCount() const override { return int32_t(dampers.size()); }
    bool DamperLocked(int32_t i) const override { return dampers[i].locked; }
    void SetDamper(int32_t i, int32_t d) override { dampers[i].entry = d; }
    void ResizeDamper(int32_t i) override { ++dampers[i].resized; }
    bool HasSealant() const override { return hasSealant; }
    void SetSealant(int32_t a) override { sealant = a; }
    bool HasSilencer() const override { return false; }
    void ResizeSilencer() override {}
    void SetDecoilerLength(double l) override { decoiler = l; }
    bool DoubleWallLocked() const override { return doubleWallLocked; }
    bool DoubleWallAllowed() const override { return doubleWallAllowed; }
    void SetDoubleWall(int32_t on) override { doubleWall = on; }
    bool DimensionSideLocked() const override { return dimSideLocked; }
    void SetDimensionSide(int32_t s) override { dimSide = s; }
    bool InsulationSideLocked() const override { return sideLocked; }
    void SetSkinSide(int32_t s) override { skinSide = s; }
    bool SkinMaterialLocked() const override { return skinMaterialLocked; }
    void SetSkinMaterial(int32_t m, int32_t g) override { skinMaterial = {m, g}; }
    bool InsulationMaterialLocked() const override { return insulationMaterialLocked; }
    void SetInsulationMaterial(int32_t m, int32_t g) override { insulationMaterial = {m, g}; }
    void SetInsulationPosition(int32_t p) override { insulationPosition = p; }

    // The defaults describe an item that the common test rule covers: category 2, and a width of
    // 400 within the rule's 1000. A test that wants no match has to change the category bit and
    // the mask together.
    int32_t categoryBit = 2;
    int32_t categoryMask = 2;
    bool pipework = false;
    int32_t patternNumber = 1;
    int32_t specNumber = 1;
    int32_t material = 0;
    bool materialFixed = false;
    int32_t gauge = kUnset;
    bool gaugeLocked = false;
    double width = 400, depth = 200;
    double airturnWidth = 0, airturnDepth = 0;
    double length = 1000;
    bool lengthFromSpec = false;
    bool adjusted = false;
    bool thicknessTest = false;
    // entered, refreshed and laidOut count calls, whereas left holds the last restore value handed
    // back.
    int32_t entered = 0, left = 0, refreshed = 0, laidOut = 0;
    std::vector<TestEnd> ends, skinEnds;
    std::vector<TestSeam> seams, skinSeams;
    std::vector<int32_t> elementSeams;
    std::vector<TestStiffener> stiffeners;
    bool supportLocked = false;
    int32_t support = kUnset;
    double supportSpacing = kUnset;
    std::vector<TestChoice> splitters, airturns, dampers;
    bool hasSealant = false;
    int32_t sealant = kUnset;
    double decoiler = kUnset;
    bool doubleWallLocked = false, doubleWallAllowed = true;
    int32_t doubleWall = kUnset;
    bool dimSideLocked = false, sideLocked = false;
    int32_t dimSide = kUnset, skinSide = kUnset;
    bool skinMaterialLocked = false, insulationMaterialLocked = false;
    std::pair<int32_t, int32_t> skinMaterial{kUnset, kUnset};
    std::pair<int32_t, int32_t> insulationMaterial{kUnset, kUnset};
    int32_t insulationPosition = kUnset;
};

// A rule of the specification with conditions and results by field.
SpecCauseEffect* Rule(SpecInfo& spec, int32_t category, double width,
                      std::vector<std::pair<int32_t, double>> values, double material = 0)
{
    // Rules keep the order in which they are added, which the material test relies on when it
    // expects the first rule's material. The rule is returned so that a test can set further
    // conditions, such as a length, afterwards.
    SpecCauseEffect* rule = spec.AddRule(-1);
    rule->ValueOf(SpecField::Category) = category;
    rule->ValueOf(SpecField::Width) = width;
    // The material condition is looked up and may be absent, in which case the material argument
    // has no effect.
    if (SpecCause* m = rule->GetCondition(SpecField::Material))
        m->value = material;
    // Runs after the category and width are set, so an entry for either of those fields would
    // replace the argument, and of two entries for one field the last one wins.
    for (const auto& v : values)
        rule->ValueOf(v.first) = v.second;
    return rule;
}

// An item specification for rectangular items up to 1000 wide.
void FillItemSpec(SpecInfo& spec)
{
    // The results use distinct numbers so that a value landing in the wrong field shows up. The
    // stiffener spacing of 3 has no fixed meaning: stiffenerBasis decides whether it is a count or
    // a distance.
    Rule(spec, 2, 1000,
         {{SpecField::Gauge, 3}, {SpecField::Connector, 11}, {SpecField::Seam, 21},
          {SpecField::Stiffener, 31}, {SpecField::StiffenerSpacing, 3}, {SpecField::Support, 41},
          {SpecField::SupportSpacing, 2000}, {SpecField::Splitter, 51}, {SpecField::Airturn, 61},
          {SpecField::Damper, 71}, {SpecField::Sealant, 81}, {SpecField::DecoilerLength, 900}});
}

TestItem RectangularItem()
{
    // The counts matter as much as the values: two ends and two seams let a test lock one and
    // still see the other being set.
    TestItem item;
    item.ends.resize(2);
    item.seams.resize(2);
    item.stiffeners.resize(1);
    item.splitters.resize(1);
    item.dampers.resize(1);
    item.hasSealant = true;
    return item;
}

} // namespace

TEST(SpecApplyTest, ItemTakesItsSpecificationUnlessLocked)
{
    InstalledDatabase db;
    SpecInfo spec(SpecInfo::KindItem);
    // With basis 2 the spacing result is a number of stiffeners, so the 3 is stored as the count
    // and the spacing is derived from the stiffened length.
    spec.stiffenerBasis = 2;
    FillItemSpec(spec);

    TestItem item = RectangularItem();
    item.splitters.resize(2);
    item.splitters[1].accepted = false;
    // Starts at 5 so that the 0 expected below proves the refused splitter is cleared, not merely
    // skipped.
    item.splitters[1].entry = 5;
    EXPECT_TRUE(spec.ApplyToItem(&item));
    EXPECT_EQ(3, item.gauge);
    EXPECT_EQ(11, item.ends[0].connector);
    EXPECT_EQ(11, item.ends[1].connector);
    // The item isn't pipework and the rule names no pipe end value, so the end receives NotGiven.
    EXPECT_EQ(DbValue::NotGiven, item.ends[0].pipeValue);
    EXPECT_EQ(21, item.seams[1].seam);
    EXPECT_EQ(31, item.stiffeners[0].entry);
    EXPECT_EQ(300, item.stiffeners[0].spacing);   // 1200 / (3 + 1)
    EXPECT_EQ(3, item.stiffeners[0].count);
    EXPECT_EQ(1, item.laidOut);
    EXPECT_EQ(41, item.support);
    EXPECT_EQ(2000, item.supportSpacing);
    EXPECT_EQ(51, item.splitters[0].entry);
    EXPECT_EQ(0, item.splitters[1].entry);        // not accepted there
    EXPECT_EQ(71, item.dampers[0].entry);
    // Setting a damper is followed by one resize of that same damper.
    EXPECT_EQ(1, item.dampers[0].resized);
    EXPECT_EQ(81, item.sealant);
    EXPECT_EQ(900, item.decoiler);

    // Locked values stay; the rest is still set.
    TestItem locked = RectangularItem();
    // Differs from the rule's gauge of 3, so an overwritten lock would be noticed.
    locked.gauge = 7;
    locked.gaugeLocked = true;
    locked.ends[1].locked = true;
    locked.seams[0].locked = true;
    locked.stiffeners[0].locked = true;
    locked.supportLocked = true;
    EXPECT_TRUE(spec.ApplyToItem(&locked));
    EXPECT_EQ(7, locked.gauge);
    EXPECT_EQ(11, locked.ends[0].connector);
    EXPECT_EQ(kUnset, locked.ends[1].connector);
    EXPECT_EQ(kUnset, locked.seams[0].seam);
    EXPECT_EQ(21, locked.seams[1].seam);
    EXPECT_EQ(kUnset, locked.stiffeners[0].entry);
    EXPECT_EQ(kUnset, locked.stiffeners[0].count);
    // The stiffener lock protects the entry and the count, but the spacing is still written: 1200
    // / 4 = 300.
    EXPECT_EQ(300, locked.stiffeners[0].spacing);
    EXPECT_EQ(kUnset, locked.support);

    // Stiffener basis 1: result 3003 is the spacing itself.
    spec.stiffenerBasis = 1;
    TestItem spaced = RectangularItem();
    spec.ApplyToItem(&spaced);
    EXPECT_EQ(3, spaced.stiffeners[0].spacing);
    // The count is left untouched on this basis, since the rule gives a distance and no number.
    EXPECT_EQ(kUnset, spaced.stiffeners[0].count);
}

TEST(SpecApplyTest, NoRuleForTheCategoryChangesNothing)
{
    InstalledDatabase db;
    SpecInfo spec(SpecInfo::KindItem);
    FillItemSpec(spec);
    TestItem item = RectangularItem();
    // The rule is for category 2, so an item whose bit and mask are both 4 finds no rule. The call
    // then returns false, and the fields checked below still hold the marker.
    item.categoryBit = item.categoryMask = 4;
    item.ends[0].shape = item.ends[1].shape = 2;
    EXPECT_FALSE(spec.ApplyToItem(&item));
    EXPECT_EQ(kUnset, item.gauge);
    EXPECT_EQ(kUnset, item.ends[0].connector);
    EXPECT_EQ(kUnset, item.seams[0].seam);
    EXPECT_EQ(kUnset, item.stiffeners[0].entry);
    EXPECT_EQ(kUnset, item.support);
    EXPECT_EQ(kUnset, item.dampers[0].entry);
    EXPECT_EQ(kUnset, item.sealant);
    EXPECT_EQ(kUnset, item.decoiler);

    // Other kinds apply nothing.
    SpecInfo hanger(SpecInfo::KindHanger);
    EXPECT_FALSE(hanger.ApplyToItem(&item));
}

TEST(SpecApplyTest, EndsChooseTheirConnectorResult)
{
    InstalledDatabase db;
    SpecInfo spec(SpecInfo::KindItem);
    // The order of these calls matters: the first name belongs to ExtraConnector and the second to
    // ExtraConnector + 1. Extra seam names pair up with ExtraSeam in the same way.
    spec.AddExtraConnectorName(VokText(u"Spigot"));
    spec.AddExtraConnectorName(VokText(u"Cap"));
    spec.AddExtraSeamName(VokText(u"Corner"));
    Rule(spec, 2, 1000,
         {{SpecField::Connector, 11}, {SpecField::OtherConnector, 12},
          {SpecField::ExtraConnector, 13}, {SpecField::ExtraConnector + 1, DbValue::NotGiven},
          {SpecField::Seam, 21}, {SpecField::ExtraSeam, 22}});

    TestItem item = RectangularItem();
    // The two added ends have default values; only their alternative names set them apart.
    item.ends.resize(4);
    item.ends[2].alt = u"Spigot";
    item.ends[3].alt = u"Cap";       // its result is not given: 2003 stands
    item.seams[1].alt = u"Corner";
    spec.ApplyToItem(&item);
    // FirstRunEnd() returns 0, so end 0 takes the Connector result. The other ends look for a
    // result under their alternative name first and then fall back to OtherConnector.
    EXPECT_EQ(11, item.ends[0].connector);   // the first run end
    EXPECT_EQ(12, item.ends[1].connector);
    EXPECT_EQ(13, item.ends[2].connector);
    EXPECT_EQ(12, item.ends[3].connector);
    EXPECT_EQ(21, item.seams[0].seam);
    // Seam 1 is named Corner, the first extra seam name, and so gets 22 where the unnamed seam
    // gets the ordinary 21.
    EXPECT_EQ(22, item.seams[1].seam);

    // Names match with their case; 2003 unset gives 2000 to every end.
    spec.RuleAt(0)->ValueOf(SpecField::OtherConnector) = DbValue::NotGiven;
    // Differs from the registered name only in its first letter. A match that ignored case would
    // still give 13 here; the expected 11 shows that the end fell through both the name and
    // OtherConnector to Connector.
    item.ends[2].alt = u"spigot";
    spec.ApplyToItem(&item);
    EXPECT_EQ(11, item.ends[1].connector);
    EXPECT_EQ(11, item.ends[2].connector);
}

TEST(SpecApplyTest, PipeworkEndValueFromResultOrGaugeTable)
{
    InstalledDatabase db;
    // The material is built by hand because the pipe end value may come from its gauge.
    // AddMaterial returns the number by which both the rule and the item refer to it, so the two
    // have to use the same one.
    MaterialDef* copper = new MaterialDef(MaterialDef::KindSheet);
    copper->name = u"Copper";
    GaugeDef* gauge = new GaugeDef(1.0, 20);
    gauge->AddSize(Size2D(15, 0), 1, 0);
    gauge->AddSize(Size2D(22, 0), 1, 0);
    // Values and sizes correspond by index: size 15 has 1.5 and size 22 has 2.5.
    gauge->Table(1)->values.At(0) = 1.5;
    gauge->Table(1)->values.At(1) = 2.5;
    copper->AddGauge(gauge);
    const int32_t material = db.Database().materials.AddMaterial(copper);

    SpecInfo spec(SpecInfo::KindItem);
    // A PipeEnd result of 0 makes the value come from the gauge table instead of the rule.
    Rule(spec, 256, 1000, {{SpecField::Gauge, 0}, {SpecField::Connector, 11},
                           {SpecField::PipeEnd, 0}}, material);
    TestItem item;
    item.material = material;
    item.categoryBit = item.categoryMask = 256;
    item.pipework = true;
    item.ends.resize(1);
    // Lies between the two sizes on purpose: 15 is too small for 20, so the entry for 22 is used.
    item.ends[0].width = 20;
    EXPECT_TRUE(spec.ApplyToItem(&item));
    EXPECT_EQ(2.5, item.ends[0].pipeValue);   // the narrowest entry not below 20

    // A result other than 0 is used directly, so the end gets 7 although the table would still
    // give 2.5.
    spec.RuleAt(0)->ValueOf(SpecField::PipeEnd) = 7;
    spec.ApplyToItem(&item);
    EXPECT_EQ(7, item.ends[0].pipeValue);
}

TEST(SpecApplyTest, LengthBasisUsesDefaultLengthWithoutRuleForTheLength)
{
    InstalledDatabase db;
    SpecInfo spec(SpecInfo::KindItem);
    // On this basis the length takes part in choosing the rule. Both rules below share category
    // and width, so the length alone decides between them.
    spec.sizeBasis = 2;
    // Rule lengths are in the units of the length field.
    const double k = db.Setup().ConvertUnits(1000, 0, 256) / 1000;
    // The factor k brings lengths into the units of the length field. It is applied to the rule
    // lengths and the default length, while the item's own length is given without it.
    SpecCauseEffect* shortRule = Rule(spec, 2, 1000, {{SpecField::Gauge, 1}});
    shortRule->ValueOf(SpecField::Length) = 1200 * k;
    SpecCauseEffect* longRule = Rule(spec, 2, 1000, {{SpecField::Gauge, 2}});
    longRule->ValueOf(SpecField::Length) = 3000 * k;
    // Lies between the two rule lengths, so whenever the default decides, the 1200 rule is too
    // short and the 3000 rule gives gauge 2.
    spec.SetDefaultLength(2, 0, 1, 2500 * k);

    TestItem item;
    item.length = 1000;
    spec.ApplyToItem(&item);
    // A length of 1000 fits within both rules, and the shorter one is chosen.
    EXPECT_EQ(1, item.gauge);

    item.length = 5000;   // no rule for the length: the default length decides
    EXPECT_TRUE(spec.ApplyToItem(&item));
    EXPECT_EQ(2, item.gauge);

    item.length = 1000;
    // With this flag the item's own length is ignored. A length of 1000 would give gauge 1 as
    // before, but the default of 2500 leads to the 3000 rule and gauge 2.
    item.lengthFromSpec = true;
    spec.ApplyToItem(&item);
    EXPECT_EQ(2, item.gauge);
}

TEST(SpecApplyTest, ThicknessStateIsEnteredAndLeft)
{
    InstalledDatabase db;
    SpecInfo spec(SpecInfo::KindItem);
    FillItemSpec(spec);
    TestItem item = RectangularItem();
    item.thicknessTest = true;
    spec.ApplyToItem(&item);
    EXPECT_EQ(1, item.entered);
    // The value handed back is 1, the one EnterThicknessAdjusted returns for the form that isn't
    // double wall. The state must also be off again once the call is over.
    EXPECT_EQ(1, item.left);
    EXPECT_FALSE(item.adjusted);
}

TEST(SpecApplyTest, InsulationSpecification)
{
    InstalledDatabase db;
    SpecInfo spec(SpecInfo::KindInsulation);
    // These two settings account for the insulation position and the dimension side of 1 expected
    // on the single-walled item.
    spec.insideSwitch = 1;
    spec.insideDimensions = 1;
    Rule(spec, 2, 1000,
         {{SpecField::InsulationMaterial, 4}, {SpecField::InsulationGauge, 1},
          {SpecField::SkinMaterial, 5}, {SpecField::SkinGauge, 2},
          {SpecField::SkinConnector, 15}, {SpecField::SkinSeam, 25}});

    // Single wall: position, dimension side and material.
    TestItem single;
    EXPECT_TRUE(spec.ApplyToItem(&single));
    EXPECT_EQ(0, single.doubleWall);
    EXPECT_EQ(1, single.insulationPosition);
    EXPECT_EQ(1, single.dimSide);
    EXPECT_EQ(std::make_pair(4, 1), single.insulationMaterial);
    // The rule does give a skin material, but a single-walled item has no second skin, so it isn't
    // written.
    EXPECT_EQ(kUnset, single.skinMaterial.first);

    // Double wall: the second skin, its ends and seams.
    spec.doubleWall = 1;
    TestItem dw;
    dw.skinEnds.resize(2);
    dw.skinSeams.resize(1);
    // Locks one skin end only, so the other one shows that the connector result 15 does arrive.
    dw.skinEnds[1].locked = true;
    EXPECT_TRUE(spec.ApplyToItem(&dw));
    EXPECT_EQ(1, dw.doubleWall);
    // The inside dimension setting is still on, yet a double-walled item gets side 0 where the
    // single-walled one got 1.
    EXPECT_EQ(0, dw.dimSide);
    EXPECT_EQ(0, dw.skinSide);
    EXPECT_EQ(std::make_pair(5, 2), dw.skinMaterial);
    EXPECT_EQ(15, dw.skinEnds[0].connector);
    EXPECT_EQ(kUnset, dw.skinEnds[1].connector);
    EXPECT_EQ(25, dw.skinSeams[0].seam);
    EXPECT_EQ(1, dw.entered);
    // The double wall form was entered, hence 2. This happens although thicknessTest is false on
    // this item, unlike in the thickness test above.
    EXPECT_EQ(2, dw.left);

    // The setup does not allow double wall: unchanged, and success.
    TestItem refused;
    refused.doubleWallAllowed = false;
    EXPECT_TRUE(spec.ApplyToItem(&refused));
    EXPECT_EQ(kUnset, refused.doubleWall);
    // Refusal stops the whole specification, not just the second skin: the insulation material of
    // the rule isn't applied either.
    EXPECT_EQ(kUnset, refused.insulationMaterial.first);

    // No rule for a single-walled item: failure.
    spec.doubleWall = 0;
    TestItem round;
    // The rule covers category 2 only, so category 4 finds nothing. Unlike a refused double wall,
    // this counts as a failure.
    round.categoryBit = round.categoryMask = 4;
    EXPECT_FALSE(spec.ApplyToItem(&round));
}

TEST(SpecApplyTest, SpecialInsulationNumberRemovesInsulationExceptWhereLocked)
{
    InstalledDatabase db;
    SpecDatabase insulation(SpecDatabase::KindInsulation);
    // Nothing was added to this database, yet the special number yields a specification that can
    // be applied.
    const SpecInfo* special = insulation.GetSpec(DbValue::SpecialSpec, false);

    TestItem item;
    item.skinMaterialLocked = true;
    // The materials and the position start with real values, so that removal can be told from
    // fields that were never set.
    item.skinMaterial = {3, 1};
    item.insulationMaterial = {4, 1};
    item.insulationPosition = 2;
    EXPECT_TRUE(special->ApplyToItem(&item));
    EXPECT_EQ(0, item.doubleWall);
    EXPECT_EQ(0, item.dimSide);
    EXPECT_EQ(0, item.skinSide);
    EXPECT_EQ(0, item.insulationPosition);
    // Removal writes -1 for both material and gauge, whereas the sides and the position go to 0.
    // The locked skin material keeps its pair.
    EXPECT_EQ(std::make_pair(-1, -1), item.insulationMaterial);
    EXPECT_EQ(std::make_pair(3, 1), item.skinMaterial);

    // A locked double wall keeps everything.
    TestItem kept;
    // This lock works on the item as a whole: the call still reports success, but not even the
    // double wall flag is written.
    kept.doubleWallLocked = true;
    EXPECT_TRUE(special->ApplyToItem(&kept));
    EXPECT_EQ(kUnset, kept.doubleWall);
}

TEST(SpecApplyTest, MaterialCheckAndAcceptance)
{
    InstalledDatabase db;
    SpecInfo spec(SpecInfo::KindItem);
    // These rules have no results, only conditions. They differ in material alone, so the checks
    // below depend on nothing else.
    Rule(spec, 2, 1000, {}, 3);
    Rule(spec, 2, 1000, {}, 4);

    TestItem item;
    item.material = 4;
    EXPECT_TRUE(spec.CheckItemMaterial(&item));
    EXPECT_EQ(4, item.material);
    EXPECT_TRUE(spec.AcceptsItem(&item, true));

    item.material = 9;   // not covered: the first rule's material
    // The last argument decides whether the material counts. Material 9 matches neither rule, so
    // the item is refused with true and accepted with false.
    EXPECT_FALSE(spec.AcceptsItem(&item, true));
    EXPECT_TRUE(spec.AcceptsItem(&item, false));
    EXPECT_TRUE(spec.CheckItemMaterial(&item));
    EXPECT_EQ(3, item.material);

    item.material = 9;   // with a default material, that one
    spec.defaultMaterial = 6;
    // The material is replaced, yet the result is false. In these cases true goes with an item
    // that ends up with a material some rule covers (4 or 3), and false with one that doesn't (6
    // or 9).
    EXPECT_FALSE(spec.CheckItemMaterial(&item));
    EXPECT_EQ(6, item.material);

    item.material = 9;
    // A fixed material is not replaced, even though a default material is set.
    item.materialFixed = true;
    EXPECT_FALSE(spec.CheckItemMaterial(&item));
    EXPECT_EQ(9, item.material);

    // Through the database by number; other kinds of database refuse.
    SpecDatabase specs;
    SpecInfo* held = new SpecInfo(SpecInfo::KindItem);
    Rule(*held, 2, 1000, {{SpecField::Gauge, 2}});
    // The first specification added gets number 1, which the calls below use; number 2 doesn't
    // exist and is refused.
    specs.Add(held);
    item.materialFixed = false;
    // Undoes the earlier steps: the rule was made with material 0, so a leftover 9 would not match
    // it.
    item.material = 0;
    EXPECT_TRUE(specs.AcceptsItem(&item, 1, true));
    EXPECT_FALSE(specs.AcceptsItem(&item, 2, true));
    item.specNumber = 1;
    // With -1 the specification is taken by the item's own number, which was set to 1 just above.
    EXPECT_TRUE(specs.ApplyToItem(&item, -1));
    EXPECT_EQ(2, item.gauge);
    SpecDatabase hangers(SpecDatabase::KindHanger);
    EXPECT_FALSE(hangers.AcceptsItem(&item, 1, true));
}
