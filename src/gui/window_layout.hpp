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

// The widgets a window works with; all are owned by the root widget they were built into.
struct WindowWidgets {
    QLineEdit* year_entry = nullptr;
    QComboBox* semester_combo = nullptr;
    QLineEdit* subject_entry = nullptr;
    QLineEdit* output_entry = nullptr;
    QPushButton* browse_button = nullptr;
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
