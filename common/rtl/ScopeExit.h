// Runs a clean-up when its scope ends, however it ends. The clean-up must not throw.
#pragma once

#include <utility>

template <class Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() {
        if (armed_) action_();
    }

    // For a roll-back that is no longer needed.
    void Dismiss() { armed_ = false; }

private:
    Action action_;
    bool armed_ = true;
};
