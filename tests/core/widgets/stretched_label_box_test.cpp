// The status bar's first panel, written every second of a countdown, sits in a
// box that keeps the bar from being laid out again: it looks as a plain panel
// does, pixel by pixel.
#include <QLabel>
#include <QStatusBar>
#include <gtest/gtest.h>

#include "core/widgets/qt_controls.h"

namespace kov {
namespace {

QImage statusBar(bool boxed)
{
    QStatusBar bar;
    bar.setSizeGripEnabled(false);
    auto* label = new QLabel("Integration : Fertig in : 12 Sekunden.");
    bar.addPermanentWidget(boxed ? stretchedLabelBox(label) : label, 1);
    bar.addPermanentWidget(new QLabel("12:00:00"));
    bar.resize(480, 30);
    bar.show();
    return bar.grab().toImage();
}

TEST(StretchedLabelBox, LooksAsAPlainPanel)
{
    const QImage plain = statusBar(false);
    const QImage boxed = statusBar(true);
    ASSERT_EQ(plain.size(), boxed.size());
    EXPECT_TRUE(plain == boxed);
}

} // namespace
} // namespace kov
