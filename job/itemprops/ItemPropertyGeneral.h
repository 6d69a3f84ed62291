// ItemPropertyGeneral: the item property page that shows where the item's
// file lives and what the item is: path, file name, catalogue id,
// description, alias, type, pattern, extra-over setting and notes.
#ifndef VOK_JOB_ITEMPROPS_ITEMPROPERTYGENERAL_H
#define VOK_JOB_ITEMPROPS_ITEMPROPERTYGENERAL_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"

class ComboBox;
class PushButton;
class ToolTipCtrl;
class ItemStruct;
class StaticIcon;

class ItemPropertyGeneral : public PropertyPage
{
public:
    enum : int32_t {
        IdPath = 4899, IdFileName = 4900, IdNumber = 4901, IdType = 4902, IdCid = 4903,
        IdDescription = 4904, IdAlias = 4905, IdPattern = 4913, IdExtraOver = 5483,
        IdNotes = 6178, IdChoosePicture = 4952, IdHeader = 4953, IdPicture = 4954,
        IdDefaultPicture = 4956
    };

    // editable 0 keeps the alias, catalogue id and description read-only.
    ItemPropertyGeneral(PropertyDialog* dialog, ItemStruct* item, bool editable,
                        const VokText& itemFilePath, int32_t mode);
    ~ItemPropertyGeneral() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;

    // The item's picture file: its named picture, else the one beside its
    // item file; empty when none exists.
    VokText GetPicturePath() const;
    // Shows the picture and says in the header which one it is.
    void UpdatePicture();
    void OnChoosePicture();
    // Drops a named picture: the one beside the item file shows again.
    void OnDefaultPicture();

    const VokText& GetItemFilePath() const { return itemFilePath; }

protected:
    // The picture file the user chose; false when cancelled.
    virtual bool ChoosePictureFile(const VokText& current, VokText& chosen);

private:
    void FillExtraOver(ComboBox* combo);

    int32_t mode;
    ItemStruct* item;
    VokText typeText;
    VokText itemFilePath;
    int32_t editable;
    StaticIcon* picture = nullptr;
    PushButton* chooseButton = nullptr;
    ToolTipCtrl* tips = nullptr;
};

#endif
