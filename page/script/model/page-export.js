// The re-exported calendar page and its companions: the page text from the export template, the JSON of a list, the file-name date.
const PageExport = (() => {
    const EXPORT_DATA_MARKER = '__COURSES_DATA_PLACEHOLDER__';
    const EXPORT_DATA_LINE = 'const courses = ';

    // A date in UTC as year-month-day, the date every proposed file name carries.
    function exportFileDate(now = new Date()) {
        return now.toISOString().slice(0, 10);
    }

    // Base64 text of UTF-8 bytes back to text.
    function decodeBase64Text(base64) {
        const binary = atob(base64);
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

    // The records as compact JSON, "<" as its JSON escape so no course text can close the script element.
    function pageDataText(list) {
        return JSON.stringify(list).replace(/</g, '\\u003c');
    }

    // A complete calendar page whose data are the given records, from the template in base64. The first
    // marker and the first data line are the page's own data position; the same texts further down
    // belong to the page's script and stay.
    function buildExportedPage(templateBase64, list) {
        const page = replaceFirst(decodeBase64Text(templateBase64), EXPORT_DATA_MARKER, pageDataText(list));
        const templateLine = 'const EXPORT_TEMPLATE_B64 = "' + templateBase64 + '";\n        ';
        return replaceFirst(page, EXPORT_DATA_LINE, templateLine + EXPORT_DATA_LINE);
    }

    // The JSON download: two-space indentation, keys in stored order, no final line feed.
    function scheduleJson(list) {
        return JSON.stringify(list, null, 2);
    }

    return Object.freeze({
        exportFileDate, decodeBase64Text, replaceFirst, pageDataText, buildExportedPage, scheduleJson,
    });
})();
if (typeof module === 'object') module.exports = PageExport;
