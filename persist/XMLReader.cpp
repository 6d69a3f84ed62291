/*
 * Parses XML from a file or a memory block into a tree of XMLNode objects. XMLReaderSource turns
 * bytes into 16-bit characters with a short look-ahead; ReadTag and ReadText cut these into tags
 * and texts, and ParseSource builds the tree from them. Parse first drops the previous tree, so
 * nodes and documents handed out earlier end with it. The reader owns the tree, the declaration
 * and the document record. A parse gives a whole tree or none, and failures that leave a message
 * in m_error are shown when GetDocument is called.
 */
#include "persist/XMLReader.h"
#include "persist/ArchiveMonitor.h"
#include "persist/XMLNode.h"
#include "core/UiMessage.h"
#include "core/VokHeap.h"

#include <windows.h>

#include <atomic>
#include <cstring>

namespace {

// Longest text (a tag, an element's text, the declaration) read in one go;
// more is reported as an error instead of growing without bound.
const int32_t kXmlReaderMaxChars = 0x10000000;

// The end mark -1 is no space, so loops that skip spaces stop at the end of the input.
bool XmlReaderIsSpace(int32_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Folds the letters a to z only; other characters compare as they are.
char16_t XmlReaderFold(int32_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : char16_t(c);
}

// A growing block of characters on the program heap, always terminated.
class XmlReaderBuffer
{
public:
    XmlReaderBuffer() : m_data(nullptr), m_length(0), m_capacity(0) {}
    ~XmlReaderBuffer() { VokHeap::Instance()->Free(m_data); }

    // False when the text would grow beyond the limit.
    bool Add(char16_t c)
    {
        // Room is needed for the character and the terminator: a block of 256 holds 255
        // characters, and the next one makes it grow.
        if (m_length + 1 >= m_capacity && !Grow())
            return false;
        m_data[m_length++] = c;
        m_data[m_length] = 0;
        return true;
    }
    bool AddRange(const char16_t* p, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) {
            if (!Add(p[i]))
                return false;
        }
        return true;
    }
    void Clear()
    {
        m_length = 0;
        if (m_data)
            m_data[0] = 0;
    }
    // Can only shorten the text; a greater length is ignored.
    void SetLength(int32_t n)
    {
        if (n >= 0 && n <= m_length) {
            m_length = n;
            if (m_data)
                m_data[n] = 0;
        }
    }
    // Null until the first character is added, so callers test it before working in place; CStr
    // gives an empty text instead.
    char16_t* Data() { return m_data; }
    int32_t Length() const { return m_length; }
    const char16_t* CStr() const { return m_data ? m_data : u""; }

private:
    bool Grow()
    {
        if (m_capacity >= kXmlReaderMaxChars)
            return false;
        // The capacity is below the limit here, so doubling it cannot overflow.
        int32_t capacity = m_capacity < 256 ? 256 : m_capacity * 2;
        if (capacity > kXmlReaderMaxChars)
            capacity = kXmlReaderMaxChars;
        m_data = static_cast<char16_t*>(VokHeap::Instance()->Realloc(
            m_data, uint64_t(capacity) * 2, uint64_t(m_length + 1) * 2));
        m_capacity = capacity;
        return m_data != nullptr;
    }

    char16_t* m_data;
    int32_t m_length;
    int32_t m_capacity;
};

VokText XmlReaderRange(const char16_t* p, int32_t n)
{
    XmlReaderBuffer b;
    b.AddRange(p, n);
    return VokText(b.CStr());
}

// The reference at p (the '&' up to the ';'), decoded into out. Returns the
// number of characters it spans, or 0 when it is no reference we know.
int32_t XmlReaderDecodeRef(const char16_t* p, const char16_t* end, char16_t out[2], int32_t& outCount)
{
    // The names include the semicolon, so "&amp" without one is left as plain text. Case counts.
    static const struct {
        const char16_t* name;
        char16_t c;
    } entities[] = {{u"amp;", u'&'}, {u"lt;", u'<'}, {u"gt;", u'>'}, {u"quot;", u'"'},
                    {u"apos;", u'\''}};
    const char16_t* q = p + 1;
    if (q < end && *q != u'#') {
        for (const auto& e : entities) {
            int32_t n = VokStrLen(e.name);
            if (end - q >= n && memcmp(q, e.name, size_t(n) * 2) == 0) {
                out[0] = e.c;
                outCount = 1;
                return n + 1;
            }
        }
        return 0;
    }
    ++q;
    bool hex = q < end && (*q == u'x' || *q == u'X');
    if (hex)
        ++q;
    uint32_t value = 0;
    int32_t digits = 0;
    for (; q < end && *q != u';'; ++q, ++digits) {
        uint32_t d;
        if (*q >= u'0' && *q <= u'9')
            d = *q - u'0';
        else if (hex && *q >= u'a' && *q <= u'f')
            d = *q - u'a' + 10;
        else if (hex && *q >= u'A' && *q <= u'F')
            d = *q - u'A' + 10;
        else
            return 0;
        value = value * (hex ? 16 : 10) + d;
        // Testing after each digit keeps the value small enough that the next multiplication
        // cannot overflow, however many digits follow.
        if (value > 0x10FFFF)
            return 0;
    }
    // Refused are a missing semicolon, no digits, the value zero and the surrogate range, which
    // stands for no character by itself.
    if (q >= end || digits == 0 || value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    // Values above 0xFFFF become a surrogate pair. For "&#x1F600;" the rest is 0xF600, which gives
    // 0xD83D and 0xDE00; the reference spans 9 characters.
    if (value >= 0x10000) {
        value -= 0x10000;
        out[0] = char16_t(0xD800 + (value >> 10));
        out[1] = char16_t(0xDC00 + (value & 0x3FF));
        outCount = 2;
    } else {
        out[0] = char16_t(value);
        outCount = 1;
    }
    return int32_t(q + 1 - p);
}

// Decodes the references in data[start, end) in place (a reference is never
// shorter than what it stands for); what is no reference stays as it is.
// Returns the new end.
int32_t XmlReaderDecodeRange(char16_t* data, int32_t start, int32_t end)
{
    // The write position never passes the read position, so unread characters are not overwritten.
    // Decoded characters are not looked at again: "&amp;lt;" becomes "&lt;" and stays so.
    int32_t to = start;
    int32_t i = start;
    while (i < end) {
        if (data[i] == u'&') {
            char16_t out[2];
            int32_t outCount = 0;
            int32_t n = XmlReaderDecodeRef(data + i, data + end, out, outCount);
            if (n > 0) {
                for (int32_t k = 0; k < outCount; ++k)
                    data[to++] = out[k];
                i += n;
                continue;
            }
        }
        data[to++] = data[i++];
    }
    return to;
}

VokText XmlReaderDecoded(const char16_t* p, int32_t n)
{
    XmlReaderBuffer b;
    b.AddRange(p, n);
    if (b.Data())
        b.SetLength(XmlReaderDecodeRange(b.Data(), 0, b.Length()));
    return VokText(b.CStr());
}

// The end mark -1 gives an empty text, so an error message then simply stops after its last word.
VokText XmlReaderCharText(int32_t c)
{
    VokText t;
    if (c > 0)
        t.AppendChar(char16_t(c));
    return t;
}

} // namespace

// The characters of the source: UTF-16 after a byte-order mark (FF FE or
// FE FF), otherwise UTF-8, where a byte that starts no valid sequence is
// taken as one 8-bit character. Zero characters are dropped.
struct XMLReaderSource
{
    static const int32_t ChunkSize = 65536;
    // Bounds the look-ahead ring. The longest text matched is "<![CDATA[" with 9 characters; a
    // longer pattern than this size would overwrite characters not yet taken.
    static const int32_t AheadSize = 16;

