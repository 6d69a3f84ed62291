/*
 * Builds the option pages for the viewer and OpenGL settings and runs the dialog that shows four
 * of them. Small helpers make grid cells bound to a variable, and a page's BuildRows strings them
 * into rows. Two pages edit a private working copy, m_work, and write it to the target in Accept;
 * the other three edit the target itself and keep m_backup, which OnCancel copies back.
 * RunViewerSettingsDialog opens its pages on one shared ViewerInfo, so what a page writes back,
 * and when, matters to its neighbours. It snapshots some values before the pages exist and
 * compares them after a successful run.
 */
#include "views/settings/ViewerOptionPages.h"

#include <initializer_list>
#include <new>

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "gui/dataviews/ChoiceCells.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/OptionRealCell.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dataviews/ValueListCell.h"
#include "gui/dialogs/StandardPropertyDialog.h"

namespace {

// One entry of a list whose stored values are not simply 0, 1, 2 and so on. The value is what
// lands in the settings, so the texts can be reordered freely while the numbers must stay as they
// are.
struct Choice
{
    int32_t value;
    int32_t textId;              // 0: the literal
    const char16_t* literal;
};

// A non-zero textId wins and the literal is then never read, which is why those entries carry
// nullptr. {4, 0, u"4MB"} shows its literal, the same in every language.
VokText ChoiceText(const Choice& c)
{
    return c.textId ? VokText(UiText(c.textId)) : VokText(c.literal);
}

VokText Ui(int32_t id)
{
    return VokText(UiText(id));
}

// A list of texts whose positions are the values.
ValueListCell* ListCell(MultiBox* grid, int32_t* variable, std::initializer_list<int32_t> texts)
{
    // nothrow gives null instead of an exception when memory runs out, and the null is returned to
    // the caller.
    ValueListCell* cell = new (std::nothrow) ValueListCell(grid, variable, -1);
    if (!cell)
        return nullptr;
    int32_t position = 0;
    // The position is the stored value: {65, 66} stores 0 for text 65 and 1 for text 66. Inserting
    // or swapping texts therefore changes the meaning of settings already saved; append new ones
    // at the end.
    for (int32_t id : texts)
        cell->AddChoice(Ui(id), position++);
    // The qualified name calls DataStore's own Load and bypasses any override in the cell class.
    // It runs after the last AddChoice, so the choices are in place by then.
    cell->DataStore::Load();
    return cell;
}

// Like ListCell, but each choice brings its own value, for settings with gaps such as 2, 4, 8, 16
// or with an unset marker.
ValueListCell* ChoicesCell(MultiBox* grid, int32_t* variable, std::initializer_list<Choice> list)
{
    ValueListCell* cell = new (std::nothrow) ValueListCell(grid, variable, -1);
    if (!cell)
        return nullptr;
    for (const Choice& c : list)
        cell->AddChoice(ChoiceText(c), c.value);
    cell->DataStore::Load();
    return cell;
}

// Stores 0 for the first text and 1 for the second.
ValueListCell* YesNo(MultiBox* grid, int32_t* variable)
{
    return ListCell(grid, variable, {65, 66});
}

// The same 0 and 1 as YesNo under other texts, so the two can be exchanged without touching stored
// values.
ValueListCell* ViewerListA(MultiBox* grid, int32_t* variable)
{
    return ListCell(grid, variable, {184, 3208});
}

// Number of decimals from the database setup, or 2 while no database is open. The second result of
// GetDecimalPlaces is dropped.
int32_t SetupDecimals()
{
    VokDatabase* db = VokDatabase::Get();
    int32_t n = 2, most = 4;
    if (db)
        db->setup.GetDecimalPlaces(n, most);
    return n;
}

// A negative decimals argument means "take the default": 0 for the minimum, and for the maximum
// the setup's decimals but at least 1. With a setup of 0 decimals the cell still gets 1, while
// scaleFactor passes 1 and 4 and ignores the setup.
RealCell* Real(MultiBox* grid, double* variable, double minimum, double maximum,
               int32_t minDecimals = -1, int32_t maxDecimals = -1)
{
    const int32_t d = SetupDecimals();
    return new (std::nothrow) RealCell(grid, variable, minimum, maximum,
                                       minDecimals < 0 ? 0 : minDecimals,
                                       maxDecimals < 0 ? (d > 0 ? d : 1) : maxDecimals, false,
                                       -1);
}

// A real number cell with named values beside the free entry. A named value may lie outside
// minimum and maximum, as kUnset does for a cell that starts at 0.
OptionRealCell* OptionReal(MultiBox* grid, double* variable, double minimum, double maximum,
                           std::initializer_list<std::pair<VokText, double>> options,
                           int32_t decimals = -1)
{
    // The setup's decimals are raised to at least 1 here too, but an explicit 0 is kept; the
    // texture threshold uses that to get whole numbers.
    const int32_t d = decimals < 0 ? (SetupDecimals() > 0 ? SetupDecimals() : 1) : decimals;
    OptionRealCell* cell =
        new (std::nothrow) OptionRealCell(grid, variable, minimum, maximum, 0, d, false, -1);
    if (!cell)
        return nullptr;
    for (const auto& option : options)
        cell->AddChoice(option.first, option.second);
    cell->DataStore::Load();
    return cell;
}

// A factor from 1/10 to 10 by named steps.
OptionRealCell* Multiplier(MultiBox* grid, double* variable, bool tenTimes, bool noneFirst,
                           const char16_t* half)
{
    // The limits 0.01 to 100 are wider than the named steps, so factors between or beyond the
    // steps fit as well.
    OptionRealCell* cell = new (std::nothrow) OptionRealCell(grid, variable, 0.01, 100, 0, 5,
                                                             false, -1);
    if (!cell)
        return nullptr;
    // The value 0 lies below the cell's minimum of 0.01 and is offered only as this named choice.
    // glideTurnFactor is the one factor that asks for it.
    if (noneFirst)
        cell->AddChoice(Ui(184), 0.0);
    cell->AddChoice(VokText(u"x 1/10"), 0.1);
    cell->AddChoice(VokText(u"x 1/5"), 0.2);
    // The caller supplies the text for 0.5 because it differs between factors; the value is the
    // same.
    cell->AddChoice(VokText(half), 0.5);
    cell->AddChoice(Ui(1604), 1.0);
    cell->AddChoice(VokText(u"x 2"), 2.0);
    cell->AddChoice(VokText(u"x 5"), 5.0);
    if (tenTimes)
        cell->AddChoice(VokText(u"x 10"), 10.0);
    cell->DataStore::Load();
    return cell;
}

// Choosing an entry with this value puts the length back to unset, so that accessors such as
// ViewerInfo::TextHeight return the unit system's default instead of a stored number.
const double kUnset = ViewerInfo::UnsetReal;

} // namespace

