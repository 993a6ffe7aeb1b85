// Schedule CSV files: the file input's import that replaces the working list after a confirmation.
/* global PageState, ScheduleCsv, Tabs, Toast */
const CsvFile = (() => {
    // A subject's whole schedule is a few hundred kilobytes. A far larger file is no schedule, and reading it
    // would hold the page for minutes, so it is treated like a file that cannot be read.
    const CSV_IMPORT_MAX_BYTES = 2 * 1024 * 1024;

    function handleCSVImport(event) {
        const input = event.target;
        const file = input.files && input.files[0];
        if (!file) {
            return;
        }
        if (file.size > CSV_IMPORT_MAX_BYTES) {
            console.warn(`CSV import: "${file.name}" has ${file.size} bytes, more than a schedule can hold; not read.`);
            input.value = '';
            return;
        }
        const reader = new FileReader();
        reader.onload = () => importScheduleCSV(String(reader.result));
        reader.onerror = () => console.warn(`CSV import: "${file.name}" could not be read:`, reader.error);
        reader.readAsText(file);
        // Cleared at once, so that choosing the same file again starts a new import.
        input.value = '';
    }

    // Reads the text of a chosen file; the working list changes only after the user confirms.
    function importScheduleCSV(text) {
        const { empty, dataRows, imported, notes } = ScheduleCsv.readScheduleCSV(text);
        if (empty) {
            Toast.show('❌ CSV file is empty', 'error');
            return;
        }
        // One console entry for the whole file: a message per row costs more than the import itself.
        console.log(`CSV import: ${dataRows} data rows, ${imported.length} accepted\n${notes.join('\n')}`);
        replaceWorkingListAfterConfirm(imported);
    }

    // The end of every schedule import: the working list is replaced only once the user confirms, and the
    // edit tab then starts afresh from it.
    function replaceWorkingListAfterConfirm(imported) {
        if (imported.length === 0) {
            Toast.show('❌ No valid courses found in CSV', 'error');
            return;
        }
        if (!confirm(`Import ${imported.length} courses? This will REPLACE all current courses in edit mode.`)) {
            return;
        }
        PageState.replaceWorkingList(imported, new Set(imported.map((course) => course.crn)), { reason: 'import' });
        // The edit tab draws afresh from the new working list (also when it shows already).
        Tabs.switchTo('edit-schedule');
        Toast.show(`Imported ${imported.length} courses successfully!`, 'success');
    }

    return Object.freeze({
        MAX_IMPORT_BYTES: CSV_IMPORT_MAX_BYTES, handleCSVImport, importScheduleCSV, replaceWorkingListAfterConfirm,
    });
})();
