// Every file kind of the database cut at every offset and with its framing
// words damaged: no damaged copy loads through the kind's own load as good,
// and the kind's own save never writes over it.
#include "testing/VokTest.h"

#include <string>

#include "app/StorableFile.h"
#include "database/AirturnInfo.h"
#include "database/BreakpointTable.h"
#include "database/CNotchInfo.h"
#include "database/ConnectorInfo.h"
#include "database/CutoutInfo.h"
#include "database/DbValues.h"
#include "database/DiameterInfo.h"
#include "database/ItemSectionInfo.h"
#include "database/LayerDatabase.h"
#include "database/LayerInfo.h"
#include "database/LocalSettings.h"
#include "database/SectionDatabase.h"
#include "database/SeamInfo.h"
#include "database/SpecInfo.h"
#include "database/SplitterInfo.h"
#include "database/UserInterfaceOptions.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryPart.h"
#include "database/ancillaries/DamperDatabase.h"
#include "database/ancillaries/DamperInfo.h"
#include "database/ancillaries/InsulationFacing.h"
#include "database/cad/MelquorInfo.h"
#include "database/losses/ResistanceInfo.h"
#include "database/losses/ResistanceLink.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/IdRepository.h"
#include "database/services/ServicingInfo.h"
#include "database/silencers/SilencerDatabase.h"
#include "database/silencers/SilencerInfo.h"
#include "database/silencers/SilencerPodInfo.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/DbTestEntry.h"
#include "database/tests/SettingsSandbox.h"
#include "manufacture/machines/DecoilerMachine.h"
#include "manufacture/machines/MachineGroup.h"
#include "testing/VokStreamCuts.h"
#include "testing/VokTestRights.h"
#include "views/opengl/OpenGLInfo.h"

