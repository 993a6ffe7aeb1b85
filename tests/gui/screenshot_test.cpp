// The scraper window drawn by a real X server (Xvfb): the captured window has the window's size
// and shows its text, at start and after a run against a loopback site, and the pictures are kept
// for a person to look at.
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QDir>
#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <optional>

#include "fixtures.hpp"
#include "loopback_server.hpp"
#include "scraper_window.hpp"
#include "scripted_desktop.hpp"

using namespace corvane;

namespace {

// The window as the X server shows it, once its first paint has arrived there.
QImage grab_painted(QWidget& root, int& colour_count) {
    QImage shot;
    QSet<QRgb> colours;
    // The colour count tells the caller whether the paint arrived in time.
    (void)QTest::qWaitFor(
        [&] {
            shot = root.screen()->grabWindow(root.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            colours.clear();
            for (int y = 0; y < shot.height(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
                for (int x = 0; x < shot.width(); ++x) {
                    colours.insert(line[x]);
                }
            }
            return colours.size() > 16;
        },
        5000);
    colour_count = static_cast<int>(colours.size());
    return shot;
}

// Share of pixels in `area` of the picture that are dark (text).
double dark_share(const QImage& shot, const QRect& area) {
    qsizetype dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            dark += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
        }
    }
    return static_cast<double>(dark) / (static_cast<double>(area.width()) * area.height());
}

}  // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void the_window_renders_at_its_size() {
        QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"),
                 "run under an X server with QT_QPA_PLATFORM=xcb");
        QWidget root;
        ScraperGUI gui(root, std::make_shared<testing::ScriptedDesktop>());
        gui.log(QStringLiteral("Run log line"));
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));

        // Grabbed from the X server until the first paint has arrived there.
        QImage shot;
        QSet<QRgb> colours;
        qsizetype dark = 0;
        const bool painted = QTest::qWaitFor(
            [&] {
                shot = root.screen()->grabWindow(root.winId()).toImage().convertToFormat(QImage::Format_RGB32);
                colours.clear();
                dark = 0;
                for (int y = 0; y < shot.height(); ++y) {
                    const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
                    for (int x = 0; x < shot.width(); ++x) {
                        colours.insert(line[x]);
                        dark += qGray(line[x]) < 96 ? 1 : 0;
                    }
                }
                return colours.size() > 16;
            },
            5000);
        QVERIFY(shot.save(QStringLiteral(CORVANE_SCREENSHOT_FILE)));
        QCOMPARE(shot.size(), QSize(700, 600));
        // Not blank: the window's background, the inputs' white and dark text in between.
        QVERIFY2(painted, qPrintable(QStringLiteral("%1 colours").arg(colours.size())));
        const double dark_share = static_cast<double>(dark) / (shot.width() * shot.height());
        QVERIFY2(dark_share > 0.002 && dark_share < 0.2, qPrintable(QString::number(dark_share)));

        // The run log fills the lower part: its middle is the text area's plain background.
        const QWidget* log = gui.output_text()->viewport();
        const QPoint middle = log->mapTo(&root, log->rect().center());
        QVERIFY(middle.y() > 300);
        QCOMPARE(QColor(shot.pixel(middle)), log->palette().color(QPalette::Base));
        // The status bar runs along the bottom edge.
        const QRect status(gui.status_bar()->mapTo(&root, QPoint(0, 0)), gui.status_bar()->size());
        QCOMPARE(status.bottom(), 599);
        QCOMPARE(status.width(), 700);
    }

    void the_window_after_a_run_shows_its_log() {
        testing::TemporaryFolder folder;
        const QString previous_folder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QString::fromStdString(folder.path().string())));
        testing::LoopbackServer site([](const testing::HttpExchange& request) {
            const bool second = request.target.find("pageNum=2") != std::string::npos;
            return testing::HttpReply(
                200, testing::listing_page(second ? std::vector{testing::course_row("20003", "3001")}
                                                  : std::vector{testing::course_row("20001", "1001"),
                                                                testing::course_row("20002", "2001")},
                                           2));
        });
        qputenv("CORVANE_SCHEDULE_SITE", QByteArray::fromStdString(site.base_url()));

        QWidget root;
        const auto desktop = std::make_shared<testing::ScriptedDesktop>();
        desktop->answer_yes = false;
        ScraperGUI gui(root, desktop);
        gui.subject_entry()->setText(QStringLiteral("GEOG, ENVS"));
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        gui.start_scraping();
        QVERIFY(QTest::qWaitFor([] { return ScraperGUI::running_workers() == 0; }, 15000));
        QCoreApplication::sendPostedEvents();
        QTRY_VERIFY(!gui.is_scraping());
        QVERIFY2(gui.status_bar()->text().startsWith(QStringLiteral("Success! ")), qPrintable(gui.status_bar()->text()));

        int colours = 0;
        const QImage shot = grab_painted(root, colours);
        QVERIFY(shot.save(QStringLiteral(CORVANE_SCREENSHOT_RUN_FILE)));
        QDir::setCurrent(previous_folder);
        qunsetenv("CORVANE_SCHEDULE_SITE");
        QCOMPARE(shot.size(), QSize(700, 600));
        QVERIFY2(colours > 16, qPrintable(QStringLiteral("%1 colours").arg(colours)));

        // The run log is filled from top to bottom with text.
        const QWidget* log = gui.output_text()->viewport();
        const QRect log_area(log->mapTo(&root, QPoint(0, 0)), log->size());
        const QRect top_half(log_area.topLeft(), QSize(log_area.width(), log_area.height() / 2));
        const QRect bottom_half(top_half.bottomLeft() + QPoint(0, 1), top_half.size());
        QVERIFY2(dark_share(shot, top_half) > 0.01, qPrintable(QString::number(dark_share(shot, top_half))));
        QVERIFY2(dark_share(shot, bottom_half) > 0.01, qPrintable(QString::number(dark_share(shot, bottom_half))));
    }
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
