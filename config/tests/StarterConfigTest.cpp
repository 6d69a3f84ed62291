// The starter configuration the build writes: it reads back whole, and the
// checks and readers catch what would leave a new user with a broken shop.
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"
#include "testing/patternbench/PatternBench.h"
#include "config/tests/StarterTestSupport.h"

#include <windows.h>

#include <functional>
#include <string>

#include "app/ProgramPaths.h"
#include "app/StorableFile.h"
#include "gui/menus/KeypadLayout.h"
#include "config/StarterConfig.h"
#include "config/StarterKeypads.h"
#include "config/StarterReports.h"
#include "config/StarterTable.h"
#include "core/UiMessage.h"
#include "database/CNotchInfo.h"
#include "database/ConnectorInfo.h"
#include "database/DbValues.h"
#include "database/SeamInfo.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryPart.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDef.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "estimating/PriceList.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTable.h"
#include "estimating/TimesTableDatabase.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/LabourRateInfo.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "reports/designers/ReportColumn.h"
#include "reports/engine/ReportMaker.h"
#include "reports/layout/ItemCostObject.h"

namespace {

// The shipped tables, read in place by the tests that need them whole. The test of faulty tables
// works on a copy, because it overwrites some of them.
const VokText kTables(StarterWide(VOK_STARTER_TABLES).c_str());

// Returns the raw bytes, so a copy keeps its encoding and line ends. A file that cannot be opened
// comes back empty instead of failing here; a table copied from it would then have no header line.
std::string ReadTableFile(const std::u16string& path)
{
    std::string bytes;
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ,
                           FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD n = 0;
    // At the end of a file ReadFile succeeds with 0 bytes, so both conditions are needed: the
    // first stops on an error, the second at the end.
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    CloseHandle(h);
    return bytes;
}

// Replaces the file's content entirely: CREATE_ALWAYS empties one that exists, which is how a test
// puts a faulty table over a copied one. The bytes go out as given, so the line numbers a test
// expects follow from the "\n" in its text.
void WriteTableFile(const std::u16string& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

// The shipped tables copied into the folder.
void CopyTables(const VokTestFolder& folder)
{
    const std::u16string from = StarterWide(VOK_STARTER_TABLES) + u"/";
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(reinterpret_cast<LPCWSTR>((from + u"*.tsv").c_str()), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // FindFirstFileW has already put the first match into data, so the body runs before the next
    // one is asked for.
    do {
        const std::u16string name(reinterpret_cast<const char16_t*>(data.cFileName));
        WriteTableFile(folder.Path(name.c_str()), ReadTableFile(from + name));
    } while (FindNextFileW(h, &data));
    FindClose(h);
}

} // namespace

// Reads the configuration once from its tables and once from its stored files, compares the two,
// then looks at single entries. The expected counts come from the tables, so adding a row there
// needs no new count in the comparison.
TEST(StarterConfig, TheShippedConfigurationReadsBackWholeAndEveryReferenceResolves)
{
    // The counts alone outlive the block. The database filled from the tables is gone before the
    // stored one is loaded, so nothing from the tables can stand in for an entry the files lack.
    StarterCounts fromTables;
    {
        StarterInstall install(StarterWide(VOK_STARTER_CONFIG));
        VokText errors;
        ASSERT_TRUE(StarterConfig::ReadTables(kTables, install.database, errors))
            << StarterNarrow(errors);
        fromTables = StarterCounts::Of(install.database);
    }

    StarterInstall install(StarterWide(VOK_STARTER_CONFIG));
    VokDatabase& database = install.database;
    ASSERT_TRUE(database.LoadAll(nullptr));
    // Asked section by section, so that a failure names the damaged one.
    for (int32_t i = 0; i < StarterConfig::kSectionCount; ++i)
        EXPECT_FALSE(database.SectionFileDamaged(StarterConfig::kSections[i]))
            << "section " << StarterConfig::kSections[i];
    // Compared with an empty text rather than tested for emptiness, so that a failure prints the
    // differing counts.
    EXPECT_EQ("", StarterNarrow(StarterCounts::Of(database).Differences(fromTables)));
    VokText errors;
    EXPECT_TRUE(StarterConfig::Check(database, errors)) << StarterNarrow(errors);

    // What a new user meets first: the three sheet materials with gauges and
    // sheets, a duct specification, and services whose template offers
    // rectangular and round fittings.
    for (const char16_t* name : {u"Galvanised Steel", u"Stainless Steel", u"Aluminium"}) {
        // The asserts below guard what follows them: a negative index must not reach GetMaterial,
        // and a material without a gauge must stop the test before its first gauge is read.
        const int32_t index = database.materials.FindMaterial(VokText(name), nullptr, -1);
        ASSERT_GE(index, 0) << VokTestNarrow(name);
        MaterialDef* material = database.materials.GetMaterial(index, true);
        ASSERT_GT(material->GaugeCount(), 0);
        EXPECT_GT(material->GaugeAt(0)->GetSelectedSize(0).Width(), 0);
        EXPECT_GT(material->GaugeAt(0)->price, 0);
    }
    // These figures come from the tables, but the comparison above has held the stored files to
    // the same counts.
    ASSERT_GT(fromTables.specRules, 0);
    ASSERT_GT(fromTables.ancillaries, 0);
    // New rectangular and round items take the starter specification.
    EXPECT_EQ(1, database.takeOff.defaultSpecRect);
    // Specification 1 again, the number the first service's template is held to further down.
    EXPECT_EQ(1, database.takeOff.defaultSpecRound);
    // And the estimator's: a price list and labour times that price a job.
    PriceList* sundries = database.suppliers->GetPriceList(1, 1, true);
    ASSERT_NE(nullptr, sundries);
    EXPECT_GT(sundries->GetProductPrice(VokText(u"FLANGE-30"), 1, false, nullptr, nullptr,
                                        nullptr),
              0);
    // The same code has to be timed in the shop and on site, because an item carries one code for
    // both of its times tables, as the test of item files below shows.
    for (TimesTableDatabase* times : {database.fabricationTimes, database.installationTimes}) {
        TimesTable* first = times->Get(1, true);
        ASSERT_NE(nullptr, first);
        EXPECT_GT(first->TimeForRow(VokText(u"RECT-DUCT"), nullptr, 1), 0);
    }
    // The estimator's labour rates, and the shop's plasma cutter with its
    // plug-in in the program folder.
    EXPECT_GT(database.estimating->GetRateValueA(0), 0);
    EXPECT_GT(database.estimating->GetRateValueB(0), 0);
    // Fatal, because the machine at position 0 is used from here on.
    ASSERT_EQ(1, database.machines.Count());
    MachineInfo* plasma = database.machines.At(0);
    EXPECT_EQ(u"Plasma Cutter", std::u16string(plasma->name.CStr()));
    // Machines.tsv gives a bare file name, and a path there is a fault, as the test of faulty
    // tables shows. The stored machine nevertheless has to hold the full path into the program
    // folder. ComparePath gives 0 for equal paths.
    EXPECT_EQ(0, plasma->postProcessor.ComparePath(
                     (ProgramPaths::Instance()->ExecutableFolder() + u"VokWordAddress64.dll")
                         .CStr()))
        << StarterNarrow(plasma->postProcessor);
    double half = 0;
    // A half width of 0.9 means a cut 1.8 wide. The call also has to answer true, so the 0 set
    // beforehand cannot pass for a result.
    EXPECT_TRUE(plasma->CutHalfWidth(half));
    EXPECT_DOUBLE_EQ(0.9, half);
    ServicingInfo& services = *database.services;
    ASSERT_GT(services.services.GetCount(), 0);
    // Goes from the first service to its template, so the tabs checked below are the ones that
    // service offers.
    SystemDef* used = services.GetServiceTemplate(services.GetFirstServiceId());
    ASSERT_NE(nullptr, used);
    // The template's specification, kept by name in the services file.
    EXPECT_EQ(1, used->specNumber);
    // Two tabs are checked by name and position, so moving them in the tables breaks the test even
    // if nothing is lost. The first one's opening button has to be the straight duct, pattern 1.
    ASSERT_GE(used->tabs.Count(), 3);
    EXPECT_EQ(u"Rectangular", std::u16string(used->tabs.At(0)->name.CStr()));
    EXPECT_EQ(u"Round", std::u16string(used->tabs.At(1)->name.CStr()));
    ScriptCmds* straight = used->tabs.At(0)->buttons.At(0);
    ASSERT_NE(nullptr, straight);
    ASSERT_EQ(1, straight->items.Count());
    EXPECT_EQ(1, straight->items.At(0)->patternNumber);
    // The item path was stored below the items folder, so it follows the
    // configuration wherever it is copied.
    VokText items;
    // Kind 36 is the item library. The expected path is built from the folder now in use, so a
    // stored path that still pointed to where the configuration was built would differ.
    GetProgramPath(items, 36, u"Rectangular/Straight.itm");
    EXPECT_EQ(0, straight->items.At(0)->path.ComparePath(items.CStr()))
        << StarterNarrow(straight->items.At(0)->path);
}

// Runs the keypad check on the shipped folder, then reads each page itself to look at its keys,
// and last runs the check on an empty folder.
TEST(StarterConfig, TheShippedKeypadsReadBackAndAMissingOneIsNamed)
{
    VokText folder(StarterWide(VOK_STARTER_CONFIG).c_str());
    // The file names are appended straight to the folder below, so it has to end in a slash.
    folder.EnsureLast(u'/', false);
    VokText errors;
    EXPECT_TRUE(StarterKeypads::Check(folder, errors)) << StarterNarrow(errors);
    for (int32_t i = 0; i < StarterKeypads::kFileCount; ++i) {
        // A new page for each file, so keys left from the one before cannot make an empty page
        // pass.
        KeypadLayout page;
        ASSERT_TRUE(ReadStorableFile(&page, (folder + StarterKeypads::kFiles[i]).CStr(), false));
        EXPECT_GT(page.ButtonCount(), 0) << i;
        // Every key lies on the page's grid.
        for (int32_t b = 0; b < page.ButtonCount(); ++b) {
            const IntRect r = page.ButtonRectAt(b);
            // A key that ends exactly on the edge still fits, so equality is allowed.
            EXPECT_LE(r.right, page.ContentSize().cx) << i << " " << b;
            EXPECT_LE(r.bottom, page.ContentSize().cy) << i << " " << b;
        }
    }
    // A folder without them: each file is named.
    VokTestFolder empty("kpl");
    // The search below should see the lines of the empty folder alone.
    errors.Clear();
    EXPECT_FALSE(StarterKeypads::Check(VokText(empty.Folder().c_str()), errors));
    for (int32_t i = 0; i < StarterKeypads::kFileCount; ++i)
        EXPECT_NE(std::string::npos,
                  StarterNarrow(errors).find(StarterNarrow(VokText(StarterKeypads::kFiles[i]))));
}

// Breaks one thing at a time in a freshly loaded database and expects the check to name it. A
// further check is covered by one more entry in the list: a piece of its message and the change
// that brings it about.
TEST(StarterConfig, TheCheckNamesEveryBrokenReference)
{
    // One way to damage the database, with the words the check has to answer it with.
    struct Case
    {
        // Searched for inside the whole error text, so a piece of the line is enough. Names in it,
        // such as "Bend", tie the case to the shipped tables.
        const char* fault;
        std::function<void(VokDatabase&)> breakIt;
    };
    const Case cases[] = {
        {"material \"Aluminium\" has no gauge",
         [](VokDatabase& db) {
             MaterialDef* m = db.materials.GetMaterial(
                 db.materials.FindMaterial(VokText(u"Aluminium"), nullptr, -1), true);
             while (m->GaugeCount() > 0)
                 m->RemoveGauge(m->GaugeCount() - 1);
         }},
        {"gauge 0 has no sheet size",
         [](VokDatabase& db) {
             // This takes the gauge by position, the first of the first material, and the message
             // counts from 0 likewise.
             GaugeDef* g = db.materials.GetGauge(0, 0);
             while (g->GetSizeCount(0) > 0)
                 g->RemoveSize(0, 0);
         }},
        {"rule 1 names a missing connector",
         [](VokDatabase& db) {
             // Cases like this one need a number the shipped configuration does not use, here 99,
             // and further down 40, 77, 55, 9, 8, 44 and 6. If the configuration grew to hold such
             // an entry, the reference would resolve and the case would stop failing as expected.
             db.specs.GetSpec(1, true)->RuleAt(0)->ValueOf(SpecField::Connector) = 99;
         }},
        {"rule 1 gives connector \"Spigot\" of another shape than its duct",
         [](VokDatabase& db) {
             // Spigot does exist, so the reference resolves; what the check has to notice is that
             // its shape differs from the rule's duct.
             db.specs.GetSpec(1, true)->RuleAt(0)->ValueOf(SpecField::Connector) =
                 db.connectors.FindByName(VokText(u"Spigot"), 0, nullptr);
         }},
        {"rule 1 names a missing gauge",
         [](VokDatabase& db) {
             db.specs.GetSpec(1, true)->RuleAt(0)->ValueOf(SpecField::Gauge) = 40;
         }},
        {"names seam 77", [](VokDatabase& db) { db.notches.GetNotch(1, true)->seam = 77; }},
        {"names notch 55",
         [](VokDatabase& db) { db.connectors.GetConnector(1, true)->secondNotch = 55; }},
        {"names template 9",
         [](VokDatabase& db) { db.services->services.GetAt(0)->templateId = 9; }},
        {"names specification 8",
         [](VokDatabase& db) { db.services->services.GetAt(0)->mainSpecification = 8; }},
        {"from a list that lacks it",
         [](VokDatabase& db) { db.ancillaries->GetAncillary(1, true)->productCode = u"NONE"; }},
        {"names ancillary 44",
         [](VokDatabase& db) {
             // The cast is not checked at run time, so entry 1 has to be a SeamInfo.
             static_cast<SeamInfo*>(db.seams.GetEntry(1, true))->ancillary = 44;
         }},
        {"connector \"30mm Flange\" names an ancillary that is missing",
         [](VokDatabase& db) {
             // A seam ancillary where the profile belongs is no profile.
             static_cast<RectangularConnector*>(db.connectors.GetConnector(2, true))
                 ->perimeterAncillary =
                 db.ancillaries->FindByName(VokText(u"Seam Sealing"), 0x8007, false);
         }},
        {"the take-off options name specification 6",
         [](VokDatabase& db) { db.takeOff.defaultSpecRound = 6; }},
        {"names pattern 99999",
         [](VokDatabase& db) {
             db.services->scripts.templates.At(0)->tabs.At(0)->buttons.At(0)->items.At(0)
                 ->patternNumber = 99999;
         }},
        {"button \"Bend\" has no code of its own",
         [](VokDatabase& db) {
             // The second button takes the first one's code. The message names "Bend", so that
             // button has to stay second on the first tab.
             ButtonTab* tab = db.services->scripts.templates.At(0)->tabs.At(0);
             tab->buttons.At(1)->code = tab->buttons.At(0)->code;
         }},
        {"machine \"Plasma Cutter\" has no cutting tool with a kerf width",
         [](VokDatabase& db) { db.machines.At(0)->FirstCuttingTool()->SetItem(u"TI04", 0); }},
        {"machine \"Plasma Cutter\" has no marker with a text height",
         [](VokDatabase& db) { db.machines.At(0)->FirstPenOrMarker()->SetItem(u"TI22", 0); }},
        {"machine \"Plasma Cutter\" names no program extension",
         [](VokDatabase& db) { db.machines.At(0)->fileExtension.Clear(); }},
        {"is not in the program folder",
         [](VokDatabase& db) {
             // The file name is the right one and only the folder is wrong. The next case turns
             // this round, with the right folder and a plug-in that is not there.
             db.machines.At(0)->postProcessor = u"C:/windows/VokWordAddress64.dll";
         }},
        {"does not load",
         [](VokDatabase& db) {
             // A plug-in the build did not make.
             db.machines.At(0)->postProcessor =
                 ProgramPaths::Instance()->ExecutableFolder() + u"VokMissing64.dll";
         }},
        {"the first fabrication or installation rate is not above 0",
         [](VokDatabase& db) { db.estimating->GetRateB(0)->rate = 0; }},
        {"times table \"Duct Fabrication\": column 1 prices at rate 3",
         [](VokDatabase& db) {
             TimesTable* table = db.fabricationTimes->Get(1, true);
             // Emptied first, so that the 3 becomes the first entry, which the message calls
             // column 1.
             table->labourRates.RemoveAll();
             table->labourRates.InsertAt(3, -1);
         }},
    };
    for (const Case& c : cases) {
        // A new install for each case, so that the damage of one cannot show up in the next.
        StarterInstall install(StarterWide(VOK_STARTER_CONFIG));
        ASSERT_TRUE(install.database.LoadAll(nullptr));
        VokText errors;
        // The database has to pass before it is broken; otherwise the failure below could come
        // from something other than the case's own change.
        ASSERT_TRUE(StarterConfig::Check(install.database, errors)) << StarterNarrow(errors);
        c.breakIt(install.database);
        EXPECT_FALSE(StarterConfig::Check(install.database, errors)) << c.fault;
        // A false answer is not enough, as another check might have given it. The text is searched
        // rather than compared whole, because one change may bring up further lines.
        EXPECT_NE(std::string::npos, StarterNarrow(errors).find(c.fault))
            << c.fault << " in:\n" << StarterNarrow(errors);
    }
}

// Copies all the shipped tables and then overwrites six of them with faulty ones, so names that
// the faulty rows take from other tables still resolve. One ReadTables call has to report the lot,
// which means that reading goes on after a faulty row and after a faulty table.
TEST(StarterConfig, TablesWithFaultsNameTheFileAndLine)
{
    VokTestFolder folder("starter_");
    ASSERT_TRUE(folder.Made());
    CopyTables(folder);
    WriteTableFile(folder.Path(u"SpecRules.tsv"),
              "# a comment\n"
              "specification\tcategories\tmaterial\tupto\tthickness\tconnector\tseam\n"
              "Low Pressure Galvanised\t\tCopper\t300\t0.6\tSlip and Drive\tPittsburgh Lock\n"
              "Low Pressure Galvanised\t\tGalvanised Steel\twide\t0.6\tSlip and Drive\t\n"
              "Low Pressure Galvanised\t\tGalvanised Steel\t300\t0.7\tSlip and Drive\t\n"
              "Low Pressure Galvanised\t\tGalvanised Steel\t300\t0.6\tWelded\t\n");
    // The fault lies in the header, which lacks the name column, so the expected message carries
    // no line number.
    WriteTableFile(folder.Path(u"Seams.tsv"), "allowance1\tallowance2\n8\t8\n");
    WriteTableFile(folder.Path(u"Machines.tsv"),
                   "name\tkind\tpostprocessor\textension\ttablewidth\ttableheight\n"
                   "Laser\tlaser\tVokWordAddress64.dll\tngc\t3000\t1500\n"
                   "Plasma\tprofile\tC:\\post\\VokWordAddress64.dll\tngc\t3000\t1500\n"
                   "Cutter\tprofile\tVokWordAddress64.dll\tngc\t3000\t0\n"
                   "Router\tprofile\tVokWordAddress64.dll\tngc\t3000\t1500\n");
    WriteTableFile(folder.Path(u"MachineTools.tsv"),
                   "machine\tcode\tname\tkerf\n"
                   "Saw\tCT1\tBlade\t2\n"
                   "Router\tXX1\tSpindle\t2\n"
                   "Router\tCT1\tSpindle\t2\n"
                   "Router\tCT1\tSpindle\t3\n");
    WriteTableFile(folder.Path(u"LabourRates.tsv"),
                   "list\tplace\tname\trate\n"
                   "site\t0\tFitter\t30\n"
                   "fabrication\t7\tShop\t30\n"
                   "installation\t\t\t30\n");
    WriteTableFile(folder.Path(u"Buttons.tsv"),
                   "template\ttab\ttitle\tcode\tpattern\titem\tdims\toutlet\n"
                   "Ductwork\tRectangular\tStraight\tR-STRAIGHT\t1\tStraight.itm\t\t\n"
                   "Ductwork\tRectangular\tTee\tR-TEE\t1\tTee.itm\t\tinside\n");

    StarterInstall install(folder.Folder());
    VokText errors;
    EXPECT_FALSE(StarterConfig::ReadTables(VokText(folder.Folder().c_str()), install.database,
                                           errors));
    const std::string text = StarterNarrow(errors);
    // Some of these are beginnings of longer lines: the message about "wide" goes on to name the
    // column. All of them carry the file name, so a right message from the wrong table does not
    // pass.
    for (const char* expected : {"SpecRules.tsv:3: no material named \"Copper\"",
                                 "SpecRules.tsv:4: \"wide\" is not a number",
                                 "SpecRules.tsv:5: \"Galvanised Steel\" has no gauge of 0.7 mm",
                                 "SpecRules.tsv:6: no connector named \"Welded\"",
                                 "Seams.tsv: no column \"name\"",
                                 "Machines.tsv:2: kind is profile, rotary or shear",
                                 "Machines.tsv:3: the post-processor is a file name",
                                 "Machines.tsv:4: a table of a width and height above 0",
                                 "MachineTools.tsv:2: no machine named \"Saw\"",
                                 "MachineTools.tsv:3: a tool code is a cut type",
                                 "MachineTools.tsv:5: a second tool of this code",
                                 "LabourRates.tsv:2: list is fabrication or installation",
                                 "LabourRates.tsv:3: a rate needs an amount above 0 and a place",
                                 "LabourRates.tsv:4: a rate of its own needs a name",
                                 "Buttons.tsv:3: an outlet is on the bottom, top, right or left"})
        EXPECT_NE(std::string::npos, text.find(expected)) << expected << " in:\n" << text;
}

// Checks the reports folder as a whole, then loads the one report and looks at its title, its cost
// column and its widths.
TEST(StarterConfig, TheShippedItemReportReadsBackAndTotalsTheItemsCosts)
{
    // The report's name is appended to this below, hence the slash at the end.
    const VokText reports((StarterWide(VOK_STARTER_CONFIG) + u"/MIS/").c_str());
    int32_t count = 0;
    VokText errors;
    EXPECT_TRUE(StarterReports::Check(reports, count, errors)) << StarterNarrow(errors);
    EXPECT_EQ(1, count);
    ReportMaker report;
    ASSERT_TRUE(report.Load(reports + u"Item Costs.IRP"));
    EXPECT_EQ("Item Costs", StarterNarrow(report.title));
    ASSERT_NE(nullptr, report.Table(0));
    ReportColumn* cost = report.FindColumn(ItemCostObject::LineCost);
    ASSERT_NE(nullptr, cost);
    // Without a total on this column the report would list the costs but not sum them.
    EXPECT_NE(0, cost->total);
    // The columns share the page width between them.
    double widths = 0;
    // The widths are shares of the page, so they have to add up to 100; the tolerance of 0.01
    // leaves room for rounding.
    for (int32_t c = 0; c < report.Table(0)->ColumnCount(); ++c)
        widths += report.Table(0)->Column(c)->width;
    EXPECT_NEAR(100, widths, 0.01);
}

// The first half writes reports from a faulty table; the second puts two bad files into the same
// folder and runs the check over it.
TEST(StarterConfig, AReportTableWithFaultsNamesTheLineAndTheCheckNamesUnknownFields)
{
    SetUiQuiet(true);
    VokTestFolder folder("starter_");
    ASSERT_TRUE(folder.Made());
    // The table is parsed from memory, so the "Reports.tsv" in the expected errors comes from this
    // name and not from a file.
    StarterTable table(StarterReports::kTableFile);
    VokText errors;
    ASSERT_TRUE(table.Parse(VokText(u"file\ttitle\theading\tfield\twidth\ttotal\n"
                                    u"A.IRP\tA\tWhat\tcolour\t20\t0\n"
                                    u"A.IRP\tA\tQty\tquantity\t0\t0\n"
                                    u"A.IRP\tA\tCost\tline cost\tbroad\t1\n"
                                    u"\tB\tQty\tquantity\t10\t0\n"),
                            errors));
    const VokText into((folder.Folder() + u"/").c_str());
    EXPECT_FALSE(StarterReports::Write(table, into, errors));
    const std::string text = StarterNarrow(errors);
    for (const char* expected : {"Reports.tsv:2: no report field is called \"colour\"",
                                 "Reports.tsv:3: a column needs a width above 0",
                                 "Reports.tsv:4: \"broad\" is not a number",
                                 "Reports.tsv:5: a report needs a file name and a title"})
        EXPECT_NE(std::string::npos, text.find(expected)) << expected << " in:\n" << text;

    // A report whose column prints a field the program does not have, and a
    // file that is not a report.
    ReportMaker::RegisterStoredClasses();
    ReportMaker stray;
    stray.title = u"Stray";
    ReportTable* columns = new ReportTable();
    // The column is well formed but for its field number, 987654, so the report saves without
    // trouble and the check is what has to find it.
    columns->AddColumn(new ReportColumn(987654, 20, -1, 0, 0, 0));
    stray.AddTable(columns);
    ASSERT_TRUE(stray.Save(into + u"Stray.IRP", false));
    WriteTableFile(folder.Path(u"Broken.IRP"), "not a report");
    int32_t count = 0;
    // The errors of the Write above would otherwise stay in the text printed with a failure.
    errors.Clear();
    EXPECT_FALSE(StarterReports::Check(into, count, errors));
    // Stray.IRP and Broken.IRP make two, so the third has to come from the Write above, which
    // leaves a report behind although it answers false. A file that does not read back is counted
    // as well.
    EXPECT_EQ(3, count);
    const std::string checked = StarterNarrow(errors);
    EXPECT_NE(std::string::npos, checked.find("prints field 987654")) << checked;
    EXPECT_NE(std::string::npos, checked.find("Broken.IRP: the report does not read back"))
        << checked;
}

// Follows one button's item file through its life: written, read back, left alone when present,
// found to hold the wrong fitting, deleted, and written again with a code that is not timed. The
// steps build on each other through the entry's pattern number and the file on disk, so their
// order matters.
TEST(StarterConfig, ButtonsOfBuiltFittingsGetItemFilesThatReadBack)
{
    // The probe family of the pattern bench stands for a family the build
    // holds; the shipped buttons name families that may not be built yet.
    InstallPatternBench();
    StarterConfig::RegisterItemWriting();
    VokTestFolder folder("starteritems_");
    ASSERT_TRUE(folder.Made());
    ASSERT_TRUE(
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(folder.Path(u"ITEMS").c_str()), nullptr));
    StarterInstall install(folder.Folder().substr(0, folder.Folder().size() - 1));
    VokText errors;
    // Collects what the tables say about each item file, for WriteItemFiles to use; the other
    // tests leave this argument out. The array owns its entries.
    DynPtrArray<StarterItemFile> settings(true);
    ASSERT_TRUE(StarterConfig::ReadTables(kTables, install.database, errors, &settings))
        << StarterNarrow(errors);
    ScriptCmds* probe =
        install.database.services->scripts.templates.At(0)->tabs.At(0)->buttons.At(0);
    CacheItem* entry = probe->items.At(0);
    // Points the first button at the probe family, 90001, so there is one fitting that is certain
    // to be built here. The path and the settings read for the button stay as they were.
    entry->patternNumber = 90001;

    VokText notes;
    EXPECT_TRUE(StarterConfig::WriteItemFiles(install.database, settings, notes, errors))
        << StarterNarrow(errors);
    // WriteItemFiles may succeed and still have something to say; here that belongs in notes, and
    // errors has to stay empty.
    EXPECT_EQ("", StarterNarrow(errors));
    // The file carries the template's specification and its row's labour.
    ItemStruct written;
    // Loaded through the path the button holds, so this also shows that the button leads to the
    // file that was written.
    ASSERT_TRUE(written.LoadFile(entry->path.CStr(), ~0u, 0, false, nullptr))
        << StarterNarrow(entry->path);
    ASSERT_NE(nullptr, written.pattern);
    EXPECT_EQ(90001, written.pattern->number);
    EXPECT_EQ(1, written.specification);
    EXPECT_EQ(u"RECT-DUCT", std::u16string(written.databaseId.CStr()));
    // The expected table is looked up by name, so the test does not depend on the place the table
    // has in its database.
    EXPECT_EQ(install.database.fabricationTimes->FindByName(VokText(u"Duct Fabrication"), nullptr),
              written.fabTable);
    EXPECT_EQ(install.database.installationTimes->FindByName(VokText(u"Duct Installation"),
                                                             nullptr),
              written.installTable);
    EXPECT_TRUE(StarterConfig::CheckItemFiles(install.database, errors)) << StarterNarrow(errors);

    // A file that is there is not written over; a missing one is a fault.
    entry->patternNumber = 90002;
    // The file still holds pattern 90001 while the button now asks for 90002. Writing passes over
    // it and succeeds, which leaves the mismatch for CheckItemFiles to report.
    EXPECT_TRUE(StarterConfig::WriteItemFiles(install.database, settings, notes, errors));
    EXPECT_FALSE(StarterConfig::CheckItemFiles(install.database, errors));
    EXPECT_NE(std::string::npos,
              StarterNarrow(errors).find("holds another fitting than pattern 90002"))
        << StarterNarrow(errors);
    // With the file gone, the same button changes from holding the wrong fitting to having nothing
    // to read.
    DeleteFileW(reinterpret_cast<LPCWSTR>(entry->path.CStr()));
    errors.Clear();
    EXPECT_FALSE(StarterConfig::CheckItemFiles(install.database, errors));
    EXPECT_NE(std::string::npos, StarterNarrow(errors).find("does not read"))
        << StarterNarrow(errors);

    // A product code its times tables do not time.
    for (int32_t i = 0; i < settings.Count(); ++i) {
        // The settings are matched to the button by path. The new code reaches the file because
        // the old one was deleted above; a file still there would be kept with its old code.
        if (settings.At(i)->path.ComparePath(entry->path.CStr()) == 0)
            settings.At(i)->code = u"NO-SUCH-CODE";
    }
    // Back to the family that is built, so that the file can be written and the code is the one
    // thing left to complain about.
    entry->patternNumber = 90001;
    errors.Clear();
    EXPECT_TRUE(StarterConfig::WriteItemFiles(install.database, settings, notes, errors))
        << StarterNarrow(errors);
    EXPECT_FALSE(StarterConfig::CheckItemFiles(install.database, errors));
    EXPECT_NE(std::string::npos,
              StarterNarrow(errors).find("times tables do not time code \"NO-SUCH-CODE\""))
        << StarterNarrow(errors);
}

// Covers the rules for reading a table on a small text, without any file.
TEST(StarterTable, ReadsFieldsByColumnName)
{
    StarterTable table(u"T.tsv");
    VokText errors;
    // By line: 1 is a comment, 2 is blank, 3 the header, 4 and 5 the rows, and 6 holds only tabs
    // and so counts as blank. That leaves two rows. Both kinds of line end occur, and row "a"
    // lacks its last field.
    ASSERT_TRUE(table.Parse(VokText(u"# note\r\n\r\nName\tSize\tNote\r\n a \t 12 \r\n"
                                    u"b\t0x10\tx\n\t\t\n"),
                            errors))
        << StarterNarrow(errors);
    ASSERT_EQ(2, table.RowCount());
    // Asks for "name" where the header has "Name", and gets the field without the spaces around
    // it.
    EXPECT_EQ(u"a", std::u16string(table.Text(0, u"name").CStr()));
    EXPECT_EQ(u"", std::u16string(table.Text(0, u"note").CStr()));
    // An unknown column reads just like an empty field, so a misspelt name goes unnoticed here;
    // Require is the call that reports it.
    EXPECT_EQ(u"", std::u16string(table.Text(0, u"missing").CStr()));
    int32_t size = 0;
    EXPECT_TRUE(table.Integer(1, u"size", 0, size, errors));
    // 0x10 is read as hex, which gives 16.
    EXPECT_EQ(16, size);
    double fallback = 0;
    // Row 0 has no third field of its own. The padding makes it empty, so the fallback 2.5 comes
    // back and no error is added.
    EXPECT_TRUE(table.Number(0, u"note", 2.5, fallback, errors));
    EXPECT_EQ(2.5, fallback);
    EXPECT_FALSE(table.Integer(1, u"note", 0, size, errors));
    EXPECT_NE(std::string::npos,
              StarterNarrow(errors).find("T.tsv:5: \"x\" is not a whole number"));

    StarterTable wide(u"W.tsv");
    VokText more;
    // Three fields under two columns make Parse answer false, whereas too few are filled up.
    EXPECT_FALSE(wide.Parse(VokText(u"a\tb\n1\t2\t3\n"), more));
    EXPECT_NE(std::string::npos,
              StarterNarrow(more).find("W.tsv:2: 3 fields where the header names 2"));
    StarterTable empty(u"E.tsv");
    // A table with a header and no rows would pass; it is the lack of a header that fails.
    EXPECT_FALSE(empty.Parse(VokText(u"# only a comment\n"), more));
}