namespace {

// Where a kind keeps its file: the database folder, the configuration
// folder or the user's own.
enum CutsFolder { CutsDatabase, CutsConfig, CutsUser };

// One stored kind of the database: its file, a small fixture put into a
// fresh database, and the kind's own load and save. The fixtures are written
// plain, so that the stream's framing words can be damaged too; one kind is
// written compressed as well, for the packed files that users write by
// default.
struct SectionCutsKind
{
    // Shown when a case fails and also turned into the test's name, so it must differ from the
    // other rows even after spaces and hyphens are removed.
    const char* name;
    // Relative to the folder chosen below and may contain a subfolder, as the decoiler row does.
    // It has to name the very file that the kind's own save writes, because the check works on
    // that path.
    const char16_t* file;
    CutsFolder folder;
    // A plain function pointer, so the lambdas in the table cannot capture anything; whatever a
    // fill and a load share has to live in the database or in a static object.
    void (*fill)(VokDatabase& db);
    // Returns whether the file was read as good. It is called again and again on one database, so
    // it has to cope with what earlier reads left there.
    bool (*load)(VokDatabase& db);
    // Null for a kind the program only reads: the fill writes its file.
    bool (*save)(VokDatabase& db);
    // Rows that leave this out get false, since the missing members of an aggregate are
    // zero-initialised.
    bool compressed;
};

MaterialDef* CutsMaterial(const char16_t* name, double thickness)
{
    MaterialDef* m = new MaterialDef(0);
    m->name = name;
    // One gauge per material makes the file hold objects nested inside objects, which gives the
    // cuts more framing to hit.
    m->AddGauge(new GaugeDef(thickness, 20));
    return m;
}

SpecInfo* CutsSpec(int32_t kind, const char16_t* name)
{
    SpecInfo* spec = new SpecInfo(kind);
    spec->name = name;
    return spec;
}

void CutsFillSpecs(SpecDatabase& specs, int32_t kind)
{
    // The first specification has no rules and the second has one with a width, so the stream
    // contains an empty rule list as well as a filled one.
    specs.Add(CutsSpec(kind, u"A"));
    SpecInfo* b = CutsSpec(kind, u"B");
    b->AddRule(-1)->ValueOf(SpecField::Width) = 500;
    specs.Add(b);
}

// Two entries with a gap between them.
void CutsFillHolder(DbHolder& holder, DbEntry* first, DbEntry* second)
{
    holder.AddEntry(first);
    holder.AddEntry(new TestEntry(u"gap"));
    holder.AddEntry(second);
    // The middle entry serves only to take up number 2. Clearing it afterwards leaves the outer
    // two at 1 and 3, and the file has to record the empty place.
    holder.SetEntry(2, nullptr);
}

CutoutInfo* CutsCutout(const char16_t* name)
{
    CutoutInfo* c = new CutoutInfo(name);
    c->InsertSegment(CutoutSegment::KindLine, -1);
    // The segment was just appended with -1, so Last is the one to fill in; the same holds for the
    // arc.
    c->segments.Last()->size = 10;
    c->InsertSegment(CutoutSegment::KindArc, -1);
    c->segments.Last()->size = 5;
    c->segments.Last()->startAngle = 270;
    c->segments.Last()->endAngle = 90;
    // Comes last, when both segments have their sizes and the arc has its angles, because the
    // outline is built from them.
    c->BuildOutline();
    return c;
}

CNotchInfo* CutsNotch(const char16_t* name)
{
    CNotchInfo* notch = new CNotchInfo(name, NotchKind::Profile, 0);
    // One step on each side keeps both step lists from being empty in the file.
    notch->stepsSide0.InsertAt(Point2D(-3, 2), -1);
    notch->stepsSide1.InsertAt(Point2D(1, 1), -1);
    return notch;
}

// Works for entry types with a default constructor and a member called name. The silencer types
// spell it Name, so they have helpers of their own.
template <class T>
T* CutsNamed(const char16_t* name)
{
    T* entry = new T();
    entry->name = name;
    return entry;
}

SilencerPodInfo* CutsPod(const char16_t* name)
{
    SilencerPodInfo* pod = new SilencerPodInfo();
    pod->Name = name;
    pod->Width = 100;
    return pod;
}

SilencerInfo* CutsSilencer(const char16_t* name)
{
    SilencerInfo* silencer = new SilencerInfo();
    silencer->Name = name;
    // The two references match the two pods that the silencer row adds before this entry.
    silencer->PodRefs[0] = 1;
    silencer->PodRefs[1] = 2;
    return silencer;
}

// The database holds no list of its own.
ResistanceLinkInfo& CutsLinks()
{
    // The fill, load and save of the link row all reach the list through this one static object.
    // It outlives a single test, so what one call leaves in it is still there for the next.
    static ResistanceLinkInfo links;
    return links;
}

// Goes through the database rather than the holder, since the holders saved this way are written
// as numbered sections of the database.
bool CutsSave(VokDatabase& db, int32_t section) { return db.SaveSection(section); }

// The one place that names the sandbox's database folder. The fixture creates it, and the setup
// and id catalogue rows build on the same path, so they cannot drift apart.
VokText CutsFolderPath()
{
    return SettingsSandbox::Folder(9);
}

// Each row becomes a test case of its own, so covering another kind of file takes no more than
// another row. The values follow the order of the struct's members.
const SectionCutsKind kSectionCutsKinds[] = {
    {"materials", u"Material.VOK", CutsDatabase,
     [](VokDatabase& db) {
         db.materials.AddMaterial(CutsMaterial(u"Steel", 1.0));
         db.materials.AddMaterial(CutsMaterial(u"Wool", 25));
     },
     [](VokDatabase& db) { return db.materials.Load(false); },
     [](VokDatabase& db) { return db.materials.Save(); }},
    {"specifications", u"Specs.VOK", CutsDatabase,
     [](VokDatabase& db) { CutsFillSpecs(db.specs, SpecInfo::KindItem); },
     [](VokDatabase& db) { return db.specs.Load(false); },
     [](VokDatabase& db) { return db.specs.Save(); }},
    {"hanger specifications", u"HSpecs.VOK", CutsDatabase,
     [](VokDatabase& db) { CutsFillSpecs(db.hangerSpecs, SpecInfo::KindHanger); },
     [](VokDatabase& db) { return db.hangerSpecs.Load(false); },
     [](VokDatabase& db) { return db.hangerSpecs.Save(); }},
    {"insulation specifications", u"ISpecs.VOK", CutsDatabase,
     [](VokDatabase& db) { CutsFillSpecs(db.insulationSpecs, SpecInfo::KindInsulation); },
     [](VokDatabase& db) { return db.insulationSpecs.Load(false); },
     [](VokDatabase& db) { return db.insulationSpecs.Save(); }},
    {"seams", u"seam.VOK", CutsDatabase,
     [](VokDatabase& db) {
         CutsFillHolder(db.seams, new SeamInfo(u"Lock"), new SeamInfo(u"Slip"));
     },
     [](VokDatabase& db) { return db.seams.Load(nullptr, true); },
     [](VokDatabase& db) { return CutsSave(db, VokDatabase::SectionSeams); }},
    {"seams compressed", u"seam.VOK", CutsDatabase,
     [](VokDatabase& db) {
         // The same two seams as in the row before. The difference is the true at the end of the
         // row, which the test copies to the compression option before it fills and saves.
         CutsFillHolder(db.seams, new SeamInfo(u"Lock"), new SeamInfo(u"Slip"));
     },
     [](VokDatabase& db) { return db.seams.Load(nullptr, true); },
     [](VokDatabase& db) { return CutsSave(db, VokDatabase::SectionSeams); }, true},
    {"connectors", u"Connectr.VOK", CutsDatabase,
     [](VokDatabase& db) {
         // Two different connector classes, so the file holds objects of more than one type in the
         // same list.
         CutsFillHolder(db.connectors, new RectangularConnector(u"Flange"),
                        new CircularConnector(u"Spigot"));
     },
     [](VokDatabase& db) { return db.connectors.Load(nullptr, true); },
     [](VokDatabase& db) { return CutsSave(db, VokDatabase::SectionConnectors); }},
    {"notches", u"Notches.VOK", CutsDatabase,
     [](VokDatabase& db) { CutsFillHolder(db.notches, CutsNotch(u"V"), CutsNotch(u"W")); },
     [](VokDatabase& db) { return db.notches.Load(nullptr, true); },
     [](VokDatabase& db) { return CutsSave(db, VokDatabase::SectionNotches); }},
    {"cut-outs", u"Cutouts.VOK", CutsDatabase,
     [](VokDatabase& db) { CutsFillHolder(db.cutouts, CutsCutout(u"slot"), CutsCutout(u"hole")); },
     [](VokDatabase& db) { return db.cutouts.Load(nullptr, true); },
     [](VokDatabase& db) { return CutsSave(db, VokDatabase::SectionCutouts); }},
    {"stiffeners", u"STIFFNER.VOK", CutsDatabase,
     [](VokDatabase& db) {
         // These lists are filled with the generic test entry, which can only be read back because
         // the fixture registers its class first.
         CutsFillHolder(db.stiffeners, new TestEntry(u"T1", u"", 1), new TestEntry(u"T2"));
     },
     [](VokDatabase& db) { return db.stiffeners.Load(nullptr, true); },
     [](VokDatabase& db) { return CutsSave(db, VokDatabase::SectionStiffeners); }},
    {"supports", u"SUPPORT.VOK", CutsDatabase,
     [](VokDatabase& db) {
         CutsFillHolder(db.supports, new TestEntry(u"U1", u"", 1), new TestEntry(u"U2"));
     },
     [](VokDatabase& db) { return db.supports.Load(nullptr, true); },
     [](VokDatabase& db) { return CutsSave(db, VokDatabase::SectionSupports); }},
    {"airturns", u"Airturn.VOK", CutsDatabase,
     [](VokDatabase& db) {
         CutsFillHolder(db.airturns, CutsNamed<AirturnInfo>(u"V1"), CutsNamed<AirturnInfo>(u"V2"));
     },
     [](VokDatabase& db) { return db.airturns.Load(nullptr, true); },
     [](VokDatabase& db) { return CutsSave(db, VokDatabase::SectionAirturns); }},
    {"splitters", u"splitter.VOK", CutsDatabase,
     [](VokDatabase& db) {
         CutsFillHolder(db.splitters, CutsNamed<SplitterInfo>(u"P1"),
                        CutsNamed<SplitterInfo>(u"P2"));
     },
     [](VokDatabase& db) { return db.splitters.Load(nullptr, true); },
     [](VokDatabase& db) { return CutsSave(db, VokDatabase::SectionSplitters); }},
    {"facings", u"FACINGS.VOK", CutsDatabase,
     [](VokDatabase& db) {
         CutsFillHolder(db.facings, CutsNamed<InsulationFacing>(u"Foil"),
                        CutsNamed<InsulationFacing>(u"Cloth"));
     },
     [](VokDatabase& db) { return db.facings.Load(nullptr, true); },
     [](VokDatabase& db) { return CutsSave(db, VokDatabase::SectionFacings); }},
    {"take-off options", TakeOffInfo::OwnFileName, CutsDatabase,
     [](VokDatabase& db) {
         db.takeOff.straightLengths.InsertAt(1200.0, -1);
         db.takeOff.straightLengths.InsertAt(1500.0, -1);
         db.takeOff.cutTypeCode = u"PL";
     },
     [](VokDatabase& db) { return db.takeOff.LoadFromFile(false); },
     [](VokDatabase& db) { return db.takeOff.SaveToFile(); }},
    {"diameters", DiameterInfo::FileName, CutsDatabase,
     [](VokDatabase& db) {
         // Gives the file three sorts of content: a table with one rule, a single oval size and a
         // named oval set.
         db.diameters.roundTable = new SpecInfo(SpecInfo::KindDiameter2);
         db.diameters.roundTable->AddRule(-1)->ValueOf(DiameterInfo::FieldDiameter) = 200;
         db.diameters.ovalSizes.InsertEntry(Size2D(500, 300), -1);
         db.diameters.ovalSizes.AddSet(u"Oval set");
     },
     [](VokDatabase& db) { return LoadDiameterFile(&db.diameters, false); },
     [](VokDatabase& db) { return SaveDiameterFile(&db.diameters); }},
    {"fitting resistance", u"RESISTANCE.VOK", CutsDatabase,
     [](VokDatabase& db) {
         // AddTable returns the index that GetTable needs. The row and column are added
         // afterwards, so the file holds a table with breakpoints and not only its headings.
         const int32_t i = db.resistance.AddTable(u"Elbow", u"cols", u"rows", u"", 4869, 0, 1);
         BreakpointTable& t = *db.resistance.GetTable(i);
         t.InsertRow(-1, 0.5);
         t.InsertColumn(-1, 1);
     },
     [](VokDatabase& db) { return LoadResistanceFile(db.resistance, false); },
     [](VokDatabase& db) { return SaveResistanceFile(db.resistance); }},
    {"resistance links", u"RESISTLINK.VOK", CutsDatabase,
     [](VokDatabase&) {
         ResistanceLink* link = new ResistanceLink();
         link->SetName(u"Bend");
         link->SetRowExpression(u"<1:W>", 0);
         // The list is static and may still hold links from an earlier fill or load; without
         // emptying it, a second fill would write two links.
         CutsLinks().links.DeleteAll();
         CutsLinks().Add(link);
     },
     [](VokDatabase&) { return LoadResistanceLinkFile(CutsLinks(), false); },
     [](VokDatabase&) { return SaveResistanceLinkFile(CutsLinks()); }},
    {"layers", LayerDatabase::FileName, CutsDatabase,
     [](VokDatabase& db) {
         db.layers->SetLayer(db.layers->FreeSlot(),
                             new LayerInfo(u"Cut", u"CT", u"Cut", RGBColour(), -3, nullptr));
         // An empty slot followed by another layer puts a gap in front of the last one, which the
         // file has to carry as well.
         db.layers->slots.InsertAt(nullptr, -1);
         db.layers->slots.InsertAt(new LayerInfo(u"Mark", u"MT", u"Mark", RGBColour(), -3, nullptr),
                                   -1);
     },
     [](VokDatabase& db) { return db.layers->LoadFromFile(false); },
     [](VokDatabase& db) { return db.layers->SaveToFile(); }},
    {"ancillaries", AncillaryDatabase::OwnFile, CutsDatabase,
     [](VokDatabase& db) {
         db.ancillaries->AddAncillary(new AncillaryPart(0x8004, u"Flange"));
         db.ancillaries->AddAncillary(new AncillaryPart(0x8002, u"Sealant"));
     },
     [](VokDatabase& db) { return db.ancillaries->Load(nullptr, true); },
     [](VokDatabase& db) { return db.ancillaries->Save(); }},
    {"dampers", DamperDatabase::FileName, CutsDatabase,
     [](VokDatabase& db) {
         db.dampers->Add(CutsNamed<DamperInfo>(u"A"));
         // Null is appended as the middle entry, so A and C are stored with an empty place between
         // them.
         db.dampers->entries.InsertAt(nullptr, -1);
         db.dampers->entries.InsertAt(CutsNamed<DamperInfo>(u"C"), -1);
     },
     [](VokDatabase& db) { return db.dampers->Load(false); },
     [](VokDatabase& db) { return db.dampers->Save(); }},
    {"silencers", SilencerDatabase::FileName, CutsDatabase,
     [](VokDatabase& db) {
         // The pods go in before the silencer, which refers to them by number.
         db.silencers->AddPod(CutsPod(u"P1"));
         db.silencers->AddPod(CutsPod(u"P2"));
         db.silencers->AddSilencer(CutsSilencer(u"S"));
     },
     [](VokDatabase& db) { return db.silencers->Load(false); },
     [](VokDatabase& db) { return db.silencers->Save(); }},
    {"services", ServicingInfo::FileBaseName, CutsDatabase,
     [](VokDatabase& db) {
         // The built-in types come back on reading: the file leaves them out.
         db.services->ClearContent();
         db.services->serviceTypes.Clear();
         db.services->cadTypes.Clear();
         db.services->fluids.Clear();
         db.services->structureTypes.Clear();
         // AddNew returns the number under which GetService finds the new entry, so this one
         // service is what the cleared lists leave to be written.
         db.services->GetService(db.services->services.AddNew())->name = u"Supply";
     },
     [](VokDatabase& db) { return db.services->Load(nullptr, true); },
     [](VokDatabase& db) { return CutsSave(db, VokDatabase::SectionServices); }},
    {"job sections", u"sections.vok", CutsDatabase,
     [](VokDatabase& db) {
         db.jobSections->slots.InsertAt(new ItemSectionInfo(u"A"), -1);
         db.jobSections->slots.InsertAt(nullptr, -1);
         db.jobSections->slots.InsertAt(new ItemSectionInfo(u"C"), -1);
     },
     [](VokDatabase& db) { return db.jobSections->Load(false); },
     [](VokDatabase& db) { return db.jobSections->Save(); }},
    {"CAD settings", MelquorInfo::OwnFileName, CutsConfig,
     [](VokDatabase& db) {
         // This file lies in the configuration folder, not with the database, and saving it needs
         // the CAD right that the fixture grants.
         db.cadInfo->centreLineName = u"AXES";
         db.cadInfo->sizingValues.InsertAt(5.0, -1);
     },
     [](VokDatabase& db) { return db.cadInfo->LoadFile(false); },
     [](VokDatabase& db) { return db.cadInfo->SaveFile(); }},
    {"setup", u"SETUP.VOK", CutsDatabase,
     [](VokDatabase& db) { db.setup.companyName = u"Kestrom"; },
     // As the load of every section marks it.
     [](VokDatabase& db) {
         const bool read = db.setup.Load(CutsFolderPath(), false);
         // Setup is loaded directly here, so the mark has to be set by hand. The test tries a save
         // right after each read, and this mark is what tells that save about a failed one. A good
         // read clears it again.
         db.setupFileDamaged = read ? 0 : 1;
         return read;
     },
     [](VokDatabase& db) { return CutsSave(db, VokDatabase::SectionSetup); }},
    {"machine groups", u"MCGROUPS.VOK", CutsDatabase,
     [](VokDatabase& db) {
         MachineGroup* group = new MachineGroup(u"Cutters");
         group->AddMachine(u"Plasma");
         db.machineGroups.AddGroup(group);
         // The null at the end gives the file an empty group slot next to the filled one.
         db.machineGroups.groups.InsertAt(nullptr, -1);
     },
     [](VokDatabase& db) { return db.machineGroups.Load(false); },
     [](VokDatabase& db) { return db.machineGroups.Save(); }},
    {"decoiler", u"DECOILER/Coil.VOK", CutsDatabase,
     [](VokDatabase& db) {
         // The machine's name is also its file name, Coil.VOK in the DECOILER subfolder, so the
         // load below has to create its machine with the same name.
         DecoilerMachine* coil = new DecoilerMachine(u"Coil");
         coil->labelFields.InsertAt(3, -1);
         coil->texts.InsertAt(new VokText(u"T"), -1);
         db.decoilers.InsertAt(coil, -1);
     },
     [](VokDatabase& db) {
         DecoilerMachine* coil = new DecoilerMachine(u"Coil");
         // Each read starts with a new machine, and it goes into the list before it loads. The
         // save that follows takes the machine at index 0, so it works on the one that has just
         // been read, together with whatever a failed load noted in it.
         db.decoilers.DeleteAll();
         db.decoilers.InsertAt(coil, -1);
         return coil->Load(true);
     },
     [](VokDatabase& db) { return db.decoilers.Count() > 0 && db.decoilers.At(0)->Save(); }},
    // Only read by the program: the fixture writes the file, and there is
    // no save.
    {"id catalogue", IdRepository::FileName, CutsDatabase,
     [](VokDatabase&) {
         // Has to come before the entries are read back. The test runs the fill first, so the load
         // does not need to repeat it.
         RegisterIdRepositoryClasses();
         IdRepository ids;
         ids.buttons.InsertAt(new IdEntry(1000001, u"Elbow", false), -1);
         ids.products.InsertAt(new IdEntry(2000001, u"Bend", false), -1);
         ids.buttonGroups.InsertAt(new IdEntry(1000000, u"Ducts", false), -1);
         // Writes the file directly, as this kind has no save. The joined path is a temporary that
         // lives until the end of the statement, so its character pointer stays valid throughout
         // the call.
         WriteStorableFile(&ids, VokText(CutsFolderPath() + IdRepository::FileName).CStr());
     },
     [](VokDatabase&) {
         // A local object receives the data, so nothing remains from one read to the next and the
         // database is left alone.
         IdRepository read;
         return read.Load(VokText(CutsFolderPath() + IdRepository::FileName).CStr());
     },
     nullptr},
    {"OpenGL settings", u"OPENGL.VOK", CutsUser,
     [](VokDatabase& db) { db.openGL->lineWidth = 2; },
     [](VokDatabase& db) { return LoadOpenGLSettings(*db.openGL, false); },
     [](VokDatabase& db) { return SaveOpenGLSettings(*db.openGL); }},
    {"local settings", u"LOCALDB.VOK", CutsUser,
     [](VokDatabase& db) {
         // Two ids in falling order, so the list has more than one element to be cut between.
         db.localSettings.localIds.InsertAt(7, -1);
         db.localSettings.localIds.InsertAt(2, -1);
     },
     [](VokDatabase& db) { return db.localSettings.Load(false); },
     [](VokDatabase& db) { return db.localSettings.Save(); }},
    {"user settings", u"useropt.VOK", CutsUser,
     [](VokDatabase& db) { db.userOptions.startMode = 0; },
     [](VokDatabase& db) { return db.userOptions.Load(); },
     [](VokDatabase& db) { return db.userOptions.Save(); }},
};

// A sandboxed installation with the rights to save the database and the CAD
// settings; each kind reads into a database of its own.
class SectionFileCutsTest : public testing::TestWithParam<SectionCutsKind>
{
protected:
    // Without these rights the saves would be turned down, and the fixtures would never reach the
    // disk.
    SectionFileCutsTest() : m_rights(MelquorInfo::SaveRight | 0x2, MelquorInfo::SaveRight | 0x2)
    {
        // Registered before any load, because the stiffener and support files contain this class
        // and a reader has to be able to create it.
        RegisterTestEntry();
        SettingsSandbox::MakeFolder(CutsFolderPath());
    }

