// What our cbposlib1.dll answers, and what it has been asked. It takes this from the program that loaded it, through
// the export CurrentCbposScript; in a program without one it approves everything and records nothing.
//
// Its calls read "CreateTransaction('777', '5')", "ActivationProc('GIFT_CARD', null, 15000, 'GLOBAL', null)" or
// "XML2JSON(document)": a document that it found by its bare name in its own folder is "document", any other name
// stands quoted.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/standins/CallRecord.h"

struct CbposScript : CallRecord {
    // What each export returns, by its name; 0 for any other.
    std::map<std::string, int> Results;
    // In the ANSI code page; the library hands them out in UTF-8. Nothing stands for a null pointer.
    std::optional<std::string> Header = "ВСЕ В ПЛЮСЕ";
    std::optional<std::string> Body = "Баланс: 150 баллов";
    std::optional<std::string> Footer = "Спасибо!";
    std::map<int, std::string> ErrorTexts;
    std::optional<std::string> RRN = "000123456789";
    int ActivationAmount = 0;
    int CashBackResult = 0;
    // What JSON2XML writes into the document, as it is.
    std::string Answer;
    // Where set, JSON2XML leaves the document held open with that sharing, as a scanner might, in AnswerHolder; the
    // test closes it.
    std::optional<unsigned long> AnswerHeldSharing;
    void* AnswerHolder = nullptr;

    // The content of each document given to XML2JSON, and of the file beside it named with a "1" more, when there
    // is one at that moment.
    std::vector<std::string> Documents;
    std::vector<std::optional<std::string>> Companions;
};
