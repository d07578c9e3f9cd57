// What the chart draws: each series in its own colour, sized as its cells say; the clipboard.
#include "platform/chart/MSChart.h"
#include "platform/runtime/Error.h"
#include "tests/chart/ChartScene.h"
#include <QApplication>
#include <QClipboard>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTextDocumentFragment>
#include <QWindow>
#include <QtDataVisualization/Q3DBars>
#include <QtDataVisualization/QBar3DSeries>
#include <gtest/gtest.h>

using chart::MSChart;

namespace {

struct Paint {
    long pixels = 0;
    double meanY = 0;
};

// The pixels of the series' colour and how high they stand on average.
Paint PaintOf(const QImage& image, int series) {
    const QColor want = chart::SeriesColor(series);
    Paint p;
    double ySum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                    std::abs(c.blue() - want.blue()) <
                24)
                ++p.pixels, ySum += y;
        }
    p.meanY = p.pixels ? ySum / double(p.pixels) : 0;
    return p;
}

class ChartPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(420, 320);
        chart.Move(0, 0, 6000, 4500);
        host.show();
    }
    QWidget host;
    MSChart chart{&host};
};

} // namespace

TEST_F(ChartPictureTest, EverySeriesShowsInItsColourAsLargeAsItsCells) {
    struct Case {
        int type;
        QString grid;
        bool byArea; // else: by height
    };
    // Series 2 holds the larger cells, except for the areas, where the later series covers the earlier.
    const QString secondLarger = "\tOne\tTwo\r\nX\t10\t30\r\nY\t10\t30\r\n";
    const QString firstLarger = "\tOne\tTwo\r\nX\t30\t10\r\nY\t30\t10\r\n";
    const std::vector<Case> cases{
        {1, secondLarger, true},
        {0, secondLarger, true},
        {5, firstLarger, true},
        {4, firstLarger, true},
        {14, "\tOne\tTwo\r\nX\t10\t30\r\n", true},
        {3, secondLarger, false},
        {2, secondLarger, false},
        {7, secondLarger, false},
        {6, secondLarger, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        chart.SetGridText(c.grid);
        chart.SetChartType(c.type);
        EXPECT_FALSE(chart.Showing3D()); // no OpenGL offscreen: the 2D type of the same name
        EXPECT_EQ(chart.ChartType(), c.type);
        const QImage picture = chart.Picture().toImage();
        const Paint one = PaintOf(picture, 1), two = PaintOf(picture, 2);
        EXPECT_GT(one.pixels, 20);
        EXPECT_GT(two.pixels, 20);
        const bool firstIsLarger = c.grid == firstLarger;
        if (c.byArea)
            EXPECT_EQ(one.pixels > two.pixels, firstIsLarger) << one.pixels << " " << two.pixels;
        else
            EXPECT_LT(two.meanY, one.meanY); // the larger values stand higher
    }
}

TEST_F(ChartPictureTest, TheValueAxisReadsAsTheProgramWritesNumbers) {
    struct Case {
        const char* what;
        int type;
        QString cells;      // one row
        QStringList labels; // from the bottom up
    };
    const std::vector<Case> cases{
        {"amounts owed",
         chart::VtChChartType2dArea,
         "182000\t95000",
         {"0", "50,000", "100,000", "150,000", "200,000"}},
        {"as bars",
         chart::VtChChartType2dBar,
         "182000\t95000",
         {"0", "50,000", "100,000", "150,000", "200,000"}},
        {"a 3D type drawn flat",
         chart::VtChChartType3dBar,
         "182000\t95000",
         {"0", "50,000", "100,000", "150,000", "200,000"}},
        {"an average", chart::VtChChartType2dStep, "14250.5\t3000", {"0", "5,000", "10,000", "15,000"}},
        {"millions", chart::VtChChartType2dLine, "1234567\t1", {"0", "500,000", "1,000,000", "1,500,000"}},
        {"up to 2.5", chart::VtChChartType2dLine, "2.5\t1", {"0", "1", "2", "3"}},
        {"below one", chart::VtChChartType2dArea, "0.45\t0.1", {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5"}},
        {"negative", chart::VtChChartType2dBar, "-30\t45", {"-40", "-20", "0", "20", "40", "60"}},
        {"negative below one",
         chart::VtChChartType3dLine,
         "-0.3\t0.6",
         {"-0.4", "-0.2", "0.0", "0.2", "0.4", "0.6"}},
        {"nothing owed", chart::VtChChartType2dBar, "0\t0", {"0", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chart.SetGridText("\tOne\tTwo\r\nX\t" + c.cells + "\r\n");
        chart.SetChartType(c.type);
        EXPECT_EQ(chartscene::ValueAxisLabels(chart), c.labels);
    }
}

// However narrow the chart, the value axis takes the room its labels need and shows each whole.
TEST_F(ChartPictureTest, TheValueAxisShowsWholeLabelsAtEveryWidth) {
    const QStringList labels{"0", "50,000", "100,000", "150,000", "200,000"};
    chart.SetGridText("\tOne\tTwo\r\nX\t182000\t95000\r\n");
    for (int type : {chart::VtChChartType2dBar, chart::VtChChartType2dLine}) {
        chart.SetChartType(type);
        for (int width : {6000, 3000, 2250, 1800, 1500}) {
            SCOPED_TRACE(QString("type %1, %2 twips").arg(type).arg(width).toStdString());
            chart.Move(0, 0, width, 4500);
            EXPECT_EQ(chartscene::ValueAxisLabels(chart), labels);
        }
    }
}

// However many entries, however long their names and however narrow the chart, every legend entry
// shows whole above the plot; the window places the legend across the chart as wide as it was then.
TEST_F(ChartPictureTest, EveryLegendEntryShowsWholeAboveThePlot) {
    struct Case {
        const char* what;
        QStringList names;
        int width;    // twips
        int placedAt; // the chart's width when the legend was placed
    };
    const QStringList actions{"Friendly Reminder", "Overdue Notice", "Second Notice", "Final Notice",
                              "Collection Warning"};
    QStringList bands;
    for (int from = 0; from < 360; from += 30)
        bands << QString("%1 - %2").arg(from).arg(from + 29);
    const std::vector<Case> cases{
        {"five actions", actions, 6000, 6000},
        {"five actions, narrowed after", actions, 3000, 6000},
        {"five actions, widened after", actions, 6000, 2250},
        {"twelve bands", bands, 6000, 6000},
        {"twelve bands, narrow", bands, 2700, 2700},
        {"a name wider than the chart",
         {"Final Demand Before Proceedings In The County Court", "Paid"},
         2250,
         2250},
    };
    chart.SetShowLegend(true);
    chart.legend().locationType = chart::VtChLocationTypeCustom;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString grid, cells;
        for (const QString& name : c.names)
            grid += "\t" + name, cells += "\t10";
        chart.SetGridText(grid + "\r\nX" + cells + "\r\n");
        chart.SetChartType(chart::VtChChartType2dBar);
        chart.Move(0, 0, c.placedAt, 4500);
        chart.SetLegendRect(QRect(0, 0, c.placedAt, c.names.size() > 5 ? 1000 : 500));
        chart.Move(0, 0, c.width, 4500);
        EXPECT_EQ(chartscene::EntriesNotShownWhole(chart, c.names), QStringList());
    }
}

TEST_F(ChartPictureTest, CopyGivesAPngOfTheChartAndTheGridAsTextWhichPastesBack) {
    chart.SetGridText("\tOne\tTwo\r\nX\t1\t2\r\n");
    chart.SetChartType(chart::VtChChartType2dBar);
    chart.EditCopy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat("image/png"));
    QImage png;
    ASSERT_TRUE(png.loadFromData(data->data("image/png"), "PNG"));
    EXPECT_EQ(png.size(), chart.Picture().size());
    EXPECT_GT(PaintOf(png, 2).pixels, 20);
    EXPECT_EQ(data->text(), chart.GridText());

    MSChart other(&host);
    other.EditPaste();
    EXPECT_EQ(other.GridText(), chart.GridText());
    QApplication::clipboard()->setText("not\ta\ngrid");
    EXPECT_THROW(other.EditPaste(), platform::Error);
    EXPECT_EQ(other.GridText(), chart.GridText());
}

// Where the picture shows the series' colour, in the chart's own coordinates.
QPoint SpotOf(const QImage& image, int series) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == chart::SeriesColor(series))
                return {x, y};
    return {-1, -1};
}

TEST_F(ChartPictureTest, ClickingABarPicksItsSeriesTheLegendItselfAndTheMarginTheChart) {
    chart.SetGridText("\tOne\tTwo\r\nX\t10\t5\r\nY\t20\t30\r\n"); // series 2 stands highest in row 2
    chart.SetChartType(chart::VtChChartType2dBar);
    int point = 0, plot = 0, background = 0, legend = 0;
    chart.PointPicked = [&](int s) { point = s; };
    chart.PlotPicked = [&] { ++plot; };
    chart.ChartPicked = [&] { ++background; };
    chart.LegendPicked = [&] { ++legend; };
    const QPoint bar = SpotOf(chart.Picture().toImage(), 2);
    ASSERT_GE(bar.x(), 0);
    QWidget* viewport = chart.widget()->findChild<QGraphicsView*>()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFrom(chart.widget(), bar));
    QCoreApplication::processEvents();
    EXPECT_EQ(point, 2);
    EXPECT_EQ(chart.Data(), "30"); // the bar clicked is the current cell
    EXPECT_EQ(plot + background, 0);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(2, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(background, 1);
    chart.SetShowLegend(true);
    const QPoint box = SpotOf(chart.Picture().toImage(), 2); // the legend stands above the bars
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFrom(chart.widget(), box));
    QCoreApplication::processEvents();
    EXPECT_EQ(legend, 1);
    EXPECT_EQ(plot, 0);
    EXPECT_EQ(background, 1); // the legend claimed the click
}

