// EditSpecGroupDlg: the dialog that gives one item of a service button its
// product group, its text and, when overridden, a size band of its own. It
// works on copies and writes them to the item only on OK.
#ifndef VOK_DATABASE_SERVICES_EDITSPECGROUPDLG_H
#define VOK_DATABASE_SERVICES_EDITSPECGROUPDLG_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class CacheItem;
class CheckBox;
class ComboBox;
class OptionRealEdit;
class SystemDef;

class EditSpecGroupDlg : public FormDialog
{
public:
    enum : int32_t {
        IdText = 8106, IdGroup = 7680, IdOverride = 7682, IdSizeAbove = 7683, IdSizeUpTo = 7684
    };

    EditSpecGroupDlg(Window* parent, CacheItem* item, SystemDef* system);
    ~EditSpecGroupDlg() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    // The override box changed: the bounds follow the group or become editable.
    void OnOverrideChanged();

    double WorkingSizeAbove() const { return m_sizeAbove; }
    double WorkingSizeUpTo() const { return m_sizeUpTo; }
    bool IsOverridden() const { return m_override != 0; }

private:
    LRESULT OnGroupChanged(const WinMessage& message);
    // The working bounds from the working group (-1 when it names none).
    void LoadGroupBounds();

    CacheItem* m_item;
    SystemDef* m_system;
    VokText m_text;
    int32_t m_groupId = 0;
    int32_t m_override = 0;
    double m_sizeAbove = -1;
    double m_sizeUpTo = -1;
    ComboBox* m_group = nullptr;
    CheckBox* m_overrideBox = nullptr;
    OptionRealEdit* m_above = nullptr;
    OptionRealEdit* m_upTo = nullptr;
};

#endif
