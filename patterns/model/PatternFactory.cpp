/*
 * Turns a pattern number into a fitting object, and tells the class registry how to make empty
 * objects by class id. Both jobs read PatternClassTable: a row gives the class id and name, and
 * its binding holds one creator that takes the number and one that makes an empty object.
 * CreatePattern wraps CreatePatternByNumber with set-up, tracing and a catch for exceptions. The
 * table and the registry are reached through shared instances, and the show-volume setting is one
 * variable handed out by reference.
 */
#include "patterns/model/PatternFactory.h"

#include "app/Application.h"
#include "app/ConsoleWindow.h"
#include "app/TextHolder.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/kernel/Rect3D.h"
#include "geometry/model3d/Def3D.h"
#include "geometry/shell/Shell3D.h"
#include "geometry/shell/VokAnnotation.h"
#include "geometry/shell/VokPropertySet.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternClassTable.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"
#include "persist/DebugLog.h"
#include "persist/StorableRegistry.h"

namespace {

int32_t g_showVolume = 0;

// The console window when it is open, else the debug log.
void TraceNotMade(int32_t patternNumber)
{
    const char16_t* text = TextHolder::GetText(PatternNotMadeTextId);
    Application* app = *Application::Instance();
    if (app)
        app->ConsolePrintf(u"\n%s - %i", text, patternNumber);
    else
        DebugLog::Instance()->Printf(u"\n%s - %i", text, patternNumber);
}

Storable* CreatePattern3D()
{
    return new (std::nothrow) Pattern3D();
}

} // namespace

Pattern* CreatePatternByNumber(int32_t patternNumber, int32_t allowSubAssembly, int32_t& known)
{
    known = 1;
    PatternClassTable& table = PatternClassTable::Instance();
    // Zero and negative numbers skip the lookup and count as unknown.
    int32_t row = patternNumber > 0 ? table.FindByNumber(patternNumber) : -1;
    if (row < 0) {
        known = 0;
        return nullptr;
    }
    // Tested after the lookup, so a refused 937 that has a row keeps known at 1 and CreatePattern
    // traces it.
    if (patternNumber == SubAssemblyPatternNumber && !allowSubAssembly)
        return nullptr;
    PatternCreator make = table.BindingOf(row).make;
    return make ? make(patternNumber) : nullptr;
}

Pattern* CreatePattern(int32_t patternNumber, int32_t allowSubAssembly, int32_t setUp)
{
    // Declared outside the try so the return after the catch can see it: null when making the
    // object threw, the object itself when EnsureSetUp threw.
    Pattern* pattern = nullptr;
    try {
        int32_t known = 0;
        pattern = CreatePatternByNumber(patternNumber, allowSubAssembly, known);
        if (!pattern) {
            // An unknown number returns null without a trace line.
            if (known)
                TraceNotMade(patternNumber);
            return nullptr;
        }
        if (setUp)
            pattern->EnsureSetUp();
    } catch (...) {
        TraceNotMade(patternNumber);
    }
    return pattern;
}

void RegisterPatternClasses()
{
    PatternClassTable& table = PatternClassTable::Instance();
    StorableRegistry* registry = StorableRegistry::Instance();
    for (int32_t i = 0; i < table.AllRowCount(); ++i) {
        const PatternClassRow& row = table.Row(i);
        StorableFactory make = table.BindingOf(i).makeEmpty;
        // A row whose binding has no empty creator is skipped, so stored objects of that class get
        // no creator from here.
        if (make && !registry->HasClass(row.classId))
            RegisterStorableClass(registry, make, row.classId, row.name);
    }
}

void RegisterPatternModelClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    RegisterPatternDimClasses();
    RegisterPatternOptionClasses();
    if (!registry->HasClass(Pattern::ClassIdValue))
        RegisterStorableClass(registry, &CreateEmptyPattern, Pattern::ClassIdValue, u"Pattern");
    if (!registry->HasClass(Pattern3D::ClassIdValue))
        RegisterStorableClass(registry, &CreatePattern3D, Pattern3D::ClassIdValue, u"Pattern3D");
    Point3D::RegisterStoredClass();
    Def3D::RegisterStoredClasses();
    Rect3D::RegisterStoredClass();
    VokProperty::RegisterStoredClass();
    VokPropertySet::RegisterStoredClass();
    VokAnnotation::RegisterStoredClass();
    VokDimension::RegisterStoredClass();
    Shell3D::RegisterStoredClass();

    // Without an application the classes are still registered and just the setting is left out.
    // The console receives the address of the variable that PatternShowVolumeSetting returns.
    Application* app = *Application::Instance();
    if (app)
        app->AddConsoleSetting(u"TO", u"ShowVolume", &g_showVolume, ConsoleSetting::OnOff,
                               u"Common\\Options\\TAKEOFF");
}

int32_t& PatternShowVolumeSetting()
{
    return g_showVolume;
}
