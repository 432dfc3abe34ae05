/*
 * Drives TFolderConversation through whole exchanges of request and answer files in temporary
 * folders. A typical test describes its files, writes the request with any companions and flags,
 * waits, then reads the answer and archives it. FolderClient plays the program at the other end
 * and Operator the cashier at the progress window; some tests lay or delete the files themselves
 * instead. The result code tells a request that was withdrawn untaken (kResultTimeout) from one
 * that had been taken (kResultTimeoutAfterRequest), and checks of both folders show where the
 * files ended up.
 */
#include <thread>

#include "ActiveX/exchange/untFolderConversation.h"
#include "common/KmxFileUtils.h"
#include "common/rtl/Paths.h"
#include "tests/standins/FolderClient.h"
#include "tests/support/Operator.h"
#include "tests/support/Sandbox.h"

using namespace testing;
using TTick = TFolderConversation::TTick;
using TWaiting = TFolderConversation::TWaiting;

namespace {

constexpr const char* kRequest = "$int__i$.001";
constexpr const char* kAnswer = "$int__o$.001";

// The code of the driver error that `step` ends with; 0 when it ends well.
int CodeOf(const std::function<void()>& step) {
    // Only the driver's own errors become codes; another exception leaves this function and fails
    // the test, so 0 means that the step returned normally.
    try {
        step();
    } catch (const EErrorDrv& failure) {
        return failure.Code;
    }
    return 0;
}

class FolderConversation : public Test {
protected:
    TFolderConversation::TFiles Files() const {
        return {.PathAC = ac, .PathDB = db, .Request = kRequest, .Answer = kAnswer};
    }

    // Ticks of 100 ms. The client is given five seconds to act; a wait that it must not end is short.
    static TFolderConversation::TWait Patient(TFolderConversation::TWait wait = {}) {
        if (wait.Message.empty()) wait.Message = "Производится авторизация. Подождите...";
        // Timeout counts ticks, and 0 stands for unset: 50 ticks of 100 ms are the five seconds,
        // while a Timeout of 3 gives up after about 300 ms.
        if (wait.Timeout == 0) wait.Timeout = 50;
        wait.IntervalMs = 100;
        return wait;
    }

