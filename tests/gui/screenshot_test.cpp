// The scraper window drawn by a real X server (Xvfb): the captured window has the window's size
// and shows its text, at start and after a run against a loopback site, and the pictures are kept
// for a person to look at.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "fixtures.hpp"
#include "loopback_server.hpp"
#include "scraper_window.hpp"
#include "scripted_desktop.hpp"

using namespace corvane;

namespace {

int colour_count(const QImage& shot) {
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            colours.insert(line[x]);
        }
    }
    return static_cast<int>(colours.size());
}

// The window as the X server shows it, grabbed again until `shown` holds for the picture or ten seconds
// pass. Paints reach the server in their own time, later still on a busy machine, so a picture taken at
// once may lack the last lines written; the caller's checks then name what is missing.
template <typename Shown>
QImage grab_when(QWidget& root, Shown shown) {
    QImage shot;
    (void)QTest::qWaitFor(
        [&] {
            shot = root.screen()->grabWindow(root.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            return colour_count(shot) > 16 && shown(shot);
        },
        10000);
    return shot;
}

// Whether `area` of the picture holds ink: a pixel clearly darker or lighter than `background`.
// Any font draws some, so this holds whatever face the machine picks for the text.
bool holds_ink(const QImage& shot, const QRect& area, const QColor& background) {
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (std::abs(qGray(shot.pixel(x, y)) - qGray(background.rgb())) > 64) {
                return true;
            }
        }
    }
    return false;
}

// The log's lines that the viewport shows whole, as (text, strip of the window across the viewport).
struct ShownLine {
    QString text;
    QRect strip;
};

std::vector<ShownLine> shown_lines(QPlainTextEdit& log, const QWidget& root) {
    std::vector<ShownLine> lines;
    const QWidget* viewport = log.viewport();
    for (QTextBlock block = log.document()->firstBlock(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        const QRect caret = log.cursorRect(cursor);
        if (caret.top() < 0 || caret.bottom() >= viewport->height()) {
            continue;
        }
        const QRect strip(viewport->mapTo(&root, QPoint(0, caret.top())), QSize(viewport->width(), caret.height()));
        lines.push_back({block.text(), strip});
    }
    return lines;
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

        // Every label that has text holds ink, and the log's lines hold ink where they have text.
        const QColor window_colour = root.palette().color(QPalette::Window);
        const QColor paper = gui.output_text()->palette().color(QPalette::Base);
        std::vector<std::pair<QString, QRect>> labels;
        for (const QLabel* label : root.findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().trimmed().isEmpty()) {
                labels.emplace_back(label->objectName(), QRect(label->mapTo(&root, QPoint(0, 0)), label->size()));
            }
        }
        const std::vector<ShownLine> lines = shown_lines(*gui.output_text(), root);
        const QImage shot = grab_when(root, [&](const QImage& picture) {
            return std::all_of(labels.begin(), labels.end(),
                               [&](const auto& label) { return holds_ink(picture, label.second, window_colour); }) &&
                   std::all_of(lines.begin(), lines.end(), [&](const ShownLine& line) {
                       return holds_ink(picture, line.strip, paper) == !line.text.isEmpty();
                   });
        });
        QVERIFY(shot.save(QStringLiteral(CORVANE_SCREENSHOT_FILE)));
        QCOMPARE(shot.size(), QSize(700, 600));
        // Not blank: the window's background, the inputs' white and text in between.
        const int colours = colour_count(shot);
        QVERIFY2(colours > 16, qPrintable(QStringLiteral("%1 colours").arg(colours)));
        for (const auto& [name, area] : labels) {
            QVERIFY2(holds_ink(shot, area, window_colour), qPrintable(name));
        }
        QVERIFY(labels.size() >= 4);
        int log_lines = 0;
        for (const ShownLine& line : lines) {
            QCOMPARE(holds_ink(shot, line.strip, paper), !line.text.isEmpty());
            log_lines += line.text.isEmpty() ? 0 : 1;
        }
        QCOMPARE(log_lines, 1);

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
            return testing::HttpReply(200,
                                      testing::listing_page(second ? std::vector{testing::course_row("20003", "3001")}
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
        QVERIFY2(gui.status_bar()->text().startsWith(QStringLiteral("Success! ")),
                 qPrintable(gui.status_bar()->text()));

        // The run log is filled from top to bottom with text: every line it shows that has text holds ink
        // (counted by lines, not pixels, so the face and size of the font do not matter), and the lines
        // shown run from the log's top to its bottom.
        const QWidget* log = gui.output_text()->viewport();
        const QRect log_area(log->mapTo(&root, QPoint(0, 0)), log->size());
        const QColor paper = log->palette().color(QPalette::Base);
        const std::vector<ShownLine> lines = shown_lines(*gui.output_text(), root);
        const QImage shot = grab_when(root, [&](const QImage& picture) {
            return std::all_of(lines.begin(), lines.end(), [&](const ShownLine& line) {
                return line.text.trimmed().isEmpty() || holds_ink(picture, line.strip, paper);
            });
        });
        QVERIFY(shot.save(QStringLiteral(CORVANE_SCREENSHOT_RUN_FILE)));
        QDir::setCurrent(previous_folder);
        qunsetenv("CORVANE_SCHEDULE_SITE");
        QCOMPARE(shot.size(), QSize(700, 600));
        const int colours = colour_count(shot);
        QVERIFY2(colours > 16, qPrintable(QStringLiteral("%1 colours").arg(colours)));

        int written = 0;
        int top = log_area.bottom();
        int bottom = log_area.top();
        for (const ShownLine& line : lines) {
            if (line.text.trimmed().isEmpty()) {
                continue;
            }
            ++written;
            QVERIFY2(holds_ink(shot, line.strip, paper), qPrintable(QStringLiteral("no ink in: ") + line.text));
            top = std::min(top, line.strip.top());
            bottom = std::max(bottom, line.strip.bottom());
        }
        QVERIFY2(written >= 5, qPrintable(QStringLiteral("%1 lines with text shown").arg(written)));
        QVERIFY2(top < log_area.top() + log_area.height() / 4, qPrintable(QString::number(top - log_area.top())));
        QVERIFY2(bottom > log_area.bottom() - log_area.height() / 4,
                 qPrintable(QString::number(log_area.bottom() - bottom)));
    }
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
