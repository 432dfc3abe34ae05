// A stand-in for the loyalty programme's cbposlib1.dll: every export with the C convention, answering from the test's
// script and writing down each call.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/standins/cbposlib/CbposScript.h"

namespace {

CbposScript* Script() {
    static const auto current = reinterpret_cast<CbposScript* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "CurrentCbposScript")));
    return current ? current() : nullptr;
}

int Record(const std::string& name, const std::string& arguments = {}) {
    CbposScript* script = Script();
    if (!script) return 0;
    script->Calls.push_back(name + '(' + arguments + ')');
    const auto result = script->Results.find(name);
    return result == script->Results.end() ? 0 : result->second;
}

std::string Quoted(const char* text) {
    return text ? '\'' + std::string(text) + '\'' : "null";
}

std::string OwnFolder() {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<const char*>(&Script), &self);
    char path[MAX_PATH];
    const std::string module(path, GetModuleFileNameA(self, path, sizeof path));
    return module.substr(0, module.rfind('\\') + 1);
}

// The path of a document that is named as the real library wants it; nothing for any other name.
std::optional<std::string> DocumentPath(const char* name) {
    if (!name || !*name || std::string(name).find_first_of("\\/:") != std::string::npos) return std::nullopt;
    const std::string path = OwnFolder() + name;
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return path;
}

std::string Document(const char* name) {
    return DocumentPath(name) ? "document" : Quoted(name);
}

std::optional<std::string> Content(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// The library's texts are UTF-8.
std::string ToUtf8(const std::string& ansi) {
    std::wstring wide(ansi.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, ansi.data(), ansi.size(), wide.data(), wide.size()));
    std::string utf8(wide.size() * 3, '\0');
    utf8.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide.size(), utf8.data(), utf8.size(), nullptr, nullptr));
    return utf8;
}

// Each text stays valid until the export that gave it is called again.
const char* Text(std::string& buffer, const std::optional<std::string>& text) {
    if (!text) return nullptr;
    buffer = ToUtf8(*text);
    return buffer.c_str();
}

constexpr int kCantOpenFile = -41;

}  // namespace

extern "C" {

int BPOSInit() {
    return Record("BPOSInit");
}

int BPOSClean() {
    return Record("BPOSClean");
}

int CreateTransaction(const char* card, const char* user) {
    return Record("CreateTransaction", Quoted(card) + ", " + Quoted(user));
}

int CloseTransaction() {
    return Record("CloseTransaction");
}

int BalanceProc() {
    return Record("BalanceProc");
}

int ActivationProc(const char* kind, const char* second, int amount, const char* scope, const char* friendCard) {
    return Record("ActivationProc", Quoted(kind) + ", " + Quoted(second) + ", " + std::to_string(amount) + ", " +
                                        Quoted(scope) + ", " + Quoted(friendCard));
}

int DepositProc(int amount) {
    return Record("DepositProc", std::to_string(amount));
}

int PaymentProc() {
    return Record("PaymentProc");
}

int PaymentConfirmProc() {
    return Record("PaymentConfirmProc");
}

int PaymentAndConfirmProc(int spend, const char* document) {
    const int result = Record("PaymentAndConfirmProc", std::to_string(spend) + ", " + Document(document));
    return DocumentPath(document) ? result : kCantOpenFile;
}

int ExchangeProc(const char* replacementCode) {
    return Record("ExchangeProc", Quoted(replacementCode));
}

int LinkCardProc(const char* existingCard) {
    return Record("LinkCardProc", Quoted(existingCard));
}

int CashBackProc(const char* referenceNumber, const char* document) {
    const int result = Record("CashBackProc", Quoted(referenceNumber) + ", " + Document(document));
    return DocumentPath(document) ? result : kCantOpenFile;
}

int GetCashBackResult() {
    Record("GetCashBackResult");
    return Script() ? Script()->CashBackResult : 0;
}

const char* GetErrorMessage(int code) {
    static std::string buffer;
    Record("GetErrorMessage", std::to_string(code));
    CbposScript* script = Script();
    if (!script || !script->ErrorTexts.contains(code)) return nullptr;
    return Text(buffer, script->ErrorTexts[code]);
}

const char* getReceiptHeaderPtr() {
    static std::string buffer;
    Record("getReceiptHeaderPtr");
    return Script() ? Text(buffer, Script()->Header) : nullptr;
}

const char* getReceiptBodyPtr() {
    static std::string buffer;
    Record("getReceiptBodyPtr");
    return Script() ? Text(buffer, Script()->Body) : nullptr;
}

const char* getReceiptFooterPtr() {
    static std::string buffer;
    Record("getReceiptFooterPtr");
    return Script() ? Text(buffer, Script()->Footer) : nullptr;
}

int getResponseState() {
    return Record("getResponseState");
}

int getResponseStateCode() {
    return Record("getResponseStateCode");
}

// The reference number is no text of the library's own, so it is not converted.
const char* getRRN() {
    static std::string buffer;
    Record("getRRN");
    CbposScript* script = Script();
    if (!script || !script->RRN) return nullptr;
    buffer = *script->RRN;
    return buffer.c_str();
}

int XML2JSON(const char* document) {
    const int result = Record("XML2JSON", Document(document));
    const std::optional<std::string> path = DocumentPath(document);
    if (!path) return kCantOpenFile;
    if (CbposScript* script = Script()) {
        script->Documents.push_back(Content(*path).value_or(""));
        script->Companions.push_back(Content(*path + '1'));
    }
    return result;
}

int JSON2XML(const char* document) {
    const int result = Record("JSON2XML", Document(document));
    const std::optional<std::string> path = DocumentPath(document);
    if (!path) return kCantOpenFile;
    if (CbposScript* script = Script(); script && result >= 0) {
        std::ofstream(*path, std::ios::binary | std::ios::trunc) << script->Answer;
        if (script->AnswerHeldSharing) {
            script->AnswerHolder = CreateFileA(path->c_str(), GENERIC_READ, *script->AnswerHeldSharing, nullptr,
                                               OPEN_EXISTING, 0, nullptr);
        }
    }
    return result;
}

int GetActivationAmount() {
    Record("GetActivationAmount");
    return Script() ? Script()->ActivationAmount : 0;
}

}  // extern "C"
