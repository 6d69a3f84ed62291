// ItemDevelopments: the item property page that steps through the item's
// stored parts, shows each in a part viewer and edits its material, gauge,
// added value, nesting kind and angles, as far as no copy of it is cut yet. The parts are
// the item's own: the edits are kept aside and reach them only when the page
// is accepted.
#ifndef VOK_JOB_ITEMPROPS_ITEMDEVELOPMENTS_H
#define VOK_JOB_ITEMPROPS_ITEMDEVELOPMENTS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"

class ComboBox;
class PartViewer;
class ItemStruct;
class StoredPart;

class ItemDevelopments : public PropertyPage
{
public:
    enum : int32_t {
        IdTitle = 4934, IdMaterial = 4936, IdQuantity = 4937, IdPrevious = 4939,
        IdNext = 4940, IdGauge = 4943, IdSize = 4945, IdState = 4947, IdDirection = 4948,
        IdSpread = 4949, IdDirectionLabel = 4950, IdSpreadLabel = 4951, IdAltAngle = 5437,
        IdNesting = 5653, IdNestPriority = 5715, IdNestingLabel = 6115, IdAltLabel = 6116,
        IdPriorityLabel = 6117, IdViewerFrame = 4935, IdAddedValue = 5499
    };
    static constexpr int32_t ModeNesting = 0x1000000;

    // partIndex below 0 browses every part, with materials editable by bit 1
    // of the dialog flags; otherwise only that part shows, materials fixed.
    ItemDevelopments(PropertyDialog* dialog, ItemStruct* item, int32_t dialogFlags,
                     int32_t partIndex, int32_t mode);
    ~ItemDevelopments() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    void ShowPart();
    // Keeps the shown part's edits aside.
    void StorePart();
    void OnPrevious();
    void OnNext();

    // The angle edits changed: the viewer draws the typed angles.
    void OnAngleChanged();

    int32_t GetIndex() const { return index; }
    PartViewer* Viewer() const { return viewer; }
    const VokText& GetStateText() const { return stateText; }

private:
    // The values of one part that the page edits.
    struct PartValues
    {
        int32_t material;
        int32_t gauge;
        int32_t nesting;
        double direction;
        double spread;
        double altAngle;
        double addedValue;
        int32_t changed;
    };

    StoredPart* ShownPart() const;
    void WriteParts();
    void FillGauges();
    void Step(int32_t by);

    int32_t mode;
    ItemStruct* item;
    int32_t browsing;
    int32_t materialsEditable;
    int32_t index;
    int32_t updating = 0;
    VokText sizeText;
    VokText stateText;
    // The shown part's values, which the controls edit.
    int32_t material = -1;
    int32_t gauge = -1;
    int32_t quantity = 0;
    int32_t nesting = 0;
    double direction = 0;
    double spread = 0;
    double altAngle = 0;
    double addedValue = 0;
    PartViewer* viewer = nullptr;
    ComboBox* materialCombo = nullptr;
    ComboBox* gaugeCombo = nullptr;
    ComboBox* nestingCombo = nullptr;
    DynArray<PartValues> edits;
};

#endif
