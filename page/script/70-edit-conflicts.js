// Edit-mode conflict check: room clashes of the working list, split by shared days and overlap window, with their own ignore list.

const RESET_EDIT_CONFLICTS_QUESTION =
    'Are you sure you want to reset all ignored conflicts? They will all be shown again.';

// Whether the list also shows its ignored cards (dimmed, with "↶ Show"); off at load, as on the report tab.
let revealIgnoredEditConflicts = false;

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

function editConflictCard(group, index) {
    const signature = getEditConflictSignature(group);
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
    if (ignored && revealIgnoredEditConflicts) revealIgnoredCard(card);
    return card;
}

function displayEditModeConflicts() {
    const container = document.getElementById('editConflictsContent');
    const groups = detectEditModeConflicts();
    if (groups.length === 0) {
        revealIgnoredEditConflicts = false;
        container.replaceChildren(buildElement('div', {
            className: 'no-conflicts',
            text: '✅ No conflicts detected! All courses are scheduled without overlap.',
        }));
        return;
    }

    const content = document.createDocumentFragment();
    content.appendChild(summaryBox({ background: '#fff3cd', border: '#ff6b6b' },
        `⚠️ Found ${groups.length} ${plural(groups.length, 'conflict')}`,
        'The following rooms have multiple courses scheduled at overlapping times:'));
    let hiddenCount = 0;
    groups.forEach((group, index) => {
        const card = editConflictCard(group, index);
        if (card.classList.contains('conflict-hidden')) hiddenCount++;
        content.appendChild(card);
    });

    revealIgnoredEditConflicts = appendIgnoredControls(content, {
        ignoredCount: editIgnoredConflicts.size,
        hiddenCount,
        revealed: revealIgnoredEditConflicts,
        onReset: () => resetEditIgnoredConflicts(),
        onToggle: () => {
            revealIgnoredEditConflicts = !revealIgnoredEditConflicts;
            displayEditModeConflicts();
        },
    });
    container.replaceChildren(content);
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
