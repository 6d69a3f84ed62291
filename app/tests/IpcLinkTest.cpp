/*
 * Tests the link between a program and its helper process, from the bytes of a single record up to
 * whole calls. Server and client mostly live in this one process and meet through named shared
 * memory and named flags, just as two programs would. In an exchange the client claims the
 * channel, writes its records into the view and raises the request flag; the server writes its
 * answer there and raises the reply flag, which it drops once the claim is gone. Since names are
 * shared system-wide, each test picks its own sub-name. The tests that start a real helper are
 * built just when VOK_HELPER_FOLDER is defined.
 */
#include "testing/VokTest.h"

#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "app/IpcLink.h"
#include "app/IpcRecord.h"
#include "core/UiMessage.h"

namespace {

// Turns the build-time folder into a path on drive Z: with backslashes and a closing one, so
// "/opt/h" becomes "Z:\opt\h\". Without the macro it is empty.
std::u16string HelperFolder()
{
#ifdef VOK_HELPER_FOLDER
    std::u16string folder = u"Z:";
    for (const char* p = VOK_HELPER_FOLDER; *p; ++p)
        folder += char16_t(*p == '/' ? '\\' : *p);
    return folder + u"\\";
#else
    return std::u16string();
#endif
}

// Filled by RecordBox. Tests check its size as well as its text, so that a repeated message is
// noticed too.
std::vector<std::string> g_boxes;

int32_t RecordBox(const UiMessageRequest& request)
{
    g_boxes.push_back(VokTestNarrow(request.text));
    // Answers as if OK had been pressed, so the caller goes on without a window waiting for a
    // user.
    return IDOK;
}

// Catches every box of a test and gives the previous handler back.
struct BoxCatcher
{
    // Emptying the list here means the count in a test covers that test's boxes alone.
    BoxCatcher() : previous(SetUiMessageHandler(RecordBox)) { g_boxes.clear(); }
    ~BoxCatcher() { SetUiMessageHandler(previous); }
    UiMessageHandler previous;
};

// A module that answers every function with the function's name.
class NameModule : public VokDLLProxy
{
public:
    explicit NameModule(const char16_t* name) : VokDLLProxy(name) {}
    // There is no DLL behind this module, so loading has nothing that could fail.
    bool Load() override { return true; }
    bool Call(const VokText& function, IpcRecordList& args, IpcRecord& result) override
    {
        // The one name that is refused, which lets a test tell a refusing module from an unknown
        // one.
        if (function.EqualsNoCase(u"fail"))
            return false;
        result.SetText(function.CStr());
        return true;
    }
};

IpcRecord TextRecord(const char16_t* s)
{
    IpcRecord r;
    r.SetText(s);
    return r;
}

IpcRecord IntRecord(int32_t v)
{
    IpcRecord r;
    r.SetInt(v);
    return r;
}

// The sub-name a client of this process uses for sub-name s.
std::u16string ClientSubName(const char16_t* s)
{
    // The client adds this tag itself inside Connect. A test therefore opens its server with
    // ClientSubName(u"thread") but passes the plain u"thread" to Connect, and both arrive at the
    // same name.
    return std::u16string(s) + u"_" + VokIPCClient::RunTag();
}

// The raw view of a node, opened by its name.
struct RawView
{
    explicit RawView(const VokText& name)
    {
        // Opens an existing mapping and does not create one, so a wrong name shows up as null
        // bytes instead of a new, empty view.
        mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.CStr());
        bytes = mapping ? static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0,
                                                               VokIPCNode::ViewSize))
                        : nullptr;
    }
    ~RawView()
    {
        if (bytes)
            UnmapViewOfFile(bytes);
        if (mapping)
            CloseHandle(mapping);
    }
    HANDLE mapping;
    uint8_t* bytes;
};

} // namespace

