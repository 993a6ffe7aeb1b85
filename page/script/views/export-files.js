// Downloads and the Export Schedule button: a new calendar page from the export template, the schedule CSV and the JSON of the working list.
const ExportFiles = (() => {
    function exportFileDate() {
        return PageExport.exportFileDate(new Date());
    }

    function downloadFile(content, filename, mimeType) {
        const url = URL.createObjectURL(new Blob([content], { type: mimeType }));
        const link = document.createElement('a');
        link.href = url;
        link.download = filename;
        link.click();
        URL.revokeObjectURL(url);
    }

    function exportSchedule() {
        const baseName = prompt('Enter base filename (will create .html, .csv, and .json files):',
            'schedule_' + exportFileDate());
        if (!baseName) {
            return;
        }
        downloadFile(PageExport.buildExportedPage(EXPORT_TEMPLATE_B64, editedCourses), baseName + '.html', 'text/html');
        downloadFile(ScheduleCsv.buildScheduleCSV(editedCourses), baseName + '.csv', 'text/csv');
        downloadFile(PageExport.scheduleJson(editedCourses), baseName + '.json', 'application/json');
        showToast('📦 Exported: ' + baseName + '.html, .csv, .json', 'success');
    }

    return Object.freeze({ exportFileDate, downloadFile, exportSchedule });
})();
