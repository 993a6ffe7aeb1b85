// Edit-mode conflict check: room clashes of the working list, split by shared days and overlap window, with their own ignore list.

const RESET_EDIT_CONFLICTS_QUESTION =
    'Are you sure you want to reset all ignored conflicts? They will all be shown again.';

// Whether the list also shows its ignored cards (dimmed, with "↶ Show"); off at load, as on the report tab.
let revealIgnoredEditConflicts = false;
let revealIgnoredEditInstructorConflicts = false;

// Clashes of the working list, room by room in order of first appearance. Pairs of one room with the
// same shared days and the same overlap window form one group, so staggered clashes stay apart.
function detectEditModeConflicts() {
    const found = [];
    for (const roomGroup of bucketCoursesByRoom(editedCourses).values()) {
        if (roomGroup.courses.length < 2) continue;
        // Groups of this room by group key, in creation order, each with the CRNs it holds.
        const groups = new Map();
        forEachRoomClash(roomGroup.courses, (a, b, shared) => {
            const sharedDays = shared.sort(compareCodeUnits);
            const overlapStart = Math.max(a.start, b.start);
            const overlapEnd = Math.min(a.end, b.end);
            const key = `${roomGroup.displayName}_${sharedDays.join('')}_${overlapStart}_${overlapEnd}`;
            if (!groups.has(key)) {
                groups.set(key, {
                    conflict: { room: roomGroup.displayName, sharedDays, courses: [], overlapStart, overlapEnd },
                    crns: new Set(),
                });
            }
            const group = groups.get(key);
            for (const meeting of [a, b]) {
                if (!group.crns.has(meeting.crn)) {
                    group.conflict.courses.push(meeting.course);
                    group.crns.add(meeting.crn);
                }
            }
        });
        for (const group of groups.values()) found.push(group.conflict);
    }
    return found;
}

// Room, the shared days in their sorted order, the first course's start as stored, then all CRNs in
// code-unit order; only the days part differs from the signature of the room conflict report.
function getEditConflictSignature(group) {
    const first = group.courses[0] || {};
    const crns = group.courses.map((course) => textOf(course.crn)).sort(compareCodeUnits);
    return [textOf(group.room), group.sharedDays.join(''), textOf((first.time || {}).start), crns.join('-')].join('_');
}

function editConflictCard(group, index, signature, revealed) {
    const ignored = editIgnoredConflicts.has(signature);
    const card = buildElement('div', {
        className: ignored ? 'conflict-group conflict-hidden' : 'conflict-group',
        attrs: { id: `edit-conflict-${index}`, 'data-signature': signature },
    });
    const button = buildElement('button', {
        className: 'conflict-ignore-btn',
        text: ignored ? '↶ Show' : '✕ Ignore',
        attrs: { type: 'button' },
    });
    // The signature travels as data, read back from the card it belongs to.
    button.addEventListener('click', () => toggleEditIgnoreConflict(card.dataset.signature));
    appendChildren(card, [
        button,
        conflictCardHeader(group.room, group.courses.length, ignored),
        buildElement('p', { style: { color: '#721c24', fontSize: '13px' } },
            'These courses are scheduled in the same room at overlapping times on ',
            buildElement('strong', { text: expandDays(group.sharedDays.join('')) })),
        conflictCourseItems(group.courses),
    ]);
    if (ignored && revealed) revealIgnoredCard(card);
    return card;
}

function displayEditModeConflicts() {
    const container = document.getElementById('editConflictsContent');
    const groups = detectEditModeConflicts();
    const instructorGroups = findInstructorConflicts(editedCourses);
    if (instructorGroups.length === 0) revealIgnoredEditInstructorConflicts = false;
    if (groups.length === 0 && instructorGroups.length === 0) {
        revealIgnoredEditConflicts = false;
        renderListInChunks(container, {
            head: [buildElement('div', {
                className: 'no-conflicts',
                text: '✅ No conflicts detected! All courses are scheduled without overlap.',
            })],
            items: [],
            build: null,
        });
        return;
    }

    // The instructor section follows the room cards, which may still be completing in idle moments.
    let instructorPieces = [];
    if (instructorGroups.length > 0) {
        const section = instructorConflictPieces(instructorGroups, {
            ignoredSet: editIgnoredInstructorConflicts,
            idPrefix: 'edit-instructor-conflict-',
            revealed: revealIgnoredEditInstructorConflicts,
            onToggle: (signature) => toggleEditIgnoreInstructorConflict(signature),
            onReset: () => resetEditIgnoredInstructorConflicts(),
            onReveal: () => {
                revealIgnoredEditInstructorConflicts = !revealIgnoredEditInstructorConflicts;
                displayEditModeConflicts();
            },
        });
        revealIgnoredEditInstructorConflicts = section.revealed;
        instructorPieces = [{
            key: 'title',
            build: () => buildElement('h4', { className: 'instructor-conflicts-title', text: '👤 Instructor Conflicts' }),
        }, ...section.pieces];
    }

    if (groups.length === 0) {
        revealIgnoredEditConflicts = false;
        renderListInChunks(container, {
            head: [buildElement('div', { className: 'no-conflicts', text: '✅ No room conflicts detected.' })],
            items: [],
            build: null,
            tail: instructorPieces,
        });
        return;
    }

    const signatures = groups.map(getEditConflictSignature);
    const hiddenCount = signatures.filter((signature) => editIgnoredConflicts.has(signature)).length;
    const controls = ignoredControls({
        ignoredCount: editIgnoredConflicts.size,
        hiddenCount,
        revealed: revealIgnoredEditConflicts,
        onReset: () => resetEditIgnoredConflicts(),
        onToggle: () => {
            revealIgnoredEditConflicts = !revealIgnoredEditConflicts;
            displayEditModeConflicts();
        },
    });
    revealIgnoredEditConflicts = controls.revealed;
    const revealed = revealIgnoredEditConflicts;

    renderListInChunks(container, {
        head: [summaryBox({ background: '#fff3cd', border: '#ff6b6b' },
            `⚠️ Found ${groups.length} ${plural(groups.length, 'conflict')}`,
            'The following rooms have multiple courses scheduled at overlapping times:')],
        items: groups,
        weigh: (group) => group.courses.length,
        build: (group, index) => editConflictCard(group, index, signatures[index], revealed),
        key: conflictListKey(signatures, editIgnoredConflicts, revealed, (group) => group.sharedDays.join('')),
        tail: [...controls.nodes, ...instructorPieces],
    });
}

