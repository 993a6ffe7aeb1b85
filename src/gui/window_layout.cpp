/*
 * Builds the window's widgets and arranges them, without connecting any signals. An outer column
 * holds the main frame above the status bar, and the main frame is a grid of three columns for
 * label, input and extras. The place helper puts each widget into a grid cell with its own
 * padding, so the grid itself has no spacing. The returned struct only points at the widgets the
 * window works with later; through the layouts they become children of root, which deletes them.
 * The initial states set here match an idle window with no run started.
 */
#include "window_layout.hpp"

#include <QBoxLayout>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include "course_scraper.hpp"

namespace corvane {

namespace {

// The run log: a read-only, word-wrapping text area whose preferred size is given in characters
// and lines of its own font.
class RunLog : public QPlainTextEdit {
public:
    RunLog(int columns, int lines) : columns_(columns), lines_(lines) {}

    // Computed from the current font on each call, so a font set after construction counts. With
    // characters 7 pixels wide, 60 columns need 420 pixels, plus the frame and the scroll bar.
    [[nodiscard]] QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // Both sides of the border and of the document margin: a border of 1 and a margin of 4
        // give 10 pixels.
        const int frame = 2 * frameWidth() + 2 * static_cast<int>(document()->documentMargin());
        // The scroll bar's width is added because it takes room from the text; without it fewer
        // than the wanted columns would fit.
        return {metrics.averageCharWidth() * columns_ + frame + verticalScrollBar()->sizeHint().width(),
                metrics.lineSpacing() * lines_ + frame};
    }

private:
    int columns_;
    int lines_;
};

QFont arial(int points, bool bold = false) {
    QFont font(QStringLiteral("Arial"), points, bold ? QFont::Bold : QFont::Normal);
    // Makes Qt pick another sans-serif font where Arial is not installed.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QLabel* make_label(const QString& text, const QFont& font, const QString& name) {
    // Created without a parent; adding it to the layout of the window gives it one, and with that
    // an owner.
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setObjectName(name);
    return label;
}

QLabel* make_hint(const QString& text, const QString& name) {
    QLabel* hint = make_label(text, arial(8), name);
    // A copy of the label's palette with just the text colour changed, so the other colours still
    // follow the desktop's theme.
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, QColor(u"gray"));
    hint->setPalette(palette);
    return hint;
}

QLineEdit* make_entry(const QString& text, const QString& name) {
    auto* entry = new QLineEdit(text);
    entry->setObjectName(name);
    // Room for about 20 average characters. It is a minimum, so a wider window can still stretch
    // the field.
    entry->setMinimumWidth(QFontMetrics(entry->font()).averageCharWidth() * 20);
    return entry;
}

QPushButton* make_button(const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    // In a dialog, Qt would otherwise let Return press an auto-default button.
    button->setAutoDefault(false);
    return button;
}

// How a widget sits in its cell: at the left, centred, or over the full width. The names across
// and fill lead to the same placement.
enum class Stick { west, across, centre, fill };

// Puts the widget into a grid cell with space around it (outside the widget, as padding) and
// the given placement inside the cell.
void place(QGridLayout& grid, QWidget* widget, int row, int column, int column_span, Stick stick, QMargins pad) {
    // The inner row carries the padding, so cells of one grid can differ in it. The grid takes
    // ownership of the row when it is added.
    auto* cell = new QHBoxLayout;
    cell->setContentsMargins(pad);
    cell->setSpacing(0);
    switch (stick) {
        case Stick::west:
            cell->addWidget(widget);
            // The stretch takes the spare width, which keeps the widget at its own size on the
            // left.
            cell->addStretch(1);
            break;
        case Stick::centre:
            // Equal stretches share the spare width: a widget 100 wide in a cell of 300 gets 100
            // on each side.
            cell->addStretch(1);
            cell->addWidget(widget);
            cell->addStretch(1);
            break;
        case Stick::across:
        case Stick::fill: cell->addWidget(widget, 1); break;
    }
    grid.addLayout(cell, row, column, 1, column_span);
}

}  // namespace

