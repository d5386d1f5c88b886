/*
 * Sets up a bare main window: an empty multi-document area in the centre, the program title, 1024
 * by 700.
 */
#include "app/placeholder_main_window.h"

#include <QMdiArea>

#include "platform/services.h"

namespace kov {

PlaceholderMainWindow::PlaceholderMainWindow(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this))
{
    setObjectName("frmMain");
    setWindowTitle(QString::fromStdString(programTitle()));
    setCentralWidget(mdi_);
    resize(1024, 700);
}

} // namespace kov
