#pragma once
// The main window until its own issue replaces it: an empty multi-document
// area under the program's title.
#include <QMainWindow>

class QMdiArea;

namespace kov {

class PlaceholderMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PlaceholderMainWindow(QWidget* parent = nullptr);
    QMdiArea* mdiArea() const { return mdi_; }

private:
    QMdiArea* mdi_;
};

} // namespace kov
