// Downloads: a file handed to the browser from text or bytes, and the date every proposed file name carries.
/* global PageExport */
const Downloads = (() => {
    function file(content, filename, mimeType) {
        const url = URL.createObjectURL(new Blob([content], { type: mimeType }));
        const link = document.createElement('a');
        link.href = url;
        link.download = filename;
        link.click();
        URL.revokeObjectURL(url);
    }

    // Today's UTC date as year-month-day, for file names.
    function fileDate() {
        return PageExport.exportFileDate(new Date());
    }

    return Object.freeze({ file, fileDate });
})();
