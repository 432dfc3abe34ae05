// The scripted operator. A test queues one step for each window, in the order in which the windows will appear, and
// then makes the call that shows them:
//
//     op.Expect("Параметры АС").Tick("Всегда скрывать номер карты:").Press("PIN-пад...").Press("OK");
//     op.Expect("PIN-пад VeriFone").Choose("Скорость:", "9600 бод").Press("OK");   // opened by the first
//     op.ExpectProgress("Ожидание ответа").Press("Отмена");
//
// The test fails on a dialog that is not the next one expected, on an action that cannot be done (the window is then
// closed, so that nothing hangs), and on steps left over at the end. Progress and wait windows pass unless asked for.
// With REMITRA_SCREENSHOTS naming a folder, a picture of each window is saved there.
#pragma once

#include <deque>
#include <functional>
#include <list>
#include <source_location>
#include <string>
#include <vector>

#include "common/rtl/Handles.h"
#include "tests/support/Dialog.h"

// Serves the windows of the thread that creates it, from inside their message loops. Of several, the newest serves.
class Operator {
public:
    using Action = std::function<void(const Dialog&)>;

    // What is done in one window, in order; see Dialog. With no actions the window only has to appear.
    class Step {
    public:
        Step& Set(std::string name, std::string text);
        Step& Type(std::string name, std::string text);
        Step& Tick(std::string name, bool checked = true);
        Step& Choose(std::string name, std::string item);
        Step& Pick(std::string item);
        Step& ChangeAll();
        Step& Press(std::string button, std::string after = {});
        // The next action waits until the key has acted.
        Step& Key(int virtualKey);
        Step& Close();

        // These fail the test unless the field has that value, or the window holds that text.
        Step& Check(std::string name, std::string value);
        Step& CheckText(std::string text);
        Step& Read(std::string name, std::string& value);
        Step& ReadText(std::string& text);
        Step& ReadAll(Dialog::Fields& fields);

        Step& Do(Action action);
        // Holds the actions that follow until the condition is true.
        Step& WaitUntil(std::function<bool()> condition);

    private:
        friend class Operator;

        std::string text_;
        bool progress_ = false;
        std::source_location where_;
        // Each returns false to be tried again.
        std::deque<std::function<bool(const Dialog&)>> actions_;
    };

    Operator();
    Operator(const Operator&) = delete;
    Operator& operator=(const Operator&) = delete;
    ~Operator();

    // A dialog whose Dialog::Text holds `text`.
    Step& Expect(std::string text, std::source_location where = std::source_location::current());
    // A progress or wait window, as soon as it holds `text`.
    Step& ExpectProgress(std::string text = {}, std::source_location where = std::source_location::current());

    // Every message that progress and wait windows have shown.
    const std::vector<std::string>& ProgressMessages() const { return progressMessages_; }
    void ForgetProgressMessages() { progressMessages_.clear(); }
    // Fails the test for the steps that were not carried out, and forgets them.
    void Verify();

private:
    struct Visit {
        HWND Window;
        Step Script;
        // When something last happened in it.
        DWORD Time = GetTickCount();
        bool Acting = false;
        bool Gone = false;
        bool Pictured = false;
    };

    static LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK Wake(HWND window, UINT id, WPARAM wParam, LPARAM lParam);

    void Notice(const CWPRETSTRUCT& message);
    void Appeared(const Dialog& dialog);
    void NoteProgress(const Dialog& dialog);
    bool TakeStep(const Dialog& dialog);
    void Begin(HWND window, Step script);
    void Work();
    void Act(Visit& visit);
    void Abandon(Visit& visit, const std::string& reason);
    void Forget(const Visit& visit);

    Operator* previous_;
    TOwner<HWND, DestroyWindow> alarm_;
    TOwner<HHOOK, UnhookWindowsHookEx> hook_;
    std::deque<Step> steps_;
    std::list<Visit> visits_;
    std::vector<std::string> progressMessages_;
};
