// The drawings saved both as DWG and as DXF: the DWG through the DWG library
// into an entity file, the DXF through the program's DXF import, and the two
// brought to one form and compared entity by entity.
#include "testing/VokTest.h"

#include <windows.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/RuntimeModule.h"
#include "database/LayerInfo.h"
#include "exchange/dxf/DxfImport.h"
#include "exchange/dxf/DxfReader.h"
#include "exchange/entity/EntityRecords.h"
#include "exchange/import/CadImporter.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/PierceDef.h"
#include "geometry/elements/TextDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

const double TwinPi = 3.14159265358979323846;
const double TwinTolerance = 1e-6;

// One entity in the form both readers can be brought to: a flat line
// (x1 y1 x2 y2), a counter-clockwise arc (cx cy r start end, radians), a
// circle (cx cy r) or a text (x y height rotation, radians).
struct TwinEntity
{
    std::string kind;
    std::u16string layer;
    std::vector<double> numbers;
    std::u16string text;
    // Only the y of a text's base point is compared (see TextOfDxf).
    bool anyX = false;
};

std::string Narrow(const std::u16string& s)
{
    return std::string(s.begin(), s.end());
}

std::string Describe(const TwinEntity& e)
{
    std::ostringstream out;
    out << e.kind << " [" << Narrow(e.layer) << "]";
    for (double v : e.numbers)
        out << " " << v;
    if (!e.text.empty())
        out << " \"" << Narrow(e.text) << "\"";
    return out.str();
}

double Angle(double a)
{
    a = std::fmod(a, 2 * TwinPi);
    return a < 0 ? a + 2 * TwinPi : a;
}

bool SameAngle(double a, double b)
{
    double d = std::fabs(Angle(a) - Angle(b));
    return d < TwinTolerance || 2 * TwinPi - d < TwinTolerance;
}

bool Same(const TwinEntity& a, const TwinEntity& b)
{
    if (a.kind != b.kind || a.layer != b.layer || a.text != b.text ||
        a.numbers.size() != b.numbers.size())
        return false;
    for (size_t i = 0; i < a.numbers.size(); ++i) {
        bool angle = (a.kind == "arc" && i >= 3) || (a.kind == "text" && i == 3);
        if (a.kind == "text" && i == 0 && (a.anyX || b.anyX))
            continue;
        if (angle ? !SameAngle(a.numbers[i], b.numbers[i])
                  : std::fabs(a.numbers[i] - b.numbers[i]) > TwinTolerance)
            return false;
    }
    return true;
}

// ---- the DWG side: the entity file the library writes ----------------------

typedef int32_t(__cdecl* ImportFn)(const char16_t*, uint32_t, uint32_t, const char16_t*,
                                   int32_t(__cdecl*)(double, void*), void*);
typedef void(__cdecl* SetMaskFn)(uint32_t);
typedef const char16_t*(__cdecl* TempNameFn)();

