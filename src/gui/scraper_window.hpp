// The scraper window: year, semester, subject and output inputs, a run on a background worker,
// its run log, progress line and status bar, and the offer to open the page in the browser.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <stdexcept>
#include <string>

#include "cancellation.hpp"
#include "desktop.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace corvane {

// An input that stops a run before it starts; the message is shown to the user as it is.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The input texts a run works with, taken when it starts; later edits do not reach it.
struct RunInputs {
    QString year;      // as typed
    QString semester;  // the drop-down text, such as "Spring (01)"
    QString subject;   // as typed
    QString output;    // the page path as typed
};

// The code between the first "(" and the next ")" of a semester choice: "Fall (03)" gives "03".
QString semester_code_of(const QString& semester_text);

// The course file written beside a page: every ".html" of the page path becomes ".json". A path
// without ".html" gets ".json" appended, so the page never overwrites the course file.
QString course_file_path(const QString& page_path);

class ScraperGUI : public QObject {
    Q_OBJECT

public:
    // Fills `root` (which must outlive this object) with the window's widgets. Dialogs and the
    // browser go through `desktop`.
    explicit ScraperGUI(QWidget& root, std::shared_ptr<Desktop> desktop = std::make_shared<SystemDesktop>());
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
    // Checks the inputs and returns the listing URL; throws InputError with the first failed check.
    [[nodiscard]] std::string build_url() const;

    void start_scraping();
    void cancel_scraping();
    // Opens the page (a relative path is taken from the current folder) in the default browser.
    void open_html_file(const QString& file_name);
    void open_github_issues();

    [[nodiscard]] bool is_scraping() const { return is_scraping_; }
    // Run workers of this process whose thread has not ended yet, cancelled ones included.
    [[nodiscard]] static int running_workers();

    [[nodiscard]] QWidget& root() const { return root_; }
    [[nodiscard]] QLineEdit* year_entry() const { return year_entry_; }
    [[nodiscard]] QComboBox* semester_combo() const { return semester_combo_; }
    [[nodiscard]] QLineEdit* subject_entry() const { return subject_entry_; }
    [[nodiscard]] QLineEdit* output_entry() const { return output_entry_; }
    [[nodiscard]] QPushButton* scrape_button() const { return scrape_button_; }
    [[nodiscard]] QPushButton* cancel_button() const { return cancel_button_; }
    [[nodiscard]] QPushButton* report_button() const { return report_button_; }
    [[nodiscard]] QLabel* progress_label() const { return progress_label_; }
    [[nodiscard]] QPlainTextEdit* output_text() const { return output_text_; }
    [[nodiscard]] QLabel* status_bar() const { return status_bar_; }

private:
    struct Link;
    class Run;

    void create_widgets();
    void set_running(bool running);
    void open_url(const QUrl& url);
    // One run, on its background worker: reads no widget, posts every change through the run.
    static void scrape(const Run& run);

    QWidget& root_;
    std::shared_ptr<Desktop> desktop_;
    std::shared_ptr<Link> link_;
    bool is_scraping_ = false;
    CancelFlag current_cancel_;

    QLineEdit* year_entry_ = nullptr;
    QComboBox* semester_combo_ = nullptr;
    QLineEdit* subject_entry_ = nullptr;
    QLineEdit* output_entry_ = nullptr;
    QPushButton* scrape_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    QPushButton* report_button_ = nullptr;
    QLabel* progress_label_ = nullptr;
    QPlainTextEdit* output_text_ = nullptr;
    QLabel* status_bar_ = nullptr;
};

}  // namespace corvane
