/*
 * Sets up a service with real item files, builds networks to fill from it, and checks the items
 * that result. FillService makes the service and its template; AddButton and AddEntry save items
 * to the temporary folder and list them under buttons, and Map ties a lookup name to a button
 * code. MakeSupplyMain and MakeBendRun describe a network by node numbers and then prepare it, and
 * FillJob places such a design in a job. After a fill, ExpectLineJoined walks one line from node
 * to node, while JobItems records the job's items for comparing two fills.
 */
#include "design/tests/FillTestSupport.h"

#include <cmath>
#include <cstdio>

#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "design/ButtonLookupTable.h"
#include "design/DesignClasses.h"
#include "design/DesignConstraints.h"
#include "design/DesignFitting.h"
#include "design/DesignObj.h"
#include "design/FillGeometry.h"
#include "item/ItemStruct.h"
#include "job/document/JobClasses.h"
#include "patterns/base/Pattern.h"

void RegisterDatabaseClasses();

namespace {

const double kNone = REALRange::Unset;

} // namespace

static std::string Where(const Point3D& p)
{
    char text[80];
    std::snprintf(text, sizeof(text), "(%.2f %.2f %.2f)", p.x, p.y, p.z);
    return text;
}

// The line's items lead from the start node's fitting to the end node's,
// each end meeting the next: points within the position tolerance, facings
// opposed.
void ExpectLineJoined(const LineSection* line, int32_t index)
{
    SCOPED_TRACE(index);
    const NodeExpansion& e = line->Expansion;
    ASSERT_GT(e.ItemCount(), 0);
    // The walk carries the point reached so far and the facing there. Both are replaced by the
    // start fitting's outlet end if it has one; otherwise the walk starts at the bare node with no
    // facing to compare.
    Point3D at = line->StartNode->GetPosition();
    Point3D facing;
    const int32_t out = line->StartNode->IndexOfOutlet(line);
    if (out >= 0 && out < line->StartNode->OutletPoints.Count() &&
        line->StartNode->Expansion.ItemCount() > 0) {
        int64_t id;
        int32_t end = -1;
        ItemStruct* item = nullptr;
        line->StartNode->Expansion.GetOutletItem(out, id, end, item);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_NE(nullptr, item);
        at = item->GetEndPoint(end);
        facing = ItemEndFacing(item, end);
    }
    for (int32_t i = 0; i < e.ItemCount(); ++i) {
        ItemStruct* s = e.GetItem(i);
        int32_t a = 0, b = 1;
        s->GetMainEnds(a, b);
        // An item may lie either way round along the line, so the end nearer the point reached
        // counts as its start. With the walk at x = 1200 and main ends at 2400 and 1200, the two
        // are swapped.
        if (s->GetEndPoint(b).DistanceTo(at) < s->GetEndPoint(a).DistanceTo(at))
            std::swap(a, b);
        EXPECT_TRUE(s->GetEndPoint(a).IsNear(at, FillPositionTolerance))
            << i << " " << Where(s->GetEndPoint(a)) << " " << Where(at);
        // Facings that oppose exactly have a dot product of -1, and the tolerance allows a slight
        // angle. The first item after a bare node has nothing to oppose, so it is skipped.
        if (facing.Length() > 0)
            EXPECT_LT(ItemEndFacing(s, a).Dot(facing), -1 + FillDirectionTolerance) << i;
        at = s->GetEndPoint(b);
        facing = ItemEndFacing(s, b);
    }
    LineNode* endNode = line->EndNode;
    const int32_t in = endNode->IndexOfInlet(line);
    if (endNode->Expansion.ItemCount() > 0) {
        int64_t id;
        int32_t end = -1;
        ItemStruct* item = nullptr;
        endNode->Expansion.GetInletItem(in, id, end, item);
        ASSERT_NE(nullptr, item);
        EXPECT_TRUE(item->GetEndPoint(end).IsNear(at, FillPositionTolerance))
            << Where(item->GetEndPoint(end)) << " " << Where(at);
        EXPECT_LT(ItemEndFacing(item, end).Dot(facing), -1 + FillDirectionTolerance);
    } else {
        // With no fitting at the end node, the last item has to reach the node's own position.
        EXPECT_TRUE(endNode->GetPosition().IsNear(at, FillPositionTolerance));
    }
}

std::vector<FillSnapshot> JobItems(ManualNestJob& job)
{
    std::vector<FillSnapshot> out;
    for (int32_t i = 0; i < job.items.Count(); ++i) {
        ItemStruct* item = job.items.Items()[i];
        int32_t a = 0, b = 1;
        item->GetMainEnds(a, b);
        // Pattern and points are stored by value, so a snapshot stays usable after a later fill
        // replaces the items.
        out.push_back({item->GetPatternNumber(), item->GetEndPoint(a), item->GetEndPoint(b)});
    }
    return out;
}

