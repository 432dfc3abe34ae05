// The cases that every protocol must pass, written once and run through the built library. A protocol supplies its
// outside system and its data, and joins with JOIN_FAILURE_TABLE; tests/ActiveX/ABGProtocol shows how.
//
// Whatever the outside system does, the host gets the protocol's code in time, money is asked for no more often than
// the protocol says, the next payment works, and no secret is left in the log, the registry or PathDB. The settings
// survive their text, the registry and the form's OK, and Cancel changes nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "tests/support/Driver.h"

// One card for all protocols.
inline const std::string kTestCard = "4276380012345678";
inline const std::string kTestTrack = kTestCard + "=27081011918273600000";
inline const std::string kTestPINBlock = "A1B2C3D4E5F60718";
inline const std::string kTestPassword = "s3cret-Pa55";

enum class Behaviour {
    Approves,
    Refuses,
    IsAbsent,
    StaysSilent,
    CutsAnswerShort,
    AnswersGarbage,
    // Takes the request and answers it only after the time-out, while or after the next operation is prepared. The
    // late answer is to be a refusal, so that an approval that took it for its own would show. Where the protocol's
    // record tells operations apart by their amount alone, the late one is for another amount.
    AnswersLate,
};

// A stand-in, joined to a driver for the length of one test.
class OutsideSystem {
public:
    virtual ~OutsideSystem() = default;

    // Scripts the next payment, and queues the operator's steps for it. The table itself sees to the message box that
    // follows an answer of -10000 or below.
    virtual void Arrange(Behaviour behaviour) = 0;
    // Makes one payment as a host would, and returns its result code.
    virtual int Pay() = 0;
    // How many requests that move money (or points) it has seen so far.
    virtual int MoneyRequests() const = 0;
    // The request that it saw, the answer fields and the slip.
    virtual void CheckApproved() = 0;
    virtual void CheckRefused() = 0;
    // What the protocol leaves to an administrator after a failure.
    virtual void RemoveLeftovers() {}
    // For a stand-in made before the driver: gives the driver the settings that lead to it.
    virtual void Join(Driver&) {}
    // Everything that it has received so far, in order, as one text: where a card that went out can be seen.
    virtual std::string Received() const { return {}; }
    // For a client that shares an exchange folder: from now on it answers with only the fields that its protocol lists
    // for the answer, and copies nothing of the request. False for an outside system of another kind.
    virtual bool CopiesNothing() { return false; }
};

// For Received(): the requests one after another.
inline std::string Joined(const std::vector<std::string>& requests) {
    std::string all;
    for (const std::string& request : requests) all += request + '\n';
    return all;
}

// An operation that needs a card, a track, a barcode or an account, made after an approved Pay() with none written.
struct CardlessOperation {
    int Type;
    // What the protocol gives when the host wrote no card for it.
    int Code;
    // How the stand-in answers, where the protocol still sends a request.
    std::optional<Behaviour> Answer = {};
    // The operator's steps or a particular answer, where the protocol asks for the card or the stand-in needs more.
    std::function<void(Driver&, OutsideSystem&)> Arrange = {};
    // A code of -10000 or below that the protocol does not put into a message box.
    bool Quiet = false;
    // Follows Pay() also where the protocol's data gives WithCard.
    bool AfterPay = false;
    // The host's other properties, written after the preparation.
    Driver::Properties More = {};
    double Sum = 1;
};

// A cancellation that goes by the reference of the last operation's answer where the host writes none.
struct LastAnswerCancellation {
    int Type;
    double Sum = 1;
};

struct FailureCase {
    Behaviour Does;
    int Code;
    int MoneyRequests = 1;
    // The protocol's own time-outs and pauses; the table allows for a busy machine on top.
    int Seconds = 0;
    // An answer of -10000 or below that the protocol does not put into a message box.
    bool Quiet = false;
};

