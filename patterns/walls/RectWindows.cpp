/*
 * Models a rectangular window divided into a grid of panes, with a frame round each pane and an
 * optional sill. Calculate is the centre: it reads the dims and options, keeps or rebuilds the
 * pane grid, matches the per-pane dims and options to it, and then derives the corner points and
 * pane frames. Pane sizes live twice, as fractions in the grid and as lengths in the dims, and are
 * converted one way and back on each pass. CheckDims and GetOpeningSize recalculate first, so
 * their answers fit the current values.
 */
#include "patterns/walls/RectWindows.h"

#include <cmath>
#include <new>

#include "core/UiText.h"
#include "patterns/elements/PictureFrameElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

constexpr int32_t kRwLength = PatternDim::UnitLength;
constexpr double kRwDegrees = 57.29577951308232;
const int32_t kRwFaces[] = {8185, 8184, -1};
const int32_t kRwCorners[] = {35, 70, 69, -1};
const int32_t kRwSashKinds[] = {38, 1353, 1189, 1191, -1};
const int32_t kRwSpans[] = {38, 1191, 1353, 8223, -1};

// Fractions are built by division and addition, so a full span is accepted within 0.001 of 1.
bool RwFull(double v)
{
    return std::fabs(v - 1) <= 0.001;
}

} // namespace

// ---- the pane layout ------------------------------------------------------------

PaneGrid::PaneGrid(int32_t columnCount, int32_t rowCount) : columns(columnCount), rows(rowCount)
{
    MakeUniform();
}

// Cells are stored row by row, which Cell relies on for its index. All edges are fractions of the
// window, counted from the left and from the top, so with three columns the middle one runs from
// 1/3 to 2/3.
void PaneGrid::MakeUniform()
{
    cells.DeleteAll();
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            PaneCell* cell = new (std::nothrow) PaneCell;
            if (!cell)
                continue;
            cell->left = double(c) / columns;
            cell->right = cell->left + 1.0 / columns;
            cell->top = double(r) / rows;
            cell->bottom = cell->top + 1.0 / rows;
            cell->baseY = cell->bottom;
            cell->centreX = (cell->left + cell->right) / 2;
            // The bits mark sides that face another pane: 1 top, 2 bottom, 4 left, 8 right. The
            // left pane of two in a single row gets 8.
            cell->innerEdges = (c != 0 ? 4 : 0) | (c != columns - 1 ? 8 : 0) | (r != 0 ? 1 : 0) |
                               (r != rows - 1 ? 2 : 0);
            cell->fullWidth = RwFull(cell->right - cell->left);
            cell->fullHeight = RwFull(cell->bottom - cell->top);
            cells.InsertAt(cell, -1);
        }
}

// Returns null outside the grid, so callers can ask without checking the range. The cell still
// belongs to the grid.
PaneCell* PaneGrid::Cell(int32_t c, int32_t r) const
{
    if (c < 0 || r < 0 || c >= columns || r >= rows || c + r * columns >= cells.Count())
        return nullptr;
    return cells.Items()[c + r * columns];
}

// Turns fractions counted downwards into lengths with y going up from the window's bottom and x
// around its middle. base is the middle of the pane's lower edge: in a 2 by 2 grid of 1000 by 600,
// pane (0, 0) gets (-250, 300) and a size of 500 by 300. An unknown pane gives zeros.
void PaneGrid::GetPanePlacement(int32_t c, int32_t r, double w, double h, Point3D& base,
                                double& paneWidth, double& paneHeight) const
{
    const PaneCell* cell = Cell(c, r);
    if (!cell) {
        base = Point3D();
        paneWidth = paneHeight = 0;
        return;
    }
    base = Point3D(cell->centreX * w - w / 2, h - cell->baseY * h, 0);
    paneWidth = (cell->right - cell->left) * w;
    paneHeight = (cell->bottom - cell->top) * h;
}

Point3D PaneGrid::GetPaneCentre(int32_t c, int32_t r, double w, double h) const
{
    Point3D base;
    double pw = 0, ph = 0;
    GetPanePlacement(c, r, w, h, base, pw, ph);
    return base + Point3D(0, ph / 2, 0);
}

