#pragma once
// The feature buttons of the main window: which of them show for the current model and the
// button that draws its caption over several lines.
#include <QPushButton>
#include <array>

struct Context;

// A push button whose caption wraps onto further lines when it is wider than the button.
class TFeatureButton : public QPushButton {
    Q_OBJECT
public:
    explicit TFeatureButton(QWidget* parent = nullptr) : QPushButton(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// What the layout does with one feature button.
enum class FeatureButtonRule { Shown, Hidden, KeepVisibility };

// The 23 feature buttons in layout order, each with what the current model (CurPrinterModel,
// CurPrinterModelCopy, CurPortString, the feature keys, the capability value and the
// "ParameterSet" lists) asks of it. Two "ParameterSet" keys are read from the printer-type file
// at each call.
std::array<FeatureButtonRule, 23> FeatureButtonRules(Context& ctx);

// The object names of the 23 feature buttons in layout order.
const std::array<const char*, 23>& FeatureButtonNames();

// The height of the button grid's scroll box: 65 per row, or less when the window (308 more than
// the grid) would be taller than the screen's client height; then the grid scrolls. At least one
// row stays in sight.
int ButtonGridHeight(int rows, int availableClientHeight);
