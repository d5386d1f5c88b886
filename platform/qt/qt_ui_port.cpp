/*
 * Translates the program's dialog requests into modal Qt dialogs and their answers back into plain
 * values. Each dialog method first creates a ReleaseUserInput that lives until the method returns;
 * it must exist before the dialog's event loop starts, or the user's clicks would be held back
 * from it. A cancelled file, folder, text or colour dialog gives nullopt, while a message box
 * always gives a result.
 */
#include "platform/qt/qt_ui_port.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "platform/input_hold.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"

namespace kov {
namespace {

QString caption(const std::string& c)
{
    return q(c.empty() ? programTitle() : c);
}

QWidget* owner()
{
    // Null when none of the program's windows is active; the dialog then opens without a parent.
    return QApplication::activeWindow();
}

// Only the first count entries are used. Their order matters, as the request's default button is a
// position in this list.
struct ButtonSet {
    QMessageBox::StandardButton buttons[3];
    int count;
};

ButtonSet buttonsOf(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok:
        return {{QMessageBox::Ok}, 1};
    case MsgButtons::OkCancel:
        return {{QMessageBox::Ok, QMessageBox::Cancel}, 2};
    case MsgButtons::YesNo:
        return {{QMessageBox::Yes, QMessageBox::No}, 2};
    case MsgButtons::YesNoCancel:
        return {{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, 3};
    case MsgButtons::RetryCancel:
        return {{QMessageBox::Retry, QMessageBox::Cancel}, 2};
    case MsgButtons::AbortRetryIgnore:
        return {{QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}, 3};
    }
    // Reached only by a value outside the enum, which still gets a box that can be answered.
    return {{QMessageBox::Ok}, 1};
}

MsgResult resultOf(int button, MsgButtons set)
{
    switch (button) {
    case QMessageBox::Ok:
        return MsgResult::Ok;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Retry:
        return MsgResult::Retry;
    case QMessageBox::Abort:
        return MsgResult::Abort;
    case QMessageBox::Ignore:
        return MsgResult::Ignore;
    // Cancel has no case of its own, so a click on it lands here too; the sets that offer it give
    // MsgResult::Cancel.
    default:
        // Closing the box (Escape, window close) answers as its cancel button would.
        return set == MsgButtons::Ok      ? MsgResult::Ok
               : set == MsgButtons::YesNo ? MsgResult::No
                                          : MsgResult::Cancel;
    }
}

QMessageBox::Icon iconOf(MsgIcon i)
{
    switch (i) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QString filterText(const FileDialogRequest& r)
{
    QStringList parts;
    for (const auto& f : r.filters)
        parts << q(f);
    // Qt separates name filters by two semicolons: "Text (*.txt)" and "All (*)" become "Text
    // (*.txt);;All (*)".
    return parts.join(";;");
}

QString startPath(const FileDialogRequest& r)
{
    if (r.fileName.empty())
        return q(r.initialDir);
    if (r.initialDir.empty())
        return q(r.fileName);
    // "/data" and "a.txt" give "/data/a.txt"; a file name that is already absolute is kept and the
    // folder ignored.
    return QDir(q(r.initialDir)).filePath(q(r.fileName));
}

int indexOfFilter(const FileDialogRequest& r, const QString& selected)
{
    // Qt reports the chosen filter by its text, so it is searched for; of two equal filters the
    // first is returned, and without a match the requested index comes back.
    for (std::size_t i = 0; i < r.filters.size(); ++i)
        if (q(r.filters[i]) == selected)
            return static_cast<int>(i);
    return r.filterIndex;
}

std::optional<FileDialogResult> runFileDialog(const FileDialogRequest& r, bool save)
{
    const ReleaseUserInput answerable;
    QFileDialog dialog(owner(), q(r.title), startPath(r), filterText(r));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile accepts the name of a file that does not exist yet, which saving needs.
    if (save || !r.mustExist)
        dialog.setFileMode(QFileDialog::AnyFile);
    else
        dialog.setFileMode(r.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (save && !r.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!r.defaultExt.empty())
        dialog.setDefaultSuffix(q(r.defaultExt));
    // An index outside the list, such as -1, leaves Qt's own choice of filter.
    if (r.filterIndex >= 0 && static_cast<std::size_t>(r.filterIndex) < r.filters.size())
        dialog.selectNameFilter(q(r.filters[static_cast<std::size_t>(r.filterIndex)]));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    std::string path = files.front().toStdString();
    // "/d/x.txt" and "/d/y.txt" give "/d", NUL, "x.txt", NUL, "y.txt". A single file keeps its
    // full path without a NUL, which is how a reader tells the two forms apart.
    if (files.size() > 1) {
        // The folder, then each name after a NUL: one folder holds them all.
        path = QFileInfo(files.front()).absolutePath().toStdString();
        // The NUL is built with an explicit length, since a "\0" literal would be appended as an
        // empty string.
        for (const QString& f : files)
            path += std::string(1, '\0') + QFileInfo(f).fileName().toStdString();
    }
    return FileDialogResult{path, indexOfFilter(r, dialog.selectedNameFilter())};
}

} // namespace

bool installQtGermanTranslations()
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    // The application owns the translator, which has to live as long as it is installed.
    auto* translator = new QTranslator(app);
    // Qt tries the full locale name first and then shorter ones, so a file for plain "de" is found
    // too.
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QString displayText(const std::string& text)
{
    QString s = q(text);
    // The pair must go first: replacing the lone "\r" before it would turn each "\r\n" into two
    // line breaks.
    s.replace("\r\n", "\n");
    s.replace('\r', '\n');
    return s;
}

// Every dialog here can be answered while work holds the user's input: the
// work itself asks it.
MsgResult QtUiPort::msgBox(const MsgBoxRequest& request)
{
    const ReleaseUserInput answerable;
    QMessageBox box(iconOf(request.icon), caption(request.caption), displayText(request.text),
                    QMessageBox::NoButton, owner());
    const ButtonSet set = buttonsOf(request.buttons);
    for (int i = 0; i < set.count; ++i)
        box.addButton(set.buttons[i]);
    // defaultButton counts from 1: with YesNo, 2 selects No, while 0 or 3 is out of range and
    // falls back to the first button.
    const int def =
        request.defaultButton >= 1 && request.defaultButton <= set.count ? request.defaultButton : 1;
    // Qt looks the default up among the buttons the box already has, so this has to follow the
    // addButton() calls.
    box.setDefaultButton(set.buttons[def - 1]);
    return resultOf(box.exec(), request.buttons);
}

std::optional<std::string> QtUiPort::inputBox(const InputBoxRequest& request)
{
    const ReleaseUserInput answerable;
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), caption(request.caption), displayText(request.prompt),
                                               QLineEdit::Normal, q(request.defaultText), &ok);
    // The flag, not the text, tells a cancel: an empty text confirmed with OK is returned as an
    // empty string.
    if (!ok)
        return std::nullopt;
    return text.toStdString();
}

std::optional<FileDialogResult> QtUiPort::openFile(const FileDialogRequest& request)
{
    return runFileDialog(request, false);
}

std::optional<FileDialogResult> QtUiPort::saveFile(const FileDialogRequest& request)
{
    return runFileDialog(request, true);
}

std::optional<std::string> QtUiPort::chooseDirectory(const std::string& title, const std::string& initialDir)
{
    const ReleaseUserInput answerable;
    const QString dir = QFileDialog::getExistingDirectory(owner(), q(title), q(initialDir));
    // Qt answers a cancel with an empty string.
    if (dir.isEmpty())
        return std::nullopt;
    return dir.toStdString();
}

std::optional<uint32_t> QtUiPort::chooseColor(uint32_t initial)
{
    const ReleaseUserInput answerable;
    // Colours are 0x00BBGGRR.
    const QColor start(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
                       static_cast<int>((initial >> 16) & 0xFF));
    const QColor c = QColorDialog::getColor(start, owner());
    // A cancel gives an invalid colour, so black, whose value is 0, remains a real answer.
    if (!c.isValid())
        return std::nullopt;
    // Red goes into the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0x00563412. Alpha is
    // dropped and the top byte stays 0.
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
           static_cast<uint32_t>(c.blue()) << 16;
}

} // namespace kov
