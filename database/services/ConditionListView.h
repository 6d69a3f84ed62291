// ConditionListView: the product groups (named size bands) of one service
// template in the template editor, one row per group, with new, edit and
// delete. A deleted group is announced to the view's bindings as the change
// notice with its id, so the owner can drop the items that named it.
#ifndef VOK_DATABASE_SERVICES_CONDITIONLISTVIEW_H
#define VOK_DATABASE_SERVICES_CONDITIONLISTVIEW_H

#include <cstdint>
#include <functional>

#include "core/VokText.h"
#include "gui/views/ListView.h"

class ProductGroupSpec;
class ServicingInfo;
class SystemDef;

class ConditionListView : public ListView
{
public:
    enum : int32_t { CmdEdit = 101, CmdDelete = 102, CmdNew = 103 };

    // services null: the services of the database in use.
    ConditionListView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                      ServicingInfo* services, int32_t templateId);
    ConditionListView(DialogFrame* dialog, int32_t controlId, ServicingInfo* services,
                      int32_t templateId);
    ~ConditionListView() override;

    void SetTemplateId(int32_t templateId) { m_templateId = templateId; }
    int32_t TemplateId() const { return m_templateId; }
    // The template shown, or null when none has the id.
    SystemDef* Template() const;
    void Refill();
    // The group id of the selected row when exactly one row is selected; 0.
    int32_t GetSelectedGroupId();

    // The size band column and the hanger specification column of a group.
    static VokText BoundsText(const ProductGroupSpec& group);
    static VokText HangerText(const ProductGroupSpec& group, int32_t category);
    // The mask of the hanger specifications that suit a template category.
    static int32_t CategoryMask(int32_t category);
    // Whether the hanger specification with that 1-based number suits it.
    static bool HangerSuits(int32_t specNumber, int32_t category);

    // The commands; each false when it did nothing.
    bool EditSelected();
    bool DeleteSelected();
    bool NewGroup();

    int32_t FillItemMenu(Menu* menu) override;
    int32_t FillBackgroundMenu(Menu* menu) override;
    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT OnActivate() override;

    // The group dialog runs modally (title 0: its own); tests replace it
    // (true: accepted).
    std::function<bool(ProductGroupSpec& group, int32_t category, int32_t titleText)> runEditor;

private:
    void Init();
    void FillRow(int32_t row);
    ProductGroupSpec* GroupAt(int32_t row);
    bool RunEditor(ProductGroupSpec& group, int32_t titleText);
    bool IsUsable();

    ServicingInfo* m_services;
    int32_t m_templateId;
};

#endif
