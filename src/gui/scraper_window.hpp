// The scraper window: year, semester, subject and output inputs, a run on a background worker,
// its run log, progress line, page bar and status bar, and the offer to open the page in the
// browser. Its layout, input checks and worker lifetime each live in their own file.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "cancellation.hpp"
#include "desktop.hpp"
#include "input_checks.hpp"
#include "window_layout.hpp"

class QSettings;
class QUrl;

namespace corvane {

class WorkerLink;

// The input texts a run works with, taken when it starts; later edits do not reach it.
struct RunInputs {
    QString year;         // as typed
    QString semester;     // the drop-down text, such as "Spring (01)"
    QString subject;      // as typed
    QString output;       // the page path as typed
    QString sign_in;      // the Sign-in drop-down's text
    QString cookie_file;  // the cookie file's path as typed (used with "Cookie file…")
};

// Where a run's records come from: the listing URLs of the subjects, or saved listing pages.
struct RunSources {
    std::vector<std::string> listing_urls;
    QStringList saved_pages;
};

class ScraperGUI : public QObject {
    Q_OBJECT

public:
    // Fills `root` (which must outlive this object) with the window's widgets. Dialogs and the
    // browser go through `desktop`. With a `memory`, the inputs start as it remembers them and
    // every run started stores them there; without one nothing is remembered.
    explicit ScraperGUI(QWidget& root, std::shared_ptr<Desktop> desktop = std::make_shared<SystemDesktop>(),
                        std::shared_ptr<QSettings> memory = nullptr);
    // Cancels a run still in progress; its worker finishes on its own without touching the window.
    ~ScraperGUI() override;
    ScraperGUI(const ScraperGUI&) = delete;
    ScraperGUI& operator=(const ScraperGUI&) = delete;

    // Appends the message and a line break to the run log and scrolls to its end.
    void log(const QString& message);
    // Sets the status bar text.
    void update_status(const QString& message);
    // "01", "02" or "03" from the semester drop-down.
    [[nodiscard]] QString get_semester_code() const;
    // Checks year and subjects and returns one listing URL per subject code of the input, in the
    // order typed; throws InputError with the first failed check. Scrape Courses runs these.
    [[nodiscard]] std::vector<std::string> build_urls() const;

    void start_scraping();
    // Asks for saved listing pages and, when some are chosen, makes the calendar from them.
    void open_saved_pages();
    // Asks for the calendar page's folder and name and puts the choice into the output input.
    void browse_output_file();
    // Asks for the cookie file and puts the choice into its input.
    void browse_cookie_file();
    void cancel_scraping();
    // Opens the page (a relative path is taken from the current folder) in the default browser.
    void open_html_file(const QString& file_name);
    void open_github_issues();

    [[nodiscard]] bool is_scraping() const { return is_scraping_; }
    // Run workers of this process whose thread has not ended yet, cancelled ones included.
    [[nodiscard]] static int running_workers();

    [[nodiscard]] QWidget& root() const { return root_; }
    [[nodiscard]] QLineEdit* year_entry() const { return widgets_.year_entry; }
    [[nodiscard]] QComboBox* semester_combo() const { return widgets_.semester_combo; }
    [[nodiscard]] QLineEdit* subject_entry() const { return widgets_.subject_entry; }
    [[nodiscard]] QLineEdit* output_entry() const { return widgets_.output_entry; }
    [[nodiscard]] QPushButton* browse_button() const { return widgets_.browse_button; }
    [[nodiscard]] QComboBox* sign_in_combo() const { return widgets_.sign_in_combo; }
    [[nodiscard]] QLineEdit* cookie_file_entry() const { return widgets_.cookie_file_entry; }
    [[nodiscard]] QPushButton* cookie_browse_button() const { return widgets_.cookie_browse_button; }
    [[nodiscard]] QPushButton* scrape_button() const { return widgets_.scrape_button; }
    [[nodiscard]] QPushButton* open_pages_button() const { return widgets_.open_pages_button; }
    [[nodiscard]] QPushButton* cancel_button() const { return widgets_.cancel_button; }
    [[nodiscard]] QPushButton* report_button() const { return widgets_.report_button; }
    [[nodiscard]] QLabel* progress_label() const { return widgets_.progress_label; }
    [[nodiscard]] QProgressBar* page_progress() const { return widgets_.page_progress; }
    [[nodiscard]] QPlainTextEdit* output_text() const { return widgets_.output_text; }
    [[nodiscard]] QLabel* status_bar() const { return widgets_.status_bar; }

private:
    class Run;

    void create_widgets();
    void recall_inputs();
    void remember_run_inputs(const RunInputs& inputs);
    [[nodiscard]] RunInputs current_inputs() const;
    void start_run(RunInputs inputs, RunSources sources);
    void set_running(bool running);
    void follow_sign_in_choice();
    void show_page_progress(int done, int total);
    void open_url(const QUrl& url);
    // One run, on its background worker: reads no widget, posts every change through the run.
    static void scrape(const Run& run);

    QWidget& root_;
    std::shared_ptr<Desktop> desktop_;
    std::shared_ptr<QSettings> memory_;
    std::shared_ptr<WorkerLink> link_;
    bool is_scraping_ = false;
    CancelFlag current_cancel_;
    WindowWidgets widgets_;
};

}  // namespace corvane