// ---- the window -----------------------------------------------------------------

RectWindows::RectWindows(int32_t patternNumber)
{
    // A zero number leaves the window without dims and options, a state SetUpParameters passes
    // over.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    const int32_t captions[12] = {7508, 7509, 8176, 7486, 8177, 7487, 8178, 8188, 8189, 8190, 8191, 8192};
    const double defaults[12] = {1000, 600, 60, 30, 15, 20, 10, 1040, 60, 120, 40, 45};
    for (int32_t i = 0; i < 12; ++i)
        AddDim(new (std::nothrow) PatternDim(i, defaults[i], captions[i], i == 11 ? PatternDim::UnitNone : kRwLength), 0);
    // A new window starts at the current version: the rear offset and the
    // sill length's choice come before the pane dims.
    AddDim(new (std::nothrow) PatternDim(12, 0, 8309, kRwLength), 0);
    SetDimSingleChoice7626(7, false);
    // Keeps SetUpParameters from taking its upgrade steps again and adding dim 12 twice.
    paramVersion = CurrentVersion;
    AddOption(new (std::nothrow) PatternIntegerOption(0, 1, 1, MaxColumns, 8220), 0);
    AddOption(new (std::nothrow) PatternIntegerOption(1, 1, 1, MaxRows, 8221), 0);
    AddOption(new (std::nothrow) PatternSelectOption(2, 0, 8183, kRwFaces), 0);
    AddOption(new (std::nothrow) PatternSelectOption(3, 2, 8191, kRwCorners), 0);
    // Records the 1 by 1 layout that the options above start with, so an unaltered window is not
    // seen as changed by Calculate.
    endGroupCounts.InsertAt(1, -1);
    endGroupCounts.InsertAt(1, -1);
    // The sizes and counts must be known before the grid is made, and the grid before the pane
    // sizes are stored from it.
    width = GetDimValue(0);
    height = GetDimValue(1);
    columns = ColumnOption();
    rows = RowOption();
    MakeUniformGrid();
    EnsurePaneSizeDims(1, 1);
    SetUpPaneOptions(1, 1, true);
    StorePaneSizes(true);
}

RectWindows::~RectWindows()
{
    ReleasePanes();
    delete grid;
}

void RectWindows::ReleasePanes()
{
    paneFrames.DeleteAll();
}

// Returns true once per version number and raises the version as it does so, which is why the
// steps must be asked for in ascending order.
bool RectWindows::Step(int32_t n)
{
    if (paramVersion >= n)
        return false;
    paramVersion = n;
    return true;
}

// A window at version 1 takes both steps, one at version 2 just the second. Those without the
// basic dims and options are left alone.
void RectWindows::SetUpParameters()
{
    if (GetDimCount() < 12 || GetOptionCount() < 4)
        return;
    if (Step(2))
        AddDim(new (std::nothrow) PatternDim(12, 0, 8309, kRwLength), 0);
    if (Step(3))
        SetDimSingleChoice7626(7, false);
}

void RectWindows::SetUpConnectors()
{
    AddConnector(0, 2, 0, -1, nullptr, 1);
}

// The roles accepted, 0 for width and 1 for height, serve directly as dim indexes.
bool RectWindows::SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode)
{
    if (flag != 0 || mode != 1 || (role != 0 && role != 1))
        return false;
    return SetInputDimValue(role, value) != 0;
}

bool RectWindows::GetCaption(VokText& caption)
{
    caption = UiText(5802);
    return true;
}

bool RectWindows::GetSecondCaption(VokText& caption)
{
    caption = UiText(2025);
    return true;
}

// Clearing the stored counts makes Calculate treat the layout as new, so the panes return to equal
// sizes and their options to the defaults.
void RectWindows::RunSecondAction(Window*)
{
    ForgetLayout();
    Calculate(0);
}

// Index 1 asks for the sill and any other index for the window itself. A sill with one measure at
// zero is reported as 0 by 0, which PartitionWall::FitOpeningFrom skips.
void RectWindows::GetOpeningSize(int32_t index, double* w, double* h)
{
    Calculate(0);
    if (index == 1) {
        const bool sill = sillLength != 0 && sillThickness != 0 && sillDepth != 0;
        *w = sill ? sillLength : 0;
        *h = sill ? sillThickness : 0;
        return;
    }
    *w = width;
    *h = height;
}

