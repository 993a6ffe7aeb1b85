// Schedule CSV files: the file input's import that replaces the working list after a confirmation.
/* global ImportFlow, ScheduleCsv, Toast */
const CsvFile = (() => {
    function handleCSVImport(event) {
        const input = event.target;
        const file = input.files && input.files[0];
        if (!file) {
            return;
        }
        if (file.size > ImportFlow.MAX_IMPORT_BYTES) {
            console.warn(`CSV import: "${file.name}" has ${file.size} bytes, more than a schedule can hold; not read.`);
            input.value = '';
            ImportFlow.done('too large');
            return;
        }
        const reader = new FileReader();
        reader.onload = () => ImportFlow.done(importScheduleCSV(String(reader.result)));
        reader.onerror = () => {
            console.warn(`CSV import: "${file.name}" could not be read:`, reader.error);
            ImportFlow.done('unreadable');
        };
        reader.readAsText(file);
        // Cleared at once, so that choosing the same file again starts a new import.
        input.value = '';
    }

    // Reads the text of a chosen file; the working list changes only after the user confirms. Gives how the
    // import ended (see ImportFlow.done).
    function importScheduleCSV(text) {
        const { empty, dataRows, imported, notes } = ScheduleCsv.readScheduleCSV(text);
        if (empty) {
            Toast.show('❌ CSV file is empty', 'error');
            return 'empty';
        }
        // One console entry for the whole file: a message per row costs more than the import itself.
        console.log(`CSV import: ${dataRows} data rows, ${imported.length} accepted\n${notes.join('\n')}`);
        return ImportFlow.replaceWorkingListAfterConfirm(imported);
    }

    return Object.freeze({ handleCSVImport, importScheduleCSV });
})();
