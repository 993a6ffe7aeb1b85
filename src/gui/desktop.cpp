#include "desktop.hpp"

#include <QDesktopServices>
#include <QFileDialog>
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

QString SystemDesktop::choose_page_file(QWidget* parent, const QString& current) {
    QFileDialog dialog(parent, QStringLiteral("Save Calendar Page As"), current,
                       QStringLiteral("Web pages (*.html *.htm);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension still becomes a page the browser opens.
    dialog.setDefaultSuffix(QStringLiteral("html"));
    dialog.selectFile(current);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QStringList SystemDesktop::choose_saved_pages(QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileNames(parent, QStringLiteral("Open Saved Listing Pages"), folder,
                                         QStringLiteral("Web pages (*.html *.htm);;All files (*)"));
}

QString SystemDesktop::choose_cookie_file(QWidget* parent, const QString& current) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open Cookie File"), current,
                                        QStringLiteral("Cookie files (*.txt);;All files (*)"));
}

}  // namespace corvane
