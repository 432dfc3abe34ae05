/*
 * Checks TOleObject and CreateComObject against Automation, which registers classes under a name
 * or class id, builds objects for them and logs what is done to them. A test usually registers a
 * factory, creates the object through the code under test, and then compares the log, the values
 * returned or the objects still held. Registrations end with the Automation that made them.
 */
#include <xmmintrin.h>

#include "ActiveX/exchange/untOleObject.h"
#include "common/rtl/Exceptions.h"
#include "tests/standins/Automation.h"
#include "tests/support/Sandbox.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Reads the x87 control word and the SSE control register. The sticky exception flags are masked
// out of the latter, since ordinary arithmetic sets them and would make two equal states differ.
std::pair<unsigned, unsigned> FpuState() {
    unsigned short controlWord;
    asm volatile("fnstcw %0" : "=m"(controlWord));
    return {controlWord, _mm_getcsr() & ~_MM_EXCEPT_MASK};
}

}  // namespace

TEST(OleObject, AServerThatSetsTheFpuAsItStartsLeavesTheHostsStateAlone) {
    Automation server;
    // The factory runs inside Create, so its changes to rounding are made between the two readings
    // of the state.
    server.Register("Test.Unruly", [&] {
        // Another rounding in both units; unmasked exceptions would be restored the same way.
        const unsigned short controlWord = 0x0F7F;
        asm volatile("fldcw %0" : : "m"(controlWord));
        _MM_SET_ROUNDING_MODE(_MM_ROUND_TOWARD_ZERO);
        return server.New("Unruly");
    });
    const auto state = FpuState();
    const TOleObject object = TOleObject::Create("Test.Unruly");
    EXPECT_TRUE(object);
    EXPECT_EQ(FpuState(), state);
}

TEST(OleObject, CallsMembersByNameAndReleasesWhatItHeld) {
    Automation server;
    const AutomationObject request = server.New("Request").Property("Amount");
    const AutomationObject centre =
        server.New("Centre")
            .Property("Version", "2.1")
            .Method("CreateRequest", [&](auto&) { return request; })
            .Method("Send", [](auto& arguments) { return AutomationObject(arguments[0])["Amount"]; })
            .Returns("Find", static_cast<IDispatch*>(nullptr));
    server.Register("Test.Centre", [&] { return centre; });
    {
        const TOleObject client = TOleObject::Create("Test.Centre");
        EXPECT_EQ(client.Get("Version").AsString(), "2.1");
        const TOleObject child = client.Object("CreateRequest");
        child.Put("Amount", std::string("100"));
        // Send reads Amount from the request it is handed, so the text 100 set above comes back
        // through both objects and is converted to an integer.
        EXPECT_EQ(client.Call("Send", child, "Чек", 7, 1.5, true).AsInteger(), 100);
        // A null object and a property that holds text both give an empty TOleObject, without an
        // exception.
        EXPECT_FALSE(client.Object("Find"));
        EXPECT_FALSE(client.Object("Version"));
        EXPECT_TRUE(centre.Held());
    }
    // Reading Version leaves no entry, whether by Get or by Object.
    EXPECT_THAT(server.Calls(), ElementsAre("new Centre", "Centre.CreateRequest()", "Request.Amount = '100'",
                                            "Centre.Send(Request, 'Чек', 7, 1.5, true)", "Centre.Find()"));
    EXPECT_FALSE(centre.Held());
    EXPECT_FALSE(request.Held());
}

TEST(OleObject, PassesArgumentsByReference) {
    Automation server;
    const TOleObject object(TVariant(server.New("Key").Method("Load", [](auto& arguments) {
        // Replaces the arguments but leaves the object at index 3 as it was. The text 8 goes into
        // a variant that held an integer and must arrive as the integer 8; the empty one takes the
        // type it is given; the last was passed by value, so "lost" must not reach the caller.
        arguments = {"новый", "8", 2.5, arguments[3], "lost"};
        return 0;
    })));
    TVariant text = "old", number = 7, anything, key = server.New("Secret"), value = "kept";
    object.Call("Load", ByRef(text), ByRef(number), ByRef(anything), ByRef(key), value);

    EXPECT_THAT(server.Calls(), ElementsAre("Key.Load(&'old', &7, &empty, &Secret, 'kept')"));
    EXPECT_EQ(text.AsString(), "новый");
    EXPECT_EQ(number.vt, VT_I4);
    EXPECT_EQ(number.lVal, 8);
    EXPECT_EQ(anything.AsFloat(), 2.5);
    EXPECT_EQ(value.AsString(), "kept");
}

