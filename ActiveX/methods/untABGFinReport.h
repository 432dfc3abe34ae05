// The financial report that closes an ABG-compatible client's day: a dBase table of the approved operations, built
// in PathDB and handed over in PathAC. Some clients want each operation's reference number too.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/exchange/untDbfTable.h"
#include "ActiveX/methods/untMethodsCustom.h"

// Every failure is kResultFileError. A report that is destroyed before it was handed over takes its file with it.
class TABGFinReport {
public:
    enum class TReference { Without, With };

    // `extension` is the terminal's, with its point.
    TABGFinReport(const std::string& pathAC, const std::string& pathDB, const std::string& extension,
                  TReference reference = TReference::Without);
    ~TABGFinReport();

    // The record that the host has put into the Rep… properties.
    void Add(const TCustomMethods& record);
    void HandOver();

private:
    void Discard();

    std::string draft_;
    std::string target_;
    std::optional<TDbfTable> table_;
    TReference reference_;
    bool handedOver_ = false;
};
