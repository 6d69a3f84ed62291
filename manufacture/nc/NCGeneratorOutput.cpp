// The output channel of NCGenerator: line buffer, block numbers, remarks,
// deferred output and the NC file itself. An NC file is written into a
// temporary file beside it and takes the file's place only when it closes
// complete, so a stopped or failed program leaves the previous file alone.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "manufacture/nc/NCGenerator.h"
#include "persist/VokFile.h"

namespace {

// Counted in bytes of the narrow name, without its terminating zero.
const int32_t kNcMaxFileName = 1023;
// The most bytes a single flushing Output call takes from the line buffer.
const int32_t kNcMaxFlushLine = 1000000;

VokText NcWide(const char* narrow)
{
    AnsiText text(narrow);
    return text.ToWide();
}

// Cuts the name at its last separator of either kind: "C:\nc/a.nc" gives "C:\nc". A bare "a.nc"
// gives ".", and "\a.nc" gives "\" because the part before the separator is empty.
VokText NcFolderOf(const char* name)
{
    const char* slash = std::strrchr(name, '\\');
    const char* other = std::strrchr(name, '/');
    if (!slash || (other && other > slash))
        slash = other;
    if (!slash)
        return VokText(u".");
    AnsiText folder;
    folder.AssignBytes(name, static_cast<int32_t>(slash - name));
    if (folder.IsEmpty())
        folder = "\\";
    return folder.ToWide();
}

// WriteFile may take fewer bytes than asked, so the rest is offered again. A call that succeeds
// with 0 bytes counts as failure, otherwise the loop would never end. Length 0 succeeds without a
// write.
bool NcWriteAll(HANDLE file, const char* data, int32_t length)
{
    while (length > 0) {
        DWORD done = 0;
        if (!WriteFile(file, data, static_cast<DWORD>(length), &done, nullptr) || done == 0)
            return false;
        data += done;
        length -= static_cast<int32_t>(done);
    }
    return true;
}

} // namespace

// ---- Lines ----

char* NCGenerator::BlockNumberText()
{
    if (m_blockFormat.IsEmpty())
        return nullptr;
    // The first call only measures; the second prints into a block of that size. With format "N%d
    // ", next number 10 and step 10 the result is "N10 " and the next number becomes 20.
    int n = std::snprintf(nullptr, 0, m_blockFormat.CStr(), m_nextBlock);
    if (n < 0)
        return nullptr;
    // Output releases the result with std::free, so an override must also return memory from
    // malloc, or nullptr for no number.
    char* text = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
    if (!text)
        return nullptr;
    std::snprintf(text, static_cast<size_t>(n) + 1, m_blockFormat.CStr(), m_nextBlock);
    m_nextBlock += m_blockIncrement;
    return text;
}

bool NCGenerator::WriteMainText(const char* text, int32_t length)
{
    // Deferred text keeps its bare line feeds. It passes through here again when copied to the
    // main file, and expanding them now would double the carriage returns in text mode.
    if (m_channel == 1 && m_deferredFile != INVALID_HANDLE_VALUE) {
        if (!NcWriteAll(m_deferredFile, text, length))
            m_writeFailed = 1;
        return true;
    }
    if (m_mainFile == INVALID_HANDLE_VALUE)
        return false;
    if (m_mainBinary) {
        if (!NcWriteAll(m_mainFile, text, length))
            m_writeFailed = 1;
        return true;
    }
    // Text mode: every line feed is written as a carriage return and a line feed.
    int32_t start = 0;
    // Writes the stretches between line feeds: "A\nB" goes out as "A", then "\r\n", and the code
    // after the loop writes "B".
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] != '\n')
            continue;
        if (!NcWriteAll(m_mainFile, text + start, i - start) || !NcWriteAll(m_mainFile, "\r\n", 2))
            m_writeFailed = 1;
        start = i + 1;
    }
    if (start < length && !NcWriteAll(m_mainFile, text + start, length - start))
        m_writeFailed = 1;
    return true;
}