TEST(IpcRecord, ScalarsReadOnlyWithTheirTypeAndLength)
{
    IpcRecord r;
    r.SetInt(-7);
    // One byte of type, four of length and four of data make nine.
    EXPECT_EQ(r.Size(), 9u);
    EXPECT_EQ(r.Bytes().Data()[0], 3);
    EXPECT_EQ(r.DataLength(), 4);
    EXPECT_EQ(r.GetInt(), -7);
    // Reads do not convert between types: a signed int read as a DWORD or a real gives zero. The
    // float read as a real further down is the exception.
    EXPECT_EQ(r.GetDword(), 0u);
    EXPECT_EQ(r.GetReal(), 0.0);
    EXPECT_EQ(r.ElementCount(), 1);

    r.SetFloat(2.5f);
    EXPECT_EQ(r.GetReal(), 2.5);   // a float widens
    EXPECT_EQ(r.GetInt(), 0);

    // Type 3 with a length of 2 is not an int.
    const uint8_t shortInt[] = {3, 2, 0, 0, 0, 1, 0};
    // The bytes form a valid record, so FromBytes takes them; it is the read as an int that fails,
    // since an int needs four data bytes.
    ASSERT_TRUE(r.FromBytes(shortInt, sizeof(shortInt)));
    EXPECT_EQ(r.GetInt(), 0);

    IpcRecord empty;
    EXPECT_EQ(empty.ElementCount(), 0);
    EXPECT_EQ(empty.Type(), 0);
}

TEST(IpcRecord, TextsAndDisplay)
{
    IpcRecord r;
    // A null text is a record with no data. It reads as an empty text but displays as <NULL>.
    r.SetText(nullptr);
    EXPECT_EQ(r.DataLength(), 0);
    EXPECT_EQ(VokTestNarrow(r.GetText().CStr()), "");
    EXPECT_EQ(VokTestNarrow(r.DisplayText().CStr()), "<NULL>");

    r.SetText(u"ab");
    // The terminator is stored as well: (2 + 1) characters of two bytes are 6. The narrow text
    // below takes 3 + 1 = 4.
    EXPECT_EQ(r.DataLength(), 6);
    EXPECT_EQ(VokTestNarrow(r.DisplayText().CStr()), "\"ab\"");

    r.SetAnsiText("xyz");
    EXPECT_EQ(r.DataLength(), 4);
    EXPECT_EQ(VokTestNarrow(r.GetText().CStr()), "xyz");

    // A text without its terminator ends at its data.
    const uint8_t open[] = {2, 4, 0, 0, 0, 'h', 0, 'i', 0, 0xEE, 0xEE};
    // The length says 4, so the two 0xEE bytes lie outside the record. They are neither an error
    // nor part of the text.
    ASSERT_TRUE(r.FromBytes(open, sizeof(open)));
    EXPECT_EQ(VokTestNarrow(r.GetText().CStr()), "hi");

    const int32_t values[] = {1, 2, 3};
    r.SetIntArray(values, 3);
    EXPECT_EQ(r.ElementCount(), 3);
    EXPECT_EQ(r.GetIntAt(2), 3);
    // An index past the end or below zero gives 0 and does not touch memory outside the array.
    EXPECT_EQ(r.GetIntAt(3), 0);
    EXPECT_EQ(r.GetIntAt(-1), 0);
    EXPECT_EQ(VokTestNarrow(r.DisplayText().CStr()), "*Unknown*");

    IpcRecordList list;
    list.Add(IntRecord(5));
    list.Add(TextRecord(u"x"));
    // The displays are joined with one blank, and just the text gets quotes.
    EXPECT_EQ(VokTestNarrow(list.DisplayText().CStr()), "5 \"x\"");
}

