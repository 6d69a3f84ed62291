/*
 * Round-trip and failure tests for StoreArchive, which writes Storable objects as class id,
 * lengths and body and reads them back. The small classes at the top describe their body once in
 * Serialise, which serves both directions, and a registered factory lets a reader make an object
 * from the class id it finds in the stream. The fixture swaps the message box and the UI texts for
 * recording ones, so an error report becomes an entry in g_streamBoxes. A body has to name its
 * fields in the order they were written and finish with EndObject; NextSection divides it into
 * parts that a reader of another version may lack or leave over. Damaged streams are made by
 * cutting a good one or by overwriting a length word at a known offset.
 */
#include "testing/VokTest.h"
#include "persist/ArchiveMonitor.h"
#include "persist/KeptRecord.h"
#include "persist/Storable.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/UiText.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Class ids of this file's own classes (4242 is the id of the example
// stream below).
const uint32_t kExampleId = 4242;
const uint32_t kLeafId = 99040001;
const uint32_t kNodeId = 99040002;
const uint32_t kRecordId = 99040003;
const uint32_t kBriefId = 99040004;
// This id must stay out of StreamRegisterClasses, and so must kUnknownId + 1, which a test below
// uses for a second class. Registering either would make the reader build a real object where the
// tests expect null or a KeptRecord.
const uint32_t kUnknownId = 99040099;

// ---- test classes -----------------------------------------------------------------

// The example stream's class: an integer and a text, then a second section with a
// double. Readers of other versions read fewer or more sections.
class ExampleObject : public Storable
{
public:
    uint32_t ClassId() const override { return kExampleId; }
    void Serialise(StoreArchive& ar) override
    {
        ar.TransferInt32(number);
        ar.TransferText(text);
        // The number of sections is a setting of the object and is not stored, so the caller sets
        // it before the transfer. With 1 the second section of the example stream is left over,
        // with 3 the object asks for a section the stream does not have.
        if (sections >= 2) {
            ar.NextSection();
            ar.TransferDouble(real);
        }
        if (sections >= 3) {
            ar.NextSection();
            ar.TransferInt32(third);
        }
        // A reader with fewer sections gets here with data left over. The tests still expect the
        // stream to stand at the end of the object afterwards, at 50 for the example stream, and
        // not behind the last field that was read.
        ar.EndObject();
    }

    int32_t sections = 2;
    int32_t number = 0;
    VokText text;
    double real = 0;
    // Starts at a value that none of the test streams holds, so a read that touches it by mistake
    // is noticed.
    int32_t third = 99;
};

// An empty name still takes 6 bytes with 16-bit texts: a length word of 1 and the terminator.
// Together with the value the fields are then 10 bytes, which is the length 0A of the second
// object in the test without section lengths.
class StreamLeaf : public Storable
{
public:
    StreamLeaf() {}
    StreamLeaf(int32_t v, const char16_t* n) : value(v), name(n) {}
    uint32_t ClassId() const override { return kLeafId; }
    void Serialise(StoreArchive& ar) override
    {
        ar.TransferInt32(value);
        ar.TransferText(name);
        ar.EndObject();
    }

    int32_t value = 0;
    VokText name;
};

// A node of a tree: nested objects in its first section, a byte block in
// its second.
class StreamNode : public Storable
{
public:
    ~StreamNode() override
    {
        // The node owns its children, so they must come from new and belong to one node. The tests
        // rely on this and hand over new objects without keeping track of them.
        for (Storable* child : children)
            delete child;
    }
    uint32_t ClassId() const override { return kNodeId; }
    void Serialise(StoreArchive& ar) override
    {
        ar.TransferText(title);
        ar.TransferDouble(weight);
        // When writing, n is the real count; when reading, the transfer replaces it with the
        // stored one. Reading appends to children and does not clear them first, so it expects a
        // fresh node.
        int32_t n = int32_t(children.size());
        ar.TransferInt32(n);
        if (ar.IsReading()) {
            for (int32_t i = 0; i < n; ++i) {
                Storable* child = ar.ReadNewObject();
                // Null means that no object could be read, for example after an error. Stopping
                // keeps nulls out of children and ends the loop early when a damaged stream holds
                // a huge count. The node then has fewer than n children, and the calls below still
                // run.
                if (!child)
                    break;
                children.push_back(child);
            }
        } else {
            for (Storable* child : children)
                ar.WriteObject(child);
        }
        // The byte block has a section to itself, so a reader that wants the children alone can
        // finish the object without naming the block.
        ar.NextSection();
        ar.TransferByteBuffer(blob);
        ar.EndObject();
    }

    VokText title;
    double weight = 0;
    std::vector<Storable*> children;
    ByteBuffer blob;
};

// One class in two versions: version 2 added a second section with a text
// and a nested object, and a third with a double.
class StreamRecord : public Storable
{
public:
    // The version decides how many sections Serialise goes through and is itself not written. A
    // stream of version 1 therefore differs from one of version 2 just by ending earlier, which is
    // what the two compatibility tests need.
    explicit StreamRecord(int32_t v) : version(v) {}
    uint32_t ClassId() const override { return kRecordId; }
    void Serialise(StoreArchive& ar) override
    {
        ar.TransferInt32(a);
        if (version >= 2) {
            ar.NextSection();
            ar.TransferText(note);
            // The leaf is a member, so it is transferred in place and keeps its address. It has a
            // header and an EndObject of its own inside this section.
            ar.TransferObject(&leaf);
            ar.NextSection();
            ar.TransferDouble(d);
        }
        ar.EndObject();
    }

    int32_t version;
    int32_t a = 0;
    // The values of note and d differ from what a plain empty text or zero would be. That lets a
    // test tell a field that was not touched from one that was read as empty.
    VokText note = u"default";
    StreamLeaf leaf;
    double d = 9.5;
};

// A class whose brief body differs from its full one.
class BriefObject : public Storable
{
public:
    uint32_t ClassId() const override { return kBriefId; }
    void Serialise(StoreArchive& ar) override
    {
        ar.TransferInt32(full);
        ar.EndObject();
    }
    // The brief calls of the archive, TransferObjectBrief and ReadNewObjectBrief, come here and
    // not to Serialise. Writer and reader must use the same form: read with the full body, the
    // length word of the text would end up in the integer.
    void SerialiseEnd(StoreArchive& ar) override
    {
        ar.TransferText(brief);
        ar.EndObject();
    }

    int32_t full = 0;
    VokText brief;
};

// Written with an id that no one registers.
class UnknownObject : public StreamLeaf
{
public:
    // The body is inherited from the leaf, so the object is well formed in the stream. A reader
    // that refuses or skips it does so because of the id alone.
    uint32_t ClassId() const override { return kUnknownId; }
};

