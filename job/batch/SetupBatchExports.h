// SetupBatchExports: the dialog that chooses the export templates of a batch
// process: the template files of the reports folder in a tree by kind, each
// with a tick box; OK makes the ticked names the process's template lists.
#ifndef VOK_JOB_BATCH_SETUPBATCHEXPORTS_H
#define VOK_JOB_BATCH_SETUPBATCHEXPORTS_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class BatchConfig;
class TickTreeView;

class SetupBatchExports : public FormDialog
{
public:
    enum : int32_t { IdTree = 7335, IdCheckAll = 7336, IdUncheckAll = 7337 };

    // A template offered in the tree.
    struct Choice {
        int32_t kind;
        VokText name;
        int32_t ticked;
    };

    SetupBatchExports(Window* parent, BatchConfig* process, int32_t jobKindFlags);
    ~SetupBatchExports() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    // The templates of the offered kinds found in the folder (the reports
    // folder when empty), with the process's own names ticked.
    void FillChoices(const char16_t* folder);
    const DynPtrArray<Choice>& Choices() const { return m_choices; }
    // Where the templates are looked for; the reports folder when empty.
    VokText templateFolder;

private:
    void TickAll(bool on);
    DynPtrArray<VokText>* ListOfKind(int32_t kind);

    BatchConfig* m_process;
    int32_t m_jobKindFlags;
    TickTreeView* m_tree;
    DynPtrArray<Choice> m_choices;
    int32_t m_offered[5];
};

#endif
