// Instructor double-booking: detection, signatures, the report section under the room report, ignoring, and the grid's marks.

const PLACEHOLDER_INSTRUCTORS = new Set(['', 'tba', 'tbd', 'staff']);
const WEEKDAY_LETTERS = 'MTWRF';
const RESET_INSTRUCTOR_CONFLICTS_QUESTION =
    'Are you sure you want to reset all ignored instructor conflicts? This will show all instructor conflicts again.';
const RESET_EDIT_INSTRUCTOR_CONFLICTS_QUESTION =
    'Are you sure you want to reset all ignored instructor conflicts? They will all be shown again.';

// Whether the section also shows its ignored cards (dimmed, with "↶ Show"); off at load.
let revealIgnoredInstructorConflicts = false;
// Courses of the page standing in an instructor conflict that is not ignored; the grid marks them.
let instructorConflictMarks = new Set();

// ---- Detection ----

// The person a name stands for: white space trimmed and collapsed; null for a placeholder.
function instructorPerson(name) {
    const person = textOf(name).replace(/\s+/g, ' ').trim();
    return PLACEHOLDER_INSTRUCTORS.has(person.toLowerCase()) ? null : person;
}

function roomIsUnspecified(course) {
    return hasNoRoom(course) || hasUnspecifiedRoom(course);
}

// Where a course meets as combined sections compare it: its room key, or null without a room.
function combinedRoomKey(course) {
    return roomIsUnspecified(course) ? null : normalizeRoomKey(course.building, course.room);
}

// Combined or cross-listed sections are one class: the same times in the same room, or both
// without a room. Takes meetings carrying start, end and room (combinedRoomKey).
function isSameClass(a, b) {
    return a.start === b.start && a.end === b.end && a.room === b.room;
}

// Calls visit(person, aIndex, bIndex, day) for every clashing pair of the list: same person, a shared
// weekday, strictly overlapping minutes, not one class; aIndex < bIndex are list positions and day a
// weekday's place in WEEKDAY_LETTERS. Each person's meetings are sorted by day and start; one pass then
// compares a meeting only with the earlier meetings of its day that are still running, so the cost
// grows with n log n plus the clashes found, not with the square of a person's courses.
function forEachInstructorClash(list, visit) {
    const byPerson = new Map();
    list.forEach((course, index) => {
        const person = instructorPerson(course.instructor);
        if (person === null) return;
        const { start, end } = courseMinutes(course);
        if (!(start < end)) return;
        let dayMask = 0;
        for (const letter of textOf(course.days)) {
            const day = WEEKDAY_LETTERS.indexOf(letter);
            if (day >= 0) dayMask |= 1 << day;
        }
        if (dayMask === 0) return;
        let meetings = byPerson.get(person);
        if (!meetings) byPerson.set(person, meetings = []);
        const room = combinedRoomKey(course);
        for (let day = 0; day < WEEKDAY_LETTERS.length; day++) {
            if (dayMask & (1 << day)) meetings.push({ index, day, start, end, room });
        }
    });

    for (const [person, meetings] of byPerson) {
        meetings.sort((x, y) => x.day - y.day || x.start - y.start || x.index - y.index);
        const running = [];
        let day = -1;
        for (const meeting of meetings) {
            if (meeting.day !== day) {
                day = meeting.day;
                running.length = 0;
            }
            // Sorted by start, so a meeting over by now is over for every later one too.
            let kept = 0;
            for (const earlier of running) {
                if (earlier.end > meeting.start) running[kept++] = earlier;
            }
            running.length = kept;
            for (const earlier of running) {
                if (earlier.index === meeting.index || isSameClass(earlier, meeting)) continue;
                visit(person, Math.min(earlier.index, meeting.index), Math.max(earlier.index, meeting.index), day);
            }
            running.push(meeting);
        }
    }
}

