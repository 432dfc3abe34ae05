/*
 * Authorizes a card by exchanging request and answer files with the terminal software. Preparation
 * creates the conversation in client_, settles how the card is entered and may read it on the PIN
 * pad. The authorization then writes the request, waits, moves the message number on and copies
 * the answer into the fields from which the slip is printed. Preparation has to come first,
 * because the later steps use client_ and the card data it left.
 */
#include "ActiveX/PULSSAProtocol/untPULSSAMethods.h"

#include "ActiveX/PULSSAProtocol/untPULSSAErrorConsts.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/base/untMessageFields.h"
#include "ActiveX/base/untPulsarMessages.h"
#include "ActiveX/pinpad/fmuInputPINBlock.h"
#include "ActiveX/pinpad/untPINPadVeryFone1000.h"
#include "common/KmxFileUtils.h"
#include "common/KmxLog.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/Application.h"

namespace {

constexpr auto kRefund = static_cast<TTransType>(10);
// A cancelled refund goes out as a payment.
constexpr TCardTransTypes kTransTypes{.Refund = kRefund, .CancelRefund = TTransType::Sale};
constexpr int kMacTimeoutSeconds = 2;

}  // namespace

void TPULSSAMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    CheckPaths();
    client_ = Conversation();
    // Both folder steps come before the card is asked for, so a failure in them ends the
    // preparation before the customer has to act.
    client_->CheckNoLeftovers();
    client_->ClearArchive();

    ChooseCardEntry();
    const bool onPad = IsReaderEntry(AuthorizationType) && settings_.TypeCardReader == kBankReader;
    // A card read on the pad is not announced as a reader entry here, since ReadCardOnPad supplies
    // its tracks afterwards.
    EndPreparation({.ReaderEntry = IsReaderEntry(AuthorizationType) && !onPad,
                    .KeyboardEntry = IsKeyboardEntry(AuthorizationType),
                    .ReferenceNumber = TransType != TTransType::Sale});
    if (!onPad) return;
    // The preparation is not over until the card is read.
    AuthState = TAuthState::Idle;
    // If the read throws, the state stays Idle, so a failed read does not pass for a finished
    // preparation.
    ReadCardOnPad();
    AuthState = TAuthState::Prepared;
}

TFolderConversation TPULSSAMethods::Conversation() const {
    // The precision pads the number with zeros to six digits: terminal 42 gives SA000042.REQ and
    // SA000042.RES.
    const std::string name = Format("SA%.6d", Terminal());
    return TFolderConversation({
        .PathAC = PathAC,
        .PathDB = PathDB,
        .Request = name + ".REQ",
        .Answer = name + ".RES",
        .Identity = PulsarIdentity,
        .IsWaitMessage = IsPulsarWaitMessage,
        .ConcealRequest = ConcealPulsarMessage,
        .ConcealAnswer = ConcealPulsarMessage,
    });
}

void TPULSSAMethods::ReadCardOnPad() {
    const TPINPadParams& pad = settings_.PINPadParams;
    TPINPadVeryFone1000 reader;
    // Placed before Open so that the pad is also closed when opening it fails.
    const ScopeExit close([&] { reader.Close(); });
    // No card is known yet, so no rule of the card's can choose the key.
    reader.Open(pad.PortNumber, pad.PortSpeed, pad.MasterKey, pad.IdleMessage);
    // The button's callback refers to reader, so the window is declared after it and is destroyed
    // first.
    TfrmInputPINBlock window("Считайте карту в терминале", [&] { reader.SetCancel(); });
    // The read dispatches the window's messages itself. Were they dispatched before it begins, a press of the button
    // would be forgotten, and a card swiped then would be purged.
    window.Show();
    SetDataTracks(reader.ReadCard());
}

std::string TPULSSAMethods::ComputeMac(const std::string& amount) const {
    const TPINPadParams& pad = settings_.PINPadParams;
    const std::string card = IsKeyboardEntry(AuthorizationType) ? CardNumber : DataTrack2;
    // The fields are joined without separators, so their order and exact text decide the MAC. The
    // card part is the typed number for keyboard entry and track 2 otherwise.
    const std::string data = amount + Currency + card + PulsarOpCode(TransType) + settings_.TerminalID;

    TPINPadVeryFone1000 signer;
    const ScopeExit close([&] { signer.Close(); });
    signer.Open(pad.PortNumber, pad.PortSpeed, pad.MasterKey, pad.IdleMessage);
    TfrmInputPINBlock window("Обмен данными с PIN-падом", {});
    window.Show();
    // Lets the window draw itself before GetMAC occupies the thread.
    ProcessMessages();
    return signer.GetMAC(data, pad.WorkKey, std::to_string(pad.MasterKey), kMacTimeoutSeconds);
}

