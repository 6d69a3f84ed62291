// NCGenerator: the reading side shared by the dialects (blanks, numbers,
// remark lines).
#include "manufacture/nc/NCGenerator.h"

#include <cstring>
#include <string>

#include "core/AnsiText.h"
#include "manufacture/nc/NCArgList.h"

void NCGenerator::SkipBlanks(const char* line, int32_t* position)
{
    if (!line || !position)
        return;
    const int32_t length = static_cast<int32_t>(std::strlen(line));
    while (*position >= 0 && *position < length && IsBlank(line[*position]))
        ++*position;
}

int32_t NCGenerator::ReadInteger(const char* line, int32_t* position)
{
    if (!line || !position)
        return 0;
    const int32_t length = static_cast<int32_t>(std::strlen(line));
    SkipBlanks(line, position);
    if (*position < 0 || *position >= length)
        return 0;
    bool negative = false;
    if (line[*position] == '+' || line[*position] == '-') {
        negative = line[*position] == '-';
        ++*position;
    }
    SkipBlanks(line, position);
    // Held at the 32-bit range: a damaged line cannot overflow.
    long long value = 0;
    while (*position < length && line[*position] >= '0' && line[*position] <= '9') {
        if (value < 2147483647LL)
            value = value * 10 + (line[*position] - '0');
        ++*position;
    }
    if (value > 2147483647LL)
        value = 2147483647LL;
    return static_cast<int32_t>(negative ? -value : value);
}

NCArgList* NCGenerator::ParseOther(const char* line, int32_t* position)
{
    if (line && position)
        *position = static_cast<int32_t>(std::strlen(line));
    return nullptr;
}

// A remark line as plain text; the one-line form loses its closing mark and
// what follows it.
NCArgList* NCGenerator::ParseRemark(const char* line, int32_t* position)
{
    if (!line || !position)
        return nullptr;
    const int32_t length = static_cast<int32_t>(std::strlen(line));
    if (*position < 0 || *position >= length)
        return nullptr;
    AnsiText text(line + *position);
    *position = length;
    RemarkOpen();
    if (!RemarkFlag()) {
        const char* close = RemarkClose();
        if (close && *close) {
            const char* cut = std::strrchr(text.CStr(), close[0]);
            if (cut)
                text = std::string(text.CStr(), static_cast<size_t>(cut - text.CStr())).c_str();
        }
    } else {
        // The reader writes nothing: the block it opened is not left open.
        SetRemarkFlag(0);
    }
    NCArgList* record = NCArgList::Create(1, 0);
    if (record)
        record->SetText(text.CStr());
    return record;
}