void NCGenerator::Output(const char* text, int32_t flush)
{
    // The test comes before the append, so a line never starts with this space.
    if (m_wordSpacing && !m_lineBuffer.IsEmpty())
        m_lineBuffer.AppendChar(' ');
    if (text)
        m_lineBuffer.Append(AnsiText(text));
    // The deferred file is created by the first output on channel 1, so a program that never uses
    // that channel makes none.
    if (m_mainFile != INVALID_HANDLE_VALUE && m_channel == 1)
        OpenDeferredFile();
    for (;;) {
        AnsiText line;
        if (flush) {
            int32_t n = m_lineBuffer.Length() < kNcMaxFlushLine ? m_lineBuffer.Length() : kNcMaxFlushLine;
            line.AssignBytes(m_lineBuffer.CStr(), n);
        } else {
            // AnsiText positions count from 1 here, so end is also the length of the line with its
            // line feed, and 0 or less means no finished line is left.
            int32_t end = m_lineBuffer.FindChar('\n', 1);
            if (end <= 0)
                break;
            line.AssignBytes(m_lineBuffer.CStr(), end);
            m_lineBuffer.Delete(1, end);
        }
        // A line that is too short, or that comes while no program is open, has already left the
        // buffer and is dropped here.
        if (m_mainFile != INVALID_HANDLE_VALUE && line.Length() >= m_minLineLength) {
            // The text "no block" inside a line is an instruction to this code: its 8 characters
            // are removed and the line goes out without a number.
            int32_t marker = line.Find("no block", false, 1);
            if (marker > 0) {
                line.Delete(marker, 8);
            } else {
                char* number = BlockNumberText();
                if (number && *number)
                    WriteMainText(number, static_cast<int32_t>(std::strlen(number)));
                std::free(number);
            }
            WriteMainText(line.CStr(), line.Length());
        }
        if (flush || line.IsEmpty())
            break;
    }
}

void NCGenerator::FormatAndOutput(const char* format, va_list args)
{
    va_list copy;
    // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the real
    // formatting below.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0)
        return;
    AnsiText text;
    text.SetLength(n, false);
    std::vsnprintf(text.CStr(), static_cast<size_t>(n) + 1, format, args);
    Output(text.CStr(), 0);
}

void NCGenerator::Write(const char* format, ...)
{
    // A remark block may still be open from earlier Remark calls; NC code written into it would be
    // read as part of the remark.
    if (RemarkFlag())
        RemarkClose();
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    FormatAndOutput(format, args);
    va_end(args);
}

void NCGenerator::WriteLine(const char* format, ...)
{
    if (RemarkFlag())
        RemarkClose();
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    FormatAndOutput(format, args);
    va_end(args);
    // With word spacing on, Output would put a space before the line feed and each line would end
    // in a blank. The setting is put back afterwards.
    int32_t spacing = m_wordSpacing;
    m_wordSpacing = 0;
    Output("\n", 0);
    m_wordSpacing = spacing;
}

void NCGenerator::WriteEmptyLine()
{
    // A bare line feed has length 1 and passes only while the minimum is 1. Afterwards the minimum
    // is 2, whatever it was before.
    m_minLineLength = 1;
    Output("\n", 0);
    m_minLineLength = 2;
}

// ---- Remarks ----

void NCGenerator::CleanRemarkText(AnsiText* text)
{
    int32_t n = text->Length();
    char* p = text->CStr();
    // Each change swaps one character for another, so the length stays the same and the text can
    // be edited in place. A line end in the last position is kept.
    for (int32_t i = 0; i < n; ++i) {
        if (p[i] == '(')
            p[i] = '[';
        else if (p[i] == ')')
            p[i] = ']';
        else if ((p[i] == '\n' || p[i] == '\r') && i != n - 1)
            p[i] = ' ';
    }
}

void NCGenerator::VRemark(const char* format, va_list args)
{
    if (!format || m_remarksSuppressed)
        return;
    // An open block takes further remarks without a new opening mark.
    if (!RemarkFlag())
        RemarkOpen();
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n >= 0) {
        AnsiText text;
        text.SetLength(n, false);
        std::vsnprintf(text.CStr(), static_cast<size_t>(n) + 1, format, args);
        CleanRemarkText(&text);
        Output(text.CStr(), 0);
    }
    // The flag is tested again because RemarkOpen may just have set it. In block form only the
    // line ends; in one-line form the closing mark follows, so Remark("Sheet (%d)", 3) gives
    // "(Sheet [3])" when word spacing is off.
    if (RemarkFlag())
        Output("\n", 0);
    else
        RemarkClose();
}

void NCGenerator::Remark(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VRemark(format, args);
    va_end(args);
}

const char* NCGenerator::RemarkOpen()
{
    Output("(", 0);
    // The base form never leaves a block open, so VRemark closes each remark itself.
    SetRemarkFlag(0);
    return "(";
}

const char* NCGenerator::RemarkClose()
{
    Output(")\n", 0);
    return ")\n";
}

// ---- Deferred output ----