TEST(IpcRecord, BadEncodingsAreRefused)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        bool ok;
    };
    // The first byte is the type and the next four the length, lowest byte first. The second row
    // claims 5 data bytes where 4 follow. The last row shows that a length of zero is valid and
    // still counts as a record.
    const Case cases[] = {
        {{3, 4, 0, 0, 0, 1, 2, 3, 4}, true},
        {{3, 5, 0, 0, 0, 1, 2, 3, 4}, false},              // length past the bytes
        {{12, 0xFF, 0xFF, 0xFF, 0xFF, 1}, false},          // negative length
        {{12, 0xFF, 0xFF, 0xFF, 0x7F, 1}, false},          // huge length
        {{0, 0, 0, 0, 0}, false},                          // type 0
        {{15, 0, 0, 0, 0}, false},                         // unknown type
        {{0xFF, 0, 0, 0, 0}, false},                       // the end mark
        {{3, 4, 0}, false},                                // cut header
        {{12, 0, 0, 0, 0}, true},                          // an empty raw block
    };
    for (const Case& c : cases) {
        IpcRecord r;
        // Gives the record a value first, so that IsEmpty after a refusal proves the old value was
        // dropped.
        r.SetInt(99);
        EXPECT_EQ(r.FromBytes(c.bytes.data(), c.bytes.size()), c.ok) << int(c.bytes[0]);
        EXPECT_EQ(r.IsEmpty(), !c.ok);
    }
}

TEST(IpcLink, ViewHoldsAtMost4095BytesOfRecords)
{
    VokIPCServer server(u"VOKTEST", ClientSubName(u"view").c_str(), 0);
    ASSERT_TRUE(server.HasView());
    EXPECT_EQ(VokTestNarrow(server.ViewName().CStr()),
              VokTestNarrow((u"VOK_VOKTEST_" + ClientSubName(u"view")).c_str()));
    // A flag's name is the view's name with an underscore and the flag number behind it.
    EXPECT_EQ(VokTestNarrow(server.FlagName(4).CStr()),
              VokTestNarrow((u"VOK_VOKTEST_" + ClientSubName(u"view") + u"_4").c_str()));

    // Two raw blocks of 2000 bytes each with data filling up to the limit.
    std::vector<uint8_t> data(4095, 0x41);
    // Each block has a 5-byte header, so the first takes 5 + 1995 = 2000 bytes and the second the
    // rest. 4095 leaves one byte of the 4096 for the end mark; 4096 leaves none and is refused.
    for (uint32_t total : {4095u, 4096u}) {
        IpcRecord a, b;
        a.SetByteArray(data.data(), 2000 - 5);
        b.SetByteArray(data.data(), total - 2000 - 5);
        IpcRecordList list;
        list.Add(a);
        list.Add(b);
        bool fits = total == 4095;
        EXPECT_EQ(server.WriteView(list), fits) << total;
        IpcRecordList back;
        // The larger size comes second, when the view still holds the records of the first round.
        // Reading zero records shows that a refused write empties the view instead of leaving old
        // data to be taken for new.
        EXPECT_TRUE(server.ReadView(back));
        EXPECT_EQ(back.Count(), fits ? 2 : 0) << total;
        if (fits) {
            EXPECT_EQ(back.At(1).ElementCount(), int32_t(total - 2000 - 5));
        }
    }

    // An empty record cannot be written; the view is left empty.
    IpcRecordList withEmpty;
    withEmpty.Add(IntRecord(1));
    // The valid record in front must not survive either: a list is written whole or not at all.
    withEmpty.Add(IpcRecord());
    EXPECT_FALSE(server.WriteView(withEmpty));
    IpcRecordList back;
    EXPECT_TRUE(server.ReadView(back));
    EXPECT_EQ(back.Count(), 0);
}

