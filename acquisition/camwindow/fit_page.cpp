/*
 * Edits the four header texts of new pictures held in the window's ExposureTab. Typing goes from a
 * box through one shared lambda into the matching field and then to that field's change handler;
 * refresh() carries the fields back into the boxes. Return in the remark box is caught by an event
 * filter.
 */
#include "acquisition/camwindow/fit_page.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/widget_text.h"

namespace kov {

namespace {
using Field = std::string ExposureTab::*;
using Handler = void (ExposureTab::*)();

} // namespace

FitPage::FitPage(CamWindow& w, QWidget* parent) : QWidget(parent), w_(w)
{
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox("FIT Header");
    group->setObjectName("fraFitHeader");
    auto* form = new QFormLayout(group);
    outer->addWidget(group);
    outer->addStretch();

    auto add = [&](const char* name, const char* label, Field field, Handler handler) {
        auto* box = new QLineEdit;
        box->setObjectName(name);
        form->addRow(label, box);
        connect(box, &QLineEdit::textChanged, this, [this, field, handler](const QString& t) {
            auto& a = w_.exposure;
            const std::string text = t.toStdString();
            // setText() emits textChanged as well, so a text the field already holds ends here and
            // refresh() does not set off the handler.
            if (a.*field == text)
                return;
            // Stored before the handler runs, so the handler finds the new text in the field.
            a.*field = text;
            (a.*handler)();
        });
        return box;
    };
    txtHeaderObjekt_ = add("txtHeaderObjekt", "Objekt:", &ExposureTab::txtHeaderObjekt,
                           &ExposureTab::txtHeaderObjekt_Change);
    txtHeaderRem_ =
        add("txtHeaderRem", "Bem:", &ExposureTab::txtHeaderRem, &ExposureTab::txtHeaderRem_Change);
    txtObserver_ =
        add("txtObserver", "Beobachter:", &ExposureTab::txtObserver, &ExposureTab::txtObserver_Change);
    txtOrigin_ = add("txtOrigin", "Vereinigung:", &ExposureTab::txtOrigin, &ExposureTab::txtOrigin_Change);
    txtHeaderRem_->installEventFilter(this);
    refresh();
}

bool FitPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtHeaderRem_ && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Return goes to the handler as code 13. A result of 0 or 13 inserts nothing; another
            // code, such as 32 for a blank, goes in at the cursor, and textChanged then updates
            // the field. Returning true keeps the key from the line edit.
            int code = 13;
            const int kept = ExposureTab::txtHeaderRem_KeyPress(code);
            if (kept != 0 && kept != 13)
                txtHeaderRem_->insert(QString(QChar(kept)));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FitPage::refresh()
{
    const auto& a = w_.exposure;
    showText(txtHeaderObjekt_, a.txtHeaderObjekt);
    showText(txtHeaderRem_, a.txtHeaderRem);
    showText(txtObserver_, a.txtObserver);
    showText(txtOrigin_, a.txtOrigin);
}

} // namespace kov
