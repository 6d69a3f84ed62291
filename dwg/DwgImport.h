// DwgImporter: writes a drawing's layers, its layouts and the entities of
// the chosen layouts as entity records. Entities the records cannot carry are
// broken up into simpler ones (block references into their block's entities,
// polylines with bulges into lines and arcs); solids, regions and bodies are
// counted as skipped.
#ifndef VOK_DWG_DWGIMPORT_H
#define VOK_DWG_DWGIMPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "dwg/DwgDrawing.h"
#include "dwg/DwgExchangeContext.h"

class EntityStream;
class Entity_Base;

// An affine transform: rows of x, y, z with the translation last.
struct DwgMatrix
{
    double m[3][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 } };
    DwgPoint Apply(const DwgPoint& p) const;
    DwgPoint ApplyDirection(const DwgPoint& d) const;
    DwgMatrix Times(const DwgMatrix& other) const;
    // The object coordinate system of a normal, as a transform to world
    // coordinates.
    static DwgMatrix FromOcs(const DwgPoint& normal);
};

// A single-line text cleaned of its formatting codes, and split into lines.
std::u16string DwgCleanTextCodes(const std::u16string& text);
std::vector<std::u16string> DwgSplitTextLines(const std::u16string& cleaned);

struct DwgTextFragment
{
    DwgPoint location;
    std::u16string text;
    std::u16string font;
    double capsHeight = 0;
};

// A multiline text as plain fragments, one per paragraph.
std::vector<DwgTextFragment> DwgSplitMText(const DwgEntity& mtext);

class DwgImporter
{
public:
    DwgImporter(DwgExchangeContext& context, const DwgDrawing& drawing, EntityStream& stream);

    void WriteLayers();
    // Walks the named-objects dictionary for progress only: nothing is written.
    bool WalkDictionary();
    void ConvertLayouts();
    int ConvertEntity(const DwgEntity& entity, const DwgMatrix& transform, int depth = 0);

    int32_t SkippedSolids() const { return m_skippedSolids; }

private:
    void FillHeader(Entity_Base& record, const DwgEntity& entity) const;
    int Write(Entity_Base& record);
    int BreakUp(const DwgEntity& entity, const DwgMatrix& transform, int depth);
    int ConvertPieces(size_t firstOwned, const std::vector<std::pair<const DwgEntity*, DwgMatrix>>&,
                      int depth);
    DwgEntity* NewPiece(const DwgEntity& from, int type);
    void AddBulgeSegments(const DwgEntity& from, const std::vector<DwgPoint>& points,
                          const std::vector<double>& bulges, bool closed,
                          std::vector<std::pair<const DwgEntity*, DwgMatrix>>& pieces,
                          const DwgMatrix& transform);
    int ConvertLine(const DwgEntity& e, const DwgMatrix& m);
    int ConvertArc(const DwgEntity& e, const DwgMatrix& m);
    int ConvertCircle(const DwgEntity& e, const DwgMatrix& m);
    int ConvertEllipse(const DwgEntity& e, const DwgMatrix& m);
    int ConvertLwPolyline(const DwgEntity& e, const DwgMatrix& m, int depth);
    int ConvertSpline(const DwgEntity& e, const DwgMatrix& m);
    int ConvertFourCorners(const DwgEntity& e, const DwgMatrix& m);
    int ConvertMesh(const DwgEntity& e, const DwgMatrix& m, int depth);
    int ConvertBlockReference(const DwgEntity& e, const DwgMatrix& m, int depth);
    int ConvertText(const DwgEntity& e, const DwgMatrix& m);
    int ConvertMText(const DwgEntity& e, const DwgMatrix& m);
    void WriteConnectorAttributes(const DwgEntity& reference, const DwgMatrix& m);

    DwgExchangeContext& m_context;
    const DwgDrawing& m_drawing;
    EntityStream& m_stream;
    int32_t m_skippedSolids = 0;
};

// The whole import of one drawing into the entity file at entityPath: 1 when
// the drawing was read and the file written, 0 otherwise. status tells why a
// drawing was refused.
int DwgImportDrawing(DwgExchangeContext& context, const char16_t* drawingPath,
                     const char16_t* entityPath, DwgReadStatus& status, std::string& release,
                     int32_t& skippedSolids);

// The layout names of a drawing joined by "|"; the count of layouts.
int32_t DwgCollectPageNames(DwgExchangeContext& context, const char16_t* drawingPath,
                            std::u16string& names);

#endif
