/*
 * Calls the registration function of each module in turn, from the application through jobs,
 * patterns and items to the database, then those of two print classes; no result is checked or
 * returned.
 */
#include "shell/frame/ProgramClasses.h"

#include "app/Application.h"
#include "database/VokDatabase.h"
#include "item/ItemClasses.h"
#include "job/document/JobClasses.h"
#include "patterns/model/PatternFactory.h"
#include "reports/engine/ReportMaker.h"
#include "reports/tasks/WorksheetInfo.h"

void RegisterProgramClasses()
{
    Application::RegisterClasses();
    RegisterJobClasses();
    RegisterPatternModelClasses();
    RegisterItemClasses();
    RegisterPatternClasses();
    RegisterDatabaseClasses();
    // The report and worksheet files of the print tasks.
    ReportMaker::RegisterStoredClasses();
    WorksheetInfo::RegisterStoredClasses();
}
