// Our pilot_nt.dll in a device's folder: a test writes its Answer and reads its Calls.
#pragma once

#include <ostream>
#include <string>

#include "tests/standins/pilot/PilotScript.h"

class PilotLibrary : public PilotScript {
public:
    // Old has neither _card_authorize10 nor _ReadCardSB; Incomplete has _card_authorize10 alone.
    enum Variant { New, Old, Incomplete };

    // The folder stays empty until Install.
    explicit PilotLibrary(const std::string& folder);
    PilotLibrary(const PilotLibrary&) = delete;
    ~PilotLibrary();

    void Install(Variant variant = New) const;
    void Remove() const;
    bool Loaded() const;

private:
    std::string path_;
};

void PrintTo(const PilotCall& call, std::ostream* stream);