// ---- OpenGLAdvancedOptions ---------------------------------------------------

OpenGLAdvancedOptions::OpenGLAdvancedOptions(PropertyDialog* dialog, OpenGLInfo* target)
    : MultiViewPage(dialog, UiText(1835)), m_target(target)
{
    // Without a target the working copy keeps its constructed values, and Accept has nowhere to
    // write them.
    if (m_target)
        m_work.CopyFrom(*m_target);
}

void OpenGLAdvancedOptions::BuildRows()
{
    // The cells point into m_work, so edits reach the target only through Accept, and a cancel
    // needs no undo on this page.
    MultiBox* g = Grid();
    AddHeading(Ui(1994));
    AddRow(Ui(5962), YesNo(g, &m_work.overlayBuffers));
    AddRow(Ui(6646), YesNo(g, &m_work.overlayRestore));
    AddHeading(Ui(5988));
    AddRow(Ui(5990), ListCell(g, &m_work.modelDetail, {5989, 5990}));
    AddRow(Ui(6647), YesNo(g, &m_work.meshAcceleration));
    AddRow(Ui(7879), YesNo(g, &m_work.textureCompression));
    AddRow(Ui(9496), ChoicesCell(g, &m_work.linePatternUse, {{0, 4209, nullptr}, {1, 5990, nullptr}}));
    AddHeading(Ui(6744));
    AddRow(Ui(6745), ListCell(g, &m_work.strokeText, {1604, 6743}));
    AddRow(Ui(6838), YesNo(g, &m_work.normalRepair));
    AddRow(Ui(9078), YesNo(g, &m_work.offScreenCopy));
    AddHeading(Ui(5724));
    AddRow(Ui(5725), YesNo(g, &m_work.glTrace));
}