void RectWindows::Develop()
{
    ResetParts(1, 0);
}

int32_t RectWindows::ColumnOption()
{
    const double v = GetOptionValue(0);
    // Limiting before the cast keeps a very large value from overflowing int32_t.
    return v >= MaxColumns ? MaxColumns : v >= 1 ? int32_t(v) : 1;
}

int32_t RectWindows::RowOption()
{
    const double v = GetOptionValue(1);
    return v >= MaxRows ? MaxRows : v >= 1 ? int32_t(v) : 1;
}

// A missing entry reads as 0, which matches no real layout because both counts are at least 1.
int32_t RectWindows::StoredLayout(int32_t i) const
{
    return i < endGroupCounts.Count() ? const_cast<DynArray<int32_t>&>(endGroupCounts).At(i) : 0;
}

void RectWindows::ForgetLayout()
{
    while (endGroupCounts.Count() < 2)
        endGroupCounts.InsertAt(0, -1);
    endGroupCounts.At(0) = 0;
    endGroupCounts.At(1) = 0;
}

// Uses the same bits as innerEdges: 8 joins the pane to its right neighbour, 2 to the one below,
// 10 to both. Outside the grid it gives 0, so CanPaneSpan may ask about column or row -1.
int32_t RectWindows::GetPaneSpan(int32_t c, int32_t r)
{
    if (c < 0 || r < 0 || c >= columns || r >= rows)
        return 0;
    const int32_t v = int32_t(GetOptionValue(FirstPaneOption + 3 * (c + r * columns) + 2));
    return v == 1 ? 8 : v == 2 ? 2 : v == 3 ? 10 : 0;
}

// Follows the right joins along row r and the down joins along column c, and takes the rectangle
// they span. Joins held by panes inside that rectangle are not looked at. The range tests keep a
// join on the last column or row from leaving the grid.
PaneGroup RectWindows::GroupFrom(int32_t c, int32_t r)
{
    PaneGroup g;
    g.c0 = g.c1 = c;
    g.r0 = g.r1 = r;
    while (g.c1 < columns - 1 && (GetPaneSpan(g.c1, r) & 8))
        ++g.c1;
    while (g.r1 < rows - 1 && (GetPaneSpan(c, g.r1) & 2))
        ++g.r1;
    return g;
}

// Scans from the top left, so a chain is found from its head: with panes 0, 1 and 2 joined in a
// row, pane 2 is reported in the group 0 to 2 and not in 1 to 2. A join that reaches no neighbour
// forms no group.
bool RectWindows::FindGroup(int32_t c, int32_t r, PaneGroup& group)
{
    for (int32_t cc = 0; cc < columns; ++cc)
        for (int32_t rr = 0; rr < rows; ++rr) {
            if (GetPaneSpan(cc, rr) == 0)
                continue;
            const PaneGroup g = GroupFrom(cc, rr);
            if ((g.c1 > g.c0 || g.r1 > g.r0) && g.Covers(c, r)) {
                group = g;
                return true;
            }
        }
    return false;
}

// Tells which joins pane (c, r) may have without cutting into another group. A neighbour already
// grouped elsewhere refuses it, and so does a join of the pane above or to the left that would
// cross it.
void RectWindows::CanPaneSpan(int32_t c, int32_t r, bool& canRight, bool& canDown)
{
    canRight = canDown = false;
    if (!grid)
        return;
    canRight = columns > 1 && c < columns - 1;
    canDown = rows > 1 && r < rows - 1;
    PaneGroup own, other;
    const bool hasOwn = FindGroup(c, r, own);
    if (canRight && FindGroup(c + 1, r, other) && !(hasOwn && other.Same(own)))
        canRight = false;
    if (canDown && FindGroup(c, r + 1, other) && !(hasOwn && other.Same(own)))
        canDown = false;
    if (canRight && (GetPaneSpan(c, r - 1) & 2))
        canRight = false;
    if (canDown && (GetPaneSpan(c - 1, r) & 8))
        canDown = false;
    // Group extents are read from the first row and column alone, so a pane inside has no say in
    // them.
    if ((canRight || canDown) && hasOwn && c != own.c0 && r != own.r0)
        canRight = canDown = false;
}

