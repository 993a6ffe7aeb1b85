#include "scraper_window.hpp"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "calendar_page.hpp"
#include "course_scraper.hpp"
#include "settings.hpp"

namespace corvane {

// What the window shares with its workers. A worker may outlive the window (closing the window
// does not wait for the site), so it reaches the window only through this, under the lock.
struct ScraperGUI::Link {
    std::mutex mutex;
    ScraperGUI* window = nullptr;  // cleared when the window goes
};

// One run as its worker sees it: the URL, the inputs taken at the start, its own cancel flag.
class ScraperGUI::Run {
public:
    Run(std::string url, RunInputs inputs, CancelFlag cancel, std::shared_ptr<Link> link)
        : url(std::move(url)), inputs(std::move(inputs)), cancel(std::move(cancel)), link_(std::move(link)) {}

    // Hands a change to the UI thread, where it is carried out in the order posted, unless this
    // run has been cancelled by then; nothing is delivered once the window has gone.
    void post(std::function<void(ScraperGUI&)> change) const {
        const std::lock_guard lock(link_->mutex);
        ScraperGUI* window = link_->window;
        if (window == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            window,
            [window, flag = cancel, change = std::move(change)] {
                if (!is_cancelled(flag)) {
                    change(*window);
                }
            },
            Qt::QueuedConnection);
    }

    void log(const QString& message) const {
        post([message](ScraperGUI& window) { window.log(message); });
    }
    void update_status(const QString& message) const {
        post([message](ScraperGUI& window) { window.update_status(message); });
    }
    void set_progress(const QString& message) const {
        post([message](ScraperGUI& window) { window.progress_label_->setText(message); });
    }
    // The run is over: back to idle (a cancelled run's Cancel has done this already).
    void finish() const {
        post([](ScraperGUI& window) {
            window.is_scraping_ = false;
            window.set_running(false);
        });
    }

    std::string url;
    RunInputs inputs;
    CancelFlag cancel;

private:
    std::shared_ptr<Link> link_;
};

namespace {

const QString rule(70, u'=');

std::atomic<int> live_workers{0};

// The run log: a read-only, word-wrapping text area whose preferred size is given in characters
// and lines of its own font.
class RunLog : public QPlainTextEdit {
public:
    RunLog(int columns, int lines) : columns_(columns), lines_(lines) {}

