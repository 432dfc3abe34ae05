// Edits that hold a well-formed number at all times, and one within limits when they are left or their form accepted.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/ui/KmxEditButtons.h"

// An edit with square buttons inside its right edge.
class TKmxCustomButtonEdit : public TEdit {
public:
    SIZE PreferredSize() const override;

protected:
    using TButtons = std::vector<std::unique_ptr<TKmxEditButtonCustom>>;

    explicit TKmxCustomButtonEdit(TForm& form) : TEdit(form, WS_CLIPCHILDREN) {}

    // From left to right.
    void SetButtons(TButtons buttons);
    LRESULT WndProc(const TMessage& message) override;

private:
    void PlaceButtons();

    TButtons buttons_;
    bool clicked_ = false;
};

enum class TUpDownButtonsType { udtDiagonalSpin, udtMinusAndPlus };

class TKmxCustomNumberEdit : public TKmxCustomButtonEdit {
public:
    bool Signed = false;
    // Whether a limit holds while typing too.
    bool MaxBoundCheck = false;
    bool MinBoundCheck = false;
    // False leaves the Up and Down keys and the buttons as the only way to change the number.
    bool EditorEnabled = true;
    // The most digits before the separator.
    int IntDecimals = 10;

    void SetUpDownButtons(bool visible = true, TUpDownButtonsType type = TUpDownButtonsType::udtDiagonalSpin);
    // Gives no change notice. A text that is no number within the limits is refused.
    void SetText(std::string_view text) override { TWindow::SetText(text); }
    bool Validate() override;

    virtual bool IsInRange(bool force) const = 0;
    virtual void StepUp() = 0;
    virtual void StepDown() = 0;

protected:
    explicit TKmxCustomNumberEdit(TForm& form);

    // For a text of digits with a sign and a separator in their proper places.
    virtual bool IsValidText(bool hasSeparator, int fractionDigits) const = 0;
    bool IsWithin(double value, double min, double max, bool force) const;

private:
    LRESULT WndProc(const TMessage& message) override;
    LRESULT Edit(const TMessage& message);
    bool IsNumber(std::string_view text) const;
    bool MayLeaveFor(HWND target) const;
    void InvalidNumber();

    bool editing_ = false;
    bool complaining_ = false;
};

class TKmxIntNumberEdit : public TKmxCustomNumberEdit {
public:
    explicit TKmxIntNumberEdit(TForm& form, int min = 0, int max = 0);

    int MinValue;
    int MaxValue;
    int Increment = 1;

    int Value() const;
    // Brought within the limits, where they make a range.
    void SetValue(std::int64_t value);

    bool IsInRange(bool force) const override;
    void StepUp() override;
    void StepDown() override;

private:
    bool IsValidText(bool hasSeparator, int fractionDigits) const override;
};

class TKmxDoubleNumberEdit : public TKmxCustomNumberEdit {
public:
    explicit TKmxDoubleNumberEdit(TForm& form, double min = 0, double max = 0, int fracDecimals = 0);

    double MinValue;
    double MaxValue;
    double Increment = 1;
    // A step goes to the next multiple of Increment.
    bool IncLikeStep = false;

    double Value() const;
    void SetValue(double value);
    void SetFracDecimals(int digits);

    bool IsInRange(bool force) const override;
    void StepUp() override;
    void StepDown() override;

private:
    bool IsValidText(bool hasSeparator, int fractionDigits) const override;

    int fracDecimals_ = 0;
};