template <typename T> T Entry(HMODULE module, const char* name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void AddArc(std::vector<TwinEntity>& out, const std::u16string& layer,
            const Entity_Circular_Arc& arc)
{
    double start = std::atan2(arc.m_start.y - arc.m_centre.y, arc.m_start.x - arc.m_centre.x);
    double end = std::atan2(arc.m_end.y - arc.m_centre.y, arc.m_end.x - arc.m_centre.x);
    // Start, middle and end: turning clockwise the arc runs from end to start.
    double cross = (arc.m_middle.x - arc.m_start.x) * (arc.m_end.y - arc.m_middle.y) -
                   (arc.m_middle.y - arc.m_start.y) * (arc.m_end.x - arc.m_middle.x);
    if (cross < 0)
        std::swap(start, end);
    double radius = std::hypot(arc.m_start.x - arc.m_centre.x, arc.m_start.y - arc.m_centre.y);
    TwinEntity e{ "arc", layer, { arc.m_centre.x, arc.m_centre.y, radius, start, end }, u"" };
    // A full circle is written as two half circles, the second ending where
    // the first began: one circle again.
    if (!out.empty() && out.back().kind == "arc" && out.back().layer == layer) {
        const std::vector<double>& p = out.back().numbers;
        if (std::fabs(p[0] - e.numbers[0]) < TwinTolerance &&
            std::fabs(p[1] - e.numbers[1]) < TwinTolerance &&
            std::fabs(p[2] - radius) < TwinTolerance && SameAngle(p[4], start) &&
            SameAngle(end, p[3]) && SameAngle(p[4] - p[3], TwinPi)) {
            out.back() = TwinEntity{ "circle", layer, { p[0], p[1], p[2] }, u"" };
            return;
        }
    }
    out.push_back(e);
}

// The DWG drawing through VOK_DWG64, loaded from its folder as the CAD
// importer loads it; the entity file read back record by record.
bool EntitiesOfDwg(const char* name, std::vector<TwinEntity>& out, std::string& failure)
{
    CadImporter importer;
    const std::string folder = VOK_DWG_LIBRARY_FOLDER;
    importer.SetLibraryFolder(std::u16string(folder.begin(), folder.end()).c_str());
    HMODULE module = nullptr;
    if (!importer.LoadConverter(u"VOK_DWG64.DLL", &module, nullptr)) {
        failure = "the DWG library does not load";
        return false;
    }
    ImportFn import = Entry<ImportFn>(module, "ImportDWG");
    SetMaskFn setMask = Entry<SetMaskFn>(module, "SetSupportedEntitiesDWG");
    TempNameFn tempName = Entry<TempNameFn>(module, "GetTempFilenameDWG");
    if (!import || !setMask || !tempName) {
        FreeLibrary(module);
        failure = "the DWG library lacks its exports";
        return false;
    }
    setMask(EntityImportMask);
    std::string path = std::string("Z:") + VOK_DWG_TESTDATA + "/" + name + ".dwg";
    std::u16string wide(path.begin(), path.end());
    int32_t result = import(wide.c_str(), 0, 1, u"", nullptr, nullptr);
    std::u16string entityFile = tempName();
    FreeLibrary(module);
    if (result != 1) {
        failure = "the DWG library refused the drawing";
        return false;
    }

    std::vector<std::pair<int32_t, std::u16string>> layers;
    auto layerName = [&](int32_t number) {
        for (const auto& l : layers)
            if (l.first == number)
                return l.second;
        return std::u16string(u"?");
    };
    EntityStream stream;
    if (!stream.OpenRead(entityFile.c_str())) {
        failure = "no entity file";
        return false;
    }
    for (;;) {
        Entity_Base header;
        if (!header.ReadHeader(stream))
            break;
        std::unique_ptr<Entity_Base> record(NewEntityForHeader(header, 0xFFFFFFFFu));
        if (!record || !record->Read(stream)) {
            failure = "the entity file does not read back";
            break;
        }
        const std::u16string layer = layerName(header.m_layerNumber);
        if (Entity_Layer* l = dynamic_cast<Entity_Layer*>(record.get())) {
            if (l->m_number != -1)
                layers.emplace_back(l->m_number, l->Name());
        } else if (Entity_Polyline* p = dynamic_cast<Entity_Polyline*>(record.get())) {
            const int32_t n = p->PointCount();
            const int32_t segments = p->m_closed && n > 2 ? n : n - 1;
            for (int32_t i = 0; i < segments; ++i) {
                const EntityPoint& a = p->Point(i);
                const EntityPoint& b = p->Point((i + 1) % n);
                out.push_back(TwinEntity{ "line", layer, { a.x, a.y, b.x, b.y }, u"" });
            }
        } else if (Entity_Circular_Arc* a = dynamic_cast<Entity_Circular_Arc*>(record.get())) {
            AddArc(out, layer, *a);
        } else if (Entity_Shell* s = dynamic_cast<Entity_Shell*>(record.get())) {
            // A four-corner entity is one facet; the DXF reader draws its
            // outline corner to corner, so the facet is taken as that outline.
            for (int32_t f = 0; f < s->FacetCount(); ++f) {
                const EntityFacet& facet = s->Facet(f);
                for (int c = 0; c < facet.used; ++c) {
                    const EntityPoint& a = facet.corners[c];
                    const EntityPoint& b = facet.corners[(c + 1) % facet.used];
                    out.push_back(TwinEntity{ "line", layer, { a.x, a.y, b.x, b.y }, u"" });
                }
            }
        } else if (Entity_Text* t = dynamic_cast<Entity_Text*>(record.get())) {
            // The converter writes 1.5 times the text height and places a
            // single line three quarters of that height below the raised
            // base point, lifted by half the height again for a baseline
            // text: the base point is a quarter height above the record's.
            double h = t->m_height / 1.5;
            out.push_back(TwinEntity{ "text", layer,
                                      { t->m_position.x, t->m_position.y + h / 4, h,
                                        t->m_rotation * TwinPi / 180 },
                                      t->m_text ? t->m_text : u"" });
        } else if (!dynamic_cast<Entity_Font*>(record.get())) {
            // A font record names the font of the texts after it: no entity.
            out.push_back(TwinEntity{ "kind " + std::to_string(header.m_kind), layer, {}, u"" });
        }
    }
    stream.Close();
    DeleteFileW(reinterpret_cast<LPCWSTR>(entityFile.c_str()));
    return failure.empty();
}

// ---- the DXF side: the elements the DXF import files by layer ----------------

bool EntitiesOfDxf(const char* name, std::vector<TwinEntity>& out, std::string& failure)
{
    std::string path = std::string("Z:") + VOK_DWG_TESTDATA + "/" + name + ".dxf";
    std::u16string wide(path.begin(), path.end());
    DxfImport job(wide.c_str(), 0, 1);
    if (job.Run(nullptr) != DxfReader::StatusOk || job.parts.Count() != 1) {
        failure = "the DXF import failed with status " + std::to_string(job.status);
        return false;
    }
    for (int32_t l = 0; l < job.layers.Count(); ++l) {
        LayerInfo* layer = job.layers.At(l);
        const std::u16string layerName(layer->Name.CStr(), layer->Name.Length());
        for (Island* island : layer->islands) {
            for (int32_t s = 0; island && s < island->Count(); ++s) {
                Section* section = island->SectionAt(s);
                for (int32_t i = 0; section && i < section->Count(); ++i) {
                    Def* d = section->ElementAt(i);
                    if (LineDef* line = dynamic_cast<LineDef*>(d)) {
                        out.push_back(TwinEntity{ "line", layerName,
                                                  { line->x1, line->y1, line->x2, line->y2 },
                                                  u"" });
                    } else if (ArcDef* arc = dynamic_cast<ArcDef*>(d)) {
                        double start = arc->startAngle * TwinPi / 180;
                        double end = arc->endAngle * TwinPi / 180;
                        if (arc->clockwise)
                            std::swap(start, end);
                        out.push_back(TwinEntity{
                            "arc", layerName, { arc->centreX, arc->centreY, arc->radius, start, end },
                            u"" });
                    } else if (CircleDef* circle = dynamic_cast<CircleDef*>(d)) {
                        out.push_back(TwinEntity{
                            "circle", layerName, { circle->centreX, circle->centreY, circle->radius },
                            u"" });
                    } else if (TextDef* text = dynamic_cast<TextDef*>(d)) {
                        // The reader lifts a baseline text by half its height
                        // and places a text that is not left-aligned at its
                        // alignment point, where the DWG converter keeps the
                        // insertion point: for those only the y is compared.
                        TwinEntity e{ "text", layerName,
                                      { text->x, text->y - text->height / 2, text->height,
                                        text->angle * TwinPi / 180 },
                                      std::u16string(text->text.CStr(), text->text.Length()) };
                        e.anyX = text->justification != TextDef::JustifyLeft;
                        out.push_back(e);
                    } else if (dynamic_cast<PierceDef*>(d)) {
                        // A point cannot be broken up by the DWG import, which
                        // writes nothing for it: points are not compared.
                    } else {
                        out.push_back(TwinEntity{ "element " + std::to_string(d ? d->ClassId() : 0),
                                                  layerName, {}, u"" });
                    }
                }
            }
        }
    }
    return true;
}

// The entities of a that match none of b, one match each.
std::vector<TwinEntity> Unmatched(const std::vector<TwinEntity>& a, const std::vector<TwinEntity>& b)
{
    std::vector<bool> taken(b.size(), false);
    std::vector<TwinEntity> left;
    for (const TwinEntity& e : a) {
        size_t i = 0;
        while (i < b.size() && (taken[i] || !Same(e, b[i])))
            ++i;
        if (i < b.size())
            taken[i] = true;
        else
            left.push_back(e);
    }
    return left;
}

std::string List(const std::vector<TwinEntity>& entities)
{
    std::string out;
    for (const TwinEntity& e : entities)
        out += "\n  " + Describe(e);
    return out;
}

// The outline of a four-corner entity, as the DXF reader draws a solid.
void AddOutline(std::vector<TwinEntity>& out, std::vector<double> c)
{
    for (size_t k = 0; k < 4; ++k) {
        size_t n = (k + 1) % 4;
        out.push_back(TwinEntity{ "line", u"0", { c[2 * k], c[2 * k + 1], c[2 * n], c[2 * n + 1] },
                                  u"" });
    }
}

}  // namespace