// Returns a new box the caller must delete, or null if the pane has no frame. For the top left
// pane of a group it reaches to the group's last pane; for any other pane it covers that pane
// alone.
CornerBox3D* RectWindows::GetSashOpening(int32_t c, int32_t r)
{
    const int32_t p = c + r * columns;
    if (p < 0 || p >= paneFrames.Count() || !paneFrames.At(p))
        return nullptr;
    CornerBox3D* box = new (std::nothrow) CornerBox3D(paneFrames.At(p)->GetOpening());
    if (!box)
        return nullptr;
    PaneGroup g;
    if (FindGroup(c, r, g) && g.c0 == c && g.r0 == r) {
        const int32_t last = g.c1 + g.r1 * columns;
        if (last < paneFrames.Count() && paneFrames.At(last)) {
            box->Unite(paneFrames.At(last)->GetOpening());
        }
    }
    box->Normalise(true);
    return box;
}

void RectWindows::MakeUniformGrid()
{
    delete grid;
    grid = new (std::nothrow) PaneGrid(columns, rows);
}

// Column sizes come first and row sizes directly after. Surplus dims are fixed, not deleted.
void RectWindows::EnsurePaneSizeDims(int32_t columnCount, int32_t rowCount)
{
    while (GetDimCount() < columnCount + FirstPaneDim)
        AddDim(new (std::nothrow) PatternDim(GetDimCount(), 0, 50, kRwLength), 0);
    while (GetDimCount() < columnCount + rowCount + FirstPaneDim)
        AddDim(new (std::nothrow) PatternDim(GetDimCount(), 0, 197, kRwLength), 0);
    const int32_t used = columnCount + rowCount + FirstPaneDim;
    for (int32_t i = FirstPaneDim; i < GetDimCount(); ++i) {
        if (i < used)
            SetDimInput(i);
        else
            SetDimFixed(i, false);
    }
    // A dim can change its role with the layout: going from 2 to 3 columns turns the first row's
    // dim into the third column's. Caption and group are therefore set anew each time.
    for (int32_t i = FirstPaneDim; i < used; ++i) {
        const bool column = i < FirstPaneDim + columnCount;
        SetDimCaption(i, column ? 50 : 197);
        if (PatternDim* dim = GetDim(i))
            dim->group = column ? i - FirstPaneDim + 1 : i - columnCount - FirstPaneDim + 1;
    }
}

// Keeps three options per pane: sash kind, an angle from 0 to 90 and the join. The counts passed
// must equal the members columns and rows, because CanPaneSpan and FindGroup work from those.
void RectWindows::SetUpPaneOptions(int32_t columnCount, int32_t rowCount, bool reset)
{
    const int32_t panes = columnCount * rowCount;
    while (GetOptionCount() < panes * 3 + FirstPaneOption) {
        const int32_t at = GetOptionCount();
        AddOption(new (std::nothrow) PatternSelectOption(at, 0, 8182, kRwSashKinds), 0);
        AddOption(new (std::nothrow) PatternRealOption(at + 1, 45, 0, 90, 8187), 0);
        AddOption(new (std::nothrow) PatternSelectOption(at + 2, 0, 8222, kRwSpans), 0);
    }
    // Everything is shown first, so that panes hidden under an earlier layout or group come back
    // before the hiding below.
    ShowOptions(FirstPaneOption, GetOptionCount() - 1);
    for (int32_t i = panes * 3 + FirstPaneOption; i < GetOptionCount(); ++i)
        HideOption(i, 3);
    for (int32_t r = 0; r < rowCount; ++r)
        for (int32_t c = 0; c < columnCount; ++c) {
            const int32_t p = c + r * columnCount, b = FirstPaneOption + 3 * p;
            for (int32_t j = 0; j < 3; ++j)
                if (PatternOption* o = GetOption(b + j))
                    o->group = p + 1;
            bool canRight = false, canDown = false;
            CanPaneSpan(c, r, canRight, canDown);
            SetOptionChoices(b + 2, kRwSpans, false);
            if (reset) {
                GetOptionValue(b) = 0;
                GetOptionValue(b + 1) = 45;
                GetOptionValue(b + 2) = 0;
            } else {
                const int32_t v = int32_t(GetOptionValue(b + 2));
                const bool allowed = (v == 1 && canRight) || (v == 2 && canDown) ||
                                     (v == 3 && canRight && canDown);
                // A join that no longer fits, such as one to the right on what is now the last
                // column, is dropped.
                if (!allowed)
                    GetOptionValue(b + 2) = 0;
            }
            PaneGroup g;
            if (FindGroup(c, r, g)) {
                // Inside a group the join has no effect and is cleared. Panes in the group's first
                // row or column keep theirs, since GroupFrom builds the group from them.
                if (c != g.c0 && r != g.r0) {
                    HideOption(b, 3);
                    HideOption(b + 1, 3);
                    GetOptionValue(b + 2) = 0;
                } else if (c != g.c0 || r != g.r0) {
                    HideOption(b, 3);
                    HideOption(b + 1, 3);
                }
            }
            HideOption(b + 2, 3);
        }
}

