#include "input_checks.hpp"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

#include "settings.hpp"

namespace corvane {

namespace {

bool is_four_ascii_digits(const QString& text) {
    return text.size() == 4 && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool is_subject_code(const QString& code) {
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

}  // namespace

QString semester_code_of(const QString& semester_text) {
    const auto open = semester_text.indexOf(u'(');
    if (open < 0) {
        return {};
    }
    const auto close = semester_text.indexOf(u')', open + 1);
    if (close < 0) {
        return {};
    }
    return semester_text.mid(open + 1, close - open - 1);
}

QString course_file_path(const QString& page_path) {
    static const QString page_extension = QStringLiteral(".html");
    if (!page_path.contains(page_extension)) {
        return page_path + QStringLiteral(".json");
    }
    QString path = page_path;
    return path.replace(page_extension, QStringLiteral(".json"));
}

QString checked_year(const QString& typed) {
    QString year = typed.trimmed();
    if (year.isEmpty()) {
        throw InputError("Year is required");
    }
    if (!is_four_ascii_digits(year)) {
        throw InputError("Year must be a 4-digit number (e.g., 2026)");
    }
    if (const int number = year.toInt(); number < 2000 || number > 2099) {
        throw InputError("Year must be between 2000 and 2099");
    }
    return year;
}

QString checked_subject_text(const QString& typed) {
    QString subject = typed.toUpper().trimmed();
    if (subject.isEmpty()) {
        throw InputError("Subject code is required");
    }
    return subject;
}

QStringList checked_subject_codes(const QString& typed) {
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QStringList words = checked_subject_text(typed).split(separators, Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        throw InputError("Subject code is required");
    }
    QStringList codes;
    for (const QString& code : words) {
        if (!is_subject_code(code)) {
            throw InputError(QStringLiteral("Subject code \"%1\" is not valid: use the letters A to Z, "
                                            "several codes separated by commas or spaces (e.g., GEOG, ENVS)")
                                 .arg(code)
                                 .toStdString());
        }
        if (!codes.contains(code)) {
            codes << code;
        }
    }
    return codes;
}

void check_output_path(const QString& typed) {
    // Without a page name the run would fetch everything and then have nowhere to write it.
    if (typed.trimmed().isEmpty()) {
        throw InputError("Output file is required");
    }
}

std::string listing_url_of(const QString& year, const QString& semester_code, const QString& subject) {
    const std::string safe_subject =
        QUrl::toPercentEncoding(subject, QByteArray(), QByteArrayLiteral("-._~")).toStdString();
    return listing_url(current_settings().schedule_site, (year + semester_code).toStdString(), safe_subject);
}

}  // namespace corvane
