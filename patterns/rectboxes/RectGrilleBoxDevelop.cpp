// The grille box's flat pieces: the body round its four (or three) sides,
// the back plates, the single flanged piece of the one-piece box, the
// knock-down board piece, and the spigot collars.
#include "patterns/rectboxes/RectGrilleBox.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/model/PatternOption.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/rect/RectStraightElement.h"

namespace {

// Treats the outline as a circle when the sides are equal and the radius reaches half of them.
// Otherwise it is a rectangle whose corners each trade 2r of straight edge for a quarter circle:
// 300 by 200 with radius 50 gives 1000 - 400 + 314.16 = 914.16.
double GbPerimeter(const RectGrilleBox::Spigot& s)
{
    const double pi = std::acos(-1.0);
    if (s.width == s.depth && s.radius >= s.width / 2)
        return pi * s.width;
    // The radius is held between 0 and half the smaller side, so a negative or oversized one
    // cannot bend the formula.
    const double r = std::fmin(std::fmax(s.radius, 0.0), std::fmin(s.width, s.depth) / 2);
    return 2 * (s.width + s.depth) - 8 * r + 2 * pi * r;
}

// Uses the same round test and radius clamp as GbPerimeter, so a collar and its hole agree on the
// shape. A 300 by 200 hole with radius 50 loses (4 - pi) * 2500 at its corners, leaving about
// 57854.
double GbHoleArea(const RectGrilleBox::Spigot& s)
{
    const double pi = std::acos(-1.0);
    if (s.width == s.depth && s.radius >= s.width / 2)
        return pi * s.width * s.width / 4;
    const double r = std::fmin(std::fmax(s.radius, 0.0), std::fmin(s.width, s.depth) / 2);
    return s.width * s.depth - (4 - pi) * r * r;
}

} // namespace

// The caller owns the island returned and deletes it after placing it. Null means the spigot has
// no size or no hole, and the callers then place nothing.
Island* RectGrilleBox::HoleIsland(const Spigot& spigot, double offset)
{
    if (!spigot.HasSize() || !spigot.hole)
        return nullptr;
    Island* island = spigot.hole->BuildIsland(0);
    // The hole offset widens (negative: narrows) the cut by half its value.
    if (island && offset != 0)
        island->SetSectionValue(-offset / 2, 0);
    return island;
}

// The connector on end 1 uses up part of the length. With length 100 and connector 30 the flange
// is 70 in mode 1; with length 20 it would be negative, so the connector length 30 itself is used
// in mode 2. The mode pointer may be null, as the area calculation passes it.
double RectGrilleBox::FlangeLength(int32_t* mode)
{
    const double inset = GetConnectorLength(1) > 0 ? GetConnectorLength(1) : 0;
    double f = length - inset;
    int32_t m = 1;
    if (!(f > 0)) {
        f = inset;
        m = 2;
    }
    if (mode)
        *mode = m;
    return f;
}

