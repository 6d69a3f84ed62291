// SetupBatchNC: the dialog that sets up the NC step of a batch process: the
// machine, the NC mode, writing NC for the group and the NC check boxes.
// The controls write into the process only on OK.
#ifndef VOK_JOB_BATCH_SETUPBATCHNC_H
#define VOK_JOB_BATCH_SETUPBATCHNC_H

#include <cstdint>

#include "gui/dialogs/FormDialog.h"

class BatchConfig;
class CheckBox;
class ComboBox;
class VokDatabase;

class SetupBatchNC : public FormDialog
{
public:
    enum : int32_t {
        IdMachine = 7264, IdModeGroup = 7265, IdModeFirst = 7262, IdModeSecond = 7263,
        IdWriteForGroup = 7266, IdCheck4 = 8605, IdCheck1 = 7244, IdCheck2 = 7245,
        IdCheck3 = 7248
    };

    SetupBatchNC(Window* parent, BatchConfig* process, VokDatabase* database);
    ~SetupBatchNC() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t Accept() override;

    int32_t MachineIndex() const { return m_machineIndex; }

private:
    // The second check follows the first: bound and enabled only while the
    // first is ticked.
    void Dependent();

    BatchConfig* m_process;
    VokDatabase* m_database;
    int32_t m_machineIndex;
    ComboBox* m_machines;
    CheckBox* m_first;
    CheckBox* m_second;
};

#endif