TEST_F(ChartPictureTest, PicksRaiseTheirEventsWithTheSeries) {
    int point = 0, series = 0, plot = 0;
    chart.PointPicked = [&](int s) { point = s; };
    chart.SeriesPicked = [&](int s) { series = s; };
    chart.PlotPicked = [&] { ++plot; };
    chart.Picked(MSChart::Pick::Point, 2);
    chart.Picked(MSChart::Pick::Series, 3);
    chart.Picked(MSChart::Pick::Plot);
    chart.Picked(MSChart::Pick::Axis); // nobody listens: nothing happens
    EXPECT_EQ(point, 2);
    EXPECT_EQ(series, 3);
    EXPECT_EQ(plot, 1);
}

// Run under a virtual display (ctest's Chart3DUnderXvfb); skipped where no OpenGL context can be made.
class Chart3DTest : public ChartPictureTest {
protected:
    void SetUp() override {
        if (!chart::OpenGLAvailable())
            GTEST_SKIP() << "no OpenGL context on this display";
        ChartPictureTest::SetUp();
    }
};

TEST_F(Chart3DTest, ThreeDTypesDrawAsBarsOfTheirSeriesColours) {
    chart.SetGridText("\tOne\tTwo\r\nX\t10\t30\r\nY\t20\t5\r\n");
    for (int type : {0, 2, 4, 6}) {
        SCOPED_TRACE(type);
        chart.SetChartType(type);
        const QImage picture = chart.Picture().toImage();
        EXPECT_TRUE(chart.Showing3D());
        EXPECT_EQ(chart.ChartType(), type);
        // Lit bars shade their colour: look for the series' hue.
        long red = 0, blue = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y).toHsv();
                if (c.saturation() < 120 || c.value() < 60)
                    continue;
                red += (c.hue() <= 10 || c.hue() >= 350) ? 1 : 0;
                blue += std::abs(c.hue() - chart::SeriesColor(2).hue()) <= 10 ? 1 : 0;
            }
        EXPECT_GT(red, 50);
        EXPECT_GT(blue, 50);
    }
}