void StreamRegisterClasses()
{
    // SetUp calls this for each test, but the registry is reached through one shared instance and
    // outlives them. The flag keeps the classes from being registered again.
    static bool done = false;
    if (done)
        return;
    done = true;
    StorableRegistry* r = StorableRegistry::Instance();
    RegisterStorableClass(r, []() -> Storable* { return new ExampleObject; }, kExampleId,
                          u"StreamExample");
    RegisterStorableClass(r, []() -> Storable* { return new StreamLeaf; }, kLeafId, u"StreamLeaf");
    RegisterStorableClass(r, []() -> Storable* { return new StreamNode; }, kNodeId, u"StreamNode");
    // Objects that the registry makes are of version 2, whatever version wrote them.
    // ANewerClassReadsAnOlderStreamWithDefaults depends on that.
    RegisterStorableClass(r, []() -> Storable* { return new StreamRecord(2); }, kRecordId,
                          u"StreamRecord");
    RegisterStorableClass(r, []() -> Storable* { return new BriefObject; }, kBriefId,
                          u"StreamBrief");
}

// ---- bytes, texts and boxes ---------------------------------------------------------

std::string StreamHex(const char* hex)
{
    // Collects hex digits in pairs, high digit first: for "B5" half becomes 11 and the byte is 11
    // * 16 + 5 = 181. Other characters are skipped even inside a pair, so spacing and joined
    // literals do not matter. Small letters count as other characters, and a last single digit is
    // dropped.
    std::string out;
    int half = -1;
    for (; *hex; ++hex) {
        char c = *hex;
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0)
            continue;
        if (half < 0) {
            half = v;
        } else {
            out += char(half * 16 + v);
            half = -1;
        }
    }
    return out;
}

// Overwrites four bytes in the byte order of the machine, low byte first on Windows, which is also
// the order of the words in the streams. The string is not made longer, so at + 4 must not exceed
// its size.
void StreamPut32(std::string& bytes, size_t at, uint32_t v)
{
    memcpy(&bytes[at], &v, 4);
}

// Widens byte by byte without converting a code page. The step through uint8_t matters where char
// is signed: 0xE9 becomes 0x00E9 and not 0xFFE9.
std::u16string StreamWide(const std::string& s)
{
    std::u16string w;
    for (char c : s)
        w += char16_t(uint8_t(c));
    return w;
}

// The text and the flags of one box share an index in these two vectors. SetUp empties them, and a
// test that looks at several reports in turn clears or counts them itself.
std::vector<std::u16string> g_streamBoxes;
std::vector<uint32_t> g_streamBoxFlags;
std::vector<int32_t> g_streamAnswers; // taken one by one; IDCANCEL when none is left

int32_t StreamBox(const UiMessageRequest& request)
{
    g_streamBoxes.push_back(request.text);
    g_streamBoxFlags.push_back(request.flags);
    // Cancel as the default answer ends a retry question, so a box that a test did not plan for
    // cannot keep the archive asking for ever.
    if (g_streamAnswers.empty())
        return IDCANCEL;
    int32_t answer = g_streamAnswers.front();
    g_streamAnswers.erase(g_streamAnswers.begin());
    return answer;
}

// Every UI text reads "T" and its id.
const char16_t* StreamText(int32_t id)
{
    // The caller gets a bare pointer, so the text must stay where it is. A std::map does not move
    // its elements when others are added, and the static lifetime keeps earlier pointers valid. Id
    // 249 gives "T249", which is why the expected messages can be written down without the real
    // texts.
    static std::map<int32_t, std::u16string> texts;
    std::u16string& t = texts[id];
    if (t.empty())
        t = u"T" + StreamWide(std::to_string(id));
    return t.c_str();
}

class RecordingProgress : public ArchiveProgress
{
public:
    void BeginStage(int32_t) override {}
    // Keeps the last pair and counts the calls, which is enough to see the range, the final state
    // and that progress came in steps. The other notifications are ignored.
    void SetRangePos(double t, double p) override
    {
        total = t;
        position = p;
        ++calls;
    }
    void SetStagePos(int32_t) override {}
    void Step() override {}
    void EndStage() override {}

    double total = 0;
    double position = 0;
    int calls = 0;
};

// Installs the recording message box and texts, and a fresh folder for files.
class StoreArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StreamRegisterClasses();
        g_streamBoxes.clear();
        g_streamBoxFlags.clear();
        g_streamAnswers.clear();
        // The handlers in place before the test are kept and put back in TearDown, as they are
        // shared by whatever runs afterwards.
        m_oldBox = SetUiMessageHandler(&StreamBox);
        m_oldText = SetUiTextSource(&StreamText);

        char16_t temp[MAX_PATH + 1];
        DWORD n = GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        ASSERT_GT(n, 0u);
        // GetTempPathW returns the length without the terminator, and the path ends in a
        // backslash, so the folder name can follow directly.
        m_folder.assign(temp, n);
        // The process id keeps test runs that go on at the same time apart, and the tick count
        // does so for folders made at different times in one process.
        m_folder += StreamWide("StoreArchiveTest" + std::to_string(GetCurrentProcessId()) + "_" +
                               std::to_string(GetTickCount64()));
        ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<LPCWSTR>(m_folder.c_str()), nullptr));
        // Added after the folder exists, so that a file name can simply be appended from here on.
        m_folder += u'\\';
    }

    void TearDown() override
    {
        // One test switches quiet mode on. Undoing it here means that a failed assertion in that
        // test cannot silence the message boxes the later ones count.
        SetUiQuiet(false);
        SetUiMessageHandler(m_oldBox);
        SetUiTextSource(m_oldText);
        WIN32_FIND_DATAW data;
        std::u16string pattern = m_folder + u"*";
        HANDLE h = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.c_str()), &data);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::u16string name(reinterpret_cast<const char16_t*>(data.cFileName));
                if (name != u"." && name != u"..")
                    DeleteFileW(reinterpret_cast<LPCWSTR>((m_folder + name).c_str()));
            } while (FindNextFileW(h, &data));
            // The search is closed before the folder is removed, because an open search handle can
            // keep a directory alive. RemoveDirectoryW also needs an empty folder, so the files go
            // first; subfolders are not handled, and the tests create none.
            FindClose(h);
        }
        RemoveDirectoryW(reinterpret_cast<LPCWSTR>(m_folder.c_str()));
    }

    // The program's form of a path in the folder: '/' separators.
    std::u16string PathOf(const char* name)
    {
        std::u16string p = m_folder + StreamWide(name);
        for (auto& c : p)
            if (c == u'\\')
                c = u'/';
        return p;
    }

    std::string ReadFileBytes(const std::u16string& path)
    {
        // Turns the separators of PathOf back into the ones of the system before the file is
        // opened.
        std::u16string name = path;
        for (auto& c : name)
            if (c == u'/')
                c = u'\\';
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(name.c_str()), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        // The marker text lets a comparison fail with a readable value when the file is not there.
        // An existing but empty file gives an empty string instead.
        if (h == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes(GetFileSize(h, nullptr), '\0');
        DWORD got = 0;
        if (!bytes.empty())
            ReadFile(h, &bytes[0], DWORD(bytes.size()), &got, nullptr);
        CloseHandle(h);
        return bytes;
    }

    // Writes a leaf with the value into the file; true when it went well.
    bool WriteLeafFile(const std::u16string& path, int32_t value)
    {
        // The arguments after the mode are the current version (0 writes no version word), the
        // mask of silent errors, the list of accepted older versions, whether to pack the file,
        // and the text mode.
        StoreArchive ar(path.c_str(), StoreArchive::Writing, 0, 0, nullptr, false, 2);
        StreamLeaf leaf(value, u"leaf");
        ar.WriteObject(&leaf);
        return ar.CloseFile();
    }

    int32_t ReadLeafFile(const std::u16string& path)
    {
        StoreArchive ar(path.c_str(), StoreArchive::Reading, 0, 0, nullptr, false, 0);
        Storable* object = ar.ReadNewObject();
        // Gives -1 when there is no object or the archive has an error, so the tests store other
        // values. The value is taken before the object is deleted. The cast expects a leaf, as
        // WriteLeafFile writes it.
        int32_t value = object && !ar.HasError() ? static_cast<StreamLeaf*>(object)->value : -1;
        delete object;
        return value;
    }

    std::u16string m_folder;
    UiMessageHandler m_oldBox = nullptr;
    UiTextSource m_oldText = nullptr;
};