// Conflict groups of the list: per person, the courses linked by clashes, with the weekdays on
// which they clash. Ordered by person (code-unit order), then by each group's first course in the
// list; courses in list order, days in weekday order.
function findInstructorConflicts(list) {
    // Union-find over list positions, by size and with path halving; -1 marks a course in no clash.
    const parent = new Int32Array(list.length).fill(-1);
    const size = new Int32Array(list.length);
    const root = (index) => {
        let top = index;
        while (parent[top] !== top) {
            parent[top] = parent[parent[top]];
            top = parent[top];
        }
        return top;
    };
    // A course's clash days all belong to its group, so a group's days are those of its courses.
    const clashDays = new Uint8Array(list.length);
    const person = new Array(list.length);
    forEachInstructorClash(list, (name, a, b, day) => {
        for (const index of [a, b]) {
            if (parent[index] === -1) {
                parent[index] = index;
                size[index] = 1;
                person[index] = name;
            }
            clashDays[index] |= 1 << day;
        }
        let rootA = root(a);
        let rootB = root(b);
        if (rootA === rootB) return;
        if (size[rootA] < size[rootB]) [rootA, rootB] = [rootB, rootA];
        parent[rootB] = rootA;
        size[rootA] += size[rootB];
    });
    // Walking the list in order puts every group's courses in list order, each once.
    const groups = new Map();
    for (let index = 0; index < list.length; index++) {
        if (parent[index] === -1) continue;
        const top = root(index);
        if (!groups.has(top)) groups.set(top, { instructor: person[index], dayMask: 0, first: index, courses: [] });
        const group = groups.get(top);
        group.dayMask |= clashDays[index];
        group.courses.push(list[index]);
    }
    return [...groups.values()]
        .sort((x, y) => compareCodeUnits(x.instructor, y.instructor) || x.first - y.first)
        .map((group) => ({
            instructor: group.instructor,
            days: [...WEEKDAY_LETTERS].filter((letter, day) => group.dayMask & (1 << day)).join(''),
            courses: group.courses,
        }));
}

function detectInstructorConflicts() {
    instructorConflicts = findInstructorConflicts(courses);
    refreshInstructorConflictMarks();
    return instructorConflicts;
}

// Instructor, clash days, then all CRNs in code-unit order.
function getInstructorConflictSignature(group) {
    const crns = group.courses.map((course) => textOf(course.crn)).sort(compareCodeUnits);
    return [textOf(group.instructor), textOf(group.days), crns.join('-')].join('_');
}

// ---- Marks in the main grid ----

function refreshInstructorConflictMarks() {
    instructorConflictMarks = new Set();
    for (const group of instructorConflicts) {
        if (ignoredInstructorConflicts.has(getInstructorConflictSignature(group))) continue;
        for (const course of group.courses) instructorConflictMarks.add(course);
    }
}

function isMarkedAsInstructorConflict(course) {
    return instructorConflictMarks.has(course);
}

// ---- Cards ----

// One card: instructor, clash days and the courses with their times and rooms. `id` is the card's
// id, `ignored` whether its signature is ignored, `onToggle(signature)` the ignore button's action.
function instructorConflictCard(group, { id, ignored, onToggle }) {
    const signature = getInstructorConflictSignature(group);
    const card = buildElement('div', {
        className: ignored ? 'instructor-conflict conflict-hidden' : 'instructor-conflict',
        attrs: { id, 'data-signature': signature, 'data-instructor': group.instructor },
    });
    const button = buildElement('button', {
        className: 'conflict-ignore-btn',
        text: ignored ? '↶ Show' : '✕ Ignore',
        attrs: { type: 'button' },
    });
    // The signature travels as data, read back from the card it belongs to.
    button.addEventListener('click', () => onToggle(card.dataset.signature));
    appendChildren(card, [
        button,
        conflictCardHeader(group.instructor, group.courses.length, ignored, '👤'),
        buildElement('p', { className: 'instructor-conflict-days' },
            'These courses are taught by the same instructor at overlapping times on ',
            buildElement('strong', { text: expandDays(group.days) })),
        buildElement('div', { className: 'conflict-courses' }, group.courses.map((course) =>
            buildElement('div', { className: 'conflict-course-item' },
                buildElement('div', {
                    className: 'conflict-course-header',
                    text: `${textOf(course.course_number)} - ${textOf(course.title)}`,
                }),
                buildElement('div', { className: 'conflict-course-details' }, labelledLines([
                    [['CRN:', course.crn], ['Time:', (course.time || {}).raw], ['Days:', expandDays(course.days)]],
                    [['Room:', `${textOf(course.building)} ${textOf(course.room)}`]],
                ]))))),
    ]);
    return card;
}