// SetUiTextSource hands back the source it replaces, which is kept so that the destructor can
// restore it. The bench is declared before previousTexts and so is built before the texts are
// switched.
FillService::FillService() : previousTexts(SetUiTextSource(DatabaseTestTexts))
{
    RegisterDatabaseClasses();
    RegisterDesignClasses();
    RegisterJobClasses();
    // End sizes are read into the working size by a workstation setting.
    const bool local[LocalSettings::SettingCount] = {false, false, false, false,
                                                     false, false, false, true};
    bench.Database().localSettings.SetLocalIds(local);
    ServicingInfo* services = VokDatabase::Get()->services;
    ServiceList& list = services->services;
    service = list.FindService(list.AddNew());
    service->name = u"Supply";
    systemDef = new SystemDef(0, u"Supply ductwork", nullptr, true);
    // This number links the service to its template, so the same value goes on both.
    systemDef->templateId = 4711;
    systemDef->AddTab(u"Ductwork");
    services->scripts.templates.InsertAt(systemDef, -1);
    service->templateId = systemDef->templateId;
}

FillService::~FillService()
{
    SetUiTextSource(previousTexts);
}

CacheItem* FillService::AddEntry(ScriptCmds* button, int32_t patternNumber, int32_t kind,
                                 int32_t shape,
                                 std::initializer_list<std::pair<int32_t, double>> dims)
{
    BenchItem made(patternNumber);
    EXPECT_TRUE(made.IsMade()) << patternNumber;
    for (const auto& dim : dims)
        EXPECT_EQ(1, made.GetPattern()->SetInputDimValue(dim.first, dim.second)) << patternNumber;
    made.GetItem()->number = button->code;
    std::u16string name = u"item";
    // The counter runs across all buttons of the service, giving itemA.ITM, itemB.ITM and so on,
    // so that entries do not overwrite each other's files.
    name += char16_t(u'A' + files++);
    name += u".ITM";
    const std::u16string path = folder.Path(name.c_str());
    EXPECT_TRUE(made.GetItem()->SaveFile(path.c_str(), 0xFFFFFFFFu)) << patternNumber;
    CacheItem* entry = new CacheItem();
    entry->path = path.c_str();
    entry->name = name.c_str();
    entry->patternNumber = patternNumber;
    // The kind takes the low bits and the shape the bits from ShapeShift up, so a kind must stay
    // below that shift.
    entry->flags = kind | (shape << CacheItem::ShapeShift);
    button->items.InsertAt(entry, -1);
    return entry;
}

ScriptCmds* FillService::AddButton(const char16_t* code, int32_t patternNumber, int32_t kind,
                                   int32_t shape,
                                   std::initializer_list<std::pair<int32_t, double>> dims)
{
    ScriptCmds* button = new ScriptCmds(code);
    button->code = code;
    // The button goes on the first tab, which the constructor has already added.
    systemDef->tabs.Items()[0]->buttons.InsertAt(button, -1);
    // A pattern number of 0 leaves the button empty, for callers that add their own entries.
    if (patternNumber > 0)
        AddEntry(button, patternNumber, kind, shape, dims);
    return button;
}

void FillService::Map(const char16_t* name, const char16_t* code)
{
    ButtonLookupEntry* entry = new ButtonLookupEntry();
    entry->name = name;
    entry->AddMapping(code);
    service->buttonLookups.entries.InsertAt(entry, -1);
}

