// A new user's first day with the shipped configuration, through the
// program's own calls: a button's fitting develops, nests on a stock sheet,
// is cut through the shop's machine into an NC program and is priced.
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"
#include "config/tests/StarterTestSupport.h"

#include <windows.h>

#include <memory>
#include <sstream>
#include <string>

#include "config/StarterConfig.h"
#include "config/StarterShop.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/services/ButtonItemRequest.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/ItemCost.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/tests/FlatTestParts.h"
#include "item/ItemStruct.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nc/NCFileSettings.h"
#include "manufacture/nc/NCWriter.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/sheets/ToolWork.h"
#include "patterns/base/Pattern.h"

namespace {

// The CNC folder of the program paths pointed into a test folder.
class StarterNcFolder
{
public:
    explicit StarterNcFolder(const std::u16string& folder)
    {
        GetProgramPath(m_previous, kCnc);
        ProgramPaths::Instance()->Override(kCnc, folder.c_str(), false);
    }
    ~StarterNcFolder() { ProgramPaths::Instance()->Override(kCnc, m_previous.CStr(), false); }

private:
    static constexpr int kCnc = 8;
    VokText m_previous;
};

std::string StarterRead(const VokText& path)
{
    std::string bytes;
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.CStr()), GENERIC_READ, FILE_SHARE_READ,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    CloseHandle(h);
    return bytes;
}

Part* StarterSheetOutline(const Size2D& size)
{
    Part* outline = new Part();
    outline->InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, size.Width(), size.Height()));
    outline->name = u"S1";
    return outline;
}

// The bounds of what the machine cuts of the stored part placed at the
// origin of a sheet of its own.
Box2D StarterCutBounds(StoredPart& stored, const Size2D& size, MachineInfo& machine)
{
    Box2D bounds;
    SheetArchive probe(stored.material, stored.gauge, StarterSheetOutline(size), nullptr, nullptr);
    if (probe.nestGroup.AddPosition(&stored, Point2D(0, 0), 0, 0, 1, 0, 1) != 1 ||
        probe.BuildNest(5, &machine, nullptr) != 1 || !probe.builtNest ||
        probe.builtNest->GetCount() != 1)
        return bounds;
    probe.builtNest->PartAt(0)->GetBounds(bounds, 0);
    while (probe.ReleaseBuiltNest()) {
    }
    return bounds;
}

} // namespace

