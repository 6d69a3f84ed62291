/*
 * Builds the text blocks that stand beside a flat part's sections and draws them on a device. A
 * label takes its place and direction from the middle of its section, then collects lines that are
 * plain text or lengths. The line kind steers the rest: Equals ignores the figures in length lines
 * and Merge adds them up, so two labels that Equals accepts can become one at the point between
 * them. AnnotationOptions is separate data with its own storing order; the label code here does
 * not consult it.
 */
#include "job/itemprops/AnnotationLabels.h"

#include <cmath>
#include <cstdarg>
#include <new>

#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Section.h"
#include "gui/draw/Display.h"
#include "job/itemprops/ViewMapping.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

namespace {

// Lines and arcs only: marks and notches add nothing to an edge's length.
double SectionEdgeLength(const Section& section)
{
    double total = 0;
    for (int32_t i = 0; i < section.elements.Count(); ++i) {
        const Def* d = section.elements.Items()[i];
        if (d && (d->kind == Def::KindLine || d->kind == Def::KindArc))
            total += d->Length();
    }
    return total;
}

// Both ends count as inside and nothing wraps round, so the angle must already be normalised.
bool WithinDegrees(double a, double from, double to)
{
    return a >= from && a <= to;
}

} // namespace

// ---- AnnotationLine -----------------------------------------------------------------------

AnnotationLine::AnnotationLine(int32_t kindIn, const VokText& textIn) : kind(kindIn), text(textIn)
{
}

bool AnnotationLine::Differs(const AnnotationLine& other) const
{
    return kind != other.kind || !text.EqualsExact(other.text);
}

// ---- AnnotationLabel ----------------------------------------------------------------------

AnnotationLabel::AnnotationLabel(Section* section)
    : lines(true), owner(nullptr), point(0, 0), angle(0)
{
    // Without a section, a length or a point at half of it, the label stays at (0, 0) with angle 0
    // and a null owner. Lines can still be added, but Equals then refuses the label, even against
    // itself.
    if (!section)
        return;
    const double length = SectionEdgeLength(*section);
    Point2D at;
    double direction = 0;
    if (length != 0 && section->PointAtDistance(length / 2, at, &direction)) {
        point = at;
        angle = direction;
        owner = section;
    }
}

AnnotationLabel::~AnnotationLabel() = default;

void AnnotationLabel::AddLine(int32_t kind, const VokText& text)
{
    lines.InsertAt(new AnnotationLine(kind, text), -1);
}

void AnnotationLabel::AddLineFormat(int32_t kind, const char16_t* format, ...)
{
    VokText text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    AddLine(kind, text);
}

// The setup's decimal places are a minimum and 5 is the fixed maximum; without a database the
// minimum is 0. A setup value of 7 is cut to 5, so the minimum cannot pass the maximum.
void AnnotationLabel::AddLength(int32_t kind, double length)
{
    int32_t places = 0, most = 5;
    if (const VokDatabase* db = VokDatabase::Get())
        db->setup.GetDecimalPlaces(places, most);
    if (places > 5)
        places = 5;
    VokText text;
    text.SetFeetInches(length, places, 5, false, false, false);
    AddLine(kind, text);
}

void AnnotationLabel::InsertLine(AnnotationLine* line, int32_t index, bool* inserted)
{
    if (inserted)
        *inserted = false;
    if (!line)
        return;
    // With 3 lines, an index of 9 or -1 becomes 3, the end.
    const int32_t at = index < 0 || index > lines.Count() ? lines.Count() : index;
    lines.InsertAt(line, at);
    if (inserted)
        *inserted = true;
}

void AnnotationLabel::AppendToLastLine(const char16_t* format, ...)
{
    if (lines.Count() == 0)
        return;
    VokText text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    AnnotationLine* last = lines.At(lines.Count() - 1);
    last->text.Append(text);
    // The text is no longer a bare length, so Merge must not parse and sum it, and Equals has to
    // compare it in full.
    last->kind = AnnotationLine::KindText;
}

// Reads joinKind through both owners, so the sections must still exist. The figures in length
// lines may differ, because Merge adds those together.
bool AnnotationLabel::Equals(const AnnotationLabel& other) const
{
    if (!owner || !other.owner || owner->joinKind != other.owner->joinKind ||
        lines.Count() != other.lines.Count())
        return false;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const AnnotationLine* a = lines.Items()[i];
        const AnnotationLine* b = other.lines.Items()[i];
        if (a->kind != b->kind)
            return false;
        if (a->kind != AnnotationLine::KindLength && !a->text.EqualsExact(b->text))
            return false;
    }
    return true;
}

// Lines pair up by index and the surplus of the longer label is ignored, so this is meant for
// labels that Equals accepts. Where a pair is not two lengths, this label's line stays as it is.
void AnnotationLabel::Merge(const AnnotationLabel& other)
{
    point = Point2D((point.X() + other.point.X()) / 2, (point.Y() + other.point.Y()) / 2);
    // Counter-clockwise sweeps both ways; the mean lies on the shorter one.
    const double a = NormaliseAngle(angle - other.angle);
    const double b = NormaliseAngle(other.angle - angle);
    // With angles 340 and 40 the sweeps are 300 and 60, so half of 60 is added: 370, which
    // normalises to 10.
    angle = a < b ? angle - a / 2 : angle + b / 2;
    angle = NormaliseAngle(angle);
    for (int32_t i = 0; i < lines.Count() && i < other.lines.Count(); ++i) {
        AnnotationLine* mine = lines.Items()[i];
        const AnnotationLine* theirs = other.lines.Items()[i];
        if (mine->kind != AnnotationLine::KindLength || theirs->kind != AnnotationLine::KindLength)
            continue;
        VokText left(mine->text), right(theirs->text);
        const double sum = left.ParseLength(false, false, false) +
                           right.ParseLength(false, false, false);
        mine->text.SetFeetInches(sum, 1, 4, false, false, false);
    }
}