// Class id 4242 is at offset 12, the object length 30 at 16 and the first section length 14 at 20.
// Those 14 bytes are the number (4), the text length (4) and three 16-bit units with the
// terminator (6). A second length word of 8 and the double follow. The object length includes the
// section length words: 4 + 14 + 4 + 8 = 30, and 20 + 30 makes 50 bytes in total.
const char* const kExampleStream =
    "B5 EB 04 01  74 C6 24 00  A8 39 22 01  92 10 00 00  1E 00 00 00  0E 00 00 00"
    "07 00 00 00  03 00 00 00  41 00 42 00 00 00  08 00 00 00  00 00 00 00 00 00 00 40";

// With 8-bit texts the three units take 3 bytes in place of 6, so the section is 11 and the object
// 4 + 11 + 4 + 8 = 27 long. The header is one word shorter, which moves the class id to offset 8
// and makes the stream 43 bytes.
const char* const kExampleStreamAnsi =
    "B5 EB 04 01  74 C6 24 00  92 10 00 00  1B 00 00 00  0B 00 00 00"
    "07 00 00 00  03 00 00 00  41 42 00  08 00 00 00  00 00 00 00 00 00 00 40";

// ---- the file format ------------------------------------------------------------------

TEST_F(StoreArchiveTest, WritesTheExampleStreamByteForByte)
{
    ExampleObject example;
    example.number = 7;
    example.text = u"AB";
    example.real = 2.0;

    {
        StoreArchive ar(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
        ByteBuffer block;
        ASSERT_TRUE(ar.WriteObjectToBuffer(&example, block));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.Data()), block.Size()),
                  StreamHex(kExampleStream));
    }
    {
        StoreArchive ar(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeAnsi);
        ByteBuffer block;
        ASSERT_TRUE(ar.WriteObjectToBuffer(&example, block));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.Data()), block.Size()),
                  StreamHex(kExampleStreamAnsi));
    }

    // A file archive writes the same bytes.
    std::u16string path = PathOf("example.dat");
    {
        // The inner block ends the life of the archive before the file is read. CloseFile is
        // called and checked first, since its result is what tells whether the file was written.
        StoreArchive ar(path.c_str(), StoreArchive::Writing, 0, 0, nullptr, false,
                        StoreArchive::TextModeUnicode);
        ar.WriteObject(&example);
        EXPECT_TRUE(ar.CloseFile());
    }
    EXPECT_EQ(ReadFileBytes(path), StreamHex(kExampleStream));

    // A current version adds the version word in front.
    {
        // The word is stored low byte first, so 0x01020304 appears as 04 03 02 01. The stream
        // behind it is unchanged, although its offsets in the file have moved by 4.
        StoreArchive ar(path.c_str(), StoreArchive::Writing, 0x01020304, 0, nullptr, false,
                        StoreArchive::TextModeUnicode);
        ar.WriteObject(&example);
        EXPECT_TRUE(ar.CloseFile());
    }
    EXPECT_EQ(ReadFileBytes(path), StreamHex("04 03 02 01") + StreamHex(kExampleStream));
}

// Reads one stream of two sections with objects that know one, two and three. In each round the
// position must be 50, so neither a section left over nor one asked for in vain may move the end
// of the object.
TEST_F(StoreArchiveTest, ReadersOfEachVersionReadTheExampleStream)
{
    const std::string bytes = StreamHex(kExampleStream);
    for (int32_t sections = 1; sections <= 3; ++sections) {
        SCOPED_TRACE(sections);
        StoreArchive ar(StoreArchive::Reading, 0, 0, nullptr, 0);
        ExampleObject object;
        object.sections = sections;
        // The -1 is a mark: it has to survive when sections is 1, as the double is then not asked
        // for.
        object.real = -1;
        EXPECT_TRUE(ar.ReadIntoObjectFromMemory(&object, bytes.data(), bytes.size()));
        EXPECT_EQ(object.number, 7);
        EXPECT_EQ(object.text, VokText(u"AB"));
        EXPECT_EQ(object.real, sections >= 2 ? 2.0 : -1);
        EXPECT_EQ(object.third, 99); // a section the file does not have reads as empty
        EXPECT_EQ(ar.StreamPosition(), 50u);
        EXPECT_EQ(ar.ErrorBits(), 0u);
    }

    // The 8-bit form reads back the same.
    const std::string ansi = StreamHex(kExampleStreamAnsi);
    // The reader gets the same arguments as for the 16-bit stream. How texts are stored is taken
    // from the stream itself, which TextsAreUtf16 then reports.
    StoreArchive ar(StoreArchive::Reading, 0, 0, nullptr, 0);
    ExampleObject object;
    EXPECT_TRUE(ar.ReadIntoObjectFromMemory(&object, ansi.data(), ansi.size()));
    EXPECT_FALSE(ar.TextsAreUtf16());
    EXPECT_EQ(object.text, VokText(u"AB"));
    EXPECT_EQ(object.real, 2.0);
}

// Compares class, fields and order of children, going down recursively. Two nulls count as
// different, so a read that failed cannot pass as equal to anything. What is not a StreamNode is
// taken for a StreamLeaf, so trees with other classes must not be given to it.
bool StreamSameTree(const Storable* a, const Storable* b)
{
    if (!a || !b || a->ClassId() != b->ClassId())
        return false;
    if (auto* x = dynamic_cast<const StreamNode*>(a)) {
        auto* y = static_cast<const StreamNode*>(b);
        // The sizes are compared before the contents, since memcmp and the loop below use the size
        // of x for both sides. An empty blob skips memcmp, so its data pointer is not used.
        if (!(x->title == y->title) || x->weight != y->weight ||
            x->children.size() != y->children.size() || x->blob.Size() != y->blob.Size() ||
            (x->blob.Size() && memcmp(x->blob.Data(), y->blob.Data(), x->blob.Size()) != 0))
            return false;
        for (size_t i = 0; i < x->children.size(); ++i) {
            if (!StreamSameTree(x->children[i], y->children[i]))
                return false;
        }
        return true;
    }
    auto* x = static_cast<const StreamLeaf*>(a);
    auto* y = static_cast<const StreamLeaf*>(b);
    return x->value == y->value && x->name == y->name;
}

