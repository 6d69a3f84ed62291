// IfcXmlContext: one ifcXML import or export: the document read or built,
// the IFC names interned in it, the units, entity ids, the writer's sharing
// caches, the table of shells read by entity id and the error texts.
#ifndef VOK_EXCHANGE_IFC_IFCXMLCONTEXT_H
#define VOK_EXCHANGE_IFC_IFCXMLCONTEXT_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "exchange/ifc/IfcNameTable.h"
#include "exchange/toolkit/bCursor.h"
#include "exchange/toolkit/bXMLDoc.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/shell/ShellArray.h"

// Reads ifcXML into shells and writes shells and items as ifcXML, with one context object carrying
// the state of a run. Writing starts at Write and goes down through the product, shape, face and
// property writers, which are handed the root or parent node to build under. Reading starts at
// Read and goes down from products to shapes, profiles and points, with a bCursor as the position
// in the tree. Both directions share the document, its interned names, the two units and the error
// list. The free functions at the end offer import and export by path alone.
class CustomOrderList;
class ItemStruct;
class Island;
class Part;
class Shell3D;
class VokProperty;
class VokPropertySet;

class IfcXmlContext
{
public:
    // Has all 32 bits set, so a real colour with this very value cannot be told apart from no
    // colour.
    static constexpr uint32_t NoColour = 0xffffffffu;

    explicit IfcXmlContext(const char16_t* path);
    ~IfcXmlContext();
    // A member-wise copy would duplicate the raw bNode pointers, which would still point into the
    // tree of the context copied from.
    IfcXmlContext(const IfcXmlContext&) = delete;
    IfcXmlContext& operator=(const IfcXmlContext&) = delete;

    VokText NewId();
    VokText NewGlobalId();
    void ReportError(const char16_t* message, bCursor* at, const char16_t* detail = nullptr);
    VokText ErrorText() const;
    // Takes the cursor by non-const reference, so the caller's own position can change; copy the
    // cursor first if the old place is still needed.
    bool ResolveReference(bCursor& cursor);
    void SetItem(int32_t number, Shell3D* shell);
    Shell3D* GetItem(int32_t number) const;

    // The root shell whose children are the products read; never null.
    Shell3D* Read(void* ignored, int32_t* cancel);
    // Items (each with its pattern's model) and shells as products; false
    // when the file could not be written. Parent: the Window (or null) over
    // which a progress pane shows while the products are written.
    bool Write(void* parent, DynPtrArray<ItemStruct>* items, DynPtrArray<Shell3D>* shells, bool rebuild,
               CustomOrderList* attributes);

    // ---- entity writers ---------------------------------------------------------------
    bNode* WriteReference(bNode* parent, bNode* target, int32_t position);
    bNode* WriteCartesianPoint(bNode* parent, double x, double y, double z, bool withId);
    bNode* WriteDirection(bNode* parent, double x, double y, double z, bool withId);
    bNode* WriteLocalPlacement(bNode* parent, const Matrix3D& m, bNode* relativeTo, bool withId);
    // Takes an axis placement node that already exists, where WriteLocalPlacement starts from a
    // matrix.
    bNode* WriteLocalPlacementRef(bNode* root, bNode* relativeTo, bNode* axisPlacement);
    // The matrix is a pointer here, which leaves room for passing none; WriteLocalPlacement takes
    // a reference and needs one.
    void WriteFaces(Shell3D& shell, bNode* faceSet, const Matrix3D* m, bool reverse);
    bNode* WriteShapeRepresentation(Shell3D& shell, uint32_t colour, const Matrix3D* m, bNode* root, bNode* product);
    bNode* WriteStyledItem(uint32_t colour, bNode* root, bNode* item);
    void WriteProperty(VokProperty& property, bNode* root, bNode* parent);
    void WriteQuantity(VokProperty& property, bNode* root, bNode* parent);
    bNode* WritePropertySet(VokPropertySet* set, bNode* root, bNode* product);
    bNode* WriteShellProduct(Shell3D& shell, bNode* root);
    bNode* WriteItemProduct(ItemStruct& item, bNode* root);
    bNode* WriteRelAggregates(bNode* root, bNode* relating, bNode* related);

