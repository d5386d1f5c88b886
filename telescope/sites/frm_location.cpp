/*
 * Builds the dialog for the list of sites and mirrors the state of logic_, which holds the
 * entries, the box texts and the current row. Box edits go to the logic as they are typed and are
 * processed further when the box loses the focus; list and button actions call the logic at once.
 * refresh() then writes list, boxes and enabled states back. It blocks the list's signals
 * meanwhile, because currentRowChanged also fires for changes made by the program.
 */
#include "telescope/sites/frm_location.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialogs/focus_hook.h"
#include "core/entry/entry.h"
#include "core/widgets/qt_controls.h"
#include "platform/qt/qt_text.h"

namespace kov {

namespace {

QString s(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// The lambdas of the hooks use logic_, which is destroyed before the child boxes are, so they are
// dropped while it still exists.
FrmLocation::~FrmLocation()
{
    dropLostFocusHooks(this); // its boxes lose the focus while the window is destroyed
}

FrmLocation::FrmLocation(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmLocation");
    setWindowTitle(q("Standort"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetFormLanguage(this);
    auto* top = new QVBoxLayout(this);
    auto* caption = new QLabel(q("Standort"), this);
    caption->setObjectName("lblFrmCaption");
    QFont big = caption->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    caption->setFont(big);
    top->addWidget(caption);

    lstStandorte_ = new QListWidget(this);
    lstStandorte_->setObjectName("lstStandorte");
    QFont courier("Courier");
    courier.setStyleHint(QFont::TypeWriter);
    lstStandorte_->setFont(courier);
    // In a fixed-width font every character is as wide as the M, so this fits kSiteEntryLength
    // characters and four more.
    lstStandorte_->setMinimumWidth(
        QFontMetrics(courier).horizontalAdvance(QString(kSiteEntryLength + 4, 'M')));
    top->addWidget(lstStandorte_);

    auto* grid = new QGridLayout;
    auto makeBox = [this](SiteBox which, const QString& name) {
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        // The limit is the column width from kSiteColumns, so no typed text is longer than its
        // column.
        b->setMaxLength(static_cast<int>(kSiteColumns[static_cast<size_t>(which)].width));
        if (which != SiteBox::Standort) {
            const SiteBoxRule& rule = siteBoxRule(which);
            installNumKeyFilter(b, rule.noMinus, rule.noDecimal);
            b->setMaximumWidth(80);
        }
        connect(b, &QLineEdit::textEdited, this, [this, which](const QString& text) {
            logic_.setBox(which, text.toStdString());
            // Only the elevation rebuilds and shows its entry at each keystroke; a key in another
            // box is stored without a refresh here.
            if (which == SiteBox::Elevation) {
                logic_.RefreshEntry();
                refresh();
            }
        });
        onLostFocus(b, [this, b, which] {
            logic_.lostFocus(which, [b] { b->setFocus(); });
            refresh();
        });
        boxes_[static_cast<size_t>(which)] = b;
        return b;
    };
    grid->addWidget(new QLabel(q("Standort:"), this), 0, 0);
    grid->addWidget(makeBox(SiteBox::Standort, "txtStandort"), 0, 1, 1, 6);
    const char* units[] = {"°", "'", "\""};
    struct AngleRow {
        const char* label;
        const char* name;
        SiteBox first;
    };
    const AngleRow angleRows[] = {{"Geogr. Länge:", "txtLongitude", SiteBox::Lon0},
                                  {"Geogr. Breite::", "txtLatitude", SiteBox::Lat0}};
    int row = 1;
    for (const AngleRow& r : angleRows) {
        grid->addWidget(new QLabel(q(r.label), this), row, 0);
        for (int i = 0; i < 3; ++i) {
            // Adding i to first gives the box for degrees, minutes or seconds, so the three must
            // be consecutive in SiteBox.
            grid->addWidget(makeBox(static_cast<SiteBox>(static_cast<int>(r.first) + i), indexed(r.name, i)),
                            row, 1 + 2 * i);
            grid->addWidget(new QLabel(q(units[i]), this), row, 2 + 2 * i);
        }
        ++row;
    }
    grid->addWidget(new QLabel(q("Standorthöhe:"), this), row, 0);
    grid->addWidget(makeBox(SiteBox::Elevation, "txtElevation"), row, 1);
    grid->addWidget(new QLabel(q("m NN"), this), row++, 2, 1, 3);
    grid->addWidget(new QLabel(q("Zeitdifferenz:"), this), row, 0);
    grid->addWidget(makeBox(SiteBox::TimeDiff, "txtTimeDiff"), row, 1);
    grid->addWidget(new QLabel(q("Stunden"), this), row, 2, 1, 3);
    grid->setColumnStretch(7, 1); // the boxes stay together at the left
    top->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* cmdNew = new QPushButton(q("&Neu"), this);
    cmdNew->setObjectName("cmdNew");
    cmdDel_ = new QPushButton(q("&Löschen"), this);
    cmdDel_->setObjectName("cmdDel");
    auto* cmdOK = new QPushButton(q("OK"), this);
    cmdOK->setObjectName("cmdOK");
    for (auto* b : {cmdNew, cmdDel_, cmdOK}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);

    connect(lstStandorte_, &QListWidget::currentRowChanged, this, [this](int r) {
        logic_.lstStandorte_Click(r);
        refresh();
    });
    connect(cmdNew, &QPushButton::clicked, this, [this] {
        logic_.cmdNew_Click();
        refresh();
    });
    connect(cmdDel_, &QPushButton::clicked, this, [this] {
        logic_.cmdDel_Click();
        refresh();
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    logic_.Form_Load();
    refresh();
}

void FrmLocation::refresh()
{
    const QSignalBlocker block(lstStandorte_);
    const int n = logic_.listCount();
    // Rows are changed in place instead of clearing the list, which would lose the scroll
    // position. takeItem() hands the item over to the caller, hence the delete; with 5 rows and n
    // = 3, rows 4 and 3 go, from the end.
    while (lstStandorte_->count() > n)
        delete lstStandorte_->takeItem(lstStandorte_->count() - 1);
    for (int i = 0; i < n; ++i) {
        const QString text = s(logic_.listItem(i));
        if (i >= lstStandorte_->count())
            lstStandorte_->addItem(text);
        else if (lstStandorte_->item(i)->text() != text)
            lstStandorte_->item(i)->setText(text);
    }
    if (lstStandorte_->currentRow() != logic_.current())
        lstStandorte_->setCurrentRow(logic_.current());
    for (size_t i = 0; i < kSiteBoxes; ++i) {
        const QString text = s(logic_.boxes()[i]);
        if (boxes_[i]->text() != text)
            boxes_[i]->setText(text);
        // With an empty list there is no entry to edit.
        boxes_[i]->setEnabled(n > 0);
    }
    cmdDel_->setEnabled(n > 0);
}

void FrmLocation::cmdOK_Click()
{
    // The logic decides whether the window may close and can send the focus to a box through the
    // callback. The refresh() before accept() matters when the window stays open, as the logic may
    // have changed the texts.
    const bool close =
        logic_.cmdOK_Click([this](SiteBox which) { boxes_[static_cast<size_t>(which)]->setFocus(); });
    refresh();
    if (close)
        accept();
}

// logic_ is part of the dialog and ends with it, so a change that is to last has to be stored by
// the logic before this function returns.
void showLocation(QWidget* parent)
{
    FrmLocation dialog(parent);
    dialog.exec();
}

} // namespace kov
