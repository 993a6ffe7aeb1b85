// A desktop for tests: answers the question box and the file dialogs as told and records every
// box, dialog and opened address.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

#include "desktop.hpp"

namespace corvane::testing {

struct ShownBox {
    QString kind;  // "error" or "question"
    QString title;
    QString text;
    bool operator==(const ShownBox&) const = default;
};

class ScriptedDesktop final : public Desktop {
public:
    void show_error(QWidget* /*parent*/, const QString& title, const QString& message) override {
        boxes.push_back({QStringLiteral("error"), title, message});
    }
    bool ask_yes_no(QWidget* /*parent*/, const QString& title, const QString& question) override {
        boxes.push_back({QStringLiteral("question"), title, question});
        return answer_yes;
    }
    bool open_url(const QUrl& url) override {
        opened.push_back(url);
        return browser_opens;
    }

    QString choose_page_file(QWidget* /*parent*/, const QString& current) override {
        page_dialogs.push_back(current);
        return page_choice;
    }
    QStringList choose_saved_pages(QWidget* /*parent*/, const QString& folder) override {
        saved_page_dialogs.push_back(folder);
        return saved_pages_choice;
    }
    QString choose_cookie_file(QWidget* /*parent*/, const QString& /*current*/) override { return cookie_file_choice; }

    // Each box as "kind | title | text", for comparing with readable failure output.
    [[nodiscard]] QStringList shown() const {
        QStringList lines;
        for (const auto& box : boxes) {
            lines << box.kind + QStringLiteral(" | ") + box.title + QStringLiteral(" | ") + box.text;
        }
        return lines;
    }

    bool answer_yes = true;
    bool browser_opens = true;
    std::vector<ShownBox> boxes;
    std::vector<QUrl> opened;

    QString page_choice;             // the page dialog's answer; empty: cancelled
    QStringList saved_pages_choice;  // the saved-pages dialog's answer; empty: cancelled
    QString cookie_file_choice;      // the cookie file dialog's answer; empty: cancelled
    QStringList page_dialogs;        // where each page dialog started
    QStringList saved_page_dialogs;  // the folder each saved-pages dialog opened in
};

}  // namespace corvane::testing
