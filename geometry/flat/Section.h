// Section: one stretch of an island's contour, a chain of elements cut with
// the same tools and settings (type, kerf side, tools with their allowances,
// the seam or connector the edge carries, marks and drawing attributes).
#ifndef VOK_GEOMETRY_FLAT_SECTION_H
#define VOK_GEOMETRY_FLAT_SECTION_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class Box2D;
class ConnectorInfo;
class Def;
class DefDrawContext;
class DrawAttrib;
class DxfWriter;
class ProgressBar;
class SeamInfo;
struct InsertInfo;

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
    // Name i, clamped into the list; an empty list first gets one empty name.
    VokText& ToolName(int32_t i);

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

    // Tool names, allowances and edge treatments
    // -1 when none; exact ignores ASCII case, otherwise a case-sensitive prefix.
    int32_t FindToolName(const char16_t* name, bool exact) const;
    bool RemoveTool(int32_t i);
    // Appends copies the caller owns; returns how many.
    int32_t ListTools(DynPtrArray<VokText>& out, bool all) const;
    void AddTool(const char16_t* name, double allowance, int32_t at);
    bool ReplaceTool(const char16_t* prefix, const char16_t* name, double allowance, int32_t mode);
    void SetTool(const char16_t* name, double allowance);
    static bool IsCuttingTool(const char16_t* name);
    bool CommonCutTools(const Section* other, DynPtrArray<VokText>& out) const;
    void SetAllowance(double value, int32_t i);
    double GetAllowance(int32_t i, bool onlyWhenOn) const;
    double GetEdgeAllowance(bool withOwn, int32_t i) const;
    double GetActiveEdgeAllowance(bool withOwn, int32_t i) const;
    double GetConnectorFirstAllowance() const;
    double GetConnectorSecondAllowance() const;
    // Never null: a placeholder stands in for a number the database lacks.
    SeamInfo* GetSeamInfo() const;
    ConnectorInfo* GetConnectorInfo() const;
    bool HasSeamOversize() const;

    // Geometry: lengths, points, moves, mirrors, offsets and clean-up
    double GetCutLength() const;
    // Cuts the path element at the distance from the start; appends to splits
    // the index of the first element after the cut. False when no element
    // was cut (a cut at the very end within tolerance still records the count).
    bool SplitAtLength(double distance, DynArray<int32_t>& splits);
    // Replaces this Section, at index of the Island's list, by gap Sections
    // and count tab Sections of tabLength; with spread the tabs fill the
    // length evenly. index ends at the last Section made.
    bool SplitIntoTabs(double tabAllowance, double tabLength, int32_t count, double angle,
                       double startOffset, DynPtrArray<Section>& sections, int32_t& index,
                       bool spread);
    // The same with the tabs every pitch from startOffset, at most count.
    bool SplitIntoTabsAtPitch(double tabAllowance, double tabLength, double pitch, int32_t count,
                              double angle, double startOffset, DynPtrArray<Section>& sections,
                              int32_t& index);
    double GetLineLength() const;
    // (2147483647, 2147483647) when no element gives one.
    Point2D GetStartPoint() const;
    Point2D GetEndPoint() const;
    bool PointAtDistance(double distance, Point2D& point, double* direction) const;
    bool PointAlongLines(double fraction, double total, Point2D& point) const;
    int32_t FindLineOrArc(int32_t from, int32_t step) const;
    double FindNearestElement(const Point2D& point, int32_t& index) const;
    bool AllLines() const;
    void Move(const Point2D& offset);
    bool MirrorX(const Point2D& at);
    bool MirrorY(const Point2D& at);
    bool ReverseRange(int32_t first, int32_t last);
    int32_t RemoveShortElements(ProgressBar* progress);
    // The caller owns the elements taken out.
    void RemoveRange(int32_t first, int32_t last);
    void RemoveFirst(int32_t n);
    int32_t TruncateTo(int32_t n);
    int32_t RemoveTrailingVNotch();
    int32_t Offset(double distance, bool join);
    int32_t OffsetWithCorners(double distance, bool join);
    static bool JoinAtIntersection(Def* first, Def* second, double maxGap);
    // Crossing marks (mark bit 1 of the elements).
    void ClearCrossMarks();
    void MarkCrossings(Section& other);
    int32_t FindCrossingLine(const Def& line, Point2D& at, Def** found) const;
    int32_t FindMarked(int32_t from, int32_t step) const;
    int32_t FirstMarkedOfKind(int32_t kind) const;
    int32_t LastMarkedOfKind(int32_t kind) const;
    int32_t FirstCrossing(Section& other, int32_t& mine, int32_t& theirs);
    void LastCrossing(Section& other, int32_t& mine, int32_t& theirs);
    void BeforeFirstCrossing(Section& other, int32_t& mine, int32_t& theirs);
    int32_t FindLineNearestY(double y) const;

    // Drawing and DXF output of a Section
    void Draw(DefDrawContext* context, const Box2D* clip, const Point2D* offset);
    void DrawAnnotations(DefDrawContext& context, int32_t mode);
    void WriteDxf(DxfWriter& writer, int32_t mode);
    // Copies for every cell of a DXF array insert; the caller owns them.
    void ReplicateGrid(DynPtrArray<Def>& out, const InsertInfo& insert) const;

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
