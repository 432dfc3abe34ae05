// A thread of its own on a desktop where it may make no window, as a service's thread may be.
#pragma once

#include <functional>

// Runs `work` there and waits for it to end; COM is started in that thread.
void RunWhereNoWindowCanBeMade(const std::function<void()>& work);
