// The calls that a stand-in has received, each as a line that begins with the call's name.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

class CallRecord {
public:
    std::vector<std::string> Calls;

    std::vector<std::string> CallsOf(const std::string& name) const {
        std::vector<std::string> found;
        std::ranges::copy_if(Calls, std::back_inserter(found), [&](auto& call) { return call.starts_with(name); });
        return found;
    }
};