void OpenGLAdvancedOptions::OnCellChanged(int32_t)
{
    // Row 2 is overlayRestore, counting the heading as row 0 and overlayBuffers as row 1. The
    // number is fixed, so a row added or moved above it needs a matching change here.
    SetRowEnabled(2, m_work.overlayBuffers != 0);
}

int32_t OpenGLAdvancedOptions::Accept()
{
    // The base class goes first; a non-zero result means the page is refused, and the target must
    // then stay untouched.
    const int32_t refused = MultiViewPage::Accept();
    if (refused)
        return refused;
    if (m_target)
        m_target->CopyFrom(m_work);
    return 0;
}

// ---- OpenGLViewerOptions -----------------------------------------------------

OpenGLViewerOptions::OpenGLViewerOptions(PropertyDialog* dialog, ViewerInfo* target, int32_t form)
    : MultiViewPage(dialog, UiText(8480)), m_target(target), m_form(form)
{
    if (m_target)
        m_work.CopyFrom(*m_target);
    // The memory list ends at 512, so a larger stored value is brought down to an entry that
    // exists: 1024 becomes 512. The unset marker is negative and passes unchanged. Accepting the
    // page writes the lowered value back even if the user did not touch the row.
    if (m_work.textureMemory > 512)
        m_work.textureMemory = 512;
    // The threshold is an integer in the settings but its cell edits a double, so the page works
    // on m_threshold and converts back in Accept.
    m_threshold = m_work.textureThreshold;
}