// A tree larger than the 64 KB window, so that length words are patched
// in the file behind the window and reads cross window ends.
StreamNode* StreamMakeTree()
{
    // The two blobs alone are 70000 + 150001 = 220001 bytes, more than three windows of 65536. The
    // long text adds 80000 bytes in 16-bit form, so it crosses a window end by itself. The 300
    // small leaves, half of them with empty names, put many headers in between. The caller deletes
    // the root, which deletes the rest.
    StreamNode* root = new StreamNode;
    root->title = u"Root caf\u00e9";
    root->weight = 1.25;
    root->children.push_back(new StreamLeaf(1, u"one"));
    StreamNode* inner = new StreamNode;
    inner->title = u"inner";
    inner->weight = -2;
    inner->blob.Resize(70000);
    // The pattern changes from byte to byte, so data that is shifted, repeated or lost at a window
    // end shows up in the comparison.
    for (uint64_t i = 0; i < inner->blob.Size(); ++i)
        inner->blob.Data()[i] = uint8_t(i * 7);
    for (int i = 0; i < 300; ++i)
        inner->children.push_back(new StreamLeaf(i, i % 2 ? u"" : u"even"));
    root->children.push_back(inner);
    std::u16string longText(40000, u'x');
    root->children.push_back(new StreamLeaf(3, longText.c_str()));
    root->blob.Resize(150001);
    for (uint64_t i = 0; i < root->blob.Size(); ++i)
        root->blob.Data()[i] = uint8_t(i ^ (i >> 8));
    return root;
}

// A second object behind the tree checks its end: if a length word of the tree were wrong, the
// leaf with 77 would not be found where the next header is expected.
TEST_F(StoreArchiveTest, AnObjectTreeComesBackEqualInBothTextModes)
{
    StreamNode* tree = StreamMakeTree();
    for (int32_t mode : {StoreArchive::TextModeUnicode, StoreArchive::TextModeAnsi}) {
        SCOPED_TRACE(mode);
        std::u16string path = PathOf("tree.dat");
        {
            StoreArchive ar(path.c_str(), StoreArchive::Writing, 0, 0, nullptr, false, mode);
            ar.WriteObject(tree);
            StreamLeaf after(77, u"after");
            ar.WriteObject(&after);
            EXPECT_TRUE(ar.CloseFile());
        }
        StoreArchive ar(path.c_str(), StoreArchive::Reading, 0, 0, nullptr, false, 0);
        // The text mode is already known here, before the first object is read, so opening the
        // archive has gone through the file header.
        EXPECT_EQ(ar.TextsAreUtf16(), mode == StoreArchive::TextModeUnicode);
        Storable* copy = ar.ReadNewObject();
        Storable* after = ar.ReadNewObject();
        EXPECT_EQ(ar.ErrorBits(), 0u);
        EXPECT_TRUE(StreamSameTree(tree, copy));
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(static_cast<StreamLeaf*>(after)->value, 77);
        delete copy;
        delete after;
    }
    delete tree;
}