    // ---- shape and geometry readers ----------------------------------------------------
    bool ReadShapeRepresentation(bCursor& c, Shell3D& shell);
    bool ReadRepresentationItem(bCursor& c, Shell3D& shell);
    bool ReadShells(bCursor& c, Shell3D& shell);
    bool ReadExtrudedSolid(bCursor& c, Shell3D& shell);
    bool ReadMappedItem(bCursor& c, Shell3D& shell);
    bool ReadClippingResult(bCursor& c, Shell3D& shell);
    int32_t ReadPointList(bCursor& c, DynArray<Point3D>& points);
    bool ReadCartesianPoint(bCursor& c, Point3D& p);
    bool ReadDirection(bCursor& c, Point3D& p);
    bool ReadAxis2Placement3D(bCursor& c, Matrix3D& m);
    bool ReadLocalPlacement(bCursor& c, Matrix3D& m);
    Island* ReadPolyline(bCursor& c, int32_t islandKind);
    Part* ReadArbitraryProfile(bCursor& c);
    Part* ReadParametricProfile(bCursor& c);
    int32_t ReadLengthUnit(bCursor& c);

    // ---- entity readers ------------------------------------------------------------------
    Shell3D* ReadProduct(bCursor& c);
    int32_t ReadPropertyRelation(bCursor& c);
    VokPropertySet* ReadPropertySet(bCursor& c);
    VokPropertySet* ReadElementQuantity(bCursor& c);
    VokProperty* ReadProperty(bCursor& c);
    int32_t ReadStyledItem(bCursor& c, Shell3D& root);

    // Declared before document, so it is constructed first: its initializer must not use
    // document.names, which does not exist yet at that point.
    IfcNameTable names;
    bNode* documentRoot;
    int32_t programUnit;
    int32_t fileUnit;
    DynArray<VokText> errors;
    VokText path;
    // Write has a parameter of the same name, which hides this member inside that method.
    bool rebuild;
    CustomOrderList* attributeList;
    int32_t nextId;
    uint64_t globalIdCounter;
    bXMLDoc document;

private:
    // The colour stands beside the key, so one key can have separate entries for separate colours.
    struct ShellCacheEntry
    {
        uint32_t key[3];
        uint32_t colour;
        bNode* brep;
    };
    struct StyleCacheEntry
    {
        bNode* assignment;
        uint32_t colour;
    };
    struct SetCacheEntry
    {
        bNode* set;
        uint32_t key[3];
    };
    // Pairs one entry number with one product, so a set used by three products can be held as
    // three records with the same entry.
    struct SetProduct
    {
        int32_t entry;
        bNode* product;
    };

    // Adds a name that the document does not know yet, so even a mere lookup can grow the table;
    // hence not const.
    int32_t Id(const char16_t* name) { return document.names.FindOrAdd(name); }
    // Reads the context's own names table, not document.names, which Id uses.
    int32_t N(IfcName::Id n) const { return names[n]; }
    bNode* Entity(bNode* root, const char16_t* type, bool withId);
    bNode* Child(bNode* parent, const char16_t* tag, const char16_t* text = nullptr);
    bNode* Aggregate(bNode* parent, const char16_t* tag, const char16_t* kind);
    void ReferenceChild(bNode* parent, const char16_t* tag, bNode* target);
    // The units are not parameters, so they must be set in the context before a length is
    // converted.
    double ToFile(double x) const;
    double ToProgram(double x) const;
    bool Down(bCursor& c, IfcName::Id tag);
    bool DownName(bCursor& c, const char16_t* tag);
    bool FirstChild(bCursor& c);
    bool ChildValue(bCursor& c, IfcName::Id tag, bValue& v);
    int32_t IdNumber(bCursor& c);
    bool Is(const bCursor& c, IfcName::Id tag) const { return c.Tag() == N(tag); }
    // Both arguments are references to pointers, so the caller's variables can be set. The
    // parameter uos hides the bCursor member of that name.
    void WriteFrame(bNode*& uos, bNode*& storey);
    void ClearWriter();

    // Declared after document, so it is destroyed before the tree.
    bCursor uos;
    ShellArray<Shell3D*> items;
    ShellArray<ShellCacheEntry> shellCache;
    ShellArray<StyleCacheEntry> styleCache;
    ShellArray<SetCacheEntry> setCache;
    ShellArray<SetProduct> setProducts;
    bNode* ownerHistory;
    bNode* sitePlacement;
    bNode* bodyContext;
    bNode* origin;
    bNode* axes[6];
    int32_t depth;
    // A pointer rather than a copied value, so a change made to the flag during a run can be seen.
    int32_t* cancelFlag;
};

// The whole ifcXML file (".ifcXML", ".ifcZIP", ".BIX") of a job's items and
// shells, and its import as a root shell of products (owned by the caller).
bool IfcXmlExport(const char16_t* path, DynPtrArray<ItemStruct>* items, DynPtrArray<Shell3D>* shells,
                  VokText* errors = nullptr);
Shell3D* IfcXmlImport(const char16_t* path, VokText* errors = nullptr);

#endif