TEST(IpcLink, ViewRecordWithBadLengthIsRefused)
{
    VokIPCServer server(u"VOKTEST", ClientSubName(u"badlen").c_str(), 0);
    ASSERT_TRUE(server.HasView());
    // WriteView would not produce a bad length, so the test reaches the same memory directly and
    // alters it there.
    RawView raw(server.ViewName());
    ASSERT_TRUE(raw.bytes);

    struct Case
    {
        uint32_t length;
        const char* what;
    };
    // The first record takes 9 bytes and the second's header 5, so its data starts at 14. A length
    // of 4082 ends at 14 + 4082 = 4096, the very end of the view, with no byte left for the end
    // mark. The last value is negative when read as a signed number.
    const Case cases[] = {
        {4096, "past the view"},
        {4082, "no room for the end mark"},
        {0x80000000u, "negative"},
    };
    for (const Case& c : cases) {
        IpcRecordList list;
        list.Add(IntRecord(1));
        list.Add(TextRecord(u"abc"));
        // Written again for each row, because the refused read of the row before has reset the
        // view.
        ASSERT_TRUE(server.WriteView(list));
        // The second record's length field.
        uint8_t* length = raw.bytes + 9 + 1;
        memcpy(length, &c.length, 4);
        IpcRecordList back;
        EXPECT_FALSE(server.ReadView(back)) << c.what;
        EXPECT_EQ(back.Count(), 0) << c.what;
        // A refused view gets the end mark in its first byte, so the next reader finds it empty
        // and does not trip over the same bytes.
        EXPECT_EQ(raw.bytes[0], 0xFF) << c.what;
    }
}

TEST(IpcLink, ServerAnswersTheCommandWords)
{
    VokIPCServer server(u"VOKTEST", ClientSubName(u"words").c_str(), 5000);
    ASSERT_TRUE(server.AddModule(new NameModule(u"vec.dll")));
    EXPECT_FALSE(server.AddModule(nullptr));
    // Module names are found regardless of case, and the result is an index, so 0 means found in
    // first place.
    EXPECT_EQ(server.FindModule(VokText(u"VEC.DLL")), 0);

    IpcRecord reply;
    IpcRecordList call;
    call.Add(TextRecord(u"call"));
    // The module name contains a dot itself, so the split has to be at the last one: "vec.dll" and
    // "vec_vectorize". The blank at the end must be gone, since the module answers with the bare
    // name.
    call.Add(TextRecord(u"vec.dll.vec_vectorize "));
    // The number of arguments. Two records follow it, so a surplus record is accepted, whereas too
    // few are refused below.
    call.Add(IntRecord(1));
    call.Add(IntRecord(10));
    call.Add(TextRecord(nullptr));
    EXPECT_TRUE(server.HandleRequest(call, reply));
    EXPECT_EQ(VokTestNarrow(reply.GetText().CStr()), "vec_vectorize");

    // Requests that do not fit are refused without a reply.
    struct Case
    {
        std::vector<IpcRecord> records;
        const char* what;
    };
    // Each row breaks one rule, so a failure points to a single check. The row with "fail" is well
    // formed and is turned down by the module itself.
    const Case refused[] = {
        {{TextRecord(u"CALL"), TextRecord(u"vec.dll.f"), IntRecord(3), IntRecord(1)},
         "more arguments than records"},
        {{TextRecord(u"CALL"), TextRecord(u"vec.dll.f"), IntRecord(-1)}, "negative count"},
        {{TextRecord(u"CALL"), TextRecord(u"other.dll.f"), IntRecord(0)}, "unknown module"},
        {{TextRecord(u"CALL"), TextRecord(u"vec.dll.fail"), IntRecord(0), IntRecord(0)},
         "the module refuses"},
        {{TextRecord(u"CALL"), TextRecord(u"nodot"), IntRecord(0)}, "no module name"},
        {{TextRecord(u"CALL"), IntRecord(1), IntRecord(0)}, "call name not a text"},
        {{IntRecord(1)}, "no command word"},
        {{TextRecord(u"WHAT")}, "unknown word"},
    };
    for (const Case& c : refused) {
        IpcRecordList request;
        for (const IpcRecord& r : c.records)
            request.Add(r);
        EXPECT_FALSE(server.HandleRequest(request, reply)) << c.what;
        // The first refusal meets a reply still holding the text of the successful call, so the
        // server has to clear it and not just return false.
        EXPECT_TRUE(reply.IsEmpty()) << c.what;
    }

    IpcRecordList has;
    has.Add(TextRecord(u"HasModule"));
    has.Add(TextRecord(u"Vec.Dll"));
    EXPECT_TRUE(server.HandleRequest(has, reply));
    EXPECT_EQ(reply.GetInt(), 1);
    // Being asked about an unknown module is no error: the request succeeds and the answer is 0.
    has.At(1) = TextRecord(u"wintab32.dll");
    EXPECT_TRUE(server.HandleRequest(has, reply));
    EXPECT_EQ(reply.GetInt(), 0);

    // HELLO opens a session and BYE answers with the number still open. Two greetings and three
    // goodbyes give 1, 0 and 0.
    IpcRecordList hello, bye;
    hello.Add(TextRecord(u"HELLO"));
    bye.Add(TextRecord(u"BYE"));
    EXPECT_TRUE(server.HandleRequest(hello, reply));
    EXPECT_EQ(reply.Type(), IpcRecord::TypeDouble);
    EXPECT_EQ(reply.GetReal(), 1.0);
    EXPECT_TRUE(server.HandleRequest(hello, reply));
    EXPECT_TRUE(server.HandleRequest(bye, reply));
    EXPECT_EQ(reply.GetInt(), 1);
    EXPECT_TRUE(server.HandleRequest(bye, reply));
    EXPECT_EQ(reply.GetInt(), 0);
    EXPECT_TRUE(server.HandleRequest(bye, reply));
    EXPECT_EQ(reply.GetInt(), 0);   // never below zero
}

