// The terminal software's library ArcCom.dll: one export carries out a whole operation on a fixed record, and the
// terminal leaves the slip in cheq.out beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ActiveX/ArcusProtocol/untArcusRecord.h"
#include "ActiveX/exchange/untOutsideLibrary.h"

class TArcusdll : public TCustomdll {
public:
    // Where each cheq.out is put once the call is over, so that no later call finds it.
    void SetArchiveFolder(const std::string& folder) { archive_ = folder; }

    // The answer is read also when cheq.out is missing after a result below 100 (SlipMissing); RaiseSlipMissing then
    // fails the operation.
    TArcusAnswer DoOperation(const TArcusOperation& operation);
    static void RaiseSlipMissing();
    // An operation of the terminal's own, such as the shift close, by its code.
    TArcusOutcome ServiceOperation(std::int32_t code);

private:
    struct TLibrary : TOutsideLibrary {
        explicit TLibrary(const std::string& folder) : TOutsideLibrary(folder + "ArcCom.dll") {}

        TExport<std::uint32_t(TArcusRecord*)> ProcessOw = Required("ProcessOw");
    };

    const TLibrary& Load();
    TArcusOutcome Call(TArcusRecord& record);
    // False when the slip stays in PathAC.
    bool PutSlipAway() const;

    std::optional<TLibrary> library_;
    std::string archive_;
};
