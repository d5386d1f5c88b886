#pragma once
// The input checks on Qt widgets: text and combo boxes as TextControl, and a
// key filter that runs NumKeyFilter or FileNameKeyFilter on every typed
// character of a box.
#include <QObject>
#include <QString>
#include <functional>

#include "core/waits/input_checks.h"

class QLineEdit;
class QComboBox;
class QLabel;
class QProgressBar;
class QWidget;

namespace kov {

// Sets a progress bar's value and leaves its painting to the event loop:
// QProgressBar::setValue paints the bar (and what lies under it) at once, and
// bars change on timers (cooler power, exposure progress, a slew).
void setBarValue(QProgressBar* bar, int value);

// Shows a reading that changes on a timer (a temperature, the clock) in a
// label that keeps its size while the text fits: a label whose size is fixed
// changes no layout when its text changes, so only the label is drawn again,
// not the page or bar around it (it fills its own background, so what lies
// under it is not drawn either). A longer text widens it; it never shrinks.
void showReading(QLabel* label, const QString& text);

// Shows a new text in a large label that lies over other controls (the
// progress window's seconds in large figures): only where the old and the new
// text stand is drawn again, not the whole label with the controls it covers.
void showLargeText(QLabel* label, const QString& text);

// Puts a label that takes the room left over in a row (a status bar's first
// panel, whose text counts down every second) into a box of its own, and gives
// the box to the row. The box is laid out as the label was, and the label
// fills it at a fixed size and fills its own background, so a new text is
// drawn alone, without laying out or drawing the row and the window around it
// again. A text wider than the room is cut at its end, as a panel's text is,
// instead of widening the window.
QWidget* stretchedLabelBox(QLabel* label);

class LineEditControl : public TextControl {
public:
    explicit LineEditControl(QLineEdit* box) : box_(box) {}
    std::string text() const override;
    void setText(const std::string& text) override;
    void setFocus() override;

private:
    QLineEdit* box_;
};

// An editable combo box: its edit text.
class ComboBoxControl : public TextControl {
public:
    explicit ComboBoxControl(QComboBox* box) : box_(box) {}
    std::string text() const override;
    void setText(const std::string& text) override;
    void setFocus() override;

private:
    QComboBox* box_;
};

// Filters the characters typed into a widget: the filter gets the character
// code and gives the code to insert, or 0 to swallow it. Keys without text
// (arrows, Delete, shortcuts) pass untouched. Owned by the widget.
class KeyPressFilter : public QObject {
public:
    using Filter = std::function<int(int)>;
    KeyPressFilter(QObject* widget, Filter filter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Filter filter_;
};

// Runs a handler each time the widget loses the keyboard focus (the controls'
// LostFocus). Owned by the widget.
class FocusOutFilter : public QObject {
public:
    FocusOutFilter(QWidget* widget, std::function<void()> onLeave);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onLeave_;
};

// Every editable combo box of the program is made here: what the user types is
// what the box holds. Its list neither completes a typed text (12 would become
// 128, 3 would become 30) nor takes typed texts in as new entries.
QComboBox* editableComboBox(const QString& name, QWidget* parent = nullptr);

// Installs NumKeyFilter / FileNameKeyFilter on a text or combo box.
void installNumKeyFilter(QLineEdit* box, bool noMinus, bool noDecimal);
void installNumKeyFilter(QComboBox* box, bool noMinus, bool noDecimal);
void installFileNameKeyFilter(QLineEdit* box, bool allowColon);

// Clears the exposure-time box and adds the presets (integrationPresets) in order.
void FillIntegrationCombo(QComboBox* box);

} // namespace kov
