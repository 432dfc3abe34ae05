// The results of the programme's library, by the names that the library gives them. A negative result fails;
// those that the table lacks fail too, with the slip.
#pragma once

#include "ActiveX/base/untErrors.h"

// The balance of a card that is not active yet.
inline constexpr int kVVPNotActivated = -405;

// clang-format off
inline constexpr TDispathErrors VVPErrorTable[] = {
    {"0", "0", 0, "BPOS_OK", "", false},
    {"100", "100", 0, "BPOS_OFFLINE_TRANSACTION", "", false},
    {"102", "102", 0, "BPOS_NEW_STATE_CREATED", "", false},
    {"103", "103", 0, "BPOS_SHIFT_ALREADY_OPENED", "", false},
    {"104", "104", 0, "BPOS_CONNECTION_ESTABLISHED", "", false},
    {"-21", "-21", -10000, "ERR_NO_CONFIG_FILE", "", false},
    {"-22", "-22", -10000, "ERR_WRONG_XML", "", false},
    {"-23", "-23", -10000, "ERR_XML_PARCER_EXCEPTION", "", false},
    {"-24", "-24", -10000, "ERR_NO_STATE_FILE", "", false},
    {"-25", "-25", -10000, "ERR_SHIFT_NOT_OPENED", "", false},
    {"-26", "-26", -10000, "ERR_TRANSACTION_NOT_CLOSED", "", false},
    {"-29", "-29", -10000, "ERR_NO_SUCH_PROC", "", false},
    {"-30", "-30", -10000, "ERR_LOG_RECORD_NOT_EXIST", "", false},
    {"-31", "-31", -10000, "ERR_UNKNOWN_OPTION", "", false},
    {"-32", "-32", -10000, "ERR_CANT_MAKE_FILE", "", false},
    {"-33", "-33", -10000, "ERR_CANT_SAVE_CONFIG", "", false},
    {"-34", "-34", -10000, "ERR_WRONG_DATES", "", false},
    {"-35", "-35", -10000, "ERR_IN_STATE_FILE", "", false},
    {"-36", "-36", -10000, "ERR_LOG_NOT_INITIALIZED", "", false},
    {"-37", "-37", -10000, "ERR_NO_OFFLINE_FILE", "", false},
    {"-38", "-38", -10000, "ERR_CANT_SAVE_OFFLINE", "", false},
    {"-39", "-39", -10000, "ERR_CANT_SAVE_STATE", "", false},
    {"-40", "-40", -10000, "ERR_NO_MEMORY", "", false},
    {"-41", "-41", -10000, "ERR_CANT_OPEN_FILE", "", false},
    {"-100", "-100", -10000, "ERR_TRANSACTION_NOT_CREATED", "", false},
    {"-102", "-102", -10000, "ERR_NO_RESPONSE", "", false},
    {"-103", "-103", -10000, "ERR_RESPONSE_ERROR", "", false},
    {"-104", "-104", -10000, "ERR_WRONG_BILL_PATH", "", false},
    {"-105", "-105", -10000, "ERR_BILL_HAS_NO_GOODS", "", false},
    {"-106", "-106", -10000, "ERR_ORGFEE_ERROR", "", false},
    {"-107", "-107", -10000, "ERR_CANT_SAVE_FILE", "", false},
    {"-108", "-108", -10000, "ERR_CANT_SAVE_LOG", "", false},
    {"-109", "-109", -10000, "ERR_INCORRECT_ENUM_VALUE", "", false},
    {"-110", "-110", -10000, "ERR_WRONG_RRN", "", false},
    {"-111", "-111", -10000, "ERR_SOAP_ERROR", "", false},
    {"-112", "-112", -10000, "ERR_CANT_GET_RRN", "", false},
    {"-113", "-113", -10000, "ERR_RRN_DATE_ERROR", "", false},
    {"-201", "-201", -10000, "LOG_IS_EMPTY", "", false},
    {"-202", "-202", -10000, "LOG_LAST_RECORD", "", false},
    {"-203", "-203", -10000, "LOG_FIRST_RECORD", "", false},
    {"-204", "-204", -10000, "LOG_NOT_INITIALIZED", "", false},
    {"-205", "-205", -10000, "LOG_PATH_ERROR", "", false},
    {"-206", "-206", -10000, "BILL_PATH_ERROR", "", false},
    {"-207", "-207", -10000, "ERR_NO_PAYMENT", "", false},
    {"-208", "-208", -10000, "ERR_OFFLINE_REC_NOT_FOUND", "", false},
    {"-301", "-301", -10000, "JSON_DOM_INIT_ERROR", "", false},
    {"-302", "-302", -10000, "JSON_PARSER_INIT_ERROR", "", false},
    {"-303", "-303", -10000, "JSON_PARSE_ERROR", "", false},
    {"-304", "-304", -10000, "JSON_PARSER_ARG_ERROR", "", false},
    {"-305", "-305", -10000, "JSON_STRUCTURE_ERROR", "", false},
    {"-350", "-350", -10000, "JSON_PRINTER_INIT_ERROR", "", false},
    {"-401", "-401", -10000, "RESPONSE_RECEIVE_ERROR", "", false},
    {"-402", "-402", -10000, "RESPONSE_STRUCTURE_ERROR", "", false},
    {"-403", "-403", -10000, "RESPONSE_UNSUPPORTED_TYPE", "", false},
    {"-404", "-404", -10000, "RESPONSE_COMPOSITION_ERROR", "", false},
    {"-405", "-405", -10000, "RESPONSE_ERROR_STATE", "", false},
};
// clang-format on
