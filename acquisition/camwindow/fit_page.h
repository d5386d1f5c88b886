#pragma once
// The "FIT" tab page (page 5 of fraCam): header texts of new pictures.
#include <QWidget>

class QLineEdit;

namespace kov {

class CamWindow;

class FitPage : public QWidget {
public:
    FitPage(CamWindow& w, QWidget* parent = nullptr);
    // Shows the window's current values.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CamWindow& w_;
    QLineEdit* txtHeaderObjekt_ = nullptr;
    QLineEdit* txtHeaderRem_ = nullptr;
    QLineEdit* txtObserver_ = nullptr;
    QLineEdit* txtOrigin_ = nullptr;
};

} // namespace kov