    [[nodiscard]] QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        const int frame = 2 * frameWidth() + 2 * static_cast<int>(document()->documentMargin());
        return {metrics.averageCharWidth() * columns_ + frame + verticalScrollBar()->sizeHint().width(),
                metrics.lineSpacing() * lines_ + frame};
    }

private:
    int columns_;
    int lines_;
};

QFont arial(int points, bool bold = false) {
    QFont font(QStringLiteral("Arial"), points, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QLabel* make_label(const QString& text, const QFont& font, const QString& name) {
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setObjectName(name);
    return label;
}

QLabel* make_hint(const QString& text, const QString& name) {
    QLabel* hint = make_label(text, arial(8), name);
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, QColor(u"gray"));
    hint->setPalette(palette);
    return hint;
}

// Wide enough for `characters` average characters of the widget's font.
int width_of_characters(const QWidget& widget, int characters) {
    return QFontMetrics(widget.font()).averageCharWidth() * characters;
}

enum class Stick { west, across, centre, fill };

// Puts the widget into a grid cell with space around it (outside the widget, as padding) and
// the given placement inside the cell.
void place(QGridLayout& grid, QWidget* widget, int row, int column, int column_span, Stick stick, QMargins pad) {
    auto* cell = new QHBoxLayout;
    cell->setContentsMargins(pad);
    cell->setSpacing(0);
    switch (stick) {
        case Stick::west:
            cell->addWidget(widget);
            cell->addStretch(1);
            break;
        case Stick::centre:
            cell->addStretch(1);
            cell->addWidget(widget);
            cell->addStretch(1);
            break;
        case Stick::across:
        case Stick::fill:
            cell->addWidget(widget, 1);
            break;
    }
    grid.addLayout(cell, row, column, 1, column_span);
}

bool is_four_ascii_digits(const QString& text) {
    return text.size() == 4 && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Every character but ASCII letters and digits as %XX of its UTF-8 bytes, so typed text cannot
// add parameters to the listing URL.
std::string url_safe(const QString& text) {
    return QUrl::toPercentEncoding(text, QByteArray(), QByteArrayLiteral("-._~")).toStdString();
}

}  // namespace

QString semester_code_of(const QString& semester_text) {
    const auto open = semester_text.indexOf(u'(');
    if (open < 0) {
        return {};
    }
    const auto close = semester_text.indexOf(u')', open + 1);
    if (close < 0) {
        return {};
    }
    return semester_text.mid(open + 1, close - open - 1);
}

QString course_file_path(const QString& page_path) {
    static const QString page_extension = QStringLiteral(".html");
    if (!page_path.contains(page_extension)) {
        return page_path + QStringLiteral(".json");
    }
    QString path = page_path;
    return path.replace(page_extension, QStringLiteral(".json"));
}

ScraperGUI::ScraperGUI(QWidget& root, std::shared_ptr<Desktop> desktop)
    : root_(root), desktop_(std::move(desktop)), link_(std::make_shared<Link>()) {
    link_->window = this;
    root_.setWindowTitle(QStringLiteral("Corvane Course Calendar Scraper"));
    root_.resize(700, 600);
    is_scraping_ = false;
    create_widgets();
}

ScraperGUI::~ScraperGUI() {
    // Closing ends the run too: its worker stops at the next chance and writes nothing.
    if (current_cancel_) {
        current_cancel_->store(true);
    }
    const std::lock_guard lock(link_->mutex);
    link_->window = nullptr;
}

void ScraperGUI::create_widgets() {
    auto* window_layout = new QVBoxLayout(&root_);
    window_layout->setContentsMargins(0, 0, 0, 0);
    window_layout->setSpacing(0);

    auto* main_frame = new QWidget;
    main_frame->setObjectName(QStringLiteral("main_frame"));
    auto* grid = new QGridLayout(main_frame);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(0);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(9, 1);
    window_layout->addWidget(main_frame, 1);

    const QFont field_font = arial(10);
    // A little room right of each field label keeps "Subject Code:" off its input.
    const QMargins field_pad(0, 5, 8, 5);
    const QMargins input_pad(0, 0, 10, 0);

    place(*grid, make_label(QStringLiteral("🎓 Corvane Course Calendar Scraper"), arial(16, true), QStringLiteral("title_label")),
          0, 0, 3, Stick::centre, QMargins(0, 0, 0, 20));

    place(*grid, make_label(QStringLiteral("Year:"), field_font, QStringLiteral("year_label")), 1, 0, 1, Stick::west,
          field_pad);
    year_entry_ = new QLineEdit(QStringLiteral("2026"));
    year_entry_->setObjectName(QStringLiteral("year_entry"));
    year_entry_->setMinimumWidth(width_of_characters(*year_entry_, 20));
    place(*grid, year_entry_, 1, 1, 1, Stick::across, input_pad);
    place(*grid, make_hint(QStringLiteral("(4-digit year, e.g., 2026)"), QStringLiteral("year_hint")), 1, 2, 1,
          Stick::west, QMargins(5, 0, 0, 0));

    place(*grid, make_label(QStringLiteral("Semester:"), field_font, QStringLiteral("semester_label")), 2, 0, 1,
          Stick::west, field_pad);
    semester_combo_ = new QComboBox;
    semester_combo_->setObjectName(QStringLiteral("semester_combo"));
    semester_combo_->setEditable(false);
    semester_combo_->addItems({QStringLiteral("Spring (01)"), QStringLiteral("Summer (02)"), QStringLiteral("Fall (03)")});
    semester_combo_->setCurrentIndex(0);
    semester_combo_->setMinimumWidth(width_of_characters(*semester_combo_, 20));
    place(*grid, semester_combo_, 2, 1, 1, Stick::across, input_pad);

    place(*grid, make_label(QStringLiteral("Subject Code:"), field_font, QStringLiteral("subject_label")), 3, 0, 1,
          Stick::west, field_pad);
    subject_entry_ = new QLineEdit(QStringLiteral("GEOG"));
    subject_entry_->setObjectName(QStringLiteral("subject_entry"));
    subject_entry_->setMinimumWidth(width_of_characters(*subject_entry_, 20));
    place(*grid, subject_entry_, 3, 1, 1, Stick::across, input_pad);
    place(*grid, make_hint(QStringLiteral("(e.g., GEOG, CSCI, MATH, PSYC)"), QStringLiteral("subject_hint")), 4, 1, 1,
          Stick::west, QMargins(0, 0, 0, 10));

    place(*grid, make_label(QStringLiteral("Output File:"), field_font, QStringLiteral("output_file_label")), 5, 0, 1,
          Stick::west, field_pad);
    output_entry_ = new QLineEdit(QString::fromLatin1(calendar_default_file));
    output_entry_->setObjectName(QStringLiteral("output_entry"));
    output_entry_->setMinimumWidth(width_of_characters(*output_entry_, 20));
    place(*grid, output_entry_, 5, 1, 1, Stick::across, input_pad);

    auto* button_row = new QWidget;
    button_row->setObjectName(QStringLiteral("button_row"));
    auto* buttons = new QHBoxLayout(button_row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);  // 5 pixels on each side of every button
    scrape_button_ = new QPushButton(QStringLiteral("Scrape Courses"));
    scrape_button_->setObjectName(QStringLiteral("scrape_button"));
    cancel_button_ = new QPushButton(QStringLiteral("Cancel"));
    cancel_button_->setObjectName(QStringLiteral("cancel_button"));
    cancel_button_->setEnabled(false);
    report_button_ = new QPushButton(QStringLiteral("Report Issue"));
    report_button_->setObjectName(QStringLiteral("report_button"));
    for (QPushButton* button : {scrape_button_, cancel_button_, report_button_}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    place(*grid, button_row, 6, 0, 3, Stick::centre, QMargins(5, 20, 5, 20));

    progress_label_ = make_label(QString(), field_font, QStringLiteral("progress_label"));
    // Keeps its line while empty, so the log does not jump when the first progress text appears.
    progress_label_->setMinimumHeight(QFontMetrics(field_font).height());
    place(*grid, progress_label_, 7, 0, 3, Stick::centre, QMargins(0, 0, 0, 10));

    place(*grid, make_label(QStringLiteral("Output:"), arial(10, true), QStringLiteral("output_label")), 8, 0, 1,
          Stick::west, QMargins(0, 10, 0, 5));

    auto* run_log = new RunLog(60, 15);
    output_text_ = run_log;
    output_text_->setObjectName(QStringLiteral("output_text"));
    QFont log_font(QStringLiteral("Courier"), 9);
    log_font.setStyleHint(QFont::TypeWriter);
    output_text_->setFont(log_font);
    output_text_->setReadOnly(true);
    output_text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    output_text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    output_text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    output_text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    place(*grid, output_text_, 9, 0, 3, Stick::fill, QMargins());

    status_bar_ = new QLabel(QStringLiteral("Ready"));
    status_bar_->setObjectName(QStringLiteral("status_bar"));
    status_bar_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_bar_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status_bar_->setContentsMargins(2, 1, 2, 1);
    window_layout->addWidget(status_bar_);

    connect(scrape_button_, &QPushButton::clicked, this, &ScraperGUI::start_scraping);
    connect(cancel_button_, &QPushButton::clicked, this, &ScraperGUI::cancel_scraping);
    connect(report_button_, &QPushButton::clicked, this, &ScraperGUI::open_github_issues);
    // Return in any input is the same as pressing Scrape Courses.
    for (QLineEdit* entry : {year_entry_, subject_entry_, output_entry_}) {
        connect(entry, &QLineEdit::returnPressed, this, &ScraperGUI::start_scraping);
    }
}

void ScraperGUI::log(const QString& message) {
    QTextCursor end = output_text_->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(message + u'\n');
    output_text_->verticalScrollBar()->setValue(output_text_->verticalScrollBar()->maximum());
}

void ScraperGUI::update_status(const QString& message) {
    status_bar_->setText(message);
}

QString ScraperGUI::get_semester_code() const {
    return semester_code_of(semester_combo_->currentText());
}

std::string ScraperGUI::build_url() const {
    const QString year = year_entry_->text().trimmed();
    const QString semester_code = get_semester_code();
    const QString subject = subject_entry_->text().toUpper().trimmed();

    if (year.isEmpty()) {
        throw InputError("Year is required");
    }
    if (!is_four_ascii_digits(year)) {
        throw InputError("Year must be a 4-digit number (e.g., 2026)");
    }
    if (const int number = year.toInt(); number < 2000 || number > 2099) {
        throw InputError("Year must be between 2000 and 2099");
    }
    if (subject.isEmpty()) {
        throw InputError("Subject code is required");
    }
    return listing_url(current_settings().schedule_site, (year + semester_code).toStdString(), url_safe(subject));
}

void ScraperGUI::set_running(bool running) {
    scrape_button_->setEnabled(!running);
    cancel_button_->setEnabled(running);
}

void ScraperGUI::start_scraping() {
    if (is_scraping_) {
        return;
    }
    RunInputs inputs{year_entry_->text(), semester_combo_->currentText(), subject_entry_->text(), output_entry_->text()};
    std::string url;
    try {
        url = build_url();
        // Without a page name the run would fetch everything and then have nowhere to write it.
        if (inputs.output.trimmed().isEmpty()) {
            throw InputError("Output file is required");
        }
    } catch (const InputError& error) {
        desktop_->show_error(&root_, QStringLiteral("Input Error"), QString::fromStdString(error.what()));
        return;
    }

    output_text_->clear();
    is_scraping_ = true;
    set_running(true);
    update_status(QStringLiteral("Scraping in progress..."));
    progress_label_->setText(QStringLiteral("Starting scraper..."));

    current_cancel_ = make_cancel_flag();
    Run run(std::move(url), std::move(inputs), current_cancel_, link_);
    try {
        ++live_workers;
        // Detached: a run waiting for the site never holds up closing the window.
        std::thread([run = std::move(run)] {
            struct Ended {
                ~Ended() { --live_workers; }
            } const ended;
            scrape(run);
        }).detach();
    } catch (const std::system_error& error) {
        --live_workers;
        is_scraping_ = false;
        set_running(false);
        update_status(QStringLiteral("Error occurred"));
        progress_label_->setText(QStringLiteral("❌ Error"));
        desktop_->show_error(&root_, QStringLiteral("Scraping Error"),
                             QStringLiteral("An error occurred:\n\n") + QString::fromLocal8Bit(error.what()));
    }
}

void ScraperGUI::cancel_scraping() {
    if (!is_scraping_) {
        return;
    }
    current_cancel_->store(true);
    is_scraping_ = false;
    log(QStringLiteral("\n⚠️  Scraping cancelled by user"));
    update_status(QStringLiteral("Cancelled"));
    set_running(false);
}

void ScraperGUI::scrape(const Run& run) {
    const RunInputs& inputs = run.inputs;
    std::optional<QString> failure;
    try {
        run.log(rule);
        run.log(QStringLiteral("🎓 CORVANE COURSE CALENDAR SCRAPER"));
        run.log(rule);
        run.log(QStringLiteral("\nYear: ") + inputs.year);
        run.log(QStringLiteral("Semester: ") + inputs.semester);
        run.log(QStringLiteral("Subject: ") + inputs.subject.toUpper());
        run.log(QStringLiteral("\nURL: ") + QString::fromStdString(run.url));
        run.log(QString());

        // The scraper's own lines, the failure guidance among them, go to standard output.
        CourseScraper::Options options;
        options.cancel = run.cancel;
        CourseScraper scraper(run.url, std::nullopt, options);
        run.log(QStringLiteral("Starting scrape..."));
        run.log(QString());
        run.set_progress(QStringLiteral("Fetching data from Corvane..."));

        const std::vector<Course> courses = scraper.scrape();
        if (is_cancelled(run.cancel)) {
            return;
        }
        if (courses.empty()) {
            run.log(QStringLiteral("\n⚠️  WARNING: No courses found!"));
            run.log(QStringLiteral("   The subject code might be invalid or no courses are offered."));
            run.update_status(QStringLiteral("No courses found"));
            run.finish();
            return;
        }

        run.set_progress(QStringLiteral("Generating calendar..."));
        const QString page_path = inputs.output;
        const QString course_path = course_file_path(page_path);
        throw_if_cancelled(run.cancel);
        scraper.save_to_json(course_path.toStdString());
        run.log(QStringLiteral("\n✓ Saved raw data to: ") + course_path);
        throw_if_cancelled(run.cancel);
        generate_html_calendar(courses, page_path.toStdString(), inputs.year.trimmed().toStdString(),
                               semester_code_of(inputs.semester).toStdString());
        run.log(QStringLiteral("✓ Calendar saved to: ") + page_path);

        const QString count = QString::number(courses.size());
        run.log(QStringLiteral("\n") + rule);
        run.log(QStringLiteral("✅ SUCCESS!"));
        run.log(QStringLiteral("   📊 ") + count + QStringLiteral(" courses"));
        run.log(QStringLiteral("   📅 ") + page_path);
        run.log(rule);
        run.update_status(QStringLiteral("Success! ") + count + QStringLiteral(" courses scraped"));
        run.set_progress(QStringLiteral("✅ Completed: ") + count + QStringLiteral(" courses found"));

        const QString question = QStringLiteral("Successfully scraped ") + count + QStringLiteral(" courses!\n\n") +
                                 QStringLiteral("Calendar saved to: ") + page_path +
                                 QStringLiteral("\n\nWould you like to open the calendar in your browser?");
        run.post([question, page_path](ScraperGUI& window) {
            if (window.desktop_->ask_yes_no(&window.root_, QStringLiteral("Success"), question)) {
                window.open_html_file(page_path);
            }
        });
    } catch (const Cancelled&) {
        return;
    } catch (const std::exception& error) {
        failure = QString::fromStdString(error.what());
    } catch (...) {
        failure = QStringLiteral("Unknown error");
    }
    if (failure) {
        run.log(QStringLiteral("\n❌ ERROR: ") + *failure);
        run.update_status(QStringLiteral("Error occurred"));
        run.set_progress(QStringLiteral("❌ Error"));
        run.post([message = *failure](ScraperGUI& window) {
            window.desktop_->show_error(&window.root_, QStringLiteral("Scraping Error"),
                                        QStringLiteral("An error occurred:\n\n") + message);
        });
    }
    run.finish();
}

void ScraperGUI::open_html_file(const QString& file_name) {
    open_url(QUrl::fromLocalFile(QFileInfo(file_name).absoluteFilePath()));
}

void ScraperGUI::open_github_issues() {
    open_url(QUrl(QString::fromStdString(current_settings().issue_tracker)));
}

void ScraperGUI::open_url(const QUrl& url) {
    if (!desktop_->open_url(url)) {
        desktop_->show_error(&root_, QStringLiteral("Browser Error"),
                             QStringLiteral("Could not open a web browser for:\n\n") + url.toDisplayString());
    }
}

int ScraperGUI::running_workers() {
    return live_workers.load();
}

}  // namespace corvane
