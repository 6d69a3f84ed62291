// Texts of a Pattern3D: free texts, dimension values, connector, seam,
// number and coordinate labels; end markers and the labels of the ends.
#include "patterns/model3d/Pattern3D.h"

#include <cmath>

#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "item/ConnDef.h"
#include "item/SeamDef.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternCache.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/Annotate3D.h"
#include "patterns/model3d/CADEndInfo3D.h"

namespace {

const double kLabelsDegree = 3.14159265358979323846 / 180.0;
// The low seven bits of a record's flags hold the view mask and bit 0x80 marks it as fixed, so the
// two constants must not overlap.
const int32_t kLabelsMaskBits = 0x7F;
const int32_t kLabelsMaskFixed = 0x80;
const int32_t kLabelsFeetInchesSetting = 5;
const int32_t kLabelsShapeRectangular = 1;
const int32_t kLabelsShapeOval = 3;

// The view mask a record's text is shown with: the record's own when the
// user fixed it, else the caller's, which the record then keeps.
int32_t LabelsRecordMask(int32_t& recordMask, int32_t callerMask)
{
    if (recordMask & kLabelsMaskFixed)
        return recordMask & kLabelsMaskBits;
    // Only the seven mask bits are replaced, and the record's higher bits stay as they were. With
    // flags 0x103 and a caller mask of 63 the record becomes 0x13F and 63 is returned.
    recordMask = (recordMask & ~kLabelsMaskBits) | (callerMask & kLabelsMaskBits);
    return callerMask;
}

// A length with the setup's decimals, in feet and inches where asked.
VokText LabelsLengthText(double value)
{
    VokDatabase* db = VokDatabase::Get();
    int32_t decimals = 0, most = 0;
    db->setup.GetDecimalPlaces(decimals, most);
    bool feetInches = false;
    if (db->setup.IsImperial()) {
        // The setting is looked up for imperial setups only; a null pointer counts as off.
        int32_t* setting = db->localSettings.GetValuePtr(kLabelsFeetInchesSetting, 0);
        feetInches = setting && *setting != 0;
    }
    VokText text;
    text.SetFeetInches(value, 0, decimals, false, feetInches, true);
    return text;
}

// The unit vector of the outward direction of an end at angle a.
Point3D LabelsOutward(double a)
{
    // Angle 0 points along +Y and the direction turns anticlockwise from there: a = 90 gives (-1,
    // 0, 0).
    double r = (a + 90.0) * kLabelsDegree;
    return Point3D(std::cos(r), std::sin(r), 0);
}

// The connector length of the end's record (draw value 3 at its size).
double LabelsConnectorLength(const ConnDef* c)
{
    // A missing record, like a connector the database does not know, gives length 0, so callers
    // can halve and add the result without a check of their own.
    if (!c)
        return 0;
    ConnectorInfo* info = VokDatabase::Get()->connectors.GetConnector(c->connector, true);
    return info ? info->GetDrawValue(c->width, c->depth, 3) : 0;
}

// Annotations are wanted in this pass: not in the second skin of a
// double-walled item.
bool LabelsWantDimAnnotations(const Pattern* pattern)
{
    return pattern && !pattern->IsSecondSkinOfDoubleWall();
}

} // namespace

// ---- texts -----------------------------------------------------------------

bool Pattern3D::AnnotationsAllowed() const
{
    PatternCache* cache = PatternCache::Instance();
    // When the cache has a non-zero cachedBuild, annotateCached must be exactly 1, whatever
    // showAnnotations says.
    if (cache && cache->cachedBuild != 0 && cache->annotateCached != 1)
        return false;
    return showAnnotations != 0;
}

// The text methods below end here, directly or through AddText, so the permission test holds for
// them too. A refused text is dropped without a sign to the caller.
void Pattern3D::AddTextFull(Point3D position, const VokText& text, int32_t viewMask,
                            int32_t alignH, int32_t alignV, int32_t reference, int32_t kind,
                            int32_t extra, const char16_t* secondText, Point3D anchor,
                            Point3D secondPoint, int32_t flag, double value1, double value2,
                            int32_t tag)
{
    if (!AnnotationsAllowed())
        return;
    Annotate3D* a = new Annotate3D(viewMask);
    a->position = position;
    a->text = text;
    a->alignH = alignH;
    a->alignV = alignV;
    a->reference = reference;
    a->annotationKind = kind;
    a->extra = extra;
    // A null second text leaves the annotation's own initial value in place.
    if (secondText)
        a->secondText = secondText;
    a->anchor = anchor;
    a->secondPoint = secondPoint;
    a->flag = flag;
    a->value1 = value1;
    a->value2 = value2;
    a->surfaceTag = tag;
    // The new annotation is handed on to AddDef3D and is neither used nor deleted here afterwards.
    AddDef3D(a);
}

