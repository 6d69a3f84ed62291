// The prompts of the job that the user may switch off, by their ids.
#ifndef VOK_JOB_DOCUMENT_JOBPROMPTS_H
#define VOK_JOB_DOCUMENT_JOBPROMPTS_H

#include <cstdint>

enum JobPromptKind : int32_t {
    JobPromptProjectInfo = 2,
    JobPromptItemInvalid = 3,
    JobPromptSwitchProfiles = 7,
    JobPromptConvertModels = 8,
    JobPromptFillTwoEnds = 9,
    JobPromptConnectorLocks = 10
};

// Registers the job's six prompt kinds once; an id already listed keeps its
// entry.
void RegisterJobPrompts();

#endif
