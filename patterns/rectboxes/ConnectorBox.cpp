// ConnectorBox: free stubs, their hull and the hull's developed sheet.
#include "patterns/rectboxes/ConnectorBox.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "core/VokText.h"
#include "app/TextHolder.h"
#include "geometry/model3d/Def3D.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

// Keeps a free set of stub ends, turns them into a 3D model and, for hull numbers, boxes them in
// and cuts one sheet for the box. An end is a block of DimsPerEnd consecutive dims, so end k
// starts at dim DimsPerEnd * k: two sizes, a length, a position and three angles. AddEnd appends
// such a block and SetEndFromItem fills an existing one from another item. Build3D reads the
// blocks and grows the shared hull as it goes, and Develop runs Build3D just to obtain that hull.
bool (*ConnectorBox::chooseEndShape)(Window* parent, const int32_t* shapes, int32_t& choice) =
    nullptr;

namespace {

// The six preset directions of the first angle: (first, second, third).
const double kConnectorBoxPresets[6][3] = {
    {0, 0, 0}, {0, 0, 180}, {0, 270, 0}, {0, 90, 0}, {0, 0, 270}, {0, 0, 90}};
// Entry i names row i of the presets above, so the two orders must change together; -1 closes the
// list.
const int32_t kConnectorBoxPresetTexts[] = {1191, 1189, 1352, 1353, 1709, 1710, -1};
const int32_t kConnectorBoxYesNo[] = {65, 66, -1};

VokText ConnectorBoxEndName(int32_t n)
{
    VokText name;
    name.Format(u"#%i", n);
    return name;
}

} // namespace

ConnectorBox::ConnectorBox(int32_t patternNumber)
{
    number = patternNumber;
}

ConnectorBox::~ConnectorBox() {}

int32_t ConnectorBox::GetCategory()
{
    return GetOptionValue(OptionPipework) == 1 ? 282 : 30;
}

int32_t ConnectorBox::GetEndCount() const
{
    // No separate counter exists, so adding an end must add exactly DimsPerEnd dims or later
    // blocks would be misread.
    return GetDimCount() / DimsPerEnd;
}

void ConnectorBox::SetUpParameters()
{
    const int32_t ends = GetEndCount();
    // Keeps the option range valid at 1 to 1 while there are no ends.
    const double most = ends > 1 ? ends : 1;
    // Each step adds just the options newer than the stored version, so a pattern set up earlier
    // gains what it lacks without duplicates. A new option needs a higher version and its own
    // step.
    if (paramVersion < 2) {
        AddOption(new (std::nothrow) PatternIntegerOption(OptionFirstRunEnd, 1, 1, most, 4606), 0);
        AddOption(new (std::nothrow) PatternIntegerOption(OptionSecondRunEnd, 1, 1, most, 4607),
                  0);
    }
    if (paramVersion < 3)
        AddOption(new (std::nothrow)
                      PatternSelectOption(OptionPipework, 0, 4451, kConnectorBoxYesNo), 0);
    if (paramVersion < 4)
        AddOption(new (std::nothrow)
                      PatternSelectOption(OptionClearGroups, 0, 2039, kConnectorBoxYesNo), 0);
    if (paramVersion < 5)
        AddOption(new (std::nothrow)
                      PatternSelectOption(OptionHullFaces, 0, 1928, kConnectorBoxYesNo), 0);
    if (paramVersion < 5)
        paramVersion = 5;
    if (!IsHullNumber())
        FixOption(OptionHullFaces, false);
}

bool ConnectorBox::AddEnd(int32_t shape)
{
    if (shape < ShapeRect || shape > ShapeOval)
        return false;
    EnsureSetUp();
    // Taken before the loop below, because adding dims changes the count.
    const int32_t k = GetEndCount();
    const int32_t a = DimsPerEnd * k;
    struct DimRow
    {
        int32_t caption;
        int32_t unit;
        double value;
    };
    const DimRow rows[DimsPerEnd] = {
        {50, PatternDim::UnitLength, 100}, {1, PatternDim::UnitLength, 100},
        {1047, PatternDim::UnitLength, 0}, {2162, PatternDim::UnitLength, 0},
        {2163, PatternDim::UnitLength, 0}, {4602, PatternDim::UnitLength, 0},
        {4603, PatternDim::UnitNone, 0},   {4604, PatternDim::UnitNone, 0},
        {4605, PatternDim::UnitNone, 0}};
    // In inch units the default lengths are divided by 25, so 100 becomes 4; the angles are left
    // as they are.
    const bool inches = GetUnitScale() == 1;
    for (int32_t i = 0; i < DimsPerEnd; ++i) {
        double v = rows[i].value;
        if (inches && rows[i].unit == PatternDim::UnitLength)
            v /= 25;
        AddDim(new (std::nothrow) PatternDim(a + i, v, rows[i].caption, rows[i].unit), k + 1);
    }
    if (shape == ShapeRound) {
        // Captions 76 and 3977 also record the shape: EndShape reads them back when no connection
        // gives one.
        SetDimCaption(a, 76);
        SetDimNotUsed(a + 1, true);
    } else if (shape == ShapeOval) {
        SetDimCaption(a, 3977);
        SetDimCaption(a + 1, 3978);
    }
    SetDimChoices(a + 6, kConnectorBoxPresetTexts, false);
    AddConnector(a, shape == ShapeRound ? a : a + 1, shape, -1,
                 ConnectorBoxEndName(k + 1).CStr(), 1);
    if (GetItem())
        ClearLastConnectorMainSize();
    // The run options count ends from 1, so adding a third end (k = 2) raises their maximum to 3.
    for (int32_t option : {OptionFirstRunEnd, OptionSecondRunEnd})
        if (PatternOption* o = GetOption(option))
            o->SetMaximum(k + 1);
    return true;
}