    explicit XMLReaderSource(VokFile* f)
        : file(f), bytes(nullptr), byteIndex(0), byteCount(0), chunkStart(0), encoding(0),
          pendingLow(-1), aheadHead(0), aheadCount(0)
    {
    }
    ~XMLReaderSource() { VokHeap::Instance()->Free(bytes); }

    // Must run before any character is read, since it allocates the byte buffer. It can be called
    // again to go back to the start, which is why the look-ahead and the pending surrogate are
    // cleared too.
    void Start()
    {
        if (!bytes)
            bytes = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(ChunkSize));
        file->SeekTo(0);
        chunkStart = 0;
        byteIndex = byteCount = 0;
        encoding = 0;
        pendingLow = -1;
        aheadHead = aheadCount = 0;
        FillBytes(3);
        // May be less than 3 for a very short input, so each mark is tested against the number of
        // bytes present.
        int32_t n = byteCount;
        if (n >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
            encoding = 1;
            byteIndex = 2;
        } else if (n >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
            encoding = 2;
            byteIndex = 2;
        } else if (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
            byteIndex = 3;
        }
    }

    // True when at least need unread bytes are at hand.
    bool FillBytes(int32_t need)
    {
        if (byteCount - byteIndex >= need)
            return true;
        int32_t rest = byteCount - byteIndex;
        if (rest > 0 && byteIndex > 0)
            memmove(bytes, bytes + byteIndex, size_t(rest));
        // Moving the base by what was used up keeps Position unchanged: with byteIndex 65534 of
        // 65536, two bytes move to the front, chunkStart grows by 65534 and byteIndex becomes 0.
        chunkStart += uint64_t(byteIndex);
        byteIndex = 0;
        byteCount = rest;
        while (byteCount < ChunkSize) {
            uint64_t got = file->Read(bytes + byteCount, uint64_t(ChunkSize - byteCount));
            if (got == 0)
                break;
            byteCount += int32_t(got);
        }
        return byteCount >= need;
    }