TEST(StarterRoad, AButtonFittingDevelopsNestsCutsThroughTheMachineAndPrices)
{
    StarterConfig::RegisterItemWriting();
    VokTestFolder ncFolder("starternc_");
    ASSERT_TRUE(ncFolder.Made());
    StarterInstall install(StarterWide(VOK_STARTER_CONFIG));
    StarterNcFolder programs(ncFolder.Folder());
    VokDatabase& database = install.database;
    ASSERT_TRUE(database.LoadAll(nullptr));

    // The duct service's rectangular bend, as its button makes it.
    ServicingInfo& services = *database.services;
    ServiceType* service = services.services.GetAt(0);
    ASSERT_NE(nullptr, service);
    SystemDef* used = services.GetTemplate(service->templateId);
    ASSERT_NE(nullptr, used);
    VokText message;
    std::unique_ptr<ItemStruct> made(
        service->CreateItemForButton(ButtonItemRequest(u"R-BEND"), used, &message));
    ASSERT_NE(nullptr, made) << StarterNarrow(message);
    ItemStruct& item = *made;
    ASSERT_NE(nullptr, item.pattern);
    EXPECT_EQ(3, item.pattern->number);
    EXPECT_EQ(service->mainSpecification, item.specification);
    item.quantity = 1;

    // Develops into parts of the specification's galvanised sheet.
    ASSERT_TRUE(item.UpdateItem(false, 0));
    ASSERT_GT(item.storedParts.Count(), 0);
    const int32_t material = item.material;
    const int32_t gauge = item.gauge;
    ASSERT_EQ(database.materials.FindMaterial(VokText(u"Galvanised Steel"), nullptr, -1), material);
    GaugeDef* sheetGauge = database.materials.GetGauge(material, gauge);
    ASSERT_NE(nullptr, sheetGauge);

    // Nested on the gauge's stock sheet, in rows 10 mm apart, each part by
    // the outline the machine cuts (its seam and end allowances added).
    MachineInfo* machine = StarterShop::FindMachine(database, VokText(u"Plasma Cutter"));
    ASSERT_NE(nullptr, machine);
    EXPECT_FALSE(machine->loadFailed);
    const Size2D size = sheetGauge->GetSelectedSize(0);
    ASSERT_GT(size.Width(), 0);
    SheetArchive sheet(material, gauge, StarterSheetOutline(size), nullptr, nullptr);
    double x = 10, y = 10, rowHeight = 0;
    int32_t placed = 0;
    for (int32_t i = 0; i < item.storedParts.Count(); ++i) {
        StoredPart* stored = item.storedParts.At(i);
        ASSERT_NE(nullptr, stored);
        ASSERT_NE(nullptr, stored->part);
        EXPECT_EQ(material, stored->material);
        EXPECT_EQ(gauge, stored->gauge);
        const Box2D bounds = StarterCutBounds(*stored, size, *machine);
        const double width = bounds.Max().X() - bounds.Min().X();
        const double height = bounds.Max().Y() - bounds.Min().Y();
        ASSERT_GT(width, 0) << "part " << i;
        for (int32_t copy = 0; copy < stored->quantity; ++copy) {
            if (x + width + 10 > size.Width()) {
                x = 10;
                y += rowHeight + 10;
                rowHeight = 0;
            }
            ASSERT_LE(x + width + 10, size.Width()) << "part " << i << " is wider than the sheet";
            ASSERT_LE(y + height + 10, size.Height()) << "the parts do not fit one sheet";
            ASSERT_EQ(1, sheet.nestGroup.AddPosition(
                             stored, Point2D(x - bounds.Min().X(), y - bounds.Min().Y()), 0, 1,
                             1, 0, 1));
            ++placed;
            x += width + 10;
            rowHeight = height > rowHeight ? height : rowHeight;
        }
    }
    // What the machine cuts lies on the sheet, no part over another.
    ASSERT_EQ(1, sheet.BuildNest(5, machine, nullptr));
    ASSERT_NE(nullptr, sheet.builtNest);
    ASSERT_EQ(placed, sheet.builtNest->GetCount());
    for (int32_t p = 0; p < placed; ++p) {
        Box2D a;
        sheet.builtNest->PartAt(p)->GetBounds(a, 0);
        EXPECT_GE(a.Min().X(), 0) << p;
        EXPECT_GE(a.Min().Y(), 0) << p;
        EXPECT_LE(a.Max().X(), size.Width()) << p;
        EXPECT_LE(a.Max().Y(), size.Height()) << p;
        for (int32_t q = 0; q < p; ++q) {
            Box2D b;
            sheet.builtNest->PartAt(q)->GetBounds(b, 0);
            EXPECT_TRUE(a.Min().X() >= b.Max().X() || b.Min().X() >= a.Max().X() ||
                        a.Min().Y() >= b.Max().Y() || b.Min().Y() >= a.Max().Y())
                << "parts " << q << " and " << p << " overlap";
        }
    }
    while (sheet.ReleaseBuiltNest()) {
    }

    // Cut through the shop's plasma cutter and its plug-in into its NC folder.
    for (int32_t i = 0; i < database.machines.Count(); ++i) {
        if (database.machines.At(i) == machine)
            database.SetCurrentMachine(i, 0);
    }
    sheet.SetToolWork(new ToolWork(machine->name.CStr()));
    NCJobData job;
    job.fields[1] = u"Starter";
    NCFileSettings settings;
    settings.padToLength = 4;
    DynPtrArray<SheetArchive> sheets(false);
    sheets.InsertAt(&sheet, -1);
    {
        NCWriter writer(&job, sheets, &settings, 0);
        int32_t stop = 0;
        EXPECT_EQ(0, writer.Run(&stop, nullptr));
        EXPECT_EQ(1, writer.lastProgramWritten);
        EXPECT_EQ(0, writer.islandsWithoutTool);
    }
    const VokText path = machine->FileName(u"0001");
    EXPECT_EQ(0, path.ComparePath(ncFolder.Path(u"0001.ngc").c_str()))
        << StarterNarrow(path);
    const std::string program = StarterRead(path);
    ASSERT_NE("<missing>", program) << StarterNarrow(path);
    // A contour per part at least: a rapid move to it, then cutting moves.
    int32_t rapids = 0, cuts = 0;
    std::istringstream lines(program);
    std::string line;
    while (std::getline(lines, line)) {
        rapids += line.compare(0, 3, "G00") == 0 ? 1 : 0;
        cuts += line.compare(0, 3, "G01") == 0 || line.compare(0, 3, "G02") == 0 ||
                        line.compare(0, 3, "G03") == 0
                    ? 1
                    : 0;
    }
    EXPECT_GE(rapids, placed) << program.substr(0, 600);
    EXPECT_GT(cuts, rapids) << program.substr(0, 600);
    // For the G-code interpreter of the platform (test config_rs274).
    VokText copy(StarterWide(VOK_STARTER_PROGRAM_COPY).c_str());
    DeleteFileW(reinterpret_cast<LPCWSTR>(copy.CStr()));
    EXPECT_TRUE(CopyFileW(reinterpret_cast<LPCWSTR>(path.CStr()),
                          reinterpret_cast<LPCWSTR>(copy.CStr()), FALSE));
    while (sheet.ReleaseBuiltNest()) {
    }

    // Priced from the gauge's price per kg and the labour times and rates.
    CostBreakdownLine breakdown;
    item.CalculateCosts(&breakdown);
    EXPECT_GT(item.cost.Get(ItemCost::MaterialValue), 0);
    EXPECT_GT(item.cost.Get(ItemCost::FabTime), 0);
    EXPECT_GT(item.cost.Get(ItemCost::FabCost), 0);
    EXPECT_GT(item.cost.Get(ItemCost::InstallTime), 0);
    EXPECT_GT(item.cost.Get(ItemCost::InstallCost), 0);
}