void OpenGLViewerOptions::BuildRows()
{
    MultiBox* g = Grid();
    // Cells are bound to the working copy rather than the target; a field given a row here must
    // also be listed in CopyPageFields, or its edits are lost.
    ViewerInfo& v = m_work;
    AddHeading(Ui(1860));
    AddRow(Ui(8831), YesNo(g, &v.hoverTracking));
    AddRow(Ui(6172), ViewerListA(g, &v.overrideSwitch));
    AddRow(Ui(6180), ViewerListA(g, &v.gradedBackground));
    AddRow(Ui(5893), Real(g, &v.wheelZoomStep, 0.1, 2.0));
    AddRow(Ui(5914), ViewerListA(g, &v.fillRubberBand));
    AddRow(Ui(6064), ChoicesCell(g, &v.focusMarking, {{0, 38, nullptr}, {1, 1384, nullptr},
                                                      {2, 6065, nullptr}, {3, 6066, nullptr},
                                                      {4, 5425, nullptr}}));
    AddRow(Ui(6501), OptionReal(g, &v.textHeight, 0, 2147483647.0, {{Ui(1604), kUnset}}));
    AddRow(Ui(9209), new (std::nothrow) IntCell(g, &v.dragPreviewLimit, 0, 0, -1));
    AddHeading(Ui(5898));
    AddRow(Ui(5907), Real(g, &v.angleStep, 0, 360));
    AddRow(Ui(6466), ViewerListA(g, &v.alwaysTakeAngle));
    AddRow(Ui(6883), ViewerListA(g, &v.relativeAngleSnap));
    AddRow(Ui(6467), OptionReal(g, &v.square90Length, 0, 2147483647.0, {{Ui(44), kUnset}}));
    // The stored values are the numbers in front, not list positions: the third choice stores 8.
    AddRow(Ui(1014), ChoicesCell(g, &v.aperture, {{2, 8036, nullptr}, {4, 4554, nullptr},
                                                  {8, 1604, nullptr}, {16, 5640, nullptr},
                                                  {24, 4553, nullptr}, {48, 997, nullptr}}));
    AddRow(Ui(6701), ChoicesCell(g, &v.highlightWidth, {{0, 184, nullptr}, {1, 2009, nullptr},
                                                        {3, 3634, nullptr}, {5, 2035, nullptr}}));
    AddRow(Ui(1834), ViewerListA(g, &v.delayedPicking));
    // Other forms leave out the navigation and video rows. Accept still copies those fields, with
    // the values they had when the page was constructed.
    if (m_form == FullForm) {
        AddHeading(Ui(5878));
        AddRow(Ui(5908), new (std::nothrow) IntCell(g, &v.lowerFrameRate, 0, 1000, -1));
        AddRow(Ui(7250), new (std::nothrow) IntCell(g, &v.upperFrameRate, 0, 1000, -1));
        AddRow(Ui(5934), ViewerListA(g, &v.invertVertical));
        AddRow(Ui(7190), ListCell(g, &v.navigationMode, {1585, 7187, 7189, 7249}));
        AddRow(Ui(7251), ViewerListA(g, &v.collisionTest));
        AddRow(Ui(9405), ChoicesCell(g, &v.overviewSize, {{0, 184, nullptr}, {64, 5023, nullptr},
                                                          {128, 5641, nullptr},
                                                          {256, 5640, nullptr},
                                                          {512, 358, nullptr}}));
        AddRow(Ui(9406), ViewerListA(g, &v.overviewWithShift));
        AddRow(Ui(7252), Multiplier(g, &v.accelerationFactor, true, false, u"x 1/2\u00bb"));
        AddRow(Ui(7254), Multiplier(g, &v.thirdRateFactor, true, false, u"x 1/2\u00bb"));
        AddRow(Ui(7263), Multiplier(g, &v.glideTurnFactor, false, true, u"x 1/2\u00bb"));
        AddRow(Ui(7255), Multiplier(g, &v.boostFactor, true, false, u"x 1/2"));
        AddHeading(Ui(8742));
        AddRow(Ui(8743), ChoicesCell(g, &v.videoChoice, {{0, 8744, nullptr}, {1, 8745, nullptr}}));
        AddRow(Ui(8746), new (std::nothrow) IntSpinCell(g, &v.videoWidth, 0, 2048, 128, -1));
        AddRow(Ui(8747), new (std::nothrow) IntSpinCell(g, &v.videoRate, 1, 60, 5, -1));
    }
    AddHeading(Ui(6963));
    AddRow(Ui(6968), ChoicesCell(g, &v.textureFormat, {{0, 6969, nullptr}, {1, 6970, nullptr},
                                                       {2, 6971, nullptr}}));
    // Sizes are literals with textId 0. The last choice stores UnsetInt in place of a size.
    AddRow(Ui(6884), ChoicesCell(g, &v.textureMemory,
                                 {{0, 184, nullptr}, {4, 0, u"4MB"}, {8, 0, u"8MB"},
                                  {16, 0, u"16MB"}, {32, 0, u"32MB"}, {64, 0, u"64MB"},
                                  {128, 0, u"128MB"}, {256, 0, u"256MB"}, {512, 0, u"512MB"},
                                  {ViewerInfo::UnsetInt, 553, nullptr}}));
    AddRow(Ui(6972), ChoicesCell(g, &v.textureTile,
                                 {{64, 0, u"64"}, {128, 0, u"128"}, {256, 0, u"256"},
                                  {512, 0, u"512"}, {1024, 0, u"1024"}, {2048, 0, u"2048"},
                                  {4096, 0, u"4096"}, {ViewerInfo::UnsetInt, 553, nullptr}}));
    // Zero decimals keep the entry whole, which suits the conversion to an integer in Accept. The
    // named choices are 0, 64, 128 and 255.
    AddRow(Ui(6964), OptionReal(g, &m_threshold, 0, 255,
                                {{Ui(184), 0}, {Ui(4554), 64}, {Ui(5641), 128}, {Ui(4553), 255}},
                                0));
    AddRow(Ui(6965), ChoicesCell(g, &v.textureFilter, {{0, 4554, nullptr}, {255, 4553, nullptr}}));
}