function toggleEditIgnoreConflict(signature) {
    const key = textOf(signature);
    if (editIgnoredConflicts.has(key)) {
        editIgnoredConflicts.delete(key);
    } else {
        editIgnoredConflicts.add(key);
    }
    storeSignatures(EDIT_IGNORED_CONFLICTS_KEY, editIgnoredConflicts);
    displayEditModeConflicts();
}

function resetEditIgnoredConflicts() {
    if (!confirm(RESET_EDIT_CONFLICTS_QUESTION)) return;
    editIgnoredConflicts.clear();
    forgetStoredSignatures(EDIT_IGNORED_CONFLICTS_KEY);
    displayEditModeConflicts();
}

function toggleEditIgnoreInstructorConflict(signature) {
    const key = textOf(signature);
    if (editIgnoredInstructorConflicts.has(key)) editIgnoredInstructorConflicts.delete(key);
    else editIgnoredInstructorConflicts.add(key);
    storeSignatures(EDIT_IGNORED_INSTRUCTOR_CONFLICTS_KEY, editIgnoredInstructorConflicts);
    displayEditModeConflicts();
}

function resetEditIgnoredInstructorConflicts() {
    if (!confirm(RESET_EDIT_INSTRUCTOR_CONFLICTS_QUESTION)) return;
    editIgnoredInstructorConflicts.clear();
    forgetStoredSignatures(EDIT_IGNORED_INSTRUCTOR_CONFLICTS_KEY);
    displayEditModeConflicts();
}

// ---- Clashes a save brings ----

// Room and instructor clashes of the working list, keyed by kind and the two records' positions, so
// that a record saved in place keeps the keys of the clashes it already had. With `involving` (a record
// of the list), only the clashes of that record: the only ones saving it can add, found without
// listing the tens of thousands of clashes a campus schedule may hold.
function workingListClashes(involving = null) {
    const position = new Map(editedCourses.map((course, index) => [course, index]));
    const wanted = (a, b) => involving === null || a === involving || b === involving;
    const clashes = new Map();
    for (const bucket of bucketCoursesByRoom(editedCourses).values()) {
        if (bucket.courses.length < 2 || (involving !== null && !bucket.courses.includes(involving))) continue;
        forEachRoomClash(bucket.courses, (a, b) => {
            if (!wanted(a.course, b.course)) return;
            clashes.set(`room:${position.get(a.course)}:${position.get(b.course)}`,
                { kind: 'room', a: a.course, b: b.course, where: bucket.displayName });
        });
    }
    forEachInstructorClash(editedCourses, (person, aIndex, bIndex) => {
        const a = editedCourses[aIndex];
        const b = editedCourses[bIndex];
        if (!wanted(a, b)) return;
        clashes.set(`instructor:${position.get(a)}:${position.get(b)}`, { kind: 'instructor', a, b, where: person });
    });
    return clashes;
}

function clashCourseLabel(course) {
    return `${textOf(course.course_number)} (CRN ${textOf(course.crn)})`;
}

// The warning naming the clashes of `after` that `before` did not have; null when there are none.
function newClashWarning(before, after) {
    const lines = [];
    for (const [key, clash] of after) {
        if (before.has(key)) continue;
        const courses = `${clashCourseLabel(clash.a)} and ${clashCourseLabel(clash.b)}`;
        lines.push(clash.kind === 'room'
            ? `room conflict in ${clash.where}: ${courses}`
            : `instructor conflict for ${clash.where}: ${courses}`);
    }
    if (lines.length === 0) return null;
    const shown = lines.slice(0, 3).join('; ');
    const more = lines.length > 3 ? ` and ${lines.length - 3} more` : '';
    return `⚠️ Saved with a new ${shown}${more}`;
}
