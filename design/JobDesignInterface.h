// JobDesignInterface: the design interface bound to a job without a view,
// as the script filler and the fill tests use it: design objects and items
// are found, added and deleted in the job, and the picks and dialogs keep
// their neutral answers.
#ifndef VOK_DESIGN_JOBDESIGNINTERFACE_H
#define VOK_DESIGN_JOBDESIGNINTERFACE_H

#include "design/DesignInterface.h"

class JobDesignInterface : public DesignInterface
{
public:
    // The job is not owned.
    explicit JobDesignInterface(ManualNestJob* job, int32_t ownerKey = -1);
    ~JobDesignInterface() override;

    using DesignInterface::GetDesignModeGui;

    int32_t IsImplemented() override { return 1; }
    ManualNestJob* GetJob() override { return jobOverride ? jobOverride : m_job; }
    ServiceType* GetSelectedService() override { return m_selected; }
    void SelectService(int32_t serviceId) override;
    DesignObj* FindDesignObject(int64_t id) override;
    ItemStruct* FindJobItem(int64_t id) override;
    int32_t AddDesignObjectToJob(DesignObj* object) override;
    int32_t AddFillItem(ItemStruct* item) override;
    int32_t DeleteJobItem(int64_t id) override;
    void DeleteJobItems(const DynArray<int64_t>& ids) override;
    int32_t ExpansionItemsExist(const NodeExpansion& expansion) override;
    void AddNodeItemsToJob(DesignObj* object) override;
    void AddSectionItemsToJob(DesignObj* object) override;
    void AddNodeItemsAt(DesignObj* object, int32_t node, int32_t list) override;
    void DeleteNodeItems(DesignObj* object, const DynPtrArray<LineNode>& nodes) override;
    void DeleteNodeItemsAt(DesignObj* object, int32_t node, int32_t list) override;
    void RemoveFillItems(int64_t id) override;
    void FillDesignObject(DesignObj* object) override;

    // The items of the expansion not yet in the job go into it.
    void AddExpansionItems(NodeExpansion& expansion);
    // The expansion's job items are deleted, the rest freed; the expansion
    // is cleared.
    void DeleteExpansionItems(NodeExpansion& expansion);

private:
    ManualNestJob* m_job;
    ServiceType* m_selected = nullptr;
};

#endif
