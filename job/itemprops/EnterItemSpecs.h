// EnterItemSpecs: the dialog that sets the specification and the insulation
// specification of many items at once, one choice per kind of item; or, in
// its take-off form, the default specifications new items of each kind get.
#ifndef VOK_JOB_ITEMPROPS_ENTERITEMSPECS_H
#define VOK_JOB_ITEMPROPS_ENTERITEMSPECS_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "gui/dialogs/FormDialog.h"

class ItemStruct;
class SpecCombo;
class TabBar;
class TakeOffInfo;

class EnterItemSpecs : public FormDialog
{
public:
    enum : int32_t {
        IdTabs = 6060, IdRect = 5323, IdRound = 5324, IdPipe = 5630, IdOval = 5325,
        IdSheet = 5326, IdTray = 5327, IdDefault = 5328, IdOption1 = 5750, IdOption2 = 5749
    };
    // The combos in the order of the dialog.
    enum : int32_t { Rect, Round, Pipe, Oval, Sheet, Tray, Default, ComboCount };
    // A kind whose items disagree.
    static constexpr int32_t Varies = -100000;
    // Kinds of item by category bit.
    enum : int32_t { KindNone = 0, KindRect = 2, KindRound = 4, KindOval = 8, KindSheet = 16,
                     KindPipe = 256, KindTray = 512 };

    // The item form over the items (not owned); items of no kind are left
    // out, with a message.
    EnterItemSpecs(Window* parent, const DynPtrArray<ItemStruct>& items);
    // The take-off form over the take-off options (not owned).
    EnterItemSpecs(Window* parent, TakeOffInfo* takeoff);
    ~EnterItemSpecs() override;

    bool Run(bool modal) override;
    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    static int32_t KindOf(const ItemStruct& item);

    int32_t Tab() const { return tab; }
    int32_t ItemCount() const { return items.Count(); }
    bool HasKind(int32_t combo) const { return present[combo] != 0; }
    // The value a combo stands for on the current tab.
    int32_t Value(int32_t combo, bool insulation) const;
    SpecCombo* Combo(int32_t combo) const { return combos[combo]; }
    TabBar* Tabs() const { return tabBar; }

private:
    LRESULT OnTabChanged(const WinMessage& message);
    void ShowTab(int32_t newTab);
    void RefreshCombos();
    int32_t* Variable(int32_t combo, bool insulation);
    static bool HasInsulation(int32_t combo) { return combo <= Oval; }

    int32_t tab = 0;
    int32_t itemForm = 0;
    DynPtrArray<ItemStruct> items{false};
    TakeOffInfo* takeoff = nullptr;
    int32_t specs[ComboCount] = {};
    int32_t insulation[ComboCount] = {};
    int32_t present[ComboCount] = {};
    SpecCombo* combos[ComboCount] = {};
    TabBar* tabBar = nullptr;
    int32_t optionCopies[2] = {};
};

#endif