struct ProtocolData {
    int Protocol;
    // Also gives the driver the settings that lead to the stand-in.
    std::function<std::unique_ptr<OutsideSystem>(Driver&)> Connect;
    // In place of Connect, for a protocol that reaches its outside system as soon as its device is made, or that still
    // calls it as the driver is released: the stand-in, made before the driver and joined to it by OutsideSystem::Join.
    std::function<std::unique_ptr<OutsideSystem>()> ArrivesFirst;
    // One for each behaviour that this kind of outside system can show, Approves first.
    std::vector<FailureCase> Cases;
    // Every line of the settings text, each with a value other than its default.
    Driver::Settings ChangedSettings;
    // Empty for a protocol without a form.
    std::string FormCaption;
    // Fields of the form that OK checks, each with a value that passes, given once every field has been changed.
    Driver::Settings ValidFormValues;
    // Beside the test card's and the test password.
    std::vector<std::string> MoreSecrets;
    // The operations that need card data from the host, each made after Pay() with none written for it. Empty for a
    // protocol whose host gives it none.
    std::vector<CardlessOperation> WithoutCard;
    // What Pay() writes as a card number, barcode or account beside the test card and track.
    std::vector<std::string> PaidWith;
    // In place of Pay() before each of those, where Pay() takes no card data: an operation whose More gives some.
    std::optional<CardlessOperation> WithCard;

    // The cancellations that take the reference of the last answer where the host writes none. Each is made right
    // after an approved Pay(), which the stand-in's Received() shows the reference of, and after a refused one.
    std::vector<LastAnswerCancellation> CancelByLastAnswer;
};

// A protocol's driver with its stand-in, each made in the order that the protocol needs.
class JoinedDriver {
public:
    // Here, so that a program may use it without the table's own tests.
    explicit JoinedDriver(const ProtocolData& data)
        : first_(data.ArrivesFirst ? data.ArrivesFirst() : nullptr),
          driver_(data.Protocol),
          second_(first_ ? nullptr : data.Connect(driver_)) {
        if (first_) first_->Join(driver_);
    }

    Driver& Host() { return driver_; }
    OutsideSystem& Outside() { return first_ ? *first_ : *second_; }

private:
    // A stand-in made first outlives the driver, which may still call it while it is released.
    std::unique_ptr<OutsideSystem> first_;
    Driver driver_;
    std::unique_ptr<OutsideSystem> second_;
};

// Fails the test when the log, the registry or a file in PathDB holds a secret, as text or as a hex dump.
void ExpectNoSecrets(const Driver& driver, std::vector<std::string> moreSecrets = {});

struct FailureRow {
    ProtocolData Data;
    FailureCase Case;
};

class FailureTable : public testing::TestWithParam<FailureRow> {
public:
    static std::vector<FailureRow> Rows(const ProtocolData& data);
    static std::string Name(const testing::TestParamInfo<FailureRow>& row);
};

class SettingsTable : public testing::TestWithParam<ProtocolData> {};
// What one operation leaves behind for the next: a card and an answer, neither of which the next may take as its own.
class EarlierOperationTable : public testing::TestWithParam<ProtocolData> {};
// An exchange-folder client that fills its own fields alone, and leaves blank what it need not repeat.
class OwnFieldsTable : public testing::TestWithParam<ProtocolData> {};

void PrintTo(const FailureRow& row, std::ostream* out);
void PrintTo(const ProtocolData& data, std::ostream* out);

#define JOIN_FAILURE_TABLE(name, data)                                                                             \
    INSTANTIATE_TEST_SUITE_P(name, FailureTable, testing::ValuesIn(FailureTable::Rows(data)), FailureTable::Name); \
    INSTANTIATE_TEST_SUITE_P(name, SettingsTable, testing::Values(data));                                          \
    INSTANTIATE_TEST_SUITE_P(name, EarlierOperationTable, testing::Values(data));                                  \
    INSTANTIATE_TEST_SUITE_P(name, OwnFieldsTable, testing::Values(data))
