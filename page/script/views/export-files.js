// The Export Schedule button: a new calendar page from the export template, the schedule CSV and the JSON of the working list.
/* global Downloads, PageExport, PageState, ScheduleCsv, Toast */
const ExportFiles = (() => {
    function exportSchedule() {
        const baseName = prompt('Enter base filename (will create .html, .csv, and .json files):',
            'schedule_' + Downloads.fileDate());
        if (!baseName) {
            done('cancelled');
            return;
        }
        const list = PageState.editedCourses;
        Downloads.file(PageExport.buildExportedPage(EXPORT_TEMPLATE_B64, list), baseName + '.html', 'text/html');
        Downloads.file(ScheduleCsv.buildScheduleCSV(list), baseName + '.csv', 'text/csv');
        Downloads.file(PageExport.scheduleJson(list), baseName + '.json', 'application/json');
        Toast.show('📦 Exported: ' + baseName + '.html, .csv, .json', 'success');
        done('exported');
    }

    // Tells whoever watches the page that Export Schedule has ended, and how ("exported", "cancelled"): an
    // event "schedule-export-done" on the document, whose detail is { outcome }.
    function done(outcome) {
        document.dispatchEvent(new CustomEvent('schedule-export-done', { detail: { outcome } }));
    }

    return Object.freeze({ exportSchedule });
})();
