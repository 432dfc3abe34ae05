/*
 * Shows a modal box with a title, aligned version lines and three contact links. ShowDriverAbout
 * collects the texts and hands them to ShowAboutBox, which builds the form, gives it the font and
 * runs it. The constructor only makes the controls and records how their fonts differ; the sizes
 * are worked out later in Arrange, which lets ModifyFormSize share the height between title and
 * list.
 */
#include "ActiveX/host/fmuAbout.h"

#include <shellapi.h>

#include <algorithm>

#include "common/KmxSysInfo.h"
#include "common/rtl/Format.h"
#include "common/rtl/Text.h"
#include "common/ui/Form.h"

namespace {

constexpr char kRightsNotice[] = "Кельвор\r\n© 2026\r\nВсе права защищены";
constexpr char kWebSite[] = "https://www.example.com";
constexpr char kInfoAddress[] = "info@example.com";
constexpr char kSupportAddress[] = "support@example.com";

constexpr COLORREF kProductColor = RGB(237, 27, 47);
constexpr COLORREF kLinkColor = RGB(0, 0, 255);
constexpr int kProductFontIncrease = 4;
constexpr int kContactFontSize = 8;

// In pixels, whatever the font.
constexpr int kMargin = 12;
constexpr int kContactGap = 4;
constexpr int kLogoSide = 48;
constexpr int kRuleHeight = 2;
constexpr int kLeastListHeight = 40;
constexpr int kLeastClientHeight = 283;
constexpr int kMostClientHeight = 453;

// Pads the name and its colon to 32 places, so that the versions start in one column: a name of 10
// characters takes 11 places and is followed by 21 spaces. A longer name is not cut and pushes its
// version to the right.
std::string VersionLine(const std::string& name, const std::string& version) {
    return Format("%-32s%s", name + ':', version);
}

class TfrmAbout : public TForm {
public:
    TfrmAbout(const std::string& title, const std::vector<std::string>& lines)
        : TForm("О программе"), product_(Add<TLabel>(title, SS_CENTER)) {
        logo_.Send(STM_SETICON, reinterpret_cast<WPARAM>(icon_.Get()));
        product_.Color = kProductColor;
        product_.AdjustFont = [](TFont& font) {
            font.Size += kProductFontIncrease;
            font.Style |= TFont::kBold;
        };
        // The padding of VersionLine lines up only in a font of fixed pitch.
        versions_.AdjustFont = [](TFont& font) { font.Name = "Courier"; };
        for (const std::string& line : lines) {
            if (!line.empty()) versions_.Add(line);
        }
        // Counted after the loop, so that the lines left out take no room.
        versions_.Rows = versions_.Count();
        AddContact("Наш Web-сайт:", kWebSite, "");
        AddContact("Информация:", kInfoAddress, "mailto:");
        AddContact("Техподдержка:", kSupportAddress, "mailto:");
        SetDefaultButton(ok_);
        SetActiveControl(ok_);
    }

private:
    struct TContact {
        TLabel& Caption;
        TLabel& Link;
    };
    struct THeights {
        int Product, Versions;
    };