TEST(IpcLink, FlagsAndTheAtomicClaim)
{
    VokIPCServer server(u"VOKTEST", ClientSubName(u"flags").c_str(), 0);
    VokIPCServer other;
    // Open reports false when the name exists already, which is how a second server notices the
    // first.
    EXPECT_FALSE(other.Open(u"VOKTEST", ClientSubName(u"flags").c_str(), 0));   // name taken

    EXPECT_FALSE(server.FlagExists(2));
    EXPECT_TRUE(server.ClaimFlag(2));
    EXPECT_TRUE(server.FlagExists(2));
    EXPECT_FALSE(server.RaiseFlag(2));   // held already

    // A second node with the same names sees the flag and cannot claim it.
    VokIPCServer peer;
    // The result is not checked, as the name is taken here too. The node can be used for flags all
    // the same, which the next lines rely on.
    peer.Open(u"VOKTEST", ClientSubName(u"flags").c_str(), 0);
    EXPECT_TRUE(peer.FlagExists(2));
    EXPECT_FALSE(peer.ClaimFlag(2));
    // Just the node that holds a flag can drop it, so a peer cannot free a channel somebody else
    // has claimed.
    EXPECT_FALSE(peer.DropFlag(2));

    EXPECT_TRUE(server.DropFlag(2));
    EXPECT_FALSE(peer.FlagExists(2));
    EXPECT_TRUE(peer.ClaimFlag(2));
}

TEST(IpcLink, MissingHelperIsReported)
{
    BoxCatcher boxes;
    VokIPCClient client;
    // The failed start leads to a single box and a client without a link, so Hello fails as well.
    EXPECT_FALSE(client.Connect(u"NOHELPER", u"missing", u"vec.dll", 1000, u"C:\\nowhere"));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "This program requires NOHELPER to operate fully");
    EXPECT_FALSE(client.Hello());
}