    // Gives one 16-bit unit per call, or -1 at the end. A character above 0xFFFF takes two calls,
    // the second served from pendingLow.
    int32_t Decode()
    {
        for (;;) {
            if (pendingLow >= 0) {
                int32_t c = pendingLow;
                pendingLow = -1;
                return c;
            }
            if (encoding != 0) {
                if (!FillBytes(2)) {
                    byteIndex = byteCount; // an odd last byte is no character
                    return -1;
                }
                const uint8_t* b = bytes + byteIndex;
                int32_t c = encoding == 1 ? b[0] | (b[1] << 8) : (b[0] << 8) | b[1];
                byteIndex += 2;
                if (c != 0)
                    return c;
                continue;
            }
            if (!FillBytes(1))
                return -1;
            // The result is ignored because fewer than four bytes may be left at the end; avail
            // below decides whether a sequence is complete.
            FillBytes(4);
            const uint8_t* b = bytes + byteIndex;
            int32_t avail = byteCount - byteIndex;
            uint32_t lead = b[0];
            if (lead < 0x80) {
                ++byteIndex;
                if (lead != 0)
                    return int32_t(lead);
                continue;
            }
            int32_t n = 0;
            uint32_t cp = 0;
            // These limits hold for the first byte after the lead. They are narrowed for E0 and F0
            // to refuse overlong forms, for ED to refuse surrogates and for F4 to refuse values
            // above 0x10FFFF.
            uint32_t lo = 0x80, hi = 0xBF;
            if (lead >= 0xC2 && lead <= 0xDF) {
                n = 1;
                cp = lead & 0x1F;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                n = 2;
                cp = lead & 0x0F;
                if (lead == 0xE0)
                    lo = 0xA0;
                else if (lead == 0xED)
                    hi = 0x9F;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                n = 3;
                cp = lead & 0x07;
                if (lead == 0xF0)
                    lo = 0x90;
                else if (lead == 0xF4)
                    hi = 0x8F;
            }
            bool valid = n > 0 && avail > n;
            // For E2 82 AC, cp goes from 2 to 0x82 and then to 0x20AC. The limits widen to the
            // normal 80 to BF after the first pass.
            for (int32_t k = 1; valid && k <= n; ++k) {
                if (b[k] < lo || b[k] > hi)
                    valid = false;
                cp = (cp << 6) | (b[k] & 0x3F);
                lo = 0x80;
                hi = 0xBF;
            }
            if (!valid) {
                // Only the lead byte is used up, so the bytes behind it are tried afresh. E9
                // followed by a space gives the character 0xE9 and then the space.
                ++byteIndex;
                return int32_t(lead);
            }
            byteIndex += n + 1;
            if (cp >= 0x10000) {
                cp -= 0x10000;
                pendingLow = int32_t(0xDC00 + (cp & 0x3FF));
                return int32_t(0xD800 + (cp >> 10));
            }
            return int32_t(cp);
        }
    }

