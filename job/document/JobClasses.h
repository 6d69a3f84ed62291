// The registration of the job document's stored classes and of the records
// a job carries, by their fixed class ids.
#ifndef VOK_JOB_DOCUMENT_JOBCLASSES_H
#define VOK_JOB_DOCUMENT_JOBCLASSES_H

// Registers every class of the job file this build holds; classes of the
// nest model, sheets and layout objects that are not built yet are kept as
// read by the job instead. Registering twice changes nothing.
void RegisterJobClasses();

#endif
