#include "ActiveX/PinPayProtocol/untPinPayProviders.h"

#include "common/KmxFileUtils.h"
#include "common/KmxLog.h"
#include "common/KmxSysInfo.h"
#include "common/comm/CUThreads.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "common/rtl/Text.h"
#include "common/ui/KmxMessageBox.h"
#include "common/ui/KmxWaitForm.h"

namespace {

constexpr TCustomLoadableObjects::TKind kProviders{"Providers.dat", "Providers", &IConnection::GetProviders,
                                                   &IConnection::GetProvidersDigest, TProviderRec::LineFromObject};
constexpr TCustomLoadableObjects::TKind kCategories{"ProvidersCategories.dat", "ProviderCategories",
                                                    &IConnection::GetCategories, &IConnection::GetCategoriesDigest,
                                                    TProviderCategory::LineFromObject};

// What every stored digest begins with.
std::string VersionPrefix() {
    const auto version = ParseVersion(GetModuleFileVersion(ThisModule()));
    return Format("%d.%d.%d ", version[0], version[1], version[2]);
}

template <class Item>
std::vector<Item> ItemsOf(const TCustomLoadableObjects& list) {
    std::vector<Item> items;
    for (const std::string& line : list.Lines()) items.push_back(Item::LoadFromText(line));
    return items;
}

}  // namespace

void TCustomLoadableObjects::LoadFromFile() {
    const std::string path = GetModulePath() + kind_.FileName;
    if (!FileExists(path)) {
        LogWriteMode(Format("%s not found in %s", kind_.FileName, GetModulePath()));
        return;
    }
    const TStringList file(ReadFileToStr(path));
    LogWriteMode(Format("%sCount = %d", kind_.LogName, file.Count() - 1));
    if (file.Count() == 0) return;
    digest_ = file[0];
    LogWriteMode(Format("%sDigest = %s", kind_.LogName, digest_));
    for (int i = 1; i < file.Count(); ++i) lines_.Add(file[i]);
}

void TCustomLoadableObjects::SaveToFile() const {
    WriteStrToFile(GetModulePath() + kind_.FileName, digest_ + kLineBreak + lines_.Text());
}

bool TCustomLoadableObjects::IsOfThisVersion() const {
    return digest_.starts_with(VersionPrefix());
}

bool TCustomLoadableObjects::UpdateList(const IConnection& connection) {
    LogWriteMode(Format("Checking %s...", kind_.LogName), TLogMode::DateTime);
    LogWriteMode("Checking Digest...", TLogMode::DateTime);
    const std::string digest = VersionPrefix() + WithoutMarks((connection.*kind_.GetDigest)());
    LogWriteMode("OldDigest = " + digest_ + " New digest = " + digest);
    if (digest == digest_ && lines_.Count() > 0) return false;

    LogWriteMode("Updating list...");
    const TOleObject items = (connection.*kind_.GetList)();
    LogWriteMode(Format("There are %d items available.", items.Get("Count").AsInteger()));
    TStringList lines;
    ForEachItem(items, [&](const TOleObject& item) { lines.Add(kind_.LineFromObject(item)); });
    lines_ = std::move(lines);
    digest_ = digest;
    LogWriteMode(Format("List updated successfully. %d items added.", lines_.Count()));
    return true;
}

TPinPayProviders::TPinPayProviders() : providers_(kProviders), categories_(kCategories) {
    LogWriteMode("Loading providers data from file...");
    // A cache that cannot be read is as good as none: the first connection fills it.
    LogFailureOf("TPinPayProviders.LoadFromFiles", [this] {
        providers_.LoadFromFile();
        categories_.LoadFromFile();
    });
}

TPinPayProviders::~TPinPayProviders() {
    LogFailureOf("TPinPayProviders.SaveToFiles", [this] { SaveToFiles(); });
}

void TPinPayProviders::SaveToFiles() const {
    providers_.SaveToFile();
    categories_.SaveToFile();
}

void TPinPayProviders::SetConnection(const IConnection& connection) {
    const auto locked = Lock();
    connection_ = connection;
    if (connection_ && !(providers_.IsOfThisVersion() && categories_.IsOfThisVersion())) Refresh(false);
}

void TPinPayProviders::Refresh(bool showDialogs) {
    const auto locked = Lock();
    if (!connection_) {
        LogWriteMode("Connection not established. Cannot check provider list.");
        return;
    }
    auto waitWindow = showDialogs ? TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer) : nullptr;
    if (waitWindow) waitWindow->SetMessage("Происходит обновление списка услуг. Подождите...");
    if (!UpdateLists()) return;
    SaveToFiles();
    waitWindow.reset();
    if (showDialogs) ShowMessageBox("Обновление списка услуг успешно завершено.", MB_ICONINFORMATION);
}

bool TPinPayProviders::UpdateLists() try {
    const bool providersChanged = providers_.UpdateList(connection_);
    return categories_.UpdateList(connection_) || providersChanged;
} catch (const std::exception& failure) {
    throw std::runtime_error(std::string("Ошибка обновления списка услуг: ") + failure.what());
}

void TPinPayProviders::RefreshWhenEmpty() {
    const auto locked = Lock();
    if (providers_.Lines().Count() == 0) Refresh(false);
}

std::vector<TProviderRec> TPinPayProviders::Providers() const {
    const auto locked = Lock();
    return ItemsOf<TProviderRec>(providers_);
}

std::vector<TProviderCategory> TPinPayProviders::Categories() const {
    const auto locked = Lock();
    return ItemsOf<TProviderCategory>(categories_);
}

TProviderRec TPinPayProviders::ProviderByID(const std::string& id) const {
    LogWriteMode("ProviderByID: " + id);
    const auto locked = Lock();
    for (const std::string& line : providers_.Lines()) {
        if (TProviderRec provider = TProviderRec::LoadFromText(line); provider.ID == id) return provider;
    }
    LogWriteMode("Provider not found");
    return {};
}