// Copies only this page's share of the record. The target is also edited directly by the other
// pages of the dialog, and m_work holds their fields as they were at construction. A full CopyFrom
// would put those old values back, undoing for example a new farLength, colour or paper colour.
// The trailing numbers match the field numbers in ViewerInfo, and the gaps are the fields left
// alone.
void OpenGLViewerOptions::CopyPageFields(const ViewerInfo& f, ViewerInfo& t)
{
    t.angleStep = f.angleStep;                    // 1
    t.square90Length = f.square90Length;          // 2
    t.alwaysTakeAngle = f.alwaysTakeAngle;        // 3
    t.delayedPicking = f.delayedPicking;          // 4
    t.relativeAngleSnap = f.relativeAngleSnap;    // 5
    t.wheelZoomStep = f.wheelZoomStep;            // 6
    t.lowerFrameRate = f.lowerFrameRate;          // 7
    t.upperFrameRate = f.upperFrameRate;          // 8
    t.fillRubberBand = f.fillRubberBand;          // 9
    t.highlightWidth = f.highlightWidth;          // 10
    t.invertVertical = f.invertVertical;          // 12
    t.overviewWithShift = f.overviewWithShift;    // 13
    t.navigationMode = f.navigationMode;          // 14
    t.collisionTest = f.collisionTest;            // 15
    t.overviewSize = f.overviewSize;              // 16
    t.navigationSpeed = f.navigationSpeed;        // 17
    t.accelerationFactor = f.accelerationFactor;  // 18
    t.boostFactor = f.boostFactor;                // 19
    t.thirdRateFactor = f.thirdRateFactor;        // 20
    t.glideTurnFactor = f.glideTurnFactor;        // 21
    t.focusMarking = f.focusMarking;              // 24
    t.hoverTracking = f.hoverTracking;            // 25
    t.overrideSwitch = f.overrideSwitch;          // 28
    t.gradedBackground = f.gradedBackground;      // 30
    t.aperture = f.aperture;                      // 40
    t.videoWidth = f.videoWidth;                  // 41
    t.videoRate = f.videoRate;                    // 42
    t.videoChoice = f.videoChoice;                // 43
    t.textHeight = f.textHeight;                  // 44
    t.textureMemory = f.textureMemory;            // 53
    t.textureFormat = f.textureFormat;            // 54
    t.textureThreshold = f.textureThreshold;      // 55
    t.textureFilter = f.textureFilter;            // 56
    t.textureTile = f.textureTile;                // 57
    t.dragPreviewLimit = f.dragPreviewLimit;      // 59
}

int32_t OpenGLViewerOptions::Accept()
{
    const int32_t refused = MultiViewPage::Accept();
    if (refused)
        return refused;
    // Must come after the base Accept and before the copy, since CopyPageFields takes the
    // threshold from m_work. The cast drops any fraction: 128.0 becomes 128.
    m_work.textureThreshold = static_cast<int32_t>(m_threshold);
    // This page writes to the record in memory only; RunViewerSettingsDialog saves the file
    // afterwards.
    if (m_target)
        CopyPageFields(m_work, *m_target);
    return 0;
}

// ---- ViewerOptions -----------------------------------------------------------

ViewerOptions::ViewerOptions(PropertyDialog* dialog, ViewerInfo* target)
    : MultiViewPage(dialog, UiText(146)), m_target(target)
{
    // The backup covers the whole record, not just this page's rows, because OnCancel restores
    // with CopyFrom.
    if (m_target)
        m_backup.CopyFrom(*m_target);
}