    const std::string ac = TestFolder("AC");
    const std::string db = TestFolder("DB");
    Operator cashier;
};

TEST_F(FolderConversation, AFirstWaitUntilTheRequestIsTakenAndFoldersAndArchiveNamesOfTheirOwn) {
    const std::string name = "00120003451.001";
    ForceDirectories(ac + "Online\\IN");
    ForceDirectories(ac + "OUT");
    // Request and answer share one file name in two folders, so the archive needs names of its
    // own, or one would replace the other in PathDB.
    const TFolderConversation conversation({.PathAC = ac,
                                            .PathDB = db,
                                            .Request = "Online\\IN\\" + name,
                                            .Answer = "OUT\\" + name,
                                            .RequestArchive = name + ".req",
                                            .AnswerArchive = name + ".res"});
    FolderClient client({{ac + "Online\\IN\\", "*.001", ac + "OUT\\", ""}});
    client.Answer("answer");

    conversation.WriteRequest("request");
    conversation.WaitUntilTaken(Patient({.Message = "Посылка запроса"}));
    conversation.WaitForAnswer(Patient({.Message = "Ожидание ответа"}));
    EXPECT_EQ(conversation.ReadWholeAnswer(), "answer");
    conversation.ArchiveAnswer();
    EXPECT_THAT(client.RequestNames(), ElementsAre(name));
    EXPECT_THAT(cashier.ProgressMessages(), ElementsAre("Посылка запроса", "Ожидание ответа"));
    EXPECT_THAT(FindFiles(db + "*"), ElementsAre(name + ".res"));

    // With nobody to take it, the request goes back into the archive.
    conversation.WriteRequest("again");
    // The request still lies there after the three ticks, so it can be withdrawn, and the code is
    // the one for a request that nobody took.
    EXPECT_EQ(CodeOf([&] { conversation.WaitUntilTaken(Patient({.Timeout = 3})); }), kResultTimeout);
    EXPECT_EQ(FileContent(db + name + ".req"), "again");
    EXPECT_THAT(FindFiles(ac + "Online\\IN\\*"), IsEmpty());
}

TEST_F(FolderConversation, CompanionsGoWithTheRequestAndTheAnswerAndOtherExchangesBlock) {
    TFolderConversation::TFiles files = Files();
    files.Companions = {"$int_pi$.001", "$int_po$.001"};
    files.Blocking = {"$int__s$.001"};
    const TFolderConversation conversation(files);
    FolderClient client({{ac, "$int_pi$.001", ac, "$int_po$.001"}, {ac, kRequest, ac, kAnswer}});
    client.Answer("message's answer");
    client.Answer("record's answer");

    // The companion goes first, so that it is already there when the client sees the request.
    conversation.WriteFile("$int_pi$.001", "message");
    conversation.WriteRequest("record");
    conversation.WaitForAnswer(Patient());
    EXPECT_EQ(conversation.ReadFile("$int_po$.001"), "message's answer");
    conversation.ArchiveAnswer();
    EXPECT_THAT(client.Requests(), ElementsAre("message", "record"));
    EXPECT_THAT(FindFiles(ac + "*"), IsEmpty());
    // The answering companion went to the archive with the answer; the client took the request and
    // its companion, so neither is there.
    EXPECT_THAT(FindFiles(db + "*"), UnorderedElementsAre("$int_po$.001", kAnswer));

    conversation.WriteFile("$int_pi$.001", "message");
    conversation.WriteRequest("record");
    // No prepared answers are left, so nobody takes the two files, and the timeout withdraws the
    // companion along with the request.
    EXPECT_EQ(CodeOf([&] { conversation.WaitForAnswer(Patient({.Timeout = 3})); }), kResultTimeout);
    EXPECT_THAT(FindFiles(ac + "*"), IsEmpty());
    EXPECT_EQ(FileContent(db + "$int_pi$.001"), "message");

    // Each name lies there alone and is deleted before the next, so each is shown to block by
    // itself, the one in Blocking included.
    for (const char* name : {"$int_pi$.001", "$int_po$.001", "$int__s$.001", kRequest, kAnswer}) {
        CreateEmptyFile(ac + name);
        EXPECT_EQ(CodeOf([&] { conversation.CheckNoLeftovers(); }), kResultLeftoverFiles) << name;
        DeleteFileA((ac + name).c_str());
    }
    conversation.ClearArchive();
    EXPECT_THAT(FindFiles(db + "*"), IsEmpty());
}

TEST_F(FolderConversation, AWholeAnswerWaitsAFewLooksForItsCompanionAndOneOfAnEarlierExchangeIsNeverItsOwn) {
    TFolderConversation::TFiles files = Files();
    files.Companions = {"$int_pi$.001", "$int_po$.001"};
    const TFolderConversation conversation(files);
    FolderClient client(ac, kRequest, kAnswer);
    // The record alone: its message never comes.
    client.Answer("record");
    WriteStrToFile(ac + "$int_po$.001", "an earlier exchange's message");

    conversation.WriteFile("$int_pi$.001", "message");
    conversation.WriteRequest("record");
    // The wait ends well without the companion: a missing one delays a whole answer for a few
    // looks but does not turn it into a failure. The old file under its name is filed as late and
    // not taken for it.
    EXPECT_EQ(CodeOf([&] { conversation.WaitForAnswer(Patient({.AnswerCompanions = {"$int_po$.001"}})); }), 0);
    EXPECT_EQ(conversation.ReadWholeAnswer(), "record");
    EXPECT_THROW(conversation.ReadFile("$int_po$.001"), std::exception);
    conversation.ArchiveAnswer();
    EXPECT_THAT(FindFiles(ac + "*"), IsEmpty());
    const std::vector<std::string> late = FindFiles(db + "$int_po$.001.late-*");
    ASSERT_THAT(late, SizeIs(1));
    EXPECT_EQ(FileContent(db + late[0]), "an earlier exchange's message");
}

TEST_F(FolderConversation, ACancelButtonWithdrawsAnUntakenRequestAndIsDisabledOnceItIsTaken) {
    TFolderConversation::TFiles files = Files();
    files.Flags = {"$int__a$.001", "$int__c$.001", "$int__n$.001"};
    const TFolderConversation conversation(files);
    // The request may be withdrawn while the $int__a$.001 flag stands and no answer has come.
    // Withdraw is tried only then, and its false means that the request was already taken; in both
    // refusals the button is disabled and the wait goes on.
    const auto withdraw = [&](TWaiting& waiting) {
        const bool mayWithdraw = FileExists(ac + "$int__a$.001") && !FileExists(conversation.AnswerPath());
        if (!mayWithdraw || !waiting.Withdraw()) waiting.DisableCancel();
    };
    bool cancelEnabled = true;
    const auto wait = Patient({.OnTick =
                                   [&](TWaiting& waiting) {
                                       cancelEnabled = waiting.CancelEnabled();
                                       return TTick::GoOn;
                                   },
                               .CancelCaption = "Прервать",
                               .OnCancel = withdraw});

    conversation.WriteRequest("request");
    conversation.CreateFlag("$int__a$.001");
    conversation.CreateFlag("$int__n$.001");
    cashier.ExpectProgress("Производится авторизация").Press("Прервать");
    EXPECT_EQ(CodeOf([&] { conversation.WaitForAnswer(wait); }), kResultInterrupted);
    EXPECT_THAT(FindFiles(ac + "*"), IsEmpty());
    EXPECT_EQ(FileContent(db + kRequest), "request");

    FolderClient client(ac, kRequest, kAnswer);
    // The answer comes 1500 ms after the request is taken, which leaves time to press the button
    // in between. The flag stands and no answer lies there yet, so Withdraw is tried, fails and
    // leads to DisableCancel.
    client.React([](const std::string&) {
        Sleep(1500);
        return "answer";
    });
    conversation.WriteRequest("request");
    conversation.CreateFlag("$int__a$.001");
    cashier.ExpectProgress("Производится авторизация")
        .WaitUntil([&] { return !FileExists(conversation.RequestPath()); })
        .Press("Прервать");
    EXPECT_EQ(CodeOf([&] { conversation.WaitForAnswer(wait); }), 0);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_EQ(conversation.ReadWholeAnswer(), "answer");
}

TEST_F(FolderConversation, HooksAtEachTickAndAtTheTimeOut) {
    const TFolderConversation conversation(Files());
    FolderClient client(ac, kRequest, kAnswer);
    client.StaySilent();
    int ticks = 0;
    conversation.WriteRequest("request");
    // Three restarts, each the start of ten more ticks.
    const int code = CodeOf([&] {
        // Ticks 1 to 3 restart the count, and ten ticks follow the third restart, so the hook is
        // called 3 + 10 = 13 times. The client has taken the request, which decides the code.
        conversation.WaitForAnswer(
            Patient({.Timeout = 10, .OnTick = [&](TWaiting&) { return ++ticks <= 3 ? TTick::Restart : TTick::GoOn; }}));
    });
    EXPECT_EQ(code, kResultTimeoutAfterRequest);
    EXPECT_EQ(ticks, 13);

    client.StaySilent();
    int timeouts = 0;
    // An untaken request is simply withdrawn. A taken one cannot be, so the hook leaves a stop
    // flag, disables the button so that this happens once, and starts the count again under a new
    // message.
    const auto stop = [&](TWaiting& waiting) {
        if (waiting.Withdraw()) return;
        conversation.CreateFlag("$stop$.001");
        waiting.DisableCancel();
        waiting.Restart("Производится прерывание авторизации. Подождите...");
    };
    conversation.WriteRequest("request");
    EXPECT_EQ(
        CodeOf([&] {
            conversation.WaitForAnswer(Patient(
                {.Timeout = 10, .CancelCaption = "Прервать", .OnCancel = stop, .OnTimeout = [&](TWaiting& waiting) {
                     // The first timeout finds the button enabled, so Cancel runs the stop hook
                     // and true lets the wait go on for ten more ticks. The second finds it
                     // disabled, and false lets the timeout stand.
                     ++timeouts;
                     if (!waiting.CancelEnabled()) return false;
                     waiting.Cancel();
                     return true;
                 }}));
        }),
        kResultTimeoutAfterRequest);
    EXPECT_EQ(timeouts, 2);
    EXPECT_TRUE(FileExists(ac + "$stop$.001"));
    EXPECT_THAT(cashier.ProgressMessages(), Contains("Производится прерывание авторизации. Подождите..."));

    // A hook may also see the exchange ended, as by the client program's end.
    conversation.WriteRequest("request");
    conversation.WaitForAnswer(Patient({.OnTick = [](TWaiting&) { return TTick::AnswerReady; }}));
}

TEST_F(FolderConversation, AnAcceptHookFilesAnotherOperationsAnswerAndAHooksFailureEndsTheWait) {
    const TFolderConversation conversation(Files());
    FolderClient client(ac, kRequest, kAnswer);
    client.Answer("terminal 2");
    int looks = 0;
    conversation.WriteRequest("request");
    // The first look finds terminal 2, files it, lays terminal 1 in its place and returns false,
    // so the wait goes on; the second look accepts. Reading must precede archiving, which takes
    // the file away, and the new file may be written only after that.
    conversation.WaitForAnswer(Patient({.Accept = [&] {
        ++looks;
        const std::string answer = conversation.ReadWholeAnswer();
        conversation.ArchiveAnswer();
        // As the client's answer to this request would come after the other one.
        if (answer != "terminal 1") WriteStrToFile(conversation.AnswerPath(), "terminal 1");
        return answer == "terminal 1";
    }}));
    EXPECT_EQ(looks, 2);
    EXPECT_EQ(FileContent(db + kAnswer), "terminal 1");

    client.Answer("refused");
    conversation.WriteRequest("request");
    // The hook's exception leaves the wait with its own code, not as a timeout.
    EXPECT_EQ(
        CodeOf([&] { conversation.WaitForAnswer(Patient({.Accept = []() -> bool { throw EErrorDrv(-10047); }})); }),
        -10047);
}

TEST_F(FolderConversation, AnAnswerIsReadWholeOrUpToALengthWithTheFilesSize) {
    const TFolderConversation conversation(Files());
    // Size is the file's length and Start what a read of at most 71 bytes must give: 41 bytes come
    // back whole, 100 are cut to 71 while the reported size stays 100.
    const struct {
        size_t Size;
        std::string Start;
    } cases[] = {{0, ""}, {41, std::string(41, '4')}, {71, std::string(71, '7')}, {100, std::string(71, '1')}};
    for (const auto& row : cases) {
        WriteStrToFile(conversation.AnswerPath(), std::string(row.Size, row.Start.empty() ? ' ' : row.Start[0]));
        const auto [bytes, size] = conversation.ReadAnswerStart(71);
        EXPECT_EQ(bytes, row.Start);
        EXPECT_EQ(size, row.Size);
        EXPECT_EQ(conversation.ReadWholeAnswer().size(), row.Size);
    }
    EXPECT_THROW(conversation.ReadAnswer(200), std::exception);
}

TEST_F(FolderConversation, EachFileIsConcealedByItsOwnRuleAndAHeldRequestIsNotWithdrawn) {
    TFolderConversation::TFiles files = Files();
    files.ConcealRequest = [](std::string& record) { record = "request, concealed"; };
    files.ConcealAnswer = [](std::string& record) { record = "answer, concealed"; };
    const TFolderConversation conversation(files);

    conversation.WriteRequest("request");
    WriteStrToFile(conversation.AnswerPath(), "an earlier answer");
    // The request is still there, so the answer beside it cannot be a reply to it and does not end
    // the wait.
    EXPECT_EQ(CodeOf([&] { conversation.WaitForAnswer(Patient({.Timeout = 2})); }), kResultTimeout);
    EXPECT_EQ(FileContent(db + kRequest), "request, concealed");
    // Beside a request that nobody took, the answer is an earlier one's, and the next preparation keeps it.
    const std::vector<std::string> late = FindFiles(db + kAnswer + ".late-*");
    ASSERT_THAT(late, SizeIs(1));
    EXPECT_EQ(FileContent(db + late[0]), "answer, concealed");
    conversation.ClearArchive();
    EXPECT_THAT(FindFiles(db + "*"), ElementsAre(late[0]));

    // A client that is reading the request has taken it, though it is still there.
    conversation.WriteRequest("request");
    TFileHandle held;
    // Opens the request at the first tick and keeps it open with no sharing, so it can be neither
    // moved nor deleted; held lives outside the hook so that the handle lasts through the wait.
    const auto hold = [&](TWaiting&) {
        if (!held)
            held.Reset(
                CreateFileA(conversation.RequestPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        return TTick::GoOn;
    };
    EXPECT_EQ(CodeOf([&] { conversation.WaitForAnswer(Patient({.Timeout = 2, .OnTick = hold})); }),
              kResultTimeoutAfterRequest);
    EXPECT_TRUE(held);
    // The handle must be closed before the file can be read back. The text is the written one, not
    // the concealed, since the request stayed in its place.
    held.Reset();
    EXPECT_EQ(FileContent(conversation.RequestPath()), "request");
}

}  // namespace

namespace {

TEST_F(FolderConversation, AWaitMessageIsTakenAwayAndLookedAtWhereItWasTakenNeverDeletedByName) {
    TFolderConversation::TFiles files = Files();
    int looks = 0;
    // The hook swaps the file while its text is being judged: the text passed in is still wait,
    // but approved already lies under the answer's name. Deleting by that name would now destroy
    // the approval, so what is removed must be the file that was looked at.
    files.IsWaitMessage = [&](std::string_view answer) {
        // The client replaces its wait message with its answer just after the first look.
        if (++looks == 1) {
            WriteStrToFile(ac + "answer", "approved");
            EXPECT_TRUE(MoveFileExA((ac + "answer").c_str(), (ac + kAnswer).c_str(), MOVEFILE_REPLACE_EXISTING));
        }
        return answer == "wait";
    };
    const TFolderConversation conversation(files);
    conversation.WriteRequest("request");
    // As the client that took the request and is still at work.
    DeleteFileA(conversation.RequestPath().c_str());
    WriteStrToFile(conversation.AnswerPath(), "wait");
    conversation.WaitForAnswer(Patient({.Timeout = 20}));
    EXPECT_EQ(conversation.ReadWholeAnswer(), "approved");

    // A wait message that stays one starts the gauge again, and goes.
    looks = 1;
    FolderClient client(ac, kRequest, kAnswer);
    client.AnswerAfterWaits("approved again", {"wait", "wait"}, 100);
    // The first approval still lies under the answer's name and must go before the next request is
    // written.
    conversation.ArchiveAnswer();
    conversation.WriteRequest("request");
    conversation.WaitForAnswer(Patient({.Timeout = 20}));
    EXPECT_EQ(conversation.ReadWholeAnswer(), "approved again");
}

TEST_F(FolderConversation, AnAnswerThatAScannerHoldsOpenIsReadBesideItAndOneHeldAloneStays) {
    const TFolderConversation conversation(Files());
    // As a scanner does: it opens the new file at once, sharing it with readers, or with nobody.
    for (const DWORD share : {DWORD(FILE_SHARE_READ | FILE_SHARE_DELETE), DWORD(0)}) {
        SCOPED_TRACE(share);
        // Declared before the client, so it is destroyed after it and outlives the hook that fills
        // it.
        TFileHandle held;
        FolderClient client(ac, kRequest, kAnswer);
        client.React([&](const std::string&) {
            WriteStrToFile(ac + kAnswer, "approved");
            held.Reset(CreateFileA((ac + kAnswer).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
            return std::nullopt;
        });
        conversation.WriteRequest("request");
        const int code = CodeOf([&] { conversation.WaitForAnswer(Patient({.Timeout = 20})); });
        EXPECT_TRUE(held);
        // FILE_SHARE_READ lets the answer be read and FILE_SHARE_DELETE lets it leave the folder,
        // so it is archived while the handle is still open. With no sharing it cannot be read, and
        // the handle outlasts the 20 ticks.
        if (share != 0) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(conversation.ReadWholeAnswer(), "approved");
            conversation.ArchiveAnswer();
            held.Reset();
            EXPECT_EQ(FileContent(db + kAnswer), "approved");
            EXPECT_FALSE(FileExists(ac + kAnswer));
        } else {
            EXPECT_EQ(code, kResultTimeoutAfterRequest);
            held.Reset();
            EXPECT_EQ(FileContent(ac + kAnswer), "approved") << "It stays for the next preparation to find";
            DeleteFileA((ac + kAnswer).c_str());
        }
    }
}

}  // namespace

namespace {

// Records of fields split by ":": the type, the amount and the terminal; a fourth, where there is one, a number that
// the client always fills.
TIdentity Fields(std::string_view record) {
    TIdentity identity;
    const char* names[] = {"type", "amount", "terminal", "number"};
    for (size_t start = 0, index = 0; start <= record.size() && index < 4; ++index) {
        // Without a further colon find gives npos, which min turns into the record's end; start
        // then passes the end and the loop stops. An empty field after a last colon is still
        // added.
        const size_t end = std::min(record.find(':', start), record.size());
        identity.push_back({.Name = names[index],
                            .Value = std::string(record.substr(start, end - start)),
                            .Number = index > 0,
                            .Required = index == 3});
        start = end + 1;
    }
    return identity;
}

TEST_F(FolderConversation, AnAnswerIsAnothersOnlyWhereAFieldThatItFillsDiffers) {
    TFolderConversation::TFiles files = Files();
    files.Identity = Fields;
    const TFolderConversation conversation(files);
    // A blank field fits anything unless it is required: the blank fourth field in the last row
    // makes the answer another's. Numbers are compared by value, so 12345 equals 0012345, 001
    // equals 1 and 100,5 equals 100.50, while 1234,5 differs from 12345. The type is compared too,
    // so A is not 0.
    const struct {
        const char* Request;
        const char* Answer;
        bool Ours;
    } cases[] = {
        {"0:12345 :001", "0:12345:001", true},
        {"0:12345 :001", " :      :   ", true},
        {"0:12345 :001", "", true},
        {"0:12345 :001", "0:0012345:1", true},
        {"0:100,5:001", " :  100.50:", true},
        {"0:12345 :001", "A:      :   ", false},
        {"0:12345 :001", " :10000 :   ", false},
        {"0:12345 :001", "0:12345 :002", false},
        {"0:12345 :001", "0:1234,5:001", false},
        {"0:1:1:0042", " : : :42", true},
        {"0:1:1:0042", "0:1:1:43", false},
        {"0:1:1:0042", "0:1:1:   ", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.Request) + " / " + row.Answer);
        conversation.WriteRequest(row.Request);
        // As the client that took the request.
        DeleteFileA(conversation.RequestPath().c_str());
        WriteStrToFile(conversation.AnswerPath(), row.Answer);
        const int code = CodeOf([&] { conversation.WaitForAnswer(Patient({.Timeout = 3})); });
        EXPECT_EQ(code, row.Ours ? 0 : kResultTimeoutAfterRequest);
        // An answer that is another's is filed under a late name and does not end the wait; the
        // request is gone, so the wait then fails with the code for a taken one.
        EXPECT_THAT(FindFiles(db + kAnswer + ".late-*"), SizeIs(row.Ours ? 0 : 1));
        if (row.Ours) {
            EXPECT_EQ(conversation.ReadWholeAnswer(), row.Answer);
        }
        conversation.ArchiveAnswer();
        // Late copies survive ClearArchive, so the whole archive is deleted here, or the next row
        // would count them.
        DeleteFiles(db, FindFiles(db + "*"));
    }
}

TEST_F(FolderConversation, AFileThatCannotBePutBackFromTheTemporaryNameIsNeverReplacedAndBlocks) {
    TFolderConversation::TFiles files = Files();
    files.Identity = Fields;
    const std::string answer = ac + kAnswer;
    // Its copy fails, and meanwhile the client writes another late answer where it lay, so that it cannot go back.
    files.ConcealAnswer = [&](std::string& record) {
        if (record != "9:1:001") return;
        WriteStrToFile(answer, "9:2:001");
        throw std::runtime_error("PathDB is full");
    };
    const TFolderConversation conversation(files);
    conversation.WriteRequest("0:12345:001");
    DeleteFileA(conversation.RequestPath().c_str());
    WriteStrToFile(answer, "9:1:001");
    EXPECT_EQ(CodeOf([&] { conversation.WaitForAnswer(Patient({.Timeout = 5})); }), kResultTimeoutAfterRequest);

    // The file was set aside under the request's temporary name and stays there: the newer answer
    // was not overwritten, and neither text is lost.
    const std::string temporary = TempNameFor(conversation.RequestPath());
    EXPECT_EQ(FileContent(temporary), "9:1:001");
    EXPECT_EQ(FileContent(answer), "9:2:001");
    DeleteFileA(answer.c_str());
    EXPECT_EQ(CodeOf([&] { conversation.CheckNoLeftovers(); }), kResultLeftoverFiles);
    // WriteRequest refuses as well: the temporary file keeps its text and no request appears.
    EXPECT_EQ(CodeOf([&] { conversation.WriteRequest("0:12345:001"); }), kResultLeftoverFiles);
    EXPECT_EQ(FileContent(temporary), "9:1:001");
    EXPECT_FALSE(FileExists(conversation.RequestPath()));
}

}  // namespace
