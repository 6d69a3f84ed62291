// The square-to-round surface unfolded into its pieces, and its 3D model.
#include <cmath>
#include <memory>

#include "core/VokMath.h"
#include "geometry/flat/Part.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/surface/RectSqrToRndElement.h"

// Expects Calculate to have filled the dimensions. The end profiles exist just for the length of
// this call: they are built, developed between, then deleted before the parts are put out.
int32_t RectSqrToRndElement::Develop(const SeamOverride* seamOverride,
                                     DynPtrArray<DuctEnd>*)
{
    ReadStrips();
    ReadPieces();
    NSC = GetNSCForDiameter(Diameter);
    // This takes the connector length out of Length and RectNeck in place, so a second run without
    // a new Calculate would take it out twice. TransitionLength depends on both fields and is
    // therefore updated after it.
    ApplyConnectorLength(0);
    UpdateTransitionLength();
    const Point3D p(0, 0, 0);
    const Point3D q(TransitionLength, RoundCentreY, RoundCentreZ);
    BuildEnds(p, q, NSC, 1);
    BuildSeamIndexes(NSC);
    BuildPieceNames();
    ResetParts(1, 0);
    // The rectangular end can fail to build, and the development needs both ends.
    if (RectProfile && RoundProfile)
        DevelopWithEndDeveloper(seamOverride);
    AddBendLines();
    DeleteEnds();
    OutputParts(-1, nullptr, 0, 0);
    return 0;
}

// Lists the point indexes along the ends at which the seams run, for n circle segments. The ends
// must be built with the same n, or the indexes point at other places.
void RectSqrToRndElement::BuildSeamIndexes(int32_t n)
{
    SeamIndexes.RemoveAll();
    // The call is needed for its side effect: it refreshes SeamPosition, which the tests below
    // read directly.
    const int32_t s = ReadSeamPosition();
    // The loop is divided into n + 8 steps, and d, e and g are its quarter marks. With n = 24 that
    // is 32 steps and marks at 8, 16 and 24.
    const int32_t c = n + 8, d = c / 4, e = c / 2, g = (3 * n + 24) / 4;
    auto add = [this](int32_t v) { SeamIndexes.InsertAt(v, -1); };
    if (Pieces == 8) {
        // Eight pieces put a seam one step to either side of each quarter mark: for n = 24 at 7,
        // 9, 15, 17, 23, 25, 31 and 1.
        for (int32_t v : {d - 1, d + 1, e - 1, e + 1, g - 1, g + 1, n + 7, 1})
            add(v);
        return;
    }
    if (SeamPosition == 4) {
        if (Pieces == 4) {
            // These lie halfway between the quarter marks: 4, 12, 20 and 28 for n = 24.
            for (int32_t v : {c / 8, (3 * n + 24) / 8, 5 * c / 8, 7 * c / 8})
                add(v);
        } else if (Pieces == 2) {
            add(c / 8);
            add(5 * c / 8);
        } else {
            add(c / 8);
        }
        return;
    }
    if (Pieces == 4) {
        for (int32_t v : {d, e, g, 0})
            add(v);
        return;
    }
    int32_t first = -1;
    if (SeamPosition == 0)
        first = 0;
    else if (SeamPosition == 1)
        first = d;
    else if (SeamPosition == 2)
        first = Width < Depth ? 0 : d;
    else if (SeamPosition == 3)
        first = Depth <= Width ? 0 : d;
    (void)s;
    if (first >= 0)
        add(first);
    // The second seam lies opposite the first: for n = 24, a first seam at 8 pairs with 24 and one
    // at 0 pairs with 16.
    if (Pieces == 2)
        add(first == d ? g : e);
}

