#include "remembered_inputs.hpp"

#include <QSettings>

namespace corvane {

namespace {

constexpr auto year_key = "inputs/year";
constexpr auto semester_key = "inputs/semester";
constexpr auto subjects_key = "inputs/subjects";
constexpr auto output_key = "inputs/output";
constexpr auto saved_pages_folder_key = "inputs/saved_pages_folder";
constexpr auto sign_in_key = "inputs/sign_in";
constexpr auto cookie_file_key = "inputs/cookie_file";

std::optional<QString> recall(const QSettings& store, const char* key) {
    const QVariant value = store.value(QString::fromLatin1(key));
    if (!value.isValid() || !value.canConvert<QString>()) {
        return std::nullopt;
    }
    return value.toString();
}

void remember(QSettings& store, const char* key, const std::optional<QString>& value) {
    if (value) {
        store.setValue(QString::fromLatin1(key), *value);
    }
}

}  // namespace

RememberedInputs recall_inputs(const QSettings& store) {
    return {recall(store, year_key),       recall(store, semester_key),           recall(store, subjects_key),
            recall(store, output_key),     recall(store, saved_pages_folder_key), recall(store, sign_in_key),
            recall(store, cookie_file_key)};
}

void remember_inputs(QSettings& store, const RememberedInputs& inputs) {
    remember(store, year_key, inputs.year);
    remember(store, semester_key, inputs.semester);
    remember(store, subjects_key, inputs.subjects);
    remember(store, output_key, inputs.output);
    remember(store, saved_pages_folder_key, inputs.saved_pages_folder);
    remember(store, sign_in_key, inputs.sign_in);
    remember(store, cookie_file_key, inputs.cookie_file);
    // Written now, so a window closed by ending the process still finds them next time.
    store.sync();
}

}  // namespace corvane
