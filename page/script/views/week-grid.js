// The week-grid drawer both calendars use: hour range, hour column, hour lines, day columns and the side-by-side block layout.
/* global Clock, Colors, Dom, MoreList, PageState, PartOfTerm, Rooms, Texts, WeekLayout */
const WeekGrid = (() => {
    const { textOf } = Texts;

    // Blocks are buttons in the Tab order; Enter and Space open them through the page's one key listener.
    const COURSE_BLOCK_ROLE = { role: 'button', tabindex: '0' };

    // One grid over its own elements: the hour column `timeColumnId`, the day columns `columnPrefix` + weekday
    // word, hour lines in the day columns when `hourLines` is set, `renderBlock(course, fragment, top,
    // height, slot, sharePercent, span)` to build one block, `open(course)` for a click on a block,
    // `blockMarks(course)`, the state besides the record and its place that `renderBlock` draws from, and
    // `recordKey(course)`, a text that changes whenever the record does (its JSON unless the grid's records
    // never change in place). Marks and key let a redraw keep the blocks that would come out the same.
    // `moreMarks(courses)` gives the classes of marks a "+N more" block standing for those courses carries;
    // a click on one opens the list of its courses (MoreList), whose rows call `open`.
    // `dayIndex()`, when given, is a day index (WeekLayout.dayIndex) of the records the grid draws parts of.
    function createWeekGrid({
        timeColumnId, columnPrefix, hourLines, renderBlock, open, blockMarks = () => null,
        recordKey = (course) => JSON.stringify(course), moreMarks = () => [], dayIndex = () => null,
    }) {
        // Blocks drawn ahead off the document (drawAside) wait in detached copies of the day columns, with
        // the hours they were placed against, until placeAside() puts them in.
        let aside = null;
        let drawingAside = false;
        const column = (day) => (drawingAside ? aside.columns.get(day) : document.getElementById(columnPrefix + day));
        // Blocks are placed against the first hour of the last drawn hour column.
        let firstHour = WeekLayout.DEFAULT_HOURS.first;
        const grid = {
            // Hour labels and lines of the range ({ first, last } labelled hours), in place of any earlier ones.
            drawHours(range = WeekLayout.DEFAULT_HOURS) {
                firstHour = range.first;
                const labels = document.createDocumentFragment();
                for (let hour = range.first; hour <= range.last; hour++) {
                    labels.appendChild(Dom.buildElement('div', { className: 'time-slot', text: Clock.hourLabel(hour) }));
                }
                document.getElementById(timeColumnId).replaceChildren(labels);
                if (!hourLines) return;
                for (const day of Clock.DAY_IDS) {
                    const lines = document.createDocumentFragment();
                    for (let hour = range.first; hour <= range.last; hour++) {
                        lines.appendChild(Dom.buildElement('div', {
                            className: 'hour-line',
                            style: { top: `${(hour - range.first) * 60}px` },
                        }));
                    }
                    const dayColumn = column(day);
                    dayColumn.querySelectorAll(':scope > .hour-line').forEach((line) => line.remove());
                    dayColumn.prepend(lines);
                }
            },
            // Draws the list's meetings in place of the blocks the day columns hold, a crowded group as
            // its first meetings and a "+N more" block (see WeekLayout). Each column's new blocks are built
            // off-document with their places already written and attached in one step, so the browser lays
            // the grid out once per drawing. A block that would be built again exactly, but perhaps at
            // another place, is kept and only moved, so a redraw after a filter or one saved course builds
            // only the blocks that changed. `days` (weekday words) limits the drawing to those columns.
            // Gives the number of "+N more" blocks drawn.
            drawBlocks(list, days = Clock.DAY_IDS) {
                const moved = [];
                const firstMinute = firstHour * 60;
                const index = dayIndex();
                const indexed = index === null ? null : WeekLayout.meetingsFromIndex(index, list);
                const meetings = indexed ?? WeekLayout.meetingsByDay(list);
                const tooltipsNow = list.length <= TOOLTIPS_AT_ONCE_UP_TO;
                let moreBlocks = 0;
                for (const day of days) {
                    const dayColumn = column(day);
                    wireDayColumn(dayColumn, open);
                    const reusable = blocksByCourse(dayColumn);
                    const blocks = document.createDocumentFragment();
                    const drawn = [];
                    let mostSideBySide = 1;
                    for (const { columns, shown, more } of WeekLayout.layoutDay(meetings[day], indexed !== null)) {
                        for (const { meeting, column: slot, share, span } of shown) {
                            const { course } = meeting;
                            const top = meeting.start - firstMinute;
                            const height = meeting.end - meeting.start;
                            const key = JSON.stringify([PageState.instructorColor(course.instructor), blockMarks(course),
                                recordKey(course)]);
                            const place = { top, height, slot, share, span };
                            let block = takeBlock(reusable, course, key);
                            if (!block) {
                                renderBlock(course, blocks, top, height, slot, share, span);
                                block = blocks.lastChild;
                                labelCourseBlock(block, course, day);
                                Object.assign(blockRecords.get(block), { key, place });
                            } else if (!samePlace(blockRecords.get(block).place, place)) {
                                block.style.cssText =
                                    `${courseBlockStyle(course, top, height, slot, share, span)} transition: none;`;
                                fitHeight(block, height);
                                blockRecords.get(block).place = place;
                                moved.push(block);
                            }
                            drawn.push(block);
                        }
                        for (const run of more) {
                            const hidden = run.hidden.map((meeting) => meeting.course);
                            const marks = moreMarks(hidden);
                            const place = { top: run.start - firstMinute, height: run.end - run.start, slot: run.column,
                                share: run.share, span: 1 };
                            // What the block shows; the courses it lists are taken afresh either way.
                            const key = JSON.stringify(['more', marks, place, hidden.length]);
                            const kept = takeBlock(reusable, MORE, key);
                            if (kept) blockRecords.get(kept).more.hidden = hidden;
                            drawn.push(kept ?? moreBlock(blocks, run, hidden, marks, place, key, day));
                            moreBlocks++;
                        }
                        mostSideBySide = Math.max(mostSideBySide, columns);
                    }
                    if (tooltipsNow) drawn.forEach(buildTooltip);
                    placeDrawnBlocks(dayColumn, drawn);
                    // The printed grid gives each day a width by its most crowded hour (see the print styles).
                    dayColumn.closest('.calendar-container')
                        ?.style.setProperty(`--${day}-width`, `${Math.max(2, mostSideBySide)}fr`);
                }
                landMovedBlocks(moved);
                return moreBlocks;
            },
            // Draws the list's blocks of `days` ahead, off the document, for the hours `range`: nothing in the
            // document changes until placeAside(). A drawing ahead for other hours starts over.
            drawAside(list, range, days = Clock.DAY_IDS) {
                if (!aside || aside.range.first !== range.first || aside.range.last !== range.last) {
                    // In a detached grid of their own, where the printed widths of the days are noted too.
                    const container = Dom.buildElement('div', { className: 'calendar-container' });
                    const columns = new Map(Clock.DAY_IDS.map((day) => [day, Dom.buildElement('div', { className: 'day-column' })]));
                    container.append(...columns.values());
                    aside = { range, container, columns };
                }
                const shownFirstHour = firstHour;
                firstHour = range.first;
                drawingAside = true;
                try {
                    grid.drawBlocks(list, days);
                } finally {
                    drawingAside = false;
                    firstHour = shownFirstHour;
                }
            },
            // Puts what drawAside drew in place of the grid's blocks, with its hours; false when nothing waits.
            placeAside() {
                if (!aside) return false;
                const { range, container, columns } = aside;
                aside = null;
                grid.drawHours(range);
                for (const day of Clock.DAY_IDS) {
                    const dayColumn = column(day);
                    wireDayColumn(dayColumn, open);
                    dayColumn.querySelectorAll(':scope > .course-block').forEach((block) => block.remove());
                    dayColumn.append(...columns.get(day).children);
                    const width = container.style.getPropertyValue(`--${day}-width`);
                    if (width) dayColumn.closest('.calendar-container')?.style.setProperty(`--${day}-width`, width);
                }
                return true;
            },
            discardAside() {
                aside = null;
            },
            // Brings the change marks of the blocks in place to `markOf(course)` (see markChange): a change of
            // the working list, the setting or what it is compared with touches the few blocks whose mark
            // changed instead of drawing thousands again. A block keeps the key it was drawn with, so the next
            // drawing builds any block whose mark has changed since anew, as for any other change of its marks.
            remarkChanges(markOf) {
                for (const day of Clock.DAY_IDS) {
                    for (const block of column(day)?.children ?? []) {
                        const course = courseOf(block);
                        if (course) markChange(block, markOf(course));
                    }
                }
            },
        };
        return grid;
    }

    // A "+N more" block for `more` (see WeekLayout.placeCluster), appended to `fragment`: a button that
    // opens the list of the meetings it stands for, in the marks `marks` (classes) of those meetings.
    function moreBlock(fragment, more, hidden, marks, place, key, day) {
        const { text, label } = WeekLayout.moreWords(more);
        const block = Dom.buildElement('div', {
            className: ['course-block', 'more-block', ...marks].join(' '),
            attrs: { ...COURSE_BLOCK_ROLE, 'aria-label': label, title: label, 'aria-haspopup': 'dialog' },
        }, Dom.buildElement('div', { className: 'course-number more-count', text }));
        block.style.cssText = `top: ${place.top}px; height: ${place.height}px; left: ${place.slot * place.share}%; `
            + `width: calc(${place.share}% - 4px);`;
        fitHeight(block, place.height);
        blockRecords.set(block, {
            course: MORE, more: { hidden, label, day }, tooltip: null, tooltipBuilt: true, key, place,
        });
        fragment.appendChild(block);
        return block;
    }

    // What the blocks' records name as their course when they stand for a crowded group's hidden meetings.
    const MORE = Object.freeze({ more: true });

    // The blocks a column holds, by record, each with the key it was drawn with (see drawBlocks).
    function blocksByCourse(dayColumn) {
        const byCourse = new Map();
        for (const block of dayColumn.children) {
            const record = blockRecords.get(block);
            if (!record) continue;
            if (!byCourse.has(record.course)) byCourse.set(record.course, []);
            byCourse.get(record.course).push(block);
        }
        return byCourse;
    }

    // Takes out of `byCourse` a block of the record drawn with exactly this key, or gives null. The key holds
    // the colour, the marks and the record's own key, so a record changed in place is drawn afresh too.
    function takeBlock(byCourse, course, key) {
        const blocks = byCourse.get(course);
        const at = blocks ? blocks.findIndex((block) => blockRecords.get(block).key === key) : -1;
        return at < 0 ? null : blocks.splice(at, 1)[0];
    }

    // Kept blocks given a new place land there at once, as blocks built afresh appear. Under the blocks'
    // hover transition (every property, 0.2 s) they would slide there instead: after one filter, thousands
    // of blocks animating for a fifth of a second, each frame laying out and painting the whole grid. So
    // their place is written with transitions off, and the transition is given back once a frame has drawn
    // them there, which starts none because nothing changes any more. (Forcing their style at once, to give
    // it back at once, made the drawing pay a whole grid's style work before its frame.) A block moved again
    // meanwhile waits for the frame after its own move.
    function landMovedBlocks(moved) {
        if (moved.length === 0) return;
        const landing = {};
        for (const block of moved) blockRecords.get(block).landing = landing;
        afterNextFrame(() => {
            for (const block of moved) {
                const record = blockRecords.get(block);
                if (record.landing !== landing) continue;
                record.landing = null;
                block.style.removeProperty('transition');
            }
        });
    }

    // Runs `task` once the next frame has been drawn: a task posted from the frame's animation callback.
    function afterNextFrame(task) {
        requestAnimationFrame(() => setTimeout(task, 0));
    }

    function samePlace(a, b) {
        return a.top === b.top && a.height === b.height && a.slot === b.slot && a.share === b.share && a.span === b.span;
    }

    // Makes the column's blocks exactly `drawn`, in order, after its other children (the hour lines), where
    // some of `drawn` are blocks it already holds. The longest run of those already in order stays
    // untouched; everything else is inserted around it.
    function placeDrawnBlocks(dayColumn, drawn) {
        const held = [...dayColumn.children].filter((child) => blockRecords.has(child));
        const oldIndex = new Map(held.map((block, index) => [block, index]));
        const positions = drawn.map((block) => oldIndex.get(block) ?? -1);
        const stay = WeekLayout.longestIncreasingRun(positions);
        held.forEach((block, index) => {
            if (!stay.has(index)) block.remove();
        });
        // Inserting a fragment empties it, so one fragment carries every run.
        const run = document.createDocumentFragment();
        drawn.forEach((block, at) => {
            if (stay.has(positions[at])) {
                if (run.firstChild) dayColumn.insertBefore(run, block);
            } else {
                run.appendChild(block);
            }
        });
        dayColumn.appendChild(run);
    }

    // What a screen reader says for a block: "GEOG 1001 Physical Geography, Monday 9:05 AM to 9:55 AM,
    // Main Hall 101, Adams", the dates of a part-of-term section, then its marks. Location parts that are
    // not specified are left out.
    function labelCourseBlock(block, course, day) {
        const time = course.time || {};
        const location = Rooms.locationText(course);
        const parts = [
            `${textOf(course.course_number)} ${textOf(course.title)}`,
            `${Dom.capitalize(day)} ${Clock.spokenClockTime(time.start)} to ${Clock.spokenClockTime(time.end)}`,
            location,
            textOf(course.instructor),
            block.classList.contains('part-term') && PartOfTerm.spokenDates(course),
            block.classList.contains('conflict-indicator') && 'room conflict',
            block.classList.contains('instructor-conflict-indicator') && 'instructor conflict',
            block.classList.contains('edited') && 'modified',
            block.classList.contains('off-pattern') && 'outside the standard meeting patterns',
        ];
        block.setAttribute('aria-label', parts.filter(Boolean).join(', '));
    }

    // ---- Blocks, their column handlers and their tooltips ----

    // A drawing of many courses leaves each block's tooltip to be built when the block is first hovered or
    // focused: most tooltips are never opened, and building them all would make most of a large grid's
    // elements. A drawing of a few courses builds them at once, which costs next to nothing.
    const TOOLTIPS_AT_ONCE_UP_TO = 150;

    // What a block stands for: its record, how its tooltip is built, and whether it has been.
    const blockRecords = new WeakMap();
    const wiredColumns = new WeakSet();

    // One set of handlers per day column serves all of its blocks, whatever the redraws put there.
    function wireDayColumn(column, open) {
        if (wiredColumns.has(column)) return;
        wiredColumns.add(column);
        const blockOf = (event) => {
            const block = event.target instanceof Element ? event.target.closest('.course-block') : null;
            return block && block.parentNode === column && blockRecords.has(block) ? block : null;
        };
        column.addEventListener('click', (event) => {
            const block = blockOf(event);
            if (!block) return;
            const record = blockRecords.get(block);
            if (record.more) MoreList.show({ ...record.more, open });
            else open(record.course);
        });
        const needTooltip = (event) => {
            const block = blockOf(event);
            if (block) buildTooltip(block);
        };
        column.addEventListener('mouseover', needTooltip);
        column.addEventListener('focusin', needTooltip);
    }

    function buildTooltip(block) {
        const record = blockRecords.get(block);
        if (record && !record.tooltipBuilt) {
            record.tooltipBuilt = true;
            block.appendChild(record.tooltip());
        }
    }

    // Appends a block to the fragment a drawing collects its new blocks in, with its record and the builder
    // of its tooltip; the drawing fills in the key and place it drew the block with.
    function appendCourseBlock(fragment, block, course, tooltip) {
        blockRecords.set(block, { course, tooltip, tooltipBuilt: false, key: null, place: null });
        fragment.appendChild(block);
    }

    // Tooltip skeletons by their list of labels, cloned for every tooltip; only the values differ.
    const tooltipTemplates = new Map();

    // A tooltip of label and value rows; `values` in the order of `labels`, each inserted as text.
    function tooltipElement(labels, values) {
        const key = labels.join('\n');
        if (!tooltipTemplates.has(key)) {
            tooltipTemplates.set(key, Dom.buildElement('div', { className: 'tooltip' }, labels.map((label) =>
                Dom.buildElement('div', { className: 'tooltip-row' },
                    Dom.buildElement('span', { className: 'tooltip-label', text: label }),
                    ' ',
                    Dom.buildElement('span', { className: 'tooltip-value' })))));
        }
        const tooltip = tooltipTemplates.get(key).cloneNode(true);
        const rows = tooltip.children;
        for (let i = 0; i < values.length; i++) rows[i].lastChild.textContent = textOf(values[i]);
        return tooltip;
    }

    let courseBlockTemplate = null;

    // A block with its place, size, instructor colour and three lines of text; its tooltip comes later.
    // It stands in column `column` of shares of `widthPercent` and spans `span` of them.
    function courseBlockElement(course, topPosition, height, column, widthPercent, span = 1) {
        if (!courseBlockTemplate) {
            courseBlockTemplate = Dom.buildElement('div', { className: 'course-block', attrs: COURSE_BLOCK_ROLE },
                Dom.buildElement('div', { className: 'course-number' }),
                Dom.buildElement('div', { className: 'course-name' }),
                Dom.buildElement('div', { className: 'course-time' }));
        }
        const block = placeCourseBlock(courseBlockTemplate.cloneNode(true), course, topPosition, height, column,
            widthPercent, span);
        const [number, name, start] = block.children;
        number.textContent = textOf(course.course_number);
        name.textContent = textOf(course.title);
        start.textContent = textOf((course.time || {}).start);
        return block;
    }

    // Position, size and instructor colour of a block, in both calendars, written as one declaration
    // list: one parse per block instead of one per property. Light colours take dark text.
    function placeCourseBlock(block, course, topPosition, height, column, widthPercent, span) {
        block.style.cssText = courseBlockStyle(course, topPosition, height, column, widthPercent, span);
        fitHeight(block, height);
        if (Colors.isLightColor(PageState.instructorColor(course.instructor))) block.classList.add('light-background');
        return block;
    }

    // A block's padding and frame would make a meeting of a few minutes taller than its time, over the
    // next one: a block shorter than both drops them at its top and bottom.
    const SHORT_BLOCK_HEIGHT = 24;

    function fitHeight(block, height) {
        block.classList.toggle('short-block', height < SHORT_BLOCK_HEIGHT);
    }

    function courseBlockStyle(course, topPosition, height, column, widthPercent, span = 1) {
        return `top: ${topPosition}px; height: ${height}px; left: ${column * widthPercent}%; `
            + `width: calc(${span * widthPercent}% - 4px); background: ${PageState.instructorColor(course.instructor)};`;
    }

    // A block's change mark: null, or { kind, description } (see PageState.changeMark), shown as a class and
    // given to screen readers as the block's description.
    function markChange(block, mark) {
        const description = mark ? mark.description : null;
        if (block.getAttribute('aria-description') === description) return;
        block.classList.remove('diff-added', 'diff-changed');
        block.removeAttribute('aria-description');
        if (mark) {
            block.classList.add(`diff-${mark.kind}`);
            block.setAttribute('aria-description', description);
        }
    }

    // The record a block of either grid stands for, or undefined for anything else ("+N more" blocks too).
    function courseOf(element) {
        const course = blockRecords.get(element)?.course;
        return course === MORE ? undefined : course;
    }

    // The records a "+N more" block stands for, or undefined for anything else.
    function hiddenCoursesOf(element) {
        return blockRecords.get(element)?.more?.hidden;
    }

    return Object.freeze({
        create: createWeekGrid, courseBlockElement, appendCourseBlock, tooltipElement, markChange,
        courseOf,
        hiddenCoursesOf,
    });
})();