// Turns the entered lengths into fractions and notes the first dim that fails in errorDim; later
// faults do not replace it.
void RectWindows::ReadPaneSizes()
{
    if (!grid || !(width > 0) || !(height > 0))
        return;
    for (int32_t r = 0; r < rows; ++r) {
        double left = 0;
        for (int32_t c = 0; c < columns; ++c) {
            PaneCell* cell = grid->Cell(c, r);
            if (!cell)
                continue;
            const double cw = GetDimValue(FirstPaneDim + c);
            const double rh = GetDimValue(FirstPaneDim + columns + r);
            // The row's top is found by adding up the cells above that contain the middle of this
            // column.
            const double x = left + cw / width / 2;
            double top = 0;
            for (int32_t rr = 0; rr < r; ++rr)
                for (int32_t cc = 0; cc < columns; ++cc) {
                    const PaneCell* above = grid->Cell(cc, rr);
                    if (above && above->left <= x && x <= above->right) {
                        top += above->bottom - above->top;
                        break;
                    }
                }
            const int32_t sash = int32_t(GetOptionValue(FirstPaneOption + 3 * (c + r * columns)));
            const double sashRoom = sash != 0 ? 2 * (sashWidth + sashBevel) : 0;
            if (errorDim == -1) {
                // With a frame width of 30, a bevel of 15 and a sash of 20 plus 10, an inner pane
                // needs more than 60, an outer one more than 90, and a sash adds another 60.
                double minimum = frameWidth + 2 * bevel + sashRoom;
                if (c == 0 || c == columns - 1)
                    minimum += frameWidth;
                if (minimum >= cw)
                    errorDim = FirstPaneDim + c;
            }
            if (errorDim == -1) {
                double minimum = frameWidth + 2 * bevel + sashRoom;
                if (r == 0 || r == rows - 1)
                    minimum += frameWidth;
                if (minimum >= rh)
                    errorDim = FirstPaneDim + columns + r;
            }
            // The last column and row take whatever is left. In a 1000 wide window with two
            // columns, an entry of 400 gives 0 to 0.4 and 0.4 to 1, and StorePaneSizes then shows
            // 600 for the second.
            const double right = c == columns - 1 ? 1 : left + cw / width;
            const double bottom = r == rows - 1 ? 1 : top + rh / height;
            cell->left = left;
            cell->top = top;
            cell->right = right;
            cell->bottom = bottom;
            cell->baseY = bottom;
            cell->centreX = (left + right) / 2;
            cell->fullWidth = RwFull(right - left);
            cell->fullHeight = RwFull(bottom - top);
            // Entries that add up to more than the window are caught here: 700 and 500 out of 1000
            // reach 1.2 at the second of three columns.
            if (errorDim == -1 && right > 1)
                errorDim = FirstPaneDim + c;
            if (errorDim == -1 && bottom > 1)
                errorDim = FirstPaneDim + columns + r;
            left = right;
        }
    }
}

