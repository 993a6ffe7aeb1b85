// Room and meeting bucketing both room-conflict detectors use: room keys, courses per room, and the clashing pairs of one room.

const NOT_SPECIFIED = 'Not specified';

function hasNoRoom(course) {
    return textOf(course.building) === NOT_SPECIFIED || textOf(course.room) === NOT_SPECIFIED;
}

// "Main Hall"/"B12" and "main  hall"/" b12" are one room.
function normalizeRoomKey(building, room) {
    const part = (text) => textOf(text).replace(/\s+/g, ' ').trim().toUpperCase();
    return `${part(building)}|${part(room)}`;
}

// Courses with a room, by room key in order of first appearance; each bucket keeps the display name
// of its first course (building and room as stored) and its courses in list order.
function bucketCoursesByRoom(list) {
    const buckets = new Map();
    for (const course of list) {
        if (hasNoRoom(course)) continue;
        const key = normalizeRoomKey(course.building, course.room);
        let bucket = buckets.get(key);
        if (!bucket) {
            bucket = { displayName: `${textOf(course.building)} ${textOf(course.room)}`, courses: [] };
            buckets.set(key, bucket);
        }
        bucket.courses.push(course);
    }
    return buckets;
}

// Day letters of `days` (in its order) that `otherDays` also holds.
function sharedDayLetters(days, otherDays) {
    const other = textOf(otherDays);
    return [...textOf(days)].filter((letter) => other.includes(letter));
}

// Sections listed under several numbers: same title, times, instructor and days in one room.
function isCrossListedPair(a, b) {
    const timeA = a.time || {};
    const timeB = b.time || {};
    return textOf(a.title) === textOf(b.title)
        && textOf(timeA.start) === textOf(timeB.start)
        && textOf(timeA.end) === textOf(timeB.end)
        && textOf(a.instructor) === textOf(b.instructor)
        && textOf(a.days) === textOf(b.days);
}

// Every clashing pair of one room's courses, i before j in list order (outer ascending, inner
// ascending): a shared day, strictly overlapping minutes, and not cross-listed.
// visit(a, b, sharedLetters) gets two meetings ({ course, crn, start, end }) and the shared letters
// in course a's order.
function forEachRoomClash(roomCourses, visit) {
    const meetings = roomCourses.map((course) => ({
        course,
        crn: textOf(course.crn),
        start: timeToMinutes((course.time || {}).start),
        end: timeToMinutes((course.time || {}).end),
    }));
    for (let i = 0; i < meetings.length; i++) {
        for (let j = i + 1; j < meetings.length; j++) {
            const a = meetings[i];
            const b = meetings[j];
            // The cheap time test goes first.
            if (!(a.start < b.end && a.end > b.start)) continue;
            const shared = sharedDayLetters(a.course.days, b.course.days);
            if (shared.length === 0) continue;
            if (isCrossListedPair(a.course, b.course)) continue;
            visit(a, b, shared);
        }
    }
}
