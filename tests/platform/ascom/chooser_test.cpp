/*
 * Tests the choice of a telescope driver, first on the model alone and then through the Qt dialog
 * built on it. The model turns a list index, or a host, port and device name, into the identifier
 * of a driver, and throws AscomError when the input is no good. The dialog answers through
 * chosen() once it was accepted. Each test keeps its profile in a temporary directory of its own,
 * so a device registered in one is unknown in the other.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/chooser_dialog.h"
#include "platform/ascom/driver_chooser.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov::ascom {
namespace {

TEST(DriverChooser, OffersTheProfileAndRegistersAnIndiDevice)
{
    test::TempDir dir;
    const std::string path = (dir / "drivers.txt").string();
    ChooserModel model(DriverProfile(path), kLx200SimProgId);
    EXPECT_EQ(model.currentIndex(), 1);
    EXPECT_EQ(model.acceptEntry(0), kSimulatorProgId);
    EXPECT_THROW(model.acceptEntry(-1), AscomError);

    EXPECT_EQ(model.acceptIndi("192.168.1.20", "7624", "EQMod Mount"),
              "indi://192.168.1.20:7624/EQMod Mount");
    // A second profile opened on the same path finds the device, so acceptIndi wrote it to the
    // file and not just to memory.
    EXPECT_TRUE(DriverProfile(path).IsRegistered("indi://192.168.1.20:7624/EQMod Mount"));
    // Ports 0 and 65536 lie just outside 1 to 65535, and "76x" only starts as a number.
    struct Bad {
        const char* host;
        const char* port;
        const char* device;
    } bad[] = {{"", "7624", "x"},   {"a b", "7624", "x"}, {"h/x", "7624", "x"}, {"h", "0", "x"},
               {"h", "65536", "x"}, {"h", "76x", "x"},    {"h", "7624", ""},    {"h", "7624", "a\nb"}};
    for (const auto& b : bad)
        EXPECT_THROW(model.acceptIndi(b.host, b.port, b.device), AscomError) << b.host << b.port;
}

TEST(DriverChooser, DialogReturnsTheListChoiceOrTheTypedDevice)
{
    ScopedProgram program;
    ScopedServices services;
    test::TempDir dir;
    ChooserModel model(DriverProfile((dir / "drivers.txt").string()), "indi://mount:7000/Old");
    ChooserDialog dialog(model);
    auto* device = dialog.findChild<QLineEdit*>("txtDevice");
    auto* list = dialog.findChild<QListWidget*>("lstDrivers");
    ASSERT_TRUE(device && list);
    EXPECT_EQ(device->text(), "Old");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("txtPort")->text(), "7000");

    // With the device field empty the selected row decides; once it is filled, as below, the typed
    // address goes first.
    device->clear();
    list->setCurrentRow(1);
    dialog.accept();
    EXPECT_EQ(dialog.chosen(), kLx200SimProgId);

    dialog.findChild<QLineEdit*>("txtPort")->setText("x");
    device->setText("Telescope Simulator");
    services.ui().expectMsgBoxContaining("Port", MsgResult::Ok);
    dialog.accept();
    EXPECT_EQ(dialog.chosen(), kLx200SimProgId); // unchanged, the dialog stays open
}

} // namespace
} // namespace kov::ascom
