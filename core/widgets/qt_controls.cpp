#include "core/widgets/qt_controls.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "core/paths/integration_presets.h"

namespace kov {
namespace {

// Types the replaced character into the box the event was meant for.
void insertText(QObject* target, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        edit->insert(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(target)) {
        if (combo->lineEdit())
            combo->lineEdit()->insert(text);
    }
}

// The box of stretchedLabelBox: its size hint is the label's as first given,
// and the label follows its size.
class StretchedLabelBox : public QWidget {
public:
    explicit StretchedLabelBox(QLabel* label) : label_(label), hint_(label->sizeHint())
    {
        label_->setParent(this);
        // Opaque, the label is drawn alone, not the bar and window under it.
        label_->setAutoFillBackground(true);
        // Laid out as the label would be, in the place it would get.
        setSizePolicy(label->sizePolicy());
    }
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return {0, hint_.height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // A label of fixed size tells nobody about a new text.
        label_->setFixedSize(size());
    }

private:
    QLabel* label_;
    QSize hint_;
};

} // namespace

QWidget* stretchedLabelBox(QLabel* label)
{
    return new StretchedLabelBox(label);
}

void setBarValue(QProgressBar* bar, int value)
{
    if (bar->value() == value)
        return;
    // A widget whose updates are off skips the bar's own repaint; turning
    // them on again asks the event loop for a paint of the bar.
    // Filling its own background makes the bar opaque: it is drawn alone,
    // not the frames and title bars under it.
    bar->setAutoFillBackground(true);
    const bool wasEnabled = bar->updatesEnabled();
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(wasEnabled);
}

void showReading(QLabel* label, const QString& text)
{
    if (label->text() == text)
        return;
    label->setText(text);
    // Measuring a text costs more than showing it: a reading no longer than
    // the longest measured keeps the size made for that one (digits are of one
    // width, and the size has a digit to spare).
    static const char* const kMeasured = "kovReadingChars";
    const int measured = label->property(kMeasured).toInt();
    if (text.size() <= measured)
        return;
    const QSize need = label->sizeHint() + QSize(label->fontMetrics().horizontalAdvance(QLatin1Char('8')), 0);
    const QSize has = label->minimumSize() == label->maximumSize() ? label->minimumSize() : QSize();
    label->setFixedSize(need.expandedTo(has));
    label->setProperty(kMeasured, static_cast<int>(text.size()));
    // Filling its own background makes the label opaque: a new reading draws
    // the label alone, not every frame and title bar under it.
    label->setAutoFillBackground(true);
}

void showLargeText(QLabel* label, const QString& text)
{
    if (label->text() == text)
        return;
    // Where the label puts a text, with room for the edges of its glyphs.
    const auto place = [label](const QString& t) {
        const QFontMetrics metrics = label->fontMetrics();
        const int edge = std::max(2, metrics.height() / 16);
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        return label->style()
            ->itemTextRect(metrics, room, static_cast<int>(label->alignment()), label->isEnabled(), t)
            .adjusted(-edge, -edge, edge, edge);
    };
    const QRect before = place(label->text());
    // The label would ask for all of itself to be drawn; with its updates
    // held it asks for nothing, and the two places are asked for instead.
    const bool held = label->testAttribute(Qt::WA_UpdatesDisabled);
    label->setAttribute(Qt::WA_UpdatesDisabled, true);
    label->setText(text);
    label->setAttribute(Qt::WA_UpdatesDisabled, held);
    label->update(before.united(place(text)));
}

std::string LineEditControl::text() const
{
    return box_->text().toStdString();
}

void LineEditControl::setText(const std::string& text)
{
    box_->setText(QString::fromStdString(text));
}

void LineEditControl::setFocus()
{
    box_->setFocus();
}

std::string ComboBoxControl::text() const
{
    return box_->currentText().toStdString();
}

void ComboBoxControl::setText(const std::string& text)
{
    if (box_->isEditable())
        box_->setEditText(QString::fromStdString(text));
    else
        box_->setCurrentText(QString::fromStdString(text));
}

void ComboBoxControl::setFocus()
{
    box_->setFocus();
}

FocusOutFilter::FocusOutFilter(QWidget* widget, std::function<void()> onLeave)
    : QObject(widget), onLeave_(std::move(onLeave))
{
    widget->installEventFilter(this);
}

bool FocusOutFilter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && onLeave_)
        onLeave_();
    return false;
}

KeyPressFilter::KeyPressFilter(QObject* widget, Filter filter) : QObject(widget), filter_(std::move(filter))
{
    widget->installEventFilter(this);
}

bool KeyPressFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    int code = 0;
    if (key->key() == Qt::Key_Backspace)
        code = 8;
    else if (key->text().size() == 1 && key->text().at(0).unicode() >= 32)
        code = key->text().at(0).unicode();
    else
        return false; // no character: navigation, Delete, shortcuts
    const int result = filter_(code);
    if (result == code)
        return false;
    if (result != 0)
        insertText(watched, QString(QChar(result)));
    return true;
}

void installNumKeyFilter(QLineEdit* box, bool noMinus, bool noDecimal)
{
    new KeyPressFilter(box, [noMinus, noDecimal](int key) { return NumKeyFilter(key, noMinus, noDecimal); });
}

QComboBox* editableComboBox(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // Made by setEditable: without it the list's first entry starting with the
    // typed text would replace it as the box loses the focus.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

void installNumKeyFilter(QComboBox* box, bool noMinus, bool noDecimal)
{
    // The typed characters reach the combo box's own line edit.
    QObject* target = box->lineEdit() ? static_cast<QObject*>(box->lineEdit()) : box;
    new KeyPressFilter(target,
                       [noMinus, noDecimal](int key) { return NumKeyFilter(key, noMinus, noDecimal); });
}

void installFileNameKeyFilter(QLineEdit* box, bool allowColon)
{
    new KeyPressFilter(box, [allowColon](int key) { return FileNameKeyFilter(key, allowColon); });
}

void FillIntegrationCombo(QComboBox* box)
{
    box->clear();
    for (const auto& text : integrationPresets())
        box->addItem(QString::fromStdString(text));
}

} // namespace kov