void ViewerOptions::BuildRows()
{
    if (!m_target)
        return;
    MultiBox* g = Grid();
    ViewerInfo& v = *m_target;
    // The unit defaults of the length pair, shown beside their unset choice.
    const double lower = v.pairLower, upper = v.pairUpper;
    // LengthPair returns the defaults only while the stored pair is unset, so both fields are
    // unset for the one call and then restored. The restore has to precede the rows below, whose
    // cells are bound to these same two fields.
    v.pairLower = v.pairUpper = kUnset;
    double d1 = 0, d2 = 0;
    v.LengthPair(d1, d2);
    v.pairLower = lower;
    v.pairUpper = upper;
    VokDatabase* db = VokDatabase::Get();
    const bool imperial = db && db->setup.IsImperial();
    // Appends the default length in brackets to text 1604, so the user sees which length the unset
    // choice stands for. The length follows the setup's decimals and unit system; without a
    // database it is formatted as non-imperial.
    auto withDefault = [imperial](double d) {
        VokText length;
        length.SetFeetInches(d, 0, SetupDecimals(), false, imperial, imperial);
        VokText text(UiText(1604));
        text.AppendFormat(u" (%s)", length.CStr());
        return text;
    };
    AddHeading(Ui(1860));
    AddRow(Ui(6174), OptionReal(g, &v.farLength, 1, 2147483647.0, {{Ui(1604), kUnset}}));
    AddRow(Ui(8281), new (std::nothrow) IntSpinCell(g, &v.symbolSize, 16, 512, 16, -1));
    AddHeading(Ui(1102));
    // The choice shows the default d1 but stores kUnset, so the length keeps following the unit
    // system instead of being fixed at today's number.
    AddRow(Ui(7854), OptionReal(g, &v.pairLower, 0, 0, {{withDefault(d1), kUnset}}));
    AddRow(Ui(7855), OptionReal(g, &v.pairUpper, 0, 0, {{withDefault(d2), kUnset}}));
    AddHeading(Ui(3762));
    AddRow(Ui(5978), OptionReal(g, &v.markerLength, 0, 0, {{Ui(1604), kUnset}}));
    AddRow(Ui(6063), Real(g, &v.scaleFactor, 0, 2147483647.0, 1, 4));
    AddRow(Ui(5981), OptionReal(g, &v.snapLength, 0, 2147483647.0, {{Ui(1604), kUnset}}));
}

int32_t ViewerOptions::Accept()
{
    const int32_t refused = MultiViewPage::Accept();
    if (refused)
        return refused;
    // The cells have already written into the target, so nothing is copied here; only the file is
    // brought up to date.
    if (m_target)
        SaveViewerSettings(*m_target);
    return 0;
}

int32_t ViewerOptions::OnCancel()
{
    // Puts back the record as it was when the page was constructed. That includes fields edited on
    // other pages sharing the target, so it must not run for one page while the others' edits are
    // to be kept.
    if (m_target)
        m_target->CopyFrom(m_backup);
    return 0;
}

// ---- ColourOptions -----------------------------------------------------------

ColourOptions::ColourOptions(PropertyDialog* dialog, ViewerInfo* target)
    : MultiViewPage(dialog, UiText(1423)), m_target(target)
{
    if (m_target)
        m_backup.CopyFrom(*m_target);
}

