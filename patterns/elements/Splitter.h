// Splitter: one curved vane inside a rectangular radius bend: its place
// across the bend, arc, extensions and fixing layout, its flat piece with
// tabs and notched corners, its 3D model, and the marks and fixing holes it
// needs in the owner's cheeks.
#ifndef VOK_PATTERNS_ELEMENTS_SPLITTER_H
#define VOK_PATTERNS_ELEMENTS_SPLITTER_H

#include <cstdint>

#include "patterns/elements/PatternElement.h"

class Pattern3D;
class Point3D;
class SplitterInfo;

// What a bend hands on to every vane it makes.
struct SplitterArgs
{
    double sizeA = 0;           // the bend's size at end A
    double sizeB = 0;
    double throatRadius = 0;
    double bendAngle = 90;
    double width = 0;           // across the duct
    int32_t nameTextId = -1;
    int32_t endNumberA = 1;     // owner ends whose connectors go on the end edges
    int32_t endNumberB = 2;
    double extraA = 0;          // added to the extensions when the entry asks
    double extraB = 0;
    int32_t defIndex = 0;       // the item's splitter record, from 0
    int32_t segment = 0;        // the owner's bend segment
    int32_t prefixTextId = -1;
    int32_t sloped = 0;
    int32_t dropInverted = 0;   // drop vanes trimmed away completely
};

class Splitter : public PatternElement
{
public:
    // Set by the setup: vanes are placed across the smaller end size.
    static int32_t followSmallerSize;
    // Set by the setup: the corner code of the pieces' corners (32000 and
    // 32001 plain, else the notch entry of the C-notch between the folds)
    // and the facet length of faceted vanes.
    static int32_t cornerCode;
    static double facetLength;
    // More fixings than this on one vane are not laid out.
    static constexpr int32_t FixingLimit = 10000;

    Splitter(Pattern* owner, const SplitterArgs& args, int32_t number);
    ~Splitter() override;

    // The size the positions of the vanes are read across.
    static double ReferenceSize(double sizeA, double sizeB);

    void Layout(int32_t side);
    void SetSingleFixing(int32_t value);
    double GetFixingPitch(double length);
    using Pattern::Develop;
    // The flat piece into the element's own part list.
    void Develop(int32_t faceted, int32_t centreNotch, int32_t flag, int32_t tag);
    // The vane's centre line and fixing holes on the owner's current part.
    void MarkOnCheek(int32_t mirror);
    void HolesInCheek(int32_t mirror);

    using Pattern::Build3D;
    // The vane in the model (none: the owner's model): its arcs and
    // extensions as lines and its faces, turned about its inlet when asked.
    void Build3D(Pattern3D* model, const Point3D& origin, double depth, int32_t mirror,
                 double turnX, double turnY, double turnZ, int32_t sub);
    void Build3DSloped(Pattern3D* model, double turnX, double turnY, double turnZ,
                       int32_t mirror, int32_t withFaces, int32_t sub);
    void DevelopSloped(int32_t mirror, int32_t tag);
    // The sloped-development objects from the owner's sloped curves; false
    // (and nothing kept) without an owner, for a ratio outside 0 to 1, or
    // when the owner has no sloped curves.
    bool PrepareSloped(double ratio, int32_t facets, int32_t mirror);
    void FreeSlopedObjects();

    // The owner's bend segment tag of the vane; with tagPart the main
    // element's current part is tagged instead and 0 returned.
    uint32_t SegmentTag(int32_t sub, int32_t tagPart);
    double GetWidth() const { return width; }
    double GetDevelopedLength() const { return arcLength + extensionA + extensionB; }
    bool HasLayout() const { return fixingSpacing > 0 && holePitch > 0; }
    double GetRatio() const { return sizeA != 0 ? offsetA / sizeA : 0; }
    void GetAngles(int32_t mirror, double* start, double* end, double* exit,
                   double* first = nullptr, double* second = nullptr) const;

    int32_t singleFixing;
    SplitterInfo* info;   // not owned; null without an entry
    double holeSize;
    double startAngle;
    double endAngle;
    double fixingSpacing;
    double holePitch;
    double offsetA;
    double offsetB;
    double extensionA;
    double extensionB;
    double throatRadius;
    double radius;
    double fixingRadius;
    double sizeA;
    double width;
    double bendAngle;
    double foldA;
    double foldB;
    double extraB;
    double extraA;
    double setback;
    double arcLength;
    double endMargin;
    int32_t endNumberB;
    int32_t endNumberA;
    int32_t makeFlat;
    int32_t number;
    int32_t segment;
    int32_t nameTextId;
    int32_t prefixTextId;
    int32_t useExtras;
    int32_t sloped;
    int32_t developFlag;

private:
    bool UsesTabs() const;
    double TabPitch() const;
    double MaxFixingSpacing() const;
    void DrawCorner(double angle, int32_t before);
    void DrawLongEdge(double angle, double firstExtension, double lastExtension,
                      int32_t faceted, int32_t centreNotch);
    // Tabs along the long edge just drawn.
    void CutTabs(double pitch);
    // The last developed part is marked as an element's piece and its
    // inner islands checked.
    void MarkLastPart();
    void PlaceFixings(double length, double angle, double pitch);
    // Moves the owner's pen from the throat to the vane's start at distance.
    void MoveToVaneStart(double distance, int32_t mirror);
};

#endif