// The 3D view's value axis is labelled as the flat one.
TEST_F(Chart3DTest, TheValueAxisReadsAsTheProgramWritesNumbers) {
    chart.SetGridText("\tOne\tTwo\r\nX\t182000\t95000\r\n");
    chart.SetChartType(chart::VtChChartType3dBar);
    chart.Picture();
    ASSERT_TRUE(chart.Showing3D());
    QObject* axis = nullptr;
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->inherits("Q3DBars"))
            axis = window->property("valueAxis").value<QObject*>();
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->property("labels").toStringList(),
              QStringList({"0", "50,000", "100,000", "150,000", "200,000"}));
}

// A click on a bar makes its row and series the current cell, and the bar shows beside it the text the
// window gives the tool tip then (the pointer over the 3D view shows no tool tip).
TEST_F(Chart3DTest, ABarClickedShowsTheTipOfItsOwnCell) {
    chart.SetGridText("\tOne\tTwo\r\nX\t10\t5\r\nY\t20\t10987.68\r\n");
    chart.SetChartType(chart::VtChChartType3dBar);
    chart.PointPicked = [&](int series) {
        chart.SetColumn(series);
        chart.SetToolTipText(chart.Data());
    };
    chart.Picture();
    ASSERT_TRUE(chart.Showing3D());
    QBar3DSeries* second = nullptr;
    for (QWindow* window : QGuiApplication::allWindows())
        if (auto* bars = qobject_cast<Q3DBars*>(window))
            for (QBar3DSeries* series : bars->seriesList())
                if (series->name() == "Two")
                    second = series;
    ASSERT_NE(second, nullptr);
    second->setSelectedBar(QPoint(1, 0)); // as the user's click on it selects it
    EXPECT_EQ(chart.Row(), 2);
    EXPECT_EQ(chart.ToolTipText(), "10987.68");
    chart.Picture(); // the graph writes the label as it draws it
    EXPECT_EQ(second->itemLabel(), "10987.68");
}