WindowWidgets build_window_layout(QWidget& root) {
    WindowWidgets w;
    // Passing root installs the layout on it, so root must not have one already.
    auto* window_layout = new QVBoxLayout(&root);
    window_layout->setContentsMargins(0, 0, 0, 0);
    window_layout->setSpacing(0);

    auto* main_frame = new QWidget;
    main_frame->setObjectName(QStringLiteral("main_frame"));
    auto* grid = new QGridLayout(main_frame);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(0);
    // Spare width goes to the input column; labels and hints keep their size.
    grid->setColumnStretch(1, 1);
    // Row 10 holds the run log, which takes the spare height. Moving the log to another row means
    // changing this number too.
    grid->setRowStretch(10, 1);
    window_layout->addWidget(main_frame, 1);

    const QFont field_font = arial(10);
    // A little room right of each field label keeps "Subject Code:" off its input.
    const QMargins field_pad(0, 5, 8, 5);
    const QMargins input_pad(0, 0, 10, 0);
    const QMargins hint_pad(5, 0, 0, 0);

    place(
        *grid,
        make_label(QStringLiteral("🎓 Corvane Course Calendar Scraper"), arial(16, true), QStringLiteral("title_label")),
        0, 0, 3, Stick::centre, QMargins(0, 0, 0, 20));

    place(*grid, make_label(QStringLiteral("Year:"), field_font, QStringLiteral("year_label")), 1, 0, 1, Stick::west,
          field_pad);
    w.year_entry = make_entry(QStringLiteral("2026"), QStringLiteral("year_entry"));
    place(*grid, w.year_entry, 1, 1, 1, Stick::across, input_pad);
    place(*grid, make_hint(QStringLiteral("(4-digit year, e.g., 2026)"), QStringLiteral("year_hint")), 1, 2, 1,
          Stick::west, hint_pad);

    place(*grid, make_label(QStringLiteral("Semester:"), field_font, QStringLiteral("semester_label")), 2, 0, 1,
          Stick::west, field_pad);
    w.semester_combo = new QComboBox;
    w.semester_combo->setObjectName(QStringLiteral("semester_combo"));
    w.semester_combo->setEditable(false);
    // These texts are more than labels: semester_code_of gets the code from them, and a remembered
    // choice is found again by its exact text.
    w.semester_combo->addItems(
        {QStringLiteral("Spring (01)"), QStringLiteral("Summer (02)"), QStringLiteral("Fall (03)")});
    w.semester_combo->setCurrentIndex(0);
    w.semester_combo->setMinimumWidth(QFontMetrics(w.semester_combo->font()).averageCharWidth() * 20);
    place(*grid, w.semester_combo, 2, 1, 1, Stick::across, input_pad);

    place(*grid, make_label(QStringLiteral("Subject Code:"), field_font, QStringLiteral("subject_label")), 3, 0, 1,
          Stick::west, field_pad);
    w.subject_entry = make_entry(QStringLiteral("GEOG"), QStringLiteral("subject_entry"));
    w.subject_entry->setToolTip(QStringLiteral("One or more subject codes, separated by commas or spaces"));
    place(*grid, w.subject_entry, 3, 1, 1, Stick::across, input_pad);
    place(*grid, make_hint(QStringLiteral("(e.g., GEOG, CSCI, MATH, PSYC)"), QStringLiteral("subject_hint")), 4, 1, 1,
          Stick::west, QMargins(0, 0, 0, 10));

    place(*grid, make_label(QStringLiteral("Output File:"), field_font, QStringLiteral("output_file_label")), 5, 0, 1,
          Stick::west, field_pad);
    w.output_entry = make_entry(QString::fromLatin1(calendar_default_file), QStringLiteral("output_entry"));
    place(*grid, w.output_entry, 5, 1, 1, Stick::across, input_pad);
    w.browse_button = make_button(QStringLiteral("Browse…"), QStringLiteral("browse_button"));
    w.browse_button->setToolTip(QStringLiteral("Choose the folder and name of the calendar page"));
    place(*grid, w.browse_button, 5, 2, 1, Stick::west, hint_pad);

    // The signed-in session the listings are fetched with: none, a browser's, or a cookie file's.
    place(*grid, make_label(QStringLiteral("Sign-in:"), field_font, QStringLiteral("sign_in_label")), 6, 0, 1,
          Stick::west, field_pad);
    // Groups the drop-down and the cookie file field, so that both fit into the single input
    // column of the grid.
    auto* sign_in_box = new QWidget;
    auto* sign_in_row = new QHBoxLayout(sign_in_box);
    sign_in_row->setContentsMargins(0, 0, 0, 0);
    sign_in_row->setSpacing(6);
    w.sign_in_combo = new QComboBox;
    w.sign_in_combo->setObjectName(QStringLiteral("sign_in_combo"));
    w.sign_in_combo->setEditable(false);
    // The first choice is the one selected at the start, which is why the cookie file field and
    // its button start disabled. The window compares the current text with these same constants.
    w.sign_in_combo->addItems({QString::fromUtf8(sign_in_none), QString::fromUtf8(sign_in_firefox),
                               QString::fromUtf8(sign_in_chromium), QString::fromUtf8(sign_in_cookie_file)});
    w.sign_in_combo->setToolTip(
        QStringLiteral("Fetch with the session you signed in to the schedule site with: your browser's, or the "
                       "cookies of a cookies.txt file"));
    sign_in_row->addWidget(w.sign_in_combo);
    w.cookie_file_entry = make_entry(QString(), QStringLiteral("cookie_file_entry"));
    w.cookie_file_entry->setPlaceholderText(QStringLiteral("cookies.txt"));
    w.cookie_file_entry->setToolTip(QStringLiteral("A Netscape cookie file exported from your browser"));
    w.cookie_file_entry->setEnabled(false);
    // The stretch gives the field the width the drop-down leaves over.
    sign_in_row->addWidget(w.cookie_file_entry, 1);
    place(*grid, sign_in_box, 6, 1, 1, Stick::across, input_pad);
    w.cookie_browse_button = make_button(QStringLiteral("Browse…"), QStringLiteral("cookie_browse_button"));
    w.cookie_browse_button->setToolTip(QStringLiteral("Choose the cookie file"));
    w.cookie_browse_button->setEnabled(false);
    place(*grid, w.cookie_browse_button, 6, 2, 1, Stick::west, hint_pad);

    auto* button_row = new QWidget;
    button_row->setObjectName(QStringLiteral("button_row"));
    auto* buttons = new QHBoxLayout(button_row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);  // 5 pixels on each side of every button
    w.scrape_button = make_button(QStringLiteral("Scrape Courses"), QStringLiteral("scrape_button"));
    w.open_pages_button = make_button(QStringLiteral("Open Saved Pages…"), QStringLiteral("open_pages_button"));
    w.open_pages_button->setToolTip(QStringLiteral("Make the calendar from listing pages saved from your browser"));
    w.cancel_button = make_button(QStringLiteral("Cancel"), QStringLiteral("cancel_button"));
    // There is nothing to cancel yet; set_running enables it when a run starts.
    w.cancel_button->setEnabled(false);
    w.report_button = make_button(QStringLiteral("Report Issue"), QStringLiteral("report_button"));
    for (QPushButton* button : {w.scrape_button, w.open_pages_button, w.cancel_button, w.report_button}) {
        buttons->addWidget(button);
    }
    place(*grid, button_row, 7, 0, 3, Stick::centre, QMargins(5, 20, 5, 20));

    // The progress line, and under it the page bar, shown while a listing is fetched.
    auto* progress_box = new QWidget;
    auto* progress_lines = new QVBoxLayout(progress_box);
    progress_lines->setContentsMargins(0, 0, 0, 0);
    progress_lines->setSpacing(4);
    w.progress_label = make_label(QString(), field_font, QStringLiteral("progress_label"));
    w.progress_label->setAlignment(Qt::AlignCenter);
    // Keeps its line while empty, so the log does not jump when the first progress text appears.
    w.progress_label->setMinimumHeight(QFontMetrics(field_font).height());
    progress_lines->addWidget(w.progress_label);
    w.page_progress = new QProgressBar;
    w.page_progress->setObjectName(QStringLiteral("page_progress"));
    // Qt replaces %v with the value and %m with the number of steps, so 3 in a range of 0 to 7
    // reads "page 3 of 7".
    w.page_progress->setFormat(QStringLiteral("page %v of %m"));
    w.page_progress->setTextVisible(true);
    // Not 0 to 0, which Qt draws as a moving busy bar.
    w.page_progress->setRange(0, 1);
    w.page_progress->setValue(0);
    // Keeps its room while hidden, for the same reason as the progress line.
    QSizePolicy keep_room = w.page_progress->sizePolicy();
    keep_room.setRetainSizeWhenHidden(true);
    // sizePolicy returned a copy, so the change takes effect only once it is set again.
    w.page_progress->setSizePolicy(keep_room);
    w.page_progress->hide();
    progress_lines->addWidget(w.page_progress);
    place(*grid, progress_box, 8, 0, 3, Stick::across, QMargins(0, 0, 0, 10));

    place(*grid, make_label(QStringLiteral("Output:"), arial(10, true), QStringLiteral("output_label")), 9, 0, 1,
          Stick::west, QMargins(0, 10, 0, 5));

    // Prefers 60 columns by 15 lines, measured in the log font set below.
    w.output_text = new RunLog(60, 15);
    w.output_text->setObjectName(QStringLiteral("output_text"));
    QFont log_font(QStringLiteral("Courier"), 9);
    // Asks for a fixed-width substitute where Courier is missing, so columns of text still line
    // up.
    log_font.setStyleHint(QFont::TypeWriter);
    w.output_text->setFont(log_font);
    w.output_text->setReadOnly(true);
    w.output_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks between words where possible, and inside one that is wider than the log, such as a
    // long URL or path.
    w.output_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Shown from the start, so the text does not wrap anew when the log grows past its visible
    // height.
    w.output_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    w.output_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    place(*grid, w.output_text, 10, 0, 3, Stick::fill, QMargins());

    w.status_bar = new QLabel(QStringLiteral("Ready"));
    w.status_bar->setObjectName(QStringLiteral("status_bar"));
    w.status_bar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    w.status_bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    w.status_bar->setContentsMargins(2, 1, 2, 1);
    // Added to the outer column without stretch, so it keeps its height and spans the window
    // outside the main frame's margins.
    window_layout->addWidget(w.status_bar);
    return w;
}

}  // namespace corvane