DesignObj* MakeSupplyMain(int32_t serviceId)
{
    DesignObj* design = new DesignObj();
    design->serviceId = serviceId;
    auto node = [&](LineNode* n, double x, double y) {
        n->Position.Set(x, y, 2700);
        // Sections refer to nodes by this number, so the order of the node calls below fixes the
        // network's layout.
        n->Number = design->nodes.Count();
        design->nodes.InsertAt(n, -1);
    };
    auto terminal = [](double flow) {
        DesignTerminal* t = new DesignTerminal(nullptr, nullptr, 0, u"Grille");
        t->SetTerminalFlow(flow);
        return t;
    };
    node(new LineNode(), 0, 0);
    node(new LineNode(), 6000, 0);
    node(new LineNode(), 12000, 0);
    node(new LineNode(), 12000, -6000);
    node(terminal(0.4), 6000, 4000);
    node(terminal(0.4), 12000, -10000);
    node(terminal(0.4), 16000, -6000);
    // The order of the two sets matters: sections choose them by index, 0 for the main and 1 for
    // the branches.
    DesignConstraints* main = new DesignConstraints();
    main->name = u"Main";
    main->shape = 3;
    main->SetVelocityRange(REALRange(6, 2, kNone));
    main->SetPressureGradientRange(REALRange(1, kNone, kNone));
    design->AddConstraintSet(main);
    DesignConstraints* branch = new DesignConstraints();
    branch->name = u"Branch";
    branch->shape = 1;
    branch->SetVelocityRange(REALRange(5, 2, kNone));
    branch->SetPressureGradientRange(REALRange(1, kNone, kNone));
    design->AddConstraintSet(branch);
    auto section = [&](int32_t start, int32_t end, double flow, int32_t set) {
        LineSection* s = new LineSection();
        s->StartNodeNumber = start;
        s->EndNodeNumber = end;
        s->Flow = flow;
        s->ConstraintIndex = set;
        design->sections.InsertAt(s, -1);
    };
    // Flows balance at each junction: 1.2 enters, node 1 gives 0.4 to its terminal and passes on
    // 0.8, and node 3 splits that into two branches of 0.4.
    section(0, 1, 1.2, 0);
    section(1, 2, 0.8, 0);
    section(1, 4, 0.4, 1);
    section(2, 3, 0.8, 0);
    section(3, 5, 0.4, 1);
    section(3, 6, 0.4, 1);
    for (double d : {100.0, 125.0, 160.0, 200.0, 250.0, 315.0, 355.0, 400.0, 450.0, 500.0, 560.0,
                     630.0, 710.0, 800.0, 900.0, 1000.0})
        design->AddStandardDiameter(d);
    // Each depth is the width divided by 1.5, so 600 comes with 400 and 900 with 600.
    for (double w : {300.0, 450.0, 600.0, 750.0, 900.0, 1050.0, 1200.0})
        design->AddStandardRectSize(w, w / 1.5);
    // These calls need the complete node and section arrays. The calculation runs before the nodes
    // are classified, so that classification sees the sized lines.
    design->PrepareNetwork();
    design->RunCalculation(nullptr);
    design->ClassifyChangedNodes();
    return design;
}

FillJob::FillJob(DesignObj* object) : design(object)
{
    // The interface is bound to the job member, which is declared before it and therefore already
    // exists here.
    EXPECT_EQ(1, di.AddDesignObjectToJob(object));
}

DesignObj* MakeBendRun(int32_t serviceId, double angle, bool upwards)
{
    DesignObj* design = new DesignObj();
    design->serviceId = serviceId;
    const double a = angle * M_PI / 180.0;
    // The second line is 4000 long and leaves node 1 at the given angle from the first. For 90
    // degrees it ends at (6000, 4000, 2700), or at (6000, 0, 6700) when upwards.
    const Point3D points[] = {Point3D(0, 0, 2700), Point3D(6000, 0, 2700),
                              upwards ? Point3D(6000 + 4000 * std::cos(a), 0, 2700 + 4000 * std::sin(a))
                                      : Point3D(6000 + 4000 * std::cos(a), 4000 * std::sin(a), 2700)};
    for (const Point3D& p : points) {
        LineNode* n = new LineNode();
        n->Position = p;
        n->Number = design->nodes.Count();
        design->nodes.InsertAt(n, -1);
    }
    for (int32_t i = 0; i < 2; ++i) {
        LineSection* s = new LineSection();
        s->StartNodeNumber = i;
        s->EndNodeNumber = i + 1;
        s->SetShape(LineSection::ShapeRectangular);
        s->SetWidth(600, 0xF0000);
        s->SetDepth(400, 0xF0000);
        design->sections.InsertAt(s, -1);
    }
    // No calculation runs here, because the sections already carry their sizes.
    design->PrepareNetwork();
    design->ClassifyChangedNodes();
    return design;
}

DuctworkService::DuctworkService()
{
    // The dimension that holds the straight length depends on the pattern: index 2 for pattern 1,
    // index 1 for pattern 40.
    AddButton(u"RSTRAIGHT", 1, 1, 3, {{2, StraightLength}});
    AddButton(u"CSTRAIGHT", 40, 1, 4, {{1, StraightLength}});
    AddButton(u"RBEND", 3, 2, 3);
    // One button holds two entries of the same kind, one of shape 3 and one of shape 4, so the
    // shape tells them apart.
    ScriptCmds* tee = AddButton(u"TEE", 1, 0, 3);
    AddEntry(tee, 40, 0, 4);
    AddButton(u"GRILLE", 19, 0, 0);
    Map(u"Bend", u"RBEND");
    Map(u"RedILTee", u"TEE");
    Map(u"Terminal", u"GRILLE");
}