    // The character k places ahead (k below AheadSize), -1 past the end.
    int32_t Peek(int32_t k)
    {
        // Decodes just as far as asked. The end is not stored in the ring, so a later call asks
        // the decoder again.
        while (aheadCount <= k) {
            int32_t c = Decode();
            if (c < 0)
                return -1;
            ahead[(aheadHead + aheadCount) % AheadSize] = char16_t(c);
            ++aheadCount;
        }
        return ahead[(aheadHead + k) % AheadSize];
    }

    int32_t Get()
    {
        // Characters already peeked at must go out first, or the order would break.
        if (aheadCount == 0)
            return Decode();
        int32_t c = ahead[aheadHead];
        aheadHead = (aheadHead + 1) % AheadSize;
        --aheadCount;
        return c;
    }

    void Skip(int32_t n)
    {
        while (n-- > 0)
            Get();
    }

    // True when the next characters are s, ASCII case ignored.
    bool Matches(const char16_t* s, int32_t offset = 0)
    {
        for (int32_t i = 0; s[i]; ++i) {
            int32_t c = Peek(offset + i);
            if (c < 0 || XmlReaderFold(c) != XmlReaderFold(s[i]))
                return false;
        }
        return true;
    }

    bool AtEnd() { return Peek(0) < 0; }
    // The byte offset reached by the decoder, which may be some characters ahead of what Get has
    // returned.
    uint64_t Position() const { return chunkStart + uint64_t(byteIndex); }

    VokFile* file;
    uint8_t* bytes;
    int32_t byteIndex;
    int32_t byteCount;
    // Offset in the file of the first byte in the buffer.
    uint64_t chunkStart;
    int32_t encoding; // 0 UTF-8, 1 UTF-16 little-endian, 2 UTF-16 big-endian
    // Second half of a surrogate pair still to be returned, -1 when there is none.
    int32_t pendingLow;
    char16_t ahead[AheadSize];
    int32_t aheadHead;
    int32_t aheadCount;
};

XMLReader::XMLReader(const char16_t* path, bool strict, bool parseNow)
    : m_file(path), m_document(nullptr), m_root(nullptr), m_strict(strict ? 1 : 0),
      m_source(nullptr), m_fromMemory(0), m_progressSize(0), m_progressReported(0)
{
    m_file.SetCodePage(65001);
    m_source = new XMLReaderSource(&m_file);
    // A parse started in the constructor calls XMLReader's own NodeCreated and KeepNode, even for
    // a derived class. A class with its own versions has to pass parseNow as false and call Parse
    // later.
    if (parseNow && OpenSource())
        Parse(true, true, nullptr, nullptr);
}

XMLReader::XMLReader(const void* block, uint64_t size, bool strict, bool parseNow)
    : m_file(nullptr), m_document(nullptr), m_root(nullptr), m_strict(strict ? 1 : 0),
      m_source(nullptr), m_fromMemory(1), m_progressSize(0), m_progressReported(0)
{
    m_file.SetCodePage(65001);
    m_source = new XMLReaderSource(&m_file);
    // The block is copied: the caller may free it before a later parse.
    const bool opened = block && size ? m_file.OpenMemory(VokFile::ModeRead | VokFile::ModeWrite, block, size)
                                      : m_file.OpenMemory(VokFile::ModeRead, nullptr, 0);
    // With a null or empty block the source has no data, so the parse ends without a tree.
    if (parseNow && opened)
        Parse(true, true, nullptr, nullptr);
}

// Pointers from GetDocument and GetRoot end here, because the tree and the declaration belong to
// the reader.
XMLReader::~XMLReader()
{
    DeleteTree();
    delete m_source;
    m_file.Close();
}

// Called once for each element, after it is linked to its parent but before its attributes and
// text are read, so only the name is set.
void XMLReader::NodeCreated(XMLNode*)
{
}

// Asked at an element's end tag, when its children are complete; false removes and deletes it.
// Neither the outermost element nor an element closed by "/>" is asked about.
bool XMLReader::KeepNode(XMLNode*)
{
    return true;
}

