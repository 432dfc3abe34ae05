// One protocol for each way of reaching an outside system, each with its own stand-in, made ready for an operation
// that the stand-in answers at once or after a given time.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bench/Calls.h"

class Outside {
public:
    virtual ~Outside() = default;

    // What the cashier and the stand-in are to do in the next operation.
    virtual void Before() {}
    // Forgets what the stand-in and the operator noted, so that their growth is not put down to the driver.
    virtual void After() { Device.Operator.ForgetProgressMessages(); }

    // The least that any driver of the protocol does with the stand-in in an authorization, looking and pausing as the
    // protocol does: the floor of a whole operation makes it between the same Before and After as the driver's, so
    // that both pay the outside system's time and the protocol's waits.
    virtual void Exchange() = 0;

    // What the floor's exchanges have spent in the protocol's own fixed intervals: its looks and pauses, which the
    // driver's operation spends alike. Both have it taken out.
    double IntervalSeconds = 0;

    // The calls of one operation, its slip not read.
    std::vector<Call> Operation;
    // A member of the protocol's class.
    Driver& Device;

protected:
    Outside(Driver& device, std::vector<Call> operation) : Operation(std::move(operation)), Device(device) {}

    // One of the protocol's intervals, counted in IntervalSeconds. `messages`: as a window's timer, which handles the
    // thread's messages meanwhile; otherwise as a sleep.
    void Interval(DWORD milliseconds, bool messages);
};

struct OutsideKind {
    // A GoogleTest name.
    std::string Name;
    // As the table shows it.
    std::string Text;
    // What the floor of a whole operation shares with the driver, for the table: what both wait for, and why.
    std::string Shared;
    // With 0 the stand-in answers as soon as it can.
    std::function<std::unique_ptr<Outside>(int answerMs)> Connect;
    // Of the comparison with the floor: operations are long, and the batch is one.
    int Rounds;
    // Its rows are measured in a process of their own. Under Wine each wait for a serial port's events runs on a thread
    // that ends without a word to the loader, and in that process the next load of a library with thread-local data,
    // such as ours, then hangs or crashes.
    bool Apart = false;
    // What the row of the wait is to say of a cost that is not the driver's own.
    std::string WaitNote;
};

const std::vector<OutsideKind>& OutsideKinds();
// How GoogleTest shows a kind: by its name, not its bytes.
inline void PrintTo(const OutsideKind& kind, std::ostream* out) {
    *out << kind.Name;
}

// Makes one operation, and returns its calls with its slip read back line by line.
std::vector<Call> WholeOperation(Outside& outside);
// Before, the calls and After.
void RunOperation(Outside& outside, BoundCalls& calls);
