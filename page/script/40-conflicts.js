// Room conflict report: detection per room, conflict signatures, the report, ignoring and the grid's conflict marks.

const RESET_ROOM_CONFLICTS_QUESTION =
    'Are you sure you want to reset all ignored conflicts? This will show all conflicts again.';

// Whether the report also shows its ignored cards (dimmed, with "↶ Show"); off at load.
let revealIgnoredRoomConflicts = false;

// ---- Detection ----

function detectRoomConflicts() {
    const roomGroups = bucketCoursesByRoom(courses);
    const found = [];
    for (const roomGroup of roomGroups.values()) {
        if (roomGroup.courses.length < 2) continue;
        // Groups of this room in founding order, each with the CRNs it holds, and for every CRN the
        // earliest group holding it: a pair joins the earlier of its two courses' earliest groups.
        const groups = [];
        const earliestGroup = new Map();
        const join = (crn, index) => {
            if (!earliestGroup.has(crn) || earliestGroup.get(crn) > index) earliestGroup.set(crn, index);
        };
        forEachRoomClash(roomGroup.courses, (a, b) => {
            // A pair joins the first group holding either course; groups never merge.
            const candidates = [a.crn, b.crn].filter((crn) => earliestGroup.has(crn))
                .map((crn) => earliestGroup.get(crn));
            if (candidates.length > 0) {
                const index = Math.min(...candidates);
                const target = groups[index];
                for (const meeting of [a, b]) {
                    if (!target.crns.has(meeting.crn)) {
                        target.conflict.courses.push(meeting.course);
                        target.crns.add(meeting.crn);
                        join(meeting.crn, index);
                    }
                }
            } else {
                groups.push({
                    conflict: { room: roomGroup.displayName, courses: [a.course, b.course] },
                    crns: new Set([a.crn, b.crn]),
                });
                join(a.crn, groups.length - 1);
                join(b.crn, groups.length - 1);
            }
        });
        for (const group of groups) found.push(group.conflict);
    }

    roomConflicts = found;
    console.info(`Room conflicts: ${roomGroups.size} rooms examined, ${found.length} conflict groups found`);
    return roomConflicts;
}

// Room, first course's days and start as stored, then all CRNs in code-unit order ("100" before "99").
function getConflictSignature(group) {
    const first = group.courses[0] || {};
    const crns = group.courses.map((course) => textOf(course.crn)).sort(compareCodeUnits);
    return [textOf(group.room), textOf(first.days), textOf((first.time || {}).start), crns.join('-')].join('_');
}

// ---- Marks in the main grid ----

// The marks of the drawing under way (see conflictMarks), or null outside a drawing.
let conflictMarksOfDrawing = null;

// CRN -> whether its blocks carry the mark, from roomConflicts and the ignore set as they are now:
// the first group holding a CRN decides. One pass over the groups serves a whole drawing.
function conflictMarks() {
    const marks = new Map();
    for (const group of roomConflicts) {
        const marked = !ignoredConflicts.has(getConflictSignature(group));
        for (const member of group.courses) {
            const crn = textOf(member.crn);
            if (!marks.has(crn)) marks.set(crn, marked);
        }
    }
    return marks;
}

// Read from roomConflicts at each drawing, so a block follows the list and the ignore set as they are.
function isMarkedAsConflict(course) {
    const crn = textOf(course.crn);
    if (conflictMarksOfDrawing) return conflictMarksOfDrawing.get(crn) === true;
    const group = roomConflicts.find((candidate) =>
        candidate.courses.some((member) => textOf(member.crn) === crn));
    return group !== undefined && !ignoredConflicts.has(getConflictSignature(group));
}

// ---- Report ----

function hasUnspecifiedRoom(course) {
    const room = textOf(course.room);
    const lower = room.toLowerCase();
    return room.trim() === '' || ['not specified', 'tbd', 'tba'].some((word) => lower.includes(word));
}

function plural(count, word) {
    return count > 1 ? `${word}s` : word;
}

// Lines of "Label: value" pairs, bold labels, pairs joined by " | ", lines by a line break.
function labelledLines(lines) {
    const parts = [];
    lines.forEach((pairs, lineIndex) => {
        if (lineIndex > 0) parts.push(document.createElement('br'));
        pairs.forEach(([label, value], pairIndex) => {
            if (pairIndex > 0) parts.push(' | ');
            parts.push(buildElement('strong', { text: label }), ` ${textOf(value)}`);
        });
    });
    return parts;
}

function summaryBox(colors, headline, explanation) {
    return buildElement('div', {
        style: {
            background: colors.background,
            borderLeft: `4px solid ${colors.border}`,
            borderRadius: '8px',
            padding: '15px 20px',
            marginBottom: '20px',
        },
    },
    buildElement('strong', { text: headline }),
    buildElement('div', { text: explanation, style: { color: '#5f6368', fontSize: '14px', marginTop: '5px' } }));
}

