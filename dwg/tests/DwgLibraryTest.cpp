/*
 * Drives the DWG import library through its exported C functions, as a program that loads the
 * module would. A Library object loads the module and resolves the exports; Import then runs one
 * drawing, reads the entity file back into Record pairs and deletes it, and the tests compare
 * those records with known numbers. The supported-entities mask, the entity file's name and the
 * error text stay in the library between calls. The tests therefore store a mask before importing
 * and ask for the name or message right after the call it belongs to.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <windows.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dwg/DwgExchangeContext.h"
#include "dwg/tests/DwgTestData.h"
#include "exchange/entity/EntityRecords.h"

namespace {

// GetProcAddress returns an untyped address, so the compiler cannot check these signatures against
// the exports. A change to an export's parameters or calling convention must be repeated here by
// hand.
typedef uint32_t(__cdecl* VersionFn)();
typedef void(__cdecl* SetMaskFn)(uint32_t);
typedef uint32_t(__cdecl* GetMaskFn)();
// Returns 1 when the import succeeded and 0 when it was refused. The third argument chooses the
// page, with 0 for every page; the last two are the progress function and the pointer handed back
// to it.
typedef int32_t(__cdecl* ImportFn)(const char16_t*, uint32_t, uint32_t, const char16_t*,
                                   DwgProgressCallback, void*);
// Returns the number of names and stores the joined text through the last argument. That text
// belongs to the library and goes back through FreeFn.
typedef int32_t(__cdecl* PageNamesFn)(const char16_t*, const char16_t*, char16_t**);
typedef void(__cdecl* FreeFn)(void*);
typedef const char16_t*(__cdecl* TempNameFn)();
typedef void(__cdecl* ErrorFn)(char16_t*, int32_t);
typedef int32_t(__cdecl* PasswordFn)(const char16_t*);

// The library as the program loads it: by the full path of its module file.
struct Library {
    // Stays null when loading fails, and so do all the pointers below, which is why each test
    // asserts on the module or on an export before calling anything.
    HMODULE module = nullptr;
    VersionFn version = nullptr;
    SetMaskFn setMask = nullptr;
    GetMaskFn getMask = nullptr;
    ImportFn import = nullptr;
    PageNamesFn pageNames = nullptr;
    FreeFn freeBuffer = nullptr;
    TempNameFn tempName = nullptr;
    ErrorFn error = nullptr;
    PasswordFn passworded = nullptr;

    Library()
    {
        char16_t path[MAX_PATH];
        // The returned length leaves out the terminating null, so it can be used directly as the
        // string's length.
        DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<LPWSTR>(path), MAX_PATH);
        std::u16string file(path, n);
        // Keeps the folder with its last separator: "C:\bin\tests.exe" is cut after index 6 and
        // leaves "C:\bin\". Without a separator, npos + 1 is 0 and the whole text goes, leaving
        // the bare module name.
        file.erase(file.find_last_of(u"\\/") + 1);
        file += u"VOK_DWG64.dll.so";
        module = LoadLibraryW(reinterpret_cast<LPCWSTR>(file.c_str()));
        if (!module)
            return;
        version = Bind<VersionFn>("GetVersionDWG");
        setMask = Bind<SetMaskFn>("SetSupportedEntitiesDWG");
        getMask = Bind<GetMaskFn>("GetSupportedEntitiesDWG");
        import = Bind<ImportFn>("ImportDWG");
        pageNames = Bind<PageNamesFn>("GetPageNamesDWG");
        freeBuffer = Bind<FreeFn>("FreeBuffer");
        tempName = Bind<TempNameFn>("GetTempFilenameDWG");
        error = Bind<ErrorFn>("GetErrorDesc");
        passworded = Bind<PasswordFn>("IsPasswordedDWG");
    }
    // Unloading ends the life of the bound functions, so no pointer taken from this object may be
    // called after it is gone.
    ~Library()
    {
        if (module)
            FreeLibrary(module);
    }
    // Gives null for a name the module does not export. The step through void* lets one template
    // serve function types and also a plain void*, as used for ExportDWG, where only the presence
    // matters.
    template <typename T> T Bind(const char* name)
    {
        return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    std::u16string Error()
    {
        // Zeroed first, so the result is an empty string if the library writes nothing. The size
        // passed counts characters, not bytes.
        char16_t buffer[260] = {};
        error(buffer, 260);
        return buffer;
    }
};

// One entry of the entity file. The header is read first because its contents decide which class
// the body gets.
struct Record {
    std::unique_ptr<Entity_Base> header;
    std::unique_ptr<Entity_Base> body;
    // Gives null when the body is of another class or has been moved away, so the tests use it
    // both as the type check and as the access.
    template <typename T> T* As() const { return dynamic_cast<T*>(body.get()); }
};

// Reads until a header can no longer be read, which is how the end of the file shows itself. A
// file that cannot be opened gives an empty vector.
std::vector<Record> ReadEntityFile(const char16_t* path)
{
    std::vector<Record> records;
    EntityStream stream;
    if (!stream.OpenRead(path))
        return records;
    for (;;) {
        Record r;
        r.header.reset(new Entity_Base());
        if (!r.header->ReadHeader(stream))
            break;
        r.body.reset(NewEntityForHeader(*r.header, 0xFFFFFFFFu));
        // Headers and bodies alternate in the stream. The body has to be read even when a test
        // only looks at the header, or the next ReadHeader would start in the middle of it.
        r.body->Read(stream);
        records.push_back(std::move(r));
    }
    return records;
}

// True for folders as well, since only the existence of the path is asked for.
bool FileThere(const char16_t* path)
{
    return GetFileAttributesW(reinterpret_cast<LPCWSTR>(path)) != INVALID_FILE_ATTRIBUTES;
}

// Imports a drawing and returns its records without the layers and pages;
// the entity file is deleted.
std::vector<Record> Import(Library& lib, const char* name, uint32_t page = 0,
                           std::vector<Record>* all = nullptr)
{
    std::vector<Record> records;
    std::u16string path = DwgTestData(name);
    // A refused import gives an empty vector and leaves the caller's "all" untouched; the size
    // checks in the tests then fail.
    if (lib.import(path.c_str(), 0, page, u"", nullptr, nullptr) != 1)
        return records;
    // The name is new for each import, so it can only be fetched after the call.
    std::vector<Record> read = ReadEntityFile(lib.tempName());
    DeleteFileW(reinterpret_cast<LPCWSTR>(lib.tempName()));
    for (Record& r : read) {
        Entity_Layer* layer = r.As<Entity_Layer>();
        // Pages are Entity_Layer records too, told apart by the number -1, and they stay in the
        // result. Only the layers of the drawing's table are left out.
        if (!layer || layer->m_number == -1)
            records.push_back(std::move(r));
    }
    // The records moved into the result leave null pointers behind at their places here. Through
    // "all" only the true layers can still be used, such as all[0].
    if (all)
        *all = std::move(read);
    return records;
}

// Compares with a number printed to about six significant digits. For 21.6078 the tolerance is
// about 0.000108, which covers the rounding in the fourth decimal; the added 1e-12 keeps it above
// zero when the printed value is 0.
void ExpectPrinted(double actual, double printed, const char* what)
{
    EXPECT_NEAR(actual, printed, 5e-6 * std::fabs(printed) + 1e-12) << what;
}

}  // namespace

TEST(DwgLibrary, ExportsAndLibraryState)
{
    Library lib;
    ASSERT_TRUE(lib.module);
    ASSERT_TRUE(lib.version && lib.setMask && lib.getMask && lib.import && lib.pageNames &&
                lib.freeBuffer && lib.tempName && lib.error && lib.passworded);
    ASSERT_TRUE(lib.Bind<void*>("ExportDWG"));
    // The mask and the empty file name are the state before any mask is stored or drawing
    // imported, so these checks have to come before the steps below.
    EXPECT_EQ(lib.version(), 3u);
    EXPECT_EQ(lib.getMask(), 8063u);
    EXPECT_EQ(std::u16string(lib.tempName()), u"");
    EXPECT_EQ(lib.passworded(u"x.dwg"), 1);

    // A mask of 0 disables the library until a mask is stored again.
    lib.setMask(0);
    EXPECT_EQ(lib.import(DwgTestData("Line.dwg").c_str(), 0, 0, u"", nullptr, nullptr), 0);
    // A marker address that is only compared and never followed. It shows that the disabled call
    // leaves the caller's pointer alone.
    char16_t* names = reinterpret_cast<char16_t*>(1);
    EXPECT_EQ(lib.pageNames(DwgTestData("Line.dwg").c_str(), u"", &names), 0);
    EXPECT_EQ(names, reinterpret_cast<char16_t*>(1));
    // The same call answered 1 above, so the difference comes from the mask alone.
    EXPECT_EQ(lib.passworded(u"x.dwg"), 0);
    lib.setMask(EntityImportMask);
    EXPECT_EQ(lib.getMask(), EntityImportMask);

    // The entity file: the temporary folder, the drawing's name, ".tmp"; a
    // mask of exactly 128 names a picture.
    char16_t temp[MAX_PATH];
    // The temporary path ends with a backslash, so the file name can be appended without a
    // separator.
    DWORD n = GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
    std::u16string tempFolder(temp, n);
    // Each import writes under a name of its own: the base name and a random
    // part that nobody else can guess.
    ASSERT_EQ(lib.import(DwgTestData("Line.dwg").c_str(), 0, 0, u"", nullptr, nullptr), 1);
    // Copied into a string because the next import changes the library's current name, and the
    // first file still has to be compared and deleted.
    std::u16string first = lib.tempName();
    EXPECT_EQ(first.substr(0, tempFolder.size() + 5), tempFolder + u"Line-");
    // 5 characters for "Line-", 16 for the random part and 4 for ".tmp".
    EXPECT_EQ(first.size(), tempFolder.size() + 5 + 16 + 4);
    EXPECT_EQ(first.substr(first.size() - 4), u".tmp");
    EXPECT_TRUE(FileThere(first.c_str()));
    ASSERT_EQ(lib.import(DwgTestData("Line.dwg").c_str(), 0, 0, u"", nullptr, nullptr), 1);
    EXPECT_NE(std::u16string(lib.tempName()), first);
    DeleteFileW(reinterpret_cast<LPCWSTR>(first.c_str()));
    DeleteFileW(reinterpret_cast<LPCWSTR>(lib.tempName()));
    lib.setMask(128);
    // The result is not checked, as only the name is of interest. "Floor.b-" has 8 characters:
    // just the last extension is dropped from the drawing's name.
    lib.import(u"D:\\x\\Floor.b.dwg", 0, 0, u"", nullptr, nullptr);
    std::u16string picture = lib.tempName();
    EXPECT_EQ(picture.substr(0, tempFolder.size() + 8), tempFolder + u"Floor.b-");
    EXPECT_EQ(picture.substr(picture.size() - 4), u".png");
    // Put back so that the page name calls below do not run with the picture mask.
    lib.setMask(EntityImportMask);

    // Page names: every layout of the block table, joined by "|".
    names = nullptr;
    // The return value counts the names, here three names joined by two bars. The model space
    // comes first.
    EXPECT_EQ(lib.pageNames(DwgTestData("Line.dwg").c_str(), u"", &names), 3);
    ASSERT_TRUE(names);
    EXPECT_EQ(std::u16string(names), u"*Model_Space|*Paper_Space|*Paper_Space");
    lib.freeBuffer(names);
    // Giving back a null buffer has to be harmless.
    lib.freeBuffer(nullptr);
    names = nullptr;
    // Layouts after ordinary blocks are listed too.
    EXPECT_EQ(lib.pageNames(DwgTestData("PolyLine2D.dwg").c_str(), u"", &names), 8);
    lib.freeBuffer(names);
    names = nullptr;
    // A drawing that cannot be opened counts as 0 names and leaves the pointer null, so there is
    // nothing to free.
    EXPECT_EQ(lib.pageNames(u"Z:\\no\\such.dwg", u"", &names), 0);
    EXPECT_EQ(names, nullptr);
}

// Each block imports one drawing into records of its own. A drawing with three layouts gives the
// model space's page, its entities and then the two paper space pages, so the entities start at
// r[1] and the size is 3 plus their number.
TEST(DwgLibrary, ImportWritesLayersPagesAndTheEntitiesOfTheDumps)
{
    Library lib;
    ASSERT_TRUE(lib.import);
    lib.setMask(EntityImportMask);
    {
        std::vector<Record> all;
        std::vector<Record> r = Import(lib, "Line.dwg", 0, &all);
        // The layer table first: one layer "0" numbered by its handle.
        ASSERT_GE(all.size(), 1u);
        Entity_Layer* layer = all[0].As<Entity_Layer>();
        ASSERT_TRUE(layer);
        EXPECT_EQ(std::u16string(layer->Name()), u"0");
        EXPECT_EQ(layer->m_number, 0x10);
        EXPECT_EQ(all[0].header->m_trueColour, 0xFFFFFF00u);
        EXPECT_EQ(std::u16string(all[0].header->m_lineType), u"Continuous");
        // Then a page per layout, the entities after the model space's.
        ASSERT_EQ(r.size(), 4u);
        EXPECT_EQ(std::u16string(r[0].As<Entity_Layer>()->Name()), u"*Model_Space");
        Entity_Polyline* line = r[1].As<Entity_Polyline>();
        ASSERT_TRUE(line);
        ASSERT_EQ(line->PointCount(), 2);
        ExpectPrinted(line->Point(0).x, 21.6078, "start x");
        ExpectPrinted(line->Point(1).y, 16.6375, "end y");
        EXPECT_EQ(r[1].header->m_layerNumber, 0x10);
        EXPECT_EQ(r[1].header->m_colourIndex, 256);
        EXPECT_EQ(r[1].header->m_lineWeight, -1);
        EXPECT_EQ(r[1].header->m_pageIndex, 0);
        // Page indexes count from 0 in layout order. The line shares index 0 with the model
        // space's page, and the last of the three pages has index 2.
        EXPECT_EQ(r[3].header->m_pageIndex, 2);
    }
    {
        std::vector<Record> r = Import(lib, "Arc.dwg");
        ASSERT_EQ(r.size(), 4u);
        Entity_Circular_Arc* arc = r[1].As<Entity_Circular_Arc>();
        ASSERT_TRUE(arc);
        EXPECT_EQ(arc->m_form, 1u);
        ExpectPrinted(arc->m_start.x, -21.6627, "start x");
        ExpectPrinted(arc->m_start.y, 14.219, "start y");
        ExpectPrinted(arc->m_end.x, -17.762, "end x");
        ExpectPrinted(arc->m_end.y, 14.9684, "end y");
        ExpectPrinted(arc->m_centre.x, -18.1933, "centre x");
        // The middle point is checked through its distance from the centre, which must equal the
        // arc's radius of 8.2931.
        double r1 = std::hypot(arc->m_middle.x - arc->m_centre.x, arc->m_middle.y - arc->m_centre.y);
        ExpectPrinted(r1, 8.2931, "middle on the arc");
    }
    {
        std::vector<Record> r = Import(lib, "circle.dwg");
        ASSERT_EQ(r.size(), 5u);
        Entity_Circular_Arc* a = r[1].As<Entity_Circular_Arc>();
        Entity_Circular_Arc* b = r[2].As<Entity_Circular_Arc>();
        ASSERT_TRUE(a && b);
        // Two half circles meeting at p(0) and p(pi r).
        ExpectPrinted(a->m_start.x, 23.4493 + 13.5304, "p(0)");
        // Compared exactly, not within a tolerance: the halves have to share their end points bit
        // for bit so that the circle closes without a gap.
        EXPECT_EQ(a->m_end.x, b->m_start.x);
        EXPECT_EQ(b->m_end.x, a->m_start.x);
        ExpectPrinted(a->m_middle.y, -1.09239 + 13.5304, "p(pi r / 2)");
    }
    {
        std::vector<Record> r = Import(lib, "Ellipse.dwg");
        ASSERT_EQ(r.size(), 4u);
        Entity_Polyline* e = r[1].As<Entity_Polyline>();
        ASSERT_TRUE(e);
        // The ellipse arrives as a polyline of many short pieces. A full ellipse has to end where
        // it starts, which the last check tests within 1e-9.
        ASSERT_GT(e->PointCount(), 60);
        ExpectPrinted(e->Point(0).x, 2.39246, "start x");
        ExpectPrinted(e->Point(0).y, 1.50274, "start y");
        EXPECT_NEAR(e->Point(e->PointCount() - 1).x, e->Point(0).x, 1e-9);
    }
    {
        std::vector<Record> r = Import(lib, "Polyline.dwg");
        ASSERT_EQ(r.size(), 4u);
        Entity_Polyline* p = r[1].As<Entity_Polyline>();
        ASSERT_TRUE(p);
        ASSERT_EQ(p->PointCount(), 5);
        ExpectPrinted(p->Point(0).x, 9.00535, "x0");
        ExpectPrinted(p->Point(2).y, 8.24476, "y2");
        EXPECT_EQ(p->m_closed, 0u);
    }
    {
        // A closed polyline of two half-circle bulges: two arcs.
        std::vector<Record> r = Import(lib, "Donut.dwg");
        // Three pages and the two arcs.
        ASSERT_EQ(r.size(), 5u);
        Entity_Circular_Arc* a = r[1].As<Entity_Circular_Arc>();
        ASSERT_TRUE(a && r[2].As<Entity_Circular_Arc>());
        ExpectPrinted(a->m_centre.x, 25.8461, "centre x");
        ExpectPrinted(a->m_centre.y, 3.11167, "centre y");
    }
    {
        std::vector<Record> r = Import(lib, "PolyLine3D.dwg");
        // Three pages and five segments, each written as a polyline of two points.
        ASSERT_EQ(r.size(), 3u + 5u);
        double length = 0;
        for (int i = 1; i <= 5; ++i) {
            Entity_Polyline* p = r[i].As<Entity_Polyline>();
            ASSERT_TRUE(p);
            ASSERT_EQ(p->PointCount(), 2);
            // Adds up lengths in the x-y plane and leaves z out. The sum does not depend on the
            // order or direction of the segments.
            length += std::hypot(p->Point(1).x - p->Point(0).x, p->Point(1).y - p->Point(0).y);
        }
        ExpectPrinted(length, 38.6446, "length");
    }
    {
        // A point cannot be broken up: nothing is written for it.
        std::vector<Record> r = Import(lib, "Point.dwg");
        ASSERT_EQ(r.size(), 3u);
        for (const Record& rec : r)
            EXPECT_EQ(rec.header->m_kind, EntityKindPage);
    }
    {
        std::vector<Record> r = Import(lib, "Spline.dwg");
        ASSERT_EQ(r.size(), 4u);
        Entity_Spline* s = r[1].As<Entity_Spline>();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->m_degree, 3u);
        // The sizes belong together: 5 control points of degree 3 need 5 + 3 + 1 = 9 knots.
        ASSERT_EQ(s->m_controlPointCapacity, 5);
        ExpectPrinted(s->m_controlPoints[1].x, 33.9643, "control x1");
        ASSERT_EQ(s->m_knotCapacity, 9);
        ExpectPrinted(s->m_knots[4], 12.2776, "knot 4");
    }
    {
        std::vector<Record> r = Import(lib, "Text.dwg");
        ASSERT_EQ(r.size(), 4u);
        Entity_Text* t = r[1].As<Entity_Text>();
        ASSERT_TRUE(t);
        EXPECT_EQ(std::u16string(t->m_text),
                  u"This a multiline text to check if libredwg is able to read this in the "
                  u"current file format version");
        EXPECT_NEAR(t->m_height, 0.3, 1e-9);
        EXPECT_EQ(t->m_vAlign, 1);
        EXPECT_EQ(t->m_hAlign, -1);
    }
    {
        // Page 2 converts only the first paper space, as page index 1.
        std::vector<Record> r = Import(lib, "Line.dwg", 2);
        // The page argument counts from 1, as 0 means every page, while the stored index counts
        // from 0. The line is in the model space, so the page record stands alone.
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].header->m_kind, EntityKindPage);
        EXPECT_EQ(r[0].header->m_pageIndex, 1);
    }
}

// Checks by count, not by position: each record is sorted by the class of its body, and the totals
// are compared with what the drawing holds once its block reference and dimension are broken up.
TEST(DwgLibrary, BlockReferencesDimensionsAndTextsOfTheDxfTwinDrawing)
{
    Library lib;
    ASSERT_TRUE(lib.import);
    lib.setMask(EntityImportMask);
    std::vector<Record> r = Import(lib, "entities-3d.dwg");
    int polylines = 0, arcs = 0, shells = 0, texts = 0;
    // Set when a line ends where the block's placement puts it. Turning (1,1) by 30 degrees,
    // halving it and moving it gives x = 6 + 0.5 * (0.8660 - 0.5) = 6.1830, y = 1 + 0.5 * (0.5 +
    // 0.8660) = 1.6830 and z = 3 + 0.5 = 3.5.
    bool blockLine = false;
    std::vector<std::u16string> words;
    for (const Record& rec : r) {
        if (Entity_Polyline* p = rec.As<Entity_Polyline>()) {
            // Counts BLOCK1's line as well, which is one of the six expected below.
            ++polylines;

            // BLOCK1's line from (0,0,0) to (1,1,1), placed at (6,1,3), scale 0.5, 30 degrees.
            if (p->PointCount() == 2 && std::fabs(p->Point(0).x - 6) < 1e-9 &&
                std::fabs(p->Point(1).x - (6 + 0.5 * (std::cos(0.5235987755982988) -
                                                      std::sin(0.5235987755982988)))) < 1e-9 &&
                std::fabs(p->Point(1).y - (1 + 0.5 * (std::sin(0.5235987755982988) +
                                                      std::cos(0.5235987755982988)))) < 1e-9 &&
                std::fabs(p->Point(1).z - 3.5) < 1e-9)
                blockLine = true;
        }
        if (rec.As<Entity_Circular_Arc>())
            ++arcs;
        if (rec.As<Entity_Shell>())
            ++shells;
        if (Entity_Text* t = rec.As<Entity_Text>()) {
            ++texts;
            words.push_back(t->m_text);
        }
    }
    EXPECT_TRUE(blockLine);
    // The arc, the circle's two halves.
    EXPECT_EQ(arcs, 3);
    // Trace, solid, 3D face and the dimension's two arrow heads.
    EXPECT_EQ(shells, 5);
    // The line, the polyline, and the dimension's three lines.
    EXPECT_EQ(polylines, 1 + 1 + 1 + 3);
    // Has to stop the test when there is no text, because words[0] is read next.
    ASSERT_GE(texts, 1);
    EXPECT_EQ(words[0], u"FOO");
}

TEST(DwgLibrary, RefusedDrawingsLeaveAMessageAndNoEntityFile)
{
    Library lib;
    ASSERT_TRUE(lib.import);
    lib.setMask(EntityImportMask);
    VokTestFolder folder("dwglib");
    // Opened as binary, since a conversion of line ends would damage the drawing. The stream takes
    // the plain path, without the drive letter the library's calls use.
    std::ifstream in(DwgTestDataNarrow("Line.dwg"), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Has to be copied before the next line changes the signature. Otherwise the short file would
    // be refused for its version and never reach the check for damage.
    std::vector<char> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
    // A DWG file starts with six characters naming its format, so this alone makes the intact
    // drawing claim another release.
    memcpy(bytes.data(), "AC1021", 6);
    struct Case {
        const char16_t* name;
        std::vector<char> data;
        const char16_t* message;
    } cases[] = {
        { u"Release2007.dwg", bytes, u"AC1021" },
        { u"NotADrawing.dwg", std::vector<char>(200, 'x'), u"not a DWG drawing" },
        { u"CutShort.dwg", cut, u"damaged" },
    };
    for (const Case& c : cases) {
        std::u16string path = folder.Path(c.name);
        // Opened without sharing, so the handle must be closed before the library can read the
        // file.
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(h, c.data.data(), static_cast<DWORD>(c.data.size()), &written, nullptr);
        CloseHandle(h);
        EXPECT_EQ(lib.import(path.c_str(), 0, 0, u"", nullptr, nullptr), 0);
        // The expected text only has to occur somewhere in the message, so the wording around it
        // may change.
        EXPECT_NE(lib.Error().find(c.message), std::u16string::npos) << c.data.size();
        // The entity file was named before the drawing was read, and never made.
        EXPECT_NE(std::u16string(lib.tempName()), u"");
        EXPECT_FALSE(FileThere(lib.tempName())) << c.data.size();
    }
}

namespace {

struct ProgressLog {
    std::vector<double> percents;
    // -1 matches none of the reported percentages, so by default the import runs to its end.
    double stopAt = -1;
};

int32_t __cdecl RecordProgress(double percent, void* user)
{
    ProgressLog* log = static_cast<ProgressLog*>(user);
    log->percents.push_back(percent);
    // A result of 1 asks the import to stop. The exact comparison works because the steps are
    // whole numbers, which a double holds exactly.
    return percent == log->stopAt ? 1 : 0;
}

}  // namespace

TEST(DwgLibrary, ProgressIsReportedAndAStopEndsTheRemainingSteps)
{
    Library lib;
    ASSERT_TRUE(lib.import);
    lib.setMask(EntityImportMask);
    ProgressLog all;
    ASSERT_EQ(lib.import(DwgTestData("Line.dwg").c_str(), 0, 0, u"", RecordProgress, &all), 1);
    EXPECT_EQ(all.percents, (std::vector<double>{ 0, 5, 10, 50, 75, 100 }));
    DeleteFileW(reinterpret_cast<LPCWSTR>(lib.tempName()));

    ProgressLog stopped;
    stopped.stopAt = 10;
    // A stop is not a failure: the import still returns 1 and leaves an entity file, which has to
    // be read and deleted like that of a full run.
    ASSERT_EQ(lib.import(DwgTestData("Line.dwg").c_str(), 0, 0, u"", RecordProgress, &stopped), 1);
    std::vector<Record> r = ReadEntityFile(lib.tempName());
    DeleteFileW(reinterpret_cast<LPCWSTR>(lib.tempName()));
    // The layers were written before the stop, the layouts not.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].As<Entity_Layer>());
}
