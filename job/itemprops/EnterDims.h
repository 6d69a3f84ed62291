// EnterDims: the grid in which the user reads and types an item's
// dimensions. With a pattern it shows the lettered dims of the pattern,
// converted to the unit system chosen in its first row, and writes them back
// on Save; without one it edits the plain list of values the item stores.
#ifndef VOK_JOB_ITEMPROPS_ENTERDIMS_H
#define VOK_JOB_ITEMPROPS_ENTERDIMS_H

#include <windows.h>

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dataviews/MultiBox.h"

class ItemStruct;
class Pattern;
class PatternDim;
class SetupInfo;

class EnterDims : public MultiBox
{
public:
    // Columns of the two modes.
    enum : int32_t { ColLetter = 0, ColName = 1, ColValue = 2, ColLock = 3 };
    enum : int32_t { ColNumber = 0, ColItemValue = 1, ColDelete = 2 };
    // Bitmap resources of the buttons.
    enum : int32_t { BitmapAdd = 2007, BitmapDelete = 2008, BitmapUnlocked = 2012,
                     BitmapLocked = 2013 };
    // Choice codes of a dim whose value comes from a table or a formula.
    static constexpr double ChoiceBase = 1000000.0;
    static constexpr double TableChoice = 1100000.0;
    static constexpr double FormulaChoice = 1100001.0;
    // Length units of the two systems.
    enum : int32_t { MetricLength = 0x20000000, MetricLarge = 0x20000100,
                     ImperialLength = 0x40000000, ImperialLarge = 0x40000100 };

    // A button press, handled after the button's own click.
    enum : uint32_t { ButtonPressedMessage = WM_APP + 0x130 };

    struct Units
    {
        int32_t storage;
        int32_t display;
    };

    // A child grid in pattern mode (null: empty).
    EnterDims(Window* parent, const RECT& rect, wFont* font, int32_t controlId, Pattern* pattern,
              bool captions, bool letterButtons, bool readOnly);
    // In the place of the dialog's control: the item's pattern, else its
    // stored values.
    EnterDims(DialogFrame* dialog, int32_t controlId, wFont* font, ItemStruct* item,
              bool captions, bool readOnly);
    ~EnterDims() override;

    // Rebuild every row; false (and an empty grid) for null.
    bool SetPattern(Pattern* pattern, bool captions, bool readOnly);
    bool SetItem(ItemStruct* item, bool captions, bool readOnly);

    // Variables into cells, converting the dims to the units shown.
    int32_t Load();
    // Cells into variables, converting back to the units the pattern holds.
    int32_t Save();
    // True when every editable cell holds an acceptable value.
    bool Validate();
    // Shows the values in the other unit system; the previous choice.
    int32_t ToggleUnits();
    bool FocusFirstEditable(int32_t startRow);

    LRESULT OnMessage(const WinMessage& message) override;

    int32_t UnitChoice() const { return unitChoice; }
    Pattern* GetPattern() const { return pattern; }
    ItemStruct* GetItem() const { return item; }
    // The dim of grid row r (1 on), null for none.
    PatternDim* RowDim(int32_t row) const;
    int32_t DimRowCount() const { return rowDims.Count(); }

    // The storage and display unit of a length dim (both 0: no conversion).
    // large: the pattern holds the dim in the second length unit.
    static Units DimUnits(bool hasPattern, bool isLength, bool large, bool setupImperial,
                          bool otherSystem, bool feetInches);
    // Whether the workstation shows imperial lengths in feet and inches.
    static bool FeetInchesSetting();

protected:
    // A completed press of a button cell.
    virtual void OnButtonPressed(int32_t column, int32_t row);
    virtual void OnCellChanged(int32_t column, int32_t row);
    // The properties of a dim, edited from its letter button; true when
    // the user accepted.
    virtual bool EditDimProperties(PatternDim* dim);

private:
    void Init(bool letterButtons);
    void AddColumns();
    void FillRows();
    void FillItemRows();
    Units GetDimUnits(const PatternDim* dim, int32_t choice) const;
    bool IsCatalogueControlled(const PatternDim* dim) const;
    void Changed(int32_t column, int32_t row);
    void LoadBitmaps(bool lockBitmaps);

    HBITMAP addBitmap = nullptr;
    HBITMAP deleteBitmap = nullptr;
    HBITMAP lockedBitmap = nullptr;
    HBITMAP unlockedBitmap = nullptr;
    int32_t unitChoice = 0;
    DynPtrArray<VokText> unitTexts{true};
    DynArray<double> workingValues;
    // The working values as Load left them.
    DynArray<double> shownValues;
    DynArray<PatternDim*> rowDims;
    int32_t captions = 0;
    int32_t readOnly = 0;
    int32_t letterButtons = 0;
    ItemStruct* item = nullptr;
    Pattern* pattern = nullptr;
    // The choice the values on screen were loaded in.
    int32_t loadedChoice = 0;
};

#endif