// Draws a cross clockwise: the W by D back in the middle and a flange of length f on each of its
// four sides. From the starting point the back spans f to f + W across and 0 to D up, and the hole
// positions below count on that.
void RectGrilleBox::DevelopFlangedPiece()
{
    int32_t mode = 1;
    const double f = FlangeLength(&mode);
    const double W = width, D = depth;
    const bool corners = f > GetLengthTolerance();
    SetPieceName(6765);
    StartPart();
    StartIsland(2, 1);
    auto edge = [this, mode](double edgeLength, double angle, int32_t flag) {
        ConnectorEdgeArgs args;
        args.length = edgeLength;
        args.angle = angle;
        args.end = 1;
        args.startCorner = flag;
        args.endCorner = flag;
        args.allowanceOn = mode;
        DrawConnectorEdge(args);
    };
    // Draws the two lines of an inner corner, each f long. With f within tolerance nothing is
    // drawn, and the four edges alone close the outline as a plain W by D rectangle.
    auto corner = [this, f, corners](double first, double second) {
        if (!corners)
            return;
        for (double angle : {first, second}) {
            // Each corner has one horizontal and one vertical line, so the two lines that meet in
            // a seam get different sides.
            const int32_t side = angle == 0 || angle == 180 ? 0 : 1;
            UseSeam(1, side, 1, 0);
            StartSeamSection(1, 0, -1);
            DrawLinePolar(f, angle);
            // The two seam lines of a corner meet at a 45 degree mark.
            if (angle == first)
                AddSectionEndMarker(45, 0);
            else
                AddSectionStartMarker(45, 0);
            EndSection();
        }
    };
    edge(D, 90, 0);
    corner(0, 90);
    edge(W, 0, 1);
    corner(270, 0);
    edge(D, 270, 0);
    corner(180, 270);
    edge(W, 180, 1);
    corner(90, 180);
    EndIsland();
    // The built-in spigot sits on the back and is measured from its far corner, hence the
    // subtraction from W + f and from D.
    if (spigots.Count() > 0 && spigots.At(0)->HasSize()) {
        const Spigot& s = *spigots.At(0);
        if (Island* island = HoleIsland(s, holeOffset)) {
            AddIslandToPart(island, W + f - s.y, D - s.x, 0);
            delete island;
        }
    }
    for (int32_t j = 0; j < addedSpigots.Count(); ++j) {
        const Spigot& s = *addedSpigots.At(j);
        Island* island = HoleIsland(s, 0);
        if (!island)
            continue;
        double a = 0, b = 0;
        // Added spigots are measured from the centre of their panel, and each case starts from
        // that centre. With W 400, D 300 and f 100, face 1 is the right flange with its centre at
        // 550, 150; a spigot at x 10, y 20 lands at 540, 130.
        switch (s.face) {
        case 0: a = W / 2 + f - s.y; b = f / 2 + D - s.x; break;
        case 1: a = 1.5 * f + W - s.x; b = D / 2 - s.y; break;
        case 2: a = W / 2 + f - s.y; b = s.x - f / 2; break;
        case 3: a = f / 2 + s.x; b = D / 2 - s.y; break;
        default: a = W / 2 + f - s.y; b = D / 2 - s.x; break;
        }
        // On the upper and lower flanges the x of the face runs up the sheet, so the outline is
        // turned a quarter. Turning it about the middle of its own bounds keeps the position
        // worked out above valid.
        if (s.face == 0 || s.face == 2) {
            Box2D box;
            island->GetBounds(box, 0);
            island->Rotate(Point2D((box.MinX() + box.MaxX()) / 2, (box.MinY() + box.MaxY()) / 2),
                           90);
        }
        AddIslandToPart(island, a, b, 0);
        delete island;
    }
    EndPart();
}

// Hands the sides to a RectStraightElement, with end numbers and edge codes chosen by which face
// is the grille. The built-in holes are added between DevelopStraight and OutputParts.
void RectGrilleBox::DevelopBody()
{
    const int32_t n = number;
    DevelopPasser passer;
    if (grilleFace == 3) {
        for (int32_t e : {0, 0, 1})
            passer.AddEndNumber(e);
        const int32_t codes21[3] = {1, 2, 2}, codes382[3] = {0, 1, 1};
        for (int32_t i = 0; i < 3; ++i)
            passer.AddEdgeCode(n == 21 ? codes21[i] : codes382[i]);
    } else if (grilleFace == 4) {
        passer.AddEndNumber(0);
        passer.AddEndNumber(1);
        passer.AddEdgeCode(1);
        passer.AddEdgeCode(2);
    } else {
        passer.AddEndNumber(1);
        for (int32_t c : {1, 0, 2})
            passer.AddEdgeCode(c);
        if (GetOptionValue(OptionBodyFlag) == 1)
            passer.SetReal(2, 1);
    }
    int32_t code = 0;
    bool flag = true;
    if (grilleFace == 3) {
        code = n == 21 && GetOptionValue(OptionAltSeams) > 0 ? 3 : 0;
        flag = false;
    } else {
        // The seam choice is cut to a whole number and held to 0 to 4, so -1 becomes 0 and 7
        // becomes 4.
        const int32_t o = int32_t(GetOptionValue(OptionSeams));
        code = o < 0 ? 0 : o > 4 ? 4 : o;
    }
    // The element gets the address of the local passer, which is declared first and so outlives
    // it. If the allocation fails the body is left out and Develop still goes on to the plates.
    std::unique_ptr<RectStraightElement> body(new (std::nothrow) RectStraightElement(
        this, width, depth, length, &passer, code, flag ? 1 : 0, -1.0, 0, 0, 0));
    if (!body)
        return;
    // Has to be set before DevelopStraight so that the grille side is left out of the development.
    if (grilleFace == 3)
        body->threeSided = 1;
    body->DevelopStraight(nullptr, 0);
    // A first spigot on face 4 or 5 belongs to an end plate, where DevelopPlate cuts its hole. The
    // body therefore starts with the next one and passes over anything above face 3.
    const bool firstOnEnd = spigots.Count() > 0 && spigots.At(0)->HasSize() &&
                            (spigots.At(0)->face == 4 || spigots.At(0)->face == 5);
    for (int32_t i = firstOnEnd ? 1 : 0; i < spigots.Count(); ++i) {
        const Spigot& s = *spigots.At(i);
        if (s.face > 3)
            continue;
        if (Island* island = HoleIsland(s, holeOffset)) {
            // Face 0 is measured from the opposite edge: with width 400 a y of 120 goes in at 280.
            body->AddHole(island, s.face, s.x, s.face == 0 ? width - s.y : s.y);
            delete island;
        }
    }
    body->OutputParts(-1, nullptr, 0, 0);
}

