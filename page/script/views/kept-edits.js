// Unsaved edits survive a closed tab: the working list kept in storage per calendar, the restore banner, and the leave-page question.
/* global Dom, KeptList, PageState, Records, Stored, Toast */
const KeptEdits = (() => {
    const { buildElement } = Dom;
    const FAILED_MESSAGE = 'Unsaved changes could not be kept in this browser';
    // How the console notes name the kept list.
    const WHAT = 'The kept working list';
    const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

    // The kept working list belongs to this calendar only: its key carries a hash of the page's own data,
    // worked out when first needed (hashing a campus's records is no part of showing its calendar).
    const KEY_PREFIX = 'keptEdits:';
    let dataKey = null;
    const storageKey = () => {
        dataKey ??= KEY_PREFIX + Records.courseDataHash(courses);
        return dataKey;
    };
    // Whether the user has been told once that the browser refuses to keep the working list.
    let failureShown = false;
    // The working list the page starts with is a copy of its own records, one for one.
    const keptList = KeptList.create(courses);
    PageState.whenWorkingListMade((list) => keptList.noteCopies(list));

    // A list changed by the editor or replaced by an import is kept at once; a restored one is already.
    PageState.subscribe('workingList', ({ reason }) => {
        if (reason === 'edit' || reason === 'import') keep();
    });

    // Stores the working list and its change marks after a change. A store that refuses (full or
    // switched off) gets its stale copy removed and one more try; if that fails too the user is told
    // once and editing goes on in memory.
    function keep() {
        // The banner offers an older list; once the user edits on, the new list is the one kept.
        removeBanner();
        const list = PageState.editedCourses;
        const changed = PageState.editedCRNs;
        // Back where the page started: nothing to keep.
        if (changed.size === 0 && Records.sameRecords(list, courses)) {
            forget();
            return true;
        }
        const kept = keptList.keptText(new Date().toISOString(), changed, list);
        if (Stored.write(storageKey(), kept, WHAT, { quietly: true })) return true;
        Stored.remove(storageKey(), WHAT);
        if (Stored.write(storageKey(), kept, WHAT)) return true;
        if (!failureShown) {
            failureShown = true;
            Toast.show(FAILED_MESSAGE, 'error');
        }
        return false;
    }

    function forget() {
        Stored.remove(storageKey(), WHAT);
    }

    // The kept working list of this calendar as { savedAt, count, changedCRNs, courses }, or null when
    // there is none or it cannot be read; an unreadable entry is removed, since nothing can ever restore
    // it.
    function read() {
        // No calendar has kept a list: nothing to read, and no need for this one's key.
        if (!Stored.anyKeyStartsWith(KEY_PREFIX)) return null;
        const text = Stored.read(storageKey(), WHAT);
        if (text === null) return null;
        const kept = keptList.readKept(text);
        if (kept) return kept;
        console.warn('The kept working list is unreadable and has been removed.');
        forget();
        return null;
    }

    // Local date and time such as "Dec 15, 2026, 8:05 AM", the same in every browser language.
    function savedAtText(savedAt) {
        const time = new Date(savedAt);
        const hour = time.getHours();
        const minutes = String(time.getMinutes()).padStart(2, '0');
        return `${MONTHS[time.getMonth()]} ${time.getDate()}, ${time.getFullYear()}, `
            + `${hour % 12 === 0 ? 12 : hour % 12}:${minutes} ${hour >= 12 ? 'PM' : 'AM'}`;
    }

    // At start-up: a kept working list for this calendar is offered on the edit tab.
    function offer() {
        const kept = read();
        if (!kept) return;
        const anchor = document.querySelector('#edit-schedule-tab .edit-toolbar-top');
        if (!anchor) return;
        const banner = buildElement('div', { className: 'restore-edits-banner', attrs: { id: 'restoreEditsBanner', role: 'alert' } },
            buildElement('span', {
                className: 'restore-edits-text',
                text: `Restore ${kept.count} unsaved changes from ${savedAtText(kept.savedAt)}?`,
            }),
            buildElement('span', { className: 'restore-edits-actions' },
                Dom.button('edit-action-btn btn-primary', 'Restore', () => restore(kept)),
                Dom.button('edit-action-btn btn-secondary', 'Discard', () => discard())));
        anchor.after(banner);
    }

    function removeBanner() {
        document.getElementById('restoreEditsBanner')?.remove();
    }

    function restore(kept) {
        PageState.replaceWorkingList(kept.courses, new Set(kept.changedCRNs), { reason: 'restore' });
        removeBanner();
    }

    function discard() {
        forget();
        removeBanner();
    }

    // Closing or reloading the page with unsaved changes asks the browser's own question first.
    window.addEventListener('beforeunload', (event) => {
        if (PageState.editedCRNs.size === 0) return;
        event.preventDefault();
        event.returnValue = '';
    });

    return Object.freeze({
        get storageKey() {
            return storageKey();
        },
        keep,
        offer,
    });
})();
