// The window's input checks as the plain functions they are, without a window: the year, the subject
// codes, the semester code, the paths a run writes and the listing URL.
#include <QtTest>

#include "input_checks.hpp"
#include "settings.hpp"

using namespace corvane;

// Calls the checks directly and compares the exact message or the returned value. The helper below
// turns a thrown InputError into its text, so passing and failing inputs can share one table.
class InputChecksTest : public QObject {
    Q_OBJECT

    // The error message a check throws, or an empty text when it passes.
    template <typename Check>
    static QString failure(Check check) {
        // InputError alone is caught. An exception of another type leaves the helper and fails the
        // test instead of passing for a message.
        try {
            check();
        } catch (const InputError& error) {
            return QString::fromStdString(error.what());
        }
        return {};
    }

private slots:
    // Walks the year check through its three refusals: nothing typed, not four digits, out of
    // range. The accepted years sit at both ends of the range, 2000 and 2099, with 1999 and 2100
    // just outside.
    void years() {
        const QString digits = QStringLiteral("Year must be a 4-digit number (e.g., 2026)");
        const QString range = QStringLiteral("Year must be between 2000 and 2099");
        // An empty second text means the year passes. The row in Arabic-Indic digits is there
        // because a Unicode-aware digit test such as QChar::isDigit would take it, while the check
        // must refuse it.
        const QList<QPair<QString, QString>> cases = {
            {QString(), QStringLiteral("Year is required")},
            {QStringLiteral("  "), QStringLiteral("Year is required")},
            {QStringLiteral("26"), digits},
            {QStringLiteral("20266"), digits},
            {QStringLiteral("20a6"), digits},
            {QStringLiteral("٢٠٢٦"), digits},
            {QStringLiteral("1999"), range},
            {QStringLiteral("2100"), range},
            {QStringLiteral(" 2000 "), QString()},
            {QStringLiteral("2099"), QString()},
        };
        for (const auto& [typed, message] : cases) {
            QCOMPARE(failure([&] { checked_year(typed); }), message);
        }
        // The returned text is the trimmed one, so callers must use the result and not what was
        // typed.
        QCOMPARE(checked_year(QStringLiteral(" 2026 ")), QStringLiteral("2026"));
    }

    // Commas, spaces and tabs separate codes, lower case is raised, and a repeated code is dropped
    // with the first position kept: " geog, envs geog\tCSCI " gives GEOG, ENVS, CSCI.
    void subject_codes() {
        QCOMPARE(checked_subject_codes(QStringLiteral(" geog, envs geog\tCSCI ")),
                 (QStringList{"GEOG", "ENVS", "CSCI"}));
        QCOMPARE(failure([] { checked_subject_codes(QStringLiteral("  ")); }),
                 QStringLiteral("Subject code is required"));
        // A lone comma leaves no code behind, so it must count as an empty input and not as an
        // invalid code.
        QCOMPARE(failure([] { checked_subject_codes(QStringLiteral(" , ")); }),
                 QStringLiteral("Subject code is required"));
        // The second code has a zero in place of the letter O. The message has to name that code
        // and not the valid one before it; the rest of its wording is left open.
        QVERIFY(failure([] {
                    checked_subject_codes(QStringLiteral("GEOG, GE0G"));
                }).startsWith(QStringLiteral("Subject code \"GE0G\" is not valid")));
        QCOMPARE(checked_subject_text(QStringLiteral(" geog ")), QStringLiteral("GEOG"));
    }

    // The code is what stands between the parentheses of the combo box text. Without a complete
    // pair the result is empty rather than a guess, as "Fall (03" shows.
    void semesters_and_paths() {
        QCOMPARE(semester_code_of(QStringLiteral("Fall (03)")), QStringLiteral("03"));
        QCOMPARE(semester_code_of(QStringLiteral("Fall")), QString());
        QCOMPARE(semester_code_of(QStringLiteral("Fall (03")), QString());
        QCOMPARE(course_file_path(QStringLiteral("cal.html")), QStringLiteral("cal.json"));
        QCOMPARE(course_file_path(QStringLiteral("out/cal")), QStringLiteral("out/cal.json"));
        // Each ".html" is replaced and not just the last one; a name without it, as in the case
        // above, has ".json" added.
        QCOMPARE(course_file_path(QStringLiteral("a.html.html")), QStringLiteral("a.json.json"));
        QCOMPARE(failure([] { check_output_path(QStringLiteral(" ")); }), QStringLiteral("Output file is required"));
        QCOMPARE(failure([] { check_output_path(QStringLiteral("cal.html")); }), QString());
    }

    // Typed text cannot add parameters to the listing URL.
    void listing_urls_are_percent_encoded() {
        // The site comes from the environment, so the expected URLs can be written out in full.
        // The variable is removed at the end to keep it from the tests that follow.
        qputenv("CORVANE_SCHEDULE_SITE", "https://schedule.example");
        QCOMPARE(QString::fromStdString(
                     listing_url_of(QStringLiteral("2026"), QStringLiteral("03"), QStringLiteral("GEOG"))),
                 QStringLiteral("https://schedule.example/mod/pws/courses.cfm?campId=1&termId=202603&subjId=GEOG"));
        // Left raw, the "&" would start a second parameter and the "#" would cut off the rest as a
        // fragment. Encoded as %26, %3D, %20 and %23, the whole text stays the value of subjId.
        QCOMPARE(
            QString::fromStdString(
                listing_url_of(QStringLiteral("2026"), QStringLiteral("01"), QStringLiteral("GE&PAGENUM=9 #X"))),
            QStringLiteral(
                "https://schedule.example/mod/pws/courses.cfm?campId=1&termId=202601&subjId=GE%26PAGENUM%3D9%20%23X"));
        qunsetenv("CORVANE_SCHEDULE_SITE");
    }
};

// The appless main creates no application object, which is enough here because the checks use
// neither widgets nor an event loop.
QTEST_APPLESS_MAIN(InputChecksTest)
#include "input_checks_test.moc"
