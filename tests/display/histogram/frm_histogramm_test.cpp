// The histogram window as a widget: its controls, the chart it shows and the
// mouse wired to the range selection.
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include "display/histogram/frm_histogramm.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

TEST(FrmHistogramm, ShowsTheChartAndSelectsARangeWithTheMouse)
{
    ScopedProgram program;
    ScopedServices services;
    HistogrammDaten h;
    h.Bins.assign(65536, 0.0f);
    h.Resulution = 65535;
    h.MinPix = 0;
    h.MaxPix = 2000;
    h.Bins[0] = 5;
    h.Bins[2000] = 2000000; // a scale up to 10 million: its widest texts
    objHistogramm() = h;

    FrmHistogramm* w = openHistogramWindow("Histogramm von: a.fit");
    ASSERT_NE(w, nullptr);
    for (const char* name : {"cmdDisplayValue", "cmdMaxRange", "cmdSaveinFile", "cmdLogLinear"})
        EXPECT_NE(w->findChild<QPushButton*>(name), nullptr) << name;
    for (const char* name : {"lblRes0", "lblResulution", "lblSize", "lblHalbwertsbreite", "lblFrmCaption",
                             "lblMaxLog_1", "lblMaxLog_8"})
        EXPECT_NE(w->findChild<QLabel*>(name), nullptr) << name;
    EXPECT_NE(w->findChild<QStatusBar*>("StatusBar1"), nullptr);
    // 6200 x 3000 twips, but wide enough for its row of buttons and its scale beside the chart.
    EXPECT_GE(w->width(), 6200 / 15);
    EXPECT_EQ(w->height(), 3000 / 15);
    for (const char* name : {"cmdDisplayValue", "cmdMaxRange", "cmdSaveinFile", "cmdLogLinear"})
        EXPECT_TRUE(w->rect().contains(w->findChild<QPushButton*>(name)->geometry())) << name;
    int scaleTexts = 0;
    for (int i = 1; i <= 8; ++i) {
        const QLabel* scale = w->findChild<QLabel*>(QString("lblMaxLog_%1").arg(i));
        if (scale->x() < -100)
            continue; // above the scale's top: parked out of sight
        ++scaleTexts;
        EXPECT_GE(scale->x(), 0) << i;
        EXPECT_LT(scale->geometry().right(), w->image1()->x()) << i;
    }
    EXPECT_GE(scaleTexts, 3);
    EXPECT_EQ(w->findChild<QLabel*>("lblResulution")->text(), "2000");

    // 2000 bins in 1000 columns of 2 bins each.
    EXPECT_EQ(w->image1()->chart().size(), QSize(1000, 200));
    EXPECT_EQ(w->image1()->chart().pixel(0, 199), qRgb(255, 255, 255)); // the bar of bin 0, bottom row
    EXPECT_EQ(w->image1()->chart().pixel(5, 199), qRgb(0, 0, 0));

    QTest::mouseClick(w->findChild<QPushButton*>("cmdLogLinear"), Qt::LeftButton);
    EXPECT_EQ(w->findChild<QPushButton*>("cmdLogLinear")->text(), "Linear");

    QWidget* image = w->image1();
    const int width = image->width();
    QTest::mouseMove(image, QPoint(width / 4, 5));
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(width / 4, 5));
    QTest::mouseMove(image, QPoint(width * 3 / 4, 5));
    EXPECT_TRUE(w->logic().markerShown);
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(width * 3 / 4, 5));
    EXPECT_FALSE(w->logic().markerShown);
    EXPECT_NEAR(w->logic().rangeStart, 500, 20);
    EXPECT_NEAR(w->logic().rangeEnd, 1500, 20);
    EXPECT_EQ(w->findChild<QLabel*>("lblRes0")->text().toStdString(), std::to_string(w->logic().rangeStart));
    EXPECT_TRUE(w->findChild<QLabel*>("StatusBar1_1")->text().startsWith("Heligkeitswert:"));
    w->close();
}

} // namespace
} // namespace kov
