#include "manufacture/machines/MachineInfo.h"

#include <new>

#include "manufacture/machines/ToolInfo.h"

namespace {

const char16_t* const kCutTypes[MachineInfo::CutTypeCount] = {
    u"CT", u"MT", u"PT", u"BT", u"DT", u"TT", u"NT", u"GT", u"UT"};

// The code up to its first "(", blanks trimmed.
VokText BareCode(const char16_t* code)
{
    VokText text(code);
    int32_t open = text.FindChar(u'(');
    if (open > 0)
        text.KeepRange(1, open - 1 > 0 ? open - 1 : 0);
    if (open == 1)
        text.Clear();
    text.Trim();
    return text;
}

} // namespace

MachineInfo::MachineInfo() : kind(0), tools(true), defaultTools(true), toolSequence(true)
{
    for (int32_t t = 0; t < CutTypeCount; ++t)
        defaultTools.InsertAt(new (std::nothrow) VokText(), -1);
}

MachineInfo::~MachineInfo() = default;

const char16_t* MachineInfo::CutTypeCode(int32_t cutType)
{
    return cutType >= 0 && cutType < CutTypeCount ? kCutTypes[cutType] : kCutTypes[CutTypeNone];
}

int32_t MachineInfo::CutTypeOf(const VokText& code)
{
    if (code.Length() < 2)
        return CutTypeNone;
    const char16_t* s = code.CStr();
    for (int32_t t = 0; t < CutTypeCount; ++t) {
        if (s[0] == kCutTypes[t][0] && s[1] == kCutTypes[t][1])
            return t;
    }
    return CutTypeNone;
}

ToolInfo* MachineInfo::AddTool(const char16_t* toolName, const char16_t* code)
{
    ToolInfo* tool = new (std::nothrow) ToolInfo(toolName);
    if (!tool)
        return nullptr;
    tool->code.AssignStr(code);
    tools.InsertAt(tool, -1);
    return tool;
}

int32_t MachineInfo::FindTool(const char16_t* code, bool fallback) const
{
    VokText wanted = BareCode(code);
    auto exact = [this](const VokText& c) -> int32_t {
        if (c.Length() < 3)
            return -1;
        for (int32_t i = 0; i < tools.Count(); ++i) {
            const ToolInfo* tool = tools.Items()[i];
            if (tool && tool->code.Equals(c))
                return i;
        }
        return -1;
    };
    int32_t found = exact(wanted);
    if (found >= 0 || !fallback)
        return found;

    int32_t type = CutTypeOf(wanted);
    VokText* entry = const_cast<DynPtrArray<VokText>&>(defaultTools).At(type);
    found = exact(entry ? *entry : VokText());
    if (found >= 0)
        return found;
    int32_t noTool = -1;
    for (int32_t i = 0; i < tools.Count(); ++i) {
        const ToolInfo* tool = tools.Items()[i];
        if (!tool)
            continue;
        if (tool->code.EqualsNoCase(u"NT0")) {
            noTool = i;
            continue;
        }
        if (CutTypeOf(tool->code) == type)
            return i;
    }
    return noTool;
}

ToolInfo* MachineInfo::GetCuttingTool()
{
    for (int32_t i = 0; i < tools.Count(); ++i) {
        ToolInfo* tool = tools.Items()[i];
        if (tool && tool->code.Find(u"CT") > 0)
            return tool;
    }
    return nullptr;
}

void MachineInfo::AssignStreamLine(const MachineInfo& other)
{
    streamLineEnabled = other.streamLineEnabled;
    streamLine.Assign(other.streamLine);
}

bool MachineInfo::CutHalfWidth(double& half)
{
    const int32_t index = FindTool(u"CT", true);
    ToolInfo* tool = index >= 0 ? ToolAt(index) : nullptr;
    double width = 0;
    if (!tool || !tool->GetItem(u"TI04", width) || width <= 0)
        return false;
    half = width / 2;
    return true;
}

int32_t MachineInfo::FindToolByCode(const char16_t* code, int32_t fallback) const
{
    VokText wanted = BareCode(code);
    for (int32_t i = 0; i < tools.Count(); ++i) {
        const ToolInfo* tool = tools.Items()[i];
        if (tool && tool->code.EqualsExact(wanted))
            return i;
    }
    if (!fallback || wanted.Length() < 2)
        return -1;
    const int32_t type = CutTypeOf(wanted);
    for (int32_t i = 0; i < tools.Count(); ++i) {
        const ToolInfo* tool = tools.Items()[i];
        if (tool && CutTypeOf(tool->code) == type)
            return i;
    }
    return -1;
}

bool MachineInfo::HasOption(int32_t number) const
{
    VokText list(ncFeatures);
    const char16_t* s = list.CStr();
    while (s && *s) {
        while (*s == u' ' || *s == u',')
            ++s;
        if (!*s)
            break;
        bool digits = false;
        int32_t value = 0;
        while (*s >= u'0' && *s <= u'9') {
            value = value * 10 + (*s - u'0');
            digits = true;
            ++s;
        }
        if (digits && value == number)
            return true;
        while (*s && *s != u',')
            ++s;
    }
    return false;
}

VokText MachineInfo::FileName(const char16_t* fileName)
{
    filePrefix.Trim();
    fileExtension.Trim();
    VokText out(ncFolder);
    if (!out.IsEmpty()) {
        char16_t last = out.CStr()[out.Length() - 1];
        if (last != u'\\' && last != u'/')
            out.AppendStr(u"/");
    }
    // The file stays in the folder whatever the prefix and name hold.
    VokText file(filePrefix);
    file.AppendStr(fileName ? fileName : u"");
    file.AppendStr(u".");
    file.AppendStr(fileExtension.CStr());
    file.ReplaceChar(u'\\', u'_');
    file.ReplaceChar(u'/', u'_');
    file.ReplaceChar(u':', u'_');
    if (file.CStr()[0] == u'.')
        file.ReplaceCharInRange(u'.', u'_', 1, 1);
    out.AppendStr(file.CStr());
    return out;
}
