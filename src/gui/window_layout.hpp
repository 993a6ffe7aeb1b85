// The scraper window's layout: which widget sits where, with its text, font and spacing. It
// builds the widgets only; what they do is wired by the window.
#pragma once

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace corvane {

// The Sign-in drop-down's choices.
inline constexpr const char* sign_in_none = "None";
inline constexpr const char* sign_in_firefox = "Firefox";
inline constexpr const char* sign_in_chromium = "Chromium";
inline constexpr const char* sign_in_cookie_file = "Cookie file…";

// The widgets a window works with; all are owned by the root widget they were built into.
struct WindowWidgets {
    QLineEdit* year_entry = nullptr;
    QComboBox* semester_combo = nullptr;
    QLineEdit* subject_entry = nullptr;
    QLineEdit* output_entry = nullptr;
    QPushButton* browse_button = nullptr;
    QComboBox* sign_in_combo = nullptr;  // sign_in_none, sign_in_firefox, sign_in_chromium, sign_in_cookie_file
    QLineEdit* cookie_file_entry = nullptr;
    QPushButton* cookie_browse_button = nullptr;
    QPushButton* scrape_button = nullptr;
    QPushButton* open_pages_button = nullptr;
    QPushButton* cancel_button = nullptr;
    QPushButton* report_button = nullptr;
    QLabel* progress_label = nullptr;
    QProgressBar* page_progress = nullptr;
    QPlainTextEdit* output_text = nullptr;
    QLabel* status_bar = nullptr;
};

// Fills `root` with the main frame (title, inputs, buttons, progress, run log) and the status bar
// below it, in the idle state.
WindowWidgets build_window_layout(QWidget& root);

}  // namespace corvane
