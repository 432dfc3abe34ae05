/*
 * Points the linked-in log at own.log in the running test's folder and reads it back.
 */
#include "tests/support/OwnLog.h"

#include "common/KmxLog.h"
#include "tests/support/Sandbox.h"

OwnLog::OwnLog() {
    StopDriverLog();
    StartDriverLog(TestFolder() + "own.log");
}

OwnLog::~OwnLog() {
    StopDriverLog();
}

std::string OwnLog::Text() const {
    return FileContent(TestFolder() + "own.log");
}
