// The inputs a window remembers between sessions, kept in the application's QSettings.
#pragma once

#include <QString>
#include <optional>

class QSettings;

namespace corvane {

struct RememberedInputs {
    std::optional<QString> year;
    std::optional<QString> semester;  // a drop-down text, such as "Fall (03)"
    std::optional<QString> subjects;
    std::optional<QString> output;
    std::optional<QString> saved_pages_folder;
    std::optional<QString> sign_in;      // the Sign-in drop-down's text, such as "Firefox"
    std::optional<QString> cookie_file;  // the path of the cookie file (never its contents)
};

// What the store holds; a value never stored, or not text, is none.
RememberedInputs recall_inputs(const QSettings& store);

// Stores the values given and leaves the others as they are.
void remember_inputs(QSettings& store, const RememberedInputs& inputs);

}  // namespace corvane