// Writes the grid's fractions back as lengths. The last column and row are for display, as
// ReadPaneSizes derives them from the others.
void RectWindows::StorePaneSizes(bool rebuild)
{
    if (!grid)
        return;
    if (rebuild)
        grid->MakeUniform();
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const PaneCell* cell = grid->Cell(c, r);
            if (!cell)
                continue;
            const int32_t cd = FirstPaneDim + c, rd = FirstPaneDim + columns + r;
            const double cw = (cell->right - cell->left) * width;
            const double rh = (cell->bottom - cell->top) * height;
            if (c == columns - 1)
                SetDimDisplayValue(cd, cw);
            else
                SetDimInputValue(cd, cw);
            if (r == rows - 1)
                SetDimDisplayValue(rd, rh);
            else
                SetDimInputValue(rd, rh);
            // A pane that fills the window has no size of its own to enter. This must follow the
            // writes above so that the fixed state is the one that lasts.
            if (columns == 1 || cell->fullWidth)
                SetDimFixed(cd, false);
            if (rows == 1 || cell->fullHeight)
                SetDimFixed(rd, false);
        }
}

void RectWindows::MakePaneFrames()
{
    ReleasePanes();
    if (!grid)
        return;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            Point3D base;
            double pw = 0, ph = 0;
            grid->GetPanePlacement(c, r, width, height, base, pw, ph);
            int32_t open = 0;
            PaneGroup g;
            // Sides towards panes of the same group are left open, and they are then taken out of
            // the shared sides. For two panes joined in a row, the left one has open 8 and shared
            // 0.
            if (FindGroup(c, r, g))
                open = (r > g.r0 ? 1 : 0) | (r < g.r1 ? 2 : 0) | (c > g.c0 ? 4 : 0) | (c < g.c1 ? 8 : 0);
            const PaneCell* cell = grid->Cell(c, r);
            const int32_t shared = (cell ? cell->innerEdges : 0) & ~open;
            // A failed allocation is inserted too, as null, so that a frame's index stays c + r *
            // columns; GetSashOpening tests for it.
            paneFrames.InsertAt(new (std::nothrow) PictureFrameElement(
                                    this, base, pw, ph, depth, frameWidth, bevel, shared, open),
                                -1);
        }
}

bool RectWindows::CheckSillSlope()
{
    // The band's front edge drops by R tan A; a slope of a right angle or
    // more never meets the front plane.
    if (sillSlope >= 90) {
        sillCornerSlant = sillCorner;
        return false;
    }
    const double a = sillSlope / kRwDegrees;
    sillCornerSlant = sillCorner / std::cos(a);
    // The drop must not exceed the sill's thickness. With a corner of 40 and a thickness of 60, 45
    // degrees drops 40 and passes, while 60 degrees drops about 69.3 and fails.
    return -sillCorner * std::tan(a) >= -sillThickness;
}

