// A provider and a category of providers, and the line of text in which the catalogue keeps each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ActiveX/exchange/untOleObject.h"

// The marks between the fields of a line, after each item of a field, and between a printed name and its value.
inline constexpr char kFieldMark[] = "\1";
inline constexpr char kItemMark[] = "\2";
inline constexpr char kValueMark[] = "\3";

// A text of the gateway with blanks for its line breaks, tabs and marks, which would shift the fields around it.
std::string WithoutMarks(std::string text);
// A field mark inside a field becomes a blank.
std::string JoinFields(std::initializer_list<std::string> fields);
// The empty fields too.
std::vector<std::string> SplitFields(std::string_view line);
// "12.50". Throws for a sum of more than ten characters.
std::string SumField(double sum);

// Calls `visit` with each item of a collection that is read by name.
void ForEachItem(const TOleObject& collection, auto visit) {
    for (int i = 1, count = collection.Get("Count").AsInteger(); i <= count; ++i) visit(collection.Object("Item", i));
}

struct TProviderRec {
    struct TInputMask {
        std::string Search, Transform;
    };
    struct TAccountRange {
        std::string First, Last;
    };

    std::string Name;
    std::string ID;
    std::string CategoryID;
    std::string AccountMask;  // A regular expression.
    double MinSum = 0;
    double MaxSum = 0;  // 0 is no limit.
    double StepSum = 0;
    std::vector<TInputMask> InputMasks;
    std::string PrintProperties;  // Items of a name, kValueMark and a value.
    std::vector<TAccountRange> AccountRanges;
    bool HasOnePaymentProperty = false;
    bool IsFeeIncluded = false;
    std::string AccountFieldName;

    static std::string LineFromObject(const TOleObject& provider);
    // Throws for a line that is damaged.
    static TProviderRec LoadFromText(std::string_view line);
};

struct TProviderCategory {
    std::string ID;
    std::string Description;

    static std::string LineFromObject(const TOleObject& category);
    static TProviderCategory LoadFromText(std::string_view line);
};