    // The scheme goes into the opened target but not into the text shown. A mail address needs it
    // for the shell to start a mail program, while the web address already has one.
    void AddContact(std::string_view caption, const std::string& address, const std::string& scheme) {
        const TContact contact{Add<TLabel>(caption), Add<TLabel>(address)};
        contact.Caption.AdjustFont = [](TFont& font) { font.Size = kContactFontSize; };
        contact.Link.AdjustFont = [](TFont& font) {
            font.Size = kContactFontSize;
            font.Style |= TFont::kUnderline;
        };
        contact.Link.Color = kLinkColor;
        // The target is captured by value, because the parameters are gone when the link is
        // clicked.
        contact.Link.OnClick = [this, target = scheme + address] {
            ShellExecuteA(Handle(), "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        };
        contacts_.push_back(contact);
    }

    void DoShow() override {
        ScaleFormToDialogFont();
        CenterWindowOnScreen(Handle());
    }

    // Shares the height between the title and the list; `rest` is what all else takes.
    THeights ModifyFormSize(int rest) const {
        // Lines are counted by their line feeds, each taking one and a half font heights: 4 lines
        // at 16 pixels give 96. ToLogFont yields a negative height, hence the minus.
        const int titleLines = std::ranges::count(product_.Text(), '\n') + 1;
        const int fontHeight = -ToLogFont({.Size = FontSize() + kProductFontIncrease}).lfHeight;
        const int product = titleLines * fontHeight * 3 / 2;
        const int wanted = rest + product + std::max<int>(versions_.PreferredSize().cy, kLeastListHeight);
        // With rest 127, title 96 and list 40, the wanted 263 is raised to 283, so room is 156 and
        // the list gets 60. If room is short, the list keeps its least height at the title's
        // expense, and the total stays within the limits.
        const int room = std::clamp(wanted, kLeastClientHeight, kMostClientHeight) - rest;
        const int versions = std::max(room - product, kLeastListHeight);
        return {room - versions, versions};
    }

    SIZE Arrange(SIZE) override {
        SIZE captions{}, links{};
        for (const auto& [caption, link] : contacts_) {
            captions.cx = std::max(captions.cx, caption.PreferredSize().cx + kMargin);
            links = {std::max(links.cx, link.PreferredSize().cx), link.PreferredSize().cy + kContactGap};
        }
        const SIZE button = ok_.PreferredSize();
        const int beside = kLogoSide + kMargin;
        const int width = std::max({beside + product_.PreferredSize().cx, versions_.PreferredSize().cx,
                                    captions.cx + links.cx + kMargin + button.cx});
        const int bottomHeight = std::max<int>(links.cy * contacts_.size(), button.cy);
        // The six margins are the one at the top, one below each of the four stacked controls and
        // one at the bottom. They must match the steps below.
        const THeights heights = ModifyFormSize(bottomHeight + 2 * kRuleHeight + 6 * kMargin);

        int top = kMargin;
        const auto stack = [&](TControl& control, int indent, int height) {
            control.Place(kMargin + indent, top, {width - indent, height});
            top += height + kMargin;
        };
        logo_.Place(kMargin, top, {kLogoSide, kLogoSide});
        stack(product_, beside, heights.Product);
        stack(upperRule_, 0, kRuleHeight);
        stack(versions_, 0, heights.Versions);
        stack(lowerRule_, 0, kRuleHeight);
        // Fixed before the loop moves top, since the button is aligned to the lower edge of the
        // contacts.
        const int bottom = top + bottomHeight;
        for (const auto& [caption, link] : contacts_) {
            caption.Place(kMargin, top, caption.PreferredSize());
            link.Place(kMargin + captions.cx, top, link.PreferredSize());
            top += links.cy;
        }
        ok_.Place(kMargin + width - button.cx, bottom - button.cy, button);
        return {width + 2 * kMargin, bottom + kMargin};
    }

    // Loaded without LR_SHARED, so the form has to destroy the icon itself.
    TOwner<HICON, DestroyIcon> icon_{
        static_cast<HICON>(LoadImageA(ThisModule(), "MAINICON", IMAGE_ICON, kLogoSide, kLogoSide, 0))};
    TControl& logo_ = Add<TControl>("STATIC", SS_ICON | SS_REALSIZECONTROL);
    TLabel& product_;
    TControl& upperRule_ = Add<TControl>("STATIC", SS_ETCHEDHORZ);
    TListBox& versions_ = Add<TListBox>();
    TControl& lowerRule_ = Add<TControl>("STATIC", SS_ETCHEDHORZ);
    std::vector<TContact> contacts_;
    TButton& ok_ = Add<TButton>("OK", nullptr, IDOK);
};

}  // namespace

void ShowDriverAbout(const TOleObject& driver, const TFont& font) {
    ShowAboutBox(AboutTitle(), font, {HostVersionLine(), DriverVersionLine(driver)});
}

void ShowAboutBox(const std::string& title, const std::optional<TFont>& font, const std::vector<std::string>& lines) {
    TfrmAbout form(title, lines);
    if (font) form.Font = *font;
    form.ShowModal();
}

std::string AboutTitle() {
    return GetModuleVersionValue(ThisModule(), "FileDescription") + kLineBreak + kRightsNotice;
}

std::string HostVersionLine(HMODULE host) {
    if (AnsiUpperCase(GetModuleVersionValue(host, "CompanyName")).find("КЕЛЬВОР") == std::string::npos) return {};
    return VersionLine(GetModuleVersionValue(host, "FileDescription"), GetModuleFileVersion(host));
}

// This version is what the driver object reports, while the host's is read from its file.
std::string DriverVersionLine(const TOleObject& driver) {
    return VersionLine("Драйвер", driver.Get("Version").AsString());
}
