#include "tests/support/Dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "common/KmxFileUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Handles.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

enum class Kind { Label, Button, Check, Edit, Combo, List, Indicator, Other };

struct Child {
    HWND Handle;
    ::Kind Kind;
    // Its own caption, or the label before it.
    std::string Name;

    bool IsField() const { return Kind >= Kind::Check && Kind <= Kind::List; }
    LRESULT Send(UINT id, WPARAM wParam = 0, const void* lParam = nullptr) const {
        return SendMessageA(Handle, id, wParam, reinterpret_cast<LPARAM>(lParam));
    }
    void Notify(int code) const {
        SendMessageA(GetParent(Handle), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Handle), code),
                     reinterpret_cast<LPARAM>(Handle));
    }
};

std::string TextOf(HWND window) {
    std::string text(GetWindowTextLengthA(window) + 1, '\0');
    text.resize(GetWindowTextA(window, text.data(), text.size()));
    return text;
}

LONG StyleOf(HWND window) {
    return GetWindowLongA(window, GWL_STYLE);
}

Kind KindOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (SameText(name, "Static")) return (StyleOf(window) & SS_TYPEMASK) == SS_ICON ? Kind::Other : Kind::Label;
    if (SameText(name, "Edit")) return Kind::Edit;
    if (SameText(name, "ComboBox")) return Kind::Combo;
    if (SameText(name, "ListBox")) return Kind::List;
    if (SameText(name, PROGRESS_CLASSA) || SameText(name, ANIMATE_CLASSA)) return Kind::Indicator;
    if (!SameText(name, "Button")) return Kind::Other;
    const LONG type = StyleOf(window) & BS_TYPEMASK;
    return type == BS_GROUPBOX ? Kind::Label : type <= BS_DEFPUSHBUTTON ? Kind::Button : Kind::Check;
}

