/*
 * Keeps a private copy of the layers and a list of the layer numbers that the selected tab shows.
 * On the tool tab each row also has a chosen position in the tag list and the position last
 * stored, and StoreTags writes a tag only where the two differ. BuildTagChoice should run before
 * ShowTab, because rows hold positions in its list. ShowTab and Accept both call StoreTags first,
 * so choices survive a tab change and reach the target.
 */
#include "database/cad/LayerTableEdit.h"

#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

namespace {

const char16_t* const kNoTool = u"NT0";
constexpr int32_t kTextNone = 43;
constexpr int32_t kTextDefault = 1604;
constexpr int32_t kTextLayer = 4040;

// Cut types of a profile-cutting machine: tag and the text of its name.
struct CutType
{
    const char16_t* tag;
    int32_t text;
};

const CutType kLayerCutTypes[] = {{u"CT", 218}, {u"MT", 219}, {u"PT", 220},  {u"BT", 221},
                             {u"DT", 222}, {u"TT", 223}, {u"NT", 224}, {u"GT", 6128},
                             {u"UT", 6564}};

const VokText& EmptyText()
{
    static const VokText empty;
    return empty;
}

bool StartsWith(const VokText& text, const char16_t* prefix)
{
    const char16_t* s = text.CStr();
    for (; *prefix; ++prefix, ++s) {
        // A text shorter than the prefix fails here at its terminating zero, so nothing is read
        // past its end: "C" against "CT" differs at the second character.
        if (*s != *prefix)
            return false;
    }
    return true;
}

} // namespace

LayerTableEdit::LayerTableEdit(const LayerDatabase& source) : m_tab(TabTools)
{
    m_working.Assign(source);
    AddChoice(VokText(UiText(kTextNone)), kNoTool, false);
}

LayerTableEdit::~LayerTableEdit() {}

void LayerTableEdit::AddChoice(const VokText& text, const char16_t* tag, bool front)
{
    VokText* shown = new (std::nothrow) VokText(text);
    VokText* code = new (std::nothrow) VokText(tag);
    // m_texts and m_tags are matched by position, so an entry goes into both lists or into
    // neither.
    if (!shown || !code) {
        delete shown;
        delete code;
        return;
    }
    m_texts.InsertAt(shown, front ? 0 : -1);
    m_tags.InsertAt(code, front ? 0 : -1);
}

void LayerTableEdit::BuildTagChoice(VokDatabase& database)
{
    m_texts.DeleteAll();
    m_tags.DeleteAll();
    AddChoice(VokText(UiText(kTextNone)), kNoTool, false);
    // Without a machine the list keeps its single "NT0" entry.
    if (!database.GetMachine(0, true))
        return;
    const VokText& defaultTag = database.setup.toolText1;
    for (const CutType& cut : kLayerCutTypes) {
        const VokText cutName(UiText(cut.text));
        VokText text;
        text.Format(u"%s %s", UiText(kTextDefault), cutName.CStr());
        // A default goes to position 0 and moves the earlier entries down: if the default tag is
        // "CT", that entry comes first and "NT0" becomes position 1.
        AddChoice(text, cut.tag, defaultTag.EqualsExact(VokText(cut.tag)));
        for (int32_t m = 0; m < database.machines.Count(); ++m) {
            MachineInfo* machine = database.machines.At(m);
            if (!machine)
                continue;
            for (int32_t t = 0; t < machine->tools.Count(); ++t) {
                ToolInfo* tool = machine->tools.At(t);
                // "NT0" also begins with the cut type "NT"; it is left out because the list
                // already has it.
                if (!tool || tool->code.EqualsNoCase(kNoTool) || !StartsWith(tool->code, cut.tag))
                    continue;
                VokText toolText;
                toolText.Format(u"%s %s", tool->name.CStr(), cutName.CStr());
                bool listed = false;
                // Duplicates are judged by the shown text, not by the tag. Two machines with a
                // tool of the same name and cut type give one entry, which carries the code of the
                // first.
                for (int32_t i = 0; i < m_texts.Count() && !listed; ++i)
                    listed = m_texts.At(i)->EqualsExact(toolText);
                if (!listed)
                    AddChoice(toolText, tool->code.CStr(), defaultTag.EqualsExact(tool->code));
            }
        }
    }
}

const VokText& LayerTableEdit::ChoiceText(int32_t i) const
{
    return i >= 0 && i < m_texts.Count() ? *m_texts.Items()[i] : EmptyText();
}

const VokText& LayerTableEdit::ChoiceTag(int32_t i) const
{
    return i >= 0 && i < m_tags.Count() ? *m_tags.Items()[i] : EmptyText();
}

