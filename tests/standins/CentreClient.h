// Our centre's program in a device's folder, under the name that the protocol starts. A test gives it a script and
// the files that it puts in place; see CentreProgram/CentreProgram.cpp for the commands.
#pragma once

#include <string>
#include <vector>

class CentreClient {
public:
    CentreClient(std::string folder, std::string program);
    CentreClient(const CentreClient&) = delete;
    // Tells a program that waits to end, and gives it the time to.
    ~CentreClient();

    void Install() const;
    void Remove() const;
    // `files` are written beside the script under the names given, for its commands to copy.
    void Script(const std::string& script, const std::vector<std::pair<std::string, std::string>>& files = {});

    // Until the program last started has ended; at most ten seconds.
    void WaitForEnd() const;
    // Tells a program that waits to end, and waits until it has.
    void Stop() const;

    // The arguments of each start, joined by "|".
    std::vector<std::string> Runs() const;
    // How the last start was made: its arguments, its show command and its current folder, a line each.
    std::string LastStart() const;

private:
    std::string folder_;
    std::string program_;
};