void XMLReader::DeleteTree()
{
    // The record points at the root and the declaration, so it must not outlive them.
    delete m_document;
    m_document = nullptr;
    delete m_root;
    m_root = nullptr;
    m_declaration.Clear();
}

bool XMLReader::OpenSource()
{
    if (m_file.IsOpen())
        return true;
    // A memory source cannot be opened again from its path, so once closed it stays closed.
    if (m_fromMemory)
        return false;
    return m_file.Open(VokFile::ModeRead);
}

// The declaration, from its '<' up to the first "?>". A text that does not
// begin with "<?" is no declaration.
bool XMLReader::ReadDeclaration(VokText& declaration)
{
    declaration.Clear();
    int32_t c = m_source->Get();
    if (c != u'<') {
        m_error = VokText(u"Expected < but got ") + XmlReaderCharText(c);
        return false;
    }
    // The second character is remembered here but judged after the scan, so an input without any
    // "?>" reports the end of the file instead of a wrong start.
    const int32_t second = m_source->Peek(0);
    XmlReaderBuffer text;
    text.Add(u'<');
    bool tooLong = false;
    for (;;) {
        c = m_source->Get();
        if (c < 0) {
            m_error = u"Unexpected end of file.";
            return false;
        }
        // Past the limit, characters are still read but no longer stored, so that the end is found
        // and the proper error given.
        if (!tooLong && !text.Add(char16_t(c)))
            tooLong = true;
        if (c == u'?' && m_source->Peek(0) == u'>') {
            m_source->Get();
            text.Add(u'>');
            break;
        }
    }
    if (second != u'?') {
        m_error = VokText(u"Expected <? but got <") + XmlReaderCharText(second);
        return false;
    }
    if (tooLong) {
        m_error = u"Declaration too long.";
        return false;
    }
    declaration = text.CStr();
    return true;
}

// Reads past the next occurrence of end (at most four characters).
bool XMLReader::SkipPast(const char16_t* end)
{
    int32_t n = VokStrLen(end);
    // A sliding window over the last four characters, so overlapping starts are not missed: "--->"
    // still ends a comment. Its zeros cannot match early, as the source drops zero characters.
    char16_t last[4] = {0, 0, 0, 0};
    for (;;) {
        int32_t c = m_source->Get();
        if (c < 0)
            return false;
        memmove(last, last + 1, sizeof(last) - sizeof(last[0]));
        last[3] = char16_t(c);
        if (memcmp(last + 4 - n, end, size_t(n) * 2) == 0)
            return true;
    }
}

// Skips a document type declaration after its '<', internal subset included.
bool XMLReader::SkipDoctype()
{
    // A '>' inside brackets or quotes does not end the declaration: declarations in the internal
    // subset have their own '>'.
    int32_t depth = 0;
    int32_t quote = 0;
    for (;;) {
        int32_t c = m_source->Get();
        if (c < 0)
            return false;
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[') {
            ++depth;
        } else if (c == u']') {
            if (depth > 0)
                --depth;
        } else if (c == u'>' && depth == 0) {
            return true;
        }
    }
}

// Reads the next tag, from '<' to the '>' that is not inside quotes;
// comments, processing instructions and the document type between tags
// are passed over. Returns 1 for a tag, 0 at the end of the input, -1 when
// something else stands where a tag should (the tag is empty, the error
// set) and -2 when the input ends inside a tag.
int XMLReader::ReadTag(VokText& tag)
{
    tag.Clear();
    for (;;) {
        while (XmlReaderIsSpace(m_source->Peek(0)))
            m_source->Get();
        int32_t c = m_source->Get();
        if (c < 0)
            return 0;
        if (c != u'<') {
            m_error = VokText(u"Expected < but got ") + XmlReaderCharText(c);
            return -1;
        }
        // The '<' is already taken, so the patterns below leave it out. Matching only peeks, so
        // when none fits, the tag's characters are still there for the loop further down.
        bool skipped = true;
        if (m_source->Matches(u"!--")) {
            m_source->Skip(3);
            skipped = SkipPast(u"-->");
        } else if (m_source->Peek(0) == u'?') {
            m_source->Get();
            skipped = SkipPast(u"?>");
        } else if (m_source->Matches(u"!DOCTYPE")) {
            skipped = SkipDoctype();
        } else {
            break;
        }
        if (!skipped) {
            m_error = u"Unexpected end of file.";
            return -2;
        }
    }

    XmlReaderBuffer text;
    text.Add(u'<');
    int32_t quote = 0;
    for (;;) {
        int32_t c = m_source->Get();
        if (c < 0) {
            m_error = u"Unexpected end of file.";
            return -2;
        }
        if (!text.Add(char16_t(c))) {
            m_error = u"Tag too long.";
            return -2;
        }
        // Inside quotes just the same quote character counts, so the tag <a b="x>y"> is read
        // whole.
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            break;
        }
    }
    tag = text.CStr();
    return 1;
}

