#include "shell/frame/ProgramClasses.h"

#include "app/Application.h"
#include "database/VokDatabase.h"
#include "item/ItemClasses.h"
#include "job/document/JobClasses.h"
#include "patterns/model/PatternFactory.h"

void RegisterProgramClasses()
{
    Application::RegisterClasses();
    RegisterJobClasses();
    RegisterPatternModelClasses();
    RegisterItemClasses();
    RegisterPatternClasses();
    RegisterDatabaseClasses();
}
