#pragma once
// frmMsg, the progress window ("Meldung") of a long camera run: the current
// step, the seconds left in large digits, a bar for the exposure and one for
// the series, and the buttons "&Beenden" and "&Abbrechen". Its label lblEvent
// is the stop channel that the waits read. It closes only when its creator
// unloads it; the user's close box only saves its position.
#include <QWidget>
#include <memory>

#include "acquisition/progress/msg_form.h"
#include "core/waits/common_state.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kov {

class FrmMsg : public QWidget, public ProgressWindow {
public:
    explicit FrmMsg(QWidget* parent = nullptr);
    ~FrmMsg() override;

    // ProgressWindow: the labels as the waits and the sequences use them.
    std::string lblMsg() const override;
    void setLblMsg(const std::string& text) override;
    std::string lblMsgTime() const override;
    void setLblMsgTime(const std::string& text) override;
    std::string lblEvent() const override;
    void setLblEvent(const std::string& text) override;
    void setCaption(const std::string& text) override;

    // The creator's unload: saves the position and closes the window.
    void unload() override;
    // cmdButton(index) clicked: 0 ends the exposure now, 1 cancels.
    void cmdButton_Click(int index);
    // Redraws the two bars from the labels.
    void changeForm();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void formLoad();
    void savePosition();
    void fitLabels();
    void keepInside();

    QLabel* lblMsg_ = nullptr;
    QLabel* lblMsgTime_ = nullptr;
    QLabel* lblEvent_ = nullptr;
    QLabel* label1_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    QLabel* label2_ = nullptr;
    QProgressBar* progressBar2_ = nullptr;
    QPushButton* cmdButton_[2] = {};
    QLabel* lblFrmCaption_ = nullptr;
    bool unloading_ = false;
    QPoint origin_; // the screen point that stored places count from
};

// Runs open this window from now on (ScopedMsgForm): the program calls it at
// start, tests that show the window call it too.
void installProgressWindow();

} // namespace kov