// Summary, cards and ignored-card controls of one list of groups, as pieces of a list's tail (see
// renderListInChunks): the summary and each card as { key, build }, the key naming what it shows, and the
// controls as nodes. Also gives whether ignored cards stay revealed.
function instructorConflictPieces(groups, { ignoredSet, idPrefix, revealed, onToggle, onReset, onReveal }) {
    const count = groups.length;
    const pieces = [{
        key: `summary ${count}`,
        build: () => summaryBox({ background: '#fff4e5', border: '#f57c00' },
            `⚠️ Found ${count} instructor ${plural(count, 'conflict')}`,
            'The following instructors are booked into classes at overlapping times:'),
    }];
    let hiddenCount = 0;
    groups.forEach((group, index) => {
        const signature = getInstructorConflictSignature(group);
        const ignored = ignoredSet.has(signature);
        if (ignored) hiddenCount++;
        pieces.push({
            key: JSON.stringify([idPrefix, index, signature, ignored, ignored && revealed, textOf(group.instructor),
                group.days, group.courses.map((course) => [course.course_number, course.title, course.crn,
                    (course.time || {}).raw, course.days, course.building, course.room].map(textOf))]),
            build: () => {
                const card = instructorConflictCard(group, { id: `${idPrefix}${index}`, ignored, onToggle });
                if (ignored && revealed) revealIgnoredCard(card);
                return card;
            },
        });
    });
    const controls = ignoredControls({
        ignoredCount: ignoredSet.size,
        hiddenCount,
        revealed,
        onReset,
        onToggle: onReveal,
        noun: 'instructor conflicts',
    });
    return { pieces: [...pieces, ...controls.nodes], revealed: controls.revealed };
}

// ---- Report section on the Room Conflicts tab ----

function detectAndDisplayInstructorConflicts() {
    detectInstructorConflicts();
    const section = document.getElementById('instructorConflicts');
    if (!section) return;
    const head = [buildElement('h3', { className: 'instructor-conflicts-title', text: '👤 Instructor Conflicts' })];
    if (instructorConflicts.length === 0) {
        revealIgnoredInstructorConflicts = false;
        head.push(buildElement('div', {
            className: 'no-conflicts',
            text: '✅ No instructor conflicts detected! No instructor teaches two classes at once.',
        }));
        renderListInChunks(section, { head, items: [], build: null });
        return;
    }
    const { pieces, revealed } = instructorConflictPieces(instructorConflicts, {
        ignoredSet: ignoredInstructorConflicts,
        idPrefix: 'instructor-conflict-',
        revealed: revealIgnoredInstructorConflicts,
        onToggle: (signature) => toggleIgnoreInstructorConflict(signature),
        onReset: () => resetIgnoredInstructorConflicts(),
        onReveal: () => {
            revealIgnoredInstructorConflicts = !revealIgnoredInstructorConflicts;
            detectAndDisplayInstructorConflicts();
        },
    });
    revealIgnoredInstructorConflicts = revealed;
    // Drawn as a list with keyed pieces, so a redraw keeps the cards that did not change.
    renderListInChunks(section, { head, items: [], build: null, key: () => '', tail: pieces });
}

function toggleIgnoreInstructorConflict(signature) {
    const key = textOf(signature);
    if (ignoredInstructorConflicts.has(key)) ignoredInstructorConflicts.delete(key);
    else ignoredInstructorConflicts.add(key);
    storeSignatures(IGNORED_INSTRUCTOR_CONFLICTS_KEY, ignoredInstructorConflicts);
    detectAndDisplayInstructorConflicts();
    applyFilters();
}

function resetIgnoredInstructorConflicts() {
    if (!confirm(RESET_INSTRUCTOR_CONFLICTS_QUESTION)) return;
    ignoredInstructorConflicts.clear();
    forgetStoredSignatures(IGNORED_INSTRUCTOR_CONFLICTS_KEY);
    detectAndDisplayInstructorConflicts();
    applyFilters();
    showToast('↶ All ignored instructor conflicts have been reset', 'info');
}