// A helper that never answers: the client gives up after its time-outs.
TEST(IpcLink, SilentHelperTimesOut)
{
    struct Case
    {
        bool ready;
        const char* what;
    };
    // The first row leaves out the ready flag, so the client waits in vain for the channel. The
    // second raises it, so the request goes out and the wait for the reply runs out.
    const Case cases[] = {{false, "channel never free"}, {true, "no reply"}};
    for (const Case& c : cases) {
        std::u16string sub = std::u16string(u"silent") + (c.ready ? u"1" : u"0");
        VokIPCServer silent(u"VOKTEST", ClientSubName(sub.c_str()).c_str(), 0);
        // This flag makes the client take the helper as running, so Connect succeeds without
        // starting a program.
        ASSERT_TRUE(silent.RaiseFlag(VokIPCNode::FlagAlive));
        if (c.ready) {
            ASSERT_TRUE(silent.RaiseFlag(VokIPCNode::FlagReady));
        }

        VokIPCClient client;
        client.SetTimeouts(1000, 300, 300);
        ASSERT_TRUE(client.Connect(u"VOKTEST", sub.c_str(), u"vec.dll", 1000, u""));
        IpcRecordList request;
        request.Add(TextRecord(u"HELLO"));
        IpcRecord reply;
        DWORD start = GetTickCount();
        EXPECT_FALSE(client.Transact(request, reply, true)) << c.what;
        DWORD took = GetTickCount() - start;
        // Slightly under the 300 ms set above, because GetTickCount advances in coarse steps. The
        // upper bound leaves room for a busy machine but still catches a client that waits far too
        // long.
        EXPECT_GE(took, 290u) << c.what;
        EXPECT_LT(took, 2000u) << c.what;
        EXPECT_TRUE(reply.IsEmpty()) << c.what;
        // The client leaves no flag behind, and no request in the view.
        EXPECT_FALSE(silent.FlagExists(VokIPCNode::FlagClaimed)) << c.what;
        EXPECT_FALSE(silent.FlagExists(VokIPCNode::FlagRequest)) << c.what;
        IpcRecordList left;
        EXPECT_TRUE(silent.ReadView(left));
        EXPECT_EQ(left.Count(), 0) << c.what;
    }
}

TEST(IpcLink, ServerThreadServesAClient)
{
    VokIPCServer server(u"VOKTEST", ClientSubName(u"thread").c_str(), 0);
    ASSERT_TRUE(server.AddModule(new NameModule(u"vec.dll")));
    ASSERT_TRUE(server.Start());
    // The server's thread may still be starting when Start returns. Connecting before this flag is
    // up could make the client look for a helper program.
    ASSERT_TRUE(server.WaitFlag(VokIPCNode::FlagAlive, true, 5000));

    VokIPCClient client;
    ASSERT_TRUE(client.Connect(u"VOKTEST", u"thread", u"vec.dll", 0, u""));
    EXPECT_TRUE(client.Hello());
    EXPECT_EQ(client.OpenSessions(), 1);
    EXPECT_EQ(server.OpenSessions(), 1);
    IpcRecord result;
    // After the function name come the number of arguments and then a type and a value for each.
    // The compiler does not check the values, so each must fit the type in front of it: an int for
    // TypeInt, a double for TypeDouble.
    client.CallFunction(result, IpcRecord::TypeText, u"vec_vectorize", 2, IpcRecord::TypeInt, 5,
                        IpcRecord::TypeDouble, 0.5);
    EXPECT_EQ(VokTestNarrow(result.GetText().CStr()), "vec_vectorize");

    // A request too big for the view is a failure at once.
    std::vector<uint8_t> block(5000, 1);
    IpcRecord big;
    big.SetByteArray(block.data(), 5000);
    // A byte array is passed as a pointer to a record. Its 5000 bytes exceed the 4095 the view
    // holds, so nothing can be sent.
    client.CallFunction(result, IpcRecord::TypeText, u"x", 1, IpcRecord::TypeByteArray, &big);
    // The result still held the text of the call before, so a failed call has to clear it.
    EXPECT_TRUE(result.IsEmpty());

    EXPECT_TRUE(client.Bye());
    // By the time Bye returns, the server has already counted the session down.
    EXPECT_EQ(server.OpenSessions(), 0);
    server.Stop(false);
    EXPECT_FALSE(server.FlagExists(VokIPCNode::FlagAlive));
}