function unspecifiedRoomBoxes(unspecified) {
    const count = unspecified.length;
    const notice = summaryBox({ background: '#e3f2fd', border: '#2980b9' },
        `📋 Found ${count} ${plural(count, 'course')} with unspecified rooms`,
        'The following courses do not have room assignments:');
    const cards = unspecified.map((course) => buildElement('div', {
        style: {
            background: 'white',
            borderLeft: '3px solid #2980b9',
            borderRadius: '6px',
            padding: '12px 15px',
        },
    },
    buildElement('div', {
        text: `${textOf(course.course_number)} - ${textOf(course.title)}`,
        style: { fontWeight: 'bold', color: '#202124', marginBottom: '4px' },
    }),
    buildElement('div', { style: { color: '#5f6368', fontSize: '13px', lineHeight: '1.7' } }, labelledLines([
        [['CRN:', course.crn], ['Instructor:', course.instructor]],
        [['Time:', (course.time || {}).raw], ['Days:', expandDays(course.days)], ['Room:', course.room]],
    ]))));
    const section = buildElement('div', {
        style: {
            background: '#f8f9fa',
            borderLeft: '4px solid #2980b9',
            borderRadius: '8px',
            padding: '20px',
            marginBottom: '20px',
        },
    },
    buildElement('div', {
        style: {
            display: 'flex', alignItems: 'center', gap: '10px', marginBottom: '15px',
            color: '#202124', fontSize: '16px', fontWeight: '700',
        },
    },
    buildElement('span', { text: '📍 Unspecified Rooms' }),
    buildElement('span', {
        text: `${count} COURSES`,
        style: {
            background: '#287cb3', color: 'white', padding: '3px 10px',
            borderRadius: '12px', fontSize: '11px', fontWeight: '700',
        },
    })),
    buildElement('div', { style: { display: 'grid', gap: '12px' } }, cards));
    return [notice, section];
}

// Course entries of a conflict card, the same on both conflict lists.
function conflictCourseItems(groupCourses) {
    return buildElement('div', { className: 'conflict-courses' }, groupCourses.map((course) =>
        buildElement('div', { className: 'conflict-course-item' },
            buildElement('div', {
                className: 'conflict-course-header',
                text: `${textOf(course.course_number)} - ${textOf(course.title)}`,
            }),
            buildElement('div', { className: 'conflict-course-details' }, labelledLines([
                [['CRN:', course.crn], ['Instructor:', course.instructor]],
                [['Time:', (course.time || {}).raw], ['Days:', expandDays(course.days)]],
            ])))));
}

// The `key` option of a conflict list for renderListInChunks: everything a card shows, as one text (its
// place in the list, signature, whether it is ignored and shown dimmed, room, `more(group)` for what one
// kind of card adds, and each course's lines).
function conflictListKey(signatures, ignoredSet, revealed, more = () => '') {
    return (group, index) => {
        const ignored = ignoredSet.has(signatures[index]);
        const parts = [index, signatures[index], ignored, ignored && revealed, textOf(group.room), more(group)];
        for (const course of group.courses) {
            parts.push(textOf(course.course_number), textOf(course.title), textOf(course.crn),
                textOf(course.instructor), textOf((course.time || {}).raw), textOf(course.days));
        }
        return JSON.stringify(parts);
    };
}

// Header of a conflict card: room (or, with another sign, instructor), course count, and the note on
// an ignored card.
function conflictCardHeader(room, courseCount, ignored, sign = '📍') {
    return buildElement('div', { className: 'conflict-header' },
        buildElement('span', { text: `${sign} ${textOf(room)}` }),
        buildElement('span', { className: 'conflict-severity', text: `${courseCount} COURSES` }),
        ignored && buildElement('span', {
            text: '(Previously Ignored)',
            style: { color: '#666', fontSize: '12px', fontWeight: 'normal' },
        }));
}

// An ignored card keeps class conflict-hidden; while the list shows its ignored cards they stand
// dimmed, so that their "↶ Show" brings back a single conflict.
function revealIgnoredCard(card) {
    card.style.display = 'block';
    card.style.opacity = '0.6';
}

// Under a conflict list: the show/hide switch while an ignored card is hidden, then, last, the reset
// button while anything is ignored. Gives those nodes and whether ignored cards stay revealed (not once
// none is left). `noun` names the kind of conflict in the labels ("conflicts", "instructor conflicts").
function ignoredControls({ ignoredCount, hiddenCount, revealed, onReset, onToggle, noun = 'conflicts' }) {
    const nodes = [];
    if (hiddenCount > 0) {
        nodes.push(ignoredCardsToggle(hiddenCount, revealed, onToggle, noun));
    }
    if (ignoredCount > 0) {
        const reset = buildElement('button', {
            className: 'edit-action-btn btn-secondary',
            text: `↶ Reset All Ignored ${capitalizeWords(noun)} (${ignoredCount})`,
            attrs: { type: 'button' },
        });
        reset.addEventListener('click', onReset);
        nodes.push(reset);
    }
    return { nodes, revealed: hiddenCount > 0 && revealed };
}