TEST_F(StoreArchiveTest, CompressedFilesAreUnpackedOnReading)
{
    StreamNode* tree = StreamMakeTree();
    std::u16string path = PathOf("packed.dat");
    {
        StoreArchive ar(path.c_str(), StoreArchive::Writing, 0, 0, nullptr, true, 0);
        ar.WriteObject(tree);
        EXPECT_TRUE(ar.CloseFile());
    }
    std::string packed = ReadFileBytes(path);
    ASSERT_GT(packed.size(), 16u);
    // A packed file does not begin with the first header word of a plain stream. The reader below
    // is opened with the packing argument false, so it has to recognise the container from the
    // file.
    EXPECT_NE(packed.substr(0, 4), StreamHex("B5 EB 04 01"));
    {
        StoreArchive ar(path.c_str(), StoreArchive::Reading, 0, 0, nullptr, false, 0);
        Storable* copy = ar.ReadNewObject();
        EXPECT_EQ(ar.ErrorBits(), 0u);
        EXPECT_TRUE(StreamSameTree(tree, copy));
        delete copy;
    }
    delete tree;

    // A damaged container is a damaged stream.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>((m_folder + u"packed.dat").c_str()),
                           GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // SetEndOfFile cuts at the file pointer, which leaves the first half of the container. The
    // error is expected right after opening, before an object is asked for.
    SetFilePointer(h, LONG(packed.size() / 2), nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
    StoreArchive ar(path.c_str(), StoreArchive::Reading, 0, 0, nullptr, false, 0);
    EXPECT_EQ(ar.HasError(), StoreArchive::ErrorDamaged);
    EXPECT_EQ(ar.ReadNewObject(), nullptr);
}

// One writer makes two blocks and one reader takes them both. It shows that a block carries its
// own header and that no position is left over from the call before.
TEST_F(StoreArchiveTest, MemoryArchivesRoundTrip)
{
    StreamNode* tree = StreamMakeTree();
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    ByteBuffer first;
    ASSERT_TRUE(writer.WriteObjectToBuffer(tree, first));
    // A second write makes a block of its own.
    StreamLeaf leaf(5, u"five");
    uint64_t size = 0;
    void* second = writer.WriteObjectToMemory(&leaf, &size);
    ASSERT_NE(second, nullptr);

    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    Storable* copy = reader.ReadObjectFromBuffer(first);
    EXPECT_TRUE(StreamSameTree(tree, copy));
    StreamLeaf into;
    EXPECT_TRUE(reader.ReadIntoObjectFromMemory(&into, second, size));
    EXPECT_EQ(into.value, 5);
    EXPECT_EQ(into.name, VokText(u"five"));
    delete copy;
    delete tree;
}

TEST_F(StoreArchiveTest, VersionWordsAreAcceptedOrRefused)
{
    std::u16string path = PathOf("versioned.dat");
    {
        StoreArchive ar(path.c_str(), StoreArchive::Writing, 5, 0, nullptr, false, 0);
        StreamLeaf leaf(1, u"v");
        ar.WriteObject(&leaf);
        ASSERT_TRUE(ar.CloseFile());
    }
    // The file has version 5. The second case finds it in the list before the -1; the last case
    // starts at the -1, so its list is empty and the 6 behind it plays no part.
    const int32_t older[] = {3, 5, -1, 6};
    struct Case
    {
        int32_t current;
        const int32_t* accepted;
        bool ok;
    } cases[] = {
        {5, nullptr, true},
        {6, older, true},
        {6, nullptr, false},
        {6, older + 2, false}, // the list ends at the first negative value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        g_streamBoxes.clear();
        StoreArchive ar(path.c_str(), StoreArchive::Reading, c.current, 0, c.accepted, false, 0);
        Storable* object = ar.ReadNewObject();
        if (c.ok) {
            EXPECT_EQ(ar.HasError(), 0u);
            // Version gives the version of the file, also when the current one is 6. A class can
            // use it to decide what to read.
            EXPECT_EQ(ar.Version(), 5);
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(static_cast<StreamLeaf*>(object)->value, 1);
        } else {
            EXPECT_EQ(ar.HasError(), StoreArchive::ErrorVersion);
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(ar.FileVersionFound(), 5);
            ASSERT_EQ(g_streamBoxes.size(), 1u);
            // The message names the version found first and the current one in brackets. Both
            // refused cases have 6 as the current version, so one text fits both.
            EXPECT_NE(g_streamBoxes[0].find(u"T249 - 5 (6)"), std::u16string::npos)
                << VokTestNarrow(g_streamBoxes[0].c_str());
        }
        delete object;
    }

    // A file without a version word, read by a kind that has one.
    std::u16string plain = PathOf("plain.dat");
    ASSERT_TRUE(WriteLeafFile(plain, 4));
    StoreArchive ar(plain.c_str(), StoreArchive::Reading, 2, 0, nullptr, false, 0);
    EXPECT_EQ(ar.HasError(), StoreArchive::ErrorVersion);
    EXPECT_EQ(ar.PeekVersion(), 0);
}

// ---- older and newer classes ----------------------------------------------------------

TEST_F(StoreArchiveTest, AnOlderClassSkipsWhatANewerOneWrote)
{
    // The holder is written with a record of three sections and a leaf behind it. The older record
    // reads a and stops; if its EndObject did not pass the note, the nested leaf and the double,
    // the next header would be looked for inside them.
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    StreamRecord* newer = new StreamRecord(2);
    newer->a = 1;
    newer->note = u"new";
    newer->leaf.value = 5;
    newer->leaf.name = u"nested";
    newer->d = 3.5;
    StreamNode holder;
    holder.children.push_back(newer);
    holder.children.push_back(new StreamLeaf(8, u"after"));
    ByteBuffer block;
    ASSERT_TRUE(writer.WriteObjectToBuffer(&holder, block));

    // The older reader: one section of the record, then the next object.
    class OlderHolder : public StreamNode
    {
    public:
        void Serialise(StoreArchive& ar) override
        {
            ar.TransferText(title);
            ar.TransferDouble(weight);
            int32_t n = 0;
            ar.TransferInt32(n);
            // Reads the first child into a member and not through the registry, which would make a
            // record of version 2. The stored count n is read to stay in step but not used. The
            // byte block of the holder is left over for EndObject.
            ar.TransferObject(&record);
            Storable* next = ar.ReadNewObject();
            if (next)
                children.push_back(next);
            ar.EndObject();
        }
        StreamRecord record{1};
    } older;
    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    EXPECT_TRUE(reader.ReadIntoObjectFromBuffer(&older, block));
    EXPECT_EQ(older.record.a, 1);
    EXPECT_EQ(older.record.note, VokText(u"default"));
    ASSERT_EQ(older.children.size(), 1u);
    EXPECT_EQ(static_cast<StreamLeaf*>(older.children[0])->value, 8);
}

TEST_F(StoreArchiveTest, ANewerClassReadsAnOlderStreamWithDefaults)
{
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    StreamNode holder;
    // Version 1 writes a single section holding a. The registry then makes a version 2 object,
    // whose reads beyond that section find nothing and must not run on into the leaf that follows.
    StreamRecord* old = new StreamRecord(1);
    old->a = 1;
    holder.children.push_back(old);
    holder.children.push_back(new StreamLeaf(8, u"after"));
    ByteBuffer block;
    ASSERT_TRUE(writer.WriteObjectToBuffer(&holder, block));

    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    Storable* copy = reader.ReadObjectFromBuffer(block);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(reader.ErrorBits(), 0u);
    StreamNode* node = static_cast<StreamNode*>(copy);
    ASSERT_EQ(node->children.size(), 2u);
    StreamRecord* record = static_cast<StreamRecord*>(node->children[0]);
    EXPECT_EQ(record->a, 1);
    EXPECT_TRUE(record->note.IsEmpty()); // a text read empties the text first
    // A number that is not in the stream keeps the value of the constructor, unlike the text
    // above. A class that relies on defaults has to allow for this difference.
    EXPECT_EQ(record->d, 9.5);
    EXPECT_EQ(record->leaf.value, 0);
    EXPECT_EQ(static_cast<StreamLeaf*>(node->children[1])->value, 8);
    delete copy;
}

TEST_F(StoreArchiveTest, AFileWithoutSectionLengthsHasOneSectionPerObject)
{
    // Markers 2 and 3 only; each object is class id, length, data.
    std::string bytes = StreamHex("74 C6 24 00  A8 39 22 01"
                                  "92 10 00 00  0E 00 00 00  07 00 00 00  03 00 00 00  41 00 42 00 00 00"
                                  "01 3B E7 05  0A 00 00 00  09 00 00 00  01 00 00 00  00 00");
    StoreArchive ar(StoreArchive::Reading, 0, 0, nullptr, 0);
    ExampleObject object;
    object.sections = 3;
    object.real = -1;
    ASSERT_TRUE(ar.ReadIntoObjectFromMemory(&object, bytes.data(), bytes.size()));
    EXPECT_FALSE(ar.HasSectionLengths());
    EXPECT_EQ(object.number, 7);
    EXPECT_EQ(object.text, VokText(u"AB"));
    EXPECT_EQ(object.real, -1);
    EXPECT_EQ(object.third, 99);
    // Goes on in the same block behind the first object. It is found although that object asked
    // for two more sections, which ended up reading nothing.
    Storable* next = ar.ReadNewObject();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(static_cast<StreamLeaf*>(next)->value, 9);
    EXPECT_TRUE(static_cast<StreamLeaf*>(next)->name.IsEmpty());
    EXPECT_EQ(ar.ErrorBits(), 0u);
    delete next;
}

// ---- damaged streams ------------------------------------------------------------------

TEST_F(StoreArchiveTest, DamagedStreamsRaiseTheirErrorBit)
{
    // Offsets 16 and 20 are the object length and the first section length. The first changed
    // stream announces a section far beyond the file; the second shrinks the object to 10 bytes,
    // so that after the section word 6 are left for a section of 14.
    const std::string example = StreamHex(kExampleStream);
    std::string longSection = example;
    StreamPut32(longSection, 20, 0x7FFFFFFF);
    std::string sectionOverObject = example;
    StreamPut32(sectionOverObject, 16, 10);
    // An object of length 4 holds its section length word of 0 and no data.
    const std::string emptyAtEnd = StreamHex("B5 EB 04 01  74 C6 24 00  A8 39 22 01"
                                             "92 10 00 00  04 00 00 00  00 00 00 00");
    struct Case
    {
        const char* name;
        std::string bytes;
        uint32_t error;
        bool firstSectionRead;
    } cases[] = {
        {"empty block", "", StoreArchive::ErrorEndOfFile, false},
        {"cut after the class id", example.substr(0, 16), StoreArchive::ErrorEndOfFile, false},
        {"object length cut short", example.substr(0, 18), StoreArchive::ErrorReadShort, false},
        {"header that ends the file but announces data", example.substr(0, 24),
         StoreArchive::ErrorDamaged, false},
        {"cut inside the first section", example.substr(0, 34), StoreArchive::ErrorDamaged, false},
        // An object whose length runs past the end is refused before any of it is read.
        {"cut before the second section length", example.substr(0, 38),
         StoreArchive::ErrorDamaged, false},
        {"cut inside the second section", example.substr(0, 46), StoreArchive::ErrorDamaged,
         false},
        {"section longer than the file", longSection, StoreArchive::ErrorDamaged, false},
        {"section longer than its object", sectionOverObject, StoreArchive::ErrorDamaged, false},
        {"an empty object ends the file", emptyAtEnd, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreArchive ar(StoreArchive::Reading, 0, 0, nullptr, 0);
        ExampleObject object;
        // The fields are given marks before the read. In an error case they must come through
        // unchanged, so a refused object leaves no half-read values behind.
        object.text = u"kept";
        object.real = -1;
        EXPECT_EQ(ar.ReadIntoObjectFromMemory(&object, c.bytes.data(), c.bytes.size()),
                  c.error == 0);
        EXPECT_EQ(ar.ErrorBits(), c.error);
        EXPECT_EQ(object.number, c.firstSectionRead ? 7 : 0);
        EXPECT_EQ(object.text, VokText(c.firstSectionRead ? u"AB" : u"kept"));
        EXPECT_EQ(object.real, -1); // never a value from beyond the end
        StoreArchive second(StoreArchive::Reading, 0, 0, nullptr, 0);
        // The same bytes go through the path that makes the object from its class id, and the
        // error bits must match. For the empty object the two paths differ: reading into an object
        // succeeds, while this one returns null without an error.
        Storable* made = second.ReadObjectFromMemory(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(second.ErrorBits(), c.error);
        if (c.error == 0) {
            EXPECT_EQ(made, nullptr); // an empty object that ends the file is not read
        }
        delete made;
    }

    // An object length past the end of the file, even with data after the
    // object: refused at its header, nothing of it read.
    std::string longObject = example + example.substr(12);
    StreamPut32(longObject, 16, 0x7FFFFFF0);
    StoreArchive ar(StoreArchive::Reading, 0, 0, nullptr, 0);
    ExampleObject object;
    object.real = -1;
    EXPECT_FALSE(ar.ReadIntoObjectFromMemory(&object, longObject.data(), longObject.size()));
    EXPECT_EQ(object.real, -1);
    EXPECT_EQ(ar.ErrorBits(), StoreArchive::ErrorDamaged);
}

TEST_F(StoreArchiveTest, ANestedObjectMustLieInsideItsParent)
{
    StreamNode node;
    node.children.push_back(new StreamLeaf(1, u"a"));
    node.children.push_back(new StreamLeaf(2, u"b"));
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    ByteBuffer block;
    ASSERT_TRUE(writer.WriteObjectToBuffer(&node, block));
    std::string bytes(reinterpret_cast<const char*>(block.Data()), block.Size());
    // Header 12, node id, lengths (12..24), empty title 6, weight 8, count 4:
    // the first leaf's length word is at 46.
    ASSERT_EQ(bytes.substr(42, 4), StreamHex("01 3B E7 05"));
    // The length of the leaf now goes far beyond the node around it. The check of the bytes before
    // it makes sure that the leaf really starts at 42, so a change of the layout is not mistaken
    // for a failed test.
    StreamPut32(bytes, 46, 0x00FFFFFF);

    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    Storable* copy = reader.ReadObjectFromMemory(bytes.data(), bytes.size());
    EXPECT_EQ(reader.ErrorBits(), StoreArchive::ErrorDamaged);
    ASSERT_NE(copy, nullptr); // returned with the error; nothing after it was read
    // The first child is refused and read as null, which ends the loop in StreamNode. The second
    // leaf is intact in the bytes but is not reached.
    EXPECT_TRUE(static_cast<StreamNode*>(copy)->children.empty());
    delete copy;
}

TEST_F(StoreArchiveTest, UnregisteredClassesAreSkippedOrReported)
{
    StreamNode list;
    list.children.push_back(new StreamLeaf(1, u"first"));
    list.children.push_back(new UnknownObject);
    list.children.push_back(new StreamLeaf(3, u"third"));
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    ByteBuffer block;
    ASSERT_TRUE(writer.WriteObjectToBuffer(&list, block));

    // Skipping: the unknown object reads as null and the next one follows.
    class SkippingList : public Storable
    {
    public:
        ~SkippingList() override
        {
            for (Storable* s : read)
                delete s;
        }
        void Serialise(StoreArchive& ar) override
        {
            VokText title;
            double weight = 0;
            int32_t n = 0;
            ar.TransferText(title);
            ar.TransferDouble(weight);
            ar.TransferInt32(n);
            // Nulls are stored too, so the index in read equals the position in the stream. The
            // loop does not stop at an error either, which shows that further calls just return
            // null. Deleting these nulls later has no effect.
            for (int32_t i = 0; i < n; ++i)
                read.push_back(skip ? ar.ReadNewObjectSkipping() : ar.ReadNewObject());
            ar.EndObject();
        }
        bool skip = true;
        std::vector<Storable*> read;
    };
    {
        SkippingList skipping;
        StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
        EXPECT_TRUE(reader.ReadIntoObjectFromBuffer(&skipping, block));
        ASSERT_EQ(skipping.read.size(), 3u);
        EXPECT_EQ(static_cast<StreamLeaf*>(skipping.read[0])->value, 1);
        EXPECT_EQ(skipping.read[1], nullptr);
        EXPECT_EQ(static_cast<StreamLeaf*>(skipping.read[2])->value, 3);
        EXPECT_TRUE(g_streamBoxes.empty());
    }
    {
        // Without skipping: error 1, reported with the class id; the first
        // object's fields are there, nothing after the error is read.
        SkippingList strict;
        strict.skip = false;
        StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
        EXPECT_FALSE(reader.ReadIntoObjectFromBuffer(&strict, block));
        EXPECT_EQ(reader.HasError(), StoreArchive::ErrorUnknownClass);
        // The list has three entries because the count was read before the error. The third object
        // is of a registered class and still comes back as null, since the error stops the stream.
        ASSERT_EQ(strict.read.size(), 3u);
        ASSERT_NE(strict.read[0], nullptr);
        EXPECT_EQ(static_cast<StreamLeaf*>(strict.read[0])->name, VokText(u"first"));
        EXPECT_EQ(strict.read[1], nullptr);
        EXPECT_EQ(strict.read[2], nullptr);
        ASSERT_EQ(g_streamBoxes.size(), 1u);
        EXPECT_NE(g_streamBoxes[0].find(u"T244 [99040099] T245"), std::u16string::npos)
            << VokTestNarrow(g_streamBoxes[0].c_str());
    }
}

// An object of an unknown class is kept byte for byte: read through a keeping
// reader and written again, the stream is the same, sections and all.
TEST_F(StoreArchiveTest, UnknownObjectsAreKeptAndWrittenBackUnchanged)
{
    class Sectioned : public Storable
    {
    public:
        uint32_t ClassId() const override { return kUnknownId + 1; }
        void Serialise(StoreArchive& ar) override
        {
            // The values are local, so the class is useful for writing alone. Three sections of
            // different kinds make sure that the section length words inside an unknown object are
            // kept as well.
            int32_t a = 7, b = 9;
            VokText t(u"kept text");
            ar.TransferInt32(a);
            ar.NextSection();
            ar.TransferText(t);
            ar.NextSection();
            ar.TransferInt32(b);
            ar.EndObject();
        }
    };
    class KeepingNode : public Storable
    {
    public:
        ~KeepingNode() override
        {
            for (Storable* s : read)
                delete s;
        }
        // Has the id and the field order of StreamNode, so that what it writes can be compared
        // byte for byte with what a StreamNode wrote. A change to the body of StreamNode has to be
        // made here too.
        uint32_t ClassId() const override { return kNodeId; }
        void Serialise(StoreArchive& ar) override
        {
            ar.TransferText(title);
            ar.TransferDouble(weight);
            int32_t n = int32_t(read.size());
            ar.TransferInt32(n);
            if (ar.IsReading()) {
                for (int32_t i = 0; i < n; ++i)
                    read.push_back(ar.ReadNewObjectKeeping());
            } else {
                for (Storable* s : read)
                    ar.WriteObject(s);
            }
            ar.NextSection();
            ar.TransferByteBuffer(blob);
            ar.EndObject();
        }
        VokText title;
        double weight = 0;
        ByteBuffer blob;
        std::vector<Storable*> read;
    };

    StreamNode node;
    node.title = VokText(u"holder");
    node.children.push_back(new StreamLeaf(1, u"first"));
    node.children.push_back(new Sectioned);
    node.children.push_back(new UnknownObject);
    node.children.push_back(new StreamLeaf(3, u"third"));
    ByteBuffer original;
    {
        StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
        ASSERT_TRUE(writer.WriteObjectToBuffer(&node, original));
    }
    KeepingNode keeping;
    {
        StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
        ASSERT_TRUE(reader.ReadIntoObjectFromBuffer(&keeping, original));
    }
    ASSERT_EQ(keeping.read.size(), 4u);
    // A kept object gives the id it had in the stream, not one for its own type. Without that the
    // second writing would put a different class id in front of the data.
    EXPECT_EQ(keeping.read[1]->ClassId(), kUnknownId + 1);
    EXPECT_EQ(keeping.read[2]->ClassId(), kUnknownId);
    ByteBuffer again;
    {
        StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
        ASSERT_TRUE(writer.WriteObjectToBuffer(&keeping, again));
    }
    ASSERT_EQ(again.Size(), original.Size());
    EXPECT_EQ(0, memcmp(again.Data(), original.Data(), size_t(original.Size())));

    // A copy of a kept record writes the same bytes.
    KeptRecord* copy = static_cast<KeptRecord*>(keeping.read[1])->Clone();
    ASSERT_NE(copy, nullptr);
    // The source is deleted before the copy is written, so the copy must hold its own data. The
    // slot is filled again at once, because the destructor of keeping deletes what is in it.
    delete keeping.read[1];
    keeping.read[1] = copy;
    ByteBuffer third;
    {
        StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
        ASSERT_TRUE(writer.WriteObjectToBuffer(&keeping, third));
    }
    ASSERT_EQ(third.Size(), original.Size());
    EXPECT_EQ(0, memcmp(third.Data(), original.Data(), size_t(original.Size())));
}

TEST_F(StoreArchiveTest, SkippingAndBriefBodies)
{
    class Parent : public Storable
    {
    public:
        uint32_t ClassId() const override { return kNodeId; }
        void Serialise(StoreArchive& ar) override
        {
            // The two branches must match object for object: three leaves and a brief object are
            // written, then two are skipped, one is read and the brief one is read. The integer
            // behind them is shared and comes out as 42 if the branches used up the same data.
            if (ar.IsWriting()) {
                for (int i = 1; i <= 3; ++i) {
                    StreamLeaf leaf(i, u"x");
                    ar.WriteObject(&leaf);
                }
                ar.TransferObjectBrief(&brief);
            } else {
                ar.SkipObjects(2);
                third = ar.ReadNewObject();
                briefRead = static_cast<BriefObject*>(ar.ReadNewObjectBrief(false));
            }
            ar.TransferInt32(tail);
            ar.EndObject();
        }
        BriefObject brief;
        Storable* third = nullptr;
        BriefObject* briefRead = nullptr;
        int32_t tail = 0;
    };
    Parent out;
    out.brief.full = 11;
    out.brief.brief = u"short";
    out.tail = 42;
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    ByteBuffer block;
    ASSERT_TRUE(writer.WriteObjectToBuffer(&out, block));

    Parent in;
    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    EXPECT_TRUE(reader.ReadIntoObjectFromBuffer(&in, block));
    ASSERT_NE(in.third, nullptr);
    EXPECT_EQ(static_cast<StreamLeaf*>(in.third)->value, 3);
    ASSERT_NE(in.briefRead, nullptr);
    EXPECT_EQ(in.briefRead->brief, VokText(u"short"));
    // The value 11 of out was not part of the brief body, so the new object keeps its initial 0.
    EXPECT_EQ(in.briefRead->full, 0);
    EXPECT_EQ(in.tail, 42);
    delete in.third;
    delete in.briefRead;
}

TEST_F(StoreArchiveTest, MisuseRaisesItsBitAndStopsTheStream)
{
    StreamLeaf leaf(1, u"x");
    {
        StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
        reader.BeginObject(&leaf);
        EXPECT_EQ(reader.ErrorBits(), StoreArchive::ErrorBeginOnRead);
    }
    {
        StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
        EXPECT_EQ(writer.ReadObjectHeader(true, false), nullptr);
        EXPECT_EQ(writer.ErrorBits(), StoreArchive::ErrorHeaderOnWrite);
        // Starts at 1 so that the reset is visible: a refused write returns null and sets the size
        // to 0.
        uint64_t size = 1;
        EXPECT_EQ(writer.WriteObjectToMemory(&leaf, &size), nullptr);
        EXPECT_EQ(size, 0u);
    }
    // Error bits named in the silent mask are neither shown nor counted.
    StoreArchive quiet(StoreArchive::Writing, 0, StoreArchive::ErrorHeaderOnWrite, nullptr, 0);
    quiet.ReadObjectHeader(true, false);
    // HasError leaves the silent bits out, ErrorBits shows them. Code that has to know what
    // happened under a silent mask must ask for the latter.
    EXPECT_EQ(quiet.HasError(), 0u);
    EXPECT_EQ(quiet.ErrorBits(), StoreArchive::ErrorHeaderOnWrite);
    // One box for the reader and one for the writer. The write that was refused afterwards does
    // not report the old error again, and the silent archive adds none.
    EXPECT_EQ(g_streamBoxes.size(), 2u);
}

// ---- errors, files and the monitor ----------------------------------------------------

TEST_F(StoreArchiveTest, TheErrorQuestionKeepsTheErrorInQuietMode)
{
    std::string bytes = StreamHex(kExampleStream);
    // Replaces the class id at offset 12, so the stream is well formed except for a class that
    // cannot be made.
    StreamPut32(bytes, 12, kUnknownId);
    SetUiQuiet(true);
    StoreArchive ar(StoreArchive::Reading, 0, 0, nullptr, 0);
    EXPECT_EQ(ar.ReadObjectFromMemory(bytes.data(), bytes.size()), nullptr);
    EXPECT_FALSE(ar.ReportError(true, false));
    EXPECT_EQ(ar.HasError(), StoreArchive::ErrorUnknownClass);
    EXPECT_TRUE(g_streamBoxes.empty());

    // Asked, the user may let the stream go on.
    SetUiQuiet(false);
    g_streamAnswers = {IDYES};
    // The result is false here as it was in quiet mode, so it does not tell what was decided.
    // HasError does: yes clears the error, while in quiet mode no question is asked and the error
    // stays.
    EXPECT_FALSE(ar.ReportError(true, false));
    ASSERT_EQ(g_streamBoxFlags.size(), 1u);
    EXPECT_EQ(g_streamBoxFlags[0] & MB_TYPEMASK, UINT(MB_YESNO));
    EXPECT_EQ(ar.HasError(), 0u);
}

TEST_F(StoreArchiveTest, AMissingFileIsReportedWithRetryUnlessSilent)
{
    std::u16string path = PathOf("missing.dat");
    {
        // This silent mask covers the bit for a missing file, as the two expectations below show.
        // The reader stays unusable nevertheless and returns null.
        StoreArchive ar(path.c_str(), StoreArchive::Reading, 0, 514, nullptr, false, 0);
        EXPECT_EQ(ar.ErrorBits(), StoreArchive::ErrorNoFile);
        EXPECT_EQ(ar.HasError(), 0u);
        EXPECT_EQ(ar.ReadNewObject(), nullptr);
        EXPECT_TRUE(g_streamBoxes.empty());
    }
    // The first answer makes the archive try again while it is being opened, the second gives up.
    // That makes two boxes for one constructor call.
    g_streamAnswers = {IDRETRY, IDCANCEL};
    StoreArchive ar(path.c_str(), StoreArchive::Reading, 0, 0, nullptr, false, 0);
    EXPECT_EQ(ar.HasError(), StoreArchive::ErrorNoFile);
    ASSERT_EQ(g_streamBoxes.size(), 2u);
    EXPECT_EQ(g_streamBoxFlags[0] & MB_TYPEMASK, UINT(MB_RETRYCANCEL));
    EXPECT_NE(g_streamBoxes[0].find(u"T262 \"" + path + u"\" -\n\n T251 2 - T240"),
              std::u16string::npos)
        << VokTestNarrow(g_streamBoxes[0].c_str());

    // A folder that does not exist cannot take a file.
    std::u16string nowhere = PathOf("no-such-folder/x.dat");
    StoreArchive writer(nowhere.c_str(), StoreArchive::Writing, 0, 0, nullptr, false, 0);
    EXPECT_EQ(writer.HasError(), StoreArchive::ErrorCannotCreate);
    EXPECT_FALSE(writer.CloseFile());
}

TEST_F(StoreArchiveTest, AFailedWriteLeavesTheOldFile)
{
    std::u16string path = PathOf("kept.dat");
    ASSERT_TRUE(WriteLeafFile(path, 1));
    const std::string original = ReadFileBytes(path);

    // Cancelled through the monitor.
    {
        int32_t cancel = 1;
        // Declared before the archive and so destroyed after it, which keeps the monitor valid
        // while the archive closes. The flag is already 1, so the write is cancelled from the
        // start.
        ArchiveMonitor monitor(nullptr, &cancel, nullptr);
        StoreArchive ar(path.c_str(), StoreArchive::Writing, 0, 0, nullptr, false, 0);
        ar.SetMonitor(&monitor);
        StreamLeaf leaf(2, u"second");
        ar.WriteObject(&leaf);
        EXPECT_FALSE(ar.CloseFile());
        EXPECT_EQ(ar.HasError(), StoreArchive::ErrorCancelled);
    }
    EXPECT_EQ(ReadFileBytes(path), original);

    // Stopped by an error, closed by the destructor.
    {
        StoreArchive ar(path.c_str(), StoreArchive::Writing, 0, 0, nullptr, false, 0);
        StreamLeaf leaf(3, u"third");
        ar.WriteObject(&leaf);
        // A call that is wrong for a writer is used to set an error after the leaf was written.
        // CloseFile is not called, so the destructor has to see the error and leave the old file
        // in place.
        ar.ReadObjectHeader(false, false);
    }
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(ReadLeafFile(path), 1);

    // A later write to the same path succeeds, so the two failed ones left nothing that blocks it.
    ASSERT_TRUE(WriteLeafFile(path, 4));
    EXPECT_EQ(ReadLeafFile(path), 4);
}

TEST_F(StoreArchiveTest, TheMonitorGetsProgressAndMessages)
{
    std::u16string path = PathOf("big.dat");
    StreamNode* tree = StreamMakeTree();
    {
        StoreArchive ar(path.c_str(), StoreArchive::Writing, 0, 0, nullptr, false, 0);
        ar.WriteObject(tree);
        UnknownObject unknown;
        ar.WriteObject(&unknown);
        ASSERT_TRUE(ar.CloseFile());
    }
    delete tree;
    const double size = double(ReadFileBytes(path).size());

    RecordingProgress progress;
    ArchiveMonitor monitor(&progress, nullptr, nullptr);
    monitor.SetQuiet(true);
    {
        // The inner block matters: the last progress report comes when the archive is destroyed,
        // and the values before and after that are checked separately.
        StoreArchive ar(path.c_str(), StoreArchive::Reading, 0, 0, nullptr, false, 0);
        ar.SetMonitor(&monitor);
        Storable* copy = ar.ReadNewObject();
        EXPECT_GE(progress.calls, 4); // one step per 64 KB window at least
        // While reading, the range is the size of the file in bytes. At the end it is replaced by
        // 1 of 1, so a display can show completion without knowing the size.
        EXPECT_EQ(progress.total, size);
        EXPECT_EQ(ar.ReadNewObject(), nullptr);
        EXPECT_EQ(ar.HasError(), StoreArchive::ErrorUnknownClass);
        delete copy;
    }
    EXPECT_EQ(progress.total, 1.0); // complete when the archive goes
    EXPECT_EQ(progress.position, 1.0);
    // The code and the message stay in the monitor after the archive is gone, which is how a
    // caller can show them later when the monitor itself is quiet.
    EXPECT_EQ(monitor.LastErrorCode(), int32_t(StoreArchive::ErrorUnknownClass));
    EXPECT_GT(monitor.Messages().Find(u"T244 [99040099]"), 0);
    EXPECT_TRUE(g_streamBoxes.empty()); // a quiet monitor shows nothing
}

} // namespace