void ColourOptions::BuildRows()
{
    if (!m_target)
        return;
    MultiBoxColumn columns[2];
    columns[0].width = 55;
    columns[1].width = 45;
    columns[1].title = Ui(520);
    Grid()->SetColumns(columns, 2);
    struct Group
    {
        int32_t heading;
        std::initializer_list<int32_t> ids;
    };
    // Each entry is a heading text and the colour ids below it, in display order: 603 is
    // deliberately listed before 602. The braced lists live as long as this array; a Group copied
    // beyond this function would refer to lists that are gone.
    const Group groups[] = {{1860, {100, 101, 102, 103}},
                            {6531, {500, 501, 502, 503}},
                            {6737, {600, 601, 603, 602, 604, 605, 606}},
                            {6532, {400, 401}},
                            {808, {200, 201, 204, 202, 203}},
                            {6533, {300, 302, 301}}};
    for (const Group& group : groups) {
        AddHeading(Ui(group.heading));
        // An id without an entry in the colour table gets no row. The cell is bound to the
        // ColourObject's own colour, so a change takes effect in the target at once.
        for (int32_t id : group.ids)
            if (ColourObject* colour = m_target->FindColour(id))
                AddRow(colour->name, new (std::nothrow) ColourCell(Grid(), &colour->colour, -1));
    }
}

int32_t ColourOptions::Accept()
{
    const int32_t refused = MultiViewPage::Accept();
    if (refused)
        return refused;
    if (m_target)
        SaveViewerSettings(*m_target);
    return 0;
}

int32_t ColourOptions::OnCancel()
{
    if (m_target)
        m_target->CopyFrom(m_backup);
    return 0;
}

// ---- PaperColourOptions ------------------------------------------------------

PaperColourOptions::PaperColourOptions(PropertyDialog* dialog, ViewerInfo* target)
    : MultiViewPage(dialog, UiText(9447)), m_target(target)
{
    if (m_target)
        m_backup.CopyFrom(*m_target);
}

void PaperColourOptions::BuildRows()
{
    if (!m_target)
        return;
    MultiBox* g = Grid();
    MultiBoxColumn columns[3];
    columns[0].width = 30;
    columns[0].title = Ui(2098);
    columns[1].width = 30;
    columns[1].title = Ui(3352);
    columns[2].width = 40;
    columns[2].title = Ui(6675);
    g->SetColumns(columns, 3);
    // The line style names are gathered once and offered in each row's third column.
    DynPtrArray<VokText> styles(true);
    m_target->ListStyleNames(StyleKindLine, styles, true);
    // The list may be shorter than 256; a longer one is cut there, as only 256 CAD colour numbers
    // exist.
    const int32_t count = m_target->paperColours.Count() < ViewerInfo::PaperColourCount
                              ? m_target->paperColours.Count()
                              : ViewerInfo::PaperColourCount;
    for (int32_t n = 0; n < count; ++n) {
        PaperColour* entry = m_target->paperColours.Items()[n];
        if (!entry)
            continue;
        // The row number comes from the grid and not from n, because skipped entries and the
        // grid's own rows can make the two differ.
        const int32_t row = g->InsertRows(-1, 1);
        VokText number;
        number.Format(u"%i", n);
        g->SetCell(0, row, new (std::nothrow) StaticTextCell(g, number.CStr()));
        // The entry holds an integer and the cell edits a double, so column 1 works on m_values[n]
        // and OnCellChanged carries it back. The line style in column 2 is bound to the entry
        // directly.
        m_values[n] = entry->colourNumber;
        OptionRealCell* colour =
            new (std::nothrow) OptionRealCell(g, &m_values[n], 0, 255, 0, 0, false, -1);
        if (colour) {
            // 256 lies just outside the cell's range of 0 to 255 and means that the object keeps
            // its own colour.
            colour->AddChoice(Ui(7626), 256);
            colour->DataStore::Load();
        }
        g->SetCell(1, row, colour);
        g->SetCell(2, row, new (std::nothrow) TextSelectionCell(g, &entry->lineStyle, styles,
                                                               false, -1));
        // One past the last index filled, not the number of rows: if only entry 3 of 256 is null,
        // there are 255 rows and m_rows is 256. OnCellChanged relies on this to reach the last
        // entry.
        m_rows = n + 1;
    }
}

