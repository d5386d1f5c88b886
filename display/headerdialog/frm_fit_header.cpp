/*
 * Fills a plain list with the texts handed in and runs as a modal dialog until it is closed. The
 * constructor copies the lines into list items, so the window never goes back to the frame. Double
 * clicks arrive through an event filter on the list's viewport, which passes the position on to
 * lstFITLines_DblClick for the message box.
 */
#include "display/headerdialog/frm_fit_header.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/entry/entry.h"
#include "display/headerdialog/fit_lines.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"

namespace kov {

FrmFitHeader::FrmFitHeader(const std::vector<std::string>& lines, const std::string& title, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmFitHeader");
    setWindowTitle(title.empty() ? q("FIT Header") : QString::fromStdString(title));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* top = new QVBoxLayout(this);
    auto* caption = new QLabel(q("FIT Header"), this);
    caption->setObjectName("lblFrmCaption");
    top->addWidget(caption);

    lstFITLines_ = new QListWidget(this);
    lstFITLines_->setObjectName("lstFITLines");
    QFont courier("Courier");
    courier.setStyleHint(QFont::TypeWriter);
    lstFITLines_->setFont(courier);
    for (const std::string& line : lines)
        lstFITLines_->addItem(QString::fromStdString(line));
    // A scroll area receives its mouse events on the viewport, so the filter has to sit there.
    // Positions are then viewport coordinates, which is what itemAt expects.
    lstFITLines_->viewport()->installEventFilter(this);
    // Wide enough for a whole 80-character card.
    lstFITLines_->setMinimumWidth(QFontMetrics(courier).horizontalAdvance(QString(82, 'M')));
    lstFITLines_->setMinimumHeight(400);
    top->addWidget(lstFITLines_, 1);

    // The viewer is read-only: its editing buttons carry no command and stay hidden.
    auto* buttons = new QHBoxLayout;
    for (const char* name : {"cmdInsert", "cmdDelete", "cmdEdit"}) {
        // Dropping the first three characters turns "cmdInsert" into the caption "Insert".
        auto* b = new QPushButton(QString(name).mid(3), this);
        b->setObjectName(name);
        b->setVisible(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* ok = new QPushButton(q("Fertig"), this);
    ok->setObjectName("cmdOK");
    // Push buttons in a QDialog are auto-default unless told otherwise. With this off, Enter
    // pressed in the list does not trigger "Fertig".
    ok->setAutoDefault(false);
    buttons->addWidget(ok);
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // Called last, when all controls exist and carry their object names.
    SetFormLanguage(this);
}

bool FrmFitHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstFITLines_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        lstFITLines_DblClick(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Reporting the event as handled keeps the list from reacting to the double click as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmFitHeader::lstFITLines_DblClick(const QPoint& at)
{
    const QListWidgetItem* item = lstFITLines_->itemAt(at);
    ui().message(item != nullptr ? item->text().toStdString() : std::string{});
}

void ShowFitLines(CCDFrame& frame, const std::string& title)
{
    FrmFitHeader viewer(fitHeaderLines(frame), title, QApplication::activeWindow());
    viewer.exec();
}

} // namespace kov
