/*
 * Holds the state one IFC exchange shares: the path, the program and file length units, the
 * message list with its error flag, and a table of named text values. The constructor fills that
 * table with defaults, which SetValue can replace later. Errors and warnings both pass through one
 * routine that stores and logs the text, and an error also raises the flag that the import loops
 * test. The small type, length and shell lookups at the end serve the readers; the type test needs
 * the name table to be built first.
 */
#include "exchange/ifc/IfcStepFile.h"

#include "exchange/ifc/IfcOptions.h"
#include "exchange/ifc/IfcStepAccess.h"
#include "geometry/shell/Shell3D.h"
#include "persist/DebugLog.h"

namespace {

// Every key here exists from construction on, so FindKey finds it even while its value is still
// empty.
const char16_t* const kIfcStepKeys[] = { u"DWG_PATH", u"USER_NAME", u"DWG_DATE", u"COMPANY_NAME",
                                         u"PROG_VER", u"OS_VER", u"APP_NAME", u"APP_ID", u"PROJ_NAME",
                                         u"ITEM_DESC", u"ITEM_NO", u"UNIQUE_ID", u"SHELLS", u"FACES",
                                         u"VERTICES", u"INDEX", u"VERTEX" };

// The part after the last slash of either kind: "C:\jobs/a.ifc" gives "a.ifc", and a path ending
// in a separator gives an empty text.
VokText IfcFileNamePart(const VokText& path)
{
    const char16_t* s = path.CStr();
    const char16_t* name = s;
    for (const char16_t* p = s; *p; ++p)
        if (*p == u'/' || *p == u'\\')
            name = p + 1;
    return VokText(name);
}

} // namespace

IfcStepFile::IfcStepFile(const char16_t* filePath)
    : path(filePath ? filePath : u""), programUnit(IfcProgramLengthUnit()), fileUnit(IfcFileLengthUnit()),
      errorFlag(0), globalIdCounter(0), depth(0)
{
    // The empty values come first, because the defaults below overwrite some of them.
    for (const char16_t* key : kIfcStepKeys)
        SetValue(key, u"");
    SetValue(u"DWG_PATH", IfcFileNamePart(path).CStr());
    SetValue(u"USER_NAME", u"User");
    SetValue(u"DWG_DATE", u"2012-01-01T09:00:00");
    SetValue(u"COMPANY_NAME", u"Orvane");
    SetValue(u"PROG_VER", u"v3");
    SetValue(u"OS_VER", u"XP SP2");
    SetValue(u"APP_NAME", u"KestromX64");
    SetValue(u"APP_ID", u"123456789");
    SetValue(u"PROJ_NAME", u"Project");
    // A bare $ is how a STEP file writes an unset parameter. Keys that are not in the table above
    // are added by this loop.
    for (const char16_t* key : { u"ITEM_DESC", u"ITEM_NO", u"ITEM_WIDTH", u"ITEM_DEPTH", u"ITEM_LENGTH",
                                 u"ITEM_SOURCE", u"ITEM_SERVICE" })
        SetValue(key, u"$");
}

IfcStepFile::~IfcStepFile() = default;

int32_t IfcStepFile::FindKey(const char16_t* key) const
{
    // The cast only gets at the non-const accessors; nothing is changed.
    DynArray<VokText>& k = const_cast<DynArray<VokText>&>(keys);
    for (int32_t i = k.Count() - 1; i >= 0; --i)
        if (k.At(i).EqualsNoCase(key))
            return i;
    return -1;
}

void IfcStepFile::SetValue(const char16_t* key, const char16_t* value)
{
    const int32_t at = FindKey(key);
    if (at >= 0) {
        values.At(at) = VokText(value ? value : u"");
        return;
    }
    // Keys and values are parallel arrays, so both must grow together or later lookups pair the
    // wrong texts.
    keys.InsertAt(VokText(key), -1);
    values.InsertAt(VokText(value ? value : u""), -1);
}

// An unknown key and an empty value both give an empty text; use FindKey to tell them apart.
VokText IfcStepFile::GetValue(const char16_t* key) const
{
    const int32_t at = FindKey(key);
    return at >= 0 ? const_cast<DynArray<VokText>&>(values).At(at) : VokText();
}

void IfcStepFile::Report(bool error, const char16_t* message, bStepModel* model, bStepInstance* instance,
                         const char16_t* detail)
{
    VokText text = IfcMessagePrefix(error);
    text += u": ";
    text += message;
    // The detail is written only along with an instance; without one it is dropped.
    if (instance && model) {
        if (detail && *detail) {
            text += u" (";
            text += detail;
            text += u")";
        }
        text += u" @ line [";
        text += model->InstanceText(instance).CStr();
        text += u"]";
    }
    messages.InsertAt(text, -1);
    if (DebugLog* log = DebugLog::Instance())
        log->Printf(u"\n%s", text.CStr());
    if (error)
        errorFlag = 1;
}

void IfcStepFile::ReportWarning(const char16_t* message, bStepModel* model, bStepInstance* instance,
                                const char16_t* detail)
{
    Report(false, message, model, instance, detail);
}

void IfcStepFile::ReportError(const char16_t* message, bStepModel* model, bStepInstance* instance,
                              const char16_t* detail)
{
    Report(true, message, model, instance, detail);
}

VokText IfcStepFile::ErrorText() const
{
    VokText out;
    DynArray<VokText>& list = const_cast<DynArray<VokText>&>(messages);
    for (int32_t i = 0; i < list.Count(); ++i) {
        out += u"\n";
        out += list.At(i);
    }
    return out;
}

bool IfcStepFile::Is(bStepInstance* instance, IfcName::Id type) const
{
    // A null instance is no type, so callers can pass an entity that was not found without testing
    // it.
    return instance && instance->type == names[type];
}

double IfcStepFile::Length(double x) const
{
    return fileUnit != programUnit ? IfcConvert(x, fileUnit, programUnit) : x;
}

Shell3D* IfcStepFile::FindShellByReference(DynPtrArray<Shell3D>& shells, int32_t number)
{
    // Null slots are skipped and the first match wins.
    for (int32_t i = 0; i < shells.Count(); ++i)
        if (shells.At(i) && shells.At(i)->GetReference() == number)
            return shells.At(i);
    return nullptr;
}

Shell3D* IfcStepFile::FindShellByIdTag(DynPtrArray<Shell3D>& shells, int32_t number)
{
    for (int32_t i = 0; i < shells.Count(); ++i)
        if (shells.At(i) && shells.At(i)->GetIdTag() == number)
            return shells.At(i);
    return nullptr;
}
