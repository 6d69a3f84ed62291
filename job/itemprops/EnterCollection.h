// EnterCollection: the property page of an item collection (a folder of
// item files taken off together): its members, the values they share (read
// only) and its picture, which the user may replace until Cancel.
#ifndef VOK_JOB_ITEMPROPS_ENTERCOLLECTION_H
#define VOK_JOB_ITEMPROPS_ENTERCOLLECTION_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"
#include "item/ItemStruct.h"

class StaticIcon;
class ViewCollection;
class wBitmap;

class EnterCollection : public PropertyPage
{
public:
    enum : int32_t {
        IdPicture = 4889, IdChoosePicture = 4957, IdName = 4886, IdOrder = 4890,
        IdQuantity = 4885, IdSection = 5078, IdPallet = 5033, IdNotes = 4891, IdMembers = 5077
    };

    // Loads the members of the collection folder.
    EnterCollection(PropertyDialog* dialog, const VokText& folderPath);
    ~EnterCollection() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;
    int32_t OnCancel() override;

    void LoadPicture();
    void ChoosePicture();
    // Moves the backup back over the picture; 0 when that failed.
    int32_t RestorePicture();
    // 1 when no backup file is left.
    int32_t DropPictureBackup();

    const DynPtrArray<ItemStruct>& Members() const { return ownItems; }
    const ItemStruct& SharedValues() const { return values; }
    const VokText& GetName() const { return name; }
    const VokText& GetPicturePath() const { return picturePath; }
    ViewCollection* GetList() const { return itemList; }
    bool HasPicture() const { return picture != nullptr; }

protected:
    // The file the user picks; filter 0 bitmap, 1 PNG. False when cancelled.
    virtual bool PickPictureFile(const VokText& start, bool pngFirst, VokText& chosen,
                                 int32_t& filter);
    virtual void ShowError(const VokText& text);

private:
    StaticIcon* pictureIcon = nullptr;
    ViewCollection* itemList = nullptr;
    DynPtrArray<ItemStruct> ownItems{true};
    VokText picturePath;
    VokText pictureBackupPath;
    VokText name;
    ItemStruct values;
    wBitmap* picture = nullptr;
};

#endif
