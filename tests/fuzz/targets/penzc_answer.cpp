// The answer file of the Penza-Card program: its first line's code, and the result that the code maps to.
#include "ActiveX/PENZCProtocol/untPENZCAnswer.h"
#include "ActiveX/PENZCProtocol/untPENZCErrorConsts.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const std::string code = PENZCResponseCode(std::string(bytes));
    EXPECT(code.size() <= 4 && code.find_first_of("\r\n") == std::string::npos);
    const int result = ProtocolErrorCode(PENZCErrorTable, code);
    EXPECT((result == 0) == (code == "0000"));
}
