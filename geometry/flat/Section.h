// Section: one stretch of an island's contour, a chain of elements cut with
// the same tools and settings (type, kerf side, tools with their allowances,
// the seam or connector the edge carries, marks and drawing attributes).
#ifndef VOK_GEOMETRY_FLAT_SECTION_H
#define VOK_GEOMETRY_FLAT_SECTION_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class Def;
class DrawAttrib;

class Section : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 603;
    static constexpr double UnsetValue = 1000001.0;
    static constexpr double NoStitch = 2147483647.0;

    enum Type {
        TypeContour = 0, TypeLeadIn = 1, TypeLeadOut = 2, TypeOverburn = 3,
        TypeBridgeIn = 4, TypeBridgeOut = 5, TypeChain = 6, TypeCorner = 7
    };
    enum Join {
        Standard = 0, EdgeConnector = 1, LongSeam = 2, CrossSeam = 3, EdgeSplit = 4,
        NotchConnector = 5, SlitType = 6, JoinStraighten = 7, JoinCNotch = 8
    };
    enum Marks { MarkConnector = 0x1, MarkSeamSide0 = 0x2, MarkSeamSide1 = 0x4, MarkMerge = 0x8,
                 MarkConnectorNumber = 0xFF0 };
    enum Bevel { BevelNone = 0, BevelTop = 1, BevelBottom = 2 };

    Section(const char16_t* toolName, int32_t kerf);
    // The settings copy: the source's settings without its elements,
    // drawing attributes or stitch value.
    Section(const Section& source);
    Section& operator=(const Section&) = delete;
    ~Section() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    static void CopySettings(const Section& from, Section& to, bool withKerf);
    // A deep copy: settings, attributes, stitch value and element clones.
    static Section* Clone(const Section& source);
    void CopyToolNames(const Section* from);

    // Whether the two could be cut as one (elements not compared).
    bool SameSettings(const Section& other) const;
    bool Compare(const Section& other, bool loose) const;
    bool Equals(const Section& other) const { return Compare(other, false); }

    // ---- elements ---------------------------------------------------------
    int32_t Count() const { return elements.Count(); }
    // Element i, null for a bad index.
    Def* ElementAt(int32_t i) const;
    // Takes ownership; i < 0 appends.
    void InsertElement(Def* element, int32_t i = -1);

    // ---- tools --------------------------------------------------------------
    // All names, or only those without "NT" in them.
    int32_t CountTools(bool all) const;
    bool IsUncutWithOneTool() const;
    VokText& ToolName(int32_t i) { return toolNames.At(i); }

    // ---- accessors ----------------------------------------------------------
    bool IsLeadIn() const { return type == TypeLeadIn; }
    bool IsLeadOut() const { return type == TypeLeadOut || type == TypeOverburn; }
    bool IsChain() const { return type == TypeChain; }
    bool IsCorner() const { return type == TypeCorner; }
    bool IsLeadOrCorner() const { return IsLeadIn() || IsLeadOut() || IsCorner(); }
    bool HasConnector() const { return joinKind == EdgeConnector || joinKind == NotchConnector; }
    bool HasSeam() const { return joinKind == LongSeam || joinKind == CrossSeam; }
    int32_t GetConnectorNumber() const { return HasConnector() ? joinNumber : -1; }
    int32_t GetSeamIndex() const { return HasSeam() ? joinIndex : 0; }
    int32_t GetSeamNumber() const { return HasSeam() ? joinNumber : -1; }
    void SetJoinSide(int32_t side) { joinSide = HasConnector() ? side - 1 : side; }
    int32_t GetJoinSide() const { return HasConnector() ? joinSide + 1 : joinSide; }
    void SetSeam(int32_t index, int32_t side, int32_t allowance, int32_t number, int32_t letter);
    void SetConnector(int32_t index, int32_t side, int32_t allowance, int32_t option,
                      int32_t number, int32_t notchForm);
    void SetConnectorMark(int32_t number);
    void SetSeamMarkSide0() { marks = (marks & ~MarkSeamSide1) | MarkSeamSide0; }
    void SetSeamMarkSide1() { marks = (marks & ~MarkSeamSide0) | MarkSeamSide1; }
    void SetSeamMark(int32_t side);
    DrawAttrib* GetAttrib() const { return attrib; }
    void SetAttrib(const DrawAttrib& a);
    bool AttribEquals(const DrawAttrib& a) const;
    int32_t GetBevel() const { return bevel; }
    int32_t SetBevel(int32_t code) { int32_t old = bevel; bevel = code; return old; }

    DynArray<VokText> toolNames;
    DynArray<double> allowances;
    double insertBase[2];
    DynPtrArray<Def> elements;          // owning, in cutting order
    int32_t mirrored;
    int32_t type;
    int32_t kerf;
    double pocketValue;
    int32_t joinKind;
    int32_t allowanceOn;
    int32_t joinIndex;
    int32_t joinSide;
    int32_t joinNumber;
    double spareValue1;
    double spareValue2;
    int32_t connectorOption;
    double stitchValue;
    int32_t seamLetter;
    int32_t holeMark;
    int32_t notchTag;
    int32_t connectorFirstOnly;
    DrawAttrib* attrib;                 // owned, may be null
    int32_t marks;
    int32_t islandMark;
    int32_t bevel;
};

#endif