int32_t LayerTableEdit::FindTag(const VokText& tag) const
{
    for (int32_t i = 0; i < m_tags.Count(); ++i) {
        if (m_tags.Items()[i]->EqualsExact(tag))
            return i;
    }
    return -1;
}

int32_t LayerTableEdit::RowLayerNumber(int32_t row)
{
    // A bad row gives 0, a number no listed row has, since ShowTab counts layers from 1.
    return row >= 0 && row < m_rowLayers.Count() ? m_rowLayers.At(row) : 0;
}

LayerInfo* LayerTableEdit::RowLayer(int32_t row)
{
    return m_working.GetLayer(RowLayerNumber(row), true);
}

int32_t* LayerTableEdit::RowChoice(int32_t row)
{
    if (m_tab != TabTools || row < 0 || row >= m_rowChoices.Count())
        return nullptr;
    return &m_rowChoices.At(row);
}

void LayerTableEdit::StoreTags()
{
    for (int32_t row = 0; row < m_rowChoices.Count() && row < m_rowLayers.Count(); ++row) {
        const int32_t choice = m_rowChoices.At(row);
        // An unlisted tag is shown at position 0 with the choice also 0, so it is kept. If the
        // user picks 3, the layer takes tag 3 and 3 becomes the stored position.
        if (choice == m_rowShown.At(row))
            continue;
        LayerInfo* layer = RowLayer(row);
        if (layer && choice >= 0 && choice < m_tags.Count()) {
            layer->Tag = ChoiceTag(choice);
            m_rowShown.At(row) = choice;
        }
    }
}

void LayerTableEdit::AddRow(int32_t number)
{
    m_rowLayers.InsertAt(number, -1);
    LayerInfo* layer = m_working.GetLayer(number, true);
    // Only tool rows get a choice. On the other tab both choice lists stay empty, which is why
    // StoreTags does nothing there.
    if (m_tab == TabTools && layer && layer->LineType == 0) {
        const int32_t found = FindTag(layer->Tag);
        const int32_t shown = found < 0 ? 0 : found;
        m_rowChoices.InsertAt(shown, -1);
        m_rowShown.InsertAt(shown, -1);
    }
}

void LayerTableEdit::ShowTab(int32_t tab)
{
    // Has to come before the lists are emptied, as it still needs the old rows.
    StoreTags();
    m_rowLayers.RemoveAll();
    m_rowChoices.RemoveAll();
    m_rowShown.RemoveAll();
    // Set before the loop because AddRow reads it.
    m_tab = tab;
    for (int32_t number = 1; number <= m_working.Count(true); ++number) {
        LayerInfo* layer = m_working.GetLayer(number, true);
        if (!layer)
            continue;
        // A layer whose LineType is not 0, 1 or 2 appears on neither tab but stays in the working
        // copy.
        const bool shown = tab == TabTools ? layer->LineType == 0
                                           : (tab == TabOthers &&
                                              (layer->LineType == 1 || layer->LineType == 2));
        if (shown)
            AddRow(number);
    }
}

int32_t LayerTableEdit::AddLayer()
{
    VokText name;
    // The number is padded to two places: after 4 rows it is " 5", after 11 it is "12".
    name.Format(u"%s%2i", UiText(kTextLayer), int(RowCount() + 1));
    const char16_t* tag = m_tab == TabTools ? ChoiceTag(0).CStr() : kNoTool;
    LayerInfo* layer =
        new (std::nothrow) LayerInfo(name.CStr(), tag, name.CStr(), RGBColour(), -3, nullptr);
    if (!layer)
        return 0;
    layer->Visible = 1;
    // The tab value doubles as the kind, 0 or 1, so ShowTab lists the new layer on the same tab
    // again.
    layer->LineType = m_tab;
    const int32_t number = m_working.FreeSlot();
    // If the slot is refused, the layer still belongs to this method and is deleted; 0 tells the
    // caller that no row was added.
    if (!m_working.SetLayer(number, layer)) {
        delete layer;
        return 0;
    }
    AddRow(number);
    return number;
}

bool LayerTableEdit::DeleteRow(int32_t row)
{
    if (row < 0 || row >= m_rowLayers.Count())
        return false;
    m_working.Delete(m_rowLayers.At(row));
    // The row's entries leave all the lists together, so the rows after it move up in step and
    // keep their layer numbers.
    m_rowLayers.RemoveAt(row);
    if (row < m_rowChoices.Count()) {
        m_rowChoices.RemoveAt(row);
        m_rowShown.RemoveAt(row);
    }
    return true;
}

void LayerTableEdit::Accept(LayerDatabase& target)
{
    StoreTags();
    target.Assign(m_working);
}