// The visible controls in tab order, those of pages included.
void Collect(HWND parent, std::vector<Child>& children) {
    std::string label;
    for (HWND window = GetWindow(parent, GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (!(StyleOf(window) & WS_VISIBLE)) continue;
        const Kind kind = KindOf(window);
        // A drop-down list that can be typed in counts as its edit.
        if (kind == Kind::Other || (kind == Kind::Combo && FindWindowExA(window, nullptr, "Edit", nullptr))) {
            Collect(window, children);
            continue;
        }
        if (kind == Kind::Label) label = TextOf(window);
        if (kind == Kind::Button || kind == Kind::Check) label = StringReplaceAll(TextOf(window), "&", "");
        children.push_back({window, kind, label});
    }
}

std::vector<Child> ChildrenOf(HWND window) {
    std::vector<Child> children;
    Collect(window, children);
    return children;
}

bool SameName(std::string_view left, std::string_view right) {
    const auto isOk = [](std::string_view name) { return name == "OK" || name == "ОК"; };
    return left == right || (isOk(left) && isOk(right));
}

std::optional<Child> TryFind(HWND window, std::string_view name, std::initializer_list<Kind> kinds,
                             std::string_view after = {}) {
    for (const Child& child : ChildrenOf(window)) {
        if (!after.empty()) {
            if (child.Name == after) after = {};
        } else if (std::ranges::count(kinds, child.Kind) && (name.empty() || SameName(child.Name, name))) {
            return child;
        }
    }
    return std::nullopt;
}

Child Find(HWND window, std::string_view name, std::initializer_list<Kind> kinds, std::string_view after = {}) {
    if (const auto child = TryFind(window, name, kinds, after)) return *child;
    throw std::runtime_error(Format("there is no such control as \"%s\"", name));
}

bool IsUsable(const Child& child) {
    return IsWindowEnabled(child.Handle) && !(child.Kind == Kind::Edit && StyleOf(child.Handle) & ES_READONLY);
}

Child Usable(const Child& child) {
    if (!IsUsable(child)) throw std::runtime_error(Format("\"%s\" is disabled or read-only", child.Name));
    return child;
}

constexpr std::initializer_list<Kind> kControls{Kind::Button, Kind::Check, Kind::Edit, Kind::Combo, Kind::List};
constexpr std::initializer_list<Kind> kFields{Kind::Check, Kind::Edit, Kind::Combo, Kind::List};
constexpr std::initializer_list<Kind> kLists{Kind::Combo, Kind::List};

std::vector<std::string> ItemsOf(const Child& list) {
    const bool combo = list.Kind == Kind::Combo;
    std::vector<std::string> items(list.Send(combo ? CB_GETCOUNT : LB_GETCOUNT));
    for (size_t index = 0; index < items.size(); ++index) {
        std::string& item = items[index];
        item.resize(list.Send(combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index) + 1);
        item.resize(list.Send(combo ? CB_GETLBTEXT : LB_GETTEXT, index, item.data()));
    }
    return items;
}

int SelectionOf(const Child& list) {
    return list.Send(list.Kind == Kind::Combo ? CB_GETCURSEL : LB_GETCURSEL);
}

void Select(const Child& list, int index) {
    list.Send(list.Kind == Kind::Combo ? CB_SETCURSEL : LB_SETCURSEL, index);
    list.Notify(list.Kind == Kind::Combo ? CBN_SELCHANGE : LBN_SELCHANGE);
}

void Select(const Child& list, std::string_view item) {
    const auto items = ItemsOf(list);
    const auto found = std::ranges::find(items, item);
    if (found == items.end()) throw std::runtime_error(Format("there is no such line as \"%s\"", item));
    Select(list, found - items.begin());
}

std::string ValueOf(const Child& field) {
    if (field.Kind == Kind::Edit) return TextOf(field.Handle);
    if (field.Kind == Kind::Check) return field.Send(BM_GETCHECK) == BST_CHECKED ? "1" : "0";
    return SelectionOf(field) < 0 ? "" : ItemsOf(field).at(SelectionOf(field));
}

void SelectAll(const Child& edit) {
    SendMessageA(edit.Handle, EM_SETSEL, 0, -1);
}

void Replace(const Child& edit, std::string_view text) {
    SelectAll(edit);
    edit.Send(EM_REPLACESEL, TRUE, std::string(text).c_str());
}

void Toggle(const Child& box) {
    box.Send(BM_SETCHECK, box.Send(BM_GETCHECK) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    box.Notify(BN_CLICKED);
}

// Where it can, each field gets a value of its own, so that two fields bound crosswise show.
void ChangeEdit(const Child& edit, int ordinal) {
    const std::string before = TextOf(edit.Handle);
    std::vector<std::string> candidates;
    if (const auto number = TryStrToFloat(before)) {
        for (const int step : {ordinal, -ordinal, 1, -1}) candidates.push_back(FloatToStr(*number + step));
    }
    candidates.insert(candidates.end(), {Format("%dA", ordinal), "B"});
    for (const std::string& candidate : candidates) {
        Replace(edit, candidate);
        if (TextOf(edit.Handle) != before) return;
    }
    throw std::runtime_error(Format("\"%s\" takes no other value", edit.Name));
}

}  // namespace

std::string Dialog::Caption() const {
    return TextOf(window_);
}

std::string Dialog::Text() const {
    std::string text = Caption();
    for (const Child& child : ChildrenOf(window_)) {
        if (child.Kind <= Kind::Check) text += '\n' + child.Name;
        if (child.Kind != Kind::List) continue;
        for (const std::string& item : ItemsOf(child)) text += '\n' + item;
    }
    return text;
}

std::string Dialog::Message() const {
    const auto label = TryFind(window_, {}, {Kind::Label});
    return label ? label->Name : "";
}

std::vector<std::string> Dialog::Buttons() const {
    std::vector<std::string> captions;
    for (const Child& child : ChildrenOf(window_)) {
        if (child.Kind == Kind::Button) captions.push_back(child.Name);
    }
    return captions;
}

bool Dialog::IsProgress() const {
    return TryFind(window_, {}, {Kind::Indicator}).has_value();
}

bool Dialog::Has(std::string_view name) const {
    return TryFind(window_, name, kControls).has_value();
}

HWND Dialog::Control(std::string_view name) const {
    return Find(window_, name, kControls).Handle;
}

std::string Dialog::Value(std::string_view name) const {
    return ValueOf(Find(window_, name, kFields));
}

std::vector<std::string> Dialog::Items(std::string_view name) const {
    return ItemsOf(Find(window_, name, kLists));
}

Dialog::Fields Dialog::ReadAll() const {
    Fields fields;
    for (const Child& child : ChildrenOf(window_)) {
        if (!child.IsField()) continue;
        std::string name = child.Name;
        for (int repeat = 2; fields.contains(name); ++repeat) name = Format("%s #%d", child.Name, repeat);
        fields[name] = ValueOf(child);
    }
    return fields;
}

void Dialog::Set(std::string_view name, std::string_view text) const {
    Replace(Usable(Find(window_, name, {Kind::Edit})), text);
}

void Dialog::Type(std::string_view name, std::string_view text) const {
    const Child edit = Usable(Find(window_, name, {Kind::Edit}));
    SelectAll(edit);
    for (const unsigned char key : text) edit.Send(WM_CHAR, key);
}

void Dialog::Tick(std::string_view name, bool checked) const {
    const Child box = Usable(Find(window_, name, {Kind::Check}));
    if ((ValueOf(box) == "1") != checked) Toggle(box);
}

void Dialog::Choose(std::string_view name, std::string_view item) const {
    Select(Usable(Find(window_, name, kLists)), item);
}

void Dialog::Pick(std::string_view item) const {
    const Child list = Usable(Find(window_, {}, {Kind::List}));
    Select(list, item);
    list.Notify(LBN_DBLCLK);
}

void Dialog::ChangeAll() const {
    int ordinal = 0;
    for (const Child& child : ChildrenOf(window_)) {
        if (!child.IsField() || !IsUsable(child)) continue;
        if (child.Kind == Kind::Check) {
            Toggle(child);
        } else if (child.Kind == Kind::Edit) {
            ChangeEdit(child, ++ordinal);
        } else if (const int count = ItemsOf(child).size(); count > 0) {
            Select(child, (SelectionOf(child) + 1) % count);
        }
    }
}

void Dialog::Press(std::string_view button, std::string_view after) const {
    Usable(Find(window_, button, {Kind::Button}, after)).Notify(BN_CLICKED);
}

void Dialog::Key(int virtualKey) const {
    HWND target = GetFocus();
    // A window of another test may have taken the focus away.
    if (!IsChild(window_, target)) target = GetNextDlgTabItem(window_, nullptr, FALSE);
    PostMessageA(target ? target : window_, WM_KEYDOWN, virtualKey, 1);
}

void Dialog::Close() const {
    SendMessageA(window_, WM_CLOSE, 0, 0);
}

void Dialog::SaveScreenshot(const std::string& path) const {
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT area{};
    GetWindowRect(window_, &area);
    const BITMAPINFO info{{sizeof(BITMAPINFOHEADER), area.right - area.left, area.bottom - area.top, 1, 24}};
    const BITMAPINFOHEADER& header = info.bmiHeader;
    void* pixels = nullptr;
    const TOwner<HBITMAP, DeleteObject> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (!bitmap) return;
    const TOwner<HDC, DeleteDC> copy(CreateCompatibleDC(nullptr));
    SelectObject(copy.Get(), bitmap.Get());
    const HDC source = GetWindowDC(window_);
    BitBlt(copy.Get(), 0, 0, header.biWidth, header.biHeight, source, 0, 0, SRCCOPY);
    ReleaseDC(window_, source);

    const DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof header;
    const DWORD size = (header.biWidth * header.biBitCount + 31) / 32 * sizeof(DWORD) * header.biHeight;
    const BITMAPFILEHEADER file{MAKEWORD('B', 'M'), offset + size, 0, 0, offset};
    std::string content(reinterpret_cast<const char*>(&file), sizeof file);
    content.append(reinterpret_cast<const char*>(&header), sizeof header).append(static_cast<char*>(pixels), size);
    WriteStrToFile(path, content);
}
