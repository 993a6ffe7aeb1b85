// Calendar re-export: a new calendar page from the export template, the schedule CSV and the JSON of the working list, downloaded together.

const EXPORT_DATA_MARKER = '__COURSES_DATA_PLACEHOLDER__';
const EXPORT_DATA_LINE = 'const courses = ';

// Today's date in UTC as year-month-day, the date every proposed file name carries.
function exportFileDate() {
    return new Date().toISOString().slice(0, 10);
}

function decodeExportTemplate() {
    const binary = atob(EXPORT_TEMPLATE_B64);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) {
        bytes[i] = binary.charCodeAt(i);
    }
    return new TextDecoder('utf-8').decode(bytes);
}

// Replaces the first occurrence only, and takes the insert literally: no "$&" or "$'" patterns.
function replaceFirst(text, search, insert) {
    const at = text.indexOf(search);
    return at < 0 ? text : text.slice(0, at) + insert + text.slice(at + search.length);
}

// A complete calendar page whose data are the given records. The first marker and the first data line
// are the page's own data position; the same texts further down belong to this script and stay.
function buildExportedPage(list) {
    // "<" as its JSON escape keeps any course text from closing the script element.
    const data = JSON.stringify(list).replace(/</g, '\\u003c');
    const page = replaceFirst(decodeExportTemplate(), EXPORT_DATA_MARKER, data);
    const templateLine = 'const EXPORT_TEMPLATE_B64 = "' + EXPORT_TEMPLATE_B64 + '";\n        ';
    return replaceFirst(page, EXPORT_DATA_LINE, templateLine + EXPORT_DATA_LINE);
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
    downloadFile(buildExportedPage(editedCourses), baseName + '.html', 'text/html');
    downloadFile(buildScheduleCSV(editedCourses), baseName + '.csv', 'text/csv');
    downloadFile(JSON.stringify(editedCourses, null, 2), baseName + '.json', 'application/json');
    showToast('📦 Exported: ' + baseName + '.html, .csv, .json', 'success');
}
