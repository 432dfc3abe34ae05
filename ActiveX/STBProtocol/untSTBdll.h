// The exchange with Rosbank's program stbam.exe: a request record in stbam.req, the program's run, and its text answer
// stbam.res; both files end in the archive folder.
#pragma once

#include <string>

#include "ActiveX/STBProtocol/untSTBMessages.h"

class TSTBdll {
public:
    // Both folders end with a backslash.
    TSTBdll(std::string pathAC, std::string pathDB, int timeoutSeconds)
        : pathAC_(std::move(pathAC)), pathDB_(std::move(pathDB)), timeout_(timeoutSeconds) {}

    // Fails with kResultLeftoverFiles while a request or an answer lies in PathAC.
    void PrepareFiles() const;
    // A sale or a refund gets `request.Reference` anew: the shift, the receipt and today as yymmdd.
    TSTBAnswer Execute(TSTBRequest& request, TDateTime& moment) const;
    TSTBAnswer CloseShift(int shiftNumber, const TDateTime& closeDate) const;

private:
    TSTBAnswer Run(const std::string& request, const std::string& archived, std::string_view message,
                   const std::string& cardNumber, const std::string& maskedNumber) const;

    std::string pathAC_;
    std::string pathDB_;
    int timeout_;
};
