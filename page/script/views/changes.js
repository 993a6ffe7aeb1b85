// The Changes tab: the page's own records or a chosen file compared with the working list (kept by the state, which also gives the grids their change marks), the added, removed and changed cards, and the change list download.
/* global Clock, Dom, Downloads, ImportFlow, LongList, PageState, ScheduleChanges, Tabs, Texts, Toast */
/* global Workbook */
const ChangesView = (() => {
    const { textOf, plural } = Texts;
    const { buildElement } = Dom;
    // Pages carry a base64 copy of themselves, so a large schedule's page runs to several megabytes.
    const PAGE_FILE_MAX_BYTES = 64 * 1024 * 1024;
    // A long list builds what is on screen and a screenful ahead (see LongList): a card stands as tall as
    // eight course lines of a conflict card.
    const CARD_WEIGHT = 8;
    const SECTIONS = Object.freeze([
        { kind: 'added', list: 'changesAddedList', count: 'changesAddedCount', records: (result) => result.added },
        { kind: 'removed', list: 'changesRemovedList', count: 'changesRemovedCount', records: (result) => result.removed },
        { kind: 'changed', list: 'changesChangedList', count: 'changesChangedCount', records: (result) => result.changed },
    ]);

    // A changed working list changes the comparison: the tab follows at once while it shows.
    PageState.subscribe('workingList', () => {
        if (PageState.activeTab === 'changes') {
            display();
            Tabs.keepDrawn('changes');
        }
    });

    PageState.subscribe('changes', () => {
        document.getElementById('showChangesToggle').checked = PageState.showChangeMarks;
    });

    Tabs.register('changes', () => display());

    function setShowMarks(on) {
        PageState.setShowChangeMarks(on);
    }

    // ---- The tab ----

    function courseCount(list) {
        return `${list.length} ${plural(list.length, 'course')}`;
    }

    function display() {
        const result = PageState.changeComparison();
        const after = PageState.editedCourses;
        const base = PageState.changesBase;
        const changes = ScheduleChanges.hasChanges(result);
        document.getElementById('changesSides').textContent = `Comparing ${PageState.changesBaseName()} `
            + `(${courseCount(base ? base.records : courses)}) with your edits (${courseCount(after)})`;
        document.getElementById('changesSummary').textContent = ScheduleChanges.summaryText(result);
        document.getElementById('exportChangesBtn').disabled = !changes;

        const content = document.getElementById('changesContent');
        content.querySelector(':scope > .no-changes')?.remove();
        content.classList.toggle('changes-none', !changes);
        if (!changes) {
            content.prepend(buildElement('div', {
                className: 'no-changes',
                text: base ? `✅ No changes: your edits match ${base.name}.` : '✅ No changes: the schedule is as scraped.',
            }));
        }
        for (const section of SECTIONS) {
            const items = changes ? section.records(result) : [];
            document.getElementById(section.count).textContent = String(items.length);
            const entries = items.map((item) => {
                const build = () => (section.kind === 'changed' ? changedCard(item) : courseCard(section.kind, item));
                return {
                    key: () => JSON.stringify(section.kind === 'changed' ? [item.after, item.fields] : item),
                    weight: CARD_WEIGHT + (section.kind === 'changed' ? item.fields.length : 0),
                    build,
                    // The words of a card not built yet, for the browser's find: a detached copy's.
                    text: () => build().textContent,
                };
            });
            if (items.length === 0) entries.push(LongList.nodeEntry(buildElement('p', { className: 'changes-empty', text: 'None' })));
            LongList.render(document.getElementById(section.list), { entries });
        }
    }

    // A course's card: number, section and title, then CRN and instructor, days, time and place.
    function courseCard(kind, course, ...rest) {
        const time = course.time || {};
        return buildElement('div', { className: `change-card change-${kind}`, dataset: { crn: textOf(course.crn) } },
            buildElement('div', { className: 'change-card-header' },
                buildElement('span', { className: 'change-course', text: textOf(course.course_number) }),
                buildElement('span', { className: 'change-section', text: `Section ${textOf(course.section)}` }),
                buildElement('span', { className: 'change-title', text: textOf(course.title) })),
            buildElement('div', { className: 'change-card-details' }, Dom.labelledLines([
                [['CRN:', course.crn], ['Instructor:', course.instructor]],
                [['Days:', Clock.expandDays(course.days)], ['Time:', time.raw ?? `${textOf(time.start)} - ${textOf(time.end)}`],
                    ['Room:', ScheduleChanges.placeText(course)]],
            ])),
            ...rest);
    }

    function changedCard({ after, fields }) {
        return courseCard('changed', after, buildElement('ul', { className: 'change-fields' }, fields.map((field) =>
            buildElement('li', {
                className: 'change-field',
                dataset: { field: field.name },
                text: ScheduleChanges.fieldChangeText(field),
            }))));
    }

    // ---- Comparing with a file ----

    function handleCompareFile(event) {
        const input = event.target;
        const file = input.files && input.files[0];
        if (!file) return;
        // Cleared at once, so that choosing the same file again compares again.
        input.value = '';
        if (file.size > PAGE_FILE_MAX_BYTES) {
            Toast.show(`❌ ${file.name} cannot be compared: it is far larger than a schedule`, 'error');
            return;
        }
        file.arrayBuffer().then(
            (buffer) => compareWithFile(file.name, new Uint8Array(buffer)),
            (error) => {
                console.warn(`Comparison: "${file.name}" could not be read:`, error);
                Toast.show(`❌ ${file.name} could not be read`, 'error');
            });
    }

    // Reads the bytes of a chosen file with the reader of its kind; the comparison changes only once a
    // list of courses has been read, otherwise one error toast says why and everything stays.
    async function compareWithFile(name, bytes) {
        let read;
        try {
            read = await ScheduleChanges.recordsOfFile(bytes,
                { parseXml: ImportFlow.parseXmlDocument, maxBytes: ImportFlow.MAX_IMPORT_BYTES });
        } catch (error) {
            const known = error instanceof ScheduleChanges.ComparisonFileError || error instanceof Workbook.SpreadsheetImportError;
            if (!known) console.error('Comparison with a file failed:', error);
            const reason = known ? error.message.replace(/^❌\s*/, '') : 'it cannot be read';
            Toast.show(`❌ ${name} cannot be compared: ${reason}`, 'error');
            return;
        }
        setBase({ records: read.records, name, skip: read.skip });
        if (read.skipped > 0) {
            Toast.show(`⚠️ ${read.skipped} ${plural(read.skipped, 'row')} of ${name} could not be read and ${read.skipped > 1 ? 'are' : 'is'} left out`, 'info');
        }
    }

    function setBase(next) {
        PageState.setChangesBase(next);
        display();
    }

    function compareWithScrapedSchedule() {
        setBase(null);
    }

    // ---- The change list ----

    function exportChanges() {
        const result = PageState.changeComparison();
        if (!ScheduleChanges.hasChanges(result)) return;
        const name = ScheduleChanges.changesFileName(Downloads.fileDate());
        Downloads.file(ScheduleChanges.buildChangesCSV(result), name, 'text/csv');
        Toast.show('📤 Exported: ' + name, 'success');
    }

    document.getElementById('showChangesToggle').checked = PageState.showChangeMarks;

    return Object.freeze({
        display, setShowMarks, handleCompareFile, compareWithFile, compareWithScrapedSchedule, exportChanges,
    });
})();
