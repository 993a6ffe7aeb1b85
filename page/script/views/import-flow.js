// What every schedule import shares (a CSV file, a spreadsheet, a file to compare with): the size past which a file is no schedule, the platform's XML parser, and the end of an import, which replaces the working list once the user confirms.
/* global PageState, Tabs, Toast */
const ImportFlow = (() => {
    // A subject's whole schedule is a few hundred kilobytes. A far larger file is no schedule, and reading it
    // would hold the page for minutes, so it is treated like a file that cannot be read.
    const MAX_IMPORT_BYTES = 2 * 1024 * 1024;

    // The platform's XML parser, for a workbook's small parts.
    function parseXmlDocument(text) {
        return new DOMParser().parseFromString(text, 'application/xml');
    }

    // The end of every schedule import: the working list is replaced only once the user confirms, and the
    // edit tab then draws afresh from it (also when it shows already). Gives how the import ended.
    function replaceWorkingListAfterConfirm(imported) {
        if (imported.length === 0) {
            Toast.show('❌ No valid courses found in CSV', 'error');
            return 'no courses';
        }
        if (!confirm(`Import ${imported.length} courses? This will REPLACE all current courses in edit mode.`)) {
            return 'cancelled';
        }
        PageState.replaceWorkingList(imported, new Set(imported.map((course) => course.crn)), { reason: 'import' });
        Tabs.switchTo('edit-schedule');
        Toast.show(`Imported ${imported.length} courses successfully!`, 'success');
        return 'imported';
    }

    // Tells whoever watches the page that an import chosen through a file input has ended, and how
    // ("imported", "cancelled", "no courses", "empty", "too large", "unreadable"): an event
    // "schedule-import-done" on the document, whose detail is { outcome }. An import that ends without a
    // word (a cancelled confirmation, an enormous file) is seen to end this way too.
    function done(outcome) {
        document.dispatchEvent(new CustomEvent('schedule-import-done', { detail: { outcome } }));
    }

    return Object.freeze({ MAX_IMPORT_BYTES, parseXmlDocument, replaceWorkingListAfterConfirm, done });
})();
