/*
 * Checks the import of CAD drawings from choosing a file type to the finished 2D drawing, 3D shell
 * or item. Some tests run the DWG library on sample drawings. Others drive a test converter in the
 * executable's folder through environment variables, or write entity records to a temporary file
 * and hand it to the 2D or 3D reader. An importer is first given its library folder, types and
 * files as needed, then imports, and its results and error log are compared. The converter's
 * setting and call record are process-wide, so a test sets them before it imports.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <windows.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgressMonitor.h"
#include "app/TextHolder.h"
#include "database/LayerInfo.h"
#include "exchange/entity/EntityRecords.h"
#include "exchange/import/CadImporter.h"
#include "exchange/import/EntityFileReader2D.h"
#include "geometry/elements/MultiPolylineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/shell/Shell3D.h"
#include "item/ItemStruct.h"
#include "views/underlay/SchematicObj.h"

namespace {

// Widens each char to one UTF-16 unit without decoding, so it is right only for ASCII text.
std::u16string Wide(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// The drive letter is put in front of the test data folder, so the macro must hold a path without
// one.
std::u16string Drawing(const char* name)
{
    return u"Z:" + Wide(std::string(VOK_DWG_TESTDATA) + "/" + name);
}

// The filters compare extensions exactly: copies named ".DWG".
std::u16string UpperCopy(VokTestFolder& folder, const char* name)
{
    // Only the last extension is replaced: "circle.dwg" becomes "circle.DWG" in the temporary
    // folder. The sample drawing itself is not touched, and FALSE lets the copy replace an earlier
    // one of the same name.
    std::u16string source = Drawing(name);
    std::u16string base = Wide(name);
    std::u16string target = folder.Path((base.substr(0, base.rfind(u'.')) + u".DWG").c_str());
    CopyFileW(reinterpret_cast<LPCWSTR>(source.c_str()), reinterpret_cast<LPCWSTR>(target.c_str()),
              FALSE);
    return target;
}

// Gives the folder of the running executable. The + 1 keeps the trailing separator, so a file name
// can be appended directly.
std::u16string TestFolder()
{
    char16_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<LPWSTR>(path), MAX_PATH);
    std::u16string file(path, n);
    return file.substr(0, file.find_last_of(u"\\/") + 1);
}

// Chooses how the test converter behaves and empties its call record, so that ConverterCalls()
// afterwards shows only what happened since this call. The setting stays in force for the whole
// process until the next call.
void SetConverter(const char16_t* setting)
{
    SetEnvironmentVariableW(reinterpret_cast<LPCWSTR>(u"VOK_TEST_CONVERTER"),
                            reinterpret_cast<LPCWSTR>(setting));
    SetEnvironmentVariableW(reinterpret_cast<LPCWSTR>(u"VOK_TEST_CONVERTER_CALLS"),
                            reinterpret_cast<LPCWSTR>(u""));
}

// The buffer starts zeroed because a missing variable leaves it unwritten, and the result is then
// an empty string.
std::u16string ConverterCalls()
{
    char16_t buffer[512] = {};
    GetEnvironmentVariableW(reinterpret_cast<LPCWSTR>(u"VOK_TEST_CONVERTER_CALLS"),
                            reinterpret_cast<LPWSTR>(buffer), 512);
    return buffer;
}

// Copies the log by its stored length, so the text returned does not change when the importer logs
// more.
std::u16string Log(const CadImporter& importer)
{
    const VokText& log = importer.ErrorLog();
    return std::u16string(log.CStr(), log.Length());
}

// Counts the links between chain nodes, not the nodes: a chain of two nodes is one edge, while an
// empty chain or a single node adds nothing. Edges of sub-shells are not included.
int32_t EdgeCount(Shell3D* shell)
{
    int32_t n = 0;
    for (int32_t i = 0; i < shell->EdgeChainCount(); ++i)
        for (EdgeChain* c = shell->EdgeChainAt(i); c && c->next; c = c->next)
            ++n;
    return n;
}

}  // namespace

TEST(CadImporter, FileTypesMatchTheirFiltersByExtensionInAnyCase)
{
    CadImporter importer;
    // AddFileType returns the number of types registered so far, hence 1 and then 2.
    EXPECT_EQ(importer.AddFileType(ImportKindDwg, 3), 1);
    EXPECT_EQ(importer.AddFileType(ImportKindEntityFile, 4), 2);
    ImportFileType* dwg = importer.FindFileType(u"C:\\a\\plan.DWG");
    ASSERT_TRUE(dwg);
    EXPECT_EQ(dwg->kind, static_cast<uint32_t>(ImportKindDwg));
    EXPECT_EQ(dwg->value, 3);
    // The same pointer is expected, so both spellings must lead to the one registered entry and
    // not to a copy of it.
    EXPECT_EQ(importer.FindFileType(u"C:\\a\\plan.dwg"), dwg);
    // The whole extension has to match: "dwgx" merely begins with a registered one, and a path
    // without an extension finds nothing.
    EXPECT_EQ(importer.FindFileType(u"C:\\a\\plan.dwgx"), nullptr);
    EXPECT_EQ(importer.FindFileType(u"C:\\a\\plan"), nullptr);
    EXPECT_TRUE(importer.FindFileType(u"x.IEF"));
    EXPECT_EQ(ImportKindDescription(ImportKindEntityFile), VokText(u"Intermediate Entity File"));
    EXPECT_EQ(ImportKindFilter(ImportKindIfc), VokText(u"*.ifc,*.ifcXML,*.ifcZIP,*.BIX,*.bIFC"));
    EXPECT_EQ(ImportKindIconId(ImportKindDwg), 4237);
    // A kind that is not known gives an empty filter instead of an error.
    EXPECT_EQ(ImportKindFilter(0x80000), VokText(u""));
    VokText threeDs = ImportKindDescription(ImportKind3ds);
    EXPECT_EQ(threeDs.Find(u"3DS "), 1);
}

TEST(CadImporter, DwgDrawingsComeThroughTheDwgLibrary)
{
    CadImporter importer;
    importer.SetLibraryFolder(Wide(VOK_DWG_LIBRARY_FOLDER).c_str());
    // A 3D model: the line in the colour group of its layer.
    std::unique_ptr<Storable> model(
        importer.ImportWithLibrary(Drawing("Line.dwg").c_str(), 6, ImportKindDwg, 1, u""));
    ASSERT_TRUE(model) << std::string(Log(importer).begin(), Log(importer).end());
    // The importer returns a plain Storable. The class id must be checked first because the
    // static_cast below checks nothing. In these two imports mode 6 gives a Shell3D and mode 0 a
    // SchematicObj.
    ASSERT_EQ(model->ClassId(), Shell3D::ClassIdValue);
    Shell3D* shell = static_cast<Shell3D*>(model.get());
    ASSERT_EQ(shell->SubShellCount(), 1);
    Shell3D* group = shell->SubShellAt(0);
    ASSERT_EQ(group->VertexCount(), 2);
    EXPECT_NEAR(group->VertexAt(0).x, 21.6078, 1e-4);
    EXPECT_EQ(EdgeCount(group), 1);

    // A 2D drawing: the arc flattened into a run of its layer's island.
    std::unique_ptr<Storable> flat(
        importer.ImportWithLibrary(Drawing("Arc.dwg").c_str(), 0, ImportKindDwg, 1, u""));
    ASSERT_TRUE(flat);
    ASSERT_EQ(flat->ClassId(), SchematicObj::ClassIdValue);
    SchematicObj* drawing = static_cast<SchematicObj*>(flat.get());
    ASSERT_TRUE(drawing->part);
    // The page records agree with layer 0 on every attribute and join it.
    ASSERT_EQ(drawing->layers.Count(), 1);
    EXPECT_EQ(drawing->layers.At(0)->Name, VokText(u"0"));
    EXPECT_EQ(drawing->layers.At(0)->Tag, VokText(u"16"));
    ASSERT_EQ(drawing->part->Count(), 1);
    Island* island = drawing->part->islands.At(0);
    EXPECT_EQ(island->layerIndex, 0);
    // Takes the first section that has elements and whose first element is a polyline run. The
    // dynamic_cast gives null for another element type, so the search then goes on to the next
    // section.
    MultiPolylineDef* run = nullptr;
    for (int32_t i = 0; i < island->sections.Count() && !run; ++i)
        if (island->sections.At(i)->elements.Count())
            run = dynamic_cast<MultiPolylineDef*>(island->sections.At(i)->elements.At(0));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->PolylineCount(), 1);

    // The page list, split at "|".
    VokTestFolder copies("cadpages");
    CadImporter pages;
    pages.SetLibraryFolder(Wide(VOK_DWG_LIBRARY_FOLDER).c_str());
    pages.AddFileType(ImportKindDwg, 0);
    pages.AddFile(UpperCopy(copies, "Line.dwg").c_str());
    DynArray<VokText> names;
    // The return value and the length of the list must agree. The model space comes first,
    // followed by the paper spaces.
    EXPECT_EQ(pages.GetPageNames(u"", names), 3);
    ASSERT_EQ(names.Count(), 3);
    EXPECT_EQ(names.At(0), VokText(u"*Model_Space"));
    EXPECT_EQ(names.At(2), VokText(u"*Paper_Space"));

    // A drawing of another release: the library's message in quotes.
    VokTestFolder folder("cadimport");
    std::u16string copy = folder.Path(u"r2004.dwg");
    ASSERT_TRUE(CopyFileW(reinterpret_cast<LPCWSTR>(Drawing("Line.dwg").c_str()),
                          reinterpret_cast<LPCWSTR>(copy.c_str()), FALSE));
    // OPEN_EXISTING keeps the copied contents, so the write replaces just the first six bytes,
    // where a DWG file holds its release tag. The rest is still the good drawing, and the refusal
    // can only come from the tag.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(copy.c_str()), GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, "AC1018", 6, &written, nullptr);
    CloseHandle(h);
    CadImporter refused;
    refused.SetLibraryFolder(Wide(VOK_DWG_LIBRARY_FOLDER).c_str());
    EXPECT_EQ(refused.ImportWithLibrary(copy.c_str(), 6, ImportKindDwg, 1, u""), nullptr);
    std::u16string log = Log(refused);
    // Two parts are looked for: the importer's own text 6170 and the message handed over by the
    // library.
    EXPECT_NE(log.find(TextHolder::GetText(6170)), std::u16string::npos);
    EXPECT_NE(log.find(u"\"The drawing is of format AC1018"), std::u16string::npos);
}

// Runs one PDF through the test converter under different settings and checks the result, the log
// and whether the converter's import function was reached. Page counting, a library that cannot be
// loaded and underlay mode follow.
TEST(CadImporter, ConverterLibraryBindingChecksAndFailures)
{
    const std::u16string folder = TestFolder();
    struct Case {
        const char16_t* setting;
        bool imported;
        // Text that the log must contain. Null means that the log must stay empty.
        const char16_t* logged;
        // Tells a refusal before the import from a failure inside it: with "2" the version check
        // must stop before the converter is called, while "fail" and "crash" happen during the
        // call.
        bool importCalled;
    } cases[] = {
        { u"", true, nullptr, true },
        { u"2", false, u"VOK_PDF64.DLL: ", false },
        { u"fail", false, u"\"The test drawing cannot be read\"", true },
        { u"crash", false, u"\n** ", true },
        { u"notemp", true, nullptr, true },
    };
    VokTestFolder drawings("converter");
    std::u16string pdf = drawings.Path(u"plan.PDF");
    // Creates an empty file. It only has to exist, since the converter's setting and not the
    // contents decides each outcome.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(pdf.c_str()), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    CloseHandle(h);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting, c.setting + std::char_traits<char16_t>::length(c.setting)));
        // Must come before the import, because it also clears the call record that is checked at
        // the end of this pass.
        SetConverter(c.setting);
        CadImporter importer;
        importer.SetLibraryFolder(folder.c_str());
        std::unique_ptr<Storable> result(
            importer.ImportWithLibrary(pdf.c_str(), 0, ImportKindPdf, 3, u""));
        EXPECT_EQ(result != nullptr, c.imported) << std::string(Log(importer).begin(), Log(importer).end());
        if (c.logged)
            EXPECT_NE(Log(importer).find(c.logged), std::u16string::npos);
        else
            EXPECT_TRUE(Log(importer).empty());
        // Compared as two truth values, so a call that should not have happened fails the test
        // just as a missing one does.
        EXPECT_EQ(ConverterCalls().find(u"import") != std::u16string::npos, c.importCalled);
        if (result) {
            // The converter's layer numbered 7 and its line from (0,0) to (page,10).
            SchematicObj* drawing = static_cast<SchematicObj*>(result.get());
            ASSERT_EQ(drawing->layers.Count(), 1);
            EXPECT_EQ(drawing->layers.At(0)->Name, VokText(u"Walls"));
            EXPECT_EQ(drawing->layers.At(0)->Tag, VokText(u"7"));
            EXPECT_EQ(drawing->layers.At(0)->attributes.colour.Word(), RGBColour(10, 20, 30).Word());
        }
    }
    // The version line names the version found and, in parentheses, the one
    // expected.
    SetConverter(u"2");
    CadImporter importer;
    importer.SetLibraryFolder(folder.c_str());
    // The returned pointer can be dropped, because this setting gives null, as the table above has
    // checked.
    importer.ImportWithLibrary(pdf.c_str(), 0, ImportKindPdf, 1, u"");
    std::u16string log = Log(importer);
    // The six characters compared are the end of the log: the version found is 2 and the one
    // expected is 3.
    EXPECT_EQ(log.substr(log.size() - 6), u" 2 (3)");

    // Libraries that are not there: the system's message.
    CadImporter missing;
    missing.SetLibraryFolder(folder.c_str());
    // The same existing PDF is passed with another kind, so it is the choice of library that makes
    // this import fail.
    EXPECT_EQ(missing.ImportWithLibrary(pdf.c_str(), 0, ImportKindDwf, 1, u""), nullptr);
    EXPECT_FALSE(Log(missing).empty());

    // The page count of a PDF gives the page numbers as names.
    SetConverter(u"");
    CadImporter pages;
    pages.SetLibraryFolder(folder.c_str());
    pages.AddFileType(ImportKindPdf, 0);
    pages.AddFile(pdf.c_str());
    DynArray<VokText> names;
    EXPECT_EQ(pages.GetPageNames(u"", names), 4);
    ASSERT_EQ(names.Count(), 4);
    // Names count from 1 while the list counts from 0, so index 3 holds "4".
    EXPECT_EQ(names.At(3), VokText(u"4"));
    EXPECT_EQ(pages.IsPasswordedPdf(), 1);
    // The same importer and file are used again, so only the setting differs. A crash while the
    // pages are counted must end in 0 pages and a log entry, not in the end of the test process.
    SetConverter(u"crash");
    DynArray<VokText> none;
    EXPECT_EQ(pages.GetPageNames(u"", none), 0);
    EXPECT_NE(Log(pages).find(u"** "), std::u16string::npos);

    // Underlay mode asks for a picture, which becomes the drawing's bitmap.
    SetConverter(u"raster");
    CadImporter underlay;
    underlay.SetLibraryFolder(folder.c_str());
    // Has to be set before the import, since it decides what the converter is asked for. The
    // result then has a bitmap and no part, the reverse of a vector drawing.
    underlay.SetUnderlay(1);
    std::unique_ptr<Storable> picture(
        underlay.ImportWithLibrary(pdf.c_str(), 0, ImportKindPdf, 1, u""));
    ASSERT_TRUE(picture);
    SchematicObj* drawing = static_cast<SchematicObj*>(picture.get());
    EXPECT_TRUE(drawing->bitmap);
    EXPECT_FALSE(drawing->part);
    // Restores the default, because the setting would otherwise carry over into later tests of the
    // same process.
    SetConverter(u"");
}

// Follows ImportFiles over a list of files: an empty list, a mix of good and bad ones, repeated
// runs served from the cache, and runs cancelled before or during the import.
TEST(CadImporter, DispatcherCachesResultsAndLogsFailures)
{
    CadImporter importer;
    importer.SetLibraryFolder(Wide(VOK_DWG_LIBRARY_FOLDER).c_str());
    EXPECT_EQ(importer.ImportFiles(nullptr, 1, 0, 6, 1, u""), 0);
    EXPECT_TRUE(Log(importer).empty());

    VokTestFolder copies("caddispatch");
    importer.AddFileType(ImportKindDwg, 0);
    importer.AddFile(UpperCopy(copies, "circle.dwg").c_str());
    // This file is never created, so its import fails and is logged while circle.DWG succeeds.
    importer.AddFile(copies.Path(u"none.DWG").c_str());
    // A file of no type is skipped silently.
    const std::u16string notes = copies.Path(u"notes.txt");
    CloseHandle(CreateFileW(reinterpret_cast<LPCWSTR>(notes.c_str()), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr));
    importer.AddFile(notes.c_str());
    // One success is enough for a return value of 0. The failure shows only in the log, and just
    // one result is kept.
    EXPECT_EQ(importer.ImportFiles(nullptr, 1, 0, 6, 1, u""), 0);
    EXPECT_EQ(importer.ResultCount(), 1);
    std::u16string log = Log(importer);
    // Position 0 means that the log begins with this entry: a line break, text 523 and then the
    // file name in square brackets. Nothing may have been logged before it.
    EXPECT_EQ(log.find(u"\n" + std::u16string(TextHolder::GetText(523)) + u" ["), 0u);
    EXPECT_NE(log.find(u"none.DWG]"), std::u16string::npos);
    EXPECT_EQ(log.find(u"notes.txt"), std::u16string::npos);
    Shell3D* first = importer.TakeShell(true);
    ASSERT_TRUE(first);
    // The same file, type, page and mode: the very same object from the cache.
    importer.ClearResults();
    EXPECT_EQ(importer.ImportFiles(nullptr, 1, 0, 6, 1, u""), 0);
    // Taking the shell with true leaves it in the cache, so the next run can hand out the same
    // object again.
    EXPECT_EQ(importer.TakeShell(true), first);
    // Another page imports again.
    importer.ClearResults();
    EXPECT_EQ(importer.ImportFiles(nullptr, 1, 0, 6, 2, u""), 0);
    Shell3D* second = importer.TakeShell(false);
    // The first shell must still be alive here. Had it been deleted, the new one could be given
    // its address and the comparison would mean nothing.
    EXPECT_NE(second, first);
    delete second;
    // It was taken twice but is one object, so it is deleted once.
    delete first;

    // A run in which every file fails returns 1.
    CadImporter failing;
    failing.AddFileType(ImportKindDwg, 0);
    failing.AddFile(u"Z:\\no\\such\\plan.DWG");
    EXPECT_EQ(failing.ImportFiles(nullptr, 1, 0, 6, 1, u""), 1);

    // A cancelled run keeps nothing of the file being imported.
    CadImporter cancelled;
    cancelled.SetLibraryFolder(Wide(VOK_DWG_LIBRARY_FOLDER).c_str());
    cancelled.AddFileType(ImportKindDwg, 0);
    cancelled.AddFile(UpperCopy(copies, "Line.dwg").c_str());
    ProgressMonitor monitor;
    // The request is made before the run starts, so the import finds it already set.
    monitor.RequestCancel();
    EXPECT_EQ(cancelled.ImportFiles(&monitor, 1, 0, 6, 1, u""), 1);
    EXPECT_EQ(cancelled.ResultCount(), 0);
    EXPECT_EQ(cancelled.WasCancelled(), 1);
    // The cancelled state belongs to one importer and does not show in another.
    EXPECT_EQ(importer.WasCancelled(), 0);

    // A library stopped by the user from its progress callback: its partial
    // entity file is not read as the drawing and does not stay behind.
    SetConverter(u"");
    VokTestFolder drawings("cadcancel");
    std::u16string pdf = drawings.Path(u"plan.PDF");
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(pdf.c_str()), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    CloseHandle(h);
    CadImporter stopped;
    stopped.SetLibraryFolder(TestFolder().c_str());
    stopped.AddFileType(ImportKindPdf, 0);
    stopped.AddFile(pdf.c_str());
    // Requests the cancel from inside the converter's progress report, at position 50 of 100. The
    // base class is called first so that the position is still recorded. If the converter never
    // reported exactly that step, the run would not be cancelled.
    struct CancelAtHalf : ProgressMonitor {
        void SetPosition(int32_t count, int32_t index) override
        {
            ProgressMonitor::SetPosition(count, index);
            if (count == 100 && index == 50)
                RequestCancel();
        }
    } halfway;
    EXPECT_EQ(stopped.ImportFiles(&halfway, 1, 0, 0, 1, u""), 1);
    EXPECT_EQ(stopped.ResultCount(), 0);
    EXPECT_EQ(stopped.WasCancelled(), 1);
    // The converter itself must have noticed the cancel, not just the importer after it returned.
    EXPECT_NE(ConverterCalls().find(u"stopped"), std::u16string::npos);
    char16_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
    // GetTempPathW gives a path that ends in a backslash, so the name is appended directly.
    std::u16string partial = std::u16string(temp) + u"converter-test.tmp";
    EXPECT_EQ(GetFileAttributesW(reinterpret_cast<LPCWSTR>(partial.c_str())),
              INVALID_FILE_ATTRIBUTES);
}

namespace {

// Holds an entity file open for writing in its own temporary folder. The order of the members
// matters: the path is built from the folder, and the constructor opens the stream on that path.
// On destruction the stream goes first and the folder last. Close() must be called before a reader
// opens the file.
struct EntityFile {
    VokTestFolder folder{ "entityfile" };
    std::u16string path = folder.Path(u"drawing.tmp");
    EntityStream stream;
    EntityFile() { stream.OpenWrite(path.c_str()); }
    void Close() { stream.Close(); }
};

}  // namespace

TEST(EntityFileReaders, TwoDimensionalDrawingsByLayerAndAttribute)
{
    EntityFile file;
    Entity_Colour colour;
    // The colour sits in the upper three bytes: 0x0A, 0x14 and 0x1E are 10, 20 and 30. With line
    // weight 25 this gives the layer name RGB010020030-025 expected below.
    colour.SetColour(uint32_t(0x0A141E00));
    colour.m_lineWeight = 25;
    ASSERT_EQ(colour.Write(file.stream), 1);
    Entity_Polyline a;
    a.AllocatePoints(2);
    a.AddPoint(1, 2, 3);
    a.AddPoint(4, 5, 6);
    a.m_layerNumber = 7;
    a.m_trueColour = 0;
    a.m_lineWeight = 25;
    a.m_colourIndex = 256;
    ASSERT_EQ(a.Write(file.stream), 1);
    Entity_Polyline b;
    b.AllocatePoints(2);
    b.AddPoint(7, 8, 9);
    b.AddPoint(1, 1, 1);
    b.m_layerNumber = 7;
    b.m_lineWeight = 25;
    ASSERT_EQ(b.Write(file.stream), 1);
    // A polyline of one point has no segment to draw.
    Entity_Polyline single;
    single.AllocatePoints(1);
    single.AddPoint(5, 5, 5);
    single.m_layerNumber = 7;
    single.m_lineWeight = 25;
    ASSERT_EQ(single.Write(file.stream), 1);
    Entity_Circular_Arc centreForm;
    centreForm.m_start = EntityPoint{ 1, 0, 0 };
    centreForm.m_end = EntityPoint{ -1, 0, 0 };
    centreForm.m_form = 0;
    centreForm.m_layerNumber = 7;
    centreForm.m_lineWeight = 25;
    ASSERT_EQ(centreForm.Write(file.stream), 1);
    Entity_Page page;
    page.SetName(u"Layout1");
    ASSERT_EQ(page.Write(file.stream), 1);
    file.Close();

    CadImporter importer;
    // Projection 2: u = x, v = z.
    std::unique_ptr<SchematicObj> drawing(importer.ReadEntityFile2D(file.path.c_str(), 2, true));
    ASSERT_TRUE(drawing);
    EXPECT_EQ(GetFileAttributesW(reinterpret_cast<LPCWSTR>(file.path.c_str())),
              INVALID_FILE_ATTRIBUTES);
    // The colour record's own layer, found by attribute, then for layer
    // number 7 without a Layer record a layer named from the attribute.
    ASSERT_EQ(drawing->layers.Count(), 3);
    EXPECT_EQ(drawing->layers.At(0)->Name, VokText(u"RGB010020030-025"));
    EXPECT_EQ(drawing->layers.At(0)->Tag, VokText(u""));
    EXPECT_EQ(drawing->layers.At(1)->Name, VokText(u"RGB010020030-025"));
    EXPECT_EQ(drawing->layers.At(1)->Tag, VokText(u"7"));
    // A page reads as a layer of its name, without a number.
    EXPECT_EQ(drawing->layers.At(drawing->layers.Count() - 1)->Name, VokText(u"Layout1"));
    EXPECT_EQ(drawing->layers.At(drawing->layers.Count() - 1)->Tag, VokText(u""));
    ASSERT_TRUE(drawing->part);
    // Searches by layer index, so the test does not depend on the order of the islands. Index 1 is
    // the layer made for number 7.
    Island* island = nullptr;
    for (int32_t i = 0; i < drawing->part->islands.Count(); ++i)
        if (drawing->part->islands.At(i)->layerIndex == 1)
            island = drawing->part->islands.At(i);
    ASSERT_TRUE(island);
    ASSERT_EQ(island->sections.Count(), 1);
    Section* section = island->sections.At(0);
    // Both polylines (same closed flag) are runs of one element; the point and
    // the centre-form arc add nothing.
    ASSERT_EQ(section->elements.Count(), 1);
    MultiPolylineDef* runs = dynamic_cast<MultiPolylineDef*>(section->elements.At(0));
    ASSERT_TRUE(runs);
    EXPECT_EQ(runs->PolylineCount(), 2);

    // The first read has deleted the file, so a second one gives null and logs text 6169.
    EXPECT_EQ(importer.ReadEntityFile2D(file.path.c_str(), 0, false), nullptr);
    EXPECT_NE(Log(importer).find(TextHolder::GetText(6169)), std::u16string::npos);
}

// Calls the DWG library directly to get an entity file, then feeds each shortened form of it to
// both readers. They must return a drawing each time, even for an empty file.
TEST(EntityFileReaders, EntityFilesCutShortReadWithoutHarm)
{
    // The entity file of a drawing with polylines, arcs, shells, fonts and
    // texts, as the DWG library writes it.
    CadImporter loader;
    loader.SetLibraryFolder(Wide(VOK_DWG_LIBRARY_FOLDER).c_str());
    HMODULE module = nullptr;
    // Hands over a loaded module that the test itself frees once it has the name of the written
    // file.
    ASSERT_TRUE(loader.LoadConverter(u"VOK_DWG64.DLL", &module, nullptr));
    typedef int32_t(__cdecl * ImportFn)(const char16_t*, uint32_t, uint32_t, const char16_t*,
                                        void*, void*);
    typedef void(__cdecl * SetMaskFn)(uint32_t);
    typedef const char16_t*(__cdecl * TempNameFn)();
    ImportFn import = reinterpret_cast<ImportFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "ImportDWG")));
    SetMaskFn setMask = reinterpret_cast<SetMaskFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "SetSupportedEntitiesDWG")));
    TempNameFn tempName = reinterpret_cast<TempNameFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "GetTempFilenameDWG")));
    ASSERT_TRUE(import && setMask && tempName);
    // Set before the import, because it tells the library which entities to write.
    setMask(EntityImportMask);
    ASSERT_EQ(import(Drawing("entities-3d.dwg").c_str(), 0, 0, u"", nullptr, nullptr), 1);
    // Copied into a string while the library is still loaded, since the pointer may refer to
    // memory that FreeLibrary releases.
    std::u16string written = tempName();
    FreeLibrary(module);
    std::vector<char> bytes;
    {
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(written.c_str()), GENERIC_READ, 0,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        bytes.resize(GetFileSize(h, nullptr));
        DWORD got = 0;
        ReadFile(h, bytes.data(), DWORD(bytes.size()), &got, nullptr);
        CloseHandle(h);
        // The library was called without the importer, so the test removes the temporary file
        // itself.
        DeleteFileW(reinterpret_cast<LPCWSTR>(written.c_str()));
        ASSERT_EQ(got, bytes.size());
        // Makes sure there is enough data for the cuts below to mean something.
        ASSERT_GT(got, 1000u);
    }
    // Cut at every length: each record cut in its header or its body, and
    // every count and text length among them. Both readers read what is
    // left and give a drawing.
    VokTestFolder folder("cutentities");
    const std::u16string path = folder.Path(u"cut.tmp");
    // Both ends are included: 0 gives an empty file and bytes.size() the complete one.
    for (size_t keep = 0; keep <= bytes.size(); ++keep) {
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD put = 0;
        WriteFile(h, bytes.data(), DWORD(keep), &put, nullptr);
        CloseHandle(h);
        CadImporter importer;
        // Passing false leaves the file in place, because the 3D reader needs it next.
        std::unique_ptr<SchematicObj> flat(importer.ReadEntityFile2D(path.c_str(), 0, false));
        EXPECT_TRUE(flat) << keep;
        std::unique_ptr<Shell3D> model(importer.ReadEntityFile3D(path.c_str(), false));
        EXPECT_TRUE(model) << keep;
        // Stops at the first length that fails, as later ones would mostly repeat the same failure
        // thousands of times.
        if (HasFailure())
            break;
    }
}

// Writes one record after another and checks how the 3D reader nests them: meshes under their
// layer's group, a faceted surface with its matrix, the arc's group, and nodes as ends or points.
TEST(EntityFileReaders, ThreeDimensionalModelsWithMeshesConnectorsAndGroups)
{
    EntityFile file;
    Entity_Layer layer;
    layer.SetName(u"Ducts");
    layer.m_number = 3;
    layer.SetTrueColour(uint8_t(0), uint8_t(0), uint8_t(255));
    ASSERT_EQ(layer.Write(file.stream), 1);
    Entity_Shell_2 mesh;
    mesh.m_layerNumber = 3;
    // The bits of i give the corners of a unit square: (0,0), (1,0), (0,1) and (1,1).
    for (int i = 0; i < 4; ++i)
        mesh.AddVertex(i & 1, i >> 1, 0);
    // Each face is a count followed by that many vertex indices from 0. The four vertices allow 0
    // to 3, so 3,0,1,2 is kept and 3,1,3,9 is not.
    const int32_t faces[] = { 3, 0, 1, 2, 3, 1, 3, 9 };  // the second face names vertex 9
    for (int32_t f : faces)
        mesh.AddFaceEntry(f, 1);
    mesh.AddSubMesh()->AddVertex(0, 0, 1);
    ASSERT_EQ(mesh.Write(file.stream), 1);
    Entity_CadNode node;
    node.m_origin = EntityPoint{ 1, 2, 3 };
    node.m_axis1 = EntityPoint{ 1, 0, 0 };
    node.m_width = 100;
    node.m_depth = 50;
    node.m_shape = 2;
    ASSERT_EQ(node.Write(file.stream), 1);
    Entity_CadNode marker;
    // A node with shape -1 becomes a point of the model, not an end. It is written twice and must
    // still give only one point.
    marker.m_origin = EntityPoint{ 4, 5, 6 };
    marker.m_shape = -1;
    ASSERT_EQ(marker.Write(file.stream), 1);
    ASSERT_EQ(marker.Write(file.stream), 1);
    Entity_SubStart start;
    start.m_level = 2;
    ASSERT_EQ(start.Write(file.stream), 1);
    // The last row holds the shift (10,20,30). Written between the start and end records, the
    // matrix applies to the facets that follow it, whose origin is checked for x = 10.
    double values[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1 };
    Entity_Matrix matrix(values);
    ASSERT_EQ(matrix.Write(file.stream), 1);
    Entity_Shell facets;
    facets.AllocateFacets(1);
    EntityFacet quad{ { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } }, 4 };
    facets.AddFacet(quad);
    ASSERT_EQ(facets.Write(file.stream), 1);
    Entity_SubEnd end;
    end.m_level = 2;
    ASSERT_EQ(end.Write(file.stream), 1);
    Entity_Circular_Arc arc;
    arc.m_centre = EntityPoint{ 0, 0, 0 };
    arc.m_start = EntityPoint{ 1, 0, 0 };
    arc.m_middle = EntityPoint{ 0, 1, 0 };
    arc.m_end = EntityPoint{ -1, 0, 0 };
    arc.m_form = 0;
    ASSERT_EQ(arc.Write(file.stream), 1);
    file.Close();

    CadImporter importer;
    std::unique_ptr<Shell3D> model(importer.ReadEntityFile3D(file.path.c_str(), false));
    ASSERT_TRUE(model);
    // The mesh (with its nested mesh), the faceted surface and the arc's group.
    ASSERT_EQ(model->SubShellCount(), 3);
    // This is the layer's group. Its one sub-shell is the mesh, which in turn holds the nested
    // mesh.
    Shell3D* meshShell = model->SubShellAt(0);
    ASSERT_EQ(meshShell->SubShellCount(), 1);
    // The face naming a vertex the mesh lacks is dropped.
    EXPECT_EQ(meshShell->SubShellAt(0)->FacetCount(), 1);
    EXPECT_EQ(meshShell->SubShellAt(0)->SubShellCount(), 1);
    Shell3D* facetShell = model->SubShellAt(1);
    EXPECT_GE(facetShell->FacetCount(), 1);
    ASSERT_TRUE(facetShell->HasTransform());
    EXPECT_EQ(facetShell->GetTransformOrIdentity().GetOrigin().x, 10);
    // A half circle in the 3D model although its form is 0.
    Shell3D* group = model->SubShellAt(2);
    // At least three vertices show that the arc bends and is not just the chord between its ends.
    EXPECT_GE(group->VertexCount(), 3);
    EXPECT_EQ(model->EndCount(), 1);
    EXPECT_EQ(model->EndAt(0).shape, 2);
    // The width of the node arrives as the first size of the end.
    EXPECT_EQ(model->EndAt(0).size1, 100);
    EXPECT_EQ(model->points.Count(), 1);
}

TEST(EntityFileReaders, LineWeightsAndArcsThroughThreePoints)
{
    // Each pair is a weight and its snapped value. Weights go down and not to the nearest: 12
    // gives 9 and 26 gives 25. Above 211 the result stays 211, and a negative weight gives 0.
    const int32_t weights[][2] = { { 12, 9 }, { 211, 211 }, { 500, 211 }, { -1, 0 }, { 0, 0 },
                                   { 26, 25 } };
    for (const auto& w : weights)
        EXPECT_EQ(SnapLineWeight(w[0]), w[1]) << w[0];
    Point3D centre;
    double radius = 0, sweep = 0;
    std::vector<Point3D> points;
    ASSERT_TRUE(ArcThroughPoints(Point3D(1, 0, 0), Point3D(0, 1, 0), Point3D(-1, 0, 0), 10, 0.001,
                                 centre, radius, sweep, points));
    EXPECT_NEAR(centre.x, 0, 1e-12);
    EXPECT_NEAR(radius, 1, 1e-12);
    EXPECT_NEAR(sweep, 180, 1e-9);
    // Eleven points make ten chords for the half circle, with both ends included.
    EXPECT_EQ(points.size(), 11u);
    // Three points on one line have no circle through them, and neither do points of which two
    // coincide. Both calls must report this by returning false.
    EXPECT_FALSE(ArcThroughPoints(Point3D(0, 0, 0), Point3D(1, 1, 0), Point3D(2, 2, 0), 10, 0.001,
                                  centre, radius, sweep, points));
    EXPECT_FALSE(ArcThroughPoints(Point3D(0, 0, 0), Point3D(0, 0, 0), Point3D(2, 2, 0), 10, 0.001,
                                  centre, radius, sweep, points));
}

TEST(CadImporter, DxfDrawingsBecomeItems)
{
    VokTestFolder folder("caddxf");
    const std::u16string good = folder.Path(u"plate.DXF");
    const std::u16string bad = folder.Path(u"cut.dxf");
    // One line on layer A from (5,5) to (15,5), with its section and file properly ended.
    const char drawing[] = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nA\n 10\n5\n 20\n5\n 11\n15\n 21\n5\n"
                           "  0\nENDSEC\n  0\nEOF\n";
    // Ends right after the entity's name, without coordinates, section end or file end.
    const char cutOff[] = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n";
    // make_pair turns both arrays into const char pointers, so the pairs have one type although
    // the texts differ in length. The length therefore has to come from strlen.
    for (const auto& file : { std::make_pair(good, drawing), std::make_pair(bad, cutOff) }) {
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(file.first.c_str()), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        DWORD written = 0;
        WriteFile(h, file.second, DWORD(strlen(file.second)), &written, nullptr);
        CloseHandle(h);
    }
    CadImporter importer;
    importer.AddFileType(ImportKindDxfItem, 0);
    importer.AddFile(good.c_str());
    importer.AddFile(bad.c_str());
    // The good drawing makes the run return 0 although the other one fails. The extensions differ
    // in case, and both match the one registered type.
    EXPECT_EQ(0, importer.ImportFiles(nullptr, 1, 0, 0, 1, u""));
    ASSERT_EQ(1, importer.ResultCount());
    // The item now belongs to the test, which deletes it below.
    ItemStruct* item = importer.TakeItem(false);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(1, item->storedParts.Count());
    delete item;
    // The cut-off drawing is logged with its name.
    EXPECT_NE(Log(importer).find(u"cut.dxf]"), std::u16string::npos);
}