// The text up to the next tag, references decoded. With cdata, line breaks
// are kept and CDATA sections are taken as they stand; without it, CR and LF
// are left out. Comments inside the text are passed over.
bool XMLReader::ReadText(VokText& text, bool cdata)
{
    text.Clear();
    XmlReaderBuffer b;
    // Start of the part whose references are not decoded yet. CDATA content must stay out of it:
    // a&lt;<![CDATA[&lt;]]> gives "a<", then "&lt;" is added as it stands and the segment moves to
    // 6.
    int32_t segment = 0;
    for (;;) {
        int32_t c = m_source->Peek(0);
        // The end of the input is no error here; the caller sees it when the element's end tag
        // does not come.
        if (c < 0)
            break;
        if (c == u'<') {
            if (m_source->Matches(u"<!--")) {
                m_source->Skip(4);
                if (!SkipPast(u"-->")) {
                    m_error = u"Unexpected end of file.";
                    return false;
                }
                continue;
            }
            if (!cdata || !m_source->Matches(u"<![CDATA["))
                break;
            // What came before the section is decoded now, since afterwards it could not be told
            // from the literal content.
            if (b.Data())
                b.SetLength(XmlReaderDecodeRange(b.Data(), segment, b.Length()));
            m_source->Skip(9);
            for (;;) {
                c = m_source->Get();
                if (c < 0) {
                    m_error = u"Unexpected end of file.";
                    return false;
                }
                if (!b.Add(char16_t(c))) {
                    m_error = u"Text too long.";
                    return false;
                }
                int32_t n = b.Length();
                if (n >= 3 && b.Data()[n - 1] == u'>' && b.Data()[n - 2] == u']' &&
                    b.Data()[n - 3] == u']') {
                    // The end mark is stored like any other characters and cut off once it is
                    // complete.
                    b.SetLength(n - 3);
                    break;
                }
            }
            segment = b.Length();
            continue;
        }
        m_source->Get();
        if (!cdata && (c == u'\r' || c == u'\n'))
            continue;
        if (!b.Add(char16_t(c))) {
            m_error = u"Text too long.";
            return false;
        }
    }
    if (b.Data())
        b.SetLength(XmlReaderDecodeRange(b.Data(), segment, b.Length()));
    text = b.CStr();
    return true;
}

