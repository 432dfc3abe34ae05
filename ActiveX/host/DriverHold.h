// One call at a time changes what the driver works with. The host's thread goes on handling its messages while the
// driver waits for an outside system or shows a form, so the host's timers and windows call in during a call; every
// call that would start, change or select an operation, a device or a setting then fails with -10 and changes
// nothing, and the call that waits finds on its return what it left. Process-wide, as a host may hold two driver
// objects over the one device list.
#pragma once

class TDriverHold {
public:
    // What the holder lets through meanwhile.
    enum class TLends {
        Nothing,
        // The settings page works on the driver through the calls that it makes itself while the frame stands.
        ToSettingsPage,
    };

    // Fails with -10 while another call holds the driver and lends it nothing.
    explicit TDriverHold(TLends lends = TLends::Nothing);
    ~TDriverHold();
    TDriverHold(const TDriverHold&) = delete;
    TDriverHold& operator=(const TDriverHold&) = delete;

    // Marks the one driver call that the settings page makes while it lives. The mark is taken as the call comes in,
    // so that what the host's timers call in the middle of it counts as theirs.
    class TPageCall {
    public:
        TPageCall();
        ~TPageCall();
        TPageCall(const TPageCall&) = delete;
        TPageCall& operator=(const TPageCall&) = delete;
    };

private:
    static const TDriverHold* innermost_;
    static bool pageCall_;

    const TDriverHold* outer_;
    TLends lends_;
};