void ConnectorBox::EditOptions(Window* parent)
{
    // Without an installed chooser, editing does nothing.
    if (!chooseEndShape)
        return;
    static const int32_t shapes[] = {34, 142, 385, 2147483647};
    // Round is offered first.
    int32_t choice = 1;
    // The choice counts from 0 and shapes from 1, and AddEnd refuses a result outside the known
    // shapes.
    if (chooseEndShape(parent, shapes, choice) && AddEnd(choice + 1))
        AssignDimLetters(false);
}

int32_t ConnectorBox::GetFirstRunEnd()
{
    // The option counts from 1 but callers get an index from 0, so the default 1 means end 0.
    return static_cast<int32_t>(GetOptionValue(OptionFirstRunEnd)) - 1;
}

int32_t ConnectorBox::GetSecondRunEnd()
{
    return static_cast<int32_t>(GetOptionValue(OptionSecondRunEnd)) - 1;
}

bool ConnectorBox::GetCaption(VokText& caption)
{
    const char16_t* text = TextHolder::GetText(1945);
    caption = text ? text : u"";
    return true;
}

void ConnectorBox::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    ItemStruct* owner = GetItem();
    // Carries a change of the pipework option over to the owning item.
    if (owner && owner->categoryFlags != GetCategory())
        owner->categoryFlags = GetCategory();
}

// A connection's own shape wins when it is one of the three known here; otherwise the caption of
// the end's first dim decides, with rectangular as the fallback.
int32_t ConnectorBox::EndShape(int32_t k) const
{
    ItemStruct* owner = GetItem();
    if (ConnDef* c = owner ? GetEndConnDef(k + 1, 0) : nullptr) {
        const int32_t shape = c->GetEndShape();
        if (shape >= ShapeRect && shape <= ShapeOval)
            return shape;
    }
    const PatternDim* first = GetDim(DimsPerEnd * k);
    if (first && first->captionTextId == 76)
        return ShapeRound;
    if (first && first->captionTextId == 3977)
        return ShapeOval;
    return ShapeRect;
}

// A chosen preset supplies all three angles, and the values in dims a + 7 and a + 8 are then
// ignored.
void ConnectorBox::EndAngles(int32_t k, double& first, double& second, double& third)
{
    const int32_t a = DimsPerEnd * k;
    const int32_t preset = GetDimChoice(a + 6);
    if (preset >= 0 && preset < 6) {
        first = kConnectorBoxPresets[preset][0];
        second = kConnectorBoxPresets[preset][1];
        third = kConnectorBoxPresets[preset][2];
        return;
    }
    first = GetDimValue(a + 6);
    second = GetDimValue(a + 7);
    third = GetDimValue(a + 8);
}

void ConnectorBox::ExtendHull(const Rect3D& box)
{
    // The first box replaces the hull. Merging it with the default box instead could stretch the
    // hull to a place where no stub lies.
    if (!hullSet) {
        hull = box;
        hullSet = true;
    } else {
        hull.ExtendByBox(box);
    }
}

