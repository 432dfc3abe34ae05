/*
 * Plays a test's queued steps into the dialogs of its own thread. A window hook sees each dialog
 * as it is shown; if it matches the front step, that step moves from steps_ into a Visit. A
 * message-only window then wakes Work by posted messages and by a timer, and Work runs at most one
 * action per wake, so dialogs are served from inside their own message loops. A failed step is
 * reported at the place where it was queued, and its window is dismissed so that the blocked call
 * can return.
 */
#include "tests/support/Operator.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"

namespace {

// Serves both as the message that asks for work and as the id of the polling timer.
constexpr UINT kWork = WM_USER;
constexpr UINT kPollMs = 20;
// How long a dialog may stay open with nothing left to do in it, or an action may wait.
constexpr DWORD kPatienceMs = 40'000;

// The newest operator of this thread and the head of the chain through previous_.
thread_local Operator* current = nullptr;

bool IsDialog(HWND window) {
    return GetClassLongA(window, GCW_ATOM) == reinterpret_cast<ULONG_PTR>(WC_DIALOG) &&
           !(GetWindowLongA(window, GWL_STYLE) & WS_CHILD);
}

void Fail(const std::source_location& where, const std::string& message) {
    ADD_FAILURE_AT(where.file_name(), where.line()) << message;
}

void Dismiss(const Dialog& dialog) {
    // Windows' own question has neither a close box nor Esc.
    if (GetDlgItem(dialog.Handle(), IDNO)) SendMessageA(dialog.Handle(), WM_COMMAND, IDNO, 0);
    dialog.Close();
}

void TakePicture(const Dialog& dialog) {
    static int count = 0;
    const char* folder = std::getenv("REMITRA_SCREENSHOTS");
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!folder || !test || !IsWindowVisible(dialog.Handle())) return;
    const std::string name = Format("%s.%s-%.2d.bmp", test->test_suite_name(), test->name(), ++count);
    dialog.SaveScreenshot(AddTrailingBackslash(folder) + ReplaceCharsInSetCopy(name, "/", '-'));
}

}  // namespace

using Step = Operator::Step;

Step& Step::Set(std::string name, std::string text) {
    return Do([=](const Dialog& dialog) { dialog.Set(name, text); });
}

Step& Step::Type(std::string name, std::string text) {
    return Do([=](const Dialog& dialog) { dialog.Type(name, text); });
}

Step& Step::Tick(std::string name, bool checked) {
    return Do([=](const Dialog& dialog) { dialog.Tick(name, checked); });
}

Step& Step::Choose(std::string name, std::string item) {
    return Do([=](const Dialog& dialog) { dialog.Choose(name, item); });
}

Step& Step::Pick(std::string item) {
    return Do([=](const Dialog& dialog) { dialog.Pick(item); });
}

Step& Step::ChangeAll() {
    return Do(&Dialog::ChangeAll);
}

Step& Step::Press(std::string button, std::string after) {
    return Do([=](const Dialog& dialog) { dialog.Press(button, after); });
}

Step& Step::Key(int virtualKey) {
    return Do([=](const Dialog& dialog) { dialog.Key(virtualKey); });
}

Step& Step::Close() {
    return Do(&Dialog::Close);
}

Step& Step::Check(std::string name, std::string value) {
    // The place is copied because the step itself is moved into a visit before this runs.
    return Do([=, where = where_](const Dialog& dialog) {
        const std::string actual = dialog.Value(name);
        if (actual != value) Fail(where, Format("\"%s\" is \"%s\", not \"%s\"", name, actual, value));
    });
}

Step& Step::CheckText(std::string text) {
    return Do([=, where = where_](const Dialog& dialog) {
        const std::string actual = dialog.Text();
        if (actual.find(text) == std::string::npos) Fail(where, Format("No \"%s\" in:\n%s", text, actual));
    });
}

Step& Step::Read(std::string name, std::string& value) {
    // The variable is written only when the window is served, so it must live until then.
    return Do([name, &value](const Dialog& dialog) { value = dialog.Value(name); });
}

Step& Step::ReadText(std::string& text) {
    return Do([&text](const Dialog& dialog) { text = dialog.Text(); });
}

