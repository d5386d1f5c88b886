// The camera window's mini histogram: bar heights from the coarse histogram
// and the black-and-white rendering into Image2.
#include <stdexcept>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/mini_hist.h"
#include "core/settings/settings.h"
#include "frame/io/picture_files.h"
#include "tests/acquisition/camwindow/cam_fixture.h"

namespace kov::test {
namespace {

// Builds coarse histograms by hand and checks the chart made from them, first on its own and then
// through PaintMiniHist on a camera window. The chart test compares all 256 columns with expected
// heights. The window tests put a fake surface in place of the real preview; it notes the display
// settings during the call, because they are back at their earlier values once PaintMiniHist
// returns.
HistogrammDaten coarse(std::initializer_list<std::pair<int, float>> counts)
{
    HistogrammDaten h;
    // Indexes run from 0 to 256: the case with all pixels at 65535 puts its count into bin 256.
    h.Bins.assign(257, 0.0f);
    h.Resulution = 256;
    for (auto [bin, count] : counts)
        h.Bins[bin] = count;
    return h;
}

// Counts lit pixels from row 0 and then requires the rest of the column to be 0, so a bar with a
// hole fails instead of passing as a shorter one.
int32_t bar(const CCDFrame& chart, int32_t x)
{
    int32_t n = 0;
    while (n < chart.Height && chart.pixel(x, n) == 1.0f)
        ++n;
    for (int32_t y = n; y < chart.Height; ++y)
        EXPECT_EQ(chart.pixel(x, y), 0.0f) << "column " << x << " has a gap";
    return n;
}

TEST(MiniHistChart, BarHeights)
{
    struct Case {
        const char* name;
        HistogrammDaten h;
        std::vector<std::pair<int, int>> bars; // column, rows; every other column empty
    };
    // Bin b belongs to column b - 1, so bin 256 lands in column 255. The heights fit a logarithmic
    // scale on the fullest drawn bin: 10 beside 1000 gives 64 * log 10 / log 1000 = 21.3, so 21
    // rows, and a count of 1 gives 0. The million in bin 0 does not shrink the other bars.
    const Case cases[] = {
        {"all pixels 0: bin 0 is not drawn", coarse({{0, 4096}}), {}},
        {"all pixels 65535", coarse({{256, 4096}}), {{255, 64}}},
        {"1000 and 10", coarse({{100, 1000}, {50, 10}, {0, 1e6f}}), {{99, 64}, {49, 21}}},
        {"a single pixel gives no bar", coarse({{3, 100}, {7, 1}}), {{2, 64}}},
        {"fullest 1: nothing", coarse({{3, 1}, {9, 1}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CCDFrame chart = miniHistogramChart(c.h);
        ASSERT_EQ(chart.Width, 256);
        ASSERT_EQ(chart.Height, 64);
        EXPECT_EQ(chart.Max, 1.0f);
        EXPECT_EQ(chart.Min, 0.0f);
        EXPECT_EQ(chart.ColTable, "S");
        for (int32_t x = 0; x < 256; ++x) {
            int expected = 0;
            for (auto [col, rows] : c.bars)
                if (col == x)
                    expected = rows;
            EXPECT_EQ(bar(chart, x), expected) << "column " << x;
        }
    }
}

struct FakePreview : PreviewSurface {
    std::vector<CCDFrame> charts;
    std::string colTable;
    // Starts at the opposite of the expected value, like rangeMode, so a render call that never
    // came cannot pass.
    bool inverse = true;
    int32_t rangeMode = -1;
    bool fail = false;
    void render(CCDFrame&, bool) override {}
    void saveBitmap(const std::string&, bool) override {}
    void renderMiniHistogram(CCDFrame& chart) override
    {
        colTable = settings().ColTable;
        inverse = settings().Inverse;
        rangeMode = pictureDisplayLink().DisplayRange;
        if (fail)
            throw std::runtime_error("kein Bild");
        charts.push_back(chart);
    }
};

class MiniHist : public CamTest {
protected:
    MiniHist()
    {
        // These three values differ from the ones used for rendering, so both the switch and the
        // return are visible.
        settings().ColTable = "E";
        settings().Inverse = true;
        pictureDisplayLink().DisplayRange = 1;
        objHistogramm() = coarse({{100, 1000}});
    }
    void expectSettingsBack()
    {
        EXPECT_EQ(settings().ColTable, "E");
        EXPECT_TRUE(settings().Inverse);
        EXPECT_EQ(pictureDisplayLink().DisplayRange, 1);
    }
    CamWindow w;
    FakePreview preview;
};

TEST_F(MiniHist, RendersInBlackAndWhiteAndRestoresTheDisplaySettings)
{
    w.surface = &preview;
    PaintMiniHist(w);
    ASSERT_EQ(preview.charts.size(), 1u);
    EXPECT_EQ(bar(preview.charts[0], 99), 64);
    EXPECT_EQ(preview.colTable, "S");
    EXPECT_FALSE(preview.inverse);
    EXPECT_EQ(preview.rangeMode, 0);
    expectSettingsBack();

    // Headless: nothing to draw into, nothing changed.
    w.surface = nullptr;
    PaintMiniHist(w);
    expectSettingsBack();
}

TEST_F(MiniHist, ARenderingErrorShowsTheErrorBoxAndStillRestores)
{
    preview.fail = true;
    w.surface = &preview;
    services.ui().expectMsgBoxContaining("PaintMiniHist", MsgResult::Ok);
    PaintMiniHist(w);
    expectSettingsBack();
}

} // namespace
} // namespace kov::test
