// LayerTableEdit: the working copy behind the layer page: the layers of the
// database copied slot for slot, the rows of the selected tab, the tag
// choice of the tool-layer rows, and OK writing the layers back.
#ifndef VOK_DATABASE_CAD_LAYERTABLEEDIT_H
#define VOK_DATABASE_CAD_LAYERTABLEEDIT_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/LayerDatabase.h"

class VokDatabase;

class LayerTableEdit
{
public:
    // Tabs: tool layers (kind 0, with a tag choice) and the other layers.
    enum : int32_t { TabTools = 0, TabOthers = 1 };

    explicit LayerTableEdit(const LayerDatabase& source);
    LayerTableEdit(const LayerTableEdit&) = delete;
    LayerTableEdit& operator=(const LayerTableEdit&) = delete;
    ~LayerTableEdit();

    // The tag choice: "NT0" first (text 43), then, when the database has a
    // current profile-cutting machine, each cut type and the tools of every
    // machine whose code begins with it; entries of the setup's default
    // tool tag go to the front.
    void BuildTagChoice(VokDatabase& database);
    int32_t ChoiceCount() const { return m_tags.Count(); }
    const VokText& ChoiceText(int32_t i) const;
    const VokText& ChoiceTag(int32_t i) const;
    // Position of the first tag equal to the text (letter case counts); -1.
    int32_t FindTag(const VokText& tag) const;

    // Stores the tag choices, then lists the rows of the tab.
    void ShowTab(int32_t tab);
    int32_t Tab() const { return m_tab; }
    int32_t RowCount() const { return m_rowLayers.Count(); }
    int32_t RowLayerNumber(int32_t row);
    LayerInfo* RowLayer(int32_t row);
    // The row's position in the tag choice (the cell's variable); null off
    // the tool tab or for a bad row.
    int32_t* RowChoice(int32_t row);

    // A new layer of the tab's kind in the first free slot, with its row;
    // returns its number.
    int32_t AddLayer();
    // Deletes the row's layer and the row; false for a bad row.
    bool DeleteRow(int32_t row);
    // Tags of the rows whose choice the user changed; a layer whose tag is
    // in no entry keeps it until a choice is made.
    void StoreTags();
    // Stores the tags and copies the layers into the target.
    void Accept(LayerDatabase& target);

    LayerDatabase& Working() { return m_working; }

private:
    void AddChoice(const VokText& text, const char16_t* tag, bool front);
    void AddRow(int32_t number);

    LayerDatabase m_working;
    int32_t m_tab;
    DynArray<int32_t> m_rowLayers;    // layer number of each row
    DynArray<int32_t> m_rowChoices;   // tool tab: chosen position of each row
    DynArray<int32_t> m_rowShown;     // tool tab: the position first shown
    DynPtrArray<VokText> m_texts{true};
    DynPtrArray<VokText> m_tags{true};
};

#endif
