// EditConditionForm: the dialog of one product group of a service template:
// its name, its size band and the hanger specification used inside it.
#ifndef VOK_DATABASE_SERVICES_EDITCONDITIONFORM_H
#define VOK_DATABASE_SERVICES_EDITCONDITIONFORM_H

#include <cstdint>

#include "gui/dialogs/FormDialog.h"

class ComboBox;
class OptionRealEdit;
class ProductGroupSpec;

class EditConditionForm : public FormDialog
{
public:
    enum : int32_t { IdName = 7656, IdSizeUpTo = 7657, IdSizeAbove = 7658, IdHangerSpec = 8406 };

    // The group is edited in place and only on OK; titleText 0: the default.
    EditConditionForm(Window* parent, ProductGroupSpec* group, int32_t category,
                      int32_t titleText);
    ~EditConditionForm() override;

    LRESULT SetUpControls(const WinMessage& message) override;

    ComboBox* HangerCombo() const { return m_hanger; }

private:
    ProductGroupSpec* m_group;
    int32_t m_category;
    int32_t m_titleText;
    ComboBox* m_hanger = nullptr;
};

#endif