void AnnotationLabel::Draw(ViewMapping& mapping) const
{
    Display* display = mapping.GetDisplay();
    if (!display || lines.Count() == 0)
        return;
    const double a = NormaliseAngle(angle);
    const IntPoint p = mapping.ToDevice(point);
    // Within 10 degrees of straight up or down the lines are joined with spaces into one row;
    // other directions keep one row per line.
    const bool across = WithinDegrees(a, 80, 100) || WithinDegrees(a, 260, 280);
    const bool rightAligned = a >= 270 || a <= 90;
    VokText joined;
    int32_t width = 0, height = 0, lineHeight = 0;
    const int32_t count = across ? 1 : lines.Count();
    if (across) {
        for (int32_t i = 0; i < lines.Count(); ++i) {
            if (i > 0)
                joined.Append(u" ");
            joined.Append(lines.Items()[i]->text);
        }
        const SIZE s = display->GetTextExtent(joined.CStr());
        width = s.cx;
        height = lineHeight = s.cy;
    } else {
        for (int32_t i = 0; i < lines.Count(); ++i) {
            const SIZE s = display->GetTextExtent(lines.Items()[i]->text.CStr());
            if (s.cx > width)
                width = s.cx;
            if (i == 0)
                lineHeight = s.cy;
        }
        height = lineHeight * lines.Count();
    }
    const double rad = a * M_PI / 180;
    // Pushes the centred block along the label's direction by up to half its size; the sine is
    // negated because device y grows downwards. At angle 0 a block 100 wide and 20 high starts at
    // p.x - 50 + 50 and p.y - 10, so its left edge touches the point.
    const int32_t shiftX = int32_t(std::cos(rad) * (width / 2));
    const int32_t shiftY = int32_t(-std::sin(rad) * (height / 2));
    for (int32_t i = 0; i < count; ++i) {
        const VokText& text = across ? joined : lines.Items()[i]->text;
        const int32_t w = across ? width : int32_t(display->GetTextExtent(text.CStr()).cx);
        // From 270 through 0 to 90 degrees, shorter rows move right so that their right ends line
        // up.
        const int32_t u = rightAligned ? width - w : 0;
        IntPoint at(p.x - width / 2 + u + shiftX, p.y - height / 2 + shiftY + i * lineHeight);
        display->DrawText(at, text.CStr());
    }
}

// ---- AnnotationOptions --------------------------------------------------------------------

AnnotationOptions::AnnotationOptions() : colour(uint32_t(0xFFFFFFFFu)) {}

Storable* AnnotationOptions::Create()
{
    return new (std::nothrow) AnnotationOptions();
}

void AnnotationOptions::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (registry && !registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &AnnotationOptions::Create, ClassIdValue,
                              u"AnnotationOptions");
}

// Values carry no names, so their order and the section breaks are the stored layout; moving one
// shifts those that follow. value18, text and colour are not transferred.
void AnnotationOptions::Serialise(StoreArchive& archive)
{
    archive.Transfer(seamNumbers);
    archive.Transfer(seamNames);
    archive.NextSection();
    archive.Transfer(connectorNumbers);
    archive.Transfer(connectorNames);
    archive.Transfer(connectorValues);
    archive.NextSection();
    archive.Transfer(bendingCaption);
    archive.Transfer(sectionLengths);
    archive.NextSection();
    for (int32_t* v : {&sectionLabels, &switch9, &switch10, &nestedView, &switch12, &switch13,
                       &value14, &detailedDrawing, &switch16, &value17})
        archive.Transfer(*v);
    archive.EndObject();
}

// Copies field by field, including the three that Serialise leaves out; a new field must be added
// here as well or Clone loses it.
void AnnotationOptions::Assign(const AnnotationOptions& o)
{
    if (&o == this)
        return;
    seamNumbers = o.seamNumbers;
    seamNames = o.seamNames;
    connectorNumbers = o.connectorNumbers;
    connectorNames = o.connectorNames;
    connectorValues = o.connectorValues;
    bendingCaption = o.bendingCaption;
    sectionLengths = o.sectionLengths;
    sectionLabels = o.sectionLabels;
    switch9 = o.switch9;
    switch10 = o.switch10;
    nestedView = o.nestedView;
    switch12 = o.switch12;
    switch13 = o.switch13;
    value14 = o.value14;
    detailedDrawing = o.detailedDrawing;
    switch16 = o.switch16;
    value17 = o.value17;
    value18 = o.value18;
    text = o.text;
    colour = o.colour;
}

AnnotationOptions* AnnotationOptions::Clone(const AnnotationOptions& other)
{
    AnnotationOptions* copy = new (std::nothrow) AnnotationOptions();
    if (copy)
        copy->Assign(other);
    return copy;
}
