// For the tests of the protocols that keep a list of operators.
#pragma once

#include "common/KmxStrUtils.h"
#include "tests/support/Driver.h"

inline constexpr int kServicePayment = 9;
inline const std::string kTestAccount = "9161234567";

// The settings line of one operator, who adds 2.5 percent. `changes` are name=value pairs, each ended by ";".
inline std::string TestOperator(const std::string& changes = {}) {
    // Of two lines with one name the first counts.
    return ReplaceCharsInSetCopy(changes +
                                     "Code=12;Name=Связь;MinSum=10;MaxSum=15000;Commission=2,5;FullName=ООО Связь;"
                                     "CommissionType=1;CommissionAddition=1;CommissionRounding=0,01;AddReqSum=5000;"
                                     "Mask=##########;SumWareCode=S1;CommissionWareCode=C1;AccountTransmission=0;"
                                     "FixedValue=;Check=0;",
                                 ";", '\7');
}

inline Driver::Settings OneOperator(const std::string& changes = {}) {
    return {{"OperatorsCount", "1"}, {"Operator1", TestOperator(changes)}};
}

inline int PreparePayment(Driver& driver) {
    driver.Set("OperationType", kServicePayment);
    return driver.Call("PrepareOnLineAuthorization");
}

// Prepares a payment and makes its first call.
inline int CheckPayment(Driver& driver, double sum = 101, const std::string& account = kTestAccount) {
    return driver.Authorize(kServicePayment, sum, {{"Account", account}});
}

inline void ExpectProperties(const Driver& driver, const Driver::Settings& properties) {
    for (const auto& [name, value] : properties) EXPECT_EQ(driver.GetText(name), value) << name;
}
