// The focusing window's widgets: the colour dialog opened from it, the
// picture it paints, the arrow and focuser buttons under the mouse, and the
// main window's menu item.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/settings/key_table.h"
#include "guiding/focus/frm_focus.h"
#include "tests/guiding/focus/focus_fixture.h"
#include "tests/support/test_support.h"

namespace kov::test {
namespace {

int32_t defaultColour(const char* key)
{
    for (const SettingKey& k : windowSystemKeys())
        if (k.section == "Colors" && k.key == key)
            return static_cast<int32_t>(NumberOrZero(k.defaultValue));
    return -1;
}

class FrmFocusTest : public FocusTest {
protected:
    FrmFocusTest()
    {
        setDemo(true);
        settings().XLine = defaultColour("XLine");
        settings().YLine = defaultColour("YLine");
        settings().GuideFrame = defaultColour("GuideFrame");
        window = new FrmFocus;
        window->logic().camera = &camera;
        window->load();
    }
    ~FrmFocusTest() override
    {
        window->close();
        delete window;
    }
    // Presses a button of the colour dialog once it is open.
    void inColourDialog(std::function<void(QWidget*)> action)
    {
        QTimer::singleShot(0, [action] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), "frmCols");
            action(dialog);
        });
    }
    static void click(QWidget* dialog, const char* name)
    {
        auto* b = dialog->findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    QPushButton* button(const char* name, int index = -1)
    {
        for (auto* b : window->findChildren<QPushButton*>(name))
            if (index < 0 || b->property("index").toInt() == index)
                return b;
        return nullptr;
    }
    static void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton b)
    {
        QMouseEvent e(type, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), b,
                      type == QEvent::MouseButtonPress ? b : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    FrmFocus* window = nullptr;
};

TEST_F(FrmFocusTest, ColoursStartAtTheirDefaultsAndFollowTheDialog)
{
    FocusWindow& l = window->logic();
    EXPECT_EQ(l.XLine, 16711680u);
    EXPECT_EQ(l.YLine, 65280u);
    EXPECT_EQ(l.GuideFrame, 16576u);
    // OK takes a chosen colour.
    services.ui().expectColor(0x0000FF);
    inColourDialog([](QWidget* d) {
        click(d, "cmdXLineCol");
        click(d, "cmdOK");
    });
    button("cmdCols")->click();
    EXPECT_EQ(settings().XLine, 0x0000FF);
    EXPECT_EQ(l.XLine, 0x0000FFu);
    // "&Abbruch" keeps the colours as they were.
    services.ui().expectColor(0x123456);
    inColourDialog([](QWidget* d) {
        click(d, "cmdYLineCol");
        click(d, "cmdCancel");
    });
    button("cmdCols")->click();
    EXPECT_EQ(settings().YLine, 65280);
    // A cancelled colour choice leaves that swatch as it was, also after OK.
    services.ui().expectColorCancel();
    inColourDialog([](QWidget* d) {
        click(d, "cmdGuideCol");
        click(d, "cmdOK");
    });
    button("cmdCols")->click();
    EXPECT_EQ(settings().GuideFrame, 16576);
    EXPECT_EQ(l.GuideFrame, 16576u);
}

TEST_F(FrmFocusTest, APictureIsPaintedWithItsCrossAndProfiles)
{
    button("cmdSingleStep")->click();
    const FocusWindow& l = window->logic();
    ASSERT_TRUE(l.FocFrame.holdsPicture());
    EXPECT_FALSE(l.rowProfile.empty());
    const QImage shot = window->grab().toImage();
    // The cross's vertical line in the X colour (0x00BBGGRR: blue) inside Image1.
    const int x = static_cast<int>(l.cross.xMax[0].x1 / 15);
    const int y = static_cast<int>((l.cross.xMax[0].y1 + l.cross.xMax[0].y2) / 30);
    EXPECT_EQ(shot.pixelColor(x, y), QColor(0, 0, 255));
    EXPECT_TRUE(window->findChild<QWidget*>("StatusBar1") != nullptr);
}

TEST_F(FrmFocusTest, ButtonsWorkWithAnyMouseButtonAndStopWhenTheWindowGoes)
{
    QPushButton* up = button("cmdPicPosi", 0);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->text(), "^");
    mouse(up, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_EQ(camWindowState().FocusY, 801);
    EXPECT_TRUE(window->logic().Timer_Repeat().running());
    mouse(up, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_FALSE(window->logic().Timer_Repeat().running());
    // A focuser held while the window goes away is stopped.
    QPushButton* fast = button("cmdFokusPP");
    mouse(fast, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_TRUE(window->logic().focuserRunning());
    window->hide();
    EXPECT_FALSE(window->logic().focuserRunning());
}

TEST_F(FrmFocusTest, MenuShowsTheHintWithoutAFocusCentre)
{
    std::function<void()> command;
    mainLink().window.connectMenuItem = [&](const std::string& item, std::function<void()> c) {
        if (item == "mnuFocus")
            command = std::move(c);
    };
    connectFocusMenu(nullptr);
    mainLink().window.connectMenuItem = nullptr;
    ASSERT_TRUE(command);
    // No camera window can be opened: no focus centre, the hint.
    services.ui().expectMsgBoxContaining("Bitte setzen Sie zuerst ein Fokuszentrum, indem Sie",
                                         MsgResult::Ok);
    command();
    EXPECT_EQ(openFrmFocus(), window); // the open one stays the one
}

// The three boxes act however their state changes: toggled from outside (an
// accessibility client), set by code or clicked, the window's rules and the
// settings they stand for follow what the box shows.
TEST_F(FrmFocusTest, TheBoxesActHoweverTheirStateChanges)
{
    const struct {
        const char* box;
        bool FocusWindow::*field;
        bool Settings::*setting; // null: the window's own
    } boxes[] = {{"chkAutoClipping", &FocusWindow::chkAutoClipping, nullptr},
                 {"chkAllwaysBinning0", &FocusWindow::chkAllwaysBinning0, &Settings::AllwaysBinning0},
                 {"chkFokusGuide", &FocusWindow::chkFokusGuide, &Settings::FollowStar}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box);
        auto* box = window->findChild<QCheckBox*>(b.box);
        ASSERT_NE(box, nullptr);
        const auto expectFollows = [&] {
            EXPECT_EQ(window->logic().*b.field, box->isChecked());
            if (b.setting) {
                EXPECT_EQ(settings().*b.setting, box->isChecked());
            }
        };
        const bool before = box->isChecked();
        ASSERT_TRUE(toggleFromOutside(box));
        ASSERT_NE(box->isChecked(), before);
        expectFollows();
        box->setChecked(before);
        expectFollows();
        box->click();
        expectFollows();
    }
    // AutoOffset shows itself in the window too: the offset box is shut.
    EXPECT_FALSE(window->findChild<QLineEdit*>("txtBIAS")->isEnabled());
}

// The place the window had when it closed is where it opens the next time,
// also in a new run: it is stored in the settings file.
TEST_F(FrmFocusTest, ItOpensWhereItWasWhenItClosed)
{
    ScopedIniFile ini(home.str() + "/Kovex_setting.ini");
    const QSize size = window->size().expandedTo(window->minimumSizeHint()) + QSize(40, 30);
    window->setGeometry(QRect(QPoint(60, 45), size));
    const QRect place = window->frameGeometry();
    window->close();
    auto* next = new FrmFocus;
    next->logic().camera = &camera;
    next->show(); // with its frame, as the first one
    next->load();
    EXPECT_EQ(next->frameGeometry(), place);
    next->close();
    delete next;
}

} // namespace
} // namespace kov::test
