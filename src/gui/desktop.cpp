#include "desktop.hpp"

#include <QDesktopServices>
#include <QMessageBox>

namespace corvane {

void SystemDesktop::show_error(QWidget* parent, const QString& title, const QString& message) {
    QMessageBox::critical(parent, title, message, QMessageBox::Ok);
}

bool SystemDesktop::ask_yes_no(QWidget* parent, const QString& title, const QString& question) {
    return QMessageBox::question(parent, title, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

bool SystemDesktop::open_url(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

}  // namespace corvane