// Draws a plate a wide and b high with a notch at the end of each side. The boxes 21 and 382 have
// their width across the sheet, the others their depth.
void RectGrilleBox::DevelopPlate(int32_t textId, bool withHole)
{
    const bool crosswise = number == 21 || number == 382;
    const double a = crosswise ? width : depth, b = crosswise ? depth : width;
    SetPieceName(textId);
    StartPart();
    StartIsland(2, 1);
    UseSeam(1, 0, 1, 0);
    // An option value of 45 gives an angle of 180, and 0 gives 270. The depth stays at -1 unless
    // the option holds a usable value of its own.
    const double notchAngle = 270 - 2 * GetOptionValue(OptionCornerNotch);
    // A depth given by option: in use and not at its choice (the setup's).
    double notchDepth = -1;
    if (PatternOption* o = GetOption(OptionNotchDepth))
        if (o->kind != PatternOption::KindPlain && o->value >= 0 &&
            o->value < PatternOption::ChoiceBase)
            notchDepth = o->value;
    // The flange widens the plate on every side; the holes keep their
    // place from the plate's own corner.
    const double margin = PlateMargin();
    // Starting outside by the margin leaves the unwidened plate's corner at 0, 0, so the hole
    // positions below need no correction for the flange.
    MoveTo(-margin, -margin);
    // Clockwise, as the holes expect their outer contour.
    const double sides[4] = {b + 2 * margin, a + 2 * margin, b + 2 * margin, a + 2 * margin};
    for (int32_t i = 0; i < 4; ++i) {
        StartSeamSection(1, 0, -1);
        DrawLinePolar(sides[i], 90.0 - 90.0 * i);
        AddVNotch(notchDepth, notchAngle, 0);
        EndSection();
    }
    EndIsland();
    const bool firstOnEnd = spigots.Count() > 0 && spigots.At(0)->HasSize() &&
                            (spigots.At(0)->face == 4 || spigots.At(0)->face == 5);
    if (withHole && firstOnEnd) {
        const Spigot& s = *spigots.At(0);
        // The hole's height is turned over by b - g, since the sheet is drawn from its lower edge.
        // Face 5 of 382 also swaps its axes: with width 400, depth 300, x 50 and y 120 the hole
        // goes to 280, 250.
        double h = s.x, g = s.y;
        if (number == 382 && s.face == 5) {
            h = width - s.y;
            g = s.x;
        } else if (s.face == 5 && number != 26) {
            h = depth - s.x;
        }
        if (Island* island = HoleIsland(s, holeOffset)) {
            AddIslandToPart(island, h, b - g, 0);
            delete island;
        }
    }
    EndPart();
}

// With a smaller side of 200, a flange of -150 gives -75 and leaves 50 of plate; -250 would leave
// nothing, so 0 is returned. The area calculation uses the same margin as the plates.
double RectGrilleBox::PlateMargin()
{
    PatternOption* o = GetOption(OptionFlange);
    if (!o || o->kind == PatternOption::KindPlain || !std::isfinite(o->value))
        return 0;
    const double m = o->value / 2;
    // A flange turned in so far that no plate is left is not taken.
    const double smaller = std::fmin(width, depth);
    return smaller + 2 * m > GetLengthTolerance() ? m : 0;
}

void RectGrilleBox::DevelopPlates()
{
    if (number == 382)
        DevelopPlate(1115, false);
    DevelopPlate(number == 382 ? 1114 : 1352, true);
    if (number == 21)
        DevelopPlate(1353, true);
    // Comes last because the marks are put on parts found by name, and both plates must exist by
    // then.
    if (number == 382)
        MarkAddedSpigots();
}