void ConnectorBox::Build3D(Pattern3D* model)
{
    Calculate(0);
    // The old hull is dropped before the null test, so a call without a model leaves none behind.
    hull = Rect3D();
    hullSet = false;
    if (!model)
        return;
    const bool annotate = WantsDimAnnotations();
    const int32_t ends = GetEndCount();
    for (int32_t k = 0; k < ends; ++k) {
        const int32_t a = DimsPerEnd * k;
        const double w = GetDimValue(a);
        double d = GetDimValue(a + 1);
        const double L = GetDimValue(a + 2);
        const Point3D p(GetDimValue(a + 3), GetDimValue(a + 4), GetDimValue(a + 5));
        double first = 0, second = 0, third = 0;
        EndAngles(k, first, second, third);
        // A negative length is drawn as zero.
        const double B = L > 0 ? L : 0;
        const int32_t shape = EndShape(k);
        // The arrow size and hull corners below use both sizes, so a round stub needs d to equal
        // its diameter.
        if (shape == ShapeRound)
            d = w;
        // Half the mean of the two sizes: a 100 by 100 stub gets an arrow reaching 50 past its
        // end.
        const double r = (w + d) / 4;
        const Point3D tip = p.PlusX(B + r);

        model->BeginGroup();
        if (shape == ShapeRound) {
            model->AddRoundStraight(B, p, w, 270, GetCircleSegments(), 3, 0, 0, k + 1);
        } else if (shape == ShapeOval) {
            model->AddOvalStraight(B, p, w, d, 270, GetCircleSegments(), 0, 0, k + 1);
        } else {
            model->AddRectStraight(B, p, w, d, 270, 0, 0, 0, k + 1);
            if (GetOptionValue(OptionClearGroups) == 1) {
                const Pattern3D::PrimitiveList& list = model->Primitives();
                // Clears bits 22 to 25 of the view mask and keeps the others; this happens for
                // rectangular stubs only.
                for (int32_t i = 0; i < list.Count(); ++i)
                    if (Def3D* item = list.At(i))
                        item->SetViewMask(item->GetViewMask() & ~(0xF << 22));
            }
        }
        if (annotate) {
            model->AddLine(p.PlusX(B), tip, 63, 2);
            // Four barbs, two in the XY plane and two in XZ, keep the arrowhead visible from the
            // side and from above.
            model->AddLine(tip, tip.Plus(Point3D(r * CosDeg(225), r * SinDeg(225), 0)), 63, 2);
            model->AddLine(tip, tip.Plus(Point3D(r * CosDeg(135), r * SinDeg(135), 0)), 63, 2);
            model->AddLine(tip, tip.Plus(Point3D(r * CosDeg(225), 0, r * SinDeg(225))), 63, 2);
            model->AddLine(tip, tip.Plus(Point3D(r * CosDeg(135), 0, r * SinDeg(135))), 63, 2);
            model->AddText(ConnectorBoxEndName(k + 1), p.PlusX(2 * r + B), 63);
        }
        // The stub and its arrow are built along +X from p and turned together about p. The line
        // from the origin to p is added after the group closes, so it is not turned.
        model->RotateGroup(p, first, second, third, 0);
        model->EndGroup();
        if (annotate)
            model->AddLine(Point3D(0, 0, 0), p, 63, 2);

        if (IsHullNumber() && model->EndMarkers().Count() > 0) {
            // The latest marker belongs to the stub just built and is read after the turn.
            const CADEndInfo3D* marker = model->EndMarkers().Items()[model->EndMarkers().Count() - 1];
            const Point3D s = marker->GetSecondAxis().Unit(), t = marker->GetThirdAxis().Unit();
            const Point3D c = marker->GetPosition();
            Rect3D box = Rect3D::Rect3DFromPoints(c, c);
            for (int32_t i = 0; i < 4; ++i) {
                // The two bits of i pick the signs, giving the four corners half a width and half
                // a depth from the centre. The box is aligned to the axes, so a slanted end counts
                // with its full extent.
                const double fs = (i & 1) ? 0.5 : -0.5, ft = (i & 2) ? 0.5 : -0.5;
                box.Extend(c.Plus(s.Times(w * fs)).Plus(t.Times(d * ft)));
            }
            ExtendHull(box);
        }
    }
    if (!IsHullNumber() || !hullSet)
        return;
    // Top ring 0-3 and bottom ring 4-7 of the hull.
    Point3D c[8];
    for (int32_t i = 0; i < 8; ++i)
        c[i] = hull.Corner(i);
    // With the option at 0 the hull is drawn as its twelve edges; otherwise it gets six faces.
    if (GetOptionValue(OptionHullFaces) == 0) {
        for (int32_t i = 0; i < 4; ++i) {
            model->AddLine(c[i], c[(i + 1) % 4], 63, 8);
            model->AddLine(c[4 + i], c[4 + (i + 1) % 4], 63, 8);
            model->AddLine(c[i], c[4 + i], 63, 8);
        }
        return;
    }
    model->AddQuad(c[0], c[1], c[2], c[3], 15);
    // The bottom ring is listed in reverse, so this face winds the opposite way to the top one.
    model->AddQuad(c[7], c[6], c[5], c[4], 15);
    model->AddQuad(c[0], c[4], c[5], c[1], 15);
    model->AddQuad(c[2], c[6], c[7], c[3], 15);
    model->AddQuad(c[1], c[5], c[6], c[2], 0);
    model->AddQuad(c[3], c[7], c[4], c[0], 0);
}

