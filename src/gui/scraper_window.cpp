/*
 * Drives the scraper window, from the input fields to a finished calendar page. A button press
 * checks the inputs on the UI thread, start_run copies them into a Run, and scrape carries that
 * Run through the pipeline on a worker thread. The worker reaches the window only by posting
 * changes, which are dropped once the run's cancel flag is set. is_scraping_ and the widgets
 * therefore belong to the UI thread alone, and each run has its own cancel flag. A run that ends
 * without being cancelled posts finish to make the window idle, while cancel_scraping does that at
 * once.
 */
#include "scraper_window.hpp"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QUrl>
#include <QWidget>
#include <iostream>
#include <optional>
#include <system_error>
#include <utility>

#include "console_lines.hpp"
#include "course_scraper.hpp"
#include "remembered_inputs.hpp"
#include "run_log_sink.hpp"
#include "run_worker.hpp"
#include "scrape_pipeline.hpp"
#include "settings.hpp"

namespace corvane {

// One run as its worker sees it: its inputs and sources taken at the start, its own cancel flag,
// and the way back to the window.
class ScraperGUI::Run {
public:
    Run(RunInputs inputs, RunSources sources, CancelFlag cancel, std::shared_ptr<WorkerLink> link)
        : inputs(std::move(inputs)), sources(std::move(sources)), cancel(std::move(cancel)), link_(std::move(link)) {}

    // Ties the change to this run's own flag, so a late change from a cancelled run cannot show up
    // in the log of the run that followed it.
    void post(std::function<void(ScraperGUI&)> change) const { link_->post(cancel, std::move(change)); }

    void log(const QString& message) const {
        post([message](ScraperGUI& window) { window.log(message); });
    }
    void update_status(const QString& message) const {
        post([message](ScraperGUI& window) { window.update_status(message); });
    }
    void set_progress(const QString& message) const {
        post([message](ScraperGUI& window) { window.widgets_.progress_label->setText(message); });
    }
    void set_page_progress(int done, int total) const {
        post([done, total](ScraperGUI& window) { window.show_page_progress(done, total); });
    }
    // The run is over: back to idle (a cancelled run's Cancel has done this already).
    void finish() const {
        // Posted rather than set directly, because is_scraping_ is read and written on the UI
        // thread without a lock.
        post([](ScraperGUI& window) {
            window.is_scraping_ = false;
            window.set_running(false);
        });
    }

