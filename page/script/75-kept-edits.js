// Unsaved edits survive a closed tab: the working list kept in localStorage per calendar, the restore banner, and the leave-page question.

const KEPT_EDITS_KEY_PREFIX = 'keptEdits:';
const KEPT_EDITS_FAILED_MESSAGE = 'Unsaved changes could not be kept in this browser';

// The kept working list belongs to this calendar only: its key carries a hash of the page's own data.
var keptEditsKey = KEPT_EDITS_KEY_PREFIX + courseDataHash();
// Whether the user has been told once that the browser refuses to keep the working list.
let keptEditsFailureShown = false;

// A 53-bit hash (cyrb53) of the page's course data as JSON, in hexadecimal.
function courseDataHash() {
    const text = JSON.stringify(courses);
    let h1 = 0xdeadbeef;
    let h2 = 0x41c6ce57;
    for (let i = 0; i < text.length; i++) {
        const code = text.charCodeAt(i);
        h1 = Math.imul(h1 ^ code, 2654435761);
        h2 = Math.imul(h2 ^ code, 1597334677);
    }
    h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
    h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
    return (4294967296 * (2097151 & h2) + (h1 >>> 0)).toString(16);
}

// Stores the working list and its change marks after a change. A store that refuses (full or
// switched off) gets its stale copy removed and one more try; if that fails too the user is told
// once and editing goes on in memory.
function keepWorkingList() {
    // The banner offers an older list; once the user edits on, the new list is the one kept.
    removeRestoreBanner();
    // Back where the page started: nothing to keep.
    if (editedCRNs.size === 0 && JSON.stringify(editedCourses) === JSON.stringify(courses)) {
        forgetKeptEdits();
        return true;
    }
    const kept = JSON.stringify({
        savedAt: new Date().toISOString(),
        count: editedCRNs.size,
        changedCRNs: [...editedCRNs],
        courses: editedCourses,
    });
    try {
        window.localStorage.setItem(keptEditsKey, kept);
        return true;
    } catch {
        try {
            window.localStorage.removeItem(keptEditsKey);
            window.localStorage.setItem(keptEditsKey, kept);
            return true;
        } catch (error) {
            console.warn('The working list could not be kept in storage:', error);
            if (!keptEditsFailureShown) {
                keptEditsFailureShown = true;
                showToast(KEPT_EDITS_FAILED_MESSAGE, 'error');
            }
            return false;
        }
    }
}

function forgetKeptEdits() {
    try {
        window.localStorage.removeItem(keptEditsKey);
    } catch (error) {
        console.warn('The kept working list could not be removed from storage:', error);
    }
}

// The kept working list of this calendar, or null when there is none or it cannot be read; an
// unreadable entry is removed, since nothing can ever restore it.
function readKeptEdits() {
    let text;
    try {
        text = window.localStorage.getItem(keptEditsKey);
    } catch (error) {
        console.warn('The kept working list could not be read from storage:', error);
        return null;
    }
    if (text === null) return null;
    try {
        const kept = JSON.parse(text);
        const valid = kept !== null && typeof kept === 'object'
            && Array.isArray(kept.courses) && kept.courses.every((item) => item !== null && typeof item === 'object')
            && Array.isArray(kept.changedCRNs) && kept.changedCRNs.every((crn) => typeof crn === 'string')
            && Number.isInteger(kept.count) && kept.count >= 0
            && !Number.isNaN(new Date(kept.savedAt).getTime());
        if (valid) return kept;
    } catch {
        // handled below, like a value of the wrong shape
    }
    console.warn('The kept working list is unreadable and has been removed.');
    forgetKeptEdits();
    return null;
}

const KEPT_EDITS_MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

// Local date and time such as "Dec 15, 2026, 8:05 AM", the same in every browser language.
function keptEditsTime(savedAt) {
    const time = new Date(savedAt);
    const hour = time.getHours();
    const minutes = String(time.getMinutes()).padStart(2, '0');
    return `${KEPT_EDITS_MONTHS[time.getMonth()]} ${time.getDate()}, ${time.getFullYear()}, `
        + `${hour % 12 === 0 ? 12 : hour % 12}:${minutes} ${hour >= 12 ? 'PM' : 'AM'}`;
}

// At start-up: a kept working list for this calendar is offered on the edit tab.
function offerKeptEdits() {
    const kept = readKeptEdits();
    if (!kept) return;
    const anchor = document.querySelector('#edit-schedule-tab .edit-toolbar-top');
    if (!anchor) return;
    const restore = buildElement('button', { className: 'edit-action-btn btn-primary', text: 'Restore', attrs: { type: 'button' } });
    const discard = buildElement('button', { className: 'edit-action-btn btn-secondary', text: 'Discard', attrs: { type: 'button' } });
    restore.addEventListener('click', () => restoreKeptEdits(kept));
    discard.addEventListener('click', () => discardKeptEdits());
    const banner = buildElement('div', { className: 'restore-edits-banner', attrs: { id: 'restoreEditsBanner', role: 'alert' } },
        buildElement('span', {
            className: 'restore-edits-text',
            text: `Restore ${kept.count} unsaved changes from ${keptEditsTime(kept.savedAt)}?`,
        }),
        buildElement('span', { className: 'restore-edits-actions' }, restore, discard));
    anchor.after(banner);
}

function removeRestoreBanner() {
    const banner = document.getElementById('restoreEditsBanner');
    if (banner) banner.remove();
}

function restoreKeptEdits(kept) {
    editedCourses = kept.courses;
    editedCRNs = new Set(kept.changedCRNs);
    removeRestoreBanner();
    if (activeTab === 'edit-schedule') initializeEditMode();
}

function discardKeptEdits() {
    forgetKeptEdits();
    removeRestoreBanner();
}

// Closing or reloading the page with unsaved changes asks the browser's own question first.
window.addEventListener('beforeunload', (event) => {
    if (editedCRNs.size === 0) return;
    event.preventDefault();
    event.returnValue = '';
});
