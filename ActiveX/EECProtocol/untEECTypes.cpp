#include "ActiveX/EECProtocol/untEECTypes.h"

#include "common/KmxStrUtils.h"
#include "common/rtl/StringList.h"

namespace {

// In the settings text the line breaks of the multi-line values are this character.
constexpr char kLineMark = '\x08';

constexpr std::string_view kDefaultErrors =
    "00:успешное завершение\r\n"
    "21:терминал не активен\r\n"
    "22:ошибка при авторизации\r\n"
    "23:ошибка при авторизации\r\n"
    "24:ошибка при авторизации\r\n"
    "25:отсутствует кредитный лимит\r\n"
    "26:терминал не активен\r\n"
    "31:карта отсутствует\r\n"
    "32:данный тип карты не существует\r\n"
    "41:ошибка в сети (нет связи)\r\n"
    "42:не соответствие в часах или днях работы\r\n"
    "51:ошибка в префиксе мобильного телефона\r\n"
    "53:ошибка при приёме платежа\r\n"
    "54:сумма платежа меньше допустимой\r\n"
    "55:сумма платежа больше максимальной. Разбейте платёж на неравные суммы и повторите попытку\r\n"
    "56:не определен % оператора\r\n"
    "57:ошибка таймаута\r\n"
    "58:платёж запрещен\r\n"
    "59:ошибка в номере телефона\r\n"
    "60:транзакция с данным номером в процессе обработки\r\n"
    "61:номер телефона содержит нечисловые символы\r\n"
    "62:платёж отменен\r\n"
    "64:оператор не отвечает\r\n"
    "65:просьба обязательно повторить попытку\r\n"
    "66:платёж отменен\r\n"
    "98:ошибка в пакете данных. Повторите попытку.\r\n"
    "99:общая ошибка}\r\n";

std::string ToText(const std::vector<TEECError>& errors) {
    std::string text;
    for (const TEECError& error : errors) text += error.Code + ':' + error.Text + "\r\n";
    return text;
}

std::vector<TEECError> FromText(std::string_view text) {
    std::vector<TEECError> errors;
    for (const std::string& line : TStringList(text)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            errors.push_back({line, ""});
        } else {
            errors.push_back({line.substr(0, colon), line.substr(colon + 1, line.find(':', colon + 1) - colon - 1)});
        }
    }
    return errors;
}

// The list, stored as its text.
class TErrorsRow final : public TSettingsRow {
public:
    explicit TErrorsRow(std::vector<TEECError>& errors)
        : errors_(errors), row_("Errors", text_, std::string(kDefaultErrors)) {
        row_.Lines(kLineMark).NotEmptyInRegistry();
    }

    void SetDefault() override {
        Loaded([&] { row_.SetDefault(); });
    }
    void SaveToText(TStringList& text) const override {
        Saved([&] { row_.SaveToText(text); });
    }
    void LoadFromText(const TStringList& text) override {
        Loaded([&] { row_.LoadFromText(text); });
    }
    void SaveToRegistry(TRegistry& key, const std::string& path) const override {
        Saved([&] { row_.SaveToRegistry(key, path); });
    }
    void LoadFromRegistry(const TRegistry& key, const std::string& path) override {
        Loaded([&] { row_.LoadFromRegistry(key, path); });
    }

private:
    void Loaded(auto load) {
        text_ = ToText(errors_);
        load();
        errors_ = FromText(text_);
    }
    void Saved(auto save) const {
        text_ = ToText(errors_);
        save();
    }

    std::vector<TEECError>& errors_;
    mutable std::string text_;
    TValueRow<std::string> row_;
};

}  // namespace

std::string TEECProperties::ErrorsToText() const {
    return ToText(Errors);
}

void TEECProperties::ErrorsFromText(std::string_view text) {
    Errors = FromText(text);
}

void TEECProperties::Describe(TSettingsRows& rows) {
    DescribeOperators(rows);
    rows.Text("Req1Code", Req1Code, "16").NotEmptyInRegistry();
    rows.Text("Req2Code", Req2Code, "06").NotEmptyInRegistry();
    rows.Text("TerminalID", TerminalID, "00000000").NotEmptyInRegistry();
    rows.Text("Username", Username, std::string(12, '0')).NotEmptyInRegistry();
    rows.Text("Password", Password, "38150927461").NotEmptyInRegistry().Protected();
    rows.Text("AuthID", AuthID, "4817290365").NotEmptyInRegistry().Protected();
    rows.Number("DeleteTimeout", DeleteTimeout, 5000);
    rows.Flag("FirstSlipAfterFirstRequest", FirstSlipAfterFirstRequest, true).AsDigit();
    rows.Text("UserStr", UserStr, "Платёж принят без акцепта.\r\nВозможна задержка зачисления платежа")
        .Lines(kLineMark)
        .NotEmptyInRegistry();
    rows.Add<TErrorsRow>(Errors);
}

std::vector<TDispathErrors> EECAnswerTable(const std::vector<TEECError>& errors) {
    std::vector<TDispathErrors> table;
    for (const TEECError& error : errors) {
        const int result = error.Code == "00" ? kResultOk : kResultOutsideError;
        table.push_back({error.Code, error.Code, result, error.Text, "", false});
    }
    return table;
}