void NCGenerator::OpenDeferredFile()
{
    if (m_deferredFile != INVALID_HANDLE_VALUE)
        return;
    char folder[MAX_PATH + 1];
    DWORD n = GetTempPathA(MAX_PATH, folder);
    // GetTempPathA returns 0 on failure and the size it needs when the buffer is too small; in
    // both cases folder holds no usable path.
    if (n == 0 || n > MAX_PATH)
        return;
    char name[MAX_PATH + 1];
    if (!GetTempFileNameA(folder, "NCG", 0, name))
        return;
    // GetTempFileNameA has already created the file, hence CREATE_ALWAYS, and hence the delete
    // when opening fails. Read access is needed because CopyDeferredOutput reads the text back
    // through this handle.
    m_deferredFile = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (m_deferredFile == INVALID_HANDLE_VALUE) {
        DeleteFileA(name);
        return;
    }
    m_deferredFileName = name;
}

void NCGenerator::DiscardDeferredOutput()
{
    if (m_deferredFile == INVALID_HANDLE_VALUE)
        return;
    // The file was opened without sharing, so it cannot be deleted until the handle is closed.
    CloseHandle(m_deferredFile);
    m_deferredFile = INVALID_HANDLE_VALUE;
    DeleteFileA(m_deferredFileName.CStr());
    m_deferredFileName = "";
}

void NCGenerator::CopyDeferredOutput()
{
    // On channel 1 the lines would go back into the deferred file instead of the program.
    if (m_channel == 1 || m_deferredFile == INVALID_HANDLE_VALUE)
        return;
    AnsiText lines;
    LARGE_INTEGER size;
    bool read = false;
    // The writes left the file pointer at the end, so it is set back to the start before reading.
    // The size must fit the 32-bit length of AnsiText.
    if (GetFileSizeEx(m_deferredFile, &size) && size.QuadPart < 0x7fffffff &&
        SetFilePointer(m_deferredFile, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER) {
        int32_t n = static_cast<int32_t>(size.QuadPart);
        lines.SetLength(n, false);
        DWORD done = 0;
        read = n == 0 || (ReadFile(m_deferredFile, lines.CStr(), static_cast<DWORD>(n), &done, nullptr) &&
                          done == static_cast<DWORD>(n));
    }
    // Everything readable is in memory now, so the file goes, even after a failed read. That
    // failure then counts as a failed write and stops the program from being saved.
    DiscardDeferredOutput();
    if (!read) {
        m_writeFailed = 1;
        return;
    }
    // Closes a block open in the main output, so that the copied lines do not land inside it.
    if (m_remarkOpen[0])
        RemarkClose();
    int32_t minLength = m_minLineLength;
    AnsiText format = m_blockFormat;
    // The lines met the length test and got their numbers on the way into the deferred file. A
    // minimum of 1 keeps the empty lines among them, and an empty format prevents a second number.
    m_minLineLength = 1;
    m_blockFormat = "";
    const char* p = lines.CStr();
    const char* end = p + lines.Length();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = nl ? nl + 1 : end;
        AnsiText line;
        line.AssignBytes(p, static_cast<int32_t>(stop - p));
        Output(line.CStr(), 0);
        p = stop;
    }
    m_minLineLength = minLength;
    m_blockFormat = format;
    m_lineBuffer = "";
    if (m_remarkOpen[1])
        RemarkClose();
}

// ---- The NC file ----

