// ItemDamperBox: the grid of the dampers fitted into an item, one row per
// damper, in which the damper entry is chosen and locked; choosing one
// locks it.
#ifndef VOK_JOB_ITEMPROPS_ITEMDAMPERBOX_H
#define VOK_JOB_ITEMPROPS_ITEMDAMPERBOX_H

#include <windows.h>

#include <cstdint>

#include "gui/dataviews/MultiBox.h"

class ItemStruct;

class ItemDamperBox : public MultiBox
{
public:
    enum : int32_t { ColLabel = 0, ColDamper = 1, ColLock = 2 };

    ItemDamperBox(Window* parent, const RECT& rect, wFont* font, int32_t controlId,
                  ItemStruct* item, bool readOnly, bool captions);
    ~ItemDamperBox() override;

    void Fill(ItemStruct* item, bool readOnly);
    bool FocusFirstEditable();

protected:
    virtual void OnCellChanged(int32_t column, int32_t row);

private:
    HBITMAP lockedBitmap = nullptr;
    HBITMAP unlockedBitmap = nullptr;
    int32_t captions = 0;
    int32_t readOnly = 0;
    ItemStruct* item = nullptr;
};

#endif