// Faces 0, 1 and 2 lie one above the other on piece 587, taking W, D and W of its height. With W
// 400, D 300 and L 600, a spigot on face 1 at x 50, y -20 is marked at 350, 530. Face 5 returns
// false, with the outputs left as they were.
bool RectGrilleBox::AddedSpigotMark(const Spigot& s, int32_t& piece, double& a, double& b) const
{
    const double W = width, D = depth, L = length;
    switch (s.face) {
    case 0: piece = 587; a = L / 2 + s.x; b = W / 2 - s.y; return true;
    case 1: piece = 587; a = L / 2 + s.x; b = s.y + D / 2 + W; return true;
    case 2: piece = 587; a = L / 2 + s.x; b = s.y + W + D + W / 2; return true;
    // The plates are drawn upward from their lower edge.
    case 3: piece = 1114; a = W / 2 + s.y; b = D / 2 - s.x; return true;
    case 4: piece = 1115; a = W / 2 - s.y; b = D / 2 - s.x; return true;
    default: return false;
    }
}

void RectGrilleBox::MarkAddedSpigots()
{
    // Each added spigot's outline goes on the piece that carries its face;
    // a piece not developed takes none.
    for (int32_t j = 0; j < addedSpigots.Count(); ++j) {
        const Spigot& s = *addedSpigots.At(j);
        int32_t piece = 0;
        double a = 0, b = 0;
        if (!s.HasSize() || !AddedSpigotMark(s, piece, a, b))
            continue;
        // Takes the first part with the wanted name. The index is needed because the piece was
        // finished earlier and is not the one last drawn.
        int32_t index = -1;
        for (int32_t i = 0; i < GetPartCount() && index < 0; ++i)
            if (parts->At(i) && parts->At(i)->nameTextId == piece)
                index = i;
        if (index < 0)
            continue;
        if (Island* island = HoleIsland(s, 0)) {
            AddIslandToPartAt(index, island, a, b, 0);
            delete island;
        }
    }
}

// Unrolls each collar into a rectangle, its perimeter by its length, with the two ends of one seam
// on the short sides and the connector on the edge away from the box. A spigot whose length is
// within tolerance gets no collar, though its hole is still cut.
void RectGrilleBox::DevelopCollars(bool builtIn)
{
    for (DynPtrArray<Spigot>* list : {&spigots, &addedSpigots})
        for (int32_t i = 0; i < list->Count(); ++i) {
            if (list == &spigots && !builtIn)
                break;
            const Spigot& s = *list->At(i);
            if (!s.HasSize() || !(s.length > GetLengthTolerance()))
                continue;
            const double around = GbPerimeter(s);
            VokText name;
            // Collars are numbered from end 2, so that one is named #1.
            name.Format(u"#%i", s.end - 1);
            SetPieceNameText(name);
            StartPart();
            StartIsland(2, 1);
            StartSection(1, 0);
            DrawLinePolar(around, 0);
            EndSection();
            DrawSeamEdge(s.length, 90, s.seam, 0);
            ConnectorEdgeArgs edge;
            edge.length = around;
            edge.angle = 180;
            edge.end = s.end;
            DrawConnectorEdge(edge);
            DrawSeamEdge(s.length, 270, s.seam, 1);
            EndIsland();
            EndPart();
        }
}

// Calculate has to come first, since the pieces are drawn from the sizes and spigots it settles.
// Box 26 can be made without its body, leaving the plate and the collars.
void RectGrilleBox::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    if (number == 31) {
        DevelopFlangedPiece();
    } else if (number == 19 || number == 21 || number == 26 || number == 382) {
        if (!(number == 26 && GetOptionValue(OptionNoBody) == 1))
            DevelopBody();
        DevelopPlates();
    }
    DevelopCollars(true);
}

