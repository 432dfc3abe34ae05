#include "ActiveX/RusStandartProtocol/fmuRusStandartShowProperties.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kRewardColumns = 6;

// The caption of a column of edits, as wide as the edit under it.
class TColumnCaption final : public TLabel {
public:
    TColumnCaption(TForm& form, std::string_view text) : TLabel(form, text, SS_CENTER) {}

    const TControl* Column = nullptr;

    SIZE PreferredSize() const override {
        SIZE size = TLabel::PreferredSize();
        if (Column) size.cx = std::max(size.cx, Column->PreferredSize().cx);
        return size;
    }
};

}  // namespace

TfrmRusStandartShowProperties::TfrmRusStandartShowProperties(TRusStandartProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Русский стандарт\"", TFormStyle::NoCloseBox) {
    Text("IP-адрес сервера и порт:", settings.URL).Columns = 30;
    Text("Имя:", settings.Login);
    Password("Пароль:", settings.Password);
    Text("Идентификатор зачисленной суммы:", settings.DefSumWareCode);
    Text("Идентификатор комиссии:", settings.DefCommissionWareCode);
    Number("Кол-во попыток активации:", settings.ConnectCount, 1, 10).Columns = kRewardColumns;
    const TCheckBox& fixed = Check("Карта с фиксированной суммой", settings.FixSumm);
    const auto isFixed = [&fixed] { return fixed.Checked(); };

    const struct {
        const char* Caption;
        int& Value;
    } fixedRewards[] = {{"1000", settings.Reward1000},
                        {"3000", settings.Reward3000},
                        {"5000", settings.Reward5000},
                        {"10000", settings.Reward10000},
                        {"15000", settings.Reward15000}};
    // The captions stand on a line of their own above the edits, in the fields' column.
    std::vector<TColumnCaption*> captions;
    for (const auto& reward : fixedRewards) {
        if (!captions.empty()) SameLine();
        captions.push_back(&Row<TColumnCaption>({}, reward.Caption));
        if (captions.size() == 1) ShareLabelPlace(Add<TLabel>(""));
        ShowWhen(*captions.back(), isFixed);
    }

    // The label stays whichever of the two sets is shown, so it follows neither.
    TKmxIntNumberEdit& single = Number({}, settings.Reward, 1, INT_MAX);
    single.Columns = kRewardColumns;
    ShareLabelPlace(Add<TLabel>("Вознаграждение платёжного агента:"));
    ShowWhen(single, [isFixed] { return !isFixed(); });
    for (size_t i = 0; i < std::size(fixedRewards); ++i) {
        SameLine();
        TKmxIntNumberEdit& edit = Number({}, fixedRewards[i].Value, 1, INT_MAX);
        edit.Columns = kRewardColumns;
        captions[i]->Column = &edit;
        ShowWhen(edit, isFixed);
    }
}
