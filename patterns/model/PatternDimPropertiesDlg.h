// PatternDimPropertiesDlg: the dialog that edits the properties of one
// dimension of a pattern: its display name, the table or the formula its
// value comes from, and the views its 3D annotation shows in. It works on
// copies and writes them into the dimension only on OK.
#ifndef VOK_PATTERNS_MODEL_PATTERNDIMPROPERTIESDLG_H
#define VOK_PATTERNS_MODEL_PATTERNDIMPROPERTIESDLG_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class CalcEdit;
class ComboBox;
class MultiBox;
class Pattern;
class PatternDim;
class PatternDimDependentEntry;
class TabBar;

class PatternDimPropertiesDlg : public FormDialog
{
public:
    enum : int32_t {
        IdName = 3057, IdTabs = 3488, IdLink = 3481, IdAddRow = 3482, IdTable = 3479,
        IdFormula = 3058, IdLabel = 3487, IdCheckAll = 3539, IdClearAll = 3540
    };
    static constexpr int32_t ViewCount = 7;
    // The check boxes of the views, and the flag bit of each.
    static const int32_t ViewIds[ViewCount];
    static const int32_t ViewBits[ViewCount];
    // A delete button pressed; handled after the button's own click.
    enum : uint32_t { DeleteRowMessage = WM_APP + 0x109 };

    PatternDimPropertiesDlg(Window* parent, const char16_t* heading, const char16_t* second,
                            PatternDim* dim, Pattern* pattern);
    ~PatternDimPropertiesDlg() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    int32_t Accept() override;

    // The working table, last entry shown first.
    int32_t EntryCount() const { return entries.Count(); }
    PatternDimDependentEntry* Entry(int32_t i) const;
    MultiBox* Table() const { return table; }
    int32_t CurrentTab() const { return tab; }

    void AddRow();
    // Asks first; row r shows entry count - 1 - r.
    void DeleteRow(int32_t row);
    void ShowTab(int32_t newTab);

protected:
    // Yes or No to deleting a table row.
    virtual int32_t AskDelete(const VokText& text, const VokText& caption);

private:
    void AddTableRow(PatternDimDependentEntry* entry);
    LRESULT OnTabChanged(const WinMessage& message);
    void SetAllViews(bool on);

    PatternDim* dim;
    Pattern* pattern;
    VokText heading;
    DynPtrArray<PatternDimDependentEntry> entries{true};
    DynPtrArray<VokText> namesById{true};
    int32_t link = -1;
    VokText name;
    VokText formula;
    int32_t views[ViewCount] = {};
    int32_t keptBit = 0;
    int32_t tab = 0;
    TabBar* tabBar = nullptr;
    ComboBox* linkList = nullptr;
    MultiBox* table = nullptr;
    CalcEdit* formulaEdit = nullptr;
};

#endif