void RectWindows::Calculate(int32_t)
{
    errorDim = -1;
    // The old grid is set aside until the new counts are known. Clearing the member keeps
    // MakeUniformGrid from deleting it a first time before the delete below.
    PaneGrid* kept = grid;
    grid = nullptr;
    ReleasePanes();
    EnsureSetUp();
    width = GetDimValue(0);
    height = GetDimValue(1);
    columns = ColumnOption();
    rows = RowOption();
    depth = GetDimValue(2);
    frameWidth = GetDimValue(3);
    bevel = GetDimValue(4);
    sashWidth = GetDimValue(5);
    sashBevel = GetDimValue(6);
    sillLength = GetDimValue(7);
    sillThickness = GetDimValue(8);
    sillDepth = GetDimValue(9);
    sillCorner = GetDimValue(10);
    sillSlope = std::fabs(GetDimValue(11));
    sillRearOffset = std::fabs(GetDimValue(12));
    sillOnFront = GetOptionValue(2) == 0;
    cornerStyle = int32_t(GetOptionValue(3));
    if (sillLength == PatternDim::ChoiceBase)
        sillLength = width;
    sillCornerSlant = sillCorner;
    // Set before the panes are read, so a sill fault takes precedence over a pane fault. The slope
    // is ignored when there is no sill.
    if (sillLength != 0 && sillThickness != 0 && sillDepth != 0 && sillSlope != 0 && !CheckSillSlope())
        errorDim = 11;
    layoutChanged = StoredLayout(0) != columns || StoredLayout(1) != rows;
    if (!layoutChanged && kept && kept->columns == columns && kept->rows == rows)
        grid = kept;
    else
        delete kept;
    // The grid must exist before the pane options are set up: without one CanPaneSpan refuses
    // every join and all of them would be cleared.
    if (!grid)
        MakeUniformGrid();
    EnsurePaneSizeDims(columns, rows);
    SetUpPaneOptions(columns, rows, layoutChanged != 0);
    // After a change of layout the dims still hold sizes of the former one, so they are not read;
    // the even split is written to them instead.
    if (!layoutChanged)
        ReadPaneSizes();
    StorePaneSizes(layoutChanged != 0);
    while (endGroupCounts.Count() < 2)
        endGroupCounts.InsertAt(0, -1);
    endGroupCounts.At(0) = columns;
    endGroupCounts.At(1) = rows;

    const double w = width, h = height, d = depth, l = sillLength, t = sillThickness;
    const double o = sillRearOffset, s = sillDepth, r = sillCorner;
    // Points 0 to 7 are the window's corners, front face first, and 8 to 19 belong to the sill.
    // The sill starts behind the rear face by its offset: with depth 60, sill depth 120 and no
    // offset it runs from z = -30 to 90.
    points[0] = Point3D(-w / 2, h, d / 2);
    points[1] = Point3D(w / 2, h, d / 2);
    points[2] = Point3D(-w / 2, 0, d / 2);
    points[3] = Point3D(w / 2, 0, d / 2);
    for (int32_t i = 0; i < 4; ++i)
        points[4 + i] = Point3D(points[i].x, points[i].y, -d / 2);
    points[8] = Point3D(-l / 2, 0, -(d / 2 + o));
    points[9] = Point3D(l / 2, 0, -(d / 2 + o));
    points[10] = Point3D(-l / 2, -t, -(d / 2 + o));
    points[11] = Point3D(l / 2, -t, -(d / 2 + o));
    for (int32_t i = 0; i < 4; ++i)
        points[12 + i] = points[8 + i] + Point3D(0, 0, o + s);
    points[16] = points[12] + Point3D(r, 0, -r);
    points[17] = points[13] + Point3D(-r, 0, -r);
    points[18] = points[14] + Point3D(r, 0, -r);
    points[19] = points[15] + Point3D(-r, 0, -r);
    points[28] = Point3D(-l / 2, 0, d / 2);
    points[29] = Point3D(l / 2, 0, d / 2);
    // Lowers the sill's upper front edge alone. It comes after points 16 and 17 were taken from
    // that edge, so these keep the undropped height.
    if (sillSlope > 0 && sillSlope < 90) {
        const double drop = r * std::tan(sillSlope / kRwDegrees);
        points[12].y -= drop;
        points[13].y -= drop;
    }
    MakePaneFrames();
    static const int32_t order[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 10, 11, ListEnd};
    SetDimOrder(order, true);
}

// Returns the index of the dim at fault or -1. Faults noted by Calculate come before the plain
// comparisons below.
int32_t RectWindows::CheckDims(int32_t)
{
    Calculate(0);
    // A window needs a size before its panes can be laid out.
    if (!(width > 0))
        return 0;
    if (!(height > 0))
        return 1;
    if (errorDim >= 0)
        return errorDim;
    if (2 * frameWidth > width || 2 * frameWidth > height)
        return 3;
    if (2 * bevel > depth)
        return 4;
    if (sillLength != 0 && width > sillLength)
        return 7;
    if (sillDepth != 0 && depth > sillDepth)
        return 9;
    // The corner must fit in the part of the sill beyond the window's depth: a sill depth of 120
    // and a depth of 60 allow up to 60.
    if (cornerStyle == 2 && HasSill() && sillCorner > sillDepth - depth)
        return 10;
    return -1;
}