// Cuts the same cross as the flanged piece, but each flange is L plus twice the board thickness,
// the extra being taken up beside the back. The groove is drawn first as an island of its own,
// then the outline and the holes.
void RectGrilleBoxKD::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    const double t = GetMaterialThickness() > 0 ? GetMaterialThickness() : 0;
    const double W = width, D = depth, L = length, run = 2 * t + L;
    SetPieceName(6765);
    StartPart();
    // The groove round the back, where the flanges fold up.
    MoveTo(t + L, -t);
    StartIsland(0, 1);
    // Grooved, not cut through.
    StartSection(1, 7);
    DrawLinePolar(2 * t + D, 90);
    DrawLinePolar(2 * t + W, 0);
    DrawLinePolar(2 * t + D, 270);
    DrawLinePolar(2 * t + W, 180);
    EndSection();
    EndIsland();
    // The groove moved the pen, so it is reset before the outline; the hole positions are measured
    // from the outline's start.
    ResetPen();
    StartIsland(2, 1);
    const double sides[4] = {D, W, D, W};
    const double lines[4][2] = {{0, 90}, {270, 0}, {180, 270}, {90, 180}};
    for (int32_t i = 0; i < 4; ++i) {
        ConnectorEdgeArgs edge;
        edge.length = sides[i];
        edge.angle = 90 - 90.0 * i;
        edge.end = 1;
        DrawConnectorEdge(edge);
        UseSeam(1, 0, 1, 0);
        StartSeamSection(1, 0, -1);
        DrawLinePolar(run, lines[i][0]);
        DrawLinePolar(run, lines[i][1]);
        SetSectionAllowance(t);
        EndSection();
    }
    EndIsland();
    if (spigots.Count() > 0 && spigots.At(0)->HasSize()) {
        const Spigot& s = *spigots.At(0);
        if (Island* island = HoleIsland(s, holeOffset)) {
            AddIslandToPart(island, 2 * t + L + W - s.y, D - s.x, 0);
            delete island;
        }
    }
    for (int32_t j = 0; j < addedSpigots.Count(); ++j) {
        const Spigot& s = *addedSpigots.At(j);
        Island* island = HoleIsland(s, 0);
        if (!island)
            continue;
        const double t2 = 2 * t;
        double a = 0, b = 0;
        // The centres are those of the outer L of each flange, beyond the 2t next to the back.
        // With L 200, W 400 and t 25 the right flange runs from 650 to 900, so face 1 is centred
        // at 800, the middle of 700 to 900.
        switch (s.face) {
        case 0: a = L + t2 + W / 2 - s.y; b = t2 + D + L / 2 - s.x; break;
        case 1: a = 1.5 * L + W + 4 * t - s.x; b = D / 2 - s.y; break;
        case 2: a = L + t2 + W / 2 - s.y; b = s.x - L / 2 - t2; break;
        case 3: a = L / 2 + s.x; b = D / 2 - s.y; break;
        default: a = L + t2 + W / 2 - s.y; b = D / 2 - s.x; break;
        }
        if (s.face == 0 || s.face == 2) {
            Box2D box;
            island->GetBounds(box, 0);
            island->Rotate(Point2D((box.MinX() + box.MaxX()) / 2, (box.MinY() + box.MaxY()) / 2),
                           90);
        }
        AddIslandToPart(island, a, b, 0);
        delete island;
    }
    EndPart();
    // The board box's built-in spigot is fitted, not made with it.
    DevelopCollars(false);
}

// Adds up the panels by the same cases as Develop, then the collars, and takes the holes off. Seam
// and connector allowances are not counted.
double RectGrilleBox::DevelopedSurfaceArea()
{
    Calculate(0);
    const double W = width, D = depth, L = length;
    double area = 0;
    if (IsKD()) {
        const double run = 2 * GetMaterialThickness() + L;
        area = W * D + 2 * run * (W + D);
    } else if (number == 31) {
        const double f = FlangeLength(nullptr);
        area = W * D + 2 * f * (W + D);
    } else {
        const bool body = !(number == 26 && GetOptionValue(OptionNoBody) == 1);
        // A grille on face 3 removes one W by L side, leaving two of W and one of D. The other
        // boxes keep all four.
        if (body)
            area += grilleFace == 3 ? L * (2 * W + D) : 2 * L * (W + D);
        const double m = PlateMargin();
        area += (W + 2 * m) * (D + 2 * m) * (number == 21 || number == 382 ? 2 : 1);
    }
    const bool onePiece = number == 31 || IsKD();
    const bool body = !(number == 26 && GetOptionValue(OptionNoBody) == 1);
    for (DynPtrArray<Spigot>* list : {&spigots, &addedSpigots})
        for (int32_t i = 0; i < list->Count(); ++i) {
            const Spigot& s = *list->At(i);
            if (!s.HasSize())
                continue;
            // The knock-down box develops no collar for its built-in spigots, so none is counted
            // here.
            if (s.length > GetLengthTolerance() && !(IsKD() && list == &spigots))
                area += GbPerimeter(s) * s.length;
            // The holes cut: the one-piece boxes take every spigot's, the
            // others their built-in spigots' on the body or the plate.
            bool cut = onePiece && (list == &addedSpigots || i == 0);
            // A built-in hole counts only if its piece is made: on faces 0 to 3 that needs the
            // body, and on a plate only the first spigot is cut.
            if (!onePiece && list == &spigots)
                cut = s.face <= 3 ? body : i == 0;
            int32_t piece = 0;
            double a = 0, b = 0;
            // Only the return value matters here: an added spigot on 382 is deducted when it has a
            // place to be marked, so one on face 5 is not.
            if (number == 382 && list == &addedSpigots && AddedSpigotMark(s, piece, a, b))
                cut = true;
            if (cut)
                area -= GbHoleArea(s);
        }
    return area;
}