void Pattern3D::AddText(const VokText& text, Point3D position, int32_t viewMask, int32_t alignH,
                        int32_t alignV, int32_t tag)
{
    // Reference -1 says that the text belongs to no dimension, connector or seam; the other
    // callers pass an index or number there.
    AddTextFull(position, text, viewMask, alignH, alignV, -1, Annotate3D::FreeText, 0, nullptr,
                Point3D(), Point3D(), 0, 0, 0, tag);
}

// Shows the caption of dimension i as the main text and its value as the second text. False means
// there was nothing to show; true does not promise a text, since AddTextFull may still drop it.
bool Pattern3D::AddDimValueText(int32_t i, Point3D position, int32_t viewMask, int32_t alignH,
                                int32_t alignV, double fallback, int32_t valueKind,
                                Point3D anchor, Point3D second)
{
    if (!pattern || i < 0 || i >= pattern->GetDimCount())
        return false;
    PatternDim* dim = pattern->GetDim(i);
    // A dimension whose value is exactly 0 gets no label, even when it is visible.
    if (!dim || !dim->IsVisible(false) || pattern->GetDimValue(i) == 0)
        return false;

    VokText label;
    DimCaptionLabel(i, label);
    // The dimension's flags are passed by reference: unless its mask is fixed, the caller's mask
    // is stored in the dimension itself.
    int32_t mask = LabelsRecordMask(dim->flags, viewMask);

    VokText value;
    // A value from ChoiceBase upwards stands for a choice and cannot be printed as a length. The
    // resolved value is taken if it is a real length, else the fallback; a fallback equal to
    // ChoiceBase means there is none, and the value text stays empty.
    if (dim->value >= PatternDim::ChoiceBase) {
        if (dim->resolvedValue < PatternDim::ChoiceBase)
            value = LabelsLengthText(dim->resolvedValue);
        else if (fallback != PatternDim::ChoiceBase)
            value = LabelsLengthText(fallback);
    } else {
        dim->GetValueText(value);
    }

    int32_t kind = Annotate3D::DimValue;
    VokText shown;
    switch (valueKind) {
    case DimValueAngle:
        shown = value;
        shown.AppendChar(u'\u00B0');
        kind = Annotate3D::DimAngle;
        break;
    case DimValueRadius:
        shown = u"R";
        shown.Append(value);
        kind = Annotate3D::DimRadius;
        break;
    case DimValueDiameter:
        // The diameter differs in its text only: the sign follows the value and the kind stays
        // DimValue, while angle and radius get kinds of their own.
        shown = value;
        shown.AppendChar(u'\u00D8');
        break;
    default:
        shown = value;
        break;
    }
    AddTextFull(position, label, mask, alignH, alignV, i, kind, 0, shown.CStr(), anchor, second, 0,
                0, 0, 0);
    return true;
}

void Pattern3D::AddConnectorLabel(Point3D position, int32_t viewMask, int32_t alignH,
                                  int32_t alignV, int32_t extra, int32_t end, int32_t,
                                  int32_t flag)
{
    // The permission is tested here as well as in AddTextFull, so that nextConnectorNumber does
    // not move on when annotations are off.
    if (!pattern || !AnnotationsAllowed())
        return;
    // End -1 asks for the next number in sequence; an explicit number leaves the counter alone.
    const bool next = end == -1;
    if (next)
        end = nextConnectorNumber;

    VokText label;
    label.Format(u"C%i", end);
    VokText name;
    double width = 0, depth = 0;
    // Without a connector record the label still appears, as "C3" for end 3, but with an empty
    // name and zero sizes.
    if (ConnDef* c = pattern->GetEndConnDef(end, 0)) {
        VokDatabase* db = VokDatabase::Get();
        if (db->setup.ShowsConnectorNames(privateBuild)) {
            if (ConnectorInfo* info = db->connectors.GetConnector(c->connector, true))
                name = info->name;
        }
        if (db->setup.ShowsConnectorSizes(privateBuild)) {
            width = c->width;
            // A depth is passed on for rectangular and oval connectors; for other shapes it stays
            // 0 and the width stands alone.
            if (c->shape == kLabelsShapeRectangular || c->shape == kLabelsShapeOval)
                depth = c->depth;
        }
    }

    Point3D leader;
    // Markers store the end number less one, so label C3 looks for marker 2. If it exists, the
    // leader runs from the label in the marker's direction, 1000 units long in a metric setup and
    // 40 otherwise; without a marker the leader stays a default point.
    if (CADEndInfo3D* marker = FindEndMarkerByNumber(end - 1)) {
        double reach = VokDatabase::Get()->setup.IsMetric() ? 1000.0 : 40.0;
        leader = position.Plus(marker->GetDirection().Unit().Times(reach));
    }
    AddTextFull(position, label, viewMask, alignH, alignV, end, Annotate3D::ConnectorLabel, extra,
                name.CStr(), position, leader, flag, width, depth, 0);
    if (next)
        ++nextConnectorNumber;
}