TEST(DwgDxfTwin, EveryEntityReadsTheSameThroughBothReaders)
{
    struct Twin {
        const char* name;
        double attributeX, attributeY;
    } twins[] = { { "entities-2d", 3, 1 }, { "entities-3d", 2, 2 } };
    for (const Twin& twin : twins) {
        SCOPED_TRACE(twin.name);
        std::vector<TwinEntity> dwg, dxf;
        std::string failure;
        ASSERT_TRUE(EntitiesOfDwg(twin.name, dwg, failure)) << failure;
        ASSERT_TRUE(EntitiesOfDxf(twin.name, dxf, failure)) << failure;
        ASSERT_GE(dxf.size(), 10u);

        // What only the DWG import converts: the DXF reader reads no trace,
        // attribute definition or dimension, and drops a block's attributes.
        std::vector<TwinEntity> dwgOnly;
        AddOutline(dwgOnly, { 0.9292893218813452, 5.070710678118654, 1.070710678118654,
                              4.929289321881345, 1.929289321881345, 6.070710678118654,
                              2.070710678118654, 5.929289321881345 });
        dwgOnly.push_back(TwinEntity{ "text", u"0", { 9, 5, 0.2, TwinPi / 3 }, u"3" });
        dwgOnly.push_back(
            TwinEntity{ "text", u"0", { twin.attributeX, twin.attributeY, 0.1, TwinPi / 2 }, u"4" });
        // The dimension's block: its lines and the two arrow heads.
        dwgOnly.push_back(TwinEntity{ "line", u"0",
                                      { 6.044194173824159, 8.044194173824159, 7.127279220613578,
                                        9.127279220613576 },
                                      u"" });
        dwgOnly.push_back(TwinEntity{ "line", u"0",
                                      { 7.044194173824157, 7.044194173824157, 8.127279220613578,
                                        8.127279220613576 },
                                      u"" });
        dwgOnly.push_back(TwinEntity{ "line", u"0",
                                      { 7.127279220613577, 8.872720779386419, 7.872720779386421,
                                        8.127279220613576 },
                                      u"" });
        AddOutline(dwgOnly, { 7.148492424049172, 8.893933982822016, 7.106066017177981,
                              8.851507575950824, 7, 9, 7, 9 });
        AddOutline(dwgOnly, { 7.893933982822016, 8.148492424049173, 7.851507575950824,
                              8.106066017177981, 8, 8, 8, 8 });

        EXPECT_EQ(List(Unmatched(dxf, dwg)), "") << "read from the DXF only";
        std::vector<TwinEntity> extra = Unmatched(dwg, dxf);
        EXPECT_EQ(List(Unmatched(extra, dwgOnly)), "") << "read from the DWG only";
        EXPECT_EQ(List(Unmatched(dwgOnly, extra)), "") << "missing from the DWG";
    }
}