// The attributes of a start tag of n characters, read from position p (just
// behind the name). False (with the error set) for an attribute without '='
// or without end.
bool XMLReader::ParseAttributes(const char16_t* s, int32_t p, int32_t n, XMLNode* node, bool& empty)
{
    // For <a b="1"/> n is 10 and p starts at 2. The name is at 3, the value at 6, and p goes on at
    // 8, where the "/>" that is left sets empty.
    int32_t e = n;
    for (;;) {
        while (p < e && XmlReaderIsSpace(s[p]))
            ++p;
        while (e > p && XmlReaderIsSpace(s[e - 1]))
            --e;
        if (p >= e)
            return true;
        // The flag is only ever set to true here, so the caller has to start it as false.
        if (e - p == 2 && s[p] == u'/' && s[p + 1] == u'>') {
            empty = true;
            return true;
        }
        if (e - p == 1 && s[p] == u'>')
            return true;
        int32_t eq = p;
        while (eq < e && s[eq] != u'=')
            ++eq;
        int32_t valueStart = eq + 1;
        while (valueStart < e && XmlReaderIsSpace(s[valueStart]))
            ++valueStart;
        int32_t valueEnd = valueStart;
        int32_t next;
        bool ended;
        if (valueStart < e && (s[valueStart] == u'"' || s[valueStart] == u'\'')) {
            char16_t quote = s[valueStart++];
            valueEnd = valueStart;
            while (valueEnd < e && s[valueEnd] != quote)
                ++valueEnd;
            ended = valueEnd < e;
            next = valueEnd + 1;
        } else {
            // A value without quotes ends at a space, at '>' or at "/>"; a slash elsewhere belongs
            // to it, as in b=x/y.
            while (valueEnd < e && !XmlReaderIsSpace(s[valueEnd]) && s[valueEnd] != u'>' &&
                   !(s[valueEnd] == u'/' && valueEnd + 1 < e && s[valueEnd + 1] == u'>'))
                ++valueEnd;
            ended = valueEnd < e;
            next = valueEnd;
        }
        // When no '=' was found, eq equals e and the value loops above have not run, so nothing is
        // read past the end.
        if (eq >= e || !ended) {
            m_error = VokText(u"Invalid attribute for tag '") + node->GetName() + u"'.";
            return false;
        }
        int32_t nameEnd = eq;
        while (nameEnd > p && XmlReaderIsSpace(s[nameEnd - 1]))
            --nameEnd;
        VokText name = XmlReaderRange(s + p, nameEnd - p);
        VokText value = XmlReaderDecoded(s + valueStart, valueEnd - valueStart);
        // An attribute given twice keeps the later value, because SetAttribute replaces it.
        node->SetAttribute(name.CStr(), value.CStr());
        p = next;
    }
}

void XMLReader::ReportProgress(ArchiveProgress* progress, bool force)
{
    // The size is a divisor below, so an empty source reports nothing.
    if (!progress || m_progressSize == 0)
        return;
    uint64_t position = m_source->Position();
    if (position > m_progressSize)
        position = m_progressSize;
    // Unless forced, a report is made only after more than a hundredth of the size. The first
    // comparison keeps the unsigned subtraction from wrapping.
    if (!force && position >= m_progressReported && position - m_progressReported <= m_progressSize / 100)
        return;
    m_progressReported = position;
    // Must match the length given to BeginStage. Sizes above INT32_MAX are scaled down: position
    // 3,000,000,000 of 6,000,000,000 is reported as 1,073,741,823.
    double stage = m_progressSize > uint64_t(INT32_MAX) ? double(INT32_MAX) : double(m_progressSize);
    progress->SetStagePos(int32_t(double(position) * stage / double(m_progressSize)));
}

bool XMLReader::Parse(bool readDeclaration, bool cdata, ArchiveProgress* progress, int32_t* cancel)
{
    DeleteTree();
    m_error.Clear();
    // A failed open sets no message here; GetDocument then supplies a general one.
    if (!OpenSource())
        return false;
    bool ok = ParseSource(readDeclaration, cdata, progress, cancel);
    // A file on disk is let go at once, so that it can be saved over; a
    // later parse opens it again.
    if (!m_fromMemory)
        m_file.Close();
    return ok;
}