void NCGenerator::CloseMainFile()
{
    if (m_mainFile == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(m_mainFile);
    m_mainFile = INVALID_HANDLE_VALUE;
}

int32_t NCGenerator::FileCreate(const char* name, int32_t binary)
{
    if (m_mainFile != INVALID_HANDLE_VALUE) {
        // A program left open is abandoned: its target keeps its old contents.
        CloseMainFile();
        DeleteFileW(m_mainTempName.CStr());
    }
    m_mainTempName = VokText(u"");
    m_writeFailed = 0;
    // Each program names its first part, whatever the previous program ended with.
    m_partName = "";
    if (!name || !*name || static_cast<int32_t>(std::strlen(name)) > kNcMaxFileName) {
        m_readerMotion = -1;
        return 0;
    }
    m_mainFileName = name;
    m_mainBinary = binary;
    VokText folder = NcFolderOf(name);
    // The temporary file lies in the target's own folder, so the final replacement stays on one
    // volume.
    m_mainTempName = VokFile::NewTempFile(folder.CStr());
    if (m_mainTempName.Length() > 0)
        m_mainFile = CreateFileW(m_mainTempName.CStr(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_mainFile == INVALID_HANDLE_VALUE) {
        // A name may exist although opening it failed, so the file behind it is removed.
        if (m_mainTempName.Length() > 0)
            DeleteFileW(m_mainTempName.CStr());
        m_readerMotion = -1;
        return 0;
    }
    return 1;
}

int32_t NCGenerator::FileClose()
{
    if (m_mainFile == INVALID_HANDLE_VALUE)
        return 0;
    // The first call writes the finished lines one by one, each with its own block number; the
    // second writes what remains without a line feed.
    Output("", 0);
    Output("", 1);
    // The file was opened without sharing, so it must be closed before it can be moved to its
    // target.
    CloseMainFile();
    VokText target = NcWide(m_mainFileName.CStr());
    // After a failed write the replacement is not even tried, and the target keeps its previous
    // contents.
    if (m_writeFailed || !VokFile::ReplaceWithFile(m_mainTempName.CStr(), target.CStr())) {
        DeleteFileW(m_mainTempName.CStr());
        m_mainTempName = VokText(u"");
        return 0;
    }
    m_mainTempName = VokText(u"");
    return 1;
}

int32_t NCGenerator::FileErase(const char* name)
{
    if (!name)
        return 0;
    if (m_mainFile != INVALID_HANDLE_VALUE) {
        // Compares the bytes exactly, so the same file spelt in another case or with another path
        // counts as a different one.
        bool same = std::strcmp(name, m_mainFileName.CStr()) == 0;
        CloseMainFile();
        DeleteFileW(m_mainTempName.CStr());
        m_mainTempName = VokText(u"");
        // The program being written never reached its name: nothing to erase.
        if (same)
            return 1;
    }
    return DeleteFileA(name) ? 1 : 0;
}

// ---- Joining files ----

int32_t NCGenerator::ReadFileLine(HANDLE in, AnsiText* text)
{
    *text = "";
    for (;;) {
        char c = 0;
        DWORD done = 0;
        // A last line without a line feed still counts as a line; only an end with nothing
        // collected returns 0.
        if (!ReadFile(in, &c, 1, &done, nullptr) || done == 0)
            return text->IsEmpty() ? 0 : 1;
        if (c == '\n')
            return 1;
        // Drops every carriage return, so files with either line ending read alike and
        // WriteFileLine can add a uniform one.
        if (c != '\r')
            text->AppendChar(c);
    }
}

int32_t NCGenerator::WriteFileLine(HANDLE out, AnsiText* text)
{
    text->AppendChar('\r');
    text->AppendChar('\n');
    return NcWriteAll(out, text->CStr(), text->Length()) ? 1 : 0;
}

int32_t NCGenerator::AppendFile(HANDLE out, const char* name)
{
    HANDLE in = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
    if (in == INVALID_HANDLE_VALUE)
        return 0;
    int32_t written = 1;
    AnsiText line;
    // Since each line gets an ending when written, an input whose last line lacks one does not run
    // into the next file.
    while (ReadFileLine(in, &line)) {
        written = WriteFileLine(out, &line);
        if (!written)
            break;
    }
    CloseHandle(in);
    return written;
}

int32_t NCGenerator::CombineFiles(const char* list, HANDLE* out)
{
    *out = INVALID_HANDLE_VALUE;
    if (!list)
        return 0;
    const char* p = list;
    const char* comma = std::strchr(p, ',');
    AnsiText outName;
    outName.AssignBytes(p, comma ? static_cast<int32_t>(comma - p) : static_cast<int32_t>(std::strlen(p)));
    *out = CreateFileA(outName.CStr(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (*out == INVALID_HANDLE_VALUE)
        return 0;
    // Stays 0 when the list names only an output: the file is created empty, but nothing was
    // joined.
    int32_t result = 0;
    while (comma) {
        p = comma + 1;
        comma = std::strchr(p, ',');
        AnsiText input;
        input.AssignBytes(p, comma ? static_cast<int32_t>(comma - p) : static_cast<int32_t>(std::strlen(p)));
        result = AppendFile(*out, input.CStr());
        // The first input that fails ends the joining; lines already copied stay in the output.
        if (!result)
            break;
    }
    return result;
}

int32_t NCGenerator::CombineNC(const char* list)
{
    HANDLE out = INVALID_HANDLE_VALUE;
    int32_t result = CombineFiles(list, &out);
    // CombineFiles can return 0 and still leave the output open, so the handle is tested and not
    // the result.
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    return result;
}
