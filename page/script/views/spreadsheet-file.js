// Schedule spreadsheet files: the Export Spreadsheet download and the import of a chosen .xlsx file, read by the CSV import's rules.
/* global Downloads, ImportFlow, PageState, Toast, Workbook */
const SpreadsheetFile = (() => {
    function exportScheduleSpreadsheet() {
        const name = Workbook.spreadsheetFileName(document.title, Downloads.fileDate());
        Downloads.file(Workbook.buildScheduleWorkbook(PageState.editedCourses), name, Workbook.SPREADSHEET_MIME);
        Toast.show('📊 Exported: ' + name, 'success');
    }

    function handleSpreadsheetImport(event) {
        const input = event.target;
        const file = input.files && input.files[0];
        if (!file) {
            return;
        }
        // Cleared at once, so that choosing the same file again starts a new import.
        input.value = '';
        if (file.size > ImportFlow.MAX_IMPORT_BYTES) {
            Toast.show('❌ The spreadsheet is larger than 2 MB; nothing was imported', 'error');
            ImportFlow.done('too large');
            return;
        }
        file.arrayBuffer().then(
            (buffer) => importScheduleSpreadsheet(new Uint8Array(buffer)).then(ImportFlow.done),
            (error) => {
                console.warn(`Spreadsheet import: "${file.name}" could not be read:`, error);
                ImportFlow.done('unreadable');
            });
    }

    // Reads a workbook's bytes; the working list changes only after the user confirms. Gives how the import
    // ended (see ImportFlow.done).
    async function importScheduleSpreadsheet(bytes) {
        let rows;
        try {
            rows = await Workbook.readFirstSheetRows(bytes, ImportFlow.parseXmlDocument);
        } catch (error) {
            const known = error instanceof Workbook.SpreadsheetImportError;
            if (!known) {
                console.error('Spreadsheet import failed:', error);
            }
            Toast.show(known ? error.message : '❌ The spreadsheet cannot be read', 'error');
            return 'unreadable';
        }
        if (rows.length === 0) {
            Toast.show('❌ Spreadsheet is empty', 'error');
            return 'empty';
        }
        const notes = [];
        const imported = Workbook.scheduleRecordsFromRows(rows, notes);
        console.log(`Spreadsheet import: ${rows.length - 1} data rows, ${imported.length} accepted\n${notes.join('\n')}`);
        return ImportFlow.replaceWorkingListAfterConfirm(imported);
    }

    return Object.freeze({ exportScheduleSpreadsheet, handleSpreadsheetImport, importScheduleSpreadsheet });
})();
