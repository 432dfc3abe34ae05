// The exchange with Rosbank's program stbam.exe: a request record in stbam.req, the program's run, and its text answer
// stbam.res; both files end in the archive folder.
#pragma once

#include <string>

#include "ActiveX/STBProtocol/untSTBMessages.h"
#include "ActiveX/exchange/untCentreProgram.h"

// The program object that keeps the bank's program in view from one operation to the next.
TCentreProgram STBProgram();

class TSTBdll {
public:
    // Both folders end with a backslash. `program` is the device's own, made by STBProgram.
    TSTBdll(TCentreProgram& program, const std::string& pathAC, const std::string& pathDB, int timeoutSeconds)
        : program_(program), timeout_(timeoutSeconds) {
        program_.SetPaths(pathAC, pathDB);
    }

    // Fails with kResultLeftoverFiles while a request lies in PathAC, while the program of an earlier operation still
    // runs, and once for an answer that came after its operation, which goes to the archive.
    void PrepareFiles() const;
    // A sale or a refund gets `request.Reference` anew: the shift, the receipt and today as yymmdd.
    TSTBAnswer Execute(TSTBRequest& request, TDateTime& moment) const;
    TSTBAnswer CloseShift(int shiftNumber, const TDateTime& closeDate) const;

private:
    TSTBAnswer Run(const std::string& request, const std::string& archived, std::string_view message,
                   const std::string& cardNumber, const std::string& maskedNumber) const;

    TCentreProgram& program_;
    int timeout_;
};
