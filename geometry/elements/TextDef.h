// TextDef: a one-line text on a flat profile, anchored on its middle line
// and justified left, right or centred along its baseline direction; it
// measures itself in a reference Arial face and moves like any element.
#ifndef VOK_GEOMETRY_ELEMENTS_TEXTDEF_H
#define VOK_GEOMETRY_ELEMENTS_TEXTDEF_H

#include "core/VokText.h"
#include "geometry/elements/Def.h"

struct InsertInfo;

class TextDef : public Def
{
public:
    static constexpr uint32_t ClassIdValue = 618;
    enum { JustifyLeft = -1, JustifyCentre = 0, JustifyRight = 1 };
    enum { DefaultFontText = 1604 };

    TextDef();
    TextDef(VokText text, double x, double y, double height, int32_t justification, double angle,
            double widthFactor, int32_t verticalAlignment);
    ~TextDef() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    bool AddScreenPoints(DefDrawContext& ctx, DevicePointList& list, const Box2D* clip) override;
    void Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset) override;
    // The measured width of the text and a colon at this height.
    double Length() const override;
    void UpdateBounds() override;
    void Scale(double sx, double sy) override;
    Def* TransformedCopy(const DefPlacement& placement) const override;
    Def* Clone() const override;
    int32_t Intersect(Def& other, Point2D* first, Point2D* second, bool bounded) override;
    Point2D StartPoint() const override;
    void SetStartPoint(const Point2D& p) override;
    void SetEndPoint(const Point2D& p) override;
    Point2D EndPoint() const override;
    Point2D MidPoint() const override;
    void Move(const Point2D& offset) override;
    void Rotate(const Point2D& centre, double angle) override;
    void MirrorX(double x) override;
    Point2D NearestPoint(const Point2D& p) const override;

    // The four corners of the box: start + 90, start - 90, end + 90, end - 90.
    void Corners(Point2D out[4]) const;
    // Moves the anchor to line lineIndex of a block of lineCount lines.
    void ShiftToLine(int32_t lineIndex, int32_t lineCount);
    // The insert that places characters 100 high at the anchor; the caller owns it.
    InsertInfo* MakeInsert() const;

    VokText text;
    double x;
    double y;
    double angle;
    double height;
    double widthFactor;
    int32_t justification;
    int32_t verticalAlignment;
    VokText fontName;
};

#endif