    RunInputs inputs;
    RunSources sources;
    CancelFlag cancel;

private:
    std::shared_ptr<WorkerLink> link_;
};

ScraperGUI::ScraperGUI(QWidget& root, std::shared_ptr<Desktop> desktop, std::shared_ptr<QSettings> memory)
    : root_(root),
      desktop_(std::move(desktop)),
      memory_(std::move(memory)),
      link_(std::make_shared<WorkerLink>(*this)) {
    root_.setWindowTitle(QStringLiteral("Corvane Course Calendar Scraper"));
    root_.resize(700, 600);
    is_scraping_ = false;
    create_widgets();
    // Comes after create_widgets because it writes into the fields, and because restoring the
    // sign-in choice relies on the connected signal to enable the cookie file input.
    recall_inputs();
}

ScraperGUI::~ScraperGUI() {
    // Closing ends the run too: its worker stops at the next chance and writes nothing.
    if (current_cancel_) {
        // The flag is shared with the worker, so setting it here still reaches a thread that
        // outlives this object.
        current_cancel_->store(true);
    }
    // Waits for a post in progress, so no worker is using the window pointer when the members are
    // destroyed.
    link_->disconnect();
}

void ScraperGUI::create_widgets() {
    widgets_ = build_window_layout(root_);
    connect(widgets_.scrape_button, &QPushButton::clicked, this, &ScraperGUI::start_scraping);
    connect(widgets_.open_pages_button, &QPushButton::clicked, this, &ScraperGUI::open_saved_pages);
    connect(widgets_.browse_button, &QPushButton::clicked, this, &ScraperGUI::browse_output_file);
    connect(widgets_.cancel_button, &QPushButton::clicked, this, &ScraperGUI::cancel_scraping);
    connect(widgets_.report_button, &QPushButton::clicked, this, &ScraperGUI::open_github_issues);
    connect(widgets_.cookie_browse_button, &QPushButton::clicked, this, &ScraperGUI::browse_cookie_file);
    // Fires only when the text changes. The layout starts on the first choice with the cookie file
    // input disabled, so the two agree before any signal.
    connect(widgets_.sign_in_combo, &QComboBox::currentTextChanged, this, &ScraperGUI::follow_sign_in_choice);
    // Return in any input is the same as pressing Scrape Courses.
    for (QLineEdit* entry : {widgets_.year_entry, widgets_.subject_entry, widgets_.output_entry}) {
        connect(entry, &QLineEdit::returnPressed, this, &ScraperGUI::start_scraping);
    }
}

void ScraperGUI::recall_inputs() {
    if (!memory_) {
        return;
    }
    // The namespace must be spelled out, since the member function of the same name hides the free
    // one.
    const RememberedInputs remembered = corvane::recall_inputs(*memory_);
    if (remembered.year) {
        widgets_.year_entry->setText(*remembered.year);
    }
    // Only one of the drop-down's own choices; anything else keeps the default.
    if (remembered.semester) {
        // findText gives -1 for a text the list does not hold, such as one stored before the
        // choices were reworded.
        if (const int index = widgets_.semester_combo->findText(*remembered.semester); index >= 0) {
            widgets_.semester_combo->setCurrentIndex(index);
        }
    }
    if (remembered.subjects) {
        widgets_.subject_entry->setText(*remembered.subjects);
    }
    // A blank path is passed over so that the default file name from the layout stays in the
    // field.
    if (remembered.output && !remembered.output->trimmed().isEmpty()) {
        widgets_.output_entry->setText(*remembered.output);
    }
    if (remembered.cookie_file) {
        widgets_.cookie_file_entry->setText(*remembered.cookie_file);
    }
    if (remembered.sign_in) {
        if (const int index = widgets_.sign_in_combo->findText(*remembered.sign_in); index >= 0) {
            // A change of index emits currentTextChanged, and follow_sign_in_choice then enables
            // or disables the cookie file input to match.
            widgets_.sign_in_combo->setCurrentIndex(index);
        }
    }
}

void ScraperGUI::follow_sign_in_choice() {
    // Compares the displayed text with the same constant the layout fills the list with, so the
    // order of the choices does not matter here.
    const bool cookie_file = widgets_.sign_in_combo->currentText() == QString::fromUtf8(sign_in_cookie_file);
    widgets_.cookie_file_entry->setEnabled(cookie_file);
    widgets_.cookie_browse_button->setEnabled(cookie_file);
}

void ScraperGUI::browse_cookie_file() {
    const QString typed = widgets_.cookie_file_entry->text().trimmed();
    // The dialog starts in the home folder when nothing is typed. Otherwise it starts at the typed
    // path, with a relative one taken from the current folder.
    const QString chosen =
        desktop_->choose_cookie_file(&root_, typed.isEmpty() ? QDir::homePath() : QFileInfo(typed).absoluteFilePath());
    // An empty answer means no file was chosen, and what was typed stays.
    if (!chosen.isEmpty()) {
        widgets_.cookie_file_entry->setText(QDir::toNativeSeparators(chosen));
    }
}

void ScraperGUI::remember_run_inputs(const RunInputs& inputs) {
    if (memory_) {
        // The values follow the member order of RememberedInputs. The nullopt stands at
        // saved_pages_folder, so the folder stored by open_saved_pages is left alone.
        remember_inputs(*memory_, {inputs.year, inputs.semester, inputs.subject, inputs.output, std::nullopt,
                                   inputs.sign_in, inputs.cookie_file});
    }
}

RunInputs ScraperGUI::current_inputs() const {
    // Filled by position, so the order here must stay that of the members of RunInputs.
    return {widgets_.year_entry->text(),   widgets_.semester_combo->currentText(), widgets_.subject_entry->text(),
            widgets_.output_entry->text(), widgets_.sign_in_combo->currentText(),  widgets_.cookie_file_entry->text()};
}

void ScraperGUI::log(const QString& message) {
    // textCursor returns a copy, so text is added at the end without moving the caret or selection
    // the user has in the log.
    QTextCursor end = widgets_.output_text->textCursor();
    end.movePosition(QTextCursor::End);
    // A line break inside the message also starts a new line: "\nYear: 2026" shows as an empty
    // line followed by the year.
    end.insertText(message + u'\n');
    QScrollBar* bar = widgets_.output_text->verticalScrollBar();
    // Read after the insertion, when the maximum already counts the new line.
    bar->setValue(bar->maximum());
}

void ScraperGUI::update_status(const QString& message) {
    widgets_.status_bar->setText(message);
}

QString ScraperGUI::get_semester_code() const {
    return semester_code_of(widgets_.semester_combo->currentText());
}

std::vector<std::string> ScraperGUI::build_urls() const {
    // The year is checked before the subjects, so when both are wrong the error shown is the one
    // about the year.
    const QString year = checked_year(widgets_.year_entry->text());
    std::vector<std::string> urls;
    for (const QString& code : checked_subject_codes(widgets_.subject_entry->text())) {
        // One URL for each code, all with the same year and semester: two codes such as GEOG and
        // CSCI give two listing URLs in that order.
        urls.push_back(listing_url_of(year, get_semester_code(), code));
    }
    return urls;
}

// Sets the buttons only. Callers change is_scraping_ beside it, and the two must agree, since the
// handlers test the flag and not the buttons.
void ScraperGUI::set_running(bool running) {
    widgets_.scrape_button->setEnabled(!running);
    widgets_.open_pages_button->setEnabled(!running);
    widgets_.cancel_button->setEnabled(running);
}

void ScraperGUI::show_page_progress(int done, int total) {
    QProgressBar* bar = widgets_.page_progress;
    // The range goes first because QProgressBar ignores a value outside it: page 3 of 7 would be
    // lost while the range is still the initial 0 to 1.
    bar->setRange(0, total);
    bar->setValue(done);
    bar->show();
}

void ScraperGUI::start_scraping() {
    // Disabling the button is not enough, because Return in an input field also leads here during
    // a run.
    if (is_scraping_) {
        return;
    }
    // The widgets are read here and in build_urls within one call on the UI thread, so the URLs
    // and the copied texts describe the same input.
    RunInputs inputs = current_inputs();
    RunSources sources;
    try {
        sources.listing_urls = build_urls();
        check_output_path(inputs.output);
        // Asked for before the run starts, and only with the cookie file choice; for the other
        // choices an empty path does not matter.
        if (inputs.sign_in == QString::fromUtf8(sign_in_cookie_file) && inputs.cookie_file.trimmed().isEmpty()) {
            throw InputError("Choose the cookie file with Browse… beside Sign-in (or choose another sign-in)");
        }
    } catch (const InputError& error) {
        desktop_->show_error(&root_, QStringLiteral("Input Error"), QString::fromStdString(error.what()));
        return;
    }
    start_run(std::move(inputs), std::move(sources));
}

void ScraperGUI::open_saved_pages() {
    if (is_scraping_) {
        return;
    }
    // Checked before the dialog: the pages are titled with the year, and written to the output.
    RunInputs inputs = current_inputs();
    try {
        // Only the exception matters here. The returned year is not needed, because scrape trims
        // the typed one itself.
        checked_year(inputs.year);
        check_output_path(inputs.output);
    } catch (const InputError& error) {
        desktop_->show_error(&root_, QStringLiteral("Input Error"), QString::fromStdString(error.what()));
        return;
    }
    // Used when nothing is remembered or the remembered folder is gone.
    QString folder = QDir::currentPath();
    if (memory_) {
        if (const auto remembered = corvane::recall_inputs(*memory_).saved_pages_folder;
            remembered && QDir(*remembered).exists()) {
            folder = *remembered;
        }
    }
    RunSources sources;
    sources.saved_pages = desktop_->choose_saved_pages(&root_, folder);
    // Nothing chosen: no run starts, and the window stays as it was.
    if (sources.saved_pages.isEmpty()) {
        return;
    }
    if (memory_) {
        RememberedInputs folder_only;
        // The folder of the first chosen page stands for them all. The other members stay empty,
        // so remember_inputs leaves their stored values alone.
        folder_only.saved_pages_folder = QFileInfo(sources.saved_pages.constFirst()).absolutePath();
        remember_inputs(*memory_, folder_only);
    }
    start_run(std::move(inputs), std::move(sources));
}

void ScraperGUI::browse_output_file() {
    // A blank field opens the dialog on the default file name in the current folder, as
    // absoluteFilePath resolves a relative name from there.
    const QString current =
        QFileInfo(widgets_.output_entry->text().trimmed().isEmpty() ? QString::fromLatin1(calendar_default_file)
                                                                    : widgets_.output_entry->text())
            .absoluteFilePath();
    const QString chosen = desktop_->choose_page_file(&root_, current);
    if (chosen.isEmpty()) {
        return;
    }
    widgets_.output_entry->setText(QDir::toNativeSeparators(chosen));
    // Stored at once, so the choice is remembered even if no run follows.
    if (memory_) {
        RememberedInputs output_only;
        output_only.output = widgets_.output_entry->text();
        remember_inputs(*memory_, output_only);
    }
}

void ScraperGUI::start_run(RunInputs inputs, RunSources sources) {
    // Done before the worker starts, so the inputs are kept however the run ends.
    remember_run_inputs(inputs);
    widgets_.output_text->clear();
    widgets_.page_progress->hide();
    is_scraping_ = true;
    set_running(true);
    update_status(QStringLiteral("Scraping in progress..."));
    widgets_.progress_label->setText(QStringLiteral("Starting scraper..."));

    // A new flag for each run. Clearing the old one instead would revive a cancelled worker that
    // has not ended yet.
    current_cancel_ = make_cancel_flag();
    try {
        // The lambda owns its Run, which keeps the inputs, the flag and the link alive for as long
        // as the worker needs them.
        start_worker([run = Run(std::move(inputs), std::move(sources), current_cancel_, link_)] { scrape(run); });
    } catch (const std::system_error& error) {
        // No worker exists to post finish, so the running state set above is undone here.
        is_scraping_ = false;
        set_running(false);
        update_status(QStringLiteral("Error occurred"));
        widgets_.progress_label->setText(QStringLiteral("❌ Error"));
        desktop_->show_error(&root_, QStringLiteral("Scraping Error"),
                             QStringLiteral("An error occurred:\n\n") + QString::fromLocal8Bit(error.what()));
    }
}

void ScraperGUI::cancel_scraping() {
    if (!is_scraping_) {
        return;
    }
    // Set on the UI thread, where posted changes test it. Changes already queued are dropped as
    // well, including the run's own finish, so this method has to restore the idle state itself.
    current_cancel_->store(true);
    is_scraping_ = false;
    // Written straight to the log, since a line posted through the cancelled run would be dropped.
    log(QStringLiteral("\n⚠️  Scraping cancelled by user"));
    update_status(QStringLiteral("Cancelled"));
    set_running(false);
    // The cancelled run's pages no longer count.
    widgets_.page_progress->hide();
}

namespace {

// The session a run fetches with, from the Sign-in drop-down.
CookieSource cookie_source_of(const RunInputs& inputs) {
    // Stays at its default for the choice without sign-in and for a text that matches none of the
    // constants.
    CookieSource source;
    if (inputs.sign_in == QString::fromUtf8(sign_in_firefox)) {
        source.kind = CookieSource::Kind::browser;
        source.browser.browser = Browser::firefox;
    } else if (inputs.sign_in == QString::fromUtf8(sign_in_chromium)) {
        source.kind = CookieSource::Kind::browser;
        source.browser.browser = Browser::chromium;
    } else if (inputs.sign_in == QString::fromUtf8(sign_in_cookie_file)) {
        source.kind = CookieSource::Kind::file;
        // encodeName turns the path into the bytes the file system uses for names, as the
        // calendar, course file and saved page paths are turned too.
        source.file = QFile::encodeName(inputs.cookie_file.trimmed()).toStdString();
    }
    return source;
}

std::vector<std::string> local_paths(const QStringList& paths) {
    std::vector<std::string> local;
    for (const QString& path : paths) {
        local.push_back(QFile::encodeName(path).toStdString());
    }
    return local;
}

}  // namespace

// Has four ways out. Success and failure fall through to finish at the bottom, an empty result
// calls finish itself, and a cancelled run returns without it because the window is idle already.
// Everything shown is posted in order, so the log lines appear in the window before the closing
// dialog.
void ScraperGUI::scrape(const Run& run) {
    const RunInputs& inputs = run.inputs;
    const RunSources& sources = run.sources;
    // Chosen pages decide the kind of run; the two callers of start_run each fill just one of the
    // two sources.
    const bool from_saved_pages = !sources.saved_pages.isEmpty();
    std::optional<QString> failure;
    try {
        for (const std::string& line : banner_lines(BannerLayout::run_log)) {
            run.log(QString::fromStdString(line));
        }
        run.log(QStringLiteral("\nYear: ") + inputs.year);
        run.log(QStringLiteral("Semester: ") + inputs.semester);
        if (from_saved_pages) {
            // Only the first page gets the line break, which sets the group off with one empty
            // line.
            QString prefix = QStringLiteral("\n");
            for (const QString& page : sources.saved_pages) {
                run.log(prefix + QStringLiteral("Saved page: ") + page);
                prefix.clear();
            }
        } else {
            // Upper case for display only; the URLs were built from the checked codes before the
            // run started.
            run.log(QStringLiteral("Subject: ") + inputs.subject.toUpper());
            QString prefix = QStringLiteral("\n");
            for (const std::string& url : sources.listing_urls) {
                run.log(prefix + QStringLiteral("URL: ") + QString::fromStdString(url));
                prefix.clear();
            }
        }
        run.log(QString());

        ScrapeRequest request;
        request.sources.listing_urls = sources.listing_urls;
        request.sources.saved_pages = local_paths(sources.saved_pages);
        const QString page_path = inputs.output;
        const QString course_path = course_file_path(page_path);
        request.calendar_page = QFile::encodeName(page_path).toStdString();
        request.course_file = QFile::encodeName(course_path).toStdString();
        // Trimmed here because the run holds the year as typed, spaces included.
        request.year = inputs.year.trimmed().toStdString();
        request.semester = semester_code_of(inputs.semester).toStdString();
        request.cookies = cookie_source_of(inputs);

        // The callbacks hold run by reference, which is sound because the sink is a local of this
        // function and run outlives it.
        RunLogSink sink(
            {[&run](const QString& line) { run.log(line); }, [&run](const QString& text) { run.set_progress(text); },
             [&run](int done, int total) { run.set_page_progress(done, total); }},
            std::cout);
        const ScrapeResult result = run_scrape_pipeline(request, sink, run.cancel);
        // Covers a cancel that the pipeline did not report by throwing Cancelled, so that no
        // success text or question follows.
        if (is_cancelled(run.cancel)) {
            return;
        }
        if (result.courses.empty()) {
            run.log(QStringLiteral("\n⚠️  WARNING: No courses found!"));
            run.log(from_saved_pages
                        ? QStringLiteral("   The saved pages hold no course listing.")
                        : QStringLiteral("   The subject code might be invalid or no courses are offered."));
            run.update_status(QStringLiteral("No courses found"));
            run.finish();
            return;
        }

        const QString count = QString::number(result.courses.size());
        run.update_status(QStringLiteral("Success! ") + count + QStringLiteral(" courses scraped"));
        run.set_progress(QStringLiteral("✅ Completed: ") + count + QStringLiteral(" courses found"));

        const QString question = QStringLiteral("Successfully scraped ") + count + QStringLiteral(" courses!\n\n") +
                                 QStringLiteral("Calendar saved to: ") + page_path +
                                 QStringLiteral("\n\nWould you like to open the calendar in your browser?");
        // The question opens on the UI thread and the worker does not wait for the answer. The
        // lambda keeps copies of both strings, since this function may have returned by then.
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
        // Catches whatever is left, because an exception leaving a thread's function ends the
        // whole process.
        failure = QStringLiteral("Unknown error");
    }
    if (failure) {
        run.log(QStringLiteral("\n❌ ERROR: ") + *failure);
        run.update_status(QStringLiteral("Error occurred"));
        run.set_progress(QStringLiteral("❌ Error"));
        // Copies the text, as failure is a local that may be gone when the dialog opens.
        run.post([message = *failure](ScraperGUI& window) {
            window.desktop_->show_error(&window.root_, QStringLiteral("Scraping Error"),
                                        QStringLiteral("An error occurred:\n\n") + message);
        });
    }
    run.finish();
}

void ScraperGUI::open_html_file(const QString& file_name) {
    // Made absolute first, because a file URL does not carry the current folder a relative path
    // depends on.
    open_url(QUrl::fromLocalFile(QFileInfo(file_name).absoluteFilePath()));
}

void ScraperGUI::open_github_issues() {
    open_url(QUrl(QString::fromStdString(current_settings().issue_tracker)));
}

void ScraperGUI::open_url(const QUrl& url) {
    // A refusal by the desktop is shown together with the address, so the user can open it by
    // hand.
    if (!desktop_->open_url(url)) {
        desktop_->show_error(&root_, QStringLiteral("Browser Error"),
                             QStringLiteral("Could not open a web browser for:\n\n") + url.toDisplayString());
    }
}

int ScraperGUI::running_workers() {
    return corvane::running_workers();
}

}  // namespace corvane
