// What the window's tests share: a window with a scripted desktop and, when asked, an isolated
// settings file; waiting for runs; listing addresses; the files a run left in a folder.
#pragma once

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "console_lines.hpp"
#include "scraper_window.hpp"
#include "scripted_desktop.hpp"

namespace corvane::testing {

inline constexpr int run_timeout_ms = 15000;

// The line of 70 equals signs that frames the run log's blocks.
inline const QString rule = QString::fromUtf8(block_rule.data(), static_cast<qsizetype>(block_rule.size()));

// The path and query of a subject's listing URL for a term ("202601").
inline std::string listing_target(const std::string& term, const std::string& subject) {
    return "/mod/pws/courses.cfm?campId=1&termId=" + term + "&subjId=" + subject;
}

struct Window {
    // `memory`: the settings the window remembers its inputs in; none remembers nothing.
    explicit Window(std::shared_ptr<QSettings> memory = nullptr)
        : gui(std::make_unique<ScraperGUI>(*root, desktop, std::move(memory))) {}

    std::shared_ptr<ScriptedDesktop> desktop = std::make_shared<ScriptedDesktop>();
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    std::unique_ptr<ScraperGUI> gui;

    [[nodiscard]] QString log() const { return gui->output_text()->toPlainText(); }
    [[nodiscard]] QString status() const { return gui->status_bar()->text(); }
    [[nodiscard]] QString progress() const { return gui->progress_label()->text(); }
    [[nodiscard]] QString page_bar() const {
        return gui->page_progress()->isVisibleTo(root.get()) ? gui->page_progress()->text() : QString();
    }
    [[nodiscard]] bool idle() const {
        return !gui->is_scraping() && gui->scrape_button()->isEnabled() && gui->open_pages_button()->isEnabled() &&
               !gui->cancel_button()->isEnabled();
    }
    [[nodiscard]] bool running() const {
        return gui->is_scraping() && !gui->scrape_button()->isEnabled() && !gui->open_pages_button()->isEnabled() &&
               gui->cancel_button()->isEnabled();
    }
    void type(QLineEdit* entry, const QString& text) const { entry->setText(text); }
    void press(QPushButton* button) const { QTest::mouseClick(button, Qt::LeftButton); }
};

// Waits until every worker has ended and everything they posted has been carried out.
inline bool all_runs_over() {
    const bool ended = QTest::qWaitFor([] { return ScraperGUI::running_workers() == 0; }, run_timeout_ms);
    QCoreApplication::sendPostedEvents();
    return ended;
}

inline QStringList files_in(const std::filesystem::path& folder) {
    QStringList names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            names << QString::fromStdString(std::filesystem::relative(entry.path(), folder).string());
        }
    }
    names.sort();
    return names;
}

}  // namespace corvane::testing
