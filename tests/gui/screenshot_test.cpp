// The scraper window drawn by a real X server (Xvfb): the captured window has the window's size
// and shows its text, and the picture is kept for a person to look at.
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <memory>

#include "scraper_window.hpp"
#include "scripted_desktop.hpp"

using namespace corvane;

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
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