Step& Step::ReadAll(Dialog::Fields& fields) {
    return Do([&fields](const Dialog& dialog) { fields = dialog.ReadAll(); });
}

Step& Step::Do(Action action) {
    actions_.push_back([action](const Dialog& dialog) {
        action(dialog);
        return true;
    });
    return *this;
}

Step& Step::WaitUntil(std::function<bool()> condition) {
    // While the condition is false the action stays at the front and is tried again at later
    // wakes, until the patience with this visit runs out.
    actions_.push_back([condition](const Dialog&) { return condition(); });
    return *this;
}

// Only the first operator of a thread installs the hook; later ones share it through `current`.
Operator::Operator()
    : previous_(std::exchange(current, this)),
      hook_(previous_ ? nullptr : SetWindowsHookExA(WH_CALLWNDPROCRET, Watch, nullptr, GetCurrentThreadId())) {}

Operator::~Operator() {
    Verify();
    // Operators need not end in the order of their making; the oldest one left keeps the hook.
    Operator** link = &current;
    Operator* newer = nullptr;
    // With A, B and C made in that order, destroying A ends the loop with `newer` at B, which
    // loses its link to A and takes over the hook.
    for (; *link != this; link = &newer->previous_) newer = *link;
    *link = previous_;
    if (newer && hook_) newer->hook_ = std::move(hook_);
}

// The reference stays valid while more steps are queued, since a deque does not move its elements
// when it grows at the end.
Step& Operator::Expect(std::string text, std::source_location where) {
    Step& step = steps_.emplace_back();
    step.text_ = std::move(text);
    step.where_ = where;
    return step;
}

Step& Operator::ExpectProgress(std::string text, std::source_location where) {
    Step& step = Expect(std::move(text), where);
    step.progress_ = true;
    return step;
}

void Operator::Verify() {
    for (const Visit& visit : std::exchange(visits_, {})) Forget(visit);
    for (const Step& step : std::exchange(steps_, {})) {
        Fail(step.where_, Format("No window appeared with \"%s\"", step.text_));
    }
}

void Operator::Forget(const Visit& visit) {
    const Step& script = visit.Script;
    // The scripts that only dismiss a window come from a bare Step() with no place, and their
    // failure has been reported already.
    if (script.actions_.empty() || script.where_.line() == 0) return;
    Fail(script.where_, Format("The window with \"%s\" was left with actions undone", script.text_));
}

