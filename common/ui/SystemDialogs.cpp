#include "common/ui/SystemDialogs.h"

#include <commdlg.h>

#include "common/KmxStrUtils.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/Application.h"
#include "common/ui/Window.h"

namespace {

using TItemIdList = TOwner<LPITEMIDLIST, CoTaskMemFree>;

int CALLBACK PrepareFolderDialog(HWND dialog, UINT event, LPARAM, LPARAM folderText) {
    if (event != BFFM_INITIALIZED) return 0;
    const std::string_view folder = reinterpret_cast<const char*>(folderText);
    SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, folderText);
    if (folder.empty() || folder == "\\\\") SendMessageA(dialog, BFFM_ENABLEOK, 0, FALSE);
    CenterWindowOnScreen(dialog);
    return 0;
}

}  // namespace

std::optional<std::string> BrowseForFolder(const std::string& caption, const std::string& folder, int rootFolder,
                                           unsigned flags) {
    const HWND owner = GetActiveWindow();
    TItemIdList root;
    SHGetSpecialFolderLocation(owner, rootFolder, root.Put());
    char name[MAX_PATH] = "";
    BROWSEINFOA request{
        owner, root.Get(), name, caption.c_str(), flags, PrepareFolderDialog, reinterpret_cast<LPARAM>(folder.c_str())};

    const TDisabledWindows others;
    // An empty drive must not bring up the system's own error box.
    const ScopeExit restore([mode = SetErrorMode(SEM_FAILCRITICALERRORS)] { SetErrorMode(mode); });
    const TItemIdList choice(SHBrowseForFolderA(&request));
    if (!choice) return std::nullopt;
    char path[MAX_PATH] = "";
    const std::string chosen = SHGetPathFromIDListA(choice.Get(), path) ? path : name;
    return flags & BIF_BROWSEFORCOMPUTER ? chosen : AddTrailingBackslash(chosen);
}

std::optional<std::string> BrowseForFile() {
    char path[MAX_PATH] = "";
    // The current folder is the host's.
    OPENFILENAMEA request{.lStructSize = sizeof request,
                          .hwndOwner = GetActiveWindow(),
                          .lpstrFile = path,
                          .nMaxFile = sizeof path,
                          .Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR};
    const TDisabledWindows others;
    if (!GetOpenFileNameA(&request)) return std::nullopt;
    return path;
}

std::optional<TFont> BrowseForFont(const TFont& font) {
    constexpr int kTenths = 10;
    LOGFONTA chosen = ToLogFont(font);
    CHOOSEFONTA request{.lStructSize = sizeof request,
                        .hwndOwner = GetActiveWindow(),
                        .lpLogFont = &chosen,
                        .Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT};
    const TDisabledWindows others;
    if (!ChooseFontA(&request)) return std::nullopt;
    const int style = (chosen.lfWeight >= FW_BOLD ? TFont::kBold : 0) | (chosen.lfItalic ? TFont::kItalic : 0) |
                      (chosen.lfUnderline ? TFont::kUnderline : 0) | (chosen.lfStrikeOut ? TFont::kStrikeOut : 0);
    return TFont{chosen.lfFaceName, MulDiv(request.iPointSize, 1, kTenths), style};
}
