// ItemSeamBox: the grid of an item's seams, one row per seam, in which the
// seam entry (and that of the skin's seam on a double-walled item) is
// chosen from the seam database and locked; choosing one locks it.
#ifndef VOK_JOB_ITEMPROPS_ITEMSEAMBOX_H
#define VOK_JOB_ITEMPROPS_ITEMSEAMBOX_H

#include <windows.h>

#include <cstdint>

#include "gui/dataviews/MultiBox.h"

class ItemStruct;

class ItemSeamBox : public MultiBox
{
public:
    ItemSeamBox(DialogFrame* dialog, int32_t controlId, wFont* font, ItemStruct* item,
                bool readOnly, bool captions, bool editableNames);
    ItemSeamBox(Window* parent, const RECT& rect, wFont* font, int32_t controlId,
                ItemStruct* item, bool readOnly, bool captions, bool editableNames);
    ~ItemSeamBox() override;

    void SetItem(ItemStruct* item, bool readOnly);
    // Rebuilds the rows when the item's double wall changed since they were
    // built, else reloads every cell.
    int32_t Load();
    int32_t Save() { return SaveCells(); }
    bool FocusFirstEditable();

    // Columns of the seam cells of the inner and the skin group.
    static int32_t SeamColumn(bool skin) { return skin ? 6 : 2; }
    static int32_t LockColumn(bool skin) { return skin ? 7 : 3; }
    bool IsDoubleWall() const { return doubleWall != 0; }

    // Posted by a pressed label: the row's view properties open once the
    // button has finished with its click.
    enum : uint32_t { LabelPressedMessage = WM_APP + 0x131 };
    LRESULT OnMessage(const WinMessage& message) override;
    // The view properties of the row's record in the group.
    void EditViews(int32_t row, bool skin);

protected:
    virtual void OnCellChanged(int32_t column, int32_t row);

private:
    void Init();
    void Fill(ItemStruct* item);

    int32_t doubleWall = 0;
    int32_t readOnly = 0;
    HBITMAP lockedBitmap = nullptr;
    HBITMAP unlockedBitmap = nullptr;
    int32_t captions = 0;
    int32_t editableNames = 0;
    ItemStruct* item = nullptr;
};

#endif