TEST(IpcLink, UnknownArgumentTypeMakesNoCall)
{
    BoxCatcher boxes;
    VokIPCServer server(u"VOKTEST", ClientSubName(u"argtype").c_str(), 0);
    ASSERT_TRUE(server.AddModule(new NameModule(u"vec.dll")));
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(server.WaitFlag(VokIPCNode::FlagAlive, true, 5000));
    VokIPCClient client;
    ASSERT_TRUE(client.Connect(u"VOKTEST", u"argtype", u"vec.dll", 0, u""));
    IpcRecord result;
    // Type 15 is unknown and no value follows it here, so the client has to stop at the type and
    // must not read an argument.
    client.CallFunction(result, IpcRecord::TypeText, u"f", 1, 15);
    EXPECT_TRUE(result.IsEmpty());
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Set: Unknown Data type 15");
    // A result type outside 1 to 8 gives no result either.
    client.CallFunction(result, IpcRecord::TypeIntArray, u"f", 0);
    EXPECT_TRUE(result.IsEmpty());
    server.Stop(false);
}

// Lives on the test's stack, so the test waits for the thread before it goes out of scope.
struct FakeHelloArgs
{
    VokIPCServer* fake;
    double version;
};

// Does the server's half of one exchange: wait for the request, read it, write the version, raise
// the reply.
DWORD WINAPI FakeHello(void* p)
{
    FakeHelloArgs* args = static_cast<FakeHelloArgs*>(p);
    VokIPCServer& fake = *args->fake;
    if (!fake.WaitFlag(VokIPCNode::FlagRequest, true, 5000))
        return 1;
    IpcRecordList request, answer;
    fake.ReadView(request);
    IpcRecord version;
    version.SetDouble(args->version);
    answer.Add(version);
    fake.WriteView(answer);
    fake.RaiseFlag(VokIPCNode::FlagReply);
    // The client gives up its claim when it is done with the view. Dropping the reply before that
    // could take it away while the client is still waiting for it.
    fake.WaitFlag(VokIPCNode::FlagClaimed, false, 5000);
    fake.DropFlag(VokIPCNode::FlagReply);
    return 0;
}

// The helper's version decides whether anything but HELLO and BYE is sent.
TEST(IpcLink, HelloChecksTheHelperVersion)
{
    struct Case
    {
        double version;
        bool accepted;
    };
    // The check leaves a small margin below 1.0 for rounding: 0.99999 still passes and 0.99998
    // does not.
    const Case cases[] = {{1.0, true}, {0.99999, true}, {0.99998, false}};
    BoxCatcher boxes;
    for (const Case& c : cases) {
        VokIPCServer fake(u"VOKTEST", ClientSubName(u"version").c_str(), 0);
        ASSERT_TRUE(fake.RaiseFlag(VokIPCNode::FlagAlive));
        // No server thread runs here, so the flags it would raise are raised by hand before the
        // client connects.
        ASSERT_TRUE(fake.RaiseFlag(VokIPCNode::FlagReady));
        // One exchange by hand on a thread of its own (a Win32 thread: the
        // calls need one), answering with the case's version.
        FakeHelloArgs args{&fake, c.version};
        HANDLE serve = CreateThread(nullptr, 0, FakeHello, &args, 0, nullptr);
        ASSERT_TRUE(serve);
        VokIPCClient client;
        client.SetTimeouts(1000, 1000, 2000);
        ASSERT_TRUE(client.Connect(u"VOKTEST", u"version", u"vec.dll", 0, u""));
        EXPECT_EQ(client.Hello(), c.accepted) << c.version;
        // The thread uses both args and fake, so it has to end before this round destroys them.
        WaitForSingleObject(serve, 10000);
        CloseHandle(serve);
        // The version is kept even when it is refused, so that the error text can name it.
        EXPECT_EQ(client.HelperVersion(), c.version);
        EXPECT_EQ(client.IsReady(), c.accepted) << c.version;
        if (!c.accepted) {
            EXPECT_EQ(VokTestNarrow(client.LastError().CStr()),
                      "This program requires VOKTEST version 1.000000 (0.999980)");
        }
        // The session was opened either way; nobody answers the goodbye.
        EXPECT_EQ(client.OpenSessions(), 1);
        // The client's destructor sends the goodbye for the open session, and nobody will answer.
        // Short time-outs keep that from holding up each round.
        client.SetTimeouts(1000, 100, 100);
    }
    // A version that does not fit is reported through LastError, without a message box.
    EXPECT_TRUE(g_boxes.empty());
}

