// The driver's side of the Golden Crown centre's program netcash32.exe: one command line per operation, the files
// that the store-card operations hand it, and the answer files that it leaves beside itself in code page 866.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ActiveX/GCProtocol/untGCMessages.h"
#include "ActiveX/exchange/untCentreProgram.h"

// The payments of a bonus accrual as the program takes them: one line a kind of payment, in kopecks.
std::string GCAccrualPayments(std::string_view paymentsData);

class TGCdll {
public:
    TGCdll();

    // Both end with a backslash; they are the device's and are given before each operation.
    void SetPaths(std::string pathAC, std::string pathDB);
    // So that the archive holds nothing but this operation's answer afterwards. Fails with kResultLeftoverFiles while
    // the program is still running in PathAC, or once for a late answer, which goes to the archive. `balance`: the
    // operation reads the balance, so that a balance file that someone holds stops it too; any other operation logs
    // such a file and leaves it.
    void PrepareFiles(bool balance = false);

    // Runs the program for one operation. `timeout` is in seconds. Only where `balance` is the balance file read.
    TGCAnswer Execute(int timeout, const TGCRequest& request, bool balance = false);
    TGCDayClose CloseDay(int timeout);

    // The receipt's wares and payments, which the next Execute hands to the program.
    struct TWareCodeReplacement {
        bool Enabled = false;
        std::string Code;
    };
    void WriteParams(std::string_view waresData, const TWareCodeReplacement& replacement,
                     std::string_view paymentsText);

    // The card's balance in roubles that the last Execute for a balance left; 0 when the program gave none.
    double Balance() const { return balance_; }

private:
    std::string PathOf(std::string_view name) const { return pathAC_ + std::string(name); }
    // `handed`: the files of WriteParams are this run's. The answer's status and cheque, the cheque perhaps missing.
    TCentreProgram::TResult Run(std::string_view parameters, std::string_view message, int timeout, bool handed,
                                std::vector<std::string> reads);
    void ArchiveAnswer();

    std::string pathAC_;
    std::string pathDB_;
    // Lives with the device: a program left running after a time-out stops the next operation until it ends.
    TCentreProgram program_;
    // The files of WriteParams wait for the next run; any others are an earlier operation's.
    bool paramsWritten_ = false;
    double balance_ = 0;
};
