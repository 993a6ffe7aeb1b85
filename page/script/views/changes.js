// The Changes tab: the page's own records or a chosen file compared with the working list, the added, removed and changed cards, the change list download, and the change marks on both week grids.
const ChangesView = (() => {
    const { textOf, plural } = Texts;
    const { buildElement } = Dom;
    const MARKS_KEY = 'showChangesOnCalendar';
    const SCRAPED_NAME = 'the scraped schedule';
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

    // What "before" is: the page's own records, or those read from a file with its name and the fields it
    // does not hold. "After" is always the working list.
    const scraped = Object.freeze({ records: courses, name: null, skip: [] });
    let base = scraped;
    // The comparison of `base` with the working list, and the marks it gives the grids' blocks; both
    // made again when first needed after a change.
    let comparison = null;
    let marks = null;
    let showMarks = readShowMarks();

    const baseName = () => base.name ?? SCRAPED_NAME;

    // A changed working list makes the comparison stale. The marks follow at once while they show (the
    // editor's own listener redraws the edit calendar after this one, so it draws them as they now are).
    PageState.subscribe('workingList', () => {
        comparison = null;
        marks = null;
        if (showMarks) remarkGrids();
        if (PageState.activeTab === 'changes') {
            display();
            Tabs.keepDrawn('changes');
        }
    });

    function current() {
        if (!comparison) comparison = ScheduleChanges.compareSchedules(base.records, PageState.editedCourses, { skip: base.skip });
        return comparison;
    }

    // ---- Marks on the week grids ----

    // Added and changed courses by the record each grid draws: the edit calendar draws the working list
    // itself; the main grid draws the page's own records, each marked as the working-list record it
    // matches (the comparison's own pairs when the page's records are "before").
    function currentMarks() {
        if (marks) return marks;
        const result = current();
        const edit = new Map();
        for (const record of result.added) edit.set(record, 'added');
        for (const { after } of result.changed) edit.set(after, 'changed');
        const main = new Map();
        const pairs = base === scraped ? result.pairs : ScheduleChanges.matchRecords(courses, PageState.editedCourses).pairs;
        for (const [own, working] of pairs) {
            if (edit.has(working)) main.set(own, edit.get(working));
        }
        marks = { edit, main };
        return marks;
    }

    // The mark of a block of the main grid ("main") or the edit calendar ("edit"): null, or its kind and
    // the description a screen reader gives. Part of the grids' block keys, so a changed mark redraws it.
    function blockMark(course, grid) {
        if (!showMarks) return null;
        const kind = currentMarks()[grid].get(course);
        return kind ? { kind, description: `${kind} since ${baseName()}` } : null;
    }

    function markBlock(block, course, grid) {
        remarkBlock(block, blockMark(course, grid));
    }

    // Brings the marks of the blocks both grids show now to the comparison as it is, in place: a change of
    // the working list, the setting or "before" touches the few blocks whose mark changed instead of
    // drawing thousands again. A block keeps the key it was drawn with, so the grid's next drawing builds
    // any block whose mark has changed since anew, as it does for any other change of its marks.
    function remarkGrids() {
        for (const [grid, prefix] of [['main', ''], ['edit', 'edit-']]) {
            for (const day of Clock.DAY_IDS) {
                const column = document.getElementById(prefix + day);
                if (!column) continue;
                for (const block of column.children) {
                    const course = WeekGrid.courseOf(block);
                    if (course) remarkBlock(block, blockMark(course, grid));
                }
            }
        }
    }

    function remarkBlock(block, mark) {
        const description = mark ? mark.description : null;
        if (block.getAttribute('aria-description') === description) return;
        block.classList.remove('diff-added', 'diff-changed');
        block.removeAttribute('aria-description');
        if (mark) {
            block.classList.add(`diff-${mark.kind}`);
            block.setAttribute('aria-description', description);
        }
    }

    function readShowMarks() {
        try {
            return window.localStorage.getItem(MARKS_KEY) === 'true';
        } catch {
            return false;
        }
    }

    function setShowMarks(on) {
        showMarks = Boolean(on);
        try {
            window.localStorage.setItem(MARKS_KEY, String(showMarks));
        } catch (error) {
            console.warn('The calendar marks setting could not be kept in storage:', error);
        }
        document.getElementById('showChangesToggle').checked = showMarks;
        remarkGrids();
    }

    // ---- The tab ----

    function courseCount(list) {
        return `${list.length} ${plural(list.length, 'course')}`;
    }

    function display() {
        const result = current();
        const after = PageState.editedCourses;
        const changes = ScheduleChanges.hasChanges(result);
        document.getElementById('changesSides').textContent =
            `Comparing ${baseName()} (${courseCount(base.records)}) with your edits (${courseCount(after)})`;
        document.getElementById('changesSummary').textContent = ScheduleChanges.summaryText(result);
        document.getElementById('exportChangesBtn').disabled = !changes;

        const content = document.getElementById('changesContent');
        content.querySelector(':scope > .no-changes')?.remove();
        content.classList.toggle('changes-none', !changes);
        if (!changes) {
            content.prepend(buildElement('div', {
                className: 'no-changes',
                text: base === scraped ? '✅ No changes: the schedule is as scraped.' : `✅ No changes: your edits match ${base.name}.`,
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
            showToast(`❌ ${file.name} cannot be compared: it is far larger than a schedule`, 'error');
            return;
        }
        file.arrayBuffer().then(
            (buffer) => compareWithFile(file.name, new Uint8Array(buffer)),
            (error) => {
                console.warn(`Comparison: "${file.name}" could not be read:`, error);
                showToast(`❌ ${file.name} could not be read`, 'error');
            });
    }

    // Reads the bytes of a chosen file with the reader of its kind; the comparison changes only once a
    // list of courses has been read, otherwise one error toast says why and everything stays.
    async function compareWithFile(name, bytes) {
        let read;
        try {
            read = await recordsOfFile(bytes);
        } catch (error) {
            const known = error instanceof ScheduleChanges.ComparisonFileError || error instanceof Workbook.SpreadsheetImportError;
            if (!known) console.error('Comparison with a file failed:', error);
            const reason = known ? error.message.replace(/^❌\s*/, '') : 'it cannot be read';
            showToast(`❌ ${name} cannot be compared: ${reason}`, 'error');
            return;
        }
        setBase({ records: read.records, name, skip: read.skip });
        if (read.skipped > 0) {
            showToast(`⚠️ ${read.skipped} ${plural(read.skipped, 'row')} of ${name} could not be read and ${read.skipped > 1 ? 'are' : 'is'} left out`, 'info');
        }
    }

    const NO_SCHEDULE = 'it is no calendar page, course file, schedule CSV or spreadsheet of this tool';

    async function recordsOfFile(bytes) {
        const kind = ScheduleChanges.comparisonFileKind(bytes);
        if (kind === 'spreadsheet') {
            if (bytes.length > CsvFile.MAX_IMPORT_BYTES) throw new ScheduleChanges.ComparisonFileError('the spreadsheet is larger than 2 MB');
            const rows = await Workbook.readFirstSheetRows(bytes, SpreadsheetFile.parseXmlDocument);
            const records = rows.length === 0 ? [] : Workbook.scheduleRecordsFromRows(rows, []);
            if (records.length === 0) throw new ScheduleChanges.ComparisonFileError('the spreadsheet holds no courses');
            const dataRows = rows.slice(1).filter((row) => row.cells.some((cell) => textOf(cell).trim() !== '')).length;
            return { records, skip: [], skipped: Math.max(0, dataRows - records.length) };
        }
        const text = new TextDecoder('utf-8').decode(bytes);
        if (kind === 'page') return { records: ScheduleChanges.recordsFromPageText(text), skip: [], skipped: 0 };
        if (kind === 'course-file') return { records: ScheduleChanges.recordsFromCourseFileText(text), skip: [], skipped: 0 };
        if (bytes.length > CsvFile.MAX_IMPORT_BYTES) throw new ScheduleChanges.ComparisonFileError(NO_SCHEDULE);
        const { dataRows, imported } = ScheduleCsv.readScheduleCSV(text);
        if (imported.length === 0) throw new ScheduleChanges.ComparisonFileError(NO_SCHEDULE);
        // The schedule CSV has no status column: every course would read as OPEN.
        return { records: imported, skip: ['status'], skipped: dataRows - imported.length };
    }

    function setBase(next) {
        base = next;
        comparison = null;
        marks = null;
        if (showMarks) remarkGrids();
        display();
    }

    function compareWithScrapedSchedule() {
        setBase(scraped);
    }

    // ---- The change list ----

    function exportChanges() {
        const result = current();
        if (!ScheduleChanges.hasChanges(result)) return;
        const name = ScheduleChanges.changesFileName(ExportFiles.exportFileDate());
        downloadFile(ScheduleChanges.buildChangesCSV(result), name, 'text/csv');
        showToast('📤 Exported: ' + name, 'success');
    }

    document.getElementById('showChangesToggle').checked = showMarks;

    return Object.freeze({
        display, blockMark, markBlock, remarkGrids, setShowMarks, handleCompareFile, compareWithFile,
        compareWithScrapedSchedule, exportChanges,
    });
})();