void Pattern3D::AddSeamLabel(Point3D position, int32_t viewMask, int32_t alignH, int32_t alignV,
                             int32_t seam)
{
    if (!pattern)
        return;
    const bool next = seam == -1;
    if (next)
        seam = nextSeamNumber;
    SeamDef* record = pattern->GetItemSeam(seam);
    if (!record)
        return;
    // The counter moves on once the seam record is found, so asking past the last seam does not
    // use up numbers.
    if (next)
        ++nextSeamNumber;

    VokText label;
    label.Format(u"S%i", seam);
    VokText name;
    if (SeamInfo* info = VokDatabase::Get()->seams.GetSeam(record->seam, true))
        name = info->name;
    AddTextFull(position, label, viewMask, alignH, alignV, seam, Annotate3D::SeamLabel, 0,
                name.CStr(), Point3D(), Point3D(), 0, 0, 0, 0);
}

void Pattern3D::AddNumberLabel(Point3D position, int32_t n, int32_t tag)
{
    if (n <= 0)
        return;
    VokText text;
    text.Format(u"#%i", n);
    AddText(text, position, 63, 0, 0, tag);
}

// The printed coordinates are those of the point itself; the offset shifts the text alone. Number
// 2 at (1, 2, 0.5) reads "2:1.000,2.000,0.500".
void Pattern3D::AddCoordinateLabel(Point3D point, int32_t n, const Point3D* offset)
{
    VokText text;
    text.Format(u"%i:%.3f,%.3f,%.3f", n, point.x, point.y, point.z);
    AddText(text, offset ? point.Plus(*offset) : point, 127, 0, 0, 0);
}

// ---- end markers -----------------------------------------------------------

CADEndInfo3D* Pattern3D::AddEndInfo(Point3D p, double a, int32_t n)
{
    return AddEndInfo(p, a, n, EndInfoOptions());
}

CADEndInfo3D* Pattern3D::AddEndInfo(Point3D p, double a, int32_t n, const EndInfoOptions& o)
{
    if (!pattern || (o.skipInSecondSkin && pattern->secondSkinPass))
        return nullptr;
    ConnDef* c = pattern->GetEndConnDef(n, 0);
    // This writes into the pattern's own record: the end stays without a shape afterwards, which
    // switches off the offset below and makes AddEndLabels skip the end.
    if (o.noConnector && c)
        c->shape = 0;
    // The unshifted point is kept for the marker, while p moves outwards by half the connector
    // length. With a = 0 and a length of 30, p gains 15 in Y and base does not move.
    const Point3D base = p;
    if (o.offset && c && c->shape != 0) {
        Point3D out = LabelsOutward(a).Times(LabelsConnectorLength(c) / 2);
        if (o.angleX != 0 && o.tiltOffset)
            out.RotateAbout(nullptr, o.angleX, 0, 0);
        p.Add(out);
    }

    CADEndInfo3D* marker = new CADEndInfo3D(p, a, n - 1, base, o.reverse, o.kind, o.extra);
    if (o.angleX != 0 || o.angleY != 0 || o.angleZ != 0) {
        // Rotations in space depend on their order: stepwise turns about Z, then Y, then X in
        // separate calls, while the other branch leaves the order to a single Rotate. Both turn
        // about the shifted point p.
        if (o.stepwise) {
            marker->Rotate(&p, 0, 0, o.angleZ);
            marker->Rotate(&p, 0, o.angleY, 0);
            marker->Rotate(&p, o.angleX, 0, 0);
        } else {
            marker->Rotate(&p, o.angleX, o.angleY, o.angleZ);
        }
    }
    if (o.transform) {
        AffineTransform3D t = *o.transform;
        marker->Transform(t);
    }
    // The model refuses a marker it cannot place: no pointer to it is given.
    if (!marker->IsFinite()) {
        // The marker has not yet gone to AddEndMarker, so it is still owned here and must be
        // deleted.
        delete marker;
        return nullptr;
    }
    AddEndMarker(marker);
    return marker;
}

