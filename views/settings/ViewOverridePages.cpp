#include "views/settings/ViewOverridePages.h"

#include <initializer_list>
#include <new>

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "gui/dataviews/ChoiceCells.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dataviews/ValueListCell.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "views/settings/ViewerOptionPages.h"

namespace {

VokText OverrideText(int32_t id)
{
    return VokText(UiText(id));
}

struct OverrideChoice
{
    int32_t value;
    VokText name;
};

ValueListCell* OverrideChoices(MultiBox* grid, int32_t* variable, std::initializer_list<OverrideChoice> list)
{
    ValueListCell* cell = new (std::nothrow) ValueListCell(grid, variable, -1);
    if (!cell)
        return nullptr;
    for (const OverrideChoice& c : list)
        cell->AddChoice(c.name, c.value);
    cell->DataStore::Load();
    return cell;
}

ValueListCell* OverrideYesNo(MultiBox* grid, int32_t* variable)
{
    return OverrideChoices(grid, variable, {{0, OverrideText(65)}, {1, OverrideText(66)}});
}

int32_t OverrideDecimals()
{
    int32_t n = 2, most = 4;
    if (VokDatabase* db = VokDatabase::Get())
        db->setup.GetDecimalPlaces(n, most);
    return n > 0 ? n : 1;
}

RealCell* OverrideLength(MultiBox* grid, double* variable)
{
    return new (std::nothrow) RealCell(grid, variable, 0, 2147483647.0, 0, OverrideDecimals(), false, -1);
}

// The render modes a viewport offers, named as the drawing-style words.
VokText OverrideRenderModeName(int32_t mode)
{
    switch (mode) {
    case 1: return VokText(u"Wireframe 2D");
    case 2: return VokText(u"Hidden line");
    case 4: return VokText(u"Shaded");
    case 6: return VokText(u"Shaded with lines");
    default: return VokText();
    }
}

} // namespace

// ---- TOCommonOptions --------------------------------------------------------------------

TOCommonOptions::TOCommonOptions(PropertyDialog* dialog, ViewerOverrides* target)
    : MultiViewPage(dialog, UiText(7978)), m_target(target)
{
    if (m_target) {
        m_work.CopyFrom(*m_target);
        m_work.nodeOptionFlag = m_target->nodeOptionFlag;
    }
}

void TOCommonOptions::BuildRows()
{
    MultiBox* g = Grid();
    AddHeading(OverrideText(1860));
    AddRow(OverrideText(7453), OverrideYesNo(g, &m_work.firstViewSwitch));
    AddRow(OverrideText(8282), OverrideChoices(g, &m_work.viewChoice, {{0, OverrideText(7819)}, {1, OverrideText(7820)}, {2, OverrideText(6963)}}));
    AddRow(OverrideText(5828), OverrideYesNo(g, &m_work.thirdViewSwitch));
    if (m_work.ViewportCount() > 1) {
        AddHeading(OverrideText(8295));
        AddRow(OverrideText(8296), OverrideYesNo(g, &m_work.multiViewportSwitch));
        AddRow(OverrideText(8297), OverrideChoices(g, &m_work.multiViewportChoice, {{0, OverrideText(38)}, {1, OverrideText(1384)}}));
    }
    if (m_work.nodeOptionFlag) {
        AddHeading(OverrideText(8302));
        AddRow(OverrideText(8345), OverrideLength(g, &m_work.nodeSize));
    }
}

int32_t TOCommonOptions::Accept()
{
    const int32_t refused = MultiViewPage::Accept();
    if (refused || !m_target)
        return refused;
    m_target->firstViewSwitch = m_work.firstViewSwitch;
    m_target->secondViewSwitch = m_work.secondViewSwitch;
    m_target->styleName = m_work.styleName;
    m_target->viewChoice = m_work.viewChoice;
    m_target->multiViewportSwitch = m_work.multiViewportSwitch;
    m_target->multiViewportChoice = m_work.multiViewportChoice;
    m_target->thirdViewSwitch = m_work.thirdViewSwitch;
    m_target->nodeSize = m_work.nodeSize;
    return 0;
}

// ---- TOViewportOptions ------------------------------------------------------------------

namespace {

VokText OverrideViewportCaption(const ViewportInfo* target, int32_t position)
{
    return target ? target->DisplayName(position + 1) : VokText();
}

} // namespace

TOViewportOptions::TOViewportOptions(PropertyDialog* dialog, ViewportInfo* target,
                                     int32_t position)
    : MultiViewPage(dialog, OverrideViewportCaption(target, position).CStr()), m_target(target)
{
    if (m_target)
        m_work.CopyFrom(*m_target);
}

