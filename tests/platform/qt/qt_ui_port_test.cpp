/*
 * Apart from the plain text conversion, the tests open real modal Qt dialogs through the port and
 * answer them from inside. A dialog call blocks in an event loop of its own, so a zero-delay
 * single shot is queued first. It fires once that loop runs, finds the dialog as the active modal
 * widget, notes what it shows and closes it. The order matters: queued after the call, nothing
 * would close the dialog and the call would not return. What the port returns is then checked
 * together with what the single shot noted.
 */
#include "platform/qt/qt_ui_port.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

TEST(QtUiPort, LineBreaksOfTheTextsBecomeNewlines)
{
    EXPECT_EQ(displayText("a\r\nb\rc\nd"), QString("a\nb\nc\nd"));
    // A lone CR is a break of its own, so CR CR gives two newlines, while the CR LF above gives
    // just one.
    EXPECT_EQ(displayText("a\r\r"), QString("a\n\n"));
    EXPECT_EQ(displayText("Grüße"), QString::fromUtf8("Grüße"));
}

TEST(QtUiPort, ShowsAMessageBoxWithTheProgramTitleAndItsButtons)
{
    ScopedProgram program;
    ScopedServices services;
    services.setProgramTitle("KvGuide");

    QString seenTitle, seenText;
    bool noIsDefault = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        seenText = box->text();
        noIsDefault = box->defaultButton() == static_cast<QAbstractButton*>(box->button(QMessageBox::No));
        box->button(QMessageBox::Yes)->click();
    });
    QtUiPort port;
    // The empty title falls back to the program title set above. The final 2 makes the second
    // button the default, which is No in a Yes/No box.
    const MsgResult r = port.msgBox({"Achtung!\r\nWeiter?", "", MsgButtons::YesNo, MsgIcon::Question, 2});
    EXPECT_EQ(r, MsgResult::Yes);
    EXPECT_EQ(seenTitle, "KvGuide");
    EXPECT_EQ(seenText, "Achtung!\nWeiter?");
    EXPECT_TRUE(noIsDefault);
}

TEST(QtUiPort, ClosingAYesNoBoxAnswersNo)
{
    ScopedProgram program;
    ScopedServices services;
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->reject();
    });
    QtUiPort port;
    EXPECT_EQ(port.msgBox({"Weiter?", "Titel", MsgButtons::YesNo, MsgIcon::None, 1}), MsgResult::No);
}

// Qt's own buttons speak German like the program's texts (the translations come
// with the Debian package the install script names).
TEST(QtUiPort, QtsOwnButtonsSpeakGerman)
{
    ScopedProgram program;
    ScopedServices services;
    // Installed before the box is built, since Qt looks up the texts of its standard buttons when
    // it creates them.
    ASSERT_TRUE(installQtGermanTranslations());
    QStringList texts;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            texts << box->button(b)->text();
        box->button(QMessageBox::Cancel)->click();
    });
    QtUiPort port;
    EXPECT_EQ(port.msgBox({"Speichern?", "", MsgButtons::YesNoCancel, MsgIcon::None, 1}), MsgResult::Cancel);
    EXPECT_EQ(texts, (QStringList{"&Ja", "&Nein", "Abbrechen"}));
}

TEST(QtUiPort, OpenFileReportsThePathAndTheChosenFilter)
{
    test::TempDir dir;
    test::writeFile(dir / "m42.fit", "x");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter("Alle (*)");
        dialog->selectFile(QString::fromStdString((dir / "m42.fit").string()));
        // accept() is a protected slot of QFileDialog, so it can only be reached from here by name
        // through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    FileDialogRequest request;
    request.title = "Bild öffnen";
    request.initialDir = dir.str();
    request.filters = {"FITS (*.fit *.fits)", "Alle (*)"};
    QtUiPort port;
    const auto result = port.openFile(request);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->path, (dir / "m42.fit").string());
    // Filters count from 0, so the second entry, "Alle (*)", is reported as 1.
    EXPECT_EQ(result->filterIndex, 1);
}

// The dialog opens on the entry the request preselects; taken as it stands,
// the answer names that entry.
TEST(QtUiPort, FileDialogsOpenOnThePreselectedFilter)
{
    test::TempDir dir;
    // Opening and saving share the expectations; the flag is added to the messages to tell which
    // pass failed.
    for (const bool save : {false, true}) {
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->selectedNameFilter();
            dialog->selectFile(QString::fromStdString((dir / "m42.tif").string()));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        FileDialogRequest request;
        request.title = "Bild";
        request.initialDir = dir.str();
        request.filters = {"AST-Formate (*.ast)", "FIT-Formate (*.fit *.fts *.fits)", "TIFF (*.tif)"};
        request.filterIndex = 2;
        // m42.tif is never written to the folder, so opening it can only succeed when the file
        // need not exist.
        request.mustExist = false;
        QtUiPort port;
        const auto result = save ? port.saveFile(request) : port.openFile(request);
        ASSERT_TRUE(result) << save;
        EXPECT_EQ(shown, "TIFF (*.tif)") << save;
        EXPECT_EQ(result->filterIndex, 2) << save;
    }
}

TEST(QtUiPort, OpenFileWithSeveralAllowedGivesTheFolderAndTheNames)
{
    test::TempDir dir;
    test::writeFile(dir / "a.fit", "x");
    test::writeFile(dir / "b.fit", "x");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        // Several names go into the name field as one string, each in quotes, which is the form
        // Qt's dialog itself reads.
        dialog->selectFile("\"a.fit\" \"b.fit\"");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    FileDialogRequest request;
    request.title = "Öffnen einer Bilddatei";
    request.initialDir = dir.str();
    request.filters = {"FITS (*.fit *.fits)"};
    request.multiSelect = true;
    QtUiPort port;
    const auto result = port.openFile(request);
    ASSERT_TRUE(result);
    // The folder comes first, then the bare names, with a NUL between the parts. They are joined
    // with a char because a string literal would end at the NUL.
    EXPECT_EQ(result->path, dir.str() + '\0' + "a.fit" + '\0' + "b.fit");
}

TEST(QtUiPort, ColoursKeepTheirByteOrder)
{
    QColor shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->currentColor();
        dialog->setCurrentColor(QColor(0x11, 0x22, 0x33));
        dialog->accept();
    });
    QtUiPort port;
    // Red sits in the lowest byte: 0x00CCBBAA opens the dialog on red AA, green BB, blue CC, and
    // the picked 11, 22, 33 comes back as 0x00332211.
    EXPECT_EQ(port.chooseColor(0x00CCBBAA), std::optional<uint32_t>(0x00332211));
    EXPECT_EQ(shown, QColor(0xAA, 0xBB, 0xCC));
}

} // namespace
} // namespace kov