void ConnectorBox::Develop()
{
    if (!IsHullNumber())
        return;
    Calculate(0);
    Pattern3D model(this);
    Build3D(&model);
    // Without a hull the sizes stay 0 and the area ends at the minimum of 1.
    double x = 0, y = 0, z = 0;
    if (hullSet) {
        x = hull.SizeX();
        y = hull.SizeY();
        z = hull.SizeZ();
    }
    // Hull surface less w * d per end, with a round end counted as its enclosing square. A 300 by
    // 200 by 100 hull with one 100 by 100 end leaves 220000 - 10000 = 210000.
    double area = 2 * (x * y + x * z + y * z);
    for (int32_t k = 0; k < GetEndCount(); ++k) {
        const int32_t a = DimsPerEnd * k;
        const double w = GetDimValue(a);
        const double d = EndShape(k) == ShapeRound ? w : GetDimValue(a + 1);
        area -= w * d;
    }
    // Many or large ends could take the area to zero or below, so it is held to at least the
    // larger of the two side faces, and to 1.
    double floor = std::fabs(z * y) > std::fabs(x * z) ? std::fabs(z * y) : std::fabs(x * z);
    if (floor < 1)
        floor = 1;
    if (area < floor)
        area = floor;
    // The sheet is a square of equal area, not an unfolded box: 210000 gives sides of about 458.3.
    const double s = std::sqrt(area);
    ResetParts(1, 0);
    StartPart();
    StartIsland(2, 1);
    StartSection(1, 0);
    DrawLinePolar(s, 0);
    DrawLinePolar(s, 270);
    DrawLinePolar(s, 180);
    DrawLinePolar(s, 90);
    EndSection();
    EndIsland();
    EndPart();
}

// Overwrites end k, which must already exist, with the size, place and direction of end e of the
// other item. Both indexes count from 0, and a bad one changes nothing.
void ConnectorBox::SetEndFromItem(int32_t k, ItemStruct* other, int32_t e, Point3D p0)
{
    if (!other || e < 0 || e >= other->GetEndCount() || k < 0 || k >= GetEndCount())
        return;
    const int32_t a = DimsPerEnd * k;
    // Starts from the rectangular captions so that those of an earlier round or oval end do not
    // survive.
    SetDimCaption(a, 50);
    SetDimCaption(a + 1, 1);
    const int32_t otherShape = other->GetEndShape(e);
    int32_t shape = ShapeRect;
    if (otherShape == 4) {
        shape = ShapeRound;
        SetDimCaption(a, 76);
        SetDimNotUsed(a + 1, true);
    } else if (otherShape == 5) {
        shape = ShapeOval;
        SetDimCaption(a, 3977);
        SetDimCaption(a + 1, 3978);
    } else {
        MakeDimInput(a + 1, false);
    }
    double w = 0, d = 0;
    other->GetEndSize(e, w, d);
    // Positions are stored relative to p0, which becomes the box's origin.
    const Point3D p = other->GetEndPoint(e).Minus(p0);
    SetInputDim(a, w);
    SetInputDim(a + 1, d);
    SetInputDim(a + 2, 0);
    SetInputDim(a + 3, p.x);
    SetInputDim(a + 4, p.y);
    SetInputDim(a + 5, p.z);
    SetEnd(k + 1, a, shape == ShapeRound ? a : a + 1, shape, -1, nullptr, 0, 1);

    // Negated, so the stub points opposite to the other end's up vector.
    Point3D v = other->GetEndUpPoint(e).Negated();
    Point3D plan(v.x, v.y, 0);
    const double planLength = plan.Length();
    double third = 0;
    // A nearly vertical direction has no usable plan angle, so third stays 0.
    if (planLength > 0.01) {
        plan = plan.Times(1 / planLength);
        third = std::atan2(plan.y, plan.x) * 180 / M_PI;
        if (third < 0)
            third += 360;
        // Rounding just below a full turn is stored as 0 instead of almost 360.
        if (third >= 360 - 0.01)
            third = 0;
    }
    // The stub runs along +X: turned about Y by minus the rise, then about
    // Z by the plan angle, it points along v.
    double second = 0;
    // The sign turns a rise into a negative angle: v = (0, 0, 1) gives second -90 and third 0,
    // while v = (0, 1, 0) gives second 0 and third 90.
    if (std::fabs(v.z) > 0.01 || planLength > 0.01)
        second = -std::atan2(v.z, planLength) * 180 / M_PI;
    SetInputDim(a + 6, 0);
    SetInputDim(a + 7, second);
    SetInputDim(a + 8, third);
}