// Picks a name id for each piece from the place of its seam, so BuildSeamIndexes must have run
// with NSC. A single piece gets no name.
void RectSqrToRndElement::BuildPieceNames()
{
    PieceNames.RemoveAll();
    if (Pieces < 2)
        return;
    if (Pieces == 8) {
        for (int32_t id : {1189, 1529, 1353, 1531, 1191, 1530, 1352, 1532})
            PieceNames.InsertAt(id, -1);
        return;
    }
    const int32_t c = NSC + 8;
    // The columns of the three arrays belong together. With NSC = 24 and two pieces, seams at 0
    // and 16 match rows 7 and 6 and give 1189 and 1191.
    const int32_t positions[8] = {c / 8, 5 * c / 8, 3 * c / 8, 7 * c / 8, c / 4, 3 * c / 4, c / 2, 0};
    const int32_t two[8] = {1529, 1530, 1353, 1352, 1353, 1352, 1191, 1189};
    const int32_t four[8] = {1189, 1191, 1353, 1352, 1529, 1530, 1531, 1532};
    for (int32_t i = 0; i < Pieces && i < SeamIndexes.Count(); ++i) {
        const int32_t b = SeamIndexes.At(i);
        for (int32_t row = 0; row < 8; ++row)
            if (positions[row] == b) {
                PieceNames.InsertAt(Pieces == 2 ? two[row] : four[row], -1);
                break;
            }
    }
}

void RectSqrToRndElement::DevelopWithEndDeveloper(const SeamOverride* seamOverride)
{
    const int32_t k = ReadNotchStyle();
    DevelopPasser passer;
    passer.AddEndNumber(RectEndNumber);
    passer.AddEndNumber(RoundEndNumber);
    passer.AddEdgeCode(SideSeam);
    passer.AddEdgeCode(InnerSeam);
    // The developer is handed the addresses of SeamIndexes and passer. The passer is declared
    // first so that it outlives the developer.
    EndDeveloper developer(this, RectProfile, RoundProfile, &SeamIndexes, &passer);
    developer.SideAllowanceA = RectNeck;
    // This is the arc length of one circle segment: a diameter of 240 with 24 segments gives about
    // 31.4.
    developer.RowStepB = 3.141592653589793 * Diameter / NSC;
    developer.ConnectorNotchFirst = ConnectorNotchFirst;
    developer.SeamCornerNotch = SeamCornerNotch;
    developer.SetPieceNames(PieceNames);
    // Styles 2 and 3 each change one setting; ReadNotchStyle's 0 leaves both alone.
    if (k == 2)
        developer.SetZeroDepthNotches(1);
    if (k == 3)
        developer.CornerNotches = 0;
    developer.Strips = Strips;
    developer.Log = UnfoldLog;
    developer.Develop(0, seamOverride);
    developer.OutputParts(-1, nullptr, 0, 0);
}

void RectSqrToRndElement::AddBendLines()
{
    // Gap and angle of each flat side: right, top, bottom, left.
    enum { Right, Top, Bottom, Left };
    // The order must match the enum above, since a side's value is the index into this array.
    const double gaps[4] = {OffsetX, OffsetY2, OffsetY, OffsetX2};
    auto bend = [&](int32_t part, int32_t side) {
        // A layout may name a part that was not made; its bend is then skipped.
        Part* target = part < GetPartCount() ? GetPart(part) : nullptr;
        if (!target)
            return;
        const double v = gaps[side];
        const double angle = AngleOf(-v, TransitionLength, false, 0.01);
        target->AddBend(-v, angle, RectEndNumber, 1, 0);
    };
    const int32_t s = ReadSeamPosition();
    struct Layout
    {
        // Each row holds pairs of part and side, ended by -1 unless all six slots are used. A side
        // cut by a seam is listed twice, once for each half, as Top is in the first row.
        int32_t pieces, seam;
        int32_t bends[6][2];
    };
    static const Layout layouts[] = {
        {1, 0, {{0, Top}, {0, Right}, {0, Bottom}, {0, Left}, {0, Top}, {-1, 0}}},
        {1, 1, {{0, Right}, {0, Bottom}, {0, Left}, {0, Top}, {0, Right}, {-1, 0}}},
        {1, 4, {{0, Right}, {0, Bottom}, {0, Left}, {0, Top}, {-1, 0}}},
        {2, 0, {{0, Top}, {0, Right}, {0, Bottom}, {1, Bottom}, {1, Left}, {1, Top}}},
        {2, 1, {{0, Right}, {0, Bottom}, {0, Left}, {1, Left}, {1, Top}, {1, Right}}},
        {2, 4, {{0, Right}, {0, Bottom}, {1, Left}, {1, Top}, {-1, 0}}},
        {4, 0, {{0, Right}, {0, Bottom}, {1, Bottom}, {1, Left}, {2, Left}, {2, Top}}},
        {4, 1, {{0, Right}, {0, Bottom}, {1, Bottom}, {1, Left}, {2, Left}, {2, Top}}},
        {4, 4, {{0, Right}, {1, Bottom}, {2, Left}, {3, Top}, {-1, 0}}},
        {8, 0, {{0, Right}, {2, Bottom}, {4, Left}, {6, Top}, {-1, 0}}},
        {8, 1, {{0, Right}, {2, Bottom}, {4, Left}, {6, Top}, {-1, 0}}},
        {8, 4, {{0, Right}, {2, Bottom}, {4, Left}, {6, Top}, {-1, 0}}},
    };
    // ReadSeamPosition has already turned positions 2 and 3 into 0 or 1, so the table needs rows
    // for 0, 1 and 4 alone. A combination without a row gets no bends.
    for (const Layout& layout : layouts) {
        if (layout.pieces != Pieces || layout.seam != s)
            continue;
        for (const auto& b : layout.bends) {
            if (b[0] < 0)
                break;
            bend(b[0], b[1]);
        }
        // Four pieces with seams at the side middles end on part 3.
        if (Pieces == 4 && s != 4) {
            // The six slots of those rows are used up by parts 0 to 2, so the two bends of the
            // last part are added here.
            bend(3, Top);
            bend(3, Right);
        }
        break;
    }
}