#ifdef VOK_HELPER_FOLDER
TEST(IpcLink, HelperProgramAnswersCalls)
{
    // Set before Connect starts the helper, because a new process receives its copy of the
    // environment at the start.
    SetEnvironmentVariableW(u"VOK_IPC_TEST_MODULE", u"1");
    VokIPCClient client;
    ASSERT_TRUE(client.Connect(u"VOKDLL32", u"calls", u"IpcTest", 3000,
                               HelperFolder().c_str()));
    ASSERT_TRUE(client.Hello());
    EXPECT_EQ(client.HelperVersion(), 1.0);
    EXPECT_TRUE(client.HasModule());

    IpcRecord result;
    client.CallFunction(result, IpcRecord::TypeInt, u"Add", 2, IpcRecord::TypeInt, 40,
                        IpcRecord::TypeInt, 2);
    EXPECT_EQ(result.GetInt(), 42);
    // The accented letter shows that texts cross the link as wide characters and are not narrowed
    // on the way.
    client.CallFunction(result, IpcRecord::TypeText, u"Echo", 1, IpcRecord::TypeText,
                        u"h\u00E9llo");
    EXPECT_EQ(result.GetText(), VokText(u"h\u00E9llo"));
    // Only the functions of the module's table can be called.
    client.CallFunction(result, IpcRecord::TypeInt, u"LoadLibraryW", 1, IpcRecord::TypeText,
                        u"x");
    EXPECT_TRUE(result.IsEmpty());

    // A reply later than the time-out is lost; the next call gets its own.
    client.SetTimeouts(5000, 10000, 300);
    // The helper sleeps for 1500 ms while the client waits 300 ms for a reply. Coming back within
    // 1400 ms shows that it did not sit out the whole sleep.
    DWORD start = GetTickCount();
    client.CallFunction(result, IpcRecord::TypeInt, u"Sleep", 1, IpcRecord::TypeInt, 1500);
    EXPECT_TRUE(result.IsEmpty());
    EXPECT_LT(GetTickCount() - start, 1400u);
    // The helper may still be asleep here, so this call needs the longer time-outs set above. The
    // answer 3 shows it did not pick up the late reply of the sleep.
    client.CallFunction(result, IpcRecord::TypeInt, u"Add", 2, IpcRecord::TypeInt, 1,
                        IpcRecord::TypeInt, 2);
    EXPECT_EQ(result.GetInt(), 3);
    EXPECT_TRUE(client.Bye());
}

TEST(IpcLink, HelperRefusesModulesItDoesNotHost)
{
    // Passing null removes the variable, which the test before may have set in this same process
    // and the helper would inherit.
    SetEnvironmentVariableW(u"VOK_IPC_TEST_MODULE", nullptr);
    VokIPCClient client;
    ASSERT_TRUE(client.Connect(u"VOKDLL32", u"nomodule", u"vec.dll", 3000,
                               HelperFolder().c_str()));
    // The greeting succeeds even though the module is not hosted; that is found out separately and
    // leaves the link usable.
    ASSERT_TRUE(client.Hello());
    EXPECT_FALSE(client.HasModule());
    EXPECT_EQ(VokTestNarrow(client.LastError().CStr()), "VOKDLL32: Module vec.dll not supported");
    IpcRecord result;
    client.CallFunction(result, IpcRecord::TypeInt, u"vec_vectorize", 0);
    EXPECT_TRUE(result.IsEmpty());
    // The destructor says goodbye for the open session.
}
#endif
