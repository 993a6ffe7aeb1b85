// What the window asks of the desktop: modal message boxes, file dialogs and opening an address in
// the browser.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace corvane {

// The window goes through this for every box, every file dialog and every browser launch, so a
// test can answer them and catch the addresses instead of a person and a real browser.
class Desktop {
public:
    Desktop() = default;
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
    virtual ~Desktop() = default;

    // A modal error box with an OK button.
    virtual void show_error(QWidget* parent, const QString& title, const QString& message) = 0;

    // A modal question box with Yes and No; true for Yes.
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& question) = 0;

    // Opens a file URL or a web address in the default browser; false when nothing could open it.
    virtual bool open_url(const QUrl& url) = 0;

    // A save dialog for the calendar page, starting at `current` (an absolute path); the chosen
    // path, or an empty text when the dialog was cancelled. A desktop without dialogs chooses
    // nothing.
    virtual QString choose_page_file(QWidget* /*parent*/, const QString& /*current*/) { return {}; }

    // An open dialog for one or more saved listing pages, starting in `folder`; the chosen files
    // in the dialog's order, or none when it was cancelled.
    virtual QStringList choose_saved_pages(QWidget* /*parent*/, const QString& /*folder*/) { return {}; }

    // An open dialog for a cookie file, starting at `current` (a file or a folder); the chosen file, or an
    // empty text when the dialog was cancelled.
    virtual QString choose_cookie_file(QWidget* /*parent*/, const QString& /*current*/) { return {}; }
};

// The real desktop: QMessageBox, QFileDialog and QDesktopServices.
class SystemDesktop final : public Desktop {
public:
    void show_error(QWidget* parent, const QString& title, const QString& message) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& question) override;
    bool open_url(const QUrl& url) override;
    QString choose_page_file(QWidget* parent, const QString& current) override;
    QStringList choose_saved_pages(QWidget* parent, const QString& folder) override;
    QString choose_cookie_file(QWidget* parent, const QString& current) override;
};

}  // namespace corvane
