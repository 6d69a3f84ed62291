// Annotation labels: the text blocks drawn beside the sections of a flat
// part (seam and connector numbers and names, connector values, lengths),
// and AnnotationOptions, the stored switches that say what they show.
#ifndef VOK_JOB_ITEMPROPS_ANNOTATIONLABELS_H
#define VOK_JOB_ITEMPROPS_ANNOTATIONLABELS_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class Section;
class ViewMapping;

class AnnotationLine
{
public:
    enum : int32_t { KindText = 1, KindLength = 2 };

    AnnotationLine(int32_t kind, const VokText& text);
    bool Differs(const AnnotationLine& other) const;

    int32_t kind;
    VokText text;
};

class AnnotationLabel
{
public:
    // Placed at half the section's length, in the direction there; a
    // section without length or without that point leaves no owner.
    explicit AnnotationLabel(Section* section);
    ~AnnotationLabel();
    AnnotationLabel(const AnnotationLabel&) = delete;
    AnnotationLabel& operator=(const AnnotationLabel&) = delete;

    void AddLine(int32_t kind, const VokText& text);
    void AddLineFormat(int32_t kind, const char16_t* format, ...);
    // At least the setup's decimal places, at most 5.
    void AddLength(int32_t kind, double length);
    // At the smaller of index and count (a negative index appends); the
    // label takes the line.
    void InsertLine(AnnotationLine* line, int32_t index, bool* inserted = nullptr);
    // The last line becomes plain text; nothing without lines.
    void AppendToLastLine(const char16_t* format, ...);

    // Same section kind and lines, length lines aside.
    bool Equals(const AnnotationLabel& other) const;
    // Midpoint, mean angle on the shorter arc, length lines added up.
    void Merge(const AnnotationLabel& other);
    void Draw(ViewMapping& mapping) const;

    int32_t LineCount() const { return lines.Count(); }
    const AnnotationLine* LineAt(int32_t i) const
    {
        return i >= 0 && i < lines.Count() ? lines.Items()[i] : nullptr;
    }

    DynPtrArray<AnnotationLine> lines;
    Section* owner;
    Point2D point;
    double angle;
};

class AnnotationOptions : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 5089801;

    AnnotationOptions();
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    void Assign(const AnnotationOptions& other);
    static AnnotationOptions* Clone(const AnnotationOptions& other);

    int32_t seamNumbers = 1;
    int32_t seamNames = 0;
    int32_t connectorNumbers = 1;
    int32_t connectorNames = 0;
    int32_t connectorValues = 0;
    int32_t bendingCaption = 1;
    int32_t sectionLengths = 0;
    int32_t sectionLabels = 1;
    int32_t switch9 = 1;
    int32_t switch10 = 1;
    int32_t nestedView = 1;
    int32_t switch12 = 1;
    int32_t switch13 = 0;
    int32_t value14 = 1;
    int32_t detailedDrawing = 1;
    int32_t switch16 = 0;
    int32_t value17 = -3;
    // Not stored.
    int32_t value18 = 0;
    VokText text;
    RGBColour colour;
};

#endif