// Carries all colour numbers from m_values into the entries, whichever cell changed. Null entries
// are passed over just as in BuildRows, where their m_values were not set.
void PaperColourOptions::OnCellChanged(int32_t)
{
    for (int32_t n = 0; m_target && n < m_rows && n < m_target->paperColours.Count(); ++n)
        if (PaperColour* entry = m_target->paperColours.Items()[n])
            entry->colourNumber = static_cast<int32_t>(m_values[n]);
}

int32_t PaperColourOptions::Accept()
{
    const int32_t refused = MultiViewPage::Accept();
    if (refused)
        return refused;
    // Repeats the transfer after the base Accept, so that the entries agree with m_values before
    // the file is written. The argument is not used.
    OnCellChanged(-1);
    if (m_target)
        SaveViewerSettings(*m_target);
    return 0;
}

int32_t PaperColourOptions::OnCancel()
{
    if (m_target)
        m_target->CopyFrom(m_backup);
    return 0;
}

// ---- the dialog ----------------------------------------------------------------

bool RunViewerSettingsDialog(Window* parent, ViewerSettingsChanges* changes)
{
    VokDatabase* db = VokDatabase::Get();
    ViewerInfo* viewer = db ? db->viewer : nullptr;
    if (!viewer)
        return false;
    // The old values are taken before any page is constructed, because several pages write
    // straight into the viewer record and nothing would be left to compare with.
    const double farBefore = viewer->farLength;
    const double markerBefore = viewer->markerLength, scaleBefore = viewer->scaleFactor;
    DynArray<int32_t> numbersBefore;
    DynPtrArray<VokText> stylesBefore(true);
    for (int32_t n = 0; n < viewer->paperColours.Count(); ++n) {
        const PaperColour* entry = viewer->paperColours.Items()[n];
        // Numbers and style names are copied out, since the PaperColour objects themselves are
        // edited in place. A null entry counts as 256 with an empty style, the values of a fresh
        // PaperColour.
        numbersBefore.InsertAt(entry ? entry->colourNumber : 256, -1);
        stylesBefore.InsertAt(new VokText(entry ? entry->lineStyle : VokText()), -1);
    }
    StandardPropertyDialog dialog(parent, UiText(8480), 0, true, true, u"Viewer Settings");
    dialog.SetMinimumSize(SIZE{130, 190});
    // All pages are constructed before the dialog runs, so their working copies and backups start
    // from the same state of the record.
    dialog.AddPage(new (std::nothrow) OpenGLViewerOptions(&dialog, viewer,
                                                          OpenGLViewerOptions::FullForm), 0);
    dialog.AddPage(new (std::nothrow) ViewerOptions(&dialog, viewer), 0);
    dialog.AddPage(new (std::nothrow) ColourOptions(&dialog, viewer), 0);
    dialog.AddPage(new (std::nothrow) PaperColourOptions(&dialog, viewer), 0);
    if (!dialog.Run(true) || !dialog.AllPagesAccepted())
        return false;
    if (changes) {
        // An exact comparison is enough, as an untouched field keeps its value. Going from unset
        // to a typed length counts as a change even if that length equals the default.
        changes->farLength = viewer->farLength != farBefore;
        changes->markerOrScale =
            viewer->markerLength != markerBefore || viewer->scaleFactor != scaleBefore;
        // A different count settles the question, and the loop is then skipped; otherwise both
        // lists have the same length and one index fits both. The loop stops at the first
        // difference in colour number or line style.
        changes->paperColours = viewer->paperColours.Count() != numbersBefore.Count();
        for (int32_t n = 0; !changes->paperColours && n < numbersBefore.Count(); ++n) {
            const PaperColour* entry = viewer->paperColours.Items()[n];
            changes->paperColours = !entry || entry->colourNumber != numbersBefore.At(n) ||
                                    !entry->lineStyle.Equals(*stylesBefore.Items()[n]);
        }
    }
    // Needed although three pages save in their own Accept: the first page only updates the record
    // in memory, and this writes the final state with its fields included.
    SaveViewerSettings(*viewer);
    return true;
}