bool XMLReader::ParseSource(bool readDeclaration, bool cdata, ArchiveProgress* progress, int32_t* cancel)
{
    m_source->Start();

    if (readDeclaration) {
        VokText declaration;
        if (ReadDeclaration(declaration)) {
            m_declaration = declaration;
        } else {
            // In strict mode a missing declaration ends the parse with its error kept. Otherwise
            // the error has to be cleared, since any message left in m_error makes the tree be
            // dropped at the end.
            if (m_strict)
                return false;
            // Read without a declaration, from the start.
            m_error.Clear();
            m_source->Start();
        }
    }

    m_progressSize = m_file.Size();
    m_progressReported = 0;
    if (progress)
        progress->BeginStage(m_progressSize > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(m_progressSize));

    // Holds the ancestors of current, outermost first, but not current itself. It does not own
    // them; every node hangs below top.
    DynPtrArray<XMLNode> open(false);
    XMLNode* top = nullptr;     // the outermost element; everything read hangs below it
    XMLNode* current = nullptr; // the innermost element whose end tag is due
    bool done = false;
    VokText tag;
    while (!m_source->AtEnd()) {
        // Another thread may set the flag while the parse runs, hence the atomic load; relaxed
        // order is enough because nothing else is read on the strength of it. A cancel leaves
        // m_error empty.
        if (cancel && std::atomic_ref<int32_t>(*cancel).load(std::memory_order_relaxed) != 0)
            break;
        ReportProgress(progress, false);

        int got = ReadTag(tag);
        // A result of -1 goes on with an empty tag and makes a nameless element. The error stays
        // set, so the tree is dropped in the end; text behind a child's end tag comes this way.
        if (got == 0 || got == -2)
            break;
        const char16_t* s = tag.CStr();
        const int32_t n = tag.Length();

        if (n >= 2 && s[0] == u'<' && s[1] == u'/') {
            // Leaves out the '>' and any spaces before it, so "</a >" closes "a".
            int32_t end = n - 1;
            while (end > 2 && XmlReaderIsSpace(s[end - 1]))
                --end;
            VokText name = XmlReaderRange(s + 2, end - 2);
            if (!current) {
                m_error = VokText(u"Got close tag '") + name + u"' without open tag.";
                break;
            }
            if (!XMLSameName(current->GetName(), name.CStr(), name.Length())) {
                m_error = VokText(u"Expected close tag for '") + current->GetName() + u"' but got '" +
                          name + u"'.";
                break;
            }
            // The outermost element is closed, and whatever follows it in the input is not read.
            if (open.Count() == 0) {
                done = true;
                break;
            }
            bool keep = KeepNode(current);
            XMLNode* parent = open.RemoveAt(open.Count() - 1, false);
            // Removal needs the parent, so the node is deleted only after the parent was taken
            // from the list.
            if (!keep)
                parent->RemoveChild(current, true);
            current = parent;
            continue;
        }

        // A start tag (an empty one when something else stood there).
        int32_t nameEnd = 1;
        while (nameEnd < n && !XmlReaderIsSpace(s[nameEnd]))
            ++nameEnd;
        // No space was found, so the name runs to the end of the tag and the closing "/>" or ">"
        // is cut off: <a/> has n = 4 and nameEnd = 2.
        if (nameEnd >= n) {
            if (n >= 3 && s[n - 2] == u'/' && s[n - 1] == u'>')
                nameEnd = n - 2;
            else if (n >= 2 && s[n - 1] == u'>')
                nameEnd = n - 1;
            else
                nameEnd = n;
        }
        XMLNode* node = new XMLNode(n > 0 ? XmlReaderRange(s + 1, nameEnd - 1).CStr() : u"");
        // The node is linked at once, so that each later break frees it along with top.
        if (current)
            current->AddChild(node);
        else
            top = node;
        NodeCreated(node);

        bool empty = false;
        if (n > 0 && !ParseAttributes(s, nameEnd, n, node, empty))
            break;
        if (!empty) {
            VokText text;
            if (!ReadText(text, cdata))
                break;
            node->SetText(text.CStr());
        }
        if (empty) {
            if (!current) {
                done = true;
                break;
            }
        } else {
            // The element becomes current and its parent goes onto the list; an empty element
            // changes neither, as no end tag is due.
            if (current)
                open.InsertAt(current, -1);
            current = node;
        }
    }

    // An unfinished tree (end of input, cancel or error) is dropped whole.
    if (done && m_error.IsEmpty())
        m_root = top;
    else
        delete top;
    ReportProgress(progress, true);
    if (progress)
        progress->EndStage();
    return m_root != nullptr;
}

// Made on the first call and then reused until the next parse; the reader keeps ownership. Without
// a tree, each call shows the message again and returns null.
XMLDocument* XMLReader::GetDocument()
{
    if (!m_root && m_error.IsEmpty())
        m_error = VokText(u"Failed to parse data from file ") + m_file.Path() + u".";
    if (!m_error.IsEmpty() || !m_root) {
        delete m_document;
        m_document = nullptr;
        ShowError();
        return nullptr;
    }
    if (!m_document)
        m_document = new XMLDocument(&m_declaration, m_root);
    return m_document;
}

void XMLReader::ShowError()
{
    if (!m_error.IsEmpty())
        UiMessageBox(m_error.CStr(), u"XML Import Error", MB_OK, 0, nullptr);
}
