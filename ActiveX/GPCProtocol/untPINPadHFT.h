// The bank's PIN library pinentry.dll, which drives the PIN pad itself: it takes the card, the amount and the working
// key that the bank's software leaves in the exchange folder, and gives the encrypted PIN block.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/exchange/untOutsideLibrary.h"

class TPINPadHFT : public TCustomdll {
public:
    struct TWorkKey {
        std::string Key;  // 16 or 32 characters.
        int Index;
    };

    // Loads the library from DllName the first time; it stays loaded whatever folder is named later.
    void Load();
    // The file holds the key and one hexadecimal digit, its index; what follows them is not read.
    static TWorkKey ReadWorkKey(const std::string& fileName);
    // 16 characters. The call blocks until the customer has entered the PIN or the library gives up.
    std::string GetPinBlock(const std::string& cardNumber, int portNumber, int timeout, double sum,
                            const std::string& workKeyFile);

private:
    // Says which library could not be loaded, and why.
    struct TModule : TOutsideLibrary {
        explicit TModule(const std::string& path);
    };

    struct TLibrary : TModule {
        explicit TLibrary(const std::string& folder)
            : TModule(folder + "pinentry.dll"), path_(folder + "pinentry.dll") {}
        void* Found(const char* name) const;

        std::string path_;
        TExport<int __stdcall(const char* port, const char* cardNumber, const char* amount, const char* workKey,
                              int keyIndex, int timeout, char* pinBlock, char* errorText)>
            GetEncryptedPinBlock = Found("GetEncryptedPinBlock");
    };

    std::optional<TLibrary> library_;
};