void TPULSSAMethods::DoOnLineAuthorization() {
    // The state is cleared on failure too, so another attempt needs a new preparation.
    const ScopeExit done([this] { ClearAuthState(); });
    // Outside the try block: a failure before or while writing the request leaves the message
    // number as it was.
    SendRequest();
    try {
        // The terminal software's wait message, which starts the time-out anew, is the conversation's.
        client_->WaitForAnswer({.Message = "Производится авторизация. Подождите...", .Timeout = ResponseTimeout});
    } catch (const EErrorDrv& failure) {
        // It has counted a message that it took, answered or not; the next one must not repeat its number.
        if (failure.Code == kResultTimeoutAfterRequest || failure.Code == kResultFileError) {
            settings_.MsgNumberECR = NextMessageNumber(settings_.MsgNumberECR);
        }
        // With any other code the number has not moved, so the next request carries the same one.
        throw;
    }
    // The terminal software has counted this message, whatever it answered, and also when its answer does not read.
    settings_.MsgNumberECR = NextMessageNumber(settings_.MsgNumberECR);
    ReceiveAnswer();
}

void TPULSSAMethods::SendRequest() {
    // The PIN and the MAC are obtained outside the wrapper below, so errors from the pad are not
    // turned into kResultFileError by default.
    const std::string pinBlock = EnterPINOnPad(settings_.PINPadParams);
    const std::string mac = settings_.EnableMAC ? ComputeMac(PulsarAmount(GetSum())) : "";
    FailingByDefaultWith(kResultFileError, [&] {
        const std::string message = WritePulsarFileRequest({
            .AuthorizationType = AuthorizationType,
            .TransType = TransType,
            .CardNumber = CardNumber,
            .CardExpDate = CardExpDate,
            .DataTrack2 = DataTrack2,
            .PINBlock = pinBlock,
            .Sum = GetSum(),
            .Currency = Currency,
            .MsgNumber = std::to_string(settings_.MsgNumberECR),
            .ReferenceNumber = ReferenceNumber,
            .TerminalID = settings_.TerminalID,
            .MerchNumber = settings_.MerchNumber,
            .MAC = mac,
            .Moment = Now(),
        });
        LogWriteMode("Создание файла запроса...");
        client_->WriteRequest(message);
    });
}

void TPULSSAMethods::ReceiveAnswer() {
    LogWriteMode("Чтение файла ответа...");
    // A failed read, a wrong CRC and an unreadable message are all raised through this one
    // wrapper. The CRC is checked first, so damaged text never reaches the parser.
    const TPulsarAnswer answer = FailingWith(kResultFileError, [&] {
        const std::string message = client_->ReadWholeAnswer();
        CheckPulsarCrc(message);
        return ReadPulsarAnswer(message);
    });
    // Reached only by an answer that was read and checked; after a failure above, no archiving
    // takes place.
    client_->ArchiveAnswer();

    // The amount comes in kopecks, so 12345 becomes 123.45; an empty or non-numeric amount counts
    // as 0.
    Sum = FromKopecks(TryStrToInt64(answer.Amount).value_or(0));
    TransDate = answer.TransDate();
    TransTime = answer.TransTime();
    CardNumber = answer.CardNumber;
    AuthCode = answer.AuthCode;
    ReferenceNumber = answer.ReferenceNumber();
    MsgNumber = answer.MsgNumber;
    TerminalID = answer.TerminalID;
    MerchNumber = answer.MerchNumber;
    ResponseCode = answer.ResponseCode;
    extendedCode_ = answer.ExtendedCode;
    // These are not taken from the answer, so they are reset lest values of an earlier operation
    // remain.
    Discount = Bonus = Commission = 0;
    ClearMerchantFields();

    // Tested only after the fields are filled, so a refusal also leaves the codes that CreateSlip
    // prints. Status alone decides approval, while the error raised below is chosen by
    // ResponseCode.
    if (answer.Status == 1) return;
    RaiseProtocolError(kPULSSAErrors, ResponseCode, {.Extra = answer.HostText.empty() ? "" : " " + answer.HostText});
}

void TPULSSAMethods::CreateSlip(int resultCode) {
    // Comes first because SlipNumber is printed further down.
    AdvanceSlipCounter(resultCode, false, 99999);
    Slip.AddHeader();
    // Printed from the settings, not from the TerminalID that the answer brought.
    Slip.AddCentered("ID терм.: " + settings_.TerminalID);
    Slip.AddEmptyLine();
    AddCardLines(Slip, PulsarSlipMoment(TransDate, TransTime), SlipNumber, IsKeyboardEntry(AuthorizationType),
                 GetMaskedCardNumber(), CardType);
    Slip.AddEmptyLine();
    AddOperationSum(Slip, OperationType, Sum);
    if (resultCode == kResultOk) {
        AddApproval(Slip, AuthCode, ReferenceNumber);
    } else {
        // Codes 51 and 3 appear on the slip as "51,3".
        AddRefusal(Slip, ResponseCode + "," + extendedCode_);
    }
}

int TPULSSAMethods::ResponseCodeToResult(const std::string& responseCode) const {
    // Looks the code up in the same table from which ReceiveAnswer raises its error.
    return ProtocolErrorCode(kPULSSAErrors, responseCode);
}
