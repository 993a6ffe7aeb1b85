// Free rooms: the rooms a course list knows, and those no record occupies on any day of a meeting at an overlapping time.
/* global Clock, Rooms, TermDates, Texts */
const FreeRooms = (() => {
    const { textOf, compareCodeUnits } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { CLOCK_TIME_PATTERN, timeToMinutes, courseMinutes, dayMask } =
        typeof Clock === 'object' ? Clock : require('./clock.js');
    const { roomIsUnspecified } = typeof Rooms === 'object' ? Rooms : require('./rooms.js');
    const { readDateRange, rangeOf, rangesShareADay } = typeof TermDates === 'object' ? TermDates : require('./term-dates.js');

    // Building or room texts that name no place a class could move into, compared in small letters
    // with white space collapsed; "Not specified", "TBA", "TBD" and empty texts are Rooms' placeholders.
    const NO_PLACE = new Set(['online', 'on line', 'web', 'virtual', 'remote', 'arranged', 'arr', 'by arrangement',
        'none', 'n/a', 'na', 'to be announced', 'to be determined', 'not specified', 'tba', 'tbd']);

    const squeeze = (text) => textOf(text).replace(/\s+/g, ' ').trim();

    // Whether a course's place is no room at all: a placeholder in the building or the room, or either
    // left empty.
    function isPlaceholderPlace(course) {
        if (roomIsUnspecified(course)) return true;
        const building = squeeze(course.building);
        const room = squeeze(course.room);
        return building === '' || room === '' || NO_PLACE.has(building.toLowerCase()) || NO_PLACE.has(room.toLowerCase());
    }

    // A course's room as this module compares rooms: building and room keys (collapsed white space,
    // capitals) and the texts of the record, or null for a placeholder. Kept per record while its
    // building and room texts stay the same.
    const placesOfRecords = new WeakMap();

    function placeOf(course) {
        const cached = placesOfRecords.get(course);
        if (cached && cached.buildingText === course.building && cached.roomText === course.room) return cached.place;
        let place = null;
        if (!isPlaceholderPlace(course)) {
            const buildingKey = squeeze(course.building).toUpperCase();
            const roomKey = squeeze(course.room).toUpperCase();
            place = { key: `${buildingKey}|${roomKey}`, buildingKey, building: squeeze(course.building), room: squeeze(course.room) };
        }
        placesOfRecords.set(course, { buildingText: course.building, roomText: course.room, place });
        return place;
    }

    // The rooms of the list in building then room order, each with the building and room texts of its
    // first record; a building's rooms share the text of the building's first record.
    function knownRooms(list) {
        return sortedRooms(roomsOf(list).values());
    }

    function roomsOf(list) {
        const rooms = new Map();
        const buildings = new Map();
        for (const course of list) {
            const place = placeOf(course);
            if (place === null || rooms.has(place.key)) continue;
            if (!buildings.has(place.buildingKey)) buildings.set(place.buildingKey, place.building);
            rooms.set(place.key, { key: place.key, building: buildings.get(place.buildingKey), room: place.room });
        }
        return rooms;
    }

    function sortedRooms(rooms) {
        return [...rooms].sort((a, b) => compareCodeUnits(a.building, b.building) || compareCodeUnits(a.room, b.room)
            || compareCodeUnits(a.key, b.key));
    }

    // Rooms grouped by building, in the order given: [{ building, rooms }].
    function byBuilding(rooms) {
        const groups = [];
        for (const room of rooms) {
            const last = groups[groups.length - 1];
            if (last && last.building === room.building) last.rooms.push(room);
            else groups.push({ building: room.building, rooms: [room] });
        }
        return groups;
    }

    // A meeting from day letters, clock texts (or minutes) and a dates text: { mask, start, end, dates,
    // missing }, where `dates` is its date range (null for none or an unreadable text: every day) and
    // `missing` names what keeps it from being one ("days", "times"), empty when it is complete.
    function meeting({ days, start, end, dates }) {
        const minutes = (value) => {
            if (typeof value === 'number') return Number.isFinite(value) ? value : null;
            return CLOCK_TIME_PATTERN.test(textOf(value)) ? timeToMinutes(value) : null;
        };
        const mask = dayMask(days);
        const from = minutes(start);
        const to = minutes(end);
        const missing = [];
        if (mask === 0) missing.push('days');
        if (from === null || to === null || !(from < to)) missing.push('times');
        return { mask, start: from, end: to, dates: readDateRange(dates), missing };
    }

    function courseMeeting(course) {
        const time = course.time || {};
        return meeting({ days: course.days, start: time.start, end: time.end, dates: course.dates });
    }

    // The rooms of the list free for the meeting, in building then room order: no record in the room
    // (other than those in `exclude`, a record or a set of records) meets on one of its days at an
    // overlapping time within its dates. Touching ends do not overlap; a record without a readable time
    // occupies nothing. Null when the meeting is not complete. One pass over the list.
    function freeRooms(list, wanted, { exclude = null } = {}) {
        const asked = wanted && Array.isArray(wanted.missing) ? wanted : meeting(wanted || {});
        if (asked.missing.length > 0) return null;
        const excluded = exclude instanceof Set ? exclude : new Set(exclude ? [exclude] : []);
        const rooms = roomsOf(list);
        const busy = new Set();
        for (const course of list) {
            if (excluded.has(course)) continue;
            const place = placeOf(course);
            if (place === null || busy.has(place.key)) continue;
            if ((dayMask(course.days) & asked.mask) === 0) continue;
            if (!rangesShareADay(rangeOf(course), asked.dates ?? null)) continue;
            const time = course.time || {};
            if (!CLOCK_TIME_PATTERN.test(textOf(time.start)) || !CLOCK_TIME_PATTERN.test(textOf(time.end))) continue;
            const { start, end } = courseMinutes(course);
            if (start < asked.end && end > asked.start) busy.add(place.key);
        }
        return sortedRooms([...rooms.values()].filter((room) => !busy.has(room.key)));
    }

    // The rooms free for a course's own meetings, the course itself not counted.
    function freeRoomsForCourse(list, course) {
        return freeRooms(list, courseMeeting(course), { exclude: course });
    }

    return Object.freeze({
        isPlaceholderPlace, placeOf, knownRooms, byBuilding, meeting, courseMeeting, freeRooms, freeRoomsForCourse,
    });
})();
if (typeof module === 'object') module.exports = FreeRooms;
