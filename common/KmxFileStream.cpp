#include "common/KmxFileStream.h"

#include "common/rtl/Exceptions.h"

TKmxFileStream::TKmxFileStream(const std::string& fileName, DWORD disposition, DWORD access, DWORD shareMode)
    : file_(CreateFileA(fileName.c_str(), access, shareMode, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (file_) return;
    const std::string reason = SysErrorMessage(GetLastError());
    throw std::runtime_error("Не удалось создать файл <" + fileName + ">!\r" + reason);
}

size_t TKmxFileStream::Read(void* buffer, size_t count) {
    DWORD done = 0;
    return ReadFile(file_.Get(), buffer, count, &done, nullptr) ? done : 0;
}

size_t TKmxFileStream::Write(const void* buffer, size_t count) {
    DWORD done = 0;
    return WriteFile(file_.Get(), buffer, count, &done, nullptr) ? done : 0;
}

void TKmxFileStream::WriteBufferChecked(std::string_view data) {
    if (WriteString(data) != data.size()) RaiseLastError();
}

std::int64_t TKmxFileStream::Seek(std::int64_t offset, DWORD origin) {
    LARGE_INTEGER position;
    if (!SetFilePointerEx(file_.Get(), {.QuadPart = offset}, &position, origin)) RaiseLastError();
    return position.QuadPart;
}

bool TKmxFileStream::IsFileAt(const std::string& fileName) const {
    BY_HANDLE_FILE_INFORMATION ours, named;
    if (!GetFileInformationByHandle(file_.Get(), &ours)) return true;
    const TFileHandle other(CreateFileA(fileName.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!other) return GetLastError() != ERROR_FILE_NOT_FOUND;
    if (!GetFileInformationByHandle(other.Get(), &named)) return true;
    return ours.dwVolumeSerialNumber == named.dwVolumeSerialNumber && ours.nFileIndexHigh == named.nFileIndexHigh &&
           ours.nFileIndexLow == named.nFileIndexLow;
}

void TKmxFileStream::SetSize(std::int64_t size) {
    Seek(size, FILE_BEGIN);
    if (!SetEndOfFile(file_.Get())) RaiseLastError();
}