// The same controls appended to `content`; returns whether ignored cards stay revealed.
function appendIgnoredControls(content, options) {
    const controls = ignoredControls(options);
    appendChildren(content, controls.nodes);
    return controls.revealed;
}

// The switch under a conflict list that shows or hides its ignored cards.
function ignoredCardsToggle(hiddenCount, revealed, onToggle, noun) {
    const button = buildElement('button', {
        className: 'conflict-reveal-btn',
        text: revealed ? `🙈 Hide ignored ${noun}` : `👁 Show ignored ${noun} (${hiddenCount})`,
        attrs: { type: 'button' },
        style: {
            display: 'block', margin: '12px auto 0', padding: '6px 12px',
            background: 'none', border: 'none', color: '#1a73e8',
            fontFamily: 'inherit', fontSize: '13px', fontWeight: '600', cursor: 'pointer',
        },
    });
    button.addEventListener('click', onToggle);
    return button;
}

function capitalizeWords(text) {
    return text.replace(/\b[a-z]/g, (letter) => letter.toUpperCase());
}

function detectAndDisplayRoomConflicts() {
    detectAndDisplayInstructorConflicts();
    detectRoomConflicts();
    const container = document.getElementById('conflictsContent');
    const head = [];

    const unspecified = courses.filter(hasUnspecifiedRoom);
    if (unspecified.length > 0) head.push(...unspecifiedRoomBoxes(unspecified));

    if (roomConflicts.length === 0) {
        head.push(buildElement('div', {
            className: 'no-conflicts',
            text: unspecified.length === 0
                ? '✅ No room conflicts detected! All courses are scheduled without overlap.'
                : '✅ No room conflicts detected for assigned rooms.',
        }));
        revealIgnoredRoomConflicts = false;
        renderListInChunks(container, { head, items: [], build: null });
        return;
    }

    const count = roomConflicts.length;
    head.push(summaryBox({ background: '#fff3cd', border: '#ff6b6b' },
        `⚠️ Found ${count} room ${plural(count, 'conflict')}`,
        'The following rooms have multiple courses scheduled at overlapping times:'));

    const signatures = roomConflicts.map(getConflictSignature);
    const hiddenCount = signatures.filter((signature) => ignoredConflicts.has(signature)).length;
    const controls = ignoredControls({
        ignoredCount: ignoredConflicts.size,
        hiddenCount,
        revealed: revealIgnoredRoomConflicts,
        onReset: () => resetIgnoredConflicts(),
        onToggle: () => {
            revealIgnoredRoomConflicts = !revealIgnoredRoomConflicts;
            detectAndDisplayRoomConflicts();
        },
    });
    revealIgnoredRoomConflicts = controls.revealed;
    const revealed = revealIgnoredRoomConflicts;

    renderListInChunks(container, {
        head,
        items: roomConflicts,
        weigh: (group) => group.courses.length,
        build: (group, index) => roomConflictCard(group, index, signatures[index], revealed),
        key: conflictListKey(signatures, ignoredConflicts, revealed),
        tail: controls.nodes,
    });
}

function roomConflictCard(group, index, signature, revealed) {
    const ignored = ignoredConflicts.has(signature);
    const card = buildElement('div', {
        className: ignored ? 'conflict-group conflict-hidden' : 'conflict-group',
        attrs: { id: `conflict-${index}`, 'data-signature': signature },
    });
    const button = buildElement('button', {
        className: 'conflict-ignore-btn',
        text: ignored ? '↶ Show' : '✕ Ignore',
        attrs: { type: 'button' },
    });
    // The signature travels as data, read back from the card it belongs to.
    button.addEventListener('click', () => toggleIgnoreConflict(card.dataset.signature, index));
    appendChildren(card, [
        button,
        conflictCardHeader(group.room, group.courses.length, ignored),
        buildElement('p', {
            text: 'These courses are scheduled in the same room at overlapping times:',
            style: { color: '#721c24', fontSize: '13px' },
        }),
        conflictCourseItems(group.courses),
    ]);
    if (ignored && revealed) revealIgnoredCard(card);
    return card;
}

// ---- Ignoring ----

function toggleIgnoreConflict(signature, index) {
    finishListChunks(document.getElementById('conflictsContent'));
    const card = document.getElementById(`conflict-${index}`);
    if (!card) return;
    const key = textOf(signature);
    if (ignoredConflicts.has(key)) {
        ignoredConflicts.delete(key);
        card.classList.remove('conflict-hidden');
    } else {
        ignoredConflicts.add(key);
        card.classList.add('conflict-hidden');
    }
    storeSignatures(IGNORED_CONFLICTS_KEY, ignoredConflicts);
    detectAndDisplayRoomConflicts();
    applyFilters();
}

function resetIgnoredConflicts() {
    if (!confirm(RESET_ROOM_CONFLICTS_QUESTION)) return;
    ignoredConflicts.clear();
    forgetStoredSignatures(IGNORED_CONFLICTS_KEY);
    detectAndDisplayRoomConflicts();
    applyFilters();
    showToast('↶ All ignored conflicts have been reset', 'info');
}
