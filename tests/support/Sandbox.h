// What keeps tests that run side by side apart: each has a folder and an HKEY_CURRENT_USER of its own, both empty
// at its start and gone at its end. The test programs' main() sets them up.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

// The running test's folder, with the closing backslash.
const std::string& TestFolder();
// Creates a folder inside it.
std::string TestFolder(std::string_view name);

// The content of a file, also of one that its writer keeps open; empty when there is none.
std::string FileContent(const std::string& path);

// Matches a callable that throws an `Exception` whose message matches.
template <class Exception = std::exception>
auto Raises(const testing::Matcher<const std::string&>& message) {
    return testing::ThrowsMessage<Exception>(message);
}

class Sandbox : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override;
    void OnTestEnd(const testing::TestInfo&) override;
};
