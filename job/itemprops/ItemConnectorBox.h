// ItemConnectorBox: the grid of an item's ends, one row per end, in which
// the connector of each end (and of the skin's end on a double-walled item)
// is chosen from the connector database and locked; choosing one locks it.
#ifndef VOK_JOB_ITEMPROPS_ITEMCONNECTORBOX_H
#define VOK_JOB_ITEMPROPS_ITEMCONNECTORBOX_H

#include <windows.h>

#include <cstdint>

#include "gui/dataviews/MultiBox.h"

class ConnDef;
class ItemStruct;

class ItemConnectorBox : public MultiBox
{
public:
    ItemConnectorBox(DialogFrame* dialog, int32_t controlId, wFont* font, ItemStruct* item,
                     bool readOnly, bool captions, bool editableNames);
    ItemConnectorBox(Window* parent, const RECT& rect, wFont* font, int32_t controlId,
                     ItemStruct* item, bool readOnly, bool captions, bool editableNames);
    ~ItemConnectorBox() override;

    void SetItem(ItemStruct* item, bool readOnly);
    // Rebuilds the rows when the item's double wall or connector materials
    // changed since they were built, else reloads every cell.
    int32_t Load();
    int32_t Save() { return SaveCells(); }
    bool FocusFirstEditable();

    // Whether the item shows its skin's ends, and a material per connector.
    static bool ShowsDoubleWall(const ItemStruct& item);
    static bool HasConnectorMaterials(const ItemStruct& item);
    // Columns of the connector cells of the inner and the skin group.
    int32_t ConnectorColumn(bool skin) const { return skin ? (materials ? 7 : 6) : 2; }
    int32_t LockColumn(bool skin) const { return ConnectorColumn(skin) + (!skin && materials ? 2 : 1); }
    int32_t MaterialColumn() const { return materials ? 3 : -1; }
    bool IsDoubleWall() const { return doubleWall != 0; }
    ItemStruct* GetItem() const { return item; }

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
    int32_t materials = 0;
    HBITMAP lockedBitmap = nullptr;
    HBITMAP unlockedBitmap = nullptr;
    int32_t captions = 0;
    int32_t editableNames = 0;
    ItemStruct* item = nullptr;
};

#endif
