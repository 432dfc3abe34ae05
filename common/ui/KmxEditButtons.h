// The small buttons inside a number edit. They step it as its Up and Down keys do, and repeat like a held key.
#pragma once

#include "common/ui/Controls.h"

class TKmxEditButtonCustom : public TWindow {
protected:
    explicit TKmxEditButtonCustom(TControl& edit);

    // VK_UP or VK_DOWN.
    virtual int KeyAt(POINT point) const = 0;
    // Over the frame and the face that all buttons share.
    virtual void Paint(HDC canvas, SIZE size) const = 0;

    bool IsPressed(int key) const { return pressedKey_ == key; }
    // The system colour of a glyph.
    int InkColor() const { return Enabled() ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW; }

private:
    LRESULT WndProc(const TMessage& message) override;
    void HandleFailure() noexcept override { edit_.HandleFailure(); }
    void Press(POINT point);
    void Repeat(int nextMs);
    void Release();
    void PaintWhole();

    TControl& edit_;
    int pressedKey_ = 0;
};

// Up above the diagonal, down below it.
class TKmxEditButtonDiagonalSpin : public TKmxEditButtonCustom {
public:
    explicit TKmxEditButtonDiagonalSpin(TControl& edit) : TKmxEditButtonCustom(edit) {}

private:
    int KeyAt(POINT point) const override;
    void Paint(HDC canvas, SIZE size) const override;
};

class TKmxEditButtonPlusOrMinus : public TKmxEditButtonCustom {
public:
    TKmxEditButtonPlusOrMinus(TControl& edit, int key) : TKmxEditButtonCustom(edit), key_(key) {}

private:
    int KeyAt(POINT) const override { return key_; }
    void Paint(HDC canvas, SIZE size) const override;

    int key_;
};
