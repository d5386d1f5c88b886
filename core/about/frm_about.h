#pragma once
// The about box, the desiccant reminder and the status report window.
#include <QDialog>
#include <string>
#include <vector>

class QButtonGroup;
class QListWidget;

namespace kov {

class FrmAbout : public QDialog {
public:
    explicit FrmAbout(QWidget* parent = nullptr);
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void cmdInfoScreen_Click();
};

class FrmRemember : public QDialog {
public:
    explicit FrmRemember(QWidget* parent = nullptr);
    // Chooses an answer (0, 1 or 2) as a click on its option would.
    void setOption(int index);
    void cmdGo_Click();

private:
    QButtonGroup* options_ = nullptr;
};

class FrmStatusbericht : public QDialog {
public:
    explicit FrmStatusbericht(QWidget* parent = nullptr);
    QListWidget* lstStatusLines() const { return list_; }
    std::vector<std::string> lines() const;
    void cmdSave_Click();
    void cmdOK_Click();

private:
    QListWidget* list_ = nullptr;
};

} // namespace kov
