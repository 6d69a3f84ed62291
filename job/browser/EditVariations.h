// EditVariations: the page of a job's cost variations: which one is the
// job's current variation, their names and texts, a new variation, and the
// single changes a variation recorded that the user undoes. Undos are only
// marked on the page and reach the job when the page applies them.
#ifndef VOK_JOB_BROWSER_EDITVARIATIONS_H
#define VOK_JOB_BROWSER_EDITVARIATIONS_H

#include <cstdint>
#include <vector>

#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"

class CostVariation;
class ItemStruct;
class ItemVariationEntry;
class ManualNestJob;

class EditVariations : public PropertyPage
{
public:
    enum : int32_t {
        IdVariation = 5238, IdDate = 5241, IdText = 5240, IdEntries = 6235, IdAdd = 5239
    };
    // The column of a row's undo button.
    static constexpr int32_t UndoColumn = 3;

    EditVariations(PropertyDialog* dialog, ManualNestJob* job);
    ~EditVariations() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    LRESULT OnNotify(const WinMessage& message) override;
    int32_t Accept() override;

    int32_t Selected() const { return m_selected; }
    // Rows shown in the entry list (a row of its own for "none" included).
    int32_t ShownRows() const;
    // The undo of the shown row; refused for a greyed row or the "none" row.
    bool Mark(int32_t shownRow);
    // Whether the shown row is greyed (changed again in a later variation).
    bool IsGreyed(int32_t shownRow) const;

private:
    struct Row {
        ItemStruct* item;
        ItemVariationEntry* entry;
        int32_t marked;
        int32_t later;
    };

    CostVariation* Shown() const;
    void Fill();
    void Apply();
    void Switch();
    void Add();
    int32_t RowOfShown(int32_t shownRow) const;
    // The length the item takes when asked for one; its length afterwards.
    static double SetItemLength(ItemStruct* item, double length);

    ManualNestJob* m_job;
    int32_t m_selected;
    std::vector<Row> m_rows;
    int32_t m_noneRow = 0;
    int32_t m_updating = 0;
    // A name typed into the combo for the variation shown; kept as typed,
    // since choosing another entry replaces the combo's text.
    int32_t m_nameTyped = 0;
    VokText m_typedName;
};

#endif
