// A window as the operator sees and handles it, through plain Windows calls alone, so that it serves the built
// library's forms and Windows' own dialogs alike. What a person could not do throws std::runtime_error.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

// A field is named by its label or its own caption, whole but without any "&"; the empty name is the first field.
class Dialog {
public:
    // A check box reads "1" or "0", a list its selected line.
    using Fields = std::map<std::string, std::string>;

    explicit Dialog(HWND window) : window_(window) {}

    HWND Handle() const { return window_; }
    std::string Caption() const;
    // The caption, then the visible labels, buttons and list lines, one to a line.
    std::string Text() const;
    // The first label: the text of a message box, or the status of a progress window.
    std::string Message() const;
    std::vector<std::string> Buttons() const;
    // Whether it is a progress or a wait window.
    bool IsProgress() const;

    bool Has(std::string_view name) const;
    // The field or button of that name.
    HWND Control(std::string_view name) const;
    bool Enabled(std::string_view name) const { return IsWindowEnabled(Control(name)); }
    std::string Value(std::string_view name) const;
    std::vector<std::string> Items(std::string_view name = {}) const;
    // Every visible field; a name that comes again gets " #2", " #3".
    Fields ReadAll() const;

    // Replaces the text at one stroke. The field may cut it short or refuse it, as it would a person's.
    void Set(std::string_view name, std::string_view text) const;
    // Types over the text, key by key.
    void Type(std::string_view name, std::string_view text) const;
    void Tick(std::string_view name, bool checked = true) const;
    void Choose(std::string_view name, std::string_view item) const;
    // Double-clicks a line of the window's list.
    void Pick(std::string_view item) const;
    // Gives every field that can be edited another value that it accepts.
    void ChangeAll() const;
    // Returns when the button's handler does. "OK" in Latin and in Russian letters is the same button. `after` names
    // the field that the button stands beside.
    void Press(std::string_view button, std::string_view after = {}) const;
    // Posts the key to the control with the focus: it acts once messages are dispatched.
    void Key(int virtualKey) const;
    // The close box.
    void Close() const;

    // As a BMP file.
    void SaveScreenshot(const std::string& path) const;

private:
    HWND window_;
};