// Count of the solid boxes of exactly the series' colour: a legend's colour box; lit bars shade theirs.
int SolidBoxesOf(const QImage& image, int series, int side = 6) {
    const QColor want = chart::SeriesColor(series);
    int boxes = 0;
    for (int y = 0; y + side <= image.height(); y += side)
        for (int x = 0; x + side <= image.width(); x += side) {
            bool solid = true;
            for (int dy = 0; dy < side && solid; ++dy)
                for (int dx = 0; dx < side && solid; ++dx)
                    solid = image.pixelColor(x + dx, y + dy) == want;
            boxes += solid ? 1 : 0;
        }
    return boxes;
}

// With the legend ticked the 3D chart shows each series' colour box and name above the bars, as the flat
// chart does; unticked, none.
TEST_F(Chart3DTest, TheLegendShowsEachSeriesColourAndName) {
    chart.SetGridText("\tOne\tTwo &amp; more\r\nX\t10\t30\r\nY\t20\t5\r\n");
    chart.SetChartType(chart::VtChChartType3dBar);
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        chart.SetShowLegend(shown);
        const QImage picture = chart.Picture().toImage();
        ASSERT_TRUE(chart.Showing3D());
        for (int series : {1, 2}) {
            SCOPED_TRACE(series);
            EXPECT_EQ(SolidBoxesOf(picture, series) > 0, shown);
        }
        QString names;
        for (QLabel* label : chart.widget()->findChildren<QLabel*>())
            if (label->isVisibleTo(chart.widget()))
                names += QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        EXPECT_EQ(names.contains("One") && names.contains("Two &amp; more"), shown) << names.toStdString();
    }
}

// The picture's pixels in its outer band of `band` pixels that differ from its corner's colour.
int MarksAtTheEdges(const QImage& image, int band) {
    const QColor background = image.pixelColor(0, 0);
    int marks = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool edge = x < band || y < band || x >= image.width() - band || y >= image.height() - band;
            marks += edge && image.pixelColor(x, y) != background ? 1 : 0;
        }
    return marks;
}

// At any size, from a small window to a wide maximised one or a tall one, the whole graph with its labels
// stays inside the chart: a blank band runs round the picture.
TEST_F(Chart3DTest, TheWholeGraphFitsTheChartAtAnySize) {
    chart.SetGridText("\tOne\tTwo\r\nJan\t182000\t15000\r\nFeb\t95000\t120000\r\n");
    chart.SetChartType(chart::VtChChartType3dBar);
    for (QSize size : {QSize(400, 300), QSize(1090, 630), QSize(1250, 420), QSize(300, 520)}) {
        SCOPED_TRACE(size.width());
        host.resize(size);
        chart.Move(0, 0, size.width() * 15, size.height() * 15);
        const QImage picture = chart.Picture().toImage();
        ASSERT_TRUE(chart.Showing3D());
        EXPECT_EQ(picture.size(), size);
        EXPECT_EQ(MarksAtTheEdges(picture, 4), 0);
    }
}
