// The driver's side of the Golden Crown centre's program netcash32.exe: one command line per operation, the files
// that the store-card operations hand it, and the answer files that it leaves beside itself in code page 866.
#pragma once

#include <string>
#include <string_view>

#include "ActiveX/GCProtocol/untGCMessages.h"

// The payments of a bonus accrual as the program takes them: one line a kind of payment, in kopecks.
std::string GCAccrualPayments(std::string_view paymentsData);

class TGCdll {
public:
    // Both end with a backslash; they are the device's and are given before each operation.
    void SetPaths(std::string pathAC, std::string pathDB);
    // So that the archive holds nothing but this operation's answer afterwards.
    void PrepareFiles() const;

    // Runs the program for one operation. `timeout` is in seconds.
    TGCAnswer Execute(int timeout, const TGCRequest& request);
    TGCDayClose CloseDay(int timeout);

    // The receipt's wares and payments, which the next Execute hands to the program.
    struct TWareCodeReplacement {
        bool Enabled = false;
        std::string Code;
    };
    void WriteParams(std::string_view waresData, const TWareCodeReplacement& replacement,
                     std::string_view paymentsText);

    // The card's balance in roubles that the last Execute left; 0 when the program gave none.
    double Balance() const { return balance_; }

private:
    std::string PathOf(std::string_view name) const { return pathAC_ + std::string(name); }
    // `handed`: the files of WriteParams are this run's.
    void Run(std::string_view parameters, std::string_view message, int timeout, bool handed);

    std::string pathAC_;
    std::string pathDB_;
    // The files of WriteParams wait for the next run; any others are an earlier operation's.
    bool paramsWritten_ = false;
    double balance_ = 0;
};
