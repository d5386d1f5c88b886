// One main for every test program: a QApplication exists for the whole run,
// so tests can build real widgets under the offscreen platform.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kovex");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
