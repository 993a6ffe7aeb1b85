// Rooms and placeholders: room keys, display names, courses per room, the rules for a course without a room, and placeholder instructor names.
/* global BucketMemo, Texts */
const Rooms = (() => {
    const { textOf } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { perText } = typeof BucketMemo === 'object' ? BucketMemo : require('./bucket-memo.js');

    // What the scraper and the editor write where a listing gives no building or room.
    const NOT_SPECIFIED = 'Not specified';
    // Words that mark a room text as no room at all, wherever they stand in it, in any case.
    const PLACEHOLDER_ROOM_WORDS = Object.freeze(['not specified', 'tbd', 'tba']);
    // Instructor names that stand for nobody in particular, compared in small letters.
    const PLACEHOLDER_INSTRUCTORS = new Set(['', 'tba', 'tbd', 'staff']);

    // The one question "has this course no room?" is asked with three strictnesses, one per use:
    // - hasNoRoom, the strict form: building or room is exactly the placeholder the scraper writes. Room
    //   conflicts and the edit room filter leave such courses out; a room "TBA" still counts as a room there.
    // - hasUnspecifiedRoom, the loose form: the room text alone is empty or mentions a placeholder word
    //   ("TBA", "Room TBD"). The report lists these; the building is not looked at.
    // - roomIsUnspecified, either form: combined sections without a room are one class to the
    //   instructor conflicts.
    function hasNoRoom(course) {
        return textOf(course.building) === NOT_SPECIFIED || textOf(course.room) === NOT_SPECIFIED;
    }

    function hasUnspecifiedRoom(course) {
        const room = textOf(course.room);
        const lower = room.toLowerCase();
        return room.trim() === '' || PLACEHOLDER_ROOM_WORDS.some((word) => lower.includes(word));
    }

    function roomIsUnspecified(course) {
        return hasNoRoom(course) || hasUnspecifiedRoom(course);
    }

    // A building or room text that names a place: not empty and not the placeholder, in any case.
    function isSpecifiedText(value) {
        const text = textOf(value).trim();
        return text !== '' && text.toLowerCase() !== 'not specified';
    }

    // The parts of a course's place that name something, joined by a space ("" when none does).
    function locationText(course) {
        return [course.building, course.room].filter(isSpecifiedText).map(textOf).join(' ');
    }

    // "Main Hall"/"B12" and "main  hall"/" b12" are one room.
    function normalizeRoomKey(building, room) {
        return keyPart(textOf(building)) + '|' + keyPart(textOf(room));
    }

    // Every conflict search and room count asks for every course's key: a campus's few hundred building and
    // room texts are each worked out once.
    const keyPart = perText((text) => text.replace(/\s+/g, ' ').trim().toUpperCase());

    // Building and room as stored, not normalised, joined by a space.
    function roomDisplayText(course) {
        return textOf(course.building) + ' ' + textOf(course.room);
    }

    // Courses with a room, by room key in order of first appearance; each bucket keeps the display name
    // of its first course and its courses in list order.
    function bucketCoursesByRoom(list) {
        const buckets = new Map();
        for (const course of list) {
            if (hasNoRoom(course)) continue;
            const key = normalizeRoomKey(course.building, course.room);
            let bucket = buckets.get(key);
            if (!bucket) {
                bucket = { displayName: roomDisplayText(course), courses: [] };
                buckets.set(key, bucket);
            }
            bucket.courses.push(course);
        }
        return buckets;
    }

    // The one bucket of bucketCoursesByRoom that holds `course`'s room (null when the course has no room),
    // found without bucketing the rest of the list.
    function roomBucketOf(list, course) {
        if (hasNoRoom(course)) return null;
        const key = normalizeRoomKey(course.building, course.room);
        const courses = list.filter((other) => !hasNoRoom(other) && normalizeRoomKey(other.building, other.room) === key);
        return courses.length === 0 ? null : { displayName: roomDisplayText(courses[0]), courses };
    }

    // Where a course meets as combined sections compare it: its room key, or null without a room.
    function combinedRoomKey(course) {
        return roomIsUnspecified(course) ? null : normalizeRoomKey(course.building, course.room);
    }

    // Names seen before, with the person each stands for: every conflict search asks for every course's.
    const people = new Map();
    const MAX_PEOPLE = 20000;

    // The person a name stands for: white space trimmed and collapsed; null for a placeholder.
    function instructorPerson(name) {
        const text = textOf(name);
        let person = people.get(text);
        if (person === undefined) {
            const trimmed = text.replace(/\s+/g, ' ').trim();
            person = PLACEHOLDER_INSTRUCTORS.has(trimmed.toLowerCase()) ? null : trimmed;
            if (people.size >= MAX_PEOPLE) people.clear();
            people.set(text, person);
        }
        return person;
    }

    return Object.freeze({
        NOT_SPECIFIED, hasNoRoom, hasUnspecifiedRoom, roomIsUnspecified, locationText, normalizeRoomKey,
        roomDisplayText, bucketCoursesByRoom, roomBucketOf, combinedRoomKey, instructorPerson,
    });
})();
if (typeof module === 'object') module.exports = Rooms;