// Only what the object raises itself carries its code and description; a failure of the call is another kind.
TEST(OleObject, ToldTheObjectsOwnFailuresFromOthers) {
    const auto ownFailure = [](auto call, long code, const std::string& description) {
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const EOleException& error) {
            EXPECT_EQ(error.ErrorCode, code);
            EXPECT_EQ(error.what(), description);
        }
    };
    // EOleException is caught first, so that an object's own failure is reported here even if it
    // is also an EOleSysError.
    const auto otherFailure = [](auto call) {
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const EOleException& error) {
            ADD_FAILURE() << "taken for the object's own: " << error.what();
        } catch (const EOleSysError&) {
        }
    };
    {
        Automation server;
        server.Register("Test.Broken", [&] {
            return server.New("Broken")
                .Property("Mode", 1)
                .Fails("Init", "Нет связи\r\n")
                .Method("Run", [](auto&) -> TVariant { throw EOleSysError("Операция прервана", 0x80040006); });
        });
        const TOleObject object = TOleObject::Create("Test.Broken");
        // The line end that closes the description is trimmed.
        ownFailure([&] { object.Call("Init"); }, E_FAIL, "Нет связи");
        ownFailure([&] { object.Call("Run"); }, 0x80040006, "Операция прервана");
        EXPECT_THAT([&] { object.Put("Colour", 1); }, Raises<EOleSysError>(HasSubstr("Colour")));
        otherFailure([&] { object.Put("Colour", 1); });
        // Mode is a property, so calling it with an argument fails in the call itself.
        otherFailure([&] { object.Call("Mode", 2); });
    }
    otherFailure([] { TOleObject::Create("Test.Broken"); });
    otherFailure([] { TOleObject::Create("Test.NeverRegistered"); });
    otherFailure([] { TOleObject().Call("Init"); });
}

// The stand-in is ours too; this one goes through the system's own dispatcher.
TEST(OleObject, DrivesASystemObject) {
    const TOleObject dictionary = TOleObject::Create("Scripting.Dictionary");
    // Mode 1 compares keys as text, and the dictionary accepts the change only while it is empty.
    // KEY then finds Key, and adding key fails as a duplicate.
    dictionary.Put("CompareMode", 1);
    TVariant key = "Key";
    dictionary.Call("Add", ByRef(key), 5);
    EXPECT_EQ(dictionary.Call("Item", "KEY").AsInteger(), 5);
    EXPECT_THROW(dictionary.Call("Add", "key", 6), EOleSysError);
}

TEST(OleObject, CreatesByClassIdAskingForAnInterface) {
    constexpr CLSID kPacketClass{0x6a1f0c35, 0x2b7e, 0x4d19, {0x93, 0x0a, 0x51, 0xc4, 0x7e, 0x28, 0xd6, 0x0b}};
    constexpr IID kPacketInterface{0x6a1f0c36, 0x2b7e, 0x4d19, {0x93, 0x0a, 0x51, 0xc4, 0x7e, 0x28, 0xd6, 0x0b}};
    constexpr IID kOtherInterface{0x6a1f0c37, 0x2b7e, 0x4d19, {0x93, 0x0a, 0x51, 0xc4, 0x7e, 0x28, 0xd6, 0x0b}};
    const auto status = [](auto call) {
        try {
            call();
        } catch (const EOleSysError& error) {
            return error.ErrorCode;
        }
        return S_OK;
    };
    EXPECT_EQ(status([&] { CreateComObject(kPacketClass, kPacketInterface); }), REGDB_E_CLASSNOTREG);

    Automation server;
    server.Register(kPacketClass, [&] { return server.New("Packet").Property("Amount").Answers(kPacketInterface); });
    TComPtr<IDispatch> created = CreateComObject(kPacketClass, kPacketInterface);
    ASSERT_TRUE(created);
    // The packet interface and IDispatch must lead to one pointer.
    EXPECT_EQ(QueryAs<IUnknown>(created.Get(), kPacketInterface).Get(),
              QueryAs<IUnknown>(created.Get(), IID_IDispatch).Get());
    TOleObject(created).Put("Amount", std::string("1050"));
    // The object is built before it can be asked for the interface, hence the second "new Packet"
    // in the log.
    EXPECT_EQ(status([&] { CreateComObject(kPacketClass, kOtherInterface); }), E_NOINTERFACE);
    EXPECT_THAT(server.Calls(), ElementsAre("new Packet", "Packet.Amount = '1050'", "new Packet"));
}