LRESULT CALLBACK Operator::Watch(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && current) current->Notice(*reinterpret_cast<const CWPRETSTRUCT*>(lParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Windows are matched here, as they appear, because a modeless one may be gone before any message is dispatched.
void Operator::Notice(const CWPRETSTRUCT& message) {
    if (message.message == WM_WINDOWPOSCHANGED && IsDialog(message.hwnd)) {
        const UINT flags = reinterpret_cast<const WINDOWPOS*>(message.lParam)->flags;
        // A hidden window ends its visit, so the same handle shown again is matched with a new
        // step.
        for (Visit& visit : visits_) visit.Gone |= visit.Window == message.hwnd && flags & SWP_HIDEWINDOW;
        if (flags & SWP_SHOWWINDOW) Appeared(Dialog(message.hwnd));
    } else if (message.message == WM_SETTEXT) {
        const Dialog dialog(GetAncestor(message.hwnd, GA_ROOT));
        if (IsWindowVisible(dialog.Handle()) && IsDialog(dialog.Handle()) && dialog.IsProgress()) NoteProgress(dialog);
    }
}

void Operator::Appeared(const Dialog& dialog) {
    for (const Visit& visit : visits_) {
        if (visit.Window == dialog.Handle() && !visit.Gone) return;
    }
    if (dialog.IsProgress()) return NoteProgress(dialog);
    if (TakeStep(dialog)) return;
    const std::string expected = steps_.empty() ? "none" : '"' + steps_.front().text_ + '"';
    ADD_FAILURE() << "Unexpected dialog (expected " << expected << "):\n" << dialog.Text();
    Begin(dialog.Handle(), Step().Do(Dismiss));
}

void Operator::NoteProgress(const Dialog& dialog) {
    const std::string message = dialog.Message();
    // Only repeats in a row are dropped: A, A, B, A is kept as A, B, A.
    if (!message.empty() && (progressMessages_.empty() || progressMessages_.back() != message)) {
        progressMessages_.push_back(message);
    }
    TakeStep(dialog);
}

bool Operator::TakeStep(const Dialog& dialog) {
    // Only the front step can match, and only a window of its own kind, so a progress window never
    // uses up a step meant for a dialog.
    if (steps_.empty() || steps_.front().progress_ != dialog.IsProgress()) return false;
    if (dialog.Text().find(steps_.front().text_) == std::string::npos) return false;
    Begin(dialog.Handle(), std::move(steps_.front()));
    steps_.pop_front();
    return true;
}

void Operator::Begin(HWND window, Step script) {
    // A list, because Act holds a reference to its visit while a nested dialog adds another.
    visits_.push_back({window, std::move(script)});
    if (!alarm_) {
        alarm_.Reset(CreateWindowA("Message", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
        SetWindowLongPtrA(alarm_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrA(alarm_.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Wake));
    }
    // The same id restarts the one timer; the posted message below starts the first action without
    // waiting for it.
    SetTimer(alarm_.Get(), kWork, kPollMs, nullptr);
    PostMessageA(alarm_.Get(), kWork, 0, 0);
}

LRESULT CALLBACK Operator::Wake(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    if (id != kWork && id != WM_TIMER) return DefWindowProcA(window, id, wParam, lParam);
    // A key that was pressed acts first.
    if (MSG key; PeekMessageA(&key, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE | PM_QS_POSTMESSAGE)) return 0;
    reinterpret_cast<Operator*>(GetWindowLongPtrA(window, GWLP_USERDATA))->Work();
    return 0;
}

// One action at a time, so that the window's own loop runs between them. While an action keeps a second dialog open,
// this is entered again for that one.
void Operator::Work() {
    visits_.remove_if([this](const Visit& visit) {
        // A visit whose action is still running must stay, even when its window is gone, because
        // Act still uses it.
        const bool over = !visit.Acting && (visit.Gone || !IsWindow(visit.Window));
        if (over) Forget(visit);
        return over;
    });
    if (visits_.empty()) KillTimer(alarm_.Get(), kWork);
    for (Visit& visit : visits_) {
        if (visit.Acting || !IsWindowEnabled(visit.Window)) {
            // A window disabled behind a modal one is not idle, so its patience starts afresh.
            visit.Time = GetTickCount();
        } else if (!visit.Script.actions_.empty()) {
            return Act(visit);
        } else if (!visit.Script.progress_ && GetTickCount() - visit.Time > kPatienceMs) {
            return Abandon(visit, "it was left open");
        }
        // Windows without actions reach their picture here; the others get it in Act before the
        // first action changes them.
        if (!visit.Acting && !std::exchange(visit.Pictured, true)) TakePicture(Dialog(visit.Window));
    }
}

void Operator::Act(Visit& visit) {
    // Keeps a nested Work from starting this visit's next action or removing the visit.
    visit.Acting = true;
    const ScopeExit done([&] { visit.Acting = false; });
    try {
        const Dialog dialog(visit.Window);
        if (!std::exchange(visit.Pictured, true)) TakePicture(dialog);
        // The action leaves the queue only once it has returned true, so a throw or a false keeps
        // it in front.
        if (visit.Script.actions_.front()(dialog)) {
            visit.Script.actions_.pop_front();
            visit.Time = GetTickCount();
            PostMessageA(alarm_.Get(), kWork, 0, 0);
        } else if (GetTickCount() - visit.Time > kPatienceMs) {
            Abandon(visit, "what was waited for did not happen");
        }
    } catch (const std::exception& failure) {
        Abandon(visit, failure.what());
    }
}

void Operator::Abandon(Visit& visit, const std::string& reason) {
    const Dialog dialog(visit.Window);
    Fail(visit.Script.where_, Format("The operator gives up: %s. The window:\n%s", reason, dialog.Text()));
    // The rest of the script is dropped, and a later wake closes the window.
    visit.Script = Step().Do(Dismiss);
    visit.Time = GetTickCount();
}
