// The window's input checks: year, subject codes, semester code and the paths a run writes.
// Plain functions of the typed texts, so each rule can be read and tested without a window.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <string>

namespace corvane {

// An input that stops a run before it starts; the message is shown to the user as it is.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The code between the first "(" and the next ")" of a semester choice: "Fall (03)" gives "03".
QString semester_code_of(const QString& semester_text);

// The course file written beside a page: every ".html" of the page path becomes ".json". A path
// without ".html" gets ".json" appended, so the page never overwrites the course file.
QString course_file_path(const QString& page_path);

// The typed year trimmed; throws InputError unless it is four digits from 2000 to 2099.
QString checked_year(const QString& typed);

// The subject input as capitalised, trimmed text; throws InputError when it is empty.
QString checked_subject_text(const QString& typed);

// The codes of the subject input, separated by commas or white space ("GEOG, ENVS"), in capitals,
// in the order typed, each once. Throws InputError when there is none or one holds anything but
// the letters A to Z.
QStringList checked_subject_codes(const QString& typed);

// Throws InputError when the page path is empty or white space.
void check_output_path(const QString& typed);

// The listing URL of one subject; the subject is percent-encoded, so typed text cannot add
// parameters to it.
std::string listing_url_of(const QString& year, const QString& semester_code, const QString& subject);

}  // namespace corvane
