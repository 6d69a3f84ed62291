// The exchange-file form of a STEP model: the statement parser and writer.
#include "exchange/toolkit/bStepModel.h"

#include <new>

#include "exchange/toolkit/bFile.h"

namespace {

// Limits the recursion of Param and Entity. Parameters of a numbered instance are at depth 0, and
// a list or typed value puts its contents one deeper, so a list at depth 63 may still hold values
// at 64.
constexpr int32_t bStepMaxNesting = 64;

bool bIsIdentChar(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

int32_t bHexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

void bAppendCode(bText& out, uint32_t code)
{
    // Codes above 0xFFFF need two UTF-16 units. For 0x1F600 the subtraction leaves 0xF600: its
    // upper bits, 0x3D, give 0xD83D and its low ten bits, 0x200, give 0xDE00. A code above
    // 0x10FFFF adds nothing.
    if (code >= 0x10000 && code <= 0x10FFFF) {
        code -= 0x10000;
        out.AppendChar(char16_t(0xD800 + (code >> 10)));
        out.AppendChar(char16_t(0xDC00 + (code & 0x3FF)));
    } else if (code < 0x10000) {
        out.AppendChar(char16_t(code));
    }
}

// Resolves the escapes of a string between its apostrophes: '' and \\, \S\,
// \X\hh, \X2\...\X0\ and \X4\...\X0\ (\P..\ code page switches are passed
// over); bytes of UTF-8 sequences become their characters.
bText bDecodeStepString(const bText& raw)
{
    bText out;
    const char16_t* s = raw.CStr();
    const int32_t n = raw.Length();
    for (int32_t i = 0; i < n;) {
        const char16_t c = s[i];
        // The doubled characters are tested before the other escapes. In \\X2 the first two
        // characters therefore give one backslash, and the X2 after them is plain text.
        if (c == u'\'' && i + 1 < n && s[i + 1] == u'\'') {
            out.AppendChar(u'\'');
            i += 2;
        } else if (c == u'\\' && i + 1 < n && s[i + 1] == u'\\') {
            out.AppendChar(u'\\');
            i += 2;
        } else if (c == u'\\' && i + 3 < n && s[i + 1] == u'X' && s[i + 2] == u'\\'
                   && bHexDigit(s[i + 3]) >= 0 && i + 4 < n && bHexDigit(s[i + 4]) >= 0) {
            out.AppendChar(char16_t(bHexDigit(s[i + 3]) * 16 + bHexDigit(s[i + 4])));
            i += 5;
        } else if (c == u'\\' && i + 3 < n && s[i + 1] == u'X' && (s[i + 2] == u'2' || s[i + 2] == u'4')
                   && s[i + 3] == u'\\') {
            const int32_t width = s[i + 2] == u'2' ? 4 : 8;
            int32_t j = i + 4;
            while (j + width <= n) {
                uint32_t code = 0;
                bool hex = true;
                for (int32_t k = 0; k < width && hex; ++k) {
                    const int32_t d = bHexDigit(s[j + k]);
                    hex = d >= 0;
                    code = code * 16 + uint32_t(d < 0 ? 0 : d);
                }
                if (!hex)
                    break;
                bAppendCode(out, code);
                j += width;
            }
            // Steps over the closing mark, which may lack its last backslash at the very end of
            // the string. If there is no mark, decoding goes on at j as ordinary text.
            if (j + 3 < n + 0 && s[j] == u'\\' && s[j + 1] == u'X' && s[j + 2] == u'0' && s[j + 3] == u'\\')
                j += 4;
            else if (j + 3 == n && s[j] == u'\\' && s[j + 1] == u'X' && s[j + 2] == u'0')
                j = n;
            i = j;
        } else if (c == u'\\' && i + 3 < n && s[i + 1] == u'S' && s[i + 2] == u'\\') {
            // Moves a 7-bit character into the range 0x80 to 0xFF: for \S\i, 0x69 + 0x80 = 0xE9. A
            // code page named by \P does not change this result.
            out.AppendChar(char16_t((s[i + 3] & 0x7F) + 0x80));
            i += 4;
        } else if (c == u'\\' && i + 3 < n && s[i + 1] == u'P' && s[i + 3] == u'\\') {
            i += 4;
        } else if (c >= 0xC0 && c < 0xF8 && c < 0x100) {
            // The lead byte tells how many continuation bytes follow, and the mask keeps its data
            // bits. For 0xC3 0xA9, extra is 1, the mask 0x1F leaves 3, and (3 << 6) | 0x29 gives
            // 0xE9.
            int32_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            uint32_t code = c & (0x3F >> extra);
            bool ok = i + extra < n;
            for (int32_t k = 1; ok && k <= extra; ++k) {
                ok = (s[i + k] & 0xC0) == 0x80 && s[i + k] < 0x100;
                code = (code << 6) | (s[i + k] & 0x3F);
            }
            // If the continuation bytes are not there, the character is kept as it is, so a real
            // 0xE9 followed by a letter survives.
            if (ok) {
                bAppendCode(out, code);
                i += extra + 1;
            } else {
                out.AppendChar(c);
                ++i;
            }
        } else {
            out.AppendChar(c);
            ++i;
        }
    }
    return out;
}

// The string in exchange-file form, quotes included; no character is lost.
void bAppendStepString(bText& out, const char16_t* s)
{
    out.AppendChar(u'\'');
    for (; *s; ++s) {
        const char16_t c = *s;
        if (c == u'\'')
            out.Append(u"''");
        else if (c == u'\\')
            out.Append(u"\\\\");
        else if (c >= 32 && c < 127)
            out.AppendChar(c);
        else {
            out.Append(u"\\X2\\");
            while (*s && (*s < 32 || *s >= 127)) {
                bText hex;
                for (int32_t k = 3; k >= 0; --k)
                    hex.AppendChar(u"0123456789ABCDEF"[(*s >> (4 * k)) & 0xF]);
                out.Append(hex.CStr());
                ++s;
            }
            out.Append(u"\\X0\\");
            // The run ends one character too far, and the for statement advances s once more.
            // Stepping back keeps that character, or the closing zero, from being skipped.
            --s;
        }
    }
    out.AppendChar(u'\'');
}

// A recursive-descent parser for one statement: Statement calls Entity, Entity calls Param for its
// values, and Param calls itself for lists and Entity for typed values. They share the cursor at,
// which stays where parsing stopped so that Read can place its caret. The parser points into the
// statement's text, so the statement must outlive it.
class bStepParser
{
public:
    bStepParser(bStepModel& model, const bText& statement)
        : m(model), s(statement.CStr()), n(statement.Length()), at(0)
    {
    }

    bool Statement();

    bStepModel& m;
    const char16_t* s;
    int32_t n;
    int32_t at;
    bText failure;

private:
    char16_t Peek() const { return at < n ? s[at] : 0; }
    void SkipBlanks()
    {
        while (at < n && s[at] <= 32)
            ++at;
    }
    bool Fail(const char16_t* message)
    {
        // The first message wins, since the innermost call knows best what was missing and outer
        // calls may report a failure again on the way back.
        if (failure.IsEmpty())
            failure.Assign(message);
        return false;
    }
    bool Integer(int32_t& value);
    bStepInstance* Entity(int32_t number, int32_t depth);
    bool Param(bStepInstance* owner, bPtrArray<bStepParam>& into, int32_t depth);
};

bool bStepParser::Integer(int32_t& value)
{
    const int32_t start = at;
    if (Peek() == u'+' || Peek() == u'-')
        ++at;
    const int32_t digits = at;
    while (Peek() >= u'0' && Peek() <= u'9')
        ++at;
    if (at == digits)
        return Fail(u"Expected Number");
    bText t;
    t.SetChars(s + start, at - start);
    value = t.ToInt();
    return true;
}

// The caller owns the result; on failure the instance built so far is deleted here. A name without
// brackets is a complete instance with no parameters, but a body without a name is refused.
bStepInstance* bStepParser::Entity(int32_t number, int32_t depth)
{
    const int32_t start = at;
    while (bIsIdentChar(Peek()))
        ++at;
    if (at == start) {
        Fail(u"Expected String");
        failure.Append(u" Expected Identifier");
        return nullptr;
    }
    bText name;
    name.SetChars(s + start, at - start);
    bStepInstance* instance = new (std::nothrow) bStepInstance(number, m.names.FindOrAdd(name.CStr()));
    if (!instance)
        return nullptr;
    SkipBlanks();
    if (Peek() != u'(')
        return instance;
    ++at;
    SkipBlanks();
    for (;;) {
        if (!Param(instance, instance->params, depth)) {
            delete instance;
            return nullptr;
        }
        SkipBlanks();
        if (Peek() == u',') {
            ++at;
            SkipBlanks();
            continue;
        }
        if (Peek() == u')')
            break;
        Fail(u"Expected , or )");
        delete instance;
        return nullptr;
    }
    ++at;
    return instance;
}

// Appends the next value to into and moves at past it. An empty position, as in (), succeeds and
// adds nothing. Blanks may remain after a value, so the callers skip them before looking for a
// comma or bracket.
bool bStepParser::Param(bStepInstance* owner, bPtrArray<bStepParam>& into, int32_t depth)
{
    (void)owner;
    if (depth > bStepMaxNesting)
        return Fail(u"Syntax Error");
    SkipBlanks();
    const char16_t c = Peek();
    if (c == u')' || c == u',')
        return true;
    bStepParam* p = new (std::nothrow) bStepParam();
    if (!p)
        return false;
    // The list takes p before its kind is known, so the failure returns below do not delete it
    // themselves.
    into.InsertAt(p, -1);
    if (c == u'#') {
        ++at;
        SkipBlanks();
        int32_t v = 0;
        if (!Integer(v))
            return false;
        // The number is kept rather than a pointer, so a reference may name an instance that comes
        // later in the file.
        p->kind = bStepParam::Reference;
        p->value.SetInt(v);
    } else if (c == u'$') {
        ++at;
        SkipBlanks();
        p->kind = bStepParam::Unset;
    } else if (c == u'\'') {
        ++at;
        const int32_t start = at;
        for (;;) {
            if (at >= n)
                return Fail(u"Expected '");
            if (s[at] == u'\'') {
                // A doubled apostrophe belongs to the string and is passed as a pair, so in
                // 'it''s' the scan ends at the last one.
                if (at + 1 < n && s[at + 1] == u'\'') {
                    at += 2;
                    continue;
                }
                break;
            }
            ++at;
        }
        bText raw;
        raw.SetChars(s + start, at - start);
        ++at;
        p->kind = bStepParam::Simple;
        const bText text = bDecodeStepString(raw);
        p->value.SetText(text.CStr(), false);
        // An empty string stays a string.
        if (text.IsEmpty())
            p->value.SetText(u"", false);
    } else if (c == u'(') {
        ++at;
        p->kind = bStepParam::List;
        SkipBlanks();
        for (;;) {
            if (!Param(nullptr, p->members, depth + 1))
                return false;
            SkipBlanks();
            if (Peek() == u',') {
                ++at;
                continue;
            }
            if (Peek() == u')')
                break;
            return Fail(u"Expected , or )");
        }
        ++at;
    } else if (c == u'*') {
        ++at;
        SkipBlanks();
        p->kind = bStepParam::Derived;
        p->value.SetText(u"*", false);
    } else if (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9')) {
        const int32_t start = at;
        if (c == u'+' || c == u'-')
            ++at;
        while (Peek() >= u'0' && Peek() <= u'9')
            ++at;
        // An exponent is looked for only after a point: 1.E5 is one real, while in 1E5 the value
        // ends after the 1 and the caller then fails on the E.
        bool real = false;
        if (Peek() == u'.') {
            real = true;
            ++at;
            while (Peek() >= u'0' && Peek() <= u'9')
                ++at;
            if (Peek() == u'E' || Peek() == u'e') {
                ++at;
                if (Peek() == u'+' || Peek() == u'-')
                    ++at;
                while (Peek() >= u'0' && Peek() <= u'9')
                    ++at;
            }
        }
        bText t;
        t.SetChars(s + start, at - start);
        p->kind = bStepParam::Simple;
        // Converting to a real first allows the range test below: 12 becomes an integer, 12. a
        // real, and 3000000000, being above 2147483647, a real too.
        const double x = t.ToReal();
        // Whole numbers without a point stay integers.
        if (!real && x >= -2147483648.0 && x <= 2147483647.0)
            p->value.SetInt(int32_t(x));
        else
            p->value.SetReal(x);
    } else if (c == u'.') {
        ++at;
        const int32_t start = at;
        while (bIsIdentChar(Peek()))
            ++at;
        if (at == start)
            return Fail(u"Expected String");
        bText word;
        word.SetChars(s + start, at - start);
        if (Peek() != u'.') {
            into.RemoveAt(into.Count() - 1, 1);
            return true;
        }
        ++at;
        SkipBlanks();
        p->kind = bStepParam::Enumeration;
        p->value.SetText(word.CStr(), false);
    } else if ((c >= u'A' && c <= u'Z') || c == u'_') {
        p->kind = bStepParam::Typed;
        // The number -1 marks an instance that lives inside a parameter. As Fail keeps an earlier
        // message, the one below appears only when Entity left none, as after a failed allocation.
        p->typed = Entity(-1, depth + 1);
        if (!p->typed)
            return Fail(u"Expected Complex Data");
    } else {
        return Fail(u"Syntax Error");
    }
    return true;
}

// Parses #number=NAME(...); and gives the instance to the model. A number with no = after it is
// passed over: the result is true and nothing is stored.
bool bStepParser::Statement()
{
    SkipBlanks();
    if (Peek() != u'#')
        return Fail(u"Expected #");
    ++at;
    SkipBlanks();
    int32_t number = 0;
    if (!Integer(number))
        return false;
    SkipBlanks();
    if (Peek() != u'=')
        return true;
    ++at;
    SkipBlanks();
    bStepInstance* instance = Entity(number, 0);
    if (!instance)
        return false;
    // The instance has no owner yet, so it is deleted on failure. AddInstance takes it over and
    // may pack or delete it, so it must not be used after that call.
    if (Peek() != u';') {
        delete instance;
        return Fail(u"Expected ;");
    }
    m.AddInstance(instance);
    return true;
}

} // namespace

// Passes over the lines before DATA; and then parses statements until ENDSEC;, a syntax error, a
// cancel or the end of the file. Types whose numbers are wanted must be registered with
// AddTypeIndex beforehand, because AddInstance fills only lists that exist. An error or a cancel
// leaves the model without instances.
int bStepModel::Read(const char16_t* path, const char16_t* zipExtension, bStepProgress progress, void* data)
{
    Clear();
    error = false;
    errorText.Clear();
    bFile file(path);
    if (!file.Open(bFile::Read | bFile::Text | (zipExtension ? bFile::Zip : 0)))
        return 0;
    int32_t cancel = 0;
    // An empty file counts as size 1, which avoids a division by zero in report. The percentage is
    // cut to a whole number: position 50 of 300 gives 16.
    const double size = file.Size() ? double(file.Size()) : 1.0;
    auto report = [&]() {
        if (progress)
            progress(double(int64_t(100.0 * double(file.Position()) / size)), &cancel, data);
    };
    bool data0 = false, end = false;
    int32_t lines = 0;
    while (!file.AtEnd() && !cancel) {
        const bText line = file.ReadLine(0);
        ++lines;
        report();
        if (line.Length() == 5 && line.Compare(u"DATA;", false) == 0) {
            data0 = true;
            break;
        }
    }
    while (data0 && !end && !error && !cancel && !file.AtEnd()) {
        const bText statement = file.ReadLine(u';');
        ++lines;
        report();
        bText trimmed(statement);
        int32_t blanks = 0;
        while (blanks < trimmed.Length() && trimmed.CStr()[blanks] <= 32)
            ++blanks;
        // The trimmed copy is used to recognise blank pieces and the section end. The parser gets
        // the full statement, so that its cursor fits the text quoted in the error message.
        trimmed.Cut(blanks, 0);
        if (trimmed.IsEmpty() || trimmed.Compare(u";", false) == 0)
            continue;
        if (trimmed.Length() == 7 && trimmed.Compare(u"ENDSEC;", false) == 0) {
            end = true;
            break;
        }
        bStepParser parser(*this, statement);
        if (!parser.Statement()) {
            error = true;
            errorText.Assign(parser.failure.CStr());
            errorText.Append(u" at line ");
            bText number;
            number.SetInt(lines);
            errorText.Append(number.CStr());
            errorText.Append(u":\n\n");
            errorText.Append(statement.CStr());
            errorText.AppendChar(u'\n');
            for (int32_t i = 0; i < parser.at; ++i)
                errorText.AppendChar(u' ');
            errorText.AppendChar(u'^');
        }
    }
    file.Close();
    // A missing DATA; or ENDSEC; also counts as an error; errorText stays empty if no statement
    // failed.
    if (!cancel && (!data0 || !end))
        error = true;
    if (error || cancel) {
        Clear();
        return 0;
    }
    // Add packs a block when it becomes full, so the partly filled ones are packed here. They are
    // rebuilt from the slots, which hold the newest state.
    for (int32_t b = 0; b < store.blocks.Count(); ++b)
        if (bStepBlock* block = store.blocks.At(b))
            if (!block->isPacked && block->pins == 0)
                block->Pack(true);
    return 1;
}

bText bStepModel::ParamText(bStepParam* p)
{
    bText out;
    if (!p)
        return out;
    switch (p->kind) {
    case bStepParam::Unset:
        out.Assign(u"$");
        break;
    case bStepParam::Derived:
        out.Assign(u"*");
        break;
    case bStepParam::List:
        out.AppendChar(u'(');
        for (int32_t i = 0; i < p->members.Count(); ++i) {
            if (i)
                out.AppendChar(u',');
            out.Append(ParamText(p->members.At(i)).CStr());
        }
        out.AppendChar(u')');
        break;
    case bStepParam::Typed:
        out = InstanceText(p->typed);
        break;
    default: {
        // The stored value decides first, then the kind: an integer gives 12, or #12 for a
        // reference; text gives .T. for an enumeration and a quoted string otherwise.
        const uint8_t k = p->value.Kind();
        if (k == bValue::KindInt || k == bValue::KindBool) {
            if (p->kind == bStepParam::Reference)
                out.AppendChar(u'#');
            bText t;
            t.SetInt(p->value.ToInt());
            out.Append(t.CStr());
        } else if (k == bValue::KindReal) {
            out.SetReal(p->value.ToReal(), 15, 0);
        } else if (p->kind == bStepParam::Enumeration) {
            out.AppendChar(u'.');
            out.Append(p->value.TextChars());
            out.AppendChar(u'.');
        } else {
            bAppendStepString(out, p->value.TextChars());
        }
        break;
    }
    }
    return out;
}

bText bStepModel::InstanceText(bStepInstance* instance)
{
    bText out;
    if (!instance)
        return out;
    // A numbered instance becomes a full statement, #12=NAME(...); while a typed value, numbered
    // -1, becomes NAME(...) to stand within its parent's parameters.
    if (instance->number >= 0) {
        out.AppendChar(u'#');
        bText t;
        t.SetInt(instance->number);
        out.Append(t.CStr());
        out.AppendChar(u'=');
    }
    out.Append(names.NameOf(instance->type).CStr());
    out.AppendChar(u'(');
    for (int32_t i = 0; i < instance->params.Count(); ++i) {
        if (i)
            out.AppendChar(u',');
        out.Append(ParamText(instance->params.At(i)).CStr());
    }
    out.AppendChar(u')');
    if (instance->number >= 0)
        out.AppendChar(u';');
    return out;
}

int bStepModel::Write(const char16_t* path, const char16_t* zipExtension, bStepProgress progress, void* data)
{
    bFile file(path);
    if (!file.Open(bFile::Write | bFile::Text | (zipExtension ? bFile::Zip : 0)))
        return 0;
    if (zipExtension) {
        bText entry(path);
        const int32_t dot = entry.FindChar(u'.', 1);
        if (dot > 0)
            entry = entry.Mid(1, dot - 1);
        entry.Append(zipExtension);
        file.OpenEntry(entry.CStr(), -1);
    }
    static const char16_t* const header[] = {
        u"ISO-10303-21;", u"HEADER;", u"FILE_DESCRIPTION((''),'2;1');",
        u"FILE_NAME('1.IFC','2007-09-07T10:08:33',('User'),('Orvane',''),'v0.1','XP SP2','');",
        u"FILE_SCHEMA(('IFC2X3'));", u"ENDSEC;", u"DATA;"
    };
    for (const char16_t* line : header) {
        file.WriteText(line);
        file.WriteText(u"\n");
    }
    int32_t cancel = 0;
    // Capacity counts slots, not instances. With blocks of 1000 and a highest number of 2500 there
    // are three blocks, so the loop tries 0 to 2999 and gets null for the gaps.
    const int32_t capacity = Capacity();
    for (int32_t number = 0; number < capacity && !cancel && !file.WriteFailed(); ++number) {
        bStepInstance* instance = GetInstance(number);
        if (instance) {
            bText text = InstanceText(instance);
            text.AppendChar(u'\n');
            file.WriteText(text);
            // Needed once for each instance obtained. For a gap, Get has already passed the pin to
            // the recent list.
            ReleaseInstance(instance);
        }
        if (progress)
            progress(double(int64_t(100.0 * number / (capacity ? capacity : 1))), &cancel, data);
    }
    // Gives back the pins still noted in the recent list, so that blocks with no instance in use
    // are packed again.
    ReleaseAll();
    if (!cancel) {
        file.WriteText(u"ENDSEC;\n");
        file.WriteText(u"END-ISO-10303-21;\n");
    }
    if (zipExtension)
        file.CloseEntry();
    return file.Close();
}