void TOViewportOptions::BuildRows()
{
    MultiBox* g = Grid();
    AddHeading(OverrideText(1860));
    ValueListCell* kinds = new (std::nothrow) ValueListCell(g, &m_work.viewKind, -1);
    if (kinds) {
        for (int32_t kind : {0, 1, 102, 103, 104, 105, 106, 6})
            kinds->AddChoice(ViewKindName(kind), kind);
        kinds->DataStore::Load();
    }
    AddRow(OverrideText(285), kinds);
    ValueListCell* modes = new (std::nothrow) ValueListCell(g, &m_work.renderMode, -1);
    if (modes) {
        for (int32_t mode : {1, 2, 4, 6})
            modes->AddChoice(OverrideRenderModeName(mode), mode);
        modes->DataStore::Load();
    }
    AddRow(OverrideText(5913), modes);
    AddRow(OverrideText(7735), OverrideYesNo(g, &m_work.transparent));
    AddRow(OverrideText(9495), OverrideYesNo(g, &m_work.showHidden));
    AddRow(OverrideText(1930), OverrideYesNo(g, &m_work.viewportSwitch5));
    AddRow(OverrideText(1933), OverrideYesNo(g, &m_work.showAnnotations));
    AddRow(OverrideText(5894), OverrideYesNo(g, &m_work.showIndicators));
    AddRow(VokText(u"Max Connection Indicator Size"), OverrideLength(g, &m_work.maxIndicatorSize));
    AddRow(OverrideText(8281), new (std::nothrow) IntSpinCell(g, &m_work.symbolSize, 16, 512, 16, -1));
}

int32_t TOViewportOptions::Accept()
{
    const int32_t refused = MultiViewPage::Accept();
    if (refused || !m_target)
        return refused;
    m_target->CopyFrom(m_work);
    return 0;
}

// ---- TOColourOptions --------------------------------------------------------------------

TOColourOptions::TOColourOptions(PropertyDialog* dialog, ViewerOverrides* target)
    : MultiViewPage(dialog, UiText(1423)), m_target(target)
{
    if (m_target)
        m_work.CopyFrom(*m_target);
}

void TOColourOptions::BuildRows()
{
    struct Group
    {
        int32_t heading;
        std::initializer_list<int32_t> ids;
    };
    const Group groups[] = {{1860, {100, 101, 102}},
                            {808, {200, 201, 205}},
                            {185, {700, 701}},
                            {3762, {702, 703}}};
    for (const Group& group : groups) {
        AddHeading(OverrideText(group.heading));
        for (int32_t id : group.ids)
            if (ColourObject* colour = m_work.FindColour(id))
                AddRow(colour->name, new (std::nothrow) ColourCell(Grid(), &colour->colour, -1));
    }
}

int32_t TOColourOptions::Accept()
{
    const int32_t refused = MultiViewPage::Accept();
    if (refused || !m_target)
        return refused;
    m_target->colours.DeleteAll();
    for (int32_t i = 0; i < m_work.colours.Count(); ++i)
        if (const ColourObject* c = m_work.colours.Items()[i])
            m_target->colours.InsertAt(new ColourObject(*c), -1);
    return 0;
}

// ---- the take-off view's dialog ------------------------------------------------------

bool RunTakeoffSettingsDialog(Window* parent, ViewerOverrides* overrides, int32_t nodeOption,
                              int32_t maximiseButton)
{
    if (!overrides)
        return false;
    overrides->nodeOptionFlag = nodeOption ? 1 : 0;
    overrides->maximiseButton = maximiseButton ? 1 : 0;
    VokDatabase* db = VokDatabase::Get();
    ViewerInfo* viewer = db ? db->viewer : nullptr;
    StandardPropertyDialog dialog(parent, UiText(7842), 0, true, true, u"Takeoff Settings");
    dialog.SetMinimumSize(SIZE{250, 190});
    dialog.AddPage(new (std::nothrow) TOCommonOptions(&dialog, overrides), 0);
    dialog.AddPage(new (std::nothrow) TOColourOptions(&dialog, overrides), 0);
    for (int32_t i = 0; i < overrides->ViewportCount(); ++i)
        dialog.AddPage(new (std::nothrow)
                           TOViewportOptions(&dialog, overrides->viewports.Items()[i], i),
                       0);
    if (viewer)
        dialog.AddPage(new (std::nothrow) OpenGLViewerOptions(&dialog, viewer,
                                                              OpenGLViewerOptions::ShortForm),
                       0);
    if (!dialog.Run(true) || !dialog.AllPagesAccepted())
        return false;
    if (viewer)
        SaveViewerSettings(*viewer);
    return true;
}