void RectSqrToRndElement::Build3D(Pattern3D* model, const Point3D& p, Point3D* roundCentre,
                                  int32_t quarterTurns, int32_t, int32_t, int32_t,
                                  SurfaceSegmentInfo* segmentInfo)
{
    Point3D q;
    // The rotation is skipped because BuildEnds turns the profiles itself and needs the unturned
    // round centre. The corner points catch up at the end of this method.
    Place(p, &q, quarterTurns, 1);
    ReadStrips();
    ReadPieces();
    const int32_t n = GetCircleSegments();
    BuildEnds(p, q, n, 0);
    if (model && RectProfile && RoundProfile) {
        // The seams are indexed with the segment count of these ends, which need not be NSC.
        BuildSeamIndexes(n);
        Pattern3D::SkinOptions options;
        options.segments = segmentInfo;
        model->AddSkinBetweenEnds(RectProfile, RoundProfile, options);
        model->AddSeamLines(RectProfile, RoundProfile, &SeamIndexes, 0, 0, 0, 0, -1);
        if (RectNeck > 0 && EndStyle3D >= 0 && EndStyle3D <= 2) {
            const Point3D back(-RectNeck, 0, 0);
            std::unique_ptr<DuctEnd> neck(RectProfile->Clone(1, -1, &back, 1));
            if (neck) {
                Pattern3D::SkinOptions plain;
                model->AddSkinBetweenEnds(neck.get(), RectProfile, plain);
                model->AddSeamLines(neck.get(), RectProfile, &SeamIndexes, 0, 0, 0, 0, -1);
            }
        }
        if (RoundNeck > 0) {
            const Point3D ahead = Point3D(RoundNeck, 0, 0);
            Point3D out = ahead;
            // The neck offset is tilted by the same angle as the round end, so that the neck
            // leaves it squarely.
            if (RoundAngle != 0)
                out.RotateZ(-RoundAngle);
            std::unique_ptr<DuctEnd> neck(RoundProfile->Clone(1, -1, &out, 1));
            if (neck) {
                Pattern3D::SkinOptions plain;
                model->AddSkinBetweenEnds(RoundProfile, neck.get(), plain);
            }
        }
        const Point3D rectEnd = p.MinusX(RectNeck);
        Point3D roundEnd = q.PlusX(RoundNeck);
        model->AddEndMarker(new CADEndInfo3D(RectEndNumber - 1, rectEnd, Point3D(-1, 0, 0)));
        model->AddEndMarker(new CADEndInfo3D(RoundEndNumber - 1, roundEnd, Point3D(1, 0, 0)));
    }
    RotateCorners(&p, Rotation, 0, 0);
    // StandardLayout was set by Place above. Model, round centre and corner points turn together
    // so that they still fit each other.
    if (model && StandardLayout && quarterTurns != 0)
        TurnQuarters(model, &q, quarterTurns);
    if (roundCentre)
        *roundCentre = q;
    DeleteEnds();
}
