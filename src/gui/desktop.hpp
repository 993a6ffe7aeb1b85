// What the window asks of the desktop: modal message boxes and opening an address in the browser.
#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace corvane {

// The window goes through this for every box and every browser launch, so a test can answer
// the boxes and catch the addresses instead of a person and a real browser.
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
};

// The real desktop: QMessageBox and QDesktopServices.
class SystemDesktop final : public Desktop {
public:
    void show_error(QWidget* parent, const QString& title, const QString& message) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& question) override;
    bool open_url(const QUrl& url) override;
};

}  // namespace corvane