// Places a marker by three given directions instead of an angle. It shifts by half the connector
// length along d1, and by nothing when there is no pattern or connector.
CADEndInfo3D* Pattern3D::AddEndInfoAxes(Point3D p, Point3D d1, Point3D d2, Point3D d3,
                                        int32_t n)
{
    Point3D out = d1.Unit();
    double length = pattern ? LabelsConnectorLength(pattern->GetEndConnDef(n, 0)) : 0;
    CADEndInfo3D* marker = new CADEndInfo3D(p, 0, n - 1, p, 0, 0, 0);
    marker->SetPosition(p.Plus(out.Times(length / 2)));
    marker->SetOutwardPoint(out, true);
    marker->SetSecondPoint(d2.Unit(), true);
    marker->SetThirdPoint(d3.Unit(), true);
    if (!marker->IsFinite()) {
        delete marker;
        return nullptr;
    }
    AddEndMarker(marker);
    return marker;
}

void Pattern3D::RotateEndInfo(int32_t n, double angleZ, double angleX)
{
    CADEndInfo3D* marker = GetEndMarker(n);
    if (!marker)
        return;
    // The pivot is a copy taken before the first turn, so both turns use the same point; Z comes
    // before X.
    Point3D about = marker->GetPosition();
    if (angleZ != 0)
        marker->Rotate(&about, 0, 0, angleZ);
    if (angleX != 0)
        marker->Rotate(&about, angleX, 0, 0);
}

void Pattern3D::TiltEndInfo(int32_t n, double angle)
{
    if (CADEndInfo3D* marker = GetEndMarker(n))
        marker->RotateAboutAxis(angle);
}

void Pattern3D::AddEndInfoAtEdge(Pattern3D* target, double s, Point3D p, double a, int32_t n,
                                 int32_t mode, int32_t reverse, int32_t noMove,
                                 int32_t skipInSecondSkin)
{
    if (!target)
        return;
    // Mode 0 moves the point out by half of s, mode 2 by the whole of s, and other modes leave it.
    // The offset option then adds half the connector length: s = 20, a = 0, mode 0 and a connector
    // of 30 give 10 + 15 = 25 in Y.
    if (!noMove) {
        if (mode == 0)
            p.Add(LabelsOutward(a).Times(s / 2));
        else if (mode == 2)
            p.Add(LabelsOutward(a).Times(s));
    }
    EndInfoOptions o;
    o.reverse = reverse;
    o.offset = 1;
    o.skipInSecondSkin = skipInSecondSkin;
    target->AddEndInfo(p, a, n, o);
}

void Pattern3D::AddEndLabels(double, int32_t count, int32_t coordinates, int32_t k,
                             const Point3D* offset, int32_t m, int32_t m1, int32_t m2, int32_t m3,
                             int32_t m4, int32_t m5)
{
    if (!LabelsWantDimAnnotations(pattern) || !pattern->GetItem())
        return;
    if (count == -1)
        count = pattern->GetItemConnectorCount(0);
    const int32_t endMasks[5] = {m1, m2, m3, m4, m5};
    // End 1 is tried even when the count is 0. An end without a marker is passed over and does not
    // stop the loop.
    for (int32_t n = 1; n == 1 || n <= count; ++n) {
        CADEndInfo3D* marker = FindEndMarkerByNumber(n - 1);
        if (!marker)
            continue;
        // A record without shape or size suppresses the label, but a missing record does not.
        if (const ConnDef* c = pattern->GetEndConnDef(n, 0)) {
            if (c->shape == 0 || c->width <= 0 || c->depth <= 0)
                continue;
        }
        // The first five ends can have a mask of their own, where -1 means the common one. With m
        // = 63, m2 = 5 and m3 = -1, end 2 uses 5 while ends 3 and 6 use 63.
        int32_t mask = n <= 5 && endMasks[n - 1] != -1 ? endMasks[n - 1] : m;
        Point3D at = marker->GetPosition();
        AddConnectorLabel(at, mask, 0, 0, 0, n, 0, 1);
        if (coordinates)
            AddCoordinateLabel(at, k, offset);
    }
}