    // Members are constructed in the order they are declared, so the sandbox is in place before
    // the rights are set and before the constructor body creates a folder. They are destroyed in
    // reverse.
    SettingsSandbox m_box;
    VokTestRights m_rights;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would print the raw bytes of the row.
void PrintTo(const SectionCutsKind& kind, std::ostream* out)
{
    *out << kind.name;
}

} // namespace

// Hands the checker two callbacks and a path. The first writes a good file from the row's fixture;
// the second reads whatever copy lies at the path, tries to save over it and returns the verdict
// of the read.
TEST_P(SectionFileCutsTest, EveryCutOrDamagedFramingFailsAndIsNeverSavedOver)
{
    const SectionCutsKind& kind = GetParam();
    const VokText folder = kind.folder == CutsUser     ? m_box.UserFolder()
                           : kind.folder == CutsConfig ? m_box.Root()
                                                       : CutsFolderPath();
    // Copied into a string of its own, since the joined text is a temporary. Both callbacks ignore
    // the path they are given, because a kind finds its file by itself, so this path has to lead
    // to the same place.
    const std::u16string path(VokText(folder + kind.file).CStr());
    // One database reads every copy: a load that fails keeps what the
    // section held and marks it, as the program's database does.
    InstalledDatabase reader;
    // An archived database does not save at all, and then the check that a damaged file is never
    // overwritten would pass without proving anything.
    reader.Database().SetArchived(false);
    VokCheckStoredKind({kind.name,
                        [&kind](const std::u16string&) {
                            // The fixture is built in a database of its own, so the reader can get
                            // its contents only by way of the file.
                            InstalledDatabase installed;
                            installed.Database().SetArchived(false);
                            // Has to be set before the save, which is when the file gets packed or
                            // not.
                            installed.Database().userOptions.compressFiles = kind.compressed;
                            kind.fill(installed.Database());
                            // A kind without a save has already written its file in the fill, so
                            // it counts as written.
                            return !kind.save || kind.save(installed.Database());
                        },
                        [&kind, &reader](const std::u16string&) {
                            // The verdict is taken before the save is tried, and the save runs
                            // after good and failed reads alike. Its own result is not used.
                            const bool read = kind.load(reader.Database());
                            if (kind.save)
                                kind.save(reader.Database());
                            return read;
                        }},
                       path);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SectionFileCutsTest, testing::ValuesIn(kSectionCutsKinds),
                         [](const testing::TestParamInfo<SectionCutsKind>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // requires unique names. "cut-outs" becomes "cutouts" and "seams
                             // compressed" becomes "seamscompressed", which still differs from
                             // "seams".
                             std::string name;
                             // isalnum is undefined for negative values, so each character is
                             // converted to unsigned char before the call.
                             for (const char* c = info.param.name; *c; ++c)
                                 if (isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
